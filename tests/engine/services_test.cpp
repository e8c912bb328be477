/*
 * Checks the background services for DirectShow audio, DirectSound, DirectMusic and DirectPlay.
 * For the three ring services a test posts commands, the service's worker thread takes them from
 * 64 slots and calls the target, and a recording target notes each call for comparison. Holding a
 * worker lets commands pile up in a known order; waiting for it to drain makes the record complete
 * before it is read. The captured log shows set-up and teardown. Some tests start the services
 * directly, others run the whole application frame with a service flag set.
 */
#include "engine/services.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/app_frame.h"
#include "platform/audio_out.h"
#include "platform/backend.h"
#include "platform/music_performance.h"
#include "platform/net_peer.h"
#include "platform/window.h"

namespace {

// Records every call the worker makes on it; tests wait for a number of calls.
class Recorder : public DirectShowAudioObject {
 public:
  // Only notes the call and returns 0. The object isn't deleted, so a Recorder can live on the
  // stack and its calls can still be read after a worker has released it.
  i32 Release() override { return Add("release"), 0; }
  void CallText(u32 slot, const char* text) override { Add("text " + std::to_string(slot) + " " + text); }
  void CallTexts(u32 slot, const char* first, const char* second) override {
    Add("texts " + std::to_string(slot) + " " + first + " | " + second);
  }
  void CallNumber(u32 slot, u32 number) override { Add("number " + std::to_string(slot) + " " + std::to_string(number)); }
  void Call(u32 slot) override { Add("call " + std::to_string(slot)); }
  // Hands out the queued events in order and returns false once they run out, which ends the
  // caller's loop. The list isn't covered by lock_, so fill it before the object is given to a
  // service.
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
    // The count runs from the last Clear, and the wait returns at once if it has been reached
    // already. There is no time limit: a call that never comes hangs the test.
    changed_.wait(hold, [&] { return calls_.size() >= count; });
  }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> hold(lock_);
    // Returns a copy made under the lock, so the caller can compare it while the worker goes on
    // adding.
    return calls_;
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    calls_.clear();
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
  // The number and the text share the same bytes of the slot, so a command carries one or the
  // other; a non-null text wins. Zeroing the command first keeps a cut-off text terminated, since
  // the copy stops one byte short of the end.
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
  // Headless: the audio output opens without a device, and a set-up's message box is recorded.
  void SetUp() override {
    PlatformSelectBackend(PlatformBackend::Headless);
    PlatformHeadlessMessageBoxes().clear();
    SetLogCapture(&log_);
  }
  void TearDown() override {
    // Let go of held workers before stopping them: a held worker doesn't take commands, so it
    // wouldn't take the stop either. This matters when a test fails while it holds one.
    for (ServiceRing ring : {ServiceRing::DirectShowAudio, ServiceRing::DirectSound, ServiceRing::DirectMusic})
      HoldServiceWorkerForTest(ring, false);
    if (ServiceWorkerRunningForTest(ServiceRing::DirectShowAudio)) DestroyDirectShowAudio();
    if (ServiceWorkerRunningForTest(ServiceRing::DirectSound)) DestroyDirectSound();
    if (ServiceWorkerRunningForTest(ServiceRing::DirectMusic)) DestroyDirectMusic();
    if (DirectPlayWorkerRunningForTest()) DestroyDirectPlay();
    // The services write to log_ while they stop, so the capture ends after the stops and before
    // the string is destroyed.
    SetLogCapture(nullptr);
    PlatformSelectBackend(PlatformBackend::Real);
  }
  std::string log_;
};

const char kStart[] = "\n============================================== Initialize DirectShow(Audio)\n";
const char kStop[] = "\n============================================== Destroy DirectShow(Audio)\n";

}  // namespace

