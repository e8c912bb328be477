// The alte boss: it glides about the arena turning to face the heroine, fires aimed gun bursts,
// missile rings and pairs, sends out minions and charges; at the fourth difficulty it adds drones
// and quick charges, and its defeat can still catch the heroine.
#include "game/boss/boss_alte.h"

#include <algorithm>
#include <cmath>

#include "engine/matrix.h"
#include "engine/random.h"
#include "game/boss/boss.h"
#include "game/boss/boss_frame.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/bgm.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shot/beam.h"
#include "game/shot/missile.h"

namespace {

// The column of a difficulty table: the normal function runs at 0 to 2, higher takes 2.
i32 Column() { return std::min<i32>((i32)gPlayState.difficulty, 2); }

// Looks the record up by index on each call. A reference held across hooks.create could go stale
// if the table grows, so the spawning helpers copy the boss's position first.
EnemyRecord& Boss(i32 i) { return EnemyTable[(size_t)i]; }
PlayerRecord& Heroine(i32 p) { return PlayerList[(size_t)p]; }
ObjectHandle Owner(i32 i) { return (ObjectHandle)Boss(i).uniqueId; }
f32 DistanceToPlayer(i32 i, i32 p) {
  const f32 a[2] = {Boss(i).position[0], Boss(i).position[1]};
  const f32 b[2] = {Heroine(p).position.x, Heroine(p).position.y};
  return PointDistance(a, b);
}
f32 AngleToPlayer(i32 i, i32 p) {
  return std::atan2(Heroine(p).position.y - Boss(i).position[1], Heroine(p).position.x - Boss(i).position[0]);
}
bool LockedOn() { return !gPlayState.LockMarkerList.empty(); }

void AlteFacePlayer(i32 i, i32 p) { Boss(i).angle = Boss(i).position[0] > Heroine(p).position.x ? kPi : 0.0f; }
void AlteAimAtPlayer(i32 i, i32 p) { Boss(i).angle = AngleToPlayer(i, p); }
// Moves along heading, while angle holds the facing, so the boss can glide one way and look
// another.
void AlteStep(i32 i) {
  EnemyRecord& e = Boss(i);
  e.position[0] += std::cos(e.heading) * e.speed;
  e.position[1] += std::sin(e.heading) * e.speed;
}
// The pattern ends when stepTimer reaches 300, so the glide lasts n more frames.
void AlteGlide(i32 i, f32 tx, f32 ty, i32 n) {
  EnemyRecord& e = Boss(i);
  const f32 a[2] = {e.position[0], e.position[1]};
  const f32 b[2] = {tx, ty};
  e.heading = std::atan2(ty - e.position[1], tx - e.position[0]);
  // A glide of 300 units with n = 150 gets speed 2 and sets the timer to 150. n must be above 0;
  // the callers draw at least 50.
  e.speed = PointDistance(a, b) / (f32)n;
  e.stepTimer = 300 - n;
}
Vector3 AlteMuzzle(i32 i) {
  const EnemyRecord& e = Boss(i);
  // Flips the side offset when the boss faces left, so the muzzle stays on the same vertical side:
  // angle 0 gives (25, -7), and at pi (25, 7) turned by half a circle gives (-25, -7).
  const f32 s = std::fabs(e.angle) > kPi / 2.0f ? 1.0f : -1.0f;
  f32 v[2] = {25.0f, s * 7.0f};
  VectorRotate(v, e.angle);
  return {e.position[0] + v[0], e.position[1] + v[1], e.position[2]};
}
void CompanionCreate(i32 i) {
  const Vector3 at = BossPosition(i);
  const i32 c = gPlayState.hooks.create ? gPlayState.hooks.create(900) : -1;
  if (c < 0) return;
  EnemyRecord& e = EnemyTable[(size_t)c];
  e.speed = 5.0f;
  e.position[0] = at.x;
  e.position[1] = at.y;
  e.position[2] = at.z;
}
// The normal boss calls its companion while it is alone; the variant while no companion lives.
void AlteCallCompanion(i32 i) {
  // Counts every enemy in the table, so a minion also blocks the call; the variant below counts
  // kind 900 alone.
  if (EnemyTable.size() < 2) CompanionCreate(i);
}
void AlteCallCompanionByKind(i32 i) {
  if (EnemyCountByKind(900) == 0) CompanionCreate(i);
}

// The reposition target of patterns 10 and 20: keep the x side, cross to the other y side.
void GlideAcross(i32 i) {
  f32 tx = 0.0f, ty = 0.0f;
  BossCrossTarget(i, &tx, &ty);
  const i32 n = GetRandomInt(0, 100) + 100;
  AlteGlide(i, tx, ty, n);
}

// Pattern 10: a glide that calls the companion.
void Pattern10(i32 i, i32 p, void (*callCompanion)(i32)) {
  if (Boss(i).stepTimer == 1) {
    GlideAcross(i);
    callCompanion(i);
  }
  AlteStep(i);
  AlteFacePlayer(i, p);
  // -1 marks the pattern as over; the behaviour function sees it on the same frame and chooses the
  // next one.
  if (Boss(i).stepTimer >= 300) Boss(i).routine = -1;
}

// Pattern 50: to the other x side, keeping the y side, without turning.
void Pattern50(i32 i) {
  if (Boss(i).stepTimer == 1) {
    const f32 x = Boss(i).position[0];
    const f32 y = Boss(i).position[1];
    f32 tx = GetRandomFloat(-80.0f, 80.0f);
    // From x = 100 the target falls between -240 and -80; from y = 50 it stays on the same side,
    // between 20 and 220. An x of exactly 0 goes to the positive side.
    tx += x > 0.0f ? -160.0f : 160.0f;
    f32 ty = GetRandomFloat(-100.0f, 100.0f);
    ty += y > 0.0f ? 120.0f : -120.0f;
    const i32 n = GetRandomInt(0, 50) + 50;
    AlteGlide(i, tx, ty, n);
  }
  AlteStep(i);
  if (Boss(i).stepTimer >= 300) Boss(i).routine = -1;
}

// One gun bullet from the muzzle, with its flash on every third frame.
void GunShot(i32 i, TypeId bullet, f32 spread) {
  const Vector3 m = AlteMuzzle(i);
  const f32 jitter = GetRandomFloat(-spread, spread);
  BeamCreate(bullet, &m, Boss(i).angle + jitter, Owner(i), 0, 2);
  if (Boss(i).stepTimer % 3 == 0) EffectCreate(1900, &m, Boss(i).angle, (i32)Owner(i), 0);
}

// Pattern 20: the glide of pattern 10 with an aimed burst while the heroine holds a lock.
struct BurstWindow {
  i32 from, to;  // stepTimer window; from > to for none
  f32 spread;
};
void Pattern20(i32 i, i32 p, BurstWindow burst, void (*callCompanion)(i32)) {
  if (Boss(i).stepTimer == 1) GlideAcross(i);
  AlteStep(i);
  // Read after GlideAcross, which moves the timer: a 120-frame glide sets it to 180, so the snap
  // to aim happens on this very frame. A shorter one starts beyond 180 and only turns gradually.
  const i32 t = Boss(i).stepTimer;
  if (t < 180 || t > 250) {
    AlteFacePlayer(i, p);
  } else {
    const f32 target = AngleToPlayer(i, p);
    if (t == 180) {
      Boss(i).angle = target;
      SoundEffectPlay(39);
    } else {
      AngleTurnToward(&Boss(i).angle, target, 0.02f);
    }
  }
  // The glide leaves the timer at 200 at the latest, so a window opening at 200 or later is met
  // from its first frame. The window {1, 0} matches no frame.
  if (LockedOn() && t >= burst.from && t <= burst.to) {
    GunShot(i, 1900, burst.spread);
    if (t == burst.from) SoundEffectPlay(38);
  }
  if (Boss(i).stepTimer >= 300) {
    Boss(i).routine = -1;
    callCompanion(i);
  }
}

// Pattern 100: the aimed burst of frames 50 to 100.
struct GunSetting {
  TypeId bullet;
  f32 spread, turn;
  i32 end;
  bool jump;  // frame 20 jumps to 40
};
void Pattern100(i32 i, i32 p, const GunSetting& g) {
  i32 t = Boss(i).stepTimer;
  if (t == 1 || t == 50) AlteAimAtPlayer(i, p);
  if (t == 5) SoundEffectPlay(39);
  // Sets the local copy as well, so the tests below use the new frame; the jump shortens the wait
  // before the burst by 20 frames.
  if (g.jump && t == 20) Boss(i).stepTimer = t = 40;
  if (t >= 50 && t <= 100) {
    GunShot(i, g.bullet, g.spread);
    if (t == 50 || t == 75) SoundEffectPlay(38);
    // Turns after the shot, so each bullet leaves on the angle the previous frame ended with,
    // apart from the fresh aim on frame 50.
    AngleTurnToward(&Boss(i).angle, AngleToPlayer(i, p), g.turn);
  }
  if (t >= g.end) Boss(i).routine = -1;
}

void MissileRing(i32 i, i32 k) {
  // n stops before k because pi and -pi are the same direction: k = 3 gives -180, -120, -60, 0, 60
  // and 120 degrees.
  for (i32 n = -k; n < k; ++n) MissileCreate(BossPosition(i), 1900, (f32)n * kPi / (f32)k, Owner(i), 2);
  SoundEffectPlay(16);
}

// Pattern 200: a ring of 2k missiles on frame 10 (and 30 for the variant).
void Pattern200(i32 i, i32 p, i32 k, bool twice) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) AlteAimAtPlayer(i, p);
  if (t == 10 || (twice && t == 30)) MissileRing(i, k);
  if (t >= 50) Boss(i).routine = -1;
}

