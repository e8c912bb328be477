// The opening movie without a movie to play, and the ending scene (the data-set run plays the
// movie and shows the pictures).
#include "game/frontend/ending.h"
#include "game/shell/bgm.h"
#include "tests/game/frontend/frontend_fixture.h"

TEST_F(OpeningScene, WithoutAMovieFadesOutAndStillRecordsItAsSeen) {
  i32 after = 0;
  std::vector<OpeningFrame> frames = Play(0, 0, &after);
  EXPECT_EQ(after, SCENE_TITLE);
  EXPECT_EQ(gOpeningState.movie, nullptr);
  EXPECT_EQ(gOpeningState.frameTexture, nullptr);
  ASSERT_EQ(frames.size(), 42u);  // 21 frames of fade-in, 21 of fade-out, then the Exit
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].state, i < 21 ? 10 : 900) << i;
    EXPECT_FALSE(frames[i].textured) << i;
  }
  EXPECT_EQ(gSystemData.openingSeen, 1);
  ASSERT_TRUE(SaveWritten());
  // The file itself carries the flag: the next start goes through the logos.
  gSystemData.openingSeen = 0;
  SystemDataLoad();
  EXPECT_EQ(gSystemData.openingSeen, 1);
}

TEST_F(FrontEnd, EndingShowsItsPictureFor501FramesWhateverTheInput) {
  int drawn = 0, exitFrame = -1;
  u32 track = 0;
  std::map<int, InputMask> keys;
  for (int n = 0; n < 600; ++n) keys[n] = (n % 3) ? INPUT_MAIN : INPUT_DASH;
  std::vector<FrameRecord> frames = RunFrames(600, keys, [&](int n) {
    if (n == 0) EnterScene(SCENE_ENDING, SCENE_GAME);
    if (n == 1) track = (u32)gBgm.requested;
    if (gSceneState.previous == SCENE_ENDING && exitFrame < 0) exitFrame = n;
  });
  for (int n = 1; n < (int)frames.size() && frames[(size_t)n].scene == SCENE_ENDING; ++n) drawn += frames[(size_t)n].presents;
  EXPECT_EQ(track, 16u);
  EXPECT_EQ(drawn, 501);
  EXPECT_EQ(exitFrame, 502);  // the 502nd update of the scene (its first is frame 1)
  ASSERT_GT(exitFrame, 0);
  EXPECT_EQ(frames[(size_t)exitFrame].presents, 0);
  EXPECT_EQ(frames[(size_t)exitFrame].scene, SCENE_RESULT);
}
