// The per-frame player update: buttons into actions (lock, dash, slots, switching, hyper), the
// aura, the status bits and the end-of-frame clamps.
#include "game/effect/message.h"
#include "game/shell/geometry.h"
#include "game/shell/target.h"
#include "player_fixture.h"

namespace {

class PlayerUpdate : public PlayerTest {};

f32 gHeatSeen = 0.0f;

// These cases watch the player update start an action, not the action's own first frame (the
// guns' tests cover that): the rifle's updates stand aside until TearDown fills the table again.
// The entered actions then stay on frame 0: the rifle's, and BAZOOKA's hyper of the sub slot.
void StandTheRifleAside() {
  for (i32 a = 51; a <= 54; ++a) ActionTable.update[a] = nullptr;
  ActionTable.update[71] = nullptr;
  ActionTable.update[63] = nullptr;
  ActionTable.update[64] = nullptr;
}

TEST_F(PlayerUpdate, ScoreDisplayScoreLimitAndHeatLimit) {
  P().score = 1200;
  int frames = 0;
  while (P().shownScore < 1200 && frames < 1000) {
    Frame(0);
    ++frames;
  }
  EXPECT_EQ(frames, 110);  // one step of 111, 98 of 11, 11 of 1
  EXPECT_EQ(P().shownScore, 1200);

  P().score = 12000000;
  Frame(0);
  EXPECT_EQ(P().score, 9999999);

  // Heat from several sources is cut back only at the end of the frame.
  ActionTable.update[42] = [](i32 i) {
    PlayerList[(size_t)i].heat += 2.0f;
    PlayerList[(size_t)i].heat += 2.0f;
    gHeatSeen = PlayerList[(size_t)i].heat;
  };
  P().action = 42;
  P().heat = 2.0f;
  P().hyperGauge = 7.0f;
  Frame(0);
  EXPECT_EQ(gHeatSeen, 6.0f);
  EXPECT_EQ(P().heat, 3.0f);
  EXPECT_EQ(P().hyperGauge, 3.0f);
  P().action = 0;
  P().heat = -1.0f;
  P().hp = -5;
  P().hpCeiling = -7;
  Frame(0);
  EXPECT_EQ(P().heat, 0.0f);
  EXPECT_EQ(P().hp, 0);
  EXPECT_EQ(P().hpCeiling, 0);
}

TEST_F(PlayerUpdate, HyperTypeZeroFiresTheHeldWeaponsHyperAtOnce) {
  StandTheRifleAside();
  struct Case {
    const char* what;
    f32 gauge;
    i32 timer;
    InputMask held;  // buttons already down before the hyper press
    bool fires;
    i32 action;
  } cases[] = {
      {"full gauge", 1.0f, 0, 0, true, 52},
      {"a little short", 0.999f, 0, 0, false, 0},
      {"running hyper at 110", 2.0f, 110, 0, true, 52},
      {"running hyper at 111", 2.0f, 111, 0, false, 0},
      {"barrier", 1.0f, -60, 0, true, 52},
      {"special and main held", 1.0f, 0, INPUT_SPECIAL | INPUT_MAIN, true, 64},
      {"sub held", 1.0f, 0, INPUT_SUB, true, 71},
  };
  for (const Case& c : cases) {
    Release();
    P().action = 0;
    P().hyperGauge = c.gauge;
    P().hyperTimer = c.timer;
    if (c.held) {
      Frame(c.held);
      ASSERT_NE(P().action, 0) << c.what;  // the slot press itself started a weapon
    }
    P().hyperTimer = c.timer;
    RecordedServiceCalls().clear();
    Frame(c.held | INPUT_HYPER);
    if (c.fires) {
      EXPECT_EQ(P().action, c.action) << c.what;
      EXPECT_EQ(P().actionFrame, 0) << c.what;
      EXPECT_EQ(P().hyperTimer, 149) << c.what;  // 150, then the frame's aura step
      EXPECT_EQ(P().hyperArmed, 0) << c.what;
      EXPECT_FLOAT_EQ(P().hyperGauge, c.gauge - 1.0f) << c.what;
      auto slow = ServiceCallsNamed("slow");
      auto blur = ServiceCallsNamed("blur");
      ASSERT_EQ(slow.size(), 1u) << c.what;
      EXPECT_EQ(slow[0].type, 120);
      ASSERT_EQ(blur.size(), 1u) << c.what;
      EXPECT_EQ(blur[0].type, 100);
      EXPECT_EQ(blur[0].a, 100);
      EXPECT_EQ(blur[0].b, 2);
      EXPECT_EQ(blur[0].level, 0.0f);
      EXPECT_EQ(Sounds(), std::vector<i32>{6}) << c.what;
    } else {
      EXPECT_EQ(P().action, 0) << c.what;
      EXPECT_EQ(P().hyperGauge, c.gauge) << c.what;
      EXPECT_TRUE(RecordedServiceCalls().empty()) << c.what;
    }
  }
}

TEST_F(PlayerUpdate, HyperTypeOneArmsThePoseAndTheNextSlotPressFires) {
  StandTheRifleAside();
  gPlayState.hyperType = 1;
  P().hyperGauge = 2.0f;
  Frame(INPUT_HYPER);
  EXPECT_EQ(P().action, 16);
  EXPECT_EQ(P().hyperArmed, 1);
  EXPECT_EQ(P().hyperTimer, 149);
  EXPECT_FLOAT_EQ(P().hyperGauge, 1.0f);
  EXPECT_EQ(Sounds(), std::vector<i32>{10});
  EXPECT_TRUE(ServiceCallsNamed("slow").empty());
  Frames(40, 0);
  EXPECT_EQ(P().action, 0);  // the pose ends after frame 40; the aura and the arming go on
  EXPECT_EQ(P().hyperArmed, 1);
  Frames(120 - 41, 0);
  ASSERT_GT(P().hyperTimer, 0);
  RecordedServiceCalls().clear();
  Frame(INPUT_MAIN);
  EXPECT_EQ(P().action, 52);
  EXPECT_EQ(P().hyperArmed, 0);
  EXPECT_EQ(P().cancelAllowed, 0);
  EXPECT_EQ(ServiceCallNames(), (std::vector<std::string>{"slow", "blur", "sound"}));

  // Armed again, but the slot press comes after the timer ran out: the normal attack.
  Release();
  P().action = 0;
  P().hyperTimer = 0;
  Frame(INPUT_HYPER);
  ASSERT_EQ(P().action, 16);
  Frames(160, 0);
  EXPECT_EQ(P().hyperTimer, 0);
  EXPECT_EQ(P().hyperArmed, 1);
  Frame(INPUT_SUB);
  EXPECT_EQ(P().action, 70);
}

TEST_F(PlayerUpdate, ArmedPoseDashesAndTheArmedSlotStillFires) {
  gPlayState.hyperType = 1;
  P().hyperGauge = 2.0f;
  Frame(INPUT_HYPER);
  Frames(3, 0);
  // While armed the buttons are read as in neutral: a plain dash.
  const f32 heat = P().heat;
  Frame(INPUT_DASH);
  EXPECT_EQ(P().action, 14);
  EXPECT_NEAR(P().heat, heat + 0.3f, 1e-6f);
  Release();
  Frames(100, 0);
  ASSERT_GT(P().hyperTimer, 0);
  Frame(INPUT_SPECIAL);
  EXPECT_EQ(P().action, 64);

  // With the dash button taken from the input, only the pose's own cancel after frame 10 acts.
  Release();
  P().action = 0;
  P().hyperTimer = 0;
  P().control = 8;
  Frame(INPUT_HYPER);
  ASSERT_EQ(P().action, 16);
  Frames(8, 0);
  Frame(INPUT_DASH);  // frame 10 after the step: too early
  EXPECT_EQ(P().action, 16);
  Release();
  const f32 before = P().heat;
  RecordedServiceCalls().clear();
  Frame(INPUT_DASH);
  EXPECT_EQ(P().action, 14);
  EXPECT_NEAR(P().heat, before - 0.01f + 0.25f, 1e-6f);  // the pose cools first
  auto words = ServiceCallsNamed("message");
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].type, 0);
}

