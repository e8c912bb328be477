#include "effect_fixture.h"

namespace {

using Blur = EffectTest;

// The blur's picture as drawn: the alpha byte of the quad's colour, or -1 when nothing is drawn.
i32 DrawnBlurAlpha() {
  PlatformRecordingCalls().clear();
  BlurDraw();
  for (const RecordedCall& c : PlatformRecordingCalls()) {
    if (c.call != RecCall::Draw) continue;
    std::vector<TexturedScreenVertex> v = TexturedVertices(c.bytes);
    if (!v.empty()) return (i32)(v[0].colour >> 24);
  }
  return -1;
}

// What the Game draw does right after BlurDraw.
void Capture() {
  if (gBlur.level > 0.0f && gBlur.texture) {
    gBlur.texture->CopyFromBackBuffer(0, 0, 0, 0, 640, 480);
    gBlur.captured = 1;
  }
}

TEST_F(Blur, StartFromIdleShowsNothingUntilTheFirstCaptureThenTheCapturedScreen) {
  BlurInit();
  ASSERT_NE(gBlur.texture, nullptr);
  EXPECT_EQ(gBlur.texture->width, 1024u);
  EXPECT_EQ(gBlur.texture->height, 1024u);
  BlurSet(100, 128, 2, 0.0f);
  BlurUpdate();
  EXPECT_FLOAT_EQ(gBlur.level, 0.05f);
  // A new Init starts from the same state whatever the last play's blur was.
  BlurExit();
  BlurInit();
  EXPECT_EQ(gBlur.active, 0);
  EXPECT_EQ(gBlur.frames, 0);
  EXPECT_EQ(gBlur.level, 0.0f);
  EXPECT_EQ(gBlur.blendMode, 1u);
  BlurSet(100, 128, 2, 0.0f);
  BlurUpdate();
  EXPECT_EQ(DrawnBlurAlpha(), -1);  // nothing captured yet
  Capture();
  BlurUpdate();
  EXPECT_EQ(DrawnBlurAlpha(), (i32)(128.0f * gBlur.level));
  BlurExit();
  EXPECT_EQ(gBlur.texture, nullptr);
  EXPECT_TRUE(LoggedPair("Blur", "Init"));
  EXPECT_TRUE(LoggedPair("Blur", "Exit"));
}

TEST_F(Blur, ASecondSetProlongsButNeverShortensAndTakesItsAlphaBlendAndHigherLevel) {
  BlurSet(100, 128, 2, 0.0f);
  for (int i = 0; i < 10; ++i) BlurUpdate();
  EXPECT_EQ(gBlur.frames, 90);
  BlurSet(30, 164, 1, 0.2f);
  EXPECT_EQ(gBlur.frames, 90);
  EXPECT_EQ(gBlur.maxAlpha, 164);
  EXPECT_EQ(gBlur.blendMode, 1u);
  EXPECT_FLOAT_EQ(gBlur.level, 0.5f);  // ten climbs, higher than 0.2
  BlurSet(300, 100, 2, 0.85f);
  EXPECT_EQ(gBlur.frames, 300);
  EXPECT_EQ(gBlur.level, 0.85f);
  gBlur.captured = 1;
  BlurSet(10, 100, 2, 0.0f);
  EXPECT_EQ(gBlur.captured, 1);  // a running blur keeps its capture
}

TEST_F(Blur, LevelClimbsToItsCeilingThenDecaysOnceTheFramesRunOut) {
  struct Case {
    f32 start;
    f32 ceiling;
  };
  for (const Case& c : {Case{0.98f, 0.98f + 0.05f}, Case{0.95f, 0.95f + 0.05f}, Case{0.0f, -1.0f}}) {
    ClearPools();
    BlurSet(50, 100, 1, c.start);
    for (int i = 0; i < 50; ++i) BlurUpdate();
    EXPECT_GE(gBlur.level, 1.0f) << c.start;
    if (c.ceiling > 0.0f) {
      EXPECT_EQ(gBlur.level, c.ceiling) << c.start;
    }
    EXPECT_EQ(gBlur.active, 1);
    f32 top = gBlur.level;
    BlurUpdate();  // frames exhausted
    EXPECT_EQ(gBlur.active, 0);
    EXPECT_FLOAT_EQ(gBlur.level, top - 0.01f);
    int decay = 1;
    for (; gBlur.level > 0.0f && decay < 200; ++decay) BlurUpdate();
    EXPECT_GE(decay, 100);
    EXPECT_LE(decay, 106);
    f32 rest = gBlur.level;
    for (int i = 0; i < 10; ++i) BlurUpdate();
    EXPECT_EQ(gBlur.level, rest);  // a small negative value stays
    gBlur.captured = 1;
    EXPECT_EQ(DrawnBlurAlpha(), -1);
  }
  // A set during the decay starts a new run and forgets the capture.
  BlurSet(10, 100, 1, 0.0f);
  gBlur.captured = 1;
  for (int i = 0; i < 11; ++i) BlurUpdate();
  ASSERT_EQ(gBlur.active, 0);
  BlurSet(10, 100, 1, 0.0f);
  EXPECT_EQ(gBlur.captured, 0);
  EXPECT_EQ(gBlur.frames, 10);
}

}  // namespace
