// The sb2 core on screen, the same in every pattern: a depth-tested sphere with a scrolling
// texture, a light turned by the core's angle, the core picture and a cycling body-and-glow
// pair, red and blue pulsing in opposite phase over 500 frames.
#include <cmath>

#include "engine/present.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "game/boss/boss.h"
#include "game/boss/boss_draw.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"

namespace {

constexpr i32 kCoreKind = 1010;
// Sets of the stage-7 loader: the sphere and the light, the core, the body-and-glow pairs.
constexpr i32 kExtension = 152, kCore = 142, kStb = 153;

}  // namespace

void BossDrawSb2(i32 index) {
  const BossView v = BossViewOf(index);
  BossDrawBegin();
  if (v.kind != kCoreKind) return;
  const u32 f = gPlayState.frameIndex;
  const f32 s = v.scaleX;
  const f32 a = std::sin(2.0f * kPi * (f32)(f % 500u) / 500.0f);
  const f32 b = std::sin(2.0f * kPi * (f32)((f + 250u) % 500u) / 500.0f);
  const f32 red = (b + 1.0f) * 0.25f * s;
  const f32 blue = (a + 1.0f) * 0.25f * s;

  // Only the sphere is depth-tested, against itself on a freshly cleared buffer.
  SetRenderState(DRS_ZENABLE, 1);
  SetRenderState(DRS_ZWRITEENABLE, 1);
  SetRenderState(DRS_CULLMODE, DCULL_CCW);
  ClearZBuffer(1.0f);
  SpriteLayer sphere = SpriteAt(v.position);
  SpriteColour(&sphere, 1.0f, red, 0.0f, blue);
  SpriteScale(&sphere, s, s, s);
  SpriteTurnBy(&sphere, SPRITE_AXIS_X, DegreeToAngle(90));
  SpriteScrollV(&sphere, -(f32)(f % 500u) / 500.0f);
  BossDrawPlane(kExtension, 0, sphere);
  // Depth writing stays on: it does nothing without the test, and the enemy pass turns it off.
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);

  SetBlendMode(BLEND_ADD);
  SpriteLayer light = SpriteAt(v.position);
  SpriteColour(&light, 1.0f, red, 0.0f, blue);
  SpriteScale(&light, 0.575f * s, 0.575f * s, 0.575f * s);
  SpriteRotate(&light, v.angle);
  BossDrawPlane(kExtension, 1, light);

  SetBlendMode(BLEND_NORMAL);
  SpriteLayer core = SpriteAt(v.position);
  SpriteColour(&core, 1.0f, red, 0.0f, blue);
  SpriteScale(&core, s, s, s);
  BossDrawPlane(kCore, 0, core);

  const i32 k = BossCycle3Hold(v.age);
  SpriteLayer body = SpriteAt(v.position);
  SpriteColour(&body, 1.0f, s, s, s);
  SpriteScale(&body, s, s, s);
  BossDrawPlane(kStb, 2 * k, body);

  SetBlendMode(BLEND_ADD);
  SpriteLayer glow = body;
  SpriteColour(&glow, 1.0f, red, 0.0f, blue);
  BossDrawPlane(kStb, 2 * k + 1, glow);
  SetBlendMode(BLEND_NORMAL);
}
