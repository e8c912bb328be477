// Stage 5 played through the program from scripted words at HARD, steered through its busiest
// stretches (barrage 1 with its trolls, the bouq's second pass inserted in front of them, and
// barrage 2 with its humps), then played back from the recorded replay: the per-frame digest
// must be the same frame for frame.
#include <algorithm>

#include "game/enemy/enemy.h"
#include "game/shot/missile.h"
#include "game/background/background50.h"
#include "game/stage/stage.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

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

void EnterPhase(u32 phase, u32 phaseFrame) {
  gPlayState.phase = phase;
  gPlayState.phaseFrames = phaseFrame;
}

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
  std::vector<u64> digests;
  size_t mostMissiles = 0;
  bool bouqInFront = false;  // the bouq's body at index 0 with older records behind it
  int humps = 0;
};

}  // namespace

class Stage5Replay : public GameHarness {
 protected:
  Played Play(u32 replayKind) {
    Played out;
    Run([&](int n) {
          if (n == 0) StartStageNext(5, 0, 2, replayKind);
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            gPlayState.hooks.script = Steer5;
            out.digests.push_back(PlayDigest());
            out.mostMissiles = std::max(out.mostMissiles, MissileList.size());
            if (!EnemyTable.empty() && EnemyTable[0].kind == 500 && EnemyTable.size() > 7) out.bouqInFront = true;
            out.humps = std::max(out.humps, (int)std::count_if(EnemyTable.begin(), EnemyTable.end(),
                                                               [](const EnemyRecord& e) { return e.kind == 200; }));
            if (out.digests.size() == kFrames) QuitApplication();
          }
          harness::HoldWord(replayKind == 0 ? ScriptedWord(n) : (InputMask)0);
        }, (int)kFrames + 200);
    return out;
  }
};

TEST_F(Stage5Replay, BarragesAndTheBouqPlayBackTheSame) {
  SeedRandom(5055);
  Played live = Play(0);
  ASSERT_EQ(live.digests.size(), kFrames);
  SeedRandom(7);  // playback reseeds from the replay
  Played back = Play(1);
  ASSERT_EQ(back.digests.size(), kFrames);
  for (size_t i = 0; i < kFrames; ++i) ASSERT_EQ(back.digests[i], live.digests[i]) << "frame " << i + 1;
  EXPECT_GT(live.mostMissiles, 3u);
  EXPECT_TRUE(live.bouqInFront);
  EXPECT_GT(live.humps, 0);
}
