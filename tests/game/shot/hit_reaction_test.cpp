// The flash and laser hit reactions: what each strike shows, the draws in their written order,
// and the marks a strike leaves on enemies and players.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/effect/effect.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/geometry.h"
#include "game/shot/flash.h"
#include "game/shot/hit.h"
#include "game/shot/laser.h"
#include "tests/support/call_recorder.h"

namespace {

using Calls = std::vector<std::string>;

// Each test fills the global lists with a few records, calls a reaction directly by index or
// pointer, and compares the recorded lines and random draws. No hit test runs here, so the shapes
// need not touch.
class Reaction : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    calls_.Install();
    calls_.Ask(kHitCalls);
  }
  void TearDown() override {
    Clear();
  }
  // Swapping with an empty temporary frees the storage as well as the records, so no capacity or
  // stale record is carried from one test or case into the next.
  static void Clear() {
    std::vector<FlashRecord>().swap(FlashList);
    std::vector<LaserRecord>().swap(LaserList);
    std::vector<EnemyRecord>().swap(EnemyTable);
    std::vector<PlayerRecord>().swap(PlayerList);
    std::vector<EffectRecord>().swap(EffectList);
    Stage3TalkFlag = 0;
  }
  // Returns an index rather than a reference, because a later AddEnemy may move the table. A
  // parent of -1 makes a free root; otherwise the parent is given by its uniqueId, not by its
  // index.
  static i32 AddEnemy(i32 id, f32 x, i32 parent = -1) {
    EnemyRecord e;
    e.uniqueId = id;
    e.position[0] = x;
    e.hp = 100;
    e.hittable = 1;
    e.parentId = parent;
    EnemyTable.push_back(std::move(e));
    return (i32)EnemyTable.size() - 1;
  }
  static void AddPlayer(f32 x, f32 y) {
    PlayerRecord p{};
    PlayerRecordReset(&p);
    p.id = ManualPlayerId;
    p.position = {x, y, 0.0f};
    PlayerList.push_back(std::move(p));
  }
  // A failed creation is reported but does not stop the test, so the returned index is good for
  // use only when it is not negative.
  static i32 Flash(i32 type, f32 x, u32 owner, f32 angle = 0.0f) {
    Vector3 at = {x, 0.0f, 0.0f};
    i32 f = FlashCreate(type, &at, angle, owner, -1, 1);
    EXPECT_GE(f, 0) << type;
    return f;
  }
  // A laser at (0, 0) with the given number of segments along +x.
  static void Laser(i32 type, i32 age, i32 segments, u32 owner = 100u) {
    Vector3 at = {0.0f, 0.0f, 0.0f};
    LaserCreate(type, &at, 0.0f, owner, 2);
    LaserList.back().age = age;
    // Segment k lies at x = 10k, so three segments stand at 0, 10 and 20 and the last one is the
    // tip. Their angle 0.25 is what shows up as a0.25 in the recorded lines.
    for (i32 k = 0; k < segments; ++k) {
      LaserSegment s{};
      s.pos = {(f32)k * 10.0f, 0.0f, 0.0f};
      s.angle = 0.25f;
      LaserList.back().segments.push_back(s);
    }
  }
  size_t Count(const char* prefix) const { return calls_.Starting(prefix).size(); }
  // What the reactions made, without the recorders' lines for the flashes' creation and the
  // reaction calls themselves.
  Calls Made() const {
    // rfind with start 0 matches only at the beginning of the line. The prefix "flash " with its
    // space covers both the creation lines and the "flash reaction" lines.
    Calls out;
    for (const std::string& c : calls_.calls)
      if (c.rfind("flash ", 0) != 0 && c.rfind("laser reaction", 0) != 0) out.push_back(c);
    return out;
  }
  // Empties only the recorded lines and draws. The flashes, lasers and enemies stay, so the next
  // Flash in the same test gets the next index, not 0.
  void Forget() {
    calls_.calls.clear();
    calls_.draws.clear();
  }
  CallRecorder calls_;
};

