// Models built from code: billboard, plane, floor, cube, sphere and height field. The geometry
// comes from engine/model_builder.h; here the Model, its frame, mesh and material are made,
// named, filled and logged.
#include <cstdlib>
#include <cstring>

#include "engine/app_frame.h"
#include "engine/model.h"
#include "engine/surface.h"
#include "platform/device.h"

namespace {

// The callback may be null, and its argument is 0 at every stage, so it learns that a step has
// ended but not how far the build has come.
void Progress(ProgressCallback cb) {
  if (cb) cb(0);
}

// Frame, mesh and material of a one-mesh model, named with the kind's counter.
Mesh* AddMesh(Model* model, Frame* frame, const char* meshName, u32 vertexCount, u32 indexCount) {
  // The mesh goes into the model's list and the material into the mesh's list before either is
  // filled in; callers then work through the returned pointer. A name longer than the array is
  // cut, and its last byte is not written here.
  Mesh* mesh = new Mesh();
  Material* mat = new Material();
  model->meshes.PushBack(mesh);
  mesh->materials.PushBack(mat);
  std::strncpy(mesh->name, meshName, sizeof mesh->name - 1);
  mesh->vertexFormat = 0;
  mesh->vertexStride = 36;
  mesh->vertexCount = vertexCount;
  mesh->indexCount = indexCount;
  // The single material covers the whole mesh. Three indices make a triangle, so 36 indices give
  // it a range of 12.
  mat->SetRange(0, indexCount / 3);
  mesh->frame = frame;
  return mesh;
}

// The same frame is entered twice, as the root and in the frame list.
Frame* AddRootFrame(Model* model, const char* name) {
  Frame* frame = new Frame();
  model->rootFrame = frame;
  model->frames.PushBack(frame);
  frame->SetName(name);
  return frame;
}

// v in decimal at out, as %u writes it; returns the end.
char* PutDecimal(char* out, u32 v) {
  // Ten digits hold the largest u32, 4294967295.
  char digits[10];
  u32 count = 0;
  // Division yields the lowest digit first, so 407 is stored as 7, 0, 4 and then copied out
  // backwards. Testing after the first pass makes 0 come out as "0" and not as nothing. No
  // terminator is written; the caller adds it.
  do {
    digits[count++] = char('0' + v % 10);
    v /= 10;
  } while (v);
  while (count) *out++ = digits[--count];
  return out;
}

void LogSummary(Mesh* mesh) {
  WriteLog("Vertex %d, Index %d, (%8.3lf,%8.3lf,%8.3lf)-(%8.3lf,%8.3lf,%8.3lf), %.3lfKB / Complete!\n",
           (i32)mesh->vertexCount, (i32)mesh->indexCount, (f64)mesh->boxMin.x, (f64)mesh->boxMin.y,
           (f64)mesh->boxMin.z, (f64)mesh->boxMax.x, (f64)mesh->boxMax.y, (f64)mesh->boxMax.z,
           (f64)mesh->GetMemoryUse() / 1024.0);
}

// The geometry is written straight into the mesh's own arrays: write(vertices, indices) fills
// every vertex and index of the counts.
template <typename Write>
Model* BuildOne(Model* model, u32* counter, const char* frameFormat, const char* meshFormat, GeometryCounts counts,
                Write write, ProgressCallback cb) {
  // Both names are formatted before the counter moves, so frame and mesh share a number: a cube
  // counter of 3 gives Frame_Cube_03 and Mesh_Cube_03.
  char frameName[256], meshName[64];
  snprintf(frameName, sizeof frameName, frameFormat, *counter);
  snprintf(meshName, sizeof meshName, meshFormat, *counter);
  Frame* frame = AddRootFrame(model, frameName);
  Mesh* mesh = AddMesh(model, frame, meshName, counts.vertices, counts.indices);
  ++*counter;
  Progress(cb);
  // The order matters: write receives raw array pointers, so the arrays must be allocated first,
  // and the buffers are created only once the geometry is in place.
  mesh->AllocateSystemArrays(mesh->vertexCount, mesh->indexCount, false);
  write(mesh->vertices, mesh->indices);
  Progress(cb);
  // BuildOne itself reports four times, besides whatever CreateBuffers does with cb. Dropping this
  // second call in a row would change the number a counting callback sees.
  Progress(cb);
  mesh->CreateBuffers(cb);
  Progress(cb);
  LogSummary(mesh);
  return model;
}

// The small shapes come through a BuiltGeometry.
Model* BuildOne(Model* model, u32* counter, const char* frameFormat, const char* meshFormat, const BuiltGeometry& g,
                ProgressCallback cb) {
  GeometryCounts counts;
  counts.vertices = (u32)g.vertices.size();
  counts.indices = (u32)g.indices.size();
  // The counts come from the same vectors, so the copy matches the sizes passed for allocation.
  // The empty checks are needed because data() of an empty vector may be null, which memcpy must
  // not be given even for zero bytes.
  auto copy = [&](MeshVertex* vertices, u16* indices) {
    if (!g.vertices.empty()) std::memcpy(vertices, g.vertices.data(), g.vertices.size() * sizeof(MeshVertex));
    if (!g.indices.empty()) std::memcpy(indices, g.indices.data(), g.indices.size() * sizeof(u16));
  };
  return BuildOne(model, counter, frameFormat, meshFormat, counts, copy, cb);
}

}  // namespace

