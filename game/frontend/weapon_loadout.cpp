/*
 * Runs the loadout editor as a small state machine held in gWeaponState. WeaponUpdate drives each
 * step: it initialises on request, reads the input, hands it to the handler of the current state,
 * then either draws or exits. Cycling a slot writes the new action straight into the loadout set
 * in gSystemData, and the drawing code looks the weapon up from there again, so no second copy can
 * fall out of step. Leaving starts a fade; once it ends, WeaponExit releases the pictures, saves
 * the system data and switches the scene.
 */
#include "game/frontend/weapon_loadout.h"

#include <cmath>

#include "engine/app_frame.h"
#include "engine/present.h"
#include "engine/primitive2d.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/background/background.h"
#include "game/frontend/frontend.h"
#include "game/frontend/scene_frame.h"
#include "game/frontend/select_draw.h"
#include "game/player/action_table.h"
#include "game/shell/bgm.h"
#include "game/shell/fade.h"
#include "game/shell/main_loop.h"
#include "game/shell/menu_name.h"
#include "game/shell/mode3d.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"

WeaponState gWeaponState;

namespace {

constexpr i32 kSoundLoadout = 39;

// Falls back to the shared current loadout when set is outside 0..3, so the index never runs past
// the four sets.
u32* Loadout() {
  WeaponState& s = gWeaponState;
  return s.set >= 0 && s.set < 4 ? gSystemData.loadout[s.set] : WeaponCurrentLoadout();
}

u32 SlotAction(i32 slot) { return slot >= 0 && slot < 3 ? Loadout()[slot] : 0; }

const WeaponRecord* SlotRecord(i32 slot) {
  const u32 a = SlotAction(slot);
  // Action numbers of 195 and above have no record and give null, so callers must test the result;
  // SlotNumber turns null into weapon number 0.
  return a < (u32)kPlayerActionCount ? &WeaponRecordTable[a] : nullptr;
}

u32 SlotNumber(i32 slot) {
  const WeaponRecord* r = SlotRecord(slot);
  return r ? r->weaponNumber : 0;
}

// The description of the cursor's weapon, red while the weapon is unfinished.
void Refresh() {
  WeaponState& s = gWeaponState;
  const WeaponRecord* r = SlotRecord(s.slot);
  // The && binds before the ?:, so a null record also takes the unfinished colour, with COM_NONE
  // as its text.
  s.descriptionStyle.colour = r && r->implemented == 1 ? kWeaponDescriptionColour : kWeaponUnfinishedColour;
  StageStorySet(&s.descriptionStyle, r ? r->textKey : "COM_NONE");
}

void Draw(Texture* picture, const RECT& dst, const RECT& src, u32 colour) {
  if (picture) picture->Draw(&dst, 0.0f, &src, colour, BLEND_NORMAL);
}

void DrawThumbnail(u32 n, const RECT& dst, u32 colour) {
  const WeaponState& s = gWeaponState;
  i32 picture = 0;
  const RECT src = WeaponThumbnailCell(n, &picture);
  Draw(picture == 0 ? s.thumbnail0 : s.thumbnail1, dst, src, colour);
}

void HLine(i32 x0, i32 x1, i32 y, u32 colour) { DrawLine((f32)x0, (f32)y, (f32)x1, (f32)y, colour); }

}  // namespace

void WeaponSlotCycle(i32 step) {
  WeaponState& s = gWeaponState;
  if (s.slot < 0 || s.slot > 2) return;
  // Edits the live loadout in place and moves listIndex with it, so both decide and cancel keep
  // the change.
  WeaponListCycle(Loadout(), s.slot, s.lists[s.slot], &s.listIndex, step);
}

