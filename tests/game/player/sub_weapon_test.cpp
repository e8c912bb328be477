// BAZOOKA and ARTILLERY frame by frame: the shots they leave in the missile pool, their sounds,
// the recoil and the dash windows; the upright draw; their sprite sets on the placeholder data.
#include <set>
#include <string>

#include "game/player/launcher.h"
#include "game/player/pod.h"
#include "game/player/sub_weapon.h"
#include "game/player/trap.h"
#include "gun_fixture.h"
#include "tools/data_set_table.h"

namespace {

// Adds to the gun fixture what the sub weapons need: the frames on which shots appear, and a
// one-call start of a hyper.
class SubWeapon : public GunTest {
 protected:
  // The action frames on which the missile pool grew (the frame the update left, less its step,
  // so a jump within the update counts at the frame it jumped to).
  std::vector<i32> MissileFrames(int frames, InputMask word) {
    std::vector<i32> out;
    for (int n = 0; n < frames; ++n) {
      // Only growth of the pool is seen, so several shots made in one update give one entry. Tests
      // that care how many there were check the pool size as well.
      const size_t before = MissileList.size();
      Frame(word);
      if (MissileList.size() > before) out.push_back(P().actionFrame - 1);
    }
    return out;
  }
  // The hyper of the sub slot: the hyper press with the sub button down.
  void StartHyper(i32 sub, InputMask extra = 0) {
    Equip(51, sub);
    P().hyperGauge = 1.0f;
    Frame(INPUT_HYPER | INPUT_SUB | extra);
  }
};

// Follows one shell through the shot, the recoil, the cancel window and the return to neutral.
TEST_F(SubWeapon, BazookaShellAtFifteenWithRecoil) {
  Equip(51, 70);
  Frame(INPUT_SUB);
  ASSERT_EQ(P().action, 70);
  // Drops the calls recorded so far, so the sounds checked below come from the running action. The
  // missile pool is not touched by this; tests that need it empty swap it out themselves.
  Forget();
  const std::vector<i32> frames = MissileFrames(16, 0);
  // The starting press leaves actionFrame at 1. The fifteenth frame of the run therefore enters at
  // 15, leaves at 16 and is listed as 15; the sixteenth shows that no second shell follows at
  // once.
  ASSERT_EQ(frames, std::vector<i32>{15});
  const MissileRecord& m = MissileList[0];
  const f32 aim = P().aimAngle;
  EXPECT_EQ(m.type, 20);
  EXPECT_EQ(m.owner, P().id);
  EXPECT_EQ(m.side, 1);
  EXPECT_FLOAT_EQ(m.heading, aim);
  EXPECT_FLOAT_EQ(P().inputAngle, aim);
  // She moves opposite to the aim, so a positive speed carries her backwards.
  EXPECT_FLOAT_EQ(P().moveAngle, aim + kPi);
  EXPECT_EQ(Sounds(), std::vector<i32>{20});
  // The recoil coasts her backwards and runs down by the friction.
  EXPECT_GT(P().speed, 0.0f);
  EXPECT_LT(P().speed, 8.0f);
  // Not cancelable up to frame 25; back to neutral after 40.
  Frames(8, 0);
  // The 16 frames before left actionFrame at 17, and 8 more bring it to 25, the last closed frame.
  // The single frame after this check opens the window.
  EXPECT_EQ(P().cancelAllowed, 0);
  Frame(0);
  EXPECT_EQ(P().cancelAllowed, 1);
  Frames(20, 0);
  EXPECT_EQ(P().action, 0);
  // The action has run out by now, and still only the one shell was made.
  EXPECT_EQ(MissileList.size(), 1u);
}

TEST_F(SubWeapon, BazookaDashWindowOpensOnTheShotFrame) {
  struct Case {
    int framesBefore;  // frames of the action run before the dash press
    bool fired, dashed;
  } cases[] = {{14, false, false}, {15, true, true}};
  for (const Case& c : cases) {
    Equip(51, 70);
    Frame(INPUT_SUB);
    // One less, because the starting press already counted as the first frame.
    Frames(c.framesBefore - 1, 0);
    ASSERT_EQ(P().actionFrame, c.framesBefore) << c.framesBefore;
    // The press falls in the update that enters at framesBefore. At 15 that update both fires the
    // shell and lets the dash through; at 14 it does neither. The pool is read whole, so the case
    // that fires comes last.
    Frame(INPUT_DASH);
    EXPECT_EQ(!MissileList.empty(), c.fired) << c.framesBefore;
    EXPECT_EQ(P().action != 70, c.dashed) << c.framesBefore;
  }
}

TEST_F(SubWeapon, BazookaHyperTenRocketsFiveSounds) {
  for (bool lock : {false, true}) {
    Equip(51, 70);
    // Swapping with an empty temporary empties the pool and gives back its storage, so the counts
    // below belong to this round alone.
    std::vector<MissileRecord>().swap(MissileList);
    if (lock) LockEnemyAt(-200.0f, 50.0f);
    else P().lockOn = 0;
    P().hyperGauge = 1.0f;
    Frame(INPUT_HYPER | INPUT_SUB);
    ASSERT_EQ(P().action, 71);
    const f32 aim = P().aimAngle;
    Forget();
    const std::vector<i32> frames = MissileFrames(80, 0);
    // One rocket every 5 frames: 20 + 9 x 5 = 65 is the tenth and last.
    EXPECT_EQ(frames, (std::vector<i32>{20, 25, 30, 35, 40, 45, 50, 55, 60, 65}));
    EXPECT_EQ(MissilesOfType(21), 10u);
    // Round brackets matter here: five entries of 16, one sound for every two rockets. Braces
    // would make a list of 5 and 16.
    EXPECT_EQ(Sounds(), std::vector<i32>(5, 16));
    EXPECT_EQ(P().action, 0);
    // The four effect types are added up because only the total is fixed, one for each rocket, and
    // not which type a rocket gets.
    size_t slashes = 0;
    for (i32 t = 10; t <= 13; ++t) slashes += Effects(t).size();
    EXPECT_EQ(slashes, 10u);
    for (const MissileRecord& m : MissileList) {
      // 100 from her, on the half circle behind the aim, flying within pi/6 of the aim.
      const f32 dx = m.position.x - P().position.x, dy = m.position.y - P().position.y;
      // Measured from where she stands after all 80 frames, so this relies on neither her nor the
      // rockets having drifted since the launch.
      EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 100.0f, 1e-3f);
      // atan2 answers within -pi to pi while aim + pi can lie beyond that, so the angles are
      // compared by AngleDiff and not by plain subtraction.
      EXPECT_LE(std::fabs(AngleDiff(std::atan2(dy, dx), aim + kPi)), kPi / 2.0f + 1e-4f);
      EXPECT_LE(std::fabs(AngleDiff(m.heading, aim)), kPi / 6.0f + 1e-4f);
      // Locked, every rocket takes the first locked enemy; no lock, no target.
      EXPECT_EQ(m.target, lock ? (ObjectHandle)EnemyTable[0].uniqueId : (ObjectHandle)-1);
    }
  }
}

