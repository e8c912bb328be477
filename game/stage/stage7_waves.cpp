// The enemies of stage 7: the great boss's first form (a tree of 48 records around its core), the
// group that holds the core of the later battle, and the records the boss's parts ask for.
#include <stddef.h>

#include <vector>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "game/enemy/enemy_table.h"
#include "game/stage/stage.h"
#include "game/stage/stage_director.h"

namespace {

// A reset record with what every record of this stage shares: mirror 0, no parent, one size,
// routine and HP, and the motion the table gives.
EnemyRecord Base(i32 kind, i32 routine, i32 hp, i32 size, i32 motion) {
  EnemyRecord e;
  EnemyRecordReset(&e);
  e.kind = kind;
  e.routine = routine;
  e.hp = e.maxHp = hp;
  e.sizeClass = size;
  e.motion = motion;
  e.mirror = 0;
  return e;
}

void Shape(EnemyRecord& e, f32 halfWidth, f32 halfLength, f32 radius) {
  e.hitShape.shape.halfWidth = halfWidth;
  e.hitShape.shape.halfLength = halfLength;
  e.hitShape.shape.radius = radius;
}

// A solid part that stops shots but takes no damage and cannot be locked on to.
void Solid(EnemyRecord& e) {
  e.invulnerable = 1;
  e.visible = 0;
  e.hitMask = 2;
}

i32 Finish(i32 event, i32 result) {
  WriteLog("敵を作成[%d] index=[%d]\n", event, result);
  return result;
}

// Appends the records in order; the result is the first one's index.
i32 AppendAll(i32 event, std::vector<EnemyRecord>& rows) {
  i32 result = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    EnemyTable.push_back(rows[i]);
    if (i == 0) result = (i32)EnemyTable.size() - 1;
  }
  return Finish(event, result);
}

// Rows of the first form, 0-based: the root, its frame, ten spines, the arm base, the core, two
// fixed parts, two arms of four mounts (fixed IDs 20-23 and 30-33), their guarded pods, their
// covers and the two sets of four pod cores.
enum : size_t {
  kRoot = 0,
  kFrame = 1,
  kSpine = 2,    // 10 records
  kArmBase = 12,
  kCore = 13,
  kShield = 14,
  kBody = 15,
  kMountA = 16,  // 4 records, IDs 20-23
  kMountB = 20,  // 4 records, IDs 30-33
  kPodA = 24,
  kPodB = 28,
  kCoverA = 32,
  kCoverB = 36,
  kPodCoreA = 40,
  kPodCoreB = 44,
  kFirstFormRows = 48
};

i32 MakeFirstForm(i32 event) {
  std::vector<EnemyRecord> r((size_t)kFirstFormRows);
  r[kRoot] = Base(1000, 1000, 9999, 3, 0);
  Shape(r[kRoot], 0.0f, 5000.0f, 5000.0f);
  r[kFrame] = Base(1001, 1001, 9999, 3, 0);
  for (size_t i = 0; i < 10; ++i) {
    r[kSpine + i] = Base(1030, 1030, 9999, 3, 1);
    r[kSpine + i].subStep = 100;
  }
  r[kArmBase] = Base(1040, 1040, 9999, 3, 1);
  r[kArmBase].visible = 0;
  r[kCore] = Base(1010, 1010, 15000, 3, 1);
  Shape(r[kCore], 0.0f, 0.0f, 100.0f);
  r[kShield] = Base(1015, 1015, 9999, 3, 0);
  Solid(r[kShield]);
  r[kBody] = Base(1020, 0, 9999, 3, 0);
  for (size_t i = 0; i < 4; ++i) {
    EnemyRecord* mounts[2] = {&r[kMountA + i], &r[kMountB + i]};
    const i32 kinds[2] = {1041, 1045};
    for (int s = 0; s < 2; ++s) {
      *mounts[s] = Base(kinds[s], kinds[s], 9999, 3, 0);
      mounts[s]->visible = 0;
      mounts[s]->jointOffset[0] = 435.0f;
    }
    r[kPodA + i] = Base(1050, 1050, 500, 3, 1);
    r[kPodB + i] = Base(1055, 1055, 500, 3, 1);
    for (EnemyRecord* pod : {&r[kPodA + i], &r[kPodB + i]}) {
      pod->score = 1000;
      pod->reward = 10;
      pod->guard = 1;
      Shape(*pod, 0.0f, 0.0f, 60.0f);
    }
    r[kCoverA + i] = Base(1070, 1070, 9999, 2, 2);
    r[kCoverA + i].visible = 0;
    r[kCoverB + i] = Base(1075, 1075, 9999, 2, 2);
    r[kCoverB + i].visible = 0;
    r[kPodCoreA + i] = Base(1060, 1060, 9999, 3, 1);
    Solid(r[kPodCoreA + i]);
    r[kPodCoreB + i] = Base(1060, 1060, 9999, 3, 1);
    Solid(r[kPodCoreB + i]);
  }

  // The order of making fixes the issued IDs and the draws a replay depends on.
  r[kRoot].uniqueId = EnemyIssueUniqueId();
  r[kFrame].uniqueId = EnemyIssueUniqueId();
  r[kCore].uniqueId = BossUniqueId;
  r[kShield].uniqueId = EnemyIssueUniqueId();
  r[kBody].uniqueId = EnemyIssueUniqueId();
  for (size_t i = 0; i < 10; ++i) {
    EnemyRecord& s = r[kSpine + i];
    const f32 turn = GetRandomFloat(-0.1f, 0.1f);
    s.angle = 1.6f - 0.5f * (f32)i + turn;
    s.age = GetRandomInt(0, 300);
    s.uniqueId = EnemyIssueUniqueId();
  }
  r[kArmBase].uniqueId = EnemyIssueUniqueId();
  for (size_t i = 0; i < 4; ++i) {
    r[kMountA + i].uniqueId = 20 + (i32)i;
    r[kMountB + i].uniqueId = 30 + (i32)i;
  }
  for (size_t first : {(size_t)kPodA, (size_t)kPodB, (size_t)kPodCoreA, (size_t)kPodCoreB, (size_t)kCoverA, (size_t)kCoverB})
    for (size_t i = 0; i < 4; ++i) r[first + i].uniqueId = EnemyIssueUniqueId();
  for (size_t i = 0; i < 10; ++i) {
    const f32 joint = GetRandomFloat(-15.0f, 15.0f);
    r[kSpine + i].jointOffset[0] = 250.0f + joint;
  }

  r[kFrame].parentId = r[kRoot].uniqueId;
  for (size_t i = kSpine; i <= kBody; ++i) r[i].parentId = r[kFrame].uniqueId;
  for (size_t i = 0; i < 4; ++i) {
    r[kMountA + i].parentId = r[kArmBase].uniqueId;
    r[kMountB + i].parentId = r[kArmBase].uniqueId;
    r[kPodA + i].parentId = r[kMountA + i].uniqueId;
    r[kPodB + i].parentId = r[kMountB + i].uniqueId;
    r[kCoverA + i].parentId = r[kMountA + i].uniqueId;
    r[kCoverB + i].parentId = r[kMountB + i].uniqueId;
    r[kPodCoreA + i].parentId = r[kPodA + i].uniqueId;
    r[kPodCoreB + i].parentId = r[kPodB + i].uniqueId;
  }
  return AppendAll(event, r);
}

