#pragma once

#include <QtGlobal>

#include <atomic>
#include <mutex>

// The lock of the object database, its arrays and the notification channels. Recursive, and it
// knows its owner: whether the calling thread holds it is answered from the owner record
// without taking the lock, which the database uses to recognise the thread that is delivering
// change signals. Always taken through RecursiveLockGuard, so an exception releases it.
class RecursiveLock
{
public:
    static constexpr qint64 NoOwner = -1;

    RecursiveLock() = default;
    RecursiveLock(const RecursiveLock &) = delete;
    RecursiveLock &operator=(const RecursiveLock &) = delete;

    void lock();
    // Only the owner releases; a call from another thread does nothing.
    void unlock();

    bool isHeldByCurrentThread() const { return m_owner.load(std::memory_order_relaxed) == currentThreadId(); }
    // The id of the holding thread, NoOwner when free.
    qint64 owner() const { return m_owner.load(std::memory_order_relaxed); }

    // A process-unique id of the calling thread (never reused, unlike system thread handles).
    static qint64 currentThreadId();

private:
    std::mutex m_mutex;
    std::atomic<qint64> m_owner{NoOwner};
    qint32 m_count = 0;
};

class RecursiveLockGuard
{
public:
    explicit RecursiveLockGuard(RecursiveLock &lock) : m_lock(&lock) { m_lock->lock(); }
    ~RecursiveLockGuard() { release(); }
    RecursiveLockGuard(const RecursiveLockGuard &) = delete;
    RecursiveLockGuard &operator=(const RecursiveLockGuard &) = delete;

    // Releases before the end of the scope; the destructor then does nothing.
    void release()
    {
        if (m_lock) {
            m_lock->unlock();
            m_lock = nullptr;
        }
    }

private:
    RecursiveLock *m_lock;
};
