// Background 80 (the snowy sky of stage 8) and background 75 (the ending after stage 7, on the
// same sky) on the recording device: cloud turns, the snow's draws from the generator, the
// white-out and slow dim, the ending's timeline, the heroine it moves, and the staff roll.
#include <cmath>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/render_state.h"
#include "game/background/background75.h"
#include "game/background/background80.h"
#include "game/background/staff_roll.h"
#include "snow_canyon_fixture.h"

namespace {

const char kLostPlayer[] = "▲マニュアルプレイヤーをロストしました。\n";

class SnowySky : public SnowCanyonFixture {
 protected:
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Counts repeats of a line, which a plain search for it cannot: the ending must log the loss on
  // each update, not just once.
  static size_t Count(const std::string& text, const std::string& line) {
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
  }
  static u32 AlphaOf(u32 colour) { return colour >> 24; }
};

TEST_F(SnowySky, CloudLayersTurnAtTheirOwnSpeeds) {
  // Even and odd layers form two series: the even ones start at 0.00025 and gain 0.000105 each,
  // the odd ones start at 0.00006125 and gain 0.0000725. Neighbouring layers therefore slide over
  // each other.
  const f32 speeds[11] = {0.00025f,    0.00006125f, 0.000355f, 0.00013375f, 0.00046f,  0.00020625f,
                          0.000565f,   0.00027875f, 0.00067f,  0.00035125f, 0.000775f};
  for (i32 k = 0; k < 11; ++k) EXPECT_NEAR(Background80CloudSpeed(k), speeds[k], 1e-9f) << k;
  BackgroundStart(80);
  Background80State& s = gBackground80;
  Frame();
  for (i32 k = 0; k < 11; ++k) EXPECT_EQ(s.cloudAngles[k], -Background80CloudSpeed(k)) << k;
  // The fastest layer wraps by 2 pi once below -pi.
  s.cloudAngles[10] = -3.1414f;
  Frame();
  // -3.1414 less the layer's 0.000775 is about -3.14218, below -pi; adding 2 pi gives about 3.141.
  EXPECT_GT(s.cloudAngles[10], 3.0f);
}

TEST_F(SnowySky, SnowFallsAsOneColumnUntilTheFirstReseed) {
  BackgroundStart(80);
  Background80State& s = gBackground80;
  // The values checked below fit a fall of 10 an update from 2500: 251 updates end at exactly -10,
  // which is not yet past the limit. All flakes still share one point.
  Frames(251);
  for (i32 i = 0; i < Background80FlakeCount; ++i) {
    ASSERT_EQ(s.flakePositions[i].y, -10.0f) << i;
    ASSERT_EQ(s.flakePositions[i].x, 0.0f) << i;
    ASSERT_EQ(s.flakePositions[i].z, 125.5f) << "0.5 a frame toward +z";
  }
  // On update 252 every flake passes -10 and starts again at 2500 with five draws of its own.
  const u32 state = CrtRandState();
  Frame();
  // Rewinding to the saved state replays the update's draws, which must be taken flake by flake in
  // the order x, z, vy, vx, vz. The height is exactly 2500, so a flake does not also fall in the
  // update that restarts it.
  CrtSrand(state);
  for (i32 i = 0; i < Background80FlakeCount; ++i) {
    const f32 x = GetRandomFloat(-750.0f, 750.0f);
    const f32 z = GetRandomFloat(-750.0f, 750.0f);
    const f32 vy = GetRandomFloat(-5.0f, 5.0f);
    const f32 vx = GetRandomFloat(-0.25f, 0.25f);
    const f32 vz = GetRandomFloat(-0.25f, 0.25f);
    ASSERT_EQ(s.flakePositions[i].y, 2500.0f) << i;
    ASSERT_EQ(s.flakePositions[i].x, x) << i;
    ASSERT_EQ(s.flakePositions[i].z, z) << i;
    ASSERT_EQ(s.flakeVelocities[i].y, vy) << i;
    ASSERT_EQ(s.flakeVelocities[i].x, vx) << i;
    ASSERT_EQ(s.flakeVelocities[i].z, vz) << i;
  }

  // The script's reset spreads them over the whole fall, six draws a flake: y, x, z, then drift.
  CrtSrand(99);
  Background80ResetSnow();
  const u32 afterReset = CrtRandState();
  CrtSrand(99);
  const f32 y = GetRandomFloat(0.0f, 2500.0f);
  const f32 x = GetRandomFloat(-750.0f, 750.0f);
  const f32 z = GetRandomFloat(-750.0f, 750.0f);
  const f32 vy = GetRandomFloat(-5.0f, 5.0f);
  EXPECT_EQ(s.flakePositions[0].y, y);
  EXPECT_EQ(s.flakePositions[0].x, x);
  EXPECT_EQ(s.flakePositions[0].z, z);
  EXPECT_EQ(s.flakeVelocities[0].y, vy);
  // The four draws above are already taken, so counting from 4 brings the total to six a flake.
  // The range does not matter here, as each call moves the generator by one draw.
  for (int i = 4; i < 6 * Background80FlakeCount; ++i) GetRandomFloat(0.0f, 1.0f);
  EXPECT_EQ(CrtRandState(), afterReset);
}

TEST_F(SnowySky, WhiteOutHoldsElevenUpdatesAndSlowMotionDimsTheSky) {
  BackgroundStart(80);
  Background80State& s = gBackground80;
  // The 12th update takes the first 0.005 off. From 0.995 another 199 steps reach 0, so the 250
  // that follow also show that the value stops there.
  Frames(11);
  EXPECT_EQ(s.whiteOut, 1.0f);
  Frame();
  EXPECT_EQ(s.whiteOut, 0.995f);
  Frames(250);
  EXPECT_EQ(s.whiteOut, 0.0f);

  gSlow = SlowState{1, 0.5f, 100};
  int frames = 0;
  // The cap of 100 ends the loop should the dim fail to get down. Falling from 1.0 to 0.45 within
  // 23 frames means about 0.024 or more a frame.
  while (s.slowDim > 0.45f && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_LE(frames, 23);
  Frame();
  EXPECT_EQ(s.slowDim, 0.45f) << "the floor";
  gSlow = SlowState{0, 1.0f, 0};
  Frames(30);
  EXPECT_EQ(s.slowDim, 1.0f);
}

TEST_F(SnowySky, LayersDrawWithTheNearZeroCamera) {
  BackgroundStart(80);
  Background80State& s = gBackground80;
  // The back layer: sky and eleven clouds draw although the view-projection is singular, then
  // the flakes.
  ClearCalls();
  DrawPass(1);
  EXPECT_EQ(ModelDraws().size(), 13u);
  EXPECT_EQ(TargetClears(), (std::vector<u32>{0xFF000000u}));
  EXPECT_EQ(StateValue(DRS_FOGENABLE), 0u);
  EXPECT_EQ(StateValue(DRS_DESTBLEND), (u32)DBLEND_INVSRCALPHA);

  // The front layer: the white rectangle and the dark flakes while the white-out lasts.
  struct Case {
    f32 whiteOut;
    u32 rectAlpha;  // 0: no rectangle
    size_t flakeBatches;
  } cases[] = {{1.0f, 255, 1}, {0.5f, 127, 1}, {0.007f, 1, 0}, {0.0f, 0, 0}};
  for (const Case& c : cases) {
    s.whiteOut = c.whiteOut;
    ClearCalls();
    DrawPass(0);
    const std::vector<ScreenDraw> screen = ScreenDraws();
    if (c.rectAlpha) {
      ASSERT_EQ(screen.size(), 1u) << c.whiteOut;
      EXPECT_EQ(screen[0].colour, (c.rectAlpha << 24) | 0xFFFFFFu) << c.whiteOut;
      EXPECT_EQ(screen[0].right, 640);
      EXPECT_EQ(screen[0].bottom, 480);
    } else {
      EXPECT_TRUE(screen.empty()) << c.whiteOut;
    }
    EXPECT_EQ(ModelDraws().size(), c.flakeBatches) << c.whiteOut;
    EXPECT_EQ(StateValue(DRS_FOGENABLE), 0u);
  }
}

TEST_F(SnowySky, EndingRunsItsTimelineAndMovesTheHeroine) {
  AddHeroine(0.0f, 0.0f);
  BackgroundStart(75);
  Background75State& s = gBackground75;
  ASSERT_EQ(s.rollPieces.size(), 7u);
  // Rows come in pairs, the last update before a change and the first that shows it, and must stay
  // in rising order because the loop runs just the difference to the previous row. The checks
  // capture nothing, so they fit a plain function pointer.
  struct Milestone {
    int update;
    bool (*check)(const Background75State&);
    const char* what;
  } milestones[] = {
      {501, [](const Background75State& t) { return t.whiteOut == 1.0f && t.progress == 0.0f; }, "full white"},
      {502, [](const Background75State& t) { return t.whiteOut < 1.0f && t.progress > 0.0f; }, "the fade starts"},
      {701, [](const Background75State& t) { return t.rollPieces[0].y == 580.0f; }, "the roll still"},
      {702, [](const Background75State& t) { return t.rollPieces[0].y == 579.5f; }, "the roll moves"},
      {4501, [](const Background75State& t) { return t.blackOut == 0.0f; }, "no black yet"},
      {4502, [](const Background75State& t) { return t.blackOut == 0.005f; }, "the black-out starts"},
      {4701, [](const Background75State& t) { return t.lastPieceAlpha == 0.0f; }, "no last picture yet"},
      {4702, [](const Background75State& t) { return t.lastPieceAlpha == 0.005f; }, "the last picture"},
  };
  int done = 0;
  for (const Milestone& m : milestones) {
    Frames(m.update - done);
    done = m.update;
    EXPECT_TRUE(m.check(s)) << m.what << " at update " << m.update;
    // Zoom and heroine follow progress at each milestone: she is held at x 300 and goes from y 400
    // to -200, although she was added at (0, 0).
    EXPECT_EQ(gScreenView.zoom, 1.0f + s.progress);
    EXPECT_EQ(PlayerList[0].position.x, 300.0f);
    EXPECT_EQ(PlayerList[0].position.y, 400.0f - 600.0f * s.progress);
  }
  // At the end the zoom is 2.0 and the heroine at (300, -200).
  EXPECT_EQ(s.progress, 1.0f);
  EXPECT_EQ(gScreenView.zoom, 2.0f);
  EXPECT_EQ(PlayerList[0].position.y, -200.0f);
  EXPECT_EQ(s.endWhite, 1.0f);
  EXPECT_EQ(s.cutAlpha, 1.0f);
  EXPECT_GT(s.cutSlide, 100.0f);

  // Without the heroine every update logs her loss and the rest goes on.
  std::vector<PlayerRecord>().swap(PlayerList);
  log_.clear();
  const f32 pieceY = s.rollPieces[0].y;
  Frames(3);
  EXPECT_EQ(Count(log_, kLostPlayer), 3u);
  EXPECT_EQ(s.rollPieces[0].y, pieceY - 1.5f);
  EXPECT_EQ(gScreenView.zoom, 2.0f);
}

TEST_F(SnowySky, RollPiecesShowAtHalfSize) {
  // Source edges are inclusive, so 0 to 255 is 256 texels and shows 128 wide, 64 to each side of
  // the centre: 525 gives 461 and 589. The centre loses its fraction before that, so 525.7 and
  // 99.9 count as 525 and 99, and the top is 99 - 64 = 35.
  struct Case {
    StaffRollPiece piece;
    RECT destination;
  } cases[] = {
      {{0, 0, 0, 255, 63, 525.0f, 580.0f}, {461, 564, 589, 596}},      // 256 x 64 as 128 x 32
      {{1, 0, 0, 255, 511, 525.0f, 1280.0f}, {461, 1152, 589, 1408}},  // 256 x 512 as 128 x 256
      {{0, 256, 0, 511, 255, 525.7f, 99.9f}, {461, 35, 589, 163}},     // the centre truncated
  };
  for (const Case& c : cases) {
    const RECT r = StaffRollDestination(c.piece);
    EXPECT_EQ(r.left, c.destination.left);
    EXPECT_EQ(r.top, c.destination.top);
    EXPECT_EQ(r.right, c.destination.right);
    EXPECT_EQ(r.bottom, c.destination.bottom);
  }
}

TEST_F(SnowySky, EndingFrontLayerDrawsBandRollCutAndBlack) {
  AddHeroine(0.0f, 0.0f);
  BackgroundStart(75);
  Background75State& s = gBackground75;
  // Three different textures let the recorded draws be told apart by texture pointer.
  SwapIn(s.staffTexture, "15_font");
  SwapIn(s.staff2Texture, "15_cut0");
  SwapIn(s.cutTexture, "15_cut1");

  // The back layer: the sky at progress x slowDim, the clouds darker upward, all drawn.
  s.progress = 0.5f;
  gSlow = SlowState{1, 0.5f, 100};
  s.slowDim = 0.45f;
  ClearCalls();
  DrawPass(1);
  EXPECT_EQ(ModelDraws().size(), 13u);
  EXPECT_EQ(Alpha(s.skyModel), 0.225f);
  // The cloud layers share one model, so after the pass its material holds what the last layer
  // drawn left there; the full 1.0 belongs to the bottom one.
  EXPECT_EQ(FirstMaterial(s.cloudModel).diffuse.r, 1.0f) << "the bottom layer is drawn last";

  // Chosen so that each part of the front layer draws at once: white-out over, closing white and
  // cut half in, black and last picture full.
  s.whiteOut = 0.0f;
  s.endWhite = 0.5f;
  s.cutAlpha = 0.5f;
  s.cutSlide = 10.0f;
  s.blackOut = 1.0f;
  s.lastPieceAlpha = 1.0f;
  ClearCalls();
  DrawPass(0);
  const std::vector<ScreenDraw> draws = ScreenDraws();
  const void* staff = DeviceTexture(s.staffTexture);
  const void* staff2 = DeviceTexture(s.staff2Texture);
  const void* cut = DeviceTexture(s.cutTexture);
  // Closing white, band (gradient, solid), seven pieces, the cut, black, the last picture.
  ASSERT_EQ(draws.size(), 13u);
  EXPECT_EQ(draws[0].colour, 0x7FFFFFFFu);
  EXPECT_EQ(draws[1].left, 400) << "the gradient's left edge lies right of its right edge";
  EXPECT_EQ(draws[1].right, 250);
  EXPECT_EQ(draws[2].left, 400);
  EXPECT_EQ(draws[2].right, 640);
  EXPECT_EQ(draws[2].colour, 0xFFFFFFFFu) << "the band is solid once the white-out is over";
  // Draws 3 to 9 are the seven roll pieces: the first five take the staff texture, the last two
  // the second one.
  for (int i = 3; i < 10; ++i) {
    EXPECT_EQ(draws[i].texture, i < 8 ? staff : staff2) << i;
    EXPECT_EQ(AlphaOf(draws[i].colour), 128u) << i;
  }
  // The first piece still stands at its start, centre (525, 580), and is placed as in the
  // half-size test: 64 to each side, 16 up and down.
  EXPECT_EQ(draws[3].left, 461);
  EXPECT_EQ(draws[3].top, 580 - 16);
  EXPECT_EQ(draws[3].bottom, 580 + 16);
  EXPECT_EQ(draws[10].texture, cut);
  EXPECT_EQ(draws[10].colour, 0x7FCDCDCDu) << "grey 155 + 50, half faded in";
  EXPECT_EQ(draws[10].left, -40);
  EXPECT_EQ(draws[10].top, 130 - 360);
  EXPECT_EQ(draws[11].colour, 0xFF000000u);
  EXPECT_EQ(draws[12].texture, staff2);
  EXPECT_EQ(draws[12].left, 256);
  EXPECT_EQ(draws[12].bottom, 252);
  EXPECT_EQ(StateValue(DRS_FOGENABLE), 0u);
  EXPECT_EQ(StateValue(DRS_CULLMODE), (u32)DCULL_NONE);

  log_.clear();
  BackgroundStopAll();
  EXPECT_TRUE(Logged("-------------------------->> Background75 Exit start <<--------------------------\n", log_));
  EXPECT_TRUE(Logged("-------------------------->> Background75 Exit orver <<--------------------------\n", log_));
  EXPECT_TRUE(s.rollPieces.empty());
}

}  // namespace
