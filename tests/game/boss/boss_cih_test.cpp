// The cih boss and its fourth-difficulty variant, pattern by pattern.
#include <algorithm>
#include <cmath>

#include "game/boss/boss_cih.h"
#include "game/shell/geometry.h"
#include "tests/game/boss/boss_fixture.h"

// The entry sways down from (0, 300); the normal boss waits for the talk, the variant cloaks at
// once and sets the background's first phase.
TEST_F(BossTest, CihEntry) {
  for (i32 (*ai)(i32) : {BossAiCih, BossAiCihSpecial}) {
    MakeBoss(EnemyCreateStage2, ai, 900, 0.0f, 300.0f);
    Boss().heading = -2.0f;
    Boss().speed = 1.0f;
    Boss().hittable = 0;
    g_talk.active = 1;
    gBackground25.BackgroundPhase = 1;
    int frames = 0;
    while (Boss().position[1] > 0.0f && frames < 1000) {
      Frame();
      ++frames;
    }
    EXPECT_GE(frames, 320);
    EXPECT_LE(frames, 340);
    Frame();
    if (ai == BossAiCih) {
      EXPECT_EQ(Boss().routine, 900);
      g_talk.active = 0;
      Frame();
      EXPECT_EQ(Boss().routine, 100);
      EXPECT_EQ(Boss().step, 1);
      EXPECT_EQ(gBackground25.BackgroundPhase, 1);
    } else {
      EXPECT_EQ(Boss().routine, 100);
      EXPECT_EQ(Boss().step, 0);
      EXPECT_EQ(gBackground25.BackgroundPhase, 200);
    }
    EXPECT_EQ(Boss().hittable, 1);
    EXPECT_EQ(Boss().stepTimer, 1);
    Clear();
    SetUp();
  }
}

// A visible boss meets the rain at 800: 109 cloaks it on frame 20, steps back after frame 50,
// and the same position now plays 800. The variant goes on to 700 without the table.
TEST_F(BossTest, CihCloaksBeforeTheRain) {
  MakeBoss(EnemyCreateStage2, BossAiCih, -1);
  Boss().hp = 1000;
  Boss().step = 21;
  Boss().visible = 1;
  Frame();
  EXPECT_EQ(Boss().routine, 109);
  EXPECT_EQ(Boss().step, 22);
  EXPECT_EQ(RunPattern(100), 51);
  EXPECT_EQ(Boss().routine, 800);
  EXPECT_EQ(Boss().step, 22);
  EXPECT_EQ(Boss().visible, 0);
  EXPECT_EQ(Boss().immuneMask, 0u);
  EXPECT_EQ(calls_.Starting("sound"), (std::vector<std::string>{"sound 40"}));

  Clear();
  SetUp();
  MakeBoss(EnemyCreateStage2, BossAiCihSpecial, 109);
  Boss().stepTimer = 1;
  EXPECT_EQ(RunPattern(100), 51);
  EXPECT_EQ(Boss().routine, 700);
  EXPECT_EQ(Boss().stepTimer, 1);
  // The uncloak sets the beams' immunity bit back.
  Boss().immuneMask = 0x40;
  RunAt(105, 20);
  EXPECT_EQ(Boss().visible, 1);
  EXPECT_EQ(Boss().immuneMask, 0x60u);
}

