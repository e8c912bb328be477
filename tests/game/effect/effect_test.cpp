// The effect pool: EffectCreate's table and random draws, EffectEraseType, and the textures
// that EffectInit loads and EffectExit releases.
#include "game/effect/effect.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../../engine/device_test_util.h"
#include "engine/object.h"
#include "engine/random.h"
#include "game/shell/geometry.h"
#include "tests/game/shell/digest/digest_effect.h"

namespace {

const Vector3 kOrigin = {0.0f, 0.0f, 0.0f};

// Fixture for the pool tests. EffectList is a global vector, so it is emptied on both sides of a
// test; that is what lets the tests below expect the first creation to return index 0.
class Effect : public ::testing::Test {
 protected:
  // Swapping with a fresh vector also gives up the old capacity, which clear() would keep.
  void SetUp() override { std::vector<EffectRecord>().swap(EffectList); }
  void TearDown() override { std::vector<EffectRecord>().swap(EffectList); }
  // The draws a creation makes, seen as the generator's position afterwards.
  static i32 DrawsOf(i32 type) {
    // Seed, create once, then read one integer: that integer marks how far the creation moved the
    // generator. The call has side effects callers must allow for: it leaves the generator
    // reseeded and moved on, and a known type adds a record to EffectList.
    SeedRandom(5);
    EffectCreate(type, &kOrigin, 0.0f, 0, 0);
    u32 after = (u32)GetRandomInt(0, 1000000);
    // Replay from the same seed with n plain draws ahead of the integer; the first n that gives
    // the same integer is the number of draws made. Only 0 to 3 are tried, so a creation with more
    // draws gives -1. A creation without draws matches at once and gives 0.
    for (i32 n = 0; n < 4; ++n) {
      SeedRandom(5);
      for (i32 k = 0; k < n; ++k) GetRandomFloat(0.0f, 1.0f);
      if ((u32)GetRandomInt(0, 1000000) == after) return n;
    }
    return -1;
  }
};

TEST_F(Effect, UnknownTypesAppendNothingAndKnownOnesTakeTheNextIndex) {
  // An unknown type is reported by -1 and must leave the list as it was. Zero, a negative number
  // and numbers between known types are tried alike.
  for (i32 type : {25, 14, 16, 19, 22, 29, 605, 0, -1, 9999}) EXPECT_EQ(EffectCreate(type, &kOrigin, 0.0f, 0, 0), -1);
  EXPECT_TRUE(EffectList.empty());
  // The return value is the index of the new record, and the same type may be present more than
  // once: the second creation appends at 1 and does not reuse 0.
  EXPECT_EQ(EffectCreate(30, &kOrigin, 0.0f, 0, 0), 0);
  EXPECT_EQ(EffectCreate(30, &kOrigin, 0.0f, 0, 0), 1);
}

TEST_F(Effect, RowsGiveLayerScaleAlphaAndRate) {
  // One table row: the type passed in, then the four values the new record must start with.
  struct Case {
    i32 type;
    u32 layer;
    f32 scale, alpha, rate;
  };
  const Case cases[] = {
      {12, 0x40, 0.5f, 1.0f, 0},      {8921, 0x40, 0.5f, 1.0f, 0},  {33, 0x20, 0, 1.0f, 0},
      {47, 0x40, 0, 1.0f, 0.2f},      {49, 0x40, 0, 1.0f, 0.3f},    {8513, 0x20, 1.0f, 1.0f, 0},
      {146, 0x40, 0.5f, 1.0f, 1.0f},  {163, 0x40, 0.75f, 1.0f, 1.0f}, {411, 0x40, 0.25f, 1.0f, 0},
      {7102, 0x20, 2.0f, 0, 0},       {635, 0x40, 1.0f, 0, 0},      {651, 0x40, 0.5f, 1.0f, 0.3f},
      {8610, 0x40, 1.0f, 1.0f, 0},    {661, 0x40, 0.75f, 1.0f, 0},  {900, 0x40, 1.0f, 0, 0.1f},
      {901, 0x40, 0, 1.0f, 0.1f},     {911, 0x80, 0, 0, 0.005f},    {925, 0x80, 0, 1.0f, 0.005f},
      {3930, 0x10, 1.0f, 0.5f, 0},    {6300, 0x10, 1.0f, 1.0f, 0},  {3915, 0x40, 1.5f, 0, 0},
      {6951, 0x40, 0, 0, 0},          {5310, 0x40, 2.0f, 0, 0},     {4901, 0x40, 0, 1.0f, 0},
      {5510, 0x80, 0, 1.0f, 0},       {6800, 0x80, 1.5f, 1.0f, 0},  {6890, 0x20, 0.5f, 1.0f, 0},
      {6961, 0x40, 0, 1.0f, 0.25f},   {7201, 0x10, 0, 0, 0},        {7910, 0x40, 0, 0, 0.1f},
      {7950, 0x40, 0, 0, 0.01f},      {8106, 0x40, 1.0f, 1.0f, 1.0f}, {8506, 0x40, 0, 1.0f, 0.01f},
      {8721, 0x20, 1.5f, 1.0f, 0},
  };
  const Vector3 at = {3.0f, 4.0f, 5.0f};
  // The list is not emptied between cases, and DrawsOf appends a record as well, so a case adds
  // two records. The index therefore has to come from EffectCreate and not from the loop.
  for (const Case& c : cases) {
    i32 i = EffectCreate(c.type, &at, 0.75f, 0x4000000B, -30);
    ASSERT_GE(i, 0) << c.type;
    // This reference points into a vector and may dangle after the next append. DrawsOf at the end
    // of the body creates another effect, so the checks through e have to stay above it.
    const EffectRecord& e = EffectList[(size_t)i];
    EXPECT_EQ(e.type, c.type);
    // The negative age is stored unchanged; it is the delay that the update counts up to 0 before
    // the effect's rule runs.
    EXPECT_EQ(e.age, -30);
    EXPECT_EQ(e.sourceId, 0x4000000B);
    EXPECT_EQ(e.layer, c.layer) << c.type;
    EXPECT_EQ(e.scale, c.scale) << c.type;
    EXPECT_EQ(e.alpha, c.alpha) << c.type;
    EXPECT_EQ(e.rate, c.rate) << c.type;
    EXPECT_EQ(e.angle, 0.75f);
    // 0.75 already lies between -pi and pi, so spin equals the angle here. The next test passes
    // angles outside that range.
    EXPECT_EQ(e.spin, 0.75f);
    EXPECT_EQ(e.aux, 1);
    EXPECT_EQ(e.extra, 0);
    EXPECT_EQ(e.pos.x, 3.0f);
    EXPECT_EQ(e.pos.y, 4.0f);
    EXPECT_EQ(e.pos.z, 5.0f);
    // These rows take their values from the table alone. A stray draw in one of them would shift
    // the random numbers of whatever is created afterwards.
    EXPECT_EQ(DrawsOf(c.type), 0) << c.type;
  }
}

TEST_F(Effect, PositionsAndSpinsThatRowsChange) {
  ASSERT_EQ(EffectCreate(80, &kOrigin, 0.0f, 0, 0), 0);
  // Type 80 is moved 50 units along its angle: at angle 0 that is all x, so the origin becomes
  // (50, 0).
  EXPECT_EQ(EffectList[0].pos.x, 50.0f);
  EXPECT_EQ(EffectList[0].pos.y, 0.0f);
  ASSERT_EQ(EffectCreate(214, &kOrigin, kPi / 2.0f, 0, 0), 1);
  // With the angle at a quarter turn the 50 units go to y. The cosine of the float nearest pi / 2
  // is tiny but not exactly zero, so x gets a tolerance.
  EXPECT_NEAR(EffectList[1].pos.x, 0.0f, 1e-5f);
  EXPECT_EQ(EffectList[1].pos.y, 50.0f);
  const Vector3 high = {7.0f, 100.0f, 2.0f};
  // Type 9911 rises by 50 whatever its angle: with 1.0 passed in, y goes from 100 to 150 while x
  // stays at 7.
  ASSERT_EQ(EffectCreate(9911, &high, 1.0f, 0, 0), 2);
  EXPECT_EQ(EffectList[2].pos.x, 7.0f);
  EXPECT_EQ(EffectList[2].pos.y, 150.0f);
  ASSERT_EQ(EffectCreate(930, &kOrigin, 7.0f, 0, 0), 3);
  EXPECT_EQ(EffectList[3].angle, 7.0f);
  // angle keeps the value passed in, while spin is brought within one turn: 7.0 - 2 pi is about
  // 0.717. Below, -4.0 + 2 pi is about 2.283.
  EXPECT_FLOAT_EQ(EffectList[3].spin, 7.0f - kTwoPi);
  EXPECT_EQ(EffectList[3].aux, 2);
  EXPECT_EQ(EffectList[3].scale, 1.5f);
  ASSERT_EQ(EffectCreate(941, &kOrigin, -4.0f, 0, 0), 4);
  EXPECT_FLOAT_EQ(EffectList[4].spin, -4.0f + kTwoPi);
  EXPECT_EQ(EffectList[4].aux, 1);
}

TEST_F(Effect, RandomValuesAreOneDrawEachInTheirRanges) {
  struct Case {
    i32 type;
    f32 lo, hi;
    // A member pointer names the field that receives the draw, so one loop can check scale, rate
    // and spin.
    f32 EffectRecord::*field;
  };
  const Case cases[] = {
      {20, 100.0f, 300.0f, &EffectRecord::rate},   {511, 0.5f, 0.75f, &EffectRecord::scale},
      {7401, 0.5f, 0.75f, &EffectRecord::scale},  {902, 7.5f, 15.0f, &EffectRecord::rate},
      {903, 3.5f, 7.5f, &EffectRecord::rate},     {1920, 0.5f, 1.0f, &EffectRecord::scale},
      {555, -kPi, kPi, &EffectRecord::spin},      {7315, -kPi, kPi, &EffectRecord::spin},
      {553, -kPi, kPi, &EffectRecord::spin},      {554, -kPi, kPi, &EffectRecord::spin},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DrawsOf(c.type), 1) << c.type;
    SeedRandom(99);
    f32 expected = GetRandomFloat(c.lo, c.hi);
    // Type 20 adds a draw from 0 to 200 to a base of 100. A single draw from 100 to 300 covers the
    // same range but may round differently in the last bit, and the comparison below is exact, so
    // the expected value is formed in the same way.
    if (c.type == 20) {
      SeedRandom(99);
      expected = 100.0f + GetRandomFloat(0.0f, 200.0f);
    }
    // Computing the expected value moved the generator, so it is seeded again to let the creation
    // receive the same draw.
    SeedRandom(99);
    i32 i = EffectCreate(c.type, &kOrigin, 0.25f, 0, 0);
    ASSERT_GE(i, 0);
    EXPECT_EQ(EffectList[(size_t)i].*c.field, expected) << c.type;
  }
  // Type 1001 draws its scale once and grows by twice its square.
  EXPECT_EQ(DrawsOf(1001), 1);
  // The same seed gives the test and the creation the same scale s. The rate follows from it: a
  // scale of 1.5 would give 2 * 1.5 * 1.5 = 4.5.
  SeedRandom(3);
  f32 s = GetRandomFloat(0.5f, 2.0f);
  SeedRandom(3);
  i32 i = EffectCreate(1001, &kOrigin, 0.0f, 0, 0);
  EXPECT_EQ(EffectList[(size_t)i].layer, 0x10u);
  EXPECT_EQ(EffectList[(size_t)i].scale, s);
  EXPECT_EQ(EffectList[(size_t)i].rate, 2.0f * s * s);
}

