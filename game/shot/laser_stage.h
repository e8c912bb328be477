// The shared steps of the stage lasers' behaviours (types 1000 and up): owner rules, follow,
// the segment row and the end of a laser. Every helper takes the laser's index and looks the
// record up again, since creators may move LaserList.
#pragma once
#include <cstddef>

#include "engine/matrix.h"
#include "engine/types.h"
#include "game/shell/geometry.h"
#include "game/shot/laser.h"

inline LaserRecord& LaserAt(i32 index) { return LaserList[(size_t)index]; }

// The point d along the beam; z stays 0 as segments need it.
Vector3 LaserPointAlong(const LaserRecord& l, f32 d);

enum LaserOwnerRule { LaserOwnerPresent, LaserOwnerHittable };
// Index of the owning enemy in EnemyTable when the rule holds, else -1.
i32 LaserOwnerIndex(i32 index, LaserOwnerRule rule);

// pos := the owner's position (and angle := its heading when withHeading), then the offset
// (along, across) turned by the angle is added.
void LaserFollow(i32 index, i32 enemyIndex, bool withHeading, f32 along, f32 across);

// Tests on a row's points: a stop ends the row at the first failure, a skip leaves the point out.
enum LaserRowTest { LaserRowAll, LaserRowStopView, LaserRowSkipView, LaserRowStopArena };

struct LaserRowSpec {
  f32 start, end, step;
  HitShape shape;
  i32 dodge;
  i32 damage;
  f32 knockBack;
  LaserRowTest test;
  f32 margin;
};

// Empties the segments and lays the row out along the beam.
void LaserBuildRow(i32 index, const LaserRowSpec& row);

// Erases the laser; the index LaserUpdate goes on from.
i32 LaserStageErase(i32 index);
// age += 1, then erased once age passes the last age.
i32 LaserAgeEnd(i32 index, i32 lastAge);
// Appends the next type at the laser's place (side 2), plays the sound, erases the old one.
i32 LaserHandOver(i32 index, i32 nextType, i32 sound);

// Per stage: the index to go on from; a type the stage does not know is returned unchanged.
i32 LaserUpdateStage2(i32 index);
i32 LaserUpdateStage3(i32 index);
i32 LaserUpdateStage4(i32 index);
i32 LaserUpdateStage5(i32 index);
i32 LaserUpdateStage6(i32 index);
i32 LaserUpdateStage7(i32 index);
i32 LaserUpdateStage8(i32 index);
// The charge beams 6000, 6990, 7000 and 7001, one family across stages 6 and 7.
i32 LaserChargeBeam(i32 index);
