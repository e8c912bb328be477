// The device layer itself: memory surfaces, texture levels and copies on the recording backend,
// and on OpenGL the render targets, depth surfaces, alpha test and the presented picture.
#include "platform/device.h"

#include <SDL.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl_window.h"
#include "platform/window.h"

namespace {

DevPresentParams Params(PlatformPixelFormat f = PlatformPixelFormat::X8R8G8B8) {
  DevPresentParams p = {};
  p.backBufferWidth = 640;
  p.backBufferHeight = 480;
  p.backBufferFormat = f;
  p.backBufferCount = 1;
  p.windowed = 1;
  p.lockableBackBuffer = 1;
  p.copySwap = 1;
  return p;
}

uint32_t PixelAt(PlatformSurface* s, int x, int y) {
  DevLockedRect r;
  EXPECT_EQ(s->LockRect(&r, nullptr), DEV_OK);
  uint32_t v = ((const uint32_t*)((const uint8_t*)r.bits + (size_t)y * r.pitch))[x];
  s->UnlockRect();
  return v;
}


// Every bit a texture of each format is given comes back from a later lock, in the system
// pool and, after an update, in the default pool; a default-pool texture keeps what it was
// updated with while its copy is written again, and a second update brings the new bytes. A
// device that holds pixels as drawing reads them (OpenGL) gives the unused bits of the X
// formats back as ones.
void ExpectTexturesKeepEveryBit(PlatformDevice* d, bool keepsUnusedBits) {
  using PF = PlatformPixelFormat;
  for (PF f : {PF::A8R8G8B8, PF::X8R8G8B8, PF::R5G6B5, PF::X1R5G5B5, PF::A1R5G5B5, PF::A4R4G4B4, PF::X4R4G4B4}) {
    SCOPED_TRACE((int)f);
    const uint32_t b = PlatformPixelFormatBytes(f);
    uint32_t unused = 0;
    if (!keepsUnusedBits)
      unused = f == PF::X8R8G8B8 ? 0xFF000000u : f == PF::X1R5G5B5 ? 0x8000u : f == PF::X4R4G4B4 ? 0xF000u : 0u;
    // 256 x 256 two-byte pixels hold every 16-bit value once; four-byte ones get a spread.
    const uint32_t w = 256, h = 256;
    auto value = [&](uint32_t x, uint32_t y, uint32_t round) -> uint32_t {
      uint32_t i = y * w + x;
      return b == 2 ? ((i + round * 12345u) & 0xFFFFu) : (i * 2654435761u) ^ (round * 0x9E3779B9u);
    };
    auto write = [&](PlatformTexture* t, uint32_t round) {
      DevLockedRect lr;
      ASSERT_EQ(t->LockRect(0, &lr, nullptr), DEV_OK);
      for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
          uint32_t v = value(x, y, round);
          memcpy((uint8_t*)lr.bits + (size_t)y * lr.pitch + x * b, &v, b);
        }
      ASSERT_EQ(t->UnlockRect(0), DEV_OK);
    };
    auto holds = [&](PlatformTexture* t, uint32_t round) {
      DevLockedRect lr;
      EXPECT_EQ(t->LockRect(0, &lr, nullptr), DEV_OK);
      if (!lr.bits) return false;
      bool same = true;
      for (uint32_t y = 0; y < h && same; ++y)
        for (uint32_t x = 0; x < w && same; ++x) {
          uint32_t v = 0;
          memcpy(&v, (const uint8_t*)lr.bits + (size_t)y * lr.pitch + x * b, b);
          // Bytes just written through a lock are the lock's own; what came back from the device
          // has the unused bits set.
          const uint32_t want = value(x, y, round);
          if (v != want && v != (want | unused)) {
            ADD_FAILURE() << "pixel " << x << "," << y << " holds " << std::hex << v << ", not " << want;
            same = false;
          }
        }
      t->UnlockRect(0);
      return same;
    };
    PlatformTexture *sys = nullptr, *tex = nullptr;
    ASSERT_EQ(d->CreateTexture(w, h, 1, 0, f, DPOOL_SYSTEMMEM, &sys), DEV_OK);
    ASSERT_EQ(d->CreateTexture(w, h, 1, 0, f, DPOOL_DEFAULT, &tex), DEV_OK);
    write(sys, 0);
    EXPECT_TRUE(holds(sys, 0));
    ASSERT_EQ(d->UpdateTexture(sys, tex), DEV_OK);
    EXPECT_TRUE(holds(tex, 0));
    write(sys, 1);
    EXPECT_TRUE(holds(tex, 0)) << "the drawn texture changes at the next update only";
    EXPECT_TRUE(holds(sys, 1));
    ASSERT_EQ(d->UpdateTexture(sys, tex), DEV_OK);
    EXPECT_TRUE(holds(tex, 1));
    // A second texture updated from the same copy keeps its pixels when only the first one is
    // updated again.
    PlatformTexture* other = nullptr;
    ASSERT_EQ(d->CreateTexture(w, h, 1, 0, f, DPOOL_DEFAULT, &other), DEV_OK);
    ASSERT_EQ(d->UpdateTexture(sys, other), DEV_OK);
    write(sys, 3);
    ASSERT_EQ(d->UpdateTexture(sys, tex), DEV_OK);
    EXPECT_TRUE(holds(tex, 3));
    EXPECT_TRUE(holds(other, 1));
    write(sys, 4);
    ASSERT_EQ(d->UpdateTexture(sys, tex), DEV_OK);
    EXPECT_TRUE(holds(tex, 4));
    EXPECT_TRUE(holds(other, 1));
    // Written on its own, the default-pool texture leaves its copy alone.
    write(tex, 2);
    EXPECT_TRUE(holds(sys, 4));
    EXPECT_TRUE(holds(tex, 2));
    // A copy overwritten from a picture holds the picture's pixels, and each of them keeps its
    // own when the other is written afterwards.
    PlatformSurface* picture = nullptr;
    ASSERT_EQ(d->CreateImageSurface(w, h, f, &picture), DEV_OK);
    auto writePicture = [&](uint32_t round) {
      DevLockedRect lr;
      ASSERT_EQ(picture->LockRect(&lr, nullptr), DEV_OK);
      for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
          uint32_t v = value(x, y, round);
          memcpy((uint8_t*)lr.bits + (size_t)y * lr.pitch + x * b, &v, b);
        }
      ASSERT_EQ(picture->UnlockRect(), DEV_OK);
    };
    auto pictureHolds = [&](uint32_t round) {
      DevLockedRect lr;
      EXPECT_EQ(picture->LockRect(&lr, nullptr), DEV_OK);
      bool same = true;
      for (uint32_t y = 0; y < h && same; ++y)
        for (uint32_t x = 0; x < w && same; ++x) {
          uint32_t v = 0;
          memcpy(&v, (const uint8_t*)lr.bits + (size_t)y * lr.pitch + x * b, b);
          same = v == value(x, y, round);
        }
      picture->UnlockRect();
      return same;
    };
    writePicture(5);
    ASSERT_EQ(sys->OverwriteFrom(0, picture), DEV_OK);
    EXPECT_TRUE(holds(sys, 5));
    writePicture(6);
    EXPECT_TRUE(holds(sys, 5));
    ASSERT_EQ(d->UpdateTexture(sys, tex), DEV_OK);
    write(sys, 7);
    EXPECT_TRUE(pictureHolds(6));
    EXPECT_TRUE(holds(tex, 5));
    picture->Release();
    ASSERT_EQ(d->CreateImageSurface(w / 2, h, f, &picture), DEV_OK);
    EXPECT_EQ(sys->OverwriteFrom(0, picture), DEV_INVALID_CALL);
    EXPECT_TRUE(holds(sys, 7));
    picture->Release();
    sys->Release();
    tex->Release();
    other->Release();
  }
}

