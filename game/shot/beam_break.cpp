// How a beam bursts when it strikes something.
#include "engine/random.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam_step.h"

namespace {

// The standard reaction of a kind: sparks of type 10, particles, an effect and sound 12.
struct BeamBreakRow {
  TypeId kind;
  i32 red, green, blue;
  i32 sparkLife, sparkCount;
  i32 particleKind, particleCount;
  i32 effectKind;
  i32 soundCooldown;
};

// clang-format off
const BeamBreakRow kBeamBreakRows[] = {
  // kind  red green blue life count particle count effect cooldown
  {10,    0,   128, 255, 20, 20, 1001, 20, 150, 10},
  {15,    0,   128, 255, 16, 10, 1001, 15, 150, 10},
  {20,    255, 225, 128, 15, 10, 1005, 10, 162, 10},
  {33,    64,  255, 200, 20, 20, 1003, 20, 153, 10},
  {37,    64,  255, 200, 20, 20, 1003, 20, 153, 10},
  {40,    255, 225, 128, 10, 5,  1005, 4,  162, 10},
  {42,    255, 225, 128, 20, 20, 1005, 20, 152, 10},
  {45,    255, 225, 128, 10, 5,  1005, 4,  162, 10},
  {50,    255, 64,  220, 15, 5,  1004, 4,  161, 10},
  {61,    255, 64,  64,  15, 5,  1002, 4,  165, 10},
  {64,    255, 64,  64,  20, 20, 1002, 20, 155, 10},
  {67,    255, 64,  64,  20, 20, 1002, 20, 155, 10},
  {900,   255, 96,  48,  10, 5,  1005, 4,  162, 10},
  {1010,  64,  255, 128, 10, 5,  1003, 4,  163, 10},
  {1020,  64,  255, 128, 10, 8,  1003, 6,  153, 10},
  {1030,  255, 128, 64,  10, 8,  1002, 6,  155, 10},
  {1050,  255, 128, 0,   6,  4,  1002, 4,  165, 10},
  {1900,  255, 96,  48,  3,  2,  1002, 2,  165, 3},
  {1901,  255, 96,  48,  5,  3,  1002, 2,  155, 3},
  {1910,  255, 64,  220, 15, 5,  1004, 4,  161, 10},
  {1915,  255, 64,  220, 15, 5,  1004, 4,  161, 10},
  {2010,  0,   128, 255, 10, 10, 1001, 10, 160, 10},
  {2100,  255, 225, 128, 10, 5,  1005, 4,  152, 10},
  {2200,  255, 225, 128, 15, 8,  1005, 4,  162, 10},
  {2500,  255, 225, 128, 15, 5,  1005, 4,  152, 10},
  {2911,  64,  255, 164, 15, 8,  1003, 4,  153, 10},
  {2913,  64,  255, 164, 15, 8,  1003, 4,  153, 10},
  {2915,  64,  164, 255, 15, 8,  1001, 4,  150, 10},
  {2917,  64,  164, 255, 15, 8,  1001, 4,  150, 10},
  {2931,  64,  255, 164, 15, 12, 1003, 4,  153, 10},
  {2935,  64,  164, 255, 15, 12, 1001, 4,  150, 10},
  {3010,  255, 128, 0,   10, 10, 1002, 10, 165, 10},
  {3100,  255, 96,  48,  10, 8,  1005, 6,  152, 10},
  {3200,  255, 128, 0,   6,  4,  1002, 4,  165, 10},
  {3300,  255, 128, 0,   6,  4,  1002, 4,  165, 10},
  {3500,  255, 128, 0,   6,  4,  1002, 4,  155, 10},
  {3930,  255, 48,  16,  10, 3,  1002, 2,  155, 10},
  {3931,  255, 48,  16,  10, 3,  1002, 2,  155, 10},
  {3950,  192, 128, 255, 10, 3,  1001, 2,  154, 10},
  {4100,  64,  255, 164, 8,  4,  1003, 4,  153, 10},
  {4350,  255, 64,  225, 8,  4,  1004, 2,  161, 10},
  {4400,  255, 255, 128, 6,  4,  1005, 4,  152, 10},
  {4500,  255, 192, 48,  8,  4,  1004, 5,  151, 10},
  {4920,  255, 64,  225, 10, 5,  1004, 4,  151, 10},
  {4921,  255, 64,  225, 10, 5,  1004, 4,  151, 10},
  {5100,  64,  255, 164, 10, 5,  1003, 3,  153, 10},
  {5200,  64,  128, 255, 8,  4,  1001, 4,  150, 10},
  {5300,  64,  255, 164, 15, 12, 1003, 4,  153, 10},
  {5500,  64,  255, 164, 8,  3,  1003, 2,  163, 10},
  {5501,  64,  255, 164, 8,  3,  1003, 2,  163, 10},
  {5510,  64,  255, 164, 8,  3,  1003, 2,  163, 10},
  {5600,  225, 64,  255, 8,  3,  1004, 2,  161, 10},
  {5920,  64,  255, 164, 15, 5,  1003, 4,  153, 10},
  {5940,  64,  164, 255, 15, 5,  1001, 4,  150, 10},
  {5950,  64,  255, 164, 10, 3,  1003, 2,  153, 10},
  {6100,  225, 64,  255, 10, 5,  1004, 4,  151, 10},
  {6200,  64,  128, 255, 8,  4,  1001, 3,  160, 10},
  {6700,  255, 225, 64,  3,  2,  1005, 2,  162, 3},
  {6900,  255, 64,  0,   5,  2,  1002, 2,  165, 10},
  {7200,  255, 48,  16,  10, 3,  1002, 2,  155, 10},
  {7210,  225, 48,  255, 10, 3,  1004, 2,  154, 10},
  {7250,  96,  164, 255, 10, 5,  1001, 4,  150, 10},
  {7251,  255, 48,  96,  10, 5,  1004, 4,  151, 10},
  {7500,  225, 64,  255, 10, 5,  1004, 4,  151, 10},
  {8210,  255, 0,   255, 8,  3,  1004, 2,  161, 10},
  {8600,  0,   128, 255, 20, 20, 1001, 20, 150, 10},
  {8610,  255, 64,  220, 15, 5,  1004, 4,  161, 10},
  {8641,  0,   128, 255, 10, 8,  1001, 6,  150, 10},
  {8643,  0,   128, 255, 10, 8,  1001, 6,  150, 10},
  {8650,  225, 64,  255, 5,  5,  1004, 4,  161, 10},
  // Thinned: the sparks and particles only under the conditions in BeamBreak.
  {2921,  0,   64,  255, 10, 4,  1001, 3,  160, 10},
  {2922,  0,   64,  255, 10, 4,  1001, 3,  160, 10},
  {2925,  0,   64,  255, 10, 4,  1001, 3,  160, 10},
  {2926,  0,   64,  255, 10, 4,  1001, 3,  160, 10},
  {8100,  255, 192, 48,  8,  4,  1004, 5,  151, 10},
  {8110,  255, 192, 48,  8,  4,  1004, 5,  151, 10},
};
// clang-format on

const BeamBreakRow* BeamBreakFindRow(TypeId kind) {
  for (const BeamBreakRow& row : kBeamBreakRows)
    if (row.kind == kind) return &row;
  return nullptr;
}

// Whether the sparks and particles go with the effect and the sound: the drifters thin them while
// young at odd places in the pool, the stop-and-dart shots by serial while young.
bool BeamBreakShowsSparks(i32 i) {
  const BeamRecord& b = BeamAt(i);
  switch (b.type) {
    case 2921: case 2922: case 2925: case 2926: return b.age > 10 || i % 2 == 0;
    case 8100: case 8110: return b.age >= 70 || b.serial % 5 == 0;
    default: return true;
  }
}

}  // namespace

