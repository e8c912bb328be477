/*
 * Drives the four flame actions 93 to 96: the held stream, its hyper, the dash shot and the dash
 * hyper. The stream and the hyper look at the dash button on their frame 0 and, if it is down,
 * switch the action and run the dash version within the same frame. The stream keeps going by
 * winding its own frame counter back while the button is held. Shots and flames start from the
 * player's position and aim, and the shared gun helpers do the moving, aiming and closing.
 */
#include "game/player/flame_thrower.h"

#include <cmath>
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

constexpr i32 kFirst = 93;

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

// The -1 means these actions do not set cancelAllowed.
void Ending(i32 i, i32 endAfter, i32 dashFrom) { GunActionClose(i, endAfter, -1, dashFrom); }

}  // namespace

// Fills the sets for all four actions: 95 and 96 draw from set 93, and the hyper 94 from set 98.
void FlameModelSet(i32 variant) {
  const char* pack = ActionModelPack(variant);
  ActionModelSetLoad(93, pack, "tesk_flame0%d", 0, 5);
  ActionModelSetLoad(98, pack, "tesk_pod0%d", 0, 6);
  // The flame pictures other draws read.
  ActionModelSetLoad(97, "mdl\\teskMdl.dat", "tesk_flame%d", 50, 6);
  ActionModelSetLoad(97, "mdl\\teskMdl.dat", "tesk_flame%d", 60, 1, 128.0f);
}

void FlameUpdate(i32 i) {
  // The held button is read below, not in the opening.
  if (GunAttackOpening(i, kFirst, 95, FlameDashUpdate, -1, 0, nullptr)) return;
  const i32 f = P(i).actionFrame;
  if (P(i).lockOn && !P(i).lockedTargets.empty()) {
    // Up to 0.035 a frame toward the target against 0.025 toward the stick below: when the two
    // pull opposite ways, the target still wins by 0.01.
    const f32 toTarget = TargetAngleFromPlayer((i32)P(i).lockedTargets[0], i);
    AngleTurnToward(&P(i).aimAngle, toTarget, 0.035f);
  }
  const u32 button = GunButton(i, kFirst);
  // While held, the counter runs 11 to 16 and is then set back to 10 and counted to 11, so the
  // stream does not end by itself.
  if (f >= 10 && f <= 20 && button >= 1) {
    const f32 aim = P(i).aimAngle;
    const i32 id = (i32)P(i).id;
    const Vector3 m = GunMuzzlePoint(i, 30.0f, aim);
    EffectCreate(550, &m, aim, id, 0);
    EffectCreate(551, &m, aim, id, 0);
    SoundEffectPlayTimed(25, 5);
  }
  // Letting go jumps to the closing frames. This also holds before frame 10, so a short tap gives
  // no flame.
  if (f <= 20 && P(i).actionFrame < 20 && button == 0) P(i).actionFrame = 21;
  GunCoast(i);
  GunWalk(i, gPlayState.moveSpeed / 2.0f, false);
  GunAimTowardStick(i, 0.025f);
  // A new press after the stream stopped starts it again.
  if (P(i).actionFrame > 15 && button >= 1) P(i).actionFrame = 10;
  // Full cooling with half of it given back: heat falls at half the rate while the stream action
  // runs.
  P(i).heat -= gPlayState.heatCooling;
  P(i).heat += gPlayState.heatCooling / 2.0f;
  P(i).actionFrame += 1;
  Ending(i, 40, 25);
}

void FlameDashUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  // FlameUpdate hands over with the counter still at 0, so the aim is resolved here and not there.
  if (f == 0) WeaponAimResolve(i);
  if (f == 16) {
    GunReaim(i);
    const Vector3 position = P(i).position;
    MissileCreate(position, 70, P(i).aimAngle, P(i).id, 1);
    SoundEffectPlay(18);
  }
  GunDashStep(i);
  Ending(i, 30, 22);
}

void FlameHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0 && GunDashWord() >= 1) {
    P(i).action = 96;
    FlameDashHyperUpdate(i);
    return;
  }
  HyperOpening(i);
  if (f >= 20 && f <= 40 && f % 5 == 0) {
    const Vector3 position = P(i).position;
    EffectCreate(552, &position, 0.0f, (i32)P(i).id, 0);
  }
  if (f >= 20 && f <= 30) {
    // World angles around her, whatever the aim.
    const i32 id = (i32)P(i).id;
    // Nine directions 40 degrees apart, each shifted by up to 0.25 radians; k = 0 points to -90
    // degrees. Repeated on 11 frames.
    for (i32 k = -4; k <= 4; ++k) {
      const f32 jitter = GetRandomFloat(-0.25f, 0.25f);
      const f32 a = kTwoPi * (f32)k / 9.0f + jitter - kPi / 2.0f;
      const Vector3 m = GunMuzzlePoint(i, 20.0f, a);
      EffectCreate(553, &m, a, id, 0);
      EffectCreate(554, &m, a, id, 0);
    }
    SoundEffectPlayTimed(25, 5);
  }
  ActionMotionStep(i);
  Ending(i, 80, 40);
}

void FlameDashHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  HyperOpening(i);
  if (f >= 20 && f <= 40 && f % 4 == 0) {
    // Only the first of the six shots, on frames 20, 24 and so on to 40, turns to the locked
    // target again.
    if (f == 20) GunReaim(i);
    f32 a = GetRandomFloat(0.1f, 0.45f);
    // Frames 20, 28 and 36 go to one side of the aim, and 24, 32 and 40 to the other.
    if ((f - 20) % 8 == 0) a = -a;
    const f32 r = GetRandomFloat(30.0f, 80.0f);
    // The sideways part is tripled to spread the starting points: a = 0.45 and r = 80 give about
    // 72 ahead and 104 aside, before turning to the aim.
    f32 v[2] = {std::cos(a) * r, std::sin(a) * r * 3.0f};
    VectorRotate(v, P(i).aimAngle);
    const Vector3 point = {P(i).position.x + v[0], P(i).position.y + v[1], 0.0f};
    MissileCreate(point, 70, P(i).aimAngle + a, P(i).id, 1);
    SoundEffectPlay(17);
  }
  ActionMotionStep(i);
  Ending(i, 80, 40);
}

void FlameDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  GunDraw(i, 93, f < 10 ? f / 5 : GunDrawCycle());
}

void FlameHyperDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f < 20) {
    GunDraw(i, 98, 0);
    return;
  }
  const i32 k = (f - 20) / 5;
  // Cells 0 to 5 play once, then 2 to 5 repeat: k = 6 and k = 10 both give 2.
  GunDraw(i, 98, k <= 5 ? k : 2 + (k - 6) % 4);
}

void FlameActionRows() {
  GunRow(93, FlameModelSet, FlameUpdate, FlameDraw);
  GunRow(94, nullptr, FlameHyperUpdate, FlameHyperDraw);
  GunRow(95, nullptr, FlameDashUpdate, FlameDraw);
  GunRow(96, nullptr, FlameDashHyperUpdate, FlameDraw);
}
