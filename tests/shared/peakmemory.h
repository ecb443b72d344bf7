#pragma once

// The peak of memory a stretch of code holds at once, for a forked child to check. Under a
// sanitizer the kernel's peak of resident memory also holds the allocator's quarantine of freed
// blocks and its shadow of them (an eighth under AddressSanitizer, more under ThreadSanitizer),
// so there the bytes asked of the heap are counted through the sanitizer's allocation hooks.
// Without one, or where the hooks are not called, the kernel's count is taken: VmHWM after its
// reset.

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include <atomic>
#include <cstddef>
#include <cstdlib>

extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, size_t),
                                              void (*)(const volatile void *)) __attribute__((weak));
size_t __sanitizer_get_allocated_size(const volatile void *) __attribute__((weak));
}

namespace PeakMemory {

namespace Internal {

inline std::atomic<qint64> inUse{0};
inline std::atomic<qint64> peak{0};

// The hooks run inside the allocator, also while a thread is torn down, where ThreadSanitizer's
// own atomics may no longer run: they are left uninstrumented.
#if defined(__SANITIZE_THREAD__)
#define PEAK_MEMORY_HOOK __attribute__((no_sanitize("thread")))
#else
#define PEAK_MEMORY_HOOK
#endif

PEAK_MEMORY_HOOK inline void allocated(const volatile void *, size_t size)
{
    const qint64 now = inUse.fetch_add(qint64(size)) + qint64(size);
    for (qint64 seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
    }
}

// Blocks from before the start lower the count when freed, so the peak is never overstated.
PEAK_MEMORY_HOOK inline void freed(const volatile void *block)
{
    if (block)
        inUse.fetch_sub(qint64(__sanitizer_get_allocated_size(block)));
}

// A size line of /proc/self/status, in bytes; -1 without it.
inline qint64 statusBytes(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(int(qstrlen(name))).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

inline qint64 &residentBefore()
{
    static qint64 before = -1;
    return before;
}

inline bool &hooked()
{
    static bool counting = false;
    return counting;
}

// Whether the hooks see an allocation: ThreadSanitizer ignores them in the child of a process
// with threads, whose resident memory it then leaves as it is.
inline bool hooksCount()
{
    void *(*volatile allocate)(size_t) = std::malloc;
    const qint64 before = peak.load();
    void *probe = allocate(4096);
    const bool seen = peak.load() > before;
    std::free(probe);
    return seen;
}

} // namespace Internal

// Counts from here on; once in a process (the hooks cannot be taken back). False when nothing
// can be counted.
inline bool start()
{
    Internal::hooked() = __sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size
                         && __sanitizer_install_malloc_and_free_hooks(Internal::allocated, Internal::freed) != 0
                         && Internal::hooksCount();
    if (Internal::hooked()) {
        Internal::peak = Internal::inUse.load();
        return true;
    }
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        return false;
    reset.close();
    Internal::residentBefore() = Internal::statusBytes("VmRSS:");
    return Internal::residentBefore() >= 0;
}

// The most held at once since start(), above what was held then, in bytes.
inline qint64 peak()
{
    if (Internal::hooked())
        return Internal::peak.load();
    return Internal::statusBytes("VmHWM:") - Internal::residentBefore();
}

} // namespace PeakMemory
