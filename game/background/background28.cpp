#include "game/background/background28.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background28";
}  // namespace

void Background28Init() {
  BackgroundLogLine(kLogName, "Init start");
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background28Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background28Update() {}

void Background28Draw(BackgroundPass pass) { (void)pass; }
