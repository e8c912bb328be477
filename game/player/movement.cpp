/*
 * Moves and draws the player while she is not attacking. The updates work on the player record,
 * adding a direct step from the direction words, a glide along an angle, or both, and then count
 * the frame; the draws pick a model from the same record and input. Dash and coast return to
 * action 0 once their speed is used up. The scripted move writes direction words from its own
 * displacement, so the neutral draw chooses its pose as if a stick were held.
 */
#include "game/player/movement.h"

#include <cmath>

#include "engine/model.h"
#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/model_blur.h"
#include "game/effect/particle.h"
#include "game/player/action_model_set.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/input.h"
#include "game/shell/talk.h"
#include "game/shell/target.h"

namespace {

// A word of 1 does not count as held; 2, which the scripted move writes, and 3, which starts a
// dash, both do.
bool Held(u32 word) { return gPlayState.input.state[word] > 1; }

// The direction words move her by the move step; world x grows toward the screen's left.
void StepByDirections(PlayerRecord& p) {
  const f32 step = gPlayState.moveSpeed;
  if (Held(INPUT_STATE_UP)) p.position.y += step;
  if (Held(INPUT_STATE_DOWN)) p.position.y -= step;
  if (Held(INPUT_STATE_LEFT)) p.position.x += step;
  if (Held(INPUT_STATE_RIGHT)) p.position.x -= step;
}

void MoveAlong(PlayerRecord& p, f32 angle, f32 speed) {
  p.position.x += std::cos(angle) * speed;
  p.position.y += std::sin(angle) * speed;
}

// Speed falls by the friction and stops at 0.
void Decay(PlayerRecord& p) {
  // The test comes before the subtraction, so a remainder smaller than the friction dips below 0
  // and is set to 0 on the next call.
  if (p.speed <= 0.0f)
    p.speed = 0.0f;
  else
    p.speed -= gPlayState.friction;
}

// Neutral aim: at the locked target in battle stance, else by the facing; never by the stick.
void NeutralAim(i32 i) {
  PlayerRecord& p = PlayerList[(size_t)i];
  if (p.battleStance == 1 && p.lockOn && !p.lockedTargets.empty()) {
    i32 enemy = TargetGetEnemyId((i32)p.lockedTargets[0]);
    // An id of -1 means the lock has no enemy behind it; the aim is then a fixed pi instead of an
    // angle to nobody.
    p.aimAngle = enemy == -1 ? kPi : PlayerAngleToEnemy(i, (u32)enemy);
  } else {
    // World x grows toward the screen's left, so angle 0 points left and pi points right.
    p.aimAngle = p.facingLeft == 1 ? 0.0f : kPi;
  }
}

void AddAfterImage(const PlayerRecord& p, Model* m, u8 flip, f32 angle) {
  // Only speed leaves an after-image; steps from the direction words alone do not.
  if (m && p.speed > 0.0f) ModelBlurAdd(0, 0, m, flip, p.position.x, p.position.y, p.position.z, angle);
}

}  // namespace

void PlayerClearDirections() {
  u32* s = gPlayState.input.state;
  // Only the directions are cleared; the dash word and the buttons keep their state.
  s[INPUT_STATE_RIGHT] = s[INPUT_STATE_LEFT] = s[INPUT_STATE_UP] = s[INPUT_STATE_DOWN] = 0;
}

void PlayerDashTrail(i32 i) {
  const PlayerRecord& p = PlayerList[(size_t)i];
  const i32 id = (i32)p.id;
  const Vector3 behind = p.previousPosition;
  const f32 angle = p.inputAngle;
  const i32 frame = p.actionFrame;
  ParticleCreate(0, 1, id, 0, &behind, angle + kPi);
  if (frame % 5 == 0) {
    i32 arc = GetRandomInt(0, 200) % 4;
    EffectCreate(10 + arc, &behind, angle, id, 0);
  }
}

