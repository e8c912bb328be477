/*
 * Runs two hyper poses that share one frame-0 setup and the common motion step but leave by
 * different exits: the start pose to action 0 or a dash, the other to action 2.
 */
#include "game/player/hyper.h"

#include "game/player/action_model_set.h"
#include "game/player/player_list.h"
#include "game/player/player_update.h"
#include "game/shell/game_scene.h"
#include "game/shell/input.h"
#include "game/shell/sound_effect.h"

namespace {

void PoseStart(i32 i) {
  if (PlayerList[(size_t)i].actionFrame != 0) return;
  WeaponAimResolve(i);
  PlayerRecord& p = PlayerList[(size_t)i];
  p.hyperTimer = 150;
  p.speed = 0.0f;
  SoundEffectPlay(10);
}

}  // namespace

void HyperStartUpdate(i32 i) {
  PoseStart(i);
  ActionMotionStep(i);
  PlayerRecord& p = PlayerList[(size_t)i];
  if (p.actionFrame > 40) p.action = 0;  // the aura and the armed state go on
  if (p.actionFrame > 10 && gPlayState.input.state[INPUT_STATE_DASH] == 3) PlayerDashStart(i, 1);
}

void HyperPoseUpdate(i32 i) {
  PoseStart(i);
  ActionMotionStep(i);
  PlayerRecord& p = PlayerList[(size_t)i];
  if (p.actionFrame > 300) p.action = 2;
}

void HyperStartDraw(i32 i) {
  const i32 q = PlayerList[(size_t)i].actionFrame / 3;
  // Cells 0 to 5 show once, three frames each, then 2 to 5 loop: frame 18 gives q 6 and cell 2,
  // frame 30 gives q 10 and cell 2 again.
  ActionFrameDraw(i, ActionModel(16, q <= 5 ? q : (q - 6) % 4 + 2));
}
