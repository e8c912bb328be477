/*
 * Keeps the list of running backgrounds and drives them through tables of function pointers
 * indexed by background number. BackgroundRegistryInit fills the tables from kModules and has to
 * run before BackgroundStart, which refuses a number whose init entry is null. A started number is
 * listed, and BackgroundUpdateAll and BackgroundDrawAll then walk the list until BackgroundStopAll
 * runs the exits and empties it. The remaining functions help modules with cameras, lights and
 * render states; those settings are shared, so what one drawing leaves set holds for the next
 * until something changes it.
 */
#include "game/background/background.h"

#include <cstddef>

#include "engine/app_frame.h"
#include "engine/camera.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/background/background00.h"
#include "game/background/background05.h"
#include "game/background/background09.h"
#include "game/background/background10.h"
#include "game/background/background15.h"
#include "game/background/background18.h"
#include "game/background/background19.h"
#include "game/background/background20.h"
#include "game/background/background25.h"
#include "game/background/background28.h"
#include "game/background/background29.h"
#include "game/background/background30.h"
#include "game/background/background35.h"
#include "game/background/background39.h"
#include "game/background/background40.h"
#include "game/background/background48.h"
#include "game/background/background50.h"
#include "game/background/background55.h"
#include "game/background/background59.h"
#include "game/background/background60.h"
#include "game/background/background65.h"
#include "game/background/background68.h"
#include "game/background/background69.h"
#include "game/background/background70.h"
#include "game/background/background75.h"
#include "game/background/background79.h"
#include "game/background/background80.h"
#include "game/background/background81.h"
#include "game/background/background85.h"
#include "game/shell/fade.h"
#include "game/shell/mode3d.h"

BackgroundRegistry gBackgroundRegistry;
// In the order of their starts. BackgroundStart adds only numbers it has checked against the table
// size, which is why the loops below index the registry without a check of their own.
std::vector<BackgroundNumber> ActiveBackgrounds;

const BackgroundNumber BackgroundPreviewTable[9] = {9, 18, 29, 39, 48, 59, 69, 79, 80};
// Stage 16 (the stage-7 battle) shows 9, not 79; the last entry stands for no stage.
const BackgroundNumber BackgroundResultTable[20] = {9, 18, 28, 39, 48, 59, 68, 79, 80, 0,
                                                    18, 28, 39, 48, 59, 68, 9, 80, 80, 0};

namespace {

// One row of kModules; number is the index its four functions take in the registry tables, so it
// has to stay below 100.
struct BackgroundModule {
  BackgroundNumber number;
  void (*init)();
  void (*draw)(BackgroundPass pass);
  void (*update)();
  void (*exit)();
};

// Uses the number both as a value and as part of the function names. 0, 5 and 9 are written out by
// hand because their names carry a leading zero, and 09 as a value would be an invalid octal
// literal.
#define BACKGROUND_MODULE(nn) {nn, Background##nn##Init, Background##nn##Draw, Background##nn##Update, Background##nn##Exit}

// The registered numbers; every other entry stays empty.
const BackgroundModule kModules[] = {
    {0, Background00Init, Background00Draw, Background00Update, Background00Exit},
    {5, Background05Init, Background05Draw, Background05Update, Background05Exit},
    {9, Background09Init, Background09Draw, Background09Update, Background09Exit},
    BACKGROUND_MODULE(10), BACKGROUND_MODULE(15), BACKGROUND_MODULE(18), BACKGROUND_MODULE(19),
    BACKGROUND_MODULE(20), BACKGROUND_MODULE(25), BACKGROUND_MODULE(28), BACKGROUND_MODULE(29),
    BACKGROUND_MODULE(30), BACKGROUND_MODULE(35), BACKGROUND_MODULE(39), BACKGROUND_MODULE(40),
    BACKGROUND_MODULE(48), BACKGROUND_MODULE(50), BACKGROUND_MODULE(55), BACKGROUND_MODULE(59),
    BACKGROUND_MODULE(60), BACKGROUND_MODULE(65), BACKGROUND_MODULE(68), BACKGROUND_MODULE(69),
    BACKGROUND_MODULE(70), BACKGROUND_MODULE(75), BACKGROUND_MODULE(79), BACKGROUND_MODULE(80),
    BACKGROUND_MODULE(81), BACKGROUND_MODULE(85),
};

#undef BACKGROUND_MODULE

}  // namespace

