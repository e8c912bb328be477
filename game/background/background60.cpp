/*
 * Runs a burning city seen from a circling camera, with two separate phase values: the play
 * state's phase steers the camera, the background's own phase steers shells, wind and rings. Init
 * loads the models, empties the lists and starts phase 100. Update moves the orbit, spawns and
 * ages the effect records, then steps the phase, which goes from 100 to 200 by itself and onward
 * only through commands. In Draw, pass 1 paints sky, city and effects, the other pass paints the
 * wind, and both end in the character light.
 */
#include "game/background/background60.h"

#include <algorithm>
#include <cmath>

#include "engine/app_frame.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/background/background69.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound_effect.h"

Background60State gBackground60;

namespace {

constexpr const char* kLogName = "Background60";
constexpr const char* kPack = "mdl\\bgMdl.dat";
constexpr u32 kFogByDepth = 0x20000000;
constexpr u32 kNoFog = 0x10000000;

void ReleaseAll(Background60State& s) {
  BackgroundRelease(s.city);
  BackgroundRelease(s.burningCity);
  BackgroundRelease(s.tower);
  BackgroundRelease(s.extension);
  BackgroundRelease(s.extensionPicture);
  BackgroundRelease(s.cloud);
  BackgroundRelease(s.cloudPicture);
  CityFireModelsRelease(s.fire);
  BackgroundRelease(s.shellSphere);
  BackgroundRelease(s.flashSphere);
  BackgroundRelease(s.impact);
  BackgroundRelease(s.impactPicture);
  BackgroundRelease(s.ring);
  BackgroundRelease(s.ringPicture);
  BackgroundRelease(s.charge);
  BackgroundRelease(s.chargePicture);
  BackgroundRelease(s.halo);
  BackgroundRelease(s.haloPicture);
  BackgroundRelease(s.wind);
  BackgroundRelease(s.windPicture);
}

template <typename T>
void Empty(std::vector<T>& list) {
  // Swapping with a temporary gives the storage back as well; clear() would keep the capacity.
  std::vector<T>().swap(list);
}

void EmptyLists(Background60State& s) {
  Empty(s.smoke);
  Empty(s.firePoints);
  Empty(s.flames);
  Empty(s.shells);
  Empty(s.impacts);
  Empty(s.groundFlashes);
  Empty(s.skyFlashes);
  Empty(s.rings);
}

Model* CityModel(const char* path) {
  Model* m = CreateModelFromXFile(path, nullptr);
  m->SetFogMode(kFogByDepth, -1);
  m->BakeLighting(-1);
  return m;
}

Model* RedSphere(i32 slices) {
  Model* m = CreateSphereModel(32.0f, 32.0f, 32.0f, slices, slices, nullptr);
  m->SetColor(1.0f, 1.0f, 0.0f, 0.0f, -1);
  m->SetFogMode(kNoFog, -1);
  m->BakeLighting(-1);
  return m;
}

// Walks a list in order; a record that asks to go is erased in place and the walk stays there.
template <typename T, typename F>
void Age(std::vector<T>& list, F step) {
  for (size_t i = 0; i < list.size();) {
    if (step(list[i]))
      list.erase(list.begin() + (std::ptrdiff_t)i);
    else
      ++i;
  }
}

// Steps 0.01 toward zero and stops there: 0.004 becomes -0.006 and is then set to 0. Without the
// clamp the value would keep hopping across zero.
void TowardZero(f32& v) {
  if (v > 0.0f) {
    v -= 0.01f;
    if (v < 0.0f) v = 0.0f;
  } else if (v < 0.0f) {
    v += 0.01f;
    if (v > 0.0f) v = 0.0f;
  }
}

void AgeLists(Background60State& s) {
  CitySmokeAge(s.smoke);
  CityFlameAge(s.flames);
  Age(s.shells, [](Background60Burst& b) {
    b.age += 1;
    // From 3000 a shell reaches y 0 at age 40, which is also when 20 fade steps of 0.05 have used
    // up its alpha.
    b.y -= 75.0f;
    b.size += 2.0f;
    if (b.age > 20) b.alpha -= 0.05f;
    return b.alpha <= 0.0f;
  });
  Age(s.impacts, [](Background60Impact& b) {
    b.age += 1;
    b.size += 0.125f;
    if (b.age > 10) b.alpha -= 0.025f;
    return b.alpha <= 0.0f;
  });
  Age(s.groundFlashes, [](Background60Burst& b) {
    b.age += 1;
    b.size += 0.025f;
    if (b.age <= 8)
      b.size += 0.125f;
    else
      b.alpha -= 0.025f;
    return b.alpha <= 0.0f;
  });
  Age(s.skyFlashes, [](Background60Burst& b) {
    b.age += 1;
    if (b.age < 0) {
      // Waiting for its turn: the alpha climbs from below 0 and the flash stays.
      b.alpha = std::min(b.alpha + 0.025f, 1.0f);
      return false;
    }
    b.size += 0.05f;
    if (b.age <= 8)
      b.size += 0.05f;
    else
      b.alpha -= 0.025f;
    return b.alpha <= 0.0f;
  });
  Age(s.rings, [](Background60Burst& b) {
    b.age += 1;
    b.size += 0.0125f;
    b.alpha -= 0.0125f;
    return b.alpha <= 0.0f;
  });
}

// Gives each fire point a slot of 15 frames: counter 44 is point 2, step 14. The shell appears on
// step 0; step 14 brings the burst on the ground and marks the point as burning. The slots repeat
// every 450 frames, and a slot past the end of the list, or one whose point already burns, does
// nothing.
void Bombard(Background60State& s) {
  const i32 i = (s.phaseCounter / 15) % 30;
  if (i >= (i32)s.firePoints.size() || s.firePoints[(size_t)i].burning) return;
  const f32 x = s.firePoints[(size_t)i].x;
  const f32 z = s.firePoints[(size_t)i].z;
  const i32 step = s.phaseCounter % 15;
  if (step == 0) {
    s.shells.push_back({x, 3000.0f, z, 1.0f, 0.5f, 0});
    SoundEffectPlay(31);
    s.impacts.push_back({x, 2900.0f, z, 1.0f, 0.0f, 0, 2.0f});
  } else if (step == 14) {
    s.impacts.push_back({x, 10.0f, z, 1.0f, 0.0f, 0, 1.0f});
    s.groundFlashes.push_back({x, 0.0f, z, 1.0f, 0.0f, 0});
    // Picks the sound by slot: slots 0 to 5 play 52, 32, 33, 52, 33, 32, then the pattern repeats.
    // Slot 0 meets both tests, so their order matters.
    if (s.phaseCounter % 45 == 14)
      SoundEffectPlay(52);
    else if (s.phaseCounter % 30 == 14)
      SoundEffectPlay(33);
    else
      SoundEffectPlay(32);
    s.firePoints[(size_t)i].burning = 1;
  }
}

// Called at the end of Update with the counter already raised; lookUp is the camera's vertical
// look offset. Phase 200 and any unlisted value leave the wind as it is.
void PhaseStep(Background60State& s, f32 lookUp) {
  if (s.phase == 100) {
    // One flash for each fire point, with a negative age as its delay. Point 2 starts at alpha
    // -0.3 and age -130: it shows after about 12 frames, is full after 52 and starts to swell
    // after 130. Shells also drop 15 frames apart, so each flash swells just before its own point
    // is shelled.
    if (s.phaseCounter == 100)
      for (size_t i = 0; i < s.firePoints.size(); ++i)
        s.skyFlashes.push_back({s.firePoints[i].x, 3000.0f, s.firePoints[i].z, -0.15f * (f32)i, 1.0f, -100 - 15 * (i32)i});
    if (s.phaseCounter > 200) {
      s.phase = 200;
      s.phaseCounter = 0;
    }
    return;
  }
  switch (s.phase) {
    case 300: case 310: case 320: case 350: case 360: case 400: break;
    default: return;
  }
  // The speed settles at 0.003, since 0.002 is still below the limit and takes one more step.
  // Nothing lowers speed or alpha again until the next Init, so the wind stays once it has begun.
  if (s.windSpeedV < 0.0025f) s.windSpeedV += 0.001f;
  s.windSpeedU = 0.00025f;
  if (s.windAlpha < 0.35f) s.windAlpha += 0.001f;
  switch (s.phase) {
    case 300:
      if (s.windPitch < 0.5f) s.windPitch += 0.001f;
      break;
    case 310:
      if (s.windPitch < 0.5f) s.windPitch += 0.001f;
      if (s.windRoll > -kPi / 6.0f) s.windRoll -= 0.005f;
      break;
    case 320:
      if (s.windPitch < 0.5f) s.windPitch += 0.001f;
      if (s.windRoll < kPi / 6.0f) s.windRoll += 0.005f;
      break;
    case 350:
      if (s.windPitch > -kPi / 2.0f) s.windPitch -= 0.01f;
      TowardZero(s.windRoll);
      break;
    case 360:
      TowardZero(s.windPitch);
      TowardZero(s.windRoll);
      break;
    // Ties the wind to the camera: a look offset of 10 gives 1.25 radians, about 72 degrees.
    case 400: s.windPitch = lookUp * 0.125f; break;
    default: break;
  }
}

f32 SlowFactor() { return BackgroundSlowFactor(); }

void CityLight(const Background60State& s, bool fromAbove) {
  Mode3DSetLightScaled(s.cityLight[0], s.cityLight[1], s.cityLight[2], s.cityLight[3], SlowFactor(), fromAbove);
}

void AdditiveOverlay() {
  SetBlendMode(BLEND_ADD);
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
}

void DepthStates(u32 zEnable, u32 zWrite, u32 cull) {
  SetRenderState(DRS_ZENABLE, zEnable);
  SetRenderState(DRS_ZWRITEENABLE, zWrite);
  SetRenderState(DRS_CULLMODE, cull);
}

void Place(Model* m, f32 alpha, f32 red, f32 green, f32 blue, f32 sx, f32 sy, f32 sz, f32 x, f32 y, f32 z) {
  m->ResetTransform();
  m->SetColor(alpha, red, green, blue, -1);
  m->SetScale(sx, sy, sz);
  m->SetPosition(x, y, z);
  m->UpdateTransform(0);
  m->Draw();
}

void DrawAtOrigin(Model* m) {
  m->ResetTransform();
  m->SetPosition(0.0f, 0.0f, 0.0f);
  m->UpdateTransform(0);
  m->Draw();
}

// The end of both passes: the state and light the characters are drawn in.
void Leave(const Background60State& s) {
  SetBlendMode(BLEND_NORMAL);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_FOGENABLE, 0);
  Mode3DSetLightScaled(s.characterLight[0], s.characterLight[1], s.characterLight[2], s.characterLight[3], SlowFactor(),
                       false);
}

