// The defeat hooks of stages 0 to 8: the bursts they show, the wrecks and children they make,
// the bosses' defeat routines and the ends of stages 7 and 8.
#include <cmath>

#include "game/shell/geometry.h"
#include "tests/game/enemy/enemy_fixture.h"

namespace {

// A global because the create hook is a plain function pointer and cannot carry the test object.
std::vector<i32> gEvents;  // the events the stage's create was asked for

// Appends one reset record of the event's kind, always into new storage, as a real create may.
i32 MovingCreate(i32 event) {
  gEvents.push_back(event);
  EnemyRecord e;
  EnemyRecordReset(&e);
  // Ids run 1001, 1002 and so on with the events asked for, apart from the ids near 100 to 300
  // that the tests hand out.
  e.uniqueId = 1000 + (i32)gEvents.size();
  e.kind = event;
  // Trimming the spare capacity makes the push below reallocate. A hook that kept a reference to a
  // record across the create would then be using freed memory, so hooks must index the table
  // again.
  EnemyTable.shrink_to_fit();
  EnemyTable.push_back(e);
  return (i32)EnemyTable.size() - 1;
}

// Still notes the event, so a test can tell a create that was refused from one that was not asked
// for.
i32 NoCreate(i32 event) {
  gEvents.push_back(event);
  return -1;
}

class EnemyDefeatTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    gEvents.clear();
    gPlayState.hooks.create = MovingCreate;
  }
  // The record to defeat, at (10, 20, 3), with a few fields away from their reset values.
  static i32 Victim(i32 kind, i32 id = 100) {
    // The default id 100 is what shows up as s100 in the recorded lines. Step 4, timer 33 and
    // speed 2 are set so that a field the hook leaves alone can be told from one it clears.
    const i32 i = Add(id, kind);
    E(i).position[0] = 10.0f;
    E(i).position[1] = 20.0f;
    E(i).position[2] = 3.0f;
    E(i).hittable = 1;
    E(i).hp = 0;
    E(i).routine = 100;
    E(i).step = 4;
    E(i).stepTimer = 33;
    E(i).speed = 2.0f;
    E(i).status = StatusTrailA;
    return i;
  }
  // The trailing space keeps effects such as 500 from matching.
  std::vector<std::string> Debris() const { return calls_.Starting("effect 50 "); }
};

