#include "engine/image_file.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/app_frame.h"
#include "platform/image_decode.h"
#include "platform/path.h"

namespace {

const char kCantLoadLag[] = "Can't Load LAG File";
const char kNoMemory[] = "メモリ確保に失敗 空きメモリが不足している可能性があります";
const char kFileMissing[] = "ファイルが見つかりません";
const char kFileUnreadable[] = "ファイル読み込みに失敗";

// One message buffer per operation, overwritten by its next failure.
char g_loadFromPackMessage[256];
char g_loadFromFileMessage[256];

const char* SetMessage(char* buffer, const char* text) {
  snprintf(buffer, 256, "%s", text);
  return buffer;
}

// A buffer for one step of a load; false when the memory cannot be had.
bool AllocateBuffer(PixelBuffer* buffer, u64 bytes) {
  try {
    buffer->resize(size_t(bytes));
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

// The buffers of loads that are done, kept for the next load: pictures of a set have the same
// few sizes, and a buffer whose pages were touched before costs no page faults when written again.
// A few buffers up to a picture's size, no more than these bytes in all, each used only for a
// load that fills at least half of it.
// The address checker would miss a use after free of a buffer handed on: with it, none is kept.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kSpareSmallest = SIZE_MAX, kSpareLargest = 0, kSpareTotal = 0, kSpareCount = 0;
#else
constexpr size_t kSpareSmallest = 64 * 1024, kSpareLargest = 8u << 20, kSpareTotal = 16u << 20, kSpareCount = 4;
#endif
struct SparePixelBuffers {
  std::mutex lock;
  std::vector<PixelBuffer> buffers;  // oldest first
  size_t total = 0;
};
SparePixelBuffers& Spares() {
  static SparePixelBuffers* spares = new SparePixelBuffers();  // never torn down: images may outlive statics
  return *spares;
}

// A buffer of bytes length for one step of a load, a spare one when one fits; false when the
// memory cannot be had.
bool TakeBuffer(PixelBuffer* buffer, u64 bytes) {
  if (bytes >= kSpareSmallest && bytes <= kSpareLargest) {
    SparePixelBuffers& s = Spares();
    std::lock_guard<std::mutex> hold(s.lock);
    size_t best = s.buffers.size();
    for (size_t i = 0; i < s.buffers.size(); ++i) {
      size_t c = s.buffers[i].capacity();
      if (c >= bytes && c / 2 <= bytes && (best == s.buffers.size() || c < s.buffers[best].capacity())) best = i;
    }
    if (best < s.buffers.size()) {
      s.total -= s.buffers[best].capacity();
      *buffer = std::move(s.buffers[best]);
      s.buffers.erase(s.buffers.begin() + long(best));
    }
  }
  return AllocateBuffer(buffer, bytes);  // within the capacity of a spare: no new memory
}

void GiveBackBuffer(PixelBuffer* buffer) {
  size_t c = buffer->capacity();
  if (c < kSpareSmallest || c > kSpareLargest) return;
  SparePixelBuffers& s = Spares();
  std::lock_guard<std::mutex> hold(s.lock);
  while (!s.buffers.empty() && (s.buffers.size() == kSpareCount || s.total + c > kSpareTotal)) {
    s.total -= s.buffers.front().capacity();
    s.buffers.erase(s.buffers.begin());
  }
  s.total += c;
  s.buffers.push_back(std::move(*buffer));
  buffer->clear();
}

// A load's scratch buffer, handed back when the step is done.
struct ScratchBuffer {
  PixelBuffer bytes;
  ~ScratchBuffer() { GiveBackBuffer(&bytes); }
};

// 4x4 ordered dither offsets, rows by y & 3; M5 is M4 halved.
const u32 kDither4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {2, 10, 0, 8}, {14, 6, 12, 4}};
const u32 kDither5[4][4] = {{0, 4, 1, 5}, {6, 2, 7, 3}, {1, 5, 0, 4}, {7, 3, 6, 2}};

const u32 kElementBytes[4] = {2, 4, 8, 16};
const u32 kChannelMax[3] = {15, 255, 65535};
// Integer channel value to the float element: n / 15, b / 255, w / 65535 as the packs round them.
const f32 kToFloat[3] = {0.06666667f, 0.003921569f, 1.5259022e-05f};

u16 LoadU16(const u8* p) { return u16(p[0] | p[1] << 8); }
void StoreU16(u8* p, u32 v) {
  p[0] = u8(v);
  p[1] = u8(v >> 8);
}
u32 LoadU32(const u8* p) { return u32(LoadU16(p)) | u32(LoadU16(p + 2)) << 16; }

// A float channel into an integer one. Out-of-range and NaN values are clamped rather than
// left to the truncation, which would be undefined for them.
u32 FloatToChannel(f32 f, u32 maximum) {
  f32 scaled = f * f32(maximum);
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= f32(maximum)) return maximum;
  return u32(scaled);
}

struct Channel {
  u32 integer;
  f32 real;
};

Channel ReadChannel(const u8* element, u32 type, u32 k) {
  switch (type) {
    case 0: return {u32(LoadU16(element) >> (12 - 4 * k)) & 15u, 0.0f};
    case 1: return {element[k], 0.0f};
    case 2: return {LoadU16(element + 2 * k), 0.0f};
    default: {
      f32 f;
      memcpy(&f, element + 4 * k, 4);
      return {0, f};
    }
  }
}

void WriteChannel(u8* element, u32 type, u32 k, u32 integer, f32 real) {
  switch (type) {
    case 0: StoreU16(element, LoadU16(element) | (integer & 15u) << (12 - 4 * k)); break;
    case 1: element[k] = u8(integer); break;
    case 2: StoreU16(element + 2 * k, integer); break;
    default: memcpy(element + 4 * k, &real, 4); break;
  }
}

void WriteU16(u8* p, u32 v) { StoreU16(p, v); }

}  // namespace

