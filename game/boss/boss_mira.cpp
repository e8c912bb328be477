// The mira boss: it hops and crosses the arena scattering shots, lunges and blinks beside the
// heroine, fans aimed shots, sweeps lasers, and summons orbiters that it then sends diving. At
// the fourth difficulty it opens its last third with a raid from above the arena.
#include "game/boss/boss_mira.h"

#include <algorithm>
#include <cmath>

#include "engine/matrix.h"
#include "engine/random.h"
#include "game/boss/boss.h"
#include "game/boss/boss_frame.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/enemy/enemy_defeat.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shot/beam.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

namespace {

// The kind-1100 count taken at the start of the normal boss's run, before its pattern plays:
// the choice tests this one, not the count after the pattern.
i32 gMiraOrbiterCount = 0;

// Difficulty 3 is folded into column 2, so the three-entry tables below can be indexed with this
// directly.
i32 Column() { return std::min<i32>((i32)gPlayState.difficulty, 2); }
// Gives 3, 4 or 5 by column. Defeat searches for this many consecutive IDs from 20, so it has to
// stay equal to the count that BossAiMira hands to Summon.
i32 OrbiterCount() { return 3 + Column(); }

EnemyRecord& Boss(i32 i) { return EnemyTable[(size_t)i]; }
PlayerRecord& Heroine(i32 p) { return PlayerList[(size_t)p]; }
ObjectHandle Owner(i32 i) { return (ObjectHandle)Boss(i).uniqueId; }
i32 Frame(i32 i) { return Boss(i).stepTimer; }
// Routine -1 is the signal that a pattern is over: both AI functions test it after their switch
// and choose the next pattern in the same call.
void End(i32 i) { Boss(i).routine = -1; }

f32 AngleTo(i32 i, i32 p) {
  return std::atan2(Heroine(p).position.y - Boss(i).position[1], Heroine(p).position.x - Boss(i).position[0]);
}
f32 DistanceTo(i32 i, f32 tx, f32 ty) {
  const f32 a[2] = {Boss(i).position[0], Boss(i).position[1]};
  const f32 b[2] = {tx, ty};
  return PointDistance(a, b);
}
void Move(i32 i) {
  EnemyRecord& e = Boss(i);
  e.position[0] += std::cos(e.heading) * e.speed;
  e.position[1] += std::sin(e.heading) * e.speed;
}

// ---- The operations -------------------------------------------------------------------------

void MiraFacePlayer(i32 i, i32 p) { Boss(i).angle = Boss(i).position[0] > Heroine(p).position.x ? kPi : 0.0f; }
// Works only when entered on frame 1, where heading and speed are fixed; after that the caller
// just keeps calling Move. The divisor n must not be zero, and MiraGlideFrames gives it at least
// 50.
void MiraGlide(i32 i, f32 tx, f32 ty, i32 n) {
  if (Frame(i) == 1) {
    Boss(i).heading = std::atan2(ty - Boss(i).position[1], tx - Boss(i).position[0]);
    Boss(i).speed = DistanceTo(i, tx, ty) / (f32)n;
    // Jumping the timer forward makes glides of different length end on the same frame. With n =
    // 120 the timer goes to 180 and reaches 300 after 120 more frames, so shot frames near 285 can
    // be given as fixed numbers.
    Boss(i).stepTimer = 300 - n;
  }
  Move(i);
}
// `shortGlide`: the glide is drawn again, shorter.
i32 MiraGlideFrames(bool shortGlide) {
  i32 n = GetRandomInt(0, 100);
  n += 100;
  // The long draw has already been taken here, so a short glide uses two random numbers and a long
  // one uses one. Removing the first draw would shift the random sequence that follows.
  if (shortGlide) {
    n = GetRandomInt(0, 50);
    n += 50;
  }
  return n;
}
// Each missile draws its own direction over the full circle, so a volley has no aim and may bunch
// up; the sound plays once for the whole volley.
void MiraScatter(i32 i, i32 count, TypeId type) {
  for (i32 n = 0; n < count; ++n) {
    const f32 a = GetRandomFloat(-kPi, kPi);
    MissileCreate(BossPosition(i), type, a, Owner(i), 2);
  }
  SoundEffectPlay(26);
}
// Puts one effect in each sixth of the circle: the base angle is n times 60 degrees and the jitter
// adds up to 60 more, so the burst is uneven but leaves no sector empty.
void MiraSpray(i32 i) {
  const Vector3 at = BossPosition(i);
  for (i32 n = 0; n < 6; ++n) {
    const f32 roll = GetRandomFloat(0.0f, 100.0f);
    const i32 type = roll >= 50.0f ? 21 : 20;
    const f32 jitter = GetRandomFloat(0.0f, kPi / 3.0f);
    EffectCreate(type, &at, (f32)n * kPi / 3.0f + jitter, (i32)Owner(i), 0);
  }
}
void MiraAimedShot(i32 i, f32 a) {
  const i32 m = MissileCreate(BossPosition(i), 3900, a, Owner(i), 2);
  const Vector3 at = BossPosition(i);
  BeamCreate(3950, &at, a, Owner(i), 0, 2);
  // The create returns a negative index when it made no missile, so the list is touched only after
  // this test. The beam on the same line is fired either way.
  if (m >= 0) MissileList[(size_t)m].speed = 10.0f;
}
void Laser(i32 i, f32 x, f32 y, f32 a) {
  const Vector3 at = {x, y, 0.0f};
  LaserCreate(3909, &at, a, (u32)Owner(i), 2);
}
// Makes a kind-1100 record through the stage; -1 when the stage made none.
i32 Minion() { return gPlayState.hooks.create ? gPlayState.hooks.create(1100) : -1; }
// A diver has had its kind changed to 1150, so it fails the first test; subStep 900 rules out an
// orbiter that is already going down.
bool Orbiting(const EnemyRecord& e) { return e.kind == 1100 && e.subStep != 900; }
// Sends the first orbiter not yet going down (or all of them) diving; the number sent.
i32 SendOrbiters(bool all) {
  i32 sent = 0;
  for (size_t n = 0; n < EnemyTable.size(); ++n) {
    EnemyRecord& e = EnemyTable[n];
    if (!Orbiting(e)) continue;
    // The new kind is what takes the record out of Orbiting. The next call therefore passes over
    // it and finds the following orbiter, without any list of those already sent.
    e.kind = 1150;
    e.routine = 1150;
    e.stepTimer = 0;
    e.subStep = 100;
    e.speed = 0.0f;
    SoundEffectPlay(22);
    ++sent;
    if (!all) break;
  }
  return sent;
}
bool AnyOrbiting() {
  for (const EnemyRecord& e : EnemyTable)
    if (Orbiting(e)) return true;
  return false;
}

// ---- Movement -------------------------------------------------------------------------------

struct Scatter {
  i32 first;  // the first shot frame; shots every 5 frames up to 285
  i32 count;  // missiles per shot frame
};
// One row per column. First frame 275 gives volleys on 275, 280 and 285; first frame 270 adds one
// more, so the last row fires 4 volleys of 3, or 12 missiles.
const Scatter kScatter[3] = {{275, 1}, {275, 3}, {270, 3}};
const Scatter kSpecialScatter = {270, 3};

// HopWithinSide keeps the boss in its own left or right half, CrossOver sends it to the other one.
// A boss exactly at x = 0 goes left with both.
enum GlideTarget { HopWithinSide, CrossOver };
void GlidePattern(i32 i, i32 p, GlideTarget target, bool shortGlide, const Scatter* shots) {
  if (Frame(i) == 1) {
    const f32 x = Boss(i).position[0];
    const f32 y = Boss(i).position[1];
    f32 tx = GetRandomFloat(-80.0f, 80.0f);
    // The side is chosen first and the random offset is then moved 160 units that way. A boss at x
    // = 50 lands between 80 and 240 when hopping, and between -240 and -80 when crossing.
    const bool right = target == HopWithinSide ? x > 0.0f : x < 0.0f;
    tx += right ? 160.0f : -160.0f;
    f32 ty;
    if (target == CrossOver) {
      ty = GetRandomFloat(-150.0f, 150.0f);
    } else if (y > 0.0f) {
      // A hop also swaps the vertical half: from above the centre the target falls between -220
      // and -20, from below or level between 40 and 160.
      ty = GetRandomFloat(-100.0f, 100.0f);
      ty -= 120.0f;
    } else {
      ty = GetRandomFloat(-60.0f, 60.0f);
      ty += 100.0f;
    }
    const i32 n = MiraGlideFrames(shortGlide);
    // MiraGlide takes the first move itself, which is why Move is called only in the other branch;
    // calling it in both would step twice on frame 1.
    MiraGlide(i, tx, ty, n);
  } else {
    Move(i);
  }
  MiraFacePlayer(i, p);
  // Read again after the glide, because MiraGlide may just have moved the timer forward. Even the
  // longest glide starts well before frame 270, so no shot frame is jumped over.
  const i32 t = Frame(i);
  if (shots && t >= shots->first && t <= 285 && t % 5 == 0) MiraScatter(i, shots->count, 3906);
  if (t >= 300) End(i);
}

struct Lunge {
  // The start speed is the distance to the heroine divided by this, so a smaller divisor means a
  // faster lunge.
  f32 divisor;
  f32 drag;
};
void Pattern60(i32 i, i32 p, Lunge l, bool wakeOrbiters) {
  if (Frame(i) == 1) {
    const f32 px = Heroine(p).position.x;
    const f32 py = Heroine(p).position.y;
    Boss(i).heading = AngleTo(i, p);
    Boss(i).speed = DistanceTo(i, px, py) / l.divisor;
    Boss(i).angle = Boss(i).heading;
    SoundEffectPlay(22);
    if (wakeOrbiters) {
      for (EnemyRecord& e : EnemyTable) {
        if (!Orbiting(e)) continue;
        // Every orbiter is put at the same subStep and the same timer value, so whatever phase
        // each was in, they carry on from one common point when the boss lunges.
        e.subStep = 100;
        e.stepTimer = 120;
      }
    }
  }
  Move(i);
  // The drag comes after the move, so the first frame covers the full start speed.
  Boss(i).speed *= l.drag;
  if (Frame(i) >= 100) End(i);
}

// The boss stands still here: speed is zeroed and Move is not called. Nine frames of spray at six
// effects each make 54 effects, and the rest of the 100 frames is a pause.
void Pattern59(i32 i, i32 p) {
  if (Frame(i) == 1) {
    Boss(i).heading = AngleTo(i, p);
    Boss(i).angle = Boss(i).heading;
    Boss(i).speed = 0.0f;
    SoundEffectPlay(39);
  }
  if (Frame(i) >= 1 && Frame(i) <= 9) MiraSpray(i);
  if (Frame(i) >= 100) End(i);
}

// The fourth difficulty's ring: ten missiles, then twenty beams, around the facing.
void RingVolley(i32 i) {
  const f32 facing = Boss(i).angle;
  // Ten steps of 36 degrees from -180 to 144. Running to 5 would fire a second missile in the
  // direction that -5 already covers; the beam loop stops at 9 for the same reason.
  for (i32 n = -5; n <= 4; ++n) {
    const i32 m = MissileCreate(BossPosition(i), 3900, facing + (f32)n * kPi / 5.0f, Owner(i), 2);
    if (m >= 0) MissileList[(size_t)m].speed = 10.0f;
    SoundEffectPlay(10);
  }
  const Vector3 at = BossPosition(i);
  for (i32 n = -10; n <= 9; ++n) {
    BeamCreate(3950, &at, facing + (f32)n * kPi / 10.0f, Owner(i), 0, 2);
    SoundEffectPlay(31);
  }
}
// BlinkNormal only changes place. The other two also fire RingVolley and last 80 frames instead of
// 40, and BlinkAbove leads straight into the raid.
enum BlinkKind { BlinkNormal, BlinkRing, BlinkAbove };
void Blink(i32 i, i32 p, BlinkKind kind) {
  const i32 t = Frame(i);
  const f32 px = Heroine(p).position.x;
  const f32 py = Heroine(p).position.y;
  if (t == 1) {
    Boss(i).mirror = Boss(i).position[0] < px ? 1 : 0;
    // Stays off until the closing branch turns it on again, so the blink must run to its last
    // frame and not be left early.
    Boss(i).hittable = 0;
    Boss(i).scaleX = 1.0f;
    SoundEffectPlay(40);
  }
  // On frame 10 the boss is about half shrunk and has not moved yet, so the ring spreads from the
  // place it is leaving.
  if (t == 10 && kind != BlinkNormal) RingVolley(i);
  if (t == 20) {
    EnemyRecord& e = Boss(i);
    if (kind == BlinkAbove) {
      e.position[0] = 0.0f;
      e.position[1] = 400.0f;
    } else {
      // The boss comes out on the other side of the heroine: one standing at or left of her x
      // appears 75 units to her right.
      e.position[0] = e.position[0] <= px ? px + 75.0f : px - 75.0f;
      e.position[1] = py;
      // If that spot is beyond 300 the boss takes her near side instead. With her at x = 250 the
      // first choice is 325, so it appears at 175.
      if (e.position[0] > 300.0f) e.position[0] = px - 75.0f;
      if (e.position[0] < -300.0f) e.position[0] = px + 75.0f;
      e.position[1] = std::clamp(e.position[1], -200.0f, 200.0f);
    }
    SoundEffectPlay(41);
    e.scaleX = 0.0f;
    e.mirror = e.position[0] < px ? 1 : 0;
  }
  EnemyRecord& e = Boss(i);
  // The width falls by 0.05 a frame, from 0.95 on frame 1 to 0.05 on frame 19. Frame 20 resets it
  // to zero and growth starts at once, reaching full width on frame 39, just before the shortest
  // blink ends.
  if (t < 20)
    e.scaleX = std::max(e.scaleX - 0.05f, 0.0f);
  else
    e.scaleX = std::min(e.scaleX + 0.05f, 1.0f);
  const i32 last = kind == BlinkNormal ? 40 : 80;
  if (t >= last) {
    e.scaleX = 1.0f;
    e.hittable = 1;
    e.mirror = 0;
    e.status = 1;
    if (kind == BlinkAbove) {
      // The raid follows at once; the heroine's combo waits until it is over.
      e.routine = 800;
      e.stepTimer = 0;
      Heroine(p).comboClock = 0;
    } else {
      e.routine = -1;
    }
  }
}

// ---- Attacks --------------------------------------------------------------------------------

struct Fan {
  i32 first, last, every;  // volley frames
  i32 k0;                  // k on the first volley frame, one more on each
  f32 spread;
  i32 end;
};
// The step k grows with each volley, so the pair of shots opens outward from the aim. The first
// row fires on 38, 41, 44, 47 and 50 with k from 6 to 10, which puts the shots 0.9 to 1.5 radians
// off the aim.
const Fan kFan[3] = {{38, 50, 3, 6, 0.15f, 100}, {32, 44, 2, 6, 0.14f, 100}, {30, 44, 2, 5, 0.12f, 100}};
const Fan kSpecialFan = {30, 52, 2, 5, 0.15f, 150};

// The aim is taken once on frame 1, and each volley fires to both sides of it. As k starts at 5 or
// 6, the line of the aim itself is left open.
void Pattern100(i32 i, i32 p, const Fan& f) {
  const i32 t = Frame(i);
  if (t == 1) {
    Boss(i).heading = AngleTo(i, p);
    Boss(i).angle = Boss(i).heading;
    Boss(i).speed = 10.0f;
  }
  if (t >= f.first && t <= f.last && (t - f.first) % f.every == 0) {
    const f32 k = (f32)(f.k0 + (t - f.first) / f.every);
    MiraAimedShot(i, Boss(i).angle + k * f.spread);
    MiraAimedShot(i, Boss(i).angle - k * f.spread);
  }
  if (t >= f.end) End(i);
}

void Pattern700(i32 i) {
  if (Frame(i) == 20) {
    f32 a = GetRandomFloat(-0.25f, 0.25f);
    a += kPi / 2.0f;
    const f32 r = GetRandomFloat(-300.0f, 300.0f);
    // The start point is set back 300 units along the beam, so the beam crosses the horizontal
    // axis at x = r whatever its tilt. With r = 100 and no tilt it starts at (100, -300) and
    // points straight up the y axis.
    Laser(i, r - 300.0f * std::cos(a), -300.0f * std::sin(a), a);
  }
  if (Frame(i) >= 50) End(i);
}
void Pattern710(i32 i) {
  if (Frame(i) == 20) {
    const f32 a = GetRandomFloat(-0.25f, 0.25f);
    const f32 r = GetRandomFloat(-200.0f, 200.0f);
    // The same construction turned on its side: the beam starts on the left and crosses the
    // vertical axis at y = r.
    Laser(i, -300.0f * std::cos(a), r - 300.0f * std::sin(a), a);
  }
  if (Frame(i) >= 50) End(i);
}
// One laser from below in each half.
void SpecialPattern700(i32 i) {
  if (Frame(i) == 20) {
    for (i32 n = 0; n < 2; ++n) {
      f32 a = GetRandomFloat(-0.25f, 0.25f);
      a += kPi / 2.0f;
      f32 x0 = GetRandomFloat(10.0f, 300.0f);
      // The draw is between 10 and 300 and only the first is negated, so each half gets exactly
      // one laser and a strip of 10 units either side of the centre is not crossed on the axis.
      if (n == 0) x0 = -x0;
      Laser(i, x0 - 300.0f * std::cos(a), -300.0f * std::sin(a), a);
    }
  }
  if (Frame(i) >= 50) End(i);
}
// One laser from each side: the left one in the lower half, the right one in the upper.
void SpecialPattern710(i32 i) {
  if (Frame(i) == 20) {
    const f32 a1 = GetRandomFloat(-0.25f, 0.25f);
    const f32 y1 = GetRandomFloat(50.0f, 220.0f);
    Laser(i, -300.0f * std::cos(a1), -y1 - 300.0f * std::sin(a1), a1);
    const f32 r2 = GetRandomFloat(-0.25f, 0.25f);
    // Mirrors the tilt about the vertical axis, so this laser starts on the right and points left.
    const f32 a2 = kPi - r2;
    const f32 y2 = GetRandomFloat(50.0f, 220.0f);
    Laser(i, -300.0f * std::cos(a2), y2 - 300.0f * std::sin(a2), a2);
  }
  if (Frame(i) >= 50) End(i);
}

// Patterns 800 (normal), 500 and 550: the boss turns untouchable and summons `count` orbiters.
void Summon(i32 i, i32 p, i32 count, bool faceFirst, i32 end) {
  const i32 t = Frame(i);
  if (t == 1) {
    if (faceFirst) {
      Boss(i).heading = Heroine(p).position.x > Boss(i).position[0] ? 0.0f : kPi;
      Boss(i).angle = Boss(i).heading;
    }
    const Vector3 at = BossPosition(i);
    // With no radius the boss cannot be touched during the summons. The end branch puts back a
    // literal 30, so a change to the boss's usual radius has to be made there too.
    Boss(i).hitShape.shape.radius = 0.0f;
    SlowSet(150);
    BlurSet(100, 100, 2, 0.0f);
    SoundEffectPlay(6);
    EffectCreate(25, &at, 0.0f, (i32)Owner(i), 0);
    Boss(i).immuneMask = 0x60;
  }
  if (t >= 1 && t <= 9) MiraSpray(i);
  if (t == 10) {
    for (i32 n = 0; n < count; ++n) {
      const i32 m = Minion();
      // A failed create leaves a gap in the circle. Headings and IDs are worked out from n, not
      // from the number made, so the others keep their places: with a count of 4 they sit at 0,
      // 90, 180 and 270 degrees.
      if (m < 0) continue;
      EnemyRecord& e = EnemyTable[(size_t)m];
      e.speed = 0.0f;
      e.angle = 0.0f;
      e.heading = (f32)n / (f32)count * 2.0f * kPi;
      e.routine = 1100;
      e.subStep = 100;
      // Fixed IDs, kept even while older orbiters with the same ID are still falling.
      e.uniqueId = 20 + n;
    }
  }
  if (t >= end) {
    Boss(i).hitShape.shape.radius = 30.0f;
    End(i);
  }
}

void Pattern810(i32 i) {
  const i32 t = Frame(i);
  // Aims a second time on frame 20, so the boss faces where the heroine is when the orbiter leaves
  // and not where she was at the start.
  if (t == 1 || t == 20) {
    Boss(i).heading = EnemyAngleToPlayer(ManualPlayerId, i);
    Boss(i).angle = Boss(i).heading;
  }
  if (t == 20) SendOrbiters(false);
  if (t >= 100) End(i);
}
void Pattern600(i32 i) {
  const i32 t = Frame(i);
  if (t == 1 || t == 20) {
    Boss(i).heading = EnemyAngleToPlayer(ManualPlayerId, i);
    Boss(i).angle = Boss(i).heading;
  }
  if (t == 20) SendOrbiters(true);
  if (t >= 100) End(i);
}
// One diver every 60 frames while orbiters are left.
void Pattern610(i32 i) {
  const i32 t = Frame(i);
  if (t == 1 || t == 20) {
    Boss(i).heading = EnemyAngleToPlayer(ManualPlayerId, i);
    Boss(i).angle = Boss(i).heading;
  }
  if (t == 20) SendOrbiters(false);
  // Restarting the timer repeats the aim and the send-off. With three orbiters there are three
  // rounds; after the third none is left, the timer runs on and the pattern ends at 200.
  if (t == 60 && AnyOrbiting()) {
    Boss(i).stepTimer = 0;
    return;
  }
  if (t >= 200) End(i);
}

// Patterns 850 and 860 (and the variant's 360 and 365): a pair of wing minions.
struct Wings {
  i32 routine;
  f32 heading[2];
  f32 e;  // the volley's turn
};
// The first pair of minions leaves along the horizontal and the volleys are turned a quarter
// circle from the facing; the second pair leaves along the vertical and the volleys are centred on
// the facing.
const Wings kWings850 = {1200, {0.0f, kPi}, kPi / 2.0f};
const Wings kWings860 = {1250, {kPi / 2.0f, -kPi / 2.0f}, 0.0f};
void WingPattern(i32 i, i32 p, const Wings& w, bool volleys, i32 end) {
  const i32 t = Frame(i);
  if (t == 1) MiraFacePlayer(i, p);
  if (t == 20) {
    for (i32 n = 0; n < 2; ++n) {
      const i32 m = Minion();
      if (m < 0) continue;
      const f32 x = Boss(i).position[0];
      const f32 y = Boss(i).position[1];
      EnemyRecord& e = EnemyTable[(size_t)m];
      e.position[0] = x;
      e.position[1] = y;
      e.speed = 0.0f;
      e.angle = 0.0f;
      e.heading = w.heading[n];
      e.kind = 1200;
      e.routine = w.routine;
      e.subStep = 100;
      // These take fresh IDs, unlike the fixed ones from 20 up that Summon gives, so Defeat cannot
      // pick one up when it looks for orbiters.
      e.uniqueId = EnemyIssueUniqueId();
    }
  }
  // Fires on 44, 47, 50, 53 and 56 with k from 8 to 12, so the shots open from 1.2 to 1.8 radians
  // on both sides of the turned facing.
  if (volleys && t >= 44 && t <= 56 && (t - 44) % 3 == 0) {
    const f32 k = (f32)(8 + (t - 44) / 3);
    MiraAimedShot(i, Boss(i).angle + k * 0.15f + w.e);
    MiraAimedShot(i, Boss(i).angle - k * 0.15f + w.e);
  }
  if (t >= end) End(i);
}

// ---- The variant's raid ---------------------------------------------------------------------

struct Raider {
  i32 frame;
  f32 speed, x, y;
};
// One raider every 40 frames from 200 to 480, coming from alternate sides; the last two are
// faster.
const Raider kRaiders[8] = {{200, 20.0f, 400.0f, 200.0f},  {240, 20.0f, -500.0f, 100.0f}, {280, 20.0f, 500.0f, 100.0f},
                            {320, 20.0f, -400.0f, 200.0f}, {360, 20.0f, 380.0f, 380.0f},  {400, 20.0f, -380.0f, 380.0f},
                            {440, 24.0f, 300.0f, 420.0f},  {480, 24.0f, -300.0f, 420.0f}};
void RaidPattern(i32 i, i32 p) {
  const i32 t = Frame(i);
  // Eleven markers run along each edge, the right column from y = 275 down to -225 and the left
  // one from -275 up to 225. The x alternates between 320 and 270, which staggers them.
  if (t >= 100 && t <= 150 && t % 5 == 0) {
    const i32 k = (t - 100) / 5;
    const f32 x = k % 2 == 0 ? 320.0f : 270.0f;
    const Vector3 right = {x, 275.0f - 50.0f * (f32)k, 0.0f};
    const Vector3 left = {-x, 50.0f * (f32)k - 275.0f, 0.0f};
    EffectCreate(930, &right, 0.0f, -1, 0);
    EffectCreate(930, &left, 0.0f, -1, 0);
    SoundEffectPlay(54);
  }
  for (const Raider& r : kRaiders) {
    if (t != r.frame) continue;
    const i32 m = Minion();
    if (m >= 0) {
      const i32 id = EnemyIssueUniqueId();
      EnemyRecord& e = EnemyTable[(size_t)m];
      e.routine = 1190;
      e.uniqueId = id;
      e.angle = kPi / 2.0f;
      e.heading = kPi / 2.0f;
      e.mirror = 0;
      e.subStep = 200;
      e.speed = r.speed;
      e.position[0] = r.x;
      e.position[1] = r.y;
    }
    SoundEffectPlay(22);
  }
  // The boss comes back down from y = 400 to 200 over the last hundred frames.
  if (t >= 700 && t < 800) Boss(i).position[1] -= 2.0f;
  if (t >= 800) {
    End(i);
    // Undoes the zero that Blink wrote when it started the raid.
    Heroine(p).comboClock = 1;
  }
}

// ---- Entry and defeat -----------------------------------------------------------------------

void Entry(i32 i) {
  EnemyRecord& e = Boss(i);
  // The descent stops at or just below y = 0 and the boss waits there until the talk is over. Only
  // then does it become hittable and open with a blink from frame 0.
  if (e.position[1] >= 0.0f) e.position[1] -= 1.0f;
  if (e.position[1] <= 0.0f && !g_talk.active) {
    e.hittable = 1;
    e.routine = 90;
    e.stepTimer = 0;
  }
}

void Defeat(i32 i, bool callOrbiters) {
  const i32 t = Frame(i);
  if (t == 1) {
    BossDefeatBlast(i);
    if (callOrbiters) {
      // Looks up the same IDs that Summon handed out, 20 and up; one that is already gone returns
      // a negative index and is skipped.
      for (i32 n = 0; n < OrbiterCount(); ++n) {
        const i32 o = EnemyFindById(20 + n);
        if (o < 0) continue;
        // `step` 999 as the orbiters have always been told; their behaviour reads `subStep`.
        EnemyTable[(size_t)o].step = 999;
        EnemyTable[(size_t)o].stepTimer = 0;
      }
    }
  }
  if (t == 101) {
    // Single shards here, not the shared pairs.
    const Vector3 at = BossPosition(i);
    const i32 owner = (i32)Owner(i);
    BossEffectRate(EffectCreate(921, &at, 0.0f, -1, 0), 0.01f);
    EffectCreate(901, &at, Boss(i).angle, owner, 0);
    // Sixteen shards 22.5 degrees apart, each shifted by up to about 11.5 degrees, so the ring is
    // irregular but has no large gaps.
    for (i32 n = 0; n < 16; ++n) {
      const f32 j = GetRandomFloat(-0.2f, 0.2f);
      EffectCreate(902, &at, (f32)n * 2.0f * kPi / 16.0f + j, owner, 0);
    }
    BossDefeatRing(i, 1006);
  }
  // At or past: the frames run on while the heroine is missing.
  if (t >= 300) Boss(i).routine = 999;
}

// ---- The tables and choices -----------------------------------------------------------------

constexpr PatternSequenceTable MakeMiraTable() {
  PatternSequenceTable t{};
  // The sections start at the fixed positions 0, 10 and 20, and the extra -1 entries fill the
  // first two up to ten each. An entry added to one of them must replace a filler, or the later
  // sections would slide.
  const i32 v[] = {10,  850, 10, 700, 100, 10,  700, -1,  -1, -1, 10,  90, 850, 10, 710, 100, 10, 860,
                   -1,  -1,  800, 60, 50, 810, 10, 810, 50, 810, 10, 810, 50, 810, 10, 810, -1};
  for (i32 n = 0; n < (i32)(sizeof v / sizeof v[0]); ++n) t.entry[n] = v[n];
  return t;
}
constexpr PatternSequenceTable MakeMiraSpecialTable() {
  PatternSequenceTable t{};
  const i32 first[] = {10, 360, 10, 50, 700, 100, 10, 90, 365, 10, 710, -1};
  const i32 second[] = {50, 500, 60, 15, 700, 100, 10, 59, 60, 15, 610, 90, 710, 100, 10, -1};
  const i32 third[] = {550, 60, 100, 600, 15, 15, 90, 10, 15, 90, 50, 15, 90, 15, 50,
                       15,  360, 365, 15, 100, 15, 90, -1};
  // The three lengths are written out by hand and include the closing -1, so they must be changed
  // together with the arrays.
  for (i32 n = 0; n < 12; ++n) t.entry[n] = first[n];
  for (i32 n = 0; n < 16; ++n) t.entry[20 + n] = second[n];
  for (i32 n = 0; n < 23; ++n) t.entry[40 + n] = third[n];
  return t;
}
constexpr PatternSequenceTable kMiraTableData = MakeMiraTable();
constexpr PatternSequenceTable kMiraSpecialTableData = MakeMiraSpecialTable();

// With no orbiter left, a send-off becomes the summons that opens the third section.
void NoOrbiterToSend(i32 i) {
  if (Boss(i).routine == 810 && gMiraOrbiterCount == 0) {
    // The step moves along with the routine, so the sequence goes on with what follows the summons
    // and not with what followed the skipped send-off.
    Boss(i).step = 20;
    Boss(i).routine = kMiraTableData.entry[20];
  }
}
void SkipLaserFromBelow(i32 i) {
  if (gPlayState.difficulty != 0 || Boss(i).routine != 700) return;
  EnemyRecord& e = Boss(i);
  e.step += 1;
  // The entry after a skipped 700 may be the end marker, as it is after the one at step 6. The
  // step then goes back to the start of the section that the hit points call for, so -1 is not
  // left as the routine.
  if (kMiraTableData.entry[e.step] == -1) e.step = kMiraRule.start[BossSection(e.hp, e.maxHp, false)];
  e.routine = kMiraTableData.entry[e.step];
}
// Kept after SkipLaserFromBelow in kMiraRule. Applied before it, the 700 written here would itself
// be skipped and the lowest difficulty would see no laser.
void SideLaserFromBelow(i32 i) {
  if (gPlayState.difficulty == 0 && Boss(i).routine == 710) Boss(i).routine = 700;
}
// The variant's last third opens once, from above the arena: every orbiter and diver goes down.
void OpenThirdSection(i32 i, i32 section) {
  if (section != 2) return;
  // Step 61 is the last entry before the third section's end marker, so after the blink and the
  // raid the sequence stands at its end and not partway through.
  Boss(i).step = 61;
  Boss(i).routine = 95;
  for (size_t n = 0; n < EnemyTable.size(); ++n) {
    const i32 kind = EnemyTable[n].kind;
    if (kind == 1100 || kind == 1150) EnemyDefeatedStage3((i32)n);
  }
}
// A lunge in the variant also wakes the orbiters, so with none in the arena it is swapped for the
// summons 500.
void SummonWhenNoneToLunge(i32 i) {
  if (Boss(i).routine == 60 && EnemyCountByKind(1100) == 0) Boss(i).routine = 500;
}

}  // namespace

