// The front end on the placeholder data set: the logo pictures, the opening movie op.wmv, and a
// whole start with scripted keys from Loading through the logos and the title into an arcade
// stage, whose replay then plays back the same.
//
// The loaders read their files next to the running program, so the program runs as a second
// copy of this test program linked into the data-set folder; that copy runs only the
// FrontEndOnDataSet tests.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "engine/present.h"
#include "engine/surface.h"
#include "game/shell/game_scene.h"
#include "game/stage/stage.h"
#include "tests/game/frontend/result_keys.h"
#include "tests/game/frontend/frontend_fixture.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/tools/data_set_files.h"

namespace {

constexpr const char* kChildVariable = "TESK_FRONTEND_DATA_SET";
constexpr u32 kStageFrames = 300;

// The scripted words of the stage: moves and shots, never pause.
InputMask StageWord(u32 frameIndex) {
  InputMask w = 0;
  switch ((frameIndex / 19) % 4) {
    case 0: w |= INPUT_RIGHT; break;
    case 1: w |= INPUT_UP; break;
    case 2: w |= INPUT_LEFT | INPUT_DOWN; break;
    default: break;
  }
  if ((frameIndex / 7) % 3 == 1) w |= INPUT_MAIN;
  if (frameIndex % 61 == 9) w |= INPUT_LOCK;
  return w;
}

void (*g_stageScript)() = nullptr;

// The stage's own script, ended as failed after a fixed number of frames (an arcade run then
// ends with the stage's result).
void ShortStageScript() {
  if (g_stageScript) g_stageScript();
  if (gPlayState.frameIndex == kStageFrames) {
    gPlayState.endReason = 1;
    gPlayState.endRequest = 1;
  }
}

// The 32-bit pixel at the centre of a locked picture.
u32 CentrePixel(void* bits, i32 pitch) {
  u32 p = 0;
  memcpy(&p, (const u8*)bits + 240 * pitch + 320 * 4, sizeof p);
  return p;
}

}  // namespace

class FrontEndOnDataSet : public OpeningScene {
 protected:
  void SetUp() override {
    OpeningScene::SetUp();
    if (!getenv(kChildVariable)) GTEST_SKIP() << "runs only inside the data-set folder";
  }
};

TEST_F(FrontEndOnDataSet, LogoShowsTolvaneThenKuroveCopiedRawOntoTheTarget) {
  std::map<i32, u32> shown, expected;  // by state: the centre pixel of the picture and of the frame
  int logoFrames = 0;
  Run([&](int n) {
        if (n == 0) EnterScene(SCENE_LOGO, SCENE_LOADING);
        if (n == 0 || gSceneState.current != SCENE_LOGO) {
          if (n > 0) QuitApplication();
          return;
        }
        ++logoFrames;
        const LogoState& s = gLogoState;
        if ((s.state != 100 && s.state != 200) || shown.count(s.state)) return;
        Surface* picture = s.state == 100 ? s.tolvane : s.kurove;
        ASSERT_TRUE(picture && picture->IsValid());
        EXPECT_EQ(picture->GetWidth(), 640);
        EXPECT_EQ(picture->GetHeight(), 480);
        void* bits = nullptr;
        i32 pitch = 0;
        ASSERT_TRUE(picture->Lock(&bits, &pitch));
        expected[s.state] = CentrePixel(bits, pitch);
        picture->Unlock();
        ASSERT_TRUE(LockBackBuffer(&bits, &pitch));
        shown[s.state] = CentrePixel(bits, pitch);
        UnlockBackBuffer();
      }, 1000);
  EXPECT_GT(logoFrames, 400);
  ASSERT_EQ(shown.size(), 2u);
  // Held, with no fade running, the frame shows the picture as it is stored.
  EXPECT_EQ(shown[100], expected[100]);
  EXPECT_EQ(shown[200], expected[200]);
  EXPECT_NE(expected[100], expected[200]);
}

TEST_F(FrontEndOnDataSet, OpeningPlaysOpWmvAndRecordsItAsSeen) {
  struct Case {
    u8 introRun;
    i32 pressIn;  // 0 lets the movie run to its end
    i32 next;
  } cases[] = {{0, 100, SCENE_TITLE}, {1, 100, SCENE_RESULT}, {0, 10, SCENE_TITLE}, {1, 0, SCENE_RESULT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "introRun " << (int)c.introRun << " press in " << c.pressIn);
    gSystemData.openingSeen = 0;
    std::remove(SaveNative("game.sys").c_str());
    i32 after = 0;
    std::vector<OpeningFrame> frames = Play(c.introRun, c.pressIn, &after);
    EXPECT_EQ(after, c.next);
    EXPECT_EQ(gSystemData.openingSeen, 1);
    EXPECT_TRUE(SaveWritten());
    size_t firstPlay = 0;
    while (firstPlay < frames.size() && frames[firstPlay].state != 100) ++firstPlay;
    ASSERT_LT(firstPlay, frames.size());
    // The fade-in over a black screen first; decide during it changes nothing.
    EXPECT_EQ(firstPlay, 21u);
    for (size_t i = 0; i < firstPlay; ++i) EXPECT_FALSE(frames[i].textured) << i;
    EXPECT_TRUE(frames[firstPlay].textured);
    EXPECT_EQ(frames[firstPlay].playing, 1u);
    if (c.pressIn == 100) {
      // Decide while it plays stops it and fades out at once; the Exit comes 21 updates later.
      EXPECT_EQ(frames[firstPlay + 1].state, 900);
      EXPECT_EQ(frames[firstPlay + 1].playing, 0u);
      EXPECT_EQ(frames.size() - firstPlay - 1, 21u);
    } else {
      // Left alone the 3-second movie plays to its end before the fade-out.
      size_t plays = 0;
      for (const OpeningFrame& f : frames) plays += f.state == 100;
      EXPECT_GT(plays, 150u);
      EXPECT_EQ(frames.back().state, 900);
    }
  }
}

