// Stage 1's shooters, launchers, walker and the boss's escorts, run on a small table with the real
// shot, effect and enemy pools. Random draws are checked by replaying them from the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/smoke.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_defeat.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy/enemy_update.h"
#include "game/enemy/model_set.h"
#include "game/enemy_ai/enemy_ai.h"
#include "tests/game/enemy_ai/enemy_ai_fixture.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"
#include "game/shell/talk.h"
#include "game/shell/target.h"
#include "game/shot/beam.h"
#include "game/shot/missile.h"
#include "game/stage/stage.h"

namespace {

constexpr f32 kPi = 3.14159265f;

// Fixture for the stage 1 behaviour. Most tests call EnemyAiStage1 directly on records made with
// Add and set step, timer and age by hand; those that go through EnemyUpdate install the hooks
// themselves.
class Stage1Ai : public EnemyAiFixture {
 protected:
  void SetUp() override {
    // Must come before the heroine is added, as it empties the pools, the player list included. It
    // also sets difficulty 1, which holds for tests that choose none.
    StartStage(1, 0, nullptr, nullptr);
    gPlayState.frameIndex = 0;
    gModelSetTable.idCounter = 100;  // as every stage starts: issued IDs never meet the boss's 11
    PlayerRecord she{};
    she.id = ManualPlayerId;
    PlayerList.push_back(she);
  }
  // The heroine is the only player and sits at index 0. After a test has emptied PlayerList this
  // must not be called.
  static PlayerRecord& She() { return PlayerList[0]; }
  // One behaviour call at every stepTimer from first to last; the timers on which the pool grew.
  template <typename T>
  static std::vector<i32> Frames(const std::vector<T>& pool, i32 index, i32 first, i32 last) {
    // The timer is written before each call, so the result does not depend on how the routine
    // counts, and age stays as the caller left it. A volley of several shots adds its timer once;
    // callers check the number of shots through the pool's size.
    std::vector<i32> frames;
    for (i32 t = first; t <= last; ++t) {
      E(index).stepTimer = t;
      size_t before = pool.size();
      EnemyAiStage1(index);
      if (pool.size() != before) frames.push_back(t);
    }
    return frames;
  }
  // What EnemyUpdate does after a call that keeps the record.
  static void Tick(i32 index) {
    // The behaviour call leaves both counters to the caller, so a step change that sets stepTimer
    // to 0 reads 1 after this. Age keeps running across steps, which keeps the sway continuous.
    E(index).stepTimer += 1;
    E(index).age += 1;
  }
};

TEST_F(Stage1Ai, LeggedShooterDashesInThenStands) {
  i32 s = Add(200, 200, 200);
  E(s).position[0] = -400.0f;
  // A model of the entry: move by the speed, then brake by 0.25. After 48 frames the speed is -2.0
  // and the step still holds; the 49th takes it to 10 - 49 * 0.25 = -2.25 and ends the dash.
  f32 x = -400.0f;
  f32 speed = 10.0f;
  i32 frames = 0;
  // The bound of 100 turns an entry that never ends into a failed count in place of a hang.
  while (E(s).step == 0 && frames < 100) {
    EnemyAiStage1(s);
    x += speed;
    speed -= 0.25f;
    ++frames;
    EXPECT_EQ(E(s).position[1], 0.0f) << "no sway during the entry";
    Tick(s);
  }
  EXPECT_EQ(frames, 49);
  EXPECT_EQ(E(s).speed, -2.25f);
  EXPECT_NEAR(E(s).position[0], x, 1e-3f);
  EXPECT_EQ(E(s).stepTimer, 1);  // reset to 0, then counted by the update

  // Standing: routine 200 sways one way, 201 the mirror of it.
  const i32 routines[] = {200, 201};
  // At age 50 the x sway is a cosine at a quarter turn, so close to 0; the mirroring shows in y,
  // about +0.714 for routine 200 and -0.714 for 201.
  for (i32 routine : routines) {
    E(s).routine = routine;
    E(s).stepTimer = 1;
    E(s).age = 50;
    E(s).position[0] = E(s).position[1] = 0.0f;
    EnemyAiStage1(s);
    f32 sign = routine == 200 ? 1.0f : -1.0f;
    EXPECT_NEAR(E(s).position[0], sign * 0.5f * std::cos(2.0f * kPi * 50.0f / 200.0f), 1e-6f);
    EXPECT_NEAR(E(s).position[1], sign * std::sin(2.0f * kPi * 50.0f / 395.0f), 1e-6f);
  }
}

TEST_F(Stage1Ai, LeggedShooterFiresByDifficultyAtTheHeroine) {
  struct Case {
    u32 difficulty;
    std::vector<i32> frames;
  };
  // Timers 0 to 150 are tried. Difficulty 0 fires each 50 frames and 1 each 35; 2 and 3 fire three
  // shots 10 apart and repeat 60 later, so 150 is the first shot of a third burst. Timer 0 does
  // not fire.
  const Case cases[] = {
      {0, {50, 100, 150}},
      {1, {35, 70, 105, 140}},
      {2, {30, 40, 50, 90, 100, 110, 150}},
      {3, {30, 40, 50, 90, 100, 110, 150}},
  };
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    gPlayState.difficulty = c.difficulty;
    i32 s = Add(201, 200, 200);
    E(s).step = 1;
    EXPECT_EQ(Frames(BeamList, s, 0, 150), c.frames) << "difficulty " << c.difficulty;
  }
  // Aimed from the muzzle 40 units ahead; with no heroine along the angle (0).
  std::vector<EnemyRecord>().swap(EnemyTable);
  BeamList.clear();
  EffectList.clear();
  gPlayState.difficulty = 0;
  i32 s = Add(202, 200, 200);
  E(s).step = 1;
  E(s).stepTimer = 50;
  E(s).age = 100;  // cos of the sway is -1: the muzzle comes from the position before it
  E(s).position[0] = 10.0f;
  // The muzzle is at 10 + 40 = 50, straight below the heroine, which makes the heading pi/2. An
  // aim taken from the body at x = 10 would give pi/4.
  She().position = {50.0f, 40.0f, 0.0f};
  EnemyAiStage1(s);
  ASSERT_EQ(BeamList.size(), 1u);
  EXPECT_EQ(BeamList[0].type, 1020);
  // Exactly 50: had the sway of -0.5 been added before the shot, the muzzle would be at 49.5.
  EXPECT_EQ(BeamList[0].position.x, 50.0f);
  EXPECT_NEAR(BeamList[0].heading, kPi / 2.0f, 1e-6f);
  ASSERT_EQ(EffectList.size(), 1u);
  EXPECT_EQ(EffectList[0].type, 105);
  std::vector<PlayerRecord>().swap(PlayerList);
  // No Tick since the last shot, so the timer still reads 50 and the shooter fires again, this
  // time without a target.
  EnemyAiStage1(s);
  ASSERT_EQ(BeamList.size(), 2u);
  EXPECT_EQ(BeamList[1].heading, 0.0f);
}

