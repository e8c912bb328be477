// Small X files for the X-file and model tests: one textured two-material cube in the text, binary
// and compressed encodings, and a writer of the binary encoding.
#pragma once
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace xtest {

using Bytes = std::vector<uint8_t>;

// Builds the same cube as text (CubeText) or as binary tokens (CubeBinary, through BinWriter), and
// Pack turns either result into its compressed form. The constant tables feed both encoders, so a
// changed position, face or normal reaches both, while materials, texture coordinates and the
// material list are spelled out in each and must be changed in step. ToBytes turns the text string
// into the byte vector that Pack takes.
inline Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }


// ---------------------------------------------------------------------------------------------
// One cube, written in every encoding. Faces are clockwise seen from outside, each with its own
// normal, so every corner splits into three vertices; faces alternate between two materials.

const float kCubePos[8][3] = {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1},
                              {-1, -1, 1},  {-1, 1, 1},  {1, 1, 1},  {1, -1, 1}};
// Row f belongs to row f of kCubeNormals: face 0 uses corners 0 to 3, which share z = -1, and
// normal 0 is (0, 0, -1). Both encoders write index f for the four corners of face f, so the two
// tables must keep the same order.
const uint32_t kCubeFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {4, 5, 1, 0},
                                   {3, 2, 6, 7}, {1, 5, 6, 2}, {3, 7, 4, 0}};
const float kCubeNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
const char kTexture[] = "C:\\work\\tex\\wall.bmp";

// A header passed in should keep to 16 characters if the result goes to Pack, which copies that
// many bytes and looks for the format word at offset 8.
inline std::string CubeText(const char* header = "xof 0303txt 0032") {
  std::string s = std::string(header) + "\n// a cube\n";
  s += "Material Blue { 0.0;0.0;1.0;1.0;; 5.0; 0.1;0.2;0.3;; 0.0;0.0;0.0;; }\n";
  s += "Mesh Cube {\n 8;\n";
  char buf[128];
  for (int i = 0; i < 8; ++i) {
    // A comma parts the elements and a second semicolon ends the array: corner 0 gives
    // "-1;-1;-1;," and corner 7 gives "1;-1;1;;".
    snprintf(buf, sizeof(buf), " %g;%g;%g;%s\n", kCubePos[i][0], kCubePos[i][1], kCubePos[i][2], i == 7 ? ";" : ",");
    s += buf;
  }
  s += " 6;\n";
  for (int f = 0; f < 6; ++f) {
    snprintf(buf, sizeof(buf), " 4;%u,%u,%u,%u;%s\n", kCubeFaces[f][0], kCubeFaces[f][1], kCubeFaces[f][2],
             kCubeFaces[f][3], f == 5 ? ";" : ",");
    s += buf;
  }
  s += " MeshNormals {\n  6;\n";
  for (int n = 0; n < 6; ++n) {
    snprintf(buf, sizeof(buf), "  %g;%g;%g;%s\n", kCubeNormals[n][0], kCubeNormals[n][1], kCubeNormals[n][2],
             n == 5 ? ";" : ",");
    s += buf;
  }
  s += "  6;\n";
  for (int f = 0; f < 6; ++f) {
    snprintf(buf, sizeof(buf), "  4;%d,%d,%d,%d;%s\n", f, f, f, f, f == 5 ? ";" : ",");
    s += buf;
  }
  s += " }\n MeshTextureCoords {\n  8;\n";
  for (int i = 0; i < 8; ++i) {
    // Multiples of 1/8 are exact in decimal and in binary, so the encodings carry equal values:
    // corner 3 gets 0.375;0.625.
    snprintf(buf, sizeof(buf), "  %g;%g;%s\n", i * 0.125, 1.0 - i * 0.125, i == 7 ? ";" : ",");
    s += buf;
  }
  // Two materials, six faces, then a material index for each face. Index 0 is Red, defined inside
  // the list; index 1 is Blue, referred to by its top-level name, so a reader meets both ways of
  // supplying a material.
  s += " }\n MeshMaterialList {\n  2;\n  6;\n  0,1,0,1,0,1;;\n";
  s += "  Material Red { 1.0;0.0;0.0;0.5;; 10.0; 1.0;1.0;1.0;; 0.0;0.0;0.0;;\n";
  s += std::string("   TextureFilename { \"") + kTexture + "\"; }\n  }\n  { Blue }\n }\n}\n";
  return s;
}

