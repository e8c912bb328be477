/*
 * Runs the sword's slashes, dash and hyper frame by frame, and holds the close-range helpers that
 * sword_l.cpp and zapper.cpp also call. An update works from the player's actionFrame, placing
 * flashes at fixed counts, and its draw picks a model cell from the same counter. Control passes
 * between steps by rewriting action: 63 leads to 65 and then 66 through MeleeChain, or to 67 when
 * a dash input is present on frame 0. The steps share flashHit, which is cleared as a step starts
 * so that a chain needs a fresh hit. SwordActionRows ties the functions to their action numbers.
 */
#include "game/player/sword.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/model.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "game/effect/effect.h"
#include "game/effect/model_blur.h"
#include "game/enemy/enemy.h"
#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/geometry.h"
#include "game/shell/input.h"
#include "game/shell/game_scene.h"
#include "game/shell/sound_effect.h"
#include "game/shell/target.h"
#include "game/shot/flash.h"

namespace {

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

void Flash(i32 i, i32 type, Vector3 at, f32 angle) { FlashCreate(type, &at, angle, P(i).id, -1, 1); }

void Line(i32 i, i32 cell, f32 spin) { MeleeFrameDraw(i, ActionModel(68, cell), spin); }

}  // namespace

// Compares the raw angle without wrapping it: an aim of 0 gives 1, an aim of pi gives -1.
f32 MeleeSide(i32 i) { return std::fabs(P(i).aimAngle) < kPi / 2.0f ? 1.0f : -1.0f; }

bool MeleeLocked(i32 i) { return P(i).lockOn && !P(i).lockedTargets.empty(); }

// Reads lockedTargets[0] unchecked, so MeleeLocked must have returned true first.
// MeleeLockDistance has the same precondition.
f32 MeleeLockAngle(i32 i) { return TargetAngleFromPlayer((i32)P(i).lockedTargets[0], i); }

bool MeleeLockDistance(i32 i, f32* distance) {
  const i32 e = TargetGetEnemyIndex((i32)P(i).lockedTargets[0]);
  // A negative index means the target has no enemy; leaving here keeps EnemyTable from being
  // indexed with it, and *distance stays untouched.
  if (e < 0) return false;
  const f32 dx = EnemyTable[(size_t)e].position[0] - P(i).position.x;
  const f32 dy = EnemyTable[(size_t)e].position[1] - P(i).position.y;
  *distance = std::sqrt(dx * dx + dy * dy);
  return true;
}

f32 MeleeStickOrFacing(i32 i) {
  const f32 stick = InputDirectionAngle(&gPlayState.input);
  // A stick value above a full turn is taken as no direction, so the facing decides instead.
  if (stick > kTwoPi) return P(i).facingLeft == 1 ? 0.0f : kPi;
  return stick;
}

// Sets the aim and, with a lock, a speed that grows with distance up to the cap: with divisor 10
// and cap 12, a target 80 away gives 8 and one 300 away gives 12. Without a lock, speed and
// moveAngle keep what the last action left in them.
void MeleeApproach(i32 i, f32 divisor, f32 cap) {
  if (!MeleeLocked(i)) {
    P(i).aimAngle = MeleeStickOrFacing(i);
    return;
  }
  P(i).aimAngle = MeleeLockAngle(i);
  // A target whose enemy is gone leaves no distance: the speed stays as without a lock.
  f32 d = 0.0f;
  if (MeleeLockDistance(i, &d)) P(i).speed = std::fmin(d / divisor, cap);
  P(i).moveAngle = P(i).aimAngle;
}

// Unlike MeleeApproach, this sets speed and moveAngle with or without a lock, so the lunge goes
// forward even with no target.
void MeleeLunge(i32 i, f32 divisor, f32 cap, f32 speed) {
  f32 d = 0.0f;
  if (MeleeLocked(i)) {
    P(i).aimAngle = MeleeLockAngle(i);
    P(i).speed = MeleeLockDistance(i, &d) ? std::fmin(d / divisor, cap) : speed;
  } else {
    P(i).aimAngle = MeleeStickOrFacing(i);
    P(i).speed = speed;
  }
  P(i).moveAngle = P(i).aimAngle;
}

