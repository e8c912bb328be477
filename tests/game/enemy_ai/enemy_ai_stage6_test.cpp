// Stage 6's behaviours on a small table with the real shot and effect pools and the stage's
// defeat and sweep hooks, and the stage played through the program. On the small table the
// escorts come from a create hook of the test's own that makes the records of events 75 and 76.
// Random draws are checked by replaying them from the same state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_defeat.h"
#include "game/enemy/enemy_sweep.h"
#include "game/enemy/enemy_update.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"
#include "game/stage/stage.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

#include "tests/game/enemy_ai/enemy_ai_fixture.h"

namespace {

// Ids for the escorts start at 500, clear of the ids from 600 up that the escort and battleship
// tests pass to Add. SetUp puts the counter back, so each test sees the same numbers.
i32 gNextId = 500;

// Events 75 and 76: one escort of kind 750 or 760, appended.
i32 EscortCreate(i32 event) {
  // An event this hook does not know makes nothing and gives -1, the same answer as NoCreate, so a
  // caller has to check the index before it writes.
  if (event != 75 && event != 76) return -1;
  EnemyRecord e;
  EnemyRecordReset(&e);
  e.uniqueId = gNextId++;
  e.kind = event == 75 ? 750 : 760;
  e.hp = 560;
  e.drawLayer = 128;
  e.visible = 0;
  // A marker, not a place in the game: the launch test expects escorts at 0, which can hold only
  // if the launching code writes the position itself.
  e.position[0] = 777.0f;
  e.position[1] = 777.0f;
  // Growing the vector may move every record, so a reference taken before a behaviour call can
  // dangle after it. The tests therefore keep indexes and go through E(index) again.
  EnemyTable.push_back(e);
  return (i32)EnemyTable.size() - 1;
}

// Stands in for a create that fails, to reach the path where a launch has no record to fill.
i32 NoCreate(i32) { return -1; }

// Wires stage 6's behaviour and defeat hook to an empty table, with one heroine and a fixed random
// seed, so a test can step a single record by hand. Nothing runs by itself: a test sets stepTimer,
// calls the behaviour and looks at the pools.
class Stage6AiTest : public EnemyAiFixture {
 protected:
  void SetUp() override {
    StartStage(6, 0, EscortCreate, EnemyAiStage6, EnemyDefeatedStage6);
    gNextId = 500;
    AddHeroine(-200.0f, 100.0f);
    SeedRandom(606);
  }
  static PlayerRecord& Her() { return PlayerList[0]; }
  // Calls the behaviour at every stepTimer from first to last and lists the timers on which the
  // pool grew.
  template <typename Pool>
  static std::vector<i32> ShotFrames(const Pool& pool, i32 index, i32 first, i32 last) {
    std::vector<i32> frames;
    for (i32 t = first; t <= last; ++t) {
      E(index).stepTimer = t;
      size_t before = pool.size();
      // Getting its own index back means the record is still in the table. A behaviour that erases
      // its record returns index - 1 instead.
      EXPECT_EQ(EnemyAiStage6(index), index);
      // Growth is noted once per call however many shots were added, so the list holds frames and
      // not a count of shots.
      if (pool.size() != before) frames.push_back(t);
    }
    return frames;
  }
  // What the next draws of GetRandomFloat give from the generator's present state; the state is
  // left as it was.
  static std::vector<f32> NextFloats(std::vector<std::pair<f32, f32>> ranges) {
    const u32 state = CrtRandState();
    std::vector<f32> out;
    // The ranges have to stand in the order in which the behaviour draws them, since each draw
    // moves the generator on for the next.
    for (auto [lo, hi] : ranges) out.push_back(GetRandomFloat(lo, hi));
    CrtSrand(state);
    return out;
  }
  // Gives the state that a number of raw draws would lead to and puts the present one back.
  // Comparing it with the state after a behaviour call shows how many draws that call made.
  static u32 StateAfter(i32 draws) {
    const u32 state = CrtRandState();
    for (i32 k = 0; k < draws; ++k) CrtRand();
    const u32 after = CrtRandState();
    CrtSrand(state);
    return after;
  }
};

// The last value is included when the step lands on it: Steps(32, 56, 4) gives seven values, 32 to
// 56. The step must be positive or the loop would not end.
std::vector<i32> Steps(i32 first, i32 last, i32 by) {
  std::vector<i32> out;
  for (i32 t = first; t <= last; t += by) out.push_back(t);
  return out;
}

// Takes the first list by value and appends to that copy. Nothing is sorted, so the parts must be
// given in rising order to match a list of frames.
std::vector<i32> Join(std::vector<i32> a, const std::vector<i32>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---- Fighters and the gun pod -------------------------------------------------------------------

TEST_F(Stage6AiTest, FightersGlideOutTheirSpeedAndSwayAcrossIt) {
  struct Case {
    i32 routine;
    double across;  // the sway's sign across the glide
  };
  for (const Case c : {Case{100, 1.5}, Case{101, -1.5}, Case{150, 1.5}}) {
    // Swapping with an empty vector clears the table and lets go of its storage, so the next Add
    // starts again at index 0.
    std::vector<EnemyRecord>().swap(EnemyTable);
    gPlayState.difficulty = 3;  // no shots: the flight alone
    const i32 f = Add(100, c.routine, c.routine);
    E(f).speed = 12.0f;
    E(f).heading = 0.0f;
    // Along +x the sway (a, b) turned by pi/2 is (-b, a).
    double along = 0.0, side = 0.0;
    for (i32 n = 1; n <= 120; ++n) {
      E(f).stepTimer = n - 1;
      EnemyAiStage6(f);
      along -= std::sin(2.0 * M_PI * ((n - 1) % 150) / 150.0);
      side += c.across * std::sin(2.0 * M_PI * ((n - 1) % 250) / 250.0);
      // The speed is cut to 0.95 of itself before each step, so the glide sums to 12 * 0.95 / 0.05
      // = 228 in the limit. After one frame it is 228 * 0.05 = 11.4, which is 12 * 0.95.
      const double glide = 228.0 * (1.0 - std::pow(0.95, n));
      ASSERT_NEAR(E(f).position[0], glide + along, 2e-3) << c.routine << " frame " << n;
      ASSERT_NEAR(E(f).position[1], side, 2e-3) << c.routine << " frame " << n;
    }
  }
}

// The offset is predicted from the generator's state before each call. One draw per shot, with
// beam and flash both at aim plus that offset, proves that the two share it rather than drawing
// one each.
TEST_F(Stage6AiTest, ArmedFightersFireByDifficultyWithOneSharedOffsetPerShot) {
  struct Case {
    i32 difficulty;
    std::vector<i32> frames;
  };
  const Case cases[] = {
      {0, {40, 140}}, {1, {30, 40, 130, 140}}, {2, {30, 40, 50, 130, 140, 150}}, {3, {}}};
  for (const Case& c : cases) {
    for (i32 routine : {100, 101, 150}) {
      std::vector<EnemyRecord>().swap(EnemyTable);
      std::vector<BeamRecord>().swap(BeamList);
      std::vector<EffectRecord>().swap(EffectList);
      gPlayState.difficulty = c.difficulty;
      const i32 f = Add(100, routine, routine);
      E(f).position[0] = 200.0f;
      E(f).position[1] = 100.0f;
      std::vector<i32> frames;
      for (i32 t = 0; t < 200; ++t) {
        E(f).stepTimer = t;
        // Takes the glide away but not the sway, so the fighter still shifts a little on each
        // frame and the aim has to be worked out afresh for each shot.
        E(f).speed = 0.0f;
        const size_t before = BeamList.size();
        const u32 state = CrtRandState();
        // Must be read before the behaviour runs, because the call itself may move the generator
        // on.
        const f32 offset = NextFloats({{-0.45f, 0.45f}})[0];
        const u32 oneDraw = StateAfter(1);
        EnemyAiStage6(f);
        if (BeamList.size() == before) {
          ASSERT_EQ(CrtRandState(), state) << "no draw without a shot, t " << t;
          continue;
        }
        frames.push_back(t);
        EXPECT_EQ(CrtRandState(), oneDraw) << "one draw per shot";
        const BeamRecord& b = BeamList.back();
        const EffectRecord& fx = EffectList.back();
        // Uses the fighter's position after the call, so the match holds because the shot is aimed
        // from where the frame's move has left it.
        const f32 aim = std::atan2(Her().position.y - E(f).position[1], Her().position.x - E(f).position[0]);
        EXPECT_EQ(b.type, 6100);
        EXPECT_EQ(fx.type, 130);
        EXPECT_FLOAT_EQ(b.heading, aim + offset);
        EXPECT_FLOAT_EQ(fx.angle, aim + offset);
        EXPECT_TRUE(Played(30));
        ReopenSounds();
      }
      // Routine 150 flies like 100 but is expected to stay silent at every difficulty.
      EXPECT_EQ(frames, routine == 150 ? std::vector<i32>{} : c.frames)
          << "difficulty " << c.difficulty << " routine " << routine;
    }
  }
}

TEST_F(Stage6AiTest, GunPodFiresItsCyclesByTheEightOrFourRule) {
  struct Case {
    i32 difficulty;
    std::vector<i32> frames;
  };
  // NORMAL tests stepTimer mod 8 and 100 is no multiple of 8: four shots, then three.
  const Case cases[] = {
      {0, {40, 140}},
      {1, {32, 40, 48, 56, 136, 144, 152}},
      {2, Join(Steps(32, 56, 4), Steps(132, 156, 4))},
      {3, Join(Steps(32, 56, 4), Steps(132, 156, 4))},
  };
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<BeamRecord>().swap(BeamList);
    gPlayState.difficulty = c.difficulty;
    const i32 pod = Add(101, 190, 154, 100);
    // An angle off the axes keeps sine and cosine apart, so a muzzle formula with the two swapped
    // or a sign turned would show.
    E(pod).angle = 0.5f;
    E(pod).position[0] = 40.0f;
    // Unlike the fighters' shots, the pod's have no random offset, so 200 frames must leave the
    // generator untouched.
    const u32 state = CrtRandState();
    EXPECT_EQ(ShotFrames(BeamList, pod, 0, 199), c.frames) << "difficulty " << c.difficulty;
    EXPECT_EQ(CrtRandState(), state);
  }
  // The last beam of the last case, difficulty 3, at which the pod still fires. The record at
  // index pod is gone from scope, so its angle and position are written out as numbers below.
  const BeamRecord& b = BeamList.back();
  // The barrel points a quarter turn back from the pod's angle, and the muzzle lies 20 units along
  // it: cos(0.5 - pi/2) is sin(0.5) and sin(0.5 - pi/2) is -cos(0.5).
  EXPECT_FLOAT_EQ(b.heading, 0.5f - kPi / 2.0f);
  EXPECT_NEAR(b.position.x, 40.0f + 20.0f * std::sin(0.5f), 1e-4);
  EXPECT_NEAR(b.position.y, -20.0f * std::cos(0.5f), 1e-4);
  EXPECT_EQ(EffectList.back().type, 100);
}

// ---- Carriers and pods --------------------------------------------------------------------------

TEST_F(Stage6AiTest, TurningCarrierSlowsTurnsOnTheSpotAndPartsAt600) {
  for (i32 routine : {210, 211}) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    const i32 c = Add(200, routine, 200);
    Add(201, 250, 202, 200);
    Add(202, 250, 203, 200);
    // The control record: parting has to pick the carrier's parts by parentId, not by kind, so
    // this one must keep its step of 0.
    Add(203, 250, 202, 999);  // same kind, another parent
    const f32 sign = routine == 210 ? 1.0f : -1.0f;
    struct Move {
      i32 t;
      f32 distance;
    };
    for (i32 t = 0; t < 600; ++t) {
      E(c).stepTimer = t;
      const f32 x = E(c).position[0], y = E(c).position[1], h = E(c).heading;
      ASSERT_EQ(EnemyAiStage6(c), c);
      const f32 moved = std::hypot(E(c).position[0] - x, E(c).position[1] - y);
      // Fifty frames of pi/100 make the quarter turn that is checked after the loop, and the
      // carrier must not move at all while it turns.
      if (t >= 200 && t < 250) {
        ASSERT_EQ(moved, 0.0f) << t;
        ASSERT_NEAR(E(c).heading - h, sign * kPi / 100.0f, 1e-6);
        ASSERT_EQ(E(c).angle, E(c).heading);
      } else {
        // The step shrinks by 0.05 a frame from 4.5: at frame 49 it is 4.5 - 49 * 0.05 = 2.05, and
        // from frame 50 it stays at 2.
        for (Move m : {Move{0, 4.5f}, Move{49, 2.05f}, Move{50, 2.0f}, Move{400, 2.0f}})
          if (m.t == t) {
            EXPECT_NEAR(moved, m.distance, 1e-4) << t;
          }
      }
    }
    EXPECT_NEAR(E(c).heading, sign * kPi / 2.0f, 1e-4);
    E(c).stepTimer = 600;
    // The carrier erases itself and returns the index before its own, so a loop that adds one next
    // lands on the record that slid into its slot. The parts therefore stand at 0, 1 and 2 from
    // here on.
    EXPECT_EQ(EnemyAiStage6(c), c - 1);
    ASSERT_EQ(EnemyTable.size(), 3u);
    EXPECT_EQ(E(0).step, 99);
    EXPECT_EQ(E(1).step, 99);
    EXPECT_EQ(E(2).step, 0);
  }
}

