/*
 * Turns a finished play into a tally, updates the records and leads through the follow-up panels
 * to the next scene. ResultInit copies the play's results into gResultState and decides at once
 * whether an arcade run goes on or is totalled; the handlers later branch on those flags.
 * ResultUpdate runs the current state's handler, steps the timers, moves the ramps and then draws
 * or exits. The tally handlers zero stateTimer when they move on, because the ramps and the
 * evaluation sound are timed from it. ResultInit changes the records for live play, not for
 * playback.
 */
#include "game/frontend/result.h"

#include "engine/camera.h"
#include "engine/app_frame.h"
#include "engine/surface.h"
#include "engine/texture.h"
#include "game/background/background.h"
#include "game/frontend/frontend.h"
#include "game/frontend/scene_frame.h"
#include "game/shell/bgm.h"
#include "game/shell/comment.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/main_loop.h"
#include "game/shell/menu_name.h"
#include "game/shell/replay.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"

ResultState gResultState;

namespace {

constexpr i32 kSoundEvaluation = 5;

bool Playback() { return gPlayState.replayKind != 0; }

}  // namespace

// Scans from the bottom row up and stops at the first score above the total, which relies on the
// rows being sorted from high to low. With 900 in row 0, 700 in row 1 and less below, a total of
// 700 passes row 1, stops at row 0 and takes position 1.
i32 ResultRankPosition(const RankingRow rows[10], i32 total) {
  for (i32 r = 9; r >= 0; --r)
    if (rows[r].score > total) return r + 1;
  return 0;
}

// A lower evaluation is better, and a time counts only with evaluation 4 or lower. Starting from
// no time and evaluation 6, a result of 5 in 80 seconds stores the 5 but no time; a later 3 in 95
// seconds stores both.
void ResultMatchRecordUpdate(u32 record[3], i32 evaluation, i32 seconds) {
  if ((u32)evaluation < record[2]) record[2] = (u32)evaluation;
  if (evaluation <= 4 && ((u32)seconds < record[1] || record[1] == 0)) record[1] = (u32)seconds;
}

void ResultInit() {
  ResultState& s = gResultState;
  PlayState& ps = gPlayState;
  SceneLogBanner("Result", "Init start");

  s.frameCounter = 0;
  s.state = RESULT_TALLY;
  s.stateTimer = 0;
  s.nextScene = 0;
  s.choice = 0;
  s.namePosition = s.gridX = s.gridY = 0;
  s.rankPosition = 11;
  s.newStageBest = s.ranked = s.arcadeFinal = s.arcadeContinue = s.replaySaved = 0;
  s.savedReplayNumber = -1;
  s.arcadeTotalList.clear();
  s.unlockList.clear();
  s.input = InputState{};
  for (i32& slot : s.name) slot = kLetterBlank;
  s.alpha = ResultAlphas{};
  s.rankingPulse = s.replayNamePulse = s.promptPulse = s.badgePulse = 0.0f;

  // The time bonus may be negative: the result slots hold it as its two's complement.
  if (ps.mode == 2) {
    // The factor is slightly below 1/60 and the cast cuts the fraction, so 3600 frames give 59.976
    // and count as 59 seconds.
    const f32 seconds = (f32)ps.playFrames * 0.01666f;
    s.tally[0] = (i32)seconds;
    s.tally[2] = s.tally[3] = s.tally[4] = 0;
    s.state = RESULT_MATCH_TALLY;
  } else {
    s.tally[0] = (i32)ps.results[RESULT_SCORE];
    s.tally[2] = (i32)ps.results[RESULT_COMBO];
    s.tally[3] = (i32)ps.results[RESULT_TIME_BONUS];
    s.tally[4] = (i32)ps.results[RESULT_TOTAL];
  }
  s.tally[1] = (i32)ps.results[RESULT_SHIELD];
  s.evaluation = (i32)ps.results[RESULT_EVALUATION];

  s.offscreenTarget = CreateRenderTarget(640, 480, nullptr);
  s.offscreenDepth = CreateDepthBuffer(1024, 1024, nullptr);
  s.system = CreateTextureFromPack("mdl\\menuMdl.dat", "result_system", 1, nullptr);
  s.weaponPlate = CreateTextureFromPack("mdl\\addMdl.dat", "weapon_plate", 1, nullptr);
  s.camera = CreateCamera();
  s.letters.clear();
  LetterTexturesLoad(s.letters);
  ResultLetterGridBuild(s.LetterGrid);

  const u32 stage = ps.stage < kStageCount ? ps.stage : 9;
  BackgroundStart(BackgroundResultTable[stage]);

  ReplayHeader& h = gReplayRecord.header;
  const u32 stageScore = ps.mode == 2 ? (u32)s.tally[0] : (u32)s.tally[4];
  // Stored before the arcade sum below, which reads the header's scores and has to find this
  // stage's score already in place.
  h.score[stage] = stageScore;
  h.rank[stage] = (u32)s.evaluation;

  if (ps.mode == 1) {
    // An arcade run goes on after end reason 0, except at stages 0 and 7, which close the run;
    // with another end reason it is totalled at once.
    if (ps.endReason == 0 && stage != 0 && stage != 7) {
      s.arcadeContinue = 1;
    } else {
      u32 sum = 0;
      for (u32 i = 0; i < kReplayStages; ++i) {
        if (h.played[i] != 1) continue;
        s.arcadeTotalList.push_back(ArcadeTotalEntry{(i32)i, (i32)h.score[i]});
        sum += h.score[i];
      }
      // Pushed last because ResultArcadeTotalDraw lays out the final entry as the sum.
      s.arcadeTotalList.push_back(ArcadeTotalEntry{9, (i32)sum});
      s.arcadeFinal = 1;
      h.totalScore = sum;
    }
  } else if (ps.mode == 0) {
    h.totalScore = (u32)s.tally[4];
  }

  if (!Playback()) {
    const u32 d = ps.difficulty < 4 ? ps.difficulty : 0;
    // The comparison is strict, so equalling the stored score is not a new best.
    if (ps.mode != 2 && gRankingData.bestScore[d][stage] < s.tally[4]) {
      gRankingData.bestScore[d][stage] = s.tally[4];
      s.newStageBest = 1;
    }
    if (s.arcadeFinal) {
      s.rankPosition = ResultRankPosition(gRankingData.ranking[d], (i32)h.totalScore);
      s.ranked = s.rankPosition < 10 ? 1 : 0;
    }
    if (ps.mode == 2) ResultMatchRecordUpdate(gRankingData.matchRecord[d][stage], s.evaluation, s.tally[0]);
    gSystemData.resultCount += 1;
    ResultUnlockCheck();
  }

  FadeSet(4);
  CommentSet("COM_NONE", 0);
  MenuNameSet(6);
  BgmRequest(0, true);
  gSceneState.needsInit = 0;
  SceneLogBanner("Result", "Init orver");
}