// The normal and the hyper form share the frame, the sound and the barrel layout; only the action
// and the missile type differ.
TEST_F(SubWeapon, ArtilleryVolleyFromFourBarrels) {
  for (bool hyper : {false, true}) {
    std::vector<MissileRecord>().swap(MissileList);
    if (hyper) StartHyper(106);
    else {
      Equip(51, 106);
      Frame(INPUT_SUB);
    }
    ASSERT_EQ(P().action, hyper ? 107 : 106);
    Forget();
    const std::vector<i32> frames = MissileFrames(80, 0);
    // All four shells come from the same update, so the frame is listed once and the pool size has
    // to be checked separately.
    ASSERT_EQ(frames, std::vector<i32>{10});
    ASSERT_EQ(MissileList.size(), 4u);
    EXPECT_EQ(Sounds(), std::vector<i32>{39});
    const f32 aim = P().aimAngle;
    const struct {
      // Offsets in her own frame, along the aim and across it, with the turn added to the heading.
      // The turn has the sign of across, so the shells fan outwards.
      f32 along, across, turn;
    } barrels[] = {{20, 30, 0.2f}, {20, -30, -0.2f}, {-20, 50, 0.35f}, {-20, -50, -0.35f}};
    for (size_t k = 0; k < 4; ++k) {
      const MissileRecord& m = MissileList[k];
      f32 v[2] = {barrels[k].along, barrels[k].across};
      // Turns the barrel offset into the world: with an aim of pi, (20, 30) becomes (-20, -30).
      VectorRotate(v, aim);
      EXPECT_EQ(m.type, hyper ? 91 : 90);
      EXPECT_NEAR(m.position.x, P().position.x + v[0], 1e-3f) << k;
      EXPECT_NEAR(m.position.y, P().position.y + v[1], 1e-3f) << k;
      EXPECT_FLOAT_EQ(m.heading, aim + barrels[k].turn) << k;
    }
    EXPECT_EQ(P().action, 0);
  }
}

