#include "game/background/background60.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background60";
}  // namespace

void Background60Init() {
  BackgroundLogLine(kLogName, "Init start");
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background60Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background60Update() {}

void Background60Draw(BackgroundPass pass) { (void)pass; }
