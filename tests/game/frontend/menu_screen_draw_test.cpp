// The memory view's list page and detail, the key panel's digits and the Initial scene's sky and
// choice band on the recording device.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "../../engine/device_test_util.h"
#include "engine/primitive2d.h"
#include "engine/texture.h"
#include "engine/surface.h"
#include "game/frontend/config_screen.h"
#include "game/frontend/initial.h"
#include "game/frontend/title.h"
#include "game/frontend/title_memory.h"

namespace {

struct DrawnQuad {
  i32 left, top;
  u32 colour;
  f32 u, v;             // of the first corner
  const void* texture;  // bound on stage 0, null for a fill
};

// Replays the recorded calls in order, so each quad is paired with the texture that was current
// when it was drawn. A draw whose data is not exactly four TexturedScreenVertex is left out.
std::vector<DrawnQuad> DrawnQuads() {
  std::vector<DrawnQuad> out;
  const void* bound = nullptr;
  for (const RecordedCall& c : PlatformRecordingCalls()) {
    // A binding stays in force until the next one on stage 0, so several draws in a row can share
    // it.
    if (c.call == RecCall::SetTexture && c.a == 0) bound = c.object;
    if (c.call != RecCall::Draw || c.bytes.size() != 4 * sizeof(TexturedScreenVertex)) continue;
    TexturedScreenVertex v;
    memcpy(&v, c.bytes.data(), sizeof v);
    // Adding a half and taking the floor rounds to the nearest pixel for negative positions too,
    // where a plain cast would round towards zero: -55.3 gives -55, the cast -54. The list's
    // highlight in the first column does sit at 30 - 85 = -55.
    out.push_back({(i32)std::floor(v.x + 0.5f), (i32)std::floor(v.y + 0.5f), v.colour, v.u, v.v, bound});
  }
  return out;
}

}  // namespace

class MenuScreenDraw : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Start();
    // Makes the recorded bindings carry the same pointers that Device() returns, which the tests
    // compare.
    SetDeviceTextureResolver([](Texture* t) { return t->GetD3DTexture(); });
    gTitleState = TitleState{};
    TitleState& s = gTitleState;
    // Each letter gets a texture of its own, so the pointer alone tells which letter was drawn.
    for (int i = 0; i < 75; ++i) s.letters.push_back(CreateBlankTexture(32, 32, 1, nullptr));
    s.replay = CreateBlankTexture(1024, 1024, 1, nullptr);
    s.config = CreateBlankTexture(512, 512, 1, nullptr);
  }
  void TearDown() override {
    TitleState& s = gTitleState;
    // The textures are released before the state is reset, since the reset drops the only pointers
    // to them.
    for (Texture*& t : s.letters) t->Release();
    s.replay->Release();
    s.config->Release();
    gTitleState = TitleState{};
    RecordingGraphics::TearDown();
  }
  static const void* Device(Texture* t) { return t->GetD3DTexture(); }
  static bool Has(const std::vector<DrawnQuad>& quads, const void* texture, i32 left, i32 top) {
    for (const DrawnQuad& q : quads)
      if (q.texture == texture && q.left == left && q.top == top) return true;
    return false;
  }
};

