/*
 * Runs a snowy landscape whose camera, clouds and wind follow a numbered phase. Update moves
 * flakes and feathers at a speed taken from the view, lets StepPhase steer the camera, then
 * advances the ring fade and the space overlay. Callers steer it through Background81SetPhase and
 * Background81StartRingFade; spaceOn, snowVisible and featherVisible are only read here once Init
 * has cleared them. Draw's pass 1 paints the whole scene, while the other pass draws just the
 * rings around the boss. Init parks snow and feathers without speed, so Background81ResetSnow has
 * to run before they fall.
 */
#include "game/background/background81.h"

#include <cmath>

#include "engine/app_frame.h"
#include "engine/camera.h"
#include "engine/model.h"
#include "engine/perticle.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "game/background/background48.h"
#include "game/background/background80.h"
#include "game/effect/particle.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/pause.h"

Background81State gBackground81;
// The ring spin and extension scroll live apart from the state, so Init does not reset them and
// they go on from their last value.
Background81Carry gBackground81Carry;

namespace {

constexpr const char* kLogName = "Background81";
constexpr const char* kAddPack = "mdl\\addMdl.dat";
constexpr const char* kBgPack = "mdl\\bgMdl.dat";
constexpr u32 kFogByDepth = 0x20000000;
constexpr u32 kNoFog = 0x10000000;
constexpr u32 kLightByMaterialDiffuse = 0x400;
constexpr f32 kRespawnBelow = -10.0f;

// The particle sprite slots of the four feather colours, by group of 200.
constexpr i32 kFeatherSlots[4] = {1, 2, 3, 4};

Texture* Picture(const char* pack, const char* name) { return CreateTextureFromPack(pack, name, 1, nullptr); }

void Textured(Model* model, Texture* picture) { model->SetTexture(0, picture, -1, -1); }

// The tunnel and the ring floors: fog off, lit by the material colour.
Model* RingFadeModel(Model* model, Texture*& picture, const char* name) {
  picture = Picture(kAddPack, name);
  model->SetFogMode(kNoFog, -1);
  model->SetLightingMode(kLightByMaterialDiffuse, -1);
  Textured(model, picture);
  model->BakeLighting(-1);
  return model;
}

// Init calls this too, before it creates anything, so a second Init without an Exit does not leave
// the first scenery behind.
void ReleaseAll(Background81State& s) {
  BackgroundRelease(s.heightMap);
  BackgroundRelease(s.terrainModel);
  BackgroundRelease(s.groundTexture);
  BackgroundRelease(s.windModel);
  BackgroundRelease(s.windTexture);
  Background80ReleaseSky(s.cloudTexture, s.cloudModel, s.skyTexture, s.skyModel, s.snowTexture, s.snowBatch);
  BackgroundRelease(s.extensionModel);
  BackgroundRelease(s.extensionTexture);
  BackgroundRelease(s.ringModel);
  BackgroundRelease(s.ringTexture);
  BackgroundRelease(s.ringBModel);
  BackgroundRelease(s.ringBTexture);
  BackgroundRelease(s.spaceModel);
  BackgroundRelease(s.spaceTexture);
}

void CreateScenery(Background81State& s) {
  s.heightMap = CreateSurfaceFromPack(kAddPack, "81_hightground", 4, nullptr);
  s.terrainModel = CreateHightFieldModel(s.heightMap, 16, 5000.0f, 5000.0f, 500.0f, 5, nullptr);
  s.terrainModel->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
  s.groundTexture = Picture(kAddPack, "81_ground");
  Textured(s.terrainModel, s.groundTexture);
  s.terrainModel->SetFogMode(kFogByDepth, -1);
  s.terrainModel->BakeLighting(-1);

  s.skyTexture = Picture(kAddPack, "81_sky");
  s.skyModel = CreateSphereModel(1800.0f, 1800.0f, 1800.0f, 100, 100, nullptr);
  s.skyModel->SetFogMode(kNoFog, -1);
  Textured(s.skyModel, s.skyTexture);
  s.skyModel->BakeLighting(-1);

  s.windTexture = Picture(kAddPack, "81_wind");
  s.windModel = CreateSphereModel(1000.0f, 4000.0f, 500.0f, 10, 10, nullptr);
  s.windModel->SetFogMode(kFogByDepth, -1);
  Textured(s.windModel, s.windTexture);
  s.windModel->BakeLighting(-1);

  s.cloudTexture = Picture(kBgPack, "08_cloud");
  s.cloudModel = CreateFloorModel(1000.0f, 1000.0f, 20, 20, 1.0f, nullptr);
  Textured(s.cloudModel, s.cloudTexture);
  s.cloudModel->SetFogMode(kFogByDepth, -1);
  s.cloudModel->BakeLighting(-1);

  s.snowTexture = Picture(kBgPack, "08_snow");
  s.snowBatch = CreatePerticle(kBackground81Flakes, BLEND_NORMAL);
  s.snowBatch->SetTexture(s.snowTexture);

  s.extensionModel = RingFadeModel(CreateSphereModel(100.0f, 200.0f, 100.0f, 50, 50, nullptr), s.extensionTexture,
                                   "8H_extension");
  s.ringModel = RingFadeModel(CreateFloorModel(400.0f, 400.0f, 2, 2, 1.0f, nullptr), s.ringTexture, "8H_ring");
  s.ringBModel = RingFadeModel(CreateFloorModel(400.0f, 400.0f, 2, 2, 1.0f, nullptr), s.ringBTexture, "8H_ringB");

  s.spaceTexture = Picture(kAddPack, "81_space");
  s.spaceModel = CreateSphereModel(1000.0f, 1000.0f, 1000.0f, 50, 50, nullptr);
  Textured(s.spaceModel, s.spaceTexture);
  s.spaceModel->SetLightingMode(kLightByMaterialDiffuse, -1);
  s.spaceModel->SetFogMode(kFogByDepth, -1);
  s.spaceModel->RebuildShader(-1);
}

// Wraps only past the upper end, as Scroll does, so both need positive steps; a negative step
// would run downward without limit.
void Turn(f32& angle, f32 step) {
  angle += step;
  if (angle > kPi) angle -= kTwoPi;
}

void Scroll(f32& offset, f32 step) {
  offset += step;
  if (offset > 1.0f) offset -= 1.0f;
}

void Drift(Background81State& s) {
  Turn(s.terrainAngle, 0.001f);
  Scroll(s.windScroll, 0.0005f);
  Turn(s.cloudAngle, 0.00125f);
}

// x is left out of account. The start direction (0, -0.5, 1) gives about -26.6 degrees. Snow
// speed, sky alpha and cloud slant all come from this angle.
f32 Pitch(const Background81State& s) { return std::atan2(s.viewDirection.y, s.viewDirection.z); }

// Added up over 1500 frames this cosine swings the view's y about 0.24 to either side and back to
// where it began.
f32 SwayTerm(const Background81State& s) {
  return 0.001f * std::cos(kTwoPi * (f32)(s.phaseFrames % 1500) / 1500.0f);
}

// Phases move on by themselves only from 210 to 200 and from 500 to 510; the others last until the
// phase is set from outside. An unlisted number freezes camera and scenery, since Drift is not
// called.
void StepPhase(Background81State& s) {
  switch (s.phase) {
    case 100:
      Drift(s);
      // From -0.5 the view takes about 500 frames to come level.
      if (s.viewDirection.y < 0.0f) s.viewDirection.y += 0.001f;
      break;
    case 200:
      Drift(s);
      s.viewDirection.y += SwayTerm(s);
      break;
    case 210:
      Drift(s);
      s.viewDirection.y += SwayTerm(s);
      // The half cosine adds up to a rise of about 0.32 over 500 frames and an equal drop over the
      // next 500, on top of the sway.
      s.viewDirection.y += 0.001f * std::cos(kPi * (f32)(s.nodFrames % 1000) / 1000.0f);
      // The phase is written directly, not through Background81SetPhase, which would zero
      // phaseFrames and make the sway jump. The exact test relies on nodFrames starting at 0 on
      // entry, since it counts on in every phase.
      if (s.nodFrames == 1000) s.phase = 200;
      break;
    case 300:
      Drift(s);
      if (s.viewDirection.y < 1.5f) s.viewDirection.y += 0.001f;
      break;
    case 500:
      Drift(s);
      s.cameraPosition.y += s.climbSpeed;
      if (s.climbSpeed < 5.0f) s.climbSpeed += 0.05f;
      if (s.viewDirection.y < 3.0f) s.viewDirection.y += 0.01f;
      if (s.windAlpha > 0.0f)
        s.windAlpha -= 0.01f;
      else
        s.windAlpha = 0.0f;
      // The factor pulls the layers into one vertical stack. Slant and wind then stay gone in the
      // later phases until Init sets both again.
      s.cloudSkew *= 0.95f;
      // climbSpeed is kept, so phase 510 starts at the speed reached here and slows down instead
      // of stopping.
      if (s.cameraPosition.y > 1600.0f) {
        s.phase = 510;
        s.phaseFrames = 0;
      }
      break;
    case 510:
      Drift(s);
      s.cameraPosition.y += s.climbSpeed;
      // From 5 it takes about 90 frames to fall to 0.5; after that the camera keeps rising at just
      // under 0.5 a frame for as long as the phase lasts.
      if (s.climbSpeed > 0.5f) s.climbSpeed *= 0.975f;
      if (s.viewDirection.y > -1.0f) s.viewDirection.y -= 0.02f;
      break;
    default:
      break;
  }
}

// The five draws of a flake or feather that fell out of view; x and z are halved for feathers.
void Respawn(Vector3& position, Vector3& velocity, f32 top, f32 spread) {
  position.y = top;
  const f32 x = GetRandomFloat(-750.0f, 750.0f);
  position.x = x / spread;
  const f32 z = GetRandomFloat(-750.0f, 750.0f);
  position.z = z / spread;
  const f32 fall = GetRandomFloat(0.0f, 0.5f);
  // Always downward, 0.5 to 1.0: a flake that rose would never pass kRespawnBelow and never be
  // renewed.
  velocity.y = -(fall + 0.5f);
  velocity.x = GetRandomFloat(-0.1f, 0.1f);
  velocity.z = GetRandomFloat(-0.1f, 0.1f);
}

// Nothing is drawn yet: callers can add rotations and texture offsets before Finish applies the
// transform and draws.
void DrawModelAt(Model* model, f32 alpha, f32 x, f32 y, f32 z) {
  model->ResetTransform();
  model->SetColor(alpha, 1.0f, 1.0f, 1.0f, -1);
  model->SetPosition(x, y, z);
}

void Finish(Model* model) {
  model->UpdateTransform(0);
  model->Draw();
}

void ApplyCamera(const Vector3& eye, const Vector3& target, const Vector3& up) {
  Camera* camera = gScreenView.camera;
  if (!camera) return;
  camera->SetPerspective(30.0f * gScreenView.zoom, 1.0f, 3000.0f, 1.333f);
  camera->ResetView();
  camera->LookAt(&eye, &target, &up);
  camera->UpdateView();
  camera->Apply();
}

// The first model of a particle sprite set; null while the set is empty (the particle module
// loads the sets only in the Game scene).
Model* FirstPlane(const ParticleSpriteVariant& v) { return v.planes.empty() ? nullptr : v.planes[0]; }

void DrawFeatherSprite(Model* sprite, const Background81Feather& f) {
  if (!sprite) return;
  SetBlendMode(BLEND_ADD);
  sprite->ResetTransform();
  sprite->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
  sprite->RotateX((i32)RadianToAngle(f.angleX));
  sprite->RotateZ((i32)RadianToAngle(f.angleZ));
  sprite->SetScale(0.25f, 0.25f, 0.25f);
  sprite->SetPosition(f.position.x, f.position.y, f.position.z);
  Finish(sprite);
}

void DrawSnow(Background81State& s) {
  if (!s.snowBatch) return;
  s.snowBatch->Clear();
  const RECT texels = {0, 0, 63, 63};
  for (i32 i = 0; i < kBackground81Flakes; ++i) {
    if (!s.snow.visible[i]) continue;
    const Vector3& p = s.snow.position[i];
    s.snowBatch->AddParticle(p.x, p.y, p.z, 10.0f, 10.0f, &texels, 0xFFFFFFFF);
  }
  s.snowBatch->Draw();
}

void DrawFeathers(const Background81State& s) {
  for (i32 i = 0; i < kBackground81Feathers; ++i) {
    const Background81Feather& f = s.feathers[i];
    if (!f.visible) continue;
    // Feathers 0 to 199 use slot 1, 200 to 399 slot 2 and so on, so kFeatherSlots covers no more
    // than 800 feathers.
    const ParticleSpriteSlot& slot = gParticleSprites.slots[kFeatherSlots[i / 200]];
    DrawFeatherSprite(FirstPlane(slot.b), f);
    DrawFeatherSprite(FirstPlane(slot.plain), f);
  }
}

void DrawSpace(Background81State& s) {
  f32 tiltZ = 0.0f;
  f32 tiltX = 0.0f;
  const i32 heroine = PlayerFindById(ManualPlayerId);
  if (heroine < 0) {
    WriteLog("▲マニュアルプレイヤーをロストしました。\n");
  } else {
    // A heroine at x 240 tilts the sphere by -0.125 radians, about 7 degrees; without her both
    // tilts stay 0.
    tiltZ = PlayerList[heroine].position.x / 480.0f * -0.25f;
    tiltX = PlayerList[heroine].position.y / 480.0f * 0.25f;
  }
  SetFog(920.0f, 1000.0f, 0xFF000000);
  Background81SetSpaceCamera();
  Model* m = s.spaceModel;
  DrawModelAt(m, s.spaceAlpha, s.cameraPosition.x, s.cameraPosition.y, s.cameraPosition.z);
  m->RotateZ((i32)RadianToAngle(tiltZ));
  m->RotateX((i32)RadianToAngle(tiltX));
  m->SetTextureOffsetV(-s.spaceScroll, -1);
  Finish(m);
}

void DrawBackLayer(Background81State& s) {
  Background80SetStates();
  Mode3DSetLight(s.sceneLight[0], s.sceneLight[1], s.sceneLight[2], s.sceneLight[3], false);
  Background81SetBackCamera();
  ClearTarget(0xFF000000);
  ClearZBuffer(1.0f);
  const f32 slow = BackgroundSlowFactor();
  const f32 pitch = Pitch(s);
  // At view y 1.5 the pitch is about 56 degrees and the alpha 0.62 at a slow factor of 1. A level
  // or lowered view gives 0, leaving only the black clear behind the scene.
  f32 skyAlpha = std::sin(pitch) * slow * 0.75f;
  if (skyAlpha < 0.0f) skyAlpha = 0.0f;
  if (skyAlpha > 1.0f) skyAlpha = 1.0f;
  DrawModelAt(s.skyModel, skyAlpha, 0.0f, s.cameraPosition.y, 0.0f);
  Finish(s.skyModel);
  // The terrain's white fog takes the sky's alpha, so haze and sky grow and fade together.
  Mode3DSetFog(255, 255, 255, skyAlpha, 0.0f, 2000.0f);
  // From phase 500 on the camera leaves the ground, so the lowered view of phase 510 shows no
  // terrain.
  if (s.phase < 500) {
    Model* t = s.terrainModel;
    t->ResetTransform();
    t->SetPosition(0.0f, 0.0f, 0.0f);
    t->RotateY((i32)RadianToAngle(s.terrainAngle));
    Finish(t);
  }
  Mode3DSetFog(0, 0, 0, 1.0f, 0.0f, 2000.0f);
  SetBlendMode(BLEND_ADD);
  Mode3DSetFog(0, 0, 0, 1.0f, 0.0f, 1500.0f);
  // Looking level, each layer lies 50 further back than the one below, 450 for the top one; the
  // further the view is from level, the smaller the step.
  const f32 skew = std::cos(pitch) * s.cloudSkew;
  for (i32 i = 0; i < 10; ++i) {
    Model* c = s.cloudModel;
    DrawModelAt(c, slow, 0.0f, 500.0f + 200.0f * (f32)i, (f32)i * skew);
    c->RotateY((i32)RadianToAngle((f32)i * kPi / 6.0f + s.cloudAngle));
    Finish(c);
  }
  SetFog(1.0f, 3000.0f, 0xFF000000);
  SetBlendMode(BLEND_ADD);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  // The wind sphere is centred on the camera; if it wrote depth, it could hide the flakes and
  // feathers beyond it, which are drawn later.
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  Model* w = s.windModel;
  w->ResetTransform();
  w->SetColor(s.windAlpha, 1.0f, 1.0f, 1.0f, -1);
  w->SetTextureOffsetV(s.windScroll, -1);
  w->SetPosition(s.cameraPosition.x, s.cameraPosition.y, s.cameraPosition.z);
  w->RotateX(DegreeToAngle(90));
  Finish(w);
  DrawSnow(s);
  DrawFeathers(s);
  SetBlendMode(BLEND_NORMAL);
  if (s.ringFadeOn) Background81DrawExtension();
  // Space comes last: it covers the rest as its alpha rises, and it leaves its own camera and fog
  // set.
  if (s.spaceAlpha > 0.0f) DrawSpace(s);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_FOGENABLE, 0);
}

}  // namespace

