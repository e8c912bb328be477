/*
 * Runs and draws a nine-item settings list with two panels over it, one assigning pad buttons and
 * one reporting an absent pad. The shared handlers work on their host's state, cursor and input
 * through the pointers in ConfigScreenHost, and switch the host between list and panels by writing
 * its own state numbers. List changes go straight into gConfigRecord, while button choices wait in
 * padWork until the OK row copies them over. ConfigSub is one such host: ConfigSubInit loads the
 * picture, ConfigSubOpen starts the fade-in, ConfigSubUpdate steps the states, ConfigSubDraw shows
 * them and ConfigSubExit releases the picture.
 */
#include "game/frontend/config_screen.h"

#include <cmath>

#include "engine/app_frame.h"
#include "engine/primitive2d.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/frontend/scene_frame.h"
#include "game/shell/bgm.h"
#include "game/shell/comment.h"
#include "game/shell/geometry.h"
#include "game/shell/menu_name.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"

ConfigSubState gConfigSubState;

namespace {

// Indexed by ConfigItem, so the order must follow that enum.
const char* const kItemComments[CONFIG_ITEM_COUNT] = {
    "COM_CONFIG_WINDOW", "COM_CONFIG_SCREEN", "COM_CONFIG_TEXTURE", "COM_CONFIG_HYPER", "COM_CONFIG_SKIT",
    "COM_CONFIG_SE",     "COM_CONFIG_BGM",    "COM_CONFIG_KEY",     "COM_CONFIG_EXIT",
};

// The two-choice items: the value that left sets and the value that right sets.
struct TwoChoice {
  u32 left, right;
};
// Indexed by item from CONFIG_WINDOW to CONFIG_SKIT. The pairs do not all run the same way: left
// stores 0 for CONFIG_WINDOW but 1 for CONFIG_SCREEN.
const TwoChoice kTwoChoices[5] = {{0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 0}};

// The default branch serves CONFIG_SKIT, so callers check the item's range first.
u32 TwoChoiceValue(i32 item) {
  const ConfigRecord& c = gConfigRecord;
  switch (item) {
    case CONFIG_WINDOW: return c.fullScreen;
    case CONFIG_SCREEN: return c.screen32;
    case CONFIG_TEXTURE: return c.texture32;
    case CONFIG_HYPER: return c.hyperType;
    default: return c.skit;
  }
}

void TwoChoiceSet(i32 item, u32 value) {
  ConfigRecord& c = gConfigRecord;
  switch (item) {
    case CONFIG_WINDOW: c.fullScreen = (u8)value; break;
    case CONFIG_SCREEN: c.screen32 = (u8)value; break;
    case CONFIG_TEXTURE: c.texture32 = (u8)value; break;
    case CONFIG_HYPER: c.hyperType = value; break;
    default: c.skit = (u8)value; break;
  }
}

// Holds the level within 0 to 10: a step of +1 from 10 gives 11 and is cut back to 10.
i16 StepLevel(i16 level, i32 step) {
  i32 v = level + step;
  if (v < 0) v = 0;
  if (v > 10) v = 10;
  return (i16)v;
}

// Left (step -1) or right (+1) on the item under the cursor.
void ChangeValue(i32 item, i32 step) {
  ConfigRecord& c = gConfigRecord;
  if (item >= CONFIG_WINDOW && item <= CONFIG_SKIT) {
    const TwoChoice& t = kTwoChoices[item];
    // Each direction stores a fixed value rather than toggling, so pressing left twice leaves the
    // left choice set.
    TwoChoiceSet(item, step < 0 ? t.left : t.right);
  } else if (item == CONFIG_SE) {
    c.seLevel = StepLevel(c.seLevel, step);
    SoundEffectApplyVolume();
  } else if (item == CONFIG_BGM) {
    c.bgmLevel = StepLevel(c.bgmLevel, step);
    // Music plays while its level is set, also in a silent scene.
    BgmRequest(1, false);
    BgmApplyVolume();
  } else {
    // Leaving here skips the sound below, so KEY and EXIT stay silent.
    return;
  }
  SoundEffectPlay(MENU_SOUND_PAGE);
}

// Serves both the nine list items and the nine key panel rows; meant for steps of one, so 9
// becomes 0 and -1 becomes 8.
i32 Wrap9(i32 v) { return v < 0 ? 8 : v > 8 ? 0 : v; }

// The list and the key panel share one cursor, so it has to be set again on the way back. Without
// that, leaving by the panel's cancel row (8) would land on CONFIG_EXIT, which is also 8.
void BackToKeyItem(const ConfigScreenHost& h) {
  *h.state = h.listState;
  *h.cursor = CONFIG_KEY;
  *h.frameCounter = 0;
}

// Without a picture the cell is skipped, so the bands and panels drawn by Fill still appear.
void DrawCell(Texture* picture, i32 l, i32 t, i32 r, i32 b, const RECT& src, u32 alpha) {
  if (!picture) return;
  const RECT dst = {l, t, r, b};
  picture->Draw(&dst, 0.0f, &src, SceneColour(alpha, 0xFFFFFF), BLEND_NORMAL);
}

void Fill(i32 l, i32 t, i32 r, i32 b, u32 colour) {
  const RECT rect = {l, t, r, b};
  FillRect(&rect, colour);
}

void HLine(i32 y, u32 colour) { DrawLine(0.0f, (f32)y, 640.0f, (f32)y, colour); }

constexpr u32 kPanelGrey = 0x646464;

// The glows pulse over 100 frames between 48 and 144 at full level.
f32 GlowPulse(i32 frameCounter) { return std::sin(kTwoPi * (f32)(frameCounter % 100) / 100.0f) * 48.0f + 96.0f; }

// Rows are 36 pixels apart, from 60 for item 0 to 312 for CONFIG_KEY; EXIT stands apart at 398
// instead of following at 348.
i32 RowCentre(i32 item) { return item == CONFIG_EXIT ? 398 : 60 + 36 * item; }

void DrawValue(Texture* picture, i32 item, i32 x, i32 y, u32 alpha) {
  if (item >= CONFIG_WINDOW && item <= CONFIG_SKIT) {
    const TwoChoice& t = kTwoChoices[item];
    const bool leftChosen = TwoChoiceValue(item) == t.left;
    // The picture holds two strips per item, the chosen look and, 20 pixels lower, the other. For
    // CONFIG_SCREEN with value 1 the left choice is set, so the left cell reads from row 260 and
    // the right one from 280.
    const i32 selected = 220 + 40 * item, other = 240 + 40 * item;
    const i32 leftRow = leftChosen ? selected : other, rightRow = leftChosen ? other : selected;
    const i32 lx = x + (item == CONFIG_HYPER ? 220 : 230);
    const i32 rx = x + (item == CONFIG_WINDOW ? 370 : 360);
    DrawCell(picture, lx, y - 5, lx + 120, y + 15, RECT{240, leftRow, 359, leftRow + 19}, alpha);
    DrawCell(picture, x + 290, y - 5, x + 410, y + 15, RECT{240, 200, 359, 219}, alpha);
    DrawCell(picture, rx, y - 5, rx + 120, y + 15, RECT{360, rightRow, 479, rightRow + 19}, alpha);
  } else if (item == CONFIG_SE || item == CONFIG_BGM) {
    const i32 level = item == CONFIG_SE ? gConfigRecord.seLevel : gConfigRecord.bgmLevel;
    // A level of 3 draws three cells from column 450 and seven from column 470.
    for (i32 k = 0; k < 10; ++k) {
      const RECT src = k < level ? RECT{450, 0, 469, 19} : RECT{470, 0, 489, 19};
      DrawCell(picture, x + 255 + 20 * k, y - 5, x + 275 + 20 * k, y + 15, src, alpha);
    }
  }
}

}  // namespace

