// A scratch folder for the fuzz targets that read through files, made once per process.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/path.h"

inline const std::string& FuzzFolder() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/tesk-fuzz-XXXXXX";
    const char* d = mkdtemp(tmpl);
    if (!d) abort();
    static std::string made = d;
    atexit([] { std::filesystem::remove_all(made); });
    return made;
  }();
  return dir;
}

// Writes the bytes as a file of the scratch folder; returns its path in the game's form.
inline std::string FuzzWriteFile(const char* name, const uint8_t* data, size_t size) {
  std::string native = FuzzFolder() + "/" + name;
  FILE* f = fopen(native.c_str(), "wb");
  if (!f) abort();
  if (size) fwrite(data, 1, size, f);
  fclose(f);
  return PlatformNativeToWindowsPath(native);
}

// The scrambled reader makes the program's folder current (as the game expects); libFuzzer
// writes its corpus by relative paths, so each run puts the starting folder back.
struct FuzzKeepFolder {
  FuzzKeepFolder() {
    static std::string start = [] {
      char buf[4096];
      if (!getcwd(buf, sizeof buf)) abort();
      return std::string(buf);
    }();
    folder = start;
  }
  ~FuzzKeepFolder() {
    if (chdir(folder.c_str()) != 0) abort();
  }
  std::string folder;
};
