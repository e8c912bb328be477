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
#include "tests/game/shell/replay_fixture.h"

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

using replay::EndStage;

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
  std::vector<BackgroundNumber> firstActive, lastActive;
  i32 endingFrames = 0;
  bool featherShown = false;
  f32 mostSpace = 0.0f;
};

class ReliefReplay : public ReplayHarness {
 protected:
  // The play of the stage under the script; each play's observations land in played[kind],
  // cleared here.
  ReplayPlay ReliefPlay(u32 stage, void (*script)()) {
    played[0] = played[1] = Played{};
    ReplayPlay play;
    play.start = [stage](u32 replayKind) { StartStageNext(stage, 0, 1, replayKind); };
    play.word = ScriptedWord;
    play.onPlay = [this, script](u32 replayKind, size_t) {
      gPlayState.hooks.script = script;
      Played& out = played[replayKind];
      if (out.firstActive.empty()) out.firstActive = ActiveBackgrounds;
      out.lastActive = ActiveBackgrounds;
      if (Running(85)) out.endingFrames = gBackground85.phaseFrames;
      if (Running(81)) {
        out.mostSpace = std::max(out.mostSpace, gBackground81.spaceAlpha);
        for (const Background81Feather& f : gBackground81.feathers) out.featherShown |= f.visible != 0;
      }
    };
    play.afterFrame = [](int) { PlatformRecordingCalls().clear(); };
    play.maxFrames = 3000;
    return play;
  }
  Played played[2];
};

TEST_F(ReliefReplay, Stage8PartTwoPlaysBackUpToTheEnding) {
  const ReplayPlay play = ReliefPlay(8, Steer8);
  SeedRandom(8181);
  const std::vector<u64> live = PlayReplay(play, 0);
  ASSERT_GE(live.size(), (size_t)kEndFrame8);
  EXPECT_EQ(played[0].lastActive, (std::vector<BackgroundNumber>{85}));
  EXPECT_GT(played[0].endingFrames, 200) << "the ending ran in live play";
  EXPECT_TRUE(played[0].featherShown);
  EXPECT_GT(played[0].mostSpace, 0.5f);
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

TEST_F(ReliefReplay, BattlesOverTheReliefPlayBackFrameForFrame) {
  struct Case {
    u32 stage;
    void (*script)();
  } cases[] = {{17, Steer17}, {18, Steer18}};
  for (const Case& c : cases) {
    const ReplayPlay play = ReliefPlay(c.stage, c.script);
    SeedRandom(1700 + c.stage);
    const std::vector<u64> live = PlayReplay(play, 0);
    ASSERT_GE(live.size(), (size_t)kEndFrameBattle) << c.stage;
    EXPECT_EQ(played[0].firstActive, (std::vector<BackgroundNumber>{81})) << c.stage;
    SeedRandom(5);
    const std::vector<u64> back = PlayReplay(play, 1);
    ASSERT_TRUE(SameDigests(back, live)) << c.stage;
  }
}

}  // namespace