// ------------------------------------------------------------------------------ object

ImageFile::ImageFile() : pixels(nullptr), width(0), height(0), pitch(0) {}

ImageFile::~ImageFile() {
  GiveBackBuffer(&pixelStorage);
  GiveBackBuffer(&packedStorage);
}

ImageFile* CreateImageFile() {
  ImageFile* image = new ImageFile();
  g_imageFileList.PushBack(image);
  return image;
}

void ImageFile::TakePixels(PixelBuffer&& buffer, i32 w, i32 h) {
  pixelStorage = std::move(buffer);
  pixels = pixelStorage.data();
  width = w;
  height = h;
  pitch = w * 4;
}

void ImageFile::GetPixels(u8** outPixels, u32* outPitch) {
  if (outPixels) *outPixels = pixels;
  if (outPitch) *outPitch = u32(pitch);
}

void ImageFile::GetSize(u32* outWidth, u32* outHeight) {
  if (outWidth) *outWidth = u32(width);
  if (outHeight) *outHeight = u32(height);
}

// ------------------------------------------------------------------------------ pixel types

u32 ImageFile::GetImageBytes(u32 w, u32 h, u32 pixelType) {
  if (pixelType > 7) return 0;
  u64 bytes = u64(w) * u64(h) * kElementBytes[pixelType & 3];
  // A header whose sizes overflow the 32-bit count names no picture that can be held.
  if (bytes > 0xFFFFFFFFull) return 0;
  return u32(bytes);
}

u32 ImageFile::IsCompressedType(u32 pixelType) { return pixelType >= 4 && pixelType <= 7 ? 1 : 0; }

u32 ImageFile::DitherTo5Bit(u32 value, i32 x, i32 y) { return ((value * 249) >> 8) + kDither5[y & 3][x & 3]; }

u32 ImageFile::DitherTo4Bit(u32 value, i32 x, i32 y) { return ((value * 242) >> 8) + kDither4[y & 3][x & 3]; }

namespace {

// Whole runs of elements into 8-bit channels, the conversion of every load; each matches the
// channel-by-channel rule of the general conversion below.
void Convert4444To8888(const u8* in, u8* out, u64 count) {
  for (u64 i = 0; i < count; ++i, in += 2, out += 4) {
    u32 word = LoadU16(in);
    out[0] = u8(((word >> 12) & 15u) * 17u);  // n x 255 / 15
    out[1] = u8(((word >> 8) & 15u) * 17u);
    out[2] = u8(((word >> 4) & 15u) * 17u);
    out[3] = u8((word & 15u) * 17u);
  }
}

void Convert16161616To8888(const u8* in, u8* out, u64 count) {
  for (u64 i = 0; i < count * 4; ++i, in += 2) out[i] = u8(u32(LoadU16(in)) * 255u / 65535u);
}

void ConvertFloatTo8888(const u8* in, u8* out, u64 count) {
  for (u64 i = 0; i < count * 4; ++i, in += 4) {
    f32 f;
    memcpy(&f, in, 4);
    out[i] = u8(FloatToChannel(f, 255));
  }
}

}  // namespace

void ImageFile::ConvertPixelType(i32 w, i32 h, u32 sourceType, const void* source, u32 destinationType,
                                 u8** destination, ProgressCallback cb) {
  if (w <= 0 || h <= 0 || source == nullptr || destination == nullptr || *destination == nullptr) return;
  if (sourceType > 7 || destinationType > 7) return;
  u32 from = sourceType & 3, to = destinationType & 3;
  const u8* src = static_cast<const u8*>(source);
  u8* dst = *destination;
  u64 count = u64(w) * u64(h);
  if (cb == nullptr) {
    // Without a progress hook nothing tells the runs apart from the element loop.
    if (from == to) {
      memcpy(dst, src, size_t(count * kElementBytes[from]));
      return;
    }
    if (to == 1) {
      if (from == 0) Convert4444To8888(src, dst, count);
      else if (from == 2) Convert16161616To8888(src, dst, count);
      else ConvertFloatTo8888(src, dst, count);
      return;
    }
  }
  for (u64 i = 0; i < count; ++i) {
    const u8* in = src + i * kElementBytes[from];
    u8* out = dst + i * kElementBytes[to];
    if (to == 0) StoreU16(out, 0);
    for (u32 k = 0; k < 4; ++k) {
      Channel c = ReadChannel(in, from, k);
      u32 integer = 0;
      f32 real = 0.0f;
      if (from == to) {
        integer = c.integer;
        real = c.real;
      } else if (to == 3) {
        real = f32(c.integer) * kToFloat[from];
      } else if (from == 3) {
        integer = FloatToChannel(c.real, kChannelMax[to]);
      } else {
        integer = c.integer * kChannelMax[to] / kChannelMax[from];
      }
      WriteChannel(out, to, k, integer, real);
    }
    if (cb && (i + 1) % 2048 == 0) cb(0);
  }
}

// ------------------------------------------------------------------------------ LZSS

