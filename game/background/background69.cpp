#include "game/background/background69.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background69";
}  // namespace

void Background69Init() {
  BackgroundLogLine(kLogName, "Init start");
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background69Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background69Update() {}

void Background69Draw(BackgroundPass pass) { (void)pass; }
