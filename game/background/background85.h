// Background 85: the ending after stage 8 on its own clock: three pans over a white screen, then
// the sky scenery while the view zooms out (phase 100); the staff roll beside it (200); the
// epilogue pictures and the logo on white (300).
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "game/background/background.h"
#include "game/background/staff_roll.h"

class Model;
class Surface;
class Texture;

struct Background85State {
  i32 phaseFrames;
  i32 phase;  // 100, 200 or 300
  f32 cameraPitch;
  f32 cameraHeight;
  f32 sceneAngle;
  f32 highCloudAngles[3];
  f32 whiteFade;
  f32 cutAlphas[3];
  f32 logoAlpha;
  std::vector<StaffRollPiece> rollPieces;
  Texture* groundTexture;
  Surface* heightMap;
  Model* terrainModel;
  Texture* skyTexture;
  Model* skyModel;
  Texture* cloudTexture;
  Model* cloudModel;
  Texture* highCloudTexture;
  Model* highCloudModel;
  Surface* highCloudMap;
  Texture* shadowTexture;
  Model* shadowModel;
  Texture* cutTextures[3];  // "ED_cutTkMn", "ED_cutTesk", "ED_cutMrn"
  Texture* staffTexture;
  Texture* staff2Texture;
  Texture* logoTexture;
  Texture* logoGlowTexture;
  f32 sceneLight[4];
};
extern Background85State gBackground85;

void Background85SetStates();
void Background85SetCamera();

// Init sets the play view's zoom to 0.75; Exit leaves the zoom as the ending left it.
void Background85Init();
void Background85Exit();
void Background85Update();
void Background85Draw(BackgroundPass pass);