TEST_F(Stage1Ai, LauncherArmsItsPodsAndFansOnceTheyAreGone) {
  gPlayState.difficulty = 0;
  i32 root = Add(300, 300, 300);
  i32 body = Add(301, -1, 301, 300);
  i32 upper = Add(302, -1, 302, 300);
  i32 lower = Add(303, 77, 303, 300);  // already has a routine: keeps it
  i32 stranger = Add(304, -1, 302, 999);
  // The odd value 55 shows whose timer gets reset when the entry ends: both pods go to 0, while
  // the stranger, a pod by kind but with another parent, keeps it.
  E(upper).stepTimer = E(lower).stepTimer = E(stranger).stepTimer = 55;
  E(upper).hittable = E(lower).hittable = 1;
  i32 frames = 0;
  while (E(root).step == 0 && frames < 100) {
    EnemyAiStage1(root);
    Tick(root);
    ++frames;
  }
  EXPECT_EQ(frames, 49);
  struct Expect {
    i32 index, routine, stepTimer, motion;
  };
  // Arming goes by parent and kind. Kind 302 gets motion 8 and kind 303 motion 9, and routine 310
  // is given only to a pod that still has -1. The body is a child as well, but neither its routine
  // nor its motion changes.
  const Expect after[] = {{upper, 310, 0, 8}, {lower, 77, 0, 9}, {stranger, -1, 55, -1}, {body, -1, 0, -1}};
  for (const Expect& x : after) {
    EXPECT_EQ(E(x.index).routine, x.routine) << E(x.index).uniqueId;
    EXPECT_EQ(E(x.index).stepTimer, x.stepTimer) << E(x.index).uniqueId;
    EXPECT_EQ(E(x.index).motion, x.motion) << E(x.index).uniqueId;
  }

  // Pods still hittable hold step 1; the frame after the last is cleared, step 2 begins.
  E(root).stepTimer = 70;
  EnemyAiStage1(root);
  EXPECT_EQ(E(root).step, 1);
  E(upper).hittable = 0;
  EnemyAiStage1(root);
  EXPECT_EQ(E(root).step, 1);
  // With both pods out of play the next call moves on and resets the timer, so the fan's count
  // starts from 0.
  E(lower).hittable = 0;
  EnemyAiStage1(root);
  EXPECT_EQ(E(root).step, 2);
  EXPECT_EQ(E(root).stepTimer, 0);
  EXPECT_TRUE(BeamList.empty());

  // The fan: at the true aim (up the screen), while the angle still turns by 0.01.
  She().position = {E(root).position[0], E(root).position[1] + 100.0f, 0.0f};
  E(root).angle = 0.0f;
  E(root).age = 50;  // the sway's cos is 0: the root stays under the heroine
  // Each of the two firing frames adds three beams, hence the six below.
  EXPECT_EQ(Frames(BeamList, root, 0, 140), (std::vector<i32>{70, 140}));
  ASSERT_EQ(BeamList.size(), 6u);
  // Order of creation: the middle shot, then -0.1, then +0.1.
  const f32 offsets[] = {0.0f, -0.1f, 0.1f};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(BeamList[k].type, 1020);
    // By the first volley the root's own angle has turned only to about 0.7, so a heading near
    // pi/2 shows that the aim goes to the heroine and not along that angle.
    EXPECT_NEAR(BeamList[k].heading, kPi / 2.0f + offsets[k], 1e-3f) << k;
  }
  EXPECT_NEAR(E(root).angle, 1.41f, 1e-4f);  // 141 turns of 0.01
  ASSERT_FALSE(EffectList.empty());
  EXPECT_EQ(EffectList.back().type, 113);
}

TEST_F(Stage1Ai, PodVolleysAndWreckSmoke) {
  // In each row, frames are the volley timers and d is the sideways gap between neighbouring
  // missiles of a volley.
  struct Case {
    u32 difficulty;
    std::vector<i32> frames;
    f32 d, s;
  };
  const Case cases[] = {
      {0, {120, 240}, 18.0f, 0.0f},
      {1, {80, 160, 240}, 20.0f, 0.0f},
      {3, {80, 160, 240}, 18.0f, 0.25f},
  };
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    MissileList.clear();
    gPlayState.difficulty = c.difficulty;
    i32 pod = Add(310, 310, 302, 300);
    // Facing up the screen, sideways is the x axis and forward is y. The expected places are then
    // easy to read: for d = 18 the three missiles start at x = 18, 0 and -18, all 10 ahead.
    E(pod).angle = kPi / 2.0f;
    EXPECT_EQ(Frames(MissileList, pod, 0, 240), c.frames) << c.difficulty;
    ASSERT_EQ(MissileList.size(), 3 * c.frames.size());
    // k runs from -1 to 1 over the first volley, MissileList[0] to [2]; later volleys are checked
    // by number only.
    for (i32 k = -1; k <= 1; ++k) {
      const MissileRecord& m = MissileList[(size_t)(k + 1)];
      EXPECT_EQ(m.type, 1300);
      EXPECT_NEAR(m.position.x, -c.d * (f32)k, 1e-4f) << c.difficulty;
      EXPECT_NEAR(m.position.y, 10.0f, 1e-4f);
    }
  }
  // A wreck only smokes.
  std::vector<EnemyRecord>().swap(EnemyTable);
  MissileList.clear();
  i32 pod = Add(311, 310, 303, 300);
  E(pod).step = 99;
  // Smoke starts at timer 15 and repeats every 5 frames; 0, 5 and 10 give none.
  EXPECT_EQ(Frames(SmokeList, pod, 0, 30), (std::vector<i32>{15, 20, 25, 30}));
  EXPECT_TRUE(MissileList.empty());
}

