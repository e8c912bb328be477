/*
 * Runs three separate timers in global records: a veil over the whole picture, a time scale for
 * slow motion, and a hit stop that works by changing the frame rate. A Set method arms a record
 * and its Update method moves it on one step per call. FadeDraw gets its colour from
 * FadeVeilColour and draws nothing while no fade is active. FadeInit loads the loading picture and
 * FadeExit releases it. The debug bytes sit apart from the timers.
 */
#include "game/shell/fade.h"

#include "engine/app_frame.h"
#include "engine/present.h"
#include "engine/primitive2d.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"

FadeState gFade = {0, 0, 0.0f, 0.0f, 0, nullptr};
SlowState gSlow = {0, 1.0f, 0};
HitStopState gHitStop = {0, 0, 0};

namespace {

struct FadeKind {
  bool white;
  bool fadesIn;  // the veil lifts: alpha 255 - p * 255
  // Progress added per update: 0.05 ends a fade in about 20 updates, 0.01 in about 100, 0.0025 in
  // about 400.
  f32 speed;
};

// Kinds 1 to 9.
const FadeKind kKinds[10] = {
    {false, false, 0.0f},    {false, false, 0.05f}, {false, false, 0.01f}, {false, false, 0.0025f},
    {false, true, 0.05f},    {false, true, 0.01f},  {false, true, 0.0025f}, {true, false, 0.01f},
    {true, false, 0.0025f},  {true, true, 0.01f},
};

bool KnownKind(u32 kind) { return kind >= 1 && kind <= 9; }

// The extra-option block that the main loop resets first.
struct ExtraOptionBlock {
  u32 words[8];
} gExtraOption;

}  // namespace

void FadeSet(u32 kind) {
  gFade.active = 1;
  gFade.kind = kind;
  gFade.progress = 0.0f;
  gFade.done = 0;
  // The kind must be 1 to 9 for the fade to end: with another kind the record stays active but
  // nothing advances or draws it.
  if (KnownKind(kind)) gFade.speed = kKinds[kind].speed;
  WriteLog("●フェードをセットしました。\n");
}

void FadeUpdate() {
  // A finished fade stays active for one more update, so a frame with the veil at its final
  // strength is drawn before it goes.
  if (gFade.active && gFade.done) {
    gFade.active = 0;
    return;
  }
  if (gFade.active && KnownKind(gFade.kind)) {
    gFade.progress += gFade.speed;
    if (gFade.progress >= 1.0f) {
      gFade.progress = 1.0f;
      gFade.done = 1;
    }
  }
}

bool FadeVeilColour(u32* argb) {
  if (!gFade.active || !KnownKind(gFade.kind)) return false;
  const FadeKind& k = kKinds[gFade.kind];
  // Progress 0.5 gives 127 for a closing veil and 128 for a lifting one.
  u32 alpha = (u32)(i32)(gFade.progress * 255.0f);
  if (k.fadesIn) alpha = 255 - alpha;
  *argb = (alpha & 0xFF) << 24 | (k.white ? 0xFFFFFFu : 0u);
  return true;
}

void FadeDraw() {
  u32 colour = 0;
  if (!FadeVeilColour(&colour)) return;
  Begin2D(1);
  RECT all = {0, 0, 640, 480};
  FillRect(&all, colour);
  End2D();
}

// Opens and presents a scene of its own, so call it outside any other scene.
void LoadingIndicatorDraw() {
  if (BeginScene()) {
    ClearTarget(0xFF000000);
    ClearZBuffer(1.0f);
    if (gFade.loadingPicture) {
      RECT dst = {460, 435, 620, 475};
      RECT src = {0, 0, 159, 39};
      gFade.loadingPicture->Draw(&dst, 0.0f, &src, 0xFFFFFFFF, 1);
    }
    EndScene();
  }
  Mode3DPresent();
  SetBlendMode(1);
}

void FadeInit() {
  WriteLog("-------------------------->> Fade Init start <<--------------------------\n");
  gFade.active = 0;
  gFade.loadingPicture = CreateTextureFromPack("mdl\\menuMdl.dat", "fde_loading", 1, nullptr);
  WriteLog("-------------------------->> Fade Init orver <<--------------------------\n");
}

void FadeExit() {
  WriteLog("-------------------------->> Fade Exit start <<--------------------------\n");
  if (gFade.loadingPicture) {
    gFade.loadingPicture->Release();
    gFade.loadingPicture = nullptr;
  }
  WriteLog("-------------------------->> Fade Exit orver <<--------------------------\n");
}

void SlowSet(i32 frames) {
  if (!gSlow.active) {
    gSlow.active = 1;
    gSlow.frames = frames;
  } else if (frames > gSlow.frames) {
    gSlow.frames = frames;
  }
}

void SlowUpdate() {
  // The scale falls by 0.05 per update to about 0.5, holds, then climbs back by 0.01. The last
  // counted update does both steps: after SlowSet(1) one update leaves 0.96.
  if (gSlow.frames >= 1) {
    if (gSlow.timeScale > 0.5f) gSlow.timeScale -= 0.05f;
    gSlow.frames -= 1;
  }
  if (gSlow.frames < 1 && gSlow.timeScale < 1.0f) {
    gSlow.timeScale += 0.01f;
  }
  if (gSlow.timeScale >= 1.0f) {
    gSlow.timeScale = 1.0f;
    gSlow.active = 0;
  }
}

void SlowReset() {
  gSlow.active = 0;
  gSlow.frames = 0;
  gSlow.timeScale = 1.0f;
}

void HitStopSet(i32 frames) {
  gHitStop.active = 1;
  // A longer stop extends the countdown and keeps the ramp; otherwise the ramp restarts, so the
  // rate drops from 58 again.
  if (frames > gHitStop.frames)
    gHitStop.frames = frames;
  else
    gHitStop.ramp = 0;
}

bool HitStopUpdate() {
  if (gHitStop.frames < 1) {
    gHitStop.active = 0;
    SetFrameRate(60);
    return true;
  }
  i32 rate;
  if (gHitStop.frames < 10) {
    // The rate climbs back as the stop ends: 33 with 9 frames left, 57 with 1 left.
    rate = (20 - gHitStop.frames) * 3;
  } else {
    if (gHitStop.ramp < 30) gHitStop.ramp += 2;
    rate = 60 - gHitStop.ramp;
  }
  SetFrameRate((u32)rate);
  gHitStop.frames -= 1;
  // Playback runs at full speed while the counters still move.
  if (gPlayState.replayKind == 1) SetFrameRate(60);
  return true;
}

void HitStopReset() {
  gHitStop.active = 0;
  gHitStop.frames = 0;
  gHitStop.ramp = 0;
  SetFrameRate(60);
}

void ExtraOptionInit() {
  WriteLog("-------------------------->> ExtraOption Init start <<--------------------------\n");
  gExtraOption = ExtraOptionBlock{};
  WriteLog("-------------------------->> ExtraOption Init orver <<--------------------------\n");
}

u8 ExtraOptionByte(i32 index) {
  if (index < 0 || index >= 8) return 0;
  return reinterpret_cast<const u8*>(gExtraOption.words)[index];
}

void ExtraOptionSetByte(i32 index, u8 value) {
  if (index < 0 || index >= 8) return;
  reinterpret_cast<u8*>(gExtraOption.words)[index] = value;
}
