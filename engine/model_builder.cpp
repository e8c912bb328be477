/*
 * Computes vertices and 16-bit triangle indices for billboards, planes, floors, cubes, spheres and
 * height fields, touching nothing but memory. For grids and spheres a count function gives the
 * buffer sizes, a Write function fills buffers of that size unchecked, and a Build function joins
 * the two and reports bad sizes. Height fields take two stages: BuildHeightFieldGrid turns an
 * image into one shared grid with smooth normals, and WriteHeightFieldCell then cuts single meshes
 * out of it. BuildHeightFieldGeometry runs both for all cells.
 */
#include "engine/model_builder.h"

#include <cmath>
#include <cstring>

namespace {

constexpr f32 kPi = 3.141592654f;

// Every field written: the copies equal to the originals, white, no weights and no bones.
[[gnu::always_inline]] inline void PutVertex(MeshVertex* m, const f32* p, const f32* n, f32 u, f32 v) {
  for (int k = 0; k < 3; ++k) {
    m->position[k] = m->position2[k] = p[k];
    m->normal[k] = m->normal2[k] = n[k];
  }
  m->blendWeight0 = m->blendWeight1 = 0.0f;
  std::memset(m->boneIndices, 0, sizeof m->boneIndices);
  m->diffuse = 0xFFFFFFFF;
  m->u = u;
  m->v = v;
}

MeshVertex MakeVertex(const f32* p, const f32* n, f32 u, f32 v) {
  MeshVertex m;
  PutVertex(&m, p, n, u, v);
  return m;
}

// The grid pattern shared by planes, floors and height-field cells: for the quad whose lower-left
// vertex is a and upper-left b = a + row, triangles (b, a+1, a) and (b+1, a+1, b).
template <typename Index>
void GridIndices(u32 columns, u32 rows, Index* out) {
  // Writing j + 1 < rows rather than j < rows - 1 keeps a count of 0 from wrapping round. With 3
  // columns, the first quad has a 0 and b 3 and gives (3, 1, 0) and (4, 1, 3). With 16-bit indices
  // a grid may hold at most 65536 vertices.
  for (u32 j = 0; j + 1 < rows; ++j) {
    for (u32 i = 0; i + 1 < columns; ++i) {
      u32 a = j * columns + i, b = a + columns;
      out[0] = Index(b), out[1] = Index(a + 1), out[2] = Index(a);
      out[3] = Index(b + 1), out[4] = Index(a + 1), out[5] = Index(b);
      out += 6;
    }
  }
}

// Fills a grid centred on the origin, standing in x and y or, as a floor, lying in x and z. Both
// counts must be at least 2, because the steps divide by count - 1.
void WriteGrid(f32 width, f32 length, i32 countX, i32 countY, f32 uvScale, bool floor, MeshVertex* out,
               u16* indices) {
  const f32 normal[3] = {0.0f, 0.0f, -1.0f};  // the floor keeps the plane's normal
  for (i32 j = 0; j < countY; ++j) {
    // Runs from minus to plus half the length: length 10 with 3 rows gives -5, 0 and 5.
    const f32 b = f32(j) * length / f32(countY - 1) - length / 2.0f;
    // v falls as the rows rise, so the image stands upright. Scaling about 0.5 keeps its centre in
    // place: a uvScale of 2 runs v from 1.5 down to -0.5.
    const f32 v = ((1.0f - f32(j) / f32(countY - 1)) - 0.5f) * uvScale + 0.5f;
    for (i32 i = 0; i < countX; ++i) {
      f32 a = f32(i) * width / f32(countX - 1) - width / 2.0f;
      f32 p[3] = {a, floor ? 0.0f : b, floor ? b : 0.0f};
      f32 u = (f32(i) / f32(countX - 1) - 0.5f) * uvScale + 0.5f;
      PutVertex(out++, p, normal, u, v);
    }
  }
  GridIndices(u32(countX), u32(countY), indices);
}

// The output is emptied before the sizes are checked, so a false result never leaves old geometry
// behind.
bool BuildGrid(f32 width, f32 length, i32 countX, i32 countY, f32 uvScale, bool floor, BuiltGeometry* out) {
  *out = BuiltGeometry();
  const GeometryCounts counts = GridGeometryCounts(countX, countY);
  if (counts.vertices == 0) return false;
  out->vertices.resize(counts.vertices);
  out->indices.resize(counts.indices);
  WriteGrid(width, length, countX, countY, uvScale, floor, out->vertices.data(), out->indices.data());
  return true;
}

f32 Length(const f32* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void Normalize(f32* v) {
  f32 len = Length(v);
  // A zero vector stays zero instead of becoming NaN, as happens with triangles that have no area.
  if (len > 0.0f)
    for (int k = 0; k < 3; ++k) v[k] /= len;
}

}  // namespace

void BuildBillboardGeometry(f32 width, f32 height, BuiltGeometry* out) {
  *out = BuiltGeometry();
  const f32 hw = width / 2.0f, hh = height / 2.0f;
  // Each row holds x, y, z, u and v, in the order top left, top right, bottom left, bottom right.
  const f32 corners[4][5] = {{-hw, hh, 0, 0, 0}, {hw, hh, 0, 1, 0}, {-hw, -hh, 0, 0, 1}, {hw, -hh, 0, 1, 1}};
  const f32 normal[3] = {0.0f, 0.0f, -1.0f};
  for (const auto& c : corners) out->vertices.push_back(MakeVertex(c, normal, c[3], c[4]));
  // Both triangles share the diagonal from corner 1 to corner 2 and wind the same way.
  out->indices = {0, 1, 2, 2, 1, 3};
}

// Returns zero counts for fewer than 2 vertices a side, which the callers take as failure. A 3 by
// 3 grid has 9 vertices and 4 quads, so 24 indices.
GeometryCounts GridGeometryCounts(i32 verticesX, i32 verticesY) {
  GeometryCounts c;
  if (verticesX < 2 || verticesY < 2) return c;
  c.vertices = u32(verticesX) * u32(verticesY);
  c.indices = u32(verticesX - 1) * u32(verticesY - 1) * 6;
  return c;
}

// The caller provides both buffers, sized by GridGeometryCounts for the same counts, and must have
// ruled out zero counts; nothing is checked here.
void WritePlaneGeometry(f32 width, f32 height, i32 verticesX, i32 verticesY, f32 uvScale, MeshVertex* vertices,
                        u16* indices) {
  WriteGrid(width, height, verticesX, verticesY, uvScale, false, vertices, indices);
}

void WriteFloorGeometry(f32 width, f32 depth, i32 verticesX, i32 verticesZ, f32 uvScale, MeshVertex* vertices,
                        u16* indices) {
  WriteGrid(width, depth, verticesX, verticesZ, uvScale, true, vertices, indices);
}

bool BuildPlaneGeometry(f32 width, f32 height, i32 verticesX, i32 verticesY, f32 uvScale, BuiltGeometry* out) {
  return BuildGrid(width, height, verticesX, verticesY, uvScale, false, out);
}

bool BuildFloorGeometry(f32 width, f32 depth, i32 verticesX, i32 verticesZ, f32 uvScale, BuiltGeometry* out) {
  return BuildGrid(width, depth, verticesX, verticesZ, uvScale, true, out);
}

// Corners are not shared between faces, since each face needs its own normal and texture
// coordinates: 24 vertices and 36 indices.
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
    // Four vertices a face, so face 2 starts at 8 and gives (8, 9, 10) and (11, 10, 9), both wound
    // the same way.
    u16 b = u16(4 * f);
    for (u16 i : {b, u16(b + 1), u16(b + 2), u16(b + 3), u16(b + 2), u16(b + 1)}) out->indices.push_back(i);
  }
}

