// Stage 6's timeline: the bombardment's markers, shells and aim, wave A by difficulty, the
// carriers' skips, the boss's arrival with the widened view, the battle's end with its bonus, and
// the city's rumble.
#include <math.h>

#include <algorithm>

#include "game/effect/message.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/laser.h"
#include "tests/game/stage/stage_calls.h"
#include "tests/game/stage/stage_fixture.h"

namespace {

int DrawsBetween(u32 from, u32 to) {
  int n = 0;
  for (u32 s = from; s != to && n < 10000; ++n) s = s * 214013u + 2531011u;
  return n;
}

int CountKind(i32 kind) {
  return (int)std::count_if(EnemyTable.begin(), EnemyTable.end(), [&](const EnemyRecord& e) { return e.kind == kind; });
}

int CountSound(i32 id) { return (int)std::count(StageSounds().begin(), StageSounds().end(), id); }

}  // namespace

class Stage6Test : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    Use(StageScript6, EnemyCreateStage6);
    std::vector<LaserRecord>().swap(LaserList);
    MessageList.clear();
    StageSounds().clear();
    gSlow.active = 0;
    gSlow.frames = 0;
    gPlayState.frameIndex = 1;
    Step();  // the set-up frame
  }
  void TearDown() override {
    std::vector<LaserRecord>().swap(LaserList);
    MessageList.clear();
    StageTest::TearDown();
  }
  // Steps until the phase frame the director sees next is `to`.
  void RunTo(u32 to) {
    while (gPlayState.phaseFrames < to) Step();
  }
  // A record that holds the field so that no clear test moves the phase on.
  void Hold() { EnemyCreateStage6(900); }
};

TEST_F(Stage6Test, SetUpHoldsHerUnderTheSmokeUntilTalk60) {
  EXPECT_EQ(gPlayState.phase, 1u);
  EXPECT_EQ(She().position.x, 50.0f);
  EXPECT_EQ(She().position.y, 500.0f);
  EXPECT_EQ(She().action, 19);
  EXPECT_EQ(She().control, 2);
  EXPECT_EQ(gPlayState.playerGaugesShown, 0);
  RunTo(550);
  EXPECT_EQ(gPlayState.phase, 1u);
  Step();
  EXPECT_EQ(gPlayState.phase, 10u);
  EXPECT_EQ(g_talk.talkNumber, 60);
  g_talk.active = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 2u);
  EXPECT_EQ(She().action, 0);
  EXPECT_EQ(She().control, 64);
  EXPECT_EQ(She().poseOverride, 6);
  EXPECT_EQ(gPlayState.playerGaugesShown, 1);
  EXPECT_EQ(gPlayState.playClockRunning, 1);
}

// Barrage 1: the markers close in on (200, 150) with a beep each step; the shells start at 1.5 C
// on the frames 400 to 600 that leave 2 modulo 3, each through the timed gate of sound 8.
TEST_F(Stage6Test, BarrageOneMarksItsCentreThenShellsIt) {
  Hold();
  Enter(5, 1);
  SoundEffectGate& gate = gSoundEffect.gates[8];
  const i32 slot = gate.slot;
  int shells = 0;
  for (i32 f = 1; f <= 620; ++f) {
    const size_t effects = EffectList.size();
    const size_t sounds = StageSounds().size();
    gate.slot = 0;
    gate.mayPlay = 1;
    gate.cooldown = 0;
    Step();
    std::vector<EffectRecord> made(EffectList.begin() + (long)effects, EffectList.end());
    const int beeps = (int)std::count(StageSounds().begin() + (long)sounds, StageSounds().end(), 54);
    const bool shell = f >= 400 && f <= 600 && f % 3 == 2;
    EXPECT_EQ(gate.cooldown, shell ? 5 : 0) << f;
    if (f >= 300 && f <= 315 && f % 5 == 0) {
      const i32 i = (f - 300) / 5;
      ASSERT_EQ(made.size(), i == 0 ? 1u : 4u) << f;
      EXPECT_EQ(beeps, 1);
      for (const EffectRecord& e : made) {
        EXPECT_EQ(e.type, 930);
        EXPECT_EQ(fabsf(e.pos.x - 200.0f), 40.0f * (f32)i);
        EXPECT_EQ(fabsf(e.pos.y - 150.0f), 40.0f * (f32)i);
      }
    } else if (shell) {
      ASSERT_EQ(made.size(), 1u) << f;
      EXPECT_EQ(made[0].type, 6800);
      EXPECT_EQ(made[0].pos.x, 300.0f);
      EXPECT_EQ(made[0].pos.y, 225.0f);
      ++shells;
    } else {
      EXPECT_TRUE(made.empty()) << f;
      EXPECT_EQ(beeps, 0) << f;
    }
  }
  EXPECT_EQ(shells, 67);
  EXPECT_EQ(CountSound(17), 0);  // barrage 1 has no loud shell
  gate.slot = slot;
  gate.cooldown = 0;
}