// The ring on frame 12, in the kinds' order by difficulty, then sound 31.
TEST_F(BossTest, CihBeamRing) {
  struct Case {
    i32 (*ai)(i32);
    u32 difficulty;
    size_t beams;
    std::vector<std::string> first;
    i32 end;
  };
  const Case cases[] = {
      {BossAiCih, 0, 40, {"beam 2921", "beam 2922", "beam 2921", "beam 2922"}, 50},
      {BossAiCih, 1, 72, {"beam 2921", "beam 2925", "beam 2922", "beam 2926"}, 50},
      {BossAiCih, 2, 108, {"beam 2921", "beam 2925", "beam 2922", "beam 2926"}, 50},
      {BossAiCihSpecial, 3, 108, {"beam 2921", "beam 2925", "beam 2922", "beam 2926"}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    gPlayState.difficulty = c.difficulty;
    MakeBoss(EnemyCreateStage2, c.ai, 300);
    RunAt(300, 12);
    ASSERT_EQ(calls_.calls.size(), c.beams + 1);
    EXPECT_EQ(std::vector<std::string>(calls_.calls.begin(), calls_.calls.begin() + 4), c.first);
    EXPECT_EQ(calls_.calls.back(), "sound 31");
    EXPECT_EQ(BeamList.size(), c.beams);
    // Evenly spread from angle 0.
    const size_t step = c.difficulty == 0 ? 1 : 2;
    EXPECT_FLOAT_EQ(BeamList[step].heading, 2.0f * kPi / (f32)(c.beams / step));
    EXPECT_EQ(RunPattern(100), c.end - 11);
    Clear();
    SetUp();
  }
}

// The variant's 350: its 20-beam ring is guided only from the second section's positions.
TEST_F(BossTest, CihVariantGuidedRing) {
  for (i32 step : {5, 19, 20, 31, 39, 40, 45}) {
    SCOPED_TRACE(step);
    MakeBoss(EnemyCreateStage2, BossAiCihSpecial, 350);
    Boss().step = step;
    RunAt(350, 12);
    ASSERT_EQ(BeamList.size(), 20u + 72u);
    const bool guided = step >= 20 && step <= 39;
    for (size_t n = 0; n < 20; ++n) {
      EXPECT_EQ(BeamList[n].type, n % 2 == 0 ? 2915 : 2917);
      EXPECT_EQ(BeamList[n].target == ManualPlayerId, guided) << n;
    }
    for (size_t n = 20; n < BeamList.size(); ++n) EXPECT_NE(BeamList[n].target, ManualPlayerId);
    EXPECT_EQ(calls_.Starting("sound"), (std::vector<std::string>{"sound 30", "sound 31"}));
    Clear();
    SetUp();
  }
}

// The rain: 80 draws shuffle the columns on frame 1 (each side a shuffled 0 to 3), then a fan
// on each side per volley, two to four volleys by difficulty.
TEST_F(BossTest, CihRain) {
  for (u32 d = 0; d < 3; ++d) {
    SCOPED_TRACE(d);
    gPlayState.difficulty = d;
    MakeBoss(EnemyCreateStage2, BossAiCih, 800, 0.0f, 100.0f);
    Boss().visible = 0;
    Boss().stepTimer = 1;
    Frame();
    ASSERT_EQ(calls_.draws.size(), 80u + 12u);  // the shuffle, then the spray's two a effect
    for (size_t n = 0; n < 80; ++n) EXPECT_EQ(calls_.draws[n], "i(0,100)");
    for (i32 odd = 0; odd < 2; ++odd) {
      std::vector<i32> side;
      for (i32 n = odd; n < 8; n += 2) side.push_back(CihRainColumns[n]);
      std::sort(side.begin(), side.end());
      EXPECT_EQ(side, (std::vector<i32>{0, 1, 2, 3}));
    }
    EXPECT_EQ(Boss().immuneMask, 0x60u);
    EXPECT_EQ(RunPattern(300), 250);
    EXPECT_EQ(BeamList.size(), 14u * (d + 2));
    // The first volley's left fan points at its column on the line y = -400.
    const f32 a = std::atan2(-500.0f, (f32)CihRainColumns[0] * 90.0f - 320.0f);
    EXPECT_EQ(BeamList[0].type, 2905);
    EXPECT_FLOAT_EQ(BeamList[0].heading, a);
    EXPECT_EQ(Count("sound 43"), d == 0 ? 3u : 4u);
    Clear();
    SetUp();
  }
}

// The scripted shuffle swaps as drawn: slots 2 x (r mod 4) for the even side, + 1 for the odd.
TEST_F(BossTest, CihRainShuffleOrder) {
  MakeBoss(EnemyCreateStage2, BossAiCih, 800);
  Boss().visible = 0;
  // First pass: swap C[0] and C[6], then C[3] and C[5]; the other passes swap a slot with itself.
  calls_.scriptedInts = {0, 3, 1, 2};
  for (int n = 0; n < 76; ++n) calls_.scriptedInts.push_back(0);
  RunAt(800, 1);
  EXPECT_EQ(std::vector<i32>(CihRainColumns, CihRainColumns + 8), (std::vector<i32>{3, 0, 1, 2, 2, 1, 0, 3}));
}

// The drops of the variant's 700: six creations 75 frames apart, one per column, held to 800.
TEST_F(BossTest, CihVariantDrops) {
  gPlayState.difficulty = 3;
  MakeBoss(EnemyCreateStage2, BossAiCihSpecial, 700);
  Boss().visible = 0;
  Boss().stepTimer = 1;
  EXPECT_EQ(RunPattern(1000), 800);
  EXPECT_EQ(calls_.Starting("slow"), (std::vector<std::string>{"slow 600"}));
  EXPECT_EQ(Count("beam 2903"), 12u);
  // The drops fall on their own once made (not here: nothing runs them); in the order made they
  // stand on the shuffled columns.
  std::vector<f32> columns, want;
  for (const EnemyRecord& e : EnemyTable)
    if (e.routine == 950) {
      columns.push_back(e.position[0]);
      EXPECT_EQ(e.position[1], 300.0f);
      EXPECT_FLOAT_EQ(e.heading, -kPi / 2.0f);
      EXPECT_EQ(e.mirror, 0);
    }
  for (i32 k = 0; k < 6; ++k) want.push_back((f32)CihDropColumns[k] * 100.0f - 250.0f);
  EXPECT_EQ(columns, want);
  std::vector<f32> sortedColumns = columns;
  std::sort(sortedColumns.begin(), sortedColumns.end());
  EXPECT_EQ(sortedColumns, (std::vector<f32>{-250.0f, -150.0f, -50.0f, 50.0f, 150.0f, 250.0f}));
}

// The drops that glides let fall at difficulty 0: 2911 on 70 and 140, 2913 on 35 and 105.
TEST_F(BossTest, CihDropsWhileGliding) {
  gPlayState.difficulty = 0;
  MakeBoss(EnemyCreateStage2, BossAiCih, 20);
  Boss().stepTimer = 1;
  EXPECT_EQ(RunPattern(200), 150);
  EXPECT_EQ(calls_.Starting("beam"), (std::vector<std::string>{"beam 2913", "beam 2911", "beam 2913", "beam 2911"}));
  EXPECT_EQ(Count("sound 30"), 4u);
  // Two glide draws, then one angle per shot.
  EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(-250,250)", "f(-150,150)", "f(-3.14159,3.14159)",
                                                    "f(-3.14159,3.14159)", "f(-3.14159,3.14159)",
                                                    "f(-3.14159,3.14159)"}));
}

