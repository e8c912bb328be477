// The background registry: four 100-entry tables (Init, Draw, Update, Exit) by background
// number, the list of the backgrounds that run, the preview and result tables of the menus, and
// the frame every background module follows (log lines, holders, the view reset, the camera).
#pragma once
#include <vector>

#include "engine/types.h"

class Model;
class Texture;

class Camera;
struct Vector3;

using BackgroundNumber = u32;
// 1 the back layer (before the characters); any other value the front layer.
using BackgroundPass = i32;

struct BackgroundRegistry {
  void (*init[100])();
  void (*draw[100])(BackgroundPass pass);
  void (*update[100])();
  void (*exit[100])();
};
extern BackgroundRegistry gBackgroundRegistry;
extern std::vector<BackgroundNumber> ActiveBackgrounds;

// The Stage select's preview by stage 0..8, and the Result's backdrop by StageIndex 0..19.
extern const BackgroundNumber BackgroundPreviewTable[9];
extern const BackgroundNumber BackgroundResultTable[20];

void BackgroundRegistryInit();
void BackgroundStart(i32 number);
void BackgroundStopAll();
void BackgroundUpdateAll();
void BackgroundDrawAll(BackgroundPass pass);

// ---- The module frame ------------------------------------------------------------------------

// "-------------------------->> <name> <what> <<--------------------------\n", what being
// "Init start", "Init orver", "Exit start" or "Exit orver".
void BackgroundLogLine(const char* name, const char* what);

// Gives a held engine object back and empties the holder; an empty holder is skipped.
template <typename T>
void BackgroundRelease(T*& holder) {
  if (holder) holder->Release();
  holder = nullptr;
}

// Alpha blending on, from source alpha.
void BackgroundAlphaStates();
// Depth test and writes (both on or both off), fog on or off, the cull mode (0 leaves it as it
// stands), and light 0 on.
void BackgroundDepthStates(u32 depth, u32 fog, u32 cull);
// The front layer's states: the alpha states, no depth test or writes, no fog, light 0 on.
void BackgroundFrontStates();
// The back layer's states: the alpha states, depth test and writes, fog, counter-clockwise
// culling, light 0 on.
void BackgroundBackStates();
// A sky model at (0, 150, 0), its texture scrolled by u and v.
void BackgroundSkyDraw(Model* sky, f32 u, f32 v);
// Draws the model at (x, y, z), unturned, in white at the alpha.
void BackgroundDrawAt(Model* model, f32 alpha, f32 x, f32 y, f32 z);
// Draws the model at (x, y, z) scaled by size, in the colour at the alpha.
void BackgroundBillboardDraw(Model* m, f32 alpha, f32 red, f32 green, f32 blue, f32 size, f32 x, f32 y, f32 z);
// The burning city's light tables: the back layer's and the characters' colour and power.
void BackgroundCityLightsInit(f32 backLight[4], f32 characterLight[4]);
// Full white light: ambient 1 and light 0 white from straight above, on.
void BackgroundWhiteLight();
// The camera at the origin looking along z (90 degrees, far 2000) that the veils over the back
// layer are drawn on.
void BackgroundVeilCamera();
// The veil pass: the veil camera, no culling, depth writes over a cleared depth buffer, full
// white light, additive blending.
void BackgroundVeilPass();
// The orthographic camera 500 in front of the point (x, -y), 640 x 480 by the zoom, y up.
void BackgroundBossCamera(f32 x, f32 y, f32 zoom);

// Sets the model's fog mode and bakes its lighting; returns the model.
Model* BackgroundDress(Model* model, u32 fogMode);
// Loads the picture from the pack into its holder, puts it on the model's first texture stage,
// then dresses the model as BackgroundDress does; returns the model.
Model* BackgroundDressWith(Model* model, Texture*& picture, const char* pack, const char* name, u32 fogMode);

// The Game's 2-D view as a background's Init leaves it: centre 0, zoom 1.0, the follow mode.
void BackgroundResetView(u32 followMode);

// The slow-motion time scale while slow motion runs, else 1.0.
f32 BackgroundSlowFactor();

// The five calls of every camera set-up on the main camera: perspective (near 1.0, aspect
// 1.333), reset, look from eye to target with no up vector, update, apply.
void BackgroundSetCameraView(f32 fovDegrees, f32 farZ, const Vector3* eye, const Vector3* target);
