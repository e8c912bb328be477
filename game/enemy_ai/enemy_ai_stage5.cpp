// Stage 5's enemies (also the stage-14 boss battle): the troll gunship (100) and its missile pods
// (105), the troll flyer (150), the hump stalker (200), the bouq core (fight 500, fly-by 502,
// death 509), its laser turret (510, fly-by 512), petal arms (520) and glow (530), the gorgon
// battery (600) with its laser pods (650) and missile turret (660), and the missile carriers
// (4100, 4101). The boss's attachments (1500 to 4000) run in enemy_ai_stage5_boss.cpp.
#include <algorithm>
#include <cmath>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/enemy_ai/enemy_ai_frame.h"
#include "game/enemy_ai/enemy_ai_stage5_boss.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/area_query.h"
#include "game/shot/beam.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

namespace {

// A negative index cast to size_t becomes a huge number, so results of EnemyAiSpawnChild,
// EnemyAiFindParent and EnemyFindById are tested against zero before they are used here.
EnemyRecord& E(i32 i) { return EnemyTable[(size_t)i]; }

Vector3 At(i32 i) { return Vector3{E(i).position[0], E(i).position[1], E(i).position[2]}; }

// Shots are tied to a record by its uniqueId, not by its table index. Carrier depends on this when
// it searches for the missile that carries its own handle.
ObjectHandle Owner(i32 i) { return (ObjectHandle)E(i).uniqueId; }

// Heads the record for (tx, ty) at the speed that gets it there in the given number of frames.
void HeadFor(i32 i, f32 tx, f32 ty, f32 frames) {
  // The caller must keep stepping the record for the given number of frames to arrive. From (0, 0)
  // to (240, 160) in 200 frames the distance is about 288.4 and the speed about 1.44. The frame
  // count must not be zero; a target at the current position gives speed 0.
  const f32 target[2] = {tx, ty};
  E(i).heading = std::atan2(ty - E(i).position[1], tx - E(i).position[0]);
  E(i).speed = PointDistance(E(i).position, target) / frames;
}

// A missile ridden by a new carrier (routine 4101) so that the edge arrow follows it. Without a
// carrier no missile is made: it would have no owner to point at.
void CarriedMissile(const Vector3& at, TypeId type, f32 angle) {
  const i32 c = EnemyAiSpawnChild(4100);
  if (c < 0) return;
  // Routine 4101 is exempt from the 600-frame limit that Carrier puts on 4100, so this carrier
  // lasts as long as its missile does.
  E(c).routine = 4101;
  const i32 m = MissileCreate(at, type, angle, Owner(c), 2);
  // A carrier left without its missile needs no clean-up here: on its next run Carrier finds
  // nothing with its handle and erases the record.
  if (m < 0) return;
  const Vector3 p = MissileList[(size_t)m].position;
  E(c).position[0] = p.x;
  E(c).position[1] = p.y;
  E(c).position[2] = p.z;
}

// The heroine's combo clock; left alone during her defeat.
void SetComboClock(i32 player, u8 runs) {
  if (player < 0) return;
  PlayerRecord& p = PlayerList[(size_t)player];
  if (p.action != 12) p.comboClock = runs;
}

// ---- Troll gunship and its pods -----------------------------------------------------------------

void GunshipVolley(i32 i, i32 t) {
  const bool fires = gPlayState.difficulty == 0 ? EnemyAiWindow(t, 10, 20, 2)
                     : gPlayState.difficulty <= 2 ? EnemyAiWindow(t, 10, 30, 2)
                                                  : false;
  if (!fires) return;
  const f32 r = EnemyAiPick3f(0.35f, 0.55f, 0.75f);
  const Vector3 muzzle = EnemyAiMuzzle(i, E(i).mirror == 1 ? -30.0f : 30.0f, 40.0f);
  f32 a = E(i).angle + GetRandomFloat(-r, r);
  // Unmirrored shots centre on -0.3 and mirrored ones on 0.3 + pi, which is the same direction
  // reflected left to right. Both are then spread by up to r either way.
  if (E(i).mirror != 0) a += kPi;
  BeamCreate(5100, &muzzle, a, Owner(i), 0, 2);
  EffectCreate(104, &muzzle, E(i).angle, E(i).uniqueId, 0);
  SoundEffectPlayTimed(29, 4);
}

// A new point 200 to 300 units out on one side (flip: the gunship's own side when false, the
// other when true), and on the other side of the centre line in y.
void GunshipTarget(i32 i, bool cross, f32 frames, i32 timer) {
  f32 tx = GetRandomFloat(-300.0f, -200.0f);
  if (cross ? E(i).position[0] < 0.0f : E(i).position[0] > 0.0f) tx = -tx;
  f32 ty = GetRandomFloat(0.0f, 200.0f);
  if (E(i).position[1] > 0.0f) ty = -ty;
  HeadFor(i, tx, ty, frames);
  // Both kinds of move end when stepTimer reaches 500, so the start value sets the travel time:
  // 400 leaves 100 frames and 350 leaves 150, the same numbers given to HeadFor. Change each pair
  // together.
  E(i).stepTimer = timer;
}

// After the entrance the steps run 100, 200, 110, 210, 120, 220, 130, 300 and back to 100: four
// firing stops, three moves on the same side, then a crossing that flips mirror. Adding 100 goes
// from a stop to its move, and subtracting 90 goes from a move to the next stop.
i32 Gunship(i32 i) {
  const i32 t = E(i).stepTimer;
  switch (E(i).step) {
    case 0:
      E(i).position[0] += E(i).speed;
      // The drop slows from 5 units a frame to nothing at t 100, about 250 units in all, so the
      // gunship comes to rest without a jerk.
      E(i).position[1] -= (f32)(100 - t) * 0.05f;
      if (t >= 100) {
        E(i).step = 100;
        E(i).stepTimer = 0;
      }
      break;
    case 100:
    case 110:
    case 120:
    case 130:
      GunshipVolley(i, t);
      if (t >= 50) {
        E(i).step = E(i).step == 130 ? 300 : E(i).step + 100;
        E(i).stepTimer = 0;
      }
      break;
    case 200:
    case 210:
    case 220:
      if (t == 1)
        GunshipTarget(i, false, 100.0f, 400);
      else
        EnemyAiSpeedStep(i);
      if (t >= 500) {
        E(i).step -= 90;
        E(i).stepTimer = 0;
      }
      break;
    case 300:
      if (t == 1)
        GunshipTarget(i, true, 150.0f, 350);
      else
        EnemyAiSpeedStep(i);
      if (t >= 500) {
        E(i).mirror = E(i).mirror == 0 ? 1 : 0;
        E(i).step = 100;
        E(i).stepTimer = 0;
      }
      break;
    default: break;
  }
  E(i).angle = E(i).mirror == 1 ? 0.3f : -0.3f;
  return i;
}

// Nothing here resets stepTimer, so difficulty 0 launches a single missile at frame 100.
// Difficulty 1 launches at 100, 300, 500 and so on, difficulty 2 at 100, 200, 300, and higher
// values launch none.
i32 GunshipPod(i32 i) {
  const i32 t = E(i).stepTimer;
  bool launch = false;
  switch (gPlayState.difficulty) {
    case 0: launch = t == 100; break;
    case 1: launch = t % 200 == 100; break;
    case 2: launch = t >= 100 && t % 100 == 0; break;
    default: break;
  }
  if (!launch) return i;
  const bool right = E(i).mirror != 0;
  CarriedMissile(At(i), right ? 5101 : 5100, right ? 2.0f * kPi / 3.0f : kPi / 3.0f);
  SoundEffectPlay(16);
  return i;
}

// ---- Troll flyer --------------------------------------------------------------------------------

void FlyerVolley(i32 i, i32 t) {
  bool fires = false;
  switch (gPlayState.difficulty) {
    case 0: fires = EnemyAiCycleWindow(t, 180, 10, 20, 2); break;
    case 1: fires = EnemyAiCycleWindow(t, 150, 10, 30, 2); break;
    case 2: fires = EnemyAiCycleWindow(t, 100, 10, 30, 2); break;
    default: break;
  }
  if (!fires) return;
  const f32 r = EnemyAiPick3f(0.35f, 0.55f, 0.75f);
  f32 a = EnemyAngleToPlayer(ManualPlayerId, i);
  a += GetRandomFloat(-r, r);
  a += E(i).angle;
  if (E(i).mirror != 0) a += kPi;
  const Vector3 p = At(i);
  BeamCreate(5100, &p, a, Owner(i), 0, 2);
  EffectCreate(114, &p, E(i).angle, E(i).uniqueId, 0);
  SoundEffectPlayTimed(29, 4);
}

void FlyerHopTarget(i32 i) {
  const f32 dx = GetRandomFloat(-50.0f, 50.0f);
  const f32 dy = GetRandomFloat(-50.0f, 50.0f);
  const f32 hw = gPlayState.arenaHalfWidth, hh = gPlayState.arenaHalfHeight;
  f32 tx = E(i).position[0] + dx;
  f32 ty = E(i).position[1] + dy;
  // The target is clamped inside the arena, with a wider margin of 100 at the high y end than the
  // 50 used elsewhere. Near an edge the hop is therefore shorter, and slower too, since it still
  // takes 100 frames.
  tx = std::max(std::min(tx, hw - 50.0f), 50.0f - hw);
  ty = std::max(std::min(ty, hh - 100.0f), 50.0f - hh);
  HeadFor(i, tx, ty, 100.0f);
  E(i).stepTimer = 400;
}

i32 Flyer(i32 i) {
  const i32 t = E(i).stepTimer;
  switch (E(i).subStep) {
    case 100:
      E(i).speed *= 0.985f;
      EnemyAiSpeedStep(i);
      E(i).scaleX += 0.0125f;
      if (E(i).scaleX >= 1.0f) {
        E(i).scaleX = 1.0f;
        E(i).hittable = 1;
        E(i).subStep = 200;
        E(i).stepTimer = 0;
      }
      break;
    case 200:
      FlyerVolley(i, t);
      if (t >= 100) {
        E(i).subStep = 300;
        E(i).stepTimer = 0;
      }
      break;
    case 300:
      if (t == 1)
        FlyerHopTarget(i);
      else
        EnemyAiSpeedStep(i);
      if (t >= 500) {
        E(i).subStep = 200;
        E(i).stepTimer = 0;
      }
      break;
    default: break;
  }
  // The sine adds up to zero over 200 frames, so the bobbing does not make a full-grown flyer
  // drift. Scaling it by scaleX keeps the motion small while the flyer is still growing in.
  E(i).position[1] += std::sin(kTwoPi * (f32)(E(i).age % 200) / 200.0f) * E(i).scaleX;

  if (E(i).subStep != 200 && E(i).subStep != 300) return i;
  // The timer is read again because the switch may have changed it. FlyerHopTarget has just set
  // 400 on the first frame of a hop, and 400 is a multiple of both 200 and 100, so the pair drops
  // there at difficulties 1 and 2. At the end of a stop or hop the timer is already 0, and nothing
  // drops.
  const i32 now = E(i).stepTimer;
  const bool drop = (gPlayState.difficulty == 1 && now >= 100 && now % 200 == 0) ||
                    (gPlayState.difficulty == 2 && now >= 100 && now % 100 == 0);
  if (!drop) return i;
  for (f32 dx : {40.0f, -40.0f}) CarriedMissile(EnemyAiMuzzle(i, dx, 60.0f), 5102, kPi / 2.0f);
  SoundEffectPlay(16);
  return i;
}

// ---- Hump stalker -------------------------------------------------------------------------------

void HumpFan(i32 i, i32 t) {
  bool fires = false;
  f32 w = 0.0f;
  switch (gPlayState.difficulty) {
    // An attack phase lasts 200 frames, so these tests give one fan at 110 on difficulty 0, two at
    // 10 and 110 on difficulty 1, and three at 10, 90 and 170 on difficulty 2.
    case 0: fires = t > 0 && t % 120 == 110; w = 0.075f; break;
    case 1: fires = t > 0 && t % 100 == 10; w = 0.1f; break;
    case 2: fires = t > 0 && t % 80 == 10; w = 0.15f; break;
    default: break;
  }
  if (!fires) return;
  const f32 a = EnemyAngleToPlayer(ManualPlayerId, i);
  const Vector3 p = At(i);
  for (f32 b : {a, a + w, a - w}) BeamCreate(5200, &p, b, Owner(i), 0, 2);
  EffectCreate(112, &p, a, E(i).uniqueId, 0);
  SoundEffectPlay(29);
}

// The goal is not the heroine but a point 150 units from her in the direction of the stalker's own
// angle, so it swings round her as that angle changes. Speed builds up to about 2 while the goal
// lies within a quarter turn of the heading, and falls otherwise.
void HumpChase(i32 i, i32 player) {
  if (player < 0) return;
  const PlayerRecord& she = PlayerList[(size_t)player];
  f32 v[2] = {150.0f, 0.0f};
  VectorRotate(v, E(i).angle);
  const f32 cx = she.position.x + v[0];
  const f32 cy = she.position.y + v[1];
  const f32 d = AngleTurnTowardDiff(&E(i).heading, std::atan2(cy - E(i).position[1], cx - E(i).position[0]), 0.075f);
  if (std::fabs(d) < kPi / 2.0f) {
    if (E(i).speed < 2.0f) E(i).speed += 0.025f;
  } else {
    E(i).speed -= 0.035f;
  }
  EnemyAiSpeedStep(i);
}

// Appearing (100), attacking (200) and vanishing (190) repeat, and step counts the finished
// attacks. The jump to a new place happens at the end of 190, while hittable is 0, and hittable
// returns 50 frames later.
i32 Hump(i32 i, i32 player) {
  const i32 t = E(i).stepTimer;
  switch (E(i).subStep) {
    case 100:
      if (t >= 50) {
        E(i).subStep = 200;
        E(i).stepTimer = 0;
        E(i).hittable = 1;
        // This overrides the 200 written just above: after two attacks, counted from step 0, the
        // stalker goes to its end in 300 instead. It stays hittable during that last wait.
        if (E(i).step >= 2) E(i).subStep = 300;
      }
      break;
    case 200:
      EnemyAiSpin(i, 0.0075f, false);
      HumpChase(i, player);
      HumpFan(i, t);
      if (t >= 200) {
        E(i).subStep = 190;
        E(i).stepTimer = 0;
        E(i).hittable = 0;
        E(i).step += 1;
        SoundEffectPlay(40);
      }
      break;
    case 190:
      if (t >= 50) {
        E(i).subStep = 100;
        E(i).stepTimer = 0;
        const f32 x = GetRandomFloat(-300.0f, 300.0f);
        const f32 y = GetRandomFloat(-200.0f, 200.0f);
        E(i).position[0] = x;
        E(i).position[1] = y;
        SoundEffectPlay(41);
      }
      break;
    case 300:
      if (t > 50) {
        const Vector3 p = At(i);
        EffectCreate(5310, &p, E(i).angle, E(i).uniqueId, 0);
        SoundEffectPlay(14);
        return EnemyAiSelfErase(i);
      }
      break;
    default: break;
  }
  return i;
}

// ---- Bouq core ----------------------------------------------------------------------------------

// The drop-in curve, from y 400 at s 0.5 through a dip below the centre up to 0 at s 1.
f32 BouqEntranceY(f32 s) { return std::sin(kTwoPi * s) * 300.0f - (s - 1.0f) * 800.0f; }

// Player bullets that touch the core's ring are swallowed.
void BouqShield(i32 i) {
  const Vector3 p = At(i);
  const HitArea ring = {HitShape{0.0f, 0.0f, 80.0f}, E(i).angle};
  if (BeamAbsorbInShape(&p, &ring, 1, 200)) EffectCreate(5510, &p, E(i).angle, E(i).uniqueId, 0);
}

// This 502 is a kind, not the routine 502 that runs the core's fly-by. A record in routine 99
// counts as gone even though it is still in the table.
bool ArmAlive(const EnemyRecord& r) { return r.kind == 502 && r.routine != 99; }

bool AnyArmAlive() {
  return std::any_of(EnemyTable.begin(), EnemyTable.end(), ArmAlive);
}

// Glow grows while its subStep is 100 and shrinks on any other value, so 100 lights it and 0 puts
// it out, each over 40 frames at 0.025 a frame.
void GlowTo(i32 subStep) {
  for (EnemyRecord& r : EnemyTable)
    if (r.kind == 503) r.subStep = subStep;
}

void BouqMissiles(i32 i, i32 t) {
  bool fires = false;
  switch (gPlayState.difficulty) {
    case 0: fires = EnemyAiWindow(t, 100, 150, 10); break;
    case 1: fires = t >= 100 && t % 10 == 0; break;
    case 2: fires = t >= 45 && t % 15 == 0; break;
    default: break;
  }
  if (!fires) return;
  // The aim is the arena's centre, not the heroine: from the corner (240, 160) it points back down
  // and to the left, then strays by up to 0.75 either way.
  f32 a = std::atan2(-E(i).position[1], -E(i).position[0]);
  a += GetRandomFloat(-0.75f, 0.75f);
  MissileCreate(At(i), 5510, a, Owner(i), 2);
  SoundEffectPlay(16);
}

void BouqCarriedMissiles(i32 i, i32 t) {
  i32 cycle = 0, period = 0;
  switch (gPlayState.difficulty) {
    case 0: cycle = 400; period = 12; break;
    case 1: cycle = 350; period = 10; break;
    case 2: cycle = 300; period = 8; break;
    default: return;
  }
  const i32 m = t % cycle;
  if (!(m > 50 && m < 150 && t % period == 0)) return;
  const i32 c = EnemyAiSpawnChild(4100);
  // The angle is drawn, and the sound below played, even when no carrier could be made, so a
  // failed spawn does not change how many random values this routine uses.
  const f32 a = GetRandomFloat(-kPi, kPi);
  if (c >= 0) {
    E(c).routine = 4101;
    const i32 mi = MissileCreate(At(i), 5500, a, Owner(c), 2);
    if (mi >= 0) {
      const Vector3 p = MissileList[(size_t)mi].position;
      E(c).position[0] = p.x;
      E(c).position[1] = p.y;
      E(c).position[2] = p.z;
    }
  }
  SoundEffectPlayTimed(16, 10);
}

// The core holds its place while the arms fight. Frame 30 makes core and arms hittable and
// restarts the arms' fire; after frame 200 the arms go idle in routine 0 and the core leaves for
// the next corner. Once no arm is alive, the fight moves on to its second half.
void BouqAttack(i32 i, i32 t, i32 player) {
  if (E(i).aux < 0.05f) E(i).aux += 0.001f;
  EnemyAiSpin(i, E(i).aux, false);
  if (t == 30) {
    E(i).hittable = 1;
    for (EnemyRecord& r : EnemyTable) {
      if (!ArmAlive(r)) continue;
      r.hittable = 1;
      r.routine = 520;
      r.stepTimer = 0;
    }
    GlowTo(100);
  }
  BouqShield(i);
  if (t > 200) {
    E(i).subStep = 300;
    E(i).stepTimer = 0;
    static const f32 corners[4][2] = {{240.0f, 160.0f}, {240.0f, -160.0f}, {-240.0f, -160.0f}, {-240.0f, 160.0f}};
    // The double remainder keeps the index in 0 to 3 even for a negative step: -1 gives 3.
    // Counting up from 0 visits the corners in table order, so consecutive trips run along the
    // sides of a rectangle.
    const i32 c = ((E(i).step % 4) + 4) % 4;
    HeadFor(i, corners[c][0], corners[c][1], 200.0f);
    E(i).step += 1;
    for (EnemyRecord& r : EnemyTable) {
      if (!ArmAlive(r)) continue;
      r.routine = 0;
      r.stepTimer = 0;
    }
  }
  // This check must follow the corner choice above. If both fall on the same frame, the trip to
  // the centre has to overwrite the corner's heading and speed. Arms idling in routine 0 still
  // count as alive, so resting them does not end the first half.
  if (AnyArmAlive()) return;
  E(i).subStep = 300;
  E(i).stepTimer = 0;
  E(i).hittable = 0;
  E(i).hp = E(i).maxHp;
  HeadFor(i, 0.0f, 0.0f, 200.0f);
  // The value 999 marks the last trip: BouqMove then fires no missiles and ends in subStep 500
  // instead of 200. The core makes this trip with full hp and hittable 0, which also turns its
  // shield off.
  E(i).step = 999;
  MissileDestroyType(5510);
  SetComboClock(player, 0);
  GlowTo(0);
}

void BouqMove(i32 i, i32 t, i32 player) {
  if (E(i).aux > 0.01f) E(i).aux -= 0.001f;
  EnemyAiSpin(i, E(i).aux, false);
  EnemyAiSpeedStep(i);
  if (E(i).hittable == 1) BouqShield(i);
  if (E(i).step < 999) BouqMissiles(i, t);
  if (t <= 200) return;
  E(i).subStep = 200;
  E(i).stepTimer = 0;
  if (E(i).step == 999) {
    E(i).subStep = 500;
    SetComboClock(player, 1);
  }
  for (EnemyRecord& r : EnemyTable) {
    if (!ArmAlive(r)) continue;
    r.guard = 0;
    // The arms start firing as soon as the core arrives. BouqAttack sets their timers to 0 again
    // at its frame 30, so their full burst is counted from there.
    r.routine = 520;
    r.stepTimer = 0;
  }
}

void BouqStand(i32 i, i32 t) {
  if (E(i).aux < 0.05f) E(i).aux += 0.001f;
  EnemyAiSpin(i, E(i).aux, false);
  if (t == 10) {
    E(i).hittable = 1;
    for (size_t k = 0; k < EnemyTable.size(); ++k) {
      if (EnemyTable[k].routine != 510) continue;
      // SubStep 300 is what Turret waits for; until the core has settled here its turrets do
      // nothing. The speed given below is their sway rate, between 0.03 and 0.09.
      EnemyTable[k].subStep = 300;
      EnemyTable[k].stepTimer = 0;
      const f32 r = GetRandomFloat(-1.0f, 1.0f);
      EnemyTable[k].speed = 0.06f + r * 0.03f;
    }
  }
  BouqCarriedMissiles(i, t);
}

i32 Bouq(i32 i, i32 player) {
  const i32 t = E(i).stepTimer;
  switch (E(i).subStep) {
    case 100: {
      const f32 s = E(i).scaleX;
      E(i).position[1] = BouqEntranceY(s);
      E(i).scaleX += 0.0025f;
      EnemyAiSpin(i, E(i).aux, false);
      if (E(i).scaleX >= 1.0f) {
        E(i).scaleX = 1.0f;
        E(i).subStep = 200;
        E(i).stepTimer = 0;
      }
      break;
    }
    case 200: BouqAttack(i, t, player); break;
    case 300: BouqMove(i, t, player); break;
    case 500: BouqStand(i, t); break;
    default: break;
  }
  return i;
}

i32 BouqFlyBy(i32 i) {
  const i32 t = E(i).stepTimer;
  switch (E(i).subStep) {
    case 100: {
      const f32 s = E(i).scaleX;
      E(i).position[1] = BouqEntranceY(s);
      E(i).scaleX += 0.0025f;
      EnemyAiSpin(i, E(i).aux, false);
      // Stopping at 0.75 leaves the core near the bottom of the entrance curve: sin(1.5 pi) * 300
      // + 200 is -100. From a scale of 0.5 this takes 100 frames.
      if (E(i).scaleX >= 0.75f) {
        E(i).scaleX = 0.75f;
        E(i).subStep = 200;
        E(i).stepTimer = 0;
        E(i).step = 0;
      }
      break;
    }
    case 200: {
      const i32 m = t % 500;
      if (m == 1) {
        // The two values are drawn into locals because C++ does not fix the order in which
        // function arguments are evaluated; inside the call, x and y could swap draws.
        const f32 tx = GetRandomFloat(-60.0f, 60.0f);
        const f32 ty = GetRandomFloat(-60.0f, 60.0f);
        HeadFor(i, tx, ty, 300.0f);
      } else if (m < 300) {
        EnemyAiSpeedStep(i);
      }
      EnemyAiSpin(i, E(i).aux, false);
      if (t >= 500) {
        E(i).step += 1;
        E(i).stepTimer = 0;
        // Step was set to 0 on arrival, so it is 1 after the first 500 frames and the core leaves
        // after a single pass.
        if (E(i).step != 0) E(i).subStep = 900;
      }
      break;
    }
    case 900:
      // The climb speeds up as the core shrinks, from 2.5 units a frame at scale 0.75 to 5 at 0.5,
      // about 375 units over 100 frames.
      E(i).position[1] += (1.0f - E(i).scaleX) * 10.0f;
      E(i).scaleX -= 0.0025f;
      EnemyAiSpin(i, E(i).aux, false);
      if (E(i).scaleX <= 0.5f) return EnemyAiSelfErase(i);
      break;
    default: break;
  }
  return i;
}

void BouqDeathStart(i32) {
  MissileDestroyType(5510);
  MissileDestroyType(5500);
}

// The four entries of rumbleFrames and rumbleCount have to be changed together. The last frame,
// 200, also fits the shrinking in BouqDeath.
const DeathBurst kBouqDeath = {
    .startFrame = 1,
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
    .atStart = BouqDeathStart,
    .beforeErase = nullptr,
};

i32 BouqDeath(i32 i) {
  // Over the 200 frames of the burst a full-size core shrinks to half, while its spin rate decays
  // to under one percent of its starting value.
  E(i).scaleX -= 0.0025f;
  E(i).aux *= 0.975f;
  EnemyAiSpin(i, E(i).aux, false);
  return EnemyAiDeathBurst(i, kBouqDeath);
}

// ---- Bouq laser turret --------------------------------------------------------------------------

const TypeId kListE1[] = {5000, 5002, 5004, 5006};
const TypeId kListE2[] = {5010, 5012, 5014, 5016};
const TypeId kListN1[] = {5020, 5021, 5022, 5023, 5024, 5025};
const TypeId kListN2[] = {5030, 5031, 5032, 5033, 5034, 5035};
// The difficulty 0 lists are every second entry of these two, so changing how a type such as 5002
// behaves affects both difficulties.
const TypeId kListH1[] = {5000, 5001, 5002, 5003, 5004, 5005, 5006, 5007};
const TypeId kListH2[] = {5010, 5011, 5012, 5013, 5014, 5015, 5016, 5017};

// The pointer does not own the types; it must refer to an array that outlives the list, such as
// the constant tables above. ListOf takes the count from the array's own size, so adding a type to
// a table needs no other change.
struct LaserList {
  const TypeId* types;
  i32 count;
};

template <size_t N>
LaserList ListOf(const TypeId (&types)[N]) {
  return LaserList{types, (i32)N};
}

void TurretSway(i32 i, i32 period) {
  E(i).angle += std::sin(kTwoPi * (f32)(E(i).stepTimer % period) / (f32)period) * E(i).speed;
}

// One laser of every type of the list along the turret's angle; the second volley of a cycle
// also sounds and picks a new sway rate.
void TurretVolley(i32 i, const LaserList& list, bool second) {
  const Vector3 p = At(i);
  for (i32 k = 0; k < list.count; ++k) LaserCreate((i32)list.types[k], &p, E(i).angle, (u32)E(i).uniqueId, 2);
  if (!second) return;
  SoundEffectPlay(17);
  const f32 r = GetRandomFloat(-1.0f, 1.0f);
  E(i).speed = 0.05f + r * 0.02f;
}

i32 Turret(i32 i) {
  if (E(i).subStep != 300) return i;
  struct Row {
    i32 period, cycle, first;
    LaserList one, two;
  };
  // Each cycle is half its sway period, so the second volley, which picks a new sway rate, falls
  // where the sine is close to zero. With a period of 500 that is frame 249 or 499, and the
  // turning does not jump.
  Row row;
  switch (gPlayState.difficulty) {
    case 0: row = {500, 250, 149, ListOf(kListE1), ListOf(kListE2)}; break;
    case 1: row = {400, 200, 99, ListOf(kListN1), ListOf(kListN2)}; break;
    case 2: row = {300, 150, 46, ListOf(kListH1), ListOf(kListH2)}; break;
    default: return i;
  }
  const i32 t = E(i).stepTimer;
  const i32 m = t % row.cycle;
  E(i).motion = 1;
  TurretSway(i, row.period);
  if (m == row.first) TurretVolley(i, row.one, false);
  if (m == row.cycle - 1) TurretVolley(i, row.two, true);
  bool bullet = false, effect = false;
  switch (gPlayState.difficulty) {
    case 0: bullet = m >= 50 && m <= 130 && t % 5 == 0; effect = true; break;
    case 1: bullet = m >= 10 && m <= 80 && t % 2 == 0; effect = t % 4 == 0; break;
    // Only difficulty 2 gets here, since higher values have already returned above. It fires on
    // every frame from 10 to 40 of a cycle, 31 bullets.
    default: bullet = m >= 10 && m <= 40; effect = t % 4 == 0; break;
  }
  if (!bullet) return i;
  const Vector3 p = At(i);
  const f32 a = GetRandomFloat(-kPi, kPi);
  BeamCreate(5510, &p, a, Owner(i), 0, 2);
  if (effect) EffectCreate(134, &p, E(i).angle, E(i).uniqueId, 0);
  SoundEffectPlayTimed(31, 5);
  return i;
}

// The routine is tested as well as the subStep, because the core's other routines reuse the same
// subStep numbers. Without a parent the answer is false.
bool CoreIn(i32 i, i32 subStep) {
  const i32 core = EnemyAiFindParent(i);
  return core >= 0 && E(core).routine == 502 && E(core).subStep == subStep;
}

i32 FlyByTurret(i32 i) {
  E(i).motion = 1;
  TurretSway(i, 500);
  if (E(i).subStep == 100 && CoreIn(i, 200)) {
    E(i).stepTimer = 0;
    E(i).subStep = 200;
    const f32 r = GetRandomFloat(-1.0f, 1.0f);
    E(i).speed = 0.06f + r * 0.03f;
  }
  if (E(i).subStep != 200) return i;
  if (gPlayState.difficulty <= 2) {
    // This sway comes on top of the one at the start of the routine, so the turret turns at twice
    // the rate while it is firing.
    TurretSway(i, 500);
    const i32 d = gPlayState.difficulty;
    const LaserList one = d == 0 ? ListOf(kListE1) : d == 1 ? ListOf(kListN1) : ListOf(kListH1);
    const LaserList two = d == 0 ? ListOf(kListE2) : d == 1 ? ListOf(kListN2) : ListOf(kListH2);
    const i32 m = E(i).stepTimer % 250;
    if (m == 149) TurretVolley(i, one, false);
    if (m == 249) TurretVolley(i, two, true);
  }
  // The turret follows the core's steps: it wakes when the core reaches 200 and goes back to
  // waiting when the core starts to leave in 900.
  if (CoreIn(i, 900)) {
    E(i).stepTimer = 0;
    E(i).subStep = 100;
  }
  return i;
}

// ---- Bouq petal arms and glow -------------------------------------------------------------------

i32 Arm(i32 i) {
  // The core starts a burst by setting routine 520 and stepTimer 0. Difficulty 0 gives 25 shots,
  // one on every fourth frame below 100, and the heavy test makes every other one type 5500. Past
  // the limit the arm stays silent until its timer is reset.
  const i32 t = E(i).stepTimer;
  bool fires = false, heavy = false;
  switch (gPlayState.difficulty) {
    case 0: fires = t < 100 && t % 4 == 0; heavy = t % 8 == 0; break;
    case 1: fires = t < 100 && t % 3 == 0; heavy = t % 6 == 0; break;
    case 2: fires = t < 150 && t % 3 == 0; heavy = t % 6 == 0; break;
    default: break;
  }
  if (!fires) return i;
  const Vector3 m = EnemyAiMuzzle(i, -150.0f, 0.0f);
  BeamCreate(heavy ? 5500 : 5501, &m, E(i).angle, Owner(i), 0, 2);
  EffectCreate(134, &m, E(i).angle, E(i).uniqueId, 0);
  SoundEffectPlay(29);
  return i;
}

i32 Glow(i32 i) {
  if (E(i).subStep == 100) {
    E(i).scaleY += 0.025f;
    if (E(i).scaleY > 1.0f) E(i).scaleY = 1.0f;
  } else {
    E(i).scaleY -= 0.025f;
    if (E(i).scaleY < 0.0f) E(i).scaleY = 0.0f;
  }
  E(i).angle = GetRandomFloat(-kPi, kPi);
  // The position is copied from the core on each call; if the core is gone the glow stays where it
  // was.
  const i32 core = EnemyAiFindParent(i);
  if (core >= 0)
    for (i32 k = 0; k < 3; ++k) E(i).position[k] = E(core).position[k];
  return i;
}

// ---- Gorgon battery -----------------------------------------------------------------------------

i32 GorgonLivePods(i32 i) {
  const i32 root = E(i).uniqueId;
  i32 n = 0;
  for (const EnemyRecord& pod : EnemyTable) {
    if (pod.kind != 604 || pod.routine == 99) continue;
    const i32 arm = EnemyFindById(pod.parentId);
    // Pods hang two levels below the battery: a pod's parent is a record of kind 603, and that
    // record's parent is the battery. A pod whose arm has left the table is therefore not counted,
    // even if the pod itself is still there.
    if (arm >= 0 && E(arm).kind == 603 && E(arm).parentId == root) ++n;
  }
  return n;
}

void GorgonFan(i32 i, i32 t, i32 player) {
  if (player < 0) return;
  i32 period = 0, h = 0;
  f32 w = 0.0f;
  switch (gPlayState.difficulty) {
    case 0: period = 120; h = 2; w = 0.15f; break;
    case 1: period = 80; h = 2; w = 0.25f; break;
    case 2: period = 100; h = 3; w = 0.4f; break;
    default: return;
  }
  // Three fans, ten frames apart, open each period. Each has 2h + 1 bullets spread evenly from -w
  // to w: with h 2 and w 0.15 the offsets are -0.15, -0.075, 0, 0.075 and 0.15.
  const i32 m = t % period;
  if (m != 10 && m != 20 && m != 30) return;
  const Vector3 p = At(i);
  const f32 aim = EnemyAiAimAt(i, player);
  for (i32 k = -h; k <= h; ++k) BeamCreate(5600, &p, aim + (f32)k / (f32)h * w, Owner(i), 0, 2);
  EffectCreate(130, &p, 0.0f, E(i).uniqueId, 0);
  SoundEffectPlay(30);
}

i32 Gorgon(i32 i, i32 player) {
  const i32 t = E(i).stepTimer;
  f32* pos = E(i).position;
  switch (E(i).step) {
    case 0: pos[1] += E(i).speed; pos[0] -= (f32)(100 - t) * 0.05f; break;
    case 1: pos[0] += E(i).speed; pos[1] -= (f32)(100 - t) * 0.05f; break;
    case 2: pos[0] += E(i).speed; pos[1] += (f32)(100 - t) * 0.05f; break;
    // Over each 250 frames this carries the battery about 80 units to one side and back, with no
    // lasting drift. Step 200 does the same in y.
    case 100: pos[0] += std::sin((f32)(t % 250) / 250.0f * kTwoPi); break;
    case 200: pos[1] += std::sin((f32)(t % 250) / 250.0f * kTwoPi); break;
    default: break;
  }
  if (E(i).step >= 0 && E(i).step <= 2 && t >= 100) {
    E(i).step = E(i).step == 0 ? 100 : 200;
    E(i).stepTimer = 0;
  }
  // The battery itself stays silent until its last pod is gone. SubStep 100 is never undone here,
  // so the pods are not counted again after that, and its own fire begins on the next call.
  if (E(i).subStep != 100) {
    if (GorgonLivePods(i) == 0) E(i).subStep = 100;
    return i;
  }
  GorgonFan(i, t, player);
  return i;
}

i32 GorgonPod(i32 i) {
  i32 cycle = 0, first = 0;
  switch (gPlayState.difficulty) {
    case 0: cycle = 240; first = 100; break;
    case 1: cycle = 200; first = 50; break;
    case 2: cycle = 150; first = 10; break;
    default: return i;
  }
  const i32 m = E(i).stepTimer % cycle;
  // The second laser comes 100 frames after the first, so first + 100 must stay below cycle or it
  // would never fire; the rows give 200 of 240, 150 of 200 and 110 of 150.
  const Vector3 p = At(i);
  if (m == first) LaserCreate(5600, &p, E(i).angle, (u32)E(i).uniqueId, 2);
  if (m == first + 100) {
    LaserCreate(5610, &p, E(i).angle, (u32)E(i).uniqueId, 2);
    SoundEffectPlay(17);
  }
  return i;
}

// The turret swings toward the heroine and fires its bursts along its own angle; while she is
// gone it holds still and silent (no spread is drawn either).
i32 GorgonTurret(i32 i, i32 player) {
  const i32 t = E(i).stepTimer;
  if (t < 50) return i;
  if (t == 50) {
    E(i).motion = 1;
    return i;
  }
  if (player < 0) return i;
  AngleTurnToward(&E(i).angle, EnemyAiAimAt(i, player), 0.015f);
  AngleWrap(&E(i).angle);
  i32 period = 0;
  f32 d = 0.0f;
  switch (gPlayState.difficulty) {
    case 0: period = 200; d = 0.25f; break;
    case 1: period = 200; d = 0.35f; break;
    case 2: period = 150; d = 0.5f; break;
    default: return i;
  }
  // A burst is ten missiles, one every five frames, with types 5600 and 5601 taking turns. Frames
  // up to 50 have already returned above, so the first burst comes one full period in, at 200 or,
  // on difficulty 2, at 150.
  if (!(t % period < 50 && t % 5 == 0)) return i;
  const f32 s = GetRandomFloat(-d, d);
  const f32 a = E(i).angle + s;
  // The missile starts 30 units out along its own strayed angle, not the turret's, so it flies
  // straight away from the turret's centre.
  f32 v[2] = {30.0f, 0.0f};
  VectorRotate(v, a);
  const Vector3 p{E(i).position[0] + v[0], E(i).position[1] + v[1], E(i).position[2]};
  MissileCreate(p, t % 10 == 0 ? 5600 : 5601, a, Owner(i), 2);
  return i;
}

// ---- Missile carriers ---------------------------------------------------------------------------

i32 Carrier(i32 i) {
  const ObjectHandle self = Owner(i);
  bool found = false;
  for (const MissileRecord& m : MissileList) {
    if (m.owner != self) continue;
    E(i).position[0] = m.position.x;
    E(i).position[1] = m.position.y;
    E(i).position[2] = m.position.z;
    found = true;
  }
  // The carrier has no life of its own: once no missile in the list names it as owner, it goes.
  // This also clears up carriers whose missile was never made.
  if (!found) return EnemyAiSelfErase(i);
  if (E(i).routine == 4100 && E(i).stepTimer > 600) return EnemyAiSelfErase(i);
  return i;
}

}  // namespace

// The heroine is looked up once per call and may be missing, which shows as a negative index, so
// routines that read her record check it first. The result must be passed back, because a routine
// may have erased its own record through EnemyAiSelfErase. Numbers not listed go on to the boss's
// attachments.
i32 EnemyAiStage5(i32 enemy) {
  const i32 player = EnemyAiFindPlayer();
  switch (E(enemy).routine) {
    case 100: return Gunship(enemy);
    case 105: return GunshipPod(enemy);
    case 150: return Flyer(enemy);
    case 200: return Hump(enemy, player);
    case 500: return Bouq(enemy, player);
    case 502: return BouqFlyBy(enemy);
    case 509: return BouqDeath(enemy);
    case 510: return Turret(enemy);
    case 512: return FlyByTurret(enemy);
    case 520: return Arm(enemy);
    case 530: return Glow(enemy);
    case 600: return Gorgon(enemy, player);
    case 650: return GorgonPod(enemy);
    case 660: return GorgonTurret(enemy, player);
    case 4100:
    case 4101: return Carrier(enemy);
    default: return EnemyAiStage5Boss(enemy, player);
  }
}
