// The beam handlers of the tutorial and of stage 1.
#include "game/shell/game_scene.h"
#include "game/shot/beam_step.h"

namespace {

// 900 and 1010: brake to 5, trail, live 150 frames.
i32 BrakingShot(i32 i, TypeId trail) {
  BeamRecord& b = BeamAt(i);
  // The brake comes before the move, in steps of 0.5. A speed of 8 settles at 5 after six updates,
  // while 5.2 ends at 4.7 and stays there.
  if (b.speed > 5.0f) b.speed -= 0.5f;
  BeamMove(i);
  BeamTrail(i, trail);
  // Looked up again by index, so nothing after the trail call relies on b.
  BeamRecord& c = BeamAt(i);
  c.age += 1;
  if (c.age >= 150) return BeamRemove(i);
  return i;
}


// 1020 and 1030: shrink from their creation size to 1, then flicker.
i32 ShrinkingBullet(i32 i, bool fadesIn) {
  BeamRecord& b = BeamAt(i);
  if (b.scale > 1.0f) {
    // A step may overshoot: 1.2 becomes 0.9 for one update, and the next one sets it to exactly 1.
    b.scale -= 0.3f;
  } else {
    b.scale = 1.0f;
  }
  // Alpha follows the size: scale 4 gives 0, 2.5 gives 0.5 and 1 gives 1.
  if (fadesIn) b.alpha = 1.0f - (b.scale - 1.0f) / 3.0f;
  BeamMove(i);
  b.age += 1;
  if (b.age > 10) {
    BeamFlicker(i);
    // Set after the flicker call, so alpha is 1 whatever that call left in it.
    if (fadesIn) b.alpha = 1.0f;
  }
  if (b.age > 50 && BeamOut(i, 50.0f)) return BeamRemove(i);
  return i;
}

// 1910 and 1915 after their steering.
i32 TrailedShot(i32 i, TypeId trail) {
  BeamMove(i);
  BeamTrail(i, trail);
  BeamRecord& b = BeamAt(i);
  b.age += 1;
  // The age guard lets a shot that starts outside the view live long enough to enter it.
  if (b.age > 10 && BeamOut(i, 50.0f)) return BeamRemove(i);
  return i;
}

}  // namespace

i32 BeamUpdateStage0(i32 i) {
  switch (BeamAt(i).type) {
    case 900: return BrakingShot(i, 901);
    case 901: return BeamFade(i, 0.1f);
    default: return i;
  }
}

i32 BeamUpdateStage1(i32 i) {
  BeamRecord& b = BeamAt(i);
  switch (b.type) {
    case 1010: return BrakingShot(i, 1011);
    case 1011: case 1051: return BeamFade(i, 0.1f);
    case 1020: return ShrinkingBullet(i, false);
    case 1030: return ShrinkingBullet(i, true);
    case 1050: {
      BeamMove(i);
      BeamTrail(i, 1051);
      BeamRecord& c = BeamAt(i);
      c.age += 1;
      if (c.age >= 100) return BeamRemove(i);
      return i;
    }
    case 1900: case 1901:
      if (b.age == 1) b.hitArea.shape.radius = 5.0f;
      BeamMove(i);
      BeamSpin(i, 0.25f);
      if (b.age > 5 && BeamOut(i, 50.0f)) return BeamRemove(i);
      b.age += 1;
      return i;
    case 1910: return TrailedShot(i, 1911);
    case 1911: return BeamFade(i, 0.15f);
    case 1915:
      // Homes only while the lock-on enemies have their markers up.
      if (!gPlayState.LockMarkerList.empty()) {
        // The turn limit falls with age: 0.075 at 0, 0.025 at 50, nothing from 75. Age also rises
        // while the list is empty, so homing time is used up even when the shot isn't turning.
        f32 s = 0.075f - 0.001f * (f32)b.age;
        if (s < 0.0f) s = 0.0f;
        if (s > 0.0f) BeamTurn(i, s);
      }
      return TrailedShot(i, 1911);
    case 1920:
      BeamMove(i);
      if (b.speed > 1.0f) b.speed *= 0.925f;
      if (b.scale > 1.0f) {
        b.scale -= 0.4f;
      } else {
        b.scale = 1.0f;
      }
      b.age += 1;
      if (b.age > 10 && BeamOut(i, 50.0f)) return BeamRemove(i);
      return i;
    default: return i;
  }
}
