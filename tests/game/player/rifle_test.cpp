// The rifles frame by frame: RIFLE-M, RIFLE-C, RIFLE-S and RIFLE-H, and the shared gun rules
// they are built on.
#include <algorithm>

#include "gun_fixture.h"

namespace {

// Plays the rifles with scripted buttons and checks what is left behind: bullets in BeamList,
// lasers, effects, sparks and sounds in the recorded calls, and action, frame and heat in the
// player record. A case equips a rifle by its base action, presses a button and steps to the frame
// of interest. The expected actions follow from that base: hyper is base + 1, the dash shot base +
// 2 and the charge base + 3, so 51 leads to 52, 53 and 54. Forget often comes just before the
// stretch whose calls are counted, and lists that would carry over between cases are emptied by
// hand.
class Rifle : public GunTest {};

TEST_F(Rifle, RifleMTapFiresAtTenAndTheFrameJumpsToTwentyOne) {
  Equip(51);
  // Pressed on frame 0, held to frame 2, released on 3.
  Hold(3, INPUT_MAIN);
  for (int n = 3; n < 10; ++n) {
    Frame(0);
    ASSERT_TRUE(BeamList.empty()) << "frame " << n;
  }
  // The aim and the point 20 ahead are taken before frame 10 runs, so the bullet is compared with
  // the state it is fired from.
  const f32 aim = P().aimAngle;
  const Vector3 m = Ahead(20.0f, aim);
  Forget();
  Frame(0);  // frame 10
  ASSERT_EQ(BeamList.size(), 1u);
  const BeamRecord& b = BeamList[0];
  EXPECT_EQ(b.type, 10);
  EXPECT_FLOAT_EQ(b.position.x, m.x);
  EXPECT_FLOAT_EQ(b.position.y, m.y);
  EXPECT_EQ(b.position.z, 0.0f);
  EXPECT_EQ(b.heading, aim);
  EXPECT_EQ(b.owner, ManualPlayerId);
  EXPECT_EQ(b.age, 0);
  EXPECT_EQ(b.side, 1);
  auto flash = Effects(102);
  ASSERT_EQ(flash.size(), 1u);
  EXPECT_FLOAT_EQ(flash[0].x, m.x);
  EXPECT_EQ(flash[0].angle, aim);
  EXPECT_EQ(flash[0].source, 100u);
  EXPECT_EQ(flash[0].a, 0);
  auto sparks = ServiceCallsNamed("spark");
  ASSERT_EQ(sparks.size(), 1u);
  EXPECT_EQ(sparks[0].type, 100);
  EXPECT_EQ(std::vector<i32>({sparks[0].a, sparks[0].b, sparks[0].c}), std::vector<i32>({0, 128, 255}));
  EXPECT_EQ(sparks[0].level, 10.0f * 100 + 6);  // life 10, count 6
  EXPECT_FLOAT_EQ(sparks[0].angle, aim + kPi);
  EXPECT_EQ(sparks[0].source, ManualPlayerId);
  EXPECT_EQ(Sounds(), std::vector<i32>{18});
  EXPECT_EQ(P().actionFrame, 22);
  // From 21 the action runs out when the frame passes 40; the cancel opens after 25.
  Frames(3, 0);
  // The frame stands at 22 after the shot, so three more make 25 and the cancel is still shut. The
  // next opens it at 26, fourteen more reach 40, and the one after that ends the action.
  EXPECT_EQ(P().cancelAllowed, 0);
  Frame(0);
  EXPECT_EQ(P().cancelAllowed, 1);
  Frames(14, 0);
  EXPECT_EQ(P().action, 51);
  EXPECT_EQ(P().actionFrame, 40);
  Frame(0);
  EXPECT_EQ(P().action, 0);
  EXPECT_EQ(BeamList.size(), 1u);

  // A dash press cancels the action from frame 26 on, not before.
  Equip(51);
  Frame(INPUT_MAIN);
  Frames(9, 0);
  Frame(0);  // the bullet; frame 22 after
  Frames(2, 0);
  Frame(INPUT_DASH);  // counted to 25: too early
  EXPECT_EQ(P().action, 51);
  // One frame without the button lets the next dash count as a new press; it also moves the count
  // to 26.
  Frame(0);
  Frame(INPUT_DASH);  // counted to 27
  EXPECT_EQ(P().action, 14);
}

TEST_F(Rifle, RifleMHeldPastTwentyWithoutLockOnFiresNothing) {
  Equip(51);
  // With lock-on set, holding the button to frame 20 starts the charged shot, action 54, as the
  // next charge case shows. With it cleared, the 41 held frames just run action 51 out.
  P().lockOn = 0;
  Hold(41, INPUT_MAIN);
  EXPECT_EQ(P().action, 0);
  EXPECT_TRUE(BeamList.empty());
}

TEST_F(Rifle, RifleMDashShotFiresThreeLightBulletsAndHeatsTheGun) {
  Equip(51);
  Frame(INPUT_DASH | INPUT_MAIN);
  EXPECT_EQ(P().action, 53);
  EXPECT_EQ(P().actionFrame, 1);  // its frame 0 ran in the same game frame
  std::vector<i32> shotFrames;
  // Frame 0 already ran with the press, so f is also the action's own frame. The three bullets
  // come 7 frames apart: 5, 12, 19.
  for (int f = 1; f <= 30; ++f) {
    const size_t before = BeamList.size();
    const f32 heat = P().heat;
    Frame(0);
    // The frame that ends the action is left out, since the 0.012 a frame is owed only while the
    // dash shot runs.
    if (P().action == 53) {
      EXPECT_NEAR(P().heat - heat, 0.012f, 1e-6f) << f;
    }
    if (BeamList.size() > before) shotFrames.push_back(f);
  }
  EXPECT_EQ(shotFrames, (std::vector<i32>{5, 12, 19}));
  for (const BeamRecord& b : BeamList) EXPECT_EQ(b.type, 15);
  EXPECT_EQ(P().action, 0);
  EXPECT_EQ(P().cancelAllowed, 0);
}

TEST_F(Rifle, RifleMChargedShotTakesTheEnemiesInViewAndShootsEach) {
  struct Case {
    const char* what;
    int enemies;
    std::vector<int> shotFrames;  // game frames since the charge started
  } cases[] = {
      // Counted from the charge's first frame: the search that finds nothing jumps to 25 and
      // shoots at once; a second target's bullet follows 8 frames later.
      {"no enemy in view", 0, {10}},
      {"two enemies in view", 2, {20, 28}},
  };
  for (const Case& c : cases) {
    Equip(51);
    // Swapping with an empty temporary empties the list and gives up its storage too. Without
    // these three swaps the enemies, targets and bullets of the case before would change the shot
    // count of this one.
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<TargetRecord>().swap(gPlayState.TargetTable);
    std::vector<BeamRecord>().swap(BeamList);
    for (int e = 0; e < c.enemies; ++e) EnemyTable.push_back(Enemy(e + 1, 100.0f + 50.0f * (f32)e, 60.0f));
    P().lockOn = 1;
    Hold(20, INPUT_MAIN);
    const f32 aim = P().aimAngle;
    Frame(INPUT_MAIN);  // frame 20: the charge starts
    ASSERT_EQ(P().action, 54) << c.what;
    std::vector<int> shotFrames;
    // The bound of 71 keeps a charge that does not end from looping for good; the check for action
    // 0 at the bottom then fails instead.
    for (int f = 1; f <= 71 && P().action == 54; ++f) {
      const size_t before = BeamList.size();
      Frame(INPUT_MAIN);
      if (BeamList.size() > before) shotFrames.push_back(f);
    }
    EXPECT_EQ(shotFrames, c.shotFrames) << c.what;
    for (const BeamRecord& b : BeamList) {
      EXPECT_EQ(b.type, 10);
      EXPECT_EQ(b.position.x, P().position.x);  // from her own position
    }
    // Effect 102 belongs to the tap's bullet at frame 10. None here shows both that holding
    // skipped the tap shot and that the charged bullets come without it.
    EXPECT_TRUE(Effects(102).empty()) << c.what;
    if (c.enemies == 0) {
      EXPECT_EQ(BeamList[0].heading, aim) << "the aim kept from action 51";
    }
    if (c.enemies == 2) {
      const f32 x = P().position.x, y = P().position.y;
      // The targets are shot in the order they were placed: the first enemy stands at x 100, the
      // second at 100 + 50 = 150, both at y 60.
      EXPECT_NEAR(BeamList[0].heading, std::atan2(60.0f - y, 100.0f - x), 1e-5f);
      EXPECT_NEAR(BeamList[1].heading, std::atan2(60.0f - y, 150.0f - x), 1e-5f);
    }
    EXPECT_LE(P().lockedTargets.size(), 1u) << c.what;
    EXPECT_EQ(P().action, 0) << c.what;
  }
}

TEST_F(Rifle, RifleMHyperStandsMakesTheOpeningBurstAndOneLaser) {
  Equip(51);
  P().hyperGauge = 1.0f;
  // A speed other than zero beforehand, so that the zero below shows the hyper stopping her.
  P().speed = 5.0f;
  Frame(INPUT_HYPER);
  ASSERT_EQ(P().action, 52);
  EXPECT_EQ(P().speed, 0.0f);
  const Vector3 start = P().position;
  for (int f = 1; f <= 79; ++f) {
    Frame(0);
    ASSERT_EQ(Lasers().size(), f < 20 ? 0u : 1u) << f;
  }
  // The records were not cleared after the hyper press, because the opening burst begins in that
  // very frame. It makes six effects a frame, one for each sixth of the circle, so 30 are five
  // frames' worth; two particles to each effect give the 60 below.
  size_t bursts = Effects(20).size() + Effects(21).size();
  EXPECT_EQ(bursts, 30u);
  auto particles = ServiceCallsNamed("particle");
  size_t thrown = 0;
  for (const ServiceCall& c : particles) {
    EXPECT_EQ(c.type, 1100);
    thrown += (size_t)c.b;
  }
  EXPECT_EQ(thrown, 60u);
  auto lasers = Lasers();
  ASSERT_EQ(lasers.size(), 1u);
  EXPECT_EQ(lasers[0].type, 10);
  EXPECT_EQ(lasers[0].owner, ManualPlayerId);
  EXPECT_EQ(lasers[0].side, 1);
  EXPECT_EQ(lasers[0].x, start.x);
  EXPECT_EQ(P().position.x, start.x);
  EXPECT_EQ(P().position.y, start.y);
  EXPECT_EQ(P().action, 52);
  Frame(0);
  EXPECT_EQ(P().action, 0);
}

// HyperOpening's own draws come per sixth in the order type, effect angle, (the effect's own
// draws), particle angle, (the particle's own draws).
TEST_F(Rifle, HyperOpeningDrawsInItsOrderAroundThePools) {
  Equip(51);
  const Vector3 at = P().position;
  // Counts how many random numbers one call draws by itself. The draws of the effect and particle
  // pools are not under test, so the walk below skips them by these counts; that works only while
  // calls of one type draw equally often each time.
  auto drawsOf = [&](auto call) {
    GunCalls().clear();
    GunLogDraws(true);
    call();
    GunLogDraws(false);
    return GunCallsNamed("float").size() + GunCallsNamed("int").size();
  };
  const size_t effect20 = drawsOf([&] { EffectCreate(20, &at, 0.0f, (i32)ManualPlayerId, 0); });
  const size_t effect21 = drawsOf([&] { EffectCreate(21, &at, 0.0f, (i32)ManualPlayerId, 0); });
  const size_t particle = drawsOf([&] { ParticleCreate(0, 2, (i32)ManualPlayerId, 1100, &at, 0.0f); });

  P().hyperGauge = 1.0f;
  // Drops what the three trial calls recorded, so that only the hyper frame's effects and draws
  // are examined.
  Forget();
  GunLogDraws(true);
  Frame(INPUT_HYPER);
  GunLogDraws(false);
  std::vector<GunCall> draws;
  for (const GunCall& c : GunCalls())
    if (c.name == "float" || c.name == "int") draws.push_back(c);
  std::vector<ServiceCall> bursts;
  for (const ServiceCall& c : ServiceCallsNamed("effect"))
    if (c.type == 20 || c.type == 21) bursts.push_back(c);
  ASSERT_EQ(bursts.size(), 6u);
  size_t at_ = 0;
  // Checks the next draw's kind and range and moves past it. A failed ASSERT_LT leaves only this
  // lambda, not the test, so the check must stand before the reads to keep them inside the list.
  auto own = [&](f32 low, f32 high, int k) {
    ASSERT_LT(at_, draws.size()) << k;
    EXPECT_EQ(draws[at_].name, "float") << k;
    EXPECT_EQ(draws[at_].low, low) << k;
    EXPECT_EQ(draws[at_].high, high) << k;
    ++at_;
  };
  for (int k = 0; k < 6; ++k) {
    own(0.0f, 100.0f, k);
    own(0.0f, kPi / 3.0f, k);
    // The recorded type tells which effect the first draw chose, and so how many draws to skip.
    at_ += bursts[(size_t)k].type == 20 ? effect20 : effect21;
    own(0.0f, kPi / 3.0f, k);
    at_ += particle;
  }
  // No draw may be left over: one more or fewer would shift the random numbers that follow, and a
  // replay from the same seed would part from the live play.
  EXPECT_EQ(at_, draws.size());
  // One effect in each sixth of the circle.
  for (int k = 0; k < 6; ++k) {
    EXPECT_GE(bursts[(size_t)k].angle, (f32)k * kPi / 3.0f - 1e-5f);
    EXPECT_LE(bursts[(size_t)k].angle, (f32)(k + 1) * kPi / 3.0f + 1e-5f);
  }
}

TEST_F(Rifle, RifleCChargeLetGoEarlyOrLateChoosesTheBullet) {
  struct Case {
    int letGoAt;  // charge frame at which the button is first up
    TypeId beam;
    i32 sparks;
    bool chargeWord;
  } cases[] = {{12, 33, 6, false}, {25, 30, 12, true}};
  for (const Case& c : cases) {
    Equip(55);
    std::vector<BeamRecord>().swap(BeamList);
    Hold(10, INPUT_MAIN);
    Frame(INPUT_MAIN);  // frame 10, still held: the charge
    ASSERT_EQ(P().action, 58);
    // For 12 this holds charge frames 1 to 10, with the release on 11 and the button up on 12; for
    // 25 it holds 1 to 23, then 24 and 25.
    Hold(c.letGoAt - 2, INPUT_MAIN);  // charge frames 1 to letGoAt - 2
    Frame(0);                         // released: still counts as held
    EXPECT_TRUE(BeamList.empty());
    EXPECT_EQ(ServiceCallsNamed("message").size(), c.chargeWord ? 1u : 0u);
    Forget();
    Frame(0);  // up
    ASSERT_EQ(BeamList.size(), 1u) << c.letGoAt;
    EXPECT_EQ(BeamList[0].type, c.beam);
    auto sparks = ServiceCallsNamed("spark");
    ASSERT_EQ(sparks.size(), 1u);
    EXPECT_EQ(sparks[0].b, 255);
    // The level packs life times 100 plus count, so the remainder is the count: 1006 would give 6.
    EXPECT_EQ((i32)sparks[0].level % 100, c.sparks);
    EXPECT_EQ(Effects(105).size(), 1u);
    EXPECT_EQ(Sounds(), std::vector<i32>{18});
    EXPECT_EQ(P().actionFrame, 51);
    Frames(20, 0);
    EXPECT_EQ(P().action, 0);
  }
}

TEST_F(Rifle, RifleCHeldChargeLoopsWithOneChargeWordAndWalks) {
  Equip(55);
  Hold(11, INPUT_MAIN);
  ASSERT_EQ(P().action, 58);
  Forget();
  const f32 y = P().position.y;
  Hold(200, INPUT_MAIN | INPUT_UP);
  EXPECT_EQ(P().action, 58);
  // After 200 held frames a count still between 21 and 50 shows the charge going round instead of
  // running out, and the single message shows that the word is not repeated each round.
  EXPECT_GE(P().actionFrame, 21);
  EXPECT_LE(P().actionFrame, 50);
  EXPECT_EQ(ServiceCallsNamed("message").size(), 1u);
  EXPECT_EQ(Sounds(), std::vector<i32>{39});
  EXPECT_FLOAT_EQ(P().position.y - y, 400.0f);  // 2.0 a frame
  EXPECT_GT(Effects(601).size(), 30u);
  EXPECT_TRUE(BeamList.empty());
}

TEST_F(Rifle, RifleCTapAndHyperBall) {
  Equip(55);
  Frame(INPUT_MAIN);
  Frames(11, 0);
  EXPECT_TRUE(BeamList.empty());
  Frame(INPUT_MAIN);  // frame 12: the bullet whatever the button
  ASSERT_EQ(BeamList.size(), 1u);
  EXPECT_EQ(BeamList[0].type, 33);
  Frames(17, 0);
  EXPECT_EQ(P().action, 55);
  Frame(0);
  EXPECT_EQ(P().action, 0);

  // The tap's bullet goes, so that the one bullet counted below is the hyper's ball.
  std::vector<BeamRecord>().swap(BeamList);
  P().hyperGauge = 1.0f;
  Frame(INPUT_HYPER);
  ASSERT_EQ(P().action, 56);
  Forget();
  Frames(80, 0);
  ASSERT_EQ(BeamList.size(), 1u);
  EXPECT_EQ(BeamList[0].type, 35);
  EXPECT_EQ(Sounds(), std::vector<i32>{});
  // Both end frames count: (60 - 20) / 5 + 1 = 9 effects and (60 - 20) / 2 + 1 = 21 sparks.
  EXPECT_EQ(Effects(125).size(), 9u);                  // 20, 25, ... 60
  EXPECT_EQ(ServiceCallsNamed("spark").size(), 21u);  // the even frames 20 to 60
}

TEST_F(Rifle, RifleSDashSprayAndChargedBurst) {
  Equip(59);
  Frame(INPUT_DASH | INPUT_MAIN);
  ASSERT_EQ(P().action, 61);
  Forget();
  Frames(30, 0);
  ASSERT_EQ(BeamList.size(), 8u);
  for (const BeamRecord& b : BeamList) {
    EXPECT_EQ(b.type, 40);
    EXPECT_LE(std::fabs(b.heading - P().aimAngle), 0.4f + 1e-5f);
  }
  EXPECT_EQ(Effects(103).size(), 4u);  // 8, 12, 16, 20
  EXPECT_EQ(Sounds().size(), 8u);

  // Let go at charge frame 30: the burst starts that same frame, ten bullets, five sounds.
  Equip(59);
  std::vector<BeamRecord>().swap(BeamList);
  Hold(11, INPUT_MAIN);
  ASSERT_EQ(P().action, 62);
  Hold(28, INPUT_MAIN);
  Frame(0);  // charge frame 29: released
  Forget();
  Frame(0);  // 30: up
  ASSERT_EQ(BeamList.size(), 1u);
  EXPECT_EQ(P().actionFrame, 41);
  Frames(12, 0);
  EXPECT_EQ(BeamList.size(), 10u);
  for (const BeamRecord& b : BeamList) EXPECT_EQ(b.type, 45);
  const std::vector<i32> sounds = Sounds();
  // Two bullets share one sound. Only sound 18 is counted, so others played meanwhile do not
  // matter, and clearing before charge frame 30 keeps the first shot's sound in.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 18), 5);
}

TEST_F(Rifle, RifleSHyperFansLasersByLockOn) {
  struct Case {
    bool lock;
    size_t lasers;
  } cases[] = {{false, 9}, {true, 7}};
  for (const Case& c : cases) {
    Equip(59);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<TargetRecord>().swap(gPlayState.TargetTable);
    P().lockOn = 0;
    if (c.lock) LockEnemyAt(150.0f, 0.0f);
    P().hyperGauge = 1.0f;
    Frame(INPUT_HYPER);
    ASSERT_EQ(P().action, 60);
    Forget();
    Frames(80, 0);
    auto lasers = Lasers();
    ASSERT_EQ(lasers.size(), c.lasers);
    const f32 aim = P().aimAngle;
    for (const GunCall& l : lasers) {
      EXPECT_EQ(l.type, 30);
      const f32 dx = l.x - P().position.x, dy = l.y - P().position.y;
      // The offset projected on the aim gives the distance ahead of her whatever the sideways
      // shift: with aim pi, an offset of -50 in x is 50 ahead.
      const f32 ahead = dx * std::cos(aim) + dy * std::sin(aim);
      if (c.lock) {
        EXPECT_EQ(l.angle, aim);  // all parallel toward the target
        EXPECT_GE(ahead, 30.0f - 1e-3f);
        EXPECT_LE(ahead, 70.0f + 1e-3f);
      } else {
        EXPECT_LE(std::fabs(l.angle - aim), 0.35f + 1e-5f);
      }
    }
    const std::vector<i32> sounds = Sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 17), (long)c.lasers);
  }
}

