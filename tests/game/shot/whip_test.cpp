// Whips: the rows by kind and difficulty, the unrolling chain, the swing, the enemies' strikes
// and the frame each whip goes.
#include "game/shot/whip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../../engine/model_test_util.h"
#include "game/effect/particle.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shot/flash.h"
#include "tests/support/call_recorder.h"

namespace {

using Calls = std::vector<std::string>;

// Each test starts from empty global lists holding one enemy, id 300 at x 100, and the manual
// player. The tests read their whip as WhipList[0], so a whip left by an earlier test would be
// taken for the new one.
class Whip : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    calls_.Install();
    EnemyRecord e;
    EnemyRecordReset(&e);
    e.uniqueId = 300;
    e.position[0] = 100.0f;
    EnemyTable.push_back(e);
    PlayerRecord p{};
    PlayerRecordReset(&p);
    p.id = ManualPlayerId;
    // With action 177 the player's whip lives out its full age; the player test later writes 0
    // here to end it early.
    p.action = 177;
    PlayerList.push_back(p);
  }
  void TearDown() override {
    Clear();
    // Clear leaves the difficulty alone, so it goes back to 0 here;
    // SteadySwingTurnsEveryJointAlike sets none of its own.
    gPlayState.difficulty = 0;
  }
  static void Clear() {
    // Swapping with a temporary hands over the old buffer too, which is freed at the end of the
    // statement; clear() would be free to keep the capacity.
    std::vector<WhipRecord>().swap(WhipList);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<FlashRecord>().swap(FlashList);
    std::vector<ParticleRecord>().swap(ParticleList);
  }
  // Updates until the whip is gone; the age at which it went.
  static i32 AgeWhenErased(i32 limit = 200) {
    // Needs at least one whip in the list, and gives an age only once the whole list is empty, so
    // callers keep a single whip. A whip that outlasts the limit gives -1.
    for (i32 n = 0; n < limit; ++n) {
      // Read before the update, since WhipList[0] may no longer exist after it. A whip of age 5
      // that goes in the next update gives 5.
      i32 age = WhipList[0].age;
      WhipUpdate();
      if (WhipList.empty()) return age;
    }
    return -1;
  }
  CallRecorder calls_;
};

