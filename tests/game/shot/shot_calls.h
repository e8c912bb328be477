// What the shots asked of their neighbours, in call order: effects, smoke, sparks, particles,
// flashes, blur, slow motion, sounds, random draws and the common missile behaviour. The link
// puts a recorder in front of each of these services (see CMakeLists.txt); the real service
// still runs behind it unless a test scripts the answer.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/types.h"

struct ShotCalls {
  std::vector<std::string> calls;  // e.g. "effect 62 @1,2 a0.5 s11 age0"
  std::vector<std::string> draws;  // "f(-3.14159,3.14159)" and "i(0,500)"
  std::deque<i32> scriptedInts;    // answers for GetRandomInt, taken before the generator's
  std::deque<f32> scriptedFloats;  // answers for GetRandomFloat
  std::vector<i32> commonCalls;    // MissileUpdateCommon's index argument per call
  std::vector<std::vector<i32>> commonArgs;
  i32 commonResultOffset = 0;      // MissileUpdateCommon returns index + this

  static ShotCalls* current;
  void Install() { current = this; }
  ~ShotCalls() {
    if (current == this) current = nullptr;
  }
  // The calls whose text starts with the prefix.
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
};
