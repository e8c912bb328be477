// Stage 5's behaviours played headless through the whole program, live and then in playback from
// the recorded replay, which must give the same digest every frame. Once with a small script of
// this test that puts in each enemy (gunships with their pods and carriers, stalkers, a flyer, a
// gorgon, the bouq's fly-by and its fight), and once with the stage's own script through its
// opening talk and first wave, steered on into the bouq's fly-by and its fight. Each steer is
// installed through the same seam live and in playback.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
#include "game/enemy_ai/enemy_ai.h"
#include "game/player/player_list.h"
#include "game/shot/beam.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"
#include "game/shell/talk.h"
#include "game/stage/stage.h"
#include "tests/game/enemy_ai/enemy_play_watch.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

EnemyRecord& R(i32 i) { return EnemyTable[(size_t)i]; }

i32 Part(i32 kind, i32 routine, i32 parent, i32 hp) {
  EnemyRecord e;
  EnemyRecordReset(&e);
  e.uniqueId = EnemyIssueUniqueId();
  e.kind = kind;
  e.routine = routine;
  e.parentId = parent;
  e.motion = parent == -1 ? -1 : 0;
  e.hp = e.maxHp = hp;
  e.hitShape.shape.radius = 30.0f;
  EnemyTable.push_back(e);
  return (i32)EnemyTable.size() - 1;
}

// The groups as the stage's create events make them (their records and the fields the
// behaviours read).
i32 Create(i32 event) {
  switch (event) {
    case 10: {
      const i32 root = Part(100, 0, -1, 250);
      R(root).hittable = 1;
      R(root).score = 150;
      const i32 id = R(root).uniqueId;
      Part(101, 0, id, 9999);
      Part(102, 0, id, 9999);
      Part(103, 105, id, 9999);
      Part(103, 105, id, 9999);
      return root;
    }
    case 15: {
      const i32 root = Part(150, 0, -1, 250);
      R(root).score = 150;
      Part(151, 0, R(root).uniqueId, 9999);
      return root;
    }
    case 20: {
      const i32 r = Part(200, 0, -1, 90);
      R(r).drawLayer = 128;
      R(r).score = 100;
      return r;
    }
    case 50: {
      // At the front of the table, the core first and its turret second.
      std::vector<EnemyRecord> group;
      const size_t before = EnemyTable.size();
      const i32 core = Part(500, 0, -1, 3000);
      const i32 id = R(core).uniqueId;
      Part(501, 510, id, 9999);
      for (i32 k = 0; k < 4; ++k) {
        const i32 arm = Part(502, 0, id, 800);
        R(arm).score = 500;
        R(arm).hitShape.shape = HitShape{100.0f, 20.0f, 40.0f};
      }
      const i32 glow = Part(503, 530, id, 9999);
      R(glow).motion = 2;
      R(glow).scaleY = 0.0f;
      group.assign(EnemyTable.begin() + (long)before, EnemyTable.end());
      EnemyTable.erase(EnemyTable.begin() + (long)before, EnemyTable.end());
      EnemyTable.insert(EnemyTable.begin(), group.begin(), group.end());
      return 0;
    }
    case 60: {
      const i32 root = Part(600, 0, -1, 410);
      R(root).hittable = 1;
      R(root).score = 150;
      const i32 id = R(root).uniqueId;
      Part(601, 0, id, 9999);
      Part(602, 660, id, 9999);
      for (i32 k = 0; k < 2; ++k) {
        const i32 arm = Part(603, 0, id, 9999);
        const i32 pod = Part(604, 650, R(arm).uniqueId, 100);
        R(pod).hittable = 1;
        R(pod).hitShape.shape.radius = 10.0f;
      }
      return root;
    }
    case 4100: {
      const i32 c = Part(4100, 4100, -1, 9999);
      R(c).sizeClass = 1;
      R(c).edgeArrow = 1;
      R(c).visible = 0;
      R(c).hitShape.shape.radius = 0.0f;
      return c;
    }
    default: return -1;
  }
}

void Gunship(f32 x, u8 mirror, f32 speed) {
  const i32 g = Create(10);
  R(g).routine = 100;
  R(g).mirror = mirror;
  R(g).speed = speed;
  R(g).position[0] = x;
  R(g).position[1] = 300.0f;
}

void Bouq(i32 routine, i32 turret) {
  Create(50);
  R(0).routine = routine;
  R(0).subStep = 100;
  R(0).scaleX = 0.5f;
  R(0).aux = 0.0125f;
  R(0).mirror = 0;
  R(1).routine = turret;
  R(1).subStep = 100;
}

