// Key state by Windows virtual-key code (0x08 backspace, 0x0D enter, 0x1B Esc, 0x20 space,
// 0x25-0x28 arrows, '0'-'9', 'A'-'Z', 0x60-0x69 keypad digits, 0x70-0x7B F1-F12, 0x10-0x12
// shift/control/alt, ...), which is what the game's keyboard map stores.
#pragma once
#include <cstdint>

// True while the key is held (the state the window system reports with its high bit).
bool PlatformIsKeyDown(uint32_t virtualKey);

// The virtual-key code of an SDL scancode, 0 when the key has none.
uint32_t PlatformVirtualKeyFromScancode(int sdlScancode);

// Headless backend only.
void PlatformHeadlessSetKey(uint32_t virtualKey, bool down);
void PlatformHeadlessClearKeys();