TEST_F(PlayerUpdate, LockButtonLocksThenASecondPressReleases) {
  EnemyTable = {Enemy(500, 50.0f, 0.0f), Enemy(501, 100.0f, 0.0f)};
  Frame(0);
  // Lock-on starts set with an empty list: the refresh locks the nearest enemy at once.
  ASSERT_EQ(P().lockedTargets.size(), 1u);
  EXPECT_EQ(TargetGetEnemyId((i32)P().lockedTargets[0]), 500);
  Frames(10, 0);
  ASSERT_EQ(P().lockPressTimer, 11);
  RecordedServiceCalls().clear();
  Frame(INPUT_LOCK);
  EXPECT_EQ(P().lockOn, 1);
  EXPECT_EQ(P().lockPressTimer, 0);
  ASSERT_EQ(P().lockedTargets.size(), 1u);
  EXPECT_EQ(Sounds(), std::vector<i32>{9});
  Release();
  RecordedServiceCalls().clear();
  Frame(INPUT_LOCK);  // two frames later: release
  EXPECT_EQ(P().lockOn, 0);
  EXPECT_TRUE(P().lockedTargets.empty());
  EXPECT_EQ(Sounds(), std::vector<i32>{4});
  EXPECT_EQ(P().lockPressTimer, 2);  // the release leaves the counter running
  Release();
  Frame(INPUT_LOCK);  // still within 10 frames of the locking press: nothing
  EXPECT_EQ(P().lockOn, 0);
  EXPECT_EQ(P().lockPressTimer, 5);
  Frames(6, 0);
  Frame(INPUT_LOCK);
  EXPECT_EQ(P().lockOn, 1);
  EXPECT_EQ(P().lockedTargets.size(), 1u);

  // With the lock bit of control set, the button only counts.
  Release();
  P().control |= 16;
  P().lockPressTimer = 20;
  Frame(INPUT_LOCK);
  EXPECT_EQ(P().lockOn, 1);
  EXPECT_EQ(P().lockPressTimer, 21);
}

