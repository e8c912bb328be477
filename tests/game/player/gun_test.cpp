// BULLET, MACHINEGUN, PULSEGUN, BUSTER and FLAME THROWER frame by frame; the button read of
// an unequipped weapon; every gun's sprite sets on the placeholder data.
#include <algorithm>
#include <set>
#include <string>

#include "gun_fixture.h"
#include "tools/data_set_table.h"

namespace {

class Gun : public GunTest {
 protected:
  // The game frames, counted from the first of the loop, on which the pool grew.
  template <typename Pool>
  std::vector<int> GrowthFrames(const Pool& pool, int frames, InputMask word, std::vector<i32>* actionFrames = nullptr) {
    std::vector<int> out;
    for (int n = 0; n < frames; ++n) {
      const size_t before = pool.size();
      const i32 f = P().actionFrame;
      Frame(word);
      if (pool.size() > before) {
        out.push_back(n);
        if (actionFrames) actionFrames->push_back(f);
      }
    }
    return out;
  }
};

TEST_F(Gun, BulletTapBurstsSevenLightShots) {
  Equip(84);
  Frame(INPUT_MAIN);
  std::vector<i32> frames;
  GrowthFrames(MissileList, 40, 0, &frames);
  EXPECT_EQ(frames, (std::vector<i32>{10, 12, 14, 16, 18, 20, 22}));
  for (const MissileRecord& m : MissileList) {
    EXPECT_EQ(m.type, 30);
    EXPECT_LE(std::fabs(m.heading - P().aimAngle), 0.1f + 1e-5f);
    EXPECT_EQ(m.owner, ManualPlayerId);
  }
  // The flash on multiples of 4; every shot tries the sound, which starts once per 4 frames.
  EXPECT_EQ(Effects(101).size(), 3u);
  EXPECT_EQ(TimedSounds(), std::vector<i32>(7, 27));
  for (const GunCall& c : GunCallsNamed("soundTimed")) EXPECT_EQ(c.side, 4);
  EXPECT_EQ(P().action, 0);
}

TEST_F(Gun, BulletChargeLetGoEarlyReturnsToTheBurstLateFiresTheHeavyShot) {
  struct Case {
    int letGoAt;
    size_t heavy, light;
  } cases[] = {{12, 0, 7}, {30, 1, 0}};
  for (const Case& c : cases) {
    Equip(84);
    std::vector<MissileRecord>().swap(MissileList);
    Hold(11, INPUT_MAIN);
    ASSERT_EQ(P().action, 86);
    EXPECT_EQ(P().actionFrame, 0);  // the charge runs from the next frame
    Hold(c.letGoAt, INPUT_MAIN);    // charge frames 0 to letGoAt - 1
    Frames(c.letGoAt < 20 ? 1 : 1, 0);
    Frames(60, 0);
    EXPECT_EQ(MissilesOfType(33), c.heavy) << c.letGoAt;
    EXPECT_EQ(MissilesOfType(30), c.light) << c.letGoAt;
    EXPECT_EQ(P().action, 0);
  }
}

TEST_F(Gun, BulletHyperSpraysByLockOn) {
  struct Case {
    bool lock;
    TypeId type;
    size_t shots;
  } cases[] = {
      {true, 32, 17},  // every frame 15 to 31
      {false, 33, 8},  // the even ones: 16 to 30
  };
  for (const Case& c : cases) {
    Equip(84);
    std::vector<MissileRecord>().swap(MissileList);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<TargetRecord>().swap(gPlayState.TargetTable);
    P().lockOn = 0;
    if (c.lock) LockEnemyAt(120.0f, 40.0f);
    P().hyperGauge = 1.0f;
    Frame(INPUT_HYPER);
    ASSERT_EQ(P().action, 85);
    Forget();
    Frames(50, 0);
    EXPECT_EQ(MissilesOfType(c.type), c.shots);
    EXPECT_EQ(MissileList.size(), c.shots);
    // Sparks and the sound try on every frame 15 to 31, shot or not.
    EXPECT_EQ(ServiceCallsNamed("spark").size(), 17u);
    EXPECT_EQ(TimedSounds().size(), 17u);
    if (c.lock) {
      for (const MissileRecord& m : MissileList) EXPECT_EQ(m.target, 1u);
    }
    EXPECT_EQ(P().action, 0);
  }
}

TEST_F(Gun, MachineGunStreamsWhileHeldAndWalks) {
  Equip(115);
  P().lockOn = 0;
  const f32 x = P().position.x;
  std::vector<i32> frames;
  GrowthFrames(MissileList, 60, INPUT_MAIN | INPUT_LEFT, &frames);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0], 10);
  for (size_t k = 1; k < frames.size(); ++k) EXPECT_EQ(frames[k], 12 + 2 * (i32)((k - 1) % 3)) << k;
  EXPECT_EQ(frames.size(), 25u);  // every second game frame from 10 to 58
  for (const MissileRecord& m : MissileList) EXPECT_EQ(m.type, 100);
  EXPECT_EQ(Effects(660).size(), 16u);  // frames 12 and 16 of each cycle
  EXPECT_EQ(TimedSounds().size(), 16u);
  EXPECT_FLOAT_EQ(P().position.x - x, 120.0f);  // 2.0 a frame
  EXPECT_EQ(P().cancelAllowed, 0);
  // Let go: the stream stops at 21 and the action runs out after 40.
  Frame(0);
  Frame(0);
  EXPECT_EQ(P().actionFrame, 22);
  Frames(18, 0);
  EXPECT_EQ(P().action, 115);
  Frame(0);
  EXPECT_EQ(P().action, 0);
}

