// The thread table: up to 16 worker threads that the frame suspends while the application is
// inactive or closing and resumes when it is active again. Used only in thread mode.
#pragma once
#include <cstdint>

#include "engine/types.h"

// An opaque thread or event handle; 0 is none.
using ThreadHandle = uintptr_t;

struct ThreadEntry {
  u32 reserved[4];  // words no operation here reads
  u32 inUse;
  u32 running;  // clearing it asks the thread to end
  ThreadHandle thread;
  ThreadHandle event;  // ends with the thread
  char name[64];
};

struct ThreadTable {
  ThreadEntry entries[16];
  u32 suspended;  // 1 while the threads are suspended
};

// What the table does to a thread through its handle. Empty slots do nothing.
struct ThreadTableHooks {
  void (*suspend)(ThreadHandle thread);
  void (*resume)(ThreadHandle thread);
  void (*wait)(ThreadHandle thread);  // until the thread has ended, no time-out
  void (*close)(ThreadHandle handle);
};

u32 InitializeThreadTable();
u32 AbortThread(i32 index);
void SuspendAllThreads();
void ResumeAllThreads();
void DestroyThreadTable();

// Whoever adds threads installs the operations on them; null restores the empty set.
void SetThreadTableHooks(const ThreadTableHooks* hooks);
ThreadTable& GetThreadTable();
