/*
 * Turns the parsed object tree into flat arrays for drawing and animating. XMeshLoad decodes one
 * mesh object: its own positions and polygons come first because the child blocks are checked
 * against them, then corners become vertices, bones are attached, and polygons become triangles
 * sorted by material. XMeshBuildBlended regroups such a mesh so that a group of triangles needs no
 * more bones than a given limit, and XMeshComputeNormals replaces its normals from the triangles.
 * XSceneLoad walks the top-level objects in file order, loading frames and meshes, and binding
 * animations through a name table that the frame loader fills. Structural faults in a mesh fail
 * that mesh with a message, while faults in key blocks become warnings.
 */
#include "platform/xmesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace {

// Data objects under obj, with references followed one step (a material list may name its
// materials by reference).
std::vector<uint32_t> ChildObjects(const XFileDocument& doc, const XFileObject& obj) {
  // File order is kept, which matters to callers: materials are numbered by their place in this
  // list. Unresolved references are dropped, since their object index has no target.
  std::vector<uint32_t> out;
  for (const XFileChild& c : obj.children) {
    if (c.isReference && !c.resolved) continue;
    if (c.object < doc.objects.size()) out.push_back(c.object);
  }
  return out;
}

// Returns false so that a caller can report and leave in one statement; error may be null.
bool Fail(std::string* error, const std::string& msg) {
  if (error) *error = msg;
  return false;
}

uint8_t ColorByte(float c) {
  if (!(c > 0.0f)) return 0;
  if (c >= 1.0f) return 255;
  return uint8_t(c * 255.0f);
}

// Reads the values in template order, then looks for a texture among the children. A material
// without a texture still succeeds; one whose texture name cannot be read fails.
bool ReadMaterial(const XFileDocument& doc, const XFileObject& obj, XMaterialData* m) {
  XValueReader r(obj);
  for (float& c : m->diffuse) c = r.Float();
  m->power = r.Float();
  for (float& c : m->specular) c = r.Float();
  for (float& c : m->emissive) c = r.Float();
  // The reader's ok flag stays false once cleared, so one test covers all the reads above.
  if (!r.ok) return false;
  for (uint32_t k : ChildObjects(doc, obj)) {
    const XFileObject& child = doc.objects[k];
    if (child.templateName != "TextureFilename") continue;
    XValueReader tr(child);
    const std::string& name = tr.String();
    if (!tr.ok) return false;
    m->hasTexture = true;
    m->textureFile = name;
    // The first texture name wins; later ones are ignored.
    break;
  }
  return true;
}

// A polygon corner as the file gives it, with separate position and normal indices. XMeshLoad
// later folds the pair into one vertex index.
struct Corner {
  uint32_t position;
  uint32_t normal;  // UINT32_MAX without file normals
};

}  // namespace

