/*
 * Keeps one global record that Init fills, Update steps once a frame and Draw turns into a
 * picture. Update picks by phase what moves and what is emitted, then in every phase turns the
 * orbit and ages smoke, flames and debris, so particles from an earlier phase live out their time
 * after a change. Pass 1 draws the sky, then the city or the rear wind, then the debris; the other
 * passes add the front wind. The sky functions take their data as parameters, so another
 * background can run them on its own state. Init overwrites the model pointers, so Exit must run
 * between two starts.
 */
#include "game/background/background70.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"

Background70State gBackground70;

namespace {

constexpr const char* kLogName = "Background70";
constexpr const char* kPack = "mdl\\bgMdl.dat";
constexpr u32 kFogByDepth = 0x20000000;
constexpr u32 kNoFog = 0x10000000;
constexpr u32 kMaterialDiffuse = 0x400;
// Flames and smoke are stored with heights measured from the city's ground at 0. This depth is
// added when drawing, so whatever belongs to the city has to use it to stay together.
constexpr f32 kCityDepth = -800.0f;

// Swapping with a temporary gives the memory back as well; clear() would keep the capacity.
template <typename T>
void Empty(std::vector<T>& list) {
  std::vector<T>().swap(list);
}

Model* CityModel(const char* path) {
  Model* m = CreateModelFromXFile(path, nullptr);
  m->SetFogMode(kFogByDepth, -1);
  m->BakeLighting(-1);
  return m;
}

void StageLight(const f32 light[4], bool fromAbove) {
  Mode3DSetLightScaled(light[0], light[1], light[2], light[3], BackgroundSlowFactor(), fromAbove);
}

void DepthStates(u32 zEnable, u32 zWrite) {
  SetRenderState(DRS_ZENABLE, zEnable);
  SetRenderState(DRS_ZWRITEENABLE, zWrite);
}

void DrawAt(Model* m, f32 x, f32 y, f32 z) {
  m->ResetTransform();
  m->SetPosition(x, y, z);
  m->UpdateTransform(0);
  m->Draw();
}

void DrawColouredAt(Model* m, f32 alpha, f32 red, f32 green, f32 blue, f32 x, f32 y, f32 z) {
  m->ResetTransform();
  m->SetColor(alpha, red, green, blue, -1);
  m->SetPosition(x, y, z);
  m->UpdateTransform(0);
  m->Draw();
}


// The city 800 below, its pulsing overlay, the fog floor, the fires and the tower.
void DrawCity(const Background70State& s) {
  StageLight(s.stageLight, false);
  DepthStates(1, 1);
  SetRenderState(DRS_CULLMODE, DCULL_CCW);
  DrawColouredAt(s.cityModel, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, kCityDepth, 0.0f);
  // The overlay's alpha pulses once in 50 frames around 0.85, by 0.15 either way, so it stays
  // between 0.70 and 1.00.
  const f32 flicker = std::sin((f32)(s.frameCount % 50) / 50.0f * 2.0f * kPi) * 0.15f + 0.85f;
  // The overlay stands in the city's own place. With the depth test off it is added on top
  // whatever depth the city has just written there.
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_ZENABLE, 0);
  BackgroundWhiteLight();
  SetBlendMode(BLEND_ADD);
  DrawColouredAt(s.burningCityModel, flicker, 1.0f, 0.25f, 0.0f, 0.0f, kCityDepth, 0.0f);

  SetBlendMode(BLEND_NORMAL);
  // The fog floor veils the city and its glow but leaves the depth buffer alone, so the smoke and
  // the tower are still tested against the city itself.
  DepthStates(0, 0);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  DrawAt(s.fogFloorModel, 0.0f, kCityDepth, 0.0f);

  SetBlendMode(BLEND_ADD);
  DepthStates(0, 0);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  BackgroundWhiteLight();
  // The blend is additive, so halving the alpha keeps overlapping flames from burning out to white
  // too soon; a flame at alpha 1 adds at half strength.
  for (const CityFlame& f : s.flames)
    BackgroundBillboardDraw(s.fire.flames[CityFlamePicture(f.age)], f.alpha / 2.0f, 1.0f, 1.0f, 1.0f, f.size, f.x,
                  f.y + kCityDepth, f.z);

  SetBlendMode(BLEND_NORMAL);
  // Just the depth test comes back here; writing stays off from the step above. A puff can be
  // hidden by the city but does not block the puffs drawn after it.
  SetRenderState(DRS_ZENABLE, 1);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  BackgroundWhiteLight();
  for (const CitySmokePuff& p : s.smokePuffs)
    BackgroundBillboardDraw(s.fire.smoke[CitySmokePicture(p.picturePhase)], p.alpha, p.red, 0.0f, 0.0f, p.size, p.x,
                  p.y + kCityDepth, p.z);

