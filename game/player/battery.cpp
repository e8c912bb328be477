/*
 * Fires a fan of four missiles on frame 10 of an action, in a normal and a hyper form that differ
 * in missile type and timing. The normal form takes its aim on frame 0, and both refresh it right
 * before Volley, which uses aimAngle for positions and headings alike. BatteryActionRows hands
 * both updates and their shared draw to GunRow.
 */
#include "game/player/battery.h"

#include <cstddef>

#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/missile.h"

namespace {

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

struct Barrel {
  f32 along, across, turn;
};
constexpr Barrel kBarrels[4] = {{20.0f, 30.0f, 0.2f}, {20.0f, -30.0f, -0.2f}, {-20.0f, 50.0f, 0.35f}, {-20.0f, -50.0f, -0.35f}};

void Volley(i32 i, TypeId type) {
  P(i).inputAngle = P(i).aimAngle;
  for (const Barrel& b : kBarrels) {
    f32 v[2] = {b.along, b.across};
    // Offsets turn with the aim: at aim 0 the first barrel sits at x + 20, y + 30 and fires at
    // angle 0.2.
    VectorRotate(v, P(i).aimAngle);
    const Vector3 position{P(i).position.x + v[0], P(i).position.y + v[1], 0.0f};
    MissileCreate(position, type, P(i).inputAngle + b.turn, P(i).id, 1);
  }
  SoundEffectPlay(39);
}

}  // namespace

void BatteryModelSet(i32 variant) {
  ActionModelSetLoad(106, ActionModelPack(variant), "tesk_pod0%d", 0, 6);
  ActionModelSetLoad(110, "mdl\\teskAddMdl.dat", "tesk_Acanon0%d", 0, 10, 48.0f);
  ActionModelSetLoad(110, "mdl\\teskAddMdl.dat", "tesk_Acanon%d", 10, 2, 48.0f);
}

void BatteryUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) WeaponAimResolve(i);
  if (f == 10) {
    GunReaim(i);
    Volley(i, 90);
  }
  ActionMotionStep(i);
  GunActionClose(i, 45, 20, 25);
}

void BatteryHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  HyperOpening(i);
  if (f == 10) {
    GunReaim(i);
    Volley(i, 91);
  }
  ActionMotionStep(i);
  GunActionClose(i, 70, -1, 55);
}

void BatteryDraw(i32 i) {
  const i32 k = P(i).actionFrame / 5;
  // Cells 0 to 5 play once over frames 0 to 29, then 2 to 5 repeat: frame 30 gives k = 6 and cell
  // 2.
  ActionFrameDraw(i, ActionModel(106, k <= 5 ? k : 2 + (k - 6) % 4));
}

void BatteryActionRows() {
  GunRow(106, BatteryModelSet, BatteryUpdate, BatteryDraw);
  GunRow(107, nullptr, BatteryHyperUpdate, BatteryDraw);
}
