#include "engine/services.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/app_frame.h"

namespace {

// Records every call the worker makes on it; tests wait for a number of calls.
class Recorder : public DirectShowAudioObject {
 public:
  i32 Release() override { return Add("release"), 0; }
  void CallText(u32 slot, const char* text) override { Add("text " + std::to_string(slot) + " " + text); }
  void CallNumber(u32 slot, u32 number) override { Add("number " + std::to_string(slot) + " " + std::to_string(number)); }
  void Call(u32 slot) override { Add("call " + std::to_string(slot)); }
  bool GetEvent(i32* code) override {
    if (events.empty()) return false;
    *code = events.front();
    events.erase(events.begin());
    return true;
  }
  void SetPositions(i64 position) override { Add("seek " + std::to_string(position)); }
  void Run() override { Add("run"); }

  void WaitFor(size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [&] { return calls_.size() >= count; });
  }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> hold(lock_);
    return calls_;
  }
  std::vector<i32> events;

 private:
  void Add(const std::string& call) {
    std::lock_guard<std::mutex> hold(lock_);
    calls_.push_back(call);
    changed_.notify_all();
  }
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> calls_;
};

ServiceCommand Command(u32 code, ServiceObject* target, u32 number = 0, const char* text = nullptr) {
  ServiceCommand c = {};
  c.valid = 1;
  c.code = code;
  c.target = target;
  if (text)
    strncpy(c.text, text, sizeof c.text - 1);
  else
    memcpy(c.text, &number, sizeof number);
  return c;
}

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLogCapture(&log_); }
  void TearDown() override {
    HoldDirectShowWorkerForTest(false);
    if (DirectShowWorkerRunningForTest()) DestroyDirectShowAudio();
    SetLogCapture(nullptr);
  }
  std::string log_;
};

const char kStart[] = "\n============================================== Initialize DirectShow(Audio)\n";
const char kStop[] = "\n============================================== Destroy DirectShow(Audio)\n";

}  // namespace

TEST_F(ServiceTest, StartsIdlesAndStopsWithNothingPosted) {
  EXPECT_EQ(InitializeDirectShowAudio(), 1u);
  EXPECT_TRUE(DirectShowWorkerRunningForTest());
  DestroyDirectShowAudio();
  // The stop returns once the worker has served the stop command and ended.
  EXPECT_FALSE(DirectShowWorkerRunningForTest());
  EXPECT_EQ(log_, std::string(kStart) + kStop);
  // Stopped again, or posted to, it does nothing but the banner.
  Recorder r;
  ServiceCommand c = Command(4, &r);
  PostDirectShowCommand(&c);
  DestroyDirectShowAudio();
  EXPECT_EQ(log_, std::string(kStart) + kStop + kStop);
  EXPECT_TRUE(r.Calls().empty());
}

TEST_F(ServiceTest, EachCodeCallsItsSlot) {
  InitializeDirectShowAudio();
  Recorder r;
  struct Case {
    ServiceCommand command;
    const char* call;  // null: nothing
  } cases[] = {
      {Command(0, &r, 0, "voice\\a.wav"), "text 3 voice\\a.wav"},
      {Command(1, &r), "release"},
      {Command(2, &r, 77), "number 4 77"},
      {Command(3, &r, 1), nullptr},
      {Command(4, &r), "call 5"},
      {Command(5, &r), "call 7"},
      {Command(6, &r, 6), "number 8 6"},
      {Command(7, &r, 0xFFFFFFFF), "number 9 4294967295"},
      {Command(8, &r, 8), "number 10 8"},
      {Command(10, &r), nullptr},
      {Command(200, &r), nullptr},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    PostDirectShowCommand(&c.command);
    if (c.call) expected.push_back(c.call);
  }
  // A taken slot signalled again holds valid 0: nothing happens.
  ServiceCommand empty = Command(4, &r);
  empty.valid = 0;
  PostDirectShowCommand(&empty);
  WaitDirectShowDrainedForTest();
  EXPECT_EQ(r.Calls(), expected);
}