namespace {

// One back reference of the decoder at output position written: the ring position p read
// from the stream stands for the byte written distance bytes back, or zero when no byte was
// written that far back (the ring starts zeroed with its write position at 0xFF0).
inline u32 RingDistance(u32 p, u32 written) { return ((((0xFF0 + written) & 0xFFF) - p - 1) & 0xFFF) + 1; }

inline void CopyReference(u8* out, u32 written, u32 distance, u32 count) {
  u8* to = out + written;
  if (distance > written) {
    for (u32 k = 0; k < count; ++k) to[k] = written + k >= distance ? out[written + k - distance] : 0;
  } else if (distance >= count) {
    memcpy(to, to - distance, count);
  } else {
    const u8* from = to - distance;
    for (u32 k = 0; k < count; ++k) to[k] = from[k];  // a run that repeats what it writes
  }
}

// The same inside the fast loop, where the output has room for 7 bytes past the reference and
// every source byte was written already: eight bytes at a time.
// Runs of one, two, four or eight bytes over and over do not come here (see RunPattern).
inline void CopyRun(u8* to, u32 distance, u32 length) {
  const u8* from = to - distance;
  if (distance >= 8) {
    // Each group of eight reads bytes at least eight back, which are final by then; always
    // three groups, the most a reference makes (the bytes past its length are written again).
    memcpy(to, from, 8);
    memcpy(to + 8, from + 8, 8);
    memcpy(to + 16, from + 16, 8);
  } else {
    for (u32 k = 0; k < length; ++k) to[k] = from[k];
  }
}

// The eight bytes that repeat the distance (1, 2, 4 or 8) bytes before to, from to on; written
// bytes lie before to.
inline u64 RunPattern(const u8* out, u32 written, u32 distance) {
  const u8* to = out + written;
  if (written < 8) {
    u8 pattern[8];
    memcpy(pattern, to - distance, distance);
    for (u32 n = distance; n < 8; n *= 2) memcpy(pattern + n, pattern, n);
    u64 word;
    memcpy(&word, pattern, 8);
    return word;
  }
  // The eight bytes before to, the last distance of them spread over the word.
  u64 last;
  memcpy(&last, to - 8, 8);
  switch (distance) {
    case 1: return (last >> 56) * 0x0101010101010101ull;
    case 2: return (last >> 48) * 0x0001000100010001ull;
    case 4: return (last >> 32) * 0x0000000100000001ull;
    default: return last;
  }
}

// The pattern moved on by bits / 8 bytes: byte k becomes what byte k + bits / 8 was. This is
// in memory order, which is the word's low byte first on the little-endian machines we build for.
static_assert(std::endian::native == std::endian::little);
inline u64 RotateRight(u64 word, u32 bits) { return bits ? word >> bits | word << (64 - bits) : word; }

// The last repeated-pixel run of the decoder's fast loop: its period, where it ended and the
// eight bytes that continue it from there (byte 0 first).
struct LzssRun {
  u32 distance = 0, end = 0;
  u64 pattern = 0;
};

// One reference of the fast loop, length bytes from distance back at written. A repeated pixel
// (or byte pair, or byte) keeps its eight bytes in a register from one such reference to the
// next, so that a flat area reads back none of the bytes it has just written. Always three words
// go, the most a reference makes: the bytes past its length are written again by the tokens
// after it, and the loop keeps room for them.
[[gnu::always_inline]] inline void FastReference(u8* out, u32 written, u32 distance, u32 length, LzssRun* run) {
  if (distance <= 8 && (distance & (distance - 1)) == 0 && distance <= written) {
    if (distance != run->distance || written != run->end) run->pattern = RunPattern(out, written, distance);
    u8* to = out + written;
    memcpy(to, &run->pattern, 8);
    memcpy(to + 8, &run->pattern, 8);
    memcpy(to + 16, &run->pattern, 8);
    run->pattern = RotateRight(run->pattern, 8 * (length & 7));
    run->distance = distance;
    run->end = written + length;
  } else if (distance <= written) {
    CopyRun(out + written, distance, length);  // the bytes past length are written again later
  } else {
    CopyReference(out, written, distance, length);
  }
}

#if defined(__SSE2__)
// True when the eight two-byte references at token are each of the longest length (18) and each
// repeats what lies distance bytes back, the first at output position written: reference k then
// holds the ring position (0xFF0 + written + 18 k - distance) mod 4096 over the length 15.
inline bool EightFullRunTokens(const u8* token, u32 written, u32 distance) {
  const __m128i got = _mm_loadu_si128(reinterpret_cast<const __m128i*>(token));
  const __m128i step = _mm_setr_epi16(0, 18, 36, 54, 72, 90, 108, 126);
  const __m128i ring = _mm_and_si128(_mm_add_epi16(_mm_set1_epi16(short(0xFF0 + written - distance)), step),
                                     _mm_set1_epi16(0xFFF));
  // First byte: the position's low eight bits; second: its top four bits over the length.
  const __m128i want = _mm_or_si128(
      _mm_or_si128(_mm_and_si128(ring, _mm_set1_epi16(0xFF)), _mm_slli_epi16(_mm_srli_epi16(ring, 8), 12)),
      _mm_set1_epi16(0x0F00));
  return _mm_movemask_epi8(_mm_cmpeq_epi16(got, want)) == 0xFFFF;
}

// True when the eight two-byte references at token are each of the longest length; their
// distances (see RingDistance), the first at output position written, then go to distances.
inline bool EightFullLengthTokens(const u8* token, u32 written, u16* distances) {
  const __m128i got = _mm_loadu_si128(reinterpret_cast<const __m128i*>(token));
  const __m128i length = _mm_set1_epi16(0x0F00);
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(got, length), length)) != 0xFFFF) return false;
  const __m128i step = _mm_setr_epi16(0, 18, 36, 54, 72, 90, 108, 126);
  const __m128i ring =
      _mm_or_si128(_mm_and_si128(got, _mm_set1_epi16(0xFF)), _mm_slli_epi16(_mm_srli_epi16(got, 12), 8));
  // Each one's output position, less one, as the ring counts it (all mod 4096).
  const __m128i at = _mm_add_epi16(_mm_set1_epi16(short(0xFF0 + written - 1)), step);
  const __m128i d = _mm_add_epi16(_mm_and_si128(_mm_sub_epi16(at, ring), _mm_set1_epi16(0xFFF)), _mm_set1_epi16(1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(distances), d);
  return true;
}
#endif

}  // namespace

