/*
 * Drives the four forms of one rifle, each a frame counter whose fixed frames fire, loop or close
 * the action. The normal attack first offers control to GunAttackOpening, which is handed the dash
 * and charge forms and ends the update when it returns true. The charge picks its bullet by how
 * long the button was held, and the hyper form sends out one beam at frame 20 and then dresses it
 * with effects.
 */
#include "game/player/rifle_c.h"

#include <cstddef>

#include "game/effect/effect.h"
#include "game/effect/spark.h"
#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"

namespace {

constexpr i32 kFirst = 55;

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

// Green bullets with the flash 105.
void Shot(i32 i, i32 beamType, i32 count) { GunRifleShot(i, beamType, 105, 0, 255, 164, 10, count); }

}  // namespace

void RifleCModelSet(i32 variant) { ActionModelSetLoad(kFirst, ActionModelPack(variant), "tesk_rifleC0%d", 0, 7); }

void RifleCUpdate(i32 i) {
  if (GunAttackOpening(i, kFirst, 57, RifleCDashUpdate, 10, 58, RifleCChargeUpdate)) return;
  const i32 f = P(i).actionFrame;
  if (f == 12) {
    GunReaim(i);
    Shot(i, 33, 6);
    SoundEffectPlay(18);
  }
  ActionMotionStep(i);
  GunActionClose(i, 30, 18, 15);
}

void RifleCDashUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) WeaponAimResolve(i);
  if (f == 16) {
    GunReaim(i);
    Shot(i, 37, 6);
    SoundEffectPlay(18);
  }
  GunDashStep(i);
  GunActionClose(i, 30, -1, 22);
}

void RifleCChargeUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  GunChargeAim(i, 601);
  if (f == 20) GunChargeReady(i);
  // The frame is read afresh after the charge helpers, and the release test comes before the loop
  // test, so letting go on frame 49 fires and does not loop.
  const i32 frame = P(i).actionFrame;
  if (GunButton(i, kFirst) == 0 && frame < 50) {
    if (frame < 20)
      Shot(i, 33, 6);
    else
      Shot(i, 30, 12);
    SoundEffectPlay(18);
    // Frame 50 lies outside the release test, so the shot cannot repeat, and the walk below stops
    // in this same call.
    P(i).actionFrame = 50;
  } else if (frame == 49) {
    // Coming back in after 20 also keeps GunChargeReady from being called on each round.
    P(i).actionFrame = 20;  // held on: frames 21 to 49 again
  }
  if (P(i).actionFrame < 50) GunChargeWalk(i);
  ActionMotionStep(i);
  GunActionClose(i, 70, -1, 60);
}

void RifleCHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  HyperOpening(i);
  if (f == 20) {
    GunReaim(i);
    const Vector3 position = P(i).position;
    BeamCreate(35, &position, P(i).aimAngle, P(i).id, 0, 1);
  }
  // Position and aim are read anew on each of these frames, so the trail follows her: nine effects
  // (20, 25 up to 60) and 21 sparks on the even frames, thrown backwards by aim + kPi.
  if (f >= 20 && f <= 60) {
    const Vector3 position = P(i).position;
    const f32 aim = P(i).aimAngle;
    const i32 id = (i32)P(i).id;
    if (f % 5 == 0) EffectCreate(125, &position, aim, id, 0);
    if (f % 2 == 0) SparkCreate(&position, 10, 64, 255, 200, 10, 1, aim + kPi, id);
  }
  ActionMotionStep(i);
  GunActionClose(i, 80, -1, 40);
}

void RifleCDraw(i32 i) { GunDraw(i, kFirst, GunDrawRuleA(P(i).actionFrame, 5, 21)); }
void RifleCDashDraw(i32 i) { GunDraw(i, kFirst, GunDrawRuleA(P(i).actionFrame, 5, 12)); }
void RifleCChargeDraw(i32 i) { GunDraw(i, kFirst, GunDrawRuleB(P(i).actionFrame, 50)); }
void RifleCHyperDraw(i32 i) { GunDraw(i, kFirst, GunDrawRuleA(P(i).actionFrame, 5, 70)); }

void RifleCActionRows() {
  GunRow(55, RifleCModelSet, RifleCUpdate, RifleCDraw);
  GunRow(56, nullptr, RifleCHyperUpdate, RifleCHyperDraw);
  GunRow(57, nullptr, RifleCDashUpdate, RifleCDashDraw);
  GunRow(58, nullptr, RifleCChargeUpdate, RifleCChargeDraw);
}