TEST_F(Stage6Test, BarrageThreeAimsWhereSheWasOnItsFirstFrame) {
  Hold();
  Enter(5, 999);
  She().position = {-40.0f, 60.0f, 0.0f};
  Step();
  She().position = {-40.0f, 60.0f, 0.0f};
  const size_t before = EffectList.size();
  Step();  // frame 1000: her position is taken, the first marker goes there
  ASSERT_EQ(EffectList.size(), before + 1);
  EXPECT_EQ(EffectList.back().pos.x, -40.0f);
  EXPECT_EQ(EffectList.back().pos.y, 60.0f);
  EXPECT_EQ(Stage6BarrageTarget.x, -40.0f);
  She().position = {250.0f, -100.0f, 0.0f};  // moving afterwards does not move the shells
  RunTo(1100);
  EffectList.clear();
  StageSounds().clear();
  Step();
  ASSERT_EQ(EffectList.size(), 1u);
  EXPECT_EQ(EffectList[0].type, 6800);
  EXPECT_EQ(EffectList[0].pos.x, -60.0f);
  EXPECT_EQ(EffectList[0].pos.y, 90.0f);
  EXPECT_EQ(CountSound(17), 1);  // the loud shell of barrage 3
}

TEST_F(Stage6Test, WaveAByDifficulty) {
  struct Case {
    u32 difficulty;
    int craft, climbers;  // event-10 bodies and event-20 bodies
  };
  for (const Case c : {Case{0, 7, 2}, Case{1, 9, 2}, Case{2, 9, 4}, Case{3, 7, 0}}) {
    SCOPED_TRACE(c.difficulty);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<LaserRecord>().swap(LaserList);
    gPlayState.difficulty = c.difficulty;
    Enter(2, 1);
    RunTo(800);
    EXPECT_EQ(CountKind(100), c.craft);
    EXPECT_EQ(CountKind(200), c.climbers);
    EXPECT_TRUE(LaserList.empty());
    Step();  // frame 800
    ASSERT_EQ(LaserList.size(), 1u);
    EXPECT_EQ(LaserList[0].pos.x, -320.0f);
    EXPECT_FLOAT_EQ(LaserList[0].angle, -kPi / 4);
    EXPECT_EQ(gSlow.frames, 150);
    EXPECT_EQ(gPlayState.phase, 2u);
  }
  // The first craft: heading down, routine 101, speed 10.
  std::vector<EnemyRecord>().swap(EnemyTable);
  Enter(2, 50);
  Step();
  ASSERT_FALSE(EnemyTable.empty());
  EXPECT_EQ(EnemyTable[0].routine, 101);
  EXPECT_EQ(EnemyTable[0].speed, 10.0f);
  EXPECT_FLOAT_EQ(EnemyTable[0].heading, -kPi / 2);
  EXPECT_EQ(EnemyTable[0].position[1], 300.0f);
}

TEST_F(Stage6Test, WaveAClearedEarlyWaitsForTheLaserAndLeavesOnItsFrame) {
  Enter(2, 790);
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_EQ(gPlayState.phase, 2u);
  Step();  // frame 800 on a clear field
  EXPECT_EQ(LaserList.size(), 1u);
  EXPECT_EQ(gPlayState.phase, 3u);
  EXPECT_EQ(gPlayState.phaseFrames, 1u);
}

// The carriers' waits: phase frames seen, with the field as the case leaves it, and what comes.
TEST_F(Stage6Test, CarrierPhasesSkipWhenTheCarriersAreGone) {
  // Phase 3: the carrier gone early; nothing until 101, then the laser and the jump.
  Enter(3, 11);
  std::vector<EnemyRecord>().swap(EnemyTable);
  RunTo(101);
  EXPECT_TRUE(LaserList.empty());
  const size_t craft = EnemyTable.size();
  Step();
  EXPECT_EQ(LaserList.size(), 1u);
  EXPECT_EQ(gPlayState.phaseFrames, 10001u);
  EXPECT_EQ(EnemyTable.size(), craft);  // the craft due at 150 to 900 never come
  for (int i = 0; i < 99; ++i) Step();
  EXPECT_EQ(gPlayState.phase, 3u);
  Step();
  EXPECT_EQ(gPlayState.phase, 4u);
  EXPECT_EQ(She().facingLeft, 1);
  // Phase 4 cleared at 2100 waits until 2500.
  Enter(4, 2100);
  std::vector<EnemyRecord>().swap(EnemyTable);
  RunTo(2500);
  EXPECT_EQ(gPlayState.phase, 4u);
  Step();
  EXPECT_EQ(gPlayState.phase, 5u);
  EXPECT_EQ(She().poseOverride, 7);
}