Model* CreateBillboardModel(f32 width, f32 height, ProgressCallback cb) {
  Model* model = NewModel();
  BuiltGeometry g;
  BuildBillboardGeometry(width, height, &g);
  model->faceCamera = 1;
  return BuildOne(model, &ModelModule().billboardCounter, "Frame_Billboard_%02u", "Mesh_Billboard_%02u", g, cb);
}

Model* CreatePlaneModel(f32 width, f32 height, i32 verticesX, i32 verticesY, f32 uvScale, ProgressCallback cb) {
  Model* model = NewModel();
  const GeometryCounts counts = GridGeometryCounts(verticesX, verticesY);
  // Zero vertices marks a refused grid size. The caller still gets the model, but without a frame
  // or mesh, and no number is used up.
  if (counts.vertices == 0) {
    WriteLog("Error 頂点数は最低でも各軸2つ必要です\n");
    return model;
  }
  // Capturing by reference is enough here, since BuildOne runs the function before it returns.
  auto write = [&](MeshVertex* vertices, u16* indices) {
    WritePlaneGeometry(width, height, verticesX, verticesY, uvScale, vertices, indices);
  };
  return BuildOne(model, &ModelModule().planeCounter, "Frame_Plane_%02u", "Mesh_Plane_%02u", counts, write, cb);
}

Model* CreateFloorModel(f32 width, f32 depth, i32 verticesX, i32 verticesZ, f32 uvScale, ProgressCallback cb) {
  Model* model = NewModel();
  const GeometryCounts counts = GridGeometryCounts(verticesX, verticesZ);
  if (counts.vertices == 0) {
    WriteLog("Error 頂点数は最低でも各軸2つ必要です\n");
    return model;
  }
  auto write = [&](MeshVertex* vertices, u16* indices) {
    WriteFloorGeometry(width, depth, verticesX, verticesZ, uvScale, vertices, indices);
  };
  // Floors share the planes' counter and names, so a plane numbered 00 is followed by a floor
  // numbered 01.
  return BuildOne(model, &ModelModule().planeCounter, "Frame_Plane_%02u", "Mesh_Plane_%02u", counts, write, cb);
}

Model* CreateCubeModel(f32 sizeX, f32 sizeY, f32 sizeZ, ProgressCallback cb) {
  Model* model = NewModel();
  BuiltGeometry g;
  BuildCubeGeometry(sizeX, sizeY, sizeZ, &g);
  return BuildOne(model, &ModelModule().cubeCounter, "Frame_Cube_%02u", "Mesh_Cube_%02u", g, cb);
}

Model* CreateSphereModel(f32 radiusX, f32 radiusY, f32 radiusZ, i32 rows, i32 segments, ProgressCallback cb) {
  Model* model = NewModel();
  const GeometryCounts counts = SphereGeometryCounts(rows, segments);
  if (counts.vertices == 0) {
    WriteLog("Error スライスとスタックが少なすぎます\n");
    return model;
  }
  auto write = [&](MeshVertex* vertices, u16* indices) {
    WriteSphereGeometry(radiusX, radiusY, radiusZ, rows, segments, vertices, indices);
  };
  return BuildOne(model, &ModelModule().sphereCounter, "Frame_Sphere_%02u", "Mesh_Sphere_%02u", counts, write, cb);
}