TEST(RecordingDevice, TextureLevelsCopiesAndFaults) {
  PlatformSelectDeviceBackend(PlatformDeviceBackend::Recording);
  PlatformRecordingResetFixture();
  int live = PlatformRecordingLiveObjects();
  PlatformGraphics* g = PlatformGraphicsCreate();
  ASSERT_NE(g, nullptr);
  PlatformRecordingFixture().failCreateKinds = 1;
  DevPresentParams p = Params();
  PlatformDevice* d = nullptr;
  EXPECT_EQ(g->CreateDevice(DKIND_PURE, false, &p, &d), DEV_NOT_AVAILABLE);
  ASSERT_EQ(g->CreateDevice(DKIND_HARDWARE_TNL, false, &p, &d), DEV_OK);

  // A system-memory copy updates a default-pool texture; the level holds a texture reference.
  PlatformTexture *sys = nullptr, *tex = nullptr;
  ASSERT_EQ(d->CreateTexture(8, 4, 1, 0, PlatformPixelFormat::R5G6B5, DPOOL_SYSTEMMEM, &sys), DEV_OK);
  ASSERT_EQ(d->CreateTexture(8, 4, 1, 0, PlatformPixelFormat::R5G6B5, DPOOL_DEFAULT, &tex), DEV_OK);
  DevLockedRect lr;
  DevRect part = {2, 1, 4, 3};
  ASSERT_EQ(sys->LockRect(0, &lr, &part), DEV_OK);
  EXPECT_EQ(lr.pitch, 16);
  ((uint16_t*)lr.bits)[0] = 0xF800;
  EXPECT_EQ(sys->LockRect(0, &lr, nullptr), DEV_INVALID_CALL);  // already locked
  sys->UnlockRect(0);
  ASSERT_EQ(d->UpdateTexture(sys, tex), DEV_OK);
  PlatformSurface* level = nullptr;
  ASSERT_EQ(tex->GetSurfaceLevel(0, &level), DEV_OK);
  tex->Release();  // the level's reference keeps the texture
  ASSERT_EQ(level->LockRect(&lr, nullptr), DEV_OK);
  EXPECT_EQ(((uint16_t*)((uint8_t*)lr.bits + 16))[2], 0xF800);
  level->UnlockRect();
  DevRect outside = {0, 0, 9, 1};
  EXPECT_EQ(level->LockRect(&lr, &outside), DEV_INVALID_ARG);
  // A copy out of range is refused, not written past the surface.
  PlatformSurface* small = nullptr;
  ASSERT_EQ(d->CreateImageSurface(2, 2, PlatformPixelFormat::R5G6B5, &small), DEV_OK);
  DevPoint at = {1, 1};
  EXPECT_EQ(d->CopyRects(level, &part, small, &at), DEV_INVALID_ARG);
  DevPoint origin = {0, 0};
  EXPECT_EQ(d->CopyRects(level, &part, small, &origin), DEV_OK);
  ASSERT_EQ(small->LockRect(&lr, nullptr), DEV_OK);
  EXPECT_EQ(((uint16_t*)lr.bits)[0], 0xF800);
  small->UnlockRect();
  small->Release();
  level->Release();
  sys->Release();

  // Clear fills the back buffer in its own format; a lost device is lost until reset.
  d->Clear(DCLEAR_TARGET, 0xFF123456, 1.0f, 0);
  PlatformSurface* back = nullptr;
  ASSERT_EQ(d->GetBackBuffer(&back), DEV_OK);
  EXPECT_EQ(PixelAt(back, 639, 479), 0xFF123456u);
  back->Release();
  PlatformRecordingFixture().loseOnPresent = 1;
  PlatformRecordingFixture().resetFailures = 1;
  EXPECT_EQ(d->Present(nullptr, nullptr), DEV_DEVICE_LOST);
  EXPECT_EQ(d->Present(nullptr, nullptr), DEV_DEVICE_LOST);
  EXPECT_EQ(d->TestCooperativeLevel(), DEV_DEVICE_NOT_RESET);
  EXPECT_EQ(d->Reset(p), DEV_DEVICE_LOST);
  EXPECT_EQ(d->Reset(p), DEV_OK);
  EXPECT_EQ(d->Present(nullptr, nullptr), DEV_OK);
  d->Release();
  g->Release();
  EXPECT_EQ(PlatformRecordingLiveObjects(), live);
  PlatformSelectDeviceBackend(PlatformDeviceBackend::Auto);
}

