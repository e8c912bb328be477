// The screen-space batch on the recording device: the vertices it queues, its capacity, clipping,
// the depth sort, its flush, its texture references and its device copy.
#include "engine/sprite.h"

#include <regex>

#include "device_test_util.h"
#include "engine/random.h"
#include "engine/texture.h"

namespace {

std::string Mask(const std::string& log) {
  std::string masked = std::regex_replace(log, std::regex("ID \\[0x[0-9A-F]{8}\\]"), "ID [*]");
  return std::regex_replace(masked, std::regex("\\[VRAM [0-9.]+MB\\]"), "[VRAM *]");
}

class SpriteBatch : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Enable32BitTexture();
  }
  void TearDown() override {
    DestroySprite();
    DestroyTexture();
    RecordingGraphics::TearDown();
  }
  void StartLists() {
    Start();
    InitializeTexture();
    InitializeSprite();
    SetDeviceTextureResolver([](Texture* t) { return t->GetD3DTexture(); });
    log_.clear();
  }
  static SpriteVertex Queued(Sprite* s, u32 i) {
    SpriteVertex v = {};
    memcpy(&v, s->systemVertices.data() + (size_t)i * s->vertexStride, s->vertexStride);
    return v;
  }
  // A triangle whose vertices carry its tag in their colour.
  static void Tri(SpriteVertex v[3], u32 tag, f32 x = 10, f32 y = 10) {
    for (int i = 0; i < 3; ++i) v[i] = SpriteVertex{};
    v[0].x = x, v[0].y = y;
    v[1].x = x + 10, v[1].y = y;
    v[2].x = x, v[2].y = y + 10;
    for (int i = 0; i < 3; ++i) v[i].colour = tag, v[i].rhw = 1;
  }
  // The tags of the triangles of the last draw, in drawn order.
  static std::vector<u32> DrawnTags(u32 stride) {
    auto draws = Calls(RecCall::Draw);
    std::vector<u32> tags;
    if (draws.empty()) return tags;
    const auto& bytes = draws.back().bytes;
    for (size_t at = 0; at + 3 * stride <= bytes.size(); at += 3 * stride) {
      u32 c;
      memcpy(&c, &bytes[at + 16], 4);
      tags.push_back(c);
    }
    return tags;
  }
};

}  // namespace

TEST_F(SpriteBatch, CreationLogsLayoutsAndVideoMemory) {
  StartLists();
  struct Case {
    u32 sets, stride, format;
  } cases[] = {{0, 20, DFVF_XYZRHW | DFVF_DIFFUSE},
               {1, 28, DFVF_XYZRHW | DFVF_DIFFUSE | DFVF_TEX(1)},
               {2, 36, DFVF_XYZRHW | DFVF_DIFFUSE | DFVF_TEX(2)},
               {3, 44, DFVF_XYZRHW | DFVF_DIFFUSE | DFVF_TEX(3)},
               {4, 52, DFVF_XYZRHW | DFVF_DIFFUSE | DFVF_TEX(4)}};
  for (const Case& c : cases) {
    Sprite* s = CreateSprite(3, c.sets, BLEND_ADD);
    EXPECT_EQ(s->vertexStride, c.stride);
    EXPECT_EQ(s->vertexFormat, c.format);
    EXPECT_EQ(s->maxPolygons, 6u);
    EXPECT_EQ(s->vertexBuffer.length, 6u * 3 * c.stride);
    EXPECT_EQ(g_spriteList.GetHead(), s);  // new batches go to the front
    s->Release();
  }
  EXPECT_EQ(g_spriteList.GetCount(), 0u);

  // The glyph sheets' batch: 1024 quads, two coordinate sets, the Normal blend. Its own storage is
  // the object with its bucket table, 2048 sort records of 160 bytes, 2048 x 3 vertices of 36.
  log_.clear();
  const i32 before = GetVideoMemoryUsed();
  Sprite* s = CreateSprite(1024, 2, BLEND_NORMAL);
  EXPECT_EQ(GetVideoMemoryUsed() - before, 2048 * 3 * 36);
  const u32 kb = (u32)((sizeof(Sprite) + 2048 * 160 + 2048 * 3 * 36) / 1024);
  char tally[64];
  snprintf(tally, sizeof tally, "[VRAM %.3lfMB]", GetVideoMemoryUsed() / 1048576.0);
  EXPECT_EQ(log_, "○ CreateSprite  / ID [0x" + [&] {
    char id[16];
    snprintf(id, sizeof id, "%08X", ObjectLogId(s));
    return std::string(id);
  }() + "] / Normal Blend / MaxPolygon 2048 / MaxVertex 6144 / " + std::to_string(kb) +
                  " KByteUse / Complete! " + tally + "\n");
  log_.clear();
  s->Release();
  EXPECT_EQ(GetVideoMemoryUsed(), before);
  EXPECT_EQ(Mask(log_), "● ReleaseSprite  / ID [*] / [VRAM *]\n");

  // Blend modes outside the named eight log no name.
  log_.clear();
  CreateSprite(1, 0, 8)->Release();
  EXPECT_EQ(Mask(log_).rfind("○ CreateSprite  / ID [*] / MaxPolygon 2 / ", 0), 0u);
}

