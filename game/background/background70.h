// Background 70: the sky of stage 7. A camera circles the arena's centre at radius 2000 under a
// sky sphere, inside two streaked wind spheres, while debris bars rise past it; after the boss
// falls, the burning city lies 800 below with the shared fire points sending up flames and
// smoke. The stage-7 script and boss write `phase` directly.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "game/background/background.h"
#include "game/background/city_fire.h"

class Model;
class Texture;

// x and z are offsets from the camera's x and z; y is an absolute height.
struct Background70Debris {
  f32 x, y, z;
  f32 rotationX, rotationY, rotationZ;  // radians
};

// 100 tilt back to the horizon, 200 tilt up with rising debris, 800 the burning city, 810 the
// city with the camera sinking. Any other value leaves camera, tilt and scrolls standing.
using BackgroundPhase = i32;

struct Background70State {
  i32 frameCount;
  BackgroundPhase phase;
  f32 orbitAngle;  // radians
  Vector3 cameraPosition;
  Vector3 lookOffset;  // target minus eye; y is the tilt, 0 to 10
  Model* cityModel;
  Model* burningCityModel;
  Model* towerModel;
  CityFireModels fire;  // the smoke and flame billboards with their pictures
  Model* fogFloorModel;
  Texture* fogTexture;
  Model* windModel;
  Texture* windTexture;
  Model* skyModel;
  Texture* skyTexture;
  Model* debrisModel;
  Texture* debrisTexture;
  f32 scrollOffsets[4];   // texture scrolls of the wind sphere, each in [0, 1]
  f32 stageLight[4];      // red, green, blue, power
  f32 restoreLight[4];    // the light the characters are drawn in after a pass
  std::vector<CitySmokePuff> smokePuffs;
  std::vector<CityFirePoint> firePoints;
  std::vector<CityFlame> flames;
  std::vector<Background70Debris> debris;
};
extern Background70State gBackground70;

void Background70Init();
void Background70Exit();
void Background70Update();
void Background70Draw(BackgroundPass pass);

// Depth-tested, fogged, lit scenery; no blend mode and no culling of its own.
void Background70SetStates();
void Background70SetCamera(f32 farDistance);

// The steps of the update.
void Background70EmitSmoke();
void Background70UpdateSmoke();
void Background70EmitFlames();
void Background70UpdateFlames();
void Background70EmitDebris();
void Background70UpdateDebris();

// ---- The sky that background 79 shares ---------------------------------------------------------

// The four wind scrolls, each wrapped back into [0, 1].
void Background70AdvanceScrolls(f32 scrollOffsets[4]);
// Look direction x and z from the orbit angle; the camera on its circle at height 2000.
void Background70OrbitCamera(f32 orbitAngle, Vector3& cameraPosition, Vector3& lookOffset);
// One bar at height y, x and z then the three turns drawn in that order.
void Background70MakeDebris(std::vector<Background70Debris>& debris, f32 y);
// Every bar rises 2.5; one above the camera by more than 1000 is erased in place.
void Background70RiseDebris(std::vector<Background70Debris>& debris, f32 cameraY);
// A bar's alpha: opaque up to 600 above the camera, fading to 0 at 1000 above.
f32 Background70DebrisAlpha(f32 y, f32 cameraY);
// The camera aimed from `eye` along `lookOffset`, its fov widened by the play zoom.
void Background70AimCamera(const Vector3& eye, const Vector3& lookOffset, f32 farDistance);
// Drawing steps, each setting the states it needs.
// The wind, the sky (slices by slices around) and the debris bar with their pictures; the
// stage-7 scenes share them.
void Background70SkyModelsCreate(Model*& wind, Texture*& windPicture, Model*& sky, Texture*& skyPicture, i32 skySlices,
                                 Model*& debris, Texture*& debrisPicture);
void Background70SkyModelsRelease(Model*& wind, Texture*& windPicture, Model*& sky, Texture*& skyPicture, Model*& debris,
                                  Texture*& debrisPicture);
// The look rises by 0.025 a frame to 10 above the eye.
void Background70LookRise(Vector3& lookOffset);
void Background70DrawSky(Model* sky, const Vector3& cameraPosition);
void Background70DrawBackWind(Model* wind, const f32 stageLight[4], const Vector3& cameraPosition,
                              const f32 scrollOffsets[4]);
void Background70DrawFrontWind(Model* wind, const f32 stageLight[4], const Vector3& cameraPosition,
                               const f32 scrollOffsets[4]);
void Background70DrawDebris(Model* model, const std::vector<Background70Debris>& debris, const Vector3& cameraPosition);
// The end of every pass: Normal blend, culling off, fog off, the characters' light.
void Background70LeavePass(const f32 restoreLight[4]);
