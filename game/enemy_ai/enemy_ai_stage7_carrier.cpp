// Stage 7's second form: the invisible carrier (5000) that carries the group, runs its entry, its
// leave and the closing explosion and conducts the battle; the shield pods (3000, 3005) it releases
// in rings, the laser bits (2310, 2311) in pairs and the convoy tanks (2110). Pods and bits find the
// carrier by its kind: none of them is linked to it by parent.
#include "game/enemy_ai/enemy_ai_stage7_carrier.h"

#include <algorithm>
#include <cmath>

#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/effect/smoke.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy_ai/enemy_ai_frame.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

namespace {

// The index is not checked here, so callers test a spawn or search result for a negative value
// before passing it in.
EnemyRecord& E(i32 i) { return EnemyTable[(size_t)i]; }

Vector3 At(i32 i) { return Vector3{E(i).position[0], E(i).position[1], E(i).position[2]}; }

ObjectHandle Owner(i32 i) { return (ObjectHandle)E(i).uniqueId; }

// Turns a frame count into an angle that runs from 0 up to a full turn once per period. With a
// period of 1000, frame 250 gives a quarter turn and frame 1250 gives the same, because the
// remainder is taken first.
f32 Cycle(i32 t, i32 period) { return kTwoPi * (f32)(t % period) / (f32)period; }

// cos and sin of 150 degrees: the carrier's resting bearing from the arena centre.
const f32 kRestCos = std::cos(kPi * 5.0f / 6.0f);
const f32 kRestSin = std::sin(kPi * 5.0f / 6.0f);

void SetEffectRate(i32 fx, f32 rate) {
  if (fx >= 0) EffectList[(size_t)fx].rate = rate;
}

// ---- Carrier -----------------------------------------------------------------------------------

void CoresOrder(bool any, i32 subStep) {
  // Reaches only hittable 5100 entries still running their own routine. With any false, cores
  // already in sub-step 900 are passed over, so a later order cannot pull them out of it. The
  // timer restarts so that the new sub-step counts from zero.
  for (EnemyRecord& r : EnemyTable)
    if (r.kind == 5100 && r.routine == 5100 && r.hittable != 0 && (any || r.subStep != 900)) {
      r.subStep = subStep;
      r.stepTimer = 0;
    }
}

// Spaces the ring evenly by index, alternating the two pod kinds. With eight pods the headings run
// from -pi in steps of pi/4 up to 3pi/4, inside the range PodOrbit maintains. A failed spawn
// leaves a gap and does not shift the others.
void PodRing(i32 i) {
  const i32 n = EnemyAiPick4(6, 8, 10, 0);
  for (i32 k = 0; k < n; ++k) {
    const i32 pod = EnemyAiSpawnChild(k % 2 == 0 ? 3000 : 3005);
    if (pod < 0) continue;
    E(pod).heading = kTwoPi * (f32)k / (f32)n - kPi;
    E(pod).subStep = 100;
  }
  (void)i;
}

// Sends one tank along a fixed heading of -30 degrees. The flag chooses which side of that
// direction the target point lies on, between low and 1 radian away.
void Convoy(bool first) {
  const f32 speed = EnemyAiPick3f(2.0f, 3.0f, 4.0f);
  const f32 low = EnemyAiPick3f(0.5f, 0.4f, 0.3f);
  const i32 tank = EnemyAiSpawnChild(2110);
  f32 r = GetRandomFloat(low, 1.0f);
  const f32 heading = -kPi / 6.0f;
  const f32 a = first ? r - kPi / 6.0f : -kPi / 6.0f - r;
  const f32 z = gScreenView.zoom;
  if (tank >= 0) {
    EnemyRecord& t = E(tank);
    t.heading = heading;
    t.angle = heading;
    t.speed = speed;
    // Starts the tank 500 steps of travel short of a point on a circle of radius 400 times the
    // zoom. At speed 2 that is 1000 units back. The 500 matches the frame count in ConvoyTank, so
    // change both together.
    t.position[0] = 400.0f * z * std::cos(a) - 500.0f * speed * std::cos(heading);
    t.position[1] = 400.0f * z * std::sin(a) - 500.0f * speed * std::sin(heading);
  }
  SoundEffectPlay(49);
}

// Aims near the player, or near the view centre when there is no player index. The missile leaves
// the carrier in a random direction at speed 10 to 20, and the aim point is stored in its
// anchorPoint.
void Missile(i32 i, i32 she) {
  f32 px = gScreenView.centreX, py = gScreenView.centreY;
  if (she >= 0) {
    px = PlayerList[(size_t)she].position.x;
    py = PlayerList[(size_t)she].position.y;
  }
  f32 dx = GetRandomFloat(-100.0f, 100.0f);
  f32 dy = GetRandomFloat(-100.0f, 100.0f);
  const f32 halfW = 320.0f * gScreenView.zoom, halfH = 240.0f * gScreenView.zoom;
  // Keeps the scattered aim point inside the visible rectangle. With the centre at 0 and zoom 1, a
  // player at x 300 with an offset of 80 gives 380, which is cut to 320.
  const f32 tx = std::clamp(px + dx, gScreenView.centreX - halfW, gScreenView.centreX + halfW);
  const f32 ty = std::clamp(py + dy, gScreenView.centreY - halfH, gScreenView.centreY + halfH);
  const i32 m = MissileCreate(At(i), 7200, 0.0f, Owner(i), 2);
  f32 heading = GetRandomFloat(-kPi, kPi);
  f32 speed = GetRandomFloat(0.0f, 10.0f);
  speed += 10.0f;
  if (m >= 0) {
    MissileRecord& r = MissileList[(size_t)m];
    r.heading = heading;
    r.speed = speed;
    r.anchorPoint.x = tx;
    r.anchorPoint.y = ty;
  }
  SoundEffectPlayTimed(48, 6);
}

// Gives a short burst at the start of each 300-frame cycle. Frame 1000 falls at remainder 100,
// past the last shot, so the first missile comes at frame 1210.
bool MissileFrame(i32 t) {
  if (t < 1000) return false;
  const i32 m = t % 300;
  switch (gPlayState.difficulty) {
    case 0: return m == 10 || m == 40 || m == 70;
    case 1: return m == 10 || m == 35 || m == 60 || m == 85;
    case 2: return m == 10 || m == 30 || m == 50 || m == 70 || m == 90;
    default: return false;
  }
}

// The bit pair's event on the frames the schedule selects, else 0.
i32 BitEvent(i32 t) {
  switch (gPlayState.difficulty) {
    case 0:
      // The first pair at this difficulty comes at frame 3000, since 2500 lies outside the
      // 300-frame window. Frames 3000 and 3200 give 2300, and 3100 and 3300 give 2350.
      if (t < 2500 || t % 1000 > 300 || t % 100 != 0) return 0;
      return t % 200 == 0 ? 2300 : 2350;
    case 1: {
      if (t < 2000) return 0;
      const i32 u = t - 2000;
      // The spacing is tested on u itself and not on its place in the 900-frame cycle, so cycles
      // differ. The first gives u = 0, 80, 160, 240 and 320, the second only 960, 1040, 1120 and
      // 1200.
      if (u % 900 > 320 || u % 80 != 0) return 0;
      return u % 160 == 0 ? 2300 : 2350;
    }
    case 2: {
      if (t < 2000) return 0;
      const i32 u = t - 2000;
      if (u % 800 > 300 || u % 60 != 0) return 0;
      return u % 120 == 0 ? 2300 : 2350;
    }
    default: return 0;
  }
}

void BitPair(i32 i, i32 event) {
  for (i32 k = 0; k < 2; ++k) {
    const i32 bit = EnemyAiSpawnChild(event);
    if (bit < 0) continue;
    const f32 carrierAngle = E(i).angle;
    EnemyRecord& b = E(bit);
    // The routine is replaced so that the dispatcher sends both bits to Bit, where it also sets
    // the direction of turn. The event number matters again there, as the kind that selects the
    // laser.
    b.routine = k == 0 ? 2310 : 2311;
    b.scaleX = 1.0f;
    b.scaleY = 1.0f;
    b.subStep = 300;
    b.hittable = 1;
    // The bits start a quarter turn to either side of the carrier's facing, and Bit turns them
    // towards each other through it.
    b.heading = k == 0 ? carrierAngle - kPi / 2.0f : carrierAngle + kPi / 2.0f;
  }
  SoundEffectPlayTimed(48, 10);
}

// Runs the attack timetable from the carrier's step timer. The core orders come before the
// difficulty check, so they are given at every difficulty, while pods, convoys, missiles and bits
// stop at 3 and above.
void Battle(i32 i, i32 she) {
  const i32 t = E(i).stepTimer;
  if (EnemyAiPhaseIs(2) && t % 500 == 300) CoresOrder(false, 200);
  if (EnemyAiPhaseIs(3) && t % 1000 == 500) CoresOrder(true, 900);
  if (gPlayState.difficulty >= 3) return;
  if (t % 1000 == 100) PodRing(i);
  if (EnemyAiPhaseIs(3)) {
    const i32 period = EnemyAiPick3(400, 300, 200);
    const i32 first = EnemyAiPick3(100, 100, 50);
    const i32 second = EnemyAiPick3(300, 250, 150);
    if (t % period == first) Convoy(true);
    if (t % period == second) Convoy(false);
  }
  if (MissileFrame(t)) Missile(i, she);
  const i32 event = BitEvent(t);
  if (event != 0) BitPair(i, event);
}

// Plays the explosion as a timeline on the step timer, which must start from zero or the frame 1
// setup is missed. The carrier stays in the table until frame 400, as the effects take its
// position and id.
i32 ClosingExplosion(i32 i) {
  const i32 t = E(i).stepTimer;
  const Vector3 p = At(i);
  if (t == 1) {
    SlowSet(600);
    BlurSet(600, 128, 2, 0.0f);
    SetEffectRate(EffectCreate(911, &p, 0.0f, -1, 0), 0.0025f);
  }
  // True on every fifth frame from 15 to 345. It feeds two separate bursts below, with the
  // particles between them.
  const bool stream = t > 10 && t < 350 && t % 5 == 0;
  if (stream) {
    f32 a = GetRandomFloat(-kPi, kPi);
    f32 d = GetRandomFloat(0.0f, 150.0f);
    const Vector3 q{p.x + d * std::cos(a), p.y + d * std::sin(a), p.z};
    const i32 fx = EffectCreate(51, &q, a, -1, 0);
    f32 rate = GetRandomFloat(2.0f, 5.0f);
    SetEffectRate(fx, rate);
  }
  if (t > 10 && t < 370 && t % 2 == 0) {
    f32 a = GetRandomFloat(-kPi, kPi);
    ParticleCreate(0, 3, -1, 1012, &p, a);
  }
  if (stream) {
    f32 a = GetRandomFloat(-kPi, kPi);
    f32 d = GetRandomFloat(50.0f, 250.0f);
    const Vector3 q{p.x + d * std::cos(a), p.y + d * std::sin(a), p.z};
    EffectCreate(903, &q, a, E(i).uniqueId, 0);
  }
  if (t == 30 || t == 70 || t == 120 || t == 180) SoundEffectPlay(35);
  if (t == 301) SetEffectRate(EffectCreate(910, &p, 0.0f, -1, 0), 0.0025f);
  if (t == 201) {
    EffectCreate(7900, &p, 0.0f, E(i).uniqueId, 0);
    SoundEffectPlay(62);
  }
  if (t == 300) {
    EffectCreate(7950, &p, 0.0f, E(i).uniqueId, 0);
    for (i32 k = 0; k < 16; ++k) {
      // Neighbouring directions are about 0.39 radians apart, so a jitter of 0.2 either way is
      // enough to close the gaps in the ring.
      f32 j = GetRandomFloat(-0.2f, 0.2f);
      EffectCreate(902, &p, kTwoPi * (f32)k / 16.0f + j, E(i).uniqueId, 0);
      f32 j2 = GetRandomFloat(-0.2f, 0.2f);
      EffectCreate(903, &p, kTwoPi * (f32)k / 16.0f + j2, E(i).uniqueId, 0);
    }
    EffectCreate(45, &p, 0.0f, -1, 0);
  }
  if (t == 400) return EnemyAiSelfErase(i);
  return i;
}

i32 Carrier(i32 i, i32 she) {
  // Places the carrier outright on a quarter-circle path. At frame 0 it is 450 left of and 450
  // beyond the resting point in y, and at frame 300 both offsets reach zero.
  if (E(i).subStep == 95) {
    const f32 a = ((f32)E(i).stepTimer / 300.0f) * kPi / 2.0f;
    const f32 z = gScreenView.zoom;
    E(i).position[0] = 450.0f * z * kRestCos - 450.0f * std::cos(a);
    E(i).position[1] = 450.0f * z * kRestSin - 450.0f * std::sin(a) + 450.0f;
  }
  // The sway is added to the position, so it accumulates outside the entry and cancels over a full
  // cycle. It swings roughly 40 units each side in x and 70 in y.
  E(i).position[0] += 0.25f * std::cos(Cycle(E(i).age, 1000));
  E(i).position[1] += 0.25f * std::cos(Cycle(E(i).age, 1750));
  const i32 t = E(i).stepTimer;
  switch (E(i).subStep) {
    case 90: {
      // Draws the zoom from 1.25 down to 1 over 300 frames, with the arena bounds kept in step. At
      // frame 150 the zoom is 1.125 and the half sizes are 360 by 270.
      const f32 z = 1.25f - 0.25f * (f32)t / 300.0f;
      gScreenView.zoom = z;
      gPlayState.arenaHalfWidth = 320.0f * z;
      gPlayState.arenaHalfHeight = 240.0f * z;
      E(i).position[0] -= 1.0f;
      E(i).position[1] += 0.001f * (f32)t * (f32)t;
      if (t >= 300) return EnemyAiSelfErase(i);
      break;
    }
    case 95:
      if (t >= 300) {
        E(i).subStep = 1000;
        // Battle's timetable counts from this reset. The cores become hittable in the same step,
        // and CoresOrder ignores them until they are.
        E(i).stepTimer = 0;
        gPlayState.bossGaugeShown = 1;
        for (EnemyRecord& r : EnemyTable)
          if (r.kind == 5100) r.hittable = 1;
      }
      break;
    case 1000: Battle(i, she); break;
    case 9000: return ClosingExplosion(i);
    default: break;
  }
  return i;
}

// ---- Shield pods -------------------------------------------------------------------------------

bool PodFires(i32 t) {
  switch (gPlayState.difficulty) {
    case 0: return t % 50 == 40;
    case 1: return t % 40 == 30;
    case 2: return t % 80 == 10 || t % 80 == 20;
    default: return false;
  }
}

// Falls back to the pod's own angle when there is no player to aim at.
f32 AimAt(i32 i, i32 she) { return she >= 0 ? EnemyAiAimAt(i, she) : E(i).angle; }

// Moves the pod round a pulsing ellipse centred 450 units ahead of the carrier, then turns the
// whole figure by the carrier's angle. At heading 0, full scale, pulse 1 and rx 50, the offset
// before turning is (500, 0). Without a carrier the pod keeps its last position, but its growth
// and timer go on.
void PodOrbit(i32 i, i32 she) {
  const i32 carrier = EnemyFindByKind(5000);
  const f32 p = 1.0f + 0.25f * std::sin(Cycle(E(i).age, 200));
  const f32 rx = EnemyAiPick3f(50.0f, 75.0f, 100.0f);
  const f32 ry = EnemyAiPick3f(200.0f, 250.0f, 300.0f);
  if (carrier >= 0) {
    f32 v[3] = {p * E(i).scaleX * rx * std::cos(E(i).heading) + 450.0f,
                p * E(i).scaleX * ry * std::sin(E(i).heading), 0.0f};
    const f32 turn = E(carrier).angle;
    VectorRotate(v, turn);
    E(i).position[0] = v[0] + E(carrier).position[0];
    E(i).position[1] = v[1] + E(carrier).position[1];
    E(i).angle = turn;
  }
  E(i).heading += 0.025f;
  // One subtraction is enough, as the step is only 0.025. The layer choice below relies on the
  // heading staying between -pi and pi to tell the two halves of the orbit apart.
  if (E(i).heading > kPi) E(i).heading -= kTwoPi;
  E(i).drawLayer = std::fabs(E(i).heading) >= kPi / 2.0f ? 128 : 64;
  E(i).scaleX += 0.01f;
  if (E(i).scaleX > 1.0f) {
    // Setting exactly 1 is what makes the equality tests on scaleX valid, here and in Pod. Until
    // then the pod neither fires nor flashes.
    E(i).scaleX = 1.0f;
    E(i).hittable = 1;
  }
  const i32 t = E(i).stepTimer;
  if (E(i).scaleX == 1.0f && t < 400 && PodFires(t)) {
    const f32 spread = EnemyAiPick3f(0.45f, 0.65f, 0.85f);
    const f32 aim = AimAt(i, she);
    f32 jitter = GetRandomFloat(-spread, spread);
    const f32 a = aim + jitter;
    const Vector3 at = At(i);
    BeamCreate(7500, &at, a, Owner(i), 0, 2);
    EffectCreate(130, &at, a, E(i).uniqueId, 0);
    SoundEffectPlay(30);
  }
  if (t >= 500) {
    // From here heading stops being the place on the orbit and becomes the direction of flight,
    // fixed once at release.
    E(i).heading = AimAt(i, she);
    E(i).speed = 2.0f;
    E(i).subStep = 200;
    E(i).stepTimer = 0;
  }
}

i32 Pod(i32 i, i32 she) {
  if (E(i).subStep == 100) {
    PodOrbit(i, she);
  } else if (E(i).subStep == 200) {
    if (E(i).speed < 10.0f) E(i).speed += 0.1f;
    EnemyAiSpeedStep(i);
    // Returning at once keeps the flash below from being created for an erased pod.
    if (!EnemyAiInView(i, 100.0f)) return EnemyAiSelfErase(i);
  }
  if (E(i).scaleX == 1.0f) {
    const Vector3 at = At(i);
    FlashCreate(E(i).kind == 3005 ? 7501 : 7500, &at, E(i).angle, (u32)E(i).uniqueId, -1, 2);
  }
  return i;
}

// ---- Laser bits --------------------------------------------------------------------------------

i32 Bit(i32 i) {
  E(i).drawLayer = 128;
  // Turns half a circle in 800 frames, the bit's whole life. By the laser at frame 300 it has
  // swung 67.5 degrees, leaving 22.5 to the carrier's facing as it was at spawn.
  E(i).heading += E(i).routine == 2310 ? kPi / 800.0f : -kPi / 800.0f;
  const i32 carrier = EnemyFindByKind(5000);
  if (carrier >= 0) {
    E(i).position[0] = E(carrier).position[0] + 400.0f * std::cos(E(i).heading);
    E(i).position[1] = E(carrier).position[1] + 400.0f * std::sin(E(i).heading);
  }
  E(i).angle = E(i).heading;
  const i32 t = E(i).stepTimer;
  const Vector3 p = At(i);
  if (t == 300) LaserCreate(E(i).kind == 2350 ? 7401 : 7400, &p, E(i).angle, (u32)E(i).uniqueId, 2);
  // This comes before the burst below, so a bit whose time runs out disappears without effects or
  // sound.
  if (t >= 800) return EnemyAiSelfErase(i);
  // BitPair starts bits at sub-step 300, so this burst runs only once something has set the
  // sub-step to 100.
  if (E(i).subStep == 100) {
    for (i32 k = 0; k < 4; ++k) {
      f32 dx = GetRandomFloat(-20.0f, 20.0f);
      f32 dy = GetRandomFloat(-20.0f, 20.0f);
      const Vector3 q{p.x + dx, p.y + dy, p.z};
      EffectCreate(50, &q, 0.0f, E(i).uniqueId, -10 - 3 * k);
    }
    for (i32 k = 0; k < 3; ++k) {
      f32 dx = GetRandomFloat(-20.0f, 20.0f);
      f32 dy = GetRandomFloat(-20.0f, 20.0f);
      const Vector3 q{p.x + dx, p.y + dy, p.z};
      SmokeCreate(&q, 20, 0.0f, E(i).uniqueId, 0);
    }
    SoundEffectPlay(32);
    return EnemyAiSelfErase(i);
  }
  return i;
}

// ---- Convoy tanks ------------------------------------------------------------------------------

i32 ConvoyTank(i32 i) {
  // Drives straight for 500 frames, then is replaced by effect 7100 at the same place and angle.
  EnemyAiSpeedStep(i);
  const i32 t = E(i).stepTimer;
  if (t < 500) return i;
  if (t < 1000) SoundEffectPlay(33);
  const Vector3 p = At(i);
  EffectCreate(7100, &p, E(i).angle, E(i).uniqueId, 0);
  return EnemyAiSelfErase(i);
}

}  // namespace

// Dispatches on the routine and not the kind, which is how bits spawned as 2300 or 2350 arrive at
// Bit. An unlisted routine leaves the enemy untouched and returns its index.
i32 EnemyAiStage7Carrier(i32 enemy, i32 she) {
  switch (E(enemy).routine) {
    case 5000: return Carrier(enemy, she);
    case 3000:
    case 3005: return Pod(enemy, she);
    case 2310:
    case 2311: return Bit(enemy);
    case 2110: return ConvoyTank(enemy);
    default: return enemy;
  }
}