TEST_F(Effect, EraseTypeKeepsTheOthersInOrder) {
  // The erased type stands first and also twice in a row. An erase loop that stepped forward after
  // removing a record would skip the second neighbour and leave three records instead of two.
  for (i32 type : {5910, 21, 5910, 5910, 40}) ASSERT_GE(EffectCreate(type, &kOrigin, 0.0f, 0, 0), 0);
  EffectEraseType(5910);
  ASSERT_EQ(EffectList.size(), 2u);
  EXPECT_EQ(EffectList[0].type, 21);
  EXPECT_EQ(EffectList[1].type, 40);
  // Erasing a type that is no longer present must change nothing.
  EffectEraseType(5910);
  EXPECT_EQ(EffectList.size(), 2u);
}

TEST_F(Effect, TheReplayDigestSeesEveryField) {
  // A new Digest is made on each call, so two results differ only when EffectList has changed
  // between them.
  auto digest = [] {
    Digest d;
    DigestEffects(d);
    return d.h;
  };
  EffectList.push_back(EffectRecord{});
  // The pointers gathered below lead into this record, so nothing may be appended until the last
  // of them has been used; the second push_back comes after that.
  EffectRecord& e = EffectList[0];
  f32* floats[] = {&e.pos.x, &e.pos.y, &e.pos.z, &e.scale, &e.alpha, &e.angle, &e.spin, &e.rate};
  i32* words[] = {&e.type, &e.age, &e.sourceId, &e.aux, &e.extra};
  for (f32* f : floats) {
    // Changed fields keep their new value, so each comparison is against the digest taken just
    // before that one write and not against the first one. A field left out of the digest would
    // give equal values here.
    u64 before = digest();
    *f = 1.0f;
    EXPECT_NE(digest(), before);
  }
  for (i32* w : words) {
    u64 before = digest();
    *w = 1;
    EXPECT_NE(digest(), before);
  }
  u64 before = digest();
  // layer is unsigned and fits neither pointer table, so it is checked by itself.
  e.layer = 0x40;
  EXPECT_NE(digest(), before);
  before = digest();
  // A further record has to change the digest too, even when it holds nothing but its initial
  // values.
  EffectList.push_back(EffectRecord{});
  EXPECT_NE(digest(), before);
}

