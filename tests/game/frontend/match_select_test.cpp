// The match select run headless: the battles listed on each difficulty and their open flags,
// the best-time digits, the cursor across visits, the start of a battle, the refusal of a
// locked one and cancel winning over decide.
#include "game/shell/game_scene.h"
#include "tests/game/frontend/select_fixture.h"

TEST(MatchTimeLetter, DigitsOfMinutesAndSecondsOrTheMissingDigitLetter) {
  struct Case {
    u32 time;
    std::array<u32, 4> letters;
  } cases[] = {
      {754, {53, 54, 55, 56}},     // 12:34
      {0, {70, 70, 70, 70}},       // no time
      {59, {52, 52, 57, 61}},      // 00:59
      {5999, {61, 61, 57, 61}},    // 99:59, the longest the digits cover
      {6000, {70, 52, 52, 52}},    // 100 minutes: the first place has no digit picture
      {4000000000u, {70, 58, 56, 52}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "time " << c.time);
    for (i32 place = 0; place < 4; ++place) {
      EXPECT_EQ(MatchTimeLetter(c.time, place), c.letters[(size_t)place]) << "place " << place;
      EXPECT_LE(MatchTimeLetter(c.time, place), 74u);
    }
  }
}

namespace {

struct MatchFrame {
  i32 scene;
  i32 state;
  i32 cursor;
  u32 battle;  // under the cursor
  u32 startStage;
};

}  // namespace

class MatchSelect : public SelectScenes {
 protected:
  static constexpr int kChoosing = 30;

  std::vector<MatchFrame> Run(i32 previous, int frames, const std::map<int, InputMask>& keys,
                              std::function<void(int)> onFrame = nullptr) {
    std::vector<MatchFrame> out;
    Play(SCENE_MATCH, previous, frames, keys, [&](int n) {
      if (n == 0) {
        gMenuSelection.difficulty = difficulty_;
        gMenuSelection.mode = 2;
        gMenuSelection.startStage = 10;
      }
      const MatchState& s = gMatchState;
      const u32 battle = s.cursor >= 0 && s.cursor < (i32)s.list.size() ? s.list[(size_t)s.cursor].battle : 99;
      out.push_back({gSceneState.current, s.state, s.cursor, battle, gMenuSelection.startStage});
      if (onFrame) onFrame(n);
    });
    return out;
  }
  u32 difficulty_ = 0;
};

TEST_F(MatchSelect, BattlesListedAndOpenByDifficultyThreeTimesOverWithoutBattleSix) {
  struct Case {
    const char* what;
    u32 difficulty;
    std::function<void(SystemData&)> edit;
    std::vector<std::pair<u32, u8>> battles;  // one copy: battle, open
  } cases[] = {
      {"easy, stages 1 and 3 cleared", 0,
       [](SystemData& s) {
         s.stageCleared[0][1] = 1;
         s.stageCleared[0][3] = 1;
         s.stageCleared[1][8] = 1;  // on another difficulty
       },
       {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {4, 0}, {5, 0}}},
      {"hard, stage 8 cleared", 2,
       [](SystemData& s) {
         s.stageCleared[2][6] = 1;
         s.stageCleared[2][8] = 1;
       },
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1}, {7, 1}, {8, 1}}},
      {"fourth, own bytes, stage 8 not cleared", 3,
       [](SystemData& s) {
         s.stageOpen[3][10] = 1;
         s.stageOpen[3][14] = 1;
         s.stageCleared[3][8] = 1;  // the fourth difficulty's own clear does not count
       },
       {{0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 0}}},
      {"fourth, stage 8 cleared on normal", 3,
       [](SystemData& s) {
         s.stageCleared[1][8] = 1;
         s.stageOpen[3][18] = 1;
         s.stageOpen[3][16] = 1;
       },
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {7, 0}, {8, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSave([&](SystemData& s) {
      s.openingSeen = 1;
      // The defaults leave the fourth difficulty's bytes as they were.
      for (int i = 0; i < 20; ++i) s.stageOpen[3][i] = s.stageCleared[3][i] = 0;
      c.edit(s);
    });
    difficulty_ = c.difficulty;
    std::vector<std::pair<u32, u8>> listed;
    i32 cursor = -1;
    Run(SCENE_TITLE, 3, {}, [&](int n) {
      if (n != 1) return;
      for (const MatchEntry& e : gMatchState.list) listed.push_back({e.battle, e.open});
      cursor = gMatchState.cursor;
    });
    std::vector<std::pair<u32, u8>> expected;
    for (int k = 0; k < 3; ++k) expected.insert(expected.end(), c.battles.begin(), c.battles.end());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(cursor, (i32)c.battles.size());  // from the title: the first battle of the middle copy
  }
}

TEST_F(MatchSelect, BestTimesAndEvaluationsComeFromTheRankingOfTheDifficulty) {
  WriteSave([](SystemData& s) { s.openingSeen = 1; });
  difficulty_ = 1;
  std::vector<MatchEntry> list;
  Run(SCENE_TITLE, 3, {}, [&](int n) {
    if (n == 0) {
      gRankingData.matchRecord[1][12][1] = 754;
      gRankingData.matchRecord[1][12][2] = 3;
      gRankingData.matchRecord[0][12][1] = 111;
    }
    if (n == 1) list = gMatchState.list;
  });
  ASSERT_EQ(list.size(), 18u);
  EXPECT_EQ(list[2].battle, 2u);
  EXPECT_EQ(list[2].bestTime, 754u);
  EXPECT_EQ(list[2].bestEvaluation, 3u);
  EXPECT_EQ(list[8].bestTime, 754u);
}