class SoftwareSpriteBatch : public SpriteBatch {
 protected:
  void SetUp() override {
    SpriteBatch::SetUp();
    PlatformRecordingFixture().caps.devCaps = DCAPS_HWRASTERIZATION;  // no hardware vertex processing
  }
};

TEST_F(SoftwareSpriteBatch, LogsWithoutTheTally) {
  StartLists();
  ASSERT_EQ(IsSoftwareVertexProcessing(), 1u);
  const i32 before = GetVideoMemoryUsed();
  Sprite* s = CreateSprite(2, 1, BLEND_SUB);
  EXPECT_EQ(GetVideoMemoryUsed(), before);
  s->Release();
  const u32 kb = (u32)((sizeof(Sprite) + 4096 + 4096) / 1024);
  EXPECT_EQ(Mask(log_), "○ CreateSprite  / ID [*] / Sub Blend / MaxPolygon 4 / MaxVertex 12 / " + std::to_string(kb) +
                            " KByteUse / Complete!\n● ReleaseSprite  / ID [*]\n");
}

TEST_F(SpriteBatch, DrawRectBuildsOffsetCornersAndInsetCoordinates) {
  StartLists();
  Texture* sheet = CreateBlankTexture(64, 32, 1, nullptr);
  Texture* second = CreateBlankTexture(16, 16, 1, nullptr);
  Sprite* s = CreateSprite(4, 2, BLEND_NORMAL);
  s->SetTexture(sheet, 0);
  const RECT dst = {10, 20, 30, 50};
  const RECT src[2] = {{4, 8, 24, 16}, {0, 0, 16, 16}};
  // One stage computed: stage 1 carries nothing even with a texture set.
  s->SetTexture(second, 1);
  EXPECT_EQ(s->DrawRect(&dst, 1000.0f, src, 0x80FF0000, 1), 1u);
  ASSERT_EQ(s->polygonCount, 2u);
  EXPECT_EQ(s->bytesQueued, 6u * 36);
  const f32 uL = 4.5f * (1.0f / 64), uR = 23.5f * (1.0f / 64), vT = 8.5f * (1.0f / 32), vB = 15.5f * (1.0f / 32);
  struct Want {
    f32 x, y, u, v;
  } want[6] = {{9.5f, 19.5f, uL, vT}, {29.5f, 19.5f, uR, vT}, {29.5f, 49.5f, uR, vB},
               {29.5f, 49.5f, uR, vB}, {9.5f, 49.5f, uL, vB}, {9.5f, 19.5f, uL, vT}};
  for (u32 i = 0; i < 6; ++i) {
    SpriteVertex v = Queued(s, i);
    EXPECT_EQ(v.x, want[i].x) << i;
    EXPECT_EQ(v.y, want[i].y) << i;
    EXPECT_EQ(v.z, 1000.0f / 65536.0f);
    EXPECT_EQ(v.rhw, 1.0f);
    EXPECT_EQ(v.colour, 0x80FF0000u);
    EXPECT_EQ(v.uv[0][0], want[i].u) << i;
    EXPECT_EQ(v.uv[0][1], want[i].v) << i;
    EXPECT_EQ(v.uv[1][0], 0.0f);
  }
  // Two stages: the second from its own texture's size; corner colours A, B, C, D.
  s->Clear();
  const u32 colours[4] = {1, 2, 3, 4};
  s->DrawRectColors(&dst, 0, src, colours, 2);
  const u32 cornerOf[6] = {0, 1, 2, 2, 3, 0};
  for (u32 i = 0; i < 6; ++i) EXPECT_EQ(Queued(s, i).colour, colours[cornerOf[i]]);
  EXPECT_EQ(Queued(s, 2).uv[1][0], 15.5f / 16);
  EXPECT_EQ(Queued(s, 0).uv[1][1], 0.5f / 16);

  // The depth range: 65535 is the farthest accepted; beyond it or below 0 nothing is queued.
  s->Clear();
  EXPECT_EQ(s->DrawRect(&dst, 65535.0f, src, 0, 1), 1u);
  EXPECT_EQ(s->DrawRect(&dst, 65535.5f, src, 0, 1), 0u);
  EXPECT_EQ(s->DrawRect(&dst, -1.0f, src, 0, 1), 0u);
  const i32 pts[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  EXPECT_EQ(s->DrawQuad(pts, 70000.0f, src, 0, 1), 0u);
  EXPECT_EQ(s->polygonCount, 2u);
  s->Release();
  sheet->Release();
  second->Release();
}

TEST_F(SpriteBatch, RotatedCardAndQuadCorners) {
  StartLists();
  Sprite* s = CreateSprite(8, 0, BLEND_NORMAL);
  // A quarter turn about the pivot (left + 5, top + 5) = (15, 25): on the screen a positive angle
  // turns clockwise, so the left-top corner (-5, -5) goes to (5, -5).
  const RECT dst = {10, 20, 30, 40};
  s->DrawRectRotated(&dst, 0, nullptr, 0xFFFFFFFF, 16384, 5, 5, 0);
  auto rotated = [&](f32 x, f32 y) {
    RotatePoint(&x, &y, 16384);
    return std::pair<f32, f32>(15 + x - 0.5f, 25 + y - 0.5f);
  };
  const f32 corner[4][2] = {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}};
  const int order[6] = {0, 1, 2, 2, 3, 0};
  for (u32 i = 0; i < 6; ++i) {
    auto p = rotated(corner[order[i]][0], corner[order[i]][1]);
    EXPECT_EQ(Queued(s, i).x, p.first) << i;
    EXPECT_EQ(Queued(s, i).y, p.second) << i;
  }
  EXPECT_NEAR(Queued(s, 0).x, 15 + 5 - 0.5f, 1e-4);
  EXPECT_NEAR(Queued(s, 0).y, 25 - 5 - 0.5f, 1e-4);

  // A card with no turn lies flat with rhw 1; an odd size loses a pixel to the whole half sizes.
  s->Clear();
  const RECT odd = {10, 20, 31, 41};
  s->DrawRect3D(&odd, 0, nullptr, 0xFFFFFFFF, 0, 0, 0, 0);
  const f32 flat[4][2] = {{10, 20}, {30, 20}, {30, 40}, {10, 40}};
  for (u32 i = 0; i < 6; ++i) {
    SpriteVertex v = Queued(s, i);
    EXPECT_FLOAT_EQ(v.x, flat[order[i]][0] - 0.5f) << i;
    EXPECT_FLOAT_EQ(v.y, flat[order[i]][1] - 0.5f) << i;
    EXPECT_FLOAT_EQ(v.rhw, 1.0f);
  }
  // Turned about y the near edge grows and the far one shrinks, with rhw above and below 1.
  s->Clear();
  s->DrawRect3D(&odd, 0, nullptr, 0xFFFFFFFF, 8192, 0, 0, 0);
  EXPECT_NE(Queued(s, 0).rhw, Queued(s, 1).rhw);
  EXPECT_GT(std::max(Queued(s, 0).rhw, Queued(s, 1).rhw), 1.0f);
  EXPECT_LT(std::min(Queued(s, 0).rhw, Queued(s, 1).rhw), 1.0f);
  s->Release();
}

