// Stage 1's enemies: the ball drones (flight routines 110, 111, 115 and 116) and their gun (190),
// the legged shooters (200, 201), the missile launchers and their pods (300, 310), the giant walker
// with its gun ports, turret and drones (500, 502, 503, 510), the background leg (550) and the boss's
// escorts (900, 910, 911, 950). Routines not handled here keep their record as it is.
#include <cmath>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/smoke.h"
#include "game/enemy/enemy_defeat.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/enemy_ai/enemy_ai_frame.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/play_hud.h"
#include "game/shell/sound_effect.h"
#include "game/shell/target.h"
#include "game/shot/beam.h"
#include "game/shot/missile.h"

namespace {

constexpr f32 kPi = 3.14159265f;

// The vertical velocity falls from +2 to -2 and kicks back up.
void BallBounce(EnemyRecord& e) {
  e.speed -= 0.025f;
  if (e.speed < -2.0f) e.speed += 4.0f;
}

// Routines 110 and 111: brake along the heading until the speed passes `until`, then hover.
i32 BallHover(i32 i, f32 until) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  if (e.step == 0) {
    e.speed -= 0.05f;
    EnemyAiSpeedStep(i);
    if (e.speed < until) {
      e.stepTimer = 0;
      e.step = 1;
      e.heading = e.angle;
    }
    return i;
  }
  BallBounce(e);
  e.position[0] += 1.25f * std::sin(2.0f * kPi * (f32)(e.stepTimer % 200) / 200.0f);
  e.position[1] += e.speed;
  return i;
}

// Routines 115 and 116: cross toward -x at a random pace, sinking or rising by `drift`.
i32 BallCross(i32 i, f32 drift) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  if (e.step == 0) {
    e.stepTimer = 0;
    e.step = 1;
    f32 pace = GetRandomFloat(3.0f, 6.0f);
    e.heading = pace;
    return i;
  }
  BallBounce(e);
  e.position[0] -= e.heading;
  e.position[1] += e.speed + drift;
  if (e.position[0] < -400.0f) return EnemyAiSelfErase(i);
  return i;
}

bool BallGunFires(i32 stepTimer) {
  i32 t = stepTimer % 160;
  switch (gPlayState.difficulty) {
    case 0: return t == 108;
    case 1: return t == 100 || t == 110 || t == 120;
    default: return t >= 100 && t <= 120 && t % 5 == 0;
  }
}

i32 BallGun(i32 i) {
  const EnemyRecord& e = EnemyTable[(size_t)i];
  if (!BallGunFires(e.stepTimer)) return i;
  Vector3 muzzle = EnemyAiMuzzle(i, 0.0f, -20.0f);
  EnemyAiBeamWithFlash(i, 1010, muzzle, e.angle - kPi / 2.0f, 105, 30, 0);
  return i;
}


// 2π × (counter mod period) / period, the phase of the sways and swings.
f32 Phase(i32 counter, i32 period) { return 2.0f * kPi * (f32)(counter % period) / (f32)period; }

Vector3 PositionOf(i32 i) {
  const EnemyRecord& e = EnemyTable[(size_t)i];
  return Vector3{e.position[0], e.position[1], e.position[2]};
}

f32 AimFrom(const Vector3& from, i32 player) {
  const PlayerRecord& p = PlayerList[(size_t)player];
  return std::atan2(p.position.y - from.y, p.position.x - from.x);
}

bool LockExists() { return !gPlayState.LockMarkerList.empty(); }

// The heroine in action 12 is never seen by a search cone or a sight.
bool PlayerUnseen(i32 player) { return PlayerList[(size_t)player].action == 12; }

// The search cone: a triangle 1000 units long, half-angle h either side of the record's angle.
bool InCone(i32 i, i32 player, f32 h) {
  const EnemyRecord& e = EnemyTable[(size_t)i];
  f32 a[2] = {e.position[0], e.position[1]};
  f32 b[2] = {e.position[0] + 1000.0f * std::cos(e.angle - h), e.position[1] + 1000.0f * std::sin(e.angle - h)};
  f32 c[2] = {e.position[0] + 1000.0f * std::cos(e.angle + h), e.position[1] + 1000.0f * std::sin(e.angle + h)};
  const PlayerRecord& p = PlayerList[(size_t)player];
  f32 q[2] = {p.position.x, p.position.y};
  return TriangleContainsPoint(a, b, c, q);
}