// 210 leaves phaseFrames alone so the sway goes on under the nod; every other phase restarts it.
// Only 500 clears climbSpeed, so the climb begins from a standstill.
void Background81SetPhase(i32 phase) {
  Background81State& s = gBackground81;
  s.phase = phase;
  if (phase == 210) {
    s.nodFrames = 0;
  } else if (phase == 500) {
    s.climbSpeed = 0.0f;
    s.phaseFrames = 0;
  } else {
    s.phaseFrames = 0;
  }
}

void Background81StartRingFade() {
  Background81State& s = gBackground81;
  s.ringFadeOn = 1;
  s.ringFrames = 0;
  s.ringAlpha = 0.0f;
}

void Background81ResetSnow() {
  Background81State& s = gBackground81;
  for (i32 i = 0; i < kBackground81Flakes; ++i) {
    Vector3& p = s.snow.position[i];
    Vector3& v = s.snow.velocity[i];
    p.y = GetRandomFloat(0.0f, 2500.0f);
    p.x = GetRandomFloat(-750.0f, 750.0f);
    p.z = GetRandomFloat(-750.0f, 750.0f);
    const f32 fall = GetRandomFloat(0.0f, 0.5f);
    v.y = -(fall + 0.5f);
    v.x = GetRandomFloat(-0.1f, 0.1f);
    v.z = GetRandomFloat(-0.1f, 0.1f);
    s.snow.visible[i] = 1;
  }
  for (Background81Feather& f : s.feathers) {
    f.position.y = GetRandomFloat(0.0f, 1500.0f);
    const f32 x = GetRandomFloat(-750.0f, 750.0f);
    f.position.x = x / 2.0f;
    const f32 z = GetRandomFloat(-750.0f, 750.0f);
    f.position.z = z / 2.0f;
    const f32 fall = GetRandomFloat(0.0f, 0.5f);
    f.velocity.y = -(fall + 0.5f);
    f.velocity.x = GetRandomFloat(-0.1f, 0.1f);
    f.velocity.z = GetRandomFloat(-0.1f, 0.1f);
    f.spinX = GetRandomFloat(-0.05f, 0.05f);
    f.spinZ = GetRandomFloat(-0.05f, 0.05f);
    f.angleX = GetRandomFloat(-kPi, kPi);
    f.angleZ = GetRandomFloat(-kPi, kPi);
    // Flakes show at once, but feathers stay hidden until they have fallen out and respawn with
    // featherVisible set.
    f.visible = 0;
  }
}

