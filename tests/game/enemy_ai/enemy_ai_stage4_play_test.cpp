// Stage 4 played headless through the program with its installed hooks. Until the stage's own
// timeline makes them, a scripted seam in the stage script builds the records as the create
// function lays them out (a dwarf, a wisp trio, lone wisps, a kraken, then the uro serpent and a
// train) on fixed frames, alike live and in playback: both runs must give the same digest on every
// frame, and the behaviours must really move and fire.
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/player/player_list.h"
#include "game/shot/beam.h"
#include "game/shot/missile.h"
#include "game/stage/stage.h"
#include "tests/game/enemy_ai/enemy_play_watch.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

constexpr u32 kEndFrame = 2600;

struct Placement {
  i32 kind, routine, parent;  // parent: index into the records of this call, -1 for a root
  i32 hp;
  u8 hittable;
  f32 radius;
  i32 motion;
};

// Appends the records of one group; returns their indexes in the table.
std::vector<i32> Build(const std::vector<Placement>& placements) {
  std::vector<i32> made;
  std::vector<i32> ids;
  for (const Placement& s : placements) {
    EnemyRecord e;
    EnemyRecordReset(&e);
    e.uniqueId = EnemyIssueUniqueId();
    e.kind = s.kind;
    e.routine = s.routine;
    e.parentId = s.parent < 0 ? -1 : ids[(size_t)s.parent];
    e.hp = e.maxHp = s.hp;
    e.hittable = s.hittable;
    e.hitShape.shape.radius = s.radius;
    e.motion = s.motion;
    e.score = 100;
    EnemyTable.push_back(e);
    ids.push_back(e.uniqueId);
    made.push_back((i32)EnemyTable.size() - 1);
  }
  return made;
}

EnemyRecord& At(i32 i) { return EnemyTable[(size_t)i]; }

void FirstWave() {
  std::vector<i32> d = Build({{100, 110, -1, 250, 1, 30.0f, -1}, {101, 0, 0, 9999, 0, 0.0f, 0},
                              {102, 150, 1, 9999, 0, 0.0f, 0}});
  At(d[0]).position[0] = -150.0f;
  At(d[0]).position[1] = 380.0f;
  At(d[0]).speed = 11.0f;
  At(d[2]).pivotOffset[1] = -30.0f;

  std::vector<i32> trio = Build({{300, 300, -1, 9999, 0, 0.0f, -1}, {310, 350, 0, 90, 1, 20.0f, 0},
                                 {310, 350, 0, 90, 1, 20.0f, 0}, {310, 350, 0, 90, 1, 20.0f, 0}});
  At(trio[0]).position[0] = 50.0f;
  At(trio[0]).speed = 200.0f;
  for (size_t k = 1; k < 4; ++k) At(trio[k]).subStep = 100;

  for (i32 k = 0; k < 3; ++k) {
    std::vector<i32> w = Build({{310, 360, -1, 90, 1, 20.0f, -1}});
    At(w[0]).subStep = 100;
    At(w[0]).speed = 7.0f;
    At(w[0]).angle = At(w[0]).heading = -1.5707964f;
    At(w[0]).position[0] = -200.0f + 200.0f * (f32)k;
    At(w[0]).position[1] = 300.0f;
  }

  std::vector<i32> kr = Build({{400, 400, -1, 400, 1, 40.0f, -1}, {405, 451, 0, 250, 1, 40.0f, 0},
                               {405, 450, 0, 250, 1, 40.0f, 0}});
  At(kr[0]).subStep = 100;
  At(kr[0]).speed = 3.0f;
  At(kr[0]).mirror = 0;
  At(kr[0]).angle = At(kr[0]).heading = 0.7853982f;
  At(kr[0]).position[0] = At(kr[0]).position[1] = -360.0f;
  At(kr[1]).pivotOffset[1] = 40.0f;
  At(kr[2]).pivotOffset[1] = -40.0f;
}