u32 DecodeLzss(const u8* source, u32 sourceSize, u8** destination, u32 size, ProgressCallback cb) {
  if (size == 0 || destination == nullptr || *destination == nullptr) return 0;
  if (source == nullptr) sourceSize = 0;
  u8* out = *destination;
  // The output itself serves as the ring: see RingDistance.
  u32 in = 0;
  u32 written = 0;
  u32 referenceBytes = 0;
  LzssRun run;
  if (cb) cb(0);
  for (;;) {
    // Each flag byte says, from its lowest bit up, which of the next eight tokens are literals.
    if (in >= sourceSize) return 0;
    u32 flags = source[in++];
    if (cb == nullptr && sourceSize - in >= 16 && size - written > 8 * 18 + 8) {
      // Eight tokens that can neither run out of stream nor reach the picture's end.
      if (flags == 0xFF) {
        memcpy(out + written, source + in, 8);
        in += 8;
        written += 8;
        continue;
      }
#if defined(__SSE2__)
      if (flags == 0 && run.distance != 0 && written == run.end &&
          EightFullRunTokens(source + in, written, run.distance)) {
        // Eight references of the longest length that carry the run on, as a flat area is
        // stored: 144 bytes of its pattern, a whole number of its words, so the pattern goes on
        // unmoved. The loop keeps room for them.
        const __m128i wide = _mm_set1_epi64x((long long)run.pattern);
        u8* to = out + written;
        for (u32 k = 0; k < 9; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * k), wide);
        in += 16;
        written += 8 * 18;
        run.end = written;
        continue;
      }
      u16 distances[8];
      if (flags == 0 && EightFullLengthTokens(source + in, written, distances)) {
        // Eight references of the longest length: where each starts is known beforehand, and
        // each goes as it would one by one below.
        for (u32 k = 0; k < 8; ++k) FastReference(out, written + 18 * k, distances[k], 18, &run);
        in += 16;
        written += 8 * 18;
        continue;
      }
#endif
      for (u32 bit = 0; bit < 8; ++bit, flags >>= 1) {
        if (flags & 1) {
          out[written++] = source[in++];
          continue;
        }
        u32 b0 = source[in], b1 = source[in + 1];
        in += 2;
        u32 length = (b1 & 0x0F) + 3;
        FastReference(out, written, RingDistance(b0 | ((b1 & 0xF0) << 4), written), length, &run);
        written += length;
      }
      continue;
    }
    for (u32 bit = 0; bit < 8; ++bit, flags >>= 1) {
      if (flags & 1) {
        if (in >= sourceSize) return 0;
        out[written++] = source[in++];
        if (written == size) return 1;
      } else {
        if (sourceSize - in < 2) return 0;
        u32 b0 = source[in], b1 = source[in + 1];
        in += 2;
        u32 length = (b1 & 0x0F) + 3;
        u32 distance = RingDistance(b0 | ((b1 & 0xF0) << 4), written);
        u32 copied = length < size - written ? length : size - written;
        CopyReference(out, written, distance, copied);
        written += copied;
        if (cb) {
          // The byte that completes the picture ends the decode before it is counted.
          u32 counted = written == size ? copied - 1 : copied;
          for (u32 k = 0; k < counted; ++k)
            if (++referenceBytes % 65536 == 0) cb(0);
        }
        if (written == size) return 1;
      }
      if (cb) cb(0);
    }
  }
}

u32 LzssStreamFills(const u8* source, u32 sourceSize, u32 size) {
  if (size == 0) return 0;
  if (source == nullptr) sourceSize = 0;
  // The decoder's walk over the tokens without their bytes.
  u32 in = 0;
  u64 written = 0;
  for (;;) {
    if (in >= sourceSize) return 0;
    u32 flags = source[in++];
    if (sourceSize - in >= 16 && size - written > 8 * 18) {
      // Eight tokens, none reaching the end: eight literals, or eight references' lengths at once.
      if (flags == 0xFF) {
        in += 8;
        written += 8;
        continue;
      }
      if (flags == 0) {
#if defined(__SSE2__)
        const __m128i tokens = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + in));
        const __m128i sums = _mm_sad_epu8(_mm_and_si128(tokens, _mm_set1_epi16(0x0F00)), _mm_setzero_si128());
        u32 lengths = 8 * 3 + u32(_mm_cvtsi128_si32(sums)) + u32(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
#else
        u32 lengths = 8 * 3;
        for (u32 k = 0; k < 8; ++k) lengths += source[in + 2 * k + 1] & 0x0Fu;
#endif
        in += 16;
        written += lengths;
        continue;
      }
    }
    for (u32 bit = 0; bit < 8; ++bit, flags >>= 1) {
      if (flags & 1) {
        if (in >= sourceSize) return 0;
        ++in;
        ++written;
      } else {
        if (sourceSize - in < 2) return 0;
        written += (source[in + 1] & 0x0Fu) + 3;
        in += 2;
      }
      if (written >= size) return 1;
    }
  }
}

// ------------------------------------------------------------------------------ packs

