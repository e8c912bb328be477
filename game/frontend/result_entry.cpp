// The Result scene's letter grid, its two name entries (the ranking name of a finished arcade
// run and the name of a saved replay), the save prompt, the replay file and the saved notice.
#include <cstring>

#include "engine/app_frame.h"
#include "engine/primitive2d.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/frontend/result.h"
#include "game/frontend/scene_frame.h"
#include "game/shell/comment.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/replay.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"

// Cells are numbered row by row, with -1 marking a hole. Row 4 stops after column 9, and row 5
// takes 3 off its index to close the gap. At a width of 13, row 4 ends on letter 61 and row 5
// starts on 62.
void ResultLetterGridBuild(i32 grid[kLetterGridWidth * kLetterGridHeight]) {
  for (i32 y = 0; y < kLetterGridHeight; ++y) {
    for (i32 x = 0; x < kLetterGridWidth; ++x) {
      const i32 v = x + kLetterGridWidth * y;
      i32 cell = v;
      if (y == 4 && x >= 10) cell = -1;
      if (y == 5) cell = v - 3;
      grid[v] = cell;
    }
  }
}

// Repeats the same step until it lands on a cell that is not a hole. Adding the size before the
// remainder keeps a step of -1 from column or row 0 from going negative. Down from row 3, column
// 11 skips the hole in row 4 and lands in row 5.
void ResultGridStep(const i32 grid[kLetterGridWidth * kLetterGridHeight], i32* x, i32* y, i32 dx, i32 dy) {
  // Every row and column holds a letter, so the walk always ends.
  do {
    *x = (*x + dx + kLetterGridWidth) % kLetterGridWidth;
    *y = (*y + dy + kLetterGridHeight) % kLetterGridHeight;
  } while (grid[*x + kLetterGridWidth * *y] < 0);
}

namespace {

// Decides what Cancel does at the first slot: a replay name goes back to the prompt, a ranking
// name stays where it is.
enum class Entry { Ranking, Replay };

// The grid entry both names share; true when the end cell was decided.
bool GridEntry(Entry entry) {
  ResultState& s = gResultState;
  // Position 7 means that all seven slots are filled, so the direction keys no longer move the
  // cursor.
  if (s.namePosition != 7) {
    static const struct {
      u32 key;
      i32 dx, dy;
    } kMoves[4] = {{INPUT_STATE_UP, 0, -1}, {INPUT_STATE_DOWN, 0, 1}, {INPUT_STATE_LEFT, -1, 0}, {INPUT_STATE_RIGHT, 1, 0}};
    // Directions are tested one by one, so two pressed in the same frame both move the cursor,
    // giving a diagonal step.
    for (const auto& m : kMoves) {
      if (!MenuPressed(s.input, m.key)) continue;
      ResultGridStep(s.LetterGrid, &s.gridX, &s.gridY, m.dx, m.dy);
      SoundEffectPlay(MENU_SOUND_CURSOR);
    }
  }
  // Read before the buttons, so a full name holds the cursor on the grid's last cell from the next
  // call on, and Decide then acts on that cell.
  if (s.namePosition == 7) {
    s.gridX = kLetterGridWidth - 1;
    s.gridY = kLetterGridHeight - 1;
  }
  if (MenuPressed(s.input, MenuCancel)) {
    // With nothing left to take back, the ranking entry ignores Cancel without a sound.
    if (s.namePosition == 0) {
      if (entry == Entry::Replay) {
        s.namePosition = 0;
        s.choice = 0;
        s.state = RESULT_REPLAY_PROMPT;
        s.stateTimer = 0;
        CommentSet("COM_RESULT_REPLAYCONFIR", 0);
        SoundEffectPlay(MENU_SOUND_CANCEL);
        return false;
      }
    } else {
      // Blanks the slot the next letter would go to and steps back onto the letter before it,
      // which stays until it is typed over.
      if (s.namePosition < 7) s.name[s.namePosition] = kLetterBlank;
      // Position 7 lies past the last slot, so from there only the position moves: 7 becomes 6 and
      // the seventh letter stays visible until it is replaced.
      --s.namePosition;
      SoundEffectPlay(MENU_SOUND_CANCEL);
    }
  }
  if (MenuPressed(s.input, MenuDecide)) {
    const i32 cell = s.LetterGrid[s.gridX + kLetterGridWidth * s.gridY];
    // Tested before the slot count, so a name can be ended early, even with no letter typed. The
    // caller plays the sound, because the outcome decides which one.
    if (cell == kLetterEnd) return true;
    if (s.namePosition < 7) {
      s.name[s.namePosition] = cell;
      ++s.namePosition;
      SoundEffectPlay(MENU_SOUND_PAGE);
    }
  }
  return false;
}

// Resets the position but leaves s.name untouched. The comment line and the sound are left to the
// caller.
void EnterReplayPrompt() {
  ResultState& s = gResultState;
  s.namePosition = 0;
  s.choice = 0;
  s.state = RESULT_REPLAY_PROMPT;
  s.stateTimer = 0;
}

}  // namespace

