// The title's record view: the arcade ranking tables of EASY, NORMAL and HARD, ten rows of rank,
// name and score, with the row a finished arcade run took pulsing on its own page.
#include <cmath>

#include "engine/primitive2d.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/frontend/result.h"
#include "game/frontend/scene_frame.h"
#include "game/frontend/title.h"
#include "game/shell/comment.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/menu_name.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"

namespace {

constexpr u32 kBlankLetter = 73;
// Index of the digit 0 in the letter list; the others follow in order, so 7 is letter 59.
constexpr u32 kDigitLetter = 52;

// Row r starts to show 5r frames after row 0.
void RestartRowStagger() {
  // A negative alpha serves as a delay, since TitleRecordDraw skips a row while its value is below
  // zero. Row 3 starts at -0.75 and row 9 at -2.25.
  for (int r = 0; r < 10; ++r) gTitleState.recordRowAlpha[r] = -0.25f * (f32)r;
}

void DrawPicture(Texture* t, i32 l, i32 tp, i32 r, i32 b, const RECT& src, u32 alpha) {
  if (!t) return;
  const RECT dst = {l, tp, r, b};
  t->Draw(&dst, 0.0f, &src, SceneColour(alpha, 0xFFFFFF), BLEND_NORMAL);
}

// A letter of a name slot or a digit; an index outside the 75 letters (the blank among them)
// draws nothing, so a damaged ranking file cannot reach past the list.
void DrawLetter(u32 index, i32 l, i32 tp, u32 alpha) {
  const std::vector<Texture*>& letters = gTitleState.letters;
  if (index == kBlankLetter || index >= 75 || index >= letters.size()) return;
  const RECT src = {0, 0, 32, 32};
  DrawPicture(letters[index], l, tp, l + 20, tp + 20, src, alpha);
}

void Line(i32 y, u32 alpha) { DrawLine(0.0f, (f32)y, 640.0f, (f32)y, SceneColour(alpha, 0)); }

}  // namespace

void TitleRecordOpen() {
  TitleState& s = gTitleState;
  s.state = TITLE_RECORD;
  s.stateCounter = 0;
  s.recordTable = 0;
  // 11 matches none of the rows 0 to 9, so a view opened from the menu highlights nothing.
  gResultState.rankPosition = 11;
  RestartRowStagger();
  CommentSet("COM_RANKING_MAIN", 0);
  MenuNameSet(2);
}

void TitleRecordUpdate() {
  TitleState& s = gTitleState;
  if (MenuPressed(s.input, INPUT_STATE_RIGHT)) {
    // The three pages wrap round in both directions, and each turn restarts the row delays so that
    // the new table builds up again from the top.
    if (++s.recordTable > 2) s.recordTable = 0;
    RestartRowStagger();
    SoundEffectPlay(MENU_SOUND_PAGE);
  }
  if (MenuPressed(s.input, INPUT_STATE_LEFT)) {
    if (--s.recordTable < 0) s.recordTable = 2;
    RestartRowStagger();
    SoundEffectPlay(MENU_SOUND_PAGE);
  }
  if (MenuPressed(s.input, MenuCancel)) {
    s.state = TITLE_MAIN_MENU;
    s.frameCounter = 0;
    SoundEffectPlay(MENU_SOUND_CANCEL);
    CommentSet(TitleItemComment(TITLE_ITEM_RECORD), 1);
    // Drops the highlight of a finished run, so it doesn't show up when the view is next drawn.
    gResultState.rankPosition = 11;
  }
}

