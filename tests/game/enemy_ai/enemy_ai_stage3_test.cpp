// Stage 3's fortress, wheels, vultures, tortoises, crawler, squid and barrier, run on a small table
// with the real shot, effect and enemy pools. Random draws are checked by replaying them from the
// same generator state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "game/background/background30.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/effect/smoke.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy/model_set.h"
#include "game/enemy_ai/enemy_ai.h"
#include "tests/game/enemy_ai/enemy_ai_fixture.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

namespace {

// Several tests compare headings with EXPECT_EQ against this value, with no tolerance, so it has
// to round to the same f32 as the pi the behaviours use. A longer or shorter literal is fine as
// long as it rounds the same way.
constexpr f32 kPi = 3.14159265f;

// Tests place records in the global tables, call EnemyAiStage3 by table index, then look at what
// the shot, effect and sound state gained. The behaviour does not advance timers here: a test
// either sets stepTimer itself, which Frames does, or calls Tick after each call. Because the
// tables are global, a test that loops over cases has to empty whichever pools it reads from the
// front or counts in total.
class Stage3Ai : public EnemyAiFixture {
 protected:
  // The heroine starts hittable and with comboClock at 1. Tests of the fortress set these to 0
  // first, so that a later 1 proves that the behaviour wrote it.
  void SetUp() override {
    StartStage(3, 0, nullptr, nullptr);
    gPlayState.frameIndex = 0;
    gModelSetTable.idCounter = 100;
    PlayerRecord she{};
    she.id = ManualPlayerId;
    she.comboClock = 1;
    she.hittable = 1;
    PlayerList.push_back(she);
  }
  // The sound gates are global and are put back by hand after the base class has finished, so that
  // a sound played in one test cannot hold back the same sound in the next.
  void TearDown() override {
    EnemyAiFixture::TearDown();
    for (SoundEffectGate& g : gSoundEffect.gates) g = SoundEffectGate{-1, 1, 0};
  }
  // Needs a non-empty PlayerList. A test that calls Clear() has to push a record again before it
  // uses this.
  static PlayerRecord& She() { return PlayerList[0]; }
  // Belongs after the behaviour call, so that the behaviour sees timer 0 on its first frame. It
  // must be skipped once the behaviour has erased the record, because the index then names another
  // record or none.
  static void Tick(i32 index) {
    E(index).stepTimer += 1;
    E(index).age += 1;
  }
  // One behaviour call at every stepTimer from first to last; the timers on which the pool grew.
  template <typename T>
  static std::vector<i32> Frames(const std::vector<T>& pool, i32 index, i32 first, i32 last) {
    // A timer is listed once however many records the call added, and any change of size counts.
    // The enemy keeps its other state from call to call and its age stands still, so a routine
    // that counts by age cannot be tested this way.
    std::vector<i32> frames;
    for (i32 t = first; t <= last; ++t) {
      E(index).stepTimer = t;
      size_t before = pool.size();
      EnemyAiStage3(index);
      if (pool.size() != before) frames.push_back(t);
    }
    return frames;
  }
  // The walk of EnemyUpdate over the whole table for one frame, without placement.
  static void Frame() {
    // A behaviour that erased its record returns an index other than its own, normally one lower.
    // Taking that index and letting the loop add one visits the record that slid into the gap:
    // erasing 2 returns 1, and the walk goes on at 2. The erased enemy gets no Tick.
    for (i32 i = 0; i < (i32)EnemyTable.size(); ++i) {
      i32 r = EnemyAiStage3(i);
      if (r != i) {
        i = r;
        continue;
      }
      Tick(i);
    }
    gPlayState.frameIndex += 1;
  }
  // The last value is included when the period lands on it: Range(30, 180, 30) is 30, 60, 90, 120,
  // 150, 180. The period must be positive or the loop does not end.
  static std::vector<i32> Range(i32 first, i32 last, i32 period) {
    std::vector<i32> v;
    for (i32 t = first; t <= last; t += period) v.push_back(t);
    return v;
  }
};

// ---- The fortress

// The body with its cannon, legs and turret, as the stage script lets it drop in.
i32 MakeFortress() {
  // Needs an empty EnemyTable, since callers rely on fixed indexes: body 0, cannon 1, legs 2,
  // turret 3. The returned 0 is the body's index under that condition.
  EnemyRecord body;
  EnemyRecordReset(&body);
  body.uniqueId = 200;
  body.kind = 500;
  body.routine = 500;
  body.subStep = 500;
  // Within sub-step 500 the stepTimer chooses the phase of the leap. Starting at 2000 skips the
  // rise and begins with the fall from y 600.
  body.stepTimer = 2000;
  body.mirror = 0;
  body.position[0] = -50.0f;
  body.position[1] = 600.0f;
  EnemyTable.push_back(body);
  // Each row is uniqueId, kind, routine. The parts find each other by ID, so 200 and 201 must
  // match the parentId given below.
  const i32 parts[][3] = {{201, 501, 510}, {202, 502, 520}, {203, 503, 540}};
  for (const auto& p : parts) {
    EnemyRecord r;
    EnemyRecordReset(&r);
    r.uniqueId = p[0];
    r.kind = p[1];
    r.routine = p[2];
    // The turret hangs on the cannon (201), while the cannon and the legs hang on the body (200).
    r.parentId = p[1] == 503 ? 201 : 200;
    if (p[1] == 503) r.subStep = 200;
    EnemyTable.push_back(r);
  }
  return 0;
}

// Runs the whole fortress through Frame(), parts included, because the body's pattern changes also
// give orders to the cannon. It follows the entrance and then five pattern starts on each of the
// four difficulties.
TEST_F(Stage3Ai, FortressLandsThenCyclesItsPatterns) {
  const u32 difficulties[] = {0, 1, 2, 3};
  for (u32 d : difficulties) {
    Clear();
    PlayerRecord she{};
    she.id = ManualPlayerId;
    // Zero before the entrance, so that the 1 expected after the landing must come from the
    // behaviour.
    she.comboClock = 0;
    she.position.x = 200.0f;
    PlayerList.push_back(she);
    gPlayState.difficulty = d;
    MakeFortress();
    // The entrance: it falls, lands at -180, slides to -150 and becomes hittable.
    i32 frames = 0;
    // The cap turns an entrance that never ends into a failed assertion below instead of a hung
    // test. The same frame count carries on into the next loop.
    while (E(0).subStep == 500 && frames < 2000) {
      Frame();
      ++frames;
    }
    ASSERT_EQ(E(0).subStep, 100) << d;
    EXPECT_EQ(E(0).position[0], -150.0f);
    EXPECT_EQ(E(0).position[1], -180.0f);
    EXPECT_EQ(E(0).hittable, 1);
    EXPECT_EQ(She().comboClock, 1);
    EXPECT_EQ(E(2).invulnerable, 0);

    struct Seen {
      i32 pattern, cannonSubStep, cannonMotion, pause;
    };
    std::vector<Seen> seen;
    // Pauses are measured with frameIndex, which Frame() has already raised when it is read here
    // and below. Both ends are taken after the frame that changed the sub-step, so the difference
    // is the exact length of the pause.
    i32 pauseStart = (i32)gPlayState.frameIndex;
    while (seen.size() < 5 && frames < 20000) {
      i32 before = E(0).subStep;
      ReopenSounds();
      Frame();
      ++frames;
      // Sub-step 100 is the pause between patterns, so leaving it is the moment a pattern begins.
      // The cannon's orders are read on that same frame.
      if (before == 100 && E(0).subStep != 100) {
        EXPECT_TRUE(Played(39));
        seen.push_back({E(0).subStep, E(1).subStep, E(1).motion, (i32)gPlayState.frameIndex - pauseStart});
        if (E(0).subStep == 500) {
          EXPECT_EQ(She().comboClock, 0) << "the combo clock is held through the leap";
          EXPECT_EQ(E(0).hittable, 0);
        }
      }
      if (before != 100 && E(0).subStep == 100) pauseStart = (i32)gPlayState.frameIndex;
    }
    ASSERT_EQ(seen.size(), 5u) << d;
    // The order is 200, 300, 210, 500, and the fifth entry shows that it wraps to 200. Patterns
    // 200 and 210 give the cannon the same sub-step and differ in its motion, 31 against 32.
    const Seen expected[] = {{200, 200, 31, 10}, {300, 300, 0, 10}, {210, 200, 32, 10}, {500, 500, 0, 10},
                             {200, 200, 31, 10}};
    for (size_t k = 0; k < 5; ++k) {
      EXPECT_EQ(seen[k].pattern, expected[k].pattern) << d << " #" << k;
      EXPECT_EQ(seen[k].cannonSubStep, expected[k].cannonSubStep) << d << " #" << k;
      EXPECT_EQ(seen[k].cannonMotion, expected[k].cannonMotion) << d << " #" << k;
      EXPECT_EQ(seen[k].pause, expected[k].pause) << d << " #" << k << ": ten frames of pause";
    }
    // The leap crossed over: EASY, NORMAL and the fourth to the other side, HARD to the heroine
    // (who stands at +x, which is the other side too); it stands exactly at +150 afterwards.
    EXPECT_EQ(E(0).mirror, 1) << d;
    EXPECT_EQ(E(0).angle, kPi);
    EXPECT_EQ(E(0).position[0], 150.0f);
    EXPECT_EQ(She().comboClock, 1);
  }
}

// Checks the one frame at the top of the leap where the landing side is chosen, then the wait
// before the rise.
TEST_F(Stage3Ai, FortressLandingSide) {
  struct Case {
    u32 difficulty;
    f32 bodyX;
    bool withHer;
    f32 herX;
    u8 mirror;
  };
  // HARD takes the side she is on: with her at -10 the body stays left (mirror 0), with her at 10
  // it goes right, and exactly 0 counts as left. If she is gone, HARD crosses over as the other
  // difficulties do. The others ignore her: from -150 they go right even when she is at -10.
  const Case cases[] = {
      {0, -150.0f, true, -10.0f, 1}, {1, -150.0f, true, -10.0f, 1}, {3, -150.0f, true, -10.0f, 1},
      {1, 150.0f, true, 200.0f, 0},  {2, -150.0f, true, -10.0f, 0}, {2, -150.0f, true, 10.0f, 1},
      {2, 150.0f, true, 0.0f, 0},    {2, 150.0f, false, 0.0f, 0},  {2, -150.0f, false, 0.0f, 1},
  };
  for (const Case& c : cases) {
    Clear();
    if (c.withHer) {
      PlayerRecord she{};
      she.id = ManualPlayerId;
      she.position.x = c.herX;
      PlayerList.push_back(she);
    }
    gPlayState.difficulty = c.difficulty;
    gBlur.active = 0;
    MakeFortress();
    // One call short of the top: y 599.95 plus a speed of 1 passes 600, so this single call ends
    // the rise, picks the side and moves the timer to 2000.
    E(0).stepTimer = 1999;
    E(0).position[0] = c.bodyX;
    E(0).position[1] = 599.95f;
    E(0).speed = 1.0f;
    SeedRandom(17);
    // The generator state is kept so that the test can rewind to it after the call and repeat the
    // draw. This predicts a random result exactly without fixing any value by hand.
    u32 seed = CrtRandState();
    EnemyAiStage3(0);
    CrtSrand(seed);
    f32 r = GetRandomFloat(-50.0f, 50.0f);
    const std::string what = std::to_string(c.difficulty) + " x " + std::to_string((int)c.bodyX);
    EXPECT_EQ(E(0).stepTimer, 2000) << what;
    EXPECT_EQ(E(0).mirror, c.mirror) << what;
    // The draw shifts the fall by up to 50 either way, so mirror 1 comes down between 100 and 200.
    // The shift is taken out again later, when the body settles at 150.
    EXPECT_EQ(E(0).position[0], (c.mirror ? 150.0f : -150.0f) + r) << what;
    EXPECT_EQ(E(0).angle, c.mirror ? kPi : 0.0f) << what;
    EXPECT_EQ(E(0).speed, 0.0f);
    EXPECT_EQ(E(2).invulnerable, 1) << "the legs are shielded in the air";
    EXPECT_EQ(gBlur.active, 1);
    // The message about the lost player must appear exactly in the cases without her. The log is
    // emptied after each case so that one message does not count for the next.
    EXPECT_EQ(log_.find("ロスト") != std::string::npos, !c.withHer) << what;
    log_.clear();
  }
  // The rise waits 200 frames on HARD, 50 elsewhere.
  const u32 waits[][2] = {{0, 50}, {1, 50}, {2, 200}, {3, 50}};
  for (const auto& w : waits) {
    Clear();
    gPlayState.difficulty = w[0];
    MakeFortress();
    // One frame before the wait ends nothing moves. On the next frame y gains the old speed of
    // 1.0, giving -179, and the speed then grows to 1.1, so the move comes before the
    // acceleration.
    E(0).stepTimer = (i32)w[1] - 1;
    E(0).position[1] = -180.0f;
    E(0).speed = 1.0f;
    EnemyAiStage3(0);
    EXPECT_EQ(E(0).position[1], -180.0f) << w[0];
    E(0).stepTimer = (i32)w[1];
    EnemyAiStage3(0);
    EXPECT_EQ(E(0).position[1], -179.0f) << w[0];
    EXPECT_EQ(E(0).speed, 1.1f);
  }
}

// Compares the firing frames on each difficulty and side, and then each missile's target height,
// speed and turn, which depend on one random draw.
TEST_F(Stage3Ai, FortressArcingMissiles) {
  struct Case {
    u32 difficulty;
    std::vector<i32> frames;
    // Timers divisible by this aim high, the others low. On EASY 60, 120 and 180 are high and 30,
    // 90 and 150 low. The fourth difficulty fires nothing, and its 1 just keeps the modulo valid.
    i32 highPeriod;
  };
  const Case cases[] = {
      {0, Range(30, 180, 30), 60},
      {1, Range(40, 160, 20), 40},
      {2, Range(30, 180, 15), 30},
      {3, {}, 1},
  };
  for (const Case& c : cases) {
    for (u8 mirror = 0; mirror < 2; ++mirror) {
      gPlayState.difficulty = c.difficulty;
      std::vector<EnemyRecord>().swap(EnemyTable);
      MissileList.clear();
      MakeFortress();
      E(0).subStep = 200;
      E(0).mirror = mirror;
      E(0).position[1] = -100.0f;
      std::vector<i32> fired;
      for (i32 t = 0; t < 400; ++t) {
        E(0).stepTimer = t;
        // Set again before each call so that each missile starts from y -100, which the expected
        // speed below is built on.
        E(0).position[1] = -100.0f;
        SeedRandom((u32)t + 1);
        u32 seed = CrtRandState();
        ReopenSounds();
        size_t before = MissileList.size();
        EnemyAiStage3(0);
        if (MissileList.size() == before) {
          // The generator is shared by the whole game, so a draw on a frame without a shot would
          // shift all later random results and break a replay.
          EXPECT_EQ(CrtRandState(), seed) << "no draw without a missile";
          continue;
        }
        fired.push_back(t);
        EXPECT_TRUE(Played(16));
        CrtSrand(seed);
        bool high = t % c.highPeriod == 0;
        f32 h = high ? GetRandomFloat(150.0f, 300.0f) : GetRandomFloat(-400.0f, -250.0f);
        const MissileRecord& m = MissileList.back();
        EXPECT_EQ(m.type, 3510);
        EXPECT_EQ((i32)m.side, 2);
        EXPECT_EQ(m.position.x, mirror ? 300.0f : -300.0f);
        EXPECT_EQ(m.position.y, -100.0f);
        EXPECT_EQ(m.heading, mirror ? 0.0f : kPi);
        EXPECT_EQ(m.facing, m.heading);
        // The speed covers the height difference in 30 steps: a target of 200 gives 300 / 30 = 10,
        // and a target of -300 gives 200 / 30, about 6.67.
        EXPECT_EQ(m.speed, std::fabs(h - -100.0f) / 30.0f);
        // The sign of the turn depends on both the side and the target. On the left (mirror 0) a
        // target above the body is negative, and on the right a target below it is. The magnitude
        // is pi / 30.
        bool negated = (mirror == 0 && -100.0f < h) || (mirror == 1 && h < -100.0f);
        EXPECT_EQ(m.workValue1, negated ? -0.10471976f : 0.10471976f) << c.difficulty << " t " << t;
      }
      EXPECT_EQ(fired, c.frames) << "difficulty " << c.difficulty << " mirror " << (int)mirror;
    }
  }
  // The sway: x follows sin(2 pi t / 400), and at 400 the pause begins without a missile.
  std::vector<EnemyRecord>().swap(EnemyTable);
  MakeFortress();
  E(0).subStep = 210;
  E(0).mirror = 1;
  E(0).position[0] = 150.0f;
  // A quarter of the 400-frame period, where the sine is 1, so x gains exactly 1.
  E(0).stepTimer = 100;
  EnemyAiStage3(0);
  EXPECT_EQ(E(0).position[0], 151.0f);
  E(0).mirror = 0;
  E(0).stepTimer = 400;
  EnemyAiStage3(0);
  EXPECT_EQ(E(0).subStep, 100);
  EXPECT_EQ(E(0).stepTimer, 0);
}

// Starts at the moment of impact, stepTimer 3000, and runs until the body returns to its pause.
// The body has to stay unhittable and the combo clock held during all of it.
TEST_F(Stage3Ai, FortressImpactAndSettling) {
  MakeFortress();
  E(0).subStep = 500;
  E(0).stepTimer = 3000;
  E(0).mirror = 0;
  E(0).angle = 0.25f;
  E(0).position[0] = -120.0f;
  E(0).position[1] = -180.0f;
  She().comboClock = 0;
  std::vector<i32> shakes;
  while (E(0).subStep == 500) {
    size_t fx = EffectList.size();
    size_t flashes = FlashList.size();
    const f32 x = E(0).position[0];
    EnemyAiStage3(0);
    if (EffectList.size() != fx) {
      shakes.push_back(E(0).stepTimer);
      // Each shake makes three effects, a middle one 20 units lower than the two at its sides, and
      // one damage area at the right-hand side. With x at -120 the effects are at -120, -170 and
      // -70, and the damage area is at -70.
      ASSERT_EQ(EffectList.size(), fx + 3);
      const f32 xs[] = {x, x - 50.0f, x + 50.0f};
      const f32 ys[] = {-320.0f, -300.0f, -300.0f};
      for (size_t k = 0; k < 3; ++k) {
        const EffectRecord& e = EffectList[fx + k];
        EXPECT_EQ(e.type, 40);
        EXPECT_EQ(e.layer, 0x10u);
        EXPECT_EQ(e.pos.x, xs[k]);
        EXPECT_EQ(e.pos.y, ys[k]);
        EXPECT_EQ(e.angle, kPi / 2.0f);
      }
      ASSERT_EQ(FlashList.size(), flashes + 1);
      EXPECT_EQ(FlashList.back().type, 3510);
      EXPECT_EQ(FlashList.back().side, 3);
      EXPECT_EQ(FlashList.back().pos.x, x + 50.0f);
      EXPECT_EQ(FlashList.back().pos.y, -300.0f);
    }
    if (E(0).subStep == 500) {
      EXPECT_EQ(She().comboClock, 0);
      EXPECT_EQ(E(0).hittable, 0);
      // The body stands where it hit until 3050. After that it may slide, and it has to be at
      // exactly -150 when the sub-step ends.
      if (E(0).stepTimer < 3050) {
        EXPECT_EQ(E(0).position[0], -120.0f) << E(0).stepTimer;
      }
    }
    // Also runs after the call that left sub-step 500 and reset the timer, which is why the final
    // stepTimer is 1 and not 0.
    Tick(0);
  }
  EXPECT_EQ(shakes, (std::vector<i32>{3001, 3006, 3011, 3016}));
  EXPECT_EQ(E(0).stepTimer, 1) << "left at stepTimer 3101";
  EXPECT_EQ(E(0).position[0], -150.0f);
  EXPECT_EQ(E(0).hittable, 1);
  EXPECT_EQ(She().comboClock, 1);
  EXPECT_EQ(E(1).motion, 0);
}

// The body gives the cannon its sub-step, and here the test plays the body's part. Sub-step 200
// fires one laser, while 300 and 500 fire missiles on frames that depend on the difficulty.
TEST_F(Stage3Ai, FortressCannonOrders) {
  MakeFortress();
  const i32 cannon = 1;
  E(cannon).angle = 1.0f;
  E(cannon).subStep = 200;
  E(cannon).motion = 31;
  EXPECT_EQ(Frames(LaserList, cannon, 0, 399), (std::vector<i32>{100}));
  EXPECT_EQ(LaserList.back().type, 3010);
  E(cannon).stepTimer = 400;
  EnemyAiStage3(cannon);
  EXPECT_EQ(E(cannon).subStep, 100);
  EXPECT_EQ(E(cannon).motion, 0);

  struct Case {
    u32 difficulty;
    i32 subStep;
    std::vector<i32> frames;
  };
  // In the leap (500) the cannon fires on HARD alone. Range(50, 100, 5) on NORMAL ends sooner than
  // on the other two, so it gives 11 missiles against 8 on EASY and 16 on HARD.
  const Case cases[] = {
      {0, 300, Range(50, 120, 10)}, {1, 300, Range(50, 100, 5)}, {2, 300, Range(45, 120, 5)},
      {3, 300, {}},                 {2, 500, Range(100, 150, 5)}, {1, 500, {}},
      {0, 500, {}},                 {3, 500, {}},
  };
  for (const Case& c : cases) {
    gPlayState.difficulty = c.difficulty;
    E(cannon).subStep = c.subStep;
    E(cannon).position[0] = 30.0f;
    // Missiles from earlier cases stay in the list. This does no harm, as Frames compares the size
    // just before and just after each call.
    EXPECT_EQ(Frames(MissileList, cannon, 0, 399), c.frames) << c.difficulty << " " << c.subStep;
    // A silent case adds nothing, so back() would be an older case's missile or would read an
    // empty list.
    if (!c.frames.empty()) {
      EXPECT_EQ(MissileList.back().type, 3500);
      EXPECT_EQ(MissileList.back().position.x, 30.0f);
    }
  }
}

// Checks when the turret fires, where its four beams start and how the pattern turns with time.
TEST_F(Stage3Ai, FortressTurretVolleys) {
  struct Case {
    u32 difficulty;
    i32 cycle, last, period;
  };
  const Case cases[] = {{0, 300, 24, 6}, {1, 200, 25, 5}, {2, 150, 24, 4}, {3, 0, 0, 0}};
  for (const Case& c : cases) {
    gPlayState.difficulty = c.difficulty;
    std::vector<EnemyRecord>().swap(EnemyTable);
    BeamList.clear();
    MakeFortress();
    const i32 turret = 3;
    E(turret).position[0] = 100.0f;
    E(turret).position[1] = 299.0f;
    E(turret).angle = 0.5f;
    E(turret).mirror = c.difficulty % 2;
    std::vector<i32> expected;
    // A shot needs the timer to be early in its cycle and also a multiple of the period counted
    // from zero, not from the start of the cycle. On HARD the cycle at 450 therefore fires first
    // at 452, since 450 is not divisible by 4. The test of c.cycle avoids a modulo by zero on the
    // fourth difficulty.
    for (i32 t = 300; c.cycle && t < 900; ++t)
      if (t % c.cycle <= c.last && t % c.period == 0) expected.push_back(t);
    std::vector<i32> volleys;
    for (i32 t = 0; t < 900; ++t) {
      E(turret).stepTimer = t;
      size_t before = BeamList.size();
      EnemyAiStage3(turret);
      if (BeamList.size() == before) continue;
      volleys.push_back(t);
      ASSERT_EQ(BeamList.size(), before + 4);
      // The muzzle lies 50 back and 24 to one side in the turret's own axes. The mirror flips the
      // side before the offset is turned by the turret's angle.
      f32 off[2] = {-50.0f, E(turret).mirror ? -24.0f : 24.0f};
      VectorRotate(off, 0.5f);
      // The whole-number division makes the base heading step by 0.25 once in four frames: timers
      // 304 to 307 all give 76 * 0.25 = 19. The four beams then stand a quarter turn apart.
      const f32 b = 0.25f * (f32)(t / 4);
      for (i32 k = 0; k < 4; ++k) {
        const BeamRecord& beam = BeamList[before + (size_t)k];
        EXPECT_EQ(beam.type, 3500);
        EXPECT_EQ(beam.age, -k);
        EXPECT_EQ(beam.position.x, 100.0f + off[0]);
        EXPECT_EQ(beam.position.y, 299.0f + off[1]);
        EXPECT_NEAR(beam.heading, b + (f32)k * kPi / 2.0f, 1e-5f);
      }
    }
    EXPECT_EQ(volleys, expected) << c.difficulty;
  }
  // Silent high up.
  gPlayState.difficulty = 2;
  // One unit above the y used in the volleys, on HARD and over timers that fired there, so the
  // silence can come from the height alone.
  E(3).position[1] = 300.0f;
  EXPECT_TRUE(Frames(BeamList, 3, 300, 600).empty());
}

// Three successive frames put the dust to the left, in the middle and to the right, 80 units
// apart. With the legs at y -120 or higher there is neither smoke nor a draw.
TEST_F(Stage3Ai, FortressLegsRaiseDustOnTheGround) {
  MakeFortress();
  const i32 legs = 2;
  E(legs).position[0] = 10.0f;
  struct Case {
    f32 y;
    u32 frameIndex;
    f32 x, baseY;
  };
  // With the legs at x 10, frame 3 gives -70, frame 4 gives 10 and frame 5 gives 90. The first and
  // last rows differ by one unit of height on the same frame number and so pin the limit.
  const Case cases[] = {{-121.0f, 3, -70.0f, -310.0f}, {-200.0f, 4, 10.0f, -340.0f}, {-200.0f, 5, 90.0f, -310.0f},
                        {-120.0f, 3, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    SmokeList.clear();
    E(legs).position[1] = c.y;
    gPlayState.frameIndex = c.frameIndex;
    SeedRandom(c.frameIndex);
    u32 seed = CrtRandState();
    EnemyAiStage3(legs);
    if (c.y >= -120.0f) {
      EXPECT_TRUE(SmokeList.empty());
      EXPECT_EQ(CrtRandState(), seed);
      continue;
    }
    CrtSrand(seed);
    f32 r = GetRandomFloat(-10.0f, 10.0f);
    ASSERT_EQ(SmokeList.size(), 1u);
    EXPECT_EQ(SmokeList[0].type, 301);
    EXPECT_EQ(SmokeList[0].position.x, c.x);
    EXPECT_EQ(SmokeList[0].position.y, c.baseY + r);
  }
}

// What the death run should make, recorded from the draws in their order.
struct Made {
  i32 type;
  // A rate of -1 marks an effect whose rate is not compared.
  f32 angle, rate;
  bool operator==(const Made&) const = default;
};

// Runs a second model of the wreck beside the real one. Each frame it rewinds the generator, makes
// the draws expected at that timer, and requires the same end state and the same list of effects.
// A changed draw order therefore fails on the frame where it happens.
TEST_F(Stage3Ai, FortressDeathRunStreamsAndFinalBurst) {
  struct Case {
    f32 startX;
    i32 finalAt;  // the stepTimer of the final burst
  };
  // From x 100 the wreck is past 400 well before 200 frames; from -200 it must slide on.
  const Case cases[] = {{100.0f, 200}, {-200.0f, 0}};
  for (const Case& c : cases) {
    Clear();
    PlayerRecord she{};
    she.id = ManualPlayerId;
    she.hittable = 0;
    PlayerList.push_back(she);
    i32 body = Add(200, 509, 500);
    E(body).position[0] = c.startX;
    SeedRandom(4242);
    u32 state = CrtRandState();
    f32 x = c.startX, speed = 0.0f;
    i32 erasedAt = -1;
    std::vector<i32> sounds;
    for (i32 t = 0; t < 600 && erasedAt < 0; ++t) {
      ReopenSounds();
      size_t fx = EffectList.size();
      size_t parts = ParticleList.size();
      // The model ended the last frame in the same state as the behaviour, so both start this
      // frame from one place in the random sequence.
      EXPECT_EQ(CrtRandState(), state);
      i32 r = EnemyAiStage3(body);
      u32 after = CrtRandState();
      // The expected draws and records of this frame; the effect and particle makers' own draws
      // are taken by running them on scratch copies of their pools.
      CrtSrand(state);
      // The position takes the old speed before the speed grows, and growth begins at timer 51.
      // From 100 this gives 100 + 0.035 * 149 * 150 / 2, about 491, at frame 200.
      x += speed;
      if (t > 50) speed += 0.035f;
      std::vector<Made> want;
      auto effect = [&want](i32 type, f32 angle, f32 rate) {
        // Making an effect may draw random numbers too, so the maker has to run for the state to
        // match. The pool is then put back so that the model's effect is not mistaken for the
        // behaviour's.
        std::vector<EffectRecord> keep = EffectList;
        Vector3 p{};
        EffectCreate(type, &p, angle, -1, 0);
        EffectList = keep;
        want.push_back({type, angle, rate});
      };
      if (t == 10) effect(911, 0.0f, 0.005f);
      // The three blocks from here on must keep this order, because each draws from the generator
      // and all of them can fall on the same frame. Multiples of 5 from 15 to 145 take part here,
      // and up to 165 in the next block.
      if (t >= 11 && t <= 149 && t % 5 == 0) {
        f32 a = GetRandomFloat(-kPi, kPi);
        f32 rate = GetRandomFloat(1.0f, 3.0f);
        effect(51, a, rate);
      }
      if (t >= 11 && t <= 169 && t % 5 == 0) {
        f32 a = GetRandomFloat(-kPi, kPi);
        effect(903, a, -1.0f);
      }
      bool particles = t >= 11 && t <= 169;
      if (particles) {
        f32 a = GetRandomFloat(-kPi, kPi);
        std::vector<ParticleRecord> keep = ParticleList;
        Vector3 p{};
        ParticleCreate(0, 3, -1, 1012, &p, a);
        ParticleList = keep;
      }
      // Both conditions are needed: a wreck already past 400 still waits for frame 200, and one
      // that is short of 400 at frame 200 keeps sliding.
      const bool final = t >= 200 && x >= 400.0f;
      if (final) {
        // Twelve rays 30 degrees apart, from -pi to 5 pi / 6. For each one the jitter is drawn
        // before the rate.
        for (i32 k = -6; k <= 5; ++k) {
          f32 u = GetRandomFloat(-0.25f, 0.25f);
          f32 rate = GetRandomFloat(3.5f, 4.5f);
          effect(51, (f32)k * kPi / 6.0f + u, rate);
        }
        effect(921, 0.0f, 0.01f);
        effect(45, 0.0f, -1.0f);
        // The two kinds of debris alternate within each of the 16 directions, with a draw of its
        // own for each. Making all of one kind first would use the same number of draws in the
        // wrong order.
        for (i32 k = 0; k < 16; ++k) {
          f32 base = 2.0f * kPi * (f32)k / 16.0f;
          f32 a = GetRandomFloat(-0.2f, 0.2f);
          effect(902, base + a, -1.0f);
          f32 b = GetRandomFloat(-0.2f, 0.2f);
          effect(903, base + b, -1.0f);
        }
      }
      EXPECT_EQ(CrtRandState(), after) << "t " << t << ": the draws and their order";
      state = after;
      std::vector<Made> got;
      for (size_t k = fx; k < EffectList.size(); ++k) {
        const EffectRecord& e = EffectList[k];
        // These three types are checked for their rate. The others get the -1 that the model also
        // uses.
        bool rated = e.type == 51 || e.type == 911 || e.type == 921;
        got.push_back({e.type, e.angle, rated ? e.rate : -1.0f});
      }
      EXPECT_EQ(got, want) << "t " << t;
      if (!particles) {
        EXPECT_EQ(ParticleList.size(), parts) << t;
      }
      if (Played(35)) sounds.push_back(t);
      if (final) {
        // The wreck was at index 0, so the return value is -1. She becomes hittable again on this
        // same frame and not before.
        EXPECT_EQ(r, body - 1);
        EXPECT_TRUE(EnemyTable.empty());
        EXPECT_TRUE(Played(33));
        EXPECT_EQ(She().hittable, 1);
        erasedAt = t;
        break;
      }
      EXPECT_EQ(r, body);
      EXPECT_EQ(E(body).position[0], x) << t;
      EXPECT_EQ(E(body).speed, speed);
      EXPECT_EQ(She().hittable, 0);
      Tick(body);
    }
    EXPECT_EQ(sounds, (std::vector<i32>{30, 70, 120, 180}));
    // From -200 the slide reaches 400 at about frame 236, since 0.035 * 185 * 186 / 2 is about
    // 602. That case checks just that the burst came after 200.
    if (c.finalAt)
      EXPECT_EQ(erasedAt, c.finalAt);
    else
      EXPECT_GT(erasedAt, 200) << "waited for the slide to 400";
  }
}

// ---- The wheels

TEST_F(Stage3Ai, OrbitingWheelSpreadsFiresAndFallsAway) {
  struct Case {
    u32 difficulty;
    f32 radius;
    i32 type;
    i32 period;
  };
  const Case cases[] = {{0, 90.0f, 3931, 3}, {1, 110.0f, 3930, 2}, {2, 130.0f, 3930, 1}, {3, 120.0f, 3930, 1}};
  for (const Case& c : cases) {
    gPlayState.difficulty = c.difficulty;
    Clear();
    PlayerList.push_back(PlayerRecord{});
    // The boss is added before the wheel, so erasing it later moves the wheel down to index 0.
    i32 boss = Add(BossUniqueId, 1000, 1000);
    E(boss).position[0] = 50.0f;
    E(boss).position[1] = 20.0f;
    i32 w = Add(120, 1100, 1100);
    E(w).subStep = 100;
    E(w).heading = 1.0f;
    std::vector<i32> pairs;
    while (E(w).subStep == 100) {
      const i32 t = E(w).stepTimer;
      size_t before = BeamList.size();
      EnemyAiStage3(w);
      const f32 dx = E(w).position[0] - 50.0f, dy = E(w).position[1] - 20.0f;
      // The radius grows by one unit a frame until it reaches its limit, so on EASY it is 45 at
      // timer 45 and stays at 90 from timer 90.
      EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), std::min((f32)t, c.radius), 1e-3f) << t;
      EXPECT_EQ(E(w).hittable, 0);
      if (BeamList.size() != before) {
        pairs.push_back(t);
        ASSERT_EQ(BeamList.size(), before + 2);
        EXPECT_EQ(BeamList[before].type, c.type);
        EXPECT_NEAR(BeamList[before].heading, E(w).heading + kPi / 3.0f, 1e-5f);
        EXPECT_NEAR(BeamList[before + 1].heading, E(w).heading - kPi / 3.0f, 1e-5f);
      }
      Tick(w);
    }
    // The period counts from zero, so EASY fires its first pair at 123 and its last at 150, ten
    // pairs in all, while HARD fires on each of the 31 frames.
    std::vector<i32> expected;
    for (i32 t = 121; t <= 151; ++t)
      if (t % c.period == 0) expected.push_back(t);
    EXPECT_EQ(pairs, expected) << c.difficulty;
    // Orbiting: a damage area and a trail every frame at the full radius.
    size_t flashes = FlashList.size();
    EnemyAiStage3(w);
    EXPECT_EQ(E(w).hittable, 1);
    EXPECT_EQ(FlashList.size(), flashes + 1);
    EXPECT_EQ(FlashList.back().type, 3901);
    const f32 dx = E(w).position[0] - 50.0f, dy = E(w).position[1] - 20.0f;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), c.radius, 1e-3f);
    // The boss gone: it drops, harmless, and erases itself at -300.
    EnemyTable.erase(EnemyTable.begin() + boss);
    // The wheel's old index no longer exists after the erase.
    w = 0;
    E(w).stepTimer = 10;
    E(w).speed = 0.0f;
    flashes = FlashList.size();
    size_t beams = BeamList.size();
    i32 r = w;
    for (i32 n = 0; n < 1000 && r == w; ++n) {
      r = EnemyAiStage3(w);
      if (r == w) {
        EXPECT_EQ(E(w).subStep, 900);
        Tick(w);
      }
    }
    // Index 0 less one, which tells a table walk that the wheel has removed itself.
    EXPECT_EQ(r, -1);
    EXPECT_EQ(FlashList.size(), flashes);
    EXPECT_EQ(BeamList.size(), beams);
  }
}