void SerpentAndTrain() {
  const i32 kinds[12] = {500, 501, 504, 503, 504, 503, 504, 503, 504, 503, 504, 502};
  std::vector<Placement> chain;
  for (i32 k = 0; k < 12; ++k) {
    const i32 kind = kinds[k];
    const bool body = kind == 504 || kind == 503;
    chain.push_back({kind, kind == 501 ? 0 : kind, k - 1, kind == 504 ? 450 : (kind == 500 ? 1200 : 9999),
                     (u8)(body ? 1 : 0), kind == 504 ? 25.0f : 0.0f, body ? 2 : 0});
  }
  std::vector<i32> s = Build(chain);
  for (i32 k = 1; k < 12; ++k) {
    EnemyRecord& e = At(s[(size_t)k]);
    const i32 kind = kinds[k];
    if (kind == 504) {
      e.pivotOffset[0] = k == 2 ? -80.0f : -30.0f;
      e.jointOffset[0] = 25.0f;
    } else if (kind == 503) {
      e.pivotOffset[0] = -25.0f;
      e.jointOffset[0] = 30.0f;
      e.guard = 1;
    } else if (kind == 502) {
      e.pivotOffset[0] = -25.0f;
      e.jointOffset[0] = 80.0f;
    }
  }
  EnemyRecord& head = At(s[0]);
  head.subStep = -1;
  head.step = 0;
  head.position[0] = head.position[1] = -1000.0f;

  // The train: five segments, the leader, four joints and the tail, each its own root.
  const i32 trainKinds[11] = {504, 504, 504, 504, 504, 501, 503, 503, 503, 503, 502};
  const i32 delays[11] = {-22, -52, -82, -112, -142, 0, -37, -67, -97, -127, -164};
  for (i32 k = 0; k < 11; ++k) {
    std::vector<i32> t = Build({{trainKinds[k], 550, -1, trainKinds[k] == 504 ? 9000 : 9999, 0,
                                 trainKinds[k] == 504 ? 25.0f : 0.0f, -1}});
    EnemyRecord& e = At(t[0]);
    e.subStep = -1;
    e.stepTimer = delays[k];
    e.speed = 4.0f;
    e.position[0] = -400.0f;
    e.position[1] = -150.0f;
    e.visible = 0;
  }
}

// Stage 4's own script, with the seam's groups on their frames, cut short at the last frame.
void SeamScript() {
  StageScript4();
  if (gPlayState.frameIndex == 5) FirstWave();
  if (gPlayState.frameIndex == 700) SerpentAndTrain();
  if (gPlayState.frameIndex == kEndFrame) {
    gPlayState.endReason = 0;
    gPlayState.endRequest = 1;
  }
}

InputMask Word(int frame) {
  InputMask w = 0;
  switch ((frame / 40) % 4) {
    case 0: w |= INPUT_UP; break;
    case 1: w |= INPUT_LEFT; break;
    case 2: w |= INPUT_DOWN; break;
    default: w |= INPUT_RIGHT; break;
  }
  if ((frame / 7) % 3 != 0) w |= INPUT_MAIN;
  if (frame % 30 < 3) w |= INPUT_DASH;
  return w;
}

struct Played {
  std::set<i32> routines;
  std::set<TypeId> shots;
  bool realHooks = true;
};

class Stage4Play : public ReplayHarness {
 protected:
  // One play; its observations land in played[kind].
  std::vector<u64> Play(u32 replayKind, u32 seed) {
    played[replayKind] = Played{};
    gBlur.active = 0;
    gBlur.level = 0.0f;
    gBlur.frames = 0;
    ReplayPlay play;
    play.start = [seed](u32 kind) {
      SeedRandom(seed);
      StartStageNext(4, 0, 1, kind);
    };
    play.word = Word;
    play.onPlay = [this](u32 kind, size_t) {
      Played& out = played[kind];
      out.realHooks = out.realHooks && gPlayState.hooks.enemyAi == EnemyAiStage4;
      if (gPlayState.hooks.script == StageScript4) gPlayState.hooks.script = SeamScript;
      WatchRoutinesAndShots(&out.routines, &out.shots);
    };
    play.maxFrames = (int)kEndFrame + 400;
    return PlayReplay(play, replayKind);
  }
  Played played[2];
};

TEST_F(Stage4Play, LiveAndPlaybackGiveTheSameFrames) {
  const std::vector<u64> live = Play(0, 4711);
  const Played& l = played[0];
  EXPECT_TRUE(l.realHooks);
  ASSERT_GT(live.size(), 2000u);
  for (i32 r : {110, 150, 300, 350, 360, 400, 450, 451, 500, 502, 503, 504, 550})
    EXPECT_TRUE(l.routines.count(r)) << "routine " << r;
  for (TypeId t : {4100, 4000, 4350, 4400, 4500}) EXPECT_TRUE(l.shots.count(t)) << "shot " << t;

  int name = -1;
  ASSERT_NO_FATAL_FAILURE(SaveAndReloadReplay(&name));
  ASSERT_EQ(name, 0);
  const std::vector<u64> back = Play(1, 5);
  ASSERT_TRUE(SameDigests(back, live));
}

}  // namespace
