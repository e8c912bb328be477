// What a Model is made of: frames with their matrices, one frame's animation keys, the
// quadtree cull volumes of a height field, materials, meshes and skinned meshes.
//
// A mesh's "vertex buffer" and "index buffer" are the device-side copies in the device layout of
// its vertex format; our device draws from memory, so they live here and are dropped and rebuilt
// from the system arrays on device loss like the real ones. Drawing runs the mesh's vertex
// program on the CPU and hands the device pre-lit vertices.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/matrix.h"
#include "engine/model_builder.h"  // MeshVertex
#include "engine/object.h"
#include "engine/types.h"
#include "engine/vertex_shader.h"

class Texture;
class Mesh;
struct XMeshData;
struct XBoneCombination;

// The device material record: diffuse, ambient, specular, emissive, power.
struct MaterialProps {
  ColorValue diffuse, ambient, specular, emissive;
  f32 power;
};

class Frame : public EngineObject {
 public:
  Frame();
  ~Frame() override;
  virtual const char* GetName();
  virtual Matrix* GetMatrix();
  virtual void SetName(const char* name);
  virtual u32 IsNamed(const char* name);
  virtual void SetKeySet(class AnimationKeySet* keySet);

  Frame* parent;
  char name[256];
  Matrix fileMatrix;
  Matrix combinedMatrix;
  Matrix localMatrix;
  class AnimationKeySet* keySet;
  // The local matrix a frame without a parent last combined from (once combinedKnown is set):
  // while it stays the same, so does the combined matrix.
  Matrix combinedFrom;
  u8 combinedKnown = 0;
};

struct RotationKey {
  i32 time;
  f32 x, y, z, w;
};
struct VectorKey {
  i32 time;
  Vector3 value;
};
struct MatrixKey {
  i32 time;
  Matrix matrix;
};

class AnimationKeySet : public EngineObject {
 public:
  AnimationKeySet();
  ~AnimationKeySet() override;
  virtual Matrix* EvaluateMatrixKeys(f32 time);
  virtual Matrix* EvaluateScaleKeys(f32 time);
  virtual Matrix* EvaluatePositionKeys(f32 time);
  virtual Matrix* EvaluateRotationKeys(f32 time);
  virtual MatrixKey* FindMatrixKey(MatrixKey* keys, i32 count, i32 time);
  virtual VectorKey* FindPositionKey(VectorKey* keys, i32 count, i32 time);
  virtual RotationKey* FindRotationKey(RotationKey* keys, i32 count, i32 time);
  virtual VectorKey* FindScaleKey(VectorKey* keys, i32 count, i32 time);

  char name[256];
  u32 rotationKeyCount, scaleKeyCount, positionKeyCount, matrixKeyCount;
  RotationKey* rotationKeys;
  VectorKey* scaleKeys;
  VectorKey* positionKeys;
  MatrixKey* matrixKeys;
};

class CullVolume : public EngineObject {
 public:
  CullVolume();
  ~CullVolume() override;
  virtual void DrawVisible(u32* visibleCount, u32* visibleGrid);

  CullVolume* children[4];
  Vector3 boxMin, boxMax;
  Vector3 corners[8];
  Plane planes[6];
  i32 cellIndex;
  Mesh* leafMesh;
};

class Material : public EngineObject {
 public:
  Material();
  ~Material() override;
  virtual void SetRange(u32 startIndex, u32 primitiveCount);
  virtual void SetMaterial(const MaterialProps* m);
  virtual MaterialProps* GetMaterialPointer();
  virtual void GetMaterial(MaterialProps* out);
  virtual void SetTexture(Texture* texture, u32 stage);
  virtual Texture* GetTexture(u32 stage);
  virtual u32 GetStartIndex();
  virtual u32 GetPrimitiveCount();

  Texture* textures[2];
  u32 values[256 + 512];  // the two value tables in a row
  MaterialProps props;
  u32 startIndex, primitiveCount;
};

struct MeshConstantRecord {
  u32 value;
  f32 v[4];
};

struct DrawMatrices {
  Matrix W, WV, WVP, V, VP, Winv;
};

// Strides of the device layouts, by vertex format 0 to 3.
constexpr u32 kMeshStrides[4] = {36, 60, 52, 76};
constexpr u32 kVertexFormatUnset = 5;

