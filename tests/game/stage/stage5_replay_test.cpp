// Stage 5 played through the program from scripted words at HARD, steered through its busiest
// stretches (barrage 1 with its trolls, the bouq's second pass inserted in front of them, and
// barrage 2 with its humps), then played back from the recorded replay: the per-frame digest
// must be the same frame for frame.
#include <algorithm>

#include "game/enemy/enemy.h"
#include "game/shot/missile.h"
#include "game/background/background50.h"
#include "game/stage/stage.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

constexpr size_t kFrames = 1400;

InputMask ScriptedWord(int frame) {
  InputMask w = 0;
  switch ((frame / 37) % 4) {
    case 0: w |= INPUT_RIGHT | INPUT_UP; break;
    case 1: w |= INPUT_LEFT; break;
    case 2: w |= INPUT_DOWN; break;
    default: break;
  }
  if ((frame / 5) % 3 != 0) w |= INPUT_MAIN;
  if (frame % 61 == 7) w |= INPUT_DASH;
  return w;
}

using replay::EnterPhase;

void Steer5() {
  StageScript5();
  switch (gPlayState.frameIndex) {
    // The director tells background 50 as it enters phases 7 and 8; so does the steering.
    case 60:
      EnterPhase(7, 190);
      Background50SetPhase(7);
      break;
    case 400: EnterPhase(15, 495); break;
    case 600:
      EnterPhase(8, 0);
      Background50SetPhase(8);
      break;
    default: break;
  }
}

struct Played {
  size_t mostMissiles = 0;
  bool bouqInFront = false;  // the bouq's body at index 0 with older records behind it
  int humps = 0;
};

}  // namespace

class Stage5Replay : public ReplayHarness {};

TEST_F(Stage5Replay, BarragesAndTheBouqPlayBackTheSame) {
  Played played[2];
  ReplayPlay play;
  play.start = [](u32 replayKind) { StartStageNext(5, 0, 2, replayKind); };
  play.word = ScriptedWord;
  play.onPlay = [&](u32 replayKind, size_t) {
    gPlayState.hooks.script = Steer5;
    Played& out = played[replayKind];
    out.mostMissiles = std::max(out.mostMissiles, MissileList.size());
    if (!EnemyTable.empty() && EnemyTable[0].kind == 500 && EnemyTable.size() > 7) out.bouqInFront = true;
    out.humps = std::max(out.humps, (int)std::count_if(EnemyTable.begin(), EnemyTable.end(),
                                                       [](const EnemyRecord& e) { return e.kind == 200; }));
  };
  play.frames = kFrames;
  play.maxFrames = (int)kFrames + 200;
  SeedRandom(5055);
  const std::vector<u64> live = PlayReplay(play, 0);
  ASSERT_EQ(live.size(), kFrames);
  SeedRandom(7);  // playback reseeds from the replay
  const std::vector<u64> back = PlayReplay(play, 1);
  ASSERT_EQ(back.size(), kFrames);
  ASSERT_TRUE(SameDigests(back, live));
  EXPECT_GT(played[0].mostMissiles, 3u);
  EXPECT_TRUE(played[0].bouqInFront);
  EXPECT_GT(played[0].humps, 0);
}
