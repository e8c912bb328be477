// Movie playback into a texture: the MediaStream module and its MediaFile objects. A media
// file decodes its movie as the stream clock runs, copies the frame that is due into its frame
// texture once per update (stretched over the whole texture), and plays the movie's sound.
#pragma once
#include <vector>

#include "engine/types.h"

struct PlatformMovie;
class MediaFile;

// A locked picture as the pixel routines take it (the 2-D primitives' ImageView).
struct MediaImageView {
  void* bits;
  i32 pitch;  // bytes from one row to the next
  i32 width;
  i32 height;
};

// Nearest-neighbour stretch of a 32-bit picture over another (the 2-D primitives'
// StretchImage for the 4-byte formats): 0 when a view or its bits is null, else 1.
u32 MediaStretchImage(const MediaImageView* destination, const MediaImageView* source, ProgressCallback callback);

// The frame texture: a CPU picture of 32-bit pixels (A8R8G8B8) with the operations the media
// file calls on its texture, under the texture's names. It holds the place of the engine's
// screen texture, which takes it over with CreateScreenTexture.
class MediaFrameTexture {
 public:
  MediaFrameTexture(u32 width, u32 height);
  i32 Release();
  void AddRef();
  u32 Lock(MediaImageView* out);
  void Unlock();
  // The locked pixels go to the device here; counted so that tests can see it.
  void Update();
  u32 GetWidth() const { return width_; }
  u32 GetHeight() const { return height_; }
  const u32* GetPixels() const { return pixels_.data(); }
  u32 GetUpdateCount() const { return updates_; }
  u32 GetRefCount() const { return refCount_; }

 private:
  ~MediaFrameTexture() = default;
  u32 refCount_ = 1;
  u32 width_, height_;
  u32 updates_ = 0;
  bool locked_ = false;
  std::vector<u32> pixels_;
};
MediaFrameTexture* CreateMediaFrameTexture(u32 width, u32 height, ProgressCallback callback);

// The list of media files (the engine's ObjectList, objects linked at the back; the list holds
// no reference).
struct MediaFileList {
  MediaFile* head = nullptr;
  MediaFile* tail = nullptr;
  u32 count = 0;
  void Clear() { head = tail = nullptr, count = 0; }
  MediaFile* GetHead() const { return head; }
  u32 GetCount() const { return count; }
  u32 PushBack(MediaFile* obj);
  u32 Remove(MediaFile* obj);
  void ReleaseAll();
};
MediaFileList& MediaFileObjects();

// The virtual operations keep the object's slot order: 0 destructor, 1 Release, 2 AddRef,
// then the media file's own.
class MediaFile {
 public:
  MediaFile() = default;
  MediaFile(const MediaFile&) = delete;
  MediaFile& operator=(const MediaFile&) = delete;

  virtual ~MediaFile();
  virtual i32 Release();
  virtual void AddRef();
  virtual void CopyFrameToTexture();
  virtual u32 Play(u32 loop);
  virtual u32 Stop();
  virtual u32 Update();
  virtual u32 GetTexture(MediaFrameTexture** out);
  virtual i32 GetWidth();
  virtual i32 GetHeight();

  // The reference count and list links of an engine object.
  u32 refCount = 1;
  MediaFileList* owner = nullptr;
  MediaFile* prev = nullptr;
  MediaFile* next = nullptr;

  MediaFrameTexture* frameTexture = nullptr;
  PlatformMovie* stream = nullptr;  // the decoder: picture, sound and the frame's "surface"
  i64 duration = 0;                 // 100 ns units
  i32 width = 0, height = 0;
  u32 opened = 0;
  u32 playing = 0;
  u32 loop = 0;
  i64 runStart = 0;      // performance counter when the stream time was 0
  u32 audioOutput = 0;   // 1 while this object holds the audio output open

  // The stream time in 100 ns units since the last seek to 0.
  i64 GetStreamTime() const;

 private:
  void Rewind();
};

u32 InitializeMediaStream();
void DestroyMediaStream();
// Always returns the object; opened tells whether the movie can play.
MediaFile* CreateMediaFile(const char* path, ProgressCallback callback);
