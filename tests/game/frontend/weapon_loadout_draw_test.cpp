// The loadout editor's picture on the recording device: the lock-button hint fades out as the
// detail panel fades in.
#include "game/frontend/scene_frame.h"
#include "game/frontend/weapon_loadout.h"
#include "game/shell/save_data.h"
#include "tests/game/frontend/quads.h"

class LoadoutDraw : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Start();
    SetDeviceTextureResolver([](Texture* t) { return t->GetD3DTexture(); });
    gWeaponState = WeaponState{};
    gWeaponState.system = CreateBlankTexture(512, 512, 1, nullptr);
    saved_ = gSystemData;
  }
  void TearDown() override {
    gWeaponState.system->Release();
    gWeaponState = WeaponState{};
    gSystemData = saved_;
    RecordingGraphics::TearDown();
  }
  SystemData saved_;
};

TEST_F(LoadoutDraw, TheLockHintFadesOutAsThePanelFadesIn) {
  // The panel's alpha as its ramp builds it, 0.05 a frame; the hint's alpha is 255 - 255 p
  // truncated as a whole, so it is never brighter than that value.
  const u32 want[] = {255, 242, 229, 216, 204, 191, 178, 165, 153, 140, 127,
                      114, 101, 89,  76,  63,  50,  38,  25,  12,  0};
  f32 p = 0.0f;
  for (i32 k = 0; k < (i32)(sizeof want / sizeof want[0]); ++k) {
    SCOPED_TRACE(testing::Message() << "frame " << k << " alpha " << p);
    gWeaponState.detailAlpha = p;
    PlatformRecordingCalls().clear();
    WeaponDraw();
    std::vector<frontend_test::Quad> hint;
    for (const frontend_test::Quad& q : frontend_test::Quads())
      if (q.texture == gWeaponState.system->GetD3DTexture() && q.left == 450 && q.top == 454) hint.push_back(q);
    ASSERT_EQ(hint.size(), 1u);
    EXPECT_EQ(hint[0].colour >> 24, want[k]);
    EXPECT_EQ(hint[0].colour & 0xFFFFFF, 0xFFFFFFu);
    SceneAlphaRamp(&p, true, 0.05f, 0.05f);
  }
}
