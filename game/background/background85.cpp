/*
 * Plays a long ending as a timeline of phases, each with its own frame counter. Update passes the
 * counter to the step for the current phase, which moves the fades, camera, zoom and roll pieces;
 * Draw only reads that state, in a back pass for the 3D scenery and a front pass for the flat
 * pictures and the white sheet. Phases 100 and 200 hand over when the white is full, which hides
 * the jump in camera and zoom, while 300 has no successor. Init has to come before anything can be
 * drawn, and Exit releases what Init created.
 */
#include "game/background/background85.h"

#include "engine/camera.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/primitive2d.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/voice.h"

// Static storage starts zeroed, so the resource pointers are null when Init first passes them to
// ReleaseAll, and Draw can test skyModel before any Init.
Background85State gBackground85;

namespace {

constexpr const char* kLogName = "Background85";
constexpr const char* kBgPack = "mdl\\bgMdl.dat";
constexpr const char* kAddPack = "mdl\\addMdl.dat";
constexpr const char* kMenuPack = "mdl\\menuMdl.dat";
constexpr u32 kFogByDepth = 0x20000000;
constexpr u32 kLightingOff = 0x100;
constexpr u32 kWhite = 0xFFFFFFFF;

// The roll: the pieces of background 75's, centred at x 420 with wider gaps below the screen.
constexpr StaffRollPiece kRoll[7] = {
    {0, 0, 0, 255, 63, 420.0f, 580.0f},     {0, 0, 64, 255, 127, 420.0f, 780.0f},
    {0, 0, 128, 255, 191, 420.0f, 980.0f},  {0, 0, 192, 255, 255, 420.0f, 1180.0f},
    {0, 256, 0, 511, 255, 420.0f, 1480.0f}, {1, 0, 0, 255, 511, 420.0f, 1980.0f},
    {1, 256, 0, 511, 63, 420.0f, 2380.0f},
};

Texture* Picture(const char* pack, const char* name) { return CreateTextureFromPack(pack, name, 1, nullptr); }

void ReleaseAll(Background85State& s) {
  // Swapping with an empty temporary also frees the list's storage, which clear() would keep.
  std::vector<StaffRollPiece>().swap(s.rollPieces);
  BackgroundRelease(s.groundTexture);
  BackgroundRelease(s.heightMap);
  BackgroundRelease(s.terrainModel);
  BackgroundRelease(s.skyTexture);
  BackgroundRelease(s.skyModel);
  BackgroundRelease(s.cloudTexture);
  BackgroundRelease(s.cloudModel);
  BackgroundRelease(s.highCloudTexture);
  BackgroundRelease(s.highCloudModel);
  BackgroundRelease(s.highCloudMap);
  BackgroundRelease(s.shadowTexture);
  BackgroundRelease(s.shadowModel);
  for (Texture*& t : s.cutTextures) BackgroundRelease(t);
  BackgroundRelease(s.staffTexture);
  BackgroundRelease(s.staff2Texture);
  BackgroundRelease(s.logoTexture);
  BackgroundRelease(s.logoGlowTexture);
}

// Overwrites each resource pointer without releasing the old one, so ReleaseAll must have run
// first, as it does in Init. Each height map is loaded before the model that takes its heights
// from it.
void CreateScenery(Background85State& s) {
  s.heightMap = CreateSurfaceFromPack(kBgPack, "ED_hightground", 4, nullptr);
  s.terrainModel = CreateHightFieldModel(s.heightMap, 16, 5000.0f, 5000.0f, 500.0f, 5, nullptr);
  s.terrainModel->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
  s.groundTexture = Picture(kBgPack, "ED_ground");
  s.terrainModel->SetTexture(0, s.groundTexture, -1, -1);
  s.terrainModel->SetFogMode(kFogByDepth, -1);
  s.terrainModel->BakeLighting(-1);

  s.skyTexture = Picture(kBgPack, "ED_sky");
  s.skyModel = CreateSphereModel(4000.0f, 3000.0f, 4000.0f, 20, 20, nullptr);
  s.skyModel->SetTexture(0, s.skyTexture, -1, -1);
  s.skyModel->SetLightingMode(kLightingOff, -1);
  s.skyModel->BakeLighting(-1);

  s.cloudTexture = Picture(kBgPack, "ED_cloud");
  s.cloudModel = CreateSphereModel(3000.0f, 3000.0f, 3000.0f, 20, 20, nullptr);
  s.cloudModel->SetTexture(0, s.cloudTexture, -1, -1);

  s.highCloudMap = CreateSurfaceFromPack(kBgPack, "ED_highcloud", 4, nullptr);
  s.highCloudModel = CreateHightFieldModel(s.highCloudMap, 16, 4000.0f, 4000.0f, 300.0f, 1, nullptr);
  s.highCloudModel->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
  s.highCloudTexture = Picture(kBgPack, "ED_cloud2");
  s.highCloudModel->SetTexture(0, s.highCloudTexture, -1, -1);
  s.highCloudModel->SetFogMode(kFogByDepth, -1);
  s.highCloudModel->BakeLighting(-1);

  s.shadowTexture = Picture(kBgPack, "ED_shadow");
  s.shadowModel = CreateFloorModel(4000.0f, 4000.0f, 10, 10, 1.0f, nullptr);
  s.shadowModel->SetTexture(0, s.shadowTexture, -1, -1);
  s.shadowModel->SetFogMode(kFogByDepth, -1);
  s.shadowModel->BakeLighting(-1);

  s.cutTextures[0] = Picture(kBgPack, "ED_cutTkMn");
  s.cutTextures[1] = Picture(kBgPack, "ED_cutTesk");
  s.cutTextures[2] = Picture(kAddPack, "ED_cutMrn");
  s.staffTexture = Picture(kBgPack, "ED_staff");
  s.staff2Texture = Picture(kBgPack, "ED_staff2");
  s.logoTexture = Picture(kMenuPack, "menu_logo2");
  s.logoGlowTexture = Picture(kMenuPack, "menu_logoB2");
}

// Up by 0.01 while inside [from, to], else down by 0.01; kept in [0, 1].
void RiseWithin(f32& alpha, i32 f, i32 from, i32 to) {
  if (f >= from && f <= to) {
    alpha += 0.01f;
    if (alpha > 1.0f) alpha = 1.0f;
  } else {
    alpha -= 0.01f;
    if (alpha < 0.0f) alpha = 0.0f;
  }
}

// Wraps only at the upper end, so the step must be positive and smaller than a full turn; the
// angle then stays at or below pi.
void Turn(f32& angle, f32 step) {
  angle += step;
  if (angle > kPi) angle -= kTwoPi;
}

void StepPhase100(Background85State& s, i32 f) {
  // The later limit is tested first because frame 5000 also passes the test for 700. Until 700 the
  // white stays at Init's 1.0; it then takes 400 frames to clear, so the scenery is fully visible
  // near frame 1100.
  if (f >= 5000)
    s.whiteFade += 0.01f;
  else if (f >= 700)
    s.whiteFade -= 0.0025f;
  // A fade takes about 100 frames, so neighbouring windows cross-fade: cutAlphas[1] holds until
  // 300 and is gone near 400, while cutAlphas[0] starts at 300 and is full near 400.
  RiseWithin(s.cutAlphas[1], f, 0, 300);
  RiseWithin(s.cutAlphas[0], f, 300, 600);
  RiseWithin(s.cutAlphas[2], f, 600, 900);
  // From Init's 0.75 the zoom needs about 1000 frames to reach 1.75, so it settles near frame
  // 1600.
  if (f > 600 && gScreenView.zoom < 1.75f) gScreenView.zoom += 0.001f;
  s.cameraHeight = 1200.0f;
  s.cameraPitch = (f32)f * 0.00015f - 0.5f;
  // The frame test is needed as well as the fade test: the white is already 1.0 during the opening
  // frames, and the phase would otherwise end at once.
  if (f > 5000 && s.whiteFade >= 1.0f) {
    s.phase = 200;
    s.phaseFrames = 0;
  }
}

void StepPhase200(Background85State& s, i32 f) {
  if (f < 1000) s.whiteFade -= 0.01f;
  if (f >= 4500) s.whiteFade += 0.01f;
  // At half a unit a frame, the roughly 4600 frames of this phase move the roll up by about 2300,
  // which brings the last piece from y 2380 to about 80.
  for (StaffRollPiece& p : s.rollPieces) p.y -= 0.5f;
  gScreenView.zoom = 1.0f;
  s.cameraPitch = 1.0f;
  s.cameraHeight = 1500.0f;
  if (f > 4500 && s.whiteFade >= 1.0f) {
    s.phase = 300;
    s.phaseFrames = 0;
    VoiceEventSet(91);
  }
}

// The last phase: its counter runs on and the white, full again near frame 4100, stays full. The
// cut alphas start from 0 here, since phase 100 faded them out long before it ended and phase 200
// leaves them alone.
void StepPhase300(Background85State& s, i32 f) {
  if (f < 3700)
    s.whiteFade -= 0.01f;
  else
    s.whiteFade += 0.0025f;
  RiseWithin(s.cutAlphas[0], f, 100, 1100);
  RiseWithin(s.cutAlphas[1], f, 1400, 2100);
  if (f > 2200) s.logoAlpha += 0.005f;
  if (s.logoAlpha > 1.0f) s.logoAlpha = 1.0f;
}

// Expects alpha in [0, 1]: 0.5 gives 127, so 0x7FFFFFFF. A value such as 1.01 would give 257,
// whose top bit is lost in the shift, leaving an almost clear colour; this is why the fades are
// clamped before drawing.
u32 WhiteWithAlpha(f32 alpha) { return ((u32)(i32)(alpha * 255.0f) << 24) | 0x00FFFFFF; }

// A picture with a null pointer is skipped, so the others on the screen still draw.
void DrawPicture(Texture* t, const RECT& destination, const RECT& source, u32 colour, u32 blend) {
  if (t) t->Draw(&destination, 0.0f, &source, colour, blend);
}

// The angle is the total turn in radians, not a step: the transform is reset first, so nothing
// carries over from the previous frame.
void DrawModelTurned(Model* m, f32 x, f32 y, f32 z, f32 angle) {
  m->ResetTransform();
  m->SetPosition(x, y, z);
  m->RotateY((i32)RadianToAngle(angle));
  m->UpdateTransform(0);
  m->Draw();
}

// The camera does not orbit; sceneAngle turns every model instead, so each layer must include it
// to stay in step with the terrain.
void DrawBackLayer(const Background85State& s) {
  Background85SetStates();
  Mode3DSetLight(s.sceneLight[0], s.sceneLight[1], s.sceneLight[2], s.sceneLight[3], false);
  Background85SetCamera();
  ClearTarget(0xFF000000);
  ClearZBuffer(1.0f);
  DrawModelTurned(s.terrainModel, 0.0f, 0.0f, 0.0f, s.sceneAngle);
  // Culling is reversed for the sky sphere, whose inner faces are the ones to show, then switched
  // off for the flat and transparent layers.
  SetRenderState(DRS_CULLMODE, DCULL_CW);
  DrawModelTurned(s.skyModel, 0.0f, 0.0f, 0.0f, s.sceneAngle);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  // With depth testing and writing off, the layers from here on lie over the terrain and sky in
  // call order, so the shadow has to come before the additive clouds.
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  Model* shadow = s.shadowModel;
  shadow->ResetTransform();
  shadow->SetScale(1.0f, 1.0f, 1.0f);
  shadow->SetPosition(800.0f, 200.0f, 800.0f);
  shadow->SetColor(0.25f, 1.0f, 1.0f, 1.0f, -1);
  shadow->RotateY((i32)RadianToAngle(s.sceneAngle));
  shadow->UpdateTransform(0);
  shadow->Draw();
  SetBlendMode(BLEND_ADD);
  DrawModelTurned(s.cloudModel, 0.0f, 0.0f, 0.0f, s.sceneAngle);
  struct Sheet {
    f32 scale, y, alpha;
  } constexpr sheets[3] = {{1.0f, 800.0f, 0.75f}, {1.75f, 900.0f, 0.5f}, {2.5f, 850.0f, 0.25f}};
  // One model serves as three sheets, so scale, height, alpha and turn are all set again for each.
  // The wider a sheet, the fainter it is.
  for (i32 k = 0; k < 3; ++k) {
    Model* m = s.highCloudModel;
    m->ResetTransform();
    m->SetScale(sheets[k].scale, sheets[k].scale, sheets[k].scale);
    m->SetPosition(700.0f, sheets[k].y, 700.0f);
    m->SetColor(sheets[k].alpha, 1.0f, 1.0f, 1.0f, -1);
    m->RotateY((i32)RadianToAngle(s.highCloudAngles[k] + s.sceneAngle));
    m->UpdateTransform(0);
    m->Draw();
  }
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_FOGENABLE, 0);
  SetBlendMode(BLEND_NORMAL);
}

