/*
 * Lays and throws traps by adding missile records, type 50 for laid and type 51 for thrown. No
 * count is stored: TrapCount goes through MissileList on each plain update, and the plain forms
 * place nothing once three are out. A dash input on frame 0 turns the laying action 73 into the
 * throw 75, and the hyper 74 into 76. The hyper forms place four at frame 30 without asking for
 * the count.
 */
#include "game/player/trap.h"

#include <cstddef>

#include "engine/model.h"
#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/hyper.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/player/sub_weapon.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/input.h"
#include "game/shell/sound_effect.h"
#include "game/shell/target.h"
#include "game/shot/missile.h"

namespace {

constexpr i32 kLimit = 3;

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

bool Locked(i32 i) { return P(i).lockOn && !P(i).lockedTargets.empty(); }

// The first locked target's angle (pi once it is gone), else the fallback.
f32 LockAngleOr(i32 i, f32 fallback) {
  if (Locked(i)) return TargetAngleFromPlayer((i32)P(i).lockedTargets[0], i);
  return fallback;
}

void Lay(i32 i, f32 dx, f32 dy, TypeId type, f32 angle) {
  const Vector3 position{P(i).position.x + dx, P(i).position.y + dy, P(i).position.z};
  MissileCreate(position, type, angle, P(i).id, 1);
}

// The hyper forms' opening: the aim of frame 0 never reads the facing.
void TrapHyperOpening(i32 i) {
  const i32 f = P(i).actionFrame;
  // Runs first so that the aim written below on frame 0 is the one that stands.
  HyperOpening(i);
  if (f != 0) return;
  const f32 stick = InputDirectionAngle(&gPlayState.input);
  P(i).aimAngle = LockAngleOr(i, stick > kTwoPi ? kPi : stick);
}

// Counts up to last, then repeats span cells starting at from. With 4, 2 and 3, k = 4 gives 4, 5
// gives 2, 7 gives 4 and 8 gives 2 again. span must not be 0.
i32 LoopCell(i32 k, i32 last, i32 from, i32 span) { return k <= last ? k : from + (k - last - 1) % span; }

}  // namespace

i32 TrapCount(u32 playerId) {
  i32 n = 0;
  for (const MissileRecord& m : MissileList) n += m.owner == playerId && (m.type == 50 || m.type == 51);
  return n;
}

void TrapModelSet(i32 variant) {
  ActionModelSetLoad(73, ActionModelPack(variant), "tesk_trap0%d", 0, 5);
  ActionModelSetLoad(77, "mdl\\teskAddMdl.dat", "tesk_trapM0%d", 0, 5);
  ActionModelSetLoad(78, "mdl\\teskAddMdl.dat", "tesk_trapF0%d", 0, 2, 256.0f);
  for (i32 k : {3, 4})
    if (Model* m = ActionModel(77, k)) m->SetLightingMode(0x200, -1);
}

void TrapUpdate(i32 i) {
  const i32 n = TrapCount(P(i).id);
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    if (GunDashWord() != 0) {
      P(i).action = 75;
      TrapThrowUpdate(i);
      return;
    }
    P(i).aimAngle = P(i).facingLeft == 1 ? 0.0f : kPi;
  }
  if (f == 10) {
    // n was counted before this trap, so with two out the third is still laid; with three the
    // other sound plays and nothing is added.
    if (n < kLimit) {
      // The trap takes inputAngle, not the aim that frame 0 set from the facing.
      Lay(i, 0.0f, 0.0f, 50, P(i).inputAngle);
      SoundEffectPlay(48);
    } else {
      SoundEffectPlay(4);
    }
  }
  ActionMotionStep(i);
  GunActionClose(i, 20, -1, 10);
}

void TrapThrowUpdate(i32 i) {
  const i32 n = TrapCount(P(i).id);
  const i32 f = P(i).actionFrame;
  if (f == 0) WeaponAimResolve(i);
  if (f == 15) {
    if (n < kLimit) {
      // The lock is read again at release, so the throw goes to where the target is now, not where
      // it was on frame 0.
      Lay(i, 0.0f, 0.0f, 51, LockAngleOr(i, P(i).aimAngle));
      SoundEffectPlay(48);
    } else {
      SoundEffectPlay(4);
    }
  }
  GunDashStep(i);
  GunActionClose(i, 30, -1, 22);
}

void TrapHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  // Branches before the opening, because TrapHyperThrowUpdate calls HyperOpening itself and it
  // would otherwise run twice on frame 0.
  if (f == 0 && GunDashWord() != 0) {
    P(i).action = 76;
    TrapHyperThrowUpdate(i);
    return;
  }
  TrapHyperOpening(i);
  if (f == 30) {
    // The hyper lays its cross whatever the count.
    const f32 angle = P(i).inputAngle;
    Lay(i, 150.0f, 0.0f, 50, angle);
    Lay(i, -150.0f, 0.0f, 50, angle);
    Lay(i, 0.0f, 150.0f, 50, angle);
    Lay(i, 0.0f, -150.0f, 50, angle);
    SoundEffectPlay(48);
  }
  ActionMotionStep(i);
  GunActionClose(i, 40, -1, 35);
}

void TrapHyperThrowUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  // Worked out before HyperOpening and applied after it, so pi replaces whatever aim the opening
  // leaves.
  const bool aimFallsBack = f == 0 && !Locked(i) && InputDirectionAngle(&gPlayState.input) > kTwoPi;
  HyperOpening(i);
  if (aimFallsBack) P(i).aimAngle = kPi;
  if (f == 30) {
    const f32 a = LockAngleOr(i, P(i).aimAngle);
    // The fan is even about the aim with none straight along it: an aim of 0 gives 0.9, 0.4, -0.4
    // and -0.9.
    for (f32 turn : {0.9f, 0.4f, -0.4f, -0.9f}) Lay(i, 0.0f, 0.0f, 51, a + turn);
    SoundEffectPlay(48);
  }
  ActionMotionStep(i);
  GunActionClose(i, 40, -1, 35);
}

void TrapDraw(i32 i) { ActionFrameDrawUpright(i, ActionModel(73, LoopCell(P(i).actionFrame / 5, 4, 2, 3))); }
void TrapHyperDraw(i32 i) { ActionFrameDraw(i, ActionModel(73, LoopCell(P(i).actionFrame / 5, 4, 2, 3))); }
// Three frames to a cell; after cell 5 it loops through 2 to 5.
void TrapThrowDraw(i32 i) { ActionFrameDraw(i, ActionModel(16, LoopCell(P(i).actionFrame / 3, 5, 2, 4))); }

void TrapActionRows() {
  GunRow(73, TrapModelSet, TrapUpdate, TrapDraw);
  GunRow(74, nullptr, TrapHyperUpdate, TrapHyperDraw);
  GunRow(75, nullptr, TrapThrowUpdate, TrapThrowDraw);
  GunRow(76, nullptr, TrapHyperThrowUpdate, HyperStartDraw);
}
