// The Result scene's pieces driven directly: the digit display, the ranking row a total takes,
// the letter grid and its two name entries, the save prompt and the replay file, the unlocks and
// their notices, and the boss-battle records. Sound gates show which menu sounds a call asked for.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "game/frontend/result.h"
#include "game/frontend/scene_frame.h"
#include "game/shell/comment.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/replay.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"
#include "tests/game/shell/shell_fixture.h"

namespace {

// Tests here call the scene's handlers without running the program, so whatever a handler reads
// from the play, the saves, the replay or the fade has to be set up by hand. Those are globals
// shared by all tests, which is why SetUp puts them back to a known start.
class ResultPieces : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    gResultState = ResultState{};
    // A zeroed slot would read as letter 0, so untyped slots need the blank value. It is 73 in the
    // rows checked below.
    for (i32& slot : gResultState.name) slot = kLetterBlank;
    // The grid lives inside gResultState, so it has to be built after the state is cleared. The
    // cursor and name handlers read their cells from it.
    ResultLetterGridBuild(gResultState.LetterGrid);
    gPlayState.mode = 0;
    gPlayState.replayKind = 0;
    gPlayState.stage = 1;
    gPlayState.difficulty = 0;
    for (u32& r : gPlayState.results) r = 0;
    gSystemData = SystemData{};
    gRankingData = RankingData{};
    gReplayRecord.header = ReplayHeader{};
    for (auto& words : gReplayRecord.log.words) words.clear();
    gFade = FadeState{};
    ConfigDataSetDefaults(&gConfigRecord);
    // Set after the defaults so that sound requests reach the gates whatever the defaults choose;
    // Sounds() depends on it.
    gConfigRecord.soundEffectsOff = 0;
    ReopenGates();
  }
  void TearDown() override {
    gResultState = ResultState{};
    SaveFolderTest::TearDown();
  }

  // Puts mayPlay back to 1 on all gates, so that a 0 found later comes from a sound requested
  // since this call.
  static void ReopenGates() {
    for (SoundEffectGate& g : gSoundEffect.gates) g = {0, 1, 0};
  }
  // Lists the ids whose gate has closed, in ascending order. Comparing with a one-element list
  // therefore also proves that no other sound was asked for, though a sound asked for twice still
  // shows once.
  static std::vector<i32> Sounds() {
    std::vector<i32> out;
    for (i32 id = 0; id < kSoundEffectIdCount; ++id)
      if (gSoundEffect.gates[id].mayPlay == 0) out.push_back(id);
    return out;
  }
  // The scene's input for one call: the given entries pressed, the rest up; gates reopened.
  static void Press(std::initializer_list<u32> entries) {
    // Reopened before the handler runs, so Sounds() tells of the latest press alone and not of
    // those before it.
    ReopenGates();
    gResultState.input = InputState{};
    for (u32 e : entries) gResultState.input.state[e] = 3;
  }
  // One press handled by the current state's handler.
  static void Step(void (*handler)(), std::initializer_list<u32> entries) {
    Press(entries);
    handler();
  }
  // Three bytes are enough to occupy a number. They are no real replay, and the size later shows
  // whether the scene wrote over the file.
  void TouchReplay(int number) {
    char name[32];
    snprintf(name, sizeof name, "replay/tesk%03d.rpl", number);
    Write(name, {1, 2, 3});
  }
};