// The stick wins over the lock. With the stick at rest the facing is taken at speed 14, then a
// lock replaces the angle, and the speed too if its enemy still exists. inputAngle is seeded
// because MeleeDashStep steers from it.
void MeleeDashStart(i32 i, f32 stickSpeed, f32 cap) {
  const f32 stick = InputDirectionAngle(&gPlayState.input);
  if (stick <= kTwoPi) {
    P(i).aimAngle = stick;
    P(i).speed = stickSpeed;
  } else {
    P(i).aimAngle = P(i).facingLeft == 1 ? 0.0f : kPi;
    P(i).speed = 14.0f;
    if (MeleeLocked(i)) {
      P(i).aimAngle = MeleeLockAngle(i);
      f32 d = 0.0f;
      if (MeleeLockDistance(i, &d)) P(i).speed = std::fmin(d / 10.0f, cap);
    }
  }
  P(i).moveAngle = P(i).aimAngle;
  P(i).inputAngle = P(i).aimAngle;
}

void MeleeDashStep(i32 i) {
  PlayerRecord& p = P(i);
  const f32 stick = InputDirectionAngle(&gPlayState.input);
  // The heading is steered in inputAngle and then copied to moveAngle and aimAngle, so movement,
  // flashes and drawing agree. A stick at rest leaves the heading as it was.
  if (stick < kTwoPi) AngleTurnToward(&p.inputAngle, stick, 0.08f);
  p.moveAngle = p.inputAngle;
  p.aimAngle = p.inputAngle;
  p.position.x += std::cos(p.moveAngle) * p.speed;
  p.position.y += std::sin(p.moveAngle) * p.speed;
  if (p.speed > 0.0f)
    p.speed = p.speed - gPlayState.friction / 2.0f;
  else
    p.speed = 0.0f;
  p.heat -= gPlayState.heatCooling;
  p.actionFrame += 1;
}

void MeleeChain(i32 i, i32 next, i32 firstAction) {
  PlayerRecord& p = P(i);
  if (p.flashHit == 1 && p.actionFrame > 12 && GunButton(i, firstAction) == 3) {
    p.action = next;
    // Frame 0 makes the next step run its own setup on the following update. cancelAllowed is
    // cleared because the step just left may have set it.
    p.actionFrame = 0;
    p.cancelAllowed = 0;
  }
}

void MeleeFrameDraw(i32 i, Model* m, f32 spin) {
  if (!m) return;
  const PlayerRecord& p = P(i);
  m->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
  m->ResetTransform();
  m->RotateZ((i32)RadianToAngle(p.aimAngle + spin + kPi));
  // With an aim of 0 the plane has had a half turn about z; this half turn about x makes the pair
  // a left-right mirror, so she is not drawn upside down.
  if (std::fabs(p.aimAngle) < kPi / 2.0f) m->RotateX((i32)RadianToAngle(kPi));
  m->SetPosition(p.position.x, p.position.y, 0.0f);
  m->UpdateTransform(0.0f);
  m->Draw();
}

void MeleeAfterImage(i32 i, Model* m) {
  const PlayerRecord& p = P(i);
  if (m && p.speed > 0.0f) ModelBlurAdd(0, 0, m, 1, p.position.x, p.position.y, p.position.z, p.aimAngle);
}

void SwordModelSet(i32 variant) {
  const char* pack = ActionModelPack(variant);
  // The 0 is written into the format, so one load covers 00 to 09 and a second one takes over from
  // 10. Set 63 ends at cell 13, set 68 at cell 19.
  ActionModelSetLoad(63, pack, "tesk_sword0%d", 0, 10);
  ActionModelSetLoad(63, pack, "tesk_sword%d", 10, 4);
  ActionModelSetLoad(68, "mdl\\teskAddMdl.dat", "tesk_swordline0%d", 0, 10, 192.0f);
  ActionModelSetLoad(68, "mdl\\teskAddMdl.dat", "tesk_swordline%d", 10, 10, 192.0f);
}

void SwordUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    if (GunDashWord() != 0) {
      P(i).action = 67;
      P(i).speed = 14.0f;
      P(i).heat += 0.1f;
      SoundEffectPlay(7);
      // The dash's frame 0 runs in this same call, and the return keeps the slash below from also
      // stepping the record.
      SwordDashUpdate(i);
      return;
    }
    MeleeApproach(i, 10.0f, 12.0f);
    P(i).flashHit = 0;
  }
  if (f == 10) {
    Flash(i, 51, GunMuzzlePoint(i, 40.0f, P(i).aimAngle), P(i).aimAngle);
    SoundEffectPlay(21);
  }
  ActionMotionStep(i);
  const i32 g = P(i).actionFrame;
  // MeleeChain comes later and can still replace this 0 with 65.
  if (g > 35) P(i).action = 0;
  if (g > 15) P(i).cancelAllowed = 1;
  MeleeChain(i, 65, 63);
  // actionFrame is read afresh: if MeleeChain has just zeroed it, this test fails and the chain
  // wins over the dash.
  if (P(i).actionFrame > 15 && GunDashWord() == 3) PlayerDashStart(i, 1);
}

namespace {

// The second and third slashes: the area lies ahead, turned across the aim by the given angle.
void LaterSlash(i32 i, i32 type, f32 distance, f32 turn, i32 next) {
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    MeleeApproach(i, 10.0f, 12.0f);
    P(i).flashHit = 0;
  }
  if (f == 10) {
    // MeleeSide mirrors the turn with the aim: a turn of pi/4 gives pi/4 for an aim of 0 and 3pi/4
    // for an aim of pi.
    const f32 angle = P(i).aimAngle + MeleeSide(i) * turn;
    Flash(i, type, GunMuzzlePoint(i, distance, P(i).aimAngle), angle);
    SoundEffectPlay(21);
  }
  ActionMotionStep(i);
  if (P(i).actionFrame > 28) P(i).action = 0;
  // The third slash passes 0 and so ends the chain. The button is looked up under 63, the weapon's
  // first action, whichever step is running.
  if (next != 0) MeleeChain(i, next, 63);
  if (P(i).actionFrame > 18 && GunDashWord() == 3) PlayerDashStart(i, 1);
}

}  // namespace

void SwordSecondUpdate(i32 i) { LaterSlash(i, 52, 50.0f, kPi / 2.0f, 66); }

void SwordThirdUpdate(i32 i) { LaterSlash(i, 53, 60.0f, kPi / 4.0f, 0); }

void SwordDashUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) MeleeDashStart(i, 14.0f, 16.0f);
  // The three flashes sit on her position, not ahead of her, and take the heading as MeleeDashStep
  // has steered it so far.
  if (f == 6 || f == 12 || f == 18) {
    Flash(i, 54, P(i).position, P(i).aimAngle);
    if (f == 6) SoundEffectPlay(22);
  }
  MeleeDashStep(i);
  GunActionClose(i, 32, -1, 12);
}

void SwordHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  HyperOpening(i);
  if (f == 30) {
    MeleeLunge(i, 10.0f, 16.0f, 10.0f);
    SoundEffectPlay(22);
    P(i).flashHit = 0;
  }
  if (f >= 30 && f <= 45) {
    for (i32 k = -5; k <= 4; ++k) {
      const f32 r = GetRandomFloat(-0.25f, 0.25f);
      const f32 side = MeleeSide(i);
      // Sweeps ten effects a frame across the aim. For an aim of 0 the centre (k = 0) goes from
      // about 1.57 at frame 30 to -1.43 at frame 45, while k spreads them from -1.0 to +0.8 around
      // it, before the random offset.
      const f32 a = P(i).aimAngle + side * (kPi / 2.0f - 0.2f * (f32)(f - 30)) + 0.2f * (f32)k + r;
      const Vector3 at = GunMuzzlePoint(i, 60.0f, a);
      EffectCreate(212, &at, a + side * 0.5f, (i32)P(i).id, 0);
    }
  }
  if (f == 42) Flash(i, 55, GunMuzzlePoint(i, 80.0f, P(i).aimAngle), P(i).aimAngle);
  ActionMotionStep(i);
  GunActionClose(i, 80, -1, 40);
}

