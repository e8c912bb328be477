// Models on the recording device: transforms, animation keys, the mesh programs' per-vertex
// results, built models, Primitive3D batches and the shader text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/culling.h"
#include "engine/primitive2d.h"
#include "engine/surface.h"
#include "lag_pack_writer.h"
#include "model_test_util.h"

namespace {

void ExpectVec(const Vector3& v, f32 x, f32 y, f32 z, f32 eps = 1e-5f) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

// A model of two frames, the child under the root.
Model* RootAndChildModel(Frame** root, Frame** child) {
  Model* m = NewModel();
  *root = new Frame();
  *child = new Frame();
  m->frames.PushBack(*root);
  m->frames.PushBack(*child);
  (*child)->parent = *root;
  return m;
}

std::vector<RecordedCall> Draws() {
  std::vector<RecordedCall> out;
  for (const auto& c : PlatformRecordingCalls())
    if (c.call == RecCall::Draw) out.push_back(c);
  return out;
}

}  // namespace

// ---- transforms ------------------------------------------------------------------------------

TEST_F(ModelTest, TransformAxesScaleAndAngles) {
  Model* m = NewModel();
  // Scale along the model's own axes first, then onto the axes, then to the position.
  Vector3 r = {0, 0, 1}, u = {0, 1, 0}, f = {-1, 0, 0};
  m->SetAxes(&f, &u, &r);
  m->SetScale(2, 1, 1);
  m->SetPosition(10, 0, 0);
  m->UpdateTransform(0);
  Vector3 p = {1, 0, 0}, out;
  TransformPointVector3(&out, &p, &m->world);
  ExpectVec(out, 10, 0, 2);

  m->ResetTransform();
  m->RotateY(16384);
  Vector3 v;
  ExpectVec(*m->GetRight(&v), 0, 0, -1);
  ExpectVec(*m->GetFront(&v), 1, 0, 0);
  // Yaw of front (1, 0, 0) is pi/2 x 10430.378 truncated.
  Vector3 f1 = {1, 0, 0}, u1 = {0, 1, 0}, r1 = {0, 0, -1};
  m->SetAxes(&f1, &u1, &r1);
  EXPECT_EQ(m->GetYaw(), 16383u);
  EXPECT_EQ(m->GetPitch(), 0u);

  Vector3 eye = {0, 0, 0}, target = {0, 5, 0};
  m->LookAt(&eye, &target, nullptr);
  ExpectVec(m->front, 0, 1, 0);
  ExpectVec(m->up, 0, 0, -1);
  ExpectVec(m->right, 1, 0, 0);

  Matrix mm;
  mm.SetIdentity();
  mm.Set(1, 1, 0.5f), mm.Set(1, 2, 0.25f), mm.Set(1, 3, 0.125f), mm.Set(4, 1, 7);
  m->SetTransformFromMatrix(&mm);
  ExpectVec(m->right, 0.5f, 0.25f, 0.125f);
  ExpectVec(m->position, 7, 0, 0);
  m->Release();
}

TEST_F(ModelTest, KeySetEvaluation) {
  AnimationKeySet k;
  k.scaleKeyCount = 2;
  k.scaleKeys = new VectorKey[2]{{0, {1, 1, 1}}, {10, {3, 3, 3}}};
  struct {
    f32 t, want;
  } cases[] = {{2.5f, 1.5f}, {-1.0f, 1.0f}, {10.0f, 3.0f}, {40.0f, 3.0f}};
  for (auto c : cases) EXPECT_FLOAT_EQ(k.EvaluateScaleKeys(c.t)->Get(1, 1), c.want) << c.t;

  k.matrixKeyCount = 3;
  k.matrixKeys = new MatrixKey[3];
  for (int i = 0; i < 3; ++i) {
    k.matrixKeys[i].time = i * 10;
    k.matrixKeys[i].matrix.SetTranslation((f32)i, 0, 0);
  }
  EXPECT_FLOAT_EQ(k.EvaluateMatrixKeys(19.9f)->Get(4, 1), 1.0f);
  EXPECT_FLOAT_EQ(k.EvaluateMatrixKeys(25.0f)->Get(4, 1), 2.0f);

  // Many keys: the halving search lands on the key at or before the time.
  VectorKey keys[7];
  for (int i = 0; i < 7; ++i) keys[i] = {i * 3, {(f32)i, 0, 0}};
  for (int t = 0; t < 18; ++t) {
    VectorKey* found = k.FindPositionKey(keys, 7, t);
    EXPECT_LE(found->time, t);
    EXPECT_GE((found + 1)->time, t);
  }
}

TEST_F(ModelTest, AnimateCombinesOwnMatrixFirstRootLast) {
  Frame *root, *child;
  Model* m = RootAndChildModel(&root, &child);
  root->fileMatrix.SetTranslation(0, 10, 0);
  child->fileMatrix.SetScaling(2, 2, 2);
  AnimationKeySet* k = new AnimationKeySet();
  m->keySets.PushBack(k);
  k->positionKeyCount = 2;
  k->positionKeys = new VectorKey[2]{{0, {0, 0, 0}}, {10, {4, 0, 0}}};
  root->SetKeySet(k);
  m->Animate(5);
  // Root: only position keys: (2, 0, 0), the file's translation is not added when they exist.
  EXPECT_FLOAT_EQ(root->localMatrix.Get(4, 1), 2);
  EXPECT_FLOAT_EQ(root->localMatrix.Get(4, 2), 0);
  EXPECT_FLOAT_EQ(child->combinedMatrix.Get(1, 1), 2);
  EXPECT_FLOAT_EQ(child->combinedMatrix.Get(4, 1), 2);
  // Without position keys the stored translation is kept.
  k->positionKeyCount = 0;
  k->scaleKeyCount = 1;
  k->scaleKeys = new VectorKey[1]{{0, {3, 3, 3}}};
  m->Animate(0);
  EXPECT_FLOAT_EQ(root->localMatrix.Get(1, 1), 3);
  EXPECT_FLOAT_EQ(root->localMatrix.Get(4, 2), 10);
  Matrix e;
  m->EvaluateFrameAnimation(&e, 1, 0);
  EXPECT_FLOAT_EQ(e.Get(1, 1), 2);
  m->Release();
}

// ---- built models ----------------------------------------------------------------------------

