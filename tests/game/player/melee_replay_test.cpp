// Each close-range weapon played headless on stage 1 from scripted words in the special slot (taps
// and chain presses, a held button, the dash form, lock-on and the hyper attack) and played back
// from its replay: the whole play digest must match frame for frame. EDGE's hyper is also played
// back as a fresh program would and after a stage that left a stale target serial.
#include <algorithm>
#include <cstdio>
#include <ostream>

#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
#include "game/player/edge.h"
#include "game/player/player_list.h"
#include "game/shell/save_data.h"
#include "game/stage/stage.h"
#include "platform/path.h"
#include "tests/game/player/open_arena.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

constexpr u32 kStage = 1;
constexpr u32 kEndFrame = 600;

InputMask ScriptedWord(int frame) {
  InputMask w = 0;
  const int t = frame % 300;
  if (t >= 20 && t < 22) w |= INPUT_SPECIAL;  // a tap
  if (t == 40) w |= INPUT_LOCK;               // lock-on toggles
  if (t >= 60 && t < 62) w |= INPUT_SPECIAL;  // a tap and chain presses
  for (int p = 73; p < 130; p += 6)
    if (t >= p && t < p + 2) w |= INPUT_SPECIAL;
  if (t >= 140 && t < 200) w |= INPUT_SPECIAL;  // held: the ram, the charge, the guard
  if (t >= 150 && t < 165) w |= INPUT_UP;
  if (t >= 210 && t < 220) w |= INPUT_DASH;  // the dash form
  if (t >= 212 && t < 214) w |= INPUT_SPECIAL;
  if (t >= 248 && t < 252) w |= INPUT_SPECIAL;  // the hyper attack of the held weapon
  if (t == 250) w |= INPUT_HYPER;
  return w;
}

void ScriptedStage() {
  OpenStageOneArena();
  StageScript1();
  PlayState& ps = gPlayState;
  if (ps.frameIndex % 100 == 1 && !PlayerList.empty()) PlayerList[0].hyperGauge = 3.0f;
  if (ps.frameIndex % 40 == 3 && EnemyTable.size() < 6) {
    EnemyRecord e = StandingTarget(400);
    e.hitShape.shape = HitShape{0.0f, 0.0f, 30.0f};
    EnemyTable.push_back(e);
  }
  if (ps.frameIndex == kEndFrame) {
    ps.endReason = 0;
    ps.endRequest = 1;
  }
}

i32 StandStill(i32 index) { return index; }

struct MeleeCase {
  const char* name;
  i32 first;
  i32 hyper;
};

void PrintTo(const MeleeCase& c, std::ostream* os) { *os << c.name << " (" << c.first << ")"; }

class MeleeReplay : public ReplayHarness, public ::testing::WithParamInterface<MeleeCase> {
 protected:
  // One play; the heroine's actions land in actions[kind].
  std::vector<u64> Play(u32 replayKind) {
    actions[replayKind].clear();
    ReplayPlay play;
    play.start = [this](u32 kind) {
      gConfigRecord.hyperType = 0;
      gMenuSelection.loadout[0] = 51;
      gMenuSelection.loadout[1] = 70;
      gMenuSelection.loadout[2] = (u32)GetParam().first;
      gBlur.blendMode = 1;
      StartStageNext(kStage, 0, 1, kind);
    };
    play.word = ScriptedWord;
    play.onPlay = [this](u32 kind, size_t) {
      gPlayState.hooks.script = ScriptedStage;
      gPlayState.hooks.enemyAi = StandStill;
      if (!PlayerList.empty()) actions[kind].push_back(PlayerList[0].action);
    };
    play.maxFrames = 1400;
    return PlayReplay(play, replayKind);
  }
  std::vector<i32> actions[2];
};

TEST_P(MeleeReplay, StrikesChainsHoldsDashesAndHyperPlayBackTheSame) {
  const std::vector<u64> live = Play(0);
  ASSERT_EQ(live.size(), kEndFrame);
  auto seen = [&](i32 action) { return std::find(actions[0].begin(), actions[0].end(), action) != actions[0].end(); };
  EXPECT_TRUE(seen(GetParam().first));
  EXPECT_TRUE(seen(GetParam().hyper)) << "the hyper attack";
  int name = -1;
  SaveAndReloadReplay(&name);
  EXPECT_GE(name, 0);
  SeedRandom(99);
  // What a stage before may leave behind: the serial a new stage's first target gets.
  EdgeHyperTarget = 100;
  EdgeHyperDamage = 30;
  const std::vector<u64> back = Play(1);
  EXPECT_TRUE(SameDigests(back, live)) << "after another stage";
  if (GetParam().first == 111) {
    // As a fresh program starts.
    EdgeHyperTarget = -1;
    EdgeHyperDamage = 50;
    const std::vector<u64> fresh = Play(1);
    EXPECT_TRUE(SameDigests(fresh, live)) << "fresh";
  }
}

INSTANTIATE_TEST_SUITE_P(CloseRange, MeleeReplay,
                         ::testing::Values(MeleeCase{"Sword", 63, 64}, MeleeCase{"SwordL", 177, 178},
                                           MeleeCase{"Edge", 111, 112}, MeleeCase{"Lance", 170, 171},
                                           MeleeCase{"PileBunker", 120, 121}, MeleeCase{"Zapper", 180, 181}),
                         [](const ::testing::TestParamInfo<MeleeCase>& info) { return std::string(info.param.name); });

}  // namespace
