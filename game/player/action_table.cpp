/*
 * Fills two tables indexed by action number: the weapon records, which say what fits a loadout
 * slot, and the model, update and draw functions of the actions. ActionTableInit first resets both
 * to defaults, then writes the rows listed here, then lets the event and weapon modules add
 * theirs. It must run before code that looks an action up, such as ModelPlayerInit.
 */
#include "game/player/action_table.h"

#include <cstdio>

#include "game/player/damage.h"
#include "game/player/edge.h"
#include "game/player/event_action.h"
#include "game/player/fuse.h"
#include "game/player/gun.h"
#include "game/player/hyper.h"
#include "game/player/lance.h"
#include "game/player/movement.h"
#include "game/player/pilebunker.h"
#include "game/player/sub_weapon.h"
#include "game/player/sword.h"
#include "game/player/sword_l.h"
#include "game/player/zapper.h"
#include "game/shell/main_loop.h"
#include "game/shell/save_data.h"

WeaponRecord WeaponRecordTable[kPlayerActionCount];
ActionTableArrays ActionTable;

void ActionNothing(i32) {}

namespace {

// One weapon. slotMask is a sum of slot bits: 12 is 4 + 8, sub and special, and 14 is all three
// slots. firstAction is used as a table index without a test, so it must stay below
// kPlayerActionCount.
struct WeaponRow {
  i32 firstAction;
  u32 weaponNumber;
  const char* displayName;
  const char* textKey;
  u32 slotMask;
  u8 implemented;
};

// The weapons; each first action carries its weapon's record, the other actions the defaults.
const WeaponRow kWeapons[] = {
    {51, 1, "RIFLE-M", "COM_WEAPON_RIFLE_M", 2, 1},       {55, 2, "RIFLE-C", "COM_WEAPON_RIFLE_C", 2, 1},
    {59, 3, "RIFLE-S", "COM_WEAPON_RIFLE_S", 2, 1},       {70, 4, "BAZOOKA", "COM_WEAPON_BAZOOKA", 4, 1},
    {84, 5, "BULLET", "COM_WEAPON_BULLET", 2, 1},         {63, 6, "SWORD", "COM_WEAPON_SWORD", 8, 1},
    {73, 7, "TRAP", "COM_WEAPON_TRAP", 12, 1},            {79, 8, "POD", "COM_WEAPON_POD", 4, 1},
    {89, 9, "BUSTER", "COM_WEAPON_BUSTER", 6, 1},         {93, 10, "FLAME THROWER", "COM_WEAPON_FLAME", 6, 1},
    {99, 11, "SHOCK", "COM_WEAPON_SHOCK", 4, 1},          {102, 12, "LAUNCHER", "COM_WEAPON_LAUNCHER", 4, 1},
    {115, 13, "MACHINEGUN", "COM_WEAPON_MACHINEGUN", 2, 1}, {106, 14, "ARTILLERY", "COM_WEAPON_BATTERY", 4, 1},
    {120, 15, "PILEBUNKER", "COM_WEAPON_PILEBUNKER", 8, 1}, {111, 16, "EDGE", "COM_WEAPON_EDGE", 8, 1},
    {150, 17, "PULSEGUN", "COM_WEAPON_PULSEGUN", 6, 1},   {156, 18, "RIFLE-H", "COM_WEAPON_RIFLE_H", 2, 1},
    {160, 19, "BOMBER", "COM_WEAPON_BOMBER", 12, 1},      {164, 20, "SPRITE", "COM_WEAPON_SPRITE", 12, 1},
    {190, 21, "VEIL", "COM_WEAPON_NONE", 8, 0},           {192, 22, "ACCELERATOR", "COM_WEAPON_ACCEL", 14, 1},
    {170, 23, "LANCE", "COM_WEAPON_LANCE", 8, 1},         {175, 24, "SWORD-W", "COM_WEAPON_NONE", 8, 0},
    {177, 25, "SWORD-L", "COM_WEAPON_SWORD_L", 8, 0},     {180, 25, "ZAPPER", "COM_WEAPON_ZAPPER", 8, 1},
    {187, 26, "FUSE", "COM_WEAPON_FUSE", 12, 1},
};

// One action's functions. The common rows below leave modelSet null; the planes of motions such as
// 11, 13 and 14 are loaded by BaseMotionModelSet instead.
struct ActionRow {
  i32 action;
  ActionModelSetFunction modelSet;
  ActionUpdateFunction update;
  ActionDrawFunction draw;
};

// The common actions: model set, update, draw. The event actions and the weapons bring their
// own rows with their modules.
const ActionRow kCommonActions[] = {
    {0, nullptr, NeutralUpdate, NeutralDraw},
    {2, nullptr, ScriptMoveUpdate, NeutralDraw},
    {3, nullptr, AbsentUpdate, ActionNothing},
    {4, nullptr, CoastUpdate, DashDraw},
    {11, nullptr, DamageUpdate, DamageDraw},
    {12, nullptr, DefeatUpdate, DefeatDraw},
    {13, nullptr, HoldUpdate, HoldDraw},
    {14, nullptr, DashUpdate, DashDraw},
    {16, nullptr, HyperStartUpdate, HyperStartDraw},
    {17, nullptr, RiseUpdate, RiseDraw},
    {19, nullptr, StandForwardUpdate, StandForwardDraw},
    {26, nullptr, FlyAwayUpdate, FuseDraw},
    {27, nullptr, HyperPoseUpdate, HyperStartDraw},
    {50, nullptr, DashBlockedUpdate, DamageDraw},
};

void CopyText(char* to, size_t size, const char* from) {
  // The "%s" keeps a percent sign in the text from being read as a format. Text longer than the
  // field is cut and still ends in a zero.
  snprintf(to, size, "%s", from);
}

}  // namespace

void ActionTableInit() {
  // Sets all three arrays to null, so it must come before the rows are written or it would wipe
  // them.
  ActionTable = ActionTableArrays{};
  for (WeaponRecord& r : WeaponRecordTable) {
    r = WeaponRecord{};
    // 1 shares no bit with the slot masks 2, 4 and 8, so an action without a weapon row fits no
    // slot. Its name stays empty and its weapon number 0.
    r.slotMask = 1;
    CopyText(r.textKey, sizeof r.textKey, "COM_WEAPON_NONE");
  }
  for (const WeaponRow& w : kWeapons) {
    // The ACCELERATOR row, for example, writes record 192 alone; 193 and 194 keep the defaults and
    // so do not count as weapons of their own.
    WeaponRecord& r = WeaponRecordTable[w.firstAction];
    r.slotMask = w.slotMask;
    CopyText(r.textKey, sizeof r.textKey, w.textKey);
    CopyText(r.displayName, sizeof r.displayName, w.displayName);
    r.implemented = w.implemented;
    r.weaponNumber = w.weaponNumber;
  }
  for (const ActionRow& a : kCommonActions) {
    // The action number is the index, so if two rows named the same action the later one would
    // win.
    ActionTable.modelSet[a.action] = a.modelSet;
    ActionTable.update[a.action] = a.update;
    ActionTable.draw[a.action] = a.draw;
  }
  EventActionRows();
  GunActionRows();
  SubWeaponActionRows();
  SwordActionRows();
  SwordLActionRows();
  EdgeActionRows();
  LanceActionRows();
  PileBunkerActionRows();
  ZapperActionRows();
  SaveFolderCreate("replay");
  SaveFolderCreate("screen");
  ScreenshotNumber = 0;
}
