// The player HUD as recorded draws: the gauge arcs and count, the score and heat digits and
// their colours, and the fade to a third while the heroine is high in the arena.
#include <vector>

#include "engine/list_sprite.h"
#include "game/player/action_model_set.h"
#include "game/player/player_hud.h"
#include "game/shell/save_data.h"
#include "player_fixture.h"

namespace {

// A sheet that keeps every rectangle, quad and turned rectangle drawn from it.
class HudSheet : public Texture {
 public:
  struct Drawn {
    RECT dst, src;
    u32 colour, blend;
  };
  // Kept in call order, so draws at the same place can be told apart by which came first. Nothing
  // here empties it: a test that draws twice clears it itself.
  std::vector<Drawn> drawn;
  void Draw(const RECT* d, f32, const RECT* s, u32 colour, u32 blend) override { drawn.push_back({*d, *s, colour, blend}); }
  // The corners come as x, y pairs. The first and third are opposite ones, so together they give
  // the bounding rectangle of an unturned quad.
  void DrawQuad(const i32 c[8], f32, const RECT* s, u32 colour, u32 blend) override {
    drawn.push_back({RECT{c[0], c[1], c[4], c[5]}, *s, colour, blend});
  }
  // The angle is dropped: dst is the rectangle as passed, before any turning.
  void DrawRotate(const RECT* d, f32, const RECT* s, i32, u32 colour, u32 blend) override {
    drawn.push_back({*d, *s, colour, blend});
  }
};

// A strip batch that keeps the colours of its last strip.
class HudStrip : public ListSprite {
 public:
  std::vector<u32> colours;
  u32 AddStrip(const f32*, const f32*, const f32*, const f32*, const i32*, const u32 colour[], const RECT*) override {
    // Copies 200 entries whatever the caller passes, so each strip must bring at least that many
    // colours. A later strip replaces the earlier one.
    colours.assign(colour, colour + 200);
    return 0;
  }
  void Draw() override {}
  void Clear() override { colours.clear(); }
};

class Hud : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    saved_ = gPlayState.hudSystem;
    gPlayState.hudSystem = &sheet_;
    for (int k = 0; k < 4; ++k) {
      savedStrips_[k] = gPlayState.hudHyperGauge[k];
      gPlayState.hudHyperGauge[k] = &strips_[k];
    }
    skit_ = gConfigRecord.skit;
    // Keeps the pod counter out of the draws until a test turns it on.
    gConfigRecord.skit = 0;
    gPlayState.stage = 1;
    gPlayState.playerGaugesShown = 1;
    // Height 0 lies below the fade limit, so colours keep their full alpha unless a test raises
    // her.
    P().position = Vector3{0.0f, 0.0f, 0.0f};
    P().lockOn = 0;
  }
  void TearDown() override {
    // The sheet and strips are members of this fixture, so the globals must let go of them before
    // it is destroyed.
    gPlayState.hudSystem = saved_;
    for (int k = 0; k < 4; ++k) gPlayState.hudHyperGauge[k] = savedStrips_[k];
    gConfigRecord.skit = skit_;
    PlayerTest::TearDown();
  }
  // Counts the points whose alpha byte is not zero; a black but opaque point still counts.
  static i32 Lit(const HudStrip& s) {
    i32 n = 0;
    for (u32 c : s.colours) n += (c >> 24) != 0;
    return n;
  }
  const HudSheet::Drawn* Into(i32 left, i32 top, size_t nth = 0) {
    // nth drops only on a draw whose corner matches, since && stops earlier otherwise: nth 1 gives
    // the second draw there. The pointer holds only until the list is cleared or grows.
    for (const HudSheet::Drawn& d : sheet_.drawn)
      if (d.dst.left == left && d.dst.top == top && nth-- == 0) return &d;
    return nullptr;
  }
  HudSheet sheet_;
  HudStrip strips_[4];
  Texture* saved_ = nullptr;
  ListSprite* savedStrips_[4] = {};
  u8 skit_ = 0;
};

TEST_F(Hud, GaugeArcsAndCount) {
  struct Case {
    f32 gauge;
    i32 lit[3];
    u32 grey[3];
    // Strips 1 to 3 each show one unit of the gauge over 200 points: 1.25 fills the first, lights
    // 0.25 * 200 = 50 of the second and none of the third.
    i32 count;
  } cases[] = {{1.25f, {200, 50, 0}, {128, 255, 255}, 1}, {3.0f, {200, 200, 200}, {255, 255, 255}, 3}};
  for (const Case& c : cases) {
    // Without this, Into would find the count drawn for the previous case.
    sheet_.drawn.clear();
    P().hyperGauge = c.gauge;
    PlayerHudDraw();
    EXPECT_EQ(Lit(strips_[0]), 200);
    for (int u = 0; u < 3; ++u) {
      EXPECT_EQ(Lit(strips_[u + 1]), c.lit[u]) << c.gauge << " " << u;
      if (c.lit[u] > 0) {
        EXPECT_EQ(strips_[u + 1].colours[0], 0xFF000000u | c.grey[u] * 0x010101u) << u;
      }
    }
    const HudSheet::Drawn* count = Into(20, 5);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->src.left, 450 + 60 * c.count);
    EXPECT_EQ(count->src.right, 509 + 60 * c.count);
    EXPECT_EQ(count->dst.right, 80);
    EXPECT_EQ(count->dst.bottom, 65);
  }
}

