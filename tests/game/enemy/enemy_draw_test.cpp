// The enemy draw pass, the edge arrows, the boss gauge and the shared sprite-layer rules.
#include <cmath>

#include "game/effect/effect.h"
#include "platform/device.h"
#include "tests/game/enemy/enemy_draw_fixture.h"

namespace {
// Checks the enemy draw pass and the overlays around it by looking at recorded results. The pass
// is watched through two hook functions that append to a shared list, the edge arrows and boss
// gauge through recording textures put into the global texture slots, and the sprite-layer helpers
// through the fixture's list of drawn layers. The hook list is a global, so it must be cleared
// before a pass is judged. The expected rectangles, alphas and bar lengths are worked out by hand
// in the case tables.
std::vector<std::string> gHookCalls;
void EnemyHook(i32 i) { gHookCalls.push_back("enemy " + std::to_string(i)); }
void BossHook(i32 i) { gHookCalls.push_back("boss " + std::to_string(i)); }
}  // namespace

TEST_F(EnemyDrawTest, PassSetsTheEnemyStatesAndHandsOnOnlyItsLayer) {
  gHookCalls.clear();
  gPlayState.hooks.enemyDraw = EnemyHook;
  gPlayState.hooks.bossDraw = BossHook;
  // Indices follow the order of adding: 0, 2 and 4 are on layer 128, 1 stays on the reset layer 64
  // and 3 is on 256. The record with the boss id must reach the boss hook instead of the enemy
  // hook.
  E(Add(100)).drawLayer = 128;
  Add(101);  // layer 64
  E(Add(BossUniqueId)).drawLayer = 128;
  E(Add(102)).drawLayer = 256;
  E(Add(103)).drawLayer = 128;
  // Each state is first set to the opposite of what the pass needs, so the checks below can only
  // succeed if the pass sets them itself.
  SetRenderState(DRS_ZWRITEENABLE, 1);
  SetRenderState(DRS_ZENABLE, 1);
  SetRenderState(DRS_FOGENABLE, 1);
  SetRenderState(DRS_ALPHABLENDENABLE, 0);
  SetBlendMode(BLEND_ADD);
  EnemyDraw(128);
  EXPECT_EQ(gHookCalls, (std::vector<std::string>{"enemy 0", "boss 2", "enemy 4"}));
  const RenderStateCache& cache = GetRenderStateCache();
  EXPECT_EQ(cache.renderStates[DRS_ZWRITEENABLE], 0u);
  EXPECT_EQ(cache.renderStates[DRS_ZENABLE], 0u);
  EXPECT_EQ(cache.renderStates[DRS_FOGENABLE], 0u);
  EXPECT_EQ(cache.renderStates[DRS_ALPHABLENDENABLE], 1u);
  EXPECT_EQ(CurrentBlendMode(), (u32)BLEND_NORMAL);
  gHookCalls.clear();
  EnemyDraw(512);  // a layer no record has
  EXPECT_TRUE(gHookCalls.empty());
}

class EdgeArrowTest : public EnemyDrawTest {
 protected:
  void SetUp() override {
    EnemyDrawTest::SetUp();
    // The globals borrow pointers to members of this fixture, so teardown must clear them before
    // the textures are destroyed.
    EffectTextures.emark = &mark_;
    EffectTextures.emarkB = &markB_;
  }
  void TearDown() override {
    EffectTextures.emark = EffectTextures.emarkB = nullptr;
    EnemyDrawTest::TearDown();
  }
  RecordingTexture mark_, markB_;
};

