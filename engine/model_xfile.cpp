// Models from X files: the file is read and checked by the layer's reader (platform/xfile.h,
// platform/xmesh.h); here its frames, meshes, materials and animations become the Model's. Also
// the Model module's teardown and the mirror's clip planes.
#include <cstring>
#include <string>

#include "engine/app_frame.h"
#include "engine/camera.h"
#include "engine/graphics.h"
#include "engine/model.h"
#include "engine/texture.h"
#include "platform/path.h"
#include "platform/xfile.h"
#include "platform/xmesh.h"

void Model::LoadFrameTransform(const f32* matrix16, Frame* frame, ProgressCallback) {
  if (frame && matrix16) frame->fileMatrix.SetElements(matrix16);
}

Frame* Model::LoadFrame(const XSceneData* scene, u32 frameIndex, Frame* parent, ProgressCallback cb) {
  const XFrameData& data = scene->frames[frameIndex];
  Frame* f = new Frame();
  frames.PushBack(f);
  f->parent = parent;
  char name[256] = {};
  std::strncpy(name, data.name.c_str(), sizeof name - 1);
  f->SetName(name);
  if (cb) cb(0);
  if (data.hasMatrix) LoadFrameTransform(data.matrix, f, nullptr);
  return f;
}

void Model::LoadMesh(const XSceneData* scene, u32 meshIndex, Frame* frame, ProgressCallback cb) {
  const XMeshEntry& entry = scene->meshes[meshIndex];
  char name[256] = {};
  std::strncpy(name, entry.name.c_str(), sizeof name - 1);
  if (cb) cb(0);
  if (!entry.loaded) {
    WriteLog("    Error : メッシュ [%s] の読み込みに失敗\n", name);
    return;
  }
  const XMeshData& src = entry.mesh;
  Mesh* mesh;
  if (!src.bones.empty()) {
    SkinnedMesh* s = new SkinnedMesh();
    s->boneCount = (u32)src.bones.size();
    s->boneNames = new std::vector<std::string>();
    for (const XBoneData& b : src.bones) s->boneNames->push_back(b.name);
    s->boneMatrices = new const Matrix*[s->boneCount]();
    s->boneOffsets = new Matrix[s->boneCount];
    for (u32 k = 0; k < s->boneCount; ++k) s->boneOffsets[k].SetElements(src.bones[k].offset);
    WriteLog("    SkinnedMesh [%d BONE]\n", (i32)s->boneCount);
    mesh = s;
  } else {
    mesh = new Mesh();
  }
  if (cb) cb(0);
  meshes.PushBack(mesh);
  std::memcpy(mesh->name, name, strnlen(name, sizeof mesh->name - 1));
  mesh->frame = frame;
  mesh->LoadMaterials((u32)src.materials.size(), &src, cb);
  if (cb) cb(0);
  XMeshData converted;
  if (!mesh->LoadFromD3DXMesh(&src, &converted, 0)) return;
  if (cb) cb(0);
  mesh->vertexStride = mesh->vertexFormat < 4 ? kMeshStrides[mesh->vertexFormat] : 0;
  mesh->vertexCount = (u32)converted.vertices.size();
  mesh->indexCount = (u32)(converted.indices.size() / 3) * 3;
  if (mesh->vertexFormat == 2 || mesh->vertexFormat == 3) mesh->options.vertexKind = VERTEX_KIND_SKIN;
  mesh->AllocateVertices(&converted, cb);
  if (cb) cb(0);
  WriteLog("\tMesh { Vertex %d, Index %d, (%8.3lf,%8.3lf,%8.3lf)-(%8.3lf,%8.3lf,%8.3lf), %.3lfKB}\n",
           (i32)mesh->vertexCount, (i32)mesh->indexCount, (f64)mesh->boxMin.x, (f64)mesh->boxMin.y,
           (f64)mesh->boxMin.z, (f64)mesh->boxMax.x, (f64)mesh->boxMax.y, (f64)mesh->boxMax.z,
           (f64)mesh->GetMemoryUse() / 1024.0);
}