TEST_F(Stage6AiTest, CurvingCarrierBrakesToItsCruiseAndPartsAt650) {
  for (i32 routine : {220, 221}) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    const i32 c = Add(200, routine, 200);
    Add(201, 250, 202, 200);
    E(c).speed = 5.0f;
    i32 braking = 0;
    for (i32 t = 0; t < 650; ++t) {
      E(c).stepTimer = t;
      const f32 before = E(c).speed;
      ASSERT_EQ(EnemyAiStage6(c), c);
      if (E(c).speed < before) ++braking;
    }
    // Thirty-one braking frames take the speed from 5 to 1.9, which is 0.1 a frame.
    EXPECT_EQ(braking, 31);
    EXPECT_NEAR(E(c).speed, 1.9f, 1e-3);
    // The loop ran 650 frames but the turn covers 600 of them: 600 * 0.005 = 3 radians, to the
    // side the routine chooses.
    EXPECT_NEAR(E(c).heading, (routine == 220 ? -1.0f : 1.0f) * 600 * 0.005f, 1e-3);
    EXPECT_EQ(E(c).heading, E(c).angle);
    E(c).stepTimer = 650;
    EXPECT_EQ(EnemyAiStage6(c), c - 1);
    ASSERT_EQ(EnemyTable.size(), 1u);
    EXPECT_EQ(E(0).step, 99);
  }
}

