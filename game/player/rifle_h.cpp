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
  if (heat < 1.0f) return 60;
  if (heat < 2.0f) return 63;
  return 66;
}

void HeatShot(i32 i, f32 angle) {
  const i32 type = RifleHHeatBeamType(P(i).heat);
  const u32 id = P(i).id;
  const Vector3 m = GunMuzzlePoint(i, 30.0f, angle);
  BeamCreate(type, &m, angle, id, 0, 1);
  EffectCreate(116, &m, angle, 100, 0);
}

}  // namespace

// The RIFLE-M pictures, loaded a second time into this set.
void RifleHModelSet(i32 variant) { ActionModelSetLoad(kFirst, ActionModelPack(variant), "tesk_rifleM0%d", 0, 7); }

void RifleHUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    if (GunDashWord() >= 1) {
      P(i).action = 158;
      RifleHDashUpdate(i);
      return;
    }
    WeaponAimResolve(i);
  }
  if (f == 10 && GunButton(i, kFirst) >= 1) {
    P(i).actionFrame = 0;
    P(i).action = 159;
    RifleHChargeUpdate(i);
    return;
  }
  if (f == 12) {
    GunReaim(i);
    HeatShot(i, P(i).aimAngle);
    SoundEffectPlay(31);
  }
  ActionMotionStep(i);
  const i32 g = P(i).actionFrame;
  if (g > 30) P(i).action = 0;
  if (g > 18) P(i).cancelAllowed = 1;
  if (g > 15 && GunDashWord() == 3) PlayerDashStart(i, 1);
}

void RifleHDashUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) WeaponAimResolve(i);
  if (f == 16) {
    GunReaim(i);
    const f32 aim = P(i).aimAngle;
    HeatShot(i, aim - 0.25f);
    HeatShot(i, aim);
    HeatShot(i, aim + 0.25f);
    SoundEffectPlay(31);
  }
  GunDashStep(i);
  const i32 g = P(i).actionFrame;
  if (g > 35) P(i).action = 0;
  if (g > 30 && GunDashWord() == 3) PlayerDashStart(i, 1);
}

void RifleHChargeUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f < 50) {
    WeaponAimResolve(i);
    P(i).inputAngle = P(i).aimAngle;
    if (f >= 20 && f % 5 == 0) {
      const Vector3 position = P(i).position;
      EffectCreate(605, &position, P(i).aimAngle, (i32)P(i).id, 0);
    }
  }
  if (f == 21) {
    const f32 spread = GetRandomFloat(-0.25f, 0.25f);
    HeatShot(i, P(i).aimAngle + spread);
    SoundEffectPlay(31);
  }
  const i32 frame = P(i).actionFrame;
  if (frame >= 25 && frame <= 49 && GunButton(i, kFirst) == 0)
    P(i).actionFrame = 50;
  else if (frame == 35)
    P(i).actionFrame = 20;  // held on: the next bullet at 21
  if (P(i).actionFrame < 50) GunChargeWalk(i);
  ActionMotionStep(i);
  const i32 g = P(i).actionFrame;
  if (g > 70) P(i).action = 0;
  if (g > 60 && GunDashWord() == 3) PlayerDashStart(i, 1);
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
    if (P(i).heatUpTimer < 300) P(i).heatUpTimer = 300;
  }
  // The laser follows the aim, so the stick sweeps it slowly.
  if (f >= 26 && f <= 79) GunAimTowardStick(i, 0.0125f);
  ActionMotionStep(i);
  P(i).heat += gPlayState.heatCooling * 2.0f;
  const i32 g = P(i).actionFrame;
  if (g > 100) P(i).action = 0;
  if (g > 40 && GunDashWord() == 3) PlayerDashStart(i, 1);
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
