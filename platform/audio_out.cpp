/*
 * Mixes sound buffers and fed streams into 16-bit stereo, for an SDL device or, headless, for a
 * caller that asks. The sources live in one map keyed by handle. The Sound and Stream functions
 * change a source's state there, and Mix reads that state, advances each playing source and sums
 * it. The device callback runs on SDL's audio thread, so g_lock covers both sides, and Mix expects
 * it held. The sources don't depend on the open count: they can be created before the device opens
 * and they outlive its close.
 */
#include "platform/audio_out.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/backend.h"

namespace {

// One playable thing, static buffer or stream; isStream decides which fields count. The default
// copy is what a duplicate starts from: it shares the samples through the pointer but has its own
// position and gains.
struct Source {
  bool isStream = false;
  // Static buffers: the samples as 16-bit, 'channels' per frame, shared between duplicates.
  std::shared_ptr<const std::vector<int16_t>> samples;
  uint32_t frameCount = 0;
  uint16_t channels = 1;
  uint16_t bytesPerFrame = 2;  // of the original layout, for byte positions
  uint32_t rate = kPlatformAudioRate;
  uint64_t position = 0;  // source frames, 32.32 fixed point
  bool playing = false;
  bool looping = false;
  int32_t volume = 0;
  int32_t pan = 0;
  float gain = 1.0f;  // streams
  // Derived by UpdateGains from volume or gain and from pan. Code that changes one of those must
  // call it again, as the mixer reads just these two.
  float gainLeft = 1.0f, gainRight = 1.0f;
  // Streams: frames fetched from 'fill' and not yet passed.
  PlatformAudioFill fill = nullptr;
  void* user = nullptr;
  std::vector<int16_t> pending;
};

std::mutex g_lock;  // guards everything below; the device callback takes it too
std::map<uint32_t, Source> g_sources;
// Starts at 1 because 0 means no buffer to callers.
uint32_t g_nextHandle = 1;
int g_openCount = 0;
SDL_AudioDeviceID g_device = 0;
// Kept between mixes so that their memory is reused; touched with g_lock held.
std::vector<float> g_mixScratch;
std::vector<int16_t> g_streamScratch;
uint64_t g_deviceMixes = 0;
std::condition_variable g_deviceMixed;

// Hundredths of a decibel to a linear factor: -2000 is -20 dB and gives 10^-1 = 0.1. The minimum
// is cut to exact silence, where the formula would leave 0.00001.
float DecibelGain(int32_t hundredths) {
  if (hundredths <= kPlatformVolumeMin) return 0.0f;
  return std::pow(10.0f, (float)hundredths / 2000.0f);
}

// A pan of 2000 leaves the right at g and multiplies the left by 0.1; a pan of 10000 silences the
// left.
void UpdateGains(Source& s) {
  float g = s.isStream ? s.gain : DecibelGain(s.volume);
  // Pan lowers the far side only, as the game's sound library does.
  s.gainLeft = g * (s.pan > 0 ? DecibelGain(-s.pan) : 1.0f);
  s.gainRight = g * (s.pan < 0 ? DecibelGain(s.pan) : 1.0f);
}

// The pointer is good while g_lock stays held: a release on another thread could erase the entry
// afterwards.
Source* Find(uint32_t handle) {
  auto it = g_sources.find(handle);
  return it == g_sources.end() ? nullptr : &it->second;
}

// A stream's handle counts as unknown here, so the Sound functions can't reach a stream;
// FindStream does the reverse.
Source* FindSound(uint32_t handle) {
  Source* s = Find(handle);
  return s && !s->isStream ? s : nullptr;
}

Source* FindStream(uint32_t handle) {
  Source* s = Find(handle);
  return s && s->isStream ? s : nullptr;
}

// Source frames to advance per output frame, in 32.32 fixed point. At 22,050 the step is
// 0x80000000, half a frame, so each source frame spans two output frames.
uint64_t Step(uint32_t rate) { return ((uint64_t)rate << 32) / kPlatformAudioRate; }

// Adds one frame (interpolated between a and b) to the mix.
inline void Accumulate(float* out, const Source& s, const int16_t* a, const int16_t* b, float frac) {
  float l = a[0] + (b[0] - a[0]) * frac;
  // A mono source feeds the same sample to both sides, which then differ by pan alone.
  float r = l;
  if (s.channels == 2) r = a[1] + (b[1] - a[1]) * frac;
  out[0] += l * s.gainLeft;
  out[1] += r * s.gainRight;
}

// Adds up to 'frames' output frames to out. A one-shot that ends midway leaves the rest of out as
// the other sources made it.
void MixStatic(Source& s, float* out, size_t frames) {
  const int16_t* data = s.samples->data();
  const uint64_t step = Step(s.rate);
  const uint64_t end = (uint64_t)s.frameCount << 32;
  const int ch = s.channels;
  for (size_t f = 0; f < frames; ++f) {
    if (s.position >= end) {
      // The empty buffer stops even when looping, since the modulo below would divide by zero.
      if (!s.looping || s.frameCount == 0) {
        // A one-shot buffer rewinds itself when it has played out.
        s.playing = false;
        s.position = 0;
        return;
      }
      // The remainder keeps the overshoot, so the loop stays in time: with 100 frames, position
      // 100.5 becomes 0.5, not 0.
      s.position %= end;
    }
    uint32_t i = (uint32_t)(s.position >> 32);
    // The cast keeps the low 32 bits, the fraction: 0x80000000 gives 0.5.
    float frac = (float)(uint32_t)s.position / 4294967296.0f;
    uint32_t j = i + 1;
    // The last frame blends into the first when looping, and into itself otherwise, so no read
    // passes the end.
    if (j >= s.frameCount) j = s.looping ? 0 : i;
    Accumulate(out + 2 * f, s, data + (size_t)i * ch, data + (size_t)j * ch, frac);
    s.position += step;
  }
}

void MixStream(Source& s, float* out, size_t frames) {
  if (frames == 0) return;
  const uint64_t step = Step(s.rate);
  const int ch = s.channels;
  // Frames needed: the last one read, and its neighbour when it falls between two.
  uint64_t last = s.position + step * (frames - 1);
  // At a half-frame step from position 0, four output frames read at 0, 0.5, 1 and 1.5. The last
  // lies between frames 1 and 2, so three are needed. Three output frames end exactly on frame 1,
  // and two are enough.
  size_t need = (size_t)(last >> 32) + ((uint32_t)last ? 2 : 1);
  size_t have = s.pending.size() / ch;
  if (have < need) {
    size_t want = need - have;
    // Zeroed before the call, because all 'want' frames go into pending however many the feeder
    // wrote; the loop below counts on them being there.
    g_streamScratch.assign(want * ch, 0);
    size_t got = s.fill ? s.fill(s.user, g_streamScratch.data(), want) : 0;
    if (got > want) got = want;
    // What the feeder could not give yet is heard as silence.
    s.pending.insert(s.pending.end(), g_streamScratch.begin(), g_streamScratch.begin() + want * ch);
  }
  const int16_t* data = s.pending.data();
  for (size_t f = 0; f < frames; ++f) {
    uint32_t i = (uint32_t)(s.position >> 32);
    float frac = (float)(uint32_t)s.position / 4294967296.0f;
    const int16_t* a = data + (size_t)i * ch;
    // On a whole frame the neighbour may not have been fetched, so the frame stands in for it.
    Accumulate(out + 2 * f, s, a, (uint32_t)s.position ? a + ch : a, frac);
    s.position += step;
  }
  size_t used = (size_t)(s.position >> 32);
  s.pending.erase(s.pending.begin(), s.pending.begin() + used * ch);
  s.position &= 0xFFFFFFFFull;
}

// With g_lock held.
void Mix(int16_t* out, size_t frames) {
  // Sums are floats on the 16-bit scale, so loud sources can exceed the range together and are
  // clamped once, after the last is added.
  g_mixScratch.assign(frames * 2, 0.0f);
  for (auto& [handle, s] : g_sources) {
    if (!s.playing) continue;
    if (s.isStream)
      MixStream(s, g_mixScratch.data(), frames);
    else
      MixStatic(s, g_mixScratch.data(), frames);
  }
  for (size_t i = 0; i < frames * 2; ++i) {
    long v = lrintf(g_mixScratch[i]);
    out[i] = (int16_t)std::clamp(v, -32768L, 32767L);
  }
}

void DeviceCallback(void*, Uint8* stream, int len) {
  std::lock_guard<std::mutex> hold(g_lock);
  // An output frame is two 16-bit samples, 4 bytes: a request of 4096 bytes is 1024 frames.
  Mix(reinterpret_cast<int16_t*>(stream), (size_t)len / 4);
  ++g_deviceMixes;
  g_deviceMixed.notify_all();
}

// Also guarantees 1, 2 or 4 bytes per frame, so dividing by that size is never by zero.
bool ValidFormat(const PlatformPcmFormat& f) {
  return (f.channels == 1 || f.channels == 2) && (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
         f.samplesPerSecond >= 100 && f.samplesPerSecond <= 200000;
}

}  // namespace

bool PlatformAudioOpen() {
  std::unique_lock<std::mutex> hold(g_lock);
  if (g_openCount > 0) {
    ++g_openCount;
    return true;
  }
  if (!PlatformIsHeadless()) {
    // SDL is called without g_lock, because its audio thread takes g_lock inside the callback.
    hold.unlock();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = (int)kPlatformAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = DeviceCallback;
    // No changes allowed: SDL converts to whatever the hardware takes.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    hold.lock();
    g_device = dev;
    g_openCount = 1;
    hold.unlock();
    // SDL opens a device paused. It starts here, once the handle and count are stored.
    SDL_PauseAudioDevice(dev, 0);
    return true;
  }
  g_openCount = 1;
  return true;
}

void PlatformAudioClose() {
  SDL_AudioDeviceID dev = 0;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_openCount == 0) return;
    if (--g_openCount > 0) return;
    // Taken out under the lock, closed after it. Headless it is 0, and SDL is left alone.
    dev = g_device;
    g_device = 0;
  }
  if (dev) {
    // Closing waits for the callback, which takes g_lock: not held here.
    SDL_CloseAudioDevice(dev);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool PlatformAudioIsOpen() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_openCount > 0;
}

