// Stage 7 played headless through the program with its installed behaviour hook. Until the stage's
// own script and create function make it, a scripted seam builds the boss's first-form machine as
// the create function lays it out, and stands in for the create events the root asks for (the
// tentacle heads and segments). Live play and playback must give the same digest on every frame
// from the machine's entry through its opening barrage and growth into the core fight.
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_table.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/player/player_list.h"
#include "game/shot/missile.h"
#include "game/stage/stage.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

constexpr u32 kEndFrame = 2300;

i32 Make(i32 kind, i32 parentId, i32 uniqueId = -1) {
  EnemyRecord e;
  EnemyRecordReset(&e);
  e.uniqueId = uniqueId >= 0 ? uniqueId : EnemyIssueUniqueId();
  e.kind = kind;
  e.routine = kind;
  e.parentId = parentId;
  e.hp = e.maxHp = 9999;
  EnemyTable.push_back(e);
  return (i32)EnemyTable.size() - 1;
}

EnemyRecord& At(i32 i) { return EnemyTable[(size_t)i]; }

// The create events the root and the heads ask for.
i32 SeamCreate(i32 event) {
  if (event == 2000) {
    const i32 h = Make(2000, -1);
    At(h).hp = 180;
    At(h).drawLayer = 128;
    At(h).hitShape.shape.radius = 30.0f;
    At(h).sizeClass = 1;
    return h;
  }
  if (event == 2010) {
    const i32 s = Make(2010, -1);
    At(s).sizeClass = 1;
    At(s).motion = 2;
    return s;
  }
  return -1;
}

void BuildMachine() {
  const i32 root = Make(1000, -1);
  At(root).subStep = 90;
  At(root).position[1] = 2000.0f;
  At(root).sizeClass = 3;
  const i32 rootId = At(root).uniqueId;
  const i32 hub = Make(1001, rootId);
  const i32 hubId = At(hub).uniqueId;
  for (i32 i = 0; i < 10; ++i) {
    const i32 t = Make(1030, hubId);
    f32 turn = GetRandomFloat(-0.1f, 0.1f);
    At(t).angle = 1.6f - 0.5f * (f32)i + turn;
    f32 reach = GetRandomFloat(-15.0f, 15.0f);
    At(t).jointOffset[0] = 250.0f + reach;
    At(t).age = GetRandomInt(0, 300);
    At(t).motion = 1;
    At(t).subStep = 100;
  }
  At(Make(1040, hubId)).motion = 1;
  const i32 core = Make(1010, hubId, BossUniqueId);
  At(core).hp = At(core).maxHp = 15000;
  At(core).hitShape.shape.radius = 100.0f;
  const i32 ring = Make(1015, hubId);
  At(ring).invulnerable = 1;
  At(ring).hitMask = 2;
  Make(1020, hubId);
  At((i32)EnemyTable.size() - 1).routine = 0;
  std::vector<i32> burnerIds;
  for (i32 k = 0; k < 8; ++k) {
    const i32 b = Make(k < 4 ? 1041 : 1045, rootId, (k < 4 ? 20 : 30) + k % 4);
    At(b).jointOffset[0] = 435.0f;
    At(b).subStep = 920;
    At(b).stepTimer = 5000;
    burnerIds.push_back(At(b).uniqueId);
  }
  std::vector<i32> wheelIds;
  for (i32 k = 0; k < 8; ++k) {
    const i32 w = Make(k < 4 ? 1050 : 1055, burnerIds[(size_t)k]);
    At(w).hp = At(w).maxHp = 500;
    At(w).guard = 1;
    At(w).motion = 1;
    At(w).sizeClass = 3;
    wheelIds.push_back(At(w).uniqueId);
  }
  for (i32 k = 0; k < 8; ++k) At(Make(k < 4 ? 1070 : 1075, burnerIds[(size_t)k])).motion = 2;
  for (i32 k = 0; k < 8; ++k) {
    const i32 g = Make(1060, wheelIds[(size_t)k]);
    At(g).invulnerable = 1;
    At(g).hitMask = 2;
    At(g).motion = 1;
  }
  gPlayState.bossGaugeShown = 1;
}

// The stage's own script, then the machine in place of the opening group on a fixed frame.
void SeamScript() {
  StageScript7();
  if (gPlayState.frameIndex == 5) {
    std::vector<EnemyRecord>().swap(EnemyTable);
    BuildMachine();
  }
  if (gPlayState.frameIndex == kEndFrame) {
    gPlayState.endReason = 0;
    gPlayState.endRequest = 1;
  }
}

InputMask Word(int frame) {
  InputMask w = 0;
  switch ((frame / 50) % 4) {
    case 0: w |= INPUT_UP; break;
    case 1: w |= INPUT_LEFT; break;
    case 2: w |= INPUT_DOWN; break;
    default: w |= INPUT_RIGHT; break;
  }
  if ((frame / 7) % 3 != 0) w |= INPUT_MAIN;
  return w;
}

struct Played {
  std::set<i32> phases;
  std::set<TypeId> missiles;
  bool realHook = true;
};

class Stage7Play : public ReplayHarness {
 protected:
  // One play; its observations land in played[kind].
  std::vector<u64> Play(u32 replayKind, u32 seed) {
    played[replayKind] = Played{};
    gBlur.active = 0;
    gBlur.level = 0.0f;
    gBlur.frames = 0;
    // The machine widens the arena and turns the boss gauge on, and nothing before the script's
    // first frame sets them back: both runs start alike.
    gPlayState.arenaHalfWidth = 640.0f;
    gPlayState.arenaHalfHeight = 480.0f;
    gPlayState.bossGaugeShown = 0;
    ReplayPlay play;
    play.start = [seed](u32 kind) {
      SeedRandom(seed);
      StartStageNext(7, 0, 1, kind);
    };
    play.word = Word;
    play.onPlay = [this](u32 kind, size_t) {
      Played& out = played[kind];
      out.realHook = out.realHook && gPlayState.hooks.enemyAi == EnemyAiStage7;
      if (gPlayState.hooks.script == StageScript7) gPlayState.hooks.script = SeamScript;
      gPlayState.hooks.create = SeamCreate;
      const i32 root = EnemyFindByKind(1000);
      if (root >= 0) out.phases.insert(EnemyTable[(size_t)root].subStep);
      for (const MissileRecord& m : MissileList)
        if (m.side == 2) out.missiles.insert(m.type);
    };
    play.maxFrames = (int)kEndFrame + 400;
    return PlayReplay(play, replayKind);
  }
  Played played[2];
};

TEST_F(Stage7Play, FirstFormFromEntryIntoTheCoreFightReplaysFrameForFrame) {
  const std::vector<u64> live = Play(0, 4711);
  const Played& l = played[0];
  EXPECT_TRUE(l.realHook);
  ASSERT_GT(live.size(), 2000u);
  EXPECT_EQ(l.phases, (std::set<i32>{90, 100, 900, 1000}));
  EXPECT_TRUE(l.missiles.count(7000));
  EXPECT_TRUE(l.missiles.count(7200));

  int name = -1;
  ASSERT_NO_FATAL_FAILURE(SaveAndReloadReplay(&name));
  ASSERT_EQ(name, 0);
  const std::vector<u64> back = Play(1, 5);
  ASSERT_TRUE(SameDigests(back, live));
}

}  // namespace