TEST_F(EnemyDefeatTest, BurstsShowFlashDebrisSmokeAndSoundsInThatOrder) {
  struct Case {
    void (*hook)(i32);
    i32 kind;
    i32 flash;  // 0: none
    i32 debris;
    const char* debrisDraw;
    const char* debrisDrawY;
    i32 delay, spacing;
    i32 smoke;
    const char* smokeDraw;
    std::vector<std::string> sounds;
  };
  // Delay and spacing give the debris their start ages: the first row's five pieces get -10, -13,
  // -16, -19 and -22, so they appear one after another.
  const Case cases[] = {
      {EnemyDefeatedStage0, 100, 61, 5, "f(-30,30)", "f(-30,30)", 10, 3, 5, "f(-30,30)", {"sound 32"}},
      {EnemyDefeatedStage1, 510, 60, 10, "f(-100,100)", "f(-50,50)", 10, 2, 10, "f(-100,100)", {"sound 32"}},
      {EnemyDefeatedStage1, 900, 60, 5, "f(-20,20)", "f(-20,20)", 10, 5, 0, "", {"sound 32"}},
      {EnemyDefeatedStage2, 502, 60, 8, "f(-50,50)", "f(-80,80)", 10, 2, 10, "f(-50,50)", {"sound 32"}},
      {EnemyDefeatedStage2, 500, 60, 10, "f(-50,50)", "f(-50,50)", 10, 4, 10, "f(-50,50)", {"sound 32", "sound 35"}},
      {EnemyDefeatedStage3, 202, 0, 4, "f(-30,30)", "f(-30,30)", 10, 3, 4, "f(-20,20)", {"sound 32"}},
      {EnemyDefeatedStage4, 400, 0, 5, "f(-50,50)", "f(-50,50)", 0, 3, 5, "f(-50,50)", {"sound 32"}},
      {EnemyDefeatedStage5, 3200, 61, 3, "f(-20,20)", "f(-20,20)", 10, 3, 3, "f(-20,20)", {"sound 32"}},
      {EnemyDefeatedStage6, 202, 61, 5, "f(-50,50)", "f(-30,30)", 0, 3, 5, "f(-50,50)", {"sound 32"}},
      {EnemyDefeatedStage7, 5100, 0, 4, "f(-30,30)", "f(-30,30)", 10, 3, 4, "f(-20,20)", {"sound 33"}},
  };
  for (const Case& c : cases) {
    Clear();
    // The recorder lives as long as the test, so each row must start from empty lists.
    calls_.calls.clear();
    calls_.draws.clear();
    AddPlayer();
    const i32 i = Victim(c.kind);
    c.hook(i);
    const std::string label = std::to_string(c.kind);
    // Index of the first debris call: 1 after a flash, 0 without one.
    size_t at = 0;
    if (c.flash) {
      ASSERT_FALSE(calls_.calls.empty()) << label;
      EXPECT_EQ(calls_.calls[0], "effect " + std::to_string(c.flash) + " @10,20 a0 s100 age0") << label;
      at = 1;
    }
    const auto debris = Debris();
    ASSERT_EQ(debris.size(), (size_t)c.debris) << label;
    for (i32 k = 0; k < c.debris; ++k) {
      EXPECT_EQ(calls_.calls[at + (size_t)k].rfind("effect 50 @", 0), 0u) << label;
      const std::string age = " a0 s100 age" + std::to_string(-(c.delay + k * c.spacing));
      EXPECT_EQ(debris[(size_t)k].substr(debris[(size_t)k].size() - age.size()), age) << label;
    }
    EXPECT_EQ(calls_.Starting("smoke 20").size(), (size_t)c.smoke) << label;
    // x before y for each effect and puff: the debris first, then the smoke.
    ASSERT_EQ(calls_.draws.size(), 2u * (size_t)(c.debris + c.smoke)) << label;
    EXPECT_EQ(calls_.draws[0], c.debrisDraw) << label;
    EXPECT_EQ(calls_.draws[1], c.debrisDrawY) << label;
    if (c.smoke) {
      // Two draws per debris piece come first, so the first row's smoke begins at draw 10.
      EXPECT_EQ(calls_.draws[2 * (size_t)c.debris], c.smokeDraw) << label;
    }
    // Compares the full list, so an extra or missing sound fails, and the next check puts the last
    // one after everything else.
    EXPECT_EQ(calls_.Starting("sound"), c.sounds) << label;
    EXPECT_EQ(calls_.calls.back(), c.sounds.back()) << label;
  }
}

TEST_F(EnemyDefeatTest, OrdinaryEnemiesAreLeftToTheHitTestAndUnlistedKindsDoNothing) {
  AddPlayer();
  const i32 i = Victim(100);
  // A copy, not a reference, because the hook changes the record in place.
  const EnemyRecord before = E(i);
  EnemyDefeatedStage0(i);
  EXPECT_EQ(E(i).hp, 0);
  EXPECT_EQ(E(i).hittable, before.hittable);
  EXPECT_EQ(E(i).status, before.status);
  EXPECT_EQ(E(i).routine, before.routine);
  calls_.calls.clear();
  calls_.draws.clear();
  // The hook must look the kind up exactly rather than by range, and a kind that belongs to
  // another stage must not match either.
  E(i).kind = 301;  // between two rows of stage 1
  EnemyDefeatedStage1(i);
  E(i).kind = 900;  // a stage-1 kind, not stage 0's
  EnemyDefeatedStage0(i);
  EXPECT_TRUE(calls_.calls.empty());
  EXPECT_TRUE(calls_.draws.empty());
  EXPECT_EQ(E(i).hp, 0);
}