void DrawSky(Background60State& s, f32 c, f32 sn, f32 halo) {
  const Vector3 e = s.eye;
  SetBlendMode(BLEND_NORMAL);
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  // Far to near, since the layers blend without depth: layer 10 lies 2200 above the eye, layer 1
  // only 400. Each is turned 36 degrees from the next, which spreads the ten over a full circle.
  for (i32 k = 10; k >= 1; --k) {
    s.cloud->ResetTransform();
    s.cloud->SetPosition(e.x + 50.0f * (f32)k * c, e.y + 200.0f * (f32)(k + 1), e.z + 50.0f * (f32)k * sn);
    s.cloud->RotateY(DegreeToAngle(36 * k) + (i32)RadianToAngle(s.cloudAngle));
    s.cloud->UpdateTransform(0);
    s.cloud->Draw();
  }
  AdditiveOverlay();
  for (const Background60Burst& r : s.rings) {
    // Size grows from 0 to about 1, so a ring ends near 20 times its model. Only the height comes
    // from the record; x and z follow the camera.
    const f32 scale = r.size * 20.0f;
    Place(s.ring, r.alpha, 1.0f, 1.0f, 1.0f, scale, scale, scale, e.x + 500.0f * c, r.y, e.z + 500.0f * sn);
  }
  SetBlendMode(BLEND_NORMAL);
  DepthStates(1, 1, DCULL_CCW);
  s.extension->ResetTransform();
  s.extension->SetScale(3.0f, 3.0f, 3.0f);
  s.extension->SetTextureOffsetV((f32)(s.frameCounter % 500) / 500.0f, -1);
  s.extension->SetPosition(e.x + 400.0f * c, 3000.0f, e.z + 400.0f * sn);
  s.extension->RotateY(-(i32)RadianToAngle(s.orbitAngle - kPi / 2.0f));
  s.extension->RotateX(-DegreeToAngle(10));
  s.extension->UpdateTransform(0);
  s.extension->Draw();
  AdditiveOverlay();
  BackgroundWhiteLight();
  BackgroundDrawAt(s.halo, halo, e.x + 400.0f * c, 3000.0f, e.z + 400.0f * sn);
}

