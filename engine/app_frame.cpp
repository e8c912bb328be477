/*
 * Runs a windowed application from launch to exit and gives its main loop a paced frame step.
 * Settings are stored in one shared state object, so the start-up step must choose them before the
 * window and services are created from them. Platform events become window messages in a queue;
 * WaitNextFrame drains it through the window procedure, which calls the engine hooks and then the
 * registered handlers. Closing the window puts a quit message in the same queue, and that message
 * ends the loop and supplies the exit code. Engine services are reached through a table of hooks
 * that tests can replace.
 */
#include "engine/app_frame.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <deque>
#include <new>
#include <vector>

#include "platform/clock.h"
#include "platform/exit_signals.h"
#include "platform/path.h"
#include "platform/window.h"

namespace {

struct ApplicationState {
  char applicationName[256] = "Vexa";
  char banner[256] = "■ Vexa3rd Phase 10.22... 2005.02.20";
  InstanceHandle instance = 0;
  WindowHandle window = 0;
  u32 screenWidth = 640, screenHeight = 480;
  u32 startupConsole = 1;
  u32 active = 1;
  u32 frameRate = 60;
  u32 running = 1;
  u32 windowed = 0;
  u32 cursorVisible = 0;
  u32 engineFlags = 0;
  // Remembers a quit asked for before the window exists, when PostWindowMessage would drop the
  // close message.
  u32 quitRequested = 0;
  struct Hook {
    u32 message;
    MessageHandler handler;
  } hooks[64] = {};
  i32 hookCount = 0;
  char executableFolder[256] = "";
  char folderCopy[256] = "";
  u32 performanceCounterPresent = 0;
  i64 counterFrequency = 0;
  // Millisecond time at which the previous frame ended; PaceFrame measures the next frame from it.
  u32 lastFrameTime = 0;
  FrameStatistics stats = {};
  char consoleLines[32][128] = {};
  i8 consoleCount = 0;
  char messageText[4096] = "";
  char logFileName[256] = "";
};

ApplicationState g_app;
std::string* g_logCapture = nullptr;
const EngineFrameHookTable* g_hookOverride = nullptr;
void (*g_startUp)() = nullptr;
void (*g_mainLoop)() = nullptr;
bool g_framePacing = true;

}  // namespace

// The table is looked up on each call, so an override takes effect at the next lookup, and setting
// it to null brings the default table back.
const EngineFrameHookTable& EngineFrameHooks() { return g_hookOverride ? *g_hookOverride : EngineFrameDefaultHooks(); }
void SetEngineFrameHooksForTest(const EngineFrameHookTable* table) { g_hookOverride = table; }
// A null pointer makes RunApplication fall back to StartUp or MainLoop, each chosen separately.
void SetGameEntryForTest(void (*startUp)(), void (*mainLoop)()) {
  g_startUp = startUp;
  g_mainLoop = mainLoop;
}
void SetFramePacingForTest(bool on) { g_framePacing = on; }

void SetStartupConsole(u32 enable) { g_app.startupConsole = enable; }
// Null is stored as an empty name and longer text is cut to 255 bytes. The name serves as both the
// window title and the instance lock name, so it has to be set in the start-up step to affect
// either.
void SetApplicationName(const char* name) {
  strncpy(g_app.applicationName, name ? name : "", 255);
  g_app.applicationName[255] = 0;
}
void SetScreenSize(u32 width, u32 height) {
  g_app.screenWidth = width;
  g_app.screenHeight = height;
}
void SetWindowMode(u32 windowed) { g_app.windowed = windowed; }
void SetCursorVisible(u32 visible) { g_app.cursorVisible = visible; }
void SetFrameRate(u32 fps) { g_app.frameRate = fps; }
// Graphics is added to whatever the caller asks for. The flags drive both InitEngine and
// ShutdownEngine, so changing them between the two would leave the init and exit calls unmatched.
void SetEngineFlags(u32 flags) { g_app.engineFlags = flags | ENGINE_GRAPHICS; }

