// Stage 3's enemies: the vultures (100, 101, 110, 120, 130, the distant flock 190 to 193 and its
// wobbling part 195), the tortoises (200, 205, 210, 250), the crawler and its tail gun (300, 350),
// the darting squid (400), the leaping fortress (500, 509, 510, 520, 540), the sand barrier (900)
// and the boss's wheels (1100, 1150, 1160, 1190, 1200, 1250). Routines not handled here keep their
// record as it is. Records are found again by index after every call that may grow the table.
#include <algorithm>
#include <cmath>

#include "engine/random.h"
#include "game/background/background30.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/smoke.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/enemy_ai/enemy_ai_frame.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/play_hud.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

// The fortress's patterns after each pause; -1 wraps back to the first entry.
const i32 FortressPatternTable[5] = {500, 200, 300, 210, -1};
// How far the orbiting wheels circle the boss, by difficulty.
const f32 WheelOrbitRadius[4] = {90.0f, 110.0f, 130.0f, 120.0f};

namespace {

constexpr f32 kPi = 3.14159265f;

EnemyRecord& E(i32 i) { return EnemyTable[(size_t)i]; }

i32 Difficulty() { return (i32)gPlayState.difficulty; }

Vector3 PositionOf(i32 i) {
  const EnemyRecord& e = E(i);
  return Vector3{e.position[0], e.position[1], e.position[2]};
}

Vector3 At(i32 i, f32 x, f32 y) { return Vector3{x, y, E(i).position[2]}; }

f32 AimFrom(const Vector3& from, i32 player) {
  const PlayerRecord& p = PlayerList[(size_t)player];
  return std::atan2(p.position.y - from.y, p.position.x - from.x);
}

// 2π × (counter mod period) / period.
f32 Phase(i32 counter, i32 period) { return 2.0f * kPi * (f32)(counter % period) / (f32)period; }

// The wheels' wrap: 2π off once after an increase that passed π.
void AddWrapped(f32& angle, f32 step) {
  angle += step;
  if (angle > kPi) angle -= 2.0f * kPi;
}

// The distant and near birds move by the speed step scaled by their size.
void ScaledSpeedStep(EnemyRecord& e) {
  e.position[0] += std::cos(e.heading) * e.scaleX * e.speed;
  e.position[1] += std::sin(e.heading) * e.scaleX * e.speed;
}

// ---- The vultures ------------------------------------------------------------------------------

void VultureMissile(i32 i) {
  Vector3 at = PositionOf(i);
  MissileCreate(at, 3100, E(i).angle, (ObjectHandle)E(i).uniqueId, 2);
  SoundEffectPlay(16);
}

bool CirclerFires(i32 t) {
  switch (Difficulty()) {
    case 1: return t % 100 == 5;
    case 2: return t % 100 == 0 || t % 100 == 10 || t % 100 == 20;
    default: return false;
  }
}

// The swooping and diving birds' missiles at a fixed stepTimer.
bool DiverFires(i32 t) {
  switch (Difficulty()) {
    case 1: return t == 20;
    case 2: return t == 10 || t == 20 || t == 30;
    default: return false;
  }
}

// Routines 100 and 101: cruise round for 1000 frames, then speed up and leave.
i32 Circler(i32 i, f32 turn) {
  EnemyRecord& e = E(i);
  if (e.step == 0) {
    ScaledSpeedStep(e);
    e.heading += turn * 0.02f * e.scaleX;
    AngleWrap(&e.heading);
    e.angle = e.heading;
    if (CirclerFires(e.stepTimer) && EnemyAiInView(i, -10.0f)) VultureMissile(i);
    if (E(i).stepTimer > 1000) E(i).step = 9;
  } else if (e.step == 9) {
    e.speed += 0.15f;
    ScaledSpeedStep(e);
    e.heading += turn * 0.02f * e.scaleX;
    AngleWrap(&e.heading);
    e.angle = e.heading;
    if (!EnemyAiInView(i, 100.0f)) return EnemyAiSelfErase(i);
  }
  E(i).visible = EnemyAiInView(i, 50.0f) ? 1 : 0;
  return i;
}

bool VultureGunFires(i32 t) {
  switch (Difficulty()) {
    case 0: return t % 60 == 50;
    case 1: return t % 50 == 40;
    case 2: return t % 80 == 40 || t % 80 == 50 || t % 80 == 60;
    default: return false;
  }
}

// Routine 110: the gun follows the body for 5 frames, then tracks the heroine.
i32 VultureGun(i32 i, i32 player) {
  i32 body = EnemyAiFindParent(i);
  EnemyRecord& e = E(i);
  if (e.stepTimer < 5) {
    if (body >= 0) e.angle = E(body).angle;
  } else if (player >= 0) {
    AngleTurnToward(&e.angle, EnemyAiAimAt(i, player), 0.045f);
    AngleWrap(&e.angle);
  }
  bool swooper = body >= 0 && E(body).routine == 120;
  if ((swooper || e.stepTimer > 100) && VultureGunFires(e.stepTimer)) {
    Vector3 muzzle = EnemyAiMuzzle(i, 50.0f, 0.0f);
    EnemyAiBeamWithFlash(i, 3010, muzzle, e.angle, 121, 29, 0);
  }
  return i;
}

// Routine 120: brake, hover drifting back until the 200th frame, leave.
i32 Swooper(i32 i) {
  EnemyRecord& e = E(i);
  switch (e.step) {
    case 0:
      e.speed -= 0.25f;
      ScaledSpeedStep(e);
      if (DiverFires(e.stepTimer)) VultureMissile(i);
      if (E(i).speed <= 0.0f) E(i).step = 1;
      return i;
    case 1:
      if (e.speed > -0.25f) e.speed -= 0.01f;
      ScaledSpeedStep(e);
      if (e.stepTimer >= 200) e.step = 9;
      return i;
    case 9:
      e.speed += 0.1f;
      ScaledSpeedStep(e);
      if (!EnemyAiInView(i, 100.0f)) return EnemyAiSelfErase(i);
      return i;
    default: return i;
  }
}

// Routine 130: dive in along x, sweep back across with a wave, leave toward -x.
i32 Diver(i32 i) {
  EnemyRecord& e = E(i);
  switch (e.subStep) {
    case 100:
      e.speed -= 0.075f;
      e.position[0] += e.speed;
      e.position[1] -= 2.5f;
      if (e.stepTimer >= 100) {
        e.stepTimer = 0;
        e.subStep = 200;
      }
      return i;
    case 200:
      e.speed += 0.015f;
      e.position[0] -= e.speed;
      e.position[1] -= 0.5f * std::sin(Phase(e.stepTimer, 100));
      if (DiverFires(e.stepTimer)) VultureMissile(i);
      if (E(i).stepTimer >= 200) {
        E(i).stepTimer = 0;
        E(i).subStep = 300;
      }
      return i;
    case 300:
      e.speed += 0.1f;
      e.position[0] -= e.speed;
      e.position[1] -= 1.0f;
      if (e.position[0] <= -450.0f) return EnemyAiSelfErase(i);
      return i;
    default: return i;
  }
}

// Routines 190 to 193: the distant flock circles; a released bird grows, speeds up and leaves.
i32 DistantBird(i32 i, f32 turn, bool leaving) {
  EnemyRecord& e = E(i);
  if (leaving) {
    if (e.scaleX < 0.25f) e.scaleX *= 1.01f;
    e.speed += 0.15f;
  }
  ScaledSpeedStep(e);
  e.heading += turn * 0.05f * e.scaleX;
  AngleWrap(&e.heading);
  e.angle = e.heading;
  if (leaving && !EnemyAiInView(i, 100.0f)) return EnemyAiSelfErase(i);
  return i;
}

// Routine 195: swings about the body's angle, which the placement gave it this frame.
i32 WobblingPart(i32 i) {
  EnemyRecord& e = E(i);
  e.angle += 0.75f * std::sin(Phase(e.age, 100));
  return i;
}

// ---- The tortoises -----------------------------------------------------------------------------

Vector3 TortoiseMuzzle(i32 i) {
  const EnemyRecord& e = E(i);
  f32 x = e.mirror ? e.position[0] - 70.0f : e.position[0] + 70.0f;
  return Vector3{x, e.position[1] + 30.0f, e.position[2]};
}

void TortoiseShot(i32 i, const Vector3& muzzle, f32 shotAngle, f32 effectAngle) {
  i32 owner = E(i).uniqueId;
  BeamCreate(3100, &muzzle, shotAngle, (ObjectHandle)owner, 0, 2);
  EffectCreate(123, &muzzle, effectAngle, owner, 0);
}

void TortoiseMortar(i32 i) {
  f32 dx = GetRandomFloat(-30.0f, 30.0f);
  const EnemyRecord& e = E(i);
  Vector3 at{e.position[0] + dx, e.position[1], e.position[2]};
  MissileCreate(at, 3200, e.angle, (ObjectHandle)e.uniqueId, 2);
}

// The body's legs in motion `fromA` or `fromB` change to `toA` or `toB` from their first frame.
void SwitchLegs(i32 i, i32 fromA, i32 toA, i32 fromB, i32 toB) {
  i32 id = E(i).uniqueId;
  for (EnemyRecord& leg : EnemyTable) {
    if (leg.parentId != id || leg.kind != 202) continue;
    if (leg.motion == fromA) {
      leg.motion = toA;
      leg.motionFrame = 0;
    } else if (leg.motion == fromB) {
      leg.motion = toB;
      leg.motionFrame = 0;
    }
  }
}

bool TortoiseMortarDue(i32 t) {
  switch (Difficulty()) {
    case 0: return t == 40 || t == 60 || t == 80;
    case 1: return t == 30 || t == 45 || t == 60 || t == 75;
    case 2: return EnemyAiWindow(t, 10, 80, 10);
    default: return false;
  }
}

// Routine 200: walk in, stand sweeping fans and lobbing mortars, crouch, walk off.
i32 WalkingTortoise(i32 i, i32 player) {
  EnemyRecord& e = E(i);
  switch (e.step) {
    case 0:
      e.speed += 0.1f;
      e.position[1] -= e.speed;
      if (e.stepTimer > 50) {
        e.step = 1;
        e.stepTimer = 0;
      }
      return i;
    case 1: {
      if (e.speed > -0.1f) e.speed -= 0.15f;
      e.position[1] -= e.speed;
      const i32 t = e.stepTimer;
      Vector3 muzzle = TortoiseMuzzle(i);
      if (t == 50 && player >= 0) e.heading = AimFrom(muzzle, player);
      if (Difficulty() == 1 && t >= 80 && (t - 80) % 10 == 0) {
        f32 k = (f32)((t - 80) / 10);
        f32 a = e.mirror ? e.heading + 0.15f * k - 1.25f : e.heading - 0.15f * k + 1.25f;
        TortoiseShot(i, muzzle, a, a);
        SoundEffectPlay(30);
      } else if (Difficulty() == 2 && t >= 50 && (t - 50) % 10 == 0) {
        f32 k = (f32)((t - 50) / 10);
        f32 a = e.heading + 0.15f * k - 1.25f;
        f32 b = e.heading - 0.15f * k + 1.25f;
        TortoiseShot(i, muzzle, a, a);
        TortoiseShot(i, muzzle, b, b);
        SoundEffectPlay(30);
      }
      if (TortoiseMortarDue(t)) TortoiseMortar(i);
      if (t > 300) {
        E(i).step = 2;
        E(i).stepTimer = 0;
        SwitchLegs(i, 24, 26, 25, 27);
      }
      return i;
    }
    case 2:
      e.speed += 0.025f;
      e.position[1] -= e.speed;
      if (e.stepTimer > 20) {
        e.step = 99;
        e.stepTimer = 0;
      }
      return i;
    default:
      e.speed += 0.1f;
      e.position[1] -= e.speed;
      if (!EnemyAiInView(i, 200.0f)) return EnemyAiSelfErase(i);
      return i;
  }
}

// Routine 210: a small tortoise far off; every move is scaled by its size.
i32 BackgroundTortoise(i32 i) {
  EnemyRecord& e = E(i);
  switch (e.step) {
    case 0:
      if (e.stepTimer > 1200) {
        e.step = 10;
        e.stepTimer = 0;
      }
      return i;
    case 10:
      e.speed += 0.1f;
      e.position[1] -= e.scaleX * e.speed;
      if (e.stepTimer > 100) {
        e.step = 11;
        e.stepTimer = 0;
      }
      return i;
    case 11:
      if (e.speed > -0.1f) e.speed -= 0.15f;
      e.position[1] -= e.scaleX * e.speed;
      if (e.stepTimer > 50) {
        e.step = 99;
        e.stepTimer = 0;
        SwitchLegs(i, 24, 26, 25, 27);
      }
      return i;
    case 99:
      e.speed += 0.1f;
      e.position[1] -= e.scaleX * e.speed;
      if (!EnemyAiInView(i, 200.0f)) return EnemyAiSelfErase(i);
      return i;
    default: return i;
  }
}

// The charging tortoise's burst: whether this frame fires, and the fan's offset.
bool ChargerShot(i32 t, f32* offset) {
  if (t < 150) return false;
  const i32 r = t % 150;
  f32 o = 0.0f;
  switch (Difficulty()) {
    case 0:
      if (r > 15 || t % 5 != 0) return false;
      break;
    case 1:
      if (r > 16 || t % 4 != 0) return false;
      o = 0.1f * ((f32)r / 4.0f);
      break;
    case 2:
      if (r > 24 || t % 4 != 0) return false;
      o = 0.075f * ((f32)r / 4.0f);
      break;
    default: return false;
  }
  if ((t / 150) % 2 == 0) o = -o;
  *offset = o;
  return true;
}

bool ChargerMortarDue(i32 t) {
  switch (Difficulty()) {
    case 1: return EnemyAiWindow(t, 105, 180, 15);
    case 2: return EnemyAiWindow(t, 100, 180, 10);
    default: return false;
  }
}

// Routine 250: walk sideways firing re-aimed bursts, then leap away over the top.
i32 ChargingTortoise(i32 i, i32 player) {
  EnemyRecord& e = E(i);
  if (e.subStep == 100) {
    e.position[0] -= e.speed;
    e.edgeArrow = 1;
    f32 offset = 0.0f;
    if (ChargerShot(e.stepTimer, &offset)) {
      Vector3 muzzle = TortoiseMuzzle(i);
      // Without the heroine the burst keeps its last aim.
      if (player >= 0) e.heading = AimFrom(muzzle, player);
      TortoiseShot(i, muzzle, e.heading + offset, e.heading);
      SoundEffectPlay(30);
    }
    if (E(i).stepTimer >= 400) {
      EnemyRecord& c = E(i);
      c.subStep = 200;
      c.stepTimer = 0;
      c.speed = 2.0f;
      c.aux = -1.0f;
      SwitchLegs(i, 22, 24, 23, 25);
      Vector3 at = At(i, c.position[0], c.position[1] - 50.0f);
      EffectCreate(40, &at, -kPi / 2.0f, c.uniqueId, 0);
    }
    return i;
  }
  if (e.subStep == 200) {
    e.position[0] -= e.speed;
    e.position[1] += e.aux;
    e.speed -= 0.025f;
    e.aux += 0.075f;
    if (ChargerMortarDue(e.stepTimer)) {
      TortoiseMortar(i);
      SoundEffectPlay(16);
    }
    if (E(i).position[1] > 460.0f) return EnemyAiSelfErase(i);
  }
  return i;
}

// Dust where the ground line meets a foot, x given, at -300 give or take 10.
void GroundDust(i32 i, f32 x) {
  f32 r = GetRandomFloat(-10.0f, 10.0f);
  Vector3 at = At(i, x, -300.0f + r);
  SmokeCreate(&at, 301, 0.0f, E(i).uniqueId, 0);
}

// Routine 205: a leg raises dust while its body walks sideways.
i32 TortoiseLeg(i32 i) {
  i32 body = EnemyAiFindParent(i);
  if (body < 0) return i;
  if (E(body).routine == 250 && E(body).subStep == 100 && gPlayState.frameIndex % 3 == 0)
    GroundDust(i, E(i).position[0]);
  return i;
}

// ---- The crawler -------------------------------------------------------------------------------

// Routine 300: brake, creep rocking toward -x, hurry off.
i32 Crawler(i32 i) {
  EnemyRecord& e = E(i);
  switch (e.subStep) {
    case 100:
      if (e.speed > 0.0f) e.speed -= 0.09f;
      e.position[0] -= e.speed;
      if (e.stepTimer > 100) {
        e.stepTimer = 0;
        e.subStep = 200;
      }
      break;
    case 200:
      e.speed = -std::sin(Phase(e.stepTimer, 300));
      e.position[0] -= e.speed + 1.0f;
      if (e.position[0] < -250.0f) {
        e.stepTimer = 0;
        e.subStep = 300;
      }
      break;
    case 300:
      e.speed += 0.1f;
      e.position[0] -= e.speed;
      if (e.position[0] < -400.0f) return EnemyAiSelfErase(i);
      break;
    default: break;
  }
  if (gPlayState.frameIndex % 3 == 0 && E(i).position[1] < -250.0f) GroundDust(i, E(i).position[0]);
  return i;
}

bool TailGunFires(i32 age) {
  switch (Difficulty()) {
    case 0: return age % 200 < 50 && age % 15 == 0;
    case 1: return age % 200 < 50 && age % 10 == 0;
    case 2: return age % 180 < 60 && age % 8 == 0;
    default: return false;
  }
}

// Routine 350: bursts backward along the tail's swing.
i32 TailGun(i32 i) {
  if (!TailGunFires(E(i).age)) return i;
  Vector3 muzzle = EnemyAiMuzzle(i, -20.0f, 0.0f);
  const EnemyRecord& e = E(i);
  BeamCreate(3200, &muzzle, e.angle + kPi, (ObjectHandle)e.uniqueId, 0, 2);
  EffectCreate(101, &muzzle, e.angle, e.uniqueId, 0);
  SoundEffectPlay(30);
  return i;
}

// ---- The squid ---------------------------------------------------------------------------------

// Routine 400: coast up and back off, then dart homing only at the dart's start.
i32 Squid(i32 i, i32 player) {
  EnemyRecord& e = E(i);
  if (e.step == 0) {
    e.speed -= 0.2f;
    if (e.speed < -7.5f) {
      e.step = 100;
      e.stepTimer = 0;
    }
  } else if (e.step == 100) {
    if (e.speed < 10.0f) {
      e.speed += 0.1f;
      f32 limit = std::max(0.0f, 0.05f - 0.0025f * (f32)e.stepTimer);
      if (player >= 0) {
        AngleTurnToward(&e.angle, EnemyAiAimAt(i, player), limit);
        e.heading = e.angle;
        AngleWrap(&e.angle);
      }
    }
    if (Difficulty() == 2 && e.stepTimer % 3 == 0) {
      Vector3 muzzle = EnemyAiMuzzle(i, -50.0f, 0.0f);
      f32 a = e.stepTimer % 6 == 0 ? e.angle + kPi / 2.0f : e.angle - kPi / 2.0f;
      BeamCreate(3300, &muzzle, a, (ObjectHandle)e.uniqueId, 0, 2);
    }
    if (e.stepTimer > 200 && !EnemyAiInView(i, 100.0f)) return EnemyAiSelfErase(i);
  }
  e.position[0] += std::cos(e.heading) * e.speed * e.scaleX;
  e.position[1] += std::sin(e.heading) * e.speed * e.scaleX;
  bool jet = Difficulty() == 0 ? e.step == 100 : true;
  if (jet && e.speed > 0.0f) {
    Vector3 nozzle = EnemyAiMuzzle(i, 50.0f, 0.0f);
    EffectCreate(3600, &nozzle, e.heading, e.uniqueId, 0);
    Vector3 at = PositionOf(i);
    FlashCreate(3600, &at, e.heading, (u32)e.uniqueId, -1, 2);
  }
  return i;
}

// ---- The sand barrier --------------------------------------------------------------------------

// Routine 900: rides 330 units below the desert's ground offset.
i32 SandBarrier(i32 i) {
  E(i).position[1] = -320.0f - (gBackground30.eyePosition.y + 10.0f);
  return i;
}

// ---- The leaping fortress ----------------------------------------------------------------------

void SetComboClock(i32 player, u8 runs) {
  if (player >= 0) PlayerList[(size_t)player].comboClock = runs;
}

void OrderCannon(i32 subStep, i32 motion) {
  i32 c = EnemyFindByKind(501);
  if (c < 0) return;
  E(c).subStep = subStep;
  E(c).stepTimer = 0;
  E(c).motion = motion;
  E(c).motionFrame = 0;
}

void LegsInvulnerable(u8 on) {
  i32 legs = EnemyFindByKind(502);
  if (legs >= 0) E(legs).invulnerable = on;
}

// The pause between patterns: the next pattern from the table, and the cannon's order for it.
void FortressPause(i32 i, i32 player) {
  EnemyRecord& e = E(i);
  if (e.stepTimer < 10) return;
  e.step += 1;
  if (e.step < 0 || e.step >= 5 || FortressPatternTable[e.step] == -1) e.step = 0;
  e.subStep = FortressPatternTable[e.step];
  e.stepTimer = 0;
  SoundEffectPlay(39);
  switch (e.subStep) {
    case 200: OrderCannon(200, 31); break;
    case 210: OrderCannon(200, 32); break;
    case 300: OrderCannon(300, 0); break;
    case 500:
      e.speed = 0.0f;
      e.hittable = 0;
      OrderCannon(500, 0);
      SetComboClock(player, 0);
      break;
    default: break;
  }
}

// Whether the slow sway lobs an arcing missile this frame, and whether it is a high one.
bool FortressMissileDue(i32 t, bool* high) {
  i32 first = 30, last = 180, period = 15, highPeriod = 30;
  switch (Difficulty()) {
    case 0: period = 30, highPeriod = 60; break;
    case 1: first = 40, last = 160, period = 20, highPeriod = 40; break;
    case 2: break;
    default: return false;
  }
  if (!EnemyAiWindow(t, first, last, period)) return false;
  *high = t % highPeriod == 0;
  return true;
}

// An arcing missile from the fortress's side, bending through a half circle to height h.
void FortressMissile(i32 i, bool high) {
  f32 h = high ? GetRandomFloat(150.0f, 300.0f) : GetRandomFloat(-400.0f, -250.0f);
  const EnemyRecord& e = E(i);
  const bool right = e.mirror == 1;
  const f32 y = e.position[1];
  Vector3 from{right ? 300.0f : -300.0f, y, e.position[2]};
  i32 m = MissileCreate(from, 3510, 0.0f, (ObjectHandle)e.uniqueId, 2);
  if (m >= 0) {
    MissileRecord& r = MissileList[(size_t)m];
    r.heading = r.facing = right ? 0.0f : kPi;
    r.speed = std::fabs(h - y) / 30.0f;
    f32 turn = 0.10471976f;
    if ((!right && y < h) || (right && h < y)) turn = -turn;
    r.workValue1 = turn;
  }
  SoundEffectPlay(16);
}

void FortressSlowSway(i32 i) {
  EnemyRecord& e = E(i);
  f32 dx = std::sin(2.0f * kPi * (f32)e.stepTimer / 400.0f);
  e.position[0] += e.mirror ? dx : -dx;
  if (e.stepTimer >= 400) {
    e.subStep = 100;
    e.stepTimer = 0;
    return;
  }
  bool high = false;
  if (FortressMissileDue(e.stepTimer, &high)) FortressMissile(i, high);
}

void FortressFastSway(i32 i) {
  EnemyRecord& e = E(i);
  const f32 amplitude = Difficulty() == 1 ? 1.5f : Difficulty() == 2 ? 2.0f : 1.0f;
  f32 dx = amplitude * std::sin(2.0f * kPi * (f32)e.stepTimer / 200.0f);
  e.position[0] += e.mirror ? -dx : dx;
  if (e.stepTimer >= 400) {
    e.subStep = 100;
    e.stepTimer = 0;
  }
}

// Where the fortress stands after a landing on that side.
void LandOn(EnemyRecord& e, bool right, f32 r) {
  e.position[0] = right ? 150.0f + r : -150.0f + r;
  e.angle = right ? kPi : 0.0f;
  e.mirror = right ? 1 : 0;
}

void FortressRise(i32 i, i32 player) {
  EnemyRecord& e = E(i);
  if (e.stepTimer >= (Difficulty() == 2 ? 200 : 50)) {
    e.position[1] += e.speed;
    e.speed += 0.1f;
  }
  if (e.position[1] <= 600.0f) return;
  e.stepTimer = 2000;
  f32 r = GetRandomFloat(-50.0f, 50.0f);
  // HARD comes down on the heroine's side; without her it lands as the other difficulties do.
  if (Difficulty() == 2 && player >= 0)
    LandOn(e, PlayerList[(size_t)player].position.x > 0.0f, r);
  else
    LandOn(e, e.position[0] < 0.0f, r);
  e.speed = 0.0f;
  if (!gBlur.active) BlurSet(150, 164, 1, 0.0f);
  LegsInvulnerable(1);
}

void FortressFall(i32 i) {
  EnemyRecord& e = E(i);
  e.speed += 0.15f;
  e.position[1] -= e.speed;
  if (e.position[1] > -180.0f) return;
  e.speed = 0.0f;
  e.position[1] = -180.0f;
  e.stepTimer = 3000;
  SoundEffectPlay(24);
  LegsInvulnerable(0);
  i32 c = EnemyFindByKind(501);
  if (c >= 0) {
    E(c).motion = 34;
    E(c).motionFrame = 0;
  }
}

void FortressImpact(i32 i, i32 player) {
  EnemyRecord& e = E(i);
  const i32 t = e.stepTimer;
  const f32 x = e.position[0];
  if (t == 3001 || t == 3006 || t == 3011 || t == 3016) {
    const Vector3 spots[3] = {At(i, x, -320.0f), At(i, x - 50.0f, -300.0f), At(i, x + 50.0f, -300.0f)};
    for (const Vector3& at : spots) {
      i32 fx = EffectCreate(40, &at, kPi / 2.0f, e.uniqueId, 0);
      if (fx >= 0) EffectList[(size_t)fx].layer = 0x10;
    }
    FlashCreate(3510, &spots[2], e.angle, (u32)e.uniqueId, -1, 3);
  }
  const f32 stand = e.mirror ? 150.0f : -150.0f;
  if (t >= 3050) e.position[0] += (stand - e.position[0]) * 0.05f;
  if (t > 3100) {
    e.subStep = 100;
    e.stepTimer = 0;
    e.hittable = 1;
    e.position[0] = stand;
    i32 c = EnemyFindByKind(501);
    if (c >= 0) {
      E(c).motion = 0;
      E(c).motionFrame = 0;
    }
    SetComboClock(player, 1);
  }
}

// Routine 500: the fortress's body.
i32 FortressBody(i32 i, i32 player) {
  switch (E(i).subStep) {
    case 100: FortressPause(i, player); break;
    case 200:
    case 210: FortressSlowSway(i); break;
    case 300: FortressFastSway(i); break;
    case 500:
      if (E(i).stepTimer < 2000)
        FortressRise(i, player);
      else if (E(i).stepTimer < 3000)
        FortressFall(i);
      else
        FortressImpact(i, player);
      break;
    default: break;
  }
  return i;
}

void CannonMissile(i32 i) {
  Vector3 at = PositionOf(i);
  MissileCreate(at, 3500, 0.0f, (ObjectHandle)E(i).uniqueId, 2);
}

bool CannonMissileDue(i32 stepTimer) {
  const i32 t = stepTimer % 400;
  switch (Difficulty()) {
    case 0: return EnemyAiWindow(t, 50, 120, 10);
    case 1: return EnemyAiWindow(t, 50, 100, 5);
    case 2: return EnemyAiWindow(t, 45, 120, 5);
    default: return false;
  }
}

// Routine 510: the cannon fires what the body ordered.
i32 FortressCannon(i32 i) {
  EnemyRecord& e = E(i);
  const i32 t = e.stepTimer;
  switch (e.subStep) {
    case 200:
      if (t == 0) SlowSet(350);
      if (t == 100) {
        BlurSet(250, 128, 2, 0.0f);
        Vector3 at = PositionOf(i);
        LaserCreate(3010, &at, e.angle, (u32)e.uniqueId, 2);
        SoundEffectPlay(17);
      }
      if (t == 400) {
        e.subStep = 100;
        e.motion = 0;
      }
      break;
    case 300:
      if (CannonMissileDue(t)) CannonMissile(i);
      if (t == 400) {
        e.subStep = 100;
        e.motion = 0;
      }
      break;
    case 500:
      if (Difficulty() == 2 && EnemyAiWindow(t, 100, 150, 5)) CannonMissile(i);
      break;
    default: break;
  }
  return i;
}

bool TurretVolleyDue(i32 t) {
  switch (Difficulty()) {
    case 0: return t % 300 <= 24 && t % 6 == 0;
    case 1: return t % 200 <= 25 && t % 5 == 0;
    case 2: return t % 150 <= 24 && t % 4 == 0;
    default: return false;
  }
}

// Routine 540: four-way volleys once the fortress has stood 300 frames, never from high up.
i32 FortressTurret(i32 i) {
  const EnemyRecord& e = E(i);
  if (e.position[1] >= 300.0f || e.stepTimer < 300 || !TurretVolleyDue(e.stepTimer)) return i;
  Vector3 muzzle = EnemyAiMuzzle(i, -50.0f, e.mirror ? -24.0f : 24.0f);
  const f32 b = 0.25f * (f32)(e.stepTimer / 4);
  const ObjectHandle owner = (ObjectHandle)e.uniqueId;
  for (i32 k = 0; k < 4; ++k) BeamCreate(3500, &muzzle, b + (f32)k * kPi / 2.0f, owner, -k, 2);
  EffectCreate(133, &muzzle, 0.0f, e.uniqueId, 0);
  SoundEffectPlay(30);
  return i;
}

// Routine 520: dust under the feet while the fortress stands on the ground.
i32 FortressLegs(i32 i) {
  if (E(i).position[1] >= -120.0f) return i;
  f32 r = GetRandomFloat(-10.0f, 10.0f);
  const f32 x = E(i).position[0];
  Vector3 at;
  switch (gPlayState.frameIndex % 3) {
    case 0: at = At(i, x - 80.0f, -310.0f + r); break;
    case 1: at = At(i, x, -340.0f + r); break;
    default: at = At(i, x + 80.0f, -310.0f + r); break;
  }
  SmokeCreate(&at, 301, 0.0f, E(i).uniqueId, 0);
  return i;
}

// The fortress's death: the glow at 10, flames to 149, debris before particles to 169, the rumble
// at 30, 70, 120 and 180; the final burst waits for the wreck to slide out to x 400 as well.
const DeathBurst kFortressDeath = {
    10, 200, 200, 0.005f, {10, 150, 5}, {10, 170, 1}, {10, 170, 5}, true, {30, 70, 120, 180}, 4, 200, nullptr, nullptr,
};

// Routine 509: the wreck slides off toward +x in a stream of blasts.
i32 FortressDeathRun(i32 i) {
  EnemyRecord& e = E(i);
  e.position[0] += e.speed;
  if (e.stepTimer > 50) e.speed += 0.035f;
  EnemyAiDeathBurstFrame(i, kFortressDeath);
  if (E(i).stepTimer >= kFortressDeath.finalFrame && E(i).position[0] >= 400.0f)
    return EnemyAiDeathFinalBurst(i, kFortressDeath.beforeErase);
  return i;
}

// ---- The boss's wheels -------------------------------------------------------------------------

void WheelBody(i32 i) {
  Vector3 at = PositionOf(i);
  FlashCreate(3901, &at, 0.0f, (u32)E(i).uniqueId, -1, 2);
}

void WheelTrail(i32 i) {
  Vector3 at = PositionOf(i);
  EffectCreate(3901, &at, E(i).angle, E(i).uniqueId, 0);
}

void WheelMine(i32 i) {
  Vector3 at = PositionOf(i);
  i32 b = BeamCreate(3930, &at, E(i).angle, (ObjectHandle)E(i).uniqueId, 0, 2);
  if (b >= 0) BeamList[(size_t)b].speed = 0.0f;
}

void WheelSparks(i32 i) {
  const i32 t = E(i).stepTimer;
  if (t != 1 && t != 3 && t != 5) return;
  Vector3 at = PositionOf(i);
  EffectCreate(3950, &at, 0.0f, E(i).uniqueId, 0);
}

f32 OrbitRadius() {
  i32 d = Difficulty();
  return WheelOrbitRadius[d >= 0 && d < 4 ? d : 3];
}

void PlaceOnOrbit(i32 i, i32 boss, f32 r) {
  EnemyRecord& e = E(i);
  e.position[0] = E(boss).position[0] + r * std::cos(e.heading);
  e.position[1] = E(boss).position[1] + r * std::sin(e.heading);
}

// The spreading wheel's pair of shots once it has opened.
void OrbitPair(i32 i) {
  const EnemyRecord& e = E(i);
  const i32 t = e.stepTimer;
  if (t < 121) return;
  i32 type = 3930;
  switch (Difficulty()) {
    case 0:
      if (t % 3 != 0) return;
      type = 3931;
      break;
    case 1:
      if (t % 2 != 0) return;
      break;
    default: break;
  }
  Vector3 at = PositionOf(i);
  BeamCreate(type, &at, e.heading + kPi / 3.0f, (ObjectHandle)e.uniqueId, 0, 2);
  BeamCreate(type, &at, e.heading - kPi / 3.0f, (ObjectHandle)e.uniqueId, 0, 2);
}

// Routine 1100: spreads out round the boss and orbits it; falls away once the boss is gone.
i32 OrbitingWheel(i32 i) {
  const i32 boss = EnemyAiFindBoss();
  EnemyRecord& e = E(i);
  if (boss < 0) e.subStep = 900;
  switch (e.subStep) {
    case 100: {
      e.hittable = 0;
      const f32 r = std::min((f32)e.stepTimer, OrbitRadius());
      AddWrapped(e.angle, std::min(0.01f * (f32)e.stepTimer, 0.75f));
      AddWrapped(e.heading, 0.075f);
      PlaceOnOrbit(i, boss, r);
      OrbitPair(i);
      if (e.stepTimer > 150) {
        e.subStep = 200;
        e.stepTimer = 0;
      }
      return i;
    }
    case 200:
      e.hittable = 1;
      AddWrapped(e.angle, 0.75f);
      AddWrapped(e.heading, 0.075f);
      PlaceOnOrbit(i, boss, OrbitRadius());
      WheelTrail(i);
      WheelBody(i);
      return i;
    case 900:
      AddWrapped(e.angle, std::max(0.0f, 0.75f - 0.01f * (f32)e.stepTimer));
      e.position[1] -= e.speed;
      e.speed += 0.125f;
      if (e.position[1] <= -300.0f) return EnemyAiSelfErase(i);
      return i;
    default: return i;
  }
}

// The thrown wheel's bounce: the first edge crossed in the order left, right, top, bottom.
bool WheelEdge(EnemyRecord& e) {
  const f32 c = std::cos(e.heading);
  const f32 s = std::sin(e.heading);
  if (e.position[0] < -320.0f && c <= 0.0f)
    e.heading = 0.0f;
  else if (e.position[0] > 320.0f && c >= 0.0f)
    e.heading = kPi;
  else if (e.position[1] > 240.0f && s >= 0.0f)
    e.heading = -kPi / 2.0f;
  else if (e.position[1] < -240.0f && s <= 0.0f)
    e.heading = kPi / 2.0f;
  else
    return false;
  return true;
}

void WheelRing(i32 i) {
  i32 n = 48;
  i32 type = 3930;
  if (Difficulty() == 0) {
    n = 36;
    type = 3931;
  } else if (Difficulty() == 1) {
    n = 40;
  }
  Vector3 at = PositionOf(i);
  const ObjectHandle owner = (ObjectHandle)E(i).uniqueId;
  for (i32 k = -n / 2; k <= n / 2 - 1; ++k) BeamCreate(type, &at, 2.0f * kPi * (f32)k / (f32)n, owner, 0, 2);
}

// Routines 1150 and 1160: thrown (at the heroine, or outward all at once), bounce off an edge
// with a ring of shots, and leave.
i32 ThrownWheel(i32 i, bool aimed) {
  EnemyRecord& e = E(i);
  switch (e.subStep) {
    case 100:
      if (aimed && e.stepTimer == 1) {
        e.speed = -12.0f;
        e.heading = EnemyAngleToPlayer(ManualPlayerId, i);
        if (Difficulty() == 3) {
          f32 spread = GetRandomFloat(-0.75f, 0.75f);
          e.heading += spread;
        }
      }
      EnemyAiSpeedStep(i);
      e.speed += 0.75f;
      if (e.stepTimer % 2 == 0) WheelMine(i);
      AddWrapped(e.angle, 0.75f);
      WheelTrail(i);
      WheelBody(i);
      if (e.stepTimer > 20 && e.speed > 0.0f && WheelEdge(e)) {
        e.subStep = 200;
        e.stepTimer = 0;
        SoundEffectPlay(24);
        if (!gBlur.active) BlurSet(30, 164, 1, 0.0f);
      }
      return i;
    case 200:
      WheelSparks(i);
      if (e.stepTimer == 1) WheelRing(i);
      WheelBody(i);
      if (e.stepTimer >= 50) {
        e.speed = 0.0f;
        e.subStep = 300;
        e.stepTimer = 0;
        SoundEffectPlay(22);
      }
      return i;
    case 300:
      EnemyAiSpeedStep(i);
      e.speed += 0.125f;
      if (e.stepTimer % 4 == 0) WheelMine(i);
      WheelBody(i);
      WheelTrail(i);
      AddWrapped(e.angle, std::min(0.01f * (f32)e.stepTimer, 0.75f));
      if (e.stepTimer > 20 && !EnemyAiInView(i, 100.0f)) return EnemyAiSelfErase(i);
      return i;
    default: return i;
  }
}

// Routine 1190: dashes at the heroine, coasts, then climbs toward (0, 400).
i32 DashWheel(i32 i, i32 player) {
  EnemyRecord& e = E(i);
  if (e.age < 150) {
    if ((e.age == 0 || e.age == 1) && player >= 0) {
      e.heading = EnemyAiAimAt(i, player);
      e.speed = 25.0f;
    }
    EnemyAiSpeedStep(i);
    e.speed *= 0.975f;
  } else {
    AngleTurnTowardDiff(&e.heading, std::atan2(400.0f - e.position[1], 0.0f - e.position[0]), 0.075f);
    EnemyAiSpeedStep(i);
    e.speed += 0.15f;
    if (e.age > 300 || e.position[1] > 400.0f) return EnemyAiSelfErase(i);
  }
  AddWrapped(e.angle, 0.3f);
  WheelTrail(i);
  if (Difficulty() == 3 && e.age % 2 == 0 && EnemyAiInView(i, 10.0f)) WheelMine(i);
  WheelBody(i);
  return i;
}

// The wall-runner's stream of bullets along its spin.
void WallStream(i32 i) {
  const EnemyRecord& e = E(i);
  i32 type = 3930;
  if (Difficulty() == 0) {
    if (e.stepTimer % 2 != 0) return;
    type = 3931;
  }
  Vector3 at = PositionOf(i);
  BeamCreate(type, &at, e.angle, (ObjectHandle)e.uniqueId, 0, 2);
}

void QuarterTurn(EnemyRecord& e, i32 subStep) {
  e.stepTimer = 0;
  e.subStep = subStep;
  e.speed = 0.0f;
  e.heading -= kPi / 2.0f;
  SoundEffectPlay(22);
}

// Routines 1200 (out along x first) and 1250 (out along y first): race to an edge, rest, run
// along the border spraying until past the heroine, then fly off.
i32 WallRunner(i32 i, i32 player, bool alongX) {
  EnemyRecord& e = E(i);
  auto beyondX = [&e] { return e.position[0] > 320.0f || e.position[0] < -320.0f; };
  auto beyondY = [&e] { return e.position[1] > 240.0f || e.position[1] < -240.0f; };
  const i32 axis = alongX ? 0 : 1;
  // Without the heroine the wheels measure against the arena's centre.
  const f32 herLine = player < 0 ? 0.0f
                      : alongX   ? PlayerList[(size_t)player].position.x
                                 : PlayerList[(size_t)player].position.y;
  if (e.subStep != 200) {
    EnemyAiSpeedStep(i);
    e.speed += 0.1f;
    WheelTrail(i);
  }
  switch (e.subStep) {
    case 100:
      if (alongX ? beyondX() : beyondY()) {
        e.stepTimer = 0;
        e.subStep = 200;
        SoundEffectPlay(23);
      }
      break;
    case 200:
      WheelSparks(i);
      if (e.stepTimer > 50) QuarterTurn(e, 300);
      break;
    case 300:
      WallStream(i);
      if (alongX ? beyondY() : beyondX()) {
        QuarterTurn(e, 350);
        e.mirror = e.position[axis] > herLine ? 1 : 0;
      }
      break;
    case 350: {
      WallStream(i);
      const bool crossed = e.mirror == 0 ? e.position[axis] > herLine : e.position[axis] < herLine;
      if (crossed) QuarterTurn(e, 400);
      break;
    }
    case 400:
      if (e.age > 10 && !EnemyAiInView(i, 100.0f)) return EnemyAiSelfErase(i);
      break;
    default: break;
  }
  if (e.aux < 0.75f) e.aux += 0.05f;
  AddWrapped(e.angle, e.aux);
  WheelBody(i);
  return i;
}

}  // namespace

