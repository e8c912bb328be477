// The sprite-set table: what each stage's loaders put into it, frame by frame, the one frame
// accessor the draws use, and the release at the end of the stage.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/model_test_util.h"
#include "game/enemy/enemy.h"
#include "game/shell/game_scene.h"

namespace {

// Frames per set as the set rows list them; 0 for the sets that no loader fills. Set 135 has
// 36 frames in stages 6 and 15 and 18 in stages 7 and 16 (kSet135Short).
constexpr i32 kSet135Short = 18;
// clang-format off
const std::map<i32, i32> kFrames = {
  {0, 6},
  {1, 7}, {2, 6}, {3, 5}, {4, 8}, {5, 3}, {6, 3}, {7, 4}, {8, 4}, {9, 4}, {10, 6}, {11, 6}, {12, 9}, {13, 3},
  {14, 8}, {15, 4}, {16, 11}, {17, 7}, {18, 2}, {19, 6},
  {20, 9}, {21, 6}, {22, 9}, {23, 21}, {24, 12}, {25, 3}, {26, 1}, {27, 8}, {28, 4}, {29, 4}, {30, 8}, {31, 6},
  {32, 6}, {33, 6}, {34, 2},
  {35, 12}, {36, 6}, {37, 3}, {38, 3}, {39, 7}, {40, 18}, {41, 3}, {42, 9}, {44, 3}, {45, 3}, {46, 6}, {47, 3},
  {48, 4}, {49, 4}, {50, 4}, {51, 4}, {52, 4}, {53, 2}, {54, 5}, {55, 3}, {56, 2}, {57, 3}, {58, 4}, {59, 1},
  {60, 8}, {61, 6}, {62, 1}, {63, 3}, {64, 5}, {65, 6}, {66, 9}, {67, 3}, {68, 19}, {69, 5}, {70, 2}, {71, 3},
  {72, 3}, {73, 3}, {74, 4}, {75, 2}, {76, 5}, {77, 4}, {78, 5}, {79, 5},
  {80, 8}, {81, 8}, {82, 2}, {83, 6}, {84, 3}, {85, 4}, {86, 4}, {87, 9}, {88, 2}, {89, 4}, {90, 3}, {91, 1},
  {92, 4}, {93, 6}, {94, 3}, {95, 3}, {96, 3}, {97, 2}, {98, 1}, {99, 1}, {101, 1}, {102, 1}, {103, 5},
  {104, 3}, {105, 3}, {106, 3}, {107, 1}, {108, 1}, {109, 3}, {110, 6}, {111, 1}, {112, 3}, {113, 5}, {114, 3},
  {115, 1}, {116, 4}, {117, 3},
  {120, 12}, {121, 10}, {122, 12}, {123, 1}, {124, 11}, {125, 3}, {126, 1}, {127, 5}, {128, 15}, {129, 7},
  {130, 3}, {131, 3}, {132, 3}, {133, 7}, {134, 7}, {135, 36}, {136, 9}, {137, 7}, {138, 6}, {139, 6},
  {140, 1}, {141, 1}, {142, 2}, {143, 2}, {144, 10}, {145, 10}, {146, 4}, {147, 2}, {148, 1}, {149, 6},
  {150, 6}, {151, 6}, {152, 2}, {153, 6}, {154, 2}, {155, 2}, {157, 6}, {158, 7}, {159, 7}, {160, 3},
  {161, 18}, {162, 4},
  {163, 3}, {164, 3}, {165, 3}, {166, 7}, {167, 5}, {168, 8}, {169, 7}, {170, 2}, {171, 1}, {172, 4}, {173, 3},
  {174, 3}, {175, 3}, {176, 3}, {177, 2}, {178, 2}, {179, 1},
  {180, 3}, {181, 2}, {182, 3}, {183, 3}, {184, 6}, {185, 6}, {186, 5}, {187, 7}, {188, 9}, {189, 4}, {190, 5},
  {191, 3}, {192, 3}, {193, 1}, {194, 1}, {195, 2}, {196, 9}, {197, 3}, {198, 4}, {199, 11},
};
// clang-format on

std::set<i32> Range(i32 a, i32 b) {
  // Both ends are included, so Range(20, 34) gives 15 numbers; with a above b the loop body never
  // runs and the result is empty.
  std::set<i32> s;
  for (i32 i = a; i <= b; ++i) s.insert(i);
  return s;
}
// Union of two sets. The left side comes by value, so the insert works on a copy, and a number
// present in both sides is kept once.
std::set<i32> operator+(std::set<i32> a, const std::set<i32>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// The sets each stage fills, by the stages' summary.
std::set<i32> StageSets(u32 stage, u32 difficulty) {
  // Sets 146, 152 and 160 come in only at difficulty 3, and only the cases for stages 6 and 15 add
  // them. Stages 7 and 16 hold the same numbers at any difficulty through Range(138, 155) and
  // Range(157, 162).
  const std::set<i32> fourth = difficulty == 3 ? std::set<i32>{146, 152, 160} : std::set<i32>{};
  // Stages that share a boss share most of their sets but not always all: 15 lacks the 120 to 129
  // that 6 has, and 8 is the union of 17 and 18. Stage 9 and numbers above 18 fall to the default
  // and expect nothing. A number added here also needs a row in kFrames, or the frame-count test
  // stops on it.
  switch (stage) {
    case 0: return {0};
    case 1: case 10: return Range(1, 19);
    case 2: case 11: return Range(20, 34);
    case 3: case 12: return Range(35, 42) + Range(44, 59);
    case 4: case 13: return Range(60, 79);
    case 5: case 14: return Range(80, 99) + Range(101, 117);
    case 6: return Range(7, 19) + Range(120, 141) + fourth;
    case 15: return Range(7, 19) + Range(130, 141) + fourth;
    case 7: case 16: return std::set<i32>{135} + Range(138, 155) + Range(157, 162);
    case 8: return Range(163, 199);
    case 17: return Range(163, 179);
    case 18: return Range(180, 199);
    default: return {};
  }
}

// Expected frame count of a set in a stage. The exception for set 135 must come before the lookup,
// because kFrames holds its longer count of 36; a set without a row gives 0.
i32 WantedFrames(u32 stage, i32 set) {
  if (set == 135 && (stage == 7 || stage == 16)) return kSet135Short;
  auto it = kFrames.find(set);
  return it == kFrames.end() ? 0 : it->second;
}

// Sums the engine's global lists of textures, models and vertex shaders. Tests take the sum before
// a load and compare it after the exit, so one frame left behind shows as a higher number.
u32 LiveObjects() { return g_textureList.GetCount() + g_modelList.GetCount() + g_vertexShaderList.GetCount(); }

// One texture as its log line describes it: the entry's name and the pack it was asked from.
struct Made {
  std::string name, pack;
};

// Fixture for the sprite-set table. Tests call Load, look at gModelSetTable and the captured log,
// and call ModelEnemyExit before they load another stage.
class ModelEnemyTest : public ModelTest {
 protected:
  // The base fixture goes first, then the table is emptied, so a test that looks at the sets
  // before any Load finds no frames from an earlier test.
  void SetUp() override {
    ModelTest::SetUp();
    ModelSetTableReset(&gModelSetTable);
  }
  // Releases whatever the test left loaded before the base fixture is torn down. A test that has
  // already called ModelEnemyExit runs it twice, which is harmless: on empty sets the exit just
  // writes its two log lines.
  void TearDown() override {
    ModelEnemyExit();
    ModelTest::TearDown();
  }
  // Runs the stage's loaders; the packs are not there, so every texture is an invalid one
  // that still holds its frame.
  void Load(u32 stage, u32 difficulty) {
    // Stage and difficulty must be in gPlayState before ModelEnemyInit, as they select the loaders
    // that run. Load does not release the frames of an earlier stage; the caller does that with
    // ModelEnemyExit.
    gPlayState.stage = (StageIndex)stage;
    gPlayState.difficulty = difficulty;
    ModelSetTableReset(&gModelSetTable);
    // Cleared right before the loaders run, so the log starts with the init line and TexturesMade
    // sees the entries of this load alone.
    log_.clear();
    ModelEnemyInit();
  }
  // Every texture made, in creation order, with the entry and pack its log line names.
  std::vector<Made> TexturesMade() const {
    // Reads the log, not the table, so it must run before anything clears log_. Position k in the
    // result is the k-th texture made, the same numbering CreationIndex gives.
    std::vector<Made> out;
    // Matches the part of a line that reads "entry" ("pack") / and captures the two quoted texts.
    // It is static so that the expression is compiled once.
    static const std::regex line("\"([^\"]*)\" \\(\"([^\"]*)\"\\) / ");
    for (std::sregex_iterator it(log_.begin(), log_.end(), line), end; it != end; ++it)
      out.push_back({(*it)[1], (*it)[2]});
    return out;
  }
  // The creation position of a set's frame texture (the texture list puts new ones first).
  static i32 CreationIndex(i32 set, i32 frame) {
    // The list runs from newest to oldest, so each object is put at the front of the vector, which
    // turns it into creation order. The frame is used as an index without a check: the caller must
    // know that the set has it.
    std::vector<EngineObject*> order;
    for (EngineObject* o = g_textureList.head; o; o = o->next) order.insert(order.begin(), o);
    for (size_t k = 0; k < order.size(); ++k)
      if (order[k] == (EngineObject*)gModelSetTable.sets[set].textures[(size_t)frame]) return (i32)k;
    // -1 means the set's texture is not in the global list. The tests either assert against it or
    // compare with an exact position.
    return -1;
  }
};

TEST_F(ModelEnemyTest, EachStageFillsItsSetsWithTheirFrameCounts) {
  u32 before = LiveObjects();
  // Difficulties 0 and 3 cover both outcomes of the extra sets: without and with 146, 152 and 160
  // in stages 6 and 15.
  for (u32 difficulty : {0u, 3u}) {
    for (u32 stage = 0; stage <= 20; ++stage) {
      Load(stage, difficulty);
      std::set<i32> sets = StageSets(stage, difficulty);
      for (i32 k = 0; k < kModelSetCount; ++k) {
        const ModelSet& s = gModelSetTable.sets[k];
        // A set outside the stage's list must hold 0 frames, so a loader that fills one set too
        // many fails here just like one that skips a set.
        i32 want = sets.count(k) ? WantedFrames(stage, k) : 0;
        // Guards the test's own tables. A set named in StageSets but absent from kFrames would
        // want 0 frames, and an unfilled set would then pass unnoticed. For sets outside the stage
        // the 1 makes the check pass.
        ASSERT_GT(sets.count(k) ? want : 1, 0) << "set " << k << " has no row";
        EXPECT_EQ((i32)s.planes.size(), want) << "stage " << stage << " difficulty " << difficulty << " set " << k;
        // Planes and textures are parallel arrays: frame n of a set is planes[n] with textures[n],
        // so their lengths must agree.
        EXPECT_EQ(s.textures.size(), s.planes.size()) << "stage " << stage << " set " << k;
      }
      const std::string start = "-------------------------->> Model Enemy Init start <<--------------------------\n";
      const std::string over = "-------------------------->> Model Enemy Init orver <<--------------------------\n";
      // Searching backwards from position 0 can match only at the very start, so this is a
      // starts-with test. The expected lines must equal the logged ones byte for byte, the
      // spelling "orver" included.
      EXPECT_EQ(log_.rfind(start, 0), 0u) << stage;
      EXPECT_EQ(log_.substr(log_.size() - over.size()), over);
      if (stage == 9 || stage > 18) {
        EXPECT_EQ(log_, start + over) << "only the two lines";
      }
      ModelEnemyExit();
      // The total must be back to its starting value after each stage, not just at the end, so
      // that a leak is reported with the stage that caused it.
      EXPECT_EQ(LiveObjects(), before) << "stage " << stage;
    }
  }
}

TEST_F(ModelEnemyTest, TheFourthDifficultyAddsTheStageSevenFramesToTheStageSixBoss) {
  for (u32 difficulty : {1u, 2u}) {
    Load(6, difficulty);
    // Difficulty 0 is covered by the frame-count test; 1 and 2 are checked here, so the extra sets
    // are tied to difficulty 3 alone.
    for (i32 k : {146, 152, 160}) EXPECT_TRUE(gModelSetTable.sets[k].planes.empty()) << difficulty << " " << k;
    ModelEnemyExit();
  }
  Load(15, 3);
  // After set 134, in the order 160, 152, 146, with the frames stage 7 has there.
  std::vector<Made> made = TexturesMade();
  // Set 134 has 7 frames, so frame 6 is the last one, and the extra frames are counted from its
  // creation position.
  i32 last134 = CreationIndex(134, 6);
  // Set 160 has 3 frames and takes positions +1 to +3, set 152 has 2 and takes +4 and +5, and set
  // 146 has 4 and takes +6 to +9. The nine names below follow that order.
  EXPECT_EQ(CreationIndex(160, 0), last134 + 1);
  EXPECT_EQ(CreationIndex(152, 0), last134 + 4);
  EXPECT_EQ(CreationIndex(146, 0), last134 + 6);
  std::vector<std::string> names;
  for (i32 k = last134 + 1; k <= last134 + 9; ++k) names.push_back(made[(size_t)k].name);
  EXPECT_EQ(names, (std::vector<std::string>{"sb2_laser0", "sb2_laser1", "sb2_laser2", "07_extension", "sb2_light",
                                             "sb2_tank00", "sb2_tank01", "sb2_tank02", "sb2_tank03"}));
  // Position +2 is sb2_laser1. The extra frames come from stage 7's boss pack although stage 15 is
  // loaded.
  EXPECT_EQ(made[(size_t)last134 + 2].pack, "mdl\\bossMdl7.dat");
}

TEST_F(ModelEnemyTest, FramesTakeTheirEntriesPacksAndShapesInLoadOrder) {
  // Reference spheres made with the same call arguments for both sizes; the frames that should be
  // spheres are compared with them, so no vertex count has to be written down here.
  Model* sphere128 = CreateSphereModel(128.0f, 128.0f, 128.0f, 50, 50, nullptr);
  Model* sphere256 = CreateSphereModel(256.0f, 256.0f, 256.0f, 50, 50, nullptr);
  // Vertex count and bounding box stand in for the whole mesh. Exact float comparison works
  // because equal arguments to the same creation function give equal numbers.
  auto sameShape = [](Model* a, Model* b) {
    const Mesh* m = a->MeshAt(0);
    const Mesh* n = b->MeshAt(0);
    return m->vertexCount == n->vertexCount && m->boxMin.x == n->boxMin.x && m->boxMax.x == n->boxMax.x &&
           m->boxMin.y == n->boxMin.y && m->boxMax.y == n->boxMax.y && m->boxMax.z == n->boxMax.z;
  };
  // Returns a predicate for a flat plane of w by h. The demand for 4 vertices keeps a sphere with
  // the same extents from passing.
  auto planeOf = [](f32 w, f32 h) {
    return [w, h](Model* m) {
      const Mesh* x = m->MeshAt(0);
      return x->vertexCount == 4u && x->boxMax.x - x->boxMin.x == w && x->boxMax.y - x->boxMin.y == h;
    };
  };
  // Rows pick the places where a frame's number and its entry's name part ways, or where the pack
  // or the size changes within a set: in set 4, frame 6 is plug_gig_body6 at 128 and frame 7 is
  // plug_gig_leg at 256.
  struct Case {
    u32 stage;
    i32 set, frame;
    const char* name;
    const char* pack;
    f32 width, height;  // 0: a sphere of the size in `height`
  } cases[] = {
      {0, 0, 5, "plug_wire5", "mdl\\enemyMdl.dat", 96, 96},
      {1, 1, 2, "plug_ball2", "mdl\\enemyMdl.dat", 192, 192},
      {1, 2, 3, "plug_sht_legs0", "mdl\\enemyMdl.dat", 96, 96},
      {1, 4, 6, "plug_gig_body6", "mdl\\enemyMdl.dat", 128, 128},
      {1, 4, 7, "plug_gig_leg", "mdl\\enemyMdl.dat", 256, 256},
      {10, 11, 0, "alte_gun10", "mdl\\bossMdl1.dat", 96, 96},
      {10, 16, 10, "alte_hyper10", "mdl\\bossMdl1.dat", 96, 96},
      {1, 19, 5, "alte_clmr05", "mdl\\addMdl2.dat", 64, 64},
      {2, 23, 9, "plug_bugF09", "mdl\\enemyMdl.dat", 72, 72},
      {2, 23, 10, "plug_bugF10", "mdl\\enemyMdl.dat", 72, 72},
      {2, 24, 9, "plug_moth09", "mdl\\enemyMdl.dat", 96, 96},
      {3, 46, 3, "plug_bab40", "mdl\\enemyMdl3.dat", 256, 256},
      {4, 75, 0, "blk_00", "mdl\\bossMdl4.dat", 52, 52},
      {4, 75, 1, "blkS_00", "mdl\\addMdl.dat", 52, 52},
      {5, 91, 0, "bulb_gorgon03", "mdl\\enemyMdl5.dat", 192, 192},
      {5, 92, 0, "bulb_gorgon04", "mdl\\enemyMdl5.dat", 96, 96},
      {14, 116, 0, "bomb_wire", "mdl\\bossMdl5.dat", 48, 48},
      {14, 116, 3, "bomb_wireH02", "mdl\\bossMdl5.dat", 96, 96},
      {6, 123, 0, "plug_pillar00", "mdl\\enemyMdl6.dat", 768, 768},
      {6, 124, 0, "plug_pillar01", "mdl\\enemyMdl6.dat", 384, 384},
      {6, 124, 10, "plug_pillar11", "mdl\\enemyMdl6.dat", 384, 384},
      {6, 128, 14, "plug_anmn64", "mdl\\enemyMdl6.dat", 192, 192},
      {15, 135, 17, "sb_bomb17", "mdl\\bossMdl6.dat", 64, 64},
      {15, 135, 18, "sb_bombB00", "mdl\\addMdl2.dat", 64, 64},
      {16, 135, 17, "sb_bomb17", "mdl\\bossMdl6.dat", 64, 64},
      {7, 144, 5, "sb2_wheelB10", "mdl\\bossMdl7.dat", 320, 320},
      {7, 152, 0, "07_extension", "mdl\\bossMdl7.dat", 0, 256},
      {7, 152, 1, "sb2_light", "mdl\\bossMdl7.dat", 960, 960},
      {7, 159, 6, "sb_bit06", "mdl\\bossMdl7.dat", 48, 48},
      {17, 172, 0, "hime_chain00", "mdl\\addMdl2.dat", 48, 48},
      {17, 173, 2, "hime_lnceB2", "mdl\\addMdl2.dat", 192, 164},
      {18, 190, 0, "02_snow", "mdl\\bgMdl.dat", 0, 128},
      {18, 190, 1, "mrn_earth01", "mdl\\addMdl2.dat", 0, 128},
      {18, 190, 2, "mrn_earth00", "mdl\\addMdl2.dat", 278, 278},
      {18, 191, 2, "tesk_launcher52", "mdl\\teskAddMdl.dat", 48, 48},
      {18, 199, 10, "mrn_funnel10", "mdl\\addMdl2.dat", 48, 48},
  };
  // 99 is no stage in the rows and means nothing is loaded yet, so the first row loads without an
  // exit before it.
  u32 loaded = 99;
  std::vector<Made> made;
  for (const Case& c : cases) {
    // Neighbouring rows of one stage share a load. Rows may stand in any order, at the price of
    // one more load for each change of stage.
    if (c.stage != loaded) {
      if (loaded != 99) ModelEnemyExit();
      Load(c.stage, 0);
      made = TexturesMade();
      loaded = c.stage;
    }
    const ModelSet& s = gModelSetTable.sets[c.set];
    // Must stop the test before CreationIndex, which indexes the textures with this frame
    // unchecked.
    ASSERT_LT((size_t)c.frame, s.planes.size()) << c.name;
    i32 k = CreationIndex(c.set, c.frame);
    ASSERT_GE(k, 0) << c.name;
    ASSERT_LT((size_t)k, made.size());
    EXPECT_EQ(made[(size_t)k].name, c.name) << "set " << c.set << " frame " << c.frame;
    EXPECT_EQ(made[(size_t)k].pack, c.pack) << c.name;
    Model* m = s.planes[(size_t)c.frame];
    // Only the two sphere sizes exist as references: a height of 128 selects the small one and any
    // other value is compared with the 256 one.
    if (c.width == 0) {
      EXPECT_TRUE(sameShape(m, c.height == 128 ? sphere128 : sphere256)) << c.name << " is a sphere";
    } else {
      EXPECT_TRUE(planeOf(c.width, c.height)(m)) << c.name << " is a " << c.width << " x " << c.height << " plane";
    }
    // The frame's texture is bound to every material of the model.
    for (EngineObject* o = m->MeshAt(0)->materials.head; o; o = o->next)
      EXPECT_EQ(static_cast<Material*>(o)->GetTexture(0), s.textures[(size_t)c.frame]) << c.name;
  }
  // The reference spheres belong to the test and are in no sprite set, so ModelEnemyExit does not
  // release them.
  for (Model* m : {sphere128, sphere256}) m->Release();
}

TEST_F(ModelEnemyTest, LoadOrderWithinTheLoaders) {
  // Frame 2 is the last of set 6 and frame 0 the first of set 5, so the comparison covers both
  // sets whole.
  Load(1, 0);
  // The gig loader puts its pods (set 6) before its flames (set 5).
  EXPECT_LT(CreationIndex(6, 2), CreationIndex(5, 0));
  ModelEnemyExit();
  Load(3, 0);
  // Here too the higher set comes first: the last of set 47's 3 frames is made before the first of
  // set 46.
  EXPECT_LT(CreationIndex(47, 2), CreationIndex(46, 0));
  ModelEnemyExit();
  Load(16, 0);
  // Sets 144 and 145, and 158 and 159, take their frames in turn.
  for (auto [a, b, n] : {std::tuple{144, 145, 10}, std::tuple{158, 159, 7}})
    for (i32 j = 0; j < n; ++j) {
      // The two sets alternate a0, b0, a1, b1 and so on, so a's frame j is made 2j places after a0
      // and b's frame j right behind it.
      EXPECT_EQ(CreationIndex(b, j), CreationIndex(a, j) + 1) << b << " " << j;
      // The last frame of a has no successor, and asking CreationIndex for frame n would read past
      // the end of the textures.
      if (j + 1 < n) {
        EXPECT_EQ(CreationIndex(a, j + 1), CreationIndex(b, j) + 1) << a << " " << j;
      }
    }
  // Fixes which set of the pair holds which name: frame 5 of 145 is sb2_wheel10, while frame 5 of
  // 144 is sb2_wheelB10.
  EXPECT_EQ(TexturesMade()[(size_t)CreationIndex(145, 5)].name, "sb2_wheel10");
}

TEST_F(ModelEnemyTest, LightingModesAndWhatFollowsThem) {
  LightTable.ambient = 0.0f;  // baking under no light gives black vertices
  auto meshOf = [](i32 set, i32 frame) { return gModelSetTable.sets[set].planes[(size_t)frame]->MeshAt(0); };
  Load(18, 0);
  // The first frame of set 180 serves as the untouched reference for both the mode and the shader
  // key.
  const u32 defaultMode = gModelSetTable.sets[180].planes[0]->MeshAt(0)->options.lightingMode;
  const u32 defaultKey = gModelSetTable.sets[180].planes[0]->MeshAt(0)->options.key;
  // If the default were 0x400 itself, the rows with that mode could not tell a changed frame from
  // an untouched one.
  ASSERT_NE(defaultMode, 0x400u);
  ModelEnemyExit();
  // What happened after the mode was set. NONE: the mode was left at its default. STORED: the mode
  // changed but the shader key did not. REBUILT: the key carries the mode and the vertices stay
  // white. BAKED: the key carries it and the vertex colours were computed.
  enum Follow { NONE, STORED, REBUILT, BAKED };
  struct Case {
    u32 stage;
    i32 set, frame;
    u32 mode;
    Follow follow;
  } cases[] = {
      {3, 54, 3, 0, NONE},       {3, 54, 4, 0x100, REBUILT},  {3, 56, 1, 0x100, REBUILT},
      {4, 64, 0, 0, NONE},       {4, 64, 2, 0x400, STORED},   {4, 68, 5, 0, NONE},
      {4, 68, 6, 0x400, STORED}, {4, 68, 17, 0x400, STORED},  {4, 68, 18, 0, NONE},
      {5, 88, 1, 0x100, STORED}, {5, 110, 2, 0, NONE},        {5, 110, 5, 0x100, STORED},
      {8, 172, 0, 0x400, BAKED}, {8, 173, 2, 0x400, BAKED},   {8, 179, 0, 0x400, BAKED},
      {8, 190, 0, 0x400, REBUILT}, {8, 190, 4, 0x400, REBUILT}, {8, 193, 0, 0x400, REBUILT},
      {8, 198, 3, 0x200, STORED}, {8, 194, 0, 0, NONE},
  };
  u32 loaded = 99;
  for (const Case& c : cases) {
    if (c.stage != loaded) {
      if (loaded != 99) ModelEnemyExit();
      Load(c.stage, 0);
      loaded = c.stage;
    }
    const Mesh* m = meshOf(c.set, c.frame);
    std::string where = "set " + std::to_string(c.set) + " frame " + std::to_string(c.frame);
    // Rows marked NONE hold 0 as their mode, a filler that is not compared; the default read above
    // is used instead.
    EXPECT_EQ(m->options.lightingMode, c.follow == NONE ? defaultMode : c.mode) << where;
    // The shader text is built from the stored mode only by a rebuild (a bake rebuilds the
    // buffers, and with them the shader).
    if (c.follow == NONE || c.follow == STORED) {
      EXPECT_EQ(m->options.key, defaultKey) << where;
    } else {
      // Each mode used in these rows is a single bit, so a non-zero AND shows that the key was
      // built with it.
      EXPECT_NE(m->options.key & c.mode, 0u) << where;
    }
    u32 diffuse = m->vertices[0].diffuse;
    // With the ambient light at 0 a bake leaves opaque black, while vertices that were not baked
    // keep opaque white.
    EXPECT_EQ(diffuse, c.follow == BAKED ? 0xFF000000u : 0xFFFFFFFFu) << where;
  }
}

TEST_F(ModelEnemyTest, ExitReleasesEveryFrameOnceAndLeavesTheSetsEmpty) {
  u32 before = LiveObjects();
  Load(8, 0);
  EXPECT_GT(LiveObjects(), before);
  log_.clear();
  ModelEnemyExit();
  EXPECT_EQ(LiveObjects(), before);
  for (const ModelSet& s : gModelSetTable.sets) {
    EXPECT_TRUE(s.planes.empty());
    EXPECT_TRUE(s.textures.empty());
    // Asking for capacity 0, not just emptiness, checks that the vectors gave their memory back;
    // clear() alone would keep it.
    EXPECT_EQ(s.planes.capacity(), 0u);
  }
  EXPECT_EQ(log_.rfind("-------------------------->> Model Enemy Exit start <<--------------------------\n", 0), 0u);
  log_.clear();
  // A second exit finds empty sets and must release nothing: the log holds just its first and last
  // line and the object count does not move.
  ModelEnemyExit();
  EXPECT_EQ(log_,
            "-------------------------->> Model Enemy Exit start <<--------------------------\n"
            "-------------------------->> Model Enemy Exit orver <<--------------------------\n");
  EXPECT_EQ(LiveObjects(), before);
}

TEST_F(ModelEnemyTest, TheFrameAccessorGivesNothingOutsideASetAndSaysSoOnce) {
  Load(0, 0);
  log_.clear();
  // Frame 5 is the last of set 0's six, so this is the upper edge of the valid range; a hit writes
  // nothing to the log.
  EXPECT_EQ(ModelSetFrame(0, 5), gModelSetTable.sets[0].planes[5]);
  EXPECT_EQ(ModelSetFrameTexture(0, 0), gModelSetTable.sets[0].textures[0]);
  EXPECT_EQ(log_, "");
  // The misses cover one past the end, a negative frame, a set this stage leaves empty, and set
  // numbers on both sides of the table.
  struct Case {
    i32 set, frame;
  } misses[] = {{0, 6}, {0, -1}, {0, 100}, {1, 0}, {-1, 0}, {200, 0}, {1, 3}};
  for (const Case& c : misses) {
    // ModelSetFrame asks first, so its frame number is the one logged and the texture call after
    // it stays silent. The 14 asks leave three lines: for set 0 only frame 6 is named, and set 200
    // is covered by the line for -1.
    EXPECT_EQ(ModelSetFrame(c.set, c.frame), nullptr) << c.set << " " << c.frame;
    EXPECT_EQ(ModelSetFrameTexture(c.set, c.frame), nullptr) << c.set << " " << c.frame;
  }
  // One line for each set asked outside its frames, whatever the number of asks; the numbers
  // outside the table share one.
  EXPECT_EQ(log_,
            "▲スプライトセット 0 にフレーム 6 がありません\n"
            "▲スプライトセット 1 にフレーム 0 がありません\n"
            "▲スプライトセット -1 にフレーム 0 がありません\n");
  // A new stage reports again.
  ModelEnemyExit();
  Load(0, 0);
  log_.clear();
  // The same miss that had fallen silent in the previous stage must be logged anew.
  EXPECT_EQ(ModelSetFrame(0, 6), nullptr);
  EXPECT_NE(log_, "");
}

}  // namespace
