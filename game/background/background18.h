// Background 18: the stage-1 picture of the menus (the Stage select's preview, the Result after
// stages 1 and 10): two sky spheres, one inside the other, drifting sideways, seen from their
// centre looking upward.
#pragma once
#include "game/background/background.h"

class Model;
class Texture;

struct Background18State {
  f32 skyScrollU1, skyScrollU2;  // U offsets of the two spheres
  f32 lightColour[3];
  f32 lightPower;
  Texture* skyPicture1;
  Model* skySphere1;
  Texture* skyPicture2;
  Model* skySphere2;
};
extern Background18State gBackground18;

void Background18Init();
void Background18Exit();
void Background18Update();
void Background18Draw(BackgroundPass pass);
void Background18SetCamera();
