// CD audio through MCI command strings, and the audio mixer whose line volumes are saved at
// start-up and put back at shutdown. This system has no CD device and no mixer device: every
// command string goes nowhere and every status query answers with an empty reply, so the
// service answers as it would on a machine without them.
#pragma once
#include <string>
#include <vector>

#include "engine/types.h"

// One of the four mixer lines: 0 line out, 1 wave out, 2 synthesizer, 3 CD audio.
struct MixerLine {
  u32 present;
  u32 savedVolume;
  u32 control;  // the volume control's id
  u32 value;    // 0 to 65535
  u32 line;     // the line's id
};

struct MciState {
  u32 cdReady;
  i32 trackCount;
  u32 trackStart[100];
  u32 trackLength[100];
  u32 cdPlaying;
  u32 cdLoop;
  i32 cdFrom;
  i32 cdTo;
  char commandText[256];
  MixerLine lines[4];
  u32 mixerReady;
};
MciState& GetMciState();

u32 InitializeMci();
void DestroyMci();
void StopCdAudio();
void StopWaveAudio();
void StopMidiAudio();
void PlayCdTracks(i32 from, i32 to, u32 loop);
void HandleMciNotify();

u32 InitializeAudioMixer();
void EnumerateMixerLines(u32 deviceId, uintptr_t mixer);
u32 FindVolumeControl(uintptr_t mixer, const MixerLine* line, u32 index);
u32 SetMixerVolume(u32 volume, u32 index);
void RestoreMixerVolumes();

// Tests: every command string sent, in order, while set.
void SetMciCommandCapture(std::vector<std::string>* capture);
