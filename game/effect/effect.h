// Effects (slash arcs, blasts, emitters) and smoke puffs, drawn by layer.
#pragma once
#include "engine/matrix.h"
#include "engine/types.h"

void EffectInit();
void EffectExit();
void EffectUpdate();
void EffectDraw(u32 layer);
// Index of the new effect, or -1 for a type it does not know.
i32 EffectCreate(i32 type, const Vector3* position, f32 angle, i32 sourceId, i32 initialAge);
void SmokeInit();
void SmokeExit();
void SmokeUpdate();
void SmokeDraw(u32 layer);
// Index of the new puff, or -1 for a type it does not know.
i32 SmokeCreate(const Vector3* position, i32 type, f32 angle, i32 sourceId, i32 initialAge);

class Texture;
// The effect textures that other draws borrow (the player aura and the barrier ring: "shield").
struct EffectTextureSet {
  Texture* shield;
};
extern EffectTextureSet EffectTextures;
