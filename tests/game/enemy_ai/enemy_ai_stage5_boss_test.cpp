// The stage-5 boss's attachments, made by the stage's own create events and driven the way the boss
// drives them: the tests write the boss's orders (step, subStep, stepTimer 0) by hand. Random draws
// are checked by drawing them again from the generator's state before the call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_update.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/player/player_list.h"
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

#include "tests/game/enemy_ai/enemy_ai_fixture.h"

namespace {

// Looks the record up anew at each use. EnemyTable is a vector and grows when the boss makes
// attachments, so a reference kept across a call could dangle, while the index stays good until
// something is erased.
EnemyRecord& E(i32 i) { return EnemyTable[(size_t)i]; }

// Stands in for the stage's create hook and answers -1, the index of no record, so a test can see
// what the cannon does when nothing could be made.
i32 CreateFails(i32) { return -1; }

// AngleWrap works in place; this form returns the result so it can sit inside an expression.
// Comparing a wrapped difference with zero treats angles a full turn apart as equal.
f32 Wrapped(f32 a) {
  AngleWrap(&a);
  return a;
}

// Shared ground for the boss's attachments: a test makes the boss or a single attachment, writes
// its orders into the record, then drives EnemyAiStage5 either with a timer it chooses (Call) or
// with one that runs on (Tick). The draws are repeatable because SetUp seeds the generator.
class Stage5BossPartsTest : public EnemyAiFixture {
 protected:
  void SetUp() override {
    StartStage(14, 0, EnemyCreateStage5, EnemyAiStage5);
    gModelSetTable.idCounter = 100;
    gPlayState.arenaHalfWidth = 320.0f;
    gPlayState.arenaHalfHeight = 240.0f;
    AddHeroine(-100.0f, -150.0f);
    SeedRandom(47);
  }
  // One call of the behaviour with the timer the walk would hand it.
  static void Call(i32 i, i32 t) {
    // The timer is overwritten before each call, so a test can jump straight to the frame it cares
    // about; whatever the behaviour wrote to stepTimer in the call before is lost. Use Tick where
    // the behaviour resets its own timer.
    E(i).stepTimer = t;
    ReopenSounds();
    EXPECT_EQ(EnemyAiStage5(i), i);
  }
  // One call, then the timer raised as the walk raises it.
  static i32 Tick(i32 i) {
    ReopenSounds();
    // A result other than i means the record was erased. The timer is then left alone, since the
    // index may name another record or none.
    const i32 r = EnemyAiStage5(i);
    if (r == i) E(i).stepTimer += 1;
    return r;
  }
  // The boss and its eighteen parts; the index of the part of that kind.
  static void MakeBoss() { ASSERT_GE(EnemyCreateStage5(1000), 0); }
  // Finds by kind, so it relies on the table holding one boss; tests that make a second one call
  // Clear first.
  static i32 Part(i32 kind) { return EnemyFindByKind(kind); }
};

// ---- Frame parts, hands and the cannon: showing ---------------------------------------------------

TEST_F(Stage5BossPartsTest, PartsStayHiddenUntilShownThenFadeInOverAHundredFrames) {
  MakeBoss();
  const i32 kinds[] = {1001, 2000, 2005, 2020, 2025, 2030, 2035, 2040, 2050, 2051, 2055, 2056, 2090, 2010, 2015, 2070};
  for (i32 kind : kinds) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    const i32 i = Part(kind);
    ASSERT_GE(i, 0);
    // A visible size to start from, so the zero expected below proves that the behaviour wrote it
    // and did not merely leave it.
    E(i).scaleY = 0.5f;
    // The two hands are given their wandering order while step is still 0: an order alone must not
    // make a hand appear. It is taken back before the showing starts.
    E(i).subStep = kind == 2010 || kind == 2015 ? 100 : 0;
    for (i32 t = 0; t < 30; ++t) Call(i, t);
    EXPECT_EQ(E(i).scaleY, 0.0f);
    EXPECT_EQ(E(i).hittable, 0);
    E(i).subStep = 0;
    E(i).step = 100;
    i32 frames = 0;
    // The limit of 200 ends the loop for a part that fails to grow; the bounds after it then
    // report the failure.
    while (E(i).scaleY < 1.0f && frames < 200) {
      EXPECT_EQ(E(i).hittable, 0);
      Call(i, frames);
      ++frames;
    }
    // Small float steps added up can end just short of 1, which costs one more call, so both 100
    // and 101 are accepted.
    EXPECT_GE(frames, 100);
    EXPECT_LE(frames, 101);
    EXPECT_EQ(E(i).scaleY, 1.0f);
    // Only the cannon turns into a target once fully shown.
    EXPECT_EQ(E(i).hittable, kind == 2070 ? 1 : 0);
    // One more call at full size shows that the scale is held at 1 and does not grow past it.
    Call(i, 0);
    EXPECT_EQ(E(i).scaleY, 1.0f);
    E(i).step = 0;
    Call(i, 0);
    EXPECT_EQ(E(i).scaleY, 0.0f) << "hidden again at once";
    EXPECT_EQ(E(i).hittable, 0);
  }
}

// ---- Hands --------------------------------------------------------------------------------------

struct HandDraws {
  // What one wandering pick draws: the length of the move in frames, then the distance and
  // direction of the new point. With the ranges used below, the direction lies between -3pi/4 and
  // 0.
  i32 frames;
  f32 d, a;
};

// Looks ahead at the next pick without using it up: the state is saved, the draws are made in the
// order the behaviour makes them, and the state is put back so the next call draws the same
// numbers. Swapping two of these lines would change the values.
HandDraws DrawHandPick() {
  const u32 state = CrtRandState();
  HandDraws h;
  h.frames = GetRandomInt(0, 100) + 150;
  h.d = GetRandomFloat(80.0f, 100.0f);
  h.a = GetRandomFloat(-kPi / 4.0f, kPi / 2.0f) - kPi / 2.0f;
  CrtSrand(state);
  return h;
}

