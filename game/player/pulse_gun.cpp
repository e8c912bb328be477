/*
 * Runs a chargeable gun as one action that changes its own number while the button is held: at
 * frames 30, 60 and 90 it becomes 152, 153 and 154, and the frame count runs on across the change.
 * Letting go below frame 100 turns the number reached into a laser type, pushes her back against
 * the aim and jumps to frame 100 for the closing part. The hyper form shares the drawing but sends
 * out one missile at frame 20.
 */
#include "game/player/pulse_gun.h"

#include <cstddef>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/message.h"
#include "game/effect/spark.h"
#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

namespace {

constexpr i32 kFirst = 150;

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

void EffectAtPlayer(i32 i, i32 type) {
  const Vector3 position = P(i).position;
  EffectCreate(type, &position, P(i).aimAngle, (i32)P(i).id, 0);
}

// The charge rises a level: the effect, the charge word and a ring of n sparks.
void LevelUp(i32 i, i32 n) {
  EffectAtPlayer(i, 132);
  const Vector3 position = P(i).position;
  const i32 id = (i32)P(i).id;
  MessageAdd(&position, 2, id);
  for (i32 k = 0; k < n; ++k) {
    const f32 jitter = GetRandomFloat(-0.2f, 0.2f);
    // The sparks are spread evenly round the circle, then each is shifted by its jitter: with n =
    // 6 they stand 60 degrees apart, give or take about 11.
    SparkCreate(&position, 301, 64, 128, 255, 5, 1, kTwoPi * (f32)k / (f32)n + jitter, id);
  }
  SoundEffectPlay(39);
}

// An uncharged release, still in action 150, takes the default and gives 73.
i32 PulseLaserType(i32 action) {
  switch (action) {
    case 152: return 70;
    case 153: return 71;
    case 154: return 72;
    default: return 73;
  }
}

}  // namespace

void PulseGunModelSet(i32 variant) {
  ActionModelSetLoad(kFirst, ActionModelPack(variant), "tesk_bstr0%d", 0, 5);
  // The shock ball's pictures, for the missile draw.
  ActionModelSetLoad(155, "mdl\\teskAddMdl.dat", "tesk_shockB0%d", 0, 4, 144.0f);
}

void PulseGunUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) WeaponAimResolve(i);
  // Released this frame counts as let go.
  if (P(i).actionFrame < 100 && GunButton(i, kFirst) < 2) {
    // The action is read before the switch below can raise it, so letting go on frame 30 itself
    // still fires as 150, laser 73.
    const i32 action = P(i).action;
    const Vector3 position = P(i).position;
    LaserCreate(PulseLaserType(action), &position, P(i).aimAngle, P(i).id, 1);
    P(i).moveAngle = P(i).aimAngle + kPi;
    P(i).speed = 8.0f;
    SoundEffectPlay(36);
    if (action >= 152 && action <= 154) SoundEffectPlay(17);
    // Frame 100 shuts this block and the walk below, so one hold gives one laser.
    P(i).actionFrame = 100;
  }
  if (!g_talk.active && P(i).actionFrame < 100) {
    GunWalk(i, gPlayState.moveSpeed / 2.0f, false);
    WeaponAimResolve(i);
    P(i).inputAngle = P(i).aimAngle;
  }
  switch (P(i).actionFrame) {
    case 30:
      P(i).action = 152;
      LevelUp(i, 6);
      break;
    case 60:
      P(i).action = 153;
      LevelUp(i, 8);
      break;
    case 90:
      P(i).action = 154;
      LevelUp(i, 12);
      break;
    default:
      break;
  }
  // Going back to 91 and not 90 keeps LevelUp from running again, and 91 % 5 == 1 renews the glow
  // on each round.
  if (P(i).actionFrame == 95) P(i).actionFrame = 91;  // level 3 holds on 91 to 95
  const i32 frame = P(i).actionFrame;
  if (frame >= 91 && frame <= 99 && frame % 5 == 1) EffectAtPlayer(i, 132);
  ActionMotionStep(i);
  GunActionClose(i, 120, -1, 30);
}

void PulseGunHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  HyperOpening(i);
  if (f == 20) {
    const f32 aim = P(i).aimAngle;
    const Vector3 m = GunHyperMuzzleFlash(i);
    MissileCreate(m, 140, aim, P(i).id, 1);
    SoundEffectPlay(36);
    SoundEffectPlay(31);
  }
  ActionMotionStep(i);
  GunActionClose(i, 50, -1, 30);
}

void PulseGunDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  GunDraw(i, kFirst, f < 20 ? f / 5 : GunDrawCycle());
}

void PulseGunActionRows() {
  GunRow(150, PulseGunModelSet, PulseGunUpdate, PulseGunDraw);
  GunRow(151, nullptr, PulseGunHyperUpdate, PulseGunDraw);
  // The levels need no loader of their own, as they draw from the set that row 150 loads.
  for (i32 level : {152, 153, 154}) GunRow(level, nullptr, PulseGunUpdate, PulseGunDraw);
}
