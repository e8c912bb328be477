/*
 * Helpers that move, aim and fire enemy records, choose values by difficulty, link parents with
 * their children and play out a large enemy's long death. They keep no state of their own: records
 * sit in EnemyTable and are reached by index, and a record's stepTimer is the clock of its death
 * sequence. Each frame of that sequence runs the start effects and streams first, and on the final
 * frame the last burst, which ends by erasing the record. A behaviour must hand the index it gets
 * back to its caller, because erasing shifts the table.
 */
#include "game/enemy_ai/enemy_ai_frame.h"

#include <cassert>
#include <cmath>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/effect/particle.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/play_hud.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shot/beam.h"

i32 EnemyAiFindPlayer() {
  i32 p = PlayerFindById(ManualPlayerId);
  if (p < 0) WriteLog("▲マニュアルプレイヤーをロストしました。");
  return p;
}

void EnemyAiSpeedStep(i32 enemy) {
  EnemyRecord& e = EnemyTable[(size_t)enemy];
  e.position[0] += std::cos(e.heading) * e.speed;
  e.position[1] += std::sin(e.heading) * e.speed;
}

// Folds by one turn at most, so a step must stay below a full turn. An angle of 3.10 with step
// 0.25 reaches 3.35 and becomes about -2.93. Without foldLow, repeated negative steps let the
// angle run below -pi. A step of 0 only folds.
void EnemyAiSpin(i32 enemy, f32 step, bool foldLow) {
  constexpr f32 pi = 3.14159265f;
  EnemyRecord& e = EnemyTable[(size_t)enemy];
  e.angle += step;
  if (e.angle > pi) e.angle -= 2.0f * pi;
  if (foldLow && e.angle < -pi) e.angle += 2.0f * pi;
}

// Neither index is tested, so a caller must rule out a missing player first. The result lies
// between -pi and pi.
f32 EnemyAiAimAt(i32 enemy, i32 player) {
  const EnemyRecord& e = EnemyTable[(size_t)enemy];
  const PlayerRecord& p = PlayerList[(size_t)player];
  return std::atan2(p.position.y - e.position[1], p.position.x - e.position[0]);
}

Vector3 EnemyAiMuzzle(i32 enemy, f32 dx, f32 dy) {
  const EnemyRecord& e = EnemyTable[(size_t)enemy];
  f32 v[2] = {dx, dy};
  VectorRotate(v, e.angle);
  return Vector3{e.position[0] + v[0], e.position[1] + v[1], e.position[2]};
}

void EnemyAiBeamWithFlash(i32 enemy, i32 beamType, const Vector3& point, f32 angle, i32 effectType, i32 sound,
                          i32 frames) {
  i32 owner = EnemyTable[(size_t)enemy].uniqueId;
  BeamCreate(beamType, &point, angle, (ObjectHandle)owner, 0, 2);
  EffectCreate(effectType, &point, angle, owner, 0);
  if (frames > 0)
    SoundEffectPlayTimed(sound, frames);
  else
    SoundEffectPlay(sound);
}

// Multiples count from 0, not from first: 30 to 50 with period 4 hits 32, 36, 40, 44 and 48. A
// period of 0 would divide by zero.
bool EnemyAiWindow(i32 counter, i32 first, i32 last, i32 period) {
  return counter >= first && counter <= last && counter % period == 0;
}

// The period is tested on the whole counter, not on the remainder, so hits can shift between
// cycles. With cycle 160, window 100 to 120 and period 3, the first cycle hits remainders 102 to
// 120, the second 101 to 119 (counters 261 to 279).
bool EnemyAiCycleWindow(i32 counter, i32 cycle, i32 first, i32 last, i32 period) {
  i32 r = counter % cycle;
  return r >= first && r <= last && counter % period == 0;
}

i32 EnemyAiPick3(i32 easy, i32 normal, i32 hard) {
  if (gPlayState.difficulty == 0) return easy;
  if (gPlayState.difficulty == 1) return normal;
  return hard;
}

f32 EnemyAiPick3f(f32 easy, f32 normal, f32 hard) {
  if (gPlayState.difficulty == 0) return easy;
  if (gPlayState.difficulty == 1) return normal;
  return hard;
}

i32 EnemyAiPick4(i32 easy, i32 normal, i32 hard, i32 fourth) {
  switch (gPlayState.difficulty) {
    case 0: return easy;
    case 1: return normal;
    case 2: return hard;
    default: return fourth;
  }
}

