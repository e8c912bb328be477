// The beam pool: its pictures and serials across Init and Exit, BeamCreate's defaults, rows and
// random draws, and BeamEraseType.
#include "game/shot/beam.h"

#include <set>
#include <string>
#include <vector>

#include "../../engine/device_test_util.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "tests/support/call_recorder.h"

namespace {

// Three different values, so a copy that swaps two axes shows up.
const Vector3 kAt = {1.0f, 2.0f, 3.0f};

// Runs each test on an empty pool with the serial counter at 0 and a recorder installed before the
// first BeamCreate. Pool, counter and difficulty are globals, so whatever a test changes would
// otherwise leak into the next one.
class BeamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Swapping with a temporary drops the storage as well as the records; clear() would keep the
    // capacity.
    std::vector<BeamRecord>().swap(BeamList);
    BeamSerialCounter = 0;
    // BeamCreate reads the difficulty for a few kinds, so it has to be fixed before a test creates
    // anything.
    gPlayState.difficulty = 1;
    calls_.Install();
  }
  void TearDown() override {
    std::vector<BeamRecord>().swap(BeamList);
    gPlayState.difficulty = 0;
  }
  CallRecorder calls_;
};

// BeamCreate returns the index in BeamList, not the serial. Kind 12 has no row and yields -1, yet
// it uses up serial 1: the next beam lands at index 1 with serial 2, and the counter ends at 3.
TEST_F(BeamTest, SerialsAdvanceAlsoForAKindWithoutARow) {
  EXPECT_EQ(BeamCreate(10, &kAt, 0.5f, ManualPlayerId, 0, 1), 0);
  EXPECT_EQ(BeamCreate(12, &kAt, 0.5f, ManualPlayerId, 0, 1), -1);
  EXPECT_EQ(BeamCreate(11, &kAt, 0.5f, ManualPlayerId, 0, 1), 1);
  ASSERT_EQ(BeamList.size(), 2u);
  EXPECT_EQ(BeamList[0].serial, 0u);
  EXPECT_EQ(BeamList[1].serial, 2u);
  EXPECT_EQ(BeamSerialCounter, 3u);
  EXPECT_TRUE(calls_.draws.empty());
}

TEST_F(BeamTest, CreationCopiesTheArgumentsOverTheDefaults) {
  Vector3 at = kAt;
  // The arguments after the place are the angle, owner, starting age and side. A negative age is
  // stored as given; the frame pass then counts it up to 0 before the behaviour starts.
  ASSERT_EQ(BeamCreate(10, &at, 0.75f, 0x40000001u, -6, 3), 0);
  at.x = 99.0f;  // the caller's vector is not kept
  const BeamRecord& b = BeamList[0];
  EXPECT_EQ(b.type, 10);
  EXPECT_EQ(b.age, -6);
  EXPECT_EQ(b.owner, 0x40000001u);
  EXPECT_EQ(b.side, 3);
  // All bits set marks a beam that homes on nobody; homing rows store ManualPlayerId here.
  EXPECT_EQ(b.target, 0xFFFFFFFFu);
  EXPECT_EQ(b.position.x, 1.0f);
  EXPECT_EQ(b.position.y, 2.0f);
  EXPECT_EQ(b.position.z, 3.0f);
  // The previous position starts equal to the position, so a new beam has no movement behind it
  // yet.
  EXPECT_EQ(b.previousPosition.x, 1.0f);
  EXPECT_EQ(b.previousPosition.z, 3.0f);
  EXPECT_EQ(b.cut, 0);
  // The one angle argument fills both fields; rows that draw a random facing later replace only
  // the second.
  EXPECT_EQ(b.heading, 0.75f);
  EXPECT_EQ(b.facing, 0.75f);
  EXPECT_EQ(b.factor, 0.0f);
  EXPECT_EQ(b.hitArea.angle, 0.0f);
  // Kind 10's row: speed 17, collidable, shape (20, 5, 0), damage 120, flies on through kills.
  EXPECT_EQ(b.speed, 17.0f);
  EXPECT_EQ(b.collidable, 1);
  EXPECT_EQ(b.hitArea.shape.halfWidth, 20.0f);
  EXPECT_EQ(b.hitArea.shape.halfLength, 5.0f);
  EXPECT_EQ(b.hitArea.shape.radius, 0.0f);
  EXPECT_EQ(b.damage, 120);
  EXPECT_EQ(b.knockBack, 0.0f);
  EXPECT_EQ(b.endsOnHit, 0);
  EXPECT_EQ(b.barrierAfterHit, 1);
  EXPECT_EQ(b.scale, 1.0f);
  EXPECT_EQ(b.alpha, 1.0f);
}

