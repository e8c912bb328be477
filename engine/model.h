// The engine's 3-D object: a frame hierarchy with meshes and materials, keyframe animation,
// optional quadtree cull volumes, and its own transform (three axes, a position and a scale).
#pragma once
#include "engine/matrix.h"
#include "engine/model_parts.h"
#include "engine/object.h"
#include "engine/types.h"

class Camera;
class Texture;
class Surface;
struct XSceneData;

// Counted object that owns its parts through the lists below. Load or build the parts first, then
// set the transform, call UpdateTransform and draw. Mesh index arguments of the setters treat an
// index out of range as all meshes.
class Model : public EngineObject {
 public:
  Model();
  ~Model() override;

  // Slots 3 to 8: the X-file load steps (engine/model_xfile.cpp).
  virtual void LoadFromXFileEnum(const XSceneData* scene, ProgressCallback cb);
  virtual void LoadFrameTransform(const f32* matrix16, Frame* frame, ProgressCallback cb);
  virtual Frame* LoadFrame(const XSceneData* scene, u32 frameIndex, Frame* parent, ProgressCallback cb);
  virtual void LoadMesh(const XSceneData* scene, u32 meshIndex, Frame* frame, ProgressCallback cb);
  virtual void LoadAnimationSet(const XSceneData* scene, ProgressCallback cb);
  virtual void LoadAnimation(const XSceneData* scene, u32 animationIndex, ProgressCallback cb);
  // Virtual functions take their slots in declaration order, so inserting or moving one shifts the
  // slots of all that follow.
  virtual void Animate(f32 time);
  virtual void BuildCullVolumes(CullVolume* node, i32 x0, i32 z0, i32 size, ProgressCallback cb);
  virtual Vector3* GetPosition(Vector3* out);
  virtual void GetViewPosition(Vector3* out);
  virtual u32 GetScreenPosition(Vector3* out, f32* outW);
  virtual u32 ResetTransform();
  virtual void SetWorldMatrix(const Matrix* m);
  virtual void UpdateTransform(f32 time);
  virtual void Yaw(i32 angle);
  virtual void Pitch(i32 angle);
  virtual void Roll(i32 angle);
  virtual void RotateX(i32 angle);
  virtual void RotateY(i32 angle);
  virtual void RotateZ(i32 angle);
  virtual void SetPosition(f32 x, f32 y, f32 z);
  virtual void SetScale(f32 x, f32 y, f32 z);
  virtual void LookAt(const Vector3* eye, const Vector3* target, const Vector3* up);
  virtual void SetAxes(const Vector3* f, const Vector3* u, const Vector3* r);
  virtual void SetFront(const Vector3* f);
  virtual void SetRight(const Vector3* r);
  virtual void SetUp(const Vector3* u);
  virtual void SetTransformFromMatrix(const Matrix* m);
  virtual void SetRotationFromQuaternion(const f32* q);
  virtual u32 GetPitch();
  virtual u32 GetYaw();
  virtual u32 GetRoll();
  virtual Vector3* GetFront(Vector3* out);
  virtual Vector3* GetRight(Vector3* out);
  virtual Vector3* GetUp(Vector3* out);
  virtual i32 GetMeshCount();
  virtual void Draw();
  virtual void DrawMirrored();
  virtual void DrawBounds(u32 value);
  virtual const char* CopyMorphTarget(u32 meshIndex, Model* target, u32 targetMeshIndex);
  virtual void SetMorphWeight(f32 weight, i32 meshIndex);
  virtual void SetTexture(u32 stage, Texture* texture, i32 meshIndex, i32 materialIndex);
  virtual void SetFrustumCull(u32 flag, i32 meshIndex);
  virtual void SetStealthScale(f32 value, i32 meshIndex);
  virtual void SetExtrude(f32 value, i32 meshIndex);
  virtual void SetTextureOffsetU(f32 u, i32 meshIndex);
  virtual void SetTextureOffsetV(f32 v, i32 meshIndex);
  virtual void SetLightingMode(u32 mode, i32 meshIndex);
  virtual void SetTextureMode(u32 mode, i32 meshIndex);
  virtual void SetFogMode(u32 mode, i32 meshIndex);
  virtual void RebuildShader(i32 meshIndex);
  virtual void BakeLighting(i32 meshIndex);
  virtual void SetColor(f32 alpha, f32 red, f32 green, f32 blue, i32 meshIndex);
  virtual void SetMeshVisible(u32 flag, i32 meshIndex);
  virtual void SetMaterialValue(u32 index, u32 value, i32 meshIndex, i32 materialIndex);
  virtual u32 GetVisibleCellCount();
  virtual u32 GetCell(u32 x, u32 z);
  virtual u32 WorldToCell(f32 x, f32 z, u32* cellX, u32* cellZ);
  virtual f32 GetHeightAt(f32 x, f32 z, Vector3* normal);
  virtual void SetMeshLightA(u32 slot, u32 value, const f32* vec4, i32 meshIndex);
  virtual void SetMeshLightB(u32 slot, u32 value, const f32* vec4, i32 meshIndex);
  virtual i32 ProjectMeshes(f32 x, f32 y, f32 z);
  virtual u32 ReleaseMeshBuffers();
  virtual u32 SetLinkedModel(Model* model);
  virtual void GetMeshMatrix(u32 meshIndex, Matrix* out);
  virtual void DrawMeshWithMatrix(u32 meshIndex, const Matrix* m);
  virtual void DrawMeshAtMesh(u32 meshIndex, Model* other, u32 otherMeshIndex);
  virtual void DrawMeshAtFrame(u32 meshIndex, Model* other, u32 otherFrameIndex);
  virtual i32 FindFrame(const char* name);
  virtual i32 FindMesh(const char* name);
  virtual void EvaluateFrameAnimation(Matrix* out, u32 frameIndex, f32 time);

