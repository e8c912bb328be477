// Sound effects and voices: the effects of se.dat loaded once at start, one voice line at a time
// from se2.dat or se3.dat, each played through a gate that lets an id start once a frame.
#pragma once
#include "engine/types.h"

constexpr i32 kSoundEffectIdCount = 66;  // 0 to 64 the effects, 65 the current voice
constexpr i32 kSoundSlotCount = 70;
constexpr i32 kSoundVoiceId = 65;

struct SoundSlot {
  u32 loaded;
  i32 copies;
  u32 buffer[10];  // audio output buffers
  i32 volume[10];  // hundredths of a decibel, -10000 to 0
  u32 frequency[10];
  u32 baseFrequency;
  i32 pan[10];
  i32 nextCopy;
  char name[31];
};

struct SoundEffectGate {
  i32 slot;     // -1 none
  u8 mayPlay;   // 1: may start this frame
  i32 cooldown; // frames until it may start again
};

struct SoundEffectState {
  u8 ready;
  char folder[260];
  char archive[300];
  SoundSlot slots[kSoundSlotCount];
  SoundEffectGate gates[kSoundEffectIdCount];
};
extern SoundEffectState gSoundEffect;

void SoundEffectInit();
i32 SoundDeviceCreate();
void SoundDeviceRelease();
void SoundEffectUnloadAll();
void SoundEffectSetArchive(const char* name);
i32 SoundEffectLoadSlot(const char* name, i32 copies);
void SoundEffectFreeSlot(i32 slot);
void SoundEffectLoadAll();
void SoundEffectPlaySlot(i32 slot, i32 copy);
void SoundEffectStopSlot(i32 slot, i32 copy);
void SoundEffectAddVolume(i32 slot, i32 copy, i32 steps);
void SoundEffectApplyVolume();
void SoundEffectApplyVolumeOne(i32 id);
void SoundEffectUnload(i32 id);
void SoundEffectLoadVoice(i32 id, const char* name, const char* archive);
void SoundEffectPlay(i32 id);
void SoundEffectPlayTimed(i32 id, i32 frames);
void SoundEffectGateStep();
// The main loop's shutdown: the unload and the device release between the Exit log pair.
void SoundEffectExit();

// The attenuation steps (hundreds of hundredths of a decibel) of a configured level 0 to 10.
i32 SoundEffectLevelSteps(i32 level);
// The entry name of an effect id (0 to 64).
const char* SoundEffectEntryName(i32 id);
