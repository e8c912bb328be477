/*
 * Runs three actions, each as an update and a draw that go by actionFrame. Action 192 sets the
 * time-slow bit at frame 15, but when the bit is already set at frame 0 it hands over to 194,
 * which clears it at frame 5. Action 193, the hyper attack, ends itself by setting action 0.
 * AccelActionRows registers the functions, and 194 draws from the models of 192.
 */
#include "game/player/accelerator.h"

#include <cmath>
#include <cstddef>

#include "engine/model.h"
#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/effect/spark.h"
#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"

namespace {

constexpr u32 kTimeSlow = PLAYER_STATUS_TIME_SLOW;

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

// The bursts of the hyper opening, without its aim and its stop.
void StartBurst(i32 i) {
  // Each pass covers one sixth of the circle: a base angle plus a random part of up to 60 degrees,
  // so k = 2 gives 120 to 180 degrees. The six surround her without a regular pattern.
  for (i32 k = 0; k < 6; ++k) {
    const f32 sixth = (f32)k * kPi / 3.0f;
    const f32 roll = GetRandomFloat(0.0f, 100.0f);
    const i32 type = roll < 50.0f ? 20 : 21;
    const f32 effectSpread = GetRandomFloat(0.0f, kPi / 3.0f);
    const Vector3 position = P(i).position;
    const i32 id = (i32)P(i).id;
    EffectCreate(type, &position, sixth + effectSpread, id, 0);
    const f32 particleSpread = GetRandomFloat(0.0f, kPi / 3.0f);
    const Vector3 previous = P(i).previousPosition;
    ParticleCreate(0, 2, id, 1100, &previous, sixth + particleSpread);
  }
}

void Switched(i32 i) {
  SoundEffectPlay(10);
  const Vector3 position = P(i).position;
  EffectCreate(901, &position, P(i).aimAngle, (i32)P(i).id, 0);
}

// Stands still, mirrored facing the screen's left; no turn and no after-image.
void StandingDraw(i32 i, Model* m) {
  if (!m) return;
  const PlayerRecord& p = P(i);
  m->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
  m->ResetTransform();
  if (std::fabs(p.aimAngle) < kPi / 2.0f) m->RotateY((i32)RadianToAngle(kPi));
  m->SetPosition(p.position.x, p.position.y, 0.0f);
  m->UpdateTransform(0.0f);
  m->Draw();
}

// 0, 1, 2, 1 over the cycle value.
i32 Swing(i32 g) { return g == 3 ? 1 : g; }

}  // namespace

// Loads the sets of both 192 and 193, since the rows of 193 and 194 pass no model function.
void AccelModelSet(i32 variant) {
  const char* pack = ActionModelPack(variant);
  ActionModelSetLoad(192, pack, "tesk_pod0%d", 0, 6);
  ActionModelSetLoad(193, pack, "tesk_trap0%d", 0, 5);
}

void AccelUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    WeaponAimResolve(i);
    if (P(i).status & kTimeSlow) {
      // Runs the switch-off update at once and returns, so that frame 0 is counted once, by
      // AccelOffUpdate, and not again below.
      P(i).action = 194;
      AccelOffUpdate(i);
      return;
    }
  }
  if (f >= 15 && f <= 19) StartBurst(i);
  if (f == 10) SoundEffectPlay(62);
  if (f == 15) {
    P(i).status |= kTimeSlow;
    Switched(i);
  }
  // No motion step: she stays where she is.
  P(i).actionFrame += 1;
  GunActionClose(i, 40, -1, 20);
}

void AccelOffUpdate(i32 i) {
  if (P(i).actionFrame == 5) {
    P(i).status &= ~kTimeSlow;
    Switched(i);
  }
  P(i).actionFrame += 1;
  GunActionClose(i, 20, -1, 5);
}

void AccelHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    P(i).speed = 0.0f;
    SoundEffectPlay(50);
  }
  if (f < 5) StartBurst(i);
  // Frames 10, 15, 20, 25, 30 and 35, so six slashes, with effect types from 10 to 13.
  if (f >= 10 && f <= 35 && f % 5 == 0) {
    const i32 slash = GetRandomInt(0, 200) % 4;
    const Vector3 at{P(i).position.x, P(i).position.y - 30.0f, P(i).position.z};
    const i32 index = EffectCreate(10 + slash, &at, P(i).inputAngle, (i32)P(i).id, 0);
    // Upright below her; an index of -1 writes nothing.
    if (index >= 0) EffectList[(size_t)index].spin = kPi / 2.0f;
  }
  if (f >= 5 && f <= 30) {
    const f32 r = GetRandomFloat(-kPi, kPi);
    const f32 d = GetRandomFloat(10.0f, 30.0f);
    // A flat ellipse centred 50 below her position: d = 30 reaches 90 to the sides but 30 up or
    // down.
    const Vector3 at{P(i).position.x + 3.0f * d * std::cos(r), P(i).position.y + d * std::sin(r) - 50.0f,
                     P(i).position.z};
    SparkCreate(&at, 201, 64, 255, 200, 15, 1, kPi / 2.0f, (i32)P(i).id);
    PlayerRecord& q = P(i);
    // Over frames 5 to 30, 26 updates, this takes off up to 3.25 heat and adds up to 52 hit
    // points. The negated test below also turns a NaN heat into 0.
    q.heat -= 0.125f;
    if (!(q.heat > 0.0f)) q.heat = 0.0f;
    q.hp += 2;
    if (q.hp > q.hpCeiling) q.hp = q.hpCeiling;
  }
  P(i).actionFrame += 1;
  // Tested after the step, so the update of frame 50 is the last.
  if (P(i).actionFrame > 50) P(i).action = 0;
}

void AccelDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  // Model 0 for frames 0-9, then 2, 3, 4, 3 for two frames each: frame 14 gives (4 / 2) % 4 = 2,
  // so model 4.
  StandingDraw(i, ActionModel(192, f < 10 ? 0 : 2 + Swing(((f - 10) / 2) % 4)));
}

void AccelOffDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  // Model 0 for frames 0-4 and 1 for 5-7, then 2, 3, 4, 3 for three frames each.
  StandingDraw(i, ActionModel(192, f < 8 ? f / 5 : 2 + Swing(((f - 8) / 3) % 4)));
}

void AccelHyperDraw(i32 i) {
  const i32 k = P(i).actionFrame / 5;
  // Five frames a model: 0 to 4 up to frame 24, then 2, 3, 4 in turn, which stays inside the five
  // loaded. Frame 40 gives k = 8 and model 2.
  StandingDraw(i, ActionModel(193, k <= 4 ? k : 2 + (k - 5) % 3));
}

void AccelActionRows() {
  GunRow(192, AccelModelSet, AccelUpdate, AccelDraw);
  GunRow(193, nullptr, AccelHyperUpdate, AccelHyperDraw);
  GunRow(194, nullptr, AccelOffUpdate, AccelOffDraw);
}
