// Background 30: the desert of stage 3 under a sandstorm. The eye circles a vertical axis and
// looks at it; a sky sphere, two height-field terrains, a tornado late in the stage and a wind
// tube over the characters. The stage's phases slow and speed the flight, lower the camera into
// the dunes (widening the arena while it is low) and raise it again; sand smoke rises under a
// heroine flying low. Backgrounds 35 and 39 use the same rig.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"

class Model;
class Surface;
class Texture;

struct Background30State {
  i32 frameCounter;  // +1 at the end of every Update that finds the heroine
  f32 orbitSpeed;
  f32 orbitRadius;
  f32 orbitAngle;  // radians; also the turn of both terrains
  f32 skyAngle;    // radians
  f32 windScroll;
  f32 tornadoScroll;
  f32 speedFactor;  // multiplies the orbit step and both scrolls
  f32 tornadoAlpha;
  Vector3 eyePosition;  // read by the stage-3 enemies
  f32 cameraHeight;     // set by the stage-3 script, lowered in its phases 3 and 4
  f32 lookRise;         // added with cameraHeight to the eye height for the target
  f32 lightColour[3];
  f32 lightPower;
  Surface* sandHeightMap;
  Model* sand;
  Texture* sandPicture;
  Surface* rockHeightMap;
  Model* rock;
  Texture* rockPicture;
  Model* wind;
  Texture* windPicture;
  Model* sky;
  Texture* skyPicture;
  Model* tornado;
  Texture* tornadoPicture;
};
extern Background30State gBackground30;

void Background30Init();
void Background30Exit();
void Background30Update();
void Background30Draw(BackgroundPass pass);
void Background30SetBackStates();
void Background30SetCamera();

// ---- The rig the three desert backgrounds share ------------------------------------------------

// Releases every holder the state has, in the order of creation.
void Background30ReleaseAll(Background30State& s);
// Orbit start values and the light: the orbit at angle 0, radius 1900, speed 5.
void Background30ResetOrbit(Background30State& s);
// A textured model: the picture bound, fog by view depth or none, then the light baked.
Model* Background30Dress(Model* model, Texture*& picture, const char* name, u32 fogMode);
// The orbit's turn: angles on and the eye's x and z on the circle.
void Background30OrbitTurn(Background30State& s);
// The wind tube's scroll.
void Background30OrbitScroll(Background30State& s);
// The eye height over the orbit's: it follows the heroine's y as far as the arena is taller than
// the screen.
f32 Background30EyeHeight(f32 cameraHeight, f32 playerY);
// The scene light by the factor.
void Background30SetLight(const Background30State& s, f32 factor);
// The sky around the eye, turning against the orbit; culling off first.
void Background30DrawSky(const Background30State& s);
// The tornado tube at its alpha, laid on its side around the eye.
void Background30DrawTornado(const Background30State& s);
// The front layer through the given camera set-up: the wind tube over the characters.
void Background30DrawFront(const Background30State& s, f32 lightFactor, void (*setCamera)());
// The sky's wind tube (fog by view depth) and its sky sphere (no fog), in that order.
void Background30CreateWindAndSky(Background30State& s);
// The tornado tube, without fog.
void Background30CreateTornado(Background30State& s);
// The tornado tube's scroll, half the wind's pace.
void Background30TornadoScroll(Background30State& s);
// The back pass's render states: blending by source alpha, plain blending, depth on, back faces
// culled, light 0 on, sand-coloured fog by the factor from 0 to 1500.
void Background30SetDesertStates(f32 fogFactor);
// The camera at the orbit's eye, looking at the axis cameraHeight plus lookRise above it.
void Background30SetRisingCamera(const Background30State& s);
// How both passes end: culling and fog off.
void Background30EndPass();