uint32_t PlatformSoundCreate(const PlatformPcmFormat& format, const void* bytes, size_t byteCount) {
  if (!ValidFormat(format) || (!bytes && byteCount)) return 0;
  const size_t bytesPerFrame = (size_t)format.channels * format.bitsPerSample / 8;
  // Rounds down: 7 bytes of 16-bit mono make 3 frames and the odd byte is dropped. Zero bytes
  // still make a valid, empty sound.
  const size_t frames = byteCount / bytesPerFrame;
  if (frames > 0x7FFFFFFFu) return 0;
  auto samples = std::make_shared<std::vector<int16_t>>(frames * format.channels);
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < frames * format.channels; ++i) {
    if (format.bitsPerSample == 8)
      (*samples)[i] = (int16_t)(((int)p[i] - 128) * 256);
    else
      (*samples)[i] = (int16_t)(uint16_t)(p[2 * i] | (p[2 * i + 1] << 8));
  }
  Source s;
  s.samples = std::move(samples);
  s.frameCount = (uint32_t)frames;
  s.channels = format.channels;
  s.bytesPerFrame = (uint16_t)bytesPerFrame;
  s.rate = format.samplesPerSecond;
  UpdateGains(s);
  // Locked this late so that converting a long sound doesn't hold up the mixer.
  std::lock_guard<std::mutex> hold(g_lock);
  uint32_t h = g_nextHandle++;
  g_sources.emplace(h, std::move(s));
  return h;
}

