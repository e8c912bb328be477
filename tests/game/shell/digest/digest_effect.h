// The effect pools (effects, smoke, sparks, particles, words, blur, after-images) part of the play digest.
#pragma once
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/message.h"
#include "game/effect/model_blur.h"
#include "game/effect/particle.h"
#include "game/effect/smoke.h"
#include "game/effect/spark.h"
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

inline void DigestSmoke(Digest& d) {
  d.Value(SmokeList.size());
  for (const SmokeRecord& s : SmokeList) {
    d.Value(s.type);
    d.Value(s.age);
    d.Value(s.sourceId);
    d.Value(s.layer);
    d.Value(s.position.x);
    d.Value(s.position.y);
    d.Value(s.position.z);
    d.Value(s.scale);
    d.Value(s.alpha);
    d.Value(s.tone);
    d.Value(s.angle);
    d.Value(s.spin);
    d.Value(s.rate);
    d.Value(s.blendMode);
  }
}

inline void DigestSparks(Digest& d) {
  d.Value(SparkList.size());
  for (const SparkRecord& s : SparkList) {
    d.Value(s.type);
    d.Value(s.red);
    d.Value(s.green);
    d.Value(s.blue);
    d.Value(s.trailLength);
    d.Value(s.age);
    d.Value(s.sourceId);
    d.Value(s.alpha);
    d.Value(s.trail.size());
    for (const Vector3& p : s.trail) {
      d.Value(p.x);
      d.Value(p.y);
      d.Value(p.z);
    }
    d.Value(s.direction);
    d.Value(s.targetDirection);
    d.Value(s.turnStep);
    d.Value(s.speed);
  }
}

inline void DigestParticles(Digest& d) {
  d.Value(ParticleList.size());
  for (const ParticleRecord& p : ParticleList) {
    d.Value(p.type);
    d.Value(p.age);
    d.Value(p.sourceId);
    d.Value(p.alpha);
    d.Value(p.pitch);
    d.Value(p.roll);
    d.Value(p.position.x);
    d.Value(p.position.y);
    d.Value(p.position.z);
    d.Value(p.direction);
    d.Value(p.speed);
    d.Value(p.growth);
    d.Value(p.scale);
  }
}

inline void DigestMessages(Digest& d) {
  d.Value(MessageList.size());
  for (const MessageRecord& m : MessageList) {
    d.Value(m.kind);
    d.Value(m.position);
    d.Value(m.age);
    d.Value(m.enemyId);
  }
}

inline void DigestBlur(Digest& d) {
  d.Value(gBlur.active);
  d.Value(gBlur.level);
  d.Value(gBlur.maxAlpha);
  d.Value(gBlur.frames);
  d.Value(gBlur.captured);
  d.Value(gBlur.blendMode);
}

// The model pointer is left out: an address differs between runs.
inline void DigestAfterImages(Digest& d) {
  d.Value(AfterImageList.size());
  for (const AfterImage& a : AfterImageList) {
    d.Value(a.pass);
    d.Value(a.position);
    d.Value(a.angle);
    d.Value(a.flip);
    d.Value(a.blendMode);
    d.Value(a.alpha);
    d.Value(a.red);
    d.Value(a.blue);
    d.Value(a.green);
  }
}

inline void DigestEffects(Digest& d) {
  DigestEffectList(d);
  DigestSmoke(d);
  DigestSparks(d);
  DigestParticles(d);
  DigestMessages(d);
  DigestBlur(d);
  DigestAfterImages(d);
}
