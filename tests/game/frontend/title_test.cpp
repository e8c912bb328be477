// The title menu run headless: the carousel and its unlocks, the returns from other scenes, the
// idle attract run, the difficulty prompt, the arcade start and the record view's entries; and
// the Initial scene's stand-in roads that the title and the play lead into.
#include "game/shell/game_scene.h"
#include "tests/game/frontend/result_keys.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace {

// What a test watches of the title at the end of each frame.
struct TitleFrame {
  i32 scene;
  i32 state;
  i32 cursor;
  i32 item;  // under the cursor, -1 outside the list
  f32 slide;
  i32 presents;
};

}  // namespace

class TitleScene : public FrontEnd {
 protected:
  // Enters the Title from previous after frame 0 and runs; keys as RunFrames.
  std::vector<TitleFrame> Play(i32 previous, int frames, const std::map<int, InputMask>& keys,
                               std::function<void(int)> onFrame = nullptr) {
    std::vector<TitleFrame> out;
    std::vector<FrameRecord> rec = RunFrames(frames, keys, [&](int n) {
      if (n == 0) EnterScene(SCENE_TITLE, previous);
      const TitleState& s = gTitleState;
      const i32 item = s.menuCursor >= 0 && s.menuCursor < (i32)s.items.size() ? s.items[(size_t)s.menuCursor] : -1;
      out.push_back({gSceneState.current, s.state, s.menuCursor, item, s.slide, 0});
      if (onFrame) onFrame(n);
    });
    for (size_t i = 0; i < out.size() && i < rec.size(); ++i) out[i].presents = rec[i].presents;
    return out;
  }
  void Unlock(u8 match, u8 weapon) {
    WriteSave([&](SystemData& s) {
      s.openingSeen = 1;
      s.matchUnlocked = match;
      s.weaponEditUnlocked = weapon;
    });
  }
};