TEST_F(Stage5BossPartsTest, HandWandersToItsPickInOneMoreStepThanFramesThenRestsAndPicksAgain) {
  MakeBoss();
  const i32 h = Part(2010);
  E(h).step = 100;
  E(h).subStep = 100;
  E(h).mirror = 0;
  E(h).angle = 0.3f;
  E(h).pivotOffset[0] = 20.0f;
  E(h).pivotOffset[1] = -10.0f;

  // The pick is made by the call that reads 1, not 0, so the test starts there.
  E(h).stepTimer = 1;
  for (i32 cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(testing::Message() << "cycle " << cycle);
    const HandDraws pick = DrawHandPick();
    const f32 px = pick.d * std::cos(pick.a), py = pick.d * std::sin(pick.a);
    const f32 sx = E(h).pivotOffset[0], sy = E(h).pivotOffset[1];
    const u32 before = CrtRandState();
    Tick(h);
    EXPECT_NE(CrtRandState(), before);
    // The pick sets the timer back so that the move ends at 300, and Tick adds one. With 200
    // frames drawn the timer becomes 100, then 101; the calls reading 100 to 300 all move the
    // hand, which makes 201 moves.
    EXPECT_EQ(E(h).stepTimer, 300 - pick.frames + 1);
    EXPECT_EQ(E(h).motion, 1);
    // The speed is measured from where the hand stood before the call to the picked point, spread
    // over the drawn frames.
    EXPECT_NEAR(E(h).speed, std::hypot(px - sx, py - sy) / (f32)pick.frames, 1e-4f);
    EXPECT_NEAR(E(h).heading, std::atan2(py - sy, px - sx), 1e-5f);

    // The pick frame is the first of F + 1 moves; then the hand rests until stepTimer 500.
    i32 moves = 1;
    f32 lastX = E(h).pivotOffset[0], lastY = E(h).pivotOffset[1];
    for (i32 t = E(h).stepTimer; t <= 500; t = E(h).stepTimer) {
      const u32 state = CrtRandState();
      Tick(h);
      EXPECT_EQ(CrtRandState(), state) << "no draw between picks";
      // A move is counted by a change of position, so resting calls add nothing.
      if (E(h).pivotOffset[0] != lastX || E(h).pivotOffset[1] != lastY) ++moves;
      lastX = E(h).pivotOffset[0];
      lastY = E(h).pivotOffset[1];
      // The behaviour has put its timer back to 0 and Tick has raised it to 1. Without the break
      // the loop condition would hold again and run straight into the next cycle.
      if (t == 500) {
        EXPECT_EQ(E(h).stepTimer, 1) << "the next call picks again";
        break;
      }
    }
    EXPECT_EQ(moves, pick.frames + 1);
    // One move more than the frames drawn carries the hand slightly past its point: 201 moves at
    // 1/200 of the way end at 1.005 of the distance.
    const f32 over = (f32)(pick.frames + 1) / (f32)pick.frames;
    EXPECT_NEAR(E(h).pivotOffset[0], sx + (px - sx) * over, 0.01f);
    EXPECT_NEAR(E(h).pivotOffset[1], sy + (py - sy) * over, 0.01f);
  }
}

// The turn to the picked attitude never passes through the direction behind the boss: pi for a
// boss facing one way, 0 for the other.
TEST_F(Stage5BossPartsTest, HandTurnAvoidsTheBossesBackAndTakesTheLongWayWhenItMust) {
  MakeBoss();
  const i32 h = Part(2015);
  struct Case {
    u8 mirror;
    f32 angle;
  };
  const Case cases[] = {{0, 2.5f}, {0, -2.8f}, {0, 0.2f}, {0, -1.0f}, {1, 0.4f}, {1, -0.3f}, {1, 2.9f}, {1, -2.0f}};
  i32 longWays = 0;
  for (const Case& c : cases) {
    // Many seeds for each start angle, so that the picked attitudes spread over their whole range
    // and both turning directions occur.
    for (i32 seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(testing::Message() << "mirror " << (int)c.mirror << " angle " << c.angle << " seed " << seed);
      SeedRandom((u32)seed);
      E(h).subStep = 100;
      E(h).mirror = c.mirror;
      E(h).angle = c.angle;
      const HandDraws pick = DrawHandPick();
      // The attitude follows from the direction of the picked point. Directions from -3pi/4 to 0
      // give about -2.28 to 1.25, so the unmirrored target itself never lies at pi.
      f32 theta = std::atan2(pick.d * std::sin(pick.a), pick.d * std::cos(pick.a)) * 1.5f + 1.25f;
      // The other facing mirrors the attitude left to right; the forbidden direction moves from pi
      // to 0 with it.
      if (c.mirror == 1) theta = kPi - theta;
      theta = Wrapped(theta);
      Call(h, 1);
      // aux holds the turn for one frame, so times the drawn frames it gives the whole turn with
      // its sign, which may be longer than half a revolution.
      const f32 turn = E(h).aux * (f32)pick.frames;
      EXPECT_NEAR(Wrapped(c.angle + turn - theta), 0.0f, 1e-3f) << "ends on the attitude";
      // How far the hand would turn, in the turn's own direction, before it points behind.
      const f32 back = c.mirror == 0 ? kPi : 0.0f;
      // Wrapped gives the short way to the back; if the hand turns the other way, a full turn is
      // added or taken off. From 2.5 the back at pi is 0.64 ahead, but for a negative turn it is
      // 0.64 - 6.28 = -5.64, so a turn of -4.5 stops before it.
      f32 toBack = Wrapped(back - c.angle);
      if (turn > 0.0f && toBack <= 0.0f) toBack += kTwoPi;
      if (turn < 0.0f && toBack >= 0.0f) toBack -= kTwoPi;
      EXPECT_LT(std::fabs(turn), std::fabs(toBack)) << "passes through " << back;
      if (std::fabs(turn) > kPi) ++longWays;
    }
  }
  // Guards the test itself: at least one sampled case must need more than half a revolution, or
  // the long way would have gone untried.
  EXPECT_GT(longWays, 0);

  // The case of a target attitude of -2.0 from 2.5: -4.50 through 0 instead of +1.78 through pi.
  i32 seed = 1;
  HandDraws pick{};
  for (; seed < 5000; ++seed) {
    SeedRandom((u32)seed);
    pick = DrawHandPick();
    // Stops at a seed whose target attitude is within 0.01 of -2.0. DrawHandPick restored the
    // state, so the call below draws this very pick, and the wider tolerance of 0.02 at the end
    // covers the inexact match.
    if (std::fabs(pick.a * 1.5f + 1.25f + 2.0f) < 0.01f) break;
  }
  ASSERT_LT(seed, 5000);
  E(h).mirror = 0;
  E(h).angle = 2.5f;
  Call(h, 1);
  EXPECT_NEAR(E(h).aux * (f32)pick.frames, -4.5f, 0.02f);
}