  // The cast is unchecked: the list must hold nothing but Mesh objects. Callers with an untested
  // index check the result for null.
  Mesh* MeshAt(u32 index) const { return static_cast<Mesh*>(meshes.GetAt(index)); }
  Frame* FrameAt(u32 index) const { return static_cast<Frame*>(frames.GetAt(index)); }

  Frame* rootFrame;
  // Built by UpdateTransform or set by SetWorldMatrix; changing the vectors below does not refresh
  // it.
  Matrix world;
  // The three axes should stay perpendicular and of unit length, as the angle getters and the
  // world matrix take them as they are.
  Vector3 front, up, right, position, scale;
  // A frame's place in this list is its index, as used by FrameAt and returned by FindFrame.
  ObjectList frames;
  // For a grid model the order matters: the mesh of cell (x, z) has to stand at z * gridSize + x.
  ObjectList meshes;
  ObjectList keySets;
  // The head must be the root of the tree. An empty list means that Draw goes through all meshes
  // instead.
  ObjectList cullVolumes;
  // Nonzero turns the axes towards the camera on each transform update.
  u32 faceCamera;
  // gridSize counts cells along one side, cellVertsPerRow the vertices along one side of a cell,
  // border included.
  u32 gridSize, visibleCellCount, cellVertsPerRow;
  // Sizes in model units. A total width of 100 with 4 cells of 16 steps each gives cellWidth 25
  // and vertexSpacingX 1.5625.
  f32 cellWidth, cellDepth, totalWidth, totalDepth, vertexSpacingX, vertexSpacingZ, heightScale;
  // One entry per cell, gridSize squared in all, cleared before each draw and released with free;
  // null when not tracked.
  u32* visibleGrid;
  // Set once by ReleaseMeshBuffers and required by SetLinkedModel.
  u32 buffersReleased;
  // Holds a counted reference; the linked model follows this model's world matrix and animation
  // time.
  Model* linkedModel;

 private:
  // Defined in model.cpp, so it can be used in that source file only.
  template <typename F>
  void ForMeshes(i32 meshIndex, F f);
  void PropagateTransform(f32 time);
  void LocalMatrix(const Frame* frame, Matrix* out, f32 time) const;
};

// The Model module's shared state.
struct ModelModuleState {
  // All return to zero in InitializeModel.
  u32 billboardCounter, sphereCounter, planeCounter, cubeCounter, hightFieldCounter;
  // Owned by the module: InitializeModel deletes the old matrix and makes a new identity.
  Matrix* mirror;
  // 1 while DrawMirrored runs; Draw sets it to 0.
  u32 mirrorFlag;
  // InitializeModel clears this pointer without deleting the camera.
  Camera* shadowCamera;
  // Zero-terminated, so at most 255 characters; longer paths are cut.
  char texturePack[256];
  Plane clipPlanes[4];  // the mirror's four clip planes (SetClipPlanes)
};
ModelModuleState& ModelModule();

// Clears the module state and the model list and creates the mirror matrix, so it has to run
// before code that uses either. Returns 1.
u32 InitializeModel();
void DestroyModel();
void SetModelTexturePack(const char* packPath);
// Creates an empty model at the back of the model list, with its creation log line.
Model* NewModel();

Model* CreateModelFromXFile(const char* path, ProgressCallback cb);
void SetClipPlanes(const Vector3* p0, const Vector3* p1, const Vector3* p2, const Vector3* p3);

Model* CreateBillboardModel(f32 width, f32 height, ProgressCallback cb);
Model* CreatePlaneModel(f32 width, f32 height, i32 verticesX, i32 verticesY, f32 uvScale, ProgressCallback cb);
Model* CreateFloorModel(f32 width, f32 depth, i32 verticesX, i32 verticesZ, f32 uvScale, ProgressCallback cb);
Model* CreateCubeModel(f32 sizeX, f32 sizeY, f32 sizeZ, ProgressCallback cb);
Model* CreateSphereModel(f32 radiusX, f32 radiusY, f32 radiusZ, i32 rows, i32 segments, ProgressCallback cb);
Model* CreateHightFieldModel(Surface* heightMap, i32 meshesPerSide, f32 sizeX, f32 sizeZ, f32 height, i32 uvRepeat,
                             ProgressCallback cb);
