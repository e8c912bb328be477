// Which frame each action draws, how it is turned, and the aura.
#include "game/effect/effect.h"
#include "game/player/damage.h"
#include "game/player/fuse.h"
#include "game/player/hyper.h"
#include "game/player/movement.h"
#include "game/shell/geometry.h"
#include "player_fixture.h"

namespace {

class Draws : public PlayerTest {
 protected:
  // The draw functions are called here without a Frame, so the held directions are written
  // straight into the input state. The reset first drops what the previous case held.
  void Hold(const std::vector<u32>& words) {
    gPlayState.input = InputState{};
    for (u32 w : words) gPlayState.input.state[w] = 2;
  }
  // The fake model logs a turn as text, so the expected half turn goes through the same conversion
  // and must match character for character.
  const std::string kHalfTurn = std::to_string(RadianToAngle(kPi));
};

// Stance 0 picks among motions 8, 9 and 10, stance 1 among 5, 6 and 7: neutral, toward her facing,
// away from it. Up counts as toward and down as away when she faces right, and the reverse when
// she faces left. A sideways direction wins over a vertical one: up with left at aim pi gives 7,
// though up alone would mean toward.
TEST_F(Draws, NeutralPoseFollowsTheStickSeenFromHerFacing) {
  struct Case {
    u8 stance;
    f32 aim;  // pi faces the screen's right, 0 the left (mirrored)
    std::vector<u32> held;
    i32 motion;
  } cases[] = {
      {0, kPi, {}, 8},
      {1, kPi, {}, 5},
      {0, kPi, {INPUT_STATE_RIGHT}, 9},
      {0, 0.0f, {INPUT_STATE_RIGHT}, 10},
      {1, kPi, {INPUT_STATE_UP, INPUT_STATE_LEFT}, 7},
      {1, 0.0f, {INPUT_STATE_UP, INPUT_STATE_LEFT}, 6},
      {0, kPi, {INPUT_STATE_UP}, 9},
      {0, 0.0f, {INPUT_STATE_UP}, 10},
      {1, kPi, {INPUT_STATE_LEFT}, 7},
      {1, 0.0f, {INPUT_STATE_DOWN}, 6},
      {0, kPi, {INPUT_STATE_DOWN}, 10},
      {0, kPi, {INPUT_STATE_RIGHT, INPUT_STATE_DOWN}, 9},  // the first line that applies
  };
  for (const Case& c : cases) {
    FakeModel* fakes[11] = {};
    for (i32 m = 5; m <= 10; ++m) fakes[m] = Fake(m, 1);
    P().battleStance = c.stance;
    P().aimAngle = c.aim;
    P().actionFrame = 7;  // cell 1
    Hold(c.held);
    NeutralDraw(0);
    // All six motions are checked, not just the expected one, so a second pose drawn on top of the
    // right one fails too.
    for (i32 m = 5; m <= 10; ++m) {
      const bool drawn = !fakes[m]->calls.empty();
      EXPECT_EQ(drawn, m == c.motion) << "stance " << (int)c.stance << " aim " << c.aim << " motion " << m;
    }
    const std::vector<std::string> mirrored = {"color", "reset", "z" + kHalfTurn, "x" + kHalfTurn, "position", "update", "draw"};
    const std::vector<std::string> plain = {"color", "reset", "position", "update", "draw"};
    EXPECT_EQ(fakes[c.motion]->calls, c.aim == 0.0f ? mirrored : plain);
  }
  // A script's pose stands in for the base motion when no direction is held.
  FakeModel* pose = Fake(7, 0);
  // The last case left stance 0, whose own base motion is 8, so a draw of motion 7 can only come
  // from the override.
  P().poseOverride = 7;
  P().actionFrame = 0;
  Hold({});
  NeutralDraw(0);
  EXPECT_FALSE(pose->calls.empty());
}

// The mirror applies while the aim is within a quarter turn of 0: -1.5 is just inside pi/2 (about
// 1.571) and is mirrored, 2.0 and -2.0 are outside and are not.
TEST_F(Draws, FrameDrawTurnsToTheAimMirrorsFacingLeftAndLeavesAnAfterImage) {
  struct Case {
    f32 aim, speed;
    bool mirror;
  } cases[] = {{0.5f, 0.0f, true}, {2.0f, 3.0f, false}, {-1.5f, 1.0f, true}, {-2.0f, 0.0f, false}};
  for (const Case& c : cases) {
    RecordedServiceCalls().clear();
    FakeModel* m = Fake(11, 0);
    P().aimAngle = c.aim;
    P().speed = c.speed;
    P().position = {12.0f, 34.0f, 0.0f};
    P().action = 11;
    P().actionFrame = 0;
    DamageDraw(0);
    std::vector<std::string> expected = {"color", "reset", "z" + std::to_string(RadianToAngle(c.aim + kPi))};
    if (c.mirror) expected.push_back("x" + kHalfTurn);
    for (const char* s : {"position", "update", "draw"}) expected.push_back(s);
    EXPECT_EQ(m->calls, expected) << c.aim;
    EXPECT_EQ(m->x, 12.0f);
    auto images = ServiceCallsNamed("modelBlur");
    // The after-image depends on speed alone: the cases at 3.0 and 1.0 leave one, those at 0 leave
    // none.
    ASSERT_EQ(images.size(), c.speed > 0.0f ? 1u : 0u) << c.aim;
    if (!images.empty()) {
      EXPECT_EQ(images[0].model, m);
      EXPECT_EQ(images[0].flip, 1);
      EXPECT_EQ(images[0].angle, c.aim);
    }
    // The fuse draw shows the dash frames turned the same way but never mirrored.
    FakeModel* dash = Fake(14, 0);
    P().actionFrame = 0;
    FuseDraw(0);
    // Element 2 is the z turn built above, reused because both draws turn by the aim plus pi. The
    // action is still 11 here, so the frame set comes from the draw function and not from the
    // record's action.
    EXPECT_EQ(dash->calls, (std::vector<std::string>{"color", "reset", expected[2], "position", "update", "draw"}));
  }
}

// The hyper pose holds a cell for three frames, plays 0 to 5 once and then repeats 2 to 5: frame
// 17 is 17 / 3 = 5, frame 18 goes back to 2, and twelve frames later frame 30 is at 2 again.
TEST_F(Draws, AnimationCellsOfTheHyperPoseDefeatAndDash) {
  struct Case {
    ActionDrawFunction draw;
    i32 set, frame, cell;  // cell -1: nothing drawn
  } cases[] = {
      {HyperStartDraw, 16, 0, 0},   {HyperStartDraw, 16, 17, 5},  {HyperStartDraw, 16, 18, 2},
      {HyperStartDraw, 16, 27, 5},  {HyperStartDraw, 16, 30, 2},  {DefeatDraw, 11, 0, 4},
      {DefeatDraw, 11, 2, 0},       {DefeatDraw, 11, 4, 5},       {DefeatDraw, 11, 99, 0},
      {DefeatDraw, 11, 100, -1},    {DashDraw, 14, 23, 5},        {DashDraw, 14, 24, 0},
      {HoldDraw, 13, 19, 3},        {StandForwardDraw, 6, 20, 0}, {RiseDraw, 17, 40, 0},
  };
  for (const Case& c : cases) {
    std::vector<FakeModel*> fakes;
    // Eight cells are faked although the highest one expected is 5, so a loop that runs one cell
    // too far is reported as cell 6 instead of going unnoticed.
    for (i32 k = 0; k < 8; ++k) fakes.push_back(Fake(c.set, k));
    P().actionFrame = c.frame;
    c.draw(0);
    i32 drawn = -1;
    for (i32 k = 0; k < 8; ++k)
      if (!fakes[(size_t)k]->calls.empty()) drawn = k;
    EXPECT_EQ(drawn, c.cell) << "set " << c.set << " frame " << c.frame;
  }
}

TEST_F(Draws, DashAwayFromTheTargetShowsTheBackDashFrames) {
  EnemyTable = {Enemy(800, 100.0f, 0.0f)};  // beyond her on world x
  // One update is needed to take the lock on the enemy; the draw then compares her aim with the
  // direction of that target.
  Frame(0);
  ASSERT_EQ(P().lockedTargets.size(), 1u);
  struct Case {
    u8 stance;
    f32 aim;
    bool back;
    u8 flip;
  } cases[] = {{1, kPi, true, 1}, {1, 0.0f, false, 1}, {0, kPi, false, 0}};
  // With the target at x 100, aim pi points away from it and aim 0 toward it. Only stance 1 with
  // the aim away shows set 15; stance 0 keeps the plain dash even when facing away.
  for (const Case& c : cases) {
    RecordedServiceCalls().clear();
    FakeModel* dash = Fake(14, 0);
    FakeModel* back = Fake(15, 0);
    P().battleStance = c.stance;
    P().aimAngle = c.aim;
    P().speed = 5.0f;
    P().actionFrame = 0;
    DashDraw(0);
    EXPECT_EQ(!back->calls.empty(), c.back) << (int)c.stance << " " << c.aim;
    EXPECT_EQ(!dash->calls.empty(), !c.back);
    if (c.back) {
      // The back frames get a half turn about y where other draws may mirror about x, and their
      // after-image angle is turned by pi to match.
      EXPECT_EQ(back->calls, (std::vector<std::string>{"color", "reset", "z" + std::to_string(RadianToAngle(c.aim + kPi)),
                                                       "y" + kHalfTurn, "position", "update", "draw"}));
    }
    auto images = ServiceCallsNamed("modelBlur");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].flip, c.flip);
    EXPECT_FLOAT_EQ(images[0].angle, c.back ? AngleWrapped(c.aim + kPi) : c.aim);
  }
}

