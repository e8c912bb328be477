// Stage 8: its creation function and its timeline, from the opening to the epilogue.
#include <math.h>

#include "game/background/background81.h"
#include "engine/texture.h"
#include "game/shell/bgm.h"
#include "game/shell/geometry.h"
#include "game/shell/save_data.h"
#include "game/stage/battle_camera.h"
#include "tests/game/stage/stage_calls.h"
#include "tests/game/stage/stage_fixture.h"

// Binds Stage 8's script and creation function to the shared stage fixture and resets globals that
// the base fixture leaves alone. Tests jump to a phase and frame with Enter, run the script for
// single frames with Step, then read the globals it changed.
class Stage8Test : public StageTest {
 protected:
  void SetUp() override {
    // The base goes first: its SetUp blanks gPlayState.hooks, which Use fills on the next line.
    StageTest::SetUp();
    Use(StageScript8, EnemyCreateStage8);
    gPlayState.stage = 8;
    gPlayState.replayKind = 0;
    gPlayState.input = InputState{};
    // A program played before in this process may have left the gauge picture of its last
    // frame behind without its device.
    gPlayState.hudStageGauge = nullptr;
    // The sound list lives as long as the process, and the tests compare it whole, so sounds from
    // an earlier test would break them.
    StageSounds().clear();
  }
  void TearDown() override {
    // The cleared flags are global and the epilogue test sets some; left behind, they could open
    // the skip in a later test.
    for (auto& row : gSystemData.stageCleared)
      for (u8& c : row) c = 0;
    gPlayState.input = InputState{};
    gPlayState.replayKind = 0;
    // Released here because SetUp only overwrites the pointer, which would drop the reference
    // unreleased.
    if (gPlayState.hudStageGauge) gPlayState.hudStageGauge->Release();
    gPlayState.hudStageGauge = nullptr;
    StageTest::TearDown();
  }
  // Step does not reset this value, so a test that sets it has to set it back before steps that
  // need it unset.
  static void Lock(u32 state) { gPlayState.input.state[INPUT_STATE_LOCK] = state; }
};

TEST_F(Stage8Test, EachEventMakesOneRecord) {
  struct Case {
    i32 event;
    u32 difficulty;
    i32 kind, routine, hp, id, layer;
    u8 hittable, targetable, edgeArrow;
  };
  // The kind is not always the event number: event 2300 makes kind 2302 with routine 2300. Event
  // 2000 gives 7500 hit points at difficulties 0 and 2 but 9000 at 3, while event 1000 gives 9000
  // at both 1 and 3.
  const Case cases[] = {
      {100, 1, 100, 0, 9999, 100, 64, 0, 1, 0},    {200, 1, 200, 0, 9999, 100, 64, 0, 1, 0},
      {1000, 1, 1000, 0, 9000, 11, 64, 1, 1, 0},   {1000, 3, 1000, 0, 9000, 11, 64, 1, 1, 0},
      {2000, 0, 2000, 0, 7500, 11, 64, 1, 1, 0},   {2000, 2, 2000, 0, 7500, 11, 64, 1, 1, 0},
      {2000, 3, 2000, 0, 9000, 11, 64, 1, 1, 0},   {2200, 1, 2200, 2200, 280, 100, 128, 0, 0, 1},
      {2300, 1, 2302, 2300, 2300, 100, 128, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Event and difficulty are packed into one number, so event 2000 at difficulty 3 is traced as
    // 20003.
    SCOPED_TRACE(c.event * 10 + (i32)c.difficulty);
    Clear();
    EnemyRecord ahead;
    EnemyRecordReset(&ahead);
    // With one record already in the table, the returned index must be 1 and the new record must
    // land behind it; an empty table could not tell appending from inserting.
    EnemyTable.push_back(ahead);
    gModelSetTable.idCounter = 100;
    gPlayState.difficulty = c.difficulty;
    EXPECT_EQ(EnemyCreateStage8(c.event), 1);
    ASSERT_EQ(EnemyTable.size(), 2u);
    const EnemyRecord& e = EnemyTable[1];
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.routine, c.routine);
    EXPECT_EQ(e.hp, c.hp);
    EXPECT_EQ(e.maxHp, c.hp);
    EXPECT_EQ(e.uniqueId, c.id);
    EXPECT_EQ(e.drawLayer, c.layer);
    EXPECT_EQ(e.hittable, c.hittable);
    EXPECT_EQ(e.visible, c.targetable);
    EXPECT_EQ(e.edgeArrow, c.edgeArrow);
    EXPECT_EQ(e.mirror, 0);
    EXPECT_EQ(e.motion, 0);
    EXPECT_EQ(e.parentId, -1);
    // The bosses take the fixed ID and leave the counter alone.
    EXPECT_EQ(gModelSetTable.idCounter, c.id == 11 ? 100u : 101u);
  }
  // The table still holds the record of the last case, event 2300.
  EXPECT_EQ(EnemyTable[1].hitShape.shape.halfWidth, 0.0f);
  Clear();
  // An event the stage doesn't know returns -1 and leaves the table empty.
  EXPECT_EQ(EnemyCreateStage8(4000), -1);
  EXPECT_TRUE(EnemyTable.empty());
}

