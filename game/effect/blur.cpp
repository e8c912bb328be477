/*
 * Fades a stored screen image in and out over the frame. BlurSet starts or extends the effect,
 * BlurUpdate moves the level one step per call, and BlurDraw draws nothing until captured is 1.
 */
#include "game/effect/blur.h"

#include "engine/app_frame.h"
#include "engine/texture.h"

BlurState gBlur = {0, 0.0f, 0, 0, 0, 1, nullptr};

void BlurInit() {
  WriteLog("-------------------------->> Blur Init start <<--------------------------\n");
  gBlur.texture = CreateScreenTexture(1024, 1024, nullptr);
  gBlur.active = 0;
  gBlur.level = 0.0f;
  gBlur.maxAlpha = 0;
  gBlur.frames = 0;
  gBlur.captured = 0;
  // The blend mode too, so that a play (and its digest) never starts from the last play's blur.
  gBlur.blendMode = 1;
  WriteLog("-------------------------->> Blur Init orver <<--------------------------\n");
}

void BlurExit() {
  WriteLog("-------------------------->> Blur Exit start <<--------------------------\n");
  if (gBlur.texture) {
    gBlur.texture->Release();
    gBlur.texture = nullptr;
  }
  WriteLog("-------------------------->> Blur Exit orver <<--------------------------\n");
}

void BlurSet(i32 frames, i32 maxAlpha, u32 blendMode, f32 startLevel) {
  if (gBlur.active == 1) {
    // A running blur is only ever prolonged.
    if (frames > gBlur.frames) gBlur.frames = frames;
  } else {
    // A start during the fade-out also lands here, so the old capture is not drawn again.
    gBlur.captured = 0;
    gBlur.frames = frames;
  }
  gBlur.maxAlpha = maxAlpha;
  gBlur.active = 1;
  gBlur.blendMode = blendMode;
  // Only ever raises the level, so a restart mid-fade does not dim abruptly.
  if (gBlur.level < startLevel) gBlur.level = startLevel;
}

void BlurUpdate() {
  // With frames at 1, this call still raises the level; the next clears active and begins the
  // slower decay.
  if (gBlur.frames > 0) {
    gBlur.frames -= 1;
    if (gBlur.active == 1) {
      if (gBlur.level < 1.0f) gBlur.level += 0.05f;
      return;
    }
  } else {
    gBlur.active = 0;
  }
  if (gBlur.level > 0.0f) gBlur.level -= 0.01f;
}

void BlurDraw() {
  if (!(gBlur.level > 0.0f) || gBlur.captured != 1 || !gBlur.texture) return;
  // For example, maxAlpha 128 at level 0.5 gives alpha 64, so colour is 0x40FFFFFF.
  u32 a = (u32)(i32)((f32)gBlur.maxAlpha * gBlur.level);
  u32 colour = (a & 0xFF) << 24 | 0x00FFFFFFu;
  RECT dest = {0, 0, 640, 480};
  RECT src = {0, 0, 640, 480};
  gBlur.texture->Draw(&dest, 0.0f, &src, colour, gBlur.blendMode);
}