// Place 0 is the units and -1 marks a place left blank. Seven places of 12345678 give 2345678, the
// top digit being cut off, while 0 still shows one digit in the units.
TEST(ResultDigits, NumbersShowWithoutLeadingZerosAndTheirLowestPlaces) {
  struct Case {
    i32 value, places;
    std::vector<i32> shown;  // places 0 upward
  } cases[] = {
      {0, 7, {0, -1, -1, -1, -1, -1, -1}},
      {12345678, 7, {8, 7, 6, 5, 4, 3, 2}},
      {12345678, 8, {8, 7, 6, 5, 4, 3, 2, 1}},
      {905, 7, {5, 0, 9, -1, -1, -1, -1}},
      // A slow clear's negative total shows as 0, never as a digit below 0.
      {-1234, 7, {0, -1, -1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    std::vector<i32> got;
    for (i32 k = 0; k < c.places; ++k) got.push_back(ResultNumberDigit(c.value, c.places, k));
    EXPECT_EQ(got, c.shown) << c.value << " in " << c.places;
  }
}

// Tens of minutes come first: 754 seconds is 12 * 60 + 34, shown as 1 2 3 4. Times from 6000 up
// are held at 99:59, and negative ones at 00:00.
TEST(ResultDigits, ClearTimesShowAsMinutesAndSeconds) {
  struct Case {
    i32 seconds;
    std::vector<i32> digits;
  } cases[] = {
      {754, {1, 2, 3, 4}}, {65, {0, 1, 0, 5}}, {0, {0, 0, 0, 0}}, {5999, {9, 9, 5, 9}},
      // 100 minutes and more do not fit the two minute digits.
      {6000, {9, 9, 5, 9}}, {40000, {9, 9, 5, 9}}, {-5, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    i32 d[4];
    ResultTimeDigits(c.seconds, d);
    EXPECT_EQ(std::vector<i32>(d, d + 4), c.digits) << c.seconds;
  }
}

TEST_F(ResultPieces, RankPositionAndTheInsertedRow) {
  RankingRow* rows = gRankingData.ranking[2];
  for (i32 r = 0; r < 10; ++r) rows[r].score = 1000 - 100 * r;  // 1000 .. 100
  struct Case {
    i32 total, position;
  } cases[] = {{1000, 0}, {5000, 0}, {950, 1}, {100, 9}, {150, 9}, {99, 10}, {-3, 10}};
  // The position is the first row whose score is not above the total. 950 passes 1000 and stops at
  // 900, giving 1; an equal total goes above the old row, so 100 gives 9; 99 passes all ten rows
  // and gives 10, which is off the table.
  for (const Case& c : cases) EXPECT_EQ(ResultRankPosition(rows, c.total), c.position) << c.total;

  // The ranking name finished: the row goes in where the position says, the rows below move
  // down and the last drops.
  gPlayState.difficulty = 2;
  // The row's weapons come from the loadout of the stage just played, so the test fills entry 3 of
  // the header's loadouts to match.
  gPlayState.stage = 3;
  // Equal to the score already in row 3, so the new row must take index 3 and push the old 700 to
  // index 4.
  gReplayRecord.header.totalScore = 700;
  const u32 loadout[3] = {55, 70, 63};
  for (i32 k = 0; k < 3; ++k) gReplayRecord.header.loadout[3][k] = loadout[k];
  ResultState& s = gResultState;
  s.state = RESULT_RANKING_ENTRY;
  // With all seven slots filled, one decide finishes the entry, even though the test leaves the
  // cursor on the first cell.
  s.namePosition = 7;
  for (i32 k = 0; k < 7; ++k) s.name[k] = k + 10;
  Step(ResultRankingEntryUpdate, {MenuDecide});
  EXPECT_EQ(s.state, RESULT_REPLAY_PROMPT);
  EXPECT_EQ(s.namePosition, 0);
  EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_DECIDE});
  std::vector<i32> scores;
  for (i32 r = 0; r < 10; ++r) scores.push_back(rows[r].score);
  // 100 has dropped off the end and 700 stands twice, so only the names can tell the new row from
  // the old one.
  EXPECT_EQ(scores, (std::vector<i32>{1000, 900, 800, 700, 700, 600, 500, 400, 300, 200}));
  for (i32 k = 0; k < 7; ++k) EXPECT_EQ(rows[3].name[k], (u32)(k + 10));
  for (i32 k = 0; k < 3; ++k) EXPECT_EQ(rows[3].weapon[k], loadout[k]);
  EXPECT_EQ(rows[4].name[0], 0u) << "the equal row that was there moved down";
}

// Cells are numbered row by row, 13 to a row, up to 61 at (9, 4). The last three cells of row 4
// are empty (-1) and the count resumes at 62 in row 5, whose last two cells are the blank and the
// end.
TEST_F(ResultPieces, LetterGridCellsAndCursorSteps) {
  const i32* g = gResultState.LetterGrid;
  auto at = [&](i32 x, i32 y) { return g[x + 13 * y]; };
  EXPECT_EQ(at(0, 0), 0);
  EXPECT_EQ(at(12, 1), 25);
  EXPECT_EQ(at(0, 2), 26);
  EXPECT_EQ(at(9, 4), 61);
  EXPECT_EQ(at(10, 4), -1);
  EXPECT_EQ(at(12, 4), -1);
  EXPECT_EQ(at(0, 5), 62);
  EXPECT_EQ(at(11, 5), kLetterBlank);
  EXPECT_EQ(at(12, 5), kLetterEnd);

  struct Case {
    i32 x, y, dx, dy, toX, toY;
  } cases[] = {
      {9, 4, 1, 0, 0, 4},   {10, 3, 0, 1, 10, 5}, {10, 5, 0, -1, 10, 3}, {0, 4, -1, 0, 9, 4},
      {0, 0, -1, 0, 12, 0}, {12, 0, 0, -1, 12, 5}, {12, 5, 0, 1, 12, 0}, {12, 3, 1, 0, 0, 3},
  };
  // A step skips empty cells and wraps within its own row or column. Right from (9, 4) passes
  // columns 10 to 12 and lands on (0, 4); down from (10, 3) passes the empty (10, 4) and lands on
  // (10, 5).
  for (const Case& c : cases) {
    i32 x = c.x, y = c.y;
    ResultGridStep(g, &x, &y, c.dx, c.dy);
    EXPECT_EQ(x, c.toX) << c.x << "," << c.y << " by " << c.dx << "," << c.dy;
    EXPECT_EQ(y, c.toY) << c.x << "," << c.y << " by " << c.dx << "," << c.dy;
  }
}

TEST_F(ResultPieces, BackspaceBlanksTheSlotAheadAndKeepsTheLetterBefore) {
  ResultState& s = gResultState;
  s.state = RESULT_RANKING_ENTRY;
  gReplayRecord.header.totalScore = 10;
  // Letters 1, 2, 3 typed from the first row.
  for (i32 k = 1; k <= 3; ++k) {
    // The cursor starts on letter 0 and moves one cell right before each decide, so the letters
    // typed are 1, 2 and 3 in slots 0 to 2.
    Step(ResultRankingEntryUpdate, {INPUT_STATE_RIGHT});
    EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_CURSOR});
    Step(ResultRankingEntryUpdate, {MenuDecide});
    EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_PAGE});
  }
  EXPECT_EQ(s.namePosition, 3);
  Step(ResultRankingEntryUpdate, {MenuCancel});
  EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_CANCEL});
  // The position goes back to 2 but slot 2 still holds letter 3, which is why the finished row
  // below reads 1, 2, 3 and not 1, 2.
  EXPECT_EQ(s.namePosition, 2);
  // From the cursor's cell (3, 0): left three times, up once reaches the end cell.
  for (u32 key : {INPUT_STATE_LEFT, INPUT_STATE_LEFT, INPUT_STATE_LEFT, INPUT_STATE_LEFT, INPUT_STATE_UP})
    Step(ResultRankingEntryUpdate, {key});
  // The cursor went (3, 0), (2, 0), (1, 0), (0, 0), then wrapped to (12, 0), and up from row 0
  // wrapped to (12, 5).
  ASSERT_EQ(s.LetterGrid[s.gridX + 13 * s.gridY], kLetterEnd);
  Step(ResultRankingEntryUpdate, {MenuDecide});
  const RankingRow& row = gRankingData.ranking[0][0];
  EXPECT_EQ(row.score, 10);
  EXPECT_EQ(std::vector<u32>(row.name, row.name + 7), (std::vector<u32>{1, 2, 3, 73, 73, 73, 73}));
}

