#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <sys/mman.h>
#include <new>
#include <vector>
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#endif

#include "platform/backend.h"
#include "platform/device_internal.h"

int g_deviceLiveObjects = 0;

namespace {
// Bytes a memory checker (Valgrind's memcheck) should take as never written, as it takes a new
// heap block's.
void MarkUnset(void* p, size_t n) {
#ifdef VALGRIND_MAKE_MEM_UNDEFINED
  VALGRIND_MAKE_MEM_UNDEFINED(p, n);
#else
  (void)p, (void)n;
#endif
}
}  // namespace

bool GatherVertices(const MemBuffer* vb, uint32_t stride, const MemBuffer* ib, uint32_t baseVertex, DevPrimitive type,
                    uint32_t start, uint32_t primitives, std::vector<uint8_t>* out) {
  if (!vb || stride == 0) return false;
  const uint64_t count = PlatformPrimitiveVertexCount(type, primitives);
  const uint64_t vertexCount = vb->Bytes().size() / stride;
  out->clear();
  out->reserve((size_t)(count * stride));
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t v;
    if (ib) {
      const uint32_t size = ib->Format() == 32 ? 4 : 2;
      const uint64_t at = (start + i) * size;
      if (at + size > ib->Bytes().size()) return false;
      uint32_t index = 0;
      memcpy(&index, ib->Bytes().data() + at, size);
      v = (uint64_t)index + baseVertex;
    } else {
      v = start + i;
    }
    if (v >= vertexCount) return false;
    const uint8_t* p = vb->Bytes().data() + v * stride;
    out->insert(out->end(), p, p + stride);
  }
  return true;
}

uint32_t PlatformPixelFormatBytes(PlatformPixelFormat f) {
  switch (f) {
    case PlatformPixelFormat::R8G8B8: return 3;
    case PlatformPixelFormat::A8R8G8B8:
    case PlatformPixelFormat::X8R8G8B8:
    case PlatformPixelFormat::D32:
    case PlatformPixelFormat::D24S8:
    case PlatformPixelFormat::D24X8:
    case PlatformPixelFormat::D24X4S4: return 4;
    case PlatformPixelFormat::R5G6B5:
    case PlatformPixelFormat::X1R5G5B5:
    case PlatformPixelFormat::A1R5G5B5:
    case PlatformPixelFormat::A4R4G4B4:
    case PlatformPixelFormat::X4R4G4B4:
    case PlatformPixelFormat::A8R3G3B2:
    case PlatformPixelFormat::A8L8:
    case PlatformPixelFormat::D16:
    case PlatformPixelFormat::D16Lockable:
    case PlatformPixelFormat::D15S1: return 2;
    case PlatformPixelFormat::A8:
    case PlatformPixelFormat::L8:
    case PlatformPixelFormat::P8:
    case PlatformPixelFormat::R3G3B2: return 1;
    default: return 0;
  }
}

uint32_t PlatformVertexStride(uint32_t fvf) {
  uint32_t n = 0;
  if (fvf & DFVF_XYZ) n += 12;
  if (fvf & DFVF_XYZRHW) n += 16;
  if (fvf & DFVF_NORMAL) n += 12;
  if (fvf & DFVF_DIFFUSE) n += 4;
  if (fvf & DFVF_SPECULAR) n += 4;
  if (fvf & DFVF_FOG) n += 4;
  n += 8 * ((fvf & DFVF_TEXCOUNT_MASK) >> DFVF_TEXCOUNT_SHIFT);
  return n;
}

uint32_t PlatformPrimitiveVertexCount(DevPrimitive type, uint32_t n) {
  switch (type) {
    case DPT_POINTLIST: return n;
    case DPT_LINELIST: return 2 * n;
    case DPT_LINESTRIP: return n ? n + 1 : 0;
    case DPT_TRIANGLELIST: return 3 * n;
    case DPT_TRIANGLESTRIP:
    case DPT_TRIANGLEFAN: return n ? n + 2 : 0;
  }
  return 0;
}

MemSurface::MemSurface(uint32_t w, uint32_t h, PlatformPixelFormat f) : width_(w), height_(h), format_(f) {
  uint32_t b = PlatformPixelFormatBytes(f);
  if (b == 0) b = 1;
  pitch_ = (int32_t)(w * b);
  ++g_deviceLiveObjects;
}
MemSurface::~MemSurface() { --g_deviceLiveObjects; }