const char* ConfigItemComment(i32 item) {
  return item >= 0 && item < CONFIG_ITEM_COUNT ? kItemComments[item] : "COM_NONE";
}

// The key panel edits this copy, so its cancel row can leave without touching the record.
void ConfigPadBlockRead(u32 work[9]) {
  const ConfigRecord& c = gConfigRecord;
  for (int k = 0; k < 2; ++k) work[k] = c.padReserved[k];
  for (int k = 0; k < 7; ++k) work[2 + k] = c.padButton[k];
}

void ConfigPadBlockWrite(const u32 work[9]) {
  ConfigRecord& c = gConfigRecord;
  for (int k = 0; k < 2; ++k) c.padReserved[k] = work[k];
  for (int k = 0; k < 7; ++k) c.padButton[k] = work[2 + k];
}

// The inputs are handled one after another on the same cursor, so each sees what the one before
// did: down and up in one frame end on the item they began with.
bool ConfigScreenListUpdate(const ConfigScreenHost& h) {
  const InputState& in = *h.input;
  bool exit = false;
  if (MenuPressed(in, INPUT_STATE_DOWN)) {
    *h.cursor = Wrap9(*h.cursor + 1);
    CommentSet(ConfigItemComment(*h.cursor), 0);
    SoundEffectPlay(MENU_SOUND_CURSOR);
  }
  if (MenuPressed(in, INPUT_STATE_UP)) {
    *h.cursor = Wrap9(*h.cursor - 1);
    CommentSet(ConfigItemComment(*h.cursor), 0);
    SoundEffectPlay(MENU_SOUND_CURSOR);
  }
  // Cancel only moves to EXIT; a decide in the same frame then leaves.
  if (MenuPressed(in, MenuCancel)) {
    SoundEffectPlay(MENU_SOUND_CANCEL);
    *h.cursor = CONFIG_EXIT;
    CommentSet("COM_CONFIG_EXIT", 0);
  }
  if (MenuPressed(in, MenuDecide)) {
    if (*h.cursor == CONFIG_EXIT) {
      // Only reported to the caller; saving and closing are the host's part.
      exit = true;
    } else if (*h.cursor == CONFIG_KEY) {
      // The key panel opens only with pad 0 present. It starts on row 0 with a fresh copy of the
      // record's buttons, so choices cancelled earlier do not come back.
      if (InputPadPresent(0)) {
        *h.cursor = 0;
        *h.state = h.keyState;
        ConfigPadBlockRead(h.padWork);
        CommentSet("COM_CONFIG_KEY_SET", 0);
        SoundEffectPlay(MENU_SOUND_DECIDE);
      } else {
        *h.state = h.errorState;
        CommentSet("COM_CONFIG_KEY_ERROR", 0);
        SoundEffectPlay(MENU_SOUND_REFUSED);
      }
    }
  }
  // Left and right act on whatever item the earlier inputs left under the cursor (on EXIT and
  // KEY they do nothing).
  if (MenuPressed(in, INPUT_STATE_LEFT)) ChangeValue(*h.cursor, -1);
  if (MenuPressed(in, INPUT_STATE_RIGHT)) ChangeValue(*h.cursor, 1);
  return exit;
}

