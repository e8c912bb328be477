// Stage 3's timeline and creation function, driven frame by frame the way the Game update
// counts it.
#include <algorithm>
#include <cmath>

#include "game/background/background30.h"
#include "game/effect/blur.h"
#include "game/shell/bgm.h"
#include "game/shell/geometry.h"
#include "game/shot/laser.h"
#include "tests/game/stage/stage_calls.h"
#include "tests/game/stage/stage_fixture.h"

// Drives StageScript3 one frame at a time and checks what it leaves in global state. Enter puts
// the timeline at a phase and frame, Step runs that frame and moves the counter on, and the
// expectations then read the enemy, laser and effect lists, the sounds, the player and the play
// state. In tests built on Stage3Test a first Step runs the set-up before any Enter. Those built
// on plain StageTest call EnemyCreateStage3 directly and check the records, ids and parent links.
// Since the lists outlive a case, the loops empty what they count before running the next one.
class Stage3Test : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    Use(StageScript3, EnemyCreateStage3);
    // Swapping with an empty temporary drops the records and their storage too, which clear()
    // would keep.
    std::vector<LaserRecord>().swap(LaserList);
    gBlur.active = 0;
    gBlur.level = 0.0f;
    gBlur.frames = 0;
    gSlow.active = 0;
    gSlow.frames = 0;
    StageSounds().clear();
  }
  // The laser list and the two active flags are globals, so they are put back before the base
  // class takes down its own part; a laser or slow motion left on would carry over into whichever
  // test runs next.
  void TearDown() override {
    std::vector<LaserRecord>().swap(LaserList);
    gBlur.active = 0;
    gSlow.active = 0;
    StageTest::TearDown();
  }
  static std::vector<i32> Routines() {
    std::vector<i32> k;
    for (const EnemyRecord& e : EnemyTable) k.push_back(e.routine);
    return k;
  }
  // Indices of the records with one of these routines.
  static std::vector<i32> WithRoutine(i32 a, i32 b) {
    std::vector<i32> k;
    // Indices come out in table order, so a test can compare them with an earlier result element
    // by element. They stay valid only while no record in front of them is erased or inserted.
    for (size_t i = 0; i < EnemyTable.size(); ++i)
      if (EnemyTable[i].routine == a || EnemyTable[i].routine == b) k.push_back((i32)i);
    return k;
  }
};

TEST_F(Stage3Test, VulEntriesComeFromTheCircleWithWrappedAngles) {
  Step();
  EXPECT_EQ(gPlayState.phase, 1u);
  EXPECT_EQ(She().action, 18);
  EXPECT_EQ(She().control, 2);
  EXPECT_EQ(gBackground30.cameraHeight, 500.0f);
  struct Case {
    u32 frame;
    i32 routine;
    f32 x, y, angle;
  };
  // Each entry starts on a circle of radius 400 and is then shifted by the last two numbers. For
  // E(100, pi, -50, -150) that is (-400 - 50, 0 - 150) = (-450, -150). Routine 100 turns a quarter
  // turn on from the entry angle, pi + pi/2, which wraps to -pi/2; routine 101 turns a quarter
  // turn back, so -pi/2 becomes -pi.
  const Case cases[] = {
      {100, 100, -450.0f, -150.0f, -kPi / 2.0f},  // E(100, pi, -50, -150)
      {2100, 100, -150.0f, 450.0f, kPi},          // E(100, pi/2, -150, 50): pi is kept
      {2300, 101, 150.0f, -450.0f, -kPi},         // E(101, -pi/2, 150, -50): -pi is kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    // With the table empty, row 0 is the body of the vul that this frame makes and the count of
    // five is that vul alone.
    std::vector<EnemyRecord>().swap(EnemyTable);
    Enter(2, c.frame);
    Step();
    ASSERT_EQ(EnemyTable.size(), 5u);
    const EnemyRecord& e = EnemyTable[0];
    EXPECT_EQ(e.kind, 100);
    EXPECT_EQ(e.routine, c.routine);
    // The place goes through cosf and sinf, and the cosine of a float pi/2 is not exactly zero,
    // hence the small tolerance.
    EXPECT_NEAR(e.position[0], c.x, 1e-3);
    EXPECT_NEAR(e.position[1], c.y, 1e-3);
    EXPECT_EQ(e.position[2], 0.0f);
    // The two ends of the range must come through unwrapped with their sign, so they are compared
    // exactly. The -pi/2 case has had a full turn taken off and may differ in the last bits.
    if (std::fabs(c.angle) == kPi) {
      EXPECT_EQ(e.angle, c.angle);
    } else {
      EXPECT_FLOAT_EQ(e.angle, c.angle);
    }
    EXPECT_EQ(e.heading, e.angle);
    EXPECT_EQ(e.speed, 6.0f);
    EXPECT_EQ(e.scaleX, 1.0f);
  }
}

