// The memory view's picture: the list band with a page of twelve entries, the detail band with
// the chosen replay's name, mode, hyper type, difficulty, total and loadout beside its played
// stages, the display choice, and the message of an empty folder. Every number a replay file
// brings picks a picture only after it has been checked.
#include <cmath>

#include "engine/primitive2d.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/frontend/scene_frame.h"
#include "game/frontend/title.h"
#include "game/frontend/title_memory.h"
#include "game/player/action_table.h"
#include "game/shell/geometry.h"
#include "game/shell/menu_name.h"

namespace {

// Letter skips this index, so a blank place in a name costs no draw call.
constexpr u32 kBlankLetter = 73;
constexpr u32 kLetterCount = 75;

// A cell of "menu_replay" given by its top-left corner and size.
RECT Cell(i32 x, i32 y, i32 w, i32 h) { return RECT{x, y, x + w - 1, y + h - 1}; }

void Picture(Texture* t, i32 l, i32 tp, i32 r, i32 b, const RECT& src, u32 alpha) {
  if (!t) return;
  const RECT dst = {l, tp, r, b};
  t->Draw(&dst, 0.0f, &src, SceneColour(alpha, 0xFFFFFF), BLEND_NORMAL);
}

void Replay(i32 l, i32 tp, i32 r, i32 b, const RECT& src, u32 alpha) {
  Picture(gTitleState.replay, l, tp, r, b, src, alpha);
}

void Letter(u32 index, i32 l, i32 tp, u32 alpha) {
  const std::vector<Texture*>& letters = gTitleState.letters;
  // The last test covers a list that holds fewer pictures than kLetterCount.
  if (index == kBlankLetter || index >= kLetterCount || index >= letters.size()) return;
  // Letters are 20 pixels wide but names set them 15 apart, so neighbours overlap by 5.
  Picture(letters[index], l, tp, l + 20, tp + 20, RECT{0, 0, 32, 32}, alpha);
}

void Fill(i32 l, i32 t, i32 r, i32 b, u32 colour) {
  const RECT rect = {l, t, r, b};
  FillRect(&rect, colour);
}

void HLine(i32 y, u32 colour) { DrawLine(0.0f, (f32)y, 640.0f, (f32)y, colour); }

// Maps a level of 0 to 1 onto a grey between 223 and 255, packed as RGB: level 0.5 gives 239,
// which is 0xEFEFEF. A band whose level drops is dimmed only slightly.
u32 Grey(f32 level) {
  const u32 g = (u32)(i32)(255.0f - (1.0f - level) * 32.0f) & 0xFF;
  return g << 16 | g << 8 | g;
}

f32 Wave(i32 frameCounter, i32 period) {
  // The remainder is taken before the cast to float, so a large frame counter costs no precision.
  // With period 100, frame 25 gives 1 and frame 75 gives -1.
  return std::sin(kTwoPi * (f32)(frameCounter % period) / (f32)period);
}

void SmallDigit(i32 d, i32 l, i32 tp, i32 r, i32 b, u32 alpha) {
  if (d < 0 || d > 9) return;
  Replay(l, tp, r, b, Cell(500 + 20 * d, 100, 20, 32), alpha);
}

void LargeDigit(i32 d, i32 l, i32 tp, u32 alpha) {
  if (d < 0 || d > 9) return;
  Replay(l, tp, l + 16, tp + 16, Cell(950, 32 * d, 32, 32), alpha);
}

void Bands(f32 M) {
  const TitleState& s = gTitleState;
  // The bands start 20 pixels too tall on each side and close in as M rises: at M 0.5 the offset
  // is 10, and the list band runs from 40 to 160 instead of 50 to 150.
  const i32 o = (i32)(20.0f - M * 20.0f);
  const u32 band = SceneAlphaByte(M, 225.0f), opaque = SceneAlphaByte(M, 255.0f);
  const u32 black = SceneColour(opaque, 0);
  Fill(0, 50 - o, 640, 150 + o, SceneColour(band, Grey(s.memoryListAlpha)));
  Fill(0, 50 - o, 640, 70 + o, SceneColour(opaque, 0xE1E1E1));
  HLine(50 - o, black);
  HLine(70 + o, black);
  HLine(150 + o, black);
  Fill(0, 175 - o, 640, 375 + o, SceneColour(band, Grey(s.memoryDetailAlpha)));
  Fill(0, 175 - o, 640, 195 + o, SceneColour(band, 0xE1E1E1));
  HLine(175 - o, black);
  HLine(195 + o, black);
  HLine(375 + o, black);
  // The choice band opens with its own value instead of M, so it can come and go while the other
  // bands stay still.
  const f32 C = s.displayChoiceAlpha;
  const i32 c = (i32)(20.0f - C * 20.0f);
  Fill(0, 390 - c, 640, 430 + c, SceneColour(SceneAlphaByte(C, 225.0f), 0xFFFFFF));
  const u32 edge = SceneColour(SceneAlphaByte(C, 255.0f), 0);
  HLine(390 - c, edge);
  HLine(430 + c, edge);
}

void ListPage(f32 M) {
  const TitleState& s = gTitleState;
  const i32 count = (i32)s.replayHeaders.size();
  // Integer division rounds down to the start of the page: cursor 14 gives 14 / 12 * 12 = 12, so
  // the second page shows entries 12 to 23.
  const i32 first = s.replayCursor / kMemoryPageSize * kMemoryPageSize;
  const u32 opaque = SceneAlphaByte(M, 255.0f);
  for (i32 i = 0; i < kMemoryPageSize && first + i < count; ++i) {
    const i32 index = first + i;
    // Entries run down columns of three, four columns to a page: i = 4 lands in column 1, row 1,
    // at x 180 and y 110. ListUpdate's steps of 1 and 3 depend on this layout.
    const i32 x = 30 + 150 * (i / 3), y = 90 + 20 * (i % 3);
    if (index == s.replayCursor)
      Replay(x - 85, y, x + 210, y + 10, Cell(560, 0, 360, 20),
             SceneAlphaByte(M, 96.0f + 48.0f * Wave(s.frameCounter, 100)));
    // Two places only, counted from 00; the remainder on the tens keeps the digit within 0 to 9,
    // so entry 123 shows 23.
    SmallDigit(index / 10 % 10, x - 5, y - 6, x + 5, y + 6, opaque);
    SmallDigit(index % 10, x + 5, y - 6, x + 15, y + 6, opaque);
    const ReplayHeader& h = s.replayHeaders[(size_t)index];
    for (i32 k = 0; k < 7; ++k) Letter(h.playerName[k], x + 20 + 15 * k, y - 10, opaque);
  }
  // Arrows toward the pages before and after this one.
  const i32 bob = (i32)(4.0f * Wave(s.frameCounter, 50));
  // The bob is subtracted on the left and added on the right, so both groups of arrows swing
  // outward and inward together.
  for (i32 k = 0; k < 3; ++k) {
    if (first > 0) Replay(2 + 8 * k - bob, 85, 32 + 8 * k - bob, 115, Cell(600 + 30 * k, 50, 30, 30), 255);
    if (first + kMemoryPageSize < count)
      Replay(592 + 8 * k + bob, 85, 622 + 8 * k + bob, 115, Cell(690 + 30 * k, 50, 30, 30), 255);
  }
}

void Detail(const ReplayHeader& h, u32 alpha) {
  // Name, mode, hyper type and difficulty, 25 pixels apart.
  const i32 labels[4] = {100, 132, 164, 196};
  for (i32 r = 0; r < 4; ++r) {
    const i32 y = 207 + 25 * r;
    Replay(-10, y - 8, 130, y + 8, Cell(0, labels[r], 280, 32), alpha);
  }
  for (i32 k = 0; k < 7; ++k) Letter(h.playerName[k], 150 + 15 * k, 197, alpha);
  if (h.mode <= 2) Replay(152, 226, 248, 238, Cell(300, 24 * (i32)h.mode, 192, 24), alpha);
  if (h.hyperType <= 1) Replay(152, 251, 248, 263, Cell(300, 100 + 24 * (i32)h.hyperType, 192, 24), alpha);
  if (h.difficulty <= 3) Replay(152, 276, 248, 288, Cell(300, 160 + 24 * (i32)h.difficulty, 192, 24), alpha);
  i32 y = 307;
  // Only mode 1 has a total row. It pushes the loadout down by 25 pixels, from y 307 to 332.
  if (h.mode == 1) {
    Replay(-10, y - 8, 130, y + 8, Cell(0, 228, 280, 32), alpha);
    i32 rest = MemoryShownScore(h.totalScore);
    i32 x = 231;
    // Digits are set from right to left, and the loop body runs at least once, so a score of 0
    // still shows a 0. For 120 the digits 0, 2 and 1 land at x 231, 217 and 203.
    do {
      SmallDigit(rest % 10, x - 5, y - 8, x + 7, y + 8, alpha);
      rest /= 10;
      x -= 14;
    } while (rest > 0);
    Replay(245, y - 8, 285, y + 8, Cell(0, 990, 80, 32), alpha);
    y += 25;
  }
  for (i32 k = 0; k < 3; ++k) {
    const i32 x = 20 + 80 * k;
    Replay(x, y - 8, x + 80, y + 4, Cell(300, 380 + 24 * k, 160, 24), alpha);
    const u32 weapon = h.loadout[0][k];
    // The loadout holds actions, not weapon numbers, and comes from the file, so it is checked
    // before it indexes the table. An action out of range leaves the slot label without a plate.
    if (weapon >= (u32)kPlayerActionCount) continue;
    const i32 w = (i32)WeaponRecordTable[weapon].weaponNumber;
    // Plates stand 21 to a column: number 25 is column 1, row 4, so its cell starts at x 160, y
    // 96.
    Picture(gTitleState.weaponPlate, x, y + 5, x + 80, y + 17, Cell(160 * (w / 21), 24 * (w % 21), 160, 24), alpha);
  }
}

// Row j is the position among the played stages and matches stageCursor, while st is the real
// stage that picks the label, score and rank. Keep the two apart: with stages 0 and 2 played, row
// 1 reads score[2].
void PlayedStages(const ReplayHeader& h, u32 alpha, f32 M) {
  const TitleState& s = gTitleState;
  const std::vector<u32> stages = MemoryPlayedStages(h);
  const bool choosing = s.memoryStep == MEMORY_STAGE || s.memoryStep == MEMORY_DISPLAY;
  const u32 half = alpha / 2;
  for (size_t j = 0; j < stages.size(); ++j) {
    const i32 y = 218 + 25 * (i32)j;
    const u32 st = stages[j];
    if ((i32)j == s.stageCursor && choosing)
      Replay(290, y - 18, 630, y + 2, Cell(560, 0, 360, 20),
             SceneAlphaByte(M, 96.0f + 48.0f * Wave(s.frameCounter, 100)));
    const i32 labelY = h.mode == 2 ? 312 + 32 * (i32)st : 300 + 32 * (i32)st;
    Replay(300, y - 16, 440, y, Cell(0, labelY, 280, 32), alpha);
    if (h.mode == 2) {
      // In mode 2 the score field holds a clear time in seconds. 754 splits into 1, 2, 3 and 4 and
      // reads 12:34; the extra 10 pixels before the third digit leave room for the sign drawn
      // after the loop.
      const i32 t = MemoryShownSeconds(h.score[st]);
      const i32 digits[4] = {t / 600, t % 600 / 60, t % 60 / 10, t % 10};
      for (i32 k = 0; k < 4; ++k) LargeDigit(digits[k], 450 + 14 * k + (k >= 2 ? 10 : 0), y - 16, alpha);
      Replay(479, y - 14, 491, y - 2, Cell(90, 990, 24, 24), alpha);
    } else {
      // Seven places: a larger score shows its last seven digits.
      i32 rest = MemoryShownScore(h.score[st]);
      const i32 digits = NumberDigitCount(rest);
      // All seven places are filled from the right, with leading zeros at half alpha: 1234 shows
      // three faint zeros before four full digits.
      for (i32 k = 0; k < 7; ++k) {
        LargeDigit(rest % 10, 530 - 14 * k, y - 16, k < digits ? alpha : half);
        rest /= 10;
      }
      Replay(548, y - 12, 588, y + 4, Cell(0, 990, 80, 32), alpha);
    }
    if (h.rank[st] <= 6) Replay(600, y - 22, 610, y + 8, Cell(500 + 40 * (i32)h.rank[st], 300, 40, 120), alpha);
  }
}

void DisplayChoice(f32 M) {
  const TitleState& s = gTitleState;
  // The pulse advances once per call of this function, not in the update, so its speed follows the
  // drawing. A cycle takes about 40 calls, and subtracting 1 keeps the remainder instead of
  // dropping it.
  TitleChoicePulse += 0.025f;
  if (TitleChoicePulse > 1.0f) TitleChoicePulse -= 1.0f;
  const f32 C = s.displayChoiceAlpha;
  if (s.memoryStep == MEMORY_DISPLAY) {
    // The ring grows from its centre while it fades: at pulse 0.5 it reaches 20 pixels out with
    // half its alpha. The centre, 400 or 560, is the middle of the chosen label.
    const i32 d = (i32)(TitleChoicePulse * 40.0f);
    const i32 cx = 400 + 160 * s.displayChoice;
    Replay(cx - d, 410 - d, cx + d, 410 + d, Cell(330, 930, 80, 80),
           SceneAlphaByte((1.0f - TitleChoicePulse) * C * M, 128.0f));
  }
  const u32 chosen = SceneAlphaByte(C * M, 255.0f), other = SceneAlphaByte(C * M, 128.0f);
  Replay(340, 402, 460, 418, Cell(300, 300, 240, 32), s.displayChoice == 0 ? chosen : other);
  Replay(500, 402, 620, 418, Cell(300, 332, 240, 32), s.displayChoice == 1 ? chosen : other);
  Replay(474, 404, 486, 416, Cell(120, 990, 32, 32), chosen);
}

}  // namespace

