// Stage 7's first boss form on a small table built by hand (the stage's create hook makes nothing
// yet), with the real shot and effect pools: the root's phases, view and barrages, its pieces, the
// wheels and their ends, and the tentacle heads with their segment chains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/random.h"
#include "game/background/background70.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/effect/spark.h"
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
#include "game/shot/missile.h"

// Declared outside the unnamed namespace so that the name links to the behaviour's own global;
// inside it, this would be a separate internal variable. The second barrage test compares slot 2
// with the angle of the last volley.
extern f32 spiralAngle[3];

#include "tests/game/enemy_ai/enemy_ai_fixture.h"

namespace {

// SetUp puts this back to 500 for each test, so created records get repeatable ids above the small
// ones the tests hand out to their own records.
i32 gNextId = 500;

// Stands in for the stage's create hook: one bare record per event, kind = event.
i32 CreateBare(i32 event) {
  EnemyRecord e;
  EnemyRecordReset(&e);
  e.uniqueId = gNextId++;
  e.kind = event;
  e.routine = event;
  // This push can move the whole table, so a reference or pointer to a record taken before a
  // create call may dangle after it. The tests therefore keep indices and fetch the record again
  // through E().
  EnemyTable.push_back(e);
  return (i32)EnemyTable.size() - 1;
}

// The tests drive the behaviour in two ways. Frame() runs the whole table with running clocks, for
// sequences where records act on one another. Calling EnemyAiStage7 on one index with a
// hand-written stepTimer isolates one record at one moment, and the clock then stays where the
// test put it.
class Stage7AiTest : public EnemyAiFixture {
 protected:
  void SetUp() override {
    StartStage(7, 1, CreateBare, EnemyAiStage7);
    gNextId = 500;
    // The core phases read a hidden gauge as a defeat: with 0 here, phase 1000 or 3000 would end
    // on its first call whatever the core's hit points are.
    gPlayState.bossGaugeShown = 1;
    gPlayState.arenaHalfWidth = 320.0f;
    gPlayState.arenaHalfHeight = 240.0f;
    gBackground70.phase = 0;
    AddHeroine(-200.0f, 100.0f);
    SeedRandom(77);
  }
  static i32 Count(const std::vector<EffectRecord>& pool, i32 type) {
    return (i32)std::count_if(pool.begin(), pool.end(), [&](const EffectRecord& e) { return e.type == type; });
  }
  static PlayerRecord& She() { return PlayerList[0]; }
  // One frame of the behaviour over the whole table, then every record's clocks, as the enemy
  // update does them (without its part placement).
  static void Frame() {
    // The call returns the index to go on from: its own for a record that stays, one less for one
    // that erased itself, so that ++k lands on the record that slid into the gap. The size is read
    // again on each pass, so records created during the frame also run in it.
    for (i32 k = 0; k < (i32)EnemyTable.size(); ++k) k = EnemyAiStage7(k);
    for (EnemyRecord& r : EnemyTable) {
      ++r.age;
      // The clocks move after the behaviour, so a phase that starts with stepTimer 0 has 1 at its
      // first own call in the next frame. That is why the phase walks below count from t = 1.
      ++r.stepTimer;
    }
  }
  // The machine's pieces the root commands: root (index 0), core, shell, two wheels, two
  // burners, ten ring tanks.
  static i32 Machine() {
    // The order of these Add calls fixes the indices the tests use: root 0, core 1, shell 2, tanks
    // 3 to 12, burners 13 and 14, wheels 15 and 16. Inserting a piece in the middle shifts every
    // later one.
    const i32 root = Add(1, 1000, 1000);
    E(root).subStep = 90;
    E(root).hp = 9999;
    const i32 core = Add(11, 1010, 1010, 2);
    E(core).hp = 15000;
    Add(3, 0, 1020, 2);
    for (i32 k = 0; k < 10; ++k) {
      const i32 t = Add(40 + k, 1030, 1030, 2);
      E(t).subStep = 100;
    }
    Add(20, 1041, 1041, 1);
    Add(30, 1045, 1045, 1);
    // The wheels take the burners' ids 20 and 30 as parents, while the core, shell and tanks name
    // id 2, which this table does not contain.
    Add(60, 1050, 1050, 20);
    Add(61, 1055, 1055, 30);
    return root;
  }
  // Frames until the root leaves its phase; the root's stepTimer on its last frame is count - 1.
  static i32 FramesIn(i32 root, i32 limit) {
    const i32 phase = E(root).subStep;
    i32 frames = 0;
    // The frame that changes the phase is counted too. The limit ends the loop if the phase never
    // changes, so a broken transition shows up as a wrong count and not as a hang.
    while (E(root).subStep == phase && frames < limit) {
      Frame();
      ++frames;
    }
    return frames;
  }
};

// ---- Root: view and phases ---------------------------------------------------------------------

TEST_F(Stage7AiTest, ArenaAndZoomFollowTheScaleBelowAQuarterFlat) {
  struct Case {
    f32 s, halfWidth, halfHeight, zoom;
  };
  // Above a quarter the view grows linearly with the scale. For s = 0.75 the share is (0.75 -
  // 0.25) / 0.75 = 2/3, giving 320 + 320 * 2/3 = 533.33 wide and a zoom of 1 + 0.25 * 2/3 =
  // 1.1667. The row order matters: the last row leaves the 480 and 1.125 that phase 3990 must
  // keep.
  const Case cases[] = {
      {1.0f, 640.0f, 480.0f, 1.25f},    {0.25f, 320.0f, 240.0f, 1.0f},
      {0.1f, 320.0f, 240.0f, 1.0f},     {0.75f, 533.3333f, 400.0f, 1.1666667f},
      {0.625f, 480.0f, 360.0f, 1.125f},
  };
  const i32 root = Add(1, 1000, 1000);
  E(root).subStep = 0;  // a value without a phase: only the view step runs
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    E(root).scaleX = c.s;
    EXPECT_EQ(EnemyAiStage7(root), root);
    EXPECT_NEAR(gPlayState.arenaHalfWidth, c.halfWidth, 1e-3f);
    EXPECT_NEAR(gPlayState.arenaHalfHeight, c.halfHeight, 1e-3f);
    EXPECT_NEAR(gScreenView.zoom, c.zoom, 1e-6f);
  }
  // Phase 3990 keeps what the break-up left, even as the scale falls through zero.
  E(root).subStep = 3990;
  for (i32 t : {0, 100, 441, 499}) {
    E(root).stepTimer = t;
    EnemyAiStage7(root);
    EXPECT_NEAR(gPlayState.arenaHalfWidth, 480.0f, 1e-3f);
    EXPECT_NEAR(gScreenView.zoom, 1.125f, 1e-6f);
    EXPECT_NEAR(E(root).position[1], 500.0f * std::sin((f32)t * kPi / 1000.0f), 1e-3f);
  }
  EXPECT_LT(E(root).scaleX, 0.0f);
  E(root).stepTimer = 500;
  // An erased record returns its index less one, here -1, so a table loop goes on at 0.
  EXPECT_EQ(EnemyAiStage7(root), root - 1);
  EXPECT_TRUE(EnemyTable.empty());
}

