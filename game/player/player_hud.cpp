// Draws nothing until the HUD is built.
#include "game/player/player_hud.h"

void PlayerHudDraw() {}
