// The cih boss on screen: one 96 x 96 plane a call; while the boss is a phantom it is drawn
// additive, tinted toward cyan, with a copy of itself that swells and shrinks every 50 frames.
#include <cmath>

#include "engine/render_state.h"
#include "game/boss/boss.h"
#include "game/boss/boss_draw.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"

namespace {

// Sets of the cih loaders.
constexpr i32 kStand = 27, kForward = 28, kBack = 29, kSprink = 30, kOver = 31, kWireX = 32, kWireS = 33, kLose = 34;

bool Pick(BossPick* out, i32 set, i32 frame, u8 pose = BOSS_POSE_UPRIGHT) {
  out->set = set;
  out->frame = frame;
  out->pose = pose;
  return true;
}

bool Float(const BossView& v, BossPick* out) { return Pick(out, BossWalkSet(v, kForward, kBack), BossCycle4(v.age)); }
bool SpreadX(const BossView& v, BossPick* out) { return Pick(out, kWireX, BossOneShot(v.stepTimer, 100, 5, 5)); }
bool SpreadS(const BossView& v, BossPick* out) { return Pick(out, kWireS, BossOneShot(v.stepTimer, 100, 5, 5)); }
bool Ring(const BossView& v, BossPick* out) { return Pick(out, kSprink, BossOneShot(v.stepTimer, 10, 5, 7)); }
bool Fans(const BossView& v, BossPick* out) { return Pick(out, kWireX, BossOneShot(v.stepTimer, 5, 5, 5)); }

// Picture 0 while the AI waits, 0 to 4 over the last 20 frames of each 50-frame cycle, 5 from
// step timer (difficulty + 4) x 50 on.
bool PairedFans(const BossView& v, BossPick* out) {
  const i32 t = v.stepTimer;
  i32 frame = 0;
  if (t >= ((i32)gPlayState.difficulty + 4) * 50) {
    frame = 5;
  } else if (t >= 50) {
    const i32 m = (t - 50) % 50;
    frame = BossOneShot(m, 30, 4, 5);
  }
  return Pick(out, kOver, frame);
}

bool Phantom(const BossView& v, BossPick* out) { return Pick(out, kSprink, BossOneShot(v.stepTimer, 0, 5, 7)); }

bool LongFans(const BossView& v, BossPick* out) {
  const i32 t = v.stepTimer;
  if (t < 100) return Pick(out, kOver, BossOneShot(t, 0, 5, 5));
  if (t < 400) return Pick(out, kWireX, BossOneShot(t, 100, 5, 5));
  return Pick(out, kOver, BossOneShot(t, 400, 5, 5));
}

bool Nothing(const BossView&, BossPick*) { return false; }

bool Stand(const BossView& v, BossPick* out) { return Pick(out, kStand, (v.age / 7) % 8, BOSS_POSE_AIMED); }

const BossRow kCihRows[] = {
    {10, Float}, {20, Float}, {50, Float}, {200, SpreadX}, {210, SpreadS}, {300, Ring}, {400, Fans},
    {800, PairedFans}, {999, Nothing},
};

const BossRow kCihSpecialRows[] = {
    {10, Float},    {20, Float},    {30, Float},   {50, Float}, {100, Phantom}, {200, SpreadX}, {220, SpreadX},
    {210, SpreadS}, {300, Ring},    {350, Ring},   {400, Fans}, {700, LongFans}, {999, Nothing},
};

constexpr i32 kDefeat = 990;

template <i32 N>
void DrawCih(i32 index, const BossRow (&rows)[N]) {
  const BossView v = BossViewOf(index);
  BossDrawBegin();
  const bool ghost = v.visible == 0;
  f32 swell = 1.0f;
  if (ghost) {
    SetBlendMode(BLEND_ADD);
    const f32 m = (f32)(gPlayState.frameIndex % 50u);
    swell = 1.0f + 0.2f * std::sin(kPi * m / 50.0f);
  }
  if (v.routine == kDefeat) {
    // Always white and never doubled, also as a phantom.
    if (v.stepTimer <= 100) BossDrawPlane(kLose, BossAlternate(v.age), BossLayer(v, BOSS_POSE_UPRIGHT, true));
  } else {
    BossPick pick;
    if (BossPickRow(rows, Stand, v, &pick)) {
      SpriteLayer layer = BossLayer(v, pick.pose, !ghost);
      if (ghost) SpriteColour(&layer, 0.75f, 0.5f, 1.0f, 1.0f);
      BossDrawPlane(pick.set, pick.frame, layer);
      if (ghost) {
        SpriteScale(&layer, swell, swell, swell);
        BossDrawPlane(pick.set, pick.frame, layer);
      }
    }
  }
  SetBlendMode(BLEND_NORMAL);
}

}  // namespace

void BossDrawCih(i32 index) { DrawCih(index, kCihRows); }
// Ends in Normal too, though every later draw sets its own mode first.
void BossDrawCihSpecial(i32 index) { DrawCih(index, kCihSpecialRows); }
