/*
 * Defines the shared scene records, which start out as all zeros.
 */
#include "game/shell/main_loop.h"

SceneState gSceneState;
MenuSelection gMenuSelection;
