// Meshes, frames and animations out of a parsed X file (platform/xfile.h), in the shape the
// engine's Model loader builds its objects from: polygons fanned into triangles, triangles sorted
// by material into attribute ranges, vertices split where one position carries several normals,
// skin weights and bone offsets, and the key blocks of every animation.
//
// Everything here is plain data; nothing touches a device. A mesh that cannot be read (an index
// past its list, a count larger than its data, a material number past the material list) is
// reported with a reason and left out; the rest of the file still loads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xfile.h"

// Most bones one vertex can carry in the output.
constexpr uint32_t kXMeshMaxInfluences = 4;

struct XMeshVertex {
  float position[3] = {};
  float normal[3] = {};
  uint32_t diffuse = 0xFFFFFFFF;     // A8R8G8B8; opaque white without vertex colours
  float u = 0.0f, v = 0.0f;
  // Skin influences, strongest first: bone numbers into XMeshData::bones and their weights.
  uint32_t influenceCount = 0;
  uint16_t bones[kXMeshMaxInfluences] = {};
  float weights[kXMeshMaxInfluences] = {};
  uint32_t original = 0;             // the file's vertex (position index) this one comes from
};

struct XMaterialData {
  float diffuse[4] = {1, 1, 1, 1};   // r, g, b, a
  float power = 0.0f;
  float specular[3] = {};
  float emissive[3] = {};
  bool hasTexture = false;
  std::string textureFile;           // as written in the file
};

// Triangles [faceStart, faceStart + faceCount) use material attribId; their vertices lie in
// [vertexStart, vertexStart + vertexCount).
struct XAttributeRange {
  uint32_t attribId = 0, faceStart = 0, faceCount = 0, vertexStart = 0, vertexCount = 0;
};

struct XBoneData {
  std::string name;                  // the frame the bone follows
  float offset[16] = {};             // mesh space to bone space, row order
  std::vector<uint32_t> vertices;    // the file's vertex numbers
  std::vector<float> weights;
};

struct XSkinHeader {
  bool present = false;
  uint32_t maxWeightsPerVertex = 0, maxWeightsPerFace = 0, boneCount = 0;
};

struct XMeshData {
  std::string name;
  std::vector<XMeshVertex> vertices;
  std::vector<uint16_t> indices;         // three per triangle, sorted by material
  std::vector<uint32_t> attributes;      // material of each triangle, in the sorted order
  std::vector<XAttributeRange> ranges;   // one per material that has triangles, by material number
  std::vector<XMaterialData> materials;
  std::vector<XBoneData> bones;
  XSkinHeader skinHeader;
  uint32_t maxInfluences = 0;            // most bones on one vertex (at most kXMeshMaxInfluences)
  uint32_t maxFaceInfluences = 0;        // most distinct bones on the vertices of one triangle
  uint32_t fileVertexCount = 0;
  bool hasNormals = false, hasTexCoords = false, hasColors = false;
  float boxMin[3] = {}, boxMax[3] = {};
};

// Reads the Mesh data object doc.objects[object]. File normals are kept as they are (zero when
// the mesh has none); XMeshComputeNormals replaces them.
bool XMeshLoad(const XFileDocument& doc, uint32_t object, XMeshData* out, std::string* error);

// Smooth vertex normals: each vertex gets the normalised sum of the unit normals of the triangles
// that use it (its split copies are separate vertices and keep their own faces).
void XMeshComputeNormals(XMeshData* mesh);

// One bone combination of a blended mesh: a run of triangles of one material whose vertices use
// at most maxInfluences bones, listed in boneIds (-1 for an unused slot).
struct XBoneCombination {
  uint32_t attribId = 0, faceStart = 0, faceCount = 0, vertexStart = 0, vertexCount = 0;
  std::vector<int32_t> boneIds;
};

// A skinned mesh turned into draw groups for a device that blends maxInfluences matrices per
// vertex: vertices are copied per group so that each vertex's bones[] hold slot numbers into its
// group's boneIds and its weights the matching weights (the strongest maxInfluences kept and
// renormalised). indices, attributes and ranges are rewritten to the grouped order.
bool XMeshBuildBlended(const XMeshData& mesh, uint32_t maxInfluences, XMeshData* blended,
                       std::vector<XBoneCombination>* combinations, std::string* error);

struct XFrameData {
  std::string name;
  int32_t parent = -1;               // -1: the model's root frame
  float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  bool hasMatrix = false;
};

struct XMeshEntry {
  std::string name;
  int32_t frame = -1;                // -1: the model's root frame
  bool loaded = false;
  std::string error;                 // why the mesh was left out
  XMeshData mesh;
};

struct XRotationKey { int32_t time; float x, y, z, w; };
struct XVectorKey { int32_t time; float x, y, z; };
struct XMatrixKey { int32_t time; float m[16]; };

struct XAnimationData {
  std::string frameName;             // empty when the animation names no existing frame
  std::vector<uint32_t> frames;      // every frame with that name
  std::vector<XRotationKey> rotationKeys;
  std::vector<XVectorKey> scaleKeys;
  std::vector<XVectorKey> positionKeys;
  std::vector<XMatrixKey> matrixKeys;
  std::vector<std::string> warnings; // key blocks left out, and why
};

struct XSceneData {
  std::vector<XFrameData> frames;          // depth first, in file order
  std::vector<XMeshEntry> meshes;          // in file order, the ones that failed included
  std::vector<XAnimationData> animations;  // one per Animation of every AnimationSet
};

// Walks the top-level Frames, Meshes and AnimationSets of a document the way the model loader
// does; other top-level objects are skipped.
void XSceneLoad(const XFileDocument& doc, XSceneData* scene);

// The index of the first frame named name, or -1.
int32_t XSceneFindFrame(const XSceneData& scene, const std::string& name);
