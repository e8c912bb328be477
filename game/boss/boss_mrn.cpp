// The mrn boss: repositioning glides, dashes circling the arena centre or the heroine, the move
// to the arena's top that starts the dash volley, and its entry and defeat.
#include "game/boss/boss_mrn.h"

#include <cmath>
#include <iterator>

#include "engine/random.h"
#include "game/boss/boss.h"
#include "game/boss/boss_frame.h"
#include "game/boss/boss_stage8.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/enemy/barrier_ring.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"
#include "game/shot/whip.h"
#include "game/stage/battle_camera.h"

namespace {

EnemyRecord& Boss(i32 i) { return EnemyTable[(size_t)i]; }
PlayerRecord& Heroine(i32 p) { return PlayerList[(size_t)p]; }
ObjectHandle Owner(i32 i) { return (ObjectHandle)Boss(i).uniqueId; }
// The angle of the k-th of n even divisions of a full circle; the cast comes before the division,
// which would otherwise give zero for every k below n.
f32 Turn(i32 k, i32 n) { return (f32)k / (f32)n * (2.0f * kPi); }
i32 Column() { return gPlayState.difficulty < 2 ? (i32)gPlayState.difficulty : 2; }

// The hit-point bands of the attacks: 0 low, 1 middle, 2 high.
i32 Band(i32 i) {
  // Whole-number division: with 1000 hit points h is 333, so the low band ends at 333, the middle
  // one at 666, and the remainder belongs to the high band.
  const i32 h = Boss(i).maxHp / 3;
  if (Boss(i).hp <= h) return 0;
  return Boss(i).hp <= 2 * h ? 1 : 2;
}

}  // namespace

// ---- The mrn operations -----------------------------------------------------------------------

void MrnFacePlayer(i32 i, i32 p) { Boss(i).angle = Boss(i).position[0] <= Heroine(p).position.x ? 0.0f : kPi; }
void MrnGlide(i32 i) {
  EnemyRecord& e = Boss(i);
  e.position[0] += std::cos(e.heading) * e.speed;
  e.position[1] += std::sin(e.heading) * e.speed;
}
// Only sets heading and speed; the caller has to call MrnGlide on each frame. The distance is
// spread evenly over n frames, and n must not be zero.
void MrnGlideTo(i32 i, f32 tx, f32 ty, i32 n) {
  EnemyRecord& e = Boss(i);
  const f32 a[2] = {e.position[0], e.position[1]};
  const f32 b[2] = {tx, ty};
  e.heading = std::atan2(ty - e.position[1], tx - e.position[0]);
  e.speed = PointDistance(a, b) / (f32)n;
}
// Speed 5 is the line between gliding and dashing. Above it the boss faces its heading and aux
// takes the speed, which MrnRun turns into noHit; at or below it aux is cleared and the boss faces
// the heroine.
void MrnDashRule(i32 i, i32 p) {
  Boss(i).aux = 0.0f;
  if (Boss(i).speed > 5.0f) {
    Boss(i).angle = Boss(i).heading;
    Boss(i).aux = Boss(i).speed;
  } else {
    MrnFacePlayer(i, p);
  }
}
void MrnTrailEffect(const Vector3& at, f32 angle, i32 source) {
  const i32 pick = GetRandomInt(0, 200);
  EffectCreate(10 + pick % 4, &at, angle, source, 0);
}
// One effect per 60-degree sector, at a random angle inside it, with the two types equally likely.
void MrnSpray(i32 i) {
  const Vector3 at = BossPosition(i);
  for (i32 k = 0; k < 6; ++k) {
    const f32 r = GetRandomFloat(0.0f, 100.0f);
    f32 a = GetRandomFloat(0.0f, kPi / 3.0f);
    a += (f32)k * kPi / 3.0f;
    EffectCreate(r < 50.0f ? 20 : 21, &at, a, (i32)Owner(i), 0);
  }
}
void MrnCameraSet(i32 mode) {
  if (gPlayState.stage == 8)
    StageScript8CameraSet(mode);
  else
    StageScript18CameraSet(mode);
}
// The three particles go straight back and 2.5 radians to either side of the heading, so they form
// a wake. Particles and flash come on every call, the other two effects on every second and fifth
// frame of the timer.
void MrnDashEffects(i32 i) {
  const i32 t = Boss(i).stepTimer;
  const Vector3 at = BossPosition(i);
  const f32 h = Boss(i).heading;
  if (t % 2 == 0) EffectCreate(8610, &at, h, (i32)Owner(i), 0);
  if (t % 5 == 0) MrnTrailEffect(at, h, (i32)Owner(i));
  ParticleCreate(0, 1, (i32)Owner(i), 2024, &at, h + 2.5f);
  ParticleCreate(0, 1, (i32)Owner(i), 2024, &at, h + kPi);
  ParticleCreate(0, 1, (i32)Owner(i), 2024, &at, h - 2.5f);
  FlashCreate(8620, &at, h, Owner(i), -1, 2);
}
void MrnAimAtPlayer(i32 i, i32 p) {
  EnemyRecord& e = Boss(i);
  e.heading = std::atan2(Heroine(p).position.y - e.position[1], Heroine(p).position.x - e.position[0]);
  e.angle = e.heading;
}
void MrnKnockBack(i32 i, i32 p) {
  const f32 at[2] = {Boss(i).position[0], Boss(i).position[1]};
  const f32 she[2] = {Heroine(p).position.x, Heroine(p).position.y};
  // The push reaches only a heroine closer than 100 units. She is moved directly away from the
  // boss while her aim is turned back toward it; if both stand on the same point, atan2 gives 0
  // and she goes right.
  if (PointDistance(at, she) >= 100.0f) return;
  const f32 a = std::atan2(she[1] - at[1], she[0] - at[0]);
  PlayerRecord& h = Heroine(p);
  h.action = 11;
  h.actionFrame = 0;
  h.aimAngle = AngleWrapped(a + kPi);
  h.inputAngle = a;
  h.moveAngle = a;
  h.speed = 10.0f;
}
i32 MrnMinion(i32 i, f32 dA, f32 r, f32 dF, i32 preset) {
  // Returns -1 both when the stage has set no create hook and when the hook made nothing, so the
  // caller needs no separate test.
  const i32 m = gPlayState.hooks.create ? gPlayState.hooks.create(2200) : -1;
  if (m < 0) return -1;
  // The create may have moved the pool: the boss is read again by index.
  const EnemyRecord& b = Boss(i);
  EnemyRecord& e = EnemyTable[(size_t)m];
  // The minion is placed at distance r from the boss, dA off the boss's facing, while dF turns
  // only its own facing. A pair with opposite signs therefore stands mirrored about the boss's
  // aim.
  e.position[0] = b.position[0] + r * std::cos(b.angle + dA);
  e.position[1] = b.position[1] + r * std::sin(b.angle + dA);
  e.position[2] = 0.0f;
  e.speed = 0.0f;
  e.scaleX = 0.0f;
  e.angle = b.angle + dF;
  e.heading = b.heading;
  e.subStep = 100;
  // Starting minions at different timer values spaces out what they do, although they are made on
  // the same frame.
  e.stepTimer = preset;
  const Vector3 at = {e.position[0], e.position[1], 0.0f};
  const f32 h = e.heading;
  const i32 id = e.uniqueId;
  MrnTrailEffect(at, h, id);
  return m;
}
// The offset is given as forward and sideways from the boss and rotated by its facing, but the
// shot leaves along the heading plus dA. The two agree only after an aim such as MrnAimAtPlayer
// has set both.
i32 MrnMuzzleMissile(i32 i, f32 ox, f32 oy, TypeId type, f32 dA) {
  f32 v[2] = {ox, oy};
  VectorRotate(v, Boss(i).angle);
  const Vector3 at = {Boss(i).position[0] + v[0], Boss(i).position[1] + v[1], Boss(i).position[2]};
  return MissileCreate(at, type, Boss(i).heading + dA, Owner(i), 2);
}
// Fires backward, 15 to 60 degrees off the straight rear, with s choosing the side.
void MrnBackMissile(i32 i, TypeId type, f32 s) {
  const f32 r = GetRandomFloat(kPi / 12.0f, kPi / 3.0f);
  const f32 d = Boss(i).heading + kPi + s * r;
  MissileCreate(BossPosition(i), type, d, Owner(i), 2);
  SoundEffectPlayTimed(16, 5);
}
void MrnBackBeam(i32 i, TypeId type, f32 s) {
  const f32 r = GetRandomFloat(kPi / 12.0f, kPi / 3.0f);
  // The sign of s is the opposite of the one in MrnBackMissile, so for the same s the beam and the
  // missile leave on different sides. The beam also starts 50 units out from the boss.
  const f32 b = Boss(i).heading + kPi - s * r;
  const Vector3 q = {Boss(i).position[0] + 50.0f * std::cos(b), Boss(i).position[1] + 50.0f * std::sin(b), 0.0f};
  BeamCreate(type, &q, b, Owner(i), 0, 2);
  SoundEffectPlayTimed(31, 5);
}
void MrnFlankMissile(i32 i, TypeId type, f32 rLo, f32 rHi, f32 s) {
  const f32 r = GetRandomFloat(rLo, rHi);
  // The start lies on an ellipse centred 50 units behind the boss, 30 deep and 90 wide. With r at
  // a quarter turn and s = 1 it is 50 behind and 90 to the side, and the missile leaves 67.5
  // degrees off the heading.
  f32 v[2] = {30.0f * std::cos(r) - 50.0f, s * 90.0f * std::sin(r)};
  VectorRotate(v, Boss(i).heading);
  const Vector3 q = {Boss(i).position[0] + v[0], Boss(i).position[1] + v[1], 0.0f};
  MissileCreate(q, type, Boss(i).heading + s * 0.75f * r, Owner(i), 2);
}

