/*
 * Holds the steps that the gun weapons share, to be called from their own action updates. A
 * typical update opens with GunAttackOpening or HyperOpening, fires at set frames, moves, and
 * finishes with GunActionClose. The helpers keep no state of their own: they work on the player's
 * record and the input states, and the frame counter in that record ties them together. Most of
 * them leave the counter alone, so an update has to know which step advances it. GunActionRows
 * enters the weapons' functions in the action table.
 */
#include "game/player/gun.h"

#include <cmath>

#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/message.h"
#include "game/effect/particle.h"
#include "game/effect/spark.h"
#include "game/player/action_model_set.h"
#include "game/player/buster.h"
#include "game/player/bullet.h"
#include "game/player/flame_thrower.h"
#include "game/player/machine_gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/player/pulse_gun.h"
#include "game/player/rifle_c.h"
#include "game/player/rifle_h.h"
#include "game/player/rifle_m.h"
#include "game/player/rifle_s.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/input.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shell/target.h"
#include "game/shot/beam.h"

namespace {

bool DirectionHeld(u32 word) { return gPlayState.input.state[word] > 1; }

}  // namespace

// The word follows the slot the weapon sits in, looked up by its first action: slot 2 reads
// INPUT_STATE_MAIN + 2. Bad action numbers and unequipped weapons give 0, the same as a button at
// rest.
u32 GunButton(i32 i, i32 firstAction) {
  if (firstAction < 0 || firstAction >= kPlayerActionSlots) return 0;
  const i32 slot = PlayerList[(size_t)i].slotOfAction[firstAction];
  // An unequipped weapon (slot 99) has no word of its own.
  if (slot < 0 || slot > 2) return 0;
  return gPlayState.input.state[INPUT_STATE_MAIN + (u32)slot];
}

u32 GunDashWord() { return gPlayState.input.state[INPUT_STATE_DASH]; }

Vector3 GunMuzzlePoint(i32 i, f32 distance, f32 angle) {
  const PlayerRecord& p = PlayerList[(size_t)i];
  // The offset starts along positive x, so angle 0 and distance 30 give a point 30 units to that
  // side; z is always 0.
  f32 v[2] = {distance, 0.0f};
  VectorRotate(v, angle);
  return Vector3{v[0] + p.position.x, v[1] + p.position.y, 0.0f};
}

// Turns to the first locked target in one step; without a lock the aim stays as it is.
void GunReaim(i32 i) {
  PlayerRecord& p = PlayerList[(size_t)i];
  if (p.lockOn && !p.lockedTargets.empty()) p.aimAngle = TargetAngleFromPlayer((i32)p.lockedTargets[0], i);
}

// Moves by the current speed and lowers it afterwards. The caller has to count the frame and
// handle heat itself.
void GunCoast(i32 i) {
  PlayerRecord& p = PlayerList[(size_t)i];
  p.position.x += std::cos(p.moveAngle) * p.speed;
  p.position.y += std::sin(p.moveAngle) * p.speed;
  if (p.speed > 0.0f)
    p.speed -= gPlayState.friction;
  else
    p.speed = 0.0f;
}

// Steers by at most 0.08 a frame and loses speed at half the friction of GunCoast. It counts the
// frame itself, so the caller must not do so again, and it leaves aimAngle untouched.
void GunDashStep(i32 i) {
  const f32 direction = InputDirectionAngle(&gPlayState.input);
  PlayerRecord& p = PlayerList[(size_t)i];
  if (direction < kTwoPi) AngleTurnToward(&p.inputAngle, direction, 0.08f);
  p.moveAngle = p.inputAngle;
  p.position.x += std::cos(p.moveAngle) * p.speed;
  p.position.y += std::sin(p.moveAngle) * p.speed;
  if (p.speed > 0.0f)
    p.speed -= gPlayState.friction / 2.0f;
  else
    p.speed = 0.0f;
  p.heat += 0.012f;
  p.actionFrame += 1;
}