TEST_F(Reaction, AnInstantKillFlashKillsAFreeRootAndItsPartsOnce) {
  AddPlayer(500.0f, 0.0f);
  i32 root = AddEnemy(100, 0.0f);
  EnemyTable[(size_t)root].immuneMask = 0x20;  // may burn-proof, may die
  EnemyTable[(size_t)root].deathTimer = 7;
  // Enemy 102 hangs on 101, which hangs on 100, so the kill has to pass down two levels. Enemy 103
  // stands at the same place without a parent and must be spared.
  AddEnemy(101, 0.0f, 100);
  AddEnemy(102, 0.0f, 101);
  AddEnemy(103, 0.0f);
  Flash(80, 0.0f, ManualPlayerId);
  FlashHitEnemy(0, root);
  EXPECT_TRUE(EnemyTable[0].status & StatusDying);
  EXPECT_EQ(EnemyTable[0].deathTimer, 0);
  EXPECT_TRUE(EnemyTable[1].status & StatusDying);
  EXPECT_TRUE(EnemyTable[2].status & StatusDying);
  EXPECT_FALSE(EnemyTable[3].status & StatusDying);
  // One effect for three deaths: only the root shows it. The number after s is an id, here that of
  // the owning player; shots made with owner 100 show s100 instead.
  EXPECT_EQ(calls_.Starting("effect"), (Calls{"effect 132 @0,0 a0 s1073741835 age0"}));
  EXPECT_EQ(Count("spark 300"), 2u);
  EXPECT_EQ(calls_.draws, (Calls{"f(-1,1)", "f(-1,1)"}));
  EXPECT_EQ(calls_.Starting("sound"), (Calls{"sound 12 for 4"}));

  Forget();
  // The first flash is still in FlashList, so this one has index 1.
  Flash(80, 0.0f, ManualPlayerId);
  FlashHitEnemy(1, root);  // already dying: only sparks
  EXPECT_EQ(Count("effect"), 0u);
  EXPECT_EQ(Count("spark 300"), 2u);

  // The default immunity mask holds the dying bit; a part is never killed alone.
  for (i32 target : {3, 1}) {
    Forget();
    FlashHitEnemy(0, target);
    EXPECT_EQ(Count("effect"), 0u) << target;
  }
  EXPECT_FALSE(EnemyTable[3].status & StatusDying);
}

