/*
 * Flies a camera along a repeating row of bridges over the sea, then circles it round a tower.
 * Update moves the eye and its look offset by the play phase: flight steps while mode is 100,
 * orbit steps once Background50SetPhase(8) has made it 500, and only Init leads back. Draw builds
 * the view from these and, in pass 1, draws the scenery of the same mode, where the order matters
 * because render states carry over from step to step. The functions shared with background 55 work
 * on the record they are given, not on gBackground50.
 */
#include "game/background/background50.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"

Background50State gBackground50;

namespace {

constexpr const char* kLogName = "Background50";
constexpr const char* kPack = "mdl\\bgMdl.dat";
constexpr u32 kFogByDepth = 0x20000000;
constexpr u32 kNoFog = 0x10000000;
constexpr f32 kLookReach = 14.142136f;  // the float nearest the root of 200
// Minus three quarters of pi: sine and cosine are both about -0.7071, so the look offset becomes
// 10 in x and 10 in z, the values that flight phases 7 and 15 run up to. The switch to the orbit
// can so keep the direction of sight.
constexpr f32 kOrbitStart = -2.3561945f;

void ReleaseAll(Background50State& s) {
  BackgroundRelease(s.city);
  BackgroundRelease(s.tower);
  BackgroundRelease(s.bridge);
  BackgroundRelease(s.bridgeReflection);
  BackgroundRelease(s.sky);
  BackgroundRelease(s.skyPicture);
  BackgroundRelease(s.sea);
  BackgroundRelease(s.seaPicture);
  BackgroundRelease(s.shadow);
  BackgroundRelease(s.shadowPicture);
  BackgroundRelease(s.lamp);
  BackgroundRelease(s.lampPicture);
  BackgroundRelease(s.lamp2);
  BackgroundRelease(s.lamp2Picture);
  RingFadeRelease(s.ringFade);
  BackgroundRelease(s.depthBuffer);
}

// The camera's z runs round the 2000 of the bridges' repeat; exactly 1000 or -1000 stays.
void WrapZ(f32& z) {
  // One correction is enough because a step is about 20 at the largest: -995 less 20 gives -1015,
  // which comes back as 985.
  if (z > 1000.0f) z -= 2000.0f;
  if (z < -1000.0f) z += 2000.0f;
}

// Moves by the present speed before raising it; from a standstill full speed takes about 400
// frames.
void Advance(Background50State& s) {
  s.cameraPosition.z -= s.flightSpeed;
  WrapZ(s.cameraPosition.z);
  if (s.flightSpeed < 20.0f) s.flightSpeed += 0.05f;
}

// The steps push values toward limits, and a phase begins from wherever the one before left them,
// so changing one phase shifts those after it. A phase without a case holds the camera still.
void FlightSteps(Background50State& s, u32 phase) {
  Vector3& eye = s.cameraPosition;
  Vector3& look = s.lookOffset;
  switch (phase) {
    case 10:
      Advance(s);
      if (look.y > -2.0f) look.y -= 0.005f;
      break;
    case 1:
      Advance(s);
      if (look.y > -2.0f) look.y -= 0.01f;
      break;
    case 2:
      Advance(s);
      if (eye.y > 200.0f) eye.y -= 2.0f;
      if (look.z < 0.0f) look.z += 0.01f;
      break;
    case 3:
      Advance(s);
      if (eye.y < 1000.0f) eye.y += 2.0f;
      if (eye.x < -700.0f) eye.x += 5.0f;
      if (look.z < 5.0f) look.z += 0.01f;
      if (look.y > -10.0f) look.y -= 0.01f;
      // Winds the 500 of Init in by one unit a frame, so the eye closes up without a jump.
      if (s.eyeLag > 0.0f) s.eyeLag -= 1.0f;
      break;
    case 4:
      Advance(s);
      if (eye.y > 300.0f) eye.y -= 2.0f;
      if (eye.x < 0.0f) eye.x += 2.0f;
      if (look.x > 0.0f) {
        // The step does not divide 10 evenly and the last one overshoots; the clamp leaves x at
        // exactly 0, with the sight along the row of bridges.
        look.x -= 0.0275f;
        if (look.x < 0.0f) look.x = 0.0f;
      }
      if (look.y < 1.0f) look.y += 0.025f;
      // Stays set through the later phases, and Update keeps lowering the light.
      s.dimming = 1;
      break;
    case 5:
      Advance(s);
      if (eye.y < 1500.0f) eye.y += 5.0f;
      if (look.y > -5.0f) look.y -= 0.025f;
      break;
    case 15:
      eye.z -= 20.0f;
      WrapZ(eye.z);
      if (eye.y > 300.0f) eye.y -= 2.0f;
      if (look.z < 10.0f) look.z += 0.02f;
      if (look.y < 2.0f) look.y += 0.02f;
      break;
    case 7:
      eye.z -= 20.0f;
      // z only falls in this phase, so the lower end alone needs the wrap.
      if (eye.z < -1000.0f) eye.z += 2000.0f;
      if (eye.y < 1500.0f) eye.y += 2.0f;
      if (eye.x > -300.0f) eye.x -= 0.5f;
      // Ties the sideways look to the climb: 0 at height 300, 5 at 900, 10 at 1500.
      look.x = (eye.y - 300.0f) / 120.0f;
      if (s.frameCounter < 500) {
        // Background50SetPhase(7) zeroes the counter read here. The first 250 frames lower look.y
        // by about 8 in all; in the next 250 the sine is negative and the factor doubled, which
        // raises it by about 16.
        const f32 wave = std::sin(2.0f * kPi * (f32)s.frameCounter / 500.0f);
        look.y -= wave * (s.frameCounter < 250 ? 0.05f : 0.1f);
      }
      break;
    default: break;
  }
}

void OrbitSteps(Background50State& s, u32 phase) {
  // With 14.14 across and 12 down, an eye 1500 out and 1500 high sights the tower's axis at a
  // height of about 227.
  if (phase == 8 && s.lookOffset.y > -12.0f) s.lookOffset.y -= 0.025f;
  Background50OrbitPlace(s);
  if (phase == 16) {
    // The swing builds up over 2000 frames in phase 16 and dies away over 200 in the others.
    s.wobble += 0.0005f;
    if (s.wobble > 1.0f) s.wobble = 1.0f;
  } else {
    s.wobble -= 0.005f;
    if (s.wobble < 0.0f) s.wobble = 0.0f;
  }
}

f32 LampPulse() {
  // Swings between 0.7 and 1.0 every 50 frames, on the play's frame index, so the commands that
  // reset frameCounter do not disturb it.
  return 0.85f + 0.15f * std::sin(2.0f * kPi * (f32)(gPlayState.frameIndex % 50) / 50.0f);
}

// The lamps' pass: depth test without writes, no culling, additive, both lamps at this frame's
// pulse.
void LampPass(const Background50State& s) {
  SetRenderState(DRS_ZENABLE, 1);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  // Both callers go back to BLEND_NORMAL after their last lamp.
  SetBlendMode(BLEND_ADD);
  const f32 p = LampPulse();
  s.lamp->SetColor(p, 1.0f, 1.0f, 1.0f, -1);
  s.lamp2->SetColor(p, 1.0f, 1.0f, 1.0f, -1);
}

void PlaceLampPair(const Background50State& s, f32 x, f32 y, f32 z, f32 scale) {
  for (Model* m : {s.lamp, s.lamp2}) {
    m->ResetTransform();
    m->SetScale(scale, scale, scale);
    m->SetPosition(x, y, z);
    m->UpdateTransform(0);
    m->Draw();
  }
}

// Leaves depth writes and culling off, so the callers must set both again before the solid models.
// The sphere moves with cameraPosition and never comes nearer.
void DrawSky(const Background50State& s) {
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  // Invisible up to height 800 and full from 1300; at 1000 the alpha is 0.4.
  f32 a = (s.cameraPosition.y - 800.0f) * 0.002f;
  if (a < 0.0f) a = 0.0f;
  if (a > 1.0f) a = 1.0f;
  Model* sky = s.sky;
  sky->ResetTransform();
  sky->SetColor(a, 1.0f, 1.0f, 1.0f, -1);
  sky->SetPosition(s.cameraPosition.x, s.cameraPosition.y, s.cameraPosition.z);
  sky->RotateY((i32)RadianToAngle(s.skyAngle));
  sky->UpdateTransform(0);
  sky->Draw();
}

// The bridges' dark reflection into the module's own depth buffer, mirrored in the water plane.
void DrawReflection(const Background50State& s) {
  // A separate buffer keeps the mirrored depths out of the screen's, so the sea and bridges drawn
  // later are not tested against them. If it is null, the clear falls on the buffer already bound.
  if (s.depthBuffer) s.depthBuffer->SetAsDepthBuffer();
  ClearZBuffer(1.0f);
  const Vector3 corners[4] = {
      {-4000.0f, 0.0f, -4000.0f}, {4000.0f, 0.0f, -4000.0f}, {4000.0f, 0.0f, 4000.0f}, {-4000.0f, 0.0f, 4000.0f}};
  SetClipPlanes(&corners[0], &corners[1], &corners[2], &corners[3]);
  Model* r = s.bridgeReflection;
  // The same places as the real bridges, 2000 apart like the jump in WrapZ, which therefore does
  // not show.
  for (f32 z : {1000.0f, 3000.0f, -1000.0f}) {
    r->ResetTransform();
    r->SetColor(1.0f, 0.0f, 0.0f, 0.0f, -1);
    r->SetPosition(0.0f, 200.0f, z);
    r->UpdateTransform(0);
    r->DrawMirrored();
  }
  if (gScreenView.depthBuffer) gScreenView.depthBuffer->SetAsDepthBuffer();
}

void DrawFlight(const Background50State& s) {
  DrawSky(s);
  SetRenderState(DRS_ZWRITEENABLE, 1);
  SetRenderState(DRS_ZENABLE, 1);
  DrawReflection(s);
  SetRenderState(DRS_ZWRITEENABLE, 1);
  SetRenderState(DRS_CULLMODE, DCULL_CCW);
  s.sea->ResetTransform();
  // The alpha of 0.85 lets the reflection drawn before it show through the water.
  s.sea->SetColor(0.85f, 1.0f, 1.0f, 1.0f, -1);
  s.sea->SetTextureOffsetU(-s.seaScroll, -1);
  s.sea->SetPosition(0.0f, 0.0f, 2000.0f);
  s.sea->UpdateTransform(0);
  s.sea->Draw();
  // The shadows lie in the sea's own plane, where a depth test would flicker between the two.
  // Without the test they cover whatever is there, so they have to come before the bridges.
  SetRenderState(DRS_ZENABLE, 0);
  for (f32 z : {0.0f, 2000.0f, 4000.0f}) {
    s.shadow->ResetTransform();
    s.shadow->SetColor(0.5f, 1.0f, 1.0f, 1.0f, -1);
    s.shadow->RotateY(DegreeToAngle(90));
    s.shadow->SetPosition(0.0f, 0.0f, z);
    s.shadow->UpdateTransform(0);
    s.shadow->Draw();
  }
  SetRenderState(DRS_ZENABLE, 1);
  SetRenderState(DRS_ZWRITEENABLE, 1);
  for (f32 z : {1000.0f, 3000.0f, -1000.0f}) Background50Place(s.bridge, 0.0f, 200.0f, z);
  BackgroundWhiteLight();
  // The lamps are added to the picture, so a grey fog would brighten it with distance; black lets
  // them fade to nothing.
  Mode3DSetFog(0, 0, 0, Background50Brightness(s), 1000.0f, 6000.0f);
  Background50SetCameraOf(s, 6000.0f);
  LampPass(s);
  for (i32 z0 = 0; z0 <= 18000; z0 += 2000) {
    const f32 z = (f32)(z0 - 6000);
    PlaceLampPair(s, 200.0f, 1100.0f, z, 1.0f);
    PlaceLampPair(s, -200.0f, 1100.0f, z, 1.0f);
  }
  SetBlendMode(BLEND_NORMAL);
  Background50SceneLight(s, false);
}

}  // namespace

