// One sprite layer of an enemy, boss part or enemy shot: a plane model of a sprite set put in
// the arena plane with an optional colour, scale and a list of turns, then drawn. The glow pair,
// the pulses, the turn-over and the offset point are the rules every sprite draw shares.
#pragma once
#include "engine/types.h"

class Model;

// How one turn of a layer is given: an axis and an engine angle.
enum SpriteAxis : u8 { SPRITE_AXIS_X, SPRITE_AXIS_Y, SPRITE_AXIS_Z };

struct SpriteTurn {
  u8 axis;    // SpriteAxis
  i32 angle;  // engine units
};

constexpr i32 kSpriteTurnMax = 6;

// A layer's settings. The point's height is always 0; the turns run in the order they were added.
struct SpriteLayer {
  f32 x = 0.0f, y = 0.0f;
  u8 coloured = 0;
  f32 alpha = 1.0f, red = 1.0f, green = 1.0f, blue = 1.0f;
  u8 scaled = 0;
  f32 scaleX = 1.0f, scaleY = 1.0f, scaleZ = 1.0f;
  i32 turnCount = 0;
  SpriteTurn turns[kSpriteTurnMax] = {};
  u8 scrolled = 0;
  f32 offsetV = 0.0f;
};

// A layer at a point, with no colour, scale or turn.
SpriteLayer SpriteAt(f32 x, f32 y);
SpriteLayer SpriteAt(const f32* position);
void SpriteColour(SpriteLayer* layer, f32 alpha, f32 red, f32 green, f32 blue);
// The shade c on red, green and blue with alpha 1.
void SpriteShade(SpriteLayer* layer, f32 c);
void SpriteScale(SpriteLayer* layer, f32 x, f32 y, f32 z);
// Turns about an axis by an engine angle (RX/RY/RZ(e)); a full list ignores further turns.
void SpriteTurnBy(SpriteLayer* layer, u8 axis, i32 angle);
// T: about Z to the angle in radians.
void SpriteRotate(SpriteLayer* layer, f32 radians);
// X180: about X by a half turn of 180 degrees, always.
void SpriteTurnX180(SpriteLayer* layer);
// MY (MirrorTurn): about Y by pi when the mirror byte is non-zero; MX the same about X.
void MirrorTurn(SpriteLayer* layer, u8 mirror);
void MirrorTurnX(SpriteLayer* layer, u8 mirror);
// U: about X by pi when |angle| < pi/2; U' when |angle| > pi/2. At exactly pi/2 neither turns.
void SpriteTurnU(SpriteLayer* layer, f32 angle);
void SpriteTurnUPrime(SpriteLayer* layer, f32 angle);
// V(e): scrolls the plane's texture on every mesh before the update.
void SpriteScrollV(SpriteLayer* layer, f32 offset);

// The layer on a model: reset, colour, scale, position, turns, scroll, update, draw. A null
// model (a frame the sprite set does not have) draws nothing.
void SpriteLayerDrawModel(Model* model, const SpriteLayer& layer);
// The layer on frame `frame` of sprite set `set`, taken through the sets' frame accessor.
void SpriteLayerDraw(i32 set, i32 frame, const SpriteLayer& layer);

// A pulse base + amplitude * sin(2 pi * (phase mod period) / period): the remainder truncates,
// is taken as a float, and the sine is evaluated in double precision.
f32 SpritePulse(f32 base, f32 amplitude, i32 phase, i32 period);
// The same with the phase taken in unsigned arithmetic.
f32 SpritePulseUnsigned(f32 base, f32 amplitude, u32 phase, u32 period);
// The glow alphas of the 50-frame pulse of the frame index F.
f32 PulseA(i32 frame);
f32 PulseB(i32 frame);

// Add blend, then frames glowA and glowB of the set with the base layer's point, turns and scale
// and the colours (PulseA; c, c, c) and (PulseB; c, c, c) of the present frame index, then
// Normal blend again.
void GlowPair(i32 set, i32 glowA, i32 glowB, const SpriteLayer& base, f32 shade = 1.0f);

// p = position + the offset (dx, dy) turned by the angle.
void OffsetPoint(f32* out, const f32* position, f32 dx, f32 dy, f32 angle);

// The depth-tested solid part: the depth buffer cleared to 1, depth test and writes on and
// counter-clockwise faces culled; the end gives the enemy pass its states back (culling off).
void SpriteDepthBegin();
void SpriteDepthEnd();

// The present frame index F of the play state, as the pulses and frame rules take it.
i32 SpriteFrameIndex();
