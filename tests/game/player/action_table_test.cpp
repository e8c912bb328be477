/*
 * Fills the action table, then compares eight weapon records with expected values and samples
 * seven other actions for the default record. Both loops stream the action number into a check, so
 * a failure names its row.
 */
#include "game/player/action_table.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ActionTable, WeaponRecordsOfTheFirstActions) {
  ActionTableInit();
  struct Case {
    i32 action;
    u32 number;
    const char* name;
    const char* key;
    u32 slots;
    u8 implemented;
  } cases[] = {
      {51, 1, "RIFLE-M", "COM_WEAPON_RIFLE_M", 2, 1},  {93, 10, "FLAME THROWER", "COM_WEAPON_FLAME", 6, 1},
      {106, 14, "ARTILLERY", "COM_WEAPON_BATTERY", 4, 1}, {177, 25, "SWORD-L", "COM_WEAPON_SWORD_L", 8, 0},
      {180, 25, "ZAPPER", "COM_WEAPON_ZAPPER", 8, 1},  {190, 21, "VEIL", "COM_WEAPON_NONE", 8, 0},
      {175, 24, "SWORD-W", "COM_WEAPON_NONE", 8, 0},   {192, 22, "ACCELERATOR", "COM_WEAPON_ACCEL", 14, 1},
  };
  for (const Case& c : cases) {
    // Records are found by action number, not by weapon number: actions 177 and 180 both carry
    // weapon 25 yet differ in name, text key and implemented flag.
    const WeaponRecord& r = WeaponRecordTable[c.action];
    EXPECT_EQ(r.weaponNumber, c.number) << c.action;
    EXPECT_STREQ(r.displayName, c.name);
    EXPECT_STREQ(r.textKey, c.key);
    EXPECT_EQ(r.slotMask, c.slots);
    EXPECT_EQ(r.implemented, c.implemented);
  }
  // Every other action, a weapon's later actions included, keeps the defaults.
  for (i32 a : {0, 12, 52, 54, 72, 116, 194}) {
    const WeaponRecord& r = WeaponRecordTable[a];
    EXPECT_EQ(r.slotMask, 1u) << a;
    EXPECT_STREQ(r.textKey, "COM_WEAPON_NONE");
    EXPECT_STREQ(r.displayName, "");
    EXPECT_EQ(r.weaponNumber, 0u);
  }
}