TEST_F(FrontEndOnDataSet, ScriptedStartThroughTheTitleIntoAnArcadeStagePlaysBackTheSame) {
  WriteSave([](SystemData& s) { s.openingSeen = 1; });
  std::vector<i32> scenes;
  std::vector<u64> live;
  int menuFrame = -1;
  i32 titleStateAfter = 0, tableAfter = -1;
  Run([&](int n) {
        const i32 scene = gSceneState.current;
        if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
        InputMask word = 0;
        if (scene == SCENE_TITLE && gTitleState.state == TITLE_MAIN_MENU && menuFrame < 0 && live.empty()) menuFrame = n;
        if (menuFrame >= 0 && live.empty()) {
          // Arcade, then NORMAL.
          const int k = n - menuFrame;
          if (k == 1) word = INPUT_RIGHT;
          if (k == 3 || k == 7) word = INPUT_MAIN;
          if (k == 5) word = INPUT_DOWN;
        }
        if (scene == SCENE_GAME && !gSceneState.needsInit) {
          if (gPlayState.hooks.script != ShortStageScript) {
            g_stageScript = gPlayState.hooks.script;
            gPlayState.hooks.script = ShortStageScript;
          }
          live.push_back(PlayDigest());
          word = StageWord(gPlayState.frameIndex + 1);
        }
        if (scene == SCENE_RESULT && !gSceneState.needsInit && n % 2 == 0) word = ResultPassWord();
        if (!live.empty() && scene == SCENE_TITLE && !gSceneState.needsInit) {
          titleStateAfter = gTitleState.state;
          tableAfter = gTitleState.recordTable;
          QuitApplication();
        }
        harness::HoldWord(word);
      }, 3000);
  const std::vector<i32> road = {SCENE_LOADING, SCENE_LOGO, SCENE_TITLE, SCENE_GAME, SCENE_RESULT, SCENE_TITLE};
  EXPECT_EQ(scenes, road);
  ASSERT_EQ(live.size(), kStageFrames);
  EXPECT_EQ(gReplayRecord.header.mode, 1u);
  EXPECT_EQ(gReplayRecord.header.difficulty, 1u);
  EXPECT_EQ(gReplayRecord.header.played[1], 1);
  // The arcade result leads back to the record view on the run's difficulty.
  EXPECT_EQ(titleStateAfter, TITLE_RECORD);
  EXPECT_EQ(tableAfter, 1);

  // The replay of that stage, played back, is the same frame for frame.
  std::vector<u64> back;
  Run([&](int n) {
        if (n == 0) StartStageNext(1, 1, 1, 1);
        if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
          if (gPlayState.hooks.script != ShortStageScript) {
            g_stageScript = gPlayState.hooks.script;
            gPlayState.hooks.script = ShortStageScript;
          }
          back.push_back(PlayDigest());
        } else if (n > 0) {
          QuitApplication();
        }
        harness::HoldWord(0);
      }, 1000);
  ASSERT_EQ(back.size(), live.size());
  for (size_t i = 0; i < live.size(); ++i) ASSERT_EQ(back[i], live[i]) << "first difference at frame index " << i + 1;
}

// Links (or copies) this program into the data-set folder and runs its FrontEndOnDataSet tests
// there.
TEST(FrontEndDataSet, ScenesRunOnThePlaceholderData) {
  using namespace data_set_files;
  const DataSetFolder& set = TheDataSet();
  ASSERT_EQ(set.status, 0) << set.output;
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  std::string copy = set.native + "/" + std::filesystem::path(self).filename().string();
  if (link(self, copy.c_str()) != 0) {
    std::error_code ec;
    std::filesystem::copy_file(self, copy, ec);
    ASSERT_FALSE(ec) << "cannot put the test program into " << set.native << ": " << ec.message();
  }
  std::string out = set.native + ".child.log";
  int rc = RunProgram({copy, "--gtest_filter=FrontEndOnDataSet.*"}, out, {std::string(kChildVariable) + "=1"});
  std::string text = ReadText(out);
  remove(out.c_str());
  remove(copy.c_str());
  EXPECT_EQ(rc, 0) << text;
  EXPECT_NE(text.find("[  PASSED  ] 3 tests"), std::string::npos) << text;
  EXPECT_EQ(text.find("SKIPPED"), std::string::npos) << text;
}
