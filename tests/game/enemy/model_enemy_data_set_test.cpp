// Every stage's sprite sets on the placeholder data set: each entry a loader asks for is in its
// pack and becomes a valid texture, with no failure line in the log.
//
// The engine reads packs next to the running program, so the loading runs in a second copy of
// this test program linked into the data-set folder; that copy runs only the Child test.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/model_test_util.h"
#include "game/enemy/enemy.h"
#include "game/shell/game_scene.h"
#include "tests/tools/data_set_files.h"

using namespace data_set_files;

namespace {

constexpr const char* kChildVariable = "TESK_DATA_SET_SPRITES";

class DataSetSpritesChild : public ModelTest {};

TEST_F(DataSetSpritesChild, EveryStageLoadsItsSpriteSets) {
  if (!getenv(kChildVariable)) GTEST_SKIP() << "runs only inside the data-set folder";
  for (u32 difficulty : {0u, 3u}) {
    for (u32 stage = 0; stage <= 18; ++stage) {
      if (stage == 9) continue;
      gPlayState.stage = (StageIndex)stage;
      gPlayState.difficulty = difficulty;
      ModelSetTableReset(&gModelSetTable);
      log_.clear();
      ModelEnemyInit();
      EXPECT_EQ(FirstFailureLine(log_), "") << "stage " << stage << " difficulty " << difficulty;
      size_t frames = 0;
      for (i32 k = 0; k < kModelSetCount; ++k)
        for (Texture* t : gModelSetTable.sets[k].textures) {
          ++frames;
          EXPECT_EQ(t->IsValid(), 1u) << "stage " << stage << " set " << k;
        }
      EXPECT_GT(frames, 0u) << stage;
      if (stage == 0) {
        // The frames take the pack's picture in the format with an alpha channel.
        Texture* opaque = CreateTextureFromPack("mdl\\enemyMdl.dat", "plug_wire0", 0, nullptr);
        Texture* alpha = CreateTextureFromPack("mdl\\enemyMdl.dat", "plug_wire0", 1, nullptr);
        EXPECT_NE(opaque->GetFormat(), alpha->GetFormat());
        EXPECT_EQ(gModelSetTable.sets[0].textures[0]->GetFormat(), alpha->GetFormat());
        opaque->Release();
        alpha->Release();
      }
      ModelEnemyExit();
    }
  }
}

// Links (or copies) this program into the data-set folder and runs its Child test there.
TEST(DataSetSprites, EveryStageLoadsItsSpriteSetsFromThePlaceholderData) {
  const DataSetFolder& set = TheDataSet();
  ASSERT_EQ(set.status, 0) << set.output;
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  std::string copy = set.native + "/" + std::filesystem::path(self).filename().string();
  if (link(self, copy.c_str()) != 0) {
    std::error_code ec;
    std::filesystem::copy_file(self, copy, ec);
    ASSERT_FALSE(ec) << "cannot put the test program into " << set.native << ": " << ec.message();
  }
  std::string out = set.native + ".child.log";
  int rc = RunProgram({copy, "--gtest_filter=DataSetSpritesChild.*"}, out, {std::string(kChildVariable) + "=1"});
  std::string text = ReadText(out);
  remove(out.c_str());
  remove(copy.c_str());
  EXPECT_EQ(rc, 0) << text;
  EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
  EXPECT_EQ(text.find("SKIPPED"), std::string::npos) << text;
}

}  // namespace
