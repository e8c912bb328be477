// Stage 3: the script's turning and fixed beams, an enemy's beam, and the wave beam with the
// marker run that announces it.
#include <cmath>

#include "game/effect/effect.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shot/flash.h"
#include "game/shot/laser_stage.h"
#include "game/shot/missile.h"

namespace {

// The script's beams and the enemy's beam: radius 40 only inside their window.
void WindowRow(i32 index, i32 windowEnd, i32 damage, f32 knockBack) {
  i32 age = LaserAt(index).age;
  HitShape shape = age >= 5 && age < windowEnd ? HitShape{0.0f, 0.0f, 40.0f} : HitShape{0.0f, 0.0f, 0.0f};
  LaserBuildRow(index, {0.0f, 1500.0f, 30.0f, shape, 0, damage, knockBack, LaserRowAll, 0.0f});
}

i32 EnemyBeam(i32 index) {
  i32 e = LaserOwnerIndex(index, LaserOwnerPresent);
  if (e < 0 || EnemyTable[(size_t)e].routine == 99) return LaserStageErase(index);
  LaserFollow(index, e, true, 260.0f, EnemyTable[(size_t)e].mirror == 1 ? 16.0f : -16.0f);
  const LaserRecord& l = LaserAt(index);
  if (l.age < 200 && l.age % 5 == 0) {
    f32 angle = l.angle;
    const EnemyRecord& owner = EnemyTable[(size_t)e];
    Vector3 p = {owner.position[0] + 240.0f * std::cos(angle), owner.position[1] + 240.0f * std::sin(angle),
                 owner.position[2]};
    EffectCreate(40, &p, angle, (i32)l.owner, 0);
  }
  WindowRow(index, 200, 100, 2.0f);
  return LaserAgeEnd(index, 250);
}

i32 MarkerRun(i32 index) {
  const LaserRecord& l = LaserAt(index);
  if (l.age % 3 == 0) {
    Vector3 p = LaserPointAlong(l, (f32)(l.age / 3) * 54.0f);
    f32 side = l.age % 6 == 0 ? l.angle + kPi / 2.0f : l.angle - kPi / 2.0f;
    p.x += 28.0f * std::cos(side);
    p.y += 28.0f * std::sin(side);
    EffectCreate(941, &p, l.angle, (i32)l.owner, 0);
  }
  if (LaserAt(index).age > 50) return LaserHandOver(index, 3900, 44);
  LaserAt(index).age += 1;
  return index;
}

void WavePullAndSweep(i32 index) {
  if (PlayerRecord* p = PlayerGetManual()) {
    const LaserRecord& l = LaserAt(index);
    Vector3 ahead = LaserPointAlong(l, 100.0f);
    f32 origin[2] = {l.pos.x, l.pos.y};
    // The side sign is negative on the angle + pi/2 side of the axis, so a player there steps
    // along angle - pi/2 and one on the other side along angle + pi/2: always toward the axis.
    // One exactly on it steps along angle - pi/2.
    i32 s = PointSideOfLine(origin, &ahead.x, &p->position.x);
    f32 toward = s > 0 ? l.angle + kPi / 2.0f : l.angle - kPi / 2.0f;
    p->position.x += 1.5f * std::cos(toward);
    p->position.y += 1.5f * std::sin(toward);
  }
  const HitShape sweep = {1000.0f, 80.0f, 0.0f};
  for (i32 m = 0; m < (i32)MissileList.size(); ++m) {
    const MissileRecord& r = MissileList[(size_t)m];
    const LaserRecord& l = LaserAt(index);
    if (r.side == 2) continue;
    if (!ShapeHitTest(&r.position.x, &l.pos.x, &r.mainArea.shape, &sweep, r.facing, l.angle)) continue;
    MissileExplode(m);
    MissileList.erase(MissileList.begin() + m);
    --m;
  }
}

i32 WaveBeam(i32 index) {
  i32 age = LaserAt(index).age;
  if (age > 10 && age < 130) WavePullAndSweep(index);
  LaserAt(index).segments.clear();
  for (i32 n = 0; n < 12; ++n) {
    const LaserRecord& l = LaserAt(index);
    LaserSegment s{};
    s.dodge = 2;
    s.angle = l.angle;
    f32 wave = 30.0f * std::sin((f32)((age + n) % 20) / 20.0f * kTwoPi);
    s.pos = LaserPointAlong(l, 70.0f * (f32)n);
    s.pos.x += wave * std::cos(l.angle + kPi / 2.0f);
    s.pos.y += wave * std::sin(l.angle + kPi / 2.0f);
    f32 scale = (f32)(age - n) * 0.025f;
    s.drawScale = scale < 0.0f ? 0.0f : (scale > 1.0f ? 1.0f : scale);
    s.drawAlpha = age > 130 ? 1.0f - (f32)(age - 130) / 20.0f : 1.0f;
    u32 owner = l.owner;
    LaserAt(index).segments.push_back(s);
    if (s.drawScale == 1.0f && age < 130 && age % 5 == 0) {
      // A script's wave has no enemy behind it: its flashes strike every side's targets.
      bool scripted = owner == 0xFFFFFFFFu;
      FlashCreate(3950, &s.pos, s.angle, owner, -1, scripted ? 3 : 2);
    }
  }
  return LaserAgeEnd(index, 150);
}

}  // namespace

i32 LaserUpdateStage3(i32 index) {
  switch (LaserAt(index).type) {
    case 3000:
      LaserAt(index).angle += 0.0015f;
      WindowRow(index, 200, 0, 0.0f);
      return LaserAgeEnd(index, 250);
    case 3010: return EnemyBeam(index);
    case 3020:
      WindowRow(index, 100, 100, 2.0f);
      return LaserAgeEnd(index, 150);
    case 3900: return WaveBeam(index);
    case 3909: return MarkerRun(index);
    default: return index;
  }
}
