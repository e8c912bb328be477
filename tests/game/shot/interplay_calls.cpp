/*
 * The linker's wrap option sends MissileExplode here, which logs the index before the real
 * explosion runs.
 */
#include "tests/game/shot/interplay_calls.h"

std::vector<i32>* gExplodedMissiles = nullptr;

extern "C" {
void __real__Z14MissileExplodei(i32);
void __wrap__Z14MissileExplodei(i32 missile) {
  if (gExplodedMissiles) gExplodedMissiles->push_back(missile);
  __real__Z14MissileExplodei(missile);
}
}
