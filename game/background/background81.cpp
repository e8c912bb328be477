#include "game/background/background81.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background81";
}  // namespace

Background81State gBackground81;
u8 Background81SnowOn = 0;
u8 Background81SnowOn2 = 0;

// The snow comes with the module.
void Background81ResetSnow() {}

void Background81SetPhase(i32 phase) { gBackground81.phase = phase; }

void Background81Init() {
  BackgroundLogLine(kLogName, "Init start");
  Background81SnowOn = 0;
  Background81SnowOn2 = 0;
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background81Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background81Update() {}

void Background81Draw(BackgroundPass pass) { (void)pass; }
