/*
 * Runs six scripted poses off one counter, actionFrame. A pose's update fires sounds, bursts and
 * movement on fixed frames and then counts the frame in EndFrame, while its draw works out the
 * model cell from the same counter and keeps no state of its own. The coat and the rage leave for
 * another action by themselves; the fall, the coat burst, the embrace and the roll stay until the
 * action is changed from outside. EventActionRows enters the functions in ActionTable, and the
 * model sets have to be loaded before the draws can show them.
 */
#include "game/player/event_action.h"

#include <cmath>
#include <cstddef>

#include "engine/model.h"
#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/model_blur.h"
#include "game/effect/particle.h"
#include "game/player/action_model_set.h"
#include "game/player/action_table.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/input.h"
#include "game/shell/sound_effect.h"

namespace {

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

// The stick is dead during events.
void EndFrame(i32 i) {
  gPlayState.input.state[INPUT_STATE_RIGHT] = 0;
  gPlayState.input.state[INPUT_STATE_LEFT] = 0;
  gPlayState.input.state[INPUT_STATE_UP] = 0;
  gPlayState.input.state[INPUT_STATE_DOWN] = 0;
  P(i).actionFrame += 1;
}

// Cells 0, 1, 2, 1 repeating with step frames a cell.
i32 Swing(i32 f, i32 step) {
  // With step 5, frames 0 to 4 give 0, 5 to 9 give 1, 10 to 14 give 2, and 15 to 19 give count 3,
  // which is turned back into cell 1.
  const i32 c = (f / step) % 4;
  return c == 3 ? 1 : c;
}

// The coat poses' ping-pong 16, 15, 14, 13, 14, 15, 16, ...
i32 PingPong(i32 c) { return c == 17 ? 15 : c == 18 ? 14 : c; }

void Upright(i32 i, Model* m, bool afterImage) {
  if (!m) return;
  const PlayerRecord& p = P(i);
  m->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
  m->ResetTransform();
  m->SetPosition(p.position.x, p.position.y, 0.0f);
  m->UpdateTransform(0.0f);
  m->Draw();
  // The after-image needs speed, so the coat's trail stops at frame 190, where CoatUpdate sets
  // speed to zero.
  if (afterImage && p.speed > 0.0f) ModelBlurAdd(0, 0, m, 1, p.position.x, p.position.y, p.position.z, p.aimAngle);
}

void TurnedOver(i32 i, Model* m, i32 angle) {
  if (!m) return;
  const PlayerRecord& p = P(i);
  m->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
  m->ResetTransform();
  m->RotateY(angle);
  m->SetPosition(p.position.x, p.position.y, 0.0f);
  m->UpdateTransform(0.0f);
  m->Draw();
}

}  // namespace

// Each k owns one sixth of the circle and the random spread is at most one sixth, so the
// directions scatter without leaving a side empty: k = 2 lands between 120 and 180 degrees.
void EventBurst(i32 i, const Vector3& point, i32 count, const Vector3& particlePoint) {
  const i32 id = (i32)P(i).id;
  for (i32 k = 0; k < 6; ++k) {
    const f32 sixth = (f32)k * kPi / 3.0f;
    const f32 roll = GetRandomFloat(0.0f, 100.0f);
    const i32 type = roll < 50.0f ? 20 : 21;
    const f32 effectSpread = GetRandomFloat(0.0f, kPi / 3.0f);
    EffectCreate(type, &point, sixth + effectSpread, id, 0);
    const f32 particleSpread = GetRandomFloat(0.0f, kPi / 3.0f);
    ParticleCreate(0, count, id, 1100, &particlePoint, sixth + particleSpread);
  }
}

void CoatModelSet(i32) {
  // Two calls, because the picture names pad single digits with a zero; together they fill cells 0
  // to 16, the range CoatDraw uses.
  ActionModelSetLoad(18, "mdl\\tesk2Mdl.dat", "tesk_coat0%d", 0, 10);
  ActionModelSetLoad(18, "mdl\\tesk2Mdl.dat", "tesk_coat%d", 10, 7);
}

void FallModelSet(i32) { ActionModelSetLoad(20, "mdl\\tesk2Mdl.dat", "tesk_fdown0%d", 0, 3); }

// Nothing to load: CoatBurstDraw borrows sets 16 and 18, and 18 is filled by CoatModelSet.
void CoatBurstModelSet(i32) {}

void EmbraceModelSet(i32) { ActionModelSetLoad(23, "mdl\\teskAddMdl.dat", "tesk_embrace0%d", 0, 3); }

void RageModelSet(i32) {
  // The order of the loads fixes the cells: three rage pictures at 0 to 2, then five sword
  // pictures at 3 to 7, as RageDraw expects.
  ActionModelSetLoad(24, "mdl\\addMdl3.dat", "tesk_rage0%d", 0, 3);
  ActionModelSetLoad(24, "mdl\\tesk2Mdl.dat", "tesk_sword0%d", 9, 1);
  ActionModelSetLoad(24, "mdl\\tesk2Mdl.dat", "tesk_sword%d", 10, 4);
}

