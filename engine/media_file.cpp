#include "engine/media_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "engine/graphics.h"
#include "engine/primitive2d.h"
#include "engine/texture.h"
#include "platform/audio_out.h"
#include "platform/clock.h"
#include "platform/movie_decoder.h"
#include "platform/path.h"

namespace {

// The module's DirectDraw object: 1 while its start-up has run.
u32 g_directDraw = 0;

u32 TextureSide(i32 size) {
  u32 side = 1;
  while ((i64)side < size) side <<= 1;
  return side;
}

void Progress(ProgressCallback callback) {
  if (callback) callback(0);
}

// The decoder's picture is 32-bit; a 16-bit frame texture gets it in its own layout first, so
// that the stretch copies whole pixels of the texture's size.
u16 PackPixel16(u32 argb, PlatformPixelFormat format) {
  u32 a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  switch (format) {
    case PlatformPixelFormat::R5G6B5: return (u16)((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
    case PlatformPixelFormat::X1R5G5B5: return (u16)(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
    case PlatformPixelFormat::A1R5G5B5: return (u16)((a >= 128 ? 0x8000 : 0) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
    case PlatformPixelFormat::A4R4G4B4: return (u16)((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
    case PlatformPixelFormat::X4R4G4B4: return (u16)(0xF000 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
    default: return 0;
  }
}

}  // namespace

MediaFile::MediaFile() { g_mediaList.PushBack(this); }

MediaFile::~MediaFile() {
  if (frameTexture) frameTexture->Release();
  frameTexture = nullptr;
  if (stream) PlatformMovieClose(stream);
  stream = nullptr;
  if (audioOutput) PlatformAudioClose();
  audioOutput = 0;
}

i64 MediaFile::GetStreamTime() const {
  int64_t frequency = 1;
  PlatformQueryPerformanceFrequency(&frequency);
  if (frequency <= 0) frequency = 1;
  i64 elapsed = PlatformQueryPerformanceCounter() - runStart;
  // Split so that the product cannot overflow on a nanosecond counter.
  return elapsed / frequency * 10000000 + elapsed % frequency * 10000000 / frequency;
}

void MediaFile::Rewind() {
  PlatformMovieSeekToStart(stream);
  runStart = PlatformQueryPerformanceCounter();
}

void MediaFile::CopyFrameToTexture() {
  // No texture, nothing to show: a file that failed before its texture draws nothing.
  if (!frameTexture) return;
  int pitch = 0;
  const u32* frame = stream ? PlatformMovieFramePixels(stream, &pitch) : nullptr;
  void* bits = nullptr;
  i32 texturePitch = 0;
  if (frame && frameTexture->Lock(&bits, &texturePitch)) {
    PlatformPixelFormat format = (PlatformPixelFormat)frameTexture->GetFormat();
    ImageView destination = {bits, texturePitch, frameTexture->GetWidth(), frameTexture->GetHeight()};
    ImageView source = {const_cast<u32*>(frame), pitch, width, height};
    std::vector<u16> packed;
    if (GetBytesPerPixel(format) == 2) {
      packed.resize((size_t)width * (size_t)height);
      for (i32 y = 0; y < height; ++y) {
        const u32* row = (const u32*)((const u8*)frame + (size_t)y * (size_t)pitch);
        for (i32 x = 0; x < width; ++x) packed[(size_t)y * width + x] = PackPixel16(row[x], format);
      }
      source = {packed.data(), width * 2, width, height};
    }
    StretchImage(&destination, &source, format, nullptr);
    frameTexture->Unlock();
  }
  frameTexture->Update();
}

u32 MediaFile::Play(u32 loopFlag) {
  if (!opened) return 0;
  Rewind();
  PlatformMovieAudioStart(stream);
  loop = loopFlag;
  playing = 1;
  return 1;
}

u32 MediaFile::Stop() {
  if (playing) {
    PlatformMovieAudioStop(stream);
    Rewind();
    playing = 0;
    loop = 0;
  }
  return 1;
}

u32 MediaFile::Update() {
  if (!playing) return 0;
  i64 now = GetStreamTime();
  if (PlatformMovieDecodeAt(stream, now)) CopyFrameToTexture();
  if (GetStreamTime() >= duration) {
    if (loop) {
      Rewind();
      PlatformMovieAudioStop(stream);
      PlatformMovieAudioStart(stream);
      return 0;
    }
    PlatformMovieAudioStop(stream);
    playing = 0;
    return 1;
  }
  return 0;
}

u32 MediaFile::GetTexture(Texture** out) {
  if (!frameTexture || !out) return 0;
  frameTexture->AddRef();
  *out = frameTexture;
  return 1;
}

i32 MediaFile::GetWidth() { return width; }
i32 MediaFile::GetHeight() { return height; }

u32 InitializeMediaStream() {
  WriteLog("\n============================================== Initialize MediaStream\n");
  // No DirectDraw here: the decoder draws into memory, so each step succeeds.
  g_directDraw = 1;
  WriteLog("  ■ DirectDrawオブジェクトを生成\n");
  WriteLog("  ■ DirectDrawオブジェクトを初期化\n");
  WriteLog("  ■ 協調レベルを設定\n");
  g_mediaList.Clear();
  return 1;
}

void DestroyMediaStream() {
  WriteLog("\n============================================== Destroy MediaStream\n");
  if (g_directDraw) {
    g_directDraw = 0;
    WriteLog("  ■ Release DirectDraw Object [参照カウント%u]\n", 0u);
  }
  g_mediaList.ReleaseAll();
}

MediaFile* CreateMediaFile(const char* path, ProgressCallback callback) {
  if (!path) path = "";
  MediaFile* m = new MediaFile;
  WriteLog("○ CreateMediaFile / ID [0x%08X] / ", ObjectLogId(m));
  SetCurrentFolderToExecutable();
  // The file name is limited to what the system's wide path holds (260 with its end).
  std::string native = strlen(path) < 260 ? PlatformTranslatePath(path) : std::string();
  WriteLog("%s / ", path);

  // The multimedia stream, its set-up and its two streams: nothing here can refuse.
  for (int step = 0; step < 3; ++step) Progress(callback);
  // The sound goes to the audio output; without a device the movie plays silent.
  m->audioOutput = PlatformAudioOpen() ? 1 : 0;
  Progress(callback);

  PlatformMovieOpenResult result = PlatformMovieOpenResult::CannotOpen;
  PlatformMovie* movie = native.empty() ? nullptr : PlatformMovieOpen(native, &result);
  if (!movie && result == PlatformMovieOpenResult::CannotOpen) {
    WriteLog("エラー : ファイルが開けません\n");
    return m;
  }
  Progress(callback);
  if (!movie) {
    WriteLog("エラー : 初期化に失敗しました\n");
    return m;
  }
  m->stream = movie;
  for (int step = 0; step < 4; ++step) Progress(callback);

  m->duration = PlatformMovieDuration(movie);
  m->width = PlatformMovieWidth(movie);
  m->height = PlatformMovieHeight(movie);
  u32 textureWidth = TextureSide(m->width);
  u32 textureHeight = TextureSide(m->height);
  Progress(callback);

  WriteLog("{\n\t");
  m->frameTexture = CreateScreenTexture(textureWidth, textureHeight, callback);
  WriteLog("} %dx%d / Complete!\n", m->width, m->height);
  m->opened = 1;
  return m;
}