TEST_F(Stage6AiTest, PodsFireSideMissilesFromPointsFurtherAlong) {
  struct Case {
    i32 difficulty;
    i32 cycle;
    std::vector<i32> frames;  // within the first cycle
    std::vector<f32> reach;   // the muzzle distance of each
  };
  const Case cases[] = {
      {0, 250, {100, 110, 120}, {10, 30, 50}},
      {1, 200, {100, 110, 120}, {10, 30, 50}},
      {2, 160, {100, 110, 120, 130, 140}, {10, 20, 30, 40, 50}},
      {3, 0, {}, {}},
  };
  for (const Case& c : cases) {
    for (i32 kind : {202, 203}) {
      std::vector<EnemyRecord>().swap(EnemyTable);
      std::vector<MissileRecord>().swap(MissileList);
      gPlayState.difficulty = c.difficulty;
      const i32 pod = Add(201, 250, kind, 200);
      E(pod).angle = 0.3f;
      // A cycle of 0 marks the difficulty that never fires. It is walked for 301 frames to show
      // that nothing comes out, and the second-cycle check is skipped.
      const i32 last = c.cycle > 0 ? c.cycle - 1 : 300;
      EXPECT_EQ(ShotFrames(MissileList, pod, 0, last), c.frames) << c.difficulty;
      if (c.cycle > 0) {
        // Adds the second cycle's missiles behind the first's, as the list is not cleared. For
        // this cycle the number of firing frames is checked, not the frames themselves.
        EXPECT_EQ(ShotFrames(MissileList, pod, c.cycle, 2 * c.cycle - 1).size(), c.frames.size());
      }
      // The first cycle's missiles are still at the front and nothing here moves them, so missile
      // k shows the muzzle point of shot k. At NORMAL the third lies 50 units along the pod's
      // angle.
      for (size_t k = 0; k < c.reach.size(); ++k) {
        const MissileRecord& m = MissileList[k];
        EXPECT_EQ(m.type, 6210);
        EXPECT_NEAR(m.position.x, c.reach[k] * std::cos(0.3f), 1e-4);
        EXPECT_NEAR(m.position.y, c.reach[k] * std::sin(0.3f), 1e-4);
        // The kind chooses the side: 202 fires a quarter turn one way from the pod's angle and 203
        // a quarter turn the other way.
        EXPECT_FLOAT_EQ(m.heading, kind == 202 ? 0.3f + kPi / 2.0f : 0.3f - kPi / 2.0f);
      }
    }
  }
}

// ---- Spinning ram -------------------------------------------------------------------------------

TEST_F(Stage6AiTest, RamDropsInOver101FramesThenShowsItsArms) {
  const i32 ram = Add(300, 300, 300);
  const i32 body = Add(301, 0, 301, 300);
  const i32 arm = Add(302, 0, 303, 300);
  // A common starting layer other than 64, so that the change on landing can be seen on the ram
  // and on both of its parts.
  for (i32 k : {ram, body, arm}) E(k).drawLayer = 256;
  E(ram).subStep = 10;
  E(ram).scaleX = 2.0f;
  E(ram).position[0] = -360.0f;
  E(ram).position[1] = -280.0f;
  E(ram).visible = 0;
  i32 frames = 0;
  // The limit of 200 makes a ram that never lands fail on the frame count below instead of looping
  // for ever.
  while (E(ram).subStep == 10 && frames < 200) {
    E(ram).stepTimer = frames++;
    EnemyAiStage6(ram);
  }
  EXPECT_EQ(frames, 101);
  EXPECT_NEAR(E(ram).position[0], -130.4f, 0.1f);
  EXPECT_NEAR(E(ram).position[1], -101.4f, 0.1f);
  EXPECT_EQ(E(ram).scaleX, 1.0f);
  EXPECT_EQ(E(ram).hittable, 1);
  EXPECT_EQ(E(ram).visible, 1);
  EXPECT_EQ(E(ram).stepTimer, 0);
  EXPECT_EQ(E(ram).drawLayer, 64);
  EXPECT_EQ(E(body).drawLayer, 64);
  EXPECT_EQ(E(arm).drawLayer, 64);
  EXPECT_EQ(E(arm).subStep, 100);
  // Landing moves both parts to the new layer, but it starts the arm of kind 303 and leaves the
  // body of kind 301 at subStep 0.
  EXPECT_EQ(E(body).subStep, 0);
  // The spin: 0.00125 more a frame up to about 0.1.
  EXPECT_NEAR(E(ram).aux, 0.10125f, 1e-4);
}