TEST_F(Reaction, BurningFlashesAndLasersSpreadTheirFireBySizeClass) {
  struct Case {
    i32 sizeClass;
    const char* draw;
  };
  // Size class 7 has no range of its own and gets the same one as class 1.
  const Case cases[] = {{1, "f(-20,20)"}, {2, "f(-35,35)"}, {3, "f(-80,80)"}, {4, "f(-150,150)"}, {7, "f(-20,20)"}};
  for (const Case& c : cases) {
    Clear();
    Forget();
    i32 e = AddEnemy(100, 0.0f);
    EnemyTable[(size_t)e].sizeClass = c.sizeClass;
    EnemyTable[(size_t)e].immuneMask = 0;
    EnemyTable[(size_t)e].age = 4;
    Flash(70, 0.0f, ManualPlayerId);
    // The two draws are the x and y offsets from the enemy at (0, 0), so 5 and -3 put the fire at
    // @5,-3.
    calls_.scriptedFloats = {5.0f, -3.0f};
    FlashHitEnemy(0, e);
    EXPECT_TRUE(EnemyTable[0].status & StatusBurning);
    EXPECT_EQ(calls_.draws, (Calls{c.draw, c.draw})) << c.sizeClass;
    // The flash's fire carries the enemy's id 100, although the player owns the flash; the laser's
    // fire below carries the player's id.
    EXPECT_EQ(calls_.Starting("effect"), (Calls{"effect 400 @5,-3 a1.5708 s100 age0"}));
    EXPECT_EQ(calls_.Starting("spark"), (Calls{"spark 110 @5,-3 rgb255/64/0 life3 n1 a1.5708 s100"}));
    EXPECT_TRUE(calls_.Starting("sound").empty());

    Forget();
    Laser(60, 3, 2, ManualPlayerId);
    EnemyTable[0].status = 0;
    // The chip takes the first draw, so 0 goes to it, and 1 and 2 become the fire's offset. A
    // changed order of draws would move the effect away from @1,2.
    calls_.scriptedFloats = {0.0f, 1.0f, 2.0f};
    LaserHit(0, 0, nullptr, &EnemyTable[0]);  // not the tip: a chip, then the burn
    EXPECT_EQ(calls_.draws, (Calls{"f(-1,1)", c.draw, c.draw})) << c.sizeClass;
    EXPECT_TRUE(EnemyTable[0].status & StatusBurning);
    EXPECT_EQ(calls_.Starting("effect"), (Calls{"effect 400 @1,2 a1.5708 s1073741835 age0"}));
    EXPECT_EQ(Count("spark 110"), 1u);  // age 4 is a multiple of 4
  }
  // Sparks come on even ages only for the flash, on every fourth age for the laser.
  Forget();
  // The last case's enemy, flash and laser are still in place. The counts below add up, since
  // nothing is forgotten between the calls: age 6 gives one spark from the flash, none from the
  // laser (6 is no multiple of 4), and age 5 none at all.
  EnemyTable[0].age = 6;
  FlashHitEnemy(0, 0);
  EXPECT_EQ(Count("spark 110"), 1u);
  LaserHit(0, 0, nullptr, &EnemyTable[0]);
  EXPECT_EQ(Count("spark 110"), 1u);
  EnemyTable[0].age = 5;
  FlashHitEnemy(0, 0);
  EXPECT_EQ(Count("spark 110"), 1u);
  // A burn-proof enemy is not set burning.
  EnemyTable[0].status = 0;
  // Status is emptied first, so a burning bit left by the earlier strikes cannot hide whether this
  // strike sets it.
  EnemyTable[0].immuneMask = StatusBurning;
  FlashHitEnemy(0, 0);
  EXPECT_EQ(EnemyTable[0].status, 0u);
}

TEST_F(Reaction, SwordStrikesMarkTheOwnerAndGiveACalmOneTheShortCover) {
  struct Case {
    i32 type, hyperTimer, coverAfter;
  };
  // The cover is given only when hyperTimer is exactly 0: it becomes 40, while 150 and -30 stay as
  // they are. Types 170 and 111 mark the owner but give no cover even then.
  for (const Case& c : {Case{51, 0, 40}, Case{51, 150, 150}, Case{53, -30, -30}, Case{170, 0, 0}, Case{172, 0, 40},
                        Case{111, 0, 0}, Case{110, 0, 40}}) {
    Clear();
    Forget();
    AddPlayer(300.0f, 0.0f);
    PlayerList[0].hyperTimer = c.hyperTimer;
    AddEnemy(100, 0.0f);
    Flash(c.type, 0.0f, ManualPlayerId, 1.0f);
    FlashHitEnemy(0, 0);
    EXPECT_EQ(PlayerList[0].flashHit, 1) << c.type;
    EXPECT_EQ(PlayerList[0].hyperTimer, c.coverAfter) << c.type;
  }
  // Without an owning player nothing is marked, and the sparks that rise at the player are left out.
  Clear();
  Forget();
  AddEnemy(100, 0.0f);
  // Owner 100 is the enemy's own id, so no player is found for the flash. The effects and the
  // sound still come.
  Flash(110, 0.0f, 100u, 1.0f);
  FlashHitEnemy(0, 0);
  EXPECT_EQ(calls_.draws, (Calls{"f(-0.25,0.25)", "f(-0.25,0.25)"}));
  EXPECT_EQ(Count("effect"), 2u);
  EXPECT_EQ(Count("spark"), 0u);
  EXPECT_EQ(calls_.Starting("sound"), (Calls{"sound 23"}));
}

