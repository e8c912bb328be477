// The registry: which numbers it fills, starts of unknown and repeated numbers, the order of the
// per-frame calls, stop-all, the menus' tables and the frame every module keeps (log names, the
// 2-D view it leaves, nothing held after its Exit).
#include <string>
#include <vector>

#include "background_fixture.h"
#include "game/background/background10.h"

namespace {

// Written out by hand and not read from the registry, so a number added or dropped there fails a
// test until this list follows.
constexpr BackgroundNumber kRegistered[] = {0,  5,  9,  10, 15, 18, 19, 20, 25, 28, 29, 30, 35, 39, 40,
                                            48, 50, 55, 59, 60, 65, 68, 69, 70, 75, 79, 80, 81, 85};

// Builds the two lines a module logs around its Init or Exit. "start" and "orver" have the same
// length, so both lines do too, and cutting the text at half its size splits it exactly between
// them.
std::string LogPair(const std::string& name, const char* what) {
  return "-------------------------->> " + name + " " + what + " start <<--------------------------\n" +
         "-------------------------->> " + name + " " + what + " orver <<--------------------------\n";
}

// The log's lines with ">>" marks, the engine's own lines left out.
std::string MarkLines(const std::string& log) {
  std::string out;
  size_t pos = 0;
  while (pos < log.size()) {
    size_t end = log.find('\n', pos);
    // The line break is kept as part of the line, and a last line without one runs to the end of
    // the log.
    end = end == std::string::npos ? log.size() : end + 1;
    std::string line = log.substr(pos, end - pos);
    if (line.find(">>") != std::string::npos) out += line;
    pos = end;
  }
  return out;
}

// The trace functions are plain functions that carry no state of their own, so they all write to
// this one list, which therefore holds the calls in the order they came.
std::vector<std::string> g_calls;
void TraceInitA() { g_calls.push_back("init A"); }
void TraceUpdateA() { g_calls.push_back("update A"); }
void TraceDrawA(BackgroundPass pass) { g_calls.push_back("draw A " + std::to_string(pass)); }
void TraceExitA() { g_calls.push_back("exit A"); }
void TraceInitB() { g_calls.push_back("init B"); }
void TraceUpdateB() { g_calls.push_back("update B"); }
void TraceDrawB(BackgroundPass pass) { g_calls.push_back("draw B " + std::to_string(pass)); }
void TraceExitB() { g_calls.push_back("exit B"); }

// Adds tracing to the background fixture, so a test can check the order of calls without running
// real modules.
class Registry : public BackgroundFixture {
 protected:
  // Takes over all four entries of numbers 10 and 18. Replacing only some would mix real module
  // code with traces.
  void InstallTraces() {
    gBackgroundRegistry.init[10] = TraceInitA;
    gBackgroundRegistry.update[10] = TraceUpdateA;
    gBackgroundRegistry.draw[10] = TraceDrawA;
    gBackgroundRegistry.exit[10] = TraceExitA;
    gBackgroundRegistry.init[18] = TraceInitB;
    gBackgroundRegistry.update[18] = TraceUpdateB;
    gBackgroundRegistry.draw[18] = TraceDrawB;
    gBackgroundRegistry.exit[18] = TraceExitB;
    // The list is global and outlives a test, so calls traced earlier are dropped here.
    g_calls.clear();
  }
};

// Checks both directions. "filled" needs all four functions and "any" needs just one, and both
// must agree with the list, so a number with only some of its functions set fails as well.
TEST_F(Registry, FillsTheTwentyNineNumbersAndNothingElse) {
  std::vector<bool> registered(100, false);
  for (BackgroundNumber n : kRegistered) registered[n] = true;
  for (int n = 0; n < 100; ++n) {
    const bool filled = gBackgroundRegistry.init[n] && gBackgroundRegistry.draw[n] && gBackgroundRegistry.update[n] &&
                        gBackgroundRegistry.exit[n];
    const bool any = gBackgroundRegistry.init[n] || gBackgroundRegistry.draw[n] || gBackgroundRegistry.update[n] ||
                     gBackgroundRegistry.exit[n];
    EXPECT_EQ(filled, (bool)registered[n]) << n;
    EXPECT_EQ(any, (bool)registered[n]) << n;
  }
}

TEST_F(Registry, UnregisteredNumbersStartNothing) {
  // 49 and 1 are gaps among the registered numbers, 99 is the last index checked above, and 100
  // and -1 lie outside that range.
  for (i32 n : {49, 1, 99, 100, -1}) {
    log_.clear();
    BackgroundStart(n);
    EXPECT_TRUE(ActiveBackgrounds.empty()) << n;
    EXPECT_EQ(log_, "▲登録されていない背景です。(" + std::to_string(n) + ")\n");
  }
  // With nothing started, update, draw and stop must still be callable.
  BackgroundUpdateAll();
  DrawPass(1);
  BackgroundStopAll();
}

// A repeated number is reported but not refused: it goes into the list again, so 10 gets its Init,
// updates, draws and Exit twice. The Exits run in start order too, not in reverse.
TEST_F(Registry, RepeatedStartRunsEverythingTwiceInStartOrder) {
  InstallTraces();
  BackgroundStart(10);
  // A first start logs nothing of its own here, as the traced Init writes to the list and not to
  // the log.
  EXPECT_EQ(log_, "");
  BackgroundStart(18);
  BackgroundStart(10);
  EXPECT_EQ(log_, "▲指定された背景は、既にロード済みです。") << "no line break";
  EXPECT_EQ(ActiveBackgrounds, (std::vector<BackgroundNumber>{10, 18, 10}));
  BackgroundUpdateAll();
  BackgroundDrawAll(1);
  BackgroundDrawAll(0);
  BackgroundStopAll();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"init A", "init B", "init A", "update A", "update B", "update A",
                                               "draw A 1", "draw B 1", "draw A 1", "draw A 0", "draw B 0",
                                               "draw A 0", "exit A", "exit B", "exit A"}));
  EXPECT_TRUE(ActiveBackgrounds.empty());
  // Stop-all gives back the list's storage as well as its entries.
  EXPECT_EQ(ActiveBackgrounds.capacity(), 0u);
  g_calls.clear();
  BackgroundStopAll();
  BackgroundUpdateAll();
  BackgroundDrawAll(1);
  EXPECT_TRUE(g_calls.empty()) << "an empty list calls nothing";
}

