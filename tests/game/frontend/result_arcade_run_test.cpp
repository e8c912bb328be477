// A live arcade run played headless through the real scenes: stage 1 cleared, the result going
// on to stage 2, stage 2 failed, the total ranked with a typed name and the replay saved under
// that name. The saved file then loads and plays back the same frame for frame, and the
// playback's results leave the ranking as it was.
#include <algorithm>
#include <climits>
#include <cstring>

#include "game/frontend/result.h"
#include "game/shell/game_scene.h"
#include "game/shell/replay.h"
#include "game/shell/save_data.h"
#include "tests/game/frontend/frontend_fixture.h"
#include "tests/game/shell/digest/play_digest.h"

namespace {

constexpr u32 kStageFrames = 180;

void (*g_stageScript)() = nullptr;

// The stage's own script, ended after a fixed number of frames: stage 1 cleared, others failed.
void ShortStageScript() {
  if (g_stageScript) g_stageScript();
  if (gPlayState.frameIndex == kStageFrames) {
    gPlayState.endReason = gPlayState.stage == 1 ? 0 : 1;
    gPlayState.endRequest = 1;
  }
}

InputMask StageWord(u32 frameIndex) {
  InputMask w = 0;
  switch ((frameIndex / 13) % 4) {
    case 0: w |= INPUT_RIGHT; break;
    case 1: w |= INPUT_UP; break;
    case 2: w |= INPUT_LEFT | INPUT_DOWN; break;
    default: break;
  }
  if ((frameIndex / 7) % 3 == 0) w |= INPUT_MAIN;
  return w;
}

struct StageFrame {
  u32 stage;
  u64 digest;
  bool operator==(const StageFrame&) const = default;
};

bool PlayFrame(std::vector<StageFrame>* frames) {
  if (gSceneState.current != SCENE_GAME || gSceneState.needsInit) return false;
  if (gPlayState.hooks.script != ShortStageScript) {
    g_stageScript = gPlayState.hooks.script;
    gPlayState.hooks.script = ShortStageScript;
  }
  frames->push_back({gPlayState.stage, PlayDigest()});
  return true;
}

// The keys of the Result scene: the ranking name is letters 0 and 1 then the end cell; the
// replay is saved and its name finished at once (from the first cell, left then up is the end).
struct ResultKeys {
  std::vector<i32> states;  // visited, in order
  size_t rankingStep = 0, replayStep = 0;
  bool save = true;
  void Note() {
    if (states.empty() || states.back() != gResultState.state) states.push_back(gResultState.state);
  }
  InputMask Next() {
    const ResultState& s = gResultState;
    Note();
    static const InputMask kRanking[] = {INPUT_MAIN, INPUT_RIGHT, INPUT_MAIN, INPUT_LEFT, INPUT_LEFT, INPUT_UP, INPUT_MAIN};
    static const InputMask kReplay[] = {INPUT_LEFT, INPUT_UP, INPUT_MAIN};
    switch (s.state) {
      case RESULT_RANKING_ENTRY: return rankingStep < 7 ? kRanking[rankingStep++] : 0;
      case RESULT_REPLAY_NAME: return replayStep < 3 ? kReplay[replayStep++] : 0;
      case RESULT_REPLAY_PROMPT: return save ? INPUT_MAIN : INPUT_DASH;
      case RESULT_LEAVING: return 0;
      default: return INPUT_MAIN;
    }
  }
};

}  // namespace

class ResultArcadeRun : public FrontEnd {};

