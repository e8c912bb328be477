#include "game/background/background70.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background70";
}  // namespace

i32 Background70Phase = 100;

void Background70Init() {
  BackgroundLogLine(kLogName, "Init start");
  Background70Phase = 100;
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background70Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background70Update() {}

void Background70Draw(BackgroundPass pass) { (void)pass; }
