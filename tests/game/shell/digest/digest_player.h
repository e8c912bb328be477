// The player list's part of the play digest: every field of every record, in record order.
#pragma once
#include "game/player/fuse.h"
#include "game/player/launcher.h"
#include "game/player/edge.h"
#include "game/player/player_list.h"
#include "tests/game/shell/digest/digest.h"

inline void DigestPlayers(Digest& d) {
  d.Value(PlayerList.size());
  for (const PlayerRecord& p : PlayerList) {
    d.Value(p.alive);
    d.Value(p.modelVariant);
    d.Value(p.id);
    d.Value(p.battleStance);
    d.Value(p.facingLeft);
    d.Value(p.score);
    d.Value(p.shownScore);
    d.Value(p.rewardSum);
    for (i32 a : p.slotAction) d.Value(a);
    d.Value(p.hitArea.shape.halfWidth);
    d.Value(p.hitArea.shape.halfLength);
    d.Value(p.hitArea.shape.radius);
    d.Value(p.hitArea.angle);
    d.Value(p.cancelAllowed);
    d.Value(p.flashHit);
    d.Value(p.status);
    d.Value(p.poseOverride);
    d.Value(p.position.x);
    d.Value(p.position.y);
    d.Value(p.position.z);
    d.Value(p.previousPosition.x);
    d.Value(p.previousPosition.y);
    d.Value(p.previousPosition.z);
    d.Value(p.aimAngle);
    d.Value(p.inputAngle);
    d.Value(p.scriptSpeed);
    d.Value(p.moveAngle);
    d.Value(p.speed);
    d.Value(p.gaugeDrainTimer);
    d.Value(p.heatUpTimer);
    d.Value(p.dashBlockTimer);
    d.Value(p.lockOn);
    d.Value(p.lockedTargets.size());
    for (u32 t : p.lockedTargets) d.Value(t);
    d.Value(p.lockPressTimer);
    d.Value(p.hp);
    d.Value(p.maxHp);
    d.Value(p.hpCeiling);
    d.Value(p.heat);
    d.Value(p.hyperGauge);
    d.Value(p.hyperTimer);
    d.Value(p.auraRadius);
    d.Value(p.hyperArmed);
    d.Value(p.damageSum);
    d.Value(p.damageQuietFrames);
    d.Value(p.hittable);
    d.Value(p.invulnerable);
    d.Value(p.action);
    d.Value(p.actionFrame);
    for (i32 s : p.slotOfAction) d.Value(s);
    d.Value(p.dashCount);
    d.Value(p.switchCount);
    d.Value(p.cutCount);
    d.Value(p.control);
    d.Value(p.comboClock);
    d.Value(p.comboHits);
    d.Value(p.comboPoints);
    d.Value(p.comboShownPoints);
    d.Value(p.comboBestHits);
    d.Value(p.comboBestPoints);
    d.Value(p.comboTimer);
    d.Value(p.comboGauge);
  }
  // The launchers' state shared by all players.
  d.Value(LauncherHyperMissileCount);
  d.Value(FusePath.size());
  for (const Vector3& v : FusePath) {
    d.Value(v.x);
    d.Value(v.y);
    d.Value(v.z);
  }
  d.Value(FuseLinkCount);
  // The EDGE hyper's target and damage live across frames (and Game Init resets them). The other
  // blades' state is always set before it is read, so it is left out: a run may start from any.
  d.Value(EdgeHyperTarget);
  d.Value(EdgeHyperDamage);
}