void DrawBack(Background60State& s) {
  const f32 c = std::cos(s.orbitAngle);
  const f32 sn = std::sin(s.orbitAngle);
  const u32 n = gPlayState.frameIndex;
  const f32 halo = std::sin(kTwoPi * (f32)(n % 100) / 100.0f) * 0.25f + 0.75f;
  const f32 glow = std::sin(kTwoPi * (f32)(n % 50) / 50.0f) * 0.15f + 0.85f;
  Background69SetStates();
  CityLight(s, false);
  Background60SetBackCamera(4000.0f);
  Mode3DClear(0, 0, 0, SlowFactor());
  ClearZBuffer(1.0f);
  // The sky must come first: its clouds and rings skip the depth test and would cover the city if
  // drawn later.
  if (s.phase >= 300) DrawSky(s, c, sn, halo);
  AdditiveOverlay();
  BackgroundWhiteLight();
  for (const Background60Burst& f : s.skyFlashes) {
    if (f.alpha < 0.0f) continue;
    Place(s.ring, f.alpha, 1.0f, 1.0f, 1.0f, f.size, f.size, f.size, f.x, f.y, f.z);
    // The charge keeps full alpha and takes the flash's alpha as its scale, so it swells as the
    // flash fades in and shrinks as it dies, while the ring only grows.
    Place(s.charge, 1.0f, 1.0f, 1.0f, 1.0f, f.alpha, f.alpha, f.alpha, f.x, f.y, f.z);
  }
  CityLight(s, false);
  DepthStates(1, 1, DCULL_CCW);
  s.city->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
  DrawAtOrigin(s.city);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_ZENABLE, 0);
  BackgroundWhiteLight();
  SetBlendMode(BLEND_ADD);
  // Adds a pulsing orange copy over the city at the same place; with the depth test off, the two
  // surfaces cannot fight over depth.
  s.burningCity->SetColor(glow, 1.0f, 0.25f, 0.0f, -1);
  DrawAtOrigin(s.burningCity);
  AdditiveOverlay();
  BackgroundWhiteLight();
  for (const Background60Impact& m : s.impacts) {
    const f32 scale = m.scale * m.size;
    Place(s.impact, m.alpha, 1.0f, 1.0f, 1.0f, scale, scale, scale, m.x, m.y, m.z);
  }
  CityFireDrawFlames(s.fire, s.flames);
  SetBlendMode(BLEND_NORMAL);
  SetRenderState(DRS_ZENABLE, 1);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  BackgroundWhiteLight();
  CityFireDrawSmoke(s.fire, s.smoke);
  SetRenderState(DRS_ZWRITEENABLE, 1);
  SetRenderState(DRS_ZENABLE, 1);
  SetRenderState(DRS_CULLMODE, DCULL_CCW);
  CityLight(s, true);
  DrawAtOrigin(s.tower);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_ZENABLE, 1);
  SetRenderState(DRS_CULLMODE, DCULL_CCW);
  SetBlendMode(BLEND_ADD);
  BackgroundWhiteLight();
  // Alpha is the width and size the length: at age 15 a shell is 30.5 times as long as its model
  // but only its normal width, and it thins while fading.
  for (const Background60Burst& b : s.shells)
    Place(s.shellSphere, b.alpha, 1.0f, 0.0f, 0.0f, b.alpha, b.size, b.alpha, b.x, b.y, b.z);
  for (const Background60Burst& b : s.groundFlashes)
    Place(s.flashSphere, b.alpha, 1.0f, 0.0f, 0.0f, b.size, b.size, b.size, b.x, b.y, b.z);
}

