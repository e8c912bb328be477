// Background 79: stage 7 outside play (the Stage select's preview, the Result after stage 7).
// Background 70's sky held in its tilting-up behaviour: the orbiting camera looking steeply up,
// the sky sphere, both wind spheres and rising debris, with no city and no phase changes.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "game/background/background.h"
#include "game/background/background70.h"

class Model;
class Texture;

struct Background79State {
  i32 frameCount;
  f32 orbitAngle;  // radians
  Vector3 cameraPosition;
  Vector3 lookOffset;  // the tilt is held at 10
  Model* windModel;
  Texture* windTexture;
  Model* skyModel;
  Texture* skyTexture;
  Model* debrisModel;
  Texture* debrisTexture;
  f32 scrollOffsets[4];
  f32 stageLight[4];
  f32 restoreLight[4];
  std::vector<Background70Debris> debris;
};
extern Background79State gBackground79;

void Background79Init();
void Background79Exit();
void Background79Update();
void Background79Draw(BackgroundPass pass);

// One bar 100 below the camera; the callers decide the frame.
void Background79EmitDebris();
void Background79UpdateDebris();
void Background79SetCamera(f32 farDistance);
