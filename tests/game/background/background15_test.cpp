// Background 15: its timeline at chosen frames (washes, cut-ins, text lines, hand, logo, bars),
// the hand's animation, the wind sounds, the zoom it holds and the sinking camera.
#include <cmath>

#include "background_fixture.h"
#include "game/background/background15.h"

namespace {

constexpr u32 kNormal = DBLEND_INVSRCALPHA;
constexpr u32 kAdd = DBLEND_ONE;

// A screen draw as the test names it: the picture (nullptr for a white or bar fill), the blend,
// the alpha and, where it matters, the rectangle.
struct Expected {
  Texture* picture;
  u32 blend;
  u32 alpha;
  RECT rect;  // left == right == 0: not checked
};

class Background15 : public BackgroundFixture {
 protected:
  void SetUp() override {
    BackgroundFixture::SetUp();
    BackgroundStart(15);
    Background15State& s = gBackground15;
    const char* cuts[3] = {"15_cut0", "15_cut1", "15_cut2"};
    for (int i = 0; i < 3; ++i) SwapIn(s.cutIns[i], cuts[i]);
    SwapIn(s.textPicture, "15_font");
    const char* hands[8] = {"15_hand00", "15_hand01", "15_hand02", "15_hand03",
                            "15_hand04", "15_hand05", "15_hand06", "15_hand07"};
    for (int i = 0; i < 8; ++i) SwapIn(s.handPictures[i], hands[i]);
    SwapIn(s.logo, "menu_logo", "mdl/menuMdl.dat");
    SwapIn(s.logoGlow, "menu_logob", "mdl/menuMdl.dat");
  }
  std::vector<ScreenDraw> FrontAt(i32 n) {
    gBackground15.frameCounter = n;
    ClearCalls();
    DrawPass(0);
    return ScreenDraws();
  }
  void Check(i32 n, const std::vector<Expected>& expected) {
    std::vector<ScreenDraw> draws = FrontAt(n);
    ASSERT_EQ(draws.size(), expected.size()) << "n = " << n;
    for (size_t i = 0; i < draws.size(); ++i) {
      const ScreenDraw& d = draws[i];
      const Expected& e = expected[i];
      EXPECT_EQ(d.textured, e.picture != nullptr) << "n = " << n << " draw " << i;
      if (e.picture) {
        EXPECT_EQ(d.texture, DeviceTexture(e.picture)) << "n = " << n << " draw " << i;
      }
      EXPECT_EQ(d.destBlend, e.blend) << "n = " << n << " draw " << i;
      EXPECT_EQ(d.colour >> 24, e.alpha) << "n = " << n << " draw " << i;
      if (e.rect.left != 0 || e.rect.right != 0) {
        EXPECT_EQ(d.left, e.rect.left) << "n = " << n << " draw " << i;
        EXPECT_EQ(d.top, e.rect.top) << "n = " << n << " draw " << i;
        EXPECT_EQ(d.right, e.rect.right) << "n = " << n << " draw " << i;
        EXPECT_EQ(d.bottom, e.rect.bottom) << "n = " << n << " draw " << i;
      }
    }
  }
};

TEST_F(Background15, FrontLayerAtChosenFrames) {
  Background15State& s = gBackground15;
  s.barFade = 0.5f;
  const u32 bar = 127;
  const RECT none = {0, 0, 0, 0};
  const RECT screen = {0, 0, 640, 480};
  Texture* cut0 = s.cutIns[0];
  Texture* cut1 = s.cutIns[1];
  Texture* cut2 = s.cutIns[2];
  const Expected topBar = {nullptr, kNormal, bar, {0, 0, 640, 80}};
  const Expected bottomBar = {nullptr, kNormal, bar, {0, 400, 640, 480}};

  Check(100, {topBar, bottomBar});
  // The wash and the cut-ins start from alpha 0, the square 800 pixels wide around y 180.
  Check(200, {{nullptr, kNormal, 0, screen},
              {cut0, kNormal, 0, {-80, -220, 720, 580}},
              {cut1, kNormal, 0, none},
              {cut2, kNormal, 0, none},
              topBar,
              bottomBar});
  Check(327, {{nullptr, kNormal, 254, screen}, {cut0, kNormal, 255, none}, {cut1, kNormal, 0, none},
              {cut2, kNormal, 0, none}, topBar, bottomBar});
  Check(328, {{nullptr, kNormal, 255, screen}, {cut0, kNormal, 255, none}, {cut1, kNormal, 0, none},
              {cut2, kNormal, 0, none}, topBar, bottomBar});
  // Both text lines at 600; the first slides from x 160 by one pixel in five frames.
  Check(600, {{nullptr, kNormal, 255, screen},
              {cut0, kNormal, 255, {-40, -140, 680, 580}},
              {cut1, kNormal, 255, none},
              {cut2, kNormal, 255, none},
              {s.textPicture, kNormal, 5, {200 - 256, 90, 200 + 256, 190}},
              {s.textPicture, kNormal, 0, {370 - 256, 280, 370 + 256, 380}},
              topBar,
              bottomBar});
  // At 800 everything of the change-over is drawn: the square is 680 wide around y 240.
  const i32 half800 = (i32)(0.75f * 320.0f);
  Check(800, {{nullptr, kNormal, 255, screen},
              {cut0, kNormal, 255, {-20, -100, 660, 580}},
              {cut1, kNormal, 255, none},
              {cut2, kNormal, 255, none},
              {s.textPicture, kNormal, 5, {410 - 256, 280, 410 + 256, 380}},
              {nullptr, kAdd, 250, screen},
              {nullptr, kAdd, 0, screen},
              {s.handPictures[0], kNormal, 255, {320 - half800, 400 - half800, 320 + half800, 400 + half800}},
              {nullptr, kAdd, 255, screen},
              topBar,
              bottomBar});
  // One frame later only the haze, the hand and the fading flash are left of them.
  Check(801, {{nullptr, kAdd, 0, screen}, {s.handPictures[0], kNormal, 255, none}, {nullptr, kAdd, 254, screen},
              topBar, bottomBar});
  // The flash fades over 150 frames.
  Check(875, {{nullptr, kAdd, 15, screen}, {s.handPictures[0], kNormal, 255, none}, {nullptr, kAdd, 128, screen},
              topBar, bottomBar});
  Check(949, {{nullptr, kAdd, 29, screen}, {s.handPictures[0], kNormal, 255, none}, {nullptr, kAdd, 2, screen},
              topBar, bottomBar});
  // The hand drops from 1300 on; the logo's glow, then the logo, from 1500; the white-out from 1700.
  const i32 half1600 = (i32)((f32)(320 - 800 / 6) * 0.75f);
  const i32 y1600 = 400 - 800 / 8 + (i32)(300.0f / 1.5f);
  Check(1600, {{nullptr, kAdd, 64, screen},
               {s.handPictures[Background15HandPicture(1600)], kNormal, 255,
                {320 - half1600, y1600 - half1600, 320 + half1600, y1600 + half1600}},
               {s.logoGlow, kAdd, 200, {80, 0, 560, 480}},
               {s.logo, kNormal, 200, {80, 0, 560, 480}},
               topBar,
               bottomBar});
  Check(1800, {{nullptr, kAdd, 64, screen}, {s.handPictures[Background15HandPicture(1800)], kNormal, 255, none},
               {s.logoGlow, kAdd, 255, none}, {s.logo, kNormal, 255, none}, {nullptr, kAdd, 100, screen}, topBar,
               bottomBar});
  Check(2000, {{nullptr, kAdd, 64, screen}, {s.logoGlow, kAdd, 255, none}, {s.logo, kNormal, 255, none},
               {nullptr, kAdd, 255, screen}, topBar, bottomBar});
}

TEST_F(Background15, HandPictureAnimation) {
  const std::pair<i32, i32> cases[] = {{800, 0},  {1299, 0}, {1300, 0}, {1309, 0}, {1310, 1}, {1339, 3},
                                       {1340, 5}, {1360, 7}, {1369, 7}, {1370, 4}, {1380, 5}, {1410, 4}};
  for (auto [n, picture] : cases) EXPECT_EQ(Background15HandPicture(n), picture) << n;
}

TEST_F(Background15, UpdateHoldsTheZoomAndBlowsTheWindThreeTimes) {
  Background15State& s = gBackground15;
  std::vector<i32> windFrames;
  for (i32 n = 0; n < 1400; ++n) {
    for (SoundEffectGate& g : gSoundEffect.gates) g.mayPlay = 1;
    gScreenView.zoom = 1.0f;
    BackgroundUpdateAll();
    if (gSoundEffect.gates[53].mayPlay == 0) windFrames.push_back(n);
    EXPECT_EQ(gScreenView.zoom, 0.5f);
  }
  EXPECT_EQ(windFrames, (std::vector<i32>{850, 1050, 1250}));
  EXPECT_EQ(s.frameCounter, 1400);
  EXPECT_EQ(s.barFade, 1.0f);
  EXPECT_LE(s.skyV2, 0.0f) << "the inner sky has slid down";
  EXPECT_GT(s.skyV2, -0.0005f);
  // With sound effects off the frames stay silent.
  BackgroundStopAll();
  BackgroundStart(15);
  gConfigRecord.soundEffectsOff = 1;
  for (i32 n = 0; n < 900; ++n) {
    for (SoundEffectGate& g : gSoundEffect.gates) g.mayPlay = 1;
    BackgroundUpdateAll();
    EXPECT_EQ(gSoundEffect.gates[53].mayPlay, 1) << n;
  }
}

TEST_F(Background15, BackLayerCameraSinksAndLooksUp) {
  Background15State& s = gBackground15;
  for (Model* m : {s.outerSky, s.innerSky, s.sun, s.halo}) m->SetFrustumCull(0, -1);
  SetRenderState(DRS_CULLMODE, DCULL_CCW);
  for (i32 n : {0, 400, 801}) {
    s.frameCounter = n;
    ClearCalls();
    DrawPass(1);
    Camera* cam = gScreenView.camera;
    const f32 nf = (f32)n;
    EXPECT_EQ(cam->fieldOfView, 80.0f * 6.2831855f * 0.0027777778f);
    EXPECT_EQ(cam->position.y, 180.0f - nf / 10.0f) << n;
    const f32 dx = 0.1f, dy = nf / 4.0f, dz = 100.0f;
    const f32 len = std::sqrt(dx * dx + dy * dy + dz * dz);
    EXPECT_NEAR(cam->front.y, dy / len, 1e-5) << n;
    // The spheres are drawn with the cull mode the cache held; culling goes off after them.
    size_t lastDraw = 0, cullOff = 0;
    const auto& calls = PlatformRecordingCalls();
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].call == RecCall::Draw || calls[i].call == RecCall::DrawIndexedPrimitive) lastDraw = i;
      if (calls[i].call == RecCall::SetRenderState && calls[i].a == DRS_CULLMODE) cullOff = i;
    }
    if (n == 0) {
      EXPECT_GT(cullOff, lastDraw);
    }
    EXPECT_EQ(StateValue(DRS_CULLMODE), (u32)DCULL_NONE);
    // The outer sky, the sun, the halo after 800, the inner sky.
    const size_t models = n > 800 ? 4 : 3;
    size_t drawnModels = 0;
    for (const auto& c : PlatformRecordingCalls())
      if (c.call == RecCall::SetTransform && c.a == DTS_WORLD) ++drawnModels;
    EXPECT_EQ(drawnModels, models) << n;
  }
}

}  // namespace
