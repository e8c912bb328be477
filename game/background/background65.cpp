/*
 * Circles a camera that looks steeply up at a scrolling sphere with a pulsing halo, among cloud
 * layers and spreading rings, and lays a wind tube over the picture in the second pass. There are
 * no phases: wind strength and view slope are fixed values written on each update. Init loads the
 * models and Exit releases them; Update moves the orbit, then spawns and ages the rings, and Draw
 * only reads the result. Both passes end by setting the state and light for the characters.
 */
#include "game/background/background65.h"

#include <cmath>

#include "engine/app_frame.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/background/background69.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"

Background65State gBackground65;

namespace {

constexpr const char* kLogName = "Background65";
constexpr const char* kPack = "mdl\\bgMdl.dat";
constexpr u32 kFogByDepth = 0x20000000;
constexpr u32 kNoFog = 0x10000000;

void ReleaseAll(Background65State& s) {
  BackgroundRelease(s.sphere);
  BackgroundRelease(s.spherePicture);
  BackgroundRelease(s.cloud);
  BackgroundRelease(s.cloudPicture);
  BackgroundRelease(s.halo);
  BackgroundRelease(s.haloPicture);
  BackgroundRelease(s.wind);
  BackgroundRelease(s.windPicture);
  BackgroundRelease(s.ringPlane);
  BackgroundRelease(s.ringPicture);
}

// Taking a reference to an array of exactly four values makes a light of the wrong size a compile
// error.
void SetLight(const f32 (&light)[4]) {
  Mode3DSetLightScaled(light[0], light[1], light[2], light[3], BackgroundSlowFactor(), false);
}

void Overlay(BlendMode mode, u32 zEnable, u32 zWrite, u32 cull) {
  SetBlendMode(mode);
  SetRenderState(DRS_ZENABLE, zEnable);
  SetRenderState(DRS_ZWRITEENABLE, zWrite);
  SetRenderState(DRS_CULLMODE, cull);
}

void DrawBack(Background65State& s) {
  const f32 c = std::cos(s.orbitAngle);
  const f32 sn = std::sin(s.orbitAngle);
  const Vector3 e = s.eye;
  Background65SetBackCamera(4000.0f);
  Mode3DClear(0, 0, 0, BackgroundSlowFactor());
  ClearZBuffer(1.0f);
  Overlay(BLEND_NORMAL, 0, 0, DCULL_NONE);
  // Drawn from the highest layer, 2200 above the eye, down to the lowest at 400: they blend
  // without depth, so nearer ones must come later.
  for (i32 i = 10; i >= 1; --i) {
    s.cloud->ResetTransform();
    s.cloud->SetPosition(e.x + 50.0f * (f32)i * c, e.y + 200.0f * (f32)(i + 1), e.z + 50.0f * (f32)i * sn);
    s.cloud->RotateY(DegreeToAngle(36 * i) + (i32)RadianToAngle(s.cloudSpin));
    s.cloud->UpdateTransform(0);
    s.cloud->Draw();
  }
  Overlay(BLEND_ADD, 0, 0, DCULL_NONE);
  for (const Background65Ring& r : s.rings) {
    const f32 scale = 20.0f * r.growth;
    s.ringPlane->ResetTransform();
    s.ringPlane->SetColor(r.alpha, 1.0f, 1.0f, 1.0f, -1);
    s.ringPlane->SetScale(scale, scale, scale);
    // A ring rides along with the camera; only its height is taken from the record.
    s.ringPlane->SetPosition(e.x + 500.0f * c, r.y, e.z + 500.0f * sn);
    s.ringPlane->UpdateTransform(0);
    s.ringPlane->Draw();
  }
  // The sphere is the one part of this pass that tests and writes depth; the clouds, rings and
  // halo rely on draw order alone.
  Overlay(BLEND_NORMAL, 1, 1, DCULL_CCW);
  s.sphere->ResetTransform();
  s.sphere->SetScale(3.0f, 3.0f, 3.0f);
  s.sphere->SetTextureOffsetV((f32)(s.frameCounter % 500) / 500.0f, -1);
  s.sphere->SetPosition(e.x + 400.0f * c, 3000.0f, e.z + 400.0f * sn);
  s.sphere->RotateY(-(i32)RadianToAngle(s.orbitAngle - kPi / 2.0f));
  s.sphere->RotateX(-DegreeToAngle(10));
  s.sphere->UpdateTransform(0);
  s.sphere->Draw();
  // Frame 25 of each 100 gives 1.0 and frame 75 gives 0.5.
  const f32 halo = 0.75f + 0.25f * std::sin(kTwoPi * (f32)(gPlayState.frameIndex % 100) / 100.0f);
  Overlay(BLEND_ADD, 0, 0, DCULL_NONE);
  BackgroundWhiteLight();
  BackgroundDrawAt(s.halo, halo, e.x + 400.0f * c, 3000.0f, e.z + 400.0f * sn);
}

void DrawFront(Background65State& s) {
  Background65SetFrontCamera(4000.0f);
  SetBlendMode(BLEND_ADD);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_ZENABLE, 0);
  BackgroundWhiteLight();
  s.wind->ResetTransform();
  s.wind->SetPosition(s.eye.x, s.eye.y, s.eye.z);
  s.wind->SetColor(s.windAlpha, 1.0f, 1.0f, 1.0f, -1);
  // After the first update the slope is 10, which gives 1.25 radians, a tilt of about 72 degrees.
  s.wind->RotateX((i32)RadianToAngle(s.viewDirection.y * 0.125f));
  s.wind->SetTextureOffsetV(-s.windScroll, -1);
  s.wind->SetTextureOffsetU(0.0f, -1);
  s.wind->UpdateTransform(0);
  s.wind->Draw();
}

}  // namespace

