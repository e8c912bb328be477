// Game pads through SDL's joystick subsystem, reported the way the engine's input module reads
// a DirectInput game controller: axes with their kind and range, buttons as 0 or 0x80, hats as
// point-of-view angles in hundredths of a degree.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class PlatformAxisKind { X, Y, Z, RotationX, RotationY, RotationZ, Slider };

struct PlatformAxisInfo {
  PlatformAxisKind kind;
  int32_t minimum, maximum;
};

struct PlatformJoystickInfo {
  std::string nameSjis;  // the product name
  int buttons;
  int hats;
  bool forceFeedback;
  bool needsPolling;
  std::vector<PlatformAxisInfo> axes;
};

constexpr int kPlatformPadAxes = 8;
constexpr int kPlatformPadButtons = 32;
constexpr int kPlatformPadHats = 4;
constexpr uint32_t kPlatformPovCentred = 0xFFFFFFFFu;

struct PlatformJoystickState {
  int32_t axis[kPlatformPadAxes];     // raw positions in the axis's own range, in axis order
  uint8_t button[kPlatformPadButtons];  // 0 or 0x80
  uint32_t pov[kPlatformPadHats];     // hundredths of a degree clockwise from up, or kPlatformPovCentred
};

// Starts the joystick subsystem. False when there is none.
bool PlatformJoystickInit();
void PlatformJoystickShutdown();
// How many pads the system would let a program open.
int PlatformJoystickMaxDevices();
// The pads attached now, in the system's order.
int PlatformJoystickCount();
// Opens the pad of that index into a handle (-1 on failure) and describes it.
int PlatformJoystickOpen(int index, PlatformJoystickInfo* info);
void PlatformJoystickClose(int handle);
// Reads the pad's current state; false when the pad is gone.
bool PlatformJoystickRead(int handle, PlatformJoystickState* state);

// Real backend, tests: a virtual pad (SDL's virtual joystick) and its controls.
int PlatformJoystickAttachVirtual(int axes, int buttons, int hats);
bool PlatformJoystickDetachVirtual(int index);
void PlatformJoystickSetVirtualAxis(int index, int axis, int16_t value);
void PlatformJoystickSetVirtualButton(int index, int button, bool down);
void PlatformJoystickSetVirtualHat(int index, int hat, uint8_t sdlHatBits);
enum : uint8_t { PLATFORM_HAT_UP = 1, PLATFORM_HAT_RIGHT = 2, PLATFORM_HAT_DOWN = 4, PLATFORM_HAT_LEFT = 8 };

// Headless backend: scripted pads.
struct PlatformHeadlessPad {
  PlatformJoystickInfo info;
  PlatformJoystickState state;
  bool readFails;
};
void PlatformHeadlessSetPads(const std::vector<PlatformHeadlessPad>& pads);
std::vector<PlatformHeadlessPad>& PlatformHeadlessPads();
// Makes the subsystem's start fail.
void PlatformHeadlessFailJoystickInit(bool fail);
