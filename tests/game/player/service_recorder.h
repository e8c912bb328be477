// Records the effect and screen services the player code calls, in order, and passes each call
// on to the real service. The test program links with these in front of the real ones.
#pragma once
#include <string>
#include <vector>

#include "engine/types.h"

class Model;

struct ServiceCall {
  std::string name;  // "effect", "particle", "spark", "message", "modelBlur", "blur", "slow", "hitStop", "sound"
  i32 type = 0;      // effect, particle and spark type; message kind; sound id; frames of blur, slow, hit stop
  f32 x = 0.0f, y = 0.0f;
  f32 angle = 0.0f;
  i32 a = 0, b = 0, c = 0;  // blur alpha and blend; spark colour; particle age and count
  f32 level = 0.0f;         // blur start level
  u32 source = 0;
  Model* model = nullptr;
  u8 flip = 0;
};

std::vector<ServiceCall>& RecordedServiceCalls();
// The calls of one name.
std::vector<ServiceCall> ServiceCallsNamed(const std::string& name);
// The names in call order, for the sequence checks.
std::vector<std::string> ServiceCallNames();
