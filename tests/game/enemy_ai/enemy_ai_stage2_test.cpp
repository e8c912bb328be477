// Stage 2's behaviours on a small table with the stage's own create and defeat hooks and the real
// shot and effect pools, and the death burst with two sets of frames.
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
#include "game/effect/spark.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_defeat.h"
#include "game/enemy/enemy_update.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/enemy_ai/enemy_ai_frame.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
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

// Checks the stage 2 behaviours by placing records in the global enemy table, setting their step,
// age or stepTimer by hand, and calling the behaviour directly or through EnemyUpdate. The results
// are read from the shared shot, effect, particle and sound state, so the cases in a loop must
// empty that state before they count anything in it. A direct call leaves the choice of timer to
// the test, while EnemyUpdate also advances it. Where behaviour draws random numbers, a test saves
// the generator state, lets the code run, then rewinds and repeats the draws in the same order.
// The last test runs 1500 frames through the whole program, once live and once from the replay,
// and compares a digest per frame.
class Stage2AiTest : public EnemyAiFixture {
 protected:
  // The heroine's place, (-200, 100), is written out again in the tests as atan2(100 - y, -200 -
  // x), so moving her here breaks the expected aim angles. The fixed seed gives the same draws on
  // every run.
  void SetUp() override {
    StartStage(2, 0, EnemyCreateStage2, EnemyAiStage2, EnemyDefeatedStage2);
    gModelSetTable.idCounter = 100;
    AddHeroine(-200.0f, 100.0f);
    SeedRandom(77);
  }
  // A record made by the stage's own create event, given a routine.
  static i32 Make(i32 event, i32 routine) {
    const i32 r = EnemyCreateStage2(event);
    // Just the returned record gets the routine. Parts made by the same event, such as an insect's
    // pods, keep the one their create event gave them.
    EnemyTable[(size_t)r].routine = routine;
    return r;
  }
  // Calls the behaviour at every stepTimer from 0 to last and lists the timers on which the
  // pool grew.
  template <typename Pool>
  static std::vector<i32> ShotFrames(const Pool& pool, i32 index, i32 last) {
    // The timer is overwritten before each call, but step, position and the pool itself carry over
    // from call to call. A caller that wants to count from nothing must clear the pool first.
    std::vector<i32> frames;
    for (i32 t = 0; t <= last; ++t) {
      E(index).stepTimer = t;
      size_t before = pool.size();
      EnemyAiStage2(index);
      // A call that adds several shots is listed once, so the size of a volley has to be checked
      // apart from its timing.
      if (pool.size() != before) frames.push_back(t);
    }
    return frames;
  }
};

// Builds the expected list over the same span as ShotFrames, both ends included, so the two can be
// compared directly. With last 400 and the rule t % 100 == 50 it gives 50, 150, 250, 350. The rule
// is a plain function pointer, so a lambda passed here cannot capture.
std::vector<i32> Where(i32 last, bool (*rule)(i32)) {
  std::vector<i32> out;
  for (i32 t = 0; t <= last; ++t)
    if (rule(t)) out.push_back(t);
  return out;
}

// ---- Flyers and small insects ------------------------------------------------------------------

TEST_F(Stage2AiTest, FlyerBrakesInAndFiresItsVolleysByDifficulty) {
  for (i32 routine : {100, 105}) {
    // Swapping with an empty temporary empties the table and gives up its storage, so the next
    // record made starts again at index 0.
    std::vector<EnemyRecord>().swap(EnemyTable);
    const i32 f = Make(10, routine);
    E(f).heading = kPi;
    E(f).speed = 7.5f;
    E(f).position[0] = 300.0f;
    i32 calls = 0;
    // The cap on calls ends the loop if the entry never finishes; the count check below then fails
    // instead of the test hanging.
    while (E(f).step == 0 && calls < 200) {
      // s is the speed after this frame's brake of 0.1, because the brake is expected to come
      // before the move. Flying left at 7.5, the first call moves it 7.4.
      const f32 x = E(f).position[0], y = E(f).position[1], s = E(f).speed - 0.1f;
      EnemyUpdate();
      ++calls;
      EXPECT_FLOAT_EQ(E(f).position[0], x - s) << "call " << calls;
      EXPECT_NEAR(E(f).position[1], y + (routine == 100 ? 1.0f : -1.0f), 1e-4f) << "call " << calls;
    }
    // 75 brakes of 0.1 use up the 7.5, and the 76th takes the speed below zero, which ends the
    // entry.
    EXPECT_EQ(calls, 76) << routine;
    EXPECT_LT(E(f).speed, 0.0f);
    EXPECT_EQ(E(f).stepTimer, 1);
  }

  struct Case {
    i32 difficulty;
    i32 routine;
    bool (*fires)(i32);
    i32 flash;
  };
  // The harder rule is a window inside a period: 20, 40, 60 and 80 of every 180, so up to 400 it
  // fires at 20, 40, 60, 80, 200, 220, 240, 260, 380 and 400. Routine 105 has its own flash, 102,
  // on difficulty 0; the other rows use 122.
  const Case cases[] = {
      {0, 100, [](i32 t) { return t % 100 == 50; }, 122},
      {0, 105, [](i32 t) { return t % 100 == 50; }, 102},
      {1, 105, [](i32 t) { return t % 70 == 40; }, 122},
      {2, 105, [](i32 t) { return t % 180 >= 20 && t % 180 <= 80 && t % 20 == 0; }, 122},
      {3, 100, [](i32 t) { return t % 180 >= 20 && t % 180 <= 80 && t % 20 == 0; }, 122},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " routine " << c.routine);
    std::vector<EnemyRecord>().swap(EnemyTable);
    BeamList.clear();
    EffectList.clear();
    gPlayState.difficulty = c.difficulty;
    const i32 f = Add(150, c.routine, 100);
    // Step 1 skips the entry, so the firing rule can be tested from timer 0.
    E(f).step = 1;
    E(f).heading = 0.25f;
    E(f).position[1] = 40.0f;
    E(f).position[0] = 10.0f;
    // Keep the hover from moving it between volleys, so the muzzles can be checked.
    std::vector<i32> frames;
    for (i32 t = 0; t <= 400; ++t) {
      E(f).stepTimer = t;
      E(f).position[1] = 40.0f;
      size_t before = BeamList.size();
      EnemyAiStage2(f);
      if (BeamList.size() != before) {
        frames.push_back(t);
        ASSERT_EQ(BeamList.size(), before + 2);
        // Read after the call, because the two muzzles are expected 30 above and below the place
        // where the call leaves the flyer.
        const f32 y = E(f).position[1];
        EXPECT_EQ(BeamList[before].position.y, y - 30.0f);
        EXPECT_EQ(BeamList[before + 1].position.y, y + 30.0f);
        EXPECT_EQ(BeamList[before].type, 2010);
        EXPECT_EQ(BeamList[before].heading, 0.25f);
      }
    }
    EXPECT_EQ(frames, Where(400, c.fires));
    ASSERT_FALSE(EffectList.empty());
    for (const EffectRecord& fx : EffectList) EXPECT_EQ(fx.type, c.flash);
    // Number 29 is listed once although several volleys were fired. Reopening afterwards lets the
    // next case see its own sounds.
    EXPECT_EQ(Sounds(), std::vector<i32>{29});
    ReopenSounds();
  }
}