const PatternSequenceTable kMiraTable = kMiraTableData;
const BossChoiceRule kMiraRule = {
    {0, 10, 20}, {-1, -1, -1}, false, 0, nullptr, {NoOrbiterToSend, SkipLaserFromBelow, SideLaserFromBelow}};
const PatternSequenceTable kMiraSpecialTable = kMiraSpecialTableData;
const BossChoiceRule kMiraSpecialRule = {{0, 20, 40}, {-1, -1, -1}, false, 0, OpenThirdSection, {SummonWhenNoneToLunge}};
// The starts are repeated here by hand and must be kept equal to those in the rules above, or the
// check would test other sections than the ones played.
static_assert(BossTableEnds(kMiraTableData, {{0, 10, 20}, {-1, -1, -1}, false, 0, nullptr, {}}));
static_assert(BossTableEnds(kMiraSpecialTableData, {{0, 20, 40}, {-1, -1, -1}, false, 0, nullptr, {}}));

i32 BossAiMira(i32 i) {
  gMiraOrbiterCount = EnemyCountByKind(1100);
  const i32 p = BossFindPlayer();
  if (p < 0) return i;
  const i32 c = Column();
  const bool shortGlide = c == 2 && Boss(i).step >= 20;
  // Over 100 frames these pairs carry the boss about 1.13, 0.99 and 0.83 times the starting
  // distance: the slow lunge runs past the heroine's old place and the fast one stops short of it.
  static const Lunge kLunge[3] = {{28.0f, 0.97f}, {20.0f, 0.95f}, {16.0f, 0.925f}};
  switch (Boss(i).routine) {
    case 10: GlidePattern(i, p, HopWithinSide, shortGlide, &kScatter[c]); break;
    case 50: GlidePattern(i, p, CrossOver, shortGlide, &kScatter[c]); break;
    case 60: Pattern60(i, p, kLunge[c], false); break;
    case 90: Blink(i, p, BlinkNormal); break;
    case 100: Pattern100(i, p, kFan[c]); break;
    case 700: Pattern700(i); break;
    case 710: Pattern710(i); break;
    case 800: Summon(i, p, OrbiterCount(), false, 150); break;
    case 810: Pattern810(i); break;
    case 850: WingPattern(i, p, kWings850, c == 2, 200); break;
    case 860: WingPattern(i, p, kWings860, c == 2, 200); break;
    case 900: Entry(i); break;
    case 990: Defeat(i, true); break;
    default: break;
  }
  // Checked after the switch, so a pattern that ends is replaced in the same frame. The 999 left
  // by Defeat matches no case and is not -1, so nothing follows it.
  if (Boss(i).routine == -1) BossChoosePattern(i, kMiraTable, kMiraRule);
  return i;
}