TEST_F(PlayerUpdate, HeldDashKeepsItsSpeedAndStopsAtTheArenaEdge) {
  Frame(INPUT_DASH);
  EXPECT_EQ(P().action, 14);
  EXPECT_EQ(P().dashCount, 1);
  EXPECT_FLOAT_EQ(P().heat, 0.3f);
  EXPECT_EQ(Sounds(), std::vector<i32>{7});
  EXPECT_FLOAT_EQ(P().position.x, -16.0f);  // facing the screen's right: angle pi, world -x
  Frames(20, INPUT_DASH);
  for (int k = 0; k < 5; ++k) {
    const f32 x = P().position.x, heat = P().heat;
    Frame(INPUT_DASH);
    EXPECT_NEAR(x - P().position.x, 11.0f, 1e-3f) << k;
    EXPECT_FLOAT_EQ(P().heat, heat + 0.0025f) << k;
    EXPECT_EQ(P().action, 14);
  }
  // Released: 0.8 slower each frame, then neutral.
  f32 speed = P().speed;
  int frames = 0;
  while (P().action == 14 && frames < 100) {
    Frame(0);
    ++frames;
    if (P().action == 14) {
      EXPECT_FLOAT_EQ(P().speed, speed - 0.8f);
    }
    speed = P().speed;
  }
  EXPECT_EQ(P().action, 0);
  EXPECT_LT(frames, 16);

  // In free play she cannot dash past the arena's half width.
  P().control = 0x40;
  Release();
  Frames(200, INPUT_DASH);
  EXPECT_EQ(P().position.x, -320.0f);
}

TEST_F(PlayerUpdate, SlotAndDashInOneFrameGiveTheWeaponAndTalkBlocksBoth) {
  StandTheRifleAside();
  Frame(INPUT_DASH | INPUT_MAIN);
  EXPECT_EQ(P().action, 51);
  EXPECT_EQ(P().actionFrame, 0);
  EXPECT_EQ(P().dashCount, 1);
  EXPECT_EQ(P().cancelAllowed, 0);

  Release();
  P().action = 0;
  g_talk.active = 1;
  P().hyperGauge = 1.0f;
  Frame(INPUT_DASH | INPUT_SUB | INPUT_HYPER);
  EXPECT_EQ(P().action, 0);
  EXPECT_EQ(P().dashCount, 1);
  EXPECT_EQ(P().hyperGauge, 1.0f);
  g_talk.active = 0;
}

TEST_F(PlayerUpdate, WeaponSwitchCostsHeatAndShowsTheCancelWord) {
  ActionTable.update[63] = nullptr;  // the switch alone, before SWORD's first frame
  Frame(INPUT_MAIN);
  ASSERT_EQ(P().action, 51);
  Release();
  P().cancelAllowed = 1;
  Frame(INPUT_MAIN);  // the current weapon's own button is passed over
  EXPECT_EQ(P().action, 51);
  EXPECT_EQ(P().cancelAllowed, 1);
  Release();
  const f32 heat = P().heat;
  RecordedServiceCalls().clear();
  Frame(INPUT_MAIN | INPUT_SPECIAL);
  EXPECT_EQ(P().action, 63);
  EXPECT_EQ(P().actionFrame, 0);
  EXPECT_EQ(P().switchCount, 1);
  EXPECT_FLOAT_EQ(P().heat, heat + 0.3f);
  EXPECT_EQ(P().cancelAllowed, 0);
  auto words = ServiceCallsNamed("message");
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].type, 0);
  EXPECT_EQ(words[0].source, ManualPlayerId);

  Release();
  P().cancelAllowed = 1;
  P().control = 32;
  Frame(INPUT_SUB);
  EXPECT_EQ(P().action, 63);
}

