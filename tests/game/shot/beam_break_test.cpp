// The break reactions of beams: the standard reaction and its table, the blasts of 30 and 35,
// the thinned reactions of the drifters and of 8100/8110, and the shared cooldown of sound 12.
#include "tests/game/shot/beam_fixture.h"

using BeamBreakTest = BeamFrameTest;

TEST_F(BeamBreakTest, StandardReactionInOrder) {
  i32 b = Make(10, 5.0f, 6.0f, 0.5f, ManualPlayerId, 0, 1);
  BeamBreak(b);
  // The whole list is compared, so the order of the four calls is checked along with their values.
  std::vector<std::string> expected = {
      "spark 10 @5,6 rgb0/128/255 life20 n20 a0.5 s1073741835",
      "particle 1001 @5,6 n20 a0.5 s1073741835 age0",
      "effect 150 @5,6 a0.5 s1073741835 age0",
      "sound 12 for 10",
  };
  EXPECT_EQ(calls_.calls, expected);
  EXPECT_EQ(BeamList.size(), 1u);  // the caller removes the beam
  EXPECT_TRUE(calls_.draws.empty());
}

// Spark, particle and effect are compared by prefix, which leaves out the angle and the other
// trailing values. The sound has to match in full, because its cooldown differs between rows.
TEST_F(BeamBreakTest, TableRowsByKind) {
  struct Case {
    TypeId kind;
    const char* spark;     // "" for none
    const char* particle;  // "" for none
    const char* effect;
    const char* sound;
  };
  const Case cases[] = {
      {1900, "spark 10 @0,0 rgb255/96/48 life3 n2", "particle 1002 @0,0 n2", "effect 165", "sound 12 for 3"},
      {4400, "spark 10 @0,0 rgb255/255/128 life6 n4", "particle 1005 @0,0 n4", "effect 152", "sound 12 for 10"},
      {6700, "spark 10 @0,0 rgb255/225/64 life3 n2", "particle 1005 @0,0 n2", "effect 162", "sound 12 for 3"},
      {8650, "spark 10 @0,0 rgb225/64/255 life5 n5", "particle 1004 @0,0 n4", "effect 161", "sound 12 for 10"},
      {2935, "spark 10 @0,0 rgb64/164/255 life15 n12", "particle 1001 @0,0 n4", "effect 150", "sound 12 for 10"},
  };
  for (const Case& c : cases) {
    Clear();
    calls_.calls.clear();
    i32 b = Make(c.kind == 2935 ? 2915 : c.kind);
    BeamList[(size_t)b].type = c.kind;  // 2935 only comes from a changed 2915
    BeamBreak(b);
    // An assertion, because the lines below index four calls. It also catches an extra call that
    // the prefixes would miss.
    ASSERT_EQ(calls_.calls.size(), 4u) << c.kind;
    EXPECT_EQ(calls_.calls[0].rfind(c.spark, 0), 0u) << calls_.calls[0];
    EXPECT_EQ(calls_.calls[1].rfind(c.particle, 0), 0u) << calls_.calls[1];
    EXPECT_EQ(calls_.calls[2].rfind(c.effect, 0), 0u) << calls_.calls[2];
    EXPECT_EQ(calls_.calls[3], c.sound);
  }
}

TEST_F(BeamBreakTest, KindsWithoutAReactionBreakSilently) {
  // Trails, orbs, carriers, blasts, and the bullets 1920, 3920, 3925, 6960 and 6965.
  for (TypeId kind : {11, 32, 36, 60, 80, 110, 1920, 3920, 3925, 6960, 6965, 4901, 8642}) {
    // The pool is emptied for each kind, so a size of 1 after the break shows that the beam
    // neither left nor spawned another.
    Clear();
    calls_.calls.clear();
    i32 b = Make(kind);
    ASSERT_GE(b, 0) << kind;
    BeamBreak(b);
    EXPECT_TRUE(calls_.calls.empty()) << kind;
    EXPECT_EQ(BeamList.size(), 1u) << kind;
  }
}

TEST_F(BeamBreakTest, HeavyRifleShotBurstsIntoItsBlast) {
  // A filler beam at index 0 puts the shot at index 1 and its blast at index 2. A break that
  // ignored its index argument would show up here.
  Make(900);
  i32 b = Make(30, 7.0f, 8.0f, 1.0f, ManualPlayerId, 12, 1);
  BeamBreak(b);
  EXPECT_EQ(calls_.calls, (std::vector<std::string>{"effect 125 @7,8 a1 s1073741835 age0", "sound 12 for 10"}));
  ASSERT_EQ(BeamList.size(), 3u);
  // The reference is taken after the break, because appending the blast may move the records.
  const BeamRecord& blast = BeamList[2];
  EXPECT_EQ(blast.type, 32);
  EXPECT_EQ(blast.position.x, 7.0f);
  EXPECT_EQ(blast.heading, 1.0f);
  EXPECT_EQ(blast.owner, ManualPlayerId);
  EXPECT_EQ(blast.side, 1);
  EXPECT_EQ(blast.age, 0);
  EXPECT_EQ(BeamList[1].type, 30);  // the broken shot is where it was
}

