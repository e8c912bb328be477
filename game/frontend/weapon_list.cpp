/*
 * Builds a list of unlocked actions for each of the three loadout slots and runs the panel in
 * which the player changes them. WeaponSubInit loads the pictures and builds the lists,
 * WeaponSubOpen starts the panel, and WeaponSubUpdate takes it through opening, choosing and
 * closing. Changes go straight into gSystemData.loadout and are saved when the closing fade ends.
 * The draw functions only read gWeaponSubState, whose alpha brings the panel in while it moves the
 * summary and the hint out. WeaponSubExit releases the pictures and lists, so another
 * WeaponSubInit is needed before further use.
 */
#include "game/frontend/weapon_list.h"

#include <cmath>

#include "engine/app_frame.h"
#include "engine/primitive2d.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/frontend/scene_frame.h"
#include "game/frontend/select_draw.h"
#include "game/player/action_table.h"
#include "game/shell/comment.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"

WeaponSubState gWeaponSubState;

namespace {

constexpr i32 kSoundLoadout = 39;

// The weapon number behind an action; 0 for an action out of the table.
u32 WeaponNumberOf(u32 action) {
  return action < (u32)kPlayerActionCount ? WeaponRecordTable[action].weaponNumber : 0;
}

// The slot being changed counts too, so 1 means that no other slot holds the action.
i32 HeldCount(const u32 loadout[3], u32 action) {
  i32 n = 0;
  for (int k = 0; k < 3; ++k) n += loadout[k] == action;
  return n;
}

void DrawCell(Texture* picture, const RECT& dst, const RECT& src, u32 colour) {
  if (picture) picture->Draw(&dst, 0.0f, &src, colour, BLEND_NORMAL);
}

void DrawThumbnail(u32 weaponNumber, const RECT& dst, u32 colour) {
  const WeaponSubState& s = gWeaponSubState;
  i32 picture = 0;
  const RECT src = WeaponThumbnailCell(weaponNumber, &picture);
  DrawCell(picture == 0 ? s.thumbnail0 : s.thumbnail1, dst, src, colour);
}

}  // namespace

// The list holds action indices in table order, not weapon numbers; WeaponNumberOf translates them
// for drawing.
void WeaponListBuild(WeaponList& list, u32 slotMask) {
  // Swapping with a temporary gives back the old memory as well, which clear() need not do.
  WeaponList().swap(list);
  WriteLog("武器リストの作成。\n");
  for (u32 a = 0; a < (u32)kPlayerActionCount; ++a) {
    if (gSystemData.weaponUnlocked[a] != 1) continue;
    // One shared bit is enough, so an action whose mask covers several slots appears in several
    // lists.
    if ((WeaponRecordTable[a].slotMask & slotMask) == 0) continue;
    list.push_back(a);
    WriteLog("武器リストに追加しました。<%d>\n", (int)a);
  }
}

// Gives -1 for an action that isn't in the list. WeaponSubUpdate stores that as the list index,
// and WeaponListCycle copes with it: a step of +1 leads to entry 0, a step of -1 to the last
// entry.
i32 WeaponListFind(const WeaponList& list, u32 action) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == action) return (i32)i;
  return -1;
}

// Tries each entry by writing it into the slot and counting, and passes over actions that another
// slot holds. With list 4, 7, 9 and loadout 4, 7, 2, a step of +1 in slot 0 meets 7, finds it held
// twice and settles on 9. An empty list or a slot outside 0 to 2 changes nothing.
void WeaponListCycle(u32 loadout[3], i32 slot, const WeaponList& list, i32* listIndex, i32 step) {
  const i32 n = (i32)list.size();
  if (n == 0 || slot < 0 || slot > 2) return;
  const u32 before = loadout[slot];
  i32 p = *listIndex;
  // A damaged save may leave every entry in another slot: one full turn is the most a step takes.
  for (i32 turn = 0; turn < n; ++turn) {
    p += step;
    // The index jumps to the other end instead of carrying an overshoot over, which suits steps of
    // +1 and -1.
    if (p < 0) p = n - 1;
    if (p >= n) p = 0;
    loadout[slot] = list[(size_t)p];
    if (HeldCount(loadout, loadout[slot]) <= 1) {
      *listIndex = p;
      return;
    }
  }
  // Every entry is held elsewhere: the trial writes are undone, and listIndex was never touched.
  loadout[slot] = before;
}

