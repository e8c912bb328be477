// The replay digest sees every field of the beam, missile, flash and laser records, and the serial
// counters.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/game/shell/digest/digest_shot.h"

namespace {

// Hashes the shot lists and serial counters as they are now. The Digest is new on each call, so
// two results differ only if the state between them did.
u64 ShotDigest() {
  Digest d;
  DigestShots(d);
  return d.h;
}

// Applies one small change after another to a beam, a missile and their counters, and expects a
// new digest after each.
TEST(ShotDigest, EveryFieldCounts) {
  std::vector<BeamRecord>().swap(BeamList);
  std::vector<MissileRecord>().swap(MissileList);
  BeamList.push_back(BeamRecord{});
  MissileList.push_back(MissileRecord{});
  // These references, and the lambdas that capture them, point into the lists, so nothing may be
  // added to either list while they are in use.
  BeamRecord& b = BeamList[0];
  MissileRecord& m = MissileList[0];
  // Only the fields listed here are tried, so a new record field needs its own entry. An entry
  // must really alter its field: setting 1 where 1 already stands would leave the digest as it was
  // and fail.
  const std::vector<std::function<void()>> changes = {
      [&] { b.type = 1; }, [&] { b.age = 1; }, [&] { b.owner = 1; }, [&] { b.side = 1; }, [&] { b.serial = 1; },
      [&] { b.target = 1; }, [&] { b.position.x = 1; }, [&] { b.position.y = 1; }, [&] { b.position.z = 1; },
      [&] { b.previousPosition.x = 1; }, [&] { b.previousPosition.y = 1; }, [&] { b.previousPosition.z = 1; },
      [&] { b.cut = 1; }, [&] { b.endsOnHit = 1; }, [&] { b.scale = 1; }, [&] { b.alpha = 1; },
      [&] { b.heading = 1; }, [&] { b.facing = 1; }, [&] { b.speed = 1; }, [&] { b.factor = 1; },
      [&] { b.collidable = 1; }, [&] { b.hitArea.shape.halfWidth = 1; }, [&] { b.hitArea.shape.halfLength = 1; },
      [&] { b.hitArea.shape.radius = 1; }, [&] { b.hitArea.angle = 1; }, [&] { b.damage = 1; },
      [&] { b.knockBack = 1; }, [&] { b.barrierAfterHit = 1; },
      [&] { m.type = 1; }, [&] { m.drawLayer = 1; }, [&] { m.age = 1; }, [&] { m.owner = 1; },
      [&] { m.hitsDashing = 1; }, [&] { m.side = 1; }, [&] { m.serial = 1; }, [&] { m.target = 1; },
      [&] { m.position.x = 1; }, [&] { m.position.y = 1; }, [&] { m.position.z = 1; },
      [&] { m.previousPosition.x = 1; }, [&] { m.previousPosition.y = 1; }, [&] { m.previousPosition.z = 1; },
      [&] { m.anchorPoint.x = 1; }, [&] { m.anchorPoint.y = 1; }, [&] { m.anchorPoint.z = 1; },
      [&] { m.cut = 1; }, [&] { m.endsOnHit = 1; }, [&] { m.scale = 1; }, [&] { m.alpha = 1; },
      [&] { m.heading = 1; }, [&] { m.facing = 1; }, [&] { m.speed = 1; }, [&] { m.workValue1 = 1; },
      [&] { m.workValue2 = 1; }, [&] { m.collidable = 1; }, [&] { m.mainArea.shape.halfWidth = 1; },
      [&] { m.mainArea.shape.halfLength = 1; }, [&] { m.mainArea.shape.radius = 1; }, [&] { m.mainArea.angle = 1; },
      [&] { m.secondArea.shape.halfWidth = 1; }, [&] { m.secondArea.shape.halfLength = 1; },
      [&] { m.secondArea.shape.radius = 1; }, [&] { m.secondArea.angle = 1; }, [&] { m.hitPoints = 1; },
      [&] { m.damage = 1; }, [&] { m.knockBack = 1; }, [&] { m.barrierAfterHit = 1; },
      [&] { BeamSerialCounter += 1; }, [&] { MissileSerialCounter += 1; },
  };
  // Changes pile up and are not undone; the digest is taken again before each one, so every step
  // is compared with its direct predecessor.
  for (size_t i = 0; i < changes.size(); ++i) {
    u64 before = ShotDigest();
    changes[i]();
    // The number counts from 0 through the list above: 0 to 27 are beam fields, 28 is the
    // missile's type, and the last two are the counters.
    EXPECT_NE(ShotDigest(), before) << "change " << i;
  }
  // So does a record less.
  u64 both = ShotDigest();
  // Ends the life of the record behind b, so none of the beam changes may run after this.
  BeamList.clear();
  EXPECT_NE(ShotDigest(), both);
  std::vector<MissileRecord>().swap(MissileList);
}

// Same method as for beams and missiles, with one more level: a laser owns a list of segments,
// whose fields must reach the digest too.
TEST(ShotDigest, EveryFlashAndLaserFieldCounts) {
  std::vector<FlashRecord>().swap(FlashList);
  std::vector<LaserRecord>().swap(LaserList);
  FlashList.push_back(FlashRecord{});
  LaserList.push_back(LaserRecord{});
  // The segment has to exist before g is bound to it below.
  LaserList[0].segments.push_back(LaserSegment{});
  FlashRecord& f = FlashList[0];
  LaserRecord& l = LaserList[0];
  LaserSegment& g = l.segments[0];
  // Entries 0 to 16 are flash fields, 17 is the flash counter, 18 to 32 are the laser's own
  // fields, and the segment's start at 33.
  const std::vector<std::function<void()>> changes = {
      [&] { f.type = 1; }, [&] { f.serial = 1; }, [&] { f.aux = 1; }, [&] { f.owner = 1; }, [&] { f.dodge = 1; },
      [&] { f.side = 1; }, [&] { f.pos.x = 1; }, [&] { f.pos.y = 1; }, [&] { f.pos.z = 1; }, [&] { f.angle = 1; },
      [&] { f.shape.halfWidth = 1; }, [&] { f.shape.halfLength = 1; }, [&] { f.shape.radius = 1; },
      [&] { f.shapeAngle = 1; }, [&] { f.damage = 1; }, [&] { f.knockBack = 1; }, [&] { f.barrierOnHit = 1; },
      [&] { FlashSerialCounter += 1; },
      [&] { l.type = 1; }, [&] { l.side = 1; }, [&] { l.flags = 1; }, [&] { l.dodge = 1; }, [&] { l.pierceHp = 1; },
      [&] { l.barrierOnHit = 1; }, [&] { l.hitsThroughBarrier = 1; }, [&] { l.owner = 1; }, [&] { l.age = 1; },
      [&] { l.pos.x = 1; }, [&] { l.pos.y = 1; }, [&] { l.pos.z = 1; }, [&] { l.phase = 1; }, [&] { l.angle = 1; },
      [&] { l.drawVariant = 1; },
      [&] { g.shape.halfWidth = 1; }, [&] { g.shape.halfLength = 1; }, [&] { g.shape.radius = 1; },
      [&] { g.shapeAngle = 1; }, [&] { g.dodge = 1; }, [&] { g.damage = 1; }, [&] { g.knockBack = 1; },
      [&] { g.angle = 1; }, [&] { g.pos.x = 1; }, [&] { g.pos.y = 1; }, [&] { g.pos.z = 1; },
      [&] { g.drawScale = 1; }, [&] { g.drawAlpha = 1; },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    u64 before = ShotDigest();
    changes[i]();
    EXPECT_NE(ShotDigest(), before) << "change " << i;
  }
  u64 full = ShotDigest();
  // The laser itself stays, so this shows that losing a segment alone changes the digest. The
  // reference g is dead from here on.
  l.segments.clear();
  EXPECT_NE(ShotDigest(), full);
  // The lists are global, so they are emptied and their storage dropped before another test runs.
  std::vector<FlashRecord>().swap(FlashList);
  std::vector<LaserRecord>().swap(LaserList);
}

}  // namespace
