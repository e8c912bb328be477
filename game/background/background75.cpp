#include "game/background/background75.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background75";
}  // namespace

void Background75Init() {
  BackgroundLogLine(kLogName, "Init start");
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background75Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background75Update() {}

void Background75Draw(BackgroundPass pass) { (void)pass; }
