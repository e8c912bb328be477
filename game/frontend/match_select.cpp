/*
 * Runs a battle menu whose entries sit on an arc and repeat endlessly. MatchInit builds the list
 * and loads the pictures, MatchUpdate steps the state machine, and either MatchDraw or MatchExit
 * follows in the same frame. From the choosing state the player can open the weapon chooser, go
 * back or start a battle; the last two wait for a fade. gMatchState carries the cursor, the
 * animation values and the resources between these steps, and its cursor outlives a visit.
 * MatchExit carries the loadout over when the next scene is the game.
 */
#include "game/frontend/match_select.h"

#include <cmath>
#include <cstdio>

#include "engine/app_frame.h"
#include "engine/camera.h"
#include "engine/model.h"
#include "engine/present.h"
#include "engine/primitive2d.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/background/background.h"
#include "game/frontend/frontend.h"
#include "game/frontend/scene_frame.h"
#include "game/frontend/select_draw.h"
#include "game/frontend/select_step.h"
#include "game/frontend/weapon_list.h"
#include "game/shell/bgm.h"
#include "game/shell/comment.h"
#include "game/shell/fade.h"
#include "game/shell/main_loop.h"
#include "game/shell/menu_name.h"
#include "game/shell/mode3d.h"
#include "game/shell/replay.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"

MatchState gMatchState;
// MatchInit does not reset it, so the stripe goes on from where the last visit left it.
f32 MatchStripeScroll = 0.0f;

namespace {

// The digits 0 to 9 are letter textures 52 to 61.
constexpr u32 kLetterDigit0 = 52;
constexpr u32 kLetterNoDigit = 70;

// The portrait names by battle; "%d" is the frame.
const char* const kPortraits[9] = {
    "char_alte0%d", "char_cih0%d", "char_mira0%d", "char_sham0%d",   "char_nath0%d",
    "char_sb0%d",   "char_sb1%d",  "char_hime0%d", "char_morane0%d",
};

// An out-of-range difficulty reads as 0, as the value indexes the record and stage tables.
u32 Difficulty() { return gMenuSelection.difficulty < 4 ? gMenuSelection.difficulty : 0; }

// A battle has its record in row 10 + battle, the same number ChoosingUpdate passes on when it
// starts one.
void Append(u32 battle, u8 open) {
  const u32 d = Difficulty();
  const u32* record = gRankingData.matchRecord[d][10 + battle];
  gMatchState.list.push_back(MatchEntry{battle, open, record[2], record[1]});
}

void ChoosingUpdate() {
  MatchState& s = gMatchState;
  const i32 n = MatchBattleCount();
  if (MenuPressed(s.input, INPUT_STATE_UP)) {
    // The cursor is kept between n and 2n so that neighbours can be drawn on both sides of it.
    // With n = 6, up from 6 gives 5 and then 11, and down from 12 gives 13 and then 7: the same
    // battle, one copy away.
    if (--s.cursor < n) s.cursor += n;
    // The new entry is first drawn one place off, where it stood before the move, and
    // SceneScrollSettle then works on the offset.
    s.scroll = -1.0f;
    s.portraitAlpha = 0.0f;
    SoundEffectPlay(MENU_SOUND_CURSOR);
  }
  if (MenuPressed(s.input, INPUT_STATE_DOWN)) {
    if (++s.cursor > 2 * n) s.cursor -= n;
    s.scroll = 1.0f;
    s.portraitAlpha = 0.0f;
    SoundEffectPlay(MENU_SOUND_CURSOR);
  }
  const SelectFlow flow{s.input, s.state, s.stateCounter, s.nextScene};
  if (MenuPressed(s.input, MenuDecide) && s.cursor >= 0 && s.cursor < (i32)s.list.size()) {
    const MatchEntry& e = s.list[(size_t)s.cursor];
    SelectStartOrRefuse(flow, e.open, MATCH_STARTING, 10 + e.battle);
  }
  // Tested after decide, so cancel wins a frame that has both.
  SelectCancelOrLoadout(flow, MATCH_LEAVING, MATCH_CHOOSER);
}

void Draw(Texture* picture, const RECT& dst, const RECT& src, u32 colour) {
  if (picture) picture->Draw(&dst, 0.0f, &src, colour, BLEND_NORMAL);
}

Texture* Portrait(i32 frame, u32 battle) {
  const std::vector<Texture*>& frames = gMatchState.portraits[frame];
  return battle < frames.size() ? frames[battle] : nullptr;
}

void DrawLetter(u32 letter, const RECT& dst) {
  const std::vector<Texture*>& letters = gMatchState.letters;
  if (letter < letters.size()) Draw(letters[letter], dst, RECT{0, 0, 31, 31}, 0xFFFFFFFF);
}

}  // namespace