TEST_F(ServiceTest, StartsIdlesAndStopsWithNothingPosted) {
  EXPECT_EQ(InitializeDirectShowAudio(), 1u);
  EXPECT_TRUE(ServiceWorkerRunningForTest(ServiceRing::DirectShowAudio));
  DestroyDirectShowAudio();
  // The stop returns once the worker has served the stop command and ended.
  EXPECT_FALSE(ServiceWorkerRunningForTest(ServiceRing::DirectShowAudio));
  // The log holds the two banners and nothing between or after them: this service writes no set-up
  // or teardown lines here, unlike DirectSound and DirectMusic.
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
  // The slot called isn't the command code: code 2 calls slot 4 with its number, and code 4 calls
  // slot 5 without one. Code 9 is left out because it is this ring's stop and would end the worker
  // before the rest was served.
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
  // The calls are made on the worker's thread, so the record is complete only once the ring has
  // drained. Comparing the whole list also proves that the null rows added nothing.
  WaitServiceDrainedForTest(ServiceRing::DirectShowAudio);
  EXPECT_EQ(r.Calls(), expected);
}

TEST_F(ServiceTest, WaitingCommandsAreServedLowestSlotFirstAndThe65thOverwritesTheFirst) {
  InitializeDirectShowAudio();
  Recorder r;
  HoldServiceWorkerForTest(ServiceRing::DirectShowAudio, true);
  // Command k goes to slot k mod 64, so k = 64 lands in slot 0 and replaces k = 0, which is lost.
  // The ring neither blocks nor refuses when it is full, and 65 posts give 64 calls.
  for (u32 k = 0; k < 65; ++k) {
    ServiceCommand c = Command(2, &r, k);
    PostDirectShowCommand(&c);
  }
  HoldServiceWorkerForTest(ServiceRing::DirectShowAudio, false);
  r.WaitFor(64);
  std::vector<std::string> calls = r.Calls();
  ASSERT_EQ(calls.size(), 64u);
  EXPECT_EQ(calls[0], "number 4 64") << "slot 0 holds the 65th command and is served first";
  for (u32 i = 1; i < 64; ++i) EXPECT_EQ(calls[i], "number 4 " + std::to_string(i));

  // Once the ring has wrapped, the lowest slot goes first, not the oldest command.
  HoldServiceWorkerForTest(ServiceRing::DirectShowAudio, true);
  // The 65 posts before left the next write at slot 1. So 100 goes to slot 1, 162 to slot 63 and
  // 163 to slot 0. The scan from slot 0 then serves 163 first, although it was posted last,
  // followed by 100 to 162.
  for (u32 k = 100; k < 164; ++k) {  // writes slots 1 to 63, then 0
    ServiceCommand c = Command(2, &r, k);
    PostDirectShowCommand(&c);
  }
  HoldServiceWorkerForTest(ServiceRing::DirectShowAudio, false);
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
  // Code 3 isn't the completion event: it is taken from the queue and causes no call, so the
  // looping object rewinds once and not twice.
  looping->events = {3, kMediaEventComplete};
  once->events = {kMediaEventComplete, kMediaEventComplete};
  idle->events = {kMediaEventComplete};
  AddDirectShowObjectForTest(looping);
  AddDirectShowObjectForTest(once);
  AddDirectShowObjectForTest(idle);
  // Called directly on the test's thread, so the calls are complete when it returns and no wait is
  // needed.
  HandleDirectShowEvents();
  EXPECT_EQ(looping->Calls(), (std::vector<std::string>{"seek 1234", "run"}));
  // Both queued events are handled in one pass. Each rewinds to the start position, 0 by default,
  // and then stops the object through slot 5 because loop isn't set.
  EXPECT_EQ(once->Calls(), (std::vector<std::string>{"seek 0", "call 5", "seek 0", "call 5"}));
  EXPECT_TRUE(idle->Calls().empty()) << "an inactive object is left alone";
  EXPECT_EQ(idle->events.size(), 1u);
  // The worker releases its objects when it ends.
  DestroyDirectShowAudio();
  EXPECT_EQ(looping->Calls().back(), "release");
  EXPECT_EQ(once->Calls().back(), "release");
  EXPECT_EQ(idle->Calls().back(), "release");
  // The worker's list points at these objects until it ends, so they may be deleted only after the
  // stop has returned. Its release just records a call, which leaves the deleting to the test.
  delete looping;
  delete once;
  delete idle;
  // With an empty list the handler does nothing.
  HandleDirectShowEvents();
}

