// The orphan sweeps of stages 0 to 8.
#include <cmath>

#include "game/shot/missile.h"
#include "tests/game/enemy/enemy_fixture.h"

namespace {

// Runs the stage sweeps over small hand-built tables in which a record's parentId names a unique
// ID that is not there, and checks what becomes of it. An orphan can be defeated and erased,
// erased without the defeat hook, turned into a missile, set free as a root, or left alone. The
// tests add records, call a sweep, then compare the surviving IDs with gDefeated, which the hook
// fills in call order. SetUp clears that trace and the missile list, as both are globals that
// outlive a test.
std::vector<i32> gDefeated;  // unique IDs the defeat hook was called for

// Reads the unique ID through the index during the call, so a sweep has to call the hook while the
// record is still in the table; after the erase the index would name whichever record slid into
// its place.
void TraceDefeat(i32 index) { gDefeated.push_back(EnemyTable[(size_t)index].uniqueId); }

class EnemySweepTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    gDefeated.clear();
    gPlayState.hooks.onDefeated = TraceDefeat;
    std::vector<MissileRecord>().swap(MissileList);
  }
  void TearDown() override {
    std::vector<MissileRecord>().swap(MissileList);
    EnemyTest::TearDown();
  }
  static std::vector<i32> Ids() {
    std::vector<i32> ids;
    for (const EnemyRecord& e : EnemyTable) ids.push_back(e.uniqueId);
    return ids;
  }
};

TEST_F(EnemySweepTest, OrphansMeetTheFateOfTheirKind) {
  struct Case {
    void (*sweep)();
    i32 kind;
    // The flags are separate: 411 leaves the table with no hook call, and 403 stays although its
    // parent is gone. The stage counts as well as the kind: 101 is defeated by the stage 0 sweep
    // and ignored by that of stage 8.
    bool defeated, erased;
  };
  const Case cases[] = {
      {EnemySweepStage0, 101, true, true},    {EnemySweepStage0, 103, false, false},
      {EnemySweepStage1, 507, true, true},    {EnemySweepStage1, 504, false, false},
      {EnemySweepStage2, 505, true, true},    {EnemySweepStage2, 504, false, false},
      {EnemySweepStage3, 114, true, true},    {EnemySweepStage4, 2005, true, true},
      {EnemySweepStage4, 411, false, true},   {EnemySweepStage4, 403, false, false},
      {EnemySweepStage5, 604, true, true},    {EnemySweepStage5, 502, false, true},
      {EnemySweepStage6, 710, true, true},    {EnemySweepStage6, 703, false, true},
      {EnemySweepStage7, 1030, true, true},   {EnemySweepStage7, 2112, false, true},
      {EnemySweepStage7, 1002, false, false}, {EnemySweepStage8, 101, false, false},
  };
  for (const Case& c : cases) {
    Clear();
    gDefeated.clear();
    Add(100);
    Add(200, c.kind, 555);  // its parent is gone
    Add(300, c.kind, 100);  // its parent stands
    c.sweep();
    const std::string label = std::to_string(c.kind);
    EXPECT_EQ(gDefeated, c.defeated ? std::vector<i32>{200} : std::vector<i32>{}) << label;
    EXPECT_EQ(Ids(), c.erased ? (std::vector<i32>{100, 300}) : (std::vector<i32>{100, 200, 300})) << label;
  }
}

TEST_F(EnemySweepTest, ErasedPartsPassTheirOrphanhoodOnInTableOrder) {
  // A body of kind 100 gone, its parts 101 and 102 stored after it: both go in one pass.
  Add(201, 101, 100);
  Add(202, 102, 100);
  EnemySweepStage0();
  EXPECT_TRUE(EnemyTable.empty());
  EXPECT_EQ(gDefeated, (std::vector<i32>{201, 202}));
  // A part of a part: swept in the same pass when stored later, in the next when earlier.
  Clear();
  gDefeated.clear();
  Add(301, 101, 300);  // earlier than its parent
  Add(300, 102, 100);
  Add(302, 101, 300);  // later
  // The parent is looked up in the table as it stands when a record's turn comes. 301 at index 0
  // still finds 300 and stays; 300 misses 100 and goes; 302 then misses 300 and goes too.
  EnemySweepStage0();
  EXPECT_EQ(Ids(), std::vector<i32>{301});
  EXPECT_EQ(gDefeated, (std::vector<i32>{300, 302}));
  EnemySweepStage0();
  EXPECT_TRUE(EnemyTable.empty());
}

