// The weapons a loadout slot may hold and the one rule by which a slot steps through them, and
// the loadout chooser (WeaponSub) that the stage and match selects open over themselves with
// the lock button: it edits the current loadout set of the system data and saves it on closing,
// and shows a summary of the loadout along the bottom of the host's screen while it is closed.
#pragma once
#include <vector>

#include "engine/types.h"
#include "game/shell/input.h"

class Texture;

// The three slots of a loadout and the slot-mask bits of the weapon records they take.
enum WeaponSlot : i32 {
  WEAPON_SLOT_MAIN = 0,
  WEAPON_SLOT_SUB = 1,
  WEAPON_SLOT_SPECIAL = 2,
};
constexpr u32 kWeaponSlotMask[3] = {2, 4, 8};
// The slot colours (RGB) of the rows and header strips.
constexpr u32 kWeaponSlotColour[3] = {0xE1FFE1, 0xFFEBBE, 0xE1E1FF};

// The PlayerActions a slot may hold, ascending.
using WeaponList = std::vector<u32>;

// Empties the list and fills it with every unlocked action (byte exactly 1) whose weapon record
// fits the slot mask.
void WeaponListBuild(WeaponList& list, u32 slotMask);
// The first position of the action in the list, or -1.
i32 WeaponListFind(const WeaponList& list, u32 action);
// Steps the weapon of loadout[slot] through the list from *listIndex by step (+1 or -1), passing
// over weapons the other slots hold, and stores the position it ends on in *listIndex. An empty
// list takes no step; a list whose every entry is held elsewhere leaves the slot as it was after
// one full turn.
void WeaponListCycle(u32 loadout[3], i32 slot, const WeaponList& list, i32* listIndex, i32 step);

// The picture cells shared by the loadout screens (source rectangles as Texture::Draw takes them).
RECT WeaponPlateCell(u32 weaponNumber);
// Also says which of the two thumbnail pictures holds the cell (0 or 1).
RECT WeaponThumbnailCell(u32 weaponNumber, i32* picture);
RECT WeaponSlotLabelCell(i32 slot);
RECT WeaponLeftArrowCell(i32 j);
RECT WeaponRightArrowCell(i32 j);
RECT WeaponSlotIconCell(i32 slot);

// The chooser's states.
enum WeaponSubStep : i32 {
  WEAPON_SUB_OPENING = 10,
  WEAPON_SUB_CHOOSING = 100,
  WEAPON_SUB_CLOSING = 900,
};

struct WeaponSubState {
  u8 active;  // open: drawn and updated
  i32 frameCounter;
  i32 state;
  i32 stateCounter;
  InputState input;
  i32 set;        // the loadout set being edited
  i32 slot;       // slot cursor 0..2
  i32 listIndex;  // where the next step starts; -1 when the slot's weapon is not in its list
  f32 alpha;      // open amount 0..1
  WeaponList lists[3];
  Texture *system, *plate, *thumbnail0, *thumbnail1;
};
extern WeaponSubState gWeaponSubState;

void WeaponSubCycle(i32 step);
void WeaponSubInit();
// Opens the chooser when the weapon setting is unlocked; otherwise shows why not, plays the
// refusal sound and says false.
bool WeaponSubOpen();
void WeaponSubUpdate();
void WeaponSubDraw();
void WeaponSubSummaryDraw();
void WeaponSubHintDraw();
void WeaponSubExit();

// The loadout set that play uses and the menus edit (the set number kept in range).
u32* WeaponCurrentLoadout();