TEST_F(Stage3Ai, ThrownWheelBouncesOffOneEdgeAndRings) {
  // Which edge a wheel at that point, flying that way, bounces off.
  struct Case {
    f32 x, y, heading;
    i32 stepTimer;
    f32 speed;
    bool bounces;
    f32 newHeading;
  };
  const Case cases[] = {
      {-330.0f, 0.0f, kPi, 30, 1.0f, true, 0.0f},
      {330.0f, 0.0f, 0.0f, 30, 1.0f, true, kPi},
      {0.0f, 250.0f, kPi / 2.0f, 30, 1.0f, true, -kPi / 2.0f},
      {0.0f, -250.0f, -kPi / 2.0f, 30, 1.0f, true, kPi / 2.0f},
      {-330.0f, 250.0f, 3.0f * kPi / 4.0f, 30, 1.0f, true, 0.0f},  // corner: the left edge first
      {330.0f, -250.0f, -kPi / 4.0f, 30, 1.0f, true, kPi},         // corner: the right edge first
      {-330.0f, 0.0f, 0.0f, 30, 1.0f, false, 0.0f},                 // already flying back in
      {-330.0f, 0.0f, kPi, 20, 1.0f, false, 0.0f},                  // too young
      {-330.0f, 0.0f, kPi, 30, -5.0f, false, 0.0f},                 // still backing off
  };
  for (const Case& c : cases) {
    Clear();
    PlayerList.push_back(PlayerRecord{});
    // Routine 1160 flies with the heading given here. The aimed wheel's test uses 1150, which
    // replaces it.
    i32 w = Add(130, 1160, 1150);
    E(w).subStep = 100;
    E(w).heading = c.heading;
    E(w).stepTimer = c.stepTimer;
    E(w).speed = c.speed - 0.75f;  // raised by 0.75 before the test
    // The behaviour moves by the old speed and raises it afterwards, so the start is set back by
    // the old speed to arrive exactly at the wanted point. For x -330 flying left at a final speed
    // of 1, the old speed is 0.25 and the start is -329.75.
    E(w).position[0] = c.x - std::cos(c.heading) * E(w).speed;
    E(w).position[1] = c.y - std::sin(c.heading) * E(w).speed;
    ReopenSounds();
    gBlur.active = 0;
    EnemyAiStage3(w);
    EXPECT_EQ(E(w).subStep, c.bounces ? 200 : 100) << c.x << "," << c.y << " t " << c.stepTimer;
    EXPECT_EQ(Played(24), c.bounces);
    if (c.bounces) {
      EXPECT_EQ(E(w).heading, c.newHeading);
      EXPECT_EQ(E(w).stepTimer, 0);
      EXPECT_EQ(gBlur.active, 1);
    }
  }
  // The ring at the edge: N beams at 2 pi k / N, k from -N/2.
  struct Ring {
    u32 difficulty;
    i32 n, type;
  };
  const Ring rings[] = {{0, 36, 3931}, {1, 40, 3930}, {2, 48, 3930}, {3, 48, 3930}};
  for (const Ring& ring : rings) {
    gPlayState.difficulty = ring.difficulty;
    BeamList.clear();
    EffectList.clear();
    // The wheel left by the last bounce case is used again, so just its sub-step, speed and timer
    // need setting.
    i32 w = 0;
    E(w).subStep = 200;
    // A speed that is not zero shows that the wheel is held still by its sub-step and not by
    // having stopped. It has to be 0 when the sub-step ends.
    E(w).speed = 3.0f;
    const f32 x = E(w).position[0];
    std::vector<i32> sparks;
    for (i32 t = 0; t <= 50; ++t) {
      E(w).stepTimer = t;
      size_t fx = EffectList.size();
      size_t beams = BeamList.size();
      EnemyAiStage3(w);
      if (EffectList.size() != fx) sparks.push_back(t);
      // The whole ring comes on this one frame. On EASY k runs from -18 to 17, which gives
      // headings from -180 to 170 degrees in steps of 10.
      if (t == 1) {
        ASSERT_EQ(BeamList.size(), beams + (size_t)ring.n);
        for (i32 k = 0; k < ring.n; ++k) {
          EXPECT_EQ(BeamList[beams + (size_t)k].type, ring.type);
          EXPECT_NEAR(BeamList[beams + (size_t)k].heading, 2.0f * kPi * (f32)(k - ring.n / 2) / (f32)ring.n, 1e-5f);
        }
      } else {
        EXPECT_EQ(BeamList.size(), beams) << t;
      }
      EXPECT_EQ(E(w).position[0], x) << "it holds still at the edge";
    }
    EXPECT_EQ(sparks, (std::vector<i32>{1, 3, 5}));
    EXPECT_EQ(E(w).subStep, 300);
    EXPECT_EQ(E(w).speed, 0.0f);
  }
}