void DrawRollPanel() {
  Begin2D(1);
  // Left and right are swapped on purpose: the opaque end of the gradient lies at x 250, against
  // the panel, and it clears towards 150.
  const RECT ramp = {250, 0, 150, 480};
  const u32 across[4] = {0xFFFFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0xFFFFFFFF};
  FillGradientRect(&ramp, across);
  const RECT panel = {250, 0, 640, 480};
  FillRect(&panel, kWhite);
  End2D();
}

// Drawn after the roll, so pieces emerge from white over the bottom 150 lines and dissolve into it
// over the top 150. The bottom rect is upside down so that the same colours put the opaque end at
// 480.
void DrawRollEdges() {
  Begin2D(1);
  const u32 down[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0x00FFFFFF, 0x00FFFFFF};
  const RECT top = {250, 0, 640, 150};
  FillGradientRect(&top, down);
  const RECT bottom = {250, 480, 640, 330};
  FillGradientRect(&bottom, down);
  End2D();
}

void DrawEpilogue(const Background85State& s) {
  const i32 f = s.phaseFrames;
  Begin2D(1);
  const RECT screen = {0, 0, 640, 480};
  FillRect(&screen, kWhite);
  End2D();
  // The picture shrinks about the screen centre: half its side is 600 at frame 1400, when it
  // starts to appear, and 390 at frame 2100, when it starts to fade.
  const i32 half = 600 - (i32)((f32)(f - 1400) * 0.3f);
  DrawPicture(s.cutTextures[1], {320 - half, 240 - half, 320 + half, 240 + half}, {0, 0, 1023, 1023},
              WhiteWithAlpha(s.cutAlphas[1]), 1);
  // Drifts right by one pixel every 8 frames: the centre is at 360 on frame 100 and at 485 on
  // frame 1100.
  const i32 c = (f - 100) / 8 + 360;
  DrawPicture(s.cutTextures[2], {c - 256, 4, c + 256, 516}, {0, 0, 511, 511}, WhiteWithAlpha(s.cutAlphas[0]), 1);
  const RECT logo = {64, -36, 576, 476};
  const RECT logoSource = {0, 0, 511, 511};
  const u32 logoColour = WhiteWithAlpha(s.logoAlpha);
  DrawPicture(s.logoGlowTexture, logo, logoSource, logoColour, 2);
  DrawPicture(s.logoTexture, logo, logoSource, logoColour, 1);
}