  // The tower goes over flames and smoke wherever it passes the test against the city, and it
  // writes depth because the debris drawn after the city is tested against it.
  SetRenderState(DRS_ZWRITEENABLE, 1);
  SetRenderState(DRS_ZENABLE, 1);
  SetRenderState(DRS_CULLMODE, DCULL_CCW);
  StageLight(s.stageLight, true);
  DrawAt(s.towerModel, 0.0f, kCityDepth, 0.0f);
}

// The two groups do not overlap, and a phase outside both shows neither wind nor city, just the
// sky sphere and whatever debris is left.
bool SkyPhase(BackgroundPhase p) { return p == 100 || p == 200; }
bool CityPhase(BackgroundPhase p) { return p == 800 || p == 810; }

}  // namespace

// ---- The shared sky --------------------------------------------------------------------------

void Background70AdvanceScrolls(f32 scrollOffsets[4]) {
  // Offsets 0 and 1 move the back wind along V and U, 2 and 3 the front wind. The unequal speeds
  // keep the layers from moving as one; 0.0025 goes round in about 400 frames, 0.004 in about 250.
  static const f32 kSpeeds[4] = {0.0025f, 0.0015f, 0.004f, 0.002f};
  for (int k = 0; k < 4; ++k) {
    scrollOffsets[k] += kSpeeds[k];
    // Subtracting 1 keeps the overshoot, so 1.003 goes on from 0.003 and the streaks do not jerk
    // as they would if set to 0.
    if (scrollOffsets[k] > 1.0f) scrollOffsets[k] -= 1.0f;
  }
}

// Writes x and z of the look but leaves y, the tilt, to the phase steps. The height is overwritten
// with 2000, so a caller that moves the camera vertically must save it and put it back. At angle 0
// the camera stands at (2000, 2000, 0) and looks along -x, towards the axis.
void Background70OrbitCamera(f32 orbitAngle, Vector3& cameraPosition, Vector3& lookOffset) {
  lookOffset.x = -std::cos(orbitAngle);
  lookOffset.z = -std::sin(orbitAngle);
  cameraPosition.x = 2000.0f * std::cos(orbitAngle);
  cameraPosition.y = 2000.0f;
  cameraPosition.z = 2000.0f * std::sin(orbitAngle);
}

void Background70MakeDebris(std::vector<Background70Debris>& debris, f32 y) {
  Background70Debris d{};
  d.x = GetRandomFloat(-1000.0f, 1000.0f);
  d.z = GetRandomFloat(-1000.0f, 1000.0f);
  d.y = y;
  // The turns are fixed at birth; the rise changes y alone, so a bar climbs without tumbling.
  d.rotationX = GetRandomFloat(-kPi, kPi);
  d.rotationY = GetRandomFloat(-kPi, kPi);
  d.rotationZ = GetRandomFloat(-kPi, kPi);
  debris.push_back(d);
}

// The index stays put after an erase because the next bar has moved into that slot. With the
// camera at a constant height, a bar born 1000 below it is exactly 1000 above after 800 steps of
// 2.5, which is still allowed, and goes at the 801st.
void Background70RiseDebris(std::vector<Background70Debris>& debris, f32 cameraY) {
  for (size_t i = 0; i < debris.size();) {
    debris[i].y += 2.5f;
    if (debris[i].y > cameraY + 1000.0f)
      debris.erase(debris.begin() + (std::ptrdiff_t)i);
    else
      ++i;
  }
}

// At 800 above the camera the result is (1000 - 800) / 400 = 0.5. The formula would turn negative
// past 1000, but the rise step has erased such bars before they are drawn.
f32 Background70DebrisAlpha(f32 y, f32 cameraY) {
  if (y <= cameraY + 600.0f) return 1.0f;
  return (cameraY + 1000.0f - y) / 400.0f;
}

// The target is a point one look offset away, so just the direction of the offset counts. The fov
// is 60 at zoom 1 and 70 at zoom 1.25.
void Background70AimCamera(const Vector3& eye, const Vector3& lookOffset, f32 farDistance) {
  Vector3 target;
  SetVector3(&target, eye.x + lookOffset.x, eye.y + lookOffset.y, eye.z + lookOffset.z);
  const f32 fov = (gScreenView.zoom - 1.0f) * 40.0f + 60.0f;
  BackgroundSetCameraView(fov, farDistance, &eye, &target);
}

