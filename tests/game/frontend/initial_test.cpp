// The introductory scene played through the whole program from scripted keys: the first start
// from a fresh save up to the introductory run and its playback from the memory view, the
// retry entry, the attract run, and the configuration screen in its sub-screen host.
#include <cstring>
#include <map>

#include "engine/random.h"
#include "game/enemy/enemy.h"
#include "game/frontend/config_screen.h"
#include "game/frontend/initial.h"
#include "game/frontend/scene_frame.h"
#include "game/frontend/title.h"
#include "game/frontend/title_memory.h"
#include "game/player/player_list.h"
#include "game/shell/bgm.h"
#include "game/shell/sound_effect.h"
#include "game/stage/stage.h"
#include "tests/game/frontend/result_keys.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

namespace {

constexpr u32 kStageEnd = 300;

// Stage 1 of the run with enemies that use the generator, ended by its script.
void RandomStageScript() {
  StageScript1();
  PlayState& ps = gPlayState;
  if (ps.frameIndex % 13 == 2) {
    EnemyRecord e;
    EnemyRecordReset(&e);
    e.uniqueId = EnemyIssueUniqueId();
    const i32 x = GetRandomInt(-300, 300);
    const i32 y = GetRandomInt(-200, 200);
    e.position[0] = (f32)x;
    e.position[1] = (f32)y;
    e.hp = e.maxHp = 5;
    e.hittable = 1;
    EnemyTable.push_back(e);
  }
  if (ps.frameIndex == kStageEnd) {
    ps.endReason = 0;
    ps.endRequest = 1;
  }
}

InputMask StageWord(int frame) {
  InputMask w = (frame / 17) % 2 ? INPUT_RIGHT : INPUT_UP;
  if (frame % 3 == 0) w |= INPUT_MAIN;
  return w;
}

// A press on every other frame.
InputMask Tap(int n, InputMask word) { return n % 2 == 0 ? word : (InputMask)0; }

// Sound slots that stand for loaded sounds without audio: a play moves the slot's next copy,
// which shows which frames asked for the sound.
constexpr i32 kCountingSlot = 60;
void CountSound(i32 id, i32 slot) {
  SoundSlot& s = gSoundEffect.slots[slot];
  s = SoundSlot{};
  s.loaded = 1;
  s.copies = 10;
  gSoundEffect.gates[id].slot = slot;
}

}  // namespace

class InitialScene : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    // Scene records survive a run that quits inside the scene: every run starts afresh.
    gTitleState = TitleState{};
    gInitialState = InitialState{};
    gConfigSubState = ConfigSubState{};
  }
  void TearDown() override {
    gTitleState = TitleState{};
    gInitialState = InitialState{};
    gConfigSubState = ConfigSubState{};
    GameHarness::TearDown();
  }

  // Runs the program; the device's call record is dropped after every frame, since these runs
  // last thousands of frames.
  int RunLong(std::function<void(int)> onFrame, int maxFrames) {
    return Run(
        [&](int n) {
          PlatformRecordingCalls().clear();
          onFrame(n);
        },
        maxFrames);
  }

  // Puts the program into the Initial scene in a given entry mode after frame 0.
  static void EnterInitial(i32 mode) {
    gInitialState.entryMode = mode;
    gSceneState.previous = SCENE_TITLE;
    gSceneState.current = SCENE_INITIAL;
    gSceneState.needsInit = 1;
  }

  // Counts the plays of the sounds being watched (call once at the end of each frame).
  struct SoundWatch {
    std::map<i32, i32> slotOf;
    std::map<i32, i32> lastCopy;
    std::map<i32, std::vector<i32>> frames;  // id: the frame numbers on which it played
    void Watch(i32 id) {
      const i32 slot = kCountingSlot + (i32)slotOf.size();
      CountSound(id, slot);
      slotOf[id] = slot;
      lastCopy[id] = 0;
    }
    void Step(int n) {
      for (auto& [id, slot] : slotOf) {
        const i32 c = gSoundEffect.slots[slot].nextCopy;
        if (c != lastCopy[id]) frames[id].push_back(n);
        lastCopy[id] = c;
      }
    }
  };
};

