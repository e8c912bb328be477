// The missile handler of stage 0, and the slow-start homing it shares with stage 2.
#include "game/shot/missile.h"
#include "game/shot/missile_step.h"

// Steps a missile through phases held in its age: below 1000 it loses 0.15 speed a call while
// homing strongly, and once the speed is 1 or less the age jumps to 1000, where it climbs toward
// 10 with weaker homing. The stage handler applies this to type 900 and erases it past age 2200.
void MissileSlowStartSteps(i32 index, i32 targetPlayer) {
  MissileRecord& m = Msl(index);
  if (m.age < 1000) {
    if (m.age == 5) m.drawLayer = 0x40;
    if (m.speed > 1.0f) {
      m.speed -= 0.15f;
      MslHomePlayer(m, targetPlayer, 0.06f);
      MslFace(m);
    } else {
      m.age = 1000;
    }
  } else if (m.age < 2000) {
    if (m.speed < 10.0f) {
      m.speed += 0.1f;
      MslHomePlayer(m, targetPlayer, 0.01f);
      MslFace(m);
    }
    if (m.speed > 2.0f) MslExhaust(index);
  }
  MissileRecord& n = Msl(index);
  MslAdvance(n);
  n.age++;
}

i32 MissileUpdateStage0(i32 index, i32 targetPlayer, i32, i32, i32) {
  if (Msl(index).type != 900) return index;
  MissileSlowStartSteps(index, targetPlayer);
  if (Msl(index).age > 2200) return MslErase(index);
  return index;
}
