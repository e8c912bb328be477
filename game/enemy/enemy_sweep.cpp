/*
 * Walks the enemy table for records whose parent ID no longer matches any record, and settles each
 * by its kind. Every stage from 0 to 7 has a table of kind ranges; Sweep looks the orphan up there
 * and hands its index and fate to Settle, which changes or erases the record and says where the
 * walk goes on. The fates work directly on the shared EnemyTable, so an erase moves the later
 * records down. Orphans of a kind without a row stay as they are.
 */
#include "game/enemy/enemy_sweep.h"

#include <cmath>

#include "engine/matrix.h"
#include "game/enemy/enemy_table.h"
#include "game/shell/game_scene.h"
#include "game/shell/play_hud.h"
#include "game/shot/missile.h"

namespace {

enum class Fate {
  Defeat,         // the stage's defeat hook, then erased
  Erase,          // erased without a reaction
  DefeatInArena,  // the defeat hook only inside the arena (margin 50), erased in any case
  FreeStage4,     // set free, flying off along its joint
  FreeStage6,     // set free, no longer solid
  FreeStage6Loose,
  Missile,        // replaced by a missile with its hit points, unless a wreck
};

// Columns: the first and last kind (both included) and what becomes of such an orphan.
struct SweepRow {
  i32 first, last;
  Fate fate;
};

const SweepRow kStage0[] = {{101, 102, Fate::Defeat}};
const SweepRow kStage1[] = {
    {101, 102, Fate::Defeat}, {201, 202, Fate::Defeat}, {301, 303, Fate::Defeat},
    {501, 501, Fate::Defeat}, {505, 507, Fate::Defeat},
};
const SweepRow kStage2[] = {
    {101, 103, Fate::Defeat}, {201, 203, Fate::Defeat}, {251, 253, Fate::Defeat},
    {301, 302, Fate::Defeat}, {501, 503, Fate::Defeat}, {505, 505, Fate::Defeat},
};
const SweepRow kStage3[] = {
    {101, 104, Fate::Defeat}, {111, 114, Fate::Defeat}, {301, 303, Fate::Defeat},
    {501, 505, Fate::Defeat}, {201, 202, Fate::DefeatInArena},
};
const SweepRow kStage4[] = {
    {101, 102, Fate::Defeat}, {2005, 2005, Fate::Defeat}, {401, 402, Fate::Erase},   {405, 405, Fate::Erase},
    {410, 411, Fate::Erase},  {2010, 2010, Fate::FreeStage4}, {2020, 2020, Fate::FreeStage4},
};
const SweepRow kStage5[] = {
    {101, 103, Fate::Defeat}, {151, 153, Fate::Defeat}, {301, 302, Fate::Defeat},
    {401, 402, Fate::Defeat}, {601, 604, Fate::Defeat}, {501, 503, Fate::Erase},
};
const SweepRow kStage6[] = {
    {101, 104, Fate::Defeat},         {151, 154, Fate::Defeat},         {201, 201, Fate::Defeat},
    {301, 305, Fate::Defeat},         {710, 710, Fate::Defeat},         {703, 703, Fate::Erase},
    {202, 203, Fate::Missile},        {701, 702, Fate::FreeStage6},     {750, 750, Fate::FreeStage6Loose},
    {760, 761, Fate::FreeStage6Loose},
};
const SweepRow kStage7[] = {
    {1001, 1001, Fate::Defeat}, {1015, 1015, Fate::Defeat}, {1020, 1020, Fate::Defeat},
    {1030, 1030, Fate::Defeat}, {1010, 1010, Fate::Erase},  {1040, 1041, Fate::Erase},
    {1045, 1045, Fate::Erase},  {1050, 1050, Fate::Erase},  {1055, 1055, Fate::Erase},
    {1060, 1060, Fate::Erase},  {1070, 1070, Fate::Erase},  {1075, 1075, Fate::Erase},
    {2111, 2112, Fate::Erase},  {5000, 5000, Fate::Erase},  {5100, 5100, Fate::Erase},
    {5150, 5150, Fate::Erase},  {5200, 5200, Fate::Erase},
};

// Both ends of a range count, and no kind stands in two rows of one table, so the row order does
// not matter. In stage 2, kind 504 falls between 501-503 and 505 and gets null.
const SweepRow* FindRow(const SweepRow* rows, size_t count, i32 kind) {
  for (size_t r = 0; r < count; ++r)
    if (kind >= rows[r].first && kind <= rows[r].last) return &rows[r];
  return nullptr;
}

void Erase(i32 i) { EnemyTable.erase(EnemyTable.begin() + i); }

void Defeat(i32 i) {
  if (gPlayState.hooks.onDefeated) gPlayState.hooks.onDefeated(i);
}

// Runs the fate of the orphan at i; returns the index to go on from minus one.
i32 Settle(i32 i, Fate fate) {
  switch (fate) {
    case Fate::Defeat:
      // The hook takes an index, so it must run while the record is still there; after the erase,
      // i names the next record or the end.
      Defeat(i);
      Erase(i);
      // The next record has moved into slot i. Erasing index 3 returns 2, the loop's increment
      // makes it 3, and the former record 4 is not skipped.
      return i - 1;
    case Fate::Erase:
      Erase(i);
      return i - 1;
    case Fate::DefeatInArena: {
      const f32 p[2] = {EnemyTable[(size_t)i].position[0], EnemyTable[(size_t)i].position[1]};
      if (GameInArena(p, 50.0f)) Defeat(i);
      Erase(i);
      return i - 1;
    }
    case Fate::FreeStage4: {
      EnemyRecord& e = EnemyTable[(size_t)i];
      // A parent ID of -1 makes the part a root, so later sweeps pass it by.
      e.parentId = -1;
      e.routine = 2130;
      // Points from the joint toward the part's own origin: a jointOffset of (0, -20) gives
      // atan2(20, 0), or pi/2.
      e.heading = std::atan2(-e.jointOffset[1], -e.jointOffset[0]);
      e.speed = 5.0f;
      e.aux = 2.0f;
      // Assigned, not or-ed: burning, dying and trail bits are dropped and only the wreck bit
      // remains.
      e.status = StatusWreck;
      return i;
    }
    case Fate::FreeStage6: {
      EnemyRecord& e = EnemyTable[(size_t)i];
      e.parentId = -1;
      e.invulnerable = 0;
      // The routine number is kept, so the part's present routine goes on from this subStep with
      // its timer at 0.
      e.subStep = 99;
      e.speed = 0.0f;
      e.aux = 0.0f;
      e.stepTimer = 0;
      e.status = StatusWreck;
      return i;
    }
    case Fate::FreeStage6Loose: {
      // Unlike FreeStage6, keeps invulnerable, speed and aux as they were.
      EnemyRecord& e = EnemyTable[(size_t)i];
      e.parentId = -1;
      e.subStep = 99;
      e.stepTimer = 0;
      e.status = StatusWreck;
      return i;
    }
    case Fate::Missile: {
      // Tests step, not the subStep that the stage 6 free fates set. At 99 the part is erased
      // without a missile.
      if (EnemyTable[(size_t)i].step != 99) {
        const EnemyRecord& e = EnemyTable[(size_t)i];
        const Vector3 at = {e.position[0], e.position[1], e.position[2]};
        const i32 hp = e.hp;
        const i32 m = MissileCreate(at, 6200, e.angle, (ObjectHandle)e.uniqueId, 2);
        // A negative index means no missile was made; the part is still erased below.
        if (m >= 0) MissileList[(size_t)m].hitPoints = hp;
      }
      Erase(i);
      return i - 1;
    }
  }
  return i;
}

void Sweep(const SweepRow* rows, size_t count) {
  // The index is signed because erasing record 0 returns -1 before the increment, and the size is
  // read anew each pass because the table shrinks.
  for (i32 i = 0; i < (i32)EnemyTable.size(); ++i) {
    const EnemyRecord& e = EnemyTable[(size_t)i];
    // Erasing a part can orphan its own parts. Those at later indices are settled in this same
    // walk; those already passed wait for the next call. A part set free stays in the table, so
    // its children still find their parent.
    if (e.parentId == -1 || EnemyFindById(e.parentId) >= 0) continue;
    const SweepRow* row = FindRow(rows, count, e.kind);
    if (row) i = Settle(i, row->fate);
  }
}

template <size_t N>
void Sweep(const SweepRow (&rows)[N]) {
  Sweep(rows, N);
}

}  // namespace

void EnemySweepStage0() { Sweep(kStage0); }
void EnemySweepStage1() { Sweep(kStage1); }
void EnemySweepStage2() { Sweep(kStage2); }
void EnemySweepStage3() { Sweep(kStage3); }
void EnemySweepStage4() { Sweep(kStage4); }
void EnemySweepStage5() { Sweep(kStage5); }
void EnemySweepStage6() { Sweep(kStage6); }
void EnemySweepStage7() { Sweep(kStage7); }
// Stage 8 lets its orphans be.
void EnemySweepStage8() {}