namespace {

// Float shapes read through their virtual operations.
class Box : public Rect2DObject {
 public:
  Box(f32 l, f32 t, f32 r, f32 b) : l_(l), t_(t), r_(r), b_(b) {}
  f32 Left() const override { return l_; }
  f32 Top() const override { return t_; }
  f32 Right() const override { return r_; }
  f32 Bottom() const override { return b_; }
  f32 Width() const override { return r_ - l_; }
  f32 Height() const override { return b_ - t_; }

 private:
  f32 l_, t_, r_, b_;
};
class Pt : public Point2DObject {
 public:
  Pt(f32 x, f32 y) : x_(x), y_(y) {}
  f32 X() const override { return x_; }
  f32 Y() const override { return y_; }

 private:
  f32 x_, y_;
};

}  // namespace

TEST_F(SpriteBatch, ObjectDrawsReadTheirShapes) {
  StartLists();
  Texture* t = CreateBlankTexture(32, 32, 1, nullptr);
  Sprite* s = CreateSprite(8, 1, BLEND_NORMAL);
  s->SetTexture(t, 0);
  const Box dst(10.25f, 20.5f, 31.25f, 41.5f), src(2.5f, 4, 18, 30);
  const Rect2DObject* sources[1] = {&src};
  EXPECT_EQ(s->DrawRectObj(&dst, 3, sources, 0xFF0000FF, 1), 1u);
  EXPECT_EQ(Queued(s, 0).x, 10.25f - 0.5f);
  EXPECT_EQ(Queued(s, 2).y, 41.5f - 0.5f);
  EXPECT_EQ(Queued(s, 0).uv[0][0], 3.0f * (1.0f / 32));
  EXPECT_EQ(Queued(s, 2).uv[0][1], 29.5f * (1.0f / 32));
  // The float card keeps its half sizes whole: a 21-wide card stays 21 wide.
  s->Clear();
  s->DrawRect3DObj(&dst, 0, sources, 0xFFFFFFFF, 0, 0, 0, 1);
  EXPECT_FLOAT_EQ(Queued(s, 1).x - Queued(s, 0).x, 21.0f);
  EXPECT_FLOAT_EQ(Queued(s, 0).rhw, 1.0f);
  // Four points in order; with colours, corner A takes the first.
  s->Clear();
  const Pt p0(1, 2), p1(30, 3), p2(28, 25), p3(2, 27);
  const Point2DObject* pts[4] = {&p0, &p1, &p2, &p3};
  const u32 colours[4] = {5, 6, 7, 8};
  s->DrawQuadObjColors(pts, 0, sources, colours, 1);
  const int order[6] = {0, 1, 2, 2, 3, 0};
  for (u32 i = 0; i < 6; ++i) {
    EXPECT_EQ(Queued(s, i).x, pts[order[i]]->X() - 0.5f) << i;
    EXPECT_EQ(Queued(s, i).y, pts[order[i]]->Y() - 0.5f) << i;
    EXPECT_EQ(Queued(s, i).colour, colours[order[i]]) << i;
  }
  // Rotated about a float pivot from the left-top corner: angle 0 leaves it as it is.
  s->Clear();
  s->DrawRectObjRotated(&dst, 0, sources, 0xFFFFFFFF, 0, 2.5f, 2.5f, 1);
  EXPECT_EQ(Queued(s, 0).x, 10.25f - 0.5f);
  EXPECT_EQ(Queued(s, 2).x, 31.25f - 0.5f);
  s->Release();
  t->Release();
}

