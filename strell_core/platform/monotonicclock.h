#pragma once

#include <cstdint>

namespace Platform {

// Nanoseconds on the system's monotonic clock (time since boot, never going back).
// Returns false when the clock cannot be read.
bool monotonicNanoseconds(uint64_t *nanoseconds);

// Nanoseconds since 1 January 1970 UTC on the wall clock; false when it cannot be read.
bool realtimeNanoseconds(uint64_t *nanoseconds);

} // namespace Platform
