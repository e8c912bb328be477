// Stages 4 and 5 and the stage-5 battle of match play (stage 14) with their backgrounds, played
// headless from scripted words under scripts that steer the backgrounds as the stage scripts and
// the boss do, then played back from the recorded replay: the per-frame digest (backgrounds with
// the movement tuning, the random generator the bubbles draw from, the heroine) must be the same
// frame for frame.
#include <ostream>
#include <string>

#include "engine/random.h"
#include "game/background/background40.h"
#include "game/background/background50.h"
#include "game/background/background55.h"
#include "game/effect/smoke.h"
#include "game/player/player_list.h"
#include "game/stage/stage.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

namespace {

constexpr u32 kEndFrame = 1000;

// Turns and dashes, so that the bubbles come in both counts.
InputMask ScriptedWord(int frame) {
  switch ((frame / 37) % 5) {
    case 0: return INPUT_RIGHT | INPUT_UP;
    case 1: return INPUT_DOWN | INPUT_DASH;
    case 2: return INPUT_LEFT;
    case 3: return INPUT_UP | INPUT_DASH;
    default: return 0;
  }
}

void EnterPhase(u32 phase) {
  gPlayState.phase = phase;
  gPlayState.phaseFrames = 0;
}

void EndAt(u32 f) {
  if (f == kEndFrame) {
    gPlayState.endReason = 0;
    gPlayState.endRequest = 1;
  }
}

// Stage 4, shortened: down to the sea and under it, up again, the rain, the sway.
void Steer4() {
  Background40State& s = gBackground40;
  StageScript4();
  const u32 f = gPlayState.frameIndex;
  if (f == 1) {
    s.cameraPosition.y = -40.0f;
    EnterPhase(3);
  }
  if (f == 200) EnterPhase(4);
  if (f == 400) {
    s.cameraPosition.y = -55.0f;
    EnterPhase(5);
  }
  if (f == 600) {
    EnterPhase(9);
    Background40StartRainLayer();
  }
  if (f == 800) {
    EnterPhase(16);
    s.frameCounter = 0;
  }
  EndAt(f);
}

// Stage 5, shortened: the flight's phases, the orbit, ring fades started as the boss starts them.
void Steer5() {
  StageScript5();
  const u32 f = gPlayState.frameIndex;
  if (f == 1) EnterPhase(10);
  if (f == 60) EnterPhase(1);
  if (f == 120) EnterPhase(2);
  if (f == 200) EnterPhase(3);
  if (f == 300) EnterPhase(4);
  if (f == 400) EnterPhase(5);
  if (f == 450) EnterPhase(15);
  if (f == 500) {
    EnterPhase(7);
    Background50SetPhase(7);
  }
  if (f == 600) {
    EnterPhase(8);
    Background50SetPhase(8);
  }
  if (f == 650 || f == 700) Background50StartRingFade();
  if (f == 750) EnterPhase(16);
  EndAt(f);
}

// Stage 14: the orbit from the start, the boss's fades on background 55.
void Steer14() {
  StageScript14();
  const u32 f = gPlayState.frameIndex;
  if (f == 100 || f == 500) Background55StartRingFade();
  EndAt(f);
}

struct Played {
  std::vector<u64> digests;
  std::vector<BackgroundNumber> active;
  f32 heroineX = 0.0f;
  u32 underwaterFrames = 0;
  size_t peakPuffs = 0;
  f32 peakRing = 0.0f;
};

class SeaAndCityReplay : public GameHarness {
 protected:
  Played Play(u32 stage, u32 mode, void (*script)(), u32 replayKind) {
    Played out;
    bool ended = false;
    Run([&](int n) {
          if (n == 0) StartStageNext(stage, mode, 1, replayKind);
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            gPlayState.hooks.script = script;
            out.digests.push_back(PlayDigest());
            if (out.active.empty()) out.active = ActiveBackgrounds;
            const i32 p = PlayerFindById(ManualPlayerId);
            if (p >= 0) out.heroineX = PlayerList[p].position.x;
            if (stage == 4 && gBackground40.underwater) out.underwaterFrames += 1;
            out.peakPuffs = std::max(out.peakPuffs, SmokeList.size());
            out.peakRing = std::max(out.peakRing, stage == 14 ? Background55GetRingAlpha() : Background50GetRingAlpha());
          } else if (n > 0 && !ended) {
            ended = true;
            QuitApplication();
          }
          harness::HoldWord(replayKind == 0 ? ScriptedWord(n) : (InputMask)0);
        }, 2500);
    return out;
  }
};

struct ReplayCase {
  const char* name;
  u32 stage, mode;
  void (*script)();
  BackgroundNumber background;
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

class SeaAndCityPlayback : public SeaAndCityReplay, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(SeaAndCityPlayback, PlaysBackFrameForFrame) {
  const ReplayCase& c = GetParam();
  SeedRandom(4040 + c.stage);
  Played live = Play(c.stage, c.mode, c.script, 0);
  ASSERT_GE(live.digests.size(), (size_t)kEndFrame);
  EXPECT_EQ(live.active, (std::vector<BackgroundNumber>{c.background}));
  SeedRandom(9);  // the generator stands elsewhere: playback reseeds from the replay
  Played back = Play(c.stage, c.mode, c.script, 1);
  ASSERT_EQ(back.digests.size(), live.digests.size());
  for (size_t i = 0; i < live.digests.size(); ++i)
    ASSERT_EQ(back.digests[i], live.digests[i]) << "first difference at frame " << i;
  EXPECT_EQ(back.heroineX, live.heroineX);
  if (c.stage == 4) {
    EXPECT_GT(live.underwaterFrames, 100u) << "the camera dived";
    EXPECT_LT(live.underwaterFrames, 700u) << "and came up again";
    EXPECT_GT(live.peakPuffs, 10u) << "bubbles rose from the heroine";
  } else {
    // The rise overshoots for one step.
    EXPECT_GT(live.peakRing, 1.0f) << "a ring fade ran";
    EXPECT_LT(live.peakRing, 1.03f);
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, SeaAndCityPlayback,
                         ::testing::Values(ReplayCase{"Stage4", 4, 0, Steer4, 40},
                                           ReplayCase{"Stage5", 5, 0, Steer5, 50},
                                           ReplayCase{"Stage14", 14, 2, Steer14, 55}),
                         [](const ::testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.name); });

}  // namespace
