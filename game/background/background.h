// The background registry: four 100-entry tables (Init, Draw, Update, Exit) by background
// number, the list of the backgrounds that run, the preview and result tables of the menus, and
// the frame every background module follows (log lines, holders, the view reset, the camera).
#pragma once
#include <vector>

#include "engine/types.h"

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

// The Game's 2-D view as a background's Init leaves it: centre 0, zoom 1.0, the follow mode.
void BackgroundResetView(u32 followMode);

// The slow-motion time scale while slow motion runs, else 1.0.
f32 BackgroundSlowFactor();

// The five calls of every camera set-up on the main camera: perspective (near 1.0, aspect
// 1.333), reset, look from eye to target with no up vector, update, apply.
void BackgroundSetCameraView(f32 fovDegrees, f32 farZ, const Vector3* eye, const Vector3* target);
