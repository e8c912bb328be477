// Screen time: the fade veil and the loading mark, slow motion for the backgrounds, the hit stop
// that lowers the frame rate for a heavy hit, and the start-up hook of the extra-option block.
#pragma once
#include "engine/types.h"

class Texture;

struct FadeState {
  u8 active;
  u32 kind;
  f32 speed;
  f32 progress;
  u8 done;
  Texture* loadingPicture;
};

struct SlowState {
  u8 active;
  f32 timeScale;
  i32 frames;
};

struct HitStopState {
  u8 active;
  i32 frames;
  i32 ramp;
};

extern FadeState gFade;
extern SlowState gSlow;
extern HitStopState gHitStop;

void FadeSet(u32 kind);
void FadeUpdate();
void FadeDraw();
// The alpha and colour FadeDraw fills the screen with; false when this fade draws nothing.
bool FadeVeilColour(u32* argb);
void LoadingIndicatorDraw();
// The main loop's start and stop of the fade (the loading picture).
void FadeInit();
void FadeExit();

void SlowSet(i32 frames);
void SlowUpdate();
void SlowReset();

void HitStopSet(i32 frames);
bool HitStopUpdate();
void HitStopReset();

void ExtraOptionInit();
// The eight debug switch bytes of the block, 0 unless set by hand: byte 0 makes the players
// untouchable, byte 1 shows every hit shape.
u8 ExtraOptionByte(i32 index);
void ExtraOptionSetByte(i32 index, u8 value);