namespace {

// The bytes of surfaces let go lately, kept for the next surface of the same size: a load makes
// and drops a picture-sized surface every time, and fresh pages cost a fault each on first touch.
// A few blocks of the sizes pictures have, and no more than these bytes in all.
// The address checker watches heap blocks only, and a block handed on hides a use after free:
// with it, every block is a new heap block.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kSpareSmallest = SIZE_MAX, kSpareLargest = 0, kSpareTotal = 0;
#else
constexpr size_t kSpareSmallest = 64 * 1024, kSpareLargest = 8u << 20, kSpareTotal = 24u << 20;
#endif
constexpr size_t kSpareBlocks = 8;
struct SpareBlocks {
  std::mutex lock;
  struct Block {
    uint8_t* bytes;
    size_t size;
  } blocks[kSpareBlocks];
  size_t count = 0, total = 0;
};
SpareBlocks& Spares() {
  static SpareBlocks* spares = new SpareBlocks();  // never torn down: surfaces may outlive statics
  return *spares;
}

// Large surface blocks live on huge pages where the system has them: a load of a 512 x 512 picture
// otherwise spends more time on the kernel making its 256 pages than on decoding it. Blocks of
// a power-of-two size up to a huge page share one (four of 512 KB, two of 1 MB...); a larger
// block has huge pages of its own. Only sizes that waste at most an eighth go there; the others
// are the allocator's own, with every page made at once, in one call instead of a fault for each
// page on its first touch. Emptied huge pages are kept for the next blocks, up to 128 MB: a stage
// played again, or the next stage, then makes its pictures in pages made already (a fresh huge
// page has cost from 0.2 to over 2 ms here, the kernel's work and the machine's).
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kPopulatedSmallest = SIZE_MAX;
#else
constexpr size_t kPopulatedSmallest = 256 * 1024;
#endif
constexpr size_t kHugePage = 2u << 20;
constexpr size_t kKeptEmptyPages = 64;

// The bytes a block of n takes on huge pages, 0 when it does not go there.
size_t HugeBlockSize(size_t n) {
  if (n < kPopulatedSmallest || n > (SIZE_MAX >> 2)) return 0;
  size_t c = kPopulatedSmallest;
  if (n <= kHugePage) {
    while (c < n) c <<= 1;
  } else {
    c = (n + kHugePage - 1) / kHugePage * kHugePage;
  }
  return (c - n) * 8 <= n ? c : 0;
}

struct HugePages {
  std::mutex lock;
  struct Page {
    uint8_t* base;
    size_t blockSize;  // of its blocks, at most kHugePage
    uint32_t used;     // a bit a block
  };
  std::vector<Page> pages;       // shared by blocks up to a huge page
  std::vector<uint8_t*> empty;    // made, kept for the next blocks
  std::vector<uint8_t*> larger;   // the blocks with huge pages of their own
};
HugePages& Huge() {
  static HugePages* huge = new HugePages();  // never torn down: surfaces may outlive statics
  return *huge;
}

// size bytes (a multiple of kHugePage) aligned to a huge page, asked for as huge pages and made.
uint8_t* MapHuge(size_t size) {
  const size_t span = size + kHugePage;
  void* m = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return nullptr;
  const uintptr_t start = (uintptr_t)m, base = (start + kHugePage - 1) & ~(uintptr_t)(kHugePage - 1);
  if (base > start) munmap(m, base - start);
  if (start + span > base + size) munmap((void*)(base + size), start + span - (base + size));
#ifdef MADV_HUGEPAGE
  madvise((void*)base, size, MADV_HUGEPAGE);  // else small pages, made below all the same
#endif
#ifdef MADV_POPULATE_WRITE
  madvise((void*)base, size, MADV_POPULATE_WRITE);
#endif
  return (uint8_t*)base;
}

uint8_t* TakeHuge(size_t c) {
  HugePages& h = Huge();
  if (c > kHugePage) {
    uint8_t* p = MapHuge(c);
    std::lock_guard<std::mutex> hold(h.lock);
    if (p) h.larger.push_back(p);
    return p;
  }
  std::lock_guard<std::mutex> hold(h.lock);
  const uint32_t blocks = (uint32_t)(kHugePage / c), all = blocks == 32 ? ~0u : (1u << blocks) - 1;
  for (HugePages::Page& page : h.pages) {
    if (page.blockSize != c || page.used == all) continue;
    uint32_t k = 0;
    while (page.used & (1u << k)) ++k;
    page.used |= 1u << k;
    return page.base + (size_t)k * c;
  }
  uint8_t* base = nullptr;
  if (!h.empty.empty()) {
    base = h.empty.back();
    h.empty.pop_back();
  } else {
    base = MapHuge(kHugePage);
    if (!base) return nullptr;
  }
  h.pages.push_back({base, c, 1u});
  return base;
}

// False when the block is not on huge pages (none could be had when it was made).
bool ReleaseHuge(uint8_t* p, size_t c) {
  HugePages& h = Huge();
  std::unique_lock<std::mutex> hold(h.lock);
  if (c > kHugePage) {
    auto at = std::find(h.larger.begin(), h.larger.end(), p);
    if (at == h.larger.end()) return false;
    *at = h.larger.back();
    h.larger.pop_back();
    hold.unlock();
    munmap(p, c);
    return true;
  }
  uint8_t* base = (uint8_t*)((uintptr_t)p & ~(uintptr_t)(kHugePage - 1));
  for (size_t i = 0; i < h.pages.size(); ++i) {
    HugePages::Page& page = h.pages[i];
    if (page.base != base || page.blockSize != c) continue;
    page.used &= ~(1u << (uint32_t)((size_t)(p - base) / c));
    if (page.used == 0) {
      if (h.empty.size() < kKeptEmptyPages)
        h.empty.push_back(base);
      else
        munmap(base, kHugePage);
      h.pages[i] = h.pages.back();
      h.pages.pop_back();
    }
    return true;
  }
  return false;
}

uint8_t* FreshBlock(size_t n, bool zeroed) {
  if (n < kPopulatedSmallest) return (uint8_t*)(zeroed ? calloc(n, 1) : malloc(n));
  if (const size_t c = HugeBlockSize(n)) {
    if (uint8_t* p = TakeHuge(c)) {
      // A block used before holds its last surface's bytes: to a memory checker they are unset.
      MarkUnset(p, n);
      if (zeroed) memset(p, 0, n);
      return p;
    }
  }
  uint8_t* p = (uint8_t*)malloc(n);
  if (!p) return nullptr;
#ifdef MADV_POPULATE_WRITE
  const uintptr_t page = 4096;
  const uintptr_t first = ((uintptr_t)p + page - 1) & ~(page - 1), end = ((uintptr_t)p + n) & ~(page - 1);
  if (end > first) madvise((void*)first, end - first, MADV_POPULATE_WRITE);  // else made on first touch
#endif
  if (zeroed) memset(p, 0, n);
  return p;
}

// Lets go of a block FreshBlock made.
void ReleaseBlock(uint8_t* p, size_t n) {
  if (const size_t c = HugeBlockSize(n))
    if (ReleaseHuge(p, c)) return;
  free(p);
}

uint8_t* TakeSpare(size_t n) {
  if (n < kSpareSmallest || n > kSpareLargest) return nullptr;
  SpareBlocks& s = Spares();
  std::lock_guard<std::mutex> hold(s.lock);
  for (size_t i = s.count; i-- > 0;) {
    if (s.blocks[i].size != n) continue;
    uint8_t* p = s.blocks[i].bytes;
    s.blocks[i] = s.blocks[--s.count];
    s.total -= n;
    return p;
  }
  return nullptr;
}

void GiveBack(uint8_t* p, size_t n) {
  if (n >= kSpareSmallest && n <= kSpareLargest) {
    SpareBlocks& s = Spares();
    std::lock_guard<std::mutex> hold(s.lock);
    // The oldest blocks go first when the new one would not fit.
    while (s.count > 0 && (s.count == kSpareBlocks || s.total + n > kSpareTotal)) {
      ReleaseBlock(s.blocks[0].bytes, s.blocks[0].size);
      s.total -= s.blocks[0].size;
      for (size_t i = 1; i < s.count; ++i) s.blocks[i - 1] = s.blocks[i];
      --s.count;
    }
    s.blocks[s.count++] = {p, n};
    s.total += n;
    return;
  }
  ReleaseBlock(p, n);
}

}  // namespace

