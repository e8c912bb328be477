#include "game/background/background48.h"

#include "engine/render_state.h"
#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background48";
}  // namespace

void Background48SetFrontStates() {
  SetRenderState(DRS_ALPHABLENDENABLE, 1);
  SetRenderState(DRS_SRCBLEND, DBLEND_SRCALPHA);
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_FOGENABLE, 1);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  EnableLight(0, 1);
  Mode3DSetFog(0, 0, 0, 1.0f, 0.0f, 2000.0f);
}

void Background48Init() {
  BackgroundLogLine(kLogName, "Init start");
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background48Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background48Update() {}

void Background48Draw(BackgroundPass pass) { (void)pass; }