TEST_F(Stage2AiTest, SmallInsectEntryAndItsBurstOfThreeSpeeds) {
  struct Entry {
    i32 routine;
    f32 speed;
    i32 calls;
  };
  // One more unit of starting speed costs ten more calls, 91 against 81. The two routines mirror
  // each other, 200 climbing and 205 diving.
  for (const Entry& c : {Entry{200, 8.0f, 81}, Entry{205, 9.0f, 91}}) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    const i32 s = Make(20, c.routine);
    E(s).heading = kPi;
    E(s).speed = c.speed;
    E(s).position[0] = 300.0f;
    i32 calls = 0;
    while (E(s).step == 0 && calls < 200) {
      // Here the speed is taken before the call, unlike the flyer's. The step left is v * v / 5
      // and the step up or down is v, so at 8 it goes 12.8 across and 8 up, but at 2 only 0.8
      // across and 2 up: the path bends towards the vertical as it slows.
      const f32 x = E(s).position[0], y = E(s).position[1], v = E(s).speed;
      EnemyAiStage2(s);
      ++calls;
      EXPECT_FLOAT_EQ(E(s).position[0], x - v * v / 5.0f);
      EXPECT_FLOAT_EQ(E(s).position[1], c.routine == 200 ? y + v : y - v);
    }
    EXPECT_EQ(calls, c.calls) << c.routine;
    // The timer is set to 140 and not to 0, so on difficulty 1 the first burst, at 145, is due
    // five frames after the entry.
    EXPECT_EQ(E(s).stepTimer, 140);
  }

  struct Case {
    i32 difficulty;
    f32 d;
    bool (*burst)(i32);
    bool (*missiles)(i32);
  };
  // On difficulties 2 and 3 the bursts repeat every 240 frames and the missiles every 180, so the
  // two drift against each other: bursts at 145, 190, 230, 385 and so on, missiles at 0, 150, 180,
  // 330, 360 and so on.
  const Case cases[] = {
      {0, 0.25f, [](i32 t) { return t % 200 == 150; }, [](i32 t) { return t % 200 == 0; }},
      {1, 0.5f, [](i32 t) { return t % 180 == 145; }, [](i32 t) { return t % 180 == 0; }},
      {2, 0.5f, [](i32 t) { return t % 240 == 145 || t % 240 == 190 || t % 240 == 230; },
       [](i32 t) { return t % 180 == 0 || t % 180 == 150; }},
      {3, 0.5f, [](i32 t) { return t % 240 == 145 || t % 240 == 190 || t % 240 == 230; },
       [](i32 t) { return t % 180 == 0 || t % 180 == 150; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    std::vector<EnemyRecord>().swap(EnemyTable);
    BeamList.clear();
    MissileList.clear();
    EffectList.clear();
    gPlayState.difficulty = c.difficulty;
    const i32 s = Add(160, 200, 200);
    E(s).step = 1;
    E(s).heading = kPi;
    std::vector<i32> bursts, pairs;
    for (i32 t = 0; t <= 720; ++t) {
      E(s).stepTimer = t;
      // The effect count is taken as well, so the flash made by this very call can be found at the
      // old end of the list.
      size_t beams = BeamList.size(), missiles = MissileList.size(), effects = EffectList.size();
      EnemyAiStage2(s);
      if (BeamList.size() != beams) {
        bursts.push_back(t);
        ASSERT_EQ(BeamList.size(), beams + 3);
        // The muzzle lies 30 in front along the heading, which is to the left because the heading
        // is pi. The aim is measured from there and not from the insect's centre.
        const Vector3 muzzle{E(s).position[0] - 30.0f, E(s).position[1], 0.0f};
        const f32 aim = std::atan2(100.0f - muzzle.y, -200.0f - muzzle.x);
        for (size_t k = 0; k < 3; ++k) {
          const BeamRecord& b = BeamList[beams + k];
          EXPECT_EQ(b.type, 2100);
          EXPECT_EQ(b.heading, aim);
          EXPECT_EQ(b.position.x, muzzle.x);
          EXPECT_EQ(b.position.y, muzzle.y);
          // The three beams share place and direction and differ in speed alone. With d = 0.5 they
          // leave at v, v - 0.5 and v - 1, and so draw apart along one line.
          EXPECT_FLOAT_EQ(b.speed, BeamList[beams].speed - (f32)k * c.d);
        }
        ASSERT_EQ(EffectList.size(), effects + 1);
        EXPECT_EQ(EffectList[effects].type, 113);
        EXPECT_EQ(EffectList[effects].angle, kPi) << "the burst's flash points along the heading";
      }
      if (MissileList.size() != missiles) {
        pairs.push_back(t);
        ASSERT_EQ(MissileList.size(), missiles + 2);
        EXPECT_EQ(MissileList[missiles].type, 2010);
      }
    }
    EXPECT_EQ(bursts, Where(720, c.burst));
    EXPECT_EQ(pairs, Where(720, c.missiles));
    EXPECT_EQ(Sounds(), (std::vector<i32>{16, 31}));
    ReopenSounds();
  }
}

// ---- Floating insects and blusters ---------------------------------------------------------

TEST_F(Stage2AiTest, FloatingInsectGrowsStartsItsPodsAndFallsWhenTheyAreGone) {
  const i32 root = Make(25, 250);
  E(root).scaleX = 0.0f;
  const i32 id = E(root).uniqueId;
  // A pod of another insect must not hold this one up.
  const i32 stranger = Add(999, -1, 252, 12345);
  E(stranger).hittable = 1;
  // The growth counts single-precision steps of 0.005 from 0 up to 1.0.
  i32 expected = 0;
  for (f32 s = 0.0f; s < 1.0f; s += 0.005f) ++expected;
  EXPECT_EQ(expected, 201) << "single precision takes one step more than 1.0 / 0.005";
  i32 calls = 0;
  while (E(root).step == 0 && calls < 400) {
    EnemyUpdate();
    ++calls;
  }
  EXPECT_EQ(calls, expected);
  // 201 steps of 0.005 would overshoot 1.0, so the exact value here shows that the scale is
  // clamped when the growth ends.
  EXPECT_EQ(E(root).scaleX, 1.0f);
  EXPECT_EQ(E(root).hittable, 1);
  // The pods are picked by parentId as well as by kind, which leaves out the stranger, whose kind
  // is also 252.
  std::vector<i32> pods;
  for (i32 i = 0; i < (i32)EnemyTable.size(); ++i)
    if (E(i).parentId == id && (E(i).kind == 252 || E(i).kind == 253)) pods.push_back(i);
  ASSERT_EQ(pods.size(), 2u);
  for (i32 p : pods) {
    EXPECT_EQ(E(p).hittable, 1);
    // A started insect pod keeps routine -1 and is marked by step 1 and by being hittable. The
    // bluster's pods, in the next test, change routine instead.
    EXPECT_EQ(E(p).routine, -1);
    EXPECT_EQ(E(p).step, 1);
  }

  // Firing windows (NORMAL): the beam on multiples of 20 within 150..190 of 200, the pair on
  // multiples of 200.
  BeamList.clear();
  MissileList.clear();
  std::vector<i32> beams = ShotFrames(BeamList, root, 400);
  EXPECT_EQ(beams, (std::vector<i32>{160, 180, 360, 380}));
  // The pass that counted beams also went through the missile frames, so its missiles must go
  // before the pairs are counted.
  MissileList.clear();
  EXPECT_EQ(ShotFrames(MissileList, root, 400), (std::vector<i32>{0, 200, 400}));
  ASSERT_EQ(MissileList.size(), 6u);
  const f32 aim = std::atan2(100.0f - E(root).position[1], -200.0f - E(root).position[0]);
  // Index 4 is the first missile of the last pair, fired at 400. The last pair is used because the
  // aim above is worked out from where the root stands now.
  EXPECT_FLOAT_EQ(MissileList[4].heading, aim + 2.0f);

  // One pod down leaves it hovering; both down sends it falling, and the switch frame still fires
  // (the timer just set to 0 lies in the missile window).
  E(pods[0]).hittable = 0;
  E(root).stepTimer = 7;
  EnemyAiStage2(root);
  EXPECT_EQ(E(root).routine, 250);
  E(pods[1]).hittable = 0;
  MissileList.clear();
  // 7 lies outside both firing windows, so the pair counted below can only come from the timer
  // having been set to 0 within this same call.
  E(root).stepTimer = 7;
  EnemyAiStage2(root);
  EXPECT_EQ(E(root).routine, 259);
  EXPECT_EQ(E(root).stepTimer, 0);
  EXPECT_EQ(MissileList.size(), 2u);

  // Falling: 0.05 a frame while stepTimer <= 50, then faster by 0.05 a frame.
  E(root).stepTimer = -1;
  E(root).position[1] = 0.0f;
  std::vector<f32> drops;
  for (i32 n = 0; n < 54; ++n) {
    const f32 y = E(root).position[1];
    EnemyUpdate();
    drops.push_back(y - E(root).position[1]);
  }
  EXPECT_NEAR(drops[0], 0.05f, 1e-5f);
  EXPECT_NEAR(drops[51], 0.05f, 1e-5f);
  EXPECT_NEAR(drops[52], 0.1f, 1e-5f);
  EXPECT_NEAR(drops[53], 0.15f, 1e-5f);

  // Defeated below -290 x zoom, the zoom of the moment.
  struct Fall {
    f32 zoom;
    f32 y;
    bool gone;
  };
  // At zoom 1.25 the line lies at -290 * 1.25 = -362.5, so -300 stays and -363 goes, although both
  // are below the line for zoom 1.
  for (const Fall& c : {Fall{1.0f, -289.0f, false}, Fall{1.0f, -291.0f, true}, Fall{1.25f, -300.0f, false},
                        Fall{1.25f, -363.0f, true}}) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    gScreenView.zoom = c.zoom;
    const i32 f = Add(170, 259, 250);
    E(f).stepTimer = 0;
    // Started 0.05 higher, the drop of one falling frame, so that the record stands at c.y when
    // the line is tested.
    E(f).position[1] = c.y + 0.05f;
    const i32 r = EnemyAiStage2(f);
    // A behaviour returns its own index while the record lives and index - 1 once it has erased
    // it. The record here is alone at index 0, so the erased case returns -1.
    EXPECT_EQ(r == f - 1, c.gone) << c.zoom << " " << c.y;
    EXPECT_EQ(EnemyTable.empty(), c.gone);
  }
}

