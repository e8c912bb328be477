// The 2-D primitives as they reach the recording device, the blits and the clipper.
#include "engine/primitive2d.h"

#include "device_test_util.h"

namespace {

class Primitives2D : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Start();
  }
  // Rebuilds the vertices from the raw bytes kept with a draw call. Copying avoids any assumption
  // about the alignment of the byte buffer, and a trailing partial vertex would be dropped by the
  // division.
  static std::vector<ScreenVertex> Vertices(const RecordedCall& c) {
    std::vector<ScreenVertex> v(c.bytes.size() / sizeof(ScreenVertex));
    memcpy(v.data(), c.bytes.data(), v.size() * sizeof(ScreenVertex));
    return v;
  }
};

TEST_F(Primitives2D, RectanglesAndTheirCorners) {
  RECT r = {0, 0, 640, 480};
  FillRect(&r, 0xFF112233);
  const u32 colours[4] = {1, 2, 3, 4};
  FillGradientRect(&r, colours);
  auto draws = Calls(RecCall::Draw);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].a, (u32)DPT_TRIANGLEFAN);
  EXPECT_EQ(draws[0].b, 2u);
  // The vertex size: x, y, z, rhw and colour at 4 bytes each.
  EXPECT_EQ(draws[0].c, 20u);
  auto v = Vertices(draws[0]);
  ASSERT_EQ(v.size(), 4u);
  // FillRect moves its corners by half a pixel, so 0 to 640 becomes -0.5 to 639.5.
  // FillGradientRect below leaves them unshifted.
  EXPECT_EQ(v[0].x, -0.5f);
  EXPECT_EQ(v[0].y, -0.5f);
  EXPECT_EQ(v[2].x, 639.5f);
  EXPECT_EQ(v[2].y, 479.5f);
  EXPECT_EQ(v[3].x, -0.5f);
  EXPECT_EQ(v[1].colour, 0xFF112233u);
  EXPECT_EQ(v[0].z, 0.0f);
  EXPECT_EQ(v[0].rhw, 1.0f);
  auto g = Vertices(draws[1]);
  EXPECT_EQ(g[0].x, 0.0f);
  EXPECT_EQ(g[2].x, 640.0f);
  EXPECT_EQ(g[2].y, 480.0f);
  // Each corner takes the colour of the same index, so the caller's array follows the vertex order
  // of the fan.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g[i].colour, colours[i]);
}

// Subtraction is built from an addition between two inversions of the target. With full alpha, a
// target of 200 and a drawn 50: inverting gives 55, adding gives 105, and inverting again gives
// 150, which is 200 - 50.
TEST_F(Primitives2D, TheSubBracketInvertsAroundTheAdd) {
  const u32 polygons = GetFrameStatistics().polygonsThisSecond;
  Begin2D(BLEND_SUB);
  auto states = StateCalls();
  // SRCBLEND appears twice because Begin2D first sets up the inverting quad and then switches to
  // the additive blend for the caller's own drawing.
  const std::vector<std::pair<u32, u32>> want = {
      {DRS_ALPHATESTENABLE, 0}, {DRS_SRCBLEND, DBLEND_INVDESTCOLOR}, {DRS_SRCBLEND, DBLEND_SRCALPHA},
      {DRS_DESTBLEND, DBLEND_ONE}};
  // The states already at their value after start-up (depth, lighting, fog, culling, fill, the
  // destination ZERO of the inversion) are served by the cache.
  EXPECT_EQ(states, want);
  auto formats = Calls(RecCall::SetVertexFormat);
  ASSERT_EQ(formats.size(), 1u);
  EXPECT_EQ(formats[0].a, SCREEN_VERTEX_FORMAT);
  auto draws = Calls(RecCall::Draw);
  ASSERT_EQ(draws.size(), 1u);
  auto quad = Vertices(draws[0]);
  EXPECT_EQ(quad[2].x, 640.0f);
  EXPECT_EQ(quad[2].y, 480.0f);
  // The quad is white, so multiplying it by the inverse of the target colour, with a destination
  // factor of ZERO, leaves exactly the inverted target.
  EXPECT_EQ(quad[0].colour, 0xFFFFFFFFu);
  PlatformRecordingCalls().clear();
  End2D();
  EXPECT_EQ(StateCalls(), (std::vector<std::pair<u32, u32>>{{DRS_SRCBLEND, DBLEND_INVDESTCOLOR},
                                                            {DRS_DESTBLEND, DBLEND_ZERO}}));
  EXPECT_EQ(Calls(RecCall::Draw).size(), 1u);
  // Two full-screen quads of two triangles each, one from Begin2D and one from End2D.
  EXPECT_EQ(GetFrameStatistics().polygonsThisSecond, polygons + 4);
  // Any other bracket: End2D changes nothing.
  Begin2D(BLEND_NORMAL);
  // Cleared after Begin2D, so that anything left in the recording could only come from End2D.
  PlatformRecordingCalls().clear();
  End2D();
  EXPECT_TRUE(PlatformRecordingCalls().empty());
}