void MissilePair(i32 i, TypeId kind, f32 a) {
  const f32 r = GetRandomFloat(-a, a);
  MissileCreate(BossPosition(i), kind, r, Owner(i), 2);
  // pi - r mirrors r left to right: 0.3 and 2.84 have the same vertical part and opposite
  // horizontal ones.
  MissileCreate(BossPosition(i), kind, kPi - r, Owner(i), 2);
}

// Pattern 210: missile pairs to both sides.
void Pattern210(i32 i, i32 p) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) AlteAimAtPlayer(i, p);
  // Volley and sound are separate so the faster columns do not play the sound with each pair:
  // column 0 fires on 16, 24, 32 and 40, column 1 seven times and column 2 nine times, with four
  // sounds apiece.
  bool volley = false, sound = false;
  f32 a = 0.5f;
  switch (Column()) {
    case 0:
      volley = sound = t >= 16 && t <= 40 && t % 8 == 0;
      break;
    case 1:
      volley = t >= 10 && t <= 40 && t % 5 == 0;
      sound = volley && t % 10 == 0;
      break;
    default:
      volley = t >= 12 && t <= 44 && t % 4 == 0;
      sound = t >= 16 && t <= 40 && t % 8 == 0;
      a = 0.7f;
      break;
  }
  if (volley) MissilePair(i, 1910, a);
  if (sound) SoundEffectPlay(16);
  if (t >= 50) Boss(i).routine = -1;
}

