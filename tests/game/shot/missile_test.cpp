// The missile pool: its sprite sets and serials, MissileCreate's rows, targets, draws and folds,
// the update dispatch, and the explosions and hit reactions.
#include "game/shot/missile.h"

#include <set>
#include <string>
#include <vector>

#include "../../engine/device_test_util.h"
#include "engine/model.h"
#include "engine/model_parts.h"
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "tests/support/call_recorder.h"

namespace {

// Different x and y values expose swapped coordinates. The expected call strings below contain
// this point as "@10,20".
const Vector3 kAt = {10.0f, 20.0f, 0.0f};

// Gives each test empty pools, serials that start at 0 and a recorder that logs effects, sounds
// and random draws. Random values can be scripted through the recorder, so results can be compared
// exactly.
class MissileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Swapping with an empty temporary also gives up the old storage, which clear() would keep.
    std::vector<MissileRecord>().swap(MissileList);
    std::vector<BeamRecord>().swap(BeamList);
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<TargetRecord>().swap(gPlayState.TargetTable);
    // Tests expect exact serials such as 0 or 3, so the counters must not carry on from an earlier
    // test.
    MissileSerialCounter = 0;
    BeamSerialCounter = 0;
    gPlayState.difficulty = 1;
    // The hook is shared play state. It is saved before being set to null so that TearDown can put
    // the same handler back.
    savedHandler_ = gPlayState.hooks.missileHandler;
    gPlayState.hooks.missileHandler = nullptr;
    calls_.Install();
  }
  void TearDown() override {
    gPlayState.hooks.missileHandler = savedHandler_;
    std::vector<MissileRecord>().swap(MissileList);
    std::vector<BeamRecord>().swap(BeamList);
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<TargetRecord>().swap(gPlayState.TargetTable);
    gPlayState.difficulty = 0;
  }
  // Returns the player's index in PlayerList, not its id. The targets are serials of TargetTable
  // entries and not enemy ids, so a test that uses them also needs AddLockTarget.
  static i32 AddPlayer(u32 id, f32 aim, u8 lockOn, std::vector<i32> targets) {
    PlayerRecord p{};
    p.id = id;
    p.aimAngle = aim;
    p.lockOn = lockOn;
    for (i32 t : targets) p.lockedTargets.push_back((u32)t);
    PlayerList.push_back(p);
    return (i32)PlayerList.size() - 1;
  }
  // Adds the second link of a lock: the player's list names this serial, and the entry names the
  // enemy's id.
  static void AddLockTarget(i32 serial, i32 enemy) {
    TargetRecord t{};
    t.serial = serial;
    t.enemy = enemy;
    gPlayState.TargetTable.push_back(t);
  }
  // The default owner 500 matches no player or enemy that these tests add, so nothing depends on
  // an owner unless a test names one.
  static i32 Make(TypeId type, ObjectHandle owner = 500, ShotSide side = 2, f32 angle = 0.5f) {
    return MissileCreate(kAt, type, angle, owner, side);
  }
  CallRecorder calls_;
  StageMissileHandler savedHandler_ = nullptr;
};

TEST_F(MissileTest, CreationFillsTheDefaultsAndTheRow) {
  ASSERT_EQ(Make(900, 321, 2, 0.75f), 0);
  const MissileRecord& m = MissileList[0];
  EXPECT_EQ(m.type, 900);
  EXPECT_EQ(m.drawLayer, 0x08u);
  EXPECT_EQ(m.age, 0);
  EXPECT_EQ(m.owner, 321u);
  EXPECT_EQ(m.hitsDashing, 1);
  EXPECT_EQ(m.side, 2);
  EXPECT_EQ(m.serial, 0u);
  // The target is stored as an id without a lookup: the player list is empty here. The update
  // turns the id into an index in each pass.
  EXPECT_EQ(m.target, ManualPlayerId);
  EXPECT_EQ(m.position.x, 10.0f);
  EXPECT_EQ(m.position.y, 20.0f);
  // Both positions start at the same point, so the first frame sees no movement from the origin.
  EXPECT_EQ(m.previousPosition.x, 10.0f);
  EXPECT_EQ(m.previousPosition.y, 20.0f);
  EXPECT_EQ(m.anchorPoint.x, 0.0f);
  EXPECT_EQ(m.cut, 0);
  EXPECT_EQ(m.endsOnHit, 1);
  EXPECT_EQ(m.scale, 1.0f);
  EXPECT_EQ(m.alpha, 1.0f);
  EXPECT_EQ(m.heading, 0.75f);
  EXPECT_EQ(m.facing, 0.75f);
  EXPECT_EQ(m.speed, 6.0f);
  EXPECT_EQ(m.workValue1, 0.0f);
  EXPECT_EQ(m.workValue2, 0.0f);
  EXPECT_EQ(m.collidable, 1);
  EXPECT_EQ(m.mainArea.shape.radius, 20.0f);
  EXPECT_EQ(m.mainArea.angle, 0.0f);
  EXPECT_EQ(m.secondArea.shape.radius, 20.0f);
  EXPECT_EQ(m.hitPoints, 30);
  EXPECT_EQ(m.damage, 60);
  EXPECT_EQ(m.knockBack, 5.0f);
  EXPECT_EQ(m.barrierAfterHit, 1);
}

