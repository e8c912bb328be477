// The menu title word: its upkeep, the letters' entrance and layout; and the loaders of the
// letter and weapon pictures with their names and packs.
#include "game/shell/menu_name.h"

#include <cmath>
#include <regex>

#include "../../engine/device_test_util.h"
#include "engine/texture.h"
#include "game/shell/main_loop.h"

namespace {

// The (entry, pack) pairs the picture loads logged, in order.
std::vector<std::pair<std::string, std::string>> Loads(const std::string& log) {
  std::vector<std::pair<std::string, std::string>> out;
  // Matches log text of the form "entry" ("pack") / and captures both names; other log text is
  // passed over.
  std::regex load("\"([^\"]*)\" \\(\"([^\"]*)\"\\) / ");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), load); it != std::sregex_iterator(); ++it)
    out.push_back({(*it)[1].str(), (*it)[2].str()});
  return out;
}

// MenuNameSet stores the current scene, and MenuNameStep compares against it: with scene 7 stored,
// three steps count to 3, and the step that first sees scene 5 still counts to 4 but clears
// active. From then on the frame stands still until the next MenuNameSet.
TEST(MenuNameUpkeep, CountsFramesUntilTheSceneChanges) {
  gSceneState.current = 7;
  MenuNameSet(3);
  EXPECT_EQ(gMenuName.active, 1);
  EXPECT_EQ(gMenuName.title, 3);
  EXPECT_EQ(gMenuName.frame, 0);
  EXPECT_EQ(gMenuName.scene, 7);
  for (int i = 0; i < 3; ++i) MenuNameStep();
  EXPECT_EQ(gMenuName.frame, 3);
  gSceneState.current = 5;
  MenuNameStep();  // the frame that clears active still counts
  EXPECT_EQ(gMenuName.active, 0);
  EXPECT_EQ(gMenuName.frame, 4);
  MenuNameStep();
  EXPECT_EQ(gMenuName.frame, 4);
  MenuNameSet(8);
  EXPECT_EQ(gMenuName.frame, 0);
  EXPECT_EQ(gMenuName.scene, 5);
  MenuNameStep();
  EXPECT_EQ(gMenuName.frame, 1);
  gMenuName.active = 0;
}

TEST(MenuNameUpkeep, TitleTable) {
  // The @ is the character just before A, so it takes letter index 0 and A takes 1; it stands for
  // the gap between two words.
  const char* titles[10] = {"MENU@NONE",  "WEAPON@SELECT", "RANKING",    "REPLAY@SELECT", "CONFIGRATION",
                            "STORY@MODE", "RESULT",        "MATCH@MODE", "PAUSE",         "MENU@MAX"};
  for (int i = 0; i < 10; ++i) EXPECT_STREQ(MenuNameTitle(i), titles[i]);
}

class MenuLetters : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Start();
    // Letter L is a (64 + 4 L)-wide picture, so each quad's texture coordinates tell which
    // letter it shows.
    gMenuName.letters.clear();
    gMenuName.widths.clear();
    for (i32 L = 0; L <= 26; ++L) {
      gMenuName.letters.push_back(CreateBlankTexture((u32)(64 + 4 * L), 64, 1, nullptr));
      // The gap (0) and the I (9) are the two narrow ones, 8 instead of 18; these numbers set how
      // far apart neighbouring letters stand.
      gMenuName.widths.push_back((L == 0 || L == 9) ? 8 : 18);
    }
    PlatformRecordingCalls().clear();
  }
  // The letters are released before the base class takes the graphics down.
  void TearDown() override {
    MenuNameExit();
    gMenuName.active = 0;
    RecordingGraphics::TearDown();
  }
  struct Letter {
    i32 L;
    f32 left, top, right, bottom;
    u32 colour;
  };
  // Each draw call holds one quad, with v[0] its top left and v[2] its bottom right; adding 0.5
  // undoes the half-pixel shift of the vertices. The letter comes from the texture width: for L =
  // 16 the width is 128 and u is 62.5 / 128, so 62.5 / u gives 128 back and (128 - 64) / 4 is 16.
  static std::vector<Letter> Drawn() {
    std::vector<Letter> out;
    for (const auto& c : Calls(RecCall::Draw)) {
      std::vector<TexturedScreenVertex> v(c.bytes.size() / sizeof(TexturedScreenVertex));
      memcpy(v.data(), c.bytes.data(), v.size() * sizeof(TexturedScreenVertex));
      const i32 L = (i32)std::lround((62.5f / v[2].u - 64.0f) / 4.0f);
      out.push_back({L, v[0].x + 0.5f, v[0].y + 0.5f, v[2].x + 0.5f, v[2].y + 0.5f, v[0].colour});
    }
    return out;
  }
  // MenuNameSet puts the frame back to 0, so the wanted frame is written after it. Clearing the
  // calls leaves Drawn with this one word.
  void Show(i32 title, i32 frame, f32 alpha) {
    MenuNameSet(title);
    gMenuName.frame = frame;
    PlatformRecordingCalls().clear();
    MenuNameDraw(alpha);
  }
};