// Plates stand 21 to a column, each 160 by 24 pixels with inclusive edges: number 43 is column 2,
// row 1, so its cell runs from 320, 24 to 479, 47.
RECT WeaponPlateCell(u32 n) {
  const i32 x = 160 * (i32)(n / 21), y = 24 * (i32)(n % 21);
  return RECT{x, y, x + 159, y + 23};
}

// Each picture holds 16 thumbnails in two columns of eight. Number 27 lies in picture 1 as cell
// 11, at x 256 and y 192. Numbers from 32 on repeat the cells of picture 1.
RECT WeaponThumbnailCell(u32 n, i32* picture) {
  *picture = n < 16 ? 0 : 1;
  const i32 m = (i32)(n % 16);
  const i32 x = 256 * (m / 8), y = 64 * (m % 8);
  return RECT{x, y, x + 255, y + 63};
}

RECT WeaponSlotLabelCell(i32 k) { return RECT{150, 24 * k, 389, 24 * k + 23}; }
RECT WeaponLeftArrowCell(i32 j) { return RECT{30 * j, 120, 30 * j + 29, 149}; }
RECT WeaponRightArrowCell(i32 j) { return RECT{90 + 30 * j, 120, 119 + 30 * j, 149}; }
RECT WeaponSlotIconCell(i32 k) { return RECT{200 + 32 * k, 100, 231 + 32 * k, 131}; }

// A stored set number above 3 falls back to set 0. The pointer leads into gSystemData itself, so a
// write through it changes the data that is saved.
u32* WeaponCurrentLoadout() {
  const u32 set = gSystemData.loadoutSet < 4 ? gSystemData.loadoutSet : 0;
  return gSystemData.loadout[set];
}

void WeaponSubCycle(i32 step) {
  WeaponSubState& s = gWeaponSubState;
  if (s.slot < 0 || s.slot > 2 || s.set < 0 || s.set > 3) return;
  WeaponListCycle(gSystemData.loadout[s.set], s.slot, s.lists[s.slot], &s.listIndex, step);
}

void WeaponSubInit() {
  WeaponSubState& s = gWeaponSubState;
  SceneLogBanner("WeaponSub", "Init start");
  s.active = 0;
  s.frameCounter = 0;
  s.state = 0;
  s.stateCounter = 0;
  s.slot = 0;
  s.listIndex = 0;
  s.input = InputState{};
  // The set is fixed here. The panel keeps editing this one even if loadoutSet changes later,
  // until the next WeaponSubInit.
  s.set = gSystemData.loadoutSet < 4 ? (i32)gSystemData.loadoutSet : 0;
  s.system = CreateTextureFromPack("mdl\\menuMdl.dat", "weapon_system", 1, nullptr);
  s.plate = CreateTextureFromPack("mdl\\addMdl.dat", "weapon_plate", 1, nullptr);
  s.thumbnail0 = CreateTextureFromPack("mdl\\addMdl.dat", "thumbnail0", 1, nullptr);
  s.thumbnail1 = CreateTextureFromPack("mdl\\addMdl.dat", "thumbnail1", 1, nullptr);
  // Unlocks are read only now, so a weapon unlocked afterwards is missing until the lists are
  // built again.
  for (int k = 0; k < 3; ++k) WeaponListBuild(s.lists[k], kWeaponSlotMask[k]);
  SceneLogBanner("WeaponSub", "Init orver");
}

// While editing is locked it refuses with a comment and a sound, leaves the panel's state alone
// and returns false. Otherwise slot and listIndex keep their last values.
bool WeaponSubOpen() {
  WeaponSubState& s = gWeaponSubState;
  if (gSystemData.weaponEditUnlocked == 0) {
    CommentSet("COM_WEAPON_ERROR", 0);
    SoundEffectPlay(MENU_SOUND_REFUSED);
    return false;
  }
  s.active = 1;
  s.alpha = 0.0f;
  s.state = WEAPON_SUB_OPENING;
  CommentSet("COM_WEAPON_SLOT", 0);
  return true;
}

