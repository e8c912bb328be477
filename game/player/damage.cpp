/*
 * Updates and draws the actions in which the player has little or no control. Each update advances
 * actionFrame itself, and the draws pick their cells from it. Knock-back and the blocked dash
 * share Drift and end on their own, while defeat runs on to a request to end the game. References
 * into PlayerList are mostly held in short blocks and fetched again after calls, since one kept
 * across a reallocation of the list would dangle.
 */
#include "game/player/damage.h"

#include <cmath>

#include "engine/model.h"
#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/model_blur.h"
#include "game/effect/particle.h"
#include "game/player/action_model_set.h"
#include "game/player/movement.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/input.h"
#include "game/shell/sound_effect.h"
#include "game/shell/target.h"

namespace {

// Drift along moveAngle, slowing by a quarter of the friction.
void Drift(PlayerRecord& p) {
  p.position.x += std::cos(p.moveAngle) * p.speed;
  p.position.y += std::sin(p.moveAngle) * p.speed;
  if (p.speed <= 0.0f)
    p.speed = 0.0f;
  else
    p.speed -= gPlayState.friction / 4.0f;
}

f32 AngleTo(const PlayerRecord& p, f32 x, f32 y) { return std::atan2(y - p.position.y, x - p.position.x); }

}  // namespace

void DamageUpdate(i32 i) {
  {
    PlayerRecord& p = PlayerList[(size_t)i];
    Drift(p);
    p.heat -= gPlayState.heatCooling * 1.5f;
    p.actionFrame += 1;
    if (p.actionFrame > 35) p.action = 0;
  }
  // Tested after the timeout above, so on the last frame a dash can still replace the return to
  // action 0.
  if (PlayerList[(size_t)i].actionFrame > 15 && gPlayState.input.state[INPUT_STATE_DASH] == 3)
    PlayerDashStart(i, 1);
  PlayerRecord& p = PlayerList[(size_t)i];
  p.cancelAllowed = 0;
  // With maxHp at 1000, a damageSum of 101 is enough to set the timer to -100.
  if (p.damageSum > p.maxHp / 10) p.hyperTimer = -100;
  TargetKeepFirst(i);
}

void DamageDraw(i32 i) {
  ActionFrameDraw(i, ActionModel(11, (PlayerList[(size_t)i].actionFrame / 4) % 4));
}

void DefeatUpdate(i32 i) {
  {
    PlayerRecord& p = PlayerList[(size_t)i];
    p.speed = 0.0f;
    p.hp = 0;
    // An empty hit shape, set again on each frame along with zero hp and speed.
    p.hitArea.shape = HitShape{0.0f, 0.0f, 0.0f};
  }
  TargetKeepFirst(i);
  // The new count is tested, so the burst at 100 happens once.
  const i32 frame = ++PlayerList[(size_t)i].actionFrame;
  if (frame == 100) {
    const PlayerRecord& p = PlayerList[(size_t)i];
    const i32 id = (i32)p.id;
    // Copies, because the create calls below take pointers and should not point into the list.
    const Vector3 behind = p.previousPosition;
    const Vector3 at = p.position;
    const f32 aim = p.aimAngle;
    for (int k = 0; k < 40; ++k) {
      f32 angle = GetRandomFloat(-kPi, kPi);
      ParticleCreate(0, 1, id, 0, &behind, angle);
    }
    EffectCreate(901, &at, aim, id, 0);
    for (int k = 0; k < 16; ++k) {
      f32 jitter = GetRandomFloat(-0.2f, 0.2f);
      // Sixteen effects in a ring, 22.5 degrees apart, each off by up to 0.2 radians so the ring
      // looks uneven.
      EffectCreate(902, &at, (f32)k / 16.0f * kTwoPi + jitter, id, 0);
    }
    SoundEffectPlay(11);
  }
  // The endRequest test keeps an end already asked for, with its reason, from being overwritten,
  // and starts the fade once.
  if (frame >= 200 && !gPlayState.endRequest) {
    FadeSet(1);
    gPlayState.endRequest = 1;
    gPlayState.endReason = 1;
  }
}

