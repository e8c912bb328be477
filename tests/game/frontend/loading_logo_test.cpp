// The first scenes of every start: the dark Loading screen, then the introductory run or the two
// logos, each faded in, held and faded out, and the Title.
#include "tests/game/frontend/frontend_fixture.h"

TEST_F(FrontEnd, LoadingPresentsHundredAndOneFramesThenChoosesByTheOpeningFlag) {
  struct Case {
    u8 openingSeen;
    i32 next;
  } cases[] = {{0, SCENE_INITIAL}, {1, SCENE_LOGO}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.openingSeen);
    WriteSave([&](SystemData& s) { s.openingSeen = c.openingSeen; });
    gInitialState.entryMode = 10;
    i32 stepAtExit = -1;
    std::vector<FrameRecord> frames = RunFrames(103, {}, [&](int n) {
      if (n == 101) stepAtExit = gInitialState.entryMode;
    });
    ASSERT_GE(frames.size(), 102u);
    for (int n = 0; n <= 100; ++n) {
      ASSERT_EQ(frames[(size_t)n].scene, SCENE_LOADING) << n;
      ASSERT_EQ(frames[(size_t)n].presents, 1) << n;
      ASSERT_EQ(frames[(size_t)n].plainPresents, 1) << n;  // the whole back buffer
    }
    // The 102nd update runs the Exit and presents nothing.
    EXPECT_EQ(frames[101].scene, c.next);
    EXPECT_EQ(frames[101].presents, 0);
    if (c.next == SCENE_INITIAL) {
      EXPECT_EQ(stepAtExit, 0);
    }
    EXPECT_NE(log_.find("Loading Exit orver"), std::string::npos);
  }
}

namespace {

// The logo scene's state at the end of every frame it ran.
struct LogoFrame {
  i32 state;
  u32 fadeKind;
};

}  // namespace

class LogoScene : public FrontEnd {
 protected:
  // Enters the Logo after the first frame; press(state) says whether to press Z in the frame
  // after one that ended in that state (once per state).
  std::vector<LogoFrame> Play(std::function<bool(i32)> press, i32* sceneAfter) {
    std::vector<LogoFrame> out;
    std::map<i32, bool> pressed;
    bool holding = false;
    Run([&](int n) {
          if (n == 0) EnterScene(SCENE_LOGO, SCENE_LOADING);
          if (n > 0 && gSceneState.previous != SCENE_LOGO) {
            out.push_back({gLogoState.state, gFade.kind});
          } else if (n > 0 && !*sceneAfter) {
            *sceneAfter = gSceneState.current;
            QuitApplication();
          }
          bool now = press && !pressed[gLogoState.state] && press(gLogoState.state);
          if (now) pressed[gLogoState.state] = true;
          holding = now;
          harness::HoldWord(holding ? INPUT_MAIN : 0);
        }, 2000);
    return out;
  }
};

TEST_F(LogoScene, WithoutInputEachPictureFadesInHoldsAndFadesOut) {
  i32 after = 0;
  std::vector<LogoFrame> frames = Play(nullptr, &after);
  EXPECT_EQ(after, SCENE_TITLE);
  // Runs of states, by length.
  std::vector<std::pair<i32, int>> runs;
  for (const LogoFrame& f : frames) {
    if (runs.empty() || runs.back().first != f.state) runs.push_back({f.state, 0});
    ++runs.back().second;
  }
  // A fade runs 20 updates after the one that starts it and is seen as over on the next; the
  // Exit's frame (not listed) is the 21st after the last decision.
  const std::vector<std::pair<i32, int>> expected = {{110, 21}, {100, 201}, {120, 21},
                                                     {210, 21}, {200, 201}, {220, 21}};
  EXPECT_EQ(runs, expected);
  EXPECT_NE(log_.find("Logo Exit orver"), std::string::npos);
}

TEST_F(LogoScene, DecideCutsAFadeInAHoldOrTheFirstFadeOutButNotTheLast) {
  struct Case {
    i32 pressIn;   // the state of the frame before the press
    i32 stateAfter;
  } cases[] = {{110, 100}, {100, 120}, {120, 210}, {220, 220}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressIn);
    i32 after = 0;
    std::vector<LogoFrame> frames = Play([&](i32 state) { return state == c.pressIn; }, &after);
    EXPECT_EQ(after, SCENE_TITLE);
    // The frame after the first one that ended in pressIn.
    size_t i = 0;
    while (i < frames.size() && frames[i].state != c.pressIn) ++i;
    ASSERT_LT(i + 1, frames.size());
    EXPECT_EQ(frames[i + 1].state, c.stateAfter);
    if (c.pressIn == 120) {
      EXPECT_EQ(frames[i + 1].fadeKind, 4u);  // the second picture fades in from black at once
    }
  }
}
