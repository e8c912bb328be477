// What the enemy framework asked of its neighbours, in call order: effects, smoke, sparks,
// particles, blur, slow motion, sounds, the stage-8 camera and the random draws. The link puts a
// recorder in front of each (see CMakeLists.txt); the real service still runs behind it.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/types.h"

struct EnemyCalls {
  std::vector<std::string> calls;  // e.g. "effect 61 @1,2 a0 s100 age0"
  std::vector<std::string> draws;  // "f(-30,30)" and "i(0,200)"
  std::deque<f32> scriptedFloats;  // answers for GetRandomFloat, taken before the generator's
  std::deque<i32> scriptedInts;    // answers for GetRandomInt
  bool smokePool = false;          // a puff the smoke module did not make is made here
  bool smokeRefused = false;       // SmokeCreate answers -1 without asking the smoke module

  static EnemyCalls* current;
  void Install() { current = this; }
  ~EnemyCalls() {
    if (current == this) current = nullptr;
  }
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
};
