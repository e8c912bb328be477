// What a result of live play earns: weapons for the loadout, stage 8 on a difficulty, the match
// mode, the fourth difficulty and the weapon setting; and the notices that announce them.
#include "engine/primitive2d.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/frontend/result.h"
#include "game/frontend/scene_frame.h"
#include "game/frontend/weapon_list.h"
#include "game/player/action_table.h"
#include "game/shell/comment.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"

namespace {

// A weapon granted once the result count reaches count, or by a stage result: on stage (-1
// none) with an evaluation of at most evaluation (6: any) and a difficulty of at least
// difficulty.
struct WeaponGrant {
  // Indexes weaponUnlocked and is also what goes into the unlock list, so it has to stay below
  // UNLOCK_STAGE8 for the notice to tell a weapon from the other unlocks.
  i32 action;
  u32 count;
  i32 stage;
  i32 evaluation;
  i32 difficulty;
};

// Table order is also the order in which new weapons are announced.
constexpr WeaponGrant kWeaponGrants[20] = {
    {59, 5, -1, 0, 0},    {55, 10, -1, 0, 0},  {102, 15, -1, 0, 0}, {120, 20, -1, 0, 0},
    {115, 25, 1, 1, 0},   {89, 45, 2, 1, 0},   {84, 30, 3, 1, 0},   {111, 55, 3, 1, 1},
    {73, 30, 4, 1, 0},    {99, 60, 4, 1, 1},   {106, 40, 5, 1, 0},  {79, 50, 5, 1, 1},
    {93, 70, 6, 1, 1},    {156, 75, 15, 6, 3}, {150, 85, 10, 6, 3}, {164, 65, 13, 6, 3},
    {187, 90, 14, 6, 3},  {170, 80, 8, 6, 0},  {180, 95, 17, 6, 3}, {192, 100, 18, 6, 3},
};

}  // namespace

// Each grant is guarded by its own saved flag, so only what is new enters unlockList, and calling
// this again with the same result adds nothing.
void ResultUnlockCheck() {
  ResultState& s = gResultState;
  SystemData& sys = gSystemData;
  const PlayState& ps = gPlayState;
  const u32 c = sys.resultCount;
  const i32 st = (i32)ps.stage, e = (i32)ps.results[RESULT_EVALUATION], d = (i32)ps.difficulty;
  for (const WeaponGrant& g : kWeaponGrants) {
    // A lower evaluation is the better one. Action 89 comes from stage 2 with an evaluation of 0
    // or 1 on any difficulty, or from 45 results whatever the stage.
    const bool byStage = g.stage >= 0 && st == g.stage && e <= g.evaluation && d >= g.difficulty;
    if (!(c >= g.count || byStage)) continue;
    if (sys.weaponUnlocked[g.action] != 0) continue;
    sys.weaponUnlocked[g.action] = 1;
    s.unlockList.push_back(g.action);
  }
  const bool stage7Cleared = st == 7 && e <= 4;
  // An out-of-range difficulty falls back to row 0 of stageOpen.
  const u32 dd = ps.difficulty < 4 ? ps.difficulty : 0;
  if (stage7Cleared && sys.stageOpen[dd][8] == 0) {
    sys.stageOpen[dd][8] = 1;
    s.unlockList.push_back(UNLOCK_STAGE8);
  }
  if (stage7Cleared && sys.matchUnlocked == 0) {
    s.unlockList.push_back(UNLOCK_MATCH_MODE);
    sys.matchUnlocked = 1;
  }
  // Two ways lead here: clearing stage 7 on difficulty 2, or reaching 50 results.
  if (((stage7Cleared && d == 2) || c >= 50) && sys.fourthDifficultyUnlocked == 0) {
    s.unlockList.push_back(UNLOCK_FOURTH_DIFFICULTY);
    sys.fourthDifficultyUnlocked = 1;
  }
  // Carries no condition besides its flag, so the first check that finds it locked grants it.
  if (sys.weaponEditUnlocked == 0) {
    s.unlockList.push_back(UNLOCK_WEAPON_SETTING);
    sys.weaponEditUnlocked = 1;
  }
  // This flag and the stage opened below are set without a notice.
  if (st == 8 && e <= 4) sys.finalStageCleared = 1;
  // Mode 2 opens the same stage in row 3, the fourth difficulty, whichever difficulty was played.
  if (ps.mode == 2 && e <= 2 && ps.stage < kStageCount) sys.stageOpen[3][ps.stage] = 1;
}

void ResultUnlockNoticeUpdate() {
  ResultState& s = gResultState;
  if (!MenuPressed(s.input, MenuDecide)) return;
  // The size is made signed before 1 is taken off: an empty list then gives -1 and goes straight
  // to leaving.
  if (s.choice < (i32)s.unlockList.size() - 1) {
    ++s.choice;
    // Restarts the fade so that the next notice comes in from nothing.
    s.alpha.unlockNotice = 0.0f;
  } else {
    s.state = RESULT_LEAVING;
    s.stateTimer = 0;
    CommentSet("COM_NONE", 0);
    FadeSet(1);
  }
  SoundEffectPlay(MENU_SOUND_DECIDE);
}

void ResultUnlockNoticeDraw() {
  const ResultState& s = gResultState;
  const f32 j = s.alpha.unlockNotice;
  if (j == 0.0f || s.unlockList.empty()) return;
  const i32 id = s.unlockList[(size_t)(s.choice < (i32)s.unlockList.size() ? s.choice : 0)];
  // The band follows its own alpha, which stepping to the next notice does not reset.
  ResultPanelBandDraw(s.alpha.unlockPanel, 7);
  const i32 d20 = 20 - (i32)(20.0f * j);
  const u32 grey = SceneColour(SceneAlphaByte(j, 255.0f), 0x646464);
  Begin2D(BLEND_NORMAL);
  DrawLine(150.0f, (f32)(200 - d20), 640.0f, (f32)(200 - d20), grey);
  DrawLine(150.0f, (f32)(280 + d20), 640.0f, (f32)(280 + d20), grey);
  End2D();
  const u32 white = SceneColour(SceneAlphaByte(j, 255.0f), 0xFFFFFF);
  if (id < UNLOCK_STAGE8) {
    ResultPictureDraw(s.system, RECT{260, 220, 500, 260}, RECT{512, 50, 991, 129}, white);
    // An action outside the table is drawn with weapon number 0.
    const u32 n = id >= 0 && id < kPlayerActionCount ? WeaponRecordTable[id].weaponNumber : 0;
    ResultPictureDraw(s.weaponPlate, RECT{325, 220, 485, 244}, WeaponPlateCell(n), white);
  } else {
    // The text rows are 30 pixels apart and must follow the order of the unlock ids: k 2 reads y
    // 200 to 229.
    const i32 k = id - UNLOCK_STAGE8;
    ResultPictureDraw(s.system, RECT{180, 225, 580, 255}, RECT{500, 140 + 30 * k, 899, 169 + 30 * k}, white);
  }
}
