/*
 * Takes every player record through one frame: buttons may choose a new action, the action's
 * handler from ActionTable runs, and then the arena, aura, status and clamp rules correct what it
 * left behind. The input steps run one after another on the same action and actionFrame, so a
 * later one overrides an earlier one. Weapon actions call the aiming, motion and drawing helpers
 * at the end from their own handlers. Most steps take an index and fetch the record again, because
 * an appended decoy can move PlayerList.
 */
#include "game/player/player_update.h"

#include <cmath>
#include <cstdlib>

#include "engine/model.h"
#include "engine/random.h"
#include "engine/render_state.h"
#include "engine/texture.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/message.h"
#include "game/effect/model_blur.h"
#include "game/effect/spark.h"
#include "game/player/action_table.h"
#include "game/player/combo.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/input.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shell/target.h"

namespace {

constexpr f32 kHyperCost = 1.0f;
constexpr i32 kHyperTime = 150;
constexpr i32 kHyperRefusedAbove = 110;  // the first 40 frames of a running hyper
constexpr f32 kGaugeLimit = 3.0f;
constexpr f32 kHeatLimit = 3.0f;
constexpr i32 kScoreLimit = 9999999;
constexpr f32 kSwitchHeat = 0.3f;
constexpr i32 kLockDoublePress = 10;
constexpr f32 kBodyRadius = 5.0f;

// The callers take 3 as the press that triggers something, and anything above 1 as a button that
// is down.
u32 Word(u32 index) { return gPlayState.input.state[index]; }
bool TalkRuns() { return g_talk.active != 0; }

void HyperEffects() {
  SlowSet(120);
  BlurSet(100, 100, 2, 0.0f);
  SoundEffectPlay(6);
}

// One button, two meanings, told apart by the frames counted since the last lock. Locking sets the
// timer to 0; a press 5 frames later finds it at 10 or less and releases the lock, while one 12
// frames later finds 11 and picks a target again. The timer runs only on frames when InputBlock
// lets input through.
void LockButton(i32 i) {
  PlayerRecord& p = PlayerList[(size_t)i];
  if (Word(INPUT_STATE_LOCK) == 3 && !(p.control & PLAYER_CONTROL_NO_LOCK)) {
    if (p.lockPressTimer > kLockDoublePress) {
      p.lockPressTimer = 0;
      p.lockOn = 1;
      p.lockedTargets.clear();
      f32 angle = InputDirectionAngle(&gPlayState.input);
      // An angle above two pi means that no direction is held, so there is no front to search and
      // the nearest target is taken.
      if (angle > kTwoPi)
        TargetAcquireNearest(i);
      else
        TargetAcquireInFront(i, angle);
      return;
    }
    if (p.lockOn) {
      p.lockedTargets.clear();
      p.lockOn = 0;
      SoundEffectPlay(4);
      return;
    }
  }
  // Stops at 30; anything past the double-press limit means the same.
  if (p.lockPressTimer < 30) ++p.lockPressTimer;
}

// Handles at most one button per frame. With several pressed together the order is main, sub,
// special, and the first one ends the search even if the control bits refuse it.
void SlotButtons(i32 i) {
  PlayerRecord& p = PlayerList[(size_t)i];
  for (u32 k = 0; k < 3; ++k) {
    if (Word(INPUT_STATE_MAIN + k) != 3) continue;
    if (!(p.control & PLAYER_CONTROL_NO_SLOTS)) {
      p.cancelAllowed = 0;
      p.actionFrame = 0;
      p.action = p.slotAction[k];
      // An armed hyper turns the press into the weapon's hyper attack, the action numbered one
      // above its first. Disarming here limits one activation to one attack.
      if (gPlayState.hyperType == 1 && p.hyperTimer > 0 && p.hyperArmed == 1) {
        p.action = p.slotAction[k] + 1;
        p.hyperArmed = 0;
        p.cancelAllowed = 0;
        HyperEffects();
      }
    }
    return;
  }
}

void InputBlock(i32 i) {
  {
    const PlayerRecord& p = PlayerList[(size_t)i];
    // New input is taken in neutral, in a dash (14), or in any action while a hyper is running and
    // armed. Otherwise changes go through WeaponSwitch, which has its own permission.
    bool free = p.action == 0 || p.action == 14 || (p.hyperTimer > 0 && p.hyperArmed);
    if (!free || TalkRuns()) return;
  }
  LockButton(i);
  if (Word(INPUT_STATE_DASH) == 3 && !(PlayerList[(size_t)i].control & PLAYER_CONTROL_NO_DASH)) PlayerDashStart(i, 0);
  // Comes after the dash on purpose of order: if both are pressed in one frame, the slot's action
  // replaces the dash, but the speed and heat set by PlayerDashStart remain.
  SlotButtons(i);
}

// Cancels a running weapon action into another slot for 0.3 heat. The permission is used up by the
// switch, and the slot already in action is passed over, so a weapon cannot restart itself this
// way. SlotButtons clears cancelAllowed, so a press it has just served does not count again here
// as a switch.
void WeaponSwitch(i32 i) {
  PlayerRecord& p = PlayerList[(size_t)i];
  if ((p.control & (PLAYER_CONTROL_NO_SLOTS | PLAYER_CONTROL_NO_SWITCH)) || TalkRuns() || p.cancelAllowed != 1) return;
  for (u32 k = 0; k < 3; ++k) {
    if (Word(INPUT_STATE_MAIN + k) != 3 || p.slotAction[k] == p.action) continue;
    p.cancelAllowed = 0;
    p.actionFrame = 0;
    p.action = p.slotAction[k];
    p.switchCount += 1;
    p.heat += kSwitchHeat;
    MessageAdd(&p.position, 0, (i32)p.id);
    return;
  }
}

void HyperButton(i32 i) {
  PlayerRecord& p = PlayerList[(size_t)i];
  if (p.action == 12 || p.hyperTimer > kHyperRefusedAbove || Word(INPUT_STATE_HYPER) != 3 ||
      p.hyperGauge < kHyperCost || (p.control & PLAYER_CONTROL_NO_HYPER) || TalkRuns())
    return;
  p.actionFrame = 0;
  p.action = 16;
  // The cost is taken before the two hyper types part, so both pay it.
  p.hyperGauge -= kHyperCost;
  p.hyperArmed = 1;
  if (gPlayState.hyperType != 0) return;  // type 1: the activation pose arms the next slot press
  HyperEffects();
  p.cancelAllowed = 0;
  p.hyperArmed = 0;
  p.actionFrame = 0;
  p.hyperTimer = kHyperTime;
  // Special held wins over sub, and main is the default, so this type fires at once without a
  // further press. With 70 in the sub slot and sub held, the action becomes 71.
  i32 slot = Word(INPUT_STATE_SPECIAL) > 1 ? 2 : Word(INPUT_STATE_SUB) > 1 ? 1 : 0;
  p.action = p.slotAction[slot] + 1;
}

// The box is applied first and the circle second. With a radius of 100, a point at (90, 90) lies
// about 127 out and is pulled back along its own direction to about (70.7, 70.7). A radius of 0
// means no circle.
void KeepInArena(PlayerRecord& p) {
  if (!(p.control & PLAYER_CONTROL_IN_ARENA)) return;
  const f32 w = gPlayState.arenaHalfWidth, h = gPlayState.arenaHalfHeight, r = gPlayState.arenaRadius;
  if (p.position.x > w) p.position.x = w;
  if (p.position.x < -w) p.position.x = -w;
  if (p.position.y > h) p.position.y = h;
  if (p.position.y < -h) p.position.y = -h;
  if (r > 0.0f && p.position.x * p.position.x + p.position.y * p.position.y > r * r) {
    f32 a = std::atan2(p.position.y, p.position.x);
    p.position.x = std::cos(a) * r;
    p.position.y = std::sin(a) * r;
  }
}

// The aura's size over the timer's span: grows in its first 10 frames, holds, shrinks over its
// last 50. Float division throughout, so the first frames show a growing ring.
f32 AuraSize(f32 t, f32 span) {
  // t counts down, so values near the span are the start. With a span of 150, t = 145 gives 75
  // while growing, and t = 25 gives 75 again while shrinking.
  if (t > span - 10.0f) return (span - t) / 10.0f * 150.0f;
  if (t > 50.0f) return 150.0f;
  return t / 50.0f * 150.0f;
}

// Moves the timer one step toward 0 from either side, positive for hyper time and negative for
// barrier time, then sizes the aura from its absolute value. The barrier's curve spans 100 frames
// and peaks at 112.5 instead of 150.
void Aura(PlayerRecord& p) {
  if (p.hyperTimer > 0) --p.hyperTimer;
  else if (p.hyperTimer < 0) ++p.hyperTimer;
  if (p.hyperTimer == 0) return;
  p.damageSum = 0;
  p.damageQuietFrames = 0;
  const i32 t = std::abs(p.hyperTimer);
  if (p.hyperTimer > 0)
    p.auraRadius = AuraSize((f32)t, 150.0f);
  else
    p.auraRadius = 0.75f * AuraSize((f32)t, 100.0f);
  p.hitArea.shape.halfWidth = 0.0f;
  p.hitArea.shape.halfLength = 0.0f;
  // While the timer is above 40 the body is the whole aura; at 41 it still has a radius of 123.
  // For the last 40 frames the body is a point although the aura is still drawn shrinking.
  p.hitArea.shape.radius = t > 40 ? p.auraRadius : 0.0f;
}

// The drain and heat-up bits show the same flicker around her, in their own colours.
void StatusFlicker(i32 i, i32 effectType, i32 red, i32 green, i32 blue) {
  const PlayerRecord& p = PlayerList[(size_t)i];
  const i32 id = (i32)p.id;
  f32 dx = GetRandomFloat(-30.0f, 30.0f);
  f32 dy = GetRandomFloat(-30.0f, 30.0f);
  const Vector3 pos = {p.position.x + dx, p.position.y + dy, p.position.z};
  EffectCreate(effectType, &pos, kPi / 2.0f, id, 0);
  if (gPlayState.frameIndex % 2 == 0) SparkCreate(&pos, 110, red, green, blue, 3, 1, kPi / 2.0f, id);
}

// Each effect's timer is lowered after the effect has been shown and is tested afterwards, so a
// timer of n gives n frames. The record is fetched again after StatusFlicker, and gauge or heat
// pushed out of range here is put right by Clamps, which runs next.
void StatusBits(i32 i) {
  if (PlayerList[(size_t)i].status & PLAYER_STATUS_GAUGE_DRAIN) {
    StatusFlicker(i, 410, 0, 64, 255);
    PlayerRecord& p = PlayerList[(size_t)i];
    if (--p.gaugeDrainTimer <= 0) p.status &= ~PLAYER_STATUS_GAUGE_DRAIN;
    p.hyperGauge -= 0.001f;
  }
  if (PlayerList[(size_t)i].status & PLAYER_STATUS_HEAT_UP) {
    StatusFlicker(i, 411, 255, 64, 0);
    PlayerRecord& p = PlayerList[(size_t)i];
    if (--p.heatUpTimer <= 0) p.status &= ~PLAYER_STATUS_HEAT_UP;
    p.heat += 0.01125f;
  }
  if (PlayerList[(size_t)i].status & PLAYER_STATUS_DASH_BLOCKED) {
    if (gPlayState.frameIndex % 2 == 0) {
      const PlayerRecord& p = PlayerList[(size_t)i];
      f32 a = GetRandomFloat(-kPi, kPi);
      f32 d = GetRandomFloat(0.0f, 30.0f);
      // Places the effect 30 to 60 units from her, in a random direction.
      d = 30.0f + d;
      const Vector3 pos = {p.position.x + std::cos(a) * d, p.position.y + std::sin(a) * d, p.position.z};
      EffectCreate(510, &pos, a - kThreeQuarterPi, (i32)p.id, 0);
    }
    PlayerRecord& p = PlayerList[(size_t)i];
    if (--p.dashBlockTimer <= 0) p.status &= ~PLAYER_STATUS_DASH_BLOCKED;
  }
  PlayerRecord& p = PlayerList[(size_t)i];
  if (p.status & PLAYER_STATUS_TIME_SLOW) {
    p.hyperGauge -= 0.005f;
    // Slow time is renewed on each frame as long as the gauge lasts: at 0.005 a frame a full gauge
    // of 3.0 gives about 600 frames. Action 11 ends it early.
    if (p.hyperGauge > 0.0f && p.action != 11) {
      HitStopSet(10);
      SlowSet(50);
      BlurSet(50, 128, 2, 1.0f);
    } else {
      p.status &= ~PLAYER_STATUS_TIME_SLOW;
    }
  }
}

void Clamps(PlayerRecord& p) {
  // Has to follow Aura, which may just have widened the hit area; in actions 2 and 3 it is a point
  // whatever the timer says.
  if (p.action == 2 || p.action == 3) p.hitArea.shape = HitShape{0.0f, 0.0f, 0.0f};
  if (p.damageQuietFrames++ > 100) p.damageSum = 0;
  if (p.hpCeiling < 0) p.hpCeiling = 0;
  if (p.hp < 0) p.hp = 0;
  if (p.score > kScoreLimit) p.score = kScoreLimit;
  // The shown score rolls after the real one in shrinking steps and does not overshoot. A gap of
  // 2000 takes 9 steps of 111 down to 1001, then 90 steps of 11 down to 11, then 11 single points.
  if (p.score - p.shownScore > 1111)
    p.shownScore += 111;
  else if (p.score - p.shownScore > 11)
    p.shownScore += 11;
  else if (p.shownScore < p.score)
    p.shownScore += 1;
  if (p.heat < 0.0f) p.heat = 0.0f;
  if (p.heat > kHeatLimit) p.heat = kHeatLimit;
  if (p.hyperGauge < 0.0f) p.hyperGauge = 0.0f;
  if (p.hyperGauge > kGaugeLimit) p.hyperGauge = kGaugeLimit;
}

}  // namespace

