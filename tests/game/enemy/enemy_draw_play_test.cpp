// Stages 0 to 8 played headless on the placeholder data set with a script that keeps every kind
// their enemy draws know on the field, in its states and layers: every frame asked for is in its
// set, no load fails, every kind is drawn, and playback gives the live digests frame for frame.
//
// The loaders read their files next to the running program, so the play runs in a second copy
// of this test program linked into the data-set folder; that copy runs only the Child test.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <cstring>
#include <map>
#include <string>

#include "engine/random.h"
#include "game/enemy/enemy.h"
#include "game/shell/game_scene.h"
#include "tests/game/shell/digest/play_digest.h"
#include "tests/game/shell/game_harness.h"
#include "tests/tools/data_set_files.h"

using namespace data_set_files;

namespace {

constexpr const char* kChildVariable = "TESK_DATA_SET_ENEMY_DRAW";
constexpr u32 kEndFrame = 480;

// A kind to keep on the field: its parent kind (0: a root), and the states it cycles through
// (step, sub step, routine) so that each of its frame and colour rules shows.
struct KindRow {
  i32 kind;
  i32 parentKind;
  std::vector<std::array<i32, 3>> states;
};

const std::vector<KindRow>& StageKinds(u32 stage) {
  static const std::vector<KindRow> kStages[9] = {
      {{100, 0, {{0, 0, 100}}}, {101, 100, {{0, 0, 100}}}, {102, 100, {{0, 0, 100}}}},
      {{100, 0, {{0, 0, 100}}}, {101, 0, {{0, 0, 100}}}, {102, 0, {{0, 0, 100}}}, {201, 0, {{0, 0, 100}}},
       {202, 0, {{0, 0, 100}}}, {301, 0, {{0, 0, 100}}}, {302, 0, {{0, 0, 100}}}, {303, 0, {{0, 0, 100}}},
       {501, 0, {{0, 0, 100}, {1, 0, 100}, {99, 0, 100}, {2, 0, 100}}}, {505, 0, {{0, 0, 100}, {99, 0, 100}}},
       {510, 0, {{0, 0, 100}}}, {550, 0, {{0, 0, 100}}}, {900, 0, {{0, 0, 100}}}, {910, 0, {{0, 0, 100}}},
       {950, 0, {{0, 0, 100}}}},
      {{101, 0, {{0, 0, 100}}}, {102, 0, {{0, 0, 100}}}, {103, 0, {{0, 0, 100}}}, {201, 0, {{0, 0, 100}}},
       {202, 0, {{0, 0, 100}}}, {203, 0, {{0, 0, 100}}}, {251, 0, {{0, 0, 100}}},
       {252, 0, {{1, 0, 100}, {0, 0, 100}}}, {253, 0, {{1, 0, 100}, {0, 0, 100}}}, {301, 0, {{0, 0, 100}}},
       {302, 0, {{0, 0, 100}, {0, 0, 99}}}, {501, 0, {{0, 0, 100}}}, {502, 0, {{0, 0, 100}}},
       {503, 0, {{0, 0, 100}}}, {505, 0, {{0, 0, 100}, {0, 0, 99}}}, {900, 0, {{0, 0, 100}, {1, 0, 100}, {2, 0, 100}}},
       {910, 0, {{0, 0, 100}}}, {920, 0, {{2, 0, 100}, {1, 0, 100}}}},
      {{101, 0, {{0, 0, 100}}}, {102, 0, {{0, 0, 100}}}, {103, 0, {{0, 0, 100}}}, {104, 0, {{0, 0, 100}}},
       {111, 0, {{0, 0, 100}}}, {112, 0, {{0, 0, 100}}}, {113, 0, {{0, 0, 100}}}, {114, 0, {{0, 0, 100}}},
       {200, 0, {{1, 0, 200}, {2, 0, 200}, {0, 200, 250}}}, {201, 200, {{0, 0, 100}}},
       {202, 0, {{0, 0, 100}, {0, 0, 99}}}, {301, 0, {{0, 0, 100}}}, {302, 0, {{0, 0, 100}}},
       {303, 0, {{0, 0, 100}}}, {400, 0, {{100, 0, 100}, {0, 0, 100}}}, {501, 0, {{0, 0, 100}}},
       {502, 0, {{0, 0, 100}}}, {503, 0, {{0, 0, 100}}}, {504, 0, {{0, 0, 100}}}, {505, 0, {{0, 0, 100}}},
       {1100, 0, {{0, 100, 100}, {0, 200, 100}, {0, 900, 100}}}, {1150, 0, {{0, 0, 100}}},
       {1200, 0, {{0, 0, 100}}}},
      {{100, 0, {{0, 0, 100}}}, {101, 0, {{0, 0, 100}}}, {102, 0, {{0, 0, 100}}},
       {310, 0, {{0, 100, 100}, {0, 200, 100}, {0, 100, 360}}}, {400, 0, {{0, 0, 100}}}, {401, 400, {{0, 0, 100}}},
       {402, 400, {{0, 0, 100}}}, {410, 0, {{0, 0, 100}}}, {411, 0, {{0, 0, 100}}},
       {501, 0, {{0, 0, 100}, {0, 0, 550}}}, {502, 0, {{0, 0, 100}, {0, 0, 550}}}, {503, 0, {{0, 0, 100}}},
       {504, 0, {{0, 0, 100}}}, {2010, 0, {{0, 0, 100}}}, {2020, 0, {{0, 0, 100}}}, {3000, 0, {{0, 0, 100}}},
       {3100, 0, {{0, 0, 100}}}},
      {{100, 0, {{0, 0, 100}, {0, 200, 100}}}, {101, 0, {{0, 0, 100}}}, {102, 0, {{0, 0, 100}}},
       {103, 0, {{0, 0, 100}}}, {151, 100, {{0, 0, 100}}}, {152, 0, {{0, 0, 100}}}, {153, 0, {{0, 0, 100}}},
       {200, 0, {{0, 100, 100}, {0, 200, 100}, {0, 300, 100}, {0, 400, 100}}}, {300, 0, {{0, 0, 100}}},
       {301, 0, {{0, 0, 100}}}, {302, 0, {{0, 0, 100}}}, {401, 0, {{0, 0, 100}}}, {402, 0, {{0, 0, 100}}},
       {500, 0, {{0, 100, 100}, {0, 200, 100}, {0, 300, 100}}}, {501, 0, {{0, 0, 100}}},
       {502, 500, {{0, 0, 100}, {0, 0, 99}}}, {503, 0, {{0, 0, 100}}}, {601, 0, {{0, 0, 100}}},
       {602, 0, {{0, 0, 100}}}, {603, 0, {{0, 0, 100}}}, {604, 0, {{0, 0, 100}}}, {1001, 0, {{0, 0, 100}}},
       {1005, 0, {{1, 0, 100}, {0, 0, 100}}}, {2000, 0, {{1, 0, 100}, {0, 0, 100}}}, {2005, 0, {{1, 0, 100}}},
       {2010, 0, {{1, 0, 100}}}, {2015, 0, {{1, 0, 100}}}, {2020, 2000, {{1, 0, 100}}}, {2025, 2005, {{1, 0, 100}}},
       {2030, 0, {{1, 0, 100}}}, {2035, 0, {{1, 0, 100}}}, {2040, 0, {{1, 0, 100}}}, {2050, 0, {{1, 0, 100}}},
       {2051, 0, {{1, 0, 100}}}, {2055, 0, {{1, 0, 100}}}, {2056, 0, {{1, 0, 100}}}, {2060, 0, {{1, 0, 100}}},
       {2065, 0, {{1, 0, 100}}}, {2070, 0, {{1, 0, 100}}}, {2090, 0, {{1, 0, 100}}}, {3100, 0, {{0, 0, 100}}},
       {3200, 0, {{0, 0, 100}}}, {3210, 0, {{0, 0, 100}}}, {3220, 0, {{0, 0, 100}}}, {3300, 0, {{0, 0, 100}}},
       {3500, 0, {{0, 0, 100}}}},
      {{100, 0, {{0, 0, 100}}}, {101, 0, {{0, 0, 100}}}, {102, 0, {{0, 0, 100}}}, {103, 0, {{0, 0, 100}}},
       {104, 0, {{0, 0, 100}}}, {150, 0, {{0, 0, 100}}}, {151, 0, {{0, 0, 100}}}, {152, 0, {{0, 0, 100}}},
       {153, 0, {{0, 0, 100}}}, {154, 0, {{0, 0, 100}}}, {200, 0, {{0, 0, 100}}}, {201, 0, {{0, 0, 100}}},
       {202, 0, {{0, 0, 100}}}, {203, 0, {{0, 0, 100}}}, {300, 0, {{0, 0, 100}}}, {301, 0, {{0, 0, 100}}},
       {302, 0, {{0, 100, 100}, {0, 300, 100}, {0, 0, 100}}}, {303, 0, {{0, 100, 100}, {0, 300, 100}}},
       {304, 0, {{0, 100, 100}}}, {305, 0, {{0, 300, 100}}}, {700, 0, {{0, 0, 100}}}, {701, 0, {{0, 0, 100}}},
       {702, 0, {{0, 0, 100}}}, {703, 0, {{0, 0, 100}}}, {710, 0, {{0, 0, 100}}}, {750, 0, {{0, 0, 100}}},
       {760, 0, {{0, 0, 100}}}, {761, 0, {{0, 0, 100}}}, {900, 0, {{0, 10, 100}, {0, 200, 100}, {0, 900, 100}}}},
      {{1020, 0, {{0, 0, 100}}}, {1030, 0, {{0, 0, 100}}}, {1041, 0, {{0, 0, 100}}}, {1045, 0, {{0, 0, 100}}},
       {1050, 0, {{0, 0, 100}}}, {1055, 0, {{0, 0, 100}}}, {1070, 0, {{0, 0, 100}}}, {1075, 0, {{0, 0, 100}}},
       {2000, 0, {{0, 0, 100}}}, {2010, 0, {{0, 0, 100}}}, {2100, 0, {{0, 0, 100}}}, {2110, 0, {{0, 0, 100}}},
       {2300, 0, {{0, 100, 100}, {0, 300, 100}}}, {2350, 0, {{0, 900, 100}, {0, 0, 100}}},
       {3000, 0, {{0, 0, 100}}}, {3005, 0, {{0, 0, 100}}}, {5200, 0, {{0, 0, 100}}}},
      {{100, 0, {{0, 10, 100}, {0, 100, 100}, {0, 200, 100}, {0, 300, 100}, {0, 310, 100}, {0, 400, 100}}},
       {200, 0, {{0, 20, 100}, {0, 100, 100}, {0, 200, 100}, {0, 300, 100}, {0, 310, 100}, {0, 500, 100}}},
       {2200, 0, {{0, 100, 100}, {0, 200, 100}}}, {2300, 0, {{0, 0, 100}}}, {2301, 0, {{0, 0, 100}}},
       {2302, 0, {{0, 0, 100}}}, {2303, 0, {{0, 0, 100}}}, {2304, 0, {{0, 0, 100}}}, {2305, 0, {{0, 0, 100}}},
       {2306, 0, {{0, 0, 100}}}, {2307, 0, {{0, 0, 100}}}},
  };
  return kStages[stage];
}

// Which state of its row a record shows: a new one every 70 frames of its age.
const KindRow* RowOf(u32 stage, i32 kind) {
  for (const KindRow& row : StageKinds(stage))
    if (row.kind == kind) return &row;
  return nullptr;
}

EnemyRecord NewRecord(i32 kind, i32 parentId) {
  EnemyRecord e;
  EnemyRecordReset(&e);
  e.uniqueId = EnemyIssueUniqueId();
  e.kind = kind;
  e.parentId = parentId;
  e.routine = 100;
  e.hp = e.maxHp = 100000;
  e.hittable = 1;
  return e;
}

// Every 160 frames, while the field is not full, one record of each kind at a random point; a
// part is made right after a record of its parent's kind.
void MakeAll(u32 stage) {
  std::map<i32, i32> lastRoot;
  i32 n = 0;
  for (const KindRow& row : StageKinds(stage)) {
    const f32 x = (f32)GetRandomInt(-700, 700);
    const f32 y = (f32)GetRandomInt(-500, 500);
    EnemyRecord e = NewRecord(row.kind, row.parentKind ? lastRoot[row.parentKind] : -1);
    e.position[0] = x;
    e.position[1] = y;
    e.angle = GetRandomFloat(-3.1f, 3.1f);
    e.mirror = (u8)(n % 2);
    e.drawLayer = n % 3 == 0 ? 64 : n % 3 == 1 ? 128 : 256;
    e.edgeArrow = (u8)(n % 2);
    e.hitShape.shape.radius = (f32)(n % 2) * 12.0f;
    if (row.parentKind) {
      e.motion = 1;  // keeps its own angle on its parent's joint
      e.pivotOffset[0] = 30.0f;
    }
    lastRoot[row.kind] = e.uniqueId;
    EnemyTable.push_back(e);
    ++n;
  }
}

u32& Stage() {
  static u32 stage = 0;
  return stage;
}

void TestScript() {
  PlayState& ps = gPlayState;
  if (ps.frameIndex % 160 == 1 && EnemyTable.size() < 200) MakeAll(Stage());
  if (ps.frameIndex == kEndFrame) {
    ps.endReason = 0;
    ps.endRequest = 1;
  }
}

// Each record drifts, turns, grows and fades on its own and steps through its row's states; a
// record goes after 400 frames.
i32 TestBehaviour(i32 index) {
  if (EnemyTable[(size_t)index].age > 400) {
    EnemyTable.erase(EnemyTable.begin() + index);
    return index - 1;
  }
  const f32 dx = GetRandomFloat(-2.0f, 2.0f);
  const f32 dy = GetRandomFloat(-2.0f, 2.0f);
  EnemyRecord& e = EnemyTable[(size_t)index];
  e.position[0] += dx;
  e.position[1] += dy;
  e.angle = AngleWrapped(e.angle + 0.03f);
  e.scaleX = 0.5f + 0.5f * (f32)(e.age % 100) / 100.0f;
  e.scaleY = (f32)(e.age % 50) / 50.0f;
  e.speed = e.age % 120 < 60 ? 1.0f : 0.5f;
  e.hittable = (u8)(e.age / 90 % 3 == 1 ? 0 : 1);
  if (const KindRow* row = RowOf(Stage(), e.kind)) {
    const std::array<i32, 3>& s = row->states[(size_t)(e.age / 70) % row->states.size()];
    if (e.step != s[0] || e.subStep != s[1] || e.routine != s[2]) {
      e.step = s[0];
      e.subStep = s[1];
      e.routine = s[2];
      e.stepTimer = 0;
    }
  }
  return index;
}

std::map<i32, i32>& DrawnKinds() {
  static std::map<i32, i32> kinds;
  return kinds;
}
void (*gStageDraw)(i32) = nullptr;
// What the enemy draws of a frame handed the device, without the addresses of what they name.
u64& FrameDrawHash() {
  static u64 hash = 1469598103934665603ull;
  return hash;
}
void Mix(u64 value) { FrameDrawHash() = (FrameDrawHash() ^ value) * 1099511628211ull; }
void CountingDraw(i32 index) {
  DrawnKinds()[EnemyTable[(size_t)index].kind]++;
  Digest records;
  DigestEnemies(records);
  const size_t before = PlatformRecordingCalls().size();
  gStageDraw(index);
  Digest after;
  DigestEnemies(after);
  EXPECT_EQ(after.h, records.h) << "the draw of kind " << EnemyTable[(size_t)index].kind << " changed a record";
  const std::vector<RecordedCall>& calls = PlatformRecordingCalls();
  for (size_t k = before; k < calls.size(); ++k) {
    const RecordedCall& c = calls[k];
    Mix((u64)c.call);
    Mix(c.a), Mix(c.b), Mix(c.c), Mix(c.d);
    // The payloads (vertex data, pictures) are large: mixed a word at a time.
    size_t k8 = 0;
    for (; k8 + 8 <= c.bytes.size(); k8 += 8) {
      u64 word;
      std::memcpy(&word, c.bytes.data() + k8, 8);
      Mix(word);
    }
    for (; k8 < c.bytes.size(); ++k8) Mix(c.bytes[k8]);
  }
}

class DataSetEnemyDrawChild : public GameHarness {
 protected:
  std::vector<u64> Play(u32 stage, u32 replayKind, u32 seed) {
    std::vector<u64> digests;
    bool ended = false;
    Stage() = stage;
    drawHashes_.clear();
    EnemyPlanetScrollReset();
    Run(
        [&](int n) {
          if (n == 0) {
            SeedRandom(seed);
            StartStageNext(stage, 0, 1, replayKind);
          }
          if (gSceneState.current == SCENE_GAME && !gSceneState.needsInit) {
            StageHookTable& hooks = gPlayState.hooks;
            if (hooks.enemyDraw != CountingDraw) {
              gStageDraw = hooks.enemyDraw;
              hooks.enemyDraw = CountingDraw;
            }
            hooks.script = TestScript;
            hooks.enemyAi = TestBehaviour;
            digests.push_back(PlayDigest());
            drawHashes_.push_back(FrameDrawHash());
            FrameDrawHash() = 1469598103934665603ull;
          } else if (n > 0 && !ended) {
            ended = true;
            QuitApplication();
          }
          harness::HoldWord(replayKind == 0 ? (InputMask)((n / 40) % 2 ? INPUT_LEFT : INPUT_UP) : (InputMask)0);
        },
        1200);
    return digests;
  }
  std::vector<u64> drawHashes_;
};

TEST_F(DataSetEnemyDrawChild, EveryKindDrawsFromItsSetsAndPlaysBack) {
  const char* which = getenv(kChildVariable);
  if (!which) GTEST_SKIP() << "runs only inside the data-set folder";
  const u32 stage = (u32)atoi(which);
  void (*const draws[9])(i32) = {EnemyDrawStage0, EnemyDrawStage1, EnemyDrawStage2,
                                 EnemyDrawStage3, EnemyDrawStage4, EnemyDrawStage5,
                                 EnemyDrawStage6, EnemyDrawStage7, EnemyDrawStage8};
  DrawnKinds().clear();
  const std::vector<u64> live = Play(stage, 0, 3200 + stage);
  EXPECT_EQ(gStageDraw, draws[stage]);
  ASSERT_EQ(live.size(), kEndFrame);
  for (const KindRow& row : StageKinds(stage)) {
    // Stage 3's hubs are not drawn.
    if (stage == 3 && row.kind == 200) continue;
    EXPECT_GT(DrawnKinds()[row.kind], 100) << "kind " << row.kind;
  }
  std::string log = log_;
  const std::string optional = "▲外部キーボードオプションファイルのオープンに失敗しました。\n";
  for (size_t p = log.find(optional); p != std::string::npos; p = log.find(optional)) log.erase(p, optional.size());
  // The placeholder data set has no loose pictures for the models that stage 6's background
  // loads; those misses are the background's, not the enemies'.
  std::string kept;
  for (size_t p = 0; p < log.size();) {
    size_t end = log.find('\n', p);
    end = end == std::string::npos ? log.size() : end + 1;
    const std::string line = log.substr(p, end - p);
    if (line.find("CreateTexture / ID [") == std::string::npos || line.find(".bmp / ") == std::string::npos)
      kept += line;
    p = end;
  }
  log = kept;
  EXPECT_EQ(FirstFailureLine(log), "") << "stage " << stage;
  const std::vector<u64> liveDraws = drawHashes_;
  const std::vector<u64> back = Play(stage, 1, 77);
  ASSERT_EQ(back.size(), live.size());
  for (size_t i = 0; i < live.size(); ++i)
    ASSERT_EQ(back[i], live[i]) << "stage " << stage << ": first difference at frame index " << i + 1;
  // The draws change no record, so the digests above hold them too; what they drew matches.
  ASSERT_EQ(drawHashes_.size(), liveDraws.size());
  size_t drawnFrames = 0;
  for (u64 h : liveDraws) drawnFrames += h != 1469598103934665603ull;
  EXPECT_GT(drawnFrames, live.size() / 2) << "stage " << stage << ": the enemy draws reached the device too rarely";
  for (size_t i = 0; i < liveDraws.size(); ++i)
    ASSERT_EQ(drawHashes_[i], liveDraws[i]) << "stage " << stage << ": the enemy draws differ at frame index " << i + 1;
}

// Links (or copies) this program into the data-set folder and runs its Child test there for one
// stage. Each stage is a test of its own, so the stages play side by side.
void PlayStageInTheDataSet(u32 stage) {
  const DataSetFolder& set = TheDataSet();
  ASSERT_EQ(set.status, 0) << set.output;
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  std::string copy = set.native + "/enemy_draw_" + std::filesystem::path(self).filename().string();
  if (link(self, copy.c_str()) != 0) {
    std::error_code ec;
    std::filesystem::copy_file(self, copy, ec);
    ASSERT_FALSE(ec) << "cannot put the test program into " << set.native << ": " << ec.message();
  }
  std::string out = set.native + ".enemy_draw.log";
  int rc = RunProgram({copy, "--gtest_filter=DataSetEnemyDrawChild.*"}, out,
                      {std::string(kChildVariable) + "=" + std::to_string(stage)});
  std::string text = ReadText(out);
  remove(out.c_str());
  EXPECT_EQ(rc, 0) << "stage " << stage << ":\n" << text;
  EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
  remove(copy.c_str());
}

class DataSetEnemyDraw : public ::testing::TestWithParam<u32> {};

TEST_P(DataSetEnemyDraw, TheStageDrawsItsEnemiesOnThePlaceholderData) { PlayStageInTheDataSet(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Stages, DataSetEnemyDraw, ::testing::Range(0u, 9u));

}  // namespace
