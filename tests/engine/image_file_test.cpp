#include "engine/image_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lag_pack_writer.h"

namespace {

void AddU16(std::vector<u8>* v, u32 x) {
  v->push_back(u8(x));
  v->push_back(u8(x >> 8));
}
void AddF32(std::vector<u8>* v, f32 f) {
  u32 bits;
  memcpy(&bits, &f, 4);
  PutU32(v, bits);
}

struct Loaded {
  const char* message;
  std::vector<u8> pixels;  // 4 bytes a pixel
  u32 width, height, pitch;
};

Loaded Load(const std::string& pack, const char* name) {
  ImageFile* image = CreateImageFile();
  Loaded out;
  out.message = image->LoadFromPack(pack.c_str(), name, nullptr);
  image->GetSize(&out.width, &out.height);
  u8* pixels = nullptr;
  image->GetPixels(&pixels, &out.pitch);
  if (pixels) out.pixels.assign(pixels, pixels + size_t(out.width) * out.height * 4);
  EXPECT_EQ(image->Release(), 0);
  return out;
}

// Two pixels of each element type, with what they become as blue, green, red, alpha bytes.
struct TypeCase {
  u32 type;
  std::vector<u8> data;
  std::vector<u8> expected;
};

std::vector<TypeCase> TypeCases() {
  std::vector<TypeCase> cases(4);
  cases[0].type = 0;  // nibbles: blue 12-15, green 8-11, red 4-7, alpha 0-3
  AddU16(&cases[0].data, 0xF00F);
  AddU16(&cases[0].data, 0x1234);
  cases[0].expected = {255, 0, 0, 255, 17, 34, 51, 68};
  cases[1].type = 1;
  cases[1].data = {1, 2, 3, 4, 250, 128, 0, 255};
  cases[1].expected = cases[1].data;
  cases[2].type = 2;
  for (u32 w : {65535u, 32768u, 257u, 0u, 256u, 65280u, 1u, 65534u}) AddU16(&cases[2].data, w);
  cases[2].expected = {255, 127, 1, 0, 0, 254, 0, 254};
  cases[3].type = 3;
  for (f32 f : {1.0f, 0.5f, 0.0f, 0.25f, 2.0f, -1.0f, NAN, 0.999f}) AddF32(&cases[3].data, f);
  cases[3].expected = {255, 127, 0, 63, 255, 0, 0, 254};  // out-of-range floats clamp
  return cases;
}

}  // namespace

TEST(LagPack, EveryPixelTypePlainAndPackedDecodesTo32Bit) {
  TempFolder dir;
  std::vector<LagTestEntry> entries;
  for (const TypeCase& c : TypeCases()) {
    entries.push_back({"plain" + std::to_string(c.type), 2, 1, c.type, c.data});
    entries.push_back({"packed" + std::to_string(c.type), 1, 2, c.type + 4, LzssLiterals(c.data)});
  }
  std::string pack = dir.Write("pack.dat", BuildLagPack(entries));
  for (const TypeCase& c : TypeCases()) {
    SCOPED_TRACE(c.type);
    // Requested names in mixed case find the lower-case entries.
    Loaded plain = Load(pack, ("PlAiN" + std::to_string(c.type)).c_str());
    ASSERT_EQ(plain.message, nullptr);
    EXPECT_EQ(plain.width, 2u);
    EXPECT_EQ(plain.height, 1u);
    EXPECT_EQ(plain.pitch, 8u);
    EXPECT_EQ(plain.pixels, c.expected);
    Loaded packed = Load(pack, ("PACKED" + std::to_string(c.type)).c_str());
    ASSERT_EQ(packed.message, nullptr);
    EXPECT_EQ(packed.width, 1u);
    EXPECT_EQ(packed.height, 2u);
    EXPECT_EQ(packed.pixels, c.expected);
  }
}

TEST(LagPack, NamesAndFirstMatch) {
  TempFolder dir;
  std::vector<LagTestEntry> entries = {
      {"Upper", 1, 1, 1, {1, 1, 1, 1}},
      {"dup", 1, 1, 1, {2, 2, 2, 2}},
      {"dup", 1, 1, 1, {3, 3, 3, 3}},
      {"sixteen_letters!", 1, 1, 1, {4, 4, 4, 4}},  // the whole name field, no terminator
  };
  std::string pack = dir.Write("names.dat", BuildLagPack(entries));
  EXPECT_STREQ(Load(pack, "Upper").message, "Can't Load LAG File");  // stored capitals are never found
  EXPECT_STREQ(Load(pack, "upper").message, "Can't Load LAG File");
  EXPECT_EQ(Load(pack, "DUP").pixels, (std::vector<u8>{2, 2, 2, 2}));
  EXPECT_EQ(Load(pack, "Sixteen_Letters!").pixels, (std::vector<u8>{4, 4, 4, 4}));
  EXPECT_STREQ(Load(pack, "sixteen_letters").message, "Can't Load LAG File");
  std::string longName(300, 'a');
  EXPECT_STREQ(Load(pack, longName.c_str()).message, "Can't Load LAG File");
}

