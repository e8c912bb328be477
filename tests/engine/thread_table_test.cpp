/*
 * Checks the engine's thread table with made-up handles and hooks that only write down their
 * calls. Each test fills entries by hand, calls table functions, then compares the ordered calls
 * in g_calls and the captured log with what it expects. The table, the hooks and g_calls outlive a
 * single test, so the fixture sets them up again around each one.
 */
#include "engine/thread_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app_frame.h"

namespace {

// What the table did to the threads, in order: "s:<handle>", "r:", "w:", "c:".
std::vector<std::string> g_calls;
// Handles are written in decimal, so 0x20 passed to the suspend hook is expected as "s:32".
void Record(const char* op, ThreadHandle h) { g_calls.push_back(std::string(op) + std::to_string(h)); }

const ThreadTableHooks kRecordingHooks = {
    [](ThreadHandle h) { Record("s:", h); },
    [](ThreadHandle h) { Record("r:", h); },
    [](ThreadHandle h) { Record("w:", h); },
    [](ThreadHandle h) { Record("c:", h); },
};

void AddThread(i32 index, ThreadHandle thread, ThreadHandle event, const char* name) {
  ThreadEntry& e = GetThreadTable().entries[index];
  e.inUse = 1;
  e.running = 1;
  e.thread = thread;
  e.event = event;
  // Leaves the last byte of the field as it was, so a name that fills the rest needs that byte to
  // be zero already.
  strncpy(e.name, name, sizeof e.name - 1);
}

struct ThreadTableTest : ::testing::Test {
  void SetUp() override {
    g_calls.clear();
    SetThreadTableHooks(&kRecordingHooks);
    SetLogCapture(&log);
    InitializeThreadTable();
    // Initializing logs a banner; dropping it lets each test compare the log from empty.
    log.clear();
  }
  void TearDown() override {
    // The capture points at a member of this fixture, so it must be detached before the fixture is
    // destroyed.
    SetLogCapture(nullptr);
    SetThreadTableHooks(nullptr);
    InitializeThreadTable();
  }
  std::string log;
};

}  // namespace

TEST_F(ThreadTableTest, EmptyTableLogsOnlyItsBanners) {
  EXPECT_EQ(InitializeThreadTable(), 1u);
  SuspendAllThreads();
  ResumeAllThreads();
  DestroyThreadTable();
  EXPECT_EQ(log,
            "\n============================================== Initialize Thread\n"
            "\n============================================== Destroy Thread\n");
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(ThreadTableTest, SuspendAndResumeOncePerChangeOfState) {
  AddThread(2, 0x20, 0x21, "a");
  AddThread(5, 0x50, 0x51, "b");
  AddThread(7, 0x70, 0x71, "idle");
  GetThreadTable().entries[7].running = 0;  // not running: never suspended or resumed
  ResumeAllThreads();                       // not suspended: nothing to resume
  SuspendAllThreads();
  SuspendAllThreads();
  EXPECT_EQ(GetThreadTable().suspended, 1u);
  ResumeAllThreads();
  ResumeAllThreads();
  EXPECT_EQ(GetThreadTable().suspended, 0u);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"s:32", "s:80", "r:32", "r:80"}));
  EXPECT_EQ(log, "");
}

TEST_F(ThreadTableTest, AbortRefusesBadIndicesAndFreeEntriesSilently) {
  // -1 and 16 lie just outside the entries 0 to 15; 3 is a valid index whose entry is free.
  for (i32 index : {-1, 3, 16, 100}) EXPECT_EQ(AbortThread(index), 0u) << index;
  EXPECT_EQ(log, "");
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(ThreadTableTest, AbortStopsWaitsClosesAndFrees) {
  AddThread(3, 0x1234ABCD, 0x99, "Audio");
  EXPECT_EQ(AbortThread(3), 1u);
  EXPECT_EQ(log, "■ Thread Abort No.03 [0x1234ABCD] [Audio]\n");
  // The wait comes before the closes, and the event (0x99, 153) is closed after the thread.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"w:305441741", "c:305441741", "c:153"}));
  const ThreadEntry& e = GetThreadTable().entries[3];
  EXPECT_EQ(e.inUse | e.running | e.thread | e.event | (ThreadHandle)e.name[0], 0u);
  EXPECT_EQ(AbortThread(3), 0u);  // now free
}

TEST_F(ThreadTableTest, AbortOfASuspendedThreadLetsItRunToItsEnd) {
  // With a zero event handle, only the thread is closed: no "c:0" is expected below.
  AddThread(1, 0x10, 0, "x");
  SuspendAllThreads();
  g_calls.clear();
  EXPECT_EQ(AbortThread(1), 1u);
  // Resumed before the wait, or the wait would never end.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r:16", "w:16", "c:16"}));
}

TEST_F(ThreadTableTest, DestroyAbortsFromTheLastEntryDown) {
  // Added as 0, 15, 9 so that the logged order 15, 9, 0 can only come from the index.
  AddThread(0, 0xA, 0, "first");
  AddThread(15, 0xF, 0, "last");
  AddThread(9, 0x9, 0, "middle");
  DestroyThreadTable();
  EXPECT_EQ(log,
            "\n============================================== Destroy Thread\n"
            "■ Thread Abort No.15 [0x0000000F] [last]\n"
            "■ Thread Abort No.09 [0x00000009] [middle]\n"
            "■ Thread Abort No.00 [0x0000000A] [first]\n");
  for (const ThreadEntry& e : GetThreadTable().entries) EXPECT_EQ(e.thread, 0u);
  EXPECT_EQ(GetThreadTable().suspended, 0u);
}
