// Movie files (the opening's "op.wmv": ASF with Windows Media video and audio) decoded with
// FFmpeg. The picture comes out as 32-bit pixels 0xAARRGGBB (bytes B, G, R, A in memory, the
// A8R8G8B8 layout of the textures) at the movie's own size; the sound goes to a stream of the
// audio output while it is started.
#pragma once
#include <cstdint>
#include <string>

struct PlatformMovie;

enum class PlatformMovieOpenResult {
  Ok,
  CannotOpen,  // missing, unreadable, or not a movie file that can be demultiplexed
  NoVideo,     // no video stream that can be decoded, or a picture size out of range
};

// The largest picture side accepted; larger files are refused rather than allocated.
constexpr int kPlatformMovieMaxSide = 2048;

PlatformMovie* PlatformMovieOpen(const std::string& nativePath, PlatformMovieOpenResult* result);
void PlatformMovieClose(PlatformMovie* movie);

int PlatformMovieWidth(const PlatformMovie* movie);
int PlatformMovieHeight(const PlatformMovie* movie);
// The file's length in 100-nanosecond units (0 when it tells none).
int64_t PlatformMovieDuration(const PlatformMovie* movie);

// Decodes forward to the frame due at 'time' (100 ns units from the start): the last frame
// that starts at or before it, or the first frame when none does yet. True when a picture is
// there to show (after the last frame, the last one stays); false when the movie has given
// no picture at all.
bool PlatformMovieDecodeAt(PlatformMovie* movie, int64_t time);
// The current picture: width x height pixels, rows 'pitchBytes' apart. Black before the first.
const uint32_t* PlatformMovieFramePixels(const PlatformMovie* movie, int* pitchBytes);

// Back to the start: the next decode shows the first frame again and the sound starts over.
bool PlatformMovieSeekToStart(PlatformMovie* movie);

// The movie's sound on the audio output (which must be open): started, or stopped and its
// queued sound dropped. Without a sound track, start reports false and nothing happens.
bool PlatformMovieAudioStart(PlatformMovie* movie);
void PlatformMovieAudioStop(PlatformMovie* movie);
bool PlatformMovieHasAudio(const PlatformMovie* movie);