TEST_F(ResultPieces, SevenLettersHoldTheCursorOnTheEndCellAndBackspaceAtTheStart) {
  ResultState& s = gResultState;
  s.state = RESULT_RANKING_ENTRY;
  // The cursor is never moved, so all seven slots take letter 0.
  for (i32 k = 0; k < 7; ++k) Step(ResultRankingEntryUpdate, {MenuDecide});
  EXPECT_EQ(s.namePosition, 7);
  Step(ResultRankingEntryUpdate, {INPUT_STATE_DOWN});
  EXPECT_TRUE(Sounds().empty()) << "the cursor cannot move";
  EXPECT_EQ(s.gridX, 12);
  EXPECT_EQ(s.gridY, 5);
  Step(ResultRankingEntryUpdate, {MenuCancel});
  // Slots count from 0, so the position now points at the seventh letter, which is still there.
  // Being below 7 is what frees the cursor again.
  EXPECT_EQ(s.namePosition, 6);
  EXPECT_EQ(s.name[6], 0) << "slot 7 keeps its letter";
  // Down from the end cell at (12, 5) wraps to row 0.
  Step(ResultRankingEntryUpdate, {INPUT_STATE_DOWN});
  EXPECT_EQ(s.gridY, 0) << "free again";

  // The ranking entry ignores a backspace at the first slot; the replay entry goes back to the
  // prompt.
  s.namePosition = 0;
  Step(ResultRankingEntryUpdate, {MenuCancel});
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(s.state, RESULT_RANKING_ENTRY);
  s.state = RESULT_REPLAY_NAME;
  // Starts at 1 so that the 0 expected after going back proves the prompt is reset to saving.
  s.choice = 1;
  Step(ResultReplayNameUpdate, {MenuCancel});
  EXPECT_EQ(s.state, RESULT_REPLAY_PROMPT);
  EXPECT_EQ(s.choice, 0);
  EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_CANCEL});
}