TEST_F(EdgeArrowTest, EachEdgeGivesItsPointAngleAndGrowth) {
  struct Case {
    f32 x, y;
    i32 age;
    f32 angle;          // of the arrow, radians
    RECT destination;   // screen pixels
  };
  // World x runs to the left on screen, so x 400 lands on the left edge. At full growth the arrow
  // is 48 pixels square: centred at (320, 20) it spans 296 to 344 and -4 to 44. At age 10 growth
  // is 0.5, which halves the reach to each side to 12 (308 to 332) and doubles the reach up and
  // down to 48 (-28 to 68). In the corner case the x is not held on screen: 320 + 400 = 720 is the
  // centre.
  const Case cases[] = {
      {0.0f, 400.0f, 20, -kPi / 2.0f, {296, -4, 344, 44}},      // top: drawn at (320, 20)
      {0.0f, 400.0f, 40, -kPi / 2.0f, {296, -4, 344, 44}},      // grown in full
      {0.0f, 400.0f, 10, -kPi / 2.0f, {308, -28, 332, 68}},     // half grown: 48 tall, 12 wide
      {0.0f, -400.0f, 20, kPi / 2.0f, {296, 436, 344, 484}},    // bottom
      {400.0f, 0.0f, 20, kPi, {-4, 216, 44, 264}},              // left (world +x)
      {-400.0f, 0.0f, 20, 0.0f, {596, 216, 644, 264}},          // right
      {-400.0f, 400.0f, 20, -kPi / 2.0f, {696, -4, 744, 44}},   // corner: the top edge first, at its own x
  };
  for (const Case& c : cases) {
    // Each case starts with an empty table and empty recordings, so the counts of one draw below
    // belong to this case alone.
    std::vector<EnemyRecord>().swap(EnemyTable);
    mark_.drawn.clear();
    markB_.drawn.clear();
    const i32 i = Add(100);
    E(i).edgeArrow = 1;
    E(i).position[0] = c.x;
    E(i).position[1] = c.y;
    E(i).age = c.age;
    EnemyEdgeArrowDraw();
    SCOPED_TRACE(testing::Message() << "enemy at " << c.x << ", " << c.y << " age " << c.age);
    ASSERT_EQ(markB_.drawn.size(), 1u);
    ASSERT_EQ(mark_.drawn.size(), 1u);
    // The plain and the additive picture must cover the same rectangle at the same angle; only
    // colour and blend differ.
    for (const RecordingTexture::Drawn* d : {&markB_.drawn[0], &mark_.drawn[0]}) {
      EXPECT_EQ(d->how, "rotate");
      EXPECT_EQ(d->destination.left, c.destination.left);
      EXPECT_EQ(d->destination.top, c.destination.top);
      EXPECT_EQ(d->destination.right, c.destination.right);
      EXPECT_EQ(d->destination.bottom, c.destination.bottom);
      EXPECT_EQ(d->source.right, 255);
      EXPECT_EQ(d->source.bottom, 255);
      EXPECT_EQ(d->angle, (i32)RadianToAngle(c.angle));
      EXPECT_EQ(d->depth, 1.0f);
    }
    // At F = 0 the pulse is 0: alphas 0.75 and 0.6 of the growth.
    const f32 a = c.age >= 20 ? 1.0f : (f32)c.age / 20.0f;
    EXPECT_EQ(markB_.drawn[0].colour, ((u32)(i32)(0.75f * a * 255.0f) << 24) | 0xFFFFFFu);
    EXPECT_EQ(markB_.drawn[0].blend, (u32)BLEND_NORMAL);
    EXPECT_EQ(mark_.drawn[0].colour, ((u32)(i32)(0.6f * a * 255.0f) << 24) | 0xFFFFFFu);
    EXPECT_EQ(mark_.drawn[0].blend, (u32)BLEND_ADD);
  }
}

TEST_F(EdgeArrowTest, NoArrowInViewWithoutTheByteOrWithTheAxisBeyondTheSameEdge) {
  struct Case {
    f32 cameraY, x, y;
    u8 arrow;
  };
  // In the second case the enemy is 245 above the centre of a 240 half height, so it is 5 pixels
  // out and still inside the margin.
  const Case cases[] = {
      {0.0f, 100.0f, 100.0f, 1},     // on screen
      {0.0f, 0.0f, 245.0f, 1},       // within the 10-pixel margin
      {0.0f, 0.0f, 400.0f, 0},       // off screen without the byte
      {-1000.0f, 0.0f, -600.0f, 1},  // above the screen, but the world axis lies above it too
  };
  for (const Case& c : cases) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    // Setup resets the view once per test and not per case, so the camera is written every time
    // round.
    gScreenView.centreY = c.cameraY;
    const i32 i = Add(100);
    E(i).edgeArrow = c.arrow;
    E(i).position[0] = c.x;
    E(i).position[1] = c.y;
    E(i).age = 30;
    EnemyEdgeArrowDraw();
    EXPECT_TRUE(mark_.drawn.empty() && markB_.drawn.empty()) << c.cameraY << " " << c.y;
  }
}

