#include "game/background/background50.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background50";
}  // namespace

Background50State gBackground50;

// The orbit's camera comes with the module; until then command 8 only switches the mode.
void Background50SetPhase(i32 command) {
  if (command == 7) {
    gBackground50.frameCounter = 0;
  } else if (command == 8) {
    gBackground50.frameCounter = 0;
    gBackground50.mode = 500;
  }
}

void Background50StartRingFade() { RingFadeStart(gBackground50.ringFade); }
f32 Background50GetRingAlpha() { return RingFadeAlpha(gBackground50.ringFade); }

void Background50Init() {
  BackgroundLogLine(kLogName, "Init start");
  gBackground50.mode = 100;
  gBackground50.lightLevel = 1.0f;
  gBackground50.ringFade.alpha = 0.0f;
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background50Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background50Update() {}

void Background50Draw(BackgroundPass pass) { (void)pass; }
