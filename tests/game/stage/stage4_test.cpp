// Stage 4's timeline and creation function, driven frame by frame the way the Game update
// counts it; talk 40's scene is driven through the talk state directly.
#include <cmath>
#include <cstring>

#include "game/background/background40.h"
#include "game/shell/bgm.h"
#include "game/shell/geometry.h"
#include "tests/game/stage/stage_calls.h"
#include "tests/game/stage/stage_fixture.h"

// Runs StageScript4 frame by frame from the opening talk to the end of the stage, and calls
// EnemyCreateStage4 on its own to check the records it makes. A first Step performs the set-up;
// after it Enter picks the phase and frame, and ShowLine writes the talk state that the opening
// scene reacts to. Dummy records keep the field from counting as clear where a test must stay in
// its phase. Step runs the timeline without moving enemies, so a record can still be compared with
// its starting place many frames later. The tests share the global tables and empty them between
// cases.
class Stage4Test : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    Use(StageScript4, EnemyCreateStage4);
    StageSounds().clear();
  }
  // The talk showing that line for that many frames.
  static void ShowLine(i32 line, i32 frames) {
    g_talk.active = 1;
    // The scene looks at the state, the line and the frames together, so all of them are set; a
    // test that wants another state changes it after this call.
    g_talk.state = TALK_TEXT;
    g_talk.line = line;
    g_talk.stateFrames = frames;
  }
  // The caller picks a kind that no wave makes, so the record fills the field without being taken
  // for a dwarf or a wisp. The reset comes first because it would wipe the id and kind.
  static EnemyRecord Dummy(i32 kind) {
    EnemyRecord e;
    EnemyRecordReset(&e);
    e.uniqueId = 7;
    e.kind = kind;
    return e;
  }
};

TEST_F(Stage4Test, SetUpWalksHerInAndOpensTalk40) {
  Step();
  // The stage opens in the talk phase; wave 1 is phase 1 and is not reached until the talk is
  // over.
  EXPECT_EQ(gPlayState.phase, 10u);
  EXPECT_EQ(g_talk.talkNumber, 40);
  EXPECT_EQ(She().position.x, 50.0f);
  EXPECT_EQ(She().action, 2);
  EXPECT_EQ(She().control, 66);
  EXPECT_EQ(She().lockOn, 0);
  EXPECT_EQ(gPlayState.arenaHalfHeight, 240.0f);
}

