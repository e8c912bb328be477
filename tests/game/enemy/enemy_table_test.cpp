// The enemy record's reset and copies, and the services of the enemy table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "game/enemy/enemy.h"
#include "game/player/player_list.h"

namespace {

// Checks the enemy record's reset and copying, then the functions that issue IDs, search, count,
// erase, mark and clear over the global EnemyTable. Records are linked by unique ID through
// parentId, with -1 for a root, while the searches answer with a table index, or -1 when nothing
// matches. Each test fills the table itself, as SetUp and TearDown leave it and the player list
// empty. Log output is captured in log_, so a few tests also compare the exact text written.
class EnemyTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<PlayerRecord>().swap(PlayerList);
    log_.clear();
    SetLogCapture(&log_);
  }
  void TearDown() override {
    // The capture holds the address of a member, so it is detached before the fixture and its
    // string are destroyed.
    SetLogCapture(nullptr);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<PlayerRecord>().swap(PlayerList);
  }
  static EnemyRecord Make(i32 id, i32 kind = 0, i32 parent = -1) {
    EnemyRecord e;
    EnemyRecordReset(&e);
    e.uniqueId = id;
    e.kind = kind;
    e.parentId = parent;
    return e;
  }
  std::string log_;
};

TEST_F(EnemyTableTest, ResetGivesTheDefaultsAndFreesTheIdList) {
  EnemyRecord e;
  // Every field away from its reset value first, the list holding storage.
  e.uniqueId = e.kind = e.age = e.routine = e.stepTimer = e.deathTimer = e.subStep = e.step = 5;
  e.hp = e.maxHp = e.score = e.reward = e.barrierCounter = e.extraUpdates = e.motionFrame = 5;
  e.drawLayer = 128;
  e.sizeClass = 4;
  e.motion = 7;
  e.parentId = 300;
  e.invulnerable = e.hittable = e.edgeArrow = e.guard = e.noHit = 1;
  e.visible = e.mirror = 0;
  e.angle = e.heading = e.speed = e.aux = e.barrierSize = 2.5f;
  e.scaleX = e.scaleY = 0.25f;
  e.position[0] = e.position[1] = e.position[2] = 9.0f;
  e.hitShape = {{1.0f, 2.0f, 3.0f}, 4.0f};
  e.status = 0x1FF;
  e.immuneMask = 1;
  e.hitMask = 2;
  e.jointOffset[2] = e.pivotOffset[0] = 3.0f;
  // A filled list gives the reset real storage to release; clear() alone would empty it but keep
  // the capacity, which the check for 0 below would catch.
  e.idList.assign(100, 7u);

  EnemyRecordReset(&e);
  EXPECT_EQ(e.drawLayer, 64);
  EXPECT_EQ(e.scaleX, 1.0f);
  EXPECT_EQ(e.scaleY, 1.0f);
  EXPECT_EQ(e.mirror, 1);
  EXPECT_EQ(e.visible, 1);
  // With this mask the post-update strips burning and dying from a record, so a freshly reset
  // enemy can do neither. Code that wants it to burn or die sets immuneMask to 0 first, as the
  // update tests do.
  EXPECT_EQ(e.immuneMask, 0x60u);
  EXPECT_EQ(e.hitMask, 30u);
  EXPECT_EQ(e.sizeClass, 2);
  EXPECT_EQ(e.motion, -1);
  EXPECT_EQ(e.parentId, -1);
  EXPECT_TRUE(e.idList.empty());
  EXPECT_EQ(e.idList.capacity(), 0u) << "the list's storage is freed";
  for (i32 v : {e.uniqueId, e.kind, e.age, e.routine, e.stepTimer, e.deathTimer, e.subStep, e.step, e.hp, e.maxHp,
                e.score, e.reward, e.barrierCounter, e.extraUpdates, e.motionFrame})
    EXPECT_EQ(v, 0);
  for (u8 v : {e.invulnerable, e.hittable, e.edgeArrow, e.guard, e.noHit}) EXPECT_EQ(v, 0);
  for (f32 v : {e.angle, e.heading, e.speed, e.aux, e.barrierSize, e.position[0], e.position[1], e.position[2],
                e.hitShape.shape.halfWidth, e.hitShape.shape.halfLength, e.hitShape.shape.radius, e.hitShape.angle,
                e.jointOffset[0], e.jointOffset[1], e.jointOffset[2], e.pivotOffset[0], e.pivotOffset[1],
                e.pivotOffset[2]})
    EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(e.status, 0u);
}

