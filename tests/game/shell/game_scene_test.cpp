// The program run headless: the main loop's start and stop, the scene switch, the Game scene's
// set-up, frame order, draw passes, end reasons and pause.
#include <algorithm>
#include <cstdio>

#include "game/background/background.h"
#include "game/enemy/enemy.h"
#include "game/boss/boss.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/player/player_list.h"
#include "game/shell/bgm.h"
#include "game/shell/sound_effect.h"
#include "game/stage/stage.h"
#include "tests/game/shell/game_harness.h"

namespace {

// These tests run the whole program through Run and steer it from a callback at the end of each
// frame. A change the callback makes in frame n is first acted on in frame n + 1, so tests write
// in one frame and read in a later one. Values are copied into locals inside the callback and
// mostly compared after Run returns. The order of work is checked through the marks in the log,
// the recorded device calls, or g_trace, which the Trace functions fill once they are installed as
// background or stage hooks.
std::vector<std::string> g_trace;

// Marks from `from` up to and including `to` (both by exact text).
std::vector<std::string> Between(const std::vector<std::string>& marks, const std::string& from, const std::string& to) {
  // A missing `from` gives an empty list. The search for `to` starts at the `from` mark, so an
  // earlier `to` is passed over.
  auto a = std::find(marks.begin(), marks.end(), from);
  if (a == marks.end()) return {};
  auto b = std::find(a, marks.end(), to);
  // With no `to` mark the rest of the list is returned; adding one to the end iterator would step
  // outside the vector.
  return std::vector<std::string>(a, b == marks.end() ? marks.end() : b + 1);
}

// The search resumes one byte after each match's start, so overlapping matches count: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Counts from the last time the recorded calls were cleared. Called while a pass is being drawn,
// it gives that pass's number starting at 1, provided the calls were cleared before the frame.
int BeginScenesSoFar() {
  int n = 0;
  for (const RecordedCall& c : PlatformRecordingCalls()) n += c.call == RecCall::BeginScene;
  return n;
}

}  // namespace

TEST_F(GameHarness, MainLoopStartsAndStopsItsServicesInOrder) {
  // With a limit of one frame, OnFrame asks to quit at the end of frame 0, so the log holds a full
  // start and stop around a single frame.
  Run(nullptr, 1);
  std::vector<std::string> marks = Between(MarkLines(), "Start Application", "Exit Application");
  const std::vector<std::string> expected = {
      "Start Application",
      "ExtraOption Init start", "ExtraOption Init orver",
      "KeyBordOption Init start", "KeyBordOption Init orver",
      "SystemData Init start", "SystemData Init orver",
      "RankingData Init start", "RankingData Init orver",
      "SoundEffect Init start", "SoundEffect Init orver",
      "Bgm Init start", "Bgm Init orver",
      "Fade Init start", "Fade Init orver",
      "3Dmode Init start", "3Dmode Init orver",
      "Comment Init start", "Comment Init orver",
      "StageStory Init start", "StageStory Init orver",
      "MenuName Init start", "MenuName Init orver",
      "EnemyMotion Init start", "EnemyMotion Init orver",
      "Loading Init start", "Loading Init orver",
      "SoundEffect Exit start", "SoundEffect Exit orver",
      "Bgm Exit start", "Bgm Exit orver",
      "Fade Exit start", "Fade Exit orver",
      "3Dmode Exit start", "3Dmode Exit orver",
      "Comment Exit start", "Comment Exit orver",
      "StageStory Exit start", "StageStory Exit orver",
      "MenuName Exit start", "MenuName Exit orver",
      "EnemyMotion Exit start", "EnemyMotion Exit orver",
      "Exit Application",
  };
  // The whole list is compared, so an extra, missing or repeated mark fails as well as a wrong
  // order. Loading has an Init pair but no Exit pair, since the run is quit while that scene is
  // current.
  EXPECT_EQ(marks, expected);
}

TEST_F(GameHarness, FreshSaveGoesFromLoadingToTheIntroductoryScene) {
  std::vector<i32> scenes;
  i32 mode = -1, state = -1;
  Run([&](int n) {
        scenes.push_back(gSceneState.current);
        if (n == 103) {
          mode = gInitialState.entryMode;
          state = gInitialState.state;
        }
      }, 105);
  // Frames 0 to 100 show Loading, frame 101 runs its Exit (no opening seen); the Initial scene
  // then runs its story, which no frame count this short ends.
  std::vector<i32> expected(101, SCENE_LOADING);
  // 101 Loading entries and 4 Initial entries make up the 105 frames. Frame 101 already counts as
  // Initial because its Exit changes the current scene before the callback looks.
  expected.insert(expected.end(), {SCENE_INITIAL, SCENE_INITIAL, SCENE_INITIAL, SCENE_INITIAL});
  EXPECT_EQ(scenes, expected);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(state, INITIAL_STORY);
  EXPECT_EQ(gSceneState.previous, SCENE_LOADING);
}

