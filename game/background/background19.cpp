#include "game/background/background19.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background19";
}  // namespace

void Background19Init() {
  BackgroundLogLine(kLogName, "Init start");
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background19Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background19Update() {}

void Background19Draw(BackgroundPass pass) { (void)pass; }
