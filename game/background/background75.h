// Background 75: the ending after stage 7. Background 80's snowy sky, which `progress` fades in
// while the camera turns from straight up to the horizon, the play view zooms and the heroine
// sinks; its front layer carries the ending: the opening white, the white band on the right on
// which the staff roll rises, the closing white, the heroine's cut picture, the black-out and a
// last picture on the black.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "game/background/background.h"
#include "game/background/background80.h"
#include "game/background/staff_roll.h"

class Model;
class Perticle;
class Texture;

struct Background75State {
  i32 frameCount;
  f32 cloudAngles[Background80CloudLayers];
  f32 progress;  // 0 to 1: sky alpha, camera turn, zoom and the heroine's height
  Vector3 flakePositions[Background80FlakeCount];
  Vector3 flakeVelocities[Background80FlakeCount];
  f32 whiteOut;
  f32 slowDim;
  f32 endWhite;        // the closing fade to white
  f32 cutAlpha;        // the cut picture
  f32 lastPieceAlpha;  // the last picture
  f32 blackOut;
  f32 cutSlide;  // pixels the cut picture has slid down
  Texture* cloudTexture;
  Model* cloudModel;
  Texture* skyTexture;
  Model* skyModel;
  Texture* snowTexture;
  Perticle* snowBatch;
  Texture* cutTexture;
  Texture* staffTexture;
  Texture* staff2Texture;
  f32 sceneLight[4];
  std::vector<StaffRollPiece> rollPieces;
};
extern Background75State gBackground75;

void Background75Init();
void Background75Exit();
void Background75Update();
void Background75Draw(BackgroundPass pass);
void Background75SetCamera();