namespace {

// One pack entry found by walking the headers: its header values and where its data starts.
struct PackEntry {
  u32 width, height, type, storedSize;
};

// What the walks of one pack found so far: the names of its entries in file order with where
// each header lies, and where the walk stopped. A set of pictures is loaded entry by entry, and
// each load would otherwise read every header before its entry again.
struct PackIndex {
  PlatformFileVersion version;
  std::vector<std::pair<std::string, u64>> entries;  // stored name, header position
  u64 walkedTo = 8;                                   // the next header not read yet
  bool ended = false;                                 // the walk reached the end (or a bad header)
};
struct PackIndexes {
  std::mutex lock;
  std::vector<PackIndex> packs;
};
PackIndexes& Indexes() {
  static PackIndexes* indexes = new PackIndexes();  // never torn down: loads may come late
  return *indexes;
}
constexpr size_t kIndexedPacks = 64;

// Opens a pack and walks it to the entry of that name, leaving the file at the entry's data.
// Null when the pack cannot be opened, is not a pack or has no such entry. The first entry of
// the name counts, as a walk from the start finds it; what earlier walks of the same version of
// the file found is not read again.
FILE* OpenPackEntry(const char* packPath, const char* name, PackEntry* entry, u64* fileSizeOut) {
  if (packPath == nullptr || name == nullptr) return nullptr;
  FILE* f = PlatformFileOpen(packPath, "rb");
  if (!f) return nullptr;
  auto fail = [&]() -> FILE* {
    fclose(f);
    return nullptr;
  };
  // The headers are read where they lie, one read each, rather than through the stream's
  // buffer, which every seek past an entry's data would drop and fill again.
  PlatformFileVersion version;
  if (!PlatformFileGetVersion(f, &version)) return fail();
  const u64 fileSize = version.size;
  auto readAt = [&](void* to, size_t n, u64 at) { return PlatformFileReadAt(f, to, n, at); };

  u8 magic[8];
  if (!readAt(magic, 8, 0) || memcmp(magic, "LAG\0", 4) != 0) return fail();

  const size_t nameLength = strnlen(name, 256);
  const std::string wanted(name, nameLength);
  PackIndexes& indexes = Indexes();
  std::lock_guard<std::mutex> hold(indexes.lock);
  PackIndex* index = nullptr;
  for (PackIndex& p : indexes.packs)
    if (p.version.device == version.device && p.version.inode == version.inode) index = &p;
  if (index && !(index->version == version)) *index = PackIndex{};  // the file was written since
  if (!index) {
    if (indexes.packs.size() == kIndexedPacks) indexes.packs.erase(indexes.packs.begin());
    indexes.packs.push_back(PackIndex{});
    index = &indexes.packs.back();
  }
  index->version = version;

  // The header at position, when it names the entry: the file is left at its data.
  auto found = [&](const u8* header, u64 position) -> FILE* {
    u32 storedSize = LoadU32(header + 28);
    position += kLagEntryHeaderSize;
    if (fseeko(f, off_t(position), SEEK_SET) != 0) return fail();
    *entry = {LoadU32(header + 16), LoadU32(header + 20), LoadU32(header + 24), storedSize};
    *fileSizeOut = fileSize - position;  // the bytes from the entry's data to the end
    return f;
  };
  for (const auto& [stored, position] : index->entries) {
    if (stored != wanted) continue;
    u8 header[kLagEntryHeaderSize] = {};
    // The header is read again and must still name the entry; else the file changed within
    // the time its clock tells apart, and it is walked from the start.
    if (readAt(header, kLagEntryHeaderSize, position) &&
        strnlen(reinterpret_cast<const char*>(header), kLagNameSize) == nameLength &&
        memcmp(header, name, nameLength) == 0)
      return found(header, position);
    *index = PackIndex{};
    index->version = version;
    break;
  }
  // An entry not among those walked is looked for from the start when the walk had ended:
  // a missing entry costs the whole walk, as it always did, and is never taken from an index.
  if (index->ended) {
    *index = PackIndex{};
    index->version = version;
  }
  u64 position = index->walkedTo;
  for (;;) {
    u8 header[kLagEntryHeaderSize] = {};
    if (!readAt(header, kLagEntryHeaderSize, position)) {
      index->ended = true;
      return fail();  // entry not found
    }
    u32 storedSize = LoadU32(header + 28);
    size_t storedLength = strnlen(reinterpret_cast<const char*>(header), kLagNameSize);
    const u64 headerAt = position;
    position += kLagEntryHeaderSize + u64(storedSize);
    index->entries.emplace_back(std::string(reinterpret_cast<const char*>(header), storedLength), headerAt);
    index->walkedTo = position;
    if (storedLength == nameLength && memcmp(header, name, nameLength) == 0) return found(header, headerAt);
    if (position > fileSize) {
      index->ended = true;
      return fail();
    }
  }
}

// The unpacked size of a found entry, or 0 when its data cannot hold the picture: as raw
// elements, or as an LZSS stream, which never makes more than 9 bytes of one.
u32 EntryBytes(ImageFile* image, const PackEntry& e, u64 bytesLeft) {
  u32 result = image->GetImageBytes(e.width, e.height, e.type);
  if (result == 0) return 0;
  if (e.storedSize > bytesLeft) return 0;
  if (image->IsCompressedType(e.type) ? u64(result) > u64(e.storedSize) * 9 : e.storedSize < result) return 0;
  return result;
}

// Reads the entry's data at the file's position and unpacks it into out (bytes long).
bool ReadEntryData(FILE* f, ImageFile* image, const PackEntry& e, u8* out, u32 bytes) {
  if (image->IsCompressedType(e.type)) {
    ScratchBuffer packed;
    if (!TakeBuffer(&packed.bytes, e.storedSize)) return false;
    if (fread(packed.bytes.data(), 1, e.storedSize, f) != e.storedSize) return false;
    return DecodeLzss(packed.bytes.data(), e.storedSize, &out, bytes, nullptr) != 0;
  }
  return fread(out, 1, bytes, f) == bytes;
}

// A pack's entry and its file, open at the entry's data; the file closes with it.
struct OpenEntry {
  FILE* f = nullptr;
  PackEntry e = {};
  u64 bytesLeft = 0;  // in the file from the entry's data on
  ~OpenEntry() {
    if (f) fclose(f);
  }
};

// A load's entry by name, matched in lower case, in a pack found from the program's folder.
bool OpenNamedEntry(const char* packPath, const char* entryName, OpenEntry* o) {
  char lowerName[256] = {};
  if (entryName) {
    for (size_t i = 0; i < 255 && entryName[i]; ++i) {
      char c = entryName[i];
      lowerName[i] = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    }
  }
  SetCurrentFolderToExecutable();
  o->f = OpenPackEntry(packPath, lowerName, &o->e, &o->bytesLeft);
  return o->f != nullptr;
}

// The opened entry's pixels (bytes unpacked) in 8-bit channels, into kept; null on success,
// else the reason.
const char* UnpackOpenedEntry(ImageFile* image, const OpenEntry& o, u32 bytes, ProgressCallback cb,
                              ScratchBuffer* kept) {
  const PackEntry& e = o.e;
  if (cb) cb(0);
  u64 pixelBytes = u64(e.width) * u64(e.height) * 4;
  if (pixelBytes > 0x7FFFFFFFull) return SetMessage(g_loadFromPackMessage, kCantLoadLag);
  PixelBuffer& converted = kept->bytes;
  if (!TakeBuffer(&converted, pixelBytes)) return SetMessage(g_loadFromPackMessage, kNoMemory);
  if ((e.type & 3) == LAG_PIXEL_8888) {
    // The entry already holds the pixels' own layout: it is unpacked straight into them.
    if (cb) cb(0);
    if (!ReadEntryData(o.f, image, e, converted.data(), bytes)) return SetMessage(g_loadFromPackMessage, kCantLoadLag);
    if (cb) cb(0);
    if (cb) cb(0);
  } else {
    ScratchBuffer raw;
    if (!TakeBuffer(&raw.bytes, bytes)) return SetMessage(g_loadFromPackMessage, kNoMemory);
    if (cb) cb(0);
    if (!ReadEntryData(o.f, image, e, raw.bytes.data(), bytes)) return SetMessage(g_loadFromPackMessage, kCantLoadLag);
    if (cb) cb(0);
    if (cb) cb(0);
    u8* convertedPointer = converted.data();
    image->ConvertPixelType(i32(e.width), i32(e.height), e.type, raw.bytes.data(), LAG_PIXEL_8888, &convertedPointer,
                            nullptr);
  }
  if (cb) cb(0);
  return nullptr;
}

}  // namespace

