// Writers for the placeholder data set: LAG image packs (with the LZSS packing the loader
// unpacks), sound archives, music stretches as RIFF WAV, plain pictures and small text X files.
// Everything builds bytes in memory; make_data decides where they go.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace data_writer {

inline void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
inline void PutBytes(std::vector<uint8_t>& out, const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  out.insert(out.end(), b, b + n);
}

// ---- Shift-JIS names -------------------------------------------------------------------------

inline bool IsSjisLeadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The pack loader lower-cases the requested name byte by byte (A-Z only, trail bytes included),
// so the stored name must be that same transform of the name the game asks for.
inline std::string PackEntryName(const std::string& requested) {
  std::string s = requested;
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// The sound loader upper-cases with the ANSI rules of the Japanese code page: double-byte
// characters stay as they are (their trail bytes may look like ASCII letters).
inline std::string SoundEntryName(const std::string& requested) {
  std::string s = requested;
  for (size_t i = 0; i < s.size(); ++i) {
    uint8_t c = uint8_t(s[i]);
    if (IsSjisLeadByte(c) && i + 1 < s.size()) {
      ++i;
      continue;
    }
    if (c >= 'a' && c <= 'z') s[i] = char(c - 'a' + 'A');
  }
  return s;
}

// ---- LZSS (4096-byte ring, writes start at 0xFF0, references are absolute ring positions) ----

// Greedy packing with hash chains over three-byte prefixes. A reference may reach at most 4095
// bytes back: one byte further and the ring slot has already been overwritten when it is read.
inline std::vector<uint8_t> LzssEncode(const uint8_t* src, size_t size) {
  constexpr int kWindow = 4095, kMinMatch = 3, kMaxMatch = 18, kHashSize = 1 << 14, kMaxChain = 48;
  std::vector<uint8_t> out;
  out.reserve(size / 4 + 16);
  std::vector<int32_t> head(kHashSize, -1), prev(size, -1);
  auto hash = [&](size_t i) {
    return ((uint32_t(src[i]) << 10) ^ (uint32_t(src[i + 1]) << 5) ^ src[i + 2]) & (kHashSize - 1);
  };
  auto insert = [&](size_t i) {
    if (i + kMinMatch > size) return;
    uint32_t h = hash(i);
    prev[i] = head[h];
    head[h] = int32_t(i);
  };
  size_t flagPos = 0;
  int flagBit = 8;
  size_t i = 0;
  while (i < size) {
    if (flagBit == 8) {
      flagPos = out.size();
      out.push_back(0);
      flagBit = 0;
    }
    size_t bestLen = 0, bestPos = 0;
    if (i + kMinMatch <= size) {
      size_t limit = std::min<size_t>(kMaxMatch, size - i);
      int chain = 0;
      for (int32_t j = head[hash(i)]; j >= 0 && i - size_t(j) <= size_t(kWindow) && chain < kMaxChain;
           j = prev[j], ++chain) {
        size_t len = 0;
        while (len < limit && src[size_t(j) + len] == src[i + len]) ++len;
        if (len > bestLen) {
          bestLen = len;
          bestPos = size_t(j);
          if (len == limit) break;
        }
      }
    }
    if (bestLen >= size_t(kMinMatch)) {
      uint32_t ring = uint32_t(0xFF0 + bestPos) & 0xFFF;
      out.push_back(uint8_t(ring & 0xFF));
      out.push_back(uint8_t(((ring >> 4) & 0xF0) | (bestLen - kMinMatch)));
      for (size_t k = 0; k < bestLen; ++k) insert(i + k);
      i += bestLen;
    } else {
      out[flagPos] |= uint8_t(1u << flagBit);
      out.push_back(src[i]);
      insert(i);
      ++i;
    }
    ++flagBit;
  }
  return out;
}

// ---- LAG image packs -------------------------------------------------------------------------

// Pixel types the writer produces: 1 (blue, green, red, alpha bytes, stored) and 5 (the same,
// LZSS-packed).
constexpr uint32_t kLagPixelBgra8 = 1;
constexpr uint32_t kLagPixelBgra8Packed = 5;

struct LagPack {
  std::vector<uint8_t> bytes{'L', 'A', 'G', 0, 0, 0, 0, 0};
  int entries = 0;
};

// Adds one entry; pixels are width x height blue, green, red, alpha bytes. Names hold at most
// 16 bytes (16 fill the field with no terminator). False when the name does not fit.
inline bool LagPackAdd(LagPack& pack, const std::string& name, uint32_t width, uint32_t height,
                       uint32_t pixelType, const std::vector<uint8_t>& bgra) {
  std::string stored = PackEntryName(name);
  if (stored.empty() || stored.size() > 16 || bgra.size() != size_t(width) * height * 4) return false;
  if (pixelType != kLagPixelBgra8Packed && pixelType != kLagPixelBgra8) return false;
  std::vector<uint8_t> data = pixelType == kLagPixelBgra8Packed ? LzssEncode(bgra.data(), bgra.size()) : bgra;
  char field[16] = {};
  memcpy(field, stored.data(), stored.size());
  PutBytes(pack.bytes, field, 16);
  PutU32(pack.bytes, width);
  PutU32(pack.bytes, height);
  PutU32(pack.bytes, pixelType);
  PutU32(pack.bytes, uint32_t(data.size()));
  PutBytes(pack.bytes, data.data(), data.size());
  ++pack.entries;
  return true;
}

// ---- Pictures --------------------------------------------------------------------------------

// 3x5 digits, one row a byte, bit 2 the left column.
inline const uint8_t* DigitGlyph(int d) {
  static const uint8_t kDigits[10][5] = {
      {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
      {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
  return kDigits[d];
}

inline uint32_t NameHash(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// A flat colour per cell with a light border, a faint grid every 32 pixels and the cell's number
// (the frame number for a single picture) in the middle. Neighbouring cells differ in colour so
// that a wrong source rectangle shows.
inline std::vector<uint8_t> MakePicture(uint32_t width, uint32_t height, uint32_t cellWidth, uint32_t cellHeight,
                                        uint32_t firstNumber, uint32_t seed) {
  if (cellWidth == 0 || cellWidth > width) cellWidth = width;
  if (cellHeight == 0 || cellHeight > height) cellHeight = height;
  std::vector<uint8_t> px(size_t(width) * height * 4);
  uint32_t columns = (width + cellWidth - 1) / cellWidth;
  auto put = [&](uint32_t x, uint32_t y, uint8_t b, uint8_t g, uint8_t r) {
    uint8_t* p = &px[(size_t(y) * width + x) * 4];
    p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
  };
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t cx = x / cellWidth, cy = y / cellHeight, cell = cy * columns + cx;
      uint32_t h = (seed ^ (cell * 0x9E3779B9u)) * 2654435761u;
      uint8_t b = uint8_t(64 + (h >> 8) % 160), g = uint8_t(64 + (h >> 16) % 160), r = uint8_t(64 + (h >> 24) % 160);
      if ((cx + cy) & 1) b = uint8_t(255 - b), r = uint8_t(255 - r);
      uint32_t lx = x - cx * cellWidth, ly = y - cy * cellHeight;
      uint32_t cw = std::min(cellWidth, width - cx * cellWidth), ch = std::min(cellHeight, height - cy * cellHeight);
      uint32_t border = std::max<uint32_t>(1, std::min(cw, ch) / 32);
      if (lx < border || ly < border || lx >= cw - border || ly >= ch - border)
        put(x, y, 240, 240, 240);
      else if (lx % 32 == 0 || ly % 32 == 0)
        put(x, y, uint8_t(b * 3 / 4), uint8_t(g * 3 / 4), uint8_t(r * 3 / 4));
      else
        put(x, y, b, g, r);
    }
  }
  // The number of each cell, in black, scaled to about a third of the cell.
  for (uint32_t cy = 0; cy * cellHeight < height; ++cy) {
    for (uint32_t cx = 0; cx < columns; ++cx) {
      uint32_t number = firstNumber + cy * columns + cx;
      std::string digits = std::to_string(number);
      uint32_t cw = std::min(cellWidth, width - cx * cellWidth), ch = std::min(cellHeight, height - cy * cellHeight);
      uint32_t scale = std::min(ch / 3 / 5, cw * 2 / 3 / uint32_t(4 * digits.size()));
      if (scale == 0) continue;
      uint32_t textW = uint32_t(4 * digits.size() - 1) * scale, textH = 5 * scale;
      uint32_t ox = cx * cellWidth + (cw - textW) / 2, oy = cy * cellHeight + (ch - textH) / 2;
      for (size_t k = 0; k < digits.size(); ++k) {
        const uint8_t* glyph = DigitGlyph(digits[k] - '0');
        for (uint32_t gy = 0; gy < textH; ++gy)
          for (uint32_t gx = 0; gx < 3 * scale; ++gx)
            if (glyph[gy / scale] & (4 >> (gx / scale))) put(ox + uint32_t(k) * 4 * scale + gx, oy + gy, 0, 0, 0);
      }
    }
  }
  return px;
}

// ---- Sounds ----------------------------------------------------------------------------------

// 16-bit mono PCM tone with a short fade at both ends, so that it clicks neither in nor out.
inline std::vector<uint8_t> MakeTone(uint32_t rate, uint32_t channels, double seconds, double frequency, double level) {
  uint32_t frames = uint32_t(rate * seconds);
  std::vector<uint8_t> out;
  out.reserve(size_t(frames) * channels * 2);
  uint32_t fade = rate / 100;
  for (uint32_t i = 0; i < frames; ++i) {
    double env = 1.0;
    if (i < fade) env = double(i) / fade;
    if (frames - i < fade) env = double(frames - i) / fade;
    int16_t s = int16_t(std::lround(std::sin(6.283185307179586 * frequency * i / rate) * env * level * 32767.0));
    for (uint32_t c = 0; c < channels; ++c) PutU16(out, uint16_t(s));
  }
  return out;
}

// The 18-byte format block: tag 1 (PCM), channels, rate, bytes a second, block align, 16 bits,
// no extra bytes.
inline std::vector<uint8_t> PcmFormatBlock(uint32_t rate, uint32_t channels) {
  std::vector<uint8_t> f;
  PutU16(f, 1);
  PutU16(f, channels);
  PutU32(f, rate);
  PutU32(f, rate * channels * 2);
  PutU16(f, channels * 2);
  PutU16(f, 16);
  PutU16(f, 0);
  return f;
}

// One archive entry: data size, the upper-cased name with its zero byte, the format block's size
// and the block, then the samples.
inline void SoundArchiveAdd(std::vector<uint8_t>& archive, const std::string& requestedName,
                            const std::vector<uint8_t>& format, const std::vector<uint8_t>& samples) {
  PutU32(archive, uint32_t(samples.size()));
  std::string stored = SoundEntryName(requestedName);
  PutBytes(archive, stored.c_str(), stored.size() + 1);
  PutU32(archive, uint32_t(format.size()));
  PutBytes(archive, format.data(), format.size());
  PutBytes(archive, samples.data(), samples.size());
}

// A RIFF WAV file around PCM samples.
inline std::vector<uint8_t> MakeWav(uint32_t rate, uint32_t channels, const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> w;
  PutBytes(w, "RIFF", 4);
  PutU32(w, uint32_t(4 + 8 + 16 + 8 + samples.size()));
  PutBytes(w, "WAVEfmt ", 8);
  PutU32(w, 16);
  std::vector<uint8_t> f = PcmFormatBlock(rate, channels);
  PutBytes(w, f.data(), 16);
  PutBytes(w, "data", 4);
  PutU32(w, uint32_t(samples.size()));
  PutBytes(w, samples.data(), samples.size());
  return w;
}

// ---- X models --------------------------------------------------------------------------------

// A text X file with one frame holding a textured box of the given size (y up), with one
// material whose texture file name the loader looks up, cut at its extension, in the model
// texture pack.
inline std::string MakeBoxXFile(const std::string& frameName, float sx, float sy, float sz, const std::string& texture) {
  std::string x = "xof 0303txt 0032\n\n";
  char line[256];
  const float hx = sx / 2, hz = sz / 2;
  // Six faces, four corners each: corners in a fixed turn so that every face faces outward.
  const float faces[6][4][3] = {
      {{-hx, sy, -hz}, {-hx, sy, hz}, {hx, sy, hz}, {hx, sy, -hz}},    // top
      {{-hx, 0, hz}, {-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}},        // bottom
      {{-hx, 0, -hz}, {-hx, sy, -hz}, {hx, sy, -hz}, {hx, 0, -hz}},    // front
      {{hx, 0, hz}, {hx, sy, hz}, {-hx, sy, hz}, {-hx, 0, hz}},        // back
      {{-hx, 0, hz}, {-hx, sy, hz}, {-hx, sy, -hz}, {-hx, 0, -hz}},    // left
      {{hx, 0, -hz}, {hx, sy, -hz}, {hx, sy, hz}, {hx, 0, hz}}};       // right
  const float normals[6][3] = {{0, 1, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}};
  const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  x += "Frame " + frameName + " {\n  FrameTransformMatrix {\n";
  x += "    1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;\n  }\n";
  x += "  Mesh " + frameName + "_mesh {\n    24;\n";
  for (int f = 0; f < 6; ++f)
    for (int v = 0; v < 4; ++v) {
      snprintf(line, sizeof line, "    %.3f;%.3f;%.3f;%s\n", faces[f][v][0], faces[f][v][1], faces[f][v][2],
               f == 5 && v == 3 ? ";" : ",");
      x += line;
    }
  x += "    12;\n";
  for (int f = 0; f < 6; ++f) {
    int b = f * 4;
    snprintf(line, sizeof line, "    3;%d,%d,%d;,\n    3;%d,%d,%d;%s\n", b, b + 1, b + 2, b, b + 2, b + 3,
             f == 5 ? ";" : ",");
    x += line;
  }
  x += "    MeshNormals {\n      6;\n";
  for (int f = 0; f < 6; ++f) {
    snprintf(line, sizeof line, "      %.1f;%.1f;%.1f;%s\n", normals[f][0], normals[f][1], normals[f][2], f == 5 ? ";" : ",");
    x += line;
  }
  x += "      12;\n";
  for (int f = 0; f < 6; ++f) {
    snprintf(line, sizeof line, "      3;%d,%d,%d;,\n      3;%d,%d,%d;%s\n", f, f, f, f, f, f, f == 5 ? ";" : ",");
    x += line;
  }
  x += "    }\n    MeshTextureCoords {\n      24;\n";
  for (int f = 0; f < 6; ++f)
    for (int v = 0; v < 4; ++v) {
      snprintf(line, sizeof line, "      %.1f;%.1f;%s\n", uv[v][0], uv[v][1], f == 5 && v == 3 ? ";" : ",");
      x += line;
    }
  x += "    }\n    MeshMaterialList {\n      1;\n      12;\n";
  for (int t = 0; t < 12; ++t) x += t == 11 ? "      0;;\n" : "      0,\n";
  x += "      Material {\n        1.000;1.000;1.000;1.000;;\n        0.000;\n        0.000;0.000;0.000;;\n";
  x += "        0.000;0.000;0.000;;\n        TextureFilename {\n          \"" + texture + "\";\n        }\n";
  x += "      }\n    }\n  }\n}\n";
  return x;
}

}  // namespace data_writer
