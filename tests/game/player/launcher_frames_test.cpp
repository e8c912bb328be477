// BOMBER, FUSE, SPRITE and ACCELERATOR frame by frame: the records they leave in the missile and
// beam pools and change there, their sounds, the player fields they set, their draws and their
// sprite sets on the placeholder data.
#include <algorithm>
#include <set>
#include <string>

#include "engine/random.h"
#include "game/player/bomber.h"
#include "game/player/fuse.h"
#include "gun_fixture.h"
#include "tools/data_set_table.h"

namespace {

// Drives four launchers through their press, dash and hyper actions one update at a time and pins
// down what each update leaves behind. A test equips the weapon, presses its word for one Frame,
// checks which action began and, in many cases, calls Forget so that the logs hold just what
// follows. MissileFrames ties growth of the missile pool to the action frame. The pools and the
// enemy and target tables are globals, so loops over cases call Clear where leftovers would count.
// The last tests call the draw and set-loading entries of ActionTable directly.
class SpecialLauncher : public GunTest {
 protected:
  // The action frames (on entry to the update) on which the missile pool grew.
  std::vector<i32> MissileFrames(int frames, InputMask word) {
    std::vector<i32> out;
    for (int n = 0; n < frames; ++n) {
      // Read before the update, because the update moves the frame on. A frame that adds several
      // missiles is still listed once.
      const i32 f = P().actionFrame;
      const size_t before = MissileList.size();
      Frame(word);
      if (MissileList.size() > before) out.push_back(f);
    }
    return out;
  }
  void StartHyper(i32 sub, InputMask extra = 0) {
    Equip(51, sub);
    // The gauge is filled by hand after Equip; hyper and button then have to be down in the same
    // frame for the hyper action to start.
    P().hyperGauge = 1.0f;
    Frame(INPUT_HYPER | INPUT_SUB | extra);
  }
  void Clear() {
    // Swapping with an empty temporary also gives up the old storage, where clear() would keep the
    // capacity. The targets go along with the enemies, so that no target of one case is left for
    // the next.
    std::vector<MissileRecord>().swap(MissileList);
    std::vector<BeamRecord>().swap(BeamList);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<TargetRecord>().swap(gPlayState.TargetTable);
  }
  // The float draws of that range since the last Forget().
  static size_t DrawsOf(f32 low, f32 high) {
    size_t n = 0;
    // The bounds are matched exactly, so the range itself identifies the draw: a scatter of 100 is
    // told from one of 320. Each match adds 1. The tests that count draws switch GunLogDraws on
    // before the frames in question.
    for (const GunCall& c : GunCallsNamed("float")) n += c.low == low && c.high == high;
    return n;
  }
};

TEST_F(SpecialLauncher, BomberSetsOneBombAboveHerUnderTheLimit) {
  // Two bombs of type 130 leave room for a third and three do not, while three of type 135 beside
  // them take up no room.
  struct Case {
    int set, calledDown;  // bombs already out
    bool made;
  } cases[] = {{0, 0, true}, {2, 3, true}, {3, 0, false}};
  for (const Case& c : cases) {
    Equip(51, 160);
    Clear();
    for (int k = 0; k < c.set; ++k) MissileCreate(P().position, 130, 0.0f, P().id, 1);
    for (int k = 0; k < c.calledDown; ++k) MissileCreate(P().position, 135, 0.0f, P().id, 1);
    MissileCreate(P().position, 130, 0.0f, P().id + 1, 1);  // somebody else's
    const size_t before = MissileList.size();
    // Where she stands at the press; the bomb is compared with this point and not with her
    // position when it appears.
    const Vector3 at = P().position;
    Frame(INPUT_SUB);
    ASSERT_EQ(P().action, 160);
    Forget();
    // Twenty-five updates take in the bomb on frame 10 and also the end of the action, which the
    // last check of the case needs.
    const std::vector<i32> frames = MissileFrames(25, 0);
    EXPECT_EQ(frames, c.made ? std::vector<i32>{10} : std::vector<i32>{}) << c.set;
    // A refused press still runs the action through, but with sound 4 in place of 48 and without
    // effect 105.
    EXPECT_EQ(Sounds(), std::vector<i32>{c.made ? 48 : 4}) << c.set;
    EXPECT_EQ(Effects(105).size(), c.made ? 1u : 0u);
    if (c.made) {
      ASSERT_EQ(MissileList.size(), before + 1);
      const MissileRecord& m = MissileList.back();
      EXPECT_EQ(m.type, 130);
      EXPECT_FLOAT_EQ(m.position.x, at.x);
      EXPECT_FLOAT_EQ(m.position.y, at.y + 50.0f);
      EXPECT_FLOAT_EQ(Effects(105)[0].angle, kPi / 2.0f);
    }
    // In the second case this comes to 3, although the pool also holds three of type 135 and
    // another owner's bomb.
    EXPECT_EQ(BomberCount(P().id), c.set + (c.made ? 1 : 0));
    EXPECT_EQ(P().action, 0);
  }
}

TEST_F(SpecialLauncher, BomberHyperCallsDownThree) {
  for (bool lock : {false, true}) {
    Equip(51, 160);
    Clear();
    const f32 ex = -150.0f, ey = 60.0f;
    if (lock) LockEnemyAt(ex, ey);
    else P().lockOn = 0;
    P().hyperGauge = 1.0f;
    GunLogDraws(true);
    Frame(INPUT_HYPER | INPUT_SUB);
    ASSERT_EQ(P().action, 161);
    if (!lock) {
      EXPECT_FLOAT_EQ(P().aimAngle, kPi);
    }
    Forget();
    // The bombs leave ten frames apart. Running on to 70 updates shows that no fourth follows and
    // that the action ends.
    EXPECT_EQ(MissileFrames(70, 0), (std::vector<i32>{20, 30, 40})) << lock;
    GunLogDraws(false);
    ASSERT_EQ(MissileList.size(), 3u);
    EXPECT_EQ(Sounds(), std::vector<i32>(3, 48));
    for (const MissileRecord& m : MissileList) {
      EXPECT_EQ(m.type, 135);
      EXPECT_GE(m.speed, 5.0f);
      EXPECT_LE(m.speed, 10.0f);
      EXPECT_LE(std::fabs(m.heading), kPi);
      if (lock) {
        // With a lock the anchor is scattered up to 100 around the enemy on both axes, so x may
        // lie between -250 and -50. Without one it may fall anywhere within 320 by 240 of the
        // centre.
        EXPECT_LE(std::fabs(m.anchorPoint.x - ex), 100.0f);
        EXPECT_LE(std::fabs(m.anchorPoint.y - ey), 100.0f);
      } else {
        EXPECT_LE(std::fabs(m.anchorPoint.x), 320.0f);
        EXPECT_LE(std::fabs(m.anchorPoint.y), 240.0f);
      }
    }
    // Without a lock each of the three bombs takes one draw of the wide range. With a lock both
    // axes share the range of 100, so the count is 2 * 3 = 6. The draw from 0 to 5 is the random
    // part of a speed that lies between 5 and 10.
    EXPECT_EQ(DrawsOf(-320.0f, 320.0f), lock ? 0u : 3u);
    EXPECT_EQ(DrawsOf(-100.0f, 100.0f), lock ? 6u : 0u);
    EXPECT_EQ(DrawsOf(0.0f, 5.0f), 3u);
    EXPECT_EQ(P().action, 0);
  }
}

// The dash form locks up to four and sends one bomb to each.
TEST_F(SpecialLauncher, BomberLockFormBombsEachLockedEnemy) {
  struct Case {
    int enemies;
    u8 lockOn;
    std::vector<i32> bombFrames;  // frames on entry to the updates that sent one
    size_t nearEnemyDraws, arenaDraws;
  } cases[] = {
      // The failed search jumps to 20 and the first bomb leaves in the same update.
      {2, 1, {16, 28}, 4, 0},
      {0, 1, {10}, 0, 1},
      {5, 1, {20, 28, 36, 44}, 8, 0},
      {2, 0, {16, 28}, 0, 2},
  };
  for (const Case& c : cases) {
    Equip(51, 160);
    Clear();
    // The enemies stand in a row 40 apart, from x = -100 to -260 when there are five, which is one
    // more than the form bombs.
    for (int e = 0; e < c.enemies; ++e) EnemyTable.push_back(Enemy(e + 1, -100.0f - 40.0f * (f32)e, 30.0f));
    P().lockOn = c.lockOn;
    P().hyperGauge = 1.0f;
    GunLogDraws(true);
    Frame(INPUT_HYPER | INPUT_SUB | INPUT_DASH);
    ASSERT_EQ(P().action, 162) << c.enemies;
    Forget();
    std::vector<i32> entry;
    bool jumped = false;
    std::vector<i32> bombs;
    // Stops when the action ends, so that frame numbers of whatever follows are not mixed in; 70
    // is just an upper limit.
    for (int n = 0; n < 70 && P().action == 162; ++n) {
      const i32 f = P().actionFrame;
      const size_t before = MissileList.size();
      Frame(0);
      if (MissileList.size() > before) bombs.push_back(f);
      // Read after the update, unlike f. The action has to show frame 51 at some point, however
      // many bombs went out.
      jumped = jumped || P().actionFrame == 51;
    }
    GunLogDraws(false);
    EXPECT_EQ(bombs, c.bombFrames) << c.enemies << " " << (int)c.lockOn;
    EXPECT_TRUE(jumped) << c.enemies;
    // A bomb on a locked enemy takes two draws of 50, so 2 bombs give 4 and 4 bombs give 8. With
    // lock-on off the bombs still leave on 16 and 28, but each takes one arena draw instead.
    EXPECT_EQ(DrawsOf(-50.0f, 50.0f), c.nearEnemyDraws) << c.enemies << " " << (int)c.lockOn;
    EXPECT_EQ(DrawsOf(-320.0f, 320.0f), c.arenaDraws) << c.enemies << " " << (int)c.lockOn;
    EXPECT_EQ(P().lockedTargets.size(), c.enemies > 0 ? 1u : 0u);  // only the first stays
    EXPECT_EQ(P().action, 0);
  }
}

TEST_F(SpecialLauncher, FuseLetGoAtOnceLaysSixLinks) {
  Equip(51, 187);
  P().lockOn = 0;
  // Angle 0 points along +x, which is the screen's left here, so facing left gives an aim of 0 and
  // not pi.
  P().facingLeft = 1;
  const f32 heat = P().heat;
  Frame(INPUT_SUB);
  ASSERT_EQ(P().action, 187);
  EXPECT_FLOAT_EQ(P().aimAngle, 0.0f);
  EXPECT_GT(P().heat, heat + 0.2f);
  Forget();
  std::vector<i32> frames;
  // Fifteen updates before the jump and eleven from frame 20 on make 26, so the limit of 40 is not
  // reached.
  for (int n = 0; n < 40 && P().action == 187; ++n) {
    frames.push_back(P().actionFrame);
    Frame(0);
  }
  ASSERT_EQ(MissileList.size(), 6u);
  EXPECT_EQ(FuseLinkCount, 6);
  // The first link of a wire has a type of its own, 111, and the ones laid after it are 110. The
  // second-press test builds its wire in the same order.
  EXPECT_EQ(MissileList[0].type, 111);
  for (size_t k = 1; k < 6; ++k) EXPECT_EQ(MissileList[k].type, 110) << k;
  EXPECT_EQ(Effects(112).size(), 6u);
  // Frames 1 to 15, then the jump to 20 and the coast to the end after 30.
  std::vector<i32> expected;
  for (i32 f = 1; f <= 15; ++f) expected.push_back(f);
  for (i32 f = 20; f <= 30; ++f) expected.push_back(f);
  EXPECT_EQ(frames, expected);
  // She dashed to the screen's left; the links point back along her path.
  EXPECT_GT(P().position.x, 100.0f);
  // Pi and -pi are the same direction, so the sign is dropped before comparing.
  for (const MissileRecord& m : MissileList) EXPECT_NEAR(std::fabs(m.heading), kPi, 1e-4f);
  EXPECT_EQ(FuseWireExists(P().id), 1);
  EXPECT_EQ(FuseWireExists(P().id + 1), 0);
}

// The wire dash aims by the stick first, then by the first locked target, then by the facing.
TEST_F(SpecialLauncher, FuseDashAimsByTheStickBeforeTheLock) {
  struct Case {
    InputMask stick;
    bool lock;
    u8 facingLeft;
    f32 aim;  // NaN: toward the locked enemy
  } cases[] = {
      {INPUT_UP, true, 0, kPi / 2.0f},
      {0, true, 0, NAN},
      {0, false, 1, 0.0f},
      {0, false, 0, kPi},
  };
  for (const Case& c : cases) {
    Equip(51, 187);
    Clear();
    // Below her, so the lock asks for -pi/2 while the stick in the first case asks for +pi/2. That
    // case cannot pass if the lock wins.
    if (c.lock) LockEnemyAt(0.0f, -200.0f);
    else P().lockOn = 0;
    P().facingLeft = c.facingLeft;
    Forget();
    Frame(INPUT_SUB | c.stick);
    ASSERT_EQ(P().action, 187);
    // NaN does not compare equal even to itself, so the marker has to be found with isnan.
    const f32 expected = std::isnan(c.aim) ? -kPi / 2.0f : c.aim;
    // AngleDiff and not a plain subtraction, so that an aim of -pi counts as equal to pi.
    EXPECT_NEAR(AngleDiff(P().aimAngle, expected), 0.0f, 1e-4f) << c.stick << " " << c.lock;
    EXPECT_FLOAT_EQ(P().moveAngle, P().aimAngle);
    // That is 8.25 - 0.8 = 7.45 after the first update.
    EXPECT_FLOAT_EQ(P().speed, 0.75f * 11.0f - 0.8f);  // the laying speed, less one friction step
    EXPECT_EQ(Sounds(), std::vector<i32>{7});
  }
}

TEST_F(SpecialLauncher, FuseSecondPressLightsTheWholeWire) {
  // One link is not yet a wire to light: three links lead to action 189, while one or none lead to
  // 187, which lays links.
  struct Case {
    std::vector<TypeId> out;  // her links already out
    i32 action;
  } cases[] = {{{111, 110, 110}, 189}, {{111}, 187}, {{}, 187}};
  for (const Case& c : cases) {
    Equip(51, 187);
    Clear();
    for (TypeId t : c.out) MissileCreate(P().position, t, 0.0f, P().id, 1);
    MissileCreate(P().position, 110, 0.0f, P().id + 1, 1);  // somebody else's wire
    Frame(INPUT_SUB);
    ASSERT_EQ(P().action, c.action) << c.out.size();
    if (c.action != 189) continue;
    EXPECT_FLOAT_EQ(P().speed, 0.0f);
    // Nine updates leave the ages alone and the tenth sets them to 200, so the two checks together
    // fix the exact frame.
    Frames(9, 0);
    for (const MissileRecord& m : MissileList) EXPECT_NE(m.age, 200);
    Frame(0);
    // Her links were created first and hold the indices from 0 on; the other owner's link is at
    // the back and must keep its age.
    for (size_t k = 0; k < c.out.size(); ++k) EXPECT_EQ(MissileList[k].age, 200) << k;
    EXPECT_NE(MissileList.back().age, 200);
    EXPECT_EQ(MissileList.size(), c.out.size() + 1);  // no new links
    Frames(25, 0);
    EXPECT_EQ(P().action, 0);
  }
}

TEST_F(SpecialLauncher, FuseHeldLongStopsAtFiftyLinks) {
  Equip(51, 187);
  Frame(INPUT_SUB);
  // While the button is held the action has to keep looping: its frame stays at 16 or below, where
  // letting go would jump to 20 and run to the end.
  for (int n = 0; n < 150; ++n) {
    Frame(INPUT_SUB);
    ASSERT_EQ(P().action, 187) << n;
    ASSERT_LE(P().actionFrame, 16);
  }
  EXPECT_EQ(MissileList.size(), 50u);
  EXPECT_EQ(FuseLinkCount, 50);
  EXPECT_EQ(FusePath.size(), 3u);
  // After the button is let go the action ends, and the count must still be 50.
  Frames(25, 0);
  EXPECT_EQ(P().action, 0);
  EXPECT_EQ(MissileList.size(), 50u);
}

TEST_F(SpecialLauncher, FuseHyperFourDiagonalBeams) {
  StartHyper(187);
  ASSERT_EQ(P().action, 188);
  std::vector<i32> frames;
  for (int n = 0; n < 90; ++n) {
    const i32 f = P().actionFrame;
    const size_t before = BeamList.size();
    Frame(0);
    // Growth is noted once per update, so a single 20 together with four beams means that all four
    // start in the same update.
    if (BeamList.size() > before) frames.push_back(f);
  }
  EXPECT_EQ(frames, std::vector<i32>{20});
  ASSERT_EQ(BeamList.size(), 4u);
  const f32 angles[4] = {3.0f * kPi / 4.0f, kPi / 4.0f, -kPi / 4.0f, -3.0f * kPi / 4.0f};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(BeamList[k].type, 110);
    EXPECT_FLOAT_EQ(BeamList[k].heading, angles[k]) << k;
    EXPECT_EQ(BeamList[k].owner, P().id);
  }
  EXPECT_EQ(P().action, 0);
}

