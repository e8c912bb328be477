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