TEST_F(SubWeapon, ArtilleryAndShockDashWindows) {
  // The cases come in pairs around each opening: the last frame on which the dash is refused, then
  // the first on which it works, such as 24 and 25 for the normal 106.
  struct Case {
    bool hyper;
    int framesBefore;
    bool dashed;
    i32 sub;
  } cases[] = {{false, 24, false, 106}, {false, 25, true, 106}, {true, 54, false, 106}, {true, 55, true, 106},
               {false, 15, false, 99},  {false, 16, true, 99},  {true, 39, false, 99},  {true, 40, true, 99}};
  for (const Case& c : cases) {
    if (c.hyper) StartHyper(c.sub);
    else {
      Equip(51, c.sub);
      Frame(INPUT_SUB);
    }
    // Read back rather than taken from sub, since a hyper runs under another number: 107 for 106,
    // 100 for 99.
    const i32 action = P().action;
    Frames(c.framesBefore - 1, 0);
    ASSERT_EQ(P().actionFrame, c.framesBefore);
    Frame(INPUT_DASH);
    EXPECT_EQ(P().action != action, c.dashed) << c.sub << " " << c.hyper << " " << c.framesBefore;
  }
}

TEST_F(SubWeapon, LauncherSpreadAroundTheAim) {
  Equip(51, 102);
  P().lockOn = 0;
  Frame(INPUT_SUB);
  ASSERT_EQ(P().action, 102);
  const f32 aim = P().aimAngle;
  Forget();
  // Six missiles, 4 frames apart from 12 to 32, each with its own sound.
  EXPECT_EQ(MissileFrames(45, 0), (std::vector<i32>{12, 16, 20, 24, 28, 32}));
  EXPECT_EQ(Sounds(), std::vector<i32>(6, 16));
  for (const MissileRecord& m : MissileList) {
    EXPECT_EQ(m.type, 40);
    // Only the bound of 0.95 to either side is checked, not the heading of each missile.
    EXPECT_LE(std::fabs(AngleDiff(m.heading, aim)), 0.95f + 1e-4f);
    EXPECT_FLOAT_EQ(m.facing, m.heading);
  }
  EXPECT_EQ(P().action, 0);
}