TEST_F(Stage3Ai, AimedWheelTakesItsHeadingOnItsFirstFrame) {
  She().position.x = 100.0f;
  She().position.y = 100.0f;
  const u32 difficulties[] = {1, 3};
  for (u32 d : difficulties) {
    gPlayState.difficulty = d;
    std::vector<EnemyRecord>().swap(EnemyTable);
    i32 w = Add(130, 1150, 1150);
    E(w).subStep = 100;
    // A heading that is plainly wrong, so that the result shows it was replaced by the aim and not
    // added to.
    E(w).heading = 2.0f;
    E(w).stepTimer = 1;
    SeedRandom(9);
    u32 seed = CrtRandState();
    EnemyAiStage3(w);
    u32 after = CrtRandState();
    CrtSrand(seed);
    // The draw is repeated just where the behaviour should make one, and comparing the generator
    // state below catches an extra draw on NORMAL.
    f32 spread = d == 3 ? GetRandomFloat(-0.75f, 0.75f) : 0.0f;
    EXPECT_NEAR(E(w).heading, kPi / 4.0f + spread, 1e-6f) << d;
    // The wheel starts at -12, backing away, and gains 0.75 a frame, so it comes to a stop after
    // 16 frames and then goes forward.
    EXPECT_EQ(E(w).speed, -12.0f + 0.75f);
    EXPECT_EQ(CrtRandState(), after) << "one draw on the fourth difficulty only";
  }
}