TEST_F(MenuLetters, SettledPauseLetters) {
  Show(8, 100, 1.0f);
  auto d = Drawn();
  ASSERT_EQ(d.size(), 5u);
  // Centres 38, 78, 114, 150, 186: the first letter advances 18 then trunc(18 * 1.25) = 22.
  const i32 letters[5] = {16, 1, 21, 19, 5};
  const f32 centres[5] = {38, 78, 114, 150, 186};
  for (int j = 0; j < 5; ++j) {
    EXPECT_EQ(d[j].L, letters[j]) << j;
    EXPECT_EQ(d[j].left, centres[j] - 18.0f) << j;
    EXPECT_EQ(d[j].right, centres[j] + 18.0f) << j;
    EXPECT_EQ(d[j].top, 2.0f);
    EXPECT_EQ(d[j].bottom, 38.0f);
    EXPECT_EQ(d[j].colour, 0xFFFFFFFFu);
  }
  Show(8, 100, 0.5f);
  EXPECT_EQ(Drawn()[2].colour, 0x7FFFFFFFu);
}

TEST_F(MenuLetters, LettersLandOneAfterAnother) {
  // Frame 0: the first letter at its start, 36 half size and 64 to the left, invisible.
  Show(8, 0, 1.0f);
  auto d = Drawn();
  EXPECT_EQ(d[0].left, 38.0f - 64.0f - 36.0f);
  EXPECT_EQ(d[0].top, -16.0f);
  // Just the left edge carries the shift of 64; the right edge is centre plus half size, 38 + 36 =
  // 74, so the arriving letter is stretched towards the left.
  EXPECT_EQ(d[0].right, 74.0f);
  EXPECT_EQ(d[0].colour, 0x00FFFFFFu);
  // Frame 4: the first half way (t 0.5: half size 27, 32 to the left), the second starting.
  Show(8, 4, 1.0f);
  d = Drawn();
  EXPECT_EQ(d[0].left, 38.0f - 32.0f - 27.0f);
  EXPECT_EQ(d[0].top, 20.0f - 27.0f);
  EXPECT_EQ(d[0].colour, 0x7FFFFFFFu);
  EXPECT_EQ(d[1].colour, 0x00FFFFFFu);
  EXPECT_EQ(d[1].right, 78.0f + 36.0f);
  // Letter j settles at frame 4 j + 8: the whole word from frame 24.
  Show(8, 23, 1.0f);
  // At frame 23 letter j = 3 has been settled since frame 20, while j = 4 is at t = (23 - 16) / 8
  // = 0.875.
  d = Drawn();
  EXPECT_EQ(d[3].colour, 0xFFFFFFFFu);
  EXPECT_NE(d[4].colour, 0xFFFFFFFFu);
  EXPECT_EQ(d[4].right, 186.0f + 20.0f);  // t 0.875: half size 18 + trunc(2.25)
  Show(8, 24, 1.0f);
  d = Drawn();
  EXPECT_EQ(d[4].colour, 0xFFFFFFFFu);
  EXPECT_EQ(d[4].left, 168.0f);
}

TEST_F(MenuLetters, NarrowGapAndNarrowI) {
  Show(0, 100, 1.0f);  // "MENU@NONE"
  auto d = Drawn();
  ASSERT_EQ(d.size(), 9u);
  EXPECT_EQ(d[4].L, 0);
  // Around the gap the steps are 18 + 8 = 26 on both sides: 150, 176, 202. The gap is itself drawn
  // as a quad, which is why nine come back.
  const f32 centres[9] = {38, 78, 114, 150, 176, 202, 238, 274, 310};
  for (int j = 0; j < 9; ++j) EXPECT_EQ(d[j].left + 18.0f, centres[j]) << j;
  Show(4, 100, 1.0f);  // "CONFIGRATION": the I advances 8 before and after
  d = Drawn();
  ASSERT_EQ(d.size(), 12u);
  EXPECT_EQ(d[4].L, 9);
  EXPECT_EQ(d[3].left + 18.0f, 150.0f);
  EXPECT_EQ(d[4].left + 18.0f, 176.0f);
  EXPECT_EQ(d[5].left + 18.0f, 202.0f);
}

