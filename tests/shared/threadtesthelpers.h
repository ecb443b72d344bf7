#pragma once

// Hand-overs between test threads that ThreadSanitizer can follow: standard mutexes and
// condition variables, never sleeps, and no Qt primitive (Qt's own libraries are not built with
// the sanitizer, so it cannot see their synchronisation).

#include <QDir>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ThreadTest {

// The threads this process has now.
inline int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// How long a test waits for a state that another thread reaches in its own time. Under
// ThreadSanitizer on a machine busy with every other test that can take seconds; the wait only
// bounds a hang, it asserts nothing about speed.
constexpr int StateTimeoutMs = 60000;

// A one-shot gate between threads.
class Gate
{
public:
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_condition.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_condition.wait(lock, [this] { return m_open; });
    }
    // False when the gate stayed shut for the whole time.
    bool waitFor(int milliseconds)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_condition.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_open = false;
};

} // namespace ThreadTest
