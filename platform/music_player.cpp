#include "platform/music_player.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/audio_out.h"
#include "platform/path.h"

namespace {

// A window onto part of a file, read through the decoder's callbacks.
struct Stretch {
  FILE* file = nullptr;
  uint64_t offset = 0, length = 0, pos = 0;
};

size_t StretchRead(void* dst, size_t size, size_t n, void* ds) {
  Stretch* s = (Stretch*)ds;
  if (size == 0) return 0;
  uint64_t want = (uint64_t)size * n;
  uint64_t left = s->length - s->pos;
  if (want > left) want = left;
  if (want == 0) return 0;
  if (fseeko(s->file, (off_t)(s->offset + s->pos), SEEK_SET) != 0) return 0;
  size_t got = fread(dst, 1, (size_t)want, s->file);
  s->pos += got;
  return got / size;
}

int StretchSeek(void* ds, ogg_int64_t off, int whence) {
  Stretch* s = (Stretch*)ds;
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (int64_t)s->pos : (int64_t)s->length;
  int64_t p = base + off;
  if (p < 0 || (uint64_t)p > s->length) return -1;
  s->pos = (uint64_t)p;
  return 0;
}

long StretchTell(void* ds) { return (long)((Stretch*)ds)->pos; }

uint16_t Le16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) { return (uint32_t)(p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24)); }

// Guards every player. The audio output calls a player's fill with its own mixer lock held, so
// nothing here calls the audio output while holding this lock.
std::mutex g_mix;
int g_initialized = 0;  // successful PlatformMusicInitialize calls not yet undone
// Source rates above this are refused: the rate conversion would read thousands of source frames
// for each one it makes.
constexpr uint32_t kMusicMaxRate = 200000;

}  // namespace

struct PlatformMusicPlayer {
  Stretch stretch;
  bool vorbis = false;
  OggVorbis_File vf = {};
  uint32_t stream = 0;  // the audio output's stream that this player feeds
  // WAV: where the samples lie inside the stretch.
  uint64_t dataStart = 0, dataSize = 0, dataPos = 0;
  int bits = 16;
  int channels = 2;
  int rate = kMusicRate;
  bool playing = false;
  bool repeat = false;
  // Silent until given a volume: a player started before its volume is set (as the music step
  // does) must not be heard loud for the first block the device mixes in between.
  float volume = 0.0f;
  // Decoded source frames waiting to be resampled (interleaved stereo floats).
  std::vector<float> pending;
  size_t pendingPos = 0;
  double phase = 0.0;  // position between pending frames for the rate conversion
};

bool PlatformMusicInitialize() {
  if (!PlatformAudioOpen()) return false;
  std::lock_guard<std::mutex> lock(g_mix);
  ++g_initialized;
  return true;
}

void PlatformMusicUninitialize() {
  {
    std::lock_guard<std::mutex> lock(g_mix);
    if (g_initialized == 0) return;
    --g_initialized;
  }
  PlatformAudioClose();
}

// The audio output's feed: the player's next frames over silence.
static size_t StreamFill(void* user, int16_t* out, size_t frames) {
  memset(out, 0, frames * 2 * sizeof(int16_t));
  int n = frames > 0x7FFFFFFF ? 0x7FFFFFFF : (int)frames;
  return (size_t)PlatformMusicMix((PlatformMusicPlayer*)user, out, n);
}

static bool OpenWav(PlatformMusicPlayer* p) {
  uint8_t head[12];
  p->stretch.pos = 0;
  if (StretchRead(head, 1, 12, &p->stretch) != 12) return false;
  if (memcmp(head, "RIFF", 4) != 0 || memcmp(head + 8, "WAVE", 4) != 0) return false;
  bool haveFormat = false;
  for (;;) {
    uint8_t ch[8];
    if (StretchRead(ch, 1, 8, &p->stretch) != 8) return false;
    uint32_t size = Le32(ch + 4);
    if (memcmp(ch, "fmt ", 4) == 0) {
      uint8_t f[16];
      if (size < 16 || StretchRead(f, 1, 16, &p->stretch) != 16) return false;
      if (Le16(f) != 1) return false;  // PCM only
      p->channels = Le16(f + 2);
      uint32_t rate = Le32(f + 4);
      p->bits = Le16(f + 14);
      if ((p->channels != 1 && p->channels != 2) || (p->bits != 8 && p->bits != 16) || rate == 0 ||
          rate > kMusicMaxRate)
        return false;
      p->rate = (int)rate;
      haveFormat = true;
      if (StretchSeek(&p->stretch, (ogg_int64_t)(size - 16 + (size & 1)), SEEK_CUR) != 0) return false;
    } else if (memcmp(ch, "data", 4) == 0) {
      if (!haveFormat) return false;
      p->dataStart = p->stretch.pos;
      p->dataSize = std::min<uint64_t>(size, p->stretch.length - p->stretch.pos);
      p->dataPos = 0;
      return true;
    } else {
      if (StretchSeek(&p->stretch, (ogg_int64_t)(size + (size & 1)), SEEK_CUR) != 0) return false;
    }
  }
}

