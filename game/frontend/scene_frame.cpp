/*
 * Supplies the per-frame steps and drawing helpers that the front-end scenes are built from. The
 * ramps and the scroll change a value the caller owns by one frame's worth, so a scene calls them
 * once per update and draws from the result. Alphas go through SceneAlphaByte before SceneColour
 * packs them. The scene switch only writes gSceneState; the next scene sees needsInit and sets
 * itself up.
 */
#include "game/frontend/scene_frame.h"

#include "engine/app_frame.h"
#include "engine/camera.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/primitive2d.h"
#include "engine/render_state.h"
#include "game/shell/main_loop.h"
#include "game/shell/menu_name.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound_effect.h"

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

// The clamp matters because SceneColour shifts this value into the top byte without masking it. An
// alpha of 0.5 at scale 255 truncates to 127.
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
  // Presents even when the scene could not be begun.
  Mode3DPresent();
}

void SceneScrollSettle(f32* scroll) {
  if (*scroll > 0.0f) {
    *scroll -= 0.1f;
    // Stops at 0 on crossing it, otherwise a scroll of 0.05 would swing between -0.05 and 0.05 for
    // ever.
    if (*scroll < 0.0f) *scroll = 0.0f;
  } else if (*scroll < 0.0f) {
    *scroll += 0.1f;
    if (*scroll > 0.0f) *scroll = 0.0f;
  }
}

void SceneChoiceStep(const InputState& input, i32* choice) {
  if (MenuPressed(input, INPUT_STATE_LEFT)) {
    *choice = 0;
    SoundEffectPlay(MENU_SOUND_CURSOR);
  }
  // Read after left, so right wins when both are pressed in one frame.
  if (MenuPressed(input, INPUT_STATE_RIGHT)) {
    *choice = 1;
    SoundEffectPlay(MENU_SOUND_CURSOR);
  }
}

void SceneFrameBarsDraw(i32 topRight) {
  Begin2D(BLEND_NORMAL);
  const RECT top = {0, 0, topRight, 40};
  const RECT bottom = {0, 440, 640, 480};
  FillRect(&top, 0xFF000000);
  FillRect(&bottom, 0xFF000000);
  End2D();
  MenuNameDraw(1.0f);
}

void SceneSkyViewApply() {
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  // Without a screen camera the render states are still set and the current view stays.
  if (Camera* camera = gScreenView.camera) {
    camera->SetPerspective(120.0f, 1.0f, 2000.0f, 1.333f);
    camera->ResetView();
    const Vector3 eye = {0.0f, -80.0f, 80.0f};
    const Vector3 target = {0.0f, 0.0f, 0.0f};
    camera->LookAt(&eye, &target, nullptr);
    camera->UpdateView();
    camera->Apply();
  }
}

void SceneSkySphereDraw(Model* sphere, f32 scroll) {
  if (!sphere) return;
  sphere->ResetTransform();
  sphere->SetPosition(0.0f, 0.0f, 0.0f);
  sphere->SetTextureOffsetV(0.0f, -1);
  sphere->SetTextureOffsetU(scroll, -1);
  sphere->UpdateTransform(0.0f);
  sphere->Draw();
}
