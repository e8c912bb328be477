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
#include "tests/game/shell/replay_fixture.h"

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

using replay::EnterPhase;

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
  replay::EndStageAt(f, kEndFrame);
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
  replay::EndStageAt(f, kEndFrame);
}

// Stage 14: the orbit from the start, the boss's fades on background 55.
void Steer14() {
  StageScript14();
  const u32 f = gPlayState.frameIndex;
  if (f == 100 || f == 500) Background55StartRingFade();
  replay::EndStageAt(f, kEndFrame);
}

struct Played {
  std::vector<BackgroundNumber> active;
  f32 heroineX = 0.0f;
  u32 underwaterFrames = 0;
  size_t peakPuffs = 0;
  f32 peakRing = 0.0f;
};

struct ReplayCase {
  const char* name;
  u32 stage, mode;
  void (*script)();
  BackgroundNumber background;
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

class SeaAndCityPlayback : public ReplayHarness, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(SeaAndCityPlayback, PlaysBackFrameForFrame) {
  const ReplayCase& c = GetParam();
  Played played[2];
  ReplayPlay play;
  play.start = [&](u32 replayKind) { StartStageNext(c.stage, c.mode, 1, replayKind); };
  play.word = ScriptedWord;
  play.onPlay = [&](u32 replayKind, size_t) {
    gPlayState.hooks.script = c.script;
    Played& out = played[replayKind];
    if (out.active.empty()) out.active = ActiveBackgrounds;
    const i32 p = PlayerFindById(ManualPlayerId);
    if (p >= 0) out.heroineX = PlayerList[p].position.x;
    if (c.stage == 4 && gBackground40.underwater) out.underwaterFrames += 1;
    out.peakPuffs = std::max(out.peakPuffs, SmokeList.size());
    out.peakRing = std::max(out.peakRing, c.stage == 14 ? Background55GetRingAlpha() : Background50GetRingAlpha());
  };
  play.maxFrames = 2500;
  SeedRandom(4040 + c.stage);
  const std::vector<u64> live = PlayReplay(play, 0);
  ASSERT_GE(live.size(), (size_t)kEndFrame);
  EXPECT_EQ(played[0].active, (std::vector<BackgroundNumber>{c.background}));
  SeedRandom(9);  // the generator stands elsewhere: playback reseeds from the replay
  const std::vector<u64> back = PlayReplay(play, 1);
  ASSERT_TRUE(SameDigests(back, live));
  EXPECT_EQ(played[1].heroineX, played[0].heroineX);
  if (c.stage == 4) {
    EXPECT_GT(played[0].underwaterFrames, 100u) << "the camera dived";
    EXPECT_LT(played[0].underwaterFrames, 700u) << "and came up again";
    EXPECT_GT(played[0].peakPuffs, 10u) << "bubbles rose from the heroine";
  } else {
    // The rise overshoots for one step.
    EXPECT_GT(played[0].peakRing, 1.0f) << "a ring fade ran";
    EXPECT_LT(played[0].peakRing, 1.03f);
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, SeaAndCityPlayback,
                         ::testing::Values(ReplayCase{"Stage4", 4, 0, Steer4, 40},
                                           ReplayCase{"Stage5", 5, 0, Steer5, 50},
                                           ReplayCase{"Stage14", 14, 2, Steer14, 55}),
                         [](const ::testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.name); });

}  // namespace
