// The hit tests of shots against enemies and against players, played on literal records: the
// stage hooks and the reactions record their calls, the shapes meet through the real
// ShapeHitTest.
#include "game/shot/hit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/effect/effect.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"
#include "tests/support/call_recorder.h"

namespace {

// A test puts its own step here to act from inside a stage hook. The hook table is given the two
// plain functions below, which pass the call on, so a test can use a lambda with captures.
std::function<void(i32)> gOnDefeated;
std::function<void(i32)> gOnHit;

// The enemy is written by its index in EnemyTable, not by its uniqueId, so the same number can
// stand for different enemies once one has been erased. The kinds seen in the tests are 1 for
// beams, 2 for missiles and 3 for lasers.
void RecordingOnHit(i32 enemy, const f32* at, i32 kind) {
  if (CallRecorder::Current())
    CallRecorder::Current()->calls.push_back("onHit " + std::to_string(enemy) + " kind" + std::to_string(kind) + " x" +
                                        std::to_string((i32)at[0]));
  if (gOnHit) gOnHit(enemy);
}

void RecordingOnDefeated(i32 enemy) {
  if (CallRecorder::Current()) CallRecorder::Current()->calls.push_back("onDefeated " + std::to_string(enemy));
  if (gOnDefeated) gOnDefeated(enemy);
}

using Calls = std::vector<std::string>;

// The tests fill the global lists with a few records and run one pass of shots against enemies or
// players, then read the lists and the recorded calls. Each pass starts from the same play state:
// easy difficulty, frame 0 and the debug switch off.
class HitScene : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    gPlayState.difficulty = 0;
    gPlayState.frameIndex = 0;
    // The hook table is global, so it is saved before two entries are replaced, and TearDown puts
    // the whole table back.
    savedHooks_ = gPlayState.hooks;
    gPlayState.hooks.onHit = RecordingOnHit;
    gPlayState.hooks.onDefeated = RecordingOnDefeated;
    ExtraOptionSetByte(0, 0);
    calls_.Install();
    calls_.Ask(kHitCalls);
  }
  void TearDown() override {
    Clear();
    gOnDefeated = nullptr;
    gOnHit = nullptr;
    gPlayState.hooks = savedHooks_;
    gPlayState.difficulty = 0;
    ExtraOptionSetByte(0, 0);
  }
  // Empties the record lists only. The recorded calls, the difficulty and the hooks stay, so a
  // test that loops over cases has to reset those it needs.
  static void Clear() {
    std::vector<BeamRecord>().swap(BeamList);
    std::vector<MissileRecord>().swap(MissileList);
    std::vector<FlashRecord>().swap(FlashList);
    std::vector<LaserRecord>().swap(LaserList);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<EffectRecord>().swap(EffectList);
  }
  // The heroine at (x, 0) with a body circle of radius 5.
  static PlayerRecord& AddPlayer(f32 x = 0.0f) {
    PlayerRecord p{};
    PlayerRecordReset(&p);
    p.id = ManualPlayerId;
    p.position = {x, 0.0f, 0.0f};
    p.hitArea.shape = {0.0f, 0.0f, 5.0f};
    p.hp = 1000;
    p.hpCeiling = 1000;
    // The returned reference holds only until PlayerList grows again. The tests read PlayerList[0]
    // afresh after a pass for the same reason.
    PlayerList.push_back(std::move(p));
    return PlayerList.back();
  }
  // A hittable enemy: a circle of radius 20 at (x, 0).
  static EnemyRecord& AddEnemy(i32 id, f32 x, i32 hp, i32 score = 0) {
    EnemyRecord e;
    e.uniqueId = id;
    e.position[0] = x;
    e.hp = hp;
    e.score = score;
    e.hittable = 1;
    e.hitShape.shape = {0.0f, 0.0f, 20.0f};
    // The reference is meant for setting fields at once; a further AddEnemy may move the table,
    // and a defeat erases records from it.
    EnemyTable.push_back(std::move(e));
    return EnemyTable.back();
  }
  // A collidable beam of radius 5 at (x, 0) heading along +x.
  static BeamRecord& AddBeam(f32 x, i32 damage, i32 side = 1, u8 endsOnHit = 1) {
    BeamRecord b{};
    b.type = 10;
    // Side 1 belongs to the player; any other side gets owner 100, the id that the tests usually
    // give to the first enemy.
    b.owner = side == 1 ? ManualPlayerId : 100u;
    b.side = side;
    b.position = {x, 0.0f, 0.0f};
    b.endsOnHit = endsOnHit;
    b.collidable = 1;
    b.hitArea.shape = {0.0f, 0.0f, 5.0f};
    b.damage = damage;
    b.knockBack = 6.0f;
    b.barrierAfterHit = 1;
    BeamList.push_back(b);
    return BeamList.back();
  }
  static MissileRecord& AddMissile(f32 x, i32 damage, i32 side, i32 hitsDashing = 1) {
    MissileRecord m{};
    m.type = 30;
    m.owner = side == 1 ? ManualPlayerId : 100u;
    m.hitsDashing = hitsDashing;
    m.side = side;
    m.position = {x, 0.0f, 0.0f};
    m.endsOnHit = 1;
    m.collidable = 1;
    m.mainArea.shape = {0.0f, 0.0f, 5.0f};
    m.hitPoints = 10;
    m.damage = damage;
    m.barrierAfterHit = 1;
    MissileList.push_back(m);
    return MissileList.back();
  }
  static i32 AddFlash(i32 type, f32 x, i32 side, u32 owner = ManualPlayerId) {
    Vector3 at = {x, 0.0f, 0.0f};
    // The flash's radius, damage and flags come from its type through the real FlashCreate, unlike
    // the beams and missiles, which are written out field by field.
    return FlashCreate(type, &at, 0.0f, owner, -1, side);
  }
  // A laser with one segment: a circle of radius 10 at (x, 0).
  static LaserRecord& AddLaser(i32 type, f32 x, i32 damage, i32 side, u32 owner = ManualPlayerId) {
    Vector3 at = {x, 0.0f, 0.0f};
    LaserCreate(type, &at, 0.0f, owner, side);
    LaserSegment s{};
    s.shape = {0.0f, 0.0f, 10.0f};
    s.damage = damage;
    s.knockBack = 4.0f;
    s.pos = at;
    // The type decides the laser's flags, but the damage, the knock-back and the shape come from
    // this segment, so the expected numbers do not depend on the type's own values.
    LaserList.back().segments.push_back(s);
    return LaserList.back();
  }
  // The recorded calls that the hit tests made, without the flashes' creation and the reactions'
  // own effects, sparks and sounds.
  Calls HitCalls() const {
    // The flash lines need two checks: those of the creation are dropped, while "flash reaction",
    // which begins with the same word, is kept.
    Calls out;
    for (const std::string& c : calls_.calls)
      if (c.rfind("effect", 0) != 0 && c.rfind("spark", 0) != 0 && c.rfind("particle", 0) != 0 &&
          c.rfind("sound", 0) != 0 && (c.rfind("flash ", 0) != 0 || c.rfind("flash reaction", 0) == 0))
        out.push_back(c);
    return out;
  }
  StageHookTable savedHooks_{};
  CallRecorder calls_;
};