// Switches to SCENE_QUIT at the end of frame 0 and counts the device calls of the frames after it.
// The counter starts at -1, so the final 0 also proves that a later frame did run.
TEST_F(GameHarness, QuitSceneEndsTheRunWithoutAnotherSceneFunction) {
  int presentsAfter = -1;
  Run([&](int n) {
        if (n == 0) {
          gSceneState.current = SCENE_QUIT;
          PlatformRecordingCalls().clear();
        }
        // This is the count of all recorded calls, not just presents. OnFrame clears them after
        // the callback, so what is here belongs to the current frame.
        if (n >= 1) presentsAfter = (int)PlatformRecordingCalls().size();
      }, 100);
  EXPECT_LT(FramesRun(), 5);  // the quit message ends the loop within a frame or two
  EXPECT_EQ(presentsAfter, 0);  // no scene drew after the switch to 15
  EXPECT_EQ(gSceneState.current, SCENE_QUIT);
}

TEST_F(GameHarness, SceneWithoutAFunctionOnlyRunsTheUpkeep) {
  std::vector<u8> gateOpened;
  std::vector<u32> slept;
  size_t calls = 0;
  Run([&](int n) {
        if (n == 0) {
          // No function is run for scene 6. needsInit is set along with it, and finding it still 1
          // at the end shows that nothing took the flag up.
          gSceneState.current = 6;
          gSceneState.needsInit = 1;
        }
        if (n >= 1) {
          // Read before the gate is closed again below, so a 1 here was written by this frame's
          // own upkeep.
          gateOpened.push_back(gSoundEffect.gates[5].mayPlay);
          calls += PlatformRecordingCalls().size();
          slept.push_back(PlatformHeadlessTotalSlept());
        }
        PlatformRecordingCalls().clear();
        gSoundEffect.gates[5].mayPlay = 0;  // closed; the next frame's upkeep reopens it
      }, 6);
  EXPECT_EQ(gSceneState.current, 6);
  EXPECT_EQ(gSceneState.needsInit, 1);
  EXPECT_EQ(calls, 0u);  // nothing drawn or presented
  EXPECT_EQ(gateOpened, (std::vector<u8>(5, 1)));
  ASSERT_EQ(slept.size(), 5u);
  // The slept time is a running total, so a frame's own sleep is the difference from the frame
  // before. The first sample also holds frame 0's share and serves only as the base.
  for (size_t i = 1; i < slept.size(); ++i) EXPECT_EQ(slept[i] - slept[i - 1], 16u) << "frame " << i;
}

TEST_F(GameHarness, GameInitAndExitRunTheirStepsInOrder) {
  size_t from = 0;
  i32 next = -1;
  Run([&](int n) {
        if (n == 0) {
          StartStageNext(1, 0, 1, 0);
          // Start-up and Loading have already written marks; searching from this offset leaves
          // them out.
          from = log_.size();
        }
        // An end request waits for a running fade, so it is made at frame 30, when the Init's fade
        // from black is over. Frame 31 then runs the Exit.
        if (n == 30) {
          gPlayState.endReason = 0;
          gPlayState.endRequest = 1;
        }
        if (n == 31) {
          // The Exit has chosen the next scene by now; quitting here keeps that scene's own
          // functions from changing the state being checked.
          next = gSceneState.current;
          QuitApplication();
        }
      }, 40);
  std::vector<std::string> marks = MarkLines(from);
  const std::vector<std::string> init = {
      "Game Init start", "Pause Init start", "Pause Init orver", "Spark Init start", "Spark Init orver",
      "Slow Init start", "Slow Init orver", "Game Init orver",
  };
  std::vector<std::string> gotInit = Between(marks, "Game Init start", "Game Init orver");
  // Only the Game scene's own pairs and those of the modules it calls are pinned here.
  std::vector<std::string> filtered;
  // Marks outside the expected list are dropped, but repeats of listed ones are kept, so the
  // comparison still catches a step that runs twice, is missing or comes out of order.
  for (const std::string& m : gotInit)
    if (std::find(init.begin(), init.end(), m) != init.end()) filtered.push_back(m);
  EXPECT_EQ(filtered, init);
  const std::vector<std::string> exitMarks = {
      "Game Exit start", "Pause Exit start", "Pause Exit orver", "Blur Exit start", "Blur Exit orver",
      "Slow Exit start", "Slow Exit orver", "Game Exit orver",
  };
  std::vector<std::string> gotExit = Between(marks, "Game Exit start", "Game Exit orver");
  filtered.clear();
  for (const std::string& m : gotExit)
    if (std::find(exitMarks.begin(), exitMarks.end(), m) != exitMarks.end()) filtered.push_back(m);
  EXPECT_EQ(filtered, exitMarks);
  // The fade line once per Init, after the stage set-up.
  std::string initText = log_.substr(from, log_.find("Game Init orver", from) - from);
  EXPECT_EQ(Count(initText, "\x81\x9C\x83\x74\x83\x46\x81\x5B\x83\x68\x82\xF0\x83\x5A\x83\x62\x83\x67\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"), 1u)
      << "the fade set line";
  EXPECT_EQ(next, SCENE_RESULT);
  EXPECT_EQ(gPlayState.results[RESULT_EVALUATION] <= 6, true);
}

