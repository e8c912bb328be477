/*
 * Runs the launcher's spread shot, its salvo and its hyper attack. The spread shot hands over to
 * the salvo while locked on with the button held. Salvo and hyper use the action frame as a
 * position in a script: a locking phase fills lockedTargets, then a jump leads to a firing phase
 * where Wave sends one missile per entry. Both end by calling TargetKeepFirst on that list.
 */
#include "game/player/launcher.h"

#include <cstddef>
#include <vector>

#include "engine/random.h"
#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/input.h"
#include "game/shell/sound_effect.h"
#include "game/shell/target.h"
#include "game/shot/missile.h"

i32 LauncherHyperMissileCount = 0;

namespace {

constexpr i32 kFirst = 102;

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

// A type-40 missile along angle, spread by up to 0.95 either way; the index it got, or -1.
i32 SpreadMissile(i32 i, f32 angle) {
  const Vector3 position = P(i).position;
  const i32 index = MissileCreate(position, 40, angle, P(i).id, 1);
  // Every weapon type has a row; an index of -1 still writes nothing.
  if (index < 0) return index;
  const f32 spread = GetRandomFloat(-0.95f, 0.95f);
  MissileRecord& m = MissileList[(size_t)index];
  m.heading += spread;
  AngleWrap(&m.heading);
  // Facing is set from the wrapped heading, so the missile starts out pointing the way it flies.
  m.facing = m.heading;
  return index;
}

// One missile out of her back for each locked target, toward it.
void Wave(i32 i, bool hyper) {
  for (size_t k = 0; k < P(i).lockedTargets.size(); ++k) {
    const i32 serial = (i32)P(i).lockedTargets[k];
    const i32 index = SpreadMissile(i, P(i).aimAngle + kPi);
    if (index >= 0) MissileList[(size_t)index].target = (ObjectHandle)TargetGetEnemyId(serial);
    SoundEffectPlay(16);
    if (hyper) LauncherHyperMissileCount += 1;
  }
}

// Swapping with an empty vector releases the storage too, which clear() need not do.
void ForgetTargets(i32 i) { std::vector<u32>().swap(P(i).lockedTargets); }

// Model cell: three frames per five action frames, cycling 0, 1, 2, 1 every three play frames.
i32 DrawCell(i32 f) {
  i32 g = (i32)((gPlayState.frameIndex / 3) % 4);
  if (g == 3) g = 1;
  // Frame 7 with g 2 gives 3 * 1 + 2 = cell 5. From frame 15 on the base stays at 9, so the cells
  // run from 0 to 11.
  if (f < 16) return 3 * (f / 5) + g;
  const i32 cell = 9 + g;
  return cell == 12 ? 10 : cell;
}

}  // namespace

void LauncherModelSet(i32 variant) {
  const char* pack = ActionModelPack(variant);
  ActionModelSetLoad(102, pack, "tesk_lnch0%d", 0, 10);
  ActionModelSetLoad(102, pack, "tesk_lnch%d", 10, 2);
  ActionModelSetLoad(104, pack, "tesk_lnch%d", 50, 12);
  ActionModelSetLoad(105, "mdl\\teskAddMdl.dat", "tesk_launcher%d", 50, 3, 48.0f);
}

void LauncherUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) WeaponAimResolve(i);
  // The hand-over comes before the first missile at frame 12, so a held button gives the salvo
  // instead of the spread. Old locks are dropped first, and the salvo's frame 0 runs in this same
  // update.
  if (P(i).lockOn && f == 10 && GunButton(i, kFirst) != 0) {
    P(i).actionFrame = 0;
    P(i).action = 104;
    ForgetTargets(i);
    LauncherSalvoUpdate(i);
    return;
  }
  if (f >= 12 && f <= 32 && f % 4 == 0) {
    SpreadMissile(i, P(i).aimAngle);
    SoundEffectPlay(16);
  }
  ActionMotionStep(i);
  GunActionClose(i, 40, 35, 30);
}

void LauncherSalvoUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 10) ForgetTargets(i);
  if (f == 10 || f == 15 || f == 20) {
    // When no further target is found, the remaining tries are skipped. The frame is read again
    // below, so the first wave leaves in this same update.
    if (!TargetAcquireNearest(i)) P(i).actionFrame = 25;
  }
  const i32 w = P(i).actionFrame;
  if (w == 25 || w == 29 || w == 33 || w == 37) Wave(i, false);
  if (P(i).actionFrame == 40) {
    TargetKeepFirst(i);
    P(i).actionFrame = 50;
  }
  ActionMotionStep(i);
  GunActionClose(i, 70, -1, 60);
}

void LauncherHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  // With no lock and no direction held the hyper aims at pi whatever the facing.
  const bool aimFallsBack = f == 0 && !(P(i).lockOn && !P(i).lockedTargets.empty()) &&
                            InputDirectionAngle(&gPlayState.input) > kTwoPi;
  if (f == 0) LauncherHyperMissileCount = 0;
  HyperOpening(i);
  // The test is made before HyperOpening but applied after it, because the opening aims on the
  // same frame and would overwrite pi.
  if (aimFallsBack) P(i).aimAngle = kPi;
  for (i32 t = 10; t <= 37; t += 3) {
    // Ten tries, three frames apart. The first failure jumps to 100, past the later tries; if all
    // succeed, frame 40 makes the same jump.
    if (P(i).actionFrame < 100 && P(i).actionFrame == t && !TargetAcquireNearest(i)) P(i).actionFrame = 100;
  }
  if (P(i).actionFrame == 40) P(i).actionFrame = 100;
  for (i32 t = 110; t <= 143; t += 3) {
    if (P(i).actionFrame > 100 && P(i).actionFrame == t) {
      Wave(i, true);
      // At least four waves leave, at 110, 113, 116 and 119, before the count can end the volley.
      // Three locks reach 12 at frame 119, two at 125, and a single lock needs all twelve waves up
      // to 143.
      if (LauncherHyperMissileCount >= 12 && t >= 119) P(i).actionFrame = 150;
    }
  }
  if (P(i).actionFrame == 150) TargetKeepFirst(i);
  ActionMotionStep(i);
  GunActionClose(i, 180, -1, 155);
}

void LauncherDraw(i32 i) { ActionFrameDraw(i, ActionModel(102, DrawCell(P(i).actionFrame))); }
void LauncherSalvoDraw(i32 i) { ActionFrameDraw(i, ActionModel(104, DrawCell(P(i).actionFrame))); }

void LauncherActionRows() {
  GunRow(102, LauncherModelSet, LauncherUpdate, LauncherDraw);
  // The hyper attack has no pictures of its own and shows the salvo's.
  GunRow(103, nullptr, LauncherHyperUpdate, LauncherSalvoDraw);
  GunRow(104, nullptr, LauncherSalvoUpdate, LauncherSalvoDraw);
}