TEST_F(Reaction, FlashReactionsOnEnemiesInTheirWrittenOrder) {
  AddPlayer(300.0f, 0.0f);
  AddEnemy(100, 10.0f);
  Flash(55, 0.0f, ManualPlayerId, 1.0f);
  // Each scripted draw is added to the flash's angle 1.0, which gives a1.1 to a1.5 for the five
  // effects. The sparks leave at 1 + 2.4, 1 + pi and 1 - 2.4, that is, around the direction
  // opposite to the strike.
  calls_.scriptedFloats = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
  FlashHitEnemy(0, 0);
  EXPECT_EQ(Made(),
            (Calls{"effect 212 @10,0 a1.1 s1073741835 age0", "effect 212 @10,0 a1.2 s1073741835 age-2",
                   "effect 212 @10,0 a1.3 s1073741835 age-4", "effect 212 @10,0 a1.4 s1073741835 age-6",
                   "effect 212 @10,0 a1.5 s1073741835 age-8", "spark 10 @10,0 rgb96/255/144 life10 n8 a3.4 s1073741835",
                   "spark 10 @10,0 rgb96/255/144 life10 n8 a4.14159 s1073741835",
                   "spark 10 @10,0 rgb96/255/144 life10 n8 a-1.4 s1073741835",
                   "particle 1003 @10,0 n10 a4.14159 s1073741835 age0", "sound 24 for 20"}));
  Forget();
  // This type places its sparks and particles at the flash, @0,0, while types 55 and 173 show
  // theirs at the enemy, @10,0.
  Flash(31, 0.0f, ManualPlayerId);
  FlashHitEnemy(1, 0);
  EXPECT_EQ(Count("particle 1003 @0,0 n1"), 6u);
  EXPECT_EQ(Count("spark 200 @0,0 rgb64/255/200 life10 n1"), 6u);
  EXPECT_EQ(calls_.draws.size(), 6u);
  EXPECT_EQ(Made().back(), "sound 12");
  Forget();
  Flash(173, 0.0f, ManualPlayerId, 0.5f);
  FlashHitEnemy(2, 0);
  EXPECT_EQ(Made().front(), "effect 135 @10,0 a0.5 s1073741835 age0");
  EXPECT_EQ(Count("spark 201 @10,0 rgb128/255/225 life5 n1"), 6u);
  EXPECT_EQ(calls_.draws, Calls(6, "f(-0.2,0.2)"));
  // Speed changes of the owner: 102 throws a forward glide back, 117 pulls her away.
  Forget();
  // The second strike starts from the speed the first one left: 2 becomes -3 under type 102, and
  // then -12 under type 117.
  PlayerList[0].speed = 2.0f;
  Flash(102, 0.0f, ManualPlayerId);
  FlashHitEnemy(3, 0);
  EXPECT_EQ(PlayerList[0].speed, -3.0f);
  Flash(117, 0.0f, ManualPlayerId);
  FlashHitEnemy(4, 0);
  EXPECT_EQ(PlayerList[0].speed, -12.0f);
  // Types without a reaction.
  Forget();
  for (i32 type : {75, 160, 165, 1901, 8019}) {
    i32 f = Flash(type, 0.0f, ManualPlayerId);
    FlashHitEnemy(f, 0);
  }
  EXPECT_TRUE(Made().empty() && calls_.draws.empty());
}