// Each row is a complete run: the stage starts in frame 1, is asked to end at frame 25, and the
// scene chosen by its Exit is read at frame 26. For example, stage 0 of an introductory run ending
// with reason 0 goes straight on to stage 1, while the same stage outside that run goes to
// SCENE_STAGE. Reason 20 starts stage 5 again in mode 0 but goes back to stage 1 in mode 1.
TEST_F(GameHarness, EndReasonsChooseTheNextScene) {
  struct Case {
    u32 stage, mode, replayKind;
    u8 intro;
    u32 reason;
    i32 next;
    u32 nextStage;  // the stage of PlayState after the Exit (a new SetupPlay may change it)
  } cases[] = {
      {0, 0, 0, 0, 0, SCENE_STAGE, 0},     {0, 0, 0, 1, 0, SCENE_GAME, 1},       {3, 0, 0, 0, 0, SCENE_RESULT, 3},
      {1, 0, 0, 1, 0, SCENE_OPENING, 1},   {0, 0, 0, 1, 1, SCENE_STAGE, 0},      {2, 1, 0, 0, 1, SCENE_RESULT, 2},
      {2, 0, 0, 1, 1, SCENE_INITIAL, 2},   {5, 0, 0, 0, 9, SCENE_STAGE, 5},      {4, 0, 0, 0, 10, SCENE_STAGE, 4},
      {12, 2, 0, 0, 10, SCENE_MATCH, 12},  {3, 1, 0, 0, 10, SCENE_TITLE, 3},     {4, 0, 1, 0, 10, SCENE_TITLE, 4},
      {4, 0, 0, 1, 10, SCENE_INITIAL, 4},  {5, 1, 0, 0, 20, SCENE_GAME, 1},      {5, 0, 0, 0, 20, SCENE_GAME, 5},
      {2, 0, 0, 0, 5, SCENE_QUIT, 2},      {2, 0, 0, 0, 11, SCENE_QUIT, 2},
  };
  for (const Case& c : cases) {
    i32 next = -1;
    i32 initialStep = -1;
    // No row expects 99, so a run that never reaches frame 26 fails instead of matching by chance.
    u32 stageAfter = 99;
    gReplayRecord.header = ReplayHeader{};
    gReplayRecord.header.mode = c.mode;  // playback takes the recorded mode
    Run([&](int n) {
          if (n == 0) StartStageNext(c.stage, c.mode, 1, c.replayKind, c.intro);
          if (n == 25) {
            gPlayState.endReason = c.reason;
            gPlayState.endRequest = 1;
          }
          if (n == 26) {
            next = gSceneState.current;
            initialStep = gInitialState.entryMode;
            stageAfter = gPlayState.stage;
            QuitApplication();
          }
        }, 40);
    std::string label = "stage " + std::to_string(c.stage) + " mode " + std::to_string(c.mode) + " kind " +
                        std::to_string(c.replayKind) + " intro " + std::to_string(c.intro) + " reason " +
                        std::to_string(c.reason);
    EXPECT_EQ(next, c.next) << label;
    EXPECT_EQ(stageAfter, c.nextStage) << label;
    EXPECT_EQ(gSceneState.previous, SCENE_GAME) << label;
    // The Exit sets entry mode 10 only when it sends the player to the Initial scene; the other
    // rows must leave it 0.
    EXPECT_EQ(initialStep, c.next == SCENE_INITIAL ? 10 : 0) << label;
    // SetUp clears this once for the test, not for each Run, so a 10 left by one row would
    // otherwise still be there when the next row starts the program.
    gInitialState.entryMode = 0;
    gMenuSelection.introRun = 0;
  }
}

// Reason 0 in live play marks the stage cleared, and opens the next one only for a low enough
// stage: stage 3 opens 4, while 7 and 12 leave 8 and 13 closed. Reason 1 and playback change
// neither flag.
TEST_F(GameHarness, ClearedStagesOpenTheNextOnlyInLivePlayBelowStageSeven) {
  struct Case {
    u32 stage, replayKind, reason;
    u8 cleared, openedNext;
  } cases[] = {{3, 0, 0, 1, 1}, {7, 0, 0, 1, 0}, {12, 0, 0, 1, 0}, {3, 0, 1, 0, 0}, {3, 1, 0, 0, 0}};
  for (const Case& c : cases) {
    // 9 is neither flag value, so an unread result cannot pass.
    u8 cleared = 9, opened = 9;
    Run([&](int n) {
          if (n == 0) {
            // Several rows use stage 3, and the first of them sets both flags. Clearing them after
            // start-up means that a 1 seen later was set by this row's Exit.
            gSystemData.stageCleared[2][c.stage] = 0;
            gSystemData.stageOpen[2][c.stage + 1] = 0;
            StartStageNext(c.stage, 0, 2, c.replayKind);
            gPlayState.difficulty = 2;  // playback would take the header's
          }
          if (n == 25) {
            gPlayState.endReason = c.reason;
            gPlayState.endRequest = 1;
          }
          if (n == 26) {
            cleared = gSystemData.stageCleared[2][c.stage];
            opened = gSystemData.stageOpen[2][c.stage + 1];
            QuitApplication();
          }
        }, 40);
    EXPECT_EQ(cleared, c.cleared) << "stage " << c.stage << " kind " << c.replayKind << " reason " << c.reason;
    EXPECT_EQ(opened, c.openedNext) << "stage " << c.stage << " kind " << c.replayKind << " reason " << c.reason;
  }
}

