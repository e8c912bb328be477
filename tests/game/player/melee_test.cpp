// The close-range weapons frame by frame, with the real hit step after every update: the speeds
// of the locked approaches, the chains that open only after a hit, the damages written into the
// strikes, the frames of the strikes, and the guard decoy's life in the player list.
#include <algorithm>
#include <vector>

#include "game/player/edge.h"
#include "game/player/lance.h"
#include "game/player/zapper.h"
#include "game/shot/flash.h"
#include "game/shot/hit.h"
#include "gun_fixture.h"

namespace {

class Melee : public GunTest {
 protected:
  void SetUp() override {
    GunTest::SetUp();
    FlashInit();
  }
  void TearDown() override {
    FlashExit();
    GunTest::TearDown();
  }
  // The heroine with this close-range weapon in the special slot, facing the screen's right
  // (aim pi), no lock.
  void Arm(i32 action) {
    Equip(51, 70, action);
    P().lockOn = 0;
    P().facingLeft = 0;
  }
  // A big, tough enemy d ahead along angle pi; locked when lock is set.
  void EnemyAhead(f32 d, bool lock, f32 radius = 30.0f) {
    EnemyRecord e = Enemy((i32)EnemyTable.size() + 1, P().position.x - d, P().position.y);
    e.hp = e.maxHp = 1000000;
    e.hitShape.shape = HitShape{0.0f, 0.0f, radius};
    EnemyTable.push_back(e);
    if (lock) {
      P().lockOn = 1;
      ASSERT_TRUE(TargetAcquireNearest(0));
    }
  }
  // One Game frame of the player side and the flashes' hit step; returns the flashes of the
  // frame as they were when the hit step ran.
  std::vector<FlashRecord> Strike(InputMask word) {
    entry_ = P().actionFrame;
    Frame(word);
    HitFlashesVsEnemies();
    std::vector<FlashRecord> out = FlashList;
    FlashClear();
    return out;
  }
  static std::vector<i32> Damages(const std::vector<FlashRecord>& flashes, i32 type) {
    std::vector<i32> out;
    for (const FlashRecord& f : flashes)
      if (f.type == type) out.push_back(f.damage);
    return out;
  }
  i32 entry_ = 0;  // the action frame the last Strike's update found
};

TEST_F(Melee, SwordLockedApproachSpeed) {
  struct Case {
    f32 distance;
    bool lock;
    f32 startSpeed;
  } cases[] = {{300.0f, true, 12.0f}, {70.0f, true, 7.0f}, {70.0f, false, 0.0f}};
  for (const Case& c : cases) {
    Arm(63);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<TargetRecord>().swap(gPlayState.TargetTable);
    EnemyAhead(c.distance, c.lock);
    Strike(INPUT_SPECIAL);
    ASSERT_EQ(P().action, 63) << c.distance;
    ASSERT_EQ(entry_, 0);
    // The first motion step already took the friction off.
    EXPECT_NEAR(P().speed, std::max(c.startSpeed - 0.8f, 0.0f), 1e-4f) << c.distance;
    EXPECT_NEAR(P().aimAngle, kPi, 1e-4f) << c.distance;
  }
}

TEST_F(Melee, SwordChainsOnlyAfterAHitFromFrameThirteen) {
  struct Case {
    i32 pressFrame;  // the frame the pressing update raises the count to
    bool enemy;
    i32 action;
  } cases[] = {{12, true, 63}, {13, true, 65}, {13, false, 63}};
  for (const Case& c : cases) {
    Arm(63);
    std::vector<EnemyRecord>().swap(EnemyTable);
    if (c.enemy) EnemyAhead(45.0f, false);
    Strike(INPUT_SPECIAL);
    while (P().actionFrame < c.pressFrame - 1) Strike(0);
    EXPECT_EQ(P().flashHit, c.enemy ? 1 : 0) << c.pressFrame;
    Strike(INPUT_SPECIAL);
    EXPECT_EQ(P().action, c.action) << c.pressFrame << " " << c.enemy;
    if (c.action == 65) {
      EXPECT_EQ(P().actionFrame, 0);
      EXPECT_EQ(P().cancelAllowed, 0);
    }
  }
}

TEST_F(Melee, SwordHyperSweepAndHeavySlash) {
  Arm(63);
  P().hyperGauge = 1.0f;
  Strike(INPUT_HYPER | INPUT_SPECIAL);
  ASSERT_EQ(P().action, 64);
  std::vector<i32> lineFrames;
  std::vector<i32> slashFrames;
  while (P().action == 64) {
    const size_t before = Effects(212).size();
    const std::vector<FlashRecord> flashes = Strike(0);
    if (Effects(212).size() > before) lineFrames.push_back(entry_);
    EXPECT_EQ(Effects(212).size() - before, lineFrames.empty() || lineFrames.back() != entry_ ? 0u : 10u);
    for (const FlashRecord& f : flashes)
      if (f.type == 55) {
        slashFrames.push_back(entry_);
        EXPECT_NEAR(std::hypot(f.pos.x - P().previousPosition.x, f.pos.y - P().previousPosition.y), 80.0f, 1e-3f);
        EXPECT_EQ(f.damage, 360);
      }
  }
  std::vector<i32> expected;
  for (i32 f = 30; f <= 45; ++f) expected.push_back(f);
  EXPECT_EQ(lineFrames, expected);
  EXPECT_EQ(Effects(212).size(), 160u);
  EXPECT_EQ(slashFrames, std::vector<i32>{42});
}

TEST_F(Melee, EdgeTapThrowsWithoutStrikesHeldRamsEveryThirdFrame) {
  Arm(111);
  Strike(INPUT_SPECIAL);
  EXPECT_NEAR(P().speed, 16.0f - 0.8f, 1e-4f);
  size_t flashes = 0;
  while (P().action == 111) flashes += Damages(Strike(0), 100).size();
  EXPECT_EQ(flashes, 0u);
  EXPECT_EQ(Effects(670).size(), 0u);

  Arm(111);
  std::vector<i32> strikeFrames;
  for (int n = 0; n < 40; ++n) {
    const std::vector<FlashRecord> f = Strike(INPUT_SPECIAL);
    for (i32 d : Damages(f, 100)) {
      EXPECT_EQ(d, 20);
      strikeFrames.push_back(entry_);
    }
    if (entry_ >= 7) {
      EXPECT_GE(P().speed, 10.2f - 1e-4f);
      EXPECT_LE(P().speed, 11.0f);
    }
  }
  const std::vector<i32> expected = {8, 11, 14, 8, 11, 14, 8, 11, 14, 8, 11, 14};
  ASSERT_GE(strikeFrames.size(), expected.size());
  strikeFrames.resize(expected.size());
  EXPECT_EQ(strikeFrames, expected);
  EXPECT_NEAR(P().hitArea.shape.halfWidth, 7.0f, 1e-6f);
}

TEST_F(Melee, EdgeHyperDamageFallsWithEveryBounce) {
  Arm(111);
  EnemyAhead(100.0f, true, 40.0f);
  P().hyperGauge = 1.0f;
  Strike(INPUT_HYPER | INPUT_SPECIAL);
  ASSERT_EQ(P().action, 112);
  std::vector<i32> damages;
  while (P().action == 112) {
    for (i32 d : Damages(Strike(0), 102)) damages.push_back(d);
  }
  ASSERT_GE(damages.size(), 6u);
  damages.resize(6);
  EXPECT_EQ(damages, (std::vector<i32>{50, 45, 40, 35, 30, 30}));
}

TEST_F(Melee, EdgeHyperTurnsToTheLockAfterGameInitEvenWithAStaleSerial) {
  struct Case {
    bool gameInit;
    bool turns;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    Arm(111);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<TargetRecord>().swap(gPlayState.TargetTable);
    gPlayState.targetSerial = 100;
    // The enemy lies above her; the stick points along her facing.
    EnemyRecord e = Enemy(1, P().position.x, P().position.y + 200.0f);
    e.hp = e.maxHp = 1000000;
    EnemyTable.push_back(e);
    P().lockOn = 1;
    ASSERT_TRUE(TargetAcquireNearest(0));
    // A value left from a stage before, equal to the serial this stage's first target gets.
    EdgeHyperTarget = (i32)P().lockedTargets[0];
    if (c.gameInit) EdgeGameInit();
    P().hyperGauge = 1.0f;
    Strike(INPUT_HYPER | INPUT_SPECIAL);
    while (P().action == 112 && entry_ < 10) Strike(INPUT_RIGHT);
    // Turned, she heads up toward the enemy; else along the stick (pi).
    EXPECT_EQ(std::fabs(P().aimAngle - kPi / 2.0f) < 0.2f, c.turns) << c.gameInit << " " << P().aimAngle;
  }
}

TEST_F(Melee, LanceThrustSpeedByDistance) {
  struct Case {
    f32 distance, speed;
  } cases[] = {{60.0f, 5.0f}, {90.0f, 7.5f}, {91.0f, 10.0f}};
  for (const Case& c : cases) {
    Arm(170);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<TargetRecord>().swap(gPlayState.TargetTable);
    EnemyAhead(c.distance, true);
    Strike(INPUT_SPECIAL);
    ASSERT_EQ(P().action, 170);
    EXPECT_NEAR(P().speed + 0.8f, c.speed, 1e-4f) << c.distance;
  }
}

TEST_F(Melee, LanceRepeatedThrustsLoseDamageAndAddHeat) {
  Arm(170);
  EnemyAhead(60.0f, true, 30.0f);
  Strike(INPUT_SPECIAL);
  std::vector<i32> damages;
  std::vector<f32> heatSteps;
  for (int n = 0; n < 200 && (P().action == 170 || P().action == 172); ++n) {
    const bool press = P().flashHit == 1 && P().actionFrame == 12 && damages.size() < 5;
    const f32 heat = P().heat;
    const i32 before = P().action;
    for (i32 d : Damages(Strike(press ? INPUT_SPECIAL : 0), 111)) damages.push_back(d);
    if (press) {
      EXPECT_EQ(P().action, 172) << before;
      EXPECT_EQ(P().actionFrame, 0);
      heatSteps.push_back(P().heat - heat);
    }
  }
  EXPECT_EQ(damages, (std::vector<i32>{60, 50, 40, 30, 30}));
  ASSERT_EQ(heatSteps.size(), 5u);
  for (f32 h : heatSteps) EXPECT_NEAR(h, 0.3f - 0.01f, 1e-4f);
}

TEST_F(Melee, PileBunkerReleaseLevelThrowAndProtection) {
  // Level 3 locked on an enemy 250 away: 250 / 12 is not above 24, so the throw goes at 20.
  Arm(120);
  EnemyAhead(250.0f, true);
  Strike(INPUT_SPECIAL);
  while (entry_ < 95 && P().actionFrame != 91) Strike(INPUT_SPECIAL);
  Strike(INPUT_SPECIAL);
  ASSERT_EQ(P().action, 124);
  Strike(0);
  EXPECT_EQ(P().actionFrame, 101);
  EXPECT_NEAR(P().speed + 0.8f, 20.0f, 1e-4f);

  struct Case {
    i32 before, after;
  } cases[] = {{0, 20}, {-10, 20}, {150, 150}};
  for (const Case& c : cases) {
    Arm(120);
    Strike(INPUT_SPECIAL);
    while (P().action != 124) Strike(INPUT_SPECIAL);
    P().hyperTimer = c.before;
    Strike(0);
    EXPECT_EQ(P().actionFrame, 101) << c.before;
    // The player update counts the timer toward 0 afterwards in the same frame at most once.
    EXPECT_NEAR(P().hyperTimer, c.after, 1) << c.before;
    EXPECT_GE(std::abs(P().hyperTimer), c.after == 150 ? 149 : 19) << c.before;
  }
}

TEST_F(Melee, PileBunkerReleaseSeenAtThirtyStrikesAtLevelZero) {
  struct Case {
    i32 heldUpdates;
    i32 flashType;
  } cases[] = {{30, 90}, {31, 91}};
  for (const Case& c : cases) {
    Arm(120);
    Strike(INPUT_SPECIAL);
    for (i32 n = 1; n < c.heldUpdates; ++n) Strike(INPUT_SPECIAL);
    std::vector<i32> types;
    i32 strikeFrame = -1;
    while (P().action != 0) {
      for (const FlashRecord& f : Strike(0)) {
        types.push_back(f.type);
        strikeFrame = entry_;
      }
    }
    EXPECT_EQ(types, std::vector<i32>{c.flashType}) << c.heldUpdates;
    EXPECT_EQ(strikeFrame, 115);
  }
}

TEST_F(Melee, ZapperGuardRaisesADecoyThatLivesWhileTheGuardDoes) {
  Arm(180);
  for (int n = 0; n < 14; ++n) Strike(INPUT_SPECIAL);
  ASSERT_EQ(P().action, 180);
  ASSERT_EQ(PlayerList.size(), 1u);
  Strike(INPUT_SPECIAL);
  ASSERT_EQ(P().action, 183);
  ASSERT_EQ(PlayerList.size(), 2u);
  const PlayerRecord& d = PlayerList[1];
  EXPECT_EQ(d.action, 186);
  EXPECT_EQ(d.id, ManualPlayerId);
  EXPECT_EQ(d.invulnerable, 1);
  EXPECT_EQ(d.control, 0x7E);
  EXPECT_EQ(d.lockOn, 0);
  EXPECT_EQ(d.hittable, 1);
  EXPECT_EQ(d.hp, 9999);
  EXPECT_EQ(d.maxHp, 9999);
  EXPECT_FLOAT_EQ(d.hitArea.shape.halfWidth, 20.0f);
  EXPECT_FLOAT_EQ(d.hitArea.shape.halfLength, 40.0f);
  EXPECT_FLOAT_EQ(d.hitArea.shape.radius, 5.0f);
  EXPECT_NEAR(d.position.x, P().position.x + 50.0f * std::cos(P().aimAngle), 1e-3f);
  EXPECT_NEAR(d.position.y, P().position.y + 50.0f * std::sin(P().aimAngle), 1e-3f);
  EXPECT_EQ(PlayerFindById(ManualPlayerId), 0);

  // Held on, the guard loops; let go, it runs out after frame 40 and the decoy goes with it.
  for (int n = 0; n < 60; ++n) {
    Strike(INPUT_SPECIAL);
    ASSERT_EQ(P().action, 183);
    ASSERT_EQ(PlayerList.size(), 2u);
    EXPECT_EQ(PlayerFindById(ManualPlayerId), 0);
  }
  for (int n = 0; n < 60 && P().action == 183; ++n) {
    Strike(0);
    EXPECT_EQ(PlayerFindById(ManualPlayerId), 0);
    EXPECT_EQ(PlayerList.size(), P().action == 183 ? 2u : 1u);
  }
  EXPECT_EQ(P().action, 0);
  EXPECT_EQ(entry_, 40);
}

TEST_F(Melee, ZapperReleasedOnFourteenStillGuards) {
  struct Case {
    int heldUpdates;  // updates with the button down before it is let go
    i32 action;
  } cases[] = {{14, 183}, {13, 180}};
  for (const Case& c : cases) {
    Arm(180);
    for (int n = 0; n < c.heldUpdates; ++n) Strike(INPUT_SPECIAL);
    Strike(0);
    EXPECT_EQ(P().action, c.action) << c.heldUpdates;
  }
}

TEST_F(Melee, ZapperSecondSwingDamagesFallWhileStrikesHit) {
  Arm(180);
  EnemyAhead(100.0f, false, 80.0f);
  Strike(INPUT_SPECIAL);
  std::vector<i32> first, second;
  bool pressed = false;
  for (int n = 0; n < 120 && P().action != 0; ++n) {
    const bool press = !pressed && P().action == 180 && P().actionFrame == 25;
    pressed = pressed || press;
    const std::vector<FlashRecord> f = Strike(press ? INPUT_SPECIAL : 0);
    for (i32 d : Damages(f, 170)) first.push_back(d);
    for (i32 d : Damages(f, 171)) second.push_back(d);
    for (i32 d : Damages(f, 172)) second.push_back(d);
  }
  EXPECT_EQ(first, (std::vector<i32>{80, 50, 30}));
  EXPECT_EQ(second, (std::vector<i32>{220, 120, 70}));
}

}  // namespace