TEST_F(Gun, MachineGunAimCreepsTowardTheTargetOrTheStick) {
  struct Case {
    bool lock;
    f32 step;
  } cases[] = {{true, 0.045f}, {false, 0.025f}};
  for (const Case& c : cases) {
    Equip(115);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<TargetRecord>().swap(gPlayState.TargetTable);
    P().lockOn = 0;
    P().facingLeft = 1;
    Frame(INPUT_MAIN);  // frame 0 aims by the facing: 0
    ASSERT_EQ(P().aimAngle, 0.0f);
    // Then a target comes into the list, or the stick points down.
    if (c.lock) LockEnemyAt(0.0f, 200.0f);
    const InputMask word = c.lock ? (InputMask)INPUT_MAIN : (InputMask)(INPUT_MAIN | INPUT_DOWN);
    const f32 start = P().aimAngle;
    f32 last = start;
    for (int n = 0; n < 24; ++n) {
      Frame(word);
      const f32 turn = std::fabs(AngleDiff(last, P().aimAngle));
      EXPECT_LE(turn, c.step + 1e-5f) << n;
      last = P().aimAngle;
    }
    EXPECT_GT(std::fabs(AngleDiff(start, last)), 0.0f);
  }
}

TEST_F(Gun, UnequippedMachineGunReadsItsButtonAsUp) {
  // VEIL and SWORD-W run the MACHINEGUN update from a slot of their own; action 115 is in no
  // slot, so its button word would lie far past the input words.
  for (i32 standIn : {190, 175}) {
    Equip(51, 70, standIn);
    ASSERT_EQ(P().slotOfAction[115], 99);
    Frame(INPUT_SPECIAL);
    ASSERT_EQ(P().action, standIn);
    EXPECT_EQ(P().actionFrame, 22);  // up at once: the frame jumps to 21
    Frames(40, INPUT_SPECIAL);
    EXPECT_TRUE(MissileList.empty());
    EXPECT_EQ(P().action, 0);
  }
}

TEST_F(Gun, MachineGunHyperReleasesFourPodsTurningBothWays) {
  Equip(115);
  P().hyperGauge = 1.0f;
  Frame(INPUT_HYPER);
  ASSERT_EQ(P().action, 116);
  const f32 aim = P().aimAngle;
  Forget();
  Frames(20, 0);
  ASSERT_EQ(MissileList.size(), 4u);
  const f32 q = kPi / 4.0f;
  const f32 angles[4] = {aim - q, aim + kPi - q, aim + q, aim - kPi + q};
  for (size_t n = 0; n < 4; ++n) {
    EXPECT_EQ(MissileList[n].type, 105);
    EXPECT_EQ(MissileList[n].heading, angles[n]) << n;
    EXPECT_EQ(MissileList[n].workValue1, n < 2 ? 0.05f : -0.05f) << n;
  }
  EXPECT_EQ(Sounds(), std::vector<i32>{4});
}

