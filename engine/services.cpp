#include "engine/services.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/app_frame.h"
#include "platform/audio_out.h"
#include "platform/music_performance.h"
#include "platform/net_peer.h"

namespace {

constexpr u32 kSlotCount = 64;

const char kInstallLine[] = "    [ DirectX8.1以降をインストールしてください。 ]\n";
const char kInstallBoxText[] = "DirectX8.1が正しくインストールされていない可能性があります";

// What a command code does: the target's slot it calls and with which argument.
enum class CommandForm : u8 { None, Text, TwoTexts, Number, Plain, Release, Stop };
struct CommandEntry {
  CommandForm form;
  u32 slot;
};

// DirectShow audio command codes 0 to 9; a higher code does nothing.
const CommandEntry kDirectShowCommands[] = {
    {CommandForm::Text, 3},    // 0
    {CommandForm::Release, 1}, // 1
    {CommandForm::Number, 4},  // 2
    {CommandForm::None, 0},    // 3
    {CommandForm::Plain, 5},   // 4
    {CommandForm::Plain, 7},   // 5
    {CommandForm::Number, 8},  // 6
    {CommandForm::Number, 9},  // 7
    {CommandForm::Number, 10}, // 8
    {CommandForm::Stop, 0},    // 9
};

// DirectSound command codes 0 to 18.
const CommandEntry kDirectSoundCommands[] = {
    {CommandForm::Text, 4},      // 0
    {CommandForm::TwoTexts, 3},  // 1
    {CommandForm::Release, 1},   // 2
    {CommandForm::Number, 5},    // 3
    {CommandForm::None, 0},      // 4
    {CommandForm::Plain, 6},     // 5
    {CommandForm::Plain, 8},     // 6
    {CommandForm::Number, 9},    // 7
    {CommandForm::Number, 10},   // 8
    {CommandForm::Plain, 11},    // 9
    {CommandForm::Number, 12},   // 10
    {CommandForm::Plain, 13},    // 11
    {CommandForm::Plain, 14},    // 12
    {CommandForm::Plain, 15},    // 13
    {CommandForm::Plain, 16},    // 14
    {CommandForm::Plain, 17},    // 15
    {CommandForm::Plain, 18},    // 16
    {CommandForm::Plain, 19},    // 17
    {CommandForm::Stop, 0},      // 18
};

// DirectMusic command codes 0 to 16.
const CommandEntry kDirectMusicCommands[] = {
    {CommandForm::Text, 3},     // 0
    {CommandForm::Release, 1},  // 1
    {CommandForm::Number, 4},   // 2
    {CommandForm::Plain, 5},    // 3
    {CommandForm::Plain, 7},    // 4
    {CommandForm::Number, 8},   // 5
    {CommandForm::Number, 9},   // 6
    {CommandForm::Plain, 10},   // 7
    {CommandForm::Number, 11},  // 8
    {CommandForm::Plain, 12},   // 9
    {CommandForm::Plain, 13},   // 10
    {CommandForm::Plain, 14},   // 11
    {CommandForm::Plain, 15},   // 12
    {CommandForm::Plain, 16},   // 13
    {CommandForm::Plain, 17},   // 14
    {CommandForm::Plain, 18},   // 15
    {CommandForm::Stop, 0},     // 16
};

// A message box a worker's set-up asks for. The window layer belongs to the main thread, so the
// start shows it once the worker has signalled (the main thread waits for that all the same).
struct PendingBox {
  u32 style = 0;
  const char* caption = nullptr;  // null: no box
  const char* text = nullptr;
};

void ShowPendingBox(PendingBox* box) {
  if (box->caption) ShowMessageBox(box->style, box->caption, "%s", box->text);
  *box = PendingBox{};
}

// What sets one ring service apart from the others.
struct RingService {
  const char* startBanner;
  const char* stopBanner;
  const CommandEntry* commands;
  u32 commandCount;
  u32 stopCode;
  void (*setUp)(PendingBox* box);  // on the worker before its ring is made; null: none
  void (*tearDown)();              // on the worker after its objects are released; null: none
};

struct CommandRing {
  explicit CommandRing(const RingService* s) : service(s) {}
  const RingService* service;
  std::thread worker;
  bool running = false;  // the worker handle is held (main thread only)
  std::mutex lock;       // the ring's critical section: slots, writeIndex, objects
  ServiceCommand slots[kSlotCount] = {};
  u32 writeIndex = 0;
  std::vector<ServiceObject*> objects;
  // The manual-reset events: one bit per slot event, the drained event and the start event.
  std::mutex eventLock;
  std::condition_variable eventChanged;
  u64 slotEvents = 0;
  bool drained = false;
  bool startSignalled = false;
  bool held = false;   // tests
  bool ended = false;  // tests: the worker has torn down
  PendingBox box;     // written by the set-up before the start event, read by the start after it
};

// Runs one command; true for the stop.
bool RunCommand(const RingService& service, const ServiceCommand& c) {
  if (c.code >= service.commandCount) return false;
  const CommandEntry& e = service.commands[c.code];
  u32 number;
  memcpy(&number, c.text, sizeof number);
  switch (e.form) {
    case CommandForm::Stop:
      return true;
    case CommandForm::None:
      return false;
    default:
      break;
  }
  if (!c.target) return false;  // a command without an object has nothing to call
  switch (e.form) {
    case CommandForm::Text: {
      char text[sizeof c.text];
      memcpy(text, c.text, sizeof text);
      text[sizeof text - 1] = 0;  // a file name that fills the slot still ends
      c.target->CallText(e.slot, text);
      break;
    }
    case CommandForm::TwoTexts: {
      // Two names of 128 bytes each, each ended within its own half.
      constexpr size_t kHalf = sizeof c.text / 2;
      char first[kHalf + 1], second[kHalf + 1];
      memcpy(first, c.text, kHalf);
      memcpy(second, c.text + kHalf, kHalf);
      first[kHalf] = second[kHalf] = 0;
      c.target->CallTexts(e.slot, first, second);
      break;
    }
    case CommandForm::Number:
      c.target->CallNumber(e.slot, number);
      break;
    case CommandForm::Plain:
      c.target->Call(e.slot);
      break;
    case CommandForm::Release:
      c.target->Release();
      break;
    default:
      break;
  }
  return false;
}

void RingWorker(CommandRing* ring) {
  const RingService& service = *ring->service;
  // A failed set-up is logged; the ring is served all the same.
  if (service.setUp) service.setUp(&ring->box);
  {
    std::lock_guard<std::mutex> hold(ring->lock);
    memset(ring->slots, 0, sizeof ring->slots);
    ring->writeIndex = 0;
    ring->objects.clear();
  }
  {
    std::lock_guard<std::mutex> ev(ring->eventLock);
    ring->drained = false;
    ring->slotEvents = 0;
    ring->startSignalled = true;
  }
  ring->eventChanged.notify_all();

  for (bool stop = false; !stop;) {
    u32 i;
    {
      std::unique_lock<std::mutex> ev(ring->eventLock);
      ring->eventChanged.wait(ev, [&] { return ring->slotEvents != 0 && !ring->held; });
      i = (u32)__builtin_ctzll(ring->slotEvents);  // the lowest signalled slot first
      ring->slotEvents &= ~(1ull << i);
    }
    std::lock_guard<std::mutex> hold(ring->lock);
    ServiceCommand c = ring->slots[i];
    ring->slots[i].valid = 0;
    if (c.valid) stop = RunCommand(service, c);
    if (i == ((ring->writeIndex - 1) & (kSlotCount - 1))) {
      std::lock_guard<std::mutex> ev(ring->eventLock);
      ring->drained = true;
      ring->eventChanged.notify_all();
    }
  }

  {
    std::lock_guard<std::mutex> hold(ring->lock);
    std::vector<ServiceObject*> objects;
    objects.swap(ring->objects);
    for (ServiceObject* o : objects) o->Release();
  }
  if (service.tearDown) service.tearDown();
  {
    std::lock_guard<std::mutex> ev(ring->eventLock);
    ring->ended = true;
  }
  ring->eventChanged.notify_all();
}

void StartRing(CommandRing* ring) {
  WriteLog("%s", ring->service->startBanner);
  if (ring->running) return;
  {
    std::lock_guard<std::mutex> ev(ring->eventLock);
    ring->startSignalled = false;
    ring->ended = false;
  }
  ring->worker = std::thread(RingWorker, ring);
  ring->running = true;
  {
    std::unique_lock<std::mutex> ev(ring->eventLock);
    ring->eventChanged.wait(ev, [&] { return ring->startSignalled; });
  }
  ShowPendingBox(&ring->box);
}

void PostToRing(CommandRing* ring, const ServiceCommand* command) {
  if (!ring->running || !command) return;
  std::lock_guard<std::mutex> hold(ring->lock);
  ring->slots[ring->writeIndex] = *command;
  {
    std::lock_guard<std::mutex> ev(ring->eventLock);
    ring->slotEvents |= 1ull << ring->writeIndex;
    ring->drained = false;
    ring->eventChanged.notify_all();
  }
  ring->writeIndex = (ring->writeIndex + 1) & (kSlotCount - 1);
}

// Posts the stop and waits for the worker to end.
void StopRing(CommandRing* ring) {
  if (!ring->running) return;
  ServiceCommand stop = {};
  stop.valid = 1;
  stop.code = ring->service->stopCode;
  PostToRing(ring, &stop);
  ring->worker.join();
  ring->running = false;
}

// ---------------------------------------------------------------------------------------------
// DirectSound: the audio output the sound effects play through. Its state belongs to the worker.

struct DirectSoundState {
  bool output = false;         // the audio output is open for this service
  bool primaryBuffer = false;  // the output's mix, in the primary format
};
DirectSoundState g_sound;

void SetupDirectSound(PendingBox* box) {
  if (!PlatformAudioOpen()) {
    WriteLog("  エラー : DirectSoundオブジェクトの生成に失敗\n");
    WriteLog("%s", kInstallLine);
    *box = {MB_ICONERROR, "Error", kInstallBoxText};
    return;
  }
  g_sound.output = true;
  WriteLog("  ■ DirectSoundオブジェクトを生成\n");
  // The output is opened on the default device at once: there is no second step to fail.
  WriteLog("  ■ DirectSoundオブジェクトを初期化\n");
  // The output knows no levels of sharing: the priority level is always granted.
  WriteLog("  ■ 協調レベルを 優先レベル に設定\n");
  WriteLog("  ■ メモリのコンパクションを実行\n");
  // The primary buffer is the output's own mix, which already runs in the primary format
  // (44,100 frames a second, 16-bit stereo).
  g_sound.primaryBuffer = true;
  WriteLog("  ■ プライマリサウンドバッファを生成\n");
  static_assert(kPlatformAudioRate == 44100);
  WriteLog("     プライマリサウンドバッファのフォーマットを設定\n");
}

void ReleaseDirectSound() {
  // Nothing else holds this service's references: each release leaves none.
  if (g_sound.primaryBuffer) {
    g_sound.primaryBuffer = false;
    WriteLog("  ■ DirectSoundBufferを解体 [参照カウント%u]\n", 0u);
  }
  if (g_sound.output) {
    g_sound.output = false;
    PlatformAudioClose();
    WriteLog("  ■ DirectSoundを解体 [参照カウント%u]\n", 0u);
  }
}

// ---------------------------------------------------------------------------------------------
// DirectMusic: a loader and a performance of the platform's music layer, owned by the worker.

struct DirectMusicState {
  PlatformMusicLoader* loader = nullptr;
  PlatformMusicPerformance* performance = nullptr;
  PlatformMusicObject* music = nullptr;
};
DirectMusicState g_music;

constexpr u32 kPerformanceChannels = 64;

void SetupDirectMusic(PendingBox* box) {
  g_music.loader = PlatformMusicLoaderCreate();
  if (!g_music.loader) {
    WriteLog("  エラー : DirectMusicLoaderの生成に失敗\n");
    WriteLog("%s", kInstallLine);
    *box = {MB_ICONERROR, "Error", kInstallBoxText};
    return;
  }
  WriteLog("  ■ DirectMusicLoaderを生成\n");
  g_music.performance = PlatformMusicPerformanceCreate();
  if (!g_music.performance) {
    WriteLog("  エラー : パフォーマンスオブジェクトの生成に失敗\n");
    WriteLog("%s", kInstallLine);
    *box = {MB_ICONERROR, "Error", kInstallBoxText};
    return;
  }
  WriteLog("  ■ パフォーマンスオブジェクトを生成\n");
  if (!PlatformMusicPerformanceInitAudio(g_music.performance, kPerformanceChannels, &g_music.music)) {
    WriteLog("  エラー : パフォーマンスオブジェクトの初期化に失敗\n");
    return;
  }
  WriteLog("  ■ パフォーマンスオブジェクトを初期化\n");
}

void ReleaseDirectMusic() {
  if (g_music.performance) {
    PlatformMusicPerformanceCloseDown(g_music.performance);
    u32 left = PlatformMusicPerformanceRelease(g_music.performance);
    g_music.performance = nullptr;
    WriteLog("  ■ DirectMusicPerformanceを解体 [参照カウント%u]\n", left);
  }
  if (g_music.loader) {
    u32 left = PlatformMusicLoaderRelease(g_music.loader);
    g_music.loader = nullptr;
    WriteLog("  ■ DirectMusicLoaderを解体 [参照カウント%u]\n", left);
  }
  if (g_music.music) {
    u32 left = PlatformMusicObjectRelease(g_music.music);
    g_music.music = nullptr;
    WriteLog("  ■ DirectMusicObjectを解体 [参照カウント%u]\n", left);
  }
}

const RingService kDirectShowService = {
    "\n============================================== Initialize DirectShow(Audio)\n",
    "\n============================================== Destroy DirectShow(Audio)\n",
    kDirectShowCommands,
    sizeof kDirectShowCommands / sizeof kDirectShowCommands[0],
    kDirectShowStopCode,
    nullptr,
    nullptr,
};
const RingService kDirectSoundService = {
    "\n============================================== Initialize DirectSound\n",
    "\n============================================== Destroy DirectSound\n",
    kDirectSoundCommands,
    sizeof kDirectSoundCommands / sizeof kDirectSoundCommands[0],
    kDirectSoundStopCode,
    SetupDirectSound,
    ReleaseDirectSound,
};
const RingService kDirectMusicService = {
    "\n============================================== Initialize DirectMusic\n",
    "\n============================================== Destroy DirectMusic\n",
    kDirectMusicCommands,
    sizeof kDirectMusicCommands / sizeof kDirectMusicCommands[0],
    kDirectMusicStopCode,
    SetupDirectMusic,
    ReleaseDirectMusic,
};

CommandRing g_directShow(&kDirectShowService);
CommandRing g_directSound(&kDirectSoundService);
CommandRing g_directMusic(&kDirectMusicService);

CommandRing& Ring(ServiceRing ring) {
  switch (ring) {
    case ServiceRing::DirectSound:
      return g_directSound;
    case ServiceRing::DirectMusic:
      return g_directMusic;
    default:
      return g_directShow;
  }
}

// ---------------------------------------------------------------------------------------------
// DirectPlay: a worker that keeps a peer of the platform's own (it answers on this machine only)
// until the main thread clears the run flag.

struct DirectPlayState {
  std::thread worker;
  bool running = false;  // the worker handle is held (main thread only)
  std::mutex lock;       // the run flag and the start event
  std::condition_variable changed;
  u32 keepRunning = 1;  // cleared by the stop
  bool startSignalled = false;
  PlatformPeer* peer = nullptr;  // the worker's; set before the start event
  PendingBox box;
};
DirectPlayState g_play;

void SetupDirectPlay() {
  g_play.peer = PlatformPeerCreate();
  if (!g_play.peer) {
    WriteLog("  Error Can't Create DirectPlayPeer Object\n");
    WriteLog("%s", kInstallLine);
    g_play.box = {MB_OK, "Error", kInstallBoxText};
    return;
  }
  WriteLog("  ■ Create DirectPlayPeer Object\n");
  if (!PlatformPeerInitialize(g_play.peer, nullptr, HandleDirectPlayMessage, 0)) {
    WriteLog("  Error Can't Initialize DirectPlayPeer Object\n");
    return;
  }
  WriteLog("  ■ Initialize DirectPlayPeer Object\n");
}

void DirectPlayWorker() {
  SetupDirectPlay();
  std::unique_lock<std::mutex> hold(g_play.lock);
  g_play.startSignalled = true;
  g_play.changed.notify_all();
  // The flag is read again on every wake: the stop clears it under the same lock.
  g_play.changed.wait(hold, [] { return g_play.keepRunning == 0; });
  hold.unlock();
  // The peer goes with its worker, so a later start makes a new one.
  if (g_play.peer) {
    PlatformPeerClose(g_play.peer);
    PlatformPeerRelease(g_play.peer);
  }
}

}  // namespace