TEST_F(Stage5BossPartsTest, HandPosesReachTheirPointAndAttitudeInFiftyFrames) {
  MakeBoss();
  const i32 h = Part(2010);
  struct Case {
    i32 subStep;
    u8 mirror;
    // rotate is the direction of the pose's point, 150 from the pivot, and is the same for both
    // facings. rho is the attitude and is mirrored as pi minus the angle: 0.5 becomes 2.64, and
    // -0.5 becomes 3.64, which wraps to -2.64.
    f32 rotate, rho;
  };
  const Case cases[] = {
      {200, 0, 0.0f, 0.0f},  {200, 1, 0.0f, kPi},         {210, 0, 0.5f, 0.5f},
      {210, 1, 0.5f, 2.6415927f}, {220, 0, -0.5f, -0.5f}, {220, 1, -0.5f, -2.6415927f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "subStep " << c.subStep << " mirror " << (int)c.mirror);
    E(h).subStep = c.subStep;
    E(h).mirror = c.mirror;
    E(h).angle = 1.0f;
    E(h).pivotOffset[0] = 40.0f;
    E(h).pivotOffset[1] = -70.0f;
    E(h).stepTimer = 0;
    // Kept to show that a pose, unlike wandering, draws nothing from the generator at any point up
    // to the call reading 400.
    const u32 state = CrtRandState();
    // These 51 calls read timers 0 to 50, so the pose must be complete once the call reading 50
    // has run.
    for (i32 f = 0; f < 51; ++f) Tick(h);
    EXPECT_NEAR(E(h).pivotOffset[0], 150.0f * std::cos(c.rotate), 0.01f);
    EXPECT_NEAR(E(h).pivotOffset[1], 150.0f * std::sin(c.rotate), 0.01f);
    EXPECT_NEAR(Wrapped(E(h).angle - c.rho), 0.0f, 1e-4f);
    const f32 px = E(h).pivotOffset[0];
    while (E(h).stepTimer < 400) Tick(h);
    EXPECT_EQ(E(h).pivotOffset[0], px) << "holds the pose";
    EXPECT_EQ(CrtRandState(), state);
    Tick(h);  // the call reading 400
    // Pose 200 hands over to wandering: its timer is reset to 0 and raised to 1 by Tick, which is
    // the value that triggers a pick on the next call.
    if (c.subStep == 200) {
      EXPECT_EQ(E(h).subStep, 100);
      EXPECT_EQ(E(h).stepTimer, 1);
      // The angle must come back wrapped, because wandering works out its turn from it.
      EXPECT_GE(E(h).angle, -kPi);
      EXPECT_LE(E(h).angle, kPi);
      Tick(h);
      EXPECT_NE(CrtRandState(), state) << "wanders again on the next call";
    } else {
      // Runs well past 400, the point where pose 200 gives way, to show that the other two hold
      // until the boss writes a new order.
      for (i32 f = 0; f < 300; ++f) Tick(h);
      EXPECT_EQ(E(h).subStep, c.subStep) << "a pose never ends by itself";
      EXPECT_EQ(E(h).pivotOffset[0], px);
    }
  }
}

// ---- Cowls --------------------------------------------------------------------------------------

TEST_F(Stage5BossPartsTest, CowlOpensForItsTimeThenClosesItself) {
  MakeBoss();
  const i32 c = Part(2060);
  Call(c, 0);
  EXPECT_EQ(E(c).scaleY, 0.0f) << "closed as made";
  // The order to open is step 1. The cowl writes step back to 0 itself when it has closed, which
  // is how the loop below finds the end.
  E(c).step = 1;
  E(c).stepTimer = 0;
  std::vector<i32> hittable;
  i32 closedAt = -1;
  for (i32 f = 0; f < 400 && closedAt < 0; ++f) {
    const i32 t = E(c).stepTimer;
    Tick(c);
    // Noted under the timer the call read, not the raised one, so the frames compare directly with
    // the cowl's own timer.
    if (E(c).hittable) hittable.push_back(t);
    if (E(c).step == 0) closedAt = t;
  }
  ASSERT_FALSE(hittable.empty());
  // Opening takes about 40 frames, the cowl can be hit until 300, and closing takes about 40 more.
  // The margin of one frame on each side allows for float steps that just miss the end.
  EXPECT_GE(hittable.front(), 39);
  EXPECT_LE(hittable.front(), 41);
  EXPECT_EQ(hittable.back(), 300);
  // The count equals the span, so there was no gap: hittable from 40 to 300 must give exactly 261
  // entries.
  EXPECT_EQ(hittable.size(), (size_t)(hittable.back() - hittable.front() + 1));
  EXPECT_GE(closedAt, 339);
  EXPECT_LE(closedAt, 341);
  Tick(c);
  EXPECT_EQ(E(c).scaleY, 0.0f);
  EXPECT_EQ(E(c).hittable, 0);
}

TEST_F(Stage5BossPartsTest, CowlMotionsFollowTheBossesFacing) {
  MakeBoss();
  struct Case {
    i32 kind;
    u8 mirror;
    i32 motion;
  };
  // The two cowls swap motions 68 and 69, and each swaps again when the boss turns round.
  const Case cases[] = {{2060, 0, 68}, {2060, 1, 69}, {2065, 0, 69}, {2065, 1, 68}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << k.kind << " mirror " << (int)k.mirror);
    const i32 c = Part(k.kind);
    E(c).mirror = k.mirror;
    // A frame planted in mid-motion: choosing the motion on each call must not restart the
    // animation.
    E(c).motionFrame = 7;
    Call(c, 5);
    EXPECT_EQ(E(c).motion, k.motion);
    EXPECT_EQ(E(c).motionFrame, 7);
  }
}

// ---- Cannon -------------------------------------------------------------------------------------

struct Shot {
  // One missile as the tests compare it: the timer of the call that fired it, its type and its
  // heading.
  i32 t;
  TypeId type;
  f32 angle;
};

// Calls the cannon from t = 0 on until it closes its order; the missiles it fires, by frame.
std::vector<Shot> RunOrder(i32 c, i32* endedAt, bool* soundEveryShotFrame) {
  std::vector<Shot> shots;
  *endedAt = -1;
  *soundEveryShotFrame = true;
  for (i32 t = 0; t < 1000; ++t) {
    const size_t before = MissileList.size();
    // Every sound gate is opened before the call, so a closed gate 16 afterwards means that this
    // call played sound 16.
    for (SoundEffectGate& g : gSoundEffect.gates) g = {0, 1, 0};
    E(c).stepTimer = t;
    EnemyAiStage5(c);
    // The missiles this call added sit past the old size, in the order they were fired; the tests
    // rely on that order.
    for (size_t m = before; m < MissileList.size(); ++m) shots.push_back({t, MissileList[m].type, MissileList[m].heading});
    const bool sounded = gSoundEffect.gates[16].mayPlay == 0;
    // Checked both ways: a shot without the sound fails, and so does the sound without a shot.
    if (sounded != (MissileList.size() != before)) *soundEveryShotFrame = false;
    // The cannon ends an order by clearing subStep and its timer. If that never happens, endedAt
    // stays -1 and the caller's check fails.
    if (E(c).subStep == 0) {
      EXPECT_EQ(E(c).stepTimer, 0);
      *endedAt = t;
      break;
    }
  }
  return shots;
}

