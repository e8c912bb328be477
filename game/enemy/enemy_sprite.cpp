// The shared sprite-layer rules of every enemy draw.
#include "game/enemy/enemy_sprite.h"

#include <cmath>

#include "engine/model.h"
#include "engine/present.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "game/enemy/model_set.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"

namespace {
constexpr f32 kHalfPi = 1.57079637f;
constexpr f64 kTwoPiDouble = 6.283185307179586;
}  // namespace

SpriteLayer SpriteAt(f32 x, f32 y) {
  SpriteLayer layer;
  layer.x = x;
  layer.y = y;
  return layer;
}

SpriteLayer SpriteAt(const f32* position) { return SpriteAt(position[0], position[1]); }

void SpriteColour(SpriteLayer* layer, f32 alpha, f32 red, f32 green, f32 blue) {
  layer->coloured = 1;
  layer->alpha = alpha;
  layer->red = red;
  layer->green = green;
  layer->blue = blue;
}

void SpriteShade(SpriteLayer* layer, f32 c) { SpriteColour(layer, 1.0f, c, c, c); }

void SpriteScale(SpriteLayer* layer, f32 x, f32 y, f32 z) {
  layer->scaled = 1;
  layer->scaleX = x;
  layer->scaleY = y;
  layer->scaleZ = z;
}

void SpriteTurnBy(SpriteLayer* layer, u8 axis, i32 angle) {
  if (layer->turnCount >= kSpriteTurnMax) return;
  // Order matters because turns about different axes do not commute: a mirror turn about Y added
  // before a turn about Z gives another picture than one added after it.
  layer->turns[layer->turnCount++] = SpriteTurn{axis, angle};
}

void SpriteRotate(SpriteLayer* layer, f32 radians) { SpriteTurnBy(layer, SPRITE_AXIS_Z, (i32)RadianToAngle(radians)); }

void SpriteTurnX180(SpriteLayer* layer) { SpriteTurnBy(layer, SPRITE_AXIS_X, DegreeToAngle(180)); }

void MirrorTurn(SpriteLayer* layer, u8 mirror) {
  if (mirror) SpriteTurnBy(layer, SPRITE_AXIS_Y, (i32)RadianToAngle(kPi));
}

void MirrorTurnX(SpriteLayer* layer, u8 mirror) {
  if (mirror) SpriteTurnBy(layer, SPRITE_AXIS_X, (i32)RadianToAngle(kPi));
}

// Tests the plain size of the angle, so it expects one wrapped to -pi to pi: 0.5 turns the layer
// over and 2.0 does not, but neither does 6.0, though it points almost the same way as 0.
void SpriteTurnU(SpriteLayer* layer, f32 angle) {
  if (std::fabs(angle) < kHalfPi) SpriteTurnBy(layer, SPRITE_AXIS_X, (i32)RadianToAngle(kPi));
}

void SpriteTurnUPrime(SpriteLayer* layer, f32 angle) {
  if (std::fabs(angle) > kHalfPi) SpriteTurnBy(layer, SPRITE_AXIS_X, (i32)RadianToAngle(kPi));
}

void SpriteScrollV(SpriteLayer* layer, f32 offset) {
  layer->scrolled = 1;
  layer->offsetV = offset;
}

void SpriteLayerDrawModel(Model* model, const SpriteLayer& layer) {
  if (!model) return;
  // One model can be drawn several times with different layers, so each draw starts from a reset.
  // An uncoloured or unscaled layer then sets nothing and takes what the model has after it.
  model->ResetTransform();
  if (layer.coloured) model->SetColor(layer.alpha, layer.red, layer.green, layer.blue, -1);
  if (layer.scaled) model->SetScale(layer.scaleX, layer.scaleY, layer.scaleZ);
  model->SetPosition(layer.x, layer.y, 0.0f);
  for (i32 k = 0; k < layer.turnCount; ++k) {
    const SpriteTurn& turn = layer.turns[k];
    switch (turn.axis) {
      case SPRITE_AXIS_X: model->RotateX(turn.angle); break;
      case SPRITE_AXIS_Y: model->RotateY(turn.angle); break;
      default: model->RotateZ(turn.angle); break;
    }
  }
  if (layer.scrolled) model->SetTextureOffsetV(layer.offsetV, -1);
  model->UpdateTransform(0.0f);
  model->Draw();
}

void SpriteLayerDraw(i32 set, i32 frame, const SpriteLayer& layer) {
  SpriteLayerDrawModel(ModelSetFrame(set, frame), layer);
}

// Phase 75 with period 50 leaves 25, half a cycle, so the result is about the base. A negative
// phase leaves a negative remainder: -10 gives the same sine as 40. The period must not be 0.
f32 SpritePulse(f32 base, f32 amplitude, i32 phase, i32 period) {
  f32 m = (f32)(phase % period);
  f64 s = std::sin(kTwoPiDouble * (f64)m / (f64)period);
  return (f32)((f64)base + (f64)amplitude * s);
}

// Differs from the signed form below zero: -1 passed as unsigned with period 50 leaves 45, where
// SpritePulse acts as for 49.
f32 SpritePulseUnsigned(f32 base, f32 amplitude, u32 phase, u32 period) {
  f32 m = (f32)(phase % period);
  f64 s = std::sin(kTwoPiDouble * (f64)m / (f64)period);
  return (f32)((f64)base + (f64)amplitude * s);
}

// Swings between 0.70 and 1.00, PulseB between 0.50 and 1.00; with the same period they brighten
// and fade together.
f32 PulseA(i32 frame) { return SpritePulse(0.85f, 0.15f, frame, 50); }
f32 PulseB(i32 frame) { return SpritePulse(0.75f, 0.25f, frame, 50); }

void GlowPair(i32 set, i32 glowA, i32 glowB, const SpriteLayer& base, f32 shade) {
  i32 f = SpriteFrameIndex();
  SetBlendMode(BLEND_ADD);
  SpriteLayer glow = base;
  SpriteColour(&glow, PulseA(f), shade, shade, shade);
  SpriteLayerDraw(set, glowA, glow);
  SpriteColour(&glow, PulseB(f), shade, shade, shade);
  SpriteLayerDraw(set, glowB, glow);
  SetBlendMode(BLEND_NORMAL);
}

// Writes two floats and no height. The offset is turned before out is touched, so out may be the
// same array as position.
void OffsetPoint(f32* out, const f32* position, f32 dx, f32 dy, f32 angle) {
  f32 v[2] = {dx, dy};
  VectorRotate(v, angle);
  out[0] = position[0] + v[0];
  out[1] = position[1] + v[1];
}

void SpriteDepthBegin() {
  ClearZBuffer(1.0f);
  SetRenderState(DRS_ZENABLE, 1);
  SetRenderState(DRS_ZWRITEENABLE, 1);
  SetRenderState(DRS_CULLMODE, DCULL_CCW);
}

// Writes fixed states instead of restoring saved ones, so every SpriteDepthBegin needs this call
// before flat layers are drawn again.
void SpriteDepthEnd() {
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
}

i32 SpriteFrameIndex() { return (i32)gPlayState.frameIndex; }
