// The effect draw through the OpenGL device: the lower electric spark is the upper one drawn
// upside down, read back as pixels.
#include <gtest/gtest.h>

#include <vector>

#include "../../engine/gl_fixture.h"
#include "../../engine/lag_pack_writer.h"
#include "engine/present.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/effect/effect.h"
#include "game/shell/mode3d.h"

namespace {

// The spark sheet's first lower cell (rows 256 to 383): red in its upper half, green below.
std::vector<u8> SparkSheet() {
  std::vector<u8> bgra;
  for (int y = 0; y < 384; ++y)
    for (int x = 0; x < 128; ++x) {
      u8 r = y >= 256 && y < 320 ? 255 : 0, g = y >= 320 ? 255 : 0;
      bgra.insert(bgra.end(), {0, g, r, 255});
    }
  return BuildLagPack({{"elect", 128, 384, 1, bgra}});
}

class GlEffectDraw : public GlFixture {
 protected:
  void BeforeWindow() override { ClearDeviceLossWalkers(); }
  void SetUp() override {
    GlFixture::SetUp();
    if (!started_) return;
    InitializeTexture();
    SetDeviceTextureResolver([](Texture* t) { return t->GetD3DTexture(); });
    savedView_ = gScreenView;
    gScreenView.zoom = 1.0f;
    gScreenView.centreX = gScreenView.centreY = 0.0f;
    EffectTextures = EffectTextureSet{};
    EffectTextures.elect = CreateTextureFromPack(dir_.Write("e.dat", SparkSheet()).c_str(), "elect", 1, nullptr);
  }
  void TearDown() override {
    if (started_) {
      EffectTextures.elect->Release();
      EffectTextures = EffectTextureSet{};
      std::vector<EffectRecord>().swap(EffectList);
      gScreenView = savedView_;
      DestroyTexture();
    }
    GlFixture::TearDown();
    SetDeviceTextureResolver(nullptr);
  }
  static std::vector<u32> DrawSpark(i32 type) {
    std::vector<EffectRecord>().swap(EffectList);
    Vector3 at{0.0f, 0.0f, 0.0f};
    i32 i = EffectCreate(type, &at, 0.0f, 0, 0);
    EXPECT_GE(i, 0);
    EffectList[(size_t)i].scale = 1.0f;
    EffectList[(size_t)i].spin = 0.0f;
    ClearTarget(0xFF000000u);
    EffectDraw(EffectList[(size_t)i].layer);
    return Frame();
  }
  ScreenView savedView_{};
  TempFolder dir_;
};

TEST_F(GlEffectDraw, TheLowerSparkMirrorsTheUpperOneTopToBottom) {
  ASSERT_TRUE(EffectTextures.elect->IsValid());
  std::vector<u32> upper = DrawSpark(511), lower = DrawSpark(521);
  // Half size 30 about (320, 240): red above the centre and green below for 511, and the
  // other way round for 521.
  EXPECT_EQ(upper[225 * 640 + 320], 0xFF0000u);
  EXPECT_EQ(upper[255 * 640 + 320], 0x00FF00u);
  EXPECT_EQ(lower[225 * 640 + 320], 0x00FF00u);
  EXPECT_EQ(lower[255 * 640 + 320], 0xFF0000u);
  // Row by row, well inside the sprite and off the seam, one is the other turned over.
  for (int y : {215, 220, 225, 230, 250, 255, 260, 265})
    for (int x = 300; x <= 340; x += 10) EXPECT_EQ(upper[y * 640 + x], lower[(480 - y) * 640 + x]) << x << "," << y;
  EXPECT_EQ(upper[150 * 640 + 320], 0u);
}

}  // namespace