u32 ImageFile::ReadPackEntry(const char* packPath, const char* name, u32* outWidth, u32* outHeight, u8** outPixels,
                             u32 pixelCapacity, u32* outType, ProgressCallback cb) {
  OpenEntry o;
  o.f = OpenPackEntry(packPath, name, &o.e, &o.bytesLeft);
  if (!o.f) return 0;
  const PackEntry& e = o.e;
  if (outWidth) *outWidth = e.width;
  if (outHeight) *outHeight = e.height;
  if (outType) *outType = e.type;
  u32 result = EntryBytes(this, e, o.bytesLeft);
  if (result == 0) return 0;
  if (cb) cb(0);
  if (outPixels != nullptr) {
    if (*outPixels == nullptr || pixelCapacity < result) return 0;
    if (!ReadEntryData(o.f, this, e, *outPixels, result)) return 0;
  }
  return result;
}

const char* ImageFile::LoadFromPack(const char* packPath, const char* entryName, ProgressCallback cb) {
  // One walk of the pack finds the entry and reads its data.
  OpenEntry o;
  if (!OpenNamedEntry(packPath, entryName, &o)) return SetMessage(g_loadFromPackMessage, kCantLoadLag);
  u32 bytes = EntryBytes(this, o.e, o.bytesLeft);
  if (bytes == 0) return SetMessage(g_loadFromPackMessage, kCantLoadLag);
  ScratchBuffer kept;  // the pixels until the image takes them
  if (const char* m = UnpackOpenedEntry(this, o, bytes, cb, &kept)) return m;
  TakePixels(std::move(kept.bytes), i32(o.e.width), i32(o.e.height));
  return nullptr;
}

const char* ImageFile::LoadFromPackForSurface(const char* packPath, const char* entryName) {
  packedStorage.clear();
  OpenEntry o;
  if (!OpenNamedEntry(packPath, entryName, &o)) return SetMessage(g_loadFromPackMessage, kCantLoadLag);
  const PackEntry& e = o.e;
  u32 bytes = EntryBytes(this, e, o.bytesLeft);
  if (bytes == 0) return SetMessage(g_loadFromPackMessage, kCantLoadLag);
  u64 pixelBytes = u64(e.width) * u64(e.height) * 4;
  if (pixelBytes > 0x7FFFFFFFull) return SetMessage(g_loadFromPackMessage, kCantLoadLag);
  if (e.type != (LAG_PIXEL_8888 | LAG_PIXEL_PACKED)) {
    // Only a packed entry of the pixels' own layout is kept packed: any other loads whole, from
    // the entry already open.
    ScratchBuffer kept;
    if (const char* m = UnpackOpenedEntry(this, o, bytes, nullptr, &kept)) return m;
    TakePixels(std::move(kept.bytes), i32(e.width), i32(e.height));
    return nullptr;
  }
  // The stream is read and walked now, so that a stream too short for its picture fails here
  // as the full load would.
  if (!TakeBuffer(&packedStorage, e.storedSize)) return SetMessage(g_loadFromPackMessage, kNoMemory);
  if (fread(packedStorage.data(), 1, e.storedSize, o.f) != e.storedSize ||
      !LzssStreamFills(packedStorage.data(), e.storedSize, bytes)) {
    GiveBackBuffer(&packedStorage);
    packedStorage.clear();
    return SetMessage(g_loadFromPackMessage, kCantLoadLag);
  }
  GiveBackBuffer(&pixelStorage);
  pixels = nullptr;
  width = i32(e.width);
  height = i32(e.height);
  pitch = width * 4;
  return nullptr;
}