TEST_F(PlayerUpdate, AuraGrowsHoldsAndShrinksWithTheTimer) {
  struct Case {
    i32 before;
    f32 radius, body;
  } cases[] = {
      {150, 15.0f, 15.0f},  {146, 75.0f, 75.0f},  {142, 135.0f, 135.0f}, {141, 150.0f, 150.0f},
      {80, 150.0f, 150.0f}, {51, 150.0f, 150.0f}, {26, 75.0f, 0.0f},     {42, 123.0f, 123.0f},
      {41, 120.0f, 0.0f},   {-100, 11.25f, 11.25f}, {-95, 67.5f, 67.5f}, {-60, 112.5f, 112.5f},
      {-20, 42.75f, 0.0f},
  };
  for (const Case& c : cases) {
    P().hyperTimer = c.before;
    P().damageSum = 50;
    P().damageQuietFrames = 30;
    Frame(0);
    EXPECT_FLOAT_EQ(P().auraRadius, c.radius) << c.before;
    EXPECT_FLOAT_EQ(P().hitArea.shape.radius, c.body) << c.before;
    EXPECT_EQ(P().hitArea.shape.halfWidth, 0.0f);
    EXPECT_EQ(P().damageSum, 0) << c.before;
    EXPECT_EQ(P().damageQuietFrames, 1) << c.before;  // cleared, then the frame's count
  }
  // Without an aura the body is the small circle again and damage stays counted.
  P().hyperTimer = 1;
  P().damageSum = 50;
  Frame(0);
  EXPECT_EQ(P().hyperTimer, 0);
  EXPECT_EQ(P().hitArea.shape.radius, 5.0f);
  EXPECT_EQ(P().damageSum, 50);
  // After 100 quiet frames the damage sum is forgotten.
  P().damageQuietFrames = 100;
  Frame(0);
  EXPECT_EQ(P().damageSum, 50);
  Frame(0);
  EXPECT_EQ(P().damageSum, 0);
}