TEST_F(Stage6AiTest, RamChargesWithBladesEveryFrameAndVolleysByDifficulty) {
  struct Case {
    i32 difficulty;
    std::vector<i32> first, second;  // volley frames in the first and next 200
  };
  const Case cases[] = {
      {0, Steps(8, 40, 8), Steps(208, 240, 8)},
      {1, Steps(8, 48, 8), Steps(208, 248, 8)},
      {2, Steps(6, 48, 6), Steps(210, 246, 6)},  // eight, then seven
      {3, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<BeamRecord>().swap(BeamList);
    std::vector<EffectRecord>().swap(EffectList);
    std::vector<FlashRecord>().swap(FlashList);
    gPlayState.difficulty = c.difficulty;
    const i32 ram = Add(300, 300, 300);
    E(ram).subStep = 100;
    // One past the 50 frames of the wait, so this single call takes aim at the heroine and goes
    // over to the charge.
    E(ram).stepTimer = 51;
    EnemyAiStage6(ram);
    ASSERT_EQ(E(ram).subStep, 200);
    EXPECT_FLOAT_EQ(E(ram).heading, std::atan2(100.0f, -200.0f));
    EXPECT_EQ(E(ram).speed, 1.0f);
    // Blades on the first frame of the charge, before any move.
    EXPECT_EQ(CountEffects(6300), 4);
    ASSERT_EQ(FlashList.size(), 1u);
    std::vector<i32> volleys;
    for (i32 t = 0; t < 400; ++t) {
      // Without this the charge would carry the ram out of view and end in subStep 300 long before
      // frame 400.
      E(ram).position[0] = E(ram).position[1] = 0.0f;  // kept in view
      E(ram).stepTimer = t;
      const size_t beams = BeamList.size(), flashes = FlashList.size();
      const i32 blades = CountEffects(6300);
      EnemyAiStage6(ram);
      ASSERT_EQ(E(ram).subStep, 200);
      ASSERT_EQ(CountEffects(6300), blades + 4) << t;
      ASSERT_EQ(FlashList.size(), flashes + 1) << t;
      if (BeamList.size() == beams) continue;
      // A volley is four beams or nothing, so any other growth of the list is a failure.
      ASSERT_EQ(BeamList.size(), beams + 4);
      volleys.push_back(t);
    }
    EXPECT_EQ(volleys, Join(c.first, c.second)) << "difficulty " << c.difficulty;
  }
  // A volley: four ways from 100 units out, the first at angle - pi.
  const i32 ram = 0;
  std::vector<BeamRecord>().swap(BeamList);
  // The loop above ended on difficulty 3, which has no volleys. The ram of that case is still at
  // index 0 and is used again here at a difficulty whose volley frames are multiples of 6.
  gPlayState.difficulty = 2;
  E(ram).stepTimer = 6;
  EnemyAiStage6(ram);
  // The call has already turned the ram, so adding aux back gives the angle at which the volley
  // left.
  const f32 a = E(ram).angle + E(ram).aux;  // the spin comes after the volley
  ASSERT_EQ(BeamList.size(), 4u);
  for (i32 k = 0; k < 4; ++k) {
    // With k from 0 to 3 this gives a - pi, a - pi/2, a and a + pi/2. Headings are compared by
    // cosine and sine, so a whole turn of difference does not matter.
    const f32 th = a + (f32)(k - 2) * kPi / 2.0f;
    EXPECT_NEAR(std::cos(BeamList[(size_t)k].heading), std::cos(th), 1e-4);
    EXPECT_NEAR(std::sin(BeamList[(size_t)k].heading), std::sin(th), 1e-4);
    EXPECT_NEAR(BeamList[(size_t)k].position.x, E(ram).position[0] + 100.0f * std::cos(th), 1e-3);
    EXPECT_NEAR(BeamList[(size_t)k].position.y, E(ram).position[1] + 100.0f * std::sin(th), 1e-3);
  }
}

// The view test has to come before the weapons: timer 12 would fire a volley at this difficulty,
// yet the frame that finds the ram outside must add no beam, blade or flash.
TEST_F(Stage6AiTest, RamLeavingTheViewFiresNothingOnThatFrameAndPausesFifty) {
  gPlayState.difficulty = 2;
  const i32 ram = Add(300, 300, 300);
  const i32 arm = Add(302, 0, 302, 300);
  E(ram).subStep = 200;
  E(ram).speed = 5.0f;
  E(ram).position[0] = 500.0f;  // out of view
  E(ram).stepTimer = 12;         // a volley frame at HARD
  EnemyAiStage6(ram);
  EXPECT_EQ(E(ram).subStep, 300);
  EXPECT_EQ(E(ram).stepTimer, 0);
  EXPECT_EQ(E(arm).subStep, 300);
  EXPECT_TRUE(BeamList.empty());
  EXPECT_EQ(CountEffects(6300), 0);
  EXPECT_TRUE(FlashList.empty());
  // Out of view in its first ten frames it charges on.
  E(ram).subStep = 200;
  // The grace is needed because the pause does not move the ram, so its next charge may begin out
  // of view and would otherwise be ended at once.
  E(ram).stepTimer = 10;
  EnemyAiStage6(ram);
  EXPECT_EQ(E(ram).subStep, 200);
  E(ram).subStep = 300;
  for (i32 t = 0; t <= 51; ++t) {
    E(ram).stepTimer = t;
    const f32 x = E(ram).position[0];
    EnemyAiStage6(ram);
    EXPECT_EQ(E(ram).position[0], x);
    // The pause lasts through timer 50 and ends at 51, and the arm follows the ram back to subStep
    // 100.
    EXPECT_EQ(E(ram).subStep, t > 50 ? 100 : 300);
  }
  EXPECT_EQ(E(arm).subStep, 100);
}

// ---- Battleship ---------------------------------------------------------------------------------

TEST_F(Stage6AiTest, BattleshipCreepsToItsStationAndIsHittableOnlyInView) {
  gPlayState.difficulty = 3;
  const i32 b = Add(700, 701, 700);
  E(b).position[0] = -900.0f;
  E(b).position[1] = 300.0f;
  E(b).angle = E(b).heading = 2.0f * kPi / 3.0f;
  E(b).visible = 0;
  double bob = 0.0;
  bool seenOut = false, seenIn = false;
  for (i32 t = 0; t < 3000; ++t) {
    E(b).stepTimer = t;
    // Saved before the call, because hittable and visible must match the place the ship had then,
    // not the one it moves to.
    const f32 x = E(b).position[0], y = E(b).position[1];
    ASSERT_EQ(EnemyAiStage6(b), b);
    // The view test runs before the move.
    const u8 want = std::fabs(x) < 370.0f && std::fabs(y) < 290.0f ? 1 : 0;
    ASSERT_EQ(E(b).hittable, want) << t;
    ASSERT_EQ(E(b).visible, want) << t;
    (want ? seenIn : seenOut) = true;
    if (t < 1000) {
      // The bob adds up to zero over each whole period of 300 frames, so it does not push the ship
      // off its course for good.
      bob += 0.5 * std::sin(2.0 * M_PI * (t % 300) / 300.0);
      // At 0.35 a frame the 700 units to x = -200 take 2000 frames, and 2000 * 0.25 also brings y
      // from 300 to -200. The first 1000 frames are thus all under way.
      ASSERT_NEAR(E(b).position[0], -900.0 + 0.35 * (t + 1), 0.1) << t;
      ASSERT_NEAR(E(b).position[1], 300.0 - 0.25 * (t + 1) + bob, 0.1) << t;
    }
  }
  EXPECT_TRUE(seenIn && seenOut);
  EXPECT_GE(E(b).position[0], -200.0f);
  // The ship stops once it has passed -200, so it can overshoot by no more than one step of 0.35.
  EXPECT_LT(E(b).position[0], -199.6f);
  // The bob goes on at the station and lifts the ship by up to 0.5 * 300 / pi, about 48 units,
  // hence the wide margin.
  EXPECT_NEAR(E(b).position[1], -200.0f, 50.0f);
  EXPECT_EQ(E(b).angle, 2.0f * kPi / 3.0f);
  EXPECT_EQ(EnemyTable.size(), 3u) << "701 launches the escorts of 400 and 1000 at difficulty 3";
}

TEST_F(Stage6AiTest, BattleshipLaunchesItsEscortsOnTheirFrames) {
  // One expected launch: the ship's frame, the kind and routine of the escort, its heading on the
  // orbit, and the stepTimer it starts with.
  struct Escort {
    i32 t, kind, routine;
    f32 heading;
    i32 stepTimer;
  };
  struct Case {
    i32 routine, difficulty;
    std::vector<Escort> escorts;
  };
  const Case cases[] = {
      {701, 0, {{400, 750, 720, 2.0f * kPi / 3.0f, 0}, {1000, 760, 725, kPi / 2.0f, 0}}},
      {701, 1, {{200, 750, 720, kPi / 4.0f, 0}, {400, 750, 720, 2.0f * kPi / 3.0f, 0}, {1000, 760, 725, kPi / 2.0f, 0}}},
      // Two on one frame: the kind-760 escort first.
      {702, 3, {{900, 760, 725, 3.0f * kPi / 4.0f, 0}, {900, 750, 720, kPi / 2.0f, 0}}},
      {704, 2,
       {{50, 760, 725, -3.0f * kPi / 4.0f, 0},
        {100, 750, 720, kPi / 4.0f, 0},
        {150, 760, 725, kPi, 0},
        {200, 750, 720, kPi / 2.0f, 0}}},
      {705, 2, {{50, 750, 730, kPi / 6.0f, 0}, {50, 760, 735, 5.0f * kPi / 12.0f, 50}, {600, 750, 730, 3.0f * kPi / 4.0f, 0}}},
      {705, 3, {}},
      // Event 75 with routine 735: the escort is made as kind 750.
      {706, 1,
       {{200, 750, 730, 5.0f * kPi / 6.0f, 0}, {350, 750, 735, 7.0f * kPi / 12.0f, 50}, {1200, 750, 730, kPi / 4.0f, 0}}},
      {706, 3, {}},
  };
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    gPlayState.difficulty = c.difficulty;
    const i32 b = Add(700, c.routine, 700);
    // Away from the origin, so an escort found at 0 cannot have been given the ship's own
    // position.
    E(b).position[0] = 600.0f;
    std::vector<Escort> got;
    for (i32 t = 0; t <= 1300; ++t) {
      E(b).stepTimer = t;
      const size_t before = EnemyTable.size();
      EnemyAiStage6(b);
      // A frame may launch more than one escort, so all records behind the old end are read, in
      // the order in which they were appended.
      for (size_t k = before; k < EnemyTable.size(); ++k) {
        const EnemyRecord& e = EnemyTable[k];
        got.push_back({t, e.kind, e.routine, e.heading, e.stepTimer});
        EXPECT_EQ(e.parentId, 700);
        EXPECT_EQ(e.subStep, 10);
        EXPECT_EQ(e.angle, 0.0f);
        EXPECT_EQ(e.mirror, 0);
        EXPECT_EQ(e.speed, 0.0f);
        EXPECT_EQ(e.aux, 1.5f);
        EXPECT_EQ(e.position[0], 0.0f);
        EXPECT_EQ(e.position[1], 0.0f);
      }
    }
    // Stops the test on a wrong count, because the loop below indexes both lists by the same k.
    ASSERT_EQ(got.size(), c.escorts.size()) << c.routine << " at " << c.difficulty;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].t, c.escorts[k].t) << c.routine << " #" << k;
      EXPECT_EQ(got[k].kind, c.escorts[k].kind) << c.routine << " #" << k;
      EXPECT_EQ(got[k].routine, c.escorts[k].routine) << c.routine << " #" << k;
      EXPECT_FLOAT_EQ(got[k].heading, c.escorts[k].heading) << c.routine << " #" << k;
      EXPECT_EQ(got[k].stepTimer, c.escorts[k].stepTimer) << c.routine << " #" << k;
    }
  }
  // A create hook that makes nothing: nothing is written anywhere.
  std::vector<EnemyRecord>().swap(EnemyTable);
  gPlayState.hooks.create = NoCreate;
  const i32 b = Add(700, 702, 700);
  // Difficulty is still 3 from the last case, at which routine 702 launches twice on frame 900.
  // Both launches get -1 and must leave the table at one record.
  E(b).stepTimer = 900;
  EXPECT_EQ(EnemyAiStage6(b), b);
  EXPECT_EQ(EnemyTable.size(), 1u);
}

