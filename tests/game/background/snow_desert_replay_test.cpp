// Stages 2, 11 (below and at the fourth difficulty) and 3 with their backgrounds, played headless
// from scripted words under scripts that steer the backgrounds as the stage scripts do, then
// played back from the recorded replay: the per-frame digest (backgrounds, 2-D view, random
// generator, the heroine the gusts push) must be the same frame for frame.
#include <ostream>
#include <string>

#include "engine/random.h"
#include "game/background/background20.h"
#include "game/background/background25.h"
#include "game/background/background30.h"
#include "game/effect/smoke.h"
#include "game/player/player_list.h"
#include "game/stage/stage.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

constexpr u32 kEndFrame = 1000;

// Low over the floor most of the time (the desert's sand smoke), with turns and dashes.
InputMask ScriptedWord(int frame) {
  switch ((frame / 41) % 6) {
    case 0: return INPUT_RIGHT | INPUT_DOWN;
    case 1: return INPUT_DOWN | INPUT_DASH;
    case 2: return INPUT_LEFT | INPUT_DOWN;
    case 3: return INPUT_UP;
    case 4: return INPUT_DOWN;
    default: return 0;
  }
}

using replay::EnterPhase;

// Stage 2: the flight's phases in a shortened order, the arena sized from the zoom every frame.
void Steer2() {
  PlayState& ps = gPlayState;
  StageScript2();
  const u32 f = ps.frameIndex;
  if (f == 1) EnterPhase(1);
  if (f == 100) EnterPhase(3);  // a 600-frame gust from its frame 100
  if (f == 500) EnterPhase(4);  // a 1000-frame gust from its frame 100
  if (f == 700) EnterPhase(5);
  if (f == 850) EnterPhase(11);
  ps.arenaHalfWidth = gScreenView.zoom * 320.0f;
  ps.arenaHalfHeight = gScreenView.zoom * 240.0f;
  replay::EndStageAt(f, kEndFrame);
}

// Stage 11: the boss view at once, the entry, the battle; at the fourth difficulty the boss's
// phases of background 25.
void Steer11() {
  PlayState& ps = gPlayState;
  StageScript11();
  const u32 f = ps.frameIndex;
  if (f == 1) {
    gScreenView.zoom = 1.0f;
    EnterPhase(11);
    Background20SetBossView();
  }
  if (f == 300) EnterPhase(16);
  if (f == 200) gBackground25.BackgroundPhase = 200;
  if (f == 500) gBackground25.BackgroundPhase = 300;
  if (f == 800) gBackground25.BackgroundPhase = 100;
  ps.arenaHalfWidth = gScreenView.zoom * 320.0f;
  ps.arenaHalfHeight = gScreenView.zoom * 240.0f;
  replay::EndStageAt(f, kEndFrame);
}

// Stage 3: down into the dunes (shortened), along them, and up again with the tornado.
void Steer3() {
  PlayState& ps = gPlayState;
  StageScript3();
  const u32 f = ps.frameIndex;
  if (f == 1) {
    ps.arenaHalfWidth = 320.0f;
    ps.arenaHalfHeight = 240.0f;
    gScreenView.zoom = 1.0f;
    gBackground30.cameraHeight = 500.0f;
    EnterPhase(1);
    // Free flight from the start, not kept inside the arena: the arrival would hold her high.
    const i32 p = PlayerFindById(ManualPlayerId);
    if (p >= 0) {
      PlayerList[(size_t)p].action = 0;
      PlayerList[(size_t)p].actionFrame = 0;
      PlayerList[(size_t)p].control = 0;
    }
  }
  if (f == 100) {
    EnterPhase(3);
    gBackground30.cameraHeight = 150.0f;
  }
  if (f == 150) EnterPhase(4);
  if (ps.phase == 4 && gBackground30.cameraHeight <= 60.0f) EnterPhase(5);
  if (f == 450) EnterPhase(6);
  if (f == 900) EnterPhase(7);
  replay::EndStageAt(f, kEndFrame);
}

struct Played {
  std::vector<BackgroundNumber> active;
  f32 heroineX = 0.0f;
  size_t puffs = 0;
  f32 zoomPeak = 0.0f;
};

struct ReplayCase {
  const char* name;
  u32 stage, mode, difficulty;
  void (*script)();
  BackgroundNumber background;
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

// One stage a case, so that the long plays run side by side.
class SnowAndDesertPlayback : public ReplayHarness, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(SnowAndDesertPlayback, PlaysBackFrameForFrame) {
  const ReplayCase& c = GetParam();
  Played played[2];
  ReplayPlay play;
  play.start = [&](u32 replayKind) { StartStageNext(c.stage, c.mode, c.difficulty, replayKind); };
  play.word = ScriptedWord;
  play.onPlay = [&](u32 replayKind, size_t) {
    gPlayState.hooks.script = c.script;
    Played& out = played[replayKind];
    if (out.active.empty()) out.active = ActiveBackgrounds;
    const i32 p = PlayerFindById(ManualPlayerId);
    if (p >= 0) out.heroineX = PlayerList[p].position.x;
    out.puffs = SmokeList.size();
    out.zoomPeak = std::max(out.zoomPeak, gScreenView.zoom);
  };
  play.maxFrames = 2500;
  SeedRandom(2024 + c.stage + c.difficulty);
  const std::vector<u64> live = PlayReplay(play, 0);
  ASSERT_GE(live.size(), (size_t)kEndFrame);
  EXPECT_EQ(played[0].active, (std::vector<BackgroundNumber>{c.background}));
  SeedRandom(7);  // the generator stands elsewhere: playback reseeds from the replay
  const std::vector<u64> back = PlayReplay(play, 1);
  ASSERT_TRUE(SameDigests(back, live));
  EXPECT_EQ(played[1].heroineX, played[0].heroineX);
  if (c.stage == 2) {
    EXPECT_GT(played[0].zoomPeak, 1.1f) << "phase 5 zoomed the view out";
  }
  if (c.stage == 3) {
    EXPECT_GT(played[0].puffs, 0u) << "the heroine flew low over the sand";
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, SnowAndDesertPlayback,
                         ::testing::Values(ReplayCase{"Stage2", 2, 0, 1, Steer2, 20},
                                           ReplayCase{"Stage11", 11, 2, 1, Steer11, 20},
                                           ReplayCase{"Stage11FourthDifficulty", 11, 2, 3, Steer11, 25},
                                           ReplayCase{"Stage3", 3, 0, 1, Steer3, 30}),
                         [](const ::testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.name); });

}  // namespace
