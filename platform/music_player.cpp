#include "platform/music_player.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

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

std::mutex g_mix;

}  // namespace

struct PlatformMusicPlayer {
  Stretch stretch;
  bool vorbis = false;
  OggVorbis_File vf;
  // WAV: where the samples lie inside the stretch.
  uint64_t dataStart = 0, dataSize = 0, dataPos = 0;
  int bits = 16;
  int channels = 2;
  int rate = kMusicRate;
  bool playing = false;
  bool repeat = false;
  float volume = 100.0f;
  // Decoded source frames waiting to be resampled (interleaved stereo floats).
  std::vector<float> pending;
  size_t pendingPos = 0;
  double phase = 0.0;  // position between pending frames for the rate conversion
};

bool PlatformMusicInitialize() { return true; }
void PlatformMusicUninitialize() {}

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
      p->rate = (int)Le32(f + 4);
      p->bits = Le16(f + 14);
      if ((p->channels != 1 && p->channels != 2) || (p->bits != 8 && p->bits != 16) || p->rate <= 0) return false;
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
  FILE* f = PlatformFileOpen(windowsPath, "rb");
  if (!f) return nullptr;
  fseeko(f, 0, SEEK_END);
  uint64_t fileSize = (uint64_t)ftello(f);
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
    if (vi && (vi->channels == 1 || vi->channels == 2) && vi->rate > 0) {
      p->vorbis = true;
      p->channels = vi->channels;
      p->rate = (int)vi->rate;
      return p;
    }
    ov_clear(&p->vf);
  }
  if (OpenWav(p)) return p;
  fclose(f);
  delete p;
  return nullptr;
}

// Decodes the next piece of the source into 'pending'; false at the end of the stream.
static bool DecodeMore(PlatformMusicPlayer* p) {
  p->pending.erase(p->pending.begin(), p->pending.begin() + (long)(p->pendingPos * 2));
  p->pendingPos = 0;
  if (p->vorbis) {
    float** pcm = nullptr;
    int section = 0;
    long n = ov_read_float(&p->vf, &pcm, 1024, &section);
    if (n <= 0) return false;
    for (long i = 0; i < n; ++i) {
      float l = pcm[0][i];
      float r = p->channels == 2 ? pcm[1][i] : l;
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

static void Rewind(PlatformMusicPlayer* p) {
  if (p->vorbis)
    ov_raw_seek(&p->vf, 0);
  else
    p->dataPos = 0;
  p->pending.clear();
  p->pendingPos = 0;
  p->phase = 0.0;
}

void PlatformMusicPlay(PlatformMusicPlayer* player, bool repeat) {
  if (!player) return;
  std::lock_guard<std::mutex> lock(g_mix);
  Rewind(player);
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
  player->volume = std::clamp(volume, 0.0f, 100.0f);
}

float PlatformMusicGetVolume(const PlatformMusicPlayer* player) { return player ? player->volume : 0.0f; }
bool PlatformMusicIsPlaying(const PlatformMusicPlayer* player) { return player && player->playing; }

void PlatformMusicRelease(PlatformMusicPlayer* player) {
  if (!player) return;
  std::lock_guard<std::mutex> lock(g_mix);
  if (player->vorbis) ov_clear(&player->vf);  // does not close the file: no close callback
  if (player->stretch.file) fclose(player->stretch.file);
  delete player;
}

int PlatformMusicMix(PlatformMusicPlayer* p, int16_t* out, int frames) {
  if (!p) return 0;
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
          Rewind(p);
          if (!DecodeMore(p)) break;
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
