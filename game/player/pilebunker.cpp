/*
 * Runs a chargeable dash strike and its hyper version. Frames below 100 are the charge and frames
 * from 100 on the strike; the action number, 120 or 122 to 124, holds the charge level. One update
 * serves all these levels, so the frame count runs on when the level changes. Release picks speed
 * and protection from the level and jumps to frame 100. Coast moves the player, and SlowDown then
 * lowers the speed and advances the frame, so tests after it see the next frame.
 */
#include "game/player/pilebunker.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/message.h"
#include "game/effect/spark.h"
#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/player/sword.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shot/flash.h"

namespace {

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

void Coast(i32 i) {
  PlayerRecord& p = P(i);
  p.position.x += std::cos(p.moveAngle) * p.speed;
  p.position.y += std::sin(p.moveAngle) * p.speed;
}

void SlowDown(i32 i) {
  PlayerRecord& p = P(i);
  p.speed = p.speed > 0.0f ? p.speed - 0.8f : 0.0f;
  p.heat -= 0.01f;
  p.actionFrame += 1;
}

// A short protection with the aura, unless a longer one (or a longer barrier) runs.
void Protect(i32 i, i32 frames) {
  if (std::abs(P(i).hyperTimer) < frames) P(i).hyperTimer = frames;
}

void Pile(i32 i) {
  const Vector3 at = GunMuzzlePoint(i, 50.0f, P(i).aimAngle);
  EffectCreate(101, &at, P(i).aimAngle, (i32)P(i).id, 0);
}

void Release(i32 i) {
  const i32 action = P(i).action;
  if (MeleeLocked(i)) {
    P(i).aimAngle = MeleeLockAngle(i);
    f32 d = 0.0f;
    if (MeleeLockDistance(i, &d)) {
      // Distance 120 gives speed 10 at every level. Distance 300 gives 25, which is cut to 24 for
      // action 124, 22 for 123 and 20 for the others.
      const f32 x = d / 12.0f;
      if (action == 124 && x > 24.0f)
        P(i).speed = 24.0f;
      else if (action == 123 && x > 22.0f)
        P(i).speed = 22.0f;
      else
        P(i).speed = std::fmin(x, 20.0f);
    } else {
      // The locked enemy is gone: no distance, so the throw goes as without a lock.
      P(i).speed = action == 124 ? 20.0f : action == 123 ? 18.0f : 16.0f;
    }
  } else {
    P(i).aimAngle = MeleeStickOrFacing(i);
    P(i).speed = action == 124 ? 20.0f : action == 123 ? 18.0f : 16.0f;
  }
  P(i).moveAngle = P(i).aimAngle;
  SoundEffectPlay(7);
  P(i).heat += 0.1f;
  Protect(i, action == 124 ? 20 : action == 123 ? 18 : 15);
  // Puts the rest of this same update into the strike: the level-ups are passed over and Coast
  // makes the first step at once.
  P(i).actionFrame = 100;
}

void LevelUp(i32 i, i32 action, i32 sparks) {
  P(i).action = action;
  const Vector3 at = P(i).position;
  const i32 id = (i32)P(i).id;
  EffectCreate(131, &at, P(i).aimAngle, id, 0);
  MessageAdd(&at, 2, id);
  for (i32 k = 0; k < sparks; ++k) {
    const f32 r = GetRandomFloat(-0.2f, 0.2f);
    // Spaces the sparks evenly around a circle, 60 degrees apart for six, with a random shift of
    // up to 0.2 radians.
    SparkCreate(&at, 201, 255, 225, 64, 5, 1, (f32)k / (f32)sparks * kTwoPi + r, id);
  }
  SoundEffectPlay(39);
}

}  // namespace

void PileBunkerModelSet(i32 variant) { ActionModelSetLoad(120, ActionModelPack(variant), "tesk_pbk0%d", 0, 8); }

