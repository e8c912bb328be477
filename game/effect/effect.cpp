// The effect and smoke pools are empty until the modules that make effects are built.
#include "game/effect/effect.h"

void EffectInit() {}
void EffectExit() {}
void EffectUpdate() {}
void EffectDraw(u32) {}
i32 EffectCreate(i32, const Vector3*, f32, i32, i32) { return -1; }
void SmokeInit() {}
void SmokeExit() {}
void SmokeUpdate() {}
void SmokeDraw(u32) {}
i32 SmokeCreate(const Vector3*, i32, f32, i32, i32) { return -1; }

EffectTextureSet EffectTextures;
