// The select scenes run headless: a save written before the start, a scene entered after the
// first frame, scripted keys by frame, and the menu sounds started in each frame (their archive
// is written into the test's folder so that plays can be seen on the sound buffers).
#pragma once
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/frontend/match_select.h"
#include "game/frontend/scene_frame.h"
#include "game/frontend/stage_select.h"
#include "game/frontend/weapon_list.h"
#include "game/frontend/weapon_loadout.h"
#include "game/shell/comment.h"
#include "game/shell/sound_effect.h"
#include "platform/audio_out.h"
#include "support/sound_files.h"
#include "tests/game/frontend/frontend_fixture.h"

class SelectScenes : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    gStageState = StageState{};
    gMatchState = MatchState{};
    gWeaponState = WeaponState{};
    gWeaponSubState = WeaponSubState{};
    // se.dat with the menu sounds, a second of samples each so a play is still on at frame end.
    std::vector<uint8_t> a;
    const std::vector<uint8_t> mono = WaveFormat(1, 44100, 16);
    for (const char* name : {"SH_DECIDE.WAV", "SH_CANCEL.WAV", "CURSOR5.WAV", "ERROR3.WAV", "A5_01029.WAV"})
      PutArchiveEntry(a, name, mono, Pcm16(std::vector<int16_t>(44100, 1000)));
    ASSERT_TRUE(WriteFileBytes(work_ + "/se.dat", a));
  }

  // The menu sounds the scene started this frame; stops them so the next frame sees only its own.
  static std::vector<i32> TakeSounds() {
    std::vector<i32> out;
    for (i32 id : {0, 1, 2, 3, 39}) {
      const i32 slot = gSoundEffect.gates[id].slot;
      if (slot < 0) continue;
      SoundSlot& s = gSoundEffect.slots[slot];
      bool played = false;
      for (i32 c = 0; c < s.copies; ++c) {
        if (!s.buffer[c]) continue;
        played |= (PlatformSoundGetStatus(s.buffer[c]) & kPlatformSoundPlaying) != 0;
        PlatformSoundStop(s.buffer[c]);
      }
      if (played) out.push_back(id);
    }
    return out;
  }

  // Loads the menu sounds from the test's folder, as the start-up loads them from the program's.
  void LoadSounds() {
    snprintf(gSoundEffect.folder, sizeof gSoundEffect.folder, "%s\\", PlatformNativeToWindowsPath(work_).c_str());
    SoundEffectUnloadAll();
    SoundEffectLoadAll();
    ASSERT_GE(gSoundEffect.gates[39].slot, 0) << "the menu sounds did not load";
  }

  // Enters scene from previous after frame 0 and runs; keys as RunFrames; sounds[n] are the
  // sounds started in frame n.
  std::vector<FrameRecord> Play(i32 scene, i32 previous, int frames, const std::map<int, InputMask>& keys,
                                std::function<void(int)> onFrame = nullptr) {
    sounds.clear();
    return RunFrames(frames, keys, [&](int n) {
      if (n == 0) {
        LoadSounds();
        EnterScene(scene, previous);
      }
      sounds.push_back(TakeSounds());
      if (onFrame) onFrame(n);
    });
  }

  bool SoundIn(int frame, i32 id) const {
    if (frame < 0 || frame >= (int)sounds.size()) return false;
    const std::vector<i32>& s = sounds[(size_t)frame];
    return std::find(s.begin(), s.end(), id) != s.end();
  }
  // The help line shown is the table's text of key, in the style.
  static bool CommentIs(const char* key, i32 style) {
    auto it = g_comment.table.find(key);
    return it != g_comment.table.end() && g_comment.visible && g_comment.fullText == it->second &&
           g_comment.style == style;
  }

  std::vector<std::vector<i32>> sounds;
};