TEST_F(PlayerUpdate, StatusBitsShowTheirEffectsAndRunOut) {
  // Gauge drain: an effect at a random offset (x drawn before y), a spark on even frames.
  P().status |= 128;
  P().gaugeDrainTimer = 2;
  P().hyperGauge = 1.0f;
  SeedRandom(77);
  const f32 dx = GetRandomFloat(-30.0f, 30.0f);
  const f32 dy = GetRandomFloat(-30.0f, 30.0f);
  SeedRandom(77);
  Frame(0);
  auto effects = ServiceCallsNamed("effect");
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].type, 410);
  EXPECT_EQ(effects[0].x, dx);
  EXPECT_EQ(effects[0].y, dy);
  EXPECT_EQ(effects[0].source, ManualPlayerId);
  auto sparks = ServiceCallsNamed("spark");
  ASSERT_EQ(sparks.size(), 1u);
  EXPECT_EQ(sparks[0].type, 110);
  EXPECT_EQ(sparks[0].a, 0);
  EXPECT_EQ(sparks[0].b, 64);
  EXPECT_EQ(sparks[0].c, 255);
  EXPECT_EQ(sparks[0].x, dx);
  Frame(0);  // odd frame: no spark; the timer runs out
  EXPECT_EQ(ServiceCallsNamed("effect").size(), 2u);
  EXPECT_EQ(ServiceCallsNamed("spark").size(), 1u);
  EXPECT_EQ(P().status & 128, 0u);
  EXPECT_FLOAT_EQ(P().hyperGauge, 0.998f);

  // Heat-up: its own effect and colour, and heat.
  RecordedServiceCalls().clear();
  P().status |= 32;
  P().heatUpTimer = 1;
  P().heat = 1.0f;
  Frame(0);
  ASSERT_EQ(ServiceCallsNamed("effect").size(), 1u);
  EXPECT_EQ(ServiceCallsNamed("effect")[0].type, 411);
  ASSERT_EQ(ServiceCallsNamed("spark").size(), 1u);
  EXPECT_EQ(ServiceCallsNamed("spark")[0].a, 255);
  EXPECT_FLOAT_EQ(P().heat, 1.0f - 0.01f + 0.01125f);
  EXPECT_EQ(P().status & 32, 0u);

  // Dash blocked: sparks 30 to 60 away on even frames (direction drawn before distance), and
  // no dash while it lasts.
  RecordedServiceCalls().clear();
  P().status |= 64;
  P().dashBlockTimer = 3;
  gPlayState.frameIndex = 0;
  P().position = {10.0f, 20.0f, 0.0f};
  SeedRandom(9);
  const f32 a = GetRandomFloat(-kPi, kPi);
  const f32 d = 30.0f + GetRandomFloat(0.0f, 30.0f);
  SeedRandom(9);
  Frame(INPUT_DASH);
  EXPECT_EQ(P().action, 0);
  effects = ServiceCallsNamed("effect");
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].type, 510);
  EXPECT_FLOAT_EQ(effects[0].x, 10.0f + std::cos(a) * d);
  EXPECT_FLOAT_EQ(effects[0].y, 20.0f + std::sin(a) * d);
  EXPECT_FLOAT_EQ(effects[0].angle, a - kThreeQuarterPi);
  Frame(0);
  EXPECT_EQ(ServiceCallsNamed("effect").size(), 1u);
  Frame(0);
  EXPECT_EQ(P().status & 64, 0u);

  // Time slow: costs gauge and keeps the world slow while there is gauge, not in a knock-back.
  struct Slow {
    f32 gauge;
    i32 action;
    bool keeps;
  } slows[] = {{1.0f, 0, true}, {0.004f, 0, false}, {1.0f, 11, false}};
  for (const Slow& s : slows) {
    RecordedServiceCalls().clear();
    P().status = 1 | 8;
    P().hyperGauge = s.gauge;
    P().action = s.action;
    P().actionFrame = 0;
    Frame(0);
    EXPECT_EQ((P().status & 8) != 0, s.keeps) << s.gauge << " " << s.action;
    if (s.keeps) {
      EXPECT_FLOAT_EQ(P().hyperGauge, s.gauge - 0.005f);
      EXPECT_EQ(ServiceCallNames(), (std::vector<std::string>{"hitStop", "slow", "blur"}));
      auto blur = ServiceCallsNamed("blur");
      EXPECT_EQ(blur[0].type, 50);
      EXPECT_EQ(blur[0].a, 128);
      EXPECT_EQ(blur[0].level, 1.0f);
    } else {
      EXPECT_TRUE(ServiceCallsNamed("slow").empty());
    }
  }
}

TEST_F(PlayerUpdate, ArenaRadiusPutsHerBackOnTheCircle) {
  gPlayState.arenaRadius = 100.0f;
  P().control = 0x40;
  P().position = {60.0f, 80.0f, 0.0f};  // 100 away
  Frame(INPUT_LEFT);                     // x + 4
  const f32 r = std::sqrt(P().position.x * P().position.x + P().position.y * P().position.y);
  EXPECT_NEAR(r, 100.0f, 1e-3f);
  EXPECT_NEAR(std::atan2(P().position.y, P().position.x), std::atan2(80.0f, 64.0f), 1e-5f);
}

// A loadout read from a damaged replay header must not reach past the action table.
TEST_F(PlayerUpdate, LoadoutPastTheTableOnlyHoldsHerStill) {
  ModelPlayerExit();
  gMenuSelection.loadout[0] = 500;
  gMenuSelection.loadout[1] = 0xFFFFFFFFu;
  gMenuSelection.loadout[2] = 194;
  PlayerListInit();
  gMenuSelection.loadout[0] = 51;
  gMenuSelection.loadout[1] = 70;
  gMenuSelection.loadout[2] = 63;
  for (i32 a = 0; a < 195; ++a) EXPECT_EQ(P().slotOfAction[a], a == 194 ? 2 : 99) << a;
  Frame(INPUT_MAIN);
  EXPECT_EQ(P().action, 500);
  PlayerListDraw();
  Release();
  P().action = 0;
  Frame(INPUT_SUB);
  EXPECT_EQ(P().action, -1);
  Release();
  P().action = 0;
  P().hyperGauge = 1.0f;
  Frame(INPUT_SPECIAL | INPUT_HYPER);  // the hyper of the last action would be 195
  EXPECT_EQ(P().action, 195);
  PlayerListDraw();
}

}  // namespace
