// Scene 8, the result screen: the stage's tally and evaluation, the stage and boss-battle
// records, the arcade run's continue or total list and its ranking name, the replay save with
// its name, the unlocks and their notices, and the choice of the next scene.
#pragma once
#include <vector>

#include "engine/types.h"
#include "game/shell/input.h"

class Camera;
class Surface;
class Texture;
struct RankingRow;

enum ResultStateNumber : i32 {
  RESULT_TALLY = 100,
  RESULT_MATCH_TALLY = 120,
  RESULT_ARCADE_TOTAL = 150,
  RESULT_RANKING_ENTRY = 200,
  RESULT_REPLAY_NAME = 500,
  RESULT_REPLAY_PROMPT = 510,
  RESULT_REPLAY_SAVED = 520,
  RESULT_UNLOCK_NOTICE = 600,
  RESULT_LEAVING = 900,
};

// One row of the arcade total list; stage 9 is the total row.
struct ArcadeTotalEntry {
  i32 stage;
  i32 score;
};

// UnlockId: a weapon's first PlayerAction (below 1000), or one of the modes.
enum : i32 {
  UNLOCK_STAGE8 = 1000,
  UNLOCK_MATCH_MODE = 1001,
  UNLOCK_FOURTH_DIFFICULTY = 1002,
  UNLOCK_WEAPON_SETTING = 1003,
};

// LetterIndex values of the grid with a meaning of their own.
constexpr i32 kLetterBlank = 73;
constexpr i32 kLetterEnd = 74;
constexpr i32 kLetterGridWidth = 13;
constexpr i32 kLetterGridHeight = 6;

struct ResultAlphas {
  f32 evaluation;
  f32 row[5];
  f32 rankingEntry, replayName, replayPrompt, replaySaved, unlockNotice, unlockPanel;
  f32 tally, matchTally, arcadeTotal;
};

struct ResultState {
  i32 frameCounter = 0;
  i32 state = RESULT_TALLY;
  i32 stateTimer = 0;
  InputState input{};
  i32 nextScene = 0;
  i32 choice = 0;
  i32 namePosition = 0, gridX = 0, gridY = 0;
  i32 name[7] = {};
  // The row a finished live arcade run took in its difficulty's table: 0 to 9, 10 not
  // ranked, 11 none. The Title's record view highlights it once and puts 11 back.
  i32 rankPosition = 11;
  u8 newStageBest = 0, ranked = 0, arcadeFinal = 0, arcadeContinue = 0, replaySaved = 0;
  i32 savedReplayNumber = -1;
  std::vector<ArcadeTotalEntry> arcadeTotalList;
  std::vector<i32> unlockList;
  ResultAlphas alpha{};
  i32 tally[5] = {};
  i32 evaluation = 0;
  i32 LetterGrid[kLetterGridWidth * kLetterGridHeight] = {};
  Texture* system = nullptr;
  Texture* weaponPlate = nullptr;
  Camera* camera = nullptr;
  std::vector<Texture*> letters;
  Surface* offscreenTarget = nullptr;
  Surface* offscreenDepth = nullptr;
  // Each panel's own pulse phase, stepped by its draw.
  f32 rankingPulse = 0.0f, replayNamePulse = 0.0f, promptPulse = 0.0f, badgePulse = 0.0f;
};
extern ResultState gResultState;

void ResultInit();
void ResultExit();
void ResultDraw();

// State handlers.
void ResultTallyUpdate();
void ResultMatchTallyUpdate();
void ResultArcadeTotalUpdate();
void ResultRankingEntryUpdate();
void ResultReplayNameUpdate();
void ResultReplayPromptUpdate();
void ResultReplaySavedUpdate();
void ResultUnlockNoticeUpdate();
void ResultUnlockCheck();
// The notices when the unlock list holds any (help line hidden), else the fade-out.
void ResultNoticesOrLeave();

// The row a total takes in a ranking table: 0 to 9, 10 when row 9 already beats it. A total
// equal to a stored score ranks above it.
i32 ResultRankPosition(const RankingRow rows[10], i32 total);
// A boss battle's records ([1] best time, 0 none; [2] best evaluation) after a result.
void ResultMatchRecordUpdate(u32 record[3], i32 evaluation, i32 seconds);
// Fills the letter grid: 13 columns by 6 rows, -1 empty.
void ResultLetterGridBuild(i32 grid[kLetterGridWidth * kLetterGridHeight]);
// One cursor step on the grid, wrapping, skipping empty cells in the same direction.
void ResultGridStep(const i32 grid[kLetterGridWidth * kLetterGridHeight], i32* x, i32* y, i32 dx, i32 dy);

// The digit display. The digit of place k (0 the units) of a places-wide number, or -1 for a
// place above the value's digits (drawn clear); a negative value shows as 0.
i32 ResultNumberDigit(i32 value, i32 places, i32 k);
// The four digits of a clear time in seconds as mm:ss; 100 minutes or more show 99:59.
void ResultTimeDigits(i32 seconds, i32 digits[4]);

// Drawing pieces, in drawing order.
void ResultBackgroundDraw();
void ResultFrameDraw();
void ResultTallyDraw();
void ResultMatchTallyDraw();
void ResultArcadeTotalDraw();
void ResultRankingEntryDraw();
void ResultReplayPromptDraw();
void ResultReplayNameDraw();
void ResultReplaySavedDraw();
void ResultUnlockNoticeDraw();
void ResultEvaluationDraw();
// The panel band and heading every panel starts with.
void ResultPanelBandDraw(f32 alpha, i32 headingRow);
// A picture (skipped while it did not load), at depth 0 in the normal blend.
void ResultPictureDraw(Texture* picture, const RECT& destination, const RECT& source, u32 colour);
// Digit d of the sheet's digit cells; d outside 0 to 9 draws nothing.
void ResultDigitDraw(i32 digit, const RECT& destination, u32 colour);
