// The Result scene run headless through the program: what its Init takes from the play just
// ended, the roads through its states by scripted keys, and the scene its Exit chooses.
#include <map>
#include <vector>

#include "game/frontend/result.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/replay.h"
#include "game/shell/save_data.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace {

// The play a result follows, as the Game scene's Exit leaves it.
struct Ended {
  u32 mode = 0, replayKind = 0, stage = 1, difficulty = 0, endReason = 0;
  u32 playFrames = 0;
  u32 results[6] = {1000, 50, 200, 300, 1500, 2};
  u8 introRun = 0;
};

struct Visit {
  std::vector<i32> states;  // the states the scene went through, in order
  i32 next = 0;             // the scene the Exit switched to
  std::vector<i32> timers;  // stateTimer at the end of each Result frame
};

class ResultRoad : public FrontEnd {
 protected:
  // Enters the Result after the first frame with play ended as given; edit may change the
  // records the program loaded. presses: for each state, the words pressed one after the other
  // (each for one frame, released for one).
  Visit Play(const Ended& e, const std::map<i32, std::vector<InputMask>>& presses,
             const std::function<void()>& edit = nullptr, int maxFrames = 2000) {
    Visit v;
    std::map<i32, size_t> used;
    InputMask last = 0;
    bool entered = false;
    Run([&](int n) {
          InputMask word = 0;
          if (n == 0) {
            gSystemData.weaponEditUnlocked = 1;  // nothing to unlock on the first result
            gReplayRecord = ReplayRecord{};
            gSystemData.resultCount = 0;  // the save of an earlier run in the test counted
            if (edit) edit();
            PlayState& ps = gPlayState;
            ps.mode = e.mode;
            ps.replayKind = e.replayKind;
            ps.stage = e.stage;
            ps.difficulty = e.difficulty;
            ps.endReason = e.endReason;
            ps.playFrames = e.playFrames;
            for (int i = 0; i < 6; ++i) ps.results[i] = e.results[i];
            gMenuSelection.mode = e.mode;
            gMenuSelection.replayKind = e.replayKind;
            gMenuSelection.difficulty = e.difficulty;
            gMenuSelection.startStage = e.stage;
            gMenuSelection.introRun = e.introRun;
            gReplayRecord.header.played[e.stage] = 1;
            EnterScene(SCENE_RESULT, SCENE_GAME);
          } else if (gSceneState.current == SCENE_RESULT && !gSceneState.needsInit) {
            entered = true;
            const ResultState& s = gResultState;
            if (v.states.empty() || v.states.back() != s.state) v.states.push_back(s.state);
            v.timers.push_back(s.stateTimer);
            auto it = presses.find(s.state);
            if (last == 0 && it != presses.end() && used[s.state] < it->second.size())
              word = it->second[used[s.state]++];
          } else if (entered) {
            v.next = gSceneState.current;
            QuitApplication();
          }
          last = word;
          harness::HoldWord(word);
        }, maxFrames);
    return v;
  }
};

const std::vector<InputMask> kDecide = {INPUT_MAIN};
const std::vector<InputMask> kDoNotSave = {INPUT_DASH, INPUT_MAIN};

