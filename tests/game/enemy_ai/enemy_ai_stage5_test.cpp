// Stage 5's behaviours on a small table built the way the stage's create event makes each group,
// with the real shot and effect pools and the real walk. Random draws are checked by drawing them
// again from the generator's state before the call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/effect/effect.h"
#include "game/effect/particle.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_update.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/enemy_ai/enemy_ai_frame.h"
#include "game/player/player_list.h"
#include "game/shell/fade.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shell/mode3d.h"
#include "game/shell/save_data.h"
#include "game/shell/sound_effect.h"
#include "game/shell/talk.h"
#include "game/shot/beam.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"

#include "tests/game/enemy_ai/enemy_ai_fixture.h"

namespace {

// While this is true TestCreate adds no record and returns -1, which is how a test reaches the
// launch path where no carrier can be had. SetUp clears it, so a test that leaves it set cannot
// affect the next one.
bool gCreateFails = false;

// The reference points into the vector's storage, so it dies as soon as the table grows or loses a
// record. The tests therefore keep indices, or ids where records may be erased, and call E again
// for each access.
EnemyRecord& E(i32 i) { return EnemyTable[(size_t)i]; }

// The parent is given as a unique id, with -1 for a root, while the result is a table index. That
// index holds only until a record before it is erased.
i32 Append(i32 kind, i32 routine, i32 parent) {
  EnemyRecord e;
  EnemyRecordReset(&e);
  e.uniqueId = EnemyIssueUniqueId();
  e.kind = kind;
  e.routine = routine;
  e.parentId = parent;
  e.motion = parent == -1 ? -1 : 1;
  EnemyTable.push_back(e);
  return (i32)EnemyTable.size() - 1;
}

// The carrier of event 4100, as the stage makes it.
i32 TestCreate(i32 event) {
  // An event other than 4100 fails in the same way as a forced failure: -1 comes back and the
  // table is left untouched.
  if (event != 4100 || gCreateFails) return -1;
  const i32 c = Append(4100, 4100, -1);
  E(c).hp = E(c).maxHp = 9999;
  E(c).sizeClass = 1;
  E(c).edgeArrow = 1;
  E(c).hittable = 0;
  E(c).visible = 0;
  return c;
}

// Tests drive the behaviours in two ways. A direct call to EnemyAiStage5 leaves the step timer to
// the test, which sets it by hand, while EnemyUpdate walks the whole table and lets the timers
// run, so it suits checks of state changes and frame counts.
class Stage5AiTest : public EnemyAiFixture {
 protected:
  void SetUp() override {
    StartStage(5, 0, TestCreate, EnemyAiStage5);
    gCreateFails = false;
    gModelSetTable.idCounter = 100;
    // Half sizes about the origin, so the field is 640 by 480. The flyer's hop limits of 270, 140
    // and -190 lie 50, 100 and 50 inside its edges.
    gPlayState.arenaHalfWidth = 320.0f;
    gPlayState.arenaHalfHeight = 240.0f;
    AddHeroine(-100.0f, -150.0f);
    SeedRandom(55);
  }
  // Calls the behaviour at each stepTimer from first to last and lists the timers on which the
  // pool grew.
  template <typename Pool>
  static std::vector<i32> GrowFrames(const Pool& pool, i32 index, i32 first, i32 last) {
    // The timer is written before each call, so the frames tested do not depend on how the
    // behaviour or the walk moves it. A frame that adds several entries is listed once, and the
    // record must survive every call, since the same index is expected back.
    std::vector<i32> frames;
    for (i32 t = first; t <= last; ++t) {
      E(index).stepTimer = t;
      const size_t before = pool.size();
      EXPECT_EQ(EnemyAiStage5(index), index);
      if (pool.size() != before) frames.push_back(t);
    }
    return frames;
  }
  // The bouq group: core, turret, four arms, glow.
  static i32 Bouq(i32 coreRoutine, i32 turretRoutine) {
    // The order of the appends matters. In an empty table the core is 0, the turret 1, the arms 2
    // to 5 and the glow 6, and the Bouq tests use those numbers directly.
    const i32 core = Append(500, coreRoutine, -1);
    E(core).hp = E(core).maxHp = 3000;
    E(core).subStep = 100;
    E(core).scaleX = 0.5f;
    E(core).aux = 0.0125f;
    E(core).mirror = 0;
    const i32 id = E(core).uniqueId;
    const i32 turret = Append(501, turretRoutine, id);
    E(turret).subStep = 100;
    // The arms start on routine 0, which is idle. The core switches them to 520 when its attack
    // begins and back to 0 when it moves on.
    for (i32 k = 0; k < 4; ++k) Append(502, 0, id);
    const i32 glow = Append(503, 530, id);
    // Replaces the motion 1 that Append gives to a child.
    E(glow).motion = 2;
    E(glow).scaleY = 0.0f;
    return core;
  }
};

// The last value is included only if the steps land on it: Range(10, 20, 2) gives the six values
// 10 to 20, and Range(45, 195, 15) gives eleven. The step must be positive or the loop would not
// advance.
std::vector<i32> Range(i32 first, i32 last, i32 step) {
  std::vector<i32> out;
  for (i32 t = first; t <= last; t += step) out.push_back(t);
  return out;
}

// ---- Troll gunship ------------------------------------------------------------------------------

TEST_F(Stage5AiTest, GunshipRunsItsCycleHopsOnTargetAndCrosses) {
  gPlayState.difficulty = 3;  // no bullets: only the moves draw
  const i32 g = Append(100, 100, -1);
  E(g).position[0] = -400.0f;
  E(g).position[1] = 300.0f;
  E(g).speed = 2.0f;
  E(g).mirror = 0;
  // Neither 0.3 nor -0.3, so the angle check on the first frame passes only if the behaviour sets
  // the angle itself.
  E(g).angle = 1.0f;

  // The starting step is entered by hand and a length is added only when a step ends, so
  // lengths[i] is the time spent in steps[i] and the list stays one shorter.
  std::vector<i32> steps = {0};
  std::vector<i32> lengths;
  i32 since = 0;
  f32 tx = 0.0f, ty = 0.0f;
  for (i32 frame = 0; frame < 2200 && steps.size() < 11; ++frame) {
    const i32 step = E(g).step;
    // Read before the walk, because the walk changes both. After a step change the first frame is
    // seen with timer 1, and that is where a hop or crossing picks its target.
    const bool aiming = (step == 200 || step == 210 || step == 220 || step == 300) && E(g).stepTimer == 1;
    if (aiming) {
      // Draw the same target again: x from -300 to -200 turned to a side, y turned across.
      const u32 state = CrtRandState();
      const f32 x = E(g).position[0], y = E(g).position[1];
      tx = GetRandomFloat(-300.0f, -200.0f);
      // A hop stays on the gunship's own side and the crossing changes sides. From x = -198 a hop
      // aims between -300 and -200, while step 300 aims between 200 and 300.
      if (step == 300 ? x < 0.0f : x > 0.0f) tx = -tx;
      ty = GetRandomFloat(0.0f, 200.0f);
      if (y > 0.0f) ty = -ty;
      // Puts the generator back, so the behaviour draws the same two numbers during the walk.
      // Without this the predicted target would differ from the real one.
      CrtSrand(state);
    }
    EnemyUpdate();
    ++since;
    EXPECT_FLOAT_EQ(E(g).angle, E(g).mirror == 1 ? 0.3f : -0.3f) << "frame " << frame;
    if (E(g).step != step) {
      steps.push_back(E(g).step);
      lengths.push_back(since);
      since = 0;
      if (step == 0) {
        // The entry takes 101 frames at speed 2, so x goes from -400 to -400 + 202 = -198. In the
        // same frames y drops by 252.5, from 300 to 47.5.
        EXPECT_FLOAT_EQ(E(g).position[0], -198.0f);
        EXPECT_NEAR(E(g).position[1], 47.5f, 1e-3f);
      }
      if (step >= 200) {
        EXPECT_NEAR(E(g).position[0], tx, 0.05f) << "step " << step;
        EXPECT_NEAR(E(g).position[1], ty, 0.05f) << "step " << step;
      }
      if (step == 300) {
        EXPECT_EQ(E(g).mirror, 1);
      }
    }
  }
  // These two must stop the test on failure, since the comparisons below step ten and nine places
  // into the lists. The nine checked steps add up to 755 frames, well under the loop's limit of
  // 2200.
  ASSERT_GE(steps.size(), 10u);
  ASSERT_GE(lengths.size(), 9u);
  EXPECT_EQ(std::vector<i32>(steps.begin(), steps.begin() + 10),
            (std::vector<i32>{0, 100, 200, 110, 210, 120, 220, 130, 300, 100}));
  // Entry 101 frames (t 0 to 100), volleys 50 (t 1 to 50), hops 101 (the aim frame and 100
  // moves), the crossing 151.
  EXPECT_EQ(std::vector<i32>(lengths.begin(), lengths.begin() + 9),
            (std::vector<i32>{101, 50, 101, 50, 101, 50, 101, 50, 151}));
  // Confirms what the replayed targets depend on: at difficulty 3 no beam was made in the whole
  // run.
  EXPECT_TRUE(BeamList.empty());
}

TEST_F(Stage5AiTest, GunshipVolleysByDifficulty) {
  struct Case {
    u32 difficulty;
    u8 mirror;
    std::vector<i32> frames;
    // The largest angle by which a beam may stray to either side of its base heading.
    f32 spread;
  };
  const Case cases[] = {
      {0, 0, Range(10, 20, 2), 0.35f},
      {1, 1, Range(10, 30, 2), 0.55f},
      {2, 0, Range(10, 30, 2), 0.75f},
      {3, 1, {}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
    // Swapping with an empty temporary both empties the table and gives up its storage. Indices
    // from the previous case mean nothing after this.
    std::vector<EnemyRecord>().swap(EnemyTable);
    BeamList.clear();
    EffectList.clear();
    gPlayState.difficulty = c.difficulty;
    const i32 g = Append(100, 100, -1);
    E(g).step = 110;
    E(g).mirror = c.mirror;
    E(g).position[0] = 50.0f;
    E(g).position[1] = 20.0f;
    std::vector<i32> frames;
    // Timer 50 is left out because it ends the volley; it is checked on its own after the loop.
    for (i32 t = 0; t <= 49; ++t) {
      E(g).stepTimer = t;
      const size_t before = BeamList.size();
      EnemyAiStage5(g);
      if (BeamList.size() == before) continue;
      frames.push_back(t);
      const BeamRecord& b = BeamList.back();
      EXPECT_EQ(b.type, 5100u);
      const f32 face = c.mirror == 1 ? 0.3f : -0.3f;
      // A mirrored gunship fires half a turn round from its facing angle. The difference below is
      // not wrapped, so with mirror 1 the heading has to come out near 0.3 + pi = 3.44 and not as
      // the equal angle -2.84.
      const f32 base = face + (c.mirror != 0 ? kPi : 0.0f);
      EXPECT_LE(std::fabs(b.heading - base), c.spread + 1e-4f);
      // The mirror flips only the sideways part of the muzzle offset. The offset is then turned by
      // the facing angle, without the extra half turn that the heading gets.
      f32 v[2] = {c.mirror == 1 ? -30.0f : 30.0f, 40.0f};
      VectorRotate(v, face);
      EXPECT_NEAR(b.position.x, 50.0f + v[0], 1e-3f);
      EXPECT_NEAR(b.position.y, 20.0f + v[1], 1e-3f);
      EXPECT_EQ(EffectList.back().type, 104);
      EXPECT_FLOAT_EQ(EffectList.back().angle, face);
    }
    EXPECT_EQ(frames, c.frames);
    E(g).stepTimer = 50;
    EnemyAiStage5(g);
    EXPECT_EQ(E(g).step, 210);
    // Volley steps 100, 110 and 120 lead to hops 200, 210 and 220, but 130 leads to step 300, so
    // the last volley needs its own check.
    E(g).step = 130;
    E(g).stepTimer = 50;
    EnemyAiStage5(g);
    EXPECT_EQ(E(g).step, 300) << "the last volley leads to the crossing";
  }
}

TEST_F(Stage5AiTest, PodsLaunchCarriedMissilesOnTheirClock) {
  struct Case {
    u32 difficulty;
    std::vector<i32> frames;
  };
  const Case cases[] = {
      {0, {100}},
      {1, {100, 300, 500}},
      {2, Range(100, 600, 100)},
      {3, {}},
  };
  for (const Case& c : cases) {
    for (u8 mirror : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " mirror " << (int)mirror);
      std::vector<EnemyRecord>().swap(EnemyTable);
      MissileList.clear();
      gPlayState.difficulty = c.difficulty;
      const i32 root = Append(100, 0, -1);
      const i32 pod = Append(103, 105, E(root).uniqueId);
      E(pod).mirror = mirror;
      E(pod).position[0] = -120.0f;
      E(pod).position[1] = 80.0f;
      std::vector<i32> frames;
      // Timer 0 is also a multiple of 100, yet no case lists it, so a launch on the very first
      // call would fail the comparison.
      for (i32 t = 0; t <= 600; ++t) {
        E(pod).stepTimer = t;
        const size_t before = EnemyTable.size();
        ReopenSounds();
        EXPECT_EQ(EnemyAiStage5(pod), pod);
        // The carrier is itself an enemy record, so a launch shows as growth of the enemy table
        // and not only of the missile list.
        if (EnemyTable.size() == before) continue;
        frames.push_back(t);
        ASSERT_EQ(EnemyTable.size(), before + 1);
        const EnemyRecord& carrier = EnemyTable.back();
        EXPECT_EQ(carrier.kind, 4100);
        // TestCreate makes the carrier with routine 4100, so finding 4101 shows that the launch
        // switched it to the routine without a time limit.
        EXPECT_EQ(carrier.routine, 4101);
        const MissileRecord& m = MissileList.back();
        EXPECT_EQ(m.type, mirror == 0 ? 5100u : 5101u);
        // The mirrored heading is pi minus the plain one, 120 degrees in place of 60, which flips
        // the sideways direction and keeps the vertical one.
        EXPECT_FLOAT_EQ(m.heading, mirror == 0 ? kPi / 3.0f : 2.0f * kPi / 3.0f);
        EXPECT_EQ(m.owner, (ObjectHandle)carrier.uniqueId);
        EXPECT_EQ(m.side, 2);
        // Compared exactly, because the carrier must already stand at the missile's own position
        // when the launch call returns.
        EXPECT_EQ(carrier.position[0], m.position.x);
        EXPECT_EQ(carrier.position[1], m.position.y);
        EXPECT_TRUE(Played(16));
      }
      EXPECT_EQ(frames, c.frames);
      EXPECT_EQ(MissileList.size(), c.frames.size());
    }
  }
}

// ---- Troll flyer --------------------------------------------------------------------------------

TEST_F(Stage5AiTest, FlyerGrowsInThenDropsTwoCarriedMissilesPerHop) {
  for (u32 difficulty : {0u, 1u, 2u}) {
    SCOPED_TRACE(testing::Message() << "difficulty " << difficulty);
    std::vector<EnemyRecord>().swap(EnemyTable);
    MissileList.clear();
    BeamList.clear();
    gPlayState.difficulty = difficulty;
    const i32 f = Append(150, 150, -1);
    E(f).subStep = 100;
    E(f).scaleX = 0.5f;
    E(f).hittable = 0;
    E(f).speed = 6.0f;
    E(f).position[0] = -250.0f;
    i32 frames = 0;
    while (E(f).subStep == 100 && frames < 100) {
      EXPECT_EQ(E(f).hittable, 0);
      EnemyUpdate();
      ++frames;
    }
    EXPECT_EQ(frames, 41);
    EXPECT_EQ(E(f).hittable, 1);
    EXPECT_EQ(E(f).scaleX, 1.0f);
    // About 182 units in 41 frames is less than the 246 that a steady speed of 6 would cover.
    EXPECT_NEAR(E(f).position[0], -250.0f + 182.0f, 2.0f);

    // Volley, then the hop: the drop comes on the hop's first frame only.
    std::vector<i32> dropFrames;
    std::vector<i32> volleyBeams;
    for (i32 n = 0; n < 420; ++n) {
      const size_t beams = BeamList.size();
      const size_t missiles = MissileList.size();
      // Taken before the walk, so a shot is matched with the state and timer the behaviour saw and
      // not with those it left behind.
      const i32 sub = E(f).subStep, t = E(f).stepTimer;
      // The bob comes before the drop, so the muzzles hang below the bobbed position.
      const f32 x = E(f).position[0];
      // The bob follows the age before the call and repeats every 200 frames. At age 50 the sine
      // is 1, so a full-size flyer moves one unit down in that frame, which is far above the 1e-3
      // tolerance used for the muzzles.
      const f32 y = E(f).position[1] + std::sin(kTwoPi * (f32)(E(f).age % 200) / 200.0f) * E(f).scaleX;
      EnemyUpdate();
      // Beams are listed by step timer while drops are listed by loop count, so the volley can be
      // compared with fixed timers and the drops can simply be counted.
      if (BeamList.size() != beams) volleyBeams.push_back(t);
      if (MissileList.size() == missiles) continue;
      dropFrames.push_back(n);
      EXPECT_EQ(sub, 300);
      EXPECT_EQ(t, 1);
      ASSERT_EQ(MissileList.size(), missiles + 2);
      EXPECT_NEAR(MissileList[missiles].position.x, x + 40.0f, 1e-3f);
      EXPECT_NEAR(MissileList[missiles].position.y, y + 60.0f, 1e-3f);
      EXPECT_NEAR(MissileList[missiles + 1].position.x, x - 40.0f, 1e-3f);
      for (size_t k = missiles; k < missiles + 2; ++k) {
        EXPECT_EQ(MissileList[k].type, 5102u);
        EXPECT_FLOAT_EQ(MissileList[k].heading, kPi / 2.0f);
        // The owner handle is the carrier's unique id and has to be looked up to get its index.
        const i32 c = EnemyFindById((i32)MissileList[k].owner);
        ASSERT_GE(c, 0);
        EXPECT_EQ(E(c).routine, 4101);
      }
    }
    if (difficulty == 0) {
      EXPECT_TRUE(dropFrames.empty());
    } else {
      EXPECT_EQ(dropFrames.size(), 2u);  // two hops in 420 frames
    }
    const std::vector<i32> first = difficulty == 0 ? Range(10, 20, 2) : Range(10, 30, 2);
    // Later volleys repeat the same timers further down the list, so only as many entries as one
    // volley has are compared.
    EXPECT_EQ(std::vector<i32>(volleyBeams.begin(), volleyBeams.begin() + (i32)first.size()), first);
  }
}

TEST_F(Stage5AiTest, FlyerHopStaysInsideTheArenaMargins) {
  const i32 f = Append(150, 150, -1);
  E(f).subStep = 300;
  E(f).scaleX = 1.0f;
  // Two starts lie beyond the hop limits on both axes and one is at the centre. From (310, 230)
  // the target has to come back by at least 40 in x and 90 in y.
  const f32 corners[][2] = {{310.0f, 230.0f}, {-310.0f, -230.0f}, {0.0f, 0.0f}};
  for (const auto& at : corners) {
    E(f).position[0] = at[0];
    E(f).position[1] = at[1];
    E(f).stepTimer = 1;
    E(f).age = 0;  // the bob adds nothing at age 0
    EnemyAiStage5(f);
    // The call that aims also moves the timer on to 400, so later frames of the hop do not see
    // timer 1 and neither aim nor drop again.
    EXPECT_EQ(E(f).stepTimer, 400);
    // The target is not stored anywhere the test reads, so it is worked out from the course: a hop
    // makes 100 moves of the set speed along the heading.
    const f32 tx = at[0] + std::cos(E(f).heading) * E(f).speed * 100.0f;
    const f32 ty = at[1] + std::sin(E(f).heading) * E(f).speed * 100.0f;
    EXPECT_LE(tx, 270.0f + 1e-3f);
    EXPECT_GE(tx, -270.0f - 1e-3f);
    EXPECT_LE(ty, 140.0f + 1e-3f);
    EXPECT_GE(ty, -190.0f - 1e-3f);
  }
}

// ---- Hump stalker -------------------------------------------------------------------------------

TEST_F(Stage5AiTest, HumpHuntsTwiceWithItsFansAndBursts) {
  struct Case {
    u32 difficulty;
    std::vector<i32> fans;  // hunt frames of one hunt
    // The angle between neighbouring beams of a fan of three.
    f32 w;
  };
  const Case cases[] = {
      {0, {110}, 0.075f},
      {1, {10, 110}, 0.1f},
      {2, {10, 90, 170}, 0.15f},
      {3, {}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
    std::vector<EnemyRecord>().swap(EnemyTable);
    BeamList.clear();
    gPlayState.difficulty = c.difficulty;
    const i32 h = Append(200, 200, -1);
    E(h).subStep = 100;
    E(h).hittable = 1;
    E(h).position[0] = 100.0f;
    std::vector<i32> states = {100};
    std::vector<i32> fanFrames;
    i32 frames = 0;
    while (!EnemyTable.empty() && frames < 1000) {
      const i32 sub = E(h).subStep, t = E(h).stepTimer;
      const size_t beams = BeamList.size();
      EnemyUpdate();
      ++frames;
      if (BeamList.size() != beams) {
        ASSERT_EQ(BeamList.size(), beams + 3);
        EXPECT_EQ(sub, 200);
        // Until the first vanish the list holds only 100 and 200, so a size of at most 2 means the
        // first hunt. The second hunt's fans are counted only in the total at the end.
        if (states.size() <= 2) fanFrames.push_back(t);
        // The fan is made in the order centre, plus w, minus w, so both outer beams are compared
        // with the first one.
        EXPECT_NEAR(BeamList[beams + 1].heading - BeamList[beams].heading, c.w, 1e-4f);
        EXPECT_NEAR(BeamList[beams].heading - BeamList[beams + 2].heading, c.w, 1e-4f);
      }
      // The hump erases its own record at the end of the burst, after which index h no longer
      // exists and must not be read.
      if (EnemyTable.empty()) break;
      if (E(h).subStep != sub) states.push_back(E(h).subStep);
      if (E(h).subStep == 190) {
        EXPECT_EQ(E(h).hittable, 0);
      }
    }
    EXPECT_EQ(states, (std::vector<i32>{100, 200, 190, 100, 200, 190, 100, 300}));
    EXPECT_EQ(fanFrames, c.fans);
    // Appearing t 0 to 50, hunting 1 to 200, vanished 1 to 50, appearing 1 to 50, the second
    // hunt and vanish, appearing again, then bursting at t 51.
    EXPECT_EQ(frames, 51 + 200 + 50 + 50 + 200 + 50 + 50 + 51);
    // Three beams for each fan over two hunts: at difficulty 1, with two fans in a hunt, that
    // makes 12.
    EXPECT_EQ(BeamList.size(), 3 * 2 * c.fans.size());
  }
}

TEST_F(Stage5AiTest, HumpWithoutTheHeroineHangsButStillFires) {
  PlayerList.clear();
  const i32 h = Append(200, 200, -1);
  E(h).subStep = 200;
  E(h).position[0] = 30.0f;
  E(h).speed = 1.0f;
  E(h).stepTimer = 10;
  EnemyAiStage5(h);
  // Compared exactly although the speed is 1, so without a heroine to follow there is no movement
  // at all.
  EXPECT_EQ(E(h).position[0], 30.0f);
  ASSERT_EQ(BeamList.size(), 3u);
  // With nobody to aim at, the centre beam falls back to a heading of pi.
  EXPECT_FLOAT_EQ(BeamList[0].heading, kPi);
  EXPECT_NE(log_.find("マニュアルプレイヤーをロスト"), std::string::npos);
}

// ---- Bouq ---------------------------------------------------------------------------------------

TEST_F(Stage5AiTest, BouqFightCornersMissilesAndTheLastArm) {
  for (u32 difficulty : {0u, 1u, 2u}) {
    SCOPED_TRACE(testing::Message() << "difficulty " << difficulty);
    std::vector<EnemyRecord>().swap(EnemyTable);
    MissileList.clear();
    gPlayState.difficulty = difficulty;
    const i32 core = Bouq(500, 510);
    i32 frames = 0;
    while (E(core).subStep == 100) {
      EnemyUpdate();
      ++frames;
    }
    EXPECT_EQ(frames, 201);
    EXPECT_NEAR(E(core).position[1], 0.0f, 0.5f);

    const f32 corners[4][2] = {{240.0f, 160.0f}, {240.0f, -160.0f}, {-240.0f, -160.0f}, {-240.0f, 160.0f}};
    // The fifth round goes to the first corner again, which shows that the corner is chosen by the
    // step count modulo 4.
    for (i32 k = 0; k < 5; ++k) {
      // Attack: hittable from t = 30 on, arms firing.
      while (E(core).subStep == 200) {
        EnemyUpdate();
        // The state is checked again after the walk, since that walk may have ended the attack and
        // made the core unhittable.
        if (E(core).subStep == 200 && E(core).stepTimer > 30) {
          EXPECT_EQ(E(core).hittable, 1);
        }
      }
      EXPECT_EQ(E(core).subStep, 300);
      EXPECT_EQ(E(core).step, k + 1);
      for (i32 a = 2; a <= 5; ++a) EXPECT_EQ(E(a).routine, 0);
      std::vector<i32> missileFrames;
      const f32 x0 = E(core).position[0], y0 = E(core).position[1];
      while (E(core).subStep == 300) {
        const i32 t = E(core).stepTimer;
        const size_t before = MissileList.size();
        EnemyUpdate();
        if (MissileList.size() > before) missileFrames.push_back(t);
      }
      // 201 steps of a two-hundredth of the way: one step past the corner.
      EXPECT_NEAR(E(core).position[0], x0 + (corners[k % 4][0] - x0) * 201.0f / 200.0f, 0.05f);
      EXPECT_NEAR(E(core).position[1], y0 + (corners[k % 4][1] - y0) * 201.0f / 200.0f, 0.05f);
      const std::vector<i32> expected = difficulty == 0   ? Range(100, 150, 10)
                                        : difficulty == 1 ? Range(100, 200, 10)
                                                          : Range(45, 195, 15);
      EXPECT_EQ(missileFrames, expected);
      for (i32 a = 2; a <= 5; ++a) EXPECT_EQ(E(a).routine, 520);
    }

    // The arms fall while the core attacks; the last one turns it toward the centre.
    while (E(core).stepTimer < 40) EnemyUpdate();
    EXPECT_EQ(E(6).subStep, 100) << "the glow shows while the arms attack";
    // Leaving routine 520 is enough for an arm to count as fallen. The records stay in the table,
    // so the indices of the turret and the glow still hold.
    for (i32 a = 2; a <= 5; ++a) E(a).routine = 99;
    // Set to 1 so that both changes can be seen: the clock goes to 0 when the last arm falls and
    // back to 1 when the core reaches the centre.
    PlayerList[0].comboClock = 1;
    const Vector3 origin{0.0f, 0.0f, 0.0f};
    MissileCreate(origin, 5510, 0.0f, (ObjectHandle)E(core).uniqueId, 2);
    MissileCreate(origin, 5500, 0.0f, 999, 2);
    // Emptied first so that both messages found below must come from this one walk.
    log_.clear();
    EnemyUpdate();
    EXPECT_EQ(E(core).subStep, 300);
    EXPECT_EQ(E(core).step, 999);
    EXPECT_EQ(E(core).hittable, 0);
    EXPECT_EQ(E(core).hp, E(core).maxHp);
    EXPECT_EQ(PlayerList[0].comboClock, 0);
    EXPECT_EQ(E(6).subStep, 0);
    ASSERT_EQ(MissileList.size(), 1u) << "only the core's own missiles go";
    EXPECT_EQ(MissileList[0].type, 5500u);
    EXPECT_NE(log_.find("●特定ミサイルの破壊－開始"), std::string::npos);
    EXPECT_NE(log_.find("●特定ミサイルの破壊－完了"), std::string::npos);
    // Removes the missile that belonged to another owner, so anything in the list later was
    // launched on the way to the centre.
    MissileList.clear();
    const f32 x0 = E(core).position[0], y0 = E(core).position[1];
    while (E(core).subStep == 300) EnemyUpdate();
    EXPECT_TRUE(MissileList.empty()) << "no missiles on the way to the centre";
    EXPECT_EQ(E(core).subStep, 500);
    EXPECT_EQ(PlayerList[0].comboClock, 1);
    // The same extra step applies here: x0 + (0 - x0) * 201 / 200 is -x0 / 200, so a start at 240
    // ends at -1.2.
    EXPECT_NEAR(E(core).position[0], -x0 / 200.0f, 0.05f);
    EXPECT_NEAR(E(core).position[1], -y0 / 200.0f, 0.05f);
    // The final stand starts the turret at t = 10, hittable again.
    while (E(core).stepTimer <= 10) EnemyUpdate();
    EXPECT_EQ(E(core).hittable, 1);
    EXPECT_EQ(E(1).subStep, 300);
    EXPECT_GE(E(1).speed, 0.03f);
    EXPECT_LE(E(1).speed, 0.09f);
  }
}

TEST_F(Stage5AiTest, BouqFinalStandLaunchesCarriedMissilesInItsWindow) {
  struct Case {
    u32 difficulty;
    i32 cycle, period;
  };
  for (const Case& c : {Case{0, 400, 12}, Case{1, 350, 10}, Case{2, 300, 8}}) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
    std::vector<EnemyRecord>().swap(EnemyTable);
    MissileList.clear();
    gPlayState.difficulty = c.difficulty;
    const i32 core = Bouq(500, 510);
    E(core).subStep = 500;
    E(core).step = 999;
    E(core).scaleX = 1.0f;
    std::vector<i32> frames, expected;
    for (i32 t = 11; t < 2 * c.cycle; ++t) {
      E(core).stepTimer = t;
      const size_t before = MissileList.size();
      EnemyAiStage5(core);
      const i32 m = t % c.cycle;
      // The window runs on the timer within the cycle but the launches run on the full timer, so
      // their phase shifts between cycles. At difficulty 0 the first launch is at t = 60 in the
      // first cycle and at t = 456 in the second, 56 frames into it.
      if (m > 50 && m < 150 && t % c.period == 0) expected.push_back(t);
      if (MissileList.size() == before) continue;
      frames.push_back(t);
      EXPECT_EQ(MissileList.back().type, 5500u);
      const i32 carrier = EnemyFindById((i32)MissileList.back().owner);
      ASSERT_GE(carrier, 0);
      EXPECT_EQ(E(carrier).routine, 4101);
    }
    EXPECT_EQ(frames, expected);
  }
}

TEST_F(Stage5AiTest, BouqFlyByAndItsTurret) {
  for (u32 difficulty : {0u, 1u, 2u}) {
    SCOPED_TRACE(testing::Message() << "difficulty " << difficulty);
    std::vector<EnemyRecord>().swap(EnemyTable);
    LaserList.clear();
    gPlayState.difficulty = difficulty;
    const i32 core = Bouq(502, 512);
    // The id is kept because the turret slides into index 0 once the core is erased, so the index
    // alone could not tell whether the core is still there.
    const i32 coreId = E(core).uniqueId;
    i32 frames = 0;
    std::vector<i32> volleyTimers;
    std::vector<i32> coreStates = {100};
    while (EnemyFindById(coreId) >= 0 && frames < 1000) {
      const i32 turretTimer = E(1).stepTimer;
      const size_t before = LaserList.size();
      const i32 sub = E(core).subStep;
      EnemyUpdate();
      ++frames;
      if (LaserList.size() != before) volleyTimers.push_back(turretTimer);
      // Ends the loop before E(core) is read again, as that slot would now hold another record.
      if (EnemyFindById(coreId) < 0) break;
      EXPECT_EQ(E(core).hittable, 0);
      if (E(core).subStep != sub) coreStates.push_back(E(core).subStep);
    }
    EXPECT_EQ(frames, 101 + 500 + 101);
    EXPECT_EQ(coreStates, (std::vector<i32>{100, 200, 900}));
    // The turret's cycle is 250 frames with volleys at 149 and 249, so two cycles fit into the
    // core's pass.
    EXPECT_EQ(volleyTimers, (std::vector<i32>{149, 249, 399, 499}));
    const size_t perVolley = difficulty == 0 ? 4 : difficulty == 1 ? 6 : 8;
    EXPECT_EQ(LaserList.size(), 4 * perVolley);
    EXPECT_EQ(LaserList[0].type, difficulty == 1 ? 5020 : 5000);
    // The first volley fills the list up to perVolley, so this entry is the first laser of the
    // second volley.
    EXPECT_EQ(LaserList[perVolley].type, difficulty == 1 ? 5030 : 5010);
    EXPECT_EQ(E(0).subStep, 100) << "the turret waits again once the core leaves";
  }
}

TEST_F(Stage5AiTest, FightTurretVolleysAndSpray) {
  struct Case {
    u32 difficulty;
    i32 cycle, first;
    size_t count;
    i32 firstType, secondType;
    bool (*bullet)(i32 t);
    // Asked only on frames where a bullet is fired, so a plain true means an effect with every
    // bullet.
    bool (*effect)(i32 t);
  };
  const Case cases[] = {
      {0, 250, 149, 4, 5000, 5010, [](i32 t) { return t % 250 >= 50 && t % 250 <= 130 && t % 5 == 0; },
       [](i32) { return true; }},
      {1, 200, 99, 6, 5020, 5030, [](i32 t) { return t % 200 >= 10 && t % 200 <= 80 && t % 2 == 0; },
       [](i32 t) { return t % 4 == 0; }},
      {2, 150, 46, 8, 5000, 5010, [](i32 t) { return t % 150 >= 10 && t % 150 <= 40; },
       [](i32 t) { return t % 4 == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
    std::vector<EnemyRecord>().swap(EnemyTable);
    LaserList.clear();
    BeamList.clear();
    EffectList.clear();
    gPlayState.difficulty = c.difficulty;
    const i32 core = Append(500, 0, -1);
    const i32 tu = Append(501, 510, E(core).uniqueId);
    E(tu).subStep = 100;
    E(tu).stepTimer = 5;
    EnemyAiStage5(tu);
    EXPECT_TRUE(LaserList.empty() && BeamList.empty()) << "idle until the final stand";
    E(tu).subStep = 300;
    E(tu).speed = 0.06f;
    std::vector<i32> volleys, bullets, effects;
    for (i32 t = 0; t < 2 * c.cycle; ++t) {
      E(tu).stepTimer = t;
      // Needed before every call: sound 17 plays at the end of the first cycle, and the first
      // volley of the next cycle must find it not played.
      ReopenSounds();
      const size_t lasers = LaserList.size(), beams = BeamList.size(), fx = EffectList.size();
      const f32 speed = E(tu).speed;
      EnemyAiStage5(tu);
      EXPECT_EQ(E(tu).motion, 1);
      if (LaserList.size() != lasers) {
        volleys.push_back(t);
        EXPECT_EQ(LaserList.size(), lasers + c.count);
        // The second volley falls on the last frame of the cycle, 249 of 0 to 249 at difficulty 0.
        // Only this one plays the sound and gives the turret a new speed.
        const bool second = t % c.cycle == c.cycle - 1;
        EXPECT_EQ(LaserList[lasers].type, second ? c.secondType : c.firstType);
        EXPECT_EQ(Played(17), second);
        if (second) {
          EXPECT_NE(E(tu).speed, speed);
        }
        if (!second) {
          EXPECT_EQ(E(tu).speed, speed);
        }
      }
      if (BeamList.size() != beams) bullets.push_back(t);
      if (EffectList.size() != fx) effects.push_back(t);
    }
    std::vector<i32> ev, eb, ee;
    for (i32 t = 0; t < 2 * c.cycle; ++t) {
      if (t % c.cycle == c.first || t % c.cycle == c.cycle - 1) ev.push_back(t);
      if (c.bullet(t)) eb.push_back(t);
      if (c.bullet(t) && c.effect(t)) ee.push_back(t);
    }
    EXPECT_EQ(volleys, ev);
    EXPECT_EQ(bullets, eb);
    EXPECT_EQ(effects, ee);
  }
}

TEST_F(Stage5AiTest, BouqDeathClearsItsMissilesAndBurstsAtTwoHundred) {
  const i32 core = Bouq(509, 99);
  E(core).scaleX = 1.0f;
  E(core).aux = 0.05f;
  E(core).subStep = 99;
  E(core).stepTimer = 0;
  PlayerList[0].hittable = 0;
  const Vector3 origin{0.0f, 0.0f, 0.0f};
  // The three owners differ, so clearing goes by missile type here: both 5500 and 5510 disappear
  // whoever owns them and 5100 stays. When the last arm falls, a 5500 missile with another owner
  // is spared.
  MissileCreate(origin, 5510, 0.0f, 1, 2);
  MissileCreate(origin, 5500, 0.0f, 2, 2);
  MissileCreate(origin, 5100, 0.0f, 3, 2);
  const i32 id = E(core).uniqueId;
  i32 frames = 0;
  while (EnemyFindById(id) >= 0 && frames < 300) {
    const f32 s = E(core).scaleX;
    EnemyUpdate();
    ++frames;
    if (frames == 1) {
      EXPECT_EQ(MissileList.size(), 3u) << "t = 0 does nothing yet";
      // The shrinking starts on the first frame, one frame before the missiles are cleared and the
      // slow motion begins.
      EXPECT_FLOAT_EQ(E(core).scaleX, s - 0.0025f);
    }
    if (frames == 2) {
      ASSERT_EQ(MissileList.size(), 1u);
      EXPECT_EQ(MissileList[0].type, 5100u);
      EXPECT_EQ(gSlow.active, 1);
    }
  }
  // One frame for each timer value from 0 to 200.
  EXPECT_EQ(frames, 201);
  EXPECT_EQ(PlayerList[0].hittable, 1);
}

// ---- Petal arms and glow ------------------------------------------------------------------------

TEST_F(Stage5AiTest, ArmSpellsByDifficulty) {
  struct Case {
    u32 difficulty;
    i32 every, heavyEvery, window;
    // The number of firing frames from 0 up to but not including the window: at difficulty 1 these
    // are 0, 3, 6 and so on to 99, which makes 34.
    size_t shots;
  };
  for (const Case& c : {Case{0, 4, 8, 100, 25}, Case{1, 3, 6, 100, 34}, Case{2, 3, 6, 150, 50}, Case{3, 1, 1, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
    std::vector<EnemyRecord>().swap(EnemyTable);
    BeamList.clear();
    gPlayState.difficulty = c.difficulty;
    const i32 core = Append(500, 0, -1);
    const i32 arm = Append(502, 520, E(core).uniqueId);
    E(arm).angle = 0.5f;
    E(arm).position[0] = 10.0f;
    // Goes on to 300, well past the last expected shot, so an arm that failed to stop would give
    // too many frames.
    const std::vector<i32> frames = GrowFrames(BeamList, arm, 0, 300);
    ASSERT_EQ(frames.size(), c.shots);
    for (size_t k = 0; k < frames.size(); ++k) {
      EXPECT_EQ(frames[k], (i32)k * c.every);
      EXPECT_EQ(BeamList[k].type, frames[k] % c.heavyEvery == 0 ? 5500u : 5501u);
    }
    if (!BeamList.empty()) {
      // Beams start 150 units behind the arm against its angle. With the arm at (10, 0) and angle
      // 0.5 that is about (-121.6, -71.9).
      EXPECT_NEAR(BeamList[0].position.x, 10.0f - 150.0f * std::cos(0.5f), 1e-3f);
      EXPECT_NEAR(BeamList[0].position.y, -150.0f * std::sin(0.5f), 1e-3f);
    }
  }
}

TEST_F(Stage5AiTest, GlowFadesFollowsAndDrawsEveryFrame) {
  const i32 core = Append(500, 0, -1);
  E(core).position[0] = 40.0f;
  const i32 glow = Append(503, 530, E(core).uniqueId);
  E(glow).scaleY = 0.0f;
  E(glow).subStep = 100;
  for (i32 n = 0; n < 45; ++n) {
    const u32 state = CrtRandState();
    EnemyAiStage5(glow);
    CrtSrand(state);
    // The replayed draw must be the angle itself, and it also leaves the generator one draw
    // further on, ready for the next round.
    EXPECT_FLOAT_EQ(E(glow).angle, GetRandomFloat(-kPi, kPi));
  }
  EXPECT_EQ(E(glow).scaleY, 1.0f);
  EXPECT_EQ(E(glow).position[0], 40.0f);
  // With the core gone the glow moves from index 1 to 0. Its later checks show that an orphaned
  // glow keeps its last position and still fades out.
  EnemyTable.erase(EnemyTable.begin() + core);
  E(0).subStep = 0;
  for (i32 n = 0; n < 45; ++n) {
    const u32 state = CrtRandState();
    EnemyAiStage5(0);
    EXPECT_NE(CrtRandState(), state) << "one draw even while hidden";
  }
  EXPECT_EQ(E(0).scaleY, 0.0f);
  EXPECT_EQ(E(0).position[0], 40.0f);
}

// ---- Gorgon -------------------------------------------------------------------------------------

TEST_F(Stage5AiTest, GorgonEntersAndFansOnlyOnceBothPodsFall) {
  struct Case {
    u32 difficulty;
    i32 period, h;
    f32 w;
  };
  for (const Case& c : {Case{0, 120, 2, 0.15f}, Case{1, 80, 2, 0.25f}, Case{2, 100, 3, 0.4f}}) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
    std::vector<EnemyRecord>().swap(EnemyTable);
    BeamList.clear();
    gPlayState.difficulty = c.difficulty;
    const i32 root = Append(600, 600, -1);
    E(root).step = 1;
    E(root).speed = 3.0f;
    E(root).position[0] = -540.0f;
    const i32 id = E(root).uniqueId;
    const i32 armA = Append(603, 0, id), armB = Append(603, 0, id);
    const i32 podA = Append(604, 650, E(armA).uniqueId);
    // The pods hang from the arms and not from the root, so the root has to look two levels down
    // to find out whether both have fallen.
    const i32 podB = Append(604, 650, E(armB).uniqueId);
    (void)podB;
    i32 frames = 0;
    while (E(root).step == 1) {
      EnemyUpdate();
      ++frames;
    }
    EXPECT_EQ(frames, 101);
    EXPECT_EQ(E(root).step, 200);
    // 101 frames at speed 3 bring x from -540 to -237.
    EXPECT_NEAR(E(root).position[0], -540.0f + 303.0f, 1e-3f);
    EXPECT_NEAR(E(root).position[1], -252.5f, 1e-3f);
    LaserList.clear();
    E(podA).routine = 99;
    // At least two full periods at each difficulty, so a fan from a root that still has one pod
    // would have had time to show.
    for (i32 n = 0; n < 300; ++n) EnemyUpdate();
    EXPECT_TRUE(BeamList.empty()) << "one pod left: no fans";
    E(podA + 1).routine = 99;
    std::vector<i32> fans;
    // Two whole periods, so each phase comes up twice wherever the root's timer stands after the
    // 300 frames above.
    for (i32 n = 0; n < 2 * c.period; ++n) {
      const i32 t = E(root).stepTimer;
      const size_t before = BeamList.size();
      EnemyUpdate();
      if (BeamList.size() == before) continue;
      fans.push_back(t % c.period);
      // A fan has h beams on each side of a centre one, 5 or 7 in all. They are made from one edge
      // to the other, so the first and last are 2w apart.
      ASSERT_EQ(BeamList.size(), before + (size_t)(2 * c.h + 1));
      EXPECT_NEAR(BeamList[before + 2 * c.h].heading - BeamList[before].heading, 2.0f * c.w, 1e-4f);
      EXPECT_EQ(BeamList[before].type, 5600u);
    }
    EXPECT_EQ(fans, (std::vector<i32>{10, 20, 30, 10, 20, 30}));
  }
}

TEST_F(Stage5AiTest, GorgonPodLasersAndTurretBursts) {
  struct Case {
    u32 difficulty;
    i32 cycle, first;
    i32 period;
    f32 spread;
  };
  for (const Case& c : {Case{0, 240, 100, 200, 0.25f}, Case{1, 200, 50, 200, 0.35f}, Case{2, 150, 10, 150, 0.5f}}) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
    std::vector<EnemyRecord>().swap(EnemyTable);
    LaserList.clear();
    MissileList.clear();
    gPlayState.difficulty = c.difficulty;
    const i32 root = Append(600, 0, -1);
    const i32 pod = Append(604, 650, E(root).uniqueId);
    const std::vector<i32> lasers = GrowFrames(LaserList, pod, 0, 2 * c.cycle - 1);
    // Each cycle fires twice, 100 frames apart: at difficulty 1 the frames are 50, 150, 250 and
    // 350.
    EXPECT_EQ(lasers, (std::vector<i32>{c.first, c.first + 100, c.cycle + c.first, c.cycle + c.first + 100}));
    EXPECT_EQ(LaserList[0].type, 5600);
    EXPECT_EQ(LaserList[1].type, 5610);

    const i32 turret = Append(602, 660, E(root).uniqueId);
    E(turret).motion = 0;
    E(turret).angle = 0.0f;
    for (const bool withHer : {true, false}) {
      SCOPED_TRACE(withHer ? "with the heroine" : "without the heroine");
      if (!withHer) PlayerList.clear();
      MissileList.clear();
      E(turret).angle = 1.0f;
      // The same seed for both runs; the run without the heroine relies on it to show that no
      // number was drawn.
      SeedRandom(9);
      std::vector<i32> bursts;
      for (i32 t = 0; t < c.period + 50; ++t) {
        E(turret).stepTimer = t;
        const f32 before = E(turret).angle;
        const size_t n = MissileList.size();
        EnemyAiStage5(turret);
        if (t == 50) {
          EXPECT_EQ(E(turret).motion, 1);
        }
        // The turret holds its angle up to and including frame 50, and for the whole run when
        // there is nobody to turn to.
        if (!withHer || t <= 50) {
          EXPECT_EQ(E(turret).angle, before);
        }
        if (MissileList.size() == n) continue;
        bursts.push_back(t);
        const MissileRecord& m = MissileList.back();
        EXPECT_EQ(m.type, t % 10 == 0 ? 5600u : 5601u);
        // AngleDiff measures round the circle, so a turret angle and a heading on opposite sides
        // of the wrap still compare as close.
        EXPECT_LE(std::fabs(AngleDiff(E(turret).angle, m.heading)), c.spread + 1e-4f);
      }
      // Without her the turret neither turns nor fires, and draws no spread.
      EXPECT_EQ(bursts, withHer ? Range(c.period, c.period + 45, 5) : std::vector<i32>{});
      if (!withHer) {
        const i32 next = GetRandomInt(0, 32767);
        SeedRandom(9);
        // If the run had drawn anything, the next number would not match the first one after
        // seeding with 9.
        EXPECT_EQ(next, GetRandomInt(0, 32767));
      }
    }
    // The heroine's record was removed for the second run, so a new one with her id goes back in
    // before the next difficulty begins.
    PlayerRecord she;
    PlayerRecordReset(&she);
    she.id = ManualPlayerId;
    PlayerList.push_back(she);
  }
}

// ---- Carriers -----------------------------------------------------------------------------------

TEST_F(Stage5AiTest, CarriersRideTheirMissileAndGoWithIt) {
  const i32 a = TestCreate(4100);  // routine 4100: gives up after 600 frames
  const i32 b = TestCreate(4100);
  E(b).routine = 4101;
  const Vector3 pa{10.0f, 20.0f, 0.0f}, pb{-30.0f, 5.0f, 0.0f};
  MissileCreate(pa, 5100, 0.0f, (ObjectHandle)E(a).uniqueId, 2);
  MissileCreate(pb, 5100, 0.0f, (ObjectHandle)E(b).uniqueId, 2);
  E(a).stepTimer = 600;
  EXPECT_EQ(EnemyAiStage5(a), a);
  EXPECT_EQ(E(a).position[0], MissileList[0].position.x);
  EXPECT_EQ(E(a).position[1], MissileList[0].position.y);
  // Frame 600 still rides and 601 ends it. The result is one less than the index, so a caller that
  // steps on by one reaches the record that slid into the freed slot.
  E(a).stepTimer = 601;
  EXPECT_EQ(EnemyAiStage5(a), a - 1);
  ASSERT_EQ(EnemyTable.size(), 1u);
  E(0).stepTimer = 5000;
  EXPECT_EQ(EnemyAiStage5(0), 0) << "a 4101 carrier has no time limit";
  // Only the carrier went, not its missile, so the first missile is still in the list and this
  // carrier's is the second.
  EXPECT_EQ(E(0).position[0], MissileList[1].position.x);
  MissileList.clear();
  EXPECT_EQ(EnemyAiStage5(0), -1);
  EXPECT_TRUE(EnemyTable.empty());
}

TEST_F(Stage5AiTest, LaunchesWithoutACarrierOrMissileWriteNothing) {
  // No carrier: no missile is made and nothing is written.
  gPlayState.difficulty = 2;
  const i32 root = Append(100, 0, -1);
  const i32 pod = Append(103, 105, E(root).uniqueId);
  // Timer 100 is a launch frame at difficulty 2, so only the failed create can be what stops the
  // missile.
  E(pod).stepTimer = 100;
  gCreateFails = true;
  EXPECT_EQ(EnemyAiStage5(pod), pod);
  EXPECT_EQ(EnemyTable.size(), 2u);
  EXPECT_TRUE(MissileList.empty());
  // A carrier whose missile could not be made stays at the origin and goes on its first call.
  gCreateFails = false;
  const i32 c = TestCreate(4100);
  E(c).routine = 4101;
  // Routine 4101 has no time limit, so it is the lack of a missile with this owner that removes
  // the carrier.
  EXPECT_EQ(EnemyAiStage5(c), c - 1);
  EXPECT_EQ(EnemyTable.size(), 2u);
}

TEST_F(Stage5AiTest, RoutinesNotHandledKeepTheirRecord) {
  // Some of these sit right beside handled routines, 101 next to 100 and 499 and 501 next to 500,
  // so a match on a range instead of the exact number would show.
  for (i32 routine : {101, 499, 501, 1000, 2100, 3400, 4200}) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    const i32 r = Append(1, routine, -1);
    E(r).position[0] = 7.0f;
    const u32 state = CrtRandState();
    EXPECT_EQ(EnemyAiStage5(r), r);
    EXPECT_EQ(E(r).position[0], 7.0f);
    // An unhandled routine must not draw either, or it would shift the numbers that other records
    // get after it.
    EXPECT_EQ(CrtRandState(), state);
  }
}

}  // namespace
