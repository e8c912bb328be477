// The OpenGL device through the engine: shapes drawn with the 2-D primitives are read back from
// the off-screen frame and must sit on exactly the pixels the engine's conventions give.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "engine/app_frame.h"
#include "engine/graphics.h"
#include "engine/present.h"
#include "engine/primitive2d.h"
#include "engine/render_state.h"
#include "platform/backend.h"
#include "platform/window.h"

namespace {

class GlDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    PlatformSelectBackend(PlatformBackend::Real);
    PlatformSelectDeviceBackend(PlatformDeviceBackend::OpenGL);
    ResetApplicationStateForTest();
    ResetGraphicsStateForTest();
    SetWindowMode(1);
    ASSERT_TRUE(PlatformWindowCreate("gl", 640, 480, true));
    ASSERT_EQ(InitializeGraphics(), 1u);
    started_ = true;
  }
  void TearDown() override {
    if (started_) DestroyGraphics();
    PlatformWindowDestroy();
    PlatformSelectDeviceBackend(PlatformDeviceBackend::Auto);
  }
  // The frame as 0xRRGGBB per pixel, rows top-down.
  std::vector<u32> Frame() {
    void* bits = nullptr;
    i32 pitch = 0;
    EXPECT_EQ(LockBackBuffer(&bits, &pitch), 1u);
    std::vector<u32> out(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) out[y * 640 + x] = ((const u32*)((const u8*)bits + y * pitch))[x] & 0xFFFFFF;
    UnlockBackBuffer();
    return out;
  }
  // The pixels that are not black.
  static std::set<std::pair<int, int>> Lit(const std::vector<u32>& f) {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (f[y * 640 + x]) s.insert({x, y});
    return s;
  }
  bool started_ = false;
};

TEST_F(GlDevice, FilledRectangleCoversExactlyItsPixels) {
  ClearTarget(0);
  Begin2D(BLEND_NONE);
  RECT r = {10, 20, 30, 45};
  FillRect(&r, 0xFFFF0000);
  End2D();
  auto f = Frame();
  auto lit = Lit(f);
  EXPECT_EQ(lit.size(), 20u * 25u);
  for (int y = 20; y < 45; ++y)
    for (int x = 10; x < 30; ++x) ASSERT_EQ(f[y * 640 + x], 0xFF0000u) << x << "," << y;
}
}  // namespace
