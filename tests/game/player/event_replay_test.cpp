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
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/player/open_arena.h"
#include "tests/game/shell/game_harness.h"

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
  std::vector<u64> digests;
  std::vector<i32> actions;
  size_t rollFrames = 0, rageFrames = 0, embraceFrames = 0;
};

class EventReplay : public GameHarness {
 protected:
  Played Play(u32 replayKind) {
    Played out;
    bool ended = false;
    Run([&](int n) {
          if (n == 0) {
            gConfigRecord.hyperType = 0;
            gBlur.blendMode = 1;
            StartStageNext(kStage, 0, 1, replayKind);
          }
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            gPlayState.hooks.script = EventScript;
            gPlayState.hooks.enemyAi = StandStill;
            out.digests.push_back(PlayDigest());
            if (!PlayerList.empty()) out.actions.push_back(PlayerList[0].action);
            out.rollFrames = ActionModelSet[22].models.size();
            out.rageFrames = ActionModelSet[24].models.size();
            out.embraceFrames = ActionModelSet[23].models.size();
          } else if (n > 0 && !ended) {
            ended = true;
            QuitApplication();
          }
          harness::HoldWord(replayKind == 0 && n % 50 < 5 ? INPUT_LEFT | INPUT_MAIN : (InputMask)0);
        }, 2400);
    return out;
  }
};

TEST_F(EventReplay, StageEightEventsPlayBackTheSame) {
  Played live = Play(0);
  ASSERT_EQ(live.digests.size(), kEndFrame);
  EXPECT_EQ(live.rollFrames, 14u);
  EXPECT_EQ(live.rageFrames, 8u);
  EXPECT_EQ(live.embraceFrames, 3u);
  for (i32 a : {25, 24, 2, 23, 21, 20, 18})
    EXPECT_NE(std::find(live.actions.begin(), live.actions.end(), a), live.actions.end()) << a;

  char path[260] = {};
  ASSERT_GE(ReplayFindFreeName(path), 0);
  ASSERT_TRUE(ReplaySave(path, &gReplayRecord.header, &gReplayRecord.log));
  gReplayRecord = ReplayRecord{};
  ASSERT_TRUE(ReplayLoad(&gReplayRecord.header, path, &gReplayRecord.log));
  std::remove(PlatformTranslatePath(path).c_str());
  SeedRandom(99);
  Played back = Play(1);
  ASSERT_EQ(back.digests.size(), live.digests.size());
  for (size_t i = 0; i < live.digests.size(); ++i)
    ASSERT_EQ(back.digests[i], live.digests[i]) << "first difference at frame index " << i + 1;
}

}  // namespace