TEST_F(Gun, PulseGunReleaseFiresTheLevelReached) {
  struct Case {
    int held;  // frames the button is down, from the press
    i32 action, laser;
    std::vector<i32> sounds;  // of the release frame
  } cases[] = {
      {1, 150, 73, {36}},
      {45, 152, 70, {36, 17}},
      {300, 154, 72, {36, 17}},
  };
  for (const Case& c : cases) {
    Equip(150);
    Hold(c.held, INPUT_MAIN);
    EXPECT_EQ(P().action, c.action) << c.held;
    const f32 aim = P().aimAngle;
    const Vector3 at = P().position;
    Forget();
    Frame(0);  // released
    auto lasers = Lasers();
    ASSERT_EQ(lasers.size(), 1u) << c.held;
    EXPECT_EQ(lasers[0].type, c.laser);
    EXPECT_EQ(lasers[0].angle, aim);
    EXPECT_EQ(lasers[0].x, at.x);
    EXPECT_EQ(Sounds(), c.sounds) << c.held;
    // The recoil: 8 backwards, then the friction.
    EXPECT_EQ(P().moveAngle, aim + kPi);
    EXPECT_FLOAT_EQ(P().speed, 8.0f - 0.8f);
    EXPECT_EQ(P().actionFrame, 101);
    Frames(19, 0);
    EXPECT_NE(P().action, 0);
    Frame(0);
    EXPECT_EQ(P().action, 0);
  }
}

TEST_F(Gun, PulseGunLevelsRiseWithTheirWordsAndLevelThreeHolds) {
  Equip(150);
  Hold(300, INPUT_MAIN);
  EXPECT_EQ(ServiceCallsNamed("message").size(), 3u);
  const std::vector<i32> sounds = Sounds();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 39), 3);
  // Rings of 6, 8 and 12 sparks.
  EXPECT_EQ(ServiceCallsNamed("spark").size(), 26u);
  EXPECT_GE(P().actionFrame, 91);
  EXPECT_LE(P().actionFrame, 96);
  // Effect 132 at each level-up, on reaching 91, then each time 95 is set back to 91: the
  // frame counts on to 92 in that same game frame, so that is every fourth game frame.
  EXPECT_EQ(Effects(132).size(), 3u + 1u + 52u);
}

TEST_F(Gun, PulseGunDuringATalkNeitherWalksNorAimsButStillFires) {
  Equip(150);
  Frame(INPUT_MAIN);
  g_talk.active = 1;
  const Vector3 at = P().position;
  const f32 aim = P().aimAngle;
  Hold(40, INPUT_MAIN | INPUT_UP);
  EXPECT_EQ(P().position.y, at.y);
  EXPECT_EQ(P().aimAngle, aim);
  EXPECT_EQ(P().action, 152);
  Frame(0);
  ASSERT_EQ(Lasers().size(), 1u);
  EXPECT_EQ(Lasers()[0].type, 70);
  g_talk.active = 0;
}

TEST_F(Gun, BusterHyperBeamAtThirtyWithoutRecoil) {
  Equip(89);
  P().hyperGauge = 1.0f;
  Frame(INPUT_HYPER);
  ASSERT_EQ(P().action, 90);
  Frames(29, 0);
  EXPECT_TRUE(Lasers().empty());
  Frame(0);
  auto lasers = Lasers();
  ASSERT_EQ(lasers.size(), 1u);
  EXPECT_EQ(lasers[0].type, 45);
  EXPECT_EQ(P().speed, 0.0f);
  Frames(90, 0);
  EXPECT_EQ(P().action, 0);
}