// Each row has one vertex more than segments: the last lies on the first but has its own u, so the
// texture closes without running backwards. With 3 rows and 4 segments that makes 15 vertices and
// 48 indices.
GeometryCounts SphereGeometryCounts(i32 rows, i32 segments) {
  GeometryCounts c;
  if (rows < 3 || segments < 3) return c;
  c.vertices = u32(rows) * (u32(segments) + 1);
  c.indices = (u32(rows) - 1) * u32(segments) * 6;
  return c;
}

void WriteSphereGeometry(f32 radiusX, f32 radiusY, f32 radiusZ, i32 rows, i32 segments, MeshVertex* vertices,
                         u16* indices) {
  // The rows include both poles, hence rows - 1 steps from top to bottom.
  const f32 latitudeStep = kPi / f32(rows - 1);
  const f32 longitudeStep = 2.0f * kPi / f32(segments);
  // Every row turns by the same angles: their sines, cosines and u once.
  struct Turn {
    f32 sinPhi, cosPhi, u;
  };
  std::vector<Turn> turns(size_t(segments) + 1);
  for (i32 s = 0; s <= segments; ++s) {
    // The angle runs down from a full turn to 0 while u runs from 1 to 0, so the first and last
    // columns meet at the seam.
    f32 phi = 2.0f * kPi - f32(s) * longitudeStep;
    turns[s].sinPhi = std::sin(phi);
    turns[s].cosPhi = std::cos(phi);
    turns[s].u = 1.0f - f32(s) / f32(segments);
  }
  MeshVertex* out = vertices;
  for (i32 r = 0; r < rows; ++r) {
    f32 theta = f32(r) * latitudeStep;
    // (0, 1, 0) turned about x by theta, then about y by phi.
    f32 sy = std::cos(theta), sz = std::sin(theta);
    // v follows the height and not the angle: 0 at the top, 0.5 at the equator, and 0.25 at 60
    // degrees from the top.
    const f32 v = (1.0f - sy) / 2.0f;
    for (const Turn& t : turns) {
      f32 d[3] = {sz * t.sinPhi, sy, sz * t.cosPhi};
      f32 p[3] = {d[0] * radiusX, d[1] * radiusY, d[2] * radiusZ};
      // The normal is the direction from the centre to the scaled point, so it has to be taken
      // after the radii are applied.
      f32 n[3] = {p[0], p[1], p[2]};
      Normalize(n);
      PutVertex(out++, p, n, t.u, v);
    }
  }
  const u32 stride = u32(segments) + 1;
  for (u32 r = 0; r + 1 < u32(rows); ++r) {
    for (u32 s = 0; s < u32(segments); ++s) {
      // With 4 segments the stride is 5, so row 1, segment 2 has a 7 and b 12 and gives (7, 8, 12)
      // and (8, 13, 12). Next to a pole, one triangle of each quad collapses because the pole's
      // vertices coincide.
      u32 a = r * stride + s, b = a + stride;
      indices[0] = u16(a), indices[1] = u16(a + 1), indices[2] = u16(b);
      indices[3] = u16(a + 1), indices[4] = u16(b + 1), indices[5] = u16(b);
      indices += 6;
    }
  }
}