// Steps the walker through one leg the way the update walk would, summing the sway it adds.
TEST_F(Stage1Ai, WalkerLegDrawsItsTargetAndArrivesThere) {
  struct Case {
    i32 step;
    f32 y;
  };
  // The sign of y picks the side of the target: from y = 50 in step 11 the target lies around -80,
  // from -50 in step 12 around +80, so the walker crosses over. Step 13 is the far leg around x =
  // -280, and its y does not depend on where it starts.
  const Case cases[] = {{11, 50.0f}, {12, -50.0f}, {13, 30.0f}, {14, 30.0f}};
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    i32 w = Add(500, 500, 500);
    E(w).step = c.step;
    // The leg is drawn on the call with timer 1, which also makes the first move.
    E(w).stepTimer = 1;
    E(w).age = 17;
    E(w).position[0] = -100.0f;
    E(w).position[1] = c.y;
    SeedRandom(99);
    u32 seed = CrtRandState();
    EnemyAiStage1(w);
    u32 after = CrtRandState();
    // Puts the generator back to where it stood before the call, so the draws below give the
    // routine's own numbers. They must be taken in the same order: x, y, then the duration.
    CrtSrand(seed);
    f32 tx, ty;
    if (c.step == 13) {
      f32 rx = GetRandomFloat(-20.0f, 20.0f);
      tx = rx - 280.0f;
      ty = GetRandomFloat(-80.0f, 80.0f);
    } else {
      f32 rx = GetRandomFloat(-50.0f, 50.0f);
      tx = rx - 120.0f;
      f32 ry = GetRandomFloat(-50.0f, 50.0f);
      ty = c.y > 0.0f ? ry - 80.0f : ry + 80.0f;
    }
    // The leg lasts n frames. The clock is set to 200 - n so that each leg ends at 200 whatever
    // its length: n = 130 starts it at 70.
    i32 n = GetRandomInt(0, 50) + 100;
    // Equal states after the replay show that the routine drew as often as the test did; an extra
    // draw would shift the random numbers of all that follows.
    EXPECT_EQ(CrtRandState(), after) << "step " << c.step << ": the draws of one leg";
    // The step moves on as soon as the leg is drawn, so while walking and resting it already names
    // the next leg. After 14 the cycle returns to 11 and not to the standing step 1.
    EXPECT_EQ(E(w).step, c.step == 14 ? 11 : c.step + 1);
    EXPECT_EQ(E(w).stepTimer, 200 - n);
    // The first frame moved and swayed too; go on until the move ends at 200.
    f32 swayX = 0.1f * std::cos(2.0f * kPi * 17.0f / 200.0f);
    f32 swayY = 0.25f * std::sin(2.0f * kPi * 17.0f / 395.0f);
    i32 moves = 1;
    Tick(w);
    // The counters were ticked after each call, so age here is the one the next call will use; the
    // sum has to be taken before that call.
    while (E(w).stepTimer < 200) {
      swayX += 0.1f * std::cos(2.0f * kPi * (f32)(E(w).age % 200) / 200.0f);
      swayY += 0.25f * std::sin(2.0f * kPi * (f32)(E(w).age % 395) / 395.0f);
      EnemyAiStage1(w);
      Tick(w);
      ++moves;
    }
    EXPECT_EQ(moves, n);
    EXPECT_NEAR(E(w).position[0], tx + swayX, 0.02f) << "step " << c.step;
    EXPECT_NEAR(E(w).position[1], ty + swayY, 0.02f) << "step " << c.step;
    // Resting: the sway only; the clock wraps from 400 to 0 and moves once more.
    f32 x = E(w).position[0];
    E(w).age = 50;  // cos 0 of the sway's x
    E(w).stepTimer = 300;
    EnemyAiStage1(w);
    EXPECT_NEAR(E(w).position[0], x, 1e-4f);
    E(w).stepTimer = 400;
    // Heading and speed are left from the finished leg, and the x sway is about 0 at age 50, so
    // the one extra move at the wrap is exactly this step.
    f32 step = std::cos(E(w).heading) * E(w).speed;
    EnemyAiStage1(w);
    EXPECT_EQ(E(w).stepTimer, 0);
    EXPECT_NEAR(E(w).position[0], x + step, 1e-4f);
  }
}

TEST_F(Stage1Ai, WalkerLaunchesItsDronesAfterTheFarLeg) {
  // lo and hi are the range of each drone's height relative to the walker, in launch order; only
  // the first `drones` entries are read. The first drone goes above, the second below, and the
  // third, at difficulties 2 and 3, close to the walker's own height.
  struct Case {
    u32 difficulty;
    i32 drones;
    f32 lo[3], hi[3];
    bool logs;
  };
  const Case cases[] = {
      {0, 2, {50.0f, -150.0f}, {150.0f, -50.0f}, false},
      {1, 2, {100.0f, -150.0f}, {150.0f, -100.0f}, true},
      {2, 3, {100.0f, -150.0f, -10.0f}, {150.0f, -100.0f, 10.0f}, false},
      {3, 3, {100.0f, -150.0f, -10.0f}, {150.0f, -100.0f, 10.0f}, false},
  };
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    log_.clear();
    gPlayState.difficulty = c.difficulty;
    // EnemyUpdate reaches the stage through these hooks, which SetUp leaves null.
    gPlayState.hooks.create = EnemyCreateStage1;
    gPlayState.hooks.enemyAi = EnemyAiStage1;
    i32 w = Add(500, 500, 500);
    // Step 14 with timer 200 is the moment the far leg has just ended, since the step was moved on
    // when that leg began.
    E(w).step = 14;
    E(w).stepTimer = 200;
    E(w).age = 0;  // the sway adds (0.1, 0)
    E(w).position[0] = -250.0f;
    E(w).position[1] = 10.0f;
    E(w).position[2] = 5.0f;
    SeedRandom(7);
    u32 seed = CrtRandState();
    EnemyUpdate();
    u32 after = CrtRandState();
    CrtSrand(seed);
    std::vector<f32> r;
    // One draw per drone, in launch order; the state comparison rules out any other draw in this
    // update.
    for (i32 k = 0; k < c.drones; ++k) r.push_back(GetRandomFloat(c.lo[k], c.hi[k]));
    EXPECT_EQ(CrtRandState(), after) << c.difficulty;
    std::vector<i32> drones;
    for (size_t i = 0; i < EnemyTable.size(); ++i)
      if (EnemyTable[i].kind == 510) drones.push_back((i32)i);
    ASSERT_EQ((i32)drones.size(), c.drones) << c.difficulty;
    const f32 wx = -250.0f + 0.1f;  // the sway comes before the launch
    for (i32 k = 0; k < c.drones; ++k) {
      const EnemyRecord& d = E(drones[(size_t)k]);
      // Made during the walk, it had its first call the same frame: one speed step of 5.
      EXPECT_NEAR(d.position[0], wx - 200.0f + 5.0f, 1e-4f);
      // At age 0 the y sway is 0, so the height is the walker's 10 plus the draw alone.
      EXPECT_NEAR(d.position[1], 10.0f + r[(size_t)k], 1e-4f);
      EXPECT_EQ(d.position[2], 5.0f);
      // The drone moves by 5 first and then brakes by 0.05.
      EXPECT_NEAR(d.speed, 4.95f, 1e-6f);
      EXPECT_EQ(d.stepTimer, 1);
      EXPECT_EQ(d.age, 1);
    }
    EXPECT_EQ(log_.find("ランチャー射出\n") != std::string::npos, c.logs)
        << c.difficulty;
  }
}