namespace {

void TraceBackgroundInit() { g_trace.push_back("bg init"); }
void TraceBackgroundUpdate() { g_trace.push_back("bg update"); }
// Notes both the pass argument and the number of the scene it is drawn in. The two differ:
// argument 1 is drawn in a frame's first pass and argument 0 in its fifth.
void TraceBackgroundDraw(BackgroundPass pass) {
  g_trace.push_back("bg draw " + std::to_string(pass) + " in pass " + std::to_string(BeginScenesSoFar()));
}
void TraceBackgroundExit() { g_trace.push_back("bg exit"); }
// Traces the call and then runs the real stage 1 script, so the stage goes on as usual apart from
// the clock being forced on.
void TraceScript() {
  g_trace.push_back("script");
  StageScript1();
  // The traced stage runs its play clock from the first frame.
  gPlayState.playClockRunning = 1;
}
void TraceSweep() { g_trace.push_back("sweep"); }
i32 TraceEnemyAi(i32 index) {
  g_trace.push_back("enemyAi " + std::to_string(index));
  return index;
}

// Takes over all four callbacks of one background. It must run before the stage's Init frame, or
// the "bg init" entry is lost, and the number must be the one the stage starts, which is 10 for
// stage 1.
void InstallTraceBackground(u32 number) {
  gBackgroundRegistry.init[number] = TraceBackgroundInit;
  gBackgroundRegistry.update[number] = TraceBackgroundUpdate;
  gBackgroundRegistry.draw[number] = TraceBackgroundDraw;
  gBackgroundRegistry.exit[number] = TraceBackgroundExit;
}

}  // namespace

TEST_F(GameHarness, PlayFrameRunsTheStageHooksAndDrawsFivePasses) {
  g_trace.clear();
  std::vector<std::string> initFrame, playFrame, exitFrame;
  std::vector<RecordedCall> calls;
  u32 frameIndexBefore = 0, frameIndexAfter = 0, playFramesAfter = 0;
  // The pass numbers in the trace count scenes since the last clear, so the callback picks the
  // moments at which counting starts again.
  harness::KeepRecordedCalls() = true;  // the frames' calls are read and cleared here
  Run([&](int n) {
        if (n == 0) {
          InstallTraceBackground(10);
          StartStageNext(1, 0, 1, 0);
          PlatformRecordingCalls().clear();
        }
        if (n == 1) {
          initFrame = g_trace;
          g_trace.clear();
          // The hooks are replaced only after the Init frame, because the stage's set-up fills the
          // table itself and would overwrite anything put there earlier.
          gPlayState.hooks.script = TraceScript;
          gPlayState.hooks.sweep = TraceSweep;
          gPlayState.hooks.enemyAi = TraceEnemyAi;
          EnemyRecord e;
          EnemyRecordReset(&e);
          e.uniqueId = 500;
          e.routine = 100;  // run by the stage's behaviour hook
          e.hp = e.maxHp = 10;
          e.hittable = 1;
          // The enemy lands at index 0, which gives the trace entry "enemyAi 0"; another enemy
          // already in the table would change that number.
          EnemyTable.push_back(e);
          frameIndexBefore = gPlayState.frameIndex;
          // Cleared at the end of frame 1 so that frame 2's passes count from 1 and the copy of
          // the calls holds that frame alone.
          PlatformRecordingCalls().clear();
        }
        if (n == 2) {
          playFrame = g_trace;
          g_trace.clear();
          calls = PlatformRecordingCalls();
          frameIndexAfter = gPlayState.frameIndex;
          playFramesAfter = gPlayState.playFrames;
        }
        if (n == 30) {
          gPlayState.endReason = 0;
          gPlayState.endRequest = 1;
        }
        if (n == 31) {
          exitFrame = g_trace;
          QuitApplication();
        }
      }, 40);
  // The Init frame starts the stage's background and then plays a normal frame (the loading mark
  // drawn by the Init is one scene of its own before the five passes).
  EXPECT_EQ(initFrame, (std::vector<std::string>{"bg init", "bg update", "bg draw 1 in pass 2", "bg draw 0 in pass 6"}));
  EXPECT_EQ(playFrame, (std::vector<std::string>{"script", "enemyAi 0", "bg update", "sweep", "bg draw 1 in pass 1",
                                                 "bg draw 0 in pass 5"}));
  // The frame that ends the stage plays, then runs the Exit instead of drawing.
  ASSERT_FALSE(exitFrame.empty());
  // The trace was last cleared at frame 2 and so covers all frames since; the last entry is the
  // one that shows the Exit closing the sequence.
  EXPECT_EQ(exitFrame.back(), "bg exit");
  EXPECT_EQ(std::count(exitFrame.begin(), exitFrame.end(), "bg draw 1 in pass 1"), 0);
  EXPECT_EQ(frameIndexAfter, frameIndexBefore + 1);
  // Stage 1's own set-up frame (the Init frame) runs no play clock; the traced frame does.
  EXPECT_EQ(playFramesAfter, 1u);

  // Five passes, each opened and closed, the first clearing to the stage's colour, then one present.
  std::vector<RecCall> shape;
  // Only the frame's skeleton is kept, since the draws between a BeginScene and its EndScene
  // depend on what is on screen.
  for (const RecordedCall& c : calls)
    if (c.call == RecCall::BeginScene || c.call == RecCall::EndScene || c.call == RecCall::Present) shape.push_back(c.call);
  std::vector<RecCall> expected;
  for (int i = 0; i < 5; ++i) {
    expected.push_back(RecCall::BeginScene);
    expected.push_back(RecCall::EndScene);
  }
  expected.push_back(RecCall::Present);
  EXPECT_EQ(shape, expected);
  auto firstClear = std::find_if(calls.begin(), calls.end(), [](const RecordedCall& c) { return c.call == RecCall::Clear; });
  // Stops the test before the iterator is read if the frame never cleared.
  ASSERT_NE(firstClear, calls.end());
  EXPECT_EQ(firstClear->b, 0xFFAAAA00u);
}