TEST_F(HitScene, BeamCreditsComboGaugeScoreAndTheDefeatBonus) {
  struct Case {
    const char* name;
    u32 difficulty;
    i32 hyperTimer, enemyHp, enemyScore;
    i32 hitScore, defeatScore;
    f32 gauge;
  };
  // The hit counts towards the combo before it is scored: 300 + 100 = 400, and sqrt(400) x 0.5 x
  // 100 = 1000. A defeat adds 5000 + 4 x sqrt(400) = 5080. The gauge gets 100/4000, 100/5000 or
  // 100/6000 by difficulty, and nothing while hyperTimer is not 0. An enemy with score 0 gives no
  // score, but still feeds the gauge.
  const Case cases[] = {
      {"easy", 0, 0, 1000, 5000, 1000, 0, 0.025f},
      {"easy, defeated", 0, 0, 100, 5000, 1000, 5080, 0.025f},
      {"normal", 1, 0, 1000, 5000, 1000, 0, 0.02f},
      {"hard", 2, 0, 1000, 5000, 1000, 0, 100.0f / 6000.0f},
      {"fourth", 3, 0, 1000, 5000, 1000, 0, 100.0f / 6000.0f},
      {"in a hyper attack", 0, 150, 1000, 5000, 1000, 0, 0.0f},
      {"under a barrier", 0, -40, 100, 5000, 1000, 5080, 0.0f},
      {"score 0, defeated", 0, 0, 100, 0, 0, 0, 0.025f},
  };
  for (const Case& c : cases) {
    Clear();
    calls_.calls.clear();
    gPlayState.difficulty = c.difficulty;
    // The player stands 500 away from the fight; the credit goes by the beam's owner, not by
    // distance.
    PlayerRecord& p = AddPlayer(500.0f);
    p.comboPoints = 300;
    p.hyperTimer = c.hyperTimer;
    p.score = 7;
    EnemyRecord& e = AddEnemy(100, 0.0f, c.enemyHp, c.enemyScore);
    e.reward = 3;
    AddBeam(10.0f, 100);
    HitBeamsVsEnemies();
    const PlayerRecord& after = PlayerList[0];
    EXPECT_EQ(after.comboPoints, 400) << c.name;
    EXPECT_EQ(after.score, 7 + c.hitScore + c.defeatScore) << c.name;
    EXPECT_FLOAT_EQ(after.hyperGauge, c.gauge) << c.name;
    // Damage equal to the remaining hp is enough: 100 - 100 = 0 counts as a defeat.
    bool defeated = c.enemyHp <= 100;
    EXPECT_EQ(after.rewardSum, defeated ? 3 : 0) << c.name;
    EXPECT_EQ(EnemyTable.size(), defeated ? 0u : 1u) << c.name;
    if (!defeated) {
      EXPECT_EQ(EnemyTable[0].hp, c.enemyHp - 100) << c.name;
    }
    Calls expected = {"onHit 0 kind1 x10"};
    if (defeated) expected.push_back("onDefeated 0");
    expected.push_back("break 0");
    EXPECT_EQ(HitCalls(), expected) << c.name;
    EXPECT_TRUE(BeamList.empty()) << c.name;
  }
}