// Does nothing more until GridEntry reports the end cell. Then it packs the ranking row: fields 0
// to 6 hold the letters and 7 to 9 the loadout of the stage the run ended on.
void ResultRankingEntryUpdate() {
  ResultState& s = gResultState;
  if (!GridEntry(Entry::Ranking)) return;
  // A stage number outside the replay's range reads the loadout of stage 0 instead of indexing
  // past the table.
  const u32 stage = gPlayState.stage < kReplayStages ? gPlayState.stage : 0;
  const ReplayHeader& h = gReplayRecord.header;
  u32 fields[10];
  for (i32 k = 0; k < 7; ++k) fields[k] = (u32)s.name[k];
  for (i32 k = 0; k < 3; ++k) fields[7 + k] = h.loadout[stage][k];
  EnterReplayPrompt();
  RankingInsert((int)gPlayState.difficulty, (int)h.totalScore, fields);
  CommentSet("COM_RESULT_REPLAYCONFIR", 0);
  SoundEffectPlay(MENU_SOUND_DECIDE);
}

// When the name is ended, it goes into the replay header before the save, so the file carries it.
// The save's outcome then picks the next state: the saved notice or leaving.
void ResultReplayNameUpdate() {
  ResultState& s = gResultState;
  if (!GridEntry(Entry::Replay)) return;
  CommentSet("COM_NONE", 0);
  ReplayHeader& h = gReplayRecord.header;
  for (i32 k = 0; k < 7; ++k) h.playerName[k] = (u32)s.name[k];
  // The finder writes up to a full save path.
  char path[kSavePathSize] = {};
  const i32 number = ReplayFindFreeName(path);
  // Stays false both when no number is found and when the write fails, so the two cases share the
  // refusal branch below.
  bool saved = false;
  if (number >= 0) {
    WriteLog("%s\n", path);
    saved = ReplaySave(path, &h, &gReplayRecord.log);
  }
  s.stateTimer = 0;
  if (saved) {
    s.replaySaved = 1;
    s.savedReplayNumber = number;
    s.state = RESULT_REPLAY_SAVED;
    CommentSet("COM_RESULT_REPLAY_SAVE", 0);
    SoundEffectPlay(MENU_SOUND_DECIDE);
  } else {
    // A failed save does not return to the name entry; the scene starts to fade out at once.
    s.state = RESULT_LEAVING;
    CommentSet("COM_NONE", 0);
    FadeSet(1);
    SoundEffectPlay(MENU_SOUND_REFUSED);
  }
}

// Choice 0 goes on to the replay name and choice 1 declines it. Nothing is settled until Decide is
// pressed.
void ResultReplayPromptUpdate() {
  ResultState& s = gResultState;
  SceneChoiceStep(s.input, &s.choice);
  if (MenuPressed(s.input, MenuCancel)) {
    // Cancel only moves the choice to 1. As it is read before Decide, pressing both in one frame
    // declines the replay.
    s.choice = 1;
    SoundEffectPlay(MENU_SOUND_CANCEL);
  }
  if (!MenuPressed(s.input, MenuDecide)) return;
  SoundEffectPlay(MENU_SOUND_DECIDE);
  s.stateTimer = 0;
  if (s.choice == 0) {
    s.state = RESULT_REPLAY_NAME;
    s.namePosition = s.gridX = s.gridY = 0;
    CommentSet("COM_RESULT_REPLAY", 0);
  } else {
    ResultNoticesOrLeave();
  }
}