bool EnemyAiTalkActive() { return g_talk.active != 0; }

bool EnemyAiPhaseIs(i32 phase) { return (i32)gPlayState.phase == phase; }

bool EnemyAiInView(i32 enemy, f32 margin) { return GameInView(EnemyTable[(size_t)enemy].position, margin); }

// Later records move down one place, so index - 1 lets the walk's next step land on the record
// that filled the gap. Erasing record 0 gives -1, which is no failure here. References to this or
// later records are invalid afterwards.
i32 EnemyAiSelfErase(i32 enemy) {
  EnemyTable.erase(EnemyTable.begin() + enemy);
  return enemy - 1;
}

// The hook runs while the record still exists, and must leave it at the same index for the erase
// that follows.
i32 EnemyAiDefeatAndErase(i32 enemy) {
  if (gPlayState.hooks.onDefeated) gPlayState.hooks.onDefeated(enemy);
  return EnemyAiSelfErase(enemy);
}

i32 EnemyAiFindBoss() { return EnemyFindById(BossUniqueId); }

i32 EnemyAiFindParent(i32 enemy) { return EnemyFindById(EnemyTable[(size_t)enemy].parentId); }

i32 EnemyAiSpawnChild(i32 event) {
  if (!gPlayState.hooks.create) return -1;
  // Taken before the hook so the assert can tell appended records from inserted ones: with 10
  // records, a first index of 10 passes and 9 fails.
  size_t before = EnemyTable.size();
  i32 first = gPlayState.hooks.create(event);
  // Events that insert at the front would shift the walk's indexes; no behaviour asks for them.
  assert(first < 0 || (size_t)first >= before);
  (void)before;
  return first;
}

// Wrecks (routine 99) are found too, unlike in EnemyAiCountLiveChildren.
i32 EnemyAiFindChild(i32 parentId, i32 kind) {
  for (size_t i = 0; i < EnemyTable.size(); ++i)
    if (EnemyTable[i].parentId == parentId && EnemyTable[i].kind == kind) return (i32)i;
  return -1;
}

// Reaches direct children only; a grandchild needs a call with its own parent's id. NoChange is
// distinct from -1 because behaviours store -1 in routine and stepTimer as a real value.
void EnemyAiCommandChildren(i32 parentId, i32 kind, i32 routine, i32 step, i32 stepTimer) {
  for (EnemyRecord& e : EnemyTable) {
    if (e.parentId != parentId || (kind != -1 && e.kind != kind)) continue;
    if (routine != NoChange) e.routine = routine;
    if (step != NoChange) e.step = step;
    if (stepTimer != NoChange) e.stepTimer = stepTimer;
  }
}

i32 EnemyAiCountLiveChildren(i32 parentId, i32 kind) {
  i32 n = 0;
  for (const EnemyRecord& e : EnemyTable)
    if (e.parentId == parentId && (kind == -1 || e.kind == kind) && e.routine != 99) ++n;
  return n;
}

// Only clears hittable; nothing here sets it again when the delay ends, so that is left to the
// behaviour.
bool EnemyAiStartDelay(i32 enemy) {
  EnemyRecord& e = EnemyTable[(size_t)enemy];
  if (e.stepTimer >= 0) return false;
  e.hittable = 0;
  return true;
}

namespace {

// Returns a copy, so the point stays valid if a create call moves EnemyTable.
Vector3 BurstPoint(i32 enemy) {
  const EnemyRecord& e = EnemyTable[(size_t)enemy];
  return Vector3{e.position[0], e.position[1], e.position[2]};
}

// Both ends are excluded, unlike EnemyAiWindow: after 10, before 20, period 5 hits only 15.
bool InBurstWindow(i32 t, const DeathBurstWindow& w) { return t > w.after && t < w.before && t % w.period == 0; }

// An effect whose rate is written right after it is made; the rate is given even when the
// effect could not be made, so the draws stay the same.
void EffectWithRate(i32 type, const Vector3& point, f32 angle, f32 rate) {
  i32 fx = EffectCreate(type, &point, angle, -1, 0);
  if (fx >= 0) EffectList[(size_t)fx].rate = rate;
}

void BurstParticles(i32 enemy, i32 t, const DeathBurst& b) {
  if (!InBurstWindow(t, b.particles)) return;
  Vector3 p = BurstPoint(enemy);
  f32 a = GetRandomFloat(-kPi, kPi);
  ParticleCreate(0, 3, -1, 1012, &p, a);
}

void BurstDebris(i32 enemy, i32 t, const DeathBurst& b) {
  if (!InBurstWindow(t, b.debris)) return;
  Vector3 p = BurstPoint(enemy);
  f32 a = GetRandomFloat(-kPi, kPi);
  EffectCreate(903, &p, a, EnemyTable[(size_t)enemy].uniqueId, 0);
}

}  // namespace