TEST_F(Primitives2D, CircleSegmentsAreCappedAt64) {
  DrawCircle(100.0f, 100.0f, 10.0f, 5, 72, 0xFFFFFFFF);
  DrawCircle(100.0f, 100.0f, 10.0f, 5, 0, 0xFFFFFFFF);
  DrawCircle(100.0f, 100.0f, 10.0f, 5, -3, 0xFFFFFFFF);
  auto draws = Calls(RecCall::Draw);
  // Three calls but one draw: 72 segments are cut to 64, while 0 and -3 draw nothing.
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].a, (u32)DPT_LINESTRIP);
  EXPECT_EQ(draws[0].b, 64u);
  auto v = Vertices(draws[0]);
  // A strip of 64 lines needs 65 vertices. The last repeats the first exactly, which closes the
  // circle without a gap.
  ASSERT_EQ(v.size(), 65u);
  EXPECT_EQ(v[0].x, 110.0f);
  EXPECT_EQ(v[0].y, 100.0f);
  EXPECT_EQ(v[64].x, v[0].x);
  EXPECT_EQ(v[64].y, v[0].y);
  EXPECT_NEAR(v[16].x, 100.0f, 1e-4);  // a quarter turn: straight down on the screen
  EXPECT_NEAR(v[16].y, 110.0f, 1e-4);
}

TEST_F(Primitives2D, EllipseRows) {
  FillEllipse(100, 100, 50, 10, 10, 0xFF00FF00);
  auto draws = Calls(RecCall::Draw);
  // One horizontal line per row, from y = 85 to y = 115 inclusive: 15 rows on each side of the
  // centre row.
  ASSERT_EQ(draws.size(), 31u);
  int widest = 0;
  for (size_t i = 0; i < draws.size(); ++i) {
    EXPECT_EQ(draws[i].a, (u32)DPT_LINELIST);
    auto v = Vertices(draws[i]);
    EXPECT_EQ(v[0].y, 85.0f + i);
    EXPECT_EQ(v[0].y, v[1].y);
    EXPECT_EQ(100.0f - v[0].x, v[1].x - 100.0f);  // symmetric about the centre
    widest = std::max(widest, (int)(v[1].x - v[0].x));
    if (v[0].y == 100.0f) {
      EXPECT_EQ(v[0].x, 85.0f);
      EXPECT_EQ(v[1].x, 115.0f);
    }
  }
  EXPECT_EQ(widest, 30);
  PlatformRecordingCalls().clear();
  // The square root of 10 is about 3.16, so a size of 3 draws no row.
  FillEllipse(100, 100, 3, 10, 10, 0xFF00FF00);  // size below the square root of the weight
  EXPECT_TRUE(Calls(RecCall::Draw).empty());
  FillEllipse(100, 5, 50, 10, 10, 0xFF00FF00);  // partly above the screen: rows from 0
  draws = Calls(RecCall::Draw);
  // Around y = 5 the rows would run from -10 to 20. Those above the screen are skipped, which
  // leaves 0 to 20, or 21 rows.
  ASSERT_EQ(draws.size(), 21u);
  EXPECT_EQ(Vertices(draws[0])[0].y, 0.0f);
  EXPECT_EQ(Vertices(draws.back())[0].y, 20.0f);
}

// Fields not given here stay zero, so vertices built by this helper differ only in what the test
// sets.
ClipVertex V(f32 x, f32 y, u32 colour = 0xFFFFFFFF, f32 u = 0.0f) {
  ClipVertex v = {};
  v.x = x, v.y = y, v.rhw = 1.0f, v.colour = colour, v.uv[0][0] = u;
  return v;
}

