/*
 * Runs a burning city seen from a circling camera, on a record and a set of view constants passed
 * in, so that two backgrounds share one body of code; the functions at the end just bind this
 * module's pair. Update places the eye, then emits and ages the fire particles, and Draw reads
 * what Update left behind. The scene is painted in pass 1 if the city model is loaded, while the
 * closing states and the characters' light are set whatever the pass. Init must run first, because
 * it loads the models and fills the points the fire rises from.
 */
#include "game/background/background68.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "game/background/background69.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"

BurningCityState gBackground68;

namespace {

constexpr u32 kFogByDepth = 0x20000000;
// The look falls 0.75 for each unit forward, so over the 1500 to the axis it drops 1125, from
// height 1500 to 375. At 0.001 radians a frame a full circle takes about 6283 frames.
constexpr BurningCityView kView68 = {"Background68", -0.75f, 0.001f, 1000.0f, true};

Model* CityModel(const char* path) {
  Model* m = CreateModelFromXFile(path, nullptr);
  m->SetFogMode(kFogByDepth, -1);
  m->BakeLighting(-1);
  return m;
}

void SetLight(const f32 (&light)[4], bool fromAbove) {
  Mode3DSetLightScaled(light[0], light[1], light[2], light[3], BackgroundSlowFactor(), fromAbove);
}

void DrawAtOrigin(Model* m) {
  m->ResetTransform();
  m->SetPosition(0.0f, 0.0f, 0.0f);
  m->UpdateTransform(0);
  m->Draw();
}

void ReleaseAll(BurningCityState& s) {
  BackgroundRelease(s.city);
  BackgroundRelease(s.burningCity);
  BackgroundRelease(s.tower);
  CityFireModelsRelease(s.fire);
}

// The order matters: the city fills the depth buffer, the glowing overlay and the flames are added
// with the depth test off, and the smoke is tested but writes no depth. The tower comes last with
// testing and writing on, so it is painted over fire and smoke wherever it is nearer than the
// city.
void DrawScene(BurningCityState& s, const BurningCityView& v) {
  Background69SetStates();
  SetLight(s.backLight, false);
  BurningCitySetCamera(s, v, 4000.0f);
  Mode3DClear(0, 0, 0, BackgroundSlowFactor());
  ClearZBuffer(1.0f);
  SetRenderState(DRS_ZENABLE, 1);
  SetRenderState(DRS_ZWRITEENABLE, 1);
  SetRenderState(DRS_CULLMODE, DCULL_CCW);
  s.city->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
  DrawAtOrigin(s.city);
  // One pulse lasts 50 frames and swings the overlay's alpha between 0.70 and 1.00: 0.85 at frame
  // 0, about 1.00 at frame 12, about 0.70 at frame 37.
  const f32 flicker = 0.85f + 0.15f * std::sin(kTwoPi * (f32)(s.frameCounter % 50) / 50.0f);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_ZENABLE, 0);
  BackgroundWhiteLight();
  SetBlendMode(BLEND_ADD);
  s.burningCity->SetColor(flicker, 1.0f, 0.25f, 0.0f, -1);
  DrawAtOrigin(s.burningCity);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  CityFireDrawFlames(s.fire, s.flames);
  SetBlendMode(BLEND_NORMAL);
  SetRenderState(DRS_ZENABLE, 1);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  CityFireDrawSmoke(s.fire, s.smoke);
  SetRenderState(DRS_ZWRITEENABLE, 1);
  SetRenderState(DRS_ZENABLE, 1);
  SetRenderState(DRS_CULLMODE, DCULL_CCW);
  SetLight(s.backLight, true);
  DrawAtOrigin(s.tower);
}

}  // namespace

