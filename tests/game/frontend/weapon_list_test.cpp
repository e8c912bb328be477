// The weapon lists of the three slots and the step rule every loadout screen uses, and the
// loadout chooser opened over the stage select: the unlock it needs, its opening and closing,
// its own input, and the save on closing.
#include <array>

#include "tests/game/frontend/select_fixture.h"

TEST(WeaponListCycle, StepsPassOverHeldWeaponsWrapAndStopOnDamagedLists) {
  struct Case {
    const char* what;
    WeaponList list;
    std::array<u32, 3> loadout;
    i32 slot, listIndex, step;
    std::array<u32, 3> after;
    i32 indexAfter;
  } cases[] = {
      {"a weapon the sub slot holds is passed over", {10, 20, 30}, {10, 20, 5}, 0, 0, +1, {30, 20, 5}, 2},
      {"passed over to the left too", {10, 20, 30}, {30, 20, 5}, 0, 2, -1, {10, 20, 5}, 0},
      {"not in the list: right goes to the first", {10, 20, 30}, {99, 7, 5}, 0, -1, +1, {10, 7, 5}, 0},
      {"not in the list: left goes to the last", {10, 20, 30}, {99, 7, 5}, 0, -1, -1, {30, 7, 5}, 2},
      {"right from the last wraps to the first", {10, 20, 30}, {5, 30, 7}, 1, 2, +1, {5, 10, 7}, 0},
      {"left from the first wraps to the last", {10, 20, 30}, {5, 7, 10}, 2, 0, -1, {5, 7, 30}, 2},
      {"a lone entry the slot holds stays", {51}, {51, 70, 63}, 0, 0, +1, {51, 70, 63}, 0},
      {"a lone entry stays to the left", {70}, {51, 70, 63}, 1, 0, -1, {51, 70, 63}, 0},
      {"the start position from before the first move is 0", {10, 20, 30}, {30, 7, 5}, 0, 0, +1, {20, 7, 5}, 1},
      {"an empty list takes no step", {}, {51, 70, 63}, 0, 0, +1, {51, 70, 63}, 0},
      {"every entry held elsewhere: one turn, slot unchanged", {70, 63}, {51, 70, 63}, 0, 0, +1, {51, 70, 63}, 0},
      {"the same from outside the list", {70, 63}, {51, 70, 63}, 0, -1, -1, {51, 70, 63}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<u32, 3> loadout = c.loadout;
    i32 index = c.listIndex;
    WeaponListCycle(loadout.data(), c.slot, c.list, &index, c.step);
    EXPECT_EQ(loadout, c.after);
    EXPECT_EQ(index, c.indexAfter);
  }
}

TEST(WeaponListCycle, NoStepEverLeavesAWeaponInTwoSlots) {
  // Weapons that fit several slots, stepped both ways from every slot in turn.
  const WeaponList lists[3] = {{1, 2, 3, 4}, {2, 3, 5}, {3, 4, 6}};
  std::array<u32, 3> loadout = {1, 2, 3};
  i32 index[3] = {0, 0, 0};
  for (int n = 0; n < 200; ++n) {
    const i32 slot = n % 3;
    WeaponListCycle(loadout.data(), slot, lists[slot], &index[slot], (n / 7) % 2 ? -1 : +1);
    ASSERT_NE(loadout[0], loadout[1]) << "step " << n;
    ASSERT_NE(loadout[0], loadout[2]) << "step " << n;
    ASSERT_NE(loadout[1], loadout[2]) << "step " << n;
    ASSERT_EQ(lists[slot][(size_t)index[slot]], loadout[(size_t)slot]) << "step " << n;
  }
}

TEST_F(SelectScenes, ListsHoldTheUnlockedWeaponsOfEachSlotInOrder) {
  WriteSave([](SystemData& s) { s.openingSeen = 1; });
  WeaponList lists[3], twoByte, both;
  std::string buildLog;
  RunFrames(2, {}, [&](int n) {
    if (n != 0) return;
    log_.clear();
    for (int k = 0; k < 3; ++k) WeaponListBuild(lists[k], kWeaponSlotMask[k]);
    buildLog = log_;
    // Byte 2 is not an unlock; BUSTER fits the main and the sub slot.
    gSystemData.weaponUnlocked[79] = 2;
    gSystemData.weaponUnlocked[89] = 1;
    WeaponListBuild(twoByte, kWeaponSlotMask[1]);
    WeaponListBuild(both, kWeaponSlotMask[0]);
    QuitApplication();
  });
  EXPECT_EQ(lists[0], WeaponList{51});
  EXPECT_EQ(lists[1], WeaponList{70});
  EXPECT_EQ(lists[2], WeaponList{63});
  EXPECT_EQ(buildLog,
            "武器リストの作成。\n武器リストに追加しました。<51>\n"
            "武器リストの作成。\n武器リストに追加しました。<70>\n"
            "武器リストの作成。\n武器リストに追加しました。<63>\n");
  EXPECT_EQ(twoByte, (WeaponList{70, 89}));
  EXPECT_EQ(both, (WeaponList{51, 89}));
  EXPECT_EQ(WeaponListFind(both, 89), 1);
  EXPECT_EQ(WeaponListFind(both, 70), -1);
}

namespace {

// What a chooser test watches at the end of each frame.
struct ChooserFrame {
  i32 stageState;
  u8 active;
  i32 state;
  f32 alpha;
  i32 slot;
  std::array<u32, 3> loadout;
  bool slotHelp, errorHelp, stageHelp;
};

}  // namespace

class Chooser : public SelectScenes {
 protected:
  std::vector<ChooserFrame> Run(int frames, const std::map<int, InputMask>& keys) {
    std::vector<ChooserFrame> out;
    Play(SCENE_STAGE, SCENE_TITLE, frames, keys, [&](int) {
      const WeaponSubState& w = gWeaponSubState;
      std::array<u32, 3> l = {gSystemData.loadout[0][0], gSystemData.loadout[0][1], gSystemData.loadout[0][2]};
      out.push_back({gStageState.state, w.active, w.state, w.alpha, w.slot, l, CommentIs("COM_WEAPON_SLOT", 0),
                     CommentIs("COM_WEAPON_ERROR", 0), CommentIs("COM_STAGE_SELECT", 0)});
    });
    return out;
  }
  int Saves() const {
    const std::string line = "●システムデータを保存しました。\n";
    int n = 0;
    for (size_t p = log_.find(line); p != std::string::npos; p = log_.find(line, p + 1)) ++n;
    return n;
  }
};

TEST_F(Chooser, WithoutTheUnlockTheLockButtonIsRefusedAndTheSelectKeepsChoosing) {
  WriteSave([](SystemData& s) { s.openingSeen = 1; });
  // The stage select takes input from about frame 43.
  std::vector<ChooserFrame> f = Run(60, Presses({{50, INPUT_LOCK}}));
  ASSERT_EQ(f[49].stageState, STAGE_CHOOSING);
  EXPECT_EQ(f[50].stageState, STAGE_CHOOSING);
  EXPECT_EQ(f[50].active, 0);
  EXPECT_TRUE(f[50].errorHelp);
  EXPECT_TRUE(SoundIn(50, MENU_SOUND_REFUSED));
  EXPECT_FALSE(SoundIn(50, 39));
  EXPECT_EQ(f[59].stageState, STAGE_CHOOSING);
}

TEST_F(Chooser, OpensAndClosesOverTwentyFramesEditsTheSetAndSavesOnce) {
  struct Close {
    InputMask key;
    const char* what;
  } closes[] = {{INPUT_MAIN, "decide"}, {INPUT_DASH, "cancel"}, {INPUT_LOCK, "lock"}};
  for (const Close& c : closes) {
    SCOPED_TRACE(c.what);
    WriteSave([](SystemData& s) {
      s.openingSeen = 1;
      s.weaponEditUnlocked = 1;
      s.weaponUnlocked[55] = 1;  // RIFLE-C, main
      s.weaponUnlocked[89] = 1;  // BUSTER, main and sub
    });
    // Open at 50, right at 60 while opening, then main: 51 -> 55 -> 89, down to the sub slot
    // and right there.
    std::vector<ChooserFrame> f =
        Run(130, Presses({{50, INPUT_LOCK}, {60, INPUT_RIGHT}, {75, INPUT_RIGHT}, {77, INPUT_RIGHT}, {79, INPUT_DOWN},
                          {81, INPUT_RIGHT}, {90, c.key}}));
    EXPECT_EQ(f[50].stageState, STAGE_CHOOSER);
    EXPECT_EQ(f[50].active, 1);
    EXPECT_TRUE(f[50].slotHelp);
    EXPECT_TRUE(SoundIn(50, 39));
    // Opening: 20 updates from frame 51, input not acted on (frame 60's right is lost).
    EXPECT_EQ(f[69].state, WEAPON_SUB_OPENING);
    EXPECT_EQ(f[70].state, WEAPON_SUB_CHOOSING);
    EXPECT_FLOAT_EQ(f[70].alpha, 1.0f);
    EXPECT_EQ(f[70].loadout, (std::array<u32, 3>{51, 70, 63}));
    EXPECT_EQ(f[75].loadout, (std::array<u32, 3>{55, 70, 63}));
    EXPECT_TRUE(SoundIn(75, MENU_SOUND_CURSOR));
    EXPECT_EQ(f[77].loadout, (std::array<u32, 3>{89, 70, 63}));
    EXPECT_EQ(f[79].slot, 1);
    // The sub list is 70, 89: 89 is held by the main slot, so the step comes round to 70.
    EXPECT_EQ(f[81].loadout, (std::array<u32, 3>{89, 70, 63}));
    EXPECT_EQ(f[90].state, WEAPON_SUB_CLOSING);
    EXPECT_TRUE(SoundIn(90, 39));
    EXPECT_EQ(f[109].active, 1);
    // The select finds the chooser closed in the same update and puts its help line back.
    EXPECT_EQ(f[110].active, 0);
    EXPECT_EQ(f[110].stageState, STAGE_CHOOSING);
    EXPECT_TRUE(f[110].stageHelp);
    // The set went to game.sys on closing, once.
    EXPECT_EQ(Saves(), 1);
    log_.clear();
    SystemDataLoad();
    EXPECT_EQ(gSystemData.loadout[0][0], 89u);
  }
}
