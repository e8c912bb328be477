#include "game/shell/evaluation.h"

#include "engine/app_frame.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"

namespace {

// Clear time in whole seconds; 0.01666 rather than 1/60, so 60 frames still count as 0.
i32 ClearSeconds() { return (i32)((f32)gPlayState.playFrames * 0.01666f); }

i32 Trunc(i32 difference, f32 factor) { return (i32)((f32)difference * factor); }

struct StoryRow {
  i32 thresholds;  // how many defeat thresholds the stage has
  i32 defeat[3];   // thresholds of the defeat value, best first
  i32 base[4];     // base at each threshold; base[thresholds] below them all
  i32 T;
  f32 fast, slow;
  i32 H;
  f32 factorNear, factorFar;
  i32 L;
};

// Columns: number of defeat thresholds, the thresholds, their bases, time reference, fast and slow slope, shield
// reference, shield factor at t <= L and t > L, L.
const StoryRow kStory[9] = {
    {},
    {3, {75, 70, 65}, {1000, 900, 800, 600}, 170, 5, 2, 900, 1, 0.5f, 800},
    {3, {60, 55, 50}, {1000, 900, 800, 600}, 200, 4, 1.75f, 850, 1, 0.5f, 750},
    {3, {50, 45, 40}, {1000, 900, 800, 600}, 0, 4, 1.75f, 800, 1, 0.5f, 750},  // T by difficulty
    {3, {55, 50, 45}, {1000, 900, 800, 600}, 230, 4, 1.5f, 850, 1, 0.5f, 750},
    {3, {85, 80, 75}, {1000, 900, 800, 600}, 310, 4, 1.5f, 850, 1, 0.5f, 750},
    {3, {68, 63, 58}, {1000, 900, 800, 600}, 280, 4, 1.5f, 800, 1, 0.5f, 750},
    {2, {200, 100, 0}, {1000, 700, 400, 0}, 210, 5, 2.5f, 850, 1, 0.5f, 750},
    {0, {0, 0, 0}, {1000, 0, 0, 0}, 250, 5, 2.5f, 800, 1, 0.5f, 750},
};

struct BattleRow {
  i32 stage;
  i32 Tfourth, Tother;
  i32 H;
  f32 factorNear, factorFar;
  i32 L;
};

// Columns: stage, time reference at difficulty 3 and otherwise, shield reference, shield
// factor at t <= L and t > L, L. Slopes are 10 and 5 for every battle.
const BattleRow kBattle[] = {
    {10, 120, 60, 900, 1, 0.75f, 800},     {11, 140, 90, 850, 1, 0.75f, 750},
    {12, 140, 100, 850, 1.25f, 0.75f, 750}, {13, 120, 80, 850, 1.25f, 0.75f, 750},
    {14, 160, 110, 900, 1, 0.75f, 800},    {15, 180, 100, 850, 1.25f, 0.75f, 750},
    {17, 150, 120, 850, 1.25f, 0.75f, 750}, {18, 200, 120, 850, 1.25f, 0.75f, 750},
};

i32 Grade(i32 v) {
  if (v > 930) return 0;
  if (v > 800) return 1;
  if (v > 600) return 2;
  if (v > 400) return 3;
  return 4;
}

}  // namespace

i32 TimeBonus() {
  const PlayState& ps = gPlayState;
  if (ps.endReason != 0 || ps.stage < 1 || ps.stage > 8) return 0;
  const i32 t = ClearSeconds();
  i32 bonus = 0;
  switch (ps.stage) {
    case 1: bonus = 35500 - 150 * t; break;
    case 2: bonus = 34000 - 120 * t; break;
    case 3:
      if (ps.difficulty == 0) bonus = 100 * (330 - t);
      else if (ps.difficulty == 1) bonus = 100 * (340 - t);
      else if (ps.difficulty == 2) bonus = 100 * (350 - t);
      else bonus = 0;
      break;
    case 4: bonus = 35300 - 110 * t; break;
    case 5: bonus = 37900 - 90 * t; break;
    case 6: bonus = 100 * (380 - t); break;
    case 7: bonus = 28900 - 90 * t; break;
    case 8: bonus = 100 * (350 - t); break;
  }
  return bonus > 10000 ? 10000 : bonus;
}

i32 EvaluateResult() {
  const PlayState& ps = gPlayState;
  i32 index = PlayerFindById(ManualPlayerId);
  if (index < 0) {
    WriteLog("▲マニュアルプレイヤーをロストしました。\n");
    return 5;
  }
  if (ps.endReason != 0) return 5;
  const PlayerRecord& player = PlayerList[(size_t)index];
  const i32 t = ClearSeconds();
  const i32 h = player.hp;
  const i32 d = player.rewardSum;
  const u32 stage = ps.stage;

  i32 value = 1000;
  i32 grade = 0;
  bool graded = true;
  if (stage >= 1 && stage <= 8) {
    const StoryRow& r = kStory[stage];
    value = r.base[r.thresholds];
    for (int k = 0; k < r.thresholds; ++k) {
      if (d >= r.defeat[k]) {
        value = r.base[k];
        break;
      }
    }
    if (stage == 8) {
      value += Trunc(250 - t, t < 290 ? r.fast : r.slow);
    } else if (stage == 3) {
      if (ps.difficulty <= 2) {
        const i32 T = 230 + 10 * (i32)ps.difficulty;
        value += Trunc(T - t, t < T ? r.fast : r.slow);
      }
    } else {
      value += Trunc(r.T - t, t < r.T ? r.fast : r.slow);
    }
    if (value > 1100) value = 1100;
    value += Trunc(h - r.H, t > r.L ? r.factorFar : r.factorNear);
  } else {
    const BattleRow* row = nullptr;
    for (const BattleRow& b : kBattle)
      if ((u32)b.stage == stage) row = &b;
    if (row) {
      const i32 T = ps.difficulty == 3 ? row->Tfourth : row->Tother;
      value = 1000 + Trunc(T - t, t < T ? 10.0f : 5.0f);
      if (value > 1100) value = 1100;
      value += Trunc(h - row->H, t > row->L ? row->factorFar : row->factorNear);
    } else {
      graded = false;  // tutorial, 9, 16 and anything outside the stages: grade 0
    }
  }
  if (graded) grade = Grade(value);
  WriteLog("リザルト評価値 time=[%d] shield=[%d] defeat=[%d] valu[%d]\n", t, h, d, value);
  return grade;
}
