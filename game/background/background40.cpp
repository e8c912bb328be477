#include "game/background/background40.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background40";
}  // namespace

Background40State gBackground40;

void Background40StartRainLayer() {
  gBackground40.rainOn = 1;
  gBackground40.rainCycle = 0;
}

void Background40Init() {
  BackgroundLogLine(kLogName, "Init start");
  Background40State& s = gBackground40;
  s.frameCounter = 0;
  s.rainOn = 0;
  s.rainCycle = 0;
  s.underwater = 0;
  s.cameraPosition = {0.0f, 0.0f, 0.0f};
  s.lookOffset = {0.01f, 0.75f, 0.5f};
  s.lightColour[0] = 0.9f;
  s.lightColour[1] = 0.8f;
  s.lightColour[2] = 0.7f;
  s.lightPower = 0.85f;
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background40Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background40Update() {}

void Background40Draw(BackgroundPass pass) { (void)pass; }
