// The configuration screen's list, key panel and no-pad panel, through the title's instance
// (the Initial scene's instance runs the same handlers; its own opening and closing are played
// through the whole program in initial_test.cpp).
#include <cstring>

#include "game/frontend/config_screen.h"
#include "tests/game/frontend/menu_screen_fixture.h"

namespace {

// Plays the title's configuration screen one frame at a time: a test places the cursor, presses
// buttons, runs one update handler and checks the state, cursor, sounds, logged help text and
// music request. The list changes gConfigRecord in memory at once, and only leaving through EXIT
// writes game.cfg. The key panel works on a copy that reaches the record on OK and is dropped on
// cancel; without a pad an error panel opens in its place. ItemValue and SetItemValue let
// table-driven tests reach a record field by its list item, with 0 for items that hold no value.
u32 ItemValue(i32 item) {
  const ConfigRecord& c = gConfigRecord;
  switch (item) {
    case CONFIG_WINDOW: return c.fullScreen;
    case CONFIG_SCREEN: return c.screen32;
    case CONFIG_TEXTURE: return c.texture32;
    case CONFIG_HYPER: return c.hyperType;
    case CONFIG_SKIT: return c.skit;
    case CONFIG_SE: return (u32)c.seLevel;
    case CONFIG_BGM: return (u32)c.bgmLevel;
    default: return 0;
  }
}

// Narrows the value to the width of the field. Items without a value, such as CONFIG_KEY and
// CONFIG_EXIT, are ignored, so a table row for them leaves the record alone.
void SetItemValue(i32 item, u32 v) {
  ConfigRecord& c = gConfigRecord;
  switch (item) {
    case CONFIG_WINDOW: c.fullScreen = (u8)v; break;
    case CONFIG_SCREEN: c.screen32 = (u8)v; break;
    case CONFIG_TEXTURE: c.texture32 = (u8)v; break;
    case CONFIG_HYPER: c.hyperType = v; break;
    case CONFIG_SKIT: c.skit = (u8)v; break;
    case CONFIG_SE: c.seLevel = (i16)v; break;
    case CONFIG_BGM: c.bgmLevel = (i16)v; break;
    default: break;
  }
}

}  // namespace

class TitleConfig : public MenuScreen {
 protected:
  // The base fixture has to be ready before the screen opens. The log is emptied last, so text
  // written during opening cannot satisfy a later Logged check.
  void SetUp() override {
    MenuScreen::SetUp();
    TitleConfigOpen();
    log_.clear();
  }
  // All entries given are pressed in the same frame, followed by exactly one update; this is how
  // the tests check the order in which buttons are handled.
  static void ListFrame(std::initializer_list<u32> entries) {
    Press(entries);
    TitleConfigListUpdate();
  }
  static void KeyFrame(std::initializer_list<u32> entries, std::initializer_list<i32> buttons = {}) {
    Press(entries);
    // Cleared first, so a pad button from the previous call does not carry over and each call
    // stands for a fresh press.
    for (u16& b : gTitleState.padButtons) b = 0;
    for (i32 b : buttons) gTitleState.padButtons[b] = 3;
    TitleConfigKeyUpdate();
  }
  // An empty result counts as not written.
  bool ConfigWritten() const { return !Bytes("game.cfg").empty(); }
};

TEST_F(TitleConfig, OpensOnWindowAndTheCursorWrapsBothWays) {
  EXPECT_EQ(gTitleState.state, TITLE_CONFIG_LIST);
  EXPECT_EQ(gTitleState.configCursor, CONFIG_WINDOW);
  struct Step {
    u32 button;
    i32 cursor;
    const char* help;
  } steps[] = {{INPUT_STATE_UP, CONFIG_EXIT, "COM_CONFIG_EXIT"},
               {INPUT_STATE_DOWN, CONFIG_WINDOW, "COM_CONFIG_WINDOW"},
               {INPUT_STATE_DOWN, CONFIG_SCREEN, "COM_CONFIG_SCREEN"},
               {INPUT_STATE_UP, CONFIG_WINDOW, "COM_CONFIG_WINDOW"}};
  // The steps form a chain, each starting where the one before ended: WINDOW up to EXIT, down to
  // WINDOW, down to SCREEN, up to WINDOW.
  for (const Step& s : steps) {
    // COM_CONFIG_WINDOW is expected twice, so without clearing, the older line would hide a
    // missing one.
    log_.clear();
    ListFrame({s.button});
    EXPECT_EQ(gTitleState.configCursor, s.cursor) << s.help;
    EXPECT_TRUE(Logged(s.help)) << s.help;
    EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_CURSOR}) << s.help;
  }
  // Down and up in one frame come back where they started.
  ListFrame({INPUT_STATE_DOWN, INPUT_STATE_UP});
  // Were only one of the two buttons handled, the cursor would stand on SCREEN or EXIT.
  EXPECT_EQ(gTitleState.configCursor, CONFIG_WINDOW);
}