// Writer of the binary encoding.
struct BinWriter {
  Bytes b;
  // Must agree with the 0032 or 0064 at the end of the file header, which the writer does not add
  // itself; CubeBinary sets both from one argument.
  bool doubles = false;
  void U16(uint16_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
  void U32(uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(v >> (8 * k)));
  }
  void Tok(uint16_t id) { U16(id); }
  void Name(const std::string& s) {
    U16(1), U32(uint32_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
  }
  void Str(const std::string& s) {
    U16(2), U32(uint32_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    Tok(20);
  }
  void Ints(const std::vector<uint32_t>& v) {
    U16(6), U32(uint32_t(v.size()));
    for (uint32_t x : v) U32(x);
  }
  void Floats(const std::vector<double>& v) {
    U16(7), U32(uint32_t(v.size()));
    for (double x : v) {
      if (doubles) {
        uint64_t bits;
        std::memcpy(&bits, &x, 8);
        // Low half first keeps the eight bytes little-endian: 1.0 is 0x3FF0000000000000 and goes
        // out as 0x00000000, then 0x3FF00000.
        U32(uint32_t(bits)), U32(uint32_t(bits >> 32));
      } else {
        float f = float(x);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(bits);
      }
    }
  }
  void Open(const std::string& type, const std::string& name = "") {
    Name(type);
    if (!name.empty()) Name(name);
    Tok(10);
  }
  void Close() { Tok(11); }
};

inline Bytes CubeBinary(bool doubles) {
  BinWriter w;
  w.doubles = doubles;
  std::string header = doubles ? "xof 0302bin 0064" : "xof 0302bin 0032";
  w.b.assign(header.begin(), header.end());
  w.Open("Material", "Blue");
  w.Floats({0, 0, 1, 1, 5, 0.1, 0.2, 0.3, 0, 0, 0});
  w.Close();
  w.Open("Mesh", "Cube");
  w.Ints({8});
  std::vector<double> pos;
  for (auto& p : kCubePos) pos.insert(pos.end(), {p[0], p[1], p[2]});
  w.Floats(pos);
  std::vector<uint32_t> faces = {6};
  // A face is its corner count and four indices, so this one list holds 1 + 6 x 5 = 31 integers.
  for (auto& f : kCubeFaces) faces.insert(faces.end(), {4, f[0], f[1], f[2], f[3]});
  w.Ints(faces);
  w.Open("MeshNormals");
  w.Ints({6});
  std::vector<double> nrm;
  for (auto& n : kCubeNormals) nrm.insert(nrm.end(), {n[0], n[1], n[2]});
  w.Floats(nrm);
  std::vector<uint32_t> fn = {6};
  for (uint32_t f = 0; f < 6; ++f) fn.insert(fn.end(), {4, f, f, f, f});
  w.Ints(fn);
  w.Close();
  w.Open("MeshTextureCoords");
  w.Ints({8});
  std::vector<double> uv;
  for (int i = 0; i < 8; ++i) uv.insert(uv.end(), {i * 0.125, 1.0 - i * 0.125});
  w.Floats(uv);
  w.Close();
  w.Open("MeshMaterialList");
  w.Ints({2, 6, 0, 1, 0, 1, 0, 1});
  w.Open("Material", "Red");
  w.Floats({1, 0, 0, 0.5, 10, 1, 1, 1, 0, 0, 0});
  w.Open("TextureFilename");
  w.Str(kTexture);
  w.Close();
  w.Close();
  // A reference is a name in braces without a type, so Open, which writes a type first, does not
  // fit. It follows Red's Close to make Blue material 1.
  w.Tok(10), w.Name("Blue"), w.Tok(11);
  w.Close();
  w.Close();
  return w.b;
}

// MSZIP packer: the plain file's header with its format word swapped, the plain size, then
// blocks of at most 32 KB, each "CK" and a raw deflate stream primed with the previous 32 KB.
inline Bytes Pack(const Bytes& plain, size_t blockSize = 32768) {
  Bytes out(plain.begin(), plain.begin() + 16);
  bool binary = std::memcmp(&plain[8], "bin ", 4) == 0;
  std::memcpy(&out[8], binary ? "bzip" : "tzip", 4);
  uint32_t total = uint32_t(plain.size());
  for (int k = 0; k < 4; ++k) out.push_back(uint8_t(total >> (8 * k)));
  for (size_t at = 16; at < plain.size(); at += blockSize) {
    size_t n = std::min(blockSize, plain.size() - at);
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // History reaches back 32768 bytes but not into the 16-byte header, which is not compressed:
    // the block at 32784 is primed from 16, the one at 65552 from 32784.
    size_t dictStart = at - 16 > 32768 ? at - 32768 : 16;
    if (at > 16) deflateSetDictionary(&zs, &plain[dictStart], uInt(at - dictStart));
    // Room for the whole stream, because the single deflate call below has to reach Z_STREAM_END.
    Bytes packed(deflateBound(&zs, uLong(n)) + 16);
    zs.next_in = const_cast<Bytef*>(&plain[at]);
    zs.avail_in = uInt(n);
    zs.next_out = packed.data();
    zs.avail_out = uInt(packed.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    size_t len = packed.size() - zs.avail_out;
    deflateEnd(&zs);
    // The packed length includes the two bytes of "CK", the plain length does not. Both fields are
    // 16 bits wide, which the default block of 32768 bytes fits.
    uint16_t plainLen = uint16_t(n), packedLen = uint16_t(len + 2);
    out.insert(out.end(), {uint8_t(plainLen), uint8_t(plainLen >> 8), uint8_t(packedLen), uint8_t(packedLen >> 8), 'C', 'K'});
    out.insert(out.end(), packed.begin(), packed.begin() + len);
  }
  return out;
}


}  // namespace xtest
