/*
 * Lays a chain of missiles behind a steered dash and later sets it off. FuseUpdate decides on
 * frame 0: with a wire already out it switches to the igniting action, otherwise it clears the
 * shared path and link count and starts a dash. During the dash WireLay steers and WireSample
 * turns recorded positions into links, while GunCoast does the forward movement. The links live on
 * MissileList, so they are found again there by owner and type and not through FusePath.
 */
#include "game/player/fuse.h"

#include <cmath>
#include <cstddef>

#include "engine/model.h"
#include "engine/random.h"
#include "game/effect/effect.h"
#include "game/effect/model_blur.h"
#include "game/player/action_model_set.h"
#include "game/player/gun.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/player/sub_weapon.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/input.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shell/target.h"
#include "game/shot/beam.h"
#include "game/shot/missile.h"

std::vector<Vector3> FusePath;
i32 FuseLinkCount = 0;

namespace {

constexpr i32 kFirst = 187;
constexpr size_t kPathLength = 3;
// At one link on every second play frame this is reached after about 100 frames; the dash itself
// goes on without laying more.
constexpr i32 kLinkLimit = 50;

PlayerRecord& P(i32 i) { return PlayerList[(size_t)i]; }

// Takes in the head, 111, which FuseWireExists leaves out, so igniting reaches the whole wire.
bool IsWire(TypeId t) { return t == 110 || t == 111; }

bool Held(u32 word) {
  const u32 s = gPlayState.input.state[word];
  return s == 2 || s == 3;
}

// Frame 0 of a wire dash: the stick first, then the first locked target, then the facing.
void WireStart(i32 i) {
  PlayerRecord& p = P(i);
  p.aimAngle = InputDirectionAngle(&gPlayState.input);
  // An angle above a full turn is the answer for a stick at rest.
  if (p.aimAngle > kTwoPi) {
    if (p.lockOn && !p.lockedTargets.empty()) p.aimAngle = TargetAngleFromPlayer((i32)p.lockedTargets[0], i);
    else p.aimAngle = p.facingLeft == 1 ? 0.0f : kPi;
  }
  p.inputAngle = p.aimAngle;
  p.speed = gPlayState.dashStartSpeed;
  p.moveAngle = p.inputAngle;
  p.heat += 0.2f;
  p.actionFrame = 0;
  SoundEffectPlay(7);
  // The swap frees the storage as well as emptying it. With the count back at 0, the next link
  // becomes the head, type 111.
  std::vector<Vector3>().swap(FusePath);
  FuseLinkCount = 0;
}

// Samples her position on even play frames; from the third sample on each sample lays a link
// between the middle and the newest point, pointing back along the path.
void WireSample(i32 i) {
  if (gPlayState.frameIndex % 2 != 0) return;
  // Drops the oldest point, so indices 1 and 2 below are the middle and the newest.
  if (FusePath.size() >= kPathLength) FusePath.erase(FusePath.begin());
  FusePath.push_back(P(i).position);
  if (FusePath.size() < kPathLength || FuseLinkCount >= kLinkLimit) return;
  const Vector3 p = FusePath[1], q = FusePath[2];
  const Vector3 m{(p.x + q.x) / 2.0f, (p.y + q.y) / 2.0f, 0.0f};
  // Older point minus newer: from (0, 0) to (10, 0) the link sits at (5, 0) with angle pi, facing
  // where she came from.
  const f32 a = std::atan2(p.y - q.y, p.x - q.x);
  const u32 id = P(i).id;
  EffectCreate(112, &m, a, (i32)id, 0);
  MissileCreate(m, FuseLinkCount == 0 ? 111 : 110, a, id, 1);
  FuseLinkCount += 1;
}

void WireLay(i32 i) {
  PlayerRecord& p = P(i);
  // Set anew on each laying frame, so the friction in GunCoast does not add up and the start speed
  // from WireStart is replaced at once.
  p.speed = 0.75f * gPlayState.dashSpeed;
  p.heat += 0.001f;
  const f32 direction = InputDirectionAngle(&gPlayState.input);
  if (direction < kTwoPi) AngleTurnToward(&p.inputAngle, direction, 0.08f);
  p.moveAngle = p.inputAngle;
  p.aimAngle = p.inputAngle;
  // With the dash button not held, the stick also shifts her by the walking step on top of the
  // dash. Left is the positive x direction.
  if (!g_talk.active && gPlayState.input.state[INPUT_STATE_DASH] <= 1) {
    const f32 step = gPlayState.moveSpeed;
    if (Held(INPUT_STATE_UP)) p.position.y += step;
    if (Held(INPUT_STATE_DOWN)) p.position.y -= step;
    if (Held(INPUT_STATE_LEFT)) p.position.x += step;
    if (Held(INPUT_STATE_RIGHT)) p.position.x -= step;
  }
  p.hitArea.shape = HitShape{7.0f, 3.0f, 0.0f};
  p.hitArea.angle = p.aimAngle;
  WireSample(i);
}

i32 LoopCell(i32 f) {
  const i32 k = f / 5;
  // Cells 0 to 4 play once, then 2 to 4 repeat: k = 5 and k = 8 both give 2.
  return k <= 4 ? k : 2 + (k - 5) % 3;
}

}  // namespace

