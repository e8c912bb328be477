// Stage 7 played headless through the program with its own script, create function and behaviour,
// live and then played back from the recorded replay: the per-frame digest must be the same.
// The first run goes from the opening (the group idles through the talk, then leaves while the view
// narrows) into the base and its core's ordered attacks, until the base has gone and the fortress
// comes in; the second enters the last phase with an empty table, so the fortress comes in and
// fights. Where a fight would take minutes, the test
// moves the base on by writing its state, and writes the core's hit points or the phase as hits
// would; both runs write the same values on the same frames.
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/player/player_list.h"
#include "game/shell/mode3d.h"
#include "game/shell/talk.h"
#include "game/shot/beam.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"
#include "game/stage/stage.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

namespace {

InputMask Word(int frame) {
  InputMask w = 0;
  switch ((frame / 43) % 5) {
    case 0: w |= INPUT_UP; break;
    case 1: w |= INPUT_LEFT | INPUT_DOWN; break;
    case 2: w |= INPUT_RIGHT; break;
    case 3: w |= INPUT_DOWN; break;
    default: break;
  }
  if ((frame / 6) % 3 != 0) w |= INPUT_MAIN;
  if (frame % 67 == 30) w |= INPUT_DASH;
  return w;
}

EnemyRecord* Kind(i32 kind) {
  const i32 i = EnemyFindByKind(kind);
  return i >= 0 ? &EnemyTable[(size_t)i] : nullptr;
}

// What a run saw besides its digests.
struct Played {
  std::vector<u64> digests;
  std::set<i32> phases;
  std::set<i32> carrierStates;
  std::set<i32> rootStates;
  std::set<i32> coreOrders;  // the sub-patterns the core ran
  std::set<i32> kinds;
  std::set<i32> lasers;
  std::set<TypeId> beams, missiles;
  std::set<i32> effects;
  f32 zoomAtLeave = 0.0f, zoomAfterLeave = 0.0f;
  i32 battleFrames = 0;
  bool realHooks = true;
  bool cleared = false;
};

// The steering of one run: called at the end of every game frame, it may write the state the test
// moves on; it returns true when the run has seen enough.
using Steer = bool (*)(Played& out, i32 frame);

void Watch(Played& out) {
  out.realHooks = out.realHooks && gPlayState.hooks.enemyAi == EnemyAiStage7 &&
                  gPlayState.hooks.script == StageScript7 && gPlayState.hooks.create == EnemyCreateStage7;
  out.phases.insert((i32)gPlayState.phase);
  if (const EnemyRecord* c = Kind(5000)) out.carrierStates.insert(c->subStep);
  if (const EnemyRecord* r = Kind(1000)) out.rootStates.insert(r->subStep);
  const i32 core = EnemyFindById(BossUniqueId);
  if (core >= 0) out.coreOrders.insert(EnemyTable[(size_t)core].subStep);
  for (const EnemyRecord& e : EnemyTable) out.kinds.insert(e.kind);
  for (const LaserRecord& l : LaserList)
    if (l.side == 2) out.lasers.insert(l.type);
  for (const BeamRecord& b : BeamList)
    if (b.side == 2) out.beams.insert(b.type);
  for (const MissileRecord& m : MissileList)
    if (m.side == 2) out.missiles.insert(m.type);
  for (const EffectRecord& e : EffectList) out.effects.insert(e.type);
}

// From the opening through the base: the talk is cut short, the group leaves by itself, and the
// base is moved past its long barrages into each fight that orders the core; the run ends when the
// base and all its parts have left and the fortress enters.
bool ThroughTheBase(Played& out, i32 frame) {
  (void)frame;
  if (gPlayState.phase == 10 && g_talk.active && gPlayState.phaseFrames == 60) TalkExit();
  const EnemyRecord* group = Kind(5000);
  if (group && group->subStep == 90 && out.zoomAtLeave == 0.0f) out.zoomAtLeave = gScreenView.zoom;
  EnemyRecord* root = Kind(1000);
  if (root == nullptr) {
    if (gPlayState.phase == 1 && group == nullptr && out.zoomAfterLeave == 0.0f) out.zoomAfterLeave = gScreenView.zoom;
    // The base has gone with all its parts: the fortress comes in.
    return group && group->subStep == 95;
  }
  const i32 core = EnemyFindById(BossUniqueId);
  EnemyRecord* c = core >= 0 ? &EnemyTable[(size_t)core] : nullptr;
  if (root->subStep == 100 && root->stepTimer == 150) {
    // Past the opening barrage: the base swells up to the core fight.
    root->subStep = 900;
    root->stepTimer = 590;
    root->scaleX = 0.98f;
  }
  if (root->subStep == 1000 && root->stepTimer == 310 && c) c->hp = 10000;  // the core fight is won
  if (root->subStep == 1900 && root->stepTimer == 10) root->scaleX = 0.27f;  // shrunk nearly back
  if (root->subStep == 2000 && root->stepTimer == 50) {
    // Past the second barrage, just before the burners turn.
    root->subStep = 2900;
    root->stepTimer = 90;
    root->scaleX = 0.98f;
  }
  if (root->subStep == 3000 && root->stepTimer == 610 && c) c->hp = 5000;  // the wheel fight is won
  return false;
}

// The last phase entered with an empty table: the fortress comes in and fights; the test writes
// phase 3 at battle frame 1500 as the core would, lets the storm play, then defeats the core, and
// the fortress blows up.
constexpr i32 kPhase3At = 1500;
constexpr i32 kDefeatAt = 3050;  // the storm has ended

bool ThroughTheFortress(Played& out, i32 frame) {
  if (frame == 0) {
    if (g_talk.active) TalkExit();
    std::vector<EnemyRecord>().swap(EnemyTable);
    gPlayState.phase = 2;
    gPlayState.phaseFrames = 0;
    gPlayState.playerGaugesShown = 1;
    gScreenView.zoom = 1.0f;
    gPlayState.arenaHalfWidth = 320.0f;
    gPlayState.arenaHalfHeight = 240.0f;
    for (PlayerRecord& her : PlayerList) {
      her.control = 64;
      her.poseOverride = 6;
      her.facingLeft = 0;
    }
    return false;
  }
  // She stands the whole fight: a lost life would end the stage before the fortress has shown all.
  for (PlayerRecord& her : PlayerList) her.hp = her.maxHp;
  EnemyRecord* carrier = Kind(5000);
  if (gPlayState.phase == 11) {
    // The closing talk needs the game's text; the test starts the closing explosion at the frame
    // the talk would, and the run ends when the fortress has blown up.
    if (g_talk.active) TalkExit();
    if (carrier && gPlayState.phaseFrames == 120) {
      carrier->subStep = 9000;
      carrier->stepTimer = 0;
    }
    return carrier == nullptr;
  }
  if (carrier == nullptr || carrier->subStep != 1000) return false;
  out.battleFrames = carrier->stepTimer;
  const i32 core = EnemyFindById(BossUniqueId);
  if (carrier->stepTimer == kPhase3At) gPlayState.phase = 3;
  if (carrier->stepTimer == kDefeatAt && core >= 0) {
    EnemyTable[(size_t)core].hp = 0;
    gPlayState.hooks.onDefeated(core);
  }
  return false;
}

class Stage7SecondPlay : public GameHarness {
 protected:
  Played Play(u32 difficulty, u32 replayKind, u32 seed, Steer steer, int maxFrames) {
    Played out;
    bool ended = false;
    i32 frame = 0;
    // Both runs start from the program's own view and blur, whatever an earlier run left.
    gBlur.active = 0;
    gBlur.level = 0.0f;
    gBlur.frames = 0;
    gBlur.blendMode = 1;
    gPlayState.arenaHalfWidth = 640.0f;
    gPlayState.arenaHalfHeight = 480.0f;
    gPlayState.bossGaugeShown = 0;
    Run([&](int n) {
          if (n == 0) {
            SeedRandom(seed);
            StartStageNext(7, 0, difficulty, replayKind);
          }
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit && !ended) {
            const bool done = steer(out, frame++);
            Watch(out);
            out.digests.push_back(PlayDigest());
            if (done || gPlayState.endRequest) {
              ended = true;
              out.cleared = gPlayState.phase == 11;
              if (g_talk.active) TalkExit();
              QuitApplication();
            }
          }
          harness::HoldWord(replayKind == 0 ? Word(n) : (InputMask)0);
        }, maxFrames);
    return out;
  }