TEST_F(Stage4Test, TalkFortySceneFollowsTheLineOnShow) {
  Step();
  ShowLine(7, 9);
  Step();
  EXPECT_TRUE(EnemyTable.empty());
  ShowLine(7, 10);
  g_talk.state = TALK_PICTURE;  // only while the line is being shown
  Step();
  EXPECT_TRUE(EnemyTable.empty());
  ShowLine(7, 10);
  Step();
  // Event 10 makes three records per dwarf, which puts the two dwarfs themselves at rows 0 and 3.
  ASSERT_EQ(EnemyTable.size(), 6u);
  const EnemyRecord& a = EnemyTable[0];
  EXPECT_EQ(a.routine, 100);
  EXPECT_EQ(a.speed, 450.0f);
  EXPECT_EQ(a.mirror, 1);
  EXPECT_EQ(a.heading, 0.0f);
  EXPECT_EQ(a.position[0], 250.0f);
  EXPECT_EQ(a.position[1], 50.0f);
  const EnemyRecord& b = EnemyTable[3];
  EXPECT_EQ(b.routine, 100);
  EXPECT_EQ(b.speed, 500.0f);
  EXPECT_EQ(b.mirror, 0);
  // One dwarf stands at x 250 and the other at -250, with headings half a turn apart and opposite
  // mirror flags.
  EXPECT_EQ(b.heading, kPi);
  EXPECT_EQ(b.position[0], -250.0f);
  EXPECT_EQ(b.position[1], 50.0f);
  EXPECT_EQ(She().facingLeft, 1);
  // The trigger is the exact frame 10 of the line. One frame later nothing more may appear, or the
  // scene would add dwarfs on every frame the line stays up.
  ShowLine(7, 11);
  Step();
  EXPECT_EQ(EnemyTable.size(), 6u);
  ShowLine(7, 90);
  Step();
  EXPECT_EQ(She().facingLeft, 0);
  ShowLine(9, 10);
  Step();
  ASSERT_EQ(EnemyTable.size(), 7u);
  const EnemyRecord& boss = EnemyTable[6];
  EXPECT_EQ(boss.uniqueId, BossUniqueId);
  EXPECT_EQ(boss.routine, 950);
  EXPECT_EQ(boss.position[0], -300.0f);
  EXPECT_EQ(boss.position[1], 300.0f);
  EXPECT_EQ(boss.hittable, 0);
  ShowLine(57, 10);
  Step();
  // The six dwarf records and the boss come first, so the four records of event 30 take rows 7 to
  // 10.
  ASSERT_EQ(EnemyTable.size(), 11u);
  EXPECT_EQ(EnemyTable[7].kind, 300);
  EXPECT_EQ(EnemyTable[7].routine, 300);
  EXPECT_EQ(EnemyTable[7].position[0], 50.0f);
  ShowLine(58, 10);
  Step();
  EXPECT_EQ(EnemyTable[6].routine, 960);
  for (size_t i : {0u, 3u}) {
    SCOPED_TRACE(i);
    const EnemyRecord& d = EnemyTable[i];
    EXPECT_EQ(d.step, 100);
    EXPECT_EQ(d.stepTimer, 0);
    EXPECT_EQ(d.speed, 0.0f);
    EXPECT_EQ(d.mirror, 0);
  }
  EXPECT_EQ(EnemyTable[2].step, 0);  // the hand (routine 150) is not a dwarf
  EXPECT_EQ(gPlayState.phase, 10u);
  // The first frame after the talk starts wave 1.
  g_talk.active = 0;
  gPlayState.playClockRunning = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 1u);
  // The counter already stands at 1 because frame 0 of wave 1 runs in the same Step that leaves
  // the talk.
  EXPECT_EQ(gPlayState.phaseFrames, 1u);
  EXPECT_EQ(gBgm.requested, 9);
  EXPECT_EQ(She().action, 0);
  EXPECT_EQ(She().control, 64);
  EXPECT_EQ(She().lockOn, 1);
  EXPECT_EQ(gPlayState.playClockRunning, 1);
}

TEST_F(Stage4Test, RingWispsByDifficultyEachFromOneDraw) {
  Step();
  struct Case {
    u32 difficulty;
    i32 count, gap;
  };
  // Higher difficulty means more wisps at a shorter gap, so the ring takes about as long each
  // time: the last one comes at 2100 + 11 * 24 = 2364, 2100 + 14 * 20 = 2380 and 2100 + 16 * 18 =
  // 2388.
  for (const Case c : {Case{0, 12, 24}, Case{1, 15, 20}, Case{2, 17, 18}}) {
    SCOPED_TRACE(c.difficulty);
    gPlayState.difficulty = c.difficulty;
    std::vector<EnemyRecord>().swap(EnemyTable);
    // Frame 2050 lies past the skip to 1900 that an empty field causes, so the count can start
    // from an empty table.
    Enter(1, 2050);
    SeedRandom(31);
    std::vector<u32> frames;
    while (gPlayState.phase == 1) {
      const size_t before = EnemyTable.size();
      // Read before Step, which moves the counter on; read afterwards, every frame noted would be
      // one too high.
      const u32 pf = gPlayState.phaseFrames;
      Step();
      if (EnemyTable.size() != before) frames.push_back(pf);
    }
    EXPECT_EQ(gPlayState.phase, 2u);
    EXPECT_EQ(She().battleStance, 0);
    ASSERT_EQ(frames.size(), (size_t)c.count);
    ASSERT_EQ(EnemyTable.size(), (size_t)c.count);
    SeedRandom(31);
    for (i32 i = 0; i < c.count; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(frames[(size_t)i], 2100u + (u32)(c.gap * i));
      // The single draw gives both place and direction. A draw of 0 puts the wisp at (400, 0) with
      // angle pi, so it faces the middle of the ring. A second draw per wisp would put the replay
      // out of step from the second wisp on.
      const f32 r = GetRandomFloat(-kPi, kPi);
      const EnemyRecord& w = EnemyTable[(size_t)i];
      EXPECT_EQ(w.kind, 310);
      EXPECT_EQ(w.routine, 360);
      EXPECT_EQ(w.subStep, 100);
      EXPECT_EQ(w.speed, 7.0f);
      EXPECT_EQ(w.position[0], 400.0f * cosf(r));
      EXPECT_EQ(w.position[1], 400.0f * sinf(r));
      EXPECT_EQ(w.angle, AngleWrapped(r + kPi));
      EXPECT_EQ(w.heading, w.angle);
    }
  }
}