// A cleared target is written only when something reads it: every reader (a lock, a copy out of
// it, an update from it) sees the last clear, and nothing that shared its bytes sees any.
TEST(RecordingDevice, ClearedTargetsReadAsTheirLastClear) {
  using PF = PlatformPixelFormat;
  PlatformSelectDeviceBackend(PlatformDeviceBackend::Recording);
  PlatformRecordingResetFixture();
  PlatformGraphics* g = PlatformGraphicsCreate();
  ASSERT_NE(g, nullptr);
  DevPresentParams p = Params();
  PlatformDevice* d = nullptr;
  ASSERT_EQ(g->CreateDevice(DKIND_HARDWARE_TNL, false, &p, &d), DEV_OK);
  PlatformSurface *back = nullptr, *image = nullptr;
  ASSERT_EQ(d->GetBackBuffer(&back), DEV_OK);
  ASSERT_EQ(d->CreateImageSurface(4, 4, PF::X8R8G8B8, &image), DEV_OK);
  auto put = [](PlatformSurface* s, uint32_t v) {
    DevLockedRect lr;
    ASSERT_EQ(s->LockRect(&lr, nullptr), DEV_OK);
    for (uint32_t y = 0; y < s->Height(); ++y)
      for (uint32_t x = 0; x < s->Width(); ++x) ((uint32_t*)((uint8_t*)lr.bits + (size_t)y * lr.pitch))[x] = v;
    s->UnlockRect();
  };

  // A copy out of a cleared back buffer brings the clear into the rectangle only.
  put(image, 0xFF0000FF);
  d->Clear(DCLEAR_TARGET, 0xFF111111, 1.0f, 0);
  d->Clear(DCLEAR_TARGET, 0xFF222222, 1.0f, 0);
  DevRect r = {600, 400, 602, 403};
  DevPoint at = {1, 0};
  ASSERT_EQ(d->CopyRects(back, &r, image, &at), DEV_OK);
  EXPECT_EQ(PixelAt(image, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(image, 1, 0), 0xFF222222u);
  EXPECT_EQ(PixelAt(image, 2, 2), 0xFF222222u);
  EXPECT_EQ(PixelAt(image, 3, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(image, 1, 3), 0xFF0000FFu);
  // A copy into the cleared target keeps the clear around it.
  DevRect all = {0, 0, 4, 4};
  DevPoint corner = {10, 10};
  ASSERT_EQ(d->CopyRects(image, &all, back, &corner), DEV_OK);
  EXPECT_EQ(PixelAt(back, 10, 10), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(back, 11, 10), 0xFF222222u);
  EXPECT_EQ(PixelAt(back, 9, 10), 0xFF222222u);
  EXPECT_EQ(PixelAt(back, 639, 479), 0xFF222222u);

  // A clear made while the target is locked shows through the lock's pointer.
  DevLockedRect lr;
  ASSERT_EQ(back->LockRect(&lr, nullptr), DEV_OK);
  d->Clear(DCLEAR_TARGET, 0xFF333333, 1.0f, 0);
  EXPECT_EQ(((const uint32_t*)((const uint8_t*)lr.bits + 5 * (size_t)lr.pitch))[7], 0xFF333333u);
  back->UnlockRect();

  // A texture level drawn into after an update from its copy: the copy keeps its pixels, and a
  // texture updated from the cleared level gets the clear (16-bit, packed as the format packs).
  PlatformTexture *sys = nullptr, *tex = nullptr, *next = nullptr;
  ASSERT_EQ(d->CreateTexture(8, 8, 1, 0, PF::R5G6B5, DPOOL_SYSTEMMEM, &sys), DEV_OK);
  ASSERT_EQ(d->CreateTexture(8, 8, 1, DUSAGE_RENDERTARGET, PF::R5G6B5, DPOOL_DEFAULT, &tex), DEV_OK);
  ASSERT_EQ(d->CreateTexture(8, 8, 1, 0, PF::R5G6B5, DPOOL_DEFAULT, &next), DEV_OK);
  ASSERT_EQ(sys->LockRect(0, &lr, nullptr), DEV_OK);
  for (int k = 0; k < 8 * 8; ++k) ((uint16_t*)lr.bits)[k] = 0x1234;
  sys->UnlockRect(0);
  ASSERT_EQ(d->UpdateTexture(sys, tex), DEV_OK);
  PlatformSurface* level = nullptr;
  ASSERT_EQ(tex->GetSurfaceLevel(0, &level), DEV_OK);
  ASSERT_EQ(d->SetRenderTarget(level, nullptr), DEV_OK);
  d->Clear(DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  ASSERT_EQ(d->UpdateTexture(tex, next), DEV_OK);
  auto texel = [&](PlatformTexture* t, int k) {
    EXPECT_EQ(t->LockRect(0, &lr, nullptr), DEV_OK);
    uint16_t v = ((const uint16_t*)lr.bits)[k];
    t->UnlockRect(0);
    return v;
  };
  EXPECT_EQ(texel(sys, 63), 0x1234);
  EXPECT_EQ(texel(tex, 63), 0xF800);
  EXPECT_EQ(texel(next, 0), 0xF800);
  // Updated again from its copy, the level holds the copy's pixels, not the clear.
  ASSERT_EQ(d->UpdateTexture(sys, tex), DEV_OK);
  EXPECT_EQ(texel(tex, 9), 0x1234);
  ASSERT_EQ(d->SetRenderTarget(back, nullptr), DEV_OK);

  level->Release();
  sys->Release();
  tex->Release();
  next->Release();
  image->Release();
  back->Release();
  d->Release();
  g->Release();
  PlatformSelectDeviceBackend(PlatformDeviceBackend::Auto);
}

// A recording device on a fresh fixture for one test, let go at its end with the backend choice
// put back.
struct RecordingDeviceForTest {
  PlatformGraphics* g = nullptr;
  PlatformDevice* d = nullptr;
  DevResult created = DEV_OK;
  RecordingDeviceForTest() {
    PlatformSelectDeviceBackend(PlatformDeviceBackend::Recording);
    PlatformRecordingResetFixture();
    g = PlatformGraphicsCreate();
    DevPresentParams p = Params();
    created = g->CreateDevice(DKIND_HARDWARE_TNL, false, &p, &d);
  }
  ~RecordingDeviceForTest() {
    if (d) d->Release();
    g->Release();
    PlatformSelectDeviceBackend(PlatformDeviceBackend::Auto);
  }
};

// Surfaces let go hand their bytes to the next of their size, which still starts out zero; a lock
// to overwrite takes bytes of its own without the old pixels, leaving a texture it shared them
// with alone, and a pending clear is dropped rather than shown after it.
TEST(RecordingDevice, SpareBytesAndLocksToOverwrite) {
  using PF = PlatformPixelFormat;
  RecordingDeviceForTest open;
  ASSERT_EQ(open.created, DEV_OK);
  PlatformDevice* d = open.d;
  auto fill = [](DevLockedRect& lr, uint32_t w, uint32_t h, uint32_t v) {
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) ((uint32_t*)((uint8_t*)lr.bits + (size_t)y * lr.pitch))[x] = v + x + y;
  };
  auto holds = [](PlatformTexture* t, uint32_t w, uint32_t h, uint32_t v) {
    DevLockedRect lr;
    EXPECT_EQ(t->LockRect(0, &lr, nullptr), DEV_OK);
    bool same = true;
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) same = same && ((const uint32_t*)((const uint8_t*)lr.bits + (size_t)y * lr.pitch))[x] == v + x + y;
    t->UnlockRect(0);
    return same;
  };
  // Small (kept on the heap), middle-sized and large (mapped) surfaces.
  for (uint32_t side : {64u, 160u, 512u}) {
    SCOPED_TRACE(side);
    for (int round = 0; round < 3; ++round) {
      PlatformSurface* image = nullptr;
      ASSERT_EQ(d->CreateImageSurface(side, side, PF::A8R8G8B8, &image), DEV_OK);
      EXPECT_EQ(PixelAt(image, 0, 0), 0u);
      EXPECT_EQ(PixelAt(image, side - 1, side - 1), 0u);
      DevLockedRect lr;
      ASSERT_EQ(image->LockToOverwrite(&lr), DEV_OK);
      EXPECT_EQ(image->LockToOverwrite(&lr), DEV_INVALID_CALL);  // already locked
      fill(lr, side, side, 0xAB000000u);
      image->UnlockRect();
      EXPECT_EQ(PixelAt(image, 3, 2), 0xAB000005u);
      image->Release();
    }
    PlatformTexture *sys = nullptr, *tex = nullptr;
    ASSERT_EQ(d->CreateTexture(side, side, 1, 0, PF::A8R8G8B8, DPOOL_SYSTEMMEM, &sys), DEV_OK);
    ASSERT_EQ(d->CreateTexture(side, side, 1, DUSAGE_RENDERTARGET, PF::A8R8G8B8, DPOOL_DEFAULT, &tex), DEV_OK);
    DevLockedRect lr;
    ASSERT_EQ(sys->LockRect(0, &lr, nullptr), DEV_OK);
    // Zero, not the old pixels of the images let go above.
    EXPECT_EQ(((const uint32_t*)lr.bits)[5], 0u);
    EXPECT_EQ(((const uint32_t*)((const uint8_t*)lr.bits + (size_t)(side - 1) * lr.pitch))[side - 1], 0u);
    fill(lr, side, side, 0x11000000u);
    sys->UnlockRect(0);
    ASSERT_EQ(d->UpdateTexture(sys, tex), DEV_OK);
    ASSERT_EQ(tex->LockToOverwrite(0, &lr), DEV_OK);
    fill(lr, side, side, 0x22000000u);
    tex->UnlockRect(0);
    EXPECT_TRUE(holds(sys, side, side, 0x11000000u));
    EXPECT_TRUE(holds(tex, side, side, 0x22000000u));
    // A clear not yet written, then a lock to overwrite: the lock's pixels stay.
    PlatformSurface* level = nullptr;
    ASSERT_EQ(tex->GetSurfaceLevel(0, &level), DEV_OK);
    ASSERT_EQ(d->SetRenderTarget(level, nullptr), DEV_OK);
    d->Clear(DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    ASSERT_EQ(tex->LockToOverwrite(0, &lr), DEV_OK);
    fill(lr, side, side, 0x33000000u);
    tex->UnlockRect(0);
    EXPECT_TRUE(holds(tex, side, side, 0x33000000u));
    PlatformSurface* back = nullptr;
    ASSERT_EQ(d->GetBackBuffer(&back), DEV_OK);
    ASSERT_EQ(d->SetRenderTarget(back, nullptr), DEV_OK);
    back->Release();
    level->Release();
    sys->Release();
    tex->Release();
  }
}

// A writer handed to a surface runs once, when the pixels are first read or changed by the
// surface or by any texture that took them before; a writer whose pixels nothing uses never runs.
TEST(RecordingDevice, PixelsWrittenLaterAreWrittenOnceAtFirstUse) {
  using PF = PlatformPixelFormat;
  RecordingDeviceForTest open;
  ASSERT_EQ(open.created, DEV_OK);
  PlatformDevice* d = open.d;
  const uint32_t w = 600, h = 500;  // past the huge-page threshold as well as a small surface's
  int runs = 0;
  auto writer = [&runs, w, h](uint32_t seed) {
    return [&runs, w, h, seed](uint8_t* bits, int32_t pitch) {
      ++runs;
      for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) ((uint32_t*)(bits + (size_t)y * pitch))[x] = seed + x * 3 + y * 1000;
    };
  };
  auto holds = [w, h](PlatformSurface* s, uint32_t seed) {
    DevLockedRect lr;
    EXPECT_EQ(s->LockRect(&lr, nullptr), DEV_OK);
    bool same = true;
    for (uint32_t y = 0; y < h && same; ++y)
      for (uint32_t x = 0; x < w && same; ++x)
        same = ((const uint32_t*)((const uint8_t*)lr.bits + (size_t)y * lr.pitch))[x] == seed + x * 3 + y * 1000;
    s->UnlockRect();
    return same;
  };
  auto level = [](PlatformTexture* t) {
    PlatformSurface* s = nullptr;
    EXPECT_EQ(t->GetSurfaceLevel(0, &s), DEV_OK);
    s->Release();  // the texture holds it
    return s;
  };

  // A picture's pixels go to a system copy and on to a texture before anything reads them.
  PlatformSurface* picture = nullptr;
  ASSERT_EQ(d->CreateImageSurface(w, h, PF::A8R8G8B8, &picture), DEV_OK);
  ASSERT_EQ(picture->WriteLater(writer(7)), DEV_OK);
  PlatformTexture *sys = nullptr, *tex = nullptr;
  ASSERT_EQ(d->CreateTexture(w, h, 1, 0, PF::A8R8G8B8, DPOOL_SYSTEMMEM, &sys), DEV_OK);
  ASSERT_EQ(d->CreateTexture(w, h, 1, 0, PF::A8R8G8B8, DPOOL_DEFAULT, &tex), DEV_OK);
  ASSERT_EQ(sys->OverwriteFrom(0, picture), DEV_OK);
  ASSERT_EQ(d->UpdateTexture(sys, tex), DEV_OK);
  picture->Release();
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(holds(level(tex), 7));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(holds(level(sys), 7));
  EXPECT_EQ(runs, 1);
  // Written afterwards, each keeps bytes of its own.
  {
    DevLockedRect lr;
    ASSERT_EQ(sys->LockRect(0, &lr, nullptr), DEV_OK);
    ((uint32_t*)lr.bits)[0] = 1;
    sys->UnlockRect(0);
  }
  EXPECT_TRUE(holds(level(tex), 7));

  // Nothing reads them: the writer never runs. Overwritten first: neither.
  PlatformSurface* unread = nullptr;
  ASSERT_EQ(d->CreateImageSurface(w, h, PF::A8R8G8B8, &unread), DEV_OK);
  ASSERT_EQ(unread->WriteLater(writer(9)), DEV_OK);
  PlatformTexture* fresh = nullptr;
  ASSERT_EQ(d->CreateTexture(w, h, 1, 0, PF::A8R8G8B8, DPOOL_SYSTEMMEM, &fresh), DEV_OK);
  ASSERT_EQ(fresh->OverwriteFrom(0, unread), DEV_OK);
  unread->Release();
  DevLockedRect lr;
  ASSERT_EQ(fresh->LockToOverwrite(0, &lr), DEV_OK);
  fresh->UnlockRect(0);
  fresh->Release();
  EXPECT_EQ(runs, 1);
  // A texture with bytes of its own takes a waiting picture's pixels by copying them.
  ASSERT_EQ(d->CreateImageSurface(w, h, PF::A8R8G8B8, &unread), DEV_OK);
  ASSERT_EQ(unread->WriteLater(writer(10)), DEV_OK);
  ASSERT_EQ(sys->OverwriteFrom(0, unread), DEV_OK);
  unread->Release();
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(holds(level(sys), 10));
  EXPECT_TRUE(holds(level(tex), 7));

  // A copy out of a waiting surface copies what the writer makes; a locked surface refuses one.
  PlatformSurface *from = nullptr, *to = nullptr;
  ASSERT_EQ(d->CreateImageSurface(w, h, PF::A8R8G8B8, &from), DEV_OK);
  ASSERT_EQ(d->CreateImageSurface(w, h, PF::A8R8G8B8, &to), DEV_OK);
  ASSERT_EQ(from->WriteLater(writer(11)), DEV_OK);
  DevRect all = {0, 0, (int32_t)w, (int32_t)h};
  DevPoint at = {0, 0};
  ASSERT_EQ(d->CopyRects(from, &all, to, &at), DEV_OK);
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(holds(to, 11));
  ASSERT_EQ(to->LockRect(&lr, nullptr), DEV_OK);
  EXPECT_EQ(to->WriteLater(writer(13)), DEV_INVALID_CALL);
  to->UnlockRect();
  EXPECT_TRUE(holds(to, 11));
  EXPECT_EQ(runs, 3);
  from->Release();
  to->Release();
  sys->Release();
  tex->Release();
}

// Large surfaces share pages of memory: many of every size alive at once, some let go and made
// again in another order, each keeps its own pixels and every new one starts out zero.
TEST(RecordingDevice, LargeSurfacesKeepTheirPixelsApart) {
  using PF = PlatformPixelFormat;
  RecordingDeviceForTest open;
  ASSERT_EQ(open.created, DEV_OK);
  PlatformDevice* d = open.d;
  struct Size {
    uint32_t w, h;
  };
  // Power-of-two sizes from a quarter of a megabyte up, sizes just under them, sizes between and
  // a size over two megabytes that is no multiple of them.
  const Size sizes[] = {{256, 256}, {512, 256}, {362, 362}, {512, 512}, {724, 724},
                        {1024, 1024}, {640, 480}, {1100, 1000}, {300, 300}};
  struct Live {
    PlatformSurface* surface;
    Size size;
    uint32_t seed;
  };
  std::vector<Live> live;
  uint32_t seed = 1;
  auto make = [&](const Size& z) {
    PlatformSurface* s = nullptr;
    ASSERT_EQ(d->CreateImageSurface(z.w, z.h, PF::A8R8G8B8, &s), DEV_OK);
    DevLockedRect lr;
    ASSERT_EQ(s->LockRect(&lr, nullptr), DEV_OK);
    bool zero = true;
    for (uint32_t y = 0; y < z.h; ++y) {
      uint32_t* row = (uint32_t*)((uint8_t*)lr.bits + (size_t)y * lr.pitch);
      for (uint32_t x = 0; x < z.w; ++x) {
        zero = zero && row[x] == 0;
        row[x] = seed * 0x01000193u + x * 7 + y * 131;
      }
    }
    s->UnlockRect();
    EXPECT_TRUE(zero) << z.w << "x" << z.h << " did not start out zero";
    live.push_back({s, z, seed++});
  };
  auto intact = [](const Live& l) {
    DevLockedRect lr;
    EXPECT_EQ(l.surface->LockRect(&lr, nullptr), DEV_OK);
    bool same = true;
    for (uint32_t y = 0; y < l.size.h && same; ++y) {
      const uint32_t* row = (const uint32_t*)((const uint8_t*)lr.bits + (size_t)y * lr.pitch);
      for (uint32_t x = 0; x < l.size.w; ++x) same = same && row[x] == l.seed * 0x01000193u + x * 7 + y * 131;
    }
    l.surface->UnlockRect();
    return same;
  };
  for (int round = 0; round < 4; ++round)
    for (const Size& z : sizes) make(z);
  for (int pass = 0; pass < 3; ++pass) {
    // Every other one goes (a different half each pass), then as many come back, largest first.
    std::vector<Size> gone;
    for (size_t i = live.size(); i-- > 0;)
      if ((i + (size_t)pass) % 2 == 0) {
        gone.push_back(live[i].size);
        live[i].surface->Release();
        live.erase(live.begin() + (long)i);
      }
    // Once, the memory kept from the surfaces let go is handed back before they come back: the
    // surfaces alive keep theirs.
    if (pass == 1) PlatformReleaseKeptSurfaceMemory();
    std::sort(gone.begin(), gone.end(), [](const Size& a, const Size& b) { return a.w * a.h > b.w * b.h; });
    for (const Size& z : gone) make(z);
    for (const Live& l : live) EXPECT_TRUE(intact(l)) << l.size.w << "x" << l.size.h << " #" << l.seed;
  }
  for (const Live& l : live) l.surface->Release();
}

struct SV {
  float x, y, z, rhw;
  uint32_t c;
};
// A quad of four screen vertices and the six indices of its two triangles, in device buffers.
void MakeQuadBuffers(PlatformDevice* d, float l, float t, float r, float b, uint32_t c, PlatformBuffer** vb,
                     PlatformBuffer** ib) {
  const SV v[4] = {{l - 0.5f, t - 0.5f, 0, 1, c}, {r - 0.5f, t - 0.5f, 0, 1, c},
                   {r - 0.5f, b - 0.5f, 0, 1, c}, {l - 0.5f, b - 0.5f, 0, 1, c}};
  const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
  ASSERT_EQ(d->CreateVertexBuffer(sizeof v, DUSAGE_WRITEONLY | DUSAGE_DYNAMIC, DFVF_XYZRHW | DFVF_DIFFUSE,
                                  DPOOL_DEFAULT, vb),
            DEV_OK);
  ASSERT_EQ(d->CreateIndexBuffer(sizeof idx, DUSAGE_WRITEONLY, 16, DPOOL_DEFAULT, ib), DEV_OK);
  void* p = nullptr;
  ASSERT_EQ((*vb)->Lock(0, 0, &p, DLOCK_DISCARD), DEV_OK);
  memcpy(p, v, sizeof v);
  (*vb)->Unlock();
  ASSERT_EQ((*ib)->Lock(0, sizeof idx, &p, 0), DEV_OK);
  memcpy(p, idx, sizeof idx);
  (*ib)->Unlock();
  d->SetVertexFormat(DFVF_XYZRHW | DFVF_DIFFUSE);
  d->SetStreamSource(0, *vb, sizeof(SV));
  d->SetIndices(*ib, 0);
}

TEST(RecordingDevice, TexturesKeepEveryBitThroughLocksAndUpdates) {
  PlatformSelectDeviceBackend(PlatformDeviceBackend::Recording);
  PlatformRecordingResetFixture();
  int live = PlatformRecordingLiveObjects();
  PlatformGraphics* g = PlatformGraphicsCreate();
  DevPresentParams p = Params();
  PlatformDevice* d = nullptr;
  ASSERT_EQ(g->CreateDevice(DKIND_PURE, false, &p, &d), DEV_OK);
  ExpectTexturesKeepEveryBit(d, true);
  d->Release();
  g->Release();
  EXPECT_EQ(PlatformRecordingLiveObjects(), live);
  PlatformSelectDeviceBackend(PlatformDeviceBackend::Auto);
}

TEST(RecordingDevice, BufferDrawsRecordTheVerticesTheyRead) {
  PlatformSelectDeviceBackend(PlatformDeviceBackend::Recording);
  PlatformRecordingResetFixture();
  int live = PlatformRecordingLiveObjects();
  PlatformGraphics* g = PlatformGraphicsCreate();
  DevPresentParams p = Params();
  PlatformDevice* d = nullptr;
  ASSERT_EQ(g->CreateDevice(DKIND_PURE, false, &p, &d), DEV_OK);
  PlatformBuffer *vb = nullptr, *ib = nullptr;
  MakeQuadBuffers(d, 0, 0, 4, 4, 0xFF00FF00, &vb, &ib);
  void* q = nullptr;
  EXPECT_EQ(vb->Lock(70, 20, &q, 0), DEV_INVALID_CALL);  // past the end
  PlatformRecordingCalls().clear();
  EXPECT_EQ(d->DrawIndexedPrimitive(DPT_TRIANGLELIST, 0, 4, 0, 2), DEV_OK);
  EXPECT_EQ(d->DrawPrimitive(DPT_TRIANGLEFAN, 0, 2), DEV_OK);
  EXPECT_EQ(d->DrawPrimitive(DPT_TRIANGLELIST, 2, 1), DEV_INVALID_CALL);  // reads past vertex 3
  EXPECT_EQ(d->DrawIndexedPrimitive(DPT_TRIANGLELIST, 0, 4, 3, 2), DEV_INVALID_CALL);
  const auto& calls = PlatformRecordingCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].call, RecCall::DrawIndexedPrimitive);
  ASSERT_EQ(calls[0].bytes.size(), 6 * sizeof(SV));
  SV v[6];
  memcpy(v, calls[0].bytes.data(), sizeof v);
  EXPECT_EQ(v[2].x, 3.5f);  // index 2
  EXPECT_EQ(v[5].y, 3.5f);  // index 3
  EXPECT_EQ(v[5].x, -0.5f);
  EXPECT_EQ(calls[1].bytes.size(), 4 * sizeof(SV));
  vb->Release();  // the device still holds both buffers
  ib->Release();
  EXPECT_EQ(d->DrawIndexedPrimitive(DPT_TRIANGLELIST, 0, 4, 0, 2), DEV_OK);
  d->Release();
  g->Release();
  EXPECT_EQ(PlatformRecordingLiveObjects(), live);
  PlatformSelectDeviceBackend(PlatformDeviceBackend::Auto);
}