// ---- Shared with background 55 ------------------------------------------------------------------

f32 Background50Brightness(const Background50State& s) { return s.lightLevel * BackgroundSlowFactor(); }

void Background50SceneLight(const Background50State& s, bool fromAbove) {
  Mode3DSetLightScaled(s.lightColour[0], s.lightColour[1], s.lightColour[2], s.lightPower, Background50Brightness(s),
                       fromAbove);
}

void Background50SetBackStatesOf(const Background50State& s, f32 fogEnd) {
  BackgroundBackStates();
  // The same colour and brightness as the clear in the back pass, so distant models melt into the
  // empty background.
  Mode3DSetFog(150, 150, 140, Background50Brightness(s), 1000.0f, fogEnd);
}

void Background50SetFrontStatesOf(const Background50State& s) {
  BackgroundFrontStates();
  Mode3DSetFog(150, 150, 140, Background50Brightness(s), 1000.0f, 3000.0f);
}

void Background50SetCameraOf(const Background50State& s, f32 farZ) {
  // The target is derived from the lagged eye, so the lag shifts the view along z without turning
  // it.
  const Vector3 eye = {s.cameraPosition.x, s.cameraPosition.y, s.cameraPosition.z + s.eyeLag};
  // Periods of 1000 and 1250 frames make the sway repeat only after 5000. In flight wobble is 0
  // and the target keeps still.
  const f32 swayX = 4.0f * s.wobble * std::sin(2.0f * kPi * (f32)(s.frameCounter % 1000) / 1000.0f);
  const f32 swayY = 2.0f * s.wobble * std::cos(2.0f * kPi * (f32)(s.frameCounter % 1250) / 1250.0f);
  const Vector3 target = {eye.x + s.lookOffset.x + swayX, eye.y + s.lookOffset.y + swayY, eye.z + s.lookOffset.z};
  BackgroundSetCameraView(gScreenView.zoom * 30.0f, farZ, &eye, &target);
}