TEST_F(Whip, RowsByKindAndDifficulty) {
  struct Case {
    i32 kind;
    u32 difficulty;
    f32 stiffness, tilt, spacing, blade, rootOffset;
  };
  // Each kind is tried at one difficulty only. The blade is four times the spacing in each row, as
  // in 15 and 60, and only the 90xx kinds have a root offset.
  const Case cases[] = {
      {9010, 2, 0.75f, 3.14159274f / 6.0f, 20.0f, 80.0f, 10.0f},
      {9012, 1, 0.75f, 3.14159274f / 6.0f, 15.0f, 60.0f, 12.0f},
      {9020, 0, 0.5f, 3.14159274f / 8.0f, 10.0f, 40.0f, 14.0f},
      {100, 0, 0.75f, 3.14159274f / 6.0f, 20.0f, 80.0f, 0.0f},
      {200, 3, 0.85f, 3.14159274f / 3.0f, 20.0f, 80.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    gPlayState.difficulty = c.difficulty;
    // Emptied for every row so that WhipCreate returns 0 and the new whip is WhipList[0].
    std::vector<WhipRecord>().swap(WhipList);
    ASSERT_EQ(WhipCreate(c.kind, 2, 300, Vector3{1.0f, 2.0f, 0.0f}, 0.5f), 0);
    const WhipRecord& w = WhipList[0];
    EXPECT_EQ(w.jointCount, 16);
    EXPECT_FLOAT_EQ(w.decay, 0.85f);
    EXPECT_FLOAT_EQ(w.stiffness, c.stiffness);
    EXPECT_FLOAT_EQ(w.tilt, c.tilt);
    EXPECT_FLOAT_EQ(w.jointSpacing, c.spacing);
    EXPECT_FLOAT_EQ(w.bladeHalfWidth, c.blade);
    EXPECT_FLOAT_EQ(w.rootOffset, c.rootOffset);
    EXPECT_FLOAT_EQ(w.rootPos.y, 2.0f);
    EXPECT_FLOAT_EQ(w.baseAngle, 0.5f);
    EXPECT_EQ(w.age, 0);
    EXPECT_FLOAT_EQ(w.extension, 0.0f);
  }
  // A kind without a row appends nothing.
  std::vector<WhipRecord>().swap(WhipList);
  EXPECT_EQ(WhipCreate(9030, 2, 300, Vector3{}, 0.0f), -1);
  EXPECT_TRUE(WhipList.empty());
}

TEST_F(Whip, EnemyWhipUnrollsSwingsStrikesAndGoes) {
  gPlayState.difficulty = 2;
  WhipCreate(9010, 2, 300, Vector3{100.0f, 0.0f, 0.0f}, 0.0f);
  // Set by hand to an angle whose cosine is neither 0 nor 1, so that the root offset shows in
  // rootPos.x below.
  WhipList[0].swingAngle = 1.5f;
  WhipUpdate();
  EXPECT_FLOAT_EQ(WhipList[0].joints[15].pos.x, 0.0f);  // not unrolled on the first update
  for (i32 n = 0; n < 10; ++n) WhipUpdate();
  EXPECT_FLOAT_EQ(WhipList[0].extension, 1.0f);
  // Joint positions are relative to the root: the root is near x 100, yet joint 1 lies just one
  // spacing of 20 from zero.
  EXPECT_NEAR(std::hypot(WhipList[0].joints[1].pos.x, WhipList[0].joints[1].pos.y), 20.0f, 1e-4f);
  // The root sits rootOffset away from the owner along the swing angle: 100 + 10 * 0.0707 is about
  // 100.71.
  EXPECT_FLOAT_EQ(WhipList[0].rootPos.x, 100.0f + 10.0f * std::cos(1.5f));
  while (WhipList[0].age < 20) WhipUpdate();
  // Dropped so that the sounds checked next come from the update at age 20 alone.
  calls_.calls.clear();
  WhipUpdate();  // age 20: the swing starts, toward the facing
  EXPECT_EQ(calls_.Starting("sound"), (Calls{"sound 22", "sound 10"}));
  EXPECT_FLOAT_EQ(WhipList[0].swingSpeed, 0.5f);
  // Entry 0 belongs to age 21, because the update at age 20 has already run. The loop stops at age
  // 40 with the whip still alive, which leaves 19 entries.
  std::vector<size_t> flashesByAge;
  while (!WhipList.empty() && WhipList[0].age < 40) {
    calls_.calls.clear();
    WhipUpdate();
    flashesByAge.push_back(calls_.Starting("flash 8610").size());
  }
  // Ages 21 to 39: 11 strike flashes in each of the frames 25 to 35.
  std::vector<size_t> expected;
  for (i32 age = 21; age <= 39; ++age) expected.push_back(age >= 25 && age <= 35 ? 11u : 0u);
  EXPECT_EQ(flashesByAge, expected);
  EXPECT_EQ(AgeWhenErased(), 40);

  struct Life {
    u32 difficulty;
    i32 erasedAt;
  };
  // Difficulty 2 was covered above and ends at 40, the same as 3. Each whip is gone before the
  // next is made, so the helper follows the right one.
  for (Life life : {Life{0, 80}, Life{1, 60}, Life{3, 40}}) {
    gPlayState.difficulty = life.difficulty;
    WhipCreate(9010, 2, 300, Vector3{}, 0.0f);
    EXPECT_EQ(AgeWhenErased(), life.erasedAt) << life.difficulty;
  }
  // A whip whose owner is gone goes at its next update.
  WhipCreate(9020, 2, 301, Vector3{}, 0.0f);
  // The table holds only enemy 300, so owner 301 is not found.
  WhipUpdate();
  EXPECT_TRUE(WhipList.empty());
}

TEST_F(Whip, PlayerWhipGoesAtAgeHundredOrWhenTheActionChanges) {
  WhipCreate(100, 1, ManualPlayerId, Vector3{}, 0.0f);
  calls_.calls.clear();
  EXPECT_EQ(AgeWhenErased(), 100);
  EXPECT_TRUE(calls_.Starting("flash").empty());  // the players' whips only show
  WhipCreate(100, 1, ManualPlayerId, Vector3{}, 0.0f);
  for (i32 n = 0; n < 5; ++n) WhipUpdate();
  // Five updates have brought the age to 5, so the very next one has to remove the whip, far short
  // of 100.
  PlayerList[0].action = 0;
  EXPECT_EQ(AgeWhenErased(), 5);
}

TEST_F(Whip, SteadySwingTurnsEveryJointAlike) {
  WhipCreate(9020, 2, 300, Vector3{}, 0.0f);
  while (WhipList[0].age <= 20) WhipUpdate();
  // The row's decay is 0.85; at 1 no joint's turn is weakened along the chain. The loop runs the
  // update at age 20 as well, so this is the state after it.
  EXPECT_FLOAT_EQ(WhipList[0].decay, 1.0f);
  EXPECT_FLOAT_EQ(WhipList[0].swingSpeed, 0.2f);
  while (WhipList[0].age <= 39) WhipUpdate();
  EXPECT_FLOAT_EQ(WhipList[0].decay, 0.85f);
  EXPECT_FLOAT_EQ(WhipList[0].swingSpeed, 0.4f);
  WhipUpdate();
  // With the row's decay back, the speed shrinks by that factor in one update, from 0.4 to 0.34.
  EXPECT_FLOAT_EQ(WhipList[0].swingSpeed, 0.4f * 0.85f);
}

}  // namespace

