// Background 85: the ending's clock (phase lengths, the voice event, the pans, the roll, the
// epilogue), its three draws an update, and what the front layer draws in which order.
#include <string>

#include "game/background/background85.h"
#include "snow_canyon_fixture.h"

namespace {

// Fixture for the ending. A test either runs updates until the phase changes or writes the phase
// and its counter straight into gBackground85 and draws, which reaches late moments without
// thousands of updates.
class Ending : public SnowCanyonFixture {
 protected:
  // Every picture the front layer draws, as 8 x 8 test pictures in place of the module's.
  void SwapInPictures() {
    // The pictures are 8 x 8, so the large edges expected below, such as a centre less 1024, come
    // from the drawing code and not from the texture size.
    Background85State& s = gBackground85;
    SwapIn(s.cutTextures[0], "01_cloud");
    SwapIn(s.cutTextures[1], "15_sky");
    SwapIn(s.cutTextures[2], "15_sun");
    SwapIn(s.staffTexture, "15_cut0");
    SwapIn(s.staff2Texture, "15_cut1");
    SwapIn(s.logoTexture, "15_halo");
    SwapIn(s.logoGlowTexture, "15_font");
  }
  // The draws of one front layer pass in the order they were made, so an index into the result is
  // a place in the drawing order.
  std::vector<ScreenDraw> Front() {
    ClearCalls();
    DrawPass(0);
    return ScreenDraws();
  }
  // Voice event lines, whether the script loads or not.
  static size_t VoiceLines(const std::string& log) {
    size_t n = 0;
    for (const char* line : {"●ボイスイベントをセットしました[91]\n", "▲音声イベントファイルの読み込みに失敗しました。\n"})
      for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  }
};

TEST_F(Ending, PhasesLast5101And4601UpdatesAndTheVoiceComesOnceOnTheSwitch) {
  gScreenView.zoom = 1.0f;
  gScreenView.followMode = 3;
  BackgroundStart(85);
  EXPECT_EQ(gScreenView.zoom, 0.75f);
  EXPECT_EQ(gScreenView.followMode, 3u);
  const Background85State& s = gBackground85;
  ASSERT_EQ(s.rollPieces.size(), 7u);
  log_.clear();
  int updates = 0;
  // The cap turns a phase that doesn't end into a failed count instead of an endless loop.
  while (s.phase == 100 && updates < 20000) {
    Frame();
    ++updates;
  }
  EXPECT_EQ(updates, 5101);
  EXPECT_EQ(s.phaseFrames, 1) << "the switching update counts as the first of phase 200";
  EXPECT_GE(gScreenView.zoom, 1.75f);
  EXPECT_LT(gScreenView.zoom, 1.752f);
  updates = 0;
  while (s.phase == 200 && updates < 20000) {
    Frame();
    ++updates;
    // The update that leaves phase 200 is exempt, since that is the one that sets the voice event.
    if (s.phase == 200) {
      ASSERT_EQ(VoiceLines(log_), 0u) << updates;
    }
  }
  // Phase 200 spans updates 5101 to 9701 of the ending, both ends included: 4601 updates.
  EXPECT_EQ(updates + 1, 4601);
  EXPECT_EQ(s.phase, 300);
  EXPECT_EQ(VoiceLines(log_), 1u);
  EXPECT_EQ(s.rollPieces.back().y, 80.0f) << "the last piece ends near y 80";
  EXPECT_EQ(gScreenView.zoom, 1.0f);
  for (int n = 0; n < 5000; ++n) Frame();
  EXPECT_EQ(s.phase, 300) << "no end of its own";
  EXPECT_EQ(VoiceLines(log_), 1u);
  EXPECT_EQ(s.logoAlpha, 1.0f);
  EXPECT_EQ(s.whiteFade, 1.0f);
  BackgroundStopAll();
  EXPECT_EQ(gScreenView.zoom, 1.0f) << "Exit leaves the zoom";
}

TEST_F(Ending, ThreeDrawsAnUpdateTurnTheHighClouds) {
  BackgroundStart(85);
  Background85State& s = gBackground85;
  CrtSrand(9);
  f32 expected[3];
  for (int k = 0; k < 3; ++k) expected[k] = GetRandomFloat(1.0f, 5.0f);
  const u32 after = CrtRandState();
  CrtSrand(9);
  // Just below pi. The smallest possible step, 1 x 0.00015 / 3 = 0.00005, already passes it, so
  // the wrap happens whatever the generator gives.
  s.highCloudAngles[2] = 3.14159f;
  Frame();
  EXPECT_EQ(CrtRandState(), after);
  EXPECT_EQ(s.highCloudAngles[0], 0.5f + expected[0] * 0.00015f / 1.0f);
  EXPECT_EQ(s.highCloudAngles[1], 1.8f + expected[1] * 0.00015f / 2.0f);
  EXPECT_EQ(s.highCloudAngles[2], 3.14159f + expected[2] * 0.00015f / 3.0f - kTwoPi) << "wraps past pi";
  EXPECT_EQ(s.sceneAngle, 0.00075f);
}

TEST_F(Ending, EpilogueSquareShrinksAndThePictureDrifts) {
  BackgroundStart(85);
  SwapInPictures();
  Background85State& s = gBackground85;
  s.phase = 300;
  // Even at a fade of 0 the overlay is drawn, so it still counts as the sixth draw.
  s.whiteFade = 0.0f;
  s.cutAlphas[0] = 1.0f;
  s.cutAlphas[1] = 1.0f;
  struct Case {
    i32 f;
    i32 half;     // of "ED_cutTesk"
    i32 centreX;  // of "ED_cutMrn"
  } cases[] = {{1400, 600, 522}, {2100, 390, 610}, {100, 990, 360}, {1100, 690, 485}};
  // The expected values fit a half size of 1020 - 0.3 x f and a centre of 347.5 + f / 8 with the
  // fraction dropped: at 1400 that is 600 and 522.5, hence 522.
  for (const Case& c : cases) {
    s.phaseFrames = c.f;
    const std::vector<ScreenDraw> d = Front();
    // White screen, the square, the picture, the logo's glow and the logo, the overlay last.
    ASSERT_EQ(d.size(), 6u) << c.f;
    EXPECT_EQ(d[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(d[1].left, 320 - c.half) << c.f;
    EXPECT_EQ(d[1].right, 320 + c.half) << c.f;
    EXPECT_EQ(d[1].top, 240 - c.half) << c.f;
    EXPECT_EQ(d[2].left, c.centreX - 256) << c.f;
    EXPECT_EQ(d[2].right, c.centreX + 256) << c.f;
    EXPECT_EQ(d[2].top, 4);
    EXPECT_EQ(d[3].destBlend, (u32)DBLEND_ONE) << "the glow adds";
    EXPECT_EQ(d[5].textured, false) << "the overlay draws last";
    EXPECT_EQ(d[5].destBlend, (u32)DBLEND_ONE);
  }
}

TEST_F(Ending, PansDrawOverTheWhiteInPhase100AndTheRollUnderItIn200) {
  BackgroundStart(85);
  SwapInPictures();
  Background85State& s = gBackground85;
  s.phaseFrames = 400;
  s.cutAlphas[0] = 0.5f;
  s.cutAlphas[1] = 1.0f;
  s.cutAlphas[2] = 0.0f;
  std::vector<ScreenDraw> d = Front();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_FALSE(d[0].textured) << "the overlay first";
  EXPECT_EQ(d[0].colour, 0xFFFFFFFFu);
  // At frame 400 the centres are 400, -50 and 100. The three pans move half a pixel a frame and
  // differ in their start frame and offset.
  const i32 c1 = 400 / 2 + 200, c2 = (400 - 300) / 2 - 100, c3 = (400 - 600) / 2 + 200;
  EXPECT_EQ(d[1].left, c1 - 1024);
  EXPECT_EQ(d[1].top, -60);
  EXPECT_EQ(d[1].colour, 0xFFFFFFFFu);
  EXPECT_EQ(d[2].left, c2 - 1024);
  // The second pan drawn takes cutAlphas[0] and the first takes cutAlphas[1]. Half of 255 is
  // 127.5, cut to 0x7F. The third is still drawn at alpha 0.
  EXPECT_EQ(d[2].colour, 0x7FFFFFFFu);
  EXPECT_EQ(d[3].left, c3 - 256);
  EXPECT_EQ(d[3].top, 44);
  EXPECT_EQ(d[3].colour, 0x00FFFFFFu);

  s.phase = 200;
  s.whiteFade = 0.5f;
  d = Front();
  // The panel (ramp and fill), the seven pieces, the two soft edges, the overlay.
  ASSERT_EQ(d.size(), 2u + 7u + 2u + 1u);
  // Indices in this list: 0 and 1 are the panel, 2 to 8 the pieces, 9 and 10 the soft edges, and
  // 11 the overlay.
  EXPECT_EQ(d[1].left, 250);
  EXPECT_EQ(d[1].right, 640);
  EXPECT_EQ(d[2].left, 420 - 64) << "a 256-wide piece shows 128 wide";
  EXPECT_EQ(d[2].right, 420 + 64);
  EXPECT_EQ(d[2].top, 580 - 16);
  // Index 7 is the sixth piece. Pieces are centred on their y and shown at half size, so 512 high
  // reaches 128 either way.
  EXPECT_EQ(d[7].top, 1980 - 128) << "the 256 x 512 piece shows 128 x 256";
  EXPECT_EQ(d[7].bottom, 1980 + 128);
  EXPECT_FALSE(d.back().textured);
  EXPECT_EQ(d.back().colour, 0x7FFFFFFFu);
}

}  // namespace
