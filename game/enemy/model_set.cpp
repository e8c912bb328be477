#include "game/enemy/model_set.h"

#include "engine/app_frame.h"
#include "engine/model.h"
#include "engine/texture.h"

ModelSetTable gModelSetTable;

namespace {

// Sets whose missing frame was reported since the last reset (the last slot stands for every
// number outside the table), so a draw that asks every frame writes one line, not thousands.
bool g_missReported[kModelSetCount + 1];

bool FrameExists(i32 set, i32 frame) {
  if (set >= 0 && set < kModelSetCount && frame >= 0 && (size_t)frame < gModelSetTable.sets[set].planes.size())
    return true;
  i32 slot = set >= 0 && set < kModelSetCount ? set : kModelSetCount;
  if (!g_missReported[slot]) {
    g_missReported[slot] = true;
    WriteLog("▲スプライトセット %d にフレーム %d がありません\n", set, frame);
  }
  return false;
}

}  // namespace

void ModelSetTableReset(ModelSetTable* table) {
  table->idCounter = 100;
  for (ModelSet& s : table->sets) {
    std::vector<Model*>().swap(s.planes);
    std::vector<Texture*>().swap(s.textures);
  }
  for (bool& r : g_missReported) r = false;
}

Model* ModelSetFrame(i32 set, i32 frame) {
  return FrameExists(set, frame) ? gModelSetTable.sets[set].planes[(size_t)frame] : nullptr;
}

Texture* ModelSetFrameTexture(i32 set, i32 frame) {
  return FrameExists(set, frame) ? gModelSetTable.sets[set].textures[(size_t)frame] : nullptr;
}

void ModelEnemyExit() {
  WriteLog("-------------------------->> Model Enemy Exit start <<--------------------------\n");
  for (ModelSet& s : gModelSetTable.sets) {
    for (size_t j = 0; j < s.planes.size(); ++j) {
      if (s.planes[j]) {
        s.planes[j]->Release();
        s.planes[j] = nullptr;
      }
      // The arrays grow in step; a texture past the planes would be a loader's fault.
      if (j < s.textures.size() && s.textures[j]) {
        s.textures[j]->Release();
        s.textures[j] = nullptr;
      }
    }
    std::vector<Model*>().swap(s.planes);
    std::vector<Texture*>().swap(s.textures);
  }
  WriteLog("-------------------------->> Model Enemy Exit orver <<--------------------------\n");
}