TEST_F(ModelTest, PlaneVerticesIndicesNamesAndLog) {
  Model* m = CreatePlaneModel(4, 2, 2, 2, 1.0f, nullptr);
  ASSERT_EQ(m->GetMeshCount(), 1);
  Mesh* mesh = m->MeshAt(0);
  EXPECT_STREQ(m->rootFrame->GetName(), "Frame_Plane_00");
  EXPECT_STREQ(mesh->name, "Mesh_Plane_00");
  ASSERT_EQ(mesh->vertexCount, 4u);
  EXPECT_EQ(std::vector<u16>(mesh->indices, mesh->indices + 6), (std::vector<u16>{2, 1, 0, 3, 1, 2}));
  const f32 want[4][4] = {{-2, -1, 0, 1}, {2, -1, 1, 1}, {-2, 1, 0, 0}, {2, 1, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(mesh->vertices[i].position[0], want[i][0]);
    EXPECT_FLOAT_EQ(mesh->vertices[i].position[1], want[i][1]);
    EXPECT_FLOAT_EQ(mesh->vertices[i].u, want[i][2]);
    EXPECT_FLOAT_EQ(mesh->vertices[i].v, want[i][3]);
    EXPECT_FLOAT_EQ(mesh->vertices[i].normal[2], -1);
    EXPECT_EQ(mesh->vertices[i].diffuse, 0xFFFFFFFFu);
  }
  // Device layout 0: position, normal, colour, u v in 36 bytes.
  ASSERT_NE(mesh->vertexBuffer, nullptr);
  ASSERT_EQ(mesh->vertexBuffer->size(), 4u * 36u);
  f32 u3;
  u32 c3;
  std::memcpy(&c3, mesh->vertexBuffer->data() + 3 * 36 + 24, 4);
  std::memcpy(&u3, mesh->vertexBuffer->data() + 3 * 36 + 28, 4);
  EXPECT_EQ(c3, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(u3, 1.0f);
  Material* mat = static_cast<Material*>(mesh->materials.GetAt(0));
  EXPECT_EQ(mat->primitiveCount, 2u);
  EXPECT_TRUE(Contains(log_, "Vertex 4, Index 6, (  -2.000,  -1.000,   0.000)-(   2.000,   1.000,   0.000), "));
  EXPECT_TRUE(Contains(log_, "KB / Complete!\n"));

  Model* wide = CreatePlaneModel(2, 2, 3, 2, 1.0f, nullptr);
  Mesh* w = wide->MeshAt(0);
  EXPECT_EQ(std::vector<u16>(w->indices, w->indices + 12), (std::vector<u16>{3, 1, 0, 4, 1, 3, 4, 2, 1, 5, 2, 4}));
  // A floor right after shares the counter.
  Model* floor = CreateFloorModel(10, 10, 2, 2, 1.0f, nullptr);
  EXPECT_STREQ(floor->rootFrame->GetName(), "Frame_Plane_02");
  EXPECT_FLOAT_EQ(floor->MeshAt(0)->vertices[0].position[2], -5);
  EXPECT_FLOAT_EQ(floor->MeshAt(0)->vertices[0].v, 1);
  m->Release();
  wide->Release();
  floor->Release();
}

TEST_F(ModelTest, BuilderArgumentErrorsKeepTheCounter) {
  struct Case {
    Model* (*make)();
    const char* line;
  } cases[] = {
      {[] { return CreatePlaneModel(1, 1, 1, 5, 1, nullptr); }, "Error 頂点数は最低でも各軸2つ必要です\n"},
      {[] { return CreateFloorModel(1, 1, 5, 1, 1, nullptr); }, "Error 頂点数は最低でも各軸2つ必要です\n"},
      {[] { return CreateSphereModel(1, 1, 1, 2, 8, nullptr); }, "Error スライスとスタックが少なすぎます\n"},
      {[] { return CreateSphereModel(1, 1, 1, 8, 2, nullptr); }, "Error スライスとスタックが少なすぎます\n"},
  };
  for (const Case& c : cases) {
    log_.clear();
    Model* m = c.make();
    EXPECT_EQ(m->GetMeshCount(), 0);
    EXPECT_EQ(m->frames.GetCount(), 0u);
    EXPECT_TRUE(Contains(log_, std::string("○ CreateModel   / ID [0x") )) << log_;
    EXPECT_TRUE(Contains(log_, c.line)) << log_;
    m->Draw();  // draws nothing
    m->Release();
  }
  Model* p = CreatePlaneModel(1, 1, 2, 2, 1, nullptr);
  EXPECT_STREQ(p->rootFrame->GetName(), "Frame_Plane_00");
  Model* s = CreateSphereModel(1, 1, 1, 3, 3, nullptr);
  EXPECT_STREQ(s->rootFrame->GetName(), "Frame_Sphere_00");
  p->Release();
  s->Release();
  EXPECT_TRUE(Contains(log_, "● ReleaseModel / ID [0x"));
}

TEST_F(ModelTest, SphereCubeAndBillboardGeometry) {
  Model* s = CreateSphereModel(2, 4, 8, 4, 3, nullptr);
  Mesh* sm = s->MeshAt(0);
  ASSERT_EQ(sm->vertexCount, 16u);
  ASSERT_EQ(sm->indexCount, 54u);
  EXPECT_EQ(std::vector<u16>(sm->indices, sm->indices + 6), (std::vector<u16>{0, 1, 4, 1, 5, 4}));
  const f32 us[4] = {1, 2.0f / 3, 1.0f / 3, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(sm->vertices[i].position[1], 4, 1e-5);
    EXPECT_NEAR(sm->vertices[i].u, us[i], 1e-6);
    EXPECT_FLOAT_EQ(sm->vertices[i].v, 0);
  }
  EXPECT_NEAR(sm->vertices[4].v, 0.25f, 1e-6);  // theta = 60 degrees

  Model* c = CreateCubeModel(2, 4, 8, nullptr);
  Mesh* cm = c->MeshAt(0);
  EXPECT_EQ(cm->vertexCount, 24u);
  EXPECT_EQ(cm->indexCount, 36u);
  ExpectVec(cm->boxMin, -1, -2, -4);
  ExpectVec(cm->boxMax, 1, 2, 4);
  EXPECT_EQ(static_cast<Material*>(cm->materials.GetAt(0))->primitiveCount, 12u);
  // Every face winds clockwise seen from outside (left-handed): (p1 - p0) x (p2 - p0) points
  // along the normal.
  for (u32 t = 0; t < 12; ++t) {
    const MeshVertex* v[3] = {&cm->vertices[cm->indices[3 * t]], &cm->vertices[cm->indices[3 * t + 1]],
                              &cm->vertices[cm->indices[3 * t + 2]]};
    Vector3 a = {v[1]->position[0] - v[0]->position[0], v[1]->position[1] - v[0]->position[1],
                 v[1]->position[2] - v[0]->position[2]};
    Vector3 b = {v[2]->position[0] - v[0]->position[0], v[2]->position[1] - v[0]->position[1],
                 v[2]->position[2] - v[0]->position[2]};
    Vector3 n;
    CrossVector3(&n, &a, &b);
    Vector3 vn = {v[0]->normal[0], v[0]->normal[1], v[0]->normal[2]};
    EXPECT_GT(DotVector3(&n, &vn), 0) << t;
  }

  Model* b = CreateBillboardModel(2, 2, nullptr);
  EXPECT_EQ(b->faceCamera, 1u);
  EXPECT_STREQ(b->MeshAt(0)->name, "Mesh_Billboard_00");
  // Facing the camera at (0, 0, -10): the model's front turns toward the eye.
  b->SetPosition(0, 0, 10);
  b->UpdateTransform(0);
  ExpectVec(b->front, 0, 0, -1);
  s->Release();
  c->Release();
  b->Release();
}

namespace {
// A square height image whose red channel is given per pixel.
std::string HeightPack(const TempFolder& dir, u32 side, u8 (*red)(u32 x, u32 y)) {
  std::vector<u8> bgra;
  for (u32 y = 0; y < side; ++y)
    for (u32 x = 0; x < side; ++x) bgra.insert(bgra.end(), {0, 0, red(x, y), 255});
  return dir.Write("height.dat", BuildLagPack({{"h", side, side, 1, bgra}}));
}
}  // namespace

TEST_F(ModelTest, HeightFieldCellsCullTreeAndHeights) {
  InitializeSurface();
  TempFolder dir;
  std::string pack = HeightPack(dir, 9, [](u32, u32) -> u8 { return 255; });
  Surface* s = CreateSurfaceFromPack(pack.c_str(), "h", FORMAT_WIDEUSE, nullptr);
  ASSERT_TRUE(s->IsValid());
  log_.clear();
  Model* m = CreateHightFieldModel(s, 2, 80, 80, 20, 1, nullptr);
  EXPECT_TRUE(Contains(log_, "MeshNum [2 x 2 = 4] / CellSize [4 x 4] {\n")) << log_;
  ASSERT_EQ(m->GetMeshCount(), 4);
  const char* names[4] = {"HightField_00_0_0", "HightField_00_1_0", "HightField_00_0_1", "HightField_00_1_1"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(m->MeshAt(i)->name, names[i]);
    EXPECT_EQ(m->MeshAt(i)->vertexCount, 25u);
    EXPECT_EQ(m->MeshAt(i)->indexCount, 96u);
    EXPECT_EQ(m->MeshAt(i)->frustumCull, 0u);
  }
  EXPECT_TRUE(Contains(log_, "\tMesh { No.03, Vertex 25, Index 96, ("));
  EXPECT_TRUE(Contains(log_, "M ByteUse / Complete!\n"));
  // A flat field at full red: height 20 everywhere, normals straight up.
  for (u32 k = 0; k < 25; ++k) {
    EXPECT_FLOAT_EQ(m->MeshAt(0)->vertices[k].position[1], 20) << log_;
    EXPECT_NEAR(m->MeshAt(0)->vertices[k].normal[1], 1, 1e-5);
  }
  Vector3 n;
  EXPECT_NEAR(m->GetHeightAt(3, -7, &n), 20, 1e-4);
  ExpectVec(n, 0, 1, 0, 1e-5f);
  EXPECT_EQ(m->GetHeightAt(40, 0, nullptr), 0.0f);  // outside
  u32 cx = 99, cz = 99;
  EXPECT_EQ(m->WorldToCell(-40, 0, &cx, &cz), 1u);
  EXPECT_EQ(cx, 0u);
  EXPECT_EQ(m->WorldToCell(40, 0, &cx, &cz), 0u);
  EXPECT_EQ(m->WorldToCell(39.9f, 39.9f, &cx, &cz), 1u);
  EXPECT_EQ(cx, 1u);
  EXPECT_EQ(cz, 1u);
  // Root and four leaves; the leaves name their cells in cutting order.
  ASSERT_EQ(m->cullVolumes.GetCount(), 5u);
  for (u32 k = 1; k < 5; ++k) {
    CullVolume* leaf = static_cast<CullVolume*>(m->cullVolumes.GetAt(k));
    EXPECT_EQ(leaf->cellIndex, (i32)k - 1);
    EXPECT_EQ(leaf->leafMesh, m->MeshAt(k - 1));
  }
  // Seen from above, every cell is drawn and flagged.
  Vector3 eye = {0, 200, -1}, at = {0, 0, 0}, up = {0, 1, 0};
  camera_->LookAt(&eye, &at, &up);
  camera_->UpdateView();
  camera_->Apply();
  PlatformRecordingCalls().clear();
  m->Draw();
  EXPECT_EQ(m->GetVisibleCellCount(), 4u);
  EXPECT_EQ(m->GetCell(1, 1), 1u);
  EXPECT_EQ(Draws().size(), 4u);
  m->Release();

  // A ramp rising along x: red 30 per pixel, height scale 255, 10 world units a pixel.
  std::string ramp = dir.Write("ramp.dat", BuildLagPack({{"h", 9, 9, 1, [] {
                                                           std::vector<u8> v;
                                                           for (u32 y = 0; y < 9; ++y)
                                                             for (u32 x = 0; x < 9; ++x) v.insert(v.end(), {0, 0, u8(30 * x), 255});
                                                           return v;
                                                         }()}}));
  Surface* rs = CreateSurfaceFromPack(ramp.c_str(), "h", FORMAT_WIDEUSE, nullptr);
  Model* r = CreateHightFieldModel(rs, 2, 80, 80, 255, 1, nullptr);
  for (f32 x : {-37.5f, -12.0f, 3.0f, 21.0f, 38.0f}) {
    for (f32 z : {-33.0f, 0.5f, 17.0f}) {
      EXPECT_NEAR(r->GetHeightAt(x, z, &n), 3.0f * (x + 40.0f), 1e-3) << x << "," << z;
      ExpectVec(n, -3.0f / std::sqrt(10.0f), 1.0f / std::sqrt(10.0f), 0, 1e-5f);
    }
  }
  r->Release();
  rs->Release();

  // Eleven meshes a side: column and row numbers of two digits in the names.
  std::string wide = HeightPack(dir, 23, [](u32, u32) -> u8 { return 0; });
  Surface* ws = CreateSurfaceFromPack(wide.c_str(), "h", FORMAT_WIDEUSE, nullptr);
  Model* w = CreateHightFieldModel(ws, 11, 80, 80, 20, 1, nullptr);
  ASSERT_EQ(w->GetMeshCount(), 121);
  const std::string frameName = w->FrameAt(0)->name;
  for (const auto& [index, suffix] : std::vector<std::pair<u32, std::string>>{
           {0, "_0_0"}, {9, "_9_0"}, {10, "_10_0"}, {11, "_0_1"}, {109, "_10_9"}, {120, "_10_10"}})
    EXPECT_EQ(std::string(w->MeshAt(index)->name), frameName + suffix);
  w->Release();
  ws->Release();

  std::string bad = dir.Write("bad.dat", BuildLagPack({{"h", 10, 10, 1, std::vector<u8>(400, 0)}}));
  Surface* s10 = CreateSurfaceFromPack(bad.c_str(), "h", FORMAT_WIDEUSE, nullptr);
  log_.clear();
  Model* b = CreateHightFieldModel(s10, 2, 80, 80, 20, 1, nullptr);
  EXPECT_TRUE(Contains(log_, "ERROR : 画像サイズが不正です\n")) << log_;
  EXPECT_EQ(b->GetMeshCount(), 0);
  EXPECT_NE(b->visibleGrid, nullptr);
  b->Release();
  s10->Release();
  s->Release();
  DestroySurface();
}

// A frame's combined matrix follows its own matrix, whether or not it changed since the last
// placement, and a frame with a parent takes the parent's in.
TEST_F(ModelTest, FrameMatricesFollowEachPlacement) {
  Frame *root, *child;
  Model* m = RootAndChildModel(&root, &child);
  child->fileMatrix.SetTranslation(0, 0, 3);
  Matrix a, b;
  a.SetTranslation(1, 2, 3);
  b.SetRotationY(4000);
  b.Set(4, 1, -5.0f);
  for (const Matrix* placed : {&a, &a, &b, &a}) {
    root->fileMatrix = *placed;
    m->UpdateTransform(0);
    Matrix want, wantChild;
    want.SetIdentity();
    MatrixMultiply(&want, &want, placed);
    wantChild.SetIdentity();
    MatrixMultiply(&wantChild, &wantChild, &child->fileMatrix);
    MatrixMultiply(&wantChild, &wantChild, placed);
    EXPECT_EQ(std::memcmp(&root->combinedMatrix, &want, sizeof want), 0);
    EXPECT_EQ(std::memcmp(&child->combinedMatrix, &wantChild, sizeof wantChild), 0);
  }
  m->Release();
}

// ---- mesh drawing ----------------------------------------------------------------------------

// A mesh's box is built when first read: what it gives must follow the last placement, however
// much of it an earlier placement had built, a view test that stopped at a corner in view too.
TEST_F(ModelTest, MeshBoxFollowsItsLastPlacement) {
  Vector3 eye = {10, 0, -30}, at = {10, 0, 0}, up = {0, 1, 0};
  camera_->LookAt(&eye, &at, &up);
  camera_->UpdateView();
  camera_->Apply();
  Mesh mesh;
  mesh.boxMin = {-1, -2, -3};
  mesh.boxMax = {4, 5, 6};
  Matrix first, second, away;
  first.SetTranslation(10, 0, 0);
  second.SetRotationZ(3000);
  second.Set(4, 3, 7.5f);
  away.SetTranslation(10, 0, -100);  // behind the camera
  for (const Matrix* last : {&second, &away}) {
    // Nothing, the corners, corners and planes read; the view test (its first corner in view).
    for (int built = 0; built < 4; ++built) {
      SCOPED_TRACE(built);
      mesh.TransformBox(&first);
      if (built == 1) mesh.Corners();
      if (built == 2) mesh.Planes();
      if (built == 3) {
        EXPECT_EQ(mesh.IsBoxInView(), 1u);
      }
      mesh.TransformBox(last);
      Vector3 corners[8];
      Plane planes[6];
      BuildBoxCornersAndPlanes(&mesh.boxMin, &mesh.boxMax, corners, planes, last);
      const u32 inView = IsBoxVisible(corners, planes);
      EXPECT_EQ(inView, last == &second ? 1u : 0u);
      EXPECT_EQ(mesh.IsBoxInView(), inView);
      EXPECT_EQ(std::memcmp(mesh.Corners(), corners, sizeof corners), 0);
      EXPECT_EQ(std::memcmp(mesh.Planes(), planes, sizeof planes), 0);
      // After a view test that stopped early, the corners read are all eight.
      mesh.TransformBox(&first);
      EXPECT_EQ(mesh.IsBoxInView(), 1u);
      BuildBoxCornersAndPlanes(&mesh.boxMin, &mesh.boxMax, corners, planes, &first);
      EXPECT_EQ(std::memcmp(mesh.Corners(), corners, sizeof corners), 0);
    }
  }
}

TEST_F(ModelTest, NewMeshDefaultsAndShaderText) {
  Mesh mesh;
  EXPECT_EQ(mesh.options.vertexKind, 1u);
  EXPECT_EQ(mesh.options.lightingMode, 0x800u);
  EXPECT_EQ(mesh.options.textureMode, 0x10000u);
  EXPECT_EQ(mesh.options.fogMode, 0x10000000u);
  EXPECT_EQ(mesh.visible, 1u);
  EXPECT_EQ(mesh.frustumCull, 1u);
  EXPECT_EQ(mesh.vertexFormat, 5u);

  VertexShader* vs = CreateVertexShader();
  MeshShaderOptions o = {1, 0x200, 0x10000, 0x10000000, 0};
  ASSERT_TRUE(vs->BuildShaderText(&o));
  EXPECT_EQ(o.key, 0x10010201u);
  char f[4][4096];
  std::string want;
  vs->GetFragment0(f[0], 4096, &o);
  vs->GetFragment1(f[1], 4096, &o);
  vs->GetFragment2(f[2], 4096, &o);
  EXPECT_EQ(vs->GetFragment3(f[3], 4096, &o), 0u);  // no fog: empty
  for (auto& s : f) want += s;
  ASSERT_NE(vs->GetCode(), nullptr);
  EXPECT_EQ(*vs->GetCode(), want);
  EXPECT_EQ(want.rfind("vs.1.1\n", 0), 0u);
  EXPECT_TRUE(Contains(f[1], "v6"));
  EXPECT_NE(vs->GetHandle(), kNoShader);
  // A fragment longer than the buffer is cut to size - 1, the rest cleared.
  char small[8];
  std::memset(small, 'x', sizeof small);
  EXPECT_EQ(vs->GetFragment0(small, sizeof small, &o), 7u);
  EXPECT_EQ(std::string(small, 7), "vs.1.1\n");
  EXPECT_EQ(small[7], 0);
  EXPECT_EQ(vs->GetDeclaration(&o)[0], 0x0002u);
  MeshShaderOptions bad = {3, 0x800, 0x10000, 0x10000000, 0};
  EXPECT_EQ(vs->GetDeclaration(&bad), nullptr);
  vs->Release();
}

TEST_F(ModelTest, FourLightProgramAmbientPerLightUnclamped) {
  Model* m = CreatePlaneModel(4, 4, 2, 2, 1.0f, nullptr);
  m->UpdateTransform(0);
  Vector3 d0 = {0, 0, 1}, d1 = {0, 0, -1};
  SetLightDirection(0, &d0);
  SetLightColor(0, 0.5f, 0.25f, 1.0f);
  SetLightDirection(1, &d1);
  SetLightColor(1, 0.2f, 0.0f, 0.0f);
  SetLightAmbient(0.25f);
  PlatformRecordingCalls().clear();
  m->Draw();
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].a, (u32)DPT_TRIANGLELIST);
  EXPECT_EQ(draws[0].b, 2u);
  auto v = DrawnVertices(draws[0]);
  ASSERT_EQ(v.size(), 6u);
  // Light 0 faces the plane: 1 + 0.25; light 1 from behind: -1 + 0.25, not cut at zero.
  // r = 1.25 x 0.5 - 0.75 x 0.2 = 0.475, g = 0.3125, b = min(1.25, 1).
  for (const auto& x : v) EXPECT_EQ(x.colour, 0xFF7950FFu) << std::hex << x.colour;
  // The vertices are the model-space positions in index order (2, 1, 0, 3, 1, 2).
  EXPECT_FLOAT_EQ(v[0].x, -2);
  EXPECT_FLOAT_EQ(v[0].y, 2);
  EXPECT_FLOAT_EQ(v[0].u0, 0);
  EXPECT_FLOAT_EQ(v[0].v0, 0);
  // The material colour multiplies, and alpha comes from it.
  m->SetColor(0.5f, 1.0f, 0.0f, 1.0f, -1);
  PlatformRecordingCalls().clear();
  m->Draw();
  EXPECT_EQ(DrawnVertices(Draws()[0])[0].colour, 0x807900FFu);
  EXPECT_EQ(GetFrameStatistics().polygonsThisSecond, 4u);
  m->Release();
}