uint32_t PlatformSoundDuplicate(uint32_t sound) {
  std::lock_guard<std::mutex> hold(g_lock);
  Source* s = FindSound(sound);
  if (!s) return 0;
  Source copy = *s;
  copy.playing = false;
  copy.looping = false;
  copy.position = 0;
  uint32_t h = g_nextHandle++;
  g_sources.emplace(h, std::move(copy));
  return h;
}

// Other duplicates keep playing: the shared samples go when the last source holding them does.
void PlatformSoundRelease(uint32_t sound) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (FindSound(sound)) g_sources.erase(sound);
}

bool PlatformSoundPlay(uint32_t sound, bool looping) {
  std::lock_guard<std::mutex> hold(g_lock);
  Source* s = FindSound(sound);
  if (!s) return false;
  s->playing = true;
  s->looping = looping;
  return true;
}

bool PlatformSoundStop(uint32_t sound) {
  std::lock_guard<std::mutex> hold(g_lock);
  Source* s = FindSound(sound);
  if (!s) return false;
  s->playing = false;
  return true;
}

bool PlatformSoundSetPosition(uint32_t sound, uint32_t byteOffset) {
  std::lock_guard<std::mutex> hold(g_lock);
  Source* s = FindSound(sound);
  if (!s) return false;
  // Bytes count in the layout given at creation, not the 16-bit one stored: 8-bit stereo has 2 a
  // frame. With 4 a frame, offset 7 is frame 1.
  uint32_t frame = byteOffset / s->bytesPerFrame;
  // The end itself is allowed: the next mix then wraps a looping sound and stops and rewinds a
  // one-shot.
  if (frame > s->frameCount) frame = s->frameCount;
  s->position = (uint64_t)frame << 32;
  return true;
}

bool PlatformSoundGetPosition(uint32_t sound, uint32_t* byteOffset) {
  std::lock_guard<std::mutex> hold(g_lock);
  Source* s = FindSound(sound);
  if (!s || !byteOffset) return false;
  // The mixer can leave the position past the end until its next pass, so it is capped here.
  uint64_t frame = std::min<uint64_t>(s->position >> 32, s->frameCount);
  *byteOffset = (uint32_t)(frame * s->bytesPerFrame);
  return true;
}

bool PlatformSoundSetVolume(uint32_t sound, int32_t hundredthsOfDecibel) {
  std::lock_guard<std::mutex> hold(g_lock);
  Source* s = FindSound(sound);
  if (!s) return false;
  // Values above 0 become 0, so a sound can't be amplified.
  s->volume = std::clamp(hundredthsOfDecibel, kPlatformVolumeMin, 0);
  UpdateGains(*s);
  return true;
}

