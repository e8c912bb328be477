// Stage 8 with its event sets loaded, the heroine put through the roll, the rage, the embrace,
// the coat burst, the fall and the coat by a stand-in script, played live and back from its
// replay: the whole play digest must match frame for frame, and the sets of stage 8 are loaded.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/effect/blur.h"
#include "game/player/action_model_set.h"
#include "game/player/player_list.h"
#include "game/shell/save_data.h"
#include "platform/path.h"
#include "tests/game/player/open_arena.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

constexpr u32 kStage = 8;
constexpr u32 kEndFrame = 1400;

void Enter(i32 action, i32 frame) {
  PlayerList[0].action = action;
  PlayerList[0].actionFrame = frame;
}

// The events as the stage scripts enter them, phase starts included.
void EventScript() {
  OpenStageOneArena();
  PlayState& ps = gPlayState;
  if (PlayerList.empty()) return;
  PlayerRecord& she = PlayerList[0];
  switch (ps.frameIndex) {
    case 10: Enter(25, 670); break;
    case 400: she.actionFrame = 1000; break;  // the roll proper, with its bursts
    case 650: Enter(24, 0); break;
    case 700:
      she.actionFrame = 2000;
      she.inputAngle = std::atan2(0.0f - she.position.y, -50.0f - she.position.x);
      she.scriptSpeed = 12.0f;
      break;
    case 900: Enter(23, 0); break;
    case 950: Enter(21, 0); break;
    case 1000: Enter(20, 0); break;
    case 1020: Enter(18, 0); break;
    default: break;
  }
  if (ps.frameIndex == kEndFrame) {
    ps.endReason = 0;
    ps.endRequest = 1;
  }
}

i32 StandStill(i32 index) { return index; }

struct Played {
  std::vector<i32> actions;
  size_t rollFrames = 0, rageFrames = 0, embraceFrames = 0;
};

class EventReplay : public ReplayHarness {};

TEST_F(EventReplay, StageEightEventsPlayBackTheSame) {
  Played played[2];
  ReplayPlay play;
  play.start = [](u32 replayKind) {
    gConfigRecord.hyperType = 0;
    gBlur.blendMode = 1;
    StartStageNext(kStage, 0, 1, replayKind);
  };
  play.word = [](int n) { return n % 50 < 5 ? INPUT_LEFT | INPUT_MAIN : (InputMask)0; };
  play.onPlay = [&](u32 replayKind, size_t) {
    gPlayState.hooks.script = EventScript;
    gPlayState.hooks.enemyAi = StandStill;
    Played& out = played[replayKind];
    if (!PlayerList.empty()) out.actions.push_back(PlayerList[0].action);
    out.rollFrames = ActionModelSet[22].models.size();
    out.rageFrames = ActionModelSet[24].models.size();
    out.embraceFrames = ActionModelSet[23].models.size();
  };
  play.maxFrames = 2400;
  const std::vector<u64> live = PlayReplay(play, 0);
  const Played& l = played[0];
  ASSERT_EQ(live.size(), kEndFrame);
  EXPECT_EQ(l.rollFrames, 14u);
  EXPECT_EQ(l.rageFrames, 8u);
  EXPECT_EQ(l.embraceFrames, 3u);
  for (i32 a : {25, 24, 2, 23, 21, 20, 18})
    EXPECT_NE(std::find(l.actions.begin(), l.actions.end(), a), l.actions.end()) << a;

  int name = -1;
  ASSERT_NO_FATAL_FAILURE(SaveAndReloadReplay(&name));
  ASSERT_GE(name, 0);
  SeedRandom(99);
  const std::vector<u64> back = PlayReplay(play, 1);
  ASSERT_TRUE(SameDigests(back, live));
}

}  // namespace
