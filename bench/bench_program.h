// The benchmark program's way of running the game: the whole program (StartUp, the engine start,
// MainLoop and its scenes) on either backend, from the placeholder data set, with a callback at
// the end of every frame; and the engine alone, started for a body that needs its services.
#pragma once
#include <functional>
#include <string>

#include "engine/types.h"
#include "game/shell/input.h"
#include "platform/backend.h"

namespace bench {

// The folder the game reads its data from (the placeholder data set) and a scratch folder for
// the files the loading cases write. Both are set up by main before any case runs.
std::string& DataFolder();
std::string& ScratchFolder();

// Runs the program; onFrame(n) runs at the end of frame n (0 first), after the scene and the
// upkeep. The run quits after maxFrames frames unless the callback quits it sooner. Returns the
// program's exit code.
int RunProgram(PlatformBackend backend, const std::function<void(int)>& onFrame, int maxFrames);

// Runs body once the engine has started (window, device, object lists) with the game's start-up
// settings, in place of the game's main loop.
int RunInEngine(PlatformBackend backend, const std::function<void()>& body);

// From the end of a frame: the next frame starts this story stage at the difficulty (NORMAL
// unless given; live play for replayKind 0, else playback of gReplayRecord), as a menu's Exit
// would.
void StartStageNext(u32 stage, u32 replayKind, u32 difficulty = 1);

// Headless only: holds exactly the keys of the word's bits, so the next frame reads that word.
void HoldWord(InputMask word);

// True while the Game scene runs a stage (its Init frame done).
bool InGame();

// Empties the recording device's call log (it keeps every call of the run otherwise); the
// frame cases call it between frames, outside the measured time.
void ForgetRecordedCalls();

// How many device calls the recording device holds now (0 on the window backend).
size_t RecordedCallCount();

// The draw calls the game submitted through the device since the last ForgetRecordedCalls, and
// the vertices they name (a buffer draw's as many as its primitives take). Headless: read from
// the recording device's call list; on the window backend: from a counting layer that RunProgram
// puts in front of the OpenGL device after the program's first frame.
struct DrawCount {
  u64 draws = 0, vertices = 0;
};
DrawCount RecordedDraws();

// Every record pool of play emptied (enemies, players, shots, effects, targets) and the shot
// serials as a stage's Init leaves them: a pool case's iteration starts from here, so nothing
// one iteration made is still there in the next.
void EmptyPools();

// What EmptyPools empties, with the generator's state, kept aside and put back: a case that
// takes many frames to reach the moment it times reaches it once, then starts each iteration
// there. One copy is kept; SavePools replaces it, ForgetSavedPools frees it.
void SavePools();
void RestorePools();
void ForgetSavedPools();

// The peak resident size since the last ResetPeakResident, in MiB. With handBackHeap the heap
// and the surface memory that earlier cases freed go back to the system first, so the peak that
// follows is this case's own and not what the cases before it left in the allocators.
void ResetPeakResident(bool handBackHeap = true);
double PeakResidentMiB();

// Runs body in a child process of its own and copies the size bytes at result (plain data that
// body fills) back from it; false when the child ended without handing them over. The window
// backend runs this way: Mesa keeps about 80 MB of every program run's context in the process,
// so runs in one process pile up gigabytes.
bool RunApart(const std::function<void()>& body, void* result, size_t size);

// Seconds on a monotonic clock (the benchmark's own measure; nothing in play reads it).
double Now();

}  // namespace bench