// Returns 0 once the table of 64 is full. Entries are not checked for duplicates: two handlers for
// one message both run, in the order they were added, after the window procedure's own handling.
u32 AddMessageHandler(u32 message, MessageHandler handler) {
  if (g_app.hookCount >= 64) return 0;
  g_app.hooks[g_app.hookCount].message = message;
  g_app.hooks[g_app.hookCount].handler = handler;
  ++g_app.hookCount;
  return 1;
}

// Each call refreshes and returns the same buffer, which is empty until
// SetCurrentFolderToExecutable has run.
const char* GetApplicationFolder() {
  memcpy(g_app.folderCopy, g_app.executableFolder, sizeof g_app.folderCopy);
  return g_app.folderCopy;
}
void GetScreenSize(u32* width, u32* height) {
  if (width) *width = g_app.screenWidth;
  if (height) *height = g_app.screenHeight;
}
u32 IsWindowed() { return g_app.windowed; }
WindowHandle GetWindowHandle() { return g_app.window; }
InstanceHandle GetInstanceHandle() { return g_app.instance; }
u32 IsApplicationActive() { return g_app.active; }
u32 IsThreadMode() { return (g_app.engineFlags & ENGINE_THREADMODE) ? 1 : 0; }
u32 GetFrameRate() { return g_app.frameRate; }
u32 GetEngineFlags() { return g_app.engineFlags; }
const char* GetApplicationName() { return g_app.applicationName; }
const FrameStatistics& GetFrameStatistics() { return g_app.stats; }

void AddPresentedFrames(u32 n) { g_app.stats.framesThisSecond += n; }
void AddDrawnPolygons(i32 n) { g_app.stats.polygonsThisSecond += (u32)n; }

void SetCurrentFolderToExecutable() {
  std::string exe = PlatformGetExecutablePath();
  strncpy(g_app.executableFolder, exe.c_str(), 255);
  g_app.executableFolder[255] = 0;
  // Cutting at the last backslash leaves the folder without a trailing one: C:\Game\app.exe
  // becomes C:\Game. A path with no backslash is kept whole.
  if (char* cut = strrchr(g_app.executableFolder, '\\')) *cut = 0;
  PlatformSetCurrentFolder(g_app.executableFolder);
}

void SetLogFileName(const char* name) {
  strncpy(g_app.logFileName, name ? name : "", 255);
  g_app.logFileName[255] = 0;
}
void SetLogCapture(std::string* capture) { g_logCapture = capture; }

void WriteLog(const char* format, ...) {
  // With neither a capture string nor a file name set, nothing is formatted. When both are set,
  // both receive the text.
  if (!g_logCapture && g_app.logFileName[0] == 0) return;
  va_list ap;
  va_start(ap, format);
  char buf[8192];
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  if (g_logCapture) g_logCapture->append(buf);
  if (g_app.logFileName[0] == 0) return;
  // The file is opened for append and closed again on each call, so lines already written are kept
  // if the program stops abruptly. A file that cannot be opened loses the line silently.
  FILE* f = PlatformFileOpen(g_app.logFileName, "a");
  if (!f) return;
  fputs(buf, f);
  fclose(f);
}

// Bytes 0xA0 to 0xDF fall between the two ranges and count as single-byte characters, as
// half-width katakana do in Shift-JIS.
u32 IsShiftJisLeadByte(u8 b) { return ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFE)) ? 1 : 0; }

// Returns the number of bytes used, so a caller can step through text by adding the result. Bytes
// 0x82 0xA0 give code 0x82A0 and 2; the letter A gives 0x41 and 1.
u32 ReadShiftJisChar(const u8* text, u16* code) {
  if (IsShiftJisLeadByte(text[0])) {
    *code = (u16)(text[0] * 256 + text[1]);
    return 2;
  }
  *code = text[0];
  return 1;
}

// Joins two bytes without testing for a lead byte, so both must be readable.
u16 GetDoubleByteCode(const u8* text) { return (u16)(text[0] * 256 + text[1]); }

// ---------------------------------------------------------------------------------------------
// The message queue and the window procedure.

