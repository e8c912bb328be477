// The one view every scene is drawn through: the depth buffer, the main camera, the scroll
// view of the play field, the stored colour of light 0, and the final present of each frame.
#pragma once
#include "engine/types.h"

class Camera;
class Surface;

struct ScreenView {
  Surface* depthBuffer;
  Camera* camera;
  f32 zoom;  // world units per screen pixel
  f32 centreX, centreY, centreZ;
  u32 followMode;
  f32 lightRed, lightGreen, lightBlue;
  f32 ambient;
};
extern ScreenView gScreenView;

void Mode3DInit();
void Mode3DExit();
void Mode3DSetDefaultLight(bool flag);
void Mode3DSetLight(f32 red, f32 green, f32 blue, f32 ambient, bool flag);
void Mode3DSetLightScaled(f32 red, f32 green, f32 blue, f32 ambient, f32 factor, bool flag);
void Mode3DSetFog(i32 red, i32 green, i32 blue, f32 factor, f32 start, f32 end);
void Mode3DClear(i32 red, i32 green, i32 blue, f32 factor);
void Mode3DPresent();
void Mode3DSetStates2D();
void Mode3DSetStates3D();

// The opaque colour of the fog and clear calls: each channel times the factor, truncated, low
// eight bits only.
u32 Mode3DColour(i32 red, i32 green, i32 blue, f32 factor);
// The rectangle Mode3DPresent puts the picture into.
void Mode3DPresentRect(i32* left, i32* top, i32* right, i32* bottom);
