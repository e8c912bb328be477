// The beam frame (delays, removals and appends during the pass, the stage slot) and the common
// behaviours of the player's weapon kinds and the shared kinds.
#include <cmath>

#include "tests/game/shot/beam_fixture.h"

namespace {

std::vector<TypeId> gVisited;

// A stage handler for the frame tests: 600 removes itself, 601 appends a 602, 602 only ages.
i32 ScriptedHandler(i32 i) {
  gVisited.push_back(BeamList[(size_t)i].type);
  switch (BeamList[(size_t)i].type) {
    case 600: BeamList.erase(BeamList.begin() + i); return i - 1;
    case 601: {
      Vector3 at = BeamList[(size_t)i].position;
      i32 n = BeamCreate(901, &at, 0.0f, 1, 0, 2);
      BeamList[(size_t)n].type = 602;
      return i;
    }
    default: BeamList[(size_t)i].age += 1; return i;
  }
}

// 600 to 602 have no creation row; the tests put them in by hand.
i32 Put(TypeId kind, f32 x) {
  i32 i = BeamFrameTest::Make(900, x, 0.0f);
  BeamList[(size_t)i].type = kind;
  return i;
}

}  // namespace

using BeamUpdateFrame = BeamFrameTest;

TEST_F(BeamUpdateFrame, DelayedBeamOnlyCopiesItsPositionAndAges) {
  gPlayState.hooks.beamHandler = BeamUpdateStage8;
  ASSERT_EQ(Make(8100, 10.0f, 20.0f, 0.0f, 500, -6), 0);
  BeamList[0].previousPosition = Vector3{0.0f, 0.0f, 0.0f};
  for (int n = 1; n <= 6; ++n) {
    Frame();
    const BeamRecord& b = BeamList[0];
    EXPECT_EQ(b.age, -6 + n);
    EXPECT_EQ(b.position.x, 10.0f);
    EXPECT_EQ(b.previousPosition.x, 10.0f);
    EXPECT_EQ(b.previousPosition.y, 20.0f);
    EXPECT_EQ(b.speed, 12.0f);
    EXPECT_EQ(BeamList.size(), 1u);
    EXPECT_TRUE(calls_.draws.empty());
  }
  // Age 0: the behaviour starts (braking, moving, aging).
  Frame();
  EXPECT_EQ(BeamList[0].age, 1);
  EXPECT_EQ(BeamList[0].speed, 11.25f);
  EXPECT_EQ(BeamList[0].position.x, 21.25f);
}

TEST_F(BeamUpdateFrame, RemovalsAndAppendsKeepThePassGoing) {
  gVisited.clear();
  gPlayState.hooks.beamHandler = ScriptedHandler;
  Put(600, 1.0f);
  Put(601, 2.0f);
  Put(603, 3.0f);
  Frame();
  // 601 moved into the removed 600's index and still ran; the appended 602 ran once, last.
  EXPECT_EQ(gVisited, (std::vector<TypeId>{600, 601, 603, 602}));
  ASSERT_EQ(BeamList.size(), 3u);
  EXPECT_EQ(BeamList[0].type, 601);
  EXPECT_EQ(BeamList[1].age, 1);
  EXPECT_EQ(BeamList[2].type, 602);
  EXPECT_EQ(BeamList[2].age, 1);
  // Every beam got its previous position, the appended one included.
  EXPECT_EQ(BeamList[2].previousPosition.x, 2.0f);
}

TEST_F(BeamUpdateFrame, StageKindsWithoutAHandlerOrUnservedStayAsTheyAre) {
  // No handler in the slot (stage index 9): a stage kind is left alone; common kinds still run.
  Make(900, 0.0f, 0.0f);
  Make(10, 0.0f, 0.0f);
  Frame();
  EXPECT_EQ(BeamList[0].position.x, 0.0f);
  EXPECT_EQ(BeamList[0].age, 0);
  EXPECT_EQ(BeamList[0].speed, 12.0f);
  EXPECT_EQ(BeamList[1].position.x, 17.0f);
  // A kind the stage's handler does not serve, and a common kind without a behaviour.
  Clear();
  gPlayState.hooks.beamHandler = BeamUpdateStage1;
  Make(4500, 5.0f, 5.0f);
  Put(200, 7.0f);
  BeamRecord before = BeamList[0];
  for (int n = 0; n < 3; ++n) Frame();
  EXPECT_EQ(BeamList[0].position.x, 5.0f);
  EXPECT_EQ(BeamList[0].age, 0);
  EXPECT_EQ(BeamList[0].speed, before.speed);
  EXPECT_EQ(BeamList[0].facing, before.facing);
  EXPECT_EQ(BeamList[1].position.x, 7.0f);
  EXPECT_EQ(BeamList[1].age, 0);
}

