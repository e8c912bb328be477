/*
 * Keeps a model's transform, poses its frames, places and draws its meshes, and answers grid and
 * height queries. Setters change just the axes, position and scale; UpdateTransform folds these
 * into world, and SetWorldMatrix puts a ready matrix there instead. Both then run
 * PropagateTransform, which animates the frames first and from their combined matrices places
 * meshes, boxes and cull volumes. Draw reads those results, so a transform update has to come
 * before it. Draw also fills the visible-cell data that GetCell and GetVisibleCellCount return
 * until the next draw. The mirror flag and texture pack live in one module state shared by all
 * models.
 */
#include "engine/model.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/app_frame.h"
#include "engine/camera.h"
#include "engine/culling.h"
#include "engine/graphics.h"
#include "engine/render_state.h"
#include "engine/texture.h"

namespace {
ModelModuleState g_module = {};
char g_morphMessage[256];

Vector3 Cross(const Vector3& a, const Vector3& b) {
  Vector3 o;
  CrossVector3(&o, &a, &b);
  return o;
}
Vector3 Normalized(Vector3 v) {
  NormalizeVector3(&v);
  return v;
}
// Radians to engine angle units, truncated and wrapped to 16 bits.
u32 ToAngle(f64 radians) { return (u32)((i32)(radians * 10430.378) & 0xFFFF); }
}  // namespace

ModelModuleState& ModelModule() { return g_module; }

// The old mirror matrix has to be deleted before the state is reset, since the reset overwrites
// the one pointer to it. On the first call that pointer is null and the delete does nothing. The
// reset also zeroes the counters and the texture pack path.
u32 InitializeModel() {
  delete g_module.mirror;
  g_module = ModelModuleState{};
  g_modelList.Clear();
  g_module.mirror = new Matrix();
  g_module.mirror->SetIdentity();
  return 1;
}

// The buffer is zeroed first and at most 255 characters are copied, so the path stays terminated
// even when cut. A null path leaves it empty.
void SetModelTexturePack(const char* packPath) {
  std::memset(g_module.texturePack, 0, sizeof g_module.texturePack);
  if (packPath) std::strncpy(g_module.texturePack, packPath, sizeof g_module.texturePack - 1);
}

Model* NewModel() {
  Model* m = new Model();
  g_modelList.PushBack(m);
  WriteLog("○ CreateModel   / ID [0x%08X] / ", ObjectLogId(m));
  return m;
}

// World starts as identity, matching the default axes, zero position and unit scale, so a new
// model is consistent before its first UpdateTransform. Zero grid sizes and a null visibleGrid
// mark a model that is no height field.
Model::Model()
    : rootFrame(nullptr), front{0, 0, 1}, up{0, 1, 0}, right{1, 0, 0}, position{0, 0, 0}, scale{1, 1, 1},
      faceCamera(0), gridSize(0), visibleCellCount(0), cellVertsPerRow(0), cellWidth(0), cellDepth(0),
      totalWidth(0), totalDepth(0), vertexSpacingX(0), vertexSpacingZ(0), heightScale(0), visibleGrid(nullptr),
      buffersReleased(0), linkedModel(nullptr) {
  world.SetIdentity();
}

// Drops the model's hold on its parts, then the reference that SetLinkedModel took. The visible
// grid goes back through free, so whoever sets it must allocate it with malloc or calloc, not new.
Model::~Model() {
  frames.ReleaseAll();
  meshes.ReleaseAll();
  keySets.ReleaseAll();
  cullVolumes.ReleaseAll();
  if (linkedModel) linkedModel->Release();
  linkedModel = nullptr;
  std::free(visibleGrid);
  visibleGrid = nullptr;
  WriteLog("● ReleaseModel / ID [0x%08X]\n", ObjectLogId(this));
}

// Picks the targets for the per-mesh setters. An index inside the list selects that mesh; a
// negative or too large one selects them all. With 3 meshes, 2 reaches the last one, while -1 and
// 3 both reach all three. The walk reads o->next after f returns, so f must not unlink the mesh.
template <typename F>
void Model::ForMeshes(i32 meshIndex, F f) {
  u32 count = meshes.GetCount();
  if (meshIndex >= 0 && (u32)meshIndex < count) {
    f(MeshAt((u32)meshIndex));
    return;
  }
  for (EngineObject* o = meshes.head; o; o = o->next) f(static_cast<Mesh*>(o));
}