TEST_F(Stage3Test, WaveOneClearedEarlyBringsTheSecondPairAtOnce) {
  Step();
  struct Case {
    u32 frame;
    bool vulLeft;
    u32 next;  // the phase frame the next frame sees
    // Records beyond the five of the flock vul, which is there in every case.
    size_t records;
  };
  // On a field without kind 100, frames 301 and 1999 jump to 2100 and run that frame at once: its
  // vul adds five records and the counter ends at 2101. Frame 2000 no longer jumps and just counts
  // on to 2001. With a wave vul left, 301 goes on to 302 and the five extra records are that vul's
  // own.
  for (const Case c : {Case{301, false, 2101, 5}, Case{1999, false, 2101, 5}, Case{2000, false, 2001, 0},
                       Case{301, true, 302, 5}}) {
    SCOPED_TRACE(c.frame);
    std::vector<EnemyRecord>().swap(EnemyTable);
    // Event 10 makes a body of kind 100 and event 11 one of kind 110. The wave looks for the first
    // kind and not for an empty table, which is what the two calls together show.
    if (c.vulLeft) EnemyCreateStage3(10);
    // A flock vul left over does not hold the wave back.
    EnemyCreateStage3(11);
    Enter(2, c.frame);
    Step();
    EXPECT_EQ(gPlayState.phaseFrames, c.next);
    EXPECT_EQ(EnemyTable.size(), 5u + c.records);
  }
}

TEST_F(Stage3Test, TheFlockDrawsAngleRadiusAndScalePerBirdInOrder) {
  Step();
  Enter(1, 10);
  // The expected birds are drawn here from the same seed the script will get, then the seed is set
  // again. Each draw is its own statement because the order of evaluation inside one expression or
  // argument list would not be fixed.
  SeedRandom(77);
  struct Bird {
    f32 a, r;
    i32 s;
  };
  std::vector<Bird> birds;
  for (int i = 0; i < 20; ++i) {
    const f32 a = GetRandomFloat(-kPi, kPi);
    const f32 r = GetRandomFloat(0.0f, 100.0f) + 350.0f;
    const i32 s = GetRandomInt(0, 10);
    birds.push_back({a, r, s});
  }
  // Comparing the generator's state afterwards catches an extra or a missing draw even where the
  // birds themselves would still match.
  const u32 after = CrtRandState();
  SeedRandom(77);
  Step();
  EXPECT_EQ(CrtRandState(), after);  // 60 draws, no more
  ASSERT_EQ(EnemyTable.size(), 100u);
  // A bird is five records with the body first, so twenty birds fill 100 rows and bird i has its
  // body at row i * 5.
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    const EnemyRecord& e = EnemyTable[(size_t)i * 5];
    const Bird& b = birds[(size_t)i];
    EXPECT_EQ(e.kind, 110);
    EXPECT_EQ(e.routine, i % 2 == 0 ? 190 : 191);
    // Exact equality holds because the test does the same float operations on the same draws;
    // regrouping the formula on either side could change the last bit.
    EXPECT_EQ(e.position[0], b.r * cosf(b.a));
    EXPECT_EQ(e.position[1], b.r * sinf(b.a));
    // A quarter turn away from the radius sends the bird along the circle, even birds one way
    // round and odd birds the other.
    EXPECT_EQ(e.angle, AngleWrapped(i % 2 == 0 ? b.a + kPi / 2.0f : b.a - kPi / 2.0f));
    EXPECT_EQ(e.heading, e.angle);
    EXPECT_EQ(e.speed, 12.0f);
    // A draw of 4 gives a scale of 0.04 + 0.05 = 0.09, so even a draw of 0 leaves the bird visible
    // in size at 0.05.
    EXPECT_EQ(e.scaleX, (f32)b.s * 0.01f + 0.05f);
  }
  // The rest of the arrival draws nothing.
  RunPhase(1, 1000);
  EXPECT_EQ(CrtRandState(), after);
  EXPECT_EQ(gPlayState.phase, 10u);
  EXPECT_EQ(g_talk.talkNumber, 30);
}