TEST_F(Draws, ListDrawSetsTheSpriteStatesAndDrawsEveryRecordInOrder) {
  // Start from the opposite states so that every one of them reaches the device.
  SetRenderState(DRS_ZWRITEENABLE, 1);
  SetRenderState(DRS_ZENABLE, 1);
  SetRenderState(DRS_FOGENABLE, 1);
  SetRenderState(DRS_ALPHABLENDENABLE, 0);
  SetBlendMode(BLEND_ADD);
  // Static because the draw table takes a lambda without captures, which can still reach a static
  // local. It outlives the test, hence the clear.
  static std::vector<i32> order;
  order.clear();
  ActionTable.draw[45] = [](i32 i) { order.push_back(i); };
  PlayerAddDecoy();
  P(0).action = 45;
  P(1).action = 45;
  PlayerAddDecoy();
  P(2).action = 5;  // no draw entry: skipped
  // Drops the state calls made by the set-up above, so that only those of the list draw can
  // satisfy the checks.
  PlatformRecordingCalls().clear();
  PlayerListDraw();
  EXPECT_EQ(order, (std::vector<i32>{0, 1}));
  const auto states = StateCalls();
  auto has = [&](u32 state, u32 value) {
    return std::find(states.begin(), states.end(), std::make_pair(state, value)) != states.end();
  };
  EXPECT_TRUE(has(DRS_ZWRITEENABLE, 0));
  EXPECT_TRUE(has(DRS_ZENABLE, 0));
  EXPECT_TRUE(has(DRS_FOGENABLE, 0));
  EXPECT_TRUE(has(DRS_ALPHABLENDENABLE, 1));
  const RenderStateCache& cache = GetRenderStateCache();
  // Normal blending is set only now, after the recorded states were copied, to read its
  // destination factor from the cache without adding to the evidence.
  SetBlendMode(BLEND_NORMAL);
  // Add and Normal share their source factor; the destination factor tells them apart.
  EXPECT_TRUE(has(DRS_DESTBLEND, cache.renderStates[DRS_DESTBLEND]));
}

