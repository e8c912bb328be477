#include "game/background/background79.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background79";
}  // namespace

void Background79Init() {
  BackgroundLogLine(kLogName, "Init start");
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background79Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background79Update() {}

void Background79Draw(BackgroundPass pass) { (void)pass; }