namespace {

// The second text starts at byte 128 of the slot. Its copy stops at 127 characters, which leaves
// the zeroed last byte as its end. A first text of 128 characters or more would run into the
// second half and be overwritten there.
ServiceCommand TwoTexts(u32 code, ServiceObject* target, const char* first, const char* second) {
  ServiceCommand c = Command(code, target, 0, first);
  strncpy(c.text + 128, second, 127);
  return c;
}

// Two names that fill their halves of the slot to the last byte.
ServiceCommand FullHalves(u32 code, ServiceObject* target) {
  // Neither half has a terminating zero, so a service that read the first name as an ordinary
  // string would run on into the second. It has to stop each name at 128 characters.
  ServiceCommand c = Command(code, target);
  memset(c.text, 'a', 128);
  memset(c.text + 128, 'b', 128);
  return c;
}
// Has to outlive the case table, which keeps only the pointer from c_str().
const std::string g_fullHalves = "texts 3 " + std::string(128, 'a') + " | " + std::string(128, 'b');

// A ring service as the frame starts it: its flag, its posting, what its start and its stop
// write to the log, and a command of each code of its table with the call it makes.
struct RingCase {
  const char* name;
  u32 flag;
  ServiceRing ring;
  void (*post)(const ServiceCommand*);
  const char* startLog;
  const char* stopLog;
  std::vector<std::pair<ServiceCommand, const char*>> commands;  // call null: nothing
};

// Every command in the table carries r as its target, so the recorder has to outlive both the
// table and the workers that serve it. Each table leaves out its own stop code: 18 for DirectSound
// and 16 for DirectMusic.
std::vector<RingCase> RingCases(Recorder* r) {
  return {
      {"DirectSound",
       ENGINE_DIRECTSOUND,
       ServiceRing::DirectSound,
       PostDirectSoundCommand,
       "\n============================================== Initialize DirectSound\n"
       "  ■ DirectSoundオブジェクトを生成\n"
       "  ■ DirectSoundオブジェクトを初期化\n"
       "  ■ 協調レベルを 優先レベル に設定\n"
       "  ■ メモリのコンパクションを実行\n"
       "  ■ プライマリサウンドバッファを生成\n"
       "     プライマリサウンドバッファのフォーマットを設定\n",
       "\n============================================== Destroy DirectSound\n"
       "  ■ DirectSoundBufferを解体 [参照カウント0]\n"
       "  ■ DirectSoundを解体 [参照カウント0]\n",
       {
           {Command(0, r, 0, "se\\shot.wav"), "text 4 se\\shot.wav"},
           {TwoTexts(1, r, "se\\a.wav", "se\\b.wav"), "texts 3 se\\a.wav | se\\b.wav"},
           {FullHalves(1, r), g_fullHalves.c_str()},  // each name ends within its own half
           {Command(2, r), "release"},
           {Command(3, r, 300), "number 5 300"},
           {Command(4, r, 400), nullptr},
           {Command(5, r), "call 6"},
           {Command(6, r), "call 8"},
           {Command(7, r, 700), "number 9 700"},
           {Command(8, r, 800), "number 10 800"},
           {Command(9, r), "call 11"},  // the DirectShow audio stop is a call here
           {Command(10, r, 1000), "number 12 1000"},
           {Command(11, r), "call 13"},
           {Command(12, r), "call 14"},
           {Command(13, r), "call 15"},
           {Command(14, r), "call 16"},
           {Command(15, r), "call 17"},
           {Command(16, r), "call 18"},  // and so is the DirectMusic stop
           {Command(17, r), "call 19"},
           {Command(19, r), nullptr},
           {Command(0xFFFFFFFF, r), nullptr},
       }},
      {"DirectMusic",
       ENGINE_DIRECTMUSIC,
       ServiceRing::DirectMusic,
       PostDirectMusicCommand,
       "\n============================================== Initialize DirectMusic\n"
       "  ■ DirectMusicLoaderを生成\n"
       "  ■ パフォーマンスオブジェクトを生成\n"
       "  ■ パフォーマンスオブジェクトを初期化\n",
       "\n============================================== Destroy DirectMusic\n"
       "  ■ DirectMusicPerformanceを解体 [参照カウント0]\n"
       "  ■ DirectMusicLoaderを解体 [参照カウント0]\n"
       "  ■ DirectMusicObjectを解体 [参照カウント0]\n",
       {
           {Command(0, r, 0, "bgm\\stage1.mid"), "text 3 bgm\\stage1.mid"},
           {Command(1, r), "release"},
           {Command(2, r, 200), "number 4 200"},
           {Command(3, r, 300), "call 5"},
           {Command(4, r), "call 7"},
           {Command(5, r, 500), "number 8 500"},
           {Command(6, r, 600), "number 9 600"},
           {Command(7, r), "call 10"},
           {Command(8, r, 800), "number 11 800"},
           {Command(9, r), "call 12"},  // the DirectShow audio stop is a call here
           {Command(10, r), "call 13"},
           {Command(11, r), "call 14"},
           {Command(12, r), "call 15"},
           {Command(13, r), "call 16"},
           {Command(14, r), "call 17"},
           {Command(15, r), "call 18"},
           {Command(17, r), nullptr},
           {Command(18, r), nullptr},  // the DirectSound stop does nothing here
       }},
  };
}

// The frame's run: the graphics stand aside, the flagged service is the real one.
EngineFrameHookTable ServiceHooks() {
  EngineFrameHookTable t = EngineFrameDefaultHooks();
  t.graphicsInit = [] { return 1u; };
  t.objectListsInit = [] {};
  t.objectListsRelease = [] {};
  t.graphicsRelease = [] {};
  return t;
}

// The game entry takes plain function pointers, which can't capture, so Run passes its arguments
// to the lambdas through these two globals.
u32 g_flags = 0;
void (*g_inLoop)() = nullptr;

class ServiceFrameTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    ResetApplicationStateForTest();
  }
  void TearDown() override {
    // Hooks and entry functions are cleared before the base class stops what is left, so nothing
    // of this test stays installed for the next one.
    SetEngineFrameHooksForTest(nullptr);
    SetGameEntryForTest(nullptr, nullptr);
    PlatformWindowDestroy();
    PlatformReleaseInstanceLock();
    ResetApplicationStateForTest();
    ServiceTest::TearDown();
  }
  // Runs the program with the flags; inLoop runs once in its main loop.
  void Run(u32 flags, void (*inLoop)()) {
    // Clears what an earlier run left behind, since one test may call Run several times.
    PlatformWindowDestroy();
    PlatformReleaseInstanceLock();
    ResetApplicationStateForTest();
    // Static because the frame is given its address, and the hooks stay installed after Run
    // returns, until TearDown.
    static EngineFrameHookTable hooks = ServiceHooks();
    SetEngineFrameHooksForTest(&hooks);
    g_flags = flags;
    g_inLoop = inLoop;
    // The first function sets the flags that choose the services; the second is the main loop.
    // After the quit request it keeps waiting for frames until WaitNextFrame returns false, and
    // then hands control back to the frame.
    SetGameEntryForTest([] { SetEngineFlags(g_flags); }, [] {
      g_inLoop();
      QuitApplication();
      while (WaitNextFrame()) {
      }
    });
    // Services start and stop inside this call, so inLoop sees them running and the code after Run
    // sees them ended.
    EXPECT_EQ(RunApplication(1), 0);
  }
};

