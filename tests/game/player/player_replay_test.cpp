// Stage 1 played headless through the whole program from scripted words (flying, dashing,
// locking, the armed hyper pose) and played back from its replay: every field of every player
// record must match frame for frame.
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "game/shell/save_data.h"
#include "game/stage/stage.h"
#include "tests/game/player/open_arena.h"
#include "tests/game/shell/replay_fixture.h"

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
    EnemyRecord e = StandingTarget(10);
    EnemyTable.push_back(e);
  }
  if (ps.frameIndex == kEndFrame) {
    ps.endReason = 0;
    ps.endRequest = 1;
  }
}

i32 StandStill(i32 index) { return index; }

struct Played {
  std::vector<i32> actions;
  bool locked = false, aura = false, armed = false;
};

class PlayerReplay : public ReplayHarness {
 protected:
  // One play with hyper type 1; its observations land in played[kind].
  std::vector<u64> Play(u32 replayKind) {
    played[replayKind] = Played{};
    ReplayPlay play;
    play.start = [](u32 kind) {
      gConfigRecord.hyperType = 1;  // after the start-up has read the configuration
      StartStageNext(kStage, 0, 1, kind);
    };
    play.word = ScriptedWord;
    // The players' part of the digest.
    play.digest = [] {
      Digest d;
      DigestPlayers(d);
      return d.h;
    };
    play.onPlay = [this](u32 kind, size_t) {
      gPlayState.hooks.script = ScriptedStage;
      gPlayState.hooks.enemyAi = StandStill;
      Played& out = played[kind];
      if (!PlayerList.empty()) {
        const PlayerRecord& p = PlayerList[0];
        out.actions.push_back(p.action);
        out.locked |= !p.lockedTargets.empty();
        out.aura |= p.hyperTimer > 0;
        out.armed |= p.hyperArmed == 1;
      }
    };
    play.maxFrames = 1000;
    const std::vector<u64> digests = PlayReplay(play, replayKind);
    gConfigRecord.hyperType = 0;
    return digests;
  }
  Played played[2];
};

TEST_F(PlayerReplay, FlyingDashingLockingAndTheArmedHyperPlayBackTheSame) {
  const std::vector<u64> live = Play(0);
  const Played& l = played[0];
  ASSERT_EQ(live.size(), kEndFrame);
  auto seen = [&](i32 action) { return std::find(l.actions.begin(), l.actions.end(), action) != l.actions.end(); };
  EXPECT_TRUE(seen(14));  // dashed
  EXPECT_TRUE(seen(16));  // the activation pose of hyper type 1
  EXPECT_TRUE(l.locked);
  EXPECT_TRUE(l.aura);
  EXPECT_TRUE(l.armed);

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

  int name = -1;
  ASSERT_NO_FATAL_FAILURE(SaveAndReloadReplay(&name));
  ASSERT_EQ(name, 0);
  SeedRandom(99);  // the generator stands elsewhere: playback reseeds from the replay
  const std::vector<u64> back = Play(1);
  ASSERT_TRUE(SameDigests(back, live));
}

}  // namespace
