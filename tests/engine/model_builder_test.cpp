/*
 * Checks the geometry builders in two ways: small shapes against values worked out by hand, then
 * larger ones byte for byte against plain reference formulas kept here. Builders fill a
 * caller-owned output that several tests reuse, so a second build must replace the first and a
 * refused one must leave it empty. FrontNormal derives facing from positions and index order,
 * independently of the stored normals. The Ref functions build the expected meshes and
 * ExpectSameBytes compares them, which makes the order of float operations in those formulas part
 * of what is tested.
 */
#include "engine/model_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Gives a braced list a concrete vector type, which EXPECT_EQ cannot deduce by itself.
std::vector<u16> Idx(std::initializer_list<u16> l) { return std::vector<u16>(l); }

void ExpectVertex(const MeshVertex& v, f32 x, f32 y, f32 z, f32 u, f32 vv) {
  EXPECT_FLOAT_EQ(v.position[0], x);
  EXPECT_FLOAT_EQ(v.position[1], y);
  EXPECT_FLOAT_EQ(v.position[2], z);
  EXPECT_FLOAT_EQ(v.u, u);
  EXPECT_FLOAT_EQ(v.v, vv);
}

// Every builder writes the copies, white and no bones.
void ExpectCommon(const BuiltGeometry& g) {
  // An empty mesh passes these loops without a single check, so each caller tests the vertex count
  // as well.
  for (const MeshVertex& v : g.vertices) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(v.position2[k], v.position[k]);
      EXPECT_EQ(v.normal2[k], v.normal[k]);
    }
    EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(v.blendWeight0, 0.0f);
    // The OR is zero only when all four bone indices are zero.
    EXPECT_EQ(v.boneIndices[0] | v.boneIndices[1] | v.boneIndices[2] | v.boneIndices[3], 0);
  }
  for (u16 i : g.indices) EXPECT_LT(i, g.vertices.size());
}