void RollModelSet(i32) {
  ActionModelSetLoad(25, "mdl\\addMdl3.dat", "tesk_scfl0%d", 0, 3, 192.0f);
  ActionModelSetLoad(22, "mdl\\addMdl3.dat", "tesk_roll0%d", 0, 10, 192.0f);
  ActionModelSetLoad(22, "mdl\\addMdl3.dat", "tesk_roll%d", 10, 4, 192.0f);
}

void CoatUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    P(i).control = 2;
    SoundEffectPlay(55);
  }
  if (f == 150) SoundEffectPlay(56);
  if (f == 190) {
    P(i).speed = 0.0f;
    P(i).hyperTimer = 150;
  }
  if (f == 265 || f == 315) P(i).hyperTimer += 50;
  if (f >= 190 && f <= 195) {
    const Vector3 at = P(i).position;
    const Vector3 from = P(i).previousPosition;
    EventBurst(i, at, 2, from);
  }
  // 199 frames at 0.01 add 1.99 heat in all.
  if (f >= 201 && f <= 399) P(i).heat += 0.01f;
  EndFrame(i);
  // Tested after the count, so frame 500 is the last one played before she goes to action 0.
  if (P(i).actionFrame > 500) {
    P(i).aimAngle = kPi;
    P(i).action = 0;
  }
}

void CoatDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  i32 c;
  if (f < 150) {
    c = Swing(f, 5);
  } else {
    const i32 q = (f - 150) / 5;
    // From frame 150 cells 3 to 16 play once, five frames each. From q = 14 the sum runs 17, 18,
    // 13, 14, 15, 16, shown as 15, 14, 13, 14, 15, 16, so the swing goes on from 16 without a
    // jump.
    c = q <= 13 ? q + 3 : PingPong((q - 10) % 6 + 13);
  }
  Upright(i, ActionModel(18, c), true);
}

void FallUpdate(i32 i) {
  P(i).position.y -= 0.05f;
  EndFrame(i);
}

void FallDraw(i32 i) { TurnedOver(i, ActionModel(20, Swing(P(i).actionFrame, 10)), (i32)RadianToAngle(kPi)); }

void CoatBurstUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  P(i).cancelAllowed = 0;
  // Six bursts, on frames 0, 2, 4, 6, 8 and 10.
  if (f % 2 == 0 && f < 11) {
    const Vector3 at = P(i).position;
    const Vector3 from = P(i).previousPosition;
    EventBurst(i, at, 1, from);
  }
  if (f == 1) {
    const Vector3 at = P(i).position;
    EffectCreate(7910, &at, 0.0f, 100, 0);
    SoundEffectPlayTimed(6, 20);
  }
  if (f == 201) SoundEffectPlay(10);
  // Cleared on each frame of the pose, so heat cannot build up while it runs.
  P(i).heat = 0.0f;
  EndFrame(i);
}

void CoatBurstDraw(i32 i) {
  const PlayerRecord& p = P(i);
  const i32 f = p.actionFrame;
  if (f < 200) {
    // Cells 0 to 5 play once, then 2 to 5 repeat: frame 30 makes f / 5 = 6 and gives 2, and frame
    // 50 gives 2 again.
    const i32 c = f / 5 < 6 ? f / 5 : (f / 5 - 6) % 4 + 2;
    Model* m = ActionModel(16, c);
    if (!m) return;
    ActionFrameDrawTurned(i, m, 1);
    return;
  }
  const i32 q = (f - 200) / 5;
  Upright(i, ActionModel(18, q <= 5 ? q + 11 : PingPong((q - 2) % 6 + 13)), true);
}

void EmbraceUpdate(i32 i) {
  // The pose has to be entered with actionFrame at 0, or control is not set.
  if (P(i).actionFrame == 0) P(i).control = 2;
  EndFrame(i);
}

void EmbraceDraw(i32 i) {
  Model* m = ActionModel(23, Swing(P(i).actionFrame, 10));
  if (!m) return;
  const PlayerRecord& p = P(i);
  m->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
  m->ResetTransform();
  m->SetPosition(p.position.x, p.position.y, 0.0f);
  m->RotateY((i32)RadianToAngle(kPi));
  m->UpdateTransform(0.0f);
  m->Draw();
}

