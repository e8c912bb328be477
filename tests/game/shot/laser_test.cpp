// The laser pool: the creation table, the erase, the walk of LaserUpdate, and its pictures
// across Init and Exit.
#include "game/shot/laser.h"

#include <string>
#include <vector>

#include "../../engine/device_test_util.h"
#include "tests/support/call_recorder.h"

namespace {

// Exercises the laser pool through its free functions and the shared LaserList: what LaserCreate
// stores for a type, how LaserErase closes the gap, how LaserUpdate walks a list that changes
// under it, and how LaserInit and LaserExit handle two textures. The pool tests start and end with
// an empty list, so no record reaches the next one. The walk is observed through
// gLaserBehaviourForTest, a hook that receives an index and returns the index to continue from.
// Init and Exit are judged by the log that the graphics fixture records.
const Vector3 kAt = {10.0f, 20.0f, 0.0f};

class Laser : public ::testing::Test {
 protected:
  // Swapping with a temporary frees the storage as well as the records; clear() would keep the
  // capacity.
  void SetUp() override { std::vector<LaserRecord>().swap(LaserList); }
  void TearDown() override {
    // The walk test's hook captures a local vector by reference, so it must not outlive that test.
    gLaserBehaviourForTest = nullptr;
    std::vector<LaserRecord>().swap(LaserList);
  }
};

TEST_F(Laser, CreationTakesTheDefaultsAndTheTypesRow) {
  struct Case {
    i32 type, side;
    u32 flags;
    i32 storedSide, dodge, pierceHp;
    u8 barrierOnHit, hitsThroughBarrier;
  };
  // The stored side can differ from the one passed in: 7110 is made with side 1 and 7120 with side
  // 2, yet both store 3.
  const Case cases[] = {
      {10, 1, 4, 1, 0, 200, 1, 1},    {60, 1, 4, 1, 0, 240, 1, 1},    {5013, 2, 4, 2, 0, -1, 1, 1},
      {2001, 2, 4, 2, 0, -1, 0, 1},   {7350, 2, 4, 2, 2, -1, 1, 1},   {7110, 1, 4, 3, 2, -1, 0, 1},
      {7120, 2, 4, 3, 2, -1, 0, 1},   {6000, 2, 1, 3, 2, -1, 0, 1},   {73, 1, 1, 1, 0, -1, 1, 1},
      {5004, 2, 1, 2, 0, -1, 0, 1},   {7401, 2, 1, 2, 0, -1, 1, 0},   {8046, 2, 1, 2, 2, -1, 1, 1},
      {8602, 2, 1, 2, 2, -1, 0, 1},   {7390, 2, 2, 2, 0, -1, 0, 1},   {7391, 2, 0, 2, 0, -1, 1, 1},
  };
  for (const Case& c : cases) {
    Vector3 at = kAt;
    LaserCreate(c.type, &at, 0.5f, 77u, c.side);
    at.x = -1.0f;  // the laser keeps its own copy
    // Creation appends, so back() is the laser just made; the list keeps growing through the loop.
    const LaserRecord& l = LaserList.back();
    EXPECT_EQ(l.type, c.type);
    EXPECT_EQ(l.flags, c.flags) << c.type;
    EXPECT_EQ(l.side, c.storedSide) << c.type;
    EXPECT_EQ(l.dodge, c.dodge) << c.type;
    EXPECT_EQ(l.pierceHp, c.pierceHp) << c.type;
    EXPECT_EQ(l.barrierOnHit, c.barrierOnHit) << c.type;
    EXPECT_EQ(l.hitsThroughBarrier, c.hitsThroughBarrier) << c.type;
    EXPECT_EQ(l.owner, 77u);
    EXPECT_EQ(l.age, 0);
    EXPECT_EQ(l.pos.x, 10.0f);
    EXPECT_EQ(l.pos.y, 20.0f);
    EXPECT_EQ(l.phase, 0.0f);
    EXPECT_EQ(l.angle, 0.5f);
    EXPECT_EQ(l.drawVariant, 0);
    EXPECT_TRUE(l.segments.empty());
  }
}

TEST_F(Laser, TheWalkSeesLasersMadeOnTheWayAndGoesOnWhereAnErasedOneWas) {
  for (i32 type : {10, 3000, 20, 40}) LaserCreate(type, &kAt, 0.0f, 0, 1);
  std::vector<i32> seen;
  gLaserBehaviourForTest = [&seen](i32 index) {
    i32 type = LaserList[(size_t)index].type;
    seen.push_back(type);
    if (type == 3000) LaserCreate(5010, &kAt, 0.0f, 0, 2);  // runs in this walk
    // Erasing index 2 moves 40 into that slot. Returning 1 lets the walk's step land on 2 again,
    // so 40 is still visited; returning 2 would skip it.
    if (type == 20) {
      LaserErase(index);
      return index - 1;
    }
    return index;
  };
  LaserUpdate();
  EXPECT_EQ(seen, (std::vector<i32>{10, 3000, 20, 40, 5010}));
  std::vector<i32> left;
  for (const LaserRecord& l : LaserList) left.push_back(l.type);
  EXPECT_EQ(left, (std::vector<i32>{10, 3000, 40, 5010}));
}

TEST_F(Laser, EraseKeepsTheOrderOfTheOthers) {
  for (i32 type : {10, 20, 30}) LaserCreate(type, &kAt, 0.0f, 0, 1);
  // Gives the erased record segments of its own, so the erase also covers a laser that holds
  // allocated data.
  LaserList[2].segments.resize(4);
  LaserErase(2);
  ASSERT_EQ(LaserList.size(), 2u);
  EXPECT_EQ(LaserList[0].type, 10);
  EXPECT_EQ(LaserList[1].type, 20);
  LaserErase(0);
  ASSERT_EQ(LaserList.size(), 1u);
  EXPECT_EQ(LaserList[0].type, 20);
  LaserErase(5);  // past the end: nothing
  EXPECT_EQ(LaserList.size(), 1u);
}

class LaserModule : public RecordingGraphics {};

// This fixture does not empty LaserList itself, so the laser made before LaserInit shows that Init
// clears the list, and the later one shows that Exit does too.
TEST_F(LaserModule, InitLoadsBothSheetsAndExitReleasesThemOnce) {
  Start();
  LaserCreate(10, &kAt, 0.0f, 0, 1);  // left from an earlier stage
  LaserInit();
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(log_.rfind("-------------------------->> Laser Init start <<--------------------------\n", 0), 0u);
  EXPECT_TRUE(log_.ends_with("-------------------------->> Laser Init orver <<--------------------------\n"));
  size_t common = log_.find("\"lay_common\" (\"mdl\\laserMdl.dat\")");
  size_t player = log_.find("\"lay_player\" (\"mdl\\addMdl.dat\")");
  ASSERT_NE(common, std::string::npos) << log_;
  ASSERT_NE(player, std::string::npos) << log_;
  EXPECT_LT(common, player);
  EXPECT_NE(LaserCommonTexture, nullptr);
  EXPECT_NE(LaserPlayerTexture, nullptr);
  EXPECT_TRUE(LaserList.empty());

  LaserCreate(10, &kAt, 0.0f, 0, 1);
  LaserList[0].segments.resize(3);
  log_.clear();
  LaserExit();
  EXPECT_EQ(log_.rfind("-------------------------->> Laser Exit start <<--------------------------\n", 0), 0u);
  EXPECT_TRUE(log_.ends_with("-------------------------->> Laser Exit orver <<--------------------------\n"));
  size_t released = 0;
  // Resuming at at + 1 steps past the match just found; searching from at again would find it
  // forever.
  for (size_t at = log_.find("ReleaseTexture"); at != std::string::npos; at = log_.find("ReleaseTexture", at + 1))
    ++released;
  EXPECT_EQ(released, 2u);
  EXPECT_EQ(LaserCommonTexture, nullptr);
  EXPECT_EQ(LaserPlayerTexture, nullptr);
  EXPECT_TRUE(LaserList.empty());
  log_.clear();
  LaserExit();  // nothing more to release
  // The whole log is compared, so a second release would show up as an extra line between the two.
  EXPECT_EQ(log_, "-------------------------->> Laser Exit start <<--------------------------\n"
                  "-------------------------->> Laser Exit orver <<--------------------------\n");
}

}  // namespace