class Mesh : public EngineObject {
 public:
  Mesh();
  ~Mesh() override;
  virtual void OnDeviceLost();
  virtual void OnDeviceReset();
  virtual u32 GetMemoryUse();
  // The converted mesh of the X-file reader stands in for the utility library's mesh.
  virtual u32 LoadFromD3DXMesh(const XMeshData* source, XMeshData* out, u32 flags);
  virtual void LoadMaterials(u32 count, const XMeshData* source, ProgressCallback cb);
  virtual void BindBones(ObjectList* frames);
  virtual void ComputeBoundingBox();
  virtual void ComputeNormals();
  virtual void Draw();
  virtual void DrawBounds(u32 colour);
  virtual void SetMaterialValue(u32 index, u32 value, i32 materialIndex);
  virtual void Slot14();
  virtual void Slot15();
  virtual void Slot16();
  virtual void Slot17();
  virtual void Slot18();
  virtual void CreateBuffers(ProgressCallback cb);
  virtual void AllocateVertices(const XMeshData* source, ProgressCallback cb);
  virtual const char* CopyMorphTarget(Mesh* target, ProgressCallback cb);
  virtual void SetMorphWeight(f32 v);
  virtual void SetStealthScale(f32 v);
  virtual void SetExtrude(f32 v);
  virtual void SetTextureOffsetU(f32 v);
  virtual void SetTextureOffsetV(f32 v);
  virtual void BakeLighting(const Matrix* modelWorld, ProgressCallback cb);
  virtual Matrix* UpdateWorldMatrix(Matrix* out, const Matrix* frameCombined, const Matrix* modelWorld);
  bool BeginDraw();
  virtual void SetCommonConstants(const DrawMatrices* m);
  virtual void SetTransformConstants(const DrawMatrices* m);
  virtual void SetLightConstants(const DrawMatrices* m);
  virtual void SetTextureConstants(const DrawMatrices* m);
  virtual void SetFogConstants(const DrawMatrices* m);
  virtual void SetLightA(u32 record, u32 value, const f32* vec4);
  virtual void SetLightB(u32 record, u32 value, const f32* vec4);

  // Helpers for the builders and loaders.
  // Zero-filled unless cleared is false, for a caller that writes every vertex and index itself.
  void AllocateSystemArrays(u32 vertexCount, u32 indexCount, bool cleared = true);
  void TransformBox(const Matrix* m);
  // The box's world corners and inward planes as of the last TransformBox, built when first
  // asked for: most boxes are placed every frame and few are ever tested past their corners.
  const Vector3* Corners();
  const Plane* Planes();
  // 1 when the box may be seen through the current frustum (IsBoxVisible over the box).
  u32 IsBoxInView();

  char name[64];
  ObjectList materials;
  Frame* frame;
  Vector3 boxMin, boxMax;
  std::vector<u8>* vertexBuffer;
  std::vector<u16>* indexBuffer;
  MeshVertex* vertices;
  u16* indices;
  u32 visible;
  u32 frustumCull;
  u32 vertexFormat;
  u32 vertexStride, vertexCount, indexCount;
  f32 morphWeight, stealthScale, extrude, textureOffsetU, textureOffsetV;
  MeshShaderOptions options;
  MeshConstantRecord lightA[96];
  MeshConstantRecord lightB[8];
  VertexShader* vertexShader;
  Matrix world;
  u32 systemVertexBytes, systemIndexBytes;  // sizes of the two system allocations

 protected:
  // Runs the current program over the vertices of primitiveCount triangles from startIndex of
  // the index buffer and draws them; the bone palette, if any, is in c26 upward. 1 when drawn.
  u32 DrawRange(u32 startIndex, u32 primitiveCount);

 private:
  // What the last TransformBox was given, and how much of the box has been built from it.
  enum BoxBuilt : u8 { BOX_NONE, BOX_CORNERS, BOX_ALL };
  Matrix boxTransform;
  Vector3 boxTransformMin, boxTransformMax;
  BoxBuilt boxBuilt = BOX_ALL;
  u32 indexMax = 0;  // the largest index in the index buffer, set with it
  Vector3 corners[8];
  Plane planes[6];
  // The vertices of recent draws as the device was handed them, with what they were computed
  // from; dropped with the buffers.
  struct DrawCache;
  struct DrawCacheDeleter {
    void operator()(DrawCache* c) const;
  };
  std::unique_ptr<DrawCache, DrawCacheDeleter> drawCache;
};

class SkinnedMesh : public Mesh {
 public:
  SkinnedMesh();
  ~SkinnedMesh() override;
  u32 LoadFromD3DXMesh(const XMeshData* source, XMeshData* out, u32 flags) override;
  void BindBones(ObjectList* frames) override;
  void Draw() override;
  void DrawBounds(u32 colour) override;
  Matrix* UpdateWorldMatrix(Matrix* out, const Matrix* frameCombined, const Matrix* modelWorld) override;
  virtual const Matrix* FindBone(const char* name, ObjectList* frames);

  u32 maxInfluences, boneCount, combinationCount;
  std::vector<std::string>* boneNames;  // the bone-name buffer
  const Matrix** boneMatrices;          // the bone frames' combined matrices
  Matrix* boneOffsets;
  std::vector<XBoneCombination>* combinations;
};

void FillMeshVertices(MeshVertex* dst, const Vector3* positions, const Vector3* normals, const f32* uvPairs,
                      i32 count);

// The vertex-shader constant registers the meshes set (c0 to c95).
const f32* GetVertexShaderConstant(u32 reg);
void SetVertexShaderConstant(u32 reg, const f32* v, u32 count);

// The device-loss walkers of the Model module.
void OnDeviceLostModels();
void OnDeviceResetModels();
