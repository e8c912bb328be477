// The records of stage 8 and of the battles of stages 17 and 18: the two bosses, the two figures
// that stand for them in the scenes, and what the second boss summons. One record per event.
#include "engine/app_frame.h"
#include "game/enemy/enemy_table.h"
#include "game/shell/game_scene.h"
#include "game/stage/stage.h"
#include "game/stage/stage_director.h"

namespace {

i32 Make(i32 event, i32 kind, i32 routine, i32 hp, f32 halfWidth, f32 halfLength, f32 radius, u8 hittable, i32 size,
         i32 layer, u8 targetable, u8 edgeArrow, i32 fixedId) {
  EnemyRecord e;
  EnemyRecordReset(&e);
  e.kind = kind;
  e.routine = routine;
  e.hp = e.maxHp = hp;
  e.hitShape.shape.halfWidth = halfWidth;
  e.hitShape.shape.halfLength = halfLength;
  e.hitShape.shape.radius = radius;
  e.hittable = hittable;
  e.sizeClass = size;
  e.drawLayer = layer;
  e.visible = targetable;
  e.edgeArrow = edgeArrow;
  e.mirror = 0;
  e.motion = 0;
  e.uniqueId = fixedId != 0 ? fixedId : EnemyIssueUniqueId();
  EnemyTable.push_back(e);
  const i32 result = (i32)EnemyTable.size() - 1;
  WriteLog("敵を作成[%d] index=[%d]\n", event, result);
  return result;
}

}  // namespace

i32 EnemyCreateStage8(i32 event) {
  switch (event) {
    case 100: return Make(event, 100, 0, 9999, 0, 0, 30, 0, 1, 64, 1, 0, 0);
    case 200: return Make(event, 200, 0, 9999, 0, 0, 30, 0, 1, 64, 1, 0, 0);
    case 1000: return Make(event, 1000, 0, 9000, 0, 0, 30, 1, 1, 64, 1, 0, BossUniqueId);
    case 2000: {
      const i32 hp = gPlayState.difficulty == 3 ? 9000 : 7500;
      return Make(event, 2000, 0, hp, 0, 0, 30, 1, 1, 64, 1, 0, BossUniqueId);
    }
    case 2200: return Make(event, 2200, 2200, 280, 40, 20, 0, 0, 1, 128, 0, 1, 0);
    case 2300: return Make(event, 2302, 2300, 2300, 0, 0, 0, 0, 2, 128, 0, 0, 0);
    default: return StageCreateUnknown(event);
  }
}
