// Model after-images ("ModelBlur"): tinted, fading copies of a model in its current pose.
#pragma once
#include <vector>

#include "engine/types.h"

class Model;

struct AfterImage {
  i32 pass;  // 0 drawn before the players, 1 before the enemies
  f32 position[3];
  u32 unused;
  Model* model;  // the caller's; the image holds no reference
  f32 angle;
  u8 flip;
  u32 blendMode;
  f32 alpha;
  f32 red, blue, green;  // stored in this order
};
extern std::vector<AfterImage> AfterImageList;

void ModelBlurInit(const u32* frameCounter);
void ModelBlurExit();
void ModelBlurAdd(i32 colourKind, i32 pass, Model* model, u8 flip, f32 x, f32 y, f32 z, f32 angle);
void ModelBlurUpdate();
void ModelBlurDraw(i32 pass);