// The material lookup of a loaded mesh: the file's material with ambient := diffuse, and the
// texture as a file beside the program, else as an entry of the model texture pack.
void Mesh::LoadMaterials(u32 count, const XMeshData* source, ProgressCallback cb) {
  for (u32 i = 0; i < count && i < source->materials.size(); ++i) {
    const XMaterialData& m = source->materials[i];
    Material* mat = new Material();
    materials.PushBack(mat);
    MaterialProps p;
    p.diffuse = {m.diffuse[0], m.diffuse[1], m.diffuse[2], m.diffuse[3]};
    p.ambient = p.diffuse;
    p.specular = {m.specular[0], m.specular[1], m.specular[2], 0.0f};
    p.emissive = {m.emissive[0], m.emissive[1], m.emissive[2], 0.0f};
    p.power = m.power;
    mat->SetMaterial(&p);
    if (!m.hasTexture) continue;
    std::string file = m.textureFile;
    size_t slash = file.rfind('\\');
    if (slash != std::string::npos) file = file.substr(slash + 1);
    WriteLog("    ");
    // The name comes from the model file: only a plain file name is looked for beside the
    // program, never a path that climbs out of its folder or into another one.
    const bool plainName = file.find('/') == std::string::npos && file != "." && file != "..";
    Texture* t = plainName ? CreateTextureFromFile(file.c_str(), 0, 0, cb) : nullptr;
    if (!t || !t->IsValid()) {
      if (t) {
        WriteLog("    ");
        t->Release();
      }
      size_t dot = file.rfind('.');
      if (dot != std::string::npos) file = file.substr(0, dot);
      if (t) WriteLog("    ");
      t = CreateTextureFromPack(ModelModule().texturePack, file.c_str(), 1, cb);
    }
    if (t->IsValid()) {
      mat->SetTexture(t, 0);
      t->Release();
    } else {
      WriteLog("    ");
      t->Release();
    }
  }
}

void Model::LoadAnimation(const XSceneData* scene, u32 animationIndex, ProgressCallback) {
  const XAnimationData& a = scene->animations[animationIndex];
  AnimationKeySet* k = new AnimationKeySet();
  keySets.PushBack(k);
  auto copyVec = [](const std::vector<XVectorKey>& src, u32* count) {
    *count = (u32)src.size();
    if (src.empty()) return (VectorKey*)nullptr;
    VectorKey* out = new VectorKey[src.size()];
    for (size_t i = 0; i < src.size(); ++i) out[i] = {src[i].time, {src[i].x, src[i].y, src[i].z}};
    return out;
  };
  if (!a.rotationKeys.empty()) {
    k->rotationKeyCount = (u32)a.rotationKeys.size();
    k->rotationKeys = new RotationKey[a.rotationKeys.size()];
    for (size_t i = 0; i < a.rotationKeys.size(); ++i) {
      const XRotationKey& r = a.rotationKeys[i];
      k->rotationKeys[i] = {r.time, r.x, r.y, r.z, r.w};
    }
  }
  k->scaleKeys = copyVec(a.scaleKeys, &k->scaleKeyCount);
  k->positionKeys = copyVec(a.positionKeys, &k->positionKeyCount);
  if (!a.matrixKeys.empty()) {
    k->matrixKeyCount = (u32)a.matrixKeys.size();
    k->matrixKeys = new MatrixKey[a.matrixKeys.size()];
    for (size_t i = 0; i < a.matrixKeys.size(); ++i) {
      k->matrixKeys[i].time = a.matrixKeys[i].time;
      k->matrixKeys[i].matrix.SetElements(a.matrixKeys[i].m);
    }
  }
  if (a.frameName.empty()) return;
  std::strncpy(k->name, a.frameName.c_str(), sizeof k->name - 1);
  // Every frame of that name read so far is driven by this set.
  for (u32 f : a.frames)
    if (Frame* frame = FrameAt(f + 1)) frame->SetKeySet(k);
}

void Model::LoadAnimationSet(const XSceneData* scene, ProgressCallback) {
  for (u32 i = 0; i < scene->animations.size(); ++i) LoadAnimation(scene, i, nullptr);
}