void ActionFrameDrawUnturned(i32 i, Model* m) {
  const PlayerRecord& p = PlayerList[(size_t)i];
  if (m) {
    m->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
    m->ResetTransform();
    m->SetPosition(p.position.x, p.position.y, 0.0f);
    m->UpdateTransform(0.0f);
    m->Draw();
  }
  AddAfterImage(p, m, 1, p.aimAngle);
}

void NeutralUpdate(i32 i) {
  {
    PlayerRecord& p = PlayerList[(size_t)i];
    // Both motions add up: the stick steps her at once while speed left from an earlier action
    // still carries her along moveAngle.
    StepByDirections(p);
    MoveAlong(p, p.moveAngle, p.speed);
    Decay(p);
  }
  NeutralAim(i);
  PlayerRecord& p = PlayerList[(size_t)i];
  p.heat -= gPlayState.heatCooling;
  p.actionFrame += 1;
}

void NeutralDraw(i32 i) {
  const PlayerRecord& p = PlayerList[(size_t)i];
  const i32 cell = (p.actionFrame / 5) % 4;
  const bool stance = p.battleStance == 1;
  // This is the pose for no direction held; any held direction below replaces it, including
  // poseOverride.
  i32 motion = p.poseOverride != 0 ? p.poseOverride : stance ? 5 : 8;
  // Relies on an angle wrapped to -pi to pi; an angle near a full turn would count as facing
  // right.
  const bool facingScreenLeft = std::fabs(p.aimAngle) < kPi / 2.0f;
  // Toward where she faces she shows the forward pose, away from it the back pose.
  const i32 forward = stance ? 6 : 9, back = stance ? 7 : 10;
  const i32 towardRight = facingScreenLeft ? back : forward, towardLeft = facingScreenLeft ? forward : back;
  // The order settles combinations: right wins over everything, up with left counts as left, up
  // alone as right and down alone as left.
  if (Held(INPUT_STATE_RIGHT))
    motion = towardRight;
  else if (Held(INPUT_STATE_UP) && Held(INPUT_STATE_LEFT))
    motion = towardLeft;
  else if (Held(INPUT_STATE_UP))
    motion = towardRight;
  else if (Held(INPUT_STATE_LEFT))
    motion = towardLeft;
  else if (Held(INPUT_STATE_DOWN))
    motion = towardLeft;
  Model* m = ActionModel(motion, cell);
  if (m) {
    m->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
    m->ResetTransform();
    if (facingScreenLeft) {
      // Half turns about Z and X together equal one about Y, so she faces the other way without
      // standing on her head.
      m->RotateZ((i32)RadianToAngle(kPi));
      m->RotateX((i32)RadianToAngle(kPi));
    }
    m->SetPosition(p.position.x, p.position.y, 0.0f);
    m->UpdateTransform(0.0f);
    m->Draw();
  }
  AddAfterImage(p, m, 1, p.aimAngle);
}

void ScriptMoveUpdate(i32 i) {
  {
    PlayerRecord& p = PlayerList[(size_t)i];
    // Speed only fades here and moves nothing; scriptSpeed along inputAngle does the moving.
    Decay(p);
    // The player's own directions must go before the script's are written, or a held stick would
    // mix into the pose.
    PlayerClearDirections();
    MoveAlong(p, p.inputAngle, p.scriptSpeed);
    u32* s = gPlayState.input.state;
    if (p.position.x > p.previousPosition.x) s[INPUT_STATE_LEFT] = 2;
    if (p.position.x < p.previousPosition.x) s[INPUT_STATE_RIGHT] = 2;
    if (p.position.y > p.previousPosition.y) s[INPUT_STATE_UP] = 2;
    if (p.position.y < p.previousPosition.y) s[INPUT_STATE_DOWN] = 2;
  }
  NeutralAim(i);
  PlayerRecord& p = PlayerList[(size_t)i];
  p.heat -= gPlayState.heatCooling;
  p.actionFrame += 1;
}

// Nothing here ends the action; it stays until other code changes it.
void AbsentUpdate(i32 i) { PlayerList[(size_t)i].actionFrame += 1; }