i32 FuseWireExists(u32 playerId) {
  for (const MissileRecord& m : MissileList)
    if (m.type == 110 && m.owner == playerId) return 1;
  return 0;
}

void FuseModelSet(i32 variant) {
  // Set 189 serves both the hyper and the igniting pose. FuseDraw reads set 14, which is not
  // loaded here.
  ActionModelSetLoad(189, ActionModelPack(variant), "tesk_trap0%d", 0, 5);
  ActionModelSetLoad(187, "mdl\\addMdl3.dat", "tesk_fuse0%d", 0, 3, 64.0f);
}

void FuseUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    // With only the head laid this is 0, and the press starts a new dash. The counter is still 0
    // at the handover, so FuseIgniteUpdate runs its own first frame.
    if (FuseWireExists(P(i).id) == 1) {
      P(i).action = 189;
      FuseIgniteUpdate(i);
      return;
    }
    WireStart(i);
  }
  if (f < 20) WireLay(i);
  // The dash's own motion: no heat cooling.
  GunCoast(i);
  P(i).actionFrame += 1;
  const i32 g = P(i).actionFrame;
  // While held, frame 15 counts to 16 and goes back to 8, so the laying repeats. Once released it
  // goes to 20, which ends the laying and leaves her coasting. A release before 16 waits until
  // then, so at least 16 frames are laid.
  if (g >= 16 && g <= 19) P(i).actionFrame = GunButton(i, kFirst) != 0 ? 8 : 20;
  if (P(i).actionFrame > 30) P(i).action = 0;
  if (P(i).actionFrame > 16 && GunDashWord() == 3) PlayerDashStart(i, 1);
}

void FuseIgniteUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  if (f == 0) {
    P(i).speed = 0.0f;
    P(i).aimAngle = P(i).facingLeft == 1 ? 0.0f : kPi;
  }
  if (f == 10) {
    const u32 id = P(i).id;
    // Igniting just moves the age of her links, head included, to 200; other players' wires are
    // left alone.
    for (MissileRecord& m : MissileList)
      if (IsWire(m.type) && m.owner == id) m.age = 200;
  }
  ActionMotionStep(i);
  GunActionClose(i, 30, -1, 20);
}

void FuseHyperUpdate(i32 i) {
  const i32 f = P(i).actionFrame;
  HyperOpening(i);
  if (f == 20) {
    // Fixed world angles, whatever aim HyperOpening resolved.
    for (f32 a : {3.0f * kPi / 4.0f, kPi / 4.0f, -kPi / 4.0f, -3.0f * kPi / 4.0f}) {
      const Vector3 position = P(i).position;
      BeamCreate(110, &position, a, P(i).id, 0, 1);
    }
  }
  ActionMotionStep(i);
  GunActionClose(i, 80, -1, 40);
}

void FuseDraw(i32 i) {
  const PlayerRecord& p = PlayerList[(size_t)i];
  // During a held wire dash the counter repeats 8 to 15, so only cells 2 and 3 are seen.
  Model* m = ActionModel(14, (p.actionFrame / 4) % 6);
  ActionFrameDrawTurned(i, m, 1);
}

void FuseHyperDraw(i32 i) { ActionFrameDrawUpright(i, ActionModel(189, LoopCell(P(i).actionFrame))); }

void FuseActionRows() {
  // Only the first row has a loader; it fills the pictures for 188 and 189 too.
  GunRow(187, FuseModelSet, FuseUpdate, FuseDraw);
  GunRow(188, nullptr, FuseHyperUpdate, FuseHyperDraw);
  GunRow(189, nullptr, FuseIgniteUpdate, FuseHyperDraw);
}
