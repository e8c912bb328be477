// The program run headless for the front end: scripted keys by frame, the scene and its
// presents recorded every frame, a save written before the start.
#pragma once
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/media_file.h"
#include "engine/texture.h"
#include "game/frontend/frontend.h"
#include "game/frontend/initial.h"
#include "game/frontend/logo.h"
#include "game/frontend/opening.h"
#include "game/frontend/result.h"
#include "game/frontend/title.h"
#include "tests/game/shell/game_harness.h"

struct FrameRecord {
  i32 scene;     // current scene at the end of the frame
  int presents;  // Present calls of the frame
  int plainPresents;  // of them, those of the whole back buffer (no rectangles)
};

class FrontEnd : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    // Scene records survive a run that quits inside the scene, with objects the engine's
    // shutdown released: every run starts from fresh records.
    gTitleState = TitleState{};
    gLogoState = LogoState{};
    gOpeningState = OpeningState{};
    gResultState.rankPosition = 11;
  }

  // Writes game.sys in the save folder: the defaults, changed by edit.
  void WriteSave(const std::function<void(SystemData&)>& edit) {
    ApplicationInfoInit();
    SystemDataSetDefaults();
    edit(gSystemData);
    SystemDataSave();
    log_.clear();
  }

  // From the end of a frame: the next frame enters the scene as previous's Exit would.
  static void EnterScene(i32 scene, i32 previous) {
    gSceneState.previous = previous;
    gSceneState.current = scene;
    gSceneState.needsInit = 1;
  }

  // Runs the program; keys[n] is held during frame n (nothing where the map has no entry), and
  // onFrame(n) runs at the end of frame n after the frame is recorded.
  std::vector<FrameRecord> RunFrames(int frames, const std::map<int, InputMask>& keys,
                                     std::function<void(int)> onFrame = nullptr) {
    std::vector<FrameRecord> out;
    auto word = [&](int n) {
      auto it = keys.find(n);
      return it == keys.end() ? (InputMask)0 : it->second;
    };
    harness::HoldWord(word(0));
    Run([&](int n) {
          FrameRecord r{gSceneState.current, 0, 0};
          for (const RecordedCall& c : PlatformRecordingCalls()) {
            if (c.call != RecCall::Present) continue;
            ++r.presents;
            r.plainPresents += !c.hasRect1 && !c.hasRect2;
          }
          PlatformRecordingCalls().clear();
          out.push_back(r);
          if (onFrame) onFrame(n);
          harness::HoldWord(word(n + 1));
        }, frames);
    return out;
  }

  // Keys that press word on each given frame (one frame each).
  static std::map<int, InputMask> Presses(const std::vector<std::pair<int, InputMask>>& presses) {
    std::map<int, InputMask> keys;
    for (const auto& [frame, word] : presses) keys[frame] |= word;
    return keys;
  }

  // The first frame of the scene in the record, -1 when it never ran.
  static int FirstFrameOf(const std::vector<FrameRecord>& frames, i32 scene, int from = 0) {
    for (int i = from; i < (int)frames.size(); ++i)
      if (frames[(size_t)i].scene == scene) return i;
    return -1;
  }
};

// The Opening entered after the first frame, its state, movie and drawing every frame.
struct OpeningFrame {
  i32 state;
  u32 playing;
  bool textured;  // a textured quad was drawn
};

class OpeningScene : public FrontEnd {
 protected:
  // Enters the Opening after the first frame; pressIn: Z in the frame after the first that
  // ended in that state (0: never).
  std::vector<OpeningFrame> Play(u8 introRun, i32 pressIn, i32* sceneAfter) {
    std::vector<OpeningFrame> out;
    bool pressed = false;
    Run([&](int n) {
          bool press = false;
          if (n == 0) {
            gMenuSelection.introRun = introRun;
            EnterScene(SCENE_OPENING, SCENE_GAME);
          } else if (gSceneState.previous != SCENE_OPENING) {
            bool textured = false;
            for (const RecordedCall& c : PlatformRecordingCalls())
              textured |= c.call == RecCall::SetTexture && c.object != nullptr;
            const OpeningState& s = gOpeningState;
            out.push_back({s.state, s.movie ? s.movie->playing : 0u, textured});
            press = !pressed && pressIn != 0 && s.state == pressIn;
            pressed |= press;
          } else if (!*sceneAfter) {
            *sceneAfter = gSceneState.current;
            QuitApplication();
          }
          PlatformRecordingCalls().clear();
          harness::HoldWord(press ? INPUT_MAIN : 0);
        }, 3000);
    return out;
  }
  bool SaveWritten() const { return access(SaveNative("game.sys").c_str(), F_OK) == 0; }
};
