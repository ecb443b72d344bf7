#pragma once

// The peak of memory a stretch of code holds at once, for a forked child to check. Under a
// sanitizer the kernel's peak of resident memory also holds the allocator's quarantine of freed
// blocks and its shadow of them (an eighth under AddressSanitizer, more under ThreadSanitizer),
// so there the bytes asked of the heap are counted through the sanitizer's allocation hooks.
// Without one, the kernel's count is exact: VmHWM after its reset.

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include <atomic>
#include <cstddef>

extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, size_t),
                                              void (*)(const volatile void *)) __attribute__((weak));
size_t __sanitizer_get_allocated_size(const volatile void *) __attribute__((weak));
}

namespace PeakMemory {

namespace Internal {

inline std::atomic<qint64> inUse{0};
inline std::atomic<qint64> peak{0};

inline void allocated(const volatile void *, size_t size)
{
    const qint64 now = inUse.fetch_add(qint64(size)) + qint64(size);
    for (qint64 seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
    }
}

// Blocks from before the start lower the count when freed, so the peak is never overstated.
inline void freed(const volatile void *block)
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

} // namespace Internal

// Counts from here on; once in a process (the hooks cannot be taken back). False when nothing
// can be counted.
inline bool start()
{
    if (__sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size)
        return __sanitizer_install_malloc_and_free_hooks(Internal::allocated, Internal::freed) != 0;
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
    if (__sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size)
        return Internal::peak.load();
    return Internal::statusBytes("VmHWM:") - Internal::residentBefore();
}

} // namespace PeakMemory