i32 EnemyAiStage3(i32 enemy) {
  PlayerRecord* she = PlayerGetManual();
  const i32 player = she ? (i32)(she - PlayerList.data()) : -1;
  switch (EnemyTable[(size_t)enemy].routine) {
    case 100: return Circler(enemy, 1.0f);
    case 101: return Circler(enemy, -1.0f);
    case 110: return VultureGun(enemy, player);
    case 120: return Swooper(enemy);
    case 130: return Diver(enemy);
    case 190: return DistantBird(enemy, 1.0f, false);
    case 191: return DistantBird(enemy, -1.0f, false);
    case 192: return DistantBird(enemy, 1.0f, true);
    case 193: return DistantBird(enemy, -1.0f, true);
    case 195: return WobblingPart(enemy);
    case 200: return WalkingTortoise(enemy, player);
    case 205: return TortoiseLeg(enemy);
    case 210: return BackgroundTortoise(enemy);
    case 250: return ChargingTortoise(enemy, player);
    case 300: return Crawler(enemy);
    case 350: return TailGun(enemy);
    case 400: return Squid(enemy, player);
    case 500: return FortressBody(enemy, player);
    case 509: return FortressDeathRun(enemy);
    case 510: return FortressCannon(enemy);
    case 520: return FortressLegs(enemy);
    case 540: return FortressTurret(enemy);
    case 900: return SandBarrier(enemy);
    case 1100: return OrbitingWheel(enemy);
    case 1150: return ThrownWheel(enemy, true);
    case 1160: return ThrownWheel(enemy, false);
    case 1190: return DashWheel(enemy, player);
    case 1200: return WallRunner(enemy, player, true);
    case 1250: return WallRunner(enemy, player, false);
    default: return enemy;
  }
}
