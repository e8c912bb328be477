/*
 * Defines the one play record that the Game scene's code shares.
 */
#include "game/shell/game_scene.h"

PlayState gPlayState;
