/*
 * Holds what the sub weapons share: a draw that keeps the model upright whatever the aim, and the
 * one call that registers the action rows of all ten weapons.
 */
#include "game/player/sub_weapon.h"

#include <cmath>
#include <cstddef>

#include "engine/model.h"
#include "engine/random.h"
#include "game/effect/model_blur.h"
#include "game/player/accelerator.h"
#include "game/player/battery.h"
#include "game/player/bazooka.h"
#include "game/player/bomber.h"
#include "game/player/fuse.h"
#include "game/player/launcher.h"
#include "game/player/player_list.h"
#include "game/player/pod.h"
#include "game/player/shock.h"
#include "game/player/sprite.h"
#include "game/player/trap.h"
#include "game/shell/geometry.h"

void ActionFrameDrawUpright(i32 i, Model* m) {
  const PlayerRecord& p = PlayerList[(size_t)i];
  if (m) {
    m->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
    m->ResetTransform();
    if (std::fabs(p.aimAngle) < kPi / 2.0f) {
      // A half turn about Z and then one about X swap left and right but leave up as up. An aim of
      // 0 is turned this way, an aim of kPi is not.
      m->RotateZ((i32)RadianToAngle(kPi));
      m->RotateX((i32)RadianToAngle(kPi));
    }
    m->SetPosition(p.position.x, p.position.y, 0.0f);
    m->UpdateTransform(0.0f);
    m->Draw();
  }
  // The blur is added only while she moves.
  if (m && p.speed > 0.0f) ModelBlurAdd(0, 0, m, 1, p.position.x, p.position.y, p.position.z, p.aimAngle);
}

void SubWeaponActionRows() {
  BazookaActionRows();
  BatteryActionRows();
  LauncherActionRows();
  ShockActionRows();
  TrapActionRows();
  PodActionRows();
  BomberActionRows();
  FuseActionRows();
  SpriteActionRows();
  AccelActionRows();
}
