// X files are outside data: any byte string must parse or fail cleanly, and whatever parses must
// turn into frames, meshes and animations without reading out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xfile.h"
#include "platform/xmesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XFileDocument doc;
  std::string error;
  if (!XFileParse(data, size, &doc, &error)) return 0;
  XSceneData scene;
  XSceneLoad(doc, &scene);
  for (XMeshEntry& entry : scene.meshes) {
    if (!entry.loaded) continue;
    XMeshComputeNormals(&entry.mesh);
    XMeshData blended;
    std::vector<XBoneCombination> combos;
    XMeshBuildBlended(entry.mesh, 2, &blended, &combos, &error);
  }
  return 0;
}
