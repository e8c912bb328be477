// The effect pool is empty until the modules that make effects are built; the smoke pool only
// takes the sand puffs of the desert background, which nothing moves or draws yet.
#include "game/effect/effect.h"

void EffectInit() {}
void EffectExit() {}
void EffectUpdate() {}
void EffectDraw(u32) {}
i32 EffectCreate(i32, const Vector3*, f32, i32, i32) { return -1; }
std::vector<SmokeRecord> SmokeList;

void SmokeInit() { std::vector<SmokeRecord>().swap(SmokeList); }
void SmokeExit() { std::vector<SmokeRecord>().swap(SmokeList); }
void SmokeUpdate() {}
void SmokeDraw(u32) {}
i32 SmokeCreate(const Vector3* position, i32 type, f32 angle, i32 sourceId, i32 initialAge) {
  if (type != 301) return -1;
  SmokeRecord r{};
  r.type = type;
  r.age = initialAge;
  r.sourceId = sourceId;
  r.position = {position->x, position->y, 0.0f};
  r.scale = 0.5f;
  r.alpha = 1.0f;
  r.tone = 1.0f;
  r.angle = angle;
  r.rate = 10.0f;
  r.blendMode = 1;
  SmokeList.push_back(r);
  return (i32)SmokeList.size() - 1;
}