void BeamBreak(i32 i) {
  const BeamRecord& b = BeamAt(i);
  Vector3 at = b.position;
  f32 heading = b.heading;
  ObjectHandle owner = b.owner;
  switch (b.type) {
    case 30:
      BeamEffect(i, 125, heading);
      SoundEffectPlayTimed(12, 10);
      BeamCreate(32, &at, heading, owner, 0, 1);
      return;
    case 35:
      BeamCreate(36, &at, heading, owner, 0, 1);
      for (i32 k = 0; k < 6; ++k) BeamParticles(i, 1003, 2, (f32)k / 6.0f * kTwoPi);
      return;
    default: break;
  }
  // Kinds without a row (trails, orbs, carriers, blasts, and the bullets 1920, 3920, 3925,
  // 6960 and 6965) have always burst without a reaction.
  const BeamBreakRow* row = BeamBreakFindRow(b.type);
  if (!row) return;
  if (BeamBreakShowsSparks(i)) {
    BeamSparks(i, 10, row->red, row->green, row->blue, row->sparkLife, row->sparkCount, heading);
    BeamParticles(i, row->particleKind, row->particleCount, heading);
  }
  BeamEffect(i, row->effectKind, heading);
  SoundEffectPlayTimed(12, row->soundCooldown);
}