TEST_F(Stage2AiTest, BlusterStartsOnlyItsLivePodsAndFiresTheirFans) {
  const i32 root = Make(30, 300);
  E(root).heading = kPi;
  E(root).speed = 2.4f;
  E(root).position[0] = 450.0f;
  const i32 id = E(root).uniqueId;
  std::vector<i32> pods;
  for (i32 i = 0; i < (i32)EnemyTable.size(); ++i)
    if (E(i).parentId == id && E(i).kind == 302) pods.push_back(i);
  ASSERT_EQ(pods.size(), 4u);
  E(pods[2]).hittable = 0;  // shot down before the start
  for (i32 n = 0; n < 101; ++n) EnemyUpdate();
  EXPECT_EQ(E(root).step, 1);
  EXPECT_EQ(E(root).speed, 0.5f);
  // The pod shot down beforehand must keep routine -1. If the root started it with the others, it
  // would go on firing after its defeat.
  for (size_t k = 0; k < pods.size(); ++k) {
    const bool started = k != 2;
    EXPECT_EQ(E(pods[k]).routine, started ? 310 : -1) << k;
    if (started) {
      EXPECT_EQ(E(pods[k]).motion, 14);
    }
  }

  // The root's missile pairs: drawn along the heading whatever their flight.
  struct Case {
    i32 difficulty;
    bool (*fires)(i32);
  };
  // 30 does not divide 200, so on difficulty 0 the shots fall unevenly within the windows: 150 and
  // 180, then 360 and 390. On difficulty 1 they come at 140, 160, 180, 340, 360 and 380.
  const Case cases[] = {{0, [](i32 t) { return t % 200 >= 150 && t % 30 == 0; }},
                        {1, [](i32 t) { return t % 200 >= 140 && t % 20 == 0; }},
                        {3, [](i32 t) { return t % 160 >= 100 && t % 20 == 0; }}};
  for (const Case& c : cases) {
    gPlayState.difficulty = c.difficulty;
    MissileList.clear();
    EXPECT_EQ(ShotFrames(MissileList, root, 400), Where(400, c.fires)) << c.difficulty;
    ASSERT_FALSE(MissileList.empty());
    for (size_t m = 0; m < MissileList.size(); ++m) {
      EXPECT_EQ(MissileList[m].facing, kPi);
      // The pairs alternate in the list: even entries leave a quarter turn to one side of the
      // heading, odd ones to the other, each up to 0.5 off that line. The extra 1e-5 allows for
      // rounding.
      const f32 side = m % 2 == 0 ? -kPi / 2.0f : kPi / 2.0f;
      EXPECT_LE(std::fabs(MissileList[m].heading - (kPi + side)), 0.5f + 1e-5f);
    }
  }

  // A pod's fan: from 50 units along its own +x (mirror 0) or -x (mirror 1), aimed at her.
  struct Fan {
    i32 difficulty;
    u8 mirror;
    i32 at;
    i32 beams;
    f32 spread;
  };
  for (const Fan& c : {Fan{0, 0, 150, 3, 0.1f}, Fan{1, 1, 150, 3, 0.2f}, Fan{2, 0, 120, 5, 0.3f}}) {
    SCOPED_TRACE(c.difficulty);
    std::vector<EnemyRecord>().swap(EnemyTable);
    BeamList.clear();
    EffectList.clear();
    gPlayState.difficulty = c.difficulty;
    const i32 pod = Add(180, 310, 302);
    E(pod).mirror = c.mirror;
    E(pod).angle = 0.5f;
    E(pod).position[0] = 100.0f;
    E(pod).position[1] = 20.0f;
    std::vector<i32> frames = ShotFrames(BeamList, pod, 450);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0], c.at);
    ASSERT_EQ(BeamList.size(), (size_t)c.beams * frames.size());
    // The offset turns with the pod's angle. With angle 0.5, mirror 0 puts the muzzle near (143.9,
    // 44.0) and mirror 1 near (56.1, -4.0).
    const f32 dx = c.mirror == 0 ? 50.0f : -50.0f;
    const f32 mx = 100.0f + dx * std::cos(0.5f), my = 20.0f + dx * std::sin(0.5f);
    EXPECT_NEAR(BeamList[0].position.x, mx, 1e-4f);
    EXPECT_NEAR(BeamList[0].position.y, my, 1e-4f);
    // Aimed from the beam's own starting point and not from the pod's centre, which is 50 units
    // away and would give another angle.
    const f32 aim = std::atan2(100.0f - BeamList[0].position.y, -200.0f - BeamList[0].position.x);
    // Integer halving centres the fan: 5 beams give 2, so k - 2 runs from -2 to 2, and a spread of
    // 0.3 covers aim - 0.6 to aim + 0.6 with the middle beam straight at her.
    const i32 reach = c.beams / 2;
    for (i32 k = 0; k < c.beams; ++k) EXPECT_FLOAT_EQ(BeamList[(size_t)k].heading, aim + (f32)(k - reach) * c.spread);
    EXPECT_EQ(EffectList[0].type, 113);
    EXPECT_EQ(EffectList[0].angle, 0.5f);
  }
}

// ---- The moth ------------------------------------------------------------------------------