TEST_F(Stage1Ai, WalkerRisesStandsAndArmsItsParts) {
  i32 w = Add(500, 500, 500);
  i32 leg = Add(501, -1, 505, 500);
  i32 body = Add(502, -1, 501, 500);
  // The port hangs on the body and not on the walker, so arming it requires going through a child
  // to its child.
  i32 port = Add(503, -1, 506, 502);
  i32 turret = Add(504, -1, 507, 500);
  E(w).heading = kPi / 2.0f;
  E(w).speed = 1.0f;
  // Half a unit below 0 and moving up at 1 a frame, so a single call is enough to finish the rise.
  E(w).position[1] = -0.5f;
  EnemyAiStage1(w);
  EXPECT_EQ(E(w).step, 1);
  EXPECT_EQ(E(leg).motion, 11);
  EXPECT_EQ(E(body).step, 1);
  // The stand lasts until the timer reaches 100; 99 must still hold step 1.
  E(w).stepTimer = 99;
  EnemyAiStage1(w);
  EXPECT_EQ(E(w).step, 1);
  struct Case {
    u32 difficulty;
    i32 step;
  };
  // Difficulty 0 starts its round with the near leg, step 11, while the others begin with the far
  // leg, step 13.
  const Case cases[] = {{0, 11}, {1, 13}, {2, 13}, {3, 13}};
  for (const Case& c : cases) {
    gPlayState.difficulty = c.difficulty;
    E(w).step = 1;
    E(w).stepTimer = 100;
    EnemyAiStage1(w);
    EXPECT_EQ(E(w).step, c.step);
  }
  EXPECT_EQ(E(w).hittable, 1);
  EXPECT_EQ(E(body).routine, 501);
  EXPECT_EQ(E(body).step, 2);
  // The weapons were idle with routine -1; standing up gives body, port and turret the routines
  // 501, 502 and 503.
  EXPECT_EQ(E(port).routine, 502);
  EXPECT_EQ(E(port).hittable, 1);
  EXPECT_EQ(E(turret).routine, 503);
  EXPECT_EQ(E(leg).motion, 12);

  // Defeated: sinks away along -pi/3, speeding up, and is gone below y = -500.
  E(w).step = 99;
  E(w).stepTimer = 0;
  E(w).position[1] = -490.0f;
  EnemyAiStage1(w);
  EXPECT_NEAR(E(w).heading, -kPi / 3.0f, 1e-6f);
  EXPECT_NEAR(E(w).speed, 0.02f, 1e-7f);
  // The call returns the walker's own index as long as the record lives. The loop stops at the
  // first other value, and 200 frames bound it.
  i32 frames = 0;
  while (EnemyAiStage1(w) == w && ++frames < 200) Tick(w);
  // The walker was at index 0, so finding the leg there shows that its record was erased and the
  // rest moved down by one.
  EXPECT_EQ(E(0).uniqueId, 501);
}

TEST_F(Stage1Ai, GunPortBurstsAndItsDrawOrder) {
  struct Case {
    u32 difficulty;
    i32 last;
  };
  // Shots come every 5 frames from timer 0 through `last`: 6 for difficulty 0, 10 for difficulty 1
  // and 15 for 2 and 3. The run up to 200 shows the pause after the burst.
  const Case cases[] = {{0, 25}, {1, 45}, {2, 70}, {3, 70}};
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    gPlayState.difficulty = c.difficulty;
    i32 port = Add(506, 502, 506, 500);
    std::vector<i32> expected;
    for (i32 t = 0; t <= c.last; t += 5) expected.push_back(t);
    EXPECT_EQ(Frames(BeamList, port, 0, 200), expected) << c.difficulty;
    E(port).stepTimer = 201;
    EnemyAiStage1(port);
    EXPECT_EQ(E(port).stepTimer, 0) << "the cycle restarts";
  }
  // The muzzle's offset is drawn before the spread.
  BeamList.clear();
  gPlayState.difficulty = 1;
  std::vector<EnemyRecord>().swap(EnemyTable);
  i32 port = Add(506, 502, 506, 500);
  // With the port facing pi/2 the muzzle offset appears in y and leaves x at 100: the shift runs
  // along the facing, not across it.
  E(port).angle = kPi / 2.0f;
  E(port).position[0] = 100.0f;
  SeedRandom(5);
  u32 seed = CrtRandState();
  EnemyAiStage1(port);
  CrtSrand(seed);
  // Swapping these two draws would still use the same number of random values, so only the
  // compared position and heading can show a wrong order.
  f32 offset = GetRandomFloat(-30.0f, 30.0f);
  f32 spread = GetRandomFloat(-0.5f, 0.5f);
  ASSERT_EQ(BeamList.size(), 1u);
  EXPECT_EQ(BeamList[0].type, 1050);
  EXPECT_NEAR(BeamList[0].position.y, offset, 1e-4f);
  EXPECT_NEAR(BeamList[0].position.x, 100.0f, 1e-4f);
  EXPECT_NEAR(BeamList[0].heading, kPi / 2.0f + spread, 1e-6f);
  // A wreck smokes and fires nothing.
  E(port).step = 99;
  // Timers 0 to 20 lie inside the burst, so the unchanged beam count proves that the wreck holds
  // its fire.
  EXPECT_EQ(Frames(SmokeList, port, 0, 20), (std::vector<i32>{15, 20}));
  EXPECT_EQ(BeamList.size(), 1u);
}

