#pragma once

#include <cstdint>

// Clocks of the core library. All may be called from any thread.

// Milliseconds since the system started (monotonic).
uint64_t tickCount64();

// Milliseconds since the first call of this function; starts at 0 and never goes back.
uint64_t millisecondsSinceStart();

// Current UTC time in milliseconds since 1 January 1970.
int64_t currentTimeMs();

// Microseconds on the monotonic clock, for measuring short intervals. Taken from
// nanoseconds / 1000 so it cannot overflow however long the system has been up.
// Returns 0 from then on when the clock cannot be read.
uint64_t microseconds();