TEST_F(SpecialLauncher, SpriteHeldButtonReleasesPairsEveryFifteenFrames) {
  Equip(51, 164);
  P().lockOn = 0;
  Frame(INPUT_SUB);
  ASSERT_EQ(P().action, 164);
  Forget();
  // Held for 90 frames: the loops at 35 and 65 give sprites at 10, 25, 40, 55, 70 and 85
  // counted from the press; let go, the action ends.
  std::vector<int> at;
  // Counting starts at 1 because the press has already used one update; with the button down while
  // n < 90 that makes 90 held frames.
  for (int n = 1; n < 120 && P().action == 164; ++n) {
    const size_t before = MissileList.size();
    Frame(n < 90 ? INPUT_SUB : 0);
    if (MissileList.size() > before) at.push_back(n);
  }
  EXPECT_EQ(at, (std::vector<int>{10, 25, 40, 55, 70, 85}));
  for (size_t k = 0; k < MissileList.size(); ++k) {
    // The two types alternate across the loops as well: the sprite at 10 is a 120, the one at 25 a
    // 121, and the one at 40 a 120 again.
    EXPECT_EQ(MissileList[k].type, k % 2 == 0 ? 120 : 121) << k;
    EXPECT_EQ(MissileList[k].target, (ObjectHandle)-1);
  }
  EXPECT_EQ(Sounds(), std::vector<i32>(6, 48));
  EXPECT_EQ(P().action, 0);
}