TEST_F(HitScene, WhatStopsABeamAndWhatItCosts) {
  struct Case {
    const char* name;
    i32 barrier;
    u8 guard, invulnerable;
    u32 hitMask;
    u8 noHit;
    i32 side;
    u8 endsOnHit;
    i32 hpAfter;
    bool stopped, credited;
    Calls calls;
  };
  // A barrier or a guard stops even a beam whose endsOnHit is 0, and the barrier does so with
  // either sign of its counter. For an invulnerable enemy the hit mask decides whether the beam is
  // stopped or flies past without a call.
  const Case cases[] = {
      {"barrier, ends-on-hit 1", 10, 0, 0, 30, 0, 1, 1, 50, true, false, {"onHit 0 kind1 x10", "break 0"}},
      {"barrier, ends-on-hit 0", -10, 0, 0, 30, 0, 1, 0, 50, true, false, {"onHit 0 kind1 x10", "break 0"}},
      {"guard", 0, 1, 0, 30, 0, 1, 0, 50, true, false, {"word 3 for 100 at x10", "onHit 0 kind1 x10", "break 0"}},
      {"guard behind a barrier", 10, 1, 0, 30, 0, 1, 1, 50, true, false,
       {"word 3 for 100 at x10", "onHit 0 kind1 x10", "break 0"}},
      {"invulnerable, stops beams", 0, 0, 1, HitMaskBeams, 0, 1, 0, 50, true, false, {"onHit 0 kind1 x10", "break 0"}},
      {"invulnerable, lets beams by", 0, 0, 1, HitMaskMissiles, 0, 1, 1, 50, false, false, {}},
      {"beam-proof", 0, 0, 0, 30, 1, 1, 1, 50, false, false, {}},
      {"side 3 defeats for nobody", 0, 0, 0, 30, 0, 3, 1, -50, true, false, {"onHit 0 kind1 x10", "onDefeated 0", "break 0"}},
      {"enemy side passes", 0, 0, 0, 30, 0, 2, 1, 50, false, false, {}},
  };
  for (const Case& c : cases) {
    Clear();
    calls_.calls.clear();
    AddPlayer(500.0f);
    // With 50 hp against 100 damage, an enemy that is really hit cannot survive, so an unchanged
    // 50 proves that the beam was held off. The -50 in the table stands for an enemy erased after
    // its defeat.
    EnemyRecord& e = AddEnemy(100, 0.0f, 50, 5000);
    e.barrierCounter = c.barrier;
    e.barrierSize = 40.0f;
    e.guard = c.guard;
    e.invulnerable = c.invulnerable;
    e.hitMask = c.hitMask;
    e.noHit = c.noHit;
    e.reward = 9;
    AddBeam(10.0f, 100, c.side, c.endsOnHit);
    HitBeamsVsEnemies();
    EXPECT_EQ(HitCalls(), c.calls) << c.name;
    EXPECT_EQ(BeamList.empty(), c.stopped) << c.name;
    if (c.hpAfter > 0) {
      ASSERT_EQ(EnemyTable.size(), 1u) << c.name;
      EXPECT_EQ(EnemyTable[0].hp, c.hpAfter) << c.name;
    } else {
      EXPECT_TRUE(EnemyTable.empty()) << c.name;
    }
    EXPECT_EQ(PlayerList[0].comboPoints, 0) << c.name;
    EXPECT_EQ(PlayerList[0].score, 0) << c.name;
    EXPECT_EQ(PlayerList[0].rewardSum, 0) << c.name;
  }
}