TEST_F(Registry, RepeatedStartOfARealModuleLeaksNothing) {
  BackgroundStart(10);
  // Taken after the first start, as the level the second start must come back to.
  const u32 textures = g_textureList.GetCount(), models = g_modelList.GetCount();
  BackgroundStart(10);
  EXPECT_EQ(g_textureList.GetCount(), textures) << "the second Init gave back what the first made";
  EXPECT_EQ(g_modelList.GetCount(), models);
  log_.clear();
  BackgroundStopAll();
  // The number stands in the list twice, so Exit runs twice, and the second run must cope with
  // what the first has already released.
  EXPECT_EQ(MarkLines(log_), LogPair("Background10", "Exit") + LogPair("Background10", "Exit"));
  EXPECT_EQ(g_textureList.GetCount(), texturesBefore_);
  EXPECT_EQ(g_modelList.GetCount(), modelsBefore_);
}

// Takes each registered module through start, one update, both layers and stop. It checks the log
// lines, the view after Init, and that the texture and model counts return to their level before
// the test.
TEST_F(Registry, EveryModuleLogsItsPairsAndResetsTheView) {
  struct Case {
    BackgroundNumber number;
    std::string name;
    u32 followMode;
    f32 zoom;
  };
  std::vector<Case> cases;
  for (BackgroundNumber n : kRegistered) {
    char name[16];
    // Two digits are forced, so 5 gives "Background05"; with the closing zero the name takes 13 of
    // the 16 bytes.
    snprintf(name, sizeof name, "Background%02u", n);
    Case c = {n, name, 2, 1.0f};
    // These two log the bare name without a number.
    if (n == 0 || n == 9) c.name = "Background";
    if (n == 39) c.name = "BackGround39";
    if (n == 30 || n == 35 || n == 39) c.followMode = 1;
    // 7 is the value the loop below puts in before the start, so expecting 7 means that Init left
    // the follow mode alone.
    if (n == 85) c = {n, name, 7, 0.75f};  // only the zoom: the follow mode stays
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    // None of these values is one that Init should leave, except the follow mode for 85, so a
    // field it forgets shows up.
    gScreenView.centreX = 11.0f;
    gScreenView.centreY = -12.0f;
    gScreenView.centreZ = 13.0f;
    gScreenView.zoom = 3.0f;
    gScreenView.followMode = 7;
    log_.clear();
    BackgroundStart((i32)c.number);
    const std::string init = LogPair(c.name, "Init");
    // Only the first line at the very start and the second at the very end are compared, because
    // the engine may log lines of its own between them.
    EXPECT_EQ(log_.substr(0, init.size() / 2), init.substr(0, init.size() / 2)) << c.number;
    EXPECT_TRUE(log_.ends_with(init.substr(init.size() / 2))) << c.number;
    EXPECT_EQ(gScreenView.zoom, c.zoom) << c.number;
    EXPECT_EQ(gScreenView.followMode, c.followMode) << c.number;
    if (c.number != 85) {
      EXPECT_EQ(gScreenView.centreX, 0.0f) << c.number;
      EXPECT_EQ(gScreenView.centreY, 0.0f) << c.number;
      EXPECT_EQ(gScreenView.centreZ, 0.0f) << c.number;
    }
    // One frame and both layers run before the Exit, so anything made while updating or drawing is
    // covered by the counts below.
    BackgroundUpdateAll();
    DrawPass(1);
    DrawPass(0);
    log_.clear();
    BackgroundStopAll();
    std::string exit = LogPair(c.name, "Exit");
    // Background 65's Exit lines are eight dashes short before the arrows, as it always wrote them.
    if (c.number == 65) exit = "------------------>> Background65 Exit start <<--------------------------\n"
                               "------------------>> Background65 Exit orver <<--------------------------\n";
    EXPECT_EQ(log_.substr(0, exit.size() / 2), exit.substr(0, exit.size() / 2)) << c.number;
    EXPECT_TRUE(log_.ends_with(exit.substr(exit.size() / 2))) << c.number;
    EXPECT_EQ(g_textureList.GetCount(), texturesBefore_) << c.number;
    EXPECT_EQ(g_modelList.GetCount(), modelsBefore_) << c.number;
  }
}

// Pins both tables entry by entry. The first nine results follow the preview except for two
// places, where 28 stands for 29 and 68 for 69.
TEST_F(Registry, MenuTables) {
  EXPECT_EQ(std::vector<BackgroundNumber>(std::begin(BackgroundPreviewTable), std::end(BackgroundPreviewTable)),
            (std::vector<BackgroundNumber>{9, 18, 29, 39, 48, 59, 69, 79, 80}));
  EXPECT_EQ(std::vector<BackgroundNumber>(std::begin(BackgroundResultTable), std::end(BackgroundResultTable)),
            (std::vector<BackgroundNumber>{9, 18, 28, 39, 48, 59, 68, 79, 80, 0, 18, 28, 39, 48, 59, 68, 9, 80, 80, 0}));
  // A number without an Init would start nothing and leave the menu without a background, so each
  // entry must be registered.
  for (BackgroundNumber n : BackgroundPreviewTable) EXPECT_NE(gBackgroundRegistry.init[n], nullptr) << n;
  for (BackgroundNumber n : BackgroundResultTable) EXPECT_NE(gBackgroundRegistry.init[n], nullptr) << n;
}

}  // namespace