TEST_F(ResultPieces, SavePromptChoices) {
  ResultState& s = gResultState;
  s.state = RESULT_REPLAY_PROMPT;
  // The name and the cursor both start away from their defaults, to show that deciding to save
  // moves the cursor home but keeps the letters, so a name typed for the ranking is offered again
  // for the replay.
  s.name[0] = 5;
  s.gridX = 4;
  Step(ResultReplayPromptUpdate, {INPUT_STATE_RIGHT});
  EXPECT_EQ(s.choice, 1);
  Step(ResultReplayPromptUpdate, {INPUT_STATE_LEFT});
  EXPECT_EQ(s.choice, 0);
  EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_CURSOR});
  Step(ResultReplayPromptUpdate, {MenuDecide});
  EXPECT_EQ(s.state, RESULT_REPLAY_NAME);
  EXPECT_EQ(s.gridX, 0);
  EXPECT_EQ(s.name[0], 5) << "the name slots are kept";

  // Not saving: the notices when there are any, else the fade-out.
  for (bool notices : {false, true}) {
    s.state = RESULT_REPLAY_PROMPT;
    s.unlockList.clear();
    if (notices) s.unlockList.push_back(UNLOCK_WEAPON_SETTING);
    // The pass without notices starts the fade. Left active, it would make the pass with notices
    // fail its check that no fade has begun.
    gFade = FadeState{};
    // Cancel does not leave the prompt; it only moves the choice to not saving, and the decide
    // after it acts on that choice.
    Step(ResultReplayPromptUpdate, {MenuCancel});
    EXPECT_EQ(s.choice, 1);
    EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_CANCEL});
    Step(ResultReplayPromptUpdate, {MenuDecide});
    EXPECT_EQ(s.state, notices ? RESULT_UNLOCK_NOTICE : RESULT_LEAVING);
    if (notices) {
      // The same field that held the prompt's choice of 1 now indexes the unlock list, so it must
      // go back to 0 or the first notice would be skipped.
      EXPECT_EQ(s.choice, 0) << "the first notice";
    }
    EXPECT_EQ(gFade.active, notices ? 0 : 1);
  }
}

TEST_F(ResultPieces, ReplaySavedUnderTheFirstFreeNumber) {
  SaveFolderCreate("replay");
  struct Case {
    std::vector<int> present;
    int number;  // -1: nothing written
  } cases[] = {{{}, 0}, {{0, 2}, 1}, {{0, 1, 2, 3, 4, 5, 6}, 7}};
  for (const Case& c : cases) {
    // The folder outlives each case, so files of the last one must go first. The star stands
    // outside the quotes for the shell to expand it.
    system(("rm -f '" + Native("replay") + "'/*").c_str());
    for (int n : c.present) TouchReplay(n);
    ResultState& s = gResultState;
    s.state = RESULT_REPLAY_NAME;
    // Both fields still hold the previous case's outcome, which could otherwise pass for this
    // one's.
    s.replaySaved = 0;
    s.savedReplayNumber = -1;
    // (12, 5) is the end cell, so a single decide finishes the name and saves. With 0 and 2
    // present the file takes 1: the lowest gap is used, not the number after the highest.
    s.gridX = 12;
    s.gridY = 5;
    s.name[0] = 9;
    // SetUp cleared the header, and the file written here has to be accepted by ReplayLoad below.
    gReplayRecord.header.magic = kReplayMagic;
    gReplayRecord.header.version = kReplayVersion;
    Step(ResultReplayNameUpdate, {MenuDecide});
    EXPECT_EQ(s.state, RESULT_REPLAY_SAVED) << c.number;
    EXPECT_EQ(s.savedReplayNumber, c.number);
    EXPECT_EQ(s.replaySaved, 1);
    EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_DECIDE});
    char name[32];
    snprintf(name, sizeof name, "replay/tesk%03d.rpl", c.number);
    ReplayHeader back{};
    ReplayInputLog log;
    ASSERT_TRUE(ReplayLoad(&back, GamePath(name).c_str(), &log)) << name;
    EXPECT_EQ(back.playerName[0], 9u);
    EXPECT_EQ(back.playerName[1], 73u);
  }

  // All hundred taken: nothing written, the error sound and the fade-out.
  for (int n = 0; n < 100; ++n) TouchReplay(n);
  ResultState& s = gResultState;
  s.state = RESULT_REPLAY_NAME;
  s.replaySaved = 0;
  s.savedReplayNumber = -1;
  gFade = FadeState{};
  Step(ResultReplayNameUpdate, {MenuDecide});
  EXPECT_EQ(s.state, RESULT_LEAVING);
  EXPECT_EQ(s.replaySaved, 0);
  EXPECT_EQ(s.savedReplayNumber, -1);
  EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_REFUSED});
  EXPECT_EQ(gFade.active, 1);
  // Still the three bytes put there by the test, so the last number was not overwritten when no
  // free one was left.
  EXPECT_EQ(Bytes("replay/tesk099.rpl").size(), 3u);

  // The saved notice leads to the notices or away.
  s.state = RESULT_REPLAY_SAVED;
  s.unlockList = {84};
  Step(ResultReplaySavedUpdate, {MenuDecide});
  EXPECT_EQ(s.state, RESULT_UNLOCK_NOTICE);
  EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_DECIDE});
}

