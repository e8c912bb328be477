// Background 20: the snow canyon of stage 2 and of its battle below the fourth difficulty. A
// height-field canyon scrolls under a camera the stage's phases move; snow tubes stream around
// the camera, ten silhouettes fly by, and wind gusts push the heroine sideways. The stage-2
// script sizes its arena from the zoom this module changes. Backgrounds 25, 28 and 29 build on
// it.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

class Model;
class Surface;
class Texture;

// A distant flying silhouette.
struct BackgroundEnemy {
  f32 x, y, z;
};

struct Background20State {
  f32 scrollSpeed;      // units a frame the terrain moves toward -z
  f32 snowSpeedFactor;  // snow scroll per unit of speed
  f32 scrollPosition;   // wraps from above 3800 by -3000
  f32 snowScroll;       // V offset of both snow tubes
  BackgroundEnemy enemies[10];
  f32 enemySpeed[10];
  u8 gustActive;
  i32 gustTimer;
  f32 windStrength;  // 0 to 0.01
  Vector3 cameraPosition;
  Vector3 lookOffset;  // target = eye + offset
  f32 lightColour[3];
  f32 lightPower;
  Surface* heightMap;
  Model* terrain;
  Texture* skin;
  Texture* snow;
  Model* backSnowTube;
  Texture* snow2;
  Model* frontSnowTube;
  Texture* enemyPictures[3];
  Model* enemyPlanes[3];
};
extern Background20State gBackground20;

// The boss-battle view at once; the stage-11 script calls it whichever of 20 and 25 runs.
void Background20SetBossView();

void Background20Init();
void Background20Exit();
void Background20Update();
void Background20Draw(BackgroundPass pass);
void Background20SetBackStates();
void Background20SetFrontStates();
void Background20SetCamera();

// ---- What the other snow backgrounds share ------------------------------------------------------

// Three draws per silhouette in index order (y, z, speed); x is i - 160.
void Background20PlaceEnemies(BackgroundEnemy enemies[10], f32 speeds[10]);
// The two snow tubes with their pictures, set up for fog and baked light.
void Background20CreateSnowTubes(Texture*& snow, Model*& backTube, Texture*& snow2, Model*& frontTube);
// Releases what Background20CreateSnowTubes made, in the same order.
void Background20ReleaseSnowTubes(Texture*& snow, Model*& backTube, Texture*& snow2, Model*& frontTube);
// The three silhouette planes with their pictures; plane 0 alone takes fog and baked light.
void Background20CreateEnemyPlanes(Texture* pictures[3], Model* planes[3]);
// The render states of the canyon layers: blending by source alpha, depth test and write on or
// off, fog by the colour times the factor from 0 to 2000, light 0 on; cullMode 0 leaves culling
// as it stands.
void Background20SetCanyonStates(u32 depth, u32 cullMode, i32 red, i32 green, i32 blue, f32 fogFactor);
// One terrain tile at z, its colour grey over full alpha.
void Background20DrawTerrainTile(Model* terrain, f32 z, f32 grey);
// The perspective of the canyon views: 30 degrees at zoom 1, widening with the zoom.
void Background20SetCanyonCamera(const Vector3& eye, const Vector3& lookOffset);
// All ten silhouettes, when the first still flies (z below 3000).
void Background20DrawEnemies(Model* planes[3], const BackgroundEnemy enemies[10]);
// The canyon's terrain: the height map, its field model and its skin, set up for fog and baked
// light.
void Background20CreateTerrain(Surface*& heightMap, Model*& terrain, Texture*& skin);
// The canyon's light at a start: a cold white.
void Background20StartLight(f32 colour[3], f32& power);
// One frame of the terrain's scroll toward -z, wrapping over its two tiles.
void Background20ScrollTerrain(f32& scrollPosition, f32 scrollSpeed);
// One frame of both snow tubes' scroll: with the speed, and faster in the wind.
void Background20ScrollSnow(f32& snowScroll, f32 snowSpeedFactor, f32 scrollSpeed, f32 windStrength);
// The back tube behind everything: depth off, no culling, plain blending.
void Background20DrawBackSnowLayer(Model* tube, const Vector3& eye, f32 snowScroll);
// What a snow background leaves after its last layer: no culling, no fog.
void Background20EndPass();
// The back tube around the eye, its long axis along z.
void Background20DrawBackSnow(Model* tube, const Vector3& eye, f32 snowScroll);
// The front tube, faded by how far the look turns across the canyon.
void Background20DrawFrontSnow(Model* tube, const Vector3& eye, f32 alpha, f32 snowScroll);
// |cos(atan2(z, x))|: 1 looking across the canyon, 0 looking along it.
f32 Background20FrontSnowAlpha(f32 lookX, f32 lookZ);
// One frame of a running gust's wind (and, when asked, its sound every 200 frames from timer
// 400 up), or of the calm after it; true when a gust ran this frame (the caller pushes the
// heroine then, with the wind as it now stands).
bool Background20GustStep(u8& gustActive, i32& gustTimer, f32& windStrength, bool windSound);

// The opening view's start, for background 20 and for background 29 (which keeps no terrain):
// the slow speeds, the silhouettes placed, calm air, the eye high over the canyon's mouth and
// the cold light.
template <typename State>
void Background20StartOpeningView(State& s) {
  s.scrollSpeed = 5.0f;
  s.snowSpeedFactor = 1.0f;
  s.snowScroll = 0.0f;
  Background20PlaceEnemies(s.enemies, s.enemySpeed);
  s.gustActive = 0;
  s.gustTimer = 0;
  s.windStrength = 0.0f;
  s.cameraPosition = {1300.0f, 1500.0f, 0.0f};
  s.lookOffset = {-300.0f, -200.0f, 1.0f};
  Background20StartLight(s.lightColour, s.lightPower);
}