// The counter chooses the phase: below 2000 she sinks to about y 100, from 2000 she rushes, from
// 3000 she slides. The rush takes inputAngle and scriptSpeed as it finds them, so both have to be
// set before it begins.
void RageUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f < 2000) {
    if (P(i).position.y > 100.0f) P(i).position.y -= 0.5f;
  } else if (f < 3000) {
    PlayerRecord& p = P(i);
    p.position.x += std::cos(p.inputAngle) * p.scriptSpeed;
    p.position.y += std::sin(p.inputAngle) * p.scriptSpeed;
    // Losing 5 percent a frame, the rush covers less than 20 times its starting speed: a start of
    // 10 stays under 200 units.
    p.scriptSpeed *= 0.95f;
    const HitShape circle{0.0f, 0.0f, 10.0f};
    const f32 mark[3] = {-50.0f, 0.0f, 0.0f};
    const f32 at[3] = {p.position.x, p.position.y, p.position.z};
    if (ShapeHitTest(at, mark, &circle, &circle, 0.0f, 0.0f)) {
      // EndFrame makes this 3001, so the next frame belongs to the last phase and the hit cannot
      // repeat.
      p.actionFrame = 3000;
      p.aimAngle = kPi;
      p.inputAngle = kPi;
      p.moveAngle = 0.0f;
      p.speed = 10.0f;
      SoundEffectPlay(10);
      const Vector3 point{-50.0f, 0.0f, 0.0f};
      EffectCreate(30, &point, kPi / 4.0f, (i32)P(i).id, 0);
      ParticleCreate(0, 10, (i32)P(i).id, 1003, &point, kPi / 4.0f);
    }
  } else if (f < 5000) {
    PlayerRecord& p = P(i);
    p.position.x += std::cos(p.moveAngle) * p.speed;
    p.position.y += std::sin(p.moveAngle) * p.speed;
    // From 10 the speed runs out after about 50 frames and 255 units, well before the change at
    // 3100.
    p.speed -= 0.2f;
    if (p.speed < 0.0f) p.speed = 0.0f;
    if (f == 3100) {
      p.action = 2;
      p.actionFrame = 0;
      p.speed = 0.0f;
      p.scriptSpeed = 0.0f;
      // Leaving before EndFrame lets action 2 begin at frame 0 instead of 1.
      return;
    }
  }
  EndFrame(i);
}

void RageDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f < 2000) {
    Upright(i, ActionModel(24, Swing(f, 5)), false);
  } else if (f < 3000) {
    // Cells 3 to 7 take four frames each, and 7 is held from frame 2016.
    const i32 c = (f - 2000) / 4 + 3;
    ActionFrameDraw(i, ActionModel(24, c > 7 ? 7 : c));
  } else if (f < 5000) {
    ActionFrameDraw(i, ActionModel(P(i).speed >= 0.5f ? 11 : 5, (f / 4) % 4));
  }
}

void RollUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f >= 1020 && f <= 1210 && f % 10 == 0) {
    const Vector3 p{P(i).position.x - 30.0f, P(i).position.y + 10.0f, P(i).position.z};
    EventBurst(i, p, 2, p);
    const i32 kind = GetRandomInt(0, 200) % 4;
    const f32 r = GetRandomFloat(-0.25f, 0.25f);
    EffectCreate(8910 + kind, &p, kPi / 2.0f + r, (i32)P(i).id, 0);
  }
  // The wrap below has to see the new count. Going from 999 back to 679 skips 320 frames, exactly
  // twenty swings of 16, so the pose drawn does not jump.
  EndFrame(i);
  // The opening loops until the script starts the roll at 1000.
  if (P(i).actionFrame == 999) P(i).actionFrame = 679;
}

void RollDraw(i32 i) {
  const i32 f = P(i).actionFrame;
  const i32 turn = DegreeToAngle(180);
  if (f < 1000) {
    TurnedOver(i, ActionModel(25, Swing(f, 4)), turn);
    return;
  }
  const i32 q = (f - 1000) / 3;
  // Cells 0 to 10 play once, then 11, 12, 13, 12 repeat; the fourth step comes out as 14 and is
  // shown as 12.
  i32 c = q <= 10 ? q : (q - 11) % 4 + 11;
  if (c == 14) c = 12;
  TurnedOver(i, ActionModel(22, c), turn);
}

void EventActionRows() {
  struct Row {
    i32 action;
    ActionModelSetFunction modelSet;
    ActionUpdateFunction update;
    ActionDrawFunction draw;
  };
  const Row rows[] = {
      {18, CoatModelSet, CoatUpdate, CoatDraw},        {20, FallModelSet, FallUpdate, FallDraw},
      {21, CoatBurstModelSet, CoatBurstUpdate, CoatBurstDraw}, {23, EmbraceModelSet, EmbraceUpdate, EmbraceDraw},
      {24, RageModelSet, RageUpdate, RageDraw},        {25, RollModelSet, RollUpdate, RollDraw},
  };
  for (const Row& r : rows) {
    ActionTable.modelSet[r.action] = r.modelSet;
    ActionTable.update[r.action] = r.update;
    ActionTable.draw[r.action] = r.draw;
  }
}