// The same calls in every payload mode: what each keeps of their bytes, and the hash's answer.
TEST(RecordingDevice, PayloadModesKeepTheCallsAndWhatTheirReadersNeed) {
  PlatformSelectDeviceBackend(PlatformDeviceBackend::Recording);
  PlatformRecordingResetFixture();
  int live = PlatformRecordingLiveObjects();
  PlatformGraphics* g = PlatformGraphicsCreate();
  DevPresentParams p = Params();
  PlatformDevice* d = nullptr;
  ASSERT_EQ(g->CreateDevice(DKIND_PURE, false, &p, &d), DEV_OK);
  PlatformBuffer *vb = nullptr, *ib = nullptr;
  MakeQuadBuffers(d, 0, 0, 4, 4, 0xFF00FF00, &vb, &ib);
  const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
  // One sequence of a transform, a draw from memory and two buffer draws; `colour` is the
  // memory draw's first vertex colour.
  auto play = [&](uint32_t colour) {
    PlatformRecordingCalls().clear();
    SV tri[3] = {{0, 0, 0, 1, colour}, {1, 0, 0, 1, 0xFF000000}, {0, 1, 0, 1, 0xFF000000}};
    d->SetTransform(DTS_WORLD, m);
    EXPECT_EQ(d->DrawPrimitiveUP(DPT_TRIANGLELIST, 1, tri, sizeof(SV)), DEV_OK);
    EXPECT_EQ(d->DrawIndexedPrimitive(DPT_TRIANGLELIST, 0, 4, 0, 2), DEV_OK);
    EXPECT_EQ(d->DrawPrimitive(DPT_TRIANGLEFAN, 0, 2), DEV_OK);
    return PlatformRecordingCalls();
  };
  const std::vector<RecordedCall> copied = play(0xFFFF0000);
  ASSERT_EQ(copied.size(), 4u);
  EXPECT_EQ(copied[0].bytes.size(), 64u);
  EXPECT_EQ(copied[1].bytes.size(), 3 * sizeof(SV));
  EXPECT_EQ(copied[2].bytes.size(), 6 * sizeof(SV));
  EXPECT_TRUE(d->ReadsVertices());

  struct Case {
    RecordingPayloads mode;
    bool reads;
  } cases[] = {{RecordingPayloads::Hash, true}, {RecordingPayloads::None, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE((int)c.mode);
    PlatformRecordingSetPayloads(c.mode);
    EXPECT_EQ(d->ReadsVertices(), c.reads);
    const std::vector<RecordedCall> kept = play(0xFFFF0000);
    ASSERT_EQ(kept.size(), copied.size());
    for (size_t k = 0; k < kept.size(); ++k) {
      EXPECT_EQ(kept[k].call, copied[k].call);
      EXPECT_EQ(kept[k].a, copied[k].a);
      EXPECT_EQ(kept[k].b, copied[k].b);
      EXPECT_EQ(kept[k].c, copied[k].c);
      EXPECT_EQ(kept[k].d, copied[k].d);
      EXPECT_TRUE(kept[k].bytes.empty());
    }
    // A device that reads no vertices takes a draw without them; one that reads refuses it.
    EXPECT_EQ(d->DrawPrimitiveUP(DPT_TRIANGLELIST, 1, nullptr, sizeof(SV)), c.reads ? DEV_INVALID_CALL : DEV_OK);
  }

  // The hash follows every byte of every payload, and restarts with the mode.
  auto hashOf = [&](uint32_t colour, const float* world) {
    PlatformRecordingSetPayloads(RecordingPayloads::Hash);
    PlatformRecordingCalls().clear();
    SV tri[3] = {{0, 0, 0, 1, colour}, {1, 0, 0, 1, 0xFF000000}, {0, 1, 0, 1, 0xFF000000}};
    d->SetTransform(DTS_WORLD, world);
    d->DrawPrimitiveUP(DPT_TRIANGLELIST, 1, tri, sizeof(SV));
    d->DrawIndexedPrimitive(DPT_TRIANGLELIST, 0, 4, 0, 2);
    return PlatformRecordingPayloadHash();
  };
  float moved[16];
  memcpy(moved, m, sizeof moved);
  moved[12] = 5.5f;
  const uint64_t base = hashOf(0xFFFF0000, m);
  EXPECT_EQ(hashOf(0xFFFF0000, m), base);
  EXPECT_NE(hashOf(0x7FFF0000, m), base);  // the colour's top bit
  EXPECT_NE(hashOf(0xFFFF0001, m), base);
  EXPECT_NE(hashOf(0xFFFF0000, moved), base);
  // Writing a buffer vertex that an indexed draw reads changes the hash too.
  void* q = nullptr;
  ASSERT_EQ(vb->Lock(3 * sizeof(SV), sizeof(SV), &q, 0), DEV_OK);
  ((SV*)q)->c = 0xFF00FF01;
  vb->Unlock();
  EXPECT_NE(hashOf(0xFFFF0000, m), base);

  PlatformRecordingSetPayloads(RecordingPayloads::Copy);
  vb->Release();
  ib->Release();
  d->Release();
  g->Release();
  EXPECT_EQ(PlatformRecordingLiveObjects(), live);
  PlatformSelectDeviceBackend(PlatformDeviceBackend::Auto);
}

TEST(Layout, StridesAndVertexCounts) {
  EXPECT_EQ(PlatformVertexStride(DFVF_XYZRHW | DFVF_DIFFUSE), 20u);
  EXPECT_EQ(PlatformVertexStride(DFVF_XYZRHW | DFVF_DIFFUSE | DFVF_TEX(1)), 28u);
  EXPECT_EQ(PlatformVertexStride(DFVF_XYZ | DFVF_DIFFUSE | DFVF_TEX(1)), 24u);
  EXPECT_EQ(PlatformVertexStride(DFVF_XYZRHW | DFVF_DIFFUSE | DFVF_TEX(4)), 52u);
  EXPECT_EQ(PlatformVertexStride(DFVF_XYZ | DFVF_DIFFUSE | DFVF_FOG | DFVF_TEX(2)), 36u);
  EXPECT_EQ(PlatformPrimitiveVertexCount(DPT_TRIANGLEFAN, 2), 4u);
  EXPECT_EQ(PlatformPrimitiveVertexCount(DPT_LINESTRIP, 64), 65u);
  EXPECT_EQ(PlatformPrimitiveVertexCount(DPT_TRIANGLESTRIP, 0), 0u);
  EXPECT_EQ(PlatformPrimitiveVertexCount(DPT_LINELIST, 3), 6u);
}

class GlLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    PlatformSelectBackend(PlatformBackend::Real);
    PlatformSelectDeviceBackend(PlatformDeviceBackend::OpenGL);
    ASSERT_TRUE(PlatformWindowCreate("gl", 640, 480, true));
    ASSERT_TRUE(PlatformGraphicsLoadLibrary());
    ASSERT_TRUE(PlatformGraphicsFindEntry());
    g_ = PlatformGraphicsCreate();
    ASSERT_NE(g_, nullptr);
    DevPresentParams p = Params();
    ASSERT_EQ(g_->CreateDevice(DKIND_PURE, false, &p, &d_), DEV_OK);
    d_->SetRenderState(DRS_LIGHTING, 0);
  }
  void TearDown() override {
    if (d_) d_->Release();
    if (g_) g_->Release();
    PlatformWindowDestroy();
    PlatformSelectDeviceBackend(PlatformDeviceBackend::Auto);
  }
  void Quad(float l, float t, float r, float b, float z, uint32_t c) {
    const SV v[4] = {{l - 0.5f, t - 0.5f, z, 1, c}, {r - 0.5f, t - 0.5f, z, 1, c},
                     {r - 0.5f, b - 0.5f, z, 1, c}, {l - 0.5f, b - 0.5f, z, 1, c}};
    d_->SetVertexFormat(DFVF_XYZRHW | DFVF_DIFFUSE);
    d_->DrawPrimitiveUP(DPT_TRIANGLEFAN, 2, v, sizeof(SV));
  }
  PlatformGraphics* g_ = nullptr;
  PlatformDevice* d_ = nullptr;
};