TEST_F(EnemyDefeatTest, WrecksStayWithTheirOwnRoutinesAndSteps) {
  struct Case {
    void (*hook)(i32);
    i32 kind;
    i32 routine, step, stepTimer;
    f32 speed;
  };
  // Values of 4, 33 and 2.0 are the ones Victim set and mean the hook left that field alone. Stage
  // 4's kind 400, for instance, keeps step 4 but has its timer and speed cleared.
  const Case cases[] = {
      {EnemyDefeatedStage1, 302, 100, 99, 33, 2.0f},  {EnemyDefeatedStage2, 302, 99, 0, 33, 2.0f},
      {EnemyDefeatedStage2, 502, 99, 3, 33, 2.0f},    {EnemyDefeatedStage2, 505, 99, 1, 33, 2.0f},
      {EnemyDefeatedStage3, 202, 99, 4, 33, 2.0f},    {EnemyDefeatedStage4, 400, 490, 4, 0, 0.0f},
      {EnemyDefeatedStage4, 405, 99, 0, 33, 2.0f},    {EnemyDefeatedStage4, 504, 100, 99, 33, 2.0f},
      {EnemyDefeatedStage5, 402, 99, 1, 0, 2.0f},     {EnemyDefeatedStage5, 501, 99, 0, 33, 2.0f},
      {EnemyDefeatedStage5, 604, 99, 1, 33, 2.0f},
  };
  for (const Case& c : cases) {
    Clear();
    calls_.calls.clear();
    AddPlayer();
    const i32 i = Victim(c.kind);
    c.hook(i);
    const std::string label = std::to_string(c.kind);
    EXPECT_EQ(E(i).hittable, 0) << label;
    // The large hp keeps the wreck from still counting as spent at 0 hp, so it can stay in the
    // table and play its routine.
    EXPECT_EQ(E(i).hp, 9999) << label;
    EXPECT_EQ(E(i).status, (u32)StatusWreck) << label;
    EXPECT_EQ(E(i).routine, c.routine) << label;
    EXPECT_EQ(E(i).step, c.step) << label;
    EXPECT_EQ(E(i).stepTimer, c.stepTimer) << label;
    EXPECT_EQ(E(i).speed, c.speed) << label;
  }
  // Stage 5's kind 501 goes down without a sound or an effect.
  Clear();
  calls_.calls.clear();
  EnemyDefeatedStage5(Victim(501));
  EXPECT_TRUE(calls_.calls.empty());
}

TEST_F(EnemyDefeatTest, MidBossesWreckTheirPartsAcrossTheTable) {
  PlayerRecord& p = AddPlayer();
  (void)p;
  const i32 body = Victim(500);
  const i32 other = Add(200, 500);  // another body: its parts go too
  // Belongs to the other body, by its third argument. It is wrecked all the same, because parts
  // are chosen by kind across the table and not by owner.
  const i32 a = Add(201, 506, 200);
  const i32 b = Add(202, 501, 100);
  const i32 c = Add(203, 505, 100);
  const i32 d = Add(204, 302, 100);
  for (i32 i : {a, b, c, d}) {
    E(i).hittable = 1;
    E(i).stepTimer = 9;
    E(i).status = StatusBurning;
  }
  EnemyDefeatedStage1(body);
  EXPECT_EQ(E(body).step, 99);
  EXPECT_EQ(E(body).hp, 9999);
  EXPECT_EQ(E(body).hittable, 0);
  // Kind 506 is also made unhittable and has its timer cleared, whereas kinds 501 and 505 below
  // get only the step and the status.
  EXPECT_EQ(E(a).step, 99);
  EXPECT_EQ(E(a).hittable, 0);
  EXPECT_EQ(E(a).stepTimer, 0);
  EXPECT_EQ(E(a).status, (u32)StatusWreck);
  for (i32 i : {b, c}) {
    EXPECT_EQ(E(i).step, 99);
    EXPECT_EQ(E(i).status, (u32)StatusWreck);
    EXPECT_EQ(E(i).hittable, 1);  // still struck
    EXPECT_EQ(E(i).stepTimer, 9);
  }
  // Kind 302 is not one of the boss's parts, so it keeps its state even though it carries the
  // boss's id.
  EXPECT_EQ(E(d).status, (u32)StatusBurning);
  // Only the defeated body falls; a second body of the same kind stays at step 0.
  EXPECT_EQ(E(other).step, 0);
  EXPECT_EQ(PlayerList[0].comboClock, 0);
  EXPECT_EQ(PlayerList[0].hittable, 1);  // stage 1 leaves her hittable
  // Stage 2's mid-boss also makes her unhittable, and its parts wreck to routine 99.
  Clear();
  AddPlayer();
  const i32 body2 = Victim(500);
  const i32 part2 = Add(300, 503, 100);
  EnemyDefeatedStage2(body2);
  EXPECT_EQ(E(body2).routine, 509);
  EXPECT_EQ(E(body2).stepTimer, 0);
  EXPECT_EQ(E(part2).routine, 99);
  EXPECT_EQ(E(part2).step, 0);
  EXPECT_EQ(E(part2).hp, 9999);
  EXPECT_EQ(PlayerList[0].hittable, 0);
  EXPECT_EQ(PlayerList[0].comboClock, 0);
}

