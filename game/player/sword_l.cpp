/*
 * Runs the sword's whip variant as a slash (177), a hyper (178) and a dash (179), leaning on
 * sword.cpp for aim, speed, steering and spin. The slash and the dash create a whip on frame 0,
 * then place the same flashes at the same frames as the sword does. There is no chain to further
 * slashes. MeleeStarBurst is also called by the zapper's hyper, so its timing counts from a frame
 * the caller passes.
 */
#include "game/player/sword_l.h"

#include <algorithm>
#include <cstddef>

#include "engine/render_state.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/player/sword.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/flash.h"
#include "game/shot/whip.h"

namespace {

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

void Flash(i32 i, i32 type, Vector3 at, f32 angle) { FlashCreate(type, &at, angle, P(i).id, -1, 1); }

// A whip hanging from her, swung 1.5 to the side she faces.
void SideWhip(i32 i, i32 kind) {
  const i32 w = WhipCreate(kind, 1, P(i).id, P(i).position, P(i).aimAngle);
  // A negative index means no whip was created, so WhipList must not be indexed with it.
  if (w >= 0) WhipList[(size_t)w].swingAngle += MeleeSide(i) * 1.5f;
}

}  // namespace

// Acts on exact values of actionFrame, so it has to be called on each frame of the action, before
// the counter is stepped.
void MeleeStarBurst(i32 i, f32 distance, i32 first) {
  const i32 f = P(i).actionFrame;
  const Vector3 p = GunMuzzlePoint(i, distance, P(i).aimAngle);
  const i32 id = (i32)P(i).id;
  if (f == first) {
    EffectCreate(710, &p, P(i).aimAngle, id, 0);
    EffectCreate(710, &p, P(i).aimAngle + kPi / 2.0f, id, 0);
    SoundEffectPlay(10);
    // Stops the lunge that both hyper attacks begin ten frames earlier.
    P(i).speed = 0.0f;
  }
  // The angles run from -pi to 3pi/4 in steps of pi/4; a k of 4 would repeat the direction of -4.
  if (f == first + 2 || f == first + 8 || f == first + 14)
    for (i32 k = -4; k <= 3; ++k) EffectCreate(212, &p, (f32)k * kPi / 4.0f, id, 0);
}

void SwordLModelSet(i32 variant) {
  const char* pack = ActionModelPack(variant);
  ActionModelSetLoad(177, pack, "tesk_sword0%d", 0, 10);
  ActionModelSetLoad(177, pack, "tesk_sword%d", 10, 4);
}

void SwordLUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    if (GunDashWord() != 0) {
      P(i).action = 179;
      P(i).speed = 14.0f;
      P(i).heat += 0.1f;
      SoundEffectPlay(7);
      // The return keeps the slash's whip from being created on top of the dash's own.
      SwordLDashUpdate(i);
      return;
    }
    MeleeApproach(i, 10.0f, 12.0f);
    SideWhip(i, 100);
    P(i).flashHit = 0;
  }
  if (f == 10) {
    Flash(i, 51, GunMuzzlePoint(i, 40.0f, P(i).aimAngle), P(i).aimAngle);
    SoundEffectPlay(21);
  }
  ActionMotionStep(i);
  GunActionClose(i, 50, -1, 20);
}

void SwordLDashUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    MeleeDashStart(i, 14.0f, 16.0f);
    SideWhip(i, 200);
  }
  if (f == 6 || f == 12 || f == 18) {
    Flash(i, 54, P(i).position, P(i).aimAngle);
    if (f == 6) SoundEffectPlay(22);
  }
  MeleeDashStep(i);
  GunActionClose(i, 55, -1, 25);
}

void SwordLHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  HyperOpening(i);
  if (f == 30) {
    MeleeLunge(i, 10.0f, 16.0f, 10.0f);
    SoundEffectPlay(22);
    BlurSet(50, 164, 2, 0.0f);
    P(i).flashHit = 0;
  }
  // Gives the cross at frame 40 and lines at 42, 48 and 54, so the flash below lands with the
  // first lines.
  MeleeStarBurst(i, 120.0f, 40);
  if (f == 42) Flash(i, 55, GunMuzzlePoint(i, 80.0f, P(i).aimAngle), P(i).aimAngle);
  ActionMotionStep(i);
  GunActionClose(i, 80, -1, 40);
}

void SwordLDraw(i32 i) {
  SetBlendMode(BLEND_NORMAL);
  ActionFrameDraw(i, ActionModel(177, std::min(P(i).actionFrame / 4, 4)));
}

void SwordLDashDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  // These bounds must match SwordDashSpin, which turns the frame during 4 to 15.
  const i32 k = f < 4 ? 0 : f < 16 ? 1 : std::min((f - 16) / 4 + 2, 4);
  SetBlendMode(BLEND_NORMAL);
  Model* body = ActionModel(177, k);
  MeleeFrameDraw(i, body, k == 1 ? SwordDashSpin(i, f) : 0.0f);
  MeleeAfterImage(i, body);
}

void SwordLHyperDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  ActionFrameDraw(i, ActionModel(177, f < 30 ? 9 : std::min((f - 30) / 4 + 10, 13)));
}

void SwordLActionRows() {
  GunRow(177, SwordLModelSet, SwordLUpdate, SwordLDraw);
  GunRow(178, nullptr, SwordLHyperUpdate, SwordLHyperDraw);
  GunRow(179, nullptr, SwordLDashUpdate, SwordLDashDraw);
}
