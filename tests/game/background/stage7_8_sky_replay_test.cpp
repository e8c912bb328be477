// Stage 7 and the first part of stage 8 with their skies, played headless from scripted words
// under scripts that command the backgrounds as the stage scripts and the stage-7 boss do, then
// played back from the recorded replay: the per-frame digest (debris, fires, snow, the
// generator) must be the same frame for frame. Stage 7's ending sky runs in live play only:
// playback ends the stage where the live play starts it.
#include <algorithm>
#include <ostream>
#include <string>

#include "engine/random.h"
#include "game/background/background70.h"
#include "game/background/background75.h"
#include "game/background/background80.h"
#include "game/player/player_list.h"
#include "game/stage/stage.h"
#include "platform/device.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

namespace {

constexpr u32 kEndingFrame = 1000;  // stage 7: the ending starts, or playback ends
constexpr u32 kEndFrame7 = 1300;
constexpr u32 kEndFrame8 = 900;

InputMask ScriptedWord(int frame) {
  switch ((frame / 37) % 5) {
    case 0: return INPUT_RIGHT | INPUT_UP;
    case 1: return INPUT_LEFT | INPUT_DASH;
    case 2: return INPUT_DOWN;
    case 3: return INPUT_UP | INPUT_LEFT;
    default: return 0;
  }
}

void EndStage() {
  gPlayState.endReason = 0;
  gPlayState.endRequest = 1;
}

// Stage 7 shortened: the sky fight, the boss tilting the camera back for a while, the burning
// city after its defeat, the sinking camera of the closing talk, then the ending.
void Steer7() {
  StageScript7();
  const u32 f = gPlayState.frameIndex;
  if (f == 60) gBackground70.phase = 200;
  if (f == 500) gBackground70.phase = 100;
  if (f == 560) gBackground70.phase = 200;
  if (f == 700) gBackground70.phase = 800;
  if (f == 900) gBackground70.phase = 810;
  if (f == kEndingFrame) {
    if (gPlayState.replayKind == 0) {
      BackgroundStopAll();
      BackgroundStart(75);
    } else {
      EndStage();
    }
  }
  if (f == kEndFrame7) EndStage();
}

// Stage 8's first part: the snow spread before the sky's first update.
void Steer8() {
  StageScript8();
  if (gBackground80.frameCount == 0) Background80ResetSnow();
  if (gPlayState.frameIndex == kEndFrame8) EndStage();
}

struct Played {
  std::vector<u64> digests;
  std::vector<BackgroundNumber> firstActive, lastActive;
  i32 endingFrames = 0;
  size_t mostSmoke = 0, mostDebris = 0;
};

class SkyReplay : public GameHarness {
 protected:
  Played Play(u32 stage, void (*script)(), u32 replayKind) {
    Played out;
    bool ended = false;
    Run([&](int n) {
          if (n == 0) StartStageNext(stage, 0, 1, replayKind);
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            gPlayState.hooks.script = script;
            out.digests.push_back(PlayDigest());
            if (out.firstActive.empty()) out.firstActive = ActiveBackgrounds;
            out.lastActive = ActiveBackgrounds;
            if (std::find(ActiveBackgrounds.begin(), ActiveBackgrounds.end(), 75u) != ActiveBackgrounds.end())
              out.endingFrames = gBackground75.frameCount;
            if (stage == 7 && ActiveBackgrounds == std::vector<BackgroundNumber>{70}) {
              out.mostSmoke = std::max(out.mostSmoke, gBackground70.smokePuffs.size());
              out.mostDebris = std::max(out.mostDebris, gBackground70.debris.size());
            }
          } else if (n > 0 && !ended) {
            ended = true;
            QuitApplication();
          }
          harness::HoldWord(replayKind == 0 ? ScriptedWord(n) : (InputMask)0);
          PlatformRecordingCalls().clear();
        }, 3000);
    return out;
  }
};

TEST_F(SkyReplay, Stage7PlaysBackUpToTheEnding) {
  SeedRandom(7070);
  Played live = Play(7, Steer7, 0);
  ASSERT_GE(live.digests.size(), (size_t)kEndFrame7);
  EXPECT_EQ(live.firstActive, (std::vector<BackgroundNumber>{70}));
  EXPECT_EQ(live.lastActive, (std::vector<BackgroundNumber>{75}));
  EXPECT_GT(live.endingFrames, 200) << "the ending ran in live play";
  EXPECT_GT(live.mostDebris, 10u);
  EXPECT_GT(live.mostSmoke, 200u) << "the fires burned after the boss";
  SeedRandom(3);
  Played back = Play(7, Steer7, 1);
  EXPECT_EQ(back.endingFrames, 0) << "no ending in playback";
  ASSERT_GE(back.digests.size(), (size_t)kEndingFrame - 5);
  ASSERT_LE(back.digests.size(), (size_t)kEndingFrame + 5);
  // The frame on which the ending starts differs by what the two plays do there.
  const size_t same = back.digests.size() - 1;
  for (size_t i = 0; i < same; ++i) ASSERT_EQ(back.digests[i], live.digests[i]) << "first difference at frame " << i;
}

TEST_F(SkyReplay, Stage8FirstPartPlaysBackFrameForFrame) {
  SeedRandom(8080);
  Played live = Play(8, Steer8, 0);
  ASSERT_GE(live.digests.size(), (size_t)kEndFrame8);
  EXPECT_EQ(live.firstActive, (std::vector<BackgroundNumber>{80}));
  SeedRandom(5);
  Played back = Play(8, Steer8, 1);
  ASSERT_EQ(back.digests.size(), live.digests.size());
  for (size_t i = 0; i < live.digests.size(); ++i)
    ASSERT_EQ(back.digests[i], live.digests[i]) << "first difference at frame " << i;
}

}  // namespace
