/*
 * Checks the fading copies of a model that are left behind as it moves. ModelBlurAdd stores an
 * image with its pose and a tint taken from the frame counter, ModelBlurUpdate fades and removes
 * images, and ModelBlurDraw draws those of the pass it is given. The images share the caller's
 * model, so after a draw its matrix and colour show what the last drawn image set, and the tests
 * read them there.
 */
#include "effect_fixture.h"
#include "game/shell/pause.h"

namespace {

class AfterImages : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    frame_ = 0;
    // ModelBlurInit is given the address, so later writes to frame_ change the tints of images
    // added afterwards. The counter has to live until ModelBlurExit.
    ModelBlurInit(&frame_);
    model_ = CreatePlaneModel(16.0f, 16.0f, 2, 2, 1.0f, nullptr);
  }
  void TearDown() override {
    // The images are dropped while the model they point to still exists; only then is the model
    // released.
    ModelBlurExit();
    if (model_) model_->Release();
    gPause = PauseState{};
    EffectTest::TearDown();
  }
  u32 frame_ = 0;
  Model* model_ = nullptr;
};

TEST_F(AfterImages, FadeInSixStepsAndGoOnTheSeventh) {
  ModelBlurAdd(0, 0, model_, 0, 1.0f, 2.0f, 3.0f, 0.0f);
  ASSERT_EQ(AfterImageList.size(), 1u);
  EXPECT_EQ(AfterImageList[0].alpha, 0.5f);
  EXPECT_EQ(AfterImageList[0].blendMode, 2u);
  // Each update takes 0.075 off: 0.5 - 6 * 0.075 = 0.05. A seventh step would fall below zero, so
  // the image is removed instead.
  const f32 seen[6] = {0.425f, 0.35f, 0.275f, 0.2f, 0.125f, 0.05f};
  for (f32 want : seen) {
    ModelBlurUpdate();
    ASSERT_EQ(AfterImageList.size(), 1u);
    EXPECT_NEAR(AfterImageList[0].alpha, want, 1e-6f);
  }
  ModelBlurUpdate();
  EXPECT_TRUE(AfterImageList.empty());
}

TEST_F(AfterImages, TintCyclesWithTheFrameByColourKind) {
  // Kinds 0, 100, 208 and 210 each have their own cycle of tints; for kind 100 it repeats every
  // three frames, so frame 4 looks like frame 1. Kinds without a cycle, such as 55 and 1, get a
  // tint of zero.
  struct Case {
    i32 kind;
    u32 frame;
    f32 red, green, blue;
  };
  const Case cases[] = {
      {0, 0, 1, 1, 0},    {0, 1, 0.5f, 1, 0}, {0, 5, 0, 1, 0},    {100, 4, 1, 0.5f, 0}, {100, 2, 1, 0, 0},
      {208, 3, 0, 1, 1},  {208, 7, 0, 0.5f, 1}, {210, 2, 1, 0, 1}, {210, 13, 0, 1, 0}, {210, 10, 1, 0, 0},
      {55, 0, 0, 0, 0},   {1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<AfterImage>().swap(AfterImageList);
    frame_ = c.frame;
    ModelBlurAdd(c.kind, 1, model_, 0, 0, 0, 0, 0);
    ASSERT_EQ(AfterImageList.size(), 1u);
    EXPECT_EQ(AfterImageList[0].red, c.red) << c.kind << " at " << c.frame;
    EXPECT_EQ(AfterImageList[0].green, c.green) << c.kind << " at " << c.frame;
    EXPECT_EQ(AfterImageList[0].blue, c.blue) << c.kind << " at " << c.frame;
  }
  // The colour reaches the model as red, green, blue.
  std::vector<AfterImage>().swap(AfterImageList);
  frame_ = 1;
  ModelBlurAdd(100, 1, model_, 0, 0, 0, 0, 0);
  ModelBlurDraw(1);
  // Colour gives alpha first, then red, green and blue. Kind 100 at frame 1 has three different
  // channels, so a swapped pair would show.
  std::array<f32, 4> colour = Colour(model_);
  EXPECT_FLOAT_EQ(colour[0], 0.5f);
  EXPECT_FLOAT_EQ(colour[1], 1.0f);
  EXPECT_FLOAT_EQ(colour[2], 0.5f);
  EXPECT_FLOAT_EQ(colour[3], 0.0f);
}

TEST_F(AfterImages, FlipTurnsTheModelOverOnlyWhenItFacesTheOtherWay) {
  struct Case {
    f32 angle;
    bool turnedOver;
  };
  // The cosine decides: 0.5 and -1.0 have a positive one and are turned over, while 3.0 has a
  // negative one and is not.
  for (const Case& c : {Case{0.5f, true}, Case{3.0f, false}, Case{-1.0f, true}}) {
    std::vector<AfterImage>().swap(AfterImageList);
    ModelBlurAdd(0, 0, model_, 1, 5.0f, 6.0f, 7.0f, c.angle);
    ModelBlurDraw(0);
    Model* ref = CreatePlaneModel(16.0f, 16.0f, 2, 2, 1.0f, nullptr);
    ref->ResetTransform();
    // The reference repeats the expected calls in order. Rotations do not commute, so the turn
    // about z must come before the one about x.
    ref->RotateZ((i32)RadianToAngle(c.angle + kPi));
    if (c.turnedOver) ref->RotateX((i32)RadianToAngle(kPi));
    ref->SetPosition(5.0f, 6.0f, 7.0f);
    ref->UpdateTransform(0);
    ExpectSameMatrix(model_->world, ref->world);
    ref->Release();
  }
}

TEST_F(AfterImages, EachPassDrawsOnlyItsImagesAndNothingIsAddedWhilePaused) {
  ModelBlurAdd(0, 0, model_, 0, 0, 0, 0, 0);
  ModelBlurAdd(100, 1, model_, 0, 0, 0, 0, 0);
  ModelBlurAdd(208, 1, model_, 0, 0, 0, 0, 0);
  PlatformRecordingCalls().clear();
  ModelBlurDraw(0);
  // How many device calls one model takes is measured and not assumed; pass 1 holds two of the
  // three images and so needs twice as many.
  size_t one = DeviceDraws();
  EXPECT_GT(one, 0u);
  PlatformRecordingCalls().clear();
  ModelBlurDraw(1);
  EXPECT_EQ(DeviceDraws(), 2 * one);
  ExpectEffectStates();
  EXPECT_EQ(GetRenderStateCache().renderStates[DRS_DESTBLEND], (u32)DBLEND_ONE);

  gPause.active = 1;
  ModelBlurAdd(0, 0, model_, 0, 0, 0, 0, 0);
  // While the game is paused an add is ignored, so the list keeps its three images. TearDown
  // resets the pause state.
  EXPECT_EQ(AfterImageList.size(), 3u);
  ModelBlurExit();
  EXPECT_TRUE(AfterImageList.empty());
  EXPECT_TRUE(LoggedPair("ModelBlur", "Init"));
  EXPECT_TRUE(LoggedPair("ModelBlur", "Exit"));
}

}  // namespace
