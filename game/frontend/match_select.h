// Scene 10, the match mode's battle select: the boss battles as a curved list on the left with
// each battle's best time and evaluation, the boss's portrait on the right and the loadout
// chooser; it starts the chosen battle or goes back to the title.
#pragma once
#include <vector>

#include "engine/types.h"
#include "game/shell/input.h"

class Camera;
class Model;
class Texture;

struct MatchEntry {
  u32 battle;  // 0 to 8; the battle's StageIndex is 10 + battle
  u8 open;
  u32 bestEvaluation;  // 0 to 6, 6 none
  u32 bestTime;        // seconds, 0 none
};

enum MatchStep : i32 {
  MATCH_INTRO = 10,
  MATCH_CHOOSING = 100,
  MATCH_CHOOSER = 200,
  MATCH_LEAVING = 900,
  MATCH_STARTING = 990,
};

struct MatchState {
  i32 frameCounter;
  i32 state;
  i32 stateCounter;
  i32 cursor;  // position in list, kept between N and 2N
  f32 scroll;
  InputState input;
  std::vector<MatchEntry> list;  // three copies of the battles, one after the other
  i32 nextScene;
  f32 portraitAlpha, flash;
  Texture *system, *names, *ring, *stripe;
  std::vector<Texture*> letters;
  std::vector<Texture*> portraits[5];  // frame f of the nine characters, in battle order
  Model* sphere;
  Camera* camera;
};
extern MatchState gMatchState;

// Run-long scroll of the sphere's stripes.
extern f32 MatchStripeScroll;

// Fills list for the menu's difficulty.
void MatchListBuild();
// The length of one copy of the battles.
inline i32 MatchBattleCount() { return (i32)gMatchState.list.size() / 3; }
// The letter picture of one place of a best time: the digit's, or the missing-digit letter for
// no time and for a digit the ten digit pictures do not cover.
u32 MatchTimeLetter(u32 bestTime, i32 place);

void MatchInit();
void MatchExit();
void MatchDraw();
void MatchBackdropDraw();
void MatchFlashDraw();
void MatchPortraitDraw();
void MatchListDraw();
void MatchFrameDraw();