TEST(Clipper, TrianglesInsideOutsideAndAcrossACorner) {
  RECT clip = {0, 0, 100, 100};
  // Room for the largest result: eight vertices make a fan of six triangles, each written out as
  // three vertices.
  ClipVertex out[18];
  ClipVertex inside[3] = {V(10, 10), V(50, 10), V(10, 50)};
  // The result counts triangles, not vertices, so 1 means three entries in out.
  ASSERT_EQ(ClipPolygonToRect(inside, out, &clip, 3), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(memcmp(&out[i], &inside[i], sizeof(ClipVertex)), 0);
  ClipVertex outside[3] = {V(110, 10), V(150, 10), V(110, 50)};
  EXPECT_EQ(ClipPolygonToRect(outside, out, &clip, 3), 0);
  // A vertex exactly on the edge counts as inside.
  ClipVertex onEdge[3] = {V(0, 0), V(100, 0), V(0, 100)};
  EXPECT_EQ(ClipPolygonToRect(onEdge, out, &clip, 3), 1);
  // Across the bottom-right corner: up to three triangles, all inside the rectangle.
  ClipVertex corner[3] = {V(80, 60), V(140, 90), V(90, 140)};
  // Only the right and bottom edges cut this triangle. Each cut adds at most one vertex, from 3 to
  // 5, and five vertices make three triangles.
  i32 n = ClipPolygonToRect(corner, out, &clip, 3);
  EXPECT_GE(n, 1);
  EXPECT_LE(n, 3);
  for (i32 i = 0; i < 3 * n; ++i) {
    EXPECT_LE(out[i].x, 100.0f);
    EXPECT_LE(out[i].y, 100.0f);
  }
  // A quad cut on every side grows to eight vertices: six triangles, and nothing is overrun.
  ClipVertex diamond[4] = {V(50, -20), V(120, 50), V(50, 120), V(-20, 50)};
  // Each of the four edges cuts off one corner and so adds one vertex: 4 + 4 = 8, and 8 - 2 = 6
  // triangles, which fill out completely.
  EXPECT_EQ(ClipPolygonToRect(diamond, out, &clip, 4), 6);
  ClipVertex five[5] = {};
  EXPECT_EQ(ClipPolygonToRect(five, out, &clip, 5), 0);  // more than the stages can hold
}

TEST(Clipper, LerpTruncatesEachColourByte) {
  ClipVertex a = V(0, 0, 0x00000000, 0.0f), b = V(10, 20, 0xFF030201, 1.0f);
  ClipVertex m = LerpClipVertex(a, b, 0.5f);
  // Rounding halves up would give 0x80020101 for the colour instead, so the bytes tell the two
  // methods apart.
  EXPECT_EQ(m.x, 5.0f);
  EXPECT_EQ(m.y, 10.0f);
  EXPECT_EQ(m.uv[0][0], 0.5f);
  EXPECT_EQ(m.colour, 0x7F010100u);  // 127.5, 1.5, 1.0, 0.5 truncated
}

TEST(Blits, RectangleCopyAndFormats) {
  std::vector<u32> src(8 * 8), dst(8 * 8, 0);
  for (u32 i = 0; i < src.size(); ++i) src[i] = i;
  ImageView s = {src.data(), 32, 8, 8}, d = {dst.data(), 32, 8, 8};
  // Right and bottom are exclusive: columns 2 to 4 and rows 3 to 4, so three by two pixels move to
  // column 1, row 0.
  RECT r = {2, 3, 5, 5};
  POINT at = {1, 0};
  EXPECT_EQ(BlitRect(&d, &at, &s, &r, PlatformPixelFormat::A8R8G8B8, nullptr), 1u);
  EXPECT_EQ(dst[1], src[3 * 8 + 2]);
  EXPECT_EQ(dst[3], src[3 * 8 + 4]);
  EXPECT_EQ(dst[8 + 1], src[4 * 8 + 2]);
  // The first pixel right of the copied block; it would be 29 if the right edge were included.
  EXPECT_EQ(dst[4], 0u);
  EXPECT_EQ(dst[16 + 1], 0u);
  std::vector<u32> before = dst;
  // A format that is not copied still returns 1 and leaves the target alone. Only a missing view
  // or missing bits give 0.
  EXPECT_EQ(BlitRect(&d, &at, &s, &r, PlatformPixelFormat::R8G8B8, nullptr), 1u);
  EXPECT_EQ(dst, before);
  EXPECT_EQ(BlitRect(&d, &at, nullptr, &r, PlatformPixelFormat::A8R8G8B8, nullptr), 0u);
  ImageView empty = {nullptr, 32, 8, 8};
  EXPECT_EQ(BlitRect(&d, &at, &empty, &r, PlatformPixelFormat::A8R8G8B8, nullptr), 0u);
}

TEST(Blits, StretchByNearestNeighbour) {
  const u16 src[4] = {1, 2, 3, 4};  // 2 x 2
  u16 dst[16] = {};
  // Pitches are in bytes: two 16-bit pixels take 4 and four take 8. The cast drops const for the
  // view; the source is only read.
  ImageView s = {(void*)src, 4, 2, 2}, d = {dst, 8, 4, 4};
  EXPECT_EQ(StretchImage(&d, &s, PlatformPixelFormat::R5G6B5, nullptr), 1u);
  // A target position maps to position x 2 / 4 rounded down, so columns 0 to 3 read source columns
  // 0, 0, 1, 1, and rows go the same way.
  const u16 want[16] = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
  EXPECT_EQ(memcmp(dst, want, sizeof want), 0);
  // Same shape: one straight copy, whatever the format.
  u16 same[4] = {};
  ImageView t = {same, 4, 2, 2};
  EXPECT_EQ(StretchImage(&t, &s, PlatformPixelFormat::P8, nullptr), 1u);
  EXPECT_EQ(memcmp(same, src, sizeof same), 0);
  u16 other[16] = {};
  ImageView o = {other, 8, 4, 4};
  // The result is 1 although nothing was drawn, so a caller cannot tell from it that the format
  // was skipped.
  EXPECT_EQ(StretchImage(&o, &s, PlatformPixelFormat::P8, nullptr), 1u);  // not copied
  EXPECT_EQ(other[0], 0);
  EXPECT_EQ(StretchImage(nullptr, &s, PlatformPixelFormat::R5G6B5, nullptr), 0u);
}

}  // namespace