TEST_F(Stage2AiTest, MothArrivesThenFiresRingsWithEveryFourthDirectionLeftOut) {
  // Set before the moth is made, since the six pods counted below belong to this difficulty.
  gPlayState.difficulty = 2;
  const i32 body = Make(50, 500);
  E(body).position[0] = 400.0f;
  E(body).position[1] = -250.0f;
  const i32 id = E(body).uniqueId;
  i32 calls = 0;
  while (E(body).step == 0 && calls < 400) {
    EnemyUpdate();
    ++calls;
  }
  EXPECT_EQ(calls, 301);
  EXPECT_EQ(E(body).hittable, 1);
  for (const EnemyRecord& r : EnemyTable)
    if (r.parentId == id && (r.kind == 502 || r.kind == 503)) {
      EXPECT_EQ(r.routine, 510);
    }
  // The side parts start their pods on their next call.
  EnemyUpdate();
  i32 pods = 0;
  for (const EnemyRecord& r : EnemyTable) {
    if (r.kind != 505) continue;
    ++pods;
    EXPECT_EQ(r.routine, 550);
    EXPECT_EQ(r.hittable, 1);
  }
  EXPECT_EQ(pods, 6) << "three pods on each side in HARD";

  struct Case {
    i32 difficulty;
    i32 beams;
    std::vector<i32> frames;
  };
  const Case cases[] = {
      {0, 24, {0, 50, 100, 400, 450, 500}},
      // 360 is no multiple of 50: the next rings after 100 are 400 and 450.
      {1, 30, {0, 50, 100, 400, 450}},
      {2, 36, {0, 30, 60, 90, 120, 360, 390, 420, 450, 480}},
      {3, 36, {0, 30, 60, 90, 120, 360, 390, 420, 450, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    std::vector<EnemyRecord>().swap(EnemyTable);
    BeamList.clear();
    EffectList.clear();
    gPlayState.difficulty = c.difficulty;
    const i32 m = Add(190, 500, 500);
    E(m).step = 1;
    E(m).angle = 0.3f;
    EXPECT_EQ(ShotFrames(BeamList, m, 500), c.frames);
    EXPECT_EQ(BeamList.size(), (size_t)c.beams * c.frames.size());
    // The full ring has a third more places than beams: 24 beams use 32 places, 30 use 40 and 36
    // use 48.
    const i32 n = c.beams * 4 / 3;
    for (i32 k = 0; k < c.beams; ++k) {
      // Skips the multiples of 4: k = 2 gives 3, then k = 3 gives 5. Checking the first c.beams
      // entries covers the first ring.
      const i32 i = k + k / 3 + 1;  // 1, 2, 3, 5, 6, 7, ...
      EXPECT_EQ(BeamList[(size_t)k].type, 2500);
      EXPECT_EQ(BeamList[(size_t)k].heading, kTwoPi * (f32)i / (f32)n) << k;
    }
    EXPECT_EQ(CountEffects(131), (i32)c.frames.size());
    // The flash turns with the moth's angle of 0.3, while the ring headings above are the same
    // whatever her angle.
    EXPECT_EQ(EffectList[0].angle, 0.3f);
    EXPECT_EQ(Sounds(), std::vector<i32>{30});
    ReopenSounds();
  }
}

TEST_F(Stage2AiTest, MothSidePartsAndLaserPodsFireOnTheirWindows) {
  struct Case {
    i32 difficulty;
    f32 reach;
    bool (*fires)(i32);
  };
  // On difficulty 1 the 20-frame beat does not divide the 250-frame period, so the windows differ:
  // 0, 20, 40, then 260, 280, 300, then 500, 520, 540.
  const Case cases[] = {{0, 120.0f, [](i32 t) { return t % 300 <= 75 && t % 25 == 0; }},
                        {1, 140.0f, [](i32 t) { return t % 250 < 60 && t % 20 == 0; }},
                        {2, 160.0f, [](i32 t) { return t % 250 <= 60 && t % 15 == 0; }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    std::vector<EnemyRecord>().swap(EnemyTable);
    MissileList.clear();
    gPlayState.difficulty = c.difficulty;
    const i32 side = Add(200, 510, 502);
    E(side).step = 2;
    E(side).angle = 1.0f;
    EXPECT_EQ(ShotFrames(MissileList, side, 600), Where(600, c.fires));
    for (const MissileRecord& m : MissileList) {
      EXPECT_EQ(m.type, 2500);
      // The part is turned by 1.0, yet the bounds lie along the world axes. A muzzle offset of 120
      // turned with the part would reach about 100 in x and break the bound of 10.
      EXPECT_LE(std::fabs(m.position.x), 10.0f);
      EXPECT_LE(std::fabs(m.position.y), c.reach);
    }
  }

  // Laser pods: the aiming laser and slow motion at 150, the blur at 190, the beam at 200.
  std::vector<EnemyRecord>().swap(EnemyTable);
  ReopenSounds();
  const i32 pod = Add(210, 550, 505);
  E(pod).step = 1;
  struct Beat {
    i32 t;
    size_t lasers;
    bool slow, blur;
  };
  // Timers 450, 490 and 500 are 150, 190 and 200 one round of 300 frames later. The laser counts
  // are running totals, since the list is not emptied between beats.
  for (const Beat& b : {Beat{149, 0, false, false}, Beat{450, 1, true, false}, Beat{490, 1, true, true},
                        Beat{500, 2, true, true}}) {
    E(pod).stepTimer = b.t;
    EnemyAiStage2(pod);
    EXPECT_EQ(LaserList.size(), b.lasers) << b.t;
    EXPECT_EQ(gSlow.active != 0 || gSlow.frames > 0, b.slow) << b.t;
    EXPECT_EQ(gBlur.active != 0, b.blur) << b.t;
  }
  EXPECT_EQ(Sounds(), std::vector<i32>{17});
  E(pod).step = 0;
  // 150 is a timer at which a started pod fires, so the unchanged count is down to step 0 and not
  // to the timer.
  E(pod).stepTimer = 150;
  EnemyAiStage2(pod);
  EXPECT_EQ(LaserList.size(), 2u) << "a pod not started does not fire";
}

// ---- The death burst -----------------------------------------------------------------------

struct BurstLog {
  // Each list holds the stepTimer values at which something happened, with a repeated entry if one
  // frame makes two effects of a type. lastFrame stays -1 if the record never erases itself within
  // the run.
  std::vector<i32> slowAt, blurAt, rumbleAt, flamesAt, debrisAt, particlesAt;
  i32 glow = 0;
  f32 glowRate = 0.0f;
  i32 lastFrame = -1;
  bool hittableBack = false;
};

// Runs the sequence from stepTimer 0 by direct calls until the record erases itself.
BurstLog RunBurst(i32 (*run)(i32), i32 id) {
  BurstLog log;
  for (i32 t = 0; t < 400; ++t) {
    // Found again by id on each frame, because an index can shift when records are erased. A
    // negative result means the record is already gone.
    const i32 i = EnemyFindById(id);
    if (i < 0) break;
    EnemyTable[(size_t)i].stepTimer = t;
    // The gates are opened before each call, so a closed gate 35 afterwards means that the rumble
    // was played on this frame and not on an earlier one.
    for (SoundEffectGate& g : gSoundEffect.gates) g = {0, 1, 0};
    const size_t effects = EffectList.size(), particles = ParticleList.size();
    // A start is noticed by the counter changing over the call, so a call that wrote back the
    // value already held would not be listed.
    const i32 slow = gSlow.frames;
    const i32 blur = gBlur.frames;
    const i32 r = run(i);
    if (gSlow.frames != slow) log.slowAt.push_back(t);
    if (gBlur.frames != blur) log.blurAt.push_back(t);
    if (gSoundEffect.gates[35].mayPlay == 0) log.rumbleAt.push_back(t);
    if (ParticleList.size() != particles) log.particlesAt.push_back(t);
    for (size_t e = effects; e < EffectList.size(); ++e) {
      const EffectRecord& fx = EffectList[e];
      if (fx.type == 911) {
        ++log.glow;
        log.glowRate = fx.rate;
      }
      // The r == i test leaves out the erasing call, because the final burst also makes effects 51
      // and 903 and would add its frame to the lists.
      if (r == i && fx.type == 51) log.flamesAt.push_back(t);
      if (r == i && fx.type == 903) log.debrisAt.push_back(t);
    }
    if (r != i) {
      log.lastFrame = t;
      // Read after the erasing call, so it tells whether the burst itself gave the heroine her
      // hittable state back. With no heroine it stays false.
      log.hittableBack = PlayerList.empty() ? false : PlayerList[0].hittable == 1;
      break;
    }
  }
  return log;
}

// Both ends are left out, and the beat is counted from 0, not from the start: Range(10, 150, 5)
// gives 15 to 145, and Range(5, 70, 3) gives 6, 9 and so on up to 69.
std::vector<i32> Range(i32 after, i32 before, i32 period) {
  std::vector<i32> out;
  for (i32 t = after + 1; t < before; ++t)
    if (t % period == 0) out.push_back(t);
  return out;
}

TEST_F(Stage2AiTest, MothDeathRunsItsFramesAndEndsInTheFinalBurst) {
  const i32 body = Make(50, 500);
  const i32 id = E(body).uniqueId;
  E(body).position[0] = 100.0f;
  E(body).position[1] = 50.0f;
  // Shot down: the defeat hook starts the death and makes her unhittable.
  EnemyDefeatedStage2(body);
  ASSERT_EQ(E(body).routine, 509);
  EXPECT_EQ(PlayerList[0].hittable, 0);
  // Emptied after the defeat hook, so what is logged and counted below comes from the death
  // sequence.
  EffectList.clear();
  ParticleList.clear();
  BurstLog log = RunBurst(EnemyAiStage2, id);
  EXPECT_EQ(log.slowAt, std::vector<i32>{10});
  EXPECT_EQ(gSlow.frames > 0 || gSlow.active, true);
  EXPECT_EQ(log.blurAt, std::vector<i32>{10});
  EXPECT_EQ(gBlur.maxAlpha, 128);
  EXPECT_EQ(gBlur.blendMode, 2u);
  EXPECT_EQ(log.glow, 1);
  EXPECT_EQ(log.glowRate, 0.005f);
  EXPECT_EQ(log.flamesAt, Range(10, 150, 5));
  EXPECT_EQ(log.debrisAt, Range(10, 170, 5));
  EXPECT_EQ(log.particlesAt, Range(10, 170, 1));
  EXPECT_EQ(log.rumbleAt, (std::vector<i32>{30, 70, 120, 180}));
  EXPECT_EQ(log.lastFrame, 200);
  EXPECT_TRUE(log.hittableBack);
  EXPECT_EQ(EnemyFindById(id), -1);
  // The rate tells the two kinds of flame apart: those of the sequence are drawn from 1 to 3,
  // those of the final burst from 3.5 to 4.5. Rates under 3.5 therefore belong to the sequence and
  // must not be below 1.
  for (const EffectRecord& fx : EffectList)
    if (fx.type == 51 && fx.rate < 3.5f) {
      EXPECT_GE(fx.rate, 1.0f);
    }
}

// The draws of one sequence frame and of the final burst, checked against a replay of the same
// generator state in the documented order.
TEST_F(Stage2AiTest, DeathBurstDrawsInItsOrder) {
  for (bool debrisFirst : {false, true}) {
    SCOPED_TRACE(debrisFirst);
    std::vector<EnemyRecord>().swap(EnemyTable);
    EffectList.clear();
    ParticleList.clear();
    const i32 body = Add(220, 509, 500);
    E(body).position[0] = 30.0f;
    // 15 lies inside all three ranges and is a multiple of 5, so this one frame makes a flame,
    // particles and debris together, without being the start or the final frame.
    E(body).stepTimer = 15;
    DeathBurst b = {};
    b.startFrame = 10;
    b.flames = {10, 150, 5};
    b.particles = {10, 170, 1};
    b.debris = {10, 170, 5};
    b.debrisBeforeParticles = debrisFirst;
    b.finalFrame = 200;
    // The generator state must be saved right before the call; any draw in between would shift the
    // whole replay.
    const u32 state = CrtRandState();
    EnemyAiDeathBurstFrame(body, b);
    // Copies, because the replay clears the same global lists and fills them again.
    const std::vector<EffectRecord> made = EffectList;
    const std::vector<ParticleRecord> parts = ParticleList;
    ASSERT_EQ(made.size(), 2u);

    // The same frame by hand.
    EffectList.clear();
    ParticleList.clear();
    CrtSrand(state);
    const Vector3 p{30.0f, 0.0f, 0.0f};
    const f32 flameAngle = GetRandomFloat(-kPi, kPi);
    // The create calls are repeated as well as the draws, so that any draws made inside them keep
    // the replay in step. The flame's rate is drawn after its create, its angle before.
    EffectCreate(51, &p, flameAngle, -1, 0);
    const f32 flameRate = GetRandomFloat(1.0f, 3.0f);
    f32 debrisAngle = 0.0f;
    f32 particleAngle = 0.0f;
    if (debrisFirst) {
      debrisAngle = GetRandomFloat(-kPi, kPi);
      EffectCreate(903, &p, debrisAngle, 220, 0);
    }
    particleAngle = GetRandomFloat(-kPi, kPi);
    ParticleCreate(0, 3, -1, 1012, &p, particleAngle);
    if (!debrisFirst) {
      debrisAngle = GetRandomFloat(-kPi, kPi);
      EffectCreate(903, &p, debrisAngle, 220, 0);
    }
    EXPECT_EQ(made[0].type, 51);
    EXPECT_EQ(made[0].angle, flameAngle);
    EXPECT_EQ(made[0].rate, flameRate);
    // The debris is entry 1 in either order, as particles go to a list of their own. What the
    // order changes is which draw its angle gets.
    EXPECT_EQ(made[1].type, 903);
    EXPECT_EQ(made[1].angle, debrisAngle);
    ASSERT_EQ(parts.size(), 3u);
    // The particle's own spread follows its angle: the same direction means the same draws.
    EXPECT_EQ(parts[0].direction, ParticleList[0].direction);
  }

  // The final burst: twelve (angle, rate) pairs, then sixteen 902/903 angle pairs.
  std::vector<EnemyRecord>().swap(EnemyTable);
  EffectList.clear();
  const i32 body = Add(230, 509, 500);
  const u32 state = CrtRandState();
  EXPECT_EQ(EnemyAiDeathFinalBurst(body, nullptr), -1);
  EXPECT_TRUE(EnemyTable.empty());
  const std::vector<EffectRecord> made = EffectList;
  // 12 flames, the two single effects, and 16 pairs of 902 and 903 make 46.
  ASSERT_EQ(made.size(), 12u + 2u + 32u);
  EffectList.clear();
  CrtSrand(state);
  const Vector3 p{0.0f, 0.0f, 0.0f};
  // k from -6 to 5 goes once round the circle in steps of 30 degrees, from -pi to 5 * pi / 6;
  // ending at 6 would repeat the first direction. Each angle is then shifted by up to 0.25.
  for (i32 k = -6; k <= 5; ++k) {
    f32 a = (f32)k * kPi / 6.0f;
    a += GetRandomFloat(-0.25f, 0.25f);
    EffectCreate(51, &p, a, -1, 0);
    const f32 rate = GetRandomFloat(3.5f, 4.5f);
    const EffectRecord& fx = made[(size_t)(k + 6)];
    EXPECT_EQ(fx.type, 51);
    EXPECT_EQ(fx.angle, a) << k;
    EXPECT_EQ(fx.rate, rate) << k;
  }
  // These two are compared without being replayed. The angles that follow still match, so making
  // them uses no draws.
  EXPECT_EQ(made[12].type, 921);
  EXPECT_EQ(made[12].rate, 0.01f);
  EXPECT_EQ(made[13].type, 45);
  for (i32 i = 0; i < 16; ++i) {
    // Sixteen directions 22.5 degrees apart. The 902 and the 903 of a pair share the base angle
    // but each draws its own shift, so they seldom line up exactly.
    const f32 base = kTwoPi * (f32)i / 16.0f;
    const f32 a = base + GetRandomFloat(-0.2f, 0.2f);
    EffectCreate(902, &p, a, 230, 0);
    const f32 c = base + GetRandomFloat(-0.2f, 0.2f);
    EffectCreate(903, &p, c, 230, 0);
    EXPECT_EQ(made[(size_t)(14 + 2 * i)].type, 902);
    EXPECT_EQ(made[(size_t)(14 + 2 * i)].angle, a) << i;
    EXPECT_EQ(made[(size_t)(15 + 2 * i)].type, 903);
    EXPECT_EQ(made[(size_t)(15 + 2 * i)].angle, c) << i;
  }
  EXPECT_EQ(Sounds(), std::vector<i32>{33});
}

// Globals, because the lambdas in kShortDeath capture nothing and have no other place to count.
// The test must set both to zero before it runs the sequence.
i32 g_startSteps = 0;
i32 g_lastSteps = 0;

// A shorter set: start at 1, flames 10..50 by 5, particles 10..70, debris 5..70 by 3, rumble at 30
// and 70, the end at 100; with the caller's own steps at the start and before the erase.
const DeathBurst kShortDeath = {
    .startFrame = 1,
    .slowFrames = 100,
    .blurFrames = 100,
    .glowRate = 0.01f,
    .flames = {10, 50, 5},
    .particles = {10, 70, 1},
    .debris = {5, 70, 3},
    .debrisBeforeParticles = false,
    .rumbleFrames = {30, 70, 0, 0},
    .rumbleCount = 2,
    .finalFrame = 100,
    .atStart = [](i32) { ++g_startSteps; },
    .beforeErase = [](i32 i) {
      ++g_lastSteps;
      EXPECT_EQ(PlayerList[0].hittable, 1) << "the caller's last steps follow the heroine's return";
      // The record must still be in the table at this point, so that the caller's last steps can
      // use the index before the erase makes it stale.
      EXPECT_EQ(EnemyTable[(size_t)i].uniqueId, 240);
    },
};

TEST_F(Stage2AiTest, DeathBurstWithAnotherSetOfFrames) {
  Add(240, 709, 700);
  // No defeat hook runs in this test, so she is made unhittable by hand; otherwise hittableBack
  // would prove nothing.
  PlayerList[0].hittable = 0;
  g_startSteps = g_lastSteps = 0;
  // The sequence is called straight, past the stage's own choice by routine, so 709 and 700 need
  // mean nothing to stage 2.
  BurstLog log = RunBurst([](i32 i) { return EnemyAiDeathBurst(i, kShortDeath); }, 240);
  EXPECT_EQ(log.slowAt, std::vector<i32>{1});
  EXPECT_EQ(log.blurAt, std::vector<i32>{1});
  EXPECT_EQ(log.glowRate, 0.01f);
  EXPECT_EQ(log.flamesAt, Range(10, 50, 5));
  EXPECT_EQ(log.debrisAt, Range(5, 70, 3));
  EXPECT_EQ(log.particlesAt, Range(10, 70, 1));
  EXPECT_EQ(log.rumbleAt, (std::vector<i32>{30, 70}));
  EXPECT_EQ(log.lastFrame, 100);
  EXPECT_TRUE(log.hittableBack);
  EXPECT_EQ(g_startSteps, 1);
  EXPECT_EQ(g_lastSteps, 1);

  // Without a heroine the burst still ends the record.
  std::vector<PlayerRecord>().swap(PlayerList);
  const i32 i = Add(241, 509, 500);
  // A null second argument stands for no extra last steps. The record must be erased and index - 1
  // returned even though there is no one to make hittable again.
  EXPECT_EQ(EnemyAiDeathFinalBurst(i, nullptr), i - 1);
  EXPECT_EQ(EnemyFindById(241), -1);
}

// ---- Rocks ---------------------------------------------------------------------------------

TEST_F(Stage2AiTest, RockGravityGrowsWithAgeAndDebrisFallsTwiceAsFast) {
  struct Case {
    i32 routine;
    i32 age;
    f32 pull;
  };
  // At age 50 a rock's pull is 0.025 + 0.005 = 0.03 and debris gets 0.025 + 0.01 = 0.035: the part
  // that grows with age is doubled, not the whole pull.
  for (const Case& c : {Case{900, 0, 0.025f}, Case{910, 50, 0.025f + 0.0001f * 50.0f},
                        Case{920, 50, 0.025f + 0.0002f * 50.0f}}) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<PlayerRecord>().swap(PlayerList);
    const i32 r = Add(250, c.routine, c.routine);
    E(r).age = c.age;
    E(r).heading = 0.0f;
    // Starting from rest, the pull alone makes the new velocity, so heading and speed show it
    // directly. The position shows that the move follows the pull within the same call.
    E(r).speed = 0.0f;
    EnemyAiStage2(r);
    EXPECT_FLOAT_EQ(E(r).heading, -kPi / 2.0f) << c.routine;
    EXPECT_FLOAT_EQ(E(r).speed, c.pull) << c.routine;
    EXPECT_FLOAT_EQ(E(r).position[1], -c.pull) << c.routine;
  }
  // Debris lives 100 frames; a rock is erased only below -400 while falling.
  std::vector<EnemyRecord>().swap(EnemyTable);
  const i32 d = Add(251, 920, 920);
  E(d).age = 99;
  EXPECT_EQ(EnemyAiStage2(d), d);
  E(d).age = 100;
  EXPECT_EQ(EnemyAiStage2(d), d - 1);
  struct Exit {
    f32 y;
    f32 heading;
    f32 speed;
    bool gone;
  };
  // A rising rock is kept even below -400, so one that starts under the edge can still come up
  // into view. The last row falls from -390 to about -393 and has not reached the line.
  for (const Exit& c : {Exit{-401.0f, -kPi / 2.0f, 3.0f, true}, Exit{-401.0f, kPi / 2.0f, 3.0f, false},
                        Exit{-390.0f, -kPi / 2.0f, 3.0f, false}}) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    const i32 r = Add(252, 910, 910);
    E(r).position[1] = c.y;
    E(r).heading = c.heading;
    E(r).speed = c.speed;
    EXPECT_EQ(EnemyAiStage2(r) == r - 1, c.gone) << c.y << " " << c.heading;
  }
}

TEST_F(Stage2AiTest, RocksFlashAtHerWhileSheCanBeHurt) {
  struct Case {
    i32 routine;
    i32 hyper;
    i32 flash;  // 0: none
  };
  // The timer must be exactly 0 for a flash: both 50 and -5 hold it back.
  for (const Case& c : {Case{900, 0, 2901}, Case{910, 0, 2902}, Case{910, 50, 0}, Case{900, -5, 0}}) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    FlashList.clear();
    PlayerList[0].hyperTimer = c.hyper;
    const i32 r = Add(260, c.routine, c.routine);
    E(r).speed = 0.0f;
    E(r).heading = kPi / 2.0f;
    EnemyAiStage2(r);
    if (c.flash == 0) {
      EXPECT_TRUE(FlashList.empty());
      continue;
    }
    ASSERT_EQ(FlashList.size(), 1u);
    EXPECT_EQ(FlashList[0].type, c.flash);
  }
}