TEST_F(EnemyDefeatTest, BossesTakeTheirDefeatRoutineByStageAndMode) {
  struct Case {
    void (*hook)(i32);
    u32 mode, difficulty;
    i32 routine;
  };
  // Stage 1 is the one here tried at two difficulties of mode 2: 2 gives 990, while 3 gives 901,
  // the same as outside that mode. Stages 4 and 6 change routine with mode 2, and stage 2 uses 990
  // in both modes tried.
  const Case cases[] = {
      {EnemyDefeatedStage1, 0, 1, 901}, {EnemyDefeatedStage1, 1, 2, 901}, {EnemyDefeatedStage1, 2, 2, 990},
      {EnemyDefeatedStage1, 2, 3, 901}, {EnemyDefeatedStage2, 0, 1, 990}, {EnemyDefeatedStage2, 2, 1, 990},
      {EnemyDefeatedStage3, 1, 1, 990}, {EnemyDefeatedStage4, 0, 1, 970}, {EnemyDefeatedStage4, 2, 1, 990},
      {EnemyDefeatedStage5, 2, 3, 980}, {EnemyDefeatedStage6, 0, 1, 980}, {EnemyDefeatedStage6, 2, 1, 990},
  };
  for (const Case& c : cases) {
    Clear();
    calls_.calls.clear();
    gPlayState.mode = c.mode;
    gPlayState.difficulty = c.difficulty;
    // Set beforehand so that the hook's clearing of it can be seen.
    gPlayState.bossGaugeShown = 1;
    AddPlayer();
    const i32 i = Victim(1000, BossUniqueId);
    E(i).immuneMask = 0;
    c.hook(i);
    const std::string label = std::to_string(c.routine) + " mode " + std::to_string(c.mode);
    EXPECT_EQ(E(i).routine, c.routine) << label;
    EXPECT_EQ(E(i).stepTimer, 0) << label;
    // Bosses are given 999, not the 9999 of ordinary wrecks.
    EXPECT_EQ(E(i).hp, 999) << label;
    EXPECT_EQ(E(i).hittable, 0) << label;
    EXPECT_EQ(E(i).status, (u32)StatusWreck) << label;
    EXPECT_EQ(PlayerList[0].hittable, 0) << label;
    EXPECT_EQ(gPlayState.bossGaugeShown, 0) << label;
    // Only stage 1 in mode 2 sets these bits, and it does so at both difficulties in the table.
    EXPECT_EQ(E(i).immuneMask, (c.hook == EnemyDefeatedStage1 && c.mode == 2) ? 0x60u : 0u) << label;
    // The hook itself makes no flash, debris or sound for a boss.
    EXPECT_TRUE(calls_.calls.empty()) << label;
  }
}

TEST_F(EnemyDefeatTest, Stage1BossAtTheFourthDifficultyLeavesAndSendsThePlayerToTheCentre) {
  gPlayState.mode = 2;
  gPlayState.difficulty = 3;
  PlayerRecord& p = AddPlayer(30.0f, 40.0f);
  (void)p;
  const i32 boss = Victim(1000, BossUniqueId);
  E(boss).position[0] = -100.0f;
  E(boss).position[1] = 300.0f;
  const i32 escort = Add(200, 950);
  EnemyDefeatedStage1(boss);
  // Straight along negative y. The speed of 3 matches the 300 units down to y = 0 covered in 100
  // frames.
  EXPECT_NEAR(E(boss).heading, -kPi / 2.0f, 1e-6f);
  EXPECT_FLOAT_EQ(E(boss).speed, 3.0f);
  EXPECT_EQ(E(escort).subStep, 900);
  const PlayerRecord& q = PlayerList[0];
  EXPECT_EQ(q.action, 2);
  EXPECT_EQ(q.actionFrame, 0);
  // The angle points from (30, 40) to the origin. That is 50 units, and the speed of 0.5 covers
  // them in 100 frames.
  EXPECT_NEAR(q.inputAngle, std::atan2(-40.0f, -30.0f), 1e-6f);
  EXPECT_FLOAT_EQ(q.scriptSpeed, 0.5f);
  // A fallen player is not sent anywhere.
  Clear();
  AddPlayer().action = 12;
  EnemyDefeatedStage1(Victim(1000, BossUniqueId));
  EXPECT_EQ(PlayerList[0].action, 12);
}