void Background50OrbitPlace(Background50State& s) {
  const f32 c = std::cos(s.orbitAngle);
  const f32 sn = std::sin(s.orbitAngle);
  s.lookOffset.x = -kLookReach * c;
  s.lookOffset.z = -kLookReach * sn;
  // At full wobble the radius and the height each range from 1000 to 2000; at 0 the path is a
  // level circle of 1500.
  const f32 r = 1500.0f - 500.0f * s.wobble * std::cos(2.0f * kPi * (f32)(s.frameCounter % 1500) / 1500.0f);
  s.cameraPosition.x = r * c;
  s.cameraPosition.y = 1500.0f - 500.0f * s.wobble * std::sin(2.0f * kPi * (f32)(s.frameCounter % 2000) / 2000.0f);
  s.cameraPosition.z = r * sn;
}

// Uses only the models that background 55 creates as well; another one drawn here would have to be
// created there too.
void Background50DrawOrbit(const Background50State& s) {
  DrawSky(s);
  SetRenderState(DRS_ZWRITEENABLE, 1);
  SetRenderState(DRS_CULLMODE, DCULL_CCW);
  Background50Place(s.city, 0.0f, 0.0f, 0.0f);
  Background50SceneLight(s, true);
  Background50Place(s.tower, 0.0f, 0.0f, 0.0f);
  Mode3DSetDefaultLight(true);
  Mode3DSetFog(0, 0, 0, Background50Brightness(s), 1000.0f, 2500.0f);
  Background50SetCameraOf(s, 6000.0f);
  LampPass(s);
  const f32 crown[4][2] = {{10.0f, 10.0f}, {-10.0f, 10.0f}, {10.0f, -10.0f}, {-10.0f, -10.0f}};
  for (const auto& c : crown) PlaceLampPair(s, c[0], 520.0f, c[1], 0.25f);
  // Radius and height of each ring: they widen downward, from 180 at height 300 to 340 at height
  // 100.
  const f32 rings[3][2] = {{180.0f, 300.0f}, {260.0f, 210.0f}, {340.0f, 100.0f}};
  for (const auto& ring : rings)
    for (i32 k = 0; k < 8; ++k) {
      const f32 t = 2.0f * kPi * (f32)k / 8.0f;
      PlaceLampPair(s, ring[0] * std::cos(t), ring[1], ring[0] * std::sin(t), 0.25f);
    }
  for (i32 k = 0; k < 8; ++k) {
    const f32 t = 2.0f * kPi * (f32)k / 8.0f;
    for (f32 d : {500.0f, 700.0f, 900.0f, 1100.0f}) PlaceLampPair(s, d * std::cos(t), 100.0f, d * std::sin(t), 0.25f);
  }
  SetBlendMode(BLEND_NORMAL);
  Background50SceneLight(s, false);
}

