// Stage 4: an enemy's aiming line and the shot after it, and the boss's ring.
#include <cmath>

#include "game/effect/effect.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/sound_effect.h"
#include "game/shot/laser_stage.h"

namespace {

// Follows the owner's position but keeps the angle it was created with. Once the age passes 50 it
// creates the shot 4501 at the same place and angle, then erases itself.
i32 AimLine(i32 index) {
  i32 e = LaserOwnerIndex(index, LaserOwnerPresent);
  if (e < 0) return LaserStageErase(index);
  LaserFollow(index, e, false, 0.0f, 0.0f);
  LaserBuildRow(index, {40.0f, 800.0f, 20.0f, {0.0f, 0.0f, 0.0f}, 0, 0, 0.0f, LaserRowStopView, 50.0f});
  LaserAt(index).age += 1;
  if (LaserAt(index).age > 50) {
    SoundEffectPlay(17);
    // Copied out first, since creating a laser may move LaserList while pos is passed by address.
    Vector3 pos = LaserAt(index).pos;
    f32 angle = LaserAt(index).angle;
    u32 owner = LaserAt(index).owner;
    LaserCreate(4501, &pos, angle, owner, 2);
    return LaserStageErase(index);
  }
  return index;
}

i32 AimedShot(i32 index) {
  i32 e = LaserOwnerIndex(index, LaserOwnerPresent);
  if (e < 0) return LaserStageErase(index);
  LaserFollow(index, e, false, 0.0f, 0.0f);
  i32 age = LaserAt(index).age;
  if (age == 1 || age == 5 || age == 9) {
    Vector3 pos = LaserAt(index).pos;
    EffectCreate(110, &pos, LaserAt(index).angle, (i32)LaserAt(index).owner, 0);
  }
  // Points out of view are left out one by one, whereas the aiming line ends at the first of them.
  LaserBuildRow(index, {20.0f, 800.0f, 20.0f, {20.0f, 5.0f, 0.0f}, 0, 12, 5.5f, LaserRowSkipView, 50.0f});
  return LaserAgeEnd(index, 20);
}

// The age also tells the stage: below 1000 the ring moves out from the owner, below 2000 it holds
// there, and from 2000 it flies. Each stage lasts about 100 frames before the age jumps to the
// next thousand. The owner must be present even in flight.
i32 Ring(i32 index) {
  LaserAt(index).segments.clear();
  i32 e = LaserOwnerIndex(index, LaserOwnerPresent);
  if (e < 0) return LaserStageErase(index);
  f32 rise = LaserAt(index).type == 4900 ? 1.0f : -1.0f;
  const f32* owner = EnemyTable[(size_t)e].position;
  LaserRecord& l = LaserAt(index);
  if (l.age < 1000) {
    l.pos.x = owner[0];
    l.pos.y = owner[1] + rise * (f32)l.age;
    if (l.age >= 100) {
      l.age = 1000;
      l.phase = 0.0f;
    }
  } else if (l.age < 2000) {
    l.pos.x = owner[0];
    l.pos.y = owner[1] + rise * 100.0f;
    if (l.age >= 1100) {
      l.age = 2000;
      l.phase = 0.0f;
      // Aimed once, as the flight starts; with no manual player the angle stays as it was.
      if (const PlayerRecord* p = PlayerGetManual()) l.angle = std::atan2(p->position.y - l.pos.y, p->position.x - l.pos.x);
      SoundEffectPlay(29);
    }
  } else {
    // The speed falls by 0.25 a frame and reaches its floor of 2.5 at age 2038.
    f32 v = 12.0f - (f32)(l.age - 2000) * 0.25f;
    if (v < 2.5f) v = 2.5f;
    l.pos.x += v * std::cos(l.angle);
    l.pos.y += v * std::sin(l.angle);
    l.phase += 0.05f;
    if (l.phase > kPi) l.phase -= kTwoPi;
    if (l.age > 2500) return LaserStageErase(index);
  }
  f32 A = 160.0f, B = 80.0f;
  switch (gPlayState.difficulty) {
    case 0: A = 100.0f; B = 50.0f; break;
    case 1: A = 120.0f; B = 60.0f; break;
    default: break;
  }
  // Grows from 0 to 1 during the first stage and scales both the ellipse and the drawing.
  f32 s = l.age < 1000 ? (f32)l.age / 100.0f : 1.0f;
  for (i32 n = 0; n < 24; ++n) {
    // The points are pi/12 apart, and the last term moves them on by a fifth of that gap each
    // frame. After five frames each would stand where its neighbour began, so the return to 0
    // shows no jump.
    f32 a = (f32)n / 24.0f * kTwoPi - kPi + ((f32)(l.age % 5) / 5.0f * kPi) / 12.0f;
    f32 offset[2] = {std::cos(a) * s * A, std::sin(a) * s * B};
    // phase tilts the whole ellipse; it changes only in flight.
    VectorRotate(offset, l.phase);
    LaserSegment seg{};
    seg.shape = {0.0f, 0.0f, 15.0f};
    seg.damage = 80;
    seg.knockBack = 2.0f;
    seg.drawScale = s;
    seg.pos = {l.pos.x + offset[0], l.pos.y + offset[1], 0.0f};
    l.segments.push_back(seg);
  }
  l.age += 1;
  return index;
}

}  // namespace

i32 LaserUpdateStage4(i32 index) {
  switch (LaserAt(index).type) {
    case 4500: return AimLine(index);
    case 4501: return AimedShot(index);
    case 4900:
    case 4901: return Ring(index);
    default: return index;
  }
}