TEST_F(Stage3Test, ArrivalSlowsOnFrame101AndTheGreatRayComesAt200) {
  Step();
  Enter(1, 101);
  Step();
  EXPECT_EQ(gSlow.active, 1);
  EXPECT_EQ(gSlow.frames, 400);
  // The slow motion starts well before the ray: frame 101 must leave the laser list empty so that
  // the single laser found later belongs to frame 200.
  EXPECT_TRUE(LaserList.empty());
  Enter(1, 200);
  Step();
  ASSERT_EQ(LaserList.size(), 1u);
  EXPECT_EQ(LaserList[0].type, 3000);
  EXPECT_EQ(LaserList[0].pos.x, -640.0f);
  EXPECT_EQ(LaserList[0].pos.y, -480.0f);
  EXPECT_EQ(LaserList[0].angle, kPi / 8.0f);
  // The unsigned field holds the same bits as -1, the value enemy records use for having no
  // parent.
  EXPECT_EQ(LaserList[0].owner, 0xFFFFFFFFu);
  EXPECT_EQ(gBlur.frames, 300);
  EXPECT_EQ(gBlur.maxAlpha, 128);
  EXPECT_EQ(gBlur.blendMode, 2u);
  // The sound list is not cleared between the two frames, so this also shows that neither the
  // set-up nor frame 101 made a sound.
  EXPECT_EQ(StageSounds(), (std::vector<i32>{17}));
}

TEST_F(Stage3Test, FlockVulLeaveOneAtATimeInWavesOneAndTwo) {
  Step();
  Enter(1, 10);
  Step();
  // The indices are taken while the birds still circle. A bird that leaves changes from 190 to 192
  // or from 191 to 193 and keeps its row, which lets the later checks name the birds in order.
  const std::vector<i32> flock = WithRoutine(190, 191);
  ASSERT_EQ(flock.size(), 20u);
  auto left = [] { return WithRoutine(192, 193); };
  // The end of talk 30 enters phase 2: one leaves in that frame.
  Enter(10, 600);
  // Phase 10 waits for the talk to end; clearing the flag by hand stands for the player having
  // read it through.
  g_talk.active = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 2u);
  EXPECT_EQ(She().control, 0x40);
  EXPECT_EQ(She().poseOverride, 6);
  EXPECT_EQ(gPlayState.playClockRunning, 1);
  EXPECT_EQ(left(), (std::vector<i32>{flock[0]}));
  EXPECT_EQ(EnemyTable[(size_t)flock[0]].routine, 192);
  while (gPlayState.phaseFrames < 240) Step();
  EXPECT_EQ(left().size(), 2u);  // at 120; 240 comes next frame
  Step();
  EXPECT_EQ(left(), (std::vector<i32>{flock[0], flock[1], flock[2]}));
  EXPECT_EQ(EnemyTable[(size_t)flock[1]].routine, 193);
  // Leaving wave 1 enters phase 3 with one more.
  EnemyEraseByKind(100);
  Enter(2, 2400);
  Step();
  EXPECT_EQ(gPlayState.phase, 3u);
  EXPECT_EQ(left().size(), 4u);
  // The departures fall on multiples of 120 of the phase frame: 121 releases none, while 360 = 3 *
  // 120 releases the fifth bird.
  Enter(3, 121);
  Step();
  EXPECT_EQ(left().size(), 4u);
  Enter(3, 360);
  Step();
  EXPECT_EQ(left().size(), 5u);
  // Outside waves 1 and 2 none leaves.
  Enter(7, 120);
  // Frame 120 would be a departure frame in phases 2 and 3, so an unchanged count here comes from
  // the phase and not from the timing.
  Step();
  EXPECT_EQ(left().size(), 5u);
}

