#include "game/player/player_list.h"

std::vector<PlayerRecord> PlayerList;

i32 PlayerFindById(u32 id) {
  for (size_t i = 0; i < PlayerList.size(); ++i)
    if (PlayerList[i].id == id) return (i32)i;
  return -1;
}