// Builds a frame's matrix relative to its parent at the given time. Without a key set the matrix
// from the file is used, and matrix keys, when present, override the separate scale, rotation and
// position keys.
void Model::LocalMatrix(const Frame* frame, Matrix* out, f32 time) const {
  AnimationKeySet* k = frame->keySet;
  if (!k) {
    *out = frame->fileMatrix;
    return;
  }
  out->SetIdentity();
  if (k->matrixKeyCount) {
    MatrixMultiply(out, out, k->EvaluateMatrixKeys(time));
    return;
  }
  // Vectors are rows here, so the first factor acts first: scale, then rotation, then position.
  // Another order would scale or rotate the translation too.
  if (k->scaleKeyCount) MatrixMultiply(out, out, k->EvaluateScaleKeys(time));
  if (k->rotationKeyCount) MatrixMultiply(out, out, k->EvaluateRotationKeys(time));
  if (k->positionKeyCount) {
    MatrixMultiply(out, out, k->EvaluatePositionKeys(time));
  } else {
    // With no position keys the frame would fall back to its parent's origin, so the translation
    // from the file, held in the fourth row, is added instead.
    out->m[12] += frame->fileMatrix.m[12];
    out->m[13] += frame->fileMatrix.m[13];
    out->m[14] += frame->fileMatrix.m[14];
  }
}

// Runs in two passes, because combining walks up to ancestors that may stand later in the list;
// their local matrices must all be current before the first product.
void Model::Animate(f32 time) {
  for (EngineObject* o = frames.head; o; o = o->next) {
    Frame* f = static_cast<Frame*>(o);
    LocalMatrix(f, &f->localMatrix, time);
  }
  for (EngineObject* o = frames.head; o; o = o->next) {
    Frame* f = static_cast<Frame*>(o);
    if (!f->parent) {
      // A frame without a parent depends on its local matrix alone, so when that is byte for byte
      // the one last combined, combinedMatrix still holds. Child frames are recomputed each time,
      // since an ancestor may have moved.
      if (f->combinedKnown && std::memcmp(&f->combinedFrom, &f->localMatrix, sizeof(Matrix)) == 0) continue;
      f->combinedFrom = f->localMatrix;
      f->combinedKnown = 1;
    }
    Matrix c;
    c.SetIdentity();
    // A cycle in the parent links cannot come from the loaders; the bound keeps a bad one finite.
    u32 depth = 0;
    // Multiplies from the frame up to its root: the frame's own matrix acts first, its parent's
    // next, and so on.
    for (Frame* a = f; a && depth <= frames.GetCount(); a = a->parent, ++depth) MatrixMultiply(&c, &c, &a->localMatrix);
    f->combinedMatrix = c;
  }
}

// Evaluates the frame relative to its parent, straight into out, and leaves the stored pose alone.
// When the index finds no frame, out stays as it was.
void Model::EvaluateFrameAnimation(Matrix* out, u32 frameIndex, f32 time) {
  if (Frame* f = FrameAt(frameIndex)) LocalMatrix(f, out, time);
}

