/*
 * Reads the two system clocks through one helper that folds seconds and nanoseconds into a single
 * 64-bit count and leaves the caller's value untouched on failure.
 */
#include "platform/monotonicclock.h"

#include <ctime>

namespace Platform {

namespace {
bool readClock(clockid_t clock, uint64_t *nanoseconds)
{
    timespec ts{};
    if (::clock_gettime(clock, &ts) != 0 || ts.tv_sec < 0)
        return false;
    *nanoseconds = uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
    return true;
}
} // namespace

bool monotonicNanoseconds(uint64_t *nanoseconds)
{
    return readClock(CLOCK_MONOTONIC, nanoseconds);
}

bool realtimeNanoseconds(uint64_t *nanoseconds)
{
    return readClock(CLOCK_REALTIME, nanoseconds);
}

} // namespace Platform
