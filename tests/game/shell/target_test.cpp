// Lock-on targets and lock markers: acquisition order, the cone, the random pick, the refresh,
// the grow/settle/fade life cycle and the two quads of each marker.
#include "game/shell/target.h"

#include <cmath>

#include "../../engine/device_test_util.h"
#include "engine/random.h"
#include "game/shell/geometry.h"
#include "play_fixture.h"

namespace {

class Targets : public PlayFixture {};

std::vector<i32> Enemies(const std::vector<u32>& serials) {
  std::vector<i32> out;
  for (u32 s : serials) out.push_back(TargetGetEnemyId((i32)s));
  return out;
}

TEST_F(Targets, NearestFirstThenTheNextFreeOne) {
  EnemyTable = {MakeEnemy(200, 300.0f, 0.0f), MakeEnemy(201, 0.0f, 100.0f), MakeEnemy(202, -200.0f, 0.0f)};
  ASSERT_TRUE(TargetAcquireNearest(0));
  ASSERT_EQ(gPlayState.TargetTable.size(), 1u);
  const TargetRecord r = gPlayState.TargetTable[0];
  EXPECT_EQ(r.serial, 100);
  EXPECT_EQ(r.enemy, 201);
  EXPECT_EQ(r.dying, 0);
  EXPECT_EQ(r.alpha, 0.0f);
  EXPECT_EQ(r.spin, 0.0f);
  EXPECT_EQ(r.scale, 5.0f);
  EXPECT_EQ(r.x, 0.0f);
  EXPECT_EQ(r.y, 0.0f);
  EXPECT_EQ(r.z, 0.0f);
  EXPECT_EQ(gPlayState.targetSerial, 101u);
  EXPECT_EQ(PlayedSounds(), std::vector<i32>{9});
  ReopenSoundGates();
  ASSERT_TRUE(TargetAcquireNearest(0));
  ASSERT_TRUE(TargetAcquireNearest(0));
  EXPECT_EQ(PlayerList[0].lockedTargets, (std::vector<u32>{100, 101, 102}));
  EXPECT_EQ(Enemies(PlayerList[0].lockedTargets), (std::vector<i32>{201, 202, 200}));
  // Every candidate taken: nothing changes and nothing sounds.
  ReopenSoundGates();
  EXPECT_FALSE(TargetAcquireNearest(0));
  EXPECT_EQ(gPlayState.TargetTable.size(), 3u);
  EXPECT_EQ(gPlayState.targetSerial, 103u);
  EXPECT_TRUE(PlayedSounds().empty());
}

TEST_F(Targets, EqualDistancesKeepTableOrder) {
  EnemyTable = {MakeEnemy(300, 0.0f, 150.0f), MakeEnemy(301, 150.0f, 0.0f), MakeEnemy(302, -150.0f, 0.0f),
                MakeEnemy(303, 0.0f, -150.0f), MakeEnemy(304, 10.0f, 0.0f)};
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(TargetAcquireNearest(0));
  EXPECT_EQ(Enemies(PlayerList[0].lockedTargets), (std::vector<i32>{304, 300, 301, 302, 303}));
}

TEST_F(Targets, ManyCandidatesStillComeNearestFirst) {
  // More than 32 candidates take the other sort; distinct distances keep their order.
  for (i32 i = 0; i < 40; ++i) EnemyTable.push_back(MakeEnemy(500 + i, 300.0f - 7.0f * (f32)i, 1.0f));
  for (i32 i = 0; i < 40; ++i) ASSERT_TRUE(TargetAcquireNearest(0)) << i;
  auto taken = Enemies(PlayerList[0].lockedTargets);
  for (i32 i = 1; i < 40; ++i) {
    const f32 a = std::fabs(300.0f - 7.0f * (f32)(taken[i - 1] - 500));
    const f32 b = std::fabs(300.0f - 7.0f * (f32)(taken[i] - 500));
    EXPECT_LT(a, b) << i;
  }
}

TEST_F(Targets, EachPlayerKeepsItsOwnTargets) {
  PlayerRecord other{};
  other.id = 5;
  other.position.x = 1000.0f;
  PlayerList.push_back(other);
  EnemyTable = {MakeEnemy(600, 10.0f, 0.0f), MakeEnemy(601, 20.0f, 0.0f)};
  ASSERT_TRUE(TargetAcquireNearest(1));
  EXPECT_EQ(Enemies(PlayerList[1].lockedTargets), std::vector<i32>{601});
  ASSERT_TRUE(TargetAcquireNearest(0));
  ASSERT_TRUE(TargetAcquireNearest(0));
  EXPECT_EQ(Enemies(PlayerList[0].lockedTargets), (std::vector<i32>{600, 601}));
  // A record lives while any player lists it. (A record dropped before it has grown any is gone
  // in the frame its fade starts.)
  TargetUpdate();
  PlayerList[0].lockedTargets.clear();
  TargetUpdate();
  ASSERT_EQ(gPlayState.TargetTable.size(), 3u);
  EXPECT_EQ(gPlayState.TargetTable[0].dying, 0);
  EXPECT_EQ(gPlayState.TargetTable[1].dying, 1);
  EXPECT_EQ(gPlayState.TargetTable[2].dying, 1);
}

TEST_F(Targets, CandidatesNeedBothFlagsAndTheViewWithMargin) {
  // The view with margin 50 at zoom 1 is -370 < x < 370, -290 < y < 290, bounds outside.
  EnemyTable = {MakeEnemy(1, 10.0f, 0.0f, 0, 1), MakeEnemy(2, 10.0f, 0.0f, 1, 0), MakeEnemy(3, 370.0f, 0.0f),
                MakeEnemy(4, 0.0f, -290.0f), MakeEnemy(5, 369.5f, 0.0f), MakeEnemy(6, 0.0f, 289.5f)};
  ASSERT_TRUE(TargetAcquireNearest(0));
  ASSERT_TRUE(TargetAcquireNearest(0));
  EXPECT_FALSE(TargetAcquireNearest(0));
  EXPECT_EQ(Enemies(PlayerList[0].lockedTargets), (std::vector<i32>{6, 5}));
  // The view follows the centre and the zoom.
  gScreenView.centreX = 1000.0f;
  gScreenView.zoom = 2.0f;
  EnemyTable = {MakeEnemy(7, 1000.0f - 739.0f, 0.0f), MakeEnemy(8, 1000.0f + 740.0f, 0.0f)};
  ASSERT_TRUE(TargetAcquireNearest(0));
  EXPECT_FALSE(TargetAcquireNearest(0));
  EXPECT_EQ(TargetGetEnemyId((i32)PlayerList[0].lockedTargets.back()), 7);
}

TEST_F(Targets, InFrontConeIsInclusiveAtAThirdOfPi) {
  // Enemy 10 lies straight along +x (angle 0), enemy 11 nearer behind (angle pi).
  const f32 third = 1.0471976f;
  struct Case {
    f32 facing;
    i32 taken;
  } cases[] = {{third, 10},
               {-third, 10},
               {std::nextafter(third, 2.0f), 11},  // nothing in the cone: the nearest anywhere
               {std::nextafter(-third, -2.0f), 11}};
  for (const Case& c : cases) {
    ResetPlayForTest();
    EnemyTable = {MakeEnemy(10, 200.0f, 0.0f), MakeEnemy(11, -100.0f, 0.0f)};
    ASSERT_TRUE(TargetAcquireInFront(0, c.facing));
    ASSERT_EQ(PlayerList[0].lockedTargets.size(), 1u);
    EXPECT_EQ(TargetGetEnemyId((i32)PlayerList[0].lockedTargets[0]), c.taken) << c.facing;
  }
  // The one in the cone already taken: the nearest free one elsewhere.
  ResetPlayForTest();
  EnemyTable = {MakeEnemy(10, 200.0f, 0.0f), MakeEnemy(11, -100.0f, 0.0f), MakeEnemy(12, -300.0f, 0.0f)};
  ASSERT_TRUE(TargetAcquireInFront(0, 0.0f));
  ASSERT_TRUE(TargetAcquireInFront(0, 0.0f));
  EXPECT_EQ(Enemies(PlayerList[0].lockedTargets), (std::vector<i32>{10, 11}));
}

TEST_F(Targets, RandomPickDrawsOncePerExtraCandidate) {
  CrtSrand(1234);
  EXPECT_EQ(TargetAcquireRandom(), -1);
  EnemyTable = {MakeEnemy(40, 5000.0f, 0.0f), MakeEnemy(41, 0.0f, 0.0f, 0, 1)};
  EXPECT_EQ(TargetAcquireRandom(), 40) << "no view test";
  // No draw so far.
  CrtSrand(1234);
  const i32 first = CrtRand(), second = CrtRand(), third = CrtRand();
  CrtSrand(1234);
  EXPECT_EQ(TargetAcquireRandom(), 40);
  EXPECT_EQ(CrtRand(), first);

  EnemyTable = {MakeEnemy(50, 0.0f, 0.0f), MakeEnemy(51, 1.0f, 0.0f), MakeEnemy(52, 2.0f, 0.0f, 1, 0),
                MakeEnemy(53, 3.0f, 0.0f)};
  // Candidates 50, 51, 53: swap [1] with [first % 2], then [2] with [second % 3].
  std::vector<i32> c = {50, 51, 53};
  std::swap(c[1], c[first % 2]);
  std::swap(c[2], c[second % 3]);
  CrtSrand(1234);
  EXPECT_EQ(TargetAcquireRandom(), c[0]);
  EXPECT_EQ(CrtRand(), third) << "exactly two draws";
  EXPECT_TRUE(gPlayState.TargetTable.empty());
  EXPECT_TRUE(PlayedSounds().empty());
}

TEST_F(Targets, RefreshDropsLostTargetsAndReacquires) {
  EnemyTable = {MakeEnemy(60, 10.0f, 0.0f), MakeEnemy(61, 20.0f, 0.0f), MakeEnemy(62, 30.0f, 0.0f),
                MakeEnemy(63, 300.0f, 0.0f)};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(TargetAcquireNearest(0));
  EXPECT_EQ(Enemies(PlayerList[0].lockedTargets), (std::vector<i32>{60, 61, 62}));
  // 61 destroyed, 62 with its hittable flag 2 (acquirable, but refresh wants exactly 1).
  EnemyTable.erase(EnemyTable.begin() + 1);
  EnemyTable[1].hittable = 2;
  TargetRefresh(0);
  EXPECT_EQ(PlayerList[0].lockedTargets, (std::vector<u32>{100}));
  // The last one leaves the view by more than 50 pixels; lock-on off: the list stays empty.
  EnemyTable[0].position[0] = 400.0f;
  TargetRefresh(0);
  EXPECT_TRUE(PlayerList[0].lockedTargets.empty());
  // With the lock-on set, the nearest other candidate is taken in the same call.
  ASSERT_TRUE(TargetAcquireNearest(0));
  EXPECT_EQ(TargetGetEnemyId((i32)PlayerList[0].lockedTargets[0]), 62);
  EnemyTable[1].visible = 0;
  PlayerList[0].lockOn = 1;
  TargetRefresh(0);
  EXPECT_EQ(Enemies(PlayerList[0].lockedTargets), std::vector<i32>{63});
}

TEST_F(Targets, LookupsAnswerAbsenceWithTheirMarks) {
  PlayerList[0].position.x = 50.0f;
  EnemyTable = {MakeEnemy(70, 60.0f, 10.0f), MakeEnemy(71, 50.0f, -30.0f)};
  ASSERT_TRUE(TargetAcquireNearest(0));
  ASSERT_TRUE(TargetAcquireNearest(0));
  EXPECT_EQ(TargetGetEnemyId(999), -1);
  EXPECT_EQ(TargetGetEnemyIndex(999), -1);
  EXPECT_EQ(TargetAngleFromPlayer(999, 0), kPi);
  EXPECT_FALSE(TargetIsBeyondPlayerX(999, 0));
  EXPECT_EQ(TargetGetEnemyIndex(100), 0);
  EXPECT_FLOAT_EQ(TargetAngleFromPlayer(100, 0), std::atan2(10.0f, 10.0f));
  EXPECT_TRUE(TargetIsBeyondPlayerX(100, 0));
  EXPECT_FALSE(TargetIsBeyondPlayerX(101, 0)) << "equal x is not beyond";
  EnemyTable.erase(EnemyTable.begin());
  EXPECT_EQ(TargetGetEnemyId(100), 70) << "the record outlives the enemy";
  EXPECT_EQ(TargetGetEnemyIndex(100), -1);
  EXPECT_EQ(TargetAngleFromPlayer(100, 0), kPi);
  EXPECT_FALSE(TargetIsBeyondPlayerX(100, 0));
}

TEST_F(Targets, KeepFirstLeavesTheFirstSerial) {
  PlayerList[0].lockedTargets = {105, 103, 104};
  TargetKeepFirst(0);
  EXPECT_EQ(PlayerList[0].lockedTargets, (std::vector<u32>{105}));
  TargetKeepFirst(0);
  EXPECT_EQ(PlayerList[0].lockedTargets, (std::vector<u32>{105}));
  PlayerList[0].lockedTargets.clear();
  TargetKeepFirst(0);
  EXPECT_TRUE(PlayerList[0].lockedTargets.empty());
}

TEST_F(Targets, TargetGrowsSettlesAndFadesOutInTwentyFrames) {
  EnemyTable = {MakeEnemy(80, 30.0f, 40.0f)};
  ASSERT_TRUE(TargetAcquireNearest(0));
  TargetUpdate();
  TargetRecord r = gPlayState.TargetTable[0];
  EXPECT_EQ(r.x, 30.0f);
  EXPECT_EQ(r.y, 40.0f);
  EXPECT_EQ(r.z, 7.0f);
  EXPECT_EQ(r.alpha, 0.1f);
  EXPECT_EQ(r.scale, 4.6f);
  EXPECT_EQ(r.spin, 0.15f);
  // Growing lasts ten frames: scale down by 0.4 and a fast turn while above 1.
  int growing = 1;
  while (gPlayState.TargetTable[0].scale > 1.0f && growing < 20) {
    TargetUpdate();
    ++growing;
  }
  EXPECT_GE(growing, 10);
  EXPECT_LE(growing, 11);
  for (int i = 0; i < 3; ++i) TargetUpdate();
  r = gPlayState.TargetTable[0];
  EXPECT_EQ(r.alpha, 1.0f);
  EXPECT_EQ(r.scale, 1.0f);
  // Settled: 0.05 a frame, wrapped by one subtraction of 2 pi above pi.
  gPlayState.TargetTable[0].spin = 3.12f;
  TargetUpdate();
  EXPECT_EQ(gPlayState.TargetTable[0].spin, 3.12f + 0.05f - kTwoPi);
  // The enemy moves and then is gone: the position is kept from the last frame it was found.
  EnemyTable[0].position[0] = 35.0f;
  TargetUpdate();
  EXPECT_EQ(gPlayState.TargetTable[0].x, 35.0f);
  EnemyTable.clear();
  TargetUpdate();
  EXPECT_EQ(gPlayState.TargetTable[0].x, 35.0f);
  EXPECT_EQ(gPlayState.TargetTable[0].dying, 0) << "still listed by the player";
  // The refresh drops it; the next update starts the fade in the same frame.
  TargetRefresh(0);
  EXPECT_TRUE(PlayerList[0].lockedTargets.empty());
  const f32 spin = gPlayState.TargetTable[0].spin;
  TargetUpdate();
  r = gPlayState.TargetTable[0];
  EXPECT_EQ(r.dying, 1);
  EXPECT_EQ(r.alpha, 1.0f - 0.05f);
  EXPECT_EQ(r.scale, 1.1f);
  EXPECT_EQ(r.spin, spin + 0.15f);
  int fading = 1;
  while (!gPlayState.TargetTable.empty() && fading < 40) {
    TargetUpdate();
    ++fading;
  }
  EXPECT_EQ(fading, 20);
  EXPECT_TRUE(gPlayState.TargetTable.empty());
}

TEST_F(Targets, RemovalKeepsWalkingAtTheSamePlace) {
  EnemyTable = {MakeEnemy(90, 10.0f, 0.0f), MakeEnemy(91, 20.0f, 0.0f)};
  ASSERT_TRUE(TargetAcquireNearest(0));
  ASSERT_TRUE(TargetAcquireNearest(0));
  // Serial 100 is nearly faded out, serial 101 still listed.
  gPlayState.TargetTable[0].dying = 1;
  gPlayState.TargetTable[0].alpha = 0.05f;
  PlayerList[0].lockedTargets = {101};
  TargetUpdate();
  ASSERT_EQ(gPlayState.TargetTable.size(), 1u);
  EXPECT_EQ(gPlayState.TargetTable[0].serial, 101);
  EXPECT_EQ(gPlayState.TargetTable[0].alpha, 0.1f) << "the record after a removed one is stepped too";
}

TEST_F(Targets, LockMarkerFollowsTheHeroineAndFades) {
  EnemyTable = {MakeEnemy(120, 0.0f, 0.0f)};
  PlayerList[0].position.x = 11.0f;
  PlayerList[0].position.y = 22.0f;
  PlayerList[0].position.z = 33.0f;
  EXPECT_EQ(LockCreate(120), 100);
  EXPECT_EQ(LockCreate(120), 101);
  EXPECT_EQ(log_, "ロックを作成しました\nロックを作成しました\n");
  const LockMarker m = gPlayState.LockMarkerList[0];
  EXPECT_EQ(m.enemy, 120);
  EXPECT_EQ(m.owner, (i32)ManualPlayerId);
  EXPECT_EQ(m.scale, 5.0f);
  EXPECT_EQ(m.alpha, 0.0f);
  EXPECT_EQ(m.x, 0.0f);
  LockUpdate();
  EXPECT_EQ(gPlayState.LockMarkerList[0].x, 11.0f);
  EXPECT_EQ(gPlayState.LockMarkerList[0].y, 22.0f);
  EXPECT_EQ(gPlayState.LockMarkerList[0].z, 33.0f);
  EXPECT_EQ(gPlayState.LockMarkerList[0].alpha, 0.1f);
  EXPECT_EQ(gPlayState.LockMarkerList[1].scale, 4.6f);
}

TEST_F(Targets, LockMarkerFadeStartsByCause) {
  // Action 12 or no hit points: dying now, fading from the next frame. A missing enemy or
  // player: fading in the same frame.
  struct Case {
    const char* cause;
    bool sameFrame;
  } cases[] = {{"action 12", false}, {"hp 0", false}, {"enemy gone", true}, {"player gone", true}};
  for (const Case& c : cases) {
    ResetPlayForTest();
    EnemyTable = {MakeEnemy(130, 0.0f, 0.0f)};
    LockCreate(130);
    LockUpdate();
    LockUpdate();
    const f32 alpha = gPlayState.LockMarkerList[0].alpha, scale = gPlayState.LockMarkerList[0].scale;
    std::string cause = c.cause;
    if (cause == "action 12") PlayerList[0].action = 12;
    if (cause == "hp 0") PlayerList[0].hp = 0;
    if (cause == "enemy gone") EnemyTable.clear();
    if (cause == "player gone") PlayerList[0].id = 1;
    LockUpdate();
    LockMarker m = gPlayState.LockMarkerList[0];
    EXPECT_EQ(m.dying, 1) << c.cause;
    EXPECT_EQ(m.alpha, c.sameFrame ? alpha - 0.05f : alpha) << c.cause;
    EXPECT_EQ(m.scale, c.sameFrame ? scale + 0.1f : scale) << c.cause;
    LockUpdate();
    EXPECT_EQ(gPlayState.LockMarkerList[0].alpha, c.sameFrame ? alpha - 0.05f - 0.05f : alpha - 0.05f) << c.cause;
    // Nothing brings it back.
    PlayerList[0] = PlayerRecord{};
    PlayerList[0].id = ManualPlayerId;
    PlayerList[0].hp = 100;
    EnemyTable = {MakeEnemy(130, 0.0f, 0.0f)};
    log_.clear();
    for (int i = 0; i < 10 && !gPlayState.LockMarkerList.empty(); ++i) LockUpdate();
    EXPECT_TRUE(gPlayState.LockMarkerList.empty()) << c.cause;
    EXPECT_EQ(log_, "ロックの消滅\n") << c.cause;
  }
}

class MarkerDraw : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Start();
    ResetPlayForTest();
    for (Texture** t : {&gPlayState.hudLock, &gPlayState.hudLockB, &gPlayState.hudLocke, &gPlayState.hudLockeB})
      *t = CreateBlankTexture(256, 256, 1, nullptr);
    PlatformRecordingCalls().clear();
  }
  void TearDown() override {
    for (Texture** t : {&gPlayState.hudLock, &gPlayState.hudLockB, &gPlayState.hudLocke, &gPlayState.hudLockeB}) {
      if (*t) (*t)->Release();
      *t = nullptr;
    }
    ResetPlayForTest();
    RecordingGraphics::TearDown();
  }
  struct Quad {
    std::vector<TexturedScreenVertex> v;
    u32 srcBlend, destBlend;
  };
  // Each draw with its bound texture and the blend factors in force.
  static std::vector<Quad> Quads() {
    std::vector<Quad> out;
    u32 src = 0, dst = 0;
    for (const auto& c : PlatformRecordingCalls()) {
      if (c.call == RecCall::SetRenderState && c.a == DRS_SRCBLEND) src = c.b;
      if (c.call == RecCall::SetRenderState && c.a == DRS_DESTBLEND) dst = c.b;
      if (c.call == RecCall::Draw) out.push_back({TexturedVertices(c.bytes), src, dst});
    }
    return out;
  }
};

