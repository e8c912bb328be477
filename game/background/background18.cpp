#include "game/background/background18.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background18";
}  // namespace

void Background18Init() {
  BackgroundLogLine(kLogName, "Init start");
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background18Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background18Update() {}

void Background18Draw(BackgroundPass pass) { (void)pass; }
