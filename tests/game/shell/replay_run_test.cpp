// A stage played headless from scripted input words, saved as a replay, loaded and played back:
// the play must be the same frame for frame, and the file the same on every run.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/enemy/enemy.h"
#include "game/player/player_list.h"
#include "game/effect/effect.h"
#include "game/shot/beam.h"
#include "game/shot/flash.h"
#include "game/shot/laser.h"
#include "game/shot/missile.h"
#include "game/shot/whip.h"
#include "game/stage/stage.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"

namespace {

constexpr u32 kStage = 1;
// Past frame 600 of the opening, where stage 1 glides the heroine into the field.
constexpr u32 kEndFrame = 760;

// The scripted words: a fixed pattern of moves, shots and lock presses (never pause).
InputMask ScriptedWord(int frame) {
  u32 h = (u32)frame * 2654435761u;
  h ^= h >> 13;
  InputMask w = 0;
  switch ((frame / 23) % 4) {
    case 0: w |= INPUT_RIGHT; break;
    case 1: w |= INPUT_UP; break;
    case 2: w |= INPUT_LEFT | INPUT_DOWN; break;
    default: break;
  }
  if (h & 0x100) w |= INPUT_MAIN;
  if ((frame % 97) == 5) w |= INPUT_LOCK;
  return w;
}

// Shots of random kinds at random places: the player's weapon kinds (blasts, charge shots, orbs
// and carriers that draw, trail and drop missiles), the stage's own kinds, kinds with draws of
// their own at creation, one kind without a row, and missiles that explode into beams.
void RandomShots() {
  static const TypeId kBeams[] = {10, 20, 30, 32, 35, 36, 40, 45, 60, 66, 80, 90, 110, 120, 1010, 1020,
                                  1030, 1050, 1900, 1901, 1910, 1915, 1920, 4500, 4901, 5600, 8110, 12};
  static const TypeId kMissiles[] = {20, 130, 110, 1300, 1900, 3500, 3920, 5500, 6200, 8122, 8615, 8640, 22};
  PlayState& ps = gPlayState;
  if (ps.frameIndex % 5 == 1) {
    i32 kind = GetRandomInt(0, (i32)(sizeof kBeams / sizeof kBeams[0]) - 1);
    f32 x = GetRandomFloat(-300.0f, 300.0f);
    f32 y = GetRandomFloat(-200.0f, 200.0f);
    f32 angle = GetRandomFloat(-3.0f, 3.0f);
    Vector3 at = {x, y, 0.0f};
    bool player = kBeams[kind] < 500;
    BeamCreate(kBeams[kind], &at, angle, player ? ManualPlayerId : 500, 0, player ? 1 : 2);
  }
  if (ps.frameIndex % 7 == 2) {
    i32 kind = GetRandomInt(0, (i32)(sizeof kMissiles / sizeof kMissiles[0]) - 1);
    f32 x = GetRandomFloat(-300.0f, 300.0f);
    f32 y = GetRandomFloat(-200.0f, 200.0f);
    Vector3 at = {x, y, 0.0f};
    MissileCreate(at, kMissiles[kind], 0.5f, ManualPlayerId, 1);
  }
  if (ps.frameIndex % 90 == 45) MissileDestroyType(130);
  if (ps.frameIndex % 150 == 100) BeamEraseType(-1);
  // The heroine's side fires at the enemies: beams, flashes and lasers through the real hit
  // tests, which credit her combo, gauge and score.
  if (!EnemyTable.empty() && ps.frameIndex % 3 == 0) {
    i32 target = GetRandomInt(0, (i32)EnemyTable.size() - 1);
    Vector3 at = {EnemyTable[(size_t)target].position[0], EnemyTable[(size_t)target].position[1], 0.0f};
    switch ((ps.frameIndex / 3) % 4) {
      case 0: BeamCreate(10, &at, 0.0f, ManualPlayerId, 0, 1); break;
      case 1: FlashCreate(30, &at, 0.0f, ManualPlayerId, -1, 1); break;
      case 2: FlashCreate(80, &at, 0.0f, ManualPlayerId, -1, 3); break;
      default: {
        f32 spin = GetRandomFloat(-3.0f, 3.0f);
        EffectCreate(550, &at, spin, (i32)ManualPlayerId, 0);
        break;
      }
    }
  }
  // Now and then a stage flash lands on the heroine, and lasers of both sides are fired.
  i32 p = PlayerFindById(ManualPlayerId);
  if (p >= 0 && ps.frameIndex % 40 == 20) FlashCreate(1900, &PlayerList[(size_t)p].position, 0.0f, 500, -1, 2);
  if (p >= 0 && ps.frameIndex % 50 == 25) LaserCreate(ps.frameIndex % 100 == 25 ? 10 : 7110,
                                                       &PlayerList[(size_t)p].position, 0.5f, ManualPlayerId, 1);
  // The heroine's other lasers, her sword slashes through the stage's missiles and beams, and
  // the enemies' whips.
  static constexpr i32 kPlayerLasers[] = {20, 40, 70, 74};
  if (p >= 0 && ps.frameIndex % 35 == 10)
    LaserCreate(kPlayerLasers[(ps.frameIndex / 35) % 4], &PlayerList[(size_t)p].position, -0.5f, ManualPlayerId, 1);
  if (p >= 0 && ps.frameIndex % 20 == 5) {
    Vector3 at = PlayerList[(size_t)p].position;
    i32 slash = EffectCreate(10 + (i32)(ps.frameIndex / 20) % 4, &at, 0.0f, (i32)ManualPlayerId, 0);
    if (slash >= 0) EffectList[(size_t)slash].scale = 4.0f;
  }
  if (!EnemyTable.empty() && ps.frameIndex % 45 == 15) {
    const EnemyRecord& e = EnemyTable.back();
    Vector3 at = {e.position[0], e.position[1], 0.0f};
    i32 w = WhipCreate(9010, 2, (u32)e.uniqueId, at, e.angle);
    if (w >= 0) WhipList[(size_t)w].swingAngle = 1.5f;
  }
}

// Stage missiles fly along their heading and explode after a while.
i32 RandomMissileHandler(i32 index, i32, i32, i32, i32) {
  MissileRecord& m = MissileList[(size_t)index];
  m.position.x += cosf(m.heading) * m.speed;
  m.position.y += sinf(m.heading) * m.speed;
  m.age += 1;
  if (m.age < 60) return index;
  MissileHit(index);
  MissileExplode(index);
  MissileList.erase(MissileList.begin() + index);
  return index - 1;
}

// The real stage 1, with more enemies that use the random generator the way the real ones do:
// they appear at random places, wander randomly and fall to the main weapon held near them.
void RandomStageScript() {
  StageScript1();
  RandomShots();
  PlayState& ps = gPlayState;
  if (ps.frameIndex % 17 == 3) {
    EnemyRecord e;
    EnemyRecordReset(&e);
    e.uniqueId = EnemyIssueUniqueId();
    i32 x = GetRandomInt(-300, 300);
    i32 y = GetRandomInt(-200, 200);
    e.position[0] = (f32)x;
    e.position[1] = (f32)y;
    e.hp = e.maxHp = GetRandomInt(1, 30);
    e.hittable = 1;
    e.routine = 100;  // the stage's own behaviour, not the common one
    e.hitShape.shape.radius = 16.0f;
    e.score = 400;
    e.reward = 2;
    EnemyTable.push_back(e);
  }
  if (ps.frameIndex == kEndFrame) {
    ps.endReason = 0;
    ps.endRequest = 1;
  }
}

i32 RandomEnemyAi(i32 index) {
  EnemyRecord& e = EnemyTable[(size_t)index];
  e.position[0] += GetRandomFloat(-3.0f, 3.0f);
  e.position[1] += GetRandomFloat(-3.0f, 3.0f);
  i32 p = PlayerFindById(ManualPlayerId);
  if (p < 0 || gPlayState.input.state[INPUT_STATE_MAIN] < 2) return index;
  f32 dx = e.position[0] - PlayerList[(size_t)p].position.x, dy = e.position[1] - PlayerList[(size_t)p].position.y;
  if (dx * dx + dy * dy > 250.0f * 250.0f) return index;
  e.hp -= 1;
  if (e.hp > 0) return index;
  PlayerList[(size_t)p].score += 100 + GetRandomInt(0, 9);
  EnemyTable.erase(EnemyTable.begin() + index);
  return index - 1;
}

// The calls that reached the recording device in one frame, object addresses left out (they
// differ between runs).
u64 DrawnDigest() {
  u64 h = 1469598103934665603ull;
  auto feed = [&h](const void* p, size_t n) {
    const u8* b = static_cast<const u8*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  for (const RecordedCall& c : PlatformRecordingCalls()) {
    u32 call = (u32)c.call;
    feed(&call, sizeof call);
    feed(&c.a, sizeof c.a);
    feed(&c.b, sizeof c.b);
    feed(&c.c, sizeof c.c);
    feed(&c.d, sizeof c.d);
    if (!c.bytes.empty()) feed(c.bytes.data(), c.bytes.size());
  }
  return h;
}

struct PlayedStage {
  std::vector<u64> digests;  // one per play frame, by frame index
  std::vector<u64> drawn;    // the device calls of each of those frames
  size_t drawCalls = 0;
  std::vector<u32> enemiesSeen;
  size_t mostBeams = 0, mostMissiles = 0, mostLasers = 0, mostEffects = 0;
  size_t mostWhips = 0;
  i32 mostCuts = 0;
  size_t mostTrails = 0;  // trail pieces the beam behaviours laid, in one frame
  i32 flashesMade = 0;
  i32 bestCombo = 0, lowestHp = 1000;
  u32 score = 0;
  i32 nextScene = -1;
};

}  // namespace

class ReplayRun : public GameHarness {
 protected:
  // Plays the stage from its start to its end; live play holds the scripted words.
  PlayedStage Play(u32 replayKind, u32 generatorSeed) {
    PlayedStage out;
    bool ended = false;
    MissileGlobeResetForTest();  // the globe's scroll runs on from the last play otherwise
    Run([&](int n) {
          if (n == 0) {
            SeedRandom(generatorSeed);
            StartStageNext(kStage, 0, 1, replayKind);
          }
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            // From the Init frame on, the stage runs with the random stand-ins.
            gPlayState.hooks.script = RandomStageScript;
            gPlayState.hooks.enemyAi = RandomEnemyAi;
            gPlayState.hooks.missileHandler = RandomMissileHandler;
            out.mostBeams = std::max(out.mostBeams, BeamList.size());
            out.mostMissiles = std::max(out.mostMissiles, MissileList.size());
            size_t trails = (size_t)std::count_if(BeamList.begin(), BeamList.end(), [](const BeamRecord& b) {
              return b.type == 11 || b.type == 31 || b.type == 1011 || b.type == 1911;
            });
            out.mostTrails = std::max(out.mostTrails, trails);
            out.flashesMade = FlashSerialCounter - 100;
            out.mostLasers = std::max(out.mostLasers, LaserList.size());
            out.mostEffects = std::max(out.mostEffects, EffectList.size());
            out.mostWhips = std::max(out.mostWhips, WhipList.size());
            if (!PlayerList.empty()) out.mostCuts = std::max(out.mostCuts, PlayerList[0].cutCount);
            if (!PlayerList.empty()) {
              out.bestCombo = std::max(out.bestCombo, PlayerList[0].comboPoints);
              out.lowestHp = std::min(out.lowestHp, PlayerList[0].hp);
            }
            if (gPlayState.frameIndex != out.digests.size() + 1) ADD_FAILURE() << "frame index " << gPlayState.frameIndex;
            out.digests.push_back(PlayDigest());
            out.drawn.push_back(DrawnDigest());
            for (const RecordedCall& c : PlatformRecordingCalls()) out.drawCalls += c.call == RecCall::Draw ? 1 : 0;
            out.enemiesSeen.push_back((u32)EnemyTable.size());
          } else if (n > 0 && !ended) {
            ended = true;
            out.score = gPlayState.results[RESULT_SCORE];
            out.nextScene = gSceneState.current;
            QuitApplication();
          }
          harness::HoldWord(replayKind == 0 ? ScriptedWord(n) : (InputMask)0);
        }, 1400);
    return out;
  }