// The shooter's and the launcher's dash in from -x: 10 units a frame falling by 0.25 until the
// speed has passed -2. Gives true on the frame the dash ends.
bool EntryDash(i32 i) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  if (e.stepTimer == 0) {
    e.speed = 10.0f;
    e.heading = 0.0f;
    e.angle = 0.0f;
  }
  EnemyAiSpeedStep(i);
  e.speed -= 0.25f;
  if (e.speed >= -2.0f) return false;
  e.step = 1;
  e.stepTimer = 0;
  return true;
}

bool ShooterFires(i32 t) {
  if (t <= 10) return false;
  switch (gPlayState.difficulty) {
    case 0: return t % 50 == 0;
    case 1: return t % 35 == 0;
    default: return t % 60 >= 30 && t % 10 == 0;
  }
}

// Routines 200 and 201: the legged shooter; mirror -1 traces the sway loop the other way.
i32 LeggedShooter(i32 i, i32 player, f32 mirror) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  if (e.step == 0) {
    EntryDash(i);
    return i;
  }
  if (ShooterFires(e.stepTimer)) {
    Vector3 muzzle = EnemyAiMuzzle(i, 40.0f, 0.0f);
    f32 aim = player >= 0 ? AimFrom(muzzle, player) : e.angle;
    EnemyAiBeamWithFlash(i, 1020, muzzle, aim, 105, 31, 0);
  }
  EnemyRecord& s = EnemyTable[(size_t)i];
  s.position[0] += mirror * 0.5f * std::cos(Phase(s.age, 200));
  s.position[1] += mirror * std::sin(Phase(s.age, 395));
  return i;
}

bool IsPod(const EnemyRecord& e, i32 rootId) { return e.parentId == rootId && (e.kind == 302 || e.kind == 303); }

// Routine 300: the launcher platform.
i32 Launcher(i32 i, i32 player) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  if (e.step == 0) {
    if (!EntryDash(i)) return i;
    // The pods open and start their firing clocks.
    for (EnemyRecord& pod : EnemyTable) {
      if (!IsPod(pod, e.uniqueId)) continue;
      if (pod.routine == -1) pod.routine = 310;
      pod.stepTimer = 0;
      pod.motion = pod.kind == 302 ? 8 : 9;
      pod.motionFrame = 0;
    }
    return i;
  }
  f32 aim = e.angle;
  if (player >= 0) {
    aim = EnemyAiAimAt(i, player);
    AngleTurnToward(&e.angle, aim, 0.01f);
  }
  e.position[0] += 0.5f * std::cos(Phase(e.age, 200));
  if (e.step == 1) {
    for (const EnemyRecord& pod : EnemyTable)
      if (IsPod(pod, e.uniqueId) && pod.hittable == 1) return i;
    e.step = 2;
    e.stepTimer = 0;
    return i;
  }
  static const f32 kFanEasy[] = {0.0f, -0.1f, 0.1f};
  static const f32 kFanNormal[] = {0.0f, -0.1f, 0.1f, -0.2f, 0.2f};
  static const f32 kFanHard[] = {0.0f, -0.15f, 0.15f, -0.3f, 0.3f, -0.45f, 0.45f};
  const f32* fan = kFanHard;
  i32 count = 7;
  i32 period = 40;
  if (gPlayState.difficulty == 0) {
    fan = kFanEasy;
    count = 3;
    period = 70;
  } else if (gPlayState.difficulty == 1) {
    fan = kFanNormal;
    count = 5;
    period = 50;
  }
  if (e.stepTimer <= 10 || e.stepTimer % period != 0) return i;
  Vector3 at = PositionOf(i);
  ObjectHandle owner = (ObjectHandle)e.uniqueId;
  i32 source = e.uniqueId;
  for (i32 k = 0; k < count; ++k) BeamCreate(1020, &at, aim + fan[k], owner, 0, 2);
  EffectCreate(113, &at, aim, source, 0);
  SoundEffectPlay(31);
  return i;
}

// A wreck left on screen smokes every fifth frame.
void WreckSmoke(i32 i) {
  const EnemyRecord& e = EnemyTable[(size_t)i];
  if (e.stepTimer <= 10 || e.stepTimer % 5 != 0) return;
  Vector3 at = PositionOf(i);
  SmokeCreate(&at, 20, 0.0f, e.uniqueId, 0);
}