TEST_F(SpecialLauncher, SpriteDashHandsTheLockToSpritesWithout) {
  for (bool lock : {false, true}) {
    Equip(51, 164);
    Clear();
    if (lock) LockEnemyAt(-200.0f, 40.0f);
    else P().lockOn = 0;
    // Three sprites for three outcomes: her first is free and takes the lock, her second keeps its
    // 77, and the other owner's stays without a target.
    MissileCreate(P().position, 120, 0.0f, P().id, 1);
    MissileCreate(P().position, 121, 0.0f, P().id, 1);
    MissileList.back().target = 77;  // already has one
    MissileCreate(P().position, 120, 0.0f, P().id + 1, 1);
    Frame(INPUT_SUB | INPUT_DASH);
    ASSERT_EQ(P().action, 166);
    Forget();
    Frames(40, 0);
    // The lock list names a target, while a missile stores the enemy's id, so the entry is
    // converted before comparing. Without a lock the free sprite keeps -1.
    const ObjectHandle locked = lock ? (ObjectHandle)TargetGetEnemyId((i32)P().lockedTargets[0]) : (ObjectHandle)-1;
    EXPECT_EQ(MissileList[0].target, locked) << lock;
    EXPECT_EQ(MissileList[1].target, 77u);
    EXPECT_EQ(MissileList[2].target, (ObjectHandle)-1);
    EXPECT_EQ(Effects(135).size(), lock ? 1u : 0u);
    EXPECT_EQ(MissileList.size(), 3u);
    EXPECT_EQ(P().action, 0);
  }
}