void DrawPans(const Background85State& s) {
  const i32 f = s.phaseFrames;
  // All three pans use one picture, moving right a pixel every two frames. The first two show a
  // 300-line band at twice its size; this one's centre goes from 200 at frame 0 to 350 at frame
  // 300.
  const i32 c1 = f / 2 + 200;
  DrawPicture(s.cutTextures[0], {c1 - 1024, -60, c1 + 1024, 540}, {0, 180, 1023, 480}, WhiteWithAlpha(s.cutAlphas[1]),
              1);
  const i32 c2 = (f - 300) / 2 - 100;
  DrawPicture(s.cutTextures[0], {c2 - 1024, -60, c2 + 1024, 540}, {0, 70, 1023, 370}, WhiteWithAlpha(s.cutAlphas[0]),
              1);
  const i32 c3 = (f - 600) / 2 + 200;
  DrawPicture(s.cutTextures[0], {c3 - 256, 44, c3 + 256, 556}, {0, 0, 1023, 1023}, WhiteWithAlpha(s.cutAlphas[2]), 1);
}

void DrawFrontLayer(const Background85State& s) {
  if (s.phase == 200) {
    DrawRollPanel();
    Texture* const pictures[2] = {s.staffTexture, s.staff2Texture};
    StaffRollDraw(s.rollPieces, pictures, 0xFF);
    DrawRollEdges();
  }
  if (s.phase == 300) DrawEpilogue(s);
  Begin2D(2);
  const RECT screen = {0, 0, 640, 480};
  // Laid over the scenery, the roll and the epilogue, so one fade covers them all. The pans come
  // after it because they have to show while the white is still full.
  FillRect(&screen, WhiteWithAlpha(s.whiteFade));
  End2D();
  if (s.phase == 100) DrawPans(s);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_FOGENABLE, 0);
  SetBlendMode(BLEND_NORMAL);
}

}  // namespace