namespace {

void EnterPrompt() {
  ResultState& s = gResultState;
  s.state = RESULT_REPLAY_PROMPT;
  s.choice = 0;
  CommentSet("COM_RESULT_REPLAYCONFIR", 0);
}

void EnterLeaving() {
  gResultState.state = RESULT_LEAVING;
  FadeSet(1);
}

void EnterRanking() {
  gResultState.state = RESULT_RANKING_ENTRY;
  CommentSet("COM_RESULT_RANKING", 0);
}

}  // namespace

// After the tally, the save prompt or the saved notice: the notices when there are any, else
// the fade-out.
void ResultNoticesOrLeave() {
  ResultState& s = gResultState;
  CommentSet("COM_NONE", 0);
  if (!s.unlockList.empty()) {
    s.state = RESULT_UNLOCK_NOTICE;
    s.choice = 0;
  } else {
    EnterLeaving();
  }
}

// An arcade final goes to its total list first, and ResultArcadeTotalUpdate then picks the ranking
// entry, the prompt or the fade-out. Otherwise playback and a continuing run skip the replay
// prompt, which is left to live plays that end here.
void ResultTallyUpdate() {
  ResultState& s = gResultState;
  // During playback of a continuing arcade run the tally moves on without a press once the timer
  // passes 500, so the replay can run on unattended.
  const bool byItself = Playback() && s.arcadeContinue && s.stateTimer > 500;
  if (!MenuPressed(s.input, MenuDecide) && !byItself) return;
  SoundEffectPlay(MENU_SOUND_DECIDE);
  s.stateTimer = 0;
  if (s.arcadeFinal) {
    s.state = RESULT_ARCADE_TOTAL;
  } else if (s.ranked) {
    EnterRanking();
  } else if (Playback() || s.arcadeContinue) {
    ResultNoticesOrLeave();
  } else {
    EnterPrompt();
  }
}

void ResultMatchTallyUpdate() {
  ResultState& s = gResultState;
  if (!MenuPressed(s.input, MenuDecide)) return;
  s.stateTimer = 0;
  if (Playback()) {
    EnterLeaving();
  } else {
    EnterPrompt();
    SoundEffectPlay(MENU_SOUND_DECIDE);
  }
}

void ResultArcadeTotalUpdate() {
  ResultState& s = gResultState;
  if (!MenuPressed(s.input, MenuDecide)) return;
  SoundEffectPlay(MENU_SOUND_DECIDE);
  s.stateTimer = 0;
  if (s.ranked)
    EnterRanking();
  else if (Playback())
    EnterLeaving();
  else
    EnterPrompt();
}

