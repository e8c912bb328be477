// Background music: one archive (bgm.dat) of 20 tracks; scenes ask for a track and the music step
// fades the playing one out over 100 frames before it starts the next.
#pragma once
#include "engine/types.h"

struct BgmTrack {
  u32 offset;
  u32 length;
};

struct PlatformMusicPlayer;

struct BgmState {
  u8 available;
  i32 current;
  i32 requested;
  i32 fade;
  PlatformMusicPlayer* player;  // of the current track, or null
  BgmTrack table[21];
};
extern BgmState gBgm;

void BgmInit();
void BgmExit();
void BgmRequest(i32 track, bool restart);
void BgmStep();
void BgmApplyVolume();
void BgmSetFade(i32 level);

// The shared level table of the music and the sound effects (levels 0 to 10; others are clamped).
f32 VolumeLevelFactor(i32 level);
