// The missile handler of stage 2 and its boss battle.
#include "game/shot/missile.h"
#include "game/shot/missile_step.h"

// Steps three missile types, using the age as a phase marker that jumps ahead when a speed limit
// is reached. Type 2010 reuses the slow-start steps; 2100 brakes, turns on the spot toward the
// player and then accelerates; 2500 starts its homing once its negative speed has climbed to zero.
i32 MissileUpdateStage2(i32 i, i32 targetPlayer, i32, i32, i32) {
  MissileRecord& m = Msl(i);
  switch (m.type) {
    case 2010:
      MissileSlowStartSteps(i, targetPlayer);
      if (Msl(i).age > 1050) return MslLeaveView(i, 50.0f);
      return i;
    case 2100:
      if (m.age < 1000) {
        MslAdvance(m);
        if (m.speed > 0.0f) {
          m.speed -= 0.2f;
        } else {
          // Homing must start from the way the missile points, which can differ from the way it
          // drifted.
          m.heading = m.facing;
          // The step below makes this 1051, so the turn on the spot lasts 49 calls, up to 1099.
          m.age = 1050;
          m.drawLayer = 0x40;
        }
        m.age++;
        return i;
      }
      if (m.age < 1100) {
        MslHomePlayer(m, targetPlayer, 0.02f);
        MslFace(m);
        m.age++;
        return i;
      }
      if (m.speed < 10.0f) m.speed += 0.1f;
      MslAdvance(m);
      if (m.speed > 2.0f) MslExhaust(i);
      if (Msl(i).age > 1100 && !MslInView(Msl(i), 50.0f)) return MslErase(i);
      Msl(i).age++;
      return i;
    case 2500: {
      if (m.age < 1000) {
        MslAdvance(m);
        if (m.speed < 0.0f) {
          m.speed += 0.1f;
        } else {
          m.age = 1000;
          m.drawLayer = 0x40;
        }
        m.age++;
        return i;
      }
      MslHomePlayer(m, targetPlayer, m.speed / 1000.0f);
      MslFace(m);
      // The fourth difficulty has no cap of its own: the missile keeps its speed there.
      const u32 d = gPlayState.difficulty;
      if (d <= 2) {
        const f32 cap = d == 0 ? 6.0f : d == 1 ? 8.0f : 10.0f;
        if (m.speed < cap) m.speed += 0.1f;
      }
      MslAdvance(m);
      if (m.speed > 2.0f) MslExhaust(i);
      if (Msl(i).age > 1200 && !MslInView(Msl(i), 50.0f)) return MslErase(i);
      Msl(i).age++;
      return i;
    }
    default: return i;
  }
}