void Background50Place(Model* model, f32 x, f32 y, f32 z) {
  model->ResetTransform();
  model->SetPosition(x, y, z);
  model->UpdateTransform(0);
  model->Draw();
}

void Background50Turn(f32& angle, f32 step) {
  angle += step;
  // Wraps at the upper end only, so the step has to be positive and less than a full turn.
  if (angle > kPi) angle -= kTwoPi;
}

void Background50EndPass(const Background50State& s) {
  Background50SceneLight(s, false);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_FOGENABLE, 0);
}

// ---- The module ---------------------------------------------------------------------------------

void Background50SetPhase(i32 command) {
  Background50State& s = gBackground50;
  if (command == 7) {
    s.frameCounter = 0;
  } else if (command == 8) {
    s.frameCounter = 0;
    s.mode = 500;
    s.orbitAngle = kOrbitStart;
    const f32 c = std::cos(s.orbitAngle);
    const f32 sn = std::sin(s.orbitAngle);
    s.lookOffset.x = -kLookReach * c;
    s.lookOffset.z = -kLookReach * sn;
    // The place Background50OrbitPlace gives at wobble 0, about (-1061, 1500, -1061), so a draw
    // before the next Update already shows the orbit. The look's y stays as the flight left it.
    s.cameraPosition = {1500.0f * c, 1500.0f, 1500.0f * sn};
  }
}