TEST_F(HitScene, ABeamThatFliesOnThroughWhatItDefeatsEndsAtTheFirstSurvivor) {
  AddPlayer(500.0f);
  AddEnemy(100, 0.0f, 10);
  AddEnemy(101, 5.0f, 10);
  AddEnemy(102, 10.0f, 1000);
  AddEnemy(103, 15.0f, 10);
  AddBeam(5.0f, 50, 1, 0);
  HitBeamsVsEnemies();
  // The index is 0 three times because each erased enemy lets the next one slide into its slot; a
  // loop that stepped on after an erase would skip 101. Enemy 102 survives with 1000 - 50 = 950
  // and ends the beam, so 103 is not reached.
  EXPECT_EQ(HitCalls(), (Calls{"onHit 0 kind1 x5", "onDefeated 0", "onHit 0 kind1 x5", "onDefeated 0",
                               "onHit 0 kind1 x5", "break 0"}));
  ASSERT_EQ(EnemyTable.size(), 2u);
  EXPECT_EQ(EnemyTable[0].uniqueId, 102);
  EXPECT_EQ(EnemyTable[0].hp, 950);
  EXPECT_EQ(EnemyTable[1].hp, 10);
  EXPECT_TRUE(BeamList.empty());
}

TEST_F(HitScene, AnEnemyKeptByItsDefeatHookStaysAndEndsTheBeam) {
  AddPlayer(500.0f);
  AddEnemy(11, 0.0f, 10, 5000);
  AddEnemy(101, 5.0f, 10);
  // The defeat is judged again after the hook: with hp back above 0 the enemy is not erased, and
  // it counts as a survivor that ends the beam before enemy 101.
  gOnDefeated = [](i32 e) { EnemyTable[(size_t)e].hp = 1; };  // a dying sequence starts
  AddBeam(5.0f, 50, 1, 0);
  HitBeamsVsEnemies();
  EXPECT_EQ(HitCalls(), (Calls{"onHit 0 kind1 x5", "onDefeated 0", "break 0"}));
  ASSERT_EQ(EnemyTable.size(), 2u);
  EXPECT_EQ(EnemyTable[0].hp, 1);
  // trunc(sqrt(50) x 0.5 x 50) for the hit, 5000 + trunc(4 sqrt(50)) for the defeat
  EXPECT_EQ(PlayerList[0].score, 176 + 5000 + 28);
}

TEST_F(HitScene, HooksThatAppendEnemiesAndShotsDoNotLeaveTheLoopsOnOldRecords) {
  AddPlayer(500.0f);
  for (i32 k = 0; k < 3; ++k) AddEnemy(100 + k, 0.0f, 10);
  for (i32 k = 0; k < 4; ++k) AddBeam(0.0f, 50, 1, 0);
  // Every defeat brings a wave of far-away enemies and a far-away beam: both pools move.
  gOnDefeated = [](i32) {
    // The vectors may reallocate in the middle of the pass, so any reference the hit code took
    // before the hook is stale afterwards and must be fetched again by index.
    for (i32 k = 0; k < 40; ++k) AddEnemy(500 + (i32)EnemyTable.size(), 3000.0f, 10);
    AddBeam(-3000.0f, 1);
  };
  HitBeamsVsEnemies();
  // Three defeats bring 3 x 40 = 120 enemies, and the three original ones are gone. A position of
  // 0 among those left would mean that the wrong record was erased.
  EXPECT_EQ(EnemyTable.size(), 120u);
  for (const EnemyRecord& e : EnemyTable) EXPECT_EQ(e.position[0], 3000.0f);
  // The first beam flew through all three; the others found nothing left.
  EXPECT_EQ(BeamList.size(), 4u + 3u);
  EXPECT_TRUE(calls_.Starting("break").empty());
}

TEST_F(HitScene, MissilesReactBeforeTheDefeatedEnemyIsErased) {
  AddPlayer(500.0f);
  AddEnemy(100, 0.0f, 10);
  EnemyRecord& wall = AddEnemy(101, 40.0f, 10);
  wall.invulnerable = 1;
  wall.hitMask = HitMaskBeams;  // stops beams, not missiles
  AddMissile(0.0f, 50, 1);
  AddMissile(40.0f, 50, 1);
  size_t enemiesAtReaction = 0;
  // The count is taken inside the defeat hook. It is still 2 there, so the hook can use the index
  // of the defeated enemy.
  gOnDefeated = [&](i32) { enemiesAtReaction = EnemyTable.size(); };
  HitMissilesVsEnemies();
  EXPECT_EQ(HitCalls(), (Calls{"onHit 0 kind2 x0", "onDefeated 0", "missile hit 0"}));
  EXPECT_EQ(enemiesAtReaction, 2u);
  ASSERT_EQ(EnemyTable.size(), 1u);
  EXPECT_EQ(EnemyTable[0].uniqueId, 101);
  ASSERT_EQ(MissileList.size(), 1u);  // the second passes the wall
  // The first missile was erased, so the second has moved to slot 0. It never met enemy 100: they
  // are 40 apart, and the radii add up to only 25.
  EXPECT_EQ(MissileList[0].position.x, 40.0f);
}