// Routine 310: a launcher pod's volleys of three missiles.
i32 LauncherPod(i32 i) {
  const EnemyRecord& e = EnemyTable[(size_t)i];
  if (e.step != 0) {
    WreckSmoke(i);
    return i;
  }
  i32 period = EnemyAiPick3(120, 80, 80);
  f32 d = EnemyAiPick3f(18.0f, 20.0f, 18.0f);
  f32 s = EnemyAiPick3f(0.0f, 0.0f, 0.25f);
  if (e.stepTimer <= 10 || e.stepTimer % period != 0) return i;
  ObjectHandle owner = (ObjectHandle)e.uniqueId;
  for (i32 k = -1; k <= 1; ++k) {
    Vector3 muzzle = EnemyAiMuzzle(i, 10.0f, d * (f32)k);
    MissileCreate(muzzle, 1300, e.angle + s * (f32)k, owner, 2);
  }
  SoundEffectPlay(16);
  return i;
}

// The walker's next leg: a target point, a length of n frames and the velocity that covers it.
void WalkerLeg(i32 i) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  f32 tx;
  f32 ty;
  if (e.step == 13) {
    f32 rx = GetRandomFloat(-20.0f, 20.0f);
    tx = rx - 280.0f;
    ty = GetRandomFloat(-80.0f, 80.0f);
  } else {
    f32 rx = GetRandomFloat(-50.0f, 50.0f);
    tx = rx - 120.0f;
    f32 ry = GetRandomFloat(-50.0f, 50.0f);
    ty = e.position[1] > 0.0f ? ry - 80.0f : ry + 80.0f;
  }
  i32 n = GetRandomInt(0, 50) + 100;
  f32 target[2] = {tx, ty};
  e.heading = std::atan2(ty - e.position[1], tx - e.position[0]);
  e.speed = PointDistance(e.position, target) / (f32)n;
  e.stepTimer = 200 - n;
  e.step += 1;
  if (e.step > 14) e.step = 11;
}

// The drones leave 200 units toward -x of the walker, spread by the difficulty's draws.
void WalkerLaunch(i32 i) {
  i32 count = EnemyAiPick3(2, 2, 3);
  for (i32 k = 0; k < count; ++k) {
    f32 r;
    if (k == 2)
      r = GetRandomFloat(-10.0f, 10.0f);
    else if (gPlayState.difficulty == 0)
      r = k == 0 ? GetRandomFloat(50.0f, 150.0f) : GetRandomFloat(-150.0f, -50.0f);
    else
      r = k == 0 ? GetRandomFloat(100.0f, 150.0f) : GetRandomFloat(-150.0f, -100.0f);
    // Drones are appended, so the walker's index stays valid.
    Vector3 from = PositionOf(i);
    i32 drone = EnemyAiSpawnChild(51);
    if (drone < 0) continue;
    EnemyRecord& d = EnemyTable[(size_t)drone];
    d.position[0] = from.x - 200.0f;
    d.position[1] = from.y + r;
    d.position[2] = from.z;
    d.heading = 0.0f;
    d.angle = 0.0f;
    d.speed = 5.0f;
  }
  if (gPlayState.difficulty == 1) WriteLog("ランチャー射出\n");
}

// Routine 500: the giant walker's root.
i32 Walker(i32 i) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  switch (e.step) {
    case 0:
      EnemyAiSpeedStep(i);
      if (e.position[1] <= 0.0f) return i;
      e.step = 1;
      e.stepTimer = 0;
      for (EnemyRecord& r : EnemyTable) {
        if (r.kind == 505) {
          r.motion = 11;
          r.motionFrame = 0;
        } else if (r.kind == 501) {
          r.step = 1;
          r.stepTimer = 0;
        }
      }
      return i;
    case 1: {
      if (e.stepTimer < 100) return i;
      e.step = gPlayState.difficulty == 0 ? 11 : 13;
      e.stepTimer = 0;
      e.hittable = 1;
      i32 id = e.uniqueId;
      for (EnemyRecord& r : EnemyTable) {
        switch (r.kind) {
          case 501:
            r.step = 2;
            r.routine = 501;
            r.stepTimer = 0;
            break;
          case 506:
            r.hittable = 1;
            r.routine = 502;
            r.stepTimer = 0;
            break;
          case 507:
            r.routine = 503;
            r.stepTimer = 0;
            break;
          case 505:
            if (r.parentId == id) {
              r.motion = 12;
              r.motionFrame = 0;
            }
            break;
          default: break;
        }
      }
      return i;
    }
    case 99:
      if (e.stepTimer == 0) {
        e.speed = 0.0f;
        e.heading = -kPi / 3.0f;
      }
      EnemyAiSpeedStep(i);
      e.speed += 0.02f;
      e.angle += 0.0005f;
      if (e.position[1] < -500.0f) return EnemyAiSelfErase(i);
      return i;
    case 11:
    case 12:
    case 13:
    case 14:
      break;
    default: return i;
  }
  if (e.stepTimer == 1) WalkerLeg(i);
  if (e.stepTimer == 400) e.stepTimer = 0;
  if (e.stepTimer < 200) EnemyAiSpeedStep(i);
  e.position[0] += 0.1f * std::cos(Phase(e.age, 200));
  e.position[1] += 0.25f * std::sin(Phase(e.age, 395));
  if (e.step == 14 && e.stepTimer == 200) WalkerLaunch(i);
  return i;
}