void BackgroundRegistryInit() {
  // Value-initialising the whole registry sets every entry to null, which is how the rest of the
  // code recognises a number without a module.
  gBackgroundRegistry = BackgroundRegistry{};
  for (const BackgroundModule& m : kModules) {
    gBackgroundRegistry.init[m.number] = m.init;
    gBackgroundRegistry.draw[m.number] = m.draw;
    gBackgroundRegistry.update[m.number] = m.update;
    gBackgroundRegistry.exit[m.number] = m.exit;
  }
  // 49 has no module.
  gBackgroundRegistry.init[49] = nullptr;
  gBackgroundRegistry.draw[49] = nullptr;
  gBackgroundRegistry.update[49] = nullptr;
  gBackgroundRegistry.exit[49] = nullptr;
}

void BackgroundStart(i32 number) {
  // A number without a module (49, an empty entry or one outside the table) starts nothing:
  // listing it would only call empty entries later.
  if (number < 0 || number >= 100 || !gBackgroundRegistry.init[number]) {
    WriteLog("▲登録されていない背景です。(%d)\n", number);
    return;
  }
  for (size_t i = 0; i < ActiveBackgrounds.size(); ++i) {
    if (ActiveBackgrounds[i] == (BackgroundNumber)number) {
      WriteLog("▲指定された背景は、既にロード済みです。");
      break;
    }
  }
  // Init runs before the number is listed, so a background that Init itself starts lands ahead of
  // this one in the list and is updated and drawn before it.
  gBackgroundRegistry.init[number]();
  ActiveBackgrounds.push_back((BackgroundNumber)number);
}

void BackgroundStopAll() {
  for (size_t i = 0; i < ActiveBackgrounds.size(); ++i)
    if (auto f = gBackgroundRegistry.exit[ActiveBackgrounds[i]]) f();
  // Swapping with an empty temporary also gives the list's memory back, which clear() would not
  // promise.
  std::vector<BackgroundNumber>().swap(ActiveBackgrounds);
}

// The size is read afresh at every step: a module may start another one while it runs.
void BackgroundUpdateAll() {
  // An index survives the reallocation that a start during the loop can cause, where an iterator
  // would not. A background appended this way gets its first update in the same round.
  for (size_t i = 0; i < ActiveBackgrounds.size(); ++i)
    if (auto f = gBackgroundRegistry.update[ActiveBackgrounds[i]]) f();
}

// Called once per layer. Backgrounds draw in list order, so where no depth test decides, a later
// one covers an earlier one.
void BackgroundDrawAll(BackgroundPass pass) {
  for (size_t i = 0; i < ActiveBackgrounds.size(); ++i)
    if (auto f = gBackgroundRegistry.draw[ActiveBackgrounds[i]]) f(pass);
}

void BackgroundLogLine(const char* name, const char* what) {
  WriteLog("-------------------------->> %s %s <<--------------------------\n", name, what);
}

void BackgroundResetView(u32 followMode) {
  gScreenView.centreX = 0.0f;
  gScreenView.centreY = 0.0f;
  gScreenView.centreZ = 0.0f;
  gScreenView.zoom = 1.0f;
  gScreenView.followMode = followMode;
}

f32 BackgroundSlowFactor() { return gSlow.active ? gSlow.timeScale : 1.0f; }

void BackgroundSetCameraView(f32 fovDegrees, f32 farZ, const Vector3* eye, const Vector3* target) {
  Camera* camera = gScreenView.camera;
  // With no camera set the call does nothing, and whatever view was current stays in force.
  if (!camera) return;
  camera->SetPerspective(fovDegrees, 1.0f, farZ, 1.333f);
  camera->ResetView();
  camera->LookAt(eye, target, nullptr);
  camera->UpdateView();
  camera->Apply();
}

Model* BackgroundDress(Model* model, u32 fogMode) {
  model->SetFogMode(fogMode, -1);
  model->BakeLighting(-1);
  return model;
}

// Overwrites the holder without releasing what it held, so the caller empties it first with
// BackgroundRelease and releases the new picture later.
Model* BackgroundDressWith(Model* model, Texture*& picture, const char* pack, const char* name, u32 fogMode) {
  picture = CreateTextureFromPack(pack, name, 1, nullptr);
  model->SetTexture(0, picture, -1, -1);
  return BackgroundDress(model, fogMode);
}

void BackgroundWhiteLight() {
  Vector3 down;
  SetVector3(&down, 0.0f, -1.0f, 0.0f);
  SetLightAmbient(1.0f);
  SetLightColor(0, 1.0f, 1.0f, 1.0f);
  SetLightDirection(0, &down);
  EnableLight(0, 1);
}

