#include "game/background/background81.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background81";
}  // namespace

i32 Background81RingFades = 0;
i32 Background81Phase = 0;
void Background81StartRingFade() { Background81RingFades += 1; }
void Background81SetPhase(i32 phase) { Background81Phase = phase; }

// The snow comes with the module.
void Background81ResetSnow() {}

void Background81Init() {
  BackgroundLogLine(kLogName, "Init start");
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background81Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background81Update() {}

void Background81Draw(BackgroundPass pass) { (void)pass; }
