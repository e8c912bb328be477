/*
 * Keeps a fixed table of worker threads and stops, suspends and resumes them through replaceable
 * hooks. Suspending sets a shared mark that AbortThread reads to decide whether a thread must be
 * resumed before its wait. Initialising clears entries without closing handles, so live threads
 * must be aborted first.
 */
#include "engine/thread_table.h"

#include <cstring>

#include "engine/app_frame.h"

namespace {

constexpr i32 kThreadCount = 16;

ThreadTable g_threadTable;
ThreadTableHooks g_hooks;

void ClearEntry(ThreadEntry& e) { memset(&e, 0, sizeof e); }

}  // namespace

void SetThreadTableHooks(const ThreadTableHooks* hooks) {
  // Copied, so the caller's struct need not outlive the call.
  g_hooks = hooks ? *hooks : ThreadTableHooks{};
}

ThreadTable& GetThreadTable() { return g_threadTable; }

u32 InitializeThreadTable() {
  WriteLog("\n============================================== Initialize Thread\n");
  for (ThreadEntry& e : g_threadTable.entries) ClearEntry(e);
  g_threadTable.suspended = 0;
  return 1;
}

u32 AbortThread(i32 index) {
  if (index < 0 || index >= kThreadCount) return 0;
  ThreadEntry& e = g_threadTable.entries[index];
  if (e.thread == 0) return 0;
  e.name[sizeof e.name - 1] = 0;
  WriteLog("■ Thread Abort No.%02d [0x%08X] [%s]\n", index, (u32)e.thread, e.name);
  // A suspended thread never sees its running flag: let it go on so that the wait can end.
  if (g_threadTable.suspended && e.running && g_hooks.resume) g_hooks.resume(e.thread);
  // Must precede the wait, which has no time-out and relies on the thread seeing this flag.
  e.running = 0;
  if (g_hooks.wait) g_hooks.wait(e.thread);
  if (g_hooks.close) {
    g_hooks.close(e.thread);
    if (e.event) g_hooks.close(e.event);
  }
  ClearEntry(e);
  return 1;
}

void SuspendAllThreads() {
  // A repeated call does not suspend the threads twice.
  if (g_threadTable.suspended != 0) return;
  g_threadTable.suspended = 1;
  for (ThreadEntry& e : g_threadTable.entries)
    if (e.running && g_hooks.suspend) g_hooks.suspend(e.thread);
}

void ResumeAllThreads() {
  if (g_threadTable.suspended != 1) return;
  g_threadTable.suspended = 0;
  for (ThreadEntry& e : g_threadTable.entries)
    if (e.running && g_hooks.resume) g_hooks.resume(e.thread);
}

void DestroyThreadTable() {
  WriteLog("\n============================================== Destroy Thread\n");
  for (i32 i = kThreadCount - 1; i >= 0; --i) {
    ThreadEntry& e = g_threadTable.entries[i];
    if (e.inUse) {
      AbortThread(i);
      // AbortThread returns early when the handle is 0, leaving the entry in use.
      ClearEntry(e);
    }
  }
  for (ThreadEntry& e : g_threadTable.entries) ClearEntry(e);
  // Reset last, because the aborts above read it.
  g_threadTable.suspended = 0;
}