TEST_F(SpriteBatch, StripsRunAlongTheirPoints) {
  StartLists();
  Texture* t = CreateBlankTexture(64, 64, 1, nullptr);
  Sprite* s = CreateSprite(8, 1, BLEND_NORMAL);
  s->SetTexture(t, 0);
  const f32 x[3] = {100, 110, 120}, y[3] = {50, 50, 60}, hw[3] = {4, 4, 2};
  const i32 angle[3] = {0, 0, 16384};
  const u32 colour[3] = {1, 2, 3};
  const RECT src = {0, 0, 64, 32};
  EXPECT_EQ(s->DrawStrip(x, y, 0, hw, angle, colour, &src, 1), 1u);  // one point: nothing
  EXPECT_EQ(s->polygonCount, 0u);
  EXPECT_EQ(s->DrawStrip(x, y, 0, hw, angle, colour, &src, 3), 1u);
  ASSERT_EQ(s->polygonCount, 4u);
  // Angle 0: the left edge above the point, the right one below; a quarter turn runs it along x.
  const f32 vT = 0.5f / 64, vB = 31.5f / 64;
  struct P {
    f32 x, y, u, v;
    u32 c;
  } L0{99.5f, 45.5f, 0.5f / 64, vT, 1}, R0{99.5f, 53.5f, 63.5f / 64, vT, 1}, L1{109.5f, 45.5f, 0.5f / 64, 0, 2};
  (void)L1.u;
  SpriteVertex v0 = Queued(s, 0), v1 = Queued(s, 1), v2 = Queued(s, 2);
  EXPECT_EQ(v0.x, L0.x);
  EXPECT_EQ(v0.y, L0.y);
  EXPECT_EQ(v0.uv[0][0], L0.u);
  EXPECT_EQ(v0.uv[0][1], L0.v);
  EXPECT_EQ(v1.x, R0.x);
  EXPECT_EQ(v1.y, R0.y);
  EXPECT_EQ(v1.uv[0][0], R0.u);
  EXPECT_EQ(v2.x, L1.x);
  EXPECT_EQ(v2.colour, L1.c);
  EXPECT_FLOAT_EQ(v2.uv[0][1], vT + (vB - vT) / 2);
  // The second triangle of the last segment has R2 = P2 + (-2 sin a, 2 cos a) = (118, 60), with v
  // at the bottom.
  SpriteVertex last = Queued(s, 3 * 3 + 1);
  EXPECT_NEAR(last.x, 118 - 0.5f, 1e-4);
  EXPECT_NEAR(last.y, 60 - 0.5f, 1e-4);
  EXPECT_FLOAT_EQ(last.uv[0][1], vB);
  EXPECT_EQ(last.colour, 3u);
  s->Release();
  t->Release();
}

