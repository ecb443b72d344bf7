#include "archive/recursivelock.h"

namespace {
std::atomic<qint64> g_nextThreadId{1};
thread_local const qint64 t_threadId = g_nextThreadId.fetch_add(1);
}

qint64 RecursiveLock::currentThreadId()
{
    return t_threadId;
}

void RecursiveLock::lock()
{
    const qint64 self = currentThreadId();
    // Only this thread can have stored its own id, so a relaxed read cannot see it falsely.
    if (m_owner.load(std::memory_order_relaxed) == self) {
        ++m_count;
        return;
    }
    m_mutex.lock();
    m_owner.store(self, std::memory_order_relaxed);
    m_count = 1;
}

void RecursiveLock::unlock()
{
    if (m_owner.load(std::memory_order_relaxed) != currentThreadId())
        return;
    if (--m_count == 0) {
        m_owner.store(NoOwner, std::memory_order_relaxed);
        m_mutex.unlock();
    }
}