// Routine 502: a gun port's bursts, every fifth frame of the first part of a 201-frame cycle.
i32 GunPort(i32 i) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  if (e.step != 0) {
    WreckSmoke(i);
    return i;
  }
  i32 limit = EnemyAiPick3(30, 50, 75);
  f32 s = EnemyAiPick3f(0.3f, 0.5f, 0.75f);
  if (e.stepTimer % 5 == 0 && e.stepTimer < limit) {
    f32 offset = GetRandomFloat(-30.0f, 30.0f);
    Vector3 muzzle = EnemyAiMuzzle(i, offset, 0.0f);
    f32 spread = GetRandomFloat(-s, s);
    BeamCreate(1050, &muzzle, e.angle + spread, (ObjectHandle)e.uniqueId, 0, 2);
    EffectCreate(101, &muzzle, e.angle, e.uniqueId, 0);
    if (e.stepTimer % 10 == 0) SoundEffectPlay(29);
  }
  if (e.stepTimer > 200) e.stepTimer = 0;
  return i;
}

// Routine 503: the turret fires late in each rest of the near legs.
i32 Turret(i32 i, i32 player) {
  i32 parent = EnemyAiFindParent(i);
  if (parent < 0) return i;
  i32 parentStep = EnemyTable[(size_t)parent].step;
  i32 t = EnemyTable[(size_t)parent].stepTimer;
  if (parentStep < 11 || parentStep > 13) return i;
  bool fires;
  switch (gPlayState.difficulty) {
    case 0: fires = t > 300 && t % 15 == 0; break;
    case 1: fires = t > 300 && t % 10 == 0; break;
    default: fires = t > 250 && t % 10 == 0; break;
  }
  if (!fires) return i;
  const EnemyRecord& e = EnemyTable[(size_t)i];
  Vector3 at = PositionOf(i);
  f32 aim = player >= 0 ? AimFrom(at, player) : e.angle;
  ObjectHandle owner = (ObjectHandle)e.uniqueId;
  BeamCreate(1030, &at, aim, owner, 0, 2);
  if (gPlayState.difficulty >= 2) {
    BeamCreate(1030, &at, aim + 0.1f, owner, 0, 2);
    BeamCreate(1030, &at, aim - 0.1f, owner, 0, 2);
  }
  EffectCreate(121, &at, aim, e.uniqueId, 0);
  SoundEffectPlay(31);
  return i;
}

bool DroneBombs(i32 t) {
  if (gPlayState.difficulty == 0) return t == 60 || t == 80 || t == 100;
  return t == 60 || t == 75 || t == 90 || t == 105;
}

// Routine 510: a launched drone brakes, drops bomb pairs along its axis, then speeds off to +x.
i32 WalkerDrone(i32 i) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  switch (e.step) {
    case 0:
      EnemyAiSpeedStep(i);
      if (e.speed > 0.25f) {
        e.speed -= 0.05f;
      } else {
        e.step = 1;
        e.stepTimer = 0;
      }
      return i;
    case 1:
      EnemyAiSpeedStep(i);
      if (DroneBombs(e.stepTimer)) {
        Vector3 muzzle = EnemyAiMuzzle(i, (f32)(e.stepTimer - 60), 0.0f);
        ObjectHandle owner = (ObjectHandle)e.uniqueId;
        MissileCreate(muzzle, 1500, kPi / 2.0f, owner, 2);
        MissileCreate(muzzle, 1500, -kPi / 2.0f, owner, 2);
        SoundEffectPlay(16);
      }
      if (e.stepTimer > 250) e.step = 2;
      return i;
    default:
      if (e.speed < 5.0f) e.speed += 0.1f;
      EnemyAiSpeedStep(i);
      if (e.position[0] > 400.0f) return EnemyAiSelfErase(i);
      return i;
  }
}