void SwordDraw(i32 i) {
  // Four frames to a cell, held at the last: frame 9 gives cell 2, frame 16 and later cell 4. The
  // line is drawn after the body for cells 0 and 1 and before it from cell 2 on.
  const i32 k = std::min(P(i).actionFrame / 4, 4);
  Model* body = ActionModel(63, k);
  SetBlendMode(BLEND_ADD);
  if (k >= 2) Line(i, k, 0.0f);
  SetBlendMode(BLEND_NORMAL);
  MeleeFrameDraw(i, body, 0.0f);
  SetBlendMode(BLEND_ADD);
  if (k <= 1) Line(i, k, 0.0f);
  MeleeAfterImage(i, body);
}

void SwordSecondDraw(i32 i) {
  const i32 k = std::min(P(i).actionFrame / 4, 3) + 5;
  Model* body = ActionModel(63, k);
  SetBlendMode(BLEND_ADD);
  if (k >= 6) Line(i, k, 0.0f);
  SetBlendMode(BLEND_NORMAL);
  MeleeFrameDraw(i, body, 0.0f);
  SetBlendMode(BLEND_ADD);
  if (k == 5) Line(i, 5, 0.0f);
  MeleeAfterImage(i, body);
}

void SwordThirdDraw(i32 i) {
  const i32 k = std::min(P(i).actionFrame / 4, 4) + 9;
  Model* body = ActionModel(63, k);
  SetBlendMode(BLEND_ADD);
  if (k == 9) Line(i, 9, 0.0f);
  SetBlendMode(BLEND_NORMAL);
  MeleeFrameDraw(i, body, 0.0f);
  SetBlendMode(BLEND_ADD);
  // Line cells run one ahead of the body here: body cells 10 to 13 go with line cells 11 to 14.
  if (k >= 10) Line(i, k + 1, 0.0f);
  MeleeAfterImage(i, body);
}

// Steps a half-turn quarter at a time, three frames each: frame 8 gives 3pi/4. The sign flips for
// a mirrored frame, and frames outside 4 to 15 give 0.
f32 SwordDashSpin(i32 i, i32 f) {
  f32 s = 0.0f;
  if (f >= 4 && f <= 6)
    s = kPi / 4.0f;
  else if (f >= 7 && f <= 9)
    s = 3.0f * kPi / 4.0f;
  else if (f >= 10 && f <= 12)
    s = 5.0f * kPi / 4.0f;
  else if (f >= 13 && f <= 15)
    s = 7.0f * kPi / 4.0f;
  if (std::fabs(P(i).aimAngle) < kPi / 2.0f) s = -s;
  return s;
}

namespace {

// Cell 1 holds through frames 4 to 15, the span in which SwordDashSpin turns it; frame 16 gives
// cell 2 and frame 24 cell 4.
i32 DashFrame(i32 f) { return f < 4 ? 0 : f < 16 ? 1 : std::min((f - 16) / 4 + 2, 4); }

}  // namespace

void SwordDashDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  const i32 k = DashFrame(f);
  const f32 spin = k == 1 ? SwordDashSpin(i, f) : 0.0f;
  Model* body = ActionModel(63, k);
  SetBlendMode(BLEND_ADD);
  if (k == 0) Line(i, 15, 0.0f);
  SetBlendMode(BLEND_NORMAL);
  MeleeFrameDraw(i, body, spin);
  SetBlendMode(BLEND_ADD);
  if (k >= 1) Line(i, 15 + k, spin);
  MeleeAfterImage(i, body);
}

void SwordHyperDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  // Cell 9 is held until the lunge at frame 30, then 10 to 13 follow at four frames each.
  ActionFrameDraw(i, ActionModel(63, f < 30 ? 9 : std::min((f - 30) / 4 + 10, 13)));
}

void SwordActionRows() {
  // The one row with a loader: the draws of the other four use sets 63 and 68, which SwordModelSet
  // fills.
  GunRow(63, SwordModelSet, SwordUpdate, SwordDraw);
  GunRow(64, nullptr, SwordHyperUpdate, SwordHyperDraw);
  GunRow(65, nullptr, SwordSecondUpdate, SwordSecondDraw);
  GunRow(66, nullptr, SwordThirdUpdate, SwordThirdDraw);
  GunRow(67, nullptr, SwordDashUpdate, SwordDashDraw);
}
