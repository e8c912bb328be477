// The enemy draw of stage 7.
#include <cmath>

#include "engine/graphics.h"
#include "engine/present.h"
#include "game/shell/geometry.h"
#include "platform/backend.h"
#include "platform/device.h"
#include "tests/game/enemy/enemy_draw_fixture.h"

// Fills the stage's model sets and builds records for EnemyDrawStage7. Most tests look only at the
// layers DrawWith returns; ExtensionForm also starts graphics on a recording device and checks the
// order of its calls.
class StageDraw7Test : public EnemyDrawTest {
 protected:
  void SetUp() override {
    EnemyDrawTest::SetUp();
    const i32 counts[][2] = {{142, 2}, {143, 2}, {144, 10}, {145, 10}, {146, 4}, {148, 1}, {149, 6}, {150, 6},
                             {151, 6}, {152, 2}, {154, 2},  {155, 2},  {157, 6}, {158, 7}, {159, 7}, {162, 4}};
    for (const auto& c : counts) Fill(c[0], c[1]);
  }
  // Mirror is no parameter here. Age, sub step and scale are set by the tests through the returned
  // index, since they choose frames, size and brightness.
  i32 Record(i32 kind, f32 angle = 0.0f) {
    const i32 i = Add(100 + (i32)EnemyTable.size(), kind);
    E(i).position[0] = 100.0f;
    E(i).position[1] = 200.0f;
    E(i).position[2] = 30.0f;
    E(i).angle = angle;
    E(i).scaleX = 1.0f;
    E(i).scaleY = 1.0f;
    return i;
  }
};

TEST_F(StageDraw7Test, KindTable) {
  struct Case {
    i32 kind;
    std::string frames;  // all of set `set` but the 1020 core
    i32 set;
    f32 scale;                     // times sx
    f32 red, green, blue;          // the body's colour at sx 0.5 (-1: none)
  };
  // At sx 0.5 the scale also serves as brightness: most bodies are 0.5, while 1030 halves it again
  // to 0.25 and 2110 does so for green and blue only. Kinds 1070 and 1075 are drawn at twice sx,
  // which gives 1.0.
  const Case cases[] = {
      {1020, "0N 1A 1A", 143, 1.0f, 0.5f, 0.5f, 0.5f},   {1030, "0N 1A", 146, 1.0f, 0.25f, 0.25f, 0.25f},
      {1041, "0N", 148, 1.0f, 0.5f, 0.5f, 0.5f},         {1045, "0N", 148, 1.0f, 0.5f, 0.5f, 0.5f},
      {1050, "2N 7A", 144, 1.0f, 0.5f, 0.5f, 0.5f},      {1055, "2N 7A", 145, 1.0f, 0.5f, 0.5f, 0.5f},
      {1070, "1N 4A", 150, 2.0f, 0.5f, 0.5f, 0.5f},      {1075, "1N 4A", 151, 2.0f, 0.5f, 0.5f, 0.5f},
      {2000, "1N 4A", 151, 1.0f, -1.0f, 0.0f, 0.0f},     {2010, "1N 4A", 149, 1.0f, -1.0f, 0.0f, 0.0f},
      {2100, "2N 3A", 146, 1.0f, 0.5f, 0.5f, 0.5f},      {2110, "2N 3A", 146, 1.0f, 0.5f, 0.25f, 0.25f},
      {3000, "2N 3A", 162, 1.0f, 0.5f, 0.5f, 0.5f},      {3005, "0N 1A", 162, 1.0f, 0.5f, 0.5f, 0.5f},
      {1000, "", 0, 0.0f, 0.0f, 0.0f, 0.0f},             {2301, "", 0, 0.0f, 0.0f, 0.0f, 0.0f},
  };
  gPlayState.frameIndex = 100;
  for (const Case& c : cases) {
    const i32 i = Record(c.kind, 0.4f);
    E(i).scaleX = 0.5f;
    E(i).scaleY = 0.45f;  // the wheel's frame 2
    E(i).age = 4;         // (age / 3) mod 3 = 1
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage7, i);
    EXPECT_EQ(Frames(layers), c.frames) << c.kind;
    for (size_t k = 0; k < layers.size(); ++k) {
      const DrawnLayer& l = layers[k];
      // The shell's third layer has the same frame number as its second but comes from set 142,
      // which the frame string cannot show.
      EXPECT_EQ(l.set, c.kind == 1020 && k == 2 ? 142 : c.set) << c.kind;
      EXPECT_EQ(l.sx, c.scale * 0.5f) << c.kind;
      EXPECT_EQ(l.sz, c.scale * 0.5f) << c.kind;
      EXPECT_EQ(l.turns, TurnZ(0.4f)) << c.kind;
      EXPECT_EQ(l.z, 0.0f);
      if (k > 0) {
        EXPECT_EQ(l.alpha, 0.85f) << c.kind;
      }
    }
    // The kinds that draw nothing stop here, because layers[0] below would be out of range.
    if (layers.empty()) continue;
    EXPECT_EQ(layers[0].coloured, c.red >= 0.0f) << c.kind;
    if (c.red >= 0.0f) {
      EXPECT_EQ(layers[0].alpha, 1.0f);
      EXPECT_EQ(layers[0].red, c.red) << c.kind;
      EXPECT_EQ(layers[0].green, c.green) << c.kind;
      EXPECT_EQ(layers[0].blue, c.blue) << c.kind;
    }
  }
}