TEST_F(Stage3Test, RestingTortoShrinkAndSwitchTheirLegsUnhittable) {
  Step();
  Enter(3, 10);
  Step();
  // Five tortos of six records each: body, two legs, shell, two legs. Torto i therefore starts at
  // row i * 6, and j = 3 is its shell.
  ASSERT_EQ(EnemyTable.size(), 30u);
  // The three arrays run in order of creation. The timers fall by 100 from one torto to the next,
  // so the first one made has the longest wait.
  const i32 timers[] = {700, 600, 500, 400, 300};
  const f32 xs[] = {-280, -50, -100, 150, 250};
  const f32 scales[] = {0.25f, 0.15f, 0.125f, 0.35f, 0.25f};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const EnemyRecord& body = EnemyTable[(size_t)i * 6];
    EXPECT_EQ(body.routine, 210);
    EXPECT_EQ(body.stepTimer, timers[i]);
    EXPECT_EQ(body.position[0], xs[i]);
    EXPECT_EQ(body.position[1], 300.0f);
    EXPECT_EQ(body.scaleX, scales[i]);
    EXPECT_EQ(body.mirror, i % 2);
    EXPECT_EQ(body.hittable, 0);
    std::vector<i32> motions;
    for (int j = 1; j < 6; ++j) motions.push_back(EnemyTable[(size_t)i * 6 + j].motion);
    // Legs are created with motions 23, 22, 23, 22 and resting adds 2 to each; the shell in the
    // middle keeps motion 0. The motion frames go back to 0 as well, although creation staggers
    // them at 60, 0, 90 and 30.
    EXPECT_EQ(motions, (std::vector<i32>{25, 24, 0, 25, 24}));
    for (int j : {1, 2, 4, 5}) {
      EXPECT_EQ(EnemyTable[(size_t)i * 6 + j].motionFrame, 0);
      EXPECT_EQ(EnemyTable[(size_t)i * 6 + j].hittable, 0);
    }
  }
  // A dropping torto switches its legs but keeps them hittable.
  std::vector<EnemyRecord>().swap(EnemyTable);
  Enter(3, 600);
  Step();
  ASSERT_EQ(EnemyTable.size(), 6u);
  EXPECT_EQ(EnemyTable[0].routine, 200);
  EXPECT_EQ(EnemyTable[1].motion, 25);
  EXPECT_EQ(EnemyTable[1].hittable, 1);
  EXPECT_EQ(EnemyTable[2].motion, 24);
}

TEST_F(Stage3Test, WaveTwoEndsByTimeButNotWhileSheIsDefeated) {
  Step();
  // A squid on the field keeps the wave from ending because it is clear, which leaves the time
  // limit as the cause being tested.
  EnemyCreateStage3(40);
  // Action 12 holds the exit back although frame 1801 is past the limit. The test is made again in
  // later frames, so the phase ends in the first one after the action changes.
  She().action = 12;
  Enter(3, 1801);
  Step();
  EXPECT_EQ(gPlayState.phase, 3u);
  She().action = 0;
  She().comboClock = 1;
  Step();
  EXPECT_EQ(gPlayState.phase, 4u);
  EXPECT_EQ(She().action, 17);
  EXPECT_EQ(She().battleStance, 0);
  EXPECT_EQ(She().comboClock, 0);
  EXPECT_EQ(EnemyTable.size(), 1u);  // enemies still alive stay
}

