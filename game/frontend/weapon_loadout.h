// Scene 11, the loadout editor the title's weapon item opens: the three slots of the current
// loadout set as full-width rows, each slot's weapon stepped through its list, and a detail
// panel with the weapon's picture and description; it saves the system data and goes back to
// the title.
#pragma once
#include <map>

#include "engine/types.h"
#include "game/frontend/weapon_list.h"
#include "game/shell/comment.h"
#include "game/shell/input.h"

class Texture;

enum WeaponStep : i32 {
  WEAPON_SLOTS = 200,
  WEAPON_DETAIL = 300,
  WEAPON_LEAVING = 900,
};

// The description colours: an implemented weapon, and one still unfinished.
constexpr u32 kWeaponDescriptionColour = 0xFF646464;
constexpr u32 kWeaponUnfinishedColour = 0xFFFF8080;

struct WeaponState {
  i32 frameCounter;
  i32 state;
  i32 stateCounter;
  InputState input;
  i32 nextScene;
  i32 set;
  i32 slot;
  i32 listIndex;
  f32 detailAlpha;
  StoryPanelStyle descriptionStyle;
  WeaponList lists[3];
  Texture *system, *ring, *plate, *thumbnail0, *thumbnail1;
  std::map<i32, Texture*> pictures;  // the large picture of each weapon by its first action
};
extern WeaponState gWeaponState;

void WeaponInit();
void WeaponExit();
void WeaponDraw();
void WeaponSlotUpdate();
void WeaponDetailUpdate();
void WeaponSlotsDraw();
void WeaponDetailDraw();
void WeaponSlotCycle(i32 step);
