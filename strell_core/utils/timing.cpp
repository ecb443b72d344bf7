/*
 * Converts the platform's nanosecond clocks to milliseconds or microseconds by integer division,
 * which rounds down. A clock that cannot be read gives 0.
 */
#include "utils/timing.h"

#include "platform/monotonicclock.h"

#include <atomic>

uint64_t tickCount64()
{
    uint64_t ns = 0;
    if (!Platform::monotonicNanoseconds(&ns))
        return 0;
    return ns / 1000000u;
}

uint64_t millisecondsSinceStart()
{
    // Set once by the first call; C++ makes this initialisation thread-safe.
    static const uint64_t start = tickCount64();
    const uint64_t now = tickCount64();
    // A failed reading makes now 0, and the unsigned subtraction would then wrap to a huge value.
    return now > start ? now - start : 0;
}

int64_t currentTimeMs()
{
    uint64_t ns = 0;
    if (!Platform::realtimeNanoseconds(&ns))
        return 0;
    return int64_t(ns / 1000000u);
}

uint64_t microseconds()
{
    // A clock that failed once is not trusted again, so intervals never mix 0 and real values.
    static std::atomic<bool> available{true};
    if (!available.load(std::memory_order_relaxed))
        return 0;
    uint64_t ns = 0;
    if (!Platform::monotonicNanoseconds(&ns)) {
        available.store(false, std::memory_order_relaxed);
        return 0;
    }
    return ns / 1000u;
}
