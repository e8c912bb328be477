/*
 * Places bombs as missiles of type 130 and calls down others of type 135 that carry a target
 * point. The normal action counts the bombs already out before it adds one. The hyper action
 * starts as 161 and may hand over to 162 on its first frame; 161 drops three bombs around the
 * first lock, while 162 gathers up to four locks and gives each its own bomb. Both send their
 * bombs through AroundLocked and CallDown, which fall back to a random arena point when no enemy
 * is found.
 */
#include "game/player/bomber.h"

#include <cstddef>
#include <vector>

#include "engine/model.h"
#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy.h"
#include "game/player/action_model_set.h"
#include "game/player/gun.h"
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

struct Point {
  f32 x, y;
};

// A random point of the arena, x drawn first.
Point ArenaPoint() {
  const f32 w = gPlayState.arenaHalfWidth, h = gPlayState.arenaHalfHeight;
  const f32 x = GetRandomFloat(-w, w);
  const f32 y = GetRandomFloat(-h, h);
  return {x, y};
}

// The enemy of that locked serial while it stands, scattered by up to spread either way; else a
// random arena point.
Point AroundLocked(i32 serial, bool locked, f32 spread) {
  const i32 enemy = locked ? TargetGetEnemyIndex(serial) : -1;
  // Covers both no lock and a serial whose enemy is gone, so the table is never read out of range.
  if (enemy < 0 || enemy >= (i32)EnemyTable.size()) return ArenaPoint();
  const f32 ex = EnemyTable[(size_t)enemy].position[0], ey = EnemyTable[(size_t)enemy].position[1];
  const f32 dx = GetRandomFloat(-spread, spread);
  const f32 dy = GetRandomFloat(-spread, spread);
  return {ex + dx, ey + dy};
}

// A bomb that leaves her and flies to the point.
void CallDown(i32 i, Point to) {
  const Vector3 position = P(i).position;
  const i32 index = MissileCreate(position, 135, 0.0f, P(i).id, 1);
  // Every weapon type has a row; an index of -1 still writes nothing.
  if (index >= 0) {
    const f32 angle = GetRandomFloat(-kPi, kPi);
    MissileList[(size_t)index].heading = angle;
    const f32 extra = GetRandomFloat(0.0f, 5.0f);
    MissileList[(size_t)index].speed = 5.0f + extra;
    // The target point goes into anchorPoint; heading and speed above are random, so bombs called
    // down together spread out first.
    MissileList[(size_t)index].anchorPoint.x = to.x;
    MissileList[(size_t)index].anchorPoint.y = to.y;
  }
  SoundEffectPlay(48);
}

bool Locked(i32 i) { return P(i).lockOn && !P(i).lockedTargets.empty(); }

// The aim of both hyper forms: with no lock and no direction held it is pi, whatever the facing.
void BomberHyperAim(i32 i) {
  WeaponAimResolve(i);
  if (!Locked(i) && InputDirectionAngle(&gPlayState.input) > kTwoPi) P(i).aimAngle = kPi;
}

void BomberHyperOpening(i32 i) {
  HyperOpening(i);
  // Comes after HyperOpening so that the aim chosen here is the one that stands on frame 0.
  if (P(i).actionFrame == 0) BomberHyperAim(i);
}

// Five frames a cell: 0 to 4 play once, then 2 to 4 repeat, so frame 25 shows cell 2 and frame 40
// shows it again.
i32 LoopCell(i32 f) {
  const i32 k = f / 5;
  return k <= 4 ? k : 2 + (k - 5) % 3;
}

}  // namespace

i32 BomberCount(u32 playerId) {
  i32 n = 0;
  for (const MissileRecord& m : MissileList) n += m.owner == playerId && m.type == 130;
  return n;
}

void BomberModelSet(i32 variant) {
  ActionModelSetLoad(160, ActionModelPack(variant), "tesk_trap0%d", 0, 5);
  ActionModelSetLoad(163, "mdl\\addMdl2.dat", "sb_bombB0%d", 0, 10, 64.0f);
  ActionModelSetLoad(163, "mdl\\addMdl2.dat", "sb_bombB%d", 10, 8, 64.0f);
  for (i32 k = 6; k < 18; ++k)
    if (Model* m = ActionModel(163, k)) m->SetLightingMode(0x200, -1);
}

