// The engine services that the application frame starts and stops, in one table.
#include "engine/app_frame.h"
#include "engine/input_device.h"
#include "engine/mci.h"
#include "engine/media_file.h"
#include "engine/random.h"
#include "engine/scrambled.h"
#include "engine/services.h"
#include "engine/text_input.h"
#include "engine/thread_table.h"
#include "platform/window.h"

namespace {

void Nothing() {}
u32 Started() { return 1; }


const EngineFrameHookTable kServices = {
    BuildAngleTables,  // buildAngleTables
    TextInputInit,     // textInputInit
    TextInputExit,     // textInputExit
    TextInputChar,     // textInputChar
    Started,       // graphicsInit
    Nothing,       // graphicsRelease
    Nothing,       // objectListsInit
    Nothing,       // objectListsRelease
    InitDirectInput,   // directInputInit
    DestroyDirectInput,      // directInputExit
    [] { InitializeDirectSound(); },  // directSoundInit
    DestroyDirectSound,      // directSoundExit
    [] { InitializeDirectMusic(); },  // directMusicInit
    DestroyDirectMusic,      // directMusicExit
    [] { InitializeDirectShowAudio(); },  // directShowInit
    DestroyDirectShowAudio,  // directShowExit
    [] { InitializeDirectPlay(); },  // directPlayInit
    DestroyDirectPlay,       // directPlayExit
    [] { InitializeMediaStream(); },  // mediaStreamInit
    DestroyMediaStream,      // mediaStreamExit
    [] { InitializeMci(); },  // mciInit
    DestroyMci,              // mciExit
    CloseNetworkWindow,      // networkWindowClose
    InitializeThreadTable,  // threadTableInit
    DestroyThreadTable,     // threadTableDestroy
    SuspendAllThreads,      // suspendThreads
    ResumeAllThreads,       // resumeThreads
    InputAddWheelDelta,      // mouseWheel
    InputSetDoubleClick,     // mouseDoubleClick
    HandleMciNotify,         // mciNotify
    HandleDirectShowEvents,  // audioServiceEvent
    GetMemoryStatus,  // memoryStatus
};

}  // namespace

const EngineFrameHookTable& EngineFrameDefaultHooks() { return kServices; }