// Draws the wind as a tall tube with the camera at its centre, seen from inside. Its alpha is 0
// until the first wind phase, so earlier frames add nothing.
void DrawFront(Background60State& s) {
  Background69SetStates();
  CityLight(s, false);
  Background60SetFrontCamera(4000.0f);
  SetBlendMode(BLEND_ADD);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_ZENABLE, 0);
  BackgroundWhiteLight();
  s.wind->ResetTransform();
  s.wind->SetColor(s.windAlpha, 1.0f, 1.0f, 1.0f, -1);
  s.wind->SetPosition(s.eye.x, s.eye.y, s.eye.z);
  s.wind->RotateX((i32)RadianToAngle(s.windPitch));
  s.wind->RotateZ((i32)RadianToAngle(s.windRoll));
  s.wind->SetTextureOffsetV(-s.windScrollV, -1);
  s.wind->SetTextureOffsetU(s.windScrollU, -1);
  s.wind->UpdateTransform(0);
  s.wind->Draw();
}

}  // namespace

void Background60Init() {
  Background60State& s = gBackground60;
  BackgroundLogLine(kLogName, "Init start");
  ReleaseAll(s);  // a second start without a stop would leak the first set
  s.frameCounter = 0;
  s.phaseCounter = 0;
  s.phase = 100;
  s.orbitAngle = 0.0f;
  s.cloudAngle = 0.0f;
  s.windScrollU = s.windScrollV = 0.0f;
  s.windSpeedU = s.windSpeedV = 0.0f;
  s.windAlpha = 0.0f;
  s.windPitch = 0.0f;
  s.windRoll = 0.0f;
  s.eye = {0.0f, 300.0f, 0.0f};
  s.lookOffset = {0.0f, 2.0f, 10.0f};
  s.city = CityModel("mdl\\city.x");
  s.burningCity = CityModel("mdl\\city_f.x");
  s.tower = CityModel("mdl\\tower.x");
  s.extension = BackgroundDressWith(CreateSphereModel(100.0f, 100.0f, 100.0f, 50, 50, nullptr), s.extensionPicture,
                      "mdl\\bossMdl7.dat", "07_extension", kNoFog);
  s.cloud = BackgroundDressWith(CreateFloorModel(1000.0f, 1000.0f, 20, 20, 1.0f, nullptr), s.cloudPicture, kPack, "04_cloud",
                  kFogByDepth);
  CityFireModelsCreate(s.fire);
  s.shellSphere = RedSphere(16);
  s.flashSphere = RedSphere(12);
  s.impact = BackgroundDressWith(CreateFloorModel(96.0f, 96.0f, 2, 2, 1.0f, nullptr), s.impactPicture, kPack, "06_impact", kNoFog);
  s.ring = BackgroundDressWith(CreateFloorModel(512.0f, 512.0f, 4, 4, 1.0f, nullptr), s.ringPicture, kPack, "06_canon", kNoFog);
  s.charge = BackgroundDressWith(CreateFloorModel(384.0f, 384.0f, 4, 4, 1.0f, nullptr), s.chargePicture, kPack, "06_canon2", kNoFog);
  s.halo = BackgroundDressWith(CreateBillboardModel(800.0f, 800.0f, nullptr), s.haloPicture, kPack, "06_halo", kNoFog);
  s.wind = BackgroundDressWith(CreateSphereModel(300.0f, 3000.0f, 300.0f, 50, 50, nullptr), s.windPicture, kPack, "06_wind",
                 kFogByDepth);
  EmptyLists(s);
  CityFireFillPoints(s.firePoints, 0);
  const f32 city[4] = {0.75f, 0.25f, 0.25f, 0.5f};
  const f32 character[4] = {1.0f, 0.85f, 0.8f, 0.75f};
  for (int i = 0; i < 4; ++i) {
    s.cityLight[i] = city[i];
    s.characterLight[i] = character[i];
  }
  BackgroundResetView(2);
  BackgroundLogLine(kLogName, "Init orver");
}

