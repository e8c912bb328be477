// The sham boss: it moves about the arena summoning fighters beside itself, and enters, leaves
// and falls through its story and battle routines.
#include "game/boss/boss_sham.h"

#include <algorithm>
#include <cmath>

#include "engine/random.h"
#include "game/boss/boss.h"
#include "game/boss/boss_frame.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/play_hud.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

namespace {

// The difficulty column of the tables; the fourth difficulty plays the third's.
i32 Column() { return std::min<i32>((i32)gPlayState.difficulty, 2); }

// The reference holds only until something is created or erased, since either can move the table.
// Code that summons copies what it needs first.
EnemyRecord& Boss(i32 i) { return EnemyTable[(size_t)i]; }
PlayerRecord& Heroine(i32 p) { return PlayerList[(size_t)p]; }
// The unique id as a plain integer, for effects and particles; the beam, missile and laser calls
// cast it.
i32 Owner(i32 i) { return Boss(i).uniqueId; }
i32 Frame(i32 i) { return Boss(i).stepTimer; }
// Only marks the pattern as finished. The entry function sees the -1 after its switch and chooses
// the next pattern in the same call.
void End(i32 i) { Boss(i).routine = -1; }
f32 DistanceTo(i32 i, f32 tx, f32 ty) {
  const f32 a[2] = {Boss(i).position[0], Boss(i).position[1]};
  const f32 b[2] = {tx, ty};
  return PointDistance(a, b);
}

// ---- The operations -------------------------------------------------------------------------

void ShamFacePlayer(i32 i, i32 p) { Boss(i).angle = Boss(i).position[0] <= Heroine(p).position.x ? 0.0f : kPi; }
// Moves along heading and leaves angle alone, so the facing is always set separately.
void ShamStep(i32 i) {
  EnemyRecord& e = Boss(i);
  e.position[0] += std::cos(e.heading) * e.speed;
  e.position[1] += std::sin(e.heading) * e.speed;
}
// The set-up moves the pattern frame to end - n, so the move runs n + 1 frames.
void ShamFlyTo(i32 i, i32 p, f32 tx, f32 ty, i32 n, i32 end) {
  if (Frame(i) == 1) {
    Boss(i).heading = std::atan2(ty - Boss(i).position[1], tx - Boss(i).position[0]);
    Boss(i).speed = DistanceTo(i, tx, ty) / (f32)n;
    // Moving the frame lets every flight finish on the same number, however long it lasts. A
    // caller must read Frame(i) again afterwards, as a copy taken earlier still says 1.
    Boss(i).stepTimer = end - n;
  }
  ShamStep(i);
  ShamFacePlayer(i, p);
}
struct Target {
  f32 x, y;
};
// Stays on its own side (x <= 0 counts as the left) and swaps halves vertically.
Target ShamPickSideTarget(i32 i) {
  Target t;
  // A boss at (50, -20) gets x from 80 to 240 and y from 60 to 180: the same side, the other half.
  // The smallest offset, 80 across or 60 up, keeps the target clear of both centre lines.
  t.x = GetRandomFloat(-80.0f, 80.0f);
  t.x += Boss(i).position[0] <= 0.0f ? -160.0f : 160.0f;
  t.y = GetRandomFloat(-60.0f, 60.0f);
  t.y += Boss(i).position[1] <= 0.0f ? 120.0f : -120.0f;
  return t;
}
void ShamSpray(i32 i) {
  const Vector3 at = BossPosition(i);
  for (i32 n = 0; n < 6; ++n) {
    const f32 roll = GetRandomFloat(0.0f, 100.0f);
    const i32 type = roll >= 50.0f ? 21 : 20;
    // The jitter is at most one sixth of a turn, so each of the six effects stays within its own
    // 60-degree sector and the spray covers the whole circle.
    const f32 jitter = GetRandomFloat(0.0f, kPi / 3.0f);
    EffectCreate(type, &at, (f32)n * kPi / 3.0f + jitter, Owner(i), 0);
  }
}
void ShamSpawnFighter(i32 i, f32 r) {
  // The point and the owner are settled before the creation: the draws are spent even when no
  // fighter is made, and the boss is not read after the table may have moved.
  f32 x = GetRandomFloat(-r, r);
  x += Boss(i).position[0];
  f32 y = GetRandomFloat(-r, r);
  y += Boss(i).position[1];
  const i32 owner = Owner(i);
  const i32 m = gPlayState.hooks.create ? gPlayState.hooks.create(3100) : -1;
  if (m < 0) return;
  // Written at once, by the index the creation gave: a later creation may move the table.
  EnemyRecord& f = EnemyTable[(size_t)m];
  f.position[0] = x;
  f.position[1] = y;
  f.routine = 3100;
  f.subStep = 100;
  f.scaleX = 0.0f;
  const Vector3 at = {f.position[0], f.position[1], f.position[2]};
  EffectCreate(130, &at, 0.0f, owner, 0);
  SoundEffectPlay(48);
}

void ShamAimAtPlayer(i32 i, i32 p) {
  // The full direction to her, used to aim volleys, where ShamFacePlayer gives only 0 or pi.
  Boss(i).angle = std::atan2(Heroine(p).position.y - Boss(i).position[1], Heroine(p).position.x - Boss(i).position[0]);
}
// A beam homing on the heroine (kind 4901 unless told); `fast` speeds it up by a drawn factor.
void ShamHomingShot(i32 i, i32 p, const Vector3& at, bool fast, i32 kind = 4901) {
  const f32 a = GetRandomFloat(-kPi, kPi);
  const i32 b = BeamCreate(kind, &at, a, (ObjectHandle)Owner(i), 0, 2);
  if (fast) {
    // Drawn even if the beam was refused, but only for a fast shot, so `fast` changes how many
    // draws a shot takes. The factor multiplies the speed the beam was created with.
    const f32 k = GetRandomFloat(1.25f, 2.0f);
    if (b >= 0) BeamList[(size_t)b].speed *= k;
  }
  // The beam leaves in a random direction and is handed the heroine's id, not her position, as its
  // target.
  if (b >= 0) BeamList[(size_t)b].target = (ObjectHandle)Heroine(p).id;
  SoundEffectPlay(30);
}

// ---- Shot patterns --------------------------------------------------------------------------

struct ScatterShots {
  // Both ends are included. The pattern tests the frame itself against `every`, not its distance
  // from `first`, so `first` should be a multiple of `every`.
  i32 first, last, every;
  f32 r;
};
// One row per difficulty column, giving 5, 6 and 8 shots over wider and wider squares.
const ScatterShots kScatter[3] = {{5, 25, 5, 100.0f}, {4, 24, 4, 120.0f}, {3, 24, 3, 150.0f}};

// One homing shot from a point drawn within r of the boss, x first, marked by an effect.
void ScatterShot(i32 i, i32 p, f32 r, bool fast) {
  f32 x = GetRandomFloat(-r, r);
  x += Boss(i).position[0];
  f32 y = GetRandomFloat(-r, r);
  y += Boss(i).position[1];
  const Vector3 at = {x, y, Boss(i).position[2]};
  // The same draws as ShamHomingShot, after the two for the point: angle, then the speed factor if
  // fast.
  const f32 a = GetRandomFloat(-kPi, kPi);
  const i32 b = BeamCreate(4901, &at, a, (ObjectHandle)Owner(i), 0, 2);
  if (fast) {
    const f32 k = GetRandomFloat(1.25f, 2.0f);
    if (b >= 0) BeamList[(size_t)b].speed *= k;
  }
  EffectCreate(140, &at, 0.0f, Owner(i), 0);
  if (b >= 0) BeamList[(size_t)b].target = (ObjectHandle)Heroine(p).id;
  SoundEffectPlay(30);
}
void ScatterPattern(i32 i, i32 p, const ScatterShots& s, bool fast, i32 end) {
  const i32 t = Frame(i);
  // Aimed once; the boss keeps this angle while the shots appear.
  if (t == 1) ShamAimAtPlayer(i, p);
  if (t >= s.first && t <= s.last && t % s.every == 0) ScatterShot(i, p, s.r, fast);
  if (t >= end) End(i);
}
void Pattern100(i32 i, i32 p) { ScatterPattern(i, p, kScatter[Column()], Column() == 2, 30); }

// Crosses to the other side, shedding homing shots on the pattern frame's multiples.
void Pattern200(i32 i, i32 p) {
  if (Frame(i) == 1) {
    f32 tx = GetRandomFloat(-80.0f, 80.0f);
    // A boss at or left of the centre goes to x between 120 and 280, one on the right to between
    // -280 and -120.
    tx += Boss(i).position[0] <= 0.0f ? 200.0f : -200.0f;
    const f32 ty = GetRandomFloat(-200.0f, 200.0f);
    i32 n = GetRandomInt(0, 100);
    n += 100;
    Boss(i).heading = std::atan2(ty - Boss(i).position[1], tx - Boss(i).position[0]);
    Boss(i).speed = DistanceTo(i, tx, ty) / (f32)n;
    // With n drawn from 100 to 200, the pattern starts at frame 300 to 400 and still ends at 500.
    Boss(i).stepTimer = 500 - n;
  }
  ShamStep(i);
  static const i32 kEvery[3] = {50, 40, 30};
  // Uses the moved frame, in the set-up call too. With n = 150 the first column starts at 350 and
  // fires there and then, and again at 400, 450 and 500.
  if (Frame(i) % kEvery[Column()] == 0) ShamHomingShot(i, p, BossPosition(i), Column() == 2);
  ShamFacePlayer(i, p);
  if (Frame(i) >= 500) End(i);
}

struct Muzzle {
  // Offsets from the boss's angle, `a` for where the missile starts and `b` for its direction,
  // then `v`, the turn it makes each frame.
  f32 a, b, v;
};
void MissileVolley(i32 i, Muzzle m) {
  const f32 angle = Boss(i).angle + m.a;
  // The missile starts 50 units from the boss, on the side chosen by `a`.
  const Vector3 at = {Boss(i).position[0] + std::cos(angle) * 50.0f, Boss(i).position[1] + std::sin(angle) * 50.0f,
                      Boss(i).position[2]};
  const i32 k = MissileCreate(at, 4950, Boss(i).angle + m.b, (ObjectHandle)Owner(i), 2);
  if (k >= 0) MissileList[(size_t)k].workValue2 = m.v;  // the turn added to its heading each frame
  SoundEffectPlay(31);
}
void Pattern300(i32 i, i32 p) {
  const i32 t = Frame(i);
  // The volleys at 30 and 40 still use the angle taken at frame 20.
  if (t == 1 || t == 10 || t == 20) ShamAimAtPlayer(i, p);
  const Muzzle upper = {2.4f, 0.5f, -0.0125f};
  const Muzzle lower = {-2.4f, -0.5f, 0.0125f};
  // With the shared pair further down, the columns fire 4, 6 and 6 missiles. The last column sends
  // three at frame 10, two of them turning the opposite way to the pair used by the others.
  const i32 c = Column();
  if (t == 10) {
    if (c == 2) {
      MissileVolley(i, {2.4f, 0.5f, 0.0125f});
      MissileVolley(i, {-2.4f, -0.5f, -0.0125f});
    } else {
      MissileVolley(i, upper);
    }
  }
  if (t == 20 && c < 2) MissileVolley(i, lower);
  if (t == 30 && c >= 1) MissileVolley(i, {0.75f, 1.0f, -0.0125f});
  if (t == 30 && c == 2) MissileVolley(i, {-0.75f, -1.0f, 0.0125f});
  if (t == 40 && c == 1) MissileVolley(i, {-0.75f, -1.0f, 0.0125f});
  // Every difficulty adds these after its own, so the lower ones leave doubled: kept as the
  // fight has always played.
  if (t == 10) MissileVolley(i, upper);
  if (t == 20) MissileVolley(i, lower);
  if (t >= 50) End(i);
}

void Pattern700(i32 i, i32 p) {
  const i32 t = Frame(i);
  if (t == 1) {
    ShamAimAtPlayer(i, p);
    SoundEffectPlay(6);
  }
  // Each laser is preceded by its effect at the same point, and the last leaves the pattern 60
  // frames to play out.
  if (t == 10 || t == 50 || t == 90) {
    const Vector3 at = BossPosition(i);
    EffectCreate(120, &at, kPi / 2.0f, Owner(i), 0);
    LaserCreate(4900, &at, 0.0f, (u32)Owner(i), 2);
    SoundEffectPlay(31);
  }
  if (t >= 150) End(i);
}

// ---- Summoning patterns --------------------------------------------------------------------

// Makes a minion through the stage; -1 when the stage made none. Its fields are written at once
// by the index returned, since the next creation may move the table.
i32 Minion(i32 kind) { return gPlayState.hooks.create ? gPlayState.hooks.create(kind) : -1; }

void WaveEnemy(i32 i, f32 dy) {
  // Owner and place are read before the creation, after which the boss's record may have moved.
  const i32 owner = Owner(i);
  const f32 x = Boss(i).position[0];
  const f32 y = Boss(i).position[1] + dy;
  const i32 m = Minion(30);
  if (m < 0) return;
  EnemyRecord& e = EnemyTable[(size_t)m];
  // A summoned enemy is worth no score and no reward.
  e.score = 0;
  e.reward = 0;
  e.routine = 300;
  e.angle = 0.0f;
  e.heading = 0.0f;
  e.position[0] = x;
  e.position[1] = y;
  const Vector3 at = {e.position[0], e.position[1], e.position[2]};
  EffectCreate(130, &at, 0.0f, owner, 0);
}
void Pattern400(i32 i, i32 p) {
  const i32 t = Frame(i);
  if (t == 1) ShamAimAtPlayer(i, p);
  if (t == 10) {
    WaveEnemy(i, -100.0f);
    WaveEnemy(i, 100.0f);
    SoundEffectPlay(48);
  }
  if (t >= 50) End(i);
}

struct FighterWave {
  i32 first, last, every;
  f32 r;
};
void Pattern410(i32 i, i32 p) {
  // Gives 4, 5 and 6 fighters by column: frames 12 to 48, 10 to 50 and 8 to 48.
  static const FighterWave kWave[3] = {{12, 48, 12, 100.0f}, {10, 50, 10, 120.0f}, {8, 48, 8, 150.0f}};
  const i32 t = Frame(i);
  if (t == 1) ShamAimAtPlayer(i, p);
  const FighterWave& w = kWave[Column()];
  if (t >= w.first && t <= w.last && t % w.every == 0) ShamSpawnFighter(i, w.r);
  if (t >= 60) End(i);
}

void SummonOpening(i32 i, i32 p) {
  if (Frame(i) == 1) {
    ShamAimAtPlayer(i, p);
    SoundEffectPlay(6);
  }
  // Limits the spray to frames 1 to 9, just before the summoning at frame 10.
  if (Frame(i) >= 1 && Frame(i) <= 9) ShamSpray(i);
}
struct Ring {
  // Cells along one side of the square.
  i32 n;
  // Half the width of the grid, (n - 1) * 20 at a spacing of 40: 220 for 12 cells, 180 for 10, 140
  // for 8. Any other value puts the cage off its centre.
  f32 c;
  i32 routine;
};
// The border cells of an n by n grid around the core, at twice their final spacing.
void CageWalls(i32 core, Ring r, i32 event) {
  for (i32 row = 0; row < r.n; ++row) {
    for (i32 col = 0; col < r.n; ++col) {
      // Skips the inside, leaving 4n - 4 walls: 44 for a side of 12 and 36 for a side of 10.
      if (row != 0 && col != 0 && row != r.n - 1 && col != r.n - 1) continue;
      const i32 m = Minion(event);
      if (m < 0) continue;
      EnemyRecord& w = EnemyTable[(size_t)m];
      w.routine = r.routine;
      w.angle = 0.0f;
      w.heading = 0.0f;
      w.speed = 0.0f;
      w.scaleY = 0.0f;
      w.scaleX = 2.0f;
      // With n = 12 the columns run from 0 * 40 - 220 = -220 to 11 * 40 - 220 = 220. The offset is
      // stored twice, in jointOffset and in position.
      w.jointOffset[0] = w.position[0] = (f32)col * 40.0f - r.c;
      w.jointOffset[1] = w.position[1] = (f32)row * 40.0f - r.c;
      w.parentId = core;
    }
  }
}
void Pattern500(i32 i, i32 p) {
  SummonOpening(i, p);
  if (Frame(i) == 10) {
    const i32 m = Minion(2000);
    // The walls need a parent, so without a core no cage is built, and the two draws for its place
    // are not made either.
    if (m >= 0) {
      EnemyTable[(size_t)m].routine = 2000;
      const f32 x = GetRandomFloat(-200.0f, 200.0f);
      EnemyTable[(size_t)m].position[0] = x;
      const f32 y = GetRandomFloat(-200.0f, 200.0f);
      EnemyTable[(size_t)m].position[1] = y;
      // Copied before the walls are created, so the cage does not depend on where the core's
      // record lies afterwards.
      const i32 core = EnemyTable[(size_t)m].uniqueId;
      switch (Column()) {
        case 0: CageWalls(core, {12, 220.0f, 2010}, 2010); break;
        case 1: CageWalls(core, {10, 180.0f, 2010}, 2010); break;
        // The hardest column nests two cages around one core, 36 walls outside and 28 inside, the
        // inner ones with routine 2011.
        default:
          CageWalls(core, {10, 180.0f, 2010}, 2010);
          CageWalls(core, {8, 140.0f, 2011}, 2010);
          break;
      }
    }
  }
  if (Frame(i) >= 50) End(i);
}

// One ring of shards flying out from the boss; the angles are i / div * pi + offset.
void ShardRing(i32 i, i32 div, f32 offset, f32 speed, i32 event = 2010) {
  // Makes twice `div` shards, covering the circle from -pi up to but not including pi, so no
  // direction is doubled: div = 8 gives 16 shards 22.5 degrees apart.
  for (i32 k = -div; k < div; ++k) {
    const f32 a = (f32)k / (f32)div * kPi + offset;
    // Read anew for every shard, since the previous creation may have moved the boss's record.
    const Vector3 at = BossPosition(i);
    const i32 m = Minion(event);
    if (m < 0) continue;
    EnemyRecord& e = EnemyTable[(size_t)m];
    e.routine = 2130;
    e.angle = a;
    e.heading = a;
    e.speed = speed;
    e.aux = 1.5f;
    e.scaleY = 0.0f;
    e.scaleX = 1.0f;
    e.position[0] = at.x;
    e.position[1] = at.y;
    e.position[2] = at.z;
  }
}
void Pattern550(i32 i, i32 p) {
  SummonOpening(i, p);
  const i32 c = Column();
  if (Frame(i) == 10) {
    if (c == 0) ShardRing(i, 8, 0.0f, 5.0f);
    if (c == 1) ShardRing(i, 10, 0.0f, 5.0f);
    if (c == 2) {
      ShardRing(i, 8, 0.0f, 7.0f);
      // An offset of pi/16 is half the gap between shards, so the slower ring flies through the
      // openings of the faster one.
      ShardRing(i, 8, kPi / 16.0f, 4.0f);
    }
  }
  static const i32 kEnd[3] = {60, 90, 120};
  if (Frame(i) >= kEnd[c]) End(i);
}

// ---- Shard barrages -------------------------------------------------------------------------

struct Launch {
  i32 routine;
  // Launches are written as brace lists, so the order is part of the contract: routine, angle,
  // heading, speed, aux.
  f32 angle, heading, speed, aux;
};
// One shard: the launch fields in their order, then its place (x and y only). Its index, or -1.
i32 Shard(Launch l, f32 x, f32 y, i32 event = 2010) {
  // The height stays as the creation left it; a caller that wants the boss's height writes
  // position[2] through the returned index.
  const i32 m = Minion(event);
  if (m < 0) return m;
  EnemyRecord& e = EnemyTable[(size_t)m];
  e.routine = l.routine;
  e.angle = l.angle;
  e.heading = l.heading;
  e.speed = l.speed;
  e.aux = l.aux;
  e.scaleY = 0.0f;
  e.scaleX = 1.0f;
  e.position[0] = x;
  e.position[1] = y;
  return m;
}
void ShamSummonStart(i32 i, bool blur) {
  SoundEffectPlay(6);
  if (blur) BlurSet(100, 100, 2, 0.0f);
  const Vector3 at = BossPosition(i);
  EffectCreate(25, &at, 0.0f, Owner(i), 0);
}

// The opening of a summoning pattern with the blur: level at frame 1, the spray below frame 10.
void ShamSummonOpening(i32 i, i32 t) {
  if (t == 1) {
    Boss(i).heading = 0.0f;
    Boss(i).angle = 0.0f;
    ShamSummonStart(i, true);
  }
  if (t < 10) ShamSpray(i);
}
void ShamReposition(i32 i, f32 divisor) {
  // The divisor is the number of frames the move takes. Only heading and speed are set here; the
  // caller has to run ShamStep every frame.
  const Target t = ShamPickSideTarget(i);
  Boss(i).heading = std::atan2(t.y - Boss(i).position[1], t.x - Boss(i).position[0]);
  Boss(i).speed = DistanceTo(i, t.x, t.y) / divisor;
}
void ShamDismissKind3000() {
  for (EnemyRecord& e : EnemyTable) {
    // Matches on the routine field over the whole table, whoever summoned the record, and restarts
    // its timer along with the new subStep.
    if (e.routine != 3000) continue;
    e.subStep = 900;
    e.stepTimer = 0;
  }
}
void BarrageOpening(i32 i, i32 p, bool blur) {
  if (Frame(i) == 1) {
    ShamAimAtPlayer(i, p);
    // The aim is taken on frame 1 only; `blur` is false just for the short barrage of Pattern650.
    ShamSummonStart(i, blur);
  }
  if (Frame(i) < 10) ShamSpray(i);
}
// Fighters and the two repositionings shared by the rows and the columns.
void BarrageMoves(i32 i, i32 p, i32 every) {
  const i32 t = Frame(i);
  // The frames are multiples of `every` from 50 on: 75 gives five fighters, 50 gives eight and 35
  // gives ten.
  if (t >= 50 && t <= 400 && t % every == 0) ShamSpawnFighter(i, 100.0f);
  // A divisor of 200 matches the gap between the two frames. The move begun at 100 has taken its
  // 200 steps by frame 299, and the next begins at 300. Before frame 100 the boss holds its place.
  if (t == 100 || t == 300) ShamReposition(i, 200.0f);
  if (t >= 100) {
    ShamStep(i);
    ShamFacePlayer(i, p);
  }
}

const i32 kFighterEvery[3] = {75, 50, 35};

void Pattern600(i32 i, i32 p) {
  BarrageOpening(i, p, true);
  const i32 t = Frame(i);
  const i32 c = Column();
  if (t >= 30 && t <= 400 && t % 25 == 0) {
    // Turns her height into a row of 40 units: y = 0 gives 240 / 40 = row 6, which lies at 6 * 40
    // - 220 = 20.
    const i32 aimed = (i32)(Heroine(p).position.y + 240.0f) / 40;
    i32 v = GetRandomInt(0, 11);
    if (t % 100 == 0) v = aimed;
    if (c >= 1) {
      // A second draw replaces the first in the two harder columns, so those use two draws a
      // volley. Its range from c to 10 keeps every row from v - c to v + 1 within 0 to 11.
      v = GetRandomInt(c, 10);
      // Repeated because the draw above has overwritten the aimed row. One volley in four, on the
      // multiples of 100, goes to the heroine's row.
      if (t % 100 == 0) v = aimed;
    }
    // A wall of 2, 3 or 4 neighbouring rows by column, starting left of the arena and flying
    // right.
    for (i32 k = -c; k <= 1; ++k) Shard({2110, 0.0f, 0.0f, 10.0f, 4.0f}, -500.0f, (f32)(v + k) * 40.0f - 220.0f);
  }
  BarrageMoves(i, p, kFighterEvery[c]);
  if (t >= 500) End(i);
}

void Pattern610(i32 i, i32 p) {
  BarrageOpening(i, p, true);
  const i32 t = Frame(i);
  const i32 c = Column();
  if (t >= 20 && t <= 400 && t % 20 == 0) {
    // With c shards to the right of v and one to its left, these limits keep a drawn wall in
    // columns 0 to 15, which is x from -300 to 300.
    i32 v = GetRandomInt(1, 15 - c);
    // Every fourth wall falls on the heroine's column: x = 0 gives 320 / 40 = 8, at x = 20.
    if (t % 80 == 0) v = (i32)(Heroine(p).position.x + 320.0f) / 40;
    for (i32 k = -1; k <= c; ++k) Shard({2120, 0.0f, -kPi / 2.0f, 7.5f, 4.5f}, (f32)(v + k) * 40.0f - 300.0f, 360.0f);
  }
  BarrageMoves(i, p, kFighterEvery[c]);
  if (t >= 500) End(i);
}

void Pattern650(i32 i, i32 p) {
  BarrageOpening(i, p, false);
  const i32 t = Frame(i);
  static const i32 kGap[3] = {8, 5, 3};
  static const i32 kShot[3] = {40, 30, 20};
  const i32 c = Column();
  for (i32 col = 0; col < 16; ++col) {
    const i32 at = 100 + col * kGap[c];
    // Each column is used twice, 90 frames apart. With a gap of 8, column 0 fires at frames 10 and
    // 100 and column 15 at 130 and 220, so the second sweep starts before the first has finished.
    if (t != at - 90 && t != at) continue;
    // Even columns fall from above and odd ones rise from below, so neighbours cross.
    const bool above = col % 2 == 0;
    Shard({2120, 0.0f, above ? -kPi / 2.0f : kPi / 2.0f, 7.5f, 4.5f}, (f32)col * 40.0f - 300.0f, above ? 300.0f : -300.0f);
  }
  if (t >= 20 && t <= 140 && t % kShot[c] == 0) ShamHomingShot(i, p, BossPosition(i), false);
  if (t >= 250) End(i);
}

void Pattern690(i32 i, i32 p) {
  const i32 t = Frame(i);
  ShamSummonOpening(i, t);
  static const i32 kSpray[3] = {5, 4, 3};
  static const i32 kShot[3] = {50, 30, 25};
  static const i32 kFighter[3] = {80, 75, 50};
  const i32 c = Column();
  if (t >= 50 && t <= 800 && t % kSpray[c] == 0) {
    const f32 a = GetRandomFloat(-kPi, kPi);
    const Vector3 at = BossPosition(i);
    // Angle and heading share one draw, so the shard points the way it flies.
    const i32 m = Shard({2130, a, a, 7.5f, 2.5f}, at.x, at.y);
    if (m >= 0) EnemyTable[(size_t)m].position[2] = at.z;  // the spray takes the boss's height too
  }
  if (t >= 50 && t <= 800 && t % kShot[c] == 0) ShamHomingShot(i, p, BossPosition(i), false);
  // Fighters stop at 600 while the shards and shots go on to 800.
  if (t >= 50 && t <= 600 && t % kFighter[c] == 0) ShamSpawnFighter(i, 100.0f);
  // The dismissal comes 100 frames before the end, leaving time for it to play out before the next
  // pattern.
  if (t == 900) ShamDismissKind3000();
  if (t >= 1000) End(i);
}

// ---- Movement -------------------------------------------------------------------------------

struct FighterFrames {
  i32 first, last, every;
  f32 r;
};
// Three, four and six fighters by column, if the flight is long enough to pass through all of the
// frames.
const FighterFrames kFighters[3] = {{120, 240, 60, 100.0f}, {100, 250, 50, 100.0f}, {120, 270, 30, 150.0f}};

void Pattern10(i32 i, i32 p, bool fighters) {
  if (Frame(i) == 1) {
    const Target t = ShamPickSideTarget(i);
    i32 n = GetRandomInt(0, 100);
    n += 100;
    // The drawn length of 100 to 200 starts the pattern at frame 200 down to 100.
    ShamFlyTo(i, p, t.x, t.y, n, 300);
  } else {
    ShamStep(i);
    ShamFacePlayer(i, p);
  }
  // Read after the set-up has moved the frame. In the first column a flight of 100 starts at frame
  // 200 and summons only at 240, while one of 200 starts at 100 and summons at 120, 180 and 240.
  const i32 t = Frame(i);
  const FighterFrames& f = kFighters[Column()];
  if (fighters && t >= f.first && t <= f.last && t % f.every == 0) ShamSpawnFighter(i, f.r);
  if (t >= 300) End(i);
}
void FlyToPattern(i32 i, i32 p, f32 tx, f32 ty) {
  // The frame jumps from 1 to 250, so the pattern lasts about 50 frames, whatever the distance.
  ShamFlyTo(i, p, tx, ty, 50, 300);
  if (Frame(i) >= 300) End(i);
}

// ---- Entry, exit and defeat -----------------------------------------------------------------

void Entry(i32 i) {
  // Sinks one unit a call and then stays. The routine is not changed here, so the boss remains in
  // its entry until something else gives it an order.
  if (Boss(i).position[1] > 0.0f) Boss(i).position[1] -= 1.0f;
}
void Appear(i32 i) {
  const i32 t = Frame(i);
  // Past frame 150 the boss keeps the place it has reached.
  if (t > 150) return;
  const f32 k = (f32)(150 - t) / 150.0f;  // a float division: the path is a smooth parabola
  Boss(i).position[0] += 1.5f;
  // Falls quickly at first and levels out: 300 at frame 0, 75 at frame 75 and 0 at frame 150.
  Boss(i).position[1] = k * k * 300.0f;
}
// The one routine that erases the boss: nothing of it is touched after the erase.
i32 Leave(i32 i) {
  EnemyRecord& e = Boss(i);
  // The climb speeds up by 0.05 each frame while the sideways drift stays steady, so the path
  // curves upward.
  e.speed += 0.05f;
  e.position[0] -= 1.5f;
  e.position[1] += e.speed;
  // The margin of 100 lets the boss get well outside the view before its record goes.
  if (GameInView(e.position, 100.0f)) return i;
  EnemyTable.erase(EnemyTable.begin() + i);
  // Erasing moves the following records down one, so slot i now holds the next enemy. Returning i
  // - 1 lets a caller that adds one visit it instead of skipping it.
  return i - 1;
}
void StoryDefeat(i32 i, i32 p) {
  if (Frame(i) == 1) {
    Boss(i).heading = std::atan2(0.0f - Boss(i).position[1], -100.0f - Boss(i).position[0]);
    // Speed for 100 steps, the first in this same call, so the boss stands at (-100, 0) when frame
    // 100 hands over.
    Boss(i).speed = DistanceTo(i, -100.0f, 0.0f) / 100.0f;
  }
  ShamStep(i);
  ShamFacePlayer(i, p);
  // BossAiSham has no case for 980, so from here the boss stands still.
  if (Frame(i) == 100) Boss(i).routine = 980;
}
void BattleDefeat(i32 i) {
  const i32 t = Frame(i);
  if (t == 1) BossDefeatBlast(i);
  if (t == 101) {
    BossDefeatShards(i);
    // The ring at n/20 of a turn taken in that order: it rounds apart from the shared ring.
    const Vector3 at = BossPosition(i);
    // The owner and the position are read once, and all twenty particles share them, 18 degrees
    // apart.
    const i32 owner = Owner(i);
    for (i32 n = 0; n < 20; ++n) ParticleCreate(0, 5, owner, 1004, &at, (f32)n / 20.0f * 2.0f * kPi);
    SoundEffectPlay(11);
  }
  // At or past: the frames run on while the heroine is missing.
  if (t >= 300) Boss(i).routine = 999;
}

// ---- The fourth difficulty ------------------------------------------------------------------
// The battle of stage 13 at difficulty 3 plays the patterns it shares at difficulty-2 strength
// (Column() stops at 2) and mixes guard shards (event 2020), which take hits but no damage,
// into most of its minion patterns.

const ScatterShots kVariantScatter = {3, 30, 3, 150.0f};

void VariantPattern700(i32 i, i32 p) {
  const i32 t = Frame(i);
  if (t == 1) {
    ShamAimAtPlayer(i, p);
    SoundEffectPlay(6);
  }
  if (t == 10 || t == 50 || t == 90 || t == 20 || t == 60 || t == 100) {
    const Vector3 at = BossPosition(i);
    EffectCreate(120, &at, kPi / 2.0f, Owner(i), 0);
    // Frames 20, 60 and 100 are multiples of 20 and fire the second kind; 10, 50 and 90 fire the
    // first. The kinds therefore come in pairs ten frames apart.
    LaserCreate(t % 20 == 0 ? 4901 : 4900, &at, 0.0f, (u32)Owner(i), 2);
    SoundEffectPlay(31);
  }
  if (t >= 200) End(i);
}

// Two cages: one dropped on the heroine, one that follows the boss and turns the other way.
void VariantPattern500(i32 i, i32 p) {
  SummonOpening(i, p);
  if (Frame(i) == 10) {
    const i32 m = Minion(2000);
    if (m >= 0) {
      EnemyTable[(size_t)m].routine = 2000;
      EnemyTable[(size_t)m].position[0] = Heroine(p).position.x;
      EnemyTable[(size_t)m].position[1] = Heroine(p).position.y;
      EnemyTable[(size_t)m].position[2] = Heroine(p).position.z;
      // The id is read before the call and passed by value, so walls moving the table do not
      // affect it.
      CageWalls(EnemyTable[(size_t)m].uniqueId, {10, 180.0f, 2010}, 2010);
    }
    // Does not depend on the first core: if that one was refused, the boss can still get its own
    // cage.
    const i32 n = Minion(2000);
    if (n >= 0) {
      const Vector3 at = BossPosition(i);
      EnemyTable[(size_t)n].routine = 2005;
      EnemyTable[(size_t)n].position[0] = at.x;
      EnemyTable[(size_t)n].position[1] = at.y;
      EnemyTable[(size_t)n].position[2] = at.z;
      // Same size as the first cage, but made of guard shards with routine 2011.
      CageWalls(EnemyTable[(size_t)n].uniqueId, {10, 180.0f, 2011}, 2020);
    }
  }
  if (Frame(i) >= 50) End(i);
}

void VariantPattern550(i32 i, i32 p) {
  SummonOpening(i, p);
  if (Frame(i) == 10) {
    // Four rings of 16, two at each speed. At speed 7 guards fill the gaps between plain shards;
    // at speed 4 the offsets pi/16 and pi/8 exchange the two kinds, because pi/8 is one whole gap
    // and lines up with offset 0.
    ShardRing(i, 8, 0.0f, 7.0f, 2010);
    ShardRing(i, 8, kPi / 16.0f, 4.0f, 2010);
    ShardRing(i, 8, kPi / 16.0f, 7.0f, 2020);
    ShardRing(i, 8, kPi / 8.0f, 4.0f, 2020);
  }
  if (Frame(i) >= 120) End(i);
}

// A shard thrown from the whole boss position.
void ThrowFromBoss(i32 i, Launch l, i32 event) {
  // Copied first, so the height written below is still the boss's after the creation may have
  // moved the table.
  const Vector3 at = BossPosition(i);
  const i32 m = Shard(l, at.x, at.y, event);
  if (m >= 0) EnemyTable[(size_t)m].position[2] = at.z;
}

void VariantPattern560(i32 i, i32 p) {
  const i32 t = Frame(i);
  ShamSummonOpening(i, t);
  if (t >= 50 && t <= 400 && t % 3 == 0) {
    const f32 a = GetRandomFloat(-kPi, kPi);
    // Kinds alternate every three frames: 51 is not a multiple of 6 and throws a guard, 54 is and
    // throws a plain one.
    ThrowFromBoss(i, {2130, a, a, 7.5f, 2.5f}, t % 6 == 0 ? 2010 : 2020);
  }
  if (t >= 50 && t <= 400 && t % 25 == 0) ShamHomingShot(i, p, BossPosition(i), false);
  if (t >= 50 && t <= 350 && t % 50 == 0) ShamSpawnFighter(i, 100.0f);
  // Leaves 50 frames for the dismissed records before the pattern ends.
  if (t == 450) ShamDismissKind3000();
  if (t >= 500) End(i);
}

// Two rings of 32 in alternating pairs; the slow ring swaps the kinds of the fast one.
void VariantPattern565(i32 i, i32 p) {
  SummonOpening(i, p);
  if (Frame(i) == 10) {
    for (i32 ring = 0; ring < 2; ++ring) {
      for (i32 k = 0; k < 32; ++k) {
        const f32 a = (f32)k / 32.0f * 2.0f * kPi;
        // k / 2 numbers the pairs. In the fast ring shards 0 and 1 are plain, 2 and 3 guards; the
        // comparison with `ring` reverses this for the slow ring, so each guard pair has a plain
        // pair behind it.
        const bool plain = ((k / 2) % 2 == 0) == (ring == 0);
        ThrowFromBoss(i, {2130, a, a, ring == 0 ? 7.0f : 4.0f, 1.5f}, plain ? 2010 : 2020);
      }
    }
  }
  if (Frame(i) >= 120) End(i);
}

// The set the guard shards take: 4 or 6 lines on from the plain ones, wrapping over three sets
// (so r = 0 and r = 3 share theirs).
i32 GuardSet(i32 r) { return (r + 2) % 3; }

void VariantPattern600(i32 i, i32 p) {
  BarrageOpening(i, p, true);
  const i32 t = Frame(i);
  // Fires every 20 frames from 40 to 400, from the left on multiples of 40 and from the right on
  // those between.
  if (t >= 30 && t <= 400 && (t % 40 == 0 || t % 20 == 0)) {
    const bool left = t % 40 == 0;
    const i32 r = GetRandomInt(0, 3);
    // Left volleys take the first two rows of a group of four and right volleys the last two, so
    // opposing volleys fly in different rows.
    const i32 first = left ? 0 : 2;
    const f32 x = left ? -500.0f : 500.0f;
    const f32 heading = left ? 0.0f : kPi;
    // With r = 1 from the left, the plain shards take rows 4 and 5, at y = -60 and -20.
    // GuardSet(1) is 0, so the guards take rows 0 and 1, at -220 and -180.
    for (i32 k = 0; k < 2; ++k) Shard({2110, 0.0f, heading, 10.0f, 4.0f}, x, (f32)(4 * r + first + k) * 40.0f - 220.0f, 2010);
    for (i32 k = 0; k < 2; ++k)
      Shard({2110, 0.0f, heading, 10.0f, 4.0f}, x, (f32)(4 * GuardSet(r) + first + k) * 40.0f - 220.0f, 2020);
  }
  BarrageMoves(i, p, 35);
  if (t >= 500) End(i);
}

void VariantPattern610(i32 i, i32 p) {
  BarrageOpening(i, p, true);
  const i32 t = Frame(i);
  if (t >= 20 && t <= 400 && t % 20 == 0) {
    const bool even = t % 40 == 0;
    const i32 r = GetRandomInt(0, 3);
    // Groups are six columns wide and each volley fills three of them. For r = 1 an even volley
    // puts plain shards in columns 5 to 7, at x = -100, -60 and -20, and guards in -1 to 1; an odd
    // one starts three columns further right.
    const i32 first = even ? -1 : 2;
    // The plain shards fall from above on the multiples of 40 and rise from below between them;
    // the guard shards come the other way.
    const f32 down = -kPi / 2.0f, up = kPi / 2.0f;
    for (i32 k = 0; k < 3; ++k)
      Shard({2120, 0.0f, even ? down : up, 7.5f, 4.5f}, (f32)(6 * r + first + k) * 40.0f - 300.0f, even ? 360.0f : -360.0f, 2010);
    for (i32 k = 0; k < 3; ++k)
      Shard({2120, 0.0f, even ? up : down, 7.5f, 4.5f}, (f32)(6 * GuardSet(r) + first + k) * 40.0f - 300.0f,
            even ? -360.0f : 360.0f, 2020);
  }
  BarrageMoves(i, p, 35);
  if (t >= 500) End(i);
}

struct Diagonal {
  // First frames of the three runs. The two diagonals take turns, a run starting every 75 frames.
  i32 starts[3];
  // The shards are laid out along lineAngle and fly along heading, which is at right angles to it,
  // so each run advances as a slanted front.
  f32 heading, lineAngle, x0;
  // Events for even and odd shards; the second diagonal swaps them.
  i32 evenEvent, oddEvent;
};
const Diagonal kDiagonals[2] = {
    {{10, 160, 310}, -kPi / 4.0f, -3.0f * kPi / 4.0f, -100.0f, 2020, 2010},
    {{85, 235, 385}, -3.0f * kPi / 4.0f, -kPi / 4.0f, 100.0f, 2010, 2020},
};

void VariantPattern650(i32 i, i32 p) {
  BarrageOpening(i, p, true);
  const i32 t = Frame(i);
  for (const Diagonal& d : kDiagonals) {
    for (i32 w : d.starts) {
      const i32 n = t - w;
      // Twenty shards a run, one every four frames, so a run started at 10 ends at 86. Negative
      // differences are thrown out before the remainder is taken.
      if (n < 0 || n % 4 != 0 || n / 4 > 19) continue;
      const i32 k = n / 4;
      // Each shard starts 50 units further along the line. On the first diagonal k = 0 starts at
      // (-100, 600) and k = 4 at about (-241, 459).
      const f32 x = std::cos(d.lineAngle) * 50.0f * (f32)k + d.x0;
      const f32 y = std::sin(d.lineAngle) * 50.0f * (f32)k + 600.0f;
      Shard({2110, d.heading, d.heading, 10.0f, 4.0f}, x, y, k % 2 == 0 ? d.evenEvent : d.oddEvent);
    }
  }
  if (t >= 50 && t <= 400 && t % 20 == 0) ShamSpawnFighter(i, 100.0f);
  // Four fast homing shots cover the opening, before the first move at frame 100.
  if (t >= 10 && t <= 40 && t % 10 == 0) ScatterShot(i, p, 100.0f, true);
  // A divisor of 300 fits the gap between the two frames, so the first move is complete when the
  // second is drawn.
  if (t == 100 || t == 400) ShamReposition(i, 300.0f);
  if (t >= 100) {
    ShamStep(i);
    ShamFacePlayer(i, p);
  }
  if (t >= 700) End(i);
}

// The finale: missile fans, rings of 72 in triples opening away from the heroine, and the view
// zooming out with the arena. A defeat in the middle leaves the view and the arena as wide as
// they stand: kept as the battle has always played.
void VariantPattern800(i32 i, i32 p) {
  const i32 t = Frame(i);
  if (t == 1) {
    Boss(i).heading = 0.0f;
    Boss(i).angle = 0.0f;
    SoundEffectPlay(6);
    BlurSet(100, 100, 2, 0.0f);
    SlowSet(100);
    const Vector3 at = BossPosition(i);
    EffectCreate(25, &at, 0.0f, Owner(i), 0);
  }
  if (t < 10) ShamSpray(i);
  if (t >= 100 && t <= 700 && t % 100 == 0) {
    // One draw turns the whole fan; its six missiles stay 60 degrees apart.
    const f32 a = GetRandomFloat(-kPi, kPi);
    for (i32 k = 0; k < 6; ++k) {
      const f32 b = (f32)k / 6.0f * 2.0f * kPi + a;
      const Vector3 at = {Boss(i).position[0] + std::cos(b) * 10.0f, Boss(i).position[1] + std::sin(b) * 10.0f,
                          Boss(i).position[2]};
      const i32 m = MissileCreate(at, 4950, b, (ObjectHandle)Owner(i), 2);
      // Neighbouring missiles curl in opposite directions.
      if (m >= 0) MissileList[(size_t)m].workValue2 = k % 2 == 0 ? 0.01f : -0.01f;
      SoundEffectPlay(31);
    }
  }
  // Rings come at 50, 150 and so on to 750, halfway between the fans.
  if (t >= 50 && t <= 800 && (t - 50) % 100 == 0) {
    const f32 aim = std::atan2(Heroine(p).position.y - Boss(i).position[1], Heroine(p).position.x - Boss(i).position[0]);
    for (i32 k = -36; k < 36; ++k) {
      // C++ remainders keep the sign of k, so this brings them back to 0 to 5: k = -1 gives 5, not
      // -1, and the triples continue unbroken across zero.
      const i32 m6 = ((k % 6) + 6) % 6;
      // Shards are 5 degrees apart. k = 0 flies directly away from the heroine and k = -36
      // straight at her; both have remainder 0, so each lies in the middle of a guard triple.
      const f32 a = (f32)k / 36.0f * kPi + aim - kPi;
      ThrowFromBoss(i, {2135, a, a, 7.5f, 2.5f}, m6 == 5 || m6 == 0 || m6 == 1 ? 2020 : 2010);
    }
    SoundEffectPlay(6);
    ShamSpray(i);
  }
  if (t >= 50 && t <= 800 && t % 30 == 0) ShamHomingShot(i, p, BossPosition(i), false, 4909);
  // A reference to the shared screen view, so each change below takes effect on the view itself
  // and lasts beyond this call.
  f32& zoom = gScreenView.zoom;
  if (t < 900) {
    // A hundred steps widen the view from 1 to 1.25, and the hundred frames from 900 bring it
    // back.
    if (zoom < 1.25f) zoom += 0.0025f;
  } else if (zoom > 1.0f) {
    zoom -= 0.0025f;
  }
  // The arena follows the zoom in the same call, reaching half sizes of 400 by 300 at 1.25.
  gPlayState.arenaHalfWidth = zoom * 320.0f;
  gPlayState.arenaHalfHeight = zoom * 240.0f;
  if (t >= 1000) {
    // Sets exact values, since repeated steps of 0.0025 in floating point need not come back to
    // exactly 1.
    zoom = 1.0f;
    gPlayState.arenaHalfWidth = 320.0f;
    gPlayState.arenaHalfHeight = 240.0f;
    End(i);
  }
}

constexpr PatternSequenceTable MakeShamTable() {
  PatternSequenceTable t{};
  // The sections are copied to entries 0, 20 and 40, the starts in kShamRuleData, and each is
  // closed by -1.
  const i32 first[] = {10, 550, 200, 10, 500, 410, 200, 10, 610, 200, -1};
  const i32 second[] = {300, 200, 600, 200, 550, 410, 200, 300, 650, 410, -1};
  const i32 third[] = {700, 410, 90, 690, 500, 200, 300, 700, 650, 410, 550, -1};
  for (i32 n = 0; n < 11; ++n) t.entry[n] = first[n];
  for (i32 n = 0; n < 11; ++n) t.entry[20 + n] = second[n];
  for (i32 n = 0; n < 12; ++n) t.entry[40 + n] = third[n];
  return t;
}
constexpr PatternSequenceTable kShamTableData = MakeShamTable();
// Shared by both tables, so the variant's sections must begin at the same three entries.
constexpr BossChoiceRule kShamRuleData = {{0, 20, 40}, {-1, -1, -1}, false, 0, nullptr, {}};
static_assert(BossTableEnds(kShamTableData, kShamRuleData));

constexpr PatternSequenceTable MakeShamVariantTable() {
  PatternSequenceTable t{};
  const i32 first[] = {10, 550, 10, 200, 500, 410, 200, 10, 610, 200, -1};
  const i32 second[] = {300, 10, 600, 200, 565, 410, 10, 300, 560, 410, 10, 200, -1};
  // At fifteen entries this is the longest section, still within the spacing of 20. Its 800 is the
  // finale, which follows the flight of routine 90 to (0, 150).
  const i32 third[] = {700, 410, 90, 800, 10, 500, 200, 10, 300, 700, 10, 650, 410, 550, -1};
  for (i32 n = 0; n < 11; ++n) t.entry[n] = first[n];
  for (i32 n = 0; n < 13; ++n) t.entry[20 + n] = second[n];
  for (i32 n = 0; n < 15; ++n) t.entry[40 + n] = third[n];
  return t;
}
constexpr PatternSequenceTable kShamSpecialTableData = MakeShamVariantTable();
// Checks the table while compiling, so an edit to the sequences that fails the check stops the
// build.
static_assert(BossTableEnds(kShamSpecialTableData, kShamRuleData));

}  // namespace

