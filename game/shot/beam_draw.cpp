// The beam draw: every started beam is one to three rotated screen sprites centred on its
// projected position, in list order, so a later beam covers an earlier one. Nothing here changes
// a record or keeps state.
#include <cmath>
#include <cstddef>

#include "engine/primitive2d.h"
#include "engine/random.h"
#include "engine/texture.h"
#include "game/effect/effect.h"
#include "game/enemy/model_set.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shot/beam.h"
#include "game/shot/shot_draw.h"

namespace {

// These two numbers are blend modes, handed unchanged to DrawRotate; Begin2D is given kAdd as
// well.
constexpr u32 kNormal = 1;
constexpr u32 kAdd = 2;
constexpr u32 kWhite = 0xFFFFFF;
constexpr u32 kRed = 0xFF0000;

// Where a layer's picture comes from: the six beam sheets, two effect sheets, or the slash
// sprite of set 59.
enum Sheet : u8 { S_BEAM, S_ENEMY, S_BALL, S_ALMOND, S_BAR, S_RING, S_EXPLOSION, S_EXPLOSION3, S_SLASH, S_NONE };

// How the half extents follow the record.
enum Size : u8 {
  Z_FIXED,   // world units as written
  Z_SCALE,   // times scale
  Z_FACTOR,  // times scale times factor
  Z_SPEED3,  // width + 3 * speed
  Z_SPEED1,  // width + speed
  // The only size that depends on age. DrawLayer takes the step from the same counter that moves
  // the source cell, so size and picture change on the same frame.
  Z_STEP,    // times scale; the width and height shrink by 10 on the even three-frame steps
};

// How the alpha byte is found.
enum Alpha : u8 {
  // The byte comes from k alone, so a layer of this sort does not fade when the record's alpha
  // drops.
  A_FIXED,  // the byte as written
  A_MUL,    // trunc(alpha * k)
  A_HALF,   // trunc((alpha - 0.5) * 255), the layer drawn only when above 0
  // Like A_SCALE and A_SPEED it ignores k, which is why such rows carry 0 there.
  A_PULSE,  // the 50-frame pulse, whatever the alpha
  A_SCALE,  // trunc(scale * 255)
  A_AGE,    // k - trunc(age / 50 * k), as whole numbers
  A_SPEED,  // trunc(speed * 0.3)
};

// One sprite of a beam. The four edges are a cell in the sheet, w and h are half extents in world
// units before the size rule, and k is a byte or a multiplier depending on the alpha rule. The
// members are filled by position in L and kNone.
struct Layer {
  u8 sheet;
  i32 left, top, right, bottom;
  f32 w, h;
  u8 size;
  u32 rgb;
  u8 alpha;
  f32 k;
  u32 blend;
  u8 step;       // the source cell moves 128 to the right on the odd three-frame steps
  u8 greenIsT;   // the colour is (0, t, 255) with t the alpha byte
};

// The first layer is drawn under the second. Usually that is a wide faint glow under a small
// bright core, as in kind 11, with 60 by 20 at k 10 below 40 by 10 at k 255.
struct Row {
  TypeId type;
  Layer first, second;
};

constexpr Layer L(u8 sheet, i32 l, i32 t, i32 r, i32 b, f32 w, f32 h, u8 size, u32 rgb, u8 alpha, f32 k,
                  u32 blend = kAdd, u8 step = 0, u8 greenIsT = 0) {
  return Layer{sheet, l, t, r, b, w, h, size, rgb, alpha, k, blend, step, greenIsT};
}
// Marks a row with a single layer; DrawBeam tests its sheet and passes over it.
constexpr Layer kNone = Layer{S_NONE, 0, 0, 0, 0, 0.0f, 0.0f, Z_FIXED, 0, A_FIXED, 0.0f, kAdd, 0, 0};

// Shorthands for the common cells: fixed or scaled size, white, a fixed or an A*k alpha.
constexpr Layer F(u8 sheet, i32 l, i32 t, i32 r, i32 b, f32 w, f32 h, u32 byte) {
  // The byte travels through the float k and is cast back in DrawLayer; whole numbers up to 255
  // survive that unchanged.
  return L(sheet, l, t, r, b, w, h, Z_FIXED, kWhite, A_FIXED, (f32)byte);
}
constexpr Layer FA(u8 sheet, i32 l, i32 t, i32 r, i32 b, f32 w, f32 h, f32 k) {
  return L(sheet, l, t, r, b, w, h, Z_FIXED, kWhite, A_MUL, k);
}
constexpr Layer SA(u8 sheet, i32 l, i32 t, i32 r, i32 b, f32 w, f32 h, f32 k) {
  // Width and height follow the record's scale: a half extent of 50 becomes 200 for kind 1020,
  // whose creation row sets scale 4.
  return L(sheet, l, t, r, b, w, h, Z_SCALE, kWhite, A_MUL, k);
}
constexpr Layer GA(u8 sheet, i32 l, i32 t, i32 r, i32 b, f32 w, f32 h, f32 k, u32 rgb = kWhite) {
  // Needs a factor other than 0 in the record, or the sprite has no extent. BeamRowDraws sets one
  // for the kinds that use this.
  return L(sheet, l, t, r, b, w, h, Z_FACTOR, rgb, A_MUL, k);
}

// A kind absent from this table draws no sprite. That is how a shot such as 10 can exist in the
// pool unseen while its companion kind 11 has a picture here. Order matters only for duplicates,
// where the first row would win.
const Row kRows[] = {
    // The player weapons, the shared kinds and stage 0's 901.
    {11, FA(S_BEAM, 0, 0, 119, 79, 60, 20, 10), FA(S_BEAM, 0, 0, 119, 79, 40, 10, 255)},
    {16, FA(S_BEAM, 0, 0, 119, 79, 100, 30, 10), FA(S_BEAM, 0, 0, 119, 79, 40, 8, 255)},
    {21, F(S_ENEMY, 240, 160, 359, 239, 80, 20, 10), FA(S_ENEMY, 360, 160, 479, 239, 40, 5, 200)},
    {31, FA(S_BEAM, 0, 80, 119, 159, 60, 50, 16), L(S_BEAM, 120, 80, 239, 159, 40, 30, Z_FIXED, kWhite, A_HALF, 255)},
    {34, FA(S_BEAM, 0, 80, 119, 159, 60, 20, 48), FA(S_BEAM, 120, 80, 239, 159, 40, 10, 255)},
    {35, L(S_EXPLOSION, 256, 256, 383, 383, 240, 240, Z_SCALE, kWhite, A_FIXED, 200, kNormal),
     L(S_EXPLOSION, 0, 256, 127, 383, 210, 210, Z_SCALE, kWhite, A_FIXED, 255, kAdd, 1)},
    {36, L(S_EXPLOSION, 256, 256, 383, 383, 240, 240, Z_SCALE, kWhite, A_AGE, 200, kNormal),
     L(S_EXPLOSION, 0, 256, 127, 383, 210, 210, Z_STEP, kWhite, A_AGE, 255, kAdd, 1)},
    {38, FA(S_BEAM, 0, 80, 119, 159, 60, 40, 48), L(S_BEAM, 120, 80, 239, 159, 40, 25, Z_FIXED, kWhite, A_HALF, 255)},
    {41, FA(S_ENEMY, 240, 160, 359, 239, 80, 20, 16), FA(S_ENEMY, 360, 160, 479, 239, 40, 5, 128)},
    {43, FA(S_BEAM, 0, 160, 119, 239, 60, 20, 16), FA(S_BEAM, 0, 160, 119, 239, 40, 10, 255)},
    {46, FA(S_ENEMY, 240, 160, 359, 239, 80, 22, 16), FA(S_ENEMY, 360, 160, 479, 239, 40, 6, 255)},
    {51, F(S_ENEMY, 0, 0, 119, 79, 60, 20, 32), FA(S_ENEMY, 120, 0, 239, 79, 30, 4, 255)},
    {60, L(S_BALL, 150, 300, 249, 399, 40, 40, Z_SCALE, kRed, A_MUL, 98), L(S_BALL, 0, 350, 49, 399, 15, 15, Z_SCALE, kRed, A_MUL, 200)},
    {63, L(S_BALL, 150, 300, 249, 399, 60, 60, Z_SCALE, kRed, A_MUL, 98), L(S_BALL, 0, 350, 49, 399, 20, 20, Z_SCALE, kRed, A_MUL, 200)},
    {66, L(S_BALL, 150, 300, 249, 399, 80, 80, Z_SCALE, kRed, A_MUL, 98), L(S_BALL, 0, 350, 49, 399, 30, 30, Z_SCALE, kRed, A_MUL, 200)},
    {62, FA(S_BEAM, 0, 400, 119, 479, 100, 25, 10), FA(S_BEAM, 0, 400, 119, 479, 40, 5, 255)},
    {65, FA(S_BEAM, 0, 400, 119, 479, 100, 32, 10), FA(S_BEAM, 0, 400, 119, 479, 40, 8, 255)},
    {68, FA(S_BEAM, 0, 400, 119, 479, 100, 48, 10), FA(S_BEAM, 0, 400, 119, 479, 40, 12, 255)},
    {901, F(S_ENEMY, 240, 160, 359, 239, 40, 25, 10), FA(S_ENEMY, 360, 160, 479, 239, 15, 5, 200)},

    // Stages 1 to 4.
    {1011, F(S_ENEMY, 240, 240, 359, 319, 45, 20, 32), FA(S_ENEMY, 360, 240, 479, 319, 25, 5, 255)},
    {1020, SA(S_BALL, 150, 100, 249, 199, 50, 50, 144), SA(S_BALL, 0, 150, 49, 199, 20, 20, 255)},
    {1030, SA(S_BALL, 150, 200, 249, 299, 60, 60, 144), SA(S_BALL, 0, 250, 49, 299, 30, 30, 255)},
    {1051, F(S_ENEMY, 240, 0, 359, 79, 70, 30, 10), FA(S_ENEMY, 360, 0, 479, 79, 30, 5, 255)},
    {1900, FA(S_ALMOND, 300, 0, 499, 99, 32, 16, 64), FA(S_ALMOND, 0, 50, 99, 99, 16, 8, 255)},
    {1901, FA(S_ALMOND, 300, 0, 499, 99, 40, 20, 64), FA(S_ALMOND, 0, 50, 99, 99, 20, 10, 255)},
    {1911, F(S_ENEMY, 0, 0, 119, 79, 70, 30, 10), FA(S_ENEMY, 120, 0, 239, 79, 30, 5, 200)},
    {1920, SA(S_BALL, 150, 400, 249, 499, 30, 30, 98), SA(S_BALL, 0, 450, 49, 499, 15, 15, 200)},
    {2011, F(S_ENEMY, 240, 80, 359, 159, 50, 20, 10), FA(S_ENEMY, 360, 80, 479, 159, 20, 10, 200)},
    {2100, SA(S_BALL, 50, 0, 149, 99, 40, 40, 98), SA(S_BALL, 0, 0, 49, 49, 15, 15, 200)},
    {2200, SA(S_BALL, 50, 0, 149, 99, 40, 40, 192), SA(S_BALL, 0, 0, 49, 49, 15, 15, 255)},
    {2500, SA(S_BALL, 50, 0, 149, 99, 20, 20, 164), SA(S_BALL, 0, 0, 49, 49, 10, 10, 128)},
    {2912, F(S_ENEMY, 0, 80, 119, 159, 20, 20, 10), FA(S_ENEMY, 120, 80, 239, 159, 18, 5, 200)},
    {2916, F(S_ENEMY, 240, 80, 359, 159, 30, 30, 10), FA(S_ENEMY, 360, 80, 479, 159, 24, 8, 200)},
    {2921, SA(S_BALL, 50, 100, 149, 199, 30, 30, 98), SA(S_BALL, 0, 100, 49, 149, 15, 15, 200)},
    {2922, SA(S_BALL, 50, 100, 149, 199, 30, 30, 98), SA(S_BALL, 0, 100, 49, 149, 15, 15, 200)},
    {2925, SA(S_BALL, 50, 100, 149, 199, 30, 30, 98), SA(S_BALL, 0, 100, 49, 149, 15, 15, 200)},
    {2926, SA(S_BALL, 50, 100, 149, 199, 30, 30, 98), SA(S_BALL, 0, 100, 49, 149, 15, 15, 200)},
    {3011, F(S_ENEMY, 240, 0, 359, 79, 50, 20, 10), FA(S_ENEMY, 360, 0, 479, 79, 20, 10, 200)},
    {3100, SA(S_BALL, 50, 0, 149, 99, 30, 30, 164), SA(S_BALL, 0, 0, 49, 49, 15, 15, 255)},
    {3201, F(S_ENEMY, 240, 0, 359, 79, 35, 10, 10), FA(S_ENEMY, 360, 0, 479, 79, 16, 5, 200)},
    {3300, SA(S_BALL, 150, 200, 249, 299, 30, 30, 164), SA(S_BALL, 0, 250, 49, 299, 15, 15, 255)},
    {3500, SA(S_BALL, 50, 400, 149, 499, 36, 36, 164), SA(S_BALL, 0, 400, 49, 449, 15, 15, 255)},
    {3920, FA(S_ALMOND, 100, 0, 299, 99, 55, 30, 64), FA(S_ALMOND, 0, 0, 99, 48, 40, 18, 255)},
    {3925, SA(S_BALL, 50, 100, 149, 199, 20, 20, 98), SA(S_BALL, 0, 100, 49, 149, 10, 10, 200)},
    {3930, SA(S_BALL, 150, 200, 249, 299, 40, 40, 98), SA(S_BALL, 0, 250, 49, 299, 15, 15, 200)},
    {3931, SA(S_BALL, 150, 200, 249, 299, 40, 40, 98), SA(S_BALL, 0, 250, 49, 299, 15, 15, 200)},
    {3950, L(S_SLASH, 0, 0, 127, 127, 40, 40, Z_SCALE, kWhite, A_FIXED, 255), kNone},
    {3951, L(S_SLASH, 0, 0, 127, 127, 40, 40, Z_SCALE, 0x6040FF, A_MUL, 64), kNone},
    {4100, SA(S_RING, 64, 0, 127, 63, 30, 30, 255), L(S_RING, 0, 0, 63, 63, 30, 30, Z_SCALE, kWhite, A_PULSE, 0)},
    {4350, SA(S_BALL, 150, 400, 249, 499, 20, 20, 164), SA(S_BALL, 0, 450, 49, 499, 10, 10, 255)},
    {4401, F(S_ENEMY, 0, 160, 119, 239, 70, 30, 10), FA(S_ENEMY, 120, 160, 239, 239, 30, 5, 200)},
    {4500, FA(S_ALMOND, 100, 100, 299, 199, 70, 40, 64), FA(S_ALMOND, 0, 100, 99, 148, 50, 25, 255)},
    {4901, SA(S_BALL, 150, 0, 249, 99, 90, 90, 98), SA(S_BALL, 0, 50, 49, 99, 30, 30, 200)},
    {4905, SA(S_BALL, 150, 0, 249, 99, 90, 90, 98), SA(S_BALL, 0, 50, 49, 99, 30, 30, 200)},
    {4909, SA(S_BALL, 150, 0, 249, 99, 90, 90, 98), SA(S_BALL, 0, 50, 49, 99, 30, 30, 200)},
    {4911, F(S_ENEMY, 0, 0, 119, 79, 80, 30, 24), FA(S_ENEMY, 120, 0, 239, 79, 30, 6, 255)},

    // Stages 5 to 8.
    {5101, F(S_BAR, 128, 0, 255, 127, 50, 24, 24), FA(S_BAR, 0, 0, 127, 127, 30, 12, 225)},
    {5200, SA(S_BALL, 50, 300, 149, 399, 20, 20, 164), SA(S_BALL, 0, 300, 49, 349, 10, 10, 255)},
    {5301, FA(S_ENEMY, 240, 240, 359, 319, 18, 20, 64), FA(S_ENEMY, 360, 240, 479, 319, 18, 10, 255)},
    {5500, SA(S_BALL, 150, 100, 249, 199, 30, 30, 98), SA(S_BALL, 0, 150, 49, 199, 15, 15, 200)},
    {5501, SA(S_BALL, 150, 100, 249, 199, 30, 30, 98), SA(S_BALL, 0, 150, 49, 199, 15, 15, 200)},
    {5510, SA(S_ALMOND, 100, 200, 299, 299, 64, 36, 64), SA(S_ALMOND, 0, 200, 99, 248, 40, 20, 255)},
    {5600, SA(S_ALMOND, 100, 0, 299, 99, 50, 25, 64), SA(S_ALMOND, 0, 0, 99, 48, 30, 15, 255)},
    {5910, GA(S_BALL, 50, 200, 149, 299, 32, 32, 128), GA(S_BALL, 0, 200, 49, 249, 10, 10, 255)},
    {5921, FA(S_ENEMY, 240, 240, 359, 319, 60, 15, 48), FA(S_ENEMY, 360, 240, 479, 319, 30, 5, 255)},
    {5931, FA(S_ENEMY, 240, 80, 359, 159, 50, 15, 48), FA(S_ENEMY, 360, 80, 479, 159, 20, 3, 255)},
    {5941, FA(S_ENEMY, 240, 80, 359, 159, 60, 16, 128), FA(S_ENEMY, 360, 80, 479, 159, 50, 4, 200)},
    {5950, SA(S_BALL, 150, 100, 249, 199, 40, 40, 98), SA(S_BALL, 0, 150, 49, 199, 15, 15, 200)},
    {6101, FA(S_ENEMY, 0, 0, 119, 79, 60, 40, 48), FA(S_ENEMY, 120, 0, 239, 79, 30, 8, 255)},
    {6200, SA(S_BALL, 50, 300, 149, 399, 20, 20, 164), SA(S_BALL, 0, 300, 49, 349, 10, 10, 255)},
    {6700, SA(S_ALMOND, 300, 100, 499, 199, 64, 32, 64), SA(S_ALMOND, 0, 150, 99, 199, 32, 16, 255)},
    {6900, SA(S_BALL, 150, 200, 249, 299, 30, 30, 96), SA(S_BALL, 0, 250, 49, 299, 15, 15, 255)},
    {6960, SA(S_BALL, 50, 300, 149, 399, 30, 30, 96), SA(S_BALL, 0, 300, 49, 349, 15, 15, 255)},
    {6965, SA(S_BALL, 50, 400, 149, 499, 30, 30, 96), SA(S_BALL, 0, 400, 49, 449, 15, 15, 255)},
    {7000, GA(S_BALL, 150, 200, 249, 299, 32, 32, 128, kRed), GA(S_BALL, 0, 250, 49, 299, 10, 10, 128, kRed)},
    {7001, GA(S_BALL, 150, 200, 249, 299, 32, 32, 128, kRed), GA(S_BALL, 0, 250, 49, 299, 10, 10, 128, kRed)},
    {7002, L(S_BALL, 50, 300, 149, 399, 32, 32, Z_FACTOR, 0, A_MUL, 128, kAdd, 0, 1),
     L(S_BALL, 0, 300, 49, 349, 10, 10, Z_FACTOR, 0, A_MUL, 128, kAdd, 0, 1)},
    {7200, SA(S_BALL, 150, 200, 249, 299, 40, 40, 98), SA(S_BALL, 0, 250, 49, 299, 15, 15, 200)},
    {7210, SA(S_BALL, 150, 400, 249, 499, 40, 40, 98), SA(S_BALL, 0, 450, 49, 499, 15, 15, 200)},
    {7250, SA(S_BALL, 50, 300, 149, 399, 60, 60, 144), SA(S_BALL, 0, 300, 49, 349, 20, 20, 255)},
    {7251, SA(S_BALL, 150, 300, 249, 399, 60, 60, 144), SA(S_BALL, 0, 350, 49, 399, 20, 20, 255)},
    {7400, L(S_EXPLOSION3, 256, 0, 383, 127, 600, 600, Z_SCALE, kWhite, A_FIXED, 128),
     L(S_EXPLOSION3, 384, 0, 511, 127, 600, 600, Z_SCALE, kWhite, A_SCALE, 0)},
    {7401, L(S_EXPLOSION3, 256, 128, 383, 255, 500, 500, Z_SCALE, kWhite, A_FIXED, 128),
     L(S_EXPLOSION3, 384, 128, 511, 255, 500, 500, Z_SCALE, kWhite, A_SCALE, 0)},
    {7501, FA(S_ENEMY, 0, 0, 119, 79, 60, 40, 48), FA(S_ENEMY, 120, 0, 239, 79, 30, 8, 255)},
    {8100, F(S_ALMOND, 100, 0, 299, 99, 80, 40, 10), FA(S_ALMOND, 0, 0, 99, 48, 30, 12, 200)},
    {8101, L(S_ALMOND, 100, 0, 299, 99, 70, 35, Z_SPEED3, kWhite, A_SPEED, 0),
     L(S_ALMOND, 0, 0, 99, 48, 30, 12, Z_SPEED1, kWhite, A_MUL, 200)},
    {8210, L(S_BALL, 150, 0, 249, 99, 20, 20, Z_SCALE, kWhite, A_MUL, 128, kNormal), SA(S_BALL, 0, 100, 49, 149, 16, 16, 255)},
    {8601, FA(S_BEAM, 0, 0, 119, 79, 60, 30, 10), FA(S_BEAM, 0, 0, 119, 79, 40, 15, 255)},
    {8611, F(S_ENEMY, 0, 0, 119, 79, 60, 20, 32), FA(S_ENEMY, 120, 0, 239, 79, 30, 4, 255)},
    {8642, FA(S_ENEMY, 240, 80, 359, 159, 60, 60, 32), kNone},
    {8650, L(S_BALL, 150, 400, 249, 499, 24, 24, Z_SCALE, 0x8080FF, A_MUL, 64), SA(S_BALL, 0, 100, 49, 149, 10, 10, 255)},
    {8700, GA(S_BALL, 150, 300, 249, 399, 32, 32, 128), GA(S_BALL, 0, 350, 49, 399, 10, 10, 255)},
};

const Row* FindRow(TypeId type) {
  // A plain scan, run once per started beam per frame, apart from the two line kinds that never
  // get here.
  for (const Row& r : kRows)
    if (r.type == type) return &r;
  return nullptr;
}

Texture* SheetTexture(u8 sheet) {
  switch (sheet) {
    case S_EXPLOSION: return EffectTextures.explosion;
    case S_EXPLOSION3: return EffectTextures.explosion3;
    // The sprite is asked for at each draw instead of being kept, so this code holds no texture
    // pointer of its own.
    case S_SLASH: return ModelSetFrameTexture(59, 0);
    case S_NONE: return nullptr;
    // The first six Sheet values equal the BEAM_TEXTURE_ indexes, so the sheet number is the array
    // index. A new sheet placed among them would shift this mapping; any other sheet needs its own
    // case above.
    default: return BeamTextures[sheet];
  }
}

// The low eight bits of trunc(v). The product may lie far outside a byte (1.2 * 255 = 306 keeps
// 50), and a float outside the integer range must not be converted directly.
u32 LowByte(f32 v) {
  // A NaN has no integer value, and converting one is undefined, so it becomes a zero byte.
  if (std::isnan(v)) return 0;
  // The remainder is taken while the value is still floating point, which brings it between -255
  // and 255 before the cast. 306 leaves 50.
  f64 m = std::fmod(std::trunc((f64)v), 256.0);
  // Gives negative values the same low bits as a two's complement integer: -25 becomes 231.
  if (m < 0.0) m += 256.0;
  return (u32)m & 0xFFu;
}

// The pulse of the ring core and the line: sin(2 pi * (age mod period) / period) on floats.
f32 Pulse(i32 age, i32 period) { return std::sin(6.2831855f * (f32)(age % period) / (f32)period); }

// Works out the colour, the half extents and the source cell in that order, then places the
// sprite. It reads the record only, so it can be called several times for one beam, and each call
// lands on top of the previous one.
void DrawLayer(const BeamRecord& b, const Layer& cell) {
  Texture* texture = SheetTexture(cell.sheet);
  // Alternates every three frames: ages 0 to 2 give 0, ages 3 to 5 give 1, ages 6 to 8 give 0
  // again. It relies on age not being negative, which BeamDraw ensures.
  i32 c = (b.age / 3) % 2;

  u32 byte = 0;
  switch (cell.alpha) {
    case A_FIXED: byte = (u32)cell.k; break;
    case A_MUL: byte = LowByte(b.alpha * cell.k); break;
    case A_HALF: {
      f32 v = (b.alpha - 0.5f) * 255.0f;
      // Without this exit a faded beam would flare up. An alpha of 0.4 gives -25.5, whose low byte
      // is 231, nearly opaque. Written as a negated test, it also turns away NaN.
      if (!(v >= 1.0f)) return;  // trunc(v) is not above 0
      byte = LowByte(v);
      break;
    }
    // The sine is squeezed into 0.3 to 1.0, so the byte swings between about 76 and 255 and the
    // core never vanishes.
    case A_PULSE: byte = LowByte((Pulse(b.age, 50) * 0.35f + 0.65f) * 255.0f); break;
    case A_SCALE: byte = LowByte(b.scale * 255.0f); break;
    case A_AGE: {
      // k - trunc(age / 50 * k) in whole numbers; only the low bits of the drop reach the byte.
      u32 drop = LowByte((f32)b.age / 50.0f * cell.k);
      // With k 200, age 25 drops 100 and leaves 100, and age 50 leaves 0. The mask keeps the
      // unsigned difference within one byte, so it cannot spill into the colour bits.
      byte = ((u32)cell.k - drop) & 0xFFu;
      break;
    }
    // A fast beam is more opaque than a slow one: speed 12 gives 3, speed 100 gives 30.
    case A_SPEED: byte = LowByte(b.speed * 0.3f); break;
  }
  // The green channel follows the same byte as the opacity. A byte of 128 gives the colour (0,
  // 128, 255), so the sprite turns from cyan towards blue as it fades.
  u32 rgb = cell.greenIsT ? (byte << 8) | 0xFFu : cell.rgb;
  // The opacity sits in the top eight bits, which is why every rule above has to end in a value
  // from 0 to 255.
  u32 colour = (byte << 24) | rgb;

  f32 w = cell.w, h = cell.h;
  switch (cell.size) {
    case Z_FIXED: break;
    case Z_SCALE: w = w * b.scale; h = h * b.scale; break;
    // Scale and factor multiply: 32 at scale 1 and factor 2.5 becomes 80.
    case Z_FACTOR: w = w * b.scale * b.factor; h = h * b.scale * b.factor; break;
    // Only the width grows, so the glow stretches with speed while its height stays put. A width
    // of 70 at speed 12 becomes 106.
    case Z_SPEED3: w = w + 3.0f * b.speed; break;
    case Z_SPEED1: w = w + b.speed; break;
    case Z_STEP:
      // The 10 comes off before the scaling, so the flicker grows with the sprite. At scale 2, a
      // half extent of 210 alternates between 400 and 420.
      if (c == 0) { w = w - 10.0f; h = h - 10.0f; }
      w = w * b.scale;
      h = h * b.scale;
      break;
  }

  RECT source{cell.left, cell.top, cell.right, cell.bottom};
  if (cell.step) {
    // Both edges move together, so the cell keeps its width: 0 to 127 becomes 128 to 255.
    source.left += 128 * c;
    source.right += 128 * c;
  }

  // Covers a picture that is not loaded as well as the empty sheet; the layer is then simply left
  // out.
  if (!texture) return;
  // WorldToScreen converts in place, so it gets a copy and the record keeps its world position.
  f32 p[2] = {b.position.x, b.position.y};
  WorldToScreen(p);
  // A larger zoom value makes the sprite smaller. These are half extents: 60 at zoom 2 reaches 30
  // to each side of the centre, 60 across in all.
  f32 hw = w / gScreenView.zoom;
  f32 hh = h / gScreenView.zoom;
  RECT dest{(i32)(p[0] - hw), (i32)(p[1] - hh), (i32)(p[0] + hw), (i32)(p[1] + hh)};
  // The facing is cut to a whole number of RadianToAngle's units, so very small turns do not show.
  // All layers of a beam share this angle and centre.
  texture->DrawRotate(&dest, 1.0f, &source, (i32)RadianToAngle(b.facing), colour, cell.blend);
}

// Kinds 2902 and 2950: a short additive line along the facing, pulsing over 20 frames.
void DrawPulseLine(const BeamRecord& b) {
  // The line is drawn between Begin2D and End2D, so an early return added in between would leave
  // that pair open.
  Begin2D(kAdd);
  f32 p[2] = {b.position.x, b.position.y};
  WorldToScreen(p);
  // The two ends lie 10 world units either side of the centre, 20 in all, and shrink with the zoom
  // as the sprites do.
  f32 a[2] = {10.0f / gScreenView.zoom, 0.0f};
  f32 e[2] = {-10.0f / gScreenView.zoom, 0.0f};
  // The ends are turned while still offsets around zero. Adding the centre first would swing the
  // line around the screen origin.
  VectorRotate(a, b.facing);
  VectorRotate(e, b.facing);
  // The pulse is lifted to 0 to 2 and scaled by 50, so t runs from 0 to about 100 at full alpha
  // and the line goes dark once per cycle.
  i32 t = (i32)LowByte((Pulse(b.age, 20) + 1.0f) * 50.0f * b.alpha);
  u32 red = (u32)(200 - t / 2) & 0xFFu;
  // The tint shifts with the pulse. At t 0 red and green are 200 and 230, at t 100 they are 150
  // and 197, and blue stays at 255.
  u32 green = (u32)(230 - t / 3) & 0xFFu;
  u32 colour = ((u32)t << 24) | (red << 16) | (green << 8) | 0xFFu;
  DrawLine(p[0] + a[0], p[1] + a[1], p[0] + e[0], p[1] + e[1], colour);
  End2D();
}

void DrawBeam(const BeamRecord& b) {
  // These kinds have no row in kRows, so without this branch they would be skipped at the lookup
  // below.
  if (b.type == 2902 || b.type == 2950) {
    DrawPulseLine(b);
    return;
  }
  const Row* row = FindRow(b.type);
  if (!row) return;
  DrawLayer(b, row->first);
  // DrawLayer would drop an empty sheet itself for want of a texture; testing here saves the work.
  if (row->second.sheet != S_NONE) DrawLayer(b, row->second);

  // A third sprite over the other two, shown at ages 0, 1 and 2 only.
  if (b.type == 8601 && b.age < 3)
    DrawLayer(b, L(S_BAR, 256, 0, 383, 127, 64, 42, Z_FIXED, 0x4080FF, A_MUL, 255));
  // The row for this kind holds just the glow, because its core changes with age: a burst at ages
  // 0 and 1, a white streak from 2 to 7, and a blue one from 8 on. Each is drawn after the glow
  // and so lies over it.
  if (b.type == 8642) {
    if (b.age < 2)
      DrawLayer(b, L(S_BAR, 256, 0, 383, 127, 46, 36, Z_FIXED, kWhite, A_FIXED, 255));
    else if (b.age < 8)
      DrawLayer(b, FA(S_ENEMY, 360, 80, 479, 159, 40, 10, 255));
    else
      DrawLayer(b, L(S_ENEMY, 360, 80, 479, 159, 40, 10, Z_FIXED, 0x0080FF, A_MUL, 255));
  }
}

}  // namespace

void BeamDraw() {
  // The count is read again at every step; nothing here adds or removes beams.
  for (size_t i = 0; i < BeamList.size(); ++i) {
    // A negative age is a beam still waiting to start. Skipping it also keeps negative ages out of
    // the remainders in DrawLayer and Pulse.
    if (BeamList[i].age < 0) continue;
    DrawBeam(BeamList[i]);
  }
}