namespace {
// The quadtree below node over the cells from (x0, z0), size a side; meshes[k] is mesh k, found
// once for the whole tree rather than by walking the list for every leaf.
void BuildCullTree(Model* model, const std::vector<Mesh*>& meshes, CullVolume* node, i32 x0, i32 z0, i32 size,
                   ProgressCallback cb) {
  if (!node) return;
  if (size <= 1) {
    // Cells are numbered row by row along x. With gridSize 4, the cell at x 1, z 2 is number 9,
    // and mesh 9 becomes its leaf.
    node->cellIndex = (i32)model->gridSize * z0 + x0;
    node->leafMesh = (u32)node->cellIndex < meshes.size() ? meshes[(u32)node->cellIndex] : nullptr;
    if (node->leafMesh) node->boxMin = node->leafMesh->boxMin, node->boxMax = node->leafMesh->boxMax;
  } else {
    // Halving covers the square fully just when size is a power of two: size 4 gives halves of 2
    // and then 1, whereas size 3 gives half 1 and reaches four cells only.
    i32 half = size >> 1;
    const i32 at[4][2] = {{x0, z0}, {x0 + half, z0}, {x0, z0 + half}, {x0 + half, z0 + half}};
    for (int k = 0; k < 4; ++k) {
      node->children[k] = new CullVolume();
      model->cullVolumes.PushBack(node->children[k]);
    }
    // The children get no callback, so the progress callback runs once for the whole tree. Their
    // boxes must be finished before the parent's box can be joined from them below.
    for (int k = 0; k < 4; ++k) BuildCullTree(model, meshes, node->children[k], at[k][0], at[k][1], half, nullptr);
    node->boxMin = node->children[0]->boxMin;
    node->boxMax = node->children[0]->boxMax;
    for (int k = 1; k < 4; ++k) {
      const CullVolume* c = node->children[k];
      node->boxMin = {std::fmin(node->boxMin.x, c->boxMin.x), std::fmin(node->boxMin.y, c->boxMin.y),
                      std::fmin(node->boxMin.z, c->boxMin.z)};
      node->boxMax = {std::fmax(node->boxMax.x, c->boxMax.x), std::fmax(node->boxMax.y, c->boxMax.y),
                      std::fmax(node->boxMax.z, c->boxMax.z)};
    }
  }
  if (cb) cb(0);
}
}  // namespace

// Expects the meshes to be in the list already, row by row, and gridSize to be set, because a leaf
// finds its mesh by cell number. New nodes go to the back of cullVolumes, so a root put in
// beforehand stays at the head, where Draw looks for it.
void Model::BuildCullVolumes(CullVolume* node, i32 x0, i32 z0, i32 size, ProgressCallback cb) {
  std::vector<Mesh*> table;
  for (EngineObject* o = meshes.head; o; o = o->next) table.push_back(static_cast<Mesh*>(o));
  BuildCullTree(this, table, node, x0, z0, size, cb);
}

Vector3* Model::GetPosition(Vector3* out) {
  *out = position;
  return out;
}

void Model::GetViewPosition(Vector3* out) {
  Matrix v;
  GetCameraView(&v);
  TransformPointVector3(out, &position, &v);
}

// Projects the model's position into viewport pixels and returns 1, or returns 0 and leaves out
// and outW untouched when the depth test rejects the point.
u32 Model::GetScreenPosition(Vector3* out, f32* outW) {
  Vector3 p;
  GetPosition(&p);
  Matrix m;
  GetCameraViewProjection(&m);
  Vector3 clip;
  TransformPointVector3(&clip, &p, &m);
  // The transformed point has no fourth component, so w is worked out here from the matrix's
  // fourth column, for a point whose own w is 1.
  f32 w = p.x * m.Get(1, 4) + p.y * m.Get(2, 4) + p.z * m.Get(3, 4) + m.Get(4, 4);
  f32 z = clip.z / w;
  if (z < 0.0f || !(z < w)) return 0;
  const DevViewport& vp = Graphics().viewport;
  // Maps -1..1 across the viewport: with width 640 and origin 0, a value of 0.5 lands at 480. The
  // y line below is flipped because pixel rows count downwards.
  out->x = (clip.x / w + 1.0f) * (f32)vp.width * 0.5f + (f32)vp.x;
  out->y = (1.0f - clip.y / w) * (f32)vp.height * 0.5f + (f32)vp.y;
  out->z = z;
  if (outW) *outW = w;
  return 1;
}

// Resets the parts but not world, which keeps its old value until the next UpdateTransform.
u32 Model::ResetTransform() {
  front = {0, 0, 1};
  up = {0, 1, 0};
  right = {1, 0, 0};
  position = {0, 0, 0};
  scale = {1, 1, 1};
  return 0;
}

// Animate comes first, as each mesh is placed by its frame's combined matrix. A linked model
// receives this world matrix and the same time, but just its frames are posed; its meshes are not
// moved here.
void Model::PropagateTransform(f32 time) {
  Animate(time);
  if (linkedModel) {
    linkedModel->world = world;
    linkedModel->Animate(time);
  }
  for (EngineObject* o = meshes.head; o; o = o->next) {
    Mesh* mesh = static_cast<Mesh*>(o);
    Matrix identity, m;
    identity.SetIdentity();
    // A mesh without a frame is placed by the model's world matrix alone.
    mesh->UpdateWorldMatrix(&m, mesh->frame ? &mesh->frame->combinedMatrix : &identity, &world);
    mesh->TransformBox(&m);
  }
  for (EngineObject* o = cullVolumes.head; o; o = o->next) {
    CullVolume* c = static_cast<CullVolume*>(o);
    // Cull boxes are kept in model space, and their corners and planes are rebuilt from world on
    // each update; after a move without this step, culling would test the old place.
    BuildBoxCornersAndPlanes(&c->boxMin, &c->boxMax, c->corners, c->planes, &world);
  }
}