TEST_F(Stage4Test, WaveOneOnAClearFieldSkipsTo1900) {
  Step();
  struct Case {
    u32 frame;
    bool clear;
    u32 next;
  };
  // On a clear field frames 1 and 1899 jump to 1900 and run it, so the next frame seen is 1901.
  // Without the jump 1899 would lead to 1900. Frame 1900 itself gives 1901 either way, and with a
  // record on the field 500 just counts on to 501.
  for (const Case c : {Case{1, true, 1901}, Case{1899, true, 1901}, Case{1900, true, 1901}, Case{500, false, 501}}) {
    SCOPED_TRACE(c.frame);
    std::vector<EnemyRecord>().swap(EnemyTable);
    if (!c.clear) EnemyTable.push_back(Dummy(9));
    Enter(1, c.frame);
    Step();
    EXPECT_EQ(gPlayState.phaseFrames, c.next);
  }
}

TEST_F(Stage4Test, WarningSweepsRunAlongTheEdges) {
  Step();
  EnemyTable.push_back(Dummy(9));  // no phase ends
  struct Case {
    u32 phase, frame;
    std::vector<f32> xy;  // the markers of the frame, x then y
  };
  // A sweep puts down a marker every five frames, 50 further along its edge, zigzagging by 50
  // across it. In phase 1 two run at once, mirrored through the centre: frame 2070 is step 14, so
  // x is 320 - 700 = -380 with y back at 230, and the other is at (380, -230). The sweeps of the
  // later phases are single, and those at 3/1425 and 5/25 run along y.
  const Case cases[] = {
      {1, 2000, {320, 230, -320, -230}},
      {1, 2005, {270, 180, -270, -180}},
      {1, 2070, {-380, 230, 380, -230}},
      {3, 825, {-270, 25}},
      {3, 830, {-320, -25}},
      {3, 1425, {270, -25}},
      {3, 1450, {320, 225}},
      {4, 1025, {-270, -25}},
      {5, 25, {270, 25}},
      {5, 50, {320, -225}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase << " at " << c.frame);
    std::vector<EffectRecord>().swap(EffectList);
    StageSounds().clear();
    Enter(c.phase, c.frame);
    Step();
    ASSERT_EQ(EffectList.size() * 2, c.xy.size());
    for (size_t i = 0; i < EffectList.size(); ++i) {
      EXPECT_EQ(EffectList[i].type, 930);
      EXPECT_EQ(EffectList[i].pos.x, c.xy[i * 2]);
      EXPECT_EQ(EffectList[i].pos.y, c.xy[i * 2 + 1]);
    }
    // One sound per frame even where two markers appear.
    EXPECT_EQ(StageSounds(), (std::vector<i32>{54}));
  }
  // Frames 820 and 1424 come just before markers at 825 and 1425, and 855 shows that the sweep has
  // ended by then.
  for (u32 frame : {820u, 855u, 1424u}) {
    std::vector<EffectRecord>().swap(EffectList);
    Enter(3, frame);
    Step();
    EXPECT_TRUE(EffectList.empty()) << frame;
  }
}