void PlayerListUpdate() {
  // The size is read anew for every record: an action may erase its own or append a decoy.
  for (i32 i = 0; i < (i32)PlayerList.size(); ++i) {
    InputBlock(i);
    WeaponSwitch(i);
    HyperButton(i);
    TargetRefresh(i);
    PlayerComboUpdate(i);
    {
      PlayerRecord& p = PlayerList[(size_t)i];
      p.previousPosition = p.position;
      // Reset before the handler runs, so a handler, Aura or Clamps can change the body for this
      // frame alone.
      p.hitArea = HitArea{{0.0f, 0.0f, kBodyRadius}, 0.0f};
    }
    // Read after the input steps, so an action chosen this frame already runs its frame 0 now.
    const i32 action = PlayerList[(size_t)i].action;
    if (action >= 0 && action < kPlayerActionCount && ActionTable.update[action]) {
      ActionTable.update[action](i);
      if (PlayerList[(size_t)i].alive == 0) {
        PlayerList.erase(PlayerList.begin() + i);
        // The next record has slid into this place; stepping back keeps it from being skipped. The
        // rules below are passed over for the erased one.
        --i;
        continue;
      }
    }
    KeepInArena(PlayerList[(size_t)i]);
    Aura(PlayerList[(size_t)i]);
    StatusBits(i);
    Clamps(PlayerList[(size_t)i]);
  }
}