// Lower evaluations are better and 5 is a failure. Stage 1 gives 115 at evaluation 1 but not at 2,
// while stage 8 gives 170 even when failed. Some ids have two roads: 84 comes from stage 3 or from
// a count of 30, and 1002 from stage 7 on hard or from a count of 50.
TEST_F(ResultPieces, UnlocksByCountStageEvaluationDifficultyAndMode) {
  struct Case {
    const char* what;
    u32 count, stage;
    i32 evaluation;
    u32 difficulty, mode;
    std::vector<i32> granted;
  } cases[] = {
      {"first result", 1, 1, 3, 0, 0, {1003}},
      {"count 5", 5, 2, 3, 0, 0, {59, 1003}},
      {"count 30", 30, 2, 3, 0, 0, {59, 55, 102, 120, 115, 84, 73, 1003}},
      {"count 50", 50, 2, 3, 0, 0, {59, 55, 102, 120, 115, 89, 84, 73, 106, 79, 1002, 1003}},
      {"stage 1 well", 2, 1, 1, 0, 0, {115, 1003}},
      {"stage 1 poorly", 2, 1, 2, 0, 0, {1003}},
      {"stage 3 on easy", 2, 3, 0, 0, 0, {84, 1003}},
      {"stage 3 on normal", 2, 3, 0, 1, 0, {84, 111, 1003}},
      {"stage 7 on hard", 2, 7, 4, 2, 0, {1000, 1001, 1002, 1003}},
      {"stage 7 on easy", 2, 7, 4, 0, 0, {1000, 1001, 1003}},
      {"stage 7 on hard at count 5", 5, 7, 0, 2, 0, {59, 1000, 1001, 1002, 1003}},
      {"stage 7 failed", 2, 7, 5, 2, 0, {1003}},
      {"stage 8 failed", 2, 8, 5, 0, 0, {170, 1003}},
      {"battle 15 failed on the fourth", 2, 15, 5, 3, 2, {156, 1003}},
      {"battle 15 on hard", 2, 15, 0, 2, 2, {1003}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // What is already unlocked is not granted again, so each case needs empty records. That is
    // also why 1003 turns up in every list.
    gSystemData = SystemData{};
    gSystemData.resultCount = c.count;
    gPlayState.stage = c.stage;
    gPlayState.results[RESULT_EVALUATION] = (u32)c.evaluation;
    gPlayState.difficulty = c.difficulty;
    gPlayState.mode = c.mode;
    gResultState.unlockList.clear();
    ResultUnlockCheck();
    // The order matters as well, since the notices step through this list from the front. It does
    // not follow the counts: 89, new at count 50, comes before 84, which count 30 already gives.
    EXPECT_EQ(gResultState.unlockList, c.granted);
    for (i32 id : c.granted) {
      if (id < 1000) {
        EXPECT_EQ(gSystemData.weaponUnlocked[id], 1) << id;
      }
    }
    EXPECT_EQ(gSystemData.finalStageCleared, 0);
    // The same result again grants nothing more.
    gResultState.unlockList.clear();
    // Only the list was emptied, so granting nothing here shows that the first call recorded its
    // unlocks in gSystemData.
    ResultUnlockCheck();
    EXPECT_TRUE(gResultState.unlockList.empty());
  }

  // Stage 8 cleared; the battle on the fourth difficulty opens from evaluation 2 in match mode.
  struct Flag {
    u32 stage;
    i32 evaluation;
    u32 mode;
    u8 finalCleared, battleOpen;
  } flags[] = {{8, 4, 0, 1, 0}, {8, 5, 0, 0, 0}, {12, 2, 2, 0, 1}, {12, 3, 2, 0, 0}, {12, 2, 0, 0, 0}};
  // Evaluation 4 still clears stage 8 and 5 does not. Stage 12 opens on difficulty index 3
  // although it was played on 1, but only in mode 2 and with evaluation 2 or better.
  for (const Flag& f : flags) {
    gSystemData = SystemData{};
    gSystemData.resultCount = 1;
    gPlayState.stage = f.stage;
    gPlayState.results[RESULT_EVALUATION] = (u32)f.evaluation;
    gPlayState.difficulty = 1;
    gPlayState.mode = f.mode;
    ResultUnlockCheck();
    EXPECT_EQ(gSystemData.finalStageCleared, f.finalCleared) << f.stage << " " << f.evaluation;
    EXPECT_EQ(gSystemData.stageOpen[3][f.stage], f.battleOpen) << f.stage << " " << f.evaluation << " " << f.mode;
  }
}

TEST_F(ResultPieces, UnlockNoticesStepThroughTheListThenLeave) {
  ResultState& s = gResultState;
  s.state = RESULT_UNLOCK_NOTICE;
  s.unlockList = {84, 73, 1003};
  // Set above 0 so that a reset can be seen. A step without a key stays on the notice, while each
  // decide that brings up another one starts its alpha again from 0.
  s.alpha.unlockNotice = 0.7f;
  Step(ResultUnlockNoticeUpdate, {});
  EXPECT_EQ(s.choice, 0);
  for (i32 k = 1; k <= 2; ++k) {
    Step(ResultUnlockNoticeUpdate, {MenuDecide});
    EXPECT_EQ(s.choice, k);
    EXPECT_EQ(s.alpha.unlockNotice, 0.0f);
    EXPECT_EQ(s.state, RESULT_UNLOCK_NOTICE);
    s.alpha.unlockNotice = 0.5f;
  }
  // The list has three entries, so the third decide finds no further notice and starts the
  // fade-out.
  Step(ResultUnlockNoticeUpdate, {MenuDecide});
  EXPECT_EQ(s.state, RESULT_LEAVING);
  EXPECT_EQ(gFade.active, 1);
  EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_DECIDE});
}

