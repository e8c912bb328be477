// Particles.
#pragma once

void ParticleInit();
void ParticleExit();
void ParticleUpdate();
void ParticleDraw();