void Background60Exit() {
  Background60State& s = gBackground60;
  BackgroundLogLine(kLogName, "Exit start");
  ReleaseAll(s);
  EmptyLists(s);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background60Update() {
  Background60State& s = gBackground60;
  const i32 heroine = PlayerFindById(ManualPlayerId);
  // Without the player nothing below runs, so orbit, counters, phase and effects all stand still
  // until the lookup succeeds again.
  if (heroine < 0) {
    WriteLog("▲マニュアルプレイヤーをロストしました。\n");
    return;
  }
  const PlayState& ps = gPlayState;
  const f32 c = std::cos(s.orbitAngle);
  const f32 sn = std::sin(s.orbitAngle);
  f32 v = -1.0f;
  s.eye = {1500.0f * c, 1500.0f, 1500.0f * sn};
  // This is the play state's phase, not the background's own; the two change independently.
  switch (ps.phase) {
    case 1: {
      // t is 0 up to frame 250 and 1 from frame 450. Over that span v goes from 10 through 0 at
      // frame 350 to -1, turning the view from nearly straight up to down at the city, while the
      // eye backs off until it meets the normal orbit set above.
      const f32 t = std::clamp(((f32)ps.phaseFrames - 250.0f) / 200.0f, 0.0f, 1.0f);
      v = std::cos(t * kPi);
      if (v > 0.0f) v *= 10.0f;
      const f32 radius = 500.0f + 1000.0f * t;
      s.eye = {radius * c, 100.0f + 1400.0f * t, radius * sn};
      // Moves the player along with the view: v of 10 gives -5500, 0 gives -500 and -1 gives 0.
      PlayerList[(size_t)heroine].position.y = -500.0f - 500.0f * v;
      break;
    }
    case 2: case 3: case 4: case 5: case 6:
      // Rises from -1 to 0 over 1000 frames of the background's phase counter, so a phase change
      // that zeroes the counter starts it again. The next group climbs from 0 to 10 in 4000.
      v = std::min((f32)s.phaseCounter * 0.001f - 1.0f, 0.0f);
      break;
    case 7: case 11: case 12: case 16: case 29:
      v = std::min((f32)s.phaseCounter * 0.0025f, 10.0f);
      break;
    default: break;
  }
  // Points inward at the orbit's axis with v as the slope: -1 from 1500 out and 1500 up aims at
  // the origin, and 10 looks about 84 degrees up.
  s.lookOffset = {-c, v, -sn};
  s.orbitAngle += 0.001f;
  if (s.orbitAngle > kPi) s.orbitAngle -= kTwoPi;
  s.cloudAngle -= 0.0005f;
  if (s.cloudAngle < -kPi) s.cloudAngle += kPi;
  s.windScrollU += s.windSpeedU;
  if (s.windScrollU > 1.0f) s.windScrollU -= 1.0f;
  s.windScrollV += s.windSpeedV;
  if (s.windScrollV > 1.0f) s.windScrollV -= 1.0f;
  CityFireEmit(s.frameCounter, s.firePoints, s.smoke, s.flames);
  if (s.phase == 200) Bombard(s);
  if (s.phase == 400 && s.phaseCounter % 15 == 0) s.rings.push_back({0.0f, 3000.0f, 0.0f, 1.0f, 0.0f, 0});
  AgeLists(s);
  s.frameCounter += 1;
  // Raised before PhaseStep, so that step sees the new value, while Bombard and the ring spawning
  // see the old one and start at 0.
  s.phaseCounter += 1;
  PhaseStep(s, v);
}

// Works from any phase and shows at the next Update. Only 300 and 400 restart the counter; the
// turns between keep it running, so a camera move timed by it goes on unbroken.
void Background60SetPhase(i32 command) {
  Background60State& s = gBackground60;
  switch (command) {
    case 300:
      s.phase = 300;
      s.windPitch = -0.5f;
      s.phaseCounter = 0;
      break;
    case 310: case 320: case 350: case 360: s.phase = command; break;
    case 400:
      s.phase = 400;
      s.phaseCounter = 0;
      break;
    default: break;
  }
}

void Background60SetBackCamera(f32 farZ) {
  const Background60State& s = gBackground60;
  const Vector3 target = {s.eye.x + s.lookOffset.x, s.eye.y + s.lookOffset.y, s.eye.z + s.lookOffset.z};
  BackgroundSetCameraView(40.0f * gScreenView.zoom, farZ, &s.eye, &target);
}

void Background60SetFrontCamera(f32 farZ) {
  const Background60State& s = gBackground60;
  // Looks along +z whatever the orbit does, so the wind's pitch and roll stay relative to the
  // screen.
  const Vector3 target = {s.eye.x, s.eye.y + 0.1f, s.eye.z + 100.0f};
  BackgroundSetCameraView(40.0f * gScreenView.zoom, farZ, &s.eye, &target);
}

void Background60Draw(BackgroundPass pass) {
  Background60State& s = gBackground60;
  if (s.city) {
    if (pass == 1)
      DrawBack(s);
    else
      DrawFront(s);
  }
  // Outside the test, so the characters get their state and light even when no models are loaded.
  Leave(s);
}