void WeaponInit() {
  WeaponState& s = gWeaponState;
  SceneLogBanner("Weapon", "Init start");
  LoadingIndicatorDraw();
  s.set = gSystemData.loadoutSet < 4 ? (i32)gSystemData.loadoutSet : 0;
  s.frameCounter = 0;
  s.state = WEAPON_SLOTS;
  s.stateCounter = 0;
  s.slot = 0;
  s.listIndex = 0;
  s.detailAlpha = 0.0f;
  s.nextScene = SCENE_TITLE;
  s.descriptionStyle = StoryPanelStyle{14, 0, 0, kWeaponDescriptionColour, 30.0f, 210.0f};
  s.input = InputState{};
  s.system = CreateTextureFromPack("mdl\\menuMdl.dat", "weapon_system", 1, nullptr);
  s.ring = CreateTextureFromPack("mdl\\menuMdl.dat", "ring_wpn", 1, nullptr);
  s.plate = CreateTextureFromPack("mdl\\addMdl.dat", "weapon_plate", 1, nullptr);
  s.thumbnail0 = CreateTextureFromPack("mdl\\addMdl.dat", "thumbnail0", 1, nullptr);
  s.thumbnail1 = CreateTextureFromPack("mdl\\addMdl.dat", "thumbnail1", 1, nullptr);
  WeaponPictureLoad(s.pictures);
  // The lists hold unlocked actions, so they are built anew at each entry; slots 0, 1 and 2 use
  // the masks 2, 4 and 8.
  for (int k = 0; k < 3; ++k) WeaponListBuild(s.lists[k], kWeaponSlotMask[k]);
  FadeSet(4);
  // Cleared here so that the next WeaponUpdate does not load everything again.
  gSceneState.needsInit = 0;
  BgmRequest(0, true);
  BackgroundStart(5);
  CommentSet("COM_WEAPON_SLOT", 0);
  MenuNameSet(1);
  SceneLogBanner("Weapon", "Init orver");
}

void WeaponUpdate() {
  WeaponState& s = gWeaponState;
  // There is no early return after this: the same call goes on to read the input and draw the
  // first frame.
  if (gSceneState.needsInit) WeaponInit();
  BackgroundUpdateAll();
  SceneReadMenuInput(&s.input);
  bool leave = false;
  switch (s.state) {
    case WEAPON_SLOTS:
      WeaponSlotUpdate();
      break;
    case WEAPON_DETAIL:
      WeaponDetailUpdate();
      break;
    case WEAPON_LEAVING:
      // The fade started by WeaponSlotUpdate must run out first; until then the scene is still
      // drawn beneath it.
      leave = !gFade.active;
      break;
    default:
      break;
  }
  s.frameCounter = SceneCounterStep(s.frameCounter);
  s.stateCounter = SceneCounterStep(s.stateCounter);
  SceneAlphaRamp(&s.detailAlpha, s.state == WEAPON_DETAIL, 0.05f, 0.05f);
  // WeaponExit releases the textures and lists that the screen uses, so a step does one or the
  // other.
  if (leave)
    WeaponExit();
  else
    WeaponDraw();
  FadeUpdate();
}

// The presses are tested one after another, not as alternatives, so several can act in one call:
// with up and left together, left cycles the slot that up has just reached. The leaving press is
// tested last and so overrides a switch to the detail panel.
void WeaponSlotUpdate() {
  WeaponState& s = gWeaponState;
  bool refresh = false;
  if (MenuPressed(s.input, INPUT_STATE_UP)) {
    s.slot = s.slot <= 0 ? 2 : s.slot - 1;
    // listIndex is a position in one slot's list, so it is looked up afresh for the new slot;
    // otherwise the next cycle would start from a position that belongs to the old list.
    s.listIndex = WeaponListFind(s.lists[s.slot], SlotAction(s.slot));
    SoundEffectPlay(MENU_SOUND_CURSOR);
  }
  if (MenuPressed(s.input, INPUT_STATE_DOWN)) {
    s.slot = s.slot >= 2 ? 0 : s.slot + 1;
    s.listIndex = WeaponListFind(s.lists[s.slot], SlotAction(s.slot));
    SoundEffectPlay(MENU_SOUND_CURSOR);
  }
  if (MenuPressed(s.input, INPUT_STATE_LEFT)) {
    WeaponSlotCycle(-1);
    SoundEffectPlay(MENU_SOUND_CURSOR);
    refresh = true;
  }
  if (MenuPressed(s.input, INPUT_STATE_RIGHT)) {
    WeaponSlotCycle(+1);
    SoundEffectPlay(MENU_SOUND_CURSOR);
    refresh = true;
  }
  if (MenuPressed(s.input, MenuLoadout)) {
    s.state = WEAPON_DETAIL;
    s.stateCounter = 0;
    SoundEffectPlay(MENU_SOUND_DECIDE);
    CommentSet("COM_WEAPON_WEAPON", 0);
    refresh = true;
  }
  if (MenuPressed(s.input, MenuDecide) || MenuPressed(s.input, MenuCancel)) {
    s.nextScene = SCENE_TITLE;
    s.state = WEAPON_LEAVING;
    s.stateCounter = 0;
    FadeSet(1);
    SoundEffectPlay(kSoundLoadout);
  }
  // Done last, so that it sees the final slot and weapon. Moving the cursor alone needs no
  // refresh, because the description is drawn in the detail state and opening that state refreshes
  // it.
  if (refresh) Refresh();
}

