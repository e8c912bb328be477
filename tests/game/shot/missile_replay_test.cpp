// Stages played headless with every missile kind of the stage and of the heroine's weapons in the
// air, their owners made by the script: the play must be the same live and in playback.
#include <algorithm>
#include <cstdio>
#include <set>

#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shot/missile.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

constexpr u32 kEndFrame = 360;

struct StageTypes {
  u32 stage;
  StageMissileHandler handler;
  std::vector<TypeId> types;
};
const StageTypes kStages[] = {
    {1, MissileUpdateStage1, {1300, 1500, 1800, 1900, 1910, 1920}},
    {3, MissileUpdateStage3, {3100, 3200, 3500, 3510, 3900, 3905, 3906, 3910, 3920, 3925}},
    {6, MissileUpdateStage6, {6100, 6110, 6200, 6210, 6700, 6900, 6920, 6925, 6930, 6935, 6940, 6950}},
    {8, MissileUpdateStage8, {8100, 8110, 8120, 8125, 8130, 8135, 8140, 8145, 8150, 8155, 8160, 8165, 8200,
                              8201, 8610, 8611, 8615, 8616, 8620, 8621, 8640, 8641, 8700, 8701, 8122, 8162}},
};
const TypeId kPlayerTypes[] = {20, 21, 30, 32, 33, 40, 50, 51, 60, 70, 80, 81, 90,
                               91, 100, 105, 110, 120, 121, 125, 126, 130, 135, 140};

const StageTypes* gCurrent = nullptr;
i32 gLastOwner = -1;

// Owners come and go; every few frames a missile of the stage's next kind and one of the
// heroine's next kind are made.
void MissileStageScript() {
  PlayState& ps = gPlayState;
  const u32 f = ps.frameIndex;
  if (gCurrent->stage == 8) ps.arenaRadius = 480.0f;
  // Stage 6's background holds the heroine far below the field while its script is in phase 1
  // (the stage's opening flight); this stage is the field itself.
  if (gCurrent->stage == 6 && ps.phase == 1) {
    ps.phase = 2;
    if (!PlayerList.empty()) PlayerList[0].position.y = 0.0f;
  }
  if (f == 1 && gCurrent->stage == 8) {
    // Stage 8's own first frame began its long fade from black: this field needs none, and
    // the stage's end waits for no fade.
    gFade.active = 0;
    EnemyRecord boss;
    EnemyRecordReset(&boss);
    boss.uniqueId = 11;
    boss.routine = 100;
    EnemyTable.push_back(boss);
  }
  if (f % 9 == 1) {
    EnemyRecord e;
    EnemyRecordReset(&e);
    e.uniqueId = EnemyIssueUniqueId();
    f32 x = GetRandomFloat(-250.0f, 250.0f);
    f32 y = GetRandomFloat(-150.0f, 150.0f);
    e.position[0] = x;
    e.position[1] = y;
    e.angle = x / 300.0f;
    e.routine = 100;
    gLastOwner = e.uniqueId;
    EnemyTable.push_back(e);
  }
  // Old owners leave, so the missiles that ride them see them go.
  if (f % 60 == 30 && EnemyTable.size() > 1) EnemyTable.erase(EnemyTable.begin() + (EnemyTable[0].uniqueId == 11));
  if (f % 4 == 2) {
    const std::vector<TypeId>& types = gCurrent->types;
    TypeId type = types[(f / 4) % types.size()];
    f32 x = GetRandomFloat(-200.0f, 200.0f);
    f32 y = GetRandomFloat(-150.0f, 150.0f);
    f32 angle = GetRandomFloat(-3.0f, 3.0f);
    const Vector3 at = {x, y, 0.0f};
    i32 m = MissileCreate(at, type, angle, (ObjectHandle)gLastOwner, 2);
    if (m >= 0) {
      MissileRecord& r = MissileList[(size_t)m];
      r.anchorPoint = {x * 0.5f, y * 0.5f, 0.0f};
      r.workValue1 = angle * 0.5f;
      r.workValue2 = angle > 0.0f ? 0.03f : -0.03f;
      if (type == 3500) r.workValue1 = 4.0f;
      if (type == 3200) r.drawLayer = 0x08;
    }
  }
  i32 p = PlayerFindById(ManualPlayerId);
  if (p >= 0 && f % 5 == 3) {
    TypeId type = kPlayerTypes[(f / 5) % (sizeof kPlayerTypes / sizeof kPlayerTypes[0])];
    const Vector3 at = PlayerList[(size_t)p].position;
    i32 m = MissileCreate(at, type, PlayerList[(size_t)p].aimAngle, ManualPlayerId, 1);
    if (m >= 0) {
      MissileList[(size_t)m].hitPoints = (i32)(f % 5);
      MissileList[(size_t)m].anchorPoint = {100.0f, 50.0f, 0.0f};
      if (type == 120 || type == 125) MissileList[(size_t)m].target = (ObjectHandle)gLastOwner;
    }
  }
  if (f == kEndFrame) {
    ps.endReason = 0;
    ps.endRequest = 1;
  }
}