// Clears the result first, then fills it as it goes, so after a failure it may hold part of a mesh
// and must not be used. LoadMeshEntry empties it in that case.
bool XMeshLoad(const XFileDocument& doc, uint32_t object, XMeshData* out, std::string* error) {
  *out = XMeshData();
  if (object >= doc.objects.size()) return Fail(error, "no such object");
  const XFileObject& obj = doc.objects[object];
  out->name = obj.name;
  XValueReader r(obj);

  // Positions and polygons.
  uint32_t nVertices = r.Dword();
  // Dividing what remains avoids the overflow that multiplying the count by 3 could cause. With 10
  // values left, 3 vertices pass and 4 fail. It also bounds the allocation below.
  if (!r.ok || nVertices > r.Remaining() / 3) return Fail(error, "vertex count larger than the data");
  // At most 65535 vertices means the highest index is 65534, which fits the uint16_t index lists.
  if (nVertices > 65535) return Fail(error, "too many vertices for 16-bit indices");
  std::vector<float> positions(size_t(nVertices) * 3);
  for (float& p : positions) p = r.Float();
  uint32_t nFaces = r.Dword();
  // A face takes at least one value, its corner count, so more faces than remaining values cannot
  // be right. The check also bounds the two reserve calls.
  if (!r.ok || nFaces > r.Remaining()) return Fail(error, "face count larger than the data");
  std::vector<uint32_t> faceStart, faceSize;  // polygon corners in corners[]
  std::vector<Corner> corners;
  faceStart.reserve(nFaces);
  faceSize.reserve(nFaces);
  for (uint32_t f = 0; f < nFaces; ++f) {
    uint32_t n = r.Dword();
    if (!r.ok || n > r.Remaining()) return Fail(error, "face size larger than the data");
    if (n < 3) return Fail(error, "face with fewer than three corners");
    faceStart.push_back(uint32_t(corners.size()));
    faceSize.push_back(n);
    for (uint32_t k = 0; k < n; ++k) {
      uint32_t idx = r.Dword();
      // A failed read gives 0, which would look out of range in a mesh without vertices. Testing
      // ok first leaves that case to the check after the loop.
      if (r.ok && idx >= nVertices) return Fail(error, "face index past the vertex list");
      corners.push_back({idx, UINT32_MAX});
    }
  }
  if (!r.ok) return Fail(error, "mesh data ends early");
  out->fileVertexCount = nVertices;

  std::vector<float> normals, texCoords;
  std::vector<uint32_t> colors;
  // Faces keep material 0 when the mesh has no material list.
  std::vector<uint32_t> faceMaterial(nFaces, 0);
  uint32_t materialCount = 0;

  for (uint32_t k : ChildObjects(doc, obj)) {
    const XFileObject& child = doc.objects[k];
    const std::string& type = child.templateName;
    XValueReader cr(child);
    if (type == "MeshNormals") {
      uint32_t nNormals = cr.Dword();
      if (!cr.ok || nNormals > cr.Remaining() / 3) return Fail(error, "normal count larger than the data");
      normals.assign(size_t(nNormals) * 3, 0.0f);
      for (float& v : normals) v = cr.Float();
      uint32_t nFaceNormals = cr.Dword();
      if (!cr.ok) return Fail(error, "normal data ends early");
      // Normals are matched to corners by place, face by face, so both the number of faces and the
      // size of each must agree with the polygons.
      if (nFaceNormals != nFaces) return Fail(error, "normal face count differs from the face count");
      for (uint32_t f = 0; f < nFaces; ++f) {
        uint32_t n = cr.Dword();
        if (cr.ok && n != faceSize[f]) return Fail(error, "normal face size differs from its face");
        // When ok holds, n equals the face's size, so the write below stays inside that face's
        // corners. A failed read ends the loop and is reported after it.
        for (uint32_t c = 0; c < n && cr.ok; ++c) {
          uint32_t idx = cr.Dword();
          if (cr.ok && idx >= nNormals) return Fail(error, "normal index past the normal list");
          corners[faceStart[f] + c].normal = idx;
        }
      }
      if (!cr.ok) return Fail(error, "normal data ends early");
      out->hasNormals = true;
    } else if (type == "MeshTextureCoords") {
      uint32_t n = cr.Dword();
      if (!cr.ok || n > cr.Remaining() / 2) return Fail(error, "texture coordinate count larger than the data");
      // Coordinates belong to positions by index, so each position needs one. Surplus pairs are
      // accepted but not read.
      if (n < nVertices) return Fail(error, "fewer texture coordinates than vertices");
      texCoords.assign(size_t(nVertices) * 2, 0.0f);
      for (float& v : texCoords) v = cr.Float();
      if (!cr.ok) return Fail(error, "texture coordinates end early");
      out->hasTexCoords = true;
    } else if (type == "MeshVertexColors") {
      uint32_t n = cr.Dword();
      // An entry is five values: a vertex index and four colour components.
      if (!cr.ok || n > cr.Remaining() / 5) return Fail(error, "vertex colour count larger than the data");
      // Vertices the list leaves out stay opaque white. If an index appears twice, the later
      // colour replaces the earlier.
      colors.assign(nVertices, 0xFFFFFFFF);
      for (uint32_t c = 0; c < n; ++c) {
        uint32_t idx = cr.Dword();
        float rgba[4];
        for (float& v : rgba) v = cr.Float();
        if (!cr.ok) return Fail(error, "vertex colours end early");
        if (idx >= nVertices) return Fail(error, "vertex colour index past the vertex list");
        // The file order is red, green, blue, alpha; the packed order from the top byte is alpha,
        // red, green, blue. For example 1, 0.5, 0, 1 becomes 0xFFFF7F00.
        colors[idx] = (uint32_t(ColorByte(rgba[3])) << 24) | (uint32_t(ColorByte(rgba[0])) << 16) |
                      (uint32_t(ColorByte(rgba[1])) << 8) | ColorByte(rgba[2]);
      }
      out->hasColors = true;
    } else if (type == "MeshMaterialList") {
      materialCount = cr.Dword();
      uint32_t nIndexes = cr.Dword();
      if (!cr.ok || nIndexes > cr.Remaining()) return Fail(error, "material index count larger than the data");
      for (uint32_t f = 0; f < nIndexes; ++f) {
        uint32_t m = cr.Dword();
        if (cr.ok && m >= materialCount) return Fail(error, "material number past the material list");
        // Numbers beyond the last face are still range-checked but otherwise dropped.
        if (f < nFaces) faceMaterial[f] = m;
      }
      if (!cr.ok) return Fail(error, "material list ends early");
      // A short list gives its last number to the faces it leaves out.
      for (uint32_t f = nIndexes; f < nFaces && nIndexes > 0; ++f) faceMaterial[f] = faceMaterial[nIndexes - 1];
      out->materials.clear();
      // Materials may be nested or referenced. Those beyond the declared count are ignored, while
      // too few is an error, because face material numbers were checked against that count.
      for (uint32_t m : ChildObjects(doc, child)) {
        if (doc.objects[m].templateName != "Material") continue;
        if (out->materials.size() == materialCount) break;
        XMaterialData mat;
        if (!ReadMaterial(doc, doc.objects[m], &mat)) return Fail(error, "bad material");
        out->materials.push_back(std::move(mat));
      }
      if (out->materials.size() < materialCount) return Fail(error, "material list holds fewer materials than it counts");
    } else if (type == "XSkinMeshHeader") {
      out->skinHeader.maxWeightsPerVertex = cr.Dword();
      out->skinHeader.maxWeightsPerFace = cr.Dword();
      out->skinHeader.boneCount = cr.Dword();
      if (!cr.ok) return Fail(error, "bad skin mesh header");
      out->skinHeader.present = true;
    } else if (type == "SkinWeights") {
      // The block holds all vertex indices, then all weights, then the offset matrix. Entry k of
      // the indices pairs with entry k of the weights, and a bone's number is its place in
      // out->bones.
      XBoneData bone;
      bone.name = cr.String();
      uint32_t n = cr.Dword();
      if (!cr.ok || n > cr.Remaining() / 2) return Fail(error, "skin weight count larger than the data");
      bone.vertices.resize(n);
      bone.weights.resize(n);
      for (uint32_t& v : bone.vertices) {
        v = cr.Dword();
        if (cr.ok && v >= nVertices) return Fail(error, "skin weight index past the vertex list");
      }
      for (float& w : bone.weights) w = cr.Float();
      for (float& m : bone.offset) m = cr.Float();
      if (!cr.ok) return Fail(error, "skin weights end early");
      out->bones.push_back(std::move(bone));
    }
  }
  // Influences store the bone number as uint16_t.
  if (out->bones.size() > 65535) return Fail(error, "too many bones");

  // Vertices: one per file position, plus a copy for every further normal the position carries.
  out->vertices.resize(nVertices);
  // The normal that vertex p itself has taken. If position 5 is used with normals 2, 2 and 7,
  // vertex 5 keeps normal 2 and serves two corners, and the third gets an appended copy. The first
  // nVertices entries therefore keep the file's numbering, even for positions no face uses.
  std::vector<uint32_t> firstNormal(nVertices, UINT32_MAX);
  std::map<uint64_t, uint32_t> copies;  // (position << 32 | normal) -> its extra vertex
  // Sets all that copies of a position share; the normal is left to the caller. The original index
  // lets a copy find its skin influences later.
  auto fill = [&](XMeshVertex& v, uint32_t p) {
    std::memcpy(v.position, &positions[size_t(p) * 3], sizeof(v.position));
    if (!texCoords.empty()) v.u = texCoords[size_t(p) * 2], v.v = texCoords[size_t(p) * 2 + 1];
    if (!colors.empty()) v.diffuse = colors[p];
    v.original = p;
  };
  for (uint32_t p = 0; p < nVertices; ++p) fill(out->vertices[p], p);
  std::vector<uint32_t> cornerVertex(corners.size());
  for (size_t c = 0; c < corners.size(); ++c) {
    uint32_t p = corners[c].position, n = corners[c].normal;
    // A corner without a normal uses the position's own vertex, so no copies arise.
    if (n == UINT32_MAX) {
      cornerVertex[c] = p;
      continue;
    }
    if (firstNormal[p] == UINT32_MAX || firstNormal[p] == n) {
      if (firstNormal[p] == UINT32_MAX) {
        firstNormal[p] = n;
        std::memcpy(out->vertices[p].normal, &normals[size_t(n) * 3], sizeof(float) * 3);
      }
      cornerVertex[c] = p;
      continue;
    }
    uint64_t key = (uint64_t(p) << 32) | n;
    auto it = copies.find(key);
    uint32_t found = it == copies.end() ? UINT32_MAX : it->second;
    if (found == UINT32_MAX) {
      // Copies count against the same 16-bit limit as file vertices, so a mesh that passed the
      // first check can still fail here.
      if (out->vertices.size() >= 65535) return Fail(error, "too many vertices for 16-bit indices");
      found = uint32_t(out->vertices.size());
      XMeshVertex v;
      fill(v, p);
      std::memcpy(v.normal, &normals[size_t(n) * 3], sizeof(float) * 3);
      out->vertices.push_back(v);
      copies.emplace(key, found);
    }
    cornerVertex[c] = found;
  }

  // Skin influences of every vertex, from the file vertex it was made from.
  if (!out->bones.empty()) {
    // Gathered per file vertex, so that all copies of a position get the same influences.
    std::vector<std::vector<std::pair<float, uint16_t>>> infl(nVertices);
    for (size_t b = 0; b < out->bones.size(); ++b) {
      const XBoneData& bone = out->bones[b];
      // Influences whose weight is not above zero are left out and take no slot.
      for (size_t k = 0; k < bone.vertices.size(); ++k)
        if (bone.weights[k] > 0.0f) infl[bone.vertices[k]].emplace_back(bone.weights[k], uint16_t(b));
    }
    // Strongest first, with ties kept in bone order. The cut to kXMeshMaxInfluences below
    // therefore drops the weakest, and XMeshBuildBlended relies on this order for its own cut.
    for (auto& list : infl)
      std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (XMeshVertex& v : out->vertices) {
      const auto& list = infl[v.original];
      // Weights are stored as read, without rescaling after the cut; XMeshBuildBlended rescales
      // its copies.
      v.influenceCount = uint32_t(std::min<size_t>(list.size(), kXMeshMaxInfluences));
      for (uint32_t k = 0; k < v.influenceCount; ++k) {
        v.bones[k] = list[k].second;
        v.weights[k] = list[k].first;
      }
      out->maxInfluences = std::max(out->maxInfluences, v.influenceCount);
    }
  }

  // Polygons fanned from their first corner, then sorted by material (stable, so each material
  // keeps the file's order).
  std::vector<std::pair<uint32_t, uint32_t>> tris;  // (material, first index in fan[])
  // Triangle indices in file order. The sort below moves only the pairs that point into this list,
  // so the three indices of a triangle stay together.
  std::vector<uint16_t> fan;
  for (uint32_t f = 0; f < nFaces; ++f) {
    uint32_t s = faceStart[f];
    // A polygon of n corners gives n - 2 triangles: five corners give (0,1,2), (0,2,3) and
    // (0,3,4). This keeps the winding, and each polygon has at least three corners by the earlier
    // check.
    for (uint32_t k = 1; k + 1 < faceSize[f]; ++k) {
      tris.emplace_back(faceMaterial[f], uint32_t(fan.size()));
      fan.push_back(uint16_t(cornerVertex[s]));
      fan.push_back(uint16_t(cornerVertex[s + k]));
      fan.push_back(uint16_t(cornerVertex[s + k + 1]));
    }
  }
  std::stable_sort(tris.begin(), tris.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  out->indices.reserve(fan.size());
  out->attributes.reserve(tris.size());
  for (size_t t = 0; t < tris.size(); ++t) {
    const auto& tri = tris[t];
    for (int k = 0; k < 3; ++k) out->indices.push_back(fan[tri.second + k]);
    out->attributes.push_back(tri.first);
    // Since the triangles are sorted, each material in use forms one run. Materials 0, 0, 2 give a
    // range of two faces from face 0 and a range of one face from face 2.
    if (out->ranges.empty() || out->ranges.back().attribId != tri.first) {
      XAttributeRange range;
      range.attribId = tri.first;
      range.faceStart = uint32_t(t);
      out->ranges.push_back(range);
    }
    out->ranges.back().faceCount++;
  }
  // The vertex span runs from the lowest to the highest index used and may include vertices the
  // range does not touch. Indices 4, 9 and 6 give start 4 and count 6. A range has at least one
  // face, so lo and hi are always set.
  for (XAttributeRange& range : out->ranges) {
    uint32_t lo = UINT32_MAX, hi = 0;
    for (uint32_t i = range.faceStart * 3; i < (range.faceStart + range.faceCount) * 3; ++i) {
      lo = std::min<uint32_t>(lo, out->indices[i]);
      hi = std::max<uint32_t>(hi, out->indices[i]);
    }
    range.vertexStart = lo;
    range.vertexCount = hi - lo + 1;
  }

  // Counts the distinct bones over a triangle's three corners. The array holds the worst case, in
  // which no two corners share a bone.
  if (!out->bones.empty()) {
    for (size_t t = 0; t + 2 < out->indices.size(); t += 3) {
      uint16_t seen[3 * kXMeshMaxInfluences];
      uint32_t count = 0;
      for (int k = 0; k < 3; ++k) {
        const XMeshVertex& v = out->vertices[out->indices[t + k]];
        for (uint32_t j = 0; j < v.influenceCount; ++j)
          if (std::find(seen, seen + count, v.bones[j]) == seen + count) seen[count++] = v.bones[j];
      }
      out->maxFaceInfluences = std::max(out->maxFaceInfluences, count);
    }
  }

  // The first vertex seeds both corners of the box. Vertices that no face uses count too, and a
  // mesh without vertices keeps the default box.
  for (size_t i = 0; i < out->vertices.size(); ++i) {
    for (int a = 0; a < 3; ++a) {
      float p = out->vertices[i].position[a];
      if (i == 0 || p < out->boxMin[a]) out->boxMin[a] = p;
      if (i == 0 || p > out->boxMax[a]) out->boxMax[a] = p;
    }
  }
  return true;
}

// Replaces any existing normals with the average of the adjoining triangles' unit normals, so
// large and small triangles weigh the same. Sums are kept per vertex index: copies of one position
// are not joined, and an edge split by them stays hard.
void XMeshComputeNormals(XMeshData* mesh) {
  for (XMeshVertex& v : mesh->vertices) v.normal[0] = v.normal[1] = v.normal[2] = 0.0f;
  const size_t nv = mesh->vertices.size();
  for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
    uint32_t i0 = mesh->indices[t], i1 = mesh->indices[t + 1], i2 = mesh->indices[t + 2];
    if (i0 >= nv || i1 >= nv || i2 >= nv) continue;
    const float* p0 = mesh->vertices[i0].position;
    const float* p1 = mesh->vertices[i1].position;
    const float* p2 = mesh->vertices[i2].position;
    // With p0 at the origin, p1 = (0,1,0) and p2 = (1,0,0), the product below is (0,0,-1).
    float a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    float b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    // Clockwise triangles face the viewer: (p1 - p0) x (p2 - p0) points toward it.
    float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A triangle without area has no direction and would divide by zero; NaN is skipped by the
    // same test.
    if (!(len > 0.0f)) continue;
    for (float& c : n) c /= len;
    for (uint32_t i : {i0, i1, i2})
      for (int k = 0; k < 3; ++k) mesh->vertices[i].normal[k] += n[k];
  }
  for (XMeshVertex& v : mesh->vertices) {
    // A vertex that no usable triangle touches keeps a zero normal.
    float len = std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] + v.normal[2] * v.normal[2]);
    if (len > 0.0f)
      for (float& c : v.normal) c /= len;
  }
}