void TitleMemoryDraw() {
  const TitleState& s = gTitleState;
  const f32 M = s.memoryAlpha;
  if (M <= 0.0f) return;
  const u32 opaque = SceneAlphaByte(M, 255.0f);
  Begin2D(BLEND_NORMAL);
  Fill(0, 0, 640, 480, SceneColour(SceneAlphaByte(M, 32.0f), 0xFFFFFF));
  Fill(0, 0, 640, 40, SceneColour(opaque, 0));
  Fill(0, 440, 640, 480, SceneColour(opaque, 0));
  End2D();
  MenuNameDraw(M);

  if (s.memoryStep != MEMORY_EMPTY) {
    // Bands come before labels and entries, because later draws cover earlier ones.
    Begin2D(BLEND_NORMAL);
    Bands(M);
    End2D();
    Replay(10, 52, 130, 68, Cell(0, 0, 240, 32), opaque);
    Replay(20, 177, 140, 193, Cell(0, 32, 240, 32), opaque);
    Replay(290, 177, 410, 193, Cell(0, 64, 240, 32), opaque);
    ListPage(M);
    if (s.replayCursor >= 0 && s.replayCursor < (i32)s.replayHeaders.size()) {
      const ReplayHeader& h = s.replayHeaders[(size_t)s.replayCursor];
      // MoveReplayCursor sets memoryEntryAlpha to 0, so only the details and stages fade in anew;
      // the bands and the list keep the alpha of the view.
      const u32 alpha = SceneAlphaByte(s.memoryEntryAlpha * M, 255.0f);
      Detail(h, alpha);
      PlayedStages(h, alpha, M);
    }
  }
  DisplayChoice(M);
  if (s.memoryStep == MEMORY_EMPTY) {
    // The message band closes in by the same 20 pixels as the bands of the filled view.
    const i32 o = (i32)(20.0f - M * 20.0f);
    Begin2D(BLEND_NORMAL);
    Fill(0, 210 - o, 640, 270 + o, SceneColour(opaque, 0xFFFFFF));
    HLine(210 - o, SceneColour(opaque, 0x646464));
    HLine(270 + o, SceneColour(opaque, 0x646464));
    End2D();
    Replay(195, 232, 445, 248, Cell(300, 790, 500, 32), opaque);
  }
}