TEST_F(Rifle, RifleHHeatChoosesTheGlow) {
  struct Case {
    f32 heat;
    TypeId glow;
  } cases[] = {{0.99f, 60}, {1.0f, 63}, {2.0f, 66}};
  // Each bound belongs to the hotter glow: 0.99 still gives 60, while exactly 1.0 gives 63 and
  // exactly 2.0 gives 66.
  for (const Case& c : cases) {
    Equip(156);
    std::vector<BeamRecord>().swap(BeamList);
    Frame(INPUT_MAIN);
    Frames(11, 0);
    // Heat changes from frame to frame, so it is set only after frames 0 to 11; set earlier, 1.0
    // could have drifted off its bound.
    P().heat = c.heat;  // as it stands on the frame of firing
    Forget();
    Frame(0);  // frame 12
    ASSERT_EQ(BeamList.size(), 1u) << c.heat;
    EXPECT_EQ(BeamList[0].type, c.glow) << c.heat;
    const Vector3 m = Ahead(30.0f, P().aimAngle);
    EXPECT_FLOAT_EQ(BeamList[0].position.x, m.x);
    EXPECT_EQ(Effects(116).size(), 1u);
    EXPECT_TRUE(ServiceCallsNamed("spark").empty());
    EXPECT_EQ(Sounds(), std::vector<i32>{31});
  }
  // The dash fan reads one heat for its three bullets.
  Equip(156);
  std::vector<BeamRecord>().swap(BeamList);
  Frame(INPUT_DASH | INPUT_MAIN);
  ASSERT_EQ(P().action, 158);
  Frames(15, 0);
  // Between the bounds 1.0 and 2.0, so all three bullets of frame 16 must be type 63.
  P().heat = 1.5f;
  Frame(0);
  ASSERT_EQ(BeamList.size(), 3u);
  for (const BeamRecord& b : BeamList) EXPECT_EQ(b.type, 63);
  EXPECT_NEAR(BeamList[2].heading - BeamList[1].heading, 0.25f, 1e-6f);
  EXPECT_NEAR(BeamList[1].heading - BeamList[0].heading, 0.25f, 1e-6f);
}

