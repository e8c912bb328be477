// Shots against shots, solid enemy bodies, the area queries and the laser cuts, on literal
// records; the reactions they call are recorded in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shot/area_query.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/hit.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"
#include "tests/support/call_recorder.h"

namespace {

using Calls = std::vector<std::string>;

// Each test starts with the shared lists empty, the recorder installed and explosions logged into
// exploded_. It fills the lists through the Add helpers, runs hit passes, then reads lists and
// recorded calls.
class Interplay : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    gPlayState.difficulty = 0;
    gPlayState.stage = 1;
    calls_.Install();
    calls_.Ask(kHitCalls);
    // The global points into this fixture object, so TearDown must null it before the object goes;
    // otherwise a later MissileExplode would write to a dead vector.
    gExplodedMissiles = &exploded_;
  }
  void TearDown() override {
    gExplodedMissiles = nullptr;
    Clear();
    gPlayState.difficulty = 0;
    gPlayState.stage = 0;
  }
  // Swapping with an empty temporary also frees the storage, so no capacity is carried from one
  // test to the next. It leaves calls_ and exploded_ alone; a test that calls it midway has to
  // empty those itself.
  static void Clear() {
    std::vector<BeamRecord>().swap(BeamList);
    std::vector<MissileRecord>().swap(MissileList);
    std::vector<FlashRecord>().swap(FlashList);
    std::vector<LaserRecord>().swap(LaserList);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<EffectRecord>().swap(EffectList);
    std::vector<ParticleRecord>().swap(ParticleList);
  }
  // Previous and current position are equal, so she starts as standing still. The reference
  // returned, as with the other Add helpers, holds only until the list next grows.
  static PlayerRecord& AddPlayer(f32 x, f32 y = 0.0f) {
    PlayerRecord p{};
    PlayerRecordReset(&p);
    p.id = ManualPlayerId;
    p.position = {x, y, 0.0f};
    p.previousPosition = p.position;
    p.hitArea.shape = {0.0f, 0.0f, 5.0f};
    p.hittable = 1;
    PlayerList.push_back(p);
    return PlayerList.back();
  }
  static MissileRecord& AddMissile(i32 side, f32 x, i32 hp, i32 damage) {
    MissileRecord m{};
    m.side = side;
    m.position = {x, 0.0f, 0.0f};
    m.previousPosition = m.position;
    m.collidable = 1;
    m.mainArea.shape = {0.0f, 0.0f, 10.0f};
    m.secondArea.shape = {0.0f, 0.0f, 10.0f};
    m.hitPoints = hp;
    m.damage = damage;
    // The size is read before the push, so a first missile gets 1 and the next 2. Serials tell
    // survivors apart after indices shift, but one can come up twice if missiles were removed in
    // between.
    m.serial = (u32)MissileList.size() + 1;
    MissileList.push_back(m);
    return MissileList.back();
  }
  static BeamRecord& AddBeam(i32 side, f32 x, i32 damage, u8 endsOnHit) {
    BeamRecord b{};
    b.side = side;
    b.position = {x, 0.0f, 0.0f};
    b.previousPosition = b.position;
    b.collidable = 1;
    b.hitArea.shape = {0.0f, 0.0f, 5.0f};
    b.damage = damage;
    b.endsOnHit = endsOnHit;
    b.owner = 500;
    BeamList.push_back(b);
    return BeamList.back();
  }
  static EnemyRecord& AddEnemy(i32 id, f32 x, f32 radius, i32 hp) {
    EnemyRecord e;
    EnemyRecordReset(&e);
    e.uniqueId = id;
    e.position[0] = x;
    e.hitShape.shape = {0.0f, 0.0f, radius};
    e.hittable = 1;
    e.hp = hp;
    EnemyTable.push_back(e);
    return EnemyTable.back();
  }
  std::vector<u32> Serials() const {
    std::vector<u32> out;
    for (const MissileRecord& m : MissileList) out.push_back(m.serial);
    return out;
  }
  CallRecorder calls_;
  std::vector<i32> exploded_;
};