PlatformMusicPlayer* PlatformMusicCreate(const char* windowsPath, uint64_t offset, uint64_t length) {
  if (!windowsPath) return nullptr;
  FILE* f = PlatformFileOpen(windowsPath, "rb");
  if (!f) return nullptr;
  off_t end = fseeko(f, 0, SEEK_END) == 0 ? ftello(f) : -1;
  uint64_t fileSize = end < 0 ? 0 : (uint64_t)end;
  if (offset >= fileSize) {
    fclose(f);
    return nullptr;
  }
  PlatformMusicPlayer* p = new PlatformMusicPlayer();
  p->stretch.file = f;
  p->stretch.offset = offset;
  p->stretch.length = std::min(length, fileSize - offset);
  ov_callbacks cb = {StretchRead, StretchSeek, nullptr, StretchTell};
  if (ov_open_callbacks(&p->stretch, &p->vf, nullptr, 0, cb) == 0) {
    vorbis_info* vi = ov_info(&p->vf, -1);
    if (vi && (vi->channels == 1 || vi->channels == 2) && vi->rate > 0 && vi->rate <= kMusicMaxRate) {
      p->vorbis = true;
      p->channels = vi->channels;
      p->rate = (int)vi->rate;
    } else {
      ov_clear(&p->vf);
    }
  }
  if (!p->vorbis && !OpenWav(p)) {
    fclose(f);
    delete p;
    return nullptr;
  }
  // Every player is heard through a stream of its own, silent until it plays.
  p->stream = PlatformAudioStreamCreate(2, kMusicRate, StreamFill, p);
  if (p->stream) PlatformAudioStreamPlay(p->stream);
  return p;
}

// Decodes the next piece of the source into 'pending'; false at the end of the stream.
static bool DecodeMore(PlatformMusicPlayer* p) {
  p->pending.erase(p->pending.begin(), p->pending.begin() + (long)(p->pendingPos * 2));
  p->pendingPos = 0;
  if (p->vorbis) {
    float** pcm = nullptr;
    int section = 0;
    long n = 0;
    // A hole in the stream (lost or damaged pages) is stepped over; a few in a row end it.
    for (int tries = 0; tries < 8; ++tries) {
      n = ov_read_float(&p->vf, &pcm, 1024, &section);
      if (n != OV_HOLE) break;
    }
    if (n <= 0) return false;
    // A chained stream may change its channel count from one link to the next.
    vorbis_info* vi = ov_info(&p->vf, -1);
    int channels = vi ? vi->channels : 0;
    if (channels < 1) return false;
    for (long i = 0; i < n; ++i) {
      float l = pcm[0][i];
      float r = channels >= 2 ? pcm[1][i] : l;
      p->pending.push_back(l);
      p->pending.push_back(r);
    }
    return true;
  }
  int bytesPerFrame = p->channels * p->bits / 8;
  uint64_t left = p->dataSize - p->dataPos;
  uint64_t frames = std::min<uint64_t>(left / bytesPerFrame, 1024);
  if (frames == 0) return false;
  std::vector<uint8_t> raw(frames * bytesPerFrame);
  p->stretch.pos = p->dataStart + p->dataPos;
  size_t got = StretchRead(raw.data(), 1, raw.size(), &p->stretch);
  frames = got / bytesPerFrame;
  if (frames == 0) return false;
  p->dataPos += frames * bytesPerFrame;
  for (uint64_t i = 0; i < frames; ++i) {
    float s[2];
    for (int c = 0; c < p->channels; ++c) {
      const uint8_t* q = raw.data() + i * bytesPerFrame + c * (p->bits / 8);
      s[c] = p->bits == 16 ? (int16_t)Le16(q) / 32768.0f : ((int)q[0] - 128) / 128.0f;
    }
    p->pending.push_back(s[0]);
    p->pending.push_back(p->channels == 2 ? s[1] : s[0]);
  }
  return true;
}