TEST_F(ServiceTest, WaitingCommandsAreServedLowestSlotFirstAndThe65thOverwritesTheFirst) {
  InitializeDirectShowAudio();
  Recorder r;
  HoldDirectShowWorkerForTest(true);
  for (u32 k = 0; k < 65; ++k) {
    ServiceCommand c = Command(2, &r, k);
    PostDirectShowCommand(&c);
  }
  HoldDirectShowWorkerForTest(false);
  r.WaitFor(64);
  std::vector<std::string> calls = r.Calls();
  ASSERT_EQ(calls.size(), 64u);
  EXPECT_EQ(calls[0], "number 4 64") << "slot 0 holds the 65th command and is served first";
  for (u32 i = 1; i < 64; ++i) EXPECT_EQ(calls[i], "number 4 " + std::to_string(i));

  // Once the ring has wrapped, the lowest slot goes first, not the oldest command.
  HoldDirectShowWorkerForTest(true);
  for (u32 k = 100; k < 164; ++k) {  // writes slots 1 to 63, then 0
    ServiceCommand c = Command(2, &r, k);
    PostDirectShowCommand(&c);
  }
  HoldDirectShowWorkerForTest(false);
  r.WaitFor(128);
  calls = r.Calls();
  EXPECT_EQ(calls[64], "number 4 163");
  EXPECT_EQ(calls[65], "number 4 100");
  EXPECT_EQ(calls[127], "number 4 162");
}

TEST_F(ServiceTest, EventsRewindAndRunOrStopTheEndedObjects) {
  InitializeDirectShowAudio();
  Recorder* looping = new Recorder;
  Recorder* once = new Recorder;
  Recorder* idle = new Recorder;
  looping->active = once->active = 1;
  looping->loop = 1;
  looping->startPosition = 1234;
  looping->events = {3, kMediaEventComplete};
  once->events = {kMediaEventComplete, kMediaEventComplete};
  idle->events = {kMediaEventComplete};
  AddDirectShowObjectForTest(looping);
  AddDirectShowObjectForTest(once);
  AddDirectShowObjectForTest(idle);
  HandleDirectShowEvents();
  EXPECT_EQ(looping->Calls(), (std::vector<std::string>{"seek 1234", "run"}));
  EXPECT_EQ(once->Calls(), (std::vector<std::string>{"seek 0", "call 5", "seek 0", "call 5"}));
  EXPECT_TRUE(idle->Calls().empty()) << "an inactive object is left alone";
  EXPECT_EQ(idle->events.size(), 1u);
  // The worker releases its objects when it ends.
  DestroyDirectShowAudio();
  EXPECT_EQ(looping->Calls().back(), "release");
  EXPECT_EQ(once->Calls().back(), "release");
  EXPECT_EQ(idle->Calls().back(), "release");
  delete looping;
  delete once;
  delete idle;
  // With an empty list the handler does nothing.
  HandleDirectShowEvents();
}

TEST_F(ServiceTest, TheServicesTheGameNeverStartsOnlyWriteTheirBanners) {
  EXPECT_EQ(InitializeDirectSound(), 1u);
  EXPECT_EQ(InitializeDirectMusic(), 1u);
  EXPECT_EQ(InitializeDirectPlay(), 1u);
  Recorder r;
  ServiceCommand c = Command(0, &r, 0, "x");
  PostDirectSoundCommand(&c);
  PostDirectMusicCommand(&c);
  DestroyDirectPlay();
  DestroyDirectMusic();
  DestroyDirectSound();
  CloseNetworkWindow();
  EXPECT_TRUE(r.Calls().empty());
  EXPECT_EQ(log_,
            "\n============================================== Initialize DirectSound\n"
            "\n============================================== Initialize DirectMusic\n"
            "\n============================================== Initialize DirectPlay\n"
            "\n============================================== Destroy DirectPlay\n"
            "\n============================================== Destroy DirectMusic\n"
            "\n============================================== Destroy DirectSound\n");
}
