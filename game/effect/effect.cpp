// The effect and smoke pools are empty until the modules that make effects are built.
#include "game/effect/effect.h"

void EffectInit() {}
void EffectExit() {}
void EffectUpdate() {}
void EffectDraw(u32) {}
void SmokeInit() {}
void SmokeExit() {}
void SmokeUpdate() {}
void SmokeDraw(u32) {}

EffectTextureSet EffectTextures;
i32 EffectCreate(i32, const f32*, f32, u32, i32) { return -1; }
