// The last stand of the fourth-difficulty mrn boss: it gathers at the arena's centre behind the
// sky overlay, raises its ring of eight orbiters and holds out through three ever denser stages
// of beams, each begun with a hit stop, before it falls into its defeat.
#include <cmath>

#include "engine/random.h"
#include "game/background/background81.h"
#include "game/boss/boss_frame.h"
#include "game/boss/boss_mrn.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"

namespace {

EnemyRecord& Boss(i32 i) { return EnemyTable[(size_t)i]; }
ObjectHandle Owner(i32 i) { return (ObjectHandle)Boss(i).uniqueId; }

struct OrbiterSetting {
  i32 kind, subStep;
  f32 angle, heading, scaleY, aux, speed;
};

// The hub first, then the seven orbiters; a subStep of 0 keeps one collapsed until a stage
// change opens it.
const OrbiterSetting kOrbiters[8] = {
    {2300, 100, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {2303, 100, -kPi / 3.0f, 0.0f, 0.25f, 0.015f, 400.0f},
    {2305, 0, 0.0f, kPi / 4.0f, 0.95f, -0.0045f, 300.0f},
    {2302, 100, kPi / 2.0f, -kPi / 2.0f, 0.75f, 0.01f, 360.0f},
    {2301, 0, -kPi / 4.0f, -kPi / 3.0f, 0.5f, -0.00125f, 480.0f},
    {2304, 100, 0.0f, kPi / 6.0f, 1.0f, 0.0035f, 450.0f},
    {2306, 100, kPi, kPi / 3.0f, 0.85f, 0.0075f, 540.0f},
    {2307, 0, 0.0f, -kPi / 3.0f, 0.75f, -0.0085f, 600.0f},
};

// The jolt that opens every stage of the survival phase and its end.
void StageJolt() {
  SoundEffectPlay(62);
  BlurSet(100, 164, 1, 0.0f);
  HitStopSet(100);
}

// Every orbiter in the table, not only the ring's own, follows the stage change: half again
// as fast, and opened wider (the kind-2301 orbiter waits for the second change).
void OrbitersSpeedUp(i32 subStep, bool spareKind2301) {
  for (EnemyRecord& e : EnemyTable) {
    if (e.routine != 2300) continue;
    e.aux = e.aux * 1.5f;
    if (!(spareKind2301 && e.kind == 2301)) e.subStep = subStep;
  }
}

void SurvivalBeam(i32 i) {
  const Vector3 at = BossPosition(i);
  const f32 a = GetRandomFloat(-kPi, kPi);
  BeamCreate(8641, &at, a, Owner(i), 0, 2);
  SoundEffectPlayTimed(31, 5);
}

}  // namespace

void MrnOrbiterRing() {
  for (i32 n = 0; n < 8; ++n) {
    const i32 m = gPlayState.hooks.create ? gPlayState.hooks.create(2300) : -1;
    if (m < 0) continue;
    const OrbiterSetting& c = kOrbiters[n];
    // The fields in this order, so the ages are drawn in record order.
    EnemyTable[(size_t)m].kind = c.kind;
    EnemyTable[(size_t)m].subStep = c.subStep;
    if (n > 0) {
      const i32 age = GetRandomInt(0, 360);
      EnemyTable[(size_t)m].age = age;
    }
    EnemyRecord& e = EnemyTable[(size_t)m];
    e.angle = c.angle;
    e.heading = c.heading;
    e.scaleX = 0.0f;
    e.scaleY = c.scaleY;
    e.aux = c.aux;
    e.speed = c.speed;
  }
}

void MrnGathering(i32 i, i32 p) {
  if (Boss(i).stepTimer == 1) {
    MrnGlideTo(i, 0.0f, 0.0f, 300);
    Boss(i).stepTimer = 100;
    Boss(i).hittable = 0;
    gPlayState.bossGaugeShown = 0;
    gBackground81.spaceOn = 1;
  }
  MrnGlide(i);
  Boss(i).aux = 0.0f;
  MrnFacePlayer(i, p);
  if (Boss(i).stepTimer >= 200) {
    Boss(i).routine = 801;
    Boss(i).stepTimer = 0;
    StageJolt();
    SoundEffectPlay(6);
    const Vector3 at = BossPosition(i);
    EffectCreate(901, &at, Boss(i).angle, (i32)Owner(i), 0);
    MrnOrbiterRing();
  }
}

void MrnSurvival(i32 i, i32 p) {
  const i32 t = Boss(i).stepTimer;
  if (t >= 1 && t <= 19) MrnSpray(i);
  if (t < 5000) {
    if (t >= 200 && t % 15 == 0) SurvivalBeam(i);
    if (t >= 1000) {
      Boss(i).stepTimer = 5000;
      StageJolt();
      OrbitersSpeedUp(200, true);
    }
  } else if (t < 10000) {
    if (t >= 5200 && t % 10 == 0) SurvivalBeam(i);
    if (t >= 6200) {
      Boss(i).stepTimer = 10000;
      StageJolt();
      OrbitersSpeedUp(300, false);
    }
  } else if (t < 15000) {
    if (t >= 10200 && t % 5 == 0) SurvivalBeam(i);
    // The end waits while the heroine is held in action 12.
    if (PlayerList[(size_t)p].action != 12 && t >= 11500) {
      for (EnemyRecord& e : EnemyTable)
        if (e.routine == 2300) e.subStep = 900;
      Boss(i).routine = 990;
      Boss(i).stepTimer = 0;
      StageJolt();
      gBackground81.spaceOn = 0;
      PlayerList[(size_t)p].hittable = 0;
    }
  }
}
