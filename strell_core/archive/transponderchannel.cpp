#include "archive/transponderchannel.h"

TransponderChannel::~TransponderChannel()
{
    RecursiveLockGuard guard(m_lock);
    // Transponders that would detach themselves from this channel later must not reach it.
    for (Transponder *t : m_listeners) {
        if (t->m_channel == this)
            t->m_channel = nullptr;
    }
    m_listeners.clear();
}

void TransponderChannel::attach(Transponder *transponder)
{
    RecursiveLockGuard guard(m_lock);
    m_listeners.insert(transponder);
}

void TransponderChannel::detach(Transponder *transponder)
{
    RecursiveLockGuard guard(m_lock);
    m_listeners.erase(transponder);
}

void TransponderChannel::broadcast(const Transponder::Signal &signal)
{
    RecursiveLockGuard guard(m_lock);
    // The walk resumes after the last listener called rather than holding an iterator, so a
    // listener that detaches itself or any other listener from receive() cannot break it.
    // The address of a listener that destroyed itself is only compared, never followed.
    auto it = m_listeners.begin();
    while (it != m_listeners.end()) {
        Transponder *current = *it;
        current->receive(signal);
        it = m_listeners.upper_bound(current);
    }
}

bool TransponderChannel::isEmpty()
{
    RecursiveLockGuard guard(m_lock);
    return m_listeners.empty();
}

int TransponderChannel::count()
{
    RecursiveLockGuard guard(m_lock);
    return int(m_listeners.size());
}
