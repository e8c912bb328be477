// The player list's part of the play digest: every field of every record, in record order.
#pragma once
#include "game/player/fuse.h"
#include "game/player/launcher.h"
#include "game/player/edge.h"
#include "game/player/player_list.h"
#include "tests/game/shell/digest/digest.h"

inline auto DigestFieldsOf(const PlayerRecord*) {
  using R = PlayerRecord;
  return std::tuple{&R::alive,           &R::modelVariant,     &R::id,             &R::battleStance,
                    &R::facingLeft,      &R::score,            &R::shownScore,     &R::rewardSum,
                    &R::slotAction,      &R::hitArea,          &R::cancelAllowed,  &R::flashHit,
                    &R::status,          &R::poseOverride,     &R::position,       &R::previousPosition,
                    &R::aimAngle,        &R::inputAngle,       &R::scriptSpeed,    &R::moveAngle,
                    &R::speed,           &R::gaugeDrainTimer,  &R::heatUpTimer,    &R::dashBlockTimer,
                    &R::lockOn,          &R::lockedTargets,    &R::lockPressTimer, &R::hp,
                    &R::maxHp,           &R::hpCeiling,        &R::heat,           &R::hyperGauge,
                    &R::hyperTimer,      &R::auraRadius,       &R::hyperArmed,     &R::damageSum,
                    &R::damageQuietFrames, &R::hittable,       &R::invulnerable,   &R::action,
                    &R::actionFrame,     &R::slotOfAction,     &R::dashCount,      &R::switchCount,
                    &R::cutCount,        &R::control,          &R::comboClock,     &R::comboHits,
                    &R::comboPoints,     &R::comboShownPoints, &R::comboBestHits,  &R::comboBestPoints,
                    &R::comboTimer,      &R::comboGauge};
}

inline void DigestPlayers(Digest& d) {
  Feed(d, PlayerList);
  // The launchers' state shared by all players.
  d.Value(LauncherHyperMissileCount);
  Feed(d, FusePath);
  d.Value(FuseLinkCount);
  // The EDGE hyper's target and damage live across frames (and Game Init resets them). The other
  // blades' state is always set before it is read, so it is left out: a run may start from any.
  d.Value(EdgeHyperTarget);
  d.Value(EdgeHyperDamage);
}