TEST_F(Draws, AuraDrawsTheShieldCellOfTheTimersSign) {
  FakeTexture shield;
  gEffectTextures.shield = &shield;
  P().hyperTimer = 100;
  // Half the drawn size is the radius times 1.15: 150 gives 172.5 around the centre 320, 240, so
  // the top is 67.5, cut to 67.
  P().auraRadius = 150.0f;
  PlayerAuraDraw();
  ASSERT_EQ(shield.drawn.size(), 1u);
  const auto& d = shield.drawn[0];
  EXPECT_EQ(d.dst.left, 147);  // 320 - 172.5, truncated
  EXPECT_EQ(d.dst.top, 67);
  EXPECT_EQ(d.dst.right, 492);
  EXPECT_EQ(d.dst.bottom, 412);
  EXPECT_EQ(d.src.left, 0);
  EXPECT_EQ(d.src.right, 199);
  EXPECT_EQ(d.colour, 0xFFFFFFFFu);
  EXPECT_EQ(d.blend, 2u);
  P().hyperTimer = -30;
  P().auraRadius = 100.0f;
  P().position = {100.0f, 0.0f, 0.0f};  // the screen's left
  // Zoom 2 halves both the offset and the size: the centre is 320 - 100 / 2 = 270 and the half
  // size 100 * 1.15 / 2 = 57.5.
  gScreenView.zoom = 2.0f;
  PlayerAuraDraw();
  ASSERT_EQ(shield.drawn.size(), 2u);
  EXPECT_EQ(shield.drawn[1].src.left, 200);
  EXPECT_EQ(shield.drawn[1].src.right, 399);
  EXPECT_EQ(shield.drawn[1].dst.left, 212);  // 270 - 57.5
  // A timer of 0 means no aura, so the count stays at the two earlier draws.
  P().hyperTimer = 0;
  PlayerAuraDraw();
  EXPECT_EQ(shield.drawn.size(), 2u);
  gEffectTextures.shield = nullptr;
}

}  // namespace
