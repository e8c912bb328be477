// The player's HUD: gauges, score and weapon panel.
#pragma once

void PlayerHudDraw();
