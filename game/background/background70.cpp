#include "game/background/background70.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background70";
}  // namespace

void Background70Init() {
  BackgroundLogLine(kLogName, "Init start");
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background70Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

i32 gBackground70Phase = 0;

void Background70Update() {}

void Background70Draw(BackgroundPass pass) { (void)pass; }
