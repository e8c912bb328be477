// The effect rules whose sounds, slow motion, dash blocks, rings and random draws feed play. The
// draws are checked by replaying the generator from the state before the update: the values the
// rule should have drawn, in its order, must give what it wrote and leave the generator where the
// update left it.
#include <cmath>
#include <vector>

#include "effect_fixture.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

namespace {

// Starts each test on empty object pools and, at its end, puts back the global slow motion state
// and the sound gates that the tests overwrite. The tests drive one EffectUpdate at a time and
// read the result from the shared lists, so whatever a case leaves behind has to be cleared before
// the next.
class EffectChecklist : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    Clear();
    savedSlow_ = gSlow;
    // The saved gates carry no ids, so TearDown must walk the same ids in the same order to put
    // each one back in its place.
    for (i32 id : {29, 36, 54}) savedGates_.push_back(gSoundEffect.gates[id]);
  }
  void TearDown() override {
    Clear();
    LaserList.clear();
    gSlow = savedSlow_;
    i32 k = 0;
    for (i32 id : {29, 36, 54}) gSoundEffect.gates[id] = savedGates_[(size_t)k++];
    EffectTest::TearDown();
  }
  // LaserList is not emptied here: a test that makes lasers clears it itself, and TearDown does so
  // after the last.
  static void Clear() {
    EffectList.clear();
    FlashList.clear();
    BeamList.clear();
    MissileList.clear();
    PlayerList.clear();
    std::vector<EnemyRecord>().swap(EnemyTable);
  }
  static i32 Make(i32 type, f32 x = 10.0f, f32 y = 20.0f, f32 angle = 0.0f, i32 source = -1) {
    const Vector3 at = {x, y, 0.0f};
    return EffectCreate(type, &at, angle, source, 0);
  }
  // Returns an index and not a pointer, since adding a further player may move the records.
  static i32 AddPlayer(f32 x, f32 y) {
    PlayerRecord p{};
    p.id = ManualPlayerId;
    p.position = {x, y, 0.0f};
    PlayerList.push_back(p);
    return (i32)PlayerList.size() - 1;
  }
  static void AddEnemy(i32 uniqueId, f32 x, f32 y, i32 parent = 0) {
    EnemyRecord e;
    EnemyRecordReset(&e);
    e.uniqueId = uniqueId;
    e.parentId = parent;
    e.position[0] = x;
    e.position[1] = y;
    e.hittable = 1;
    EnemyTable.push_back(e);
  }
  // An open gate whose first play this frame the test can see.
  static void OpenGate(i32 id) { gSoundEffect.gates[id] = SoundEffectGate{0, 1, 0}; }
  // Means something only after OpenGate in the same frame, because a gate closed by an earlier
  // play reads the same.
  static bool Played(i32 id) { return gSoundEffect.gates[id].mayPlay == 0; }
  // A player free to be pushed again.
  static void Unblock(i32 p) {
    PlayerList[(size_t)p].status = 0;
    PlayerList[(size_t)p].dashBlockTimer = 0;
    PlayerList[(size_t)p].action = 0;
  }
  // A push leaves three marks together: status bit 64, the timer at 300 and action 50. Unblock
  // wipes them before an update, so that an old push isn't taken for a new one.
  static bool Blocked(i32 p) {
    const PlayerRecord& r = PlayerList[(size_t)p];
    return (r.status & 64) != 0 && r.dashBlockTimer == 300 && r.action == 50;
  }
  SlowState savedSlow_{};
  std::vector<SoundEffectGate> savedGates_;
};

TEST_F(EffectChecklist, ChargeGlowSoundsAtItsTenthFramesUpToThirty) {
  Make(941);
  std::vector<i32> ages;
  while (!EffectList.empty()) {
    // A play closes the gate, so it is opened again before every update; otherwise only the first
    // sound would be seen.
    OpenGate(54);
    EffectUpdate();
    if (Played(54)) {
      // An effect that went in the same update is noted as -1, so the expected list also proves
      // that the glow is still there at age 30.
      ages.push_back(EffectList.empty() ? -1 : EffectList[0].age);
      EXPECT_EQ(gSoundEffect.gates[54].cooldown, 5);
    }
  }
  EXPECT_EQ(ages, (std::vector<i32>{10, 20, 30}));
}