// Each row starts a stage in mode 2 and reads what its Init installed at the end of that frame.
// The difficulty matters as well as the stage: stage 11 takes background 20 and BossAiCih at
// difficulty 2, but 25 and BossAiCihSpecial at 3.
TEST_F(GameHarness, StageTableStartsBackgroundsAndMusicAndInstallsBossHooks) {
  struct Case {
    u32 stage, difficulty;
    BackgroundNumber background;
    i32 music;
    i32 (*bossAi)(i32);
    void (*bossDraw)(i32);
    i32 (*enemyAi)(i32);
  } cases[] = {
      {0, 1, 0, 2, BossAiCih, BossDrawCih, EnemyAiStage0},
      {3, 2, 30, 7, BossAiMira, BossDrawMira, EnemyAiStage3},
      {11, 2, 20, 5, BossAiCih, BossDrawCih, EnemyAiStage2},
      {11, 3, 25, 5, BossAiCihSpecial, BossDrawCihSpecial, EnemyAiStage2},
      {14, 3, 55, 11, BossAiNathSpecial, BossDrawNath, EnemyAiStage5},
      {16, 3, 65, 0, BossAiSb2, BossDrawSb2, EnemyAiStage7},
      {18, 3, 81, 0, BossAiMrnSpecial, BossDrawStage8, EnemyAiStage8},
      {17, 0, 81, 0, BossAiStage8, BossDrawStage8, EnemyAiStage8},
  };
  for (const Case& c : cases) {
    std::vector<BackgroundNumber> active;
    i32 requested = -1;
    // Starts with null hooks, so a run that never reaches the stage fails the comparisons.
    StageHookTable hooks{};
    Run([&](int n) {
          if (n == 0) StartStageNext(c.stage, 2, c.difficulty, 0);
          if (n == 1) {
            active = ActiveBackgrounds;
            requested = gBgm.requested;
            hooks = gPlayState.hooks;
            QuitApplication();
          }
        }, 10);
    std::string label = "stage " + std::to_string(c.stage) + " difficulty " + std::to_string(c.difficulty);
    EXPECT_EQ(active, (std::vector<BackgroundNumber>{c.background})) << label;
    EXPECT_EQ(requested, c.music) << label;
    EXPECT_EQ(hooks.bossAi, c.bossAi) << label;
    EXPECT_EQ(hooks.bossDraw, c.bossDraw) << label;
    EXPECT_EQ(hooks.enemyAi, c.enemyAi) << label;
    // Only stages 0, 3 and 12 are expected to make sparks on a hit, so the first two rows get
    // EnemyHitSparks and the other six EnemyHitNothing.
    EXPECT_EQ(hooks.onHit, (c.stage == 0 || c.stage == 3 || c.stage == 12) ? EnemyHitSparks : EnemyHitNothing) << label;
    EXPECT_NE(hooks.script, nullptr) << label;
  }
}

