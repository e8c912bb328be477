// Particles.
#pragma once
#include "engine/matrix.h"
#include "engine/types.h"

void ParticleInit();
void ParticleExit();
void ParticleUpdate();
void ParticleDraw();
// Appends count particles of the type around the angle.
void ParticleCreate(i32 initialAge, i32 count, i32 sourceId, i32 type, const Vector3* position, f32 angle);