TEST_F(HitScene, FlashesStrikeEachEnemyTheyTouchExceptTheOnceAFrameTypes) {
  struct Case {
    i32 type, count, hpLost;
  };
  // Type 30 takes 15 with each flash, so three take 45. For the other types the loss given is that
  // of all four flashes together, because such a type strikes an enemy once in a pass.
  for (const Case& c : {Case{60, 4, 5}, Case{70, 4, 2}, Case{80, 4, 20}, Case{30, 3, 45}}) {
    Clear();
    calls_.calls.clear();
    AddPlayer(500.0f);
    EnemyRecord& e = AddEnemy(100, 0.0f, 1000);
    e.immuneMask = 0x60;
    for (i32 k = 0; k < c.count; ++k) {
      i32 f = AddFlash(c.type, 0.0f, 1);
      ASSERT_GE(f, 0);
      // A flash may have no radius yet just after its creation, and then it would touch nothing.
      if (FlashList[(size_t)f].shape.radius == 0.0f) FlashList[(size_t)f].shape.radius = 30.0f;
    }
    HitFlashesVsEnemies();
    EXPECT_EQ(EnemyTable[0].hp, 1000 - c.hpLost) << c.type;
    // The number of strikes follows from the loss divided by the damage of one flash, so a strike
    // without a reaction, or a reaction without a strike, fails here.
    EXPECT_EQ(calls_.Starting("flash reaction").size(), (size_t)(c.hpLost / FlashList[0].damage)) << c.type;
    EXPECT_TRUE(calls_.Starting("onHit").empty());
    EXPECT_EQ(FlashList.size(), (size_t)c.count);  // never consumed
  }
}

TEST_F(HitScene, FlashesSkipGuardsAndRaisedBarriersButStrikeAFadingBarrierForNobody) {
  AddPlayer(500.0f);
  AddEnemy(100, 0.0f, 1000).guard = 1;
  AddEnemy(101, 0.0f, 1000).barrierCounter = 5;
  // A counter below 0 lets the flash through, whereas a beam is stopped by either sign. The damage
  // counts, 1000 - 15 = 985, but it earns the owner no combo.
  AddEnemy(102, 0.0f, 1000).barrierCounter = -5;
  AddEnemy(103, 0.0f, 1000).invulnerable = 1;
  AddEnemy(104, 0.0f, 1000, 5000);
  AddFlash(30, 0.0f, 1);
  HitFlashesVsEnemies();
  EXPECT_EQ(EnemyTable[0].hp, 1000);
  EXPECT_EQ(EnemyTable[1].hp, 1000);
  EXPECT_EQ(EnemyTable[2].hp, 985);
  EXPECT_EQ(EnemyTable[3].hp, 1000);
  EXPECT_EQ(EnemyTable[4].hp, 985);
  EXPECT_EQ(HitCalls(), (Calls{"flash reaction 0 on enemy 2", "flash reaction 0 on enemy 4"}));
  EXPECT_EQ(PlayerList[0].comboPoints, 15);  // only from the enemy without a barrier
  // A guard turns a flash away silently; against beams and lasers it shows a word.
  EXPECT_TRUE(calls_.Starting("word").empty());
}

TEST_F(HitScene, AFlashThatDefeatsAnEnemyGoesOnWithTheNext) {
  AddPlayer(500.0f);
  AddEnemy(100, 0.0f, 10, 100).reward = 4;
  AddEnemy(101, 0.0f, 1000);
  AddFlash(30, 0.0f, 1);
  AddFlash(30, 0.0f, 1);
  HitFlashesVsEnemies();
  // The first flash strikes enemy 100 in slot 0, and after the erase strikes 101 in the same slot.
  // The second flash then finds only 101, which loses 15 twice and ends at 970.
  EXPECT_EQ(HitCalls(), (Calls{"flash reaction 0 on enemy 0", "onDefeated 0", "flash reaction 0 on enemy 0",
                               "flash reaction 1 on enemy 0"}));
  ASSERT_EQ(EnemyTable.size(), 1u);
  EXPECT_EQ(EnemyTable[0].hp, 970);
  EXPECT_EQ(PlayerList[0].rewardSum, 4);
}

