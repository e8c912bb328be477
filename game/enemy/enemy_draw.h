// The enemy draw pass of one draw layer, the arrows at the screen's edge that point at enemies
// out of view, and the boss's life gauge.
#pragma once
#include "engine/types.h"

// Sets the enemy render states and hands every record of the layer, in table order, to the
// stage's boss draw (unique ID 11) or enemy draw.
void EnemyDraw(u32 layer);
void EnemyEdgeArrowDraw();
// The arrow of one record at a world edge point, pointing along the angle (radians).
void EnemyEdgeArrowMark(i32 index, const f32* edgePoint, f32 angle);
void BossGaugeDraw();
