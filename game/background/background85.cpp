#include "game/background/background85.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background85";
}  // namespace

void Background85Init() {
  BackgroundLogLine(kLogName, "Init start");
  gScreenView.zoom = 0.75f;  // centre and follow mode stay
  BackgroundLogLine(kLogName, "Init orver");
}

void Background85Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background85Update() {}

void Background85Draw(BackgroundPass pass) { (void)pass; }
