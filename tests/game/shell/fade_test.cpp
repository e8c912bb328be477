// The fade veil, the loading mark, slow motion and the hit stop's frame-rate curve.
#include "game/shell/fade.h"

#include <string>
#include <vector>

#include "../../engine/device_test_util.h"
#include "engine/texture.h"
#include "game/shell/game_scene.h"
#include "game/shell/save_data.h"

namespace {

class FadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fade, slow motion and hit stop live in globals, so each test starts by putting them back to
    // rest.
    gFade = FadeState{0, 0, 0.0f, 0.0f, 0, nullptr};
    SlowReset();
    HitStopReset();
    // During playback the hit stop leaves the rate at 60, which would break the ramp tests.
    gPlayState.replayKind = 0;
    log_.clear();
    // Attached last, so log_ holds only what the test itself causes.
    SetLogCapture(&log_);
  }
  void TearDown() override {
    SetLogCapture(nullptr);
    gPlayState.replayKind = 0;
    HitStopReset();
    SlowReset();
  }
  // Returns 0xDEADBEEF when no veil is to be drawn. That keeps "no veil" apart from a veil whose
  // colour is 0x00000000, which a finished fade-in does return.
  static u32 Veil() {
    u32 c = 0xDEADBEEF;
    return FadeVeilColour(&c) ? c : 0xDEADBEEF;
  }
  std::string log_;
};

TEST_F(FadeTest, KindFourEndsOnTheStepAfterReachingFullProgress) {
  FadeSet(4);
  EXPECT_EQ(log_, "●フェードをセットしました。\n");
  EXPECT_EQ(gFade.active, 1);
  EXPECT_EQ(gFade.speed, 0.05f);
  EXPECT_EQ(Veil(), 0xFF000000u);  // fades in from black: fully veiled at progress 0
  for (int i = 1; i <= 19; ++i) {
    FadeUpdate();
    EXPECT_EQ(gFade.done, 0) << i;
  }
  FadeUpdate();  // the 20th reaches 1.0 and is still drawn
  EXPECT_EQ(gFade.progress, 1.0f);
  // Done and active are both 1 for this one step: the full-progress frame still gets its veil, and
  // only the next update switches the fade off.
  EXPECT_EQ(gFade.done, 1);
  EXPECT_EQ(gFade.active, 1);
  EXPECT_EQ(Veil(), 0x00000000u);
  FadeUpdate();
  EXPECT_EQ(gFade.active, 0);
  EXPECT_EQ(Veil(), 0xDEADBEEFu);
}