TEST_F(Stage3Test, DescentWaitsForTheCameraAndFrame200MarksBeforeTheSlowMotion) {
  Step();
  Enter(4, 10);
  // The descent ends at a camera height of 60. One unit above that, fifty more frames do not end
  // it, so time alone is not enough.
  gBackground30.cameraHeight = 61.0f;
  Step();
  ASSERT_EQ(EnemyTable.size(), 2u);
  EXPECT_EQ(EnemyTable[0].kind, 900);
  EXPECT_EQ(EnemyTable[0].routine, 900);
  EXPECT_EQ(EnemyTable[0].position[1], -480.0f);
  for (int i = 0; i < 50; ++i) Step();
  EXPECT_EQ(gPlayState.phase, 4u);
  // Frame 200: the first short marker and its sound, then the slow motion; the laser line of a
  // later trigger does not run, the exit test does.
  Enter(4, 200);
  std::vector<EffectRecord>().swap(EffectList);
  StageSounds().clear();
  // Meeting the height on frame 200 itself shows that the marker, the slow motion and the phase
  // change can all happen in one frame.
  gBackground30.cameraHeight = 60.0f;
  Step();
  ASSERT_EQ(EffectList.size(), 1u);
  EXPECT_EQ(EffectList[0].type, 941);
  EXPECT_EQ(EffectList[0].pos.x, -320.0f);
  EXPECT_EQ(EffectList[0].pos.y, 125.0f);
  EXPECT_EQ(StageSounds(), (std::vector<i32>{54}));
  EXPECT_EQ(gSlow.frames, 250);
  EXPECT_EQ(gPlayState.phase, 5u);
  // The short row: every other frame, the sound every fourth.
  struct Case {
    u32 frame;
    f32 x, y;
    bool sound;
  };
  // Markers start at x -320 on frame 200 and move 50 every second frame, with y switching between
  // 125 and 75. Frame 230 is step 15: -320 + 750 = 430, and an odd step gives 75. The sound needs
  // a distance divisible by 4, so 204 has it while 202 and 230 do not.
  for (const Case c : {Case{202, -270, 75, false}, Case{204, -220, 125, true}, Case{230, 430, 75, false}}) {
    SCOPED_TRACE(c.frame);
    std::vector<EffectRecord>().swap(EffectList);
    StageSounds().clear();
    // Well above the limit of 60, so the exit test does not take the timeline out of phase 4 in
    // the middle of the cases.
    gBackground30.cameraHeight = 100.0f;
    Enter(4, c.frame);
    Step();
    ASSERT_EQ(EffectList.size(), 1u);
    EXPECT_EQ(EffectList[0].pos.x, c.x);
    EXPECT_EQ(EffectList[0].pos.y, c.y);
    EXPECT_EQ(StageSounds().size(), c.sound ? 1u : 0u);
  }
  // Frame 300: the laser strike.
  StageSounds().clear();
  gBlur.active = 0;
  Enter(4, 300);
  Step();
  EXPECT_EQ(gBlur.frames, 120);
  EXPECT_EQ(gBlur.maxAlpha, 128);
  EXPECT_EQ(gBlur.blendMode, 2u);
  EXPECT_EQ(gBlur.level, 0.0f);
  EXPECT_EQ(StageSounds(), (std::vector<i32>{17}));
  ASSERT_EQ(LaserList.size(), 1u);
  EXPECT_EQ(LaserList[0].type, 3020);
  EXPECT_EQ(LaserList[0].pos.x, -480.0f);
  EXPECT_EQ(LaserList[0].pos.y, 100.0f);
  EXPECT_EQ(LaserList[0].angle, 0.0f);
  EXPECT_EQ(LaserList[0].owner, 0xFFFFFFFFu);
  EXPECT_EQ(LaserList[0].side, 2);
}

TEST_F(Stage3Test, WaveFiveLasersByDifficultyDrawAngleThenPlace) {
  Step();
  for (u32 d : {0u, 1u, 2u}) {
    SCOPED_TRACE(d);
    gPlayState.difficulty = d;
    std::vector<LaserRecord>().swap(LaserList);
    std::vector<EnemyRecord>().swap(EnemyTable);
    EnemyCreateStage3(40);  // keeps the phase from ending
    Enter(7, 0);
    SeedRandom(5);
    while (gPlayState.phaseFrames < 1000) Step();
    ASSERT_EQ(LaserList.size(), d == 0 ? 2u : d == 1 ? 3u : 5u);
    // The seed is set back and the draws replayed over the finished list, two per laser. This
    // works as long as nothing else in these thousand frames uses the generator; one extra draw
    // would shift every later value.
    SeedRandom(5);
    for (const LaserRecord& l : LaserList) {
      const f32 a = GetRandomFloat(-0.25f, 0.25f) + kPi / 2.0f;
      const f32 x0 = GetRandomFloat(-300.0f, 300.0f);
      EXPECT_EQ(l.type, 3909);
      EXPECT_EQ(l.angle, a);
      // The start lies 300 back along the beam from the point (x0, 0). With an angle of pi/2 that
      // is (x0, -300), so x0 is where the beam crosses the middle line.
      EXPECT_EQ(l.pos.x, x0 - 300.0f * cosf(a));
      EXPECT_EQ(l.pos.y, -300.0f * sinf(a));
    }
  }
}