// A blocked dash refuses both kinds, while the no-switch bit refuses just the cancel. The cancel
// counts as a switch and costs 0.25 heat, the plain dash 0.3.
void PlayerDashStart(i32 i, i32 fromAction) {
  PlayerRecord& p = PlayerList[(size_t)i];
  if ((fromAction == 1 && (p.control & PLAYER_CONTROL_NO_SWITCH)) || (p.status & PLAYER_STATUS_DASH_BLOCKED)) return;
  if (fromAction == 1) {
    p.heat += 0.25f;
    p.switchCount += 1;
    MessageAdd(&p.position, 0, (i32)p.id);
  } else {
    p.heat += 0.3f;
  }
  SoundEffectPlay(7);
  p.inputAngle = InputDirectionAngle(&gPlayState.input);
  if (p.inputAngle > kTwoPi) {
    // With no direction held she dashes the way she faces, angle 0 or pi; the aim is changed in
    // this case only.
    p.aimAngle = p.facingLeft == 1 ? 0.0f : kPi;
    p.inputAngle = p.aimAngle;
  }
  p.action = 14;
  p.actionFrame = 0;
  p.speed = gPlayState.dashStartSpeed;
  p.moveAngle = p.inputAngle;
  p.dashCount += 1;
}

void WeaponAimResolve(i32 i) {
  PlayerRecord& p = PlayerList[(size_t)i];
  if (p.lockOn && !p.lockedTargets.empty()) {
    // lockedTargets holds serials, which must be turned into an enemy id first. If that gives -1
    // the aim falls back to pi.
    i32 enemy = TargetGetEnemyId((i32)p.lockedTargets[0]);
    p.aimAngle = enemy == -1 ? kPi : PlayerAngleToEnemy(i, (u32)enemy);
    return;
  }
  p.aimAngle = InputDirectionAngle(&gPlayState.input);
  if (p.aimAngle > kTwoPi) p.aimAngle = p.facingLeft == 1 ? 0.0f : kPi;
}

