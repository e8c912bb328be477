#include "game/background/background55.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background55";
}  // namespace

Background55State gBackground55;

void Background55StartRingFade() { RingFadeStart(gBackground55.ringFade); }
f32 Background55GetRingAlpha() { return RingFadeAlpha(gBackground55.ringFade); }

void Background55Init() {
  BackgroundLogLine(kLogName, "Init start");
  gBackground55.lightLevel = 0.4f;
  gBackground55.ringFade.alpha = 0.0f;
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background55Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background55Update() {}

void Background55Draw(BackgroundPass pass) { (void)pass; }
