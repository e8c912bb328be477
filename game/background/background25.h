// Background 25: the stage-2 battle at the fourth difficulty: background 20's canyon held in the
// boss view, darker, without silhouettes. The boss writes BackgroundPhase; each phase turns the
// look to one side (or sways it) and says which way the gusts push the heroine.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

class Model;
class Surface;
class Texture;

struct Background25State {
  i32 BackgroundPhase;  // 100, 200 or 300; the boss of the fourth difficulty writes it
  i32 frameCounter;     // runs on across starts: the sway goes on where it stood
  f32 scrollSpeed;
  f32 snowSpeedFactor;
  f32 scrollPosition;
  f32 snowScroll;
  u8 gustActive;
  i32 gustTimer;
  f32 windStrength;
  Vector3 cameraPosition;
  Vector3 lookOffset;  // x follows the phases' weights every frame
  f32 weight100, weight200, weight300;
  f32 lightColour[3];
  f32 lightPower;
  Surface* heightMap;
  Model* terrain;
  Texture* skin;
  Texture* snow;
  Model* backSnowTube;
  Texture* snow2;
  Model* frontSnowTube;
};
extern Background25State gBackground25;

void Background25Init();
void Background25Exit();
void Background25Update();
void Background25Draw(BackgroundPass pass);
void Background25SetBackStates();
void Background25SetFrontStates();
void Background25SetCamera();
