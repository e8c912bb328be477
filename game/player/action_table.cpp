#include "game/player/action_table.h"

WeaponRecord WeaponRecordTable[kPlayerActionCount];