TEST_F(Rifle, RifleHRepeaterFiresEveryFifteenFramesWhileHeld) {
  Equip(156);
  Hold(10, INPUT_MAIN);
  Frame(INPUT_MAIN);
  ASSERT_EQ(P().action, 159);
  std::vector<int> shots;
  for (int life = 1; life < 100; ++life) {
    const size_t before = BeamList.size();
    Frame(INPUT_MAIN);
    if (BeamList.size() > before) shots.push_back(life);
  }
  // The first shot comes at 21 and then one every 15; the sixth is at 21 + 5 * 15 = 96, and the
  // next, at 111, lies past the loop.
  EXPECT_EQ(shots, (std::vector<int>{21, 36, 51, 66, 81, 96}));
  EXPECT_TRUE(ServiceCallsNamed("message").empty());  // no charge word
}

TEST_F(Rifle, RifleHHyperLaserHeatsAndTheStickSweepsTheAimSlowly) {
  Equip(156);
  P().hyperGauge = 1.0f;
  P().facingLeft = 0;
  Frame(INPUT_HYPER);
  ASSERT_EQ(P().action, 157);
  const f32 start = P().aimAngle;
  std::vector<f32> aims;
  for (int f = 1; f <= 99; ++f) {
    aims.push_back(P().aimAngle);
    const f32 heat = P().heat;
    // LEFT leads toward world +x, angle 0, and RIGHT toward -x, angle pi. An aim near pi is thus
    // swept by LEFT and one near 0 by RIGHT; the same side as the aim would give no turn to
    // measure.
    Frame(start > 1.0f ? INPUT_LEFT : INPUT_RIGHT);  // opposite to the aim
    if (f >= 2 && f < 100) {
      // The heat-up bit, read after the frame, adds its own share: 0.01 a frame without it,
      // 0.02125 with it.
      EXPECT_NEAR(P().heat - heat, 0.01f + 0.01125f * ((P().status & 32) ? 1 : 0), 1e-5f) << f;
    }
  }
  // The loop stored the aim before each of its 99 frames; this adds the one after the last, so
  // that index 99 exists below.
  aims.push_back(P().aimAngle);
  // aims[f] - aims[f - 1] is the turn of frame f.
  for (int f = 1; f < 100; ++f) {
    const f32 turn = std::fabs(AngleDiff(aims[(size_t)f - 1], aims[(size_t)f]));
    // Frames 26 to 79 are 54 turning frames, 54 * 0.0125 = 0.675 radians in all; outside them the
    // aim must not move at all.
    if (f >= 26 && f <= 79)
      EXPECT_NEAR(turn, 0.0125f, 1e-5f) << f;
    else
      EXPECT_EQ(turn, 0.0f) << f;
  }
  auto lasers = Lasers();
  ASSERT_EQ(lasers.size(), 1u);
  EXPECT_EQ(lasers[0].type, 60);
  EXPECT_TRUE(P().status & 32);
  // Heat-up outlasts the hyper: over 200 frames of it remain, though the action ends on the next
  // frame.
  EXPECT_GT(P().heatUpTimer, 200);
  EXPECT_EQ(P().action, 157);
  Frame(0);
  EXPECT_EQ(P().action, 0);
}

}  // namespace