void CoastUpdate(i32 i) {
  PlayerRecord& p = PlayerList[(size_t)i];
  if (p.speed <= 0.0f) {
    p.speed = 0.0f;
    p.action = 0;
  } else {
    // Half the friction makes the coast last about twice as long as the same speed would in a
    // dash.
    p.speed -= gPlayState.friction / 2.0f;
  }
  MoveAlong(p, p.moveAngle, p.speed);
  p.actionFrame += 1;
}

void DashUpdate(i32 i) {
  {
    PlayerRecord& p = PlayerList[(size_t)i];
    const f32 dashSpeed = gPlayState.dashSpeed;
    // Friction takes some speed each frame, so holding the button refills it and adds heat each
    // time. A speed already above dashSpeed is left to fall first.
    if (Held(INPUT_STATE_DASH) && p.speed < dashSpeed) {
      p.speed = dashSpeed;
      p.heat += 0.0025f;
    }
    const f32 stick = InputDirectionAngle(&gPlayState.input);
    // A value of kTwoPi or more means no direction is held. At 0.08 a frame a quarter turn takes
    // about 20 frames.
    if (stick < kTwoPi) AngleTurnToward(&p.inputAngle, stick, 0.08f);
    p.moveAngle = p.aimAngle = p.inputAngle;
    MoveAlong(p, p.moveAngle, p.speed);
    // While the button is held the stick only steers; once it is released the stick also moves her
    // directly, except during a talk.
    if (!(g_talk.active != 0) && !Held(INPUT_STATE_DASH)) StepByDirections(p);
  }
  PlayerDashTrail(i);
  PlayerRecord& p = PlayerList[(size_t)i];
  if (p.speed <= 0.0f) {
    p.speed = 0.0f;
    p.action = 0;
  } else {
    p.speed -= gPlayState.friction;
  }
  p.hitArea.shape = HitShape{7.0f, 3.0f, 0.0f};
  p.hitArea.angle = p.aimAngle;
  p.actionFrame += 1;
}

void DashDraw(i32 i) {
  const PlayerRecord& p = PlayerList[(size_t)i];
  const bool mirrored = std::fabs(p.aimAngle) < kPi / 2.0f;
  bool beyond = false, backDash = false;
  if (p.battleStance == 1 && p.lockOn && !p.lockedTargets.empty()) {
    beyond = TargetIsBeyondPlayerX((i32)p.lockedTargets[0], i);
    // Dashing away from the target shows the back-dash frames.
    backDash = beyond ? !mirrored : mirrored;
  }
  Model* m = backDash ? ActionModel(15, (p.actionFrame / 4) % 4) : ActionModel(14, (p.actionFrame / 4) % 6);
  if (m) {
    m->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
    m->ResetTransform();
    // The added pi means the unturned model faces angle pi, the screen's right.
    m->RotateZ((i32)RadianToAngle(p.aimAngle + kPi));
    if (backDash) {
      if (mirrored) m->RotateX((i32)RadianToAngle(kPi));
      m->RotateY((i32)RadianToAngle(kPi));
    }
    m->SetPosition(p.position.x, p.position.y, 0.0f);
    m->UpdateTransform(0.0f);
    m->Draw();
  }
  AddAfterImage(p, m, beyond ? 1 : 0, backDash ? AngleWrapped(p.aimAngle + kPi) : p.aimAngle);
}

void RiseUpdate(i32 i) {
  PlayerRecord& p = PlayerList[(size_t)i];
  p.actionFrame += 1;
  if (p.actionFrame > 5) p.action = 0;
  // Checked after the return to action 0, so a dash asked for on the last frame still starts.
  if (gPlayState.input.state[INPUT_STATE_DASH] == 3) PlayerDashStart(i, 1);
}

void RiseDraw(i32 i) { ActionFrameDrawUnturned(i, ActionModel(17, 0)); }

// Only clears the stick and counts frames; it does not leave the pose by itself.
void StandForwardUpdate(i32 i) {
  PlayerClearDirections();
  PlayerList[(size_t)i].actionFrame += 1;
}

void StandForwardDraw(i32 i) { ActionFrameDrawUnturned(i, ActionModel(6, (PlayerList[(size_t)i].actionFrame / 5) % 4)); }