// Pattern 300: 2k minions leave the boss in a ring.
void Pattern300(i32 i, i32 p, i32 k, i32 minionRoutine) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) AlteAimAtPlayer(i, p);
  if (t == 20) {
    for (i32 n = -k; n < k; ++n) {
      const Vector3 at = BossPosition(i);
      const i32 m = gPlayState.hooks.create ? gPlayState.hooks.create(910) : -1;
      // One failed creation leaves a gap in the ring; the rest are still tried.
      if (m < 0) continue;
      EnemyRecord& e = EnemyTable[(size_t)m];
      e.position[0] = at.x;
      e.position[1] = at.y;
      e.position[2] = at.z;
      e.heading = (f32)n * kPi / (f32)k;
      e.angle = e.heading;
      if (minionRoutine) e.routine = minionRoutine;
    }
  }
  if (Boss(i).stepTimer >= 40) Boss(i).routine = -1;
}

void ChargeImpact(i32 i) {
  // Stops the charge before the caller's AlteStep, so the boss does not move on the impact frame.
  Boss(i).speed = 0.0f;
  f32 v[2] = {80.0f, 0.0f};
  VectorRotate(v, Boss(i).angle);
  const Vector3 at = {Boss(i).position[0] + v[0], Boss(i).position[1] + v[1], Boss(i).position[2]};
  EffectCreate(1910, &at, 0.0f, (i32)Owner(i), 0);
  SoundEffectPlay(37);
}
void ChargeAim(i32 i, i32 p, f32 divisor, f32 cap) {
  AlteAimAtPlayer(i, p);
  Boss(i).heading = Boss(i).angle;
  // The divisor matches the number of charge frames in PatternCharge, so the boss covers 85
  // percent of the distance: at 240 units with divisor 15 it moves 13.6 a frame over frames 30 to
  // 44, 204 units in all. The cap shortens longer charges.
  Boss(i).speed = std::min(DistanceToPlayer(i, p) / divisor, cap) * 0.85f;
}