TEST_F(Gun, BusterDashVariantAndTheAimSweep) {
  Equip(89);
  Frame(INPUT_DASH | INPUT_MAIN);
  ASSERT_EQ(P().action, 91);
  EXPECT_EQ(P().actionFrame, 1);
  const f32 aim = P().aimAngle;
  Frames(19, INPUT_UP);
  EXPECT_TRUE(Lasers().empty());
  const f32 y = P().position.y;
  Frame(INPUT_UP);  // frame 20
  auto lasers = Lasers();
  ASSERT_EQ(lasers.size(), 1u);
  EXPECT_EQ(lasers[0].type, 41);
  EXPECT_EQ(P().aimAngle, aim);  // the stick walks her, the aim stays
  EXPECT_FLOAT_EQ(P().position.y - y, 1.0f + 8.0f * std::sin(aim + kPi));
  EXPECT_FLOAT_EQ(P().speed, 7.2f);

  struct Case {
    bool targets;
    f32 step;
  } cases[] = {{true, 0.006f}, {false, 0.01f}};
  for (const Case& c : cases) {
    Equip(89);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<TargetRecord>().swap(gPlayState.TargetTable);
    P().lockOn = 0;
    P().facingLeft = 1;
    if (c.targets) {
      LockEnemyAt(150.0f, 0.0f);
      P().lockOn = 0;  // the list is what counts, not the flag
    }
    Frame(INPUT_MAIN);
    Frames(25, 0);
    std::vector<f32> aims{P().aimAngle};
    for (int f = 26; f < 40; ++f) {
      Frame(INPUT_UP);
      aims.push_back(P().aimAngle);
    }
    for (size_t k = 1; k < aims.size(); ++k) EXPECT_NEAR(std::fabs(AngleDiff(aims[k - 1], aims[k])), c.step, 1e-6f) << k;
    EXPECT_EQ(Lasers().size(), 1u);
    EXPECT_EQ(Lasers()[0].type, 40);
  }
}

TEST_F(Gun, FlameThrowerPressLetGoOnFrameOneMakesNoFlame) {
  Equip(93);
  Frame(INPUT_MAIN);
  Frame(0);  // frame 1: released, still counted as down
  EXPECT_EQ(P().actionFrame, 2);
  Frame(0);  // frame 2: up
  EXPECT_EQ(P().actionFrame, 22);
  Frames(19, 0);
  EXPECT_EQ(P().action, 0);
  EXPECT_TRUE(Effects(550).empty());
  EXPECT_TRUE(Effects(551).empty());
}

TEST_F(Gun, FlameThrowerHeldPoursAndCoolsSlowly) {
  Equip(93);
  P().lockOn = 0;
  P().heat = 1.0f;
  Frames(60, INPUT_MAIN);
  EXPECT_EQ(Effects(550).size(), 50u);  // every frame from 10
  EXPECT_EQ(Effects(551).size(), 50u);
  EXPECT_EQ(TimedSounds().size(), 50u);
  EXPECT_NEAR(P().heat, 1.0f - 60 * 0.005f, 1e-4f);
  EXPECT_EQ(P().action, 93);
}

TEST_F(Gun, FlameThrowerHyperRingOrDashFireballs) {
  // The ring: nine pairs of flames a frame on 20 to 30.
  Equip(93);
  P().hyperGauge = 1.0f;
  Frame(INPUT_HYPER);
  ASSERT_EQ(P().action, 94);
  Frames(80, 0);
  EXPECT_EQ(Effects(553).size(), 99u);
  EXPECT_EQ(Effects(554).size(), 99u);
  EXPECT_EQ(Effects(552).size(), 5u);
  EXPECT_TRUE(MissileList.empty());

  // With the dash held as it starts: six fireballs instead.
  Equip(93);
  P().hyperGauge = 1.0f;
  Frame(INPUT_DASH);
  Frame(INPUT_DASH | INPUT_HYPER);
  ASSERT_EQ(P().action, 96);
  Forget();
  std::vector<i32> frames;
  GrowthFrames(MissileList, 80, 0, &frames);
  EXPECT_EQ(frames, (std::vector<i32>{20, 24, 28, 32, 36, 40}));
  for (const MissileRecord& m : MissileList) EXPECT_EQ(m.type, 70);
  EXPECT_EQ(Sounds(), std::vector<i32>(6, 17));
  EXPECT_TRUE(Effects(553).empty());
}