// Routine 550: the giant leg stamping through the background where the heroine stood.
i32 BackgroundLeg(i32 i, i32 player) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  if (e.age <= 1 && player >= 0) {
    const PlayerRecord& p = PlayerList[(size_t)player];
    e.position[0] = p.position.x;
    e.position[1] = p.position.y;
    e.position[2] = p.position.z;
  }
  e.scaleX += (f32)e.stepTimer / 30000.0f;
  e.position[1] = -500.0f * std::sin(Phase(e.stepTimer, 400)) - 400.0f;
  return i;
}

// The sensor's orbit point: 100 units behind the boss, swinging with a period of 300 frames.
void OrbitPoint(i32 boss, f32* out) {
  const EnemyRecord& b = EnemyTable[(size_t)boss];
  f32 a = std::sin(Phase((i32)(gPlayState.frameIndex % 300u), 300)) + b.angle + kPi;
  out[0] = b.position[0] + 100.0f * std::cos(a);
  out[1] = b.position[1] + 100.0f * std::sin(a);
}

// 3 units toward the target; a coordinate that is then within 3 of it lands on it (so one that
// was within 3 already, whose move would overshoot, lands at once).
f32 CloseIn(f32 from, f32 to) {
  f32 moved = from < to ? from + 3.0f : from - 3.0f;
  if (std::fabs(to - moved) <= 3.0f) return to;
  return moved;
}

// Routine 900: the sensor that searches for the heroine and locks on to her.
i32 Sensor(i32 i, i32 player) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  if (e.step == 0) {
    e.heading = kPi / 2.0f;
    e.speed -= 0.1f;
    EnemyAiSpin(i, 0.25f, false);
    EnemyAiSpeedStep(i);
    if (e.stepTimer == 100) {
      e.stepTimer = 0;
      e.step = 2;
    }
    return i;
  }
  i32 boss = EnemyAiFindBoss();
  if (boss < 0 || EnemyTable[(size_t)boss].routine >= 900) return EnemyAiDefeatAndErase(i);
  f32 orbit[2];
  OrbitPoint(boss, orbit);
  e.position[0] = CloseIn(e.position[0], orbit[0]);
  e.position[1] = CloseIn(e.position[1], orbit[1]);
  if (e.step == 2) {
    if (std::fabs(e.position[0] - orbit[0]) < 1.0f && std::fabs(e.position[1] - orbit[1]) < 1.0f) {
      e.stepTimer = 0;
      e.step = 1;
    }
    return i;
  }
  if (player < 0) return i;
  if (LockExists()) {
    AngleTurnToward(&e.angle, EnemyAiAimAt(i, player), 0.025f);
    AngleWrap(&e.angle);
    return i;
  }
  f32 aim = EnemyTable[(size_t)boss].angle - std::sin(Phase((i32)(gPlayState.frameIndex % 300u), 300));
  f32 h = std::fmin((f32)e.stepTimer / 100.0f * 0.17453294f, 0.17453294f);
  AngleTurnToward(&e.angle, aim, 0.025f);
  if (PlayerUnseen(player) || !InCone(i, player, h)) return i;
  LockCreate(e.uniqueId);
  SoundEffectPlay(9);
  return i;
}

// Routines 910 and 911: gun drones flung out of the boss, firing a spread, then dropping away.
i32 GunDrone(i32 i, i32 player, bool longBurst) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  if (e.step == 0) {
    if (e.stepTimer == 0) e.speed = 12.0f;
    e.speed *= 0.9f;
    EnemyAiSpeedStep(i);
    if (e.stepTimer == 20) {
      e.step = 1;
      e.stepTimer = 0;
    }
    return i;
  }
  if (e.step == 1) {
    e.speed = 0.0f;
    i32 t = e.stepTimer;
    if (!longBurst && t < 30 && LockExists() && player >= 0)
      AngleTurnToward(&e.angle, EnemyAiAimAt(i, player), 0.15f);
    Vector3 at = PositionOf(i);
    if (EnemyAiWindow(t, 30, longBurst ? 100 : 50, 4)) {
      f32 spread = GetRandomFloat(-0.5f, 0.5f);
      BeamCreate(longBurst ? 1915 : 1910, &at, e.angle + spread, (ObjectHandle)e.uniqueId, 0, 2);
      if (t % 8 == 0) SoundEffectPlay(29);
    }
    if (longBurst ? EnemyAiWindow(t, 30, 100, 10) : t == 30) EffectCreate(100, &at, e.angle, e.uniqueId, 0);
    if (t == (longBurst ? 150 : 100)) {
      e.speed = 0.0f;
      e.heading = -kPi / 2.0f;
      e.step = 2;
      e.stepTimer = 0;
    }
    EnemyAiSpeedStep(i);
    return i;
  }
  e.speed += 0.1f;
  EnemyAiSpin(i, 0.1f, false);
  if (e.position[1] < -300.0f) return EnemyAiSelfErase(i);
  EnemyAiSpeedStep(i);
  return i;
}