// Directions move the cursor, and a pad button acts on the row it stands on: it is stored in a
// slot row, or confirms on the OK and cancel rows.
void ConfigScreenKeyUpdate(const ConfigScreenHost& h) {
  const InputState& in = *h.input;
  if (MenuPressed(in, INPUT_STATE_UP) || MenuPressed(in, INPUT_STATE_LEFT)) {
    *h.cursor = Wrap9(*h.cursor - 1);
    SoundEffectPlay(MENU_SOUND_CURSOR);
  }
  if (MenuPressed(in, INPUT_STATE_DOWN) || MenuPressed(in, INPUT_STATE_RIGHT)) {
    *h.cursor = Wrap9(*h.cursor + 1);
    SoundEffectPlay(MENU_SOUND_CURSOR);
  }
  // Only the lowest button pressed this frame acts.
  i32 button = -1;
  // Button state 3 is a press made this frame. With buttons 2 and 5 going down together, the scan
  // stops at 2.
  for (i32 b = 0; b < 16; ++b) {
    if (h.padButtons[b] == 3) {
      button = b;
      break;
    }
  }
  if (button < 0) return;
  const i32 row = *h.cursor;
  if (row >= 0 && row < kConfigKeyOk) {
    // The slots start after the two carried words: button 5 on row 2 goes to padWork[4] and the
    // cursor moves to row 3. After the last slot, row 6, it reaches OK.
    h.padWork[2 + row] = (u32)button;
    *h.cursor = row + 1;
    SoundEffectPlay(MENU_SOUND_PAGE);
  } else if (row == kConfigKeyOk) {
    // Changes the record in memory only; ConfigSub writes it out when EXIT is decided in the list.
    ConfigPadBlockWrite(h.padWork);
    BackToKeyItem(h);
    // The button just pressed may now be a menu button: it counts as held, not pressed.
    for (u32 e = INPUT_STATE_MAIN; e <= INPUT_STATE_LOCK; ++e) h.input->state[e] = 2;
    SoundEffectPlay(MENU_SOUND_DECIDE);
    CommentSet("COM_CONFIG_KEY", 0);
  } else {
    // The record was not touched, so dropping the work copy is all that cancelling takes.
    BackToKeyItem(h);
    SoundEffectPlay(MENU_SOUND_CANCEL);
    CommentSet("COM_CONFIG_KEY", 0);
  }
}