TEST_F(ResultArcadeRun, RankedSavedAndPlayedBackTheSame) {
  std::vector<StageFrame> live;
  std::vector<std::vector<i32>> liveVisits;
  ResultKeys keys;
  InputMask last = 0;
  Run([&](int n) {
        InputMask word = 0;
        if (n == 0) {
          gSystemData.weaponEditUnlocked = 1;
          for (auto& table : gRankingData.ranking)
            for (RankingRow& row : table) row.score = INT_MIN;
          StartStageNext(1, 1, 0, 0);
        } else if (PlayFrame(&live)) {
          if (!keys.states.empty()) {
            liveVisits.push_back(keys.states);
            keys.states.clear();
          }
          word = StageWord(gPlayState.frameIndex + 1);
        } else if (gSceneState.current == SCENE_RESULT && !gSceneState.needsInit) {
          if (last == 0) word = keys.Next();
        } else if (gSceneState.current == SCENE_TITLE) {
          liveVisits.push_back(keys.states);
          QuitApplication();
        }
        last = word;
        harness::HoldWord(word);
      }, 6000);
  ASSERT_EQ(liveVisits.size(), 2u);
  // Stage 1 goes on to stage 2 with no prompt (the notices of what it unlocked between).
  EXPECT_EQ(liveVisits[0].front(), 100);
  EXPECT_EQ(liveVisits[0].back(), 900);
  EXPECT_EQ(std::count(liveVisits[0].begin(), liveVisits[0].end(), 510), 0);
  EXPECT_EQ(liveVisits[1], (std::vector<i32>{100, 150, 200, 510, 500, 520, 900}));
  ASSERT_EQ(live.size(), 2 * kStageFrames);
  EXPECT_EQ(live.front().stage, 1u);
  EXPECT_EQ(live.back().stage, 2u);

  const ReplayHeader& h = gReplayRecord.header;
  const RankingRow row = gRankingData.ranking[0][0];
  EXPECT_EQ(gResultState.rankPosition, 0);
  EXPECT_EQ(row.score, (i32)h.totalScore);
  EXPECT_EQ(h.totalScore, h.score[1] + h.score[2]);
  const std::vector<u32> name = {0, 1, 73, 73, 73, 73, 73};
  EXPECT_EQ(std::vector<u32>(row.name, row.name + 7), name);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(row.weapon[k], h.loadout[2][k]);
  EXPECT_EQ(gRankingData.ranking[0][1].score, INT_MIN);
  const RankingData ranking = gRankingData;

  // The saved file: the ranking name, both stages and their words.
  ReplayRecord saved{};
  char path[kSavePathSize];
  SavePath(path, "replay\\tesk000.rpl");
  ASSERT_TRUE(ReplayLoad(&saved.header, path, &saved.log));
  EXPECT_EQ(std::vector<u32>(saved.header.playerName, saved.header.playerName + 7), name);
  EXPECT_EQ(saved.header.mode, 1u);
  EXPECT_EQ(saved.header.played[1], 1);
  EXPECT_EQ(saved.header.played[2], 1);
  EXPECT_EQ(saved.header.totalScore, h.totalScore);
  EXPECT_EQ(saved.log.words[1], gReplayRecord.log.words[1]);
  EXPECT_EQ(saved.log.words[2], gReplayRecord.log.words[2]);

  std::vector<StageFrame> back;
  std::vector<std::vector<i32>> backVisits;
  keys = ResultKeys{};
  keys.save = false;
  last = 0;
  Run([&](int n) {
        InputMask word = 0;
        if (n == 0) {
          gReplayRecord = saved;
          StartStageNext(1, 1, 0, 1);
        } else if (PlayFrame(&back)) {
          if (!keys.states.empty()) {
            backVisits.push_back(keys.states);
            keys.states.clear();
          }
        } else if (gSceneState.current == SCENE_RESULT && !gSceneState.needsInit) {
          // The first result goes on by itself; the last is decided through.
          if (!gResultState.arcadeFinal)
            keys.Note();
          else if (last == 0)
            word = keys.Next();
        } else if (gSceneState.current == SCENE_TITLE) {
          backVisits.push_back(keys.states);
          QuitApplication();
        }
        last = word;
        harness::HoldWord(word);
      }, 6000);
  ASSERT_EQ(backVisits.size(), 2u);
  EXPECT_EQ(backVisits[0], (std::vector<i32>{100, 900}));
  EXPECT_EQ(backVisits[1], (std::vector<i32>{100, 150, 900}));
  ASSERT_EQ(back.size(), live.size());
  for (size_t i = 0; i < live.size(); ++i) ASSERT_EQ(back[i], live[i]) << "first difference at play frame " << i;
  EXPECT_EQ(memcmp(&gRankingData.ranking, &ranking.ranking, sizeof ranking.ranking), 0);
  RankingDataLoad();
  EXPECT_EQ(memcmp(&gRankingData.ranking, &ranking.ranking, sizeof ranking.ranking), 0) << "the saved table too";
}
