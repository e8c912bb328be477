// Background 40: the rain over the sea of stage 4 and its battle. Cloud layers, the sea and a
// glowing horizon, rain tubes once the rain starts; the camera follows the stage's phases down
// under the surface and up into the rain, and while it is under water the heroine moves with the
// water's tuning, bubbles rise from her and the underwater sounds play.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

class Model;
class Texture;

struct Background40State {
  i32 frameCounter;  // drives the look sway of phases 16 and 17
  u8 rainOn;
  f32 rainAlpha;
  i32 rainCycle;  // 0..349, the rain sound's cycle
  u8 underwater;  // burning enemies are put out while it is 1
  i32 diveCycle;  // 0..149, the underwater sound's cycle
  f32 rainScroll;
  f32 cloudTurn;
  f32 seaScroll;
  f32 surfaceScroll;
  Vector3 cameraPosition;
  Vector3 lookOffset;
  f32 lightColour[3];
  f32 lightPower;
  f32 underwaterLightColour[3];
  f32 underwaterLightPower;
  Texture* rainPicture;
  Model* frontRain;
  Model* backRain;
  Texture* cloudPicture;
  Model* cloud;
  Texture* seaPicture;
  Model* sea;
  Texture* surfacePicture;
  Model* surface;
  Texture* horizonPicture;
  Model* horizon;
};
extern Background40State gBackground40;

// Both rain tubes on, the rain sound's cycle from its start.
void Background40StartRainLayer();

// The rain and cloud scrolls that 40 and 48 share.
void Background40ScrollRainAndClouds(f32& rainScroll, f32& cloudTurn);
// The rain tubes and the cloud floor that 40 and 48 share, in their order of creation.
void Background40CreateRainAndClouds(Texture*& rainPicture, Model*& frontRain, Model*& backRain, Texture*& cloudPicture,
                                     Model*& cloud);
// One cloud layer k: 200k up, 50k back, turned by 36k degrees and the common turn.
void Background40DrawCloudLayer(Model* cloud, i32 k, f32 cloudTurn);

void Background40SetBackStates();
void Background40SetFrontStates();
void Background40SetCamera();

void Background40Init();
void Background40Exit();
void Background40Update();
void Background40Draw(BackgroundPass pass);
