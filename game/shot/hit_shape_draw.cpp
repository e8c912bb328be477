/*
 * Outlines hit shapes as lines on the 2D screen, coloured by the record's state or side.
 * HitShapeDrawAll sets the render states once and then walks the lists one after another. Outline
 * pairs each shape with its record's angle in a temporary HitArea, and HitShapeDraw projects that
 * to pixels through gScreenView and draws the circle, the box or both. A shape with neither a
 * radius nor a half width above zero draws nothing.
 */
#include "game/shot/hit_shape_draw.h"

#include <cmath>
#include <cstddef>

#include "engine/primitive2d.h"
#include "engine/render_state.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/mode3d.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

namespace {

constexpr u32 Opaque(u32 r, u32 g, u32 b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

u32 SideColour(i32 side) {
  if (side == 1) return Opaque(0, 255, 255);
  if (side == 2) return Opaque(255, 255, 0);
  return Opaque(255, 0, 255);
}

u32 PlayerColour(const PlayerRecord& p) {
  // Being unhittable is tested first, so the grey hides whatever hyperTimer holds; a timer of zero
  // gives white.
  if (!p.hittable) return Opaque(200, 200, 200);
  if (p.hyperTimer > 0) return Opaque(128, 255, 128);
  if (p.hyperTimer < 0) return Opaque(255, 128, 128);
  return Opaque(255, 255, 255);
}

// The overlay reads the records and turns each shape by the record's angle in a copy, so that no
// record's slot changes in play.
void Outline(const Vector3& pos, const HitShape& shape, f32 angle, u32 colour) {
  HitArea area{shape, angle};
  HitShapeDraw(&pos, &area, colour);
}

}  // namespace

void HitShapeDraw(const Vector3* pos, const HitArea* area, u32 colour) {
  const f32 zoom = gScreenView.zoom;
  // The view centre lands on pixel (320, 240) and both axes are mirrored. With a zoom of 2, a
  // point whose x is 100 more than centreX falls at 320 - 50 = 270. zoom is a divisor and must not
  // be zero.
  f32 sx = 320.0f - (pos->x - gScreenView.centreX) / zoom;
  f32 sy = 240.0f - (pos->y - gScreenView.centreY) / zoom;
  f32 r = area->shape.radius / zoom, w = area->shape.halfWidth / zoom, l = area->shape.halfLength / zoom;
  if (area->shape.radius > 0.0f) {
    Begin2D(1);
    const f32 step = 2.0f * kPi / 36.0f;
    for (i32 k = 0; k < 36; ++k) {
      f32 a0 = (f32)k * step;
      // The last line ends at angle 0 itself, so the circle closes on its exact starting point
      // without a rounding gap.
      f32 a1 = k + 1 == 36 ? 0.0f : (f32)(k + 1) * step;
      DrawLine(sx + r * std::cos(a0), sy + r * std::sin(a0), sx + r * std::cos(a1), sy + r * std::sin(a1), colour);
    }
    End2D();
  }
  if (area->shape.halfWidth > 0.0f) {
    f32 corners[4][2] = {{-w, -l}, {w, -l}, {w, l}, {-w, l}};
    for (f32* c : corners) {
      // Turning comes before the shift, while the corners still lie around the origin. Mirroring
      // both axes is a half turn, so the world angle serves on the screen unchanged.
      VectorRotate(c, area->angle);
      c[0] += sx;
      c[1] += sy;
    }
    Begin2D(1);
    for (i32 k = 0; k < 4; ++k) {
      const f32* a = corners[k];
      const f32* b = corners[(k + 1) % 4];
      DrawLine(a[0], a[1], b[0], b[1], colour);
    }
    End2D();
  }
}

void HitShapeDrawAll() {
  if (!ExtraOptionByte(1)) return;
  SetBlendMode(1);
  // Depth writes and the depth test go off so that no scene geometry hides the outlines.
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_FOGENABLE, 0);
  SetRenderState(DRS_ALPHABLENDENABLE, 1);
  for (size_t i = 0; i < PlayerList.size(); ++i) {
    const PlayerRecord& p = PlayerList[i];
    Outline(p.position, p.hitArea.shape, p.aimAngle, PlayerColour(p));
  }
  for (size_t i = 0; i < EnemyTable.size(); ++i) {
    const EnemyRecord& e = EnemyTable[i];
    Vector3 at{e.position[0], e.position[1], e.position[2]};
    Outline(at, e.hitShape.shape, e.angle, e.hittable ? Opaque(255, 128, 0) : Opaque(200, 200, 200));
  }
  for (size_t i = 0; i < BeamList.size(); ++i) {
    const BeamRecord& b = BeamList[i];
    Outline(b.position, b.hitArea.shape, b.heading, SideColour((i32)b.side));
  }
  for (size_t i = 0; i < MissileList.size(); ++i) {
    const MissileRecord& m = MissileList[i];
    Outline(m.position, m.mainArea.shape, m.heading,
            m.hitsDashing == 0 ? Opaque(255, 128, 128) : Opaque(128, 128, 255));
  }
  for (size_t i = 0; i < FlashList.size(); ++i) {
    const FlashRecord& f = FlashList[i];
    u32 colour = f.dodge == 0 ? Opaque(255, 128, 128) : f.dodge == 1 ? Opaque(128, 128, 255) : Opaque(255, 255, 0);
    Outline(f.pos, f.shape, f.angle, colour);
  }
  for (size_t i = 0; i < LaserList.size(); ++i) {
    const LaserRecord& l = LaserList[i];
    for (size_t s = 0; s < l.segments.size(); ++s) {
      const LaserSegment& g = l.segments[s];
      Outline(g.pos, g.shape, g.angle, SideColour(l.side));
    }
  }
}
