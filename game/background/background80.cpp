#include "game/background/background80.h"

#include "engine/render_state.h"
#include "game/shell/mode3d.h"

namespace {
constexpr const char* kLogName = "Background80";
}  // namespace

void Background80SetStates() {
  SetRenderState(DRS_ALPHABLENDENABLE, 1);
  SetRenderState(DRS_SRCBLEND, DBLEND_SRCALPHA);
  SetBlendMode(BLEND_NORMAL);
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_FOGENABLE, 1);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  EnableLight(0, 1);
  Mode3DSetFog(0, 0, 0, 1.0f, 0.0f, 2000.0f);
}

// The snow comes with the module.
void Background80ResetSnow() {}

void Background80Init() {
  BackgroundLogLine(kLogName, "Init start");
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background80Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background80Update() {}

void Background80Draw(BackgroundPass pass) { (void)pass; }