TEST_F(SubWeapon, LauncherSalvoWavesByTheEnemiesInView) {
  // Holding the button turns the shot into the salvo 104, which fires four waves of one missile
  // per enemy: 3 enemies give 12, none gives no wave at all. A tap stays in 102 with its six
  // shots.
  struct Case {
    int enemies;
    bool held;
    i32 action;
    std::vector<i32> waveFrames;  // action frames on entry to the updates that fired
    size_t missiles;
  } cases[] = {
      {1, true, 104, {25, 29, 33, 37}, 4},
      {3, true, 104, {25, 29, 33, 37}, 12},
      {0, true, 104, {}, 0},
      {1, false, 102, {12, 16, 20, 24, 28, 32}, 6},
  };
  for (const Case& c : cases) {
    Equip(51, 102);
    // The enemies stand in a row at x -100, -160 and -220, all at y 30.
    for (int e = 0; e < c.enemies; ++e) EnemyTable.push_back(Enemy(e + 1, -100.0f - 60.0f * (f32)e, 30.0f));
    P().lockOn = 1;
    if (c.enemies > 0) {
      ASSERT_TRUE(TargetAcquireNearest(0));
    }
    const InputMask held = c.held ? INPUT_SUB : 0;
    Frame(INPUT_SUB);
    // The button is held or released over these frames, which settles the form. A tap then stands
    // at action frame 11, just before its first shot at 12, so the recording below misses nothing.
    Frames(10, held);
    EXPECT_EQ(P().action, c.action) << c.enemies;
    Forget();
    const std::vector<i32> frames = MissileFrames(70, 0);
    EXPECT_EQ(frames, c.waveFrames) << c.enemies << " " << c.held;
    EXPECT_EQ(MissilesOfType(40), c.missiles) << c.enemies;
    EXPECT_EQ(P().action, 0);
    if (c.action == 104 && c.enemies > 0) {
      EXPECT_EQ(P().lockedTargets.size(), 1u);  // only the first stays locked
      std::set<u32> targets;
      for (const MissileRecord& m : MissileList) targets.insert(m.target);
      // With as many different targets as enemies, no enemy was left out of the waves.
      EXPECT_EQ(targets.size(), (size_t)c.enemies);
    }
    std::vector<MissileRecord>().swap(MissileList);
    // Enemies and targets have to go as well as missiles, or the next case would start with more
    // enemies than it states.
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<TargetRecord>().swap(gPlayState.TargetTable);
  }
}

// The total is 12 missiles however many enemies are locked: three enemies take 4 waves of 3, one
// enemy takes 12 waves of 1. Locks and waves both come 3 frames apart.
TEST_F(SubWeapon, LauncherHyperLocksThenFiresWaves) {
  struct Case {
    int enemies;
    std::vector<i32> lockFrames, waveFrames;
    size_t perWave;
  } cases[] = {
      {3, {10, 13, 16}, {110, 113, 116, 119}, 3},
      {1, {10}, {110, 113, 116, 119, 122, 125, 128, 131, 134, 137, 140, 143}, 1},
  };
  for (const Case& c : cases) {
    Equip(51, 102);
    P().lockOn = 0;
    for (int e = 0; e < c.enemies; ++e) EnemyTable.push_back(Enemy(e + 1, -100.0f - 60.0f * (f32)e, 30.0f));
    P().hyperGauge = 1.0f;
    Frame(INPUT_HYPER | INPUT_SUB);
    ASSERT_EQ(P().action, 103);
    EXPECT_FLOAT_EQ(P().aimAngle, kPi);  // no lock, no direction
    std::vector<i32> locks, waves;
    bool reached150 = false;
    // Ends when the action does; the 200 only keeps a stuck action from looping for good.
    for (int n = 0; n < 200 && P().action == 103; ++n) {
      // Read before the update, so locks and waves are listed by the frame on which the update
      // entered.
      const i32 f = P().actionFrame;
      const size_t targets = P().lockedTargets.size(), missiles = MissileList.size();
      Frame(0);
      if (P().lockedTargets.size() > targets) locks.push_back(f);
      if (MissileList.size() > missiles) {
        waves.push_back(f);
        EXPECT_EQ(MissileList.size() - missiles, c.perWave) << f;
      }
      // 151 is what the update entered at 150 leaves behind. It shows that the action runs its
      // full length even when the last wave went out at 119.
      reached150 = reached150 || P().actionFrame == 151;
    }
    EXPECT_EQ(locks, c.lockFrames) << c.enemies;
    EXPECT_EQ(waves, c.waveFrames) << c.enemies;
    EXPECT_TRUE(reached150);
    EXPECT_EQ(LauncherHyperMissileCount, 12);
    EXPECT_EQ(P().lockedTargets.size(), 1u);
    EXPECT_EQ(P().action, 0);
    std::vector<MissileRecord>().swap(MissileList);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<TargetRecord>().swap(gPlayState.TargetTable);
  }
}