TEST_F(SpecialLauncher, SpriteHyperStreamOfTwentyOne) {
  u32 state[2] = {};
  for (bool lock : {false, true}) {
    Equip(51, 164);
    Clear();
    // The enemy stands there in both runs, so that the lock is what differs between them.
    EnemyTable.push_back(Enemy(1, -200.0f, 40.0f));
    P().lockOn = lock;
    if (lock) {
      ASSERT_TRUE(TargetAcquireNearest(0));
    }
    P().hyperGauge = 1.0f;
    // Both runs start from the same seed, so comparing the generator's state at the end shows
    // whether a lock adds or drops a draw.
    SeedRandom(77);
    Frame(INPUT_HYPER | INPUT_SUB);
    ASSERT_EQ(P().action, 165);
    Forget();
    std::vector<i32> expected;
    // From 20 to 60 in steps of 2 gives 40 / 2 + 1 = 21 frames.
    for (i32 f = 20; f <= 60; f += 2) expected.push_back(f);
    EXPECT_EQ(MissileFrames(85, 0), expected);
    ASSERT_EQ(MissileList.size(), 21u);
    for (size_t k = 0; k < 21; ++k) {
      // Frames divisible by 4 give type 125 and the others 126: 20 is a 125, 22 a 126, 24 a 125.
      EXPECT_EQ(MissileList[k].type, expected[k] % 4 == 0 ? 125 : 126) << k;
      EXPECT_EQ(MissileList[k].target, lock ? (ObjectHandle)1 : (ObjectHandle)-1);
    }
    EXPECT_EQ(TimedSounds(), std::vector<i32>(21, 48));
    EXPECT_EQ(P().action, 0);
    state[lock] = CrtRandState();
  }
  // The lock changes no draw.
  EXPECT_EQ(state[0], state[1]);
}