TEST_F(InitialScene, AFreshSaveRunsTheStoryConfigurationAndChoiceThenTheRunPlaysBackFromTheMemoryView) {
  // Live: from Loading to the end of the introductory run's stage 1.
  std::vector<u64> live;
  int initialFrames = 0, firstInitialFrame = -1, choiceFrame = -1, promptAt = -1, configAt = -1, choiceAt = -1;
  std::vector<std::pair<i32, i32>> darkness;  // frameCounter, alpha, while the story runs
  bool sawGame = false, choiceSet = false;
  i32 afterRun = -1;
  SoundWatch sounds;
  std::vector<u8> cfgBeforeExit;
  RunLong([&](int n) {
        if (n == 0) {
          ASSERT_TRUE(gSoundEffect.ready) << "the audio device runs on the dummy driver";
          sounds.Watch(64);
          sounds.Watch(MENU_SOUND_CURSOR);
        }
        sounds.Step(n);
        InputMask word = 0;
        if (gSceneState.current == SCENE_INITIAL && gSceneState.previous == SCENE_LOADING && !gSceneState.needsInit) {
          const InitialState& s = gInitialState;
          if (++initialFrames == 1) firstInitialFrame = n;
          if (s.state == INITIAL_STORY) {
            darkness.push_back({s.frameCounter, InitialDarknessAlpha(s.frameCounter)});
            word = Tap(n, INPUT_MAIN | INPUT_DASH);  // nothing shortens the first start's story
          } else if (s.state == INITIAL_PROMPT) {
            if (promptAt < 0) promptAt = initialFrames;
            word = Tap(n, INPUT_MAIN);
          } else if (s.state == INITIAL_CONFIG) {
            if (configAt < 0) {
              configAt = initialFrames;
              cfgBeforeExit = ReadBytes(SaveNative("game.cfg"));
            }
            const ConfigSubState& c = gConfigSubState;
            if (c.state == CONFIG_SUB_OPENING || c.state == CONFIG_SUB_LIST)
              word = Tap(n, c.cursor == CONFIG_EXIT ? INPUT_MAIN : INPUT_UP);
          } else if (s.state == INITIAL_CHOICE) {
            if (choiceAt < 0) {
              choiceAt = initialFrames;
              choiceFrame = n;
            }
            if (!choiceSet) {
              word = INPUT_LEFT | INPUT_RIGHT;
              choiceSet = true;
            } else if (s.choice == 1) {
              word = Tap(n, INPUT_MAIN);
            }
          }
        } else if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
          sawGame = true;
          gPlayState.hooks.script = RandomStageScript;
          live.push_back(PlayDigest());
          word = StageWord(n);
        } else if (sawGame && afterRun < 0) {
          afterRun = gSceneState.current;
          QuitApplication();
        }
        harness::HoldWord(word);
      }, 12000);

  EXPECT_EQ(promptAt, 4602) << "the prompt begins on the story's 4602nd update";
  ASSERT_GT(configAt, promptAt);
  ASSERT_GT(choiceAt, configAt);
  // The configuration screen: 20 frames of opening, the cursor up to EXIT, decide, 20 frames of
  // closing; game.cfg is written by EXIT only.
  EXPECT_GE(choiceAt - configAt, 41);
  const std::vector<u8> cfg = ReadBytes(SaveNative("game.cfg"));
  ASSERT_EQ(cfg.size(), 60u);
  EXPECT_EQ(memcmp(cfg.data(), &gConfigRecord, 60), 0);
  EXPECT_EQ(cfgBeforeExit, cfg) << "nothing was changed, so EXIT writes the same bytes";
  // The darkness lifts between frame 401 and 910 of the scene.
  for (const auto& [fc, alpha] : darkness) {
    if (fc <= 401) {
      EXPECT_EQ(alpha, 255) << fc;
    }
    if (fc >= 910) {
      EXPECT_EQ(alpha, 0) << fc;
    }
  }
  // The wind on frameCounter 50, 650, ...: with the frames of the Loading scene before it.
  const std::vector<i32>& wind = sounds.frames[64];
  ASSERT_GE(wind.size(), 7u);
  for (size_t k = 1; k < wind.size(); ++k) EXPECT_EQ(wind[k] - wind[k - 1], 600) << k;
  EXPECT_EQ(wind[0] - firstInitialFrame, 49) << "the scene's 50th update";
  // Left and right in one frame: stage 1, with one cursor sound.
  int choiceSounds = 0;
  for (i32 f : sounds.frames[MENU_SOUND_CURSOR]) choiceSounds += f > choiceFrame;
  EXPECT_EQ(choiceSounds, 1);
  EXPECT_EQ(gMenuSelection.startStage, 1u);
  EXPECT_EQ(gMenuSelection.introRun, 1);
  EXPECT_EQ(gMenuSelection.mode, 0u);
  EXPECT_EQ(gMenuSelection.difficulty, 0u);
  EXPECT_EQ(gMenuSelection.hideHud, 0);
  EXPECT_EQ(gMenuSelection.replayKind, 0u);
  ASSERT_EQ(live.size(), kStageEnd);
  EXPECT_EQ(afterRun, SCENE_OPENING) << "a cleared stage 1 of the run leads to the opening";
  EXPECT_EQ(gReplayRecord.header.played[1], 1);

  // The run's replay saved, then played from the title's memory view.
  char path[260] = {};
  ASSERT_GE(ReplayFindFreeName(path), 0);
  ASSERT_TRUE(ReplaySave(path, &gReplayRecord.header, &gReplayRecord.log));
  gTitleState = TitleState{};
  std::vector<u64> back;
  bool sawPlayback = false, titleAgain = false;
  i32 stepAfter = -1;
  RunLong([&](int n) {
        InputMask word = 0;
        if (n == 0) {
          gSceneState.previous = SCENE_STAGE;
          gSceneState.current = SCENE_TITLE;
          gSceneState.needsInit = 1;
        } else if (gSceneState.current == SCENE_TITLE && !gSceneState.needsInit && !sawPlayback) {
          const TitleState& s = gTitleState;
          if (s.state == TITLE_MAIN_MENU) {
            const bool onMemory = s.items[(size_t)s.menuCursor] == TITLE_ITEM_MEMORY;
            word = Tap(n, onMemory ? INPUT_MAIN : INPUT_LEFT);
          } else if (s.state == TITLE_MEMORY && s.memoryStep == MEMORY_DISPLAY) {
            word = Tap(n, s.displayChoice == 0 ? INPUT_MAIN : INPUT_LEFT);
          } else if (s.state == TITLE_MEMORY && s.memoryStep != MEMORY_STARTING) {
            word = Tap(n, INPUT_MAIN);
          }
        } else if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
          sawPlayback = true;
          gPlayState.hooks.script = RandomStageScript;
          back.push_back(PlayDigest());
          word = StageWord(n + 7);  // playback ignores the keys
        } else if (gSceneState.current == SCENE_RESULT && !gSceneState.needsInit) {
          word = Tap(n, ResultPassWord());
        } else if (sawPlayback && gSceneState.current == SCENE_TITLE && !gSceneState.needsInit && !titleAgain) {
          titleAgain = true;
          stepAfter = gTitleState.memoryStep;
          EXPECT_EQ(gTitleState.state, TITLE_MEMORY);
          QuitApplication();
        }
        harness::HoldWord(word);
      }, 3000);
  ASSERT_EQ(back.size(), live.size());
  for (size_t i = 0; i < live.size(); ++i) ASSERT_EQ(back[i], live[i]) << "first difference at frame index " << i + 1;
  EXPECT_TRUE(titleAgain);
  EXPECT_EQ(stepAfter, MEMORY_STAGE) << "the title reopens at the stage choice";
}

