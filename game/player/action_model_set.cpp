/*
 * Loads, keeps and releases the planes and textures that draw functions pick by action and frame.
 * ModelPlayerInit releases the old sets, loads the common motions, then calls the model functions
 * of the three equipped actions through ActionTable, so that table must be filled first. Loading
 * appends to a set, so without the release the old frames would keep the low indexes and go on
 * being shown.
 */
#include "game/player/action_model_set.h"

#include <cstdio>

#include "engine/app_frame.h"
#include "engine/model.h"
#include "engine/texture.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"

ActionModelSetEntry ActionModelSet[kPlayerActionCount];

namespace {

void ReleaseAllSets() {
  for (ActionModelSetEntry& e : ActionModelSet) {
    for (Model* m : e.models)
      if (m) m->Release();
    for (Texture* t : e.textures)
      if (t) t->Release();
    // With the arrays emptied, a second call finds nothing, so no object is released twice.
    std::vector<Model*>().swap(e.models);
    std::vector<Texture*>().swap(e.textures);
  }
}

// One common motion. Frames are numbered from 0, so "tesk_fly0%d" with 4 frames names tesk_fly00
// to tesk_fly03.
struct BaseSet {
  i32 action;
  const char* nameFormat;
  i32 frames;
};

// In load order.
const BaseSet kBaseSets[] = {
    {8, "tesk_fly0%d", 4},   {9, "tesk_up0%d", 4},       {10, "tesk_down0%d", 4},   {14, "tesk_dash0%d", 6},
    {15, "tesk_back0%d", 4}, {5, "tesk_stand0%d", 4},    {6, "tesk_standF0%d", 4},  {7, "tesk_standB0%d", 4},
    {11, "tesk_damage0%d", 8}, {13, "tesk_hold0%d", 4},  {16, "tesk_bazooka1%d", 6}, {17, "tesk_rise0%d", 1},
};

void CallModelSet(i32 action, i32 variant) {
  // There is no range test here, so callers must pass an index below kPlayerActionCount. A null
  // entry loads nothing.
  ActionModelSetFunction f = ActionTable.modelSet[action];
  if (f) f(variant);
}

}  // namespace

void ActionModelSetReset() {
  for (ActionModelSetEntry& e : ActionModelSet) {
    std::vector<Model*>().swap(e.models);
    std::vector<Texture*>().swap(e.textures);
  }
}

const char* ActionModelPack(i32 variant) { return variant == 2 ? "mdl\\tesk2Mdl.dat" : "mdl\\teskMdl.dat"; }

void ActionModelSetLoad(i32 action, const char* pack, const char* nameFormat, i32 first, i32 count, f32 planeSize) {
  ActionModelSetEntry& e = ActionModelSet[action];
  for (i32 n = first; n < first + count; ++n) {
    char name[64];
    snprintf(name, sizeof name, nameFormat, n);
    e.textures.push_back(CreateTextureFromPack(pack, name, 1, nullptr));
    Model* plane = CreatePlaneModel(planeSize, planeSize, 2, 2, 1.0f, nullptr);
    // Pushed even when null, so that both arrays stay the same length and the index of later
    // frames does not shift.
    e.models.push_back(plane);
    // The n-th model of the set shows the n-th texture of the set.
    if (plane) plane->SetTexture(0, e.textures[e.models.size() - 1], -1, -1);
  }
}

Model* ActionModel(i32 action, i32 m) {
  if (action < 0 || action >= kPlayerActionCount || m < 0) return nullptr;
  const ActionModelSetEntry& e = ActionModelSet[action];
  // Null can also come from a plane that could not be made, so callers must test the result.
  return (size_t)m < e.models.size() ? e.models[(size_t)m] : nullptr;
}

// Reads gPlayState.stage, which must already hold the stage being started, or its event poses are
// not loaded.
void BaseMotionModelSet(i32 variant) {
  const char* pack = ActionModelPack(variant);
  for (const BaseSet& s : kBaseSets) ActionModelSetLoad(s.action, pack, s.nameFormat, 0, s.frames);
  // The event poses of the stages that play them; those sets load their own packs.
  switch (gPlayState.stage) {
    case 3:
      CallModelSet(18, 0);
      break;
    case 7:
      CallModelSet(18, 0);
      CallModelSet(20, 0);
      break;
    case 8:
      CallModelSet(24, 0);
      CallModelSet(23, 0);
      CallModelSet(25, 0);
      break;
    default:
      break;
  }
}

void ModelPlayerInit(PlayerRecord* record) {
  WriteLog("-------------------------->> Model Player Init start <<--------------------------\n");
  ReleaseAllSets();
  BaseMotionModelSet(record->modelVariant);
  // Read the slots by value: a model-set function must not see a moved record.
  const i32 variant = record->modelVariant;
  const i32 slots[3] = {record->slotAction[0], record->slotAction[1], record->slotAction[2]};
  for (i32 a : slots)
    if (a >= 0 && a < kPlayerActionCount) CallModelSet(a, variant);
  WriteLog("-------------------------->> Model Player Init orver <<--------------------------\n");
}

void ModelPlayerExit() {
  WriteLog("-------------------------->> Model Player Exit start <<--------------------------\n");
  ReleaseAllSets();
  WriteLog("-------------------------->> Model Player Exit orver <<--------------------------\n");
}