namespace {

// The dash trail of the movement patterns.
void MrnTrailIfDashing(i32 i) {
  if (Boss(i).speed > 5.0f && Boss(i).stepTimer % 5 == 0) MrnTrailEffect(BossPosition(i), Boss(i).heading, (i32)Owner(i));
}
void RandomMissile(i32 i, TypeId type) {
  const f32 a = GetRandomFloat(-kPi, kPi);
  MissileCreate(BossPosition(i), type, a, Owner(i), 2);
  SoundEffectPlay(30);
}

// ---- Movement ---------------------------------------------------------------------------------

void Pattern10(i32 i, i32 p, bool missiles, bool special) {
  if (Boss(i).stepTimer == 1) {
    f32 tx = 0.0f, ty = 0.0f;
    BossCrossTarget(i, &tx, &ty);
    i32 n = GetRandomInt(0, 50);
    n += 50;
    MrnGlideTo(i, tx, ty, n);
    // The cap keeps this a glide, below the dash speed, but a far target is then not reached: 400
    // units in 80 frames would need speed 5, and at 3 the boss covers 240.
    if (Boss(i).speed > 3.0f) Boss(i).speed = 3.0f;
    // Starts the timer so that the glide ends at 300 whatever n was drawn.
    Boss(i).stepTimer = 300 - n;
  }
  MrnGlide(i);
  Boss(i).aux = 0.0f;
  MrnFacePlayer(i, p);
  const i32 t = Boss(i).stepTimer;
  if (missiles) {
    const i32 d = special ? 2 : Column();
    const i32 band = Band(i);
    // The high band fires type 8640 only and the middle band 8641 only. The low band fires both in
    // turn: with m = 15, one at each multiple of 15 and the other ten frames later.
    if (band == 2) {
      if (t % (d == 0 ? 20 : 15) == 0) RandomMissile(i, 8640);
    } else if (band == 1) {
      if (t % 12 == 0) RandomMissile(i, 8641);
    } else {
      const i32 m = d == 2 ? 15 : 20;
      if (t % m == 0) RandomMissile(i, 8640);
      if (t % m == 10) RandomMissile(i, 8641);
    }
  }
  if (Boss(i).stepTimer >= 300) Boss(i).routine = -1;
}

// Scales the step actually taken and not the stored speed, so Decay runs the same course at every
// difficulty.
f32 DashFactor(bool special) {
  if (special) return 1.0f;
  if (gPlayState.difficulty == 0) return 0.75f;
  return gPlayState.difficulty == 1 ? 0.85f : 1.0f;
}
void CircleStart(i32 i) {
  if (Boss(i).stepTimer != 1) return;
  Boss(i).speed = 16.0f;
  SoundEffectPlay(7);
  // A random start between 1 and 20 makes the length vary from one circle to the next. It stays
  // below 32, the earliest side-missile frame, so no volley is lost.
  Boss(i).stepTimer = GetRandomInt(1, 20);
}
// The turn toward the moving target, the trail and the dash at the difficulty's pace.
void CircleSteer(i32 i, f32 tx, f32 ty, bool special) {
  EnemyRecord& e = Boss(i);
  const f32 d = std::atan2(ty - e.position[1], tx - e.position[0]);
  if (e.stepTimer == 1)
    e.heading = d;
  else
    AngleTurnToward(&e.heading, d, 0.08f);
  e.angle = e.heading;
  if (e.stepTimer % 5 == 0) MrnTrailEffect(BossPosition(i), e.heading, (i32)Owner(i));
  EnemyRecord& b = Boss(i);
  const f32 f = DashFactor(special);
  b.position[0] += std::cos(b.heading) * b.speed * f;
  b.position[1] += std::sin(b.heading) * b.speed * f;
  // A positive aux sets noHit in MrnRun, so it applies for as long as the boss is circling.
  // Pattern 110 later reads the same value as its coasting speed.
  b.aux = f * b.speed;
}
void Decay(i32 i) {
  // From 16 the speed drops to 10.4 in seven steps and stays there, since the test fails once it
  // is at or below 11.
  if (Boss(i).speed > 11.0f) Boss(i).speed -= 0.8f;
}

struct SideMissiles {
  i32 from, to, every;  // every 0: none
  TypeId type;
};
// The side missiles of 51 and 56 by band (low, middle, high), for difficulties 0 to 2 and the
// variant.
SideMissiles SideMissilesFor(i32 band, bool special) {
  // Rows are difficulties 0 to 2 and then the variant; columns run from the low band to the high
  // one. The normal rows are silent in the high band, the variant in the low one.
  static const SideMissiles kTable[4][3] = {
      {{32, 79, 8, 8616}, {32, 63, 8, 8616}, {0, 0, 0, 0}},
      {{36, 63, 4, 8616}, {36, 63, 8, 8616}, {0, 0, 0, 0}},
      {{36, 63, 4, 8615}, {36, 63, 8, 8615}, {0, 0, 0, 0}},
      {{0, 0, 0, 0}, {36, 63, 4, 8615}, {36, 63, 8, 8616}},
  };
  return kTable[special ? 3 : Column()][band];
}

// 51 and 56 fire, 55 does not; 51 circles one way, 55 and 56 the other.
void Pattern5x(i32 i, i32 routine, bool special) {
  CircleStart(i);
  Decay(i);
  // The target runs round a circle of radius 400 once in 200 frames. It follows age and not the
  // pattern timer, so it does not jump back when a new circle pattern begins.
  f32 a = (f32)(Boss(i).age % 200) / 200.0f * (2.0f * kPi);
  if (routine != 51) a = -a;
  f32 target[2] = {400.0f, 0.0f};
  VectorRotate(target, a);
  CircleSteer(i, target[0], target[1], special);
  const i32 t = Boss(i).stepTimer;
  const SideMissiles c = SideMissilesFor(Band(i), special);
  if (routine != 55 && c.every > 0 && t >= c.from && t <= c.to && t % c.every == 0) {
    const i32 s = MissileCreate(BossPosition(i), c.type, Boss(i).angle, Owner(i), 2);
    // Twice the period separates odd volleys from even ones, so shots leave to the left and right
    // in turn. From 36 to 63 every 4 frames that makes seven shots, the first on 36.
    const i32 m = c.every * 2;
    if (s >= 0) MissileList[(size_t)s].heading = Boss(i).angle + (t % m == 0 ? kPi / 2.0f : -kPi / 2.0f);
    SoundEffectPlay(16);
  }
  if (Boss(i).stepTimer >= 100) Boss(i).routine = -1;
}

void Pattern6x(i32 i, i32 p, i32 routine, bool special) {
  CircleStart(i);
  Decay(i);
  // The target circles 100 units from the heroine once in 500 frames of age, and the negative
  // divisor reverses the direction for 66. Aiming beside her makes the boss sweep around her and
  // not settle on her.
  f32 a = (f32)(Boss(i).age % 500) / (routine == 61 ? 500.0f : -500.0f) * (2.0f * kPi);
  f32 offset[2] = {100.0f, 0.0f};
  VectorRotate(offset, a);
  CircleSteer(i, Heroine(p).position.x + offset[0], Heroine(p).position.y + offset[1], special);
  const i32 t = Boss(i).stepTimer;
  const i32 d = special ? 2 : Column();
  const i32 band = Band(i);
  if (band == 2) {
    if (t % (d == 2 ? 10 : 15) == 0) RandomMissile(i, 8641);
  } else if (band == 1) {
    if (t % (d == 2 ? 20 : 25) == 0) RandomMissile(i, 8640);
    // The variant moves the body attack from the low band to the middle one.
    if (special) MrnDashEffects(i);
  } else {
    if (t % 20 == 0) {
      RandomMissile(i, 8640);
      RandomMissile(i, 8641);
    }
    // The normal boss gets the dash effects in its low band, and only above difficulty 0; the
    // variant has already had them in the middle band.
    if (d > 0 && !special) MrnDashEffects(i);
  }
  if (Boss(i).stepTimer >= 75) Boss(i).routine = -1;
}

void Pattern91(i32 i, i32 p) {
  if (Boss(i).stepTimer == 1) {
    MrnGlideTo(i, 0.0f, 480.0f, 200);
    // Speed is set for 200 frames and the timer starts at 100, so arrival falls at 300, where the
    // next routine takes over.
    Boss(i).stepTimer = 100;
    if (Boss(i).speed > 5.0f) SoundEffectPlay(7);
    MrnCameraSet(10);
    Boss(i).aux = 0.0f;
    // This, the camera mode and the stopped comboClock stay in force through 770 and the dashes.
    // The last dash in PatternDash puts all three back.
    Boss(i).hittable = 0;
    Heroine(p).comboClock = 0;
  }
  MrnGlide(i);
  MrnDashRule(i, p);
  const i32 t = Boss(i).stepTimer;
  // Eleven markers go down the right edge from y = 275 to -225. The left edge starts 25 frames
  // later and runs upward, so the two overlap for a time.
  if (t >= 200 && t <= 250 && t % 5 == 0) {
    const i32 k = (t - 200) / 5;
    const Vector3 at = {k % 2 ? 270.0f : 320.0f, 275.0f - 50.0f * (f32)k, 0.0f};
    EffectCreate(930, &at, 0.0f, -1, 0);
    SoundEffectPlay(54);
  }
  if (t >= 225 && t <= 275 && t % 5 == 0) {
    const i32 k = (t - 225) / 5;
    const Vector3 at = {k % 2 ? -270.0f : -320.0f, 50.0f * (f32)k - 275.0f, 0.0f};
    EffectCreate(930, &at, 0.0f, -1, 0);
    SoundEffectPlay(54);
  }
  MrnTrailIfDashing(i);
  if (Boss(i).stepTimer >= 300) {
    // Sets the next routine directly instead of -1, so no pattern from the table can come between
    // this move and the volley.
    Boss(i).routine = 770;
    Boss(i).stepTimer = 0;
  }
}

// 92 out to the rim along the boss's bearing, 93 to the centre and on to the final phase.
void PatternMove(i32 i, i32 p, bool toCentre) {
  if (Boss(i).stepTimer == 1) {
    if (toCentre) {
      MrnGlideTo(i, 0.0f, 0.0f, 50);
    } else {
      // The boss goes straight outward to radius 440. Standing exactly at the centre it has no
      // bearing, and atan2 then gives 0, which sends it to the right.
      const f32 a = std::atan2(Boss(i).position[1], Boss(i).position[0]);
      f32 v[2] = {440.0f, 0.0f};
      VectorRotate(v, a);
      MrnGlideTo(i, v[0], v[1], 50);
    }
    Boss(i).stepTimer = 250;
    if (!toCentre && Boss(i).speed > 5.0f) SoundEffectPlay(7);
  }
  MrnGlide(i);
  MrnDashRule(i, p);
  MrnTrailIfDashing(i);
  if (Boss(i).stepTimer >= 300) {
    // Going out hands over to the table, going in leads to 800 directly. Only the second needs its
    // timer cleared here, because it skips the choice.
    Boss(i).routine = toCentre ? 800 : -1;
    if (toCentre) Boss(i).stepTimer = 0;
  }
}

// ---- The dash volley --------------------------------------------------------------------------

void Pattern770(i32 i, i32 p, bool special) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    const Vector3 at = BossPosition(i);
    EffectCreate(25, &at, 0.0f, (i32)Owner(i), 0);
    SlowSet(600);
    SoundEffectPlay(6);
    MrnFacePlayer(i, p);
    Boss(i).aux = 0.0f;
    Boss(i).hittable = 0;
  }
  if (t >= 1 && t <= 19) MrnSpray(i);
  if (t >= 50) {
    Boss(i).stepTimer = 0;
    // PatternDash counts its dashes in subStep, so it has to start from zero. The routines 771 to
    // 773 all run that function, which looks up the difficulty for itself.
    Boss(i).subStep = 0;
    Boss(i).routine = special ? 771 : 771 + Column();
  }
}