bool PlatformSoundGetVolume(uint32_t sound, int32_t* hundredthsOfDecibel) {
  std::lock_guard<std::mutex> hold(g_lock);
  Source* s = FindSound(sound);
  if (!s || !hundredthsOfDecibel) return false;
  *hundredthsOfDecibel = s->volume;
  return true;
}

bool PlatformSoundSetPan(uint32_t sound, int32_t pan) {
  std::lock_guard<std::mutex> hold(g_lock);
  Source* s = FindSound(sound);
  if (!s) return false;
  s->pan = std::clamp(pan, kPlatformPanLeft, kPlatformPanRight);
  UpdateGains(*s);
  return true;
}

bool PlatformSoundGetPan(uint32_t sound, int32_t* pan) {
  std::lock_guard<std::mutex> hold(g_lock);
  Source* s = FindSound(sound);
  if (!s || !pan) return false;
  *pan = s->pan;
  return true;
}

uint32_t PlatformSoundGetFrequency(uint32_t sound) {
  std::lock_guard<std::mutex> hold(g_lock);
  Source* s = FindSound(sound);
  return s ? s->rate : 0;
}

uint32_t PlatformSoundGetStatus(uint32_t sound) {
  std::lock_guard<std::mutex> hold(g_lock);
  Source* s = FindSound(sound);
  if (!s || !s->playing) return 0;
  // The looping bit shows only during play: a playing loop gives 1 | 4 = 5, a stopped one 0.
  return kPlatformSoundPlaying | (s->looping ? (uint32_t)kPlatformSoundLooping : 0u);
}

uint32_t PlatformSoundByteSize(uint32_t sound) {
  std::lock_guard<std::mutex> hold(g_lock);
  Source* s = FindSound(sound);
  return s ? s->frameCount * s->bytesPerFrame : 0;
}

uint32_t PlatformAudioStreamCreate(uint16_t channels, uint32_t samplesPerSecond, PlatformAudioFill fill,
                                   void* user) {
  if ((channels != 1 && channels != 2) || samplesPerSecond < 100 || samplesPerSecond > 200000 || !fill) return 0;
  Source s;
  s.isStream = true;
  s.channels = channels;
  s.bytesPerFrame = (uint16_t)(channels * 2);
  s.rate = samplesPerSecond;
  s.fill = fill;
  s.user = user;
  UpdateGains(s);
  std::lock_guard<std::mutex> hold(g_lock);
  uint32_t h = g_nextHandle++;
  g_sources.emplace(h, std::move(s));
  return h;
}

void PlatformAudioStreamRelease(uint32_t stream) {
  std::lock_guard<std::mutex> hold(g_lock);
  // Mix calls 'fill' under g_lock, so holding it here means no call is in progress.
  if (FindStream(stream)) g_sources.erase(stream);
}

bool PlatformAudioStreamPlay(uint32_t stream) {
  std::lock_guard<std::mutex> hold(g_lock);
  Source* s = FindStream(stream);
  if (!s) return false;
  s->playing = true;
  return true;
}

bool PlatformAudioStreamStop(uint32_t stream) {
  std::lock_guard<std::mutex> hold(g_lock);
  Source* s = FindStream(stream);
  if (!s) return false;
  // Frames already fetched stay in pending, and a later play resumes with them.
  s->playing = false;
  return true;
}

bool PlatformAudioStreamSetGain(uint32_t stream, float gain) {
  std::lock_guard<std::mutex> hold(g_lock);
  Source* s = FindStream(stream);
  if (!s) return false;
  // NaN would slip through the clamp's comparisons and spoil the whole mix, so it counts as
  // silence.
  s->gain = std::isnan(gain) ? 0.0f : std::clamp(gain, 0.0f, 1.0f);
  UpdateGains(*s);
  return true;
}

// Advances the playing sources just as a device mix does, but leaves the device mix count alone.
void PlatformAudioRenderForTest(int16_t* out, size_t frames) {
  if (!out || frames == 0) return;
  std::lock_guard<std::mutex> hold(g_lock);
  Mix(out, frames);
}

size_t PlatformAudioSourceCountForTest() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_sources.size();
}

uint64_t PlatformAudioDeviceMixCountForTest() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_deviceMixes;
}

void PlatformAudioWaitDeviceMixesForTest(uint64_t count) {
  std::unique_lock<std::mutex> hold(g_lock);
  // Waiting releases g_lock, which the callback needs to raise the count. The count isn't reset by
  // a close, so it covers all devices opened so far.
  g_deviceMixed.wait(hold, [&] { return g_deviceMixes >= count; });
}