// A draw's vertices are its own mesh's and its own moment's, whatever was drawn before it: a
// large buffer, then a small one whose indices name the same vertex numbers, then the large one
// again with another colour; and a device that reads no vertices gets the same calls bare.
TEST_F(ModelTest, DrawsRunTheProgramOverTheirOwnVerticesOnly) {
  Model* sphere = CreateSphereModel(2, 4, 8, 4, 3, nullptr);
  Model* plane = CreatePlaneModel(4, 4, 2, 2, 1.0f, nullptr);
  for (Model* m : {sphere, plane}) {
    m->UpdateTransform(0);
    m->SetFrustumCull(0, -1);
    m->SetLightingMode(LIGHTING_MATERIAL, -1);
    m->RebuildShader(-1);
  }
  sphere->SetColor(1, 1, 0, 0, -1);  // alpha, red, green, blue
  plane->SetColor(1, 0, 0, 1, -1);
  auto drawn = [](Model* m) {
    PlatformRecordingCalls().clear();
    m->Draw();
    return Draws();
  };
  const std::vector<RecordedCall> sphereAlone = drawn(sphere), planeAlone = drawn(plane);
  ASSERT_EQ(sphereAlone.size(), 1u);
  ASSERT_EQ(planeAlone.size(), 1u);
  EXPECT_EQ(DrawnVertices(sphereAlone[0])[0].colour, 0xFFFF0000u);
  EXPECT_EQ(DrawnVertices(planeAlone[0])[0].colour, 0xFF0000FFu);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(drawn(sphere)[0].bytes, sphereAlone[0].bytes);
    EXPECT_EQ(drawn(plane)[0].bytes, planeAlone[0].bytes);
  }
  // The same mesh drawn again after its constants changed runs the program again.
  sphere->SetColor(1, 0, 1, 0, -1);
  for (const DrawnVertex& v : DrawnVertices(drawn(sphere)[0])) EXPECT_EQ(v.colour, 0xFF00FF00u);

  // The same calls with the same values, and no vertex bytes.
  // The drawn polygons count alike.
  PlatformRecordingCalls().clear();
  u32 before = GetFrameStatistics().polygonsThisSecond;
  plane->Draw();
  const u32 copiedPolygons = GetFrameStatistics().polygonsThisSecond - before;
  const std::vector<RecordedCall> copied = PlatformRecordingCalls();
  PlatformRecordingSetPayloads(RecordingPayloads::None);
  PlatformRecordingCalls().clear();
  before = GetFrameStatistics().polygonsThisSecond;
  plane->Draw();
  EXPECT_EQ(GetFrameStatistics().polygonsThisSecond - before, copiedPolygons);
  EXPECT_EQ(copiedPolygons, 2u);
  const std::vector<RecordedCall>& bare = PlatformRecordingCalls();
  ASSERT_EQ(bare.size(), copied.size());
  for (size_t k = 0; k < bare.size(); ++k) {
    EXPECT_EQ(bare[k].call, copied[k].call);
    EXPECT_EQ(bare[k].a, copied[k].a);
    EXPECT_EQ(bare[k].b, copied[k].b);
    EXPECT_EQ(bare[k].c, copied[k].c);
    EXPECT_EQ(bare[k].d, copied[k].d);
    if (bare[k].call == RecCall::Draw) {
      EXPECT_TRUE(bare[k].bytes.empty());
    }
  }
  // An index past the vertices (the buffers made again from the system arrays) draws nothing,
  // whether or not the device reads the vertices.
  Mesh* mesh = plane->MeshAt(0);
  ASSERT_NE(mesh->indices, nullptr);
  mesh->indices[mesh->indexCount - 1] = (u16)mesh->vertexCount;
  mesh->OnDeviceReset();
  for (RecordingPayloads mode : {RecordingPayloads::None, RecordingPayloads::Copy}) {
    PlatformRecordingSetPayloads(mode);
    EXPECT_TRUE(drawn(plane).empty()) << (int)mode;
  }
  PlatformRecordingSetPayloads(RecordingPayloads::Copy);
  sphere->Release();
  plane->Release();
}