// The same entries are added three times so the menu can wrap. Battles 0 to 5 are listed whether
// open or not; 7 and 8 join once stage 8 is cleared on this difficulty or, for difficulty 3, on
// one of the other three. One copy thus has 6 or 8 entries, and no entry has battle number 6.
void MatchListBuild() {
  MatchState& s = gMatchState;
  const u32 d = Difficulty();
  const SystemData& sys = gSystemData;
  s.list.clear();
  for (int copy = 0; copy < 3; ++copy) {
    if (d < 3) {
      for (u32 k = 0; k <= 5; ++k) Append(k, sys.stageCleared[d][k + 1]);
      if (sys.stageCleared[d][8] == 1) {
        Append(7, 1);
        Append(8, 1);
      }
    } else {
      for (u32 k = 0; k <= 5; ++k) Append(k, sys.stageOpen[3][10 + k]);
      if (sys.stageCleared[0][8] == 1 || sys.stageCleared[1][8] == 1 || sys.stageCleared[2][8] == 1) {
        Append(7, sys.stageOpen[3][17]);
        Append(8, sys.stageOpen[3][18]);
      }
    }
  }
}

// t is split as seconds into four places: 754 gives 1, 2, 3 and 4, which is 12 minutes 34 seconds.
// A time of 0 shows the no-digit letter in all four.
u32 MatchTimeLetter(u32 t, i32 place) {
  if (t == 0) return kLetterNoDigit;
  u32 digit = 0;
  switch (place) {
    case 0: digit = t / 600; break;
    case 1: digit = (t % 600) / 60; break;
    case 2: digit = (t % 60) / 10; break;
    default: digit = t % 10; break;
  }
  // From 100 minutes on the first place runs past the digits.
  return digit <= 9 ? kLetterDigit0 + digit : kLetterNoDigit;
}

void MatchInit() {
  MatchState& s = gMatchState;
  SceneLogBanner("Match", "Init start");
  LoadingIndicatorDraw();
  MatchListBuild();
  s.frameCounter = 0;
  s.state = MATCH_INTRO;
  s.stateCounter = 0;
  s.scroll = 0.0f;
  s.nextScene = SCENE_TITLE;
  s.input = InputState{};
  const i32 n = MatchBattleCount();
  // Coming from the title puts the cursor on the first entry of the middle copy; from other scenes
  // it keeps its place within the limits below.
  if (gSceneState.previous == SCENE_TITLE) s.cursor = n;
  // The kept cursor may come from a longer list of another difficulty.
  if (s.cursor < n) s.cursor = n;
  if (s.cursor > 2 * n) s.cursor = 2 * n;

  s.system = CreateTextureFromPack("mdl\\selectMdl.dat", "select_system", 1, nullptr);
  s.names = CreateTextureFromPack("mdl\\addMdl.dat", "match_list", 1, nullptr);
  s.ring = CreateTextureFromPack("mdl\\menuMdl.dat", "ring_boss", 1, nullptr);
  s.portraitAlpha = 0.0f;
  s.flash = 0.0f;
  LetterTexturesLoad(s.letters);
  char name[32];
  for (int f = 0; f < 5; ++f) {
    s.portraits[f].clear();
    for (int k = 0; k < 9; ++k) {
      snprintf(name, sizeof name, kPortraits[k], f);
      // The result is stored even when it is null, so the index stays equal to the place in
      // kPortraits, which is the battle number.
      s.portraits[f].push_back(CreateTextureFromPack("mdl\\matchMdl.dat", name, 1, nullptr));
    }
  }
  s.camera = CreateCamera();
  s.stripe = CreateTextureFromPack("mdl\\selectMdl.dat", "stage_stripe2", 1, nullptr);
  // The sphere takes the stripe texture, so the stripe has to be loaded first.
  s.sphere = SelectSphereCreate(s.stripe);

  WeaponSubInit();
  CommentSet("COM_MATCH_SELECT", 0);
  MenuNameSet(7);
  FadeSet(4);
  SlowReset();
  gSceneState.needsInit = 0;
  BackgroundStart(5);
  BgmRequest(1, true);
  SceneLogBanner("Match", "Init orver");
}

