// Background 15: the closing sequence of stage 1 in the introductory run, a fixed timeline of
// about 2000 frames: a sky the camera sinks through, and screen pictures over the play.
#pragma once
#include "game/background/background.h"

class Model;
class Texture;

struct Background15State {
  i32 frameCounter;
  f32 skyU1, skyV1;
  f32 skyU2, skyV2;
  f32 barFade;
  f32 lightRed, lightGreen, lightBlue, ambient;
  Texture* outerSkyPicture;
  Model* outerSky;
  Texture* innerSkyPicture;
  Model* innerSky;
  Texture* sunPicture;
  Model* sun;
  Texture* haloPicture;
  Model* halo;
  Texture* cutIns[3];
  Texture* textPicture;
  Texture* handPictures[8];
  Texture* logo;
  Texture* logoGlow;
};
extern Background15State gBackground15;

void Background15Init();
void Background15Exit();
void Background15Update();
void Background15Draw(BackgroundPass pass);
void Background15SetCamera();

// The hand's picture at frame n: 0 before the animation, then 0, 1, 2, 3 and 5, 6, 7, 4 over and
// over, ten frames each.
i32 Background15HandPicture(i32 n);