// A mesh drawn again hands the device what a mesh that was never drawn would get from the same
// program, constants and buffers: after each change between two draws of one mesh, its vertices
// are those of a fresh twin given the same change, and the change shows in them.
TEST_F(ModelTest, RepeatedDrawsFollowEveryInputOfTheirVertices) {
  Vector3 p0 = {-1, 1, 5}, p1 = {1, 1, 5}, p2 = {-1, -1, 5}, p3 = {1, -1, 5};
  SetClipPlanes(&p0, &p1, &p2, &p3);
  auto moveCamera = [this] {
    Vector3 eye = {1, 2, -12}, at = {0, 0, 0}, up = {0, 1, 0};
    camera_->LookAt(&eye, &at, &up);
    camera_->UpdateView();
    camera_->Apply();
  };
  Model* target = CreateSphereModel(3, 1, 2, 4, 3, nullptr);
  struct Case {
    const char* name;
    u32 lighting, texture, fog;
    bool morph, mirrored;
    std::function<void(Model*)> change;
  } cases[] = {
      {"material colour", LIGHTING_MATERIAL, TEXTURE_MODE_BASE, FOG_MODE_NONE, false, false,
       [](Model* m) { m->SetColor(1, 0, 1, 0, -1); }},
      {"light direction", LIGHTING_DIRECTIONAL, TEXTURE_MODE_BASE, FOG_MODE_NONE, false, false,
       [](Model*) {
         Vector3 d = {1, 0, 0};
         SetLightDirection(1, &d);
       }},
      {"light colour", LIGHTING_DIRECTIONAL, TEXTURE_MODE_BASE, FOG_MODE_NONE, false, false,
       [](Model*) { SetLightColor(3, 0, 0.5f, 0); }},
      {"ambient", LIGHTING_HEMISPHERE, TEXTURE_MODE_BASE, FOG_MODE_NONE, false, false,
       [](Model*) { SetLightAmbient(0.5f); }},
      {"turned", LIGHTING_DIRECTIONAL, TEXTURE_MODE_BASE, FOG_MODE_NONE, false, false,
       [](Model* m) {
         m->RotateY(8192);
         m->UpdateTransform(0);
       }},
      {"extrusion", LIGHTING_WHITE, TEXTURE_MODE_BASE, FOG_MODE_NONE, false, false,
       [](Model* m) { m->SetExtrude(0.25f, -1); }},
      {"texture offset", LIGHTING_WHITE, TEXTURE_MODE_BASE, FOG_MODE_NONE, false, false,
       [](Model* m) { m->SetTextureOffsetV(0.5f, -1); }},
      {"stage-1 offset", LIGHTING_WHITE, TEXTURE_MODE_TOON0, FOG_MODE_NONE, false, false,
       [](Model* m) { m->SetTextureOffsetU(0.125f, -1); }},
      {"offset, lights and fog", LIGHTING_DIRECTIONAL, TEXTURE_MODE_BASE, FOG_MODE_VIEW_DEPTH, false, false,
       [&](Model* m) {
         m->SetTextureOffsetU(-0.25f, -1);
         SetLightColor(0, 1, 1, 1);
         moveCamera();
       }},
      {"program", LIGHTING_WHITE, TEXTURE_MODE_BASE, FOG_MODE_NONE, false, false,
       [](Model* m) {
         m->SetLightingMode(LIGHTING_MATERIAL, -1);
         m->RebuildShader(-1);
       }},
      {"baked colours", LIGHTING_VERTEX_COLOR, TEXTURE_MODE_BASE, FOG_MODE_NONE, false, false,
       [](Model* m) { m->BakeLighting(-1); }},
      {"morph weight", LIGHTING_DIRECTIONAL, TEXTURE_MODE_BASE, FOG_MODE_NONE, true, false,
       [](Model* m) { m->SetMorphWeight(0.75f, -1); }},
      {"morphed, lit anew", LIGHTING_DIRECTIONAL, TEXTURE_MODE_BASE, FOG_MODE_NONE, true, false,
       [](Model*) {
         Vector3 d = {0, 0.6f, 0.8f};
         SetLightDirection(0, &d);
       }},
      {"toon, lit anew", LIGHTING_DIRECTIONAL, TEXTURE_MODE_TOON1, FOG_MODE_NONE, false, false,
       [](Model*) {
         Vector3 d = {0.6f, 0, 0.8f};
         SetLightDirection(0, &d);
       }},
      {"stealth scale", LIGHTING_WHITE, TEXTURE_MODE_STEALTH0, FOG_MODE_NONE, false, false,
       [](Model* m) { m->SetStealthScale(0.5f, -1); }},
      {"reflected eye", LIGHTING_WHITE, TEXTURE_MODE_REFLECT1, FOG_MODE_NONE, false, false,
       [&](Model*) { moveCamera(); }},
      {"depth", LIGHTING_DEPTH, TEXTURE_MODE_BASE, FOG_MODE_NONE, false, false, [&](Model*) { moveCamera(); }},
      {"toon light", LIGHTING_WHITE, TEXTURE_MODE_TOON0, FOG_MODE_NONE, false, false,
       [](Model*) {
         Vector3 d = {0, 1, 0};
         SetLightDirection(0, &d);
       }},
      {"view-depth fog", LIGHTING_DIRECTIONAL, TEXTURE_MODE_BASE, FOG_MODE_VIEW_DEPTH, false, false,
       [&](Model*) { moveCamera(); }},
      {"fog range", LIGHTING_WHITE, TEXTURE_MODE_BASE, FOG_MODE_VIEW_DEPTH, false, false,
       [](Model*) { SetFog(2.0f, 30.0f, 0); }},
      {"distance fog, moved", LIGHTING_WHITE, TEXTURE_MODE_BASE, FOG_MODE_ORIGIN_DISTANCE, false, false,
       [](Model* m) {
         m->SetPosition(1, 2, 3);
         m->UpdateTransform(0);
       }},
      {"fog and colour", LIGHTING_MATERIAL, TEXTURE_MODE_BASE, FOG_MODE_VIEW_DEPTH, false, false,
       [&](Model* m) {
         moveCamera();
         m->SetColor(1, 1, 0, 0, -1);
       }},
      {"mirrored, turned", LIGHTING_DIRECTIONAL, TEXTURE_MODE_REFLECT0, FOG_MODE_VIEW_DEPTH, false, true,
       [](Model* m) {
         m->RotateX(8192);
         m->UpdateTransform(0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lights, fog and camera every case starts from.
    std::memset(&LightTable, 0, sizeof LightTable);
    Vector3 d0 = {0, 0, 1}, d1 = {0, -1, 0};
    SetLightDirection(0, &d0);
    SetLightDirection(1, &d1);
    SetLightColor(0, 0.5f, 0.25f, 1.0f);
    SetLightColor(1, 0.2f, 0.6f, 0.0f);
    SetLightAmbient(0.25f);
    SetFog(0.0f, 40.0f, 0x808080);
    Vector3 eye = {0, 0, -10}, at = {0, 0, 0}, up = {0, 1, 0};
    camera_->LookAt(&eye, &at, &up);
    camera_->UpdateView();
    camera_->Apply();
    auto make = [&] {
      Model* m = CreateSphereModel(2, 4, 8, 4, 3, nullptr);
      m->UpdateTransform(0);
      m->SetFrustumCull(0, -1);
      if (c.morph) {
        EXPECT_EQ(m->CopyMorphTarget(0, target, 0), nullptr);
        m->SetMorphWeight(0.25f, -1);
      }
      m->SetLightingMode(c.lighting, -1);
      m->SetTextureMode(c.texture, -1);
      m->SetFogMode(c.fog, -1);
      m->SetColor(1, 0.5f, 0.5f, 1, -1);
      m->RebuildShader(-1);
      return m;
    };
    auto drawn = [&](Model* m) {
      BeginScene();  // each draw sets its own program
      PlatformRecordingCalls().clear();
      if (c.mirrored)
        m->DrawMirrored();
      else
        m->Draw();
      EndScene();
      std::vector<std::vector<u8>> bytes;
      for (const RecordedCall& r : Draws()) bytes.push_back(r.bytes);
      return bytes;
    };
    Model* m = make();
    const auto before = drawn(m);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(drawn(m), before);  // drawn again unchanged
    c.change(m);
    const auto after = drawn(m);
    EXPECT_NE(after, before);
    EXPECT_EQ(drawn(m), after);
    Model* twin = make();
    c.change(twin);
    EXPECT_EQ(drawn(twin), after);
    m->Release();
    twin->Release();
  }
  target->Release();
}

// A scrolling texture moves its offset frame after frame: every draw after the first move hands
// the device what a fresh mesh at that offset gets, for either stage that reads the offset.
TEST_F(ModelTest, ScrolledDrawsFollowEachNewOffset) {
  for (u32 texture : {TEXTURE_MODE_BASE, TEXTURE_MODE_TOON0, TEXTURE_MODE_REFLECT1}) {
    SCOPED_TRACE(texture);
    auto make = [&](f32 u, f32 v) {
      Model* m = CreateSphereModel(2, 4, 8, 4, 3, nullptr);
      m->UpdateTransform(0);
      m->SetFrustumCull(0, -1);
      m->SetLightingMode(LIGHTING_WHITE, -1);
      m->SetTextureMode(texture, -1);
      m->RebuildShader(-1);
      m->SetTextureOffsetU(u, -1);
      m->SetTextureOffsetV(v, -1);
      return m;
    };
    auto drawn = [](Model* m) {
      BeginScene();
      PlatformRecordingCalls().clear();
      m->Draw();
      EndScene();
      std::vector<std::vector<u8>> bytes;
      for (const RecordedCall& r : Draws()) bytes.push_back(r.bytes);
      return bytes;
    };
    Model* m = make(0, 0);
    std::vector<std::vector<u8>> last = drawn(m);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(drawn(m), last);
    const f32 offsets[][2] = {{0.25f, 0}, {0.5f, 0.125f}, {0.5f, 0.125f}, {-0.75f, 3.0f}};
    for (size_t i = 0; i < std::size(offsets); ++i) {
      const f32* o = offsets[i];
      m->SetTextureOffsetU(o[0], -1);
      m->SetTextureOffsetV(o[1], -1);
      const auto now = drawn(m);
      Model* fresh = make(o[0], o[1]);
      EXPECT_EQ(now, drawn(fresh)) << o[0] << ", " << o[1];
      if (i != 2) {  // the third repeats the second
        EXPECT_NE(now, last) << o[0] << ", " << o[1];
      }
      fresh->Release();
      last = now;
    }
    m->Release();
  }
}

TEST_F(ModelTest, ModesNeedRebuildAndScrollFog) {
  Model* m = CreatePlaneModel(4, 4, 2, 2, 1.0f, nullptr);
  m->UpdateTransform(0);
  m->SetLightingMode(0x100, -1);
  m->SetFogMode(0x20000000, -1);
  m->SetTextureOffsetU(0.25f, -1);
  m->SetTextureOffsetV(-0.5f, -1);
  PlatformRecordingCalls().clear();
  m->Draw();
  // Not rebuilt yet: the four-light program of construction still runs, not the white one.
  EXPECT_NE(DrawnVertices(Draws()[0])[0].colour, 0xFFFFFFFFu);
  m->RebuildShader(-1);
  SetFog(5.0f, 25.0f, 0x123456);
  BeginScene();  // a new scene forgets the shader mark
  PlatformRecordingCalls().clear();
  m->Draw();
  auto v = DrawnFogVertices(Draws()[0]);
  EXPECT_EQ(Draws()[0].d, (u32)(DFVF_XYZ | DFVF_DIFFUSE | DFVF_FOG | DFVF_TEX(2)));
  EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(v[0].u0, 0.25f);
  EXPECT_FLOAT_EQ(v[0].v0, -0.5f);
  // Fog on, each vertex with its own factor over the game's range: depth 10 of 5 to 25. The
  // device's own depth fog stays off.
  for (const auto& c : PlatformRecordingCalls())
    EXPECT_FALSE(c.call == RecCall::SetRenderState && (c.a == DRS_FOGVERTEXMODE || c.a == DRS_FOGTABLEMODE));
  EXPECT_EQ(GetRenderStateCache().renderStates[DRS_FOGENABLE], 1u);
  for (const DrawnFogVertex& x : v) EXPECT_NEAR(x.fog, 0.75f, 1e-5);
  EXPECT_FLOAT_EQ(GetVertexShaderConstant(1)[2], -1.0f / 20.0f);
  EXPECT_FLOAT_EQ(GetVertexShaderConstant(1)[3], 25.0f / 20.0f);
  // The view-depth row: c15 . (x, y, z, 1) is the vertex's depth in front of the camera (10).
  const f32* c15 = GetVertexShaderConstant(15);
  EXPECT_NEAR(c15[0] * v[0].x + c15[1] * v[0].y + c15[2] * v[0].z + c15[3], 10.0f, 1e-4);
  EndScene();

  // Vertex colour after baking, material colour.
  Vector3 d = {0, 0, 1};
  SetLightDirection(0, &d);
  SetLightColor(0, 1, 1, 1);
  SetLightAmbient(0.25f);
  m->BakeLighting(-1);
  EXPECT_EQ(m->MeshAt(0)->vertices[0].diffuse, 0xFFFFFFFFu);  // 1.25 cut to 1
  SetLightAmbient(0.0f);
  Vector3 graze = {1, 0, 0};
  SetLightDirection(0, &graze);
  m->BakeLighting(-1);
  EXPECT_EQ(m->MeshAt(0)->vertices[0].diffuse, 0xFF000000u);
  m->MeshAt(0)->vertices[0].diffuse = 0xFF102030;
  m->MeshAt(0)->CreateBuffers(nullptr);
  m->SetLightingMode(0x200, -1);
  m->SetFogMode(0x10000000, -1);
  m->RebuildShader(-1);
  PlatformRecordingCalls().clear();
  m->Draw();
  EXPECT_EQ(DrawnVertices(Draws()[0])[2].colour, 0xFF102030u);  // vertex 0 is drawn third
  m->SetLightingMode(0x400, -1);
  m->RebuildShader(-1);
  m->SetColor(1.0f, 0.0f, 1.0f, 0.0f, -1);
  PlatformRecordingCalls().clear();
  m->Draw();
  EXPECT_EQ(DrawnVertices(Draws()[0])[0].colour, 0xFF00FF00u);
  m->Release();
}

// A mesh's buffers built again in their old storage hold what a mesh built once from the same
// arrays holds, also when the counts changed in between or reach past the system copy.
TEST_F(ModelTest, RebuiltMeshBuffersMatchFreshOnes) {
  auto fill = [](Mesh* mesh, u32 vertices, u32 indices, u32 indexCount, u32 seed) {
    mesh->vertexFormat = 0;
    mesh->vertexCount = vertices;
    mesh->indexCount = indexCount;
    mesh->AllocateSystemArrays(vertices, indices);
    for (u32 i = 0; i < vertices; ++i) {
      MeshVertex& v = mesh->vertices[i];
      for (int k = 0; k < 3; ++k) v.position[k] = v.position2[k] = f32(seed + i * 3 + k), v.normal[k] = f32(k);
      v.diffuse = 0xFF000000u | (seed + i);
      v.u = f32(i), v.v = f32(seed);
    }
    for (u32 i = 0; i < indices; ++i) mesh->indices[i] = u16((i * 7 + seed) % vertices);
  };
  struct Case {
    u32 vertices, indices, indexCount;
  };
  // Grown, shrunk, and with indices past the system copy (they read as zero).
  const Case cases[] = {{4, 6, 6}, {9, 24, 24}, {3, 3, 3}, {5, 6, 12}, {9, 24, 24}};
  Mesh* rebuilt = new Mesh();
  for (u32 c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
    const Case& k = cases[c];
    fill(rebuilt, k.vertices, k.indices, k.indexCount, c);
    rebuilt->CreateBuffers(nullptr);
    Mesh* fresh = new Mesh();
    fill(fresh, k.vertices, k.indices, k.indexCount, c);
    fresh->CreateBuffers(nullptr);
    ASSERT_NE(rebuilt->indexBuffer, nullptr);
    ASSERT_NE(fresh->indexBuffer, nullptr);
    EXPECT_EQ(*rebuilt->indexBuffer, *fresh->indexBuffer) << c;
    EXPECT_EQ(*rebuilt->vertexBuffer, *fresh->vertexBuffer) << c;
    ASSERT_EQ(fresh->indexBuffer->size(), k.indexCount) << c;
    for (u32 i = 0; i < k.indexCount; ++i)
      EXPECT_EQ((*fresh->indexBuffer)[i], i < k.indices ? fresh->indices[i] : 0) << c << " " << i;
    EXPECT_EQ(fresh->vertexBuffer->size(), k.vertices * 36u) << c;
    fresh->Release();
  }
  rebuilt->Release();
}

TEST_F(ModelTest, MeshOperationsSelectionAndMessages) {
  Model* m = CreatePlaneModel(1, 1, 2, 2, 1, nullptr);
  Model* other = CreateCubeModel(1, 1, 1, nullptr);
  // Two meshes: move the cube's into the plane model for the selection test.
  EXPECT_STREQ(m->CopyMorphTarget(3, other, 0), "存在しないメッシュIDを指定しています");
  EXPECT_STREQ(m->CopyMorphTarget(0, other, 1), "ターゲットに存在しないメッシュIDを指定しています");
  EXPECT_STREQ(m->CopyMorphTarget(0, other, 0), "頂点数が一致しません");
  Model* twin = CreatePlaneModel(2, 2, 2, 2, 1, nullptr);
  EXPECT_EQ(m->CopyMorphTarget(0, twin, 0), nullptr);
  EXPECT_EQ(m->MeshAt(0)->vertexFormat, 1u);
  EXPECT_EQ(m->MeshAt(0)->vertexStride, 60u);
  EXPECT_EQ(m->MeshAt(0)->options.vertexKind, 2u);
  // Morphing halfway between the 1 x 1 and the 2 x 2 plane.
  m->SetMorphWeight(0.5f, -1);
  m->UpdateTransform(0);
  PlatformRecordingCalls().clear();
  m->Draw();
  EXPECT_FLOAT_EQ(DrawnVertices(Draws()[0])[0].x, -0.75f);

  Mesh* extra = new Mesh();
  m->meshes.PushBack(extra);
  extra->materials.PushBack(new Material());
  extra->materials.PushBack(new Material());
  Texture* t = new Texture();
  m->SetTexture(0, t, 5, -1);  // out of range: every mesh, every material
  EXPECT_EQ(static_cast<Material*>(m->MeshAt(0)->materials.GetAt(0))->GetTexture(0), t);
  EXPECT_EQ(static_cast<Material*>(extra->materials.GetAt(1))->GetTexture(0), t);
  EXPECT_EQ(t->refCount, 4u);
  m->SetMaterialValue(300, 7, -1, -1);
  EXPECT_EQ(static_cast<Material*>(extra->materials.GetAt(0))->values[256 + 44], 7u);
  EXPECT_EQ(m->FindMesh("Mesh_Plane_00"), 0);
  EXPECT_EQ(m->FindFrame("Frame_Plane_00"), 0);
  EXPECT_EQ(m->FindFrame("frame_plane_00"), -1);
  t->Release();

  // Linking needs a model whose buffers are gone.
  EXPECT_EQ(m->SetLinkedModel(other), 0u);
  EXPECT_EQ(m->linkedModel, nullptr);
  EXPECT_EQ(other->ReleaseMeshBuffers(), 1u);
  EXPECT_EQ(other->ReleaseMeshBuffers(), 0u);
  EXPECT_EQ(m->SetLinkedModel(other), 1u);
  EXPECT_EQ(other->refCount, 2u);

  PlatformRecordingCalls().clear();
  other->DrawBounds(0xFF00FF00);
  m->DrawBounds(0xFFFFFFFF);
  auto lines = Draws();
  ASSERT_EQ(lines.size(), 3u);  // the cube, then both meshes of m
  EXPECT_EQ(lines[0].a, (u32)DPT_LINELIST);
  EXPECT_EQ(lines[0].b, 12u);
  EXPECT_EQ(lines[0].c, 16u);
  m->Release();
  other->Release();
  twin->Release();
}

TEST_F(ModelTest, DeviceLossDropsAndRebuildsBuffers) {
  Model* m = CreatePlaneModel(1, 1, 2, 2, 1, nullptr);
  std::vector<u8> before = *m->MeshAt(0)->vertexBuffer;
  OnDeviceLostModels();
  EXPECT_EQ(m->MeshAt(0)->vertexBuffer, nullptr);
  m->UpdateTransform(0);
  PlatformRecordingCalls().clear();
  m->Draw();
  EXPECT_TRUE(Draws().empty());  // no buffers: the draw fails
  OnDeviceResetModels();
  ASSERT_NE(m->MeshAt(0)->vertexBuffer, nullptr);
  EXPECT_EQ(*m->MeshAt(0)->vertexBuffer, before);
  m->Release();
}

TEST_F(ModelTest, ScreenPositionAndFrustumCull) {
  Model* m = CreatePlaneModel(1, 1, 2, 2, 1, nullptr);
  m->SetPosition(0, 0, 0);
  Vector3 s;
  f32 w = 0;
  ASSERT_EQ(m->GetScreenPosition(&s, &w), 1u);
  EXPECT_NEAR(s.x, 320, 1e-3);
  EXPECT_NEAR(s.y, 240, 1e-3);
  EXPECT_NEAR(w, 10, 1e-4);
  m->SetPosition(0, 0, -20);  // behind the eye
  EXPECT_EQ(m->GetScreenPosition(&s, nullptr), 0u);
  m->UpdateTransform(0);
  PlatformRecordingCalls().clear();
  m->Draw();
  EXPECT_TRUE(Draws().empty());
  m->SetFrustumCull(0, -1);
  m->Draw();
  EXPECT_EQ(Draws().size(), 1u);
  m->Release();
}

// ---- Primitive3D -----------------------------------------------------------------------------

TEST_F(ModelTest, Primitive3DBatch) {
  log_.clear();
  Primitive3D* p = CreatePrimitive3D(2, BLEND_ADD);
  EXPECT_TRUE(Contains(log_, "○ CreatePrimitive3D / ID [0x"));
  EXPECT_TRUE(Contains(log_, "Add Blend / MaxPolygon 2 / MaxVertex 6 / "));
  EXPECT_EQ(g_primitive3DList.head, p);
  Prim3DVertex q[4] = {{0, 0, 0, 0xFF112233, 32, 64}, {10, 0, 0, 1, 0, 0}, {10, 10, 0, 2, 0, 0}, {0, 10, 0, 3, 0, 0}};
  EXPECT_EQ(p->AddQuad(q), 1u);
  EXPECT_FLOAT_EQ(q[0].x, 0);  // the caller's array is untouched
  const u32 order[6] = {0, 1, 2, 2, 3, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(p->systemVertices[i].x, q[order[i]].x - 0.5f);
    EXPECT_FLOAT_EQ(p->systemVertices[i].y, q[order[i]].y - 0.5f);
    EXPECT_EQ(p->systemVertices[i].colour, q[order[i]].colour);
    EXPECT_FLOAT_EQ(p->systemVertices[i].u, 0);  // no texture: coordinates dropped
  }
  Prim3DVertex tri[3] = {};
  EXPECT_EQ(p->AddTriangle(tri), 1u);  // full: still 1, nothing added
  EXPECT_EQ(p->polygonCount, 2u);
  p->ResetTransform();
  p->Move(1, 2, 3);
  p->RotateX(16384);
  p->UpdateTransform();
  EXPECT_FLOAT_EQ(p->world.Get(4, 1), 1);
  EXPECT_FLOAT_EQ(p->world.Get(4, 3), 3);
  EXPECT_FLOAT_EQ(p->world.Get(4, 4), 1);
  ExpectVec(p->up, 0, 0, 1);
  ExpectVec(p->front, 0, -1, 0);
  PlatformRecordingCalls().clear();
  p->Draw();
  p->Draw();
  auto d = Draws();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].b, 2u);
  EXPECT_EQ(d[0].c, 24u);
  EXPECT_EQ(d[0].d, 0x142u);
  EXPECT_EQ(d[0].bytes, d[1].bytes);
  p->Clear();
  PlatformRecordingCalls().clear();
  p->Draw();
  EXPECT_TRUE(Draws().empty());
  p->SetTexture(nullptr);
  EXPECT_EQ(p->texture, nullptr);
  OnDeviceLostPrimitive3Ds();
  EXPECT_EQ(p->vertexBuffer, nullptr);
  OnDeviceResetPrimitive3Ds();
  EXPECT_NE(p->vertexBuffer, nullptr);
  log_.clear();
  p->Release();
  EXPECT_TRUE(Contains(log_, "● ReleasePrimitive3D  / ID [0x")) << log_;
}

TEST_F(ModelTest, Primitive3DSubtractiveBlendDrawsInsideTheInversionBracket) {
  TempFolder dir;
  std::string pack = dir.Write("t.dat", BuildLagPack({{"t", 8, 8, 1, std::vector<u8>(8 * 8 * 4, 255)}}));
  Texture* t = CreateTextureFromPack(pack.c_str(), "t", 0, nullptr);
  ASSERT_EQ(t->IsValid(), 1u);
  SetDeviceTextureResolver([](Texture* tex) { return tex->GetD3DTexture(); });
  struct ResolverReset {
    ~ResolverReset() { SetDeviceTextureResolver(nullptr); }
  } resolverReset;
  Primitive3D* p = CreatePrimitive3D(2, BLEND_SUB);
  p->SetTexture(t);
  Prim3DVertex tri[3] = {{0, 0, 0, 0xFFFFFFFF, 0, 0}, {10, 0, 0, 0xFFFFFFFF, 8, 0}, {0, 10, 0, 0xFFFFFFFF, 0, 8}};
  ASSERT_EQ(p->AddTriangle(tri), 1u);
  PlatformRecordingCalls().clear();
  p->Draw();
  // Inversion, the batch, inversion: the inversions in the screen format and untextured, the
  // batch in its own format with its texture.
  std::vector<std::pair<u32, u32>> draws;  // (format, primitives)
  const void* boundAtBatch = nullptr;
  const void* bound = nullptr;
  for (const auto& c : PlatformRecordingCalls()) {
    if (c.call == RecCall::SetTexture && c.a == 0) bound = c.object;
    if (c.call != RecCall::Draw) continue;
    draws.push_back({c.d, c.b});
    if (c.d == PRIM3D_VERTEX_FORMAT) boundAtBatch = bound;
  }
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].first, (u32)SCREEN_VERTEX_FORMAT);
  EXPECT_EQ(draws[1], (std::pair<u32, u32>{PRIM3D_VERTEX_FORMAT, 1u}));
  EXPECT_EQ(draws[2].first, (u32)SCREEN_VERTEX_FORMAT);
  EXPECT_EQ(boundAtBatch, t->GetD3DTexture());
  EXPECT_EQ(bound, nullptr);  // the last inversion runs untextured
  p->Release();
  t->Release();
}