TEST_F(HitScene, LasersTouchEveryEnemyButTheirOwnerAndReactOnceWithTheCutBit) {
  AddPlayer(500.0f);
  AddEnemy(100, 0.0f, 1000, 5000).invulnerable = 1;
  AddEnemy(101, 0.0f, 1000, 5000);
  AddEnemy(102, 0.0f, 1000, 5000).guard = 1;
  AddLaser(10, 0.0f, 30, 1);                  // the cut bit
  AddLaser(40, 0.0f, 20, 1);                  // no cut bit
  AddLaser(7110, 0.0f, 50, 1);                // deals nothing, side 3
  AddLaser(5010, 0.0f, 40, 3, 101u).age = 1;  // enemy 101's own laser, odd age
  HitLasersVsEnemies();
  // The outer order is by laser, the inner by enemy. The onHit lines name an enemy by index, the
  // reaction lines by uniqueId. Laser 0 reacts on its first enemy only, laser 1 on all three. The
  // invulnerable and the guarding enemy are still touched and reported but lose no hp, and lasers
  // 2 and 3 show no word for the guard.
  EXPECT_EQ(HitCalls(),
            (Calls{"onHit 0 kind3 x0", "laser reaction 0/0 on enemy 100", "onHit 1 kind3 x0", "word 3 for 102 at x0",
                   "onHit 2 kind3 x0", "onHit 0 kind3 x0", "laser reaction 1/0 on enemy 100", "onHit 1 kind3 x0",
                   "laser reaction 1/0 on enemy 101", "word 3 for 102 at x0", "onHit 2 kind3 x0",
                   "laser reaction 1/0 on enemy 102", "onHit 0 kind3 x0", "laser reaction 2/0 on enemy 100",
                   "onHit 1 kind3 x0", "onHit 2 kind3 x0", "onHit 0 kind3 x0", "laser reaction 3/0 on enemy 100",
                   "onHit 2 kind3 x0"}));
  EXPECT_EQ(EnemyTable[0].hp, 1000);
  EXPECT_EQ(EnemyTable[1].hp, 1000 - 30 - 20);
  EXPECT_EQ(EnemyTable[2].hp, 1000);
  // The combo gets 30 + 20 from enemy 101, the only one that lost hp.
  EXPECT_EQ(PlayerList[0].comboPoints, 50);
  ASSERT_EQ(LaserList.size(), 4u);  // never consumed
}

TEST_F(HitScene, PlayerDamageWithHeatBarrierAndDefeat) {
  struct Case {
    i32 hp, hyperTimer;
    u8 invulnerable;
    i32 hpAfter, ceilingAfter, action, hyperTimerAfter;
  };
  // Action 3 and full hp in the last three cases mean that the player was not touched, yet the
  // beam is used up there too. In the second case 30 - 150 is held at 0, while the ceiling still
  // falls to 910.
  const Case cases[] = {
      {1000, 0, 0, 850, 910, 11, -100},  // heat 2.0: 50 + 100 and 50 + 40
      {30, 0, 0, 0, 910, 12, 0},         // the barrier it would raise is taken back
      {1000, -100, 0, 1000, 1000, 3, -100},
      {1000, 150, 0, 1000, 1000, 3, 150},
      {1000, 0, 1, 1000, 1000, 3, 0},    // the decoy
  };
  for (const Case& c : cases) {
    Clear();
    calls_.calls.clear();
    PlayerRecord& p = AddPlayer();
    p.hp = c.hp;
    p.heat = 2.0f;
    p.hyperTimer = c.hyperTimer;
    p.invulnerable = c.invulnerable;
    p.action = 3;
    p.actionFrame = 9;
    p.cancelAllowed = 1;
    BeamRecord& b = AddBeam(3.0f, 50, 2, 1);
    b.heading = 0.5f;
    HitBeamsVsPlayers();
    const PlayerRecord& q = PlayerList[0];
    EXPECT_EQ(q.hp, c.hpAfter) << c.hp << "/" << c.hyperTimer;
    EXPECT_EQ(q.hpCeiling, c.ceilingAfter) << c.hp;
    EXPECT_EQ(q.action, c.action) << c.hp << "/" << c.hyperTimer;
    EXPECT_EQ(q.hyperTimer, c.hyperTimerAfter) << c.hp << "/" << c.hyperTimer;
    if (c.action != 3) {
      EXPECT_EQ(q.actionFrame, 0);
      // The player is pushed along the beam's heading 0.5 and turned to face where it came from,
      // which is 0.5 - pi.
      EXPECT_FLOAT_EQ(q.aimAngle, 0.5f - kPi);
      EXPECT_EQ(q.inputAngle, 0.5f);
      EXPECT_EQ(q.moveAngle, 0.5f);
      EXPECT_EQ(q.speed, 6.0f);
      // The sum takes the beam's own 50, without the part added by the heat.
      EXPECT_EQ(q.damageSum, 50);
    }
    // Only the defeat, action 12, takes the permission to cancel away; an ordinary hit leaves it.
    EXPECT_EQ(q.cancelAllowed, c.action == 12 ? 0 : 1);
    EXPECT_EQ(HitCalls(), Calls{"break 0"});  // broken and erased in every case
    EXPECT_TRUE(BeamList.empty());
  }
}