TEST_F(EnemySweepTest, Stage3DefeatsItsHangersOnlyInsideTheArena) {
  const i32 in = Add(200, 201, 555);
  E(in).position[0] = 360.0f;  // within 320 + 50
  const i32 out = Add(201, 202, 555);
  E(out).position[1] = -300.0f;  // beyond 240 + 50
  EnemySweepStage3();
  // The bounds decide only the hook call: the record outside is erased as well, but never reported
  // as defeated.
  EXPECT_TRUE(EnemyTable.empty());
  EXPECT_EQ(gDefeated, std::vector<i32>{200});
}

TEST_F(EnemySweepTest, SetFreeRecordsStayWhereTheyAre) {
  const i32 diver = Add(200, 2010, 555);
  E(diver).jointOffset[0] = 3.0f;
  E(diver).jointOffset[1] = 4.0f;
  const i32 tail = Add(201, 2020, 555);
  EnemySweepStage4();
  EXPECT_EQ(Ids(), (std::vector<i32>{200, 201}));
  // The record flies off opposite to its joint offset, at the offset's length: (3, 4) gives a
  // heading of atan2(-4, -3) and a speed of sqrt(9 + 16) = 5.
  EXPECT_NEAR(E(diver).heading, -2.2143f, 1e-4f);
  EXPECT_EQ(E(diver).heading, std::atan2(-4.0f, -3.0f));
  EXPECT_EQ(E(diver).speed, 5.0f);
  EXPECT_EQ(E(diver).aux, 2.0f);
  EXPECT_EQ(E(diver).routine, 2130);
  EXPECT_EQ(E(diver).parentId, -1);
  EXPECT_EQ(E(diver).status, (u32)StatusWreck);
  EXPECT_EQ(E(tail).routine, 2130);
  EXPECT_TRUE(gDefeated.empty());
  // Stage 6's two ways of letting go.
  Clear();
  const i32 a = Add(300, 701, 555);
  E(a).invulnerable = 1;
  E(a).speed = 3.0f;
  E(a).aux = 1.0f;
  E(a).stepTimer = 20;
  // Kind 761 keeps its speed and invulnerability when let go, while 701 above loses both; the two
  // share only the cut parent link and sub-step 99.
  const i32 b = Add(301, 761, 555);
  E(b).invulnerable = 1;
  E(b).speed = 3.0f;
  EnemySweepStage6();
  EXPECT_EQ(Ids(), (std::vector<i32>{300, 301}));
  EXPECT_EQ(E(a).parentId, -1);
  EXPECT_EQ(E(a).invulnerable, 0);
  EXPECT_EQ(E(a).subStep, 99);
  EXPECT_EQ(E(a).speed, 0.0f);
  EXPECT_EQ(E(a).aux, 0.0f);
  EXPECT_EQ(E(a).stepTimer, 0);
  EXPECT_EQ(E(b).parentId, -1);
  EXPECT_EQ(E(b).invulnerable, 1);
  EXPECT_EQ(E(b).speed, 3.0f);
  EXPECT_EQ(E(b).subStep, 99);
  // Free now, they are never swept again.
  E(a).subStep = 5;
  // The 5 is a marker: a sweep that still took the record for an orphan would write 99 over it.
  EnemySweepStage6();
  EXPECT_EQ(E(a).subStep, 5);
}

TEST_F(EnemySweepTest, Stage6TurretsBecomeMissilesWithTheirHitPoints) {
  const i32 live = Add(200, 202, 555);
  E(live).hp = 37;
  E(live).angle = 1.25f;
  E(live).position[0] = 40.0f;
  const i32 wreck = Add(201, 203, 555);
  E(wreck).step = 99;
  EnemySweepStage6();
  EXPECT_TRUE(EnemyTable.empty());
  EXPECT_TRUE(gDefeated.empty());
  // Two turrets went but only one missile came: a turret at step 99 is dropped without a
  // replacement, and neither passes through the defeat hook.
  ASSERT_EQ(MissileList.size(), 1u);
  const MissileRecord& m = MissileList[0];
  EXPECT_EQ(m.type, 6200);
  EXPECT_EQ(m.hitPoints, 37);
  EXPECT_EQ(m.owner, 200u);
  EXPECT_EQ(m.side, 2);
  EXPECT_EQ(m.position.x, 40.0f);
}

}  // namespace
