// The engine's worker-thread services: DirectShow audio (a 64-slot command ring served by its
// own thread), and the DirectSound, DirectMusic and DirectPlay services, which the game never
// starts: their start and stop only write their banners.
#pragma once
#include "engine/types.h"

class ServiceObject;

// One slot of a command ring.
struct ServiceCommand {
  u32 valid;              // non-zero: the slot holds a command; the worker clears it on taking it
  u32 code;               // the service's command code
  ServiceObject* target;  // the object the command is for (none for the stop)
  char text[256];         // a file name; for commands with a number, the u32 at its start
};

// A service object as the command tables reach it: by virtual slot number and argument form.
class ServiceObject {
 public:
  virtual ~ServiceObject() = default;  // slot 0
  virtual i32 Release() { return 0; }  // slot 1
  virtual void AddRef() {}             // slot 2
  virtual void CallText(u32 slot, const char* text) {}
  virtual void CallNumber(u32 slot, u32 number) {}
  virtual void Call(u32 slot) {}
};

// A DirectShow audio object as the event handler reads it; slot 5 stops it.
class DirectShowAudioObject : public ServiceObject {
 public:
  // The next pending media event, without waiting; false when there is none.
  virtual bool GetEvent(i32* code) { return false; }
  // Puts the stream back to startPosition.
  virtual void SetPositions(i64 position) {}
  virtual void Run() {}
  i64 startPosition = 0;
  u32 active = 0;
  u32 loop = 0;
};

// The media event that ends a stream.
constexpr i32 kMediaEventComplete = 1;

// Command codes of the DirectShow audio service.
constexpr u32 kDirectShowStopCode = 9;

u32 InitializeDirectSound();
void DestroyDirectSound();
u32 InitializeDirectMusic();
void DestroyDirectMusic();
u32 InitializeDirectShowAudio();
void DestroyDirectShowAudio();
void StopDirectShowWorker();
u32 InitializeDirectPlay();
void DestroyDirectPlay();
void CloseNetworkWindow();

// Posting: nothing happens while the service's worker is not running.
void PostDirectShowCommand(const ServiceCommand* command);
void PostDirectSoundCommand(const ServiceCommand* command);
void PostDirectMusicCommand(const ServiceCommand* command);

// From the window procedure on WM_USER + 1: the ended streams of the DirectShow audio
// objects are rewound, and run again or stopped.
void HandleDirectShowEvents();

// Tests.
bool DirectShowWorkerRunningForTest();
// While held, the worker takes no command (posts still land in their slots).
void HoldDirectShowWorkerForTest(bool hold);
// Waits until the worker has signalled that it took the most recently written command.
void WaitDirectShowDrainedForTest();
// Puts an object into the DirectShow audio service's list (released when the worker ends).
void AddDirectShowObjectForTest(DirectShowAudioObject* object);