TEST_F(StageDraw7Test, WheelFrameFollowsScaleY) {
  struct Case {
    f32 sy;
    std::string frames;
  };
  // The frame fits sy * 5 cut to a whole number and held within 0 to 4: 0.19 gives 0, 0.45 gives
  // 2.25 and so 2, and 1.0 would give 5 but stays at 4. Below zero it is 0. The glow lies 5 frames
  // higher, so a body frame above 4 would run into the glow frames.
  const Case cases[] = {{0.0f, "0N 5A"}, {0.19f, "0N 5A"}, {0.45f, "2N 7A"}, {0.8f, "4N 9A"},
                        {1.0f, "4N 9A"}, {3.0f, "4N 9A"}, {-0.45f, "0N 5A"}, {-5.0f, "0N 5A"}};
  for (const Case& c : cases) {
    for (i32 kind : {1050, 1055}) {
      const i32 i = Record(kind);
      E(i).scaleY = c.sy;
      EXPECT_EQ(Frames(DrawWith(EnemyDrawStage7, i)), c.frames) << kind << " sy " << c.sy;
    }
  }
}

TEST_F(StageDraw7Test, RedBlueWave) {
  struct Case {
    i32 frame;
    f32 red, blue;
  };
  // Red and blue swing against each other around 0.25 with a period of 500 frames. At 125 red is 0
  // and blue 0.5, at 375 the other way round, and at 500 both are back at the start.
  const Case cases[] = {{0, 0.25f, 0.25f}, {125, 0.0f, 0.5f}, {375, 0.5f, 0.0f}, {500, 0.25f, 0.25f}};
  for (const Case& c : cases) {
    gPlayState.frameIndex = (u32)c.frame;
    const i32 i = Record(2010);
    const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage7, i);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_FALSE(layers[0].coloured);
    EXPECT_EQ(layers[1].alpha, PulseA(c.frame));
    EXPECT_NEAR(layers[1].red, c.red, 1e-6) << c.frame;
    EXPECT_EQ(layers[1].green, 0.0f);
    EXPECT_NEAR(layers[1].blue, c.blue, 1e-6) << c.frame;
    // The shell's core takes the same wave.
    const std::vector<DrawnLayer> shell = DrawWith(EnemyDrawStage7, Record(1020));
    ASSERT_EQ(shell.size(), 3u);
    // Both draws happen at the same frame counter, so the two waves must match exactly.
    EXPECT_EQ(shell[2].red, layers[1].red);
    EXPECT_EQ(shell[2].blue, layers[1].blue);
    // Of the shell's two glows only the core takes the wave; the one from its own set stays white.
    EXPECT_EQ(shell[1].red, 1.0f);
  }
  // The tentacle's body keeps the tint the boss's tentacle left on the shared plane.
  const i32 tinted = Record(1075);
  E(tinted).scaleX = 0.3f;
  DrawWith(EnemyDrawStage7, tinted);
  const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage7, Record(2000));
  // Both draws have to use the same frame. On another plane the leftover tint would not be seen.
  ASSERT_EQ(layers[0].frame, 0);
  EXPECT_FALSE(layers[0].coloured);
  EXPECT_EQ(layers[0].red, 0.3f);
}

