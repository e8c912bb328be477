// The shot pools (beams, missiles, flashes, lasers, whips) part of the play digest.
#pragma once
#include "game/shot/beam.h"
#include "game/shot/missile.h"
#include "tests/game/shell/digest/digest.h"

inline void DigestHitArea(Digest& d, const HitArea& a) {
  d.Value(a.shape.halfWidth);
  d.Value(a.shape.halfLength);
  d.Value(a.shape.radius);
  d.Value(a.angle);
}

inline void DigestBeams(Digest& d) {
  d.Value(BeamSerialCounter);
  d.Value((u64)BeamList.size());
  for (const BeamRecord& b : BeamList) {
    d.Value(b.type);
    d.Value(b.age);
    d.Value(b.owner);
    d.Value(b.side);
    d.Value(b.serial);
    d.Value(b.target);
    DigestVector3(d, b.position);
    DigestVector3(d, b.previousPosition);
    d.Value(b.cut);
    d.Value(b.endsOnHit);
    d.Value(b.scale);
    d.Value(b.alpha);
    d.Value(b.heading);
    d.Value(b.facing);
    d.Value(b.speed);
    d.Value(b.factor);
    d.Value(b.collidable);
    DigestHitArea(d, b.hitArea);
    d.Value(b.damage);
    d.Value(b.knockBack);
    d.Value(b.barrierAfterHit);
  }
}

inline void DigestMissiles(Digest& d) {
  d.Value(MissileSerialCounter);
  d.Value((u64)MissileList.size());
  for (const MissileRecord& m : MissileList) {
    d.Value(m.type);
    d.Value(m.drawLayer);
    d.Value(m.age);
    d.Value(m.owner);
    d.Value(m.hitsDashing);
    d.Value(m.side);
    d.Value(m.serial);
    d.Value(m.target);
    DigestVector3(d, m.position);
    DigestVector3(d, m.previousPosition);
    DigestVector3(d, m.anchorPoint);
    d.Value(m.cut);
    d.Value(m.endsOnHit);
    d.Value(m.scale);
    d.Value(m.alpha);
    d.Value(m.heading);
    d.Value(m.facing);
    d.Value(m.speed);
    d.Value(m.workValue1);
    d.Value(m.workValue2);
    d.Value(m.collidable);
    DigestHitArea(d, m.mainArea);
    DigestHitArea(d, m.secondArea);
    d.Value(m.hitPoints);
    d.Value(m.damage);
    d.Value(m.knockBack);
    d.Value(m.barrierAfterHit);
  }
}

inline void DigestShots(Digest& d) {
  DigestBeams(d);
  DigestMissiles(d);
}