TEST_F(Stage3Test, SquidsByDifficultyAndTheBandRemovedFirst) {
  Step();
  for (u32 d : {0u, 1u, 2u}) {
    SCOPED_TRACE(d);
    gPlayState.difficulty = d;
    std::vector<EnemyRecord>().swap(EnemyTable);
    // Puts the band of the descent back, since this test jumps past the phase that makes it. Frame
    // 100 must remove both of its records before the squids come.
    EnemyCreateStage3(900);
    Enter(6, 100);
    Step();
    EXPECT_TRUE(EnemyTable.empty());
    StageSounds().clear();
    while (gPlayState.phaseFrames <= 450) Step();
    EXPECT_EQ(EnemyCountByKind(400), d == 2 ? 8 : 6);
    // Counted by number instead of comparing the whole list, so that the check is one sound per
    // squid whatever else is heard in these frames.
    EXPECT_EQ(std::count(StageSounds().begin(), StageSounds().end(), 22), d == 2 ? 8 : 6);
    const EnemyRecord& last = EnemyTable.back();
    EXPECT_EQ(last.routine, 400);
    EXPECT_EQ(last.position[0], 350.0f);
    EXPECT_EQ(last.position[1], -400.0f);
    EXPECT_EQ(last.angle, kPi / 2.0f + 0.25f);
    EXPECT_EQ(last.speed, 15.0f);
    EXPECT_EQ(last.mirror, 0);
  }
  // Clearing the field by hand stands for the last squid being beaten; the next frame moves to
  // phase 7 and stops the combo clock.
  std::vector<EnemyRecord>().swap(EnemyTable);
  She().comboClock = 1;
  Step();
  EXPECT_EQ(gPlayState.phase, 7u);
  EXPECT_EQ(She().comboClock, 0);
}

// The wheel is made without an ID; the director gives it one before anything else runs, so no
// record keeps the "none" value.
TEST_F(Stage3Test, WheelsGetTheirOwnIdsAtOnce) {
  Step();
  for (u32 d : {0u, 1u, 2u}) {
    SCOPED_TRACE(d);
    gPlayState.difficulty = d;
    std::vector<EnemyRecord>().swap(EnemyTable);
    EnemyCreateStage3(40);
    Enter(9, 0);
    // Set after the squid has taken its id, so the first wheel gets 500 whatever was issued
    // before.
    gModelSetTable.idCounter = 500;
    for (int i = 0; i < 330; ++i) {
      Step();
      // Checked after every single frame: a wheel left at -1 even for one frame could not be told
      // from a record that has no id.
      for (const EnemyRecord& e : EnemyTable) ASSERT_NE(e.uniqueId, -1);
    }
    std::vector<i32> ids;
    for (const EnemyRecord& e : EnemyTable)
      if (e.kind == 1100) ids.push_back(e.uniqueId);
    const std::vector<i32> want[] = {{500, 501}, {500, 501, 502, 503}, {500, 501, 502, 503, 504}};
    EXPECT_EQ(ids, want[d]);
    // Row 0 is the squid that keeps the phase going, which makes row 1 the first wheel.
    const EnemyRecord& w = EnemyTable[1];
    EXPECT_EQ(w.routine, 1190);
    EXPECT_EQ(w.subStep, 200);
    EXPECT_EQ(w.speed, 20.0f);
    EXPECT_EQ(w.angle, kPi / 2.0f);
    EXPECT_EQ(w.position[0], 400.0f);
    EXPECT_EQ(w.position[1], 200.0f);
  }
}

TEST_F(Stage3Test, BossEntersOnAClearFieldThenTalk31StartsTheBattle) {
  Step();
  She().position = {-100.0f, 0.0f, 0.0f};
  Enter(9, 101);
  // Set to 1 beforehand so that the 0 read below must come from the boss's entry.
  gPlayState.playClockRunning = 1;
  Step();
  EXPECT_EQ(gPlayState.phase, 11u);
  EXPECT_EQ(g_talk.talkNumber, 31);
  ASSERT_EQ(EnemyTable.size(), 1u);
  EXPECT_EQ(EnemyTable[0].uniqueId, BossUniqueId);
  EXPECT_EQ(EnemyTable[0].routine, 900);
  EXPECT_EQ(EnemyTable[0].hittable, 0);
  EXPECT_EQ(EnemyTable[0].speed, 1.0f);
  EXPECT_EQ(EnemyTable[0].position[0], -100.0f);
  EXPECT_EQ(EnemyTable[0].position[1], 300.0f);
  EXPECT_EQ(She().action, 2);
  EXPECT_EQ(She().control, 0x3E);
  EXPECT_EQ(She().poseOverride, 5);
  EXPECT_FLOAT_EQ(She().scriptSpeed, 1.0f);
  EXPECT_EQ(gPlayState.playClockRunning, 0);
  Enter(11, 200);
  // The walk is stopped by the frame count, with talk 31 still open; closing the talk afterwards
  // is what starts the battle.
  Step();
  EXPECT_EQ(She().scriptSpeed, 0.0f);
  g_talk.active = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 16u);
  EXPECT_EQ(gBgm.requested, 8);
  EXPECT_EQ(She().action, 0);
  EXPECT_EQ(She().control, 0x40);
  EXPECT_EQ(She().comboClock, 1);
  EXPECT_EQ(gPlayState.bossGaugeShown, 1);
  EXPECT_EQ(gPlayState.playClockRunning, 1);
}

