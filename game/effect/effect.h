// Effects (slash arcs, blasts, emitters) and smoke puffs, drawn by layer.
#pragma once
#include "engine/types.h"

void EffectInit();
void EffectExit();
void EffectUpdate();
void EffectDraw(u32 layer);
void SmokeInit();
void SmokeExit();
void SmokeUpdate();
void SmokeDraw(u32 layer);

class Texture;
// The effect textures that other draws borrow (the player aura and the barrier ring: "shield").
struct EffectTextureSet {
  Texture* shield;
};
extern EffectTextureSet EffectTextures;
// Index of the new effect, or -1 for a type without a case.
i32 EffectCreate(i32 type, const f32* pos, f32 angle, u32 sourceId, i32 initialAge);
