// The second part of stage 8 and battles 17 and 18 over the snowy relief, played headless from
// scripted words under scripts that command the background as the stage scripts and the bosses
// do, then played back from the recorded replay: the per-frame digest (snow, feathers, phases,
// the generator) must be the same frame for frame. Stage 8's ending runs in live play only:
// playback ends the stage where the live play starts it.
#include <algorithm>
#include <ostream>
#include <string>

#include "engine/random.h"
#include "game/background/background81.h"
#include "game/background/background85.h"
#include "game/player/player_list.h"
#include "game/stage/stage.h"
#include "platform/device.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

namespace {

constexpr u32 kPartTwoFrame = 50;    // stage 8: the relief replaces the first part's sky
constexpr u32 kEndingFrame = 1100;   // stage 8: the ending starts, or playback ends
constexpr u32 kEndFrame8 = 1400;
constexpr u32 kEndFrameBattle = 900;

InputMask ScriptedWord(int frame) {
  switch ((frame / 43) % 5) {
    case 0: return INPUT_LEFT | INPUT_UP;
    case 1: return INPUT_RIGHT | INPUT_DASH;
    case 2: return INPUT_DOWN;
    case 3: return INPUT_UP | INPUT_RIGHT;
    default: return 0;
  }
}

void EndStage() {
  gPlayState.endReason = 0;
  gPlayState.endRequest = 1;
}

bool Running(BackgroundNumber n) {
  return std::find(ActiveBackgrounds.begin(), ActiveBackgrounds.end(), n) != ActiveBackgrounds.end();
}

// Stage 8 shortened: part two with the talk's snow and feathers, the first boss and its nod and
// ring fade, the tilt up, the space sphere of the second boss, the climb, then the ending.
void Steer8() {
  StageScript8();
  const u32 f = gPlayState.frameIndex;
  Background81State& s = gBackground81;
  if (f == kPartTwoFrame) {
    BackgroundStopAll();
    BackgroundStart(81);
    Background81ResetSnow();
  }
  if (f == kPartTwoFrame + 100) {
    s.snowVisible = 1;
    s.featherVisible = 1;
  }
  if (f == 300) {
    s.phase = 200;
    s.phaseFrames = 0;
  }
  if (f == 350) {
    Background81SetPhase(210);
    Background81StartRingFade();
  }
  if (f == 500) s.featherVisible = 0;
  if (f == 600) {
    s.phase = 300;
    s.phaseFrames = 0;
  }
  if (f == 650) s.spaceOn = 1;
  if (f == 800) s.spaceOn = 0;
  if (f == 850) {
    s.phase = 500;
    s.climbSpeed = 0.0f;
    s.phaseFrames = 0;
  }
  if (f == kEndingFrame) {
    if (gPlayState.replayKind == 0) {
      BackgroundStopAll();
      BackgroundStart(85);
    } else {
      EndStage();
    }
  }
  if (f == kEndFrame8) EndStage();
}

// Battle 17: the first boss at once, its ring fade from the start.
void Steer17() {
  StageScript17();
  const u32 f = gPlayState.frameIndex;
  Background81State& s = gBackground81;
  if (f == 1) {
    Background81ResetSnow();
    s.snowVisible = 1;
    Background81StartRingFade();
  }
  if (f == 410) {
    s.phase = 200;
    s.phaseFrames = 0;
  }
  if (f == 600) Background81SetPhase(210);
  if (f == kEndFrameBattle) EndStage();
}

// Battle 18: the tilt up from the first frame, the space sphere of the last attack.
void Steer18() {
  StageScript18();
  const u32 f = gPlayState.frameIndex;
  Background81State& s = gBackground81;
  if (f == 1) {
    Background81ResetSnow();
    s.snowVisible = 1;
    s.phase = 300;
    s.phaseFrames = 0;
  }
  if (f == 200) s.spaceOn = 1;
  if (f == 700) s.spaceOn = 0;
  if (f == kEndFrameBattle) EndStage();
}

struct Played {
  std::vector<u64> digests;
  std::vector<BackgroundNumber> firstActive, lastActive;
  i32 endingFrames = 0;
  bool featherShown = false;
  f32 mostSpace = 0.0f;
};

class ReliefReplay : public GameHarness {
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
            if (Running(85)) out.endingFrames = gBackground85.phaseFrames;
            if (Running(81)) {
              out.mostSpace = std::max(out.mostSpace, gBackground81.spaceAlpha);
              for (const Background81Feather& f : gBackground81.feathers) out.featherShown |= f.visible != 0;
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

TEST_F(ReliefReplay, Stage8PartTwoPlaysBackUpToTheEnding) {
  SeedRandom(8181);
  Played live = Play(8, Steer8, 0);
  ASSERT_GE(live.digests.size(), (size_t)kEndFrame8);
  EXPECT_EQ(live.lastActive, (std::vector<BackgroundNumber>{85}));
  EXPECT_GT(live.endingFrames, 200) << "the ending ran in live play";
  EXPECT_TRUE(live.featherShown);
  EXPECT_GT(live.mostSpace, 0.5f);
  SeedRandom(3);
  Played back = Play(8, Steer8, 1);
  EXPECT_EQ(back.endingFrames, 0) << "no ending in playback";
  ASSERT_GE(back.digests.size(), (size_t)kEndingFrame - 5);
  ASSERT_LE(back.digests.size(), (size_t)kEndingFrame + 5);
  // The frame on which the ending starts differs by what the two plays do there.
  const size_t same = back.digests.size() - 1;
  for (size_t i = 0; i < same; ++i) ASSERT_EQ(back.digests[i], live.digests[i]) << "first difference at frame " << i;
}

TEST_F(ReliefReplay, BattlesOverTheReliefPlayBackFrameForFrame) {
  struct Case {
    u32 stage;
    void (*script)();
  } cases[] = {{17, Steer17}, {18, Steer18}};
  for (const Case& c : cases) {
    SeedRandom(1700 + c.stage);
    Played live = Play(c.stage, c.script, 0);
    ASSERT_GE(live.digests.size(), (size_t)kEndFrameBattle) << c.stage;
    EXPECT_EQ(live.firstActive, (std::vector<BackgroundNumber>{81})) << c.stage;
    SeedRandom(5);
    Played back = Play(c.stage, c.script, 1);
    ASSERT_EQ(back.digests.size(), live.digests.size()) << c.stage;
    for (size_t i = 0; i < live.digests.size(); ++i)
      ASSERT_EQ(back.digests[i], live.digests[i]) << c.stage << ": first difference at frame " << i;
  }
}

}  // namespace