TEST_F(SpecialLauncher, AcceleratorSwitchesTimeSlowOnAndOff) {
  Equip(51, 192);
  P().hyperGauge = 3.0f;
  // She starts with some speed so that the position check further down means something: the action
  // has to hold her still.
  P().speed = 6.0f;
  const Vector3 at = P().position;
  Frame(INPUT_SUB);
  ASSERT_EQ(P().action, 192);
  std::vector<std::pair<i32, i32>> sounds;  // action frame, sound
  i32 onAt = -1;
  for (int n = 0; n < 45 && P().action == 192; ++n) {
    const i32 f = P().actionFrame;
    // Emptying the logs before each update ties a sound to the frame that played it.
    Forget();
    Frame(0);
    for (i32 s : Sounds()) sounds.push_back({f, s});
    // Keeps the first frame that showed the flag, since later ones show it too.
    if (onAt < 0 && (P().status & PLAYER_STATUS_TIME_SLOW)) onAt = f;
  }
  EXPECT_EQ(sounds, (std::vector<std::pair<i32, i32>>{{10, 62}, {15, 10}}));
  EXPECT_EQ(onAt, 15);
  EXPECT_EQ(P().action, 0);
  EXPECT_FLOAT_EQ(P().position.x, at.x);  // she never moved
  EXPECT_FLOAT_EQ(P().position.y, at.y);
  ASSERT_TRUE(P().status & PLAYER_STATUS_TIME_SLOW);  // stays on after the action

  // A second press goes through action 194 and clears it on its frame 5.
  Release();
  Forget();
  Frame(INPUT_SUB);
  ASSERT_EQ(P().action, 194);
  i32 offAt = -1;
  for (int n = 0; n < 25 && P().action == 194; ++n) {
    const i32 f = P().actionFrame;
    Frame(0);
    if (offAt < 0 && !(P().status & PLAYER_STATUS_TIME_SLOW)) offAt = f;
  }
  EXPECT_EQ(offAt, 5);
  // The log is not emptied inside this loop, so this covers the whole action: one sound 10,
  // without the 62 that is heard when switching on.
  EXPECT_EQ(Sounds(), std::vector<i32>{10});
  EXPECT_EQ(Effects(901).size(), 1u);
  EXPECT_EQ(P().action, 0);
}

