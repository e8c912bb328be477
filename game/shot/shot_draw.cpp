#include "game/shot/shot_draw.h"

#include "game/shell/mode3d.h"

void WorldToScreen(f32* point) {
  // Each step is stored as a float: the pixels depend on those roundings.
  f32 x = point[0];
  f32 y = point[1];
  x = x - gScreenView.centreX;
  y = y - gScreenView.centreY;
  x = 320.0f - x / gScreenView.zoom;
  y = 240.0f - y / gScreenView.zoom;
  point[0] = x;
  point[1] = y;
}
