#include "game/background/background39.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "BackGround39";
}  // namespace

void Background39Init() {
  BackgroundLogLine(kLogName, "Init start");
  BackgroundResetView(1);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background39Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background39Update() {}

void Background39Draw(BackgroundPass pass) { (void)pass; }