TEST_F(InitialScene, TheRetryEntryStartsAtThePromptWithTheWideSky) {
  std::vector<std::pair<i32, i32>> seen;  // state, frameCounter of the scene's first frames
  SoundWatch sounds;
  int entered = -1;
  RunLong([&](int n) {
        if (n == 0) {
          sounds.Watch(64);
          EnterInitial(INITIAL_RETRY);
          return;
        }
        sounds.Step(n);
        if (gSceneState.current != SCENE_INITIAL) return;
        if (entered < 0) entered = n;
        if (seen.size() < 3) seen.push_back({gInitialState.state, gInitialState.frameCounter});
      }, 400);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::pair<i32, i32>{INITIAL_PROMPT, 4001}));
  EXPECT_EQ(seen[2], (std::pair<i32, i32>{INITIAL_PROMPT, 4003}));
  EXPECT_EQ(InitialZoomSource(4000).top, 512 - 127 - 511) << "the widest view, 126 rows above the top";
  ASSERT_EQ(sounds.frames[64].size(), 1u);
  EXPECT_EQ(sounds.frames[64][0] - entered, 249) << "frameCounter 4250";
}

TEST_F(InitialScene, TheAttractRunReturnsOnDecideAndGoesToTheOpeningAtItsEnd) {
  struct Case {
    bool press;
    i32 next;
    int maxFrames;
  } cases[] = {{true, SCENE_TITLE, 400}, {false, SCENE_OPENING, 5000}};
  for (const Case& c : cases) {
    gInitialState = InitialState{};
    gConfigSubState = ConfigSubState{};
    gMenuSelection.introRun = 1;
    int entered = -1, left = -1;
    i32 next = -1;
    RunLong([&](int n) {
          InputMask word = 0;
          if (n == 0) {
            EnterInitial(INITIAL_ATTRACT);
            word = c.press ? INPUT_MAIN : 0;
          } else if (gSceneState.current == SCENE_INITIAL) {
            if (entered < 0) entered = n;
            // A second decide during the fade changes nothing.
            if (c.press && n == entered + 30) word = INPUT_DASH;
          } else if (entered >= 0 && left < 0) {
            left = n;
            next = gSceneState.current;
            QuitApplication();
          }
          harness::HoldWord(word);
        }, c.maxFrames);
    EXPECT_EQ(next, c.next) << c.press;
    EXPECT_EQ(gSceneState.previous, SCENE_INITIAL);
    if (c.press) {
      // The decide on the first frame, then the fade of 0.01 a frame (101 steps of f32 reach 1),
      // the frame that ends it, and the frame that leaves.
      EXPECT_EQ(left - entered, 102);
      EXPECT_EQ(gMenuSelection.introRun, 1) << "leaving the attract run writes nothing";
    } else {
      EXPECT_EQ(left - entered, 4601 + 102);
      EXPECT_EQ(gMenuSelection.introRun, 0);
    }
  }
}