TEST_F(Stage3Test, BossAtRoutine999IsErasedPaidAndTheStageEnds) {
  Step();
  // The squid takes row 0 and the boss row 1. It is also the record that must survive, showing
  // that only the boss is erased.
  EnemyCreateStage3(40);
  EnemyCreateStage3(1000);
  Enter(16, 5);
  She().score = 7;
  She().comboPoints = 11;
  gPlayState.playClockRunning = 1;
  // One short of the end value, to show that the stage waits for exactly this routine and pays
  // nothing before it.
  EnemyTable[1].routine = 998;
  Step();
  EXPECT_EQ(gPlayState.phase, 16u);
  EnemyTable[1].routine = 999;
  Step();
  EXPECT_EQ(EnemyFindById(BossUniqueId), -1);
  EXPECT_EQ(EnemyTable.size(), 1u);
  // The bonus is 10000 plus half the combo points in whole numbers: 11 / 2 = 5, added to the 7 she
  // had.
  EXPECT_EQ(She().score, 7 + 10000 + 5);
  EXPECT_EQ(gPlayState.endRequest, 1);
  EXPECT_EQ(gPlayState.phase, 29u);
  EXPECT_EQ(gFade.active, 1);
  EXPECT_EQ(gPlayState.playClockRunning, 0);
}

// ---- The creation function ---------------------------------------------------------------------

TEST_F(StageTest, Stage3TortoLegsAreCopiesWithIdsInKindOrder) {
  EXPECT_EQ(EnemyCreateStage3(20), 0);
  EXPECT_EQ(Kinds(), (std::vector<i32>{200, 202, 202, 201, 202, 202}));
  // Body, shell, then legs A, B, C, D.
  EXPECT_EQ(Ids(), (std::vector<i32>{100, 103, 102, 101, 105, 104}));
  struct Leg {
    size_t at;
    i32 motion, frame;
    f32 jointX, jointY;
  };
  // These four values are where the legs differ; the checks in the loop body on hit points, score,
  // shape and parent are the same for all of them.
  for (const Leg l : {Leg{1, 23, 60, 60, 5}, Leg{2, 22, 0, -50, 10}, Leg{4, 23, 90, 80, 10}, Leg{5, 22, 30, -20, 15}}) {
    SCOPED_TRACE(l.at);
    const EnemyRecord& e = EnemyTable[l.at];
    EXPECT_EQ(e.motion, l.motion);
    EXPECT_EQ(e.motionFrame, l.frame);
    EXPECT_EQ(e.routine, 205);
    EXPECT_EQ(e.hp, 90);
    EXPECT_EQ(e.maxHp, 90);
    EXPECT_EQ(e.score, 100);
    EXPECT_EQ(e.hittable, 1);
    EXPECT_EQ(e.hitShape.shape.radius, 20.0f);
    EXPECT_EQ(e.sizeClass, 2);
    EXPECT_EQ(e.immuneMask, 64u);
    EXPECT_EQ(e.parentId, 100);
    EXPECT_EQ(e.pivotOffset[1], -20.0f);
    EXPECT_EQ(e.jointOffset[0], l.jointX);
    EXPECT_EQ(e.jointOffset[1], l.jointY);
  }
  EXPECT_EQ(EnemyTable[3].hp, 9999);
  EXPECT_EQ(EnemyTable[3].hittable, 0);
  EXPECT_EQ(EnemyTable[0].sizeClass, 3);
  EXPECT_EQ(EnemyTable[0].hitShape.shape.radius, 50.0f);
}

