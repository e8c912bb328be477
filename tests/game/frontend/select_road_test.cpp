// A story start played headless through the real scenes: the title's story item, the stage
// select, the loadout chooser changing the main weapon, and stage 1; the stage then plays back
// from its replay record the same frame for frame, on the loadout the chooser left.
#include "game/player/player_list.h"
#include "tests/game/frontend/select_fixture.h"
#include "tests/game/shell/digest/play_digest.h"

namespace {

constexpr u32 kStageFrames = 240;

void (*g_stageScript)() = nullptr;

// The stage's own script, ended as cleared after a fixed number of frames.
void ShortStageScript() {
  if (g_stageScript) g_stageScript();
  if (gPlayState.frameIndex == kStageFrames) {
    gPlayState.endReason = 0;
    gPlayState.endRequest = 1;
  }
}

// Moves and shots, never pause.
InputMask StageWord(u32 frameIndex) {
  InputMask w = 0;
  switch ((frameIndex / 17) % 4) {
    case 0: w |= INPUT_LEFT; break;
    case 1: w |= INPUT_DOWN; break;
    case 2: w |= INPUT_RIGHT | INPUT_UP; break;
    default: break;
  }
  if ((frameIndex / 5) % 3 == 1) w |= INPUT_MAIN;
  if ((frameIndex / 11) % 4 == 2) w |= INPUT_SUB;
  return w;
}

// Takes over the stage script once the Game scene has set it up; the digest of the frame.
bool PlayFrame(std::vector<u64>* digests) {
  if (gSceneState.current != SCENE_GAME || gSceneState.needsInit) return false;
  if (gPlayState.hooks.script != ShortStageScript) {
    g_stageScript = gPlayState.hooks.script;
    gPlayState.hooks.script = ShortStageScript;
  }
  digests->push_back(PlayDigest());
  return true;
}

}  // namespace

class SelectRoad : public SelectScenes {};

TEST_F(SelectRoad, TitleStoryStageSelectChooserAndStageOnePlayBackTheSame) {
  WriteSave([](SystemData& s) {
    s.openingSeen = 1;
    s.weaponEditUnlocked = 1;
    s.weaponUnlocked[55] = 1;
  });
  std::vector<i32> scenes;
  std::vector<u64> live;
  u32 mainAtPlay = 0;
  InputMask last = 0;
  int step = 0;
  Run([&](int n) {
        if (n == 0) EnterScene(SCENE_TITLE, SCENE_STAGE);
        const i32 scene = gSceneState.current;
        if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
        // One press at a time, each released for a frame, as each screen becomes ready.
        InputMask word = 0;
        if (last == 0 && !gSceneState.needsInit) {
          const WeaponSubState& w = gWeaponSubState;
          if (scene == SCENE_TITLE && gTitleState.state == TITLE_MAIN_MENU && step == 0) word = INPUT_MAIN, step = 1;
          else if (scene == SCENE_TITLE && gTitleState.state == TITLE_DIFFICULTY && step == 1) word = INPUT_MAIN, step = 2;
          else if (scene == SCENE_STAGE && gStageState.state == STAGE_CHOOSING && step == 2) word = INPUT_LOCK, step = 3;
          else if (scene == SCENE_STAGE && w.active && w.state == WEAPON_SUB_CHOOSING && step == 3) word = INPUT_RIGHT, step = 4;
          else if (scene == SCENE_STAGE && w.active && w.state == WEAPON_SUB_CHOOSING && step == 4) word = INPUT_DASH, step = 5;
          else if (scene == SCENE_STAGE && gStageState.state == STAGE_CHOOSING && step == 5) word = INPUT_DOWN, step = 6;
          else if (scene == SCENE_STAGE && gStageState.state == STAGE_CHOOSING && step == 6) word = INPUT_MAIN, step = 7;
        }
        if (PlayFrame(&live)) {
          const i32 p = PlayerFindById(ManualPlayerId);
          if (p >= 0 && live.size() == 1) mainAtPlay = (u32)PlayerList[(size_t)p].slotAction[0];
          word = StageWord(gPlayState.frameIndex + 1);
        } else if (!live.empty()) {
          QuitApplication();
        }
        last = word;
        harness::HoldWord(word);
      }, 3000);
  const std::vector<i32> road = {SCENE_TITLE, SCENE_STAGE, SCENE_GAME};
  EXPECT_EQ(std::vector<i32>(scenes.begin(), scenes.begin() + std::min<size_t>(3, scenes.size())), road);
  ASSERT_EQ(live.size(), kStageFrames);
  const ReplayHeader& h = gReplayRecord.header;
  EXPECT_EQ(h.mode, 0u);
  EXPECT_EQ(h.played[1], 1);
  EXPECT_EQ(h.loadout[1][0], 55u);
  EXPECT_EQ(h.loadout[1][1], 70u);
  EXPECT_EQ(h.loadout[1][2], 63u);
  EXPECT_EQ(mainAtPlay, 55u);
  EXPECT_EQ(gSystemData.loadout[0][0], 55u);

  std::vector<u64> back;
  Run([&](int n) {
        if (n == 0) StartStageNext(1, 0, 0, 1);
        if (!PlayFrame(&back) && n > 0) QuitApplication();
        harness::HoldWord(0);
      }, 1000);
  ASSERT_EQ(back.size(), live.size());
  for (size_t i = 0; i < live.size(); ++i) ASSERT_EQ(back[i], live[i]) << "first difference at frame index " << i + 1;
}