TEST_F(SpecialLauncher, AcceleratorDashWindows) {
  struct Case {
    bool second;  // the switch-off form
    int framesBefore;
    bool dashed;
  } cases[] = {{false, 19, false}, {false, 20, true}, {true, 4, false}, {true, 5, true}};
  // Both sides of each limit are tried: a dash is ignored on frame 19 and taken on 20 while
  // switching on, and ignored on 4 and taken on 5 while switching off.
  for (const Case& c : cases) {
    Equip(51, 192);
    P().hyperGauge = 3.0f;
    // The flag set by hand takes the place of an earlier press and sends the button to action 194.
    if (c.second) P().status |= PLAYER_STATUS_TIME_SLOW;
    Frame(INPUT_SUB);
    const i32 action = P().action;
    ASSERT_EQ(action, c.second ? 194 : 192);
    // The press was the first update, hence one fewer here. The dash then arrives with the action
    // frame equal to framesBefore.
    Frames(c.framesBefore - 1, 0);
    ASSERT_EQ(P().actionFrame, c.framesBefore);
    Frame(INPUT_DASH);
    EXPECT_EQ(P().action != action, c.dashed) << c.second << " " << c.framesBefore;
  }
}

TEST_F(SpecialLauncher, AcceleratorHyperCoolsAndHeals) {
  struct Case {
    f32 heat;
    i32 hpBelowCeiling;
  } cases[] = {{3.0f, 100}, {3.0f, 5}, {0.5f, 0}};
  for (const Case& c : cases) {
    Equip(51, 192);
    P().heat = c.heat;
    P().hp = P().hpCeiling - c.hpBelowCeiling;
    P().hyperGauge = 1.0f;
    Frame(INPUT_HYPER | INPUT_SUB);
    ASSERT_EQ(P().action, 193);
    const i32 ceiling = P().hpCeiling;
    i32 zeroAt = -1;
    // The limits are checked after each update and not just at the end, so a heal that overshoots
    // for one frame fails too.
    for (int n = 1; n < 60 && P().action == 193; ++n) {
      Frame(0);
      EXPECT_LE(P().hp, P().hpCeiling);
      EXPECT_GE(P().heat, 0.0f);
      if (zeroAt < 0 && P().heat == 0.0f) zeroAt = n;
    }
    if (c.heat == 3.0f) {
      EXPECT_EQ(zeroAt, 5 + 24 - 1);  // the 24th cooling frame, the first being action frame 5
    }
    // The heal totals 52 and stops at the ceiling: starting 100 below ends 48 below, starting 5
    // below ends exactly on it.
    EXPECT_EQ(P().hp, std::min(ceiling, ceiling - c.hpBelowCeiling + 52)) << c.hpBelowCeiling;
    // Summed over four effect types, so the test fixes the total of six but not how it is split.
    EXPECT_EQ(Effects(10).size() + Effects(11).size() + Effects(12).size() + Effects(13).size(), 6u);
    EXPECT_EQ(ServiceCallsNamed("spark").size(), 26u);
    EXPECT_EQ(P().action, 0);
  }
}