// The normal of a triangle that runs clockwise as seen from where it points (Direct3D's front).
void FrontNormal(const BuiltGeometry& g, size_t t, f32* n) {
  const f32* p0 = g.vertices[g.indices[t * 3]].position;
  const f32* p1 = g.vertices[g.indices[t * 3 + 1]].position;
  const f32* p2 = g.vertices[g.indices[t * 3 + 2]].position;
  // Crosses the edges p0-p1 and p0-p2 without normalising, so only the sign and direction matter.
  // For the 4 x 2 billboard's first triangle the edges are (4, 0, 0) and (0, -2, 0), giving (0, 0,
  // -8): toward negative z.
  f32 a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  f32 b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
  n[0] = a[1] * b[2] - a[2] * b[1];
  n[1] = a[2] * b[0] - a[0] * b[2];
  n[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

TEST(ModelBuilder, BillboardIsAQuadFacingNegativeZ) {
  BuiltGeometry g;
  BuildBillboardGeometry(4, 2, &g);
  ASSERT_EQ(g.vertices.size(), 4u);
  ExpectVertex(g.vertices[0], -2, 1, 0, 0, 0);
  ExpectVertex(g.vertices[1], 2, 1, 0, 1, 0);
  ExpectVertex(g.vertices[2], -2, -1, 0, 0, 1);
  ExpectVertex(g.vertices[3], 2, -1, 0, 1, 1);
  // Both triangles share the diagonal 1-2. Only the first one's facing is computed below; this
  // exact list pins the second one's winding.
  EXPECT_EQ(g.indices, Idx({0, 1, 2, 2, 1, 3}));
  EXPECT_EQ(g.vertices[0].normal[2], -1.0f);
  f32 n[3];
  FrontNormal(g, 0, n);
  EXPECT_LT(n[2], 0.0f);
  ExpectCommon(g);
}

TEST(ModelBuilder, PlaneAndFloorGrids) {
  BuiltGeometry g;
  // The game's sprite: one quad, centred, the texture upright seen from negative z.
  ASSERT_TRUE(BuildPlaneGeometry(6, 4, 2, 2, 1.0f, &g));
  ASSERT_EQ(g.vertices.size(), 4u);
  // Rows run bottom to top here, the reverse of the billboard: row 0 has the lowest y and v = 1.
  ExpectVertex(g.vertices[0], -3, -2, 0, 0, 1);
  ExpectVertex(g.vertices[1], 3, -2, 0, 1, 1);
  ExpectVertex(g.vertices[2], -3, 2, 0, 0, 0);
  ExpectVertex(g.vertices[3], 3, 2, 0, 1, 0);
  EXPECT_EQ(g.indices, Idx({2, 1, 0, 3, 1, 2}));
  for (const MeshVertex& v : g.vertices) EXPECT_EQ(v.normal[2], -1.0f);
  f32 n[3];
  FrontNormal(g, 1, n);
  EXPECT_LT(n[2], 0.0f);
  ExpectCommon(g);

  ASSERT_TRUE(BuildPlaneGeometry(2, 2, 3, 2, 1.0f, &g));
  EXPECT_EQ(g.vertices.size(), 6u);
  // Each cell emits b, a+1, a, b+1, a+1, b, where b lies one row after a. With three columns the
  // second cell has a = 1 and b = 4, hence 4, 2, 1, 5, 2, 4.
  EXPECT_EQ(g.indices, Idx({3, 1, 0, 4, 1, 3, 4, 2, 1, 5, 2, 4}));
  // UV scale 2 shows the texture twice across, about the centre.
  ASSERT_TRUE(BuildPlaneGeometry(2, 2, 2, 2, 2.0f, &g));
  // (0 - 0.5) x 2 + 0.5 = -0.5 at the left edge and (1 - 0.5) x 2 + 0.5 = 1.5 at the right.
  EXPECT_FLOAT_EQ(g.vertices[0].u, -0.5f);
  EXPECT_FLOAT_EQ(g.vertices[3].u, 1.5f);
  EXPECT_FLOAT_EQ(g.vertices[0].v, 1.5f);

  // Spacing divides by count - 1, so an axis needs at least two vertices. g still holds the
  // previous plane when the loop starts, so the empty check shows that a refusal clears it.
  for (auto counts : {std::pair<int, int>{1, 5}, {5, 1}, {0, 0}}) {
    EXPECT_FALSE(BuildPlaneGeometry(1, 1, counts.first, counts.second, 1, &g));
    EXPECT_TRUE(g.vertices.empty() && g.indices.empty());
  }

  // The floor: the plane laid on y = 0, rows along z, facing up, with the plane's normal kept.
  ASSERT_TRUE(BuildFloorGeometry(600, 600, 10, 20, 20, &g));
  EXPECT_EQ(g.vertices.size(), 200u);
  // 10 x 20 vertices enclose 9 x 19 cells of two triangles each, 1026 indices.
  EXPECT_EQ(g.indices.size(), 9u * 19u * 6u);
  ExpectVertex(g.vertices[0], -300, 0, -300, (0 - 0.5f) * 20 + 0.5f, (1 - 0.5f) * 20 + 0.5f);
  ExpectVertex(g.vertices[199], 300, 0, 300, 10.5f, -9.5f);
  EXPECT_EQ(g.vertices[5].normal[2], -1.0f);
  FrontNormal(g, 0, n);
  EXPECT_GT(n[1], 0.0f);
  ExpectCommon(g);
}

TEST(ModelBuilder, CubeFacesOutward) {
  BuiltGeometry g;
  BuildCubeGeometry(2, 4, 8, &g);
  // Faces do not share vertices, since each needs its own normal and texture corners: 6 x 4
  // vertices and 6 x 2 x 3 indices.
  ASSERT_EQ(g.vertices.size(), 24u);
  ASSERT_EQ(g.indices.size(), 36u);
  f32 lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (const MeshVertex& v : g.vertices)
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v.position[k]), hi[k] = std::max(hi[k], v.position[k]);
  EXPECT_EQ(std::vector<f32>(lo, lo + 3), std::vector<f32>({-1, -2, -4}));
  EXPECT_EQ(std::vector<f32>(hi, hi + 3), std::vector<f32>({1, 2, 4}));
  EXPECT_EQ(std::vector<u16>(g.indices.begin(), g.indices.begin() + 6), Idx({0, 1, 2, 3, 2, 1}));
  ExpectVertex(g.vertices[0], -1, 2, 4, 0, 0);   // top face, top-left
  ExpectVertex(g.vertices[11], 1, -2, -4, 1, 1); // front face, bottom-right
  // Every triangle is clockwise seen from outside: its front normal matches the face normal.
  for (size_t t = 0; t < 12; ++t) {
    f32 n[3];
    FrontNormal(g, t, n);
    const f32* fn = g.vertices[g.indices[t * 3]].normal;
    // A positive dot product means that the winding and the stored normal point to the same side.
    // The length of n is irrelevant.
    EXPECT_GT(n[0] * fn[0] + n[1] * fn[1] + n[2] * fn[2], 0.0f) << "triangle " << t;
  }
  ExpectCommon(g);
}

TEST(ModelBuilder, SphereRowsPolesAndSeam) {
  BuiltGeometry g;
  ASSERT_TRUE(BuildSphereGeometry(2, 4, 8, 4, 3, &g));
  // Each row has segments + 1 vertices because the seam is stored twice: 4 x (3 + 1) = 16. The
  // three bands of three quads give 3 x 3 x 6 = 54 indices.
  ASSERT_EQ(g.vertices.size(), 16u);
  ASSERT_EQ(g.indices.size(), 54u);
  EXPECT_EQ(std::vector<u16>(g.indices.begin(), g.indices.begin() + 6), Idx({0, 1, 4, 1, 5, 4}));
  const f32 us[4] = {1.0f, 2.0f / 3.0f, 1.0f / 3.0f, 0.0f};
  // The whole first row collapses onto the pole at y = 4; its vertices differ only in u.
  for (int s = 0; s < 4; ++s) {
    const MeshVertex& v = g.vertices[s];
    EXPECT_NEAR(v.position[0], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(v.position[1], 4.0f);
    EXPECT_NEAR(v.position[2], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(v.u, us[s]);
    EXPECT_FLOAT_EQ(v.v, 0.0f);
  }
  // Row 1 lies at theta = 60 degrees: v follows height, 0.25 there.
  EXPECT_NEAR(g.vertices[4].v, 0.25f, 1e-6f);
  EXPECT_NEAR(g.vertices[15].position[1], -4.0f, 1e-5f);
  // The seam column repeats the first one.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(g.vertices[7].position[k], g.vertices[4].position[k], 1e-5f);
  // Normals are the normalised positions; the triangles off the poles face outward.
  const MeshVertex& e = g.vertices[5];
  // The unequal radii matter here: normalising the scaled position gives a different vector from
  // the unit direction before scaling.
  f32 len = std::sqrt(e.position[0] * e.position[0] + e.position[1] * e.position[1] + e.position[2] * e.position[2]);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(e.normal[k], e.position[k] / len, 1e-6f);
  f32 n[3];
  // Triangle 0 is (0, 1, 4), with two corners on the pole and so no area. Triangle 1 is (1, 5, 4),
  // the first with a usable normal.
  FrontNormal(g, 1, n);
  const f32* p = g.vertices[g.indices[3]].position;
  EXPECT_GT(n[0] * p[0] + n[1] * p[1] + n[2] * p[2], 0.0f);
  ExpectCommon(g);

  EXPECT_TRUE(BuildSphereGeometry(1, 1, 1, 3, 3, &g));
  EXPECT_FALSE(BuildSphereGeometry(1, 1, 1, 2, 8, &g));
  EXPECT_FALSE(BuildSphereGeometry(1, 1, 1, 8, 2, &g));
  EXPECT_TRUE(g.vertices.empty());
}

TEST(ModelBuilder, HeightFieldCellsLayoutAndNormals) {
  // 9 x 9 image, red 255 everywhere (other channels must not count), two meshes a side.
  const int side = 9;
  std::vector<u32> image(side * side, 0x12FF3456u);
  HeightFieldGeometry hf;
  ASSERT_EQ(BuildHeightFieldGeometry(reinterpret_cast<const u8*>(image.data()), side * 4, side, side, 2, 80, 40, 10,
                                     3, &hf),
            HeightFieldResult::Ok);
  // 9 / 2 = 4 pixels per cell, and each cell takes one more vertex per side to reach its
  // neighbour's border: 2 x 4 + 1 = 9. The spacings are 80 / 8 and 40 / 8.
  EXPECT_EQ(hf.cellSize, 4u);
  EXPECT_EQ(hf.gridSize, 2u);
  EXPECT_EQ(hf.cellVertsPerRow, 5u);
  EXPECT_FLOAT_EQ(hf.cellWidth, 40.0f);
  EXPECT_FLOAT_EQ(hf.cellDepth, 20.0f);
  EXPECT_FLOAT_EQ(hf.vertexSpacingX, 10.0f);
  EXPECT_FLOAT_EQ(hf.vertexSpacingZ, 5.0f);
  EXPECT_FLOAT_EQ(hf.heightScale, 10.0f);
  ASSERT_EQ(hf.cells.size(), 4u);
  for (const BuiltGeometry& cell : hf.cells) {
    EXPECT_EQ(cell.vertices.size(), 25u);
    EXPECT_EQ(cell.indices.size(), 96u);
    for (const MeshVertex& v : cell.vertices) {
      EXPECT_FLOAT_EQ(v.position[1], 10.0f);
      EXPECT_NEAR(v.normal[0], 0.0f, 1e-6f);
      EXPECT_NEAR(v.normal[1], 1.0f, 1e-6f);
      EXPECT_NEAR(v.normal[2], 0.0f, 1e-6f);
    }
    ExpectCommon(cell);
  }
  // Cell order: columns inner; cell (1, 0) starts at grid column 4 of image row 0 (z = -20).
  ExpectVertex(hf.cells[1].vertices[0], 0, 10, -20, 0.5f * 3, 0);
  ExpectVertex(hf.cells[2].vertices[0], -40, 10, 0, 0, 0.5f * 3);
  // The last vertex of the last cell is grid vertex (8, 8), where the texture coordinates reach
  // the full repeat count of 3.
  ExpectVertex(hf.cells[3].vertices[24], 40, 10, 20, 3, 3);
  // Indices are local to the cell: the next row starts at 5, the cell's own width, not at 9.
  EXPECT_EQ(std::vector<u16>(hf.cells[0].indices.begin(), hf.cells[0].indices.begin() + 6), Idx({5, 1, 0, 6, 1, 5}));

  // Normals run on across cell borders: a ridge along grid column 4 tilts its neighbours alike.
  for (int j = 0; j < side; ++j) image[j * side + 4] = 0xFF000000u;
  // Red 0 puts column 4 at height 0 between neighbours at 10, right on the border shared by cells
  // 0 and 1.
  ASSERT_EQ(BuildHeightFieldGeometry(reinterpret_cast<const u8*>(image.data()), side * 4, side, side, 2, 80, 40, 10,
                                     3, &hf),
            HeightFieldResult::Ok);
  const MeshVertex& leftEdge = hf.cells[0].vertices[2 * 5 + 4];   // grid (4, 2) in cell (0, 0)
  const MeshVertex& rightEdge = hf.cells[1].vertices[2 * 5 + 0];  // the same grid vertex in cell (1, 0)
  // Exact equality needs normals gathered over the whole grid. Worked out per cell, each side
  // would see only its own slope and the two would tilt in opposite directions.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(leftEdge.normal[k], rightEdge.normal[k]);
  EXPECT_EQ(leftEdge.position[1], 0.0f);

  // The sizes accepted in these tests satisfy side = n x (side / n) + 1 in whole numbers. 10 with
  // n = 2 gives 11, 9 with n = 1 gives 10, and 9 with n = 20 gives 1. A count of 0 cannot be
  // divided by at all.
  struct Bad {
    int w, h, n;
    HeightFieldResult result;
  } bad[] = {
      {10, 10, 2, HeightFieldResult::BadSize},
      {9, 8, 2, HeightFieldResult::NotSquare},
      {9, 9, 1, HeightFieldResult::BadSize},
      {9, 9, 20, HeightFieldResult::BadSize},  // more meshes than pixels: no cell at all
      {9, 9, 0, HeightFieldResult::BadSize},
  };
  // Large enough for the biggest case, 10 x 10, so the pointer covers the claimed size in every
  // row.
  std::vector<u32> big(100, 0);
  for (const Bad& b : bad) {
    EXPECT_EQ(BuildHeightFieldGeometry(reinterpret_cast<const u8*>(big.data()), b.w * 4, b.w, b.h, b.n, 1, 1, 1, 1, &hf),
              b.result)
        << b.w << "x" << b.h << " n " << b.n;
    EXPECT_TRUE(hf.cells.empty());
  }
}

namespace {

// The shapes as plainly as they can be written, one vertex at a time: the builders must give
// exactly these bytes (the meshes' boxes, lighting and draws are compared bit for bit).
constexpr f32 kRefPi = 3.141592654f;

MeshVertex RefVertex(const f32* p, const f32* n, f32 u, f32 v) {
  MeshVertex m;
  // Clears the fields not set below, and any padding, because the comparison covers every byte of
  // the struct.
  std::memset(&m, 0, sizeof m);
  for (int k = 0; k < 3; ++k) m.position[k] = m.position2[k] = p[k], m.normal[k] = m.normal2[k] = n[k];
  m.diffuse = 0xFFFFFFFF;
  m.u = u;
  m.v = v;
  return m;
}

void RefNormalize(f32* v) {
  f32 len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero vector stays zero instead of turning into NaN. Dividing each component, rather than
  // multiplying by 1 / len, also fixes the rounding.
  if (len > 0.0f)
    for (int k = 0; k < 3; ++k) v[k] /= len;
}

template <typename Index>
void RefGridIndices(u32 columns, u32 rows, std::vector<Index>* out) {
  // Writing j + 1 < rows avoids the unsigned wrap that rows - 1 would have at zero.
  for (u32 j = 0; j + 1 < rows; ++j)
    for (u32 i = 0; i + 1 < columns; ++i) {
      u32 a = j * columns + i, b = a + columns;
      for (u32 x : {b, a + 1, a, b + 1, a + 1, b}) out->push_back(Index(x));
    }
}

BuiltGeometry RefGrid(f32 width, f32 length, i32 countX, i32 countY, f32 uvScale, bool floor) {
  BuiltGeometry g;
  const f32 normal[3] = {0.0f, 0.0f, -1.0f};
  for (i32 j = 0; j < countY; ++j)
    for (i32 i = 0; i < countX; ++i) {
      // Multiplying before dividing is deliberate to keep: regrouping can change the last bit and
      // fail the byte comparison. Both counts must be at least 2.
      f32 a = f32(i) * width / f32(countX - 1) - width / 2.0f;
      f32 b = f32(j) * length / f32(countY - 1) - length / 2.0f;
      f32 p[3] = {a, floor ? 0.0f : b, floor ? b : 0.0f};
      f32 u = (f32(i) / f32(countX - 1) - 0.5f) * uvScale + 0.5f;
      f32 v = ((1.0f - f32(j) / f32(countY - 1)) - 0.5f) * uvScale + 0.5f;
      g.vertices.push_back(RefVertex(p, normal, u, v));
    }
  RefGridIndices(u32(countX), u32(countY), &g.indices);
  return g;
}

BuiltGeometry RefSphere(f32 rx, f32 ry, f32 rz, i32 rows, i32 segments) {
  BuiltGeometry g;
  const f32 latitudeStep = kRefPi / f32(rows - 1), longitudeStep = 2.0f * kRefPi / f32(segments);
  for (i32 r = 0; r < rows; ++r) {
    f32 theta = f32(r) * latitudeStep;
    for (i32 s = 0; s <= segments; ++s) {
      // The angle runs downward from a full turn while u falls from 1 to 0. The column at s ==
      // segments is computed, not copied, so it may differ from the first by rounding.
      f32 phi = 2.0f * kRefPi - f32(s) * longitudeStep;
      f32 d[3] = {std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
      f32 p[3] = {d[0] * rx, d[1] * ry, d[2] * rz};
      f32 n[3] = {p[0], p[1], p[2]};
      RefNormalize(n);
      // v uses the unscaled cosine, so it runs from 0 to 1 whatever the vertical radius.
      g.vertices.push_back(RefVertex(p, n, 1.0f - f32(s) / f32(segments), (1.0f - d[1]) / 2.0f));
    }
  }
  const u32 stride = u32(segments) + 1;
  for (u32 r = 0; r + 1 < u32(rows); ++r)
    for (u32 s = 0; s < u32(segments); ++s) {
      u32 a = r * stride + s, b = a + stride;
      for (u32 i : {a, a + 1, b, a + 1, b + 1, b}) g.indices.push_back(u16(i));
    }
  return g;
}

std::vector<BuiltGeometry> RefHeightField(const std::vector<u32>& image, i32 side, i32 n, f32 sizeX, f32 sizeZ,
                                          f32 height, i32 uvRepeat) {
  struct P {
    f32 p[3], n[3], u, v;
  };
  const u32 W = u32(side);
  std::vector<P> grid(size_t(W) * W);
  for (u32 j = 0; j < W; ++j)
    for (u32 i = 0; i < W; ++i) {
      P& g = grid[j * W + i];
      g.p[0] = f32(i) * sizeX / f32(W - 1) - sizeX / 2.0f;
      g.p[1] = f32((image[j * W + i] >> 16) & 0xFF) * height / 255.0f;
      g.p[2] = f32(j) * sizeZ / f32(W - 1) - sizeZ / 2.0f;
      // Starts the sums that the triangle loop adds to, so normals are final only after the
      // closing normalise pass.
      g.n[0] = g.n[1] = g.n[2] = 0.0f;
      g.u = f32(i) / f32(W - 1) * f32(uvRepeat);
      g.v = f32(j) / f32(W - 1) * f32(uvRepeat);
    }
  std::vector<u32> idx;
  RefGridIndices(W, W, &idx);
  for (size_t t = 0; t < idx.size(); t += 3) {
    P* v[3] = {&grid[idx[t]], &grid[idx[t + 1]], &grid[idx[t + 2]]};
    f32 e1[3], e2[3];
    // e1 goes to the third corner and e2 to the second, so their cross product points opposite to
    // the front side. The subtraction further down turns it back: flat ground ends with normals
    // straight up.
    for (int k = 0; k < 3; ++k) e1[k] = v[2]->p[k] - v[0]->p[k], e2[k] = v[1]->p[k] - v[0]->p[k];
    f32 nrm[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    RefNormalize(nrm);
    for (int c = 0; c < 3; ++c) {
      f32 a[3], b[3];
      for (int k = 0; k < 3; ++k) a[k] = v[(c + 1) % 3]->p[k] - v[c]->p[k], b[k] = v[(c + 2) % 3]->p[k] - v[c]->p[k];
      RefNormalize(a);
      RefNormalize(b);
      f32 dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
      // Rounding can carry the dot product of two unit vectors just past 1, where acos returns
      // NaN.
      dot = dot > 1.0f ? 1.0f : (dot < -1.0f ? -1.0f : dot);
      // Weights each face by its angle at this corner, so the way a square is split counts for
      // less. A right angle weighs 0.5, and the three corners add up to about 1.
      f32 weight = std::acos(dot) / kRefPi;
      for (int k = 0; k < 3; ++k) v[c]->n[k] -= nrm[k] * weight;
    }
  }
  for (P& g : grid) RefNormalize(g.n);
  const u32 cell = W / u32(n), c = cell + 1;
  std::vector<BuiltGeometry> cells;
  for (u32 rm = 0; rm < u32(n); ++rm)
    for (u32 cm = 0; cm < u32(n); ++cm) {
      BuiltGeometry g;
      for (u32 j = 0; j < c; ++j)
        for (u32 i = 0; i < c; ++i) {
          // Neighbouring cells start cell columns or rows apart but span cell + 1, so border
          // vertices are copied into both. With side 9 and n 2, cell (0, 1) starts at 4 x 9 + 0 =
          // 36.
          const P& p = grid[(rm * cell + j) * W + cm * cell + i];
          g.vertices.push_back(RefVertex(p.p, p.n, p.u, p.v));
        }
      RefGridIndices(c, c, &g.indices);
      cells.push_back(g);
    }
  return cells;
}

void ExpectSameBytes(const BuiltGeometry& got, const BuiltGeometry& want) {
  // The sizes must match before the loop indexes both vectors. A failed ASSERT leaves only this
  // function; the calling test goes on.
  ASSERT_EQ(got.vertices.size(), want.vertices.size());
  ASSERT_EQ(got.indices.size(), want.indices.size());
  for (size_t i = 0; i < want.vertices.size(); ++i)
    ASSERT_EQ(std::memcmp(&got.vertices[i], &want.vertices[i], sizeof(MeshVertex)), 0) << "vertex " << i;
  EXPECT_EQ(got.indices, want.indices);
}

}  // namespace

TEST(ModelBuilder, ShapesMatchThePlainFormulasBitForBit) {
  const struct {
    i32 a, b;
  } sizes[] = {{3, 3}, {4, 7}, {10, 10}, {50, 50}, {100, 100}, {23, 2}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(::testing::Message() << s.a << " x " << s.b);
    BuiltGeometry g;
    // The 23 x 2 entry is too small for a sphere but valid as a grid, so it runs only the floor
    // and plane checks.
    if (s.a >= 3 && s.b >= 3) {
      ASSERT_TRUE(BuildSphereGeometry(1800.0f, 1800.0f, 1800.0f, s.a, s.b, &g));
      ExpectSameBytes(g, RefSphere(1800.0f, 1800.0f, 1800.0f, s.a, s.b));
      ASSERT_TRUE(BuildSphereGeometry(100.0f, 200.0f, 0.37f, s.a, s.b, &g));
      ExpectSameBytes(g, RefSphere(100.0f, 200.0f, 0.37f, s.a, s.b));
    }
    ASSERT_TRUE(BuildFloorGeometry(1000.0f, 700.0f, s.a, s.b, 1.0f, &g));
    ExpectSameBytes(g, RefGrid(1000.0f, 700.0f, s.a, s.b, 1.0f, true));
    ASSERT_TRUE(BuildPlaneGeometry(3.3f, 400.0f, s.a, s.b, 2.5f, &g));
    ExpectSameBytes(g, RefGrid(3.3f, 400.0f, s.a, s.b, 2.5f, false));
  }

  // Height fields of rough ground with flat stretches, cut into cells of several sizes.
  const struct {
    i32 side, n;
  } fields[] = {{9, 2}, {17, 4}, {65, 16}, {129, 8}};
  u32 seed = 12345;
  for (const auto& f : fields) {
    SCOPED_TRACE(::testing::Message() << f.side << " pixels, " << f.n << " a side");
    std::vector<u32> image(size_t(f.side) * f.side);
    // A fixed seed and wrapping 32-bit arithmetic give the same rough ground on every run.
    for (u32& p : image) p = (seed = seed * 1103515245u + 12345u);
    // Flattens the first third of the pixels to red 128, a height of about 251 out of 500, so
    // level triangles and the step to rough ground are compared too.
    for (size_t i = 0; i < image.size() / 3; ++i) image[i] = 0xFF808080u;
    HeightFieldGeometry hf;
    ASSERT_EQ(BuildHeightFieldGeometry(reinterpret_cast<const u8*>(image.data()), u32(f.side) * 4, f.side, f.side, f.n,
                                       5000.0f, 4000.0f, 500.0f, 5, &hf),
              HeightFieldResult::Ok);
    const std::vector<BuiltGeometry> want = RefHeightField(image, f.side, f.n, 5000.0f, 4000.0f, 500.0f, 5);
    ASSERT_EQ(hf.cells.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) ExpectSameBytes(hf.cells[k], want[k]);
  }
}
