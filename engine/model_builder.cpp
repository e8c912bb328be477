#include "engine/model_builder.h"

#include <cmath>
#include <cstring>

namespace {

constexpr f32 kPi = 3.141592654f;

MeshVertex MakeVertex(const f32* p, const f32* n, f32 u, f32 v) {
  MeshVertex m;
  std::memset(&m, 0, sizeof(m));
  for (int k = 0; k < 3; ++k) {
    m.position[k] = m.position2[k] = p[k];
    m.normal[k] = m.normal2[k] = n[k];
  }
  m.diffuse = 0xFFFFFFFF;
  m.u = u;
  m.v = v;
  return m;
}

// The grid pattern shared by planes, floors and height-field cells: for the quad whose lower-left
// vertex is a and upper-left b = a + row, triangles (b, a+1, a) and (b+1, a+1, b).
template <typename Index>
void GridIndices(u32 columns, u32 rows, std::vector<Index>* out) {
  out->clear();
  out->reserve(size_t(columns - 1) * (rows - 1) * 6);
  for (u32 j = 0; j + 1 < rows; ++j) {
    for (u32 i = 0; i + 1 < columns; ++i) {
      u32 a = j * columns + i, b = a + columns;
      for (u32 x : {b, a + 1, a, b + 1, a + 1, b}) out->push_back(Index(x));
    }
  }
}

bool BuildGrid(f32 width, f32 length, i32 countX, i32 countY, f32 uvScale, bool floor, BuiltGeometry* out) {
  *out = BuiltGeometry();
  if (countX < 2 || countY < 2) return false;
  const f32 normal[3] = {0.0f, 0.0f, -1.0f};  // the floor keeps the plane's normal
  out->vertices.reserve(size_t(countX) * size_t(countY));
  for (i32 j = 0; j < countY; ++j) {
    for (i32 i = 0; i < countX; ++i) {
      f32 a = f32(i) * width / f32(countX - 1) - width / 2.0f;
      f32 b = f32(j) * length / f32(countY - 1) - length / 2.0f;
      f32 p[3] = {a, floor ? 0.0f : b, floor ? b : 0.0f};
      f32 u = (f32(i) / f32(countX - 1) - 0.5f) * uvScale + 0.5f;
      f32 v = ((1.0f - f32(j) / f32(countY - 1)) - 0.5f) * uvScale + 0.5f;
      out->vertices.push_back(MakeVertex(p, normal, u, v));
    }
  }
  GridIndices(u32(countX), u32(countY), &out->indices);
  return true;
}

f32 Length(const f32* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void Normalize(f32* v) {
  f32 len = Length(v);
  if (len > 0.0f)
    for (int k = 0; k < 3; ++k) v[k] /= len;
}

}  // namespace

void BuildBillboardGeometry(f32 width, f32 height, BuiltGeometry* out) {
  *out = BuiltGeometry();
  const f32 hw = width / 2.0f, hh = height / 2.0f;
  const f32 corners[4][5] = {{-hw, hh, 0, 0, 0}, {hw, hh, 0, 1, 0}, {-hw, -hh, 0, 0, 1}, {hw, -hh, 0, 1, 1}};
  const f32 normal[3] = {0.0f, 0.0f, -1.0f};
  for (const auto& c : corners) out->vertices.push_back(MakeVertex(c, normal, c[3], c[4]));
  out->indices = {0, 1, 2, 2, 1, 3};
}

bool BuildPlaneGeometry(f32 width, f32 height, i32 verticesX, i32 verticesY, f32 uvScale, BuiltGeometry* out) {
  return BuildGrid(width, height, verticesX, verticesY, uvScale, false, out);
}

bool BuildFloorGeometry(f32 width, f32 depth, i32 verticesX, i32 verticesZ, f32 uvScale, BuiltGeometry* out) {
  return BuildGrid(width, depth, verticesX, verticesZ, uvScale, true, out);
}

void BuildCubeGeometry(f32 sizeX, f32 sizeY, f32 sizeZ, BuiltGeometry* out) {
  *out = BuiltGeometry();
  const f32 x = sizeX / 2.0f, y = sizeY / 2.0f, z = sizeZ / 2.0f;
  // Per face: the normal, then the corners top-left, top-right, bottom-left, bottom-right as seen
  // from outside.
  const f32 faces[6][5][3] = {
      {{0, 1, 0}, {-x, y, z}, {x, y, z}, {-x, y, -z}, {x, y, -z}},        // top
      {{0, -1, 0}, {x, -y, z}, {-x, -y, z}, {x, -y, -z}, {-x, -y, -z}},   // bottom
      {{0, 0, -1}, {-x, y, -z}, {x, y, -z}, {-x, -y, -z}, {x, -y, -z}},   // front
      {{0, 0, 1}, {x, y, z}, {-x, y, z}, {x, -y, z}, {-x, -y, z}},        // back
      {{1, 0, 0}, {x, y, -z}, {x, y, z}, {x, -y, -z}, {x, -y, z}},        // right
      {{-1, 0, 0}, {-x, y, z}, {-x, y, -z}, {-x, -y, z}, {-x, -y, -z}},   // left
  };
  const f32 uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int f = 0; f < 6; ++f) {
    for (int c = 0; c < 4; ++c) out->vertices.push_back(MakeVertex(faces[f][c + 1], faces[f][0], uv[c][0], uv[c][1]));
    u16 b = u16(4 * f);
    for (u16 i : {b, u16(b + 1), u16(b + 2), u16(b + 3), u16(b + 2), u16(b + 1)}) out->indices.push_back(i);
  }
}