TEST_F(Stage1Ai, TurretFiresLateInTheNearLegsOnly) {
  struct Case {
    u32 difficulty;
    i32 parentStep, parentTimer;
    size_t beams;
  };
  // The parent's step already names the next leg, so 11 to 13 mean that the walker rests at a near
  // point and 14 that it rests at the far one, where the turret is silent at these timers.
  // Difficulty 0 fires at 315 but not at 310, where difficulty 1 does. Step 1 is the stand before
  // the first leg.
  const Case cases[] = {
      {0, 11, 315, 1}, {0, 11, 310, 0}, {0, 11, 300, 0}, {1, 12, 310, 1}, {1, 13, 260, 0},
      {2, 13, 260, 3}, {3, 11, 250, 0}, {3, 14, 360, 0}, {1, 14, 310, 0}, {1, 1, 310, 0},
  };
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    BeamList.clear();
    gPlayState.difficulty = c.difficulty;
    i32 w = Add(500, 500, 500);
    E(w).step = c.parentStep;
    // The turret follows the walker's clock; its own timer is 0 in all rows.
    E(w).stepTimer = c.parentTimer;
    i32 turret = Add(507, 503, 507, 500);
    E(turret).position[0] = 0.0f;
    She().position = {0.0f, -10.0f, 0.0f};
    EnemyAiStage1(turret);
    ASSERT_EQ(BeamList.size(), c.beams) << c.difficulty << " " << c.parentStep << " " << c.parentTimer;
    // Here the +0.1 shot comes before the -0.1 one, the reverse of the launcher's fan. A single
    // shot uses just the first offset.
    const f32 offsets[] = {0.0f, 0.1f, -0.1f};
    for (size_t k = 0; k < c.beams; ++k) EXPECT_NEAR(BeamList[k].heading, -kPi / 2.0f + offsets[k], 1e-6f);
  }
  // Without its parent it does nothing.
  std::vector<EnemyRecord>().swap(EnemyTable);
  BeamList.clear();
  // The table is empty but for the turret, so its parent ID 500 finds no record.
  i32 turret = Add(507, 503, 507, 500);
  EnemyAiStage1(turret);
  EXPECT_TRUE(BeamList.empty());
}

TEST_F(Stage1Ai, DroneBrakesBombsAndLeaves) {
  i32 d = Add(510, 510, 510);
  E(d).speed = 5.0f;
  i32 frames = 0;
  while (E(d).step == 0 && frames < 200) {
    EnemyAiStage1(d);
    Tick(d);
    ++frames;
  }
  // Bounds stand in for a frame count: 95 steps of 0.05 from 5 land right on 0.25, where float
  // rounding decides whether one more is needed. The speed must be at or below the limit, and one
  // step earlier above it.
  EXPECT_LE(E(d).speed, 0.25f);
  EXPECT_GT(E(d).speed + 0.05f, 0.25f);
  struct Case {
    u32 difficulty;
    std::vector<i32> frames;
  };
  const Case cases[] = {{0, {60, 80, 100}}, {1, {60, 75, 90, 105}}, {3, {60, 75, 90, 105}}};
  for (const Case& c : cases) {
    MissileList.clear();
    gPlayState.difficulty = c.difficulty;
    // Each row puts the drone back into the bombing step at the origin, since the previous row
    // ended by moving it to step 2.
    E(d).step = 1;
    E(d).speed = 0.0f;
    E(d).position[0] = 0.0f;
    E(d).position[1] = 0.0f;
    EXPECT_EQ(Frames(MissileList, d, 0, 250), c.frames) << c.difficulty;
    ASSERT_EQ(MissileList.size(), 2 * c.frames.size());
    // MissileList[2] is the first bomb of the second pair. The drop point moves 1 unit a frame
    // from timer 60, so it is at x = 20 when that pair comes at 80 and at 15 when it comes at 75.
    EXPECT_NEAR(MissileList[2].position.x, (f32)(c.frames[1] - 60), 1e-4f);
    EXPECT_EQ(MissileList[0].type, 1500);
    // Each pair goes one up and one down.
    EXPECT_NEAR(MissileList[0].heading, kPi / 2.0f, 1e-6f);
    EXPECT_NEAR(MissileList[1].heading, -kPi / 2.0f, 1e-6f);
    EXPECT_EQ(E(d).step, 1);
    E(d).stepTimer = 251;
    EnemyAiStage1(d);
    EXPECT_EQ(E(d).step, 2);
  }
  E(d).position[0] = 399.0f;
  E(d).speed = 0.0f;
  E(d).heading = 0.0f;
  EXPECT_EQ(EnemyAiStage1(d), d);
  EXPECT_NEAR(E(d).speed, 0.1f, 1e-7f);
  // The speed is 0.1 by now, so the next move carries the drone past x = 400, and it is removed.
  E(d).position[0] = 399.95f;
  // Index - 1 is the sign of an erased record. A loop that adds one to it lands on the record that
  // slid into the freed place.
  EXPECT_EQ(EnemyAiStage1(d), d - 1);
}

TEST_F(Stage1Ai, BackgroundLegFollowsTheHeroineAndWidens) {
  i32 leg = Add(550, 550, 550);
  E(leg).scaleX = 0.0f;
  // Start values far from any expected result, so a position that is not written shows at once.
  E(leg).position[0] = E(leg).position[1] = 10000.0f;
  She().position = {123.0f, 45.0f, 6.0f};
  for (i32 t = 0; t < 600; ++t) {
    EnemyAiStage1(leg);
    Tick(leg);
    if (t == 2) She().position.x = -50.0f;  // copied in the first two frames only
  }
  EXPECT_EQ(E(leg).position[0], 123.0f);
  EXPECT_EQ(E(leg).position[2], 6.0f);
  // Each frame adds age / 30000, and ages 0 to 599 sum to 179700 / 30000 = 5.99. Whole-number
  // division would add 0 each time.
  EXPECT_NEAR(E(leg).scaleX, 599.0f * 600.0f / 2.0f / 30000.0f, 0.01f) << "grows as float division";
  // The height follows the age in cycles of 400 and not the heroine: the last call had age 599,
  // 199 into the cycle, which gives about -407.9.
  EXPECT_NEAR(E(leg).position[1], -500.0f * std::sin(2.0f * kPi * 199.0f / 400.0f) - 400.0f, 1e-3f);
  // No heroine: the position stays.
  std::vector<PlayerRecord>().swap(PlayerList);
  // Age 0 is a frame that copies the heroine's position, so this reaches the case where there is
  // nobody to copy.
  E(leg).age = 0;
  EnemyAiStage1(leg);
  EXPECT_EQ(E(leg).position[0], 123.0f);
}

