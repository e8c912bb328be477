// The program's audio output: one device, and a mixer of static PCM buffers (the sound
// effects and voices) and of streams that a callback feeds (the music, the movie's sound).
// The mix runs at 44,100 frames a second in 16-bit stereo. The headless backend opens no
// device: the mix is then made only when a test asks for it.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t kPlatformAudioRate = 44100;

// Counted: every successful open needs its close; the device closes with the last.
// False when no audio device can be opened (the callers then run silent).
bool PlatformAudioOpen();
void PlatformAudioClose();
bool PlatformAudioIsOpen();

// The layout of PCM sample bytes: 1 or 2 channels, 8-bit unsigned or 16-bit signed
// little-endian, any rate from 100 to 200,000 frames a second.
struct PlatformPcmFormat {
  uint16_t channels;
  uint32_t samplesPerSecond;
  uint16_t bitsPerSample;
};

// Volumes are in hundredths of a decibel, 0 (as recorded) down to -10000 (silence); pan from
// -10000 (left only) to 10000 (right only), the other side being lowered by that much.
constexpr int32_t kPlatformVolumeMin = -10000;
constexpr int32_t kPlatformPanLeft = -10000;
constexpr int32_t kPlatformPanRight = 10000;

// Status bits of a sound.
constexpr uint32_t kPlatformSoundPlaying = 1;
constexpr uint32_t kPlatformSoundLooping = 4;

// Static buffers: the samples are copied in at creation. A handle of 0 is no buffer; every call
// on an unknown handle fails (false, 0) and changes nothing.
uint32_t PlatformSoundCreate(const PlatformPcmFormat& format, const void* bytes, size_t byteCount);
// A second buffer that shares the first one's samples, with its volume, pan and rate, stopped
// at position 0.
uint32_t PlatformSoundDuplicate(uint32_t sound);
void PlatformSoundRelease(uint32_t sound);
// Plays from the current position; a buffer that is already playing keeps its position.
bool PlatformSoundPlay(uint32_t sound, bool looping);
// Stops where it is (the position stays).
bool PlatformSoundStop(uint32_t sound);
// Play position in bytes of the original sample layout; set rounds down to a whole frame.
bool PlatformSoundSetPosition(uint32_t sound, uint32_t byteOffset);
bool PlatformSoundGetPosition(uint32_t sound, uint32_t* byteOffset);
bool PlatformSoundSetVolume(uint32_t sound, int32_t hundredthsOfDecibel);  // clamped
bool PlatformSoundGetVolume(uint32_t sound, int32_t* hundredthsOfDecibel);
bool PlatformSoundSetPan(uint32_t sound, int32_t pan);  // clamped
bool PlatformSoundGetPan(uint32_t sound, int32_t* pan);
uint32_t PlatformSoundGetFrequency(uint32_t sound);  // frames a second, 0 for no buffer
uint32_t PlatformSoundGetStatus(uint32_t sound);     // kPlatformSound* bits
uint32_t PlatformSoundByteSize(uint32_t sound);

// Streams: 'fill' writes up to 'frames' frames of interleaved 16-bit samples ('channels' per
// frame) and returns how many it wrote; a short count is heard as silence and the stream goes
// on. It runs on the mixing thread with the mixer locked: it must not call this interface.
using PlatformAudioFill = size_t (*)(void* user, int16_t* out, size_t frames);
uint32_t PlatformAudioStreamCreate(uint16_t channels, uint32_t samplesPerSecond, PlatformAudioFill fill,
                                   void* user);
// After it returns, 'fill' is not running and is never called again.
void PlatformAudioStreamRelease(uint32_t stream);
bool PlatformAudioStreamPlay(uint32_t stream);
bool PlatformAudioStreamStop(uint32_t stream);
// Linear gain, 0 (silence) to 1 (as fed).
bool PlatformAudioStreamSetGain(uint32_t stream, float gain);

// Tests: mixes 'frames' frames (interleaved stereo) from every playing source, as the device
// would, without the device. Only meaningful while no device runs (the headless backend).
void PlatformAudioRenderForTest(int16_t* out, size_t frames);
// Tests: number of sources alive, and the number of mixes the device has asked for.
size_t PlatformAudioSourceCountForTest();
uint64_t PlatformAudioDeviceMixCountForTest();
// Tests: blocks until the device has asked for at least 'count' mixes in total.
void PlatformAudioWaitDeviceMixesForTest(uint64_t count);
