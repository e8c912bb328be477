/*
 * Drives a rifle that fires when the button is let go, and turns into a lock-on volley when it is
 * still held at frame 20 with lock-on set. The volley fills lockedTargets at frames 10, 15 and 20,
 * then shoots the entries in order from frame 25, eight frames apart. Dash and hyper are plain
 * timed shots, three bullets and one laser.
 */
#include "game/player/rifle_m.h"

#include <cstddef>

#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shell/target.h"
#include "game/shot/beam.h"
#include "game/shot/laser.h"

namespace {

constexpr i32 kFirst = 51;

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

void Bullet(i32 i, i32 beamType, i32 life, i32 count) {
  GunRifleShot(i, beamType, 102, 0, 128, 255, life, count);
  SoundEffectPlay(18);
}

}  // namespace

void RifleMModelSet(i32 variant) { ActionModelSetLoad(kFirst, ActionModelPack(variant), "tesk_rifleM0%d", 0, 7); }

void RifleMUpdate(i32 i) {
  // The charge has its own rule below (no charge frame in the opening).
  if (GunAttackOpening(i, kFirst, 53, RifleMDashUpdate, -1, 0, nullptr)) return;
  const i32 f = P(i).actionFrame;
  // A count of 1, the frame of release, still enters the charge here, since the bullet below asks
  // for 0.
  if (P(i).lockOn && f == 20 && GunButton(i, kFirst) >= 1) {
    P(i).actionFrame = 0;
    P(i).action = 54;
    P(i).lockedTargets.clear();
    // The charge's frame 0 runs in this same call, so the change of action costs no frame.
    RifleMChargeUpdate(i);
    return;
  }
  if (f >= 10 && f <= 20 && GunButton(i, kFirst) == 0) {
    GunReaim(i);
    Bullet(i, 10, 10, 6);
    // Frame 21 is past the firing window, so one press gives one bullet.
    P(i).actionFrame = 21;
  }
  ActionMotionStep(i);
  GunActionClose(i, 40, 25, 25);
}

void RifleMDashUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) WeaponAimResolve(i);
  if (f == 5 || f == 12 || f == 19) {
    // Aiming again before each bullet lets the three follow a target that moves during the dash.
    GunReaim(i);
    Bullet(i, 15, 5, 3);
  }
  GunDashStep(i);
  GunActionClose(i, 30, -1, 22);
}

void RifleMChargeUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 10) P(i).lockedTargets.clear();
  if (f == 10 || f == 15 || f == 20) {
    // No enemy left to take: shoot at once.
    if (!TargetAcquireNearest(i)) P(i).actionFrame = 25;
  }
  for (i32 k = 0; k < 3; ++k) {
    // The frame is read again here because a failed search above may just have set it to 25, and
    // the first shot must then leave in this call. The shots fall on 25, 33 and 41. Without
    // lock-on or a k-th entry, the shot keeps the aim already set.
    if (P(i).actionFrame != 25 + 8 * k) continue;
    if (P(i).lockOn && (i32)P(i).lockedTargets.size() > k)
      P(i).aimAngle = TargetAngleFromPlayer((i32)P(i).lockedTargets[(size_t)k], i);
    const Vector3 position = P(i).position;
    BeamCreate(10, &position, P(i).aimAngle, P(i).id, 0, 1);
    SoundEffectPlay(18);
  }
  const i32 frame = P(i).actionFrame;
  // This ends the volley on the frame of its last shot: 25 for one target, 33 for two, 41 for
  // three. With none the limit is 17, so the single shot at 25 ends it too.
  if (frame < 50 && frame >= 8 * (i32)P(i).lockedTargets.size() + 17) {
    TargetKeepFirst(i);
    P(i).actionFrame = 50;
  }
  ActionMotionStep(i);
  GunActionClose(i, 70, -1, 60);
}

void RifleMHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  HyperOpening(i);
  if (f == 20) {
    GunReaim(i);
    const Vector3 position = P(i).position;
    LaserCreate(10, &position, P(i).aimAngle, P(i).id, 1);
    SoundEffectPlay(17);
  }
  ActionMotionStep(i);
  GunActionClose(i, 80, -1, 40);
}

void RifleMDraw(i32 i) { GunDraw(i, kFirst, GunDrawRuleA(P(i).actionFrame, 5, 21)); }
void RifleMDashDraw(i32 i) { GunDraw(i, kFirst, GunDrawRuleA(P(i).actionFrame, 5, 12)); }
void RifleMHyperDraw(i32 i) { GunDraw(i, kFirst, GunDrawRuleA(P(i).actionFrame, 5, 70)); }

void RifleMChargeDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  i32 frame;
  if (f < 25)
    frame = 1;
  else if (f < 50)
    frame = 1 + ((f - 25) % 8) / 2;  // 1 to 4 while the targets are shot
  else
    frame = GunDrawRuleB(f, 50);
  GunDraw(i, kFirst, frame);
}

void RifleMActionRows() {
  GunRow(51, RifleMModelSet, RifleMUpdate, RifleMDraw);
  GunRow(52, nullptr, RifleMHyperUpdate, RifleMHyperDraw);
  GunRow(53, nullptr, RifleMDashUpdate, RifleMDashDraw);
  GunRow(54, nullptr, RifleMChargeUpdate, RifleMChargeDraw);
}