// Loads one after another from one pack, in any order, find what a walk from the start finds,
// also when the pack is written anew at the same path between them (the same size, at once).
TEST(LagPack, LoadsInAnyOrderAndAfterTheFileIsWrittenAgain) {
  TempFolder dir;
  auto px = [](u8 v) { return std::vector<u8>{v, v, v, v}; };
  std::string pack = dir.Write(
      "order.dat", BuildLagPack({{"a", 1, 1, 1, px(1)}, {"dup", 1, 1, 1, px(2)}, {"b", 1, 1, 1, px(3)},
                                 {"dup", 1, 1, 1, px(4)}, {"c", 1, 1, 1, px(5)}}));
  struct Step {
    const char* name;
    int value;  // 0: not found
  };
  for (const Step& s : {Step{"b", 3}, Step{"a", 1}, Step{"dup", 2}, Step{"nothing", 0}, Step{"c", 5},
                        Step{"dup", 2}, Step{"b", 3}, Step{"nothing", 0}}) {
    SCOPED_TRACE(s.name);
    Loaded r = Load(pack, s.name);
    if (s.value == 0) {
      EXPECT_STREQ(r.message, "Can't Load LAG File");
    } else {
      EXPECT_EQ(r.pixels, px(u8(s.value)));
    }
  }
  // The same names in another order, and a new entry first.
  dir.Write("order.dat", BuildLagPack({{"c", 1, 1, 1, px(6)}, {"b", 1, 1, 1, px(7)}, {"dup", 1, 1, 1, px(8)},
                                       {"a", 1, 1, 1, px(9)}, {"nothing", 1, 1, 1, px(10)}}));
  for (const Step& s : {Step{"b", 7}, Step{"a", 9}, Step{"dup", 8}, Step{"nothing", 10}, Step{"c", 6}}) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(Load(pack, s.name).pixels, px(u8(s.value)));
  }
  // Shorter, without the entry last found.
  dir.Write("order.dat", BuildLagPack({{"dup", 1, 1, 1, px(11)}, {"a", 1, 1, 1, px(12)}}));
  EXPECT_STREQ(Load(pack, "c").message, "Can't Load LAG File");
  EXPECT_EQ(Load(pack, "a").pixels, px(12));
  EXPECT_EQ(Load(pack, "dup").pixels, px(11));
}