// Moves with the present speed before friction lowers it: at speed 10 and friction 0.5 she travels
// 10, then 9.5. The frame is counted last, so a handler that calls this at its end sees frame 0 on
// its first run.
void ActionMotionStep(i32 i) {
  PlayerRecord& p = PlayerList[(size_t)i];
  p.position.x += std::cos(p.moveAngle) * p.speed;
  p.position.y += std::sin(p.moveAngle) * p.speed;
  if (p.speed <= 0.0f)
    p.speed = 0.0f;
  else
    p.speed -= gPlayState.friction;
  p.heat -= gPlayState.heatCooling;
  p.actionFrame += 1;
}

void ActionFrameDraw(i32 i, Model* m) {
  const PlayerRecord& p = PlayerList[(size_t)i];
  if (m) {
    m->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
    m->ResetTransform();
    m->RotateZ((i32)RadianToAngle(p.aimAngle + kPi));
    // Turning the model by the aim alone would leave it upside down on this side; the half turn
    // about X sets it upright.
    if (std::fabs(p.aimAngle) < kPi / 2.0f) m->RotateX((i32)RadianToAngle(kPi));
    m->SetPosition(p.position.x, p.position.y, 0.0f);
    m->UpdateTransform(0.0f);
    m->Draw();
  }
  if (m && p.speed > 0.0f) ModelBlurAdd(0, 0, m, 1, p.position.x, p.position.y, p.position.z, p.aimAngle);
}

