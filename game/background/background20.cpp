#include "game/background/background20.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background20";
}  // namespace

Background20State gBackground20;

void Background20SetBossView() {
  Background20State& s = gBackground20;
  s.scrollSpeed = 20.0f;
  s.snowSpeedFactor = 2.5f;
  s.cameraPosition.x = 0.0f;
  s.cameraPosition.y = 500.0f;
  s.lookOffset = {0.0f, 1.0f, 300.0f};
  gScreenView.zoom = 1.0f;
}

void Background20Init() {
  BackgroundLogLine(kLogName, "Init start");
  Background20State& s = gBackground20;
  s.scrollSpeed = 5.0f;
  s.snowSpeedFactor = 1.0f;
  s.cameraPosition = {1300.0f, 1500.0f, 0.0f};
  s.lookOffset = {-300.0f, -200.0f, 1.0f};
  s.lightColour[0] = 0.85f;
  s.lightColour[1] = 0.85f;
  s.lightColour[2] = 1.0f;
  s.lightPower = 0.8f;
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background20Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background20Update() {}

void Background20Draw(BackgroundPass pass) { (void)pass; }