void TitleRecordDraw() {
  const TitleState& s = gTitleState;
  const f32 A = s.recordAlpha;
  if (A <= 0.0f) return;
  Begin2D(BLEND_NORMAL);
  const RECT screen = {0, 0, 640, 480};
  FillRect(&screen, SceneColour(SceneAlphaByte(A, 205.0f), 0xFFFFFF));
  const u32 opaque = SceneAlphaByte(A, 255.0f);
  const RECT barTop = {0, 0, 640, 40}, barBottom = {0, 440, 640, 480};
  FillRect(&barTop, SceneColour(opaque, 0));
  FillRect(&barBottom, SceneColour(opaque, 0));
  MenuNameDraw(A);

  // The header band starts 8 pixels too tall on each side and closes in: at A 0.5 it runs from 78
  // to 102 instead of 82 to 98.
  const i32 o = (i32)(8.0f - A * 8.0f);
  const RECT header = {0, 82 - o, 640, 98 + o};
  FillRect(&header, SceneColour(opaque, 0xE1E1E1));
  Line(82 - o, opaque);
  Line(98 + o, opaque);
  DrawPicture(s.ranking, 10, 84, 70, 96, RECT{100, 0, 219, 23}, opaque);
  const i32 t = s.recordTable;
  DrawPicture(s.ranking, 90, 84, 150, 96, RECT{100, 24 + 24 * t, 219, 47 + 24 * t}, opaque);

  // An index outside 0 to 3 falls back to the first table before it reaches the ranking array.
  const i32 table = t >= 0 && t < 4 ? t : 0;
  // rankPosition alone doesn't say which table it belongs to; the difficulty just played does, so
  // the other pages show no pulse.
  const bool highlightPage = (i32)gPlayState.difficulty == t;
  for (i32 r = 0; r < 10; ++r) {
    // y is the bottom edge of the row: row 0 spans 118 to 142 and row 9 spans 388 to 412.
    const i32 y = 142 + 30 * r;
    const f32 R = s.recordRowAlpha[r];
    const i32 a = (i32)(A * R * 255.0f);
    // This must come before the cast to u32, which would turn the negative value of a waiting row
    // into a huge one.
    if (a < 0) continue;
    const u32 rowAlpha = (u32)(a > 255 ? 255 : a);
    const RECT band = {0, y - 24, 640, y};
    FillRect(&band, SceneColour(rowAlpha, 0xFFFFFF));
    if (r == gResultState.rankPosition && highlightPage) {
      // One pulse takes 100 frames and swings the alpha between 64 and 128, before A scales it.
      const f32 wave = std::sin(kTwoPi * (f32)(s.frameCounter % 100) / 100.0f);
      const u32 p = SceneColour(SceneAlphaByte(A, 96.0f + 32.0f * wave), 0x8080FF);
      const u32 none = SceneColour(0, 0x8080FF);
      // The highlight is made of two mirrored halves that meet at x 320.
      const RECT left = {-40, y - 24, 320, y}, right = {320, y - 24, 680, y};
      const u32 leftColours[4] = {none, p, p, none};
      const u32 rightColours[4] = {p, none, none, p};
      FillGradientRect(&left, leftColours);
      FillGradientRect(&right, rightColours);
    }
    Line(y - 24, rowAlpha);
    Line(y, rowAlpha);
    DrawPicture(s.ranking, 98, y - 20, 162, y - 4, RECT{0, 24 * r, 99, 24 * r + 23}, rowAlpha);

    const RankingRow& row = gRankingData.ranking[table][r];
    for (i32 k = 0; k < 7; ++k) DrawLetter(row.name[k], 180 + 20 * k, y - 22, rowAlpha);
    const i32 digits = NumberDigitCount(row.score);
    i32 rest = row.score;
    // Eight places are filled from the right, leading zeros at half strength: 1200 shows four
    // faint zeros and then its own digits. A score with more digits loses its front ones.
    for (i32 k = 0; k < 8; ++k) {
      const i32 d = rest % 10;
      rest /= 10;
      const u32 alpha = SceneAlphaByte(A * R, k < digits ? 255.0f : 128.0f);
      // The remainder of a negative score is negative or 0; a negative one becomes the blank
      // letter instead of an index below the digits.
      DrawLetter(d >= 0 ? kDigitLetter + (u32)d : kBlankLetter, 480 - 20 * k, y - 22, alpha);
    }
    DrawPicture(s.ranking, 505, y - 16, 535, y, RECT{400, 0, 439, 19}, rowAlpha);
  }
  End2D();
}