TEST_F(SpriteBatch, PerspectiveAndZoomMovePositions) {
  StartLists();
  Sprite* s = CreateSprite(8, 0, BLEND_NORMAL);
  const RECT dst = {100, 100, 200, 150};
  struct Case {
    f32 base, factor, z;
    f32 scale;
  } cases[] = {{0, 0, 30000, 1.0f}, {30000, 2.0f, 30000, 1.0f}, {0, 1.0f, 65536.0f / 2, 1.0f / 1.5f}};
  for (const Case& c : cases) {
    s->Clear();
    s->SetDepthPerspective(320, 240, c.base, c.factor);
    s->DrawRect(&dst, c.z, nullptr, 0, 0);
    EXPECT_FLOAT_EQ(Queued(s, 0).x, (100 - 320) * c.scale + 320 - 0.5f);
    EXPECT_FLOAT_EQ(Queued(s, 0).y, (100 - 240) * c.scale + 240 - 0.5f);
  }
  s->ClearDepthPerspective();
  s->SetZoom(150, 125, 2.0f);
  s->Clear();
  s->DrawRect(&dst, 0, nullptr, 0, 0);
  EXPECT_EQ(Queued(s, 0).x, 50 - 0.5f);
  EXPECT_EQ(Queued(s, 2).y, 175 - 0.5f);
  s->ClearZoom();
  s->Clear();
  s->DrawRect(&dst, 0, nullptr, 0, 0);
  EXPECT_EQ(Queued(s, 0).x, 99.5f);
  s->Release();
}

