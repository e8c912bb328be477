/*
 * Releases missiles that live on in MissileList, and lets a later action steer them. The normal
 * attack sends them out without a target, and a dash at its first frame changes it into the guide
 * form, which walks the list and fills in the targets. The hyper form makes its own two types and
 * gives each a target at birth when there is a lock. Aim and target both come from the first entry
 * of lockedTargets.
 */
#include "game/player/sprite.h"

#include <cstddef>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/hyper.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/player/sub_weapon.h"
#include "game/player/trap.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/input.h"
#include "game/shell/sound_effect.h"
#include "game/shell/target.h"
#include "game/shot/missile.h"

namespace {

constexpr i32 kFirst = 164;

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

bool Locked(i32 i) { return P(i).lockOn && !P(i).lockedTargets.empty(); }

void Release(i32 i, TypeId type, f32 angle) {
  const Vector3 position = P(i).position;
  MissileCreate(position, type, angle, P(i).id, 1);
}

// The hyper forms' opening: with no lock and no direction held the aim of frame 0 is pi.
void SpriteHyperOpening(i32 i) {
  // The test must come before HyperOpening, while the state of frame 0 is untouched, and the aim
  // is written after it so that this value stands. An angle above kTwoPi means no direction is
  // held.
  const bool aimFallsBack = P(i).actionFrame == 0 && !Locked(i) && InputDirectionAngle(&gPlayState.input) > kTwoPi;
  HyperOpening(i);
  if (aimFallsBack) P(i).aimAngle = kPi;
}

i32 LoopCell(i32 f) {
  const i32 k = f / 5;
  // The first five pictures play once, then 2, 3 and 4 repeat: frame 20 gives 4, 25 gives 2, 35
  // gives 4 and 40 gives 2 again.
  return k <= 4 ? k : 2 + (k - 5) % 3;
}

}  // namespace

void SpriteModelSet(i32 variant) {
  ActionModelSetLoad(164, ActionModelPack(variant), "tesk_trap0%d", 0, 5);
  ActionModelSetLoad(168, "mdl\\addMdl3.dat", "tesk_sprt0%d", 0, 6, 64.0f);
  ActionModelSetLoad(169, "mdl\\teskAddMdl.dat", "tesk_trapF0%d", 0, 2);
}

void SpriteUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    if (GunDashWord() != 0) {
      P(i).action = 166;
      // The frame is still 0 here, so the guide form resolves its own aim in this call.
      SpriteGuideUpdate(i);
      return;
    }
    // The aim comes from the locked target first, then from the held direction, then from the side
    // she faces.
    if (Locked(i)) {
      P(i).aimAngle = TargetAngleFromPlayer((i32)P(i).lockedTargets[0], i);
    } else {
      P(i).aimAngle = InputDirectionAngle(&gPlayState.input);
      if (P(i).aimAngle > kTwoPi) P(i).aimAngle = P(i).facingLeft == 1 ? 0.0f : kPi;
    }
  }
  if (f == 10 || f == 25) {
    // With the jump from 35 back to 5, releases stay 15 frames apart for as long as the button is
    // held, and the two types take turns.
    Release(i, f == 10 ? 120 : 121, P(i).aimAngle);
    SoundEffectPlay(48);
  }
  // A held button releases another pair (back to frame 5; the aim stays).
  if (f == 35 && GunButton(i, kFirst) != 0) P(i).actionFrame -= 30;
  ActionMotionStep(i);
  GunActionClose(i, 40, -1, 20);
}

void SpriteGuideUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) WeaponAimResolve(i);
  if (f == 15 && Locked(i)) {
    const u32 id = P(i).id;
    // An entry of lockedTargets is not a missile's target handle; TargetGetEnemyId turns it into
    // one.
    const ObjectHandle target = (ObjectHandle)TargetGetEnemyId((i32)P(i).lockedTargets[0]);
    // A handle of -1 marks a sprite with no target. Those that already have one keep it, and the
    // hyper types 125 and 126 are passed over.
    for (MissileRecord& m : MissileList)
      if ((m.type == 120 || m.type == 121) && m.owner == id && m.target == (ObjectHandle)-1) m.target = target;
    const Vector3 position = P(i).position;
    EffectCreate(135, &position, P(i).aimAngle, 100, 0);
  }
  GunDashStep(i);
  GunActionClose(i, 30, -1, 22);
}

void SpriteHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  SpriteHyperOpening(i);
  if (f >= 20 && f <= 60 && f % 2 == 0) {
    // Of the 21 releases, the 11 on frames divisible by 4 are type 125 and the other 10 are 126.
    const TypeId type = f % 4 == 0 ? 125 : 126;
    const Vector3 position = P(i).position;
    const f32 angle = GetRandomFloat(-kPi, kPi);
    const i32 index = MissileCreate(position, type, angle, P(i).id, 1);
    // Called for its draws only: the sequence advances the same with or without a lock.
    TargetAcquireRandom();
    // Every weapon type has a row; an index of -1 still writes nothing.
    if (index >= 0 && Locked(i))
      MissileList[(size_t)index].target = (ObjectHandle)TargetGetEnemyId((i32)P(i).lockedTargets[0]);
    SoundEffectPlayTimed(48, 8);
  }
  ActionMotionStep(i);
  GunActionClose(i, 80, -1, 50);
}

void SpriteHyperDashUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  SpriteHyperOpening(i);
  if (f == 30) SoundEffectPlay(48);
  ActionMotionStep(i);
  GunActionClose(i, 40, -1, 35);
}

void SpriteDraw(i32 i) { ActionFrameDrawUpright(i, ActionModel(164, LoopCell(P(i).actionFrame))); }
void SpriteHyperDraw(i32 i) { ActionFrameDraw(i, ActionModel(164, LoopCell(P(i).actionFrame))); }

void SpriteActionRows() {
  GunRow(164, SpriteModelSet, SpriteUpdate, SpriteDraw);
  GunRow(165, nullptr, SpriteHyperUpdate, SpriteHyperDraw);
  // The guide and hyper dash forms borrow the draw methods of other actions.
  GunRow(166, nullptr, SpriteGuideUpdate, TrapThrowDraw);
  GunRow(167, nullptr, SpriteHyperDashUpdate, HyperStartDraw);
}
