// Stage 7's second form on a small table built by hand, with the real shot and effect pools: the
// carrier's battle tables, orders, entry, leave and closing explosion, the shield pods, the laser
// bits and the convoy tanks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/effect/smoke.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

#include "tests/game/enemy_ai/enemy_ai_fixture.h"

namespace {

// Ids for created records start at 500, clear of the ids the tests pass to Add by hand, such as
// 11, 100 or 800. SetUp puts the counter back for each test.
i32 gNextId = 500;
// When set, CreateBare still logs the request but adds no record and returns -1.
bool gCreateFails = false;
// (event, carrier stepTimer) of every create request.
std::vector<std::pair<i32, i32>> gRequests;

// Create hook that appends a nearly blank record and returns its index. The log entry is written
// before the failure check, so refused requests are counted too. It reads the timer of record 0,
// so the times mean something only while the carrier sits at index 0. The push_back may move the
// table, so a reference to a record taken before a create must not be used after it.
i32 CreateBare(i32 event) {
  gRequests.emplace_back(event, EnemyTable.empty() ? -1 : EnemyTable[0].stepTimer);
  if (gCreateFails) return -1;
  EnemyRecord e;
  EnemyRecordReset(&e);
  e.uniqueId = gNextId++;
  e.kind = event;
  e.routine = event;
  e.scaleX = 0.25f;
  EnemyTable.push_back(e);
  return (i32)EnemyTable.size() - 1;
}

class Stage7CarrierTest : public EnemyAiFixture {
 protected:
  void SetUp() override {
    StartStage(7, 2, CreateBare, EnemyAiStage7);
    gNextId = 500;
    gCreateFails = false;
    gRequests.clear();
    gPlayState.difficulty = 0;
    gPlayState.bossGaugeShown = 0;
    AddHeroine(-200.0f, 100.0f);
    // A fixed seed makes the random draws the same on each run.
    SeedRandom(77);
  }
  // Adds the carrier in the given step, facing -pi/6. The convoy and laser bit headings expected
  // below are measured from this axis. Call it before adding other enemies, because CarrierAt runs
  // index 0.
  static i32 Carrier(i32 subStep) {
    const i32 c = Add(100, 5000, 5000);
    E(c).subStep = subStep;
    E(c).angle = E(c).heading = -kPi / 6.0f;
    return c;
  }
  // Runs the carrier alone (index 0) with its stepTimer at t.
  static void CarrierAt(i32 t) {
    // The timer is written before each call, so a test can jump straight to a frame, and a timer
    // the carrier resets itself is overwritten by the next call.
    E(0).stepTimer = t;
    EnemyAiStage7(0);
  }
  // Gives the carrier timers of one event in request order. Two requests on the same frame give
  // two entries.
  static std::vector<i32> RequestFrames(i32 event) {
    std::vector<i32> out;
    for (const auto& [e, t] : gRequests)
      if (e == event) out.push_back(t);
    return out;
  }
};

TEST_F(Stage7CarrierTest, BattleSpawnTablesByDifficulty) {
  struct Case {
    u32 difficulty;
    i32 pods;
    std::vector<i32> convoys;   // frames within the first 400 of phase 3
    std::vector<i32> missiles;  // frames from 1000 to 1299
  };
  const Case cases[] = {
      {0, 6, {100, 300}, {1010, 1040, 1070}},
      {1, 8, {100, 250}, {1010, 1035, 1060, 1085}},
      {2, 10, {50, 150, 250, 350}, {1010, 1030, 1050, 1070, 1090}},
      {3, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    Clear();
    gRequests.clear();
    PlayerRecord she;
    PlayerRecordReset(&she);
    she.id = ManualPlayerId;
    PlayerList.push_back(she);
    gPlayState.difficulty = c.difficulty;
    gPlayState.phase = 3;
    // The carrier goes into the table after Clear, which puts it at index 0 as CarrierAt and the
    // request log need.
    Carrier(1000);
    for (i32 t = 0; t < 1300; ++t) CarrierAt(t);
    // Pods of a ring alternate between two kinds, so both are added up. At difficulty 0 that is 6
    // pods a ring and 12 over the two rings.
    const i32 pods = (i32)RequestFrames(3000).size() + (i32)RequestFrames(3005).size();
    EXPECT_EQ(pods, 2 * c.pods);  // rings at 100 and 1100
    std::vector<i32> convoys;
    for (i32 t : RequestFrames(2110))
      if (t < 400) convoys.push_back(t);
    EXPECT_EQ(convoys, c.convoys);
    std::vector<i32> missiles;
    for (const MissileRecord& m : MissileList) {
      EXPECT_EQ(m.type, 7200u);
      EXPECT_GE(m.speed, 10.0f);
      EXPECT_LE(m.speed, 20.0f);
    }
    // Each listed frame stands for one missile, so the length of the list is the count to expect.
    EXPECT_EQ(MissileList.size(), c.missiles.size());
    // Tank speed is 2, 3 and 4 at difficulties 0, 1 and 2. Difficulty 3 requests no tanks, so its
    // value goes unused.
    const f32 s = 2.0f + (f32)std::min(c.difficulty, 2u);
    for (const EnemyRecord& r : EnemyTable)
      if (r.kind == 2110) {
        // CarrierAt runs index 0 alone, so the tanks have not moved and still hold the position
        // they were given when created. At speed 2 the flight covers 1000 units, at speed 4 it
        // covers 2000, and the start must lie further back to match.
        EXPECT_FLOAT_EQ(r.speed, s);
        EXPECT_FLOAT_EQ(r.heading, -kPi / 6.0f);
        // 500 frames of flight end on the circle of radius 400.
        const f32 ex = r.position[0] + 500.0f * s * std::cos(r.heading);
        const f32 ey = r.position[1] + 500.0f * s * std::sin(r.heading);
        EXPECT_NEAR(std::hypot(ex, ey), 400.0f, 0.05f);
      }
  }
}

TEST_F(Stage7CarrierTest, RingHeadingsAndEasyBitPairs) {
  Carrier(1000);
  CarrierAt(100);
  // The carrier and the six pods of the easiest ring.
  ASSERT_EQ(EnemyTable.size(), 7u);
  for (i32 k = 0; k < 6; ++k) {
    const EnemyRecord& pod = E(1 + k);
    EXPECT_EQ(pod.kind, k % 2 == 0 ? 3000 : 3005);
    EXPECT_EQ(pod.subStep, 100);
    // Six pods stand pi/3 apart starting from -pi: k = 0 gives -pi, k = 3 gives 0 and k = 5 gives
    // 2pi/3.
    EXPECT_FLOAT_EQ(pod.heading, kTwoPi * (f32)k / 6.0f - kPi);
  }
  gRequests.clear();
  for (i32 t = 2000; t < 3400; ++t) CarrierAt(t);
  const std::vector<std::pair<i32, i32>> bits = {{2300, 3000}, {2300, 3000}, {2350, 3100}, {2350, 3100},
                                                  {2300, 3200}, {2300, 3200}, {2350, 3300}, {2350, 3300}};
  std::vector<std::pair<i32, i32>> got;
  for (const auto& r : gRequests)
    if (r.first == 2300 || r.first == 2350) got.push_back(r);
  // 2500 to 2999 lie past 300 of their cycle but 2500..2599 don't: only multiples of 100 up to 300.
  EXPECT_EQ(got, bits);
  // The first of a pair turns one way from the carrier's axis, the second the other.
  i32 firstBit = -1;
  // The pods of the first ring come earlier in the table, so the first bit is searched for. Its
  // partner is requested in the same frame and therefore sits at the next index.
  for (i32 k = 0; k < (i32)EnemyTable.size(); ++k)
    if (E(k).kind == 2300) { firstBit = k; break; }
  ASSERT_GE(firstBit, 0);
  // CreateBare sets routine to the event number, 2300 for both, so 2310 and 2311 show that the
  // carrier writes the routine after the create.
  EXPECT_EQ(E(firstBit).routine, 2310);
  EXPECT_EQ(E(firstBit + 1).routine, 2311);
  EXPECT_FLOAT_EQ(E(firstBit).heading, -kPi / 6.0f - kPi / 2.0f);
  EXPECT_FLOAT_EQ(E(firstBit + 1).heading, -kPi / 6.0f + kPi / 2.0f);
  EXPECT_EQ(E(firstBit).hittable, 1);
  EXPECT_EQ(E(firstBit).subStep, 300);
}

// The carrier steers the core by writing its subStep and clearing its timer. Whether it does so
// depends on the phase, the frame, and the core's own step and hittable flag.
TEST_F(Stage7CarrierTest, OrdersToTheCoreByPhaseAndTheFourthDifficulty) {
  gPlayState.difficulty = 3;
  Carrier(1000);
  const i32 core = Add(11, 5100, 5100);
  E(core).hittable = 1;
  E(core).subStep = 100;
  E(core).stepTimer = 40;
  // Frame 299 gives no order, so the core keeps step 100. Frame 800 sends it to 200 and restarts
  // its timer.
  CarrierAt(299);
  EXPECT_EQ(E(core).subStep, 100);
  CarrierAt(800);
  EXPECT_EQ(E(core).subStep, 200);
  EXPECT_EQ(E(core).stepTimer, 0);
  E(core).subStep = 900;
  CarrierAt(1300);  // a core busy with 900 keeps it in phase 2
  EXPECT_EQ(E(core).subStep, 900);
  gPlayState.phase = 3;
  // Back in step 200 the core is free to take orders, yet in phase 3 frame 1300 leaves it alone
  // and 1500 sends it to 900.
  E(core).subStep = 200;
  CarrierAt(1300);
  EXPECT_EQ(E(core).subStep, 200);
  CarrierAt(1500);
  EXPECT_EQ(E(core).subStep, 900);
  // A core that cannot be hit is left in its step.
  E(core).hittable = 0;
  E(core).subStep = 100;
  CarrierAt(2500);
  EXPECT_EQ(E(core).subStep, 100);
  for (i32 t = 0; t < 3400; ++t) CarrierAt(t);
  // The log is not cleared within this test, so this covers the single calls above as well as the
  // full sweep at difficulty 3.
  EXPECT_TRUE(gRequests.empty());
  EXPECT_TRUE(MissileList.empty());
}

TEST_F(Stage7CarrierTest, MissileTargetsStayInsideTheView) {
  gPlayState.difficulty = 2;
  // The player stands outside the 320 by 240 half view. Offsets of up to 100 would put targets at
  // x 230 to 430 and y -350 to -150, so without the limits many would fall outside. The lower x
  // bound of 230 is 330 - 100.
  PlayerList[0].position = Vector3{330.0f, -250.0f, 0.0f};
  Carrier(1000);
  for (i32 t = 1000; t < 1600; ++t) CarrierAt(t);
  ASSERT_EQ(MissileList.size(), 10u);
  for (const MissileRecord& m : MissileList) {
    EXPECT_LE(m.anchorPoint.x, 320.0f);
    EXPECT_GE(m.anchorPoint.y, -240.0f);
    EXPECT_GE(m.anchorPoint.x, 230.0f);
  }
}

TEST_F(Stage7CarrierTest, EntryStartsTheBattleAndLeaveZoomsOutAndErases) {
  const i32 c = Carrier(95);
  const i32 core = Add(11, 5100, 5100);
  CarrierAt(0);
  // The entry starts far out on the side the carrier faces away from, 5pi/6 being opposite to
  // -pi/6. The values come to about -839.46 and 675.25.
  EXPECT_NEAR(E(c).position[0], 450.0f * std::cos(kPi * 5.0f / 6.0f) - 450.0f + 0.25f, 1e-3f);
  EXPECT_NEAR(E(c).position[1], 450.0f * std::sin(kPi * 5.0f / 6.0f) + 450.0f + 0.25f, 1e-3f);
  // Frame 299 is the last of the entry. The core must stay unhittable until frame 300 starts the
  // battle.
  CarrierAt(299);
  EXPECT_EQ(E(c).subStep, 95);
  EXPECT_EQ(E(core).hittable, 0);
  CarrierAt(300);
  EXPECT_EQ(E(c).subStep, 1000);
  EXPECT_EQ(E(c).stepTimer, 0);
  EXPECT_EQ(gPlayState.bossGaugeShown, 1);
  EXPECT_EQ(E(core).hittable, 1);

  E(c).subStep = 90;
  for (i32 t : {0, 150, 299}) {
    CarrierAt(t);
    // Zoom falls in a straight line from 1.25 to 1 over 300 frames and the arena follows it: 400
    // by 300 at frame 0, 360 by 270 at frame 150.
    const f32 z = 1.25f - 0.25f * (f32)t / 300.0f;
    EXPECT_FLOAT_EQ(gScreenView.zoom, z);
    EXPECT_FLOAT_EQ(gPlayState.arenaHalfWidth, 320.0f * z);
    EXPECT_FLOAT_EQ(gPlayState.arenaHalfHeight, 240.0f * z);
  }
  ASSERT_EQ(EnemyTable.size(), 2u);
  CarrierAt(300);
  ASSERT_EQ(EnemyTable.size(), 1u);
  // Erasing the carrier moves the core down to index 0, so the index held in core is stale from
  // here on.
  EXPECT_EQ(E(0).kind, 5100);
}

TEST_F(Stage7CarrierTest, ClosingExplosionRunsItsSteps) {
  Carrier(9000);
  CarrierAt(1);
  EXPECT_EQ(CountEffects(911), 1);
  EXPECT_GT(gSlow.frames, 0);
  for (const EffectRecord& e : EffectList)
    if (e.type == 911) {
      EXPECT_FLOAT_EQ(e.rate, 0.0025f);
    }
  for (i32 t = 2; t < 400; ++t) {
    // Clears what earlier frames played, so that Played answers for this frame alone.
    ReopenSounds();
    CarrierAt(t);
    if (t == 30 || t == 70 || t == 120 || t == 180) {
      EXPECT_TRUE(Played(35)) << t;
    }
    if (t == 201) {
      EXPECT_TRUE(Played(62));
      EXPECT_EQ(CountEffects(7900), 1);
    }
  }
  // 67 frames of 5 between 15 and 345 each add one 51 and one 903; the final burst adds 16 more.
  EXPECT_EQ(CountEffects(51), 67);
  EXPECT_EQ(CountEffects(903), 67 + 16);
  EXPECT_EQ(CountEffects(902), 16);
  EXPECT_EQ(CountEffects(7950), 1);
  EXPECT_EQ(CountEffects(910), 1);
  for (const EffectRecord& e : EffectList)
    if (e.type == 51) {
      EXPECT_GE(e.rate, 2.0f);
      EXPECT_LE(e.rate, 5.0f);
    }
  ASSERT_EQ(EnemyTable.size(), 1u);
  CarrierAt(400);
  EXPECT_TRUE(EnemyTable.empty());
}

// The draws of one call land in their own values in a fixed order: replaying the generator from
// the same seed gives what each record must hold.
TEST_F(Stage7CarrierTest, DrawsGoIntoTheirValuesInOrder) {
  // A missile: the target's x, then y, then the missile's angle and speed.
  const i32 c = Carrier(1000);
  E(c).position[0] = 50.0f;
  SeedRandom(9);
  CarrierAt(1210);
  ASSERT_EQ(MissileList.size(), 1u);
  SeedRandom(9);
  // Each draw has its own statement because C++ leaves the evaluation order of function arguments
  // open, and the replay depends on the order.
  const f32 dx = GetRandomFloat(-100.0f, 100.0f);
  const f32 dy = GetRandomFloat(-100.0f, 100.0f);
  const f32 heading = GetRandomFloat(-kPi, kPi);
  const f32 speed = GetRandomFloat(0.0f, 10.0f);
  const MissileRecord& m = MissileList[0];
  EXPECT_EQ(m.type, 7200u);
  // The heroine is at (-200, 100), so targets fall within x -300 to -100 and y 0 to 200. The view
  // limits never apply and the sums can be compared exactly.
  EXPECT_EQ(m.anchorPoint.x, -200.0f + dx);
  EXPECT_EQ(m.anchorPoint.y, 100.0f + dy);
  EXPECT_EQ(m.heading, heading);
  EXPECT_EQ(m.speed, speed + 10.0f);
  EXPECT_EQ(m.position.x, E(c).position[0]);

  // The closing explosion's opening and one frame of its streams (an odd frame: no particles):
  // effect 51 from a, then d, then its rate; effect 903 from its own a and d.
  E(c).subStep = 9000;
  E(c).stepTimer = 1;
  EffectList.clear();
  // Starts from a blank blur, so the values below must come from this one call.
  gBlur = BlurState{};
  EnemyAiStage7(c);
  EXPECT_EQ(gBlur.active, 1);
  EXPECT_EQ(gBlur.frames, 600);
  EXPECT_EQ(gBlur.maxAlpha, 128);
  EXPECT_EQ(gBlur.blendMode, 2u);
  EXPECT_EQ(gBlur.level, 0.0f);
  EXPECT_EQ(gSlow.frames, 600);
  gBlur = BlurState{};
  EffectList.clear();
  SeedRandom(21);
  E(c).stepTimer = 15;
  EnemyAiStage7(c);
  SeedRandom(21);
  const f32 a1 = GetRandomFloat(-kPi, kPi);
  const f32 d1 = GetRandomFloat(0.0f, 150.0f);
  const f32 rate = GetRandomFloat(2.0f, 5.0f);
  const f32 a2 = GetRandomFloat(-kPi, kPi);
  const f32 d2 = GetRandomFloat(50.0f, 250.0f);
  ASSERT_EQ(EffectList.size(), 2u);
  EXPECT_EQ(EffectList[0].type, 51);
  EXPECT_EQ(EffectList[0].angle, a1);
  EXPECT_EQ(EffectList[0].rate, rate);
  // At the carrier after its drift, which comes first in the frame.
  EXPECT_EQ(EffectList[0].pos.x, E(c).position[0] + d1 * std::cos(a1));
  EXPECT_EQ(EffectList[0].pos.y, E(c).position[1] + d1 * std::sin(a1));
  EXPECT_EQ(EffectList[1].type, 903);
  EXPECT_EQ(EffectList[1].angle, a2);
  EXPECT_EQ(EffectList[1].sourceId, E(c).uniqueId);
  EXPECT_EQ(EffectList[1].pos.x, E(c).position[0] + d2 * std::cos(a2));
  EXPECT_EQ(EffectList[1].pos.y, E(c).position[1] + d2 * std::sin(a2));
}

TEST_F(Stage7CarrierTest, PodsGrowFireByDifficultyAndCharge) {
  struct Case {
    u32 difficulty;
    std::vector<i32> shots;
  };
  // At difficulty 0 a pod fires every 50 frames from 90, at 1 every 40 from 110, and at 2 in pairs
  // 10 frames apart every 80 from 90. No shots come from frame 400 on, although the loop runs to
  // 499.
  const Case cases[] = {
      {0, {90, 140, 190, 240, 290, 340, 390}},
      {1, {110, 150, 190, 230, 270, 310, 350, 390}},
      {2, {90, 100, 170, 180, 250, 260, 330, 340}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    Clear();
    PlayerRecord she;
    PlayerRecordReset(&she);
    she.id = ManualPlayerId;
    she.position = Vector3{-300.0f, 0.0f, 0.0f};
    PlayerList.push_back(she);
    gPlayState.difficulty = c.difficulty;
    Carrier(50);
    const i32 pod = Add(600, 3005, 3005);
    E(pod).scaleX = 0.25f;
    E(pod).subStep = 100;
    // The pod turns by 0.025 in its first frame, which brings it to pi/2 before the layer is
    // checked.
    E(pod).heading = kPi / 2.0f - 0.025f;
    std::vector<i32> shots;
    for (i32 t = 0; t < 500; ++t) {
      // Pool sizes are taken before the call, so growth shows what this frame fired. A frame is
      // listed once however many beams it adds.
      const size_t beams = BeamList.size(), flashes = FlashList.size();
      E(pod).stepTimer = t;
      EnemyAiStage7(pod);
      if (t == 0) {
        EXPECT_EQ(E(pod).drawLayer, 128);  // heading exactly pi/2
      }
      if (t < 75) {
        EXPECT_EQ(E(pod).hittable, 0) << t;
        EXPECT_EQ(FlashList.size(), flashes) << t;
      } else {
        EXPECT_EQ(E(pod).hittable, 1) << t;
        ASSERT_EQ(FlashList.size(), flashes + 1) << t;
        EXPECT_EQ(FlashList.back().type, 7501);
      }
      if (BeamList.size() > beams) shots.push_back(t);
      ++E(pod).age;
    }
    EXPECT_EQ(shots, c.shots);
    for (const BeamRecord& b : BeamList) {
    EXPECT_EQ(b.type, 7500u);
  }
    // The charge: speed from 2 by 0.1 to 10, straight at her, then gone out of the view.
    E(pod).stepTimer = 500;
    EnemyAiStage7(pod);
    EXPECT_EQ(E(pod).subStep, 200);
    EXPECT_EQ(E(pod).stepTimer, 0);
    EXPECT_FLOAT_EQ(E(pod).speed, 2.0f);
    i32 frames = 0;
    // The pod's index is valid only while the table holds two records, so the size is tested
    // before each use. The cap of 1000 frames ends the loop if the pod never leaves.
    while (EnemyTable.size() == 2u && frames < 1000) {
      EnemyAiStage7(pod);
      ++frames;
      if (EnemyTable.size() == 2u) {
        // The extra 0.05 allows for rounding from adding 0.1 again and again.
        EXPECT_LE(E(pod).speed, 10.05f);
      }
    }
    EXPECT_EQ(EnemyTable.size(), 1u);
    EXPECT_LT(frames, 1000);
  }
}

TEST_F(Stage7CarrierTest, BitsTurnFireExpireAndBreakUp) {
  const i32 c = Carrier(50);
  E(c).position[0] = 100.0f;
  const i32 a = Add(700, 2310, 2300);
  const i32 b = Add(701, 2311, 2350);
  E(a).subStep = E(b).subStep = 300;
  E(a).heading = 0.0f;
  E(b).heading = 0.0f;
  E(a).stepTimer = 300;
  E(b).stepTimer = 300;
  EnemyAiStage7(a);
  EnemyAiStage7(b);
  // The two routines turn by the same step in opposite directions. At pi/800 a frame, 800 frames
  // make half a turn.
  EXPECT_FLOAT_EQ(E(a).heading, kPi / 800.0f);
  EXPECT_FLOAT_EQ(E(b).heading, -kPi / 800.0f);
  EXPECT_FLOAT_EQ(E(a).angle, E(a).heading);
  // The bit rides on a circle of radius 400 around the carrier at x = 100, placed with the heading
  // it has after the turn.
  EXPECT_NEAR(E(a).position[0], 100.0f + 400.0f * std::cos(kPi / 800.0f), 1e-3f);
  ASSERT_EQ(LaserList.size(), 2u);
  EXPECT_EQ(LaserList[0].type, 7400);
  EXPECT_EQ(LaserList[1].type, 7401);
  // Without the carrier the bit stays put but still turns.
  EnemyTable.erase(EnemyTable.begin());
  const f32 x = E(0).position[0];
  E(0).stepTimer = 10;
  EnemyAiStage7(0);
  EXPECT_FLOAT_EQ(E(0).position[0], x);
  EXPECT_FLOAT_EQ(E(0).heading, 2.0f * kPi / 800.0f);
  // Told to break up after its 800th frame it just goes.
  E(0).subStep = 100;
  E(0).stepTimer = 800;
  EnemyAiStage7(0);
  ASSERT_EQ(EnemyTable.size(), 1u);
  EXPECT_EQ(CountEffects(50), 0);
  EXPECT_TRUE(SmokeList.empty());
  // Otherwise it breaks up with its effects.
  E(0).subStep = 100;
  E(0).stepTimer = 500;
  EnemyAiStage7(0);
  EXPECT_TRUE(EnemyTable.empty());
  EXPECT_EQ(CountEffects(50), 4);
  std::vector<i32> ages;
  for (const EffectRecord& e : EffectList)
    if (e.type == 50) ages.push_back(e.age);
  // Ages 3 apart keep the four effects from running in step.
  EXPECT_EQ(ages, (std::vector<i32>{-10, -13, -16, -19}));
  EXPECT_EQ(SmokeList.size(), 3u);
  EXPECT_TRUE(Played(32));
}

TEST_F(Stage7CarrierTest, ConvoyTankEndsWithOrWithoutItsSound) {
  const i32 t = Add(800, 2110, 2110);
  E(t).heading = E(t).angle = 0.0f;
  E(t).speed = 2.0f;
  // The loop stops once the tank erases itself, since its index would no longer be valid.
  for (i32 k = 0; k <= 500 && !EnemyTable.empty(); ++k) {
    E(t).stepTimer = k;
    EnemyAiStage7(t);
  }
  EXPECT_TRUE(EnemyTable.empty());
  EXPECT_TRUE(Played(33));
  EXPECT_EQ(CountEffects(7100), 1);
  ASSERT_FALSE(EffectList.empty());
  // The tank also moves on the frame it ends: timers 0 to 500 make 501 moves of 2, or 1002.
  EXPECT_NEAR(EffectList.back().pos.x, 1002.0f, 1e-2f);

  ReopenSounds();
  const i32 u = Add(801, 2110, 2110);
  // With its timer already past the end the tank goes without the sound but still leaves its
  // effect. The pool was not cleared, hence a count of 2.
  E(u).stepTimer = 1000;
  EnemyAiStage7(u);
  EXPECT_TRUE(EnemyTable.empty());
  EXPECT_FALSE(Played(33));
  EXPECT_EQ(CountEffects(7100), 2);
}

// A failed create returns -1, so the carrier has to check the index before writing to the new
// record. The sweep crosses the pod, convoy and bit requests of phase 3, and the filled log proves
// that creates were in fact tried.
TEST_F(Stage7CarrierTest, FailedCreatesWriteNothing) {
  gPlayState.phase = 3;
  gCreateFails = true;
  Carrier(1000);
  for (i32 t = 0; t < 3400; ++t) CarrierAt(t);
  EXPECT_EQ(EnemyTable.size(), 1u);
  EXPECT_FALSE(gRequests.empty());
}

}  // namespace