struct DashSetting {
  // Half the width, in radians, of the arc of the rim from which a dash may start.
  f32 spread;
  i32 streakAge, shorten, every;
};

// Ten dashes from the arena's rim at the heroine, each waiting four frames less than the last.
void PatternDash(i32 i, i32 p, bool special) {
  static const DashSetting kSettings[3] = {{0.392699f, 10, 3, 15}, {0.523599f, 30, 3, 12}, {0.628319f, 50, 3, 8}};
  static const DashSetting kSpecial = {0.628319f, 50, 4, 8};
  const DashSetting& c = special ? kSpecial : kSettings[Column()];
  const i32 s = Boss(i).subStep;
  if (Boss(i).stepTimer == 1) {
    f32 a = GetRandomFloat(-c.spread, c.spread);
    // Even dashes start near the right end of the arena and odd ones near the left, so the boss
    // crosses back and forth.
    if (s % 2) a += kPi;
    EnemyRecord& e = Boss(i);
    e.position[0] = 440.0f * std::cos(a);
    e.position[1] = 440.0f * std::sin(a);
    e.heading = std::atan2(Heroine(p).position.y - e.position[1], Heroine(p).position.x - e.position[0]);
    e.speed = 0.0f;
    e.angle = e.heading;
    // The launch is fixed at frame 50, so starting later shortens the wait: the first dash begins
    // at 1 and the tenth at 37, which leaves 13 frames of warning.
    e.stepTimer = 4 * s + 1;
  }
  const i32 t = Boss(i).stepTimer;
  if (t == 50) {
    Boss(i).speed = 5.0f;
    SoundEffectPlay(22);
    BlurSet(50, 164, 1, 0.0f);
  }
  // Before frame 50 the speed is zero and stays so. From the launch it grows by 3.5 percent a
  // frame, which doubles it about every 20 frames, and the first step already lifts it over 5.
  Boss(i).speed = Boss(i).speed * 1.035f;
  MrnGlide(i);
  if (Boss(i).speed > 5.0f) {
    MrnDashEffects(i);
    const f32 h = Boss(i).heading;
    const Vector3 q = {Boss(i).position[0] - 50.0f * std::cos(h), Boss(i).position[1] - 50.0f * std::sin(h), 0.0f};
    const i32 e = EffectCreate(t % 2 == 0 ? 8605 : 8606, &q, h, (i32)Owner(i), 0);
    if (e >= 0) EffectList[(size_t)e].age = t - c.streakAge;
  }
  // Each dash is also cut a little earlier: with shorten 3 the first ends at 130 and the ninth at
  // 106. The tenth runs to 200, so the volley closes on one full pass.
  if ((s <= 8 && t >= 130 - c.shorten * s) || (s >= 9 && t >= 200)) {
    Boss(i).subStep = s + 1;
    if (s + 1 >= 10) {
      Boss(i).routine = -1;
      Boss(i).hittable = 1;
      MrnCameraSet(1);
      Heroine(p).comboClock = 1;
    } else {
      Boss(i).stepTimer = 0;
    }
  }
  // Read again because the branch above may have reset it; a dash that has just given way to the
  // next then reads 0 and fires nothing.
  const i32 now = Boss(i).stepTimer;
  if (now > 50) {
    if (special && now % 10 == 0) {
      MissileCreate(BossPosition(i), 8640, Boss(i).angle, Owner(i), 2);
      SoundEffectPlay(30);
    }
    if (now % c.every == 0) RandomMissile(i, 8641);
  }
}