// Time and evaluation are kept apart, lower being better for both, so one record may join two
// plays: 90 seconds at grade 2 followed by 80 seconds at grade 3 leaves 80 and 2.
TEST(ResultMatchRecords, BestEvaluationAndBestTime) {
  struct Case {
    u32 time, evaluation;  // stored
    i32 newEvaluation, seconds;
    u32 toTime, toEvaluation;
  } cases[] = {
      {0, 6, 3, 100, 100, 3},    // first clear
      {90, 2, 3, 80, 80, 2},     // faster, worse grade
      {90, 2, 1, 95, 90, 1},     // better grade, slower
      {90, 6, 5, 30, 90, 5},     // a failure counts as 5, never a time
      {0, 4, 5, 30, 0, 4},
      {90, 3, 4, 89, 89, 3},     // evaluation 4 still records a time
      {90, 0, 0, 90, 90, 0},
  };
  for (const Case& c : cases) {
    // Index 1 is the time and index 2 the evaluation. A stored time of 0 means none yet, so the
    // first clear's 100 replaces it instead of losing to it.
    u32 record[3] = {0, c.time, c.evaluation};
    ResultMatchRecordUpdate(record, c.newEvaluation, c.seconds);
    EXPECT_EQ(record[1], c.toTime) << c.time << " " << c.evaluation << " " << c.newEvaluation << " " << c.seconds;
    EXPECT_EQ(record[2], c.toEvaluation) << c.time << " " << c.evaluation << " " << c.newEvaluation;
  }
}

}  // namespace
