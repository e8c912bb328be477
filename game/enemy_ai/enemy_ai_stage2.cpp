// Stage 2's enemies: the flyers (100, 105) and small insects (200, 205), the floating insect
// (250, falling 259), the bluster (300) and its gun pods (310), the moth (500, its death 509), its
// side parts (510) and laser pods (550), the thrown rocks (900, 910) and their debris (920), and
// the meteor (950) with its fragments (960). Routines not handled here keep their record as it is.
#include <cmath>

#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/spark.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/enemy_ai/enemy_ai_frame.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/play_hud.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

namespace {

// The reference points into the table, so writes change the live record. The routines here call it
// again at each use instead of keeping a reference across calls such as EnemyAiSpawnChild.
EnemyRecord& E(i32 i) { return EnemyTable[(size_t)i]; }

Vector3 At(i32 i) { return Vector3{E(i).position[0], E(i).position[1], E(i).position[2]}; }

ObjectHandle Owner(i32 i) { return (ObjectHandle)E(i).uniqueId; }

// 2 pi x (t mod period) / period, the phase of the hovers and sways.
f32 Phase(i32 t, i32 period) { return kTwoPi * (f32)(t % period) / (f32)period; }

// The aim from a point to the heroine; without her the shot keeps the given fallback angle.
f32 AimFrom(const Vector3& from, i32 player, f32 fallback) {
  // A negative index means no heroine was found. The test must come before the lookup, since the
  // cast would turn -1 into a huge index.
  if (player < 0) return fallback;
  const PlayerRecord& p = PlayerList[(size_t)player];
  return std::atan2(p.position.y - from.y, p.position.x - from.x);
}

// Scans the whole table for parts by parent id, so it returns false both when no such part exists
// and when those left are no longer hittable. Floater uses that as its cue to fall.
bool AnyHittableChild(i32 parentId, i32 kindA, i32 kindB) {
  for (const EnemyRecord& r : EnemyTable)
    if (r.parentId == parentId && (r.kind == kindA || r.kind == kindB) && r.hittable == 1) return true;
  return false;
}

// ---- Flyer ----------------------------------------------------------------------------------

bool FlyerFires(i32 t) {
  // The default case covers difficulty 2 and up. Because 180 is a multiple of 20, its window gives
  // four volleys per cycle, at 20, 40, 60 and 80.
  switch (gPlayState.difficulty) {
    case 0: return t % 100 == 50;
    case 1: return t % 70 == 40;
    default: return t % 180 >= 20 && t % 180 <= 80 && t % 20 == 0;
  }
}

// Step 0 brakes by 0.1 a call until the speed goes negative. Step 1 then hovers by adding a cosine
// velocity, which over a 200-tick cycle swings about 64 units (2 x 200 / 2 pi) to either side.
// Routine 105 mirrors routine 100 vertically.
i32 Flyer(i32 i) {
  const f32 up = E(i).routine == 100 ? 1.0f : -1.0f;
  if (E(i).step == 0) {
    E(i).speed -= 0.1f;
    EnemyAiSpeedStep(i);
    E(i).position[1] += up;
    if (E(i).speed < 0.0f) {
      // Restarting the timer makes the hover begin at phase 0, where the cosine is 1, so the drift
      // first carries on in the same vertical direction as the entry.
      E(i).stepTimer = 0;
      E(i).step = 1;
    }
    return i;
  }
  const f32 a = Phase(E(i).stepTimer, 200);
  E(i).position[1] += up * 2.0f * std::cos(a);
  if (!FlyerFires(E(i).stepTimer)) return i;
  const i32 flash = E(i).routine == 105 && gPlayState.difficulty == 0 ? 102 : 122;
  const f32 heading = E(i).heading;
  for (f32 dy : {-30.0f, 30.0f}) {
    Vector3 p = At(i);
    p.y += dy;
    BeamCreate(2010, &p, heading, Owner(i), 0, 2);
    EffectCreate(flash, &p, heading, E(i).uniqueId, 0);
  }
  SoundEffectPlay(29);
  return i;
}

// ---- Small insect ---------------------------------------------------------------------------

bool InsectBurst(i32 t) {
  switch (gPlayState.difficulty) {
    case 0: return t % 200 == 150;
    case 1: return t % 180 == 145;
    default: return t % 240 == 145 || t % 240 == 190 || t % 240 == 230;
  }
}

bool InsectMissiles(i32 t) {
  switch (gPlayState.difficulty) {
    case 0: return t % 200 == 0;
    case 1: return t % 180 == 0;
    // This 180-tick cycle differs from the 240-tick one in InsectBurst, so at this difficulty the
    // gap between beams and missiles changes from cycle to cycle.
    default: return t % 180 == 0 || t % 180 == 150;
  }
}

// The entry curves in toward -x, fast at first, rising (200) or sinking (205) by its speed.
i32 SmallInsectEntry(i32 i) {
  const f32 up = E(i).routine == 200 ? 1.0f : -1.0f;
  const f32 s = E(i).speed;
  // The sideways part falls with the square of the speed and the vertical part only linearly,
  // which bends the path. At speed 5 it moves 5 across and 5 vertically; at speed 1 only 0.2
  // across and 1 vertically.
  E(i).position[0] -= s * s / 5.0f;
  E(i).position[1] += up * s;
  E(i).speed -= 0.1f;
  if (E(i).speed < 0.0f) {
    E(i).step = 1;
    // Starting at 140 instead of 0 puts the first burst soon after arrival: at 150 on difficulty 0
    // and at 145 on the others.
    E(i).stepTimer = 140;
  }
  return i;
}

i32 SmallInsectHover(i32 i, i32 player) {
  const i32 t = E(i).stepTimer;
  // The speed left over from the entry is overwritten on each call, so this must be set before
  // EnemyAiSpeedStep uses it.
  E(i).speed = -0.5f * std::sin(Phase(t, 200));
  EnemyAiSpeedStep(i);
  if (InsectBurst(t)) {
    Vector3 muzzle = At(i);
    muzzle.x -= 30.0f;
    const f32 aim = AimFrom(muzzle, player, E(i).heading);
    const f32 d = gPlayState.difficulty == 0 ? 0.25f : 0.5f;
    // All three beams share one aim and differ only in speed. With d = 0.5 they lose 0, 0.5 and
    // 1.0, so they string out into a line. A negative index means no beam was made and must not be
    // used on BeamList.
    for (i32 k = 0; k < 3; ++k) {
      const i32 b = BeamCreate(2100, &muzzle, aim, Owner(i), 0, 2);
      if (b >= 0) BeamList[(size_t)b].speed -= (f32)k * d;
    }
    EffectCreate(113, &muzzle, E(i).heading, E(i).uniqueId, 0);
    SoundEffectPlay(31);
  }
  if (InsectMissiles(t)) {
    const Vector3 p = At(i);
    MissileCreate(p, 2010, 2.0f, Owner(i), 2);
    MissileCreate(p, 2010, -2.0f, Owner(i), 2);
    SoundEffectPlay(16);
  }
  return i;
}

// ---- Floating insect ------------------------------------------------------------------------

bool FloaterBeam(i32 t) {
  switch (gPlayState.difficulty) {
    case 0: return t % 200 == 170;
    case 1: return t % 200 >= 150 && t % 200 <= 190 && t % 20 == 0;
    default: return t % 160 >= 100 && t % 160 <= 140 && t % 20 == 0;
  }
}

bool FloaterMissiles(i32 t) {
  switch (gPlayState.difficulty) {
    case 0: return t % 250 == 0;
    case 1: return t % 200 == 0;
    default: return t % 160 == 0;
  }
}

// Step 0 unfolds the body by growing scaleX, and on reaching 1 makes it and its parts (252, 253)
// hittable. Step 1 hovers and shoots until none of those parts is hittable, then hands over to
// routine 259.
i32 Floater(i32 i, i32 player) {
  if (E(i).step == 0) {
    EnemyAiSpin(i, 0.05f, false);
    E(i).scaleX += 0.005f;
    if (E(i).scaleX >= 1.0f) {
      E(i).scaleX = 1.0f;
      E(i).step = 1;
      E(i).stepTimer = 0;
      E(i).hittable = 1;
      const i32 id = E(i).uniqueId;
      // The parts must become hittable in the same call that sets step 1. Otherwise the
      // AnyHittableChild test on the next call would find none and start the fall at once.
      for (EnemyRecord& r : EnemyTable) {
        if (r.parentId != id || (r.kind != 252 && r.kind != 253)) continue;
        r.hittable = 1;
        r.routine = -1;
        r.stepTimer = 0;
        r.step = 1;
      }
    }
    return i;
  }
  AngleTurnToward(&E(i).angle, 0.0f, 0.075f);
  E(i).position[1] += std::sin(Phase(E(i).stepTimer, 200));
  if (!AnyHittableChild(E(i).uniqueId, 252, 253)) {
    // The rest of this call still runs with the timer at 0. That satisfies FloaterMissiles on
    // every difficulty, so a last pair of missiles leaves as the fall begins.
    E(i).routine = 259;
    E(i).stepTimer = 0;
  }
  const i32 t = E(i).stepTimer;
  const Vector3 p = At(i);
  const f32 aim = AimFrom(p, player, E(i).heading);
  if (FloaterBeam(t)) {
    BeamCreate(2100, &p, aim, Owner(i), 0, 2);
    EffectCreate(113, &p, E(i).heading, E(i).uniqueId, 0);
    SoundEffectPlay(31);
  }
  if (FloaterMissiles(t)) {
    MissileCreate(p, 2010, aim + 2.0f, Owner(i), 2);
    MissileCreate(p, 2010, aim - 2.0f, Owner(i), 2);
    SoundEffectPlay(16);
  }
  return i;
}

i32 FloaterFall(i32 i) {
  // Clearing the speed first holds the sink at 0.05 a call up to tick 50. After that it builds up
  // by 0.05 each call, reaching 2.0 at tick 89.
  if (E(i).stepTimer <= 50) E(i).speed = 0.0f;
  E(i).speed += 0.05f;
  E(i).position[1] -= E(i).speed;
  EnemyAiSpin(i, 0.025f, false);
  // The lower limit scales with the zoom, so a wider view lets the body fall further before it is
  // removed.
  if (E(i).position[1] < -290.0f * gScreenView.zoom) return EnemyAiDefeatAndErase(i);
  return i;
}

// ---- Bluster --------------------------------------------------------------------------------

bool BlusterFires(i32 t) {
  switch (gPlayState.difficulty) {
    // 200 is not a multiple of 30, so the volleys shift between cycles: 150 and 180, then 360 and
    // 390, then only 570, repeating every 600 ticks. The other two cases divide evenly and give
    // three volleys per cycle.
    case 0: return t % 200 >= 150 && t % 30 == 0;
    case 1: return t % 200 >= 140 && t % 20 == 0;
    default: return t % 160 >= 100 && t % 20 == 0;
  }
}

i32 Bluster(i32 i) {
  if (E(i).step == 0) {
    EnemyAiSpeedStep(i);
    // The test is for equality, so step 1 begins only on a call that sees the timer at exactly
    // 100.
    if (E(i).stepTimer == 100) {
      E(i).stepTimer = 0;
      E(i).step = 1;
      // From here on speed is no longer travel along the heading but the strength of the sideways
      // sway, which at 0.5 reaches about 16 units to either side.
      E(i).speed = 0.5f;
      const i32 id = E(i).uniqueId;
      for (EnemyRecord& r : EnemyTable) {
        // Pods that are no longer hittable are skipped, so only surviving ones switch to the
        // firing routine.
        if (r.parentId != id || r.kind != 302 || r.hittable != 1) continue;
        r.routine = 310;
        r.step = 1;
        r.motion = 14;
        r.motionFrame = 0;
      }
    }
    return i;
  }
  E(i).position[0] += std::cos(Phase(E(i).stepTimer, 200)) * E(i).speed;
  if (!BlusterFires(E(i).stepTimer)) return i;
  for (f32 side : {-1.0f, 1.0f}) {
    const f32 r = GetRandomFloat(-0.5f, 0.5f);
    const f32 heading = E(i).heading;
    const i32 m = MissileCreate(At(i), 2100, heading + side * kPi / 2.0f + r, Owner(i), 2);
    // The missile leaves roughly at right angles to the heading, with up to 0.5 radians of
    // scatter, but is turned to face the way the bluster is heading.
    if (m >= 0) MissileList[(size_t)m].facing = heading;
  }
  SoundEffectPlay(16);
  return i;
}

struct PodFan {
  i32 cycle, at, reach;
  f32 spread;
};

PodFan PodFanOf() {
  switch (gPlayState.difficulty) {
    case 0: return {200, 150, 1, 0.1f};
    case 1: return {180, 150, 1, 0.2f};
    default: return {150, 120, 2, 0.3f};
  }
}

i32 BlusterPod(i32 i, i32 player) {
  // The muzzle offset changes sign with mirror, so a mirrored pod fires from its other side.
  const Vector3 muzzle = EnemyAiMuzzle(i, E(i).mirror == 0 ? 50.0f : -50.0f, 0.0f);
  const PodFan fan = PodFanOf();
  if (E(i).stepTimer % fan.cycle != fan.at) return i;
  const f32 aim = AimFrom(muzzle, player, E(i).angle);
  for (i32 k = -fan.reach; k <= fan.reach; ++k) BeamCreate(2200, &muzzle, aim + (f32)k * fan.spread, Owner(i), 0, 2);
  EffectCreate(113, &muzzle, E(i).angle, E(i).uniqueId, 0);
  SoundEffectPlay(31);
  return i;
}

// ---- Moth -----------------------------------------------------------------------------------

bool MothRing(i32 t) {
  switch (gPlayState.difficulty) {
    case 0: return t % 400 <= 100 && t % 50 == 0;
    case 1: return t % 360 <= 100 && t % 50 == 0;
    default: return t % 360 <= 120 && t % 30 == 0;
  }
}

// Step 0 drifts left at 0.5 a call and climbs between x 350 and 250, about 200 calls and 200
// units. It then becomes hittable and wakes its side parts, which wake their own laser pods in
// MothSide.
i32 Moth(i32 i) {
  if (E(i).step == 0) {
    E(i).position[0] -= 0.5f;
    if (E(i).position[0] < 350.0f) E(i).position[1] += 1.0f;
    if (E(i).position[0] < 250.0f) {
      E(i).step = 1;
      E(i).stepTimer = 0;
      E(i).hittable = 1;
      const i32 id = E(i).uniqueId;
      for (EnemyRecord& r : EnemyTable) {
        if (r.parentId != id || (r.kind != 502 && r.kind != 503)) continue;
        r.routine = 510;
        r.step = 1;
      }
    }
    return i;
  }
  const i32 t = E(i).stepTimer;
  // The second of every four 600-tick sways is twice as wide, about 143 units to either side
  // instead of 72. The width changes only between whole cycles, each of which sums to zero, so the
  // moth keeps its centre line.
  const f32 reach = (t / 600) % 4 == 1 ? 1.5f : 0.75f;
  E(i).position[0] += reach * std::cos(Phase(t, 600));
  E(i).position[1] += 0.75f * std::sin(Phase(t, 300));
  if (!MothRing(t)) return i;
  const i32 n = EnemyAiPick3(32, 40, 48);
  const Vector3 p = At(i);
  // Every fourth direction is left out as a gap. All three values of n are multiples of 4, so the
  // pattern closes evenly: n = 32 gives 24 beams and 8 gaps, 45 degrees apart.
  for (i32 k = 0; k < n; ++k)
    if (k % 4 != 0) BeamCreate(2500, &p, kTwoPi * (f32)k / (f32)n, Owner(i), 0, 2);
  EffectCreate(131, &p, E(i).angle, E(i).uniqueId, 0);
  SoundEffectPlay(30);
  return i;
}

bool SideMissile(i32 t) {
  switch (gPlayState.difficulty) {
    case 0: return t % 300 <= 75 && t % 25 == 0;
    case 1: return t % 250 < 60 && t % 20 == 0;
    default: return t % 250 <= 60 && t % 15 == 0;
  }
}

// Step 1, set by Moth, lasts one call and passes the wake-up on to the 505 parts whose parent is
// this side part. Step 2 fires missiles from random points along its height.
i32 MothSide(i32 i) {
  if (E(i).step == 1) {
    const i32 id = E(i).uniqueId;
    for (EnemyRecord& r : EnemyTable) {
      if (r.parentId != id || r.kind != 505) continue;
      r.routine = 550;
      r.step = 1;
      r.hittable = 1;
    }
    E(i).step = 2;
    return i;
  }
  if (E(i).step != 2 || !SideMissile(E(i).stepTimer)) return i;
  const f32 reach = EnemyAiPick3f(120.0f, 140.0f, 160.0f);
  const f32 dx = GetRandomFloat(-10.0f, 10.0f);
  const f32 dy = GetRandomFloat(-reach, reach);
  Vector3 p = At(i);
  p.x += dx;
  p.y += dy;
  MissileCreate(p, 2500, E(i).angle, Owner(i), 2);
  SoundEffectPlay(16);
  return i;
}

// Pods stay idle until MothSide sets step 1. Each 300-tick cycle then runs a fixed sequence: laser
// 2001 with a slowdown at 150, a blur at 190 and laser 2000 at 200.
i32 MothLaserPod(i32 i) {
  if (E(i).step != 1) return i;
  const Vector3 p = At(i);
  switch (E(i).stepTimer % 300) {
    case 150:
      LaserCreate(2001, &p, E(i).angle, (u32)E(i).uniqueId, 2);
      SlowSet(80);
      break;
    case 190: BlurSet(20, 128, 2, 0.0f); break;
    case 200:
      LaserCreate(2000, &p, E(i).angle, (u32)E(i).uniqueId, 2);
      SoundEffectPlay(17);
      break;
    default: break;
  }
  return i;
}

// rumbleCount has to match the number of entries in rumbleFrames, and the timed entries all fall
// within finalFrame.
const DeathBurst kMothDeath = {
    .startFrame = 10,
    .slowFrames = 200,
    .blurFrames = 200,
    .glowRate = 0.005f,
    .flames = {10, 150, 5},
    .particles = {10, 170, 1},
    .debris = {10, 170, 5},
    .debrisBeforeParticles = false,
    .rumbleFrames = {30, 70, 120, 180},
    .rumbleCount = 4,
    .finalFrame = 200,
    .atStart = nullptr,
    .beforeErase = nullptr,
};

// ---- Rocks ----------------------------------------------------------------------------------

// Gravity that grows with age: g per frame of age on top of 0.025.
void RockFall(i32 i, f32 g) {
  const Polar pull = {-kPi / 2.0f, 0.025f + g * (f32)E(i).age};
  // Heading and speed are treated as one polar vector. Adding the downward pull therefore turns
  // the heading toward straight down as well as changing the speed.
  Polar v = {E(i).heading, E(i).speed};
  PolarAdd(&pull, &v);
  E(i).heading = v.angle;
  E(i).speed = v.length;
}

// A one-frame damage area on the record, pointed at the heroine, while she can be hurt.
void ContactFlash(i32 i, i32 player, i32 type, bool aimed) {
  if (player < 0 || PlayerList[(size_t)player].hyperTimer != 0) return;
  const Vector3 p = At(i);
  const f32 angle = aimed ? AimFrom(p, player, E(i).heading) : E(i).heading;
  FlashCreate(type, &p, angle, (u32)E(i).uniqueId, -1, 2);
}

void RockCollide(i32 i, i32 j, bool small) {
  // The clash sounds only when the two headings differ by more than 90 degrees, so a rock catching
  // up with another from behind stays silent.
  if (std::fabs(AngleDiff(E(i).heading, E(j).heading)) > kPi / 2.0f) SoundEffectPlayTimed(42, 10);
  Polar va = {E(i).heading, E(i).speed};
  Polar vb = {E(j).heading, E(j).speed};
  const f32 factor = E(i).age < 100 ? 1.5f : 1.0f;
  PolarCollide(E(i).position, &va, E(j).position, &vb, small ? 1.0f : 4.0f, 1.0f, factor);
  E(j).heading = vb.angle;
  E(j).speed = vb.length;
  // d points from rock j to rock i. The extra push of 0.5 along it drives i away from j, so
  // overlapping rocks separate instead of sticking together.
  const f32 d = std::atan2(E(i).position[1] - E(j).position[1], E(i).position[0] - E(j).position[0]);
  const Polar push = {d, 0.5f};
  PolarAdd(&push, &va);
  E(i).heading = va.angle;
  E(i).speed = va.length;
  // Restarts rock i's cooldown. In Rock's loop this also makes the remaining candidates fail the
  // cooldown test, so a rock starts at most one collision per call.
  E(i).stepTimer = 0;
  const Vector3 pi = At(i);
  const Vector3 pj = At(j);
  SparkCreate(&pi, 100, 128, 200, 255, 5, 5, d, E(i).uniqueId);
  SparkCreate(&pj, 100, 128, 200, 255, 5, 5, d + kPi, E(j).uniqueId);
  if (small && gPlayState.difficulty == 3) {
    const f32 a = GetRandomFloat(-kPi, kPi);
    BeamCreate(2921, &pi, a, Owner(i), 0, 2);
  }
}

i32 Rock(i32 i, i32 player) {
  const bool small = E(i).routine == 900;
  RockFall(i, 0.0001f);
  EnemyAiSpeedStep(i);
  E(i).angle += 0.025f;
  E(i).stepTimer += 1;
  ContactFlash(i, player, small ? 2901 : 2902, true);
  const i32 cooldown = small ? 20 : 5;
  // Starting at i + 1 handles each pair once, from the rock with the lower index.
  for (i32 j = i + 1; j < (i32)EnemyTable.size(); ++j) {
    if (E(j).kind != 900 && E(j).kind != 910) continue;
    if (E(i).stepTimer < cooldown) continue;
    if (!ShapeHitTest(E(i).position, E(j).position, &E(i).hitShape.shape, &E(j).hitShape.shape, E(i).angle,
                      E(j).angle))
      continue;
    RockCollide(i, j, small);
  }
  if (E(i).angle > kPi) E(i).angle -= kTwoPi;
  // The heading test keeps a rock that was knocked upward while below the limit, since it may
  // still come back into view.
  if (E(i).position[1] < -400.0f && E(i).heading < 0.0f) return EnemyAiSelfErase(i);
  return i;
}

i32 Debris(i32 i) {
  RockFall(i, 0.0002f);
  EnemyAiSpeedStep(i);
  E(i).angle += 0.025f;
  if (E(i).age >= 100) return EnemyAiSelfErase(i);
  return i;
}

// ---- Meteor ---------------------------------------------------------------------------------

void MeteorSpin(i32 i) { E(i).angle += E(i).uniqueId % 2 == 0 ? 0.01f : -0.01f; }

void MeteorBurst(i32 i) {
  // Age doubles as the meteor's phase marker, so this jump ends the fall and starts the holding
  // phase in Meteor.
  E(i).age = 1000;
  E(i).speed = 0.0f;
  SoundEffectPlay(24);
  for (i32 k = -2; k <= 2; ++k) {
    const i32 f = EnemyAiSpawnChild(900);
    if (f < 0) continue;
    // Replaces the spawned child's routine so that the dispatch sends it to Fragment instead of
    // Rock.
    E(f).routine = 960;
    E(f).hp = E(f).hp / 2;
    E(f).hitShape.shape.radius = 40.0f;
    const f32 angle = GetRandomFloat(-kPi, kPi);
    E(f).angle = angle;
    const f32 turn = GetRandomFloat(0.1f, 0.2f);
    // aux is the turn per call, between 0.01 and 0.02 radians. Even k turn one way and odd k the
    // other, so neighbouring fragments curl in opposite directions.
    E(f).aux = turn * 0.1f;
    if (k % 2 == 0) E(f).aux = -E(f).aux;
    E(f).mirror = 0;
    E(f).heading = kPi / 2.0f + 0.5f * (f32)k;
    E(f).speed = 20.0f;
    for (i32 c = 0; c < 3; ++c) E(f).position[c] = E(i).position[c];
  }
  // A blur that is already running is left alone instead of being restarted.
  if (!gBlur.active) BlurSet(30, 164, 1, 0.0f);
  const Vector3 p = At(i);
  EffectCreate(47, &p, 0.0f, E(i).uniqueId, 0);
  // Two beams leave in each of 32 directions, 11.25 degrees apart, making 64. Both pairs of types
  // alternate from one direction to the next.
  for (i32 k = 0; k < 32; ++k) {
    const f32 a = kTwoPi * (f32)k / 32.0f;
    BeamCreate(2921 + k % 2, &p, a, Owner(i), 0, 2);
    BeamCreate(2925 + k % 2, &p, a, Owner(i), 0, 2);
  }
  SoundEffectPlay(31);
}

// Age selects the phase: below 1000 it falls and trails beams, from 1000 it hangs still for 200
// ticks, and from 2000 it backs away until erased at 2150. MeteorBurst makes the first jump and
// the holding phase the second.
i32 Meteor(i32 i, i32 player) {
  if (E(i).age < 1000) {
    E(i).speed += 0.1f;
    EnemyAiSpeedStep(i);
    if (E(i).age % 2 == 0) {
      for (i32 k = -2; k <= 2; ++k) {
        Vector3 p = At(i);
        p.x += 10.0f * (f32)k;
        const i32 b = BeamCreate(2950, &p, E(i).heading, Owner(i), 0, 2);
        if (b < 0) continue;
        BeamList[(size_t)b].alpha = 1.0f;
        // The starting age follows the meteor's own, so beams dropped later begin older: one
        // dropped at age 100 starts at 840.
        BeamList[(size_t)b].age = E(i).age + 740;
      }
    }
    ContactFlash(i, player, 2902, true);
    MeteorSpin(i);
    if (E(i).position[1] < -240.0f) MeteorBurst(i);
    return i;
  }
  if (E(i).age < 2000) {
    ContactFlash(i, player, 2902, true);
    if (E(i).age >= 1200) {
      E(i).age = 2000;
      E(i).speed = 0.0f;
    }
    return i;
  }
  if (E(i).age >= 2150) return EnemyAiSelfErase(i);
  // Speed starts from 0 here and goes negative, so the meteor accelerates backward along its
  // heading.
  E(i).speed -= 0.1f;
  EnemyAiSpeedStep(i);
  ContactFlash(i, player, 2902, true);
  MeteorSpin(i);
  return i;
}

i32 Fragment(i32 i, i32 player) {
  // From a launch speed of 20 this takes 22 calls to drop to about 1.97, after which the fragment
  // coasts at that speed.
  if (E(i).speed > 2.0f) E(i).speed *= 0.9f;
  E(i).angle += E(i).aux;
  E(i).heading += 0.5f * E(i).aux;
  // Past age 150 the turn rate fades, so both the spin and the curve of the path die out and the
  // fragment drifts off nearly straight.
  if (E(i).age > 150) E(i).aux *= 0.95f;
  EnemyAiSpeedStep(i);
  ContactFlash(i, player, 2901, false);
  if (!EnemyAiInView(i, 50.0f)) return EnemyAiSelfErase(i);
  return i;
}

}  // namespace

// Routes one enemy by its routine number. The handlers move between behaviours by rewriting
// routine, step or age, so a change made there takes effect on a later call. The player index may
// be negative, which AimFrom and ContactFlash both check.
i32 EnemyAiStage2(i32 enemy) {
  const i32 player = EnemyAiFindPlayer();
  switch (E(enemy).routine) {
    case 100:
    case 105: return Flyer(enemy);
    case 200:
    case 205: return E(enemy).step == 0 ? SmallInsectEntry(enemy) : SmallInsectHover(enemy, player);
    case 250: return Floater(enemy, player);
    case 259: return FloaterFall(enemy);
    case 300: return Bluster(enemy);
    case 310: return BlusterPod(enemy, player);
    case 500: return Moth(enemy);
    case 509: return EnemyAiDeathBurst(enemy, kMothDeath);
    case 510: return MothSide(enemy);
    case 550: return MothLaserPod(enemy);
    case 900:
    case 910: return Rock(enemy, player);
    case 920: return Debris(enemy);
    case 950: return Meteor(enemy, player);
    case 960: return Fragment(enemy, player);
    default: return enemy;
  }
}
