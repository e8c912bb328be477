/*
 * Draws a bridge in haze from three copies of one model and rows of lamps, all spaced 2000 apart
 * along z. Each update slides the eye along z and wraps it by the same 2000, so the jump lands on
 * matching scenery. Init must load the models first; after that the back pass draws the scene,
 * while the front pass only sets states. All of it works on one global state.
 */
#include "game/background/background59.h"

#include <cmath>

#include "engine/model.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"

Background59State gBackground59;

namespace {

constexpr const char* kLogName = "Background59";
constexpr u32 kFogByDepth = 0x20000000;

Model* Lamp(Texture*& picture, const char* name, f32 size) {
  picture = CreateTextureFromPack("mdl\\bgMdl.dat", name, 1, nullptr);
  Model* m = CreateBillboardModel(size, size, nullptr);
  m->SetTexture(0, picture, -1, -1);
  m->SetFogMode(kFogByDepth, -1);
  m->BakeLighting(-1);
  return m;
}

void DrawAt(Model* m, f32 x, f32 y, f32 z) {
  m->ResetTransform();
  m->SetPosition(x, y, z);
  m->UpdateTransform(0);
  m->Draw();
}

void SetLight(const Background59State& s) {
  Mode3DSetLightScaled(s.light[0], s.light[1], s.light[2], s.light[3], 1.0f, false);
}

void DrawBack(Background59State& s) {
  Background59SetBackStates();
  Background59SetCamera(4000.0f);
  SetLight(s);
  // The clear colour equals the fog colour, so the bridge fades into the empty sky by 3000, before
  // the far plane at 4000 cuts it off.
  Mode3DClear(150, 150, 140, 1.0f);
  SetBlendMode(BLEND_NORMAL);
  DrawAt(s.bridge, 0.0f, 200.0f, 1000.0f);
  DrawAt(s.bridge, 0.0f, 200.0f, 3000.0f);
  DrawAt(s.bridge, 0.0f, 200.0f, -1000.0f);
  BackgroundWhiteLight();
  // Additive lamps need black fog: fading toward black adds less and less light, while the grey
  // haze would leave bright squares in the distance.
  Mode3DSetFog(0, 0, 0, 1.0f, 1000.0f, 6000.0f);
  Background59SetCamera(6000.0f);
  SetRenderState(DRS_ZENABLE, 1);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetBlendMode(BLEND_ADD);
  const f32 a = Background59LampAlpha(s.frameCounter);
  for (i32 row = 0; row < 5; ++row) {
    const f32 z = 2000.0f * (f32)row;
    s.lamp->SetColor(a, 1.0f, 1.0f, 1.0f, -1);
    DrawAt(s.lamp, 200.0f, 1100.0f, z);
    s.smallLamp->SetColor(a, 1.0f, 1.0f, 1.0f, -1);
    DrawAt(s.smallLamp, 200.0f, 1100.0f, z);
    DrawAt(s.lamp, -200.0f, 1100.0f, z);
    DrawAt(s.smallLamp, -200.0f, 1100.0f, z);
  }
  SetBlendMode(BLEND_NORMAL);
  SetLight(s);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_FOGENABLE, 0);
}

}  // namespace

// A sine over 50 frames: frame 0 gives 0.85, frame 12 almost 1.0 and frame 37 almost 0.7.
f32 Background59LampAlpha(i32 frameCounter) {
  return std::sin(kTwoPi * (f32)(frameCounter % 50) / 50.0f) * 0.15f + 0.85f;
}

void Background59Init() {
  Background59State& s = gBackground59;
  BackgroundLogLine(kLogName, "Init start");
  s.frameCounter = 0;
  s.eye = {450.0f, 300.0f, 0.0f};
  s.lookOffset = {-1.0f, 2.0f, 10.0f};
  BackgroundRelease(s.bridge);  // a second start without a stop would leak the first set
  BackgroundRelease(s.lamp);
  BackgroundRelease(s.smallLamp);
  BackgroundRelease(s.lampPicture);
  BackgroundRelease(s.smallLampPicture);
  s.bridge = CreateModelFromXFile("mdl\\bridgeL.x", nullptr);
  s.bridge->SetFogMode(kFogByDepth, -1);
  s.bridge->BakeLighting(-1);
  s.lamp = Lamp(s.lampPicture, "05_lamp", 256.0f);
  s.smallLamp = Lamp(s.smallLampPicture, "05_lamp2", 164.0f);
  SetFog(0.0f, 2000.0f, 0xFF5A646E);
  s.light[0] = s.light[1] = s.light[2] = 0.85f;
  s.light[3] = 0.65f;
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background59Exit() {
  Background59State& s = gBackground59;
  BackgroundLogLine(kLogName, "Exit start");
  BackgroundRelease(s.bridge);
  BackgroundRelease(s.lamp);
  BackgroundRelease(s.smallLamp);
  BackgroundRelease(s.lampPicture);
  BackgroundRelease(s.smallLampPicture);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background59Update() {
  Background59State& s = gBackground59;
  s.eye.z -= 20.0f;
  if (s.eye.z > 1000.0f) s.eye.z -= 2000.0f;
  // After -1000 the next step gives -1020, which becomes 980. The 2000 here must match the spacing
  // of bridge and lamps, or the wrap shows.
  if (s.eye.z < -1000.0f) s.eye.z += 2000.0f;
  // 10000 is a multiple of the 50-frame flicker, so the lamps do not jump when the counter wraps.
  s.frameCounter = (s.frameCounter + 1) % 10000;
}

void Background59SetCamera(f32 farZ) {
  const Background59State& s = gBackground59;
  // The target moves with the eye, so the heading stays fixed: from (450, 300, 0) it looks at
  // (449, 302, 10).
  const Vector3 target = {s.eye.x + s.lookOffset.x, s.eye.y + s.lookOffset.y, s.eye.z + s.lookOffset.z};
  BackgroundSetCameraView(30.0f * gScreenView.zoom, farZ, &s.eye, &target);
}

void Background59SetBackStates() {
  BackgroundBackStates();
  Mode3DSetFog(150, 150, 140, 1.0f, 1000.0f, 3000.0f);
}

void Background59SetFrontStates() {
  BackgroundFrontStates();
  Mode3DSetFog(150, 150, 140, 1.0f, 1000.0f, 3000.0f);
}

void Background59Draw(BackgroundPass pass) {
  Background59State& s = gBackground59;
  if (pass != 1) {
    Background59SetFrontStates();
    return;
  }
  if (s.bridge) DrawBack(s);
}