void ConfigScreenErrorUpdate(const ConfigScreenHost& h) {
  if (MenuPressed(*h.input, MenuDecide) || MenuPressed(*h.input, MenuCancel)) {
    BackToKeyItem(h);
    SoundEffectPlay(MENU_SOUND_CANCEL);
    CommentSet("COM_CONFIG_KEY", 0);
  }
}

void ConfigScreenFrameDraw(f32 level) {
  Begin2D(BLEND_NORMAL);
  const u32 black = SceneColour(SceneAlphaByte(level, 255.0f), 0);
  Fill(0, 0, 640, 40, black);
  Fill(0, 440, 640, 480, black);
  End2D();
  MenuNameDraw(level);
}

// As the level rises, the rows slide in from the left while their bands close up. At level 0.5, d
// is 10 and x is -5; at 1 they are 0 and 20, leaving bands 32 pixels high.
void ConfigScreenRowsDraw(Texture* picture, f32 level, i32 cursor, bool glow, i32 frameCounter) {
  const f32 L = level;
  const i32 d = 20 - (i32)(20.0f * L);
  const i32 x = -30 + (i32)(50.0f * L);
  const u32 bandAlpha = SceneAlphaByte(L, 205.0f);
  const u32 opaque = SceneAlphaByte(L, 255.0f);
  for (i32 i = 0; i < CONFIG_ITEM_COUNT; ++i) {
    const i32 y = RowCentre(i);
    Begin2D(BLEND_NORMAL);
    Fill(0, y - 16 - d, 640, y + 16 + d, SceneColour(bandAlpha, 0xFFFFFF));
    End2D();
    Begin2D(BLEND_NORMAL);
    HLine(y - 16 - d, SceneColour(bandAlpha, 0));
    HLine(y + 16 + d, SceneColour(bandAlpha, 0));
    End2D();
    // Drawn before the label so that the label lies on top of its glow.
    if (i == cursor && glow)
      DrawCell(picture, x, y - 2, x + 200, y + 14, RECT{240, 16 * i, 439, 16 * i + 15},
               SceneAlphaByte(L, GlowPulse(frameCounter)));
    DrawCell(picture, x, y - 8, x + 200, y + 8, RECT{0, 16 * i, 199, 16 * i + 15}, opaque);
    DrawValue(picture, i, x, y, opaque);
  }
}