const RingCase* g_case = nullptr;
Recorder* g_recorder = nullptr;

}  // namespace

TEST_F(ServiceFrameTest, EachRingServiceStartsByItsFlagServesItsTableInOrderAndStopsByItsCode) {
  Recorder r;
  // The loop keeps the returned vector alive to its end, so g_case may point at an element during
  // each run.
  for (const RingCase& c : RingCases(&r)) {
    SCOPED_TRACE(c.name);
    log_.clear();
    g_case = &c;
    g_recorder = &r;
    Run(c.flag, [] {
      // The lambda can't capture the outer c, so it fetches the same case through the global.
      const RingCase& c = *g_case;
      EXPECT_TRUE(ServiceWorkerRunningForTest(c.ring));
      EXPECT_TRUE(PlatformAudioIsOpen()) << "the service holds the audio output";
      for (const auto& [command, call] : c.commands) c.post(&command);
      WaitServiceDrainedForTest(c.ring);
    });
    // Every call in the order posted, on the worker, and none for the codes that do nothing.
    std::vector<std::string> expected;
    for (const auto& [command, call] : c.commands)
      if (call) expected.push_back(call);
    // Safe to compare without a further wait, as the loop drained the ring and the worker has
    // ended by now. An exact match also catches calls out of order and calls from the null rows.
    EXPECT_EQ(r.Calls(), expected);
    r.Clear();
    // The start writes the banner and the set-up lines; the stop the banner, then the worker's
    // teardown, which has run when the stop returns.
    size_t start = log_.find(c.startLog), stop = log_.find(c.stopLog);
    // The text is searched for and not compared whole, because the frame may write lines of its
    // own around it. Each block still has to appear unbroken.
    EXPECT_NE(start, std::string::npos) << log_;
    EXPECT_NE(stop, std::string::npos) << log_;
    EXPECT_LT(start, stop);
    EXPECT_FALSE(ServiceWorkerRunningForTest(c.ring));
    EXPECT_FALSE(PlatformAudioIsOpen()) << "given back by the teardown";
    EXPECT_EQ(PlatformMusicLiveObjectsForTest(), 0);
    EXPECT_TRUE(PlatformHeadlessMessageBoxes().empty());
    // Neither the other ring services nor DirectPlay were started.
    for (const char* other : {"Initialize DirectShow(Audio)", "Initialize DirectPlay"})
      EXPECT_EQ(log_.find(other), std::string::npos) << other;
  }
}

