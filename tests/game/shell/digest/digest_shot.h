// The shot pools (beams, missiles, flashes, lasers, whips) part of the play digest.
#pragma once
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"
#include "game/shot/whip.h"
#include "tests/game/shell/digest/digest.h"

inline auto DigestFieldsOf(const BeamRecord*) {
  using R = BeamRecord;
  // Both the current and the previous position are listed, so two beams that stand at the same
  // point but came from different ones give different input to the digest.
  return std::tuple{&R::type,    &R::age,        &R::owner,    &R::side,    &R::serial,
                    &R::target,  &R::position,   &R::previousPosition,      &R::cut,
                    &R::endsOnHit, &R::scale,    &R::alpha,    &R::heading, &R::facing,
                    &R::speed,   &R::factor,     &R::collidable, &R::hitArea, &R::damage,
                    &R::knockBack, &R::barrierAfterHit};
}
inline auto DigestFieldsOf(const MissileRecord*) {
  using R = MissileRecord;
  return std::tuple{&R::type,       &R::drawLayer,  &R::age,        &R::owner,     &R::hitsDashing,
                    &R::side,       &R::serial,     &R::target,     &R::position,  &R::previousPosition,
                    &R::anchorPoint, &R::cut,       &R::endsOnHit,  &R::scale,     &R::alpha,
                    &R::heading,    &R::facing,     &R::speed,      &R::workValue1, &R::workValue2,
                    &R::collidable, &R::mainArea,   &R::secondArea, &R::hitPoints, &R::damage,
                    &R::knockBack,  &R::barrierAfterHit};
}
inline auto DigestFieldsOf(const FlashRecord*) {
  using R = FlashRecord;
  return std::tuple{&R::type,  &R::serial, &R::aux,        &R::owner,  &R::dodge,     &R::side,
                    &R::pos,   &R::angle,  &R::shape,      &R::shapeAngle, &R::damage, &R::knockBack,
                    &R::barrierOnHit};
}
inline auto DigestFieldsOf(const LaserSegment*) {
  using R = LaserSegment;
  // These are the fields of one segment. LaserRecord lists its segments as a member, and this
  // overload says what of each segment counts.
  return std::tuple{&R::shape,  &R::shapeAngle, &R::dodge, &R::damage, &R::knockBack,
                    &R::angle,  &R::pos,        &R::drawScale, &R::drawAlpha};
}
inline auto DigestFieldsOf(const LaserRecord*) {
  using R = LaserRecord;
  // Segments come last, after the fields of the laser itself; their contents are described by the
  // LaserSegment overload above.
  return std::tuple{&R::type,  &R::side, &R::flags, &R::dodge, &R::pierceHp, &R::barrierOnHit,
                    &R::hitsThroughBarrier, &R::owner, &R::age, &R::pos,     &R::phase,
                    &R::angle, &R::drawVariant, &R::segments};
}
inline auto DigestFieldsOf(const WhipJoint*) {
  using R = WhipJoint;
  // The joint's counterpart to LaserSegment: WhipRecord names its joints as a member, and this
  // list gives the fields of one joint.
  return std::tuple{&R::pos, &R::speed, &R::angle};
}
inline auto DigestFieldsOf(const WhipRecord*) {
  using R = WhipRecord;
  return std::tuple{&R::kind,      &R::age,        &R::owner,        &R::joints,     &R::trails,
                    &R::rootPos,   &R::rootOffset, &R::side,         &R::jointCount, &R::stiffness,
                    &R::decay,     &R::extension,  &R::jointSpacing, &R::bladeHalfWidth,
                    &R::swingSpeed, &R::swingAngle, &R::tilt,        &R::baseAngle};
}

// Each pool after its serial counters.
inline void DigestShots(Digest& d) {
  // A serial counter outlives the shots it numbered. With an empty pool, two runs that fired a
  // different number of beams would look equal without it.
  d.Value(BeamSerialCounter);
  Feed(d, BeamList);
  d.Value(MissileSerialCounter);
  // The two emission counters belong to the missiles as well, and go in separately so that a
  // difference in either one shows.
  d.Value(MissileEmissionCounter80);
  d.Value(MissileEmissionCounter81);
  Feed(d, MissileList);
  d.Value(FlashSerialCounter);
  Feed(d, FlashList);
  // Lasers and whips have no counter fed before them; their lists go in alone.
  Feed(d, LaserList);
  Feed(d, WhipList);
}