// Follows the wheel through its sub-steps in order: to the right edge (100), a rest (200), down
// the edge (300), along the bottom (350), and on to 400 once it has passed her x.
TEST_F(Stage3Ai, WallRunnerRestsThenRunsTheBorderPastHer) {
  She().position.x = 40.0f;
  She().position.y = -30.0f;
  i32 w = Add(140, 1200, 1200);
  E(w).subStep = 100;
  E(w).heading = 0.0f;
  std::vector<f32> aux;
  i32 frames = 0;
  while (E(w).subStep == 100 && frames < 400) {
    ReopenSounds();
    EnemyAiStage3(w);
    aux.push_back(E(w).aux);
    Tick(w);
    ++frames;
  }
  ASSERT_EQ(E(w).subStep, 200);
  EXPECT_TRUE(Played(23));
  EXPECT_GT(E(w).position[0], 320.0f);
  ASSERT_GE(aux.size(), 16u);
  f32 rate = 0.0f;
  for (size_t k = 0; k < aux.size(); ++k) {
    // The sum is built by the same repeated addition as the behaviour's, so the rounding matches
    // and EXPECT_EQ holds. Multiplying 0.05 by the frame number could differ in the last bit.
    if (rate < 0.75f) rate += 0.05f;
    EXPECT_EQ(aux[k], rate) << k;
  }
  EXPECT_LT(aux[13], 0.75f);
  EXPECT_EQ(aux.back(), aux[14]) << "the spin rate stops growing after 15 frames";
  // Resting: no movement until stepTimer passes 50, then a quarter turn from a standstill.
  const f32 restX = E(w).position[0];
  for (i32 n = 0; n < 50; ++n) {
    EnemyAiStage3(w);
    EXPECT_EQ(E(w).subStep, 200) << n;
    EXPECT_EQ(E(w).position[0], restX);
    Tick(w);
  }
  ReopenSounds();
  EnemyAiStage3(w);
  EXPECT_EQ(E(w).subStep, 300);
  EXPECT_TRUE(Played(22));
  EXPECT_EQ(E(w).speed, 0.0f);
  EXPECT_EQ(E(w).heading, -kPi / 2.0f);
  // Down to the bottom edge spraying, then along it until past her x.
  gPlayState.difficulty = 0;
  Tick(w);
  size_t beams = BeamList.size();
  // The frame count runs on from the earlier loops, so the limits of 2000 and 4000 are for the
  // whole run and not for each leg.
  while (E(w).subStep == 300 && frames < 2000) {
    EnemyAiStage3(w);
    Tick(w);
    ++frames;
  }
  EXPECT_GT(BeamList.size(), beams);
  for (size_t k = beams; k < BeamList.size(); ++k) EXPECT_EQ(BeamList[k].type, 3931);
  ASSERT_EQ(E(w).subStep, 350);
  EXPECT_LT(E(w).position[1], -240.0f);
  EXPECT_EQ(E(w).mirror, 1) << "the wheel is to the right of her";
  while (E(w).subStep == 350 && frames < 4000) {
    EnemyAiStage3(w);
    Tick(w);
    ++frames;
  }
  ASSERT_EQ(E(w).subStep, 400);
  EXPECT_LT(E(w).position[0], 40.0f);
  // The wheel stops being in sub-step 350 on the frame it passes her x of 40, so it can be no more
  // than one frame's travel beyond it.
  EXPECT_GT(E(w).position[0], 30.0f);
}