TEST_F(Gun, FlameThrowerDashShotThrowsOneFireball) {
  Equip(93);
  Frame(INPUT_DASH | INPUT_MAIN);
  ASSERT_EQ(P().action, 95);
  std::vector<i32> frames;
  GrowthFrames(MissileList, 30, 0, &frames);
  EXPECT_EQ(frames, std::vector<i32>{16});
  EXPECT_EQ(MissileList[0].type, 70);
}

// Every gun's sets keep their frame counts, and every picture they ask for stands in the
// placeholder data set, in the pack they read it from (the data set's own tests load every
// picture of the table without a failed-load line). No pack is present here: every texture
// comes back invalid and every set still keeps its frame count.
TEST_F(Gun, EverySetLoadsFromThePlaceholderData) {
  struct Case {
    i32 first;
    std::vector<std::pair<i32, size_t>> sets;  // action, frames
  } cases[] = {
      {51, {{51, 7}}},
      {55, {{55, 7}}},
      {59, {{59, 7}}},
      {156, {{156, 7}}},
      {84, {{84, 7}, {88, 1}}},
      {115, {{115, 3}, {119, 6}, {117, 4}, {118, 3}}},
      {150, {{150, 5}, {155, 4}}},
      {89, {{89, 5}}},
      {93, {{93, 5}, {98, 6}, {97, 7}}},
  };
  std::set<std::pair<std::string, std::string>> table;
  for (const DataImageRow& row : kDataImages)
    for (int n = row.first; n <= row.last; ++n) table.insert({row.pack, DataImageEntryName(row, n)});
  for (i32 variant : {1, 2}) {
    for (const Case& c : cases) {
      ModelPlayerExit();
      GunCalls().clear();
      ASSERT_NE(ActionTable.modelSet[c.first], nullptr) << c.first;
      ActionTable.modelSet[c.first](variant);
      for (const auto& [action, frames] : c.sets) {
        EXPECT_EQ(ActionModelSet[action].models.size(), frames) << action;
        EXPECT_EQ(ActionModelSet[action].textures.size(), frames) << action;
      }
      auto asked = GunCallsNamed("texture");
      EXPECT_FALSE(asked.empty());
      for (const GunCall& t : asked) EXPECT_TRUE(table.count({t.pack, t.entry})) << t.pack << " " << t.entry;
    }
  }
  ModelPlayerExit();
}

// No weapon row of these guns is left without its update and draw.
TEST_F(Gun, EveryActionOfTheGunsHasItsRow) {
  const i32 actions[] = {51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  84,  85,  86,  87,
                         89,  90,  91,  92,  93,  94,  95,  96,  115, 116, 150, 151, 152, 153, 154, 156,
                         157, 158, 159, 175, 176, 190, 191};
  for (i32 a : actions) {
    EXPECT_NE(ActionTable.update[a], nullptr) << a;
    EXPECT_NE(ActionTable.draw[a], nullptr) << a;
  }
  for (i32 first : {51, 55, 59, 84, 89, 93, 115, 150, 156, 175, 190}) EXPECT_NE(ActionTable.modelSet[first], nullptr);
  // SWORD-W and VEIL run MACHINEGUN's functions.
  for (i32 first : {175, 190}) {
    EXPECT_EQ(ActionTable.update[first], ActionTable.update[115]);
    EXPECT_EQ(ActionTable.update[first + 1], ActionTable.update[116]);
    EXPECT_EQ(ActionTable.draw[first], ActionTable.draw[115]);
    EXPECT_EQ(ActionTable.modelSet[first], ActionTable.modelSet[115]);
  }
  for (i32 holder : {88, 97, 98, 117, 118, 119, 155}) EXPECT_EQ(ActionTable.update[holder], nullptr) << holder;
}

}  // namespace