// Fills the caller's pointers, which the caller then owns and hands to the matching release.
// Whatever they held before is overwritten, not released.
void Background70SkyModelsCreate(Model*& wind, Texture*& windPicture, Model*& sky, Texture*& skyPicture, i32 skySlices,
                                 Model*& debris, Texture*& debrisPicture) {
  windPicture = CreateTextureFromPack(kPack, "06_wind", 1, nullptr);
  wind = CreateSphereModel(300.0f, 3000.0f, 300.0f, 50, 50, nullptr);
  wind->SetTexture(0, windPicture, -1, -1);
  wind->SetFogMode(kFogByDepth, -1);
  wind->BakeLighting(-1);
  skyPicture = CreateTextureFromPack(kPack, "07_sky", 1, nullptr);
  sky = CreateSphereModel(3000.0f, 3000.0f, 3000.0f, skySlices, skySlices, nullptr);
  // The sky is kept out of the fog: its radius of 3000 lies between this scene's fog distances of
  // 2000 and 4000, so the black fog would darken it.
  sky->SetFogMode(kNoFog, -1);
  sky->SetTexture(0, skyPicture, -1, -1);
  sky->SetLightingMode(kMaterialDiffuse, -1);
  sky->BakeLighting(-1);
  debrisPicture = CreateTextureFromPack(kPack, "03_rock", 1, nullptr);
  debris = CreateCubeModel(100.0f, 8.0f, 8.0f, nullptr);
  debris->SetTexture(0, debrisPicture, -1, -1);
}

void Background70SkyModelsRelease(Model*& wind, Texture*& windPicture, Model*& sky, Texture*& skyPicture, Model*& debris,
                                  Texture*& debrisPicture) {
  BackgroundRelease(wind);
  BackgroundRelease(windPicture);
  BackgroundRelease(sky);
  BackgroundRelease(skyPicture);
  BackgroundRelease(debris);
  BackgroundRelease(debrisPicture);
}

// From 0 the climb takes about 400 frames. The horizontal part of the look has length 1, so a
// height of 10 is a tilt of about 84 degrees, still short of straight up.
void Background70LookRise(Vector3& lookOffset) {
  if (lookOffset.y >= 10.0f)
    lookOffset.y = 10.0f;
  else
    lookOffset.y += 0.025f;
}

// Centring the sphere on the eye means the camera cannot come closer to its wall, so the sky seems
// endlessly far.
void Background70DrawSky(Model* sky, const Vector3& cameraPosition) {
  DrawColouredAt(sky, 1.0f, 1.0f, 1.0f, 1.0f, cameraPosition.x, cameraPosition.y, cameraPosition.z);
}

namespace {

// Both wind passes: additive with no depth test or writes in the stage light, the wind at the
// eye at half alpha.
void WindOpening(Model* wind, const f32 stageLight[4], const Vector3& cameraPosition) {
  SetBlendMode(BLEND_ADD);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_ZENABLE, 0);
  StageLight(stageLight, false);
  // Both passes use the same model, so it starts from a reset transform. The caller adds its own
  // scale or turn and scrolls, and must then call UpdateTransform before drawing.
  wind->ResetTransform();
  wind->SetPosition(cameraPosition.x, cameraPosition.y, cameraPosition.z);
  wind->SetColor(0.5f, 1.0f, 1.0f, 1.0f, -1);
}

}  // namespace

void Background70DrawBackWind(Model* wind, const f32 stageLight[4], const Vector3& cameraPosition,
                              const f32 scrollOffsets[4]) {
  WindOpening(wind, stageLight, cameraPosition);
  // The sphere's radii of 300, 3000 and 300 become 600, 4500 and 600, which puts the back wind
  // outside the front one and within the far distance of 5000.
  wind->SetScale(2.0f, 1.5f, 2.0f);
  wind->SetTextureOffsetV(scrollOffsets[0], -1);
  wind->SetTextureOffsetU(scrollOffsets[1], -1);
  wind->UpdateTransform(0);
  wind->Draw();
}

void Background70DrawFrontWind(Model* wind, const f32 stageLight[4], const Vector3& cameraPosition,
                               const f32 scrollOffsets[4]) {
  WindOpening(wind, stageLight, cameraPosition);
  // The half turn and a separate pair of scrolls keep the shared picture from lining up with the
  // back wind.
  wind->RotateY((i32)RadianToAngle(kPi));
  wind->SetTextureOffsetV(scrollOffsets[2], -1);
  wind->SetTextureOffsetU(scrollOffsets[3], -1);
  wind->UpdateTransform(0);
  wind->Draw();
}