// Patterns 500 to 502: the wound-up charge.
struct ChargeSetting {
  f32 divisor;
  i32 stop;
  f32 cap;
  i32 end;
};
void PatternCharge(i32 i, i32 p, const ChargeSetting& c) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) {
    // Clears the speed left by an earlier glide, or AlteStep below would drift the boss through
    // the wind-up until the aim on frame 30.
    Boss(i).speed = 0.0f;
    SlowSet(150);
    BlurSet(100, 100, 2, 0.0f);
    SoundEffectPlay(6);
    const Vector3 at = BossPosition(i);
    EffectCreate(25, &at, 0.0f, (i32)Owner(i), 0);
    Boss(i).immuneMask = 0x60;
  }
  if (t >= 1 && t <= 9) AlteSpray(i);
  if (t == 30) ChargeAim(i, p, c.divisor, c.cap);
  if (t == c.stop) ChargeImpact(i);
  AlteStep(i);
  if (t >= c.end) Boss(i).routine = -1;
}

// Patterns 510 and 520: a quick charge straight away.
void PatternQuickCharge(i32 i, i32 p, i32 end) {
  const i32 t = Boss(i).stepTimer;
  // Uses divisor 15 but moves only on frames 1 to 14, so a heroine 240 units away gives 14 steps
  // of 13.6, about 190 units.
  if (t == 1) ChargeAim(i, p, 15.0f, 20.0f);
  if (t == 15) ChargeImpact(i);
  AlteStep(i);
  if (t >= end) Boss(i).routine = -1;
}

// Routine 900: the walk in from the left; the battle starts once no talk runs.
void Entry(i32 i) {
  EnemyRecord& e = Boss(i);
  if (e.position[0] < -100.0f) {
    e.position[0] += 1.0f;
  } else if (!g_talk.active) {
    // Opens the fight: -1 gets the boss its first pattern on this same frame, and hittable is set
    // along with it.
    e.routine = -1;
    e.hittable = 1;
  }
}

// Routine 990: the explosion sequence; particles of the given kind.
void Defeat(i32 i, TypeId particle) { BossDefeatStep(i, Boss(i).stepTimer, (i32)particle); }

// Variant routine 901: the glide that the defeat hook prepared, toward (-100, 0).
void SpecialHeld(i32 i, i32 p) {
  AlteFacePlayer(i, p);
  AlteStep(i);
  if (Boss(i).stepTimer >= 100) {
    Boss(i).routine = 902;
    Boss(i).stepTimer = 0;
    // Action 12 is what SpecialCaught sets together with hp 0, so a heroine already in it is left
    // as she is.
    if (Heroine(p).action != 12) {
      Heroine(p).action = 0;
      Heroine(p).scriptSpeed = 0.0f;
    }
  }
}

