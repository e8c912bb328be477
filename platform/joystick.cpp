/*
 * Serves game pads from one of two sources, chosen in most calls by PlatformIsHeadless: a list of
 * scripted pads, or SDL joysticks. Init has to succeed before pads can be counted, opened or read.
 * Opening turns a device index into a handle, and reading and closing take that handle. Scripted
 * handles are simply indices into the list, while SDL handles are keys of a map that owns the open
 * joysticks until Close or Shutdown. Virtual pads are SDL devices whose controls are set by device
 * index and read back through the same handles.
 */
#include "platform/joystick.h"

#include <SDL.h>

#include <cstring>
#include <map>

#include "platform/backend.h"
#include "platform/text.h"

namespace {

std::vector<PlatformHeadlessPad> g_headlessPads;
bool g_failInit = false;
bool g_headlessStarted = false;
bool g_sdlStarted = false;
// SDL counts its opens, so a pad opened twice has two entries with the same pointer, and each
// needs its own close.
std::map<int, SDL_Joystick*> g_open;
// Only counts up and is not reset by Shutdown, so a handle kept from before finds nothing instead
// of another pad.
int g_nextHandle = 1;

// The kind follows from the axis's position alone; indices 6 and up are all sliders.
PlatformAxisKind KindOfAxis(int i) {
  switch (i) {
    case 0: return PlatformAxisKind::X;
    case 1: return PlatformAxisKind::Y;
    case 2: return PlatformAxisKind::Z;
    case 3: return PlatformAxisKind::RotationX;
    case 4: return PlatformAxisKind::RotationY;
    case 5: return PlatformAxisKind::RotationZ;
    default: return PlatformAxisKind::Slider;
  }
}

// Anything but the eight directions, including the centred hat, reads as centred.
uint32_t PovFromHat(Uint8 h) {
  switch (h) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return kPlatformPovCentred;
  }
}

}  // namespace

bool PlatformJoystickInit() {
  if (PlatformIsHeadless()) {
    if (g_failInit) return false;
    g_headlessStarted = true;
    return true;
  }
  if (g_sdlStarted) return true;
  // Without this SDL drops pad input while the program's window has no focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
  g_sdlStarted = true;
  return true;
}

void PlatformJoystickShutdown() {
  if (PlatformIsHeadless()) {
    g_headlessStarted = false;
    return;
  }
  // The joysticks must be closed while the subsystem still runs, and clearing the map makes their
  // handles invalid.
  for (auto& [handle, js] : g_open) SDL_JoystickClose(js);
  g_open.clear();
  if (g_sdlStarted) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  g_sdlStarted = false;
}

int PlatformJoystickMaxDevices() { return 16; }

int PlatformJoystickCount() {
  if (PlatformIsHeadless()) return g_headlessStarted ? (int)g_headlessPads.size() : 0;
  if (!g_sdlStarted) return 0;
  int n = SDL_NumJoysticks();
  // SDL reports an error as a negative number, which callers see as no pads.
  return n < 0 ? 0 : n;
}

int PlatformJoystickOpen(int index, PlatformJoystickInfo* info) {
  if (PlatformIsHeadless()) {
    if (!g_headlessStarted || index < 0 || index >= (int)g_headlessPads.size()) return -1;
    if (info) *info = g_headlessPads[index].info;
    return index;
  }
  if (!g_sdlStarted) return -1;
  SDL_Joystick* js = SDL_JoystickOpen(index);
  if (!js) return -1;
  if (info) {
    const char* name = SDL_JoystickName(js);
    info->nameSjis = PlatformUtf8ToSjis(name ? name : "");
    int axes = SDL_JoystickNumAxes(js);
    // Limited to the length of the state's axis array, so every axis described here has a slot
    // that PlatformJoystickRead can fill.
    if (axes > kPlatformPadAxes) axes = kPlatformPadAxes;
    info->axes.clear();
    for (int i = 0; i < axes; ++i) info->axes.push_back({KindOfAxis(i), -32768, 32767});
    info->buttons = SDL_JoystickNumButtons(js);
    info->hats = SDL_JoystickNumHats(js);
    info->forceFeedback = SDL_JoystickHasRumble(js) == SDL_TRUE;
    info->needsPolling = true;  // SDL's state moves only when the joysticks are updated
  }
  int handle = g_nextHandle++;
  g_open[handle] = js;
  return handle;
}