TEST_F(SpriteBatch, CapacityAndClipping) {
  StartLists();
  Sprite* s = CreateSprite(1024, 0, BLEND_NORMAL);
  SpriteVertex v[3];
  Tri(v, 1);
  for (int i = 0; i < 2048; ++i) ASSERT_EQ(s->AddTriangle(v, 0), 1u) << i;
  EXPECT_EQ(s->AddTriangle(v, 0), 0u);  // the 2,049th
  const RECT dst = {0, 0, 10, 10};
  EXPECT_EQ(s->DrawRect(&dst, 0, nullptr, 0, 0), 1u);  // full: dropped, still 1
  EXPECT_EQ(s->polygonCount, 2048u);
  s->Release();

  // With clip (0, 0)-(100, 100) the triangle (10, 10), (150, 10), (10, 150) loses a corner and
  // becomes a five-sided polygon: three triangles, queued all or none.
  s = CreateSprite(3, 0, BLEND_NORMAL);  // 6 places
  const RECT clip = {0, 0, 100, 100};
  s->SetClipRect(&clip);
  SpriteVertex big[3];
  Tri(big, 7);
  big[1].x = 150.5f, big[2].y = 150.5f, big[0].x = big[0].y = big[1].y = big[2].x = 10.5f;
  SpriteVertex fan[18];
  SpriteVertex offset[3] = {big[0], big[1], big[2]};
  for (auto& p : offset) p.x -= 0.5f, p.y -= 0.5f;
  ASSERT_EQ(ClipPolygonToRect(offset, fan, &clip, 3), 3);
  SpriteVertex small[3];
  Tri(small, 1);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(s->AddTriangle(small, 0), 1u);
  EXPECT_EQ(s->AddTriangle(big, 0), 0u);  // two places left
  EXPECT_EQ(s->polygonCount, 4u);
  s->Clear();
  for (int i = 0; i < 3; ++i) s->AddTriangle(small, 0);
  EXPECT_EQ(s->AddTriangle(big, 0), 1u);  // exactly three left
  EXPECT_EQ(s->polygonCount, 6u);
  for (u32 i = 9; i < 18; ++i) {
    EXPECT_GE(Queued(s, i).x, 0.0f);
    EXPECT_LE(Queued(s, i).x, 100.0f);
    EXPECT_LE(Queued(s, i).y, 100.0f);
  }
  // Wholly outside: refused; clipping off again queues unclipped.
  s->Clear();
  SpriteVertex away[3];
  Tri(away, 1, 500, 500);
  EXPECT_EQ(s->AddTriangle(away, 0), 0u);
  s->SetClipRect(nullptr);
  EXPECT_EQ(s->clipRect.right, 0);
  EXPECT_EQ(s->AddTriangle(away, 0), 1u);
  EXPECT_EQ(Queued(s, 0).x, 499.5f);

  // Sorted and clipped: the fan goes in triangle by triangle; the ones that fit stay.
  s->SetDepthSort(1);
  s->SetClipRect(&clip);
  for (int i = 0; i < 4; ++i) s->AddTriangle(small, 0);
  EXPECT_EQ(s->AddTriangle(big, 0), 0u);
  EXPECT_EQ(s->polygonCount, 6u);
  s->Release();
}

TEST_F(SpriteBatch, SortedBatchDrawsFarFirstAndKeepsItsBucketOrder) {
  StartLists();
  Sprite* s = CreateSprite(16, 0, BLEND_NORMAL);
  s->SetDepthSort(1);
  SpriteVertex v[3];
  // One depth: queued 1, 2, 3 come out 1, 3, 2. Deeper ones first; z = 65535 is the last bucket.
  for (u32 tag : {1u, 2u, 3u}) Tri(v, tag), s->AddTriangle(v, 100.5f);
  Tri(v, 4), s->AddTriangle(v, 65535.0f);
  Tri(v, 5), s->AddTriangle(v, 0.0f);
  Tri(v, 6), s->AddTriangle(v, 100.0f);
  PlatformRecordingCalls().clear();
  s->Flush();
  EXPECT_EQ(DrawnTags(20), (std::vector<u32>{4, 1, 6, 3, 2, 5}));
  for (i32 b = 0; b < 65536; ++b) ASSERT_EQ(s->buckets[b], -1) << b;  // emptied by the upload

  // A quad comes out in its own order.
  s->Clear();
  const RECT dst = {0, 0, 4, 4};
  const u32 colours[4] = {10, 20, 30, 40};
  s->DrawRectColors(&dst, 7, nullptr, colours, 0);
  PlatformRecordingCalls().clear();
  s->Flush();
  EXPECT_EQ(DrawnTags(20), (std::vector<u32>{10, 30}));

  // Cleared without a flush: no bucket may keep naming the old records. (Left there, the next
  // triangle, record 0 again, would be linked after itself and the upload would never end.)
  s->Clear();
  for (u32 tag : {1u, 2u}) Tri(v, tag), s->AddTriangle(v, 5);
  s->Clear();
  for (i32 b = 0; b < 65536; ++b) ASSERT_EQ(s->buckets[b], -1) << b;
  Tri(v, 9), s->AddTriangle(v, 5);
  PlatformRecordingCalls().clear();
  s->Flush();
  EXPECT_EQ(DrawnTags(20), (std::vector<u32>{9}));
  // Switching the mode empties the batch the same way.
  Tri(v, 3), s->AddTriangle(v, 5);
  s->SetDepthSort(0);
  s->SetDepthSort(1);
  Tri(v, 8), s->AddTriangle(v, 5);
  PlatformRecordingCalls().clear();
  s->Flush();
  EXPECT_EQ(DrawnTags(20), (std::vector<u32>{8}));
  s->Release();
}