TEST_F(MenuScreenDraw, ListEntriesSitInColumnsOfThreeOnTheirPage) {
  TitleState& s = gTitleState;
  for (u32 i = 0; i < 13; ++i) {
    ReplayHeader h{};
    // Letter 73 fills the rest of the name because no entry from 0 to 12 has it as its own first
    // letter.
    for (u32& l : h.playerName) l = 73;
    h.playerName[0] = i;  // each entry's first letter is its own picture
    s.replayHeaders.push_back(h);
  }
  s.state = TITLE_MEMORY;
  s.memoryStep = MEMORY_LIST;
  s.memoryAlpha = s.memoryEntryAlpha = 1.0f;
  struct Case {
    i32 cursor;
    std::vector<i32> shown;
  } cases[] = {{4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, {12, {12}}};
  for (const Case& c : cases) {
    s.replayCursor = c.cursor;
    PlatformRecordingCalls().clear();
    TitleMemoryDraw();
    const std::vector<DrawnQuad> quads = DrawnQuads();
    for (i32 index = 0; index < 13; ++index) {
      const i32 i = index % kMemoryPageSize;
      // Entry 7 is the second in the third column: x = 30 + 150 * 2 = 330, y = 90 + 20 = 110, so
      // its letter is at (350, 100). Entry 12 takes the same place as entry 0, and only the
      // texture tells them apart.
      const i32 x = 30 + 150 * (i / 3), y = 90 + 20 * (i % 3);
      const bool shown = std::find(c.shown.begin(), c.shown.end(), index) != c.shown.end();
      EXPECT_EQ(Has(quads, Device(s.letters[(size_t)index]), x + 20, y - 10), shown) << c.cursor << " " << index;
      if (index == c.cursor) {
        EXPECT_TRUE(Has(quads, Device(s.replay), x - 85, y)) << "the highlight of " << index;
      }
    }
  }
}

TEST_F(MenuScreenDraw, KeyPanelShowsEachButtonAsTwoDigits) {
  u32 work[9] = {0, 0, 3, 3, 3, 3, 3, 3, 3};
  ConfigScreenKeyPanelDraw(gTitleState.config, 1.0f, 0, true, 25, work);
  const std::vector<DrawnQuad> quads = DrawnQuads();
  const void* picture = Device(gTitleState.config);
  for (i32 k = 0; k < 7; ++k) {
    const i32 y = 140 + 30 * k;
    // -1 marks a digit that was not found, which the assertions below turn into a failure.
    f32 units = -1.0f, tens = -1.0f;
    for (const DrawnQuad& q : quads) {
      if (q.texture != picture || q.top != y - 12) continue;
      if (q.left == 420) units = q.u;
      if (q.left == 406) tens = q.u;
    }
    ASSERT_GE(units, 0.0f) << k;
    // An offset common to both cells cancels out in the difference, so it is held to a tighter
    // tolerance than the tens cell's own position.
    ASSERT_GE(tens, 0.0f) << k;
    // "03": the units cell three digits (48 texels) right of the tens cell "0".
    EXPECT_NEAR((units - tens) * 512.0f, 48.0f, 0.01f) << k;
    EXPECT_NEAR(tens * 512.0f, 0.0f, 1.0f) << k;
  }
}

TEST_F(MenuScreenDraw, DetailOfAHeaderWithValuesOutOfRangePicksNoPicture) {
  TitleState& s = gTitleState;
  ReplayHeader h{};
  for (u32& l : h.playerName) l = 1000;
  h.mode = 7;
  h.hyperType = 9;
  // Read as a signed number this is -1, so a check of the upper bound alone would let it through.
  h.difficulty = 0xFFFFFFFFu;
  // Only a stage marked as played is given here, and its row is the one looked for at the end.
  h.played[3] = 1;
  h.rank[3] = 99;
  h.score[3] = 0x80000000u;
  for (auto& set : h.loadout)
    for (u32& w : set) w = 100000;
  s.replayHeaders.push_back(h);
  // The shared set-up does not create this picture, so the test both makes and releases it.
  s.weaponPlate = CreateBlankTexture(512, 512, 1, nullptr);
  s.state = TITLE_MEMORY;
  s.memoryStep = MEMORY_STAGE;
  s.memoryAlpha = s.memoryEntryAlpha = 1.0f;
  PlatformRecordingCalls().clear();
  TitleMemoryDraw();
  const std::vector<DrawnQuad> quads = DrawnQuads();
  s.weaponPlate->Release();
  s.weaponPlate = nullptr;
  for (const DrawnQuad& q : quads) {
    for (Texture* letter : s.letters) EXPECT_NE(q.texture, Device(letter)) << "no letter";
    EXPECT_FALSE(q.left == 152 && q.texture == Device(s.replay)) << "no mode, hyper or difficulty value";
    EXPECT_FALSE(q.left == 600 && q.texture == Device(s.replay)) << "no evaluation";
    EXPECT_FALSE(q.left == 20 && q.top == 312 && q.texture == Device(s.replay)) << "no plate";
  }
  // The stage row still shows: its label and seven digits of 0 for the negative score.
  int digits = 0;
  // The digits stand 14 pixels apart leftwards from 530, so seven of them cover 530, 516 and so on
  // down to 446.
  for (const DrawnQuad& q : quads) digits += q.texture == Device(s.replay) && q.top == 218 - 16 && q.left <= 530 &&
                                                q.left >= 530 - 14 * 6 && (530 - q.left) % 14 == 0;
  EXPECT_EQ(digits, 7);
}

class InitialDraw : public MenuScreenDraw {
 protected:
  void SetUp() override {
    MenuScreenDraw::SetUp();
    gInitialState = InitialState{};
    gInitialState.system = CreateBlankTexture(512, 512, 1, nullptr);
  }
  void TearDown() override {
    InitialState& s = gInitialState;
    // A test may leave the render texture and the depth buffer uncreated, so each is released only
    // if present.
    for (Texture** t : {&s.system, &s.renderTexture})
      if (*t) (*t)->Release();
    if (s.depthBuffer) s.depthBuffer->Release();
    gInitialState = InitialState{};
    MenuScreenDraw::TearDown();
  }
};

TEST_F(InitialDraw, TheChoiceLightsItsOptionAndRingsOnlyWhileChoosing) {
  InitialState& s = gInitialState;
  s.choiceLevel = 1.0f;
  s.choice = 1;
  struct Case {
    i32 state;
    bool ring;
    // Row 100 holds the lit picture and row 140 the unlit one. Once the scene is leaving, even the
    // chosen option is expected unlit.
    f32 option1Top;  // texel row of option 1's picture
  } cases[] = {{INITIAL_CHOICE, true, 100.0f}, {INITIAL_LEAVING, false, 140.0f}};
  for (const Case& c : cases) {
    s.state = c.state;
    PlatformRecordingCalls().clear();
    InitialChoiceDraw();
    const std::vector<DrawnQuad> quads = DrawnQuads();
    const void* system = Device(s.system);
    bool ring = false;
    f32 option0 = -1.0f, option1 = -1.0f;
    for (const DrawnQuad& q : quads) {
      if (q.texture != system) continue;
      // The ring is recognised by its source column, texel 250 of the 512-wide picture, wherever
      // it is on the screen.
      ring |= std::fabs(q.u * 512.0f - 250.0f) < 1.0f;
      if (q.left == 210 && q.top == 245) option0 = q.v * 512.0f;
      if (q.left == 370 && q.top == 245) option1 = q.v * 512.0f;
    }
    EXPECT_EQ(ring, c.ring) << c.state;
    EXPECT_NEAR(option0, 140.0f, 1.0f) << "option 0 is not chosen";
    EXPECT_NEAR(option1, c.option1Top, 1.0f) << c.state;
  }
}

TEST_F(InitialDraw, TheSecondSkyCoversTheFirstAfter1275Frames) {
  InitialState& s = gInitialState;
  s.renderTexture = CreateRenderTexture(1024, 1024, 1, nullptr);
  s.depthBuffer = CreateDepthBuffer(1024, 1024, nullptr);
  ASSERT_NE(s.renderTexture, nullptr);
  struct Case {
    i32 frame;
    u32 alpha;
  } cases[] = {{0, 0}, {4, 0}, {5, 1}, {1274, 254}, {1275, 255}, {4000, 255}};
  for (const Case& c : cases) {
    s.frameCounter = c.frame;
    PlatformRecordingCalls().clear();
    InitialSkyBlendDraw();
    const std::vector<DrawnQuad> quads = DrawnQuads();
    ASSERT_FALSE(quads.empty());
    // The blended sky is the last quad drawn, and its alpha is the top byte of the vertex colour.
    EXPECT_EQ(quads.back().left, 0);
    EXPECT_EQ(quads.back().top, 0);
    EXPECT_EQ(quads.back().colour >> 24, c.alpha) << c.frame;
  }
}
