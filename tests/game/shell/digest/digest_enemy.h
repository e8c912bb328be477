// The enemy table's part of the play digest: every field of every record, and the unique-ID
// counter.
#pragma once
#include "game/enemy/enemy.h"
#include "tests/game/shell/digest/digest.h"

inline auto DigestFieldsOf(const EnemyRecord*) {
  using R = EnemyRecord;
  // The list has to follow the record by hand: a field missing here could drift between two runs
  // without the digest showing it.
  return std::tuple{&R::uniqueId,   &R::kind,        &R::drawLayer,   &R::invulnerable, &R::age,
                    &R::routine,    &R::stepTimer,   &R::deathTimer,  &R::subStep,      &R::step,
                    &R::hp,         &R::maxHp,       &R::angle,       &R::heading,      &R::scaleX,
                    &R::scaleY,     &R::mirror,      &R::speed,       &R::aux,          &R::position,
                    &R::hittable,   &R::visible,     &R::edgeArrow,   &R::guard,        &R::hitShape,
                    &R::score,      &R::reward,      &R::status,      &R::immuneMask,   &R::hitMask,
                    &R::barrierCounter, &R::barrierSize, &R::sizeClass, &R::extraUpdates, &R::noHit,
                    &R::motion,     &R::motionFrame, &R::parentId,    &R::idList,       &R::jointOffset,
                    &R::pivotOffset};
}

inline void DigestEnemies(Digest& d) {
  // The counter counts as state of its own. Two runs can hold identical tables after handing out
  // different numbers of IDs, and would then differ only at a later spawn; feeding it shows the
  // split at once.
  d.Value(gModelSetTable.idCounter);
  Feed(d, EnemyTable);
}