TEST_F(ModelTest, Primitive3DTextureCoordinatesInPixels) {
  TempFolder dir;
  std::string pack = dir.Write("t.dat", BuildLagPack({{"t", 64, 64, 1, std::vector<u8>(64 * 64 * 4, 255)}}));
  Texture* t = CreateTextureFromPack(pack.c_str(), "t", 0, nullptr);
  ASSERT_TRUE(t->IsValid()) << log_;
  Primitive3D* p = CreatePrimitive3D(4, BLEND_NORMAL);
  p->SetTexture(t);
  Prim3DVertex tri[3] = {{0, 0, 0, 0, 32, 64}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 64, 32}};
  p->AddTriangle(tri);
  EXPECT_FLOAT_EQ(p->systemVertices[0].u, 0.5f);
  EXPECT_FLOAT_EQ(p->systemVertices[0].v, 1.0f);
  EXPECT_FLOAT_EQ(p->systemVertices[2].v, 0.5f);
  p->SetTexture(nullptr);  // keeps the texture
  EXPECT_EQ(p->texture, t);
  p->Release();
  EXPECT_EQ(t->Release(), 0);
}

TEST_F(ModelTest, SceneAndSecondPrimitiveListLogs) {
  log_.clear();
  EXPECT_EQ(InitializeScene(), 1u);
  EXPECT_NE(GetSceneShaderHandle(), kNoShader);
  DestroyScene();
  EXPECT_EQ(GetSceneShaderHandle(), kNoShader);
  EXPECT_EQ(InitializePrimitiveList2(), 1u);
  DestroyPrimitiveList2();
  EXPECT_EQ(log_,
            "\n============================================== Initialize Scene\n"
            "\n============================================== Destroy Scene\n"
            "\n============================================== Initialize Primitive\n"
            "\n============================================== Destroy Primitive\n");
  log_.clear();
  DestroyModel();
  EXPECT_EQ(log_, "\n============================================== Destroy Model\n");
  EXPECT_EQ(ModelModule().mirror, nullptr);
  InitializeModel();
  SetModelTexturePack("mdl\\3dtex.dat");
  EXPECT_STREQ(ModelModule().texturePack, "mdl\\3dtex.dat");
}