// Homing shots leave away from the heroine on alternating sides and steer to her; a refused
// beam is not written into.
TEST_F(BossTest, CihHomingSalvo) {
  gPlayState.difficulty = 2;
  MakeBoss(EnemyCreateStage2, BossAiCih, 400);
  Boss().stepTimer = 1;
  calls_.scriptedFloats = {0.5f, 0.5f};
  EXPECT_EQ(RunPattern(100), 51);
  ASSERT_EQ(BeamList.size(), 13u);  // frames 12 to 48, every third
  EXPECT_EQ(Count("sound 30"), 7u);  // 12, 18, ..., 48
  // Volley 4 (frame 12, even): a - pi + r; volley 5 (frame 15, odd): a + pi - r; she is at angle 0.
  EXPECT_FLOAT_EQ(BeamList[0].heading, -kPi + 0.5f);
  EXPECT_FLOAT_EQ(AngleWrapped(BeamList[1].heading), AngleWrapped(kPi - 0.5f));
  for (const BeamRecord& b : BeamList) EXPECT_EQ(b.target, ManualPlayerId);

  Clear();
  SetUp();
  MakeBoss(EnemyCreateStage2, BossAiCih, 30);
  calls_.Refuse(CallKind::Beam);
  Boss().stepTimer = 1;
  EXPECT_EQ(RunPattern(200), 150);
  EXPECT_EQ(Count("beam 2931 -> -1"), 7u);  // every 20th frame at difficulty 1
  EXPECT_TRUE(BeamList.empty());
}

// The triples: four pairs at difficulty 0 from the facing; the variant fires from frame 46.
TEST_F(BossTest, CihTriples) {
  struct Case {
    i32 (*ai)(i32);
    u32 difficulty;
    i32 routine;
    size_t beams;
  };
  const Case cases[] = {{BossAiCih, 0, 200, 24}, {BossAiCih, 2, 210, 48},      {BossAiCihSpecial, 3, 200, 48},
                        {BossAiCihSpecial, 3, 220, 48}, {BossAiCih, 1, 290, 14}, {BossAiCihSpecial, 3, 250, 42}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    gPlayState.difficulty = c.difficulty;
    MakeBoss(EnemyCreateStage2, c.ai, c.routine);
    Boss().stepTimer = 1;
    EXPECT_EQ(RunPattern(300), c.routine == 250 ? 81 : 201);
    EXPECT_EQ(BeamList.size(), c.beams);
    Clear();
    SetUp();
  }
}