TEST_F(SubWeapon, ShockShotAndHyperBeam) {
  Equip(51, 99);
  Frame(INPUT_SUB);
  ASSERT_EQ(P().action, 99);
  Forget();
  EXPECT_EQ(MissileFrames(35, 0), std::vector<i32>{12});
  ASSERT_EQ(MissileList.size(), 1u);
  EXPECT_EQ(MissileList[0].type, 80);
  // The order counts: 36 is heard before 31.
  EXPECT_EQ(Sounds(), (std::vector<i32>{36, 31}));
  EXPECT_EQ(P().action, 0);

  StartHyper(99);
  ASSERT_EQ(P().action, 100);
  const f32 aim = P().aimAngle;
  Forget();
  // The hyper makes a beam and not a missile, so MissileFrames would see nothing and the beam pool
  // is watched the same way.
  std::vector<i32> beamFrames;
  for (int n = 0; n < 90; ++n) {
    const size_t before = BeamList.size();
    const i32 f = P().actionFrame;
    Frame(0);
    if (BeamList.size() > before) beamFrames.push_back(f);
  }
  EXPECT_EQ(beamFrames, std::vector<i32>{20});
  ASSERT_EQ(BeamList.size(), 1u);
  EXPECT_EQ(BeamList[0].type, 80);
  const Vector3 m = Ahead(30.0f, aim);
  EXPECT_NEAR(BeamList[0].position.x, m.x, 1e-3f);
  EXPECT_NEAR(BeamList[0].position.y, m.y, 1e-3f);
  for (i32 t : {102, 112}) {
    ASSERT_EQ(Effects(t).size(), 1u) << t;
    EXPECT_EQ(Effects(t)[0].source, 100u);
  }
  EXPECT_EQ(P().action, 0);
}

// Two traps out still allow a third; with three out the action runs to its end but lays nothing,
// and sound 4 replaces 48.
TEST_F(SubWeapon, TrapLimitOfThreeHoldsForTheNormalFormsOnly) {
  struct Case {
    InputMask start;  // the button word of the first frame
    int out;          // traps already out
    i32 action;       // the form that runs
    TypeId made;      // the type it lays, 0 for none
    std::vector<i32> sounds;
  } cases[] = {
      {INPUT_SUB, 0, 73, 50, {48}},
      {INPUT_SUB, 3, 73, 0, {4}},
      {INPUT_SUB | INPUT_DASH, 2, 75, 51, {48}},
      {INPUT_SUB | INPUT_DASH, 3, 75, 0, {4}},
  };
  for (const Case& c : cases) {
    Equip(51, 73);
    P().lockOn = 0;
    // Alternates 50, 51, 50, so the limit is tested on both trap types counted together.
    for (int k = 0; k < c.out; ++k) MissileCreate(P().position, k % 2 ? 51 : 50, 0.0f, P().id, 1);
    // The traps laid above stay in the pool, so the new one is found by the difference.
    const size_t before = MissileList.size();
    Frame(c.start);
    EXPECT_EQ(P().action, c.action) << c.out;
    Forget();
    Frames(35, 0);
    EXPECT_EQ(MissileList.size() - before, c.made ? 1u : 0u) << c.action << " " << c.out;
    if (c.made) {
      EXPECT_EQ(MissileList.back().type, c.made);
    }
    EXPECT_EQ(Sounds(), c.sounds) << c.action << " " << c.out;
    EXPECT_EQ(TrapCount(P().id), c.out + (c.made ? 1 : 0));
    EXPECT_EQ(P().action, 0);
    std::vector<MissileRecord>().swap(MissileList);
  }
}