void Model::UpdateTransform(f32 time) {
  // A camera-facing model is turned towards the camera before world is built. Its own position is
  // passed as the eye, so the turn changes the axes and not the place.
  if (faceCamera) {
    Vector3 eye, p = position, u = up;
    GetCameraEye(&eye);
    LookAt(&p, &eye, &u);
  }
  Matrix s, a;
  s.SetScaling(scale.x, scale.y, scale.z);
  a.SetRowVectors(F32x4{right.x, right.y, right.z, 0}, F32x4{up.x, up.y, up.z, 0},
                  F32x4{front.x, front.y, front.z, 0}, F32x4{position.x, position.y, position.z, 1});
  // Scale comes first and so acts along the model's own axes; the position in the second matrix is
  // not scaled.
  MatrixMultiply(&world, &s, &a);
  PropagateTransform(time);
}

// Takes the matrix as given and poses the frames at time 0. Axes, position and scale are not read
// from it, so a later UpdateTransform replaces it.
void Model::SetWorldMatrix(const Matrix* m) {
  if (faceCamera) {
    Vector3 eye, p = position, u = up;
    GetCameraEye(&eye);
    LookAt(&p, &eye, &u);
  }
  world = *m;
  PropagateTransform(0.0f);
}

// Yaw, Pitch and Roll go through the virtual RotateY, RotateX and RotateZ, so overriding those
// changes both. The turn works on the stored axes and reaches world at the next UpdateTransform.
void Model::Yaw(i32 angle) { RotateY(angle); }
void Model::Pitch(i32 angle) { RotateX(angle); }
void Model::Roll(i32 angle) { RotateZ(angle); }
void Model::RotateX(i32 angle) { RotateAxes(angle, 0, &right, &up, &front); }
void Model::RotateY(i32 angle) { RotateAxes(angle, 1, &right, &up, &front); }
void Model::RotateZ(i32 angle) { RotateAxes(angle, 2, &right, &up, &front); }
void Model::SetPosition(f32 x, f32 y, f32 z) { position = {x, y, z}; }
void Model::SetScale(f32 x, f32 y, f32 z) { scale = {x, y, z}; }

void Model::LookAt(const Vector3* eye, const Vector3* target, const Vector3* upv) {
  Vector3 U = upv ? *upv : Vector3{0, 1, 0};
  Vector3 F = {target->x - eye->x, target->y - eye->y, target->z - eye->z};
  NormalizeVector3(&F);
  // Looking straight up or down, the default up vector is parallel to the front and their cross
  // product is zero. A z-directed up replaces it: looking up, with F.y 1, gives (0, 0, -1).
  if (F.x == 0.0f && F.z == 0.0f && (F.y == 1.0f || F.y == -1.0f)) U = {0, 0, -F.y};
  Vector3 R = Normalized(Cross(F, U));
  // F x U points left in this left-handed system: front (0,0,1) and up (0,1,0) give (-1,0,0), so
  // it is negated to get right. Up is then rebuilt, making all three axes perpendicular.
  R = {-R.x, -R.y, -R.z};
  U = Normalized(Cross(F, R));
  front = F, up = U, right = R, position = *eye;
}

// Stored as given, with no normalising; the caller has to supply perpendicular unit axes.
void Model::SetAxes(const Vector3* f, const Vector3* u, const Vector3* r) { front = *f, up = *u, right = *r; }

// The given front is kept exactly and the old up serves as a hint for the other two axes. Front is
// not normalised, so pass a unit vector; its length would carry into up.
void Model::SetFront(const Vector3* f) {
  Vector3 R = Normalized(Cross(up, *f));
  Vector3 U = Cross(*f, R);
  front = *f, up = U, right = R;
}