void MatchUpdate() {
  MatchState& s = gMatchState;
  if (gSceneState.needsInit) MatchInit();
  BackgroundUpdateAll();
  if (s.state == MATCH_CHOOSER)
    WeaponSubUpdate();
  else
    SceneReadMenuInput(&s.input);

  bool leave = false;
  switch (s.state) {
    case MATCH_INTRO:
      if (!gFade.active) {
        s.state = MATCH_CHOOSING;
        s.stateCounter = 0;
      }
      break;
    case MATCH_CHOOSING:
      ChoosingUpdate();
      break;
    case MATCH_CHOOSER:
      SelectChooserReturn(SelectFlow{s.input, s.state, s.stateCounter, s.nextScene}, MATCH_CHOOSING, "COM_MATCH_SELECT");
      break;
    case MATCH_LEAVING:
      leave = !gFade.active;
      break;
    case MATCH_STARTING:
      SceneAlphaRamp(&s.flash, true, 0.025f, 0.0f);
      // The end of the fade is tested on later counts than its start, because until FadeSet has
      // run gFade.active may still be clear and the scene would leave at once.
      if (s.stateCounter == 1) FadeSet(1);
      if (s.stateCounter > 1 && !gFade.active) leave = true;
      break;
    default:
      break;
  }

  s.frameCounter = SceneCounterStep(s.frameCounter);
  ++s.stateCounter;
  SceneAlphaRamp(&s.portraitAlpha, true, 0.05f, 0.05f);
  SceneScrollSettle(&s.scroll);

  if (leave)
    MatchExit();
  else
    MatchDraw();
  FadeUpdate();
}

void MatchExit() {
  MatchState& s = gMatchState;
  SceneLogBanner("Match", "Exit start");
  SceneRelease(s.system);
  SceneRelease(s.names);
  SceneRelease(s.sphere);
  SceneRelease(s.camera);
  SceneRelease(s.ring);
  SceneRelease(s.stripe);
  for (std::vector<Texture*>& frames : s.portraits) {
    for (Texture*& t : frames) SceneRelease(t);
    frames.clear();
  }
  for (Texture*& t : s.letters) SceneRelease(t);
  s.letters.clear();
  s.list.clear();
  BackgroundStopAll();
  WeaponSubExit();
  if (s.nextScene == SCENE_GAME) SelectCarryLoadout();
  SceneSwitch(SCENE_MATCH, s.nextScene);
  SceneLogBanner("Match", "Exit orver");
}

// The layers go from back to front, so their order matters: the weapon chooser covers the list but
// lies under the frame bars, and the fade covers the whole picture.
void MatchDraw() {
  if (BeginScene()) {
    ClearTarget(0xFFFFFFFF);
    ClearZBuffer(1.0f);
    BackgroundDrawAll(1);
    BackgroundDrawAll(0);
    MatchBackdropDraw();
    MatchFlashDraw();
    MatchPortraitDraw();
    MatchListDraw();
    WeaponSubDraw();
    MatchFrameDraw();
    WeaponSubSummaryDraw();
    WeaponSubHintDraw();
    CommentDraw();
    FadeDraw();
    EndScene();
  }
  Mode3DPresent();
}

void MatchBackdropDraw() {
  const MatchState& s = gMatchState;
  SelectCameraApply(s.camera, 640.0f, 480.0f);
  Begin2D(BLEND_NORMAL);
  FillEllipse(0, 240, 860, 10, 10, 0xFFC0C0C0);
  End2D();
  SelectSphereStates();
  MatchStripeScroll += 0.0025f;
  if (MatchStripeScroll > 1.0f) MatchStripeScroll -= 1.0f;
  SelectSphereDraw(s.sphere, -320.0f, MatchStripeScroll);
  SelectRingDraw(s.ring, 8, 0.0f, s.frameCounter);
}

void MatchFlashDraw() {
  const MatchState& s = gMatchState;
  Begin2D(BLEND_ADD);
  const RECT r = {0, 40, 640, 440};
  FillRect(&r, SceneColour(SceneAlphaByte(s.flash, 255.0f), 0xFFFFFF));
  End2D();
}