// The sensor behind a boss at (50, 20); frameIndex 0 puts its orbit point straight behind it.
TEST_F(Stage1Ai, SensorClosesInOpensItsConeAndLocks) {
  i32 boss = Add(BossUniqueId, 0, 1000);
  E(boss).position[0] = 50.0f;
  E(boss).position[1] = 20.0f;
  i32 s = Add(12, 900, 900);
  // Step 2 is the approach. The orbit point lies 100 behind the boss, at (-50, 20).
  E(s).step = 2;
  struct Close {
    f32 from, to, after;
  };
  // Each axis moves 3 toward the point and then snaps onto it when less than 3 remain: from -55 it
  // goes to -52 and lands on -50, while from -57 it reaches -54 and stays there with 4 to go.
  const Close closes[] = {
      {-55.0f, -50.0f, -50.0f},  // 3 on, then within 3: lands
      {-52.0f, -50.0f, -50.0f},  // would overshoot: lands at once
      {-50.0f, -50.0f, -50.0f},  // already there: stays
      {-57.0f, -50.0f, -54.0f},  // still 4 away
      {-46.0f, -50.0f, -50.0f},
      {-40.0f, -50.0f, -43.0f},
  };
  for (const Close& c : closes) {
    E(s).position[0] = c.from;
    E(s).position[1] = 30.0f;
    E(s).step = 2;
    EnemyAiStage1(s);
    EXPECT_EQ(E(s).position[0], c.after) << c.from;
    // The y axis moves on its own, from 30 to 27, and is still 7 short of 20. That keeps the
    // sensor in step 2 even when x has landed.
    EXPECT_EQ(E(s).position[1], 27.0f);
    EXPECT_EQ(E(s).step, 2);
  }
  EXPECT_EQ(E(s).step, 2);
  E(s).position[0] = -50.5f;
  E(s).position[1] = 20.5f;
  EnemyAiStage1(s);
  EXPECT_EQ(E(s).step, 1);
  EXPECT_EQ(E(s).stepTimer, 0);

  // The orbit point swings with frameIndex and the boss's angle.
  gPlayState.frameIndex = 375;
  E(boss).angle = 0.5f;
  f32 a = std::sin(2.0f * kPi * 75.0f / 300.0f) + 0.5f + kPi;
  // One unit off on each axis is within the snap distance, so the sensor must land on the moved
  // point. It is in step 1 by now, which shows that it keeps following the orbit after arrival.
  E(s).position[0] = 50.0f + 100.0f * std::cos(a) + 1.0f;
  E(s).position[1] = 20.0f + 100.0f * std::sin(a) - 1.0f;
  EnemyAiStage1(s);
  EXPECT_NEAR(E(s).position[0], 50.0f + 100.0f * std::cos(a), 1e-4f);
  EXPECT_NEAR(E(s).position[1], 20.0f + 100.0f * std::sin(a), 1e-4f);

  struct Case {
    i32 stepTimer;
    f32 y;
    i32 action;
    bool locks;
  };
  // The heroine is 500 ahead, so y = 40 is about 0.08 rad off the axis, 80 about 0.16 and 95 about
  // 0.19. The cone opens with the timer: 40 frames are too few for y = 40, 50 are enough, and at
  // 200 its edge lies between 80 and 95. Action 12 prevents the lock even inside the cone.
  const Case cases[] = {
      {50, 40.0f, 0, true},   {40, 40.0f, 0, false},  {200, 80.0f, 0, true},
      {200, 95.0f, 0, false}, {200, 40.0f, 12, false}, {0, 1.0f, 0, false},
  };
  for (const Case& c : cases) {
    gPlayState.LockMarkerList.clear();
    // With frame 0 and the boss's angle at 0 the orbit point is (-50, 20), exactly where the
    // sensor is placed, so it does not move before it looks.
    gPlayState.frameIndex = 0;
    E(boss).angle = 0.0f;
    E(s).angle = 0.0f;
    E(s).position[0] = -50.0f;
    E(s).position[1] = 20.0f;
    E(s).stepTimer = c.stepTimer;
    She().position = {450.0f, 20.0f + c.y, 0.0f};
    She().action = c.action;
    EnemyAiStage1(s);
    EXPECT_EQ(gPlayState.LockMarkerList.size(), c.locks ? 1u : 0u) << c.stepTimer << " " << c.y;
    if (c.locks) { EXPECT_EQ(gPlayState.LockMarkerList[0].enemy, 12); }
  }
  // Locked: it turns after the heroine instead.
  LockCreate(12);
  She().action = 0;
  She().position = {450.0f, 60.0f, 0.0f};
  E(s).angle = 0.0f;
  EnemyAiStage1(s);
  // The heroine is about 0.08 rad away and the turn in one call is 0.025, so the sensor comes
  // round over several frames. The lock stays a single marker.
  EXPECT_NEAR(E(s).angle, 0.025f, 1e-6f);
  EXPECT_EQ(gPlayState.LockMarkerList.size(), 1u);
}

// The hook is a plain function pointer and cannot carry state, so the count lives in a global that
// each row sets back to 0.
i32 gDefeats = 0;
void CountDefeat(i32) { ++gDefeats; }

TEST_F(Stage1Ai, SensorDiesWithItsBoss) {
  struct Case {
    bool boss;
    i32 routine;
    i32 step;
    bool dies;
  };
  // With a boss present its routine decides: 899 lets the sensor live, 900 ends it. Without one
  // the sensor dies in step 2 but not in step 0, while it is still flying out.
  const Case cases[] = {{true, 899, 1, false}, {true, 900, 1, true}, {false, 0, 2, true}, {false, 0, 0, false}};
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    gDefeats = 0;
    gPlayState.hooks.onDefeated = CountDefeat;
    if (c.boss) E(Add(BossUniqueId, c.routine, 1000)).position[0] = 0.0f;
    i32 s = Add(12, 900, 900);
    E(s).step = c.step;
    E(s).speed = 5.0f;
    i32 r = EnemyAiStage1(s);
    EXPECT_EQ(r, c.dies ? s - 1 : s) << c.boss << c.routine << c.step;
    // The removal must go through the defeat hook, and exactly once; erasing the record alone
    // would leave the count at 0.
    EXPECT_EQ(gDefeats, c.dies ? 1 : 0);
  }
}