// The group of the later battle's core; the core starts at a third of its HP.
i32 MakeCoreGroup(i32 event) {
  std::vector<EnemyRecord> r(4);
  r[0] = Base(5000, 5000, 9999, 3, 0);
  r[1] = Base(5100, 5100, 24000, 2, 0);
  r[1].hp = 8000;
  Shape(r[1], 0.0f, 0.0f, 50.0f);
  r[1].pivotOffset[0] = 400.0f;
  r[2] = Base(5200, 200, 9999, 3, 0);
  r[3] = Base(5150, 0, 9999, 3, 0);
  r[3].position[0] = 10000.0f;
  r[3].position[1] = 10000.0f;
  r[3].hittable = 1;
  Solid(r[3]);
  Shape(r[3], 0.0f, 0.0f, 430.0f);
  for (EnemyRecord& e : r) e.drawLayer = EnemyLayerMiddle;
  r[0].uniqueId = EnemyIssueUniqueId();
  r[1].uniqueId = BossUniqueId;
  r[3].uniqueId = EnemyIssueUniqueId();
  r[2].uniqueId = EnemyIssueUniqueId();
  for (size_t i = 1; i < 4; ++i) r[i].parentId = r[0].uniqueId;
  return AppendAll(event, r);
}

i32 MakeGate(i32 event) {
  std::vector<EnemyRecord> r(4);
  r[0] = Base(2110, 2110, 9999, 2, 0);
  r[0].scaleX = 1.5f;
  Shape(r[0], 80.0f, 48.0f, 0.0f);
  for (size_t i = 1; i < 3; ++i) {
    r[i] = Base(2112, 0, 9999, 2, 0);
    r[i].hittable = 1;
    Solid(r[i]);
    Shape(r[i], 0.0f, 0.0f, 80.0f);
  }
  r[1].pivotOffset[0] = -80.0f;
  r[2].pivotOffset[0] = 80.0f;
  r[3] = Base(2111, 0, 9999, 2, 0);
  r[3].hittable = 1;
  Solid(r[3]);
  Shape(r[3], 120.0f, 80.0f, 0.0f);
  for (EnemyRecord& e : r) {
    e.position[0] = 1000.0f;
    e.position[1] = 1000.0f;
    e.uniqueId = EnemyIssueUniqueId();
  }
  for (size_t i = 1; i < 4; ++i) r[i].parentId = r[0].uniqueId;
  return AppendAll(event, r);
}

i32 MakeSingle(i32 event) {
  std::vector<EnemyRecord> r(1);
  EnemyRecord& e = r[0];
  switch (event) {
    case 2000:
      e = Base(2000, 2000, 180, 1, 0);
      e.drawLayer = EnemyLayerMiddle;
      Shape(e, 0.0f, 0.0f, 30.0f);
      break;
    case 2010:
      e = Base(2010, 2010, 9999, 1, 2);
      break;
    case 2100:
      e = Base(2100, 2100, 9999, 2, 0);
      e.position[0] = 1000.0f;
      e.position[1] = 1000.0f;
      e.hittable = 1;
      Solid(e);
      Shape(e, 100.0f, 50.0f, 0.0f);
      break;
    case 2300:
    case 2350:
      e = Base(event, event, 150, 1, 0);
      Shape(e, 0.0f, 0.0f, 30.0f);
      e.scaleX = 0.25f;
      e.scaleY = 0.0f;
      break;
    default:  // 3000, 3005
      e = Base(event, event, 200, 1, 0);
      Shape(e, 20.0f, 50.0f, 0.0f);
      e.scaleX = 0.25f;
      e.scaleY = 0.0f;
      break;
  }
  e.uniqueId = EnemyIssueUniqueId();
  return AppendAll(event, r);
}

}  // namespace

i32 EnemyCreateStage7(i32 event) {
  switch (event) {
    case 1000: return MakeFirstForm(event);
    case 5000: return MakeCoreGroup(event);
    case 2110: return MakeGate(event);
    case 2000:
    case 2010:
    case 2100:
    case 2300:
    case 2350:
    case 3000:
    case 3005: return MakeSingle(event);
    default: return StageCreateUnknown(event);
  }
}
