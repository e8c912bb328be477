// Background 81: the second part of stage 8 and the battles of stages 17 and 18: a snowy relief
// seen from high above, ten cloud layers, a wind tube, 1000 snow flakes and 800 feathers; the
// phase tilts and sways the view, and at the end of stage 8 the camera climbs into the sky. The
// first boss's ring fade and the second boss's space sphere are commanded from outside.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

class Model;
class Texture;
class Surface;
class Perticle;

constexpr i32 kBackground81Flakes = 1000;
constexpr i32 kBackground81Feathers = 800;

struct Background81Flake {
  Vector3 position;
  Vector3 velocity;
  u8 visible;
};

// The flakes as three parallel arrays, addressed by index.
struct Background81Snow {
  Vector3 position[kBackground81Flakes];
  Vector3 velocity[kBackground81Flakes];
  u8 visible[kBackground81Flakes];
};

struct Background81Feather {
  Vector3 position;
  Vector3 velocity;
  f32 spinX;  // added to angleX each frame
  f32 spinZ;  // added to angleZ each frame
  u8 visible;
  f32 angleZ;
  f32 angleX;
};

struct Background81State {
  i32 phase;  // 100, 200, 210, 300, 500 or 510
  i32 phaseFrames;
  i32 nodFrames;
  f32 terrainAngle;
  f32 windScroll;
  f32 spaceScroll;
  f32 cloudAngle;
  f32 cloudSkew;
  f32 climbSpeed;
  f32 windAlpha;
  f32 spaceAlpha;
  u8 snowVisible;     // the visibility a flake takes when it respawns
  u8 featherVisible;  // the same for a feather
  u8 spaceOn;
  i32 ringFrames;
  u8 ringFadeOn;
  f32 ringAlpha;
  Background81Snow snow;
  Background81Feather feathers[kBackground81Feathers];
  Model* terrainModel;
  Texture* groundTexture;
  Surface* heightMap;
  Model* windModel;
  Texture* windTexture;
  Model* cloudModel;
  Texture* cloudTexture;
  Model* skyModel;
  Texture* skyTexture;
  Perticle* snowBatch;
  Texture* snowTexture;
  Model* extensionModel;
  Texture* extensionTexture;
  Model* ringModel;
  Texture* ringTexture;
  Model* ringBModel;
  Texture* ringBTexture;
  Texture* spaceTexture;
  Model* spaceModel;
  f32 sceneLight[4];  // red, green, blue, power
  Vector3 cameraPosition;
  Vector3 viewDirection;  // target minus eye; only y changes
};
extern Background81State gBackground81;

// The rings' yaw and the tunnel's scroll run on from one stage to the next: Init leaves them.
struct Background81Carry {
  f32 ringSpin;
  f32 extensionScroll;
};
extern Background81Carry gBackground81Carry;

void Background81SetPhase(i32 phase);
void Background81StartRingFade();
// Six draws per flake, then ten per feather; flakes end visible, feathers hidden.
void Background81ResetSnow();
void Background81UpdateRingFade();

void Background81SetBackCamera();
void Background81SetSpaceCamera();
void Background81DrawExtension();
void Background81DrawRings();

void Background81Init();
void Background81Exit();
void Background81Update();
void Background81Draw(BackgroundPass pass);