TEST_F(HitScene, DashingPlayersGrazeBeamsAndUndodgeableMissilesOnly) {
  PlayerRecord& p = AddPlayer();
  p.action = 14;
  for (i32 k = 0; k < 10; ++k) AddBeam(1.0f, 50, 2, 1);
  HitBeamsVsPlayers();
  // Each beam adds 0.015 heat, so ten give 0.15. A grazed beam is neither broken nor erased.
  EXPECT_NEAR(PlayerList[0].heat, 0.15f, 1e-6f);
  EXPECT_EQ(PlayerList[0].hp, 1000);
  EXPECT_EQ(BeamList.size(), 10u);
  EXPECT_TRUE(HitCalls().empty());

  PlayerList[0].action = 0;  // still gliding
  // The speed alone keeps the dash rule in force although action is no longer 14.
  PlayerList[0].speed = 2.0f;
  PlayerList[0].heat = 0.0f;
  AddMissile(0.0f, 40, 2, 0);
  AddMissile(0.0f, 40, 2, 1);
  HitMissilesVsPlayers();
  EXPECT_NEAR(PlayerList[0].heat, 0.015f, 1e-6f);
  // Only the missile with hitsDashing 1 does damage, 1000 - 40. The heat of one graze would add 40
  // x 0.015 = 0.6, which is lost in whole points, so the order of the two missiles does not matter
  // here.
  EXPECT_EQ(PlayerList[0].hp, 960);
  EXPECT_EQ(HitCalls(), Calls{"missile hit 1"});
  ASSERT_EQ(MissileList.size(), 1u);
  EXPECT_EQ(MissileList[0].hitsDashing, 0);
}

TEST_F(HitScene, ABeamThatDoesNotEndOnHitFliesOnPastAPlayerAfterItsBreak) {
  AddPlayer(0.0f);
  AddPlayer(4.0f).id = 0x40000001;
  AddBeam(2.0f, 10, 3, 0);
  HitBeamsVsPlayers();
  // The break runs once for each player struck, both times for beam 0, which stays in the list.
  // Side 3 strikes players as well as enemies.
  EXPECT_EQ(HitCalls(), (Calls{"break 0", "break 0"}));
  EXPECT_EQ(PlayerList[0].hp, 990);
  EXPECT_EQ(PlayerList[1].hp, 990);
  EXPECT_EQ(BeamList.size(), 1u);
}

TEST_F(HitScene, FlashesOnPlayersReactFirstAndMissDashersAndProtectedOnes) {
  PlayerRecord& p = AddPlayer();
  p.heat = 0.0f;
  AddFlash(6800, -30.0f, 2, 100u);   // radial: thrown away from the flash's centre
  AddFlash(3950, 0.0f, 2, 100u);     // dodge 0
  AddFlash(30, 0.0f, 1);             // the player's own
  HitFlashesVsPlayers();
  EXPECT_EQ(HitCalls(), (Calls{"flash reaction 0 on player 0", "flash reaction 1 on player 0"}));
  const PlayerRecord& q = PlayerList[0];
  // Type 6800 takes 60 and type 3950 takes 5. The third flash is on the player's side and is
  // passed over.
  EXPECT_EQ(q.hp, 1000 - 60 - 5);  // neither raises a barrier: both strike
  EXPECT_EQ(q.moveAngle, 0.0f);    // along +x, away from the centre at -30
  EXPECT_EQ(q.speed, 2.5f);        // the last strike's knock-back
  EXPECT_EQ(q.hyperTimer, 0);
  EXPECT_EQ(q.action, 11);

  calls_.calls.clear();
  // With the radial flash gone, type 3950 has index 0, and the checks below turn on its dodge
  // value alone.
  FlashList.erase(FlashList.begin());
  PlayerList[0].action = 14;
  HitFlashesVsPlayers();
  EXPECT_TRUE(HitCalls().empty());  // 3950 is dodged
  EXPECT_EQ(PlayerList[0].hp, 935);
  // The same flash, place and action as before; only the dodge value differs, and now the dashing
  // player is struck.
  FlashList[0].dodge = 1;
  HitFlashesVsPlayers();
  EXPECT_EQ(HitCalls(), (Calls{"flash reaction 0 on player 0"}));
  // A raised barrier keeps the flash off even though its dodge value lets it strike a dasher.
  PlayerList[0].hyperTimer = -100;
  calls_.calls.clear();
  HitFlashesVsPlayers();
  EXPECT_TRUE(HitCalls().empty());
}

