#include "game/effect/particle.h"

void ParticleInit() {}
void ParticleExit() {}
void ParticleUpdate() {}
void ParticleDraw() {}
void ParticleCreate(i32, i32, u32, i32, const f32*, f32) {}
