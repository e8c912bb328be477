/*
 * Drives a talk scene from raw script bytes to its closing and checks what comes out at each
 * stage. The parser tests feed bytes straight to TalkParseScript. The scene tests set up fake
 * resources and services, call TalkInit, step TalkUpdate one frame at a time and then read the
 * shared g_talk state and the calls the fakes recorded. Order matters throughout: resources must
 * be in place before TalkInit, and the frame counts add up from the start of the scene, so
 * changing one Run shifts the checks after it.
 */
#include "game/shell/talk.h"

#include <gtest/gtest.h>

#include "engine/app_frame.h"
#include "game/shell/text_fakes.h"

namespace {

// Header fields in order: left and right character, their two slide flags, speaking side, name
// plate number, wait in frames (-1 waits for a button) and voice file. A full-width ＠ in the text
// becomes a line break. The fourth entry only closes the scene, and the legend after [EOF] must
// not be parsed.
const char kScript[] =
    "< テスク通常 >< ナビ通常 > [ 1 ] [ 1 ] < 0 > { 0 } { -1 } [ v0.wav ]\n"
    "あいう\n"
    "< テスク通常 >< ナビ通常 > [ 0 ] [ 0 ] < 1 > { 27 } { -1 } [ NONE ]\n"
    "え＠お\n"
    "< テスク怒り >< ナビ通常 > [ 1 ] [ 0 ] < 0 > { 0 } { 90 } [ v2.wav ]\n"
    "か\n"
    "< なし >< なし > [ 1 ] [ 1 ] < 0 > { 0 } { -1 } [ NONE ]\n"
    "　\n"
    "[EOF]\n"
    "< 左 >< 右 > [ 滑る ] [ 滑る ] < 側 > { 名札 } { 待ち } [ 音声 ]\n";

// No line of kScript uses ミラ通常, so it shows that an unused character gets a map entry but no
// picture.
const char kCharacters[] =
    "< なし >[ none ]\n"
    "< テスク通常 >[ p_tesk ]\n"
    "< テスク怒り >[ p_angry ]\n"
    "< ナビ通常 >[ p_navi ]\n"
    "< ミラ通常 >[ p_mira ]\n"
    "[EOF]\n";

std::vector<TalkLine> Parse(const std::string& bytes) {
  std::vector<TalkLine> lines;
  // The explicit size lets a NUL byte inside the string reach the parser instead of cutting the
  // input short.
  TalkParseScript(TextDataFromBytes((const u8*)bytes.data(), (u32)bytes.size()), &lines);
  return lines;
}

struct TalkTest : ::testing::Test {
  FakeTextServices services;
  FakeResources resources;
  std::string log;
  u32 input[11] = {};

  void SetUp() override { services.Install(); }
  void TearDown() override {
    // Capture ends first, so the log lines of TalkExit do not land in a string that dies with the
    // fixture.
    SetLogCapture(nullptr);
    TalkExit();
  }
  // Tests change the fakes, such as stage or voiceOn, before calling this, because TalkInit
  // already reads the stage. The number becomes two digits in the resource name: 5 gives
  // TEXT_TALK05.
  void Start(const std::string& script = kScript, int number = 5) {
    resources.Add(TalkResourceName(number), script);
    resources.Add("TEXT_CHARACTER", kCharacters);
    resources.Install();
    TalkInit(number);
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) TalkUpdate(input);
  }
  // One frame with the main-weapon button pressed.
  void Press() {
    input[4] = 3;
    TalkUpdate(input);
    // Released again at once, so a following Run does not count as more presses.
    input[4] = 0;
  }
};

}  // namespace

TEST(TalkParse, HeaderFieldsTextLinesAndTheLegendAfterTheEndMark) {
  std::vector<TalkLine> lines = Parse(kScript);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].char1, "テスク通常");
  EXPECT_EQ(lines[1].side, 1);
  EXPECT_EQ(lines[1].speeker, 27);
  EXPECT_EQ(lines[1].wait, -1);
  EXPECT_EQ(lines[1].voice, "NONE");
  EXPECT_EQ(lines[1].text, u"え\nお");
  EXPECT_EQ(lines[2].shift1, 1);
  EXPECT_EQ(lines[2].shift2, 0);
  EXPECT_EQ(lines[2].wait, 90);
  EXPECT_EQ(lines[2].voice, "v2.wav");
  EXPECT_EQ(lines[3].text, u"\u3000");
}