void DefeatDraw(i32 i) {
  const i32 f = PlayerList[(size_t)i].actionFrame;
  // She is gone from the frame of the burst on.
  if (f >= 100) return;
  // The two halves of the damage frames alternate every two frames.
  const i32 cell = (f / 4) % 4 + ((f / 2) % 2 == 0 ? 4 : 0);
  ActionFrameDraw(i, ActionModel(11, cell));
}

// Has no end of its own: action must be changed from outside to release her.
void HoldUpdate(i32 i) {
  PlayerRecord& p = PlayerList[(size_t)i];
  p.cancelAllowed = 0;
  PlayerClearDirections();
  p.heat -= gPlayState.heatCooling;
  p.actionFrame += 1;
}

void HoldDraw(i32 i) {
  const PlayerRecord& p = PlayerList[(size_t)i];
  Model* m = ActionModel(13, (p.actionFrame / 5) % 4);
  if (m) {
    m->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
    m->ResetTransform();
    m->RotateY((i32)RadianToAngle(kPi));
    m->SetPosition(p.position.x, p.position.y, 0.0f);
    m->UpdateTransform(0.0f);
    m->Draw();
  }
  if (m && p.speed > 0.0f) ModelBlurAdd(0, 0, m, 1, p.position.x, p.position.y, p.position.z, p.aimAngle);
}

void PlayerBlockDash(i32 i, i32 frames) {
  PlayerRecord& p = PlayerList[(size_t)i];
  p.status |= PLAYER_STATUS_DASH_BLOCKED;
  p.dashBlockTimer = frames;
  SoundEffectPlay(36);
  p.action = 50;
  // DashBlockedUpdate counts its 30 frames from here, so the count has to restart with the action.
  p.actionFrame = 0;
}

void DashBlockedUpdate(i32 i) {
  {
    PlayerRecord& p = PlayerList[(size_t)i];
    Drift(p);
    p.heat -= gPlayState.heatCooling * 1.5f;
    p.actionFrame += 1;
    const u32* s = gPlayState.input.state;
    // Steering in any direction cuts the drift short.
    bool steered = s[INPUT_STATE_RIGHT] > 1 || s[INPUT_STATE_LEFT] > 1 || s[INPUT_STATE_UP] > 1 || s[INPUT_STATE_DOWN] > 1;
    if (p.actionFrame > 30 || steered) p.action = (p.control & PLAYER_CONTROL_NO_SLOTS) ? 2 : 0;
    p.cancelAllowed = 0;
  }
  TargetKeepFirst(i);
}

void FlyAwayUpdate(i32 i) {
  {
    PlayerRecord& p = PlayerList[(size_t)i];
    const i32 f = p.actionFrame;
    if (f == 0) {
      p.speed = 16.0f;
      SoundEffectPlay(7);
    }
    // A floor: the speed starts at 16 and loses friction at the end of each call, but never moves
    // her slower than dashSpeed.
    if (p.speed < gPlayState.dashSpeed) p.speed = gPlayState.dashSpeed;
    // Three legs: toward (-500, 0) up to frame 100, then far up to (0, 5000), and from frame 5000
    // toward (-1000, 0).
    f32 goal = f <= 100 ? AngleTo(p, -500.0f, 0.0f) : f < 5000 ? AngleTo(p, 0.0f, 5000.0f) : AngleTo(p, -1000.0f, 0.0f);
    // The heading snaps on frames 0 and 5000; in between it is turned gradually, so the change of
    // goal after frame 100 makes a curve.
    if (f == 0 || f == 5000)
      p.moveAngle = goal;
    else
      AngleTurnToward(&p.moveAngle, goal, 0.08f);
    p.inputAngle = p.aimAngle = p.moveAngle;
    p.position.x += std::cos(p.moveAngle) * p.speed;
    p.position.y += std::sin(p.moveAngle) * p.speed;
  }
  PlayerDashTrail(i);
  PlayerRecord& p = PlayerList[(size_t)i];
  p.speed -= gPlayState.friction;
  PlayerClearDirections();
  p.actionFrame += 1;
}