// She is moved before the second and third calls, so the side on which the wheel ends shows which
// of her positions it last aimed at.
TEST_F(Stage3Ai, DashWheelAimsTwiceThenCoasts) {
  She().position.x = 0.0f;
  She().position.y = 300.0f;
  const u32 difficulties[] = {0, 1, 2, 3};
  for (u32 d : difficulties) {
    gPlayState.difficulty = d;
    std::vector<EnemyRecord>().swap(EnemyTable);
    BeamList.clear();
    i32 w = Add(150, 1190, 1100);
    E(w).subStep = 200;
    E(w).heading = E(w).angle = kPi / 2.0f;
    E(w).speed = 20.0f;
    E(w).position[0] = 0.0f;
    E(w).position[1] = 0.0f;
    f32 speed = 0.0f;
    for (i32 age = 0; age < 150; ++age) {
      if (age == 1) She().position.x = 300.0f;
      if (age == 2) She().position.x = -300.0f;
      EnemyAiStage3(w);
      // Each of the two aims sets the speed to 25 again before the braking, so it is 24.375 after
      // both of the first two frames and falls by 2.5 percent a frame from there.
      if (age < 2) speed = 25.0f;
      speed *= 0.975f;
      EXPECT_EQ(E(w).speed, speed) << age;
      Tick(w);
    }
    EXPECT_GT(E(w).position[0], 0.0f) << "the second aim, not the third, holds";
    EXPECT_EQ(BeamList.empty(), d != 3) << "mines on the fourth difficulty only";
    for (const BeamRecord& b : BeamList) {
      EXPECT_EQ(b.type, 3930);
      EXPECT_EQ(b.speed, 0.0f);
    }
    // Puts her back above the wheel for the next difficulty, whose first aim happens before the
    // loop moves her.
    She().position.x = 0.0f;
  }
  // Without her it keeps its creator's heading and speed.
  std::vector<PlayerRecord>().swap(PlayerList);
  std::vector<EnemyRecord>().swap(EnemyTable);
  i32 w = Add(150, 1190, 1100);
  E(w).heading = kPi / 2.0f;
  E(w).speed = 20.0f;
  EnemyAiStage3(w);
  EXPECT_EQ(E(w).heading, kPi / 2.0f);
  EXPECT_EQ(E(w).speed, 20.0f * 0.975f);
  // The move uses the full speed of 20, and the braking to 19.5 follows it.
  EXPECT_EQ(E(w).position[1], 20.0f);
}

