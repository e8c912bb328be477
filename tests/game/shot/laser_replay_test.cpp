// Stages 6 and 7 (and 5 and 8) played headless with the stage lasers at work: the script fires
// the charge beam, and enemies it makes fire the wall beams, the pushing and pulling beams and
// the bosses' beams at the heroine. The play, the heroine's pushed position included, must be the same
// live and in playback.
#include <algorithm>
#include <cstdio>
#include <set>

#include "engine/random.h"
#include "game/effect/blur.h"
#include "game/enemy/enemy.h"
#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shot/laser.h"
#include "tests/game/shell/replay_fixture.h"

namespace {

constexpr u32 kEndFrame = 420;

struct StageLasers {
  u32 stage;
  std::vector<i32> types;  // fired by the script's enemies in turn
};
const StageLasers kStages[] = {
    {6, {6901, 6911, 6900, 6100, 6110, 6990, 5990}},
    {7, {7390, 7391, 7110, 7120, 7200, 7201, 7300, 7350, 7400, 7401, 7001}},
    // Stages 5 and 8 ride along: their radial lines, pulls and the guest boss's random strips.
    {5, {5003, 5012, 5021, 5034, 5600, 5610, 5900, 5901, 5990}},
    {8, {8000, 8010, 8015, 8031, 8036, 8600, 8601, 8602, 8700, 8710}},
};

const StageLasers* gCurrent = nullptr;
i32 gLastOwner = -1;

void LaserStageScript() {
  PlayState& ps = gPlayState;
  const u32 f = ps.frameIndex;
  if (gCurrent->stage == 8) ps.arenaRadius = 480.0f;
  // Stage 6's background holds the heroine far below the field during its opening flight; this
  // stage is the field itself.
  if (gCurrent->stage == 6 && ps.phase == 1) {
    ps.phase = 2;
    if (!PlayerList.empty()) PlayerList[0].position.y = 0.0f;
  }
  if (f == 5) {
    const Vector3 at = {-300.0f, -100.0f, 0.0f};
    LaserCreate(6000, &at, 0.3f, 0xFFFFFFFFu, 2);
  }
  if (f % 40 == 1) {
    EnemyRecord e;
    EnemyRecordReset(&e);
    e.uniqueId = EnemyIssueUniqueId();
    f32 x = GetRandomFloat(-250.0f, 250.0f);
    f32 y = GetRandomFloat(-150.0f, 150.0f);
    e.position[0] = x;
    e.position[1] = y;
    e.angle = x / 100.0f;
    e.routine = 190;
    e.hittable = 1;
    e.hp = 1000000;
    gLastOwner = e.uniqueId;
    EnemyTable.push_back(e);
  }
  // Old owners leave, so the beams that ride them see them go.
  if (f % 120 == 60 && EnemyTable.size() > 2) EnemyTable.erase(EnemyTable.begin());
  if (f % 12 == 3 && gLastOwner >= 0) {
    i32 e = EnemyFindById(gLastOwner);
    if (e >= 0) {
      const std::vector<i32>& types = gCurrent->types;
      i32 type = types[(f / 12) % types.size()];
      const EnemyRecord& owner = EnemyTable[(size_t)e];
      const Vector3 at = {owner.position[0], owner.position[1], 0.0f};
      f32 angle = owner.angle;
      LaserCreate(type, &at, angle, (u32)gLastOwner, 2);
    }
  }
  if (f == kEndFrame) {
    ps.endReason = 0;
    ps.endRequest = 1;
  }
}

i32 StillEnemyAi(i32 index) { return index; }

struct Played {
  std::set<i32> typesSeen;
  size_t mostLasers = 0;
  bool heroineMoved = false;
};

class LaserReplay : public ReplayHarness {
 protected:
  // One play of the stage's lasers; its observations land in played[kind].
  std::vector<u64> Play(const StageLasers& s, u32 replayKind, u32 seed) {
    played[replayKind] = Played{};
    gCurrent = &s;
    gLastOwner = -1;
    // A blur or slow motion that a previous play left running would still run here.
    replay::ClearBlur();
    f32 lastX = 0.0f;
    ReplayPlay play;
    play.start = [&](u32 kind) {
      SeedRandom(seed);
      StartStageNext(s.stage, 0, 1, kind);
    };
    play.word = [](int n) { return (InputMask)((n / 45) % 2 ? INPUT_UP : INPUT_DOWN); };
    play.onPlay = [&](u32 kind, size_t) {
      gPlayState.hooks.script = LaserStageScript;
      gPlayState.hooks.enemyAi = StillEnemyAi;
      Played& out = played[kind];
      for (const LaserRecord& l : LaserList) out.typesSeen.insert(l.type);
      out.mostLasers = std::max(out.mostLasers, LaserList.size());
      if (const PlayerRecord* p = PlayerGetManual()) {
        const int n = FramesRun() - 1;  // the run's frame, 0 first
        if (n > 1 && p->position.x != lastX) out.heroineMoved = true;
        lastX = p->position.x;
      }
    };
    play.maxFrames = 1200;
    return PlayReplay(play, replayKind);
  }
  Played played[2];
};

TEST_F(LaserReplay, StageLasersPlayBackFrameForFrame) {
  for (const StageLasers& s : kStages) {
    SCOPED_TRACE(s.stage);
    const std::vector<u64> live = Play(s, 0, 300 + s.stage);
    const Played seen = played[0];
    ASSERT_EQ(live.size(), kEndFrame);
    EXPECT_GT(seen.mostLasers, 3u);
    EXPECT_TRUE(seen.heroineMoved);
    EXPECT_TRUE(seen.typesSeen.count(6000));
    for (i32 t : s.types) EXPECT_TRUE(seen.typesSeen.count(t)) << t;
    const std::vector<u64> again = Play(s, 0, 300 + s.stage);
    ASSERT_TRUE(SameDigests(again, live)) << "live runs differ";
    int name = -1;
    ASSERT_NO_FATAL_FAILURE(SaveAndReloadReplay(&name));
    ASSERT_EQ(name, 0);
    const std::vector<u64> back = Play(s, 1, 77);
    ASSERT_TRUE(SameDigests(back, live));
  }
}

}  // namespace
