// The shot pools (beams, missiles, flashes, lasers, whips) part of the play digest.
#pragma once
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"
#include "game/shot/whip.h"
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
  d.Value(MissileEmissionCounter80);
  d.Value(MissileEmissionCounter81);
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

inline void DigestHitShape(Digest& d, const HitShape& s) {
  d.Value(s.halfWidth);
  d.Value(s.halfLength);
  d.Value(s.radius);
}

inline void DigestFlashes(Digest& d) {
  d.Value(FlashSerialCounter);
  d.Value((u64)FlashList.size());
  for (const FlashRecord& f : FlashList) {
    d.Value(f.type);
    d.Value(f.serial);
    d.Value(f.aux);
    d.Value(f.owner);
    d.Value(f.dodge);
    d.Value(f.side);
    DigestVector3(d, f.pos);
    d.Value(f.angle);
    DigestHitShape(d, f.shape);
    d.Value(f.shapeAngle);
    d.Value(f.damage);
    d.Value(f.knockBack);
    d.Value(f.barrierOnHit);
  }
}

inline void DigestLasers(Digest& d) {
  d.Value((u64)LaserList.size());
  for (const LaserRecord& l : LaserList) {
    d.Value(l.type);
    d.Value(l.side);
    d.Value(l.flags);
    d.Value(l.dodge);
    d.Value(l.pierceHp);
    d.Value(l.barrierOnHit);
    d.Value(l.hitsThroughBarrier);
    d.Value(l.owner);
    d.Value(l.age);
    DigestVector3(d, l.pos);
    d.Value(l.phase);
    d.Value(l.angle);
    d.Value(l.drawVariant);
    d.Value((u64)l.segments.size());
    for (const LaserSegment& s : l.segments) {
      DigestHitShape(d, s.shape);
      d.Value(s.shapeAngle);
      d.Value(s.dodge);
      d.Value(s.damage);
      d.Value(s.knockBack);
      d.Value(s.angle);
      DigestVector3(d, s.pos);
      d.Value(s.drawScale);
      d.Value(s.drawAlpha);
    }
  }
}

inline void DigestWhips(Digest& d) {
  d.Value((u64)WhipList.size());
  for (const WhipRecord& w : WhipList) {
    d.Value(w.kind);
    d.Value(w.age);
    d.Value(w.owner);
    for (const WhipJoint& j : w.joints) {
      DigestVector3(d, j.pos);
      d.Value(j.speed);
      d.Value(j.angle);
    }
    for (const auto& trail : w.trails)
      for (const Vector3& t : trail) DigestVector3(d, t);
    DigestVector3(d, w.rootPos);
    d.Value(w.rootOffset);
    d.Value(w.side);
    d.Value(w.jointCount);
    d.Value(w.stiffness);
    d.Value(w.decay);
    d.Value(w.extension);
    d.Value(w.jointSpacing);
    d.Value(w.bladeHalfWidth);
    d.Value(w.swingSpeed);
    d.Value(w.swingAngle);
    d.Value(w.tilt);
    d.Value(w.baseAngle);
  }
}

inline void DigestShots(Digest& d) {
  DigestBeams(d);
  DigestMissiles(d);
  DigestFlashes(d);
  DigestLasers(d);
  DigestWhips(d);
}