void Background70DrawDebris(Model* model, const std::vector<Background70Debris>& debris, const Vector3& cameraPosition) {
  SetBlendMode(BLEND_NORMAL);
  SetRenderState(DRS_ZWRITEENABLE, 1);
  SetRenderState(DRS_ZENABLE, 1);
  // This replaces the scene's fog with a much nearer one, from 100 to 1000, so bars darken within
  // a short distance. Models drawn later in the pass would inherit it, which is why the debris
  // comes last.
  Mode3DSetFog(0, 0, 0, BackgroundSlowFactor(), 100.0f, 1000.0f);
  for (const Background70Debris& d : debris) {
    model->ResetTransform();
    model->SetColor(Background70DebrisAlpha(d.y, cameraPosition.y), 1.0f, 1.0f, 1.0f, -1);
    // The bars go round with the camera on its circle, while their own height makes them stream
    // past it.
    model->SetPosition(cameraPosition.x + d.x, d.y, cameraPosition.z + d.z);
    model->RotateX((i32)RadianToAngle(d.rotationX));
    model->RotateY((i32)RadianToAngle(d.rotationY));
    model->RotateZ((i32)RadianToAngle(d.rotationZ));
    model->UpdateTransform(0);
    model->Draw();
  }
}

void Background70LeavePass(const f32 restoreLight[4]) {
  SetBlendMode(BLEND_NORMAL);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_FOGENABLE, 0);
  StageLight(restoreLight, false);
}

// ---- The module ------------------------------------------------------------------------------

void Background70SetStates() {
  BackgroundAlphaStates();
  BackgroundDepthStates(1, 1, 0);
  Mode3DSetFog(0, 0, 0, BackgroundSlowFactor(), 2000.0f, 4000.0f);
}

void Background70SetCamera(f32 farDistance) {
  Background70AimCamera(gBackground70.cameraPosition, gBackground70.lookOffset, farDistance);
}