TEST_F(ModelTest, MirrorPlanesAndMirroredDraw) {
  // A mirror quad in the plane z = 5, corners top-left, top-right, bottom-left, bottom-right.
  Vector3 p0 = {-1, 1, 5}, p1 = {1, 1, 5}, p2 = {-1, -1, 5}, p3 = {1, -1, 5};
  SetClipPlanes(&p0, &p1, &p2, &p3);
  Vector3 o = {0, 0, 0}, r;
  TransformPointVector3(&r, &o, ModelModule().mirror);
  ExpectVec(r, 0, 0, 10);
  // Each clip plane passes through the eye-space origin.
  for (const Plane& pl : ModelModule().clipPlanes) EXPECT_NEAR(pl.d, 0.0f, 1e-5f);

  Model* m = CreatePlaneModel(1, 1, 2, 2, 1, nullptr);
  m->UpdateTransform(0);
  m->SetFrustumCull(0, -1);
  PlatformRecordingCalls().clear();
  m->DrawMirrored();
  EXPECT_EQ(ModelModule().mirrorFlag, 0u);
  const RecordedCall* world = nullptr;
  for (const auto& c : PlatformRecordingCalls())
    if (c.call == RecCall::SetTransform && c.a == DTS_WORLD) world = &c;
  ASSERT_NE(world, nullptr);
  f32 w[16];
  std::memcpy(w, world->bytes.data(), 64);
  EXPECT_NEAR(w[14], 10.0f, 1e-4);  // the mesh's matrix times the reflection
  EXPECT_NEAR(w[10], -1.0f, 1e-5);
  m->Release();
}