void WeaponDetailUpdate() {
  WeaponState& s = gWeaponState;
  if (MenuPressed(s.input, MenuLoadout) || MenuPressed(s.input, MenuDecide) || MenuPressed(s.input, MenuCancel)) {
    // The state changes at once, while detailAlpha takes the panel out over the following steps.
    s.state = WEAPON_SLOTS;
    s.stateCounter = 0;
    SoundEffectPlay(MENU_SOUND_CANCEL);
    CommentSet("COM_WEAPON_SLOT", 0);
  }
}

void WeaponExit() {
  WeaponState& s = gWeaponState;
  SceneLogBanner("Weapon", "Exit start");
  for (Texture** t : {&s.system, &s.ring, &s.plate, &s.thumbnail0, &s.thumbnail1}) SceneRelease(*t);
  TextureMapRelease(s.pictures);
  // Swapping with an empty temporary gives the storage back, where clear() would keep the
  // capacity.
  for (WeaponList& list : s.lists) WeaponList().swap(list);
  BackgroundStopAll();
  // Stored before SystemDataSave so that the save includes it, and forced into 0..3.
  gSystemData.loadoutSet = (u32)(s.set >= 0 && s.set < 4 ? s.set : 0);
  SystemDataSave();
  SceneSwitch(SCENE_WEAPON, s.nextScene);
  SceneLogBanner("Weapon", "Exit orver");
}

void WeaponDraw() {
  const WeaponState& s = gWeaponState;
  // When BeginScene fails the drawing is skipped, but Mode3DPresent still runs.
  if (BeginScene()) {
    ClearTarget(0xFF00FF00);
    ClearZBuffer(1.0f);
    BackgroundDrawAll(1);
    BackgroundDrawAll(0);
    Begin2D(BLEND_NORMAL);
    FillEllipse(640, 240, 860, 10, 10, 0xFFC0C0C0);
    End2D();
    SelectRingDraw(s.ring, 7, 640.0f, s.frameCounter);
    SceneFrameBarsDraw(640);
    // Fades out as the detail panel comes in: a detailAlpha of 0.5 gives 127.5, cut to an alpha of
    // 127.
    Draw(s.system, RECT{450, 454, 630, 466}, RECT{0, 364, 359, 387},
         SceneColour((u32)(i32)(255.0f - 255.0f * s.detailAlpha) & 0xFF, 0xFFFFFF));
    // Later draws cover earlier ones: the detail panel lies over the rows, and the fade over
    // everything.
    WeaponSlotsDraw();
    WeaponDetailDraw();
    CommentDraw();
    FadeDraw();
    EndScene();
  }
  Mode3DPresent();
}

