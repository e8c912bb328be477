// Stage 1 played headless through the whole program from scripted words (flying, dashing,
// locking, the armed hyper pose) and played back from its replay: every field of every player
// record must match frame for frame.
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "game/shell/save_data.h"
#include "game/stage/stage.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/player/open_arena.h"
#include "tests/game/shell/game_harness.h"

namespace {

constexpr u32 kStage = 1;
constexpr u32 kEndFrame = 420;

// No slot buttons: a weapon action without entries would hold her still.
InputMask ScriptedWord(int frame) {
  InputMask w = 0;
  const int t = frame % 120;
  if (t >= 10 && t < 30) w |= INPUT_LEFT;
  if (t >= 30 && t < 50) w |= INPUT_UP | INPUT_RIGHT;
  if (t >= 50 && t < 52) w |= INPUT_DASH;
  if (t >= 60 && t < 90) w |= INPUT_DASH | INPUT_DOWN;
  if (t >= 90 && t < 100) w |= INPUT_RIGHT;
  if (frame % 200 == 100 || frame % 200 == 104) w |= INPUT_LOCK;
  if (frame == 150 || frame == 330) w |= INPUT_HYPER;
  return w;
}

// The stage's script, with enemies standing at random places to lock on to, a filled gauge for
// the hyper presses and a fixed end.
void ScriptedStage() {
  PlayState& ps = gPlayState;
  OpenStageOneArena();
  StageScript1();
  if (ps.frameIndex == 1 && !PlayerList.empty()) PlayerList[0].hyperGauge = 3.0f;
  if (ps.frameIndex % 40 == 3 && EnemyTable.size() < 6) {
    EnemyRecord e;
    EnemyRecordReset(&e);
    e.uniqueId = EnemyIssueUniqueId();
    i32 x = GetRandomInt(-250, 250);
    i32 y = GetRandomInt(-180, 180);
    e.position[0] = (f32)x;
    e.position[1] = (f32)y;
    e.hp = e.maxHp = 10;
    e.hittable = 1;
    e.visible = 1;
    EnemyTable.push_back(e);
  }
  if (ps.frameIndex == kEndFrame) {
    ps.endReason = 0;
    ps.endRequest = 1;
  }
}

i32 StandStill(i32 index) { return index; }

struct Played {
  std::vector<u64> digests;
  std::vector<i32> actions;
  bool locked = false, aura = false, armed = false;
};

class PlayerReplay : public GameHarness {
 protected:
  Played Play(u32 replayKind) {
    Played out;
    bool ended = false;
    Run([&](int n) {
          if (n == 0) {
            gConfigRecord.hyperType = 1;  // after the start-up has read the configuration
            StartStageNext(kStage, 0, 1, replayKind);
          }
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            gPlayState.hooks.script = ScriptedStage;
            gPlayState.hooks.enemyAi = StandStill;
            Digest d;
            DigestPlayers(d);
            out.digests.push_back(d.h);
            if (!PlayerList.empty()) {
              const PlayerRecord& p = PlayerList[0];
              out.actions.push_back(p.action);
              out.locked |= !p.lockedTargets.empty();
              out.aura |= p.hyperTimer > 0;
              out.armed |= p.hyperArmed == 1;
            }
          } else if (n > 0 && !ended) {
            ended = true;
            QuitApplication();
          }
          harness::HoldWord(replayKind == 0 ? ScriptedWord(n) : (InputMask)0);
        }, 1000);
    gConfigRecord.hyperType = 0;
    return out;
  }
};

TEST_F(PlayerReplay, FlyingDashingLockingAndTheArmedHyperPlayBackTheSame) {
  Played live = Play(0);
  ASSERT_EQ(live.digests.size(), kEndFrame);
  auto seen = [&](i32 action) { return std::find(live.actions.begin(), live.actions.end(), action) != live.actions.end(); };
  EXPECT_TRUE(seen(14));  // dashed
  EXPECT_TRUE(seen(16));  // the activation pose of hyper type 1
  EXPECT_TRUE(live.locked);
  EXPECT_TRUE(live.aura);
  EXPECT_TRUE(live.armed);

  // The heroine's sets load inside Game Init and go in Game Exit, each with its log pair.
  std::vector<std::string> marks = MarkLines();
  auto at = [&](const std::string& m) { return std::find(marks.begin(), marks.end(), m) - marks.begin(); };
  EXPECT_LT(at("Game Init start"), at("Model Player Init start"));
  EXPECT_EQ(at("Model Player Init start") + 1, at("Model Player Init orver"));
  EXPECT_LT(at("Model Player Init orver"), at("Game Init orver"));
  EXPECT_LT(at("Game Exit start"), at("Model Player Exit start"));
  EXPECT_EQ(at("Model Player Exit start") + 1, at("Model Player Exit orver"));
  EXPECT_LT(at("Model Player Exit orver"), at("Game Exit orver"));
  EXPECT_LT(at("Model Player Exit orver"), (long)marks.size());

  char path[260] = {};
  ASSERT_EQ(ReplayFindFreeName(path), 0);
  ASSERT_TRUE(ReplaySave(path, &gReplayRecord.header, &gReplayRecord.log));
  gReplayRecord = ReplayRecord{};
  ASSERT_TRUE(ReplayLoad(&gReplayRecord.header, path, &gReplayRecord.log));
  SeedRandom(99);  // the generator stands elsewhere: playback reseeds from the replay
  Played back = Play(1);
  ASSERT_EQ(back.digests.size(), live.digests.size());
  for (size_t i = 0; i < live.digests.size(); ++i)
    ASSERT_EQ(back.digests[i], live.digests[i]) << "first difference at frame index " << i + 1;
}

}  // namespace