// ---- Attacks ----------------------------------------------------------------------------------

f32 AimAngle(i32 i, i32 p) {
  return std::atan2(Heroine(p).position.y - Boss(i).position[1], Heroine(p).position.x - Boss(i).position[0]);
}
// The four muzzle missiles of the fourth difficulty's rifle volley and fan.
void FourMuzzleMissiles(i32 i) {
  MrnMuzzleMissile(i, 20.0f, 30.0f, 8700, 0.2f);
  MrnMuzzleMissile(i, 20.0f, -30.0f, 8700, -0.2f);
  MrnMuzzleMissile(i, -20.0f, 50.0f, 8700, 0.35f);
  MrnMuzzleMissile(i, -20.0f, -50.0f, 8700, -0.35f);
  SoundEffectPlay(39);
}

struct VolleySetting {
  i32 frames[5];
  // Only the first count entries of frames are read; the zeros behind them are filler and not
  // volley frames.
  i32 count;
  f32 spread;
  i32 end;
};
const VolleySetting kVolley[3] = {
    {{13, 16}, 2, 0.2f, 50}, {{13, 16, 19}, 3, 0.25f, 40}, {{12, 14, 16, 18, 20}, 5, 0.35f, 30}};

// The aimed beam on frame 10 and the spread after it; 110 at the fourth difficulty aims each
// spread shot anew.
void RifleVolley(i32 i, i32 p, bool special, bool coasting) {
  const VolleySetting& c = kVolley[special ? 2 : Column()];
  const i32 t = Boss(i).stepTimer;
  // The shots that follow scatter around the angle stored here. Except in the variant's 110 they
  // do not track the heroine, so moving after frame 10 takes her off the centre of the spread.
  if (t == 10) {
    MrnAimAtPlayer(i, p);
    const Vector3 at = BossPosition(i);
    BeamCreate(8600, &at, Boss(i).angle, Owner(i), 0, 2);
    SoundEffectPlay(18);
    if (special && !coasting) FourMuzzleMissiles(i);
  }
  for (i32 k = 0; k < c.count; ++k) {
    if (t != c.frames[k]) continue;
    if (special && coasting) MrnAimAtPlayer(i, p);
    const f32 r = GetRandomFloat(-c.spread, c.spread);
    const Vector3 at = BossPosition(i);
    BeamCreate(8600, &at, Boss(i).angle + r, Owner(i), 0, 2);
    if (special || Column() == 2)
      SoundEffectPlayTimed(18, 4);
    else
      SoundEffectPlay(18);
  }
  if (Boss(i).stepTimer >= c.end) Boss(i).routine = -1;
}