void PileBunkerUpdate(i32 i) {
  if (P(i).actionFrame == 0) WeaponAimResolve(i);
  const u32 button = GunButton(i, 120);
  // The limit of 99 allows one release per strike. A button let go early strikes too, at the level
  // reached so far.
  if (P(i).actionFrame <= 99 && (button == 0 || button == 1)) Release(i);
  // During a talk she neither walks nor turns, but the charge keeps counting because SlowDown
  // still runs.
  if (P(i).actionFrame < 100 && !g_talk.active) {
    GunChargeWalk(i);
    P(i).aimAngle = MeleeLocked(i) ? MeleeLockAngle(i) : MeleeStickOrFacing(i);
    P(i).inputAngle = P(i).aimAngle;
  }
  const i32 f = P(i).actionFrame;
  if (f == 30) LevelUp(i, 122, 6);
  if (f == 60) LevelUp(i, 123, 8);
  if (f == 90) LevelUp(i, 124, 12);
  // Holds a full charge by cycling through 91 to 94. Going back to 91 and not 90 keeps the last
  // level-up from repeating, and the effect below shows once per cycle.
  if (P(i).actionFrame == 95) P(i).actionFrame = 91;
  const i32 g = P(i).actionFrame;
  if (g > 90 && g < 100 && g % 5 == 1) {
    const Vector3 at = P(i).position;
    EffectCreate(131, &at, P(i).aimAngle, (i32)P(i).id, 0);
  }
  Coast(i);
  // Stops her after this frame's step. A start at speed 16 makes eleven steps, from frame 100 to
  // 110, and covers 132 units.
  if (P(i).actionFrame == 110) P(i).speed = 0.0f;
  if (P(i).actionFrame == 105) Pile(i);
  // The hit comes five frames after she stops, from the muzzle point of where she now stands; the
  // flash type rises with the level from 90 to 93.
  if (P(i).actionFrame == 115) {
    const i32 action = P(i).action;
    const i32 type = action == 124 ? 93 : action == 123 ? 92 : action == 122 ? 91 : 90;
    const Vector3 at = GunMuzzlePoint(i, 50.0f, P(i).aimAngle);
    FlashCreate(type, &at, P(i).aimAngle, P(i).id, -1, 1);
    SoundEffectPlay(16);
  }
  SlowDown(i);
  const i32 h = P(i).actionFrame;
  if (h > 130) P(i).action = 0;
  // Opens cancelling ten frames before the action ends at 130, and a dash may start slightly
  // earlier still.
  if (h > 120) P(i).cancelAllowed = 1;
  if (h > 118 && GunDashWord() == 3) PlayerDashStart(i, 1);
}

void PileBunkerHyperUpdate(i32 i) {
  // Read once before the opening and the motion, so all the steps below agree on the frame even
  // though SlowDown advances it.
  const i32 f = P(i).actionFrame;
  HyperOpening(i);
  if (f == 10) {
    MeleeLunge(i, 12.0f, 20.0f, 10.0f);
    SoundEffectPlay(7);
    P(i).heat += 0.1f;
    Protect(i, 15);
  }
  Coast(i);
  // Comes after Coast, so the lunge that began at frame 10 still makes its step on frame 20 before
  // it stops.
  if (f == 20) P(i).speed = 0.0f;
  if (f == 12 || f == 14 || f == 16) Pile(i);
  if (f == 30) {
    const Vector3 p = GunMuzzlePoint(i, 50.0f, P(i).aimAngle);
    const i32 id = (i32)P(i).id;
    FlashCreate(94, &p, P(i).aimAngle, P(i).id, -1, 1);
    SoundEffectPlay(16);
    for (i32 k = 0; k < 5; ++k) {
      // Scatters the five effects up to 40 each way around the strike point.
      const f32 dx = GetRandomFloat(-40.0f, 40.0f);
      const f32 dy = GetRandomFloat(-40.0f, 40.0f);
      const Vector3 at{p.x + dx, p.y + dy, p.z};
      EffectCreate(50, &at, 0.0f, id, -3 * k);
    }
    SoundEffectPlay(33);
  }
  SlowDown(i);
  GunActionClose(i, 60, 35, 30);
}

void PileBunkerDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  // During the strike cell 1 shows while she moves faster than 1 and cell 3 once she has slowed,
  // so a short lunge reaches cell 3 sooner. From frame 112 on cell 6 shows, just before the hit.
  const i32 m = f < 100 ? 0 : f < 112 ? (P(i).speed > 1.0f ? 1 : 3) : 6;
  ActionFrameDraw(i, ActionModel(120, m));
}

void PileBunkerHyperDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  const i32 m = f < 10 ? 0 : f < 30 ? (P(i).speed > 1.0f ? 1 : 3) : 6;
  ActionFrameDraw(i, ActionModel(120, m));
}

void PileBunkerActionRows() {
  GunRow(120, PileBunkerModelSet, PileBunkerUpdate, PileBunkerDraw);
  GunRow(121, nullptr, PileBunkerHyperUpdate, PileBunkerHyperDraw);
  // The charge levels share the first action's update and draw because a level-up changes only the
  // action number, in the middle of a run.
  for (i32 a = 122; a <= 124; ++a) GunRow(a, nullptr, PileBunkerUpdate, PileBunkerDraw);
}