TEST_F(SpriteBatch, FlushDrawsTheBatchInOneCall) {
  StartLists();
  Texture* t0 = CreateBlankTexture(8, 8, 1, nullptr);
  Texture* t1 = CreateBlankTexture(8, 8, 1, nullptr);
  Sprite* s = CreateSprite(4, 2, BLEND_ADD);
  s->SetTexture(t0, 0);
  s->SetTexture(t1, 1);
  PlatformRecordingCalls().clear();
  s->Flush();  // nothing queued: nothing reaches the device
  EXPECT_TRUE(PlatformRecordingCalls().empty());
  const RECT dst = {0, 0, 8, 8};
  const RECT src[2] = {{0, 0, 8, 8}, {0, 0, 8, 8}};
  s->DrawRect(&dst, 0, src, 0xFFFFFFFF, 2);
  s->DrawRect(&dst, 0, src, 0xFFFFFFFF, 2);
  s->Flush();
  auto draws = Calls(RecCall::Draw);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].a, (u32)DPT_TRIANGLELIST);
  EXPECT_EQ(draws[0].b, 4u);
  EXPECT_EQ(draws[0].c, 36u);
  EXPECT_EQ(draws[0].d, s->vertexFormat);
  EXPECT_EQ(draws[0].bytes, std::vector<u8>(s->systemVertices.begin(), s->systemVertices.begin() + s->bytesQueued));
  auto textures = Calls(RecCall::SetTexture);
  ASSERT_EQ(textures.size(), 2u);
  EXPECT_EQ(textures[0].object, t0->GetD3DTexture());
  EXPECT_EQ(textures[1].a, 1u);
  // The Add blend's factors are in force.
  EXPECT_EQ(GetRenderStateCache().renderStates[DRS_SRCBLEND], (u32)DBLEND_SRCALPHA);
  EXPECT_EQ(GetRenderStateCache().renderStates[DRS_DESTBLEND], (u32)DBLEND_ONE);
  // The batch is not emptied: a second flush draws it again.
  PlatformRecordingCalls().clear();
  s->Flush();
  EXPECT_EQ(Calls(RecCall::Draw).size(), 1u);
  s->Release();
  t0->Release();
  t1->Release();
}

TEST_F(SpriteBatch, SubBlendDrawsInsideTheInversionBracket) {
  StartLists();
  Texture* t = CreateBlankTexture(8, 8, 1, nullptr);
  Sprite* s = CreateSprite(2, 1, BLEND_SUB);
  s->SetTexture(t, 0);
  const RECT dst = {0, 0, 8, 8};
  const RECT src = {0, 0, 8, 8};
  s->DrawRect(&dst, 0, &src, 0xFFFFFFFF, 1);
  PlatformRecordingCalls().clear();
  s->Flush();
  // Inversion, the batch, inversion: each with its own format, the batch's with its texture.
  std::vector<std::pair<u32, u32>> draws;  // (format, primitives)
  const void* boundAtBatch = nullptr;
  const void* bound = nullptr;
  for (const auto& c : PlatformRecordingCalls()) {
    if (c.call == RecCall::SetTexture && c.a == 0) bound = c.object;
    if (c.call != RecCall::Draw) continue;
    draws.push_back({c.d, c.b});
    if (c.d == s->vertexFormat) boundAtBatch = bound;
  }
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].first, (u32)SCREEN_VERTEX_FORMAT);
  EXPECT_EQ(draws[1], (std::pair<u32, u32>{s->vertexFormat, 2u}));
  EXPECT_EQ(draws[2].first, (u32)SCREEN_VERTEX_FORMAT);
  EXPECT_EQ(boundAtBatch, t->GetD3DTexture());
  EXPECT_EQ(bound, nullptr);  // the last inversion runs untextured
  s->Release();
  t->Release();
}

