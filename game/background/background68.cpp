#include "game/background/background68.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background68";
}  // namespace

void Background68Init() {
  BackgroundLogLine(kLogName, "Init start");
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background68Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background68Update() {}

void Background68Draw(BackgroundPass pass) { (void)pass; }