i32 BossAiMiraSpecial(i32 i) {
  const i32 p = BossFindPlayer();
  if (p < 0) return i;
  // Step 40 is where the third section starts in this table, against 20 in the normal one.
  const bool shortGlide = Boss(i).step >= 40;
  switch (Boss(i).routine) {
    case 10: GlidePattern(i, p, HopWithinSide, shortGlide, &kSpecialScatter); break;
    case 15: GlidePattern(i, p, HopWithinSide, shortGlide, nullptr); break;
    case 50: GlidePattern(i, p, CrossOver, shortGlide, &kSpecialScatter); break;
    case 59: Pattern59(i, p); break;
    case 60: Pattern60(i, p, {16.0f, 0.925f}, true); break;
    case 90: Blink(i, p, BlinkRing); break;
    case 95: Blink(i, p, BlinkAbove); break;
    case 100: Pattern100(i, p, kSpecialFan); break;
    case 360: WingPattern(i, p, kWings850, false, 50); break;
    case 365: WingPattern(i, p, kWings860, false, 50); break;
    case 500: Summon(i, p, 5, true, 100); break;
    case 550: Summon(i, p, 6, true, 100); break;
    case 600: Pattern600(i); break;
    case 610: Pattern610(i); break;
    case 700: SpecialPattern700(i); break;
    case 710: SpecialPattern710(i); break;
    case 800: RaidPattern(i, p); break;
    case 900: Entry(i); break;
    case 990: Defeat(i, false); break;
    default: break;
  }
  if (Boss(i).routine == -1) BossChoosePattern(i, kMiraSpecialTable, kMiraSpecialRule);
  return i;
}