void WeaponSubUpdate() {
  WeaponSubState& s = gWeaponSubState;
  // A closed panel reads no input and its counters stand still.
  if (!s.active) return;
  SceneReadMenuInput(&s.input);
  switch (s.state) {
    case WEAPON_SUB_OPENING:
      // Opening takes about 20 frames, and no press is acted on until the choosing step.
      s.alpha += 0.05f;
      if (s.alpha >= 1.0f) {
        s.alpha = 1.0f;
        s.state = WEAPON_SUB_CHOOSING;
        s.stateCounter = 0;
      }
      break;
    case WEAPON_SUB_CHOOSING: {
      const u32* loadout = s.set >= 0 && s.set < 4 ? gSystemData.loadout[s.set] : WeaponCurrentLoadout();
      if (MenuPressed(s.input, INPUT_STATE_UP)) {
        s.slot = s.slot <= 0 ? 2 : s.slot - 1;
        // Each slot has its own list, so the index must be looked up again for the new slot; the
        // old one would point to an unrelated weapon.
        s.listIndex = WeaponListFind(s.lists[s.slot], loadout[s.slot]);
        SoundEffectPlay(MENU_SOUND_CURSOR);
      }
      if (MenuPressed(s.input, INPUT_STATE_DOWN)) {
        s.slot = s.slot >= 2 ? 0 : s.slot + 1;
        s.listIndex = WeaponListFind(s.lists[s.slot], loadout[s.slot]);
        SoundEffectPlay(MENU_SOUND_CURSOR);
      }
      if (MenuPressed(s.input, INPUT_STATE_LEFT)) {
        WeaponSubCycle(-1);
        SoundEffectPlay(MENU_SOUND_CURSOR);
      }
      if (MenuPressed(s.input, INPUT_STATE_RIGHT)) {
        WeaponSubCycle(+1);
        SoundEffectPlay(MENU_SOUND_CURSOR);
      }
      // Decide, cancel and the loadout key all close the panel in the same way. Left and right
      // have already written their changes, so cancel doesn't take them back.
      if (MenuPressed(s.input, MenuDecide) || MenuPressed(s.input, MenuCancel) || MenuPressed(s.input, MenuLoadout)) {
        s.state = WEAPON_SUB_CLOSING;
        s.stateCounter = 0;
        SoundEffectPlay(kSoundLoadout);
      }
      break;
    }
    case WEAPON_SUB_CLOSING:
      s.alpha -= 0.05f;
      if (s.alpha <= 0.0f) {
        // Clearing active stops further updates, so the save runs once per closing instead of on
        // every change.
        s.active = 0;
        s.alpha = 0.0f;
        SystemDataSave();
      }
      break;
    default:
      break;
  }
  s.frameCounter = SceneCounterStep(s.frameCounter);
  s.stateCounter = SceneCounterStep(s.stateCounter);
}