const PatternSequenceTable kShamTable = kShamTableData;
const BossChoiceRule kShamRule = kShamRuleData;
const PatternSequenceTable kShamSpecialTable = kShamSpecialTableData;
const BossChoiceRule kShamSpecialRule = kShamRuleData;

i32 BossAiSham(i32 i) {
  const i32 p = BossFindPlayer();
  // Without a player nothing moves and no pattern is chosen, though the boss's frames may run on.
  if (p < 0) return i;
  switch (Boss(i).routine) {
    case 10: Pattern10(i, p, true); break;
    case 90: FlyToPattern(i, p, 0.0f, 100.0f); break;
    case 100: Pattern100(i, p); break;
    case 200: Pattern200(i, p); break;
    case 300: Pattern300(i, p); break;
    case 400: Pattern400(i, p); break;
    case 410: Pattern410(i, p); break;
    case 500: Pattern500(i, p); break;
    case 550: Pattern550(i, p); break;
    case 600: Pattern600(i, p); break;
    case 610: Pattern610(i, p); break;
    case 650: Pattern650(i, p); break;
    case 690: Pattern690(i, p); break;
    case 700: Pattern700(i, p); break;
    case 900: Entry(i); break;
    case 950: Appear(i); break;
    // Returns directly because the record may be gone: the test for -1 below would read whichever
    // enemy has moved into its slot.
    case 960: return Leave(i);
    case 970: StoryDefeat(i, p); break;
    case 990: BattleDefeat(i); break;
    default: break;
  }
  if (Boss(i).routine == -1) BossChoosePattern(i, kShamTable, kShamRule);
  return i;
}

