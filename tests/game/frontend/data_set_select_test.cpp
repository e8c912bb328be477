// The stage select, the match select, the loadout chooser and the loadout editor on the
// placeholder data set: every picture they ask for is in its pack, and they run without a
// logged failure. The program runs as a second copy of this test program linked into the
// data-set folder, where the loaders find the packs.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "engine/texture.h"
#include "tests/game/frontend/select_fixture.h"
#include "tests/tools/data_set_files.h"

namespace {

// Drives the select screens with scripted keys in a child process and checks the textures they
// hold. The outer test puts the program into the data-set folder, starts it with this variable set
// and a filter for the fixture, then judges its exit code and printed text. Without the variable
// the fixture skips, so in an ordinary run only the outer test does any work. In the child a
// single step counter drives the walk: a screen has to be ready before its key is sent, and
// sending the key advances the counter.
constexpr const char* kChildVariable = "TESK_SELECT_DATA_SET";

bool Valid(const Texture* t) { return t && t->valid; }

}  // namespace

class SelectOnDataSet : public SelectScenes {
 protected:
  void SetUp() override {
    // gtest runs TearDown even for a skipped test, so the base set-up has to come before the skip.
    SelectScenes::SetUp();
    if (!getenv(kChildVariable)) GTEST_SKIP() << "runs only inside the data-set folder";
  }
};

TEST_F(SelectOnDataSet, EveryPictureOfTheSelectsAndTheLoadoutScreensLoads) {
  // WriteSave also empties the log, so the failure check at the end sees none of the set-up's
  // lines.
  WriteSave([](SystemData& s) {
    s.openingSeen = 1;
    s.matchUnlocked = s.weaponEditUnlocked = 1;
    for (int i = 0; i < 20; ++i) s.stageOpen[0][i] = s.stageCleared[0][i] = 1;
    for (u8& w : s.weaponUnlocked) w = 1;
  });
  // Failures are collected rather than asserted, so the walk goes on and one run reports them
  // together.
  std::vector<std::string> invalid;
  auto check = [&](const char* what, const Texture* t) {
    if (!Valid(t)) invalid.push_back(what);
  };
  // Through the title's menu: story, the chooser, back; match, back; the loadout editor, back.
  int step = 0;
  InputMask last = 0;
  Run([&](int n) {
        if (n == 0) {
          gKeyBordOption.SimpleStageSelect = 1;
          EnterScene(SCENE_TITLE, SCENE_STAGE);
        }
        const i32 scene = gSceneState.current;
        // While needsInit is set, gTitleState may still hold the values of an earlier visit, so
        // its state must not be trusted yet. On frame 0 EnterScene has just set it, and no key is
        // sent.
        const bool title = scene == SCENE_TITLE && !gSceneState.needsInit;
        InputMask word = 0;
        auto press = [&](bool ready, InputMask key) {
          // A key goes out only after a frame without one, so two equal presses in a row, such as
          // steps 5 and 6, arrive as separate presses.
          if (!ready || last != 0 || word != 0) return;
          word = key;
          ++step;
        };
        switch (step) {
          case 0: press(title && gTitleState.state == TITLE_MAIN_MENU, INPUT_MAIN); break;
          case 1: press(title && gTitleState.state == TITLE_DIFFICULTY, INPUT_MAIN); break;
          case 2:
            if (scene == SCENE_STAGE && gStageState.state == STAGE_CHOOSING) {
              const StageState& s = gStageState;
              for (const Texture* t : {s.stageName, s.stageName2, s.system, s.stripe, s.thumbnail, s.noise, s.ring})
                check("stage select picture", t);
              for (const Texture* t : s.stagePicture) check("stage picture", t);
              for (const Texture* t : s.lockedPicture) check("locked stage picture", t);
              // Checked before LOCK opens the chooser, so its pictures must already be loaded with
              // the stage select.
              const WeaponSubState& w = gWeaponSubState;
              for (const Texture* t : {w.system, w.plate, w.thumbnail0, w.thumbnail1}) check("chooser picture", t);
            }
            press(scene == SCENE_STAGE && gStageState.state == STAGE_CHOOSING, INPUT_LOCK);
            break;
          case 3: press(scene == SCENE_STAGE && gWeaponSubState.state == WEAPON_SUB_CHOOSING, INPUT_DASH); break;
          case 4: press(scene == SCENE_STAGE && gStageState.state == STAGE_CHOOSING, INPUT_DASH); break;
          case 5: press(title && gTitleState.state == TITLE_MAIN_MENU, INPUT_RIGHT); break;
          case 6: press(title, INPUT_RIGHT); break;
          case 7: press(title, INPUT_MAIN); break;
          case 8: press(title && gTitleState.state == TITLE_DIFFICULTY, INPUT_MAIN); break;
          case 9:
            if (scene == SCENE_MATCH && gMatchState.state == MATCH_CHOOSING) {
              const MatchState& s = gMatchState;
              for (const Texture* t : {s.system, s.names, s.ring, s.stripe}) check("match select picture", t);
              if (s.letters.size() != 75) invalid.push_back("letters");
              for (const std::vector<Texture*>& frames : s.portraits)
                for (const Texture* t : frames) check("portrait", t);
            }
            press(scene == SCENE_MATCH && gMatchState.state == MATCH_CHOOSING, INPUT_DASH);
            break;
          case 10: press(title && gTitleState.state == TITLE_MAIN_MENU, INPUT_RIGHT); break;
          case 11: press(title, INPUT_MAIN); break;
          case 12:
            if (scene == SCENE_WEAPON && !gSceneState.needsInit) {
              const WeaponState& s = gWeaponState;
              for (const Texture* t : {s.system, s.ring, s.plate, s.thumbnail0, s.thumbnail1}) check("editor picture", t);
              // An empty map would let the loop below pass without checking anything.
              if (s.pictures.empty()) invalid.push_back("weapon pictures");
              for (const auto& [action, t] : s.pictures) check("weapon picture", t);
            }
            press(scene == SCENE_WEAPON && !gSceneState.needsInit, INPUT_LOCK);
            break;
          case 13: press(scene == SCENE_WEAPON, INPUT_DASH); break;
          // Accepted only while the scene is still SCENE_WEAPON, so the first DASH must not have
          // left the editor.
          case 14: press(scene == SCENE_WEAPON, INPUT_DASH); break;
          case 15: if (title) QuitApplication(); break;
          default: break;
        }
        last = word;
        harness::HoldWord(word);
      }, 1500);
  // Steps 0 to 14 each send one key. A smaller number names the step that stalled: 9 means the
  // match select never became ready.
  EXPECT_EQ(step, 15);
  EXPECT_EQ(invalid, std::vector<std::string>{});
  // A copy, from which the harmless lines are cut so that FirstFailureLine cannot report them.
  std::string log = log_;
  // Lines that tell of no fault: the keyboard option file is optional, and the title hides its
  // help line with a key the table does not hold.
  for (const std::string optional : {"▲外部キーボードオプションファイルのオープンに失敗しました。\n",
                                     "▲コメント[COM_NONE]が見つかりません。\n"})
    for (size_t p = log.find(optional); p != std::string::npos; p = log.find(optional)) log.erase(p, optional.size());
  EXPECT_EQ(data_set_files::FirstFailureLine(log), "");
}

