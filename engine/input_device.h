// The engine's input module ("DirectInput" in its log): up to 16 game pads, polled whenever the
// game samples input. Keys come from the window system's key state, not from here.
#pragma once
#include "engine/app_frame.h"
#include "engine/types.h"

constexpr u32 kMaxJoysticks = 16;

// The engine's own joystick data format, 136 bytes.
struct JoystickState {
  i32 x, y, z, rx, ry, rz;  // x and y normalised to about -65535..65535 around the centre
  i32 velocity[6];
  i32 acceleration[6];
  i32 force[6];
  i32 slider[2];
  u32 pov[4];      // whole degrees, or 0xFFFFFFFF (-1) when centred
  u8 button[16];   // 0 or 1 for the first eight; the rest keep the device's 0 or 0x80
};
static_assert(sizeof(JoystickState) == 136);

u32 InitDirectInput(InstanceHandle instance);
void DestroyDirectInput();
void UpdateInput();
bool GetJoystickState(u32 pad, JoystickState* out);

// The window procedure's feeds; nothing reads them.
void InputAddWheelDelta(i32 delta);
void InputSetDoubleClick(u32 button);

// How many pads the set-up found.
u32 GetJoystickCount();
