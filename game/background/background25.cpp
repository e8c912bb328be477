#include "game/background/background25.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background25";
}  // namespace

Background25State gBackground25;

void Background25Init() {
  BackgroundLogLine(kLogName, "Init start");
  gScreenView.zoom = 1.0f;
  gBackground25.BackgroundPhase = 100;
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background25Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background25Update() {}

void Background25Draw(BackgroundPass pass) { (void)pass; }