TEST_F(GlLayer, RenderTargetTextureAndDepthSurface) {
  PlatformTexture* rt = nullptr;
  ASSERT_EQ(d_->CreateTexture(64, 32, 1, DUSAGE_RENDERTARGET, PlatformPixelFormat::X8R8G8B8, DPOOL_DEFAULT, &rt),
            DEV_OK);
  PlatformSurface *level = nullptr, *depth = nullptr, *back = nullptr;
  ASSERT_EQ(rt->GetSurfaceLevel(0, &level), DEV_OK);
  ASSERT_EQ(d_->CreateDepthStencilSurface(1024, 1024, PlatformPixelFormat::D16, &depth), DEV_OK);
  ASSERT_EQ(d_->SetRenderTarget(level, depth), DEV_OK);
  d_->Clear(DCLEAR_TARGET | DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  d_->SetRenderState(DRS_ZENABLE, 1);
  d_->SetRenderState(DRS_ZWRITEENABLE, 1);
  d_->SetRenderState(DRS_ZFUNC, DCMP_LESSEQUAL);
  Quad(0, 0, 32, 32, 0.25f, 0xFFFF0000);  // near
  Quad(16, 0, 64, 32, 0.75f, 0xFF00FF00);  // far: hidden where the near one is
  EXPECT_EQ(PixelAt(level, 20, 10) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(PixelAt(level, 40, 10) & 0xFFFFFF, 0x00FF00u);
  // Back to the back buffer, with no depth; the texture keeps what was drawn into it.
  ASSERT_EQ(d_->GetBackBuffer(&back), DEV_OK);
  ASSERT_EQ(d_->SetRenderTarget(back, nullptr), DEV_OK);
  d_->Clear(DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  EXPECT_EQ(PixelAt(level, 5, 5) & 0xFFFFFF, 0xFF0000u);
  // The back buffer copied into a plain render target of the same format.
  PlatformSurface* copy = nullptr;
  ASSERT_EQ(d_->CreateRenderTarget(640, 480, PlatformPixelFormat::X8R8G8B8, true, &copy), DEV_OK);
  d_->SetRenderState(DRS_ZENABLE, 0);
  Quad(100, 100, 110, 110, 0.0f, 0xFF0000FF);
  DevRect r = {100, 100, 110, 110};
  DevPoint at = {0, 0};
  ASSERT_EQ(d_->CopyRects(back, &r, copy, &at), DEV_OK);
  EXPECT_EQ(PixelAt(copy, 9, 9) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(PixelAt(copy, 10, 10) & 0xFFFFFF, 0u);
  copy->Release();
  back->Release();
  depth->Release();
  level->Release();
  rt->Release();
}

TEST_F(GlLayer, IndexedBufferDraw) {
  d_->Clear(DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  PlatformBuffer *vb = nullptr, *ib = nullptr;
  MakeQuadBuffers(d_, 10, 10, 20, 15, 0xFF00FF00, &vb, &ib);
  ASSERT_EQ(d_->DrawIndexedPrimitive(DPT_TRIANGLELIST, 0, 4, 0, 2), DEV_OK);
  PlatformSurface* back = nullptr;
  ASSERT_EQ(d_->GetBackBuffer(&back), DEV_OK);
  DevLockedRect r;
  ASSERT_EQ(back->LockRect(&r, nullptr), DEV_OK);
  int lit = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      uint32_t p = ((const uint32_t*)((const uint8_t*)r.bits + (size_t)y * r.pitch))[x] & 0xFFFFFF;
      bool inside = x >= 10 && x < 20 && y >= 10 && y < 15;
      if (p) ++lit;
      if (inside) {
        EXPECT_EQ(p, 0x00FF00u) << x << "," << y;
      }
    }
  back->UnlockRect();
  EXPECT_EQ(lit, 50);
  back->Release();
  d_->SetStreamSource(0, nullptr, 0);
  d_->SetIndices(nullptr, 0);
  vb->Release();
  ib->Release();
}

TEST_F(GlLayer, ABoundTextureOutlivesItsLastRelease) {
  PlatformTexture* tex = nullptr;
  ASSERT_EQ(d_->CreateTexture(2, 2, 1, 0, PlatformPixelFormat::A8R8G8B8, DPOOL_DEFAULT, &tex), DEV_OK);
  int live = PlatformRecordingLiveObjects();
  d_->SetTexture(0, tex);
  tex->Release();
  EXPECT_EQ(PlatformRecordingLiveObjects(), live);  // still held by stage 0
  Quad(0, 0, 4, 4, 0, 0xFFFFFFFF);                 // draws with it without touching freed memory
  d_->SetTexture(0, nullptr);
  EXPECT_EQ(PlatformRecordingLiveObjects(), live - 2);  // the texture and its memory level
}

TEST_F(GlLayer, TexturesKeepEveryBitThroughLocksAndUpdates) { ExpectTexturesKeepEveryBit(d_, false); }

TEST_F(GlLayer, ARectangleOfTheBackBufferCopiedIntoATexture) {
  // The same copy into a texture of its own pixels and into one that shares its copy's pixels:
  // the rectangle lands at the point, the rest stays, and the copy is left alone.
  PlatformSurface* back = nullptr;
  ASSERT_EQ(d_->GetBackBuffer(&back), DEV_OK);
  const PlatformPixelFormat f = back->Format();
  ASSERT_EQ(PlatformPixelFormatBytes(f), 4u);
  DevLockedRect lr;
  ASSERT_EQ(back->LockRect(&lr, nullptr), DEV_OK);
  for (uint32_t y = 0; y < 480; ++y)
    for (uint32_t x = 0; x < 640; ++x) ((uint32_t*)((uint8_t*)lr.bits + y * lr.pitch))[x] = 0xFF000000u | y << 10 | x;
  back->UnlockRect();
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "own pixels");
    PlatformTexture *sys = nullptr, *tex = nullptr;
    ASSERT_EQ(d_->CreateTexture(64, 32, 1, 0, f, DPOOL_SYSTEMMEM, &sys), DEV_OK);
    ASSERT_EQ(d_->CreateTexture(64, 32, 1, 0, f, DPOOL_DEFAULT, &tex), DEV_OK);
    PlatformTexture* written = shared ? sys : tex;
    ASSERT_EQ(written->LockRect(0, &lr, nullptr), DEV_OK);
    for (uint32_t y = 0; y < 32; ++y)
      for (uint32_t x = 0; x < 64; ++x) ((uint32_t*)((uint8_t*)lr.bits + y * lr.pitch))[x] = 0xFF5A0000u | y << 8 | x;
    written->UnlockRect(0);
    if (shared) {
      ASSERT_EQ(d_->UpdateTexture(sys, tex), DEV_OK);
    }
    PlatformSurface* level = nullptr;
    ASSERT_EQ(tex->GetSurfaceLevel(0, &level), DEV_OK);
    DevRect from = {100, 200, 110, 205};
    DevPoint at = {50, 20};
    EXPECT_EQ(d_->CopyRects(back, &from, level, &at), DEV_OK);
    DevRect outside = {630, 0, 650, 4};
    EXPECT_EQ(d_->CopyRects(back, &outside, level, &at), DEV_INVALID_ARG);
    DevPoint past = {60, 0};
    EXPECT_EQ(d_->CopyRects(back, &from, level, &past), DEV_INVALID_ARG);
    level->Release();
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr), DEV_OK);
    for (uint32_t y = 0; y < 32; ++y)
      for (uint32_t x = 0; x < 64; ++x) {
        uint32_t v = ((const uint32_t*)((const uint8_t*)lr.bits + y * lr.pitch))[x];
        bool inside = x >= 50 && x < 60 && y >= 20 && y < 25;
        uint32_t want = inside ? (0xFF000000u | (y - 20 + 200) << 10 | (x - 50 + 100)) : (0xFF5A0000u | y << 8 | x);
        ASSERT_EQ(v, want) << x << "," << y;
      }
    tex->UnlockRect(0);
    if (shared) {
      ASSERT_EQ(sys->LockRect(0, &lr, nullptr), DEV_OK);
      EXPECT_EQ(((const uint32_t*)((const uint8_t*)lr.bits + 20 * lr.pitch))[50], 0xFF5A0000u | 20 << 8 | 50);
      sys->UnlockRect(0);
    }
    sys->Release();
    tex->Release();
  }
  back->Release();
}