void Pattern100(i32 i, i32 p, bool special) {
  if (Boss(i).stepTimer == 1) {
    MrnAimAtPlayer(i, p);
    Boss(i).aux = 0.0f;
  }
  RifleVolley(i, p, special, false);
}

void Pattern110(i32 i, i32 p, bool special) {
  if (Boss(i).stepTimer == 1) {
    Boss(i).angle = AimAngle(i, p);
    // Takes over the speed the last dash left in aux, and must come before aux is cleared on the
    // next line. The heading is left alone, so the boss slides on in its old direction while
    // facing the heroine, until the aim on frame 10 turns it.
    Boss(i).speed = Boss(i).aux;
    Boss(i).aux = 0.0f;
  }
  MrnGlide(i);
  // Coming out of a full-pace circle at 10.4, this takes about 52 frames to stop, so at the higher
  // difficulties the volley ends while the boss is still moving. The other branch removes a value
  // that fell just below zero.
  if (Boss(i).speed > 0.0f)
    Boss(i).speed -= 0.2f;
  else
    Boss(i).speed = 0.0f;
  RifleVolley(i, p, special, true);
}

struct FanSetting {
  i32 from, to;
  TypeId type;
  i32 end;
};

void Pattern200(i32 i, i32 p, bool special) {
  static const FanSetting kFan[3] = {{12, 35, 8611, 80}, {8, 39, 8611, 60}, {12, 47, 8610, 50}};
  const FanSetting& c = kFan[special ? 2 : Column()];
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    MrnAimAtPlayer(i, p);
    Boss(i).aux = 0.0f;
  }
  if (special && t == 10) FourMuzzleMissiles(i);
  // The divisibility test sets the real count: 12 to 35 gives six missiles, 8 to 39 eight, and 12
  // to 47 nine.
  if (t >= c.from && t <= c.to && t % 4 == 0) {
    const f32 a = AimAngle(i, p);
    const i32 m = MissileCreate(BossPosition(i), c.type, a, Owner(i), 2);
    const f32 bend = (f32)(t - c.from) * 0.05f;
    // The missile is made facing the heroine but travels sideways, left and right in turn. The
    // bend grows by 0.05 a frame, so in the first row the last shot, on frame 32, leaves one
    // radian further back than the first.
    if (m >= 0) MissileList[(size_t)m].heading = t % 8 == 0 ? a + kPi / 2.0f + bend : a - kPi / 2.0f - bend;
    SoundEffectPlay(16);
  }
  if (Boss(i).stepTimer >= c.end) Boss(i).routine = -1;
}

struct MinionSetting {
  f32 dA, r, dF;
  i32 preset;
};

void Pattern250(i32 i, i32 p, bool special) {
  static const MinionSetting kLow[] = {{1.2f, 80.0f, 0.25f, 900}, {-1.2f, 80.0f, -0.25f, 800}};
  static const MinionSetting kMiddle[] = {
      {1.2f, 80.0f, 0.25f, 920}, {-1.2f, 80.0f, -0.25f, 840}, {1.5f, 100.0f, 0.25f, 760}, {-1.5f, 100.0f, -0.25f, 680}};
  static const MinionSetting kHigh[] = {{1.2f, 80.0f, 0.25f, 950},   {-1.2f, 80.0f, -0.25f, 900},
                                        {1.5f, 100.0f, 0.25f, 850},  {-1.5f, 100.0f, -0.25f, 800},
                                        {1.75f, 120.0f, 0.25f, 750}, {-1.75f, 120.0f, -0.25f, 700}};
  // Here both minions of a pair share a preset, so they act together; in the sets above each
  // minion has its own.
  static const MinionSetting kSpecial[] = {{1.2f, 80.0f, 0.5f, 950},   {-1.2f, 80.0f, -0.5f, 950},
                                           {1.5f, 160.0f, 0.5f, 850},  {-1.5f, 160.0f, -0.5f, 850},
                                           {1.75f, 240.0f, 0.5f, 750}, {-1.75f, 240.0f, -0.5f, 750},
                                           {2.0f, 320.0f, 0.5f, 650},  {-2.0f, 320.0f, -0.5f, 650}};
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    MrnAimAtPlayer(i, p);
    Boss(i).aux = 0.0f;
    SlowSet(100);
    BlurSet(100, 100, 1, 0.0f);
    SoundEffectPlay(6);
    const Vector3 at = BossPosition(i);
    EffectCreate(25, &at, 0.0f, (i32)Owner(i), 0);
    BarrierRingStart(i, 150);
    SoundEffectPlay(10);
    // Runs after the barrier ring has started and clears a heroine who is standing within 100
    // units of the boss.
    MrnKnockBack(i, p);
  }
  if (t < 10) MrnSpray(i);
  if (t == 20) {
    // The set for column 0 is the default, and the branches below replace it for the variant and
    // for columns 1 and 2.
    const MinionSetting* set = kLow;
    size_t n = std::size(kLow);
    if (special) {
      set = kSpecial;
      n = std::size(kSpecial);
    } else if (Column() == 1) {
      set = kMiddle;
      n = std::size(kMiddle);
    } else if (Column() == 2) {
      set = kHigh;
      n = std::size(kHigh);
    }
    for (size_t k = 0; k < n; ++k) MrnMinion(i, set[k].dA, set[k].r, set[k].dF, set[k].preset);
    SoundEffectPlay(16);
  }
  if (Boss(i).stepTimer >= 100) Boss(i).routine = -1;
}

struct Muzzle {
  f32 ox, oy;
  TypeId type;
  f32 dA;
};

void Pattern300(i32 i, i32 p, bool special) {
  // Pairs are listed from the middle outward, and the wider the muzzle, the wider the angle.
  // Columns 0 and 1 use only the first four entries, so the order matters.
  static const Muzzle kSix[] = {{20.0f, 30.0f, 8700, 0.2f},   {20.0f, -30.0f, 8700, -0.2f},
                                {-20.0f, 50.0f, 8700, 0.35f}, {-20.0f, -50.0f, 8700, -0.35f},
                                {-20.0f, 70.0f, 8700, 0.5f},  {-20.0f, -70.0f, 8700, -0.5f}};
  static const Muzzle kEight[] = {{20.0f, 30.0f, 8700, 0.2f},   {20.0f, -30.0f, 8700, -0.2f},
                                  {-20.0f, 50.0f, 8701, 0.35f}, {-20.0f, -50.0f, 8701, -0.35f},
                                  {-20.0f, 70.0f, 8700, 0.5f},  {-20.0f, -70.0f, 8700, -0.5f},
                                  {-20.0f, 90.0f, 8701, 0.65f}, {-20.0f, -90.0f, 8701, -0.65f}};
  const i32 d = Column();
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    MrnAimAtPlayer(i, p);
    Boss(i).aux = 0.0f;
  }
  // Only the lowest difficulty waits until frame 10. The aim is taken again at that moment, so the
  // volley goes to where she is now and not to where she was on frame 1.
  if (t == (!special && d == 0 ? 10 : 5)) {
    MrnAimAtPlayer(i, p);
    const Muzzle* set = special ? kEight : kSix;
    const size_t n = special ? std::size(kEight) : d == 2 ? std::size(kSix) : 4;
    for (size_t k = 0; k < n; ++k) MrnMuzzleMissile(i, set[k].ox, set[k].oy, set[k].type, set[k].dA);
    SoundEffectPlay(39);
  }
  if (Boss(i).stepTimer >= (!special && d == 0 ? 60 : 50)) Boss(i).routine = -1;
}

