/*
 * Checks how text tables are parsed, scanned and converted, then how the comment panel and the
 * stage story panel reveal and draw that text. The parsing and conversion tests work on bytes
 * written in place, while the panel tests run on fake text services that record fonts, queued text
 * and rectangles. A panel test adds its resources, calls Start to load them, sets a key, steps the
 * reveal one frame at a time and compares what a draw recorded. The panels keep their state in
 * globals, so the fixture shuts both down after each test.
 */
#include "game/shell/comment.h"

#include <gtest/gtest.h>

#include "engine/app_frame.h"
#include "game/shell/text_fakes.h"

namespace {

// Parses bytes by their explicit length, so zero bytes inside the input reach the parser. Capture
// covers only the fill, and the format ends in one line feed, so counting line feeds in the log
// counts the entries offered to the table.
TextTable Fill(const std::string& bytes, std::string* log = nullptr) {
  TextTable table;
  if (log) SetLogCapture(log);
  TextTableFill(&table, TextDataFromBytes((const u8*)bytes.data(), (u32)bytes.size()), "[%s][%s]\n");
  if (log) SetLogCapture(nullptr);
  return table;
}

// Start is separate from SetUp because the two inits read their tables from the resources, which
// each test must add first. TearDown detaches the log before the fixture's string is destroyed.
struct CommentTest : ::testing::Test {
  FakeTextServices services;
  FakeResources resources;
  std::string log;
  void SetUp() override { services.Install(); }
  void Start() {
    resources.Install();
    CommentInit();
    StageStoryInit();
  }
  void TearDown() override {
    SetLogCapture(nullptr);
    CommentExit();
    StageStoryExit();
  }
};

}  // namespace

TEST(TextTableFill, EntriesEndMarksAndMalformedLines) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::pair<std::string, std::u16string>> entries;
    // Counts entries offered, not kept: a repeated key is logged again although the table ignores
    // it.
    int logged;
  };
  // Inputs with a zero byte pass a length, since a plain literal would end at that byte. In the
  // case "< B > <\0", B has been read but its value has not, so B is stored with the previous
  // entry's value.
  const Case cases[] = {
      {"two entries, then the end mark", "< A > < あ >\n< B > < い >\n[EOF]\n< C > < う >\n",
       {{"A", u"あ"}, {"B", u"い"}}, 2},
      {"the first entry of a key wins", "< A > < あ >\n< A > < い >\n", {{"A", u"あ"}}, 2},
      {"a malformed line offers the previous entry again", "< A > < あ >\nごみ\n< B > < い >\n",
       {{"A", u"あ"}, {"B", u"い"}}, 3},
      {"a line starting with 0xFF ends the list", "< A > < あ >\n\xFF< B > < い >\n", {{"A", u"あ"}}, 1},
      {"a zero byte ends the list", std::string("< A > < あ >\n< B > <\0 い >\n< C > < う >\n", 39),
       {{"A", u"あ"}, {"B", u"あ"}}, 2},
      {"a zero first byte is an empty table", std::string("\0< A > < あ >\n", 14), {}, 0},
      {"CR LF line ends and blanks around the words", "<   A   >   <  あ　い  >\r\n< B > < う >\r\n[EOF]\r\n",
       {{"A", u"あ\u3000い"}, {"B", u"う"}}, 2},
      {"a last line without a line feed", "< A > < あ >", {{"A", u"あ"}}, 1},
  };
  for (const Case& c : cases) {
    std::string log;
    TextTable table = Fill(c.bytes, &log);
    ASSERT_EQ(table.size(), c.entries.size()) << c.what;
    for (const auto& e : c.entries) EXPECT_EQ(table[e.first], e.second) << c.what;
    int lines = 0;
    for (char ch : log) lines += ch == '\n';
    EXPECT_EQ(lines, c.logged) << c.what;
  }
}

TEST(TextTableFill, OverlongWordsAreCutAtTheBufferNotWrittenPastIt) {
  std::string key(3000, 'K');
  TextTable table = Fill("< " + key + " > < " + std::string(2000, 'x') + " >\n");
  ASSERT_EQ(table.size(), 1u);
  // The excess of each word is dropped without spoiling the line: 3000 and 2000 characters both
  // come out as 1023, still as one entry.
  EXPECT_EQ(table.begin()->first, std::string(1023, 'K'));
  EXPECT_EQ(table.begin()->second.size(), 1023u);
}

TEST(TextScan, PatternsStoreFieldsUntilTheFirstMismatch) {
  // The starting values show whether a field was written: one that the scan never reaches must
  // keep them.
  std::string a = "keep", b = "keep";
  i32 n = 7;
  const std::string in = "[ -12 ] [ wav ]";
  const u8* p = (const u8*)in.data();
  EXPECT_EQ(TextScan(p, p + in.size(), "[ %d ] [ %s ]\n", &n, &a, (u32)255), 2);
  EXPECT_EQ(n, -12);
  EXPECT_EQ(a, "wav");
  const std::string half = "< only >> < x >";
  p = (const u8*)half.data();
  // After "only" and its closing mark the pattern wants the next "<" but meets the second ">", so
  // one field is stored and b stays untouched.
  EXPECT_EQ(TextScan(p, p + half.size(), "< %s > < %s >\n", &a, (u32)255, &b, (u32)255), 1);
  EXPECT_EQ(a, "only");
  EXPECT_EQ(b, "keep");
}

