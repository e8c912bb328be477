// What the bosses asked of their neighbours, in call order: effects, particles, beams, blur,
// slow motion, sounds, music and the random draws. The link puts a recorder in front of each
// (see CMakeLists.txt); the real service still runs behind it unless a test refuses it.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/types.h"

struct BossCalls {
  std::vector<std::string> calls;  // e.g. "beam 2921 a0", "sound 31", "effect 911 -> -1"
  std::vector<std::string> draws;  // "f(-80,80)" and "i(0,100)"
  std::deque<f32> scriptedFloats;  // answers for GetRandomFloat, taken before the generator's
  std::deque<i32> scriptedInts;    // answers for GetRandomInt
  bool refuseEffects = false;      // EffectCreate answers -1, as for a kind it does not know
  bool refuseBeams = false;        // BeamCreate answers -1

  static BossCalls* current;
  void Install() { current = this; }
  ~BossCalls() {
    if (current == this) current = nullptr;
  }
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
};