// ---- Missile fan and whip lunges --------------------------------------------------------------

void Pattern400(i32 i, i32 p, bool special) {
  static const i32 kLast[3] = {32, 44, 60};
  static const i32 kEnd[3] = {120, 100, 80};
  const i32 d = special ? 2 : Column();
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    MrnAimAtPlayer(i, p);
    Boss(i).aux = 0.0f;
  }
  // Gives 6, 9 or 13 missiles by difficulty. The bend is not limited: by frame 60 it is 2.4
  // radians on top of the quarter turn, so the last shots have swung past straight behind.
  if (t >= 12 && t <= kLast[d] && t % 4 == 0) {
    const f32 a = AimAngle(i, p);
    const f32 bend = (f32)(t - 12) * 0.05f;
    const bool even = t % 8 == 0;
    const i32 m = MissileCreate(BossPosition(i), even ? 8620 : 8621, a, Owner(i), 2);
    if (m >= 0) MissileList[(size_t)m].heading = even ? a + kPi / 2.0f + bend : (a - kPi / 2.0f) - bend;
    SoundEffectPlay(16);
  }
  if (Boss(i).stepTimer >= kEnd[d]) Boss(i).routine = -1;
}

struct LungeSetting {
  i32 whip;
  bool pair;
  i32 lungeFrame;
  f32 lungeSpeed;
  i32 end;
};

// One whip (650) or two half a turn apart (660, 670), then a lunge along the frame-1 aim.
void PatternLunge(i32 i, i32 p, i32 routine, bool special) {
  static const LungeSetting k650[3] = {{9010, false, 20, 14.0f, 120}, {9011, false, 15, 16.0f, 90}, {9012, false, 10, 18.0f, 70}};
  static const LungeSetting k660[3] = {{9010, true, 20, 20.0f, 120}, {9011, true, 15, 20.0f, 90}, {9012, true, 10, 20.0f, 70}};
  static const LungeSetting k670[3] = {{9020, true, 20, 16.0f, 150}, {9020, true, 15, 18.0f, 120}, {9020, true, 10, 20.0f, 90}};
  const i32 d = special ? 2 : Column();
  const LungeSetting& c = routine == 650 ? k650[d] : routine == 660 ? k660[d] : k670[d];
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    MrnAimAtPlayer(i, p);
    Boss(i).aux = 0.0f;
    Boss(i).speed = 0.0f;
    BlurSet(30, 164, 1, 0.0f);
    // Tells whether the aim points into the right half, so the whip starts its swing from the
    // matching side in both directions.
    const bool facesRight = std::fabs(Boss(i).angle) < kPi / 2.0f;
    const i32 a = WhipCreate(c.whip, 2, Owner(i), BossPosition(i), Boss(i).angle);
    if (a >= 0) WhipList[(size_t)a].swingAngle += facesRight ? -2.5f : 2.5f;
    if (c.pair) {
      const i32 b = WhipCreate(c.whip, 2, Owner(i), BossPosition(i), Boss(i).angle);
      // Puts the second whip exactly half a turn from the first. Facing right the first is at -2.5
      // and this one at -5.641593; facing left they are at 2.5 and -0.641593, a difference of pi
      // both times.
      if (b >= 0) WhipList[(size_t)b].swingAngle -= facesRight ? 5.641593f : 0.641593f;
    }
  }
  if (t == c.lungeFrame) Boss(i).speed = c.lungeSpeed;
  MrnGlide(i);
  // With 5 percent lost each frame the whole lunge is at most 20 times the start speed, so 14
  // carries the boss just under 280 units.
  Boss(i).speed = Boss(i).speed * 0.95f;
  if (Boss(i).stepTimer >= c.end) Boss(i).routine = -1;
}

// ---- Backward barrages and laser sweep --------------------------------------------------------

// +1 on the frames divisible by twice the volley's period, else -1: the shots alternate sides.
f32 Side(i32 t, i32 k) { return t % (2 * k) == 0 ? 1.0f : -1.0f; }

void BarrageStance(i32 i, i32 p) {
  const Vector3 at = BossPosition(i);
  EffectCreate(25, &at, 0.0f, (i32)Owner(i), 0);
  SlowSet(400);
  SoundEffectPlay(6);
  EnemyRecord& e = Boss(i);
  e.aux = 0.0f;
  // Faces the arena's centre, not the heroine. Pattern 92 comes just before both barrages in the
  // table and leaves the boss at the rim, so the backward shots start out toward the edge.
  e.angle = std::atan2(-e.position[1], -e.position[0]);
  e.heading = e.angle;
  BlurSet(120, 128, 2, 0.0f);
  BarrierRingStart(i, 200);
  SoundEffectPlay(10);
  MrnKnockBack(i, p);
}

struct Volley {
  i32 period;  // 0: none
  TypeId type;
  // The range of r for the flank missiles. It is zero for the back missile and back beam, which
  // draw from a range of their own.
  f32 rLo, rHi;
};
struct BarrageSetting {
  Volley backMissile, backBeam, flank8700, flank8701;
};

// The period is tested first, so an absent volley with period 0 does not reach the remainder. A
// period of 12 fires from 108 to 300, 17 times.
bool VolleyFrame(const Volley& v, i32 t) { return v.period > 0 && t >= 100 && t <= 300 && t % v.period == 0; }

