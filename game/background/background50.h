// Background 50: the city of stage 5. The flight over the sea and its bridges, with their dark
// reflection in the water, and then the orbit around the city's tower and its lamps; its own ring
// fade darkens the enemies and the boss. Background 55 runs the orbit alone on a record of the
// same shape and the orbit's steps below.
#pragma once
#include "engine/matrix.h"
#include "game/background/background.h"
#include "game/background/ring_fade.h"

class Model;
class Surface;
class Texture;

struct Background50State {
  i32 mode;          // 100 flight, 500 orbit
  i32 frameCounter;  // runs on across starts
  f32 orbitAngle;
  f32 flightSpeed;
  f32 seaScroll;
  f32 skyAngle;
  f32 eyeLag;  // added to the eye's z
  u8 dimming;  // lowers lightLevel toward 0.4
  Vector3 cameraPosition;
  Vector3 lookOffset;
  f32 wobble;  // 0..1, the orbit's swing and the target's sway
  f32 lightColour[3];
  f32 lightPower;
  f32 lightLevel;  // brightness of light, clear colour and fog; the stage-5 script may dim it
  RingFade ringFade;
  Model* city;
  Model* tower;
  Model* bridge;
  Model* bridgeReflection;
  Model* sky;
  Texture* skyPicture;
  Model* sea;
  Texture* seaPicture;
  Model* shadow;
  Texture* shadowPicture;
  Model* lamp;
  Texture* lampPicture;
  Model* lamp2;
  Texture* lamp2Picture;
  Surface* depthBuffer;  // the reflection's own, 1024 square
};
extern Background50State gBackground50;

// 7: the counter from 0; 8: the orbit starts, on its circle looking at the tower; others nothing.
void Background50SetPhase(i32 command);
void Background50StartRingFade();
f32 Background50GetRingAlpha();
void Background50StepRingFade();
void Background50DrawExtension();
void Background50DrawBossRings();

void Background50SetBackStates();
void Background50SetFrontStates();
void Background50SetCamera(f32 farZ);

void Background50Init();
void Background50Exit();
void Background50Update();
void Background50Draw(BackgroundPass pass);

// ---- Shared with background 55 ------------------------------------------------------------------

// lightLevel times the slow-motion time scale.
f32 Background50Brightness(const Background50State& s);
// The scene light: lightColour and lightPower at the brightness, from below unless fromAbove.
void Background50SceneLight(const Background50State& s, bool fromAbove);
// Back-layer states with the fog ending at fogEnd; the front-layer states.
void Background50SetBackStatesOf(const Background50State& s, f32 fogEnd);
void Background50SetFrontStatesOf(const Background50State& s);
// The eye lagging by eyeLag, the target swaying with the wobble, zoom x 30 degrees.
void Background50SetCameraOf(const Background50State& s, f32 farZ);
// The camera on the orbit circle at the current angle and wobble, looking at the tower.
void Background50OrbitPlace(Background50State& s);
// The orbit's back layer: sky, city, tower, then the lamps in black fog.
void Background50DrawOrbit(const Background50State& s);
// The model frame every placement follows: reset, position, update, draw.
void Background50Place(Model* model, f32 x, f32 y, f32 z);
// Angles past pi come round by a full turn.
void Background50Turn(f32& angle, f32 step);
// The end of every layer: culling and fog off.
void Background50EndPass(const Background50State& s);
