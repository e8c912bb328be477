#include "game/frontend/scene_frame.h"

#include "engine/app_frame.h"
#include "engine/present.h"
#include "game/shell/main_loop.h"
#include "game/shell/mode3d.h"

void SceneLogBanner(const char* scene, const char* what) {
  WriteLog("-------------------------->> %s %s <<--------------------------\n", scene, what);
}

void SceneSwitch(i32 own, i32 next) {
  gSceneState.previous = own;
  gSceneState.current = next;
  gSceneState.needsInit = 1;
}

void SceneReadMenuInput(InputState* input) {
  InputMask mask = 0;
  InputReadMask(&mask, 0, 1);
  InputUpdateMenuStates(input, &mask);
}

void SceneAlphaRamp(f32* alpha, bool rising, f32 rise, f32 fall) {
  f32 a = rising ? *alpha + rise : *alpha - fall;
  if (a < 0.0f) a = 0.0f;
  if (a > 1.0f) a = 1.0f;
  *alpha = a;
}

u32 SceneAlphaByte(f32 alpha, f32 scale) {
  i32 a = (i32)(alpha * scale);
  if (a < 0) a = 0;
  if (a > 255) a = 255;
  return (u32)a;
}

void SceneDrawPlain(u32 colour) {
  if (BeginScene()) {
    ClearTarget(colour);
    ClearZBuffer(1.0f);
    EndScene();
  }
  Mode3DPresent();
}
