// Records the sound ids the stage scripts play; the real service still runs behind it.
#include "tests/game/stage/stage_calls.h"

std::vector<i32>& StageSounds() {
  static std::vector<i32> sounds;
  return sounds;
}

extern "C" {
void __real__Z15SoundEffectPlayi(i32 id);
void __wrap__Z15SoundEffectPlayi(i32 id) {
  StageSounds().push_back(id);
  __real__Z15SoundEffectPlayi(id);
}
}
