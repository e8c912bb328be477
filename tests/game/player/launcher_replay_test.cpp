// Each sub and special launcher played headless on stage 1 from scripted words (a tap, a held
// button, the dash forms, lock-on, the hyper attack and the dash hyper) and played back from
// its replay: the whole play digest must match frame for frame.
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <vector>

#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
#include "game/player/fuse.h"
#include "game/player/launcher.h"
#include "game/player/player_list.h"
#include "game/shell/save_data.h"
#include "game/stage/stage.h"
#include "platform/path.h"
#include "tests/game/player/open_arena.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

constexpr u32 kStage = 1;
constexpr u32 kEndFrame = 600;

// The words of one play; button is the slot's word (sub or special).
InputMask ScriptedWord(int frame, InputMask button) {
  InputMask w = 0;
  const int t = frame % 300;
  if (t >= 20 && t < 22) w |= button;   // a tap
  if (t == 40) w |= INPUT_LOCK;         // lock-on toggles
  if (t >= 60 && t < 120) w |= button;  // held: the repeats, the long wire
  if (t >= 70 && t < 90) w |= INPUT_UP;
  if (t >= 150 && t < 160) w |= INPUT_DASH;  // the dash forms
  if (t >= 152 && t < 154) w |= button;
  if (t >= 154 && t < 160) w |= INPUT_LEFT;
  if (t >= 199 && t < 202) w |= button;  // the hyper attack of the slot
  if (t == 200) w |= INPUT_HYPER;
  if (t >= 258 && t < 270) w |= INPUT_DASH;  // the dash hyper
  if (t >= 261 && t < 264) w |= button;
  if (t == 262) w |= INPUT_HYPER;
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

struct LauncherCase {
  const char* name;
  i32 first;
  bool special;  // in the special slot instead of the sub slot
  std::vector<i32> forms;  // the other actions the script reaches
};

void PrintTo(const LauncherCase& c, std::ostream* os) { *os << c.name << " (" << c.first << ")"; }

class LauncherReplay : public ReplayHarness, public ::testing::WithParamInterface<LauncherCase> {
 protected:
  // One play; the heroine's actions land in actions[kind].
  std::vector<u64> Play(u32 replayKind) {
    const LauncherCase& c = GetParam();
    const InputMask button = c.special ? INPUT_SPECIAL : INPUT_SUB;
    // Values every attack resets before it reads them; an earlier play's leftovers never reach
    // play, but the digest sees them.
    LauncherHyperMissileCount = 0;
    std::vector<Vector3>().swap(FusePath);
    FuseLinkCount = 0;
    actions[replayKind].clear();
    ReplayPlay play;
    play.start = [&c](u32 kind) {
      gConfigRecord.hyperType = 0;
      gMenuSelection.loadout[0] = 51;
      gMenuSelection.loadout[1] = c.special ? 70 : (u32)c.first;
      gMenuSelection.loadout[2] = c.special ? (u32)c.first : 63;
      gBlur.blendMode = 1;
      StartStageNext(kStage, 0, 1, kind);
    };
    play.word = [button](int n) { return ScriptedWord(n, button); };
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

TEST_P(LauncherReplay, AttacksAndHypersPlayBackTheSame) {
  const i32 first = GetParam().first;
  const std::vector<u64> live = Play(0);
  ASSERT_EQ(live.size(), kEndFrame);
  auto seen = [&](i32 action) { return std::find(actions[0].begin(), actions[0].end(), action) != actions[0].end(); };
  EXPECT_TRUE(seen(first));
  EXPECT_TRUE(seen(first + 1)) << "the hyper attack";
  for (i32 form : GetParam().forms) EXPECT_TRUE(seen(form)) << form;

  int name = -1;
  ASSERT_NO_FATAL_FAILURE(SaveAndReloadReplay(&name));
  ASSERT_GE(name, 0);
  SeedRandom(99);  // the generator stands elsewhere: playback reseeds from the replay
  const std::vector<u64> back = Play(1);
  ASSERT_TRUE(SameDigests(back, live));
}

INSTANTIATE_TEST_SUITE_P(SubAndSpecial, LauncherReplay,
                         ::testing::Values(LauncherCase{"Bazooka", 70, false, {}}, LauncherCase{"Artillery", 106, false, {}},
                                           LauncherCase{"Launcher", 102, false, {104}}, LauncherCase{"Shock", 99, false, {}},
                                           LauncherCase{"Pod", 79, false, {81}}, LauncherCase{"Trap", 73, false, {75, 76}},
                                           LauncherCase{"Bomber", 160, false, {162}}, LauncherCase{"Fuse", 187, false, {189}},
                                           LauncherCase{"Sprite", 164, false, {166}}, LauncherCase{"Accelerator", 192, false, {194}},
                                           LauncherCase{"BomberSpecial", 160, true, {162}}, LauncherCase{"FuseSpecial", 187, true, {189}},
                                           LauncherCase{"SpriteSpecial", 164, true, {166}}, LauncherCase{"TrapSpecial", 73, true, {75, 76}},
                                           LauncherCase{"AcceleratorSpecial", 192, true, {194}}),
                         [](const ::testing::TestParamInfo<LauncherCase>& info) { return std::string(info.param.name); });

}  // namespace