// Variant routine 902: the boss stands, then backs away; a heroine who comes close is caught.
void SpecialStand(i32 i, i32 p) {
  AlteFacePlayer(i, p);
  if (Boss(i).stepTimer >= 100) Boss(i).position[0] += 1.0f;
  if (Boss(i).stepTimer >= 200) {
    Boss(i).routine = 990;
    Boss(i).stepTimer = 0;
  }
  // Runs after the timeout above, so a heroine within 30 units on frame 200 still turns routine
  // 990 into 910.
  if (DistanceToPlayer(i, p) > 30.0f) return;
  Boss(i).routine = 910;
  Boss(i).stepTimer = 0;
  // The boss enters 910 even then, but her state, the music and the gauges stay untouched.
  if (Heroine(p).action == 12) return;
  PlayerRecord& she = Heroine(p);
  she.position = BossPosition(i);
  she.scriptSpeed = 0.0f;
  she.action = 13;
  she.control = 0x7E;
  BgmRequest(0, true);
  gPlayState.playerGaugesShown = 0;
  gPlayState.bossGaugeShown = 0;
  if (gPlayState.hooks.create) gPlayState.hooks.create(55);
  SlowSet(200);
}

// Variant routine 910: the caught heroine is finished off on frame 400.
void SpecialCaught(i32 i, i32 p) {
  const i32 t = Boss(i).stepTimer;
  const Vector3 at = BossPosition(i);
  const Vector3 her = Heroine(p).position;
  // Nothing here changes the routine, so the single-frame events test with == and do not repeat
  // once the timer has passed them.
  if (t == 200) {
    BossEffectRate(EffectCreate(910, &her, 0.0f, -1, 0), 0.01f);
    BossEffectRate(EffectCreate(910, &her, 0.0f, -1, 0), 0.01f);
  }
  if (t == 300) {
    BossEffectRate(EffectCreate(920, &her, 0.0f, -1, 0), 0.025f);
    Heroine(p).action = 3;
    Heroine(p).actionFrame = 0;
    BlurSet(150, 128, 2, 0.0f);
    SlowSet(150);
    SoundEffectPlay(33);
    const i32 k = EnemyFindByKind(550);
    if (k >= 0) EnemyTable[(size_t)k].kind = 551;
  }
  if (t >= 302 && t <= 349 && t % 3 == 0) {
    const f32 a = GetRandomFloat(-kPi, kPi);
    const i32 e = EffectCreate(51, &at, a, -1, 0);
    const f32 rate = GetRandomFloat(1.0f, 3.0f);
    BossEffectRate(e, rate);
  }
  if (t >= 302 && t <= 369) {
    const f32 a = GetRandomFloat(-kPi, kPi);
    ParticleCreate(0, 5, -1, 1012, &at, a);
  }
  if (t == 320) {
    for (i32 n = -6; n < 6; ++n) BossEffectRate(EffectCreate(51, &at, (f32)n * kPi / 6.0f, -1, 0), 4.5f);
    BossEffectRate(EffectCreate(45, &at, 0.0f, -1, 0), 0.15f);
  }
  if (t == 400) {
    Heroine(p).hp = 0;
    Heroine(p).action = 12;
    Heroine(p).actionFrame = 300;
  }
}

// Variant pattern 450: two drones leave the boss's flanks.
void Drone(i32 i, f32 dy, f32 centre, f32 aux) {
  const Vector3 at = BossPosition(i);
  const i32 d = gPlayState.hooks.create ? gPlayState.hooks.create(950) : -1;
  const f32 jitter = GetRandomFloat(-0.25f, 0.25f);
  if (d < 0) return;
  EnemyRecord& e = EnemyTable[(size_t)d];
  e.position[0] = at.x + 50.0f;
  e.position[1] = at.y + dy;
  e.heading = jitter + centre;
  e.angle = e.heading;
  e.scaleX = 0.0f;
  e.subStep = 100;
  e.aux = aux;
  e.hittable = 0;
}
void Pattern450(i32 i) {
  if (Boss(i).stepTimer == 10) {
    Drone(i, 50.0f, kPi / 4.0f, 0.005f);
    Drone(i, -50.0f, -kPi / 4.0f, -0.005f);
  }
  if (Boss(i).stepTimer >= 50) Boss(i).routine = -1;
}

