// The title's configuration screen and memory view driven directly, frame by frame: a save
// folder in a temporary documents folder, the menu input set by hand, pads scripted, and sound
// gates that show which menu sounds each frame asked for (every gate has a slot, so an id closes
// its gate when it plays even though nothing is loaded).
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/input_device.h"
#include "game/frontend/scene_frame.h"
#include "game/frontend/title.h"
#include "game/shell/bgm.h"
#include "game/shell/fade.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"
#include "platform/joystick.h"
#include "tests/game/shell/shell_fixture.h"

class MenuScreen : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    PlatformHeadlessFailJoystickInit(false);
    PlatformHeadlessSetPads({});
    gTitleState = TitleState{};
    ConfigDataSetDefaults(&gConfigRecord);
    gConfigRecord.soundEffectsOff = 0;
    gBgm.requested = gBgm.current = 0;
    gFade = FadeState{};
    ReopenGates();
  }
  void TearDown() override {
    DestroyDirectInput();
    PlatformHeadlessSetPads({});
    gTitleState = TitleState{};
    SaveFolderTest::TearDown();
  }

  static void ReopenGates() {
    for (SoundEffectGate& g : gSoundEffect.gates) g = {0, 1, 0};
  }
  static std::vector<i32> Sounds() {
    std::vector<i32> out;
    for (i32 id = 0; id < kSoundEffectIdCount; ++id)
      if (gSoundEffect.gates[id].mayPlay == 0) out.push_back(id);
    return out;
  }
  // The title's input for one frame: the given entries pressed, the rest up; gates reopened.
  static void Press(std::initializer_list<u32> entries) {
    ReopenGates();
    gTitleState.input = InputState{};
    for (u32 e : entries) gTitleState.input.state[e] = 3;
  }
  // Pad 0 attached (or none) as the engine's input set-up finds it.
  static void AttachPad(bool present) {
    DestroyDirectInput();
    std::vector<PlatformHeadlessPad> pads;
    if (present) {
      PlatformHeadlessPad p{};
      p.info.nameSjis = "Pad";
      p.info.buttons = 16;
      p.info.hats = 1;
      p.info.needsPolling = true;
      p.info.axes.push_back({PlatformAxisKind::X, 0, 1000});
      p.info.axes.push_back({PlatformAxisKind::Y, 0, 1000});
      for (uint32_t& v : p.state.pov) v = kPlatformPovCentred;
      pads.push_back(p);
    }
    PlatformHeadlessSetPads(pads);
    InitDirectInput(0);
  }
  bool Logged(const std::string& text) const { return log_.find(text) != std::string::npos; }
};