TEST_F(StageTest, Stage3EventsUseUpTheirIdsAndTreesHangRight) {
  struct Case {
    i32 event;
    u32 ids;
    std::vector<i32> kinds;
    std::vector<i32> parentRows;  // -1 none
  };
  // Parents are given as rows of the set, since ids do not follow the rows here. In event 500, row
  // 1 hangs from row 3, so a parent may stand after its child and its id has to be known before
  // the links are written.
  const Case cases[] = {
      {10, 5, {100, 102, 103, 101, 104}, {-1, 0, 0, 0, 0}},
      {11, 5, {110, 112, 113, 111, 114}, {-1, 0, 0, 0, 0}},
      {20, 6, {200, 202, 202, 201, 202, 202}, {-1, 0, 0, 0, 0, 0}},
      {30, 4, {300, 302, 303, 301}, {-1, 0, 1, 0}},
      {40, 1, {400}, {-1}},
      {500, 6, {500, 505, 502, 501, 503, 504}, {-1, 3, 0, 0, 3, 4}},
      {900, 2, {900, 901}, {-1, 0}},
      {1000, 0, {1000}, {-1}},
      {1100, 0, {1100}, {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    std::vector<EnemyRecord>().swap(EnemyTable);
    // A filler record in front makes the expected result 1, which tells the index of the new body
    // apart from a plain 0. It is erased before the rows are compared.
    EnemyTable.push_back(EnemyRecord{});
    gModelSetTable.idCounter = 200;
    EXPECT_EQ(EnemyCreateStage3(c.event), 1);
    EXPECT_EQ(gModelSetTable.idCounter, 200u + c.ids);
    EnemyTable.erase(EnemyTable.begin());
    EXPECT_EQ(Kinds(), c.kinds);
    for (size_t i = 0; i < c.parentRows.size(); ++i) {
      const i32 want = c.parentRows[i] < 0 ? -1 : EnemyTable[(size_t)c.parentRows[i]].uniqueId;
      EXPECT_EQ(EnemyTable[i].parentId, want) << "row " << i;
    }
  }
  // IDs in ascending kind where the rows are not.
  std::vector<EnemyRecord>().swap(EnemyTable);
  gModelSetTable.idCounter = 100;
  EnemyCreateStage3(500);
  // Here each id is 100 plus the distance of the kind from 500: kind 505 in row 1 gets 105, kind
  // 501 in row 3 gets 101.
  EXPECT_EQ(Ids(), (std::vector<i32>{100, 105, 102, 101, 103, 104}));
  EXPECT_EQ(EnemyTable[3].invulnerable, 1);
  EXPECT_EQ(EnemyTable[3].guard, 1);
  EXPECT_EQ(EnemyTable[3].visible, 0);
  EXPECT_EQ(EnemyTable[3].position[0], 1000.0f);
  EXPECT_EQ(EnemyTable[4].subStep, 200);
  EXPECT_EQ(EnemyTable[2].hitShape.shape.halfWidth, 130.0f);
  // New sets go on the end and the result is their first row. The six records of event 500 put the
  // vul at rows 6 to 10, the band at 11 and 12 and the wheel at 13.
  EXPECT_EQ(EnemyCreateStage3(10), 6);
  EXPECT_EQ(EnemyTable[6].drawLayer, 128);
  EXPECT_EQ(EnemyTable[6].immuneMask, 1u);
  EXPECT_EQ(EnemyTable[6].edgeArrow, 1);
  EXPECT_EQ(EnemyTable[10].routine, 110);
  EXPECT_EQ(EnemyTable[10].motion, 1);
  EXPECT_EQ(EnemyCreateStage3(900), 11);
  EXPECT_EQ(EnemyTable[11].hitMask, 2u);
  EXPECT_EQ(EnemyTable[12].hitMask, 30u);
  EXPECT_EQ(EnemyTable[11].hitShape.shape.halfWidth, 640.0f);
  EXPECT_EQ(EnemyCreateStage3(1100), 13);
  EXPECT_EQ(EnemyTable[13].uniqueId, -1);  // the caller writes one
  EXPECT_EQ(EnemyTable[13].hp, 500);
}

TEST_F(StageTest, Stage3UnknownEventsMakeNothing) {
  // Mostly neighbours of the known numbers, to catch a lookup that matches a range or rounds to
  // the nearest event.
  for (i32 event : {12, 19, 21, 29, 31, 39, 41, 501, 901, 1001, 1101, -1}) {
    SCOPED_TRACE(event);
    log_.clear();
    EXPECT_EQ(EnemyCreateStage3(event), -1);
    EXPECT_TRUE(EnemyTable.empty());
    EXPECT_EQ(LogCount("敵を作成[" + std::to_string(event) + "] index=[-1]\n"), 1u);
  }
  // A refused event must not use up ids either, or later sets would be numbered differently.
  EXPECT_EQ(gModelSetTable.idCounter, 100u);
}
