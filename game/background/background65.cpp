#include "game/background/background65.h"

#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background65";
}  // namespace

void Background65Init() {
  BackgroundLogLine(kLogName, "Init start");
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background65Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background65Update() {}

void Background65Draw(BackgroundPass pass) { (void)pass; }
