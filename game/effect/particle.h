// Particles.
#pragma once
#include "engine/types.h"

void ParticleInit();
void ParticleExit();
void ParticleUpdate();
void ParticleDraw();
void ParticleCreate(i32 initialAge, i32 count, u32 sourceId, i32 type, const f32* pos, f32 angle);
