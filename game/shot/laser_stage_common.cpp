/*
 * Provides the steps that the stage lasers are built from and routes each laser to its stage by
 * the thousands of its type. A typical update looks up the owner, follows it, rebuilds the segment
 * row from the new position and angle, and ends by raising the age. Following must come before
 * building, since segments copy the laser's angle. Functions that may erase return index - 1 in
 * that case, so that adding 1 leads to the record that moved into the slot.
 */
#include <cmath>

#include "game/enemy/enemy_table.h"
#include "game/shell/play_hud.h"
#include "game/shell/sound_effect.h"
#include "game/shot/laser_stage.h"

Vector3 LaserPointAlong(const LaserRecord& l, f32 d) {
  return {l.pos.x + d * std::cos(l.angle), l.pos.y + d * std::sin(l.angle), 0.0f};
}

i32 LaserOwnerIndex(i32 index, LaserOwnerRule rule) {
  i32 e = EnemyFindById((i32)LaserAt(index).owner);
  if (e < 0) return -1;
  // The stricter rule treats an enemy that cannot be hit as no owner, which makes the callers
  // erase their beam.
  if (rule == LaserOwnerHittable && EnemyTable[(size_t)e].hittable != 1) return -1;
  return e;
}

void LaserFollow(i32 index, i32 enemyIndex, bool withHeading, f32 along, f32 across) {
  const EnemyRecord& e = EnemyTable[(size_t)enemyIndex];
  LaserRecord& l = LaserAt(index);
  l.pos = {e.position[0], e.position[1], e.position[2]};
  if (withHeading) l.angle = e.angle;
  // The offset is turned by the laser's angle after any heading was copied, so along and across
  // are relative to the beam.
  f32 offset[2] = {along, across};
  VectorRotate(offset, l.angle);
  l.pos.x += offset[0];
  l.pos.y += offset[1];
}

void LaserBuildRow(i32 index, const LaserRowSpec& row) {
  LaserRecord& l = LaserAt(index);
  l.segments.clear();
  for (f32 d = row.start; d < row.end; d += row.step) {
    Vector3 p = LaserPointAlong(l, d);
    // The tests differ on failure: two of them end the row at the first point outside, while the
    // remaining one leaves a gap and goes on.
    if (row.test == LaserRowStopArena) {
      if (!GameInArena(&p.x, row.margin)) break;
    } else if (row.test != LaserRowAll && !GameInView(&p.x, row.margin)) {
      if (row.test == LaserRowStopView) break;
      continue;
    }
    LaserSegment s{};
    s.shape = row.shape;
    s.dodge = row.dodge;
    s.damage = row.damage;
    s.knockBack = row.knockBack;
    s.angle = l.angle;
    s.pos = p;
    l.segments.push_back(s);
  }
}

i32 LaserStageErase(i32 index) {
  LaserErase(index);
  return index - 1;
}

i32 LaserAgeEnd(i32 index, i32 lastAge) {
  LaserAt(index).age += 1;
  return LaserAt(index).age > lastAge ? LaserStageErase(index) : index;
}

i32 LaserHandOver(i32 index, i32 nextType, i32 sound) {
  // Copies: LaserCreate may move the record.
  Vector3 pos = LaserAt(index).pos;
  f32 angle = LaserAt(index).angle;
  u32 owner = LaserAt(index).owner;
  LaserCreate(nextType, &pos, angle, owner, 2);
  SoundEffectPlay(sound);
  // The old record is erased last, after its values have served to create the successor.
  return LaserStageErase(index);
}

i32 LaserUpdateStage(i32 index) {
  switch (LaserAt(index).type / 1000) {
    case 2: return LaserUpdateStage2(index);
    case 3: return LaserUpdateStage3(index);
    case 4: return LaserUpdateStage4(index);
    case 5: return LaserUpdateStage5(index);
    case 6: return LaserUpdateStage6(index);
    case 7: return LaserUpdateStage7(index);
    case 8: return LaserUpdateStage8(index);
    default: return index;
  }
}