void Model::SetRight(const Vector3* r) {
  Vector3 F = Normalized(Cross(*r, up));
  Vector3 U = Cross(F, *r);
  front = F, up = U, right = *r;
}

// Unlike SetFront and SetRight, this normalises its argument, then derives front from the old
// right and rebuilds right from the two.
void Model::SetUp(const Vector3* u) {
  Vector3 U = Normalized(*u);
  Vector3 F = Normalized(Cross(right, U));
  Vector3 R = Cross(U, F);
  front = F, up = U, right = R;
}

// The rows are copied unnormalised. Any scale in the matrix stays in the axes' lengths, while the
// scale member keeps its value and is applied on top at the next update.
void Model::SetTransformFromMatrix(const Matrix* m) {
  right = {m->m[0], m->m[1], m->m[2]};
  up = {m->m[4], m->m[5], m->m[6]};
  front = {m->m[8], m->m[9], m->m[10]};
  position = {m->m[12], m->m[13], m->m[14]};
}

void Model::SetRotationFromQuaternion(const f32* q) {
  Matrix m;
  m.SetRotationQuaternion(q);
  right = {m.m[0], m.m[1], m.m[2]};
  up = {m.m[4], m.m[5], m.m[6]};
  front = {m.m[8], m.m[9], m.m[10]};
}

// The angles count 65536 units to a turn and wrap to 16 bits. A front.y of 1 gives 16383, just
// short of a quarter turn through truncation, and -1 gives 49153. Front must have unit length for
// asin to be in range.
u32 Model::GetPitch() { return ToAngle(std::asin((f64)front.y)); }
u32 Model::GetYaw() {
  // With front vertical its x and z are zero and carry no heading, so the heading is taken from
  // up.
  if (front.y == 1.0f || front.y == -1.0f) return ToAngle(std::atan2((f64)up.x, (f64)up.z));
  return ToAngle(std::atan2((f64)front.x, (f64)front.z));
}
u32 Model::GetRoll() {
  // Dividing by the cosine of the pitch undoes the shortening of right.y when the model is tilted.
  f64 r = std::asin((f64)right.y / std::sqrt(1.0 - (f64)front.y * front.y));
  // asin covers just half a turn, so an upside-down model is folded to the other half: right.y 0.5
  // with level front gives 30 degrees upright, 150 degrees when up.y is negative.
  if (up.y < 0.0f) r = 3.14159265358979323846 - r;
  return ToAngle(r);
}

Vector3* Model::GetFront(Vector3* out) { return &(*out = front); }
Vector3* Model::GetRight(Vector3* out) { return &(*out = right); }
Vector3* Model::GetUp(Vector3* out) { return &(*out = up); }
i32 Model::GetMeshCount() { return (i32)meshes.GetCount(); }

// Clears the results of the last draw first, so that cells no longer visible do not stay marked.
// With cull volumes, the root at the list's head draws the tree; otherwise the meshes are drawn in
// list order.
void Model::Draw() {
  g_module.mirrorFlag = 0;
  visibleCellCount = 0;
  if (visibleGrid) std::memset(visibleGrid, 0, sizeof(u32) * gridSize * gridSize);
  for (u32 s = 0; s < 4; ++s) BindTexture(nullptr, s);
  if (cullVolumes.head) {
    static_cast<CullVolume*>(cullVolumes.head)->DrawVisible(&visibleCellCount, visibleGrid);
    return;
  }
  for (EngineObject* o = meshes.head; o; o = o->next) static_cast<Mesh*>(o)->Draw();
}

void Model::DrawMirrored() {
  g_module.mirrorFlag = 1;
  visibleCellCount = 0;
  if (visibleGrid) std::memset(visibleGrid, 0, sizeof(u32) * gridSize * gridSize);
  for (u32 s = 0; s < 4; ++s) BindTexture(nullptr, s);
  if (cullVolumes.head)
    static_cast<CullVolume*>(cullVolumes.head)->DrawVisible(&visibleCellCount, visibleGrid);
  else
    for (EngineObject* o = meshes.head; o; o = o->next) static_cast<Mesh*>(o)->Draw();
  // The flag is shared by all models, so it has to be dropped again before anything else is drawn.
  g_module.mirrorFlag = 0;
}