void Background50StartRingFade() { RingFadeStart(gBackground50.ringFade); }
f32 Background50GetRingAlpha() { return RingFadeAlpha(gBackground50.ringFade); }
void Background50StepRingFade() { RingFadeStep(gBackground50.ringFade); }
void Background50DrawExtension() { RingFadeDrawExtension(gBackground50.ringFade); }
void Background50DrawBossRings() { RingFadeDrawBossRings(gBackground50.ringFade); }

void Background50SetBackStates() {
  Background50SetBackStatesOf(gBackground50, gBackground50.mode == 500 ? 2500.0f : 3000.0f);
}
void Background50SetFrontStates() { Background50SetFrontStatesOf(gBackground50); }
void Background50SetCamera(f32 farZ) { Background50SetCameraOf(gBackground50, farZ); }

void Background50Init() {
  BackgroundLogLine(kLogName, "Init start");
  Background50State& s = gBackground50;
  ReleaseAll(s);
  s.mode = 100;
  s.orbitAngle = 0.0f;
  s.flightSpeed = 0.0f;
  s.seaScroll = 0.0f;
  s.skyAngle = 0.0f;
  s.eyeLag = 500.0f;
  s.dimming = 0;
  s.cameraPosition = {-3000.0f, 2000.0f, 0.0f};
  s.lookOffset = {10.0f, 2.0f, -5.0f};
  s.wobble = 0.0f;
  s.lightColour[0] = 0.85f;
  s.lightColour[1] = 0.85f;
  s.lightColour[2] = 0.85f;
  s.lightPower = 0.65f;
  s.lightLevel = 1.0f;
  s.city = BackgroundDress(CreateModelFromXFile("mdl\\city.x", nullptr), kFogByDepth);
  s.tower = BackgroundDress(CreateModelFromXFile("mdl\\tower.x", nullptr), kFogByDepth);
  s.bridge = BackgroundDress(CreateModelFromXFile("mdl\\bridge.x", nullptr), kFogByDepth);
  s.bridgeReflection = BackgroundDress(CreateModelFromXFile("mdl\\bridgeR.x", nullptr), kFogByDepth);
  s.sky = BackgroundDressWith(CreateSphereModel(3000.0f, 3000.0f, 3000.0f, 100, 100, nullptr), s.skyPicture, kPack, "05_sky", kNoFog);
  s.sea = BackgroundDressWith(CreateFloorModel(8000.0f, 8000.0f, 50, 50, 20.0f, nullptr), s.seaPicture, kPack, "04_sea", kFogByDepth);
  s.shadow =
      BackgroundDressWith(CreateFloorModel(2000.0f, 2000.0f, 10, 10, 1.0f, nullptr), s.shadowPicture, kPack, "05_shadow", kFogByDepth);
  s.lamp = BackgroundDressWith(CreateBillboardModel(256.0f, 256.0f, nullptr), s.lampPicture, kPack, "05_lamp", kFogByDepth);
  s.lamp2 = BackgroundDressWith(CreateBillboardModel(164.0f, 164.0f, nullptr), s.lamp2Picture, kPack, "05_lamp2", kFogByDepth);
  RingFadeInit(s.ringFade);
  s.depthBuffer = CreateDepthBuffer(1024, 1024, nullptr);
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background50Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  ReleaseAll(gBackground50);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background50Update() {
  Background50State& s = gBackground50;
  const u32 phase = gPlayState.phase;
  // The steps run before the angle and counter advance, so the orbit's first update still uses
  // kOrbitStart.
  if (s.mode == 100)
    FlightSteps(s, phase);
  else if (s.mode == 500)
    OrbitSteps(s, phase);
  s.seaScroll += 0.005f;
  // Dropping a whole texture repeat cannot be seen; one repeat passes in 200 frames.
  if (s.seaScroll > 1.0f) s.seaScroll -= 1.0f;
  // Turns during the flight too, but command 8 overwrites the angle.
  Background50Turn(s.orbitAngle, 0.0025f);
  Background50Turn(s.skyAngle, 0.001f);
  Background50StepRingFade();
  // From 1.0 down to about 0.4 takes some 4000 frames.
  if (s.dimming && s.lightLevel > 0.4f) s.lightLevel -= 0.00015f;
  s.frameCounter += 1;
}

void Background50Draw(BackgroundPass pass) {
  Background50State& s = gBackground50;
  if (!s.sky) return;
  if (pass != 1) {
    Background50SetFrontStates();
    if (s.ringFade.on) Background50DrawBossRings();
    Background50EndPass(s);
    return;
  }
  Background50SetBackStates();
  // The fog is full at 3000, or 2500 in the orbit, so fogged models are gone before the far plane
  // at 4000 could cut them.
  Background50SetCamera(4000.0f);
  Background50SceneLight(s, false);
  Mode3DClear(150, 150, 140, Background50Brightness(s));
  if (s.mode == 100)
    DrawFlight(s);
  else if (s.mode == 500)
    Background50DrawOrbit(s);
  if (s.ringFade.on) Background50DrawExtension();
  Background50EndPass(s);
}