// Variant pattern 400: two missile pairs a volley.
void Pattern400(i32 i, i32 p) {
  const i32 t = Boss(i).stepTimer;
  if (t == 1) AlteAimAtPlayer(i, p);
  // Volleys on 16, 24, 32 and 40 send four missiles each; only the last one plays the sound.
  if (t >= 16 && t <= 40 && t % 8 == 0) {
    MissilePair(i, 1910, 0.7f);
    MissilePair(i, 1920, 0.7f);
    if (t == 40) SoundEffectPlay(16);
  }
  if (t >= 50) Boss(i).routine = -1;
}

// ---- The tables and choices -----------------------------------------------------------------

constexpr PatternSequenceTable MakeAlteTable() {
  PatternSequenceTable t{};
  const i32 first[] = {10, 100, 200, 10, 300, 10, 200, -1};
  const i32 second[] = {50, 100, 300, 10, 200, 100, 200, 10, 300, -1};
  const i32 third[] = {500, 50, 300, 10, 210, 10, -1};
  for (i32 n = 0; n < 8; ++n) t.entry[n] = first[n];
  // These ten entries fill slots 10 to 19 exactly; one more would be overwritten by the third
  // section at 20.
  for (i32 n = 0; n < 10; ++n) t.entry[10 + n] = second[n];
  for (i32 n = 0; n < 7; ++n) t.entry[20 + n] = third[n];
  return t;
}
constexpr PatternSequenceTable MakeAlteSpecialTable() {
  PatternSequenceTable t{};
  const i32 first[] = {10, 450, 10, 100, 200, 10, 300, 10, 200, -1};
  const i32 second[] = {300, 50, 100, 300, 10, 200, 100, 200, 10, -1};
  const i32 third[] = {400, 500, 510, 520, 50, 300, 10, 200, 300, 10, 10, -1};
  for (i32 n = 0; n < 10; ++n) t.entry[n] = first[n];
  for (i32 n = 0; n < 10; ++n) t.entry[20 + n] = second[n];
  for (i32 n = 0; n < 12; ++n) t.entry[40 + n] = third[n];
  return t;
}

void LockedBurst(i32 i) {
  // Difficulty 0 is kept out, matching its empty burst window in BossAiAlte.
  if (Boss(i).routine == 10 && gPlayState.difficulty >= 1 && LockedOn()) Boss(i).routine = 20;
}
void ChargeByDifficulty(i32 i) {
  // The table holds only 500; column 0, 1 or 2 turns it into 500, 501 or 502, each with its own
  // charge setting.
  if (Boss(i).routine == 500) Boss(i).routine = 500 + Column();
}
void LockedBurstAlways(i32 i) {
  if (Boss(i).routine == 10 && LockedOn()) Boss(i).routine = 20;
}
// The second section opens with the drones before its own first entry.
void DronesFirst(i32 i, i32 section) {
  if (section == 1) Boss(i).routine = 450;
}

}  // namespace

// A constexpr copy lets the static_asserts below check the table at compile time; kAlteTable is
// the one the header exports.
constexpr PatternSequenceTable kAlteTableData = MakeAlteTable();
constexpr PatternSequenceTable kAlteSpecialTableData = MakeAlteSpecialTable();
const PatternSequenceTable kAlteTable = kAlteTableData;
const BossChoiceRule kAlteRule = {{0, 10, 20}, {-1, -1, -1}, false, 0, nullptr, {LockedBurst, ChargeByDifficulty}};
const PatternSequenceTable kAlteSpecialTable = kAlteSpecialTableData;
const BossChoiceRule kAlteSpecialRule = {{0, 20, 40}, {-1, -1, -1}, false, 2, DronesFirst, {LockedBurstAlways}};
// The rule is written out again here, so a change to the section starts must be made both in
// kAlteRule and in this line, and likewise for the variant.
static_assert(BossTableEnds(kAlteTableData, {{0, 10, 20}, {-1, -1, -1}, false, 0, nullptr, {}}));
static_assert(BossTableEnds(kAlteSpecialTableData, {{0, 20, 40}, {-1, -1, -1}, false, 2, nullptr, {}}));

