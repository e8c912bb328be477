// The loadout editor run headless: slot moves and weapon steps, the detail panel, the colour of
// the description, and the way back to the title that always saves the system data.
#include "tests/game/frontend/select_fixture.h"

namespace {

// One sample per frame, taken after that frame's update, so a key pressed in frame n already shows
// its effect in entry n.
struct EditorFrame {
  i32 scene;
  i32 state;
  i32 slot;
  std::array<u32, 3> loadout;
  u32 descriptionColour;
  bool slotHelp, detailHelp;
};

}  // namespace

class LoadoutEditor : public SelectScenes {
 protected:
  std::vector<EditorFrame> Run(int frames, const std::map<int, InputMask>& keys) {
    std::vector<EditorFrame> out;
    Play(SCENE_WEAPON, SCENE_TITLE, frames, keys, [&](int) {
      const WeaponState& s = gWeaponState;
      // The editor is checked on set 1, the one Save makes current through loadoutSet; the
      // chooser's tests watch set 0 instead.
      const u32* l = gSystemData.loadout[1];
      out.push_back({gSceneState.current, s.state, s.slot, {l[0], l[1], l[2]}, g_stageStory.style.colour,
                     CommentIs("COM_WEAPON_SLOT", 0), CommentIs("COM_WEAPON_WEAPON", 0)});
    });
    return out;
  }
  // Each pass of a looping test calls this again before Run, so that edits saved by the pass
  // before cannot carry over.
  void Save() {
    WriteSave([](SystemData& s) {
      s.openingSeen = 1;
      s.weaponEditUnlocked = 1;
      s.loadoutSet = 1;
      // 59 is the last of the main list 51, 55, 59, so the weapon held and the list's first place
      // differ when the editor opens. A right step counted from 59 itself would wrap to 51 instead
      // of reaching 55.
      s.loadout[1][0] = 59;
      for (u32 a : {55u, 59u, 190u}) s.weaponUnlocked[a] = 1;
    });
  }
  // Counts the save messages held in log_, searching on from just past each match. A test that
  // expects 1 on every pass needs the previous pass's messages gone from the log.
  int Saves() const {
    const std::string line = "●システムデータを保存しました。\n";
    int n = 0;
    for (size_t p = log_.find(line); p != std::string::npos; p = log_.find(line, p + 1)) ++n;
    return n;
  }
};

TEST_F(LoadoutEditor, StepsStartFromTheListsFirstPlaceAndRefreshTheDescriptionInItsColour) {
  Save();
  // Right on main (59, from place 0: 55), left (51), down twice to the special slot, right (63 ->
  // 190, an unfinished weapon), up (sub), right (sub list is 70 alone).
  std::vector<EditorFrame> f = Run(40, Presses({{5, INPUT_RIGHT},
                                                {7, INPUT_LEFT},
                                                {9, INPUT_DOWN},
                                                {11, INPUT_DOWN},
                                                {13, INPUT_RIGHT},
                                                {15, INPUT_UP},
                                                {17, INPUT_RIGHT}}));
  EXPECT_EQ(f[4].loadout, (std::array<u32, 3>{59, 70, 63}));
  EXPECT_EQ(f[5].loadout, (std::array<u32, 3>{55, 70, 63}));
  EXPECT_TRUE(SoundIn(5, MENU_SOUND_CURSOR));
  EXPECT_EQ(f[5].descriptionColour, kWeaponDescriptionColour);
  EXPECT_EQ(f[7].loadout, (std::array<u32, 3>{51, 70, 63}));
  EXPECT_EQ(f[11].slot, 2);
  EXPECT_EQ(f[13].loadout, (std::array<u32, 3>{51, 70, 190}));
  EXPECT_EQ(f[13].descriptionColour, kWeaponUnfinishedColour);
  EXPECT_EQ(f[17].slot, 1);
  // With 70 alone in the sub list the step wraps round to the same weapon, and the 190 in the
  // special slot is left as it was.
  EXPECT_EQ(f[17].loadout, (std::array<u32, 3>{51, 70, 190}));
  // The description now belongs to the sub slot's 70, so the unfinished colour must not linger
  // although 190 is still in the set.
  EXPECT_EQ(f[17].descriptionColour, kWeaponDescriptionColour);
  EXPECT_EQ(f[17].state, WEAPON_SLOTS);
}

TEST_F(LoadoutEditor, TheLockButtonOpensAndClosesTheDetailPanelWhichTakesNoOtherInput) {
  struct Close {
    InputMask key;
    const char* what;
  } closes[] = {{INPUT_LOCK, "lock"}, {INPUT_MAIN, "decide"}, {INPUT_DASH, "cancel"}};
  for (const Close& c : closes) {
    SCOPED_TRACE(c.what);
    Save();
    // The right at 7 and the down at 9 fall while the panel is open. On the slots they would turn
    // 59 into 55 and move to slot 1, so an unchanged frame 9 shows they were ignored.
    std::vector<EditorFrame> f = Run(20, Presses({{5, INPUT_LOCK}, {7, INPUT_RIGHT}, {9, INPUT_DOWN}, {11, c.key}}));
    EXPECT_EQ(f[5].state, WEAPON_DETAIL);
    EXPECT_TRUE(SoundIn(5, MENU_SOUND_DECIDE));
    EXPECT_TRUE(f[5].detailHelp);
    EXPECT_EQ(f[9].loadout, (std::array<u32, 3>{59, 70, 63}));
    EXPECT_EQ(f[9].slot, 0);
    EXPECT_EQ(f[11].state, WEAPON_SLOTS);
    EXPECT_TRUE(SoundIn(11, MENU_SOUND_CANCEL));
    EXPECT_TRUE(f[11].slotHelp);
    EXPECT_EQ(f[19].scene, SCENE_WEAPON);
  }
}

TEST_F(LoadoutEditor, DecideOrCancelLeaveForTheTitleAndTheExitAlwaysSaves) {
  for (InputMask key : {INPUT_MAIN, INPUT_DASH}) {
    SCOPED_TRACE(testing::Message() << "key " << key);
    Save();
    std::vector<EditorFrame> f = Run(40, Presses({{5, key}}));
    EXPECT_EQ(f[5].state, WEAPON_LEAVING);
    EXPECT_TRUE(SoundIn(5, 39));
    // The scene changes on the 21st update after the decision: 5 + 21 = 26, so frame 25 is the
    // last in the editor.
    EXPECT_EQ(f[25].scene, SCENE_WEAPON);
    EXPECT_EQ(f[26].scene, SCENE_TITLE);
    EXPECT_EQ(Saves(), 1);  // nothing changed, and still saved
    EXPECT_EQ(gSystemData.loadoutSet, 1u);
  }
}