TEST_F(InitialScene, EscWithTheConfigurationOpenLeavesGameCfgAsItWas) {
  bool changed = false;
  std::vector<u8> before;
  RunLong([&](int n) {
        InputMask word = 0;
        if (n == 0) {
          EnterInitial(INITIAL_RETRY);
        } else if (gSceneState.current == SCENE_INITIAL) {
          const InitialState& s = gInitialState;
          if (s.state == INITIAL_PROMPT) {
            word = Tap(n, INPUT_MAIN);
          } else if (s.state == INITIAL_CONFIG) {
            const ConfigSubState& c = gConfigSubState;
            // The opening ignores input: the cursor stays on WINDOW for its 20 frames.
            if (c.state == CONFIG_SUB_OPENING) {
              if (before.empty()) before = ReadBytes(SaveNative("game.cfg"));
              EXPECT_EQ(c.cursor, CONFIG_WINDOW);
              word = Tap(n, INPUT_DOWN | INPUT_RIGHT);
            } else if (c.state == CONFIG_SUB_LIST && !changed) {
              word = INPUT_RIGHT;  // WINDOW to full screen, in memory only
              changed = true;
            } else if (changed && gConfigRecord.fullScreen == 1) {
              QuitApplication();  // as the window's close or Esc does
            }
          }
        }
        harness::HoldWord(word);
      }, 400);
  EXPECT_TRUE(changed);
  EXPECT_EQ(gConfigSubState.state, CONFIG_SUB_LIST);
  ASSERT_EQ(before.size(), 60u);
  EXPECT_EQ(before[0], 0) << "the save started in a window";
  EXPECT_EQ(ReadBytes(SaveNative("game.cfg")), before);
}

