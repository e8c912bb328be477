#include "engine/services.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/app_frame.h"

namespace {

constexpr u32 kSlotCount = 64;

// What a command code does: the target's slot it calls and with which argument.
enum class CommandForm : u8 { None, Text, Number, Plain, Release, Stop };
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

struct CommandRing {
  std::thread worker;
  bool running = false;  // the worker handle is held (main thread only)
  std::mutex lock;       // the ring's critical section: slots, writeIndex, objects
  ServiceCommand slots[kSlotCount];
  u32 writeIndex = 0;
  std::vector<ServiceObject*> objects;
  // The manual-reset events: one bit per slot event, the drained event and the start event.
  std::mutex eventLock;
  std::condition_variable eventChanged;
  u64 slotEvents = 0;
  bool drained = false;
  bool startSignalled = false;
  bool held = false;  // tests
};

CommandRing g_directShow;

// Runs one command; true for the stop.
bool RunCommand(const CommandEntry* table, u32 tableSize, const ServiceCommand& c) {
  if (c.code >= tableSize) return false;
  const CommandEntry& e = table[c.code];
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

void RingWorker(CommandRing* ring, const CommandEntry* table, u32 tableSize) {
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
    if (c.valid) stop = RunCommand(table, tableSize, c);
    if (i == ((ring->writeIndex - 1) & (kSlotCount - 1))) {
      std::lock_guard<std::mutex> ev(ring->eventLock);
      ring->drained = true;
      ring->eventChanged.notify_all();
    }
  }

  std::lock_guard<std::mutex> hold(ring->lock);
  std::vector<ServiceObject*> objects;
  objects.swap(ring->objects);
  for (ServiceObject* o : objects) o->Release();
}

void DirectShowWorker(CommandRing* ring) {
  RingWorker(ring, kDirectShowCommands, sizeof kDirectShowCommands / sizeof kDirectShowCommands[0]);
}

void StartRing(CommandRing* ring, void (*worker)(CommandRing*)) {
  {
    std::lock_guard<std::mutex> ev(ring->eventLock);
    ring->startSignalled = false;
  }
  ring->worker = std::thread(worker, ring);
  ring->running = true;
  std::unique_lock<std::mutex> ev(ring->eventLock);
  ring->eventChanged.wait(ev, [&] { return ring->startSignalled; });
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

void StopRing(CommandRing* ring, u32 stopCode) {
  if (!ring->running) return;
  ServiceCommand stop = {};
  stop.valid = 1;
  stop.code = stopCode;
  PostToRing(ring, &stop);
  ring->worker.join();
  ring->running = false;
}

}  // namespace

// The services the game never starts: their banners, and nothing to serve.
u32 InitializeDirectSound() {
  WriteLog("\n============================================== Initialize DirectSound\n");
  return 1;
}

void DestroyDirectSound() { WriteLog("\n============================================== Destroy DirectSound\n"); }

u32 InitializeDirectMusic() {
  WriteLog("\n============================================== Initialize DirectMusic\n");
  return 1;
}

void DestroyDirectMusic() { WriteLog("\n============================================== Destroy DirectMusic\n"); }

u32 InitializeDirectPlay() {
  WriteLog("\n============================================== Initialize DirectPlay\n");
  return 1;
}

void DestroyDirectPlay() { WriteLog("\n============================================== Destroy DirectPlay\n"); }

// Nothing records a network window.
void CloseNetworkWindow() {}

void PostDirectSoundCommand(const ServiceCommand*) {}
void PostDirectMusicCommand(const ServiceCommand*) {}

u32 InitializeDirectShowAudio() {
  WriteLog("\n============================================== Initialize DirectShow(Audio)\n");
  if (!g_directShow.running)
    StartRing(&g_directShow, DirectShowWorker);
  return 1;
}

void StopDirectShowWorker() { StopRing(&g_directShow, kDirectShowStopCode); }

void DestroyDirectShowAudio() {
  WriteLog("\n============================================== Destroy DirectShow(Audio)\n");
  StopDirectShowWorker();
}

void PostDirectShowCommand(const ServiceCommand* command) { PostToRing(&g_directShow, command); }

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

bool DirectShowWorkerRunningForTest() { return g_directShow.running; }

void HoldDirectShowWorkerForTest(bool hold) {
  {
    std::lock_guard<std::mutex> ev(g_directShow.eventLock);
    g_directShow.held = hold;
  }
  g_directShow.eventChanged.notify_all();
}

void WaitDirectShowDrainedForTest() {
  std::unique_lock<std::mutex> ev(g_directShow.eventLock);
  g_directShow.eventChanged.wait(ev, [] { return g_directShow.drained; });
}

void AddDirectShowObjectForTest(DirectShowAudioObject* object) {
  std::lock_guard<std::mutex> hold(g_directShow.lock);
  g_directShow.objects.push_back(object);
}
