/*
 * Lets the heroine set out pods, send them off and use them in a hyper. A pod is an entry in
 * MissileList with her id as owner, so there is no list of pods here: PodCount counts them anew,
 * and a change of type gives them new orders. They are created as type 60, become 63 when sent and
 * 62 in the hyper. PodActionRows enters the three actions, 79 to 81, in the table.
 */
#include "game/player/pod.h"

#include <cstddef>

#include "engine/model.h"
#include "game/enemy/enemy.h"
#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shell/target.h"
#include "game/shot/missile.h"

namespace {

constexpr i32 kFirst = 79;
constexpr i32 kLimit = 5;

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

bool IsPod(TypeId t) { return t >= 60 && t <= 69 && t != 64; }
bool Locked(i32 i) { return P(i).lockOn && !P(i).lockedTargets.empty(); }

// Cells 0 to 5 play once, then 2 to 5 repeat: k = 6 gives 2, k = 9 gives 5, k = 10 gives 2.
i32 LoopCell(i32 k) { return k <= 5 ? k : 2 + (k - 6) % 4; }

}  // namespace

i32 PodCount(u32 playerId) {
  i32 n = 0;
  for (const MissileRecord& m : MissileList) n += m.owner == playerId && IsPod(m.type);
  return n;
}

void PodModelSet(i32 variant) {
  const char* pack = ActionModelPack(variant);
  ActionModelSetLoad(79, pack, "tesk_pod0%d", 0, 6);
  ActionModelSetLoad(81, pack, "tesk_bazooka%d", 10, 6);
  ActionModelSetLoad(82, "mdl\\teskAddMdl.dat", "tesk_podP0%d", 0, 9, 48.0f);
  for (i32 k = 0; k < 9; ++k) {
    Model* m = ActionModel(82, k);
    // Cells 0, 3 and 6 keep the lighting they were loaded with.
    if (!m || k % 3 == 0) continue;
    m->SetLightingMode(0x100, -1);
    m->RebuildShader(-1);
  }
  ActionModelSetLoad(83, "mdl\\teskAddMdl.dat", "tesk_podSys", 0, 1);
}

void PodUpdate(i32 i) {
  const i32 n = PodCount(P(i).id);
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    if (GunDashWord() != 0) {
      P(i).action = 81;
      // Called directly so that the send action still gets its frame 0, where it resolves the aim;
      // otherwise a frame would pass first.
      PodSendUpdate(i);
      return;
    }
    // Left or right only: toward a locked enemy that still stands, else pi.
    P(i).aimAngle = kPi;
    if (Locked(i)) {
      const i32 enemy = TargetGetEnemyIndex((i32)P(i).lockedTargets[0]);
      if (enemy >= 0 && enemy < (i32)EnemyTable.size())
        P(i).aimAngle = P(i).position.x <= EnemyTable[(size_t)enemy].position[0] ? 0.0f : kPi;
    }
  }
  if (f == 19) {
    if (n < kLimit) {
      // Pod n always leaves at the same angle: pi/2, then alternately below and above.
      const f32 a = n % 2 == 0 ? kPi / 2.0f + (f32)(n / 2) * 0.9f : kPi / 2.0f - (f32)((n + 1) / 2) * 0.9f;
      const Vector3 position = P(i).position;
      const i32 index = MissileCreate(position, 60, a, P(i).id, 1);
      // For a pod, hitPoints is set to its number, 0 to 4.
      if (index >= 0) MissileList[(size_t)index].hitPoints = n;
      SoundEffectPlay(48);
    } else {
      SoundEffectPlay(4);
    }
  }
  // Goes back to repeat the launch: the motion step makes it frame 6, and frame 19 comes round 15
  // updates after the last one. n is counted afresh, so the fifth pod ends the loop.
  if (f == 20 && n < kLimit && GunButton(i, kFirst) != 0) P(i).actionFrame = 5;
  ActionMotionStep(i);
  GunActionClose(i, 40, -1, 25);
}

void PodSendUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) WeaponAimResolve(i);
  if (f == 10) {
    const u32 id = P(i).id;
    const f32 aim = P(i).aimAngle;
    const bool locked = Locked(i);
    const i32 target = locked ? TargetGetEnemyId((i32)P(i).lockedTargets[0]) : -1;
    for (MissileRecord& m : MissileList) {
      // Pods already sent are type 63 and keep their course.
      if (m.type != 60 || m.owner != id || m.age >= 10000) continue;
      m.speed = 12.0f;
      m.heading = aim;
      m.facing = aim;
      m.type = 63;
      // Without a lock the old target stays in place; the heading alone follows the aim.
      if (locked) m.target = (ObjectHandle)target;
    }
    SoundEffectPlayTimed(48, 2);
  }
  GunDashStep(i);
  GunActionClose(i, 30, -1, 22);
}

// At frame 20 it branches on the pods in play: with none it creates five, 72 degrees apart;
// otherwise it turns those present into type 62 and starts their age at 0.
void PodHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  HyperOpening(i);
  if (f == 20) {
    const u32 id = P(i).id;
    const i32 n = PodCount(id);
    if (n == 0) {
      for (i32 k = 0; k < kLimit; ++k) {
        const Vector3 position = P(i).position;
        const i32 index = MissileCreate(position, 60, (f32)k * kTwoPi / 5.0f, id, 1);
        // A failed creation skips that pod and the rest still come.
        if (index < 0) continue;
        MissileList[(size_t)index].hitPoints = k;
        MissileList[(size_t)index].age = 15 * k;  // the new pods do not act in step
      }
    } else {
      const bool locked = Locked(i);
      const i32 target = locked ? TargetGetEnemyId((i32)P(i).lockedTargets[0]) : -1;
      for (MissileRecord& m : MissileList) {
        if (!IsPod(m.type) || m.owner != id || m.age >= 10000) continue;
        m.type = 62;
        m.age = 0;
        if (locked) m.target = (ObjectHandle)target;
      }
    }
  }
  ActionMotionStep(i);
  GunActionClose(i, 70, -1, 50);
}

void PodDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  // Holds cell 0 for 10 frames, then changes every 4: frame 14 shows cell 1 and frame 34 is back
  // at cell 2.
  ActionFrameDraw(i, ActionModel(79, f < 10 ? 0 : LoopCell((f - 10) / 4)));
}
void PodSendDraw(i32 i) { ActionFrameDraw(i, ActionModel(81, LoopCell(P(i).actionFrame / 5))); }
void PodHyperDraw(i32 i) { ActionFrameDraw(i, ActionModel(79, LoopCell(P(i).actionFrame / 5))); }

void PodActionRows() {
  GunRow(79, PodModelSet, PodUpdate, PodDraw);
  // No model loader here or below, since PodModelSet loads the sets for all three actions.
  GunRow(80, nullptr, PodHyperUpdate, PodHyperDraw);
  GunRow(81, nullptr, PodSendUpdate, PodSendDraw);
}