void Model::LoadFromXFileEnum(const XSceneData* scene, ProgressCallback cb) {
  // The reader walked the file depth first; frames come out parents first, so each frame's
  // parent already exists when it is made.
  std::vector<Frame*> made(scene->frames.size(), nullptr);
  if (cb) cb(0);
  for (u32 i = 0; i < scene->frames.size(); ++i) {
    i32 p = scene->frames[i].parent;
    Frame* parent = (p >= 0 && (u32)p < i) ? made[(u32)p] : rootFrame;
    made[i] = LoadFrame(scene, i, parent, nullptr);
  }
  for (u32 i = 0; i < scene->meshes.size(); ++i) {
    i32 f = scene->meshes[i].frame;
    LoadMesh(scene, i, (f >= 0 && (u32)f < made.size()) ? made[(u32)f] : rootFrame, nullptr);
  }
  LoadAnimationSet(scene, nullptr);
  if (cb) cb(0);
  for (EngineObject* o = meshes.head; o; o = o->next) static_cast<Mesh*>(o)->BindBones(&frames);
  if (cb) cb(0);
  f64 bytes = (f64)sizeof(Model) + (f64)sizeof(Frame) * frames.GetCount();
  for (EngineObject* o = meshes.head; o; o = o->next) bytes += static_cast<Mesh*>(o)->GetMemoryUse();
  WriteLog("} Frame %d / Mesh %d / %8.3lf KByteUse / Complete!\n", (i32)frames.GetCount(), (i32)meshes.GetCount(),
           bytes / 1024.0);
}

Model* CreateModelFromXFile(const char* path, ProgressCallback cb) {
  Model* model = NewModel();
  Frame* root = new Frame();
  root->SetName("MASTER_FRAME");
  model->rootFrame = root;
  model->frames.PushBack(root);
  if (cb) cb(0);
  // The reader has the standard and skinning templates built in: no registration can fail.
  if (cb) cb(0);
  SetCurrentFolderToExecutable();
  WriteLog("%s {\n", path ? path : "");
  XFileDocument doc;
  std::string error;
  if (!path || !XFileLoad(path, &doc, &error)) {
    // A missing file and a file the reader refuses end the same way; there are no resources.
    FILE* probe = path ? PlatformFileOpen(path, "rb") : nullptr;
    i32 result = probe ? DEV_INVALID_DATA : DEV_NOT_FOUND;
    if (probe) fclose(probe);
    WriteLog("ERROR 列挙オブジェクトの作成に失敗\nファイルがないか無効な可能性があります [%s]\n",
             GetResultText(result, nullptr));
    return model;
  }
  // Exporters add objects of their own templates; they carry nothing the model uses.
  for (const std::string& name : doc.skipped) WriteLog("    Skip : 未知のテンプレート [%s]\n", name.c_str());
  XSceneData scene;
  XSceneLoad(doc, &scene);
  if (cb) cb(0);
  model->LoadFromXFileEnum(&scene, cb);
  if (cb) cb(0);
  return model;
}

void DestroyModel() {
  WriteLog("\n============================================== Destroy Model\n");
  g_modelList.ReleaseAll();
  ModelModuleState& m = ModelModule();
  if (m.shadowCamera) m.shadowCamera->Release();
  m.shadowCamera = nullptr;
  delete m.mirror;
  m.mirror = nullptr;
}

void SetClipPlanes(const Vector3* p0, const Vector3* p1, const Vector3* p2, const Vector3* p3) {
  static Matrix vp;
  static Plane plane, clip[4];
  static Vector3 q[4];
  GetCameraViewProjection(&vp);
  PlaneFromPoints(&plane, p0, p1, p2);
  if (ModelModule().mirror) MatrixReflect(ModelModule().mirror, &plane);
  const Vector3* p[4] = {p0, p1, p2, p3};
  for (int i = 0; i < 4; ++i) ProjectVector3(&q[i], p[i], &vp);
  const Vector3 o = {0, 0, 0};
  PlaneFromPoints(&clip[0], &q[1], &q[0], &o);
  PlaneFromPoints(&clip[1], &q[3], &q[1], &o);
  PlaneFromPoints(&clip[2], &q[2], &q[3], &o);
  PlaneFromPoints(&clip[3], &q[0], &q[2], &o);
  // Our device has no user clip planes: the module keeps them.
  for (int i = 0; i < 4; ++i) ModelModule().clipPlanes[i] = clip[i];
}