namespace {

std::deque<WindowMsg> g_queue;
WindowMsg g_lastMessage = {};

// The token that stands for the engine window while it exists.
constexpr WindowHandle kEngineWindow = 1;
bool g_windowAlive = false;

void WindowProcedure(WindowHandle window, u32 message, u32 wParam, u32 lParam);

// Calls the procedure directly instead of queueing, so the message has been fully handled,
// registered handlers included, when this returns.
void SendWindowMessage(u32 message, u32 wParam, u32 lParam) {
  WindowProcedure(kEngineWindow, message, wParam, lParam);
}

// The flag makes a second call harmless: the window is normally destroyed while WM_CLOSE is
// handled, and RunApplication calls this again on its way out.
void DestroyEngineWindow() {
  if (!g_windowAlive) return;
  g_windowAlive = false;
  PlatformWindowDestroy();
}

void WindowProcedure(WindowHandle window, u32 message, u32 wParam, u32 lParam) {
  switch (message) {
    case WM_CREATE:
      if (!g_app.cursorVisible) PlatformSetCursorVisible(false);
      break;
    case WM_DESTROY:
      if (!g_app.cursorVisible) PlatformSetCursorVisible(true);
      PostQuitMessage(0);
      break;
    case WM_CLOSE:
      EngineFrameHooks().suspendThreads();
      // The handle is cleared before WM_DESTROY is sent, so handlers for WM_DESTROY and WM_CLOSE
      // already see GetWindowHandle return 0. The nested send queues the quit message; the
      // platform window itself goes last, after the WM_CLOSE handlers have run.
      g_app.window = 0;
      SendWindowMessage(WM_DESTROY, 0, 0);
      break;
    case WM_ACTIVATEAPP:
      g_app.active = (wParam != 0) ? 1 : 0;
      if (wParam != 0)
        EngineFrameHooks().resumeThreads();
      else
        EngineFrameHooks().suspendThreads();
      break;
    case WM_CHAR:
      EngineFrameHooks().textInputChar(wParam);
      break;
    case WM_MOUSEWHEEL:
      // The wheel step sits in the high 16 bits, and the cast to i16 restores its sign: 0xFF880000
      // gives 0xFF88, which is -120.
      EngineFrameHooks().mouseWheel((i16)(wParam >> 16));
      break;
    case WM_LBUTTONDBLCLK:
      EngineFrameHooks().mouseDoubleClick(0);
      break;
    case WM_RBUTTONDBLCLK:
      EngineFrameHooks().mouseDoubleClick(1);
      break;
    case WM_MBUTTONDBLCLK:
      EngineFrameHooks().mouseDoubleClick(2);
      break;
    case MM_MCINOTIFY:
      if (wParam == 1) EngineFrameHooks().mciNotify();  // successful end of play
      break;
    case WM_USER + 1:
      EngineFrameHooks().audioServiceEvent();
      break;
    default:
      break;
  }
  for (i32 i = 0; i < g_app.hookCount; ++i)
    if (g_app.hooks[i].message == message) g_app.hooks[i].handler(wParam, lParam);
  // What the default procedure does for the close message.
  if (message == WM_CLOSE) DestroyEngineWindow();
}

// Moves what the platform has seen into the queue as window messages.
void CollectPlatformEvents() {
  std::vector<PlatformEvent> events;
  PlatformPollEvents(events);
  for (const PlatformEvent& e : events) {
    if (!g_windowAlive) break;
    switch (e.kind) {
      case PlatformEventKind::Close:
        PostWindowMessage(WM_CLOSE, 0, 0);
        break;
      case PlatformEventKind::Activate:
        PostWindowMessage(WM_ACTIVATEAPP, e.value ? 1 : 0, 0);
        break;
      case PlatformEventKind::KeyDown:
        PostWindowMessage(WM_KEYDOWN, (u32)e.value, e.extra);
        break;
      case PlatformEventKind::KeyUp:
        // Sets the top two bits, which in a Windows key-up message mean that the key was down
        // before and is now being released.
        PostWindowMessage(WM_KEYUP, (u32)e.value, e.extra | 0xC0000000u);
        break;
      case PlatformEventKind::Char:
        PostWindowMessage(WM_CHAR, (u32)e.value, 1);
        break;
      case PlatformEventKind::MouseWheel:
        // Narrowing to 16 bits before the shift keeps a negative step from spilling over: -120
        // becomes 0xFF88, then 0xFF880000, which the window procedure unpacks again.
        PostWindowMessage(WM_MOUSEWHEEL, ((u32)(u16)(i16)e.value) << 16, 0);
        break;
      case PlatformEventKind::DoubleClick:
        PostWindowMessage(e.value == 0 ? WM_LBUTTONDBLCLK : e.value == 1 ? WM_RBUTTONDBLCLK : WM_MBUTTONDBLCLK, 0, 0);
        break;
    }
  }
}

bool PeekMessageRemove(WindowMsg* out) {
  // The platform is polled only when the queue is empty, so messages already posted are delivered
  // before newer input.
  if (g_queue.empty()) CollectPlatformEvents();
  if (g_queue.empty()) return false;
  *out = g_queue.front();
  g_queue.pop_front();
  return true;
}

void DispatchWindowMessage(const WindowMsg& m) {
  // Checked again at dispatch because the window may have been destroyed after the message was
  // queued; such leftovers are dropped.
  if (m.window == kEngineWindow && g_windowAlive) WindowProcedure(m.window, m.message, m.wParam, m.lParam);
}

}  // namespace