bool BuildSphereGeometry(f32 radiusX, f32 radiusY, f32 radiusZ, i32 rows, i32 segments, BuiltGeometry* out) {
  *out = BuiltGeometry();
  if (rows < 3 || segments < 3) return false;
  const f32 latitudeStep = kPi / f32(rows - 1);
  const f32 longitudeStep = 2.0f * kPi / f32(segments);
  out->vertices.reserve(size_t(rows) * size_t(segments + 1));
  for (i32 r = 0; r < rows; ++r) {
    f32 theta = f32(r) * latitudeStep;
    // (0, 1, 0) turned about x by theta, then about y by phi.
    f32 sy = std::cos(theta), sz = std::sin(theta);
    for (i32 s = 0; s <= segments; ++s) {
      f32 phi = 2.0f * kPi - f32(s) * longitudeStep;
      f32 d[3] = {sz * std::sin(phi), sy, sz * std::cos(phi)};
      f32 p[3] = {d[0] * radiusX, d[1] * radiusY, d[2] * radiusZ};
      f32 n[3] = {p[0], p[1], p[2]};
      Normalize(n);
      f32 u = 1.0f - f32(s) / f32(segments);
      f32 v = (1.0f - d[1]) / 2.0f;
      out->vertices.push_back(MakeVertex(p, n, u, v));
    }
  }
  const u32 stride = u32(segments) + 1;
  for (u32 r = 0; r + 1 < u32(rows); ++r) {
    for (u32 s = 0; s < u32(segments); ++s) {
      u32 a = r * stride + s, b = a + stride;
      for (u32 i : {a, a + 1, b, a + 1, b + 1, b}) out->indices.push_back(u16(i));
    }
  }
  return true;
}

