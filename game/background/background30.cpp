#include "game/background/background30.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background30";
}  // namespace

Background30State gBackground30;

void Background30Init() {
  BackgroundLogLine(kLogName, "Init start");
  gBackground30.cameraHeight = 0.0f;
  BackgroundResetView(1);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background30Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background30Update() {}

void Background30Draw(BackgroundPass pass) { (void)pass; }