namespace {

// The conditions are worked out afresh each frame, so the panel of a state just left fades out
// while the next one waits and fades in. The waits count from the state change: tally row 0 starts
// after 50, row 4 after 90 and the evaluation after 150.
void RampsUpdate() {
  ResultState& s = gResultState;
  ResultAlphas& a = s.alpha;
  const i32 st = s.state, t = s.stateTimer;
  const bool tally = st == RESULT_TALLY || st == RESULT_MATCH_TALLY;
  SceneAlphaRamp(&a.tally, st == RESULT_TALLY && t > 10, 0.025f, 0.05f);
  for (i32 i = 0; i < 5; ++i) SceneAlphaRamp(&a.row[i], tally && t > 50 + 10 * i, 0.025f, 0.05f);
  SceneAlphaRamp(&a.evaluation, tally && t > 150, 0.025f, 0.025f);
  SceneAlphaRamp(&a.matchTally, st == RESULT_MATCH_TALLY && t > 10, 0.025f, 0.05f);
  SceneAlphaRamp(&a.arcadeTotal, st == RESULT_ARCADE_TOTAL && t > 10, 0.025f, 0.05f);
  SceneAlphaRamp(&a.rankingEntry, st == RESULT_RANKING_ENTRY && t > 10, 0.05f, 0.05f);
  SceneAlphaRamp(&a.replayName, st == RESULT_REPLAY_NAME && t > 10, 0.05f, 0.05f);
  SceneAlphaRamp(&a.replayPrompt, st == RESULT_REPLAY_PROMPT && t > 10, 0.05f, 0.05f);
  SceneAlphaRamp(&a.replaySaved, st == RESULT_REPLAY_SAVED && t > 10, 0.05f, 0.05f);
  SceneAlphaRamp(&a.unlockNotice, st == RESULT_UNLOCK_NOTICE && t > 10, 0.025f, 0.025f);
  SceneAlphaRamp(&a.unlockPanel, st == RESULT_UNLOCK_NOTICE, 0.025f, 0.025f);
}

}  // namespace

void ResultUpdate() {
  ResultState& s = gResultState;
  if (gSceneState.needsInit) ResultInit();
  SceneReadMenuInput(&s.input);
  BackgroundUpdateAll();

  // The handler may change s.state, so the state it ran in is kept for the sound check. A press
  // before the timer reaches 150 zeroes it, and the sound is then not played.
  const i32 ran = s.state;
  bool leave = false;
  switch (s.state) {
    case RESULT_TALLY: ResultTallyUpdate(); break;
    case RESULT_MATCH_TALLY: ResultMatchTallyUpdate(); break;
    case RESULT_ARCADE_TOTAL: ResultArcadeTotalUpdate(); break;
    case RESULT_RANKING_ENTRY: ResultRankingEntryUpdate(); break;
    case RESULT_REPLAY_NAME: ResultReplayNameUpdate(); break;
    case RESULT_REPLAY_PROMPT: ResultReplayPromptUpdate(); break;
    case RESULT_REPLAY_SAVED: ResultReplaySavedUpdate(); break;
    case RESULT_UNLOCK_NOTICE: ResultUnlockNoticeUpdate(); break;
    case RESULT_LEAVING: leave = !gFade.active; break;
    default: break;
  }
  if ((ran == RESULT_TALLY || ran == RESULT_MATCH_TALLY) && s.stateTimer == 150)
    SoundEffectPlay(kSoundEvaluation);

  s.frameCounter = SceneCounterStep(s.frameCounter);
  s.stateTimer = SceneCounterStep(s.stateTimer);
  RampsUpdate();

  if (leave)
    ResultExit();
  else
    ResultDraw();
  FadeUpdate();
}

void ResultExit() {
  ResultState& s = gResultState;
  SceneLogBanner("Result", "Exit start");
  SceneRelease(s.offscreenDepth);
  SceneRelease(s.offscreenTarget);
  SceneRelease(s.system);
  SceneRelease(s.weaponPlate);
  SceneRelease(s.camera);
  for (Texture*& t : s.letters) SceneRelease(t);
  s.letters.clear();
  s.arcadeTotalList.clear();
  s.unlockList.clear();
  BackgroundStopAll();

  const MenuSelection& m = gMenuSelection;
  // A continuing arcade run goes straight back to the game at the following stage, whatever the
  // menu selection holds: after stage 3, startStage becomes 4.
  if (s.arcadeContinue) {
    gMenuSelection.startStage = gPlayState.stage + 1;
    SetupPlay(0);
    s.nextScene = SCENE_GAME;
  } else {
    if (m.replayKind == 1 || m.mode == 1)
      s.nextScene = SCENE_TITLE;
    else if (m.mode == 2)
      s.nextScene = SCENE_MATCH;
    else
      s.nextScene = SCENE_STAGE;
    // Comes after the choice by mode because an intro run goes to the title whichever mode it
    // played.
    if (m.introRun == 1) s.nextScene = SCENE_TITLE;
  }
  SystemDataSave();
  RankingDataSave();
  SceneSwitch(SCENE_RESULT, s.nextScene);
  SceneLogBanner("Result", "Exit orver");
}
