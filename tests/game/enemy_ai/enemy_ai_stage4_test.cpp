// Stage 4's serpent, train, kraken, wisps, dwarfs, blocks and markers, run on a small table with
// the real shot, effect and enemy pools. Random draws are checked by replaying them from the same
// seed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/effect/smoke.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy/model_set.h"
#include "game/enemy_ai/enemy_ai.h"
#include "tests/game/enemy_ai/enemy_ai_fixture.h"
#include "game/player/player_list.h"
#include "game/shell/save_data.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shot/beam.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

namespace {

constexpr f32 kPiF = 3.14159265f;

// Tests drive one record at a time. They either set stepTimer by hand and call EnemyAiStage4 for
// that single frame, or call Step repeatedly so that the record's own clock runs. Records are
// reached by table index, so once one is erased the later ones are found one place lower.
class Stage4Ai : public EnemyAiFixture {
 protected:
  void SetUp() override {
    StartStage(4, 0, nullptr, nullptr);
    // These fields are set after StartStage so that the numbers the tests expect hold. The half
    // height of 240, for example, puts the limit for falling parts at -(240 + 200) = -440.
    gPlayState.difficulty = 0;
    gPlayState.frameIndex = 0;
    gPlayState.arenaHalfWidth = 320.0f;
    gPlayState.arenaHalfHeight = 240.0f;
    gModelSetTable.idCounter = 100;
    PlayerRecord she{};
    she.id = ManualPlayerId;
    she.hittable = 1;
    // Both flags start at 1 so that the death test can see them drop to 0, and see that only
    // hittable comes back.
    she.comboClock = 1;
    PlayerList.push_back(she);
  }
  static PlayerRecord& She() { return PlayerList[0]; }
  // One call, then what EnemyUpdate does for a record that stays.
  static i32 Step(i32 i) {
    i32 r = EnemyAiStage4(i);
    // A record that was erased returns i - 1, which is -1 for index 0. Index i may then name the
    // next record or none, so the timers are advanced only when the call returned i itself.
    if (r == i) {
      E(i).stepTimer += 1;
      E(i).age += 1;
    }
    return r;
  }
  // Lists the values of stepTimer, from first to last inclusive, on which the pool grew. The timer
  // is written anew on each pass, so changes the call makes to it do not carry over. A frame that
  // adds several shots is listed once, so the result counts firing frames and not shots.
  template <typename T>
  static std::vector<i32> Frames(const std::vector<T>& pool, i32 index, i32 first, i32 last) {
    std::vector<i32> frames;
    for (i32 t = first; t <= last; ++t) {
      E(index).stepTimer = t;
      size_t before = pool.size();
      EnemyAiStage4(index);
      if (pool.size() != before) frames.push_back(t);
    }
    return frames;
  }
  // The generator's state before each draw from `from` until it stands at `to`.
  static std::vector<u32> DrawStates(u32 from, u32 to) {
    // Replays the generator from one state until it meets the other. Equal states give an empty
    // list, and the limit of 100000 ends the walk if the target is never met.
    std::vector<u32> states;
    CrtSrand(from);
    while (CrtRandState() != to && states.size() < 100000) {
      states.push_back(CrtRandState());
      CrtRand();
    }
    // Leaves the generator at `to`, where the tested code had left it when a test passes the
    // current state, so the replay does not disturb later draws.
    CrtSrand(to);
    return states;
  }
  // The float GetRandomFloat gives from that state.
  static f32 DrawAt(u32 state, f32 lo, f32 hi) {
    // The current state is saved and put back, so candidate states can be tried in any number
    // without moving the generator.
    const u32 keep = CrtRandState();
    CrtSrand(state);
    f32 v = GetRandomFloat(lo, hi);
    CrtSrand(keep);
    return v;
  }
  static i32 CountEffects(i32 type) {
    i32 n = 0;
    for (const EffectRecord& fx : EffectList) n += fx.type == type ? 1 : 0;
    return n;
  }
  // The serpent as the create function chains it: head, neck, then segment and joint in turn,
  // the tail last; each the parent of the next.
  static void Serpent() {
    const i32 kinds[12] = {500, 501, 504, 503, 504, 503, 504, 503, 504, 503, 504, 502};
    for (i32 k = 0; k < 12; ++k) {
      const i32 kind = kinds[k];
      // On an empty table the index equals k: the head is 0, the neck 1, the segments 2, 4, 6, 8
      // and 10, the joints 3, 5, 7 and 9, and the tail 11. Tests use these indexes directly. The
      // neck gets routine 0, unlike the others, whose routine equals their kind.
      i32 i = Add(200 + k, kind == 501 ? 0 : kind, kind, k == 0 ? -1 : 200 + k - 1);
      E(i).hittable = (kind == 504 || kind == 503) ? 1 : 0;
      E(i).motion = (kind == 504 || kind == 503) ? 2 : 0;
    }
    // A subStep of -1 means that no pattern has been taken yet, so the head's first call enters
    // the first one of its row.
    E(0).subStep = -1;
    E(0).position[0] = E(0).position[1] = -1000.0f;
  }
};

// ---- The serpent's patterns --------------------------------------------------------------------

TEST_F(Stage4Ai, SerpentHeadCyclesItsRowWithItsLegsAndLag) {
  struct Case {
    u32 difficulty;
    std::vector<i32> patterns;
  };
  const Case cases[] = {
      {0, {500, 600, 300, 400, 100, 200, 500, 600}},
      {1, {500, 600, 300, 400, 100, 200, 500, 600}},
      {2, {500, 600, 300, 400, 100, 200, 100, 200, 100}},  // the row's first entry comes from step 0
  };
  // Where the head must stand when it enters a pattern, and how many calls pass from that entry to
  // the next one.
  struct Entry {
    i32 pattern;
    f32 x, y, angle;
    i32 calls;
  };
  const Entry entries[] = {
      {100, 0.0f, -400.0f, kPiF / 2.0f, 625},   {200, 0.0f, 400.0f, -kPiF / 2.0f, 625},
      {300, 400.0f, -200.0f, 2.3561945f, 725},  {400, -400.0f, 200.0f, -0.7853982f, 725},
      {500, -400.0f, 200.0f, 0.0f, 707},        {600, 400.0f, -200.0f, kPiF, 707},
  };
  for (const Case& c : cases) {
    Clear();
    PlayerRecord she{};
    she.id = ManualPlayerId;
    PlayerList.push_back(she);
    gPlayState.difficulty = c.difficulty;
    Serpent();
    std::vector<i32> seen;
    i32 lastChange = 0;
    i32 call = 0;
    // The limit only guards against a head that stops changing. At difficulty 0 the eighth entry
    // comes at call 1 + 707 + 707 + 725 + 725 + 625 + 625 + 707 = 4822, and at difficulty 2 the
    // ninth comes at 5365.
    while (seen.size() < c.patterns.size() && call < 10000) {
      const i32 before = E(0).subStep;
      // Read before the call, which overwrites both fields. The first call starts from subStep -1
      // and so has no finished pattern to measure.
      const bool ends = before != -1 && E(0).stepTimer > 0;
      Step(0);
      ++call;
      BeamList.clear();
      LaserList.clear();
      EffectList.clear();
      if (E(0).stepTimer != 1) continue;  // a change leaves the timer at 0, counted to 1
      if (ends) {
        const Entry* done = nullptr;
        for (const Entry& x : entries)
          if (x.pattern == before) done = &x;
        ASSERT_NE(done, nullptr);
        // The length is the distance between two entries: pattern 500 is entered on call 1 and 600
        // on call 708, which gives 707.
        EXPECT_EQ(call - lastChange, done->calls) << "pattern " << before;
        EXPECT_EQ(E(2).speed, 0.0f) << "no part moves on the frame a pattern ends";
      }
      lastChange = call;
      seen.push_back(E(0).subStep);
      for (const Entry& x : entries) {
        if (x.pattern != E(0).subStep) continue;
        EXPECT_EQ(E(0).position[0], x.x);
        EXPECT_EQ(E(0).position[1], x.y);
        EXPECT_FLOAT_EQ(E(0).angle, x.angle);
        EXPECT_EQ(E(0).heading, E(0).angle);
        EXPECT_EQ(E(0).speed, 0.0f);
      }
    }
    EXPECT_EQ(seen, c.patterns) << "difficulty " << c.difficulty;
    EXPECT_EQ(E(0).routine, 500) << "whole segments keep it alive";
  }
}

TEST_F(Stage4Ai, SerpentLagFollowsTheLegs) {
  Serpent();
  // Pattern 100 from its entry: the lag the body gets on given calls.
  struct Probe {
    i32 call;
    f32 lag;
  };
  const Probe probes[] = {{1, 1.0f}, {5, 1.0f}, {40, 1.0f}, {100, 12.0f}, {300, 10000.0f}, {450, 20.0f}};
  gPlayState.difficulty = 2;
  E(0).step = 24;  // the HARD row's 100
  i32 call = 0;
  // The call count runs on from one probe to the next, so the probes must stay in rising order of
  // call.
  for (const Probe& p : probes) {
    while (call < p.call) {
      Step(0);
      ++call;
      BeamList.clear();
      LaserList.clear();
    }
    // The 20 marks the probe whose lag depends on the head's speed and is not itself the expected
    // value. The lag is 20 at speed 3 and loses 2 for each unit above it, so a head speed of 5
    // would give 16.
    if (p.lag == 20.0f)
      EXPECT_NEAR(E(2).speed, 20.0f - 2.0f * (E(0).speed - 3.0f), 1e-4f) << p.call;
    else
      EXPECT_EQ(E(2).speed, p.lag) << "call " << p.call;
    for (i32 k = 2; k < 12; ++k) EXPECT_EQ(E(k).speed, E(2).speed) << "every part gets the same lag";
    EXPECT_EQ(E(1).speed, 0.0f) << "the neck is not a lagging part";
  }
}

// ---- The serpent's weapons ----------------------------------------------------------------------

TEST_F(Stage4Ai, SerpentRingsAndLasersByDifficulty) {
  // The bounds from and to are stepTimer values, both included. n is the number of beams in one
  // ring and has no effect in rows that expect no ring.
  struct Case {
    u32 difficulty;
    i32 pattern, from, to;
    std::vector<i32> rings;
    i32 n;
    std::vector<i32> lasers;
  };
  const Case cases[] = {
      {0, 100, 3000, 3200, {3150}, 32, {}},
      {0, 500, 5000, 5200, {5150}, 32, {}},
      {0, 500, 3000, 3050, {}, 32, {}},  // a ring frame of the other patterns only
      {1, 300, 3000, 3200, {3050, 3150}, 36, {3100}},
      {1, 600, 5000, 5200, {5050, 5150}, 36, {5100}},
      {2, 200, 3000, 3200, {3050, 3150}, 40, {3050, 3100}},
      {2, 500, 5000, 5200, {5050, 5150}, 40, {5050, 5100}},
      {3, 100, 3000, 3200, {}, 0, {}},
  };
  for (const Case& c : cases) {
    Clear();
    PlayerRecord she{};
    she.id = ManualPlayerId;
    PlayerList.push_back(she);
    gPlayState.difficulty = c.difficulty;
    i32 head = Add(200, 500, 500);
    i32 whole = Add(201, 504, 504, 200);
    i32 broken = Add(202, 504, 504, 201);
    E(whole).hittable = 1;
    E(whole).position[0] = 30.0f;
    E(whole).heading = 0.5f;
    // Step 99 marks a segment as broken. In the same frames it answers with lasers where the whole
    // segment sends rings, so one table shows both weapons at once.
    E(broken).step = 99;
    E(broken).angle = 0.25f;
    E(head).subStep = c.pattern;
    std::vector<i32> rings, lasers;
    for (i32 t = c.from; t <= c.to; ++t) {
      ReopenSounds();
      E(head).stepTimer = t;
      size_t beams = BeamList.size(), lines = LaserList.size();
      // Kept from before the call so that every draw made during it can be replayed when lasers
      // appear.
      const u32 seed = CrtRandState();
      EnemyAiStage4(head);
      const bool fired = BeamList.size() != beams || LaserList.size() != lines;
      EXPECT_EQ(Played(31), fired) << "t " << t;
      if (BeamList.size() != beams) {
        rings.push_back(t);
        ASSERT_EQ(BeamList.size() - beams, (size_t)c.n) << "only the whole segment rings";
        for (size_t k = beams; k < BeamList.size(); ++k) {
          EXPECT_EQ(BeamList[k].type, 4500);
          EXPECT_EQ(BeamList[k].owner, 201u);
          EXPECT_EQ(BeamList[k].position.x, 30.0f);
        }
        // The first beam is at k = -N/2, for example -16 * 2 pi / 32 = -pi. The segment's heading
        // of 0.5 is not added to the ring; the effect that goes with it takes that heading.
        EXPECT_NEAR(BeamList[beams].heading, -kPiF, 1e-5f) << "from k = -N/2";
        EXPECT_EQ(EffectList.back().type, 122);
        EXPECT_EQ(EffectList.back().angle, 0.5f);
      }
      if (LaserList.size() != lines) {
        lasers.push_back(t);
        ASSERT_EQ(LaserList.size() - lines, 4u) << "four from the broken segment";
        // Four draws in a row, one before each laser, wherever the ring's effects drew.
        const std::vector<u32> states = DrawStates(seed, CrtRandState());
        const f32 sides[4] = {kPiF / 2.0f, -kPiF / 2.0f, kPiF / 2.0f, -kPiF / 2.0f};
        bool matched = false;
        // Effects may draw in the same call, so the place of the lasers' draws is unknown. Each
        // run of four consecutive states is tried, and one run must give all four angles exactly:
        // the segment's 0.25, a quarter turn to alternating sides, and a draw within 1.5 either
        // way.
        for (size_t j = 0; j + 4 <= states.size() && !matched; ++j) {
          matched = true;
          for (i32 k = 0; k < 4 && matched; ++k)
            matched = LaserList[lines + (size_t)k].angle == 0.25f + sides[k] + DrawAt(states[j + (size_t)k], -1.5f, 1.5f);
        }
        EXPECT_TRUE(matched) << "a new draw before each laser, t " << t;
      }
    }
    EXPECT_EQ(rings, c.rings) << "difficulty " << c.difficulty << " pattern " << c.pattern;
    EXPECT_EQ(lasers, c.lasers) << "difficulty " << c.difficulty << " pattern " << c.pattern;
  }
}

// A segment that can't be hit launches missiles, with 200, 150 and 120 frames between launches at
// difficulties 0, 1 and 2, the first one frame short of a full interval (199, 149, 119). A
// hittable one puts up a field instead, at 399, 399 and 349 for the first time. Difficulty 3 does
// neither.
TEST_F(Stage4Ai, SegmentWeaponsOnTheirOwnClock) {
  struct Case {
    u32 difficulty;
    u8 hittable;
    std::vector<i32> frames;
  };
  const Case cases[] = {
      {0, 0, {199, 399, 599, 799}}, {0, 1, {399}},           {1, 0, {149, 299, 449, 599, 749}},
      {1, 1, {399, 799}},           {2, 0, {119, 239, 359, 479, 599, 719}}, {2, 1, {349, 699}},
      {3, 0, {}},                   {3, 1, {}},
  };
  for (const Case& c : cases) {
    Clear();
    gPlayState.difficulty = c.difficulty;
    Add(200, 500, 500);
    i32 s = Add(201, 504, 504, 200);
    E(s).hittable = c.hittable;
    E(s).speed = 1.0f;
    // Frames watches a single pool, so the segment's state decides which one: fields are effects,
    // launches are missiles.
    std::vector<i32> frames = c.hittable ? Frames(EffectList, s, 0, 800) : Frames(MissileList, s, 0, 800);
    EXPECT_EQ(frames, c.frames) << "difficulty " << c.difficulty << " hittable " << (int)c.hittable;
  }
  // The pair leaves on both sides; the field follows the segment.
  gPlayState.difficulty = 0;
  // The table is still that of the last case, with the head at 0 and the segment at 1. Making the
  // segment unhittable at t = 199 brings the first missile launch of difficulty 0.
  ReopenSounds();
  E(1).hittable = 0;
  E(1).stepTimer = 199;
  MissileList.clear();
  EnemyAiStage4(1);
  ASSERT_EQ(MissileList.size(), 2u);
  EXPECT_EQ(MissileList[0].type, 4500);
  EXPECT_TRUE(Played(16));
}

// ---- The serpent's death ------------------------------------------------------------------------

TEST_F(Stage4Ai, SerpentDiesOnceNoSegmentIsWholeAndFallsApart) {
  Serpent();
  // A record outside the serpent, at index 12. Its timer of 77 shows that the death resets the
  // clock of the whole table, while its routine must stay 100.
  i32 other = Add(900, 100, 100);
  E(other).stepTimer = 77;
  E(0).subStep = 100;
  E(0).stepTimer = 500;
  const i32 segments[5] = {2, 4, 6, 8, 10};
  for (i32 k = 0; k < 4; ++k) E(segments[k]).step = 99;
  EnemyAiStage4(0);
  EXPECT_EQ(E(0).routine, 500) << "four broken segments change only their weapons";
  Vector3 at{0.0f, 0.0f, 0.0f};
  // A missile of the type the segments launch is in flight when the last segment breaks, so the
  // empty list checked below proves that the death removes it.
  ASSERT_GE(MissileCreate(at, 4500, kPiF, 205, 2), 0);
  E(segments[4]).step = 99;
  log_.clear();
  // Called directly and not through Step, which would count the head's reset timer on to 1 and
  // spoil the check that every timer is 0.
  EnemyAiStage4(0);
  struct Expect {
    i32 index, routine;
  };
  const Expect after[] = {{0, 509}, {1, 0}, {2, 99}, {3, 99}, {11, 99}, {12, 100}};
  for (const Expect& x : after) EXPECT_EQ(E(x.index).routine, x.routine) << x.index;
  for (const EnemyRecord& e : EnemyTable) EXPECT_EQ(e.stepTimer, 0) << "every record: " << e.uniqueId;
  for (i32 j : {3, 5, 7, 9}) EXPECT_EQ(E(j).hittable, 0);
  EXPECT_TRUE(MissileList.empty());
  EXPECT_NE(log_.find("●特定ミサイルの破壊－開始"), std::string::npos);
  EXPECT_NE(log_.find("●特定ミサイルの破壊－完了"), std::string::npos);
  EXPECT_EQ(She().hittable, 0);
  EXPECT_EQ(She().comboClock, 0);

  // The run from t = 1 to 199, then its last call: the draws in order.
  SeedRandom(4242);
  for (i32 t = 0; t < 200; ++t) {
    ReopenSounds();
    EnemyAiStage4(0);
    E(0).stepTimer += 1;
  }
  const u32 runState = CrtRandState();
  // Each flame's angle is a draw of (-pi, pi) and its rate a later draw of (1, 3), flame after
  // flame in order (the services' own draws may fall between).
  const std::vector<u32> states = DrawStates(4242, runState);
  // The position j only moves forward through the replayed draws. A flame whose values were drawn
  // out of order would therefore run j to the end of the list and fail.
  size_t j = 0;
  i32 flames = 0;
  for (const EffectRecord& fx : EffectList) {
    if (fx.type != 51) continue;
    ++flames;
    while (j < states.size() && DrawAt(states[j], -kPiF, kPiF) != fx.angle) ++j;
    ASSERT_LT(j, states.size()) << "flame " << flames << "'s angle";
    while (j < states.size() && DrawAt(states[j], 1.0f, 3.0f) != fx.rate) ++j;
    ASSERT_LT(j, states.size()) << "flame " << flames << "'s rate after its angle";
  }
  // The count fits one flame every fifth frame: (145 - 15) / 5 + 1 = 27. The 31 effects below
  // follow in the same way from (165 - 15) / 5 + 1.
  EXPECT_EQ(flames, 27) << "t = 15 to 145";
  EXPECT_EQ(CountEffects(903), 31) << "t = 15 to 165";
  EXPECT_EQ(ParticleList.size(), 3u * 159u) << "three a frame, t = 11 to 169";
  EXPECT_EQ(CountEffects(911), 1);
  for (const EffectRecord& fx : EffectList) {
    if (fx.type == 911) {
      EXPECT_EQ(fx.rate, 0.005f);
    }
  }
  EXPECT_EQ(gBlur.active, 1);

  const u32 beforeLast = CrtRandState();
  // The timer now stands at 200. The head was at index 0, so its removal returns -1 and moves
  // every other record down by one.
  EXPECT_EQ(EnemyAiStage4(0), -1) << "the head erases itself";
  EXPECT_EQ(She().hittable, 1);
  EXPECT_EQ(She().comboClock, 0) << "the combo clock stays held";
  // The parts' draws are the call's last: heading, then speed, part after part in table order.
  const std::vector<u32> last = DrawStates(beforeLast, CrtRandState());
  // Eleven parts are left: the neck, five segments, four joints and the tail. Two draws each make
  // 22, taken from the end of the list because other draws may come first in the call.
  ASSERT_GE(last.size(), 22u);
  size_t next = last.size() - 22;
  for (const EnemyRecord& e : EnemyTable) {
    if (e.kind < 501 || e.kind > 504) {
      EXPECT_EQ(e.routine, 100);
      continue;
    }
    EXPECT_EQ(e.routine, 590);
    // The range runs from pi / 5 to 4 pi / 5, or 36 to 144 degrees, so each part starts off
    // upward. Separate statements keep the heading's draw ahead of the speed's.
    f32 heading = DrawAt(last[next++], 0.6283185f, 2.5132742f);
    f32 speed = DrawAt(last[next++], 3.0f, 6.0f);
    EXPECT_EQ(e.heading, heading) << "heading drawn before speed: " << e.uniqueId;
    EXPECT_EQ(e.speed, speed) << e.uniqueId;
  }
}

TEST_F(Stage4Ai, FallingPartSinksSpinsAndLeavesBelowTheArena) {
  i32 p = Add(300, 590, 504);
  E(p).heading = kPiF / 2.0f;
  E(p).speed = 2.0f;  // at the floor: the rise is 2 a frame throughout
  for (i32 t = 0; t <= 100; ++t) Step(p);
  // Each call rises by 2 and sinks by 0.075 * t. Over t = 0 to 100 the timers add up to 5050, so
  // the height is 202 - 378.75 = -176.75, still well above the limit.
  EXPECT_NEAR(E(p).position[1], 101 * 2.0f - 0.075f * 5050.0f, 0.05f);
  EXPECT_EQ(SmokeList.size(), 51u) << "a puff on every even frame";
  E(p).stepTimer = 0;
  E(p).heading = -kPiF / 2.0f;
  // The timer stays at 0 with direct calls, so nothing is added to the 2 a frame downward: the
  // first call reaches -439 and stays, the second reaches -441, past -440, and erases the record.
  E(p).position[1] = -437.0f;
  EXPECT_EQ(EnemyAiStage4(p), p) << "still above -(240 + 200)";
  EXPECT_EQ(EnemyAiStage4(p), p - 1);
  EXPECT_TRUE(EnemyTable.empty());
}

// ---- The uro train ------------------------------------------------------------------------------

TEST_F(Stage4Ai, TrainLeaderRingsFromEverySegment) {
  struct Case {
    u32 difficulty;
    i32 n;
  };
  const Case cases[] = {{0, 24}, {1, 32}, {2, 36}, {3, 0}};
  for (const Case& c : cases) {
    Clear();
    gPlayState.difficulty = c.difficulty;
    i32 seg = Add(100, 550, 504);
    i32 waiting = Add(101, 550, 504);
    i32 serpents = Add(102, 504, 504);  // a serpent's segment counts as well
    i32 lead = Add(105, 550, 501);
    E(seg).stepTimer = 10;
    // A segment still waiting on a negative timer rings too, as does one that can't be hit, so
    // each case expects three rings: 3 * 24 = 72 beams at difficulty 0.
    E(waiting).stepTimer = -30;
    E(serpents).hittable = 0;
    E(lead).stepTimer = 150;
    E(lead).speed = 4.0f;
    ReopenSounds();
    EnemyAiStage4(lead);
    EXPECT_EQ(BeamList.size(), (size_t)(3 * c.n)) << "difficulty " << c.difficulty;
    EXPECT_EQ(CountEffects(122), c.n ? 3 : 0);
    EXPECT_TRUE(Played(31)) << "the sound plays at every difficulty";
  }
}

TEST_F(Stage4Ai, TrainRecordWaitsTravelsPutsUpItsFieldAndLeaves) {
  struct Case {
    i32 routine, field;
  };
  const Case cases[] = {{550, 15}, {565, 40}};
  for (const Case& c : cases) {
    Clear();
    i32 s = Add(100, c.routine, 504);
    // From -2, two calls only wait and count the timer up to 0, so the loop below begins with the
    // first frame of travel.
    E(s).stepTimer = -2;
    E(s).speed = 4.0f;
    E(s).hittable = 1;
    Step(s);
    EXPECT_EQ(E(s).hittable, 0);
    EXPECT_EQ(E(s).position[0], 0.0f) << "waits where it is";
    Step(s);
    std::vector<i32> fields;
    i32 r = 0;
    for (i32 guard = 0; guard < 600 && r == 0; ++guard) {
      // Read before the call, because the record can no longer be read once it has been erased.
      const i32 t = E(s).stepTimer;
      size_t before = EffectList.size();
      r = Step(s);
      if (EffectList.size() != before) fields.push_back(t);
      if (r == 0) {
        EXPECT_EQ(E(s).hittable, 1);
      } else {
        EXPECT_EQ(t, 500) << "erased after 500 frames of travel";
      }
    }
    EXPECT_EQ(r, -1);
    EXPECT_EQ(fields, std::vector<i32>{c.field});
  }
}

// ---- The kraken ---------------------------------------------------------------------------------

TEST_F(Stage4Ai, KrakenSurgesThreeTimesThenTurns) {
  gPlayState.difficulty = 3;  // no fans
  i32 k = Add(100, 400, 400);
  // The kraken needs a pod that can be hit, or it would switch to routine 495 as it does at the
  // end of this test.
  Add(101, 450, 405, 100);
  E(1).hittable = 1;
  E(k).subStep = 100;
  E(k).speed = 3.0f;
  E(k).heading = E(k).angle = kPiF / 4.0f;
  She().position = {500.0f, 500.0f, 0.0f};
  std::vector<i32> resets;
  i32 call = 0;
  while (E(k).subStep == 100 && call < 400) {
    f32 x = E(k).position[0];
    Step(k);
    ++call;
    // A surge ends with the speed back at 3. That happens at calls 80 and 160 while the kraken is
    // still in 100; the third surge ends at 240 by changing subStep, so it is not listed as a
    // reset.
    if (E(k).speed == 3.0f && E(k).subStep == 100) {
      resets.push_back(call);
      EXPECT_NE(E(k).position[0], x) << "a reset below the third still moves";
    }
  }
  EXPECT_EQ(resets, (std::vector<i32>{80, 160}));
  EXPECT_EQ(call, 240);
  i32 turning = 0;
  f32 x = E(k).position[0];
  while (E(k).subStep == 200 && turning < 200) {
    Step(k);
    ++turning;
  }
  EXPECT_EQ(turning, 101);
  EXPECT_EQ(E(k).position[0], x) << "it turns in place";
  EXPECT_EQ(E(k).speed, 3.0f);
  EXPECT_EQ(E(k).angle, E(k).heading);

  // Pods lost: not hittable counts as lost.
  E(1).hittable = 0;
  EnemyAiStage4(k);
  EXPECT_EQ(E(k).routine, 495);
}

TEST_F(Stage4Ai, KrakenFansByDifficulty) {
  struct Case {
    u32 difficulty;
    i32 first, last, shots;
    f32 startAngle;
  };
  // The shots column counts firing frames, not beams. A start angle of 0 means that the angle is
  // not checked in that row.
  const Case cases[] = {
      {0, 0, 349, 18, -0.5f}, {1, 0, 299, 22, -0.5f}, {2, 0, 249, 30, -0.75f}, {2, 250, 499, 28, 0.0f},
      {3, 0, 349, 0, 0.0f},
  };
  for (const Case& c : cases) {
    Clear();
    gPlayState.difficulty = c.difficulty;
    i32 k = Add(100, 400, 400);
    Add(101, 450, 405, 100);
    E(1).hittable = 1;
    E(k).subStep = 200;
    std::vector<i32> frames = Frames(BeamList, k, c.first, c.last);
    EXPECT_EQ((i32)frames.size(), c.shots) << "difficulty " << c.difficulty << " from " << c.first;
    if (c.shots && c.startAngle != 0.0f) {
      EXPECT_NEAR(BeamList[0].heading, c.startAngle, 1e-5f);
    }
  }
}

TEST_F(Stage4Ai, PodLaunchesBackwardTowardWhereTheHeroineWas) {
  gPlayState.difficulty = 0;
  i32 pod = Add(101, 451, 405);
  E(pod).angle = 0.0f;
  She().position = {0.0f, 100.0f, 0.0f};
  // Launches come 150 frames apart, starting at t = 10.
  EXPECT_EQ(Frames(MissileList, pod, 0, 320), (std::vector<i32>{10, 160, 310}));
  SeedRandom(7);
  E(pod).stepTimer = 10;
  MissileList.clear();
  EnemyAiStage4(pod);
  CrtSrand(7);
  f32 spread = GetRandomFloat(-0.5f, 0.5f);
  ASSERT_EQ(MissileList.size(), 1u);
  EXPECT_EQ(MissileList[0].type, 4400);
  // Both sides are wrapped because pi plus a positive spread passes pi: a spread of 0.3 gives
  // 3.44, the same direction as -2.84.
  EXPECT_NEAR(AngleWrapped(MissileList[0].heading), AngleWrapped(kPiF + spread), 1e-5f);
  // The heroine stands straight above the pod, at (0, 100) from the origin, so the stored
  // direction is pi / 2 whatever the spread of the launch.
  EXPECT_FLOAT_EQ(MissileList[0].workValue2, kPiF / 2.0f);
}

TEST_F(Stage4Ai, ShotDownKrakenExplodesAtItsTimer151) {
  i32 k = Add(100, 490, 400);
  i32 r = k;
  i32 calls = 0;
  while (r == k && calls < 300) {
    r = Step(k);
    ++calls;
  }
  // The timer starts at 0, so call 152 is the one made at timer 151.
  EXPECT_EQ(calls, 152);
  EXPECT_EQ(CountEffects(50), 10);
  EXPECT_EQ(SmokeList.size(), 152u + 5u);
}

// ---- Wisps --------------------------------------------------------------------------------------

TEST_F(Stage4Ai, WispVolleysByDifficulty) {
  struct Case {
    u32 difficulty;
    std::vector<i32> frames;
    size_t beams;
  };
  // At difficulties 0 and 1 a volley is three single beams 4 frames apart, starting every 60 or 40
  // frames. At difficulty 2 the three leave together, so three firing frames still give 9 beams.
  const Case cases[] = {
      {0, {50, 54, 58, 110, 114, 118}, 6},
      {1, {30, 34, 38, 70, 74, 78, 110, 114, 118}, 9},
      {2, {30, 70, 110}, 9},
      {3, {}, 0},
  };
  for (const Case& c : cases) {
    Clear();
    PlayerRecord she{};
    she.id = ManualPlayerId;
    PlayerList.push_back(she);
    gPlayState.difficulty = c.difficulty;
    i32 w = Add(100, 3100, 3100);
    E(w).subStep = 200;
    E(w).speed = 3.0f;
    std::vector<i32> frames;
    for (i32 t = 0; t < 120; ++t) {
      E(w).stepTimer = t;
      size_t before = BeamList.size();
      EnemyAiStage4(w);
      if (BeamList.size() != before) frames.push_back(t);
    }
    EXPECT_EQ(frames, c.frames) << "difficulty " << c.difficulty;
    EXPECT_EQ(BeamList.size(), c.beams);
  }
}

TEST_F(Stage4Ai, TrioBreaksWhenAWispIsGone) {
  i32 anchor = Add(100, 300, 300);
  E(anchor).speed = 200.0f;
  E(anchor).angle = 0.5f;
  i32 w[3];
  for (i32 k = 0; k < 3; ++k) {
    w[k] = Add(101 + k, 350, 310, 100);
    E(w[k]).subStep = 100;
  }
  // The gap in x is 100, so the anchor moves 1 toward her; the gap in y is 0.5, below 1, so y
  // stays as it is.
  She().position = {100.0f, -0.5f, 0.0f};
  E(anchor).stepTimer = 50;
  EnemyAiStage4(anchor);
  EXPECT_EQ(CountEffects(4300), 1);
  EXPECT_NEAR(E(w[0]).pivotOffset[1], 200.0f, 1e-3f) << "the first wisp at 90 degrees";
  // The second wisp is 120 degrees further on, at 210: 200 * cos(210) = -173.205. The anchor's own
  // angle of 0.5 does not enter into the offsets.
  EXPECT_NEAR(E(w[1]).pivotOffset[0], -173.205f, 1e-2f);
  EXPECT_EQ(E(anchor).position[0], 1.0f);
  EXPECT_EQ(E(anchor).position[1], 0.0f) << "a gap below 1 leaves it";
  // The anchor's speed serves as the radius of the ring. This call placed the wisps at 200 and
  // then shrank the radius by 0.25.
  EXPECT_EQ(E(anchor).speed, 199.75f);
  const f32 ring = E(anchor).angle;

  // One wisp destroyed: the anchor frees the two others and goes.
  EnemyTable.erase(EnemyTable.begin() + w[1]);
  EXPECT_EQ(EnemyAiStage4(anchor), anchor - 1);
  ASSERT_EQ(EnemyTable.size(), 2u);
  EXPECT_EQ(E(0).parentId, -1);
  EXPECT_EQ(E(1).parentId, -1);
  EXPECT_EQ(E(0).angle, ring);
  // Freed wisps take their angles by their place among those left, 120 degrees apart, plus the
  // ring's angle. The wisp that was third is now second and so gets 2.0943952.
  EXPECT_EQ(E(1).angle, 2.0943952f + ring);

  // A freed wisp goes free at once and bursts at free t = 301.
  i32 calls = 0;
  i32 r = 0;
  while (r == 0 && calls < 400) {
    ReopenSounds();
    r = Step(0);
    ++calls;
  }
  EXPECT_EQ(calls, 1 + 301) << "the freeing call, then t = 1 to 301";
  EXPECT_EQ(CountEffects(4310), 1);
  EXPECT_TRUE(Played(14));
}

TEST_F(Stage4Ai, AnchorListHoldsThreeAndTalkHoldsTheTrio) {
  i32 anchor = Add(100, 300, 300);
  for (i32 k = 0; k < 5; ++k) Add(101 + k, 350, 310, 100);
  EXPECT_EQ(EnemyAiStage4(anchor), -1) << "not exactly three: the ring breaks";
  i32 freed = 0;
  for (const EnemyRecord& e : EnemyTable) freed += e.parentId == -1 ? 1 : 0;
  EXPECT_EQ(freed, 3) << "the list holds three";

  Clear();
  PlayerRecord she{};
  she.id = ManualPlayerId;
  PlayerList.push_back(she);
  gPlayState.difficulty = 0;
  i32 w = Add(101, 350, 310, 100);
  E(w).subStep = 100;
  g_talk.active = 1;
  EXPECT_TRUE(Frames(BeamList, w, 350, 480).empty());
  g_talk.active = 0;
  EXPECT_EQ(Frames(BeamList, w, 350, 480), (std::vector<i32>{410, 414, 418, 470, 474, 478}));
}

TEST_F(Stage4Ai, BossWispUnfoldsHuntsAndBursts) {
  i32 w = Add(101, 3100, 3100);
  i32 v = Add(102, 3100, 3100);
  for (i32 i : {w, v}) {
    E(i).subStep = 100;
    E(i).scaleX = 0.0f;
  }
  i32 calls = 0;
  while (E(w).subStep == 100 && calls < 40) {
    Step(w);
    Step(v);
    ++calls;
  }
  EXPECT_EQ(calls, 20);
  EXPECT_EQ(E(w).aux, -1.0f);
  EXPECT_EQ(E(v).aux, 1.0f);
  EXPECT_EQ(E(w).speed, 7.5f);
  EXPECT_EQ(E(w).hittable, 1);
  // Swapping with an empty vector leaves no player at all, so She() must not be used from here on.
  std::vector<PlayerRecord>().swap(PlayerList);  // no heroine: it keeps its heading
  const f32 heading = E(w).heading;
  i32 r = w;
  calls = 0;
  f32 last = heading;
  while (r == w && calls < 400) {
    r = Step(w);
    ++calls;
    // Once the wisp has burst, its index names the other wisp, so the heading is taken only while
    // the record is still there.
    if (r == w) last = E(w).heading;
  }
  EXPECT_EQ(last, heading);
  EXPECT_EQ(calls, 200 + 6) << "hunting t = 1 to 200, bursting t = 1 to 6";
  EXPECT_EQ(CountEffects(4310), 1);
}

// ---- Dwarfs -------------------------------------------------------------------------------------

TEST_F(Stage4Ai, DwarfHopDrawsLengthThenTargetAndEndsOnIt) {
  struct Case {
    i32 routine;
    f32 x, y;
  };
  const Case cases[] = {{110, -100.0f, 50.0f}, {110, 100.0f, -50.0f}, {100, 250.0f, 50.0f}};
  for (const Case& c : cases) {
    Clear();
    i32 d = Add(100, c.routine, 100);
    E(d).step = 100;
    E(d).stepTimer = 1;
    E(d).age = 1;
    E(d).position[0] = c.x;
    E(d).position[1] = c.y;
    SeedRandom(99);
    CrtSrand(99);
    // The expected values are drawn in the order the hop uses: length, then x, then y. Changing
    // this order would give each value the wrong draw.
    const i32 n = GetRandomInt(0, 50) + 100;
    f32 tx = c.routine == 110 ? GetRandomFloat(200.0f, 300.0f) : GetRandomFloat(-200.0f, -300.0f);
    // Routine 110 aims for the side it is already on: from x = -100 the target lies between -300
    // and -200. Routine 100 aims for the left side even from x = 250. In both, the target's y lies
    // in the other half of the arena.
    if (c.routine == 110 && c.x < 0.0f) tx = -tx;
    f32 ty = GetRandomFloat(0.0f, 200.0f);
    if (c.y > 0.0f) ty = -ty;
    // The same seed again, so the hop's first call makes the very draws replayed above.
    SeedRandom(99);
    i32 calls = 0;
    while (E(d).step == 100 && calls < 300) {
      Step(d);
      ++calls;
    }
    EXPECT_EQ(calls, n + 1) << "the drawing call, then n moves";
    EXPECT_NEAR(E(d).position[0], tx, 0.05f) << c.routine;
    EXPECT_NEAR(E(d).position[1], ty, 0.05f) << c.routine;
    EXPECT_EQ(E(d).step, 200);
  }
}

TEST_F(Stage4Ai, DwarfGunBurstsAndKeepsQuietInTalks) {
  struct Case {
    u32 difficulty;
    std::vector<i32> frames;
  };
  // A burst is three shots 5 frames apart. Bursts start 320 frames apart at difficulty 0 and 160
  // apart at difficulty 1, the first at 124.
  const Case cases[] = {
      {0, {124, 129, 134, 444, 449, 454}},
      {1, {124, 129, 134, 284, 289, 294, 444, 449, 454}},
      {3, {}},
  };
  for (const Case& c : cases) {
    Clear();
    gPlayState.difficulty = c.difficulty;
    i32 g = Add(102, 150, 102);
    E(g).angle = kPiF / 2.0f;
    EXPECT_EQ(Frames(BeamList, g, 0, 460), c.frames) << "difficulty " << c.difficulty;
    EXPECT_EQ(MissileList.size(), c.frames.size());
  }
  BeamList.clear();
  Clear();
  gPlayState.difficulty = 0;
  i32 g = Add(102, 150, 102);
  E(g).position[1] = 10.0f;
  g_talk.active = 1;
  EXPECT_TRUE(Frames(BeamList, g, 0, 460).empty());
  g_talk.active = 0;
  E(g).stepTimer = 124;
  EnemyAiStage4(g);
  ASSERT_EQ(BeamList.size(), 1u);
  EXPECT_EQ(BeamList[0].type, 4100);
  EXPECT_NEAR(BeamList[0].position.y, -10.0f, 1e-5f) << "the muzzle 20 below at angle 0";
  EXPECT_EQ(EffectList.back().type, 104);
}

TEST_F(Stage4Ai, DwarfEntriesReachTheHop) {
  struct Case {
    i32 routine;
    f32 speed, x;
    i32 calls;
  };
  const Case cases[] = {{110, 11.0f, 0.0f, 97}, {120, 2.0f, -400.0f, 101}};
  for (const Case& c : cases) {
    Clear();
    i32 d = Add(100, c.routine, 100);
    E(d).speed = c.speed;
    E(d).position[0] = c.x;
    i32 calls = 0;
    while (E(d).step == 0 && calls < 300) {
      Step(d);
      ++calls;
    }
    EXPECT_EQ(calls, c.calls) << c.routine;
  }
  // The table still holds the last case, the slide: 101 calls at speed 2 move it 202, from -400 to
  // -198.
  EXPECT_NEAR(E(0).position[0], -198.0f, 1e-3f) << "the slide moves 202 toward the centre";
}

// ---- Blocks and markers -------------------------------------------------------------------------

TEST_F(Stage4Ai, ThrownBlocksBurstOnlyAfter100OutOfViewByTheirTest) {
  struct Case {
    i32 routine;
    f32 x, y;
    bool bursts;
  };
  // Routine 2110 looks at x alone and 2120 at y alone, while for 2130 and 2135 one coordinate out
  // of view is enough. A block in view by its own test stays for all 110 calls.
  const Case cases[] = {
      {2110, 0.0f, 1000.0f, false},  // x only
      {2110, 1000.0f, 0.0f, true},   {2120, 1000.0f, 0.0f, false}, {2120, 0.0f, 1000.0f, true},
      {2130, 0.0f, 1000.0f, true},   {2135, 1000.0f, 0.0f, true},  {2130, 0.0f, 0.0f, false},
  };
  for (const Case& c : cases) {
    Clear();
    i32 b = Add(100, c.routine, 2020);
    E(b).position[0] = c.x;
    E(b).position[1] = c.y;
    E(b).scaleY = 0.0f;
    i32 r = b;
    i32 calls = 0;
    while (r == b && calls < 110) {
      ReopenSounds();
      r = Step(b);
      ++calls;
    }
    EXPECT_EQ(r == b - 1, c.bursts) << c.routine << " at " << c.x << ", " << c.y;
    if (c.bursts) {
      EXPECT_EQ(calls, 102) << "at stepTimer 101";
      EXPECT_EQ(CountEffects(4910), 1);
      EXPECT_TRUE(Played(15));
    }
  }
}

TEST_F(Stage4Ai, CageBlockTurnsOnItsCentreAndDefeatBlocksBurstAfterTheNextCall) {
  i32 m = Add(100, 2000, 2000);
  E(m).position[0] = 50.0f;
  i32 b = Add(101, 2010, 2010, 100);
  E(b).scaleX = 2.0f;
  E(b).scaleY = 0.0f;
  E(b).jointOffset[0] = 40.0f;
  i32 calls = 0;
  while (E(b).scaleX != 1.0f && calls < 100) {
    Step(b);
    ++calls;
  }
  // Going from 2 to 1 takes 40 exact steps of 0.025, but rounding leaves the scale just above 1
  // after them. The next call brings it to exactly 1, which the loop's condition relies on.
  EXPECT_EQ(calls, 41) << "single-precision steps of 0.025";
  EXPECT_EQ(E(b).scaleY, 1.0f);
  EXPECT_NEAR(E(b).position[0], 50.0f + 40.0f * std::cos(E(b).angle), 1e-3f);
  // The block moves down to index 0 when its centre is removed, so the rest of the test uses E(0).
  EnemyTable.erase(EnemyTable.begin() + m);
  const f32 x = E(0).position[0];
  Step(0);
  EXPECT_EQ(E(0).position[0], x) << "with its centre gone it stands";

  E(0).routine = 2190;
  // The first call at timer 100 only makes the block unhittable; the next, at 101, erases it.
  E(0).stepTimer = 100;
  E(0).hittable = 1;
  EXPECT_EQ(Step(0), 0);
  EXPECT_EQ(E(0).hittable, 0);
  EXPECT_EQ(Step(0), -1);
}

TEST_F(Stage4Ai, MarkersFollowThenStayAndGo) {
  i32 boss = Add(BossUniqueId, 0, 4000);
  E(boss).position[0] = 77.0f;
  i32 m = Add(100, 2000, 2000);
  i32 n = Add(101, 2005, 2000);
  for (i32 t = 0; t < 45; ++t) {
    She().position = {(f32)t, 0.0f, 0.0f};
    Step(m);
    Step(n);
  }
  // She stands at x = t on each call, so the last position taken, at t = 39, stays while she walks
  // on to 44. The second marker follows the boss instead and holds 77.
  EXPECT_EQ(E(m).position[0], 39.0f) << "follows on its first 40 calls";
  EXPECT_EQ(E(n).position[0], 77.0f);
  E(m).stepTimer = E(n).stepTimer = 300;
  // The marker with the higher index goes first, so that its removal does not shift the other
  // one's index. At timer 300 each stays for one more call and is erased on the next.
  EXPECT_EQ(Step(n), n);
  EXPECT_EQ(Step(n), n - 1);
  EXPECT_EQ(Step(m), m);
  EXPECT_EQ(Step(m), m - 1);
}

TEST_F(Stage4Ai, UnknownRoutinesKeepTheirRecord) {
  for (i32 routine : {101, 501, 3000, 9999}) {
    Clear();
    i32 e = Add(100, routine, 100);
    EXPECT_EQ(EnemyAiStage4(e), e);
    EXPECT_EQ(E(e).routine, routine);
  }
}

}  // namespace