HeightFieldResult BuildHeightFieldGeometry(const u8* pixels, u32 pitchBytes, i32 width, i32 height,
                                           i32 meshesPerSide, f32 sizeX, f32 sizeZ, f32 heightScale,
                                           i32 uvRepeat, HeightFieldGeometry* out) {
  *out = HeightFieldGeometry();
  const i32 n = meshesPerSide;
  const i32 cell = n > 0 ? width / n : 0;
  out->cellSize = u32(cell > 0 ? cell : 0);
  if (width != height) return HeightFieldResult::NotSquare;
  // A cell smaller than one vertex step (more meshes than pixels) cannot be cut at all.
  if (n <= 0 || cell <= 0 || width % cell != 1) return HeightFieldResult::BadSize;
  const u32 W = u32(width), H = u32(height);

  // The whole grid first, so that normals run on smoothly across the cell borders.
  struct GridVertex {
    f32 p[3], n[3], u, v;
  };
  std::vector<GridVertex> grid(size_t(W) * H);
  for (u32 j = 0; j < H; ++j) {
    const u8* row = pixels + size_t(j) * pitchBytes;
    for (u32 i = 0; i < W; ++i) {
      u32 pixel;
      std::memcpy(&pixel, row + size_t(i) * 4, 4);
      f32 red = f32((pixel >> 16) & 0xFF);
      GridVertex& g = grid[size_t(j) * W + i];
      g.p[0] = f32(i) * sizeX / f32(W - 1) - sizeX / 2.0f;
      g.p[1] = red * heightScale / 255.0f;
      g.p[2] = f32(j) * sizeZ / f32(H - 1) - sizeZ / 2.0f;
      g.n[0] = g.n[1] = g.n[2] = 0.0f;
      g.u = f32(i) / f32(W - 1) * f32(uvRepeat);
      g.v = f32(j) / f32(H - 1) * f32(uvRepeat);
    }
  }
  std::vector<u32> gridIndices;
  GridIndices(W, H, &gridIndices);
  // Each triangle's normal, weighted by its angle at the corner, subtracted from the corner.
  for (size_t t = 0; t + 2 < gridIndices.size(); t += 3) {
    GridVertex* v[3] = {&grid[gridIndices[t]], &grid[gridIndices[t + 1]], &grid[gridIndices[t + 2]]};
    f32 e1[3], e2[3];
    for (int k = 0; k < 3; ++k) e1[k] = v[2]->p[k] - v[0]->p[k], e2[k] = v[1]->p[k] - v[0]->p[k];
    f32 nrm[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    Normalize(nrm);
    for (int c = 0; c < 3; ++c) {
      f32 a[3], b[3];
      for (int k = 0; k < 3; ++k) {
        a[k] = v[(c + 1) % 3]->p[k] - v[c]->p[k];
        b[k] = v[(c + 2) % 3]->p[k] - v[c]->p[k];
      }
      Normalize(a);
      Normalize(b);
      f32 dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
      dot = dot > 1.0f ? 1.0f : (dot < -1.0f ? -1.0f : dot);
      f32 weight = std::acos(dot) / kPi;
      for (int k = 0; k < 3; ++k) v[c]->n[k] -= nrm[k] * weight;
    }
  }
  for (GridVertex& g : grid) Normalize(g.n);

  const u32 c = u32(cell) + 1;
  out->gridSize = u32(n);
  out->cellVertsPerRow = c;
  out->cellWidth = sizeX / f32(n);
  out->cellDepth = sizeZ / f32(n);
  out->totalWidth = sizeX;
  out->totalDepth = sizeZ;
  out->vertexSpacingX = sizeX / f32(n) / f32(cell);
  out->vertexSpacingZ = sizeZ / f32(n) / f32(cell);
  out->heightScale = heightScale;
  std::vector<u16> cellIndices;
  GridIndices(c, c, &cellIndices);
  for (u32 rm = 0; rm < u32(n); ++rm) {
    for (u32 cm = 0; cm < u32(n); ++cm) {
      BuiltGeometry geo;
      geo.vertices.reserve(size_t(c) * c);
      for (u32 j = 0; j < c; ++j) {
        for (u32 i = 0; i < c; ++i) {
          const GridVertex& g = grid[size_t(rm * u32(cell) + j) * W + cm * u32(cell) + i];
          geo.vertices.push_back(MakeVertex(g.p, g.n, g.u, g.v));
        }
      }
      geo.indices = cellIndices;
      out->vertexOverflow.push_back(geo.vertices.size() > 65535 ? 1 : 0);
      out->indexOverflow.push_back(geo.indices.size() > 65535 ? 1 : 0);
      out->cells.push_back(std::move(geo));
    }
  }
  return HeightFieldResult::Ok;
}
