// The tutorial stage's enemy: a body and two parts, each a base sprite with one pulsing glow.
#include "engine/render_state.h"
#include "game/enemy/enemy.h"

void EnemyDrawStage0(i32 index) {
  SetBlendMode(BLEND_NORMAL);
  const EnemyRecord& r = EnemyTable[(size_t)index];
  i32 base;
  switch (r.kind) {
    case 100: base = 0; break;
    case 101: base = 2; break;
    case 102: base = 4; break;
    default: return;
  }
  SpriteLayer layer = SpriteAt(r.position);
  SpriteRotate(&layer, r.angle);
  MirrorTurn(&layer, r.mirror);
  SpriteLayerDraw(0, base, layer);
  SetBlendMode(BLEND_ADD);
  // A part that cannot be hit shows no glow.
  if (r.hitShape.shape.radius != 0.0f) {
    SpriteColour(&layer, SpritePulse(0.6f, 0.3f, SpriteFrameIndex(), 100), 1.0f, 1.0f, 1.0f);
    SpriteLayerDraw(0, base + 1, layer);
  }
  SetBlendMode(BLEND_NORMAL);
}
