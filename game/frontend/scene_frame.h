// What every front-end scene shares: the Init and Exit banners, the scene switch its Exit
// writes, the menu input of its own InputState, the counters and alpha ramps it animates from,
// and the release of the engine objects it holds.
#pragma once
#include "engine/types.h"
#include "game/shell/input.h"

class Model;

// The menu's decide and cancel buttons (main weapon and dash), and the loadout button (lock).
constexpr u32 MenuDecide = INPUT_STATE_MAIN;
constexpr u32 MenuCancel = INPUT_STATE_DASH;
constexpr u32 MenuLoadout = INPUT_STATE_LOCK;

// The menu sounds.
enum MenuSound : i32 {
  MENU_SOUND_DECIDE = 0,
  MENU_SOUND_CANCEL = 1,
  MENU_SOUND_CURSOR = 2,
  MENU_SOUND_REFUSED = 3,
  MENU_SOUND_PAGE = 4,
};

// "-------------------------->> <scene> <what> <<--------------------------\n"; what is
// "Init start", "Init orver", "Exit start" or "Exit orver".
void SceneLogBanner(const char* scene, const char* what);
// The Exit's switch: previous = own, current = next, needs-Init set.
void SceneSwitch(i32 own, i32 next);
// This frame's menu input: pad 0, the larger pad axis only, into the scene's own states.
void SceneReadMenuInput(InputState* input);
inline bool MenuPressed(const InputState& input, u32 entry) { return input.state[entry] == 3; }
// Counters of the scenes stay below 10000.
inline i32 SceneCounterStep(i32 counter) { return (counter + 1) % 10000; }
// Moves a ramp up by rise while rising, else down by fall, clamped to [0, 1].
void SceneAlphaRamp(f32* alpha, bool rising, f32 rise, f32 fall);
// An alpha in [0, 1] (or beyond) times scale, truncated, as the alpha byte of a colour.
u32 SceneAlphaByte(f32 alpha, f32 scale);
inline u32 SceneColour(u32 alphaByte, u32 rgb) { return alphaByte << 24 | (rgb & 0xFFFFFF); }

// Releases a held engine object and clears the holder; a null holder is skipped.
template <class T>
void SceneRelease(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// Eases a wheel's scroll back toward 0 by 0.1 a frame, from either side.
void SceneScrollSettle(f32* scroll);
// Left picks choice 0, right choice 1, each with the cursor sound.
void SceneChoiceStep(const InputState& input, i32* choice);
// The black bars over the top (0 to topRight) and the bottom of the screen, and the menu name.
void SceneFrameBarsDraw(i32 topRight);
// No depth test or writes, no culling, and the screen camera's perspective from (0, -80, 80)
// toward the origin: the sky's view behind the title and the initial scene.
void SceneSkyViewApply();
// A sky sphere at the origin, its texture scrolled across by scroll.
void SceneSkySphereDraw(Model* sphere, f32 scroll);

// The picture of a scene that does not draw its own yet: one clear and the present.
void SceneDrawPlain(u32 colour);