TEST_F(BeamTest, RowsSetTheirFields) {
  // The cases below fill this by position, so a member added or moved here shifts the columns of
  // each row.
  struct Case {
    TypeId kind;
    f32 speed;
    u8 collidable;
    f32 halfWidth, halfLength, radius;
    i32 damage;
    f32 knockBack;
    u8 endsOnHit, barrierAfterHit;
    bool homing;
    f32 scale, alpha;
  };
  const Case cases[] = {
      {11, 0, 0, 0, 0, 0, 0, 0, 1, 1, false, 1, 1},        // a trail piece: the defaults
      {35, 0, 0, 0, 0, 0, 240, 0, 0, 1, false, 0, 1},      // a charge shot grows from nothing
      {110, 12, 0, 0, 0, 0, 0, 0, 0, 1, false, 1, 1},      // a carrier does no harm itself
      {900, 12, 1, 15, 5, 0, 50, 6.5f, 1, 1, false, 1, 1},
      {1901, 20, 1, 0, 0, 50, 10, 5, 1, 0, false, 1, 1},
      {1915, 15, 1, 20, 5, 0, 50, 5, 1, 1, true, 1, 1},
      {2906, 20, 0, 0, 0, 0, 0, 0, 1, 0, false, 1, 1},
      {2931, 12, 1, 20, 8, 10, 60, 6, 1, 1, false, 2, 1},  // a box and a radius at once
      {3931, 7.5f, 1, 0, 0, 15, 40, 4, 1, 1, false, 1, 1},
      {5510, 8, 1, 0, 0, 10, 60, 5, 1, 0, true, 5, 0},
      {6200, 0, 0, 0, 0, 10, 40, 4, 1, 0, true, 9, 0},     // harmful only once its behaviour arms it
      {6971, 12, 0, 0, 0, 0, 0, 0, 0, 1, false, 1, 1},
      {7210, 0, 0, 0, 0, 15, 50, 5, 1, 1, false, 5, 1},
      {7401, 0, 0, 0, 0, 0, 0, 0, 1, 1, false, 0, 0},
      {8300, 16, 0, 0, 0, 0, 0, 0, 0, 1, false, 0, 1},
      {8610, 12, 1, 20, 5, 0, 40, 2.5f, 1, 1, false, 1, 1},
      {8643, 10, 1, 20, 6, 0, 40, 5, 1, 1, true, 1, 0},
      {8650, 8, 1, 0, 0, 10, 30, 5, 1, 0, false, 1, 1},
  };
  // The pool is not cleared between cases, so the index grows from 0 to 17. The reference taken
  // below holds only until the next BeamCreate, which may move the records.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    i32 i = BeamCreate(c.kind, &kAt, 0.25f, 77, 0, 2);
    ASSERT_GE(i, 0);
    const BeamRecord& b = BeamList[(size_t)i];
    EXPECT_EQ(b.speed, c.speed);
    EXPECT_EQ(b.collidable, c.collidable);
    EXPECT_EQ(b.hitArea.shape.halfWidth, c.halfWidth);
    EXPECT_EQ(b.hitArea.shape.halfLength, c.halfLength);
    EXPECT_EQ(b.hitArea.shape.radius, c.radius);
    EXPECT_EQ(b.damage, c.damage);
    EXPECT_EQ(b.knockBack, c.knockBack);
    EXPECT_EQ(b.endsOnHit, c.endsOnHit);
    EXPECT_EQ(b.barrierAfterHit, c.barrierAfterHit);
    // The owner passed is 77, so a homing row is shown to take its target from ManualPlayerId and
    // not from the owner argument.
    EXPECT_EQ(b.target, c.homing ? ManualPlayerId : 0xFFFFFFFFu);
    EXPECT_EQ(b.scale, c.scale);
    EXPECT_EQ(b.alpha, c.alpha);
    EXPECT_EQ(b.facing, 0.25f);
  }
}