TEST_F(StageDraw7Test, BitForm) {
  struct Case {
    i32 subStep;
    std::string frames;
  };
  // Sub steps 100, 200 and 900 choose frames 0 to 2, the other two choose 3 to 5. Here 10 falls in
  // the second group, unlike for the stage 6 bit.
  const Case cases[] = {{100, "6A 0N 1A 2A"}, {200, "6A 0N 1A 2A"}, {900, "6A 0N 1A 2A"},
                        {300, "6A 3N 4A 5A"}, {10, "6A 3N 4A 5A"}};
  for (const Case& c : cases) {
    for (i32 kind : {2300, 2350}) {
      const i32 i = Record(kind, 0.5f);
      E(i).subStep = c.subStep;
      E(i).age = 225;  // w = 1 * sx
      E(i).scaleX = 0.5f;
      E(i).scaleY = 0.5f;
      const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage7, i);
      ASSERT_EQ(Frames(layers), c.frames) << kind << " " << c.subStep;
      for (const DrawnLayer& l : layers) EXPECT_EQ(l.set, kind == 2300 ? 158 : 159);
      EXPECT_FLOAT_EQ(layers[0].sx, 1.0f);   // 4 * w * sy
      EXPECT_FLOAT_EQ(layers[0].sy, 5.0f);   // 4 * w * (4 - 3 sy)
      EXPECT_EQ(layers[0].turns, TurnZ(0.5f));
      EXPECT_EQ(layers[0].alpha, PulseA(0));
      EXPECT_FALSE(layers[1].coloured);
      for (size_t k = 1; k < 4; ++k) {
        // The inner layers are a quarter of the first: w * sy = 0.5 * 0.5 = 0.25 and w * (4 - 3 *
        // sy) = 0.5 * 2.5 = 1.25.
        EXPECT_FLOAT_EQ(layers[k].sx, 0.25f);
        EXPECT_FLOAT_EQ(layers[k].sy, 1.25f);
        EXPECT_EQ(layers[k].turns, TurnZ(0.5f + kPi));
      }
      EXPECT_EQ(layers[3].alpha, PulseB(0));
    }
  }
}

