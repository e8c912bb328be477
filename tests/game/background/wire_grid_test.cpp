// The wire-grid boxes 00, 05 and 09: the angles and their wrap, the glow's alpha, the pass-1
// draw (walls, floors, blend modes, camera, light) and the pass that draws nothing.
#include <cmath>

#include "background_fixture.h"
#include "engine/random.h"
#include "game/background/background00.h"
#include "game/background/background05.h"
#include "game/background/background09.h"

namespace {

struct Box {
  BackgroundNumber number;
  WireGridState* state;
  f32 glowFactor;
  bool dimsWithSlow;
};
const Box kBoxes[] = {
    {0, &gBackground00, 0.5f, true},
    {5, &gBackground05, 0.0f, false},
    {9, &gBackground09, 0.5f, false},
};

// The alpha of the colour a draw's vertices carry (the glow set is coloured per frame).
u32 VertexAlpha(const ModelDraw& d) {
  if (d.vertices.size() < 16) return 0xFFFFFFFF;
  u32 colour;
  std::memcpy(&colour, d.vertices.data() + 12, 4);
  return colour >> 24;
}

class WireGrid : public BackgroundFixture {};

TEST_F(WireGrid, AnglesStepAndWrapAbovePi) {
  for (const Box& box : kBoxes) {
    WireGridState& s = *box.state;
    s.pulsePhase = 0.0f;
    BackgroundStart((i32)box.number);
    // Exactly pi does not wrap; the next step goes past and comes back by 2 pi.
    s.turnAngle = 3.1415927f - 0.0025f;
    s.nodAngle = 0.1f;
    s.pulsePhase = 3.1415927f;
    BackgroundUpdateAll();
    EXPECT_EQ(s.turnAngle, 3.1415927f - 0.0025f + 0.0025f) << box.number;
    EXPECT_EQ(s.nodAngle, 0.1f + 0.005f) << box.number;
    EXPECT_EQ(s.pulsePhase, 3.1415927f + 0.05f - 6.2831855f) << box.number;
    const f32 turn = s.turnAngle;
    BackgroundUpdateAll();
    if (turn > 3.1415927f - 0.0025f) {
      EXPECT_EQ(s.turnAngle, turn + 0.0025f - 6.2831855f) << box.number;
    }
    EXPECT_GT(s.turnAngle, -3.1415927f);
    EXPECT_LE(s.turnAngle, 3.1415927f);
    // A new start turns and nods from 0 again but keeps the pulse where it was.
    const f32 pulse = s.pulsePhase;
    BackgroundStopAll();
    BackgroundStart((i32)box.number);
    EXPECT_EQ(s.turnAngle, 0.0f);
    EXPECT_EQ(s.nodAngle, 0.0f);
    EXPECT_EQ(s.pulsePhase, pulse);
    BackgroundStopAll();
  }
}

TEST_F(WireGrid, PassOneDrawsTheBoxThenItsGlow) {
  for (const Box& box : kBoxes) {
    WireGridState& s = *box.state;
    s.pulsePhase = 1.0f - 0.05f;
    BackgroundStart((i32)box.number);
    // Every draw reaches the device, also the walls behind the camera.
    for (Model* m : {s.normalWall, s.normalFloor, s.glowWall, s.glowFloor}) m->SetFrustumCull(0, -1);
    s.turnAngle = 0.3f - 0.0025f;
    s.nodAngle = 0.4f - 0.005f;
    BackgroundUpdateAll();
    const f32 turn = s.turnAngle, nod = s.nodAngle;
    const f32 alpha = (std::sin(s.pulsePhase) + 1.0f) * box.glowFactor;
    gSlow = SlowState{1, 0.5f, 100};
    SetRenderState(DRS_CULLMODE, DCULL_CW);
    ClearCalls();
    DrawPass(1);
    EXPECT_EQ(StateValue(DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(StateValue(DRS_SRCBLEND), (u32)DBLEND_SRCALPHA);
    EXPECT_EQ(StateValue(DRS_ZENABLE), 1u);
    EXPECT_EQ(StateValue(DRS_ZWRITEENABLE), 1u);
    EXPECT_EQ(FirstStateValue(DRS_FOGENABLE), 1u) << "the meshes then set their own";
    EXPECT_EQ(StateValue(DRS_CULLMODE), (u32)DCULL_CW) << "left as the cache held it";
    EXPECT_EQ(StateValue(DRS_DESTBLEND), (u32)DBLEND_ONE) << "the glow set last";
    EXPECT_EQ(LightTable.enabled[0], 1u);
    // Only the tutorial's box dims with slow motion.
    const f32 light = box.dimsWithSlow ? 0.5f : 1.0f;
    EXPECT_EQ(LightTable.ambient, light) << box.number;
    EXPECT_EQ(gScreenView.lightRed, 1.0f);
    Camera* cam = gScreenView.camera;
    EXPECT_EQ(cam->fieldOfView, 30.0f * 6.2831855f * 0.0027777778f) << "30 degrees";
    EXPECT_EQ(cam->nearPlane, 1.0f);
    EXPECT_EQ(cam->farPlane, 2000.0f);
    EXPECT_EQ(cam->aspect, 1.333f);
    EXPECT_EQ(cam->position.x, 0.0f);
    EXPECT_EQ(cam->position.y, 0.0f);
    EXPECT_EQ(cam->position.z, 0.0f);
    const f32 ty = 5.0f * std::sin(nod), len = std::sqrt(ty * ty + 100.0f);
    EXPECT_NEAR(cam->front.y, ty / len, 1e-6) << box.number;
    EXPECT_NEAR(cam->front.z, 10.0f / len, 1e-6);

    std::vector<ModelDraw> draws = ModelDraws();
    ASSERT_EQ(draws.size(), 12u) << box.number;
    const f32 angles[4] = {turn, turn + 1.5707964f, turn - 1.5707964f, turn + 3.1415927f};
    for (int set = 0; set < 2; ++set) {
      const u32 blend = set == 0 ? DBLEND_INVSRCALPHA : DBLEND_ONE;
      for (int i = 0; i < 6; ++i) {
        const ModelDraw& d = draws[(size_t)(set * 6 + i)];
        const Matrix& w = d.world;
        EXPECT_EQ(d.destBlend, blend) << box.number << " draw " << set * 6 + i;
        const f32 a = i < 4 ? angles[i] : turn;
        // Turned about y by a (through the engine's angle units), then placed.
        EXPECT_NEAR(w.m[0], std::cos(a), 2e-4) << i;
        EXPECT_NEAR(w.m[2], -std::sin(a), 2e-4) << i;
        EXPECT_NEAR(w.m[8], std::sin(a), 2e-4) << i;
        EXPECT_NEAR(w.m[5], 1.0f, 1e-6) << i;
        if (i < 4) {
          EXPECT_FLOAT_EQ(w.m[12], 300.0f * std::sin(a)) << i;
          EXPECT_FLOAT_EQ(w.m[13], 0.0f) << i;
          EXPECT_FLOAT_EQ(w.m[14], 300.0f * std::cos(a)) << i;
        } else {
          EXPECT_EQ(w.m[12], 0.0f);
          EXPECT_EQ(w.m[13], i == 4 ? 300.0f : -300.0f);
          EXPECT_EQ(w.m[14], 0.0f);
        }
        if (set == 1) {
          EXPECT_EQ(VertexAlpha(d), (u32)(alpha * 255.0f + 0.5f)) << box.number;
        }
      }
    }
    if (box.glowFactor == 0.0f) {
      EXPECT_EQ(VertexAlpha(draws[6]), 0u) << "the glow adds nothing";
    }

    ClearCalls();
    DrawPass(0);
    DrawPass(3);
    EXPECT_TRUE(ModelDraws().empty()) << "only pass 1 draws";
    EXPECT_TRUE(Calls(RecCall::SetRenderState).empty());
    gSlow = SlowState{0, 1.0f, 0};
    BackgroundStopAll();
  }
}

}  // namespace