TEST_F(GlLayer, FogByDepth) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (DevTransform t : {DTS_WORLD, DTS_VIEW, DTS_PROJECTION}) d_->SetTransform(t, identity);
  d_->Clear(DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  d_->SetRenderState(DRS_CULLMODE, DCULL_NONE);
  d_->SetRenderState(DRS_FOGENABLE, 1);
  d_->SetRenderState(DRS_FOGTABLEMODE, DFOG_LINEAR);
  d_->SetRenderState(DRS_FOGCOLOR, 0x0000FF);
  d_->SetRenderState(DRS_FOGSTART, 0x00000000);  // 0.0
  d_->SetRenderState(DRS_FOGEND, 0x3F800000);    // 1.0
  struct WV {
    float x, y, z;
    uint32_t c;
  };
  // Half way through the fog range: half the vertex colour, half the fog colour.
  const WV tri[3] = {{-1, 1, 0.5f, 0xFFFF0000}, {1, 1, 0.5f, 0xFFFF0000}, {-1, -1, 0.5f, 0xFFFF0000}};
  d_->SetVertexFormat(DFVF_XYZ | DFVF_DIFFUSE);
  d_->DrawPrimitiveUP(DPT_TRIANGLELIST, 1, tri, sizeof(WV));
  PlatformSurface* back = nullptr;
  ASSERT_EQ(d_->GetBackBuffer(&back), DEV_OK);
  uint32_t p = PixelAt(back, 10, 10);
  EXPECT_NEAR((int)((p >> 16) & 0xFF), 128, 3);
  EXPECT_NEAR((int)(p & 0xFF), 128, 3);
  back->Release();
}