void Background70Init() {
  BackgroundLogLine(kLogName, "Init start");
  Background70State& s = gBackground70;
  s.frameCount = 0;
  s.phase = 100;
  s.orbitAngle = 0.0f;
  // This height lasts until the first update, where phase 100 puts the camera on its circle at
  // 2000.
  SetVector3(&s.cameraPosition, 0.0f, 500.0f, 0.0f);
  SetVector3(&s.lookOffset, 0.0f, 0.0f, 0.0f);
  for (f32& o : s.scrollOffsets) o = 0.0f;

  s.cityModel = CityModel("mdl\\city.x");
  s.burningCityModel = CityModel("mdl\\city_f.x");
  s.towerModel = CityModel("mdl\\tower.x");
  CityFireModelsCreate(s.fire);
  s.fogTexture = CreateTextureFromPack(kPack, "07_fog", 1, nullptr);
  s.fogFloorModel = CreateFloorModel(5000.0f, 5000.0f, 10, 10, 1.0f, nullptr);
  s.fogFloorModel->SetTexture(0, s.fogTexture, -1, -1);
  s.fogFloorModel->SetFogMode(kNoFog, -1);
  Background70SkyModelsCreate(s.windModel, s.windTexture, s.skyModel, s.skyTexture, 50, s.debrisModel, s.debrisTexture);

  Empty(s.smokePuffs);
  CityFireFillPoints(s.firePoints, 1);
  Empty(s.flames);
  Empty(s.debris);
  BackgroundCityLightsInit(s.stageLight, s.restoreLight);
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background70Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  Background70State& s = gBackground70;
  BackgroundRelease(s.cityModel);
  BackgroundRelease(s.burningCityModel);
  BackgroundRelease(s.towerModel);
  BackgroundRelease(s.fogFloorModel);
  BackgroundRelease(s.fogTexture);
  Background70SkyModelsRelease(s.windModel, s.windTexture, s.skyModel, s.skyTexture, s.debrisModel, s.debrisTexture);
  CityFireModelsRelease(s.fire);
  Empty(s.smokePuffs);
  Empty(s.firePoints);
  Empty(s.flames);
  Empty(s.debris);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background70EmitSmoke() {
  Background70State& s = gBackground70;
  if (s.frameCount % 10 != 0) return;
  for (size_t i = 0; i < s.firePoints.size(); ++i) {
    if (!s.firePoints[i].burning) continue;
    // A random starting phase keeps puffs born on the same frame from showing the same picture in
    // step.
    const i32 phase = GetRandomInt(0, 40);
    s.smokePuffs.push_back({s.firePoints[i].x, 0.0f, s.firePoints[i].z, 1.0f, 1.0f, 0.5f, phase});
  }
}

void Background70UpdateSmoke() { CitySmokeAge(gBackground70.smokePuffs); }

// Flames come every 9 frames and smoke every 10, so the two start together once in 90 frames. Each
// flame is shifted by up to 25 in x and z from its point and gets a size from 1 to 2.
void Background70EmitFlames() {
  Background70State& s = gBackground70;
  if (s.frameCount % 9 != 0) return;
  for (size_t i = 0; i < s.firePoints.size(); ++i) {
    if (!s.firePoints[i].burning) continue;
    const f32 x = s.firePoints[i].x + GetRandomFloat(-25.0f, 25.0f);
    const f32 z = s.firePoints[i].z + GetRandomFloat(-25.0f, 25.0f);
    const f32 size = 1.0f + GetRandomFloat(0.0f, 1.0f);
    s.flames.push_back({x, 0.0f, z, 1.0f, size, 0});
  }
}

void Background70UpdateFlames() { CityFlameAge(gBackground70.flames); }

void Background70EmitDebris() {
  Background70State& s = gBackground70;
  if (s.frameCount % 10 != 0) return;
  // Must follow the orbit step, which sets the height: with the camera at 2000 a bar is born at
  // 1000, and the rise later in the same update takes it to 1002.5.
  Background70MakeDebris(s.debris, s.cameraPosition.y - 1000.0f);
}

void Background70UpdateDebris() { Background70RiseDebris(gBackground70.debris, gBackground70.cameraPosition.y); }

void Background70Update() {
  Background70State& s = gBackground70;
  switch (s.phase) {
    case 200:
      Background70AdvanceScrolls(s.scrollOffsets);
      Background70LookRise(s.lookOffset);
      Background70OrbitCamera(s.orbitAngle, s.cameraPosition, s.lookOffset);
      Background70EmitDebris();
      break;
    case 100:
      Background70AdvanceScrolls(s.scrollOffsets);
      // The tilt sinks by the step it rose with, so coming down from 10 takes about 400 frames.
      // Should the last step land just under 0, the next frame puts it back to 0.
      if (s.lookOffset.y <= 0.0f)
        s.lookOffset.y = 0.0f;
      else
        s.lookOffset.y -= 0.025f;
      Background70OrbitCamera(s.orbitAngle, s.cameraPosition, s.lookOffset);
      break;
    case 800:
    case 810: {
      // The height stays where it was (and keeps sinking in 810) until the module stops.
      if (s.phase == 810) s.cameraPosition.y -= 5.0f;
      // The orbit step sets the height to 2000, so it is saved before and restored after;
      // otherwise the sinking would be lost each frame. A first frame of 810 after standing at
      // 2000 gives 1995.
      const f32 height = s.cameraPosition.y;
      Background70OrbitCamera(s.orbitAngle, s.cameraPosition, s.lookOffset);
      s.cameraPosition.y = height;
      Background70EmitSmoke();
      Background70EmitFlames();
      break;
    }
    default: break;
  }
  s.orbitAngle += 0.001f;
  if (s.orbitAngle > kPi) s.orbitAngle -= kTwoPi;
  Background70UpdateSmoke();
  Background70UpdateFlames();
  // Runs after the camera has moved, so bars are judged against this frame's height. While the
  // camera sinks by 5 a frame they gain 7.5 on it and are erased sooner.
  Background70UpdateDebris();
  // Stepped last, so the emission tests see 0 on the first update after Init.
  s.frameCount += 1;
}

void Background70Draw(BackgroundPass pass) {
  Background70State& s = gBackground70;
  const f32 slow = BackgroundSlowFactor();
  if (pass == 1) {
    Background70SetStates();
    StageLight(s.stageLight, false);
    Background70SetCamera(5000.0f);
    Mode3DClear(0, 0, 0, slow);
    ClearZBuffer(1.0f);
    // The sky is painted without depth, so everything after it covers it regardless of distance.
    DepthStates(0, 0);
    SetRenderState(DRS_CULLMODE, DCULL_NONE);
    Background70DrawSky(s.skyModel, s.cameraPosition);
    if (CityPhase(s.phase)) DrawCity(s);
    if (SkyPhase(s.phase)) Background70DrawBackWind(s.windModel, s.stageLight, s.cameraPosition, s.scrollOffsets);
    Background70DrawDebris(s.debrisModel, s.debris, s.cameraPosition);
    Background70LeavePass(s.restoreLight);
    return;
  }
  if (SkyPhase(s.phase)) Background70DrawFrontWind(s.windModel, s.stageLight, s.cameraPosition, s.scrollOffsets);
  Background70LeavePass(s.restoreLight);
}
