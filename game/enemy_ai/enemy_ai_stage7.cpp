// Stage 7's enemies: the first form of the boss's machine, its root (1000) with the phases, the
// arena and view that follow its scale and its barrages, the hub (1001), body ring (1015) and
// turner (1040), the ring tanks (1030), the burners (1041, 1045), the wheels (1050, 1055, dismissed
// 1058, destroyed 1059), the wheel guards (1060), the burner tentacles (1070, 1075) and the
// tentacle heads (2000) with their segment chains (2010). The second form runs in its own file.
#include <algorithm>
#include <cmath>

#include "engine/random.h"
#include "game/background/background70.h"
#include "game/effect/effect.h"
#include "game/effect/message.h"
#include "game/effect/particle.h"
#include "game/effect/spark.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/enemy_ai/enemy_ai_frame.h"
#include "game/enemy_ai/enemy_ai_stage7_carrier.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/play_hud.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/missile.h"

// The running angles of the second barrage's volleys, one per difficulty 0 to 2.
f32 spiralAngle[3] = {0.0f, 0.0f, 0.0f};

namespace {

// Runs one frame for one record of the stage 7 boss machine, chosen by its routine. Root steps
// through the fight in its subStep and commands the other parts by scanning EnemyTable and writing
// their subStep, stepTimer, hittable or routine, which their own handlers then act on. Attached
// parts take their place from the record their parentId names, and wheels also read the turner's
// rate. Root's scaleX sets the arena size and zoom, which in turn decide where tentacle heads
// anchor and where homing missiles may aim. Carrier routines are passed on to
// EnemyAiStage7Carrier.
EnemyRecord& E(i32 i) { return EnemyTable[(size_t)i]; }

Vector3 At(i32 i) { return Vector3{E(i).position[0], E(i).position[1], E(i).position[2]}; }

ObjectHandle Owner(i32 i) { return (ObjectHandle)E(i).uniqueId; }

f32 Phase(i32 t, i32 period) { return kTwoPi * (f32)(t % period) / (f32)period; }

bool IsWheel(i32 routine) { return routine == 1050 || routine == 1055; }

bool IsBurner(i32 kind) { return kind == 1041 || kind == 1045; }

// Folds an angle once into (-pi, pi].
void Fold(i32 i) {
  if (E(i).angle > kPi) E(i).angle -= kTwoPi;
  if (E(i).angle < -kPi) E(i).angle += kTwoPi;
}

// ---- Root: phases and view ---------------------------------------------------------------------

void ScaleAndView(i32 i) {
  // Maps scale 0.25 to 0 and scale 1 to 1. At 0.625, g is 0.5, giving arena halves of 480 by 360
  // and a zoom of 1.125. Smaller scales are clamped, so the arena does not shrink below 320 by
  // 240.
  const f32 g = (std::max(E(i).scaleX, 0.25f) - 0.25f) / 0.75f;
  gPlayState.arenaHalfWidth = 320.0f * (1.0f + g);
  gPlayState.arenaHalfHeight = 240.0f * (1.0f + g);
  gScreenView.zoom = 1.0f + 0.25f * g;
}

void ClearBonus(i32 she) {
  if (she < 0) return;
  PlayerRecord& p = PlayerList[(size_t)she];
  // A player in action 12 gets no bonus. Otherwise 5000 combo points, for example, add 12500 to
  // the score.
  if (p.action == 12) return;
  p.score += 10000 + p.comboPoints / 2;
  p.rewardSum += 100;
}

void Caution(i32 kind, i32 markerKind) {
  for (const EnemyRecord& r : EnemyTable)
    if (r.kind == kind) MessageAdd(r.position, markerKind, r.uniqueId);
}

void CoresRest() {
  for (EnemyRecord& r : EnemyTable)
    if (r.kind == 1010) {
      r.hittable = 0;
      r.subStep = 100;
    }
}

// Cores that CoresRest has made unhittable, or that run another routine, ignore orders. Resetting
// the clock starts the ordered state from its beginning.
void CoresOrder(i32 subStep) {
  for (EnemyRecord& r : EnemyTable)
    if (r.kind == 1010 && r.routine == 1010 && r.hittable == 1) {
      r.subStep = subStep;
      r.stepTimer = 0;
    }
}

// One record of the listed ones, picked at random; nothing is drawn for an empty list.
i32 PickOne(bool (*listed)(const EnemyRecord&)) {
  // Two passes: the first counts the matches, the second walks to the chosen one. pick goes down
  // on matching records only, so with matches at 3, 7 and 9 a pick of 1 passes 3 and returns 7.
  // The test must therefore answer the same in both passes.
  i32 count = 0;
  for (const EnemyRecord& r : EnemyTable)
    if (listed(r)) ++count;
  if (count == 0) return -1;
  i32 pick = GetRandomInt(0, count - 1);
  for (size_t k = 0; k < EnemyTable.size(); ++k)
    if (listed(EnemyTable[k]) && pick-- == 0) return (i32)k;
  return -1;
}

void RandomMissile(i32 i) {
  const Vector3 p = At(i);
  f32 a = GetRandomFloat(-kPi, kPi);
  MissileCreate(p, 7000, a, Owner(i), 2);
}

void OpeningBarrage(i32 i) {
  const i32 t = E(i).stepTimer;
  i32 period, limit, from, every;
  switch (gPlayState.difficulty) {
    case 0: period = 300, limit = 900, from = 200, every = 15; break;
    case 1: period = 250, limit = 1000, from = 150, every = 10; break;
    case 2: period = 200, limit = 1000, from = 100, every = 8; break;
    default: return;
  }
  // The barrage stops at 900 or 1000 while Root's state lasts until past 1100, which leaves a
  // quiet stretch before the machine grows.
  if (t >= limit) return;
  if (t % period == 1) {
    const Vector3 p = At(i);
    f32 a = GetRandomFloat(-kPi, kPi);
    EffectCreate(7000, &p, a, E(i).uniqueId, 0);
    SoundEffectPlay(17);
  }
  // The window is measured within the period but the spacing on the whole clock: at difficulty 0
  // the first missiles leave at 210, 225, 240 and so on up to 285.
  if (t % period >= from && t % every == 0) RandomMissile(i);
}

struct CoreFightRules {
  i32 orderPeriod;
  i32 volleyPeriod;
  i32 volleyFrames[6];
  // Bounds the loop over volleyFrames. The shorter lists are padded with zeros, which would
  // otherwise match frame 0 of each period.
  i32 volleyCount;
  f32 spread;
  i32 spawnPeriod;
  // Largest deviation in radians of a new head's heading from the direction to the player.
  f32 spawnSpread;
};
constexpr CoreFightRules kCoreFight[3] = {
    {800, 280, {10, 40, 70, 100}, 4, 200.0f, 200, 1.0f},
    {700, 270, {10, 35, 60, 85, 110}, 5, 250.0f, 180, 1.2f},
    {500, 250, {10, 30, 50, 70, 90, 110}, 6, 300.0f, 160, 1.4f},
};

// The index she must be valid; CoreFight checks it. The missile starts in a random direction but
// carries a fixed anchor point near where the player was when it was launched.
void HomingMissile(i32 i, i32 she, f32 spread) {
  const PlayerRecord& p = PlayerList[(size_t)she];
  f32 dx = GetRandomFloat(-spread, spread);
  f32 dy = GetRandomFloat(-spread, spread);
  // Keeps the anchor inside the current view, whose halves are 400 by 300 at zoom 1.25.
  const f32 halfW = 320.0f * gScreenView.zoom, halfH = 240.0f * gScreenView.zoom;
  const f32 tx = std::clamp(p.position.x + dx, gScreenView.centreX - halfW, gScreenView.centreX + halfW);
  const f32 ty = std::clamp(p.position.y + dy, gScreenView.centreY - halfH, gScreenView.centreY + halfH);
  const i32 m = MissileCreate(At(i), 7200, 0.0f, Owner(i), 2);
  // Drawn before the slot is checked, so a full missile list does not change the random sequence.
  // The final speed lies between 10 and 20.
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

void SpawnHead(i32 i, f32 spread, f32 weave) {
  const f32 a = EnemyAngleToPlayer(ManualPlayerId, i);
  // Without the kind 1020 record there is no place to start from, so nothing is spawned.
  if (EnemyFindByKind(1020) < 0) return;
  const i32 h = EnemyAiSpawnChild(2000);
  f32 heading = GetRandomFloat(-spread, spread);
  heading += a;
  if (h >= 0) {
    const i32 shell = EnemyFindByKind(1020);
    // Puts the head directly into its flying state, 100 units out from the shell along its
    // heading. The sign of weave goes to aux and mirrors the wriggle in TentacleHead.
    E(h).subStep = 100;
    E(h).heading = heading;
    E(h).angle = heading;
    E(h).position[0] = E(shell).position[0] + 100.0f * std::cos(heading);
    E(h).position[1] = E(shell).position[1] + 100.0f * std::sin(heading);
    E(h).position[2] = E(shell).position[2];
    E(h).speed = 10.0f;
    E(h).aux = weave;
  }
  SoundEffectPlay(16);
}

void CoreFight(i32 i, i32 she) {
  if (gPlayState.difficulty > 2) return;
  const CoreFightRules& c = kCoreFight[gPlayState.difficulty];
  const i32 t = E(i).stepTimer;
  if (t % c.orderPeriod == 10) CoresOrder(300);
  // HomingMissile indexes the player list directly, so the volleys need a player. The heads below
  // do not have this condition.
  if (she >= 0)
    for (i32 k = 0; k < c.volleyCount; ++k)
      if (t % c.volleyPeriod == c.volleyFrames[k]) HomingMissile(i, she, c.spread);
  // Heads come in pairs 50 frames apart, weaving in opposite directions.
  if (t % c.spawnPeriod == 50) SpawnHead(i, c.spawnSpread, 1.0f);
  if (t % c.spawnPeriod == 100) SpawnHead(i, c.spawnSpread, -1.0f);
}

void SecondBarrage(i32 i) {
  const u32 d = gPlayState.difficulty;
  if (d > 2) return;
  const i32 t = E(i).stepTimer;
  // Gives each barrage a fresh starting angle. Frame 1 is also a volley frame, so the first volley
  // already adds its own step to it.
  if (t == 1) spiralAngle[d] = GetRandomFloat(-kPi, kPi);
  if (t >= 1000) return;
  const i32 m = t % 300;
  if (m == 1 || m == 51 || (d == 2 && m == 101)) {
    // The angle is kept between volleys, so each one is turned 0.5 to 2 radians on from the last.
    spiralAngle[d] += GetRandomFloat(0.5f, 2.0f);
    const Vector3 p = At(i);
    EffectCreate(7005, &p, spiralAngle[d], E(i).uniqueId, 0);
    SoundEffectPlay(17);
  }
  if (m >= 200 && t % (d == 0 ? 15 : 10) == 0) RandomMissile(i);
}

void WheelFight(i32 i) {
  i32 wheelPeriod, corePeriod, order310, order410;
  switch (gPlayState.difficulty) {
    case 0: wheelPeriod = 250, corePeriod = 1000, order310 = 100, order410 = 500; break;
    case 1: wheelPeriod = 225, corePeriod = 800, order310 = 100, order410 = 400; break;
    case 2: wheelPeriod = 200, corePeriod = 600, order310 = 100, order410 = 250; break;
    default: return;
  }
  const i32 t = E(i).stepTimer;
  if (t % wheelPeriod == 10) {
    // Wheels already attacking are passed over, so an attack is not restarted halfway. Testing
    // routine, not kind, also leaves out wheels running 1058 or 1059.
    const i32 w = PickOne([](const EnemyRecord& r) { return IsWheel(r.routine) && r.subStep == 100; });
    if (w >= 0) {
      E(w).subStep = 200;
      E(w).stepTimer = 0;
      // Tells Wheel to open; its guard drops once scaleY reaches 1.
      E(w).step = 100;
    }
  }
  if (t % corePeriod == order310) CoresOrder(310);
  if (t % corePeriod == order410) CoresOrder(410);
}

void EndCoreFight(i32 i, i32 she, bool bonus) {
  E(i).subStep = 1900;
  E(i).stepTimer = 0;
  gPlayState.bossGaugeShown = 0;
  SoundEffectPlay(34);
  if (bonus) ClearBonus(she);
  CoresRest();
  // Calls the heads in: state 300 makes TentacleHead run back along its segments until none is
  // left.
  for (EnemyRecord& r : EnemyTable)
    if (r.kind == 2000) {
      r.hittable = 0;
      r.hp = 9999;
      r.subStep = 300;
      r.stepTimer = 0;
    }
}

void EndWheelFight(i32 i, i32 she) {
  E(i).subStep = 3900;
  E(i).stepTimer = 0;
  gPlayState.bossGaugeShown = 0;
  SoundEffectPlay(33);
  ClearBonus(she);
  CoresRest();
  for (EnemyRecord& r : EnemyTable)
    if (IsWheel(r.kind) && r.routine == r.kind && r.subStep != 100) {
      r.subStep = 100;
      r.stepTimer = 0;
      r.step = 0;
      r.guard = 1;
    }
  // Lets the burners go. Their heading still points outwards from BurnerAttach, so with a turn of
  // at most 0.25 radians they fly away from the machine, spinning at the rate in aux.
  for (EnemyRecord& r : EnemyTable) {
    if (!IsBurner(r.kind)) continue;
    r.subStep = 900;
    r.stepTimer = 0;
    r.motion = 2;
    f32 speed = GetRandomFloat(0.0f, 0.2f);
    r.speed = 2.0f + speed;
    r.aux = GetRandomFloat(-0.025f, 0.025f);
    f32 turn = GetRandomFloat(-0.25f, 0.25f);
    r.heading += turn;
  }
}

void BreakUp(i32 i, i32 she) {
  const i32 t = E(i).stepTimer;
  if (E(i).scaleX > 0.75f) E(i).scaleX -= 0.001f;
  // One tank at a time from 101 to 241, at most 15 before the state ends. Changing its subStep
  // keeps a tank from being picked twice.
  if (t > 100 && t % 10 == 1) {
    const i32 tank = PickOne([](const EnemyRecord& r) { return r.routine == 1030 && r.subStep == 100; });
    if (tank >= 0) {
      E(tank).subStep = 300;
      E(tank).stepTimer = 0;
    }
  }
  // The wheels keep their kind but switch routine, and WheelDismissed blows them up ten frames
  // later.
  if (t == 100)
    for (EnemyRecord& r : EnemyTable)
      if (IsWheel(r.routine)) {
        r.routine = 1058;
        r.stepTimer = 0;
      }
  // Matches the shrinking above, since 250 steps of 0.001 bring the scale from 1 to 0.75, the
  // value from which state 3990 goes on.
  if (t >= 250) {
    E(i).subStep = 3990;
    E(i).stepTimer = 0;
    gBackground70.phase = 100;
    gPlayState.phase = 2;
    gPlayState.phaseFrames = 0;
    if (she >= 0) {
      PlayerList[(size_t)she].facingLeft = 0;
      PlayerList[(size_t)she].poseOverride = 6;
    }
  }
}

// The states run in order: 90 arrival, 100 opening barrage, 900 growth, 1000 core fight, 1900
// shrinking, 2000 second barrage, 2900 growth, 3000 wheel fight, 3900 break-up and 3990 departure.
// None is returned to. Except in 3990, the frame ends in ScaleAndView, so arena and zoom follow
// the scale just set.
i32 Root(i32 i, i32 she) {
  const i32 t = E(i).stepTimer;
  switch (E(i).subStep) {
    case 90:
      // Halfway, at frame 100, the scale is 0.175 and y about 293; at 200 they reach 0.25 and 0.
      // The sine makes the approach slow down towards the end.
      E(i).scaleX = 0.1f + 0.15f * (f32)t / 200.0f;
      E(i).position[0] = 0.0f;
      E(i).position[1] = (1.0f - std::sin((f32)t * kPi / 400.0f)) * 1000.0f;
      if (t == 200) {
        E(i).subStep = 100;
        E(i).stepTimer = 0;
        E(i).scaleX = 0.25f;
      }
      break;
    case 100:
      // A gentle pulse of about 0.04 either way, which cancels out over 250 frames.
      E(i).scaleX += 0.001f * std::cos(Phase(t, 250));
      OpeningBarrage(i);
      if (t > 1100) {
        E(i).subStep = 900;
        E(i).stepTimer = 0;
      }
      break;
    case 900:
      E(i).scaleX += 0.001f;
      // From a scale of about 0.25 the growth takes some 750 frames, so the warning comes roughly
      // 150 frames before the cores can be hit.
      if (t == 600) Caution(1010, 5);
      if (E(i).scaleX >= 1.0f) {
        E(i).subStep = 1000;
        E(i).stepTimer = 0;
        E(i).scaleX = 1.0f;
        gPlayState.bossGaugeShown = 1;
        for (EnemyRecord& r : EnemyTable) {
          if (r.kind == 1010) {
            r.hittable = 1;
            r.drawLayer = 128;
          }
          if (r.kind == 1020) r.drawLayer = 128;
        }
      }
      break;
    case 1000: {
      CoreFight(i, she);
      const i32 core = EnemyFindByKind(1010);
      // Getting the core down to 10000 hp earns the bonus; running past 10000 frames ends the
      // fight without it. If no core is found, only the clock can end it.
      if (core >= 0 && E(core).hp <= 10000)
        EndCoreFight(i, she, true);
      else if (t > 10000)
        EndCoreFight(i, she, false);
      break;
    }
    case 1900:
      E(i).scaleX -= 0.0025f;
      if (E(i).scaleX <= 0.25f) {
        E(i).subStep = 2000;
        E(i).stepTimer = 0;
        E(i).scaleX = 0.25f;
      }
      break;
    case 2000:
      SecondBarrage(i);
      if (t > 1200) {
        E(i).subStep = 2900;
        E(i).stepTimer = 0;
      }
      break;
    case 2900:
      E(i).scaleX += 0.001f;
      // Burners need 200 frames to fly in, so they are in place well before the scale reaches 1.
      if (t == 100)
        for (EnemyRecord& r : EnemyTable)
          if (IsBurner(r.kind)) {
            r.subStep = 910;
            r.stepTimer = 0;
          }
      if (t == 400) {
        Caution(1010, 5);
        Caution(1050, 4);
        Caution(1055, 4);
      }
      if (E(i).scaleX >= 1.0f) {
        E(i).subStep = 3000;
        E(i).stepTimer = 0;
        E(i).scaleX = 1.0f;
        gPlayState.bossGaugeShown = 1;
        // The cores get 10000 hp for a second fight that ends at 5000, and the wheels go to 100,
        // the state WheelFight picks from.
        for (EnemyRecord& r : EnemyTable) {
          if (r.kind == 1010) {
            r.hittable = 1;
            r.hp = 10000;
          }
          if (IsWheel(r.kind)) r.subStep = 100;
        }
      }
      break;
    case 3000: {
      WheelFight(i);
      // A frame's hits can take the core from above 5000 straight to 0: the defeat hook then
      // leaves it at 9999 with the gauge off, which ends the fight as well.
      const i32 core = EnemyFindByKind(1010);
      if (core >= 0 && (E(core).hp <= 5000 || gPlayState.bossGaugeShown == 0)) EndWheelFight(i, she);
      break;
    }
    case 3900: BreakUp(i, she); break;
    case 3990:
      E(i).scaleX = 0.75f - 0.85f * (f32)t / 500.0f;
      E(i).position[0] = 0.0f;
      // Rises to 500 over the 500 frames as the scale falls. This state returns early, so the
      // dwindling scale no longer drives the arena or the zoom.
      E(i).position[1] = 500.0f * std::sin((f32)t * kPi / 1000.0f);
      if (t >= 500) return EnemyAiSelfErase(i);
      return i;
    default: break;
  }
  ScaleAndView(i);
  return i;
}

// ---- Hub, body ring, turner --------------------------------------------------------------------

i32 Hub(i32 i) {
  // Uses age and not stepTimer, so the sway does not jump when a state resets the clock. The joint
  // moves up to 100 and 50 units at full scale.
  const i32 a = E(i).age;
  E(i).jointOffset[0] = std::cos(Phase(a, 2000)) * E(i).scaleX * 100.0f;
  E(i).jointOffset[1] = std::cos(Phase(a, 1750)) * E(i).scaleX * 50.0f;
  return i;
}

i32 BodyRing(i32 i) {
  const f32 s = E(i).scaleX;
  // The ring has no size up to scale 0.85 and grows to a radius of 165 at scale 1. Its hittable
  // flag stays 0 even then.
  E(i).hitShape.shape.radius = s > 0.85f ? (s - 0.85f) * 1100.0f : 0.0f;
  E(i).hittable = 0;
  return i;
}

i32 Turner(i32 i) {
  // Clipping a cosine ten times too large gives a steady turn for most of the cycle and a short,
  // smooth reversal. The rate is also left in aux, where WheelSpin reads it.
  const f32 w = std::clamp(0.05f * std::cos(Phase(E(i).stepTimer, 3000)), -0.005f, 0.005f);
  E(i).heading += w;
  E(i).aux = w;
  return i;
}

// ---- Ring tanks --------------------------------------------------------------------------------

i32 RingTank(i32 i) {
  if (E(i).subStep == 300) {
    const i32 t = E(i).stepTimer;
    if (t == 50) SoundEffectPlayTimed(49, 60);
    if (E(i).speed >= 1500.0f) return EnemyAiSelfErase(i);
    // For a tank, speed is extra distance from the hub, not a velocity. It grows with the square
    // of the clock, slowly at first, and passes 1500 from zero in a little under 100 frames.
    E(i).speed += 0.005f * (f32)t * (f32)t;
  }
  const i32 hub = EnemyFindById(E(i).parentId);
  if (hub < 0) return i;
  // Resting distance, launch distance and a 20-unit bob, all scaled with the tank so that the ring
  // closes up as the machine shrinks.
  const f32 r = E(i).jointOffset[0] + E(i).speed + 20.0f * std::cos(Phase(E(i).age, 300));
  E(i).position[0] = E(hub).position[0] + std::cos(E(i).angle) * E(i).scaleX * r;
  E(i).position[1] = E(hub).position[1] + std::sin(E(i).angle) * E(i).scaleX * r;
  return i;
}

// ---- Burners -----------------------------------------------------------------------------------

void BurnerAttach(i32 i, i32 root, f32 f) {
  const bool blue = E(i).routine == 1041;
  // The last digit of the id chooses the quarter: 0 to 3 give four different places, and 4 falls
  // on the same one as 0. Routine 1041 is turned another 45 degrees, so its burners sit between
  // those of 1045.
  const i32 k = E(i).uniqueId % 10;
  E(i).heading = E(root).heading - (f32)k * kTwoPi / 4.0f;
  if (blue) E(i).heading += kPi / 4.0f;
  E(i).angle = E(i).heading;
  const f32 d = E(i).jointOffset[0] * f * E(i).scaleX;
  E(i).position[0] = E(root).position[0] + std::cos(E(i).heading) * d;
  E(i).position[1] = E(root).position[1] + std::sin(E(i).heading) * d;
}

i32 Burner(i32 i) {
  const bool blue = E(i).routine == 1041;
  const i32 root = EnemyFindById(E(i).parentId);
  const i32 t = E(i).stepTimer;
  switch (E(i).subStep) {
    case 920:
      // Moves outwards by 0.025 of the resting distance a frame, with the cap of 30 reached after
      // 1160 frames.
      if (root >= 0) BurnerAttach(i, root, std::min(1.0f + 5.0f * (f32)t / 200.0f, 30.0f));
      break;
    case 910:
      // The way in: from five times the resting distance to one in 200 frames, after which state
      // 100 holds it there.
      if (root >= 0) BurnerAttach(i, root, 5.0f - 4.0f * (f32)t / 200.0f);
      if (t > 200) {
        E(i).subStep = 100;
        E(i).stepTimer = 0;
        const f32 h = E(i).heading;
        // The sparks come from 80 units inward of the burner, on the side facing the machine.
        const Vector3 p{E(i).position[0] - 80.0f * std::cos(h), E(i).position[1] - 80.0f * std::sin(h),
                        E(i).position[2]};
        SparkCreate(&p, 10, blue ? 0 : 255, 128, blue ? 255 : 0, 10, 10, h, E(i).uniqueId);
        ParticleCreate(0, 10, E(i).uniqueId, blue ? 1011 : 1012, &p, h);
        SoundEffectPlay(49);
      }
      break;
    case 900:
      EnemyAiSpeedStep(i);
      E(i).angle += E(i).aux;
      if (t >= 0 && t <= 20 && t % 4 == 0) {
        f32 dx = GetRandomFloat(-100.0f, 100.0f);
        f32 dy = GetRandomFloat(-100.0f, 100.0f);
        f32 a = GetRandomFloat(-kPi, kPi);
        const Vector3 p{E(i).position[0] + dx, E(i).position[1] + dy, E(i).position[2]};
        EffectCreate(51, &p, a, -1, 0);
      }
      break;
    default:
      if (root >= 0) BurnerAttach(i, root, 1.0f);
      break;
  }
  return i;
}

// ---- Wheels ------------------------------------------------------------------------------------

void WheelSpin(i32 i) {
  const i32 turner = EnemyFindByKind(1040);
  if (turner < 0) return;
  // Wheels turn against the turner at five times its rate. That is at most 0.025 a frame, so a
  // single fold is enough.
  E(i).angle -= 5.0f * E(turner).aux;
  Fold(i);
}

void WheelFan(i32 i, i32 beamType, i32 t) {
  i32 first, count;
  switch (gPlayState.difficulty) {
    case 0: first = -1, count = 3; break;
    case 1: first = -1, count = 4; break;
    case 2: first = -2, count = 5; break;
    default: return;
  }
  const i32 last = gPlayState.difficulty == 0 ? 250 : 350;
  if (t < 100 || t > last || t % 5 != 0) return;
  // Spreads the beams evenly around the circle: 3 beams lie at -120, 0 and 120 degrees, 4 at -90,
  // 0, 90 and 180.
  for (i32 k = first; k < first + count; ++k) {
    const f32 spread = (f32)k * kTwoPi / (f32)count;
    // Volleys on multiples of 10 subtract the wheel's angle and those in between add it, so two
    // fans turn in opposite directions.
    const f32 a = t % 10 == 0 ? spread - E(i).angle : spread + E(i).angle;
    const Vector3 p{E(i).position[0] + 20.0f * std::cos(a), E(i).position[1] + 20.0f * std::sin(a), E(i).position[2]};
    BeamCreate(beamType, &p, a, Owner(i), 0, 2);
  }
}

i32 Wheel(i32 i) {
  const bool red = E(i).routine == 1055;
  const i32 burner = EnemyFindById(E(i).parentId);
  if (burner >= 0) {
    E(i).position[0] = E(burner).position[0];
    E(i).position[1] = E(burner).position[1];
  }
  WheelSpin(i);
  const f32 s = E(i).scaleX;
  // Below this scale the wheel cannot be hit. Above it the radius grows evenly, to 30 at 0.875 and
  // 60 at 1.
  if (s > 0.75f) {
    E(i).hittable = 1;
    E(i).hitShape.shape.radius = (s - 0.75f) / 0.25f * 60.0f;
  } else {
    E(i).hittable = 0;
    E(i).hitShape.shape.radius = 0.0f;
  }
  if (E(i).angle > kPi) E(i).angle -= kTwoPi;
  // Step is the order to close (0) or open (100), and scaleY shows how far that has gone. Closing
  // raises the guard at once, while opening takes 40 frames from shut before the guard drops.
  if (E(i).step == 0) {
    E(i).guard = 1;
    E(i).scaleY = std::max(E(i).scaleY - 0.025f, 0.0f);
  } else if (E(i).step == 100) {
    E(i).scaleY += 0.025f;
    if (E(i).scaleY >= 1.0f) {
      E(i).scaleY = 1.0f;
      E(i).guard = 0;
    }
  }
  if (E(i).subStep != 200) return i;
  const i32 t = E(i).stepTimer;
  // An attack lasts 450 frames: 100 of warm-up, the effects until 300, and WheelFan on its own
  // limits. It then returns to idle and closes, ready to be picked again.
  if (t >= 100 && t <= 300) {
    const Vector3 p = At(i);
    const i32 self = E(i).uniqueId;
    const i32 firstFx = red ? 7305 : 7300, secondFx = red ? 7315 : 7310;
    for (f32 turn : {0.0f, kTwoPi / 3.0f, -kTwoPi / 3.0f}) {
      EffectCreate(firstFx, &p, E(i).angle + turn, self, 0);
      EffectCreate(secondFx, &p, E(i).angle + turn, self, 0);
    }
    if (t % 3 == 0) EffectCreate(red ? 136 : 132, &p, E(i).angle, self, 0);
    SoundEffectPlayTimed(35, 20);
  }
  WheelFan(i, red ? 7251 : 7250, t);
  if (t == 450) {
    E(i).subStep = 100;
    E(i).stepTimer = 0;
    E(i).step = 0;
  }
  return i;
}

void WheelEndStart(i32 i) {
  // A closed wheel stays with its burner, even one flying off, while an opened one ends where it
  // stands.
  if (E(i).step == 0) {
    const i32 burner = EnemyFindById(E(i).parentId);
    if (burner >= 0) {
      E(i).position[0] = E(burner).position[0];
      E(i).position[1] = E(burner).position[1];
    }
  }
  WheelSpin(i);
}

void WheelLastBlast(i32 i) {
  const Vector3 p = At(i);
  EffectCreate(7100, &p, E(i).angle, E(i).uniqueId, 0);
}

i32 WheelDismissed(i32 i) {
  WheelEndStart(i);
  if (E(i).stepTimer != 10) return i;
  const Vector3 p = At(i);
  const i32 self = E(i).uniqueId;
  EffectCreate(45, &p, 0.0f, -1, 0);
  for (i32 k = 0; k < 8; ++k) {
    const f32 base = kTwoPi * (f32)k / 8.0f;
    // The jitter is below half the 45-degree spacing, so the eight directions vary but do not
    // cross.
    f32 a = base + GetRandomFloat(-0.2f, 0.2f);
    EffectCreate(902, &p, a, self, 0);
    f32 b = base + GetRandomFloat(-0.2f, 0.2f);
    EffectCreate(903, &p, b, self, 0);
  }
  SoundEffectPlay(33);
  WheelLastBlast(i);
  return EnemyAiSelfErase(i);
}

i32 WheelDestroyed(i32 i) {
  WheelEndStart(i);
  const i32 t = E(i).stepTimer;
  const Vector3 p = At(i);
  // The slowdown is set once, for the same 100 frames as the burst sequence that follows.
  if (t == 1) SlowSet(100);
  if (t > 0 && t < 50 && t % 5 == 0) {
    f32 a = GetRandomFloat(-kPi, kPi);
    const i32 fx = EffectCreate(51, &p, a, -1, 0);
    f32 rate = GetRandomFloat(1.0f, 3.0f);
    if (fx >= 0) EffectList[(size_t)fx].rate = rate;
  }
  if (t > 10 && t < 70 && t % 4 == 0) {
    f32 a = GetRandomFloat(-kPi, kPi);
    ParticleCreate(0, 2, -1, 1012, &p, a);
  }
  if (t == 30 || t == 70) SoundEffectPlay(35);
  if (t == 100) return EnemyAiDeathFinalBurst(i, WheelLastBlast, false);
  return i;
}

i32 WheelGuard(i32 i) {
  const i32 wheel = EnemyFindById(E(i).parentId);
  if (wheel >= 0) {
    for (i32 k = 0; k < 3; ++k) E(i).position[k] = E(wheel).position[k];
    E(i).scaleX = E(wheel).scaleX;
  }
  const f32 s = E(i).scaleX;
  if (s > 0.75f) {
    E(i).hittable = 1;
    // Reaches 80 where the wheel itself reaches 60, so the guard's circle encloses the wheel's.
    E(i).hitShape.shape.radius = (s - 0.75f) / 0.25f * 80.0f;
  } else {
    E(i).hittable = 0;
    E(i).hitShape.shape.radius = 0.0f;
  }
  return i;
}

i32 BurnerTentacle(i32 i) {
  const i32 burner = EnemyFindById(E(i).parentId);
  if (burner < 0) return i;
  const f32 s = E(burner).scaleX;
  const f32 a = E(burner).angle;
  E(i).scaleX = s;
  // Swings up to half a radian around the burner's angle; routine 1075 moves opposite to 1070.
  f32 w = 0.5f * std::sin(Phase(E(i).age, 300));
  if (E(i).routine == 1075) w = -w;
  // The root of the tentacle sits 155 units out along the burner's angle, and its middle a further
  // 40 along the swaying one, both scaled with the burner.
  E(i).position[0] = E(burner).position[0] + 155.0f * s * std::cos(a) + 40.0f * s * std::cos(a + w);
  E(i).position[1] = E(burner).position[1] + 155.0f * s * std::sin(a) + 40.0f * s * std::sin(a + w);
  E(i).angle = a + w;
  return i;
}

// ---- Tentacle heads and segments ---------------------------------------------------------------

struct WallEdge {
  // The two directions in which beams run along the wall, away from each other.
  f32 flight[2];
  // Points from the wall into the arena.
  f32 facing;
  // The axis the nudge applies to, 0 for x and otherwise y; its sign moves the beam inwards.
  i32 axis;
  f32 nudge;
};

void WallBeams(i32 i, const WallEdge& edge) {
  for (f32 flight : edge.flight) {
    const Vector3 p = At(i);
    const i32 b = BeamCreate(7220, &p, flight, Owner(i), 0, 2);
    if (b < 0) continue;
    BeamRecord& beam = BeamList[(size_t)b];
    beam.facing = edge.facing;
    if (edge.axis == 0)
      beam.position.x += edge.nudge;
    else
      beam.position.y += edge.nudge;
    beam.speed = 20.0f;
  }
  SoundEffectPlay(33);
  SlowSet(60);
}

void LaySegment(i32 i) {
  const i32 self = E(i).uniqueId;
  // Looked up before the new segment names the head as its parent, since afterwards the search
  // could find the new one.
  const i32 newest = EnemyFindByParent(self);
  const i32 n = EnemyAiSpawnChild(2010);
  if (n < 0) return;
  for (i32 k = 0; k < 3; ++k) E(n).position[k] = E(i).position[k];
  E(n).heading = E(i).heading;
  E(n).angle = E(i).heading;
  E(n).subStep = 100;
  E(n).hp = 1000 + E(i).stepTimer / 3;
  E(n).parentId = self;
  // Links the new segment in between: after A and then B are laid, B's parent is the head and A's
  // parent is B. So the head has one child, the newest, and the chain can be followed back from
  // there.
  if (newest >= 0) E(newest).parentId = E(n).uniqueId;
}

i32 TentacleHead(i32 i) {
  const i32 t = E(i).stepTimer;
  switch (E(i).subStep) {
    case 100: {
      // Laid before the move, so the segment marks the spot the head is leaving.
      if (t % 3 == 0) LaySegment(i);
      // The wriggle sums to zero over 30 frames and swings the heading about half a radian at
      // most, so the overall course holds.
      E(i).heading += std::cos(Phase(t, 30)) * E(i).aux * 0.1f;
      E(i).angle = E(i).heading;
      EnemyAiSpeedStep(i);
      if (GameInArena(E(i).position, 10.0f)) break;
      E(i).subStep = 200;
      E(i).stepTimer = 0;
      E(i).hittable = 1;
      SoundEffectPlay(23);
      const Vector3 p = At(i);
      EffectCreate(3950, &p, 0.0f, E(i).uniqueId, 0);
      const f32 x = E(i).position[0], y = E(i).position[1];
      const f32 w = gPlayState.arenaHalfWidth, h = gPlayState.arenaHalfHeight;
      // The walls are tested separately, so a head leaving through a corner sends beams along
      // both.
      if (x < -w) WallBeams(i, WallEdge{{-kPi / 2.0f, kPi / 2.0f}, 0.0f, 0, 10.0f});
      if (x > w) WallBeams(i, WallEdge{{-kPi / 2.0f, kPi / 2.0f}, kPi, 0, -10.0f});
      if (y < -h) WallBeams(i, WallEdge{{0.0f, kPi}, kPi / 2.0f, 1, 10.0f});
      if (y > h) WallBeams(i, WallEdge{{0.0f, kPi}, -kPi / 2.0f, 1, -10.0f});
      break;
    }
    case 200:
      if (t > 300) {
        E(i).subStep = 300;
        E(i).stepTimer = 0;
        E(i).hittable = 0;
        SoundEffectPlayTimed(18, 3);
      }
      break;
    case 300: {
      // Winds in one segment a frame. The head moves to its newest segment, adopts the next older
      // one and cuts the used one loose. Without clearing that parentId, the next search could
      // return the same segment again. When no child is left, the head goes too.
      const i32 c = EnemyFindByParent(E(i).uniqueId);
      if (c < 0) return EnemyAiSelfErase(i);
      for (i32 k = 0; k < 3; ++k) E(i).position[k] = E(c).position[k];
      E(i).heading = E(c).heading;
      E(i).angle = E(c).angle;
      // The segment erases itself on its own turn, so the table is not changed here in the middle
      // of the head's step.
      E(c).subStep = 900;
      const i32 older = EnemyFindByParent(E(c).uniqueId);
      if (older >= 0) E(older).parentId = E(i).uniqueId;
      E(c).parentId = -1;
      break;
    }
    default: break;
  }
  return i;
}

i32 Segment(i32 i) {
  if (E(i).subStep == 900) return EnemyAiSelfErase(i);
  if (E(i).subStep != 100) return i;
  const i32 t = E(i).stepTimer;
  const i32 last = EnemyAiPick4(100, 150, 200, 0);
  // With a last of 100 the segment fires at 50 and 100, and with 200 four times. A last of 0
  // leaves no frame at all, since firing starts at 50.
  if (t < 50 || t > last || t % 50 != 0) return i;
  const Vector3 p = At(i);
  EffectCreate(110, &p, 0.0f, E(i).uniqueId, 0);
  f32 a = GetRandomFloat(-kPi, kPi);
  BeamCreate(7210, &p, a, Owner(i), 0, 2);
  return i;
}

}  // namespace

i32 EnemyAiStage7(i32 enemy) {
  // Looked up once per call and handed on; it can be negative, so the handlers that need the
  // player test it first.
  const i32 she = EnemyAiFindPlayer();
  switch (E(enemy).routine) {
    case 1000: return Root(enemy, she);
    case 1001: return Hub(enemy);
    case 1015: return BodyRing(enemy);
    case 1040: return Turner(enemy);
    case 1030: return RingTank(enemy);
    case 1041:
    case 1045: return Burner(enemy);
    case 1050:
    case 1055: return Wheel(enemy);
    case 1058: return WheelDismissed(enemy);
    case 1059: return WheelDestroyed(enemy);
    case 1060: return WheelGuard(enemy);
    case 1070:
    case 1075: return BurnerTentacle(enemy);
    case 2000: return TentacleHead(enemy);
    case 2010: return Segment(enemy);
    case 5000:
    case 3000:
    case 3005:
    case 2310:
    case 2311:
    case 2110: return EnemyAiStage7Carrier(enemy, she);
    default: return enemy;
  }
}