void PlatformReleaseKeptSurfaceMemory() {
  SpareBlocks& s = Spares();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    for (size_t i = 0; i < s.count; ++i) ReleaseBlock(s.blocks[i].bytes, s.blocks[i].size);
    s.count = 0;
    s.total = 0;
  }
  HugePages& h = Huge();
  std::vector<uint8_t*> empty;
  {
    std::lock_guard<std::mutex> hold(h.lock);
    empty.swap(h.empty);
  }
  for (uint8_t* base : empty) munmap(base, kHugePage);
}

// Surface bytes: a spare block of the same size, else a fresh one, cleared when the surface
// starts out zero.
static std::shared_ptr<uint8_t> NewBytes(size_t n, bool zeroed = true) {
  if (n == 0) n = 1;
  uint8_t* p = TakeSpare(n);
  if (p) {
    if (zeroed) memset(p, 0, n);
  } else {
    p = FreshBlock(n, zeroed);
    if (!p) throw std::bad_alloc();
  }
  return std::shared_ptr<uint8_t>(p, [n](uint8_t* bytes) { GiveBack(bytes, n); });
}

uint8_t* MemSurface::Made() {
  Settle();
  if (!pixels_) pixels_ = NewBytes(Bytes());
  return pixels_.get();
}

void MemSurface::Settle() {
  if (pending_) {
    std::shared_ptr<PendingPixels> p = std::move(pending_);
    if (!p->made) {
      p->made = NewBytes(Bytes(), !p->write);
      if (p->write) {
        PixelWriter write = std::move(p->write);
        p->write = nullptr;  // its bytes go with it
        write(p->made.get(), pitch_);
      }
    }
    pixels_ = p->made;
  }
  if (!fillPending_) return;
  fillPending_ = false;
  if (!pixels_ || pixels_.use_count() > 1) pixels_ = NewBytes(Bytes(), false);
  WriteFill();
}

