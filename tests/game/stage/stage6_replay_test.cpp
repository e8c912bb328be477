// Stage 6 played through the program from scripted words at HARD, steered through the
// bombardment, the paired lasers of phase 7 and the rumbling wave A, then played back from the
// recorded replay: the per-frame digest must be the same frame for frame.
#include <algorithm>

#include "game/effect/effect.h"
#include "game/enemy/enemy.h"
#include "game/shot/laser.h"
#include "game/stage/stage.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

constexpr size_t kFrames = 1520;

InputMask ScriptedWord(int frame) {
  InputMask w = 0;
  switch ((frame / 41) % 4) {
    case 0: w |= INPUT_LEFT | INPUT_DOWN; break;
    case 1: w |= INPUT_UP; break;
    case 2: w |= INPUT_RIGHT; break;
    default: break;
  }
  if ((frame / 6) % 3 != 0) w |= INPUT_MAIN;
  if (frame % 47 == 11) w |= INPUT_DASH;
  return w;
}

using replay::EnterPhase;

void Steer6() {
  StageScript6();
  switch (gPlayState.frameIndex) {
    case 30: EnterPhase(5, 290); break;
    case 1100: EnterPhase(7, 90); break;
    case 1450: EnterPhase(2, 40); break;
    default: break;
  }
}

struct Played {
  int shells = 0;       // type-6800 effects seen at their creation
  size_t lasers = 0;    // the most lasers in the air
};

}  // namespace

class Stage6Replay : public ReplayHarness {};

TEST_F(Stage6Replay, BombardmentAndLasersPlayBackTheSame) {
  Played played[2];
  ReplayPlay play;
  play.start = [](u32 replayKind) { StartStageNext(6, 0, 2, replayKind); };
  play.word = ScriptedWord;
  play.onPlay = [&](u32 replayKind, size_t) {
    gPlayState.hooks.script = Steer6;
    Played& out = played[replayKind];
    for (const EffectRecord& e : EffectList) out.shells += e.type == 6800 && e.age <= 1;
    out.lasers = std::max(out.lasers, LaserList.size());
  };
  // The city's skies would pile up the recording device's calls over a long play.
  play.afterFrame = [](int) { PlatformRecordingCalls().clear(); };
  play.frames = kFrames;
  play.maxFrames = (int)kFrames + 200;
  SeedRandom(6066);
  const std::vector<u64> live = PlayReplay(play, 0);
  ASSERT_EQ(live.size(), kFrames);
  SeedRandom(9);
  const std::vector<u64> back = PlayReplay(play, 1);
  ASSERT_EQ(back.size(), kFrames);
  ASSERT_TRUE(SameDigests(back, live));
  EXPECT_GT(played[0].shells, 0);
  EXPECT_GE(played[0].lasers, 2u);
}