// Shifts the position directly, without touching speed or moveAngle, so it adds to GunCoast.
// Opposite directions cancel out, and a diagonal moves a full step on both axes.
void GunWalk(i32 i, f32 step, bool honourTalk) {
  if (honourTalk && g_talk.active) return;
  PlayerRecord& p = PlayerList[(size_t)i];
  if (DirectionHeld(INPUT_STATE_UP)) p.position.y += step;
  if (DirectionHeld(INPUT_STATE_DOWN)) p.position.y -= step;
  if (DirectionHeld(INPUT_STATE_LEFT)) p.position.x += step;
  if (DirectionHeld(INPUT_STATE_RIGHT)) p.position.x -= step;
}

void GunChargeWalk(i32 i) { GunWalk(i, gPlayState.moveSpeed / 2.0f, true); }

void GunChargeReady(i32 i) {
  const Vector3 position = PlayerList[(size_t)i].position;
  MessageAdd(&position, 2, (i32)PlayerList[(size_t)i].id);
  SoundEffectPlay(39);
}

// Meant to be called on every frame of a hyper action: frame 0 resolves the aim and stops her, and
// frames 0 to 4 each throw six effects and six particle groups. It does not count the frame.
void HyperOpening(i32 i) {
  const i32 f = PlayerList[(size_t)i].actionFrame;
  if (f == 0) {
    WeaponAimResolve(i);
    PlayerList[(size_t)i].speed = 0.0f;
  }
  if (f < 0 || f > 4) return;
  for (i32 k = 0; k < 6; ++k) {
    // One direction per sixth of the circle, with a random shift inside it: k = 1 lands between 60
    // and 120 degrees.
    const f32 sixth = (f32)k * kPi / 3.0f;
    const f32 roll = GetRandomFloat(0.0f, 100.0f);
    const i32 type = roll < 50.0f ? 20 : 21;
    const f32 effectSpread = GetRandomFloat(0.0f, kPi / 3.0f);
    const Vector3 position = PlayerList[(size_t)i].position;
    const i32 id = (i32)PlayerList[(size_t)i].id;
    EffectCreate(type, &position, sixth + effectSpread, id, 0);
    const f32 particleSpread = GetRandomFloat(0.0f, kPi / 3.0f);
    const Vector3 previous = PlayerList[(size_t)i].previousPosition;
    ParticleCreate(0, 2, id, 1100, &previous, sixth + particleSpread);
  }
}

void GunAimTowardStick(i32 i, f32 maxStep) {
  const f32 direction = InputDirectionAngle(&gPlayState.input);
  // A stick at rest gives no angle below a full turn, and the aim then stays.
  if (direction < kTwoPi) AngleTurnToward(&PlayerList[(size_t)i].aimAngle, direction, maxStep);
}

// Returns true once another action has taken over and its update has already run; the caller must
// then return at once, or the frame would be played twice.
bool GunAttackOpening(i32 i, i32 firstAction, i32 dashAction, ActionUpdateFunction dashUpdate, i32 chargeFrame,
                      i32 chargeAction, ActionUpdateFunction chargeUpdate) {
  const i32 f = PlayerList[(size_t)i].actionFrame;
  if (f == 0) {
    if (GunDashWord() >= 1) {
      PlayerList[(size_t)i].action = dashAction;
      if (dashUpdate != nullptr) dashUpdate(i);
      return true;
    }
    WeaponAimResolve(i);
  }
  // A chargeFrame of -1 matches no frame and so turns charging off. The counter goes back to 0
  // first, because the charge update counts from its own start.
  if (f == chargeFrame && GunButton(i, firstAction) >= 1) {
    PlayerList[(size_t)i].actionFrame = 0;
    PlayerList[(size_t)i].action = chargeAction;
    if (chargeUpdate != nullptr) chargeUpdate(i);
    return true;
  }
  return false;
}

