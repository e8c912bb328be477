/*
 * Runs the in-game pause menu as a small state machine held in gPause. PauseCheck polls the pause
 * input and opens the menu in state 10, PauseUpdate carries it through 20, where the player
 * chooses, to 90, where it closes, and PauseDraw paints what the current alpha and cursor
 * describe. Opening and closing end when alpha reaches its limit, not after a counted time. Retry
 * and exit are passed on through endRequest and endReason in gPlayState.
 */
#include "game/shell/pause.h"

#include <cmath>

#include "engine/app_frame.h"
#include "engine/primitive2d.h"
#include "engine/texture.h"
#include "game/shell/comment.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/input.h"
#include "game/shell/menu_name.h"
#include "game/shell/sound_effect.h"

PauseState gPause = {0, 0, 0, -1, 0.0f, nullptr};

namespace {

const char* const kHelpKeys[3] = {"COM_PAUSE_RETURN", "COM_PAUSE_RETRY", "COM_PAUSE_EXIT"};

bool Playback() { return gPlayState.replayKind == 1; }

// Item 1 becomes "reset" in replay playback, with its own help and picture rows.
const char* HelpKey(i32 item) { return (item == 1 && Playback()) ? "COM_PAUSE_RESET" : kHelpKeys[item]; }
// Reset has picture row 3, behind the three ordinary items; the highlighted rows in PauseDraw
// start after these four.
i32 PictureIndex(i32 item) { return (item == 1 && Playback()) ? 3 : item; }

u32 White(u32 alpha) { return (alpha & 0xFF) << 24 | 0xFFFFFF; }

// Menu keys act on state 3, while PauseCheck opens the menu on state 1. Both read
// gPlayState.pauseInput, which PauseUpdate does not refresh itself.
bool Pressed(u32 index) { return gPlayState.pauseInput.state[index] == 3; }

}  // namespace

void PauseInit() {
  WriteLog("-------------------------->> Pause Init start <<--------------------------\n");
  gPause.active = 0;
  gPause.state = 0;
  gPause.timer = 0;
  gPause.cursor = -1;
  gPause.alpha = 0.0f;
  gPause.picture = CreateTextureFromPack("mdl\\menuMdl.dat", "pause", 1, nullptr);
  WriteLog("-------------------------->> Pause Init orver <<--------------------------\n");
}

void PauseExit() {
  WriteLog("-------------------------->> Pause Exit start <<--------------------------\n");
  if (gPause.picture) gPause.picture->Release();
  // Clearing the pointer keeps a second exit from releasing the picture twice and makes PauseDraw
  // skip it.
  gPause.picture = nullptr;
  WriteLog("-------------------------->> Pause Exit orver <<--------------------------\n");
}

void PauseCheck() {
  InputMask mask = 0;
  InputReadMask(&mask, 0, 1);
  InputUpdateStates(&gPlayState.pauseInput, &mask);
  if (gPlayState.pauseInput.state[INPUT_STATE_PAUSE] != 1) return;
  gPause.active = 1;
  gPause.timer = 0;
  gPause.state = 10;
  gPause.alpha = 0.0f;
  gPause.cursor = 0;
  CommentSet("COM_NONE", 0);
  MenuNameSet(8);
  SetFrameRate(60);
}

