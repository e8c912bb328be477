#include "platform/clock.h"

#include <time.h>

#include <cerrno>
#include <ctime>

#include "platform/backend.h"

static uint32_t g_virtualMs = 0;
static uint32_t g_totalSlept = 0;
static uint32_t g_lastSleep = 0;

// <chrono> does not compile under the Shift-JIS execution charset, so the POSIX clock serves.
static int64_t MonotonicNanoseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

static int64_t StartPoint() {
  static const int64_t start = MonotonicNanoseconds();
  return start;
}

uint32_t PlatformGetMilliseconds() {
  if (PlatformIsHeadless()) return g_virtualMs;
  return (uint32_t)((MonotonicNanoseconds() - StartPoint()) / 1000000);
}

bool PlatformQueryPerformanceFrequency(int64_t* countsPerSecond) {
  if (countsPerSecond) *countsPerSecond = PlatformIsHeadless() ? 1000 : 1000000000;
  return true;
}

int64_t PlatformQueryPerformanceCounter() {
  if (PlatformIsHeadless()) return g_virtualMs;
  return MonotonicNanoseconds() - StartPoint();
}

void PlatformSleep(uint32_t milliseconds) {
  if (PlatformIsHeadless()) {
    g_virtualMs += milliseconds;
    g_totalSlept += milliseconds;
    g_lastSleep = milliseconds;
    return;
  }
  timespec ts{(time_t)(milliseconds / 1000), (long)(milliseconds % 1000) * 1000000};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// Headless, the wall clock is the virtual one counted from a fixed day, so that what the program
// seeds from it (the generator at start, and so every live stage's seed) is the same in every run.
static const int64_t kHeadlessEpochSeconds = 1000000000;

int64_t PlatformWallClockSeconds() {
  if (PlatformIsHeadless()) return kHeadlessEpochSeconds + g_virtualMs / 1000;
  return (int64_t)time(nullptr);
}

void PlatformHeadlessSetMilliseconds(uint32_t ms) { g_virtualMs = ms; }
void PlatformHeadlessAdvanceMilliseconds(uint32_t ms) { g_virtualMs += ms; }
uint32_t PlatformHeadlessTotalSlept() { return g_totalSlept; }
uint32_t PlatformHeadlessLastSleep() { return g_lastSleep; }
