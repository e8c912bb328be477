// The program's one window, its events, the message box, the single-instance lock and the
// system facts of the start-up report.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Events as the engine's window procedure wants them.
enum class PlatformEventKind {
  Close,      // the close box or the window manager asked the window to close
  Activate,   // value: 1 the program came to the foreground, 0 it left it
  KeyDown,    // value: virtual-key code; extra: repeat count 1 and the scancode in bits 16-23
  KeyUp,      // value: virtual-key code
  Char,       // value: a character code: one byte, or lead * 256 + trail for Shift-JIS
  MouseWheel, // value: signed wheel delta in 120ths of a notch
  DoubleClick // value: 0 left, 1 right, 2 middle
};

struct PlatformEvent {
  PlatformEventKind kind;
  int32_t value;
  uint32_t extra;
};

// Creates the window with a client area of width x height; the title is Shift-JIS.
// Windowed: a framed window centred on the desktop; otherwise the whole screen.
bool PlatformWindowCreate(const char* titleSjis, int width, int height, bool windowed);
void PlatformWindowDestroy();
bool PlatformWindowExists();
// Switches the existing window between windowed and full screen.
void PlatformWindowApplyMode(bool windowed, int width, int height);
void PlatformSetCursorVisible(bool visible);
// The desktop's size and colour depth (bits per pixel).
void PlatformDesktopMode(int* width, int* height, int* bitsPerPixel);
// Sets the small icon from 32-bit RGBA pixels.
void PlatformWindowSetIcon(const uint32_t* rgba, int width, int height);

// Moves every event that has arrived since the last call to the end of 'out'.
void PlatformPollEvents(std::vector<PlatformEvent>& out);

// Message box with an OK button. style: 16 error icon, 48 warning, 64 information, other values
// none. The text also goes to standard error. Returns 1 (OK); 0 when no box could be shown.
int PlatformMessageBox(uint32_t style, const char* captionSjis, const char* textSjis);

// The single-instance lock named by the program (a lock file in the user's runtime folder,
// held with flock). False when another running program holds it.
bool PlatformAcquireInstanceLock(const char* nameSjis);
void PlatformReleaseInstanceLock();

// System facts for the start-up report.
void PlatformMemoryStatus(uint64_t* totalBytes, uint64_t* freeBytes);
bool PlatformUserName(std::string* nameSjis);
struct PlatformOsVersion {
  uint32_t platformId;  // 2: an NT-style system; the layer reports Linux as that
  uint32_t major, minor, build;
  std::string servicePack;  // here the kernel's release text
};
bool PlatformGetOsVersion(PlatformOsVersion* out);

// Headless backend only.
void PlatformHeadlessPushEvent(PlatformEvent e);
struct PlatformRecordedBox {
  uint32_t style;
  std::string caption;  // Shift-JIS, as given
  std::string text;
};
std::vector<PlatformRecordedBox>& PlatformHeadlessMessageBoxes();
// Makes the next PlatformAcquireInstanceLock fail (another instance holds the lock).
void PlatformHeadlessSetLockHeldElsewhere(bool held);
// Makes window creation fail.
void PlatformHeadlessFailWindowCreation(bool fail);
// Window properties the headless window was given.
struct PlatformHeadlessWindowInfo {
  bool exists;
  std::string titleUtf8;
  int width, height;
  bool windowed;
  bool cursorVisible;
  int createCount;
};
PlatformHeadlessWindowInfo PlatformHeadlessWindow();
