// The sprite-set table: 200 numbered sets of frames (a plane model with its texture bound) from
// which every enemy, boss and enemy shot is drawn, and the counter from which enemy unique IDs
// are issued. Filled when a stage starts, read by the draws, released when it ends.
#pragma once
#include <vector>

#include "engine/types.h"

class Model;
class Texture;

constexpr i32 kModelSetCount = 200;

// Frame n is planes[n], drawn with textures[n] bound; both arrays always have the same length.
struct ModelSet {
  std::vector<Model*> planes;
  std::vector<Texture*> textures;
};

struct ModelSetTable {
  u32 idCounter;  // the next EnemyUniqueId; 0 at program start, 100 after every reset
  ModelSet sets[kModelSetCount];
};

extern ModelSetTable gModelSetTable;

// Counter 100, every set emptied with its storage freed. Releases nothing: the sets are empty
// already (after the previous stage's release, or at the first start).
void ModelSetTableReset(ModelSetTable* table);

// The one way a draw takes a frame: the model (or texture) of frame `frame` of set `set`, or
// null for a set outside 0-199 or a frame that is negative or at or past the set's size. The
// first miss of a set in a stage writes a failure line; the caller skips the layer.
Model* ModelSetFrame(i32 set, i32 frame);
Texture* ModelSetFrameTexture(i32 set, i32 frame);

// Game Exit: releases the model and then the texture of every frame of every set, and empties
// the sets. A second call finds nothing to release.
void ModelEnemyExit();