// Two overlapping rocks run by the update walk until the lower one's first collision.
struct Crash {
  i32 call = -1;
  f32 lowerHeading = 0, lowerSpeed = 0, upperHeading = 0, upperSpeed = 0;
};

TEST_F(Stage2AiTest, RocksCollideAfterTheirCooldownWithTheLowerIndexMass) {
  struct Case {
    i32 lower, upper;
    i32 firstCall;
    f32 mass;
  };
  // The cooldown and the mass follow the rock with the lower index: 900 first hits on call 11 with
  // mass 1, 910 on call 3 with mass 4. The kind of the upper rock makes no difference to either.
  for (const Case& c : {Case{900, 900, 11, 1.0f}, Case{900, 910, 11, 1.0f}, Case{910, 900, 3, 4.0f},
                        Case{910, 910, 3, 4.0f}}) {
    SCOPED_TRACE(testing::Message() << c.lower << " before " << c.upper);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<PlayerRecord>().swap(PlayerList);
    SparkList.clear();
    const i32 a = Add(270, c.lower, c.lower);
    const i32 b = Add(271, c.upper, c.upper);
    for (i32 i : {a, b}) {
      E(i).hitShape.shape.radius = 1000.0f;  // always touching
      // Keeps both well above the -400 line, so neither can be erased during the 30 calls.
      E(i).position[1] = 1000.0f;
    }
    E(a).position[0] = 10.0f;
    E(a).heading = 0.0f;
    E(a).speed = 1.0f;
    E(b).heading = kPi;
    E(b).speed = 2.0f;
    i32 call = 0;
    for (; call < 30; ++call) {
      // What the lower rock's behaviour will see this call, before its collision.
      EnemyRecord before = E(a);
      // Copied before the update because the walk reaches the lower index first: that rock meets
      // the other one as it stood before this call.
      const EnemyRecord other = E(b);
      // The same steps as the behaviour takes, in the same order: add the pull to the velocity,
      // then move. The collision below needs the position and velocity after both.
      Polar pull = {-kPi / 2.0f, 0.025f + 0.0001f * (f32)before.age};
      Polar va = {before.heading, before.speed};
      PolarAdd(&pull, &va);
      before.position[0] += std::cos(va.angle) * va.length;
      before.position[1] += std::sin(va.angle) * va.length;
      EnemyUpdate();
      // A collision sets the timer to 0 and the walk then adds one, which leaves 1.
      if (E(a).stepTimer != 1) continue;  // no collision: its timer grew by 2
      // Collided: the exchange with the old velocities, the other's mass 1.0, factor 1.5 while young.
      Polar vb = {other.heading, other.speed};
      PolarCollide(before.position, &va, other.position, &vb, c.mass, 1.0f, 1.5f);
      // The angle points from the other rock to this one, so the push of 0.5 drives them apart. It
      // is added after the exchange; adding it before would feed it into the collision.
      const f32 d = std::atan2(before.position[1] - other.position[1], before.position[0] - other.position[0]);
      const Polar push = {d, 0.5f};
      PolarAdd(&push, &va);
      EXPECT_FLOAT_EQ(E(a).heading, va.angle);
      EXPECT_FLOAT_EQ(E(a).speed, va.length);
      EXPECT_EQ(SparkList.empty(), false);
      break;
    }
    // call counts from 0. If the rocks never met, the loop ends at 30 and this compares 31, so the
    // check fails.
    EXPECT_EQ(call + 1, c.firstCall);
  }
}