// One row pixel by pixel, the others copied from it: large targets are cleared every frame.
void MemSurface::WriteFill() {
  uint8_t* first = pixels_.get();
  for (uint32_t x = 0; x < width_; ++x) memcpy(first + x * fillBytes_, &fillValue_, fillBytes_);
  for (uint32_t y = 1; y < height_; ++y) memcpy(first + (size_t)y * pitch_, first, (size_t)width_ * fillBytes_);
}

void MemSurface::Fill(uint32_t packed, uint32_t b) {
  fillValue_ = packed;
  fillBytes_ = b;
  if (locked_) {  // the lock's pointer sees the pixels at once
    Own();
    WriteFill();
    return;
  }
  fillPending_ = true;
  pending_.reset();
  if (pixels_ && pixels_.use_count() > 1) pixels_.reset();  // the fill replaces what was shared
}

uint8_t* MemSurface::Own() {
  Settle();
  if (pixels_ && pixels_.use_count() > 1) {
    std::shared_ptr<uint8_t> own = NewBytes(Bytes(), false);
    memcpy(own.get(), pixels_.get(), Bytes());
    pixels_ = std::move(own);
  }
  return Made();
}

void MemSurface::ShareFrom(MemSurface* other) {
  if (!other || other == this || other->Bytes() != Bytes()) return;
  if (other->pending_ && !(locked_ || other->locked_ || (pixels_ && pixels_.use_count() == 1))) {
    // The pixels the other's writer will make: whichever of the two needs them first makes them.
    fillPending_ = false;
    pixels_.reset();
    pending_ = other->pending_;
    return;
  }
  other->Settle();
  fillPending_ = false;  // every byte becomes the other's
  pending_.reset();
  if (other->pixels_ == pixels_) return;
  // Bytes of its own (a texture refreshed again and again, its copy written in between) are
  // written over rather than dropped for a share, which the copy's next lock would undo at the
  // cost of new bytes.
  if (locked_ || other->locked_ || (pixels_ && pixels_.use_count() == 1)) {
    memcpy(Own(), other->Made(), Bytes());
    return;
  }
  pixels_ = other->pixels_;  // null stays null: both all zero
}

uint32_t MemSurface::Release() {
  if (ownerTexture) return ownerTexture->Release();
  uint32_t r = --refs_;
  if (r == 0) delete this;
  return r;
}

DevResult MemSurface::LockRect(DevLockedRect* out, const DevRect* rect) {
  if (locked_ || !out) return DEV_INVALID_CALL;
  uint32_t b = std::max(1u, PlatformPixelFormatBytes(format_));
  size_t offset = 0;
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > (int32_t)width_ || rect->bottom > (int32_t)height_ ||
        rect->left >= rect->right || rect->top >= rect->bottom)
      return DEV_INVALID_ARG;
    offset = (size_t)rect->top * pitch_ + (size_t)rect->left * b;
  }
  out->pitch = pitch_;
  out->bits = Own() + offset;
  locked_ = true;
  return DEV_OK;
}