TEST_F(Hud, ScoreDimsLeadingZerosAndHeatIsTinted) {
  P().shownScore = 1234;
  P().heat = 2.5f;
  PlayerHudDraw();
  // Digits from the units (x 225) leftwards.
  const i32 digits[7] = {4, 3, 2, 1, 0, 0, 0};
  for (i32 k = 0; k < 7; ++k) {
    const HudSheet::Drawn* d = Into(225 - 15 * k, 15);
    ASSERT_NE(d, nullptr) << k;
    // Digits stand five to a row in cells 40 by 80: 4 starts at 690 + 160 = 850 in the top row,
    // and a 5 would begin the second row.
    EXPECT_EQ(d->src.left, 690 + 40 * (digits[k] % 5)) << k;
    EXPECT_EQ(d->src.top, 80 * (digits[k] / 5)) << k;
    EXPECT_EQ(d->colour >> 24, k < 4 ? 255u : 128u) << k;
  }
  // Heat 250 %: per-cent glyph, 0, 5, 2; the second layer in red 255, green 128, blue 64.
  const struct {
    i32 x, glyph;
  } cells[] = {{180, 10}, {162, 0}, {144, 5}, {126, 2}};
  for (const auto& c : cells) {
    const HudSheet::Drawn* white = Into(c.x, 58, 0);
    const HudSheet::Drawn* tint = Into(c.x, 58, 1);
    ASSERT_NE(white, nullptr) << c.x;
    ASSERT_NE(tint, nullptr) << c.x;
    EXPECT_EQ(white->src.left, 450 + 50 * c.glyph) << c.x;
    EXPECT_EQ(white->src.top, 160);
    EXPECT_EQ(white->colour, 0xFFFFFFFFu);
    EXPECT_EQ(tint->src.top, 210);
    EXPECT_EQ(tint->colour, 0xFFFF8040u) << c.x;
  }
}

TEST_F(Hud, HighInTheArenaEverythingFadesToAThird) {
  P().shownScore = 5;
  P().hyperGauge = 0.5f;
  struct Case {
    f32 y;
    u32 divisor;
  } cases[] = {{80.0f, 1}, {80.5f, 3}};
  // The limit itself is not faded: 80.0 keeps full alpha, 80.5 divides it. Division is whole, so
  // 255, 200 and 128 become 85, 66 and 42.
  for (const Case& c : cases) {
    sheet_.drawn.clear();
    P().position.y = c.y;
    PlayerHudDraw();
    ASSERT_FALSE(sheet_.drawn.empty());
    EXPECT_EQ(strips_[0].colours[0] >> 24, 255u / c.divisor) << c.y;
    EXPECT_EQ(Into(20, 5)->colour >> 24, 255u / c.divisor) << c.y;
    EXPECT_EQ(Into(225, 15)->colour >> 24, 255u / c.divisor) << c.y;
    EXPECT_EQ(Into(210, 15)->colour >> 24, 128u / c.divisor) << c.y;
    EXPECT_EQ(Into(75, 40)->colour >> 24, 128u / c.divisor) << c.y;  // the HP backing
    EXPECT_EQ(Into(60, 33)->colour >> 24, 200u / c.divisor) << c.y;  // the HP frame
  }
}

TEST_F(Hud, NoMaximumHpDrawsEmptyBars) {
  P().maxHp = 0;
  P().hp = 10;
  PlayerHudDraw();
  const HudSheet::Drawn* hp = Into(70, 35, 1);
  ASSERT_NE(hp, nullptr);
  // Right edges are inclusive, as in the count's 450 to 509, so a bar of no width starting at 0
  // ends at -1. The 10 HP left must not matter when the maximum is 0.
  EXPECT_EQ(hp->src.right, -1);
}

TEST_F(Hud, PodCounterWithTheAssistDisplayIsNeverFaded) {
  struct Case {
    u8 assist;
    bool podEquipped;
    size_t draws;
  } cases[] = {{1, true, 3}, {0, true, 0}, {1, false, 0}};
  for (const Case& c : cases) {
    HudSheet pods;
    ActionModelSet[83].textures.push_back(&pods);
    gConfigRecord.skit = c.assist;
    P().slotAction[1] = c.podEquipped ? 79 : 70;
    P().position.y = 200.0f;  // high: everything else fades
    gPlayState.frameIndex = 10;  // the pulse at its peak
    PlayerHudDraw();
    // Taken out before the assertions, because a failed ASSERT returns at once and would leave the
    // table pointing at a dead local.
    ActionModelSet[83].textures.pop_back();
    ASSERT_EQ(pods.drawn.size(), c.draws) << (int)c.assist << c.podEquipped;
    if (c.draws == 0) continue;
    EXPECT_EQ(pods.drawn[2].src.left, 0);  // no pods out: digit 0
    EXPECT_EQ(pods.drawn[2].src.top, 70);
    EXPECT_EQ(pods.drawn[2].dst.left, 28);
    // At height 200 a faded draw would have 85 here.
    EXPECT_EQ(pods.drawn[0].colour >> 24, 255u);
  }
}

}  // namespace
