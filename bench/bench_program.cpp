#include "bench/bench_program.h"

#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include "engine/app_frame.h"
#include "game/frontend/frontend.h"
#include "game/frontend/initial.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/main_loop.h"
#include "game/shell/pause.h"
#include "game/shell/replay.h"
#include "game/shell/save_data.h"
#include "game/shell/talk.h"
#include "game/shell/voice.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/dialog.h"
#include "platform/keyboard.h"
#include "platform/window.h"

namespace bench {

namespace {

std::function<void(int)> g_onFrame;
std::function<void()> g_body;
int g_frame = 0;
int g_frameLimit = 0;

void OnFrame() {
  int n = g_frame++;
  if (g_onFrame) g_onFrame(n);
  if (g_frame >= g_frameLimit) QuitApplication();
}

// The engine makes the executable's folder current before the start-up step; the game reads
// its data from the placeholder data set instead.
void StartUpInDataFolder() {
  if (chdir(DataFolder().c_str()) != 0) fprintf(stderr, "bench: cannot enter %s\n", DataFolder().c_str());
  StartUp();
}

void RunBody() {
  if (g_body) g_body();
}

// The records the program starts with, and the layer's state, as a fresh process has them.
void Prepare(PlatformBackend backend) {
  PlatformSelectBackend(backend);
  ResetApplicationStateForTest();
  if (backend == PlatformBackend::Headless) {
    PlatformRecordingResetFixture();
    PlatformHeadlessMessageBoxes().clear();
    PlatformHeadlessDialogLog().clear();
    PlatformHeadlessDialogScript({});
    PlatformHeadlessSetLockHeldElsewhere(false);
    PlatformHeadlessFailWindowCreation(false);
    PlatformHeadlessClearKeys();
    PlatformHeadlessSetMilliseconds(1000);
  }
  gMenuSelection = MenuSelection{};
  gSceneState = SceneState{};
  gPause = PauseState{};
  gFade = FadeState{};
  gInitialState.entryMode = 0;
  // A run quit during a talk or a voice event leaves its font pointing at an object the engine's
  // shutdown released; each run starts without either.
  g_talk = TalkState{};
  g_voiceEvent = VoiceEventState{};
}

void Finish() {
  SetMainLoopFrameHookForTest(nullptr);
  SetGameEntryForTest(nullptr, nullptr);
  PlatformWindowDestroy();
  PlatformReleaseInstanceLock();
  ResetApplicationStateForTest();
  if (PlatformIsHeadless()) PlatformHeadlessClearKeys();
  PlatformSelectBackend(PlatformBackend::Real);
}

}  // namespace

std::string& DataFolder() {
  static std::string folder;
  return folder;
}
std::string& ScratchFolder() {
  static std::string folder;
  return folder;
}

int RunProgram(PlatformBackend backend, const std::function<void(int)>& onFrame, int maxFrames) {
  Prepare(backend);
  g_onFrame = onFrame;
  g_frame = 0;
  g_frameLimit = maxFrames;
  SetMainLoopFrameHookForTest(OnFrame);
  SetGameEntryForTest(StartUpInDataFolder, MainLoop);
  int rc = RunApplication(1);
  g_onFrame = nullptr;
  Finish();
  return rc;
}

int RunInEngine(PlatformBackend backend, const std::function<void()>& body) {
  Prepare(backend);
  g_body = body;
  SetGameEntryForTest(StartUpInDataFolder, RunBody);
  int rc = RunApplication(1);
  g_body = nullptr;
  Finish();
  return rc;
}

void StartStageNext(u32 stage, u32 replayKind, u32 difficulty) {
  gMenuSelection.mode = 0;
  gMenuSelection.difficulty = difficulty;
  gMenuSelection.startStage = stage;
  gMenuSelection.replayKind = replayKind;
  gMenuSelection.introRun = 0;
  SetupPlay(replayKind == 0 ? 1 : 0);
  gSceneState.previous = gSceneState.current;
  gSceneState.current = SCENE_GAME;
  gSceneState.needsInit = 1;
}

void HoldWord(InputMask word) {
  const KeyBordOption& k = gKeyBordOption;
  // The keyboard map's key of each InputMask bit (bit 0 up ... bit 10 pause).
  const u32 keys[11] = {k.up, k.down, k.left, k.right, k.wMain, k.wSub, k.wSp, k.dash, k.hyper, k.lock, k.pause};
  for (int bit = 0; bit < 11; ++bit) PlatformHeadlessSetKey(keys[bit], (word >> bit) & 1);
}

bool InGame() { return gSceneState.current == SCENE_GAME && !gSceneState.needsInit; }

void ForgetRecordedCalls() {
  // clear() keeps the log's room, so the next frame records without growing it again.
  if (PlatformIsHeadless()) PlatformRecordingCalls().clear();
}

size_t RecordedCallCount() { return PlatformIsHeadless() ? PlatformRecordingCalls().size() : 0; }

void ResetPeakResident() {
  // "5" resets the peak resident size the kernel keeps for the process.
  if (FILE* f = fopen("/proc/self/clear_refs", "w")) {
    fputs("5", f);
    fclose(f);
  }
}

double PeakResidentMiB() {
  if (FILE* f = fopen("/proc/self/status", "r")) {
    char line[256];
    long kib = -1;
    while (fgets(line, sizeof line, f))
      if (strncmp(line, "VmHWM:", 6) == 0) kib = strtol(line + 6, nullptr, 10);
    fclose(f);
    if (kib >= 0) return (double)kib / 1024.0;
  }
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return (double)usage.ru_maxrss / 1024.0;
}

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

}  // namespace bench