// A device that reads no vertices runs no program, yet is handed the same calls as one that
// does, mirrored or not: the world transform and the fog switch of every fog mode.
TEST_F(ModelTest, BareDrawsHandTheDeviceTheSameWorldAndFogState) {
  Vector3 p0 = {-1, 1, 5}, p1 = {1, 1, 5}, p2 = {-1, -1, 5}, p3 = {1, -1, 5};
  SetClipPlanes(&p0, &p1, &p2, &p3);
  SetFog(0.0f, 40.0f, 0x808080);
  for (u32 fogMode : {FOG_MODE_NONE, FOG_MODE_VIEW_DEPTH, FOG_MODE_ORIGIN_DISTANCE})
    for (bool mirrored : {false, true}) {
      SCOPED_TRACE(std::to_string(fogMode) + (mirrored ? " mirrored" : ""));
      Model* m = CreatePlaneModel(4, 4, 2, 2, 1.0f, nullptr);
      m->SetPosition(1, 2, 20);
      m->UpdateTransform(0);
      m->SetFrustumCull(0, -1);
      m->SetFogMode(fogMode, -1);
      m->RebuildShader(-1);
      std::vector<RecordedCall> calls[2];
      const RecordingPayloads modes[2] = {RecordingPayloads::Copy, RecordingPayloads::None};
      for (int k = 0; k < 2; ++k) {
        PlatformRecordingSetPayloads(modes[k]);
        // Values no draw sets, so that each draw hands the device its own.
        SetRenderState(DRS_FOGENABLE, 7);
        SetRenderState(DRS_SOFTWAREVERTEXPROCESSING, 7);
        PlatformRecordingCalls().clear();
        if (mirrored)
          m->DrawMirrored();
        else
          m->Draw();
        calls[k] = PlatformRecordingCalls();
      }
      PlatformRecordingSetPayloads(RecordingPayloads::Copy);
      ASSERT_EQ(calls[1].size(), calls[0].size());
      bool fogSet = false;
      for (size_t k = 0; k < calls[0].size(); ++k) {
        const RecordedCall &a = calls[0][k], &b = calls[1][k];
        EXPECT_EQ(b.call, a.call) << k;
        EXPECT_EQ(b.a, a.a) << k;
        EXPECT_EQ(b.b, a.b) << k;
        EXPECT_EQ(b.c, a.c) << k;
        EXPECT_EQ(b.d, a.d) << k;
        if (a.call == RecCall::SetRenderState && a.a == DRS_FOGENABLE) fogSet = true;
      }
      EXPECT_TRUE(fogSet);
      EXPECT_EQ(GetRenderStateCache().renderStates[DRS_FOGENABLE], fogMode == FOG_MODE_NONE ? 0u : 1u);
      m->Release();
    }
}