// Model cells picked by the draws, over the action frame.
TEST_F(SpecialLauncher, DrawsPickTheirFrames) {
  struct Case {
    // The cell belongs to the set of setAction, which may be another action's: 161 and 162 show
    // cells of 160, and 187 shows cells of 14.
    i32 action, setAction, frame, cell;
  } cases[] = {
      {160, 160, 24, 4}, {160, 160, 25, 2}, {161, 160, 35, 4}, {162, 160, 41, 2},
      {164, 164, 20, 4}, {165, 164, 30, 3}, {166, 16, 18, 2},  {167, 16, 5, 1},
      {188, 189, 24, 4}, {189, 189, 25, 2}, {187, 14, 23, 5},  {187, 14, 24, 0},
      {192, 192, 9, 0},  {192, 192, 10, 2}, {192, 192, 12, 3}, {192, 192, 14, 4}, {192, 192, 16, 3}, {192, 192, 18, 2},
      {194, 192, 7, 1}, {194, 192, 8, 2}, {194, 192, 17, 3},
      {193, 193, 24, 4}, {193, 193, 25, 2},
  };
  for (const Case& c : cases) {
    // The fake stands at the expected cell, so a draw that picks another one leaves this log
    // without a "draw" and the count is 0.
    FakeModel* f = Fake(c.setAction, c.cell);
    P().action = c.action;
    P().actionFrame = c.frame;
    P().speed = 0.0f;
    // Called with no update in between, so the frame set above is the one drawn.
    ActionTable.draw[c.action](0);
    EXPECT_EQ(std::count(f->calls.begin(), f->calls.end(), "draw"), 1) << c.action << " " << c.frame;
  }
}