namespace {

// Writes a packed picture of w x h pixels into rows destinationPitch bytes apart: 1 when
// written, 0 when the rows are too narrow or the stream does not fill the picture.
u32 UnpackInto(const PixelBuffer& packed, i32 w, i32 h, u8* destination, i32 destinationPitch) {
  const i64 rowPitch = destinationPitch & ~i32(3);
  const u32 bytes = u32(w) * u32(h) * 4;
  u32 done = 0;
  if (rowPitch == i64(w) * 4) {
    done = DecodeLzss(packed.data(), u32(packed.size()), &destination, bytes, nullptr);
  } else if (rowPitch > i64(w) * 4) {
    ScratchBuffer unpacked;
    if (TakeBuffer(&unpacked.bytes, bytes)) {
      u8* to = unpacked.bytes.data();
      done = DecodeLzss(packed.data(), u32(packed.size()), &to, bytes, nullptr);
      for (i32 y = 0; done && y < h; ++y)
        memcpy(destination + i64(y) * rowPitch, to + i64(y) * w * 4, size_t(w) * 4);
    }
  }
  return done;
}

}  // namespace

u32 ImageFile::UnpackToSurface(u8* destination, i32 destinationPitch) {
  if (packedStorage.empty() || destination == nullptr) return 0;
  u32 done = UnpackInto(packedStorage, width, height, destination, destinationPitch);
  GiveBackBuffer(&packedStorage);
  packedStorage.clear();
  return done;
}

std::function<void(u8*, i32)> ImageFile::TakeUnpacker() {
  if (packedStorage.empty()) return {};
  auto packed = std::make_shared<PixelBuffer>(std::move(packedStorage));
  packedStorage.clear();
  const i32 w = width, h = height;
  return [packed, w, h](u8* destination, i32 destinationPitch) {
    if (destination) UnpackInto(*packed, w, h, destination, destinationPitch);
    GiveBackBuffer(packed.get());
    packed->clear();
  };
}

// ------------------------------------------------------------------------------ picture files

const char* ImageFile::LoadFromMemory(const void* data, u32 size, u32 colorKey) {
  PlatformImage image;
  if (!PlatformDecodeImageMemory(data, size, &image)) return SetMessage(g_loadFromFileMessage, kFileUnreadable);
  PixelBuffer buffer;
  if (!AllocateBuffer(&buffer, u64(image.width) * u64(image.height) * 4))
    return SetMessage(g_loadFromFileMessage, kNoMemory);
  u8* out = buffer.data();
  for (u32 argb : image.pixels) {
    if (colorKey != 0 && argb == colorKey) argb = 0;
    out[0] = u8(argb);
    out[1] = u8(argb >> 8);
    out[2] = u8(argb >> 16);
    out[3] = u8(argb >> 24);
    out += 4;
  }
  TakePixels(std::move(buffer), image.width, image.height);
  return nullptr;
}

