#include "game/player/fuse.h"

#include "engine/model.h"
#include "engine/random.h"
#include "game/effect/model_blur.h"
#include "game/player/action_model_set.h"
#include "game/player/player_list.h"
#include "game/shell/geometry.h"

void FuseDraw(i32 i) {
  const PlayerRecord& p = PlayerList[(size_t)i];
  Model* m = ActionModel(14, (p.actionFrame / 4) % 6);
  if (!m) return;
  m->SetColor(1.0f, 1.0f, 1.0f, 1.0f, -1);
  m->ResetTransform();
  m->RotateZ((i32)RadianToAngle(p.aimAngle + kPi));
  m->SetPosition(p.position.x, p.position.y, 0.0f);
  m->UpdateTransform(0.0f);
  m->Draw();
  if (p.speed > 0.0f) ModelBlurAdd(0, 0, m, 1, p.position.x, p.position.y, p.position.z, p.aimAngle);
}