void PauseUpdate() {
  if (gPause.state == 10) {
    // The exact comparison works because the clamp at the end of this function stores 1.0f itself,
    // whatever rounding the 0.05 steps leave.
    if (gPause.alpha == 1.0f) {
      gPause.state = 20;
      gPause.timer = 0;
      gPause.cursor = 0;
      CommentSet("COM_PAUSE_RETURN", 0);
    }
  } else if (gPause.state == 20) {
    if (Pressed(INPUT_STATE_MAIN)) {
      gPause.state = 90;
      gPause.timer = 0;
      if (gPause.cursor == 0) {
        SoundEffectPlay(1);
      } else if (gPause.cursor == 1 || gPause.cursor == 2) {
        gPlayState.endRequest = 1;
        // Retry ends the stage with reason 20, exit with reason 10; return leaves both request
        // fields alone.
        gPlayState.endReason = gPause.cursor == 1 ? 20 : 10;
        FadeSet(1);
        SoundEffectPlay(0);
      }
    }
    if (Pressed(INPUT_STATE_DASH) || Pressed(INPUT_STATE_PAUSE)) {
      gPause.timer = 0;
      gPause.state = 90;
      SoundEffectPlay(1);
    }
    if (Pressed(INPUT_STATE_UP)) {
      // The cursor wraps: up from item 0 goes to 2, and down from 2 goes to 0.
      gPause.cursor = gPause.cursor <= 0 ? 2 : gPause.cursor - 1;
      SoundEffectPlay(2);
      CommentSet(HelpKey(gPause.cursor), 0);
    }
    if (Pressed(INPUT_STATE_DOWN)) {
      gPause.cursor = gPause.cursor >= 2 ? 0 : gPause.cursor + 1;
      SoundEffectPlay(2);
      CommentSet(HelpKey(gPause.cursor), 0);
    }
  } else if (gPause.state == 90) {
    // The menu stays active, and so drawn, until the fade-out has reached exactly zero.
    if (gPause.alpha == 0.0f) gPause.active = 0;
  }
  // The wrap at 10000 is a multiple of the 100-step pulse in PauseDraw, so the highlight does not
  // jump when the timer restarts.
  gPause.timer = (gPause.timer + 1) % 10000;
  if (gPause.state == 10 || gPause.state == 20) {
    if (gPause.alpha < 1.0f) gPause.alpha += 0.05f;
    if (gPause.alpha > 1.0f) gPause.alpha = 1.0f;
  } else {
    if (gPause.alpha > 0.0f) gPause.alpha -= 0.05f;
    if (gPause.alpha < 0.0f) gPause.alpha = 0.0f;
  }
}

void PauseDraw() {
  if (!gPause.active) return;
  const f32 a = gPause.alpha;
  Begin2D(1);
  RECT top = {0, 0, 640, 40}, bottom = {0, 440, 640, 480};
  u32 band = ((u32)(i32)(a * 200.0f) & 0xFF) << 24;
  FillRect(&top, band);
  FillRect(&bottom, band);
  End2D();
  MenuNameDraw(a);
  for (i32 i = 0; i < 3; ++i) {
    // The rows slide together as the menu opens: at alpha 0 they sit at 140, 240 and 340, at alpha
    // 1 at 190, 240 and 290. The middle row never moves.
    i32 y = 190 + 50 * i - (i32)((f32)(i - 1) * (1.0f - a) * -50.0f);
    // Half the strip height, shrinking from 40 to 20 pixels as alpha rises.
    i32 g = 20 + (20 - (i32)(a * 20.0f));
    Begin2D(1);
    RECT strip = {0, y - g, 640, y + g};
    FillRect(&strip, White((u32)(i32)(a * 205.0f)));
    u32 line = ((u32)(i32)(a * 255.0f) & 0xFF) << 24;
    DrawLine(0.0f, (f32)(y - g), 640.0f, (f32)(y - g), line);
    DrawLine(0.0f, (f32)(y + g), 640.0f, (f32)(y + g), line);
    End2D();
    if (!gPause.picture) continue;
    i32 k = PictureIndex(i);
    if (i == gPause.cursor && gPause.state == 20) {
      // One pulse lasts 100 updates and swings the highlight alpha between 48 and 144 at full
      // fade.
      f32 s = std::sin(6.28318531f * (f32)(gPause.timer % 100) / 100.0f);
      RECT dst = {220, y - 2, 420, y + 22};
      // Highlighted labels begin at 96, below four plain rows of 24: item 1 uses 24 to 47 plain
      // and 120 to 143 highlighted.
      RECT src = {0, 24 * k + 96, 199, 24 * k + 119};
      gPause.picture->Draw(&dst, 0.0f, &src, White((u32)(i32)((48.0f * s + 96.0f) * a)), 1);
    }
    RECT dst = {220, y - 12, 420, y + 12};
    RECT src = {0, 24 * k, 199, 24 * k + 23};
    gPause.picture->Draw(&dst, 0.0f, &src, White((u32)(i32)(a * 255.0f)), 1);
  }
  CommentDraw();
}