// The key goes down for frame 31 and up for frame 32, and only the second opens the pause. Frames
// 33 to 59 must then leave the frame index, the replay words and the player's position alone, even
// with other keys held. A second press and release at frames 61 and 62 returns to play.
TEST_F(GameHarness, PauseOpensOnReleaseAndHoldsThePlayStill) {
  u8 activeAfterPress = 9, activeAfterRelease = 0;
  u32 frameIndexAtPause = 0, wordsAtPause = 0;
  f32 xAtPause = 0.0f;
  bool stillDuringPause = true;
  u32 frameIndexAtEnd = 0;
  u8 activeAtEnd = 9;
  Run([&](int n) {
        if (n == 0) StartStageNext(1, 0, 1, 0);
        if (n == 30) harness::HoldWord(INPUT_PAUSE);
        if (n == 31) {
          activeAfterPress = gPause.active;
          harness::HoldWord(0);
        }
        if (n == 32) {
          activeAfterRelease = gPause.active;
          frameIndexAtPause = gPlayState.frameIndex;
          wordsAtPause = (u32)gReplayRecord.log.words[1].size();
          xAtPause = PlayerList.at(0).position.x;
          harness::HoldWord(INPUT_RIGHT | INPUT_MAIN);  // moves nothing while paused
        }
        if (n > 32 && n < 60) {
          // Once false, the flag stays false, so a change in any one of the paused frames is
          // remembered to the end.
          stillDuringPause = stillDuringPause && gPause.active && gPlayState.frameIndex == frameIndexAtPause &&
                             gReplayRecord.log.words[1].size() == wordsAtPause && PlayerList.at(0).position.x == xAtPause;
        }
        // HoldWord sets all eleven keys, so this also lets go of right and the main shot.
        if (n == 60) harness::HoldWord(INPUT_PAUSE);  // the menu is open by now: back to play
        if (n == 61) harness::HoldWord(0);
        if (n == 110) {
          frameIndexAtEnd = gPlayState.frameIndex;
          activeAtEnd = gPause.active;
        }
      }, 111);
  EXPECT_EQ(activeAfterPress, 0);
  EXPECT_EQ(activeAfterRelease, 1);
  EXPECT_EQ(frameIndexAtPause, wordsAtPause);  // one word per unpaused frame
  EXPECT_TRUE(stillDuringPause);
  EXPECT_EQ(activeAtEnd, 0);
  EXPECT_GT(frameIndexAtEnd, frameIndexAtPause);
  // The recorded words still match the frame index after the pause, so the paused frames left no
  // gap and no extra words in the replay.
  EXPECT_EQ(gReplayRecord.log.words[1].size(), frameIndexAtEnd);
}

// Each row scripts the clicks of one start-up dialog and then reads both the saved file and the
// window. The three rows ending in 1000 save their choices. The last one clicks 1007 and 1012 too,
// but ends in 0, and the file keeps full screen 0 and aspect 0.
TEST_F(GameHarness, StartupDialogSavesOnStartAndNotOnTheCloseBox) {
  struct Case {
    std::vector<int> clicks;
    u8 fullScreen;
    i16 aspect;
    i32 viewWidth;
    bool windowed;
  } cases[] = {
      {{1007, 1000}, 1, 0, 640, false},
      {{1007, 1012, 1012, 1000}, 1, 2, 480, false},
      {{1012, 1000}, 0, 1, 640, true},  // in a window the aspect is ignored
      {{1007, 1012, 0}, 0, 0, 640, true},
  };
  for (const Case& c : cases) {
    PlatformHeadlessDialogScript({c.clicks});
    PlatformHeadlessDialogLog().clear();
    Run(nullptr, 1);
    std::string label = "clicks ending " + std::to_string(c.clicks.back());
    ASSERT_EQ(PlatformHeadlessDialogLog().size(), 1u) << label;
    EXPECT_EQ(PlatformHeadlessDialogLog()[0], "\x8B\x4E\x93\xAE\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93") << label;
    std::vector<u8> cfg = ReadBytes(SaveNative("game.cfg"));
    // The file is expected at its full size for the close box row too. The assertion also guards
    // the fixed offsets read below.
    ASSERT_EQ(cfg.size(), 60u) << label;
    EXPECT_EQ(cfg[0], c.fullScreen) << label;
    // The aspect is a 16-bit value stored low byte first: bytes 2 and 0 give 2.
    EXPECT_EQ((i16)(cfg[14] | cfg[15] << 8), c.aspect) << label;
    EXPECT_EQ(gViewSize.viewWidth, c.viewWidth) << label;
    EXPECT_EQ(PlatformHeadlessWindow().windowed, c.windowed) << label;
    // Removes the saved choices so that the next row's dialog starts from the defaults again.
    std::remove(SaveNative("game.cfg").c_str());
  }
}

TEST_F(GameHarness, DoNotShowKeepsTheDialogAwayNextTime) {
  PlatformHeadlessDialogScript({{1009, 1000}});
  Run(nullptr, 1);
  EXPECT_EQ(PlatformHeadlessDialogLog().size(), 1u);
  // Click 1009 followed by 1000 stores 0 in byte 5, and the second run finds it there.
  EXPECT_EQ(ReadBytes(SaveNative("game.cfg")).at(5), 0);
  Run(nullptr, 1);
  // The dialog log is not cleared between the two runs, so a count still at 1 means the second run
  // opened none.
  EXPECT_EQ(PlatformHeadlessDialogLog().size(), 1u);  // no second dialog
}