TEST_F(Stage5BossPartsTest, CannonVolleyHundredByDifficulty) {
  struct Single {
    i32 t;
    f32 offset;
  };
  struct Case {
    u32 difficulty;
    // every must not be 0, since the expected list takes a remainder by it; the last row has no
    // pairs and uses 1. That order fires nothing but must still run its full length to 200.
    i32 pairs, every;
    // Step of the first sweep from one pair to the next. The second sweep moves by 0.5 at each
    // difficulty, so the two match on the lowest one and drift apart above it.
    f32 m1;
    std::vector<Single> singles;
  };
  const Case cases[] = {
      {0, 6, 10, 0.5f, {}},
      {1, 8, 8, 0.4f, {{100, 0.9f}, {120, -0.9f}, {140, 1.8f}, {160, -1.8f}}},
      {2, 10, 6, 0.3f, {{100, 0.8f}, {110, -0.8f}, {120, 1.6f}, {130, -1.6f}, {140, 2.4f}, {150, -2.4f}}},
      {3, 0, 1, 0.0f, {}},
  };
  const f32 a = 0.7f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
    Clear();
    MakeBoss();
    gPlayState.difficulty = c.difficulty;
    const i32 cannon = Part(2070);
    E(cannon).step = 100;
    E(cannon).subStep = 100;
    E(cannon).angle = a;
    E(cannon).position[0] = 30.0f;
    E(cannon).position[1] = -40.0f;
    // Expected: on each frame the single first, then the pair.
    std::vector<Shot> want;
    // Builds the expected list in firing order. At difficulty 1 and frame 140 the single at a +
    // 1.8 comes first, then pair number 5 at a - 3.0 + 2.0 and a + 3.0 - 2.5, that is a - 1.0 and
    // a + 0.5.
    for (i32 t = 100; t < 200; ++t) {
      for (const Single& s : c.singles)
        if (s.t == t) want.push_back({t, 5920, a + s.offset});
      if ((t - 100) % c.every == 0 && (t - 100) / c.every < c.pairs) {
        const f32 k = (f32)((t - 100) / c.every);
        want.push_back({t, 5900, a - 3.0f + k * c.m1});
        want.push_back({t, 5900, a + 3.0f - k * 0.5f});
      }
    }
    i32 ended = 0;
    bool sounds = false;
    const std::vector<Shot> got = RunOrder(cannon, &ended, &sounds);
    EXPECT_EQ(ended, 200);
    EXPECT_TRUE(sounds);
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].t, want[k].t) << k;
      EXPECT_EQ(got[k].type, want[k].type) << k;
      EXPECT_NEAR(got[k].angle, want[k].angle, 1e-5f) << k;
    }
    for (const MissileRecord& m : MissileList) {
      EXPECT_EQ(m.owner, (ObjectHandle)E(cannon).uniqueId);
      EXPECT_EQ(m.side, 2);
    }
    if (c.difficulty == 2) {
      // The last pair: the first sweep at a - 0.3, the second already across the aim at a - 1.5.
      EXPECT_NEAR(got.back().angle, a - 1.5f, 1e-5f);
      EXPECT_NEAR(got[got.size() - 2].angle, a - 0.3f, 1e-5f);
    }
  }
}

TEST_F(Stage5BossPartsTest, CannonCrossingAndSideVolleys) {
  MakeBoss();
  const i32 cannon = Part(2070);
  const f32 a = -0.4f;
  E(cannon).step = 100;
  E(cannon).angle = a;

  // 110: fifteen pairs, each missile with its own stray, the first missile's drawn first.
  E(cannon).subStep = 110;
  std::vector<f32> strays;
  {
    const u32 state = CrtRandState();
    // All thirty strays can be drawn ahead of time only because nothing else draws while this
    // order runs. Even entries belong to the first missile of a pair, odd ones to the second.
    for (i32 k = 0; k < 30; ++k) strays.push_back(GetRandomFloat(-0.5f, 0.5f));
    CrtSrand(state);
  }
  i32 ended = 0;
  bool sounds = false;
  std::vector<Shot> got = RunOrder(cannon, &ended, &sounds);
  EXPECT_EQ(ended, 200);
  EXPECT_TRUE(sounds);
  ASSERT_EQ(got.size(), 30u);
  for (i32 k = 0; k < 15; ++k) {
    EXPECT_EQ(got[(size_t)(2 * k)].t, 100 + 6 * k);
    EXPECT_EQ(got[(size_t)(2 * k)].type, 5900u);
    EXPECT_NEAR(got[(size_t)(2 * k)].angle, a - 3.0f + (f32)k * 0.5f + strays[(size_t)(2 * k)], 1e-5f);
    EXPECT_NEAR(got[(size_t)(2 * k + 1)].angle, a + 3.0f - (f32)k * 0.5f + strays[(size_t)(2 * k + 1)], 1e-5f);
  }

  // 120: four pairs of type 5921 to the sides.
  MissileList.clear();
  // The finished order left subStep at 0, so the cannon needs a new order before it can run again.
  E(cannon).subStep = 120;
  got = RunOrder(cannon, &ended, &sounds);
  EXPECT_EQ(ended, 150);
  // Offsets from the two sides, with opposite signs so that each pair mirrors about the aim: the
  // first goes out at a - pi/2 + 0.8 and a + pi/2 - 0.8.
  const f32 spread[] = {0.8f, 0.4f, -0.4f, -0.8f};
  ASSERT_EQ(got.size(), 8u);
  for (i32 k = 0; k < 4; ++k) {
    EXPECT_EQ(got[(size_t)(2 * k)].t, 80 + 20 * k);
    EXPECT_EQ(got[(size_t)(2 * k)].type, 5921u);
    EXPECT_NEAR(got[(size_t)(2 * k)].angle, a - kPi / 2.0f + spread[k], 1e-5f);
    EXPECT_NEAR(got[(size_t)(2 * k + 1)].angle, a + kPi / 2.0f - spread[k], 1e-5f);
  }
}

TEST_F(Stage5BossPartsTest, CannonPlacesTheBombAheadAndTheLaserWithIt) {
  struct Case {
    // Timers at which the order makes the bomb, fires the laser and ends; -1 stands for an order
    // without a laser.
    i32 order, bombAt, laserAt, endsAt;
  };
  const Case cases[] = {{200, 150, -1, 350}, {210, 50, 100, 250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "order " << c.order);
    Clear();
    MakeBoss();
    const i32 cannon = Part(2070);
    E(cannon).step = 100;
    E(cannon).subStep = c.order;
    E(cannon).angle = 2.0f;
    E(cannon).heading = -1.25f;
    E(cannon).position[0] = -60.0f;
    E(cannon).position[1] = 90.0f;
    const size_t parts = EnemyTable.size();
    i32 bombAt = -1, laserAt = -1, ended = -1;
    for (i32 t = 0; t < 1000 && ended < 0; ++t) {
      const size_t enemies = EnemyTable.size(), lasers = LaserList.size();
      Call(cannon, t);
      // The table growing is the sign that the bomb was made; its sound has to come in the same
      // call.
      if (EnemyTable.size() != enemies) {
        bombAt = t;
        EXPECT_TRUE(Played(50));
      }
      if (LaserList.size() != lasers) {
        laserAt = t;
        EXPECT_TRUE(Played(17));
      }
      if (E(cannon).subStep == 0) ended = t;
    }
    EXPECT_EQ(bombAt, c.bombAt);
    EXPECT_EQ(laserAt, c.laserAt);
    EXPECT_EQ(ended, c.endsAt);
    ASSERT_EQ(EnemyTable.size(), parts + 1);
    // This reference can be kept because nothing is added to the table after it is taken.
    const EnemyRecord& bomb = EnemyTable.back();
    EXPECT_EQ(bomb.kind, 4000);
    EXPECT_EQ(bomb.routine, 4000);
    EXPECT_EQ(bomb.subStep, 0);
    // The bomb has no parent, so it stands on its own from here on; it copies the cannon's angle
    // and heading at the moment it is made.
    EXPECT_EQ(bomb.parentId, -1);
    EXPECT_EQ(bomb.hittable, 0);
    EXPECT_NEAR(bomb.position[0], -60.0f + 150.0f * std::cos(2.0f), 1e-3f);
    EXPECT_NEAR(bomb.position[1], 90.0f + 150.0f * std::sin(2.0f), 1e-3f);
    EXPECT_EQ(bomb.angle, 2.0f);
    EXPECT_EQ(bomb.heading, -1.25f);
    EXPECT_EQ(bomb.speed, 0.0f);
    EXPECT_EQ(bomb.scaleX, 1.0f);
    if (c.laserAt >= 0) {
      ASSERT_EQ(LaserList.size(), 1u);
      EXPECT_EQ(LaserList[0].type, 5990);
      EXPECT_EQ(LaserList[0].owner, (u32)E(cannon).uniqueId);
      // The laser starts 100 ahead of the cannon along its angle, nearer than the bomb's 150.
      EXPECT_NEAR(LaserList[0].pos.x, -60.0f + 100.0f * std::cos(2.0f), 1e-3f);
      EXPECT_NEAR(LaserList[0].pos.y, 90.0f + 100.0f * std::sin(2.0f), 1e-3f);
    }
  }
}