  // Saves the live run's replay, loads it back and plays it: every frame's digest must match.
  void ExpectSamePlayback(const Played& live, u32 difficulty, Steer steer, int maxFrames) {
    char path[260] = {};
    ASSERT_EQ(ReplayFindFreeName(path), 0);
    ASSERT_TRUE(ReplaySave(path, &gReplayRecord.header, &gReplayRecord.log));
    gReplayRecord = ReplayRecord{};
    ASSERT_TRUE(ReplayLoad(&gReplayRecord.header, path, &gReplayRecord.log));
    std::remove(PlatformTranslatePath(path).c_str());
    // Every record the stage asked for was made.
    EXPECT_EQ(log_.find("index=[-1]"), std::string::npos);
    const Played back = Play(difficulty, 1, 5, steer, maxFrames);
    ASSERT_EQ(back.digests.size(), live.digests.size());
    for (size_t i = 0; i < live.digests.size(); ++i)
      ASSERT_EQ(back.digests[i], live.digests[i]) << "first difference at frame " << i;
  }
};

TEST_F(Stage7SecondPlay, OpeningGroupLeavesTheBaseOrdersItsCoreAndTheFortressFollows) {
  const int limit = 6000;
  const Played live = Play(1, 0, 707, ThroughTheBase, limit);
  EXPECT_TRUE(live.realHooks);
  ASSERT_TRUE(live.carrierStates.count(95)) << "the fortress never came in after the base";
  EXPECT_EQ(live.carrierStates, (std::set<i32>{50, 90, 95}));
  EXPECT_NEAR(live.zoomAtLeave, 1.25f, 0.001f);
  EXPECT_FLOAT_EQ(live.zoomAfterLeave, 1.0f);
  for (i32 s : {90, 100, 900, 1000, 1900, 2000, 2900, 3000, 3900, 3990}) EXPECT_TRUE(live.rootStates.count(s)) << s;
  // The base's three orders, each played out back to idle.
  for (i32 s : {100, 300, 310, 410}) EXPECT_TRUE(live.coreOrders.count(s)) << s;
  EXPECT_TRUE(live.lasers.count(7300));
  EXPECT_TRUE(live.missiles.count(7200));
  ExpectSamePlayback(live, 1, ThroughTheBase, limit);
}