TEST_F(Stage6AiTest, SinkingRunsItsStreamsAndBlastThenErases) {
  const i32 b = Add(700, 702, 700);
  // A record behind the ship, so that erasing the ship has something to move down. It must be the
  // one left at index 0.
  const i32 after = Add(800, 0, 0);
  E(b).position[0] = 100.0f;
  E(b).position[1] = 50.0f;
  E(b).hittable = 1;
  // The hook does not remove the ship. It switches it to routine 709 with the timer at 0, holds
  // the combo clock and makes the heroine unhittable until the ship is gone.
  EnemyDefeatedStage6(b);
  ASSERT_EQ(E(b).routine, 709);
  ASSERT_EQ(E(b).stepTimer, 0);
  EXPECT_EQ(Her().hittable, 0);
  EXPECT_EQ(Her().comboClock, 0);
  // Drops what the defeat hook itself may have made. From here nothing updates the pools, so
  // effects and particles pile up and the totals below count everything made.
  std::vector<EffectRecord>().swap(EffectList);
  std::vector<ParticleRecord>().swap(ParticleList);
  std::vector<i32> rumbles;
  for (i32 t = 0; t < 100; ++t) {
    E(b).stepTimer = t;
    ReopenSounds();
    // Frame 15 draws the flame's angle and rate first (the particles and the debris follow).
    std::vector<f32> draws;
    if (t == 15) draws = NextFloats({{-kPi, kPi}, {1.0f, 3.0f}, {-kPi, kPi}});
    const size_t fx = EffectList.size();
    ASSERT_EQ(EnemyAiStage6(b), b);
    if (Played(35)) rumbles.push_back(t);
    if (t == 1) {
      EXPECT_EQ(gSlow.active, 1);
      EXPECT_EQ(gBlur.active, 1);
      ASSERT_EQ(EffectList.size(), fx + 1);
      EXPECT_EQ(EffectList.back().type, 911);
      EXPECT_EQ(EffectList.back().rate, 0.01f);
    }
    if (t == 15) {
      // Frame 15 is a multiple of both 5 and 3, so a flame and a piece of debris are added
      // together, the flame first.
      ASSERT_EQ(EffectList.size(), fx + 2);
      EXPECT_EQ(EffectList[fx].type, 51);
      EXPECT_FLOAT_EQ(EffectList[fx].angle, draws[0]);
      EXPECT_FLOAT_EQ(EffectList[fx].rate, draws[1]);
      EXPECT_EQ(EffectList[fx + 1].type, 903);
      EXPECT_EQ(EffectList[fx + 1].sourceId, 700);
      // Three particles a frame from frame 11 on: frames 11 to 15 make 15.
      EXPECT_EQ(ParticleList.size(), (15u - 10u) * 3u);
    }
  }
  EXPECT_EQ(rumbles, (std::vector<i32>{30, 70}));
  EXPECT_EQ(CountEffects(51), 7);    // 15 to 45 by 5
  EXPECT_EQ(CountEffects(903), 22);  // 6 to 69 by 3
  // Frames 11 to 69 are 59 frames, which at three each gives 177. None are added between 70 and
  // 99.
  EXPECT_EQ(ParticleList.size(), 59u * 3u);
  EXPECT_EQ(Her().hittable, 0);
  ReopenSounds();
  E(b).stepTimer = 100;
  EXPECT_EQ(EnemyAiStage6(b), b - 1);
  ASSERT_EQ(EnemyTable.size(), 1u);
  EXPECT_EQ(EnemyTable[0].uniqueId, 800);
  (void)after;
  // The final blast adds its own flames and debris to those of the streams, so both numbers are
  // written as a sum.
  EXPECT_EQ(CountEffects(51), 7 + 12);
  EXPECT_EQ(CountEffects(921), 1);
  EXPECT_EQ(CountEffects(45), 1);
  EXPECT_EQ(CountEffects(902), 16);
  EXPECT_EQ(CountEffects(903), 22 + 16);
  EXPECT_TRUE(Played(33));
  EXPECT_EQ(Her().hittable, 1);
  EXPECT_EQ(Her().comboClock, 0) << "the combo clock stays held";
}

// ---- Hull, bridge and turrets -------------------------------------------------------------------

TEST_F(Stage6AiTest, LooseHullHalfDriftsOutAndIsGoneAt401) {
  const i32 h = Add(701, 710, 701);
  // The direction in which the half drifts once it is loose, in radians.
  E(h).aux = 0.6f;
  for (i32 t = 0; t < 10; ++t) {
    E(h).stepTimer = t;
    EnemyAiStage6(h);
  }
  EXPECT_EQ(E(h).position[0], 0.0f) << "still on the battleship";
  // The mark that sets a hull half free. Until then ten frames of calls have not moved it.
  E(h).subStep = 99;
  for (i32 t = 0; t <= 400; ++t) {
    E(h).stepTimer = t;
    ASSERT_EQ(EnemyAiStage6(h), h);
    const double n = t + 1;
    // The speed grows by 0.01 a frame, so after n frames the distance is 0.01 * n(n + 1) / 2: 0.01
    // after the first and about 806 after 401. The margin grows with n because float rounding adds
    // up.
    ASSERT_NEAR(std::hypot(E(h).position[0], E(h).position[1]), 0.01 * n * (n + 1) / 2.0, 0.02 + n * n * 1e-6);
  }
  EXPECT_NEAR(std::atan2(E(h).position[1], E(h).position[0]), 0.6f, 1e-4);
  E(h).stepTimer = 401;
  EXPECT_EQ(EnemyAiStage6(h), h - 1);
  EXPECT_TRUE(EnemyTable.empty());
}

TEST_F(Stage6AiTest, BridgeIsHittableExactlyWhileItsShipIsNot) {
  struct Case {
    bool ship;
    u8 shipHittable, bridge;
  };
  for (const Case c : {Case{true, 0, 1}, Case{true, 1, 0}, Case{false, 0, 0}}) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    if (c.ship) E(Add(700, 0, 700)).hittable = c.shipHittable;
    const i32 br = Add(703, 715, 703, 700);
    // Starts the flag at the opposite of what is expected, so the check can pass only if the
    // behaviour writes it.
    E(br).hittable = 1 - c.bridge;
    EXPECT_EQ(EnemyAiStage6(br), br);
    EXPECT_EQ(E(br).hittable, c.bridge);
  }
}

