// Background 29: the stage-2 preview of the Stage select: background 20's opening view without
// its terrain, the silhouettes looping for ever and a gust with its wind sound every 1000 frames.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"
#include "game/background/background20.h"

class Model;
class Texture;

struct Background29State {
  f32 scrollSpeed;      // never changes
  f32 snowSpeedFactor;  // never changes
  f32 snowScroll;
  BackgroundEnemy enemies[10];
  f32 enemySpeed[10];
  u8 gustActive;
  i32 gustTimer;
  f32 windStrength;
  Vector3 cameraPosition;
  Vector3 lookOffset;
  f32 lightColour[3];
  f32 lightPower;
  i32 frameCounter;  // runs on across starts: the gusts keep the rhythm of the whole run
  Texture* snow;
  Model* backSnowTube;
  Texture* snow2;
  Model* frontSnowTube;
  Texture* enemyPictures[3];
  Model* enemyPlanes[3];
};
extern Background29State gBackground29;

void Background29Init();
void Background29Exit();
void Background29Update();
void Background29Draw(BackgroundPass pass);
void Background29SetBackStates();
void Background29SetFrontStates();
void Background29SetCamera();