class EffectModule : public RecordingGraphics {};

TEST_F(EffectModule, InitLoadsTheSheetsAndFlamesInOrderAndExitReleasesEachOnce) {
  Start();
  ASSERT_GE(EffectCreate(30, &kOrigin, 0.0f, 0, 0), 0);  // left from a stage without Exit
  EffectInit();
  // rfind with position 0 can only match at the very start, so this tests that the log begins with
  // the line.
  EXPECT_EQ(log_.rfind("-------------------------->> Effect Init start <<--------------------------\n", 0), 0u);
  EXPECT_TRUE(log_.ends_with("-------------------------->> Effect Init orver <<--------------------------\n"));
  EXPECT_TRUE(EffectList.empty());
  std::vector<std::string> order = {
      "\"bomb\" (\"mdl\\effectMdl.dat\")",   "\"bomb2\" (\"mdl\\addMdl.dat\")",
      "\"bomb3\" (\"mdl\\addMdl.dat\")",     "\"ring\" (\"mdl\\effectMdl.dat\")",
      "\"ring2\" (\"mdl\\effectMdl.dat\")",  "\"shock\" (\"mdl\\effectMdl.dat\")",
      "\"diffuse\" (\"mdl\\effectMdl.dat\")", "\"diffuse2\" (\"mdl\\effectMdl.dat\")",
      "\"message\" (\"mdl\\effectMdl.dat\")", "\"shield\" (\"mdl\\effectMdl.dat\")",
      "\"explosion\" (\"mdl\\addMdl.dat\")", "\"explosion2\" (\"mdl\\effectMdl.dat\")",
      "\"explosion3\" (\"mdl\\effectMdl.dat\")", "\"impact\" (\"mdl\\effectMdl.dat\")",
      "\"impact2\" (\"mdl\\effectMdl.dat\")", "\"impact3\" (\"mdl\\effectMdl.dat\")",
      "\"slash\" (\"mdl\\effectMdl.dat\")",  "\"elect\" (\"mdl\\effectMdl.dat\")",
      "\"destroy\" (\"mdl\\effectMdl.dat\")", "\"caution0\" (\"mdl\\effectMdl.dat\")",
      "\"caution1\" (\"mdl\\effectMdl.dat\")", "\"emark\" (\"mdl\\effectMdl.dat\")",
      "\"emarkB\" (\"mdl\\effectMdl.dat\")", "\"shotit\" (\"mdl\\effectMdl.dat\")",
      "\"shotitB\" (\"mdl\\effectMdl.dat\")", "\"shotitC\" (\"mdl\\effectMdl.dat\")",
  };
  // The flames load in turns, one frame of each of the three sets per step: tesk_flame50,
  // sb_flame00, sb_flame10, then tesk_flame51 and so on.
  for (int i = 0; i < 6; ++i) {
    order.push_back("\"tesk_flame5" + std::to_string(i) + "\" (\"mdl\\teskMdl.dat\")");
    order.push_back("\"sb_flame0" + std::to_string(i) + "\" (\"mdl\\bossMdl6.dat\")");
    order.push_back("\"sb_flame1" + std::to_string(i) + "\" (\"mdl\\bossMdl6.dat\")");
  }
  size_t at = 0;
  for (const std::string& entry : order) {
    // Each search starts behind the previous hit, so an entry logged too early is not found. Other
    // log text between two entries is allowed.
    size_t found = log_.find(entry, at);
    ASSERT_NE(found, std::string::npos) << entry;
    at = found + 1;
  }
  EXPECT_EQ(log_.find("\"tesk_flame0\""), std::string::npos);
  EXPECT_NE(EffectTextures.shield, nullptr);
  EXPECT_NE(EffectTextures.shotitC, nullptr);
  for (i32 i = 0; i < 6; ++i) {
    EXPECT_NE(HeroineFlameFrames[i], nullptr);
    EXPECT_NE(BossFlameFrames0[i], nullptr);
    EXPECT_NE(BossFlameFrames1[i], nullptr);
  }

  // Release goes by the load order of the sheets, then the heroine's flames, then the boss's
  // second and first flame sets.
  std::vector<const void*> releaseOrder = {
      EffectTextures.bomb,       EffectTextures.bomb2,      EffectTextures.bomb3,    EffectTextures.ring,
      EffectTextures.ring2,      EffectTextures.shock,      EffectTextures.diffuse,  EffectTextures.diffuse2,
      EffectTextures.message,    EffectTextures.shield,     EffectTextures.explosion, EffectTextures.explosion2,
      EffectTextures.explosion3, EffectTextures.impact,     EffectTextures.impact2,  EffectTextures.impact3,
      EffectTextures.slash,      EffectTextures.elect,      EffectTextures.destroy,  EffectTextures.caution0,
      EffectTextures.caution1,   EffectTextures.emark,      EffectTextures.emarkB,   EffectTextures.shotit,
      EffectTextures.shotitB,    EffectTextures.shotitC};
  // Release runs through one flame set after another, unlike the interleaved loading. The pointers
  // are collected now because EffectExit sets the globals to null.
  for (const Texture* const* set : {HeroineFlameFrames, BossFlameFrames1, BossFlameFrames0})
    for (i32 i = 0; i < 6; ++i) releaseOrder.push_back(set[i]);

  ASSERT_GE(EffectCreate(30, &kOrigin, 0.0f, 0, 0), 0);
  // Drops the loading lines, so that the ids searched for below can only come from the release.
  log_.clear();
  EffectExit();
  size_t from = 0;
  for (const void* t : releaseOrder) {
    char id[32];
    std::snprintf(id, sizeof id, "ID [0x%08X]", ObjectLogId(t));
    size_t found = log_.find(id, from);
    ASSERT_NE(found, std::string::npos) << id;
    from = found + 1;
  }
  EXPECT_EQ(log_.rfind("-------------------------->> Effect Exit start <<--------------------------\n", 0), 0u);
  EXPECT_TRUE(log_.ends_with("-------------------------->> Effect Exit orver <<--------------------------\n"));
  size_t released = 0;
  for (size_t p = log_.find("ReleaseTexture"); p != std::string::npos; p = log_.find("ReleaseTexture", p + 1))
    ++released;
  // The ordered search would not notice a texture released twice, so the calls are counted as
  // well: 26 sheets and 3 * 6 = 18 flame frames, 44 in all.
  EXPECT_EQ(released, 26u + 18u);
  EXPECT_TRUE(EffectList.empty());
  // Exit has to give the list's memory back and not just empty it.
  EXPECT_EQ(EffectList.capacity(), 0u);
  // The struct is walked as an array of pointers, so EffectTextures must hold nothing but Texture
  // pointers. A sheet added later is then covered by this loop without a change here.
  const Texture* const* sheets = reinterpret_cast<const Texture* const*>(&EffectTextures);
  for (size_t i = 0; i < sizeof EffectTextures / sizeof(Texture*); ++i) EXPECT_EQ(sheets[i], nullptr) << i;
  for (i32 i = 0; i < 6; ++i) {
    EXPECT_EQ(HeroineFlameFrames[i], nullptr);
    EXPECT_EQ(BossFlameFrames0[i], nullptr);
    EXPECT_EQ(BossFlameFrames1[i], nullptr);
  }
  log_.clear();
  EffectExit();
  // A second Exit finds null pointers and releases nothing, which leaves just the two framing
  // lines in the log.
  EXPECT_EQ(log_, "-------------------------->> Effect Exit start <<--------------------------\n"
                  "-------------------------->> Effect Exit orver <<--------------------------\n");
}

}  // namespace
