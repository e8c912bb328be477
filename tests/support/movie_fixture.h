// Movie fixtures made at test time with the ffmpeg tool: solid colours in Windows Media video
// and audio (wmv2 + wmav2) in an ASF file, like the game's opening movie.
#pragma once
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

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

inline const char* const kFiles[] = {"colours.wmv", "sound.wma", "corrupt.wmv"};

inline std::string& FolderName() {
  static std::string folder;
  return folder;
}

inline void RemoveFolder() {
  for (const char* f : kFiles) unlink((FolderName() + "/" + f).c_str());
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