u32 InitializeDirectSound() {
  StartRing(&g_directSound);
  return 1;
}

void StopDirectSoundWorker() { StopRing(&g_directSound); }

void DestroyDirectSound() {
  WriteLog("%s", kDirectSoundService.stopBanner);
  StopDirectSoundWorker();
}

u32 InitializeDirectMusic() {
  StartRing(&g_directMusic);
  return 1;
}

void StopDirectMusicWorker() { StopRing(&g_directMusic); }

void DestroyDirectMusic() {
  WriteLog("%s", kDirectMusicService.stopBanner);
  StopDirectMusicWorker();
}

u32 InitializeDirectShowAudio() {
  StartRing(&g_directShow);
  return 1;
}

void StopDirectShowWorker() { StopRing(&g_directShow); }

void DestroyDirectShowAudio() {
  WriteLog("%s", kDirectShowService.stopBanner);
  StopDirectShowWorker();
}

void PostDirectShowCommand(const ServiceCommand* command) { PostToRing(&g_directShow, command); }
void PostDirectSoundCommand(const ServiceCommand* command) { PostToRing(&g_directSound, command); }
void PostDirectMusicCommand(const ServiceCommand* command) { PostToRing(&g_directMusic, command); }

u32 InitializeDirectPlay() {
  WriteLog("\n============================================== Initialize DirectPlay\n");
  if (g_play.running) return 1;
  {
    std::lock_guard<std::mutex> hold(g_play.lock);
    g_play.keepRunning = 1;  // each start runs until its own stop
    g_play.startSignalled = false;
    g_play.peer = nullptr;
  }
  g_play.worker = std::thread(DirectPlayWorker);
  g_play.running = true;
  {
    std::unique_lock<std::mutex> hold(g_play.lock);
    g_play.changed.wait(hold, [] { return g_play.startSignalled; });
  }
  ShowPendingBox(&g_play.box);
  return 1;
}