void Background81UpdateRingFade() {
  Background81State& s = gBackground81;
  // Alpha rises in about 40 frames, holds until frame 200, then falls over about 100, after which
  // ringFadeOn is cleared and both the tunnel and the rings stop being drawn.
  if (s.ringFrames < 100) {
    if (s.ringAlpha < 1.0f)
      s.ringAlpha += 0.025f;
    else
      s.ringAlpha = 1.0f;
  } else if (s.ringFrames > 200) {
    if (s.ringAlpha > 0.0f) s.ringAlpha -= 0.01f;
    if (s.ringAlpha <= 0.0f) s.ringFadeOn = 0;
  }
  s.ringFrames += 1;
}

void Background81Init() {
  BackgroundLogLine(kLogName, "Init start");
  Background81State& s = gBackground81;
  ReleaseAll(s);
  s.phase = 100;
  s.phaseFrames = 0;
  s.nodFrames = 0;
  s.terrainAngle = 0.0f;
  s.windScroll = 0.0f;
  s.spaceScroll = 0.0f;
  s.cloudAngle = 0.0f;
  s.cloudSkew = 50.0f;
  s.windAlpha = 0.5f;
  s.spaceAlpha = 0.0f;
  s.snowVisible = 0;
  s.featherVisible = 0;
  s.spaceOn = 0;
  s.ringFrames = 0;
  s.ringFadeOn = 0;
  s.ringAlpha = 0.0f;
  // A zero velocity stays zero however large `fall` is, so flakes and feathers hang here until
  // Background81ResetSnow gives them speeds.
  for (i32 i = 0; i < kBackground81Flakes; ++i) {
    s.snow.position[i] = {0.0f, 2500.0f, 0.0f};
    s.snow.velocity[i] = {0.0f, 0.0f, 0.0f};
    s.snow.visible[i] = 1;
  }
  for (Background81Feather& f : s.feathers) f = Background81Feather{{0.0f, 1500.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0, 0.0f, 0.0f};
  CreateScenery(s);
  s.sceneLight[0] = 0.85f;
  s.sceneLight[1] = 0.85f;
  s.sceneLight[2] = 0.85f;
  s.sceneLight[3] = 0.8f;
  BackgroundResetView(2);
  s.cameraPosition = {0.0f, 500.0f, -100.0f};
  s.viewDirection = {0.0f, -0.5f, 1.0f};
  BackgroundLogLine(kLogName, "Init orver");
}

void Background81Exit() {
  BackgroundLogLine(kLogName, "Exit start");
  ReleaseAll(gBackground81);
  BackgroundLogLine(kLogName, "Exit orver");
}

void Background81Update() {
  Background81State& s = gBackground81;
  // Gives 3 for a level view, near 6 straight up and near 0 straight down, so flakes rush past
  // faster the more the camera faces them.
  const f32 fall = (std::sin(Pitch(s)) + 1.0f) * 3.0f;
  for (i32 i = 0; i < kBackground81Flakes; ++i) {
    Vector3& p = s.snow.position[i];
    Vector3& v = s.snow.velocity[i];
    p.x += fall * v.x;
    p.y += fall * v.y;
    p.z += fall * v.z;
    if (p.y < kRespawnBelow) {
      Respawn(p, v, 2500.0f, 1.0f);
      // The flag is taken over only on respawn, so switching snowVisible makes the snow thicken or
      // thin out flake by flake rather than at once.
      s.snow.visible[i] = s.snowVisible;
    }
  }
  for (Background81Feather& f : s.feathers) {
    f.position.x += fall * f.velocity.x * 0.5f;
    f.position.y += fall * f.velocity.y * 0.5f;
    f.position.z += fall * f.velocity.z * 0.5f;
    f.angleX += f.spinX;
    f.angleZ += f.spinZ;
    if (f.position.y < kRespawnBelow) {
      Respawn(f.position, f.velocity, 1500.0f, 2.0f);
      f.visible = s.featherVisible;
    }
  }
  StepPhase(s);
  if (s.ringFadeOn) Background81UpdateRingFade();
  // The overlay fades in over about 200 frames and out over about 40; its scroll stands still
  // while it is off.
  if (s.spaceOn == 1) {
    s.spaceAlpha += 0.005f;
    if (s.spaceAlpha > 1.0f) s.spaceAlpha = 1.0f;
    Scroll(s.spaceScroll, 0.0005f);
  } else {
    if (s.spaceAlpha >= 0.0f) s.spaceAlpha -= 0.025f;
    if (s.spaceAlpha < 0.0f) s.spaceAlpha = 0.0f;
  }
  s.phaseFrames += 1;
  s.nodFrames += 1;
}

void Background81SetBackCamera() {
  const Background81State& s = gBackground81;
  const Vector3 eye = s.cameraPosition;
  // Only the direction counts for the camera, so viewDirection need not have length 1.
  const Vector3 target = {eye.x + s.viewDirection.x, eye.y + s.viewDirection.y, eye.z + s.viewDirection.z};
  ApplyCamera(eye, target, {0.0f, 1.0f, 0.0f});
}

void Background81SetSpaceCamera() {
  const Background81State& s = gBackground81;
  const Vector3 eye = s.cameraPosition;
  const Vector3 target = {eye.x, eye.y + 100.0f, eye.z};
  // This view runs straight up along the y axis, so z must serve as the up vector; with y the roll
  // would be undefined.
  ApplyCamera(eye, target, {0.0f, 0.0f, 1.0f});
}

void Background81DrawExtension() {
  Background81State& s = gBackground81;
  BackgroundVeilPass();
  // The scroll advances while drawing rather than in Update, so the pause is checked here to keep
  // the picture still.
  if (!gPause.active) Scroll(gBackground81Carry.extensionScroll, 0.0015f);
  Model* m = s.extensionModel;
  DrawModelAt(m, s.ringAlpha, 0.0f, 0.0f, 0.0f);
  m->SetTextureOffsetU(gBackground81Carry.extensionScroll, -1);
  Finish(m);
  SetBlendMode(BLEND_NORMAL);
}

void Background81DrawRings() {
  Background81State& s = gBackground81;
  const i32 boss = EnemyFindById(11);
  if (boss < 0) return;
  const f32 x = EnemyTable[boss].position[0];
  const f32 y = EnemyTable[boss].position[1];
  const f32 zoom = gScreenView.zoom;
  BackgroundBossCamera(x, y, zoom);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  BackgroundWhiteLight();
  SetBlendMode(BLEND_ADD);
  if (!gPause.active) Turn(gBackground81Carry.ringSpin, 0.0075f);
  const f32 a = s.ringAlpha;
  Model* const order[4] = {s.ringBModel, s.ringModel, s.ringBModel, s.ringModel};
  // ringAlpha also opens the rings: at 0.5 they lie at heights 60 and -60 with a tilt of 0.125
  // radians, at 1.0 at 120 and -120 with 0.25.
  const f32 heights[4] = {120.0f * a, 120.0f * a, -120.0f * a, -120.0f * a};
  for (i32 i = 0; i < 4; ++i) {
    Model* m = order[i];
    DrawModelAt(m, a, 0.0f, heights[i], 0.0f);
    m->RotateX((i32)RadianToAngle(a * 0.25f));
    m->RotateY((i32)RadianToAngle(gBackground81Carry.ringSpin));
    Finish(m);
  }
  SetBlendMode(BLEND_NORMAL);
}

void Background81Draw(BackgroundPass pass) {
  Background81State& s = gBackground81;
  // CreateScenery makes the sky model together with the rest, so this one pointer tells whether
  // there is any scenery to draw.
  if (!s.skyModel) return;
  if (pass == 1) {
    DrawBackLayer(s);
    return;
  }
  Background48SetFrontStates();
  if (s.ringFadeOn) Background81DrawRings();
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  SetRenderState(DRS_FOGENABLE, 0);
}
