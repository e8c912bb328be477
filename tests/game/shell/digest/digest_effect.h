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

// The pools' fields, in the order they feed the digest.
inline auto DigestFieldsOf(const EffectRecord*) {
  using R = EffectRecord;
  // The pointer parameter has no name because only its type counts: it picks the overload, and
  // nothing is read through it. What comes back is a tuple of member pointers, so one list serves
  // whichever record it is applied to.
  return std::tuple{&R::type,  &R::age,   &R::sourceId, &R::layer, &R::pos,  &R::aux,
                    &R::scale, &R::alpha, &R::angle,    &R::spin,  &R::rate, &R::extra};
}
inline auto DigestFieldsOf(const SmokeRecord*) {
  using R = SmokeRecord;
  // A field added to the record is not picked up by itself. Until it is listed here, a difference
  // confined to it leaves the digest unchanged.
  return std::tuple{&R::type, &R::age,   &R::sourceId, &R::layer, &R::position, &R::scale,
                    &R::alpha, &R::tone, &R::angle,    &R::spin,  &R::rate,     &R::blendMode};
}
inline auto DigestFieldsOf(const SparkRecord*) {
  using R = SparkRecord;
  return std::tuple{&R::type,   &R::red,   &R::green,     &R::blue,            &R::trailLength,
                    &R::age,    &R::sourceId, &R::alpha,  &R::trail,           &R::direction,
                    &R::targetDirection, &R::turnStep, &R::speed};
}
inline auto DigestFieldsOf(const ParticleRecord*) {
  using R = ParticleRecord;
  return std::tuple{&R::type,     &R::age,       &R::sourceId, &R::alpha,  &R::pitch, &R::roll, &R::position,
                    &R::direction, &R::speed,    &R::growth,   &R::scale};
}
inline auto DigestFieldsOf(const MessageRecord*) {
  using R = MessageRecord;
  return std::tuple{&R::kind, &R::position, &R::age, &R::enemyId};
}
inline auto DigestFieldsOf(const BlurState*) {
  using R = BlurState;
  return std::tuple{&R::active, &R::level, &R::maxAlpha, &R::frames, &R::captured, &R::blendMode};
}
// The model pointer is left out: an address differs between runs.
inline auto DigestFieldsOf(const AfterImage*) {
  using R = AfterImage;
  // Blue goes in before green here; digests logged by two builds can be compared only if both keep
  // the same order.
  return std::tuple{&R::pass,  &R::position, &R::angle, &R::flip, &R::blendMode,
                    &R::alpha, &R::red,      &R::blue,  &R::green};
}

// The order of the pools is part of the result, so a pool added or moved makes digests logged
// earlier incomparable. gBlur is a single state fed through its own field list.
inline void DigestEffects(Digest& d) {
  Feed(d, EffectList);
  Feed(d, SmokeList);
  Feed(d, SparkList);
  Feed(d, ParticleList);
  Feed(d, MessageList);
  Feed(d, gBlur);
  Feed(d, AfterImageList);
}
