/*
 * Turns each staff-roll piece into a half-size screen rectangle and draws it from one of two
 * pictures, skipping a piece whose picture is null.
 */
#include "game/background/staff_roll.h"

#include "engine/render_state.h"
#include "engine/texture.h"

RECT StaffRollDestination(const StaffRollPiece& piece) {
  // Whole division as the pieces were laid out: a 256-pixel side shows as 128.
  const i32 halfWidth = (piece.right - piece.left + 1) / 4;
  const i32 halfHeight = (piece.bottom - piece.top + 1) / 4;
  const i32 x = (i32)piece.x;
  const i32 y = (i32)piece.y;
  return RECT{x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
}

void StaffRollDraw(const std::vector<StaffRollPiece>& pieces, Texture* const pictures[2], u32 alpha) {
  // Alpha goes into the top byte and must stay within 0 to 255, because higher bits are shifted
  // out: 256 would give 0.
  const u32 colour = (alpha << 24) | 0xFFFFFFu;
  for (const StaffRollPiece& p : pieces) {
    Texture* picture = pictures[p.picture == 1 ? 1 : 0];
    if (!picture) continue;
    const RECT destination = StaffRollDestination(p);
    const RECT source = {p.left, p.top, p.right, p.bottom};
    picture->Draw(&destination, 0.0f, &source, colour, BLEND_NORMAL);
  }
}