void ResultReplaySavedUpdate() {
  ResultState& s = gResultState;
  if (!MenuPressed(s.input, MenuDecide)) return;
  ResultNoticesOrLeave();
  s.stateTimer = 0;
  SoundEffectPlay(MENU_SOUND_DECIDE);
}

namespace {

// Source rectangles in the system picture name their last pixel, so 330 to 409 spans 80 pixels.
constexpr RECT kUnderline = {330, 900, 409, 979};
constexpr RECT kCursor = {250, 900, 329, 979};

// A sawtooth that repeats every 40 calls. Subtracting 1 instead of resetting to 0 keeps the
// remainder, so the rhythm stays even.
void PulseStep(f32* p) {
  *p += 0.025f;
  if (*p > 1.0f) *p -= 1.0f;
}

void LetterDraw(i32 letter, const RECT& dst, u32 colour) {
  const std::vector<Texture*>& letters = gResultState.letters;
  // Values without a picture are skipped, which also keeps a negative cell from indexing the
  // vector.
  if (letter < 0 || letter >= (i32)letters.size()) return;
  ResultPictureDraw(letters[(size_t)letter], dst, RECT{0, 0, 31, 31}, colour);
}

void BlackLines(f32 alpha, i32 y0, i32 y1) {
  const u32 c = SceneColour(SceneAlphaByte(alpha, 255.0f), 0);
  Begin2D(BLEND_NORMAL);
  DrawLine(150.0f, (f32)y0, 640.0f, (f32)y0, c);
  DrawLine(150.0f, (f32)y1, 640.0f, (f32)y1, c);
  End2D();
}

// The cursor grows out of its centre while it fades. With halfScale 40, p 0.5 and alpha 1 it is 40
// pixels square with an alpha byte of 64.
void CursorDraw(f32 alpha, f32 p, i32 halfScale, i32 cx, i32 cy) {
  const i32 h = (i32)((f32)halfScale * p);
  const f32 a = (1.0f - p) * alpha;
  ResultPictureDraw(gResultState.system, RECT{cx - h, cy - h, cx + h, cy + h}, kCursor,
                    SceneColour(SceneAlphaByte(a, 128.0f), 0xFFFFFF));
}

// The name entry panel both entries draw; the replay entry frames its slots and draws
// narrower grid letters.
void NameEntryDraw(f32 g, f32* pulse, i32 heading, bool replay) {
  const ResultState& s = gResultState;
  // Returning before PulseStep means the pulse stands still while the panel is hidden.
  if (g == 0.0f) return;
  PulseStep(pulse);
  const f32 p = *pulse;
  ResultPanelBandDraw(g, heading);
  for (i32 k = 0; k < 7; ++k) {
    const i32 x0 = 180 + 35 * k;
    ResultPictureDraw(s.system, RECT{x0, 143, x0 + 30, 153}, kUnderline, SceneColour(SceneAlphaByte(g, 64.0f), 0xFFFFFF));
    if (s.name[k] != kLetterBlank)
      LetterDraw(s.name[k], RECT{x0 + 3, 126, x0 + 27, 150}, SceneColour(SceneAlphaByte(g, 255.0f), 0xFFFFFF));
  }
  // Both sizes centre the first row on y 190 (178 + 12 or 180 + 10), which is where the grid
  // cursor is drawn.
  const i32 half = replay ? 10 : 12;
  const i32 top = replay ? 180 : 178;
  for (i32 j = 0; j < kLetterGridHeight; ++j) {
    for (i32 i = 0; i < kLetterGridWidth; ++i) {
      const i32 cell = s.LetterGrid[i + kLetterGridWidth * j];
      if (cell < 0) continue;
      const i32 c = 200 + 32 * i;
      const f32 scale = (i == s.gridX && j == s.gridY) ? 255.0f : 192.0f;
      LetterDraw(cell, RECT{c - half, top + 32 * j, c + half, top + 2 * half + 32 * j},
                 SceneColour(SceneAlphaByte(g, scale), 0xFFFFFF));
    }
  }
  // The lines close in as the panel appears: at g 0.25 the offset is 12, giving y 162 and 378, and
  // at g 1 they rest on 174 and 366.
  const i32 d16 = 16 - (i32)(16.0f * g);
  BlackLines(g, 174 - d16, 366 + d16);
  if (replay) BlackLines(g, 124 - d16, 156 + d16);
  // A full name has no next slot to mark, so only the grid cursor remains.
  if (s.namePosition < 7) CursorDraw(g, p, 35, 195 + 35 * s.namePosition, 140);
  CursorDraw(g, p, 40, 200 + 32 * s.gridX, 190 + 32 * s.gridY);
}

}  // namespace

