/*
 * Runs a second wire-grid background on the shared WireGrid functions, with a state of its own and
 * a kind that differs in every value from background 00's.
 */
#include "game/background/background05.h"

namespace {
const WireGridKind kKind = {"Background05", "00_wire05", 0.0f, false};
}  // namespace

WireGridState gBackground05;

void Background05Init() { WireGridInit(gBackground05, kKind); }
void Background05Exit() { WireGridExit(gBackground05, kKind); }
void Background05Update() { WireGridUpdate(gBackground05, kKind); }
void Background05Draw(BackgroundPass pass) { WireGridDraw(gBackground05, kKind, pass); }
void Background05SetCamera() { WireGridSetCamera(gBackground05); }