TEST_F(InitialScene, DarknessAndZoomFollowTheFrameCounter) {
  struct Case {
    i32 frame, darkness, top, left;
  } cases[] = {{0, 255, 512 - 64 - 256, 255}, {401, 255, 512 - 74 - 296, 215}, {402, 254, 512 - 74 - 296, 215},
               {909, 1, 512 - 86 - 346, 165}, {910, 0, 512 - 86 - 347, 164}, {2550, 0, -126, 0}, {9000, 0, -126, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(InitialDarknessAlpha(c.frame), c.darkness) << c.frame;
    const InitialZoomWindow w = InitialZoomSource(c.frame);
    EXPECT_EQ(w.top, c.top) << c.frame;
    EXPECT_EQ(w.left, c.left) << c.frame;
    EXPECT_EQ(w.right - w.left, 2 * (511 - c.left) + 1) << c.frame;
  }
}

TEST_F(InitialScene, TheSubScreenSetsTheMusicLevelShowsTheNoPadPanelAndClosesByExit) {
  enum Phase { TO_BGM, RAISE, TO_KEY, OPEN_KEY, IN_PANEL, LEAVE, CLOSING, DONE } phase = TO_BGM;
  i32 musicWhileSetting = -1, musicAfterExit = -1;
  std::vector<f32> panelLevels;
  int closingFrames = 0;
  RunLong([&](int n) {
        InputMask word = 0;
        if (n == 0) {
          EnterInitial(INITIAL_RETRY);
        } else if (gSceneState.current == SCENE_INITIAL && !gSceneState.needsInit) {
          const InitialState& s = gInitialState;
          const ConfigSubState& c = gConfigSubState;
          if (s.state == INITIAL_PROMPT) {
            word = Tap(n, INPUT_MAIN);
          } else if (s.state == INITIAL_CONFIG && c.state == CONFIG_SUB_LIST) {
            switch (phase) {
              case TO_BGM:
                if (c.cursor == CONFIG_BGM)
                  phase = RAISE;
                else
                  word = Tap(n, INPUT_UP);
                break;
              case RAISE:
                if (n % 2 == 0) {
                  word = INPUT_RIGHT;
                  phase = TO_KEY;
                }
                break;
              case TO_KEY:
                if (musicWhileSetting < 0) musicWhileSetting = gBgm.requested;
                if (c.cursor == CONFIG_KEY)
                  phase = OPEN_KEY;
                else
                  word = Tap(n, INPUT_DOWN);
                break;
              case OPEN_KEY:
                if (n % 2 == 0) word = INPUT_MAIN;
                break;
              case IN_PANEL:
                EXPECT_EQ(c.cursor, CONFIG_KEY) << "back on KEY";
                phase = LEAVE;
                break;
              case LEAVE:
                if (n % 2 == 0) word = INPUT_MAIN | INPUT_DASH;  // cancel and decide in one frame
                break;
              default:
                break;
            }
          } else if (s.state == INITIAL_CONFIG && c.state == CONFIG_SUB_NO_PAD) {
            if (phase == OPEN_KEY) phase = IN_PANEL;
            panelLevels.push_back(c.errorPanelLevel);
            // Decide after the panel has faded in.
            if (panelLevels.size() > 12 && n % 2 == 0) word = INPUT_MAIN;
          } else if (s.state == INITIAL_CONFIG && c.state == CONFIG_SUB_CLOSING) {
            if (musicAfterExit < 0) musicAfterExit = gBgm.requested;
            ++closingFrames;
            phase = CLOSING;
          } else if (s.state == INITIAL_CHOICE && phase == CLOSING) {
            phase = DONE;
            QuitApplication();
          }
        }
        harness::HoldWord(word);
      }, 600);
  EXPECT_EQ(phase, DONE);
  EXPECT_EQ(musicWhileSetting, 1) << "music plays while its level is set";
  EXPECT_EQ(musicAfterExit, 0) << "EXIT silences it again";
  ASSERT_GE(panelLevels.size(), 11u);
  for (size_t k = 0; k < 10; ++k) EXPECT_NEAR(panelLevels[k], 0.1f * (f32)(k + 1), 1e-5f) << k;
  EXPECT_FLOAT_EQ(panelLevels[10], 1.0f);
  EXPECT_EQ(closingFrames, 20);
  EXPECT_EQ(ReadBytes(SaveNative("game.cfg")).size(), 60u);
}
