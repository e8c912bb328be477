// The enemies of stage 3 and its boss battle: the parts of the hub enemies, the squid with its
// exhaust flame and after-images, and the wheels.
#include "engine/render_state.h"
#include "game/effect/model_blur.h"
#include "game/enemy/enemy.h"
#include "game/shell/geometry.h"
#include "game/shell/menu_name.h"
#include "game/shot/missile.h"

namespace {
// Selects which mirror function Body applies; with TURN_NONE the record's mirror byte is ignored.
enum Turn : u8 { TURN_NONE, TURN_Y, TURN_X };

// A body rotated by the record's angle, with a glow pair on two frames (glowA -1: none).
struct PlainKind {
  i32 kind, set, base;
  u8 white;  // colour (1; 1, 1, 1) on the body, else kept
  u8 turn;
  i32 glowA, glowB;
};
constexpr PlainKind kPlainKinds[] = {
    {101, 35, 0, 1, TURN_Y, 1, 2},  {102, 35, 3, 1, TURN_Y, 4, 5},   {103, 35, 6, 1, TURN_Y, 7, 8},
    {301, 39, 0, 0, TURN_Y, 1, 2},  {302, 39, 3, 0, TURN_Y, -1, -1}, {303, 39, 4, 0, TURN_Y, 5, 6},
    {501, 44, 0, 0, TURN_X, 1, 2},  {502, 45, 0, 1, TURN_X, 1, 2},   {503, 47, 0, 0, TURN_X, 1, 2},
    {504, 46, 0, 0, TURN_X, 1, 2},  {505, 46, 3, 0, TURN_X, 4, 5},
};

// Sets no colour, so a caller that needs a definite one must shade the layer before drawing.
SpriteLayer Body(const EnemyRecord& r, u8 turn) {
  SpriteLayer layer = SpriteAt(r.position);
  SpriteRotate(&layer, r.angle);
  if (turn == TURN_Y) MirrorTurn(&layer, r.mirror);
  if (turn == TURN_X) MirrorTurnX(&layer, r.mirror);
  return layer;
}

// A part drawn smaller and darker by the record's scale.
SpriteLayer Shaded(const EnemyRecord& r, u8 turn) {
  SpriteLayer layer = Body(r, turn);
  SpriteShade(&layer, r.scaleX);
  SpriteScale(&layer, r.scaleX, r.scaleX, r.scaleX);
  return layer;
}

// The shell of kind 201 opens and closes with its hub's phases.
i32 ShellFrame(const EnemyRecord& r) {
  // Looked up afresh on each draw; if the hub is gone the shell shows frame 0. Frames 1 and 2 of
  // the set are the glows, so the shell itself uses only 0, 3, 4 and 5.
  const i32 p = EnemyFindById(r.parentId);
  if (p < 0) return 0;
  const EnemyRecord& parent = EnemyTable[(size_t)p];
  const i32 t = parent.stepTimer < 0 ? 0 : parent.stepTimer;
  i32 f = 0;
  if (parent.routine == 200) {
    if (parent.step == 1) {
      // Division truncates towards zero, so timers 18 to 22 all give frame 3; 17 gives 2, which
      // becomes 0. Frame 4 starts at 23 and frame 5 at 26.
      f = 3 + (t - 20) / 3;
      if (f < 3) f = 0;
      if (f > 5) f = 5;
    } else if (parent.step == 2) {
      // The reverse run: timers 0 to 2 give frame 5, 3 to 5 give 4, 6 to 8 give 3, and from 9 on
      // the result drops below 3 and becomes 0.
      f = 5 - t / 3;
      if (f < 3) f = 0;
    }
  } else if (parent.routine == 250 && parent.subStep == 200) {
    // Frame 0 holds until 80, then 3, 4 and 5 follow at three counts each; 5 stays until 199, and
    // from 200 on it is 3.
    if (t >= 200) {
      f = 3;
    } else if (t >= 80) {
      f = 3 + (t - 80) / 3;
      if (f > 5) f = 5;
    }
  }
  return f;
}

void DrawSquid(const EnemyRecord& r) {
  const f32 back = r.angle + kPi;
  // This step has its own body frames in set 41 but borrows the glows of set 40, and it returns
  // before any after-image is added.
  if (r.step == 100) {
    f32 q[2];
    OffsetPoint(q, r.position, 55.0f, 0.0f, back);
    const ModelSet& fire = MissileSpriteSets[MISSILE_SET_BACK_FIRE];
    SetBlendMode(BLEND_ADD);
    SpriteLayer flame = SpriteAt(q);
    SpriteRotate(&flame, back);
    // Drawn before the squash below, which stays on the layer and must affect only plane 0.
    if (fire.planes.size() > 1) SpriteLayerDrawModel(fire.planes[1], flame);
    // The small flame flickers: squashed for two frames in every four.
    if ((r.age / 2) % 2 == 0) SpriteScale(&flame, 1.0f, 0.3f, 1.0f);
    if (!fire.planes.empty()) SpriteLayerDrawModel(fire.planes[0], flame);
    SetBlendMode(BLEND_NORMAL);
    const SpriteLayer body = Body(r, TURN_NONE);
    i32 frame = (r.stepTimer < 0 ? 0 : r.stepTimer) / 5;
    if (frame > 2) frame = 2;
    SpriteLayerDraw(41, frame, body);
    GlowPair(40, 1, 2, body);
    return;
  }
  // Six poses of three indices each, every pose owning three consecutive frames: index 10 gives k
  // = 3, so body 9 and glows 10 and 11.
  const i32 k = (SpriteFrameIndex() / 3) % 6;
  Model* model = ModelSetFrame(40, 3 * k);
  // Without a model the glows and the after-image are skipped too.
  if (!model) return;
  // Its after-images, drawn earlier in the frame, recoloured this same model.
  ModelResetColor(model);
  const SpriteLayer body = Body(r, TURN_NONE);
  SpriteLayerDrawModel(model, body);
  GlowPair(40, 3 * k + 1, 3 * k + 2, body);
  ModelBlurAdd(100, 1, model, 1, r.position[0], r.position[1], r.position[2], back);
}

// A wheel: an enlarged added halo behind the frame, or the frame alone.
void DrawWheel(const EnemyRecord& r, i32 frame, bool halo) {
  SpriteLayer layer = Body(r, TURN_NONE);
  if (halo) {
    SetBlendMode(BLEND_ADD);
    // A copy, so the enlargement does not reach the normal-sized wheel drawn afterwards.
    SpriteLayer big = layer;
    SpriteScale(&big, 1.35f, 1.35f, 1.35f);
    SpriteLayerDraw(54, frame, big);
    SetBlendMode(BLEND_NORMAL);
  }
  SpriteLayerDraw(54, frame, layer);
}
}  // namespace