TEST_F(Stage5BossPartsTest, CannonWritesNothingWhenTheBombCannotBeMade) {
  MakeBoss();
  // Replaced after the boss and its parts exist, so only the bomb's creation fails.
  gPlayState.hooks.create = CreateFails;
  const i32 cannon = Part(2070);
  E(cannon).step = 100;
  E(cannon).subStep = 210;
  const size_t parts = EnemyTable.size();
  const std::vector<EnemyRecord> was = EnemyTable;
  // Timer 50 is the call on which order 210 makes its bomb.
  Call(cannon, 50);
  EXPECT_EQ(EnemyTable.size(), parts);
  for (size_t k = 0; k < parts; ++k) {
    // The cannon may change its own record; every other record must keep the routine and position
    // it had, since -1 must not be taken for an index to write through.
    if ((i32)k == cannon) continue;
    EXPECT_EQ(EnemyTable[k].routine, was[k].routine) << k;
    EXPECT_EQ(EnemyTable[k].position[0], was[k].position[0]) << k;
  }
}

// ---- Singularity bomb ---------------------------------------------------------------------------

class Stage5BombTest : public Stage5BossPartsTest {
 protected:
  void SetUp() override {
    Stage5BossPartsTest::SetUp();
    // The bomb is made without the boss, so it is alone in the table and an empty table means that
    // it erased itself.
    bomb_ = EnemyCreateStage5(4000);
    E(bomb_).routine = 4000;
    E(bomb_).position[0] = 50.0f;
    E(bomb_).position[1] = 60.0f;
    E(bomb_).heading = 0.25f;
  }
  i32 bomb_ = -1;
};

TEST_F(Stage5BombTest, PullsTheHeroineAndGrowsItsDamageThroughTheBurstThenErasesItself) {
  gPlayState.difficulty = 2;
  std::vector<i32> sprays, inflows, cores;
  i32 calls = 0;
  bool erased = false;
  for (i32 frame = 0; frame < 400 && !erased; ++frame) {
    // Read before the update, which raises it, so every check below speaks of the timer the
    // behaviour saw.
    const i32 t = E(bomb_).stepTimer;
    const Vector3 was = PlayerList[0].position;
    // Direction from the bomb out to her as she stood before the update; the pull is the same
    // direction subtracted.
    const f32 g = std::atan2(was.y - 60.0f, was.x - 50.0f);
    // The bomb makes a new flash on each frame, so the list is emptied to leave just this frame's.
    FlashList.clear();
    const size_t beams = BeamList.size();
    const i32 coresBefore = (i32)std::count_if(EffectList.begin(), EffectList.end(),
                                               [](const EffectRecord& e) { return e.type == 5910; });
    ReopenSounds();
    // Goes through the whole enemy walk and not the behaviour alone, so the walk raises the timer
    // and carries out the erasing.
    EnemyUpdate();
    ++calls;
    if (EnemyTable.empty()) {
      erased = true;
      EXPECT_EQ(t, 301);
      break;
    }
    // Beams past the old size are new. Frame 210 is left out because the burst removes beams,
    // after which the old size no longer marks where the new ones start.
    for (size_t b = beams; b < BeamList.size() && t != 210; ++b) {
      if (BeamList[b].type == 5950) sprays.push_back(t);
      if (BeamList[b].type == 5910) {
        inflows.push_back(t);
        EXPECT_GE(BeamList[b].speed, 10.0f);
        EXPECT_LE(BeamList[b].speed, 30.0f);
        const f32 d = std::hypot(BeamList[b].position.x - 50.0f, BeamList[b].position.y - 60.0f);
        EXPECT_GE(d, 150.0f - 1e-3f);
        EXPECT_LE(d, 500.0f + 1e-3f);
      }
    }
    const i32 coresAfter = (i32)std::count_if(EffectList.begin(), EffectList.end(),
                                              [](const EffectRecord& e) { return e.type == 5910; });
    if (coresAfter > coresBefore) {
      cores.push_back(t);
      // Each core is larger than the last: 0.75 at frame 10, 1.0 at frame 20, up to 5.5 at frame
      // 200.
      EXPECT_FLOAT_EQ(EffectList.back().scale, 0.75f + (f32)(t - 10) * 0.025f);
    }
    const Vector3 now = PlayerList[0].position;
    if (t <= 210) {
      // The pull grows with the timer, from nothing at 0 to 5.25 units a frame at 210, and stops
      // after the burst.
      const f32 k = (f32)t * 0.025f;
      EXPECT_NEAR(now.x, was.x - std::cos(g) * k, 1e-3f) << t;
      EXPECT_NEAR(now.y, was.y - std::sin(g) * k, 1e-3f) << t;
      ASSERT_EQ(FlashList.size(), 1u) << t;
      EXPECT_EQ(FlashList[0].type, 5920);
      EXPECT_EQ(FlashList[0].angle, 0.25f);
      EXPECT_EQ(FlashList[0].owner, (u32)E(bomb_).uniqueId);
      EXPECT_FLOAT_EQ(FlashList[0].shape.radius, (f32)t * 0.75f);
    } else {
      EXPECT_EQ(now.x, was.x) << t;
      EXPECT_TRUE(FlashList.empty()) << t;
    }
    if (t == 210) {
      EXPECT_FLOAT_EQ(FlashList[0].shape.radius, 157.5f);
      EXPECT_NEAR(std::hypot(now.x - was.x, now.y - was.y), 5.25f, 1e-3f);
      EXPECT_TRUE(Played(37));
      // The burst clears its inflow beams and cores in the same call, before it adds its own two
      // effects at the end of the list.
      for (const BeamRecord& b : BeamList) EXPECT_NE(b.type, 5910u);
      for (const EffectRecord& e : EffectList) EXPECT_NE(e.type, 5910);
      ASSERT_GE(EffectList.size(), 2u);
      EXPECT_EQ(EffectList[EffectList.size() - 2].type, 925);
      EXPECT_FLOAT_EQ(EffectList[EffectList.size() - 2].rate, 0.005f);
      EXPECT_EQ(EffectList[EffectList.size() - 2].sourceId, -1);
      EXPECT_EQ(EffectList.back().type, 901);
    }
  }
  EXPECT_TRUE(erased);
  // Timers 0 to 301, the last being the call that erases the bomb.
  EXPECT_EQ(calls, 302);
  std::vector<i32> even;
  for (i32 t = 10; t <= 150; t += 2) even.push_back(t);
  EXPECT_EQ(inflows, even);
  std::vector<i32> sprayFrames;
  for (i32 t = 40; t <= 180; t += 2) sprayFrames.push_back(t);
  EXPECT_EQ(sprays, sprayFrames);
  std::vector<i32> coreFrames;
  for (i32 t = 10; t <= 200; t += 10) coreFrames.push_back(t);
  EXPECT_EQ(cores, coreFrames);
}

