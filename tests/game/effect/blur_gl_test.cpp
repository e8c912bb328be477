// The blur's capture and picture through the OpenGL device: the copy of the back buffer comes
// back upright, and the picture's strength is the colour's alpha alone (the capture has none).
#include <gtest/gtest.h>

#include <vector>

#include "../../engine/gl_fixture.h"
#include "engine/primitive2d.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/effect/blur.h"

namespace {

class GlBlur : public GlFixture {
 protected:
  void BeforeWindow() override { ClearDeviceLossWalkers(); }
  void SetUp() override {
    GlFixture::SetUp();
    if (!started_) return;
    InitializeTexture();
    SetDeviceTextureResolver([](Texture* t) { return t->GetD3DTexture(); });
  }
  void TearDown() override {
    if (started_) {
      BlurExit();
      DestroyTexture();
    }
    GlFixture::TearDown();
    SetDeviceTextureResolver(nullptr);
  }
};

TEST_F(GlBlur, CaptureDrawsBackUprightAtTheColoursAlpha) {
  BlurInit();
  ASSERT_NE(gBlur.texture, nullptr);
  ClearTarget(0xFF000000u);
  Begin2D(1);
  RECT band = {0, 0, 640, 120};
  FillRect(&band, 0xFFFF0000u);  // red across the top
  End2D();
  BlurSet(100, 128, 1, 1.0f);
  gBlur.texture->CopyFromBackBuffer(0, 0, 0, 0, 640, 480);
  gBlur.captured = 1;

  ClearTarget(0xFF000000u);
  BlurDraw();
  std::vector<u32> f = Frame();
  u32 top = f[60 * 640 + 320], bottom = f[400 * 640 + 320];
  EXPECT_NEAR((double)((top >> 16) & 0xFF), 128.0, 3.0) << std::hex << top;
  EXPECT_EQ(top & 0xFFFF, 0u) << std::hex << top;
  EXPECT_EQ(bottom, 0u) << std::hex << bottom;  // not turned upside down
}

}  // namespace