// Routine 750 covers the half turn from the ship's angle upward and 751 the half below it. With
// the ship at 60 degrees and the heroine near -27, 750 is about 87 degrees from its near edge and
// 93 from its far one, so it rests at 60. With her near -117 the far edge at -120 is the nearer.
TEST_F(Stage6AiTest, TurretsPointOutThenTrackHerWithinTheirHalfTurn) {
  struct Case {
    i32 routine;
    Vector3 her;
    f32 rest;  // where the aim ends after a long track
  };
  const f32 ship = kPi / 3.0f;
  const Case cases[] = {
      {750, {-100.0f, 200.0f, 0.0f}, std::atan2(200.0f, -100.0f)},  // inside ship .. ship + pi
      {751, {200.0f, -100.0f, 0.0f}, std::atan2(-100.0f, 200.0f)},  // inside ship - pi .. ship
      // Her on the other side: the aim rests on the nearer edge.
      {750, {200.0f, -100.0f, 0.0f}, ship},
      {750, {-100.0f, -200.0f, 0.0f}, ship - kPi},
      {751, {-100.0f, 200.0f, 0.0f}, ship},
  };
  gPlayState.difficulty = 3;  // aim alone
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    Her().position = c.her;
    const i32 b = Add(700, 0, 700);
    E(b).angle = ship;
    const i32 tu = Add(710, c.routine, 710, 700);
    for (i32 t = 0; t < 100; ++t) {
      E(tu).stepTimer = t;
      EnemyAiStage6(tu);
      ASSERT_FLOAT_EQ(E(tu).angle, AngleWrapped(ship + (c.routine == 750 ? kPi / 2.0f : -kPi / 2.0f))) << t;
    }
    // Two hundred frames at up to 0.045 radians allow 9 radians of turning, more than a full
    // circle, so the aim has come to rest by the end.
    for (i32 t = 100; t < 300; ++t) {
      const f32 before = E(tu).angle;
      E(tu).stepTimer = t;
      EnemyAiStage6(tu);
      ASSERT_LE(std::fabs(AngleDiff(before, E(tu).angle)), 0.045f + 1e-5f) << t;
      // Measured from the ship, the far edge of the half turn lies at pi, which may come out as
      // plus or minus pi. The second half of each test below accepts both signs.
      const f32 fromShip = AngleDiff(ship, E(tu).angle);
      if (c.routine == 750)
        ASSERT_TRUE(fromShip >= -1e-5f || std::fabs(std::fabs(fromShip) - kPi) < 1e-4f) << t;
      else
        ASSERT_TRUE(fromShip <= 1e-5f || std::fabs(std::fabs(fromShip) - kPi) < 1e-4f) << t;
    }
    EXPECT_NEAR(std::fabs(AngleDiff(E(tu).angle, c.rest)), 0.0f, 1e-4) << c.routine;
  }
}

TEST_F(Stage6AiTest, TurretsFireOnlyInViewOnTheirCycles) {
  struct Case {
    i32 difficulty;
    std::vector<i32> frames;
    i32 cooldown;
  };
  // Each burst starts anew with its cycle but fires on multiples of the whole clock. At NORMAL the
  // second cycle starts at 150, which is no multiple of 4, so it gives five shots from 152; the
  // cycles at 0 and 300 give six.
  const Case cases[] = {
      // The frames are multiples of 3 of the clock itself, and 200 is none: six shots, then five.
      {0, Join(Steps(0, 15, 3), Steps(201, 213, 3)), 6},
      {1, Join(Join(Steps(0, 20, 4), Steps(152, 168, 4)), Steps(300, 320, 4)), 4},
      {2, Join(Join(Join(Steps(0, 20, 4), Steps(100, 120, 4)), Steps(200, 220, 4)), Steps(300, 320, 4)), 4},
      {3, {}, 0},
  };
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<BeamRecord>().swap(BeamList);
    gPlayState.difficulty = c.difficulty;
    const i32 b = Add(700, 0, 700);
    const i32 tu = Add(710, 750, 710, 700);
    std::vector<i32> frames;
    for (i32 t = 0; t < 400; ++t) {
      ReopenSounds();
      E(tu).stepTimer = t;
      const size_t before = BeamList.size();
      EnemyAiStage6(tu);
      EXPECT_EQ(E(tu).hittable, 1);
      if (BeamList.size() == before) continue;
      frames.push_back(t);
      EXPECT_EQ(BeamList.back().type, 6700);
      EXPECT_EQ(EffectList.back().type, 101);
      EXPECT_NEAR(BeamList.back().position.x, 50.0f * std::cos(E(tu).angle), 1e-3);
      EXPECT_EQ(gSoundEffect.gates[29].cooldown, c.cooldown);
    }
    EXPECT_EQ(frames, c.frames) << "difficulty " << c.difficulty;
    (void)b;
  }
  // Out of the view widened by 50: neither hit nor fire, the clock runs on.
  gPlayState.difficulty = 2;
  std::vector<BeamRecord>().swap(BeamList);
  // Index 1 is the turret of the last case. The clock is set to 0, a firing frame at difficulty 2,
  // so the missing beam is due to the view alone.
  E(1).position[0] = 380.0f;
  E(1).stepTimer = 0;
  EnemyAiStage6(1);
  EXPECT_EQ(E(1).hittable, 0);
  EXPECT_EQ(E(1).visible, 0);
  EXPECT_TRUE(BeamList.empty());
}

// ---- Escorts ------------------------------------------------------------------------------------

TEST_F(Stage6AiTest, EscortJumpsOntoItsOrbitAndFacesTheCentreFor200Frames) {
  gPlayState.difficulty = 3;
  const i32 e = Add(600, 720, 750, 700);
  E(e).subStep = 10;
  E(e).aux = 1.5f;
  E(e).heading = kPi / 4.0f;
  EnemyAiStage6(e);
  // The point fits an ellipse with half-axes 400 and 300 scaled by aux: 1.5 * 400 * cos(pi/4) is
  // about 424 and 1.5 * 300 * sin(pi/4) about 318.
  EXPECT_NEAR(E(e).position[0], 424.0f, 0.5f);
  EXPECT_NEAR(E(e).position[1], 318.0f, 0.5f);
  for (i32 t = 1; t <= 200; ++t) {
    E(e).stepTimer = t;
    EnemyAiStage6(e);
    ASSERT_FLOAT_EQ(E(e).angle, E(e).heading + kPi) << t;
  }
  E(e).stepTimer = 201;
  const f32 before = E(e).angle;
  EnemyAiStage6(e);
  // From timer 201 the facing turns by 0.0025 a frame instead of being set to the centre. The
  // earlier angle is wrapped first, as heading plus pi may lie past the half turn.
  EXPECT_NEAR(std::fabs(AngleDiff(AngleWrapped(before), E(e).angle)), 0.0025f, 1e-4);
  for (i32 t = 202; t < 600; ++t) {
    E(e).stepTimer = t;
    EnemyAiStage6(e);
  }
  EXPECT_NEAR(E(e).aux, 1.05f, 1e-3);
}