void PostWindowMessage(u32 message, u32 wParam, u32 lParam) {
  if (!g_windowAlive) return;  // a message for a window that is gone reaches nobody
  g_queue.push_back({kEngineWindow, message, wParam, lParam});
}

// Queued with window 0 and without the alive check, since it must still arrive after the window is
// gone. WaitNextFrame recognises it before dispatching.
void PostQuitMessage(i32 exitCode) { g_queue.push_back({0, WM_QUIT, (u32)exitCode, 0}); }

// ---------------------------------------------------------------------------------------------
// The frame clock.

static void PaceFrame() {
  u32 now = PlatformGetMilliseconds();
  u32 elapsed = now - g_app.lastFrameTime;
  u32 f = g_app.frameRate;
  if (f != 0 && g_framePacing) {
    // Time left in the frame, in whole milliseconds. At 60 frames per second with 10 ms used,
    // (1000 - 600) / 60 gives 6; with 20 ms used the result is -3 and there is no sleep. A frame
    // rate of 0 skips this block, which also avoids dividing by zero.
    i32 wait = ((i32)1000 - (i32)f * (i32)elapsed) / (i32)f;
    if (wait > 0) PlatformSleep((u32)wait);
    // The clock is read again so that deltaTime includes the time really slept, which can differ
    // from the time requested.
    now = PlatformGetMilliseconds();
    elapsed = now - g_app.lastFrameTime;
  }
  g_app.stats.deltaTime = (f32)elapsed * 0.001f;
  g_app.lastFrameTime = now;
  g_app.stats.frameCounter++;
  // The first frame starts the one-second window, so the counts are not measured from a zero start
  // time.
  if (!g_app.stats.started) {
    g_app.stats.started = 1;
    g_app.stats.secondStart = now;
  }
  if (now - g_app.stats.secondStart >= 1000) {
    g_app.stats.secondStart = now;
    // The totals gathered by AddPresentedFrames and AddDrawnPolygons are published as they stand,
    // not scaled to exactly 1000 ms, and then start again from zero.
    g_app.stats.fps = g_app.stats.framesThisSecond;
    g_app.stats.pps = g_app.stats.polygonsThisSecond;
    g_app.stats.framesThisSecond = 0;
    g_app.stats.polygonsThisSecond = 0;
  }
}