TEST_F(Stage6Test, WaveDAtEasyHasNoLaserAndNoExtraCraft) {
  struct Case {
    u32 difficulty;
    size_t lasers;
    int craft;  // kind-100 bodies made from 10500 to 10900
  };
  for (const Case c : {Case{0, 0, 2}, Case{1, 1, 4}}) {
    SCOPED_TRACE(c.difficulty);
    gPlayState.difficulty = c.difficulty;
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<LaserRecord>().swap(LaserList);
    Enter(6, 1000);
    Step();
    EXPECT_EQ(gPlayState.phaseFrames, 10001u);
    EXPECT_EQ(LaserList.size(), c.lasers);
    EXPECT_EQ(She().facingLeft, 1);
    RunTo(10100);
    Step();
    const i32 carrier = EnemyFindByKind(700);
    ASSERT_GE(carrier, 0);
    EXPECT_EQ(EnemyTable[(size_t)carrier].routine, 704);
    RunTo(10901);
    EXPECT_EQ(CountKind(100), c.craft);
    EXPECT_EQ(gPlayState.phase, 6u);
    EnemyEraseByKind(700);
    Step();
    EXPECT_EQ(gPlayState.phase, 7u);
  }
}

TEST_F(Stage6Test, PhaseSevenJumpsWidensTheViewAndBringsTheBoss) {
  Enter(7, 800);
  Step();
  EXPECT_EQ(gPlayState.phaseFrames, 1001u);
  EXPECT_EQ(gScreenView.zoom, 1.0f);
  EXPECT_TRUE(EnemyTable.empty());
  Step();  // 1001
  EXPECT_FLOAT_EQ(gScreenView.zoom, 1.001f);
  EXPECT_FLOAT_EQ(gPlayState.arenaHalfWidth, 1.001f * 320.0f);
  RunTo(1010);
  Step();
  EXPECT_EQ(CountKind(700), 2);
  EXPECT_EQ(gPlayState.phase, 7u);
  // Carriers gone while she is being defeated: no talk.
  EnemyEraseByKind(700);
  std::vector<EnemyRecord>().swap(EnemyTable);
  She().action = 12;
  Step();
  EXPECT_EQ(gPlayState.phase, 7u);
  She().action = 0;
  She().position = {100.0f, 200.0f, 0.0f};
  Step();
  EXPECT_EQ(gPlayState.phase, 11u);
  EXPECT_EQ(g_talk.talkNumber, 61);
  EXPECT_EQ(She().action, 2);
  EXPECT_EQ(She().control, 62);
  EXPECT_FLOAT_EQ(She().scriptSpeed, 1.0f);
  EXPECT_FLOAT_EQ(She().inputAngle, -kPi / 2);
  ASSERT_EQ(EnemyTable.size(), 1u);
  EXPECT_EQ(EnemyTable[0].uniqueId, BossUniqueId);
  EXPECT_EQ(EnemyTable[0].routine, 900);
  EXPECT_EQ(EnemyTable[0].hittable, 0);
  EXPECT_EQ(EnemyTable[0].position[0], -150.0f);
  EXPECT_EQ(EnemyTable[0].position[1], 360.0f);
  EXPECT_EQ(gPlayState.playClockRunning, 0);
  // Talk 61: the view narrows back; the battle starts after frame 720 with the talk over.
  const f32 zoom = gScreenView.zoom;
  Step();
  EXPECT_LT(gScreenView.zoom, zoom);
  g_talk.active = 0;
  RunTo(720);
  Step();
  EXPECT_EQ(gPlayState.phase, 11u);
  Step();
  EXPECT_EQ(gPlayState.phase, 16u);
  EXPECT_EQ(gScreenView.zoom, 1.0f);
  EXPECT_EQ(gPlayState.arenaHalfWidth, 320.0f);
  EXPECT_EQ(gPlayState.bossGaugeShown, 1);
  EXPECT_EQ(She().poseOverride, 5);
}