void EnemyDrawStage3(i32 index) {
  SetBlendMode(BLEND_NORMAL);
  const EnemyRecord& r = EnemyTable[(size_t)index];
  for (const PlainKind& row : kPlainKinds) {
    if (row.kind == r.kind) {
      SpriteLayer layer = Body(r, row.turn);
      // Kinds 111 to 113 draw the same frames of set 35 shaded by their scale, and a model keeps
      // its last colour. Without this reset kinds 101 to 103 could appear darkened.
      if (row.white) SpriteShade(&layer, 1.0f);
      SpriteLayerDraw(row.set, row.base, layer);
      if (row.glowA >= 0) GlowPair(row.set, row.glowA, row.glowB, layer);
      return;
    }
  }
  const f32 s = r.scaleX;
  switch (r.kind) {
    case 104: {
      SpriteLayer layer = Body(r, TURN_Y);
      SpriteShade(&layer, 1.0f);
      SpriteLayerDraw(35, 9, layer);
      f32 p[2];
      OffsetPoint(p, r.position, 15.0f, 0.0f, r.angle);
      // Moving the existing layer keeps its rotation and mirror turn for the glows.
      layer.x = p[0];
      layer.y = p[1];
      GlowPair(35, 10, 11, layer);
      break;
    }
    case 111:
    case 112:
    case 113:
    case 114: {
      // 111, 112, 113 and 114 map to bases 0, 3, 6 and 9, the frames of kinds 101 to 104.
      const i32 base = (r.kind - 111) * 3;
      SpriteLayer layer = Shaded(r, TURN_NONE);
      SpriteLayerDraw(35, base, layer);
      if (r.kind == 114) {
        f32 p[2];
        // The offset shrinks with the part so the glow keeps its place on it: 7.5 units at s =
        // 0.5.
        OffsetPoint(p, r.position, 15.0f * s, 0.0f, r.angle);
        layer.x = p[0];
        layer.y = p[1];
      }
      GlowPair(35, base + 1, base + 2, layer);
      break;
    }
    case 201: {
      const SpriteLayer layer = Shaded(r, TURN_Y);
      SpriteLayerDraw(36, ShellFrame(r), layer);
      GlowPair(36, 1, 2, layer);
      break;
    }
    case 202: {
      const SpriteLayer layer = Shaded(r, TURN_Y);
      SpriteLayerDraw(37, 0, layer);
      if (r.routine != 99) GlowPair(37, 1, 2, layer);
      break;
    }
    case 400: DrawSquid(r); break;
    case 1100: {
      const i32 t = r.stepTimer < 0 ? 0 : r.stepTimer;
      // Sub steps other than 100, 200 and 900 draw nothing. In 100 the wheel advances a frame
      // every 30 counts and holds 3 from 90 on; 200 shows 3 at once.
      if (r.subStep == 100 || r.subStep == 200) {
        i32 f = t / 30;
        if (f >= 3 || r.subStep == 200) f = 3;
        DrawWheel(r, f, true);
      } else if (r.subStep == 900) {
        // Runs the frames backwards without the halo: 3 for timers 0 to 29, then 2, 1, and 0 from
        // 90 on.
        i32 f = 3 - t / 30;
        if (f < 0) f = 0;
        DrawWheel(r, f, false);
      }
      break;
    }
    case 1150:
    case 1200: DrawWheel(r, 3, true); break;
    default: break;
  }
}
