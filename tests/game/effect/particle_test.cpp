/*
 * Checks the particles from creation to removal. ParticleCreate turns a creation type into one or
 * more records in ParticleList with random motion, ParticleUpdate moves, turns, grows and fades
 * them, and ParticleDraw places the shared pictures in gParticleSprites for each record. The type
 * stored in a record can differ from the one passed in, and the stored type selects the pictures.
 * Random draws have to keep their number and order, because other code takes its numbers from the
 * same generator.
 */
#include <cmath>

#include "effect_fixture.h"

namespace {

using Particles = EffectTest;

const Vector3 kAt = {-20.0f, 30.0f, 4.0f};

TEST_F(Particles, CreationTypesMakeTheirCountOfTheirStoredType) {
  // made is the number of records expected. The types up to 202, and 1100, make one particle
  // whatever the count, even 0, while the counted types make as many as asked and none for zero or
  // less. The stored type may differ: 1012 is kept as 1002. 2004 exists only as a stored type and
  // creates nothing.
  struct Case {
    i32 type;
    i32 count;
    size_t made;
    i32 storedLo, storedHi;
    f32 speedLo, speedHi;
    f32 alpha, scale;
  };
  const Case cases[] = {
      {1100, 2, 1, 1, 4, 2.5f, 6.5f, 1.0f, 1.0f},     {0, 5, 1, 1, 4, 0.5f, 4.5f, 1.0f, 1.0f},
      {3, 5, 1, 3, 3, 0.5f, 4.5f, 1.0f, 1.0f},        {100, 0, 1, 1, 4, 0.5f, 3.5f, 1.0f, 1.0f},
      {104, 3, 1, 4, 4, 0.5f, 3.5f, 1.0f, 1.0f},      {200, 1, 1, 1, 4, 0.5f, 3.5f, 1.0f, 0.25f},
      {202, 1, 1, 2, 2, 0.5f, 3.5f, 1.0f, 0.25f},     {1007, 4, 4, 1007, 1007, 2.5f, 6.5f, 1.0f, 1.0f},
      {1012, 3, 3, 1002, 1002, 4.0f, 10.0f, 1.0f, 1.0f}, {1021, 2, 2, 1001, 1001, 4.0f, 10.0f, 1.0f, 1.0f},
      {1035, 2, 2, 1005, 1005, 0.5f, 3.0f, 0.5f, 1.0f}, {2021, 2, 2, 2001, 2001, 4.0f, 10.0f, 1.0f, 1.0f},
      {2024, 1, 1, 2004, 2004, 4.0f, 10.0f, 1.0f, 1.0f}, {1001, 0, 0, 0, 0, 0, 0, 0, 0},
      {1001, -3, 0, 0, 0, 0, 0, 0, 0},                {5, 3, 0, 0, 0, 0, 0, 0, 0},
      {1008, 3, 0, 0, 0, 0, 0, 0, 0},                 {2004, 3, 0, 0, 0, 0, 0, 0, 0},
      {1100 + 1, 1, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ClearPools();
    ParticleCreate(0, c.count, 7, c.type, &kAt, 0.5f);
    ASSERT_EQ(ParticleList.size(), c.made) << "type " << c.type;
    for (const ParticleRecord& p : ParticleList) {
      EXPECT_GE(p.type, c.storedLo) << c.type;
      EXPECT_LE(p.type, c.storedHi) << c.type;
      EXPECT_GE(p.speed, c.speedLo) << c.type;
      EXPECT_LE(p.speed, c.speedHi) << c.type;
      EXPECT_EQ(p.alpha, c.alpha) << c.type;
      EXPECT_EQ(p.scale, c.scale) << c.type;
      EXPECT_EQ(p.sourceId, 7);
      EXPECT_EQ(p.position.z, kAt.z);
    }
  }
}

TEST_F(Particles, EachParticleDrawsColourDirectionRollPitchGrowthSpeedInThatOrder) {
  SeedRandom(77);
  // The expected values are drawn first, in the order the creation must use. The colour gives a
  // stored type from 1 to 4: a draw of 203 leaves 3 after division by 4 and so means type 4.
  i32 colour = GetRandomInt(0, 400);
  f32 spread = GetRandomFloat(-0.9f, 0.9f);
  f32 roll = GetRandomFloat(-kPi, kPi);
  f32 pitch = GetRandomFloat(-kPi, kPi);
  f32 growth = GetRandomFloat(-1.0f, 1.0f);
  f32 speed = GetRandomFloat(0.5f, 3.5f);
  // A counted type: no colour draw, and the same five again for the second particle.
  f32 spread2 = GetRandomFloat(-1.2f, 1.2f);
  // These results are thrown away; the draws are there to move the generator on to the next
  // particle's spread.
  GetRandomFloat(-kPi, kPi);
  GetRandomFloat(-kPi, kPi);
  GetRandomFloat(-1.0f, 1.0f);
  GetRandomFloat(2.5f, 6.5f);
  f32 spread3 = GetRandomFloat(-1.2f, 1.2f);
  GetRandomFloat(-kPi, kPi);
  GetRandomFloat(-kPi, kPi);
  GetRandomFloat(-1.0f, 1.0f);
  GetRandomFloat(2.5f, 6.5f);
  // The number that follows all 16 draws. If the creations below used one more or one fewer,
  // CrtRand would return a different one.
  i32 next = CrtRand();

  SeedRandom(77);
  ParticleCreate(3, 1, 0, 100, &kAt, 2.0f);
  ParticleCreate(0, 2, 0, 1001, &kAt, -1.0f);
  EXPECT_EQ(CrtRand(), next);
  ASSERT_EQ(ParticleList.size(), 3u);
  const ParticleRecord& p = ParticleList[0];
  EXPECT_EQ(p.type, 1 + colour % 4);
  EXPECT_EQ(p.age, 3);
  EXPECT_EQ(p.direction, 2.0f + spread);
  EXPECT_EQ(p.roll, roll);
  EXPECT_EQ(p.pitch, pitch);
  // Growth is drawn between -1 and 1 and stored at a hundredth of that, so a particle may shrink
  // as well as grow.
  EXPECT_EQ(p.growth, growth * 0.01f);
  EXPECT_EQ(p.speed, speed);
  EXPECT_EQ(ParticleList[1].direction, -1.0f + spread2);
  EXPECT_EQ(ParticleList[2].direction, -1.0f + spread3);
}

TEST_F(Particles, FullAlphaEndsOnItsFiftyFirstUpdateHalfAlphaOnItsThirtyNinth) {
  struct Case {
    i32 type;
    int erasedOn;
  };
  for (const Case& c : {Case{1001, 51}, Case{1, 51}, Case{2021, 51}, Case{1031, 39}}) {
    ClearPools();
    ParticleCreate(0, 1, 0, c.type, &kAt, 0.0f);
    ASSERT_EQ(ParticleList.size(), 1u);
    int updates = 0;
    for (; !ParticleList.empty() && updates < 200; ++updates) {
      // Here updates is the number already done, so alpha is shown to hold its starting value
      // through the first 26. Starting at half alpha ends the life 12 updates sooner, on the
      // thirty-ninth.
      if (updates <= 26) {
        EXPECT_EQ(ParticleList[0].alpha, c.type == 1031 ? 0.5f : 1.0f) << updates;
      }
      ParticleUpdate();
    }
    EXPECT_EQ(updates, c.erasedOn) << c.type;
  }
  // Straight line at constant speed, tumbling, growing.
  ClearPools();
  ParticleCreate(0, 1, 0, 1003, &kAt, 1.0f);
  // This has to be a copy: the update changes the record in place, and the old values are needed
  // for the comparison.
  ParticleRecord before = ParticleList[0];
  ParticleUpdate();
  const ParticleRecord& after = ParticleList[0];
  EXPECT_FLOAT_EQ(after.position.x, before.position.x + std::cos(before.direction) * before.speed);
  EXPECT_FLOAT_EQ(after.position.y, before.position.y + std::sin(before.direction) * before.speed);
  EXPECT_FLOAT_EQ(after.roll, before.roll + 0.2f);
  EXPECT_FLOAT_EQ(after.pitch, before.pitch + 0.1f);
  EXPECT_FLOAT_EQ(after.scale, before.scale + before.growth);
  // A record whose type was overwritten to an unknown one is left untouched.
  ParticleList[0].type = 77;
  // An unknown type is skipped as a whole: it neither ages nor moves, and so it is not removed
  // either.
  ParticleRecord frozen = ParticleList[0];
  ParticleUpdate();
  EXPECT_EQ(ParticleList[0].age, frozen.age);
  EXPECT_EQ(ParticleList[0].position.x, frozen.position.x);
}

TEST_F(Particles, DrawShowsTheBThenThePlainPictureAndSkipsTypesWithoutPictures) {
  LoadValidParticles();
  // The slots that have pictures hold one plane for each of the two layers, plain and b; the
  // others are empty and are skipped when drawing.
  for (i32 slot : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15}) {
    ASSERT_EQ(gParticleSprites.slots[slot].plain.planes.size(), 1u) << slot;
    ASSERT_EQ(gParticleSprites.slots[slot].b.planes.size(), 1u) << slot;
  }
  for (i32 slot : {0, 12, 13, 14, 16, 17}) EXPECT_TRUE(gParticleSprites.slots[slot].plain.planes.empty()) << slot;

  // Hexagons of 2021 move but have no pictures; 2024's are drawn and tumble.
  ParticleCreate(0, 1, 0, 2021, &kAt, 0.0f);
  PlatformRecordingCalls().clear();
  ParticleDraw();
  EXPECT_EQ(DeviceDraws(), 0u);
  ClearPools();
  ParticleCreate(0, 1, 0, 2024, &kAt, 0.0f);
  // Alpha and scale are set away from their starting value of 1.0, so that a draw ignoring the
  // record would be noticed.
  ParticleList[0].alpha = 0.7f;
  ParticleList[0].scale = 1.5f;
  PlatformRecordingCalls().clear();
  ParticleDraw();
  EXPECT_EQ(DeviceDraws(), 2u);
  const ParticleRecord& p = ParticleList[0];
  // The order of the angles matters: direction, then pitch, then roll, each cut to the engine's
  // whole-number angle as the draw does it.
  Matrix turned = Placed((i32)RadianToAngle(p.direction), (i32)RadianToAngle(p.pitch), (i32)RadianToAngle(p.roll),
                         1.5f, 1.5f, kAt.x, kAt.y);
  // Both layers take the same matrix and the same alpha, which Colour returns first.
  for (Model* m : {gParticleSprites.slots[15].b.planes[0], gParticleSprites.slots[15].plain.planes[0]}) {
    ExpectSameMatrix(m->world, turned);
    std::array<f32, 4> c = Colour(m);
    EXPECT_FLOAT_EQ(c[0], 0.7f);
    EXPECT_FLOAT_EQ(c[1], 1.0f);
  }
  // Orbs are not turned; the blend stays additive and the states stay set.
  ClearPools();
  ParticleCreate(0, 1, 0, 1006, &kAt, 0.0f);
  ParticleDraw();
  // The record has a random direction, roll and pitch like the others, but the matrix must show no
  // rotation for this type.
  ExpectSameMatrix(gParticleSprites.slots[10].plain.planes[0]->world, Placed(0, 0, 0, 1.0f, 1.0f, kAt.x, kAt.y));
  ExpectEffectStates();
  EXPECT_EQ(GetRenderStateCache().renderStates[DRS_DESTBLEND], (u32)DBLEND_ONE);
}

TEST_F(Particles, InitAndExitLogTheirPairsAndGiveThePlanesBack) {
  ParticleInit();
  // Shows that the slot was filled, without which finding it empty after ParticleExit would prove
  // nothing.
  EXPECT_EQ(gParticleSprites.slots[11].plain.planes.size(), 1u);
  ParticleCreate(0, 3, 0, 1001, &kAt, 0.0f);
  ParticleExit();
  EXPECT_TRUE(ParticleList.empty());
  EXPECT_TRUE(gParticleSprites.slots[11].plain.planes.empty());
  EXPECT_TRUE(LoggedPair("Particle", "Init"));
  EXPECT_TRUE(LoggedPair("Particle", "Exit"));
}

}  // namespace

namespace {

TEST_F(Particles, MissingPackDrawsNothing) {
  // Loads without the valid pictures that LoadValidParticles supplies, so the slots give nothing
  // to draw.
  ParticleLoadModels();
  ParticleCreate(0, 1, 0, 1003, &kAt, 0.0f);
  ParticleCreate(0, 1, 0, 2024, &kAt, 0.0f);
  PlatformRecordingCalls().clear();
  ParticleDraw();
  EXPECT_EQ(DeviceDraws(), 0u);
  ParticleUpdate();
  // Movement and lifetime do not depend on pictures: both records are still there after the
  // update.
  EXPECT_EQ(ParticleList.size(), 2u);
}

}  // namespace