TEST_F(Stage7AiTest, TheFightWalksThroughItsPhasesWithOrdersAndBonuses) {
  gPlayState.difficulty = 3;  // no barrages: only the phases and orders
  const i32 root = Machine();
  const i32 core = 1;
  She().score = 0;
  She().comboPoints = 7;
  She().rewardSum = 5;

  // Entry: sinks from 1000 to 0 while growing to a quarter.
  Frame();
  EXPECT_FLOAT_EQ(E(root).position[1], 1000.0f);
  // The single Frame() above was t = 0, hence the + 1: the entry covers t = 0 to 200, sinking 5
  // units a frame from 1000 to 0.
  EXPECT_EQ(FramesIn(root, 1000) + 1, 201);
  EXPECT_EQ(E(root).subStep, 100);
  EXPECT_FLOAT_EQ(E(root).scaleX, 0.25f);
  EXPECT_NEAR(E(root).position[1], 0.0f, 1e-3f);

  EXPECT_EQ(FramesIn(root, 2000), 1101);  // t = 1 .. 1101
  EXPECT_EQ(E(root).subStep, 900);
  EXPECT_EQ(E(core).hittable, 0);
  FramesIn(root, 2000);
  ASSERT_EQ(E(root).subStep, 1000);
  EXPECT_EQ(E(root).scaleX, 1.0f);
  EXPECT_EQ(E(core).hittable, 1);
  EXPECT_EQ(E(core).drawLayer, 128);
  EXPECT_EQ(E(2).drawLayer, 128);
  EXPECT_EQ(gPlayState.bossGaugeShown, 1);

  // A tentacle head in flight is called back when the core fight ends.
  const i32 head = Add(90, 2000, 2000);
  // State 200 is a head stuck in the wall, and the head is hittable, so the call-back below has
  // both values to change.
  E(head).subStep = 200;
  E(head).hittable = 1;
  for (i32 k = 0; k < 5; ++k) Frame();
  EXPECT_EQ(E(root).subStep, 1000);
  // The limit is inclusive: exactly 10000 hit points already ends the core fight.
  E(core).hp = 10000;
  ReopenSounds();
  EnemyAiStage7(root);  // the root alone: the head would leave in its own call of this frame
  EXPECT_EQ(E(root).subStep, 1900);
  EXPECT_TRUE(Played(34));
  EXPECT_EQ(gPlayState.bossGaugeShown, 0);
  // The bonus is 10000 plus half the combo points in whole numbers, so 7 / 2 = 3 gives 10003;
  // rewardSum goes up by 100 from 5. The combo is not used up, so the second bonus adds another
  // 10003 and makes 20006.
  EXPECT_EQ(She().score, 10003);
  EXPECT_EQ(She().rewardSum, 105);
  EXPECT_EQ(E(core).hittable, 0);
  EXPECT_EQ(E(core).subStep, 100);
  EXPECT_EQ(E(head).subStep, 300);
  EXPECT_EQ(E(head).hp, 9999);
  EXPECT_EQ(E(head).hittable, 0);
  Frame();  // with no segment it erases itself at once
  EXPECT_EQ(EnemyTable.size(), 17u);

  // Single-precision steps of 0.0025 need 301 frames from 1.0 down to 0.25.
  EXPECT_EQ(FramesIn(root, 1000) + 1, 301);  // the head's frame above was the first
  EXPECT_EQ(E(root).subStep, 2000);
  EXPECT_EQ(FramesIn(root, 2000), 1201);
  ASSERT_EQ(E(root).subStep, 2900);

  // Second growth: the burners fly in at t = 100, the wheels go idle at full size.
  for (i32 k = 0; k < 101; ++k) Frame();
  EXPECT_EQ(E(13).subStep, 910);
  EXPECT_EQ(E(14).subStep, 910);
  // An absurdly low value proves that entering phase 3000 writes the core's hit points afresh:
  // without that write, the wheel fight would end at once.
  E(core).hp = 1;
  FramesIn(root, 2000);
  ASSERT_EQ(E(root).subStep, 3000);
  EXPECT_EQ(E(core).hp, 10000);
  EXPECT_EQ(E(core).hittable, 1);
  EXPECT_EQ(E(15).subStep, 100);
  EXPECT_EQ(E(16).subStep, 100);
  EXPECT_EQ(gPlayState.bossGaugeShown, 1);

  // The wheel fight ends at 5000: bonus again, attacking wheels close, burners drift off with
  // three draws each.
  E(15).subStep = 200;
  E(15).step = 100;
  E(15).stepTimer = 30;
  E(15).guard = 0;
  E(16).step = 100;  // idle wheels keep what they have
  for (i32 k = 0; k < 3; ++k) Frame();
  EXPECT_EQ(E(root).subStep, 3000);
  E(core).hp = 5000;
  ReopenSounds();
  // The same seed is set again after the frame so the test can repeat the draws. This works only
  // while nothing draws before burner 13 gets its order, and while its draws keep the order speed,
  // spin, turn.
  SeedRandom(5);
  const f32 heading = E(13).heading;
  Frame();
  SeedRandom(5);
  f32 speed = GetRandomFloat(0.0f, 0.2f);
  f32 aux = GetRandomFloat(-0.025f, 0.025f);
  f32 turn = GetRandomFloat(-0.25f, 0.25f);
  EXPECT_EQ(E(root).subStep, 3900);
  EXPECT_TRUE(Played(33));
  EXPECT_EQ(She().score, 20006);
  EXPECT_EQ(She().rewardSum, 205);
  EXPECT_EQ(E(15).subStep, 100);
  EXPECT_EQ(E(15).step, 0);
  EXPECT_EQ(E(15).guard, 1);
  EXPECT_EQ(E(16).step, 100);
  EXPECT_EQ(E(13).subStep, 900);
  EXPECT_EQ(E(13).motion, 2);
  EXPECT_FLOAT_EQ(E(13).speed, 2.0f + speed);
  EXPECT_FLOAT_EQ(E(13).aux, aux);
  // The random turn goes into the heading alone. The burner comes after the root in the table and
  // so has already run its own state 900 once in this frame, which is why the angle below holds
  // one step of aux.
  EXPECT_NEAR(E(13).heading, heading + turn, 1e-6f);
  EXPECT_NEAR(E(13).angle, heading + aux, 1e-6f);  // only the drawn angle spins

  // Break-up: tank orders from t = 101 every 10 frames, fifteen of them for ten tanks; the last
  // five find no idle tank and draw nothing.
  EXPECT_EQ(gBackground70.phase, 0);
  // Orders are detected by a drop in the number of idle tanks, and draws by a change in the random
  // state, so an order that finds no tank must leave both untouched.
  std::vector<i32> orders, wheelsDismissedAt, drawsFrom201;
  auto idleTanks = [] {
    i32 n = 0;
    for (const EnemyRecord& r : EnemyTable) n += r.routine == 1030 && r.subStep == 100;
    return n;
  };
  // Set to the opposite of the expected value, so the reset at the end of the break-up can be
  // seen.
  She().facingLeft = 1;
  for (i32 t = 1; t <= 250; ++t) {
    const i32 idle = idleTanks();
    // Taken before the frame: a single draw would move the generator's state, so equality
    // afterwards means nothing was drawn.
    const u32 state = CrtRandState();
    Frame();
    if (idleTanks() != idle) orders.push_back(t);
    if (t >= 201 && CrtRandState() != state) drawsFrom201.push_back(t);
    for (const EnemyRecord& r : EnemyTable)
      if (r.routine == 1058 && wheelsDismissedAt.empty()) wheelsDismissedAt.push_back(t);
    if (t == 249) {
      EXPECT_EQ(E(root).subStep, 3900);
      EXPECT_NEAR(E(root).scaleX, 0.75f, 2e-3f);
    }
  }
  EXPECT_EQ(orders, (std::vector<i32>{101, 111, 121, 131, 141, 151, 161, 171, 181, 191}));
  EXPECT_TRUE(drawsFrom201.empty());
  EXPECT_EQ(wheelsDismissedAt, std::vector<i32>{100});
  EXPECT_EQ(E(root).subStep, 3990);
  EXPECT_EQ(gBackground70.phase, 100);
  EXPECT_EQ(gPlayState.phase, 2u);
  EXPECT_EQ(gPlayState.phaseFrames, 0u);
  EXPECT_EQ(She().facingLeft, 0);
  EXPECT_EQ(She().poseOverride, 6);
}