void PlatformJoystickClose(int handle) {
  if (PlatformIsHeadless()) return;
  auto it = g_open.find(handle);
  if (it == g_open.end()) return;
  SDL_JoystickClose(it->second);
  g_open.erase(it);
}

bool PlatformJoystickRead(int handle, PlatformJoystickState* state) {
  memset(state, 0, sizeof *state);
  // Zero would mean up, so hats are centred separately. Both steps come before the checks, so a
  // failed read leaves a neutral state.
  for (uint32_t& p : state->pov) p = kPlatformPovCentred;
  if (PlatformIsHeadless()) {
    if (!g_headlessStarted || handle < 0 || handle >= (int)g_headlessPads.size()) return false;
    if (g_headlessPads[handle].readFails) return false;
    *state = g_headlessPads[handle].state;
    return true;
  }
  auto it = g_open.find(handle);
  if (it == g_open.end()) return false;
  SDL_JoystickUpdate();
  SDL_Joystick* js = it->second;
  // A pad that was pulled out fails here, but its handle stays in the map until it is closed.
  if (!SDL_JoystickGetAttached(js)) return false;
  int axes = SDL_JoystickNumAxes(js);
  for (int i = 0; i < axes && i < kPlatformPadAxes; ++i) state->axis[i] = SDL_JoystickGetAxis(js, i);
  int buttons = SDL_JoystickNumButtons(js);
  for (int i = 0; i < buttons && i < kPlatformPadButtons; ++i)
    state->button[i] = SDL_JoystickGetButton(js, i) ? 0x80 : 0;
  int hats = SDL_JoystickNumHats(js);
  for (int i = 0; i < hats && i < kPlatformPadHats; ++i) state->pov[i] = PovFromHat(SDL_JoystickGetHat(js, i));
  return true;
}

// Returns a device index, not a handle: the pad still has to go through PlatformJoystickOpen
// before its controls can be set.
int PlatformJoystickAttachVirtual(int axes, int buttons, int hats) {
  if (PlatformIsHeadless() || !g_sdlStarted) return -1;
  return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, hats);
}

bool PlatformJoystickDetachVirtual(int index) {
  if (PlatformIsHeadless() || !g_sdlStarted) return false;
  return SDL_JoystickDetachVirtual(index) == 0;
}

// The virtual pad's controls are set through the opened joystick of that device index.
static SDL_Joystick* OpenedVirtual(int index) {
  // Gives null unless that device is open, and the setters below then do nothing. Values they set
  // take effect at the next SDL_JoystickUpdate, which PlatformJoystickRead makes.
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
  return SDL_JoystickFromInstanceID(id);
}

void PlatformJoystickSetVirtualAxis(int index, int axis, int16_t value) {
  if (SDL_Joystick* js = OpenedVirtual(index)) SDL_JoystickSetVirtualAxis(js, axis, value);
}
void PlatformJoystickSetVirtualButton(int index, int button, bool down) {
  if (SDL_Joystick* js = OpenedVirtual(index)) SDL_JoystickSetVirtualButton(js, button, down ? 1 : 0);
}
void PlatformJoystickSetVirtualHat(int index, int hat, uint8_t bits) {
  // The bits pass through unchanged, as PLATFORM_HAT_* uses SDL's values: up 1 plus right 2 gives
  // 3, read back as 4500.
  if (SDL_Joystick* js = OpenedVirtual(index)) SDL_JoystickSetVirtualHat(js, hat, bits);
}

// Copies the list. Open scripted handles are indices, so they refer to the new pads from then on.
void PlatformHeadlessSetPads(const std::vector<PlatformHeadlessPad>& pads) { g_headlessPads = pads; }
// The live list: changes made through the reference show in the next read.
std::vector<PlatformHeadlessPad>& PlatformHeadlessPads() { return g_headlessPads; }
void PlatformHeadlessFailJoystickInit(bool fail) { g_failInit = fail; }