TEST_F(EffectChecklist, SlashArcsTakeTheirPictureFromOneDrawEveryFrame) {
  for (i32 type : {10, 11, 12, 13}) {
    Clear();
    Make(type);
    for (int n = 0; n < 12; ++n) {
      const u32 before = CrtRandState();
      EffectUpdate();
      ASSERT_EQ(EffectList.size(), 1u);
      const u32 after = CrtRandState();
      CrtSrand(before);
      const i32 value = GetRandomInt(0, 400);
      EXPECT_EQ(CrtRandState(), after) << type << " frame " << n;
      // The type itself is rewritten each frame: a draw of 7 gives 10 + 7 % 4 = 13, whichever of
      // the four types it was made as.
      EXPECT_EQ(EffectList[0].type, 10 + value % 4) << type << " frame " << n;
      // Puts the generator back where the update left it, so that the check doesn't alter the next
      // frame's draws.
      CrtSrand(after);
    }
  }
}

TEST_F(EffectChecklist, RimLasersAskForSlowMotionAndWobbleByOneDraw) {
  struct Case {
    i32 type, laser;
    f32 spread;
    bool slow;
  } cases[] = {{6970, 6990, 0.2f, false}, {7000, 7000, 0.4f, true}, {7001, 7000, 0.4f, true},
               {7005, 7001, 0.4f, true}};
  for (const Case& c : cases) {
    Clear();
    LaserList.clear();
    gSlow = SlowState{0, 1.0f, 0};
    const f32 spin = 0.7f;
    Make(c.type, 10.0f, 20.0f, spin);
    // Fifty updates pass without a request for slow motion; the 51st fires the laser and removes
    // the effect. The generator's state is read only after the fifty, so that just the firing
    // update's draws are compared.
    for (int n = 0; n < 50; ++n) EffectUpdate();
    EXPECT_EQ(gSlow.active, 0) << c.type;
    const u32 before = CrtRandState();
    EffectUpdate();
    const u32 after = CrtRandState();
    CrtSrand(before);
    const f32 wobble = GetRandomFloat(-c.spread, c.spread);
    EXPECT_EQ(CrtRandState(), after) << c.type;
    CrtSrand(after);
    EXPECT_TRUE(EffectList.empty()) << c.type;
    ASSERT_EQ(LaserList.size(), 1u) << c.type;
    EXPECT_EQ(LaserList[0].type, c.laser);
    EXPECT_EQ(LaserList[0].side, 2);
    // The laser starts on a circle of radius 500 about the origin, not about the effect's own
    // place (10, 20). With spin 0.7 that is about (382.4, 322.1), and the added half turn aims it
    // back inwards, off by the wobble.
    EXPECT_NEAR(LaserList[0].pos.x, 500.0f * std::cos(spin), 1e-3f) << c.type;
    EXPECT_NEAR(LaserList[0].pos.y, 500.0f * std::sin(spin), 1e-3f) << c.type;
    EXPECT_NEAR(LaserList[0].angle, spin + wobble + kPi, 1e-5f) << c.type;
    EXPECT_EQ(gSlow.active, c.slow ? 1 : 0) << c.type;
    if (c.slow) {
      EXPECT_EQ(gSlow.frames, 150) << c.type;
    }
  }
  LaserList.clear();
}

