// The sb2 core: no pattern table of its own. The base or fortress it hangs on writes an order
// into its subStep (and zeroes its stepTimer); the core plays that attack and goes idle (100).
#include "game/boss/boss_sb2.h"

#include <cmath>

#include "engine/random.h"
#include "game/boss/boss.h"
#include "game/boss/boss_frame.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

namespace {

constexpr i32 kIdle = 100;

// The sprinkler's walking angle, one per difficulty; it carries over from one stage to the next.
f32 g_sprinklerAngle[4] = {0.0f, 0.0f, 0.0f, 0.0f};

i32 Column() { return gPlayState.difficulty < 2 ? (i32)gPlayState.difficulty : 2; }
f32& SprinklerAngle() { return g_sprinklerAngle[gPlayState.difficulty < 3 ? gPlayState.difficulty : 3]; }

EnemyRecord& Core(i32 i) { return EnemyTable[(size_t)i]; }
ObjectHandle Owner(i32 i) { return (ObjectHandle)Core(i).uniqueId; }
Vector3 Pos(i32 i) { return {Core(i).position[0], Core(i).position[1], Core(i).position[2]}; }
Vector3 Around(i32 i, f32 d, f32 a) {
  Vector3 p = Pos(i);
  p.x += d * std::cos(a);
  p.y += d * std::sin(a);
  return p;
}
f32 Aim(i32 i) { return EnemyAngleToPlayer(ManualPlayerId, i); }
void Done(i32 i) {
  Core(i).subStep = kIdle;
  Core(i).stepTimer = 0;
}

// 300 and 310: lasers around the core on a walking angle; 310 aims each one anew near the
// heroine (the walk is still drawn, so the sequence of draws is the same).
void Sprinkler(i32 i, bool aimed) {
  static const i32 kEvery[3] = {10, 8, 6};
  static const f32 kSpread[3] = {0.5f, 0.65f, 0.75f};
  const i32 c = Column();
  const i32 t = Core(i).stepTimer;
  if (t >= 0 && t <= 200 && t % kEvery[c] == 0) {
    f32& a = SprinklerAngle();
    if (t == 0) {
      a = Aim(i);
    } else {
      const f32 walk = GetRandomFloat(-0.25f, 2.0f);
      a = a + walk;
    }
    if (aimed) {
      const f32 w = GetRandomFloat(-kSpread[c], kSpread[c]);
      a = Aim(i) + w;
    }
    const f32 d = GetRandomFloat(120.0f, 220.0f);
    const Vector3 p = Around(i, d, a);
    LaserCreate(7300, &p, a, Owner(i), 2);
  }
  if (t == 300) Done(i);
}

// The direction of a mine's point on frame t; each difficulty keeps its own grouping.
f32 SpiralAngle(i32 column, i32 t, f32 c) {
  const f32 tau = 2.0f * kPi;
  const f32 half = kPi / 2.0f;
  const f32 ft = (f32)t;
  switch (column) {
    case 0:
      if (t % 10 == 0) return c + ((150.0f - ft) / 50.0f * tau - half);
      return c - ((155.0f - ft) / 50.0f * tau - half);
    case 1:
      if (t % 6 == 0) return c + (150.0f - ft) / 50.0f * tau - half;
      return c - (153.0f - ft) / 50.0f * tau - half;
    default:
      if (t % 4 == 0) return c + (150.0f - ft) / 50.0f * tau - half;
      return c - (152.0f - ft) / 50.0f * tau - half;
  }
}

// 410: mines thrown out from the core, each carried to a point on a spiral around it.
void MineSpiral(i32 i) {
  static const i32 kEvery[3] = {5, 3, 2};
  static const i32 kCooldown[3] = {5, 6, 6};
  const i32 c = Column();
  const i32 t = Core(i).stepTimer;
  if (t == 1) Core(i).angle = Aim(i);
  if (t >= 100 && t <= 150 && t % kEvery[c] == 0) {
    const f32 a = SpiralAngle(c, t, Core(i).angle);
    f32 d = 0.0f;
    if (c == 0) {
      const f32 r = GetRandomFloat(-100.0f, 100.0f);
      d = 350.0f - r;
    } else if (c == 1) {
      const f32 r = GetRandomFloat(-100.0f, 100.0f);
      d = 400.0f - r;
    } else {
      const f32 r = GetRandomFloat(-150.0f, 150.0f);
      d = 400.0f - r;
    }
    const Vector3 point = Around(i, d, a);
    const i32 m = MissileCreate(Pos(i), 7200, 0.0f, Owner(i), 2);
    // Drawn whether or not the mine was made, so one refusal does not shift later draws.
    const f32 heading = GetRandomFloat(-kPi, kPi);
    const f32 speed = GetRandomFloat(0.0f, 10.0f);
    if (m >= 0) {
      MissileRecord& mine = MissileList[(size_t)m];
      mine.heading = heading;
      mine.speed = speed + 10.0f;
      mine.anchorPoint.x = point.x;
      mine.anchorPoint.y = point.y;
    }
    SoundEffectPlayTimed(16, kCooldown[c]);
  }
  if (t == 200) Done(i);
}

// 200: lasers aimed near the heroine, set back from the core along its facing.
void Salvo(i32 i) {
  static const i32 kEvery[3] = {16, 12, 8};
  const i32 t = Core(i).stepTimer;
  if (t >= 100 && t <= 300 && t % kEvery[Column()] == 0) {
    const f32 spread = GetRandomFloat(-0.75f, 0.75f);
    const f32 a = Aim(i) + spread;
    const f32 d = GetRandomFloat(150.0f, 250.0f);
    Vector3 p = Around(i, d, a);
    const f32 c = Core(i).angle;
    p.x -= 150.0f * std::cos(c);
    p.y -= 150.0f * std::sin(c);
    LaserCreate(7300, &p, a, Owner(i), 2);
  }
  if (t == 300) Done(i);
}

// 900: a storm of beams around the core, then the great laser and the slow motion.
void Storm(i32 i) {
  const i32 t = Core(i).stepTimer;
  if (t >= 10 && t <= 150 && t % 2 == 0) {
    const f32 r = GetRandomFloat(150.0f, 500.0f);
    const f32 b = GetRandomFloat(-kPi, kPi);
    const Vector3 p = Around(i, r, b);
    const f32 angle = GetRandomFloat(-kPi, kPi);
    const i32 beam = BeamCreate(7000, &p, angle, Owner(i), 0, 2);
    const f32 speed = GetRandomFloat(10.0f, 30.0f);
    if (beam >= 0) BeamList[(size_t)beam].speed = speed;
  }
  if (t == 150) {
    const Vector3 p = Pos(i);
    LaserCreate(Column() == 2 ? 7391 : 7390, &p, Core(i).angle, Owner(i), 2);
    SoundEffectPlay(17);
    SlowSet(200);
  }
  if (t >= 500) Done(i);
}

}  // namespace

i32 BossAiSb2(i32 i) {
  if (BossFindPlayer() < 0) return i;
  switch (Core(i).routine) {
    case 1010:
      switch (Core(i).subStep) {
        case 300: Sprinkler(i, false); break;
        case 310: Sprinkler(i, true); break;
        case 410: MineSpiral(i); break;
        default: break;
      }
      break;
    case 5100:
      switch (Core(i).subStep) {
        case 200: Salvo(i); break;
        case 900: Storm(i); break;
        default: break;
      }
      // The core itself opens the last phase once its hit points run low, idle or not.
      if (Core(i).hp < 5000 && gPlayState.phase == 2) gPlayState.phase = 3;
      break;
    default: break;
  }
  return i;
}
