// Stage 6's enemies: the swaying fighters (100, 101, 150) and their gun pod (190), the carriers
// (210, 211, 220, 221) and their missile pods (250), the spinning ram (300), and the boss's laser
// bits (900, 901, 910, 911); the battleship (701 to 706, its sinking 709), its hull halves (710),
// bridge (715), turrets (750, 751) and escorts (720, 725, 730, 735). Routines not handled here
// keep their record as it is.
#include <cmath>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/enemy_ai/enemy_ai_frame.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

namespace {

// Runs one frame for one record of EnemyTable: EnemyAiStage6 finds the player, picks a handler by
// the record's routine and returns the index the caller's walk goes on from. Handlers keep their
// state in the record itself, with subStep as the state and stepTimer as its clock; they read or
// restart that clock but do not advance it. Groups are tied by a child's parentId holding the
// parent's uniqueId, so parents reach children by scanning the table, while turrets and the bridge
// look their parent up. Battleship launches escorts from a table, and these then run under Escort.
EnemyRecord& E(i32 i) { return EnemyTable[(size_t)i]; }

Vector3 At(i32 i) { return Vector3{E(i).position[0], E(i).position[1], E(i).position[2]}; }

// 2 pi x (t mod period) / period, the phase of the sways and bobs.
f32 Phase(i32 t, i32 period) { return kTwoPi * (f32)(t % period) / (f32)period; }

// The aim at the heroine; without her the shot goes along pi, as the framework's own aim does.
f32 AimOrPi(i32 i, i32 player) { return player < 0 ? kPi : EnemyAiAimAt(i, player); }

// ---- Fighters and their gun pod -----------------------------------------------------------------

bool FighterFires(i32 t) {
  // Works on the clock modulo 100, so at difficulty 1 the shots fall on 30, 40, 130, 140 and so
  // on. A difficulty above 2 never fires.
  const i32 m = t % 100;
  switch (gPlayState.difficulty) {
    case 0: return m == 40;
    case 1: return m == 30 || m == 40;
    case 2: return m == 30 || m == 40 || m == 50;
    default: return false;
  }
}

i32 Fighter(i32 i, i32 player) {
  // The entry speed loses 5% a frame and is down to about a tenth after 45 frames, which leaves
  // the sway below as the main motion.
  E(i).speed *= 0.95f;
  EnemyAiSpeedStep(i);
  const i32 t = E(i).stepTimer;
  // Routine 101 mirrors the sway. Routine 150 sways like 100 but leaves before the firing code.
  const f32 s = E(i).routine == 101 ? -1.5f : 1.5f;
  // These are velocities, not offsets: each sine sums to zero over its period, so with a steady
  // heading the fighter circles around a point instead of drifting. The two periods together
  // repeat after 750 frames.
  f32 v[2] = {s * std::sin(Phase(t, 250)), std::sin(Phase(t, 150))};
  VectorRotate(v, E(i).heading + kPi / 2.0f);
  E(i).position[0] += v[0];
  E(i).position[1] += v[1];
  if (E(i).routine == 150 || !FighterFires(t)) return i;
  f32 aim = AimOrPi(i, player);
  // The error is up to 0.45 radians, about 26 degrees, to either side, and also applies to the
  // fallback direction when there is no player.
  const f32 spread = GetRandomFloat(-0.45f, 0.45f);
  aim += spread;
  EnemyAiBeamWithFlash(i, 6100, At(i), aim, 130, 30, 0);
  return i;
}

// Unlike FighterFires, the default case fires too: any difficulty from 2 up uses the tightest
// window spacing.
bool GunPodFires(i32 t) {
  switch (gPlayState.difficulty) {
    case 0: return t % 100 == 40;
    case 1: return EnemyAiCycleWindow(t, 100, 32, 56, 8);
    default: return EnemyAiCycleWindow(t, 100, 32, 56, 4);
  }
}

i32 GunPod(i32 i) {
  if (!GunPodFires(E(i).stepTimer)) return i;
  // The shot follows the pod's own angle less a quarter turn; the player's position plays no part.
  EnemyAiBeamWithFlash(i, 6100, EnemyAiMuzzle(i, 0.0f, -20.0f), E(i).angle - kPi / 2.0f, 100, 30, 0);
  return i;
}

// ---- Carriers and their missile pods ------------------------------------------------------------

// Marks every direct child as having left with the carrier, then erases the carrier.
i32 CarrierParts(i32 i) {
  // The children are linked by this id, so it is read and they are marked before the carrier goes.
  // The mark is written to step, not to the subStep that HullHalf and Escort compare with 99.
  const i32 id = E(i).uniqueId;
  for (EnemyRecord& r : EnemyTable)
    if (r.parentId == id) r.step = 99;
  return EnemyAiSelfErase(i);
}

i32 CarrierTurning(i32 i) {
  const i32 t = E(i).stepTimer;
  // Speed is recomputed from the clock, so a value set elsewhere does not last: 4.5 at frame 0,
  // 3.5 at frame 20, and 2.0 from frame 50 on.
  E(i).speed = t < 50 ? (f32)(50 - t) * 0.05f + 2.0f : 2.0f;
  // Fifty frames of pi/100 make a quarter turn, positive for 210 and negative for the other
  // routine. EnemyAiSpeedStep is skipped meanwhile, so the carrier pivots before it moves on along
  // the new heading.
  if (t >= 200 && t < 250) {
    E(i).heading += E(i).routine == 210 ? kPi / 100.0f : -kPi / 100.0f;
    E(i).angle = E(i).heading;
  } else {
    EnemyAiSpeedStep(i);
  }
  if (t >= 600) return CarrierParts(i);
  return i;
}

i32 CarrierCurving(i32 i) {
  const i32 t = E(i).stepTimer;
  // The last step may land a little under 2.0, for example 2.05 to 1.95, and the speed then stays
  // there.
  if (E(i).speed > 2.0f) E(i).speed -= 0.1f;
  if (t < 600) {
    // Over 600 frames this adds up to about 3 radians, nearly a half turn. The carrier then holds
    // its heading until it leaves at 650.
    E(i).heading += E(i).routine == 220 ? -0.005f : 0.005f;
    E(i).angle = E(i).heading;
  }
  EnemyAiSpeedStep(i);
  if (t >= 650) return CarrierParts(i);
  return i;
}

i32 MissilePod(i32 i) {
  const i32 t = E(i).stepTimer;
  i32 cycle = 0, last = 0, stride = 2;
  switch (gPlayState.difficulty) {
    case 0:
      cycle = 250;
      last = 120;
      break;
    case 1:
      cycle = 200;
      last = 120;
      break;
    case 2:
      cycle = 160;
      last = 140;
      stride = 1;
      break;
    default: return i;
  }
  if (!EnemyAiCycleWindow(t, cycle, 100, last, 10)) return i;
  // Moves the muzzle along the pod as the salvo goes on. With stride 2, frames 100, 110 and 120 of
  // the cycle give 10, 30 and 50; with stride 1, frames 100 to 140 give 10 to 50 in tens. The
  // longer salvo of difficulty 2 therefore covers the same row more densely.
  const f32 d = (f32)(stride * (t % cycle - 100) + 10);
  const Vector3 muzzle = EnemyAiMuzzle(i, d, 0.0f);
  // Kind 202 fires to the opposite side from the other pods, each at a right angle to its own
  // angle.
  const f32 a = E(i).kind == 202 ? E(i).angle + kPi / 2.0f : E(i).angle - kPi / 2.0f;
  MissileCreate(muzzle, 6210, a, (ObjectHandle)E(i).uniqueId, 2);
  SoundEffectPlay(16);
  return i;
}

// ---- Spinning ram -------------------------------------------------------------------------------

// The arms (kinds 302 to 305) show the ram's state to the enemy draw.
void RamArms(i32 i, i32 subStep, bool drawFront) {
  // The arms' clock restarts together with their subStep, keeping them in time with the ram. Kind
  // 301 has no state to follow and just takes the draw layer.
  const i32 id = E(i).uniqueId;
  for (EnemyRecord& r : EnemyTable) {
    if (r.parentId != id) continue;
    if (r.kind >= 302 && r.kind <= 305) {
      r.subStep = subStep;
      r.stepTimer = 0;
      if (drawFront) r.drawLayer = 64;
    } else if (r.kind == 301 && drawFront) {
      r.drawLayer = 64;
    }
  }
}

bool RamVolley(i32 t) {
  switch (gPlayState.difficulty) {
    case 0: return EnemyAiCycleWindow(t, 200, 8, 40, 8);
    case 1: return EnemyAiCycleWindow(t, 200, 8, 48, 8);
    case 2: return EnemyAiCycleWindow(t, 200, 6, 48, 6);
    default: return false;
  }
}

void RamCharge(i32 i) {
  // From the starting 1.0, top speed is reached after about 200 frames.
  if (E(i).speed < 5.0f) E(i).speed += 0.02f;
  EnemyAiSpeedStep(i);
  // A charge ends out of view, so the next one starts there. The ten frames of grace let the ram
  // get moving first; without them the new charge could end on its first frame.
  if (E(i).stepTimer > 10 && !EnemyAiInView(i, 10.0f)) {
    E(i).subStep = 300;
    E(i).stepTimer = 0;
    RamArms(i, 300, false);
  }
  // Reads the clock again because the block above may just have reset it to 0.
  if (!RamVolley(E(i).stepTimer)) return;
  // The angles are -pi, -pi/2, 0 and pi/2 from the ram's own, one beam per arm, starting 100 units
  // out. As the ram spins, successive volleys come out rotated.
  for (i32 k = -2; k <= 1; ++k) {
    const f32 a = E(i).angle + (f32)k * kPi / 2.0f;
    Vector3 muzzle = At(i);
    muzzle.x += 100.0f * std::cos(a);
    muzzle.y += 100.0f * std::sin(a);
    EnemyAiBeamWithFlash(i, 6200, muzzle, a, 112, 30, 4);
  }
}

// State 10 is the entry and runs once; after it the ram cycles through 100 (wait), 200 (charge)
// and 300 (pause). Each change resets stepTimer, which the 50-frame waits and the volley timing
// count from.
i32 Ram(i32 i, i32 player) {
  switch (E(i).subStep) {
    case 10:
      // The ram comes in oversized and shrinks to scale 1 while its position closes on the origin
      // by 1% a frame. It gets its hittable and visible flags when the shrinking is done.
      E(i).scaleX -= 0.01f;
      E(i).position[0] *= 0.99f;
      E(i).position[1] *= 0.99f;
      if (E(i).scaleX <= 1.0f) {
        E(i).scaleX = 1.0f;
        E(i).hittable = 1;
        E(i).visible = 1;
        E(i).subStep = 100;
        E(i).stepTimer = 0;
        E(i).drawLayer = 64;
        RamArms(i, 100, true);
      }
      break;
    case 100:
      if (E(i).stepTimer > 50) {
        // The arms are not told of the charge: they keep subStep 100 until RamCharge moves them to
        // 300.
        E(i).subStep = 200;
        E(i).stepTimer = 0;
        // The heading is taken once here, so the charge runs straight even if the player moves
        // away.
        E(i).heading = AimOrPi(i, player);
        E(i).speed = 1.0f;
      }
      break;
    case 200: RamCharge(i); break;
    case 300:
      if (E(i).stepTimer > 50) {
        E(i).subStep = 100;
        E(i).stepTimer = 0;
        RamArms(i, 100, false);
      }
      break;
    default: break;
  }
  // Tested after the switch, so the frame that starts a charge already shows the effects and the
  // frame that ends one does not. The flash is aimed afresh each frame, unlike the charge heading.
  if (E(i).subStep == 200) {
    const i32 id = E(i).uniqueId;
    for (i32 k = -2; k <= 1; ++k) {
      const f32 a = E(i).angle + (f32)k * kPi / 2.0f;
      f32 v[2] = {50.0f, 0.0f};
      VectorRotate(v, a);
      Vector3 p = At(i);
      p.x += v[0];
      p.y += v[1];
      EffectCreate(6300, &p, a, id, 0);
    }
    const Vector3 p = At(i);
    FlashCreate(6300, &p, AimOrPi(i, player), (u32)id, -1, 2);
  }
  // The spin rate builds up from zero to about 0.1 in 80 frames and is not lowered again between
  // charges. The angle only falls, so wrapping at -pi is enough.
  if (E(i).aux < 0.1f) E(i).aux += 0.00125f;
  E(i).angle -= E(i).aux;
  if (E(i).angle < -kPi) E(i).angle += kTwoPi;
  return i;
}

// ---- The boss's laser bits ----------------------------------------------------------------------

f32 BitSweepRate(i32 routine) {
  // In the default case the pair 900 and 901 does not sweep at all, while 910 and 911 keep the
  // fastest rate.
  switch (gPlayState.difficulty) {
    case 0: return 0.005f;
    case 1: return 0.0075f;
    case 2: return 0.01f;
    default: return routine >= 910 ? 0.01f : 0.0f;
  }
}

void BitSweep(i32 i) {
  // The two bits of a pair sweep in opposite directions. PairBitFire sweeps for about 250 frames,
  // 1.25 radians at difficulty 0; FixedBitFire for about 650, or 3.25 radians.
  const f32 r = BitSweepRate(E(i).routine);
  if (E(i).routine == 900 || E(i).routine == 910)
    E(i).angle += r;
  else
    E(i).angle -= r;
}

void BitLaser(i32 i, i32 type) {
  const Vector3 p = At(i);
  LaserCreate(type, &p, E(i).angle, (u32)E(i).uniqueId, 2);
}

void BitTurnToHer(i32 i, i32 player, f32 maxStep) {
  if (player < 0) return;
  AngleTurnToward(&E(i).angle, EnemyAiAimAt(i, player), maxStep);
  AngleWrap(&E(i).angle);
}

// Takes 40 frames from scale zero. The bit then becomes hittable, and bits 910 and 911 create
// their first laser here, 50 frames before FixedBitFire adds the second.
void BitGrow(i32 i) {
  E(i).scaleX += 0.025f;
  if (E(i).scaleX < 1.0f) return;
  E(i).scaleX = 1.0f;
  E(i).stepTimer = 0;
  E(i).subStep = 100;
  E(i).hittable = 1;
  switch (E(i).routine) {
    case 900: E(i).angle = 0.0f; break;
    case 901: E(i).angle = kPi; break;
    default:
      E(i).angle = E(i).heading;
      BitLaser(i, 6910);
      break;
  }
}

void BitLeave(i32 i) {
  E(i).stepTimer = 0;
  E(i).angle = 0.0f;
  E(i).subStep = 900;
  E(i).hittable = 0;
}

void PairBitApproach(i32 i, i32 player) {
  const i32 t = E(i).stepTimer;
  // The course is fixed once: a point 20 to 50 units to the boss's right for 900, to its left for
  // 901. Speed is the distance divided by 100, and frames 2 to 101 make exactly 100 moves, so the
  // bit arrives as the state ends. If the boss moves meanwhile, the target does not follow.
  // Without a boss, the old heading and speed stay in use.
  if (t == 1) {
    const i32 boss = EnemyAiFindBoss();
    if (boss >= 0) {
      const f32 side = GetRandomFloat(20.0f, 50.0f);
      const f32 tx = E(i).routine == 900 ? E(boss).position[0] + side : E(boss).position[0] - side;
      const f32 lift = GetRandomFloat(-20.0f, 20.0f);
      const f32 ty = E(boss).position[1] + lift;
      const f32 dx = tx - E(i).position[0];
      const f32 dy = ty - E(i).position[1];
      E(i).heading = std::atan2(dy, dx);
      E(i).speed = std::sqrt(dx * dx + dy * dy) / 100.0f;
    }
  } else {
    E(i).position[0] += std::cos(E(i).heading) * E(i).speed;
    // The bob has a period of 25 frames, so over the 100 moves it cancels out and does not shift
    // the arrival point.
    E(i).position[1] += std::sin(E(i).heading) * E(i).speed + std::sin(Phase(t, 25));
    BitTurnToHer(i, player, 0.025f);
  }
  if (t > 100) {
    E(i).stepTimer = 0;
    E(i).subStep = 200;
    // Counts the passes for PairBitFire, which decides by it whether the bit comes back.
    E(i).step += 1;
    BitLaser(i, 6900);
  }
}

void PairBitFire(i32 i, i32 player) {
  const i32 t = E(i).stepTimer;
  // Slow tracking for 50 frames, at most 0.375 radians in total, and then no more aiming: after
  // the second laser starts, only the sweep turns the bit.
  if (t < 50) BitTurnToHer(i, player, 0.0075f);
  if (t == 50) {
    SoundEffectPlayTimed(17, 5);
    BitLaser(i, 6901);
  }
  if (t > 50) BitSweep(i);
  if (t <= 300) return;
  E(i).stepTimer = 0;
  const i32 passes = E(i).step;
  const i32 d = gPlayState.difficulty;
  // With step starting at 0, the bit makes one pass at difficulty 0, two at 1 and three at 2. Any
  // other difficulty sends it back to approach the boss again.
  if (d == 0 || (d == 1 && passes > 1) || (d == 2 && passes > 2))
    BitLeave(i);
  else
    E(i).subStep = 100;
}

void FixedBitFire(i32 i) {
  const i32 t = E(i).stepTimer;
  if (t == 50) {
    SoundEffectPlayTimed(17, 5);
    BitLaser(i, 6911);
  }
  if (t > 50) BitSweep(i);
  if (t > 700) BitLeave(i);
}

i32 Bit(i32 i, i32 player) {
  const bool pair = E(i).routine == 900 || E(i).routine == 901;
  switch (E(i).subStep) {
    case 10: BitGrow(i); break;
    case 100:
      if (pair)
        PairBitApproach(i, player);
      else
        FixedBitFire(i);
      break;
    case 200:
      if (pair) PairBitFire(i, player);
      break;
    case 900:
      E(i).scaleX -= 0.025f;
      if (E(i).scaleX <= 0.0f) return EnemyAiSelfErase(i);
      break;
    default: break;
  }
  return i;
}

// ---- Battleship ---------------------------------------------------------------------------------

// An escort the battleship launches on one frame of its clock, at the difficulties of the mask
// (bit d for difficulty d).
struct Launch {
  i32 routine;
  i32 stepTimer;
  u32 difficulties;
  i32 event;
  // Becomes the spawned record's routine, whereas event is the number handed to EnemyAiSpawnChild.
  i32 escort;
  f32 heading;
  // A start above 0 skips part of the escort's opening: with 50, its clock reaches 300 after 250
  // frames.
  i32 escortTimer;
};

constexpr u32 kAll = 0xF;
constexpr u32 kNormalHard = 0x6;
constexpr u32 D(i32 d) { return 1u << d; }

// Rows sharing a frame launch in table order.
const Launch kLaunches[] = {
    {701, 200, kNormalHard, 75, 720, kPi / 4.0f, 0},
    {701, 400, kAll, 75, 720, 2.0f * kPi / 3.0f, 0},
    {701, 1000, kAll, 76, 725, kPi / 2.0f, 0},
    {702, 900, kAll, 76, 725, 3.0f * kPi / 4.0f, 0},
    {702, 900, kAll, 75, 720, kPi / 2.0f, 0},
    {702, 1200, kNormalHard, 76, 725, kPi, 0},
    {703, 100, kAll, 76, 725, kPi / 2.0f, 0},
    {703, 800, kNormalHard, 76, 725, kPi / 6.0f, 0},
    {703, 900, kAll, 75, 720, kPi / 3.0f, 0},
    {704, 50, D(2), 76, 725, -3.0f * kPi / 4.0f, 0},
    {704, 100, kNormalHard, 75, 720, kPi / 4.0f, 0},
    {704, 150, kAll, 76, 725, kPi, 0},
    {704, 200, kAll, 75, 720, kPi / 2.0f, 0},
    {705, 150, D(0), 76, 735, 5.0f * kPi / 12.0f, 50},
    {705, 600, D(0), 75, 730, 3.0f * kPi / 4.0f, 0},
    {705, 50, D(1), 75, 730, kPi / 6.0f, 0},
    {705, 250, D(1), 76, 735, 5.0f * kPi / 12.0f, 50},
    {705, 1000, D(1), 75, 730, 3.0f * kPi / 4.0f, 0},
    {705, 50, D(2), 75, 730, kPi / 6.0f, 0},
    {705, 50, D(2), 76, 735, 5.0f * kPi / 12.0f, 50},
    {705, 600, D(2), 75, 730, 3.0f * kPi / 4.0f, 0},
    {706, 250, D(0), 75, 730, 7.0f * kPi / 12.0f, 0},
    {706, 700, D(0), 76, 735, 5.0f * kPi / 6.0f, 50},
    {706, 200, D(1), 75, 730, 5.0f * kPi / 6.0f, 0},
    {706, 350, D(1), 75, 735, 7.0f * kPi / 12.0f, 50},
    {706, 1200, D(1), 75, 730, kPi / 4.0f, 0},
    {706, 200, D(2), 75, 730, 5.0f * kPi / 6.0f, 0},
    {706, 200, D(2), 75, 735, 7.0f * kPi / 12.0f, 50},
    {706, 700, D(2), 75, 730, kPi / 4.0f, 0},
};

// A failed spawn loses the escort for good, since its row matches on a single frame.
void LaunchEscort(i32 i, const Launch& l) {
  const i32 id = E(i).uniqueId;
  const i32 r = EnemyAiSpawnChild(l.event);
  if (r < 0) return;
  EnemyRecord& e = E(r);
  e.parentId = id;
  e.routine = l.escort;
  e.stepTimer = l.escortTimer;
  e.subStep = 10;
  e.angle = 0.0f;
  // For an escort, heading is its place on the ellipse around the origin and aux scales that
  // ellipse. EscortOrbitFrame sets the position from them, so the zeros below are placeholders.
  e.heading = l.heading;
  e.mirror = 0;
  e.speed = 0.0f;
  e.aux = 1.5f;
  e.position[0] = 0.0f;
  e.position[1] = 0.0f;
}

void BattleshipDrift(i32 i) {
  const i32 t = E(i).stepTimer;
  f32& x = E(i).position[0];
  f32& y = E(i).position[1];
  switch (E(i).routine) {
    case 701:
    case 702:
      if (E(i).routine == 701) {
        if (x < -200.0f) x += 0.35f;
      } else {
        if (x > 200.0f) x -= 0.35f;
      }
      // The creep stops at the line, but the bob goes on. A sine velocity of 0.5 over 300 frames
      // swings y by about 48 units.
      if (y > -200.0f) y -= 0.25f;
      y += 0.5f * std::sin(Phase(t, 300));
      break;
    case 703:
    case 704:
      if (E(i).routine == 703) {
        if (x < -250.0f) x += 0.6f;
      } else {
        if (x > 250.0f) x -= 0.6f;
      }
      if (y < 200.0f) y += 0.375f;
      y += 0.5f * std::sin(Phase(t, 300));
      x += 0.25f * std::sin(Phase(t, 250));
      break;
    case 705:
      if (x < -400.0f) x += 0.2f;
      // Here y is set outright from the clock, not accumulated as in the earlier routines. Routine
      // 706 mirrors both axes.
      y = 200.0f * std::sin(Phase(t, 1200));
      x += 0.5f * std::sin(Phase(t, 250));
      break;
    default:
      if (x > 400.0f) x -= 0.2f;
      y = -200.0f * std::sin(Phase(t, 1200));
      x -= 0.5f * std::sin(Phase(t, 250));
      break;
  }
}

i32 Battleship(i32 i) {
  // Out of view the battleship can be neither hit nor seen. Bridge reads this hittable flag and
  // becomes the target instead.
  const u8 seen = EnemyAiInView(i, 50.0f) ? 1 : 0;
  E(i).hittable = seen;
  E(i).visible = seen;
  BattleshipDrift(i);
  const i32 routine = E(i).routine;
  const i32 t = E(i).stepTimer;
  const u32 mask = D(gPlayState.difficulty);
  // Rows match on equality, so each launch depends on the clock showing that exact frame once.
  // Routine 702 has two rows at 900, and both launch.
  for (const Launch& l : kLaunches)
    if (l.routine == routine && l.stepTimer == t && (l.difficulties & mask) != 0) LaunchEscort(i, l);
  return i;
}

// The sinking: slowed and blurred from the first frame, flames, sparks and debris, the rumble at
// 30 and 70, the final blast at 100. The combo clock stays held afterwards.
const DeathBurst kSinking = {
    1, 100, 100, 0.01f, {10, 50, 5}, {10, 70, 1}, {5, 70, 3}, false, {30, 70, 0, 0}, 2, 100, nullptr, nullptr,
};

// ---- Hull halves, bridge and turrets ------------------------------------------------------------

// A half cut loose drifts off along aux, faster every frame, and is gone at stepTimer 401.
i32 HullHalf(i32 i) {
  // Until its subStep is set to 99 the half does nothing. Starting from rest, it reaches a speed
  // of 4 after 400 frames.
  if (E(i).subStep != 99) return i;
  E(i).speed += 0.01f;
  E(i).position[0] += std::cos(E(i).aux) * E(i).speed;
  E(i).position[1] += std::sin(E(i).aux) * E(i).speed;
  if (E(i).stepTimer > 400) return EnemyAiSelfErase(i);
  return i;
}

// The bridge takes the hits while the battleship itself cannot.
i32 Bridge(i32 i) {
  const i32 p = EnemyAiFindParent(i);
  // Uses what Battleship last wrote for itself. A bridge without a parent cannot be hit.
  E(i).hittable = p >= 0 && E(p).hittable == 0 ? 1 : 0;
  return i;
}

// Keeps the turret within the half circle on its side of the hull, snapping to the nearer end. For
// 750, a d of 0.3 is past the end and gives hull, while 2.0 gives hull - pi; 751 is the mirror
// case.
void TurretArc(i32 i, f32 hull) {
  const f32 d = AngleDiff(E(i).angle, hull);
  if (E(i).routine == 750) {
    if (d > 0.0f) E(i).angle = d < kPi / 2.0f ? hull : hull - kPi;
  } else {
    if (d < 0.0f) E(i).angle = d > -kPi / 2.0f ? hull : hull + kPi;
  }
  AngleWrap(&E(i).angle);
}

i32 Turret(i32 i, i32 player) {
  const i32 p = EnemyAiFindParent(i);
  const i32 t = E(i).stepTimer;
  if (t < 100) {
    if (p >= 0) E(i).angle = E(p).angle + (E(i).routine == 750 ? kPi / 2.0f : -kPi / 2.0f);
  } else if (player >= 0) {
    AngleTurnToward(&E(i).angle, EnemyAiAimAt(i, player), 0.045f);
    AngleWrap(&E(i).angle);
  }
  // Applied after the aiming so that the arc has the last word, even when the player stands on the
  // other side of the hull.
  if (p >= 0) TurretArc(i, E(p).angle);
  const u8 seen = EnemyAiInView(i, 50.0f) ? 1 : 0;
  E(i).hittable = seen;
  E(i).visible = seen;
  // An unseen turret goes on aiming but does not fire.
  if (seen == 0) return i;
  bool fires = false;
  i32 cooldown = 4;
  switch (gPlayState.difficulty) {
    case 0:
      fires = EnemyAiCycleWindow(t, 200, 0, 15, 3);
      cooldown = 6;
      break;
    case 1: fires = EnemyAiCycleWindow(t, 150, 0, 20, 4); break;
    case 2: fires = EnemyAiCycleWindow(t, 100, 0, 20, 4); break;
    default: break;
  }
  if (fires) EnemyAiBeamWithFlash(i, 6700, EnemyAiMuzzle(i, 50.0f, 0.0f), E(i).angle, 101, 29, cooldown);
  return i;
}

// ---- Escorts ------------------------------------------------------------------------------------

struct EscortOrbit {
  // Ellipse half axes before scaling by aux, the reach of the lunge along the angle, and the
  // largest turn per frame.
  f32 rx, ry, lunge, turn;
  bool lasers;
};

EscortOrbit EscortOrbitOf(i32 routine) {
  switch (routine) {
    case 720: return {400.0f, 300.0f, 40.0f, 0.0025f, true};
    case 725: return {400.0f, 300.0f, 40.0f, 0.0025f, false};
    case 730: return {480.0f, 360.0f, 30.0f, 0.0025f, true};
    default: return {480.0f, 360.0f, 30.0f, 0.003f, false};
  }
}

void EscortOrbitFrame(i32 i, i32 player) {
  const EscortOrbit o = EscortOrbitOf(E(i).routine);
  const i32 t = E(i).stepTimer;
  // From 1.5 this takes about 450 frames, closing the ellipse of routine 720 from 600 by 450 down
  // to about 420 by 315.
  if (E(i).aux > 1.05f) E(i).aux -= 0.001f;
  E(i).position[0] = o.rx * E(i).aux * std::cos(E(i).heading);
  E(i).position[1] = o.ry * E(i).aux * std::sin(E(i).heading);
  // The heading swings about a quarter radian one way and back in 800 frames, so the escort sways
  // on its arc and does not circle the field.
  E(i).heading -= 0.001f * std::sin(Phase(t, 800));
  if (player >= 0 && t > 200) {
    AngleTurnToward(&E(i).angle, EnemyAiAimAt(i, player), o.turn);
    AngleWrap(&E(i).angle);
  } else {
    // For the first 200 frames, or without a player, the escort faces the origin.
    E(i).angle = E(i).heading + kPi;
  }
  // Here speed is an offset, not a velocity: the position was just rebuilt from the ellipse, so
  // the lunge does not accumulate.
  E(i).speed = o.lunge * std::sin(Phase(t, 350));
  E(i).position[0] += std::cos(E(i).angle) * E(i).speed;
  E(i).position[1] += std::sin(E(i).angle) * E(i).speed;
  const Vector3 p = At(i);
  const u32 owner = (u32)E(i).uniqueId;
  if (o.lasers) {
    if (t <= 300) return;
    // The first laser comes at 310 and the second at 410, then again 300 frames later at 610 and
    // 710.
    if (t % 300 == 10) LaserCreate(6100, &p, E(i).angle, owner, 2);
    if (t % 300 == 110) {
      LaserCreate(6110, &p, E(i).angle, owner, 2);
      SoundEffectPlay(17);
    }
    return;
  }
  // Kind 761 is shown for the first half of each 100 frames, and the missile leaves ten frames
  // into it, first at 310.
  if (t >= 300 && t % 100 < 50) {
    E(i).kind = 761;
    if (t % 100 == 10) {
      const f32 a = E(i).angle;
      const Vector3 muzzle{p.x + 50.0f * std::cos(a), p.y + 50.0f * std::sin(a), p.z};
      MissileCreate(muzzle, 6700, a, (ObjectHandle)owner, 2);
      SoundEffectPlay(16);
    }
  } else {
    E(i).kind = 760;
  }
}

i32 Escort(i32 i, i32 player) {
  switch (E(i).subStep) {
    case 10: EscortOrbitFrame(i, player); break;
    case 99: {
      E(i).speed = 2.0f;
      // Leaves backwards, against its facing, and is erased after 100 frames.
      const f32 back = E(i).angle + kPi;
      E(i).position[0] += std::cos(back) * 2.0f;
      E(i).position[1] += std::sin(back) * 2.0f;
      if (E(i).stepTimer > 100) return EnemyAiSelfErase(i);
      break;
    }
    default: break;
  }
  return i;
}

}  // namespace

i32 EnemyAiStage6(i32 enemy) {
  const i32 player = EnemyAiFindPlayer();
  switch (E(enemy).routine) {
    case 100:
    case 101:
    case 150: return Fighter(enemy, player);
    case 190: return GunPod(enemy);
    case 210:
    case 211: return CarrierTurning(enemy);
    case 220:
    case 221: return CarrierCurving(enemy);
    case 250: return MissilePod(enemy);
    case 300: return Ram(enemy, player);
    case 900:
    case 901:
    case 910:
    case 911: return Bit(enemy, player);
    case 701:
    case 702:
    case 703:
    case 704:
    case 705:
    case 706: return Battleship(enemy);
    case 709: return EnemyAiDeathBurst(enemy, kSinking);
    case 710: return HullHalf(enemy);
    case 715: return Bridge(enemy);
    case 720:
    case 725:
    case 730:
    case 735: return Escort(enemy, player);
    case 750:
    case 751: return Turret(enemy, player);
    default: return enemy;
  }
}