TEST_F(EffectChecklist, EnemyFieldBlocksDashesOnlyAtFullStrengthAndFadesWhenItsEnemyGoes) {
  // How the enemy is lost: erased, or left in the table but no longer hittable.
  for (bool erased : {true, false}) {
    Clear();
    AddEnemy(77, 0.0f, 0.0f);
    // The two players stand 110 and 130 from the enemy, which holds the field's reach between
    // those distances.
    const i32 inside = AddPlayer(110.0f, 0.0f);
    const i32 outside = AddPlayer(0.0f, 130.0f);
    Make(4500, 0.0f, 0.0f, 0.0f, 77);
    i32 firstHit = -1, hits = 0, frames = 0;
    while (frames < 80) {
      // Read before the update, because the push depends on the alpha the frame began with: the
      // update that brings it to 1 doesn't push yet.
      const f32 alphaBefore = EffectList[0].alpha;
      Unblock(inside);
      Unblock(outside);
      EffectUpdate();
      ++frames;
      EXPECT_FALSE(Blocked(outside));
      const bool hit = Blocked(inside);
      // Fading in, nothing; once full (the frame after alpha reached 1), every frame.
      EXPECT_EQ(hit, alphaBefore >= 1.0f) << "frame " << frames << " alpha " << alphaBefore;
      if (hit && firstHit < 0) firstHit = frames;
      hits += hit ? 1 : 0;
    }
    EXPECT_GT(firstHit, 39);
    EXPECT_LT(firstHit, 43);
    // No frame is skipped once the pushing starts: a first hit on frame 41 means 80 - 41 + 1 = 40
    // hits.
    EXPECT_EQ(hits, 80 - firstHit + 1);
    EXPECT_FLOAT_EQ(EffectList[0].alpha, 1.0f);
    // The enemy goes: the fade starts in that very frame, and nobody is pushed while it fades.
    if (erased)
      EnemyTable.clear();
    else
      EnemyTable[0].hittable = 0;
    Unblock(inside);
    EffectUpdate();
    // Losing the enemy moves the age straight to 200, and the same update takes the first 0.05 off
    // the alpha.
    EXPECT_EQ(EffectList[0].age, 200);
    EXPECT_NEAR(EffectList[0].alpha, 0.95f, 1e-6f);
    EXPECT_FALSE(Blocked(inside));
    // Starts at 1 because the update above was already the first step of the fade; twenty steps of
    // 0.05 use up the alpha.
    i32 fading = 1;
    while (!EffectList.empty() && fading < 40) {
      Unblock(inside);
      EffectUpdate();
      ++fading;
      EXPECT_FALSE(Blocked(inside));
    }
    EXPECT_TRUE(EffectList.empty());
    EXPECT_EQ(fading, 20) << erased;
  }
}

TEST_F(EffectChecklist, TriangleTrapPushesOnlyPlayersNotAlreadyBarred) {
  struct Case {
    f32 x, y;
    u32 status;
    bool pushed;
  } cases[] = {{0.0f, 0.0f, 0, true}, {0.0f, 0.0f, 64, false}, {0.0f, 0.0f, 64 | 1, false},
               {0.0f, 200.0f, 0, false}};
  for (const Case& c : cases) {
    Clear();
    AddEnemy(50, 0.0f, 0.0f);
    // The trap is made with enemy 50 as its source, and the three enemies that have 50 as their
    // parent are its corners. The origin lies inside them and (0, 200) beyond the top one.
    AddEnemy(51, 0.0f, 100.0f, 50);
    AddEnemy(52, -100.0f, -50.0f, 50);
    AddEnemy(53, 100.0f, -50.0f, 50);
    const i32 p = AddPlayer(c.x, c.y);
    Make(4300, 0.0f, 0.0f, 0.0f, 50);
    i32 firstPush = -1;
    for (int n = 1; n <= 60; ++n) {
      // Reset every frame, since a push bars the player and a barred player isn't pushed again.
      // The timer's 17 is neither 0 nor 300, so an untouched timer can be told from a written one.
      PlayerList[(size_t)p].status = c.status;
      PlayerList[(size_t)p].dashBlockTimer = 17;
      PlayerList[(size_t)p].action = 0;
      EffectUpdate();
      const bool pushed = PlayerList[(size_t)p].dashBlockTimer == 300;
      // Never while it fades in: from the frame its alpha is exactly 1.
      if (pushed) {
        EXPECT_EQ(EffectList[0].alpha, 1.0f) << n;
      }
      if (pushed && firstPush < 0) firstPush = n;
      if (!c.pushed) {
        EXPECT_EQ(PlayerList[(size_t)p].dashBlockTimer, 17) << n;
        EXPECT_EQ(PlayerList[(size_t)p].action, 0) << n;
      }
    }
    EXPECT_EQ(firstPush >= 0, c.pushed) << c.x << "," << c.y << " status " << c.status;
    if (c.pushed) {
      EXPECT_EQ(EffectList[0].alpha, 1.0f);
    }
  }
  // Its source erased, the trap goes at once.
  EnemyTable.erase(EnemyTable.begin());
  EffectUpdate();
  EXPECT_TRUE(EffectList.empty());
}