TEST_F(MatchSelect, TheCursorCyclesWithoutASeamAndIsKeptAcrossAPlayInRange) {
  WriteSave([](SystemData& s) {
    s.openingSeen = 1;
    s.stageCleared[0][8] = 1;
  });
  std::vector<MatchFrame> f = Run(SCENE_TITLE, 40, Presses({{kChoosing, INPUT_UP}, {kChoosing + 2, INPUT_DOWN}, {kChoosing + 4, INPUT_DOWN}}));
  ASSERT_EQ(f[kChoosing - 1].state, MATCH_CHOOSING);
  EXPECT_EQ(f[kChoosing - 1].cursor, 8);
  EXPECT_EQ(f[kChoosing].cursor, 15);  // up from the first battle shows the last
  EXPECT_EQ(f[kChoosing].battle, 8u);
  EXPECT_EQ(f[kChoosing + 2].cursor, 16);  // down from the last shows the first
  EXPECT_EQ(f[kChoosing + 2].battle, 0u);
  EXPECT_EQ(f[kChoosing + 4].cursor, 9);
  EXPECT_EQ(f[kChoosing + 4].battle, 1u);

  // Back from a play the cursor is kept; a cursor from a longer list comes into [N, 2N].
  struct Case {
    i32 kept;
    i32 cursor;
  } cases[] = {{9, 9}, {23, 16}, {2, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kept " << c.kept);
    gMatchState.cursor = c.kept;
    f = Run(SCENE_RESULT, 3, {});
    EXPECT_EQ(f[1].cursor, c.cursor);
  }
}

TEST_F(MatchSelect, DecideStartsAnOpenBattleCancelWinsTheSameFrameALockedOneIsRefused) {
  WriteSave([](SystemData& s) {
    s.openingSeen = 1;
    s.stageCleared[0][1] = 1;
    s.loadout[0][1] = 79;
  });
  // Battle 1 is locked, battle 0 open: down, decide (refused), up, decide and cancel together.
  std::vector<MatchFrame> f = Run(SCENE_TITLE, 60,
                                  Presses({{kChoosing, INPUT_DOWN},
                                           {kChoosing + 2, INPUT_MAIN},
                                           {kChoosing + 4, INPUT_UP},
                                           {kChoosing + 6, INPUT_MAIN | INPUT_DASH}}));
  EXPECT_EQ(f[kChoosing + 2].state, MATCH_CHOOSING);
  EXPECT_TRUE(SoundIn(kChoosing + 2, MENU_SOUND_REFUSED));
  EXPECT_EQ(f[kChoosing + 2].startStage, 10u);
  EXPECT_EQ(f[kChoosing + 6].state, MATCH_LEAVING);
  EXPECT_EQ(f[kChoosing + 6].startStage, 10u);
  EXPECT_TRUE(SoundIn(kChoosing + 6, MENU_SOUND_CANCEL));
  EXPECT_EQ(f[kChoosing + 27].scene, SCENE_TITLE);

  // Decide alone starts the battle with the current set.
  WriteSave([](SystemData& s) {
    s.openingSeen = 1;
    s.stageCleared[0][2] = 1;
    s.loadout[0][1] = 79;
  });
  u32 stage = 0, sub = 0;
  bool first = true;
  f = Run(SCENE_TITLE, 80, Presses({{kChoosing, INPUT_DOWN}, {kChoosing + 2, INPUT_MAIN}}), [&](int) {
    if (gSceneState.current == SCENE_GAME && first) {
      first = false;
      stage = gPlayState.stage;
      sub = gMenuSelection.loadout[1];
    }
  });
  EXPECT_EQ(f[kChoosing + 2].state, MATCH_STARTING);
  EXPECT_EQ(f[kChoosing + 2].startStage, 11u);
  EXPECT_TRUE(SoundIn(kChoosing + 2, MENU_SOUND_DECIDE));
  EXPECT_EQ(f[kChoosing + 23].scene, SCENE_MATCH);
  EXPECT_EQ(f[kChoosing + 24].scene, SCENE_GAME);
  EXPECT_EQ(stage, 11u);
  EXPECT_EQ(sub, 79u);
}

TEST_F(MatchSelect, TheLockButtonWithoutTheUnlockIsRefused) {
  WriteSave([](SystemData& s) { s.openingSeen = 1; });
  bool error = false;
  std::vector<MatchFrame> f = Run(SCENE_TITLE, 40, Presses({{kChoosing, INPUT_LOCK}}), [&](int n) {
    if (n == kChoosing) error = CommentIs("COM_WEAPON_ERROR", 0);
  });
  EXPECT_EQ(f[kChoosing].state, MATCH_CHOOSING);
  EXPECT_EQ(f[kChoosing + 9].state, MATCH_CHOOSING);
  EXPECT_TRUE(SoundIn(kChoosing, MENU_SOUND_REFUSED));
  EXPECT_TRUE(error);
}