TEST_F(Stage1Ai, GunDronesFireTheirBurstsAndDropAway) {
  // last is the final timer on which beams may come, end the timer by which the firing step must
  // be over, and flashes the timers that add an effect.
  struct Case {
    i32 routine;
    TypeId type;
    i32 last, end;
    std::vector<i32> flashes;
  };
  // Beams come on multiples of 4 from 30 on: 32 to 48 for routine 910, which is 5 beams, and 32 to
  // 100 for 911, which is 18. 910 flashes once, 911 every 10 frames.
  const Case cases[] = {{910, 1910, 50, 100, {30}}, {911, 1915, 100, 150, {30, 40, 50, 60, 70, 80, 90, 100}}};
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    BeamList.clear();
    EffectList.clear();
    i32 d = Add(910, c.routine, 910);
    i32 frames = 0;
    while (E(d).step == 0 && frames < 50) {
      EnemyAiStage1(d);
      Tick(d);
      ++frames;
    }
    EXPECT_EQ(frames, 21);
    f32 x = E(d).position[0];
    std::vector<i32> expected;
    for (i32 t = 30; t <= c.last; ++t)
      if (t % 4 == 0) expected.push_back(t);
    std::vector<i32> flashes;
    std::vector<i32> beams;
    for (i32 t = 1; t <= c.end && E(d).step == 1; ++t) {
      E(d).stepTimer = t;
      // Both sizes are taken before the call because one call can add to both pools, as at timer
      // 40 for routine 911.
      size_t b = BeamList.size(), f = EffectList.size();
      EnemyAiStage1(d);
      if (BeamList.size() != b) beams.push_back(t);
      if (EffectList.size() != f) flashes.push_back(t);
    }
    EXPECT_EQ(beams, expected) << c.routine;
    EXPECT_EQ(flashes, c.flashes) << c.routine;
    EXPECT_EQ(E(d).position[0], x) << "never moves while firing";
    EXPECT_EQ(E(d).step, 2);
    EXPECT_EQ(BeamList[0].type, c.type);
    // The drone faces angle 0, so the heading itself is the scatter, at most 0.5 to either side.
    for (const BeamRecord& b : BeamList) EXPECT_LE(std::fabs(b.heading), 0.5f);
    // The drone stays in the table at -299 and is erased once it is below -300.
    E(d).position[1] = -299.0f;
    EXPECT_EQ(EnemyAiStage1(d), d);
    E(d).position[1] = -300.5f;
    EXPECT_EQ(EnemyAiStage1(d), d - 1);
  }
}

TEST_F(Stage1Ai, SentryAppearsBouncesAndSpendsItsBounces) {
  i32 s = Add(950, 950, 950);
  E(s).subStep = 100;
  E(s).scaleX = 0.0f;
  E(s).aux = 0.005f;
  // Appearing takes 40 calls that stay in subStep 100; the next one makes the sentry solid,
  // full-sized and moving.
  for (i32 t = 0; t < 40; ++t) {
    EnemyAiStage1(s);
    Tick(s);
  }
  EXPECT_EQ(E(s).subStep, 100);
  SeedRandom(3);
  u32 seed = CrtRandState();
  EnemyAiStage1(s);
  CrtSrand(seed);
  f32 jitter = GetRandomFloat(-0.25f, 0.25f);
  EXPECT_EQ(E(s).subStep, 200);
  // Exact equality is meant: the replayed draw is added to the same 7.5, so the sums agree to the
  // last bit.
  EXPECT_EQ(E(s).speed, 7.5f + jitter);
  EXPECT_EQ(E(s).hittable, 1);
  EXPECT_EQ(E(s).scaleX, 1.0f);

  // x past the view's edge + 10 but inside + 50: a bounce, unless the age has reached 3000.
  struct Case {
    i32 age;
    f32 x, y;
    f32 heading;
    bool bounces;
  };
  // The view's edges are 320 and 240, so x = 335 and y = 255 lie past the margin of 10. 2999 is
  // the last age that bounces and 3000 the first that does not.
  const Case cases[] = {
      {100, 335.0f, 0.0f, 0.0f, true},     {2999, 335.0f, 0.0f, 0.0f, true},
      {3000, 335.0f, 0.0f, 0.0f, false},   {100, 0.0f, 255.0f, kPi / 2.0f, true},
      {100, 0.0f, 0.0f, kPi / 2.0f, false},
  };
  for (const Case& c : cases) {
    She().position = {0.0f, -1000.0f, 0.0f};  // behind it: never in its sight
    E(s).age = c.age;
    E(s).position[0] = c.x;
    E(s).position[1] = c.y;
    E(s).heading = c.heading;
    // Without speed the sentry stays where the row puts it, so the place alone decides.
    E(s).speed = 0.0f;
    E(s).angle = 0.0f;
    size_t effects = EffectList.size();
    EXPECT_EQ(EnemyAiStage1(s), s);
    // A bounce costs 500 of age. Together with the limit of 3000 this bounds how often a sentry
    // can turn back before it is let out of the view.
    EXPECT_EQ(E(s).age, c.bounces ? c.age + 500 : c.age) << c.age << " " << c.x << " " << c.y;
    EXPECT_EQ(EffectList.size(), effects + (c.bounces ? 1 : 0));
    // At the side edge heading 0 is mirrored to pi or -pi, the same direction, so the sign is
    // dropped. At the top edge pi/2 becomes -pi/2.
    if (c.bounces && c.x != 0.0f) { EXPECT_NEAR(std::fabs(E(s).heading), kPi, 1e-6f); }
    if (c.bounces && c.y != 0.0f) { EXPECT_NEAR(E(s).heading, -kPi / 2.0f, 1e-6f); }
  }
  // Past margin 50 it leaves.
  E(s).position[0] = 375.0f;
  EXPECT_EQ(EnemyAiStage1(s), s - 1);
}

