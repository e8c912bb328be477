// The Game scene's services around the play field: the camera that follows the heroine, the
// view and arena tests, the glowing edge of a round arena, and the tutorial banners.
#pragma once
#include "engine/types.h"

class Texture;

struct GCommentState {
  u8 active;
  i32 number;
  i32 state;  // 100 fading in, 200 holding, 900 fading out
  i32 timer;
  Texture* picture;
  Texture* glowPicture;
};
extern GCommentState gGComment;

void GameCameraUpdate();
// p: x, y in world units.
bool GameInView(const f32* p, f32 margin);
bool GameInViewX(const f32* p, f32 margin);
bool GameInViewY(const f32* p, f32 margin);
bool GameInArena(const f32* p, f32 margin);
bool GameInArenaCircle(const f32* p, f32 margin);
void GameDrawArenaEdge();
void GCommentInit();
void GCommentExit();
void GCommentShow(i32 number);
void GCommentUpdate();
void GCommentDraw();
void GameDrawEnemyGauges();