TEST_F(EnemyTableTest, ACopyOwnsItsIdListAndTheTableKeepsCopiesApart) {
  EnemyRecord a = Make(100);
  a.idList = {1, 2, 3};
  EnemyRecord b = a;
  b.idList.push_back(4);
  a.idList[0] = 9;
  EXPECT_EQ(b.idList, (std::vector<u32>{1, 2, 3, 4}));
  EXPECT_EQ(a.idList, (std::vector<u32>{9, 2, 3}));
  // Appends that move the table and erases that shift records carry the lists along.
  for (i32 i = 0; i < 40; ++i) {
    EnemyTable.push_back(a);
    // The new record is reached through back() again after the append, because growth may have
    // moved the whole table.
    EnemyTable.back().uniqueId = 200 + i;
    EnemyTable.back().idList.push_back((u32)i);
  }
  EnemyTable.erase(EnemyTable.begin());
  ASSERT_EQ(EnemyTable[0].uniqueId, 201);
  // Index 0 now holds the record made with i = 1: the shared 9, 2, 3 followed by its own 1.
  EXPECT_EQ(EnemyTable[0].idList, (std::vector<u32>{9, 2, 3, 1}));
  EXPECT_EQ(a.idList.size(), 3u);
}

TEST_F(EnemyTableTest, UniqueIdsCountFromTheSpriteTableCounterAndRestartAtEveryReset) {
  // The ID counter lives in this global table, so it is reset first; otherwise the first ID would
  // depend on which tests ran before.
  ModelSetTableReset(&gModelSetTable);
  EXPECT_EQ(EnemyIssueUniqueId(), 100);
  EXPECT_EQ(log_, "●敵ユニークIDの発行 = 100 \n");
  EXPECT_EQ(EnemyIssueUniqueId(), 101);
  // Creation code may also take the counter in place; both roads share it.
  i32 inPlace = (i32)gModelSetTable.idCounter++;
  EXPECT_EQ(inPlace, 102);
  while (gModelSetTable.idCounter <= 350) EnemyIssueUniqueId();
  // The counter holds the next ID to give out: the loop's last call issued 350 and left 351.
  EXPECT_EQ(gModelSetTable.idCounter, 351u);
  ModelSetTableReset(&gModelSetTable);
  // Every issue may add to the captured text, so it is emptied to compare the next line alone.
  log_.clear();
  EXPECT_EQ(EnemyIssueUniqueId(), 100);
  EXPECT_EQ(log_, "●敵ユニークIDの発行 = 100 \n");
}

TEST_F(EnemyTableTest, SearchesCountsAndErasures) {
  // Empty table first: every search finds nothing.
  EXPECT_EQ(EnemyFindById(11), -1);
  EXPECT_EQ(EnemyFindByParent(100), -1);
  EXPECT_EQ(EnemyFindByKind(0), -1);
  EXPECT_EQ(EnemyCountByKind(0), 0);
  EnemyEraseByKind(0);
  EXPECT_TRUE(EnemyTable.empty());

  auto ids = [] {
    std::vector<i32> out;
    for (const EnemyRecord& e : EnemyTable) out.push_back(e.uniqueId);
    return out;
  };
  EnemyTable = {Make(100, 1), Make(101, 2, 100), Make(102, 3, 100), Make(103, 2), Make(104, 3)};
  EXPECT_EQ(EnemyFindById(11), -1) << "no boss";
  // Both 101 at index 1 and 102 at index 2 have this parent; the search stops at the lower index.
  EXPECT_EQ(EnemyFindByParent(100), 1);
  EXPECT_EQ(EnemyFindByKind(3), 2);
  EXPECT_EQ(EnemyCountByKind(2), 2);
  EXPECT_EQ(EnemyCountByKind(9), 0);
  // The boss has a fixed ID, the 11 searched for here, below the issued ones that start at 100.
  // Nothing in the table keeps it unique, so two records can carry it.
  EnemyTable.push_back(Make(BossUniqueId));
  EnemyTable.push_back(Make(BossUniqueId));
  EXPECT_EQ(EnemyFindById(11), 5) << "the lower index of two";

  // Adjacent records of the kind at 2, 3 and 4: the former record 5 ends at index 2.
  EnemyTable = {Make(100, 1), Make(101, 1), Make(102, 7), Make(103, 7), Make(104, 7), Make(105, 1), Make(106, 7)};
  // Each erase slides the next record into the freed index, so that index must be tested again
  // before moving on. Stepping past it after erasing 102 would leave 103 behind.
  EnemyEraseByKind(7);
  EXPECT_EQ(ids(), (std::vector<i32>{100, 101, 105}));
  EXPECT_EQ(EnemyTable[2].uniqueId, 105);
}

