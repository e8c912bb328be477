// Runs the whole program headless: StartUp, the engine start, MainLoop and its scenes on the
// virtual clock, the recording device and scripted keys, with a callback at the end of every
// frame so a test can steer and watch. The documents folder and the current folder (where the
// game looks for its data; a missing pack only leaves its textures invalid) are fresh temporary
// folders.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "game/frontend/frontend.h"
#include "game/frontend/initial.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/input.h"
#include "game/shell/main_loop.h"
#include "game/shell/pause.h"
#include "game/shell/replay.h"
#include "game/shell/save_data.h"
#include "game/shell/talk.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/dialog.h"
#include "platform/keyboard.h"
#include "platform/path.h"
#include "platform/window.h"

namespace harness {

inline std::function<void(int)>& FrameCallback() {
  static std::function<void(int)> f;
  return f;
}
inline int& FrameNumber() {
  static int n = 0;
  return n;
}
inline int& FrameLimit() {
  static int n = 0;
  return n;
}
// The recording device keeps every call with its vertex bytes; a long play would hold gigabytes.
// Each frame's calls are dropped once the frame's callback has looked at them, unless a test
// reads the whole run's calls afterwards and asks to keep them.
inline bool& KeepRecordedCalls() {
  static bool keep = false;
  return keep;
}
inline void OnFrame() {
  int n = FrameNumber()++;
  if (FrameCallback()) FrameCallback()(n);
  if (!KeepRecordedCalls() && PlatformIsHeadless()) PlatformRecordingCalls().clear();
  if (FrameNumber() >= FrameLimit()) QuitApplication();
}

inline std::string& WorkFolder() {
  static std::string folder;
  return folder;
}
// The engine makes the executable's folder current before the start-up step; the game's data
// is looked up in the test's own folder instead.
inline void StartUpInWorkFolder() {
  if (chdir(WorkFolder().c_str()) != 0) ADD_FAILURE() << "cannot enter " << WorkFolder();
  StartUp();
}

// The keyboard map's key of each InputMask bit (bit 0 up ... bit 10 pause).
inline u32 KeyOfBit(int bit) {
  const KeyBordOption& k = gKeyBordOption;
  const u32 keys[11] = {k.up, k.down, k.left, k.right, k.wMain, k.wSub, k.wSp, k.dash, k.hyper, k.lock, k.pause};
  return keys[bit];
}

// Holds exactly the keys of the word's bits, so the next frame's input reads that word.
inline void HoldWord(InputMask word) {
  for (int bit = 0; bit < 11; ++bit) PlatformHeadlessSetKey(KeyOfBit(bit), (word >> bit) & 1);
}

// A wandering, firing player for the boss fights: a walk that turns every 41 frames, the main
// shot two frames in three, a dash once every `dashPeriod` frames and, when asked, the lock key
// for three frames in every 101.
inline InputMask WanderingFireWord(int frame, int dashPeriod, bool lock = false) {
  InputMask w = 0;
  switch ((frame / 41) % 5) {
    case 0: w |= INPUT_LEFT | INPUT_UP; break;
    case 1: w |= INPUT_DOWN; break;
    case 2: w |= INPUT_RIGHT; break;
    case 3: w |= INPUT_UP | INPUT_RIGHT; break;
    default: break;
  }
  if ((frame / 5) % 3 != 0) w |= INPUT_MAIN;
  if (frame % dashPeriod == 20) w |= INPUT_DASH;
  if (lock && frame % 101 < 3) w |= INPUT_LOCK;
  return w;
}

}  // namespace harness