TEST_F(SubWeapon, TrapHyperCrossIgnoresTheLimit) {
  Equip(51, 73);
  P().lockOn = 0;
  P().facingLeft = 1;
  for (int k = 0; k < 3; ++k) MissileCreate(P().position, 50, 0.0f, P().id, 1);
  P().hyperGauge = 1.0f;
  Frame(INPUT_HYPER | INPUT_SUB);
  ASSERT_EQ(P().action, 74);
  EXPECT_FLOAT_EQ(P().aimAngle, kPi);  // no lock, no direction: pi whatever the facing
  // The centre of the cross, kept from before the action runs.
  const Vector3 at = P().position;
  Forget();
  Frames(45, 0);
  ASSERT_EQ(MissileList.size(), 7u);
  const f32 cross[4][2] = {{150, 0}, {-150, 0}, {0, 150}, {0, -150}};
  for (size_t k = 0; k < 4; ++k) {
    // The three older traps hold places 0 to 2, so the cross starts at 3.
    const MissileRecord& m = MissileList[3 + k];
    EXPECT_EQ(m.type, 50);
    EXPECT_NEAR(m.position.x, at.x + cross[k][0], 1e-3f) << k;
    EXPECT_NEAR(m.position.y, at.y + cross[k][1], 1e-3f) << k;
  }
  EXPECT_EQ(Sounds(), std::vector<i32>{48});
  EXPECT_EQ(P().action, 0);

  // With the dash down it throws a fan of four instead.
  std::vector<MissileRecord>().swap(MissileList);
  // Buttons up, gauge full and timer at 0, so that a second hyper can start within the same test.
  Release();
  P().hyperGauge = 1.0f;
  P().hyperTimer = 0;
  Frame(INPUT_HYPER | INPUT_SUB | INPUT_DASH);
  ASSERT_EQ(P().action, 76);
  const f32 aim = P().aimAngle;
  Frames(45, 0);
  ASSERT_EQ(MissileList.size(), 4u);
  // Offsets from the aim in the order the traps are made, two to each side.
  const f32 fan[4] = {0.9f, 0.4f, -0.4f, -0.9f};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(MissileList[k].type, 51);
    EXPECT_FLOAT_EQ(MissileList[k].heading, aim + fan[k]) << k;
  }
}

TEST_F(SubWeapon, PodLeavesAtTheAngleOfItsNumber) {
  const f32 half = kPi / 2.0f;
  // The first pod leaves at pi/2 and the others alternate around it in steps of 0.9. Pod number 3,
  // for instance, leaves at pi/2 - 1.8, about -0.23.
  const f32 angles[5] = {half, half - 0.9f, half + 0.9f, half - 1.8f, half + 1.8f};
  // Runs to 5 on purpose: with five pods out the sixth is refused with sound 4.
  for (i32 n = 0; n <= 5; ++n) {
    Equip(51, 79);
    std::vector<MissileRecord>().swap(MissileList);
    for (i32 k = 0; k < n; ++k) MissileCreate(P().position, 60, 0.0f, P().id, 1);
    // One more pod, then marked as leaving. If it were counted, the round with n = 4 would already
    // be refused.
    MissileCreate(P().position, 60, 0.0f, P().id, 1);
    MissileList.back().type = 64;  // leaving: not counted
    ASSERT_EQ(PodCount(P().id), n);
    Frame(INPUT_SUB);
    ASSERT_EQ(P().action, 79);
    Forget();
    EXPECT_EQ(MissileFrames(45, 0), n < 5 ? std::vector<i32>{19} : std::vector<i32>{}) << n;
    EXPECT_EQ(Sounds(), std::vector<i32>{n < 5 ? 48 : 4}) << n;
    // Also keeps the index inside angles, which has no entry for 5.
    if (n < 5) {
      const MissileRecord& m = MissileList.back();
      EXPECT_EQ(m.type, 60);
      EXPECT_FLOAT_EQ(m.heading, angles[n]) << n;
      // The new pod's number is kept in hitPoints.
      EXPECT_EQ(m.hitPoints, n);
    }
    EXPECT_EQ(P().action, 0);
  }
}