TEST_F(TitleConfig, CancelOnlyMovesToExitAndExitWritesTheRecord) {
  gTitleState.configCursor = CONFIG_HYPER;
  ListFrame({MenuCancel});
  EXPECT_EQ(gTitleState.configCursor, CONFIG_EXIT);
  EXPECT_EQ(gTitleState.state, TITLE_CONFIG_LIST);
  EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_CANCEL});
  EXPECT_TRUE(Logged("COM_CONFIG_EXIT"));
  EXPECT_FALSE(ConfigWritten());

  // Changed in memory only; reading 7 back from the file shows that the exit saved the current
  // record.
  gConfigRecord.seLevel = 7;
  // A request other than 0, so the 0 expected after leaving must have been set by the exit.
  gBgm.requested = 5;
  log_.clear();
  ListFrame({MenuDecide});
  EXPECT_EQ(gTitleState.state, TITLE_MAIN_MENU);
  EXPECT_EQ(gTitleState.stateCounter, 0);
  // Leaving sounds like a cancel even though the decide button was pressed.
  EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_CANCEL});
  EXPECT_TRUE(Logged("COM_TITLE_CONFIG"));
  EXPECT_EQ(gBgm.requested, 0);
  const std::vector<u8> cfg = Bytes("game.cfg");
  // Has to stop the test on failure, because the copy below reads a whole ConfigRecord out of this
  // buffer.
  ASSERT_EQ(cfg.size(), 60u);
  ConfigRecord back;
  memcpy(&back, cfg.data(), sizeof back);
  EXPECT_EQ(back.seLevel, 7);
}

TEST_F(TitleConfig, ExitAfterTheFinalStageBringsBackTheTitleMusic) {
  gSystemData.finalStageCleared = 1;
  // The cursor starts on WINDOW, where decide does nothing. The screen can only close if cancel is
  // handled first and puts the cursor on EXIT, so that decide acts there.
  ListFrame({MenuCancel, MenuDecide});  // cancel and decide in one frame leave at once
  // The flag is a global, so it is put back before the checks.
  gSystemData.finalStageCleared = 0;
  EXPECT_EQ(gTitleState.state, TITLE_MAIN_MENU);
  // The preceding test leaves without setting the flag and gets request 0.
  EXPECT_EQ(gBgm.requested, 17);
  EXPECT_TRUE(ConfigWritten());
}

TEST_F(TitleConfig, DecideOnTheValueItemsDoesNothing) {
  // Relies on the value items being numbered without a gap from CONFIG_WINDOW to CONFIG_BGM.
  for (i32 item = CONFIG_WINDOW; item <= CONFIG_BGM; ++item) {
    const ConfigRecord before = gConfigRecord;
    gTitleState.configCursor = item;
    ListFrame({MenuDecide});
    EXPECT_EQ(gTitleState.state, TITLE_CONFIG_LIST) << item;
    EXPECT_EQ(gTitleState.configCursor, item);
    EXPECT_TRUE(Sounds().empty()) << item;
    // Comparing the whole record also catches a change to a field of some other item.
    EXPECT_EQ(memcmp(&before, &gConfigRecord, sizeof before), 0) << item;
  }
  EXPECT_FALSE(ConfigWritten());
}

