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
#include "tests/game/shell/replay_fixture.h"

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

using replay::EndStage;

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
  std::vector<BackgroundNumber> firstActive, lastActive;
  i32 endingFrames = 0;
  size_t mostSmoke = 0, mostDebris = 0;
};

class SkyReplay : public ReplayHarness {
 protected:
  // The play of the stage under the script; each play's observations land in played[kind].
  ReplayPlay SkyPlay(u32 stage, void (*script)()) {
    ReplayPlay play;
    play.start = [stage](u32 replayKind) { StartStageNext(stage, 0, 1, replayKind); };
    play.word = ScriptedWord;
    play.onPlay = [this, stage, script](u32 replayKind, size_t) {
      gPlayState.hooks.script = script;
      Played& out = played[replayKind];
      if (out.firstActive.empty()) out.firstActive = ActiveBackgrounds;
      out.lastActive = ActiveBackgrounds;
      if (std::find(ActiveBackgrounds.begin(), ActiveBackgrounds.end(), 75u) != ActiveBackgrounds.end())
        out.endingFrames = gBackground75.frameCount;
      if (stage == 7 && ActiveBackgrounds == std::vector<BackgroundNumber>{70}) {
        out.mostSmoke = std::max(out.mostSmoke, gBackground70.smokePuffs.size());
        out.mostDebris = std::max(out.mostDebris, gBackground70.debris.size());
      }
    };
    play.afterFrame = [](int) { PlatformRecordingCalls().clear(); };
    play.maxFrames = 3000;
    return play;
  }
  Played played[2];
};

TEST_F(SkyReplay, Stage7PlaysBackUpToTheEnding) {
  const ReplayPlay play = SkyPlay(7, Steer7);
  SeedRandom(7070);
  const std::vector<u64> live = PlayReplay(play, 0);
  ASSERT_GE(live.size(), (size_t)kEndFrame7);
  EXPECT_EQ(played[0].firstActive, (std::vector<BackgroundNumber>{70}));
  EXPECT_EQ(played[0].lastActive, (std::vector<BackgroundNumber>{75}));
  EXPECT_GT(played[0].endingFrames, 200) << "the ending ran in live play";
  EXPECT_GT(played[0].mostDebris, 10u);
  EXPECT_GT(played[0].mostSmoke, 200u) << "the fires burned after the boss";
  SeedRandom(3);
  const std::vector<u64> back = PlayReplay(play, 1);
  EXPECT_EQ(played[1].endingFrames, 0) << "no ending in playback";
  ASSERT_GE(back.size(), (size_t)kEndingFrame - 5);
  ASSERT_LE(back.size(), (size_t)kEndingFrame + 5);
  // The frame on which the ending starts differs by what the two plays do there.
  const size_t same = back.size() - 1;
  ASSERT_TRUE(SameDigests(std::vector<u64>(back.begin(), back.begin() + same),
                          std::vector<u64>(live.begin(), live.begin() + same)));
}

TEST_F(SkyReplay, Stage8FirstPartPlaysBackFrameForFrame) {
  const ReplayPlay play = SkyPlay(8, Steer8);
  SeedRandom(8080);
  const std::vector<u64> live = PlayReplay(play, 0);
  ASSERT_GE(live.size(), (size_t)kEndFrame8);
  EXPECT_EQ(played[0].firstActive, (std::vector<BackgroundNumber>{80}));
  SeedRandom(5);
  const std::vector<u64> back = PlayReplay(play, 1);
  ASSERT_TRUE(SameDigests(back, live));
}

}  // namespace