// Shows the work copy rather than the record, so a new choice is visible before OK. The white box
// narrows as it fades in: at level 0.5 it spans 180 to 460, at full level 190 to 450.
void ConfigScreenKeyPanelDraw(Texture* picture, f32 level, i32 cursor, bool glow, i32 frameCounter,
                              const u32 padWork[9]) {
  const f32 K = level;
  if (K == 0.0f) return;
  const u32 opaque = SceneAlphaByte(K, 255.0f);
  const i32 d = 20 - (i32)(20.0f * K);
  Begin2D(BLEND_NORMAL);
  Fill(0, 40, 640, 440, SceneColour(SceneAlphaByte(K, 64.0f), kPanelGrey));
  Fill(190 - d, 100, 450 + d, 380, SceneColour(opaque, 0xFFFFFF));
  DrawLine((f32)(190 - d), 100.0f, (f32)(190 - d), 380.0f, SceneColour(opaque, kPanelGrey));
  DrawLine((f32)(450 + d), 100.0f, (f32)(450 + d), 380.0f, SceneColour(opaque, kPanelGrey));
  End2D();
  const u32 glowAlpha = SceneAlphaByte(K, GlowPulse(frameCounter));
  for (i32 k = 0; k < kConfigKeyOk; ++k) {
    const i32 y = 140 + 30 * k;
    if (k == cursor && glow) DrawCell(picture, 200, y - 3, 440, y + 13, RECT{240, 430, 479, 445}, glowAlpha);
    DrawCell(picture, 200, y - 8, 400, y + 8, RECT{0, 300 + 16 * k, 199, 315 + 16 * k}, opaque);
    const u32 button = padWork[2 + k];
    // Two digits are always drawn, each 16 pixels wide in the picture: button 13 takes units from
    // column 48 and tens from column 16, and button 4 shows as 04.
    const i32 units = (i32)(button % 10), tens = (i32)(button / 10 % 10);
    DrawCell(picture, 420, y - 12, 436, y + 12, RECT{16 * units, 460, 16 * units + 15, 483}, opaque);
    DrawCell(picture, 406, y - 12, 422, y + 12, RECT{16 * tens, 460, 16 * tens + 15, 483}, opaque);
  }
  if (cursor == kConfigKeyOk && glow) DrawCell(picture, 240, 357, 480, 373, RECT{240, 446, 479, 461}, glowAlpha);
  DrawCell(picture, 240, 352, 440, 368, RECT{0, 412, 199, 427}, opaque);
  if (cursor == kConfigKeyCancel && glow) DrawCell(picture, 340, 357, 580, 373, RECT{240, 462, 479, 477}, glowAlpha);
  DrawCell(picture, 340, 352, 540, 368, RECT{0, 428, 199, 443}, opaque);
}

// The band shrinks to its final height as it appears, from nearly 170 to 310 down to 190 to 290 at
// full level.
void ConfigScreenErrorPanelDraw(Texture* picture, f32 level) {
  const f32 E = level;
  if (E == 0.0f) return;
  const u32 opaque = SceneAlphaByte(E, 255.0f);
  const i32 d = 20 - (i32)(20.0f * E);
  Begin2D(BLEND_NORMAL);
  Fill(0, 40, 640, 440, SceneColour(SceneAlphaByte(E, 32.0f), kPanelGrey));
  Fill(0, 190 - d, 640, 290 + d, SceneColour(opaque, 0xFFFFFF));
  HLine(190 - d, SceneColour(opaque, kPanelGrey));
  HLine(290 + d, SceneColour(opaque, kPanelGrey));
  End2D();
  DrawCell(picture, 160, 230, 480, 250, RECT{0, 490, 319, 509}, opaque);
}

// ---- ConfigSub --------------------------------------------------------------------------------

namespace {

// The pointers lead into gConfigSubState itself, so the handlers change it in place. The values
// are matched by position and must keep the field order of ConfigScreenHost.
ConfigScreenHost SubHost() {
  ConfigSubState& s = gConfigSubState;
  return ConfigScreenHost{&s.state,      &s.cursor,  &s.frameCounter, &s.input, s.padButtons,
                          s.padWork,     CONFIG_SUB_LIST, CONFIG_SUB_KEY, CONFIG_SUB_NO_PAD};
}

void StepToward(f32* level, bool up, f32 step) { SceneAlphaRamp(level, up, step, step); }

}  // namespace