bool BuildSphereGeometry(f32 radiusX, f32 radiusY, f32 radiusZ, i32 rows, i32 segments, BuiltGeometry* out) {
  *out = BuiltGeometry();
  const GeometryCounts counts = SphereGeometryCounts(rows, segments);
  if (counts.vertices == 0) return false;
  out->vertices.resize(counts.vertices);
  out->indices.resize(counts.indices);
  WriteSphereGeometry(radiusX, radiusY, radiusZ, rows, segments, out->vertices.data(), out->indices.data());
  return true;
}

// Checks the image, lays out columns and rows, reads the heights, sums the normals and last sets
// the cell sizes and the shared indices. The image has 4 bytes a pixel. On failure the output is
// empty except for cellSize.
HeightFieldResult BuildHeightFieldGrid(const u8* pixels, u32 pitchBytes, i32 width, i32 height, i32 meshesPerSide,
                                       f32 sizeX, f32 sizeZ, f32 heightScale, i32 uvRepeat, HeightFieldGeometry* out) {
  *out = HeightFieldGeometry();
  const i32 n = meshesPerSide;
  const i32 cell = n > 0 ? width / n : 0;
  out->cellSize = u32(cell > 0 ? cell : 0);
  if (width != height) return HeightFieldResult::NotSquare;
  // A cell smaller than one vertex step (more meshes than pixels) cannot be cut at all.
  if (n <= 0 || cell <= 0 || width % cell != 1) return HeightFieldResult::BadSize;
  const u32 W = u32(width), H = u32(height);

  // The whole grid first, so that normals run on smoothly across the cell borders.
  using GridVertex = HeightFieldGeometry::GridVertex;
  std::vector<GridVertex>& grid = out->grid;
  out->gridWidth = W;
  out->columnX.resize(W), out->columnU.resize(W), out->rowZ.resize(H), out->rowV.resize(H);
  for (u32 i = 0; i < W; ++i) {
    out->columnX[i] = f32(i) * sizeX / f32(W - 1) - sizeX / 2.0f;
    out->columnU[i] = f32(i) / f32(W - 1) * f32(uvRepeat);
  }
  for (u32 j = 0; j < H; ++j) {
    out->rowZ[j] = f32(j) * sizeZ / f32(H - 1) - sizeZ / 2.0f;
    out->rowV[j] = f32(j) / f32(H - 1) * f32(uvRepeat);
  }
  grid.resize(size_t(W) * H);
  for (u32 j = 0; j < H; ++j) {
    // Rows are stepped by the pitch, which may be larger than width * 4.
    const u8* row = pixels + size_t(j) * pitchBytes;
    for (u32 i = 0; i < W; ++i) {
      u32 pixel;
      std::memcpy(&pixel, row + size_t(i) * 4, 4);
      // The height comes from bits 16 to 23 alone. With a heightScale of 50, a value of 51 gives
      // 10 and 255 gives the full 50.
      f32 red = f32((pixel >> 16) & 0xFF);
      GridVertex& g = grid[size_t(j) * W + i];
      g.y = red * heightScale / 255.0f;
      g.n[0] = g.n[1] = g.n[2] = 0.0f;
    }
  }
  // Each triangle's normal, weighted by its angle at the corner, subtracted from the corner; the
  // triangles in the order of the grid pattern. Corners are given as the grid vertex, its column
  // and its row.
  const f32* columnX = out->columnX.data();
  const f32* rowZ = out->rowZ.data();
  auto triangle = [&](GridVertex* g0, u32 i0, u32 j0, GridVertex* g1, u32 i1, u32 j1, GridVertex* g2, u32 i2,
                      u32 j2) {
    GridVertex* g[3] = {g0, g1, g2};
    const f32 p[3][3] = {{columnX[i0], g0->y, rowZ[j0]}, {columnX[i1], g1->y, rowZ[j1]}, {columnX[i2], g2->y, rowZ[j2]}};
    f32 e1[3], e2[3];
    for (int k = 0; k < 3; ++k) e1[k] = p[2][k] - p[0][k], e2[k] = p[1][k] - p[0][k];
    // In the grid's winding this cross product points down: a level triangle gives (0, -1, 0).
    // That is why it is subtracted from the corners below, which leaves normals that point up.
    f32 nrm[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    Normalize(nrm);
    // The edges from each corner to the next, normalised once: the edge from a corner to the one
    // before it is the negated edge that ends there, exactly (negation commutes with the
    // subtraction and the normalising).
    f32 edge[3][3];
    for (int c = 0; c < 3; ++c) {
      for (int k = 0; k < 3; ++k) edge[c][k] = p[(c + 1) % 3][k] - p[c][k];
      Normalize(edge[c]);
    }
    for (int c = 0; c < 3; ++c) {
      f32 a[3], b[3];
      for (int k = 0; k < 3; ++k) {
        a[k] = edge[c][k];
        b[k] = -edge[(c + 2) % 3][k];
      }
      f32 dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
      // Rounding can push the product slightly past 1 or -1, where acos would return NaN and spoil
      // the whole vertex normal.
      dot = dot > 1.0f ? 1.0f : (dot < -1.0f ? -1.0f : dot);
      // The angle as a share of half a turn, so a right angle weighs 0.5. Large corners count
      // more, and the way a quad is split hardly tilts the normal.
      f32 weight = std::acos(dot) / kPi;
      for (int k = 0; k < 3; ++k) g[c]->n[k] -= nrm[k] * weight;
    }
  };
  for (u32 j = 0; j + 1 < H; ++j) {
    for (u32 i = 0; i + 1 < W; ++i) {
      GridVertex* a = &grid[size_t(j) * W + i];
      GridVertex* b = a + W;
      triangle(b, i, j + 1, a + 1, i + 1, j, a, i, j);
      triangle(b + 1, i + 1, j + 1, a + 1, i + 1, j, b, i, j + 1);
    }
  }
  // Only after all triangles have been added, as each vertex collects from up to six of them.
  for (GridVertex& g : grid) Normalize(g.n);

  // One vertex more than steps, as each cell carries both its borders: a cell of 16 has 17 a side,
  // 289 vertices and 1536 indices.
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
  // The indices count from a cell's own first vertex, so one set serves all cells.
  out->cellIndices.resize(size_t(c - 1) * (c - 1) * 6);
  GridIndices(c, c, out->cellIndices.data());
  return HeightFieldResult::Ok;
}

// Copies cell k out of the shared grid; vertices must have room for cellVertsPerRow squared
// entries and indices for all of cellIndices. Positions stay those of the whole field and are not
// made relative to the cell.
void WriteHeightFieldCell(const HeightFieldGeometry& geo, u32 k, MeshVertex* vertices, u16* indices) {
  const u32 n = geo.gridSize, c = geo.cellVertsPerRow, cell = geo.cellSize, W = geo.gridWidth;
  // Cells are numbered row by row: with 4 a side, cell 6 is row 1, column 2. For a cell size of 16
  // it starts at grid row 16, column 32, and ends on column 48, where cell 7 begins.
  const u32 rm = k / n, cm = k % n;
  for (u32 j = 0; j < c; ++j) {
    const u32 row = rm * cell + j, column = cm * cell;
    const HeightFieldGeometry::GridVertex* g = &geo.grid[size_t(row) * W + column];
    for (u32 i = 0; i < c; ++i, ++g) {
      const f32 p[3] = {geo.columnX[column + i], g->y, geo.rowZ[row]};
      PutVertex(vertices++, p, g->n, geo.columnU[column + i], geo.rowV[row]);
    }
  }
  if (!geo.cellIndices.empty()) std::memcpy(indices, geo.cellIndices.data(), geo.cellIndices.size() * sizeof(u16));
}

HeightFieldResult BuildHeightFieldGeometry(const u8* pixels, u32 pitchBytes, i32 width, i32 height,
                                           i32 meshesPerSide, f32 sizeX, f32 sizeZ, f32 heightScale,
                                           i32 uvRepeat, HeightFieldGeometry* out) {
  HeightFieldResult r =
      BuildHeightFieldGrid(pixels, pitchBytes, width, height, meshesPerSide, sizeX, sizeZ, heightScale, uvRepeat, out);
  // On failure the error is passed on and cells stays empty.
  if (r != HeightFieldResult::Ok) return r;
  const u32 cells = out->gridSize * out->gridSize;
  const size_t vertexCount = size_t(out->cellVertsPerRow) * out->cellVertsPerRow;
  for (u32 k = 0; k < cells; ++k) {
    BuiltGeometry geo;
    geo.vertices.resize(vertexCount);
    geo.indices.resize(out->cellIndices.size());
    WriteHeightFieldCell(*out, k, geo.vertices.data(), geo.indices.data());
    // Added in the order of k, so cells[k] belongs to grid cell (k % gridSize, k / gridSize).
    out->cells.push_back(std::move(geo));
  }
  return HeightFieldResult::Ok;
}