TEST_F(Stage1Ai, SentrySightStreamsFireAtTheHeroine) {
  struct Case {
    i32 age;
    f32 y;
    i32 action;
    bool lock;
    bool fires;
  };
  // At a distance of 500, y = 25 is 0.05 rad off the axis and 95 about 0.19. Age 10 fires and 11
  // does not, action 12 hides the heroine, and y = 95 is fired at only when a lock is set.
  const Case cases[] = {
      {10, 25.0f, 0, false, true},   {11, 25.0f, 0, false, false}, {10, 150.0f, 0, false, false},
      {10, 25.0f, 12, false, false}, {10, 95.0f, 0, false, false}, {10, 95.0f, 0, true, true},
  };
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    BeamList.clear();
    gPlayState.LockMarkerList.clear();
    if (c.lock) LockCreate(12);
    i32 s = Add(950, 950, 950);
    E(s).subStep = 200;
    E(s).age = c.age;
    E(s).aux = 0.005f;
    She().position = {500.0f, c.y, 0.0f};
    She().action = c.action;
    EnemyAiStage1(s);
    EXPECT_EQ(BeamList.size(), c.fires ? 1u : 0u) << c.age << " " << c.y << " " << c.action;
    // Without a lock the sentry keeps turning by aux each call, 0.005 here.
    if (!c.lock) { EXPECT_NEAR(E(s).angle, 0.005f, 1e-7f); }
    if (c.fires) {
      EXPECT_EQ(BeamList[0].type, 1900);
      // The beam starts 10 ahead along the angle the sentry has after this call's turn.
      EXPECT_NEAR(BeamList[0].position.x, 10.0f * std::cos(E(s).angle), 1e-4f);
    }
  }
  // The boss clears a sentry through its defeat reaction.
  std::vector<EnemyRecord>().swap(EnemyTable);
  i32 s = Add(951, 950, 950);
  // subStep 900 removes the sentry in the very next call.
  E(s).subStep = 900;
  EXPECT_EQ(EnemyAiStage1(s), s - 1);
  EXPECT_TRUE(EnemyTable.empty());
}

// The escorts as the boss makes them through the stage's create function, beside a boss record of
// the test's own, run by the update walk.
TEST_F(Stage1Ai, EscortsMadeByTheCreateFunctionLiveTheirWholeRoad) {
  gPlayState.hooks.create = EnemyCreateStage1;
  gPlayState.hooks.enemyAi = EnemyAiStage1;
  gPlayState.hooks.onDefeated = EnemyDefeatedStage1;
  i32 boss = Add(BossUniqueId, 0, 1000);
  E(boss).position[0] = 100.0f;
  // The create function gives the new record's index, and a negative one means that none was made.
  // The sensor has the fixed ID 12, the number its lock marker carries.
  i32 sensor = EnemyCreateStage1(900);
  ASSERT_GE(sensor, 0);
  EXPECT_EQ(E(sensor).uniqueId, 12);
  E(sensor).position[0] = 100.0f;
  E(sensor).speed = 5.0f;
  for (i32 k = 0; k < 3; ++k) {
    i32 d = EnemyCreateStage1(910);
    ASSERT_GE(d, 0);
    E(d).position[0] = 100.0f;
    // The three drones fly off at 0, 60 and 120 degrees.
    E(d).heading = E(d).angle = (f32)k * kPi / 3.0f;
  }
  i32 sentry = EnemyCreateStage1(950);
  ASSERT_GE(sentry, 0);
  E(sentry).position[0] = 150.0f;
  E(sentry).heading = E(sentry).angle = kPi / 4.0f;
  E(sentry).scaleX = 0.0f;
  E(sentry).subStep = 100;
  E(sentry).aux = 0.005f;
  E(sentry).hittable = 0;
  She().position = {300.0f, 0.0f, 0.0f};
  She().hp = 100;

  auto count = [](i32 kind) {
    i32 n = 0;
    for (const EnemyRecord& e : EnemyTable) n += e.kind == kind;
    return n;
  };
  i32 lockedAt = -1, dronesGoneAt = -1, sentryUp = -1;
  std::vector<TypeId> types;
  for (i32 f = 1; f <= 1500; ++f) {
    // Advanced by hand, as the sensor's orbit point swings with it.
    gPlayState.frameIndex = (u32)f;
    EnemyUpdate();
    // Types are gathered before the pools are emptied. Nothing else in this loop moves or removes
    // beams and effects, so they would pile up over the 1500 frames.
    for (const BeamRecord& b : BeamList)
      if (std::find(types.begin(), types.end(), b.type) == types.end()) types.push_back(b.type);
    BeamList.clear();
    EffectList.clear();
    if (lockedAt < 0 && !gPlayState.LockMarkerList.empty()) lockedAt = f;
    if (dronesGoneAt < 0 && count(910) == 0) dronesGoneAt = f;
    // The sentry was made last and so is at the back of the table while it lives. Its index shifts
    // when earlier records are erased, so it is looked up anew each frame.
    i32 s = EnemyFindById(EnemyTable.back().uniqueId);
    if (sentryUp < 0 && count(950) == 1 && EnemyTable[(size_t)s].kind == 950 && EnemyTable[(size_t)s].hittable)
      sentryUp = f;
  }
  // Thrown out for 100 frames and closing in first: no lock before.
  EXPECT_GT(lockedAt, 101);
  ASSERT_FALSE(gPlayState.LockMarkerList.empty());
  EXPECT_EQ(gPlayState.LockMarkerList[0].enemy, 12);
  // 21 frames out, 100 firing, then the drop below -300.
  EXPECT_GT(dronesGoneAt, 121);
  EXPECT_LT(dronesGoneAt, 400);
  // Forty frames of appearing and then the frame that makes it hittable, in line with the sentry's
  // own test.
  EXPECT_EQ(sentryUp, 41);
  EXPECT_EQ(count(950), 0) << "the sentry has left the view";
  EXPECT_NE(std::find(types.begin(), types.end(), 1910), types.end());
  EXPECT_NE(std::find(types.begin(), types.end(), 1900), types.end()) << "the sentry saw the heroine";

  // The boss in its defeat takes the sensor with it through the sensor's defeat reaction.
  ASSERT_EQ(count(900), 1);
  // The boss's index is looked up again, since records were erased during the run. One update with
  // routine 900 is enough to take the sensor away.
  E(EnemyFindById(BossUniqueId)).routine = 900;
  EnemyUpdate();
  EXPECT_EQ(count(900), 0);
}

}  // namespace
