// Movie fixtures made at test time with the ffmpeg tool: solid colours in Windows Media video
// and audio (wmv2 + wmav2) in an ASF file, like the game's opening movie.
#pragma once
#include <dirent.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/sound_files.h"

namespace movie_fixture {

// Runs a program with its arguments (no shell); true when it exits with 0.
inline bool Run(const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    freopen("/dev/null", "w", stderr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline std::string& FolderName() {
  static std::string folder;
  return folder;
}

// The folder holds only the fixtures written into it.
inline void RemoveFolder() {
  if (DIR* dir = opendir(FolderName().c_str())) {
    while (dirent* e = readdir(dir))
      if (e->d_name[0] != '.') unlink((FolderName() + "/" + e->d_name).c_str());
    closedir(dir);
  }
  rmdir(FolderName().c_str());
}

// A folder of this test process's own, removed when it ends.
inline const std::string& Folder() {
  if (FolderName().empty()) {
    char name[] = "/tmp/tesk-movie-XXXXXX";
    if (mkdtemp(name)) {
      FolderName() = name;
      atexit(RemoveFolder);
    }
  }
  return FolderName();
}

// 320x240 at 10 frames a second: red for 0.5 s, green for 0.5 s, blue for 0.5 s, with a
// 440 Hz tone at 22,050 Hz for the whole 1.5 s.
inline std::string ColourMovie() {
  static std::string path = [] {
    std::string p = Folder() + "/colours.wmv";
    bool ok = Run({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                   "-f", "lavfi", "-i", "color=c=red:s=320x240:r=10:d=0.5",
                   "-f", "lavfi", "-i", "color=c=0x00FF00:s=320x240:r=10:d=0.5",
                   "-f", "lavfi", "-i", "color=c=blue:s=320x240:r=10:d=0.5",
                   "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=1.5",
                   "-filter_complex", "[0:v][1:v][2:v]concat=n=3:v=1:a=0[v]", "-map", "[v]", "-map", "3:a",
                   "-c:v", "wmv2", "-b:v", "300k", "-c:a", "wmav2", "-b:a", "64k", "-f", "asf", p});
    return ok ? p : std::string();
  }();
  return path;
}

inline bool ReadWhole(const std::string& path, std::vector<uint8_t>* bytes) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
  fclose(f);
  return true;
}

inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

inline void PutLe(std::vector<uint8_t>* b, size_t at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) (*b)[at + i] = (uint8_t)(value >> (8 * i));
}

// Sets the picture size an ASF file's wmv2 stream announces: the size before the format data and
// the bitmap header's own, which stand 27 and 12 bytes before the codec's four letters (each a
// width, then a height).
inline bool AnnounceSize(const std::string& path, uint32_t width, uint32_t height, uint32_t toWidth,
                         uint32_t toHeight) {
  std::vector<uint8_t> b;
  if (!ReadWhole(path, &b)) return false;
  for (size_t at = 27; at + 4 <= b.size(); ++at) {
    if (memcmp(&b[at], "WMV2", 4) != 0) continue;
    if (Le32(b, at - 27) != width || Le32(b, at - 23) != height || Le32(b, at - 12) != width ||
        Le32(b, at - 8) != height)
      continue;
    for (size_t field : {at - 27, at - 12}) {
      PutLe(&b, field, toWidth, 4);
      PutLe(&b, field + 4, toHeight, 4);
    }
    return WriteFileBytes(path, b);
  }
  return false;
}

// A red picture of the given size for 0.3 s at 10 frames a second, with a tone. The wmv2 encoder
// takes even sizes only: an odd side is written one larger, and the file then announces the
// size asked for, which the decoder follows.
inline std::string SolidMovie(int width, int height) {
  const int writtenWidth = (width + 1) & ~1, writtenHeight = (height + 1) & ~1;
  const std::string size = std::to_string(writtenWidth) + "x" + std::to_string(writtenHeight);
  std::string p = Folder() + "/solid-" + std::to_string(width) + "x" + std::to_string(height) + ".wmv";
  bool ok = Run({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                 "-f", "lavfi", "-i", "color=c=red:s=" + size + ":r=10:d=0.3",
                 "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=0.3",
                 "-c:v", "wmv2", "-c:a", "wmav2", "-f", "asf", p});
  if (ok && (writtenWidth != width || writtenHeight != height))
    ok = AnnounceSize(p, (uint32_t)writtenWidth, (uint32_t)writtenHeight, (uint32_t)width, (uint32_t)height);
  return ok ? p : std::string();
}

// The colour movie with a play length in its file properties of 2^64 - 1 (100-ns units), past
// what the decoder's length can hold.
inline std::string EndlessMovie() {
  static std::string path = [] {
    std::vector<uint8_t> b;
    if (ColourMovie().empty() || !ReadWhole(ColourMovie(), &b)) return std::string();
    // The file properties object: its identifier, then the size, the file's own identifier, the
    // file size, the creation date and the packet count come before the play length.
    static const uint8_t kFileProperties[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                                0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
    for (size_t at = 0; at + 80 <= b.size(); ++at) {
      if (memcmp(&b[at], kFileProperties, 16) != 0) continue;
      PutLe(&b, at + 64, UINT64_MAX, 8);
      std::string p = Folder() + "/endless.wmv";
      return WriteFileBytes(p, b) ? p : std::string();
    }
    return std::string();
  }();
  return path;
}

// Sound only: no picture to show.
inline std::string SoundOnlyFile() {
  static std::string path = [] {
    std::string p = Folder() + "/sound.wma";
    bool ok = Run({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                   "sine=frequency=440:sample_rate=22050:duration=0.5", "-c:a", "wmav2", "-f", "asf", p});
    return ok ? p : std::string();
  }();
  return path;
}

// Bytes that no demultiplexer takes for a movie.
inline std::string CorruptFile() {
  std::string p = Folder() + "/corrupt.wmv";
  FILE* f = fopen(p.c_str(), "wb");
  if (!f) return std::string();
  unsigned x = 12345;
  for (int i = 0; i < 4096; ++i) {
    x = x * 1103515245u + 12345u;
    fputc((int)(x >> 16) & 0xFF, f);
  }
  fclose(f);
  return p;
}

// Channels of a 0xAARRGGBB pixel.
inline int Red(unsigned p) { return (p >> 16) & 0xFF; }
inline int Green(unsigned p) { return (p >> 8) & 0xFF; }
inline int Blue(unsigned p) { return p & 0xFF; }

}  // namespace movie_fixture
