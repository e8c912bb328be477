// The effect pools (effects, smoke, sparks, particles, words, blur, after-images) part of the play digest.
#pragma once
#include "game/effect/effect.h"
#include "tests/game/shell/digest/digest.h"

// The effect list, field by field.
inline void DigestEffectList(Digest& d) {
  d.Value((u64)EffectList.size());
  for (const EffectRecord& e : EffectList) {
    d.Value(e.type);
    d.Value(e.age);
    d.Value(e.sourceId);
    d.Value(e.layer);
    DigestVector3(d, e.pos);
    d.Value(e.aux);
    d.Value(e.scale);
    d.Value(e.alpha);
    d.Value(e.angle);
    d.Value(e.spin);
    d.Value(e.rate);
    d.Value(e.extra);
  }
}

inline void DigestEffects(Digest& d) { DigestEffectList(d); }
