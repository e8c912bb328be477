// The engine's worker-thread services: DirectShow audio, DirectSound and DirectMusic, each a
// 64-slot command ring served by a thread of its own, and DirectPlay, whose thread keeps a peer
// until it is told to stop. The game starts the DirectShow audio service only.
#pragma once
#include "engine/types.h"

class ServiceObject;
struct PlatformPeer;

// One slot of a command ring.
struct ServiceCommand {
  u32 valid;              // non-zero: the slot holds a command; the worker clears it on taking it
  u32 code;               // the service's command code
  ServiceObject* target;  // the object the command is for (none for the stop)
  char text[256];         // a file name (DirectSound code 1: two, of 128 bytes each); for commands
                          // with a number, the u32 at its start
};

// A service object as the command tables reach it: by virtual slot number and argument form.
// Texts arrive ended within their part of the slot; they are game paths, which an object opens
// through the platform's path translation (platform/path.h).
class ServiceObject {
 public:
  virtual ~ServiceObject() = default;  // slot 0
  virtual i32 Release() { return 0; }  // slot 1
  virtual void AddRef() {}             // slot 2
  virtual void CallText(u32 slot, const char* text) {}
  virtual void CallTexts(u32 slot, const char* first, const char* second) {}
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

// The stop codes of the ring services.
constexpr u32 kDirectShowStopCode = 9;
constexpr u32 kDirectSoundStopCode = 18;
constexpr u32 kDirectMusicStopCode = 16;

u32 InitializeDirectSound();
void DestroyDirectSound();
u32 InitializeDirectMusic();
void DestroyDirectMusic();
u32 InitializeDirectShowAudio();
void DestroyDirectShowAudio();
void StopDirectShowWorker();
void StopDirectSoundWorker();
void StopDirectMusicWorker();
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

// The peer's message handler: every message is answered with 0 (handled).
i32 HandleDirectPlayMessage(void* context, u32 messageId, void* message);

// Tests.
enum class ServiceRing : u8 { DirectShowAudio, DirectSound, DirectMusic };
bool ServiceWorkerRunningForTest(ServiceRing ring);
// While held, the worker takes no command (posts still land in their slots).
void HoldServiceWorkerForTest(ServiceRing ring, bool hold);
// Waits until the worker has signalled that it took the most recently written command.
void WaitServiceDrainedForTest(ServiceRing ring);
// Waits until the worker has served a stop and torn its service down (it may not be joined yet).
void WaitServiceWorkerEndedForTest(ServiceRing ring);
// Puts an object into the DirectShow audio service's list (released when the worker ends).
void AddDirectShowObjectForTest(DirectShowAudioObject* object);
bool DirectPlayWorkerRunningForTest();
// The peer the DirectPlay worker keeps (null while it is not running or its set-up failed).
PlatformPeer* DirectPlayPeerForTest();