void ResultRankingEntryDraw() {
  ResultState& s = gResultState;
  NameEntryDraw(s.alpha.rankingEntry, &s.rankingPulse, 3, false);
}

void ResultReplayNameDraw() {
  ResultState& s = gResultState;
  NameEntryDraw(s.alpha.replayName, &s.replayNamePulse, 5, true);
}

void ResultReplayPromptDraw() {
  ResultState& s = gResultState;
  const f32 h = s.alpha.replayPrompt;
  if (h == 0.0f) return;
  PulseStep(&s.promptPulse);
  ResultPanelBandDraw(h, 4);
  const i32 d20 = 20 - (i32)(20.0f * h);
  BlackLines(h, 210 - d20, 270 + d20);
  // Once the state has moved on, the panel may still be fading out; it then shows neither a cursor
  // nor a highlighted answer.
  const bool choosing = s.state == RESULT_REPLAY_PROMPT;
  if (choosing) CursorDraw(h, s.promptPulse, 40, 300 + 160 * s.choice, 240);
  const u32 white = SceneColour(SceneAlphaByte(h, 255.0f), 0xFFFFFF);
  ResultPictureDraw(s.system, RECT{372, 232, 388, 248}, RECT{200, 800, 231, 831}, white);
  for (i32 k = 0; k < 2; ++k) {
    // The two answers lie side by side in the picture, with the highlighted versions at y 900 and
    // the plain ones at y 940.
    const i32 top = (choosing && k == s.choice) ? 900 : 940;
    ResultPictureDraw(s.system, RECT{270 + 160 * k, 230, 330 + 160 * k, 250},
                      RECT{120 * k, top, 120 * k + 119, top + 39}, white);
  }
}

void ResultReplaySavedDraw() {
  const ResultState& s = gResultState;
  const f32 a = s.alpha.replaySaved;
  if (a == 0.0f) return;
  ResultPanelBandDraw(a, 8);
  const i32 d20 = 20 - (i32)(20.0f * a);
  const u32 grey = SceneColour(SceneAlphaByte(a, 255.0f), 0x646464);
  Begin2D(BLEND_NORMAL);
  DrawLine(150.0f, (f32)(210 - d20), 640.0f, (f32)(210 - d20), grey);
  DrawLine(150.0f, (f32)(270 + d20), 640.0f, (f32)(270 + d20), grey);
  End2D();
  const u32 white = SceneColour(SceneAlphaByte(a, 255.0f), 0xFFFFFF);
  ResultPictureDraw(s.system, RECT{252, 230, 508, 250}, RECT{512, 0, 1023, 39}, white);
  // A negative number is drawn as 000.
  const i32 n = s.savedReplayNumber < 0 ? 0 : s.savedReplayNumber;
  i32 place = 1;
  // Digits run from right to left, always three of them. For 47, the 7 goes to x 338, the 4 to 326
  // and a 0 to 314; above 999 only the last three digits show.
  for (i32 k = 0; k < 3; ++k, place *= 10)
    ResultDigitDraw((n / place) % 10, RECT{338 - 12 * k, 231, 350 - 12 * k, 249}, white);
}