TEST_F(EnemyTableTest, DescendantsOfAHubAreMarkedDyingButNotTheHub) {
  // Hub 100 with parts 101 and 103; 101 carries 102. 104 is a root of its own.
  EnemyTable = {Make(100), Make(101, 0, 100), Make(102, 0, 101), Make(103, 0, 100), Make(104)};
  // A nonzero timer makes a restart visible. The dying sequence is timed by deathTimer from 0, so
  // a part marked with 50 still in it would begin partway through.
  for (EnemyRecord& e : EnemyTable) e.deathTimer = 50;
  // Another bit walks the tree and changes nothing.
  EnemyMarkDescendantsDying(100, 32);
  for (const EnemyRecord& e : EnemyTable) {
    EXPECT_EQ(e.status, 0u);
    EXPECT_EQ(e.deathTimer, 50);
  }
  // The hub is given by unique ID, not by index, and the marking follows parentId down more than
  // one level: 102 is reached only through 101. Bit 64 sets StatusDying and zeroes the timer on
  // each descendant; the unrelated root 104 keeps its 50.
  EnemyMarkDescendantsDying(100, 64);
  struct Want {
    u32 status;
    i32 deathTimer;
  } want[] = {{0, 50}, {StatusDying, 0}, {StatusDying, 0}, {StatusDying, 0}, {0, 50}};
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(EnemyTable[i].status, want[i].status) << i;
    EXPECT_EQ(EnemyTable[i].deathTimer, want[i].deathTimer) << i;
  }
}

TEST_F(EnemyTableTest, AngleToThePlayer) {
  EnemyRecord e = Make(100);
  e.position[0] = 40.0f;
  e.position[1] = -20.0f;
  EnemyTable = {e};
  // With no matching player the function falls back to pi, which points straight left, so the
  // caller gets a usable angle and no error. The second argument is the enemy's table index.
  EXPECT_EQ(EnemyAngleToPlayer(ManualPlayerId, 0), 3.14159274f) << "no player";
  PlayerRecord p{};
  p.id = ManualPlayerId;
  p.position.x = 40.0f;
  p.position.y = 80.0f;
  PlayerList.push_back(p);
  EXPECT_EQ(EnemyAngleToPlayer(ManualPlayerId, 0), 1.57079637f) << "straight above";
  PlayerList[0].position.x = 10.0f;
  PlayerList[0].position.y = 10.0f;
  // The angle runs from the enemy to the player: 10 - 40 = -30 across and 10 - (-20) = 30 up,
  // which is three quarters of pi. It is computed in double here and narrowed once, since the
  // comparison is exact.
  EXPECT_EQ(EnemyAngleToPlayer(ManualPlayerId, 0), (f32)std::atan2(30.0, -30.0));
  EXPECT_EQ(EnemyAngleToPlayer(ManualPlayerId + 1, 0), 3.14159274f) << "another id";
}

TEST_F(EnemyTableTest, TeardownErasesEveryRecordAndReleasesTheSpriteSets) {
  EnemyTable = {Make(100), Make(101), Make(102)};
  EnemyTable[1].idList = {5, 6};
  EnemyExit();
  EXPECT_TRUE(EnemyTable.empty());
  EXPECT_EQ(EnemyTable.capacity(), 0u);
  // The text is matched whole, the spelling "orver" included, so any extra line logged during the
  // teardown fails the test too.
  EXPECT_EQ(log_,
            "-------------------------->> Model Enemy Exit start <<--------------------------\n"
            "-------------------------->> Model Enemy Exit orver <<--------------------------\n");
  EnemyTable = {Make(100)};
  EnemyTableClear();
  EXPECT_TRUE(EnemyTable.empty());
  // Like EnemyExit, the plain clear gives the storage back and does not merely drop the records.
  EXPECT_EQ(EnemyTable.capacity(), 0u);
}

}  // namespace
