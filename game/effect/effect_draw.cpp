// The effect draw: one pass per effect layer over the pool, each record turned into a few
// screen-space sprites by its type. The draw reads the records; only the young flames write
// their spin. This file holds the frame, the shared steps and the pictures of the common types.
#include "game/effect/effect_draw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/primitive2d.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy/model_set.h"
#include "game/player/action_model_set.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/pause.h"
#include "game/shot/beam.h"
#include "game/shot/shot_draw.h"

// The phase lives outside the draw so that the pulse carries on from frame to frame; DrawCone
// advances it.
f32 ConeStagePhase = 0.0f;
// Shared by all cones of kind 950 and advanced once per cone drawn, so it does not belong to a
// single enemy.
f32 ConeHardPhase = 0.0f;

// Converts a copy of x and y, leaving the record in world units; z plays no part.
EffectPoint EffectScreenPoint(const EffectRecord& e) {
  f32 p[2] = {e.pos.x, e.pos.y};
  WorldToScreen(p);
  return {p[0], p[1]};
}

// Takes half sizes, and the casts cut toward zero: centre x 100 with half width 10.5 gives 89 to
// 110.
RECT EffectCentred(EffectPoint p, f32 hw, f32 hh) {
  return RECT{(i32)(p.x - hw), (i32)(p.y - hh), (i32)(p.x + hw), (i32)(p.y + hh)};
}

// Scales alpha to a colour byte: 0.5 with k = 255 gives 127. The mask keeps the low byte and does
// not clamp, so the product must stay within 0 to 255; an alpha of 1.1 would give 280, which
// becomes 24.
u32 EffectFade(f32 alpha, i32 k) { return (u32)(i32)(alpha * (f32)k) & 0xFFu; }

// A null texture draws nothing, so callers can pass a failed frame lookup straight in.
void EffectSprite(Texture* t, const RECT& dest, const RECT& source, f32 spin, u32 colour, u32 blend, f32 depth) {
  if (!t) return;
  t->DrawRotate(&dest, depth, &source, (i32)RadianToAngle(spin), colour, blend);
}

void EffectUpright(Texture* t, const RECT& dest, const RECT& source, u32 colour, u32 blend, f32 depth) {
  if (!t) return;
  t->Draw(&dest, depth, &source, colour, blend);
}

Texture* EffectSetFrame(i32 set, i32 frame) { return ModelSetFrameTexture(set, frame); }

// Returns null for an action or index out of range. The sign of the index is tested first, because
// a negative one would turn into a huge size_t in the later comparison.
Texture* EffectActionFrame(i32 action, i32 index) {
  if (action < 0 || action >= kPlayerActionCount || index < 0) return nullptr;
  const std::vector<Texture*>& t = ActionModelSet[action].textures;
  return (size_t)index < t.size() ? t[(size_t)index] : nullptr;
}

// Frames come in pairs that alternate on odd and even ages, and the pair moves on every d updates
// until the last one holds. With d = 3, ages 0 to 2 use frames 0 and 1, ages 3 to 5 use 2 and 3,
// and later ages 4 and 5. The age must not be negative.
i32 EffectFlameFrame(i32 age, i32 d) { return std::min(2 * (age / d), 4) + age % 2; }

f32 EffectFlicker(i32 age) { return age % 2 == 0 ? 0.85f : 1.0f; }

// Draws 19 links 50 units apart along the spin, each starting one update after the one before, so
// the chain appears to run outward.
void EffectDrawBeamChain(const EffectRecord& e) {
  f32 zoom = gScreenView.zoom;
  Texture* a = EffectSetFrame(160, 0);
  Texture* b = EffectSetFrame(160, 1);
  const RECT cell = EffectCell(0, 0, 64, 64);
  for (i32 k = 1; k <= 19; ++k) {
    f32 p[2] = {e.pos.x + std::cos(e.spin) * 50.0f * (f32)k, e.pos.y + std::sin(e.spin) * 50.0f * (f32)k};
    WorldToScreen(p);
    EffectPoint c{p[0], p[1]};
    // Age of this link: link k stays at zero height until the record is k + 1 updates old.
    i32 t = e.age - k;
    f32 w = 0.0f;
    if (t > 0 && t < 5) w = (f32)t * 0.2f;
    // The height factor rises by 0.2 per update to 1 at t = 5, then falls by 0.025 and reaches 0
    // at t = 45. The clamp below keeps older links from getting a negative height.
    if (t >= 5) w = 1.0f - (f32)(t - 5) * 0.025f;
    if (w < 0.0f) w = 0.0f;
    // The square makes far links much taller: at full strength the first layer's half height is
    // 202 for link 1 and 922 for link 19, before zoom.
    f32 kk = (f32)(k * k);
    EffectSprite(a, EffectCentred(c, 100.0f / zoom, (2.0f * kk + 200.0f) * w / zoom), cell, e.spin, 0x40FFFFFFu,
                 kEffectAdd);
    EffectSprite(b, EffectCentred(c, 150.0f / zoom, (kk / 2.0f + 60.0f) * w / zoom), cell, e.spin, 0x40FFFFFFu,
                 kEffectAdd);
  }
}