TEST_F(GameHarness, FirstFrameOfAStageReadsAPressWhateverTheStageBeforeLeft) {
  u32 mainOnFirstFrame = 0;
  Run([&](int n) {
        if (n == 0) {
          // A leftover "held" state would make the main key, down in the stage's first frame, look
          // like a continued hold. The expected state is 3, a new press, not 2.
          gPlayState.input.state[INPUT_STATE_MAIN] = 2;  // held at the end of the stage before
          StartStageNext(2, 0, 1, 0);
          harness::HoldWord(INPUT_MAIN);
        }
        if (n == 1) {
          mainOnFirstFrame = gPlayState.input.state[INPUT_STATE_MAIN];
          QuitApplication();
        }
      }, 5);
  EXPECT_EQ(mainOnFirstFrame, 3u);
  // The Init frame is also a played frame, so its input is already the first word recorded for
  // stage 2.
  EXPECT_EQ(gReplayRecord.log.words[2].at(0), INPUT_MAIN);
}

TEST_F(GameHarness, SpaceSavesNumberedScreenshotsAndEscQuits) {
  Run([&](int n) {
        // All three key events are queued at once, so each must make its own file: one screenshot
        // per event, not one per frame.
        if (n == 0)
          for (int i = 0; i < 3; ++i) PlatformHeadlessPushEvent({PlatformEventKind::KeyDown, 32, 1});
        if (n == 1) PlatformHeadlessPushEvent({PlatformEventKind::KeyDown, 27, 1});
      }, 50);
  EXPECT_LT(FramesRun(), 6);  // Esc ended the run
  // The counter holds the next number to use, so after files 000 to 002 it stands at 3.
  EXPECT_EQ(ScreenshotNumber, 3);
  for (const char* name : {"screen000.bmp", "screen001.bmp", "screen002.bmp"}) {
    std::vector<u8> bmp = ReadBytes(SaveNative(std::string("screen/") + name));
    ASSERT_GE(bmp.size(), 2u) << name;
    EXPECT_EQ(bmp[0], 'B') << name;
    EXPECT_EQ(bmp[1], 'M') << name;
  }
  // ReadBytes gives an empty vector for a file that cannot be opened, so empty here means that no
  // fourth picture was written.
  EXPECT_TRUE(ReadBytes(SaveNative("screen/screen003.bmp")).empty());
}

// Each row pretends a track is already playing and starts a stage. Track 3 with stage 1, which
// asks for 3, must end at fade 100 just as it does when track 5 was playing. Stage 4 asks for 0,
// so nothing starts and the fade stays 0.
TEST_F(GameHarness, SameTrackRequestedAgainRestartsFromTheBeginning) {
  // The music step starts a track (fade level 100) only when the request differs from what
  // plays; a stage asking for the playing track must still start it again.
  struct Case {
    i32 playing;
    u32 stage;
    i32 currentAfter, fadeAfter;
  } cases[] = {{3, 1, 3, 100}, {5, 1, 3, 100}, {7, 12, 7, 100}, {0, 4, 0, 0}};
  for (const Case& c : cases) {
    i32 current = -1, fade = -1, requestedAfterExit = -1;
    u8 available = 0;
    Run([&](int n) {
          if (n == 0) {
            gBgm.current = c.playing;
            gBgm.requested = c.playing;
            // With the fade at 0 beforehand, a 100 in the next frame can only come from the track
            // being started.
            gBgm.fade = 0;
            StartStageNext(c.stage, 0, 1, 0);
          }
          if (n == 1) {
            available = gBgm.available;
            current = gBgm.current;
            fade = gBgm.fade;
          }
          if (n == 25) {
            gPlayState.endReason = 1;
            gPlayState.endRequest = 1;
          }
          if (n == 26) {
            requestedAfterExit = gBgm.requested;
            QuitApplication();
          }
        }, 30);
    ASSERT_EQ(available, 1);
    EXPECT_EQ(current, c.currentAfter) << "stage " << c.stage << " playing " << c.playing;
    EXPECT_EQ(fade, c.fadeAfter) << "stage " << c.stage << " playing " << c.playing;
    // The request is back at 0 after the Exit in all rows, whatever the stage had asked for.
    EXPECT_EQ(requestedAfterExit, 0) << "stage " << c.stage;
  }
}

// Plays stage 3 first so that the hook table is filled, then enters stage 9 and checks what is
// left. Only the script is cleared: the enemy, boss and hit hooks are still those of stage 3, no
// background runs and no stage gauge is shown.
TEST_F(GameHarness, StageNineKeepsThePreviousHooksButRunsNoScript) {
  StageHookTable hooks{};
  // Starts with a made-up entry and a true gauge, so the expected empty list and false must really
  // have been read from the run.
  std::vector<BackgroundNumber> active = {999};
  i32 requested = -1;
  bool gauge = true;
  Run([&](int n) {
        if (n == 0) StartStageNext(3, 0, 1, 0);
        if (n == 25) {
          gPlayState.endReason = 1;
          gPlayState.endRequest = 1;
        }
        if (n == 26) {
          // Stage 3's Exit has just dropped the music request, so a value is put in after it;
          // finding 6 later shows that stage 9 asks for no music of its own.
          gBgm.requested = 6;
          StartStageNext(9, 0, 1, 0);
        }
        if (n == 27) {
          hooks = gPlayState.hooks;
          active = ActiveBackgrounds;
          requested = gBgm.requested;
          gauge = gPlayState.hudStageGauge != nullptr;
          QuitApplication();
        }
      }, 40);
  EXPECT_EQ(hooks.script, nullptr);
  EXPECT_EQ(hooks.enemyAi, EnemyAiStage3);
  EXPECT_EQ(hooks.bossAi, BossAiMira);
  EXPECT_EQ(hooks.onHit, EnemyHitSparks);
  EXPECT_TRUE(active.empty());
  EXPECT_EQ(requested, 6);
  EXPECT_FALSE(gauge);
}