TEST_F(Stage6Test, PhaseSevenLasersDrawTheirOffsetByDifficulty) {
  struct Case {
    u32 difficulty;
    i32 frame;
    f32 lo, hi, offset, gap;
  };
  const Case cases[] = {{0, 100, -150, 150, -450, 600}, {1, 100, -100, 100, -350, 500}, {2, 100, -50, 50, -250, 400},
                        {0, 400, -150, 150, -150, 600}, {1, 400, -100, 100, -150, 500}, {2, 400, -100, 100, -160, 420}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " at " << c.frame);
    std::vector<LaserRecord>().swap(LaserList);
    gPlayState.difficulty = c.difficulty;
    Hold();
    Enter(7, (u32)c.frame);
    const u32 state = CrtRandState();
    Step();
    CrtSrand(state);
    const f32 r = GetRandomFloat(c.lo, c.hi);
    ASSERT_EQ(LaserList.size(), 2u);
    EXPECT_EQ(LaserList[0].pos.x, r + c.offset);
    EXPECT_EQ(LaserList[1].pos.x, r + c.offset + c.gap);
    EXPECT_EQ(LaserList[1].pos.y, 300.0f);
  }
  gPlayState.difficulty = 3;
  std::vector<LaserRecord>().swap(LaserList);
  Enter(7, 100);
  Step();
  EXPECT_TRUE(LaserList.empty());
}

TEST_F(Stage6Test, BattleEndsOnTheDefeatHookWithBonusAndShellsCleared) {
  EnemyCreateStage6(1000);
  const Vector3 at = {0.0f, 0.0f, 0.0f};
  MissileCreate(at, 6920, 0.0f, 5, 2);
  MissileCreate(at, 6925, 0.0f, 5, 2);
  MissileCreate(at, 5001, 0.0f, 5, 2);
  She().score = 1000;
  She().comboPoints = 12345;
  gPlayState.playClockRunning = 1;
  Enter(16, 5);
  Step();
  EXPECT_EQ(gPlayState.phase, 16u);  // routine 0: the battle goes on
  EnemyTable[0].routine = 980;
  Step();
  EXPECT_EQ(gPlayState.phase, 12u);
  EXPECT_EQ(She().score, 1000 + 16172);
  EXPECT_EQ(She().action, 2);
  EXPECT_EQ(She().control, 62);
  EXPECT_EQ(gPlayState.playClockRunning, 0);
  for (const MissileRecord& m : MissileList) {
    EXPECT_NE(m.type, 6920);
    EXPECT_NE(m.type, 6925);
  }
  EXPECT_EQ(EnemyTable.size(), 1u);  // the boss plays out its defeat
  RunTo(99);
  Step();
  EXPECT_EQ(g_talk.talkNumber, 62);
  EXPECT_EQ(She().scriptSpeed, 0.0f);
  g_talk.active = 0;
  Step();  // frame 100
  EXPECT_EQ(gPlayState.endRequest, 0);
  Step();
  EXPECT_EQ(gPlayState.endRequest, 1);
  EXPECT_EQ(gPlayState.phase, 29u);
  EXPECT_EQ(gFade.active, 1);
}

// The rumble: one draw on each hundredth frame past 100 in the phases 2, 10, 12 and 16, the
// sound sure on the multiples of 300.
TEST_F(Stage6Test, CityRumblesInItsPhasesOnly) {
  struct Case {
    u32 phase, frameIndex;
    int draws;
    bool sure;
  };
  const Case cases[] = {{2, 100, 0, false}, {2, 200, 1, false}, {2, 300, 1, true},  {10, 600, 1, true},
                        {12, 900, 1, true}, {16, 1200, 1, true}, {5, 300, 0, false}, {2, 301, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase << " at " << c.frameIndex);
    std::vector<EnemyRecord>().swap(EnemyTable);
    Hold();
    if (c.phase == 16) EnemyTable[0].routine = 0;
    g_talk.active = 1;
    StageSounds().clear();
    Enter(c.phase, 3);
    gPlayState.frameIndex = c.frameIndex;
    const u32 state = CrtRandState();
    script_();
    EXPECT_EQ(DrawsBetween(state, CrtRandState()), c.draws);
    if (c.sure) {
      EXPECT_EQ(CountSound(63), 1);
    }
    if (c.draws == 0) {
      EXPECT_EQ(CountSound(63), 0);
    }
  }
  g_talk.active = 0;
}