TEST_F(SubWeapon, PodHyperRingOrLaunch) {
  StartHyper(79);
  ASSERT_EQ(P().action, 80);
  Frames(75, 0);
  // A full ring made from nothing: pod k sits at k fifths of a turn with an age of 15 x k, so the
  // last has 4 x 2pi/5 and 60.
  ASSERT_EQ(MissileList.size(), 5u);
  for (i32 k = 0; k < 5; ++k) {
    const MissileRecord& m = MissileList[(size_t)k];
    EXPECT_EQ(m.type, 60);
    EXPECT_FLOAT_EQ(m.heading, (f32)k * kTwoPi / 5.0f);
    EXPECT_EQ(m.hitPoints, k);
    EXPECT_EQ(m.age, 15 * k);
  }
  EXPECT_EQ(P().action, 0);
  // With pods out the hyper launches them all and makes none.
  Release();
  P().hyperGauge = 1.0f;
  P().hyperTimer = 0;
  Frame(INPUT_HYPER | INPUT_SUB);
  ASSERT_EQ(P().action, 80);
  Frames(75, 0);
  // Still five: the second hyper changes the type of the pods already there and adds none.
  ASSERT_EQ(MissileList.size(), 5u);
  for (const MissileRecord& m : MissileList) EXPECT_EQ(m.type, 62);
}

TEST_F(SubWeapon, PodDashDownSendsTheCirclingPods) {
  Equip(51, 79);
  MissileCreate(P().position, 60, 0.0f, P().id, 1);
  MissileCreate(P().position, 60, 0.0f, P().id, 1);
  ASSERT_EQ(MissileList.size(), 2u);
  // Set by hand, so that one of the two pods is not circling and has to be passed over.
  MissileList[1].type = 61;  // a pod in another state
  Frame(INPUT_SUB | INPUT_DASH);
  ASSERT_EQ(P().action, 81);
  const f32 aim = P().aimAngle;
  Frames(35, 0);
  EXPECT_EQ(MissileList[0].type, 63);
  EXPECT_FLOAT_EQ(MissileList[0].speed, 12.0f);
  EXPECT_FLOAT_EQ(MissileList[0].heading, aim);
  ASSERT_EQ(MissileList.size(), 2u);
  EXPECT_EQ(MissileList[1].type, 61);  // only circling pods go
}

// Model cells picked by the draws, over the action frame.
TEST_F(SubWeapon, DrawsPickTheirFrames) {
  // setAction is the action whose model set is drawn from, and can differ from the running one: 71
  // draws from set 70, and 75 from set 16. The frames lie on both sides of a change of cell, such
  // as 14 and 15.
  struct Case {
    i32 action, setAction, frame, cell;
  } cases[] = {
      {70, 70, 0, 0},   {70, 70, 14, 4},  {70, 70, 15, 5},  {70, 70, 16, 6},  {70, 70, 27, 9},
      {70, 70, 28, 6},  {71, 70, 0, 10},  {71, 70, 29, 15}, {71, 70, 30, 12}, {71, 70, 50, 12},
      {106, 106, 29, 5}, {106, 106, 30, 2}, {107, 106, 45, 5}, {107, 106, 50, 2},
      {102, 102, 10, 6}, {104, 104, 5, 3}, {103, 104, 20, 9}, {99, 99, 19, 3}, {100, 99, 20, 2},
      {74, 73, 24, 4},  {74, 73, 25, 2},  {75, 16, 17, 5}, {75, 16, 18, 2},
  };
  for (const Case& c : cases) {
    FakeModel* f = Fake(c.setAction, c.cell);
    P().action = c.action;
    P().actionFrame = c.frame;
    P().speed = 0.0f;
    ActionTable.draw[c.action](0);
    // The fake stands for the expected cell alone, so a draw that picked another one would leave
    // its count at 0.
    EXPECT_EQ(std::count(f->calls.begin(), f->calls.end(), "draw"), 1) << c.action << " " << c.frame;
  }
}