void BackgroundVeilCamera() {
  const Vector3 eye = {0.0f, 0.0f, 0.0f};
  // The small rise of 0.01 over a distance of 1 tilts the view up by about 0.6 degrees.
  const Vector3 target = {0.0f, 0.01f, 1.0f};
  BackgroundSetCameraView(90.0f, 2000.0f, &eye, &target);
}

// y is negated because the play field counts it downwards while this camera has y up: the point
// (320, 240) puts the eye at (320, -240, -500), looking straight along z. With the depth range 0
// to 1000, z from -500 to 500 is visible. A larger zoom shows more: 2.0 covers 1280 x 960.
void BackgroundBossCamera(f32 x, f32 y, f32 zoom) {
  Camera* camera = gScreenView.camera;
  if (!camera) return;
  const Vector3 eye = {x, -y, -500.0f};
  const Vector3 target = {x, -y, -499.0f};
  const Vector3 up = {0.0f, 1.0f, 0.0f};
  camera->SetOrthographic(640.0f * zoom, 480.0f * zoom, 0.0f, 1000.0f);
  camera->ResetView();
  camera->LookAt(&eye, &target, &up);
  camera->UpdateView();
  camera->Apply();
}

void BackgroundAlphaStates() {
  SetRenderState(DRS_ALPHABLENDENABLE, 1);
  SetRenderState(DRS_SRCBLEND, DBLEND_SRCALPHA);
}

void BackgroundDepthStates(u32 depth, u32 fog, u32 cull) {
  SetRenderState(DRS_ZENABLE, depth);
  SetRenderState(DRS_ZWRITEENABLE, depth);
  SetRenderState(DRS_FOGENABLE, fog);
  if (cull != 0) SetRenderState(DRS_CULLMODE, cull);
  EnableLight(0, 1);
}

// Passes cull mode 0, so the culling left by earlier drawing stays; a front layer that depends on
// a certain mode has to set it itself.
void BackgroundFrontStates() {
  BackgroundAlphaStates();
  BackgroundDepthStates(0, 0, 0);
}

void BackgroundBackStates() {
  BackgroundAlphaStates();
  BackgroundDepthStates(1, 1, DCULL_CCW);
}

// The transform is reset first so that nothing from an earlier draw carries over, and
// UpdateTransform comes after the last setting and before Draw. The other draw helpers keep the
// same order.
void BackgroundSkyDraw(Model* sky, f32 u, f32 v) {
  sky->ResetTransform();
  sky->SetPosition(0.0f, 150.0f, 0.0f);
  sky->SetTextureOffsetU(u, -1);
  sky->SetTextureOffsetV(v, -1);
  sky->UpdateTransform(0);
  sky->Draw();
}

void BackgroundDrawAt(Model* model, f32 alpha, f32 x, f32 y, f32 z) {
  model->ResetTransform();
  // The colour is set on every call, so an alpha from an earlier draw of the same model cannot
  // linger.
  model->SetColor(alpha, 1.0f, 1.0f, 1.0f, -1);
  model->SetPosition(x, y, z);
  model->UpdateTransform(0);
  model->Draw();
}

// Both arguments are plain pointers to the compiler, so each has to point to at least four floats.
void BackgroundCityLightsInit(f32 backLight[4], f32 characterLight[4]) {
  const f32 back[4] = {0.75f, 0.25f, 0.25f, 0.5f};
  const f32 character[4] = {1.0f, 0.85f, 0.8f, 0.75f};
  for (int i = 0; i < 4; ++i) {
    backLight[i] = back[i];
    characterLight[i] = character[i];
  }
}

void BackgroundBillboardDraw(Model* m, f32 alpha, f32 red, f32 green, f32 blue, f32 size, f32 x, f32 y, f32 z) {
  m->ResetTransform();
  m->SetColor(alpha, red, green, blue, -1);
  m->SetScale(size, size, size);
  m->SetPosition(x, y, z);
  m->UpdateTransform(0);
  m->Draw();
}

void BackgroundVeilPass() {
  BackgroundVeilCamera();
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_ZWRITEENABLE, 1);
  // 1.0 is the far end of the depth range, so nothing drawn earlier can hide the veils. The pass
  // leaves culling off and additive blending on for whatever the caller draws next.
  ClearZBuffer(1.0f);
  BackgroundWhiteLight();
  SetBlendMode(BLEND_ADD);
}
