/*
 * Turns a boss record into one drawn plane. BossViewOf copies the record's fields, a boss's own
 * table fills a pick from that copy, and BossDrawPick builds the layer, poses it and draws the
 * set's frame. BossDrawPlane hands the model back so that BossAfterImage can reuse it for a trail.
 */
#include "game/boss/boss_draw.h"

#include <cmath>

#include "engine/random.h"
#include "engine/render_state.h"
#include "game/boss/boss_frame.h"
#include "game/effect/model_blur.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy/model_set.h"
#include "game/shell/geometry.h"

namespace {
constexpr f32 kHalfPi = 1.5707964f;
}  // namespace

BossView BossViewOf(i32 index) {
  const EnemyRecord& e = EnemyTable[(size_t)index];
  BossView v;
  v.kind = e.kind;
  v.routine = e.routine;
  v.stepTimer = e.stepTimer;
  v.age = e.age;
  v.angle = e.angle;
  v.heading = e.heading;
  v.speed = e.speed;
  v.scaleX = e.scaleX;
  v.scaleY = e.scaleY;
  v.mirror = e.mirror;
  v.visible = e.visible;
  v.extraUpdates = e.extraUpdates;
  v.parentId = e.parentId;
  v.position[0] = e.position[0];
  v.position[1] = e.position[1];
  v.position[2] = e.position[2];
  return v;
}

void BossDrawBegin() {
  BossFindPlayer();
  SetBlendMode(BLEND_NORMAL);
}

// The angle is not wrapped: 2 pi points along +x yet gives false, so callers should keep angles
// within -pi to pi.
bool BossFacesPlusX(f32 angle) { return std::fabs(angle) < kHalfPi; }

void BossPose(SpriteLayer* layer, u8 pose, const BossView& v) {
  const i32 half = (i32)RadianToAngle(kPi);
  switch (pose) {
    case BOSS_POSE_UPRIGHT:
      if (BossFacesPlusX(v.angle)) SpriteTurnBy(layer, SPRITE_AXIS_Y, half);
      break;
    case BOSS_POSE_AIMED:
      // The unturned picture faces -x, hence the added pi. At angle 0 that leaves it facing +x but
      // upside down, and the half turn about X rights it.
      SpriteRotate(layer, v.angle + kPi);
      if (BossFacesPlusX(v.angle)) SpriteTurnBy(layer, SPRITE_AXIS_X, half);
      break;
    case BOSS_POSE_DASH: SpriteRotate(layer, v.angle + kPi); break;
    case BOSS_POSE_MIRROR:
      if (v.mirror == 1) SpriteTurnBy(layer, SPRITE_AXIS_Y, half);
      break;
    case BOSS_POSE_REVERSED: SpriteTurnBy(layer, SPRITE_AXIS_Y, half); break;
    default: break;
  }
}

i32 BossWalkSet(const BossView& v, i32 forward, i32 back) {
  return BossFacesPlusX(v.angle) == BossFacesPlusX(v.heading) ? forward : back;
}

i32 BossCycle4(i32 n) { return (n / 5) % 4; }

i32 BossCycle3Back(i32 n) {
  // Each picture lasts 5 counts, so the cycle repeats every 20.
  const i32 k = (n / 5) % 4;
  return k == 3 ? 1 : k;
}

i32 BossCycle3Hold(i32 n) {
  const i32 k = (n / 5) % 4;
  return k == 3 ? 2 : k;
}

i32 BossAlternate(i32 n) { return (n / 5) % 2; }

i32 BossOneShot(i32 t, i32 s, i32 d, i32 last) {
  if (t < s) return 0;
  // With s = 100, d = 5 and last = 5, t = 112 gives 2, and from 125 on the result stays 5. The
  // divisor d must not be 0.
  const i32 k = (t - s) / d;
  return k < last ? k : last;
}

SpriteLayer BossLayer(const BossView& v, u8 pose, bool white) {
  SpriteLayer layer = SpriteAt(v.position);
  if (white) SpriteColour(&layer, 1.0f, 1.0f, 1.0f, 1.0f);
  BossPose(&layer, pose, v);
  return layer;
}

Model* BossDrawPlane(i32 set, i32 frame, const SpriteLayer& layer) {
  Model* plane = ModelSetFrame(set, frame);
  SpriteLayerDrawModel(plane, layer);
  return plane;
}

void BossAfterImage(Model* plane, i32 colourKind, u8 flip, const BossView& v) {
  if (!plane) return;
  ModelBlurAdd(colourKind, 1, plane, flip, v.position[0], v.position[1], v.position[2], v.angle);
}

Model* BossDrawPick(const BossView& v, const BossPick& pick) {
  return BossDrawPlane(pick.set, pick.frame, BossLayer(v, pick.pose, pick.white != 0));
}