// A vertex's own fog factor blends the colour with the fog colour by that factor, over any fog
// range and depth fog mode the device holds, and per vertex across a triangle.
TEST_F(GlLayer, FogFromEachVertexsFactor) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (DevTransform t : {DTS_WORLD, DTS_VIEW, DTS_PROJECTION}) d_->SetTransform(t, identity);
  d_->SetRenderState(DRS_CULLMODE, DCULL_NONE);
  d_->SetRenderState(DRS_FOGENABLE, 1);
  d_->SetRenderState(DRS_FOGVERTEXMODE, DFOG_LINEAR);  // the vertex's factor stands in its place
  d_->SetRenderState(DRS_FOGCOLOR, 0x0000FF);
  d_->SetRenderState(DRS_FOGSTART, 0x41200000);  // 10.0: depth 0.5 would be all fog
  d_->SetRenderState(DRS_FOGEND, 0x41A00000);    // 20.0
  struct FV {
    float x, y, z;
    uint32_t c;
    float fog;
  };
  d_->SetVertexFormat(DFVF_XYZ | DFVF_DIFFUSE | DFVF_FOG);
  PlatformSurface* back = nullptr;
  ASSERT_EQ(d_->GetBackBuffer(&back), DEV_OK);
  struct Case {
    float fog;
    int red, blue;
  } cases[] = {{0.25f, 64, 191}, {0.75f, 191, 64}, {1.0f, 255, 0}, {1.5f, 255, 0}, {-1.0f, 0, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fog);
    d_->Clear(DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const FV tri[3] = {{-1, 1, 0.5f, 0xFFFF0000, c.fog}, {3, 1, 0.5f, 0xFFFF0000, c.fog},
                       {-1, -3, 0.5f, 0xFFFF0000, c.fog}};
    ASSERT_EQ(d_->DrawPrimitiveUP(DPT_TRIANGLELIST, 1, tri, sizeof(FV)), DEV_OK);
    uint32_t p = PixelAt(back, 320, 240);
    EXPECT_NEAR((int)((p >> 16) & 0xFF), c.red, 3);
    EXPECT_NEAR((int)(p & 0xFF), c.blue, 3);
  }
  // Factors 0 and 1 at the ends of the screen's width: half way between at its middle.
  d_->Clear(DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  const FV ramp[4] = {{-1, 1, 0.5f, 0xFFFF0000, 0.0f}, {1, 1, 0.5f, 0xFFFF0000, 1.0f},
                      {1, -1, 0.5f, 0xFFFF0000, 1.0f}, {-1, -1, 0.5f, 0xFFFF0000, 0.0f}};
  ASSERT_EQ(d_->DrawPrimitiveUP(DPT_TRIANGLEFAN, 2, ramp, sizeof(FV)), DEV_OK);
  uint32_t p = PixelAt(back, 320, 240);
  EXPECT_NEAR((int)((p >> 16) & 0xFF), 128, 4);
  EXPECT_NEAR((int)(p & 0xFF), 128, 4);
  // The same colour without the factor's part of the layout: depth fog as before (0.5 is before
  // the range: no fog).
  d_->SetVertexFormat(DFVF_XYZ | DFVF_DIFFUSE);
  d_->Clear(DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  const FV plain[3] = {{-1, 1, 0.5f, 0xFFFF0000, 0}, {3, 1, 0.5f, 0xFFFF0000, 0}, {-1, -3, 0.5f, 0xFFFF0000, 0}};
  ASSERT_EQ(d_->DrawPrimitiveUP(DPT_TRIANGLELIST, 1, plain, sizeof(FV)), DEV_OK);
  EXPECT_EQ(PixelAt(back, 320, 240) & 0xFFFFFF, 0xFF0000u);
  back->Release();
}

TEST_F(GlLayer, SixteenBitBackBufferLocksInItsFormat) {
  DevPresentParams p = Params(PlatformPixelFormat::R5G6B5);
  ASSERT_EQ(d_->Reset(p), DEV_OK);
  d_->Clear(DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  PlatformSurface* back = nullptr;
  ASSERT_EQ(d_->GetBackBuffer(&back), DEV_OK);
  EXPECT_EQ(back->Format(), PlatformPixelFormat::R5G6B5);
  DevLockedRect r;
  ASSERT_EQ(back->LockRect(&r, nullptr), DEV_OK);
  EXPECT_EQ(r.pitch, 1280);
  EXPECT_EQ(((uint16_t*)r.bits)[0], 0xF800);
  ((uint16_t*)r.bits)[1] = 0x001F;  // written back at unlock
  back->UnlockRect();
  ASSERT_EQ(back->LockRect(&r, nullptr), DEV_OK);
  EXPECT_EQ(((uint16_t*)r.bits)[1], 0x001F);
  back->UnlockRect();
  back->Release();
}

TEST_F(GlLayer, AlphaTestAndBlend) {
  d_->Clear(DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  // The engine's stage-0 alpha: the (unbound, white) texture times the vertex alpha.
  d_->SetTextureStageState(0, DTSS_ALPHAOP, DTOP_MODULATE);
  d_->SetRenderState(DRS_ALPHATESTENABLE, 1);
  d_->SetRenderState(DRS_ALPHAREF, 0x80);
  d_->SetRenderState(DRS_ALPHAFUNC, DCMP_GREATEREQUAL);
  Quad(0, 0, 10, 10, 0, 0x7FFFFFFF);  // below the reference: discarded
  Quad(20, 0, 30, 10, 0, 0x80FFFFFF);
  d_->SetRenderState(DRS_ALPHATESTENABLE, 0);
  d_->SetRenderState(DRS_ALPHABLENDENABLE, 1);
  d_->SetRenderState(DRS_SRCBLEND, DBLEND_SRCALPHA);
  d_->SetRenderState(DRS_DESTBLEND, DBLEND_INVSRCALPHA);
  Quad(40, 0, 50, 10, 0, 0x80FF0000);
  PlatformSurface* back = nullptr;
  ASSERT_EQ(d_->GetBackBuffer(&back), DEV_OK);
  EXPECT_EQ(PixelAt(back, 5, 5) & 0xFFFFFF, 0u);
  EXPECT_EQ(PixelAt(back, 25, 5) & 0xFFFFFF, 0xFFFFFFu);
  uint32_t half = PixelAt(back, 45, 5);
  EXPECT_NEAR((int)((half >> 16) & 0xFF), 0x80, 1);
  EXPECT_EQ(half & 0xFFFF, 0u);
  back->Release();
}

TEST_F(GlLayer, PresentShowsTheFrameInTheDestinationRectangle) {
  d_->Clear(DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
  DevRect wide = {80, 0, 560, 480};
  ASSERT_EQ(d_->Present(nullptr, &wide), DEV_OK);
  // The window: black bars left and right of the picture.
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(PlatformSdlWindow(), &w, &h);
  ASSERT_EQ(w, 640);
  // Mesa's software renderer keeps the window's back buffer after the swap, so it shows what
  // was presented.
  glReadBuffer(GL_BACK);
  std::vector<uint8_t> row(640 * 4);
  glReadPixels(0, 240, 640, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
  EXPECT_EQ(row[4 * 40], 0);
  EXPECT_EQ(row[4 * 79], 0);
  EXPECT_EQ(row[4 * 80], 255);
  EXPECT_EQ(row[4 * 559], 255);
  EXPECT_EQ(row[4 * 560], 0);
  // The frame survives the present.
  PlatformSurface* back = nullptr;
  ASSERT_EQ(d_->GetBackBuffer(&back), DEV_OK);
  EXPECT_EQ(PixelAt(back, 0, 0) & 0xFFFFFF, 0xFFFFFFu);
  back->Release();
}

}  // namespace