void WeaponSlotsDraw() {
  const WeaponState& s = gWeaponState;
  const u32 white = 0xFFFFFFFF;
  for (i32 k = 0; k < 3; ++k) {
    // y is the middle of a band 80 high: 140, 240 and 340, so the bands cover 100-180, 200-280 and
    // 300-380.
    const i32 y = 140 + 100 * k;
    const u32 n = SlotNumber(k);
    Begin2D(BLEND_NORMAL);
    const RECT band = {0, y - 40, 640, y + 40};
    FillRect(&band, 0x80000000);
    const RECT header = {0, y - 40, 640, y - 24};
    FillRect(&header, SceneColour(255, kWeaponSlotColour[k]));
    End2D();
    DrawThumbnail(n, RECT{384, y - 24, 640, y + 40}, white);
    Draw(s.system, RECT{30, y - 38, 150, y - 26}, WeaponSlotLabelCell(k), white);
    Draw(s.system, RECT{40, y - 22, 360, y + 38}, RECT{0, 280, 319, 339}, white);
    Draw(s.plate, RECT{120, y - 4, 280, y + 20}, WeaponPlateCell(n), white);
    const bool choosing = s.state == WEAPON_SLOTS;
    if (choosing && k == s.slot) {
      const f32 sn = std::sin(kSelectPi * (f32)(s.frameCounter % 50) / 50.0f);
      for (i32 j = 0; j < 3; ++j) {
        // The arrows swing inward as sn rises. With j = 2 and sn = 1, t is 10, so the left arrow's
        // centre goes from 84 to 94 and the right one's from 316 to 306; with j = 0 the shift is
        // just 4.
        const i32 t = (i32)((3.0f * (f32)j + 4.0f * sn) * sn);
        const i32 lx = 100 + t - 8 * j, rx = 300 - t + 8 * j;
        Draw(s.system, RECT{lx - 15, y - 7, lx + 15, y + 23}, WeaponLeftArrowCell(j), white);
        Draw(s.system, RECT{rx - 15, y - 7, rx + 15, y + 23}, WeaponRightArrowCell(j), white);
      }
    }
    Begin2D(BLEND_NORMAL);
    // Comes after the row's contents so that they are dimmed too. In the detail state no row is
    // dimmed here.
    if (choosing && k != s.slot) FillRect(&band, 0x40000000);
    for (i32 ly : {y - 40, y - 24, y + 40}) HLine(0, 640, ly, 0xFF000000);
    End2D();
  }
}

void WeaponDetailDraw() {
  const WeaponState& s = gWeaponState;
  const f32 p = s.detailAlpha;
  // e and g shrink to 0 as the panel opens. At p = 0 they are 50 and 40, so the panel spans 90 to
  // 390 and its header 90 to 120; at p = 1 these become 140 to 340 and 140 to 160.
  const i32 e = (i32)(50.0f * (1.0f - p));
  const i32 g = (i32)(40.0f * (1.0f - p));
  const u32 P = SceneAlphaByte(p, 255.0f);
  const u32 n = SlotNumber(s.slot);

  Begin2D(BLEND_NORMAL);
  const RECT veil = {0, 40, 640, 480};
  FillRect(&veil, SceneColour(SceneAlphaByte(p, 64.0f), 0));
  const RECT panel = {0, 140 - e, 640, 340 + e};
  FillRect(&panel, SceneColour(P, 0xFFFFFF));
  const RECT header = {0, 140 - e, 640, 160 - g};
  FillRect(&header, SceneColour(P, 0xE1E1E1));
  End2D();

  const u32 white = SceneColour(P, 0xFFFFFF);
  Draw(s.system, RECT{20 - e, 141, 200 - e, 159}, WeaponSlotLabelCell(s.slot), white);
  Draw(s.plate, RECT{110, 171 + e, 230, 189 + e}, WeaponPlateCell(n), white);
  // Tied to the state and not to p, so the text goes at once on closing while the panel is still
  // fading.
  if (s.state == WEAPON_DETAIL) StageStoryDraw(false);
  // The map is keyed by action, not by weapon number; a weapon without an entry is drawn without
  // its large picture.
  const auto it = s.pictures.find((i32)SlotAction(s.slot));
  if (it != s.pictures.end()) Draw(it->second, RECT{342 + e, 112, 598 + e, 368}, RECT{0, 0, 255, 255}, white);

  Begin2D(BLEND_NORMAL);
  const u32 line = SceneColour(P, 0);
  HLine(0, 640, 140 - e, line);
  HLine(0, 640, 160 - g, line);
  HLine(0, 640, 340 + e, line);
  HLine(20, 320, 195 + e, line);
  End2D();
}