void DestroyDirectPlay() {
  WriteLog("\n============================================== Destroy DirectPlay\n");
  if (!g_play.running) return;
  {
    std::lock_guard<std::mutex> hold(g_play.lock);
    g_play.keepRunning = 0;
  }
  g_play.changed.notify_all();
  g_play.worker.join();
  g_play.running = false;
  g_play.peer = nullptr;
}

i32 HandleDirectPlayMessage(void*, u32, void*) { return 0; }

// Nothing records a network window.
void CloseNetworkWindow() {}

void HandleDirectShowEvents() {
  std::lock_guard<std::mutex> hold(g_directShow.lock);
  for (ServiceObject* o : g_directShow.objects) {
    // Only DirectShow audio objects are put into this service's list.
    DirectShowAudioObject* a = static_cast<DirectShowAudioObject*>(o);
    if (!a->active) continue;
    i32 code = 0;
    while (a->GetEvent(&code)) {
      if (code != kMediaEventComplete) continue;
      a->SetPositions(a->startPosition);
      if (a->loop)
        a->Run();
      else
        a->Call(5);
    }
  }
}

bool ServiceWorkerRunningForTest(ServiceRing ring) { return Ring(ring).running; }

void HoldServiceWorkerForTest(ServiceRing ring, bool hold) {
  CommandRing& r = Ring(ring);
  {
    std::lock_guard<std::mutex> ev(r.eventLock);
    r.held = hold;
  }
  r.eventChanged.notify_all();
}

void WaitServiceDrainedForTest(ServiceRing ring) {
  CommandRing& r = Ring(ring);
  std::unique_lock<std::mutex> ev(r.eventLock);
  r.eventChanged.wait(ev, [&] { return r.drained; });
}

void WaitServiceWorkerEndedForTest(ServiceRing ring) {
  CommandRing& r = Ring(ring);
  std::unique_lock<std::mutex> ev(r.eventLock);
  r.eventChanged.wait(ev, [&] { return r.ended; });
}

void AddDirectShowObjectForTest(DirectShowAudioObject* object) {
  std::lock_guard<std::mutex> hold(g_directShow.lock);
  g_directShow.objects.push_back(object);
}

bool DirectPlayWorkerRunningForTest() { return g_play.running; }

PlatformPeer* DirectPlayPeerForTest() { return g_play.peer; }
