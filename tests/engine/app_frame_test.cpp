/*
 * Checks the Shift-JIS helpers, the log writer and the application's frame loop without a real
 * window or clock. The frame tests run on the headless backend: they script its time, events,
 * instance lock and window failures, then read back the windows, message boxes and sleep it
 * recorded. Most install a pair of callbacks, start-up and main loop, and call RunApplication,
 * which runs the start-up callback before the main one; checks on live state sit inside the
 * callbacks and checks on the outcome follow the call. What ran is collected in file-level lists
 * and a captured log, so each test has to start with these emptied.
 */
#include "engine/app_frame.h"

#include <gtest/gtest.h>

// The bytes sit on both sides of each edge of the lead ranges 0x81 to 0x9F and 0xE0 to 0xFE. A
// lead byte takes the next byte with it: 0x81 then 0x40 gives length 2 and code 0x8140, while 'A'
// gives length 1 and code 0x41 and leaves the 0x40 unread.
TEST(ShiftJis, LeadBytesAndCharacterLengths) {
  struct Case {
    u8 byte;
    u32 lead;
  } cases[] = {{0x80, 0}, {0x81, 1}, {0x9F, 1}, {0xA0, 0}, {0xDF, 0}, {0xE0, 1}, {0xFE, 1}, {0xFF, 0}, {'A', 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsShiftJisLeadByte(c.byte), c.lead) << int(c.byte);
    u8 text[3] = {c.byte, 0x40, 0};
    u16 code = 0;
    EXPECT_EQ(ReadShiftJisChar(text, &code), c.lead ? 2u : 1u);
    EXPECT_EQ(code, c.lead ? u16(c.byte * 256 + 0x40) : u16(c.byte));
  }
  // The first byte becomes the high one, and no lead byte check is made: 0x12 is not a lead byte
  // and still combines.
  const u8 two[] = {0x12, 0x34};
  EXPECT_EQ(GetDoubleByteCode(two), 0x1234);
}

TEST(WriteLog, NothingHappensWithoutAName) {
  SetLogFileName("");
  WriteLog("x %d\n", 1);  // must not create a file or crash
  // The capture gets the formatted text even though no file name is set. It is detached before cap
  // goes out of scope.
  std::string cap;
  SetLogCapture(&cap);
  WriteLog("a %s %d\n", "b", 2);
  SetLogCapture(nullptr);
  EXPECT_EQ(cap, "a b 2\n");
}

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/window.h"

namespace {

// At file level because the handlers below are plain functions and cannot reach the fixture's
// members.
std::vector<std::string> g_calls;

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformSelectBackend(PlatformBackend::Headless);
    ResetApplicationStateForTest();
    PlatformHeadlessMessageBoxes().clear();
    PlatformHeadlessSetLockHeldElsewhere(false);
    PlatformHeadlessFailWindowCreation(false);
    // A fixed starting time keeps the results independent of the machine's clock.
    PlatformHeadlessSetMilliseconds(1000);
    g_calls.clear();
    SetLogCapture(&log_);
  }
  // The log capture goes first, since log_ dies with the fixture. The real backend comes back
  // last, so the window and the lock are released on the headless one that handed them out.
  void TearDown() override {
    SetLogCapture(nullptr);
    SetEngineFrameHooksForTest(nullptr);
    SetGameEntryForTest(nullptr, nullptr);
    SetFramePacingForTest(true);
    PlatformWindowDestroy();
    PlatformReleaseInstanceLock();
    ResetApplicationStateForTest();
    PlatformSelectBackend(PlatformBackend::Real);
  }
  std::string log_;
};

// The letter tells which handler ran and the number is the message's first argument, so key 65
// gives "A65".
void RecordA(u32 w, u32) { g_calls.push_back("A" + std::to_string(w)); }
void RecordB(u32 w, u32) { g_calls.push_back("B" + std::to_string(w)); }

}  // namespace