// The two missiles lie 5 apart with areas of 10, so they overlap in each case and only side and
// strength decide the result. 10 hit points less 20 damage ends both in the same pass, while 30
// less 20 leaves 10.
TEST_F(Interplay, MissilesWearEachOtherDownBySide) {
  struct Case {
    const char* name;
    i32 sideA, sideB, hp, damage;
    Calls hits;
    size_t left;
  };
  const Case cases[] = {
      {"player against enemy, both destroyed", 1, 2, 10, 20, {"missile hit 0", "missile hit 1"}, 0},
      {"player against both sides", 1, 3, 10, 20, {"missile hit 0", "missile hit 1"}, 0},
      {"both sides never meet", 3, 3, 10, 20, {}, 2},
      {"worn, not destroyed", 1, 2, 30, 20, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    calls_.calls.clear();
    AddMissile(c.sideA, 0.0f, c.hp, c.damage);
    AddMissile(c.sideB, 5.0f, c.hp, c.damage);
    HitMissilesVsMissiles();
    EXPECT_EQ(calls_.Starting("missile hit"), c.hits);
    ASSERT_EQ(MissileList.size(), c.left);
    if (c.left == 2) {
      EXPECT_EQ(MissileList[0].hitPoints, c.sideA != c.sideB ? c.hp - c.damage : c.hp);
    }
  }
}

TEST_F(Interplay, BeamThatDestroysFliesOnAndBreaksOnWhatItCannot) {
  AddBeam(1, 0.0f, 50, 0);
  AddMissile(2, 0.0f, 5, 0);    // destroyed: the beam goes on
  AddMissile(2, 3.0f, 500, 0);  // stands: the beam breaks here
  AddMissile(2, 6.0f, 5, 0);    // never reached
  // The beam carries 50 damage: the missile of 5 points explodes, then 500 falls to 450 and stops
  // the beam before it gets to the one at 6.
  HitBeamsVsMissiles();
  EXPECT_EQ(exploded_, std::vector<i32>{0});
  EXPECT_EQ(calls_.Starting("break"), Calls{"break 0"});
  EXPECT_TRUE(BeamList.empty());
  ASSERT_EQ(MissileList.size(), 2u);
  EXPECT_EQ(MissileList[0].hitPoints, 450);
  EXPECT_EQ(MissileList[1].hitPoints, 5);

  // A beam that ends on hit breaks at the first missile even when it destroys it; an enemy beam
  // (side 2) never takes part.
  Clear();
  exploded_.clear();
  calls_.calls.clear();
  AddBeam(2, 0.0f, 50, 0);
  AddBeam(1, 0.0f, 50, 1);
  AddMissile(3, 0.0f, 5, 0);
  AddMissile(3, 3.0f, 5, 0);
  HitBeamsVsMissiles();
  EXPECT_EQ(exploded_, std::vector<i32>{0});
  // The enemy beam was added first and holds index 0, so the break belongs to beam 1, and the one
  // beam left is the enemy's.
  EXPECT_EQ(calls_.Starting("break"), Calls{"break 1"});
  EXPECT_EQ(BeamList.size(), 1u);
  EXPECT_EQ(MissileList.size(), 1u);
}

TEST_F(Interplay, FlashesHitMissilesOfOtherSidesAndStay) {
  AddMissile(1, 0.0f, 30, 0);
  AddMissile(2, 0.0f, 30, 0);
  AddMissile(3, 0.0f, 30, 0);
  FlashRecord f{};
  f.side = 2;
  f.shape = {0.0f, 0.0f, 20.0f};
  f.damage = 10;
  FlashList.push_back(f);
  // Side 2 spares its own missile and takes 10 from those of sides 1 and 3, so 30 becomes 20 for
  // both. A second pass of 20 brings them to exactly 0, which counts as destroyed.
  HitFlashesVsMissiles();
  ASSERT_EQ(MissileList.size(), 3u);
  EXPECT_EQ(MissileList[0].hitPoints, 20);
  EXPECT_EQ(MissileList[1].hitPoints, 30);
  EXPECT_EQ(MissileList[2].hitPoints, 20);
  FlashList[0].damage = 20;
  HitFlashesVsMissiles();
  EXPECT_EQ(Serials(), std::vector<u32>{2});
  // The indices are those at the moment of each explosion: the side-3 missile began at 2 but had
  // moved to 1 once the first was removed.
  EXPECT_EQ(exploded_, (std::vector<i32>{0, 1}));
  EXPECT_EQ(FlashList.size(), 1u);
}

TEST_F(Interplay, LaserSegmentOfNoDamageStillExplodesASpentMissile) {
  Vector3 origin = {0.0f, 0.0f, 0.0f};
  LaserCreate(10, &origin, 0.0f, ManualPlayerId, 1);
  LaserSegment s{};
  s.shape = {0.0f, 0.0f, 10.0f};
  s.damage = 0;
  LaserList[0].segments.push_back(s);
  AddMissile(2, 0.0f, 5, 0);
  AddMissile(2, 5.0f, 0, 0);
  AddMissile(1, 0.0f, 0, 0);  // the laser's own side
  // A hit of 0 damage still checks what is left: 5 points stay 5, but the missile already at 0
  // explodes. The one with serial 3 is at 0 too and lives because it shares the laser's side.
  HitLasersVsMissiles();
  EXPECT_EQ(Serials(), (std::vector<u32>{1, 3}));
  EXPECT_EQ(MissileList[0].hitPoints, 5);
  LaserList[0].segments[0].damage = 5;
  HitLasersVsMissiles();
  EXPECT_EQ(Serials(), std::vector<u32>{3});
  EXPECT_EQ(LaserList.size(), 1u);
}

TEST_F(Interplay, SlashCutsAnEnemyBeamAndPaysTheHeroine) {
  PlayerRecord& p = AddPlayer(200.0f);
  p.hp = 100;
  p.hpCeiling = 110;
  p.hyperGauge = 3.2f;
  p.hyperTimer = 0;
  EffectRecord slash{};
  slash.type = 10;
  slash.sourceId = (i32)ManualPlayerId;
  slash.scale = 1.0f;
  slash.age = 25;
  EffectList.push_back(slash);
  // b is written before the next AddBeam, because that push may move the records and leave b
  // dangling.
  BeamRecord& b = AddBeam(2, 10.0f, 100, 1);
  b.previousPosition = {-10.0f, 0.0f, 0.0f};
  AddBeam(1, 10.0f, 100, 1).previousPosition = {-10.0f, 0.0f, 0.0f};  // her own: never cut
  SeedRandom(77);
  HitSlashesVsShots();
  // This draw marks where the generator stands after the cut. Seeding again and repeating the
  // expected draws must give the same next value, so an extra or lost draw in the cut shows up
  // here.
  f32 after = GetRandomFloat(0.0f, 1.0f);
  // The cut's particle took one integer and five float draws, no more.
  SeedRandom(77);
  GetRandomInt(0, 400);
  for (i32 k = 0; k < 5; ++k) GetRandomFloat(-1.0f, 1.0f);
  EXPECT_EQ(after, GetRandomFloat(0.0f, 1.0f));
  EXPECT_EQ(calls_.calls, (Calls{"effect 15 @10,0 a0 s1073741835 age0", "particle 100 @10,0 n1 a0 s1073741835 age0",
                                 "word 1 for 1073741835 at x10", "sound 8 for 5"}));
  ASSERT_EQ(BeamList.size(), 2u);
  EXPECT_EQ(BeamList[0].cut, 1);
  EXPECT_EQ(BeamList[1].cut, 0);
  EXPECT_EQ(ParticleList.size(), 1u);
  EXPECT_EQ(PlayerList[0].cutCount, 1);
  EXPECT_EQ(PlayerList[0].hp, 110);  // +15, held at the ceiling
  EXPECT_FLOAT_EQ(PlayerList[0].hyperGauge, 3.0f);

  // Already cut, and a slash past its 25th frame: nothing more.
  PlayerList[0].hyperGauge = 1.0f;
  PlayerList[0].hp = 50;
  BeamList[1].side = 2;
  EffectList[0].age = 26;
  calls_.calls.clear();
  HitSlashesVsShots();
  EXPECT_TRUE(calls_.calls.empty());
  EffectList[0].age = 0;
  HitSlashesVsShots();
  EXPECT_EQ(BeamList[1].cut, 1);
  EXPECT_EQ(PlayerList[0].hp, 65);
  EXPECT_FLOAT_EQ(PlayerList[0].hyperGauge, 1.05f);
}

TEST_F(Interplay, SolidBodiesSetThePlayerOutside) {
  // A solid circle sets her on its rim; a body that is not solid lets her through.
  AddPlayer(30.0f);
  AddEnemy(100, 0.0f, 40.0f, 10).invulnerable = 1;
  HitPlayersVsEnemyBodies();
  // 40 is the enemy's radius alone; her own radius of 5 is not added.
  EXPECT_FLOAT_EQ(PlayerList[0].position.x, 40.0f);
  EXPECT_FLOAT_EQ(PlayerList[0].position.y, 0.0f);
  EnemyTable[0].invulnerable = 0;
  PlayerList[0].position = {30.0f, 0.0f, 0.0f};
  HitPlayersVsEnemyBodies();
  EXPECT_FLOAT_EQ(PlayerList[0].position.x, 30.0f);

  // A box of angle 0 outside the wall stages: she leaves by the side she came through, 4 out.
  EnemyTable[0].invulnerable = 1;
  EnemyTable[0].hitShape.shape = {50.0f, 20.0f, 0.0f};
  PlayerList[0].previousPosition = {10.0f, 30.0f, 0.0f};
  PlayerList[0].position = {10.0f, 15.0f, 0.0f};
  // The axis has to be asked before the push, which moves her. Her y went from 30, outside the
  // half height of 20, to 15 inside it, while x stayed within 50, so the axis is 1 and she lands
  // at 20 + 4 = 24.
  EXPECT_EQ(BodyPushAxis(EnemyTable[0], PlayerList[0]), 1);
  HitPlayersVsEnemyBodies();
  EXPECT_NEAR(PlayerList[0].position.x, 10.0f, 1e-3f);
  EXPECT_NEAR(PlayerList[0].position.y, 24.0f, 1e-3f);
  // Standing still inside, she leaves through the nearest edge line.
  PlayerList[0].position = PlayerList[0].previousPosition = {45.0f, 0.0f, 0.0f};
  EXPECT_EQ(BodyPushAxis(EnemyTable[0], PlayerList[0]), -1);
  HitPlayersVsEnemyBodies();
  EXPECT_NEAR(PlayerList[0].position.x, 54.0f, 1e-3f);

  // In a wall stage the same box sets her onto the face, without the margin.
  gPlayState.stage = 4;
  PlayerList[0].previousPosition = {10.0f, 30.0f, 0.0f};
  PlayerList[0].position = {10.0f, 15.0f, 0.0f};
  HitPlayersVsEnemyBodies();
  EXPECT_FLOAT_EQ(PlayerList[0].position.y, 20.0f);
}

TEST_F(Interplay, AreasPutStatusOnPlayersAndSwallowBeams) {
  AddPlayer(0.0f);
  PlayerList[0].status = PLAYER_STATUS_GAUGE_DRAIN;
  PlayerList[0].gaugeDrainTimer = 500;
  Vector3 at = {0.0f, 0.0f, 0.0f};
  HitArea area = {{0.0f, 0.0f, 50.0f}, 0.0f};
  HitPlayersInShape(2, &at, &area, 128, 300);  // not the players' side
  HitPlayersInShape(3, &at, &area, 128, 300);
  EXPECT_EQ(PlayerList[0].gaugeDrainTimer, 500);
  EXPECT_TRUE(calls_.Starting("sound").empty());
  PlayerList[0].status = 0;
  PlayerList[0].gaugeDrainTimer = 0;
  HitPlayersInShape(3, &at, &area, 128, 300);
  EXPECT_EQ(PlayerList[0].status, (u32)PLAYER_STATUS_GAUGE_DRAIN);
  EXPECT_EQ(PlayerList[0].gaugeDrainTimer, 300);
  EXPECT_EQ(calls_.Starting("sound"), Calls{"sound 25"});
  PlayerList[0].status = 0;
  PlayerList[0].action = 12;
  HitPlayersInShape(1, &at, &area, 32, 100);
  EXPECT_EQ(PlayerList[0].status, 0u);

  AddBeam(2, 0.0f, 10, 1).owner = 321;
  AddBeam(2, 0.0f, 10, 1).collidable = 0;
  AddBeam(1, 0.0f, 10, 1);
  calls_.calls.clear();
  // Side 3 takes beams of sides 1 and 2 alike. Each one absorbed leaves two effects under its
  // owner's id and is removed without a break; the beam with collidable 0 is passed over, so the
  // second call finds nothing and returns false.
  EXPECT_TRUE(BeamAbsorbInShape(&at, &area, 3, 100));
  EXPECT_EQ(calls_.Starting("effect"), (Calls{"effect 105 @0,0 a0 s321 age0", "effect 5900 @0,0 a0 s321 age0",
                                              "effect 105 @0,0 a0 s500 age0", "effect 5900 @0,0 a0 s500 age0"}));
  EXPECT_TRUE(calls_.Starting("break").empty());
  EXPECT_EQ(BeamList.size(), 1u);  // only the one that takes no hits is left
  EXPECT_FALSE(BeamAbsorbInShape(&at, &area, 3, 100));

  AddMissile(1, 0.0f, 10, 0);
  AddMissile(2, 0.0f, 10, 0);
  MissileDestroyInShape(&at, &area, 1);
  EXPECT_EQ(Serials(), std::vector<u32>{2});
  AddMissile(1, 0.0f, 10, 0);
  MissileDestroyInShape(&at, &area, 3);
  EXPECT_TRUE(MissileList.empty());
  EXPECT_EQ(exploded_.size(), 3u);
}

TEST_F(Interplay, CutLasersEndAtTheFirstTarget) {
  // A type-10 laser: 60 circles of radius 30, 20 apart, piercing enemies of 200 HP or less.
  Vector3 origin = {0.0f, 0.0f, 0.0f};
  LaserCreate(10, &origin, 0.0f, ManualPlayerId, 1);
  for (i32 k = 0; k < 60; ++k) {
    LaserSegment s{};
    s.shape = {0.0f, 0.0f, 30.0f};
    s.pos = {20.0f * (f32)k, 0.0f, 0.0f};
    LaserList[0].segments.push_back(s);
  }
  // A copy, not a reference: the cuts shorten the laser's own list, and later steps restore it
  // from here.
  const std::vector<LaserSegment> whole = LaserList[0].segments;
  AddEnemy(100, 300.0f, 10.0f, 200);
  AddEnemy(101, 600.0f, 10.0f, 201);
  // The enemy at 300 has 200 hit points and is pierced. The one at 600 has 201 and reaches 10 + 30
  // = 40: segment 28 at 560 just touches, 29 at 580 overlaps and is kept as the last, leaving 30.
  LaserCutByEnemies();
  // Segment 29 (at 580) is the first whose circle overlaps the body at 600.
  EXPECT_EQ(LaserList[0].segments.size(), 30u);
  LaserCutByPlayers();  // a player-side laser is not cut by players
  EXPECT_EQ(LaserList[0].segments.size(), 30u);

  // An enemy's own laser is never cut by it; players cut it, owner or not.
  LaserList[0].segments = whole;
  LaserList[0].side = 3;
  LaserList[0].owner = 101;
  AddPlayer(800.0f);
  PlayerList[0].id = 101;
  LaserCutByEnemies();
  EXPECT_EQ(LaserList[0].segments.size(), 60u);
  LaserCutByPlayers();
  // Her reach is 5 + 30 = 35 from 800: segment 38 at 760 is 40 away, 39 at 780 only 20, so
  // segments 0 to 39 stay.
  EXPECT_EQ(LaserList[0].segments.size(), 40u);
  // A dashing player does not cut it; without the cut bit nothing does.
  LaserList[0].segments = whole;
  PlayerList[0].action = 14;
  LaserCutByPlayers();
  EXPECT_EQ(LaserList[0].segments.size(), 60u);
  PlayerList[0].action = 0;
  LaserList[0].flags = 0;
  LaserCutByPlayers();
  EXPECT_EQ(LaserList[0].segments.size(), 60u);
}

}  // namespace