// Back to the first frame of the track; 'keep' leaves the frames already decoded in place, so
// that a repeating track runs on into its beginning without a gap.
static void Rewind(PlatformMusicPlayer* p, bool keep) {
  if (p->vorbis)
    ov_raw_seek(&p->vf, 0);
  else
    p->dataPos = 0;
  if (keep) return;
  p->pending.clear();
  p->pendingPos = 0;
  p->phase = 0.0;
}

void PlatformMusicPlay(PlatformMusicPlayer* player, bool repeat) {
  if (!player) return;
  std::lock_guard<std::mutex> lock(g_mix);
  Rewind(player, false);
  player->repeat = repeat;
  player->playing = true;
}

void PlatformMusicStop(PlatformMusicPlayer* player) {
  if (!player) return;
  std::lock_guard<std::mutex> lock(g_mix);
  player->playing = false;
}

void PlatformMusicSetVolume(PlatformMusicPlayer* player, float volume) {
  if (!player) return;
  std::lock_guard<std::mutex> lock(g_mix);
  player->volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 100.0f);
}

float PlatformMusicGetVolume(const PlatformMusicPlayer* player) {
  if (!player) return 0.0f;
  std::lock_guard<std::mutex> lock(g_mix);
  return player->volume;
}

bool PlatformMusicIsPlaying(const PlatformMusicPlayer* player) {
  if (!player) return false;
  std::lock_guard<std::mutex> lock(g_mix);
  return player->playing;
}

void PlatformMusicRelease(PlatformMusicPlayer* player) {
  if (!player) return;
  // First the stream, outside our lock: once it is gone its fill never runs again.
  if (player->stream) PlatformAudioStreamRelease(player->stream);
  std::lock_guard<std::mutex> lock(g_mix);
  if (player->vorbis) ov_clear(&player->vf);  // does not close the file: no close callback
  if (player->stretch.file) fclose(player->stretch.file);
  delete player;
}

int PlatformMusicMix(PlatformMusicPlayer* p, int16_t* out, int frames) {
  if (!p || !out || frames <= 0) return 0;
  std::lock_guard<std::mutex> lock(g_mix);
  if (!p->playing) return 0;
  const double step = (double)p->rate / kMusicRate;
  const float gain = p->volume / 100.0f;
  int made = 0;
  while (made < frames) {
    // Two source frames are needed around the current phase.
    size_t have = p->pending.size() / 2 - p->pendingPos;
    if (have < 2) {
      if (!DecodeMore(p)) {
        if (p->repeat) {
          Rewind(p, true);
          // A track with no frames at all cannot repeat.
          if (!DecodeMore(p)) {
            p->playing = false;
            break;
          }
        } else {
          if (have == 1) {
            // The last frame of the track, on its own.
            const float* a = &p->pending[p->pendingPos * 2];
            for (int c = 0; c < 2; ++c) {
              int s = out[made * 2 + c] + (int)(a[c] * gain * 32767.0f);
              out[made * 2 + c] = (int16_t)std::clamp(s, -32768, 32767);
            }
            ++made;
          }
          p->playing = false;
          break;
        }
      }
      continue;
    }
    const float* a = &p->pending[p->pendingPos * 2];
    float t = (float)p->phase;
    for (int c = 0; c < 2; ++c) {
      float v = (a[c] + (a[c + 2] - a[c]) * t) * gain;
      int s = out[made * 2 + c] + (int)(v * 32767.0f);
      out[made * 2 + c] = (int16_t)std::clamp(s, -32768, 32767);
    }
    ++made;
    p->phase += step;
    while (p->phase >= 1.0) {
      p->phase -= 1.0;
      ++p->pendingPos;
      if (p->pending.size() / 2 - p->pendingPos < 1) break;
    }
  }
  return made;
}
