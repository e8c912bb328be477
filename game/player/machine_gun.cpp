/*
 * Runs a held-button stream of shots and a hyper attack that releases four pods, for three weapons
 * at once. The stream has no separate loop action: the update rewrites the action frame to stay in
 * the firing range while the button is held, and jumps to the closing frames on release. Shots and
 * pods are both missiles, told apart by type.
 */
#include "game/player/machine_gun.h"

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
#include "game/shell/target.h"
#include "game/shot/missile.h"

namespace {

// The button is always that of this action's slot, also for SWORD-W and VEIL, which stand in
// no slot of their own here and so read as up.
constexpr i32 kFirst = 115;

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

// Guards the reads of lockedTargets[0]: both the flag and a non-empty list are required.
bool HasTarget(i32 i) { return P(i).lockOn && !P(i).lockedTargets.empty(); }

}  // namespace

void MachineGunModelSet(i32 variant) {
  const char* pack = ActionModelPack(variant);
  ActionModelSetLoad(115, pack, "tesk_mgun0%d", 0, 3);
  ActionModelSetLoad(119, pack, "tesk_pod0%d", 0, 6);
  // The pods' and the shots' pictures, for the missile draw.
  ActionModelSetLoad(117, "mdl\\teskAddMdl.dat", "tesk_mgun%d", 50, 4, 64.0f);
  ActionModelSetLoad(118, "mdl\\teskAddMdl.dat", "tesk_mgun%d", 60, 3, 32.0f);
}

void MachineGunUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) WeaponAimResolve(i);
  const u32 button = GunButton(i, kFirst);
  if (f >= 10 && f <= 20 && f % 2 == 0 && button >= 1) {
    if (HasTarget(i)) {
      const f32 toTarget = TargetAngleFromPlayer((i32)P(i).lockedTargets[0], i);
      // The aim follows a target only on frames that fire, by up to 0.045 a shot; the stick's turn
      // below applies on every frame without a target.
      AngleTurnToward(&P(i).aimAngle, toTarget, 0.045f);
    }
    const Vector3 m = GunMuzzlePoint(i, 25.0f, P(i).aimAngle);
    const f32 off = GetRandomFloat(-0.1f, 0.1f);
    MissileCreate(m, 100, P(i).aimAngle + off, P(i).id, 1);
    if (f % 4 == 0) {
      EffectCreate(660, &m, P(i).aimAngle, (i32)P(i).id, 0);
      SoundEffectPlayTimed(38, 5);
    }
  }
  if (P(i).actionFrame < 20 && button == 0) P(i).actionFrame = 21;
  // Sends the frame back to 10, and the count below makes it 11. A held button thus repeats frames
  // 11 to 16, firing at 12, 14 and 16. A press during the closing frames also returns to the
  // stream.
  if (P(i).actionFrame > 15 && button >= 1) P(i).actionFrame = 10;
  // GunCoast neither cools nor counts the frame, unlike the motion step of other actions, so both
  // are done below, before GunActionClose tests the frame.
  GunCoast(i);
  GunWalk(i, gPlayState.moveSpeed / 2.0f, false);
  if (!HasTarget(i)) GunAimTowardStick(i, 0.025f);
  P(i).heat -= gPlayState.heatCooling;
  P(i).actionFrame += 1;
  GunActionClose(i, 40, -1, 25);
}

void MachineGunHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  HyperOpening(i);
  if (f == 20) {
    const Vector3 position = P(i).position;
    const f32 aim = P(i).aimAngle;
    const u32 id = P(i).id;
    // An eighth of a full turn. With aim 0 the pods head for -45, 135, 45 and -135 degrees, two
    // opposite pairs.
    const f32 quarter = kPi / 4.0f;
    // Two pods circle one way, two the other.
    const f32 angles[4] = {aim - quarter, aim + kPi - quarter, aim + quarter, aim - kPi + quarter};
    for (i32 n = 0; n < 4; ++n) {
      const i32 pod = MissileCreate(position, 105, aim, id, 1);
      // A pod that could not be made is skipped and the others are still released.
      if (pod < 0) continue;
      MissileList[(size_t)pod].heading = angles[n];
      if (n >= 2) MissileList[(size_t)pod].workValue1 = -MissileList[(size_t)pod].workValue1;
    }
    SoundEffectPlay(4);
  }
  ActionMotionStep(i);
  GunActionClose(i, 40, -1, 30);
}

void MachineGunDraw(i32 i) {
  // 0, 1, 2, 2 every 20 game frames, whatever the action frame.
  i32 frame = (i32)((gPlayState.frameIndex / 5) % 4);
  if (frame == 3) frame = 2;
  GunDraw(i, 115, frame);
}

void MachineGunHyperDraw(i32 i) {
  const i32 k = P(i).actionFrame / 5;
  // Frames 0 to 29 step through cells 0 to 5; after that the cells restart from 2, so frame 30
  // shows 2 and frame 35 shows 3.
  GunDraw(i, 119, k <= 5 ? k : 2 + (k - 6) % 4);
}

void MachineGunActionRows() {
  // The three weapons load the same model sets, so the draws can name 115 and 119 whichever of
  // them is running.
  for (i32 first : {115, 175, 190}) {
    GunRow(first, MachineGunModelSet, MachineGunUpdate, MachineGunDraw);
    GunRow(first + 1, nullptr, MachineGunHyperUpdate, MachineGunHyperDraw);
  }
}