TEST_F(ServiceTest, EachRingEndsOnItsOwnStopCodeAndTakesNothingAfterIt) {
  Recorder r;
  struct Case {
    const char* name;
    ServiceRing ring;
    u32 (*start)();
    void (*destroy)();
    void (*post)(const ServiceCommand*);
    u32 stopCode;
    u32 numberCode;  // a code that calls a slot with its number
  } cases[] = {
      {"DirectShow(Audio)", ServiceRing::DirectShowAudio, InitializeDirectShowAudio, DestroyDirectShowAudio,
       PostDirectShowCommand, kDirectShowStopCode, 2},
      {"DirectSound", ServiceRing::DirectSound, InitializeDirectSound, DestroyDirectSound, PostDirectSoundCommand,
       kDirectSoundStopCode, 3},
      {"DirectMusic", ServiceRing::DirectMusic, InitializeDirectMusic, DestroyDirectMusic, PostDirectMusicCommand,
       kDirectMusicStopCode, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three numbers tell the posts apart: 1 is posted while no worker runs, 2 ahead of the
    // stop and 3 behind it. Only 2 may reach the recorder.
    ServiceCommand early = Command(c.numberCode, &r, 1);
    c.post(&early);  // before the start: nothing
    EXPECT_EQ(c.start(), 1u);
    // With the worker held, all three commands are waiting before it looks at the first. Otherwise
    // it might end before the third was posted, and that case wouldn't be tested.
    HoldServiceWorkerForTest(c.ring, true);
    ServiceCommand before = Command(c.numberCode, &r, 2), stop = Command(c.stopCode, nullptr),
                   after = Command(c.numberCode, &r, 3);
    c.post(&before);
    c.post(&stop);
    c.post(&after);
    HoldServiceWorkerForTest(c.ring, false);
    // The worker has to end from the posted code alone, before destroy is called.
    WaitServiceWorkerEndedForTest(c.ring);
    c.destroy();  // joins the ended worker
    EXPECT_FALSE(ServiceWorkerRunningForTest(c.ring));
    c.post(&early);  // after the stop: nothing
    ASSERT_EQ(r.Calls().size(), 1u);
    // Looks only at the part from the last space on, because the slot differs by ring: code 2 of
    // DirectShow gives "number 4 2" and code 3 of DirectSound gives "number 5 2".
    EXPECT_EQ(r.Calls()[0].substr(r.Calls()[0].rfind(' ')), " 2");
    r.Clear();
    // Started again, it serves again.
    c.start();
    c.post(&before);
    WaitServiceDrainedForTest(c.ring);
    c.destroy();
    // One call and not two: the command left behind the stop must not come back to life when the
    // ring starts again.
    EXPECT_EQ(r.Calls().size(), 1u);
    r.Clear();
  }
  EXPECT_FALSE(PlatformAudioIsOpen());
}

TEST_F(ServiceFrameTest, DirectPlayKeepsItsPeerFromItsFlagUntilTheStop) {
  const int peers = PlatformPeerLiveCountForTest();
  // Static, so the lambda can read it without a capture. Counting from this baseline keeps the
  // check true if other peers are alive.
  static int s_peers;
  s_peers = peers;
  Run(ENGINE_DIRECTPLAY, [] {
    EXPECT_TRUE(DirectPlayWorkerRunningForTest());
    EXPECT_EQ(PlatformPeerLiveCountForTest(), s_peers + 1);
    PlatformPeer* peer = DirectPlayPeerForTest();
    ASSERT_NE(peer, nullptr);
    // The handler answers every message of the peer's session as handled.
    for (u32 id : {0u, 0xFFFF0001u, 0xFFFF0011u, 12345u}) EXPECT_EQ(PlatformPeerDeliverForTest(peer, id, nullptr), 0) << id;
  });
  EXPECT_NE(log_.find("\n============================================== Initialize DirectPlay\n"
                      "  ■ Create DirectPlayPeer Object\n"
                      "  ■ Initialize DirectPlayPeer Object\n"),
            std::string::npos)
      << log_;
  EXPECT_NE(log_.find("\n============================================== Destroy DirectPlay\n"), std::string::npos);
  EXPECT_FALSE(DirectPlayWorkerRunningForTest());
  EXPECT_EQ(DirectPlayPeerForTest(), nullptr);
  EXPECT_EQ(PlatformPeerLiveCountForTest(), peers) << "the peer goes with its worker";
}

// No wait lies between start and stop, so a stop that arrives while the worker is barely running
// must still be seen. The second round shows that nothing of the first blocks a new start.
TEST_F(ServiceTest, DirectPlayStoppedRightAfterItsStartEndsAndStartsAgain) {
  const int peers = PlatformPeerLiveCountForTest();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(InitializeDirectPlay(), 1u);
    EXPECT_TRUE(DirectPlayWorkerRunningForTest());
    // The peer has to exist by the time the start returns, since nothing here waits for the
    // worker.
    EXPECT_EQ(PlatformPeerLiveCountForTest(), peers + 1);
    DestroyDirectPlay();
    EXPECT_FALSE(DirectPlayWorkerRunningForTest());
    EXPECT_EQ(PlatformPeerLiveCountForTest(), peers);
  }
  const std::string once = "\n============================================== Initialize DirectPlay\n"
                           "  ■ Create DirectPlayPeer Object\n"
                           "  ■ Initialize DirectPlayPeer Object\n"
                           "\n============================================== Destroy DirectPlay\n";
  EXPECT_EQ(log_, once + once);
  // Stopped again, it only writes the banner; nothing records a network window to close.
  DestroyDirectPlay();
  // The log compared next ends with the stop banner, so this call must write nothing.
  CloseNetworkWindow();
  EXPECT_EQ(log_, once + once + "\n============================================== Destroy DirectPlay\n");
}