// The heroine is kept alive, so the play runs its whole length whatever the enemies hit.
void KeepHerAlive() {
  const i32 she = PlayerFindById(ManualPlayerId);
  if (she >= 0 && PlayerList[(size_t)she].action != 12) PlayerList[(size_t)she].hp = PlayerList[(size_t)she].maxHp;
}

// The waves, by the play's frame.
void Waves() {
  KeepHerAlive();
  gPlayState.arenaHalfWidth = 320.0f;
  gPlayState.arenaHalfHeight = 240.0f;
  gPlayState.arenaRadius = 0.0f;
  gPlayState.playClockRunning = 1;
  gPlayState.playerGaugesShown = 1;
  if (gPlayState.phase == 0) {
    gPlayState.phase = 1;
    gPlayState.phaseFrames = 0;
  }
  switch (gPlayState.frameIndex) {
    case 30:
      Gunship(-400.0f, 0, 2.0f);
      Gunship(400.0f, 1, -2.0f);
      break;
    case 200:
      for (i32 k = 0; k < 5; ++k) {
        const i32 h = Create(20);
        R(h).routine = 200;
        R(h).subStep = 100;
        R(h).hittable = 1;
        R(h).position[0] = -200.0f + 100.0f * (f32)k;
        R(h).position[1] = 150.0f;
      }
      break;
    case 260: {
      const i32 f = Create(15);
      R(f).routine = 150;
      R(f).subStep = 100;
      R(f).scaleX = 0.5f;
      R(f).speed = 6.0f;
      R(f).heading = 0.0f;
      R(f).position[0] = -300.0f;
      R(f).position[1] = 100.0f;
      break;
    }
    case 320: {
      const i32 g = Create(60);
      R(g).routine = 600;
      R(g).step = 1;
      R(g).speed = 3.0f;
      R(g).position[0] = 540.0f;
      R(g).speed = -3.0f;
      R(g).position[1] = 100.0f;
      break;
    }
    case 800: Bouq(502, 512); break;
    case 1600: Bouq(500, 510); break;
    default: break;
  }
  // The fight is hurried on: its arms fall late in the second attack, and the core 100 frames
  // into its final stand, through the stage's own defeat reactions.
  if (gPlayState.frameIndex >= 2400 && gPlayState.hooks.onDefeated) {
    for (size_t i = 0; i < EnemyTable.size(); ++i)
      if (R((i32)i).kind == 502 && R((i32)i).routine != 99) gPlayState.hooks.onDefeated((i32)i);
    const i32 core = EnemyFindByKind(500);
    if (core >= 0 && R(core).routine == 500 && R(core).subStep == 500 && R(core).stepTimer == 100)
      gPlayState.hooks.onDefeated(core);
  }
  if (gPlayState.frameIndex == 3200) {
    gPlayState.endReason = 0;
    gPlayState.endRequest = 1;
  }
}

InputMask Word(int frame) {
  InputMask w = 0;
  switch ((frame / 50) % 4) {
    case 0: w |= INPUT_LEFT; break;
    case 1: w |= INPUT_UP; break;
    case 2: w |= INPUT_RIGHT; break;
    default: w |= INPUT_DOWN; break;
  }
  if ((frame / 5) % 4 != 0) w |= INPUT_MAIN;
  if (frame % 45 < 2) w |= INPUT_DASH;
  return w;
}

struct Played {
  std::set<i32> routines;
  std::set<TypeId> shots;
  bool realBehaviour = true;
  i32 coreLate = 0;  // the core's index at play frame 3100
};

class Stage5Play : public ReplayHarness {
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
      StartStageNext(5, 0, 2, kind);
    };
    play.word = Word;
    play.onPlay = [this](u32 kind, size_t) {
      Played& out = played[kind];
      out.realBehaviour = out.realBehaviour && gPlayState.hooks.enemyAi == EnemyAiStage5;
      gPlayState.hooks.script = Waves;
      gPlayState.hooks.create = Create;
      WatchRoutinesAndShots(&out.routines, &out.shots);
      for (const LaserRecord& l : LaserList)
        if (l.side == 2) out.shots.insert((TypeId)l.type);
      if (gPlayState.frameIndex == 3100) out.coreLate = EnemyFindByKind(500);
    };
    play.maxFrames = 3200 + 400;
    return PlayReplay(play, replayKind);
  }
  Played played[2];
};

