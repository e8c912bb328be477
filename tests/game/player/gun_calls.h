// Records what the guns call beyond the player recorder: lasers, timed sounds, the pictures
// asked of the packs and, while logging is on, every random draw with its range. Each call
// is passed on to the real service.
#pragma once
#include <string>
#include <vector>

#include "engine/types.h"

struct GunCall {
  std::string name;  // "laser", "soundTimed", "texture", "float", "int"
  i32 type = 0;      // laser type; sound id
  f32 x = 0.0f, y = 0.0f, angle = 0.0f;
  u32 owner = 0;
  i32 side = 0;      // laser side; sound cooldown
  f32 low = 0.0f, high = 0.0f;  // the range of a random draw
  std::string pack, entry;      // a picture asked of a pack
};

std::vector<GunCall>& GunCalls();
std::vector<GunCall> GunCallsNamed(const std::string& name);
// Random draws are logged only while this is set.
bool& GunLogDraws();
