/*
 * Runs the wire grid with background 00's kind except for the last flag, and with a separate
 * state, so neither overwrites the other's.
 */
#include "game/background/background09.h"

namespace {
const WireGridKind kKind = {"Background", "00_wire", 0.5f, false};
}  // namespace

WireGridState gBackground09;

void Background09Init() { WireGridInit(gBackground09, kKind); }
void Background09Exit() { WireGridExit(gBackground09, kKind); }
void Background09Update() { WireGridUpdate(gBackground09, kKind); }
void Background09Draw(BackgroundPass pass) { WireGridDraw(gBackground09, kKind, pass); }
void Background09SetCamera() { WireGridSetCamera(gBackground09); }