void BurningCityInit(BurningCityState& s, const BurningCityView& v) {
  BackgroundLogLine(v.logName, "Init start");
  ReleaseAll(s);  // a second start without a stop would leak the first set
  s.frameCounter = 0;
  s.orbitAngle = 0.0f;
  s.eye = {0.0f, 300.0f, 0.0f};
  s.viewDirection = {0.0f, 2.0f, 10.0f};
  s.city = CityModel("mdl\\city.x");
  s.burningCity = CityModel("mdl\\city_f.x");
  s.tower = CityModel("mdl\\tower.x");
  CityFireModelsCreate(s.fire);
  std::vector<CitySmokePuff>().swap(s.smoke);
  CityFireFillPoints(s.firePoints, 1);
  std::vector<CityFlame>().swap(s.flames);
  BackgroundCityLightsInit(s.backLight, s.characterLight);
  BackgroundResetView(2);
  BackgroundLogLine(v.logName, "Init orver");
}

void BurningCityExit(BurningCityState& s, const BurningCityView& v) {
  BackgroundLogLine(v.logName, "Exit start");
  ReleaseAll(s);
  std::vector<CitySmokePuff>().swap(s.smoke);
  std::vector<CityFirePoint>().swap(s.firePoints);
  std::vector<CityFlame>().swap(s.flames);
  BackgroundLogLine(v.logName, "Exit orver");
}

void BurningCityUpdate(BurningCityState& s, const BurningCityView& v) {
  const f32 c = std::cos(s.orbitAngle);
  const f32 sn = std::sin(s.orbitAngle);
  s.viewDirection = {-c, v.viewDirectionY, -sn};
  s.eye = {1500.0f * c, 1500.0f, 1500.0f * sn};
  s.orbitAngle += v.orbitSpeed;
  // One subtraction is enough because a step is far smaller than a full turn.
  if (s.orbitAngle > kPi) s.orbitAngle -= kTwoPi;
  CityFireEmit(s.frameCounter, s.firePoints, s.smoke, s.flames);
  CitySmokeAge(s.smoke);
  CityFlameAge(s.flames);
  s.frameCounter += 1;
}

void BurningCitySetCamera(const BurningCityState& s, const BurningCityView& v, f32 farZ) {
  Camera* camera = gScreenView.camera;
  if (!camera) return;
  // A quarter turn ahead of the orbit angle is the direction along the circle. Eye and target move
  // by the same amount, so the aim is unchanged and the axis slides sideways out of the middle; at
  // angle 0 an offset of 1000 moves the eye from z 0 to z 1000.
  const f32 side = s.orbitAngle + kPi / 2.0f;
  const Vector3 eye = {s.eye.x + v.sideOffset * std::cos(side), s.eye.y, s.eye.z + v.sideOffset * std::sin(side)};
  const Vector3 target = {eye.x + s.viewDirection.x, eye.y + s.viewDirection.y, eye.z + s.viewDirection.z};
  const Vector3 up = {0.0f, 1.0f, 0.0f};
  camera->SetPerspective((gScreenView.zoom - 1.0f) * 40.0f + 60.0f, 1.0f, farZ, 1.333f);
  camera->ResetView();
  camera->LookAt(&eye, &target, &up);
  if (v.roll) camera->Roll(DegreeToAngle(20));
  camera->UpdateView();
  camera->Apply();
}

void BurningCityDraw(BurningCityState& s, const BurningCityView& v, BackgroundPass pass) {
  if (pass == 1 && s.city) DrawScene(s, v);
  SetBlendMode(BLEND_NORMAL);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_FOGENABLE, 0);
  SetLight(s.characterLight, false);
}

void Background68Init() { BurningCityInit(gBackground68, kView68); }
void Background68Exit() { BurningCityExit(gBackground68, kView68); }
void Background68Update() { BurningCityUpdate(gBackground68, kView68); }
void Background68Draw(BackgroundPass pass) { BurningCityDraw(gBackground68, kView68, pass); }
void Background68SetCamera(f32 farZ) { BurningCitySetCamera(gBackground68, kView68, farZ); }
// Update already ages the smoke, so calling this in the same frame as well would age it twice; the
// same holds for the flames below.
void Background68UpdateSmoke() { CitySmokeAge(gBackground68.smoke); }
void Background68UpdateFlames() { CityFlameAge(gBackground68.flames); }