void GunChargeAim(i32 i, i32 effectType) {
  const i32 f = PlayerList[(size_t)i].actionFrame;
  // The aim follows until frame 49 and is fixed from then on. The effect appears six times, on
  // frames 20, 25, 30, 35, 40 and 45.
  if (f >= 50) return;
  WeaponAimResolve(i);
  PlayerList[(size_t)i].inputAngle = PlayerList[(size_t)i].aimAngle;
  if (f >= 20 && f % 5 == 0) {
    const Vector3 position = PlayerList[(size_t)i].position;
    EffectCreate(effectType, &position, PlayerList[(size_t)i].aimAngle, (i32)PlayerList[(size_t)i].id, 0);
  }
}

// Call it after the frame has been counted, since the limits are compared with the new count:
// endFrame 40 ends the action when the counter reaches 41. A negative cancelFrame leaves
// cancelAllowed as it was. The dash comes last, so it can still start on the frame that ends the
// action.
void GunActionClose(i32 i, i32 endFrame, i32 cancelFrame, i32 dashFrame) {
  const i32 g = PlayerList[(size_t)i].actionFrame;
  if (g > endFrame) PlayerList[(size_t)i].action = 0;
  if (cancelFrame >= 0 && g > cancelFrame) PlayerList[(size_t)i].cancelAllowed = 1;
  if (g > dashFrame && GunDashWord() == 3) PlayerDashStart(i, 1);
}

// Hands back the muzzle point so that the caller can fire from the same place as the flash.
Vector3 GunHyperMuzzleFlash(i32 i) {
  const f32 aim = PlayerList[(size_t)i].aimAngle;
  const Vector3 m = GunMuzzlePoint(i, 30.0f, aim);
  EffectCreate(102, &m, aim, 100, 0);
  EffectCreate(112, &m, aim, 100, 0);
  return m;
}

void GunRifleShot(i32 i, i32 beamType, i32 flashType, i32 red, i32 green, i32 blue, i32 life, i32 count) {
  const f32 aim = PlayerList[(size_t)i].aimAngle;
  const u32 id = PlayerList[(size_t)i].id;
  const Vector3 m = GunMuzzlePoint(i, 20.0f, aim);
  BeamCreate(beamType, &m, aim, id, 0, 1);
  EffectCreate(flashType, &m, aim, 100, 0);
  // The sparks fly backward, half a turn from the aim.
  SparkCreate(&m, 100, red, green, blue, life, count, aim + kPi, (i32)id);
}

// With a = 5 and b = 10, frames 0 to 4 show 0, 5 to 9 show 1, 10 to 12 show 2, and from frame 22
// on cell 6 is held.
i32 GunDrawRuleA(i32 f, i32 a, i32 b) {
  if (f < a) return 0;
  return GunDrawRuleB(f, b);
}

i32 GunDrawRuleB(i32 f, i32 b) {
  if (f < b) return 1;
  const i32 frame = 2 + (f - b) / 3;
  return frame > 6 ? 6 : frame;
}

i32 GunDrawCycle() {
  // Runs on the play frame and not on actionFrame, so cells 2, 3, 4, 3 keep turning smoothly when
  // an update winds its counter back, as FlameUpdate does.
  const i32 frame = 2 + (i32)((gPlayState.frameIndex / 5) % 4);
  return frame == 5 ? 3 : frame;
}

// The set may belong to another action than the one running; the flame dash draws from set 93 this
// way.
void GunDraw(i32 i, i32 setAction, i32 frame) { ActionFrameDraw(i, ActionModel(setAction, frame)); }

// Replaces all three entries, so a null modelSet also clears a loader entered earlier for that
// action.
void GunRow(i32 action, ActionModelSetFunction modelSet, ActionUpdateFunction update, ActionDrawFunction draw) {
  ActionTable.modelSet[action] = modelSet;
  ActionTable.update[action] = update;
  ActionTable.draw[action] = draw;
}

void GunActionRows() {
  RifleMActionRows();
  RifleCActionRows();
  RifleSActionRows();
  RifleHActionRows();
  BulletActionRows();
  MachineGunActionRows();
  PulseGunActionRows();
  BusterActionRows();
  FlameActionRows();
}