TEST_F(SpriteBatch, TexturesAreHeldOncePerStage) {
  StartLists();
  Texture* t = CreateBlankTexture(8, 8, 1, nullptr);
  Sprite* s = CreateSprite(1, 1, BLEND_NORMAL);
  s->SetTexture(t, 0);
  t->Release();  // the batch holds the last reference
  ASSERT_EQ(t->refCount, 1u);
  s->SetTexture(t, 0);  // the same texture again must survive
  EXPECT_EQ(s->textures[0], t);
  EXPECT_EQ(t->refCount, 1u);
  EXPECT_EQ(t->IsValid(), 1u);
  // An invalid texture leaves the stage empty, the old one released all the same.
  Texture* invalid = new Texture();
  t->AddRef();
  s->SetTexture(invalid, 0);
  EXPECT_EQ(s->textures[0], nullptr);
  EXPECT_EQ(t->refCount, 1u);
  s->SetTexture(t, 3);
  EXPECT_EQ(t->refCount, 2u);
  s->Release();  // gives its references back
  EXPECT_EQ(t->refCount, 1u);
  t->Release();
  invalid->Release();
}

TEST_F(SpriteBatch, DeviceLossDropsOnlyTheDeviceCopy) {
  StartLists();
  RegisterDeviceLossWalker(LOSS_SPRITES, OnDeviceLostSprites, OnDeviceResetSprites);
  Sprite* a = CreateSprite(2, 0, BLEND_NORMAL);
  Sprite* b = CreateSprite(2, 0, BLEND_NORMAL);
  const RECT dst = {0, 0, 8, 8};
  a->DrawRect(&dst, 0, nullptr, 0xFF00FF00, 0);
  OnDeviceLostSprites();
  EXPECT_EQ(a->vertexBuffer.created, 0u);
  EXPECT_EQ(b->vertexBuffer.created, 0u);
  PlatformRecordingCalls().clear();
  a->Flush();  // no device copy: nothing to draw
  EXPECT_TRUE(Calls(RecCall::Draw).empty());
  // The restore walks the lists; the queued triangles survive in system memory.
  RestoreDevice(1);
  EXPECT_EQ(a->vertexBuffer.created, 1u);
  EXPECT_EQ(a->vertexBuffer.length, 2u * 2 * 3 * 20);
  PlatformRecordingCalls().clear();
  a->Flush();
  auto draws = Calls(RecCall::Draw);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].bytes, std::vector<u8>(a->systemVertices.begin(), a->systemVertices.begin() + 120));
  a->Release();
  b->Release();
}

TEST_F(SpriteBatch, ModuleLogsAndReleasesItsList) {
  Start();
  log_.clear();
  EXPECT_EQ(InitializeSprite(), 1u);
  EXPECT_EQ(log_, "\n============================================== Initialize Sprite\n");
  Sprite* a = CreateSprite(1, 0, BLEND_NORMAL);
  Sprite* b = CreateSprite(1, 0, BLEND_NORMAL);
  b->AddRef();  // someone else still holds b
  EXPECT_EQ(g_spriteList.GetAt(0), b);
  EXPECT_EQ(g_spriteList.GetAt(1), a);
  log_.clear();
  DestroySprite();
  EXPECT_EQ(g_spriteList.GetCount(), 0u);
  EXPECT_EQ(Mask(log_), "\n============================================== Destroy Sprite\n"
                        "● ReleaseSprite  / ID [*] / [VRAM *]\n");
  EXPECT_EQ(b->Release(), 0);
}