void Pattern780(i32 i, i32 p, bool special) {
  constexpr f32 q = kPi;
  static const BarrageSetting kSettings[4] = {
      {{12, 8616, 0, 0}, {15, 8643, 0, 0}, {20, 8700, q / 20.0f, q / 4.0f}, {0, 0, 0, 0}},
      {{10, 8616, 0, 0}, {15, 8641, 0, 0}, {15, 8700, q / 20.0f, q / 2.0f}, {0, 0, 0, 0}},
      {{6, 8615, 0, 0}, {10, 8641, 0, 0}, {10, 8700, q / 20.0f, q / 2.0f}, {0, 0, 0, 0}},
      {{6, 8615, 0, 0}, {10, 8641, 0, 0}, {10, 8700, q / 20.0f, q / 2.0f}, {15, 8701, q / 20.0f, q / 2.0f}},
  };
  const BarrageSetting& c = kSettings[special ? 3 : Column()];
  const i32 t = Boss(i).stepTimer;
  if (t == 1) BarrageStance(i, p);
  if (t >= 1 && t <= 19) MrnSpray(i);
  // The volleys are independent: each has its own period and its own alternation, so several may
  // fire on the same frame.
  if (VolleyFrame(c.backMissile, t)) MrnBackMissile(i, c.backMissile.type, Side(t, c.backMissile.period));
  if (VolleyFrame(c.backBeam, t)) MrnBackBeam(i, c.backBeam.type, Side(t, c.backBeam.period));
  if (VolleyFrame(c.flank8700, t))
    MrnFlankMissile(i, c.flank8700.type, c.flank8700.rLo, c.flank8700.rHi, Side(t, c.flank8700.period));
  if (VolleyFrame(c.flank8701, t))
    MrnFlankMissile(i, c.flank8701.type, c.flank8701.rLo, c.flank8701.rHi, Side(t, c.flank8701.period));
  if (Boss(i).stepTimer >= 400) Boss(i).routine = -1;
}

void Pattern781(i32 i, i32 p) {
  constexpr f32 q = kPi;
  static const BarrageSetting kSettings[3] = {
      {{25, 8616, 0, 0}, {15, 8643, 0, 0}, {0, 0, 0, 0}, {15, 8701, q / 10.0f, q / 2.0f}},
      {{20, 8616, 0, 0}, {15, 8641, 0, 0}, {0, 0, 0, 0}, {15, 8701, q / 20.0f, q / 2.0f}},
      {{15, 8615, 0, 0}, {10, 8641, 0, 0}, {0, 0, 0, 0}, {10, 8701, q / 20.0f, q / 2.0f}},
  };
  const i32 d = Column();
  const BarrageSetting& c = kSettings[d];
  const i32 t = Boss(i).stepTimer;
  if (t == 1) BarrageStance(i, p);
  if (t >= 1 && t <= 19) MrnSpray(i);
  // The barrage: the fanning pairs share the back missiles' period but stop before frame 300.
  if (VolleyFrame(c.backMissile, t)) MrnBackMissile(i, c.backMissile.type, Side(t, c.backMissile.period));
  // All three periods, 25, 20 and 15, divide 300, so without this test one more pair would leave
  // on that frame.
  if (t < 300 && VolleyFrame(c.backMissile, t)) {
    const f32 h = Boss(i).heading;
    const bool plus = t % (2 * c.backMissile.period) == 0;
    const i32 m = MissileCreate(BossPosition(i), plus ? 8620 : 8621, h, Owner(i), 2);
    const f32 r = GetRandomFloat(0.0f, 0.25f);
    if (m >= 0) MissileList[(size_t)m].heading = plus ? (h + kPi / 2.0f) - r : (h - kPi / 2.0f) + r;
    SoundEffectPlay(16);
  }
  if (VolleyFrame(c.backBeam, t)) MrnBackBeam(i, c.backBeam.type, Side(t, c.backBeam.period));
  if (VolleyFrame(c.flank8701, t))
    MrnFlankMissile(i, c.flank8701.type, c.flank8701.rLo, c.flank8701.rHi, Side(t, c.flank8701.period));
  // The laser sweep.
  if (t == 250) {
    const Vector3 at = BossPosition(i);
    EffectCreate(25, &at, 0.0f, (i32)Owner(i), 0);
    SlowSet(300);
    SoundEffectPlay(6);
    Boss(i).aux = 0.0f;
    // Only the facing turns to the heroine; the heading still points at the centre, so barrage
    // shots go on as before until frame 300. It has to be set before the laser of this same frame
    // is made further down.
    Boss(i).angle = AimAngle(i, p);
    BlurSet(120, 128, 2, 0.0f);
    BarrierRingStart(i, 200);
    SoundEffectPlay(10);
    MrnKnockBack(i, p);
  }
  if (t >= 250 && t <= 270) MrnSpray(i);
  if (t == 250) {
    SoundEffectPlay(62);
    BlurSet(50, 128, 1, 0.0f);
    const Vector3 at = BossPosition(i);
    LaserCreate(8600, &at, Boss(i).angle, Owner(i), 2);
  }
  // The lowest difficulty gets 100 frames between the first laser and this one, the others 50.
  if (t == (d == 0 ? 350 : 300)) {
    const Vector3 at = BossPosition(i);
    LaserCreate(8601, &at, Boss(i).angle, Owner(i), 2);
    BlurSet(50, 128, 2, 0.0f);
    SoundEffectPlay(17);
    SoundEffectPlay(33);
  }
  if (d == 1 && t >= 320 && t <= 380) AngleTurnToward(&Boss(i).angle, AimAngle(i, p), 0.01f);
  if (d == 2) {
    if (t == 380) {
      const Vector3 at = BossPosition(i);
    LaserCreate(8602, &at, Boss(i).angle, Owner(i), 2);
      BlurSet(50, 128, 2, 0.0f);
      SoundEffectPlay(17);
      // A negative speed along the facing makes the boss recoil. With the drag below it slides
      // back about 200 units in all.
      Boss(i).speed = -10.0f;
    }
    if (t >= 450 && t <= 680) {
      const f32 toHer = EnemyAngleToPlayer(Heroine(p).id, i);
      // Closes a fixed share of the remaining angle each frame, so the turn is quick while the aim
      // is far off and slows as it nears her.
      Boss(i).angle += AngleDiff(Boss(i).angle, toHer) * 0.0175f;
    }
    EnemyRecord& e = Boss(i);
    e.position[0] += std::cos(e.angle) * e.speed;
    e.position[1] += std::sin(e.angle) * e.speed;
    e.speed = e.speed * 0.95f;
  }
  if (Boss(i).stepTimer >= (d == 2 ? 800 : 550)) Boss(i).routine = -1;
}

// ---- Entry and defeat -------------------------------------------------------------------------

void Pattern910(i32 i) {
  const i32 t = Boss(i).stepTimer;
  const Vector3 at = BossPosition(i);
  if (t == 1) {
    EffectCreate(25, &at, 0.0f, (i32)Owner(i), 0);
    SoundEffectPlay(6);
    EffectCreate(901, &at, Boss(i).angle, (i32)Owner(i), 0);
    BossEffectRate(EffectCreate(910, &at, 0.0f, -1, 0), 0.01f);
  }
  if (t == 101) BossEffectRate(EffectCreate(920, &at, 0.0f, -1, 0), 0.02f);
  if (t < 10) MrnSpray(i);
  // The entry ends like an ordinary pattern, and MrnRun chooses the first one in the same call.
  if (t >= 300) Boss(i).routine = -1;
}