Model* CreateHightFieldModel(Surface* heightMap, i32 meshesPerSide, f32 sizeX, f32 sizeZ, f32 height, i32 uvRepeat,
                             ProgressCallback cb) {
  Model* model = NewModel();
  const i32 n = meshesPerSide;
  // Both failure and success leave through here. The extra element keeps the allocation from being
  // empty when n is zero or negative; n = 4 gives 17 zeroed entries.
  auto finish = [&]() {
    // Every path after the model is made gets its grid of visible flags.
    u32 side = n > 0 ? (u32)n : 0;
    std::free(model->visibleGrid);
    model->visibleGrid = (u32*)std::calloc((size_t)side * side + 1, sizeof(u32));
    return model;
  };
  const i32 W = heightMap ? heightMap->GetWidth() : 0, H = heightMap ? heightMap->GetHeight() : 0;
  // A null map counts as 0 x 0: it passes the square test below and is refused because its cell
  // size is 0.
  const i32 cell = n > 0 ? W / n : 0;
  WriteLog("MeshNum [%d x %d = %d] / CellSize [%d x %d] {\n", n, n, n * n, cell, cell);
  if (W != H) {
    WriteLog("ERROR : 画像サイズが正方形では有りません\n");
    return finish();
  }
  // Testing cell first avoids a remainder by zero. With n = 4, a width of 129 gives cell 32 and
  // remainder 1 and is accepted; 128 leaves 0 and is refused.
  if (cell <= 0 || W % cell != 1) {
    WriteLog("ERROR : 画像サイズが不正です\n    << 画像サイズ = (mesh_num * １メッシュの１列の頂点数) + 1 >>\n");
    return finish();
  }
  char frameName[32];
  // The number is spent here, so a field that fails below still uses one up and returns with its
  // root frame but no mesh.
  snprintf(frameName, sizeof frameName, "HightField_%02u", ModelModule().hightFieldCounter++);
  Frame* frame = AddRootFrame(model, frameName);
  if (heightMap->GetFormat() != (u32)PlatformPixelFormat::A8R8G8B8) {
    WriteLog("ERROR : FORMAT_WIDEUSE を指定して作成されたサーフェイスではありません\n");
    return finish();
  }
  void* bits = nullptr;
  i32 pitch = 0;
  if (!heightMap->Lock(&bits, &pitch) || !bits) {
    WriteLog("ERROR : サーフェイスロックに失敗\n");
    return finish();
  }
  HeightFieldGeometry geo;
  HeightFieldResult r =
      BuildHeightFieldGrid((const u8*)bits, (u32)pitch, W, H, n, sizeX, sizeZ, height, uvRepeat, &geo);
  // Unlocking before the result is examined releases the surface on both outcomes.
  heightMap->Unlock();
  if (r != HeightFieldResult::Ok) return finish();
  // Each cell is cut from the grid straight into its mesh's arrays.
  const u32 cellVertices = geo.cellVertsPerRow * geo.cellVertsPerRow, cellIndices = (u32)geo.cellIndices.size();
  f64 totalBytes = 0;
  // The mesh names are "<frame>_<column>_<row>", written by hand: formatting them is a good part
  // of a small cell's cost.
  char meshName[64];
  // The prefix is copied once without its terminator. At most 31 characters, two underscores, two
  // ten-digit numbers and the final zero make 54 bytes, which fits in 64.
  const size_t frameLength = std::strlen(frameName);
  std::memcpy(meshName, frameName, frameLength);
  for (u32 k = 0; k < geo.gridSize * geo.gridSize; ++k) {
    // Cells run row by row: with n = 4, k = 6 is row 1, column 2, and its name ends in _2_1.
    u32 rm = k / (u32)n, cm = k % (u32)n;
    char* end = meshName + frameLength;
    *end++ = '_';
    end = PutDecimal(end, cm);
    *end++ = '_';
    end = PutDecimal(end, rm);
    *end = 0;
    Mesh* mesh = AddMesh(model, frame, meshName, cellVertices, cellIndices);
    // A cell with 255 vertices per row has 65025 and passes; 256 per row makes 65536 and is
    // logged.
    if (cellVertices > 65535) WriteLog("ERROR : Vertex Overflow!!! [%u]\n", mesh->vertexCount);
    if (cellIndices > 65535) WriteLog("ERROR : Index Overflow!!! [%u]\n", mesh->indexCount);
    mesh->AllocateSystemArrays(mesh->vertexCount, mesh->indexCount, false);
    WriteHeightFieldCell(geo, k, mesh->vertices, mesh->indices);
    // The cells pass no callback, so cb hears of a height field only once, after the whole of it
    // is built.
    mesh->CreateBuffers(nullptr);
    totalBytes += mesh->GetMemoryUse();
    WriteLog("\tMesh { No.%02d, Vertex %d, Index %d, (%8.3lf,%8.3lf,%8.3lf)-(%8.3lf,%8.3lf,%8.3lf), %.3lfKB}\n",
             (i32)k, (i32)mesh->vertexCount, (i32)mesh->indexCount, (f64)mesh->boxMin.x, (f64)mesh->boxMin.y,
             (f64)mesh->boxMin.z, (f64)mesh->boxMax.x, (f64)mesh->boxMax.y, (f64)mesh->boxMax.z,
             (f64)mesh->GetMemoryUse() / 1024.0);
  }
  WriteLog("} %.3lfM ByteUse / Complete!\n", totalBytes / (1024.0 * 1024.0));
  model->SetFrustumCull(0, -1);
  // The grid's measures are copied because geo is gone when the function returns.
  model->gridSize = geo.gridSize;
  model->cellVertsPerRow = geo.cellVertsPerRow;
  model->cellWidth = geo.cellWidth;
  model->cellDepth = geo.cellDepth;
  model->totalWidth = geo.totalWidth;
  model->totalDepth = geo.totalDepth;
  model->vertexSpacingX = geo.vertexSpacingX;
  model->vertexSpacingZ = geo.vertexSpacingZ;
  model->heightScale = geo.heightScale;
  CullVolume* root = new CullVolume();
  model->cullVolumes.PushFront(root);
  model->BuildCullVolumes(root, 0, 0, n, nullptr);
  model->ResetTransform();
  model->UpdateTransform(0.0f);
  Progress(cb);
  return finish();
}