TEST_F(SpecialLauncher, AcceleratorDrawMirrorsAboutYOnly) {
  const std::string y = "y" + std::to_string(RadianToAngle(kPi));
  struct Case {
    f32 aim, speed;
    std::vector<std::string> calls;
  } cases[] = {
      {0.3f, 5.0f, {"color", "reset", y, "position", "update", "draw"}},
      {2.5f, 5.0f, {"color", "reset", "position", "update", "draw"}},
  };
  // An aim of 0.3 gets the half turn about y; 2.5 is past pi/2 and gets none. Comparing the whole
  // call list also rules out a further rotation by the aim.
  for (const Case& c : cases) {
    FakeModel* f = Fake(192, 0);
    P().action = 192;
    P().actionFrame = 0;
    P().aimAngle = c.aim;
    P().speed = c.speed;
    Forget();
    ActionTable.draw[192](0);
    EXPECT_EQ(f->calls, c.calls) << c.aim;
    EXPECT_TRUE(ServiceCallsNamed("modelBlur").empty());  // no after-image
  }
}

TEST_F(SpecialLauncher, SetsLoadFromThePlaceholderData) {
  struct Case {
    i32 first;
    std::vector<std::pair<i32, size_t>> sets;  // action, frames
  } cases[] = {
      {160, {{160, 5}, {163, 18}}},
      {187, {{187, 3}, {189, 5}}},
      {164, {{164, 5}, {168, 6}, {169, 2}}},
      {192, {{192, 6}, {193, 5}}},
  };
  // Each row covers a range of numbers; spelling the range out into names lets a texture be looked
  // up by pack and entry.
  std::set<std::pair<std::string, std::string>> table;
  for (const DataImageRow& row : kDataImages)
    for (int n = row.first; n <= row.last; ++n) table.insert({row.pack, DataImageEntryName(row, n)});
  for (i32 variant : {1, 2}) {
    for (const Case& c : cases) {
      // Drops the sets and the log of the previous round, so that the sizes and textures below
      // come from this loader.
      ModelPlayerExit();
      GunCalls().clear();
      ASSERT_NE(ActionTable.modelSet[c.first], nullptr) << c.first;
      ActionTable.modelSet[c.first](variant);
      for (const auto& [action, frames] : c.sets) {
        EXPECT_EQ(ActionModelSet[action].models.size(), frames) << action;
        EXPECT_EQ(ActionModelSet[action].textures.size(), frames) << action;
      }
      const std::vector<GunCall> textures = GunCallsNamed("texture");
      // Without this check an empty log would pass the loop below unnoticed.
      EXPECT_FALSE(textures.empty());
      for (const GunCall& t : textures) EXPECT_TRUE(table.count({t.pack, t.entry})) << t.pack << " " << t.entry;
    }
  }
  ModelPlayerExit();
}

TEST_F(SpecialLauncher, EveryActionHasItsRow) {
  for (i32 a : {160, 161, 162, 164, 165, 166, 167, 187, 188, 189, 192, 193, 194}) {
    EXPECT_NE(ActionTable.update[a], nullptr) << a;
    EXPECT_NE(ActionTable.draw[a], nullptr) << a;
  }
  for (i32 first : {160, 164, 187, 192}) EXPECT_NE(ActionTable.modelSet[first], nullptr);
  // These numbers get model sets from the loaders of 160 and 164 but have no update of their own.
  for (i32 holder : {163, 168, 169}) EXPECT_EQ(ActionTable.update[holder], nullptr) << holder;
}

}  // namespace