TEST_F(FadeTest, VeilColourAndSpeedByKind) {
  // Alpha is trunc(p * 255) (255 minus that for the "in" kinds), over black or white.
  struct Case {
    // Kinds 1 to 3 fade out to black, 4 to 6 in from black, 7 and 8 out to white and 9 in from
    // white. For kind 5 at 0.25, 0.25 x 255 = 63.75 truncates to 63, and 255 - 63 = 192 = 0xC0.
    u32 kind;
    f32 speed;
    f32 progress;
    u32 colour;
  } cases[] = {
      {1, 0.05f, 0.5f, 0x7F000000},   {2, 0.01f, 0.5f, 0x7F000000},   {3, 0.0025f, 0.25f, 0x3F000000},
      {4, 0.05f, 0.5f, 0x80000000},   {5, 0.01f, 0.25f, 0xC0000000},  {6, 0.0025f, 1.0f, 0x00000000},
      {7, 0.01f, 0.5f, 0x7FFFFFFF},   {8, 0.0025f, 1.0f, 0xFFFFFFFF}, {9, 0.01f, 0.5f, 0x80FFFFFF},
      {9, 0.01f, 0.0f, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    FadeSet(c.kind);
    EXPECT_EQ(gFade.speed, c.speed) << c.kind;
    // Progress is written directly, so the colour is checked at an exact value without the
    // rounding of many small steps.
    gFade.progress = c.progress;
    EXPECT_EQ(Veil(), c.colour) << c.kind;
  }
}

TEST_F(FadeTest, UnknownKindsStayActiveWithoutProgressOrVeil) {
  // Gives the speed a known value, 0.01, that the unknown kinds can then be seen to keep.
  FadeSet(2);
  for (u32 kind : {0u, 10u}) {
    FadeSet(kind);
    EXPECT_EQ(gFade.speed, 0.01f) << "keeps the previous speed";
    // At speed 0.01 a known kind would finish in about 100 updates, so 500 show that progress
    // really stands still.
    for (int i = 0; i < 500; ++i) FadeUpdate();
    EXPECT_EQ(gFade.active, 1);
    EXPECT_EQ(gFade.progress, 0.0f);
    EXPECT_EQ(gFade.done, 0);
    EXPECT_EQ(Veil(), 0xDEADBEEFu);
  }
  FadeSet(1);
  EXPECT_EQ(gFade.speed, 0.05f);
  FadeUpdate();
  EXPECT_EQ(gFade.progress, 0.05f);
}

TEST_F(FadeTest, ExtraOptionInitLogsItsPair) {
  ExtraOptionInit();
  EXPECT_EQ(log_,
            "-------------------------->> ExtraOption Init start <<--------------------------\n"
            "-------------------------->> ExtraOption Init orver <<--------------------------\n");
}

TEST_F(FadeTest, SlowSetKeepsTheLargerCount) {
  SlowSet(40);
  EXPECT_EQ(gSlow.active, 1);
  EXPECT_EQ(gSlow.frames, 40);
  SlowSet(30);
  EXPECT_EQ(gSlow.frames, 40);
  SlowSet(50);
  EXPECT_EQ(gSlow.frames, 50);
}

TEST_F(FadeTest, SlowMotionFallsByTwentiethsAndClimbsByHundredths) {
  SlowSet(20);
  std::vector<f32> scales;
  f32 prev = 1.0f;
  int falling = 0, rising = 0;
  // The limit of 200 only keeps the loop from running forever if slow motion never ends.
  for (int frame = 0; frame < 200 && gSlow.active; ++frame) {
    SlowUpdate();
    scales.push_back(gSlow.timeScale);
    // Frames 0 to 18 are the first 19 updates; the 20th, frame 19, spends the last of the 20
    // frames.
    if (frame < 19) {
      // While frames remain: down by 0.05 while above 0.5, then held. The update that spends
      // the last frame already climbs.
      if (prev > 0.5f) {
        EXPECT_EQ(gSlow.timeScale, prev - 0.05f) << frame;
        ++falling;
      } else {
        EXPECT_EQ(gSlow.timeScale, prev) << frame;
      }
    } else if (gSlow.active) {
      EXPECT_EQ(gSlow.timeScale, prev + 0.01f) << frame;
      ++rising;
    }
    prev = gSlow.timeScale;
  }
  // Ten steps of 0.05 lead from 1.0 to 0.5, but float rounding may leave the tenth just above 0.5,
  // and then an eleventh follows. The range for the climb is loose for the same reason.
  EXPECT_GE(falling, 10);
  EXPECT_LE(falling, 11);
  EXPECT_LE(scales[18], 0.5f);
  EXPECT_GE(scales[18], 0.45f);
  EXPECT_EQ(gSlow.frames, 0);
  // About fifty frames back up, where the state ends at exactly 1.0.
  EXPECT_GE(rising, 48);
  EXPECT_LE(rising, 56);
  EXPECT_EQ(gSlow.active, 0);
  EXPECT_EQ(gSlow.timeScale, 1.0f);
}

// Collects the frame rate after each update. The update must return true every time, also on the
// one that ends the hit stop.
std::vector<u32> Rates(int frames) {
  std::vector<u32> out;
  for (int i = 0; i < frames; ++i) {
    EXPECT_TRUE(HitStopUpdate());
    out.push_back(GetFrameRate());
  }
  return out;
}

TEST_F(FadeTest, HitStopOfTwentyFrames) {
  HitStopSet(20);
  EXPECT_EQ(gHitStop.active, 1);
  // While more than nine frames are left, each update lowers the rate by 2. With n of the last
  // nine left before the update, the rate is 60 - 3n: 33 at nine, 57 at one. The 21st update
  // restores 60 and ends the stop.
  std::vector<u32> want;
  for (u32 r = 58; r >= 38; r -= 2) want.push_back(r);  // eleven frames of the ramp
  for (u32 r = 33; r <= 57; r += 3) want.push_back(r);  // the last nine frames
  want.push_back(60);
  EXPECT_EQ(Rates(21), want);
  EXPECT_EQ(gHitStop.active, 0);
  EXPECT_EQ(gHitStop.frames, 0);
}

TEST_F(FadeTest, HitStopOfThirtyFramesBottomsOutAtThirty) {
  HitStopSet(30);
  auto rates = Rates(31);
  EXPECT_EQ(rates[13], 32u);
  EXPECT_EQ(rates[14], 30u);  // the 15th frame
  for (int i = 14; i < 21; ++i) EXPECT_EQ(rates[i], 30u) << i;  // until 9 frames are left
  EXPECT_EQ(rates[21], 33u);
  EXPECT_EQ(rates[29], 57u);
  EXPECT_EQ(rates[30], 60u);
  // The ramp is the amount taken off 60. It grows by 2 per update, stops at 30 and stays there
  // through the last nine frames.
  EXPECT_EQ(gHitStop.ramp, 30);
}

TEST_F(FadeTest, ShorterRequestRestartsTheRamp) {
  HitStopSet(20);
  EXPECT_EQ(Rates(5), (std::vector<u32>{58, 56, 54, 52, 50}));
  // Smaller than the 15 frames left, so the count stays, but the ramp starts again from 0.
  HitStopSet(5);
  EXPECT_EQ(gHitStop.frames, 15);
  EXPECT_EQ(gHitStop.ramp, 0);
  // Six ramp steps use up frames 15 to 10; with nine left the closing rule takes over and gives
  // 33. The ramp rests at 12 meanwhile, which is why the longer request below resumes at 60 - 14 =
  // 46.
  EXPECT_EQ(Rates(7), (std::vector<u32>{58, 56, 54, 52, 50, 48, 33}));
  HitStopSet(12);  // larger than the 8 left: the count rises, the ramp goes on
  EXPECT_EQ(gHitStop.frames, 12);
  EXPECT_EQ(Rates(2), (std::vector<u32>{46, 44}));
}

TEST_F(FadeTest, PlaybackRunsAtSixtyWhileTheCountersMove) {
  gPlayState.replayKind = 1;
  HitStopSet(20);
  for (u32 r : Rates(10)) EXPECT_EQ(r, 60u);
  EXPECT_EQ(gHitStop.frames, 10);
  // Ten updates of 2 each: the ramp moves as in live play although the rate does not follow it.
  EXPECT_EQ(gHitStop.ramp, 20);
  HitStopSet(5);
  // Ten updates spend the ten frames left, and the eleventh ends the stop.
  for (u32 r : Rates(11)) EXPECT_EQ(r, 60u);
  EXPECT_EQ(gHitStop.active, 0);
}

// Derives from RecordingGraphics and not from FadeTest, so FadeTest's resets do not run here and
// these tests must tidy gFade themselves.
class LoadingMark : public RecordingGraphics {};

TEST_F(LoadingMark, ClearsDrawsTheMarkAndPresents) {
  Start();
  gViewSize = {640, 480, 640, 480};
  gFade.loadingPicture = CreateBlankTexture(256, 64, 1, nullptr);
  ASSERT_NE(gFade.loadingPicture, nullptr);
  // Drops the calls made while setting up, so the counts below cover LoadingIndicatorDraw alone.
  PlatformRecordingCalls().clear();
  LoadingIndicatorDraw();
  auto clears = Calls(RecCall::Clear);
  ASSERT_EQ(clears.size(), 2u);
  EXPECT_EQ(clears[0].a, (u32)DCLEAR_TARGET);
  EXPECT_EQ(clears[0].b, 0xFF000000u);
  EXPECT_EQ(clears[1].a, (u32)DCLEAR_ZBUFFER);
  // The bits of 1.0f, the depth the z-buffer is cleared to.
  EXPECT_EQ(clears[1].c, 0x3F800000u);
  auto draws = Calls(RecCall::Draw);
  ASSERT_EQ(draws.size(), 1u);
  std::vector<TexturedScreenVertex> v(draws[0].bytes.size() / sizeof(TexturedScreenVertex));
  memcpy(v.data(), draws[0].bytes.data(), v.size() * sizeof(TexturedScreenVertex));
  ASSERT_EQ(v.size(), 4u);
  // Vertices 0 and 2 are opposite corners of a 160 x 40 quad that ends 20 pixels from the right
  // edge and 5 from the bottom, shifted by half a pixel: 640 - 20 - 0.5 = 619.5.
  EXPECT_EQ(v[0].x, 459.5f);
  EXPECT_EQ(v[0].y, 434.5f);
  EXPECT_EQ(v[2].x, 619.5f);
  EXPECT_EQ(v[2].y, 474.5f);
  EXPECT_EQ(v[0].z, 0.0f);
  EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
  // Source (0, 0)-(159, 39), inset half a texel, over a 256x64 image.
  EXPECT_FLOAT_EQ(v[0].u, 0.5f / 256.0f);
  EXPECT_FLOAT_EQ(v[2].u, 158.5f / 256.0f);
  EXPECT_FLOAT_EQ(v[2].v, 38.5f / 64.0f);
  auto presents = Calls(RecCall::Present);
  ASSERT_EQ(presents.size(), 1u);
  EXPECT_EQ(presents[0].rect2.right, 640);
  // The scene is ended before the present.
  const auto& calls = PlatformRecordingCalls();
  size_t end = 0, present = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].call == RecCall::EndScene) end = i;
    if (calls[i].call == RecCall::Present) present = i;
  }
  EXPECT_LT(end, present);
  // The test made this texture, so it releases it and clears the global pointer, which would
  // otherwise dangle.
  gFade.loadingPicture->Release();
  gFade.loadingPicture = nullptr;
}

}  // namespace

namespace {

TEST_F(LoadingMark, InitLoadsTheLoadingPictureAndExitReleasesIt) {
  Start();
  // Set beforehand so that the check after FadeInit proves it was cleared.
  gFade.active = 1;
  FadeInit();
  EXPECT_EQ(gFade.active, 0);
  ASSERT_NE(gFade.loadingPicture, nullptr);
  // rfind with position 0 can match only at the start, so this tests the log's first line.
  EXPECT_EQ(log_.rfind("-------------------------->> Fade Init start <<--------------------------\n", 0), 0u);
  EXPECT_TRUE(Contains(log_, "\"fde_loading\" (\"mdl\\menuMdl.dat\") / "));
  EXPECT_TRUE(log_.ends_with("-------------------------->> Fade Init orver <<--------------------------\n"));
  log_.clear();
  FadeExit();
  EXPECT_EQ(gFade.loadingPicture, nullptr);
  EXPECT_EQ(log_.rfind("-------------------------->> Fade Exit start <<--------------------------\n", 0), 0u);
  EXPECT_TRUE(log_.ends_with("-------------------------->> Fade Exit orver <<--------------------------\n"));
}

}  // namespace
