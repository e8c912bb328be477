// The player list's part of the play digest.
#pragma once
#include "game/player/player_list.h"
#include "tests/game/shell/digest/digest.h"

inline void DigestPlayers(Digest& d) {
  for (const PlayerRecord& p : PlayerList) {
    d.Value(p.id);
    d.Value(p.score);
    d.Value(p.hp);
    d.Value(p.x);
    d.Value(p.y);
    d.Value(p.z);
    d.Value(p.lockOn);
    d.Value(p.action);
    for (i32 t : p.targets) d.Value(t);
  }
}
