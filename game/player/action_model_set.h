// The heroine's sprite sets: for every action, the 96 x 96 planes its draws pick from and the
// textures bound to them, loaded from the costume's image pack when a stage starts.
#pragma once
#include <vector>

#include "engine/types.h"
#include "game/player/action_table.h"

class Model;
class Texture;
struct PlayerRecord;

// The i-th model shows the i-th texture.
struct ActionModelSetEntry {
  std::vector<Model*> models;
  std::vector<Texture*> textures;
};

extern ActionModelSetEntry ActionModelSet[kPlayerActionCount];

// Frees the arrays of every entry without releasing the objects (they were released by the
// last ModelPlayerExit).
void ActionModelSetReset();
void ModelPlayerInit(PlayerRecord* record);
void ModelPlayerExit();
void BaseMotionModelSet(i32 variant);

// The costume's pack: "mdl\tesk2Mdl.dat" for variant 2, else "mdl\teskMdl.dat".
const char* ActionModelPack(i32 variant);
// Appends frames first..first+count-1 of the name format (one %d) from the pack to the set of
// the action, each a square plane (96 x 96 unless planeSize says otherwise) bound to its own texture.
void ActionModelSetLoad(i32 action, const char* pack, const char* nameFormat, i32 first, i32 count,
                        f32 planeSize = 96.0f);
// Model m of the action's set, or null when the set has no such frame.
Model* ActionModel(i32 action, i32 m);