using BeamCommon = BeamFrameTest;

TEST_F(BeamCommon, RifleShotLivesTwoHundredUpdatesLayingTrailsThatLastThirteenFrames) {
  Make(10, 0.0f, 0.0f, 0.0f, ManualPlayerId, 0, 1);
  gPlayState.arenaHalfWidth = 5000.0f;
  for (int n = 1; n <= 200; ++n) {
    Frame();
    ASSERT_EQ(Count(11), n < 13 ? n : 13) << "frame " << n;
    ASSERT_EQ(Count(10), n < 200 ? 1 : 0) << "frame " << n;
  }
  // The newest piece was made in the 200th frame, at the shot's last place, and faded once.
  i32 t = (i32)BeamList.size() - 1;
  EXPECT_FLOAT_EQ(BeamList[(size_t)t].position.x, 200 * 17.0f);
  EXPECT_FLOAT_EQ(BeamList[(size_t)t].alpha, 1.0f - 0.075f);
  EXPECT_EQ(BeamList[(size_t)t].side, 1);
  EXPECT_EQ(BeamList[(size_t)t].owner, ManualPlayerId);
  EXPECT_EQ(FramesUntilGone(11, 20), 13);
}

TEST_F(BeamCommon, BlastOfThirtyFlashesFiveTimesAndEndsInItsThirtyFirstUpdate) {
  Make(32, 0.0f, 0.0f, 0.0f, ManualPlayerId, 0, 1);
  std::vector<std::string> flashes;
  int updates = 0;
  while (Find(32) >= 0 && updates < 40) {
    i32 age = BeamList[(size_t)Find(32)].age;
    Frame();
    ++updates;
    for (const std::string& c : calls_.Starting("flash")) flashes.push_back(std::to_string(age) + " " + c);
    // Six angle draws a frame, one per spray effect, in order; nothing else draws.
    ASSERT_EQ(calls_.draws, std::vector<std::string>(6, "f(-0.25,0.25)"));
    ASSERT_EQ(calls_.Starting("effect 82").size(), 6u);
  }
  EXPECT_EQ(updates, 31);
  ASSERT_EQ(flashes.size(), 5u);
  for (size_t k = 0; k < flashes.size(); ++k) {
    EXPECT_EQ(flashes[k].substr(0, flashes[k].find(' ')), std::to_string(5 * k));
    EXPECT_NE(flashes[k].find("flash 30 "), std::string::npos);
    EXPECT_NE(flashes[k].find("side1"), std::string::npos);
  }
}

TEST_F(BeamCommon, BlastTrailPiecesStartFainterWithTheBlastsAge) {
  Make(32, 0.0f, 0.0f, 0.0f, ManualPlayerId, 20, 1);
  Frame();
  i32 t = Find(31);
  ASSERT_GE(t, 0);
  // Lowered by 20 / 40 at once, then its own first fade of 0.05 in the same pass.
  EXPECT_FLOAT_EQ(BeamList[(size_t)t].alpha, 1.0f - 0.5f - 0.05f);
}