TEST_F(Stage7AiTest, CorePhasesEndByTimeWithoutBonusAndByTheGaugeAfterADefeat) {
  gPlayState.difficulty = 3;
  struct Case {
    i32 phase, stepTimer, hp;
    u8 gauge;
    i32 action;
    i32 next;
    i32 score;
  };
  // The rows pair the ways out of a core phase: time, the hit point limit, and a hidden gauge.
  // With 20 combo points a bonus is 10000 + 20 / 2 = 10010. The two 3000 rows with 9999 differ
  // only in the gauge, so the gauge alone decides there.
  const Case cases[] = {
      {1000, 10000, 15000, 1, 0, 1000, 0},     // t = 10000 is still in
      {1000, 10001, 15000, 1, 0, 1900, 0},     // time out: no bonus
      {1000, 5, 9999, 0, 0, 1900, 10010},      // the defeat hook's 9999 is below 10000
      {1000, 5, 8000, 1, 12, 1900, 0},         // no bonus during action 12
      {3000, 5, 5001, 1, 0, 3000, 0},
      {3000, 5, 4000, 1, 0, 3900, 10010},
      {3000, 5, 9999, 0, 0, 3900, 10010},      // straight from above 5000 to a defeat
      {3000, 5, 9999, 1, 0, 3000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase << " t " << c.stepTimer << " hp " << c.hp);
    // The table starts over for each row, so root is index 0 and core index 1 again, and nothing
    // from the last row can affect the outcome.
    std::vector<EnemyRecord>().swap(EnemyTable);
    const i32 root = Add(1, 1000, 1000);
    E(root).subStep = c.phase;
    E(root).stepTimer = c.stepTimer;
    E(root).scaleX = 1.0f;
    const i32 core = Add(11, 1010, 1010);
    E(core).hp = c.hp;
    gPlayState.bossGaugeShown = c.gauge;
    She().score = 0;
    She().comboPoints = 20;
    She().action = c.action;
    EnemyAiStage7(root);
    EXPECT_EQ(E(root).subStep, c.next);
    EXPECT_EQ(She().score, c.score);
  }
}

// ---- Root: barrages ----------------------------------------------------------------------------