// ---- The vultures, tortoises, crawler, squid and barrier

TEST_F(Stage3Ai, CirclingVultureLockableFollowsTheView) {
  struct Case {
    f32 x;
    u8 lockable;
  };
  const Case cases[] = {{0.0f, 1}, {365.0f, 1}, {368.0f, 1}, {369.0f, 0}, {500.0f, 0}};
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    i32 v = Add(160, 100, 100);
    E(v).position[0] = c.x;
    E(v).speed = 1.0f;
    E(v).heading = 0.0f;
    E(v).stepTimer = 7;
    EnemyAiStage3(v);
    EXPECT_EQ(E(v).visible, c.lockable) << c.x;
  }
}

// Each bird is held in place and in one sub-step while the timer runs, so the firing frames depend
// on the timer, the difficulty and the distance to the edge of the view.
TEST_F(Stage3Ai, VultureBodiesLaunchMissilesOnTheirFrames) {
  struct Case {
    u32 difficulty;
    i32 routine, subStep;
    f32 x;  // where the bird is when it would fire
    std::vector<i32> frames;
  };
  const Case cases[] = {
      {1, 100, 0, 0.0f, {5, 105, 205}},
      {1, 100, 0, 311.0f, {}},  // inside the view, but less than 10 units from its edge
      {2, 101, 0, 0.0f, {0, 10, 20, 100, 110, 120, 200, 210, 220}},
      {0, 100, 0, 0.0f, {}},
      {3, 100, 0, 0.0f, {}},
      {1, 120, 0, 0.0f, {20}},
      {2, 120, 0, 0.0f, {10, 20, 30}},
      {0, 120, 0, 0.0f, {}},
      {2, 130, 200, 0.0f, {10, 20, 30}},
      {3, 130, 200, 0.0f, {}},
  };
  for (const Case& c : cases) {
    gPlayState.difficulty = c.difficulty;
    std::vector<EnemyRecord>().swap(EnemyTable);
    MissileList.clear();
    i32 v = Add(160, c.routine, 100);
    E(v).subStep = c.subStep;
    E(v).speed = c.routine == 120 ? 100.0f : 0.0f;  // the swooper keeps braking
    std::vector<i32> fired;
    for (i32 t = 0; t < 230; ++t) {
      E(v).stepTimer = t;
      E(v).step = 0;
      // Step, sub-step and position are put back before each call, since the behaviour may move on
      // by itself and end the firing early.
      E(v).subStep = c.subStep;
      E(v).position[0] = c.x;
      E(v).position[1] = 0.0f;
      size_t before = MissileList.size();
      EnemyAiStage3(v);
      if (MissileList.size() != before) {
        fired.push_back(t);
        EXPECT_EQ(MissileList.back().type, 3100);
      }
    }
    EXPECT_EQ(fired, c.frames) << c.difficulty << " routine " << c.routine << " x " << c.x;
  }
}