void Background85SetStates() {
  BackgroundAlphaStates();
  SetBlendMode(BLEND_NORMAL);
  BackgroundDepthStates(1, 1, DCULL_CCW);
  Mode3DSetFog(143, 233, 255, 1.0f, 200.0f, 3000.0f);
}

void Background85SetCamera() {
  const Background85State& s = gBackground85;
  Camera* camera = gScreenView.camera;
  if (!camera) return;
  const Vector3 eye = {1500.0f, s.cameraHeight, 1500.0f};
  // The target is level with the eye, so changing cameraHeight never tilts the view; the tilt
  // comes from cameraPitch alone.
  const Vector3 target = {0.0f, s.cameraHeight, 0.0f};
  camera->SetPerspective(60.0f, 1.0f, 8000.0f, 1.333f);
  camera->ResetView();
  camera->LookAt(&eye, &target, nullptr);
  camera->RotateX((i32)RadianToAngle(s.cameraPitch));
  camera->UpdateView();
  camera->Apply();
}

void Background85Init() {
  BackgroundLogLine(kLogName, "Init start");
  Background85State& s = gBackground85;
  ReleaseAll(s);
  s.phaseFrames = 0;
  s.phase = 100;
  s.whiteFade = 1.0f;
  for (f32& a : s.cutAlphas) a = 0.0f;
  s.logoAlpha = 0.0f;
  s.cameraPitch = 0.0f;
  s.cameraHeight = 1000.0f;
  s.sceneAngle = 0.0f;
  s.highCloudAngles[0] = 0.5f;
  s.highCloudAngles[1] = 1.8f;
  s.highCloudAngles[2] = -0.75f;
  CreateScenery(s);
  std::vector<StaffRollPiece>().swap(s.rollPieces);
  for (const StaffRollPiece& p : kRoll) s.rollPieces.push_back(p);
  s.sceneLight[0] = 1.0f;
  s.sceneLight[1] = 1.0f;
  s.sceneLight[2] = 1.0f;
  s.sceneLight[3] = 1.0f;
  gScreenView.zoom = 0.75f;  // centre and follow mode stay
  BackgroundLogLine(kLogName, "Init orver");
}

