/*
 * Fires bursts, a charged shot and a hyper spray from a muzzle point worked out afresh from
 * position and aim. BulletUpdate first lets GunAttackOpening switch to the dash or charge action
 * and does nothing more when that returns true. The charge can fall back into the normal burst if
 * the button is let go early. BurstShot and the hyper spray share BurstDressing for flash, sparks
 * and sound.
 */
#include "game/player/bullet.h"

#include <cmath>
#include <cstddef>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/spark.h"
#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/missile.h"

namespace {

// Serves as the base of the model set, as the normal action's number and as the key for GunButton,
// so the three have to stay equal.
constexpr i32 kFirst = 84;

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

// 25 ahead, 3 to the side the picture's flip puts the barrel on.
Vector3 Muzzle(i32 i) {
  const PlayerRecord& p = P(i);
  // The side offset swaps with the facing so the muzzle keeps its height: aim 0 gives (25, -3),
  // and at aim kPi the offset (25, 3) turns into (-25, -3).
  f32 v[2] = {25.0f, std::fabs(p.aimAngle) < kPi / 2.0f ? -3.0f : 3.0f};
  VectorRotate(v, p.aimAngle);
  return Vector3{v[0] + p.position.x, v[1] + p.position.y, 0.0f};
}

// The flash on every fourth frame, the sparks and the shot sound of one burst frame.
void BurstDressing(i32 i, const Vector3& m) {
  const f32 aim = P(i).aimAngle;
  const i32 id = (i32)P(i).id;
  if (P(i).actionFrame % 4 == 0) EffectCreate(101, &m, aim, 100, 0);
  SparkCreate(&m, 100, 255, 192, 64, 4, 2, aim + kPi, id);
  SoundEffectPlayTimed(27, 4);
}

void BurstShot(i32 i, i32 type, f32 spread) {
  const Vector3 m = Muzzle(i);
  const f32 off = GetRandomFloat(-spread, spread);
  MissileCreate(m, type, P(i).aimAngle + off, P(i).id, 1);
  BurstDressing(i, m);
}

}  // namespace

void BulletModelSet(i32 variant) {
  ActionModelSetLoad(kFirst, ActionModelPack(variant), "tesk_bullet0%d", 0, 7);
  // The shot's picture, for the missile draw.
  ActionModelSetLoad(88, "mdl\\teskMdl.dat", "tesk_bullet%d", 50, 1, 32.0f);
}

void BulletUpdate(i32 i) {
  // The charge runs from the next frame.
  if (GunAttackOpening(i, kFirst, 87, BulletDashUpdate, 10, 86, nullptr)) return;
  const i32 f = P(i).actionFrame;
  if (f >= 10 && f <= 22 && f % 2 == 0) {
    // Aiming on the first shot alone keeps all seven shots, frames 10 to 22 in steps of two,
    // around one direction.
    if (f == 10) {
      GunReaim(i);
      P(i).inputAngle = P(i).aimAngle;
    }
    BurstShot(i, 30, 0.1f);
  }
  ActionMotionStep(i);
  GunActionClose(i, 35, 20, 16);
}

void BulletDashUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) WeaponAimResolve(i);
  if (f >= 10 && f <= 22 && f % 2 == 0) {
    // Unlike the standing burst, each shot aims again, with three times the spread.
    GunReaim(i);
    BurstShot(i, 30, 0.3f);
  }
  GunDashStep(i);
  GunActionClose(i, 30, -1, 20);
}

void BulletChargeUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  GunChargeAim(i, 635);
  if (f == 20) GunChargeReady(i);
  // Read after the charge calls, so that any change they make to the frame counts below.
  const i32 frame = P(i).actionFrame;
  if (frame < 50 && GunButton(i, kFirst) == 0) {
    if (frame < 20) {
      // Let go early: the normal burst follows from its frame 10 on the next frame.
      P(i).action = kFirst;
      P(i).actionFrame = 10;
      return;
    }
    GunReaim(i);
    const Vector3 m = Muzzle(i);
    const f32 aim = P(i).aimAngle;
    const u32 id = P(i).id;
    MissileCreate(m, 33, aim, id, 1);
    EffectCreate(101, &m, aim, 100, 0);
    SparkCreate(&m, 100, 255, 192, 64, 4, 12, aim + kPi, (i32)id);
    // From 50 on, neither the release test nor the slow walk applies, so one charge fires one
    // shot.
    P(i).actionFrame = 50;
    SoundEffectPlay(27);
  } else if (frame == 49) {
    // Going back to 20 here, with the step below adding one, also means GunChargeReady is not
    // called again.
    P(i).actionFrame = 20;  // held on: frames 21 to 49 again
  }
  // This walk goes on during a talk too.
  if (P(i).actionFrame < 50) GunWalk(i, gPlayState.moveSpeed / 2.0f, false);
  ActionMotionStep(i);
  GunActionClose(i, 70, -1, 65);
}

void BulletHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  HyperOpening(i);
  if (f >= 15 && f <= 31) {
    const Vector3 m = Muzzle(i);
    // With lock-on a type 32 shot leaves on each of the 17 frames; without it a type 33 shot
    // leaves on even frames, eight in all.
    if (P(i).lockOn) {
      const f32 off = GetRandomFloat(-1.2f, 1.2f);
      MissileCreate(m, 32, P(i).aimAngle + off, P(i).id, 1);
    } else if (f % 2 == 0) {
      const f32 off = GetRandomFloat(-1.2f, 1.2f);
      MissileCreate(m, 33, P(i).aimAngle + off, P(i).id, 1);
    }
    // Runs on the odd frames without a shot too, so sparks and sound do not stutter.
    BurstDressing(i, m);
  }
  ActionMotionStep(i);
  GunActionClose(i, 50, -1, 35);
}

void BulletDraw(i32 i) { GunDraw(i, kFirst, GunDrawRuleA(P(i).actionFrame, 5, 21)); }
void BulletChargeDraw(i32 i) { GunDraw(i, kFirst, GunDrawRuleB(P(i).actionFrame, 50)); }

void BulletActionRows() {
  GunRow(84, BulletModelSet, BulletUpdate, BulletDraw);
  GunRow(85, nullptr, BulletHyperUpdate, BulletDraw);
  GunRow(86, nullptr, BulletChargeUpdate, BulletChargeDraw);
  GunRow(87, nullptr, BulletDashUpdate, BulletDraw);
}