// At HARD, where the fortress releases the most and its bits come first.
TEST_F(Stage7SecondPlay, FortressEntersFightsThroughThePhasesAndFalls) {
  const int limit = 5000;
  const Played live = Play(2, 0, 7002, ThroughTheFortress, limit);
  EXPECT_TRUE(live.realHooks);
  EXPECT_EQ(live.battleFrames, kDefeatAt);
  EXPECT_TRUE(live.cleared);
  EXPECT_EQ(live.carrierStates, (std::set<i32>{95, 1000, 50, 9000}));
  EXPECT_EQ(live.phases, (std::set<i32>{2, 3, 11}));
  EXPECT_TRUE(live.effects.count(7950));  // the closing explosion's blast
  // The core's salvo and storm, and everything the fortress releases.
  for (i32 s : {0, 100, 200, 900}) EXPECT_TRUE(live.coreOrders.count(s)) << s;
  for (i32 k : {5000, 5100, 5150, 5200, 3000, 3005, 2300, 2350, 2110, 2111, 2112}) EXPECT_TRUE(live.kinds.count(k)) << k;
  for (i32 t : {7300, 7391, 7400, 7401}) EXPECT_TRUE(live.lasers.count(t)) << t;
  for (TypeId t : {7000u, 7500u}) EXPECT_TRUE(live.beams.count(t)) << t;
  EXPECT_TRUE(live.missiles.count(7200));
  ExpectSamePlayback(live, 2, ThroughTheFortress, limit);
}

}  // namespace