// One frame's draws in their order: the spin, the sparkle's pick and angle (and the effect's own
// draw), the inflow's distance, direction and angle, the beam's own draw, its speed, then the
// spray's angle.
TEST_F(Stage5BombTest, DrawsInTheirOrderOnAFrameWithEveryStream) {
  gPlayState.difficulty = 1;
  // Frame 40 is the first where all the streams meet: inflow on even frames from 10, a core every
  // tenth frame, and at this difficulty a spray every fourth frame from 40.
  E(bomb_).stepTimer = 40;
  E(bomb_).angle = 0.5f;
  const u32 state = CrtRandState();
  const f32 spin = GetRandomFloat(-kPi, kPi);
  const f32 r = GetRandomFloat(0.0f, 100.0f);
  const f32 sparkAngle = GetRandomFloat(-kPi, kPi);
  // The value is not used, but the draw has to be made: without it every later number would be
  // taken one place too early. The beam's own draw below is there for the same reason.
  GetRandomFloat(0.0f, 200.0f);  // the spark effect's own rate
  const f32 d = GetRandomFloat(150.0f, 500.0f);
  const f32 e = GetRandomFloat(-kPi, kPi);
  const f32 inAngle = GetRandomFloat(-kPi, kPi);
  GetRandomFloat(1.0f, 4.0f);  // the inflow beam's own factor
  const f32 speed = GetRandomFloat(10.0f, 30.0f);
  const f32 sprayAngle = GetRandomFloat(-kPi, kPi);
  const u32 after = CrtRandState();
  CrtSrand(state);
  EXPECT_EQ(EnemyAiStage5(bomb_), bomb_);
  // An equal state shows that the behaviour made as many draws as listed here, with none left
  // over.
  EXPECT_EQ(CrtRandState(), after);
  EXPECT_FLOAT_EQ(E(bomb_).angle, 0.5f + spin);
  ASSERT_GE(EffectList.size(), 2u);
  EXPECT_EQ(EffectList[0].type, r < 50.0f ? 20 : 21);
  EXPECT_FLOAT_EQ(EffectList[0].angle, sparkAngle);
  EXPECT_EQ(EffectList[1].type, 5910);
  ASSERT_EQ(BeamList.size(), 2u);
  EXPECT_EQ(BeamList[0].type, 5910u);
  EXPECT_NEAR(BeamList[0].position.x, 50.0f + d * std::cos(e), 1e-2f);
  EXPECT_NEAR(BeamList[0].position.y, 60.0f + d * std::sin(e), 1e-2f);
  EXPECT_FLOAT_EQ(BeamList[0].heading, inAngle);
  EXPECT_FLOAT_EQ(BeamList[0].speed, speed);
  EXPECT_EQ(BeamList[1].type, 5950u);
  EXPECT_FLOAT_EQ(BeamList[1].heading, sprayAngle);
}

TEST_F(Stage5BombTest, SpraysByDifficultyAndStillBurstsWithoutTheHeroine) {
  struct Case {
    u32 difficulty;
    // Frames between sprays, with 0 for a difficulty that has none.
    i32 every;
  };
  const Case cases[] = {{0, 0}, {1, 4}, {3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
    gPlayState.difficulty = c.difficulty;
    // With no heroine there is nobody to pull; the flash, the sprays and the burst must still
    // come.
    PlayerList.clear();
    BeamList.clear();
    EffectList.clear();
    std::vector<i32> sprays;
    for (i32 t = 0; t <= 210; ++t) {
      FlashList.clear();
      const size_t before = BeamList.size();
      Call(bomb_, t);
      for (size_t b = before; b < BeamList.size(); ++b)
        if (BeamList[b].type == 5950) sprays.push_back(t);
      EXPECT_EQ(FlashList.size(), 1u);
    }
    std::vector<i32> want;
    // The test for every above 0 also keeps the loop from standing still, since a step of 0 would
    // never reach 180.
    for (i32 t = 40; c.every > 0 && t <= 180; t += c.every) want.push_back(t);
    EXPECT_EQ(sprays, want);
    EXPECT_EQ(EffectList.back().type, 901) << "the burst";
  }
  // Each failed search for her is written to the log, so her absence is reported and not passed
  // over silently.
  EXPECT_NE(log_.find("マニュアルプレイヤーをロストしました"), std::string::npos);
}

TEST_F(Stage5BombTest, OneBurstClearsTheInflowAndCoresOfEveryBomb) {
  const i32 other = EnemyCreateStage5(4000);
  E(other).routine = 4000;
  for (i32 t = 10; t <= 30; t += 2) Call(other, t);
  ASSERT_TRUE(std::any_of(BeamList.begin(), BeamList.end(), [](const BeamRecord& b) { return b.type == 5910; }));
  // This bomb has made no beams or cores of its own; everything it removes came from the other
  // one, so the clearing goes by type and not by owner.
  Call(bomb_, 210);
  EXPECT_TRUE(std::none_of(BeamList.begin(), BeamList.end(), [](const BeamRecord& b) { return b.type == 5910; }));
  EXPECT_TRUE(std::none_of(EffectList.begin(), EffectList.end(), [](const EffectRecord& e) { return e.type == 5910; }));
}

// ---- Funnels ------------------------------------------------------------------------------------

class Stage5FunnelTest : public Stage5BossPartsTest {
 protected:
  // A funnel as the boss sends it: 100 from (0, 100) toward R in 50 frames.
  i32 Funnel(i32 routine, f32 a, f32 rx, f32 ry) {
    const i32 f = EnemyCreateStage5(3200);
    E(f).routine = routine;
    // A funnel passes through subStep 100 while it grows, 200 in flight, 300 while it fires and
    // 900 as it shrinks away. On the highest difficulty it goes from 300 back to 200 once.
    E(f).subStep = 100;
    E(f).hittable = 0;
    E(f).scaleX = E(f).scaleY = 0.0f;
    E(f).position[0] = 100.0f * std::cos(a);
    E(f).position[1] = 100.0f + 100.0f * std::sin(a);
    E(f).angle = a;
    E(f).heading = std::atan2(ry - E(f).position[1], rx - E(f).position[0]);
    E(f).speed = std::hypot(ry - E(f).position[1], rx - E(f).position[0]) / 50.0f;
    // The sign gives the direction of the turn made in flight.
    E(f).aux = a > 0.0f ? 1.0f : -1.0f;
    return f;
  }
  // Steps the funnel until it leaves subStep from; gives the calls taken.
  i32 RunWhile(i32 f, i32 subStep) {
    i32 calls = 0;
    // The record is read again after each call, so this suits the stages a funnel leaves alive,
    // not the last one, where it is erased.
    while (E(f).subStep == subStep && calls < 1000) {
      Tick(f);
      ++calls;
    }
    return calls;
  }
};

TEST_F(Stage5FunnelTest, GrowsFliesOutWithASwerveAndTurnsHalfARevolution) {
  struct Case {
    f32 a, rx, ry;
    u8 mirror;
  };
  // Headings up and down the screen on both facings; the swerve's side flips with each.
  const Case cases[] = {{0.5f, 200.0f, 150.0f, 0}, {0.5f, 200.0f, -150.0f, 0}, {-2.0f, -200.0f, 150.0f, 1},
                        {-2.0f, -200.0f, -100.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "to " << c.rx << ", " << c.ry << " mirror " << (int)c.mirror);
    const i32 f = Funnel(3200, c.a, c.rx, c.ry);
    E(f).mirror = c.mirror;
    const i32 grow = RunWhile(f, 100);
    EXPECT_GE(grow, 20);
    EXPECT_LE(grow, 21);
    EXPECT_EQ(E(f).hittable, 1);
    EXPECT_EQ(E(f).scaleX, 1.0f);
    const f32 h = E(f).heading;
    EXPECT_EQ(RunWhile(f, 200), 50);
    EXPECT_EQ(E(f).subStep, 300);
    EXPECT_EQ(E(f).speed, 3.0f);
    // The sideways pushes sum to -10 along the heading's left, negated on the far side.
    const bool negated = (h < 0.0f && c.mirror == 0) || (h > 0.0f && c.mirror == 1);
    // The point missed by is w times the heading's left-hand normal (-sin h, cos h), added to the
    // target.
    const f32 w = negated ? 10.0f : -10.0f;
    EXPECT_NEAR(E(f).position[0], c.rx - w * std::sin(h), 0.05f);
    EXPECT_NEAR(E(f).position[1], c.ry + w * std::cos(h), 0.05f);
    // Fifty frames of 0.06283186 make pi, so the funnel ends facing opposite to its starting
    // angle.
    EXPECT_NEAR(E(f).angle, c.a + (c.a > 0.0f ? 1.0f : -1.0f) * 50.0f * 0.06283186f, 1e-4f);
    // The funnel was the last record added, so taking it off leaves the boss-free table as it was
    // for the next case.
    EnemyTable.pop_back();
  }
}

TEST_F(Stage5FunnelTest, SwerveIsNotTurnedForAHeadingOfZero) {
  for (u8 mirror : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "mirror " << (int)mirror);
    const i32 f = EnemyCreateStage5(3200);
    E(f).subStep = 200;
    E(f).mirror = mirror;
    // Zero is neither above nor below zero, so neither facing negates the push. With no speed the
    // whole move is the push, which for this heading lies along y. This first push is +10,
    // although those of a full flight sum to -10.
    E(f).heading = 0.0f;
    E(f).speed = 0.0f;
    E(f).position[0] = E(f).position[1] = 0.0f;
    Call(f, 0);
    EXPECT_FLOAT_EQ(E(f).position[1], 10.0f);
    EnemyTable.pop_back();
  }
}