TEST_F(Stage8Test, OpeningFadesInVoicesAndShowsItsTwoFlashes) {
  // Zeroed first, so that the 1 expected below can only come from the script.
  She().battleStance = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 1u);
  EXPECT_EQ(gFade.kind, 6u);
  EXPECT_EQ(StageSounds(), (std::vector<i32>{53}));
  EXPECT_EQ(She().position.x, 50.0f);
  EXPECT_EQ(She().position.y, 500.0f);
  EXPECT_EQ(She().action, 2);
  EXPECT_EQ(She().control, 2);
  EXPECT_EQ(She().battleStance, 1);
  EXPECT_EQ(gPlayState.playerGaugesShown, 0);
  Enter(1, 100);
  Step();
  EXPECT_EQ(LogCount("●ボイスイベントをセットしました[80]\n"), 1u);

  // The two draws are taken ahead from a known seed, then the seed is set again so the script
  // meets the same values. This holds only while the script's first two draws use the same range
  // in the same order.
  SeedRandom(77);
  const i32 r1 = GetRandomInt(0, 200);
  const i32 r2 = GetRandomInt(0, 200);
  SeedRandom(77);
  Enter(1, 1800);
  // Effects from the earlier steps are dropped, so indices 0 and 1 are the two flashes.
  std::vector<EffectRecord>().swap(EffectList);
  // Step runs the script before it counts, so 21 steps show it frames 1800 to 1820.
  for (int i = 0; i < 21; ++i) Step();
  ASSERT_EQ(EffectList.size(), 2u);
  // The remainder picks one of four types, 8920 to 8923; a draw of 7, for example, gives 8923.
  EXPECT_EQ(EffectList[0].type, 8920 + r1 % 4);
  EXPECT_EQ(EffectList[0].pos.x, -50.0f);
  EXPECT_EQ(EffectList[0].pos.y, 150.0f);
  EXPECT_EQ(EffectList[1].type, 8920 + r2 % 4);
  EXPECT_EQ(EffectList[1].pos.x, -30.0f);
  EXPECT_EQ(EffectList[1].pos.y, 160.0f);
}

TEST_F(Stage8Test, OpeningEndsOnLockOrAfter3100AndTheSnowFieldFollowsTheFade) {
  struct Case {
    u32 frame;
    u32 lock;
    bool ends;
  };
  // A lock value of 3 ends the opening at once and 2 does not. Without the lock, frame 3100 still
  // plays on and 3101 is the first to end it.
  const Case cases[] = {{0, 3, true}, {500, 2, false}, {3100, 0, false}, {3101, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    Enter(1, c.frame);
    // The ending cases start a fade, so each case begins with it switched off.
    gFade.active = 0;
    Lock(c.lock);
    Step();
    // On ending, the script moves the phase counter to 10000 and Step adds one; otherwise only
    // Step's own count shows.
    EXPECT_EQ(gPlayState.phaseFrames, c.ends ? 10001u : c.frame + 1);
  }
  Lock(0);
  EXPECT_EQ(gFade.kind, 2u);
  Step();  // the fade still runs
  EXPECT_EQ(gPlayState.phase, 1u);
  // No fade update runs in this test, so the fade is ended by hand; the phase changes only on a
  // step that finds it over.
  gFade.active = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 10u);
  EXPECT_EQ(gFade.kind, 5u);
  ASSERT_EQ(EnemyTable.size(), 2u);
  EXPECT_EQ(EnemyTable[0].kind, 100);
  EXPECT_EQ(EnemyTable[0].routine, 100);
  EXPECT_EQ(EnemyTable[0].subStep, 20);
  EXPECT_EQ(EnemyTable[0].position[0], -250.0f);
  EXPECT_EQ(EnemyTable[1].kind, 200);
  EXPECT_EQ(EnemyTable[1].position[0], -270.0f);
  EXPECT_EQ(EnemyTable[1].mirror, 1);
  Enter(10, 100);
  Step();
  EXPECT_EQ(g_talk.talkNumber, 80);
  EXPECT_EQ(gBackground81.snowVisible, 1);
  EXPECT_EQ(gBackground81.featherVisible, 1);
  // Closing the talk by hand is what lets phase 10 move on to 11.
  g_talk.active = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 11u);
}