void AlteSpray(i32 boss) {
  const Vector3 at = BossPosition(boss);
  for (i32 n = 0; n < 6; ++n) {
    const f32 pick = GetRandomFloat(0.0f, 100.0f);
    const TypeId type = pick < 50.0f ? 20 : 21;
    // Keeps each effect inside its own 60-degree slice, so the six surround the boss unevenly but
    // leave no side empty.
    const f32 turn = GetRandomFloat(0.0f, kPi / 3.0f);
    EffectCreate(type, &at, (f32)n * kPi / 3.0f + turn, (i32)Owner(boss), 0);
  }
}

// Runs one frame of the pattern held in routine, then picks a new one if that pattern just ended.
// The choice comes after the switch, so the next pattern's code first runs on the following call.
// Without a player nothing happens, and the boss keeps its state.
i32 BossAiAlte(i32 i) {
  const i32 p = BossFindPlayer();
  if (p < 0) return i;
  const i32 c = Column();
  switch (Boss(i).routine) {
    case 10: Pattern10(i, p, AlteCallCompanion); break;
    case 20: {
      const BurstWindow burst[3] = {{1, 0, 0.0f}, {210, 220, 0.05f}, {200, 220, 0.075f}};
      Pattern20(i, p, burst[c], AlteCallCompanion);
      break;
    }
    case 50: Pattern50(i); break;
    case 100: {
      const GunSetting gun[3] = {{1900, 0.05f, 0.015f, 200, false},
                                 {1900, 0.15f, 0.02f, 150, false},
                                 {1900, 0.25f, 0.025f, 120, false}};
      Pattern100(i, p, gun[c]);
      break;
    }
    case 200: Pattern200(i, p, 3 + c, false); break;
    case 210: Pattern210(i, p); break;
    case 300: Pattern300(i, p, 3 + c, 0); break;
    case 500: PatternCharge(i, p, {40.0f, 70, 20.0f, 100}); break;
    case 501: PatternCharge(i, p, {20.0f, 50, 20.0f, 100}); break;
    case 502: PatternCharge(i, p, {15.0f, 45, 20.0f, 100}); break;
    case 900: Entry(i); break;
    case 901: AlteFacePlayer(i, p); break;
    case 990: Defeat(i, 1002); break;
    default: break;
  }
  if (Boss(i).routine == -1) BossChoosePattern(i, kAlteTable, kAlteRule);
  return i;
}

// Works like BossAiAlte but with fixed settings instead of difficulty columns. Routine 901 passes
// to 902, which ends in 990 or, if the heroine comes close, in 910.
i32 BossAiAlteSpecial(i32 i) {
  const i32 p = BossFindPlayer();
  if (p < 0) return i;
  switch (Boss(i).routine) {
    case 10: Pattern10(i, p, AlteCallCompanionByKind); break;
    case 20: Pattern20(i, p, {200, 220, 0.05f}, AlteCallCompanionByKind); break;
    case 50: Pattern50(i); break;
    case 100: Pattern100(i, p, {1901, 0.25f, 0.025f, 120, true}); break;
    case 200: Pattern200(i, p, 5, true); break;
    case 300: Pattern300(i, p, 4, 911); break;
    case 400: Pattern400(i, p); break;
    case 450: Pattern450(i); break;
    case 500: PatternCharge(i, p, {15.0f, 45, 30.0f, 60}); break;
    // 510 and 520 follow 500 in the third section as a chain of charges; 520 differs only in its
    // longer rest, ending on frame 50 instead of 30.
    case 510: PatternQuickCharge(i, p, 30); break;
    case 520: PatternQuickCharge(i, p, 50); break;
    case 900: Entry(i); break;
    case 901: SpecialHeld(i, p); break;
    case 902: SpecialStand(i, p); break;
    case 910: SpecialCaught(i, p); break;
    case 990: Defeat(i, 1002); break;
    default: break;
  }
  if (Boss(i).routine == -1) BossChoosePattern(i, kAlteSpecialTable, kAlteSpecialRule);
  return i;
}
