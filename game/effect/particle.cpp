#include "game/effect/particle.h"

void ParticleInit() {}
void ParticleExit() {}
void ParticleUpdate() {}
void ParticleDraw() {}