void BomberUpdate(i32 i) {
  const i32 n = BomberCount(P(i).id);
  const i32 f = P(i).actionFrame;
  // The aim is level and follows facingLeft alone; neither stick nor lock plays a part.
  if (f == 0) P(i).aimAngle = P(i).facingLeft == 1 ? 0.0f : kPi;
  if (f == 10) {
    // The count was taken before this bomb, so with two out a third is still set; with three out
    // just sound 4 plays.
    if (n < kLimit) {
      const Vector3 at{P(i).position.x, P(i).position.y + 50.0f, P(i).position.z};
      MissileCreate(at, 130, 0.0f, P(i).id, 1);
      EffectCreate(105, &at, kPi / 2.0f, (i32)P(i).id, 0);
      SoundEffectPlay(48);
    } else {
      SoundEffectPlay(4);
    }
  }
  ActionMotionStep(i);
  GunActionClose(i, 20, -1, 10);
}

void BomberHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    // The dash form takes over after the aim and the stop, before the bursts of this frame.
    BomberHyperAim(i);
    P(i).speed = 0.0f;
    if (GunDashWord() != 0) {
      P(i).action = 162;
      // Runs the other form at once so that frame 0 is not lost, then returns, or the opening and
      // the motion step would run twice.
      BomberHyperLockUpdate(i);
      return;
    }
  }
  BomberHyperOpening(i);
  if (f == 20 || f == 30 || f == 40) {
    const bool locked = Locked(i);
    const i32 serial = locked ? (i32)P(i).lockedTargets[0] : -1;
    CallDown(i, AroundLocked(serial, locked, 100.0f));
  }
  ActionMotionStep(i);
  GunActionClose(i, 60, -1, 35);
}

void BomberHyperLockUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  BomberHyperOpening(i);
  // Drops the old locks, so the four tries on frames 10, 13, 16 and 19 build a new list.
  if (f == 10) std::vector<u32>().swap(P(i).lockedTargets);
  if (f == 10 || f == 13 || f == 16 || f == 19) {
    // A failed try skips the remaining ones. The loop below reads actionFrame afresh, so the first
    // bomb falls in this same call.
    if (!TargetAcquireNearest(i)) P(i).actionFrame = 20;
  }
  for (size_t k = 0; k < 4; ++k) {
    // Bombs fall on frames 20, 28, 36 and 44, bomb k at lock k.
    if (P(i).actionFrame != 20 + 8 * (i32)k) continue;
    const bool locked = P(i).lockOn && P(i).lockedTargets.size() > k;
    const i32 serial = locked ? (i32)P(i).lockedTargets[k] : -1;
    CallDown(i, AroundLocked(serial, locked, 50.0f));
  }
  const i32 w = P(i).actionFrame;
  // The last lock's bomb falls on frame 8 * n + 12: two locks end at 28, four at 44. With no lock
  // one bomb still falls on frame 20 before the jump to 50.
  if (w < 50 && w >= 8 * (i32)P(i).lockedTargets.size() + 12) {
    TargetKeepFirst(i);
    P(i).actionFrame = 50;
  }
  ActionMotionStep(i);
  GunActionClose(i, 60, -1, 35);
}

void BomberDraw(i32 i) { ActionFrameDrawUpright(i, ActionModel(160, LoopCell(P(i).actionFrame))); }
void BomberHyperDraw(i32 i) { ActionFrameDraw(i, ActionModel(160, LoopCell(P(i).actionFrame))); }

void BomberActionRows() {
  GunRow(160, BomberModelSet, BomberUpdate, BomberDraw);
  GunRow(161, nullptr, BomberHyperUpdate, BomberHyperDraw);
  GunRow(162, nullptr, BomberHyperLockUpdate, BomberHyperDraw);
}
