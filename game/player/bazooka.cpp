/*
 * Runs a single-shot action and a hyper barrage, both timed by actionFrame. The normal update aims
 * on frame 0, aims again and fires on frame 15, and sets the recoil there. The hyper update
 * spreads its rockets over frames 20 to 65. Each action has its own draw because they use
 * different cells of set 70.
 */
#include "game/player/bazooka.h"

#include <cstddef>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/missile.h"

namespace {

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

}  // namespace

void BazookaModelSet(i32 variant) {
  const char* pack = ActionModelPack(variant);
  ActionModelSetLoad(70, pack, "tesk_bazooka0%d", 0, 10);
  ActionModelSetLoad(70, pack, "tesk_bazooka%d", 10, 6);
  ActionModelSetLoad(72, "mdl\\teskAddMdl.dat", "tesk_missile0%d", 0, 3, 54.0f);
}

void BazookaUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) WeaponAimResolve(i);
  if (f == 15) {
    GunReaim(i);
    P(i).inputAngle = P(i).aimAngle;
    const Vector3 position = P(i).position;
    MissileCreate(position, 20, P(i).inputAngle, P(i).id, 1);
    P(i).moveAngle = P(i).inputAngle + kPi;
    P(i).speed = 8.0f;
    SoundEffectPlay(20);
  }
  ActionMotionStep(i);
  GunActionClose(i, 40, 25, 15);
}

void BazookaHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  HyperOpening(i);
  if (f >= 20 && f <= 65 && f % 5 == 0) {
    P(i).inputAngle = P(i).aimAngle;
    const f32 o = GetRandomFloat(-kPi / 6.0f, kPi / 6.0f);
    f32 v[2] = {100.0f, 0.0f};
    // The start point swings three times as far as the heading: o = kPi / 6 starts 100 away at aim
    // + kPi / 2 and flies at aim + kPi / 6.
    VectorRotate(v, P(i).aimAngle + kPi - 3.0f * o);
    const Vector3 launch{P(i).position.x + v[0], P(i).position.y + v[1], P(i).position.z};
    MissileCreate(launch, 21, P(i).aimAngle + o, P(i).id, 1);
    const i32 slash = GetRandomInt(0, 200) % 4;
    EffectCreate(10 + slash, &launch, P(i).aimAngle, (i32)P(i).id, 0);
    // Sounds on frames 20, 30, 40, 50 and 60, so with every second rocket.
    if (f % 10 == 0) SoundEffectPlay(16);
  }
  ActionMotionStep(i);
  GunActionClose(i, 70, -1, 55);
}

void BazookaDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  // Cells 0 to 5 play once, then 6 to 9 loop at three frames each: frame 28 is back at cell 6.
  const i32 m = f < 16 ? (f / 3 < 5 ? f / 3 : 5) : 6 + ((f - 16) / 3) % 4;
  ActionFrameDraw(i, ActionModel(70, m));
}

void BazookaHyperDraw(i32 i) {
  const i32 k = P(i).actionFrame / 5;
  const i32 m = k <= 5 ? 10 + k : 12 + (k - 6) % 4;
  ActionFrameDraw(i, ActionModel(70, m));
}

void BazookaActionRows() {
  GunRow(70, BazookaModelSet, BazookaUpdate, BazookaDraw);
  GunRow(71, nullptr, BazookaHyperUpdate, BazookaHyperDraw);
}