// Below the minimum half width m the flame is stretched to m and turned along its heading, so it
// starts as a streak. The height is not raised: 8 by 8 with m = 30 becomes 30 by 8. This writes
// the record's spin, which is why the reference is not const.
void EffectDrawFlame(EffectRecord& e, Texture* t, f32 hw, f32 hh, f32 m, u32 colour, u32 blend) {
  if (hw < m) {
    e.spin = e.angle;
    hw = m;
  }
  EffectSprite(t, EffectCentred(EffectScreenPoint(e), hw, hh), RECT{0, 0, 127, 127}, e.spin, colour, blend);
}

namespace {

// A cone of light that opens from the enemy along its angle, with its phase advanced first.
void DrawCone(const EnemyRecord& enemy, f32* phase, f32 step, f32 amplitude, f32 base) {
  // While paused the phase stands still, but the cone is still drawn at its last brightness.
  if (!gPause.active) *phase += step;
  // Base and amplitude must keep this within a byte, because it becomes the alpha below. The two
  // callers give 16 to 112 and 16 to 80.
  f32 brightness = std::sin(*phase) * amplitude + base;
  f32 zoom = gScreenView.zoom;
  f32 r = 1000.0f / zoom;
  // Half the opening angle: it grows with the step timer to ten degrees at 100 and stays there, so
  // a timer of 50 gives five degrees.
  f32 h = std::min((f32)enemy.stepTimer / 100.0f * 0.1745329f, 0.1745329f);
  f32 theta = enemy.angle;
  f32 p[2] = {enemy.position[0], enemy.position[1]};
  WorldToScreen(p);
  // A quad folded into a triangle: the first and last corners are both the enemy's position, and
  // the middle two are the ends of the cone's edges.
  i32 corners[8] = {(i32)p[0],
                    (i32)p[1],
                    (i32)(p[0] - std::cos(theta - h) * r),
                    (i32)(p[1] - std::sin(theta - h) * r),
                    (i32)(p[0] - std::cos(theta + h) * r),
                    (i32)(p[1] - std::sin(theta + h) * r),
                    (i32)p[0],
                    (i32)p[1]};
  Texture* t = EffectSetFrame(17, 6);
  if (!t) return;
  RECT source{0, 0, 255, 255};
  t->DrawQuad(corners, 0.0f, &source, ((u32)(i32)brightness << 24) | 0xFFFFFFu, kEffectAdd);
}

// Both kinds of cone need stage 1 or 10. The enemy with id 12 shows one at any difficulty while in
// step 1; those of kind 950 only at difficulty 3.
void DrawStageCones() {
  if (gPlayState.stage != 1 && gPlayState.stage != 10) return;
  i32 s = EnemyFindById(12);
  if (s >= 0 && EnemyTable[(size_t)s].step == 1) DrawCone(EnemyTable[(size_t)s], &ConeStagePhase, 0.15f, 48.0f, 64.0f);
  if (gPlayState.difficulty != 3) return;
  for (size_t i = 0; i < EnemyTable.size(); ++i) {
    const EnemyRecord& enemy = EnemyTable[i];
    if (enemy.kind == 950 && enemy.subStep == 200) DrawCone(enemy, &ConeHardPhase, 0.04f, 32.0f, 48.0f);
  }
}

// The two layers of one record in one rectangle: glow then core.
void TwoLayers(const EffectRecord& e, const RECT& dest, Texture* t1, RECT s1, u32 c1, u32 b1, Texture* t2, RECT s2,
               u32 c2, u32 b2) {
  EffectSprite(t1, dest, s1, e.spin, c1, b1);
  EffectSprite(t2, dest, s2, e.spin, c2, b2);
}

// Sizes are divided by this, so sprites shrink as the zoom value grows, along with the world
// around them.
f32 Z() { return gScreenView.zoom; }

void SlashArc(const EffectRecord& e) {
  // Picks one of four variants. For 10 to 13 the remainder is not the offset: type 10 gives 2 and
  // type 12 gives 0. The 8920 range counts from its own base.
  i32 v = e.type >= 8920 ? (e.type - 8920) % 4 : e.type % 4;
  // The picture changes as the arc fades, at alpha 0.5, 0.35 and 0.2.
  i32 s = e.alpha < 0.2f ? 3 : e.alpha < 0.35f ? 2 : e.alpha < 0.5f ? 1 : 0;
  i32 c = v + 4 * s;
  // Cells are 64 by 250, eight to a row. Type 10 at alpha 0.3 has v = 2 and s = 2, so c = 10,
  // which is column 2 of the second row.
  RECT source{64 * (c % 8), 250 * (c / 8), 64 * (c % 8) + 63, 250 * (c / 8) + 249};
  f32 hw = e.scale * 10.0f / Z(), hh = e.scale * 60.0f / Z();
  if (e.type >= 8920) {
    hw = 2.0f * e.scale / Z();
    hh = 12.0f * e.scale / Z();
  }
  RECT dest = EffectCentred(EffectScreenPoint(e), hw, hh);
  // The same cell is taken from two sheets, so ring and ring2 must keep the same layout.
  EffectSprite(EffectTextures.ring2, dest, source, e.spin, EffectWhite(e.alpha, 255), kEffectAdd, 0.0f);
  EffectSprite(EffectTextures.ring, dest, source, e.spin, EffectWhite(e.alpha, 255), kEffectAdd, 0.0f);
}

// One sprite of half size W x H (times scale, over zoom).
void Single(const EffectRecord& e, Texture* t, RECT source, f32 w, f32 h, u32 colour, u32 blend) {
  // Width and height are half sizes at scale 1; the record supplies the position, scale and spin.
  EffectSprite(t, EffectCentred(EffectScreenPoint(e), e.scale * w / Z(), e.scale * h / Z()), source, e.spin, colour,
               blend);
}

// The last digit of the type selects a strip 60 high, with the core on the left and the glow on
// the right; 710 therefore shares strip 0 with type 30.
void SlashSheet(const EffectRecord& e) {
  i32 r = e.type % 10;
  f32 s = e.scale;
  EffectPoint p = EffectScreenPoint(e);
  RECT glow{250, 60 * r, 499, 60 * r + 59}, core{0, 60 * r, 249, 60 * r + 59};
  // Scale acts as progress here: the slash gets longer and thinner. Before zoom the glow's half
  // size goes from 80 by 80 at scale 0 to 230 by 40 at 0.5, and has no height left at 1.
  f32 w1 = (s * 300.0f + 80.0f) / Z(), h1 = (1.0f - s) * 80.0f / Z();
  f32 w2 = (s * 250.0f + 60.0f) / Z(), h2 = (1.0f - s) * 60.0f / Z();
  if (e.type == 710) {
    // Type 710 starts at scale 1 and uses the scale the other way round: a smaller scale means
    // longer and thinner, from 240 by 240 at 1 to 840 by 120 at 0.5.
    w1 = ((1.0f - s) * 1200.0f + 240.0f) / Z();
    h1 = s * 240.0f / Z();
    w2 = ((1.0f - s) * 900.0f + 180.0f) / Z();
    h2 = s * 180.0f / Z();
  }
  EffectSprite(EffectTextures.slash, EffectCentred(p, w1, h1), glow, e.spin, EffectGrey(e.alpha, 200), kEffectAdd);
  EffectSprite(EffectTextures.slash, EffectCentred(p, w2, h2), core, e.spin, EffectGrey(e.alpha, 255), kEffectAdd);
}

struct TwoCellRow {
  i32 type;
  Texture* EffectTextureSet::*texture;
  RECT first, second;
  // Half sizes before scale and zoom, shared by both cells.
  f32 w, h;
  i32 secondFactor;
};

// The width of 0 for type 40 is a placeholder, since TwoCell works that one out from the age.
const TwoCellRow kTwoCells[] = {
    {40, &EffectTextureSet::impact, {0, 0, 255, 255}, {256, 0, 511, 255}, 0.0f, 64.0f, 255},
    {45, &EffectTextureSet::impact, {0, 0, 255, 255}, {256, 0, 511, 255}, 128.0f, 128.0f, 255},
    {46, &EffectTextureSet::impact, {0, 256, 255, 511}, {256, 256, 511, 511}, 128.0f, 128.0f, 255},
    {47, &EffectTextureSet::impact, {0, 256, 255, 511}, {256, 256, 511, 511}, 64.0f, 64.0f, 255},
    {49, &EffectTextureSet::impact, {0, 0, 255, 255}, {256, 0, 511, 255}, 16.0f, 16.0f, 255},
    {601, &EffectTextureSet::impact2, {256, 256, 383, 383}, {384, 256, 511, 383}, 22.0f, 54.0f, 255},
    {611, &EffectTextureSet::impact2, {256, 128, 383, 255}, {384, 128, 511, 255}, 22.0f, 54.0f, 255},
    {635, &EffectTextureSet::impact2, {256, 0, 383, 127}, {384, 0, 511, 127}, 22.0f, 54.0f, 255},
    {620, &EffectTextureSet::impact3, {0, 128, 127, 255}, {128, 128, 255, 255}, 25.0f, 75.0f, 128},
    {621, &EffectTextureSet::impact3, {0, 384, 127, 511}, {128, 384, 255, 511}, 25.0f, 75.0f, 128},
    {631, &EffectTextureSet::impact3, {256, 0, 383, 127}, {384, 0, 511, 127}, 8.0f, 20.0f, 128},
    {640, &EffectTextureSet::impact3, {256, 256, 383, 383}, {384, 256, 511, 383}, 16.0f, 40.0f, 128},
    {641, &EffectTextureSet::impact3, {256, 256, 383, 383}, {384, 256, 511, 383}, 20.0f, 60.0f, 128},
    {651, &EffectTextureSet::impact3, {0, 0, 127, 127}, {128, 0, 255, 127}, 15.0f, 50.0f, 128},
};

// Draws the record if its type has a row. False means nothing was drawn, and EffectDrawShared goes
// on to its other cases.
bool TwoCell(const EffectRecord& e) {
  for (const TwoCellRow& row : kTwoCells) {
    if (row.type != e.type) continue;
    f32 hw = e.scale * row.w / Z();
    // Type 40 narrows over time: the factor is 16 at age 0, 6 at age 100 and 0 at age 160.
    if (e.type == 40) hw = (16.0f - 0.1f * (f32)e.age) * e.scale / Z();
    RECT dest = EffectCentred(EffectScreenPoint(e), hw, e.scale * row.h / Z());
    Texture* t = EffectTextures.*row.texture;
    TwoLayers(e, dest, t, row.first, EffectWhite(e.alpha, 255), kEffectAdd, t, row.second,
              EffectWhite(e.alpha, row.secondFactor), kEffectAdd);
    return true;
  }
  return false;
}

// The offset from base selects a pair of cells, two pairs to a row. Offset 5 gives p = 1 and q =
// 2: the first cell starts at 256, 256 and its partner 128 to the right.
void HitSpark(const EffectRecord& e, i32 base, f32 w, f32 h) {
  i32 n = e.type - base, p = n % 2, q = n / 2;
  RECT dest = EffectCentred(EffectScreenPoint(e), e.scale * w / Z(), e.scale * h / Z());
  Texture* t = EffectTextures.impact2;
  TwoLayers(e, dest, t, RECT{256 * p, 128 * q, 256 * p + 127, 128 * q + 127}, EffectWhite(e.alpha, 255), kEffectAdd, t,
            RECT{256 * p + 128, 128 * q, 256 * p + 255, 128 * q + 127}, EffectWhite(e.alpha, 255), kEffectAdd);
}

void ShockRing(const EffectRecord& e, i32 base, f32 half) {
  i32 n = e.type - base;
  // Frame 0 lasts ten updates, the others five each. Each variant has four cells in a row, so
  // frames 0 to 3 cover ages 0 to 24.
  i32 f = e.age < 10 ? 0 : (e.age - 10) / 5 + 1;
  // Odd variants take the right half of the sheet, and each pair of variants takes two rows of 64,
  // glow above core. Offset 3 starts at cell 4, 128 down.
  i32 c = f + 4 * (n % 2), t = 128 * (n / 2);
  RECT dest = EffectCentred(EffectScreenPoint(e), e.scale * half / Z(), e.scale * half / Z());
  Texture* s = EffectTextures.shock;
  TwoLayers(e, dest, s, RECT{64 * c, t, 64 * c + 63, t + 63}, EffectWhite(e.alpha, 255), kEffectAdd, s,
            RECT{64 * c, t + 64, 64 * c + 63, t + 127}, EffectWhite(e.alpha, 255), kEffectAdd);
}

void DiffusePuff(const EffectRecord& e, i32 base, bool wide) {
  i32 n = e.type - base, t = 128 * n;
  // These types live on the second sheet and are called with their own base (204 or 214), so that
  // their rows count from 0 again.
  bool second = e.type == 204 || e.type == 214 || e.type == 215;
  Texture* sheet = second ? EffectTextures.diffuse2 : EffectTextures.diffuse;
  f32 hw = wide ? 144.0f * e.scale / Z() : 72.0f * e.scale / Z();
  // The height falls as the scale rises, so the puff flattens while it widens. A wide one at scale
  // 1.5 is 216 by 64 in half size, and at scale 2 the height is gone.
  f32 hh = wide ? (2.0f - e.scale) * 128.0f / Z() : (2.0f - e.scale) * 64.0f / Z();
  i32 switchAge = wide ? 4 : 3;
  RECT core = e.age < switchAge ? RECT{128, t, 255, t + 127} : RECT{256, t, 383, t + 127};
  TwoLayers(e, EffectCentred(EffectScreenPoint(e), hw, hh), sheet, RECT{0, t, 127, t + 127},
            EffectWhite(e.alpha, wide ? 24 : 32), kEffectAdd, sheet, core, EffectWhite(e.alpha, wide ? 48 : 64),
            kEffectAdd);
}

void BombCloud(const EffectRecord& e) {
  // Type 51 is erased at age 80, so a step every ten updates uses cells 0 to 7.
  i32 c = e.type == 50 ? e.age / 4 : e.age / 10;
  EffectPoint p = EffectScreenPoint(e);
  // The cloud spreads faster than the core: from scale 1 to 1.1 its half size goes from 74 to
  // about 96, the core's from 40 to 44. The scale must stay above two thirds for a positive size.
  f32 half = (3.0f * e.scale - 2.0f) * 74.0f / Z();
  RECT glow{128 * (c % 4), 128 * (c / 4) + 64, 128 * (c % 4) + 127, 128 * (c / 4) + 192};
  EffectSprite(EffectTextures.bomb, EffectCentred(p, half, half), glow, e.spin, EffectWhite(e.alpha, 100),
               kEffectNormal);
  // Core cells lie in the top 64 rows of the sheet; the cloud cells above are offset by 64 to
  // start beneath them.
  EffectSprite(EffectTextures.bomb, EffectCentred(p, e.scale * 40.0f / Z(), e.scale * 40.0f / Z()),
               RECT{64 * c, 0, 64 * c + 63, 63}, e.spin, EffectWhite(e.alpha, 255), kEffectAdd);
}

void Explosion(const EffectRecord& e) {
  // The core alternates between two cells, changing every three updates.
  i32 f = (e.age / 3) % 2;
  EffectPoint p = EffectScreenPoint(e);
  f32 s = e.scale / Z();
  Texture* t = EffectTextures.explosion;
  if (e.type == 700 || e.type == 705) {
    f32 w1 = e.type == 700 ? 50.0f : 150.0f;
    // For 705 the core also changes size with its cell, 100 against 120, which makes it pulse.
    f32 w2 = e.type == 700 ? 30.0f : (f == 1 ? 120.0f : 100.0f);
    u32 a1 = EffectFade(e.alpha, e.type == 700 ? 128 : 200);
    EffectSprite(t, EffectCentred(p, w1 * s, w1 * s), RECT{256, 256, 383, 383}, e.spin, (a1 << 24) | 0xFFC0FFu,
                 kEffectNormal);
    EffectSprite(t, EffectCentred(p, w2 * s, w2 * s), RECT{128 * f, 256, 128 * f + 127, 383}, e.spin,
                 (EffectFade(e.alpha, 255) << 24) | 0xFFC0FFu, kEffectAdd);
    return;
  }
  f32 w1 = e.type == 56 ? 70.0f : 120.0f;
  f32 w2 = e.type == 56 ? 50.0f : 80.0f;
  i32 k = e.type == 55 ? 164 : e.type == 56 ? 128 : 200;
  EffectSprite(t, EffectCentred(p, w1 * s, w1 * s), RECT{256, 0, 383, 127}, e.spin, EffectWhite(e.alpha, k),
               kEffectNormal);
  EffectSprite(t, EffectCentred(p, w2 * s, w2 * s), RECT{128 * f, 0, 128 * f + 127, 127}, e.spin,
               EffectWhite(e.alpha, 255), kEffectAdd);
}

// The blasts of 60 to 67: the glow runs from white to red as it fades, the core stays bright.
void Blast(const EffectRecord& e) {
  bool low = e.type >= 65;
  i32 size = (e.type - (low ? 65 : 60));
  const f32 glow[3] = {320.0f, 160.0f, 60.0f}, core[3] = {280.0f, 140.0f, 70.0f};
  i32 top = low ? 256 : 0;
  EffectPoint p = EffectScreenPoint(e);
  f32 s = e.scale / Z();
  // The green and blue part falls twice as fast as the alpha: 255 at alpha 1, 127 at 0.75, and
  // held at 0 from about 0.5 down, where the glow is pure red.
  i32 w = 255 - (i32)((1.0f - e.alpha) * 512.0f);
  if (w < 0) w = 0;
  u32 fading = (EffectFade(e.alpha, 255) << 24) | 0xFF0000u | ((u32)(w & 0xFF) << 8) | (u32)(w & 0xFF);
  // Runs only from 255 down to 155 as the record fades, so the core is still strong when the glow
  // is nearly gone.
  u32 coreAlpha = (u32)(155 + (i32)(200.0f * e.alpha) / 2) & 0xFFu;
  EffectSprite(EffectTextures.explosion2, EffectCentred(p, glow[size] * s, glow[size] * s),
               RECT{0, top, 255, top + 255}, e.spin, fading, kEffectAdd);
  EffectSprite(EffectTextures.explosion2, EffectCentred(p, core[size] * s, core[size] * s),
               RECT{256, top, 511, top + 255}, e.spin, (coreAlpha << 24) | 0xFFFFFFu, kEffectAdd);
}

// 690, 8750 and 570: a tinted glow and a flickering core.
void FlickerBlast(const EffectRecord& e, Texture* t, RECT s1, f32 w1, u32 c1, RECT s2, f32 w2, u32 c2) {
  EffectPoint p = EffectScreenPoint(e);
  // Only the core flickers; the glow keeps a steady size.
  f32 g = e.scale * w1 / Z(), c = e.scale * w2 / Z() * EffectFlicker(e.age);
  EffectSprite(t, EffectCentred(p, g, g), s1, e.spin, c1, kEffectAdd);
  EffectSprite(t, EffectCentred(p, c, c), s2, e.spin, c2, kEffectAdd);
}

void SmallFlame(const EffectRecord& e) {
  Texture* t = nullptr;
  // Two updates to a pair, so the last pair is reached at age 4. The range check below leaves the
  // texture null for an index outside the arrays.
  i32 f = EffectFlameFrame(e.age, 2);
  if (f >= 0 && f < 6) t = e.type == 400 ? HeroineFlameFrames[f] : e.type == 410 ? BossFlameFrames0[f] : BossFlameFrames1[f];
  RECT dest = EffectCentred(EffectScreenPoint(e), e.scale * 60.0f / Z(), e.scale * 60.0f / Z());
  u32 glow = e.type == 400 ? EffectRedTint(e.alpha, 32) : EffectBlueTint(e.alpha, 32);
  TwoLayers(e, dest, t, RECT{0, 0, 127, 127}, glow, kEffectNormal, t, RECT{0, 0, 127, 127}, EffectWhite(e.alpha, 64),
            kEffectAdd);
}

// The flame weapon's flames: the frames of action 97, taken by index.
void WeaponFlame(EffectRecord& e) {
  bool wide = e.type == 550 || e.type == 553 || e.type == 555;
  // The types that pass as wide get both a larger size and a larger minimum for EffectDrawFlame.
  // At scale 0.1 and zoom 1 a wide flame is 8, below its minimum of 30, and so is drawn as a
  // streak.
  f32 k = wide ? 80.0f : 60.0f, m = wide ? 30.0f : 25.0f;
  u32 colour = 0, blend = kEffectAdd;
  switch (e.type) {
    case 550:
    case 555: colour = EffectRedTint(e.alpha, 128), blend = kEffectNormal; break;
    case 553: colour = EffectRedTint(e.alpha, 64), blend = kEffectNormal; break;
    case 554: colour = EffectWhite(e.alpha, 92); break;
    default: colour = EffectWhite(e.alpha, 200); break;
  }
  f32 h = e.scale * k / Z();
  EffectDrawFlame(e, EffectActionFrame(97, EffectFlameFrame(e.age, 3)), h, h, m, colour, blend);
}

void ElectSpark(const EffectRecord& e) {
  i32 c = (e.age / 2) % 4;
  // The last digit sets the look for both the 510 and 520 groups: 1 is smaller, 2 uses the top row
  // of the sheet, and the rest use the row at 256.
  i32 family = e.type % 10;
  f32 half = family == 1 ? 30.0f : 50.0f;
  i32 top = family == 2 ? 0 : 256;
  EffectPoint p = EffectScreenPoint(e);
  f32 h = e.scale * half / Z();
  RECT dest = EffectCentred(p, e.scale * half / Z(), h);
  // Swapping top and bottom mirrors the sprite of 521, so it needs no cells of its own.
  if (e.type == 521) std::swap(dest.top, dest.bottom);
  EffectSprite(EffectTextures.elect, dest, RECT{128 * c, top, 128 * c + 127, top + 127}, e.spin,
               EffectWhite(e.alpha, 255), kEffectAdd);
}

void WeaponFlash(const EffectRecord& e) {
  EffectPoint p = EffectScreenPoint(e);
  RECT source{0, 0, 127, 127};
  // These two types use fixed colours, so a change in the record's alpha does not show in them.
  if (e.type == 660 || e.type == 661) {
    RECT dest = EffectCentred(p, e.scale * 64.0f / Z(), e.scale * 64.0f / Z());
    EffectSprite(EffectActionFrame(117, 0), dest, source, e.spin, 0x40FFFFFFu, kEffectAdd);
    EffectSprite(EffectActionFrame(117, 1), dest, source, e.spin, 0xFFFFFFFFu, kEffectAdd);
    return;
  }
  // Three groups of three frames: ages 0 and 1 use group 0, 2 to 6 group 1, and 7 onward group 2.
  // Age 8 gives frame 8 % 3 + 6 = 8, the highest index.
  i32 g = e.age < 2 ? 0 : std::min((e.age - 2) / 5 + 1, 2);
  i32 action = e.type == 670 ? 114 : 174;
  i32 k = e.type == 680 ? (e.age < 2 ? 225 : 164) : (e.age < 2 ? 128 : 64);
  EffectSprite(EffectActionFrame(action, e.age % 3 + 3 * g), EffectCentred(p, e.scale * 96.0f / Z(), e.scale * 74.0f / Z()),
               source, e.spin, EffectWhite(e.alpha, k), kEffectAdd);
}

// Fills the whole 640 by 480 screen, so the position, scale and spin of the record are ignored.
void ScreenFlash(const EffectRecord& e) {
  u32 blend = e.type == 925 ? kEffectNormal : kEffectAdd;
  i32 k = (e.type == 911 || e.type == 921) ? 64 : 255;
  Begin2D(blend);
  RECT all{0, 0, 640, 480};
  FillRect(&all, EffectWhite(e.alpha, k));
  End2D();
}

void CautionSign(const EffectRecord& e) {
  // Past a quarter turn the sign would stand on its head, so it is turned half way round. A spin
  // of 3.0 becomes about 6.14, which is close to upright.
  f32 turn = std::fabs(e.spin) >= 1.570796f ? e.spin + kPi : e.spin;
  RECT dest;
  if (e.type == 930) {
    // For type 930 the position is an offset from the middle of the screen, with 0, 0 landing on
    // 320, 240, and its size does not depend on the zoom. Type 941 is placed and sized as part of
    // the world.
    EffectPoint p{320.0f - e.pos.x / Z(), 240.0f - e.pos.y / Z()};
    dest = EffectCentred(p, e.scale * 56.0f, e.scale * 56.0f);
  } else {
    dest = EffectCentred(EffectScreenPoint(e), e.scale * 56.0f / Z(), e.scale * 56.0f / Z());
  }
  RECT source{0, 0, 255, 255};
  EffectSprite(EffectTextures.caution1, dest, source, turn, EffectGrey(e.alpha, 255), kEffectNormal);
  EffectSprite(EffectTextures.caution0, dest, source, turn, EffectGrey(e.alpha, 255), kEffectAdd);
}

}  // namespace