TEST_F(Stage8Test, CutSceneSkipWorksUpToFrame1500) {
  struct Case {
    u32 before;
    bool skips;
  };
  // Frame 1500 is the last at which the skip is taken; at 1501 the same lock value does nothing.
  for (const Case c : {Case{1500, true}, Case{1501, false}, Case{0, true}}) {
    SCOPED_TRACE(c.before);
    // Clear empties the player list too, so the heroine must be added again before She() is used.
    Clear();
    PlayerRecord p;
    PlayerRecordReset(&p);
    p.id = ManualPlayerId;
    PlayerList.push_back(p);
    EnemyCreateStage8(100);
    EnemyCreateStage8(200);
    Enter(11, c.before);
    Lock(3);
    Step();
    // A skip jumps the counter to 2000, and Step makes it 2001.
    EXPECT_EQ(gPlayState.phaseFrames, c.skips ? 2001u : c.before + 1);
    // A negative search result means no such record: the skip removes kind 200 and keeps kind 100.
    EXPECT_EQ(EnemyFindByKind(200) < 0, c.skips);
    if (c.skips) {
      EXPECT_EQ(gFade.kind, 4u);
      EXPECT_EQ(EnemyTable[0].subStep, 200);
      EXPECT_EQ(EnemyTable[0].stepTimer, 100);
      EXPECT_EQ(She().position.x, 210.0f);
      EXPECT_EQ(She().action, 2);
    }
  }
  Lock(0);
}

TEST_F(Stage8Test, CutSceneDashAndTheFirstBattle) {
  EnemyCreateStage8(100);
  EnemyCreateStage8(200);
  // An arbitrary place, so that the boss created later can be seen to take it over from kind 100.
  EnemyTable[0].position[0] = -120.0f;
  EnemyTable[0].position[1] = 40.0f;
  Enter(11, 100);
  She().battleStance = 0;
  Step();
  EXPECT_EQ(She().action, 24);
  EXPECT_EQ(She().battleStance, 1);
  EXPECT_EQ(She().position.y, 300.0f);
  Enter(11, 1500);
  Step();
  EXPECT_EQ(She().actionFrame, 2000);
  EXPECT_EQ(She().scriptSpeed, 20.0f);
  // atan2f takes y first; with both parts negative the angle is about -2.27 radians.
  EXPECT_FLOAT_EQ(She().inputAngle, atan2f(-300.0f, -250.0f));
  // The whole list is compared, so this also proves that the step at frame 100 played no sound.
  EXPECT_EQ(StageSounds(), (std::vector<i32>{22}));
  Enter(11, 1505);
  Step();
  EXPECT_EQ(EnemyTable[1].speed, -5.0f);
  Enter(11, 2201);
  Step();
  EXPECT_EQ(gPlayState.phase, 15u);
  // Both cut-scene records are gone and a single boss record stands in their place.
  ASSERT_EQ(EnemyTable.size(), 1u);
  const EnemyRecord& boss = EnemyTable[0];
  EXPECT_EQ(boss.kind, 1000);
  EXPECT_EQ(boss.routine, 151);
  EXPECT_EQ(boss.hittable, 1);
  EXPECT_EQ(boss.position[0], -120.0f);
  EXPECT_EQ(boss.position[1], 40.0f);
  EXPECT_EQ(She().control, 64);
  EXPECT_EQ(gPlayState.playClockRunning, 1);
  EXPECT_EQ(gPlayState.bossGaugeShown, 1);
  EXPECT_EQ(gBgm.requested, 18);
  EXPECT_EQ(gBackground81.phase, 200);
}

TEST_F(Stage8Test, SecondSceneBringsTheLastBossAtItsFigure) {
  // Kind 1000 is left over from the first battle; the scene must remove it while keeping kind 100.
  EnemyCreateStage8(100);
  EnemyCreateStage8(1000);
  Enter(2, 100);
  Step();
  EXPECT_EQ(Kinds(), (std::vector<i32>{100}));
  EXPECT_EQ(EnemyTable[0].subStep, 300);
  EXPECT_EQ(EnemyTable[0].speed, 10.0f);
  EXPECT_EQ(StageSounds(), (std::vector<i32>{21}));
  EXPECT_EQ(gBgm.requested, 0);
  Enter(2, 140);
  Step();
  ASSERT_EQ(Kinds(), (std::vector<i32>{100, 200}));
  EXPECT_EQ(EnemyTable[1].subStep, 300);
  EXPECT_EQ(EnemyTable[1].speed, 4.0f);
  // Moved by hand so that the step at frame 300 shows record 0 being set to the x of record 1.
  EnemyTable[1].position[0] = -330.0f;
  Enter(2, 300);
  Step();
  EXPECT_EQ(EnemyTable[0].position[0], -330.0f);
  EXPECT_EQ(EnemyTable[0].subStep, 400);
  EXPECT_EQ(EnemyTable[1].subStep, 100);
  EXPECT_EQ(gBgm.requested, 19);
  EXPECT_EQ(gBackground81.phase, 300);
  // A value the camera's start can only have by copying the view's centre when the battle begins.
  gScreenView.centreX = 12.0f;
  Enter(2, 600);
  Step();
  EXPECT_EQ(gPlayState.phase, 16u);
  // One record of kind 2000 replaces the pair and stands at the x they shared.
  ASSERT_EQ(Kinds(), (std::vector<i32>{2000}));
  EXPECT_EQ(EnemyTable[0].routine, 910);
  EXPECT_EQ(EnemyTable[0].position[0], -330.0f);
  EXPECT_EQ(gStage8Camera.mode, 0);
  EXPECT_EQ(gStage8Camera.blend, 0.0f);
  EXPECT_EQ(gStage8Camera.start[0], 12.0f);
  EXPECT_EQ(gPlayState.arenaRadius, 480.0f);
  // Frame 200 frees her; the camera frames the pair.
  Enter(16, 200);
  She().position = {100.0f, 0.0f, 0.0f};
  Step();
  EXPECT_EQ(She().control, 64);
  EXPECT_EQ(She().hittable, 1);
  EXPECT_EQ(gPlayState.playClockRunning, 1);
  EXPECT_EQ(gPlayState.arenaHalfWidth, 720.0f);
  EXPECT_EQ(She().facingLeft, 0);
}