TEST_F(ServiceTest, AFailedSetUpIsLoggedAndShownAndTheServiceRunsOn) {
  const char kInstall[] = "    [ DirectX8.1以降をインストールしてください。 ]\n";
  const char kBoxText[] = "DirectX8.1が正しくインストールされていない可能性があります";
  const std::string musicStart = "\n============================================== Initialize DirectMusic\n",
                    musicStop = "\n============================================== Destroy DirectMusic\n",
                    playStart = "\n============================================== Initialize DirectPlay\n",
                    playStop = "\n============================================== Destroy DirectPlay\n";
  // Each row refuses one set-up step and lists the exact log that follows. Teardown names only
  // what was made: a refused performance leaves just the loader to release, a refused audio step
  // both. Failed creation shows a message box; failed initialisation is only logged. boxStyle
  // counts only when box is true.
  struct Case {
    const char* name;
    void (*refuse)();
    bool music;  // else DirectPlay
    std::string log;
    bool box;
    u32 boxStyle;
  } cases[] = {
      {"music loader", [] { PlatformMusicRefuseNextForTest(PlatformMusicStep::LoaderCreate); }, true,
       musicStart + "  エラー : DirectMusicLoaderの生成に失敗\n" + kInstall + musicStop, true, MB_ICONERROR},
      {"music performance", [] { PlatformMusicRefuseNextForTest(PlatformMusicStep::PerformanceCreate); }, true,
       musicStart + "  ■ DirectMusicLoaderを生成\n  エラー : パフォーマンスオブジェクトの生成に失敗\n" + kInstall +
           musicStop + "  ■ DirectMusicLoaderを解体 [参照カウント0]\n",
       true, MB_ICONERROR},
      {"music audio", [] { PlatformMusicRefuseNextForTest(PlatformMusicStep::InitAudio); }, true,
       musicStart +
           "  ■ DirectMusicLoaderを生成\n  ■ パフォーマンスオブジェクトを生成\n"
           "  エラー : パフォーマンスオブジェクトの初期化に失敗\n" +
           musicStop + "  ■ DirectMusicPerformanceを解体 [参照カウント0]\n  ■ DirectMusicLoaderを解体 [参照カウント0]\n",
       false, 0},
      {"peer", [] { PlatformPeerRefuseNextForTest(PlatformPeerStep::Create); }, false,
       playStart + "  Error Can't Create DirectPlayPeer Object\n" + kInstall + playStop, true, MB_OK},
      {"peer initialisation", [] { PlatformPeerRefuseNextForTest(PlatformPeerStep::Initialize); }, false,
       playStart + "  ■ Create DirectPlayPeer Object\n  Error Can't Initialize DirectPlayPeer Object\n" + playStop, false,
       0},
  };
  Recorder r;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    PlatformHeadlessMessageBoxes().clear();
    // Has to come before the start, because it arms the refusal that the next set-up runs into.
    c.refuse();
    if (c.music) {
      // The start returns 1 even though set-up fails, so callers can't tell failure from the
      // result; the log and the message box are where it shows.
      EXPECT_EQ(InitializeDirectMusic(), 1u);
      // The ring is served all the same.
      ServiceCommand command = Command(2, &r, 9);
      PostDirectMusicCommand(&command);
      WaitServiceDrainedForTest(ServiceRing::DirectMusic);
      // The command goes to its own target and doesn't need the loader or performance that is
      // missing: code 2 still calls slot 4.
      EXPECT_EQ(r.Calls(), (std::vector<std::string>{"number 4 9"}));
      r.Clear();
      DestroyDirectMusic();
      EXPECT_FALSE(PlatformAudioIsOpen());
    } else {
      EXPECT_EQ(InitializeDirectPlay(), 1u);
      EXPECT_TRUE(DirectPlayWorkerRunningForTest());
      // A peer that was made but not initialised answers nothing.
      if (PlatformPeer* peer = DirectPlayPeerForTest()) {
        EXPECT_EQ(PlatformPeerDeliverForTest(peer, 1, nullptr), kPlatformPeerNotReady);
      }
      DestroyDirectPlay();
      EXPECT_FALSE(DirectPlayWorkerRunningForTest());
      EXPECT_EQ(PlatformPeerLiveCountForTest(), 0);
    }
    // Compared after the stop, because the expected text includes the stop banner and the teardown
    // lines.
    EXPECT_EQ(log_, c.log);
    EXPECT_EQ(PlatformMusicLiveObjectsForTest(), 0);
    if (c.box) {
      ASSERT_EQ(PlatformHeadlessMessageBoxes().size(), 1u);
      EXPECT_EQ(PlatformHeadlessMessageBoxes()[0].style, c.boxStyle);
      EXPECT_EQ(PlatformHeadlessMessageBoxes()[0].caption, "Error");
      EXPECT_EQ(PlatformHeadlessMessageBoxes()[0].text, kBoxText);
    } else {
      EXPECT_TRUE(PlatformHeadlessMessageBoxes().empty());
    }
  }
}
