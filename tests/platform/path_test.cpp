#include "platform/path.h"
#include "platform/text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

class PathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tesk_path_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Mdl");
    std::ofstream(dir_ / "Mdl" / "City.X") << "x";
    std::ofstream(dir_ / "se.dat") << "s";
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  fs::path dir_, old_;
};

TEST_F(PathTest, BackslashesAndCaseAreRepaired) {
  EXPECT_EQ(PlatformTranslatePath("mdl\\city.x"), "Mdl/City.X");
  EXPECT_EQ(PlatformTranslatePath(".\\se.dat"), "./se.dat");
  EXPECT_EQ(PlatformTranslatePath(".\\SE.DAT"), "./se.dat");
  FILE* f = PlatformFileOpen("MDL\\CITY.x", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(fgetc(f), 'x');
  fclose(f);
}

TEST_F(PathTest, TrailingDotsOfAFolderNameAreIgnoredAsOnWindows) {
  // The sound code joins the program's folder and ".\se.dat" directly.
  std::string folder = PlatformGetCurrentFolder();
  EXPECT_EQ(PlatformTranslatePath((folder + ".\\se.dat").c_str()), (dir_ / "se.dat").string());
  EXPECT_EQ(PlatformTranslatePath("Mdl.\\City.X"), "Mdl/City.X");
}

TEST_F(PathTest, MissingNamesKeepTheirSpellingBelowRepairedFolders) {
  // A new file in an existing folder of another case lands in that folder.
  EXPECT_EQ(PlatformTranslatePath("mdl\\New.dat"), "Mdl/New.dat");
  EXPECT_EQ(PlatformTranslatePath("nothere\\x\\y.dat"), "nothere/x/y.dat");
  EXPECT_FALSE(PlatformFileExists("nothere\\x\\y.dat"));
}

TEST_F(PathTest, ShiftJisNamesBecomeUtf8) {
  // "ソ" is 0x83 0x5C in Shift-JIS: its trail byte is not a separator.
  const char sjis[] = {'\x83', '\x5C', '\\', 'a', 0};
  EXPECT_EQ(PlatformTranslatePath(sjis), "\xE3\x82\xBD/a");  // UTF-8 of the same character
  ASSERT_EQ(PlatformCreateDirectory("\x89\xBA\x93\x94"), PlatformDirResult::Created);
  EXPECT_EQ(PlatformCreateDirectory("\x89\xBA\x93\x94"), PlatformDirResult::AlreadyExists);
}

// Every ASCII byte is the same in both encodings; Japanese text converts both ways, and a byte
// that begins no character becomes a question mark.
TEST(TextTest, ShiftJisAndUtf8Convert) {
  std::string ascii;
  for (int c = 0; c < 128; ++c) ascii += (char)c;
  EXPECT_EQ(PlatformSjisToUtf8(ascii), ascii);
  EXPECT_EQ(PlatformUtf8ToSjis(ascii), ascii);
  const std::string sjis = "mdl\\\x83\x5C\x89\xBA.x", utf8 = "mdl\\\xE3\x82\xBD\xE4\xB8\x8B.x";
  EXPECT_EQ(PlatformSjisToUtf8(sjis), utf8);
  EXPECT_EQ(PlatformUtf8ToSjis(utf8), sjis);
  EXPECT_EQ(PlatformSjisToUtf8("a\xA0" "b"), "a?b");
  EXPECT_EQ(PlatformUtf8ToSjis("a\xFF" "b"), "a?b");
}

TEST_F(PathTest, ExecutableAndCurrentFolderUseBackslashes) {
  std::string cur = PlatformGetCurrentFolder();
  EXPECT_EQ(cur.find('/'), std::string::npos);
  EXPECT_EQ(PlatformTranslatePath(cur.c_str()), fs::current_path().string());
  EXPECT_NE(PlatformGetExecutablePath().find('\\'), std::string::npos);
}

TEST_F(PathTest, DocumentsFolderFollowsXdgAndIsCreated) {
  fs::path docs = dir_ / "MyDocs";
  setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
  std::string d = PlatformGetDocumentsFolder();
  unsetenv("XDG_DOCUMENTS_DIR");
  EXPECT_EQ(PlatformTranslatePath(d.c_str()), docs.string());
  EXPECT_TRUE(fs::is_directory(docs));
}