void Model::DrawBounds(u32 value) {
  if (cullVolumes.head) return;
  for (EngineObject* o = meshes.head; o; o = o->next) static_cast<Mesh*>(o)->DrawBounds(value);
}

// Returns null on success, otherwise a message in one static buffer shared by all models. The next
// failure overwrites it, so the caller must copy a text it wants to keep.
const char* Model::CopyMorphTarget(u32 meshIndex, Model* target, u32 targetMeshIndex) {
  const char* message = nullptr;
  if (meshIndex >= meshes.GetCount()) {
    message = "存在しないメッシュIDを指定しています";
  } else if (!target || targetMeshIndex >= target->meshes.GetCount()) {
    message = "ターゲットに存在しないメッシュIDを指定しています";
  } else {
    message = MeshAt(meshIndex)->CopyMorphTarget(target->MeshAt(targetMeshIndex), nullptr);
  }
  if (!message) return nullptr;
  std::memset(g_morphMessage, 0, sizeof g_morphMessage);
  std::strncpy(g_morphMessage, message, sizeof g_morphMessage - 1);
  return g_morphMessage;
}

void Model::SetMorphWeight(f32 weight, i32 meshIndex) {
  ForMeshes(meshIndex, [&](Mesh* m) { m->SetMorphWeight(weight); });
}

void Model::SetTexture(u32 stage, Texture* texture, i32 meshIndex, i32 materialIndex) {
  ForMeshes(meshIndex, [&](Mesh* m) {
    u32 count = m->materials.GetCount(), k = 0;
    // The material index is judged against each mesh's own count. Index 2 sets the third material
    // of a mesh with three, but all materials of a mesh with one.
    for (EngineObject* o = m->materials.head; o; o = o->next, ++k)
      if (materialIndex < 0 || (u32)materialIndex >= count || (u32)materialIndex == k)
        static_cast<Material*>(o)->SetTexture(texture, stage);
  });
}

void Model::SetFrustumCull(u32 flag, i32 meshIndex) {
  ForMeshes(meshIndex, [&](Mesh* m) { m->frustumCull = flag; });
}
void Model::SetStealthScale(f32 value, i32 meshIndex) {
  ForMeshes(meshIndex, [&](Mesh* m) { m->SetStealthScale(value); });
}
void Model::SetExtrude(f32 value, i32 meshIndex) {
  ForMeshes(meshIndex, [&](Mesh* m) { m->SetExtrude(value); });
}
void Model::SetTextureOffsetU(f32 u, i32 meshIndex) {
  ForMeshes(meshIndex, [&](Mesh* m) { m->SetTextureOffsetU(u); });
}
void Model::SetTextureOffsetV(f32 v, i32 meshIndex) {
  ForMeshes(meshIndex, [&](Mesh* m) { m->SetTextureOffsetV(v); });
}
// This and the two mode setters after it write the options only; RebuildShader is the step that
// builds a shader from them, so call it once after the last change.
void Model::SetLightingMode(u32 mode, i32 meshIndex) {
  ForMeshes(meshIndex, [&](Mesh* m) { m->options.lightingMode = mode; });
}
void Model::SetTextureMode(u32 mode, i32 meshIndex) {
  ForMeshes(meshIndex, [&](Mesh* m) { m->options.textureMode = mode; });
}
void Model::SetFogMode(u32 mode, i32 meshIndex) {
  ForMeshes(meshIndex, [&](Mesh* m) { m->options.fogMode = mode; });
}

// Drops the mesh's reference to its old shader and gives it a new one built from its current
// options.
void Model::RebuildShader(i32 meshIndex) {
  ForMeshes(meshIndex, [&](Mesh* m) {
    if (m->vertexShader) m->vertexShader->Release();
    m->vertexShader = CreateVertexShader();
    m->vertexShader->BuildShaderText(&m->options);
  });
}

// Uses the current world matrix, so update the transform before baking.
void Model::BakeLighting(i32 meshIndex) {
  ForMeshes(meshIndex, [&](Mesh* m) { m->BakeLighting(&world, nullptr); });
}