DevResult MemSurface::LockToOverwrite(DevLockedRect* out) {
  if (locked_ || !out) return DEV_INVALID_CALL;
  if (fillPending_ || pending_ || !pixels_ || pixels_.use_count() > 1) {
    fillPending_ = false;
    pending_.reset();
    pixels_ = NewBytes(Bytes(), false);
  }
  out->pitch = pitch_;
  out->bits = pixels_.get();
  locked_ = true;
  return DEV_OK;
}

DevResult MemSurface::UnlockRect() {
  if (!locked_) return DEV_INVALID_CALL;
  locked_ = false;
  return DEV_OK;
}

DevResult MemSurface::WriteLater(PixelWriter write) {
  if (locked_) return DEV_INVALID_CALL;
  fillPending_ = false;
  pixels_.reset();
  pending_ = std::make_shared<PendingPixels>();
  pending_->write = std::move(write);
  return DEV_OK;
}

DevResult PlatformSurface::WriteLater(PixelWriter write) {
  DevLockedRect to = {};
  const DevResult r = LockToOverwrite(&to);
  if (r != DEV_OK) return r;
  if (write) write((uint8_t*)to.bits, to.pitch);
  UnlockRect();
  return DEV_OK;
}

DevResult PlatformTexture::OverwriteFrom(uint32_t level, PlatformSurface* source) {
  if (!source || source->Width() != Width() || source->Height() != Height() || source->Format() != Format())
    return DEV_INVALID_CALL;
  DevLockedRect to = {}, from = {};
  if (LockToOverwrite(level, &to) != DEV_OK) return DEV_INVALID_CALL;
  if (source->LockRect(&from, nullptr) != DEV_OK) {
    UnlockRect(level);
    return DEV_INVALID_CALL;
  }
  const size_t row = (size_t)Width() * PlatformPixelFormatBytes(Format());
  for (uint32_t y = 0; y < Height(); ++y)
    memcpy((uint8_t*)to.bits + (size_t)y * to.pitch, (const uint8_t*)from.bits + (size_t)y * from.pitch, row);
  source->UnlockRect();
  UnlockRect(level);
  return DEV_OK;
}