TEST(TalkParse, MalformedHeadersKeepThePreviousValuesAndTheListStopsAtItsMarks) {
  std::vector<TalkLine> lines = Parse(
      "< A >< B > [ 1 ] [ 0 ] < 1 > { 3 } { 40 } [ x.wav ]\n"
      "一\n"
      "< C >< D > [ ? ] [ 1 ] < 0 > { 0 } { 0 } [ NONE ]\n"
      "二\n"
      "\xFF< E >< F > [ 0 ] [ 0 ] < 0 > { 0 } { 0 } [ NONE ]\n"
      "三\n");
  // The 0xFF byte before the third header ends the list, which leaves two entries.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].char1, "C");
  EXPECT_EQ(lines[1].char2, "D");
  // The "?" stops the second header at its first slide flag. C and D were already read, but this
  // field and those after it keep the first header's values: side stays 1 although the header says
  // 0, and wait stays 40.
  EXPECT_EQ(lines[1].shift1, 1);
  EXPECT_EQ(lines[1].side, 1);
  EXPECT_EQ(lines[1].wait, 40);
  EXPECT_EQ(lines[1].voice, "x.wav");
  EXPECT_EQ(lines[1].text, u"二");
  // A text longer than the line buffer is cut to its 256 characters.
  std::string longText;
  for (int i = 0; i < 300; ++i) longText += "あ";
  lines = Parse("< A >< B > [ 0 ] [ 0 ] < 0 > { 0 } { -1 } [ NONE ]\n" + longText + "\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text.size(), 256u);
  // The length 6 is needed because a plain C string would end at the leading NUL and the parser
  // would get no bytes at all.
  EXPECT_TRUE(Parse(std::string("\0< A >", 6)).empty());
}

TEST_F(TalkTest, InitLoadsTheScriptAndOnlyThePicturesItsLinesUse) {
  SetLogCapture(&log);
  Start();
  SetLogCapture(nullptr);
  // The セット lines follow the order of the character table, not the order of first use in the
  // script, and ミラ通常 is missing among them.
  EXPECT_EQ(log,
            "-------------------------->> Talk Init start <<--------------------------\n"
            "●読み込みスクリプト名：TEXT_TALK05\n"
            "[テスク通常]  [ナビ通常] [あいう]\n"
            "[テスク通常]  [ナビ通常] [え\nお]\n"
            "[テスク怒り]  [ナビ通常] [か]\n"
            "[なし]  [なし] [　]\n"
            "セット<なし>\n"
            "セット<テスク通常>\n"
            "セット<テスク怒り>\n"
            "セット<ナビ通常>\n"
            "-------------------------->> Talk Init orver <<--------------------------\n");
  // Three shared pictures come first, then p_tesk, p_angry and p_navi. なし is logged as set but
  // adds no picture.
  ASSERT_EQ(services.pictures.size(), 6u);
  EXPECT_EQ(services.pictures[0].pack, "mdl\\system.dat");
  EXPECT_EQ(services.pictures[0].name, "window");
  EXPECT_EQ(services.pictures[1].name, "name");
  EXPECT_EQ(services.pictures[3].pack, "mdl\\standMdl.dat");
  EXPECT_EQ(services.pictures[3].name, "p_tesk");
  EXPECT_EQ(g_talk.characterMap.size(), 5u);
  EXPECT_EQ(g_talk.characterMap.at("ミラ通常"), nullptr);
  EXPECT_EQ(g_talk.voiceArchive, ".\\se2.dat");
  EXPECT_EQ(g_talk.state, TALK_OPENING);
  EXPECT_EQ(g_talk.active, 1);
}

TEST_F(TalkTest, StageEightReadsItsOwnPackAndVoiceArchive) {
  services.stage = 8;
  Start();
  EXPECT_EQ(services.pictures[2].pack, "mdl\\addMdl2.dat");
  EXPECT_EQ(g_talk.voiceArchive, ".\\se3.dat");
}

TEST_F(TalkTest, LinesAdvanceByButtonByWaitAndThroughPictureChanges) {
  Start();
  Run(49);
  EXPECT_EQ(g_talk.state, TALK_OPENING);
  // The opening counts two per frame, so 49 frames give 98 and the 50th reaches the 100 that ends
  // it.
  EXPECT_EQ(g_talk.stateFrames, 98);
  Run(1);
  EXPECT_EQ(g_talk.state, TALK_PICTURE);
  EXPECT_EQ(g_talk.line, 0);
  EXPECT_EQ(g_talk.prevChar1, "なし");
  ASSERT_EQ(services.voicesLoaded.size(), 1u);
  EXPECT_EQ(services.voicesLoaded[0], "v0.wav|.\\se2.dat");
  EXPECT_EQ(services.plays, 1);
  // A picture change lasts 25 frames, checked here on both sides of its end.
  Run(24);
  EXPECT_EQ(g_talk.state, TALK_PICTURE);
  Run(1);
  EXPECT_EQ(g_talk.state, TALK_TEXT);
  // A press while the text appears shows it whole; the next press moves on.
  Run(1);
  EXPECT_EQ(g_talk.shownText, u"あ");
  Press();
  EXPECT_EQ(g_talk.shownText, u"あいう");
  EXPECT_EQ(g_talk.line, 0);
  Press();
  EXPECT_EQ(g_talk.line, 1);
  // Same pictures and no slide: straight back to the text state.
  EXPECT_EQ(g_talk.state, TALK_TEXT);
  EXPECT_TRUE(g_talk.shownText.empty());
  // One character appears per frame and the line break counts as one, so this text needs three
  // frames.
  Run(3);
  EXPECT_EQ(g_talk.shownText, u"え\nお");
  Run(100);
  EXPECT_EQ(g_talk.line, 1);  // a waiting line waits
  Press();
  EXPECT_EQ(g_talk.line, 2);
  EXPECT_EQ(g_talk.state, TALK_PICTURE);
  EXPECT_EQ(services.voicesLoaded.back(), "v2.wav|.\\se2.dat");
  Run(25);
  ASSERT_EQ(g_talk.state, TALK_TEXT);
  // wait 90: it moves on by itself in the 91st frame of its text state, whatever the buttons.
  input[4] = 3;
  Run(90);
  input[4] = 0;
  EXPECT_EQ(g_talk.line, 2);
  Run(1);
  EXPECT_EQ(g_talk.line, 3);
  EXPECT_EQ(g_talk.state, TALK_PICTURE);
  // The closing entry is never shown: its picture change leads to the closing.
  Run(25);
  EXPECT_EQ(g_talk.state, TALK_CLOSING);
  Run(49);
  EXPECT_EQ(g_talk.active, 1);
  SetLogCapture(&log);
  // Taken just before the last frame, so that only the unload done by the closing itself is
  // counted.
  int unloads = services.unloads;
  Run(1);
  SetLogCapture(nullptr);
  EXPECT_EQ(g_talk.active, 0);
  EXPECT_EQ(g_talk.state, TALK_IDLE);
  EXPECT_EQ(services.unloads, unloads + 1);
  EXPECT_EQ(services.picturesReleased, 6);
  EXPECT_EQ(log.find("-------------------------->> Talk Exit start <<--------------------------\n"), 0u);
  Run(10);
  EXPECT_EQ(g_talk.active, 0);
}

TEST_F(TalkTest, HoldingLockRunsThroughWithoutTheVoicesOfTheLinesItPasses) {
  services.voiceOn = 0;
  Start();
  Run(50);
  EXPECT_EQ(services.voicesLoaded.size(), 1u);  // the first line's voice is loaded...
  EXPECT_EQ(services.plays, 0);                 // ...and not played with voices off
  // While lock is held, the picture change ends after one frame instead of 25, the next frame
  // shows the whole text and the one after moves on.
  input[10] = 2;
  Run(1);
  EXPECT_EQ(g_talk.state, TALK_TEXT);
  Run(1);
  EXPECT_EQ(g_talk.shownText, u"あいう");
  Run(1);
  EXPECT_EQ(g_talk.line, 1);
  Run(2);
  EXPECT_EQ(g_talk.line, 2);
  Run(1);
  EXPECT_EQ(g_talk.state, TALK_TEXT);
  EXPECT_EQ(services.voicesLoaded.size(), 1u);
}

TEST_F(TalkTest, MusicDucksUnderASoundingVoiceAndComesBack) {
  Start();
  Run(49);
  services.fades.clear();
  Run(31);  // line 0's voice starts on the first of these frames and ducks at once
  ASSERT_TRUE(services.sounding);
  ASSERT_EQ(services.fades.size(), 31u);
  // With the voice's first frame dropped, entry i holds 98 - i until the volume reaches its floor
  // of 75 at entry 23.
  services.fades.erase(services.fades.begin());
  EXPECT_EQ(services.fades[0], 98);
  EXPECT_EQ(services.fades[22], 76);
  EXPECT_EQ(services.fades[23], 75);
  EXPECT_EQ(services.fades[29], 75);
  services.sounding = false;
  // The volume climbs one step per frame from 75, so entry 30 is 76, entry 54 is 100, and it stays
  // there.
  Run(30);
  EXPECT_EQ(services.fades[30], 76);
  EXPECT_EQ(services.fades[54], 100);
  EXPECT_EQ(services.fades.back(), 100);
}

TEST_F(TalkTest, TextStateDrawsPicturesWindowTextMarkerAndNamePlate) {
  Start();
  Run(75);
  Press();
  Press();
  Run(3);  // line 1 whole: the right character speaks, name plate 27
  services.drawn.clear();
  services.queued.clear();
  TalkDraw();
  auto tesk = services.DrawnPicture("p_tesk");
  auto navi = services.DrawnPicture("p_navi");
  ASSERT_EQ(tesk.size(), 1u);
  ASSERT_EQ(navi.size(), 1u);
  EXPECT_EQ(tesk[0].l, -60.0f);
  EXPECT_EQ(tesk[0].t, 80.0f);
  EXPECT_EQ(tesk[0].r, 340.0f);
  EXPECT_EQ(tesk[0].b, 480.0f);
  EXPECT_EQ(tesk[0].colour, 0x80FFFFFFu);
  EXPECT_EQ(tesk[0].depth, 1.0f);
  EXPECT_EQ(navi[0].l, 300.0f);
  EXPECT_EQ(navi[0].colour, 0xFFFFFFFFu);
  auto window = services.DrawnPicture("window");
  ASSERT_EQ(window.size(), 5u);  // shadow, window, three marker arrows
  EXPECT_EQ(window[0].st, 100);
  EXPECT_EQ(window[0].l, 22.0f);
  EXPECT_EQ(window[1].l, 18.0f);
  EXPECT_EQ(window[1].b, 458.0f);
  EXPECT_EQ(window[2].st, 400);
  EXPECT_EQ(window[4].sb, 489);
  EXPECT_EQ(window[2].l, 585.0f);
  auto name = services.DrawnPicture("name");
  ASSERT_EQ(name.size(), 1u);
  // Plate 27 is the cell in column 1, row 2 of a grid of 160 x 20 cells. The right and bottom
  // edges are inclusive, hence 319 and 59.
  EXPECT_EQ(name[0].sl, 160);
  EXPECT_EQ(name[0].st, 40);
  EXPECT_EQ(name[0].sr, 319);
  EXPECT_EQ(name[0].sb, 59);
  EXPECT_EQ(name[0].t, 363.0f);
  ASSERT_EQ(services.queued.size(), 5u);
  EXPECT_EQ(services.queued[0].x, 161);
  EXPECT_EQ(services.queued[0].y, 361);
  EXPECT_EQ(services.queued[0].colour, 0x80323232u);
  EXPECT_EQ(services.queued[4].x, 160);
  EXPECT_EQ(services.queued[4].text, "え\nお");
}

TEST_F(TalkTest, PictureChangeFadesTheOldOutAndSlidesTheNewIn) {
  Start();
  Run(75);
  Press();
  Press();
  Run(3);
  Press();  // to line 2: the left picture changes and slides
  Run(10);
  ASSERT_EQ(g_talk.state, TALK_PICTURE);
  ASSERT_EQ(g_talk.stateFrames, 10);
  services.drawn.clear();
  TalkDraw();
  auto old = services.DrawnPicture("p_tesk");
  auto now = services.DrawnPicture("p_angry");
  ASSERT_EQ(old.size(), 1u);
  ASSERT_EQ(now.size(), 1u);
  // Subtracting 200, half the picture's width of 400, turns a centre into a left edge. The old
  // picture leaves its home centre 140 by 5 a frame, while the new one starts at 15 and arrives at
  // 15 + 5 x 25 = 140 just as the change ends.
  EXPECT_EQ(old[0].l, 90.0f - 200.0f);  // 140 - 5 x 10
  EXPECT_EQ(old[0].colour >> 24, 153u);  // 255 - trunc(10 / 25 x 255)
  EXPECT_EQ(now[0].l, 65.0f - 200.0f);   // 15 + 5 x 10
  EXPECT_EQ(now[0].colour >> 24, 102u);
  // The right picture stays: full alpha for its side, at home.
  auto navi = services.DrawnPicture("p_navi");
  ASSERT_EQ(navi.size(), 1u);
  EXPECT_EQ(navi[0].l, 300.0f);
  EXPECT_EQ(navi[0].colour >> 24, 128u);
  EXPECT_TRUE(services.DrawnPicture("name").empty());
}

TEST_F(TalkTest, WindowFadesInWhileOpening) {
  Start();
  Run(10);
  TalkDraw();
  auto window = services.DrawnPicture("window");
  ASSERT_EQ(window.size(), 2u);
  EXPECT_EQ(window[0].colour >> 24, 51u);  // trunc(20 / 100 x 255)
}

TEST_F(TalkTest, ScriptsWithoutLinesOrWithoutClosingEntryCloseInsteadOfReadingPastTheList) {
  SetLogCapture(&log);
  Start("[EOF]\n", 99);
  SetLogCapture(nullptr);
  EXPECT_TRUE(g_talk.lines.empty());
  // With no line to show, the opening leads straight to the closing. The draw after it must cope
  // with an empty list too.
  Run(50);
  EXPECT_EQ(g_talk.state, TALK_CLOSING);
  TalkDraw();
  Run(50);
  EXPECT_EQ(g_talk.active, 0);

  // Empties the fake's tables so that the second Start finds only its own script and character
  // table.
  resources.names.clear();
  resources.bytes.clear();
  Start(
      "< テスク通常 >< ナビ通常 > [ 1 ] [ 1 ] < 0 > { 0 } { -1 } [ NONE ]\n"
      "あ\n"
      "< テスク通常 >< ナビ通常 > [ 0 ] [ 0 ] < 0 > { 0 } { -1 } [ NONE ]\n"
      "い\n",
      12);
  Run(75);
  Run(1);
  Press();
  EXPECT_EQ(g_talk.line, 1);
  EXPECT_EQ(g_talk.state, TALK_TEXT);
  Run(1);
  Press();
  // The index stays on the last entry instead of moving to 2, so it remains valid while the scene
  // closes.
  EXPECT_EQ(g_talk.line, 1);
  EXPECT_EQ(g_talk.state, TALK_CLOSING);
}

TEST_F(TalkTest, MissingScriptAndCharacterTableAreLogged) {
  resources.Install();
  SetLogCapture(&log);
  // Called directly because Start would add the script and the character table whose absence is
  // tested.
  TalkInit(3);
  SetLogCapture(nullptr);
  EXPECT_NE(log.find("●読み込みスクリプト名：TEXT_TALK03\n▲会話ファイルの読み込みに失敗しました。\n"), std::string::npos);
  EXPECT_NE(log.find("▲立ち絵ファイルの読み込みに失敗しました。\n"), std::string::npos);
  EXPECT_TRUE(g_talk.characterMap.empty());
}