// One bounce test: off the view on that axis, the heading is mirrored and the age pays 500.
void SentryBounce(i32 i, bool vertical) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  if (e.age >= 3000) return;
  if (vertical ? GameInViewY(e.position, 10.0f) : GameInViewX(e.position, 10.0f)) return;
  e.heading = vertical ? -e.heading : kPi - e.heading;
  AngleWrap(&e.heading);
  Vector3 at = PositionOf(i);
  EffectCreate(112, &at, e.angle, e.uniqueId, 0);
  SoundEffectPlayTimed(10, 5);
  e.age += 500;
}

// Routine 950: the bouncing sentry that streams fire at the heroine while she is in its sight.
i32 Sentry(i32 i, i32 player) {
  EnemyRecord& e = EnemyTable[(size_t)i];
  switch (e.subStep) {
    case 100:
      if (e.scaleX < 1.0f) e.scaleX += 0.05f;
      if (e.stepTimer >= 40) {
        e.scaleX = 1.0f;
        e.subStep = 200;
        e.stepTimer = 0;
        f32 jitter = GetRandomFloat(-0.25f, 0.25f);
        e.speed = 7.5f + jitter;
        e.hittable = 1;
      }
      return i;
    case 200: break;
    case 900:
      EnemyDefeatedStage1(i);
      return EnemyAiSelfErase(i);
    default: return i;
  }
  if (e.speed > 1.5f) e.speed *= 0.975f;
  EnemyAiSpeedStep(i);
  if (LockExists() && player >= 0) {
    AngleTurnToward(&e.angle, EnemyAiAimAt(i, player), 0.02f);
    AngleWrap(&e.angle);
  } else {
    e.angle += e.aux;
  }
  EnemyAiSpin(i, 0.0f, true);
  if (player >= 0 && e.age % 2 == 0 && !PlayerUnseen(player) && InCone(i, player, 0.17453294f)) {
    Vector3 muzzle = EnemyAiMuzzle(i, 10.0f, 0.0f);
    f32 spread = GetRandomFloat(-0.075f, 0.075f);
    BeamCreate(1900, &muzzle, e.angle + spread, (ObjectHandle)e.uniqueId, 0, 2);
    if (e.stepTimer % 3 == 0) EffectCreate(1900, &muzzle, e.angle, e.uniqueId, 0);
    SoundEffectPlayTimed(38, 40);
  }
  SentryBounce(i, false);
  SentryBounce(i, true);
  if (!EnemyAiInView(i, 50.0f)) return EnemyAiSelfErase(i);
  return i;
}

}  // namespace

i32 EnemyAiStage1(i32 enemy) {
  i32 player = EnemyAiFindPlayer();
  switch (EnemyTable[(size_t)enemy].routine) {
    case 110: return BallHover(enemy, 0.0f);
    case 111: return BallHover(enemy, -5.0f);
    case 115: return BallCross(enemy, -2.0f);
    case 116: return BallCross(enemy, 2.0f);
    case 190: return BallGun(enemy);
    case 200: return LeggedShooter(enemy, player, 1.0f);
    case 201: return LeggedShooter(enemy, player, -1.0f);
    case 300: return Launcher(enemy, player);
    case 310: return LauncherPod(enemy);
    case 500: return Walker(enemy);
    case 502: return GunPort(enemy);
    case 503: return Turret(enemy, player);
    case 510: return WalkerDrone(enemy);
    case 550: return BackgroundLeg(enemy, player);
    case 900: return Sensor(enemy, player);
    case 910: return GunDrone(enemy, player, false);
    case 911: return GunDrone(enemy, player, true);
    case 950: return Sentry(enemy, player);
    default: return enemy;
  }
}
