// The per-frame rules of the effect types, grouped by family, and the helpers they share. Each
// rule works on EffectList[index], finds its record again by index after any creator call, and
// returns true when the record is to be erased.
#pragma once
#include "engine/types.h"
#include "game/effect/effect.h"
#include "game/shell/geometry.h"

// Each returns false when the type is not of its family (and then did nothing).
bool EffectFadeRule(i32 index, bool* erase);
bool EffectBlastRule(i32 index, bool* erase);
bool EffectStrikeRule(i32 index, bool* erase);
bool EffectEmitterRule(i32 index, bool* erase);

// position += (cos, sin)(a) x d; z stays.
void EffectTravel(EffectRecord& e, f32 a, f32 d);
// base + (GetRandomInt(0, range) mod 4): the picture flicker.
i32 EffectFlicker(i32 base, i32 range);
// The angle from the effect to the heroine; false (and nothing set) when she is missing.
bool EffectTowardHeroine(const Vector3& from, f32* angle);
// A circle of that radius, as the area queries take it.
HitArea EffectCircle(f32 radius);
