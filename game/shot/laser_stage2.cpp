// Stage 2: an enemy's beam and its aiming line.
#include "game/effect/effect.h"
#include "game/shot/laser_stage.h"

// Erases the laser when its owner fails the hittable rule; otherwise it follows 30 ahead along the
// owner's heading. Type 2000 lays segments of radius 30 and damage 2, while 2001 lays a row with
// no shape or damage.
i32 LaserUpdateStage2(i32 index) {
  i32 type = LaserAt(index).type;
  if (type != 2000 && type != 2001) return index;
  i32 e = LaserOwnerIndex(index, LaserOwnerHittable);
  if (e < 0) return LaserStageErase(index);
  LaserFollow(index, e, true, 30.0f, 0.0f);
  if (type == 2000) {
    if (LaserAt(index).age % 5 == 0) {
      Vector3 pos = LaserAt(index).pos;
      EffectCreate(120, &pos, LaserAt(index).angle, (i32)LaserAt(index).owner, 0);
    }
    LaserBuildRow(index, {0.0f, 1000.0f, 20.0f, {0.0f, 0.0f, 30.0f}, 0, 2, 4.0f, LaserRowAll, 0.0f});
    return LaserAgeEnd(index, 100);
  }
  LaserBuildRow(index, {0.0f, 1000.0f, 20.0f, {0.0f, 0.0f, 0.0f}, 0, 0, 0.0f, LaserRowAll, 0.0f});
  return LaserAgeEnd(index, 50);
}
