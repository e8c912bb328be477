// The geometry of the built models: billboard, plane, floor, cube, sphere and height field, as
// the system-memory vertex and index copies their meshes are filled with. The device side (the
// Model, its frame, mesh and material, names, buffers and log lines) builds on these.
#pragma once
#include <vector>

#include "engine/types.h"

// The system-memory vertex of every mesh. (Belongs with the mesh module; declared here until
// that module exists.)
struct MeshVertex {
  f32 position[3];
  f32 normal[3];
  f32 position2[3];   // morph target; equal to position unless one is copied in
  f32 normal2[3];
  f32 blendWeight0;
  f32 blendWeight1;
  u8 boneIndices[4];
  u32 diffuse;        // 0xAARRGGBB
  f32 u, v;
};
static_assert(sizeof(MeshVertex) == 72, "MeshVertex layout");

struct BuiltGeometry {
  std::vector<MeshVertex> vertices;
  std::vector<u16> indices;  // three per triangle
};

// The counts of a shape's arrays; zero when the shape cannot be built.
struct GeometryCounts {
  u32 vertices = 0, indices = 0;
};

void BuildBillboardGeometry(f32 width, f32 height, BuiltGeometry* out);
// False (and nothing built) when either vertex count is below 2.
bool BuildPlaneGeometry(f32 width, f32 height, i32 verticesX, i32 verticesY, f32 uvScale, BuiltGeometry* out);
bool BuildFloorGeometry(f32 width, f32 depth, i32 verticesX, i32 verticesZ, f32 uvScale, BuiltGeometry* out);
void BuildCubeGeometry(f32 sizeX, f32 sizeY, f32 sizeZ, BuiltGeometry* out);
// False (and nothing built) when rows or segments are below 3.
bool BuildSphereGeometry(f32 radiusX, f32 radiusY, f32 radiusZ, i32 rows, i32 segments, BuiltGeometry* out);

// The same shapes written straight into arrays of their counts (a mesh's own), for the builders
// that need no copy in between. The counts are zero where the Build form returns false.
GeometryCounts GridGeometryCounts(i32 verticesX, i32 verticesY);
void WritePlaneGeometry(f32 width, f32 height, i32 verticesX, i32 verticesY, f32 uvScale, MeshVertex* vertices,
                        u16* indices);
void WriteFloorGeometry(f32 width, f32 depth, i32 verticesX, i32 verticesZ, f32 uvScale, MeshVertex* vertices,
                        u16* indices);
GeometryCounts SphereGeometryCounts(i32 rows, i32 segments);
void WriteSphereGeometry(f32 radiusX, f32 radiusY, f32 radiusZ, i32 rows, i32 segments, MeshVertex* vertices,
                         u16* indices);

enum class HeightFieldResult { Ok, NotSquare, BadSize };

struct HeightFieldGeometry {
  // The layout the Model keeps for a height field.
  u32 gridSize = 0, cellVertsPerRow = 0;
  f32 cellWidth = 0, cellDepth = 0, totalWidth = 0, totalDepth = 0;
  f32 vertexSpacingX = 0, vertexSpacingZ = 0, heightScale = 0;
  u32 cellSize = 0;                 // grid vertices per cell side minus one
  std::vector<BuiltGeometry> cells; // mesh rows outer, columns inner: cell (x, z) is z * n + x

  // The whole grid the cells are cut from: each vertex's height and smoothed normal, its x and u
  // by grid column, its z and v by grid row; and one cell's indices.
  struct GridVertex {
    f32 y, n[3];
  };
  u32 gridWidth = 0;
  std::vector<GridVertex> grid;
  std::vector<f32> columnX, columnU, rowZ, rowV;
  std::vector<u16> cellIndices;
};

// pixels: the A8R8G8B8 height image, rows pitchBytes apart; the red channel is the height.
// The side must be meshesPerSide * cell + 1 with a square image.
HeightFieldResult BuildHeightFieldGeometry(const u8* pixels, u32 pitchBytes, i32 width, i32 height,
                                           i32 meshesPerSide, f32 sizeX, f32 sizeZ, f32 heightScale,
                                           i32 uvRepeat, HeightFieldGeometry* out);
// The same without the cells: the layout, the grid and the cell indices, from which
// WriteHeightFieldCell writes cell k (of cellVertsPerRow squared vertices and cellIndices.size()
// indices) where it is to be kept.
HeightFieldResult BuildHeightFieldGrid(const u8* pixels, u32 pitchBytes, i32 width, i32 height, i32 meshesPerSide,
                                       f32 sizeX, f32 sizeZ, f32 heightScale, i32 uvRepeat, HeightFieldGeometry* out);
void WriteHeightFieldCell(const HeightFieldGeometry& geo, u32 k, MeshVertex* vertices, u16* indices);