TEST(StringReplaceFirst, ReplacesOneMarkPerCall) {
  char text[64] = "あ＠い＠う";
  EXPECT_TRUE(StringReplaceFirst(text, "＠", "\n"));
  EXPECT_STREQ(text, "あ\nい＠う");
  EXPECT_TRUE(StringReplaceFirst(text, "＠", "\n"));
  EXPECT_STREQ(text, "あ\nい\nう");
  EXPECT_FALSE(StringReplaceFirst(text, "＠", "\n"));
  EXPECT_STREQ(text, "あ\nい\nう");
  EXPECT_FALSE(StringReplaceFirst(text, "", "\n"));
  // The replacement contains the mark itself, yet only the original "-" is replaced. The text
  // grows by two bytes, which the array has room for.
  char grow[16] = "a-b";
  EXPECT_TRUE(StringReplaceFirst(grow, "-", "<->"));
  EXPECT_STREQ(grow, "a<->b");
}

TEST(TextConversion, WideTextIsCutToItsBufferOnCharacterBoundaries) {
  EXPECT_EQ(TextToWide("あいう", 2), u"あい");
  // Each character takes two bytes, so five bytes hold two characters, and the third is dropped
  // whole rather than split.
  EXPECT_EQ(TextToSjis(u"あいう", 5), std::string("あい"));
  EXPECT_EQ(TextLineToWide("あ＠い＠", 10), u"あ\nい\n");
}

TEST_F(CommentTest, InitLogsItsPairAndEveryEntry) {
  // No TEXT_STORY is added, so the story load fails and logs the message expected below.
  resources.Add("TEXT_COMMENT", "< COM_A > < はい >\n[EOF]\n");
  SetLogCapture(&log);
  Start();
  SetLogCapture(nullptr);
  EXPECT_NE(log.find("-------------------------->> Comment Init start <<--------------------------\n"
                     "●－コメントの出力 [COM_A][はい] \n"
                     "-------------------------->> Comment Init orver <<--------------------------\n"),
            std::string::npos);
  EXPECT_NE(log.find("▲ストーリーファイルの読み込みに失敗しました。\n"), std::string::npos);
  log.clear();
  SetLogCapture(&log);
  StageStorySet(nullptr, "COM_A");
  EXPECT_EQ(g_stageStory.visible, 0);
  CommentSet("COM_A", 0);
  EXPECT_NE(log.find("●コメント[COM_A]をセットしました。\n"), std::string::npos);
}

TEST_F(CommentTest, TwelveCharactersRevealOneAFrameUnderABandSizedToTheWholeText) {
  resources.Add("TEXT_COMMENT", "< COM_A > < あいうえおかきくけこさし >\n");
  Start();
  CommentSet("COM_A", 0);
  ASSERT_EQ(services.fonts.size(), 1u);
  EXPECT_EQ(services.fonts[0], "あいうえおかきくけこさし");
  for (int frame = 1; frame <= 12; ++frame) {
    CommentRevealStep();
    EXPECT_EQ(g_comment.shownText.size(), (size_t)frame);
    services.rects.clear();
    services.queued.clear();
    CommentDraw();
    ASSERT_EQ(services.rects.size(), 1u);
    EXPECT_EQ(services.rects[0].x0, 0.0f);
    // The width is 20 x 12 + 50 = 290 from the first frame on, because it follows the full text
    // and not the part revealed so far.
    EXPECT_EQ(services.rects[0].x1, 290.0f);
    EXPECT_EQ(services.rects[0].y0, 450.0f);
    EXPECT_EQ(services.rects[0].y1, 470.0f);
    EXPECT_EQ(services.rects[0].c0, 0x80000000u);
    EXPECT_EQ(services.rects[0].c1, 0u);
  }
  // A step past the last character changes nothing.
  CommentRevealStep();
  EXPECT_EQ(g_comment.shownText, u"あいうえおかきくけこさし");
  // Four shadows one pixel off, then the text itself.
  ASSERT_EQ(services.queued.size(), 5u);
  // The text comes last so that it lies over its shadows.
  const int expected[5][2] = {{11, 451}, {9, 449}, {11, 449}, {9, 451}, {10, 450}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(services.queued[i].x, expected[i][0]);
    EXPECT_EQ(services.queued[i].y, expected[i][1]);
    EXPECT_EQ(services.queued[i].colour, i < 4 ? 0x80000000u : 0xFFFFFFFFu);
  }
}