TEST_F(HitScene, LaserGrazeFeedsTheGaugeAndEveryFifthFrameTheHeat) {
  gPlayState.difficulty = 1;
  PlayerRecord& p = AddPlayer();
  p.action = 14;
  p.comboPoints = 10;
  p.comboTimer = 3;
  AddLaser(5000, 0.0f, 100, 2, 100u);  // dodge 0
  for (u32 frame = 0; frame < 10; ++frame) {
    // The pass reads the frame number from the play state and nothing here advances it, so the
    // test has to step it.
    gPlayState.frameIndex = frame;
    HitLasersVsPlayers();
  }
  const PlayerRecord& q = PlayerList[0];
  // Ten frames at 100/5000 = 0.02 each give 0.2 on this difficulty. The heat comes on two of the
  // ten frames, 2 x 0.03 = 0.06, and each of the two plays sound 8.
  EXPECT_NEAR(q.hyperGauge, 0.2f, 1e-5f);
  EXPECT_NEAR(q.heat, 0.06f, 1e-6f);
  EXPECT_EQ(q.hp, 1000);
  EXPECT_EQ(q.action, 14);
  // A graze also renews the combo's time: the 3 left at the start has become 200.
  EXPECT_EQ(q.comboTimer, 200);
  EXPECT_EQ(calls_.Starting("sound"), (Calls{"sound 8", "sound 8"}));
  EXPECT_TRUE(calls_.Starting("laser reaction").empty());
}

TEST_F(HitScene, LasersPushProtectedPlayersOnlyWhenTheyHitThroughBarriers) {
  struct Case {
    i32 type, hyperTimer;
    u8 invulnerable;
    f32 x;
    bool reacted;
  };
  // The segment's knock-back is 4, so a quarter moves the player by 1 and three quarters by 3,
  // directly in position. The hp stays at 1000 in every case.
  const Case cases[] = {
      {5000, 150, 0, 1.0f, true},   // a quarter of the knock-back during a hyper attack
      {5000, -60, 0, 3.0f, true},   // three quarters during a barrier
      {5000, 0, 1, 3.0f, true},     // the decoy
      {7401, -60, 0, 0.0f, false},  // does not hit through barriers
  };
  for (const Case& c : cases) {
    Clear();
    calls_.calls.clear();
    PlayerRecord& p = AddPlayer();
    p.hyperTimer = c.hyperTimer;
    p.invulnerable = c.invulnerable;
    AddLaser(c.type, 0.0f, 100, 2, 100u);
    HitLasersVsPlayers();
    EXPECT_FLOAT_EQ(PlayerList[0].position.x, c.x) << c.type << "/" << c.hyperTimer;
    EXPECT_EQ(PlayerList[0].hp, 1000);
    EXPECT_EQ(calls_.Starting("laser reaction").size(), c.reacted ? 1u : 0u);
  }
  // A laser that damages raises the barrier by its own flag.
  Clear();
  AddPlayer();
  AddLaser(5000, 0.0f, 100, 2, 100u);
  HitLasersVsPlayers();
  EXPECT_EQ(PlayerList[0].hp, 900);
  // No barrier is raised, although the laser did damage; type 5000 does not ask for one. The speed
  // below is the whole knock-back of 4.
  EXPECT_EQ(PlayerList[0].hyperTimer, 0);
  EXPECT_EQ(PlayerList[0].speed, 4.0f);
}

TEST_F(HitScene, TheDebugSwitchKeepsEveryShotOffThePlayers) {
  AddPlayer();
  AddBeam(0.0f, 50, 2);
  AddMissile(0.0f, 50, 2);
  AddFlash(1901, 0.0f, 2, 100u);
  AddLaser(5000, 0.0f, 100, 2, 100u);
  ExtraOptionSetByte(0, 1);
  // Creating the flash may already have left lines, so they are dropped before the passes are
  // judged.
  calls_.calls.clear();
  HitBeamsVsPlayers();
  HitMissilesVsPlayers();
  HitFlashesVsPlayers();
  HitLasersVsPlayers();
  // The whole list is checked, not just the hit calls, so a graze sound or an effect would fail as
  // well.
  EXPECT_TRUE(calls_.calls.empty());
  EXPECT_EQ(PlayerList[0].hp, 1000);
  EXPECT_EQ(BeamList.size(), 1u);
  EXPECT_EQ(MissileList.size(), 1u);
  ExtraOptionSetByte(0, 0);
  // The same records now strike, which shows that the shots did overlap the player and that the
  // switch alone had held them off.
  HitBeamsVsPlayers();
  EXPECT_EQ(PlayerList[0].hp, 950);
}

}  // namespace
