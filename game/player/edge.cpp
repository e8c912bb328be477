/*
 * Turns the player herself into the weapon: both actions drive her forward at speed, narrow her
 * hit area and keep creating short flashes at her position. The normal ram lasts as long as its
 * button is held and can be steered. The hyper ram runs on fixed frames, follows the first lock
 * and weakens as it strikes the same target. EdgeHyperTarget and EdgeHyperDamage carry that state
 * between frames and are single globals, not kept per player.
 */
#include "game/player/edge.h"

#include <cmath>
#include <cstddef>

#include "engine/model.h"
#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/model_blur.h"
#include "game/effect/particle.h"
#include "game/player/action_model_set.h"
#include "game/player/fuse.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/player/sword.h"
#include "game/shell/geometry.h"
#include "game/shell/input.h"
#include "game/shell/game_scene.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shell/target.h"
#include "game/shot/flash.h"

// Serial of the lock last charged at, or -1 before there was one; compared each frame to notice a
// change of target.
i32 EdgeHyperTarget = -1;
i32 EdgeHyperDamage = 50;

namespace {

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

// While ramming her body is the narrow box of the dash.
void RamBody(i32 i) {
  PlayerRecord& p = P(i);
  p.hitArea.shape = HitShape{7.0f, 3.0f, 0.0f};
  p.hitArea.angle = p.aimAngle;
}

void Trail(i32 i) {
  const Vector3 from = P(i).previousPosition;
  ParticleCreate(0, 1, (i32)P(i).id, 0, &from, P(i).inputAngle + kPi);
}

void Cone(i32 i) {
  const Vector3 at = P(i).position;
  EffectCreate(670, &at, P(i).inputAngle, (i32)P(i).id, 0);
}

// Moves without slowing; the callers apply their own friction afterwards.
void Coast(i32 i) {
  PlayerRecord& p = P(i);
  p.position.x += std::cos(p.moveAngle) * p.speed;
  p.position.y += std::sin(p.moveAngle) * p.speed;
}

}  // namespace

void EdgeGameInit() {
  EdgeHyperTarget = -1;
  EdgeHyperDamage = 50;
}

void EdgeModelSet(i32 variant) {
  ActionModelSetLoad(111, ActionModelPack(variant), "tesk_pod0%d", 0, 6);
  ActionModelSetLoad(114, "mdl\\teskAddMdl.dat", "tesk_cone0%d", 0, 9);
}

void EdgeUpdate(i32 i) {
  i32 f = P(i).actionFrame;
  const u32 button = GunButton(i, 111);
  // A new press after frame 8 starts the ram over with a fresh aim and a further 0.2 heat.
  if (f == 0 || (f > 8 && button == 3)) {
    PlayerRecord& p = P(i);
    // The stick wins over the lock.
    p.aimAngle = InputDirectionAngle(&gPlayState.input);
    // An angle above kTwoPi means that no direction is held.
    if (p.aimAngle > kTwoPi) {
      if (MeleeLocked(i))
        p.aimAngle = MeleeLockAngle(i);
      else
        p.aimAngle = p.facingLeft == 1 ? 0.0f : kPi;
    }
    p.inputAngle = p.aimAngle;
    p.speed = gPlayState.dashStartSpeed;
    p.moveAngle = p.inputAngle;
    p.heat += 0.2f;
    p.actionFrame = 0;
    f = 0;
    SoundEffectPlay(7);
  }
  // The launch speed first wears off through friction; once it is below dashSpeed, holding the
  // button keeps it there and allows steering.
  if (button != 0 && P(i).speed < gPlayState.dashSpeed) {
    PlayerRecord& p = P(i);
    p.speed = gPlayState.dashSpeed;
    p.heat += 0.0014f;
    const f32 stick = InputDirectionAngle(&gPlayState.input);
    if (stick < kTwoPi) AngleTurnToward(&p.inputAngle, stick, 0.08f);
    p.moveAngle = p.inputAngle;
    p.aimAngle = p.inputAngle;
    const u32 dash = GunDashWord();
    if (dash != 2 && dash != 3) GunWalk(i, gPlayState.moveSpeed, true);
    if (f > 1) {
      Cone(i);
      // While held, the frame cycles through 8 to 15, so flashes come on 8, 11 and 14.
      if (f % 3 == 2) {
        const Vector3 at = P(i).position;
        FlashCreate(100, &at, P(i).aimAngle, P(i).id, -1, 1);
      }
    }
    Trail(i);
    RamBody(i);
  }
  Coast(i);
  PlayerRecord& p = P(i);
  if (p.speed > 0.0f)
    p.speed -= gPlayState.friction;
  else
    p.speed = 0.0f;
  p.actionFrame += 1;
  // Holding loops back to 8, which also keeps the two exits below out of reach until the button is
  // released.
  if (p.actionFrame > 15 && button != 0) p.actionFrame = 8;
  if (p.actionFrame > 25) p.action = 0;
  if (p.actionFrame > 16 && GunDashWord() == 3) PlayerDashStart(i, 1);
}

void EdgeHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) EdgeHyperDamage = 50;
  HyperOpening(i);
  if (f == 10) {
    PlayerRecord& p = P(i);
    p.aimAngle = InputDirectionAngle(&gPlayState.input);
    if (p.aimAngle > kTwoPi) {
      if (MeleeLocked(i)) {
        const i32 serial = (i32)p.lockedTargets[0];
        const i32 enemy = TargetGetEnemyId(serial);
        // A lock whose enemy no longer exists gives the fixed aim kPi.
        P(i).aimAngle = enemy == -1 ? kPi : PlayerAngleToEnemy(i, (u32)enemy);
        EdgeHyperTarget = serial;
      } else {
        p.aimAngle = p.facingLeft == 1 ? 0.0f : kPi;
      }
    }
    P(i).inputAngle = P(i).aimAngle;
    P(i).speed = 16.0f;
    P(i).moveAngle = P(i).inputAngle;
    P(i).heat += 0.2f;
    SoundEffectPlay(7);
  }
  // Comes before the speed is put back to 16, so a strike's negative speed carries her backwards
  // for one frame before she charges again.
  Coast(i);
  if (f >= 10 && f <= 50) {
    // A negative speed is the bounce of last frame's strike.
    if (P(i).speed < 0.0f && EdgeHyperDamage > 30) EdgeHyperDamage -= 5;
    P(i).speed = 16.0f;
    // A change of the first lock turns her at once and restores full damage.
    if (MeleeLocked(i) && (i32)P(i).lockedTargets[0] != EdgeHyperTarget) {
      P(i).aimAngle = MeleeLockAngle(i);
      EdgeHyperTarget = (i32)P(i).lockedTargets[0];
      P(i).inputAngle = P(i).aimAngle;
      P(i).moveAngle = P(i).aimAngle;
      EdgeHyperDamage = 50;
    }
    Cone(i);
    if (f % 3 == 0) {
      const Vector3 at = P(i).position;
      EffectCreate(122, &at, P(i).aimAngle, (i32)P(i).id, 0);
      const i32 k = FlashCreate(102, &at, P(i).aimAngle, P(i).id, -1, 1);
      // FlashCreate's index is checked first, then the weakened damage is written over the flash's
      // own.
      if (k >= 0) FlashList[(size_t)k].damage = EdgeHyperDamage;
    }
    Trail(i);
    RamBody(i);
  }
  PlayerRecord& p = P(i);
  // Loses 0.4 a frame over frames 51 to 70, so from 16 she still moves at 8 when the action ends.
  if (f > 50) p.speed = p.speed > 0.0f ? p.speed - 0.4f : 0.0f;
  p.heat -= gPlayState.heatCooling;
  p.actionFrame += 1;
  if (p.actionFrame > 70) p.action = 0;
  // Allows a dash out from frame 45 on, before the ram itself is over.
  if (p.actionFrame > 45 && GunDashWord() == 3) PlayerDashStart(i, 1);
}

void EdgeHyperDraw(i32 i) {
  const PlayerRecord& p = P(i);
  const i32 f = p.actionFrame;
  // The opening shows cells 0 to 4 for two frames each. The loop is timed from the action's start,
  // so at frame 10 it enters at cell 2 of set 14.
  Model* m = f < 10 ? ActionModel(111, f / 2) : ActionModel(14, (f / 4) % 6);
  ActionFrameDrawTurned(i, m, 0);
}

void EdgeActionRows() {
  GunRow(111, EdgeModelSet, EdgeUpdate, FuseDraw);
  GunRow(112, nullptr, EdgeHyperUpdate, EdgeHyperDraw);
}