TEST_F(BeamCommon, ChargeOrbGrowsFiresAtSixteenAndShrinksAway) {
  AddPlayer(0.0f, 0.0f);
  Make(60, 30.0f, 40.0f, 0.5f, ManualPlayerId, 0, 1);
  for (int n = 1; n <= 6; ++n) Frame();
  EXPECT_LT(BeamList[0].scale, 1.0f);
  Frame();
  EXPECT_EQ(BeamList[0].scale, 1.0f);
  while (BeamList[0].age < 16) {
    Frame();
    EXPECT_EQ(Count(61), 0);
  }
  Frame();  // the update at age 16
  std::vector<std::string> expected = {
      "effect 106 @30,40 a0.5 s1073741835 age0",
      "spark 100 @30,40 rgb255/32/64 life10 n6 a3.64159 s1073741835",
      "sound 18",
  };
  EXPECT_EQ(calls_.calls, expected);
  i32 shot = Find(61);
  ASSERT_GE(shot, 0);
  EXPECT_EQ(BeamList[(size_t)shot].side, 1);
  EXPECT_EQ(BeamList[(size_t)shot].heading, 0.5f);
  int updates = 17;
  while (Find(60) >= 0 && updates < 40) {
    Frame();
    ++updates;
  }
  EXPECT_EQ(updates, 25);  // the update at age 24
}

TEST_F(BeamCommon, ReleasedChargeShotDrawsAngleThenRadiusTwiceThenItsFacing) {
  i32 b = Make(35, 0.0f, 0.0f, 0.0f, ManualPlayerId, 0, 1);
  BeamList[(size_t)b].scale = 1.0f;
  BeamList[(size_t)b].speed = 15.0f;
  calls_.scriptedFloats = {0.0f, 100.0f, 1.5707964f, 50.0f, 0.25f};
  Frame();
  std::vector<std::string> draws = {"f(-3.14159,3.14159)", "f(10,160)", "f(-3.14159,3.14159)", "f(10,160)",
                                    "f(-3.14159,3.14159)"};
  EXPECT_EQ(calls_.draws, draws);
  std::vector<std::string> sparks = calls_.Starting("spark");
  ASSERT_EQ(sparks.size(), 2u);
  EXPECT_EQ(sparks[0].rfind("spark 201 @115,0 rgb64/255/200 life15 n1 a3.14159", 0), 0u) << sparks[0];
  EXPECT_EQ(sparks[1].rfind("spark 201 @15,50 ", 0), 0u) << sparks[1];
  EXPECT_EQ(BeamList[(size_t)b].facing, 0.25f);
}

TEST_F(BeamCommon, ChargingShotSitsBeforeItsPlayerUntilFullThenFlies) {
  AddPlayer(100.0f, 50.0f, 0.0f, 56);
  i32 b = Make(35, 0.0f, 0.0f, 0.0f, ManualPlayerId, 0, 1);
  Frame();
  EXPECT_FLOAT_EQ(BeamList[(size_t)b].position.x, 100.0f + 0.025f * 150.0f);
  EXPECT_FLOAT_EQ(BeamList[(size_t)b].position.y, 50.0f);
  EXPECT_EQ(BeamList[(size_t)b].collidable, 0);
  // Leaving the charge action leaves the shot where it is, still growing.
  PlayerList[0].action = 0;
  PlayerList[0].position.x = 500.0f;
  Frame();
  EXPECT_FLOAT_EQ(BeamList[(size_t)b].position.x, 100.0f + 0.025f * 150.0f);
  int updates = 2;
  while (BeamList[(size_t)b].collidable == 0 && updates < 60) {
    Frame();
    ++updates;
  }
  const BeamRecord& s = BeamList[(size_t)b];
  EXPECT_EQ(s.scale, 1.0f);
  EXPECT_EQ(s.speed, 15.0f);
  EXPECT_EQ(s.hitArea.shape.radius, 100.0f);
  EXPECT_EQ(calls_.Starting("sound 17").size(), 1u);
}

TEST_F(BeamCommon, ShockCarrierDropsMissilesDrawingXBeforeY) {
  Make(80, 0.0f, 0.0f, 0.0f, ManualPlayerId, 5, 1);
  calls_.scriptedFloats = {3.0f, -4.0f};
  Frame();
  EXPECT_EQ(calls_.draws, (std::vector<std::string>{"f(-12.5,12.5)", "f(-12.5,12.5)"}));
  ASSERT_EQ(MissileList.size(), 1u);
  EXPECT_EQ(MissileList[0].type, 81);
  EXPECT_FLOAT_EQ(MissileList[0].position.x, 9.0f + 3.0f);
  EXPECT_FLOAT_EQ(MissileList[0].position.y, -4.0f);
  EXPECT_EQ(MissileList[0].speed, 0.0f);
  EXPECT_EQ(MissileList[0].side, 1);
  EXPECT_EQ(calls_.Starting("sound 36 for 5").size(), 1u);
  // Between drops nothing is drawn.
  Frame();
  EXPECT_TRUE(calls_.draws.empty());
}