  std::vector<u8> SaveReplay(std::string* gamePath) {
    char path[260] = {};
    EXPECT_EQ(ReplayFindFreeName(path), 0);
    EXPECT_TRUE(ReplaySave(path, &gReplayRecord.header, &gReplayRecord.log));
    *gamePath = path;
    std::vector<u8> bytes = ReadBytes(PlatformTranslatePath(path));
    std::remove(PlatformTranslatePath(path).c_str());
    return bytes;
  }
};

TEST_F(ReplayRun, RecordedStagePlaysBackFrameForFrameAndSavesTheSameBytes) {
  PlayedStage live = Play(0, 4242);
  ASSERT_EQ(live.digests.size(), kEndFrame);
  EXPECT_EQ(live.nextScene, SCENE_RESULT);
  EXPECT_GT(live.score, 0u);  // the scripted shots defeated enemies
  EXPECT_GT(live.mostBeams, 10u);
  EXPECT_GT(live.mostMissiles, 5u);
  EXPECT_GT(live.mostTrails, 5u);
  EXPECT_GT(live.flashesMade, 20);  // each lives one frame, so only their serials are seen
  EXPECT_GT(live.mostLasers, 0u);
  EXPECT_GT(live.mostWhips, 0u);
  EXPECT_GT(live.mostCuts, 0);
  EXPECT_GT(live.mostEffects, 10u);
  EXPECT_GT(live.bestCombo, 0);
  EXPECT_GT(live.lowestHp, 0);
  EXPECT_LT(live.lowestHp, 1000);
  EXPECT_EQ(gReplayRecord.header.inputCount[kStage], kEndFrame + 1);  // the last frame's word too
  EXPECT_EQ(gReplayRecord.header.played[kStage], 1);
  EXPECT_EQ(gReplayRecord.header.score[kStage], live.score);
  std::string path;
  std::vector<u8> first = SaveReplay(&path);
  ASSERT_GT(first.size(), sizeof(ReplayHeader));

  // Another live run of the same words from the same generator state writes the same file.
  PlayedStage again = Play(0, 4242);
  EXPECT_EQ(again.digests, live.digests);
  std::vector<u8> second = SaveReplay(&path);
  EXPECT_EQ(first, second);

  // Saved, forgotten, loaded, played back: the stored seed and words give the same play, even
  // though the generator stands elsewhere when the stage starts.
  ASSERT_TRUE(ReplaySave(path.c_str(), &gReplayRecord.header, &gReplayRecord.log));
  gReplayRecord = ReplayRecord{};
  ASSERT_TRUE(ReplayLoad(&gReplayRecord.header, path.c_str(), &gReplayRecord.log));
  PlayedStage back = Play(1, 777);
  ASSERT_EQ(back.digests.size(), live.digests.size());
  for (size_t i = 0; i < live.digests.size(); ++i)
    ASSERT_EQ(back.digests[i], live.digests[i]) << "first difference at frame index " << i + 1;
  // The screen too: every frame sends the same calls to the device.
  ASSERT_EQ(back.drawn.size(), live.drawn.size());
  EXPECT_GT(live.drawCalls, (size_t)kEndFrame);
  for (size_t i = 0; i < live.drawn.size(); ++i)
    ASSERT_EQ(back.drawn[i], live.drawn[i]) << "first drawing difference at frame index " << i + 1;
  EXPECT_EQ(back.score, live.score);
  EXPECT_EQ(back.nextScene, SCENE_RESULT);
  EXPECT_EQ(gReplayRecord.header.inputCount[kStage], kEndFrame + 1);  // playback records nothing

  // A different seed is a different stage: the digests see it.
  PlayedStage other = Play(0, 4243);
  EXPECT_NE(other.digests, live.digests);
}