// Cuts the triangles, in their given order, into runs of one attribute whose bones fit a palette
// of maxInfluences entries, and gives each run its own vertices with bone numbers replaced by
// palette slots. Triangles are neither reordered nor dropped, so face numbers match the source.
// The result is assigned only at the end: on failure blended is untouched, though combinations may
// be partly filled, and blended may be the same object as mesh.
bool XMeshBuildBlended(const XMeshData& mesh, uint32_t maxInfluences, XMeshData* blended,
                       std::vector<XBoneCombination>* combinations, std::string* error) {
  combinations->clear();
  if (maxInfluences == 0 || maxInfluences > kXMeshMaxInfluences) return Fail(error, "bad influence limit");
  // Copying the whole mesh carries over the name, materials and bones; the lists cleared here are
  // rebuilt below.
  XMeshData out = mesh;
  out.vertices.clear();
  out.indices.clear();
  out.attributes.clear();
  out.ranges.clear();
  out.maxInfluences = 0;
  const size_t nTris = mesh.indices.size() / 3;
  // Checked up front because the loops below index both lists without further tests.
  if (mesh.attributes.size() != nTris) return Fail(error, "attribute list does not match the triangles");
  for (uint16_t i : mesh.indices)
    if (i >= mesh.vertices.size()) return Fail(error, "index past the vertex list");

  // The bones a vertex keeps: its strongest maxInfluences.
  auto vertexBones = [&](const XMeshVertex& v, std::vector<uint16_t>* set) {
    // Taking the first entries gives the strongest because XMeshLoad sorted them by weight.
    for (uint32_t k = 0; k < v.influenceCount && k < maxInfluences; ++k)
      if (std::find(set->begin(), set->end(), v.bones[k]) == set->end()) set->push_back(v.bones[k]);
  };

  // Valid for one combination only. A vertex shared by two combinations is copied into both, since
  // its bones may sit in different slots.
  std::vector<int32_t> remap(mesh.vertices.size(), -1);  // source vertex -> copy in this group
  size_t t = 0;
  while (t < nTris) {
    uint32_t attrib = mesh.attributes[t];
    std::vector<uint16_t> bones;  // this combination's palette
    size_t first = t;
    // Grows the palette greedily. With a limit of 4 and a palette of 1, 2, 3, a triangle needing 3
    // and 4 makes it 1, 2, 3, 4; one needing 5 then ends the run and starts the next.
    for (; t < nTris && mesh.attributes[t] == attrib; ++t) {
      std::vector<uint16_t> need;
      for (int k = 0; k < 3; ++k) vertexBones(mesh.vertices[mesh.indices[t * 3 + k]], &need);
      if (need.size() > maxInfluences) {
        // One triangle wants more bones than the device blends: keep the ones with most weight.
        std::vector<std::pair<float, uint16_t>> score;
        // A bone's score is its total weight over the three corners, including influences beyond a
        // corner's first maxInfluences.
        for (uint16_t b : need) {
          float s = 0.0f;
          for (int k = 0; k < 3; ++k) {
            const XMeshVertex& v = mesh.vertices[mesh.indices[t * 3 + k]];
            for (uint32_t j = 0; j < v.influenceCount; ++j)
              if (v.bones[j] == b) s += v.weights[j];
          }
          score.emplace_back(s, b);
        }
        std::stable_sort(score.begin(), score.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        need.clear();
        // The score list is longer than maxInfluences here, so this stays in bounds.
        for (uint32_t k = 0; k < maxInfluences; ++k) need.push_back(score[k].second);
      }
      std::vector<uint16_t> merged = bones;
      for (uint16_t b : need)
        if (std::find(merged.begin(), merged.end(), b) == merged.end()) merged.push_back(b);
      // The first triangle of a run is accepted in any case, so each pass of the outer loop
      // consumes at least one triangle and the loop ends.
      if (merged.size() > maxInfluences && t > first) break;
      bones = merged.size() > maxInfluences ? need : merged;
    }

    XBoneCombination combo;
    combo.attribId = attrib;
    combo.faceStart = uint32_t(first);
    combo.faceCount = uint32_t(t - first);
    combo.vertexStart = uint32_t(out.vertices.size());
    // Palette slots that stay unused hold -1. The palette never exceeds maxInfluences, so the copy
    // below fits.
    combo.boneIds.assign(maxInfluences, -1);
    for (size_t k = 0; k < bones.size(); ++k) combo.boneIds[k] = bones[k];
    std::vector<uint16_t> touched;
    for (size_t f = first; f < t; ++f) {
      for (int k = 0; k < 3; ++k) {
        uint16_t src = mesh.indices[f * 3 + k];
        int32_t dst = remap[src];
        if (dst < 0) {
          // Copying shared vertices can push a mesh past the 16-bit limit even when the source was
          // within it.
          if (out.vertices.size() >= 65535) return Fail(error, "too many vertices for 16-bit indices");
          XMeshVertex v = mesh.vertices[src];
          XMeshVertex c = v;
          c.influenceCount = 0;
          float sum = 0.0f;
          // Keeps the influences whose bones are in the palette and stores the slot, not the bone
          // number: with palette 7, 3, bone 3 becomes slot 1.
          for (uint32_t j = 0; j < v.influenceCount && c.influenceCount < maxInfluences; ++j) {
            auto it = std::find(bones.begin(), bones.end(), v.bones[j]);
            if (it == bones.end()) continue;
            c.bones[c.influenceCount] = uint16_t(it - bones.begin());
            c.weights[c.influenceCount] = v.weights[j];
            sum += v.weights[j];
            c.influenceCount++;
          }
          for (uint32_t j = c.influenceCount; j < kXMeshMaxInfluences; ++j) c.bones[j] = 0, c.weights[j] = 0.0f;
          // Rescales what was kept to a sum of 1. If 0.5 and 0.3 remain after 0.2 was dropped,
          // they become 0.625 and 0.375. A vertex left without influences has a sum of 0 and is
          // not divided.
          if (sum > 0.0f)
            for (uint32_t j = 0; j < c.influenceCount; ++j) c.weights[j] /= sum;
          out.maxInfluences = std::max(out.maxInfluences, c.influenceCount);
          dst = int32_t(out.vertices.size());
          out.vertices.push_back(c);
          remap[src] = dst;
          touched.push_back(src);
        }
        out.indices.push_back(uint16_t(dst));
      }
      out.attributes.push_back(attrib);
    }
    // Resetting just the entries this combination used avoids clearing the whole table for every
    // combination.
    for (uint16_t v : touched) remap[v] = -1;
    combo.vertexCount = uint32_t(out.vertices.size()) - combo.vertexStart;
    // Neighbouring combinations of one attribute share a range. Their vertices were appended one
    // after another, so the range's span runs from its first combination to the current end.
    if (out.ranges.empty() || out.ranges.back().attribId != attrib) {
      XAttributeRange range;
      range.attribId = attrib;
      range.faceStart = combo.faceStart;
      range.vertexStart = combo.vertexStart;
      out.ranges.push_back(range);
    }
    out.ranges.back().faceCount += combo.faceCount;
    out.ranges.back().vertexCount = uint32_t(out.vertices.size()) - out.ranges.back().vertexStart;
    combinations->push_back(std::move(combo));
  }
  *blended = std::move(out);
  return true;
}

namespace {

// State shared while a scene is read. A name maps to a list because several frames may carry the
// same one.
struct SceneContext {
  XSceneData* scene;
  std::map<std::string, std::vector<uint32_t>> framesByName;  // frames read so far
};

// A mesh that fails still gets an entry with its name, frame and error, so one bad mesh does not
// stop the scene. Frame -1 marks a mesh outside any frame.
void LoadMeshEntry(const XFileDocument& doc, uint32_t object, int32_t frame, XSceneData* scene) {
  XMeshEntry entry;
  entry.name = doc.objects[object].name;
  entry.frame = frame;
  entry.loaded = XMeshLoad(doc, object, &entry.mesh, &entry.error);
  if (!entry.loaded) entry.mesh = XMeshData();
  scene->meshes.push_back(std::move(entry));
}

// Adds the frame before descending into its children, so a parent's index is always lower than its
// children's and one forward pass can combine matrices.
void LoadFrame(const XFileDocument& doc, uint32_t object, int32_t parent, SceneContext* ctx) {
  XSceneData* scene = ctx->scene;
  const XFileObject& obj = doc.objects[object];
  // Kept as an index because nested frames append to the same vector, which may move its elements
  // and leave a pointer dangling.
  int32_t self = int32_t(scene->frames.size());
  XFrameData frame;
  frame.name = obj.name;
  frame.parent = parent;
  scene->frames.push_back(frame);
  ctx->framesByName[obj.name].push_back(uint32_t(self));
  // Only nested data objects count; a reference such as {MeshName} adds nothing.
  for (const XFileChild& c : obj.children) {
    if (c.isReference || c.object >= doc.objects.size()) continue;
    const XFileObject& child = doc.objects[c.object];
    if (child.templateName == "FrameTransformMatrix") {
      XValueReader r(child);
      float m[16];
      for (float& v : m) v = r.Float();
      // Read into a local array first, so a matrix that ends early leaves the frame as it was.
      if (r.ok) {
        std::memcpy(scene->frames[self].matrix, m, sizeof(m));
        scene->frames[self].hasMatrix = true;
      }
    } else if (child.templateName == "Frame") {
      LoadFrame(doc, c.object, self, ctx);
    } else if (child.templateName == "Mesh") {
      LoadMeshEntry(doc, c.object, self, scene);
    }
  }
}

// Collects keys in local lists and hands them over only once the whole block has been read. A
// faulty block adds a warning and leaves keys from earlier blocks alone.
void LoadAnimationKey(const XFileObject& obj, XAnimationData* anim) {
  XValueReader r(obj);
  uint32_t type = r.Dword();
  uint32_t count = r.Dword();
  // A key takes at least two values, its time and its value count, which bounds the count before
  // the loop.
  if (!r.ok || count > r.Remaining() / 2) {
    anim->warnings.push_back("key block ends early");
    return;
  }
  // Values expected per key, indexed by type: four for rotation, three for scale and position,
  // sixteen for a matrix. Type 3 has no keys.
  static const uint32_t kValues[5] = {4, 3, 3, 0, 16};
  if (type > 4 || type == 3) return;  // no such key type: ignored
  std::vector<XRotationKey> rot;
  std::vector<XVectorKey> vec;
  std::vector<XMatrixKey> mat;
  for (uint32_t k = 0; k < count; ++k) {
    int32_t time = int32_t(r.Dword());
    uint32_t n = r.Dword();
    if (!r.ok) break;
    // The match also keeps n within the 16 elements of v.
    if (n != kValues[type]) {
      anim->warnings.push_back("key " + std::to_string(k) + " has " + std::to_string(n) + " values");
      return;
    }
    float v[16];
    for (uint32_t i = 0; i < n; ++i) v[i] = r.Float();
    if (!r.ok) break;
    switch (type) {
      case 0: rot.push_back({time, v[1], v[2], v[3], v[0]}); break;  // the file stores w first
      case 1:
      case 2: vec.push_back({time, v[0], v[1], v[2]}); break;
      case 4: {
        XMatrixKey m;
        m.time = time;
        std::memcpy(m.m, v, sizeof(m.m));
        mat.push_back(m);
        break;
      }
    }
  }
  if (!r.ok) {
    anim->warnings.push_back("key block ends early");
    return;
  }
  // A second block of one type replaces the first.
  switch (type) {
    case 0: anim->rotationKeys = std::move(rot); break;
    case 1: anim->scaleKeys = std::move(vec); break;
    case 2: anim->positionKeys = std::move(vec); break;
    case 4: anim->matrixKeys = std::move(mat); break;
  }
}

// A reference to a named frame binds the animation to every loaded frame of that name. frameName
// is set even when none is found, and with several references the last one stands.
void LoadAnimation(const XFileDocument& doc, const XFileObject& obj, SceneContext* ctx) {
  XAnimationData anim;
  for (const XFileChild& c : obj.children) {
    if (c.isReference) {
      if (!c.resolved) continue;
      const XFileObject& target = doc.objects[c.object];
      if (target.templateName != "Frame" || target.name.empty()) continue;
      anim.frameName = target.name;
      auto it = ctx->framesByName.find(target.name);
      if (it != ctx->framesByName.end()) anim.frames.insert(anim.frames.end(), it->second.begin(), it->second.end());
    } else if (doc.objects[c.object].templateName == "AnimationKey") {
      LoadAnimationKey(doc.objects[c.object], &anim);
    }
  }
  // Two references to frames of one name would each add the whole list, so duplicates are removed;
  // unique needs the sort first.
  std::sort(anim.frames.begin(), anim.frames.end());
  anim.frames.erase(std::unique(anim.frames.begin(), anim.frames.end()), anim.frames.end());
  ctx->scene->animations.push_back(std::move(anim));
}

}  // namespace

void XSceneLoad(const XFileDocument& doc, XSceneData* scene) {
  *scene = XSceneData();
  SceneContext ctx{scene, {}};
  // One pass in file order, so an animation set binds to the frames that come before it.
  for (uint32_t idx : doc.topLevel) {
    const std::string& type = doc.objects[idx].templateName;
    if (type == "Frame") {
      LoadFrame(doc, idx, -1, &ctx);
    } else if (type == "Mesh") {
      LoadMeshEntry(doc, idx, -1, scene);
    } else if (type == "AnimationSet") {
      // Bound by frame name, which needs the frames read so far.
      for (const XFileChild& c : doc.objects[idx].children)
        if (!c.isReference && doc.objects[c.object].templateName == "Animation")
          LoadAnimation(doc, doc.objects[c.object], &ctx);
    }
  }
}

// Linear search that returns the lowest index when several frames share the name, or -1 when none
// has it.
int32_t XSceneFindFrame(const XSceneData& scene, const std::string& name) {
  for (size_t f = 0; f < scene.frames.size(); ++f)
    if (scene.frames[f].name == name) return int32_t(f);
  return -1;
}
