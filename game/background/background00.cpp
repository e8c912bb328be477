/*
 * Runs a wire-grid background by passing its own state and constant kind to the shared WireGrid
 * functions, which do the actual work.
 */
#include "game/background/background00.h"

namespace {
const WireGridKind kKind = {"Background", "00_wire", 0.5f, true};
}  // namespace

WireGridState gBackground00;

void Background00Init() { WireGridInit(gBackground00, kKind); }
void Background00Exit() { WireGridExit(gBackground00, kKind); }
void Background00Update() { WireGridUpdate(gBackground00, kKind); }
void Background00Draw(BackgroundPass pass) { WireGridDraw(gBackground00, kKind, pass); }
void Background00SetCamera() { WireGridSetCamera(gBackground00); }