TEST_F(BeamBreakTest, ChargeShotBurstsIntoItsBlastAndSixParticleRays) {
  i32 b = Make(35, 1.0f, 2.0f, 0.5f, ManualPlayerId, 0, 1);
  BeamBreak(b);
  ASSERT_EQ(BeamList.size(), 2u);
  EXPECT_EQ(BeamList[1].type, 36);
  EXPECT_EQ(BeamList[1].side, 1);
  std::vector<std::string> particles = calls_.Starting("particle");
  ASSERT_EQ(particles.size(), 6u);
  EXPECT_EQ(calls_.calls.size(), 6u);  // no sparks, effect or sound
  // The rays stand a sixth of a turn apart, at k*pi/3, so k=2 gives 2.0944. They start from 0 and
  // not from the beam's heading of 0.5. The trailing space makes the whole number match, as a bare
  // "a0" would also be found in "a0.5".
  const char* angles[] = {"a0 ", "a1.0472 ", "a2.0944 ", "a3.14159 ", "a4.18879 ", "a5.23599 "};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(particles[(size_t)k].rfind("particle 1003 @1,2 n2 ", 0), 0u) << particles[(size_t)k];
    EXPECT_NE(particles[(size_t)k].find(angles[k]), std::string::npos) << particles[(size_t)k];
  }
}

// A full reaction makes four calls and a thinned one only the effect and the sound. The rows come
// in near pairs: 2921 at index 1 is thinned at age 10 and full at age 11, while 8100 at age 5 is
// full with serial 10 and thinned with serial 11.
TEST_F(BeamBreakTest, ThinnedReactions) {
  struct Case {
    TypeId kind;
    i32 index;  // where the beam lies in the pool
    i32 age;
    u32 serial;
    bool full;
  };
  const Case cases[] = {
      {2921, 1, 10, 1, false}, {2921, 1, 11, 1, true},   {2921, 2, 0, 2, true},  {2926, 3, 5, 3, false},
      {8100, 0, 5, 10, true},  {8100, 0, 5, 11, false},  {8110, 0, 70, 11, true}, {8110, 0, 69, 12, false},
  };
  for (const Case& c : cases) {
    Clear();
    calls_.calls.clear();
    // Makes index+1 beams, so that the last one lies at the wanted index. With index 3, four are
    // made.
    for (i32 k = 0; k <= c.index; ++k) Make(c.kind);
    BeamRecord& b = BeamList[(size_t)c.index];
    b.age = c.age;
    // Replaces the serial the beam was made with, so the choice doesn't depend on how many beams
    // came before.
    b.serial = c.serial;
    BeamBreak(c.index);
    const char* effect = c.kind < 8000 ? "effect 160" : "effect 151";
    std::vector<std::string> effects = calls_.Starting(effect);
    EXPECT_EQ(effects.size(), 1u);
    // The sound comes last in both forms.
    EXPECT_EQ(calls_.calls.back(), "sound 12 for 10");
    EXPECT_EQ(calls_.calls.size(), c.full ? 4u : 2u) << c.kind << " index " << c.index << " age " << c.age;
    if (c.full) {
      EXPECT_EQ(calls_.calls[0].rfind(c.kind < 8000 ? "spark 10 @0,0 rgb0/64/255 life10 n4"
                                                    : "spark 10 @0,0 rgb255/192/48 life8 n4", 0), 0u);
      EXPECT_EQ(calls_.calls[1].rfind(c.kind < 8000 ? "particle 1001 @0,0 n3" : "particle 1004 @0,0 n5", 0), 0u);
    }
  }
}

TEST_F(BeamBreakTest, TwoBreaksInOneFramePlaySoundTwelveOnce) {
  // The gate is global, so it is put back at the end. The checks between are EXPECTs, which carry
  // on after a failure and so still reach that line.
  SoundEffectGate saved = gSoundEffect.gates[12];
  gSoundEffect.gates[12] = SoundEffectGate{0, 1, 0};
  Make(10);
  Make(1900);
  BeamBreak(0);
  BeamBreak(1);
  // The second break (cooldown 3) found the gate closed: the first one's cooldown stands.
  EXPECT_EQ(gSoundEffect.gates[12].cooldown, 10);
  EXPECT_EQ(gSoundEffect.gates[12].mayPlay, 0);
  gSoundEffect.gates[12] = saved;
}
