// Everything of the play that a frame can change (the replay kind aside, which differs by design).
#pragma once
#include "game/shell/game_scene.h"
#include "tests/game/shell/digest/digest.h"
#include "tests/game/shell/digest/digest_background.h"
#include "tests/game/shell/digest/digest_effect.h"
#include "tests/game/shell/digest/digest_enemy.h"
#include "tests/game/shell/digest/digest_player.h"
#include "tests/game/shell/digest/digest_shot.h"

inline void DigestPlayState(Digest& d) {
  const PlayState& ps = gPlayState;
  d.Value(ps.difficulty);
  d.Value(ps.mode);
  d.Value(ps.hyperType);
  d.Value(ps.endRequest);
  // The reason means something only once the end is asked for: until then it still holds
  // whatever ended the stage before (no Init clears it).
  if (ps.endRequest) d.Value(ps.endReason);
  d.Value(ps.frameIndex);
  d.Value(ps.playFrames);
  d.Value(ps.phaseFrames);
  d.Value(ps.playClockRunning);
  d.Value(ps.stage);
  d.Value(ps.phase);
  d.Value(ps.playerGaugesShown);
  d.Value(ps.bossGaugeShown);
  d.Value(ps.arenaHalfWidth);
  d.Value(ps.arenaHalfHeight);
  d.Value(ps.arenaRadius);
  d.Value(ps.input);
  d.Value(ps.targetSerial);
  d.Value(ps.lockSerial);
  for (const TargetRecord& t : ps.TargetTable) d.Value(t);
  for (const LockMarker& m : ps.LockMarkerList) d.Value(m);
}

inline u64 PlayDigest() {
  Digest d;
  DigestPlayState(d);
  DigestPlayers(d);
  DigestEnemies(d);
  DigestShots(d);
  DigestEffects(d);
  DigestBackgrounds(d);
  return d.h;
}
