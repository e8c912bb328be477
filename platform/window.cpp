/*
 * Puts one SDL window, its input, message boxes, a single-instance lock and some system facts
 * behind plain functions that take and give Shift-JIS text. Window creation, polling, message
 * boxes and taking the lock branch on PlatformIsHeadless: when it is true they work on the globals
 * here, which tests set and read through the PlatformHeadless functions. Otherwise SDL's video
 * part is started on first need, and polling turns SDL events into PlatformEvent entries at the
 * end of the caller's list. The shared state is plain globals without locking.
 */
#include "platform/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>

#include "platform/backend.h"
#include "platform/dialog.h"
#include "platform/exit_signals.h"
#include "platform/keyboard.h"
#include "platform/sdl_window.h"
#include "platform/text.h"

namespace {

SDL_Window* g_window = nullptr;
// Remembered here so that a request made before the window exists takes effect when
// PlatformWindowCreate applies it.
bool g_cursorVisible = true;
std::deque<PlatformEvent> g_headlessEvents;
std::vector<PlatformRecordedBox> g_boxes;
bool g_lockHeldElsewhere = false;
bool g_failWindow = false;
PlatformHeadlessWindowInfo g_headlessWindow = {};
// The descriptor that holds the flock, or -1 for none. It has to stay open: closing it gives the
// lock up.
int g_lockFd = -1;
bool g_headlessLockHeld = false;

bool EnsureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace

SDL_Window* PlatformSdlWindow() { return g_window; }

bool PlatformWindowCreate(const char* titleSjis, int width, int height, bool windowed) {
  std::string title = PlatformSjisToUtf8(titleSjis ? titleSjis : "");
  if (PlatformIsHeadless()) {
    if (g_failWindow) return false;
    g_headlessWindow.exists = true;
    g_headlessWindow.titleUtf8 = title;
    g_headlessWindow.width = width;
    g_headlessWindow.height = height;
    g_headlessWindow.windowed = windowed;
    g_headlessWindow.createCount++;
    return true;
  }
  if (!EnsureVideo()) return false;
  // SDL reads these attributes while it creates the window, so they must be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
  // Desktop full screen keeps the desktop's resolution, so width and height do not change the
  // display mode.
  if (!windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  g_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!g_window) return false;
  SDL_ShowCursor(g_cursorVisible ? SDL_ENABLE : SDL_DISABLE);
  // SDL sends SDL_TEXTINPUT only while text input is on; without this call typed characters would
  // give no Char events.
  SDL_StartTextInput();
  return true;
}

void PlatformWindowDestroy() {
  if (PlatformIsHeadless()) {
    g_headlessWindow.exists = false;
    return;
  }
  if (g_window) {
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
  }
}

bool PlatformWindowExists() { return PlatformIsHeadless() ? g_headlessWindow.exists : g_window != nullptr; }

void PlatformWindowApplyMode(bool windowed, int width, int height) {
  if (PlatformIsHeadless()) {
    g_headlessWindow.windowed = windowed;
    g_headlessWindow.width = width;
    g_headlessWindow.height = height;
    return;
  }
  if (!g_window) return;
  // Full screen is left first, since the size and position that follow are those of a framed
  // window.
  SDL_SetWindowFullscreen(g_window, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (windowed) {
    SDL_SetWindowSize(g_window, width, height);
    SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

void PlatformSetCursorVisible(bool visible) {
  g_cursorVisible = visible;
  g_headlessWindow.cursorVisible = visible;
  if (!PlatformIsHeadless() && SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}


void PlatformDesktopMode(int* width, int* height, int* bitsPerPixel) {
  // These values are the answer when headless, when video cannot start, or when SDL cannot tell
  // the desktop's mode.
  int w = 1024, h = 768, bpp = 32;
  if (!PlatformIsHeadless() && EnsureVideo()) {
    SDL_DisplayMode m = {};
    if (SDL_GetDesktopDisplayMode(0, &m) == 0) {
      w = m.w;
      h = m.h;
      bpp = SDL_BITSPERPIXEL(m.format);
      if (bpp == 24 && SDL_BYTESPERPIXEL(m.format) == 4) bpp = 32;  // X8R8G8B8 desktops report 24
    }
  }
  if (width) *width = w;
  if (height) *height = h;
  if (bitsPerPixel) *bitsPerPixel = bpp;
}

void PlatformWindowSetIcon(const uint32_t* rgba, int width, int height) {
  if (PlatformIsHeadless() || !g_window || !rgba) return;
  // The surface borrows the caller's pixels, four bytes each with no padding between rows. SDL
  // copies the icon when it is set, so the surface can be freed straight away and the pixels stay
  // the caller's.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(rgba), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (!s) return;
  SDL_SetWindowIcon(g_window, s);
  SDL_FreeSurface(s);
}

// Splits converted text into one Char event per character. The bytes 0x82 0xA0 become one event of
// 0x82 * 256 + 0xA0 = 33440, while an ASCII letter or a half-width katakana such as 0xB1 goes out
// as its single byte.
static void PushText(std::vector<PlatformEvent>& out, const char* utf8) {
  std::string sjis = PlatformUtf8ToSjis(utf8);
  for (size_t i = 0; i < sjis.size(); ++i) {
    unsigned char b = (unsigned char)sjis[i];
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFE);
    // A lead byte at the very end has no partner and is sent alone, so the read of i + 1 stays
    // inside the string.
    if (lead && i + 1 < sjis.size()) {
      out.push_back({PlatformEventKind::Char, (int32_t)(b * 256 + (unsigned char)sjis[i + 1]), 0});
      ++i;
    } else {
      out.push_back({PlatformEventKind::Char, (int32_t)b, 0});
    }
  }
}

void PlatformPollEvents(std::vector<PlatformEvent>& out) {
  // An exit signal asks the window to close, as its close box does, for as long as it is there.
  if (PlatformExitSignalled()) out.push_back({PlatformEventKind::Close, 0, 0});
  if (PlatformIsHeadless()) {
    while (!g_headlessEvents.empty()) {
      out.push_back(g_headlessEvents.front());
      g_headlessEvents.pop_front();
    }
    return;
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event e = {};
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // SDL also sends SDL_QUIT when its last window is closed, so one click on the close box
        // can give two Close events.
        out.push_back({PlatformEventKind::Close, 0, 0});
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) out.push_back({PlatformEventKind::Close, 0, 0});
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.push_back({PlatformEventKind::Activate, 1, 0});
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.push_back({PlatformEventKind::Activate, 0, 0});
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        uint32_t vk = PlatformVirtualKeyFromScancode(e.key.keysym.scancode);
        // Zero means the scancode has no virtual key; such a key gives neither a key event nor a
        // control character.
        if (vk == 0) break;
        // Key messages carry the repeat count in the low word and the scancode in bits 16-23,
        // with bit 30 set for a key that was already down.
        uint32_t extra = 1u | ((uint32_t)(e.key.keysym.scancode & 0xFF) << 16) | (e.key.repeat ? (1u << 30) : 0u);
        out.push_back({e.type == SDL_KEYDOWN ? PlatformEventKind::KeyDown : PlatformEventKind::KeyUp, (int32_t)vk, extra});
        // Keys that produce control characters as text.
        if (e.type == SDL_KEYDOWN && (vk == 0x08 || vk == 0x0D || vk == 0x1B))
          out.push_back({PlatformEventKind::Char, (int32_t)vk, 0});
        break;
      }
      case SDL_TEXTINPUT:
        PushText(out, e.text.text);
        break;
      case SDL_MOUSEWHEEL:
        // One notch is 120, so two notches towards the user arrive as -240.
        out.push_back({PlatformEventKind::MouseWheel, e.wheel.y * 120, 0});
        break;
      case SDL_MOUSEBUTTONDOWN:
        // SDL counts quick successive clicks, so only the second of a series reports a double
        // click; single presses are not queued.
        if (e.button.clicks == 2) {
          int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
          out.push_back({PlatformEventKind::DoubleClick, b, 0});
        }
        break;
      default:
        break;
    }
  }
}

int PlatformMessageBox(uint32_t style, const char* captionSjis, const char* textSjis) {
  std::string caption = captionSjis ? captionSjis : "";
  std::string text = textSjis ? textSjis : "";
  if (PlatformIsHeadless()) {
    // Headless boxes are recorded in the order shown and answered with OK at once, so a test never
    // waits.
    g_boxes.push_back({style, caption, text});
    return 1;
  }
  std::string c8 = PlatformSjisToUtf8(caption), t8 = PlatformSjisToUtf8(text);
  fprintf(stderr, "%s: %s\n", c8.c_str(), t8.c_str());
  // Our own dialog and glyph fonts: SDL's X11 box draws Japanese with core fonts, illegibly.
  return PlatformDialogMessageBox(style, caption, text);
}

bool PlatformAcquireInstanceLock(const char* nameSjis) {
  if (PlatformIsHeadless()) {
    if (g_lockHeldElsewhere || g_headlessLockHeld) return false;
    g_headlessLockHeld = true;
    return true;
  }
  std::string name = PlatformSjisToUtf8(nameSjis ? nameSjis : "");
  // A slash would make the name a path into another folder. With user id 1000 and no runtime
  // folder set, "My App/1" gives /tmp/My_App_1-1000.lock; the id keeps users of a shared folder
  // apart.
  for (char& c : name)
    if (c == '/' || c == ' ') c = '_';
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  std::string dir = (runtime && *runtime) ? runtime : "/tmp";
  std::string path = dir + "/" + name + "-" + std::to_string(getuid()) + ".lock";
  // Close-on-exec keeps a program started from this one from inheriting the descriptor, and with
  // it the lock.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no place for a lock: do not refuse to start
  // Without LOCK_NB a second instance would wait here for the first one to end. The kernel drops
  // the lock when the process dies, so a file left behind does not block the next start.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  g_lockFd = fd;
  return true;
}

void PlatformReleaseInstanceLock() {
  g_headlessLockHeld = false;
  if (g_lockFd >= 0) {
    flock(g_lockFd, LOCK_UN);
    close(g_lockFd);
    g_lockFd = -1;
  }
}

void PlatformMemoryStatus(uint64_t* totalBytes, uint64_t* freeBytes) {
  uint64_t total = 0, avail = 0;
  std::ifstream in("/proc/meminfo");
  std::string key;
  uint64_t value;
  std::string unit;
  // Each pass takes a name, a number and a unit, and the loop ends at the first text that does not
  // fit. The figures are in kB, so 2048 becomes 2097152 bytes; a figure not found is reported as
  // 0.
  while (in >> key >> value >> unit) {
    if (key == "MemTotal:") total = value * 1024;
    if (key == "MemAvailable:") avail = value * 1024;
  }
  if (totalBytes) *totalBytes = total;
  if (freeBytes) *freeBytes = avail;
}

bool PlatformUserName(std::string* nameSjis) {
  passwd* pw = getpwuid(getuid());
  if (!pw || !pw->pw_name) return false;
  if (nameSjis) *nameSjis = PlatformUtf8ToSjis(pw->pw_name);
  return true;
}

bool PlatformGetOsVersion(PlatformOsVersion* out) {
  utsname u;
  if (uname(&u) != 0) return false;
  unsigned major = 0, minor = 0, build = 0;
  // Reads only the leading numbers: "6.8.0-45-generic" gives 6, 8 and 0. Parts that are not there
  // keep their 0.
  sscanf(u.release, "%u.%u.%u", &major, &minor, &build);
  out->platformId = 2;
  out->major = major;
  out->minor = minor;
  out->build = build;
  out->servicePack = std::string(u.sysname) + " " + u.release;
  return true;
}

void PlatformHeadlessPushEvent(PlatformEvent e) { g_headlessEvents.push_back(e); }
// Hands out the live list itself, so a test can clear it between steps.
std::vector<PlatformRecordedBox>& PlatformHeadlessMessageBoxes() { return g_boxes; }
void PlatformHeadlessSetLockHeldElsewhere(bool held) { g_lockHeldElsewhere = held; }
void PlatformHeadlessFailWindowCreation(bool fail) { g_failWindow = fail; }
PlatformHeadlessWindowInfo PlatformHeadlessWindow() { return g_headlessWindow; }