TEST_F(Stage5FunnelTest, FiresTwoLasersWhileRecoilingAndAimsOnlyAsItsRoutineAndDifficultySay) {
  struct Case {
    i32 routine;
    u32 difficulty;
    f32 turn;
  };
  // Turn per frame toward the heroine: routine 3210 aims faster as the difficulty rises and not at
  // all on the lowest, while routine 3200 keeps its angle whatever the difficulty.
  const Case cases[] = {{3210, 0, 0.0f}, {3210, 1, 0.001f}, {3210, 2, 0.0025f}, {3210, 3, 0.0025f}, {3200, 2, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "routine " << c.routine << " difficulty " << c.difficulty);
    Clear();
    AddHeroine(0.0f, -200.0f);
    gPlayState.difficulty = c.difficulty;
    const i32 f = Funnel(c.routine, 1.0f, 0.0f, 0.0f);
    // Growth and flight are skipped by writing the state a finished flight leaves: firing stage,
    // hittable, recoil speed 3.
    E(f).subStep = 300;
    E(f).stepTimer = 0;
    E(f).hittable = 1;
    E(f).speed = 3.0f;
    E(f).position[0] = 0.0f;
    E(f).position[1] = 0.0f;
    E(f).angle = 1.0f;
    std::vector<i32> laserFrames;
    std::vector<f32> moves;
    f32 lastAngle = 1.0f;
    for (i32 t = 1; t <= 100; ++t) {
      const f32 x = E(f).position[0], y = E(f).position[1];
      const size_t lasers = LaserList.size();
      Call(f, t);
      if (LaserList.size() != lasers) {
        laserFrames.push_back(t);
        // The laser leaves at the angle reached after this call's turn, but from the position
        // before this call's recoil.
        EXPECT_FLOAT_EQ(LaserList.back().angle, E(f).angle);
        EXPECT_NEAR(LaserList.back().pos.x, x, 1e-4f);
        EXPECT_NEAR(LaserList.back().pos.y, y, 1e-4f);
      }
      moves.push_back(std::hypot(E(f).position[0] - x, E(f).position[1] - y));
      // Call 100 is left out because on the highest difficulty it picks a new flight and with it a
      // new angle.
      if (t < 100) {
        EXPECT_NEAR(std::fabs(E(f).angle - lastAngle), c.turn, 1e-6f) << t;
      }
      lastAngle = E(f).angle;
      if (t == 20) {
        EXPECT_TRUE(Played(17));
      }
      if (t < 100) {
        EXPECT_EQ(E(f).subStep, 300);
      }
    }
    EXPECT_EQ(laserFrames, (std::vector<i32>{1, 20}));
    ASSERT_EQ(LaserList.size(), 2u);
    EXPECT_EQ(LaserList[0].type, 5900);
    EXPECT_EQ(LaserList[1].type, 5901);
    EXPECT_NEAR(moves[0], 3.0f, 1e-4f);
    EXPECT_NEAR(moves[1], 2.85f, 1e-4f);
    EXPECT_EQ(E(f).step, 1);
    // The highest difficulty is left out here, as it flies out a second time instead of shrinking.
    if (c.difficulty < 3) {
      EXPECT_EQ(E(f).subStep, 900);
      EXPECT_EQ(E(f).hittable, 0);
    }
  }
}