i32 BossAiShamSpecial(i32 i) {
  const i32 p = BossFindPlayer();
  if (p < 0) return i;
  switch (Boss(i).routine) {
    // The variant wanders without summoning fighters on the way.
    case 10: Pattern10(i, p, false); break;
    case 90: FlyToPattern(i, p, 0.0f, 150.0f); break;
    case 95: FlyToPattern(i, p, 0.0f, 0.0f); break;
    case 100: ScatterPattern(i, p, kVariantScatter, true, 35); break;
    // Routines 200, 300 and 410 are shared with the ordinary boss and pick their strength through
    // Column(), which gives the last column here.
    case 200: Pattern200(i, p); break;
    case 300: Pattern300(i, p); break;
    case 410: Pattern410(i, p); break;
    case 500: VariantPattern500(i, p); break;
    case 550: VariantPattern550(i, p); break;
    case 560: VariantPattern560(i, p); break;
    case 565: VariantPattern565(i, p); break;
    case 600: VariantPattern600(i, p); break;
    case 610: VariantPattern610(i, p); break;
    case 650: VariantPattern650(i, p); break;
    case 700: VariantPattern700(i, p); break;
    case 800: VariantPattern800(i, p); break;
    case 900: Entry(i); break;
    case 990: BattleDefeat(i); break;
    default: break;
  }
  // Runs after the switch, so a pattern that has just ended is replaced within the same call.
  if (Boss(i).routine == -1) BossChoosePattern(i, kShamSpecialTable, kShamSpecialRule);
  return i;
}