void EnemyAiDeathBurstFrame(i32 enemy, const DeathBurst& b) {
  const i32 t = EnemyTable[(size_t)enemy].stepTimer;
  // Runs ahead of the streams, so atStart acts before any flame of the same frame, and must leave
  // the record at this index.
  if (t == b.startFrame) {
    SlowSet(b.slowFrames);
    BlurSet(b.blurFrames, 128, 2, 0.0f);
    EffectWithRate(911, BurstPoint(enemy), 0.0f, b.glowRate);
    if (b.atStart) b.atStart(enemy);
  }
  if (InBurstWindow(t, b.flames)) {
    Vector3 p = BurstPoint(enemy);
    f32 a = GetRandomFloat(-kPi, kPi);
    i32 fx = EffectCreate(51, &p, a, -1, 0);
    f32 rate = GetRandomFloat(1.0f, 3.0f);
    if (fx >= 0) EffectList[(size_t)fx].rate = rate;
  }
  // Both streams draw their angles from the same random source, so on a frame where both fire the
  // order decides which gets which draw.
  if (b.debrisBeforeParticles) {
    BurstDebris(enemy, t, b);
    BurstParticles(enemy, t, b);
  } else {
    BurstParticles(enemy, t, b);
    BurstDebris(enemy, t, b);
  }
  // rumbleCount must not exceed the four slots of rumbleFrames.
  for (i32 k = 0; k < b.rumbleCount; ++k)
    if (t == b.rumbleFrames[k]) SoundEffectPlay(35);
}

i32 EnemyAiDeathFinalBurst(i32 enemy, void (*beforeErase)(i32 enemy), bool withGlow) {
  // Position and id are copied up front because the creates below may move the table.
  const Vector3 p = BurstPoint(enemy);
  const i32 self = EnemyTable[(size_t)enemy].uniqueId;
  // Angles run from -pi to 5pi/6 in steps of pi/6; k = 6 would repeat the first direction. The
  // jitter of 0.25 is under half a step (about 0.26), so neighbouring flames never swap places.
  for (i32 k = -6; k <= 5; ++k) {
    f32 a = (f32)k * kPi / 6.0f;
    a += GetRandomFloat(-0.25f, 0.25f);
    i32 fx = EffectCreate(51, &p, a, -1, 0);
    f32 rate = GetRandomFloat(3.5f, 4.5f);
    if (fx >= 0) EffectList[(size_t)fx].rate = rate;
  }
  if (withGlow) EffectWithRate(921, p, 0.0f, 0.01f);
  EffectCreate(45, &p, 0.0f, -1, 0);
  // Sixteen directions pi/8 apart, with i = 4 at pi/2. Effects 902 and 903 share a base direction
  // but get separate jitter, so a pair seldom lines up exactly.
  for (i32 i = 0; i < 16; ++i) {
    const f32 base = kTwoPi * (f32)i / 16.0f;
    f32 a = base + GetRandomFloat(-0.2f, 0.2f);
    EffectCreate(902, &p, a, self, 0);
    f32 b = base + GetRandomFloat(-0.2f, 0.2f);
    EffectCreate(903, &p, b, self, 0);
  }
  SoundEffectPlay(33);
  // Looked up directly rather than through EnemyAiFindPlayer, so a missing player writes no log
  // line here.
  const i32 she = PlayerFindById(ManualPlayerId);
  if (she >= 0) PlayerList[(size_t)she].hittable = 1;
  // Last point at which the record can still be read; the hook must not change its index.
  if (beforeErase) beforeErase(enemy);
  return EnemyAiSelfErase(enemy);
}

i32 EnemyAiDeathBurst(i32 enemy, const DeathBurst& b) {
  EnemyAiDeathBurstFrame(enemy, b);
  // Tested for equality after this frame's streams have run, so stepTimer has to land exactly on
  // finalFrame for the record to be erased.
  if (EnemyTable[(size_t)enemy].stepTimer == b.finalFrame) return EnemyAiDeathFinalBurst(enemy, b.beforeErase);
  return enemy;
}