void Background85Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  ReleaseAll(gBackground85);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background85Update() {
  Background85State& s = gBackground85;
  // When a step changes the phase it zeroes the counter, and the increment at the end of this
  // update follows, so phases 200 and 300 begin at frame 1, not 0.
  const i32 f = s.phaseFrames;
  switch (s.phase) {
    case 100:
      StepPhase100(s, f);
      break;
    case 200:
      StepPhase200(s, f);
      break;
    case 300:
      StepPhase300(s, f);
      break;
    default:
      break;
  }
  // The steps keep adding or subtracting after the fade is complete and rely on this clamp, as
  // does WhiteWithAlpha.
  if (s.whiteFade < 0.0f) s.whiteFade = 0.0f;
  if (s.whiteFade > 1.0f) s.whiteFade = 1.0f;
  Turn(s.sceneAngle, 0.00075f);
  for (i32 k = 0; k < 3; ++k) {
    const f32 step = GetRandomFloat(1.0f, 5.0f);
    // Dividing by k + 1 makes the higher-numbered sheets slower: a draw of 3 turns sheet 0 by
    // 0.00045 and sheet 2 by 0.00015.
    Turn(s.highCloudAngles[k], step * 0.00015f / (f32)(k + 1));
  }
  s.phaseFrames += 1;
}

void Background85Draw(BackgroundPass pass) {
  const Background85State& s = gBackground85;
  // A null sky model means there is no scenery yet; DrawBackLayer uses its models without testing
  // them.
  if (!s.skyModel) return;
  if (pass == 1)
    DrawBackLayer(s);
  else
    DrawFrontLayer(s);
}
