/*
 * Runs a timed fade and draws two things with it: a scrolling veil on a sphere and four spinning
 * rings around a boss. Start and Step move one alpha through its rise, hold and fall; both draws
 * read that alpha, and for the rings it also sets height and tilt. Init must come before the
 * draws, which return early without their models, and Release gives back what Init made. The
 * scroll and the spin advance in the draws, not in Step.
 */
#include "game/background/ring_fade.h"

#include "engine/camera.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/background/background.h"
#include "game/enemy/enemy_table.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/pause.h"

namespace {

constexpr const char* kPack = "mdl\\bgMdl.dat";
constexpr u32 kNoFog = 0x10000000;
constexpr u32 kLightByMaterialDiffuse = 0x400;

// Writes the picture into the caller's slot and returns the model, so Init can make and dress one
// in a single expression; both belong to the fade until RingFadeRelease.
Model* Dress(Model* model, Texture*& picture, const char* name) {
  picture = CreateTextureFromPack(kPack, name, 1, nullptr);
  model->SetFogMode(kNoFog, -1);
  model->SetLightingMode(kLightByMaterialDiffuse, -1);
  model->SetTexture(0, picture, -1, -1);
  model->BakeLighting(-1);
  return model;
}

// Alpha also drives the tilt: at 1 the ring leans 0.25 radians about X, roughly 14 degrees, and at
// 0 it does not lean.
void DrawRing(Model* model, f32 alpha, f32 y, f32 spin) {
  model->ResetTransform();
  model->SetColor(alpha, 1.0f, 1.0f, 1.0f, -1);
  model->SetPosition(0.0f, y, 0.0f);
  model->RotateX((i32)RadianToAngle(0.25f * alpha));
  model->RotateY((i32)RadianToAngle(spin));
  model->UpdateTransform(0);
  model->Draw();
}

}  // namespace

void RingFadeStart(RingFade& fade) {
  fade.on = 1;
  fade.frames = 0;
  fade.alpha = 0.0f;
}

f32 RingFadeAlpha(const RingFade& fade) { return fade.on ? fade.alpha : 0.0f; }

void RingFadeStep(RingFade& fade) {
  if (!fade.on) return;
  // About 40 steps of 0.025 bring alpha to 1, which then holds through frame 200; from frame 201
  // it takes about 100 steps of 0.01 to fall to 0 and switch the fade off.
  if (fade.frames < 100) {
    if (fade.alpha < 1.0f)
      fade.alpha += 0.025f;
    else
      fade.alpha = 1.0f;
  } else if (fade.frames > 200) {
    if (fade.alpha > 0.0f) fade.alpha -= 0.01f;
    if (fade.alpha <= 0.0f) fade.on = 0;
  }
  fade.frames += 1;
}

void RingFadeInit(RingFade& fade) {
  RingFadeRelease(fade);
  // A fade still running when the last play ended would otherwise go on in this one.
  fade.on = 0;
  fade.frames = 0;
  fade.alpha = 0.0f;
  fade.veil = Dress(CreateSphereModel(100.0f, 200.0f, 100.0f, 50, 50, nullptr), fade.veilPicture, "05_extension");
  fade.ring = Dress(CreateFloorModel(400.0f, 400.0f, 2, 2, 1.0f, nullptr), fade.ringPicture, "05_ring");
  fade.ringB = Dress(CreateFloorModel(400.0f, 400.0f, 2, 2, 1.0f, nullptr), fade.ringBPicture, "05_ringB");
}

void RingFadeRelease(RingFade& fade) {
  BackgroundRelease(fade.veil);
  BackgroundRelease(fade.veilPicture);
  BackgroundRelease(fade.ring);
  BackgroundRelease(fade.ringPicture);
  BackgroundRelease(fade.ringB);
  BackgroundRelease(fade.ringBPicture);
}

void RingFadeDrawExtension(RingFade& fade) {
  if (!fade.veil) return;
  BackgroundVeilPass();
  if (!gPause.active) fade.extensionScroll += 0.0015f;
  if (fade.extensionScroll > 1.0f) fade.extensionScroll -= 1.0f;
  Model* veil = fade.veil;
  veil->ResetTransform();
  veil->SetColor(fade.alpha, 1.0f, 1.0f, 1.0f, -1);
  veil->SetPosition(0.0f, 0.0f, 0.0f);
  veil->SetTextureOffsetU(fade.extensionScroll, -1);
  veil->UpdateTransform(0);
  veil->Draw();
  SetBlendMode(BLEND_NORMAL);
}

void RingFadeDrawBossRings(RingFade& fade) {
  const f32 zoom = gScreenView.zoom;
  const i32 boss = EnemyFindById(11);
  // Leaves before the camera or a render state changes, since the rings have no centre without the
  // boss.
  if (boss < 0 || !fade.ring) return;
  const f32 x = EnemyTable[boss].position[0];
  const f32 y = EnemyTable[boss].position[1];
  BackgroundBossCamera(x, y, zoom);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  BackgroundWhiteLight();
  SetBlendMode(BLEND_ADD);
  if (!gPause.active) fade.ringSpin += 0.0075f;
  if (fade.ringSpin > kPi) fade.ringSpin -= kTwoPi;
  const f32 a = fade.alpha;
  DrawRing(fade.ringB, a, 120.0f * a, fade.ringSpin);
  DrawRing(fade.ring, a, 120.0f * a, fade.ringSpin);
  DrawRing(fade.ringB, a, -120.0f * a, fade.ringSpin);
  DrawRing(fade.ring, a, -120.0f * a, fade.ringSpin);
  SetBlendMode(BLEND_NORMAL);
}
