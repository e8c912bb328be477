// Effects (slash arcs, blasts, emitters), drawn by layer.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "engine/types.h"

// One effect; callers that need more than EffectCreate's table write the new record at once.
struct EffectRecord {
  i32 type;
  i32 age;       // negative: a delay, neither updated nor drawn
  i32 sourceId;  // what made it, or what it follows
  u32 layer;     // the draw pass (0x10, 0x20, 0x40, 0x80)
  f32 pos[3];
  i32 aux;
  f32 scale;
  f32 alpha;
  f32 angle;  // the heading
  f32 spin;   // the drawn rotation
  f32 rate;   // the per-type speed or step
  i32 extra;
};
extern std::vector<EffectRecord> EffectList;

class Texture;

// The effect module's textures that other draws borrow (the caution markers of the floating
// words, the player aura's "shield"); loaded by EffectInit, released by EffectExit.
struct EffectTextures {
  Texture* shield;
  Texture* shotit;
  Texture* shotitB;
  Texture* shotitC;
};
extern EffectTextures gEffectTextures;

void EffectInit();
void EffectExit();
void EffectUpdate();
void EffectDraw(u32 layer);
// Index of the new effect, or -1 for a type it does not know.
i32 EffectCreate(i32 type, const Vector3* position, f32 angle, i32 sourceId, i32 initialAge);
