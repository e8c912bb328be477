// What the stage select, the match select and the loadout screens share in their drawing: bands that
// fade out toward one side, the striped sphere behind the wheel with its camera and states, and
// the ring of turning sprites about a disc centre.
#pragma once
#include "engine/types.h"

class Camera;
class Model;
class Texture;

constexpr f32 kSelectPi = 3.14159265f;

// A band over top..bottom in colour at x0 that fades to alpha 0 at x1 (x1 may lie left of x0).
void SelectFadingBand(i32 x0, i32 x1, i32 top, i32 bottom, u32 colour);
// The striped sphere: 230 units across, 80 slices and stacks, the texture, no lighting.
Model* SelectSphereCreate(Texture* stripe);
// The scene's own camera as an orthographic width x height view from (0, 0, -400) toward the origin.
void SelectCameraApply(Camera* camera, f32 width, f32 height);
// Alpha blending from source alpha, no depth test or writes, no fog, counter-clockwise culling,
// light 0 off: how the sphere is drawn.
void SelectSphereStates();
// Draws the sphere at (x, 0, 0) turned upright, its stripes scrolled by v.
void SelectSphereDraw(Model* sphere, f32 x, f32 v);
// count sprites of the whole 512 x 512 picture, 256 pixels square, on a circle of radius 224
// about (cx, 240), each turned by its angle; the ring turns once in 2000 frames.
void SelectRingDraw(Texture* ring, i32 count, f32 cx, i32 frameCounter);