void WeaponSubDraw() {
  const WeaponSubState& s = gWeaponSubState;
  if (!s.active) return;
  const u32* loadout = s.set >= 0 && s.set < 4 ? gSystemData.loadout[s.set] : WeaponCurrentLoadout();
  const f32 a = s.alpha;
  // The panel rises into place as alpha grows: at 0.5 the slide is 150, so the first row stands at
  // 460 instead of 310.
  const i32 slide = (i32)(300.0f * (1.0f - a));
  const i32 y0 = 310 + slide;
  const u32 A = SceneAlphaByte(a, 128.0f);
  const u32 B = SceneAlphaByte(a, 255.0f);
  const u32 white = 0xFFFFFFFF;
  const u32 whiteB = SceneColour(B, 0xFFFFFF);

  Begin2D(BLEND_NORMAL);
  SelectFadingBand(500, 340, y0 - 40, y0 - 24, SceneColour(A, 0));
  SelectFadingBand(500, 660, y0 - 40, y0 - 24, SceneColour(A, 0));
  End2D();
  DrawCell(s.system, RECT{450, y0 - 38, 550, y0 - 26}, RECT{200, 140, 399, 163}, white);

  for (i32 k = 0; k < 3; ++k) {
    const i32 y = 310 + 50 * k + slide;
    const u32 n = WeaponNumberOf(loadout[k]);
    Begin2D(BLEND_NORMAL);
    const RECT bar = {320, y - 20, 640, y + 20};
    FillRect(&bar, SceneColour(A, 0));
    SelectFadingBand(320, 269, y - 12, y + 20, SceneColour(A, 0));
    const RECT header = {320, y - 20, 640, y - 12};
    FillRect(&header, SceneColour(B, kWeaponSlotColour[k]));
    SelectFadingBand(320, 269, y - 20, y - 12, SceneColour(B, kWeaponSlotColour[k]));
    End2D();
    DrawThumbnail(n, RECT{512, y - 12, 640, y + 20}, whiteB);
    DrawCell(s.system, RECT{320, y - 19, 380, y - 13}, WeaponSlotLabelCell(k), whiteB);
    DrawCell(s.system, RECT{320, y - 11, 480, y + 19}, RECT{0, 280, 319, 339}, whiteB);
    DrawCell(s.plate, RECT{360, y - 2, 440, y + 10}, WeaponPlateCell(n), whiteB);
    if (k == s.slot && s.state == WEAPON_SUB_CHOOSING) {
      const f32 sn = std::sin(kSelectPi * (f32)(s.frameCounter % 50) / 50.0f);
      for (i32 j = 0; j < 3; ++j) {
        // The arrows lean inward with sn, the rear ones further: when sn is 1, arrow 2 has t = 6
        // and stands at 348 and 452, against 342 and 458 at rest.
        const i32 t = (i32)((2.0f * (f32)j + 2.0f * sn) * sn);
        const i32 lx = 350 + t - 4 * j, rx = 450 - t + 4 * j;
        DrawCell(s.system, RECT{lx - 8, y - 4, lx + 8, y + 12}, WeaponLeftArrowCell(j), white);
        DrawCell(s.system, RECT{rx - 8, y - 4, rx + 8, y + 12}, WeaponRightArrowCell(j), white);
      }
    }
    // The lines come last, so that bars and pictures don't cover them.
    Begin2D(BLEND_NORMAL);
    const u32 line = SceneColour(B, 0);
    for (i32 ly : {y - 20, y - 12, y + 20}) DrawLine(270.0f, (f32)ly, 640.0f, (f32)ly, line);
    End2D();
  }
}

// Runs against the panel: as alpha grows the row slides right and fades. At 0.5 it has moved 160
// pixels and its alpha is 128; at 1 it is gone.
void WeaponSubSummaryDraw() {
  const WeaponSubState& s = gWeaponSubState;
  const u32* loadout = s.set >= 0 && s.set < 4 ? gSystemData.loadout[s.set] : WeaponCurrentLoadout();
  const f32 a = s.alpha;
  const u32 colour = SceneColour((u32)(255 - (i32)(255.0f * a)) & 0xFF, 0xFFFFFF);
  for (i32 k = 0; k < 3; ++k) {
    const i32 x = 320 + 128 * k + (i32)(320.0f * a);
    const u32 n = WeaponNumberOf(loadout[k]);
    DrawCell(s.system, RECT{x - 80, 415, x + 80, 445}, RECT{0, 280, 319, 339}, colour);
    DrawCell(s.plate, RECT{x - 40, 424, x + 40, 436}, WeaponPlateCell(n), colour);
    DrawCell(s.system, RECT{x - 62, 422, x - 46, 438}, WeaponSlotIconCell(k), colour);
  }
}

// Shown only once editing is unlocked, and it fades out as the panel opens.
void WeaponSubHintDraw() {
  const WeaponSubState& s = gWeaponSubState;
  if (gSystemData.weaponEditUnlocked == 0) return;
  const u32 colour = SceneColour((u32)(255 - (i32)(255.0f * s.alpha)) & 0xFF, 0xFFFFFF);
  DrawCell(s.system, RECT{470, 454, 610, 466}, RECT{0, 340, 279, 363}, colour);
}

void WeaponSubExit() {
  WeaponSubState& s = gWeaponSubState;
  SceneLogBanner("WeaponSub", "Exit start");
  SceneRelease(s.system);
  SceneRelease(s.plate);
  SceneRelease(s.thumbnail0);
  SceneRelease(s.thumbnail1);
  // With the lists empty, WeaponListCycle leaves the loadout as it is.
  for (WeaponList& list : s.lists) WeaponList().swap(list);
  SceneLogBanner("WeaponSub", "Exit orver");
}