u32 WaitNextFrame() {
  WindowMsg m;
  // In thread mode the call does not return once per frame: it pumps messages until the quit
  // message arrives, then returns 0. PaceFrame is not used here, so the frame statistics stay
  // unchanged.
  if (IsThreadMode()) {
    for (;;) {
      while (PeekMessageRemove(&m)) {
        g_lastMessage = m;
        if (m.message == WM_QUIT) {
          g_app.running = 0;
          return 0;
        }
        DispatchWindowMessage(m);
      }
      // Gives up the processor briefly while the queue is empty, so the loop does not spin.
      PlatformSleep(1);
    }
  }
  while (PeekMessageRemove(&m)) {
    // Kept because RunApplication returns the wParam of the last message taken, which after a
    // normal close is the exit code from PostQuitMessage.
    g_lastMessage = m;
    if (m.message == WM_QUIT) {
      g_app.active = 1;
      g_app.running = 0;
      PaceFrame();
      return 0;
    }
    DispatchWindowMessage(m);
  }
  PaceFrame();
  return g_app.running;
}

void QuitApplication() {
  // Before the window exists the post below does nothing, and RunApplication checks this flag
  // after the start-up step instead. Later, the close message leads to the quit message that ends
  // the loop.
  g_app.quitRequested = 1;
  PostWindowMessage(WM_CLOSE, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Message box, console and the start-up report.

int ShowMessageBox(u32 style, const char* caption, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  // Text is formatted into one shared buffer and cut to 4095 bytes, so the arguments must not
  // point into that buffer.
  vsnprintf(g_app.messageText, sizeof g_app.messageText, format, ap);
  va_end(ap);
  return PlatformMessageBox(style, caption, g_app.messageText);
}

void StartupConsole(const char* line) {
  if (!g_app.startupConsole || !g_windowAlive) return;
  // The console keeps 32 lines; later lines are dropped rather than written past the table.
  if (g_app.consoleCount >= 32) return;
  strncpy(g_app.consoleLines[(int)g_app.consoleCount], line, 127);
  g_app.consoleLines[(int)g_app.consoleCount][127] = 0;
  ++g_app.consoleCount;
  // The lines would be drawn on the window here; the game switches the console off at start,
  // and there is no window device context to draw them on outside the 3-D device.
}

static void LogOperatingSystem() {
  PlatformOsVersion v;
  if (!PlatformGetOsVersion(&v)) {
    WriteLog("  ■ OS         : Unknown\n");
    return;
  }
  char name[128] = "";
  char version[128];
  char build[256] = "";
  snprintf(version, sizeof version, "Version %d.%d", (int)v.major, (int)v.minor);
  const char* sp = v.servicePack.c_str();
  switch (v.platformId) {
    case 0:  // Win32s
      snprintf(version, sizeof version, "Windows 3.1 ( Build %d %s )", (int)v.build, sp);
      break;
    case 1:  // 9x
      if (v.minor == 0) {
        strcpy(name, "Windows95");
        // The letter is looked for at index 1, after one leading character. Testing index 0 first
        // keeps an empty string from being read past its end.
        if (sp[0] && (sp[1] == 'B' || sp[1] == 'C')) strcat(name, " - OSR2 ");
      } else if (v.minor < 90) {
        strcpy(name, "Windows98");
        if (sp[0] && sp[1] == 'A') strcat(name, " - SE ");
      } else {
        strcpy(name, "WindowsMe");
      }
      // On this platform the build value holds two 16-bit numbers: 0x040A08AE is written as 1034 /
      // 2222.
      snprintf(build, sizeof build, "( Build %d / %d )", (int)((v.build >> 16) & 0xFFFF), (int)(v.build & 0xFFFF));
      break;
    case 2:  // NT
      // A version that matches no case leaves the name empty, but its numbers still appear in the
      // version text.
      if (v.major == 3)
        strcpy(name, "WindowsNT3.5");
      else if (v.major == 4)
        strcpy(name, "WindowsNT4");
      else if (v.major == 5 && v.minor == 0)
        strcpy(name, "Windows2000");
      else if (v.major == 5 && v.minor == 1)
        strcpy(name, "WindowsXP");
      snprintf(build, sizeof build, "( Build %d / %s )", (int)v.build, sp);
      break;
    default:
      snprintf(name, sizeof name, "Windows ( %d )", (int)v.platformId);
      break;
  }
  WriteLog("  ■ OS         : %s / %s / %s\n", name, version, build);
}

void LogSystemInformation() {
  WriteLog("\n============================================== SystemInfomarion\n");
  StartupConsole(" -> Check System...");
  WriteLog("  ■ Directory  : %s\n", g_app.executableFolder);
  u32 total = 0, avail = 0;
  EngineFrameHooks().memoryStatus(&total, &avail);
  WriteLog("  ■ RAM        : Total %.3lfMB / Free %.3lfMB\n", (double)total * (1.0 / 1048576.0),
           (double)avail * (1.0 / 1048576.0));
  LogOperatingSystem();
  std::string user;
  if (PlatformUserName(&user)) WriteLog("  ■ User Name  : %s\n", user.c_str());
  WriteLog("  ■ Boot Mode  : Normal Boot\n");
}

static void InitMultiMediaTimer() {
  WriteLog("\n============================================== Initialize MultiMediaTimer\n");
  StartupConsole(" -> Initialize MultimediaTimer...");
  int64_t freq = 0;
  if (PlatformQueryPerformanceFrequency(&freq)) {
    g_app.performanceCounterPresent = 1;
    g_app.counterFrequency = freq;
    WriteLog("  ■ Performance Counter : %lld/s\n", (long long)freq);
  } else {
    g_app.performanceCounterPresent = 0;
    // Without a performance counter the frequency is given as 1000, matching a millisecond clock.
    g_app.counterFrequency = 1000;
    WriteLog("  ■ MultiMediaTimer     : %lld/s\n", (long long)g_app.counterFrequency);
  }
  g_app.lastFrameTime = PlatformGetMilliseconds();
}

// ---------------------------------------------------------------------------------------------
// Window, services, run.

static bool CreateEngineWindow() {
  if (!PlatformWindowCreate(g_app.applicationName, (int)g_app.screenWidth, (int)g_app.screenHeight,
                            g_app.windowed != 0)) {
    WriteLog("  エラー : ウィンドウの生成に失敗しました\n");
    ShowMessageBox(MB_ICONERROR, "Error", "ウィンドウの生成に失敗");
    return false;
  }
  // The window has to be marked alive and its handle stored before WM_CREATE is sent, so handlers
  // can already post messages and ask for the handle. StartupConsole also ignores lines until
  // then.
  g_windowAlive = true;
  g_app.window = kEngineWindow;
  SendWindowMessage(WM_CREATE, 0, 0);
  StartupConsole(g_app.banner);
  StartupConsole(" -> Create Window...");
  return true;
}

// Returns 0 only when graphics initialisation fails, and then none of the later services are
// started. The results of the other hooks are not examined.
static u32 InitEngine() {
  const EngineFrameHookTable& h = EngineFrameHooks();
  LogSystemInformation();
  InitMultiMediaTimer();
  h.buildAngleTables();
  h.textInputInit();
  if (g_app.engineFlags & ENGINE_GRAPHICS) {
    StartupConsole(" -> Initialize DirectXGraphics...");
    if (!h.graphicsInit()) return 0;
    h.objectListsInit();
  }
  if (g_app.engineFlags & ENGINE_DIRECTINPUT) {
    StartupConsole(" -> Initialize Directinput...");
    h.directInputInit(g_app.instance);
  }
  if (g_app.engineFlags & ENGINE_DIRECTSOUND) {
    h.directSoundInit();
    StartupConsole(" -> Initialize DirectSound...");
  }
  if (g_app.engineFlags & ENGINE_DIRECTMUSIC) {
    h.directMusicInit();
    StartupConsole(" -> Initialize DirectMusic...");
  }
  if (g_app.engineFlags & ENGINE_DIRECTSHOW) {
    h.directShowInit();
    StartupConsole(" -> Initialize DirectShow...");
  }
  if (g_app.engineFlags & ENGINE_DIRECTPLAY) {
    StartupConsole(" -> Initialize DirectPlay...");
    h.directPlayInit();
  }
  if (g_app.engineFlags & ENGINE_MEDIASTREAM) {
    StartupConsole(" -> Initialize MediaStream...");
    h.mediaStreamInit();
  }
  if (g_app.engineFlags & ENGINE_MCI) {
    StartupConsole(" -> Initialize MCI...");
    h.mciInit();
  }
  return 1;
}

// Optional services are closed in the reverse of their InitEngine order, with object lists
// released before the graphics they were set up after. RunApplication also comes here when the
// lock, the window or InitEngine failed, so exit hooks can be called without their init having
// run.
static void ShutdownEngine() {
  const EngineFrameHookTable& h = EngineFrameHooks();
  h.textInputExit();
  h.networkWindowClose();
  u32 f = g_app.engineFlags;
  if (f & ENGINE_MCI) h.mciExit();
  if (f & ENGINE_MEDIASTREAM) h.mediaStreamExit();
  if (f & ENGINE_DIRECTPLAY) h.directPlayExit();
  if (f & ENGINE_DIRECTSHOW) h.directShowExit();
  if (f & ENGINE_DIRECTMUSIC) h.directMusicExit();
  if (f & ENGINE_DIRECTSOUND) h.directSoundExit();
  if (f & ENGINE_DIRECTINPUT) h.directInputExit();
  if (f & ENGINE_GRAPHICS) {
    h.objectListsRelease();
    h.graphicsRelease();
  }
}

int RunApplication(InstanceHandle instance) {
  g_app.instance = instance;
  // Done before the start-up step so that relative paths used there already resolve against the
  // program's folder.
  SetCurrentFolderToExecutable();
  (g_startUp ? g_startUp : StartUp)();
  // An exit signal during the start-up step (its dialog closed as by the close box) ends the run
  // as a quit request there does.
  if (g_app.quitRequested || PlatformExitSignalled()) return 0;

  bool windowMade = false;
  bool servicesStarted = false;
  if (!PlatformAcquireInstanceLock(g_app.applicationName)) {
    ShowMessageBox(MB_ICONERROR, "Error", "2重起動は出来ません");
  } else if (CreateEngineWindow()) {
    windowMade = true;
    // Thread mode prepares the thread table in place of InitEngine, so the system report and the
    // service hooks are skipped; the same test below picks the matching shutdown.
    bool ok = IsThreadMode() ? EngineFrameHooks().threadTableInit() != 0 : InitEngine() != 0;
    if (ok) {
      servicesStarted = true;
      WriteLog("\n-------------------------->> Start Application <<--------------------------\n\n");
      // Restarts the frame clock so that time spent loading services is not counted in the first
      // frame's deltaTime.
      g_app.lastFrameTime = PlatformGetMilliseconds();
      (g_mainLoop ? g_mainLoop : MainLoop)();
      WriteLog("\n-------------------------->> Exit Application <<--------------------------\n\n");
    }
  }
  (void)windowMade;
  (void)servicesStarted;
  if (IsThreadMode())
    EngineFrameHooks().threadTableDestroy();
  else
    ShutdownEngine();
  DestroyEngineWindow();
  PlatformReleaseInstanceLock();
  return (int)g_lastMessage.wParam;
}

int WinMain(InstanceHandle instance, InstanceHandle, const char*, int) { return RunApplication(instance); }

void ResetApplicationStateForTest() {
  // Rebuilds the object in place so the default values in its declaration apply again. Hook and
  // entry overrides, the log capture and the pacing switch live outside it and keep their values.
  g_app.~ApplicationState();
  new (&g_app) ApplicationState();
  g_queue.clear();
  g_lastMessage = {};
  g_windowAlive = false;
}

// SetWindowMode and SetScreenSize only store values; this hands them to the platform once the
// window has been created.
void ApplyWindowMode() {
  PlatformWindowApplyMode(g_app.windowed != 0, (int)g_app.screenWidth, (int)g_app.screenHeight);
}
