// Effects (slash arcs, blasts, emitters) and smoke puffs, drawn by layer.
#pragma once
#include "engine/matrix.h"
#include <vector>

#include "engine/types.h"

void EffectInit();
void EffectExit();
void EffectUpdate();
void EffectDraw(u32 layer);
// Index of the new effect, or -1 for a type it does not know.
i32 EffectCreate(i32 type, const Vector3* position, f32 angle, i32 sourceId, i32 initialAge);
// One smoke puff.
struct SmokeRecord {
  i32 type;
  i32 age;
  i32 sourceId;
  u32 layer;
  Vector3 position;
  f32 scale;
  f32 alpha;
  f32 tone;
  f32 angle;
  f32 spin;
  f32 rate;
  u32 blendMode;
};
// The live puffs in creation order; a creator may change the new puff's scale right away.
extern std::vector<SmokeRecord> SmokeList;

void SmokeInit();
void SmokeExit();
void SmokeUpdate();
void SmokeDraw(u32 layer);
// Index of the new puff, or -1 for a type it does not know.
i32 SmokeCreate(const Vector3* position, i32 type, f32 angle, i32 sourceId, i32 initialAge);