// Links (or copies) this program into the data-set folder and runs its SelectOnDataSet test
// there.
TEST(SelectDataSet, TheSelectsRunOnThePlaceholderData) {
  using namespace data_set_files;
  const DataSetFolder& set = TheDataSet();
  ASSERT_EQ(set.status, 0) << set.output;
  char self[4096];
  // readlink writes no terminating zero, so one byte is kept free for it.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  // The suffix keeps this copy apart from the one the front-end test makes under the plain program
  // name.
  std::string copy = set.native + "/" + std::filesystem::path(self).filename().string() + "_select";
  // A hard link cannot cross file systems; the copy covers that case.
  if (link(self, copy.c_str()) != 0) {
    std::error_code ec;
    std::filesystem::copy_file(self, copy, ec);
    ASSERT_FALSE(ec) << "cannot put the test program into " << set.native << ": " << ec.message();
  }
  std::string out = set.native + ".select.log";
  int rc = RunProgram({copy, "--gtest_filter=SelectOnDataSet.*"}, out, {std::string(kChildVariable) + "=1"});
  std::string text = ReadText(out);
  remove(out.c_str());
  remove(copy.c_str());
  EXPECT_EQ(rc, 0) << text;
  // A filter that matches nothing also exits with 0, so the count is checked too. It must change
  // when the fixture gains a test.
  EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
  // Skipped tests leave the exit code at 0; this catches a child that did not receive the
  // variable.
  EXPECT_EQ(text.find("SKIPPED"), std::string::npos) << text;
}