TEST(LagPack, UnreadablePacksAndEntriesFailAsAWhole) {
  TempFolder dir;
  std::vector<u8> rgba = {9, 9, 9, 9, 9, 9, 9, 9};
  struct Case {
    const char* what;
    std::vector<u8> pack;
  } cases[] = {
      {"wrong magic", BuildLagPack({{"a", 2, 1, 1, rgba}}, "LAG\x01")},
      {"unknown type", BuildLagPack({{"a", 2, 1, 8, rgba}})},
      {"zero width", BuildLagPack({{"a", 0, 1, 1, rgba}})},
      {"zero height", BuildLagPack({{"a", 2, 0, 1, rgba}})},
      {"stored size short of the picture", BuildLagPack({{"a", 2, 1, 1, {9, 9, 9, 9}}})},
      {"stored size past the end of the file", BuildLagPack({{"a", 2, 1, 1, rgba, 4096}})},
      {"sizes that overflow", BuildLagPack({{"a", 0x10000, 0x10000, 3, rgba}})},
      {"packed stream that ends early", BuildLagPack({{"a", 2, 1, 5, LzssLiterals({9, 9, 9, 9, 9})}})},
      // The stream may not run on into the next entry's header.
      {"packed stream short, another entry after it",
       BuildLagPack({{"a", 2, 1, 5, LzssLiterals({9, 9, 9, 9, 9})}, {"b", 1, 1, 1, {0xFF, 0xFF, 0xFF, 0xFF}}})},
      {"packed stream far too short for its picture", BuildLagPack({{"a", 1000, 1000, 5, LzssLiterals(rgba)}})},
      {"header cut short", std::vector<u8>{'L', 'A', 'G', 0, 0, 0, 0, 0, 'a', 0, 0}},
      {"empty file", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string pack = dir.Write("bad.dat", c.pack);
    Loaded r = Load(pack, "a");
    EXPECT_STREQ(r.message, "Can't Load LAG File");
    EXPECT_EQ(r.width, 0u);
    EXPECT_EQ(r.height, 0u);
    EXPECT_TRUE(r.pixels.empty());
  }
  EXPECT_STREQ(Load(dir.path + "/missing.dat", "a").message, "Can't Load LAG File");

  // A plain entry may store more than its picture: only the picture is read, and the
  // entry after it is still found.
  std::string pack = dir.Write("long.dat", BuildLagPack({{"a", 1, 1, 1, {1, 2, 3, 4, 5, 6}}, {"b", 1, 1, 1, {7, 7, 7, 7}}}));
  EXPECT_EQ(Load(pack, "a").pixels, (std::vector<u8>{1, 2, 3, 4}));
  EXPECT_EQ(Load(pack, "b").pixels, (std::vector<u8>{7, 7, 7, 7}));
}

TEST(LagPack, ReadPackEntryReportsSizeAndRespectsCapacity) {
  TempFolder dir;
  std::string pack = dir.Write("p.dat", BuildLagPack({{"x", 3, 2, 2, std::vector<u8>(48, 1)}}));
  ImageFile* image = CreateImageFile();
  u32 w = 0, h = 0, type = 0;
  EXPECT_EQ(image->ReadPackEntry(pack.c_str(), "x", &w, &h, nullptr, 0, &type, nullptr), 48u);
  EXPECT_EQ(w, 3u);
  EXPECT_EQ(h, 2u);
  EXPECT_EQ(type, 2u);
  EXPECT_EQ(image->ReadPackEntry(pack.c_str(), "x", nullptr, nullptr, nullptr, 0, nullptr, nullptr), 48u);
  std::vector<u8> small(47);
  u8* p = small.data();
  EXPECT_EQ(image->ReadPackEntry(pack.c_str(), "x", nullptr, nullptr, &p, 47, nullptr, nullptr), 0u);
  image->Release();
}

TEST(LagPack, ImageBytesAndCompressedTypes) {
  ImageFile* image = CreateImageFile();
  struct Case {
    u32 w, h, type, bytes, packed;
  } cases[] = {{3, 5, 0, 30, 0}, {3, 5, 1, 60, 0}, {3, 5, 2, 120, 0}, {3, 5, 3, 240, 0}, {3, 5, 4, 30, 1},
               {3, 5, 7, 240, 1}, {3, 5, 8, 0, 0},  {0x10000, 0x10000, 1, 0, 0}, {0xFFFF, 0x7FFF, 0, 4294770690u, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(image->GetImageBytes(c.w, c.h, c.type), c.bytes) << c.type;
    EXPECT_EQ(image->IsCompressedType(c.type), c.packed) << c.type;
  }
  image->Release();
}

// ------------------------------------------------------------------------------ LZSS

TEST(Lzss, LiteralsReferencesAndTheRing) {
  struct Case {
    const char* what;
    std::vector<u8> stream;
    u32 size;
    u32 result;
    std::vector<u8> expected;
  } cases[] = {
      // Flag 0x03 (bits used from the lowest): two literals, then references. The first reference copies from 4080, which
      // holds what the stream has just written, and reads bytes it writes itself.
      {"copy from the start of the window", {0x03, 'A', 'B', 0xF0, 0xF3}, 8, 1, {'A', 'B', 'A', 'B', 'A', 'B', 'A', 'B'}},
      // A reference into positions never written gives zeros.
      {"unwritten ring", {0x01, 'Z', 0x00, 0x02}, 6, 1, {'Z', 0, 0, 0, 0, 0}},
      // Stops at the byte count even inside a reference.
      {"stop inside a reference", {0x01, 'Q', 0xF0, 0xFF}, 4, 1, {'Q', 'Q', 'Q', 'Q'}},
      {"stop inside the literals", {0xFF, 1, 2, 3, 4, 5}, 3, 1, {1, 2, 3}},
      // The ninth token reads a second flag byte.
      {"second flag byte", {0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0x01, 9}, 9, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"ends before the count", {0xFF, 1, 2}, 3, 0, {1, 2, 0}},
      {"ends inside a reference's two bytes", {0x01, 1, 0xF0}, 3, 0, {1, 0, 0}},
      {"ends before a flag byte", {0xFF, 1, 2, 3, 4, 5, 6, 7, 8}, 9, 0, {1, 2, 3, 4, 5, 6, 7, 8, 0}},
      {"nothing asked", {0xFF, 1}, 0, 0, {}},
      // Eight references of the longest length make the whole picture, and the stream ends there.
      {"eight longest references fill it", {0x00, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F},
       144, 1, std::vector<u8>(144, 0)},
      // The same references, then literals up to the end: the fast copies of the references
      // must leave nothing the literals do not write again.
      {"longest references, then literals", {0x00, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0,
                                               0x0F, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0x01, 9},
       153, 1, [] {
         std::vector<u8> v(144, 0);
         for (u8 b = 1; b <= 9; ++b) v.push_back(b);
         return v;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Exactly sized buffers, so the sanitizer catches a read or write past either.
    std::vector<u8> source(c.stream);
    std::vector<u8> out(c.size);
    u8* p = out.data();
    u8 dummy = 0;
    if (c.size == 0) p = &dummy;
    EXPECT_EQ(DecodeLzss(source.data(), u32(source.size()), &p, c.size, nullptr), c.result);
    EXPECT_EQ(out, c.expected);
    // The walk that tells beforehand whether the stream fills the picture.
    EXPECT_EQ(LzssStreamFills(source.data(), u32(source.size()), c.size), c.result);
  }
}

TEST(Lzss, PackedEntryStopsAtThePictureSize) {
  TempFolder dir;
  // One literal, then a reference of 18 bytes: more than the 1 x 2 picture of type 5 needs.
  std::string pack = dir.Write("p.dat", BuildLagPack({{"r", 1, 2, 5, {0x01, 7, 0xF0, 0xFF}}}));
  EXPECT_EQ(Load(pack, "r").pixels, (std::vector<u8>{7, 7, 7, 7, 7, 7, 7, 7}));
}

namespace {

// The decoder as its format describes it: a zeroed 4096-byte ring written from 0xFF0, one byte
// at a time. Counts the progress calls the format asks for.
u32 RingDecode(const std::vector<u8>& source, std::vector<u8>* out, u32 size, u32* calls) {
  u8 ring[4096] = {};
  u32 r = 0xFF0, flags = 0, in = 0, referenceBytes = 0;
  out->assign(size, 0);
  u32 written = 0;
  ++*calls;
  if (size == 0) return 0;
  for (;;) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (in >= source.size()) return 0;
      flags = source[in++] | 0xFF00u;
    }
    if (flags & 1) {
      if (in >= source.size()) return 0;
      u8 c = source[in++];
      (*out)[written++] = c;
      ring[r] = c;
      r = (r + 1) & 0xFFF;
      if (written == size) return 1;
    } else {
      if (source.size() - in < 2) return 0;
      u32 b0 = source[in], b1 = source[in + 1];
      in += 2;
      u32 p = b0 | ((b1 & 0xF0) << 4), length = (b1 & 0x0F) + 3;
      for (u32 k = 0; k < length; ++k) {
        u8 c = ring[(p + k) & 0xFFF];
        (*out)[written++] = c;
        ring[r] = c;
        r = (r + 1) & 0xFFF;
        if (written == size) return 1;
        if (++referenceBytes % 65536 == 0) ++*calls;
      }
    }
    ++*calls;
  }
}

u32 g_progressCalls = 0;
void CountProgress(u32) { ++g_progressCalls; }

// A stream of random tokens: literals with the given share, references to any ring position
// or to the few bytes just written (runs that read what they write), or, with pixelRuns, runs
// of a repeated pixel: references that mostly keep the distance of the one before. With
// longRuns, those runs are of the longest references nearly always, as flat areas are stored.
std::vector<u8> RandomStream(u32 seed, u32 tokens, u32 literalPercent, bool nearReferences, bool pixelRuns = false,
                             bool longRuns = false) {
  static const u32 kRunDistances[] = {1, 2, 4, 8, 3, 12, 4, 4};
  u32 runDistance = 4;
  u32 state = seed;
  auto next = [&]() {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  std::vector<u8> out;
  u32 written = 0;
  for (u32 t = 0; t < tokens; t += 8) {
    size_t flagAt = out.size();
    out.push_back(0);
    for (u32 bit = 0; bit < 8; ++bit) {
      if (next() % 100 < literalPercent) {
        out[flagAt] |= u8(1u << bit);
        out.push_back(u8(next() % 7));  // few values, so references repeat real bytes
        ++written;
      } else {
        u32 length = longRuns && next() % 100 < 97 ? 15 : next() % 16;
        if (pixelRuns && next() % 100 < (longRuns ? 2 : 20)) runDistance = kRunDistances[next() % 8];
        u32 p = pixelRuns         ? (0xFF0 + written - runDistance) & 0xFFF
                : nearReferences ? (0xFF0 + written - 1 - next() % 20) & 0xFFF
                                 : next() & 0xFFF;
        out.push_back(u8(p));
        out.push_back(u8(((p >> 4) & 0xF0) | length));
        written += length + 3;
      }
    }
  }
  return out;
}

}  // namespace

TEST(Lzss, DecodesAsTheRingDoesOnLongStreams) {
  struct Case {
    const char* what;
    u32 seed, tokens, literalPercent;
    bool nearReferences;
    i32 sizeFromEnd;  // the asked size: the stream's output plus this (negative stops early)
    i32 truncate;     // bytes cut off the end of the stream
    bool pixelRuns;
    bool longRuns = false;
  } cases[] = {
      {"mostly literals", 1, 4000, 90, false, 0, 0, false},
      {"mostly references anywhere in the ring", 2, 6000, 10, false, 0, 0, false},
      {"runs that read what they write", 3, 6000, 20, true, 0, 0, false},
      {"stops inside the stream", 4, 3000, 50, true, -1001, 0, false},
      {"asks for more than the stream makes", 5, 3000, 50, false, 40, 0, false},
      {"stream cut short", 6, 3000, 30, true, 0, 7, false},
      {"runs of a repeated pixel, byte pair or byte", 7, 8000, 10, false, 0, 0, true},
      {"runs of a repeated pixel that stop inside the stream", 8, 8000, 5, false, -777, 0, true},
      {"long runs of the longest references", 9, 20000, 1, false, 0, 0, true, true},
      {"long runs without literals", 10, 20000, 0, false, 0, 0, true, true},
      {"long runs that stop inside the stream", 11, 20000, 1, false, -1000, 0, true, true},
      {"long runs that stop a byte short of their end", 12, 20000, 0, false, -1, 0, true, true},
      {"long runs cut short", 13, 20000, 1, false, 0, 5, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<u8> stream =
        RandomStream(c.seed, c.tokens, c.literalPercent, c.nearReferences, c.pixelRuns, c.longRuns);
    std::vector<u8> full;
    u32 unused = 0;
    RingDecode(stream, &full, 1u << 24, &unused);  // runs out of stream: full.size() is the cap
    u32 made = 0;
    {
      // How many bytes the whole stream makes.
      std::vector<u8> probe;
      for (u32 size = 1; size < (1u << 24); size *= 2) {
        u32 calls = 0;
        if (!RingDecode(stream, &probe, size, &calls)) {
          u32 lo = size / 2, hi = size;
          while (hi - lo > 1) {
            u32 mid = (lo + hi) / 2;
            (RingDecode(stream, &probe, mid, &calls) ? lo : hi) = mid;
          }
          made = lo;
          break;
        }
      }
    }
    ASSERT_GT(made, 4096u);
    u32 size = u32(i64(made) + c.sizeFromEnd);
    stream.resize(stream.size() - size_t(c.truncate));
    std::vector<u8> expected;
    u32 expectedCalls = 0;
    u32 expectedResult = RingDecode(stream, &expected, size, &expectedCalls);
    EXPECT_EQ(LzssStreamFills(stream.data(), u32(stream.size()), size), expectedResult);
    // Asked for one byte more or less than the stream makes.
    for (i32 off : {-1, 1}) {
      const u32 near = u32(i64(made) + off);
      EXPECT_EQ(LzssStreamFills(stream.data(), u32(stream.size()), near),
                RingDecode(stream, &expected, near, &expectedCalls))
          << off;
    }
    expectedCalls = 0;
    expectedResult = RingDecode(stream, &expected, size, &expectedCalls);
    for (bool withProgress : {false, true}) {
      SCOPED_TRACE(withProgress ? "with progress" : "without progress");
      std::vector<u8> source(stream);
      std::vector<u8> out(size, 0);
      u8* p = out.data();
      g_progressCalls = 0;
      EXPECT_EQ(DecodeLzss(source.data(), u32(source.size()), &p, size, withProgress ? CountProgress : nullptr),
                expectedResult);
      if (expectedResult) {
        EXPECT_EQ(out, expected);
      }
      if (withProgress) {
        EXPECT_EQ(g_progressCalls, expectedCalls);
      }
    }
  }
}

// ------------------------------------------------------------------------------ conversions

TEST(PixelTypes, ConversionTable) {
  ImageFile* image = CreateImageFile();
  // One pixel of each type with the same four channel values, as each type holds them.
  std::vector<u8> t0, t1 = {15, 255, 0, 128}, t2, t3;
  AddU16(&t0, 0xF0F0);  // blue 15, green 0, red 15, alpha 0
  for (u32 w : {65535u, 0u, 65535u, 0u}) AddU16(&t2, w);
  for (f32 f : {1.0f, 0.0f, 1.0f, 0.0f}) AddF32(&t3, f);
  struct Case {
    u32 from, to;
    const std::vector<u8>* source;
    std::vector<u8> expected;
  };
  std::vector<u8> f32x4;
  for (f32 f : {15 * 0.003921569f, 255 * 0.003921569f, 0.0f, 128 * 0.003921569f}) AddF32(&f32x4, f);
  std::vector<u8> from4to16;
  for (u32 w : {65535u, 0u, 65535u, 0u}) AddU16(&from4to16, w);
  std::vector<u8> from8to16;
  for (u32 w : {15u * 257, 65535u, 0u, 128u * 257}) AddU16(&from8to16, w);
  std::vector<u8> from4toF;
  for (f32 f : {15 * 0.06666667f, 0.0f, 15 * 0.06666667f, 0.0f}) AddF32(&from4toF, f);
  std::vector<u8> to4from8;
  AddU16(&to4from8, 0x0F07);  // 15 -> 0, 255 -> 15, 0 -> 0, 128 -> 7
  std::vector<u8> fromFto4;
  AddU16(&fromFto4, 0xF0F0);
  Case cases[] = {
      {0, 1, &t0, {255, 0, 255, 0}}, {0, 2, &t0, from4to16}, {0, 3, &t0, from4toF}, {0, 0, &t0, t0},
      {1, 0, &t1, to4from8},         {1, 2, &t1, from8to16}, {1, 3, &t1, f32x4},    {1, 1, &t1, t1},
      {2, 0, &t2, fromFto4},         {2, 1, &t2, {255, 0, 255, 0}}, {2, 2, &t2, t2},
      {3, 0, &t3, fromFto4},         {3, 1, &t3, {255, 0, 255, 0}}, {3, 2, &t3, t2}, {3, 3, &t3, t3},
      {5, 1, &t1, t1},  // packed types convert as their plain ones
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    std::vector<u8> out(c.expected.size(), 0xEE);
    u8* p = out.data();
    image->ConvertPixelType(1, 1, c.from, c.source->data(), c.to, &p, nullptr);
    EXPECT_EQ(out, c.expected);
  }
  image->Release();
}

TEST(PixelTypes, WholeRunsConvertAsEachElementDoes) {
  // A progress hook makes the conversion go element by element; without one it converts whole
  // runs. Both must write the same bytes for every pair of types.
  ImageFile* image = CreateImageFile();
  const i32 w = 37, h = 5;
  const u32 bytes[4] = {2, 4, 8, 16};
  for (u32 from = 0; from < 8; ++from) {
    std::vector<u8> source(size_t(w) * h * bytes[from & 3]);
    u32 state = from + 1;
    for (size_t i = 0; i < source.size(); ++i) {
      state = state * 1664525u + 1013904223u;
      source[i] = u8(state >> 24);
    }
    if ((from & 3) == 3) {
      // Floats in and out of range, and NaN, rather than random bit patterns alone.
      const f32 values[] = {0.0f, 1.0f, 0.5f, 0.999f, -0.5f, 3.0f, NAN, 1e-6f, 0.25f, 0.0039f};
      for (size_t i = 0; i * 4 < source.size(); ++i) memcpy(&source[i * 4], &values[i % 10], 4);
    }
    for (u32 to = 0; to < 4; ++to) {
      SCOPED_TRACE(testing::Message() << from << " -> " << to);
      std::vector<u8> elementwise(size_t(w) * h * bytes[to], 0xEE), runs(elementwise);
      u8* p = elementwise.data();
      image->ConvertPixelType(w, h, from, source.data(), to, &p, CountProgress);
      p = runs.data();
      image->ConvertPixelType(w, h, from, source.data(), to, &p, nullptr);
      EXPECT_EQ(runs, elementwise);
    }
  }
  image->Release();
}

TEST(PixelTypes, DitherOffsetsNeverOverflow) {
  ImageFile* image = CreateImageFile();
  for (i32 y = 0; y < 8; ++y)
    for (i32 x = 0; x < 8; ++x) {
      EXPECT_LE(image->DitherTo5Bit(255, x, y), 255u);
      EXPECT_LE(image->DitherTo4Bit(255, x, y), 255u);
    }
  EXPECT_EQ(image->DitherTo5Bit(100, 1, 0), 97u + 4);
  EXPECT_EQ(image->DitherTo5Bit(100, 5, 7), 97u + 3);  // the matrix repeats every 4 pixels
  EXPECT_EQ(image->DitherTo4Bit(100, 2, 1), 94u + 14);
  EXPECT_EQ(image->DitherTo4Bit(0, 3, 3), 4u);
  image->Release();
}

namespace {

// A 4 x 4 picture of one colour loaded through a pack.
ImageFile* LoadSolid(const TempFolder& dir, u8 b, u8 g, u8 r, u8 a) {
  std::vector<u8> data;
  for (int i = 0; i < 16; ++i) data.insert(data.end(), {b, g, r, a});
  std::string pack = dir.Write("solid.dat", BuildLagPack({{"s", 4, 4, 1, data}}));
  ImageFile* image = CreateImageFile();
  EXPECT_EQ(image->LoadFromPack(pack.c_str(), "s", nullptr), nullptr);
  return image;
}

u16 At16(const std::vector<u8>& bits, i32 pitch, i32 x, i32 y) {
  return u16(bits[y * pitch + 2 * x] | bits[y * pitch + 2 * x + 1] << 8);
}

}  // namespace

TEST(TextureFormat, SixteenBitFormatsWithTheirDither) {
  TempFolder dir;
  ImageFile* white = LoadSolid(dir, 255, 255, 255, 255);
  const i32 pitch = 12;  // wider than a row of 4 x 2 bytes: the padding stays untouched
  std::vector<u8> bits(pitch * 4, 0xAB);
  ASSERT_EQ(white->ConvertToTextureFormat(bits.data(), pitch, FMT_R5G6B5, nullptr), 1u);
  const u32 m5[4][4] = {{0, 4, 1, 5}, {6, 2, 7, 3}, {1, 5, 0, 4}, {7, 3, 6, 2}};
  for (i32 y = 0; y < 4; ++y) {
    for (i32 x = 0; x < 4; ++x) {
      u16 p = At16(bits, pitch, x, y);
      EXPECT_EQ(p >> 11, 31) << x << "," << y;
      EXPECT_EQ(p & 31, 31);
      EXPECT_EQ((p >> 5) & 63, m5[y][x] >= 4 ? 63 : 62);
    }
    for (i32 k = 8; k < pitch; ++k) EXPECT_EQ(bits[y * pitch + k], 0xAB);
  }
  white->Release();

  // 128 in every channel: D4 gives 121 + M4, which crosses into 8 where M4 is 7 or more.
  ImageFile* grey = LoadSolid(dir, 128, 128, 128, 128);
  ASSERT_EQ(grey->ConvertToTextureFormat(bits.data(), pitch, FMT_A4R4G4B4, nullptr), 1u);
  const u16 n[2] = {7 * 0x1111, 8 * 0x1111};
  const int high4[4][4] = {{0, 1, 0, 1}, {1, 0, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 0}};
  for (i32 y = 0; y < 4; ++y)
    for (i32 x = 0; x < 4; ++x) EXPECT_EQ(At16(bits, pitch, x, y), n[high4[y][x]]) << x << "," << y;
  ASSERT_EQ(grey->ConvertToTextureFormat(bits.data(), pitch, FMT_X4R4G4B4, nullptr), 1u);
  EXPECT_EQ(At16(bits, pitch, 1, 0), n[1]);

  // X1R5G5B5 / A1R5G5B5: alpha decides the top bit at 128; D5(128) = 124 + M5, >> 3 = 15.
  ASSERT_EQ(grey->ConvertToTextureFormat(bits.data(), pitch, FMT_A1R5G5B5, nullptr), 1u);
  EXPECT_EQ(At16(bits, pitch, 0, 0), 0x8000 | 15 << 10 | 15 << 5 | 15);
  EXPECT_EQ(At16(bits, pitch, 2, 1), 0x8000 | 16 << 10 | 16 << 5 | 16);  // M5 7: 131 >> 3
  grey->Release();
  ImageFile* clear = LoadSolid(dir, 0, 0, 0, 127);
  ASSERT_EQ(clear->ConvertToTextureFormat(bits.data(), pitch, FMT_X1R5G5B5, nullptr), 1u);
  EXPECT_EQ(At16(bits, pitch, 0, 0), 0);
  clear->Release();
}

TEST(TextureFormat, RowsMatchTheDitherOfEveryPixel) {
  TempFolder dir;
  const i32 w = 11, h = 7, pitch = 2 * w + 6;
  std::vector<u8> data(size_t(w) * h * 4);
  u32 state = 9;
  for (u8& b : data) {
    state = state * 1664525u + 1013904223u;
    b = u8(state >> 24);
  }
  std::string pack = dir.Write("random.dat", BuildLagPack({{"r", u32(w), u32(h), 1, data}}));
  ImageFile* image = CreateImageFile();
  ASSERT_EQ(image->LoadFromPack(pack.c_str(), "r", nullptr), nullptr);
  for (u32 format : {FMT_R5G6B5, FMT_X1R5G5B5, FMT_A1R5G5B5, FMT_A4R4G4B4, FMT_X4R4G4B4}) {
    SCOPED_TRACE(format);
    std::vector<u8> bits(size_t(pitch) * h, 0xAB);
    ASSERT_EQ(image->ConvertToTextureFormat(bits.data(), pitch, format, nullptr), 1u);
    for (i32 y = 0; y < h; ++y)
      for (i32 x = 0; x < w; ++x) {
        const u8* px = &data[(size_t(y) * w + x) * 4];
        u32 B = px[0], G = px[1], R = px[2], A = px[3], want;
        auto d5 = [&](u32 v) { return image->DitherTo5Bit(v, x, y); };
        auto d4 = [&](u32 v) { return image->DitherTo4Bit(v, x, y); };
        if (format == FMT_R5G6B5)
          want = (d5(R) >> 3) << 11 | (d5(G) >> 2) << 5 | d5(B) >> 3;
        else if (format == FMT_X1R5G5B5 || format == FMT_A1R5G5B5)
          want = (A >= 128 ? 0x8000u : 0u) | (d5(R) >> 3) << 10 | (d5(G) >> 3) << 5 | d5(B) >> 3;
        else
          want = (d4(A) >> 4) << 12 | (d4(R) >> 4) << 8 | (d4(G) >> 4) << 4 | d4(B) >> 4;
        ASSERT_EQ(At16(bits, pitch, x, y), want) << x << "," << y;
      }
    for (i32 y = 0; y < h; ++y)
      for (i32 k = 2 * w; k < pitch; ++k) EXPECT_EQ(bits[size_t(y) * pitch + k], 0xAB);
  }
  image->Release();
}

TEST(LagPack, LoadGivesWhatTheEntryAndItsConversionGive) {
  // The load reads its pack once and unpacks 32-bit entries straight into the pixels; the
  // pixels must be those of the entry read on its own and converted.
  TempFolder dir;
  const u32 w = 33, h = 9;
  const u32 bytes[4] = {2, 4, 8, 16};
  std::vector<LagTestEntry> entries = {{"other", 1, 1, 1, {1, 2, 3, 4}}};
  for (u32 type = 0; type < 8; ++type) {
    std::vector<u8> raw(size_t(w) * h * bytes[type & 3]);
    u32 state = type * 7 + 3;
    for (u8& b : raw) {
      state = state * 1664525u + 1013904223u;
      b = u8(state >> 24);
    }
    if ((type & 3) == 3)
      for (size_t i = 0; i * 4 < raw.size(); ++i) {
        f32 f = f32(i % 300) / 256.0f - 0.1f;
        memcpy(&raw[i * 4], &f, 4);
      }
    entries.push_back({"t" + std::to_string(type), w, h, type, type >= 4 ? LzssLiterals(raw) : raw});
  }
  // A packed 32-bit entry of references as well as literals.
  std::vector<u8> stream = RandomStream(11, 2000, 40, true);
  entries.push_back({"refs", w, h, 5, stream});
  std::string pack = dir.Write("types.dat", BuildLagPack(entries));
  std::vector<std::string> names;
  for (u32 type = 0; type < 8; ++type) names.push_back("t" + std::to_string(type));
  names.push_back("refs");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ImageFile* image = CreateImageFile();
    u32 ew = 0, eh = 0, type = 0;
    u32 size = image->ReadPackEntry(pack.c_str(), name.c_str(), &ew, &eh, nullptr, 0, &type, nullptr);
    ASSERT_GT(size, 0u);
    std::vector<u8> raw(size);
    u8* p = raw.data();
    ASSERT_EQ(image->ReadPackEntry(pack.c_str(), name.c_str(), nullptr, nullptr, &p, size, nullptr, nullptr), size);
    std::vector<u8> expected(size_t(w) * h * 4);
    p = expected.data();
    image->ConvertPixelType(i32(w), i32(h), type, raw.data(), 1, &p, CountProgress);
    image->Release();
    Loaded loaded = Load(pack, name.c_str());
    ASSERT_EQ(loaded.message, nullptr);
    EXPECT_EQ(loaded.width, w);
    EXPECT_EQ(loaded.height, h);
    EXPECT_EQ(loaded.pixels, expected);
    // The load for a 32-bit surface: a packed 32-bit entry waits packed, then goes into rows of
    // the picture's width, into wider rows, and not into narrower ones.
    for (i32 extra : {0, 12, -4}) {
      SCOPED_TRACE(extra);
      image = CreateImageFile();
      ASSERT_EQ(image->LoadFromPackForSurface(pack.c_str(), name.c_str()), nullptr);
      u32 gw = 0, gh = 0;
      image->GetSize(&gw, &gh);
      EXPECT_EQ(gw, w);
      EXPECT_EQ(gh, h);
      EXPECT_EQ(image->pixels == nullptr, type == 5u);
      const i32 rowPitch = i32(w) * 4 + extra;
      std::vector<u8> rows(size_t(rowPitch) * h + 64, 0xEE);
      u32 written = image->pixels ? image->ConvertToTextureFormat(rows.data(), rowPitch, FMT_A8R8G8B8, nullptr)
                                  : image->UnpackToSurface(rows.data(), rowPitch);
      image->Release();
      EXPECT_EQ(written, extra < 0 ? 0u : 1u);
      if (extra < 0) continue;
      for (u32 y = 0; y < h; ++y) {
        ASSERT_TRUE(std::equal(expected.begin() + y * w * 4, expected.begin() + (y + 1) * w * 4,
                               rows.begin() + y * rowPitch))
            << "row " << y;
        for (i32 k = 0; k < extra; ++k) ASSERT_EQ(rows[y * rowPitch + w * 4 + k], 0xEE) << "past row " << y;
      }
    }
  }
}

TEST(TextureFormat, ThirtyTwoBitCopyAndFormatsNotHandled) {
  TempFolder dir;
  ImageFile* image = LoadSolid(dir, 1, 2, 3, 4);
  for (u32 format : {u32(FMT_A8R8G8B8), u32(FMT_X8R8G8B8)}) {
    std::vector<u8> bits(18 * 4, 0xAB);  // pitch 18 rounds down to 16
    ASSERT_EQ(image->ConvertToTextureFormat(bits.data(), 18, format, nullptr), 1u);
    for (i32 y = 0; y < 4; ++y) {
      EXPECT_EQ(bits[y * 16 + 12], 1);
      EXPECT_EQ(bits[y * 16 + 15], 4);
    }
    EXPECT_EQ(bits[64], 0xAB);
  }
  for (u32 format : {u32(FMT_R8G8B8), u32(FMT_UNKNOWN), u32(FMT_D16), 999u}) {
    std::vector<u8> bits(64, 0xAB);
    EXPECT_EQ(image->ConvertToTextureFormat(bits.data(), 16, format, nullptr), 0u);
    EXPECT_EQ(bits, std::vector<u8>(64, 0xAB));
  }
  // Rows narrower than the picture would run past the locked area: refused.
  std::vector<u8> narrow(4 * 4 * 2, 0xAB);
  EXPECT_EQ(image->ConvertToTextureFormat(narrow.data(), 6, FMT_R5G6B5, nullptr), 0u);
  // A locked rectangle smaller than the picture gets only what fits.
  std::vector<u8> small(2 * 4 * 3, 0xAB);
  LockedRect rect;
  rect.bits = small.data();
  rect.pitch = 8;
  rect.width = 2;
  rect.height = 3;
  rect.format = FMT_A8R8G8B8;
  EXPECT_EQ(image->ConvertToLockedRect(&rect, nullptr), 1u);
  EXPECT_EQ(small[20], 1);
  image->Release();
}

TEST(TextureFormat, ProgressCallbackRunsWhileLoading) {
  static u32 calls;
  calls = 0;
  TempFolder dir;
  std::string pack = dir.Write("p.dat", BuildLagPack({{"c", 1, 1, 1, {1, 2, 3, 4}}}));
  ImageFile* image = CreateImageFile();
  EXPECT_EQ(image->LoadFromPack(pack.c_str(), "c", [](u32 v) {
    EXPECT_EQ(v, 0u);
    ++calls;
  }), nullptr);
  EXPECT_GE(calls, 4u);
  image->Release();
}
