/*
 * Drives a scatter rifle built on three helpers: a single aimed bullet, a light bullet turned by a
 * random spread, and a laser started from a point beside her. The normal attack fires the single
 * bullet on release and may pass to the dash or charge form through GunAttackOpening. The charge
 * form gives the single bullet when let go early and a burst of spread bullets otherwise. The
 * hyper form has two laser patterns, chosen anew on each frame by lockOn.
 */
#include "game/player/rifle_s.h"

#include <cmath>
#include <cstddef>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/spark.h"
#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/laser.h"

namespace {

constexpr i32 kFirst = 59;

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

// The single bullet of the normal attack and of a charge let go early.
void SingleBullet(i32 i) {
  GunReaim(i);
  GunRifleShot(i, 42, 103, 225, 255, 128, 10, 6);
  SoundEffectPlay(18);
}

// One light spread bullet: the spread is drawn before the beam is made.
void SpreadBullet(i32 i, i32 beamType, f32 spread, i32 flashType, bool flash) {
  const f32 aim = P(i).aimAngle;
  const u32 id = P(i).id;
  const Vector3 m = GunMuzzlePoint(i, 20.0f, aim);
  const f32 off = GetRandomFloat(-spread, spread);
  // Only the beam is turned by the spread; flash and sparks keep to the true aim.
  BeamCreate(beamType, &m, aim + off, id, 0, 1);
  if (flash) EffectCreate(flashType, &m, aim, 100, 0);
  SparkCreate(&m, 100, 225, 255, 128, 10, 2, aim + kPi, (i32)id);
}

// A laser from the offset turned by the aim and put at the player.
void LaserFrom(i32 i, f32 ox, f32 oy, f32 angle) {
  // The offset is in her own frame, x ahead along the aim and y to the side. The laser's direction
  // is given apart from it, so lasers can start side by side and still run parallel.
  f32 v[2] = {ox, oy};
  VectorRotate(v, P(i).aimAngle);
  const Vector3 point = {P(i).position.x + v[0], P(i).position.y + v[1], 0.0f};
  LaserCreate(30, &point, angle, P(i).id, 1);
  SoundEffectPlay(17);
}

}  // namespace

void RifleSModelSet(i32 variant) { ActionModelSetLoad(kFirst, ActionModelPack(variant), "tesk_rifleS0%d", 0, 7); }

void RifleSUpdate(i32 i) {
  if (GunAttackOpening(i, kFirst, 61, RifleSDashUpdate, 10, 62, RifleSChargeUpdate)) return;
  const i32 f = P(i).actionFrame;
  if (f >= 10 && f <= 20 && GunButton(i, kFirst) == 0) {
    SingleBullet(i);
    // Leaving the window of 10 to 20 keeps the next frame from firing again.
    P(i).actionFrame = 21;
  }
  ActionMotionStep(i);
  GunActionClose(i, 40, 25, 25);
}

void RifleSDashUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) WeaponAimResolve(i);
  // The even frames 6 to 20 give eight bullets, four of them with a flash (8, 12, 16, 20). The aim
  // is renewed for the first one only.
  if (f >= 6 && f <= 20 && f % 2 == 0) {
    if (f == 6) GunReaim(i);
    SpreadBullet(i, 40, 0.4f, 103, f % 4 == 0);
    SoundEffectPlay(18);
  }
  GunDashStep(i);
  GunActionClose(i, 30, -1, 22);
}

void RifleSChargeUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  GunChargeAim(i, 611);
  if (f == 20) GunChargeReady(i);
  const i32 frame = P(i).actionFrame;
  if (GunButton(i, kFirst) == 0 && frame < 40) {
    if (frame < 20) {
      SingleBullet(i);
      P(i).actionFrame = 50;
    } else {
      P(i).actionFrame = 40;  // the burst starts this frame
    }
  } else if (frame == 39) {
    P(i).actionFrame = 20;  // held on: frames 21 to 39 again
  }
  // Read again so that a release above fires the first burst bullet in this same call. Frames 40
  // to 49 give ten bullets, flashes on 42, 45 and 48, and a sound on every second one.
  const i32 burst = P(i).actionFrame;
  if (burst >= 40 && burst <= 49) {
    SpreadBullet(i, 45, 0.5f, 104, burst % 3 == 0);
    if (burst % 2 == 0) SoundEffectPlay(18);
  }
  if (P(i).actionFrame < 40) GunChargeWalk(i);
  ActionMotionStep(i);
  GunActionClose(i, 70, -1, 60);
}

void RifleSHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  HyperOpening(i);
  if (!P(i).lockOn) {
    if (f >= 20 && f <= 36 && f % 2 == 0) {
      // Nine lasers fan out, and those of frames 20, 28 and 36 are turned to the other side. The
      // same angle moves the start point and turns the laser: 0.35 with r = 80 starts about 75
      // ahead and 82 to the side.
      f32 a = GetRandomFloat(0.0f, 0.35f);
      const f32 r = GetRandomFloat(30.0f, 80.0f);
      if ((f - 20) % 8 == 0) a = -a;
      LaserFrom(i, std::cos(a) * r, std::sin(a) * r * 3.0f, P(i).aimAngle + a);
    }
  } else if (f >= 20 && f <= 38 && (f - 20) % 3 == 0) {
    if (f == 20) GunReaim(i);
    // With lock-on the seven lasers all run along the aim. They start 30 to 70 ahead and up to 70
    // to the side, changing sides from one to the next.
    const f32 ahead = GetRandomFloat(-20.0f, 20.0f);
    f32 side = GetRandomFloat(0.0f, 70.0f);
    if ((f - 20) % 6 == 0) side = -side;
    LaserFrom(i, 50.0f + ahead, side, P(i).aimAngle);
  }
  ActionMotionStep(i);
  GunActionClose(i, 80, -1, 40);
}

void RifleSDraw(i32 i) {
  // A slower fall-back than rule A: one frame every 4.
  const i32 f = P(i).actionFrame;
  // Picture 2 comes at frame 21, 3 at 25 and 6 at 37; from 41 on the sum would pass 6, so it is
  // capped.
  i32 frame = f < 5 ? 0 : f < 21 ? 1 : 2 + (f - 21) / 4;
  if (frame > 6) frame = 6;
  GunDraw(i, kFirst, frame);
}
void RifleSDashDraw(i32 i) { GunDraw(i, kFirst, GunDrawRuleA(P(i).actionFrame, 5, 12)); }
void RifleSChargeDraw(i32 i) { GunDraw(i, kFirst, GunDrawRuleB(P(i).actionFrame, 50)); }
void RifleSHyperDraw(i32 i) { GunDraw(i, kFirst, GunDrawRuleA(P(i).actionFrame, 5, 70)); }

void RifleSActionRows() {
  GunRow(59, RifleSModelSet, RifleSUpdate, RifleSDraw);
  GunRow(60, nullptr, RifleSHyperUpdate, RifleSHyperDraw);
  GunRow(61, nullptr, RifleSDashUpdate, RifleSDashDraw);
  GunRow(62, nullptr, RifleSChargeUpdate, RifleSChargeDraw);
}
