#include "game/background/background35.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background35";
}  // namespace

void Background35Init() {
  BackgroundLogLine(kLogName, "Init start");
  BackgroundResetView(1);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background35Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background35Update() {}

void Background35Draw(BackgroundPass pass) { (void)pass; }
