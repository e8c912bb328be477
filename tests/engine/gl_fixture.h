// The engine's graphics on a real 640 x 480 window through the OpenGL device, and the frame read
// back for the pixel checks. Fixtures add their own modules in SetUp and take them down again in
// TearDown before calling this one's.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/app_frame.h"
#include "engine/graphics.h"
#include "engine/present.h"
#include "engine/types.h"
#include "platform/backend.h"
#include "platform/window.h"

class GlFixture : public ::testing::Test {
 protected:
  // Skips without an X display; started_ says whether the device came up.
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    PlatformSelectBackend(PlatformBackend::Real);
    PlatformSelectDeviceBackend(PlatformDeviceBackend::OpenGL);
    ResetApplicationStateForTest();
    ResetGraphicsStateForTest();
    SetWindowMode(1);
    BeforeWindow();
    ASSERT_TRUE(PlatformWindowCreate("gl", 640, 480, true));
    ASSERT_EQ(InitializeGraphics(), 1u);
    started_ = true;
  }
  void TearDown() override {
    if (started_) DestroyGraphics();
    PlatformWindowDestroy();
    PlatformSelectDeviceBackend(PlatformDeviceBackend::Auto);
  }
  // Settings that must be made before the window and the device exist.
  virtual void BeforeWindow() {}

  // The frame as 0xRRGGBB per pixel, rows top-down.
  static std::vector<u32> Frame() {
    void* bits = nullptr;
    i32 pitch = 0;
    EXPECT_EQ(LockBackBuffer(&bits, &pitch), 1u);
    std::vector<u32> out(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) out[y * 640 + x] = ((const u32*)((const u8*)bits + y * pitch))[x] & 0xFFFFFF;
    UnlockBackBuffer();
    return out;
  }

  bool started_ = false;
};
