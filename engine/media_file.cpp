#include "engine/media_file.h"

#include <cstring>
#include <string>

#include "engine/app_frame.h"
#include "platform/audio_out.h"
#include "platform/clock.h"
#include "platform/movie_decoder.h"
#include "platform/path.h"

namespace {

MediaFileList g_mediaFiles;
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

}  // namespace

u32 MediaStretchImage(const MediaImageView* destination, const MediaImageView* source, ProgressCallback callback) {
  if (!destination || !source || !destination->bits || !source->bits) return 0;
  if (destination->pitch == source->pitch && destination->width == source->width &&
      destination->height == source->height) {
    memcpy(destination->bits, source->bits, (size_t)source->height * (size_t)source->pitch);
    return 1;
  }
  if (destination->width <= 0 || destination->height <= 0) return 1;
  const i32 stepX = (i32)(((i64)source->width << 16) / destination->width);
  const i32 stepY = (i32)(((i64)source->height << 16) / destination->height);
  u32 counted = 0;
  i32 sy = 0;
  for (i32 y = 0; y < destination->height; ++y, sy += stepY) {
    const u8* srcRow = static_cast<const u8*>(source->bits) + (size_t)(sy >> 16) * (size_t)source->pitch;
    u8* dstRow = static_cast<u8*>(destination->bits) + (size_t)y * (size_t)destination->pitch;
    i32 sx = 0;
    for (i32 x = 0; x < destination->width; ++x, sx += stepX) {
      memcpy(dstRow + (size_t)x * 4, srcRow + (size_t)(sx >> 16) * 4, 4);
      if (++counted == 65536) {
        counted = 0;
        Progress(callback);
      }
    }
  }
  return 1;
}

MediaFrameTexture::MediaFrameTexture(u32 width, u32 height)
    : width_(width), height_(height), pixels_((size_t)width * height, 0) {}

i32 MediaFrameTexture::Release() {
  u32 left = --refCount_;
  if (left == 0) delete this;
  return (i32)left;
}

void MediaFrameTexture::AddRef() { ++refCount_; }

u32 MediaFrameTexture::Lock(MediaImageView* out) {
  if (!out || locked_) return 0;
  locked_ = true;
  out->bits = pixels_.data();
  out->pitch = (i32)(width_ * 4);
  out->width = (i32)width_;
  out->height = (i32)height_;
  return 1;
}

void MediaFrameTexture::Unlock() { locked_ = false; }
void MediaFrameTexture::Update() { ++updates_; }

MediaFrameTexture* CreateMediaFrameTexture(u32 width, u32 height, ProgressCallback) {
  return new MediaFrameTexture(width, height);
}

u32 MediaFileList::PushBack(MediaFile* obj) {
  if (obj->owner) obj->owner->Remove(obj);
  obj->owner = this;
  obj->prev = tail;
  obj->next = nullptr;
  if (tail)
    tail->next = obj;
  else
    head = obj;
  tail = obj;
  return ++count;
}

u32 MediaFileList::Remove(MediaFile* obj) {
  obj->owner = nullptr;
  if (obj->prev)
    obj->prev->next = obj->next;
  else
    head = obj->next;
  if (obj->next)
    obj->next->prev = obj->prev;
  else
    tail = obj->prev;
  return --count;
}

void MediaFileList::ReleaseAll() {
  MediaFile* o = head;
  while (o) {
    MediaFile* next = o->next;
    o->Release();
    o = next;
  }
  Clear();
}

MediaFileList& MediaFileObjects() { return g_mediaFiles; }

MediaFile::~MediaFile() {
  if (frameTexture) frameTexture->Release();
  frameTexture = nullptr;
  if (stream) PlatformMovieClose(stream);
  stream = nullptr;
  if (audioOutput) PlatformAudioClose();
  audioOutput = 0;
  if (owner) owner->Remove(this);
}

i32 MediaFile::Release() {
  u32 left = --refCount;
  if (left == 0) delete this;
  return (i32)left;
}

void MediaFile::AddRef() { ++refCount; }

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
  int pitch = 0;
  const u32* bits = stream ? PlatformMovieFramePixels(stream, &pitch) : nullptr;
  if (bits && frameTexture) {
    MediaImageView destination;
    if (frameTexture->Lock(&destination)) {
      MediaImageView source = {const_cast<u32*>(bits), pitch, width, height};
      MediaStretchImage(&destination, &source, nullptr);
      frameTexture->Unlock();
    }
  }
  if (frameTexture) frameTexture->Update();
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

u32 MediaFile::GetTexture(MediaFrameTexture** out) {
  if (!frameTexture) return 0;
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
  g_mediaFiles.Clear();
  return 1;
}

void DestroyMediaStream() {
  WriteLog("\n============================================== Destroy MediaStream\n");
  if (g_directDraw) {
    g_directDraw = 0;
    WriteLog("  ■ Release DirectDraw Object [参照カウント%u]\n", 0u);
  }
  g_mediaFiles.ReleaseAll();
}

MediaFile* CreateMediaFile(const char* path, ProgressCallback callback) {
  if (!path) path = "";
  MediaFile* m = new MediaFile;
  g_mediaFiles.PushBack(m);
  WriteLog("○ CreateMediaFile / ID [0x%08X] / ", (u32)(uintptr_t)m);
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
  m->frameTexture = CreateMediaFrameTexture(textureWidth, textureHeight, callback);
  WriteLog("} %dx%d / Complete!\n", m->width, m->height);
  m->opened = 1;
  return m;
}
