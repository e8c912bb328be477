// The memory view over replay files written into a temporary save folder: the pages of the
// list, the played stages, the start of playback and what happens when files change meanwhile.
#include <cstdio>
#include <cstring>
#include <string>

#include "game/frontend/title_memory.h"
#include "game/shell/game_scene.h"
#include "game/shell/main_loop.h"
#include "tests/game/frontend/menu_screen_fixture.h"

namespace {

// Letters past the first are the same everywhere, so replays made here differ by nameLetter.
// Stages not listed keep played at 0 from the zeroed header, yet still get a loadout. Each listed
// stage indexes played directly and must stay below kReplayStages.
ReplayHeader MakeHeader(u32 nameLetter, std::initializer_list<u32> playedStages) {
  ReplayHeader h{};
  h.magic = kReplayMagic;
  h.version = kReplayVersion;
  for (u32& l : h.playerName) l = 73;
  h.playerName[0] = nameLetter;
  h.mode = 0;
  h.difficulty = 1;
  h.hyperType = 1;
  for (u32 s : playedStages) h.played[s] = 1;
  for (u32 s = 0; s < kReplayStages; ++s) {
    h.loadout[s][0] = 51;
    h.loadout[s][1] = 70;
    h.loadout[s][2] = 63;
  }
  return h;
}

}  // namespace

class TitleMemory : public MenuScreen {
 protected:
  // Save needs the replay folder to exist before it runs. The record is a global that playback
  // fills, so it starts blank and what a test finds in it comes from that test.
  void SetUp() override {
    MenuScreen::SetUp();
    SaveFolderCreate("replay");
    gReplayRecord = ReplayRecord{};
  }
  void TearDown() override {
    gReplayRecord = ReplayRecord{};
    MenuScreen::TearDown();
  }
  // Saves a replay under the next free name; its game path.
  std::string Save(const ReplayHeader& h) {
    char path[260] = {};
    // The name counts as taken once the file is written, so repeated calls give separate files.
    EXPECT_GE(ReplayFindFreeName(path), 0);
    ReplayInputLog log;
    ReplayHeader stored = h;
    for (u32 s = 0; s < kReplayStages; ++s) {
      // A played stage gets three input words and an unplayed one none, so inputCount agrees with
      // the log; the playback test looks for those three words after loading.
      stored.inputCount[s] = stored.played[s] ? 3 : 0;
      log.words[s].assign(stored.inputCount[s], (InputMask)(INPUT_MAIN | s));
    }
    EXPECT_TRUE(ReplaySave(path, &stored, &log));
    return path;
  }
  // Fills the headers and the paths together, entry for entry. Call it before TitleMemoryOpen,
  // which picks its first step from the list already in gTitleState.
  static void ReadList() { ReplayListLoad(&gTitleState.replayHeaders, &gTitleState.replayPaths); }
  // Runs one update with these buttons pressed. The result turns true on the update that starts
  // playback.
  static bool Frame(std::initializer_list<u32> entries) {
    Press(entries);
    return TitleMemoryUpdate();
  }
  // From the list to the start of playback of the replay under the cursor.
  static void ChooseStage(i32 downs, u32 displayButton) {
    Frame({MenuDecide});
    for (i32 k = 0; k < downs; ++k) Frame({INPUT_STATE_DOWN});
    Frame({MenuDecide});
    Frame({displayButton});
    Frame({MenuDecide});
  }
};