TEST_F(StageTest, Stage4UroTrainGoesInFrontAndTakesItsDelays) {
  Use(StageScript4, EnemyCreateStage4);
  Step();
  // Three older records show that the train is inserted ahead of them and that the settings the
  // script writes afterwards reach the eleven new rows alone.
  for (i32 k = 0; k < 3; ++k) {
    EnemyRecord e;
    EnemyRecordReset(&e);
    e.uniqueId = 40 + k;
    e.kind = 7;
    EnemyTable.push_back(e);
  }
  Enter(3, 900);
  Step();
  ASSERT_EQ(EnemyTable.size(), 14u);
  EXPECT_EQ(Kinds(), (std::vector<i32>{504, 504, 504, 504, 504, 501, 503, 503, 503, 503, 502, 7, 7, 7}));
  EXPECT_EQ(Ids(), (std::vector<i32>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 40, 41, 42}));
  // The delays are in row order, not in order along the train. Sorted, they run 0 for the head,
  // -22, -37, -52 and so on to -142, then -164 for the tail: weak points and blocks take turns 15
  // frames apart, with 22 at either end.
  const i32 delays[] = {-22, -52, -82, -112, -142, 0, -37, -67, -97, -127, -164};
  for (size_t i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    const EnemyRecord& e = EnemyTable[i];
    EXPECT_EQ(e.stepTimer, delays[i]);
    EXPECT_EQ(e.routine, 550);
    EXPECT_EQ(e.subStep, -1);
    EXPECT_EQ(e.step, 0);
    EXPECT_EQ(e.speed, 4.0f);
    EXPECT_EQ(e.angle, 0.0f);
    EXPECT_EQ(e.heading, 0.0f);
    EXPECT_EQ(e.position[0], -400.0f);
    EXPECT_EQ(e.position[1], -150.0f);
    // The parts of this train are not linked; each follows the path by itself, held back by its
    // own timer.
    EXPECT_EQ(e.parentId, -1);
  }
  EXPECT_EQ(EnemyTable[11].routine, 0);  // the records already there are untouched
  // List B in phase 4.
  std::vector<EnemyRecord>().swap(EnemyTable);
  Enter(4, 1110);
  Step();
  ASSERT_EQ(EnemyTable.size(), 11u);
  // The second list has its own spacing, so its tail waits 176 frames where the first one's waits
  // 164.
  EXPECT_EQ(EnemyTable[10].stepTimer, -176);
  EXPECT_EQ(EnemyTable[0].routine, 565);
  EXPECT_FLOAT_EQ(EnemyTable[0].heading, -kPi / 2.0f);
  EXPECT_EQ(EnemyTable[0].position[1], 300.0f);
}

TEST_F(StageTest, Stage4Event55RecordsAndResult) {
  EnemyRecord old;
  EnemyRecordReset(&old);
  old.kind = 7;
  old.uniqueId = 9;
  for (size_t k : {0u, 1u, 4u}) {
    SCOPED_TRACE(k);
    std::vector<EnemyRecord>().swap(EnemyTable);
    for (size_t i = 0; i < k; ++i) EnemyTable.push_back(old);
    // The set is inserted at the front, so the result is 0 for any number of older records, and
    // those move up to start at row 11.
    EXPECT_EQ(EnemyCreateStage4(55), 0);
    ASSERT_EQ(EnemyTable.size(), 11u + k);
    for (size_t i = 11; i < 11 + k; ++i) EXPECT_EQ(EnemyTable[i].kind, 7);
  }
  const EnemyRecord& weak = EnemyTable[0];
  EXPECT_EQ(weak.hp, 9000);
  EXPECT_EQ(weak.score, 0);
  EXPECT_EQ(weak.visible, 0);
  EXPECT_EQ(weak.hitShape.shape.radius, 25.0f);
  EXPECT_EQ(weak.jointOffset[0], 25.0f);
  EXPECT_EQ(weak.position[0], 1000.0f);
  EXPECT_EQ(weak.mirror, 1);
  // Rows 0 to 4 are the weak points, row 5 the head, rows 6 to 9 the blocks and row 10 the tail,
  // so one row of each is looked at.
  EXPECT_EQ(EnemyTable[5].hittable, 0);
  EXPECT_EQ(EnemyTable[5].sizeClass, 2);
  EXPECT_EQ(EnemyTable[7].guard, 1);
  EXPECT_EQ(EnemyTable[7].hitShape.shape.halfLength, 40.0f);
  EXPECT_EQ(EnemyTable[7].jointOffset[0], 30.0f);
  // The tail copies the head: routine and joint offset its own.
  const EnemyRecord& tail = EnemyTable[10];
  EXPECT_EQ(tail.kind, 502);
  EXPECT_EQ(tail.routine, 502);
  EXPECT_EQ(tail.jointOffset[0], 80.0f);
  EXPECT_EQ(tail.sizeClass, 2);
  EXPECT_EQ(tail.hp, 9999);
  EXPECT_EQ(tail.visible, 0);
  // The log is not cleared in the loop, so the three calls add up to three equal lines.
  EXPECT_EQ(LogCount("敵を作成[55] index=[0]\n"), 3u);
}