TEST_F(Reaction, RadialFlashesThrowThePlayerAwayFromTheirCentre) {
  AddPlayer(-30.0f, 30.0f);  // to the flash's upper left
  AddEnemy(100, 0.0f);
  Flash(6800, 0.0f, 100u, 2.0f);
  FlashHitPlayer(0, 0);
  // From the flash at (0, 0) to the player at (-30, 30) the angle is atan2(30, -30) = 3 pi / 4.
  // The reaction writes it over the angle 2.0 the flash was created with.
  EXPECT_FLOAT_EQ(FlashList[0].angle, 3.0f * kPi / 4.0f);
  EXPECT_FLOAT_EQ(PlayerList[0].aimAngle, 3.0f * kPi / 4.0f);
  EXPECT_EQ(Count("spark 100 @-30,30 rgb255/128/64 life4 n2"), 1u);
  EXPECT_EQ(calls_.Starting("sound"), (Calls{"sound 13 for 3"}));
  // A flash without a reaction keeps its own angle.
  for (i32 type : {8019, 5920}) {
    Forget();
    i32 f = Flash(type, 0.0f, 100u, 2.0f);
    FlashHitPlayer(0, f);
    EXPECT_EQ(FlashList[(size_t)f].angle, 2.0f);
    EXPECT_TRUE(Made().empty() && calls_.draws.empty()) << type;
  }
  // The boss's aimed strike turns toward the player from its owner and remembers the talk.
  Forget();
  // The flash stands at x 50 and its owner at 0, so an angle measured from the flash's own centre
  // would differ from the expected one and fail.
  i32 f = Flash(3901, 50.0f, 100u, 2.0f);
  FlashHitPlayer(0, f);
  EXPECT_FLOAT_EQ(FlashList[(size_t)f].angle, EnemyAngleToPlayer(ManualPlayerId, 0));
  EXPECT_EQ(Stage3TalkFlag, 1);
  EXPECT_EQ(Count("effect 122"), 1u);
}

TEST_F(Reaction, StatusFlashesLoadThePlayerForAtLeast300Frames) {
  AddPlayer(0.0f, 0.0f);
  Flash(7200, 0.0f, 100u);
  Flash(7210, 0.0f, 100u);
  // One timer starts below 300 and one above: 20 is raised to 300, but 900 is kept, so a new
  // strike never shortens a longer effect.
  PlayerList[0].gaugeDrainTimer = 20;
  PlayerList[0].heatUpTimer = 900;
  FlashHitPlayer(0, 0);
  FlashHitPlayer(0, 1);
  EXPECT_TRUE(PlayerList[0].status & PLAYER_STATUS_GAUGE_DRAIN);
  EXPECT_TRUE(PlayerList[0].status & PLAYER_STATUS_HEAT_UP);
  EXPECT_EQ(PlayerList[0].gaugeDrainTimer, 300);
  EXPECT_EQ(PlayerList[0].heatUpTimer, 900);
  EXPECT_EQ(calls_.Starting("sound"), (Calls{"sound 13", "sound 25", "sound 13", "sound 25"}));
}

TEST_F(Reaction, LaserSpraysOnlyOnEvenFramesAndBurstsAtTheTip) {
  Laser(20, 3, 1);
  // Both victims may be null: the spray depends on the laser alone. With a single segment, segment
  // 0 is also the tip.
  LaserHit(0, 0, nullptr, nullptr);
  EXPECT_TRUE(Made().empty());
  EXPECT_TRUE(calls_.draws.empty());
  LaserList[0].age = 4;
  LaserHit(0, 0, nullptr, nullptr);
  EXPECT_EQ(Count("spark 10 @0,0 rgb255/220/64 life10 n1 a0.25 s100"), 1u);
  EXPECT_EQ(Count("effect 203 @0,0"), 5u);
  EXPECT_EQ(Made().size(), 6u);  // no sound
  EXPECT_EQ(calls_.draws, Calls(5, "f(-0.45,0.45)"));

  Forget();
  // The second laser has index 1. Its age is odd, yet both strikes below show something, so the
  // rule of even frames belongs to type 20 and not to type 10.
  Laser(10, 1, 3);
  LaserHit(1, 1, nullptr, nullptr);  // through the middle: a chip
  ASSERT_EQ(Made().size(), 2u);
  // Only the text up to the angle is compared, because the chip takes a random draw that the test
  // has not scripted.
  EXPECT_EQ(Made()[0].rfind("spark 300 @10,0 rgb64/128/255 life4 n1 a", 0), 0u);
  EXPECT_EQ(Made()[1], "sound 12 for 4");
  EXPECT_EQ(calls_.draws, Calls{"f(-1,1)"});
  Forget();
  LaserHit(1, 2, nullptr, nullptr);  // the tip: the burst
  EXPECT_EQ(Made().front(), "particle 1001 @20,0 n1 a0.25 s100 age0");
  EXPECT_EQ(Count("spark 10 @20,0 rgb0/128/255 life15 n2"), 1u);
  EXPECT_EQ(Count("effect 211 @20,0"), 10u);
  EXPECT_EQ(Made().back(), "sound 12 for 4");
}