TEST_F(Stage5Play, WavesAndTheBouqGiveTheSameFramesLiveAndInPlayback) {
  const std::vector<u64> live = Play(0, 2718);
  const Played& l = played[0];
  EXPECT_TRUE(l.realBehaviour);
  ASSERT_GT(live.size(), 3000u);
  for (i32 r : {100, 105, 150, 200, 500, 502, 509, 510, 512, 520, 530, 600, 650, 660, 4101})
    EXPECT_TRUE(l.routines.count(r)) << "routine " << r;
  EXPECT_EQ(l.coreLate, -1) << "the core's death has run to its end";
  for (TypeId t : {5100u, 5101u, 5102u, 5200u, 5500u, 5501u, 5510u, 5600u, 5601u, 5000u, 5017u})
    EXPECT_TRUE(l.shots.count(t)) << "shot " << t;

  int name = -1;
  ASSERT_NO_FATAL_FAILURE(SaveAndReloadReplay(&name));
  ASSERT_EQ(name, 0);
  const std::vector<u64> back = Play(1, 9);
  ASSERT_TRUE(SameDigests(back, live));
}

// The stage's own script, steered by its phase: wave 1 skips on to the fan of stalkers, then the
// bouq's fly-by (phase 4) and, once that is over, its fight (phase 15), whose arms and core fall
// as above.
void Steer5() {
  StageScript5();
  KeepHerAlive();
  PlayState& ps = gPlayState;
  if (ps.phase == 1 && ps.phaseFrames == 700) ps.phaseFrames = 2090;
  if (ps.phase == 1 && ps.phaseFrames == 2500) {
    ps.phase = 4;
    ps.phaseFrames = 490;
  }
  if ((ps.phase == 4 && ps.phaseFrames == 1250) || ps.phase == 5) {
    ps.phase = 15;
    ps.phaseFrames = 495;
  }
  if (ps.phase != 15 || !ps.hooks.onDefeated) return;
  if (ps.phaseFrames >= 1200)
    for (size_t i = 0; i < EnemyTable.size(); ++i)
      if (R((i32)i).kind == 502 && R((i32)i).routine != 99) ps.hooks.onDefeated((i32)i);
  const i32 core = EnemyFindByKind(500);
  if (core >= 0 && R(core).routine == 500 && R(core).subStep == 500 && R(core).stepTimer == 100)
    ps.hooks.onDefeated(core);
}

struct Steered {
  std::vector<u64> digests;
  std::set<i32> routines;
  std::set<u32> phases;
  bool talked = false;
};

class Stage5ScriptPlay : public GameHarness {
 protected:
  Steered Play(u32 replayKind, u32 seed) {
    Steered out;
    bool done = false;
    gBlur.active = 0;
    gBlur.level = 0.0f;
    gBlur.frames = 0;
    Run([&](int n) {
          if (n == 0) {
            SeedRandom(seed);
            StartStageNext(5, 0, 2, replayKind);
          }
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit && !done) {
            gPlayState.hooks.script = Steer5;
            out.talked = out.talked || g_talk.active != 0;
            out.phases.insert(gPlayState.phase);
            for (const EnemyRecord& e : EnemyTable)
              if (e.routine >= 100) out.routines.insert(e.routine);
            out.digests.push_back(PlayDigest());
            if (gPlayState.phase == 7 || out.digests.size() == 6000) {
              done = true;
              QuitApplication();
            }
          }
          harness::HoldWord(replayKind == 0 ? Word(n) : (InputMask)0);
        }, 6400);
    return out;
  }
};

TEST_F(Stage5ScriptPlay, TalkWaveOneFlyByAndFightPlayBackTheSame) {
  Steered live = Play(0, 4242);
  EXPECT_TRUE(live.talked);
  EXPECT_TRUE(live.phases.count(1) && live.phases.count(4) && live.phases.count(15));
  EXPECT_TRUE(live.phases.count(7)) << "the fight ended inside the play";
  for (i32 r : {100, 105, 150, 200, 4101, 500, 502, 509, 510, 512, 520, 530})
    EXPECT_TRUE(live.routines.count(r)) << "routine " << r;
  Steered back = Play(1, 3);
  ASSERT_EQ(back.digests.size(), live.digests.size());
  for (size_t i = 0; i < live.digests.size(); ++i)
    ASSERT_EQ(back.digests[i], live.digests[i]) << "first difference at frame " << i;
}

}  // namespace