void Background65Init() {
  Background65State& s = gBackground65;
  BackgroundLogLine(kLogName, "Init start");
  ReleaseAll(s);  // a second start without a stop would leak the first set
  s.frameCounter = 0;
  s.spawnCounter = 0;
  s.orbitAngle = 0.0f;
  s.cloudSpin = 0.0f;
  s.windScroll = 0.0f;
  s.windScrollSpeed = 0.0f;
  s.windAlpha = 0.0f;
  s.eye = {0.0f, 300.0f, 0.0f};
  s.viewDirection = {0.0f, 2.0f, 10.0f};
  s.sphere = BackgroundDressWith(CreateSphereModel(100.0f, 100.0f, 100.0f, 50, 50, nullptr), s.spherePicture, "mdl\\bossMdl7.dat",
                   "07_extension", kNoFog);
  s.cloud = BackgroundDressWith(CreateFloorModel(1000.0f, 1000.0f, 20, 20, 1.0f, nullptr), s.cloudPicture, kPack, "04_cloud",
                  kFogByDepth);
  s.halo = BackgroundDressWith(CreateBillboardModel(800.0f, 800.0f, nullptr), s.haloPicture, kPack, "06_halo", kNoFog);
  s.wind = BackgroundDressWith(CreateSphereModel(300.0f, 3000.0f, 300.0f, 50, 50, nullptr), s.windPicture, kPack, "06_wind",
                 kFogByDepth);
  s.ringPlane = BackgroundDressWith(CreateFloorModel(512.0f, 512.0f, 4, 4, 1.0f, nullptr), s.ringPicture, kPack, "06_canon", kNoFog);
  std::vector<Background65Ring>().swap(s.rings);
  BackgroundCityLightsInit(s.backLight, s.characterLight);
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

// Its Exit lines are shorter than every other module's, and logs are compared as they stand.
void Background65Exit() {
  Background65State& s = gBackground65;
  WriteLog("------------------>> Background65 Exit start <<--------------------------\n");
  ReleaseAll(s);
  std::vector<Background65Ring>().swap(s.rings);
  WriteLog("------------------>> Background65 Exit orver <<--------------------------\n");
}

// A ring that starts at alpha 1 lasts about 80 updates and grows by 1.0 in that time. Erasing
// moves the next ring into slot i, so i advances only when nothing was erased.
void Background65UpdateRings() {
  std::vector<Background65Ring>& rings = gBackground65.rings;
  for (size_t i = 0; i < rings.size();) {
    Background65Ring& r = rings[i];
    r.age += 1;
    r.growth += 0.0125f;
    r.alpha -= 0.0125f;
    // Written as not greater than zero, which also drops a ring whose alpha is not a number.
    if (!(r.alpha > 0.0f))
      rings.erase(rings.begin() + (std::ptrdiff_t)i);
    else
      ++i;
  }
}

void Background65Update() {
  Background65State& s = gBackground65;
  const f32 c = std::cos(s.orbitAngle);
  const f32 sn = std::sin(s.orbitAngle);
  // Direction and eye both use the angle from before this update's step, so the view keeps facing
  // the orbit's axis, ten up for one across, or about 84 degrees.
  s.viewDirection = {-c, 10.0f, -sn};
  s.eye = {1500.0f * c, 1500.0f, 1500.0f * sn};
  s.orbitAngle += 0.001f;
  if (s.orbitAngle > kPi) s.orbitAngle -= kTwoPi;
  s.cloudSpin -= 0.0005f;
  if (s.cloudSpin < -kPi) s.cloudSpin += kPi;
  // Adds the speed left by the previous update, so the first update after Init does not scroll. At
  // 0.0025 the texture loops in 400 frames.
  s.windScroll += s.windScrollSpeed;
  if (s.windScroll > 1.0f) s.windScroll -= 1.0f;
  s.windScrollSpeed = 0.0025f;
  s.windAlpha = 0.35f;
  // The first ring comes at counter 0, then one every 15 frames, so five or six are alive at once.
  if (s.spawnCounter % 15 == 0) s.rings.push_back({0.0f, 3000.0f, 0.0f, 1.0f, 0.0f, 0});
  Background65UpdateRings();
  s.frameCounter += 1;
  s.spawnCounter += 1;
}

void Background65SetBackCamera(f32 farZ) {
  const Background65State& s = gBackground65;
  const Vector3 target = {s.eye.x + s.viewDirection.x, s.eye.y + s.viewDirection.y, s.eye.z + s.viewDirection.z};
  // In exact arithmetic this is 40 degrees times the zoom. The subtraction and addition can round
  // in float, so shortening the expression may change the last bits.
  BackgroundSetCameraView(((gScreenView.zoom - 1.0f) + 1.0f) * 40.0f, farZ, &s.eye, &target);
}

void Background65SetFrontCamera(f32 farZ) {
  const Background65State& s = gBackground65;
  // Ignores the orbit and looks along +z, so the wind keeps the same tilt on screen all the way
  // round.
  const Vector3 target = {s.eye.x, s.eye.y + 0.1f, s.eye.z + 100.0f};
  BackgroundSetCameraView(((gScreenView.zoom - 1.0f) + 1.0f) * 40.0f, farZ, &s.eye, &target);
}

void Background65Draw(BackgroundPass pass) {
  Background65State& s = gBackground65;
  Background69SetStates();
  SetLight(s.backLight);
  if (s.sphere) {
    if (pass == 1)
      DrawBack(s);
    else
      DrawFront(s);
  }
  // Runs with or without loaded models and after either pass, replacing the blending, culling, fog
  // and light used above before the characters are drawn.
  SetBlendMode(BLEND_NORMAL);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_FOGENABLE, 0);
  SetLight(s.characterLight);
}