TEST_F(Reaction, PulseLasersKillAFreeRootOnceAndOnlyChipItsParts) {
  i32 root = AddEnemy(100, 0.0f);
  EnemyTable[(size_t)root].immuneMask = 0;
  AddEnemy(101, 0.0f, 100);
  // The part could take the status by its own mask, so only its parent keeps it from being killed
  // when it is struck directly.
  EnemyTable[1].immuneMask = 0;
  Laser(70, 0, 1, ManualPlayerId);
  LaserHit(0, 0, nullptr, &EnemyTable[1]);
  EXPECT_EQ(EnemyTable[1].status, 0u);
  EXPECT_EQ(Count("effect"), 0u);
  EXPECT_EQ(Count("spark 300"), 1u);
  Forget();
  // Killing the root takes the part with it, through parentId, but shows one effect. A second
  // strike on the dying root gives just the chip and its sound.
  LaserHit(0, 0, nullptr, &EnemyTable[0]);
  EXPECT_TRUE(EnemyTable[0].status & StatusDying);
  EXPECT_TRUE(EnemyTable[1].status & StatusDying);
  EXPECT_EQ(calls_.Starting("effect"), (Calls{"effect 132 @0,0 a0 s1073741835 age0"}));
  Forget();
  LaserHit(0, 0, nullptr, &EnemyTable[0]);
  EXPECT_EQ(Count("effect"), 0u);
  EXPECT_EQ(calls_.Starting("sound"), (Calls{"sound 12 for 4"}));
  // On a player it shows nothing.
  Forget();
  AddPlayer(0.0f, 0.0f);
  // The pointer has to come from PlayerList itself, since the recorder works out the player's
  // index from it.
  LaserHit(0, 0, &PlayerList[0], nullptr);
  EXPECT_TRUE(Made().empty());
}

TEST_F(Reaction, ABarrierLaserShowsOnlyOnTheTouchThatJustDamaged) {
  AddPlayer(5.0f, 0.0f);
  PlayerList[0].aimAngle = 1.0f;
  Laser(4900, 0, 1);
  // A damaging hit that raises the barrier leaves hyperTimer at -100, so -100 marks the touch that
  // did the damage and -99 is already too late.
  PlayerList[0].hyperTimer = -99;
  LaserHit(0, 0, &PlayerList[0], nullptr);
  EXPECT_TRUE(Made().empty());
  PlayerList[0].hyperTimer = -100;
  LaserHit(0, 0, &PlayerList[0], nullptr);
  // The angle is the player's aimAngle 1 plus pi = 4.14159, not the segment's 0.25, and the place
  // is the segment at 0, not the player at 5.
  EXPECT_EQ(Made(), (Calls{"spark 10 @0,0 rgb255/64/225 life10 n10 a4.14159 s100",
                                 "particle 1004 @0,0 n10 a4.14159 s100 age0", "effect 151 @0,0 a4.14159 s100 age0",
                                 "sound 12"}));
}

}  // namespace