i32 StillEnemyAi(i32 index) { return index; }

struct Played {
  std::set<TypeId> typesSeen;
  size_t mostMissiles = 0;
  bool realHandler = true;
};

class MissileReplay : public ReplayHarness {
 protected:
  // One play of the stage's missiles; its observations land in played[kind].
  std::vector<u64> Play(const StageTypes& s, u32 replayKind, u32 seed) {
    played[replayKind] = Played{};
    gCurrent = &s;
    gLastOwner = -1;
    // A blur that a previous play left running is still running when the next one starts (Game
    // Init leaves it alone): start each play without one.
    replay::ClearBlur();
    ReplayPlay play;
    play.start = [&](u32 kind) {
      SeedRandom(seed);
      StartStageNext(s.stage, 0, 1, kind);
    };
    play.word = [](int n) { return (InputMask)((n / 30) % 2 ? INPUT_LEFT : INPUT_RIGHT); };
    play.onPlay = [&](u32 kind, size_t) {
      gPlayState.hooks.script = MissileStageScript;
      gPlayState.hooks.enemyAi = StillEnemyAi;
      Played& out = played[kind];
      out.realHandler = out.realHandler && gPlayState.hooks.missileHandler == s.handler;
      for (const MissileRecord& m : MissileList) out.typesSeen.insert(m.type);
      out.mostMissiles = std::max(out.mostMissiles, MissileList.size());
    };
    play.maxFrames = 1000;
    return PlayReplay(play, replayKind);
  }
  Played played[2];
};

TEST_F(MissileReplay, StageAndHeroineMissilesPlayBackFrameForFrame) {
  for (const StageTypes& s : kStages) {
    SCOPED_TRACE(s.stage);
    const std::vector<u64> live = Play(s, 0, 900 + s.stage);
    const Played seen = played[0];
    ASSERT_EQ(live.size(), kEndFrame);
    EXPECT_TRUE(seen.realHandler);
    EXPECT_GT(seen.mostMissiles, 10u);
    // Every kind flew (the folded variants under their neighbours' types).
    for (TypeId t : s.types) {
      if (t == 8122 || t == 8162) continue;
      EXPECT_TRUE(seen.typesSeen.count(t)) << t;
    }
    const std::vector<u64> again = Play(s, 0, 900 + s.stage);
    ASSERT_TRUE(SameDigests(again, live)) << "live runs differ";
    int name = -1;
    ASSERT_NO_FATAL_FAILURE(SaveAndReloadReplay(&name));
    ASSERT_EQ(name, 0);
    const std::vector<u64> back = Play(s, 1, 77);
    ASSERT_TRUE(SameDigests(back, live));
  }
}

}  // namespace
