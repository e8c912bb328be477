// Time for the frame clock. Headless: a virtual clock that only moves when the program sleeps
// or a test advances it.
#pragma once
#include <cstdint>

uint32_t PlatformGetMilliseconds();  // wraps like a 32-bit millisecond counter
bool PlatformQueryPerformanceFrequency(int64_t* countsPerSecond);
int64_t PlatformQueryPerformanceCounter();
void PlatformSleep(uint32_t milliseconds);
// Seconds since 1970, for the seed that the engine draws at start.
int64_t PlatformWallClockSeconds();

// Headless backend only.
void PlatformHeadlessSetMilliseconds(uint32_t ms);
void PlatformHeadlessAdvanceMilliseconds(uint32_t ms);
// Every sleep of the headless clock is appended here (tests read and clear it).
uint32_t PlatformHeadlessTotalSlept();
uint32_t PlatformHeadlessLastSleep();