TEST_F(MenuLetters, InitLoadsTheTwentySevenLettersAndExitReleasesThem) {
  // Drops the fixture's blank letters first, so that the 27 counted below come from MenuNameInit.
  MenuNameExit();
  log_.clear();
  gMenuName.active = 1;
  gMenuName.frame = 9;
  MenuNameInit();
  EXPECT_EQ(log_.rfind("-------------------------->> MenuName Init start <<--------------------------\n", 0), 0u);
  EXPECT_TRUE(log_.ends_with("-------------------------->> MenuName Init orver <<--------------------------\n"));
  auto loads = Loads(log_);
  ASSERT_EQ(loads.size(), 27u);
  EXPECT_EQ(loads[0], (std::pair<std::string, std::string>{"menuLtr00", "mdl\\menuLtr.dat"}));
  EXPECT_EQ(loads[9].first, "menuLtr09");
  EXPECT_EQ(loads[10].first, "menuLtr10");
  EXPECT_EQ(loads[26].first, "menuLtr26");
  ASSERT_EQ(gMenuName.letters.size(), 27u);
  ASSERT_EQ(gMenuName.widths.size(), 27u);
  for (i32 L = 0; L <= 26; ++L) EXPECT_EQ(gMenuName.widths[L], (L == 0 || L == 9) ? 8 : 18) << L;
  EXPECT_EQ(gMenuName.active, 0);
  EXPECT_EQ(gMenuName.frame, 0);
  log_.clear();
  // TearDown calls MenuNameExit again, so it has to cope with lists that are already empty.
  MenuNameExit();
  EXPECT_EQ(log_.rfind("-------------------------->> MenuName Exit start <<--------------------------\n", 0), 0u);
  EXPECT_TRUE(log_.ends_with("-------------------------->> MenuName Exit orver <<--------------------------\n"));
  EXPECT_TRUE(gMenuName.letters.empty());
  EXPECT_TRUE(gMenuName.widths.empty());
}

TEST_F(MenuLetters, LetterPicturesInTheirThreeSets) {
  std::vector<Texture*> list;
  LetterTexturesLoad(list);
  auto loads = Loads(log_);
  // 26 + 26 + 23 pictures: l at 0 to 25, c at 26 to 51, s at 52 to 74.
  ASSERT_EQ(loads.size(), 75u);
  ASSERT_EQ(list.size(), 75u);
  struct Check {
    size_t index;
    const char* name;
  } checks[] = {{0, "letter_l00"},  {9, "letter_l09"},  {10, "letter_l10"}, {25, "letter_l25"},
                {26, "letter_c00"}, {51, "letter_c25"}, {52, "letter_s00"}, {74, "letter_s22"}};
  for (const Check& c : checks) EXPECT_EQ(loads[c.index].first, c.name) << c.index;
  for (const auto& l : loads) EXPECT_EQ(l.second, "mdl\\letter.dat");
  // A second load starts from an empty list (the caller released what it held).
  for (Texture* t : list) t->Release();
  // The list still holds 75 released pointers here; the load has to drop them without using them,
  // and appending instead would give 150.
  LetterTexturesLoad(list);
  EXPECT_EQ(list.size(), 75u);
  for (Texture* t : list) t->Release();
}

TEST_F(MenuLetters, WeaponPicturesByActionAndPack) {
  std::map<i32, Texture*> pictures;
  // An old key that has to be gone after the load, which shows that the map's earlier content is
  // dropped.
  pictures[999] = nullptr;
  WeaponPictureLoad(pictures);
  ASSERT_EQ(pictures.size(), 24u);
  EXPECT_EQ(pictures.count(999), 0u);
  auto loads = Loads(log_);
  ASSERT_EQ(loads.size(), 24u);
  // Insertion order, and the pack of each.
  const char* order[24] = {"pict_rfM", "pict_rfC", "pict_rfS", "pict_baz", "pict_swd", "pict_brt",
                           "pict_trp", "pict_pod", "pict_btr", "pict_flm", "pict_sck", "pict_lnc",
                           "pict_aty", "pict_edg", "pict_mgn", "pict_pbk", "pict_rfH", "pict_pls",
                           "pict_bmb", "pict_spt", "pict_lnc", "pict_fse", "pict_zap", "pict_acl"};
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(loads[i].first, order[i]) << i;
    EXPECT_EQ(loads[i].second, i < 16 ? "mdl\\weapon_select.dat" : "mdl\\addMdl.dat") << i;
  }
  const i32 actions[24] = {51, 55, 59, 63, 70, 73, 79, 84, 89, 93, 99, 102,
                           106, 111, 115, 120, 150, 156, 160, 164, 170, 180, 187, 192};
  // Indexing adds a null entry for a key that is missing, so a wrong action number fails here too.
  for (i32 a : actions) EXPECT_NE(pictures[a], nullptr) << a;
  // 102 and 170 share a name; the 102 one was loaded twelfth, the 170 one twenty-first.
  EXPECT_NE(pictures[102], pictures[170]);
  TextureMapRelease(pictures);
  EXPECT_TRUE(pictures.empty());
}

TEST_F(MenuLetters, MapReleaseSkipsEmptyEntries) {
  std::map<i32, Texture*> pictures;
  pictures[1] = CreateBlankTexture(8, 8, 1, nullptr);
  pictures[2] = nullptr;
  pictures[3] = CreateBlankTexture(8, 8, 1, nullptr);
  log_.clear();
  TextureMapRelease(pictures);
  EXPECT_TRUE(pictures.empty());
  size_t releases = 0;
  // The search resumes one character after each find, so each release is counted once; the null
  // entry logs none.
  for (size_t at = log_.find("ReleaseTexture"); at != std::string::npos; at = log_.find("ReleaseTexture", at + 1))
    ++releases;
  EXPECT_EQ(releases, 2u);
}

}  // namespace