TEST_F(EffectChecklist, MissileRingsFireOnTheirAgesAroundOneDrawnBase) {
  struct Case {
    u32 difficulty;
    std::vector<i32> ages;
  } cases[] = {{0, {100, 150}}, {1, {100, 150}}, {2, {80, 130, 180}}, {3, {}}};
  for (const Case& c : cases) {
    Clear();
    gPlayState.difficulty = c.difficulty;
    Make(8100, 30.0f, 40.0f);
    std::vector<i32> ages;
    while (!EffectList.empty()) {
      const size_t was = MissileList.size();
      const u32 before = CrtRandState();
      OpenGate(29);
      // The update raises the age before the rule looks at it, so the ring belongs to the age
      // after this one.
      const i32 age = EffectList[0].age + 1;
      EffectUpdate();
      if (MissileList.size() == was) {
        EXPECT_FALSE(Played(29)) << age;
        continue;
      }
      ages.push_back(age);
      ASSERT_EQ(MissileList.size(), was + 120);
      EXPECT_TRUE(Played(29));
      // The base is the update's first draw (no decor at these ages: none is a multiple of 7).
      const u32 after = CrtRandState();
      CrtSrand(before);
      const f32 base = GetRandomFloat(0.0f, kPi);
      CrtSrand(after);
      for (size_t i = 0; i < 120; ++i) {
        const MissileRecord& m = MissileList[was + i];
        // The ring is a full turn in steps of 3 degrees, turned back by the base: missile 30 heads
        // for a quarter turn less the base.
        ASSERT_NEAR(m.heading, (f32)i / 120.0f * kTwoPi - base, 1e-5f) << i;
        // Targets go round 0 to 8 along the ring, so missile 10 has target 1.
        ASSERT_EQ(m.target, (ObjectHandle)(i % 9)) << i;
        ASSERT_EQ(m.side, 2);
        ASSERT_FLOAT_EQ(m.position.x, 30.0f);
      }
    }
    EXPECT_EQ(ages, c.ages) << "difficulty " << c.difficulty;
  }
}

TEST_F(EffectChecklist, FieldSparkleDrawsItsAngleBeforeItsRadius) {
  // The turning field's sparkle at age 12: angle, then radius, then the sparkle's own size.
  Make(4900, 10.0f, 20.0f);
  for (int n = 0; n < 11; ++n) EffectUpdate();
  // Drops the sparkles of earlier ages and keeps the field itself, so that the next one lands at
  // index 1.
  EffectList.resize(1);
  ASSERT_EQ(EffectList[0].age, 11);
  const u32 before = CrtRandState();
  EffectUpdate();
  ASSERT_EQ(EffectList.size(), 2u);
  const u32 after = CrtRandState();
  CrtSrand(before);
  // Each value takes the generator's next draw, so these three calls must keep the rule's order.
  // The place and angle checks below would show a swap.
  const f32 a = GetRandomFloat(-kPi, kPi);
  const f32 r = GetRandomFloat(0.0f, 20.0f) + 40.0f;
  const f32 size = GetRandomFloat(0.5f, 0.75f);
  EXPECT_EQ(CrtRandState(), after);
  CrtSrand(after);
  // The radius, 40 to 60, is laid along x and then turned by the drawn angle to give the sparkle's
  // offset from the field's centre.
  f32 offset[3] = {r, 0.0f, 0.0f};
  VectorRotate(offset, a);
  const EffectRecord& s = EffectList[1];
  EXPECT_EQ(s.type, 510);
  EXPECT_FLOAT_EQ(s.pos.x, 10.0f + offset[0]);
  EXPECT_FLOAT_EQ(s.pos.y, 20.0f + offset[1]);
  EXPECT_FLOAT_EQ(s.angle, a - 3.0f * kPi / 4.0f);
  EXPECT_FLOAT_EQ(s.scale, size);
}

}  // namespace