void Pattern990(i32 i) {
  const i32 t = Boss(i).stepTimer;
  const Vector3 at = BossPosition(i);
  if (t == 1) {
    EffectCreate(900, &at, Boss(i).angle, (i32)Owner(i), 0);
    SlowSet(200);
    BlurSet(200, 128, 2, 0.0f);
    BossEffectRate(EffectCreate(911, &at, 0.0f, -1, 0), 0.01f);
    Boss(i).aux = 0.0f;
  }
  if (t == 101) {
    BossEffectRate(EffectCreate(921, &at, 0.0f, -1, 0), 0.01f);
    EffectCreate(901, &at, Boss(i).angle, (i32)Owner(i), 0);
    // Each of the 16 directions gets one shard of either type. Their jitter is drawn separately,
    // so the two rarely lie on top of each other.
    for (i32 k = 0; k < 16; ++k) {
      f32 a = GetRandomFloat(-0.2f, 0.2f);
      a += Turn(k, 16);
      EffectCreate(902, &at, a, (i32)Owner(i), 0);
      f32 b = GetRandomFloat(-0.2f, 0.2f);
      b += Turn(k, 16);
      EffectCreate(903, &at, b, (i32)Owner(i), 0);
    }
    for (i32 k = 0; k < 20; ++k) ParticleCreate(0, 5, (i32)Owner(i), 1001, &at, Turn(k, 20));
    SoundEffectPlay(11);
  }
  // No case handles 999 and it is not -1, so the boss takes no further pattern.
  if (t >= 300) Boss(i).routine = 999;
}

// ---- The choice -------------------------------------------------------------------------------

constexpr PatternSequenceTable MakeMrnTable() {
  PatternSequenceTable t{};
  const i32 first[] = {10, 100, 51, 200, 66, 650, 56, 110, 10, 400, 92, 780, 61, 660, 10, 51, 650, -1};
  // This section fills its 20 places exactly, end marker included, so it cannot grow without
  // moving the third section and the start indices in both rules.
  const i32 second[] = {66, 11, 56, 300, 61, 650, 670, 51, 92, 250, 11, 66, 650, 400, 51, 110, 10, 200, 300, -1};
  const i32 third[] = {66, 11, 51, 66, 660, 100, 61, 660, 10, 55, 92, 781, 11, 10, 61, 200, 56, -1};
  i32 n = 0;
  for (i32 v : first) t.entry[n++] = v;
  n = 20;
  for (i32 v : second) t.entry[n++] = v;
  n = 40;
  for (i32 v : third) t.entry[n++] = v;
  return t;
}
constexpr PatternSequenceTable kMrnTableData = MakeMrnTable();
const PatternSequenceTable kMrnTable = kMrnTableData;
// The starts are repeated by hand and must stay equal to those in the two rules below.
static_assert(BossTableEnds(kMrnTableData, {{0, 20, 40}, {-1, -1, -1}, false, 0, nullptr, {}}));

void MrnSectionEntry(i32 boss, i32 section) {
  // The last third opens with the move to the top, which leads through 770 into the dash volley
  // before the table's own entries are played.
  if (section == 2) EnemyTable[(size_t)boss].routine = 91;
}
// The variant has its dash volley one section earlier. The last section gets 93 instead, which
// glides to the centre and goes on to 800.
void MrnSpecialSectionEntry(i32 boss, i32 section) { EnemyTable[(size_t)boss].routine = section == 1 ? 91 : 93; }
const BossChoiceRule kMrnRule = {{0, 20, 40}, {-1, -1, -1}, false, 0, MrnSectionEntry, {}};
// Both rules are used with the same table, so the variant differs only in how its sections open
// and in what the patterns do when special is set.
const BossChoiceRule kMrnSpecialRule = {{0, 20, 40}, {-1, -1, -1}, false, 0, MrnSpecialSectionEntry, {}};

void MrnRun(i32 i, i32 p, const BossChoiceRule& rule) {
  // Compares addresses, not contents: a copy of the variant's rule passed in here would be played
  // as the normal boss.
  const bool special = &rule == &kMrnSpecialRule;
  switch (Boss(i).routine) {
    case 10: Pattern10(i, p, true, special); break;
    case 11: Pattern10(i, p, false, special); break;
    case 51:
    case 55:
    case 56: Pattern5x(i, Boss(i).routine, special); break;
    case 61:
    case 66: Pattern6x(i, p, Boss(i).routine, special); break;
    case 91: Pattern91(i, p); break;
    case 100: Pattern100(i, p, special); break;
    case 110: Pattern110(i, p, special); break;
    case 200: Pattern200(i, p, special); break;
    case 250: Pattern250(i, p, special); break;
    case 300: Pattern300(i, p, special); break;
    case 400: Pattern400(i, p, special); break;
    case 650:
    case 660:
    case 670: PatternLunge(i, p, Boss(i).routine, special); break;
    case 92: PatternMove(i, p, false); break;
    case 93: PatternMove(i, p, true); break;
    case 770: Pattern770(i, p, special); break;
    case 771: PatternDash(i, p, special); break;
    case 772:
    case 773:
      if (!special) PatternDash(i, p, false);
      break;
    case 780: Pattern780(i, p, special); break;
    case 781:
      if (!special) Pattern781(i, p);
      break;
    case 800: MrnGathering(i, p); break;
    case 801: MrnSurvival(i, p); break;
    case 910: Pattern910(i); break;
    case 990: Pattern990(i); break;
    default: break;
  }
  // Comes after the pattern has moved the boss, so a dash that overshoots is pulled back in the
  // same frame.
  MrnArenaClamp(i);
  // The one place where aux becomes noHit. A pattern that follows a dash must clear aux, or the
  // boss would stay beyond reach while standing still.
  Boss(i).noHit = Boss(i).aux > 0.0f ? 1 : 0;
  if (Boss(i).routine == -1) BossChoosePattern(i, kMrnTable, rule);
}

}  // namespace

void MrnArenaClamp(i32 i) {
  const f32 r = gPlayState.arenaRadius;
  EnemyRecord& e = Boss(i);
  const double x = e.position[0];
  const double y = e.position[1];
  // A radius of zero or less means no limit. Otherwise a boss outside is put on the rim in the
  // same direction: with radius 400, (600, 0) becomes (400, 0).
  if (r > 0.0f && x * x + y * y > (double)r * (double)r) {
    const f32 a = std::atan2(e.position[1], e.position[0]);
    e.position[0] = std::cos(a) * r;
    e.position[1] = std::sin(a) * r;
  }
}

i32 BossAiMrn(i32 i) {
  const i32 p = BossFindPlayer();
  // With no heroine found nothing is run, so the pattern, the clamp and the choice all wait until
  // there is one.
  if (p >= 0) MrnRun(i, p, kMrnRule);
  return i;
}

i32 BossAiMrnSpecial(i32 i) {
  const i32 p = BossFindPlayer();
  if (p >= 0) MrnRun(i, p, kMrnSpecialRule);
  return i;
}