void ActionFrameDrawTurned(i32 i, Model* m, i32 flip) {
  if (!m) return;
  const PlayerRecord& p = PlayerList[(size_t)i];
  m->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
  m->ResetTransform();
  m->RotateZ((i32)RadianToAngle(p.aimAngle + kPi));
  m->SetPosition(p.position.x, p.position.y, 0.0f);
  m->UpdateTransform(0.0f);
  m->Draw();
  if (p.speed > 0.0f) ModelBlurAdd(0, 0, m, flip, p.position.x, p.position.y, p.position.z, p.aimAngle);
}

void PlayerListDraw() {
  // With depth test and depth write off, list order decides what overlaps: a decoy is drawn over
  // the heroine.
  SetBlendMode(BLEND_NORMAL);
  SetRenderState(DRS_ZWRITEENABLE, 0);
  SetRenderState(DRS_ZENABLE, 0);
  SetRenderState(DRS_FOGENABLE, 0);
  SetRenderState(DRS_ALPHABLENDENABLE, 1);
  for (i32 i = 0; i < (i32)PlayerList.size(); ++i) {
    const i32 action = PlayerList[(size_t)i].action;
    if (action >= 0 && action < kPlayerActionCount && ActionTable.draw[action]) ActionTable.draw[action](i);
  }
}

void PlayerAuraDraw() {
  Texture* shield = EffectTextures.shield;
  for (const PlayerRecord& p : PlayerList) {
    if (p.hyperTimer == 0 || !shield) continue;
    const f32 zoom = gScreenView.zoom;
    const f32 sx = 320.0f - (p.position.x - gScreenView.centreX) / zoom;
    const f32 sy = 240.0f - (p.position.y - gScreenView.centreY) / zoom;
    // Drawn 15 per cent wider than auraRadius: a radius of 150 at zoom 1 gives 172 pixels to each
    // side. The left half of the texture is for hyper time, the right for barrier time.
    const f32 s = p.auraRadius / zoom * 1.15f;
    RECT dst = {(i32)(sx - s), (i32)(sy - s), (i32)(sx + s), (i32)(sy + s)};
    RECT src = p.hyperTimer > 0 ? RECT{0, 0, 199, 199} : RECT{200, 0, 399, 199};
    shield->Draw(&dst, 0.0f, &src, 0xFFFFFFFFu, BLEND_ADD);
  }
}
