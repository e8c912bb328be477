/*
 * Drives the lance as a chain of actions keyed by the action frame. The opening thrust hands over
 * to the dash attack on its frame 0, or, once its flash has set flashHit, to the repeat thrust,
 * which can restart itself in the same way. Recoil moves the player and advances the frame in the
 * three non-hyper updates, so code before it sees the old frame and code after it the new one. The
 * repeat's damage passes from one thrust to the next through LanceThrustDamage.
 */
#include "game/player/lance.h"

#include <cmath>
#include <cstddef>
#include <cstdio>

#include "game/effect/effect.h"
#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/player/sword.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"

// One value for all players, not one each: a chain started by one player also resets the damage of
// another's next repeat.
i32 LanceThrustDamage = 60;

namespace {

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

// Coasting that lets a hit's knock-back (a negative speed) carry her backwards and die away.
void Recoil(i32 i, f32 slowDown, f32 fade) {
  PlayerRecord& p = P(i);
  p.position.x += std::cos(p.moveAngle) * p.speed;
  p.position.y += std::sin(p.moveAngle) * p.speed;
  if (p.speed > 0.0f) {
    p.speed -= slowDown;
    if (p.speed <= 0.0f) p.speed = 0.0f;
  } else {
    // Shrinks a negative speed toward 0 without changing its sign: with a fade of 0.85, -10
    // becomes -8.5, then about -7.2.
    p.speed = p.speed * fade;
  }
  p.heat -= 0.01f;
  p.actionFrame += 1;
}

// Must run after Recoil, which would otherwise count the new frame 0 up to 1 and skip the repeat's
// approach and its reset of flashHit. Clearing cancelAllowed closes the window the previous thrust
// may have opened.
void Rethrust(i32 i) {
  PlayerRecord& p = P(i);
  p.action = 172;
  p.actionFrame = 0;
  p.cancelAllowed = 0;
}

}  // namespace

void LanceModelSet(i32 variant) {
  const char letter = variant == 2 ? 'S' : 'G';
  char name[32];
  // The doubled percent sign leaves a %d in the name for the loader to number: variant 2 gives
  // tesk_lanceS0%d.
  snprintf(name, sizeof name, "tesk_lance%c0%%d", letter);
  ActionModelSetLoad(170, "mdl\\addMdl3.dat", name, 0, 5);
  snprintf(name, sizeof name, "tesk_lance%c%%d", letter);
  ActionModelSetLoad(173, "mdl\\addMdl3.dat", name, 20, 5);
  ActionModelSetLoad(174, "mdl\\teskAddMdl.dat", "tesk_cone0%d", 0, 9);
}

void LanceUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    if (GunDashWord() != 0) {
      P(i).action = 173;
      P(i).speed = 14.0f;
      P(i).heat += 0.5f;
      // The frame is still 0, so the dash attack runs its own first frame within this update; the
      // return keeps Recoil from running twice.
      LanceDashUpdate(i);
      return;
    }
    if (MeleeLocked(i)) {
      P(i).aimAngle = MeleeLockAngle(i);
      f32 d = 0.0f;
      if (MeleeLockDistance(i, &d)) {
        const f32 x = d / 12.0f;
        // A distance of 60 gives speed 5; beyond 90 the quotient passes 7.5 and the speed is a
        // flat 10.
        P(i).speed = x <= 7.5f ? x : 10.0f;
      }
      P(i).moveAngle = P(i).aimAngle;
    } else {
      P(i).aimAngle = MeleeStickOrFacing(i);
    }
    P(i).flashHit = 0;
  }
  if (f == 10) {
    const Vector3 at = GunMuzzlePoint(i, 70.0f, P(i).aimAngle);
    FlashCreate(110, &at, P(i).aimAngle, P(i).id, -1, 1);
    SoundEffectPlay(21);
  }
  Recoil(i, 0.8f, 0.85f);
  const i32 g = P(i).actionFrame;
  if (g > 35) P(i).action = 0;
  if (g > 15) P(i).cancelAllowed = 1;
  // Tested after the end of the action above, so a repeat asked for on the last frame still
  // replaces action 0. It needs a hit, and the slot is looked up by 170, the weapon's first
  // action.
  if (P(i).flashHit == 1 && g > 12 && GunButton(i, 170) == 3) {
    Rethrust(i);
    LanceThrustDamage = 60;
    P(i).heat += 0.3f;
  }
  if (P(i).actionFrame > 15 && GunDashWord() == 3) PlayerDashStart(i, 1);
}

void LanceRepeatUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    MeleeApproach(i, 10.0f, 12.0f);
    P(i).flashHit = 0;
  }
  if (f == 10) {
    const Vector3 at = GunMuzzlePoint(i, 60.0f, P(i).aimAngle);
    const i32 k = FlashCreate(111, &at, P(i).aimAngle, P(i).id, -1, 1);
    // Replaces the damage on the new flash; a negative index means there is no record to write to.
    if (k >= 0) FlashList[(size_t)k].damage = LanceThrustDamage;
    SoundEffectPlay(21);
  }
  Recoil(i, 0.8f, 0.85f);
  const i32 g = P(i).actionFrame;
  if (g > 28) P(i).action = 0;
  if (P(i).flashHit == 1 && g > 12 && GunButton(i, 170) == 3) {
    Rethrust(i);
    P(i).heat += 0.3f;
    // Lowered after this thrust has struck, so successive repeats deal 60, 50, 40 and then 30 each
    // time.
    if (LanceThrustDamage > 30) LanceThrustDamage -= 10;
  }
  if (P(i).actionFrame > 18 && GunDashWord() == 3) PlayerDashStart(i, 1);
}

void LanceDashUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) WeaponAimResolve(i);
  if (f == 5) {
    MeleeLunge(i, 8.0f, 15.0f, 10.0f);
    SoundEffectPlay(22);
  }
  if (f == 10 || f == 14 || f == 18 || f == 22) {
    // The lance flash keeps whatever inputAngle she already holds.
    const Vector3 tip = GunMuzzlePoint(i, 80.0f, P(i).aimAngle);
    EffectCreate(671, &tip, P(i).inputAngle, (i32)P(i).id, 0);
    // The first strike uses type 115, the two middle ones 116 and the last 117.
    const i32 type = f == 10 ? 115 : f == 22 ? 117 : 116;
    const Vector3 at = P(i).position;
    FlashCreate(type, &at, P(i).aimAngle, P(i).id, -1, 1);
  }
  Recoil(i, 0.4f, 0.9f);
  GunActionClose(i, 40, -1, 20);
}

void LanceHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  HyperOpening(i);
  if (f == 30) {
    MeleeLunge(i, 10.0f, 16.0f, 10.0f);
    const Vector3 at = P(i).position;
    BeamCreate(90, &at, P(i).aimAngle, P(i).id, 0, 1);
    SoundEffectPlay(22);
  }
  ActionMotionStep(i);
  GunActionClose(i, 80, -1, 40);
}

void LanceDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  // Frames 0 to 4 show cell 0, 5 to 7 cell 1, and from 8 on cell 3; cell 2 is not used here.
  ActionFrameDraw(i, ActionModel(170, f < 8 ? f / 5 : 3));
}

void LanceDashDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  ActionFrameDraw(i, ActionModel(173, f < 5 ? 0 : f < 15 ? 1 : f <= 27 ? 3 : 0));
}

void LanceHyperDraw(i32 i) { ActionFrameDraw(i, ActionModel(170, P(i).actionFrame < 30 ? 0 : 3)); }

void LanceActionRows() {
  GunRow(170, LanceModelSet, LanceUpdate, LanceDraw);
  GunRow(171, nullptr, LanceHyperUpdate, LanceHyperDraw);
  GunRow(172, nullptr, LanceRepeatUpdate, LanceDraw);
  GunRow(173, nullptr, LanceDashUpdate, LanceDashDraw);
}