uint32_t PackColour(PlatformPixelFormat f, uint32_t c) {
  uint32_t a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  switch (f) {
    case PlatformPixelFormat::A8R8G8B8: return c;
    case PlatformPixelFormat::X8R8G8B8: return c | 0xFF000000u;
    case PlatformPixelFormat::R5G6B5: return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    case PlatformPixelFormat::X1R5G5B5: return 0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case PlatformPixelFormat::A1R5G5B5: return (a >= 128 ? 0x8000 : 0) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case PlatformPixelFormat::A4R4G4B4: return (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
    case PlatformPixelFormat::X4R4G4B4: return 0xF000 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
    default: return 0;
  }
}

static uint32_t Expand(uint32_t v, int bits) {
  uint32_t max = (1u << bits) - 1;
  return (v * 255 + max / 2) / max;
}

uint32_t UnpackColour(PlatformPixelFormat f, uint32_t p) {
  switch (f) {
    case PlatformPixelFormat::A8R8G8B8: return p;
    case PlatformPixelFormat::X8R8G8B8: return p | 0xFF000000u;
    case PlatformPixelFormat::R5G6B5:
      return 0xFF000000u | Expand(p >> 11, 5) << 16 | Expand((p >> 5) & 0x3F, 6) << 8 | Expand(p & 0x1F, 5);
    case PlatformPixelFormat::X1R5G5B5:
    case PlatformPixelFormat::A1R5G5B5: {
      uint32_t a = (f == PlatformPixelFormat::X1R5G5B5 || (p & 0x8000)) ? 0xFF : 0;
      return a << 24 | Expand((p >> 10) & 0x1F, 5) << 16 | Expand((p >> 5) & 0x1F, 5) << 8 | Expand(p & 0x1F, 5);
    }
    case PlatformPixelFormat::A4R4G4B4:
    case PlatformPixelFormat::X4R4G4B4: {
      uint32_t a = f == PlatformPixelFormat::X4R4G4B4 ? 0xFF : Expand(p >> 12, 4);
      return a << 24 | Expand((p >> 8) & 0xF, 4) << 16 | Expand((p >> 4) & 0xF, 4) << 8 | Expand(p & 0xF, 4);
    }
    default: return 0;
  }
}

void MemSurfaceFill(MemSurface* s, uint32_t argb) {
  uint32_t b = PlatformPixelFormatBytes(s->Format());
  if (b != 2 && b != 4) return;
  if (s->Height() == 0 || s->Width() == 0) return;
  s->Fill(PackColour(s->Format(), argb), b);
}

DevResult MemCopyRect(MemSurface* src, const DevRect* srcRect, MemSurface* dst, const DevPoint* at) {
  if (!src || !dst || src->Format() != dst->Format()) return DEV_INVALID_CALL;
  DevRect r = srcRect ? *srcRect : DevRect{0, 0, (int32_t)src->Width(), (int32_t)src->Height()};
  DevPoint p = at ? *at : DevPoint{r.left, r.top};
  // Clip against the source and the destination; a copy outside either is refused as the device would.
  if (r.left < 0 || r.top < 0 || r.right > (int32_t)src->Width() || r.bottom > (int32_t)src->Height() ||
      r.left > r.right || r.top > r.bottom)
    return DEV_INVALID_ARG;
  int32_t w = r.right - r.left, h = r.bottom - r.top;
  if (p.x < 0 || p.y < 0 || p.x + w > (int32_t)dst->Width() || p.y + h > (int32_t)dst->Height())
    return DEV_INVALID_ARG;
  uint32_t b = PlatformPixelFormatBytes(src->Format());
  uint32_t fill;
  if (src != dst && (b == 2 || b == 4) && src->PendingFill(&fill)) {
    // A rectangle of a surface that is one fill: the fill's value, without writing the source.
    if (w == 0 || h == 0) return DEV_OK;
    uint8_t* first = dst->Row(p.y) + (size_t)p.x * b;
    for (int32_t x = 0; x < w; ++x) memcpy(first + (size_t)x * b, &fill, b);
    for (int32_t i = 1; i < h; ++i) memcpy(dst->Row(p.y + i) + (size_t)p.x * b, first, (size_t)w * b);
    return DEV_OK;
  }
  for (int32_t i = 0; i < h; ++i)
    memmove(dst->Row(p.y + i) + (size_t)p.x * b, src->ReadRow(r.top + i) + (size_t)r.left * b, (size_t)w * b);
  return DEV_OK;
}

static PlatformDeviceBackend g_deviceBackend = PlatformDeviceBackend::Auto;
void PlatformSelectDeviceBackend(PlatformDeviceBackend b) { g_deviceBackend = b; }
PlatformDeviceBackend PlatformResolvedDeviceBackend() {
  if (g_deviceBackend != PlatformDeviceBackend::Auto) return g_deviceBackend;
  return PlatformIsHeadless() ? PlatformDeviceBackend::Recording : PlatformDeviceBackend::OpenGL;
}

// Play frees working memory and takes it again the next frame: the OpenGL driver's draw buffers
// at each present, about 4 MB a frame in the underwater scene. With the allocator's starting
// thresholds the top of the heap went back to the system at every such free, and its pages were
// faulted in anew the next frame. The heap keeps up to 64 MB free at its top and serves blocks up
// to 32 MB itself: the ceiling its own moving threshold would reach, set before the first frame
// so that it holds from there (setting it again at a later load changes nothing).
static void KeepFrameMemory() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

bool PlatformGraphicsLoadLibrary() {
  KeepFrameMemory();
  return PlatformResolvedDeviceBackend() == PlatformDeviceBackend::Recording ? RecordingLoadLibrary() : GlLoadLibrary();
}
bool PlatformGraphicsFindEntry() {
  return PlatformResolvedDeviceBackend() == PlatformDeviceBackend::Recording ? RecordingFindEntry() : GlFindEntry();
}
PlatformGraphics* PlatformGraphicsCreate() {
  return PlatformResolvedDeviceBackend() == PlatformDeviceBackend::Recording ? RecordingGraphicsCreate()
                                                                             : GlGraphicsCreate();
}
void PlatformGraphicsUnloadLibrary() {
  if (PlatformResolvedDeviceBackend() == PlatformDeviceBackend::OpenGL) GlUnloadLibrary();
}
int PlatformRecordingLiveObjects() { return g_deviceLiveObjects; }