void Model::SetColor(f32 alpha, f32 red, f32 green, f32 blue, i32 meshIndex) {
  ForMeshes(meshIndex, [&](Mesh* m) {
    for (EngineObject* o = m->materials.head; o; o = o->next) {
      Material* mat = static_cast<Material*>(o);
      MaterialProps p;
      // The material is read back first so that its other properties survive; only diffuse is
      // replaced. Alpha is the first argument but the last component stored.
      mat->GetMaterial(&p);
      // One wide store, which the copy in SetMaterial reads back whole.
      const F32x4 diffuse = {red, green, blue, alpha};
      std::memcpy(&p.diffuse, &diffuse, sizeof p.diffuse);
      mat->SetMaterial(&p);
    }
  });
}

void Model::SetMeshVisible(u32 flag, i32 meshIndex) {
  ForMeshes(meshIndex, [&](Mesh* m) { m->visible = flag; });
}

void Model::SetMaterialValue(u32 index, u32 value, i32 meshIndex, i32 materialIndex) {
  ForMeshes(meshIndex, [&](Mesh* m) { m->SetMaterialValue(index, value, materialIndex); });
}

u32 Model::GetVisibleCellCount() { return visibleCellCount; }

// Gives what the last draw left for the cell, or 0 when the model has no grid or the cell lies
// outside it.
u32 Model::GetCell(u32 x, u32 z) {
  if (!visibleGrid || x >= gridSize || z >= gridSize) return 0;
  return visibleGrid[z * gridSize + x];
}

// The grid is centred on the origin and the model's position is not subtracted. With a total width
// of 100 and cells of 25, x -10 gives (50 - 10) / 25 = 1.6, so cell 1. The far edge counts as
// outside. A model without grid sizes fails the range test before any division by zero.
u32 Model::WorldToCell(f32 x, f32 z, u32* cellX, u32* cellZ) {
  f32 hw = totalWidth * 0.5f, hd = totalDepth * 0.5f;
  if (!(-hw <= x && x < hw && -hd <= z && z < hd)) return 0;
  u32 cx = (u32)(i32)((hw + x) / cellWidth), cz = (u32)(i32)((hd + z) / cellDepth);
  if (cellX) *cellX = cx;
  if (cellZ) *cellZ = cz;
  return 1;
}

// Finds the cell's mesh, then the quad and triangle under the point, and meets that triangle's
// plane with a vertical line. Each failure returns 0 and leaves normal untouched, so a 0 may also
// be a real height.
f32 Model::GetHeightAt(f32 x, f32 z, Vector3* normal) {
  static u32 cx, cz;
  if (!WorldToCell(x, z, &cx, &cz)) return 0.0f;
  // Rounding at the far edge can name a cell one past the grid.
  if (cx >= gridSize || cz >= gridSize) return 0.0f;
  Mesh* mesh = MeshAt(cz * gridSize + cx);
  if (!mesh || !mesh->vertices || mesh->vertexCount == 0 || cellVertsPerRow < 2) return 0.0f;
  const MeshVertex& corner = mesh->vertices[0];
  i32 ix = (i32)((x - corner.position[0]) / vertexSpacingX);
  i32 iz = (i32)((z - corner.position[2]) / vertexSpacingZ);
  // The quad's corner may be at most the second last vertex, as the code reads one further along x
  // and z. Clamping keeps rounding at the cell's borders inside the mesh.
  const i32 last = (i32)cellVertsPerRow - 2;
  ix = ix < 0 ? 0 : (ix > last ? last : ix);
  iz = iz < 0 ? 0 : (iz > last ? last : iz);
  auto at = [&](i32 i, i32 j) {
    const f32* p = mesh->vertices[(u32)j * cellVertsPerRow + (u32)i].position;
    return Vector3{p[0], p[1], p[2]};
  };
  Vector3 P0 = at(ix, iz), P1 = at(ix + 1, iz), P2 = at(ix, iz + 1), P3 = at(ix + 1, iz + 1);
  // The sign tells the side of the diagonal from P1 to P2, the one the grid's triangles share. In
  // a unit quad, (0.25, 0.25) gives -0.5 and takes P0, P1, P2; (0.75, 0.75) gives 0.5 and takes
  // the other triangle.
  f32 d = (x - P2.x) * (z - P1.z) - (z - P2.z) * (x - P1.x);
  Plane plane;
  if (d >= 0)
    PlaneFromPoints(&plane, &P1, &P3, &P2);
  else
    PlaneFromPoints(&plane, &P0, &P1, &P2);
  // The line reaches a tenth beyond heightScale both ways, so a surface at the full height still
  // lies within it.
  Vector3 top = {x, 1.1f * heightScale, z}, bottom = {x, -1.1f * heightScale, z}, hit;
  if (!PlaneIntersectLine(&hit, &plane, &top, &bottom)) return 0.0f;
  if (normal) {
    Plane n;
    PlaneNormalize(&n, &plane);
    *normal = {-n.a, -n.b, -n.c};
  }
  return hit.y;
}