TEST_F(BeamTest, TheTableKnowsItsKindsAndNoOthers) {
  // Filled by trying each kind from -1 to 9999, then compared with the expected sets. A row added
  // to or dropped from the table changes the count of 150 and, if it homes or draws, its set too.
  std::set<TypeId> known, homing, drawing;
  for (TypeId kind = -1; kind < 10000; ++kind) {
    // Cleared before each creation, so a draw found afterwards belongs to this kind alone.
    calls_.draws.clear();
    i32 i = BeamCreate(kind, &kAt, 0.0f, 0, 0, 2);
    // Noted before the check for a missing row, so a kind that draws and then fails would also
    // spoil the expected set.
    if (!calls_.draws.empty()) drawing.insert(kind);
    if (i < 0) continue;
    known.insert(kind);
    const BeamRecord& b = BeamList[(size_t)i];
    if (b.target == ManualPlayerId) homing.insert(kind);
    // Nothing is harmful to touch without being collidable, except the kinds that arm later.
    if (!b.collidable && b.damage != 0) {
      EXPECT_TRUE(kind == 35 || kind == 5910 || kind == 6200 || kind == 7210 || kind == 8700) << kind;
    }
  }
  EXPECT_EQ(known.size(), 150u);
  EXPECT_EQ(homing, (std::set<TypeId>{1915, 3500, 4400, 5300, 5500, 5501, 5510, 5600, 6100, 6200, 7500, 8641, 8643}));
  EXPECT_EQ(drawing, (std::set<TypeId>{4500, 4901, 4909, 5600, 5910, 6700, 7000, 7001, 7002, 8110, 8700}));
  // The kinds that arise only when a handler changes a beam's kind have no row.
  EXPECT_EQ(known.count(2935), 0u);
  EXPECT_EQ(known.count(4905), 0u);
  // The trail pieces neither hit nor move.
  for (TypeId trail : {11, 16, 21, 31, 34, 38, 41, 43, 46, 51, 62, 65, 68, 901}) {
    // These are new beams behind the 150 from the scan, so the returned index has to be used, not
    // the kind's place in the list.
    i32 i = BeamCreate(trail, &kAt, 0.0f, 0, 0, 1);
    ASSERT_GE(i, 0);
    EXPECT_EQ(BeamList[(size_t)i].collidable, 0) << trail;
    EXPECT_EQ(BeamList[(size_t)i].damage, 0) << trail;
    EXPECT_EQ(BeamList[(size_t)i].speed, 0.0f) << trail;
  }
}

TEST_F(BeamTest, FourStageOneKindsTakeTheirSpeedFromTheDifficulty) {
  struct Case {
    TypeId kind;
    // Indexed by the difficulty, 0 to 3: kind 1050 flies at 7.5, 10, 15 and 15.
    f32 speeds[4];
  };
  const Case cases[] = {
      {1020, {4, 4, 5, 5}},
      {1030, {4.5f, 4.5f, 6, 6}},
      {1050, {7.5f, 10, 15, 15}},
      {1900, {12, 17, 17, 17}},
      {1010, {12, 12, 12, 12}},  // no other row reads it
  };
  for (const Case& c : cases)
    for (u32 d = 0; d < 4; ++d) {
      // Must be set before BeamCreate, which fixes the speed at creation. TearDown puts the
      // difficulty back to 0.
      gPlayState.difficulty = d;
      i32 i = BeamCreate(c.kind, &kAt, 0.0f, 0, 0, 2);
      ASSERT_GE(i, 0);
      EXPECT_EQ(BeamList[(size_t)i].speed, c.speeds[d]) << c.kind << " at difficulty " << d;
    }
  EXPECT_TRUE(calls_.draws.empty());
}

// The recorder hands out its scripted answers in sequence, so the order of draws decides which
// field gets which value. For 4500 the first answer, 2, gives speed 7 and the second, 0.3, the
// facing; swapped draws would fail both checks.
TEST_F(BeamTest, RandomValuesAreDrawnInTheRowsOrder) {
  struct Case {
    TypeId kind;
    // Each draw is recorded as text with its bounds, so a wrong range fails as well as a wrong
    // order.
    std::vector<std::string> draws;
    std::vector<f32> answers;
    f32 speed, facing, factor;
  };
  const Case cases[] = {
      {4500, {"f(0,5)", "f(-3.14159,3.14159)"}, {2.0f, 0.3f}, 7.0f, 0.3f, 0.0f},
      {4901, {"f(5,7.5)", "f(-0.5,0.5)"}, {6.0f, -0.25f}, 6.0f, -0.25f, 0.0f},
      {4909, {"f(5,7.5)", "f(-0.5,0.5)"}, {5.5f, 0.5f}, 5.5f, 0.5f, 0.0f},
      {5600, {"f(-3.14159,3.14159)"}, {-1.0f}, 10.0f, -1.0f, 0.0f},
      {6700, {"f(-3.14159,3.14159)"}, {2.0f}, 10.0f, 2.0f, 0.0f},
      {5910, {"f(1,4)"}, {3.5f}, 0.0f, 0.1f, 3.5f},
      {7002, {"f(1,4)"}, {1.5f}, 0.0f, 0.1f, 1.5f},
      {8700, {"f(1,4)"}, {2.0f}, 0.0f, 0.1f, 2.0f},
      {8110, {"f(-1,1)"}, {0.5f}, 6.0f, 0.1f, 0.5f * 0.01f},
      {10, {}, {}, 17.0f, 0.1f, 0.0f},
      {12, {}, {}, 0.0f, 0.0f, 0.0f},  // no row, no draw
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    calls_.draws.clear();
    // Replaces the whole script, so answers left over from one case cannot reach the next.
    calls_.scriptedFloats.assign(c.answers.begin(), c.answers.end());
    i32 i = BeamCreate(c.kind, &kAt, 0.1f, 0, 0, 2);
    EXPECT_EQ(calls_.draws, c.draws);
    // There is no record to look at: -1 as an index would lie far outside the list, so the case
    // ends here.
    if (c.kind == 12) {
      EXPECT_EQ(i, -1);
      continue;
    }
    ASSERT_GE(i, 0);
    const BeamRecord& b = BeamList[(size_t)i];
    EXPECT_EQ(b.speed, c.speed);
    EXPECT_EQ(b.facing, c.facing);
    EXPECT_EQ(b.heading, 0.1f);  // a random facing leaves the heading alone
    EXPECT_EQ(b.factor, c.factor);
  }
}