TEST_F(StageTest, Stage4EventsIssueIdsInRowOrderAndLinkTheirTrees) {
  struct Case {
    i32 event;
    std::vector<i32> kinds;
    std::vector<i32> parentRows;
  };
  // Parents are rows of the set. In event 40 each run of 411, 410, 410 hangs together from its
  // last record, three runs on row 1 and three on row 2. In event 50 the two kinds take turns: row
  // 6 hangs from the head, row 1 from 6, row 7 from 1, and so on until the tail in row 11 hangs
  // from row 5.
  const Case cases[] = {
      {10, {100, 101, 102}, {-1, 0, 1}},
      {30, {300, 310, 310, 310}, {-1, 0, 0, 0}},
      {31, {310}, {-1}},
      {40, {400, 405, 405, 411, 410, 410, 411, 410, 410, 411, 410, 410, 411, 410, 410, 411, 410, 410, 411, 410, 410, 401, 402},
       {-1, 0, 0, 4, 5, 1, 7, 8, 1, 10, 11, 1, 13, 14, 2, 16, 17, 2, 19, 20, 2, 1, 2}},
      {50, {500, 504, 504, 504, 504, 504, 501, 503, 503, 503, 503, 502}, {-1, 6, 7, 8, 9, 10, 0, 1, 2, 3, 4, 5}},
      {1000, {1000}, {-1}},
      {2000, {2000}, {-1}},
      {2010, {2010}, {-1}},
      {2020, {2020}, {-1}},
      {3100, {3100}, {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    std::vector<EnemyRecord>().swap(EnemyTable);
    gModelSetTable.idCounter = 300;
    EXPECT_EQ(EnemyCreateStage4(c.event), 0);
    EXPECT_EQ(Kinds(), c.kinds);
    // The boss carries a fixed id, by which other code finds it, and takes none from the counter.
    if (c.event == 1000) {
      EXPECT_EQ(Ids(), (std::vector<i32>{BossUniqueId}));
      EXPECT_EQ(gModelSetTable.idCounter, 300u);
    } else {
      // Here ids follow the rows, unlike stage 3, where they go up by kind.
      for (size_t i = 0; i < c.kinds.size(); ++i) EXPECT_EQ(EnemyTable[i].uniqueId, 300 + (i32)i);
    }
    for (size_t i = 0; i < c.parentRows.size(); ++i) {
      const i32 want = c.parentRows[i] < 0 ? -1 : EnemyTable[(size_t)c.parentRows[i]].uniqueId;
      EXPECT_EQ(EnemyTable[i].parentId, want) << "row " << i;
    }
  }
}

TEST_F(StageTest, Stage4CopiesDifferOnlyWhereTheirRowsSay) {
  EnemyCreateStage4(30);
  const EnemyRecord& w1 = EnemyTable[1];
  for (size_t i : {2u, 3u}) {
    EnemyRecord w = EnemyTable[i];
    EXPECT_NE(w.uniqueId, w1.uniqueId);
    w.uniqueId = w1.uniqueId;
    w.pivotOffset[0] = w1.pivotOffset[0];
    w.pivotOffset[1] = w1.pivotOffset[1];
    // Compares the shape byte by byte, so a field of it that this test does not name is covered
    // too.
    EXPECT_EQ(memcmp(&w.hitShape, &w1.hitShape, sizeof w.hitShape), 0);
    EXPECT_EQ(w.kind, w1.kind);
    EXPECT_EQ(w.routine, 350);
    EXPECT_EQ(w.subStep, 100);
    EXPECT_EQ(w.drawLayer, 128);
    EXPECT_EQ(w.score, 100);
    EXPECT_EQ(w.parentId, w1.parentId);
  }
  EXPECT_EQ(EnemyTable[2].pivotOffset[0], 70.0f);
  EXPECT_EQ(EnemyTable[3].pivotOffset[0], -70.0f);
  EXPECT_EQ(EnemyTable[3].pivotOffset[1], -70.0f);
  EXPECT_EQ(EnemyTable[0].speed, 200.0f);
  std::vector<EnemyRecord>().swap(EnemyTable);
  EnemyCreateStage4(40);
  const EnemyRecord& a = EnemyTable[1];
  const EnemyRecord& b = EnemyTable[2];
  // The two records of kind 405 mirror each other's part and differ in routine and motion, so each
  // is checked for its own values.
  EXPECT_EQ(a.routine, 451);
  EXPECT_EQ(b.routine, 450);
  EXPECT_EQ(a.motion, 38);
  EXPECT_EQ(b.motion, 39);
  EXPECT_EQ(b.hp, 250);
  EXPECT_EQ(b.hittable, 1);
  EXPECT_EQ(b.pivotOffset[1], -30.0f);
  EXPECT_EQ(b.jointOffset[1], 40.0f);
  EXPECT_EQ(EnemyTable[3].hp, 9999);
  EXPECT_EQ(EnemyTable[3].hittable, 0);
  EXPECT_EQ(EnemyTable[3].routine, -1);
  // The chain's weak points can be locked on to and score; the blocks cannot.
  std::vector<EnemyRecord>().swap(EnemyTable);
  EnemyCreateStage4(50);
  EXPECT_EQ(EnemyTable[1].visible, 1);
  EXPECT_EQ(EnemyTable[1].score, 300);
  EXPECT_EQ(EnemyTable[1].hp, 450);
  EXPECT_EQ(EnemyTable[1].pivotOffset[0], -80.0f);
  EXPECT_EQ(EnemyTable[2].pivotOffset[0], -30.0f);
  EXPECT_EQ(EnemyTable[11].routine, 502);
  EXPECT_EQ(EnemyTable[11].jointOffset[0], 80.0f);
  EXPECT_EQ(EnemyTable[0].position[0], 1000.0f);
  // These single records go on the end of the table, unlike the train of event 55, so back() is
  // the one just made.
  EnemyCreateStage4(2010);
  EXPECT_EQ(EnemyTable.back().invulnerable, 1);
  EXPECT_EQ(EnemyTable.back().hitMask, 2u);
  EXPECT_EQ(EnemyTable.back().visible, 0);
  EnemyCreateStage4(2020);
  EXPECT_EQ(EnemyTable.back().guard, 1);
  EXPECT_EQ(EnemyTable.back().hittable, 1);
  EnemyCreateStage4(3100);
  EXPECT_EQ(EnemyTable.back().drawLayer, 128);
  EXPECT_EQ(EnemyTable.back().visible, 1);
  EXPECT_EQ(EnemyTable.back().routine, -1);
}

TEST_F(StageTest, Stage4UnknownEventsMakeNothing) {
  // Includes 56, one past the train's event, and numbers beside other known ones, so a lookup by
  // range would be caught.
  for (i32 event : {0, 11, 20, 32, 41, 51, 56, 999, 1001, 2001, 3101}) {
    SCOPED_TRACE(event);
    log_.clear();
    EXPECT_EQ(EnemyCreateStage4(event), -1);
    EXPECT_TRUE(EnemyTable.empty());
    EXPECT_EQ(LogCount("敵を作成[" + std::to_string(event) + "] index=[-1]\n"), 1u);
  }
  EXPECT_EQ(gModelSetTable.idCounter, 100u);
}

TEST_F(Stage4Test, WaveFourSkipsTo1000OnAClearField) {
  Step();
  struct Case {
    u32 frame;
    bool clear;
    u32 next;
  };
  // The skip works after frame 600 and before 1000: 601 and 999 both run frame 1000 and end at
  // 1001, while 600 itself only moves to 601 even on a clear field.
  for (const Case c : {Case{601, true, 1001}, Case{999, true, 1001}, Case{600, true, 601}, Case{700, false, 701}}) {
    SCOPED_TRACE(c.frame);
    std::vector<EnemyRecord>().swap(EnemyTable);
    if (!c.clear) EnemyTable.push_back(Dummy(9));
    Enter(4, c.frame);
    Step();
    EXPECT_EQ(gPlayState.phaseFrames, c.next);
  }
}

TEST_F(Stage4Test, ComboTimerFollowsTheFieldInWaveThree) {
  Step();
  // Frame 600 on a clear field: the clear check first, then the frame-600 line sets it again.
  Enter(3, 600);
  She().comboClock = 1;
  Step();
  EXPECT_EQ(She().comboClock, 1);
  EXPECT_EQ(EnemyTable.size(), 3u);
  EXPECT_EQ(EnemyTable[0].routine, 110);
  EXPECT_EQ(EnemyTable[0].speed, 11.0f);
  // SetUp emptied the list, so the dwarf's arrival is the single sound made since then.
  EXPECT_EQ(StageSounds(), (std::vector<i32>{60}));
  // Frame 200 sends every wisp away.
  std::vector<EnemyRecord>().swap(EnemyTable);
  // Gives four wisps of kind 310, one free and three attached to a record of kind 300. All four
  // must change to sub-step 300 while their carrier stays at 0.
  EnemyCreateStage4(31);
  EnemyCreateStage4(30);
  Enter(3, 200);
  Step();
  for (const EnemyRecord& e : EnemyTable) EXPECT_EQ(e.subStep, e.kind == 310 ? 300 : 0) << e.kind;
  // No dwarf left from 1800 on.
  Enter(3, 1800);
  // The table still holds wisps and their carrier but no dwarf. That is enough to stop the combo
  // clock, yet the phase does not end.
  She().comboClock = 1;
  Step();
  EXPECT_EQ(She().comboClock, 0);
  EXPECT_EQ(gPlayState.phase, 3u);
}

TEST_F(Stage4Test, TheUroChainThenTheWalkAndTalk41StartTheBattle) {
  Step();
  Enter(15, 100);
  Step();
  ASSERT_EQ(EnemyTable.size(), 12u);
  EXPECT_EQ(EnemyTable[0].routine, 500);
  EXPECT_EQ(EnemyTable[0].subStep, -1);
  EXPECT_EQ(EnemyTable[0].position[0], -1000.0f);
  Enter(15, 400);
  Step();
  std::vector<EnemyRecord>().swap(EnemyTable);
  // The chain is gone, but action 12 holds the phase, so the change must wait for the frame after
  // she is free again.
  She().action = 12;
  Step();
  EXPECT_EQ(gPlayState.phase, 15u);
  She().action = 0;
  // The clock and the rain are set to the opposite of what the next phase wants, so the values
  // read below must have been written by the change.
  gPlayState.playClockRunning = 1;
  gBackground40.rainOn = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 9u);
  EXPECT_EQ(gBackground40.rainOn, 1);
  EXPECT_EQ(gBgm.requested, 0);
  EXPECT_EQ(She().poseOverride, 6);
  EXPECT_EQ(gPlayState.playClockRunning, 0);
  She().position = {-100.0f, 0.0f, 0.0f};
  Enter(9, 400);
  Step();
  EXPECT_EQ(She().action, 2);
  EXPECT_EQ(She().control, 62);
  EXPECT_FLOAT_EQ(She().scriptSpeed, 2.0f);
  // From x -100 the walk goes to the right, angle 0; in the last test she starts at x 300 and is
  // sent the other way.
  EXPECT_FLOAT_EQ(She().inputAngle, 0.0f);
  Enter(9, 501);
  Step();
  EXPECT_EQ(gPlayState.phase, 11u);
  EXPECT_EQ(g_talk.talkNumber, 41);
  ASSERT_EQ(EnemyTable.size(), 1u);
  EXPECT_EQ(EnemyTable[0].routine, 900);
  EXPECT_EQ(EnemyTable[0].position[1], 400.0f);
  EXPECT_EQ(EnemyTable[0].hittable, 0);
  EXPECT_EQ(She().scriptSpeed, 0.0f);
  // Talk 41 over but not yet frame 400.
  g_talk.active = 0;
  // The battle needs both the end of the talk and frame 400. Frame 399 must still wait, and the
  // Step after it runs frame 400.
  Enter(11, 399);
  Step();
  EXPECT_EQ(gPlayState.phase, 11u);
  // Any value but 0 would do; it shows that the background's counter is started afresh together
  // with the battle.
  gBackground40.frameCounter = 77;
  Step();
  EXPECT_EQ(gPlayState.phase, 16u);
  EXPECT_EQ(gBgm.requested, 10);
  EXPECT_EQ(gBackground40.frameCounter, 0);
  EXPECT_EQ(EnemyTable[0].routine, 100);
  EXPECT_EQ(EnemyTable[0].hittable, 1);
  EXPECT_EQ(gPlayState.bossGaugeShown, 1);
  EXPECT_EQ(She().control, 64);
  EXPECT_EQ(gPlayState.playClockRunning, 1);
  // Phase 16 lasts a single frame here and hands over to 17, where the battle's end is watched
  // for.
  Step();
  EXPECT_EQ(gPlayState.phase, 17u);
}

TEST_F(Stage4Test, BattleEndsOnRoutine970WithTheWalkTalk42AndTheEnd) {
  Step();
  EnemyCreateStage4(1000);
  // Three records of kind 3100 in rows 1 to 3, one already at sub-step 100 and two not, all
  // hittable and with a running timer, so that each change made at the end of the battle can be
  // seen.
  for (i32 sub : {100, 0, 5}) {
    EnemyCreateStage4(3100);
    EnemyTable.back().subStep = sub;
    EnemyTable.back().hittable = 1;
    EnemyTable.back().stepTimer = 40;
  }
  Enter(17, 30);
  She().position = {300.0f, 0.0f, 0.0f};
  She().score = 1;
  She().comboPoints = 7;
  gPlayState.playClockRunning = 1;
  EnemyTable[0].routine = 970;
  // As in the waves, action 12 delays the change although the boss has already reached routine
  // 970.
  She().action = 12;
  Step();
  EXPECT_EQ(gPlayState.phase, 17u);
  She().action = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 12u);
  // Half of 7 combo points in whole numbers is 3, on top of the 10000 and the 1 she had.
  EXPECT_EQ(She().score, 1 + 10000 + 3);
  EXPECT_EQ(She().action, 2);
  EXPECT_EQ(She().control, 62);
  EXPECT_FLOAT_EQ(She().scriptSpeed, 2.0f);
  // Both pi and -pi point left and rounding may give either, so the sign is dropped.
  EXPECT_FLOAT_EQ(std::fabs(She().inputAngle), kPi);
  EXPECT_EQ(gPlayState.playClockRunning, 0);
  EXPECT_EQ(EnemyFindById(BossUniqueId), 0);  // the boss stays for its own defeat
  Step();  // phase-12 frame 1
  // The record at sub-step 100 is left as it was. The other two are sent to 300 with their timer
  // at zero and can no longer be hit.
  EXPECT_EQ(EnemyTable[1].subStep, 100);
  EXPECT_EQ(EnemyTable[1].hittable, 1);
  for (size_t i : {2u, 3u}) {
    EXPECT_EQ(EnemyTable[i].subStep, 300);
    EXPECT_EQ(EnemyTable[i].stepTimer, 0);
    EXPECT_EQ(EnemyTable[i].hittable, 0);
  }
  while (gPlayState.phaseFrames < 99) Step();
  // The loop stops with frame 99 still to run. Clearing the number first shows that talk 42 is
  // opened by that very frame.
  g_talk.talkNumber = 0;
  Step();
  EXPECT_EQ(g_talk.talkNumber, 42);
  EXPECT_EQ(She().scriptSpeed, 0.0f);
  Step();
  Step();  // frame 101, the talk still on
  EXPECT_EQ(gPlayState.phase, 12u);
  // Frame 101 has passed with the talk still open, so closing it is what remains: the next Step
  // asks for the end, starts the fade and goes to phase 29.
  g_talk.active = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 29u);
  EXPECT_EQ(gPlayState.endRequest, 1);
  EXPECT_EQ(gPlayState.endReason, 0u);
  EXPECT_EQ(gFade.active, 1);
}