TEST_F(Stage7AiTest, OpeningBarrageSchedulesByDifficulty) {
  struct Case {
    i32 difficulty;
    std::vector<i32> volleys;
    i32 missiles;
  };
  // Missile totals are volleys times missiles per volley: 3 * 6 = 18, then 4 * 10 and 5 * 12. They
  // are counted as frames on which the list grew, so two missiles launched in one frame would
  // count once and fail the total.
  const Case cases[] = {
      {0, {1, 301, 601}, 18},
      {1, {1, 251, 501, 751}, 4 * 10},
      {2, {1, 201, 401, 601, 801}, 5 * 12},
      {3, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    Clear();
    // The lists are emptied for each row, and a missile volley is skipped when no player exists,
    // so a heroine has to be put back before the root runs.
    PlayerRecord she;
    PlayerRecordReset(&she);
    she.id = ManualPlayerId;
    PlayerList.push_back(she);
    gPlayState.difficulty = c.difficulty;
    const i32 root = Add(1, 1000, 1000);
    E(root).subStep = 100;
    E(root).scaleX = 0.25f;
    std::vector<i32> volleys, missileFrames;
    // t = 1100 is the last frame that still belongs to this phase; the next would move the root on
    // to 900.
    for (i32 t = 0; t <= 1100; ++t) {
      E(root).stepTimer = t;
      const size_t fx = EffectList.size(), m = MissileList.size();
      EnemyAiStage7(root);
      if (EffectList.size() != fx) volleys.push_back(t);
      if (MissileList.size() != m) missileFrames.push_back(t);
    }
    EXPECT_EQ(volleys, c.volleys);
    EXPECT_EQ((i32)missileFrames.size(), c.missiles);
    EXPECT_EQ(Count(EffectList, 7000), (i32)c.volleys.size());
    if (c.difficulty == 0) {
      EXPECT_EQ(std::vector<i32>(missileFrames.begin(), missileFrames.begin() + 6),
                (std::vector<i32>{210, 225, 240, 255, 270, 285}));
    }
  }
}

TEST_F(Stage7AiTest, HomingMissileDrawsOffsetsAngleAndSpeedAndClampsItsTarget) {
  gPlayState.difficulty = 0;
  gScreenView.zoom = 1.25f;
  gScreenView.centreX = 10.0f;
  gScreenView.centreY = -20.0f;
  struct Case {
    Vector3 she;
  };
  // The view is 400 by 300 to each side of (10, -20) at zoom 1.25. The first position leaves room
  // for any offset of up to 200; the other two are opposite corners of the view, so an outward
  // draw is cut at the edge: from x = 410, a dx of +50 still gives 410.
  const Case cases[] = {{{0.0f, 0.0f, 0.0f}}, {{410.0f, -320.0f, 0.0f}}, {{-390.0f, 280.0f, 0.0f}}};
  for (const Case& c : cases) {
    MissileList.clear();
    std::vector<EnemyRecord>().swap(EnemyTable);
    She().position = c.she;
    const i32 root = Add(1, 1000, 1000);
    E(root).subStep = 1000;
    E(root).stepTimer = 40;  // a volley frame and nothing else
    E(root).scaleX = 1.0f;
    E(root).position[1] = 50.0f;
    SeedRandom(9);
    EnemyAiStage7(root);
    // Replays the volley's draws in the order they are made: x offset, y offset, heading, speed.
    // Reordering them in the behaviour changes each missile and also breaks recorded replays.
    SeedRandom(9);
    f32 dx = GetRandomFloat(-200.0f, 200.0f);
    f32 dy = GetRandomFloat(-200.0f, 200.0f);
    f32 heading = GetRandomFloat(-kPi, kPi);
    f32 speed = GetRandomFloat(0.0f, 10.0f);
    ASSERT_EQ(MissileList.size(), 1u);
    const MissileRecord& m = MissileList[0];
    EXPECT_EQ(m.type, 7200);
    EXPECT_FLOAT_EQ(m.heading, heading);
    EXPECT_FLOAT_EQ(m.speed, 10.0f + speed);
    EXPECT_FLOAT_EQ(m.anchorPoint.x, std::clamp(c.she.x + dx, 10.0f - 400.0f, 10.0f + 400.0f));
    EXPECT_FLOAT_EQ(m.anchorPoint.y, std::clamp(c.she.y + dy, -20.0f - 300.0f, -20.0f + 300.0f));
  }
  // Without the heroine the volley is skipped entirely.
  PlayerList.clear();
  MissileList.clear();
  E(0).stepTimer = 40;
  // The skip has to come before the draws: a volley without a target must not advance the random
  // sequence.
  const u32 state = CrtRandState();
  EnemyAiStage7(0);
  EXPECT_TRUE(MissileList.empty());
  EXPECT_EQ(CrtRandState(), state);
}

TEST_F(Stage7AiTest, CoreFightSpawnsMirroredHeadsFromTheShell) {
  gPlayState.difficulty = 1;
  const i32 root = Add(1, 1000, 1000);
  E(root).subStep = 1000;
  E(root).scaleX = 1.0f;
  const i32 shell = Add(3, 0, 1020);
  E(shell).position[0] = 40.0f;
  E(shell).position[1] = -30.0f;
  std::vector<i32> frames;
  for (i32 t = 0; t <= 470; ++t) {
    E(root).stepTimer = t;
    const size_t before = EnemyTable.size();
    // The root alone is called, so a new head stays exactly where it was spawned and its position
    // can be checked after the loop.
    EnemyAiStage7(root);
    if (EnemyTable.size() != before) frames.push_back(t);
  }
  EXPECT_EQ(frames, (std::vector<i32>{50, 100, 230, 280, 410, 460}));
  for (size_t k = 0; k < frames.size(); ++k) {
    // Root and shell fill indices 0 and 1, so the heads follow from 2 in spawn order.
    const EnemyRecord& h = EnemyTable[2 + k];
    EXPECT_EQ(h.kind, 2000);
    EXPECT_EQ(h.subStep, 100);
    // Heads come in pairs 50 frames apart that weave to opposite sides: those at t = 50, 230 and
    // 410 get +1, those at t = 100, 280 and 460 get -1.
    EXPECT_EQ(h.aux, k % 2 == 0 ? 1.0f : -1.0f);
    EXPECT_EQ(h.speed, 10.0f);
    EXPECT_FLOAT_EQ(h.position[0], 40.0f + 100.0f * std::cos(h.heading));
    EXPECT_FLOAT_EQ(h.position[1], -30.0f + 100.0f * std::sin(h.heading));
  }
}

TEST_F(Stage7AiTest, SecondBarrageTurnsItsSpiralAcrossBlocks) {
  gPlayState.difficulty = 2;
  const i32 root = Add(1, 1000, 1000);
  E(root).subStep = 2000;
  E(root).scaleX = 0.25f;
  std::vector<i32> frames;
  std::vector<f32> angles;
  for (i32 t = 0; t <= 1200; ++t) {
    E(root).stepTimer = t;
    const size_t before = EffectList.size();
    EnemyAiStage7(root);
    if (EffectList.size() != before) {
      frames.push_back(t);
      angles.push_back(EffectList.back().angle);
    }
  }
  EXPECT_EQ(frames, (std::vector<i32>{1, 51, 101, 301, 351, 401, 601, 651, 701, 901, 951}));
  // The angle runs on from volley to volley, even over the 200-frame gap between t = 101 and 301:
  // a reset at the start of a block would break the lower bound of 0.5. It is not wrapped either,
  // so plain differences work.
  for (size_t k = 1; k < angles.size(); ++k) {
    EXPECT_GE(angles[k] - angles[k - 1], 0.5f - 1e-5f);
    EXPECT_LE(angles[k] - angles[k - 1], 2.0f + 1e-5f);
  }
  EXPECT_EQ(spiralAngle[2], angles.back());
}

TEST_F(Stage7AiTest, WheelOrdersPickAnIdleWheelOnlyWhenThereIsOne) {
  gPlayState.difficulty = 0;
  const i32 root = Add(1, 1000, 1000);
  E(root).subStep = 3000;
  E(root).scaleX = 1.0f;
  const i32 core = Add(11, 1010, 1010);
  E(core).hp = 10000;
  E(core).hittable = 1;
  const i32 a = Add(60, 1050, 1050), b = Add(61, 1055, 1055);
  // With both wheels attacking there is no candidate, and the order must return without a draw.
  E(a).subStep = E(b).subStep = 200;
  E(root).stepTimer = 260;
  u32 state = CrtRandState();
  EnemyAiStage7(root);
  EXPECT_EQ(CrtRandState(), state);
  E(b).subStep = 100;
  EnemyAiStage7(root);
  EXPECT_EQ(E(b).subStep, 200);
  EXPECT_EQ(E(b).step, 100);
  // The same t drew nothing a moment ago, so this change of state comes from the order itself: a
  // draw is made even with a single idle wheel to choose from.
  EXPECT_NE(CrtRandState(), state);
  // The core orders of the same phase.
  E(root).stepTimer = 500;
  EnemyAiStage7(root);
  EXPECT_EQ(E(core).subStep, 410);
  E(root).stepTimer = 1100;
  EnemyAiStage7(root);
  EXPECT_EQ(E(core).subStep, 310);
}

// ---- Hub, body ring, turner, ring tanks --------------------------------------------------------

TEST_F(Stage7AiTest, HubDriftBodyRingRadiusAndTurnerStep) {
  const i32 hub = Add(2, 1001, 1001);
  const i32 ring = Add(4, 1015, 1015);
  const i32 turner = Add(5, 1040, 1040);
  E(hub).scaleX = 0.5f;
  EnemyAiStage7(hub);
  EXPECT_FLOAT_EQ(E(hub).jointOffset[0], 50.0f);
  EXPECT_FLOAT_EQ(E(hub).jointOffset[1], 25.0f);
  // The hit radius is 1100 * (s - 0.85), cut off at zero: 0.9 gives 1100 * 0.05 = 55 and 1.0 gives
  // 165.
  const struct {
    f32 s, radius;
  } rings[] = {{0.5f, 0.0f}, {0.85f, 0.0f}, {0.9f, 55.0f}, {1.0f, 165.0f}};
  for (const auto& c : rings) {
    E(ring).scaleX = c.s;
    // Set again before each call, because the ring must clear the flag itself even when it has a
    // radius.
    E(ring).hittable = 1;
    EnemyAiStage7(ring);
    EXPECT_NEAR(E(ring).hitShape.shape.radius, c.radius, 1e-3f) << c.s;
    EXPECT_EQ(E(ring).hittable, 0);
  }
  f32 most = 0.0f;
  for (i32 t = 0; t < 3000; ++t) {
    E(turner).stepTimer = t;
    const f32 before = E(turner).heading;
    EnemyAiStage7(turner);
    EXPECT_LE(std::fabs(E(turner).aux), 0.005f);
    EXPECT_NEAR(E(turner).heading - before, E(turner).aux, 1e-6f);
    // The turning speed swings over 3000 frames, with +0.005 at t = 0 and -0.005 half a period
    // later. The variable keeps the last value assigned, so the check after the loop sees the one
    // from t = 1500.
    if (t == 0 || t == 1500) most = E(turner).aux;
    if (t == 0) { EXPECT_EQ(most, 0.005f); }
  }
  EXPECT_EQ(most, -0.005f);
}

TEST_F(Stage7AiTest, RingTankBreathesAndFliesOffUntilItErasesItselfAtNinetyEight) {
  const i32 hub = Add(2, 1001, 1001);
  E(hub).position[0] = 100.0f;
  const i32 tank = Add(40, 1030, 1030, 2);
  E(tank).subStep = 100;
  E(tank).angle = 0.0f;
  E(tank).jointOffset[0] = 250.0f;
  E(tank).scaleX = 0.5f;
  // With angle 0 the whole offset lies along x: the hub's 100 plus 250 * 0.5 = 225. At age 0 the
  // breathing adds its full 10, giving 235.
  E(tank).age = 75;  // a quarter period: no breathing offset
  EnemyAiStage7(tank);
  EXPECT_NEAR(E(tank).position[0], 100.0f + 125.0f, 1e-3f);
  E(tank).age = 0;
  EnemyAiStage7(tank);
  EXPECT_NEAR(E(tank).position[0], 100.0f + 135.0f, 1e-3f);

  E(tank).subStep = 300;
  E(tank).stepTimer = 0;
  i32 frames = 0;
  while (frames < 200) {
    const i32 t = E(tank).stepTimer;
    if (t == 50) ReopenSounds();
    // Here the test advances the clocks itself and stops as soon as the returned index differs,
    // since index tank no longer names a record after the erase.
    const i32 next = EnemyAiStage7(tank);
    ++frames;
    if (next != tank) break;
    if (t == 50) { EXPECT_TRUE(Played(49)); }
    ++E(tank).stepTimer;
    ++E(tank).age;
  }
  EXPECT_EQ(frames, 99);  // t = 0 .. 98, erased on 98
  EXPECT_EQ(EnemyTable.size(), 1u);
  // Without its hub a tank stays where it is.
  const i32 lone = Add(41, 1030, 1030, 999);
  E(lone).position[0] = 7.0f;
  EnemyAiStage7(lone);
  EXPECT_EQ(E(lone).position[0], 7.0f);
}

// ---- Burners -----------------------------------------------------------------------------------

TEST_F(Stage7AiTest, BurnersStandParkFlyInAndDrift) {
  const i32 root = Add(1, 1000, 1000);
  E(root).position[1] = 10.0f;
  struct Case {
    i32 id, routine;
    f32 heading;
  };
  // The id picks the place on the circle, a quarter turn back for each step: 1045 burners start
  // from 0 at id 30, 1041 burners from pi / 4 at id 20. So id 22 stands at pi / 4 - 2 * pi / 2 =
  // pi / 4 - pi.
  const Case cases[] = {{30, 1045, 0.0f}, {31, 1045, -kPi / 2.0f}, {22, 1041, kPi / 4.0f - kPi},
                        {23, 1041, kPi / 4.0f - 1.5f * kPi}};
  for (const Case& c : cases) {
    const i32 b = Add(c.id, c.routine, c.routine, 1);
    E(b).jointOffset[0] = 435.0f;
    E(b).scaleX = 1.0f;
    E(b).subStep = 100;
    EnemyAiStage7(b);
    EXPECT_NEAR(E(b).heading, c.heading, 1e-5f) << c.id;
    EXPECT_NEAR(E(b).position[0], 435.0f * std::cos(c.heading), 1e-3f);
    EXPECT_NEAR(E(b).position[1], 10.0f + 435.0f * std::sin(c.heading), 1e-3f);
    // State 920 parks the burner along the same direction at thirty times its distance, 30 * 435 =
    // 13050, far outside the arena. The large number is why the tolerance is wider here.
    E(b).subStep = 920;
    E(b).stepTimer = 5000;
    EnemyAiStage7(b);
    EXPECT_NEAR(E(b).position[0], 30.0f * 435.0f * std::cos(c.heading), 0.05f);
  }
  // Flying in: f = 0.98 on the last frame, then the burst.
  const i32 b = 1;
  E(b).subStep = 910;
  E(b).stepTimer = 201;
  ReopenSounds();
  EnemyAiStage7(b);
  EXPECT_NEAR(E(b).position[0], 435.0f * 0.98f, 1e-2f);
  EXPECT_EQ(E(b).subStep, 100);
  EXPECT_EQ(E(b).stepTimer, 0);
  EXPECT_TRUE(Played(49));
  EXPECT_EQ(SparkList.size() > 0, true);
  // Without the root the state still ends.
  const i32 orphan = Add(33, 1045, 1045, 999);
  E(orphan).subStep = 910;
  E(orphan).stepTimer = 201;
  EnemyAiStage7(orphan);
  EXPECT_EQ(E(orphan).subStep, 100);
  // Drifting: six flames over t = 0 .. 20, heading kept while the drawn angle spins.
  E(b).subStep = 900;
  E(b).speed = 2.0f;
  E(b).aux = 0.02f;
  E(b).heading = 0.0f;
  EffectList.clear();
  // Flames at t = 0, 4, ..., 20 make six; running on to 30 shows that they stop. The 31 calls spin
  // the drawn angle by 31 * 0.02 = 0.62.
  for (i32 t = 0; t <= 30; ++t) {
    E(b).stepTimer = t;
    EnemyAiStage7(b);
  }
  EXPECT_EQ(Count(EffectList, 51), 6);
  EXPECT_EQ(E(b).heading, 0.0f);
  EXPECT_NEAR(E(b).angle, 0.02f * 31.0f, 1e-4f);
}

// ---- Wheels ------------------------------------------------------------------------------------

TEST_F(Stage7AiTest, WheelExposureFollowsTheScaleAndItOpensInFortyOneFrames) {
  const i32 w = Add(60, 1050, 1050);
  // Exposure starts above 0.75 and the radius is 240 * (s - 0.75): 0.875 gives 30 and 1.0 gives
  // 60. At exactly 0.75 the wheel is still not hittable.
  const struct {
    f32 s;
    u8 hittable;
    f32 radius;
  } cases[] = {{0.5f, 0, 0.0f}, {0.75f, 0, 0.0f}, {0.875f, 1, 30.0f}, {1.0f, 1, 60.0f}};
  for (const auto& c : cases) {
    E(w).scaleX = c.s;
    EnemyAiStage7(w);
    EXPECT_EQ(E(w).hittable, c.hittable) << c.s;
    EXPECT_NEAR(E(w).hitShape.shape.radius, c.radius, 1e-4f);
  }
  E(w).scaleY = 0.0f;
  E(w).step = 100;
  i32 frames = 0;
  // step = 100 asks the wheel to open and 0 to close. The guard stays 1 until scaleY has reached
  // 1, so a half-open wheel is still guarded.
  while (E(w).guard == 1 && frames < 100) {
    EnemyAiStage7(w);
    ++frames;
  }
  EXPECT_EQ(frames, 41);
  EXPECT_EQ(E(w).scaleY, 1.0f);
  E(w).step = 0;
  frames = 0;
  while (E(w).scaleY > 0.0f && frames < 100) {
    EnemyAiStage7(w);
    ++frames;
  }
  EXPECT_EQ(frames, 41);
  EXPECT_EQ(E(w).guard, 1);
}

TEST_F(Stage7AiTest, WheelAttackFiresItsFansByDifficultyAndCloses) {
  struct Case {
    i32 difficulty, routine, bullets, beamType, fx1, fx3;
  };
  // Difficulty 3 fires no bullets, yet the effect counts below are the same for all four rows:
  // three of fx1 on 201 frames, 603 in all, and one of fx3 on every third of them, 67.
  const Case cases[] = {{0, 1050, 93, 7250, 7300, 132},
                        {1, 1055, 204, 7251, 7305, 136},
                        {2, 1050, 255, 7250, 7300, 132},
                        {3, 1055, 0, 7251, 7305, 136}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    BeamList.clear();
    EffectList.clear();
    std::vector<EnemyRecord>().swap(EnemyTable);
    gPlayState.difficulty = c.difficulty;
    const i32 w = Add(60, c.routine, c.routine);
    E(w).subStep = 200;
    E(w).step = 100;
    E(w).angle = 0.3f;
    E(w).scaleX = 1.0f;
    for (i32 t = 0; t <= 450; ++t) {
      E(w).stepTimer = t;
      const size_t before = BeamList.size();
      EnemyAiStage7(w);
      // Fans alternate in direction: with the wheel at 0.3, the second beam leaves at 0.3 for t =
      // 105 and at -0.3 for t = 110. Both are found through the list size taken before the call.
      if (t == 110 && c.difficulty == 1) {
        ASSERT_EQ(BeamList.size(), before + 4);
        EXPECT_NEAR(BeamList[before + 1].heading, -0.3f, 1e-5f);  // mirrored fan
      }
      if (t == 105 && c.difficulty == 1) { EXPECT_NEAR(BeamList[before + 1].heading, 0.3f, 1e-5f); }
    }
    EXPECT_EQ(CountBeams(c.beamType), c.bullets);
    EXPECT_EQ(Count(EffectList, c.fx1), 3 * 201);
    EXPECT_EQ(Count(EffectList, c.fx3), 67);
    EXPECT_EQ(E(w).subStep, 100);
    EXPECT_EQ(E(w).step, 0);
    EXPECT_EQ(E(w).stepTimer, 0);
  }
}

TEST_F(Stage7AiTest, DismissedAndDestroyedWheelsBurstAndErase) {
  const i32 turner = Add(5, 1040, 1040);
  E(turner).aux = 0.0f;
  const i32 dismissed = Add(60, 1058, 1050);
  E(dismissed).stepTimer = 9;
  EXPECT_EQ(EnemyAiStage7(dismissed), dismissed);
  E(dismissed).stepTimer = 10;
  EXPECT_EQ(EnemyAiStage7(dismissed), dismissed - 1);
  EXPECT_EQ(Count(EffectList, 902), 8);
  EXPECT_EQ(Count(EffectList, 7100), 1);

  EffectList.clear();
  // A destroyed wheel makes the heroine hittable again on its last frame. Starting from 0 lets the
  // loop show that it happens no earlier.
  She().hittable = 0;
  const i32 w = Add(61, 1059, 1055);
  i32 frames = 0;
  for (i32 t = 0; t <= 100; ++t) {
    E(w).stepTimer = t;
    ++frames;
    // This check comes before the call and the next one after it, which pins the start of the
    // 100-frame slowdown to the call with t = 1.
    if (t == 1) { EXPECT_EQ(gSlow.active, 0); }
    if (EnemyAiStage7(w) != w) break;
    if (t == 1) { EXPECT_EQ(gSlow.frames, 100); }
    EXPECT_EQ(She().hittable, 0);
  }
  EXPECT_EQ(frames, 101);
  EXPECT_EQ(EnemyTable.size(), 1u);
  EXPECT_EQ(She().hittable, 1);
  EXPECT_EQ(Count(EffectList, 921), 0);
  EXPECT_EQ(Count(EffectList, 51), 9 + 12);
  EXPECT_EQ(Count(EffectList, 902), 16);
  EXPECT_EQ(Count(EffectList, 7100), 1);
}

TEST_F(Stage7AiTest, GuardsAndBurnerTentaclesFollowTheirParents) {
  const i32 wheel = Add(60, 1050, 1050);
  E(wheel).position[0] = 50.0f;
  const i32 guard = Add(70, 1060, 1060, 60);
  // The guard takes its position and size from the wheel: radius 320 * (s - 0.75), so 0.875 gives
  // 40 and 1.0 gives 80. Where the radius is zero it is not hittable.
  for (const auto& c : {std::pair<f32, f32>{0.75f, 0.0f}, {0.875f, 40.0f}, {1.0f, 80.0f}}) {
    E(wheel).scaleX = c.first;
    EnemyAiStage7(guard);
    EXPECT_EQ(E(guard).position[0], 50.0f);
    EXPECT_NEAR(E(guard).hitShape.shape.radius, c.second, 1e-4f);
    EXPECT_EQ(E(guard).hittable, c.second > 0.0f ? 1 : 0);
  }
  const i32 burner = Add(20, 1041, 1041);
  E(burner).scaleX = 1.0f;
  E(burner).angle = 0.0f;
  const i32 blue = Add(80, 1070, 1070, 20), red = Add(81, 1075, 1075, 20);
  // Age 75 is the peak of the swing, 0.5 to either side. The two colours swing in opposite
  // directions, so their y positions mirror each other while x stays the same.
  E(blue).age = E(red).age = 75;
  EnemyAiStage7(blue);
  EnemyAiStage7(red);
  EXPECT_NEAR(E(blue).angle, 0.5f, 1e-5f);
  EXPECT_NEAR(E(red).angle, -0.5f, 1e-5f);
  EXPECT_NEAR(E(blue).position[0], 155.0f + 40.0f * std::cos(0.5f), 1e-3f);
  EXPECT_NEAR(E(blue).position[1], -E(red).position[1], 1e-4f);
}

// ---- Tentacle ----------------------------------------------------------------------------------

TEST_F(Stage7AiTest, TentacleLaysAChainHitsTheWallAndIsDrawnBack) {
  gPlayState.difficulty = 0;
  const i32 head = Add(90, 2000, 2000);
  E(head).subStep = 100;
  E(head).speed = 10.0f;
  E(head).heading = E(head).angle = kPi;  // straight out to the left edge
  E(head).aux = 0.0f;
  // Each move takes 10 units, so 22 moves end at -321 and the 23rd at -331, past the wall at 320 +
  // 10. The y of 235 stays inside the 250 limit, so a single edge is hit and two beams come out.
  E(head).position[0] = -101.0f;
  E(head).position[1] = 235.0f;
  i32 frames = 0;
  while (E(head).subStep == 100 && frames < 100) {
    Frame();
    ++frames;
  }
  // Out past -330 on the 23rd move; segments on t = 0, 3, ..., 21.
  ASSERT_EQ(E(head).subStep, 200);
  const i32 segments = (i32)EnemyTable.size() - 1;
  EXPECT_EQ(segments, 8);
  // The first segment sits at the head's starting point, so a segment is laid before the head
  // moves in that frame.
  EXPECT_EQ(E(1).position[0], -101.0f);
  // The chain: the newest hangs on the head, each older one on the one laid after it.
  for (i32 k = 1; k <= segments; ++k) {
    // The hit points carry the laying number, 1000 for the first segment and 1007 for the eighth,
    // which gives the chain an order independent of table position.
    EXPECT_EQ(E(k).hp, 1000 + (k - 1));
    EXPECT_EQ(E(k).parentId, k == segments ? 90 : E(k + 1).uniqueId);
  }
  EXPECT_EQ(CountBeams(7220), 2);
  EXPECT_EQ(gSlow.frames, 60);
  EXPECT_EQ(E(head).hittable, 1);

  // Through a corner: two edges, four beams.
  BeamList.clear();
  const i32 corner = Add(91, 2000, 2000);
  E(corner).subStep = 100;
  // Frame 1 is not a multiple of three, so no segment is laid. The start is already past both 330
  // and 250, so one call meets two edges.
  E(corner).stepTimer = 1;
  E(corner).position[0] = 335.0f;
  E(corner).position[1] = 255.0f;
  E(corner).speed = 1.0f;
  E(corner).heading = 0.7f;
  EnemyAiStage7(corner);
  EXPECT_EQ(CountBeams(7220), 4);
  EXPECT_EQ(BeamList[0].facing, kPi);
  EXPECT_EQ(BeamList[2].facing, -kPi / 2.0f);
  EXPECT_NEAR(BeamList[2].position.y, E(corner).position[1] - 10.0f, 1e-4f);
  // Removed directly, so the corner head does not run along in the frames below and disturb the
  // count of what is left.
  EnemyTable.erase(EnemyTable.begin() + corner);

  // Stuck for 300 frames, then drawn back one segment a frame along its own trail.
  for (i32 k = 0; k < 300; ++k) Frame();
  EXPECT_EQ(E(head).subStep, 200);
  Frame();
  ASSERT_EQ(E(head).subStep, 300);
  EXPECT_EQ(E(head).hittable, 0);
  std::vector<f32> xs;
  while (!EnemyTable.empty() && frames < 400) {
    // frames still holds the count from the flight out, so the limit of 400 covers both parts.
    Frame();
    ++frames;
    if (!EnemyTable.empty() && EnemyTable[0].kind == 2000) xs.push_back(EnemyTable[0].position[0]);
  }
  EXPECT_TRUE(EnemyTable.empty());
  ASSERT_GE(xs.size(), 8u);
  EXPECT_EQ(xs[7], -101.0f);  // the last swallowed segment is the first one laid
  // The newest segment, nearest the wall, is swallowed first, so x climbs back towards the start
  // by about 30 a frame, three moves of 10.
  for (size_t k = 1; k < 8; ++k) EXPECT_GT(xs[k], xs[k - 1]);
}

TEST_F(Stage7AiTest, SegmentsFireOnTheirDifficultyFrames) {
  const struct {
    i32 difficulty;
    i32 shots;
  } cases[] = {{0, 2}, {1, 3}, {2, 4}, {3, 0}};
  for (const auto& c : cases) {
    BeamList.clear();
    std::vector<EnemyRecord>().swap(EnemyTable);
    gPlayState.difficulty = c.difficulty;
    const i32 s = Add(95, 2010, 2010);
    E(s).subStep = 100;
    // The clock is set by hand and no head exists, so the segment is tested without a chain to
    // pull it in.
    for (i32 t = 0; t <= 300; ++t) {
      E(s).stepTimer = t;
      EnemyAiStage7(s);
    }
    EXPECT_EQ(CountBeams(7210), c.shots) << c.difficulty;
  }
  E(0).subStep = 900;
  // State 900 erases the segment on the call itself; as it was index 0, the result is -1.
  EXPECT_EQ(EnemyAiStage7(0), -1);
}

TEST_F(Stage7AiTest, CreateCallsThatMakeNothingWriteNothing) {
  gPlayState.hooks.create = nullptr;
  gPlayState.difficulty = 1;
  const i32 root = Add(1, 1000, 1000);
  E(root).subStep = 1000;
  E(root).scaleX = 1.0f;
  Add(3, 0, 1020);
  // A head spawn frame: the heading is still drawn, so the sequence stays the same.
  E(root).stepTimer = 50;
  // The same seed is used for three passes: one to see that nothing is created, one to find the
  // state after a single draw, and one to compare the root's call with it. A second draw, or none,
  // would make the states differ.
  SeedRandom(3);
  EnemyAiStage7(root);
  EXPECT_EQ(EnemyTable.size(), 2u);
  SeedRandom(3);
  GetRandomFloat(-1.2f, 1.2f);
  const u32 afterOne = CrtRandState();
  SeedRandom(3);
  EnemyAiStage7(root);
  EXPECT_EQ(CrtRandState(), afterOne);
  // A head that cannot lay its segment still weaves and flies.
  const i32 head = Add(90, 2000, 2000);
  // stepTimer is 0 here, a frame on which a segment is due, so the failed create call really is
  // reached before the move of 5 units.
  E(head).subStep = 100;
  E(head).speed = 5.0f;
  EnemyAiStage7(head);
  EXPECT_EQ(EnemyTable.size(), 3u);
  EXPECT_FLOAT_EQ(E(head).position[0], 5.0f);
}

}  // namespace