TEST_F(TitleConfig, LeftAndRightSetEachItem) {
  // Each direction sets a fixed value and does not toggle: left on WINDOW from 0 stays 0. For
  // WINDOW and HYPER left gives 0, while for SCREEN, TEXTURE and SKIT it gives 1. The two levels
  // move by one and stop at 0 and 10. The page sound plays even when nothing changed, and BGM
  // makes its music request at the limits too.
  struct Case {
    i32 item;
    u32 button;
    u32 before, after;
    bool sound;
    i32 music;  // the request after the frame (the test starts from 0)
  } cases[] = {
      {CONFIG_WINDOW, INPUT_STATE_LEFT, 1, 0, true, 0},   {CONFIG_WINDOW, INPUT_STATE_RIGHT, 0, 1, true, 0},
      {CONFIG_WINDOW, INPUT_STATE_LEFT, 0, 0, true, 0},   {CONFIG_SCREEN, INPUT_STATE_LEFT, 0, 1, true, 0},
      {CONFIG_SCREEN, INPUT_STATE_RIGHT, 1, 0, true, 0},  {CONFIG_TEXTURE, INPUT_STATE_LEFT, 0, 1, true, 0},
      {CONFIG_TEXTURE, INPUT_STATE_RIGHT, 1, 0, true, 0}, {CONFIG_HYPER, INPUT_STATE_LEFT, 1, 0, true, 0},
      {CONFIG_HYPER, INPUT_STATE_RIGHT, 0, 1, true, 0},   {CONFIG_SKIT, INPUT_STATE_LEFT, 0, 1, true, 0},
      {CONFIG_SKIT, INPUT_STATE_RIGHT, 1, 0, true, 0},    {CONFIG_SE, INPUT_STATE_LEFT, 0, 0, true, 0},
      {CONFIG_SE, INPUT_STATE_LEFT, 5, 4, true, 0},       {CONFIG_SE, INPUT_STATE_RIGHT, 10, 10, true, 0},
      {CONFIG_BGM, INPUT_STATE_RIGHT, 10, 10, true, 1},   {CONFIG_BGM, INPUT_STATE_RIGHT, 3, 4, true, 1},
      {CONFIG_BGM, INPUT_STATE_LEFT, 0, 0, true, 1},      {CONFIG_KEY, INPUT_STATE_LEFT, 0, 0, false, 0},
      {CONFIG_EXIT, INPUT_STATE_RIGHT, 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    SetItemValue(c.item, c.before);
    // Reset for each row, so a 1 left by an earlier BGM row cannot pass for this one's.
    gBgm.requested = 0;
    gTitleState.configCursor = c.item;
    // Taken after SetItemValue, so the comparison sees only what the frame itself did.
    const ConfigRecord before = gConfigRecord;
    ListFrame({c.button});
    EXPECT_EQ(ItemValue(c.item), c.after) << c.item << " " << c.button << " from " << c.before;
    EXPECT_EQ(Sounds(), c.sound ? std::vector<i32>{MENU_SOUND_PAGE} : std::vector<i32>{}) << c.item;
    EXPECT_EQ(gBgm.requested, c.music) << c.item;
    EXPECT_EQ(gTitleState.state, TITLE_CONFIG_LIST);
    // ItemValue gives 0 for KEY and EXIT whatever happens, so the comparison of the record is the
    // real check for them.
    if (!c.sound) {
      EXPECT_EQ(memcmp(&before, &gConfigRecord, sizeof before), 0) << c.item;
    }
  }
  EXPECT_FALSE(ConfigWritten());  // only EXIT writes the file
}

TEST_F(TitleConfig, KeyPanelAssignsTheLowestButtonAndOkStoresAllNineWords) {
  // Without a pad, decide on KEY would open the error panel instead.
  AttachPad(true);
  // Two distinct marks show that the reserved words go through the work copy in order. They take
  // places 0 and 1 and the seven buttons places 2 to 8, nine words in all.
  gConfigRecord.padReserved[0] = 0x11;
  gConfigRecord.padReserved[1] = 0x22;
  const ConfigRecord before = gConfigRecord;
  gTitleState.configCursor = CONFIG_KEY;
  ListFrame({MenuDecide});
  ASSERT_EQ(gTitleState.state, TITLE_CONFIG_KEY);
  EXPECT_EQ(gTitleState.configCursor, 0);
  EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_DECIDE});
  EXPECT_TRUE(Logged("COM_CONFIG_KEY_SET"));
  EXPECT_EQ(gTitleState.configPadWork[0], 0x11u);
  EXPECT_EQ(gTitleState.configPadWork[1], 0x22u);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(gTitleState.configPadWork[2 + k], before.padButton[k]);

  // Buttons 5 and 3 in one frame: 3 goes into the first slot.
  KeyFrame({}, {5, 3});
  EXPECT_EQ(gTitleState.configPadWork[2], 3u);
  EXPECT_EQ(gTitleState.configCursor, 1);
  EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_PAGE});
  // Six more presses fill the remaining slots and carry the cursor onto OK. One button may serve
  // several slots, so 3 is accepted seven times.
  for (int k = 1; k < 7; ++k) KeyFrame({}, {3});
  EXPECT_EQ(gTitleState.configCursor, kConfigKeyOk);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(gTitleState.configPadWork[2 + k], 3u) << k;
  EXPECT_EQ(memcmp(&before, &gConfigRecord, sizeof before), 0) << "nothing is stored before OK";

  // Any value but 0 would do; it makes the reset on return visible.
  gTitleState.frameCounter = 1234;
  log_.clear();
  // With the cursor on OK a pad button confirms and is no longer assigned to a slot.
  KeyFrame({}, {3});
  EXPECT_EQ(gTitleState.state, TITLE_CONFIG_LIST);
  EXPECT_EQ(gTitleState.configCursor, CONFIG_KEY);
  EXPECT_EQ(gTitleState.frameCounter, 0);
  EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_DECIDE});
  EXPECT_TRUE(Logged("COM_CONFIG_KEY"));
  EXPECT_EQ(gConfigRecord.padReserved[0], 0x11u);
  EXPECT_EQ(gConfigRecord.padReserved[1], 0x22u);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(gConfigRecord.padButton[k], 3u) << k;
  for (u32 e = INPUT_STATE_MAIN; e <= INPUT_STATE_LOCK; ++e) EXPECT_EQ(gTitleState.input.state[e], 2u) << e;
  // The button that is now W-MAIN counts as held in the list: no second opening of the panel.
  ReopenGates();
  // Called without ListFrame, so no new press is laid over the held states checked above.
  TitleConfigListUpdate();
  EXPECT_EQ(gTitleState.state, TITLE_CONFIG_LIST);
  EXPECT_TRUE(Sounds().empty());

  // EXIT writes the seven buttons at offsets 24 to 51.
  gTitleState.configCursor = CONFIG_EXIT;
  ListFrame({MenuDecide});
  const std::vector<u8> cfg = Bytes("game.cfg");
  ASSERT_EQ(cfg.size(), 60u);
  // Seven words of four bytes, at 24, 28 and so on up to 48.
  for (size_t off = 24; off < 52; off += 4) {
    u32 v;
    memcpy(&v, cfg.data() + off, 4);
    EXPECT_EQ(v, 3u) << off;
  }
}