const char* ImageFile::LoadFromFile(const char* path, u32 colorKey) {
  if (path == nullptr || !PlatformFileExists(path)) return SetMessage(g_loadFromFileMessage, kFileMissing);
  FILE* f = PlatformFileOpen(path, "rb");
  if (!f) return SetMessage(g_loadFromFileMessage, kFileMissing);
  std::vector<u8> bytes;
  u8 chunk[65536];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) {
    if (bytes.size() + n > 0x7FFFFFFFu) {
      fclose(f);
      return SetMessage(g_loadFromFileMessage, kFileUnreadable);
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  fclose(f);
  return LoadFromMemory(bytes.data(), u32(bytes.size()), colorKey);
}

// ------------------------------------------------------------------------------ into surfaces

u32 ImageFile::ConvertToTextureFormat(u8* destination, i32 destinationPitch, u32 format, ProgressCallback cb) {
  LockedRect rect;
  rect.bits = destination;
  rect.pitch = destinationPitch;
  rect.width = width;
  rect.height = height;
  rect.format = format;
  return ConvertToLockedRect(&rect, cb);
}

u32 ImageFile::ConvertToLockedRect(const LockedRect* destination, ProgressCallback cb) {
  if (destination == nullptr) return 0;
  u32 format = destination->format;
  u32 bytesPerPixel;
  switch (format) {
    case FMT_A8R8G8B8: case FMT_X8R8G8B8:
      bytesPerPixel = 4;
      break;
    case FMT_R5G6B5: case FMT_X1R5G5B5: case FMT_A1R5G5B5: case FMT_A4R4G4B4: case FMT_X4R4G4B4:
      bytesPerPixel = 2;
      break;
    default:
      return 0;
  }
  i32 w = width < destination->width ? width : destination->width;
  i32 h = height < destination->height ? height : destination->height;
  if (pixels == nullptr || destination->bits == nullptr || w <= 0 || h <= 0) return 1;
  i64 rowPitch = destination->pitch & ~i32(bytesPerPixel - 1);
  // Rows narrower than a row of pixels would write past the locked area.
  if (rowPitch < i64(w) * bytesPerPixel) return 0;

  u8* base = static_cast<u8*>(destination->bits);
  if (cb == nullptr && bytesPerPixel == 4) {
    for (i32 y = 0; y < h; ++y) memcpy(base + i64(y) * rowPitch, pixels + i64(y) * pitch, size_t(w) * 4);
    return 1;
  }
  // The dithered channel values of each 4x4 position, taken from the dither operations once per
  // conversion, so that the rows below need one look-up a channel.
  u8 high5[16][256], high6[16][256], high4[16][256];
  if (bytesPerPixel == 2) {
    for (i32 cell = 0; cell < 16; ++cell) {
      i32 x = cell & 3, y = cell >> 2;
      for (u32 v = 0; v < 256; ++v) {
        high5[cell][v] = u8(DitherTo5Bit(v, x, y) >> 3);
        high6[cell][v] = u8(DitherTo5Bit(v, x, y) >> 2);
        high4[cell][v] = u8(DitherTo4Bit(v, x, y) >> 4);
      }
    }
  }
  u32 done = 0;
  for (i32 y = 0; y < h; ++y) {
    const u8* src = pixels + i64(y) * pitch;
    u8* dst = base + i64(y) * rowPitch;
    const i32 row = (y & 3) << 2;
    for (i32 x = 0; x < w; ++x, src += 4) {
      u32 B = src[0], G = src[1], R = src[2], A = src[3];
      const i32 cell = row | (x & 3);
      switch (format) {
        case FMT_A8R8G8B8: case FMT_X8R8G8B8:
          memcpy(dst + 4 * x, src, 4);
          break;
        case FMT_R5G6B5:
          WriteU16(dst + 2 * x, u32(high5[cell][R]) << 11 | u32(high6[cell][G]) << 5 | high5[cell][B]);
          break;
        case FMT_X1R5G5B5: case FMT_A1R5G5B5:
          WriteU16(dst + 2 * x, (A >= 128 ? 0x8000u : 0u) | u32(high5[cell][R]) << 10 | u32(high5[cell][G]) << 5 |
                                    high5[cell][B]);
          break;
        default:  // A4R4G4B4, X4R4G4B4
          WriteU16(dst + 2 * x, u32(high4[cell][A]) << 12 | u32(high4[cell][R]) << 8 | u32(high4[cell][G]) << 4 |
                                    high4[cell][B]);
          break;
      }
      if (cb && ++done % 65536 == 0) cb(0);
    }
  }
  return 1;
}

// ------------------------------------------------------------------------------ BMP out

u32 SaveLockedRectBitmap(const char* path, const LockedRect* source) {
  if (path == nullptr || source == nullptr || source->width < 0 || source->height < 0) return 0;
  if (source->width > 0 && source->height > 0 && source->bits == nullptr) return 0;
  u32 w = u32(source->width), h = u32(source->height);
  u32 bytesPerPixel = PixelFormatBytes(source->format);
  // Each row padded to 4 bytes, as every BMP reader expects.
  u64 rowBytes = (u64(w) * 3 + 3) & ~u64(3);
  u64 fileSize = 54 + rowBytes * h;
  if (fileSize > 0xFFFFFFFFull) return 0;
  if (bytesPerPixel != 0 && source->pitch < i64(w) * bytesPerPixel) return 0;
  FILE* f = PlatformFileOpen(path, "wb");
  if (!f) return 0;

  u8 header[54] = {'B', 'M'};
  auto put32 = [&](int at, u32 v) {
    for (int i = 0; i < 4; ++i) header[at + i] = u8(v >> (8 * i));
  };
  put32(2, u32(fileSize));
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  put32(22, h);
  header[26] = 1;
  header[28] = 24;
  bool ok = fwrite(header, 1, 54, f) == 54;

  std::vector<u8> row(size_t(rowBytes), 0);
  for (u32 line = 0; line < h && ok; ++line) {
    const u8* src = w ? static_cast<const u8*>(source->bits) + i64(h - 1 - line) * source->pitch : nullptr;
    for (u32 x = 0; x < w; ++x) {
      u8* out = row.data() + 3 * x;
      u32 b = 0, g = 0, r = 0;
      switch (source->format) {
        case FMT_A8R8G8B8: case FMT_X8R8G8B8:
          b = src[4 * x], g = src[4 * x + 1], r = src[4 * x + 2];
          break;
        case FMT_R5G6B5: {
          u32 p = LoadU16(src + 2 * x);
          b = (p & 0x1F) * 255 / 31, g = ((p >> 5) & 0x3F) * 255 / 63, r = (p >> 11) * 255 / 31;
          break;
        }
        case FMT_X1R5G5B5: case FMT_A1R5G5B5: {
          u32 p = LoadU16(src + 2 * x);
          b = (p & 0x1F) * 255 / 31, g = ((p >> 5) & 0x1F) * 255 / 31, r = ((p >> 10) & 0x1F) * 255 / 31;
          break;
        }
        case FMT_A4R4G4B4: {
          u32 p = LoadU16(src + 2 * x);
          b = (p & 0xF) * 255 / 15, g = ((p >> 4) & 0xF) * 255 / 15, r = ((p >> 8) & 0xF) * 255 / 15;
          break;
        }
        default:  // a format without a colour reading stays black, keeping the file's layout
          break;
      }
      out[0] = u8(b), out[1] = u8(g), out[2] = u8(r);
    }
    ok = fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  if (fclose(f) != 0) ok = false;
  return ok ? 1 : 0;
}
