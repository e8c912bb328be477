/*
 * Drives a two-form weapon: the normal attack releases one missile at frame 12, and the hyper form
 * one beam at frame 20, both along her aim. The two share one set of pictures and one draw method.
 */
#include "game/player/shock.h"

#include <cstddef>

#include "engine/model.h"
#include "game/effect/effect.h"
#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/game_scene.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/missile.h"

namespace {

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

}  // namespace

void ShockModelSet(i32 variant) {
  ActionModelSetLoad(99, ActionModelPack(variant), "tesk_shock0%d", 0, 5);
  ActionModelSetLoad(101, "mdl\\teskAddMdl.dat", "tesk_shockB0%d", 0, 4, 144.0f);
  // Set 101 belongs to no action row here; it is a second picture set beside her own in 99. An
  // entry can be null, and the lighting mode can be set only once the set is loaded.
  for (Model* m : ActionModelSet[101].models)
    if (m) m->SetLightingMode(0x200, -1);
}

void ShockUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) WeaponAimResolve(i);
  if (f == 12) {
    GunReaim(i);
    P(i).inputAngle = P(i).aimAngle;
    const Vector3 position = P(i).position;
    MissileCreate(position, 80, P(i).inputAngle, P(i).id, 1);
    SoundEffectPlay(36);
    SoundEffectPlay(31);
  }
  ActionMotionStep(i);
  GunActionClose(i, 30, 15, 16);
}

void ShockHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  HyperOpening(i);
  if (f == 20) {
    const f32 aim = P(i).aimAngle;
    const Vector3 m = GunHyperMuzzleFlash(i);
    BeamCreate(80, &m, aim, P(i).id, 0, 1);
  }
  ActionMotionStep(i);
  GunActionClose(i, 80, -1, 40);
}

void ShockDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  // Pictures 0 to 3 last five frames each, then the shared cycle takes over.
  ActionFrameDraw(i, ActionModel(99, f < 20 ? f / 5 : GunDrawCycle()));
}

void ShockActionRows() {
  GunRow(99, ShockModelSet, ShockUpdate, ShockDraw);
  GunRow(100, nullptr, ShockHyperUpdate, ShockDraw);
}