TEST_F(Stage6AiTest, EscortsAttackOnTheirFramesAndBackAwayWhenCutLoose) {
  gPlayState.difficulty = 0;
  const i32 laser = Add(600, 720, 750, 700);
  const i32 missile = Add(601, 725, 750, 700);
  // The commas keep all three assignments inside the unbraced loop; with semicolons the last two
  // would fall outside it, where i does not exist.
  for (i32 i : {laser, missile}) E(i).subStep = 10, E(i).aux = 1.5f, E(i).heading = 1.0f;
  std::vector<std::pair<i32, i32>> lasers;
  std::vector<i32> missiles;
  for (i32 t = 0; t <= 720; ++t) {
    for (i32 i : {laser, missile}) {
      E(i).stepTimer = t;
      ReopenSounds();
      const size_t l = LaserList.size(), m = MissileList.size();
      EnemyAiStage6(i);
      if (LaserList.size() != l) {
        lasers.push_back({t, LaserList.back().type});
        if (LaserList.back().type == 6110) {
          EXPECT_TRUE(Played(17));
        }
      }
      if (MissileList.size() != m) {
        missiles.push_back(t);
        EXPECT_EQ(MissileList.back().type, 6700);
        EXPECT_TRUE(Played(16));
      }
    }
    const bool pose = t >= 300 && t % 100 < 50;
    // This escort was added as kind 750, so the check on frame 0 already shows that its routine
    // sets the kind. From 300 on, 761 is held for the first 50 frames of each hundred, and the
    // missile leaves 10 frames into that pose.
    ASSERT_EQ(E(missile).kind, pose ? 761 : 760) << t;
  }
  // Laser shots come in pairs 100 frames apart, 6100 and then 6110, and the pair repeats every 300
  // frames, so nothing is fired at 510.
  EXPECT_EQ(lasers, (std::vector<std::pair<i32, i32>>{{310, 6100}, {410, 6110}, {610, 6100}, {710, 6110}}));
  EXPECT_EQ(missiles, (std::vector<i32>{310, 410, 510, 610, 710}));
  // Cut loose: backs away from its facing, 2 a frame, and is gone past 100.
  E(laser).subStep = 99;
  E(laser).angle = 0.0f;
  const f32 x = E(laser).position[0];
  for (i32 t = 0; t <= 100; ++t) {
    E(laser).stepTimer = t;
    ASSERT_EQ(EnemyAiStage6(laser), laser);
  }
  // Timers 0 to 100 are 101 moves of 2 units, 202 in all.
  EXPECT_NEAR(E(laser).position[0], x - 202.0f, 1e-2);
  E(laser).stepTimer = 101;
  EXPECT_EQ(EnemyAiStage6(laser), laser - 1);
  EXPECT_EQ(EnemyTable.size(), 1u);
}

// ---- Laser bits ---------------------------------------------------------------------------------

TEST_F(Stage6AiTest, BitsGrowAndShrinkIn41Frames) {
  struct Case {
    i32 routine;
    f32 heading, angle;
    i32 laser;  // made on growing in, or 0
  };
  // The pair bits 900 and 901 start at the fixed angles 0 and pi whatever their heading, while the
  // fixed bits 910 and 911 take their angle from the heading and make a laser when fully grown.
  for (const Case c : {Case{900, 1.0f, 0.0f, 0}, Case{901, 1.0f, kPi, 0}, Case{910, kPi / 4.0f, kPi / 4.0f, 6910},
                       Case{911, -kPi / 4.0f, -kPi / 4.0f, 6910}}) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<LaserRecord>().swap(LaserList);
    const i32 bit = Add(900, c.routine, 900);
    E(bit).subStep = 10;
    E(bit).scaleX = 0.0f;
    E(bit).heading = c.heading;
    i32 n = 0;
    while (E(bit).subStep == 10 && n < 100) {
      E(bit).stepTimer = n++;
      EnemyAiStage6(bit);
    }
    EXPECT_EQ(n, 41) << c.routine;
    EXPECT_EQ(E(bit).scaleX, 1.0f);
    EXPECT_EQ(E(bit).hittable, 1);
    EXPECT_EQ(E(bit).stepTimer, 0);
    EXPECT_FLOAT_EQ(E(bit).angle, c.angle);
    if (c.laser) {
      ASSERT_EQ(LaserList.size(), 1u);
      EXPECT_EQ(LaserList[0].type, c.laser);
    } else {
      EXPECT_TRUE(LaserList.empty());
    }
    E(bit).subStep = 900;
    n = 0;
    i32 r = bit;
    // The timer is not advanced in this loop, so the shrinking cannot depend on it. The loop ends
    // when the bit erases itself and returns the index before its own.
    while (r == bit && n < 100) {
      ++n;
      r = EnemyAiStage6(bit);
    }
    EXPECT_EQ(n, 41) << c.routine;
    EXPECT_EQ(r, bit - 1);
  }
}

TEST_F(Stage6AiTest, BitsSweepByDifficulty) {
  struct Case {
    i32 difficulty;
    f32 pair, fixed;
  };
  // At difficulty 3 the pair bits do not turn at all, while the fixed ones keep the rate of
  // difficulty 2.
  for (const Case c : {Case{0, 0.005f, 0.005f}, Case{1, 0.0075f, 0.0075f}, Case{2, 0.01f, 0.01f}, Case{3, 0.0f, 0.01f}}) {
    for (i32 routine : {900, 901, 910, 911}) {
      std::vector<EnemyRecord>().swap(EnemyTable);
      std::vector<LaserRecord>().swap(LaserList);
      gPlayState.difficulty = c.difficulty;
      const i32 bit = Add(900, routine, 900);
      const bool pair = routine < 910;
      // The two sorts of bit fire in different states: the pair first flies to its place in
      // subStep 100 and shoots in 200, the fixed bits shoot in 100.
      E(bit).subStep = pair ? 200 : 100;
      E(bit).angle = 0.5f;
      for (i32 t = 0; t <= 50; ++t) {
        E(bit).stepTimer = t;
        EnemyAiStage6(bit);
      }
      ASSERT_EQ(LaserList.size(), 1u);
      EXPECT_EQ(LaserList[0].type, pair ? 6901 : 6911);
      EXPECT_TRUE(Played(17));
      const f32 a = E(bit).angle;
      // The turn is measured over this one frame, after the laser made in timers 0 to 50 is out.
      E(bit).stepTimer = 51;
      EnemyAiStage6(bit);
      const f32 sign = routine == 900 || routine == 910 ? 1.0f : -1.0f;
      EXPECT_NEAR(E(bit).angle - a, sign * (pair ? c.pair : c.fixed), 1e-6) << c.difficulty << " " << routine;
    }
  }
}