TEST_F(ResultRoad, RoadsWithNothingToUnlock) {
  struct Case {
    const char* what;
    Ended e;
    std::map<i32, std::vector<InputMask>> presses;
    std::vector<i32> states;
    i32 next;
  } cases[] = {
      {"story live", {}, {{100, kDecide}, {510, kDoNotSave}}, {100, 510, 900}, SCENE_STAGE},
      {"story live, intro run", {.introRun = 1}, {{100, kDecide}, {510, kDoNotSave}}, {100, 510, 900}, SCENE_TITLE},
      {"match live", {.mode = 2, .stage = 12, .playFrames = 600}, {{120, kDecide}, {510, kDoNotSave}}, {120, 510, 900}, SCENE_MATCH},
      {"story playback", {.replayKind = 1}, {{100, kDecide}}, {100, 900}, SCENE_TITLE},
      {"match playback", {.mode = 2, .replayKind = 1, .stage = 12}, {{120, kDecide}}, {120, 900}, SCENE_TITLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Visit v = Play(c.e, c.presses);
    EXPECT_EQ(v.states, c.states);
    EXPECT_EQ(v.next, c.next);
    EXPECT_EQ(gSystemData.resultCount, c.e.replayKind == 0 ? 1u : 0u);
    EXPECT_EQ(access(SaveNative("game.rkg").c_str(), F_OK), 0) << "both saves on every Exit";
    EXPECT_EQ(access(SaveNative("game.sys").c_str(), F_OK), 0);
  }
}

TEST_F(ResultRoad, TallyTakesThePlayAndTheHeaderTheStageResult) {
  struct Case {
    Ended e;
    std::vector<i32> tally;
    u32 stageScore;
  } cases[] = {
      {{.mode = 2, .stage = 11, .playFrames = 3600}, {59, 50, 0, 0, 0}, 59},
      {{.mode = 2, .stage = 11, .playFrames = 61}, {1, 50, 0, 0, 0}, 1},
      {{.stage = 3}, {1000, 50, 200, 300, 1500}, 1500},
      // The time bonus may be negative, and so the total.
      {{.stage = 3, .results = {10, 0, 0, (u32)-500, (u32)-490, 4}}, {10, 0, 0, -500, -490}, (u32)-490},
  };
  for (const Case& c : cases) {
    Play(c.e, {}, nullptr, 3);
    const ResultState& s = gResultState;
    EXPECT_EQ(std::vector<i32>(s.tally, s.tally + 5), c.tally) << c.e.playFrames;
    EXPECT_EQ(s.evaluation, (i32)c.e.results[5]);
    EXPECT_EQ(s.state, c.e.mode == 2 ? RESULT_MATCH_TALLY : RESULT_TALLY);
    EXPECT_EQ(gReplayRecord.header.score[c.e.stage], c.stageScore);
    EXPECT_EQ(gReplayRecord.header.rank[c.e.stage], c.e.results[5]);
  }
}

TEST_F(ResultRoad, StageBestAndBossBattleRecordsOnlyInLivePlay) {
  for (u32 kind : {0u, 1u}) {
    Play({.replayKind = kind, .stage = 4, .difficulty = 1}, {}, [] { gRankingData.bestScore[1][4] = 1499; }, 3);
    EXPECT_EQ(gRankingData.bestScore[1][4], kind == 0 ? 1500 : 1499);
    EXPECT_EQ(gResultState.newStageBest, kind == 0 ? 1 : 0);
  }
  // Equal is no new best.
  Play({.stage = 4}, {}, [] { gRankingData.bestScore[0][4] = 1500; }, 3);
  EXPECT_EQ(gResultState.newStageBest, 0);

  Play({.mode = 2, .stage = 13, .difficulty = 2, .playFrames = 6000, .results = {0, 0, 0, 0, 0, 3}}, {},
       [] {
         gRankingData.matchRecord[2][13][1] = 0;
         gRankingData.matchRecord[2][13][2] = 6;
       },
       3);
  EXPECT_EQ(gRankingData.matchRecord[2][13][1], 99u);
  EXPECT_EQ(gRankingData.matchRecord[2][13][2], 3u);
  EXPECT_EQ(gRankingData.bestScore[2][13], 0) << "no stage best from a boss battle";
}

TEST_F(ResultRoad, ArcadeRunGoesOnFromStagesOneToSix) {
  const Visit v = Play({.mode = 1, .stage = 3}, {{100, kDecide}}, [] {
    gReplayRecord.header.played[1] = gReplayRecord.header.played[2] = 1;
    gReplayRecord.header.score[1] = 111;
    gReplayRecord.log.words[1] = {1, 2, 3};
  });
  EXPECT_EQ(v.states, (std::vector<i32>{100, 900}));
  EXPECT_EQ(v.next, SCENE_GAME);
  EXPECT_EQ(gMenuSelection.startStage, 4u);
  EXPECT_EQ(gPlayState.stage, 4u);
  EXPECT_EQ(gReplayRecord.header.played[1], 1) << "the run's record is not reset";
  EXPECT_EQ(gReplayRecord.header.score[1], 111u);
  EXPECT_EQ(gReplayRecord.log.words[1].size(), 3u);
  EXPECT_EQ(gResultState.rankPosition, 11);
}

TEST_F(ResultRoad, FinishedArcadeRunListsEveryPlayedStageThenTheTotal) {
  struct Case {
    u32 stage, endReason;
  } cases[] = {{7, 0}, {4, 1}, {1, 1}};
  for (const Case& c : cases) {
    Ended e{.mode = 1, .stage = c.stage, .endReason = c.endReason};
    Play(e, {}, [&] {
      ReplayHeader& h = gReplayRecord.header;
      for (u32 i = 1; i < c.stage; ++i) {
        h.played[i] = 1;
        h.score[i] = 100 * i;
      }
    }, 3);
    const ResultState& s = gResultState;
    std::vector<std::pair<i32, i32>> list;
    for (const ArcadeTotalEntry& a : s.arcadeTotalList) list.push_back({a.stage, a.score});
    std::vector<std::pair<i32, i32>> want;
    i32 sum = 0;
    for (u32 i = 1; i < c.stage; ++i) want.push_back({(i32)i, 100 * (i32)i}), sum += 100 * (i32)i;
    want.push_back({(i32)c.stage, 1500});
    want.push_back({9, sum + 1500});
    EXPECT_EQ(list, want) << c.stage;
    EXPECT_EQ(s.arcadeFinal, 1);
    EXPECT_EQ(s.arcadeContinue, 0);
    EXPECT_EQ(gReplayRecord.header.totalScore, (u32)(sum + 1500));
  }
}

TEST_F(ResultRoad, ArcadeTotalRanksInItsDifficultysTable) {
  auto rows = [] {
    for (i32 r = 0; r < 10; ++r) gRankingData.ranking[1][r].score = 10000 - 1000 * r;  // 10000 .. 1000
  };
  // Stage 1 failed: the total is the stage's 1500, between rows 8 and 9.
  const Visit v = Play({.mode = 1, .stage = 1, .difficulty = 1, .endReason = 1},
                       {{100, kDecide}, {150, kDecide}, {200, {INPUT_LEFT, INPUT_UP, INPUT_MAIN}}, {510, kDoNotSave}},
                       rows);
  EXPECT_EQ(v.states, (std::vector<i32>{100, 150, 200, 510, 900}));
  EXPECT_EQ(v.next, SCENE_TITLE);
  EXPECT_EQ(gResultState.rankPosition, 9);
  EXPECT_EQ(gRankingData.ranking[1][9].score, 1500);
  EXPECT_EQ(gRankingData.ranking[1][8].score, 2000);
  // The Title's record view finds the row in the saved table.
  RankingDataLoad();
  EXPECT_EQ(gRankingData.ranking[1][9].score, 1500);

  // Below row 9: no entry.
  const Visit low = Play({.mode = 1, .stage = 1, .difficulty = 1, .endReason = 1, .results = {0, 0, 0, 0, 999, 5}},
                         {{100, kDecide}, {150, kDecide}, {510, kDoNotSave}}, rows);
  EXPECT_EQ(low.states, (std::vector<i32>{100, 150, 510, 900}));
  EXPECT_EQ(gResultState.rankPosition, 10);
  EXPECT_EQ(gRankingData.ranking[1][9].score, 1000);

  // Playback ranks nothing and leaves the rows as they are.
  const Visit back = Play({.mode = 1, .replayKind = 1, .stage = 1, .difficulty = 1, .endReason = 1},
                          {{100, kDecide}, {150, kDecide}}, rows);
  EXPECT_EQ(back.states, (std::vector<i32>{100, 150, 900}));
  EXPECT_EQ(gResultState.rankPosition, 11);
  EXPECT_EQ(gRankingData.ranking[1][9].score, 1000);
}

TEST_F(ResultRoad, ArcadePlaybackGoingOnLeavesTheTallyByItself) {
  const Visit v = Play({.mode = 1, .replayKind = 1, .stage = 2}, {}, [] {
    gReplayRecord.header.mode = 1;
    gReplayRecord.header.played[3] = 1;
  });
  EXPECT_EQ(v.states, (std::vector<i32>{100, 900}));
  EXPECT_EQ(v.next, SCENE_GAME);
  EXPECT_EQ(gMenuSelection.startStage, 3u);
  // The last frame of the tally ends with the timer at 501: the handler saw it pass 500 on the
  // update after.
  size_t last100 = 0;
  while (last100 + 1 < v.timers.size() && v.timers[last100 + 1] != 1) ++last100;
  EXPECT_EQ(v.timers[last100], 501);
  EXPECT_EQ(last100, 500u);
}

TEST_F(ResultRoad, UnlockNoticesShowAfterTheTallyOfAnArcadeRunGoingOn) {
  const Visit v = Play({.mode = 1, .stage = 3, .results = {0, 0, 0, 0, 0, 0}}, {{100, kDecide}, {600, {INPUT_MAIN, INPUT_MAIN}}},
                       [] { gSystemData.weaponEditUnlocked = 0; });
  EXPECT_EQ(v.states, (std::vector<i32>{100, 600, 900}));
  EXPECT_EQ(v.next, SCENE_GAME);
  EXPECT_EQ(gSystemData.weaponUnlocked[84], 1);
  EXPECT_EQ(gSystemData.weaponEditUnlocked, 1);
}

}  // namespace