TEST_F(TitleConfig, KeyPanelCursorWrapsAndCancelKeepsTheRecord) {
  AttachPad(true);
  const ConfigRecord before = gConfigRecord;
  gTitleState.configCursor = CONFIG_KEY;
  ListFrame({MenuDecide});
  KeyFrame({}, {9});  // slot 0 = 9 in the work copy only
  EXPECT_EQ(gTitleState.configPadWork[2], 9u);
  struct Step {
    u32 button;
    i32 cursor;
  } steps[] = {{INPUT_STATE_LEFT, 0}, {INPUT_STATE_UP, kConfigKeyCancel}, {INPUT_STATE_RIGHT, 0},
               {INPUT_STATE_LEFT, kConfigKeyCancel}};
  // The assignment moved the cursor to slot 1, so the first left goes to 0. Up or left from 0
  // wraps to Cancel, and right from Cancel wraps to 0; the last step leaves the cursor on Cancel.
  for (const Step& s : steps) {
    KeyFrame({s.button});
    EXPECT_EQ(gTitleState.configCursor, s.cursor) << s.button;
    EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_CURSOR});
  }
  // The menu buttons do not confirm or cancel the panel; only pad buttons do.
  KeyFrame({MenuDecide, MenuCancel});
  EXPECT_EQ(gTitleState.state, TITLE_CONFIG_KEY);
  // Pad button 0 counts as a press like any other. On Cancel it closes the panel and drops the
  // work copy together with the 9 in its first slot.
  KeyFrame({}, {0});
  EXPECT_EQ(gTitleState.state, TITLE_CONFIG_LIST);
  EXPECT_EQ(gTitleState.configCursor, CONFIG_KEY);
  EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_CANCEL});
  EXPECT_EQ(memcmp(&before, &gConfigRecord, sizeof before), 0);
}

TEST_F(TitleConfig, WithoutAPadTheNoPadPanelOpensAndReturnsToKey) {
  AttachPad(false);
  gTitleState.configCursor = CONFIG_KEY;
  ListFrame({MenuDecide});
  EXPECT_EQ(gTitleState.state, TITLE_CONFIG_ERROR);
  EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_REFUSED});
  EXPECT_TRUE(Logged("COM_CONFIG_KEY_ERROR"));
  // Both buttons close the panel in the same way. The first pass leaves it, so each pass sets the
  // state again, with a cursor and a counter that differ from the values expected on return.
  for (u32 button : {MenuDecide, MenuCancel}) {
    gTitleState.state = TITLE_CONFIG_ERROR;
    gTitleState.configCursor = 3;
    gTitleState.frameCounter = 77;
    Press({button});
    TitleConfigErrorUpdate();
    EXPECT_EQ(gTitleState.state, TITLE_CONFIG_LIST);
    EXPECT_EQ(gTitleState.configCursor, CONFIG_KEY);
    EXPECT_EQ(gTitleState.frameCounter, 0);
    EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_CANCEL});
  }
}