TEST_F(Stage3Ai, LeavingDistantBirdGrowsToAQuarterAndLeaves) {
  i32 v = Add(160, 192, 110);
  E(v).scaleX = 0.1f;
  E(v).speed = 0.0f;
  f32 scale = 0.1f;
  i32 r = v;
  i32 frames = 0;
  while (r == v && frames < 5000) {
    r = EnemyAiStage3(v);
    // Has to come before the checks: after the erase, E(v) no longer names this bird.
    if (r != v) break;
    if (scale < 0.25f) scale *= 1.01f;
    EXPECT_EQ(E(v).scaleX, scale) << frames;
    EXPECT_EQ(E(v).angle, E(v).heading);
    Tick(v);
    ++frames;
  }
  EXPECT_EQ(r, v - 1) << "erased once out of the view";
  EXPECT_GE(scale, 0.25f);
  // Growth stops with the first value that reaches 0.25, so one last step of 1 percent can carry
  // it no higher than 0.2525.
  EXPECT_LT(scale, 0.2525f);
}

// The gun's timer runs while its body stays still. The body's routine selects the schedule: on
// EASY a gun on a swooping body (120) fires at 50 as well, and one on a circling body (100) starts
// at 110.
TEST_F(Stage3Ai, VultureGunsFireOnTheirFrames) {
  struct Case {
    u32 difficulty;
    i32 bodyRoutine;
    std::vector<i32> frames;
  };
  const Case cases[] = {
      {0, 120, {50, 110, 170}}, {0, 100, {110, 170}},    {1, 100, {140, 190}},
      {2, 120, {40, 50, 60, 120, 130, 140}}, {3, 120, {}},
  };
  for (const Case& c : cases) {
    gPlayState.difficulty = c.difficulty;
    std::vector<EnemyRecord>().swap(EnemyTable);
    BeamList.clear();
    i32 body = Add(170, c.bodyRoutine, 100);
    i32 gun = Add(171, 110, 104, 170);
    E(body).angle = 0.5f;
    std::vector<i32> fired;
    for (i32 t = 0; t < 200; ++t) {
      size_t before = BeamList.size();
      EnemyAiStage3(gun);
      if (BeamList.size() != before) {
        fired.push_back(t);
        EXPECT_EQ(BeamList.back().type, 3010);
      }
      Tick(gun);
    }
    EXPECT_EQ(fired, c.frames) << c.difficulty << " " << c.bodyRoutine;
  }
}

TEST_F(Stage3Ai, CrawlerTailGunBursts) {
  struct Case {
    u32 difficulty;
    std::vector<i32> ages;
  };
  const Case cases[] = {
      {0, {0, 15, 30, 45, 210, 225, 240}},
      {1, {0, 10, 20, 30, 40, 200, 210, 220, 230, 240}},
      {2, {0, 8, 16, 24, 32, 40, 48, 56, 184, 192, 200, 208, 216, 224, 232}},
      {3, {}},
  };
  for (const Case& c : cases) {
    gPlayState.difficulty = c.difficulty;
    std::vector<EnemyRecord>().swap(EnemyTable);
    BeamList.clear();
    i32 gun = Add(180, 350, 303);
    E(gun).angle = 0.3f;
    std::vector<i32> fired;
    for (i32 age = 0; age < 250; ++age) {
      // This gun counts by age, so stepTimer is left alone. Its shots fall on multiples of the
      // period from age 0, which is why the second burst begins at 210 on EASY, a multiple of 15,
      // and at 184 on HARD, a multiple of 8.
      E(gun).age = age;
      size_t before = BeamList.size();
      EnemyAiStage3(gun);
      if (BeamList.size() != before) fired.push_back(age);
    }
    EXPECT_EQ(fired, c.ages) << c.difficulty;
    if (!fired.empty()) {
      EXPECT_EQ(BeamList[0].type, 3200);
      // The tail gun fires backwards, half a turn from its angle, and from a muzzle 20 units
      // behind its centre.
      EXPECT_NEAR(BeamList[0].heading, 0.3f + kPi, 1e-6f);
      EXPECT_NEAR(BeamList[0].position.x, -20.0f * std::cos(0.3f), 1e-5f);
    }
  }
}

TEST_F(Stage3Ai, CrawlerBrakesCreepsAndLeaves) {
  i32 c = Add(190, 300, 300);
  E(c).subStep = 100;
  E(c).speed = 9.0f;
  E(c).mirror = 1;
  E(c).position[0] = 480.0f;
  E(c).position[1] = -260.0f;
  i32 frames = 0;
  while (E(c).subStep == 100) {
    EnemyAiStage3(c);
    Tick(c);
    ++frames;
  }
  EXPECT_EQ(frames, 102);
  EXPECT_NEAR(E(c).speed, 0.0f, 1e-4f);
  const f32 x = E(c).position[0];
  EnemyAiStage3(c);
  Tick(c);
  // The creep is 1 - sin(2 pi t / 300) to the left, with t at 1 on this frame, so the step is
  // about 0.979. The speed wavers between 0 and 2 and does not turn back.
  EXPECT_EQ(E(c).position[0], x - (-std::sin(2.0f * kPi * 1.0f / 300.0f) + 1.0f));
  // Dust every third frame on the ground line only.
  SmokeList.clear();
  // Neither the timer nor the age advances here. Just frameIndex changes, so two puffs in six
  // frames show that the dust follows the global frame count.
  for (u32 f = 0; f < 6; ++f) {
    gPlayState.frameIndex = f;
    EnemyAiStage3(c);
  }
  EXPECT_EQ(SmokeList.size(), 2u);
  E(c).position[1] = -250.0f;
  for (u32 f = 0; f < 6; ++f) {
    gPlayState.frameIndex = f;
    EnemyAiStage3(c);
  }
  EXPECT_EQ(SmokeList.size(), 2u);
  i32 r = c;
  for (i32 n = 0; n < 2000 && r == c; ++n) {
    r = EnemyAiStage3(c);
    if (r == c) Tick(c);
  }
  EXPECT_EQ(r, c - 1);
}