TEST_F(TitleScene, ItemsFollowTheUnlocksThreeTimesWithTheCursorOnStory) {
  struct Case {
    u8 match, weapon;
    std::vector<i32> visible;
  } cases[] = {
      {0, 0, {0, 1, 4, 5, 6, 7}},
      {1, 0, {0, 1, 2, 4, 5, 6, 7}},
      {0, 1, {0, 1, 3, 4, 5, 6, 7}},
      {1, 1, {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "match " << (int)c.match << " weapon " << (int)c.weapon);
    Unlock(c.match, c.weapon);
    std::vector<i32> items;
    std::vector<TitleFrame> f = Play(SCENE_STAGE, 3, {}, [&](int n) {
      if (n == 1) items = gTitleState.items;
    });
    std::vector<i32> expected;
    for (int k = 0; k < 3; ++k) expected.insert(expected.end(), c.visible.begin(), c.visible.end());
    EXPECT_EQ(items, expected);
    EXPECT_EQ(f[1].state, TITLE_MAIN_MENU);
    EXPECT_EQ(f[1].cursor, (i32)c.visible.size());
  }
  EXPECT_NE(log_.find("リプレイ0ファイルを読み込みました。\n"), std::string::npos);
}

TEST_F(TitleScene, CarouselWrapsBothWaysAndSlidesBack) {
  Unlock(0, 0);
  std::vector<TitleFrame> f =
      Play(SCENE_STAGE, 40, Presses({{2, INPUT_LEFT}, {4, INPUT_RIGHT}, {6, INPUT_UP}, {8, INPUT_DOWN}, {20, INPUT_RIGHT}}));
  EXPECT_EQ(f[1].item, TITLE_ITEM_STORY);
  EXPECT_EQ(f[2].cursor, 11);  // left from story: exit, the last of the middle copy
  EXPECT_EQ(f[2].item, TITLE_ITEM_EXIT);
  EXPECT_EQ(f[4].cursor, 6);  // right from exit: story again
  EXPECT_EQ(f[6].item, TITLE_ITEM_EXIT);
  EXPECT_EQ(f[8].item, TITLE_ITEM_STORY);
  EXPECT_EQ(f[20].item, TITLE_ITEM_ARCADE);
  // The carousel is drawn shifted toward the side the item came from and settles within 10 frames.
  EXPECT_GT(f[20].slide, 0.8f);
  EXPECT_GT(f[28].slide, 0.0f);
  EXPECT_EQ(f[30].slide, 0.0f);
}

TEST_F(TitleScene, ReturnsPutTheCursorOnTheItemOfTheSceneLeft) {
  struct Case {
    i32 previous;
    u8 match;
    i32 item;
  } cases[] = {
      {SCENE_WEAPON, 0, TITLE_ITEM_WEAPON},
      {SCENE_WEAPON, 1, TITLE_ITEM_WEAPON},
      {SCENE_MATCH, 1, TITLE_ITEM_MATCH},
      {SCENE_STAGE, 1, TITLE_ITEM_STORY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "previous " << c.previous << " match " << (int)c.match);
    Unlock(c.match, 1);
    std::vector<TitleFrame> f = Play(c.previous, 3, {});
    EXPECT_EQ(f[1].state, TITLE_MAIN_MENU);
    EXPECT_EQ(f[1].item, c.item);
  }
}

TEST_F(TitleScene, IdleMenuFadesOutIntoTheAttractRun) {
  Unlock(0, 0);
  i32 stepAtInitial = -1;
  std::vector<TitleFrame> f = Play(SCENE_STAGE, 1030, {}, [&](int) {
    if (gSceneState.current == SCENE_INITIAL && stepAtInitial < 0) stepAtInitial = gInitialState.entryMode;
  });
  // Frame 1 is the title's first update: the 1000th idle update stays, the 1001st fades out.
  EXPECT_EQ(f[1000].state, TITLE_MAIN_MENU);
  EXPECT_EQ(f[1001].state, TITLE_LEAVING);
  EXPECT_EQ(f[1001].presents, 1);  // the decision's frame is still drawn
  EXPECT_EQ(f[1021].scene, SCENE_TITLE);
  EXPECT_EQ(f[1022].scene, SCENE_INITIAL);  // the Exit on the 21st update after it
  EXPECT_EQ(f[1022].presents, 0);
  EXPECT_EQ(stepAtInitial, 20);  // the attract run; the Initial scene's tests follow it on
}

TEST_F(TitleScene, DifficultyPromptRemembersAndClampsTheLastChoice) {
  struct Case {
    int rights;  // from story to the item
    u8 fourth;
    i32 cursor;  // the prompt's cursor on its first update, after the remembered 3
    i32 count;
  } cases[] = {
      {1, 1, 2, 3},  // arcade: HARD at most
      {2, 1, 3, 4},  // match with the fourth difficulty
      {2, 0, 2, 3},  // match without it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rights " << c.rights << " fourth " << (int)c.fourth);
    WriteSave([&](SystemData& s) {
      s.openingSeen = 1;
      s.matchUnlocked = 1;
      s.fourthDifficultyUnlocked = c.fourth;
    });
    std::vector<std::pair<int, InputMask>> presses;
    for (int k = 0; k < c.rights; ++k) presses.push_back({2 + 2 * k, INPUT_RIGHT});
    const int decide = 2 + 2 * c.rights;
    presses.push_back({decide, INPUT_MAIN});
    presses.push_back({decide + 2, INPUT_DOWN});  // already at the last row
    presses.push_back({decide + 4, INPUT_UP});
    presses.push_back({decide + 6, INPUT_DASH});  // back to the menu
    std::vector<i32> cursors;
    i32 count = 0;
    u32 modeAfterCancel = 99;
    std::vector<TitleFrame> f = Play(SCENE_STAGE, decide + 10, Presses(presses), [&](int n) {
      if (n == 0) gMenuSelection.difficulty = 3;
      cursors.push_back(gTitleState.difficultyCursor);
      if (n == decide + 1) count = TitleDifficultyCount();
      if (n == decide + 6) modeAfterCancel = gMenuSelection.mode;
    });
    EXPECT_EQ(f[(size_t)decide].state, TITLE_DIFFICULTY);
    EXPECT_EQ(cursors[(size_t)decide], 3);  // the remembered choice, clamped on the prompt's first update
    EXPECT_EQ(cursors[(size_t)decide + 1], c.cursor);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(cursors[(size_t)decide + 2], c.cursor);
    EXPECT_EQ(cursors[(size_t)decide + 4], c.cursor - 1);
    EXPECT_EQ(f[(size_t)decide + 6].state, TITLE_MAIN_MENU);
    EXPECT_EQ(modeAfterCancel, c.rights == 1 ? 1u : 2u);
  }
}

TEST_F(TitleScene, ArcadeStartsStageOneOfANewRunOnTheChosenDifficulty) {
  WriteSave([](SystemData& s) {
    s.openingSeen = 1;
    s.loadoutSet = 1;
    s.loadout[0][0] = s.loadout[0][1] = s.loadout[0][2] = 1;  // not the current set
  });
  u32 stage = 99, mode = 99, difficulty = 99, kind = 99, magic = 0;
  u32 loadout[3] = {};
  int gameFrame = -1;
  std::vector<TitleFrame> f = Play(SCENE_STAGE, 40, Presses({{2, INPUT_RIGHT}, {4, INPUT_MAIN}, {6, INPUT_DOWN}, {8, INPUT_MAIN}}),
                                   [&](int n) {
                                     if (gSceneState.current == SCENE_GAME && gameFrame < 0) {
                                       gameFrame = n;
                                       stage = gPlayState.stage;
                                       mode = gPlayState.mode;
                                       difficulty = gPlayState.difficulty;
                                       kind = gPlayState.replayKind;
                                       magic = gReplayRecord.header.magic;
                                       for (int k = 0; k < 3; ++k) loadout[k] = gMenuSelection.loadout[k];
                                     }
                                   });
  EXPECT_EQ(f[8].state, TITLE_LEAVING_PLAY);
  EXPECT_EQ(gameFrame, 29);  // the Exit on the 21st update after the decision
  EXPECT_EQ(stage, 1u);
  EXPECT_EQ(mode, 1u);
  EXPECT_EQ(difficulty, 1u);
  EXPECT_EQ(kind, 0u);
  EXPECT_EQ(magic, kReplayMagic);  // SetupPlay started a new replay record
  EXPECT_EQ(loadout[0], 51u);
  EXPECT_EQ(loadout[1], 70u);
  EXPECT_EQ(loadout[2], 63u);
}

TEST_F(TitleScene, RecordViewFlipsItsPagesWithStaggeredRowsAndCancels) {
  Unlock(0, 0);
  // Story, arcade, record: two steps right, then decide.
  std::map<int, InputMask> keys =
      Presses({{2, INPUT_RIGHT}, {4, INPUT_RIGHT}, {6, INPUT_MAIN}, {80, INPUT_RIGHT}, {90, INPUT_LEFT}, {92, INPUT_LEFT},
               {94, INPUT_UP}, {96, INPUT_MAIN}, {100, INPUT_DASH}});
  std::vector<i32> tables, ranks;
  std::vector<std::array<f32, 10>> rows;
  std::vector<TitleFrame> f = Play(SCENE_STAGE, 104, keys, [&](int n) {
    if (n == 5 || n == 98) gResultState.rankPosition = 4;  // before the opening and before the cancel
    tables.push_back(gTitleState.recordTable);
    ranks.push_back(gResultState.rankPosition);
    std::array<f32, 10> r;
    for (int i = 0; i < 10; ++i) r[(size_t)i] = gTitleState.recordRowAlpha[i];
    rows.push_back(r);
  });
  EXPECT_EQ(f[6].state, TITLE_RECORD);
  EXPECT_EQ(tables[6], 0);
  EXPECT_EQ(ranks[6], 11);  // opened from the menu: no row is highlighted
  // Each row starts to show 5 frames after the one above it.
  auto firstShown = [&](int row, int from) {
    for (int n = from; n < (int)rows.size(); ++n)
      if (rows[(size_t)n][(size_t)row] > 0.0f) return n;
    return -1;
  };
  EXPECT_EQ(firstShown(9, 6) - firstShown(0, 6), 45);
  EXPECT_EQ(rows[79][9], 1.0f);
  EXPECT_EQ(tables[80], 1);
  EXPECT_EQ(rows[80][9], -2.25f + 0.05f);  // flipping restarts the stagger
  EXPECT_EQ(tables[90], 0);
  EXPECT_EQ(tables[92], 2);  // left from EASY wraps to HARD
  EXPECT_EQ(f[96].state, TITLE_RECORD);  // up and decide do nothing here
  EXPECT_EQ(tables[96], 2);
  EXPECT_EQ(f[100].state, TITLE_MAIN_MENU);
  EXPECT_EQ(f[100].item, TITLE_ITEM_RECORD);
  EXPECT_EQ(ranks[99], 4);
  EXPECT_EQ(ranks[100], 11);  // closing clears the run's row too
}

TEST_F(TitleScene, ArcadeResultOpensTheRecordViewOnItsPageWithTheCursorOnTheSameItem) {
  // The run's first result unlocks the weapon setting, so the title's list grows by one item
  // meanwhile.
  Unlock(0, 0);
  bool diverted = false;
  i32 state = 0, table = -1, cursor = -1, item = -1, n = 0;
  std::map<int, InputMask> keys =
      Presses({{2, INPUT_RIGHT}, {4, INPUT_MAIN}, {6, INPUT_DOWN}, {8, INPUT_DOWN}, {10, INPUT_MAIN}});
  Play(SCENE_STAGE, 300, keys,
       [&](int frame) {
         if (!diverted && gSceneState.current == SCENE_GAME) {
           // The stage's result instead of the stage, as a failed arcade stage leads there.
           diverted = true;
           gPlayState.endReason = 1;
           EnterScene(SCENE_RESULT, SCENE_GAME);
         }
         // Through the result by its keys, each pressed for one frame.
         if (gSceneState.current == SCENE_RESULT && !gSceneState.needsInit && frame % 2 == 0)
           keys[frame + 1] = ResultPassWord();
         if (diverted && gSceneState.current == SCENE_TITLE && !gSceneState.needsInit && state == 0) {
           const TitleState& s = gTitleState;
           state = s.state;
           table = s.recordTable;
           cursor = s.menuCursor;
           n = TitleItemCount();
           item = s.items[(size_t)cursor];
           (void)frame;
         }
       });
  ASSERT_TRUE(diverted);
  EXPECT_EQ(state, TITLE_RECORD);
  EXPECT_EQ(table, 2);  // HARD, the run's difficulty
  EXPECT_EQ(n, 7);
  EXPECT_GE(cursor, n);
  EXPECT_LE(cursor, 2 * n - 1);
  EXPECT_EQ(item, TITLE_ITEM_ARCADE);
}