TEST_F(SubWeapon, UprightDrawMirrorsOnlyFacingTheScreensLeft) {
  // Half turns about z and then x take (x, y, z) to (-x, y, -z): the figure is mirrored left to
  // right but stays upright. The text is built with RadianToAngle, so it is rounded as that
  // function rounds.
  const std::string z = "z" + std::to_string(RadianToAngle(kPi)), x = "x" + std::to_string(RadianToAngle(kPi));
  struct Case {
    f32 aim;
    std::vector<std::string> calls;
  } cases[] = {
      {0.3f, {"color", "reset", z, x, "position", "update", "draw"}},
      {2.5f, {"color", "reset", "position", "update", "draw"}},
  };
  for (const Case& c : cases) {
    FakeModel* f = Fake(70, 0);
    P().aimAngle = c.aim;
    P().speed = 0.0f;
    ActionFrameDrawUpright(0, f);
    // The whole list is compared, so the order of the calls is tested too, with the turns between
    // reset and position.
    EXPECT_EQ(f->calls, c.calls) << c.aim;
  }
}

TEST_F(SubWeapon, SetsLoadFromThePlaceholderData) {
  struct Case {
    i32 first;
    std::vector<std::pair<i32, size_t>> sets;  // action, frames
  } cases[] = {
      {70, {{70, 16}, {72, 3}}},
      {106, {{106, 6}, {110, 12}}},
      {102, {{102, 12}, {104, 12}, {105, 3}}},
      {99, {{99, 5}, {101, 4}}},
      {73, {{73, 5}, {77, 5}, {78, 2}}},
      {79, {{79, 6}, {81, 6}, {82, 9}, {83, 1}}},
  };
  std::set<std::pair<std::string, std::string>> table;
  // Expands each row into its single images, last included, so a texture request can be looked up
  // by pack and entry.
  for (const DataImageRow& row : kDataImages)
    for (int n = row.first; n <= row.last; ++n) table.insert({row.pack, DataImageEntryName(row, n)});
  for (i32 variant : {1, 2}) {
    for (const Case& c : cases) {
      // Unloads the previous set and drops its calls, so that the sizes and texture requests
      // checked below come from this load.
      ModelPlayerExit();
      GunCalls().clear();
      // Has to stop the test and not just note a failure, as the next line calls through this
      // pointer.
      ASSERT_NE(ActionTable.modelSet[c.first], nullptr) << c.first;
      ActionTable.modelSet[c.first](variant);
      for (const auto& [action, frames] : c.sets) {
        EXPECT_EQ(ActionModelSet[action].models.size(), frames) << action;
        EXPECT_EQ(ActionModelSet[action].textures.size(), frames) << action;
      }
      // Each image asked for must be listed in the data table, which catches a wrong pack or entry
      // name.
      for (const GunCall& t : GunCallsNamed("texture")) EXPECT_TRUE(table.count({t.pack, t.entry})) << t.pack << " " << t.entry;
    }
  }
  // Leaves no loaded models behind for the next test.
  ModelPlayerExit();
}

TEST_F(SubWeapon, EveryActionHasItsRow) {
  for (i32 a : {70, 71, 73, 74, 75, 76, 79, 80, 81, 99, 100, 102, 103, 104, 106, 107}) {
    EXPECT_NE(ActionTable.update[a], nullptr) << a;
    EXPECT_NE(ActionTable.draw[a], nullptr) << a;
  }
  // One loader fills the sets of a whole weapon, so only the first action number of each needs an
  // entry.
  for (i32 first : {70, 73, 79, 99, 102, 106}) EXPECT_NE(ActionTable.modelSet[first], nullptr);
  // These numbers only hold a model set, loaded along with their weapon's first action; they never
  // run as actions, so they have no update.
  for (i32 holder : {72, 77, 78, 82, 83, 101, 105, 110}) EXPECT_EQ(ActionTable.update[holder], nullptr) << holder;
}

}  // namespace