TEST_F(Stage2AiTest, RockCollisionSoundOnlyWhenTheyMeetHeadOn) {
  struct Case {
    f32 headingA, headingB;
    bool sound;
  };
  // The pairs lie on either side of a quarter turn: headings 1.47 apart are silent, while 1.0 and
  // -1.0, which are 2.0 apart, make the sound.
  for (const Case& c : {Case{0.0f, kPi, true}, Case{0.0f, 0.5f, false}, Case{0.0f, kPi / 2.0f - 0.1f, false},
                        Case{1.0f, -1.0f, true}}) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    ReopenSounds();
    const i32 a = Add(280, 910, 910);
    const i32 b = Add(281, 900, 900);
    for (i32 i : {a, b}) E(i).hitShape.shape.radius = 1000.0f;
    E(a).stepTimer = 10;
    E(a).heading = c.headingA;
    E(b).heading = c.headingB;
    // Fast enough that gravity barely turns them before the test.
    E(a).speed = 5.0f;
    E(b).speed = 5.0f;
    EnemyAiStage2(a);
    // The reset timer shows that the rocks did collide, in the silent cases too, so a missing
    // sound is not just a missing collision.
    EXPECT_EQ(E(a).stepTimer, 0);
    const std::vector<i32> played = Sounds();
    EXPECT_EQ(std::find(played.begin(), played.end(), 42) != played.end(), c.sound) << c.headingA << " " << c.headingB;
    if (c.sound) {
      EXPECT_EQ(gSoundEffect.gates[42].cooldown, 10);
    }
  }
}

