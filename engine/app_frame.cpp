#include "engine/app_frame.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/path.h"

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
  u32 lastFrameTime = 0;
  FrameStatistics stats = {};
  char consoleLines[32][128] = {};
  i8 consoleCount = 0;
  char messageText[4096] = "";
  char logFileName[256] = "";
};

ApplicationState g_app;
std::string* g_logCapture = nullptr;

}  // namespace

void ResetApplicationStateForTest() {
  g_app.~ApplicationState();
  new (&g_app) ApplicationState();
}

void SetStartupConsole(u32 enable) { g_app.startupConsole = enable; }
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
void SetEngineFlags(u32 flags) { g_app.engineFlags = flags | ENGINE_GRAPHICS; }

u32 AddMessageHandler(u32 message, MessageHandler handler) {
  if (g_app.hookCount >= 64) return 0;
  g_app.hooks[g_app.hookCount].message = message;
  g_app.hooks[g_app.hookCount].handler = handler;
  ++g_app.hookCount;
  return 1;
}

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
  if (char* cut = strrchr(g_app.executableFolder, '\\')) *cut = 0;
  PlatformSetCurrentFolder(g_app.executableFolder);
}

void SetLogFileName(const char* name) {
  strncpy(g_app.logFileName, name ? name : "", 255);
  g_app.logFileName[255] = 0;
}
void SetLogCapture(std::string* capture) { g_logCapture = capture; }

void WriteLog(const char* format, ...) {
  if (!g_logCapture && g_app.logFileName[0] == 0) return;
  va_list ap;
  va_start(ap, format);
  char buf[8192];
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  if (g_logCapture) g_logCapture->append(buf);
  if (g_app.logFileName[0] == 0) return;
  FILE* f = PlatformFileOpen(g_app.logFileName, "a");
  if (!f) return;
  fputs(buf, f);
  fclose(f);
}

u32 IsShiftJisLeadByte(u8 b) { return ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFE)) ? 1 : 0; }

u32 ReadShiftJisChar(const u8* text, u16* code) {
  if (IsShiftJisLeadByte(text[0])) {
    *code = (u16)(text[0] * 256 + text[1]);
    return 2;
  }
  *code = text[0];
  return 1;
}

u16 GetDoubleByteCode(const u8* text) { return (u16)(text[0] * 256 + text[1]); }

// ---- placeholders until the frame's run and window procedure land ----
int WinMain(InstanceHandle instance, InstanceHandle, const char*, int) { return RunApplication(instance); }
int RunApplication(InstanceHandle instance) {
  g_app.instance = instance;
  SetCurrentFolderToExecutable();
  StartUp();
  return 0;
}
void QuitApplication() { g_app.quitRequested = 1; }
u32 WaitNextFrame() { return g_app.running; }
int ShowMessageBox(u32, const char*, const char*, ...) { return 1; }
void StartupConsole(const char*) {}
void ApplyWindowMode() {}
void PostWindowMessage(u32, u32, u32) {}
void PostQuitMessage(i32) {}