TEST_F(EnemyDefeatTest, Stage2RocksBreakIntoFragmentsDrawnChildByChild) {
  const i32 rock = Victim(900);
  // The first fragment's draws: heading, angle, x, y, speed.
  calls_.scriptedFloats = {0.5f, -1.0f, 12.0f, -7.0f, 1.0f};
  // Only the first fragment's five floats are scripted; the other six take theirs from the
  // generator, so their exact values are not checked.
  EnemyDefeatedStage2(rock);
  EXPECT_EQ(gEvents, std::vector<i32>(7, 920));
  ASSERT_EQ(calls_.draws.size(), 35u);
  // The five draws must stay together for each child. Drawing the headings of all seven first
  // would use the same count but hand the values to other fields.
  for (size_t c = 0; c < 7; ++c) {
    EXPECT_EQ(calls_.draws[5 * c + 0], "f(-3.14159,3.14159)");
    EXPECT_EQ(calls_.draws[5 * c + 1], "f(-3.14159,3.14159)");
    EXPECT_EQ(calls_.draws[5 * c + 2], "f(-30,30)");
    EXPECT_EQ(calls_.draws[5 * c + 3], "f(-30,30)");
    EXPECT_EQ(calls_.draws[5 * c + 4], "f(0,2.5)");
  }
  EXPECT_EQ(calls_.calls, (std::vector<std::string>{"effect 66 @10,20 a0 s100 age0", "sound 14"}));
  ASSERT_EQ(EnemyTable.size(), 8u);
  const EnemyRecord& f = E(1);
  EXPECT_EQ(f.routine, 920);
  EXPECT_EQ(f.heading, 0.5f);
  EXPECT_EQ(f.angle, -1.0f);
  // The drawn offsets are added to the rock's place: 10 + 12 = 22 and 20 - 7 = 13. The speed is a
  // base of 2.5 plus the drawn 1.0.
  EXPECT_EQ(f.position[0], 22.0f);
  EXPECT_EQ(f.position[1], 13.0f);
  EXPECT_EQ(f.speed, 3.5f);
  EXPECT_EQ(f.step, 0);  // the create's business
  for (size_t c = 1; c < 8; ++c) EXPECT_EQ(E((i32)c).routine, 920);
  EXPECT_EQ(E(rock).hp, 0);  // the rock itself is left to the hit test
  // Kind 910 throws twelve within 50; no fragment made, nothing drawn for it.
  Clear();
  gEvents.clear();
  calls_.calls.clear();
  calls_.draws.clear();
  gPlayState.hooks.create = NoCreate;
  EnemyDefeatedStage2(Victim(910));
  // A failed create does not stop the loop: twelve are still asked for, but each failure skips its
  // five draws, and the effect and sound follow as usual.
  EXPECT_EQ(gEvents, std::vector<i32>(12, 920));
  EXPECT_TRUE(calls_.draws.empty());
  EXPECT_EQ(calls_.calls, (std::vector<std::string>{"effect 65 @10,20 a0 s100 age0", "sound 14"}));
}

TEST_F(EnemyDefeatTest, Stage3BossTakesItsFallingPartsDown) {
  AddPlayer();
  const i32 boss = Victim(1000, BossUniqueId);
  const i32 a = Add(200, 1150, BossUniqueId);
  // Sits between the two falling parts in the table, so the walk must pass over it and go on to
  // the second.
  const i32 other = Add(201, 1120, BossUniqueId);
  const i32 b = Add(202, 1150, BossUniqueId);
  for (i32 i : {a, b}) {
    E(i).hittable = 1;
    E(i).speed = 4.0f;
  }
  EnemyDefeatedStage3(boss);
  EXPECT_EQ(E(boss).routine, 990);
  for (i32 i : {a, b}) {
    // The kind changes along with the routine, so the part is no longer found as a 1150
    // afterwards.
    EXPECT_EQ(E(i).kind, 1100);
    EXPECT_EQ(E(i).routine, 1100);
    EXPECT_EQ(E(i).subStep, 900);
    EXPECT_EQ(E(i).hp, 999);
    EXPECT_EQ(E(i).speed, 0.0f);
    EXPECT_EQ(E(i).hittable, 0);
  }
  EXPECT_EQ(E(other).kind, 1120);
  EXPECT_EQ(calls_.Starting("effect 61").size(), 2u);  // each part its own burst
  EXPECT_EQ(calls_.Starting("sound 32").size(), 2u);   // (the gate lets one through a frame)
}

TEST_F(EnemyDefeatTest, Stage4BossReleasesItsDivers) {
  gPlayState.mode = 2;
  AddPlayer();
  const i32 boss = Victim(1000, BossUniqueId);
  const i32 diver = Add(200, 2010, BossUniqueId);
  // Set together with hittable so the test can see both cleared: the diver loses its
  // invulnerability but cannot be struck either.
  E(diver).invulnerable = 1;
  E(diver).hittable = 1;
  EnemyDefeatedStage4(boss);
  EXPECT_EQ(E(boss).routine, 990);
  EXPECT_EQ(E(diver).invulnerable, 0);
  EXPECT_EQ(E(diver).hittable, 0);
  EXPECT_EQ(E(diver).routine, 2190);
  EXPECT_EQ(E(diver).stepTimer, 100);
  EXPECT_EQ(E(diver).status, (u32)StatusWreck);
}