// Each fogging program's own factor per vertex, from the mesh's own world: the distance to the
// world origin is not the view depth, and a mirrored draw fogs by the unreflected depth (the
// mirror plane z = 5 reflects z to 10 - z). Fog runs from 0 to 40; the eye is at z -10. At a
// corner (2, 2) of the plane at z 20 the distance gives 0.495 where depth would give 0.25; in the
// mirror the plane at z 0 gets 0.75 where the reflected depth would give 0.5.
TEST_F(ModelTest, FogFactorsFollowTheProgramsModeAndTheMeshsOwnWorld) {
  Vector3 p0 = {-1, 1, 5}, p1 = {1, 1, 5}, p2 = {-1, -1, 5}, p3 = {1, -1, 5};
  SetClipPlanes(&p0, &p1, &p2, &p3);
  SetFog(0.0f, 40.0f, 0x808080);
  struct Case {
    u32 fogMode;
    f32 z;  // the model's position on the axis
    bool mirrored;
    f32 (*factor)(f32 x, f32 y, f32 z);  // of a vertex at that world position
  } cases[] = {
      {FOG_MODE_ORIGIN_DISTANCE, 20, false, [](f32 x, f32 y, f32 z) { return 1 - std::sqrt(x * x + y * y + z * z) / 40; }},
      {FOG_MODE_VIEW_DEPTH, 20, false, [](f32, f32, f32 z) { return (40 - (z + 10)) / 40; }},
      {FOG_MODE_VIEW_DEPTH, 0, true, [](f32, f32, f32 z) { return (40 - (z + 10)) / 40; }},
      {FOG_MODE_ORIGIN_DISTANCE, 0, true, [](f32 x, f32 y, f32 z) { return 1 - std::sqrt(x * x + y * y + z * z) / 40; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fogMode) + (c.mirrored ? " mirrored" : ""));
    Model* m = CreatePlaneModel(4, 4, 2, 2, 1.0f, nullptr);
    m->SetPosition(0, 0, c.z);
    m->UpdateTransform(0);
    m->SetFrustumCull(0, -1);
    m->SetFogMode(c.fogMode, -1);
    m->RebuildShader(-1);
    PlatformRecordingCalls().clear();
    if (c.mirrored)
      m->DrawMirrored();
    else
      m->Draw();
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].c, (u32)sizeof(DrawnFogVertex));
    auto v = DrawnFogVertices(draws[0]);
    ASSERT_EQ(v.size(), 6u);
    for (const DrawnFogVertex& x : v) EXPECT_NEAR(x.fog, c.factor(x.x, x.y, x.z + c.z), 1e-5) << x.x << "," << x.y;
    m->Release();
  }
}

TEST_F(ModelTest, HemisphereDepthAndToonPrograms) {
  Model* m = CreatePlaneModel(4, 4, 2, 2, 1.0f, nullptr);
  m->UpdateTransform(0);
  Vector3 d0 = {0, 0, 1};
  SetLightDirection(0, &d0);
  SetLightColor(0, 0.4f, 0.4f, 0.4f);
  SetLightColor(1, 0.8f, 0.0f, 0.0f);
  SetLightAmbient(0.25f);
  struct Case {
    u32 lighting, texture;
    u32 colour;
    f32 u0, u1;
  } cases[] = {
      // (1 + 0.25) x 0.4 x (lower + (upper - lower) x 0.5) for a normal across the up axis.
      {LIGHTING_HEMISPHERE, TEXTURE_MODE_BASE, 0xFF4D1A1Au, 0.0f, 0.0f},
      // Depth 10 between 1 and 1000: z / w = 1000 / 999 x 9 / 10.
      {LIGHTING_DEPTH, TEXTURE_MODE_BASE, 0xFFE6E6E6u, 0.0f, 0.0f},
      // Toon: (n . light + 1) / 2 with the light not negated: 0 here; the base in stage 1.
      {LIGHTING_WHITE, TEXTURE_MODE_TOON0, 0xFFFFFFFFu, 0.0f, 0.0f},
      {LIGHTING_WHITE, TEXTURE_MODE_TOON1, 0xFFFFFFFFu, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lighting | c.texture);
    m->SetLightingMode(c.lighting, -1);
    m->SetTextureMode(c.texture, -1);
    m->RebuildShader(-1);
    PlatformRecordingCalls().clear();
    m->Draw();
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    auto v = DrawnVertices(draws[0]);
    EXPECT_EQ(v[0].colour, c.colour) << std::hex << v[0].colour;
    EXPECT_FLOAT_EQ(v[0].u0, c.u0);
    EXPECT_FLOAT_EQ(v[0].u1, c.u1);  // vertex 2 of the plane has u 0
  }
  // Depth as grey draws without textures in stages 0 and 1.
  EXPECT_EQ(GetRenderStateCache().textures[0], nullptr);
  m->Release();
}

TEST_F(ModelTest, EqualKeysShareOneShaderSettingPerScene) {
  Model* a = CreatePlaneModel(1, 1, 2, 2, 1, nullptr);
  Model* b = CreatePlaneModel(1, 1, 2, 2, 1, nullptr);
  a->UpdateTransform(0);
  b->UpdateTransform(0);
  EXPECT_EQ(a->MeshAt(0)->options.key, b->MeshAt(0)->options.key);
  // b's own shader is gone; after a it is not set again, so b still draws with a's.
  VertexShader* own = b->MeshAt(0)->vertexShader;
  u32 handle = own->handle;
  own->handle = kNoShader;
  BeginScene();
  PlatformRecordingCalls().clear();
  a->Draw();
  b->Draw();
  EXPECT_EQ(Draws().size(), 2u);
  EXPECT_EQ(Graphics().shaderMark, a->MeshAt(0)->options.key);
  EndScene();
  BeginScene();
  PlatformRecordingCalls().clear();
  b->Draw();  // first in the scene: its own (missing) shader is set and the draw fails
  EXPECT_TRUE(Draws().empty());
  EndScene();
  own->handle = handle;
  a->Release();
  b->Release();
}

// A shader still in its list when the program exits is released by the list's destructor, which
// may run after the shader tables' file is torn down: the release must not touch freed tables
// (the sanitizer build catches the write).
void ExitWithAShaderLeftInItsList() {
  VertexShader* vs = CreateVertexShader();
  MeshShaderOptions o = {1, 0x200, 0x10000, 0x10000000, 0};
  if (!vs->BuildShaderText(&o)) std::_Exit(3);
  std::exit(0);
}

TEST_F(ModelTest, ShaderLeftInItsListAtExitIsReleasedSafely) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithAShaderLeftInItsList(), ::testing::ExitedWithCode(0), "");
}

// The box keeps the library's own minimum and maximum wherever they could differ from a plain
// comparison: zeros of both signs, equal values and NaNs, in either order and in the first vertex.
TEST_F(ModelTest, BoundingBoxMatchesTheLibraryMinimumAndMaximum) {
  const f32 nan = std::nanf("");
  const std::vector<std::vector<f32>> cases = {
      {1, -2, 3, 4, 5, -6, -1, 2, 0},
      {0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, 0.0f, -0.0f},
      {-0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, 2, 2, 2},
      {nan, 1, 2, 3, nan, 5, -1, -2, nan},
      {3, 3, 3, 3, 3, 3, -0.0f, nan, 0.0f},
      {5, 5, 5, nan, nan, nan, 7, -7, 0.0f},
  };
  auto bits = [](f32 f) {
    u32 b;
    std::memcpy(&b, &f, 4);
    return b;
  };
  for (const std::vector<f32>& xs : cases) {
    SCOPED_TRACE(::testing::PrintToString(xs));
    Mesh mesh;
    const u32 n = u32(xs.size() / 3);
    mesh.AllocateSystemArrays(n, 0);
    mesh.vertexCount = n;
    for (u32 i = 0; i < n; ++i) {
      std::memcpy(mesh.vertices[i].position, &xs[3 * i], 12);
      // The second position (morph target) counts too: the values again, turned round.
      for (int k = 0; k < 3; ++k) mesh.vertices[i].position2[k] = xs[3 * (n - 1 - i) + 2 - k];
    }
    f32 lo[3] = {xs[0], xs[1], xs[2]}, hi[3] = {xs[0], xs[1], xs[2]};
    for (u32 i = 0; i < n; ++i)
      for (const f32* p : {mesh.vertices[i].position, mesh.vertices[i].position2})
        for (int k = 0; k < 3; ++k) lo[k] = std::fmin(lo[k], p[k]), hi[k] = std::fmax(hi[k], p[k]);
    mesh.ComputeBoundingBox();
    EXPECT_EQ(bits(mesh.boxMin.x), bits(lo[0]));
    EXPECT_EQ(bits(mesh.boxMin.y), bits(lo[1]));
    EXPECT_EQ(bits(mesh.boxMin.z), bits(lo[2]));
    EXPECT_EQ(bits(mesh.boxMax.x), bits(hi[0]));
    EXPECT_EQ(bits(mesh.boxMax.y), bits(hi[1]));
    EXPECT_EQ(bits(mesh.boxMax.z), bits(hi[2]));
  }
}
