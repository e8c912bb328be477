/*
 * Drives a rifle whose normal, dash and charge forms all fire through HeatShot, so each bullet's
 * type comes from the heat at that very moment. The normal attack may pass to the dash or charge
 * form through GunAttackOpening. The charge form is a repeater that loops its frames while the
 * button is held. The hyper form fires a laser in place of bullets and raises the heat that later
 * shots will read.
 */
#include "game/player/rifle_h.h"

#include <cstddef>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/laser.h"

namespace {

constexpr i32 kFirst = 156;

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

// The glow beam the heat picks: 60 below 1.0, 63 below 2.0, else 66.
i32 RifleHHeatBeamType(f32 heat) {
  // The limits belong to the hotter side: a heat of exactly 1.0 gives 63 and exactly 2.0 gives 66.
  if (heat < 1.0f) return 60;
  if (heat < 2.0f) return 63;
  return 66;
}

void HeatShot(i32 i, f32 angle) {
  const i32 type = RifleHHeatBeamType(P(i).heat);
  const u32 id = P(i).id;
  // The muzzle point is worked out from this bullet's own angle, not from her aim, which matters
  // for the side bullets of the fan.
  const Vector3 m = GunMuzzlePoint(i, 30.0f, angle);
  BeamCreate(type, &m, angle, id, 0, 1);
  EffectCreate(116, &m, angle, 100, 0);
}

}  // namespace

// The RIFLE-M pictures, loaded a second time into this set.
void RifleHModelSet(i32 variant) { ActionModelSetLoad(kFirst, ActionModelPack(variant), "tesk_rifleM0%d", 0, 7); }

void RifleHUpdate(i32 i) {
  if (GunAttackOpening(i, kFirst, 158, RifleHDashUpdate, 10, 159, RifleHChargeUpdate)) return;
  const i32 f = P(i).actionFrame;
  if (f == 12) {
    GunReaim(i);
    HeatShot(i, P(i).aimAngle);
    SoundEffectPlay(31);
  }
  ActionMotionStep(i);
  GunActionClose(i, 30, 18, 15);
}

void RifleHDashUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) WeaponAimResolve(i);
  if (f == 16) {
    GunReaim(i);
    const f32 aim = P(i).aimAngle;
    // The side bullets leave 0.25 radians, about 14 degrees, to either side of one shared aim.
    HeatShot(i, aim - 0.25f);
    HeatShot(i, aim);
    HeatShot(i, aim + 0.25f);
    SoundEffectPlay(31);
  }
  GunDashStep(i);
  GunActionClose(i, 35, -1, 30);
}

void RifleHChargeUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  GunChargeAim(i, 605);
  if (f == 21) {
    const f32 spread = GetRandomFloat(-0.25f, 0.25f);
    HeatShot(i, P(i).aimAngle + spread);
    SoundEffectPlay(31);
  }
  const i32 frame = P(i).actionFrame;
  // A release is not looked at before frame 25, so even a short press gives the bullet of frame
  // 21. While the button stays down the loop runs from 21 to 35, one bullet every 15 frames.
  if (frame >= 25 && frame <= 49 && GunButton(i, kFirst) == 0)
    P(i).actionFrame = 50;
  else if (frame == 35)
    P(i).actionFrame = 20;  // held on: the next bullet at 21
  if (P(i).actionFrame < 50) GunChargeWalk(i);
  ActionMotionStep(i);
  GunActionClose(i, 70, -1, 60);
}

void RifleHHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  HyperOpening(i);
  if (f == 20) {
    GunReaim(i);
    const Vector3 position = P(i).position;
    LaserCreate(60, &position, P(i).aimAngle, P(i).id, 1);
    SoundEffectPlay(17);
    P(i).status |= PLAYER_STATUS_HEAT_UP;
    // The timer is only ever raised here: 120 becomes 300, while 500 stays as it is.
    if (P(i).heatUpTimer < 300) P(i).heatUpTimer = 300;
  }
  // The laser follows the aim, so the stick sweeps it slowly.
  if (f >= 26 && f <= 79) GunAimTowardStick(i, 0.0125f);
  ActionMotionStep(i);
  // This is added on every frame of the action, the opening included, and not just while the laser
  // is out.
  P(i).heat += gPlayState.heatCooling * 2.0f;
  GunActionClose(i, 100, -1, 40);
}

void RifleHDraw(i32 i) { GunDraw(i, kFirst, GunDrawRuleA(P(i).actionFrame, 5, 21)); }
void RifleHDashDraw(i32 i) { GunDraw(i, kFirst, GunDrawRuleA(P(i).actionFrame, 5, 12)); }
void RifleHChargeDraw(i32 i) { GunDraw(i, kFirst, GunDrawRuleB(P(i).actionFrame, 50)); }
void RifleHHyperDraw(i32 i) { GunDraw(i, kFirst, GunDrawRuleA(P(i).actionFrame, 5, 70)); }

void RifleHActionRows() {
  GunRow(156, RifleHModelSet, RifleHUpdate, RifleHDraw);
  GunRow(157, nullptr, RifleHHyperUpdate, RifleHHyperDraw);
  GunRow(158, nullptr, RifleHDashUpdate, RifleHDashDraw);
  GunRow(159, nullptr, RifleHChargeUpdate, RifleHChargeDraw);
}