TEST_F(EnemyDefeatTest, Stage6BossCallsOffItsEscorts) {
  AddPlayer();
  const i32 boss = Victim(1000, BossUniqueId);
  const i32 a = Add(200, 300);
  const i32 done = Add(201, 300);
  const i32 idle = Add(202, 300);
  // Routine 901 marks an escort still to be called off. The second is already at sub step 900, and
  // the third's routine 902 is not among those the hook touches.
  E(a).routine = 901;
  E(a).angle = 2.0f;
  E(a).hittable = 1;
  E(done).routine = 900;
  E(done).subStep = 900;
  E(done).hittable = 1;
  E(idle).routine = 902;
  EnemyDefeatedStage6(boss);
  EXPECT_EQ(E(a).subStep, 900);
  EXPECT_EQ(E(a).angle, 0.0f);
  EXPECT_EQ(E(a).hittable, 0);
  EXPECT_EQ(E(a).status, (u32)StatusWreck);
  EXPECT_EQ(E(done).hittable, 1);  // already at 900: left alone
  EXPECT_EQ(E(idle).subStep, 0);
}

TEST_F(EnemyDefeatTest, Stage7KindsAndTheStageClear) {
  PlayerRecord& p = AddPlayer(120.0f, 100.0f);
  p.comboPoints = 500;
  p.score = 1000;
  p.lockOn = 1;
  p.facingLeft = 1;
  p.control = 0x40;
  // An arm is taken off its joint.
  const i32 arm = Victim(1055);
  // With this sub step the hook moves the arm to step 100 and routine 1059, and replaces motion 40
  // with 2.
  E(arm).subStep = 500;
  E(arm).motion = 40;
  EnemyDefeatedStage7(arm);
  EXPECT_EQ(E(arm).step, 100);
  EXPECT_EQ(E(arm).routine, 1059);
  EXPECT_EQ(E(arm).motion, 2);
  EXPECT_EQ(E(arm).hp, 9999);
  // Kind 2000 reacts only at sub step 200; kind 5100 only when spent.
  const i32 guard = Victim(2000, 101);
  const i32 core = Victim(5100, 102);
  // Some hp left, so the first call with this record must do nothing. It is set to 0 further down
  // to trigger the clear.
  E(core).hp = 5;
  calls_.calls.clear();
  EnemyDefeatedStage7(guard);
  EnemyDefeatedStage7(core);
  EXPECT_TRUE(calls_.calls.empty());
  EXPECT_EQ(E(guard).hp, 0);
  E(guard).subStep = 200;
  EnemyDefeatedStage7(guard);
  // Moving on to sub step 300 also means a second call would no longer meet the condition of 200.
  EXPECT_EQ(E(guard).subStep, 300);
  EXPECT_EQ(E(guard).hp, 9999);
  EXPECT_EQ(calls_.calls, (std::vector<std::string>{"effect 61 @10,20 a0 s101 age0", "sound 32"}));
  // The clear.
  const i32 r2110 = Add(300);
  E(r2110).routine = 2110;
  const i32 r2311 = Add(301);
  E(r2311).routine = 2311;
  const i32 k5000 = Add(302, 5000);
  E(k5000).routine = 2110;  // both tests apply
  E(k5000).stepTimer = 7;
  E(core).hp = 0;
  gPlayState.bossGaugeShown = 1;
  EnemyDefeatedStage7(core);
  EXPECT_EQ(E(core).hp, 9999);
  EXPECT_EQ(E(core).subStep, 100);
  EXPECT_EQ(E(core).hittable, 0);
  EXPECT_EQ(E(r2110).stepTimer, 1000);
  EXPECT_EQ(E(r2311).subStep, 100);
  // The kind's own rule must come out on top: the routine rule would leave the timer at 1000, yet
  // it ends at 0 with sub step 50.
  EXPECT_EQ(E(k5000).subStep, 50);
  EXPECT_EQ(E(k5000).stepTimer, 0);
  EXPECT_EQ(gPlayState.phase, 11u);
  EXPECT_EQ(gPlayState.phaseFrames, 0u);
  EXPECT_EQ(gPlayState.bossGaugeShown, 0);
  const PlayerRecord& q = PlayerList[0];
  // The gain matches 10000 plus the 500 combo points, added to the score she already had.
  EXPECT_EQ(q.score, 1000 + 10500);
  EXPECT_EQ(q.action, 2);
  EXPECT_EQ(q.hittable, 0);
  EXPECT_EQ(q.comboClock, 0);
  EXPECT_EQ(q.lockOn, 0);
  EXPECT_EQ(q.facingLeft, 0);
  EXPECT_EQ(q.control, 0x3E);
  EXPECT_FLOAT_EQ(q.scriptSpeed, 1.0f);  // 100 from (120, 0)
  // The angle aims at (80, 0), which is -40 in x and -100 in y from her, while the speed is
  // measured to (120, 0). The two are therefore checked apart.
  EXPECT_NEAR(q.inputAngle, std::atan2(-100.0f, -40.0f), 1e-6f);
  // Without her the rest is still done.
  Clear();
  const i32 alone = Victim(5100);
  EnemyDefeatedStage7(alone);
  // The record is still dealt with when no player is found; the loss is only logged, once.
  EXPECT_EQ(E(alone).hp, 9999);
  EXPECT_EQ(LogCount("▲マニュアルプレイヤーをロストしました。\n"), 1u);
}