TEST_F(MissileTest, RowsSetTheirFields) {
  // One row of expected values. A HitShape lists half width, half length and radius; the shapes
  // used here are a box with radius 0, a circle with no half sizes, or all zero for no area.
  struct Case {
    TypeId type;
    u32 layer;
    i32 hitPoints, damage;
    f32 knockBack, speed;
    HitShape main, second;
    u8 collidable, endsOnHit;
    i32 hitsDashing;
    ObjectHandle target;
    f32 scale, alpha, work1, work2;
  };
  // All bits set is the handle for no target, which is a different thing from the default
  // ManualPlayerId.
  const ObjectHandle none = 0xFFFFFFFFu;
  const Case cases[] = {
      {20, 0x40, 60, 320, 0, 1, {0, 0, 20}, {0, 0, 20}, 1, 1, 1, none, 1, 1, 0, 0},
      {50, 0x40, 200, 0, 0, 0, {0, 0, 0}, {0, 0, 20}, 0, 1, 1, none, 1, 1, 0, 0},
      {105, 0x40, 250, 0, 0, 90, {0, 0, 0}, {0, 0, 20}, 1, 1, 1, none, 1, 1, 0.05f, 0},
      {135, 0x40, 90, 0, 0, 0, {0, 0, 0}, {0, 0, 50}, 0, 1, 1, none, 0, 1, 1, 0},
      {1910, 0x40, 90, 70, 5, 10, {0, 0, 20}, {0, 0, 20}, 0, 1, 1, ManualPlayerId, 1, 1, 0, 0},
      {2500, 0x08, 30, 40, 5, -5, {0, 0, 20}, {0, 0, 20}, 1, 1, 1, ManualPlayerId, 1, 1, 0, 0},
      {3100, 0x08, 30, 50, 5, 0.05f, {0, 0, 20}, {0, 0, 20}, 1, 1, 1, ManualPlayerId, 1, 1, 0, 0},
      {3906, 0x40, 60, 40, 5, 7.5f, {25, 8, 0}, {0, 0, 15}, 1, 1, 1, ManualPlayerId, 1, 1, 0, 0},
      {4950, 0x08, 60, 0, 0, 12, {0, 0, 0}, {0, 0, 0}, 0, 0, 1, ManualPlayerId, 1, 1, 0, 0},
      {5510, 0x08, 90, 0, 4, 0, {0, 0, 40}, {0, 0, 40}, 0, 1, 1, ManualPlayerId, 1, 1, 0, 0},
      {6200, 0x40, 90, 80, 6, 0, {60, 20, 0}, {20, 60, 0}, 0, 1, 1, ManualPlayerId, 1, 1, 0, 0},
      {6935, 0x08, 9999, 0, 0, 0, {0, 0, 0}, {0, 0, 0}, 0, 0, 1, ManualPlayerId, 0, 1, 0, 0},
      {7200, 0x40, 250, 0, 0, 0, {0, 0, 0}, {0, 0, 50}, 0, 1, 1, none, 0, 1, 1, 0},
      {8135, 0x40, 999, 50, 5, 5, {0, 0, 0}, {0, 0, 0}, 0, 1, 0, none, 0, 1, 0, -0.075f},
      {8141, 0x40, 999, 0, 0, 0, {0, 0, 0}, {0, 0, 0}, 0, 1, 1, none, 1, 1, 0, 1},
      {8145, 0x40, 999, 60, 5.5f, 0, {0, 0, 30}, {0, 0, 0}, 1, 1, 0, none, 0, 1, 0.35f, 0},
      {8165, 0x40, 999, 60, 5.5f, 3, {20, 15, 0}, {0, 0, 0}, 1, 1, 0, none, 1, 1, 0, 0},
      {8211, 0x40, 999, 50, 4.5f, 10, {0, 0, 6}, {0, 0, 0}, 0, 1, 0, none, 1, 1, 0, 0},
      {8630, 0x08, 90, 50, 7.5f, 6, {0, 0, 20}, {0, 0, 20}, 1, 1, 1, ManualPlayerId, 1, 1, 0, 0},
      {8701, 0x40, 999, 0, 0, 0, {0, 0, 0}, {0, 0, 20}, 0, 1, 1, none, 1, 1, 0, 0},
      {8760, 0x40, 9999, 0, 0, 12, {0, 0, 0}, {0, 0, 0}, 0, 1, 1, ManualPlayerId, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The missiles pile up in the list over the loop, so each check uses the index that creation
    // returned.
    i32 i = Make(c.type);
    ASSERT_GE(i, 0);
    const MissileRecord& m = MissileList[(size_t)i];
    EXPECT_EQ(m.type, c.type);
    EXPECT_EQ(m.drawLayer, c.layer);
    EXPECT_EQ(m.hitPoints, c.hitPoints);
    EXPECT_EQ(m.damage, c.damage);
    EXPECT_EQ(m.knockBack, c.knockBack);
    EXPECT_EQ(m.speed, c.speed);
    EXPECT_EQ(m.mainArea.shape.halfWidth, c.main.halfWidth);
    EXPECT_EQ(m.mainArea.shape.halfLength, c.main.halfLength);
    EXPECT_EQ(m.mainArea.shape.radius, c.main.radius);
    EXPECT_EQ(m.secondArea.shape.halfWidth, c.second.halfWidth);
    EXPECT_EQ(m.secondArea.shape.halfLength, c.second.halfLength);
    EXPECT_EQ(m.secondArea.shape.radius, c.second.radius);
    EXPECT_EQ(m.collidable, c.collidable);
    EXPECT_EQ(m.endsOnHit, c.endsOnHit);
    EXPECT_EQ(m.hitsDashing, c.hitsDashing);
    EXPECT_EQ(m.target, c.target);
    EXPECT_EQ(m.scale, c.scale);
    EXPECT_EQ(m.alpha, c.alpha);
    EXPECT_EQ(m.workValue1, c.work1);
    EXPECT_EQ(m.workValue2, c.work2);
  }
}

TEST_F(MissileTest, UnknownTypesUseUpASerialAndAppendNothing) {
  // The three failed calls still use serials 0, 1 and 2, which is why the first real missile below
  // gets 3. Creation counts up before it knows whether the type has a row.
  for (TypeId type : {10, 22, 1000}) EXPECT_EQ(Make(type), -1) << type;
  EXPECT_TRUE(MissileList.empty());
  ASSERT_EQ(Make(20), 0);
  EXPECT_EQ(MissileList[0].serial, 3u);
}

TEST_F(MissileTest, TypeThreeNineTwentyIsAPairUnderOneSerial) {
  ASSERT_EQ(Make(20), 0);
  // Index 0 is taken, the pair goes to 1 and 2, and the call returns the index of the second one.
  // A caller that changes only the returned record leaves the first of the pair as it was.
  EXPECT_EQ(Make(3920), 2);
  ASSERT_EQ(MissileList.size(), 3u);
  const MissileRecord& first = MissileList[1];
  const MissileRecord& second = MissileList[2];
  EXPECT_EQ(first.type, 3920);
  EXPECT_EQ(second.type, 3920);
  EXPECT_EQ(first.speed, 10.0f);
  EXPECT_EQ(first.hitPoints, 90);
  EXPECT_EQ(second.speed, 5.0f);
  EXPECT_EQ(second.hitPoints, 60);
  EXPECT_EQ(first.serial, 1u);
  EXPECT_EQ(second.serial, 1u);
  // The two records use up just one serial: type 20 took 0, the pair took 1, and the next missile
  // gets 2.
  EXPECT_EQ(MissileSerialCounter, 2u);
  EXPECT_EQ(Make(20), 3);
  EXPECT_EQ(MissileList[3].serial, 2u);
}

TEST_F(MissileTest, BazookaRocketFacesTheOwnersAim) {
  AddPlayer(ManualPlayerId, 2.0f, 0, {});
  ASSERT_EQ(MissileCreate(kAt, 21, 0.5f, ManualPlayerId, 1), 0);
  EXPECT_EQ(MissileList[0].heading, 0.5f);
  // Only the facing follows the owner's aim of 2.0; the heading keeps the angle that was passed
  // in.
  EXPECT_EQ(MissileList[0].facing, 2.0f);
  EXPECT_EQ(MissileList[0].speed, -10.0f);
  // An owner that is no player keeps the given angle.
  ASSERT_EQ(MissileCreate(kAt, 21, 0.5f, 0x4000000Cu, 1), 1);
  EXPECT_EQ(MissileList[1].facing, 0.5f);
}

TEST_F(MissileTest, LockTargetsTakeTheFirstLockedEnemy) {
  // The serials and enemy ids differ on purpose. A locked list of {101, 100} must give enemy 9, by
  // way of the entry with serial 101, and not the serial itself or the first table entry's enemy
  // 7.
  AddLockTarget(100, 7);
  AddLockTarget(101, 9);
  struct Case {
    const char* what;
    u8 lockOn;
    std::vector<i32> targets;
    ObjectHandle owner;
    ObjectHandle expected;
  };
  const Case cases[] = {
      {"lock-on with two targets", 1, {101, 100}, ManualPlayerId, 9},
      {"lock-on off", 0, {101, 100}, ManualPlayerId, 0xFFFFFFFFu},
      {"empty list", 1, {}, ManualPlayerId, 0xFFFFFFFFu},
      {"an enemy owner", 1, {101}, 55, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the players are replaced for each case. The target table stays, so a missing target
    // comes from the player's state or the owner and not from an empty table.
    std::vector<PlayerRecord>().swap(PlayerList);
    AddPlayer(ManualPlayerId, 0.0f, c.lockOn, c.targets);
    for (TypeId type : {21, 30, 32, 33, 40, 60, 70}) {
      i32 i = MissileCreate(kAt, type, 0.0f, c.owner, 1);
      ASSERT_GE(i, 0);
      EXPECT_EQ(MissileList[(size_t)i].target, c.expected) << type;
    }
  }
}

TEST_F(MissileTest, RandomValuesAreDrawnOncePerRowInOrder) {
  struct Case {
    TypeId type;
    std::vector<std::string> draws;
  };
  const std::vector<Case> cases = {
      {100, {"f(-3.14159,3.14159)"}},
      {1900, {"i(0,150)"}},
      {3500, {"f(-2.5,2.5)", "f(-1,1)"}},
      {8610, {"f(5,10)"}},
      {8611, {"f(5,10)"}},
      {8615, {"f(0,5)"}},
      {8616, {"f(0,5)"}},
      {8620, {"f(5,10)"}},
      {8621, {"f(5,10)"}},
      {8640, {"i(0,500)"}},
      {8641, {"i(0,500)"}},
  };
  std::set<TypeId> drawing;
  for (const Case& c : cases) drawing.insert(c.type);
  // The loop runs through every number from -1 to 9999, with or without a row, so a draw added to
  // another type is noticed even if nobody lists it here.
  for (TypeId type = -1; type < 10000; ++type) {
    calls_.draws.clear();
    Make(type);
    if (!drawing.count(type)) {
      EXPECT_TRUE(calls_.draws.empty()) << type;
      continue;
    }
    for (const Case& c : cases)
      if (c.type == type) {
        // Comparing the whole list checks the number of draws, their order and their ranges at
        // once; for 3500 the wide range must come before the narrow one.
        EXPECT_EQ(calls_.draws, c.draws) << type;
      }
  }
}

TEST_F(MissileTest, DrawnValuesLandInTheirFields) {
  // The scripted values are used up in the order of the calls below, so moving or adding a Make of
  // a drawing type shifts the values of all that follow.
  calls_.scriptedInts = {0, 499, 500, 150};
  calls_.scriptedFloats = {-2.0f, 0.5f, 4.0f, 7.0f, 1.0f};
  i32 a = Make(8640), b = Make(8641), c = Make(8640);
  // Type 8640 adds 5000 to its draw and 8641 stores it as it is: draws of 0, 499 and 500 become
  // 5000, 499 and 5500.
  EXPECT_EQ(MissileList[(size_t)a].damage, 5000);
  EXPECT_EQ(MissileList[(size_t)b].damage, 499);
  EXPECT_EQ(MissileList[(size_t)c].damage, 5500);
  EXPECT_EQ(MissileList[(size_t)Make(1900)].age, 700);
  i32 s = Make(3500);
  EXPECT_EQ(MissileList[(size_t)s].speed, -2.0f);
  EXPECT_EQ(MissileList[(size_t)s].workValue1, 8.0f);
  i32 h = Make(8615);
  EXPECT_EQ(MissileList[(size_t)h].speed, 14.0f);
  EXPECT_EQ(MissileList[(size_t)h].alpha, 0.0f);
  EXPECT_EQ(MissileList[(size_t)Make(8620)].workValue2, 7.0f);
  // The drawn 1.0 replaces the facing that the passed angle of 0.5 would have given.
  EXPECT_EQ(MissileList[(size_t)Make(100, 500, 2, 0.5f)].facing, 1.0f);
  // Types 1910 and 1920 start at a fixed age and take no scripted value, unlike 1900 above.
  EXPECT_EQ(MissileList[(size_t)Make(1910)].age, 800);
  EXPECT_EQ(MissileList[(size_t)Make(1920)].age, 800);
  for (u32 d = 0; d < 4; ++d) {
    gPlayState.difficulty = d;
    // Difficulties 2 and 3 share the speed 6.
    const f32 speeds[4] = {4.0f, 5.0f, 6.0f, 6.0f};
    EXPECT_EQ(MissileList[(size_t)Make(5001)].speed, speeds[d]) << d;
  }
}

TEST_F(MissileTest, FourthDifficultyVariantsAreStoredAsTheirNeighbours) {
  // After creation the stored type no longer shows that a variant was asked for; what remains is
  // the row's own data. For example, 8122 is stored as 8120 with hitsDashing 0, while a plain 8120
  // has 1.
  struct Case {
    TypeId requested, stored;
    i32 hitsDashing;
    u8 collidable;
  };
  const Case cases[] = {
      {8122, 8120, 0, 0}, {8127, 8125, 1, 0}, {8131, 8130, 0, 0}, {8136, 8135, 1, 0},
      {8142, 8140, 0, 1}, {8147, 8145, 1, 1}, {8151, 8150, 0, 0}, {8156, 8155, 1, 0},
      {8162, 8160, 0, 1}, {8167, 8165, 1, 1}, {8202, 8200, 0, 0}, {8203, 8201, 1, 0},
      // The variants' neighbours keep their own type and flag.
      {8120, 8120, 1, 0}, {8125, 8125, 0, 0}, {8201, 8201, 0, 0}, {8211, 8211, 0, 0},
  };
  for (const Case& c : cases) {
    i32 i = Make(c.requested);
    ASSERT_GE(i, 0) << c.requested;
    EXPECT_EQ(MissileList[(size_t)i].type, c.stored) << c.requested;
    EXPECT_EQ(MissileList[(size_t)i].hitsDashing, c.hitsDashing) << c.requested;
    EXPECT_EQ(MissileList[(size_t)i].collidable, c.collidable) << c.requested;
  }
  // The turn rates follow the requested row.
  EXPECT_EQ(MissileList[(size_t)Make(8136)].workValue2, -0.075f);
}

TEST_F(MissileTest, FindLooksUpSerialsAndForgetsErasedOnes) {
  Make(20);
  Make(30);
  Make(40);
  // MissileFind turns a serial into the current index. After the erase below, serial 2 moves from
  // index 2 to 1, so an index kept over an erase would point to the wrong missile.
  EXPECT_EQ(MissileFind(1), 1);
  MissileList.erase(MissileList.begin() + 1);
  EXPECT_EQ(MissileFind(1), -1);
  EXPECT_EQ(MissileFind(2), 1);
  EXPECT_EQ(MissileFind(77), -1);
}

// ---- Update dispatch ----------------------------------------------------------------------

struct HandlerCall {
  i32 index, targetPlayer, targetEnemy, ownerPlayer, ownerEnemy;
  TypeId type;
  // The generated comparison covers all six fields, so a test can compare a whole list of calls in
  // one check.
  bool operator==(const HandlerCall&) const = default;
};
// The hook is a plain function without state of its own, so its record has to be global; SetUp
// empties it for each test.
std::vector<HandlerCall> gHandlerCalls;

// Stands in for a stage handler and keeps its contract: it returns the index it handled, or index
// - 1 after erasing itself, so that the loop's next step lands on the record that moved up.
i32 RecordingHandler(i32 index, i32 tp, i32 te, i32 op, i32 oe) {
  gHandlerCalls.push_back({index, tp, te, op, oe, MissileList[(size_t)index].type});
  MissileRecord& m = MissileList[(size_t)index];
  // The small move lets a test see whether previousPosition was copied before or after the handler
  // ran.
  m.position.x += 1.0f;
  if (m.type == 901) {  // erases itself
    // The erase leaves the reference m pointing at another record or past the end, so the function
    // returns without using it again.
    MissileList.erase(MissileList.begin() + index);
    return index - 1;
  }
  if (m.type == 1300) {  // sends out a 900, which is updated in the same pass
    // The type is changed before MissileCreate because adding a record can move the list's
    // storage, after which m would no longer be valid.
    m.type = 1500;
    MissileCreate(kAt, 900, 0.0f, 0, 2);
  }
  return index;
}

class MissileUpdateTest : public MissileTest {
 protected:
  void SetUp() override {
    // The base must run first: it saves the real hook and sets it to null. Installing the
    // recording handler before that would make TearDown restore the wrong one.
    MissileTest::SetUp();
    gHandlerCalls.clear();
    gPlayState.hooks.missileHandler = RecordingHandler;
  }
};

TEST_F(MissileUpdateTest, TypesFromFiveHundredGoToTheStageHandlerTheOthersToTheCommonBehaviour) {
  // This first player pushes the manual player to index 1, so an index of 0 passed by mistake
  // would show.
  AddPlayer(0x40000001u, 0, 0, {});
  AddPlayer(ManualPlayerId, 0, 0, {});
  EnemyRecord e{};
  e.uniqueId = 300;
  EnemyTable.push_back(e);
  e.uniqueId = 301;
  EnemyTable.push_back(e);
  Make(900, 301);  // target the manual player (index 1), owner enemy 301 (index 1)
  Make(140, ManualPlayerId, 1);
  Make(499, 0, 1);  // no row: nothing appended
  // For this missile the target is an enemy's id. Enemy 300 is at index 0, which is the first
  // number in the common call expected below.
  MissileList[1].target = 300;
  Make(500);  // no row either
  MissileList[0].position.x = 5.0f;
  // Creation sets both positions alike, so they are made different here; otherwise a missing copy
  // would go unnoticed.
  MissileList[0].previousPosition.x = -1.0f;
  MissileUpdate();
  // Read in order: missile 0, target player at index 1, no target enemy, no owner player, owner
  // enemy 301 at index 1, type 900.
  EXPECT_EQ(gHandlerCalls, (std::vector<HandlerCall>{{0, 1, -1, -1, 1, 900}}));
  EXPECT_EQ(MissileList[0].previousPosition.x, 5.0f);  // copied before the handler moved it
  EXPECT_EQ(MissileList[0].position.x, 6.0f);
  ASSERT_EQ(calls_.commonArgs.size(), 1u);
  EXPECT_EQ(calls_.commonArgs[0], (std::vector<i32>{0, 1, 1}));  // target enemy, index, owner player
}

TEST_F(MissileUpdateTest, UnresolvedHandlesGiveMinusOne) {
  Make(900, 0xFFFFFFFFu);
  MissileList[0].target = 0xFFFFFFFFu;  // none: looked up among the players
  Make(900, 12345);                      // a gone enemy owner, the manual player absent
  MissileUpdate();
  // Handles that lead nowhere do not stop the update: both missiles still reach the handler, with
  // -1 in all four places.
  EXPECT_EQ(gHandlerCalls, (std::vector<HandlerCall>{{0, -1, -1, -1, -1, 900}, {1, -1, -1, -1, -1, 900}}));
}

TEST_F(MissileUpdateTest, ThePassFollowsErasedAndAppendedRecords) {
  MissileUpdate();  // an empty list calls nothing
  EXPECT_TRUE(gHandlerCalls.empty());
  EXPECT_TRUE(calls_.commonCalls.empty());
  Make(900);
  // Type 901 is a signal to RecordingHandler to erase the record, so it is written straight into
  // the list after creation.
  MissileList[0].type = 901;
  Make(1300);
  Make(20);
  MissileUpdate();
  std::vector<std::pair<i32, TypeId>> seen;
  for (const HandlerCall& c : gHandlerCalls) seen.push_back({c.index, c.type});
  // The erased first record returns -1, so the next one is updated at index 0; the missile
  // appended during the pass comes last, in the same pass.
  EXPECT_EQ(seen, (std::vector<std::pair<i32, TypeId>>{{0, 901}, {0, 1300}, {2, 900}}));
  // After the first erase, the type 20 missile is at index 1. It goes to the common behaviour
  // between the two stage calls, which is why index 1 is absent from the list above.
  EXPECT_EQ(calls_.commonCalls, (std::vector<i32>{1}));
  // Three were made, one was erased and one was sent out by the 1300.
  ASSERT_EQ(MissileList.size(), 3u);
}

TEST_F(MissileUpdateTest, WithoutAHandlerStageMissilesStayAsTheyAre) {
  gPlayState.hooks.missileHandler = nullptr;
  Make(900);
  Make(20);
  MissileList[0].position.x = 3.0f;
  MissileUpdate();
  EXPECT_EQ(MissileList.size(), 2u);
  EXPECT_EQ(MissileList[0].position.x, 3.0f);
  // The old position is saved for each missile before the dispatch, even when there is no handler
  // to move it.
  EXPECT_EQ(MissileList[0].previousPosition.x, 3.0f);
  EXPECT_EQ(calls_.commonCalls, (std::vector<i32>{1}));
}

// ---- Explosions and hit reactions ---------------------------------------------------------

class MissileReactionTest : public MissileTest {
 protected:
  // A missile of the type at (10, 20) facing 0.5 and heading 0.25, owned by 7.
  i32 Put(TypeId type, i32 age = 0, u32 serial = 0) {
    // The record is filled by hand, without a row or a serial from the counter. Facing and heading
    // differ so that a recorded "a0.5" or "a0.25" tells which of the two a reaction used, and
    // owner 7 appears as "s7".
    MissileRecord m{};
    m.type = type;
    m.owner = 7;
    m.position = kAt;
    m.facing = 0.5f;
    m.heading = 0.25f;
    m.age = age;
    m.serial = serial;
    m.hitPoints = 33;
    MissileList.push_back(m);
    return (i32)MissileList.size() - 1;
  }
  std::vector<std::string> Hit(TypeId type, i32 age = 0, u32 serial = 0) {
    // Emptying the list and the record first puts the missile at index 0 and limits the result to
    // the calls of this one hit.
    std::vector<MissileRecord>().swap(MissileList);
    calls_.calls.clear();
    i32 i = Put(type, age, serial);
    MissileHit(i);
    return calls_.calls;
  }
  std::vector<std::string> Explode(TypeId type, u32 serial = 0) {
    std::vector<MissileRecord>().swap(MissileList);
    calls_.calls.clear();
    i32 i = Put(type, 0, serial);
    MissileExplode(i);
    return calls_.calls;
  }
};

TEST_F(MissileReactionTest, DestroyTypeExplodesAndErasesInListOrder) {
  std::string log;
  SetLogCapture(&log);
  Put(130);
  Put(5500);
  // The type 5500 explosion draws an x and a y offset for each of its five blasts and three puffs
  // of smoke: 8 * 2 = 16. With every draw at 1 they appear at 11,21.
  calls_.scriptedFloats.assign(16, 1.0f);
  // -1 stands for every type, so both missiles go although their types differ.
  MissileDestroyType(-1);
  // The capture holds a pointer to the local string and has to be switched off before that string
  // goes out of scope.
  SetLogCapture(nullptr);
  EXPECT_EQ(log, "●特定ミサイルの破壊－開始\n●特定ミサイルの破壊－完了\n");
  EXPECT_TRUE(MissileList.empty());
  EXPECT_EQ(calls_.draws.size(), 16u);
  EXPECT_EQ(calls_.calls, (std::vector<std::string>{
                              "effect 62 @10,20 a0.5 s7 age0",
                              "effect 111 @10,20 a0.5 s7 age0",
                              "sound 15",
                              "effect 61 @10,20 a0 s7 age0",
                              "effect 50 @11,21 a0 s7 age0",
                              "effect 50 @11,21 a0 s7 age-3",
                              "effect 50 @11,21 a0 s7 age-6",
                              "effect 50 @11,21 a0 s7 age-9",
                              "effect 50 @11,21 a0 s7 age-12",
                              "smoke 20 @11,21 a0 s7 age0",
                              "smoke 20 @11,21 a0 s7 age0",
                              "smoke 20 @11,21 a0 s7 age0",
                              "sound 32",
                          }));
  // The bomb's four carriers, a quarter turn apart from angle 0, on the player side.
  ASSERT_EQ(BeamList.size(), 4u);
  // The last carrier is at minus a quarter turn instead of three quarters. The values are compared
  // exactly, so the equal direction 1.5 pi would not match.
  const f32 angles[4] = {0.0f, kPi * 0.5f, kPi, -kPi * 0.5f};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(BeamList[i].type, 120);
    EXPECT_EQ(BeamList[i].heading, angles[i]);
    // The carriers take over the missile's owner, 7, and not its serial, which is 0 here. Their
    // side 1 comes from the explosion, because Put leaves the missile's side at 0.
    EXPECT_EQ(BeamList[i].owner, 7u);
    EXPECT_EQ(BeamList[i].side, 1);
    EXPECT_EQ(BeamList[i].age, 0);
    EXPECT_EQ(BeamList[i].position.x, 10.0f);
  }
}

TEST_F(MissileReactionTest, DestroyTypeTouchesOnlyItsType) {
  std::string log;
  SetLogCapture(&log);
  // An empty list and a type that is not present still write the start and end lines, which is why
  // the log below holds three pairs.
  MissileDestroyType(20);  // empty list
  Put(20);
  Put(31);
  Put(20);
  MissileDestroyType(4444);
  EXPECT_EQ(MissileList.size(), 3u);
  // The two matches stand on both sides of a 31, so the walk must neither skip the record after an
  // erase nor stop at the first match.
  MissileDestroyType(20);
  SetLogCapture(nullptr);
  ASSERT_EQ(MissileList.size(), 1u);
  EXPECT_EQ(MissileList[0].type, 31);
  EXPECT_EQ(log, std::string("●特定ミサイルの破壊－開始\n●特定ミサイルの破壊－完了\n") +
                     "●特定ミサイルの破壊－開始\n●特定ミサイルの破壊－完了\n" +
                     "●特定ミサイルの破壊－開始\n●特定ミサイルの破壊－完了\n");
  EXPECT_EQ(calls_.Starting("effect 61").size(), 2u);
}

TEST_F(MissileReactionTest, ExplosionsByType) {
  struct Case {
    TypeId type;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {8630, {"effect 61 @10,20 a0.5 s7 age0", "effect 50 @10,20 a0.5 s7 age0", "sound 15"}},
      {33, {"effect 62 @10,20 a0.5 s7 age0"}},
      {40, {"effect 62 @10,20 a0.5 s7 age0", "effect 50 @10,20 a0.5 s7 age0", "sound 15"}},
      {5900, {"effect 62 @10,20 a0.5 s7 age0", "effect 111 @10,20 a0.5 s7 age0", "sound 15"}},
      {111, {"effect 62 @10,20 a0.5 s7 age0", "effect 111 @10,20 a0.5 s7 age0", "effect 50 @10,20 a0.5 s7 age0",
             "flash 130 @10,20 a0.5 o7 x-1 side1", "sound 32 for 10"}},
      {5925, {"effect 62 @10,20 a0.5 s7 age0", "effect 111 @10,20 a0.5 s7 age0", "effect 50 @10,20 a0.5 s7 age0",
              "flash 5930 @10,20 a0.5 o7 x-1 side2", "sound 32 for 10"}},
      {135, {"effect 705 @10,20 a0.5 s7 age0", "sound 33", "slow 60", "blur 60 164 2 0.85"}},
      {3500, {"effect 3500 @10,20 a0.5 s7 age0", "sound 14"}},
      {3905, {"effect 3915 @10,20 a0.5 s7 age0", "sound 14"}},
      {5915, {"flash 5940 @10,20 a0.5 o7 x-1 side2", "effect 5930 @10,20 a0.5 s7 age0", "sound 15 for 10"}},
      {7050, {"effect 6930 @10,20 a0.5 s7 age0", "sound 33", "slow 40", "blur 40 164 2 0.85"}},
      {6700, {"effect 6930 @10,20 a0.5 s7 age0", "sound 33"}},
      {6940, {"effect 6930 @10,20 a0.5 s7 age0", "sound 33", "slow 60", "blur 60 164 2 0.85"}},
      {6950, {"effect 6935 @10,20 a0.5 s7 age0", "sound 33", "slow 60", "blur 60 164 2 0.85"}},
      {7000, {"effect 6930 @10,20 a0.5 s7 age0", "sound 33", "slow 40"}},
      {7200, {"effect 7500 @10,20 a0.5 s7 age0", "sound 33 for 6", "slow 40"}},
      {31, {}}, {3920, {}}, {8201, {}}, {8641, {}}, {8760, {}},
  };
  for (const Case& c : cases) {
    // Explosions with scattered blasts draw an x and a y offset; two zeros keep these blasts at
    // exactly 10,20. They are set again for each case because a draw uses them up.
    calls_.scriptedFloats.assign(2, 0.0f);
    EXPECT_EQ(Explode(c.type), c.calls) << c.type;
  }
  calls_.scriptedFloats.clear();
  // The mines draw two offsets, the big blasts sixteen and twenty; 6200's first blast is its own.
  const std::pair<TypeId, size_t> drawCounts[] = {{110, 2}, {5510, 16}, {6200, 20}, {130, 0}};
  for (const auto& [type, count] : drawCounts) {
    calls_.draws.clear();
    Explode(type, 44);
    EXPECT_EQ(calls_.draws.size(), count) << type;
  }
  // The loop ended with type 130, so 6200 is exploded once more to fill the record. Serial 44
  // differs from owner 7 and shows that this blast carries the missile's serial.
  Explode(6200, 44);
  EXPECT_EQ(calls_.calls.front(), "effect 61 @10,20 a0 s44 age0");
  EXPECT_EQ(calls_.Starting("smoke 20").size(), 5u);
}

TEST_F(MissileReactionTest, HitReactionsByType) {
  // Age and serial are inputs because some reactions depend on them. Type 20 adds effect 40 at age
  // 14 but not at 15, and 8200 at age 5 throws sparks with serial 10 but not with serial 11.
  struct Case {
    TypeId type;
    i32 age;
    u32 serial;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {20, 14, 0, {"effect 55 @10,20 a0.5 s7 age0", "effect 40 @10,20 a0.5 s7 age0", "sound 14"}},
      {20, 15, 0, {"effect 55 @10,20 a0.5 s7 age0", "sound 14"}},
      {1800, 0, 0, {"effect 55 @10,20 a0.5 s7 age0", "sound 14"}},
      {32, 0, 0, {"spark 10 @10,20 rgb255/96/48 life3 n3 a0.25 s7", "particle 1002 @10,20 n2 a0.25 s7 age0",
                  "effect 165 @10,20 a0.25 s7 age0", "sound 12 for 2"}},
      {33, 0, 0, {"spark 10 @10,20 rgb255/96/48 life4 n10 a0.25 s7", "particle 1002 @10,20 n5 a0.25 s7 age0",
                  "effect 155 @10,20 a0.25 s7 age0", "effect 121 @10,20 a0.25 s7 age0", "sound 12 for 2",
                  "sound 28"}},
      {100, 0, 0, {"spark 10 @10,20 rgb255/96/48 life3 n2 a0.25 s7", "particle 1005 @10,20 n2 a0.25 s7 age0",
                   "effect 162 @10,20 a0.25 s7 age0", "sound 12 for 3"}},
      {8616, 0, 0, {"effect 56 @10,20 a0.5 s7 age0", "sound 14"}},
      {70, 0, 0, {"effect 559 @10,20 a0.5 s7 age0", "sound 14"}},
      {126, 0, 0, {"effect 690 @10,20 a0.5 s7 age0", "sound 14"}},
      {900, 0, 0, {"effect 61 @10,20 a0.5 s7 age0", "effect 50 @10,20 a0.5 s7 age0", "effect 49 @10,20 a0.5 s7 age0",
                   "sound 14"}},
      {6210, 0, 0, {"effect 61 @10,20 a0.5 s7 age0", "effect 50 @10,20 a0.5 s7 age0", "sound 14"}},
      {3100, 0, 0, {"effect 61 @10,20 a0.5 s7 age0", "sound 14"}},
      {3200, 0, 0, {"effect 3500 @10,20 a0.5 s7 age0", "sound 14"}},
      {3906, 0, 0, {"effect 3990 @10,20 a0.5 s7 age0", "spark 10 @10,20 rgb64/128/255 life10 n10 a3.64159 s7",
                    "sound 13"}},
      {6110, 0, 0, {"effect 62 @10,20 a0.5 s7 age0", "effect 50 @10,20 a0.5 s7 age0", "sound 14"}},
      {5102, 0, 0, {"effect 62 @10,20 a0.5 s7 age0", "effect 50 @10,20 a0.5 s7 age0", "sound 15"}},
      {6700, 0, 0, {"effect 6930 @10,20 a0.5 s7 age0", "sound 33"}},
      {8150, 0, 0, {"effect 31 @10,20 a0.5 s7 age0", "spark 10 @10,20 rgb0/64/255 life10 n10 a0.75 s7", "sound 13"}},
      {8165, 0, 0, {"effect 32 @10,20 a0.5 s7 age0", "spark 10 @10,20 rgb255/0/64 life10 n10 a0.75 s7", "sound 13"}},
      {8200, 5, 10, {"spark 10 @10,20 rgb0/64/255 life8 n3 a0.25 s7", "particle 1001 @10,20 n2 a0.25 s7 age0",
                     "effect 160 @10,20 a0.25 s7 age0", "sound 12 for 10"}},
      {8200, 5, 11, {"effect 160 @10,20 a0.25 s7 age0", "sound 12 for 10"}},
      {8210, 11, 11, {"spark 10 @10,20 rgb0/64/255 life8 n3 a0.25 s7", "particle 1001 @10,20 n2 a0.25 s7 age0",
                      "effect 160 @10,20 a0.25 s7 age0", "sound 12 for 10"}},
      {8211, 10, 12, {"effect 165 @10,20 a0.25 s7 age0", "sound 12 for 10"}},
      {8201, 0, 15, {"spark 10 @10,20 rgb255/0/64 life8 n3 a0.25 s7", "particle 1007 @10,20 n2 a0.25 s7 age0",
                     "effect 165 @10,20 a0.25 s7 age0", "sound 12 for 10"}},
      // The bombs, mines and heavy missiles explode.
      {135, 0, 0, {"effect 705 @10,20 a0.5 s7 age0", "sound 33", "slow 60", "blur 60 164 2 0.85"}},
      {7200, 0, 0, {"effect 7500 @10,20 a0.5 s7 age0", "sound 33 for 6", "slow 40"}},
      {31, 0, 0, {}}, {4900, 0, 0, {}}, {6930, 0, 0, {}}, {8121, 0, 0, {}}, {8641, 0, 0, {}},
  };
  for (const Case& c : cases) {
    // The spark directions combine these angles: 8150 adds the drawn 0.25 to the facing 0.5 and
    // gets 0.75, while 3906 throws its sparks backwards at 0.5 + pi = 3.64159.
    calls_.scriptedFloats = {0.25f};
    EXPECT_EQ(Hit(c.type, c.age, c.serial), c.calls) << c.type << " at age " << c.age << ", serial " << c.serial;
  }
  calls_.scriptedFloats.clear();
  // The big hits delay their blasts by ten frames more than the explosion.
  Hit(5500);
  std::vector<std::string> blasts = calls_.Starting("effect 50");
  ASSERT_EQ(blasts.size(), 5u);
  // A negative age is a delay. The blasts come three frames apart, so the five run from -10 to
  // -22, where the explosion of the same type runs from 0 to -12.
  EXPECT_TRUE(blasts[0].ends_with("age-10"));
  EXPECT_TRUE(blasts[4].ends_with("age-22"));
  calls_.scriptedFloats.assign(20, 2.0f);
  std::vector<std::string> hit = Hit(6200, 0, 3);
  // The hit has used up its twenty values, so the same ones are loaded again; otherwise the two
  // call lists would differ in their offsets.
  calls_.scriptedFloats.assign(20, 2.0f);
  EXPECT_EQ(hit, Explode(6200, 3));
  EXPECT_EQ(hit.size(), 12u);  // effect 61, five of 50, five puffs, the sound
}

TEST_F(MissileReactionTest, ReactionsLeaveTheMissileAsItWas) {
  for (TypeId type : {130, 8200, 5500, 20}) {
    std::vector<MissileRecord>().swap(MissileList);
    i32 i = Put(type, 5, 10);
    // Neither reaction erases the missile, so index i is still valid for the second call. Removing
    // the record is left to the caller, as MissileDestroyType does.
    MissileExplode(i);
    MissileHit(i);
    ASSERT_EQ(MissileList.size(), 1u) << type;
    const MissileRecord& m = MissileList[0];
    EXPECT_EQ(m.type, type);
    EXPECT_EQ(m.age, 5);
    EXPECT_EQ(m.hitPoints, 33);
    EXPECT_EQ(m.position.x, 10.0f);
    EXPECT_EQ(m.facing, 0.5f);
  }
}

// ---- Module start and stop -----------------------------------------------------------------

class MissileModule : public RecordingGraphics {};

TEST_F(MissileModule, SpriteSetsKeepTheirFrameCountsWithoutThePack) {
  Start();
  // A value other than 0 is set so that the check further down proves that MissileInit itself
  // resets the counter.
  MissileSerialCounter = 9;
  MissileInit();
  // rfind with start position 0 can only match at the very beginning, so this tests that the log
  // starts with the line.
  EXPECT_EQ(log_.rfind("-------------------------->> Missile Init start <<--------------------------\n", 0), 0u);
  EXPECT_TRUE(log_.ends_with("-------------------------->> Missile Init orver <<--------------------------\n"));
  // The counts follow the order of the sprite set numbers, since s indexes both this array and
  // MissileSpriteSets.
  const size_t frames[MISSILE_SET_COUNT] = {5, 3, 3, 2, 2};
  for (u32 s = 0; s < MISSILE_SET_COUNT; ++s) {
    EXPECT_EQ(MissileSpriteSets[s].planes.size(), frames[s]) << s;
    EXPECT_EQ(MissileSpriteSets[s].textures.size(), frames[s]) << s;
    for (Texture* t : MissileSpriteSets[s].textures) EXPECT_NE(t, nullptr);
    // The engine flames are drawn unlit; the others keep the plane's own lighting.
    for (Model* plane : MissileSpriteSets[s].planes) {
      ASSERT_NE(plane, nullptr);
      ASSERT_GT(plane->GetMeshCount(), 0);
      u32 mode = plane->MeshAt(0)->options.lightingMode;
      if (s == MISSILE_SET_BACK_FIRE || s == MISSILE_SET_BACK_FIRE_BL)
        EXPECT_EQ(mode, 0x100u) << s;
      else
        EXPECT_NE(mode, 0x100u) << s;
    }
  }
  const char* entries[] = {"\"friend_msl00\"", "\"friend_msl04\"", "\"enemy_missile02\"", "\"napalm00\"",
                           "\"back_fire\"",    "\"back_fireB\"",   "\"back_fireBL\"",     "\"back_fireBLB\""};
  // The search goes on behind the last match, so the names must appear in the log in exactly this
  // order. The quotes belong to the search text and keep "back_fire" from matching the longer
  // names that begin with it.
  size_t at = 0;
  for (const char* e : entries) {
    size_t found = log_.find(e, at);
    // This must stop the test: adding 1 to npos gives 0, and the next search would start again
    // from the top.
    ASSERT_NE(found, std::string::npos) << e;
    at = found + 1;
  }
  EXPECT_EQ(MissileSerialCounter, 0u);
  EXPECT_TRUE(MissileList.empty());

  // The log is emptied so that the start check below sees the first line of MissileExit and not
  // that of MissileInit.
  log_.clear();
  MissileExit();
  EXPECT_EQ(log_.rfind("-------------------------->> Missile Exit start <<--------------------------\n", 0), 0u);
  EXPECT_TRUE(log_.ends_with("-------------------------->> Missile Exit orver <<--------------------------\n"));
  // Planes and textures must both be empty after the exit, so that no set keeps pointers to
  // graphics objects that belong to the stopped module.
  for (const ModelSet& set : MissileSpriteSets) {
    EXPECT_TRUE(set.planes.empty());
    EXPECT_TRUE(set.textures.empty());
  }
  EXPECT_TRUE(MissileList.empty());
}

}  // namespace