TEST_F(BeamCommon, LifetimesByKind) {
  struct Case {
    TypeId kind;
    i32 age;
    f32 x;
    f32 zoom;     // a zoomed-out view keeps the shot in sight
    i32 updates;  // until the behaviour removes it
  };
  const Case cases[] = {
      {20, 0, 0.0f, 1000.0f, -1},  // in the view it stays
      {20, 0, 900.0f, 1.0f, 10},   // outside, from age 10
      {30, 0, 0.0f, 1.0f, 200},
      {30, 1000, 0.0f, 1.0f, -1},  // ages from 1000 are spared
      {36, 0, 0.0f, 1.0f, 50},
      {40, 0, 0.0f, 1.0f, 30},
      {45, 0, 0.0f, 1.0f, 35},
      {120, 0, 0.0f, 1.0f, 11},
  };
  for (const Case& c : cases) {
    Clear();
    gScreenView.zoom = c.zoom;
    Make(c.kind, c.x, 0.0f, 1.5707964f, ManualPlayerId, c.age, 1);
    EXPECT_EQ(FramesUntilGone(c.kind, 300), c.updates) << c.kind << " at age " << c.age;
  }
}

TEST_F(BeamCommon, SlowingShotGrowsItsDamageAndLosesItsShapeAtTwenty) {
  i32 b = Make(40, 0.0f, 0.0f, 0.0f, ManualPlayerId, 0, 1);
  Frame();
  EXPECT_EQ(BeamList[(size_t)b].damage, 22);
  for (int n = 2; n < 20; ++n) Frame();
  EXPECT_EQ(BeamList[(size_t)b].damage, 58);
  EXPECT_EQ(BeamList[(size_t)b].hitArea.shape.halfWidth, 20.0f);
  Frame();
  EXPECT_EQ(BeamList[(size_t)b].damage, 60);
  EXPECT_EQ(BeamList[(size_t)b].hitArea.shape.halfWidth, 0.0f);
  EXPECT_EQ(BeamList[(size_t)b].hitArea.shape.halfLength, 0.0f);
}

TEST_F(BeamCommon, Rifle45TrailPiecesOfAgesElevenToFourteenStartAboveFullAlpha) {
  i32 b = Make(45, 0.0f, 0.0f, 0.0f, ManualPlayerId, 11, 1);
  (void)b;
  Frame();
  i32 t = Find(46);
  ASSERT_GE(t, 0);
  // Lowered by (11 - 15) * 0.05, then its own first fade of 0.15.
  EXPECT_FLOAT_EQ(BeamList[(size_t)t].alpha, 1.0f + 0.2f - 0.15f);
}

TEST_F(BeamCommon, FuseCarrierBouncesOnceOffTheViewsSide) {
  // Heading into the left edge of the view (x grows to the left).
  Make(110, 315.0f, 0.0f, 0.0f, ManualPlayerId, 0, 1);
  gPlayState.frameIndex = 1;  // odd frames lay no mines
  Frame();
  const BeamRecord& b = BeamList[0];
  EXPECT_FLOAT_EQ(b.heading, 3.14159274f);
  EXPECT_EQ(b.facing, b.heading);
  EXPECT_EQ(b.age, 1001);
  EXPECT_EQ(calls_.Starting("sound 45 for 4").size(), 1u);
  // Once bounced it flies out and is gone only outside the arena grown by 100: from x 327 at
  // 12 a frame, past -500 in the 69th frame.
  gPlayState.arenaHalfWidth = 400.0f;
  int n = 0;
  while (Find(110) >= 0 && n < 200) {
    Frame();
    ++n;
    EXPECT_TRUE(calls_.Starting("sound 45").empty());
  }
  EXPECT_EQ(n, 69);
  EXPECT_TRUE(MissileList.empty());
}