class GameHarness : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformSelectBackend(PlatformBackend::Headless);
    ResetApplicationStateForTest();
    PlatformRecordingResetFixture();
    PlatformHeadlessMessageBoxes().clear();
    PlatformHeadlessDialogLog().clear();
    PlatformHeadlessDialogScript({});
    PlatformHeadlessSetLockHeldElsewhere(false);
    PlatformHeadlessFailWindowCreation(false);
    PlatformHeadlessClearKeys();
    PlatformHeadlessSetMilliseconds(1000);
    char docs[] = "/tmp/tesk-game-docs-XXXXXX";
    docs_ = mkdtemp(docs);
    char work[] = "/tmp/tesk-game-cwd-XXXXXX";
    work_ = mkdtemp(work);
    char here[4096];
    oldCwd_ = getcwd(here, sizeof here) ? here : ".";
    const char* old = getenv("XDG_DOCUMENTS_DIR");
    hadOld_ = old != nullptr;
    if (old) oldDocs_ = old;
    setenv("XDG_DOCUMENTS_DIR", docs_.c_str(), 1);
    if (chdir(work_.c_str()) != 0) ADD_FAILURE() << "cannot enter " << work_;
    ReplaySetSummaryTimeForTest("Sat Jan  1 00:00:00 2011\n");
    // The records the program starts with.
    gMenuSelection = MenuSelection{};
    gSceneState = SceneState{};
    gPause = PauseState{};
    gFade = FadeState{};
    g_talk = TalkState{};  // a run quit during a talk leaves its released font behind
    gInitialState.entryMode = 0;
    harness::FrameCallback() = nullptr;
    harness::FrameNumber() = 0;
    harness::KeepRecordedCalls() = false;
    SetLogCapture(&log_);
  }

  void TearDown() override {
    SetLogCapture(nullptr);
    SetMainLoopFrameHookForTest(nullptr);
    SetGameEntryForTest(nullptr, nullptr);
    harness::FrameCallback() = nullptr;
    PlatformWindowDestroy();
    PlatformReleaseInstanceLock();
    ResetApplicationStateForTest();
    PlatformHeadlessClearKeys();
    ReplaySetSummaryTimeForTest(nullptr);
    if (chdir(oldCwd_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << oldCwd_;
    std::string cmd = "rm -rf '" + docs_ + "' '" + work_ + "'";
    if (system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove the temporary folders";
    if (hadOld_)
      setenv("XDG_DOCUMENTS_DIR", oldDocs_.c_str(), 1);
    else
      unsetenv("XDG_DOCUMENTS_DIR");
    PlatformSelectBackend(PlatformBackend::Real);
  }

  // Runs the program; onFrame(n) runs at the end of frame n (0 first), after the scene and the
  // upkeep. The run quits after maxFrames frames unless something ends it sooner.
  int Run(std::function<void(int)> onFrame, int maxFrames) {
    ResetApplicationStateForTest();
    // A previous run quit during a talk left it open with the fonts and pictures that run released.
    g_talk = TalkState{};
    harness::FrameCallback() = std::move(onFrame);
    harness::FrameNumber() = 0;
    harness::FrameLimit() = maxFrames;
    SetMainLoopFrameHookForTest(harness::OnFrame);
    harness::WorkFolder() = work_;
    SetGameEntryForTest(harness::StartUpInWorkFolder, MainLoop);
    int rc = RunApplication(1);
    SetMainLoopFrameHookForTest(nullptr);
    PlatformWindowDestroy();
    PlatformReleaseInstanceLock();
    return rc;
  }
  int FramesRun() const { return harness::FrameNumber(); }

  // From the end of a frame: the next frame starts this stage (live or playback), as a menu's
  // Exit would.
  static void StartStageNext(u32 stage, u32 mode, u32 difficulty, u32 replayKind, u8 introRun = 0) {
    gMenuSelection.mode = mode;
    gMenuSelection.difficulty = difficulty;
    gMenuSelection.startStage = stage;
    gMenuSelection.replayKind = replayKind;
    gMenuSelection.introRun = introRun;
    SetupPlay(replayKind == 0 ? 1 : 0);
    gSceneState.previous = gSceneState.current;
    gSceneState.current = SCENE_GAME;
    gSceneState.needsInit = 1;
  }

  // The save folder's native path of a file.
  static std::string SaveNative(const std::string& name) { return PlatformTranslatePath(SaveFolder) + "/" + name; }
  static std::vector<u8> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
  }

  // The log lines (newline cut off) that carry ">>" marks, in order.
  std::vector<std::string> MarkLines(size_t from = 0) const {
    std::vector<std::string> out;
    size_t pos = from;
    while (pos < log_.size()) {
      size_t end = log_.find('\n', pos);
      if (end == std::string::npos) end = log_.size();
      std::string line = log_.substr(pos, end - pos);
      if (line.find(">>") != std::string::npos) {
        size_t a = line.find(">> "), b = line.find(" <<");
        out.push_back(a != std::string::npos && b != std::string::npos ? line.substr(a + 3, b - a - 3) : line);
      }
      pos = end + 1;
    }
    return out;
  }

  std::string docs_, work_, oldCwd_, oldDocs_, log_;
  bool hadOld_ = false;
};