TEST_F(EdgeArrowTest, PulseAndZoom) {
  const i32 i = Add(100);
  E(i).edgeArrow = 1;
  E(i).position[1] = 800.0f;
  E(i).age = 20;
  gScreenView.zoom = 2.0f;  // top edge at 480; the arrow 40 units inside, 24 pixels wide
  gPlayState.frameIndex = 10;  // a quarter of the 40-frame pulse: s = 1
  EnemyEdgeArrowDraw();
  ASSERT_EQ(mark_.drawn.size(), 1u);
  // The rectangle is 24 pixels each way, half the 48 seen at zoom 1, and centred on (320, 10).
  EXPECT_EQ(mark_.drawn[0].destination.left, 308);
  EXPECT_EQ(mark_.drawn[0].destination.top, -2);
  EXPECT_EQ(mark_.drawn[0].destination.right, 332);
  EXPECT_EQ(mark_.drawn[0].destination.bottom, 22);
  // With s at 1 and growth complete at age 20, the pulse lifts the alphas from 0.75 to 0.95 and
  // from 0.6 to 0.9.
  EXPECT_EQ(markB_.drawn[0].colour >> 24, (u32)(i32)(0.95f * 255.0f));
  EXPECT_EQ(mark_.drawn[0].colour >> 24, (u32)(i32)(0.9f * 255.0f));
}

class BossGaugeTest : public EnemyDrawTest {
 protected:
  void SetUp() override {
    EnemyDrawTest::SetUp();
    gPlayState.hudStageGauge = &picture_;
    gPlayState.hudGauge00 = &frame_;
  }
  void TearDown() override {
    // Both pointers lead into this fixture and would dangle once it is gone.
    gPlayState.hudStageGauge = gPlayState.hudGauge00 = nullptr;
    EnemyDrawTest::TearDown();
  }
  RecordingTexture picture_, frame_;
};

TEST_F(BossGaugeTest, BarsThirdsAndFade) {
  struct Case {
    i32 hp, maxHp;
    f32 bossY, playerY;
    std::vector<i32> bars;
    u32 alpha;
  };
  // A bar stands for a third of the full hit points and is 200 pixels long. With 3000 a third is
  // 1000, so 2500 gives 200, 200 and 500 / 1000 * 200 = 100. 999 gives 199.8, cut to 199. Exactly
  // 1000 fills one bar and starts a second of length 0, yet a full 3000 does not start a fourth.
  // The fade includes its limit: a boss at y 100 is 240 - 100 = 140 pixels from the top and fades,
  // at 99 it does not.
  const Case cases[] = {
      {2500, 3000, 0.0f, 0.0f, {200, 200, 100}, 255},
      {3000, 3000, 0.0f, 0.0f, {200, 200, 200}, 255},
      {999, 3000, 0.0f, 0.0f, {199}, 255},
      {1000, 3000, 0.0f, 0.0f, {200, 0}, 255},
      {0, 3000, 0.0f, 0.0f, {0}, 255},
      {2500, 3000, 100.0f, 0.0f, {200, 200, 100}, 64},   // within 140 pixels of the top
      {2500, 3000, 99.0f, 0.0f, {200, 200, 100}, 255},
      {2500, 3000, 0.0f, 80.5f, {200, 200, 100}, 64},    // the heroine high up
      {2, 2, 0.0f, 0.0f, {}, 255},                        // a third of 0: no bars
  };
  for (const Case& c : cases) {
    Clear();
    picture_.drawn.clear();
    frame_.drawn.clear();
    AddPlayer(0.0f, c.playerY);
    // An ordinary enemy comes first, so the boss is at index 1 and has to be found by its id.
    Add(100);
    const i32 b = Add(BossUniqueId);
    E(b).hp = c.hp;
    E(b).maxHp = c.maxHp;
    E(b).position[1] = c.bossY;
    BossGaugeDraw();
    SCOPED_TRACE(testing::Message() << "hp " << c.hp << "/" << c.maxHp << " boss y " << c.bossY);
    const u32 colour = (c.alpha << 24) | 0xFFFFFFu;
    ASSERT_EQ(picture_.drawn.size(), 1u);
    EXPECT_EQ(picture_.drawn[0].how, "draw");
    EXPECT_EQ(picture_.drawn[0].destination.left, 362);
    EXPECT_EQ(picture_.drawn[0].destination.right, 618);
    EXPECT_EQ(picture_.drawn[0].destination.bottom, 100);
    EXPECT_EQ(picture_.drawn[0].source.right, 511);
    EXPECT_EQ(picture_.drawn[0].source.bottom, 199);
    EXPECT_EQ(picture_.drawn[0].colour, colour);
    // The same texture supplies the bars and one overlay drawn after them, hence one more than the
    // number of bars. With no bars the overlay is still there.
    ASSERT_EQ(frame_.drawn.size(), c.bars.size() + 1);
    for (size_t k = 0; k < c.bars.size(); ++k) {
      const RecordingTexture::Drawn& d = frame_.drawn[k];
      const i32 w = c.bars[k], row = 200 + 32 * (i32)k;
      EXPECT_EQ(d.how, "quad");
      // The right end stays fixed and the bar shortens from the left, with the lower edge 8 pixels
      // further left than the upper. For w = 100 the top runs from 491 to 591 and the bottom from
      // 483 to 583. The source is read at two texels per pixel, here from 200 to 400, so the
      // picture is cut off and not squeezed.
      const i32 corners[8] = {591 - w, 30, 591, 30, 583, 48, 583 - w, 48};
      for (int j = 0; j < 8; ++j) EXPECT_EQ(d.corners[j], corners[j]) << "bar " << k;
      EXPECT_EQ(d.source.left, 400 - 2 * w);
      EXPECT_EQ(d.source.top, row);
      EXPECT_EQ(d.source.right, 400);
      EXPECT_EQ(d.source.bottom, row + 31);
      EXPECT_EQ(d.colour, colour);
      EXPECT_EQ(d.blend, (u32)BLEND_NORMAL);
    }
    const RecordingTexture::Drawn& overlay = frame_.drawn.back();
    EXPECT_EQ(overlay.how, "draw");
    EXPECT_EQ(overlay.destination.left, 362);
    EXPECT_EQ(overlay.source.bottom, 199);
    EXPECT_EQ(overlay.colour, colour);
  }
}

