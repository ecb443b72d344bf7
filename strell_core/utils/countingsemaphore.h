#pragma once

#include <condition_variable>
#include <mutex>

// A counting semaphore on the standard library's primitives, for worker pools: QSemaphore's
// waits happen inside Qt, where the thread sanitizer cannot follow them.
class CountingSemaphore
{
public:
    void acquire()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_available.wait(lock, [this] { return m_count > 0; });
        --m_count;
    }

    bool tryAcquire()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_count == 0)
            return false;
        --m_count;
        return true;
    }

    void release(int n = 1)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_count += n;
        }
        m_available.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_available;
    int m_count = 0;
};