TEST_F(FrameTest, PacingSleepsTheRestOfTheFrameBudget) {
  // The budget is 1000 / fps in whole milliseconds: 60 fps gives 16, less 5 of work leaves 11 to
  // sleep; 30 fps gives 33, less 10 leaves 23. Work that reaches or passes the budget, or a rate
  // of 0, means no sleep.
  struct Case {
    u32 fps, work;
    u32 sleep;  // expected sleep; 0 means no sleep at all
    bool pacing = true;  // false: the benchmarks' switch, no sleep whatever the budget
  } cases[] = {{60, 5, 11}, {60, 0, 16}, {60, 16, 0}, {60, 40, 0}, {30, 10, 23}, {0, 5, 0},
               {60, 5, 0, false}, {60, 0, 0, false}};
  for (const Case& c : cases) {
    ResetApplicationStateForTest();
    SetFramePacingForTest(c.pacing);
    SetFrameRate(c.fps);
    PlatformHeadlessSetMilliseconds(5000);
    WaitNextFrame();  // sets the last frame time
    // The total keeps growing from case to case, so only the difference from here on belongs to
    // the measured frame.
    u32 slept = PlatformHeadlessTotalSlept();
    PlatformHeadlessAdvanceMilliseconds(c.work);
    EXPECT_EQ(WaitNextFrame(), 1u);
    EXPECT_EQ(PlatformHeadlessTotalSlept() - slept, c.sleep) << c.fps << " fps, " << c.work << " ms";
    // The delta is the whole frame, sleep included, with no catching up after a long frame.
    EXPECT_FLOAT_EQ(GetFrameStatistics().deltaTime, (c.work + c.sleep) * 0.001f);
  }
  SetFramePacingForTest(true);
}

TEST_F(FrameTest, StatisticsRollOverEachSecond) {
  WaitNextFrame();
  // The steps alone make 350 ms; the pacing sleep carries the clock past one second. At 16 ms a
  // frame, 70 frames take 1120 ms. The first call above plus these 70 make the counter 71.
  for (int i = 0; i < 70; ++i) {
    AddPresentedFrames(1);
    AddDrawnPolygons(10);
    PlatformHeadlessAdvanceMilliseconds(5);
    WaitNextFrame();
  }
  EXPECT_EQ(GetFrameStatistics().frameCounter, 71u);
  EXPECT_GE(GetFrameStatistics().fps, 59u);
  EXPECT_EQ(GetFrameStatistics().pps, GetFrameStatistics().fps * 10);
}