// The extension's sphere is drawn depth-tested on the recording device; the rest flat.
TEST_F(StageDraw7Test, ExtensionForm) {
  // Both backends are chosen before InitializeGraphics, so that it comes up on the recording
  // device and needs no real window or graphics card.
  PlatformSelectBackend(PlatformBackend::Headless);
  PlatformSelectDeviceBackend(PlatformDeviceBackend::Recording);
  ResetGraphicsStateForTest();
  PlatformRecordingResetFixture();
  SetWindowMode(1);
  ASSERT_EQ(InitializeGraphics(), 1u) << log_;
  // The draw starts from flat states, depth test and culling off, so the changes for the sphere
  // and the way back are both visible.
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_CULLMODE, DCULL_NONE);
  // Drops the calls made by the setup, so the list below starts with the draw's own.
  PlatformRecordingCalls().clear();
  gPlayState.frameIndex = 1125;  // B1 = 1, R1 = 0, texture offset 0.125
  const i32 i = Record(5200, 0.0f);
  E(i).scaleX = 0.5f;
  // The shown value 2 picks the pair 2 * 2 = 4 and 5 of set 157, its last two frames. An unlimited
  // 3 would ask for 6 and 7, which the set does not have.
  E(i).age = 17;  // b = 3, shown as 2
  const std::vector<DrawnLayer> layers = DrawWith(EnemyDrawStage7, i);
  std::vector<std::string> device;
  for (const RecordedCall& c : PlatformRecordingCalls()) {
    if (c.call == RecCall::Clear) {
      f32 z;
      // The recorder keeps the clear depth as raw bits in an integer field; copying the bytes
      // gives back the float, while a cast would convert the number.
      memcpy(&z, &c.c, 4);
      device.push_back("clear " + std::to_string(c.a) + " " + std::to_string(z));
    }
    if (c.call == RecCall::SetRenderState &&
        (c.a == DRS_ZENABLE || c.a == DRS_ZWRITEENABLE || c.a == DRS_CULLMODE))
      device.push_back(std::to_string(c.a) + "=" + std::to_string(c.b));
  }
  // Graphics is shut down before the checks, as a failed ASSERT leaves the test at once and would
  // skip it. The layers and the call texts are already held in local vectors.
  DestroyGraphics();
  ResetGraphicsStateForTest();
  // Depth is cleared and the three states go on for the sphere, then all three go back. If they
  // stayed on, the flat layers that follow would be tested against the sphere's depth.
  const std::vector<std::string> expected = {"clear 2 1.000000",
                                             std::to_string(DRS_ZENABLE) + "=1",
                                             std::to_string(DRS_ZWRITEENABLE) + "=1",
                                             std::to_string(DRS_CULLMODE) + "=3",
                                             std::to_string(DRS_ZENABLE) + "=0",
                                             std::to_string(DRS_ZWRITEENABLE) + "=0",
                                             std::to_string(DRS_CULLMODE) + "=1"};
  EXPECT_EQ(device, expected);
  ASSERT_EQ(layers.size(), 8u);
  struct Part {
    i32 set, frame;
    u32 blend;
    f32 x;
  };
  // The parts lie in a row along the enemy's angle. It is 0 here, so just x differs and y stays at
  // 200.
  const Part parts[] = {{152, 0, BLEND_NORMAL, 100.0f}, {152, 1, BLEND_ADD, 100.0f},   {154, 0, BLEND_NORMAL, 480.0f},
                        {155, 0, BLEND_NORMAL, 420.0f}, {155, 1, BLEND_ADD, 420.0f},   {154, 1, BLEND_ADD, 505.0f},
                        {157, 4, BLEND_NORMAL, 540.0f}, {157, 5, BLEND_ADD, 540.0f}};
  for (size_t k = 0; k < 8; ++k) {
    const DrawnLayer& l = layers[k];
    EXPECT_EQ(l.set, parts[k].set) << k;
    EXPECT_EQ(l.frame, parts[k].frame) << k;
    EXPECT_EQ(l.blend, parts[k].blend) << k;
    EXPECT_NEAR(l.x, parts[k].x, 1e-3) << k;
    EXPECT_NEAR(l.y, 200.0f, 1e-3) << k;
    EXPECT_EQ(l.z, 0.0f);
    // Only the sphere is depth-tested, with its back faces culled.
    EXPECT_EQ(l.zEnable, k == 0 ? 1u : 0u) << k;
    EXPECT_EQ(l.zWrite, k == 0 ? 1u : 0u) << k;
    EXPECT_EQ(l.cull, k == 0 ? (u32)DCULL_CCW : (u32)DCULL_NONE) << k;
    if (k > 0) {
      EXPECT_EQ(l.turns, TurnZ(0.0f)) << k;
      EXPECT_EQ(l.sx, 0.5f) << k;
      EXPECT_FALSE(l.scrolled) << k;
    }
  }
  const DrawnLayer& sphere = layers[0];
  EXPECT_EQ(sphere.sx, 0.875f);
  // The sphere is tilted about x by an eighth of a turn before the z turn, which is 0.15 short of
  // a quarter turn past the enemy's angle.
  EXPECT_EQ(sphere.turns, "x-8192 " + TurnZ(0.0f + 1.57079637f - 0.15f));
  EXPECT_TRUE(sphere.scrolled);
  EXPECT_EQ(sphere.offsetV, 0.125f);
  EXPECT_NEAR(sphere.red, 0.0f, 1e-6);
  EXPECT_EQ(sphere.blue, 0.5f);  // B1 * S
  // Bodies that take the wave multiply it by sx, 1 * 0.5 = 0.5, while these glows take it whole.
  // Set 155 stands apart: its body gets no colour and its glow stays white.
  EXPECT_EQ(layers[1].blue, 1.0f);
  EXPECT_EQ(layers[2].blue, 0.5f);
  EXPECT_FALSE(layers[3].coloured);
  EXPECT_EQ(layers[4].alpha, PulseA(1125));
  EXPECT_EQ(layers[4].red, 1.0f);
  EXPECT_EQ(layers[5].blue, 1.0f);
  EXPECT_FALSE(layers[6].coloured);
  EXPECT_EQ(layers[7].blue, 1.0f);
}