TEST_F(Stage8Test, ClosingSceneEndsAReplayAtFrame600) {
  struct Case {
    u32 replayKind;
    u32 phase;
    u32 fade;
  };
  // Live play goes on to phase 4, while a replay goes to 29 and asks for the end of play.
  for (const Case c : {Case{0, 4, 9}, Case{1, 29, 2}}) {
    SCOPED_TRACE(c.replayKind);
    gPlayState.replayKind = c.replayKind;
    gPlayState.endRequest = 0;
    // Made anew in each pass, because the scene removes it.
    EnemyCreateStage8(200);
    Enter(3, 600);
    std::vector<EffectRecord>().swap(EffectList);
    Step();
    EXPECT_EQ(gPlayState.phase, c.phase);
    EXPECT_EQ(gFade.kind, c.fade);
    EXPECT_EQ(gPlayState.endRequest, c.phase == 29 ? 1 : 0);
    EXPECT_EQ(EnemyFindByKind(200), -1);
    EXPECT_EQ(She().action, 25);
    EXPECT_EQ(LogCount("●ボイスイベントをセットしました[89]\n"), 1u);
  }
}

TEST_F(Stage8Test, EpilogueSkipNeedsTheStageClearedAtThisDifficulty) {
  struct Case {
    u32 difficulty;
    i32 clearedStage;
    u32 lock;
    u32 frame;
    bool ends;
  };
  // A skip needs both the lock value 3 and stage 8 cleared at the current difficulty; stage 7
  // cleared or a lock of 2 is not enough. Without a skip the epilogue ends by itself at frame
  // 14000, not at 13999.
  const Case cases[] = {
      {2, 8, 3, 50, true}, {2, 7, 3, 50, false}, {2, 8, 2, 50, false}, {0, 8, 0, 14000, true}, {0, -1, 0, 13999, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame + c.difficulty);
    for (auto& row : gSystemData.stageCleared)
      for (u8& v : row) v = 0;
    gPlayState.difficulty = c.difficulty;
    // A clearedStage of -1 stands for nothing cleared at this difficulty.
    if (c.clearedStage >= 0) gSystemData.stageCleared[c.difficulty][c.clearedStage] = 1;
    // Row 1 is set for difficulty 2 and row 2 for difficulty 0, so a script that read the wrong
    // row would skip where it must not.
    gSystemData.stageCleared[c.difficulty == 2 ? 1 : 2][8] = 1;  // another difficulty
    gPlayState.endRequest = 0;
    Enter(9, c.frame);
    Lock(c.lock);
    Step();
    EXPECT_EQ(gPlayState.phase, c.ends ? 29u : 9u);
    if (c.ends) {
      // Checked only for ending cases, since gFade keeps the kind of an earlier case.
      EXPECT_EQ(gFade.kind, 2u);
    }
  }
}

TEST_F(Stage8Test, FadeToWhiteLeadsToTheEpilogueInLivePlay) {
  Enter(4, 1600);
  // This step only starts the fade; the phase has to stay 4 until a later step finds the fade
  // inactive.
  Step();
  EXPECT_EQ(gFade.kind, 7u);
  EXPECT_EQ(gPlayState.phase, 4u);
  gFade.active = 0;
  Step();
  EXPECT_EQ(gPlayState.phase, 9u);
  EXPECT_EQ(She().action, 23);
  EXPECT_EQ(gFade.kind, 9u);
  EXPECT_EQ(StageSounds(), (std::vector<i32>{53}));
}