TEST_F(FrameTest, MessageHandlersRunInOrderAndTheTableHoldsSixtyFour) {
  EXPECT_EQ(AddMessageHandler(WM_KEYDOWN, RecordA), 1u);
  EXPECT_EQ(AddMessageHandler(WM_KEYDOWN, RecordB), 1u);
  // Fills slots 3 to 64 under another message number, so these entries stay silent when the key
  // arrives and the next registration is refused.
  for (int i = 2; i < 64; ++i) EXPECT_EQ(AddMessageHandler(0x7FFF, RecordA), 1u);
  EXPECT_EQ(AddMessageHandler(WM_KEYDOWN, RecordA), 0u);
  SetGameEntryForTest([] {}, [] {
    PlatformHeadlessPushEvent({PlatformEventKind::KeyDown, 65, 1});
    WaitNextFrame();
  });
  RunApplication(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A65", "B65"}));
}

TEST_F(FrameTest, QuitBehindOtherMessagesEndsTheFrameAndLeavesTheRest) {
  AddMessageHandler(WM_KEYDOWN, RecordA);
  SetGameEntryForTest([] {}, [] {
    PostWindowMessage(WM_KEYDOWN, 1, 0);
    PostQuitMessage(0);
    PostWindowMessage(WM_KEYDOWN, 2, 0);
    EXPECT_EQ(WaitNextFrame(), 0u);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A1"}));
  });
  // The result is the quit message's code; the message behind it was never dispatched.
  EXPECT_EQ(RunApplication(1), 0);
  // Checked again after the run, to show that shutting down does not dispatch the leftover message
  // either.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A1"}));
}

TEST_F(FrameTest, SecondInstanceShowsTheBoxAndMakesNoWindow) {
  PlatformHeadlessSetLockHeldElsewhere(true);
  // Compared with the count before the run, so windows made by earlier tests do not matter.
  int created = PlatformHeadlessWindow().createCount;
  EXPECT_EQ(RunApplication(1), 0);
  EXPECT_EQ(PlatformHeadlessWindow().createCount, created);
  ASSERT_EQ(PlatformHeadlessMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformHeadlessMessageBoxes()[0].text, "2重起動は出来ません");
  EXPECT_EQ(PlatformHeadlessMessageBoxes()[0].caption, "Error");
  EXPECT_EQ(PlatformHeadlessMessageBoxes()[0].style, 16u);
  EXPECT_EQ(log_.find("Start Application"), std::string::npos);
}

TEST_F(FrameTest, WindowFailureIsLoggedAndBoxed) {
  PlatformHeadlessFailWindowCreation(true);
  RunApplication(1);
  EXPECT_NE(log_.find("  エラー : ウィンドウの生成に失敗しました\n"), std::string::npos);
  ASSERT_EQ(PlatformHeadlessMessageBoxes().size(), 1u);
  EXPECT_EQ(PlatformHeadlessMessageBoxes()[0].text, "ウィンドウの生成に失敗");
}

// A quit asked for in the start-up callback takes effect before the window is created and before
// anything is logged.
TEST_F(FrameTest, QuitDuringStartUpEndsAtOnce) {
  SetGameEntryForTest([] { QuitApplication(); }, [] { ADD_FAILURE() << "main loop ran"; });
  int created = PlatformHeadlessWindow().createCount;
  EXPECT_EQ(RunApplication(1), 0);
  EXPECT_EQ(PlatformHeadlessWindow().createCount, created);
  EXPECT_TRUE(log_.empty());
}

namespace {
std::vector<std::string> g_order;
// Starts from the default table, so entries not replaced here keep their normal work. A "~" marks
// a shutdown hook, and an init hook that returns 1 lets the start-up go on.
EngineFrameHookTable RecordingHooks() {
  EngineFrameHookTable t = EngineFrameDefaultHooks();
  t.buildAngleTables = [] { g_order.push_back("angles"); };
  t.textInputInit = [] { g_order.push_back("text"); return 1u; };
  t.textInputExit = [] { g_order.push_back("~text"); };
  t.graphicsInit = [] { g_order.push_back("graphics"); return 1u; };
  t.objectListsInit = [] { g_order.push_back("lists"); };
  t.objectListsRelease = [] { g_order.push_back("~lists"); };
  t.graphicsRelease = [] { g_order.push_back("~graphics"); };
  t.directInputInit = [](InstanceHandle) { g_order.push_back("input"); return 1u; };
  t.directInputExit = [] { g_order.push_back("~input"); };
  t.directShowInit = [] { g_order.push_back("show"); };
  t.directShowExit = [] { g_order.push_back("~show"); };
  t.directSoundInit = [] { g_order.push_back("sound"); };
  t.mciExit = [] { g_order.push_back("~mci"); };
  return t;
}
}  // namespace

TEST_F(FrameTest, ServicesStartAndStopInTheirOrderByFlags) {
  // Static, because the table is installed by address and TearDown detaches it only after this
  // function's locals are gone.
  static EngineFrameHookTable hooks = RecordingHooks();
  SetEngineFrameHooksForTest(&hooks);
  g_order.clear();
  SetGameEntryForTest([] { SetEngineFlags(19); }, [] {
    g_order.push_back("main");
    QuitApplication();
    // Keeps pumping until the quit is seen and WaitNextFrame returns 0.
    while (WaitNextFrame()) {
    }
  });
  EXPECT_EQ(RunApplication(1), 0);
  // Shutdown is not the plain reverse of start-up: text stops first although it started early.
  // With flags 19 neither "sound" nor "~mci" may appear.
  EXPECT_EQ(g_order, (std::vector<std::string>{"angles", "text", "graphics", "lists", "input", "show", "main", "~text",
                                               "~show", "~input", "~lists", "~graphics"}));
  // The headings are matched byte for byte, spelling included, so a change to the log text has to
  // be made here too.
  size_t report = log_.find("\n============================================== SystemInfomarion\n");
  size_t timer = log_.find("\n============================================== Initialize MultiMediaTimer\n");
  size_t start = log_.find("\n-------------------------->> Start Application <<--------------------------\n\n");
  size_t exit = log_.find("\n-------------------------->> Exit Application <<--------------------------\n\n");
  ASSERT_NE(report, std::string::npos);
  EXPECT_LT(report, timer);
  EXPECT_LT(timer, start);
  EXPECT_LT(start, exit);
  EXPECT_NE(log_.find("  ■ Boot Mode  : Normal Boot\n"), std::string::npos);
  EXPECT_NE(log_.find("  ■ RAM        : Total "), std::string::npos);
}

TEST_F(FrameTest, GraphicsFailureStopsTheStartUp) {
  static EngineFrameHookTable hooks = RecordingHooks();
  hooks.graphicsInit = [] { g_order.push_back("graphics"); return 0u; };
  SetEngineFrameHooksForTest(&hooks);
  g_order.clear();
  SetGameEntryForTest([] { SetEngineFlags(19); }, [] { ADD_FAILURE() << "main loop ran"; });
  RunApplication(1);
  // Lists, input and show were never started, yet their shutdown hooks still run, so those hooks
  // must cope with a service that is not up.
  EXPECT_EQ(g_order, (std::vector<std::string>{"angles", "text", "graphics", "~text", "~show", "~input", "~lists",
                                               "~graphics"}));
}

// No callbacks are installed, so the program's own start-up and main loop run. The window's title
// and size can still be read after it is gone.
TEST_F(FrameTest, TheProgramsOwnStartUpQuitsOnEscAndOnClose) {
  for (PlatformEventKind kind : {PlatformEventKind::KeyDown, PlatformEventKind::Close}) {
    ResetApplicationStateForTest();
    PlatformHeadlessPushEvent({kind, 27, 1});
    EXPECT_EQ(RunApplication(1), 0);
    PlatformHeadlessWindowInfo w = PlatformHeadlessWindow();
    EXPECT_FALSE(w.exists);
    EXPECT_EQ(w.titleUtf8, "\xE3\x83\x86\xE3\x82\xB9\xE3\x82\xAF  ver 1.1");
    EXPECT_EQ(w.width, 640);
    EXPECT_EQ(w.height, 480);
    EXPECT_TRUE(w.windowed);
    EXPECT_EQ(GetFrameRate(), 60u);
    EXPECT_EQ(GetEngineFlags(), 19u);
  }
}

TEST_F(FrameTest, ActivationFollowsTheWindow) {
  SetGameEntryForTest([] {}, [] {
    PlatformHeadlessPushEvent({PlatformEventKind::Activate, 0, 0});
    // The event only takes effect once a frame pumps it.
    WaitNextFrame();
    EXPECT_EQ(IsApplicationActive(), 0u);
    PlatformHeadlessPushEvent({PlatformEventKind::Activate, 1, 0});
    WaitNextFrame();
    EXPECT_EQ(IsApplicationActive(), 1u);
  });
  RunApplication(1);
}

// A 300-character name is cut to 255, flags of 0 read back as 1, and GetScreenSize takes null for
// a size the caller does not want.
TEST_F(FrameTest, SettingsAreKept) {
  SetApplicationName(std::string(300, 'x').c_str());
  EXPECT_EQ(std::string(GetApplicationName()).size(), 255u);
  SetEngineFlags(0);
  EXPECT_EQ(GetEngineFlags(), 1u);
  u32 w = 0;
  SetScreenSize(800, 600);
  GetScreenSize(&w, nullptr);
  EXPECT_EQ(w, 800u);
}

#include "engine/text_input.h"

TEST_F(FrameTest, CharactersReachTheTextRingThroughTheWindow) {
  SetGameEntryForTest([] {}, [] {
    PlatformHeadlessPushEvent({PlatformEventKind::Char, 'a', 0});
    PlatformHeadlessPushEvent({PlatformEventKind::Char, 0x82A0, 0});  // a two-byte character
    PlatformHeadlessPushEvent({PlatformEventKind::Char, 13, 0});      // Enter never reaches the ring
    // One call delivers all three queued events. For 0x82A0 only 0xA0 is kept, so the lead byte
    // 0x82 does not show up in the text.
    WaitNextFrame();
    EXPECT_EQ(TextInputPendingText(), "a\xA0");  // the ring keeps the low byte of each character
  });
  RunApplication(1);
}