TEST_F(TitleMemory, ThirteenReplaysMakeTwoPagesAndTheCursorStopsAtTheEnds) {
  for (u32 k = 0; k < 13; ++k) Save(MakeHeader(k, {1}));
  ReadList();
  ASSERT_EQ(gTitleState.replayHeaders.size(), 13u);
  TitleMemoryOpen();
  EXPECT_EQ(gTitleState.state, TITLE_MEMORY);
  EXPECT_EQ(gTitleState.memoryStep, MEMORY_LIST);
  EXPECT_TRUE(Logged("COM_REPLAY_MAIN"));
  // Left and right move by three entries and are clamped: from 10, right would give 13 but stops
  // at 12, the last of 13 entries. A press that cannot move the cursor still plays the sound and
  // restarts the detail's fade.
  struct Step {
    u32 button;
    i32 cursor;
  } steps[] = {{INPUT_STATE_UP, 0},    {INPUT_STATE_LEFT, 0},  {INPUT_STATE_RIGHT, 3}, {INPUT_STATE_DOWN, 4},
               {INPUT_STATE_RIGHT, 7}, {INPUT_STATE_RIGHT, 10}, {INPUT_STATE_RIGHT, 12}, {INPUT_STATE_DOWN, 12},
               {INPUT_STATE_LEFT, 9},  {INPUT_STATE_UP, 8}};
  for (const Step& s : steps) {
    // Set to full so that the drop to 0.05 can be seen on every step.
    gTitleState.memoryEntryAlpha = 1.0f;
    Frame({s.button});
    EXPECT_EQ(gTitleState.replayCursor, s.cursor) << s.button;
    EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_CURSOR});
    EXPECT_FLOAT_EQ(gTitleState.memoryEntryAlpha, 0.05f) << "the detail fades in again";
    if (s.cursor == 12) {
      EXPECT_EQ(gTitleState.replayCursor / kMemoryPageSize, 1) << "the second page";
    }
  }
  // Cancel in the list goes back to the main menu.
  log_.clear();
  Frame({MenuCancel});
  EXPECT_EQ(gTitleState.state, TITLE_MAIN_MENU);
  EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_CANCEL});
  EXPECT_TRUE(Logged("COM_TITLE_MEMORY"));
}

TEST_F(TitleMemory, TheSecondPlayedStageStartsPlaybackThereWithItsLoadout) {
  // Stage 4 alone gets a different loadout, so the values checked at the end show that the loadout
  // was looked up by stage number and not by row.
  ReplayHeader h = MakeHeader(5, {3, 4, 5});
  h.loadout[4][0] = 52;
  h.loadout[4][1] = 71;
  h.loadout[4][2] = 64;
  Save(h);
  ReadList();
  TitleMemoryOpen();
  EXPECT_EQ(MemoryPlayedStages(gTitleState.replayHeaders[0]), (std::vector<u32>{3, 4, 5}));
  Frame({MenuDecide});
  EXPECT_EQ(gTitleState.memoryStep, MEMORY_STAGE);
  Frame({INPUT_STATE_DOWN});
  Frame({INPUT_STATE_DOWN});
  Frame({INPUT_STATE_DOWN});
  EXPECT_EQ(gTitleState.stageCursor, 2) << "stops at the last played stage";
  // Back from row 2 to row 1, which is stage 4 in {3, 4, 5}.
  Frame({INPUT_STATE_UP});
  Frame({MenuDecide});
  EXPECT_EQ(gTitleState.memoryStep, MEMORY_DISPLAY);
  Frame({INPUT_STATE_RIGHT});
  EXPECT_EQ(gTitleState.displayChoice, 1);
  // Set beforehand so that the 0 expected later proves the start of playback clears it.
  gMenuSelection.introRun = 1;
  EXPECT_FALSE(Frame({MenuDecide}));
  EXPECT_EQ(gTitleState.memoryStep, MEMORY_STARTING);
  EXPECT_EQ(gFade.active, 1);
  EXPECT_EQ(gFade.kind, 1u);
  EXPECT_FALSE(Frame({})) << "waits for the fade";
  // Nothing in this test advances the fade, so it is ended by hand; the next update then reads the
  // file and reports the start.
  gFade.active = 0;
  ASSERT_TRUE(Frame({}));
  EXPECT_EQ(gMenuSelection.replayKind, 1u);
  EXPECT_EQ(gMenuSelection.startStage, 4u);
  EXPECT_EQ(gMenuSelection.introRun, 0);
  EXPECT_EQ(gMenuSelection.hideHud, 1);
  EXPECT_EQ(gTitleState.nextScene, SCENE_GAME);
  EXPECT_EQ(gReplayRecord.header.played[4], 1);
  EXPECT_EQ(gReplayRecord.log.words[4].size(), 3u);

  TitleExit();  // the playback set-up
  EXPECT_EQ(gSceneState.current, SCENE_GAME);
  EXPECT_EQ(gPlayState.stage, 4u);
  EXPECT_EQ(gPlayState.replayKind, 1u);
  EXPECT_EQ(gPlayState.difficulty, 1u);
  EXPECT_EQ(gPlayState.hyperType, 1u);
  EXPECT_EQ(gMenuSelection.loadout[0], 52u);
  EXPECT_EQ(gMenuSelection.loadout[1], 71u);
  EXPECT_EQ(gMenuSelection.loadout[2], 64u);
}

