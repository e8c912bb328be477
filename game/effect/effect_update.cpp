#include "game/effect/effect_update.h"

#include <cmath>

#include "engine/random.h"
#include "game/player/player_list.h"
#include "game/shell/geometry.h"

void EffectTravel(EffectRecord& e, f32 a, f32 d) {
  e.pos.x += std::cos(a) * d;
  e.pos.y += std::sin(a) * d;
}

i32 EffectFlicker(i32 base, i32 range) {
  const i32 value = GetRandomInt(0, range);
  return base + value % 4;
}

bool EffectTowardHeroine(const Vector3& from, f32* angle) {
  const PlayerRecord* heroine = PlayerGetManual();
  if (!heroine) return false;
  *angle = std::atan2(heroine->position.y - from.y, heroine->position.x - from.x);
  return true;
}

HitArea EffectCircle(f32 radius) { return HitArea{HitShape{0.0f, 0.0f, radius}, 0.0f}; }

void EffectUpdate() {
  // The length is read again at every step: effects made by a rule are updated in this pass,
  // after every older record.
  for (i32 i = 0; i < static_cast<i32>(EffectList.size()); ++i) {
    EffectList[i].age += 1;
    if (EffectList[i].age < 0) continue;
    bool erase = false;
    if (!EffectFadeRule(i, &erase) && !EffectBlastRule(i, &erase) && !EffectStrikeRule(i, &erase)) {
      EffectEmitterRule(i, &erase);
    }
    // Types without a rule only age and stay until the stage ends.
    if (erase) {
      EffectList.erase(EffectList.begin() + i);
      --i;
    }
  }
}
