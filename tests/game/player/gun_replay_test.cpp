// Each main gun played headless on stage 1 from scripted words (a tap, a held charge, a dash
// shot, lock-on, the hyper attack of either hyper type and the dash hyper) and played back
// from its replay: the whole play digest must match frame for frame.
#include <algorithm>
#include <cstdio>
#include <ostream>

#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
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
  if (t >= 20 && t < 22) w |= INPUT_MAIN;   // a tap
  if (t == 40) w |= INPUT_LOCK;             // lock-on toggles
  if (t >= 60 && t < 120) w |= INPUT_MAIN;  // held: the charge or the stream
  if (t >= 70 && t < 90) w |= INPUT_UP;     // walking while it charges
  if (t >= 150 && t < 160) w |= INPUT_DASH;
  if (t >= 152 && t < 154) w |= INPUT_MAIN;  // the dash shot
  if (t >= 154 && t < 160) w |= INPUT_LEFT;
  if (t == 200) w |= INPUT_HYPER;             // type 0 fires, type 1 arms
  if (t >= 230 && t < 232) w |= INPUT_MAIN;   // the armed slot's hyper attack
  if (t >= 258 && t < 270) w |= INPUT_DASH;   // the dash hyper
  if (t == 262) w |= INPUT_HYPER;
  if (t >= 263 && t < 265) w |= INPUT_MAIN;
  return w;
}

void ScriptedStage() {
  OpenStageOneArena();
  StageScript1();
  PlayState& ps = gPlayState;
  if (ps.frameIndex % 100 == 1 && !PlayerList.empty()) PlayerList[0].hyperGauge = 3.0f;
  if (ps.frameIndex % 40 == 3 && EnemyTable.size() < 6) {
    EnemyRecord e = StandingTarget(100000);
    EnemyTable.push_back(e);
  }
  if (ps.frameIndex == kEndFrame) {
    ps.endReason = 0;
    ps.endRequest = 1;
  }
}

i32 StandStill(i32 index) { return index; }

struct GunCase {
  const char* name;
  i32 first;
};

void PrintTo(const GunCase& c, std::ostream* os) { *os << c.name << " (" << c.first << ")"; }

class GunReplay : public ReplayHarness, public ::testing::WithParamInterface<GunCase> {
 protected:
  // One play with the hyper type; the heroine's actions land in actions[kind].
  std::vector<u64> Play(u32 replayKind, u8 hyperType) {
    actions[replayKind].clear();
    ReplayPlay play;
    play.start = [this, hyperType](u32 kind) {
      gConfigRecord.hyperType = hyperType;  // after the start-up has read the configuration
      gMenuSelection.loadout[0] = (u32)GetParam().first;
      gMenuSelection.loadout[1] = 70;
      gMenuSelection.loadout[2] = 63;
      // Blur Init leaves the blend mode of the last blur (read only once a new blur sets
      // it again); both plays start from the first one's.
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
    const std::vector<u64> digests = PlayReplay(play, replayKind);
    gConfigRecord.hyperType = 0;
    return digests;
  }
  std::vector<i32> actions[2];
};

TEST_P(GunReplay, TapsChargesDashShotsAndHypersPlayBackTheSame) {
  const i32 first = GetParam().first;
  for (u8 hyperType : {0, 1}) {
    const std::vector<u64> live = Play(0, hyperType);
    ASSERT_EQ(live.size(), kEndFrame) << (int)hyperType;
    auto seen = [&](i32 action) { return std::find(actions[0].begin(), actions[0].end(), action) != actions[0].end(); };
    EXPECT_TRUE(seen(first)) << (int)hyperType;
    EXPECT_TRUE(seen(first + 1)) << "the hyper attack, type " << (int)hyperType;

    int name = -1;
    ASSERT_NO_FATAL_FAILURE(SaveAndReloadReplay(&name));
    ASSERT_GE(name, 0);
    SeedRandom(99);  // the generator stands elsewhere: playback reseeds from the replay
    const std::vector<u64> back = Play(1, hyperType);
    ASSERT_TRUE(SameDigests(back, live)) << "hyper type " << (int)hyperType;
  }
}

INSTANTIATE_TEST_SUITE_P(MainGuns, GunReplay,
                         ::testing::Values(GunCase{"RifleM", 51}, GunCase{"RifleC", 55}, GunCase{"RifleS", 59},
                                           GunCase{"RifleH", 156}, GunCase{"Bullet", 84}, GunCase{"MachineGun", 115},
                                           GunCase{"PulseGun", 150}, GunCase{"Buster", 89}, GunCase{"FlameThrower", 93}),
                         [](const ::testing::TestParamInfo<GunCase>& info) { return std::string(info.param.name); });

}  // namespace
