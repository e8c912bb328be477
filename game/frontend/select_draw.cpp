/*
 * Draws the shared backdrop of the select screens. A caller creates the sphere once from its
 * stripe texture; each frame it applies its camera, sets the sphere states and then draws the
 * sphere and the ring. Positions come from the scroll and frame counter passed in, so nothing is
 * remembered here between calls.
 */
#include "game/frontend/select_draw.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/primitive2d.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"

void SelectFadingBand(i32 x0, i32 x1, i32 top, i32 bottom, u32 colour) {
  const RECT r = {x0, top, x1, bottom};
  // Keeps the colour and drops only the alpha, so the band fades without shifting towards black.
  const u32 none = colour & 0xFFFFFF;
  // Entries 0 and 3 are the x0 side, 1 and 2 the x1 side.
  const u32 colours[4] = {colour, none, none, colour};
  FillGradientRect(&r, colours);
}

Model* SelectSphereCreate(Texture* stripe) {
  Model* sphere = CreateSphereModel(230.0f, 230.0f, 230.0f, 80, 80, nullptr);
  sphere->SetTexture(0, stripe, -1, -1);
  sphere->SetLightingMode(0x100, -1);
  sphere->RebuildShader(-1);
  return sphere;
}

void SelectCameraApply(Camera* camera, f32 width, f32 height) {
  if (!camera) return;
  camera->SetOrthographic(width, height, 0.0f, 1000.0f);
  camera->ResetView();
  const Vector3 eye = {0.0f, 0.0f, -400.0f};
  const Vector3 target = {0.0f, 0.0f, 0.0f};
  camera->LookAt(&eye, &target, nullptr);
  camera->UpdateView();
  camera->Apply();
}

void SelectSphereStates() {
  SetRenderState(DRS_ALPHABLENDENABLE, 1);
  SetRenderState(DRS_SRCBLEND, DBLEND_SRCALPHA);
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_FOGENABLE, 0);
  SetRenderState(DRS_CULLMODE, DCULL_CCW);
  EnableLight(0, 0);
}

void SelectSphereDraw(Model* sphere, f32 x, f32 v) {
  if (!sphere) return;
  sphere->ResetTransform();
  sphere->SetPosition(x, 0.0f, 0.0f);
  sphere->SetTextureOffsetV(v, -1);
  sphere->RotateX(DegreeToAngle(90));
  sphere->UpdateTransform(0.0f);
  sphere->Draw();
}

void SelectRingDraw(Texture* ring, i32 count, f32 cx, i32 frameCounter) {
  if (!ring) return;
  const RECT src = {0, 0, 511, 511};
  for (i32 i = 0; i < count; ++i) {
    // Sprites are spread evenly and turn with the counter. With 8 sprites at frame 0, sprite 2
    // sits at 90 degrees, at (cx, 464). A counter that wraps at 10000 causes no jump, since that
    // is five whole turns.
    const f32 a = 2.0f * kSelectPi * (f32)i / (f32)count - 2.0f * kSelectPi * (f32)(frameCounter % 2000) / 2000.0f;
    const i32 x = (i32)(224.0f * std::cos(a) + cx);
    const i32 y = (i32)(224.0f * std::sin(a) + 240.0f);
    const RECT dst = {x - 128, y - 128, x + 128, y + 128};
    ring->DrawRotate(&dst, 0.0f, &src, (i32)RadianToAngle(a), 0xFFFFFFFF, BLEND_NORMAL);
  }
}