// ---- The meteor ----------------------------------------------------------------------------

TEST_F(Stage2AiTest, MeteorTrailBurstRestAndLeave) {
  const i32 m = Make(910, 950);
  E(m).heading = -kPi / 2.0f;
  E(m).speed = 0.0f;
  E(m).position[0] = 50.0f;
  E(m).position[1] = 300.0f;
  E(m).mirror = 0;
  const i32 id = E(m).uniqueId;
  // Falling: five trail beams on even ages, aged 740 past the meteor.
  EnemyAiStage2(m);
  ASSERT_EQ(CountBeams(2950), 5);
  for (i32 k = 0; k < 5; ++k) {
    const BeamRecord& b = BeamList[(size_t)k];
    EXPECT_EQ(b.position.x, 50.0f + 10.0f * (f32)(k - 2));
    EXPECT_EQ(b.alpha, 1.0f);
    // A trail beam starts at 740 plus the meteor's age, which is 0 here, hence 742 when the
    // meteor's age is 2 further on.
    EXPECT_EQ(b.age, 740);
  }
  E(m).age = 1;
  EnemyAiStage2(m);
  EXPECT_EQ(CountBeams(2950), 5) << "odd ages lay no trail";
  E(m).age = 2;
  EnemyAiStage2(m);
  EXPECT_EQ(BeamList.back().age, 742);

  // The burst below -240: fragments drawn (create's own draw, angle, aux) one by one.
  BeamList.clear();
  EffectList.clear();
  // An odd age, so no trail beams mix with the 64 counted below.
  E(m).age = 41;
  // One unit above the line; the speed of 2 carries it past -240 within this call.
  E(m).position[1] = -239.0f;
  E(m).speed = 2.0f;
  gBlur.active = 0;
  const size_t before = EnemyTable.size();
  const u32 state = CrtRandState();
  EnemyAiStage2(m);
  // The age doubles as the phase: below 1000 it falls, from 1000 it rests, from 2000 it leaves.
  // Jumping to 1000 lets the later steps count from the burst.
  EXPECT_EQ(E(m).age, 1000);
  EXPECT_EQ(E(m).speed, 0.0f);
  ASSERT_EQ(EnemyTable.size(), before + 5);
  EXPECT_EQ(CountBeams(2921) + CountBeams(2922) + CountBeams(2925) + CountBeams(2926), 64);
  EXPECT_EQ(CountBeams(2921), 16);
  EXPECT_EQ(CountEffects(47), 1);
  EXPECT_EQ(gBlur.active, 1);
  EXPECT_EQ(gBlur.maxAlpha, 164);
  CrtSrand(state);
  for (i32 k = -2; k <= 2; ++k) {
    const EnemyRecord& f = EnemyTable[before + (size_t)(k + 2)];
    // The create event makes one draw of its own before the angle. The replay has to use it up, or
    // every later value would be off by one draw.
    GetRandomInt(0, 100);
    const f32 angle = GetRandomFloat(-kPi, kPi);
    f32 aux = GetRandomFloat(0.1f, 0.2f) * 0.1f;
    // The fragments spin in alternate directions: k = -2, 0 and 2 are negative. For k = -1 the
    // remainder is -1, which is not 0, so it counts as odd.
    if (k % 2 == 0) aux = -aux;
    EXPECT_EQ(f.kind, 900);
    EXPECT_EQ(f.routine, 960);
    EXPECT_EQ(f.hp, 105);
    EXPECT_EQ(f.hitShape.shape.radius, 40.0f);
    EXPECT_EQ(f.angle, angle) << k;
    EXPECT_EQ(f.aux, aux) << k;
    // The five fly upwards as a fan, 0.5 radians apart, from pi / 2 - 1 to pi / 2 + 1.
    EXPECT_EQ(f.heading, kPi / 2.0f + 0.5f * (f32)k);
    EXPECT_EQ(f.speed, 20.0f);
    EXPECT_EQ(f.position[0], 50.0f);
  }

  // A blur already running is not restarted by a second burst.
  gBlur.active = 1;
  // A marker value: a restarted blur would set 164, so finding 10 after the burst shows that the
  // running one was left alone.
  gBlur.maxAlpha = 10;
  const i32 m2 = Add(301, 950, 910);
  E(m2).heading = -kPi / 2.0f;
  E(m2).position[1] = -239.0f;
  E(m2).speed = 2.0f;
  E(m2).age = 1;
  EnemyAiStage2(m2);
  EXPECT_EQ(E(m2).age, 1000);
  EXPECT_EQ(gBlur.maxAlpha, 10);

  // Resting: no move; 200 frames after the burst it leaves, rising faster each frame, and goes
  // at 2150.
  const i32 i = EnemyFindById(id);
  const f32 y = E(i).position[1];
  E(i).age = 1100;
  EnemyAiStage2(i);
  EXPECT_EQ(E(i).position[1], y);
  E(i).age = 1200;
  EnemyAiStage2(i);
  EXPECT_EQ(E(i).age, 2000);
  E(i).age = 2001;
  // The first frame of the leaving phase, so the rise is just 0.1. After 150 frames of that phase,
  // at 2150, the record is erased.
  EnemyAiStage2(i);
  EXPECT_FLOAT_EQ(E(i).position[1], y + 0.1f);
  E(i).age = 2150;
  EXPECT_EQ(EnemyAiStage2(i), i - 1);
  EXPECT_EQ(EnemyFindById(id), -1);
}

