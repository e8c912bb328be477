// Stage 6 and the battles of stages 6 and 7 (15 and 16) with their backgrounds, played headless
// from scripted words under a script that commands background 60 as the stage-6 script does,
// then played back from the recorded replay: the per-frame digest (the fires' lists, the phases,
// the generator, the heroine the opening holds down) must be the same frame for frame.
#include <algorithm>
#include <ostream>
#include <string>

#include "engine/random.h"
#include "game/background/background60.h"
#include "game/background/background65.h"
#include "game/player/player_list.h"
#include "game/stage/stage.h"
#include "platform/device.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

constexpr u32 kEndFrame = 1400;

InputMask ScriptedWord(int frame) {
  switch ((frame / 43) % 5) {
    case 0: return INPUT_LEFT | INPUT_UP;
    case 1: return INPUT_RIGHT | INPUT_DASH;
    case 2: return INPUT_DOWN;
    case 3: return INPUT_UP | INPUT_RIGHT;
    default: return 0;
  }
}

using replay::EnterPhase;

// Stage 6 shortened: the opening that holds the heroine down, the bombardment, then the waves
// that turn the wind, and the rings at the end.
void Steer6() {
  StageScript6();
  const u32 f = gPlayState.frameIndex;
  if (f == 1) EnterPhase(1);
  if (f == 550) {
    EnterPhase(2);
    Background60SetPhase(300);
  }
  if (f == 800) {
    EnterPhase(3);
    Background60SetPhase(310);
  }
  if (f == 900) {
    EnterPhase(4);
    Background60SetPhase(320);
  }
  if (f == 1000) {
    EnterPhase(5);
    Background60SetPhase(350);
  }
  if (f == 1100) {
    EnterPhase(6);
    Background60SetPhase(360);
  }
  if (f == 1200) {
    EnterPhase(7);
    Background60SetPhase(400);
  }
  replay::EndStageAt(f, kEndFrame);
}

void Steer15() {
  StageScript15();
  replay::EndStageAt(gPlayState.frameIndex, kEndFrame);
}

void Steer16() {
  StageScript16();
  replay::EndStageAt(gPlayState.frameIndex, kEndFrame);
}

struct Played {
  std::vector<BackgroundNumber> active;
  u32 burning = 0;
  size_t rings = 0;
  f32 lowestHeroine = 0.0f;
};

struct ReplayCase {
  const char* name;
  u32 stage, mode;
  void (*script)();
  BackgroundNumber background;
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

class BurningCityPlayback : public ReplayHarness, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(BurningCityPlayback, PlaysBackFrameForFrame) {
  const ReplayCase& c = GetParam();
  Played played[2];
  ReplayPlay play;
  play.start = [&](u32 replayKind) { StartStageNext(c.stage, c.mode, 1, replayKind); };
  play.word = ScriptedWord;
  play.onPlay = [&](u32 replayKind, size_t) {
    gPlayState.hooks.script = c.script;
    Played& out = played[replayKind];
    if (out.active.empty()) out.active = ActiveBackgrounds;
    out.burning = 0;
    for (const CityFirePoint& p : gBackground60.firePoints) out.burning += p.burning;
    out.rings = c.stage == 6 ? gBackground60.rings.size() : gBackground65.rings.size();
    const i32 p = PlayerFindById(ManualPlayerId);
    if (p >= 0) out.lowestHeroine = std::min(out.lowestHeroine, PlayerList[(size_t)p].position.y);
  };
  // The headless device records every call: the spheres of these skies would pile up
  // gigabytes of vertices over a play that nothing here reads back.
  play.afterFrame = [](int) { PlatformRecordingCalls().clear(); };
  play.maxFrames = 3000;
  SeedRandom(6060 + c.stage);
  const std::vector<u64> live = PlayReplay(play, 0);
  ASSERT_GE(live.size(), (size_t)kEndFrame);
  EXPECT_EQ(played[0].active, (std::vector<BackgroundNumber>{c.background}));
  SeedRandom(3);  // the generator stands elsewhere: playback reseeds from the replay
  const std::vector<u64> back = PlayReplay(play, 1);
  ASSERT_TRUE(SameDigests(back, live));
  EXPECT_GT(played[0].rings, 0u);
  if (c.stage == 6) {
    EXPECT_EQ(played[0].burning, 22u) << "the bombardment set every point burning";
    EXPECT_EQ(played[0].lowestHeroine, -5500.0f) << "the opening held the heroine down";
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, BurningCityPlayback,
                         ::testing::Values(ReplayCase{"Stage6", 6, 0, Steer6, 60},
                                           ReplayCase{"Battle15", 15, 2, Steer15, 65},
                                           ReplayCase{"Battle16", 16, 2, Steer16, 65}),
                         [](const ::testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.name); });

}  // namespace