// Only a byte of exactly 1 gives full screen, but any value other than 0 makes the view follow the
// aspect. So byte 2 with aspect 2 opens a window with a 480-wide view, while byte 0 with the same
// aspect keeps 640.
TEST_F(GameHarness, HandEditedScreenBytesGiveAWindowWithTheFullScreenView) {
  struct Case {
    u8 fullScreen, screen32, texture32;  // the colour bytes ride along: they must not disturb the mode
    i16 aspect;
    bool windowed;
    i32 viewWidth;
  } cases[] = {{2, 2, 2, 2, true, 480}, {1, 1, 0, 1, false, 532}, {1, 0, 0, 2, false, 480}, {0, 0, 1, 2, true, 640}};
  PlatformHeadlessDialogScript({{1009, 1000}});  // the first run writes a configuration without the dialog
  Run(nullptr, 1);
  // Each row edits a copy of this valid file, so only the screen bytes differ and the "do not
  // show" choice is kept.
  std::vector<u8> base = ReadBytes(SaveNative("game.cfg"));
  ASSERT_EQ(base.size(), 60u);
  for (const Case& c : cases) {
    std::vector<u8> cfg = base;
    cfg[0] = c.fullScreen;
    cfg[1] = c.screen32;
    cfg[2] = c.texture32;
    cfg[14] = (u8)c.aspect;
    cfg[15] = 0;
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before Run reads it.
    std::ofstream(SaveNative("game.cfg"), std::ios::binary).write((const char*)cfg.data(), 60);
    Run(nullptr, 1);
    std::string label = "full screen byte " + std::to_string(c.fullScreen);
    EXPECT_EQ(PlatformHeadlessWindow().windowed, c.windowed) << label;
    EXPECT_EQ(gViewSize.viewWidth, c.viewWidth) << label;
    EXPECT_EQ(gViewSize.viewHeight, 480) << label;
  }
  // Of the five runs only the first showed a dialog.
  EXPECT_EQ(PlatformHeadlessDialogLog().size(), 1u);
}

// Asks for the end at frame 3, during the fade from black, and records the first frame that sees
// the fade off and the first that sees another scene.
TEST_F(GameHarness, EndRequestWaitsForTheRunningFade) {
  int fadeOff = -1, left = -1;
  Run([&](int n) {
        if (n == 0) StartStageNext(2, 0, 1, 0);
        if (n == 3) {
          // Inside the callback a failed ASSERT leaves only the callback, so the run goes on
          // without the end request.
          ASSERT_EQ(gFade.active, 1);  // the Init's fade from black
          gPlayState.endReason = 1;
          gPlayState.endRequest = 1;
        }
        if (n > 3 && fadeOff < 0 && !gFade.active) fadeOff = n;
        if (n > 3 && left < 0 && gSceneState.current != SCENE_GAME) {
          left = n;
          QuitApplication();
        }
      }, 100);
  ASSERT_GT(fadeOff, 3);
  // The scene is left one frame after the fade is seen off: off at the end of frame 20 would mean
  // leaving in frame 21.
  EXPECT_EQ(left, fadeOff + 1);
}

TEST_F(GameHarness, LostManualPlayerGivesZeroResultsAndGradeSix) {
  size_t from = 0;
  Run([&](int n) {
        if (n == 0) StartStageNext(2, 0, 1, 0);
        if (n == 25) {
          // A score other than 0 shows that the Exit overwrites the results and does not merely
          // leave them at 0.
          gPlayState.results[RESULT_SCORE] = 77;
          // The stage ends with reason 0, as a cleared one does, but with no player left to take
          // the results from.
          PlayerList.clear();
          gPlayState.endReason = 0;
          gPlayState.endRequest = 1;
          // The log is searched from here on, so the message must come from the Exit in frame 26.
          from = log_.size();
        }
        if (n == 26) QuitApplication();
      }, 30);
  EXPECT_EQ(std::vector<u32>(gPlayState.results, gPlayState.results + 6), (std::vector<u32>{0, 0, 0, 0, 0, 6}));
  // "lost the manual player"
  EXPECT_NE(log_.find("\x81\xA3\x83\x7D\x83\x6A\x83\x85\x83\x41\x83\x8B\x83\x76\x83\x8C\x83\x43\x83\x84\x81\x5B", from),
            std::string::npos);
  EXPECT_EQ(gReplayRecord.header.score[2], 0u);
}