TEST_F(Stage2AiTest, MeteorsSpinByIdParityAndFragmentsBrakeAndLeave) {
  const i32 even = Add(400, 950, 910);
  const i32 odd = Add(401, 950, 910);
  for (i32 i : {even, odd}) {
    E(i).heading = -kPi / 2.0f;
    E(i).position[1] = 300.0f;
    E(i).age = 1;
  }
  EnemyAiStage2(even);
  EnemyAiStage2(odd);
  EXPECT_EQ(E(even).angle, 0.01f);
  EXPECT_EQ(E(odd).angle, -0.01f);

  std::vector<EnemyRecord>().swap(EnemyTable);
  FlashList.clear();
  const i32 f = Add(410, 960, 900);
  E(f).speed = 20.0f;
  E(f).heading = kPi / 2.0f;
  E(f).aux = 0.02f;
  EnemyAiStage2(f);
  EXPECT_FLOAT_EQ(E(f).speed, 18.0f);
  // aux is the spin: it is added whole to the angle and by half to the heading, so 0.02 turns the
  // flight by 0.01.
  EXPECT_FLOAT_EQ(E(f).angle, 0.02f);
  EXPECT_FLOAT_EQ(E(f).heading, kPi / 2.0f + 0.01f);
  ASSERT_EQ(FlashList.size(), 1u);
  EXPECT_EQ(FlashList[0].type, 2901);
  E(f).speed = 1.5f;
  E(f).age = 151;
  EnemyAiStage2(f);
  EXPECT_EQ(E(f).speed, 1.5f);
  // At speed 1.5 and age 151 the fragment no longer brakes; its spin shrinks by 5 percent a call
  // instead, here from 0.02 to 0.019.
  EXPECT_FLOAT_EQ(E(f).aux, 0.02f * 0.95f);
  E(f).position[1] = 300.0f;  // beyond the view grown by 50
  EXPECT_EQ(EnemyAiStage2(f), f - 1);
}

// ---- Stage 2 through the program ----------------------------------------------------------

InputMask PlayWord(int frame) {
  InputMask w = 0;
  switch ((frame / 37) % 4) {
    case 0: w |= INPUT_LEFT; break;
    case 1: w |= INPUT_UP; break;
    case 2: w |= INPUT_RIGHT | INPUT_DOWN; break;
    default: break;
  }
  if ((frame / 5) % 4 == 0) w |= INPUT_MAIN;
  if (frame % 61 == 11) w |= INPUT_DASH;
  return w;
}

struct StagePlay {
  std::vector<u64> digests;
  std::vector<i32> routines;  // every behaviour routine seen, once each
};

constexpr size_t kStageFrames = 1500;

// The same steering in the live play and in its playback: once the opening talk is over the
// script goes straight to the moth; the moth is downed at a fixed frame of its phase if she has
// not done it, and rocks and a meteor are thrown in while it dies.
void Steer() {
  PlayState& ps = gPlayState;
  // Returns after changing the phase, so nothing below acts until a later frame, when the game has
  // taken up the new phase.
  if (ps.phase == 1) {
    ps.phase = 3;
    ps.phaseFrames = 0;
    return;
  }
  if (ps.phase != 3) return;
  const i32 moth = EnemyFindByKind(500);
  // The routine test keeps the defeat hook from running a second time on a moth that is already
  // dying.
  if (ps.phaseFrames == 700 && moth >= 0 && EnemyTable[(size_t)moth].routine == 500) ps.hooks.onDefeated(moth);
  struct Throw {
    u32 frame;
    i32 event, routine;
    f32 x, y, heading, speed;
  };
  // The meteor comes first: rocks test only the records after them, and would knock it about.
  const Throw throws[] = {
      {720, 900, 900, 250.0f, 0.0f, 2.6f, 8.0f},  {720, 910, 910, -250.0f, 0.0f, 0.5f, 9.0f},
      {730, 900, 900, 0.0f, -200.0f, 1.5f, 7.0f}, {705, 910, 950, 50.0f, 300.0f, -kPi / 2.0f, 0.0f},
  };
  // The whole table is searched on every frame, so its entries need not be in time order. Two
  // entries with the same frame are created in the order listed.
  for (const Throw& t : throws) {
    if (ps.phaseFrames != t.frame) continue;
    const i32 r = ps.hooks.create(t.event);
    // The reference is taken after the create call, which can grow the table and so move its
    // records.
    EnemyRecord& e = EnemyTable[(size_t)r];
    e.routine = t.routine;
    e.position[0] = t.x;
    e.position[1] = t.y;
    e.heading = t.heading;
    e.speed = t.speed;
    if (t.routine == 950) e.hittable = 0;  // her fire must not down it before it bursts
  }
}

class Stage2Play : public GameHarness {
 protected:
  StagePlay Play(u32 replayKind, u32 seed) {
    StagePlay out;
    Run([&](int n) {
          if (n == 0) {
            SeedRandom(seed);
            StartStageNext(2, 0, 3, replayKind);
          }
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            // Runs before the digest is taken, so what it changes is part of the same frame's
            // digest.
            Steer();
            out.digests.push_back(PlayDigest());
            for (const EnemyRecord& e : EnemyTable)
              if (e.routine >= 100 && std::find(out.routines.begin(), out.routines.end(), e.routine) == out.routines.end())
                out.routines.push_back(e.routine);
            // Stops at a fixed number of game frames, so both plays give lists of equal length.
            // The 200 frames allowed beyond that leave room for the start before the game scene is
            // ready.
            if (out.digests.size() == kStageFrames) QuitApplication();
          }
          // The playback holds no keys, so the steering can only come from the recording.
          harness::HoldWord(replayKind == 0 ? PlayWord(n) : (InputMask)0);
        }, (int)kStageFrames + 200);
    // Sorted so that the two plays are compared by which routines appeared and not by the order of
    // their first appearance.
    std::sort(out.routines.begin(), out.routines.end());
    return out;
  }
};

TEST_F(Stage2Play, TheMothRocksAndMeteorPlayBackTheSame) {
  const StagePlay live = Play(0, 2468);
  ASSERT_EQ(live.digests.size(), kStageFrames);
  // The moth, its parts and its death, the rocks, their debris, the meteor and its fragments.
  for (i32 r : {500, 509, 510, 550, 900, 910, 920, 950, 960})
    EXPECT_NE(std::find(live.routines.begin(), live.routines.end(), r), live.routines.end()) << r;
  // A different seed on purpose: the digests can match only if the playback brings back the
  // generator state of the live play.
  const StagePlay back = Play(1, 99);
  ASSERT_EQ(back.digests.size(), kStageFrames);
  // Stops at the first frame that differs, since the frames after it would mostly differ as a
  // result. The number shown counts from 1.
  for (size_t i = 0; i < kStageFrames; ++i) ASSERT_EQ(back.digests[i], live.digests[i]) << "frame " << i + 1;
  EXPECT_EQ(back.routines, live.routines);
}

}  // namespace