TEST_F(MarkerDraw, TwoQuadsPerTargetWithThePulse) {
  gPlayState.TargetTable.push_back({100, 1, 0, 1.0f, 0.0f, 1.0f, 100.0f, 50.0f, 0.0f});
  gPlayState.TargetTable.push_back({101, 2, 0, 0.5f, 0.0f, 2.0f, -30.0f, 0.0f, 0.0f});
  gPlayState.frameIndex = 50;  // 50 mod 40 = 10: the pulse is sin(pi / 2) = 1
  TargetDraw();
  auto q = Quads();
  ASSERT_EQ(q.size(), 4u);
  // (320 - 100, 240 - 50) with half side 80.
  EXPECT_EQ(q[0].v[0].x, 139.5f);
  EXPECT_EQ(q[0].v[0].y, 109.5f);
  EXPECT_EQ(q[0].v[2].x, 299.5f);
  EXPECT_EQ(q[0].v[2].y, 269.5f);
  EXPECT_EQ(q[0].v[0].z, 1.0f / 65536.0f);
  EXPECT_EQ(q[0].v[0].colour, 0xE5FFFFFFu);  // trunc(0.9 * 255) = 229
  EXPECT_EQ(q[1].v[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(q[0].v[0].x, q[1].v[0].x);
  // The glow quad in the normal blend, the mark added.
  EXPECT_EQ(q[0].srcBlend, (u32)DBLEND_SRCALPHA);
  EXPECT_EQ(q[0].destBlend, (u32)DBLEND_INVSRCALPHA);
  EXPECT_EQ(q[1].destBlend, (u32)DBLEND_ONE);
  // Second target: (350, 240), half side 160, alpha 0.5.
  EXPECT_EQ(q[2].v[0].x, 189.5f);
  EXPECT_EQ(q[2].v[2].x, 509.5f);
  EXPECT_EQ(q[2].v[0].colour, 0x72FFFFFFu);  // trunc(0.9 * 0.5 * 255) = 114
  EXPECT_EQ(q[3].v[0].colour, 0x7FFFFFFFu);
}

TEST_F(MarkerDraw, LockMarkersUseTheirOwnPicturesAndTheZoom) {
  gScreenView.zoom = 2.0f;
  gScreenView.centreX = 100.0f;
  gPlayState.LockMarkerList.push_back({5, 100, (i32)ManualPlayerId, 0, 1.0f, 0.0f, 1.0f, 100.0f, 0.0f, 0.0f});
  gPlayState.frameIndex = 0;  // pulse 0: glow alpha trunc(0.5 * 255) = 127
  LockDraw();
  auto q = Quads();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].v[0].x, 279.5f);  // half side 80 / 2
  EXPECT_EQ(q[0].v[2].y, 279.5f);
  EXPECT_EQ(q[0].v[0].colour, 0x7FFFFFFFu);
  EXPECT_EQ(q[1].v[0].colour, 0xFFFFFFFFu);
  // A quarter turn: the top-left corner goes to the top right (a growing angle turns clockwise).
  gPlayState.LockMarkerList[0].spin = kPi / 2.0f;
  PlatformRecordingCalls().clear();
  LockDraw();
  q = Quads();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_NEAR(q[0].v[0].x, 360.5f, 0.01f);
  EXPECT_NEAR(q[0].v[0].y, 199.5f, 0.01f);
  gPlayState.LockMarkerList.clear();
  PlatformRecordingCalls().clear();
  TargetDraw();
  EXPECT_TRUE(Calls(RecCall::Draw).empty());
}

}  // namespace