TEST_F(TitleMemory, TheFirstDisplayChoiceShowsTheHud) {
  Save(MakeHeader(1, {2}));
  ReadList();
  TitleMemoryOpen();
  // Left on the first choice stays there, and that choice leaves hideHud at 0.
  ChooseStage(0, INPUT_STATE_LEFT);
  gFade.active = 0;
  ASSERT_TRUE(Frame({}));
  EXPECT_EQ(gMenuSelection.hideHud, 0);
  EXPECT_EQ(gMenuSelection.startStage, 2u);
}

TEST_F(TitleMemory, AReplayThatCannotBeReadAnyMoreStartsNothing) {
  const std::string path = Save(MakeHeader(1, {1}));
  ReadList();
  TitleMemoryOpen();
  ChooseStage(0, INPUT_STATE_RIGHT);
  ASSERT_EQ(gTitleState.memoryStep, MEMORY_STARTING);
  // The file goes after the choice but before the fade ends, so the read fails on the very last
  // update. remove needs the host's path, not the game path that Save returns.
  ASSERT_EQ(std::remove(PlatformTranslatePath(path.c_str()).c_str()), 0);
  // A marker value: a failed read must leave the previous record untouched.
  gReplayRecord.header.totalScore = 4321;  // what the last run left
  gMenuSelection.replayKind = 0;
  gFade.active = 0;
  log_.clear();
  EXPECT_FALSE(Frame({}));
  EXPECT_EQ(gTitleState.memoryStep, MEMORY_LIST);
  EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_REFUSED});
  EXPECT_TRUE(Logged("COM_REPLAY_MAIN"));
  EXPECT_EQ(gReplayRecord.header.totalScore, 4321u);
  EXPECT_EQ(gMenuSelection.replayKind, 0u);
  EXPECT_EQ(gTitleState.state, TITLE_MEMORY);
}

// Such a replay is still listed and its stage step still opens, but deciding there is silent and
// changes nothing; cancel leads back to the list.
TEST_F(TitleMemory, AReplayWithoutPlayedStagesOffersNoStage) {
  Save(MakeHeader(1, {}));
  ReadList();
  ASSERT_EQ(gTitleState.replayHeaders.size(), 1u);
  TitleMemoryOpen();
  Frame({MenuDecide});
  ASSERT_EQ(gTitleState.memoryStep, MEMORY_STAGE);
  Frame({INPUT_STATE_DOWN});
  EXPECT_EQ(gTitleState.stageCursor, 0);
  Frame({MenuDecide});
  EXPECT_EQ(gTitleState.memoryStep, MEMORY_STAGE);
  EXPECT_TRUE(Sounds().empty());
  Frame({MenuCancel});
  EXPECT_EQ(gTitleState.memoryStep, MEMORY_LIST);
}

