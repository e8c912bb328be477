// Stages played headless with the effects that drive play placed by a script: stage 8's emitter
// rings, spoked wheels and battery, stage 4's marks and dash-blocking fields. The play must be the
// same live and in playback.
#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_table.h"
#include "game/shot/missile.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

constexpr u32 kEndFrame = 420;

struct Placement {
  u32 frame;
  i32 type;
  f32 x;
  f32 y;
};
struct StagePlan {
  u32 stage;
  std::vector<Placement> placements;
};
const StagePlan kPlans[] = {
    {8,
     {{2, 8100, 0.0f, 60.0f},
      {40, 8100, -80.0f, 40.0f},
      {10, 8500, 0.0f, 120.0f},
      {20, 8505, 120.0f, 80.0f},
      {30, 8506, -120.0f, 80.0f},
      {5, 8520, 60.0f, 100.0f}}},
    {4,
     {{2, 4310, -100.0f, 50.0f},
      {6, 4910, 100.0f, 50.0f},
      {10, 4500, 0.0f, 80.0f},
      {14, 4300, -60.0f, 120.0f},
      {18, 4900, 60.0f, 120.0f},
      {22, 4901, 0.0f, -60.0f},
      {26, 4510, -120.0f, -40.0f},
      {150, 4310, 50.0f, -20.0f},
      {200, 4500, -50.0f, 40.0f}}},
};

const StagePlan* gPlan = nullptr;
constexpr i32 kOwnerId = 21;

// One still owner stands in the field for the effects that follow an enemy; each placement comes
// on its frame at a spot nudged by a draw so the random sequence takes part.
void EffectStageScript() {
  PlayState& ps = gPlayState;
  const u32 f = ps.frameIndex;
  if (gPlan->stage == 8) ps.arenaRadius = 480.0f;
  if (f == 1) {
    EnemyRecord owner;
    EnemyRecordReset(&owner);
    owner.uniqueId = kOwnerId;
    owner.routine = 100;
    owner.hittable = 1;
    owner.position[1] = 100.0f;
    EnemyTable.push_back(owner);
  }
  for (const Placement& p : gPlan->placements) {
    if (p.frame != f) continue;
    f32 dx = GetRandomFloat(-10.0f, 10.0f);
    f32 angle = GetRandomFloat(-1.0f, 1.0f);
    const Vector3 at = {p.x + dx, p.y, 0.0f};
    if (p.type == 4510) {
      // The missile field follows a slow mine of the stage by its serial.
      const i32 m = MissileCreate(at, 4000, angle, kOwnerId, 2);
      if (m >= 0) EffectCreate(p.type, &at, angle, (i32)MissileList[(size_t)m].serial, 0);
      continue;
    }
    EffectCreate(p.type, &at, angle, kOwnerId, 0);
  }
  if (f == kEndFrame) {
    ps.endReason = 0;
    ps.endRequest = 1;
  }
}

i32 StillEnemyAi(i32 index) { return index; }

struct Played {
  std::set<i32> typesSeen;
  size_t mostEffects = 0;
  size_t mostMissiles = 0;
  i32 missileFieldFull = 0;  // frames a missile field worked at full strength
};

class EffectReplay : public ReplayHarness {
 protected:
  // One play of the plan; its observations land in played[kind].
  std::vector<u64> Play(const StagePlan& s, u32 replayKind, u32 seed) {
    played[replayKind] = Played{};
    gPlan = &s;
    // Game Init leaves a running blur alone: start each play without one.
    replay::ClearBlur();
    ReplayPlay play;
    play.start = [&](u32 kind) {
      SeedRandom(seed);
      StartStageNext(s.stage, 0, 1, kind);
    };
    play.word = [](int n) { return (InputMask)((n / 30) % 2 ? INPUT_LEFT : INPUT_RIGHT); };
    play.onPlay = [this](u32 kind, size_t) {
      gPlayState.hooks.script = EffectStageScript;
      gPlayState.hooks.enemyAi = StillEnemyAi;
      Played& out = played[kind];
      for (const EffectRecord& e : EffectList) {
        out.typesSeen.insert(e.type);
        if (e.type == 4510 && e.alpha == 1.0f) ++out.missileFieldFull;
      }
      out.mostEffects = std::max(out.mostEffects, EffectList.size());
      out.mostMissiles = std::max(out.mostMissiles, MissileList.size());
    };
    play.maxFrames = 1000;
    return PlayReplay(play, replayKind);
  }
  Played played[2];
};

TEST_F(EffectReplay, EmittersMarksAndFieldsPlayBackFrameForFrame) {
  for (const StagePlan& s : kPlans) {
    SCOPED_TRACE(s.stage);
    const std::vector<u64> live = Play(s, 0, 700 + s.stage);
    const Played& seen = played[0];
    ASSERT_EQ(live.size(), kEndFrame);
    EXPECT_GT(seen.mostEffects, s.placements.size());
    // The emitters fire: a ring alone puts 120 missiles in the air.
    if (s.stage == 8) {
      EXPECT_GE(seen.mostMissiles, 120u);
    }
    for (const Placement& p : s.placements) EXPECT_TRUE(seen.typesSeen.count(p.type)) << p.type;
    if (s.stage == 4) {
      EXPECT_GT(seen.missileFieldFull, 0);
    }
    int name = -1;
    ASSERT_NO_FATAL_FAILURE(SaveAndReloadReplay(&name));
    ASSERT_EQ(name, 0);
    const std::vector<u64> back = Play(s, 1, 55);
    ASSERT_TRUE(SameDigests(back, live));
  }
}

}  // namespace
