// The steps every beam behaviour is built from.
#include "game/shot/beam_step.h"

#include <cmath>

#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/effect/spark.h"
#include "game/player/player_list.h"
#include "game/shell/play_hud.h"
#include "game/shot/flash.h"
#include "engine/random.h"

void BeamMove(i32 i) {
  BeamRecord& b = BeamAt(i);
  b.position.x += cosf(b.heading) * b.speed;
  b.position.y += sinf(b.heading) * b.speed;
}

i32 BeamTrail(i32 i, TypeId kind) {
  const BeamRecord& b = BeamAt(i);
  // The position is copied out because BeamCreate may move the pool and leave b dangling.
  Vector3 at = b.position;
  return BeamCreate(kind, &at, b.heading, b.owner, 0, b.side);
}

// Callers compare the result with i before touching the record again: after a removal, index i
// holds the next beam or none.
i32 BeamFade(i32 i, f32 a) {
  BeamRecord& b = BeamAt(i);
  b.alpha -= a;
  return b.alpha <= 0.0f ? BeamRemove(i) : i;
}

bool BeamOut(i32 i, f32 m) { return !GameInView(&BeamAt(i).position.x, m); }

i32 BeamRemove(i32 i) {
  BeamList.erase(BeamList.begin() + i);
  // Later beams slide down one slot, so i - 1 lets the update loop's ++i land on the one now at i.
  // Removing index 0 gives -1, and the loop goes on at 0.
  return i - 1;
}

i32 BeamTargetPlayer(i32 i) { return PlayerFindById(BeamAt(i).target); }

f32 BeamAimAt(i32 i, i32 player) {
  const BeamRecord& b = BeamAt(i);
  const PlayerRecord& p = PlayerList[(size_t)player];
  return atan2f(p.position.y - b.position.y, p.position.x - b.position.x);
}

void BeamTurn(i32 i, f32 s) {
  i32 p = BeamTargetPlayer(i);
  if (p < 0) return;
  f32 aim = BeamAimAt(i, p);
  AngleTurnToward(&BeamAt(i).heading, aim, s);
}

void BeamFlicker(i32 i) {
  f32 r = GetRandomFloat(-0.15f, 0.15f);
  // The scale is set afresh, not added to, so repeated calls stay between 0.85 and 1.15.
  BeamAt(i).scale = 1.0f + r;
}

void BeamSpin(i32 i, f32 a) {
  BeamRecord& b = BeamAt(i);
  b.facing += a;
  // One subtraction is enough for steps up to a full turn: 3.1 + 0.1 = 3.2 becomes about -3.08.
  if (b.facing > kPi) b.facing -= kTwoPi;
}

i32 BeamEffect(i32 i, i32 kind, f32 angle) {
  const BeamRecord& b = BeamAt(i);
  Vector3 at = b.position;
  return EffectCreate(kind, &at, angle, (i32)b.owner, 0);
}

i32 BeamFlash(i32 i, i32 kind, f32 angle, ShotSide side) {
  const BeamRecord& b = BeamAt(i);
  Vector3 at = b.position;
  return FlashCreate(kind, &at, angle, b.owner, -1, side);
}

void BeamSparks(i32 i, i32 kind, i32 red, i32 green, i32 blue, i32 life, i32 count, f32 angle) {
  const BeamRecord& b = BeamAt(i);
  Vector3 at = b.position;
  SparkCreate(&at, kind, red, green, blue, life, count, angle, (i32)b.owner);
}

void BeamParticles(i32 i, i32 kind, i32 count, f32 angle) {
  const BeamRecord& b = BeamAt(i);
  Vector3 at = b.position;
  ParticleCreate(0, count, (i32)b.owner, kind, &at, angle);
}

void BeamPull(i32 i, const f32* centre, f32 factor) {
  BeamRecord& b = BeamAt(i);
  // Factor 1 leaves the beam in place and 0 puts it on the centre: with centre 100, beam 140 and
  // factor 0.5, x becomes 120. Calls in successive frames compound.
  b.position.x = centre[0] + (b.position.x - centre[0]) * factor;
  b.position.y = centre[1] + (b.position.y - centre[1]) * factor;
}
