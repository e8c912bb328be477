// Movie playback into a texture: the MediaStream module and its MediaFile objects. A media
// file decodes its movie as the stream clock runs, copies the frame that is due into its frame
// texture once per update (stretched over the whole texture), and plays the movie's sound.
#pragma once
#include "engine/object.h"
#include "engine/types.h"

struct PlatformMovie;
class Texture;

// A movie file in the media list (g_mediaList, new files at the back). The virtual operations
// follow the engine object's three: frame copy, play, stop, update, texture and size.
class MediaFile : public EngineObject {
 public:
  MediaFile();
  ~MediaFile() override;

  virtual void CopyFrameToTexture();
  virtual u32 Play(u32 loop);
  virtual u32 Stop();
  virtual u32 Update();
  // Hands out the frame texture with a reference of the caller's own; 0 when there is none.
  virtual u32 GetTexture(Texture** out);
  virtual i32 GetWidth();
  virtual i32 GetHeight();

  Texture* frameTexture = nullptr;  // a screen texture of the picture's size rounded up to powers of two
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
