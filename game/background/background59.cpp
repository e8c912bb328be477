#include "game/background/background59.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background59";
}  // namespace

void Background59Init() {
  BackgroundLogLine(kLogName, "Init start");
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background59Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background59Update() {}

void Background59Draw(BackgroundPass pass) { (void)pass; }