// A pair bit picks a spot beside the boss, flies there, fires and starts over, with step counting
// the passes. At difficulty 3 there is no last pass, so that case is ended by the frame limit.
TEST_F(Stage6AiTest, PairBitsMakeTheirPassesAndFixedBitsLeaveAt701) {
  const i32 boss = Add(BossUniqueId, 1000, 1000);
  E(boss).position[0] = 100.0f;
  E(boss).position[1] = 150.0f;
  struct Case {
    i32 difficulty, passes;  // 0: never leaves by itself
  };
  for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 0}}) {
    gPlayState.difficulty = c.difficulty;
    // Keeps the boss at index 0 and drops the bit of the case before.
    EnemyTable.resize(1);
    const i32 bit = Add(901, 901, 900);
    E(bit).subStep = 100;
    E(bit).position[0] = 50.0f;
    i32 frames = 0;
    while (E(bit).subStep != 900 && frames < 3000) {
      if (E(bit).subStep == 100 && E(bit).stepTimer == 1) {
        // The target beside the boss: two draws, side then height.
        const std::vector<f32> d = NextFloats({{20.0f, 50.0f}, {-20.0f, 20.0f}});
        const u32 two = StateAfter(2);
        const f32 x = E(bit).position[0], y = E(bit).position[1];
        EnemyAiStage6(bit);
        EXPECT_EQ(CrtRandState(), two);
        EXPECT_EQ(E(bit).position[0], x) << "no move on the frame of the pick";
        // Routine 901 goes to the side of smaller x: with the boss at (100, 150) the target lies
        // at x from 50 to 80 and y from 130 to 170.
        const f32 tx = 100.0f - d[0], ty = 150.0f + d[1];
        EXPECT_FLOAT_EQ(E(bit).heading, std::atan2(ty - y, tx - x));
        // The speed is the distance over 100, so the flight takes 100 frames however far away the
        // spot is.
        EXPECT_FLOAT_EQ(E(bit).speed, std::hypot(tx - x, ty - y) / 100.0f);
      } else {
        EnemyAiStage6(bit);
      }
      // The test advances the clock itself, after the call. A timer that the behaviour has set to
      // 0 is therefore seen as 1 by the next call, which is the frame of the pick.
      E(bit).stepTimer += 1;
      ++frames;
    }
    if (c.passes == 0) {
      EXPECT_EQ(frames, 3000);
      EXPECT_GT(E(bit).step, 5);
    } else {
      EXPECT_EQ(E(bit).step, c.passes) << c.difficulty;
      EXPECT_EQ(E(bit).hittable, 0);
      EXPECT_EQ(E(bit).angle, 0.0f);
    }
  }
  // Without the boss a pair bit keeps its heading and speed: it stays where it was placed.
  std::vector<EnemyRecord>().swap(EnemyTable);
  const i32 bit = Add(902, 900, 900);
  E(bit).subStep = 100;
  E(bit).position[0] = 30.0f;
  // With the boss gone there is nothing to aim beside, so the pick must be skipped together with
  // its two draws.
  const u32 state = CrtRandState();
  for (i32 t = 0; t <= 60; ++t) {
    E(bit).stepTimer = t;
    EnemyAiStage6(bit);
  }
  EXPECT_EQ(CrtRandState(), state);
  EXPECT_EQ(E(bit).position[0], 30.0f);
  // A fixed bit leaves on its own at stepTimer 701.
  const i32 fixed = Add(903, 910, 900);
  E(fixed).subStep = 100;
  for (i32 t = 0; t <= 701; ++t) {
    E(fixed).stepTimer = t;
    EnemyAiStage6(fixed);
    if (t <= 700) {
      ASSERT_EQ(E(fixed).subStep, 100) << t;
    }
  }
  EXPECT_EQ(E(fixed).subStep, 900);
  EXPECT_EQ(E(fixed).stepTimer, 0);
}

// ---- Stage 6 through the program ----------------------------------------------------------------

InputMask Stage6Word(int frame) {
  // The word depends on the frame number alone, so a live run gets the same input each time.
  // Directions change every 41 frames with one slot of four left empty, the main button is down
  // for 6 frames of every 18, and the dash comes at 7, 60, 113 and so on.
  InputMask w = 0;
  switch ((frame / 41) % 4) {
    case 0: w |= INPUT_LEFT; break;
    case 1: w |= INPUT_UP; break;
    case 2: w |= INPUT_RIGHT | INPUT_DOWN; break;
    default: break;
  }
  if ((frame / 6) % 3 == 0) w |= INPUT_MAIN;
  if (frame % 53 == 7) w |= INPUT_DASH;
  return w;
}

// What one run leaves behind for comparison: a digest for each frame in the game scene, the sorted
// set of routines seen from 100 up, and flags for events that may last only a few frames.
struct Stage6Play {
  std::vector<u64> digests;
  std::vector<i32> routines;
  bool hullLoose = false, escortsLoose = false;  // cut loose by the sweep after the sinking
  bool talked = false;
};

// The stage's own script, with one seam used alike live and in playback: once wave A's fighters
// and its first carriers are in, the script goes on to the first battleship, which is downed at
// a fixed frame of that phase so that it sinks, its turrets fall and its hull halves and escorts
// are cut loose; the play ends early in the next phase.
constexpr u32 kWaveAEnd = 500;
constexpr u32 kShipDowned = 1100;
constexpr u32 kPlayEnd = 100;  // frames into phase 4, which follows once the ship is gone
// Ends a run that never reaches phase 4. The test treats a run of this length as a failure.
constexpr size_t kStage6FrameCap = 5000;

// Runs the stage's own script first and then bends its course at two exact frame counts. It reads
// nothing but the state of play, so live run and playback turn off at the same frame.
void Stage6Steer() {
  StageScript6();
  PlayState& ps = gPlayState;
  if (ps.phase == 2 && ps.phaseFrames == kWaveAEnd) {
    ps.phase = 3;
    // The new phase has to start from 0, because the frame at which the ship is downed is counted
    // from its beginning.
    ps.phaseFrames = 0;
  }
  if (ps.phase == 3 && ps.phaseFrames == kShipDowned) {
    const i32 ship = EnemyFindByKind(700);
    // A ship already at 709 is sinking; defeating it again would set its timer back to 0 and start
    // the sinking over.
    if (ship >= 0 && EnemyTable[(size_t)ship].routine < 709) ps.hooks.onDefeated(ship);
  }
}

// Runs the whole program frame by frame instead of calling behaviours, so the spawns, the sweep
// and the replay work together as they do in play.
class Stage6PlayTest : public GameHarness {
 protected:
  Stage6Play Play(u32 replayKind, u32 seed) {
    Stage6Play out;
    Run([&](int n) {
          if (n == 0) {
            SeedRandom(seed);
            StartStageNext(6, 0, 2, replayKind);
          }
          // Frames before the scene is built are left out, so the digests of both runs start at
          // the same point of the stage.
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            gPlayState.hooks.script = Stage6Steer;
            out.digests.push_back(PlayDigest());
            if (gPlayState.phase == 10) out.talked = true;
            for (const EnemyRecord& e : EnemyTable)
              if (e.routine >= 100 && std::find(out.routines.begin(), out.routines.end(), e.routine) == out.routines.end())
                out.routines.push_back(e.routine);
            for (const EnemyRecord& e : EnemyTable) {
              // A part that has been cut loose has both subStep 99 and no parent any more. Either
              // one alone is not taken as proof.
              if (e.subStep != 99 || e.parentId != -1) continue;
              if (e.routine == 710) out.hullLoose = true;
              if (e.routine >= 720 && e.routine <= 735) out.escortsLoose = true;
            }
            if ((gPlayState.phase == 4 && gPlayState.phaseFrames == kPlayEnd) || out.digests.size() == kStage6FrameCap)
              QuitApplication();
          }
          // In playback the keys are held empty, so any movement of the heroine has to come from
          // the recording.
          harness::HoldWord(replayKind == 0 ? Stage6Word(n) : (InputMask)0);
        }, (int)kStage6FrameCap + 200);
    // Sorted so that the two runs compare equal as sets, whatever the order in which the routines
    // were first seen.
    std::sort(out.routines.begin(), out.routines.end());
    return out;
  }
};

// The live run must first show that it really passed through the talk, the wave, the sinking and
// the parting; two runs that agreed on an empty stage would prove little.
TEST_F(Stage6PlayTest, OpeningTalkWaveAAndTheFirstBattleshipPlayBackTheSame) {
  const Stage6Play live = Play(0, 8642);
  ASSERT_LT(live.digests.size(), kStage6FrameCap) << "phase " << gPlayState.phase << " at " << gPlayState.phaseFrames;
  EXPECT_TRUE(live.talked);
  for (i32 r : {100, 101, 210, 211, 250, 701, 709, 710, 715, 720, 725, 750, 751})
    EXPECT_NE(std::find(live.routines.begin(), live.routines.end(), r), live.routines.end()) << r;
  EXPECT_TRUE(live.hullLoose);
  EXPECT_TRUE(live.escortsLoose);
  // A different seed from the live run's, so the digests can agree only if the playback brings
  // back the recorded random state.
  const Stage6Play back = Play(1, 11);
  ASSERT_EQ(back.digests.size(), live.digests.size());
  // Stops at the first frame that differs, which is where to look for the cause; every later frame
  // would usually differ as well.
  for (size_t i = 0; i < live.digests.size(); ++i) ASSERT_EQ(back.digests[i], live.digests[i]) << "frame " << i + 1;
  EXPECT_EQ(back.routines, live.routines);
}

}  // namespace