TEST_F(Stage5FunnelTest, FiresOnceBelowTheFourthDifficultyAndTwiceAtItThenShrinksAway) {
  for (u32 difficulty : {2u, 3u}) {
    for (i32 kind : {3200, 3220}) {
      SCOPED_TRACE(testing::Message() << "difficulty " << difficulty << " kind " << kind);
      Clear();
      AddHeroine(50.0f, -100.0f);
      gPlayState.difficulty = difficulty;
      const i32 f = Funnel(3210, 0.5f, 150.0f, 100.0f);
      E(f).kind = kind;
      i32 flights = 0, calls = 0;
      while (!EnemyTable.empty() && calls < 2000) {
        // Catches the one call that picks the second flight, before it is made, so its draws can
        // be repeated. step counts the volleys fired; after the second one the funnel shrinks
        // instead.
        if (E(f).subStep == 300 && E(f).stepTimer == 100 && difficulty == 3 && E(f).step == 1) {
          // The new flight's target, drawn again.
          const u32 state = CrtRandState();
          const f32 rx = GetRandomFloat(-300.0f, 300.0f);
          f32 ry = 0.0f, s = 0.0f;
          if (kind == 3220) {
            // Kind 3220 draws a small stray for its angle in place of a height; its height comes
            // from its id.
            s = GetRandomFloat(-0.15f, 0.15f);
          } else {
            ry = GetRandomFloat(-220.0f, 220.0f);
          }
          CrtSrand(state);
          Tick(f);
          EXPECT_EQ(E(f).subStep, 200);
          EXPECT_EQ(E(f).hittable, 1);
          f32 a = 0.0f;
          if (kind == 3220) {
            const bool even = E(f).uniqueId % 2 == 0;
            ry = even ? -220.0f : 220.0f;
            // The flight turns the funnel half a revolution, so pi is added to the angle it should
            // end on. With no stray, an even id flies to y = -220, starts at -pi/2 and ends at
            // pi/2, facing back across the field.
            a = Wrapped(s + (even ? kPi / 2.0f : -kPi / 2.0f) + kPi);
          } else {
            // The same half turn: the funnel starts facing away from the heroine at (50, -100), as
            // seen from its target point, and arrives facing her.
            a = Wrapped(std::atan2(-100.0f - ry, 50.0f - rx) + kPi);
          }
          EXPECT_NEAR(E(f).angle, a, 1e-5f);
          EXPECT_EQ(E(f).aux, a > 0.0f ? 1.0f : -1.0f);
          // 50 steps reach R, give or take the 10-unit swerve.
          const f32 x = E(f).position[0], y = E(f).position[1];
          EXPECT_NEAR(E(f).speed, std::hypot(rx - x, ry - y) / 50.0f, 1e-3f);
          EXPECT_NEAR(E(f).heading, std::atan2(ry - y, rx - x), 1e-5f);
          ++calls;
          ++flights;
          // This call has already been made and counted, so the ordinary Tick below must be
          // skipped.
          continue;
        }
        Tick(f);
        ++calls;
      }
      EXPECT_TRUE(EnemyTable.empty()) << "shrunk and erased";
      // Two lasers for each volley, so the second flight doubles the count.
      EXPECT_EQ(LaserList.size(), difficulty == 3 ? 4u : 2u);
      EXPECT_EQ(flights, difficulty == 3 ? 1 : 0);
    }
  }
}

// ---- Reflectors and bomb containers -------------------------------------------------------------

TEST_F(Stage5BossPartsTest, ReflectorSwallowsTheHeroinesBulletsOnlyWhileActive) {
  const i32 r = EnemyCreateStage5(3100);
  E(r).routine = 3100;
  E(r).subStep = 100;
  E(r).scaleX = E(r).scaleY = 0.0f;
  E(r).position[0] = 100.0f;
  E(r).position[1] = 0.0f;
  // A bullet of hers at the reflector, and one of the enemy side beside it.
  auto bullets = [&]() {
    // Fresh bullets before each call, since the last one may have swallowed hers. Both lie on the
    // same spot, so owner and side alone can tell them apart.
    BeamList.clear();
    const Vector3 at{E(r).position[0] + 30.0f, E(r).position[1], 0.0f};
    BeamCreate(1020, &at, 0.0f, (ObjectHandle)ManualPlayerId, 0, 1);
    BeamCreate(1020, &at, 0.0f, 77, 0, 2);
  };
  i32 calls = 0;
  while (E(r).subStep == 100) {
    bullets();
    Tick(r);
    ++calls;
    // The call that ends the growth is not judged, because the reflector has already changed state
    // when it returns.
    if (E(r).subStep == 100) {
      EXPECT_EQ(BeamList.size(), 2u) << "not while growing";
    }
  }
  EXPECT_LE(calls, 21);
  EXPECT_EQ(E(r).hittable, 1);
  const f32 y0 = E(r).position[1];
  i32 active = 0;
  while (E(r).subStep == 200 && active < 1000) {
    const i32 t = E(r).stepTimer;
    bullets();
    Tick(r);
    ++active;
    if (t == 200) {
      // At timer 200 a full period has passed, so the ups and downs must cancel and leave the
      // height it started from.
      EXPECT_NEAR(E(r).position[1], y0, 0.05f) << "the bob evens out over a period";
    }
    ASSERT_EQ(BeamList.size(), 1u) << t;
    EXPECT_EQ(BeamList[0].side, 2);
  }
  // The calls reading 0 to 500, both ends included.
  EXPECT_EQ(active, 501);
  EXPECT_EQ(E(r).subStep, 900);
  EXPECT_EQ(E(r).hittable, 0);
  bullets();
  Tick(r);
  EXPECT_EQ(BeamList.size(), 2u) << "not while shrinking";
  for (calls = 0; !EnemyTable.empty() && calls < 100; ++calls) Tick(r);
  EXPECT_TRUE(EnemyTable.empty());
}

TEST_F(Stage5BossPartsTest, ContainerDropsOneMissileAndLeavesStillHittable) {
  const i32 c = EnemyCreateStage5(3300);
  E(c).subStep = 100;
  E(c).hittable = 0;
  E(c).scaleX = E(c).scaleY = 0.0f;
  E(c).position[0] = -320.0f;
  E(c).position[1] = 120.0f;
  E(c).angle = 0.0f;
  std::vector<i32> drops;
  i32 activeFrames = 0, calls = 0;
  bool erased = false;
  while (!erased && calls < 1000) {
    // Both are read before the call, which may move the container to its next stage or erase it.
    const i32 sub = E(c).subStep, t = E(c).stepTimer;
    const size_t before = MissileList.size();
    erased = Tick(c) != c;
    ++calls;
    if (sub == 200) {
      ++activeFrames;
      if (MissileList.size() != before) {
        drops.push_back(t);
        EXPECT_TRUE(Played(16));
      }
    }
    // The test for erased comes first, because after the last call the index names no record.
    // Unlike a funnel or a reflector, a container can still be hit while it shrinks.
    if (!erased && sub == 900) {
      EXPECT_EQ(E(c).hittable, 1) << "hittable while it shrinks";
    }
  }
  EXPECT_TRUE(erased);
  EXPECT_EQ(drops, (std::vector<i32>{10}));
  EXPECT_EQ(activeFrames, 300);
  ASSERT_EQ(MissileList.size(), 1u);
  EXPECT_EQ(MissileList[0].type, 5920u);
  // The missile takes the container's own angle, 0, and leaves from its x at the edge of the
  // arena.
  EXPECT_EQ(MissileList[0].heading, 0.0f);
  EXPECT_EQ(MissileList[0].position.x, -320.0f);
}

}  // namespace