TEST_F(CommentTest, CentredBoxIsDarkestInTheMiddle) {
  resources.Add("TEXT_COMMENT", "< COM_A > < あいう >\n");
  Start();
  CommentSet("COM_A", 1);
  CommentRevealStep();
  CommentDraw();
  ASSERT_EQ(services.rects.size(), 2u);
  // The two halves start at the centre, x = 320, and run 80 outward to 240 and 400, so the dark
  // starting colour meets in the middle.
  EXPECT_EQ(services.rects[0].x0, 320.0f);
  EXPECT_EQ(services.rects[0].x1, 240.0f);  // w = 10 x 3 + 50
  EXPECT_EQ(services.rects[1].x1, 400.0f);
  EXPECT_EQ(services.rects[1].c0, 0x80000000u);
  // The offset counts all three characters although one is shown, so the text does not shift while
  // it is revealed.
  EXPECT_EQ(services.queued.back().x, 300);  // 324 - 8 x 3
  EXPECT_EQ(services.queued.back().text, "あ");
}

TEST_F(CommentTest, UnknownKeyHidesThePanelAndRevealsNothing) {
  resources.Add("TEXT_COMMENT", "< COM_A > < あいう >\n");
  Start();
  // A valid comment goes first, so the unknown key has a font to release and revealed text to
  // clear.
  CommentSet("COM_A", 0);
  CommentRevealStep();
  SetLogCapture(&log);
  CommentSet("COM_NONE", 0);
  SetLogCapture(nullptr);
  EXPECT_EQ(g_comment.visible, 0);
  EXPECT_EQ(services.fontsReleased, 1);
  EXPECT_NE(log.find("COM_NONE"), std::string::npos);
  EXPECT_EQ(log.rfind("▲", 0), 0u);
  CommentRevealStep();
  EXPECT_TRUE(g_comment.shownText.empty());
  services.rects.clear();
  CommentDraw();
  EXPECT_TRUE(services.rects.empty());
}

TEST_F(CommentTest, StoryLinesSplitAtMarksAndRevealInTurn) {
  resources.Add("TEXT_STORY",
                "< S3 > < あい＠う＠え＠お >\n"
                "< S11 > < 0＠1＠2＠3＠4＠5＠6＠7＠8＠9＠a＠b >\n");
  Start();
  const StoryPanelStyle style = {12, 0, 1, 0xFF646464u, 20.5f, 345.0f};
  StageStorySet(&style, "S3");
  // Three marks give four lines, and the line after them stays empty.
  EXPECT_EQ(g_stageStory.fullLine[0], u"あい");
  EXPECT_EQ(g_stageStory.fullLine[3], u"お");
  EXPECT_TRUE(g_stageStory.fullLine[4].empty());
  StageStoryStep();
  StageStoryStep();
  EXPECT_EQ(g_stageStory.shownLine[0], u"あい");
  EXPECT_TRUE(g_stageStory.shownLine[1].empty());
  StageStoryStep();  // the frame that moves on to line 1
  EXPECT_TRUE(g_stageStory.shownLine[1].empty());
  StageStoryStep();
  EXPECT_EQ(g_stageStory.shownLine[1], u"う");

  services.queued.clear();
  services.rects.clear();
  StageStoryDraw(true);
  // Line 0 at y = 345 + 375 - 385, line 1 twenty lower; x cut to whole pixels.
  ASSERT_EQ(services.queued.size(), 10u);
  // Both revealed lines queue four shadows and then their text, so the texts are entries 4 and 9.
  // Lines with nothing revealed yet queue nothing.
  EXPECT_EQ(services.queued[4].x, 20);
  EXPECT_EQ(services.queued[4].y, 335);
  EXPECT_EQ(services.queued[4].colour, 0xFF646464u);
  EXPECT_EQ(services.queued[9].y, 355);
  ASSERT_EQ(services.rects.size(), 4u);
  EXPECT_EQ(services.rects[0].x1, 130.0f);  // 20 x 2 + 90
  EXPECT_EQ(services.rects[1].x1, 20.0f);
  EXPECT_EQ(services.rects[2].y0, 395.0f);
  EXPECT_EQ(services.rects[2].y1, 400.0f);

  StageStorySet(&style, "S11");
  EXPECT_EQ(g_stageStory.fullLine[8], u"8");
  // There are ten lines at most: the last keeps the rest of the text with its marks unsplit.
  EXPECT_EQ(g_stageStory.fullLine[9], u"9＠a＠b");
  EXPECT_TRUE(g_stageStory.shownLine[0].empty());
}

TEST_F(CommentTest, StoryWithoutOutlineQueuesTheLineOnce) {
  resources.Add("TEXT_STORY", "< S > < あ >\n");
  Start();
  // The third value, 0 here and 1 in the test above, turns the four shadow copies off.
  const StoryPanelStyle style = {14, 0, 0, 0xFFFF8080u, 30.0f, 210.0f};
  StageStorySet(&style, "S");
  StageStoryStep();
  StageStoryDraw(false);
  ASSERT_EQ(services.queued.size(), 1u);
  // By the same sum as above, 210 + 375 - 385 = 200.
  EXPECT_EQ(services.queued[0].y, 200);
  EXPECT_TRUE(services.rects.empty());
}
