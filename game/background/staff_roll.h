// The staff roll of the endings (backgrounds 75 and 85): picture pieces that scroll up the screen,
// each shown at half its picture size around its centre.
#pragma once
#include <vector>

#include "engine/types.h"

class Texture;

struct StaffRollPiece {
  i32 picture;                   // 0 the first staff picture, 1 the second
  i32 left, top, right, bottom;  // source rectangle in picture pixels, right and bottom inclusive
  f32 x, y;                      // centre on the 640x480 screen
};

// The screen rectangle of a piece: half its size each way around its centre, truncated.
RECT StaffRollDestination(const StaffRollPiece& piece);
// Every piece in order from its picture, in white with the alpha, Normal blend.
void StaffRollDraw(const std::vector<StaffRollPiece>& pieces, Texture* const pictures[2], u32 alpha);