void MatchPortraitDraw() {
  const MatchState& s = gMatchState;
  Begin2D(BLEND_NORMAL);
  // Drawn before the cursor test, so the bar is there even with an empty list.
  const RECT top = {0, 0, 640, 40};
  FillRect(&top, 0xFF000000);
  End2D();
  if (s.cursor < 0 || s.cursor >= (i32)s.list.size()) return;
  const MatchEntry& e = s.list[(size_t)s.cursor];
  // A new portrait slides from 600 to 500 as it fades in, and a start pushes it off to the right
  // with the square of the flash: 0.5 gives 575, 1 gives 800.
  const i32 X = 500 + (i32)(100.0f * (1.0f - s.portraitAlpha)) + (i32)(300.0f * s.flash * s.flash);
  const u32 P = SceneAlphaByte(s.portraitAlpha, 255.0f);
  const u32 g = e.open ? 255 : 32;
  const RECT src = {0, 0, 511, 511};
  if (Texture* portrait = Portrait(0, e.battle)) {
    const RECT shadow = {X - 246, -6, X + 266, 506};
    portrait->DrawRotate(&shadow, 0.0f, &src, DegreeToAngle(1), SceneColour(P, 0), BLEND_NORMAL);
    const RECT dst = {X - 256, -16, X + 256, 496};
    portrait->Draw(&dst, 0.0f, &src, SceneColour(P, g << 16 | g << 8 | g), BLEND_NORMAL);
  }
  // The overlay starts opaque and sinks to 30 for an open battle or 70 for a closed one; at a
  // portraitAlpha of 0.5 the values are 142 and 162.
  const i32 overlay = e.open ? 30 + (i32)(225.0f * (1.0f - s.portraitAlpha)) : 70 + (i32)(185.0f * (1.0f - s.portraitAlpha));
  // Frame 0 is the portrait itself; the overlay runs through frames 1 to 4, two counts for one
  // frame, so count 5 gives 1 + 2 = 3.
  Draw(Portrait(1 + (s.frameCounter / 2) % 4, e.battle), RECT{X - 256, -16, X + 256, 496}, src,
       SceneColour((u32)overlay & 0xFF, 0xFFFFFF));
}

void MatchListDraw() {
  const MatchState& s = gMatchState;
  const u32 white = 0xFFFFFFFF;
  for (i32 i = -4; i <= 4; ++i) {
    const i32 at = s.cursor + i;
    if (at < 0 || at >= (i32)s.list.size()) continue;
    const MatchEntry& e = s.list[(size_t)at];
    // t is the angle on the arc in radians, 0.25 per entry. At rest the chosen entry is at x 50, y
    // 240, the next at 43, 299 and the fourth at -41, 441.
    const f32 t = 0.25f * ((f32)i + s.scroll);
    const i32 x = (i32)(200.0f * std::cos(t) - 150.0f);
    const i32 y = 240 + (i32)(240.0f * std::sin(t));
    Begin2D(BLEND_NORMAL);
    const u32 c = i == 0 ? 0xFFFFFFFF : 0x40000000;
    SelectFadingBand(x, x + 320, y - 15, y + 15, c);
    SelectFadingBand(x, x - 80, y - 15, y + 15, c);
    DrawLine((f32)(x - 80), (f32)(y - 15), (f32)(x + 320), (f32)(y - 15), 0xFF646464);
    DrawLine((f32)(x - 80), (f32)(y + 15), (f32)(x + 320), (f32)(y + 15), 0xFF646464);
    End2D();
    // Closed battles share row 10 of the texture, so their own name is not drawn.
    const i32 cell = e.open ? (i32)e.battle : 10;
    Draw(s.names, RECT{x - 36, y - 9, x + 156, y + 9}, RECT{0, 24 * cell, 255, 24 * cell + 23}, white);
    if (!e.open) continue;
    Draw(s.system, RECT{x + 115, y - 8, x + 165, y + 8}, RECT{300, 0, 359, 19}, white);
    DrawLetter(MatchTimeLetter(e.bestTime, 0), RECT{x + 165, y - 10, x + 185, y + 10});
    DrawLetter(MatchTimeLetter(e.bestTime, 1), RECT{x + 180, y - 10, x + 200, y + 10});
    Draw(s.system, RECT{x + 192, y - 8, x + 208, y + 8}, RECT{120, 0, 139, 19}, white);
    DrawLetter(MatchTimeLetter(e.bestTime, 2), RECT{x + 200, y - 10, x + 220, y + 10});
    DrawLetter(MatchTimeLetter(e.bestTime, 3), RECT{x + 215, y - 10, x + 235, y + 10});
    Draw(s.system, RECT{x + 235, y - 8, x + 285, y + 8}, RECT{360, 0, 419, 19}, white);
    // Values 0 to 6 have a picture, 30 pixels apart in the texture, so 2 takes the source from 260
    // to 289; a larger value draws nothing.
    if (e.bestEvaluation <= 6) {
      const i32 r = (i32)e.bestEvaluation;
      Draw(s.system, RECT{x + 283, y - 12, x + 307, y + 12}, RECT{200 + 30 * r, 60, 229 + 30 * r, 89}, white);
    }
  }
}

void MatchFrameDraw() { SceneFrameBarsDraw(360); }
