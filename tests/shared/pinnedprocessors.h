#pragma once

// The calling thread pinned, as taskset pins a program, to the first processors of its mask for
// as long as the object lives; the mask it had comes back when it goes. Threads started meanwhile
// keep the pinned mask.

#include <sched.h>

class PinnedProcessors
{
public:
    explicit PinnedProcessors(int count)
    {
        CPU_ZERO(&m_before);
        if (sched_getaffinity(0, sizeof m_before, &m_before) != 0 || CPU_COUNT(&m_before) < count)
            return;
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
            if (CPU_ISSET(cpu, &m_before)) {
                CPU_SET(cpu, &pinned);
                ++taken;
            }
        }
        m_pinned = sched_setaffinity(0, sizeof pinned, &pinned) == 0;
    }
    ~PinnedProcessors() { release(); }
    PinnedProcessors(const PinnedProcessors &) = delete;
    PinnedProcessors &operator=(const PinnedProcessors &) = delete;

    // False when the mask has fewer processors than asked for (nothing was changed).
    bool isPinned() const { return m_pinned; }
    // The processors the thread had before.
    int before() const { return CPU_COUNT(&m_before); }
    void release()
    {
        if (m_pinned)
            sched_setaffinity(0, sizeof m_before, &m_before);
        m_pinned = false;
    }

private:
    cpu_set_t m_before;
    bool m_pinned = false;
};