// Covers the glide up to the dart, the fading turn towards her, the beams fired to alternating
// sides, and then the conditions for the jet.
TEST_F(Stage3Ai, SquidDartsHomesAndSprays) {
  She().position.x = 300.0f;
  She().position.y = 0.0f;
  i32 s = Add(200, 400, 400);
  E(s).angle = E(s).heading = kPi / 2.0f;
  E(s).mirror = 0;
  E(s).speed = 15.0f;
  E(s).position[1] = -400.0f;
  gPlayState.difficulty = 2;
  i32 frames = 0;
  while (E(s).step == 0 && frames < 500) {
    EnemyAiStage3(s);
    Tick(s);
    ++frames;
  }
  EXPECT_EQ(frames, 113) << "the dart starts on the 113th frame";
  // Homing by 0.05 - 0.0025 stepTimer: 0.0475 at dart frame 1, none from 20.
  std::vector<f32> turns;
  std::vector<i32> left, right;
  for (i32 t = 1; t <= 30; ++t) {
    // The turn is the change of angle over one call. The entry turns[k] belongs to dart frame k +
    // 1, so turns[18] is frame 19: 0.05 - 0.0475 = 0.0025.
    const f32 before = E(s).angle;
    size_t beams = BeamList.size();
    EnemyAiStage3(s);
    turns.push_back(std::fabs(E(s).angle - before));
    if (BeamList.size() != beams) {
      ASSERT_EQ(BeamList.size(), beams + 1);
      EXPECT_EQ(BeamList.back().type, 3300);
      // Beams leave at right angles to the angle the squid has after this frame's turn. They come
      // every third frame, to the right on 3, 9, 15 and to the left on 6, 12, 18.
      f32 d = BeamList.back().heading - E(s).angle;
      if (std::fabs(d - kPi / 2.0f) < 1e-5f) left.push_back(t);
      if (std::fabs(d + kPi / 2.0f) < 1e-5f) right.push_back(t);
    }
    Tick(s);
  }
  EXPECT_NEAR(turns[0], 0.0475f, 1e-6f);
  EXPECT_NEAR(turns[18], 0.0025f, 1e-6f);
  EXPECT_EQ(turns[19], 0.0f);
  EXPECT_EQ(turns[25], 0.0f);
  EXPECT_EQ(left, (std::vector<i32>{6, 12, 18, 24, 30}));
  EXPECT_EQ(right, (std::vector<i32>{3, 9, 15, 21, 27}));
  // The jet and its damage area: on EASY only in the dart, elsewhere whenever it moves forward.
  struct Jet {
    u32 difficulty;
    i32 step;
    f32 speed;
    bool jets;
  };
  const Jet jets[] = {{0, 0, 5.0f, false}, {0, 100, 5.0f, true}, {1, 0, 5.0f, true},
                      {3, 0, 5.0f, true},  {1, 0, -1.0f, false}, {2, 100, -1.0f, false}};
  for (const Jet& j : jets) {
    gPlayState.difficulty = j.difficulty;
    E(s).step = j.step;
    // Past frame 20, so the homing has faded out and the jet rows differ just in difficulty, step
    // and speed.
    E(s).stepTimer = 40;
    E(s).speed = j.speed;
    E(s).position[0] = E(s).position[1] = 0.0f;
    size_t flashes = FlashList.size();
    EnemyAiStage3(s);
    EXPECT_EQ(FlashList.size() != flashes, j.jets) << j.difficulty << " step " << j.step;
    if (j.jets) {
      EXPECT_EQ(FlashList.back().type, 3600);
    }
  }
}

// The tortoise takes its aim by timer 50 and keeps it, and the fan is then swept around that fixed
// heading. The mortars run on a schedule of their own.
TEST_F(Stage3Ai, TortoiseFansAndMortars) {
  struct Case {
    u32 difficulty;
    std::vector<i32> shots;    // stepTimers with beams
    std::vector<i32> mortars;  // stepTimers with mortars
  };
  const Case cases[] = {
      {0, {}, {40, 60, 80}},
      {1, Range(80, 300, 10), {30, 45, 60, 75}},
      {2, Range(50, 300, 10), Range(10, 80, 10)},
      {3, {}, {}},
  };
  for (const Case& c : cases) {
    gPlayState.difficulty = c.difficulty;
    std::vector<EnemyRecord>().swap(EnemyTable);
    BeamList.clear();
    MissileList.clear();
    She().position.x = -200.0f;
    She().position.y = 100.0f;
    i32 t = Add(210, 200, 200);
    E(t).step = 1;
    E(t).mirror = 1;
    E(t).position[1] = -200.0f;
    std::vector<i32> shots, mortars;
    f32 heading = 0.0f;
    for (i32 st = 0; st <= 301; ++st) {
      E(t).stepTimer = st;
      size_t beams = BeamList.size(), missiles = MissileList.size();
      EnemyAiStage3(t);
      // Read once and used for all later shots. On NORMAL the first beam comes 30 frames after
      // this, so a tortoise that went on aiming would fail the comparison if its heading changed.
      if (st == 50) heading = E(t).heading;
      if (BeamList.size() != beams) {
        shots.push_back(st);
        i32 start = c.difficulty == 1 ? 80 : 50;
        f32 k = (f32)((st - start) / 10);
        // The first beam is 1.25 to one side of the aim and each later one swings 0.15 further
        // across it. On HARD at timer 150, k is 10 and the offset is 0.25, with a second beam
        // mirrored on the other side.
        EXPECT_EQ(BeamList[beams].heading, heading + 0.15f * k - 1.25f) << st;
        if (c.difficulty == 2) {
          ASSERT_EQ(BeamList.size(), beams + 2);
          EXPECT_EQ(BeamList[beams + 1].heading, heading - 0.15f * k + 1.25f);
        }
      }
      if (MissileList.size() != missiles) mortars.push_back(st);
    }
    EXPECT_EQ(shots, c.shots) << c.difficulty;
    EXPECT_EQ(mortars, c.mortars) << c.difficulty;
    // The step moves on after the fan's time is over, on the fourth difficulty too, where nothing
    // is fired.
    EXPECT_EQ(E(t).step, 2);
    EXPECT_NE(heading, 0.0f);
  }
}

TEST_F(Stage3Ai, ChargingTortoiseBurstsAlternateSides) {
  struct Case {
    u32 difficulty;
    i32 stepTimer;
    bool fires;
    f32 offset;
  };
  // NORMAL's offset grows by 0.025 for each frame of the burst: timer 156 is six frames in and
  // gives 0.15. The burst at 300 swings the other way, so 304 gives -0.1. HARD grows by 0.01875,
  // which makes -0.375 at 320. EASY fires straight at her.
  const Case cases[] = {
      {0, 150, true, 0.0f},   {0, 165, true, 0.0f},    {0, 170, false, 0.0f},  {1, 152, true, 0.05f},
      {1, 156, true, 0.15f},  {1, 164, true, 0.35f},   {1, 166, false, 0.0f},  {1, 304, true, -0.1f},
      {2, 320, true, -0.375f}, {2, 324, true, -0.45f}, {2, 328, false, 0.0f},  {2, 149, false, 0.0f},
      {3, 150, false, 0.0f},
  };
  She().position.x = -300.0f;
  She().position.y = 50.0f;
  for (const Case& c : cases) {
    gPlayState.difficulty = c.difficulty;
    std::vector<EnemyRecord>().swap(EnemyTable);
    BeamList.clear();
    EffectList.clear();
    i32 t = Add(220, 250, 200);
    E(t).subStep = 100;
    E(t).mirror = 1;
    E(t).stepTimer = c.stepTimer;
    EnemyAiStage3(t);
    ASSERT_EQ(BeamList.size(), c.fires ? 1u : 0u) << c.difficulty << " t " << c.stepTimer;
    if (!c.fires) continue;
    // The muzzle is at (-70, 30) from the tortoise, and the aim is taken from there and not from
    // its centre. The beam alone carries the offset, while the tortoise's heading and the effect
    // keep the plain aim.
    const f32 aim = std::atan2(50.0f - 30.0f, -300.0f - -70.0f);
    EXPECT_EQ(E(t).heading, aim);
    EXPECT_NEAR(BeamList[0].heading, aim + c.offset, 1e-6f) << c.difficulty << " t " << c.stepTimer;
    EXPECT_EQ(EffectList.back().angle, aim);
  }
}

TEST_F(Stage3Ai, SandBarrierFollowsTheGround) {
  const f32 grounds[] = {0.0f, 25.5f, -40.0f};
  i32 b = Add(230, 900, 900);
  E(b).position[1] = -480.0f;
  for (f32 g : grounds) {
    gBackground30.eyePosition.y = g;
    EnemyAiStage3(b);
    // The height is worked out anew from the eye each time and does not add up: an eye at 25.5
    // gives -355.5 and one at -40 gives -290, whatever the barrier's y was before.
    EXPECT_EQ(E(b).position[1], -320.0f - (g + 10.0f));
    EXPECT_EQ(E(b).position[0], 0.0f);
  }
  // The background is global and is put back by hand, so that tests run later in the same process
  // find the eye at 0.
  gBackground30.eyePosition.y = 0.0f;
}

// A routine the dispatcher does not know leaves the enemy in the table and returns its own index,
// so the table walk goes on normally. With no player the call still returns normally and writes
// the message to the log.
TEST_F(Stage3Ai, UnknownRoutineAndLostHeroine) {
  i32 e = Add(240, 777, 1);
  EXPECT_EQ(EnemyAiStage3(e), e);
  std::vector<PlayerRecord>().swap(PlayerList);
  EXPECT_EQ(EnemyAiStage3(e), e);
  EXPECT_NE(log_.find("▲マニュアルプレイヤーをロストしました。"), std::string::npos);
}

}  // namespace