TEST_F(EnemyDefeatTest, Stage8FirstBossHandsOverToItsSuccessor) {
  PlayerRecord& p = AddPlayer(0.0f, 0.0f);
  p.comboPoints = 500;
  const i32 boss = Victim(1000, BossUniqueId);
  E(boss).status = StatusTrailA;
  EnemyDefeatedStage8(boss);
  EXPECT_EQ(gEvents, std::vector<i32>{100});
  // Half the combo points are added here: 10000 + 500 / 2.
  EXPECT_EQ(PlayerList[0].score, 10250);
  EXPECT_EQ(gPlayState.phase, 2u);
  EXPECT_EQ(E(boss).routine, 980);
  EXPECT_EQ(E(boss).hp, 999);
  EXPECT_EQ(E(boss).status, (u32)StatusTrailA);  // left as it was
  const EnemyRecord& g = E(1);
  EXPECT_EQ(g.routine, 100);
  EXPECT_EQ(g.subStep, 10);
  EXPECT_EQ(g.mirror, 1);
  EXPECT_EQ(g.position[0], 10.0f);
  EXPECT_EQ(g.position[2], 3.0f);
  // The successor starts at the boss's place (10, 20) and heads for (-200, 0), an offset of (-210,
  // -20). Its speed is that distance over 100, about 2.11.
  EXPECT_NEAR(g.heading, std::atan2(-20.0f, -210.0f), 1e-6f);
  EXPECT_NEAR(g.speed, std::sqrt(210.0f * 210.0f + 400.0f) / 100.0f, 1e-5f);
  EXPECT_EQ(PlayerList[0].action, 2);
  EXPECT_EQ(PlayerList[0].control, 0x3E);
  EXPECT_FLOAT_EQ(PlayerList[0].scriptSpeed, 2.0f);
  EXPECT_EQ(gPlayState.playerGaugesShown, 0);
  EXPECT_EQ(gPlayState.bossGaugeShown, 0);
  // A create that makes nothing: there is no successor to set, the rest goes on.
  Clear();
  gEvents.clear();
  gPlayState.hooks.create = NoCreate;
  AddPlayer(0.0f, 0.0f);
  const i32 lone = Victim(1000, BossUniqueId);
  EnemyDefeatedStage8(lone);
  EXPECT_EQ(gEvents, std::vector<i32>{100});
  // The create returned -1, which must not be used as an index. The boss's own routine and the
  // player's walk are set regardless.
  EXPECT_EQ(EnemyTable.size(), 1u);
  EXPECT_EQ(E(lone).routine, 980);
  EXPECT_EQ(PlayerList[0].action, 2);
  gPlayState.hooks.create = MovingCreate;
  // In match mode only the routine changes.
  Clear();
  gEvents.clear();
  gPlayState.mode = 2;
  // Put back by hand because the first part of the test moved it to 2; the check for 0 below then
  // shows that the hook left it alone.
  gPlayState.phase = 0;
  AddPlayer().comboPoints = 500;
  const i32 again = Victim(1000, BossUniqueId);
  EnemyDefeatedStage8(again);
  EXPECT_TRUE(gEvents.empty());
  EXPECT_EQ(E(again).routine, 990);
  EXPECT_EQ(gPlayState.phase, 0u);
  // The bonus is still paid in match mode, although the phase, the player's action and the
  // successor are not touched.
  EXPECT_EQ(PlayerList[0].score, 10250);
  EXPECT_EQ(PlayerList[0].action, 0);
}

