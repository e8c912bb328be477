#include "game/effect/particle.h"

void ParticleInit() {}
void ParticleExit() {}
void ParticleUpdate() {}
void ParticleDraw() {}
void ParticleCreate(i32, i32, i32, i32, const Vector3*, f32) {}
