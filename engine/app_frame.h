// The application frame: process entry, one-instance guard, the window and its procedure,
// the engine services' start and stop, the frame clock, the message box, the log writer and
// the Shift-JIS character routines.
#pragma once
#include <string>

#include "engine/types.h"

// Window messages that the frame handles or lets the game hook (AddMessageHandler).
enum WindowMessage : u32 {
  WM_CREATE = 0x0001,
  WM_DESTROY = 0x0002,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_ACTIVATEAPP = 0x001C,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDBLCLK = 0x0206,
  WM_MBUTTONDBLCLK = 0x0209,
  WM_MOUSEWHEEL = 0x020A,
  MM_MCINOTIFY = 0x03B9,
  WM_USER = 0x0400,
};

// Message box styles the system uses.
enum : u32 { MB_OK = 0, MB_ICONERROR = 16, MB_ICONWARNING = 48, MB_ICONINFORMATION = 64 };

// EngineFlags: the services to start.
enum : u32 {
  ENGINE_GRAPHICS = 1,
  ENGINE_DIRECTINPUT = 2,
  ENGINE_DIRECTSOUND = 4,
  ENGINE_DIRECTMUSIC = 8,
  ENGINE_DIRECTSHOW = 16,
  ENGINE_DIRECTPLAY = 32,
  ENGINE_MEDIASTREAM = 64,
  ENGINE_MCI = 128,
  ENGINE_THREADMODE = 256,
};

// The engine window, 0 while there is none.
using WindowHandle = uintptr_t;
using InstanceHandle = uintptr_t;
using MessageHandler = void (*)(u32 wParam, u32 lParam);

struct FrameStatistics {
  f32 deltaTime;
  u32 frameCounter;
  u32 framesThisSecond;
  u32 polygonsThisSecond;
  u32 fps;
  u32 pps;
  u32 secondStart;
  u32 started;
};

// One queued window message.
struct WindowMsg {
  WindowHandle window;
  u32 message;
  u32 wParam;
  u32 lParam;
};

// Process entry and control.
int WinMain(InstanceHandle instance, InstanceHandle previous, const char* commandLine, int showCommand);
int RunApplication(InstanceHandle instance);
void QuitApplication();
u32 WaitNextFrame();

// Settings (before the window exists).
void SetStartupConsole(u32 enable);
void SetApplicationName(const char* name);
void SetScreenSize(u32 width, u32 height);
void SetWindowMode(u32 windowed);
void SetCursorVisible(u32 visible);
void SetFrameRate(u32 fps);
void SetEngineFlags(u32 flags);
u32 AddMessageHandler(u32 message, MessageHandler handler);

// Queries.
const char* GetApplicationFolder();
void GetScreenSize(u32* width, u32* height);
u32 IsWindowed();
WindowHandle GetWindowHandle();
InstanceHandle GetInstanceHandle();
u32 IsApplicationActive();
u32 IsThreadMode();
u32 GetFrameRate();
u32 GetEngineFlags();
const char* GetApplicationName();
const FrameStatistics& GetFrameStatistics();

// Services for the other engine modules.
void AddPresentedFrames(u32 n);
void AddDrawnPolygons(i32 n);
void ApplyWindowMode();
void SetCurrentFolderToExecutable();
int ShowMessageBox(u32 style, const char* caption, const char* format, ...) __attribute__((format(printf, 3, 4)));
void WriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void StartupConsole(const char* line);
u32 IsShiftJisLeadByte(u8 byte);
u32 ReadShiftJisChar(const u8* text, u16* code);
u16 GetDoubleByteCode(const u8* text);

// The window's message queue (the frame's own, in place of the system's).
void PostWindowMessage(u32 message, u32 wParam, u32 lParam);
void PostQuitMessage(i32 exitCode);

// The log file name; nothing in the game sets it.
void SetLogFileName(const char* name);
// Tests: every log line is also appended to this string while it is set.
void SetLogCapture(std::string* capture);

// The game's side of the frame (the game's shell provides these).
void StartUp();
void MainLoop();
// Tests: run other functions in place of the game's StartUp and MainLoop (null: the game's).
void SetGameEntryForTest(void (*startUp)(), void (*mainLoop)());
// Benchmarks: false lets every frame end at once instead of sleeping to the frame rate (the
// frame statistics still count the real time between frames). Not reset by
// ResetApplicationStateForTest.
void SetFramePacingForTest(bool on);

// Tests: brings the frame's process-wide state back to its initial values.
void ResetApplicationStateForTest();

// The start-up report (also called by the frame's InitEngine).
void LogSystemInformation();

// The services that the frame starts and stops, each owned by its own module. The table is
// filled in engine_services.cpp; tests may put their own in its place.
struct EngineFrameHookTable {
  void (*buildAngleTables)();
  u32 (*textInputInit)();
  void (*textInputExit)();
  void (*textInputChar)(u32 ch);
  u32 (*graphicsInit)();
  void (*graphicsRelease)();
  void (*objectListsInit)();
  void (*objectListsRelease)();
  u32 (*directInputInit)(InstanceHandle instance);
  void (*directInputExit)();
  void (*directSoundInit)();
  void (*directSoundExit)();
  void (*directMusicInit)();
  void (*directMusicExit)();
  void (*directShowInit)();
  void (*directShowExit)();
  void (*directPlayInit)();
  void (*directPlayExit)();
  void (*mediaStreamInit)();
  void (*mediaStreamExit)();
  void (*mciInit)();
  void (*mciExit)();
  void (*networkWindowClose)();
  u32 (*threadTableInit)();
  void (*threadTableDestroy)();
  void (*suspendThreads)();
  void (*resumeThreads)();
  void (*mouseWheel)(i32 delta);
  void (*mouseDoubleClick)(u32 button);
  void (*mciNotify)();
  void (*audioServiceEvent)();
  void (*memoryStatus)(u32* totalBytes, u32* freeBytes);
};
const EngineFrameHookTable& EngineFrameHooks();
// Tests: null puts the program's own table back.
void SetEngineFrameHooksForTest(const EngineFrameHookTable* table);
const EngineFrameHookTable& EngineFrameDefaultHooks();
