// Background 80: the snowy sky of stage 8, its preview and the Result after stages 8, 17 and 18.
// A camera at the origin looks almost straight up into a sky sphere through eleven slowly turning
// cloud layers while 1000 flakes fall toward it; a white overlay fades out at the start.
// Background 75 is built from the same sky, clouds and snow.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

class Model;
class Perticle;
class Texture;

constexpr i32 Background80FlakeCount = 1000;
constexpr i32 Background80CloudLayers = 11;

struct Background80State {
  i32 frameCount;
  f32 cloudAngles[Background80CloudLayers];  // radians
  Vector3 flakePositions[Background80FlakeCount];
  Vector3 flakeVelocities[Background80FlakeCount];  // drift added to the fixed fall
  f32 whiteOut;  // the opening white overlay, 1.0 falling to 0
  f32 slowDim;   // alpha of sky and clouds, 0.45 to 1.0
  Texture* cloudTexture;
  Model* cloudModel;
  Texture* skyTexture;
  Model* skyModel;
  Texture* snowTexture;
  Perticle* snowBatch;
  f32 sceneLight[4];  // red, green, blue, power
};
extern Background80State gBackground80;

// The back-layer states of 80, which 48, 75 and 81 use too.
void Background80SetStates();
// Spreads the flakes over the whole fall; the stage-8 script calls it on its first frame.
void Background80ResetSnow();

void Background80Init();
void Background80Exit();
void Background80Update();
void Background80Draw(BackgroundPass pass);
void Background80SetCamera();

// ---- The sky that background 75 shares ---------------------------------------------------------

// The speed of cloud layer k, radians a frame.
f32 Background80CloudSpeed(i32 k);
void Background80TurnClouds(f32 cloudAngles[Background80CloudLayers]);
// Every flake seeded over heights 0 to 2500: y, x, z, then the drift's y, x, z drawn in turn.
void Background80SeedSnow(Vector3 positions[Background80FlakeCount], Vector3 velocities[Background80FlakeCount]);
// One frame of snow, the fall and drift scaled by `speed`; a flake below -10 starts again at 2500.
void Background80FallSnow(Vector3 positions[Background80FlakeCount], Vector3 velocities[Background80FlakeCount],
                          f32 speed);
// Down toward 0.45 while slow motion runs, else back up toward 1.0.
void Background80StepSlowDim(f32& slowDim);
// The cloud layer, the sky sphere and the snow batch with their pictures.
void Background80CreateSky(Texture*& cloudTexture, Model*& cloudModel, Texture*& skyTexture, Model*& skyModel,
                           Texture*& snowTexture, Perticle*& snowBatch);
// Gives back what Background80CreateSky made.
void Background80ReleaseSky(Texture*& cloudTexture, Model*& cloudModel, Texture*& skyTexture, Model*& skyModel,
                            Texture*& snowTexture, Perticle*& snowBatch);
// The cloudy sky pass after the depth clear: the sky sphere at skyAlpha, the eleven cloud
// layers additively (darker toward the top when shadeLayers), the snow, then Normal blend, no
// culling and no fog.
void Background80DrawCloudySky(Model* sky, f32 skyAlpha, Model* cloud, const f32 cloudAngles[Background80CloudLayers],
                               f32 slowDim, bool shadeLayers, Perticle* snow, const Vector3 flakes[Background80FlakeCount]);
// The camera at the origin looking toward `target`; near 0 since these layers skip the depth test.
void Background80AimCamera(f32 targetY, f32 targetZ);
// A full-screen rectangle in the colour between Begin2D and End2D.
void Background80FillScreen(u32 colour);
// Every flake into the batch in the colour, then the batch drawn; the batch is cleared either way.
void Background80DrawFlakes(Perticle* batch, const Vector3 positions[Background80FlakeCount], u32 colour, bool draw);