void Model::SetMeshLightA(u32 slot, u32 value, const f32* vec4, i32 meshIndex) {
  ForMeshes(meshIndex, [&](Mesh* m) { m->SetLightA(slot, value, vec4); });
}
void Model::SetMeshLightB(u32 slot, u32 value, const f32* vec4, i32 meshIndex) {
  ForMeshes(meshIndex, [&](Mesh* m) { m->SetLightB(slot, value, vec4); });
}

i32 Model::ProjectMeshes(f32 x, f32 y, f32 z) {
  Vector3 s0 = {x, y, z}, s1 = {0, 0, 1}, a, b;
  ScreenToWorld(&a, &s0);
  ScreenToWorld(&b, &s1);
  for (EngineObject* o = meshes.head; o; o = o->next) {
    Mesh* m = static_cast<Mesh*>(o);
    (void)RayHitsMeshBox(&m->world, &m->boxMin, &m->boxMax, &a, &b);
  }
  return -1;
}

// Works once per model, then returns 0. Materials and device buffers go and the meshes are hidden,
// but frames and key sets stay, so the model can still be animated as a linked model.
u32 Model::ReleaseMeshBuffers() {
  if (buffersReleased) return 0;
  for (EngineObject* o = meshes.head; o; o = o->next) {
    Mesh* m = static_cast<Mesh*>(o);
    m->materials.ReleaseAll();
    m->OnDeviceLost();
    m->visible = 0;
  }
  buffersReleased = 1;
  return 1;
}

// Accepts only a model that has been through ReleaseMeshBuffers. The reference taken here is
// released by the destructor or when another model is linked.
u32 Model::SetLinkedModel(Model* model) {
  if (!model || !model->buffersReleased) return 0;
  if (linkedModel) linkedModel->Release();
  linkedModel = model;
  model->AddRef();
  return 1;
}

void Model::GetMeshMatrix(u32 meshIndex, Matrix* out) {
  if (Mesh* m = MeshAt(meshIndex)) *out = m->world;
}

// Overwrites the mesh's world matrix and moves its box along with it, so that both agree when
// drawn. The change lasts until the next transform update.
void Model::DrawMeshWithMatrix(u32 meshIndex, const Matrix* m) {
  Mesh* mesh = MeshAt(meshIndex);
  if (!mesh) return;
  mesh->world = *m;
  mesh->TransformBox(m);
  mesh->Draw();
}

void Model::DrawMeshAtMesh(u32 meshIndex, Model* other, u32 otherMeshIndex) {
  if (Mesh* o = other ? other->MeshAt(otherMeshIndex) : nullptr) {
    // Copied first, since both indices may name the same mesh, whose matrix the call overwrites.
    Matrix m = o->world;
    DrawMeshWithMatrix(meshIndex, &m);
  }
}

void Model::DrawMeshAtFrame(u32 meshIndex, Model* other, u32 otherFrameIndex) {
  if (Frame* f = other ? other->FrameAt(otherFrameIndex) : nullptr) {
    // This is the frame's matrix from the file: neither its animation, its parents nor the other
    // model's world enter into it.
    Matrix m = f->fileMatrix;
    DrawMeshWithMatrix(meshIndex, &m);
  }
}

// The result is the list position that FrameAt takes. With duplicate names the first one wins; -1
// means none.
i32 Model::FindFrame(const char* name) {
  i32 k = 0;
  for (EngineObject* o = frames.head; o; o = o->next, ++k)
    if (static_cast<Frame*>(o)->IsNamed(name)) return k;
  return -1;
}

i32 Model::FindMesh(const char* name) {
  i32 k = 0;
  for (EngineObject* o = meshes.head; o; o = o->next, ++k)
    if (name && std::strcmp(static_cast<Mesh*>(o)->name, name) == 0) return k;
  return -1;
}