TEST_F(BeamTest, EraseTypeRemovesNeighboursAndEverythingForMinusOne) {
  // The two 11s side by side matter: a loop that steps on after erasing the first would skip the
  // second, which has moved into its index.
  for (TypeId kind : {10, 11, 11, 15, 11, 900})
    ASSERT_GE(BeamCreate(kind, &kAt, 0.0f, 0, 0, 1), 0);
  BeamEraseType(11);
  std::vector<TypeId> left;
  for (const BeamRecord& b : BeamList) left.push_back(b.type);
  EXPECT_EQ(left, (std::vector<TypeId>{10, 15, 900}));
  // No beam of this kind exists, so the three that are left must stay.
  BeamEraseType(4321);
  EXPECT_EQ(BeamList.size(), 3u);
  BeamEraseType(-1);
  EXPECT_TRUE(BeamList.empty());
  // Six creations, and erasing gives no serial back. The next beam therefore gets index 0 but
  // serial 6.
  EXPECT_EQ(BeamSerialCounter, 6u);
  EXPECT_TRUE(calls_.calls.empty());  // no break reaction, effect or sound
  EXPECT_EQ(BeamCreate(10, &kAt, 0.0f, 0, 0, 1), 0);
  EXPECT_EQ(BeamList[0].serial, 6u);
}

// Built on the graphics fixture because BeamInit loads textures. BeamTest's SetUp does not run
// here, so the test installs its own recorder.
class BeamModule : public RecordingGraphics {};

TEST_F(BeamModule, InitLoadsTheSixPicturesAndExitReleasesThem) {
  Start();
  CallRecorder calls;
  calls.Install();
  // A value other than 0, so the check after BeamInit proves that Init resets the counter.
  BeamSerialCounter = 42;
  BeamInit();
  // rfind with position 0 can match only at the start, which makes this a starts-with test.
  EXPECT_EQ(log_.rfind("-------------------------->> Beam Init start <<--------------------------\n", 0), 0u);
  EXPECT_TRUE(log_.ends_with("-------------------------->> Beam Init orver <<--------------------------\n"));
  // The packs are missing here: each picture is still a texture, loaded in the fixed order.
  const char* order[] = {"\"beam\" (\"mdl\\addMdl.dat\")",        "\"beamEnemy\" (\"mdl\\beamMdl.dat\")",
                         "\"beamBall\" (\"mdl\\beamMdl.dat\")",   "\"beamAlmond\" (\"mdl\\beamMdl.dat\")",
                         "\"beamBar\" (\"mdl\\addMdl.dat\")",     "\"beamRing\" (\"mdl\\beamMdl.dat\")"};
  size_t at = 0;
  for (const char* entry : order) {
    // Each search begins just past the previous hit, so the names must appear in this order,
    // though other text may stand between them.
    size_t found = log_.find(entry, at);
    ASSERT_NE(found, std::string::npos) << entry;
    at = found + 1;
  }
  for (Texture* t : BeamTextures) EXPECT_NE(t, nullptr);
  EXPECT_EQ(BeamSerialCounter, 0u);
  EXPECT_TRUE(BeamList.empty());
  // Leaves a beam in the pool, so that BeamExit has a record and storage to give up.
  ASSERT_EQ(BeamCreate(10, &kAt, 0.0f, 0, 0, 1), 0);

  log_.clear();
  BeamExit();
  EXPECT_EQ(log_.rfind("-------------------------->> Beam Exit start <<--------------------------\n", 0), 0u);
  EXPECT_TRUE(log_.ends_with("-------------------------->> Beam Exit orver <<--------------------------\n"));
  for (Texture* t : BeamTextures) EXPECT_EQ(t, nullptr);
  EXPECT_TRUE(BeamList.empty());
  // Zero capacity shows that the storage itself was released, not merely emptied.
  EXPECT_EQ(BeamList.capacity(), 0u);

  // The next stage starts its serials again.
  BeamInit();
  ASSERT_EQ(BeamCreate(11, &kAt, 0.0f, 0, 0, 1), 0);
  // The earlier beam took serial 0, so without the reset in Init this one would get 1.
  EXPECT_EQ(BeamList[0].serial, 0u);
  BeamExit();
}

}  // namespace
