/*
 * Creates one laser per action and lets the stick turn the aim afterwards. BusterUpdate takes the
 * aim on frame 0 and either goes on or passes the frame to the dash variant, which takes no aim on
 * its first frame and so relies on that order. Beam does the firing for all three variants.
 */
#include "game/player/buster.h"

#include <cstddef>

#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/laser.h"

namespace {

constexpr i32 kFirst = 89;

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

void Beam(i32 i, i32 type, bool recoil) {
  GunReaim(i);
  const Vector3 position = P(i).position;
  LaserCreate(type, &position, P(i).aimAngle, P(i).id, 1);
  // The recoil is a push of speed 8 opposite the aim; the hyper beam goes without it.
  if (recoil) {
    P(i).moveAngle = P(i).aimAngle + kPi;
    P(i).speed = 8.0f;
  }
  SoundEffectPlay(17);
}

void Ending(i32 i, i32 dashFrom) { GunActionClose(i, 120, -1, dashFrom); }

}  // namespace

void BusterModelSet(i32 variant) { ActionModelSetLoad(kFirst, ActionModelPack(variant), "tesk_bstr0%d", 0, 5); }

void BusterUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    WeaponAimResolve(i);
    if (GunDashWord() >= 1) {
      // The dash variant starts with the aim just taken.
      P(i).action = 91;
      BusterDashUpdate(i);
      // Without this return the motion step and the ending would run twice on frame 0.
      return;
    }
  }
  if (f == 20) Beam(i, 40, true);
  // The target list is what slows the sweep, not lock-on.
  if (f > 25) GunAimTowardStick(i, P(i).lockedTargets.empty() ? 0.01f : 0.006f);
  ActionMotionStep(i);
  Ending(i, 30);
}

void BusterDashUpdate(i32 i) {
  if (P(i).actionFrame == 20) Beam(i, 41, true);
  GunWalk(i, gPlayState.moveSpeed / 4.0f, false);
  ActionMotionStep(i);
  Ending(i, 30);
}

void BusterHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  HyperOpening(i);
  if (f == 30) Beam(i, 45, false);
  // The stick already turns the aim on frames 26 to 29, before the beam of frame 30.
  if (f > 25) GunAimTowardStick(i, 0.006f);
  ActionMotionStep(i);
  Ending(i, 80);
}

void BusterDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  // Frames 0 to 19 show cells 0 to 3, then GunDrawCycle picks the cell.
  GunDraw(i, kFirst, f < 20 ? f / 5 : GunDrawCycle());
}

void BusterActionRows() {
  GunRow(89, BusterModelSet, BusterUpdate, BusterDraw);
  GunRow(90, nullptr, BusterHyperUpdate, BusterDraw);
  GunRow(91, nullptr, BusterDashUpdate, BusterDraw);
  GunRow(92, nullptr, ActionNothing, ActionNothing);
}
