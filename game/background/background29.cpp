#include "game/background/background29.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background29";
}  // namespace

void Background29Init() {
  BackgroundLogLine(kLogName, "Init start");
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background29Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background29Update() {}

void Background29Draw(BackgroundPass pass) { (void)pass; }
