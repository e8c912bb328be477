// Effects (slash arcs, blasts, emitters), drawn by layer.
#pragma once
#include "engine/matrix.h"
#include "engine/types.h"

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
