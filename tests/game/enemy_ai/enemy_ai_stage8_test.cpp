// Stage 8's behaviours on a small table with the stage's real create and defeat hooks and the real
// shot and effect pools, driven frame by frame through EnemyUpdate. The last boss's orders (where
// it puts its missiles and bodies, and the states it writes) are written by hand. Random draws are
// checked by replaying them from the same generator state.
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
#include "game/effect/smoke.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_defeat.h"
#include "game/enemy/enemy_update.h"
#include "game/enemy/model_set.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shell/voice.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/missile.h"
#include "game/stage/stage.h"

#include "tests/game/enemy_ai/enemy_ai_fixture.h"

namespace {

// LostLines searches the captured log for this text, so it must match the routine's message byte
// for byte. Any drift would leave the count at 0, and the check that expects no loss would then
// pass for the wrong reason.
constexpr char kLostLine[] = "▲マニュアルプレイヤーをロストしました。";

// The tests build records with Make, Missile or Body, overwrite the fields that matter, then step
// the table with Frame or call EnemyAiStage8 directly when its return value is under test. An
// index these helpers return is a position in EnemyTable, so it goes stale once a record in front
// of it, or the record itself, is erased.
class Stage8AiTest : public EnemyAiFixture {
 protected:
  void SetUp() override {
    StartStage(8, 16, EnemyCreateStage8, EnemyAiStage8, EnemyDefeatedStage8);
    gModelSetTable.idCounter = 100;  // as every stage starts: issued IDs never meet the boss's 11
    // A radius of 0 means the arena is not round, so missiles meet no wall unless a test sets a
    // radius.
    gPlayState.arenaRadius = 0.0f;
    g_voiceEvent.active = 0;
    gBlur.level = 0.0f;
    // The routines do nothing without this player. She stands 2000 away from the origin so that
    // missiles flying near it do not strike her by accident, and tests reach her as PlayerList[0].
    AddPlayer(ManualPlayerId, 0.0f, -2000.0f);
    // A fixed seed makes the random spreads and pictures the same on each run.
    SeedRandom(808);
  }
  void TearDown() override {
    // These globals outlive the test, so they are put back before the base fixture takes down the
    // rest. The catch test in particular leaves a voice event running.
    gPlayState.arenaRadius = 0.0f;
    g_voiceEvent.active = 0;
    g_voiceEvent.entries.clear();
    EnemyAiFixture::TearDown();
  }
  // Appends without looking for an existing id. The strike test relies on this to put two records
  // with the manual player's id in the list.
  static i32 AddPlayer(u32 id, f32 x, f32 y) {
    PlayerRecord p;
    PlayerRecordReset(&p);
    p.id = id;
    p.hittable = 1;
    p.position = Vector3{x, y, 0.0f};
    p.hitArea.shape = HitShape{0.0f, 0.0f, 5.0f};
    PlayerList.push_back(p);
    return (i32)PlayerList.size() - 1;
  }
  // A record of the stage's own create event with the routine and state its writer gives it.
  static i32 Make(i32 event, i32 routine, i32 subStep, f32 x, f32 y) {
    // The record comes from the stage's real create hook, so a field not overwritten below or by
    // the caller keeps the value the hook gave it.
    const i32 i = EnemyCreateStage8(event);
    EXPECT_GE(i, 0);
    E(i).routine = routine;
    E(i).subStep = subStep;
    E(i).position[0] = x;
    E(i).position[1] = y;
    return i;
  }
  // A homing missile as the last boss places it.
  static i32 Missile(f32 x, f32 y, f32 facing, i32 startTimer) {
    const i32 i = Make(2200, 2200, 100, x, y);
    // The waiting clock counts up to 1000, so a larger start value means an earlier launch: 900
    // leaves 100 waiting calls, 950 leaves 50.
    E(i).stepTimer = startTimer;
    E(i).speed = 0.0f;
    E(i).scaleX = 0.0f;
    E(i).angle = E(i).heading = facing;
    return i;
  }
  // A body of the orbiting system, with the orbit the boss writes.
  static i32 Body(i32 kind, i32 subStep, f32 radius, f32 flattening, f32 tilt, f32 start, f32 orbitSpeed, f32 scale) {
    const i32 i = Make(2300, 2300, subStep, 0.0f, 0.0f);
    // Bodies are all made by event 2300 and told apart by kind afterwards. The kind selects the
    // flash type and its base radius.
    E(i).kind = kind;
    // An orbiting body reuses the motion fields: speed holds the orbit radius, scaleY the
    // flattening, angle the tilt, heading the place on the orbit and aux the amount added to
    // heading per call. None of them has its usual meaning here.
    E(i).speed = radius;
    E(i).scaleY = flattening;
    E(i).angle = tilt;
    E(i).heading = start;
    E(i).aux = orbitSpeed;
    E(i).scaleX = scale;
    return i;
  }
  // One frame of the enemy walk with the frame's flashes dropped first, as the Game frame does.
  static void Frame() {
    // A full-grown body adds a flash on each call. Without this clear they would pile up, and the
    // tests that expect exactly one flash after a frame would fail on the second one.
    FlashClear();
    EnemyUpdate();
  }
  static void Frames(i32 n) {
    for (i32 k = 0; k < n; ++k) Frame();
  }
  template <typename Pool>
  static i32 Count(const Pool& pool, i32 type) {
    return (i32)std::count_if(pool.begin(), pool.end(), [&](const auto& r) { return r.type == type; });
  }
  // The picture of an arc is drawn at random from four types, so arcs have to be counted over the
  // whole range 10 to 13.
  static i32 SlashArcs() {
    i32 n = 0;
    for (i32 t = 10; t <= 13; ++t) n += Count(EffectList, t);
    return n;
  }
  // What the next draws give from the generator's present state; the state is left as it was.
  static f32 NextFloat(f32 lo, f32 hi) {
    // Draws through the same function as the game and then restores the state, so the forecast can
    // be compared for exact equality. It has to be taken right before the frame it forecasts,
    // because any draw in between shifts the sequence.
    const u32 state = CrtRandState();
    const f32 v = GetRandomFloat(lo, hi);
    CrtSrand(state);
    return v;
  }
  static i32 NextIntAfter(i32 floats, i32 lo, i32 hi) {
    const u32 state = CrtRandState();
    // Skips the float draws that come first in the frame, counting one generator step for each. A
    // missile launch draws its spread before its arc picture, so the arc is forecast with floats =
    // 1.
    for (i32 k = 0; k < floats; ++k) CrtRand();
    const i32 v = GetRandomInt(lo, hi);
    CrtSrand(state);
    return v;
  }
  size_t LostLines() const {
    size_t n = 0;
    // Resuming one byte past the last match finds the next occurrence, so the result is the number
    // of messages and not just whether one exists.
    for (size_t at = log_.find(kLostLine); at != std::string::npos; at = log_.find(kLostLine, at + 1)) ++n;
    return n;
  }
};

// ---- The function as a whole --------------------------------------------------------------------

TEST_F(Stage8AiTest, WithoutTheHeroineNothingRunsAndEachCallLogsTheLoss) {
  // One record for each behaviour: both figures, a missile and a body. The missile's clock at 999
  // and the body's nonzero orbit speed mean that a call which did run would leave a visible
  // change.
  std::vector<i32> records = {Make(100, 100, 20, -250.0f, 0.0f), Make(200, 200, 500, 0.0f, 0.0f),
                              Missile(0.0f, 0.0f, 0.0f, 999), Body(2301, 100, 200.0f, 0.5f, 0.3f, 1.0f, 0.02f, 1.0f)};
  E(records[0]).speed = 1.0f;
  // A full copy of the table. It is indexed by k below while the live table is indexed by
  // records[k]; the two agree because the records were appended in order to an empty table.
  std::vector<EnemyRecord> before = EnemyTable;
  PlayerList.clear();
  const u32 state = CrtRandState();
  for (i32 i : records) EXPECT_EQ(EnemyAiStage8(i), i);
  EXPECT_EQ(LostLines(), records.size());
  EXPECT_EQ(CrtRandState(), state) << "no draw";
  EXPECT_TRUE(EffectList.empty());
  EXPECT_TRUE(FlashList.empty());
  for (size_t k = 0; k < records.size(); ++k) {
    const EnemyRecord& now = EnemyTable[(size_t)records[k]];
    EXPECT_EQ(now.subStep, before[k].subStep) << k;
    EXPECT_EQ(now.position[0], before[k].position[0]) << k;
    EXPECT_EQ(now.position[1], before[k].position[1]) << k;
    EXPECT_EQ(now.heading, before[k].heading) << k;
    EXPECT_EQ(now.scaleX, before[k].scaleX) << k;
    EXPECT_EQ(now.stepTimer, before[k].stepTimer) << k;
  }
}

// The dispatch goes by routine and not by kind: this is a record of event 100 in a walking state
// with speed 3, yet routine 150 leaves it where it is. The player is present, so no loss is logged
// either.
TEST_F(Stage8AiTest, ARoutineOfNoBehaviourKeepsItsRecord) {
  const i32 i = Make(100, 150, 20, 10.0f, 20.0f);
  E(i).speed = 3.0f;
  EXPECT_EQ(EnemyAiStage8(i), i);
  EXPECT_EQ(E(i).position[0], 10.0f);
  EXPECT_EQ(E(i).subStep, 20);
  EXPECT_EQ(LostLines(), 0u);
}

// ---- The two figures ----------------------------------------------------------------------------

TEST_F(Stage8AiTest, AWalkStepsUpToAndIncludingItsLastCallThenStands) {
  // The move comes before the test: state 20 moves on the calls reading 0 to 200.
  struct Case {
    // steps counts the moving calls, including the one that changes state. State 20 reads 0 to
    // 200, which is 201 calls, so a walk from -250 at speed 1 ends at -49; state 10 reads 0 to 100
    // and ends at -149.
    i32 routine, event, state, steps;
  } cases[] = {{100, 100, 20, 201}, {200, 200, 20, 201}, {100, 100, 10, 101}, {200, 200, 10, 101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "routine " << c.routine << " state " << c.state);
    EnemyTable.clear();
    const i32 i = Make(c.event, c.routine, c.state, -250.0f, 0.0f);
    E(i).speed = 1.0f;
    E(i).heading = 0.0f;
    // Starts different from the heading, so that the facing check below proves it was written.
    E(i).angle = 1.0f;
    for (i32 k = 0; k < c.steps - 1; ++k) Frame();
    EXPECT_EQ(E(i).subStep, c.state) << "still walking on the call before the last";
    EXPECT_EQ(E(i).angle, 0.0f) << "the facing follows the heading";
    Frame();
    EXPECT_EQ(E(i).subStep, 100);
    EXPECT_EQ(E(i).stepTimer, 1) << "reset to 0 on the last call, raised after it";
    EXPECT_FLOAT_EQ(E(i).position[0], -250.0f + (f32)c.steps);
    Frames(30);
    EXPECT_FLOAT_EQ(E(i).position[0], -250.0f + (f32)c.steps) << "standing";
  }
}

TEST_F(Stage8AiTest, TheFirstFigureBurstsOnceItDashesPast150) {
  // At 10 a frame x reads 110, 120, 130, 140 and 150 after five calls. The test is strictly
  // greater than 150, so the burst comes on the sixth call, at 160.
  const i32 i = Make(100, 100, 300, 100.0f, 20.0f);
  E(i).speed = 10.0f;
  E(i).heading = 0.0f;
  E(i).angle = 0.7f;
  Frames(5);
  EXPECT_EQ(E(i).subStep, 300) << "x reaches 150 and is not yet past it";
  EXPECT_TRUE(EffectList.empty());
  // Taken directly before the bursting frame, since the first number that frame draws is the
  // spread of the first 902 effect.
  const f32 firstSpread = NextFloat(-0.2f, 0.2f);
  Frame();
  EXPECT_EQ(E(i).subStep, 310);
  EXPECT_EQ(E(i).stepTimer, 1);
  EXPECT_EQ(E(i).speed, 15.0f);
  EXPECT_EQ(E(i).heading, kPi);
  EXPECT_FLOAT_EQ(E(i).position[0], 160.0f);
  EXPECT_TRUE(Played(11));
  // One 921, one 901 and sixteen pairs of 902 and 903 make 34. The pairs are interleaved, so pair
  // k sits at 2 + 2k and 3 + 2k.
  ASSERT_GE(EffectList.size(), 34u);
  EXPECT_EQ(EffectList[0].type, 921);
  EXPECT_EQ(EffectList[0].rate, 0.01f);
  EXPECT_EQ(EffectList[0].sourceId, -1);
  EXPECT_EQ(EffectList[1].type, 901);
  EXPECT_EQ(EffectList[1].angle, 0.7f);
  EXPECT_EQ(EffectList[1].sourceId, E(i).uniqueId);
  for (i32 k = 0; k < 16; ++k) {
    const EffectRecord& a = EffectList[(size_t)(2 + 2 * k)];
    const EffectRecord& b = EffectList[(size_t)(3 + 2 * k)];
    // The pairs are spaced a sixteenth of a turn apart, and each effect strays from its direction
    // by up to 0.2. The bound of 0.2001 leaves room for float rounding at the edge.
    const f32 theta = (f32)k * kTwoPi / 16.0f;
    EXPECT_EQ(a.type, 902) << k;
    EXPECT_EQ(b.type, 903) << k;
    EXPECT_LE(std::fabs(a.angle - theta), 0.2001f) << k;
    EXPECT_LE(std::fabs(b.angle - theta), 0.2001f) << k;
  }
  EXPECT_EQ(EffectList[2].angle, firstSpread) << "the first pair's first draw";
  EXPECT_NE(EffectList[2].angle, EffectList[3].angle) << "each of the pair draws its own spread";
  EXPECT_EQ(Count(ParticleList, 1003), 100);
  const size_t made = EffectList.size();
  Frames(3);
  EXPECT_EQ(EffectList.size(), made) << "one burst";
}

TEST_F(Stage8AiTest, TheFirstFigureIsThrownBackSpinningThenFallsAway) {
  const i32 i = Make(100, 100, 310, 0.0f, 0.0f);
  E(i).speed = 15.0f;
  E(i).heading = kPi;
  E(i).angle = -3.0f;
  // Each call keeps 80 percent of the speed until it has dropped below about 5: 15 becomes 12,
  // then 9.6, and so on to 4.9152, which is held. The brake comes before the move, so the first
  // step is already 12 long and not 15.
  const f32 speeds[] = {12.0f, 9.6f, 7.68f, 6.144f, 4.9152f, 4.9152f, 4.9152f};
  f32 x = 0.0f, angle = -3.0f;
  for (f32 s : speeds) {
    Frame();
    angle -= 0.25f;
    // From -3.0 the first quarter step gives -3.25, which is below -pi and folds to about 3.03.
    // The six steps left bring it to about 1.53, hence the positive angle checked after the loop.
    if (angle < -kPi) angle += kTwoPi;
    x += std::cos(kPi) * s;
    EXPECT_NEAR(E(i).speed, s, 1e-4f);
    EXPECT_NEAR(E(i).position[0], x, 1e-3f);
    EXPECT_FLOAT_EQ(E(i).angle, angle);
  }
  EXPECT_GT(E(i).angle, 0.0f) << "folded once below -pi";

  // In state 400 the record drifts left by 1.5 a call while y gains 0.75 of the speed. The speed
  // rises by 0.075 after the move, so the three calls use 0, 0.075 and 0.15.
  E(i).subStep = 400;
  E(i).speed = 0.0f;
  const f32 x0 = E(i).position[0], y0 = E(i).position[1];
  Frames(3);
  EXPECT_FLOAT_EQ(E(i).position[0], x0 - 4.5f);
  EXPECT_FLOAT_EQ(E(i).position[1], y0 + 0.75f * (0.0f + 0.075f + 0.15f));
  EXPECT_FLOAT_EQ(E(i).speed, 0.225f);
}

TEST_F(Stage8AiTest, TheGuestRecoilsStopsAt199WaitsAndDropsAfter500) {
  const i32 i = Make(200, 200, 200, 0.0f, 0.0f);
  E(i).speed = -5.0f;
  f32 x = 0.0f, s = -5.0f;
  // The recoil moves first and then keeps 90 percent of the speed. The steps -5, -4.5, -4.05 and
  // so on add up to nearly -50, which is how far the guest slides.
  for (i32 t = 0; t < 199; ++t) {
    x += s;
    s *= 0.9f;
  }
  Frames(199);
  EXPECT_FLOAT_EQ(E(i).position[0], x);
  Frame();  // the call reading 199 moves once more and stops
  x += s;
  EXPECT_FLOAT_EQ(E(i).position[0], x);
  EXPECT_EQ(E(i).speed, 0.0f);
  Frames(301);  // 200 to 500
  EXPECT_FLOAT_EQ(E(i).position[0], x);
  EXPECT_EQ(E(i).position[1], 0.0f);
  // The drop also moves before it gains speed: y takes 0 and then 0.1, while x goes 2 to the left
  // on each call and the speed ends at 0.2.
  Frames(2);  // 501 and 502
  EXPECT_FLOAT_EQ(E(i).position[0], x - 4.0f);
  EXPECT_FLOAT_EQ(E(i).position[1], 0.1f);
  EXPECT_FLOAT_EQ(E(i).speed, 0.2f);
}

TEST_F(Stage8AiTest, TheGuestCatchesTheFirstFigureOfKind100WithinTenInX) {
  // The guest walks in from x = -300 at 5 a frame: -205 on its 19th call, -200 on its 20th.
  struct Case {
    const char* name;
    // The distance is compared strictly. A figure at -195 is exactly 10 from the guest at -205 and
    // is caught one call later. With 400 first in the table, the guest walks past the second
    // figure at -200 without a catch.
    std::vector<f32> figureX;  // the kind-100 records in table order, all far away in y
    i32 catchFrame;            // 0: never
  } cases[] = {
      {"five apart on the 19th", {-200.0f}, 19},
      {"exactly ten apart is not yet", {-195.0f}, 20},
      {"none of kind 100", {}, 0},
      {"only the first counts", {400.0f, -200.0f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyTable.clear();
    g_voiceEvent.active = 0;
    std::vector<i32> figures;
    for (f32 x : c.figureX) {
      const i32 h = Make(100, 100, 100, x, 900.0f);
      // A nonzero clock makes the reset visible. The figures are created before the guest, so they
      // have already run when the guest catches one, and the clock still reads 0 at the end of
      // that frame.
      E(h).stepTimer = 40;
      figures.push_back(h);
    }
    const i32 m = Make(200, 200, 300, -300.0f, 0.0f);
    E(m).speed = 5.0f;
    E(m).heading = 0.0f;
    i32 caught = 0;
    // Forty calls at 5 carry the guest from -300 to -100, well past the figure at -200, so
    // reaching the end without a catch shows that none was made.
    for (i32 n = 1; n <= 40 && caught == 0; ++n) {
      Frame();
      if (E(m).subStep == 310) caught = n;
    }
    EXPECT_EQ(caught, c.catchFrame);
    if (caught != 0) {
      EXPECT_EQ(E(m).stepTimer, 1);
      EXPECT_EQ(E(figures[0]).subStep, 900);
      EXPECT_EQ(E(figures[0]).stepTimer, 0) << "reset after its own call of the frame";
      EXPECT_EQ(g_voiceEvent.active, 1);
      const f32 x = E(m).position[0];
      Frames(10);
      EXPECT_EQ(E(m).position[0], x) << "the catching pose does not move";
    } else {
      for (i32 h : figures) EXPECT_EQ(E(h).subStep, 100);
      EXPECT_EQ(g_voiceEvent.active, 0);
      EXPECT_FLOAT_EQ(E(m).position[0], -100.0f) << "walks on";
    }
  }
}

TEST_F(Stage8AiTest, TheSlashDashTurnsSlowsAndLeavesArcsEveryFifthFrame) {
  const i32 i = Make(200, 200, 500, 0.0f, 100.0f);
  // The arc picture is the first draw of this frame, so no floats are skipped. The draw modulo 4
  // is added to type 10.
  const i32 arc = NextIntAfter(0, 0, 200);
  Frame();  // t = 0: no speed yet; a small turn toward (500, 0) and one arc
  // The direction from (0, 100) to (500, 0) is about -0.2, but a call turns by at most 0.08, so
  // the first turn falls short of it.
  EXPECT_FLOAT_EQ(E(i).heading, -0.08f);
  EXPECT_EQ(E(i).angle, E(i).heading);
  EXPECT_EQ(E(i).position[0], 0.0f);
  ASSERT_EQ(SlashArcs(), 1);
  EXPECT_EQ(EffectList[0].type, 10 + arc % 4);
  EXPECT_EQ(EffectList[0].angle, E(i).heading);
  EXPECT_FALSE(Played(7));

  Frame();  // t = 1: heading straight at the target, speed 16 less one brake
  EXPECT_TRUE(Played(7));
  EXPECT_FLOAT_EQ(E(i).speed, 15.2f);
  EXPECT_EQ(E(i).aux, E(i).speed);
  // The brake takes 0.8 off per call until the speed reaches 10.4, which is then held as the
  // cruising speed.
  const f32 expect[] = {14.4f, 13.6f, 12.8f, 12.0f, 11.2f, 10.4f, 10.4f, 10.4f};
  for (f32 s : expect) {
    Frame();
    EXPECT_NEAR(E(i).speed, s, 1e-4f);
  }
  // Calls t = 0 to 9 are done by now, so 91 more end with t = 100. An arc on each multiple of 5
  // from 0 to 100 makes 21.
  Frames(91);  // up to t = 100
  EXPECT_EQ(SlashArcs(), 21) << "t = 0, 5, ..., 100";
  const f32 before = E(i).heading;
  // Measured before the frame, from the position the routine turns at. AngleDiff is used below
  // because plain subtraction would go wrong where the angle wraps.
  const f32 up = std::atan2(5000.0f - E(i).position[1], 0.0f - E(i).position[0]);
  Frame();  // t = 101: the target is now (0, 5000), turned toward by at most 0.08
  const f32 turned = AngleDiff(before, E(i).heading);
  EXPECT_LE(std::fabs(turned), 0.08f + 1e-6f);
  EXPECT_LT(std::fabs(AngleDiff(E(i).heading, up)), std::fabs(AngleDiff(before, up)));

  // Jumps the clock over the long dash. The call reading 5000 sets the heading outright, without
  // the 0.08 limit, so it must equal the angle worked out from the position before the call.
  E(i).stepTimer = 5000;
  const f32 right = std::atan2(0.0f - E(i).position[1], 1000.0f - E(i).position[0]);
  Frame();
  EXPECT_EQ(E(i).heading, right) << "t = 5000 heads straight for (1000, 0)";
  EXPECT_EQ(E(i).angle, right);
}

// ---- Homing missiles ----------------------------------------------------------------------------

TEST_F(Stage8AiTest, AMissileGrowsInAndLaunchesWhenItsClockReaches1000) {
  struct Case {
    // Starting at 900, the 100 waiting calls read 900 to 999, and the next call reads 1000 and
    // launches.
    i32 start, frames;  // calls before the one that launches
  } cases[] = {{900, 100}, {950, 50}, {680, 320}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    EnemyTable.clear();
    EffectList.clear();
    const i32 i = Missile(100.0f, 50.0f, 1.0f, c.start);
    Frame();
    EXPECT_FLOAT_EQ(E(i).scaleX, 0.05f);
    EXPECT_EQ(E(i).hittable, 0);
    Frames(c.frames - 1);
    EXPECT_EQ(E(i).subStep, 100) << "the call reading 999 does not launch";
    EXPECT_EQ(E(i).scaleX, 1.0f);
    EXPECT_EQ(E(i).stepTimer, 1000);
    // Both forecasts start from the same state: the launch draws the heading's spread first and
    // the arc picture second.
    const f32 spread = NextFloat(-0.5f, 0.5f);
    const i32 arc = NextIntAfter(1, 0, 200);
    const i32 arcs = SlashArcs();
    Frame();
    EXPECT_EQ(E(i).subStep, 200);
    EXPECT_EQ(E(i).hittable, 1);
    // The launching call sets the clock back to 0 and already does the first flight step with it,
    // arc included. The clock is raised afterwards and so ends at 1.
    EXPECT_EQ(E(i).stepTimer, 1);
    EXPECT_EQ(E(i).speed, 0.0f);
    EXPECT_EQ(E(i).heading, 1.0f + spread);
    EXPECT_EQ(E(i).angle, E(i).heading);
    ASSERT_EQ(SlashArcs(), arcs + 1) << "the launch frame reads 0";
    EXPECT_EQ(EffectList.back().type, 10 + arc % 4);
    EXPECT_EQ(EffectList.back().angle, E(i).heading);
  }
}

TEST_F(Stage8AiTest, AMissileHomesForAHundredFramesThenFliesStraight) {
  // Seen from the origin she lies at about 1.89, more than one turn step away from any launch
  // heading within 0.5 of 0. The first homing call therefore turns by the full 0.03.
  PlayerList[0].position = Vector3{-300.0f, 900.0f, 0.0f};
  PlayerList[0].hittable = 0;  // aimed at, never struck
  const i32 i = Missile(0.0f, 0.0f, 0.0f, 1000);
  Frame();  // launch
  const f32 launched = E(i).heading;
  Frame();  // t = 1
  EXPECT_EQ(E(i).speed, 0.25f);
  EXPECT_NEAR(AngleDiff(launched, E(i).heading), 0.03f, 1e-6f);
  EXPECT_TRUE(Played(54));
  EXPECT_EQ(Count(SmokeList, 10), 0);
  for (i32 t = 2; t <= 99; ++t) {
    ReopenSounds();
    const f32 was = E(i).heading;
    const size_t smokes = SmokeList.size();
    Frame();
    EXPECT_LE(std::fabs(AngleDiff(was, E(i).heading)), 0.03f + 1e-6f) << t;
    EXPECT_EQ(E(i).angle, E(i).heading) << t;
    // Speed grows by 0.25 a call, so t = 8 gives exactly 2 and no smoke, and t = 9 gives 2.25 and
    // the first puff.
    EXPECT_EQ(SmokeList.size() > smokes, E(i).speed > 2.0f) << t << ": smoke once the speed was above 2";
  }
  EXPECT_EQ(E(i).speed, 16.0f) << "reached after 64 frames and held";
  const f32 straight = E(i).heading;
  // She is moved to the opposite side, so a missile that still homed would have to turn and fail
  // the heading check.
  PlayerList[0].position = Vector3{900.0f, -900.0f, 0.0f};
  Frames(20);
  EXPECT_EQ(E(i).heading, straight) << "t = 100 on flies straight";
  EXPECT_EQ(E(i).speed, 16.0f);
  EXPECT_EQ(E(i).subStep, 200) << "no wall: the arena is not round";
}

TEST_F(Stage8AiTest, AMissilePlaysItsEngineSoundOnFrames1To16ByFive) {
  const i32 i = Missile(0.0f, 0.0f, 0.0f, 1000);
  Frame();
  std::vector<i32> frames;
  // Running on to 30 covers 21 and 26, which would be the next two in the five-frame rhythm and
  // must stay silent.
  for (i32 t = 1; t <= 30; ++t) {
    ReopenSounds();
    Frame();
    if (Played(54)) frames.push_back(t);
  }
  EXPECT_EQ(frames, (std::vector<i32>{1, 6, 11, 16}));
  EXPECT_EQ(E(i).subStep, 200);
}

TEST_F(Stage8AiTest, AMissileStrikesOnlyAPlayerWhoCanBeHit) {
  struct Case {
    const char* name;
    u8 herHittable;
    // The second record carries the same id. It is struck although the first cannot be hit, so the
    // contact test looks beyond the record the missile aims at.
    bool decoyInReach;  // a second player record on the missile's path
    u8 missileHittable;
    f32 herX;
    bool strikes;
  } cases[] = {
      {"she is in reach", 1, false, 1, 15.0f, true},
      {"she cannot be hit", 0, false, 1, 15.0f, false},
      {"out of the box", 1, false, 1, 80.0f, false},
      {"a second record in reach", 0, true, 1, 15.0f, true},
      {"the missile is not hittable", 1, false, 0, 15.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    AddPlayer(ManualPlayerId, c.herX, 0.0f);
    PlayerList[0].hittable = c.herHittable;
    if (c.decoyInReach) AddPlayer(ManualPlayerId, 10.0f, 5.0f);
    const i32 i = Missile(0.0f, 0.0f, 0.0f, 0);
    E(i).subStep = 200;
    // Placed straight into flight at a clock of 5, so neither the wait nor the launch draws take
    // part.
    E(i).stepTimer = 5;
    E(i).hittable = c.missileHittable;
    const i32 after = Make(100, 100, 100, 0.0f, 0.0f);  // the next record still runs
    E(after).subStep = 20;
    E(after).speed = 1.0f;
    // A strike erases the missile and returns i - 1, so that a walk adding one to the result next
    // visits the record that slid into slot i. With i = 0 the return value is -1.
    EXPECT_EQ(EnemyAiStage8(i), c.strikes ? i - 1 : i);
    EXPECT_EQ(EnemyTable.size(), c.strikes ? 1u : 2u);
    EXPECT_EQ(Count(EffectList, 8750), c.strikes ? 1 : 0) << "the stage's defeat reaction";
  }
}

TEST_F(Stage8AiTest, AMissileBurstsAtTheRoundWallOnlyAfterEightyFramesOfFlight) {
  gPlayState.arenaRadius = 480.0f;
  // Starts outside the 480 radius and already points at the player, so homing leaves the heading
  // alone and the position at the burst can be worked out in advance.
  const i32 i = Missile(0.0f, -500.0f, -kPi / 2.0f, 0);
  E(i).subStep = 200;
  E(i).stepTimer = 79;
  E(i).speed = 0.0f;
  E(i).hittable = 1;
  Frame();  // t = 79
  Frame();  // t = 80
  ASSERT_EQ(EnemyTable.size(), 1u) << "outside the wall but too young";
  // Added after the first two frames, so a clock of 1 later proves that it ran exactly once, in
  // the very frame that erased the missile before it.
  const i32 next = Make(100, 100, 100, 0.0f, 0.0f);
  ASSERT_EQ(next, 1);
  E(next).subStep = 20;
  E(next).speed = 1.0f;
  // Emptied so that the counts below hold nothing but what the burst makes.
  EffectList.clear();
  SmokeList.clear();
  ParticleList.clear();
  // Where the call of t = 81 moves the missile before it tests the wall (speed 0.75 by then).
  const f32 x = E(i).position[0] + std::cos(E(i).heading) * 0.75f;
  const f32 y = E(i).position[1] + std::sin(E(i).heading) * 0.75f;
  // The burst's first draws: the picture of the glare, then one start delay per splash in order.
  std::vector<i32> ages;
  i32 glare = 0;
  {
    // Repeats the burst's own order of draws: one for the glare picture, then seventeen for the
    // splashes. Each delay is a draw from -2 to 2 less 8, which gives ages from -10 to -6. The
    // state is restored so that the real burst draws the same numbers.
    const u32 state = CrtRandState();
    glare = 8910 + GetRandomInt(0, 200) % 4;
    for (i32 k = 0; k < 17; ++k) ages.push_back(GetRandomInt(-2, 2) - 8);
    CrtSrand(state);
  }
  Frame();  // t = 81
  ASSERT_EQ(EnemyTable.size(), 1u);
  EXPECT_EQ(EnemyTable[0].kind, 100);
  EXPECT_EQ(EnemyTable[0].stepTimer, 1) << "the record behind the missile ran in the same frame";
  // The direction from the missile back to the arena's centre. The glow lies 120 along it, and the
  // crescent is laid out around it.
  const f32 d = std::atan2(-y, -x);
  ASSERT_EQ(Count(EffectList, 8721), 1);
  const EffectRecord& glow = EffectList[0];
  EXPECT_NEAR(glow.pos.x, x + 120.0f * std::cos(d), 1e-3f);
  EXPECT_NEAR(glow.pos.y, y + 120.0f * std::sin(d), 1e-3f);
  EXPECT_FLOAT_EQ(glow.angle, d);
  EXPECT_EQ(Count(EffectList, 8910) + Count(EffectList, 8911) + Count(EffectList, 8912) + Count(EffectList, 8913), 1);
  EXPECT_EQ(Count(EffectList, glare), 1);
  std::vector<i32> splashAges;
  for (const EffectRecord& s : EffectList)
    if (s.type == 50) splashAges.push_back(s.age);
  EXPECT_EQ(splashAges, ages);
  // The crescent bows away from the centre: its middle splash lies 30 behind the missile, the
  // splashes at a quarter turn 260 to either side of the line toward the centre.
  std::vector<Vector3> splashes;
  for (const EffectRecord& s : EffectList)
    if (s.type == 50) splashes.push_back(s.pos);
  // Index 8 is the middle of the 17 splashes, and 2 and 14 lie six places to either side. The
  // sideways direction is (-sin d, cos d), added for 14 and subtracted for 2.
  EXPECT_NEAR(splashes[8].x, x - 30.0f * std::cos(d), 1e-2f);
  EXPECT_NEAR(splashes[8].y, y - 30.0f * std::sin(d), 1e-2f);
  EXPECT_NEAR(splashes[14].x, x + 30.0f * std::cos(d) - 260.0f * std::sin(d), 1e-2f);
  EXPECT_NEAR(splashes[14].y, y + 30.0f * std::sin(d) + 260.0f * std::cos(d), 1e-2f);
  EXPECT_NEAR(splashes[2].x, x + 30.0f * std::cos(d) + 260.0f * std::sin(d), 1e-2f);
  for (i32 a : splashAges) {
    EXPECT_GE(a, -10);
    EXPECT_LE(a, -6);
  }
  EXPECT_EQ(Count(SmokeList, 20), 8);
  for (const SmokeRecord& s : SmokeList) {
    EXPECT_LE(std::fabs(s.position.x - x), 60.001f);
    EXPECT_LE(std::fabs(s.position.y - y), 60.001f);
  }
  EXPECT_EQ(Count(ParticleList, 1002), 24) << "type 1012, kept as 1002";
  EXPECT_TRUE(Played(33));
  EXPECT_EQ(gSlow.active, 1);
  EXPECT_EQ(gSlow.frames, 200);
  EXPECT_EQ(gBlur.active, 1);
  EXPECT_EQ(gBlur.frames, 60);
  EXPECT_EQ(gBlur.maxAlpha, 164);
  EXPECT_EQ(gBlur.blendMode, 1u);
  EXPECT_GE(gBlur.level, 0.85f);
}

TEST_F(Stage8AiTest, AMissileFliesOnWhenTheArenaIsNotRound) {
  const i32 i = Missile(0.0f, -2000.0f, -kPi / 2.0f, 0);
  E(i).subStep = 200;
  E(i).stepTimer = 200;
  E(i).speed = 16.0f;
  E(i).hittable = 1;
  // The player from SetUp stands exactly where this missile starts, so she is moved away to rule
  // out a strike.
  PlayerList[0].position = Vector3{5000.0f, 5000.0f, 0.0f};
  Frames(10);
  EXPECT_EQ(EnemyTable.size(), 1u);
  EXPECT_FALSE(gSlow.active);
}

// ---- Orbiting bodies ----------------------------------------------------------------------------

TEST_F(Stage8AiTest, AFullyGrownBodyFlashesWithItsSizeEveryFrame) {
  struct Case {
    // full is the scale at which a body starts to flash. For kind 2300 it depends on the state,
    // and the flash radius grows with it: 96 at 1.0, 120 at 1.25 and 144 at 1.5. The other kinds
    // listed use 1.0 in states 200 and 300 as well.
    i32 kind, state;
    f32 full, radius;
    i32 flash;
  } cases[] = {
      {2300, 100, 1.0f, 96.0f, 8800},  {2300, 200, 1.25f, 120.0f, 8800}, {2300, 300, 1.5f, 144.0f, 8800},
      {2301, 100, 1.0f, 150.0f, 8801}, {2302, 200, 1.0f, 60.0f, 8802},   {2303, 300, 1.0f, 36.0f, 8803},
      {2304, 100, 1.0f, 120.0f, 8804}, {2305, 100, 1.0f, 90.0f, 8805},   {2306, 100, 1.0f, 72.0f, 8806},
      {2307, 100, 1.0f, 90.0f, 8807},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " in " << c.state);
    Clear();
    // Clear drops the player too, and without her the bodies would not run.
    AddPlayer(ManualPlayerId, 0.0f, -2000.0f);
    const i32 i = Body(c.kind, c.state, c.kind == 2300 ? 0.0f : 200.0f, 0.5f, 0.0f, 0.0f, 0.0f, c.full);
    for (i32 k = 0; k < 3; ++k) {
      Frame();
      ASSERT_EQ(FlashList.size(), 1u);
      const FlashRecord& f = FlashList[0];
      EXPECT_EQ(f.type, c.flash);
      EXPECT_FLOAT_EQ(f.shape.radius, c.radius);
      EXPECT_EQ(f.side, 2);
      EXPECT_EQ(f.owner, (u32)E(i).uniqueId);
      EXPECT_FLOAT_EQ(f.pos.x, c.kind == 2300 ? 0.0f : 200.0f);
      EXPECT_EQ(E(i).scaleX, c.full);
    }
  }
}

TEST_F(Stage8AiTest, ABodyMakesNoFlashWhileItGrows) {
  const i32 centre = Body(2300, 100, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  const i32 outer = Body(2304, 100, 300.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  i32 quiet = 0;
  // The limit of 200 ends the loop if no flash ever comes. Growth of about 0.01 a call needs about
  // 100 calls, and the range below allows for rounding in the repeated sum.
  while (FlashList.empty() && quiet < 200) {
    Frame();
    if (FlashList.empty()) ++quiet;
  }
  EXPECT_GE(quiet, 99);
  EXPECT_LE(quiet, 101);
  EXPECT_EQ(FlashList.size(), 2u) << "both grow at one pace";
  EXPECT_EQ(E(centre).scaleX, 1.0f);
  EXPECT_EQ(E(outer).scaleX, 1.0f);

  // Raised to the largest state, the central body grows on to 1.5 before it flashes again.
  E(centre).subStep = 300;
  i32 growing = 0;
  for (i32 k = 0; k < 80; ++k) {
    Frame();
    if (Count(FlashList, 8800) == 0) ++growing;
  }
  // The way from 1.0 to 1.5 takes about 50 calls at the same pace, and the 80 frames run on well
  // past it.
  EXPECT_GE(growing, 49);
  EXPECT_LE(growing, 51);
  EXPECT_EQ(E(centre).scaleX, 1.5f);
  ASSERT_EQ(Count(FlashList, 8800), 1);
  // The outer body flashes as well, so the central flash is looked up by type and not by position
  // in the list.
  const auto central = std::find_if(FlashList.begin(), FlashList.end(), [](const FlashRecord& f) { return f.type == 8800; });
  EXPECT_FLOAT_EQ(central->shape.radius, 144.0f);
}

TEST_F(Stage8AiTest, BodiesOfKindsPastTheSizeTableMakeNoFlash) {
  for (i32 kind : {2308, 2309}) {
    SCOPED_TRACE(kind);
    EnemyTable.clear();
    const i32 i = Body(kind, 100, 200.0f, 0.5f, 0.0f, 0.0f, 0.01f, 1.0f);
    Frames(3);
    EXPECT_TRUE(FlashList.empty());
    EXPECT_EQ(E(i).scaleX, 1.0f);
    EXPECT_FLOAT_EQ(E(i).heading, 0.03f) << "it still orbits";
  }
}

TEST_F(Stage8AiTest, ABodySitsOnItsTiltedScaledEllipse) {
  struct Case {
    f32 radius, flattening, tilt, start, scale;
  } cases[] = {
      {200.0f, 0.5f, 0.0f, 0.0f, 1.0f},
      {200.0f, 0.5f, 0.0f, kPi / 2.0f, 1.0f},
      {300.0f, 0.25f, 0.6f, 1.1f, 0.5f},
      {0.0f, 1.0f, 0.3f, 2.0f, 1.0f},  // the central body stays at the origin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.radius << " " << c.start << " " << c.scale);
    EnemyTable.clear();
    // State 700 neither grows nor shrinks the body, so any scale can be checked here, and an orbit
    // speed of 0 keeps the angle at its start value.
    const i32 i = Body(2305, 700, c.radius, c.flattening, c.tilt, c.start, 0.0f, c.scale);
    EXPECT_EQ(EnemyAiStage8(i), i);
    // The point is found on the flat ellipse first and then turned by the tilt. The scale shrinks
    // the orbit as well as the body: radius 200, flattening 0.5 and start pi/2 at full scale give
    // (0, 100).
    const f32 ex = c.radius * c.scale * std::cos(c.start);
    const f32 ey = c.radius * c.scale * c.flattening * std::sin(c.start);
    EXPECT_NEAR(E(i).position[0], ex * std::cos(c.tilt) - ey * std::sin(c.tilt), 1e-3f);
    EXPECT_NEAR(E(i).position[1], ex * std::sin(c.tilt) + ey * std::cos(c.tilt), 1e-3f);
    EXPECT_EQ(E(i).scaleX, c.scale) << "a hidden state leaves the scale";
    EXPECT_TRUE(FlashList.empty());
  }
}

TEST_F(Stage8AiTest, TheOrbitAngleFoldsOnlyAbovePi) {
  const i32 up = Body(2301, 700, 100.0f, 1.0f, 0.0f, 3.0f, 0.1f, 0.0f);
  const i32 down = Body(2302, 700, 100.0f, 1.0f, 0.0f, -3.0f, -0.1f, 0.0f);
  Frames(2);
  // Two steps take 3.0 to 3.2, which is above pi and folds to about -3.08. The other body goes on
  // counting down without a fold: 102 steps of -0.1 from -3.0 give -13.2.
  EXPECT_NEAR(E(up).heading, 3.2f - kTwoPi, 1e-5f);
  EXPECT_NEAR(E(down).heading, -3.2f, 1e-5f) << "never folded below -pi";
  Frames(100);
  EXPECT_NEAR(E(down).heading, -13.2f, 1e-3f);
  EXPECT_EQ(E(down).position[0], 0.0f) << "hidden at scale 0, at the centre";
}

TEST_F(Stage8AiTest, ABodyShrinksAwayInState900AndStays) {
  const i32 centre = Body(2300, 900, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.5f);
  const i32 outer = Body(2303, 900, 250.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  Frame();
  // The first step takes a hundredth off both bodies: 1.5 to 1.485 and 1.0 to 0.99. After 200 more
  // calls both are exactly 0, so the shrinking ends there and does not run on below it.
  EXPECT_FLOAT_EQ(E(centre).scaleX, 1.485f);
  EXPECT_FLOAT_EQ(E(outer).scaleX, 0.99f);
  Frames(200);
  EXPECT_EQ(E(centre).scaleX, 0.0f);
  EXPECT_EQ(E(outer).scaleX, 0.0f);
  EXPECT_EQ(EnemyTable.size(), 2u) << "never erased";
  EXPECT_TRUE(FlashList.empty());
  // The orbit radius is multiplied by the scale, so a body at scale 0 lies at the origin although
  // its radius is still 250.
  EXPECT_EQ(E(outer).position[0], 0.0f);
}

}  // namespace