// Tries the ranges, then the two-cell table, then the single types. False means nothing was drawn,
// which lets EffectDraw offer the record to the stage-specific functions.
bool EffectDrawShared(EffectRecord& e) {
  const EffectTextureSet& x = EffectTextures;
  const i32 type = e.type;
  if ((type >= 10 && type <= 13) || (type >= 8910 && type <= 8913) || (type >= 8920 && type <= 8923)) {
    SlashArc(e);
    return true;
  }
  if (TwoCell(e)) return true;
  if (type >= 100 && type <= 146 && type % 10 <= 6) {
    static const f32 kSizes[5][2] = {{12, 24}, {20, 20}, {24, 48}, {48, 48}, {12, 12}};
    // Each ten types form a family with its own half size. Type 123 is family 2, so it is drawn 24
    // by 48 with base 120 and offset 3.
    i32 family = (type - 100) / 10;
    HitSpark(e, 100 + 10 * family, kSizes[family][0], kSizes[family][1]);
    return true;
  }
  switch (type) {
    case 15:
      Single(e, x.message, RECT{128 * (e.age % 4), 0, 128 * (e.age % 4) + 127, 127}, 48, 48,
             EffectWhite(e.alpha, 255), kEffectAdd);
      return true;
    case 9911:
      // Drawn with a spin of 0, so this one stays level whatever angle it was created with.
      EffectSprite(x.message, EffectCentred(EffectScreenPoint(e), e.scale * 42.0f / Z(), e.scale * 15.0f / Z()),
                   RECT{0, 128, 159, 187}, 0.0f, EffectWhite(e.alpha, 200), kEffectAdd);
      return true;
    case 20:
    case 21: {
      // The length comes from the rate drawn at creation, times the scale, while the thickness is
      // fixed. With scale 0.5 and rate 200 the half length of type 20 is 100 before zoom.
      f32 hw = type == 20 ? e.scale * e.rate / Z() : e.scale * e.rate * 0.75f / Z();
      f32 hh = type == 20 ? 12.0f / Z() : 8.0f / Z();
      EffectSprite(x.shield, EffectCentred(EffectScreenPoint(e), hw, hh), RECT{0, 456, 255, 485}, e.spin,
                   EffectGrey(e.alpha, 255), kEffectAdd);
      return true;
    }
    case 552:
      Single(e, EffectActionFrame(97, 6), RECT{0, 0, 255, 255}, 250, 250, EffectWhite(e.alpha, 64), kEffectNormal);
      return true;
    case 602:
      Single(e, x.diffuse, RECT{256, 256, 383, 383}, 24, 32, EffectWhite(e.alpha, 144), kEffectAdd);
      return true;
    case 630:
      Single(e, BeamTextures[BEAM_TEXTURE_ENEMY], RECT{240, 0, 359, 79}, 30, 20, EffectWhite(e.alpha, 64), kEffectAdd);
      return true;
    case 900: Single(e, x.destroy, RECT{0, 0, 255, 255}, 1024, 1024, EffectGrey(e.alpha, 255), kEffectAdd); return true;
    case 901: Single(e, x.destroy, RECT{0, 256, 255, 511}, 1024, 1024, EffectGrey(e.alpha, 255), kEffectAdd); return true;
    case 902:
    case 903: Single(e, x.destroy, RECT{256, 256, 511, 319}, 512, 32, EffectGrey(e.alpha, 255), kEffectAdd); return true;
    case 30: case 31: case 32: case 33: case 34: case 35: case 710: SlashSheet(e); return true;
    case 150: case 151: case 152: case 153: case 154: case 155: ShockRing(e, 150, 48.0f); return true;
    case 160: case 161: case 162: case 163: case 164: case 165: ShockRing(e, 160, 24.0f); return true;
    case 80: case 81: case 82: case 83: DiffusePuff(e, 80, false); return true;
    case 200: case 201: case 202: case 203: DiffusePuff(e, 200, false); return true;
    case 204: DiffusePuff(e, 204, false); return true;
    case 210: case 211: case 212: case 213: DiffusePuff(e, 210, true); return true;
    case 214: case 215: DiffusePuff(e, 214, true); return true;
    case 50: case 51: BombCloud(e); return true;
    case 55: case 56: case 559: case 700: case 705: Explosion(e); return true;
    case 60: case 61: case 62: case 65: case 66: case 67: Blast(e); return true;
    case 690:
      FlickerBlast(e, x.explosion2, RECT{0, 256, 255, 511}, 120, EffectGreenTint(e.alpha, 128), RECT{256, 256, 511, 511},
                   160, EffectWhite(e.alpha, 255));
      return true;
    case 8750:
      FlickerBlast(e, x.explosion2, RECT{0, 0, 255, 255}, 500, EffectRedTint(e.alpha, 128), RECT{256, 0, 511, 255}, 540,
                   EffectWhite(e.alpha, 255));
      return true;
    case 570:
      FlickerBlast(e, x.explosion3, RECT{0, 256, 127, 383}, 120, EffectWhite(e.alpha, 64), RECT{128, 256, 255, 383},
                   150, EffectWhite(e.alpha, 128));
      return true;
    case 400: case 410: case 411: SmallFlame(e); return true;
    case 550: case 551: case 553: case 554: case 555: case 556: WeaponFlame(e); return true;
    case 510: case 511: case 512: case 520: case 521: case 522: ElectSpark(e); return true;
    case 660: case 661: case 670: case 671: case 680: WeaponFlash(e); return true;
    case 910: case 911: case 920: case 921: case 925: ScreenFlash(e); return true;
    case 930: case 941: CautionSign(e); return true;
    default: return false;
  }
}

// Draws one layer; the caller runs it once for each layer it wants, in the order they should
// stack. Within a layer, records are drawn in pool order, older ones beneath.
void EffectDraw(u32 layer) {
  // The cones go first so that the effects of this layer lie on top of them.
  if (layer == 0x40) DrawStageCones();
  for (size_t i = 0; i < EffectList.size(); ++i) {
    EffectRecord& e = EffectList[i];
    // A negative age hides the record, so an effect created with a negative initial age stays
    // unseen until its age reaches 0.
    if (e.age < 0 || e.layer != layer) continue;
    // Each function reports whether it drew the record, and the first to do so ends the search. A
    // type handled here never reaches the stage functions.
    if (EffectDrawShared(e)) continue;
    if (EffectDrawStage1To4(e)) continue;
    if (EffectDrawStage5To6(e)) continue;
    EffectDrawStage7To8(e);
  }
  // The sprites above use differing blends, so a fixed mode is set for whatever is drawn next,
  // even when no record matched.
  SetBlendMode(1);
}
