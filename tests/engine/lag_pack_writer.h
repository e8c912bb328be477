// Builds small LAG image packs for the tests, and a temporary folder to put them in.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/types.h"

struct LagTestEntry {
  std::string name;  // stored as given (the reader expects lower case)
  u32 width = 0;
  u32 height = 0;
  u32 type = 0;
  std::vector<u8> data;  // raw elements, or the LZSS stream for types 4 to 7
  long long storedSize = -1;  // -1: the data's size
};

inline void PutU32(std::vector<u8>* out, u32 v) {
  for (int i = 0; i < 4; ++i) out->push_back(u8(v >> (8 * i)));
}

inline std::vector<u8> BuildLagPack(const std::vector<LagTestEntry>& entries, const char* magic = "LAG") {
  std::vector<u8> out(magic, magic + 4);
  PutU32(&out, 0x12345678);  // not read
  for (const LagTestEntry& e : entries) {
    u8 name[16] = {};
    memcpy(name, e.name.data(), e.name.size() < 16 ? e.name.size() : 16);
    out.insert(out.end(), name, name + 16);
    PutU32(&out, e.width);
    PutU32(&out, e.height);
    PutU32(&out, e.type);
    PutU32(&out, e.storedSize < 0 ? u32(e.data.size()) : u32(e.storedSize));
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  return out;
}

// The simplest valid LZSS stream: every byte a literal, eight to a flag byte.
inline std::vector<u8> LzssLiterals(const std::vector<u8>& bytes) {
  std::vector<u8> out;
  for (size_t i = 0; i < bytes.size(); i += 8) {
    out.push_back(0xFF);
    for (size_t k = i; k < i + 8 && k < bytes.size(); ++k) out.push_back(bytes[k]);
  }
  return out;
}

struct TempFolder {
  std::string path;
  TempFolder() {
    char name[] = "/tmp/tesk_pictures_XXXXXX";
    if (mkdtemp(name)) path = name;
  }
  ~TempFolder() {
    std::string command = "rm -rf '" + path + "'";
    if (!path.empty()) (void)!system(command.c_str());
  }
  std::string Write(const char* file, const std::vector<u8>& bytes) const {
    std::string full = path + "/" + file;
    FILE* f = fopen(full.c_str(), "wb");
    if (f) {
      if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
      fclose(f);
    }
    return full;
  }
};