void ConfigSubInit() {
  ConfigSubState& s = gConfigSubState;
  SceneLogBanner("ConfigSub", "Init start");
  s.active = 0;
  s.state = CONFIG_SUB_IDLE;
  s.frameCounter = 0;
  s.cursor = 0;
  s.input = InputState{};
  s.listLevel = 0.0f;
  s.keyPanelLevel = 0.0f;
  s.picture = CreateTextureFromPack("mdl\\menuMdl.dat", "menu_config", 1, nullptr);
  SceneLogBanner("ConfigSub", "Init orver");
}

// Needs ConfigSubInit first for the picture. The cursor is left as it stands, and the help line is
// set to match it.
void ConfigSubOpen() {
  ConfigSubState& s = gConfigSubState;
  s.listLevel = 0.0f;
  s.keyPanelLevel = 0.0f;
  s.active = 1;
  s.state = CONFIG_SUB_OPENING;
  MenuNameSet(4);
  CommentSet(ConfigItemComment(s.cursor), 0);
}

void ConfigSubUpdate() {
  ConfigSubState& s = gConfigSubState;
  if (!s.active) return;
  SceneReadMenuInput(&s.input);
  InputReadPadButtons(0, s.padButtons);
  switch (s.state) {
    // Input has no effect until the list is fully shown, after about 20 updates at 0.05 each.
    case CONFIG_SUB_OPENING:
      s.listLevel += 0.05f;
      if (s.listLevel >= 1.0f) {
        s.listLevel = 1.0f;
        s.state = CONFIG_SUB_LIST;
      }
      break;
    case CONFIG_SUB_LIST:
      if (ConfigScreenListUpdate(SubHost())) {
        s.state = CONFIG_SUB_CLOSING;
        // Saved once on leaving, which covers both the list changes and any buttons confirmed with
        // OK.
        ConfigDataSave();
        SoundEffectPlay(MENU_SOUND_DECIDE);
        BgmRequest(0, false);
      }
      break;
    case CONFIG_SUB_KEY:
      ConfigScreenKeyUpdate(SubHost());
      break;
    case CONFIG_SUB_NO_PAD:
      ConfigScreenErrorUpdate(SubHost());
      break;
    case CONFIG_SUB_CLOSING:
      s.listLevel -= 0.05f;
      if (s.listLevel <= 0.0f) {
        s.listLevel = 0.0f;
        // Clearing active ends the sub-screen: updates and draws return at once until
        // ConfigSubOpen sets it again.
        s.active = 0;
      }
      break;
    default:
      break;
  }
  // Stepped after the switch and in every state, so a panel starts fading in on the frame its
  // state is entered and goes on fading out once the list is back.
  StepToward(&s.keyPanelLevel, s.state == CONFIG_SUB_KEY, 0.1f);
  StepToward(&s.errorPanelLevel, s.state == CONFIG_SUB_NO_PAD, 0.1f);
  s.frameCounter = SceneCounterStep(s.frameCounter);
}

void ConfigSubDraw() {
  const ConfigSubState& s = gConfigSubState;
  if (!s.active || s.listLevel == 0.0f) return;
  ConfigScreenFrameDraw(s.listLevel);
  CommentDraw();
  // The list's glow is off while a panel is open, since the cursor may then be counting key panel
  // rows.
  ConfigScreenRowsDraw(s.picture, s.listLevel, s.cursor, s.state == CONFIG_SUB_LIST, s.frameCounter);
  ConfigScreenKeyPanelDraw(s.picture, s.keyPanelLevel, s.cursor, s.state == CONFIG_SUB_KEY, s.frameCounter,
                           s.padWork);
  ConfigScreenErrorPanelDraw(s.picture, s.errorPanelLevel);
}

void ConfigSubExit() {
  SceneLogBanner("ConfigSub", "Exit start");
  SceneRelease(gConfigSubState.picture);
  SceneLogBanner("ConfigSub", "Exit orver");
}