// The whip draw on the recording device: every quad is its own draw of two triangles.
namespace {

// WhipInit runs after the base set-up and WhipExit before the base tear-down, so the whip's
// pictures live wholly within the base fixture's device.
class WhipDrawing : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    WhipInit();
  }
  void TearDown() override {
    WhipExit();
    ModelTest::TearDown();
  }
  // The colours of the first vertex of every draw made.
  static std::vector<u32> DrawnColours() {
    std::vector<u32> out;
    for (const RecordedCall& c : PlatformRecordingCalls()) {
      // Six vertices make the two triangles of one quad; draws of any other size are left out.
      if (c.call != RecCall::Draw || c.bytes.size() != 6 * sizeof(Prim3DVertex)) continue;
      Prim3DVertex v;
      // Copied out because the recorded bytes are a plain buffer; the first vertex lies at its
      // start.
      std::memcpy(&v, c.bytes.data(), sizeof v);
      out.push_back(v.colour);
    }
    return out;
  }
};

TEST_F(WhipDrawing, EachPassDrawsOnlyItsSidesWhips) {
  WhipCreate(100, 1, ManualPlayerId, Vector3{}, 0.0f);
  WhipCreate(9010, 2, 300, Vector3{}, 0.0f);
  // The copy keeps the side of the player's whip, so if it were drawn it would add quads to pass 1
  // and break the exact comparison.
  WhipRecord odd = WhipList[0];
  odd.kind = 300;  // no pictures for a kind without a row
  WhipList.push_back(odd);
  // 11 joints x 9 trail steps, then 15 blade quads.
  std::vector<u32> player(99, 0x4040FFC0u), enemy(99, 0x40FFFFFFu);
  // The trail comes first and the blade over it, so the order counts too: 99 + 15 = 114 colours.
  // The 15 quads fit the gaps between 16 joints.
  player.insert(player.end(), 15, 0xFFFFFFFFu);
  enemy.insert(enemy.end(), 15, 0xFFFFFFFFu);
  PlatformRecordingCalls().clear();
  WhipDraw(1);
  EXPECT_EQ(DrawnColours(), player);
  PlatformRecordingCalls().clear();
  WhipDraw(2);
  EXPECT_EQ(DrawnColours(), enemy);
}

}  // namespace