TEST_F(TitleMemory, CancelStepsBackAndAnEmptyFolderOnlyLeaves) {
  Save(MakeHeader(1, {1}));
  ReadList();
  TitleMemoryOpen();
  Frame({MenuDecide});
  Frame({MenuDecide});
  ASSERT_EQ(gTitleState.memoryStep, MEMORY_DISPLAY);
  struct Step {
    i32 step;
    const char* help;
  } steps[] = {{MEMORY_STAGE, "COM_REPLAY_STAGE"}, {MEMORY_LIST, "COM_REPLAY_MAIN"}};
  for (const Step& s : steps) {
    log_.clear();
    Frame({MenuCancel});
    EXPECT_EQ(gTitleState.memoryStep, s.step);
    EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_CANCEL});
    EXPECT_TRUE(Logged(s.help)) << s.help;
  }

  // The saved file is still on disk, but the fresh state holds no headers and the list is not read
  // again, so the view opens as empty.
  gTitleState = TitleState{};
  TitleMemoryOpen();
  EXPECT_EQ(gTitleState.memoryStep, MEMORY_EMPTY);
  for (u32 button : {MenuDecide, MenuCancel}) {
    // The first button has already left for the main menu, so the view is put back for the second.
    gTitleState.state = TITLE_MEMORY;
    Frame({button});
    EXPECT_EQ(gTitleState.state, TITLE_MAIN_MENU);
    EXPECT_EQ(Sounds(), std::vector<i32>{MENU_SOUND_CANCEL});
  }
}

TEST_F(TitleMemory, BackFromPlaybackTheCursorsFitTheListReadAgain) {
  // The replay played is entry 2 on stage row 1. If an earlier file goes, the cursor follows the
  // replay to entry 1. If the played file goes, 2 is clamped to 1, the last of the two left, and
  // the view falls back to the list with the stage row at 0.
  struct Case {
    const char* what;
    bool removeEarlier, removePlayed, removeAll;
    i32 step, replayCursor, stageCursor;
  } cases[] = {
      {"nothing changed", false, false, false, MEMORY_STAGE, 2, 1},
      {"an earlier file went", true, false, false, MEMORY_STAGE, 1, 1},
      {"the played file went", false, true, false, MEMORY_LIST, 1, 0},
      {"every file went", true, true, true, MEMORY_EMPTY, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> paths;
    for (u32 k = 0; k < 3; ++k) paths.push_back(Save(MakeHeader(k, {1, 2})));
    gTitleState = TitleState{};
    ReadList();
    TitleMemoryOpen();
    gTitleState.replayCursor = 2;
    ChooseStage(1, INPUT_STATE_LEFT);
    gFade.active = 0;
    ASSERT_TRUE(Frame({})) << c.what;
    // The result is ignored because the clean-up at the end of the case also passes files that are
    // already gone.
    auto drop = [](const std::string& p) { std::remove(PlatformTranslatePath(p.c_str()).c_str()); };
    if (c.removeEarlier) drop(paths[0]);
    if (c.removePlayed) drop(paths[2]);
    if (c.removeAll) drop(paths[1]);
    // The title's Init after the playback.
    gTitleState.state = TITLE_MEMORY;
    // The step and the lists are set afresh while both cursors keep their values from before
    // playback; TitleMemoryReturn has to fit those to the new list.
    gTitleState.memoryStep = MEMORY_STAGE;
    gTitleState.replayHeaders.clear();
    gTitleState.replayPaths.clear();
    ReadList();
    TitleMemoryReturn();
    EXPECT_EQ(gTitleState.memoryStep, c.step) << c.what;
    EXPECT_EQ(gTitleState.replayCursor, c.replayCursor) << c.what;
    EXPECT_EQ(gTitleState.stageCursor, c.stageCursor) << c.what;
    // Leftover files would add entries to the next case's list and shift its cursors.
    for (const std::string& p : paths) drop(p);
  }
}

TEST_F(TitleMemory, ValuesTheDigitsCannotHoldShowAtTheirLimits) {
  // Values arrive as u32, so -5 is passed as 4294967291 and must still show as 0, not as a huge
  // number. Seconds stop at 5999, which is 99 minutes 59 seconds, while the same stored value
  // passes through unchanged as a score.
  struct Case {
    i32 stored;
    i32 score, seconds;
  } cases[] = {{0, 0, 0}, {-5, 0, 0}, {754, 754, 754}, {5999, 5999, 5999}, {6000, 6000, 5999}, {12345678, 12345678, 5999}};
  for (const Case& c : cases) {
    EXPECT_EQ(MemoryShownScore((u32)c.stored), c.score) << c.stored;
    EXPECT_EQ(MemoryShownSeconds((u32)c.stored), c.seconds) << c.stored;
  }
}