TEST_F(BossGaugeTest, NothingWithoutBossOrFlagAndALostHeroineIsLogged) {
  AddPlayer();
  Add(100);
  // No boss is in the table yet, so this call must leave both recordings empty, as must the later
  // one with the flag off.
  BossGaugeDraw();
  const i32 b = Add(BossUniqueId);
  E(b).hp = E(b).maxHp = 300;
  gPlayState.bossGaugeShown = 0;
  BossGaugeDraw();
  EXPECT_TRUE(picture_.drawn.empty() && frame_.drawn.empty());
  gPlayState.bossGaugeShown = 1;
  std::vector<PlayerRecord>().swap(PlayerList);
  BossGaugeDraw();
  // A missing heroine is reported but does not stop the gauge. 300 of 300 hit points give three
  // full bars, and the overlay makes four draws.
  EXPECT_EQ(LogCount("▲マニュアルプレイヤーをロストしました。\n"), 1u);
  EXPECT_EQ(picture_.drawn.size(), 1u);
  EXPECT_EQ(frame_.drawn.size(), 4u);
}

TEST_F(EnemyDrawTest, PulsesOfTheGlowPair) {
  struct Case {
    i32 frame;
    f32 a, b;
  };
  // The values fit a sine with a period of 50 frames: 0.85 with a swing of 0.15 for A, 0.75 with a
  // swing of 0.25 for B. Frames 12 and 37 lie next to the peak and the trough.
  const Case cases[] = {{0, 0.85f, 0.75f}, {12, 0.9997f, 0.9995f}, {37, 0.7003f, 0.5005f}, {50, 0.85f, 0.75f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(PulseA(c.frame), c.a, 1e-4) << c.frame;
    EXPECT_NEAR(PulseB(c.frame), c.b, 1e-4) << c.frame;
  }
  EXPECT_EQ(PulseA(0), 0.85f);
  // Frame 100 is two whole periods on and must give the middle value exactly, without rounding
  // drift.
  EXPECT_EQ(PulseB(100), 0.75f);
}

TEST_F(EnemyDrawTest, SpriteLayerStepsAndTurns) {
  Fill(7, 3);
  SpriteLayer layer = SpriteAt(10.0f, 20.0f);
  SpriteColour(&layer, 0.5f, 0.25f, 0.75f, 1.0f);
  SpriteScale(&layer, 2.0f, 3.0f, 4.0f);
  SpriteRotate(&layer, 1.0f);
  SpriteTurnX180(&layer);
  // A flag of 0 must add no turn, which is why the expected list below has four turns for five
  // turning calls.
  MirrorTurn(&layer, 0);
  MirrorTurn(&layer, 1);
  MirrorTurnX(&layer, 1);
  SpriteLayerDraw(7, 2, layer);
  SpriteLayerDraw(7, 3, layer);   // a frame the set does not have
  SpriteLayerDraw(300, 0, layer);  // nor a set the table does not have
  ASSERT_EQ(DrawnLayers().size(), 1u);
  const DrawnLayer& d = DrawnLayers()[0];
  EXPECT_EQ(d.frame, 2);
  EXPECT_TRUE(d.coloured);
  EXPECT_EQ(d.alpha, 0.5f);
  EXPECT_EQ(d.red, 0.25f);
  EXPECT_EQ(d.green, 0.75f);
  EXPECT_EQ(d.blue, 1.0f);
  EXPECT_EQ(d.sx, 2.0f);
  EXPECT_EQ(d.sz, 4.0f);
  EXPECT_EQ(d.x, 10.0f);
  EXPECT_EQ(d.y, 20.0f);
  EXPECT_EQ(d.z, 0.0f);
  // Turns are kept in the order of the calls, and that order matters because rotations about
  // different axes do not commute.
  EXPECT_EQ(d.turns, TurnZ(1.0f) + " x32768 y" + HalfTurn() + " x" + HalfTurn());
  EXPECT_EQ(HalfTurn(), "32767");
  // U turns below a quarter turn either way, U' beyond it; neither exactly at it.
  struct Case {
    f32 angle;
    bool u, uPrime;
  };
  // The limit is strict on both sides: 1.5 is inside and 2.0 beyond, while 1.5707964 belongs to
  // neither, so there neither function adds a turn.
  const Case cases[] = {{0.0f, true, false},       {1.5f, true, false},  {-1.5f, true, false},
                        {1.5707964f, false, false}, {-1.5707964f, false, false}, {2.0f, false, true},
                        {-3.0f, false, true}};
  for (const Case& c : cases) {
    SpriteLayer u = SpriteAt(0.0f, 0.0f);
    SpriteTurnU(&u, c.angle);
    EXPECT_EQ(u.turnCount, c.u ? 1 : 0) << c.angle;
    SpriteLayer v = SpriteAt(0.0f, 0.0f);
    SpriteTurnUPrime(&v, c.angle);
    EXPECT_EQ(v.turnCount, c.uPrime ? 1 : 0) << c.angle;
  }
}

TEST_F(EnemyDrawTest, GlowPairAndTheColourKeptOnTheModel) {
  Fill(7, 3);
  gPlayState.frameIndex = 12;
  SpriteLayer base = SpriteAt(5.0f, 6.0f);
  SpriteShade(&base, 0.4f);
  SpriteScale(&base, 0.5f, 0.5f, 0.5f);
  SpriteRotate(&base, 0.25f);
  SpriteLayerDraw(7, 0, base);
  // The pair takes position, scale and turn from the base layer but replaces its colour: shade 0.3
  // instead of 0.4, with alpha from PulseA for the first and PulseB for the second. It must also
  // put the blend mode back to normal.
  GlowPair(7, 1, 2, base, 0.3f);
  ASSERT_EQ(DrawnLayers().size(), 3u);
  EXPECT_EQ(Frames(DrawnLayers()), "0N 1A 2A");
  EXPECT_EQ(CurrentBlendMode(), (u32)BLEND_NORMAL);
  for (size_t k = 1; k < 3; ++k) {
    const DrawnLayer& g = DrawnLayers()[k];
    EXPECT_EQ(g.alpha, k == 1 ? PulseA(12) : PulseB(12));
    EXPECT_EQ(g.red, 0.3f);
    EXPECT_EQ(g.sx, 0.5f);
    EXPECT_EQ(g.x, 5.0f);
    EXPECT_EQ(g.turns, TurnZ(0.25f));
  }
  // A layer without a colour shows the colour the model last had.
  SpriteLayerDraw(7, 0, SpriteAt(0.0f, 0.0f));
  EXPECT_FALSE(DrawnLayers().back().coloured);
  // Plane 0 was last coloured by the base layer. The glow used planes 1 and 2, so its 0.3 does not
  // show here.
  EXPECT_EQ(DrawnLayers().back().red, 0.4f);
}