TEST_F(ReplayRun, ShortReplayPlaysOnWithTheEmptyWord) {
  PlayedStage live = Play(0, 99);
  ASSERT_EQ(live.digests.size(), kEndFrame);
  // Keep the first 100 words only.
  gReplayRecord.log.words[kStage].resize(100);
  gReplayRecord.header.inputCount[kStage] = 100;
  std::vector<u32> heldAfterEnd;
  PlayedStage back;
  bool ended = false;
  Run([&](int n) {
        if (n == 0) {
          StartStageNext(kStage, 0, 1, 1);
        }
        if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
          gPlayState.hooks.script = RandomStageScript;
          gPlayState.hooks.enemyAi = RandomEnemyAi;
          gPlayState.hooks.missileHandler = RandomMissileHandler;
          back.digests.push_back(PlayDigest());
          if (gPlayState.frameIndex > 101) {
            u32 any = 0;
            for (u32 s : gPlayState.input.state) any |= s;
            heldAfterEnd.push_back(any);
          }
        } else if (n > 0 && !ended) {
          ended = true;
          QuitApplication();
        }
      }, 1400);
  ASSERT_EQ(back.digests.size(), kEndFrame);  // the stage still ends by its own script
  for (size_t i = 0; i < 100; ++i) ASSERT_EQ(back.digests[i], live.digests[i]) << "frame index " << i + 1;
  EXPECT_EQ(heldAfterEnd, std::vector<u32>(kEndFrame - 101, 0u));
}