TEST_F(EnemyDefeatTest, Stage8SecondBossEndsTheStage) {
  AddPlayer().comboPoints = 100;
  // Both values start nonzero so that the hook's reset to 0 is visible.
  gPlayState.arenaRadius = 400.0f;
  gScreenView.followMode = 1;
  const i32 boss = Victim(2000, BossUniqueId);
  EnemyDefeatedStage8(boss);
  EXPECT_EQ(gEvents, std::vector<i32>{200});
  EXPECT_EQ(E(boss).hp, 0);  // the hit test erases it
  const EnemyRecord& g = E(1);
  EXPECT_EQ(g.routine, 200);
  EXPECT_EQ(g.subStep, 500);
  EXPECT_EQ(g.position[1], 20.0f);
  EXPECT_EQ(gPlayState.phase, 3u);
  EXPECT_EQ(gPlayState.arenaRadius, 0.0f);
  EXPECT_EQ(gScreenView.followMode, 0u);
  EXPECT_EQ(PlayerList[0].action, 26);
  EXPECT_EQ(PlayerList[0].score, 10050);
  // An exact list: the camera, then slow motion, then blur, with no burst effects or sounds among
  // them.
  EXPECT_EQ(calls_.calls, (std::vector<std::string>{"camera 10", "slow 550", "blur 550 128 2 0"}));
  // A fallen player: her bonus, and nothing more.
  Clear();
  gEvents.clear();
  calls_.calls.clear();
  AddPlayer().action = 12;
  gPlayState.phase = 0;
  EnemyDefeatedStage8(Victim(2000, BossUniqueId));
  // With no combo points the bonus is the plain 10000.
  EXPECT_EQ(PlayerList[0].score, 10000);
  EXPECT_EQ(PlayerList[0].hittable, 0);
  EXPECT_TRUE(gEvents.empty());
  EXPECT_EQ(gPlayState.phase, 0u);
  // No player at all: the lost line, nothing else.
  Clear();
  calls_.calls.clear();
  // The line must be the only one logged by this call, so earlier log text is dropped first.
  log_.clear();
  EnemyDefeatedStage8(Victim(2000, BossUniqueId));
  EXPECT_EQ(log_, "▲マニュアルプレイヤーをロストしました。\n");
  EXPECT_TRUE(gEvents.empty());
  EXPECT_TRUE(calls_.calls.empty());
  EXPECT_EQ(gPlayState.phase, 0u);
}

TEST_F(EnemyDefeatTest, Stage8Kind2200BurstsWithOneOfFourFlashes) {
  // Both ends of the range 0 to 200 are included. The remainders by 4 are 0, 1, 3 and 0, giving
  // flashes 8910, 8911, 8913 and 8910.
  for (i32 pick : {0, 5, 199, 200}) {
    Clear();
    calls_.calls.clear();
    calls_.draws.clear();
    calls_.scriptedInts = {pick};
    const i32 i = Victim(2200);
    // The second flash is turned by the heading, shown as a0.75, while the first keeps angle 0.
    E(i).heading = 0.75f;
    EnemyDefeatedStage8(i);
    // Stops here if the two flashes are missing, since the next lines index them.
    ASSERT_GE(calls_.calls.size(), 2u);
    EXPECT_EQ(calls_.calls[0], "effect 8750 @10,20 a0 s100 age0");
    EXPECT_EQ(calls_.calls[1], "effect " + std::to_string(8910 + pick % 4) + " @10,20 a0.75 s100 age0");
    EXPECT_EQ(calls_.draws[0], "i(0,200)");
    EXPECT_EQ(Debris().size(), 8u);
    EXPECT_EQ(calls_.Starting("smoke 20").size(), 8u);
    const auto bursts = calls_.Starting("particle 1012");
    ASSERT_EQ(bursts.size(), 6u);
    // 1.0472 is pi / 3, a sixth of a full turn, for the second of the six bursts.
    EXPECT_EQ(bursts[1], "particle 1012 @10,20 n4 a1.0472 s100 age0");
    EXPECT_EQ(calls_.calls.back(), "sound 33");
    // The last seven calls are the six particle bursts and the sound, so the eighth from the end
    // must be the final puff of smoke.
    EXPECT_EQ(calls_.calls[calls_.calls.size() - 8].rfind("smoke", 0), 0u);  // after the smoke
  }
}

}  // namespace
