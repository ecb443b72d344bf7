#pragma once

#include "archive/recursivelock.h"
#include "archive/transponder.h"

#include <set>

// A locked set of listeners. Broadcasting calls every attached transponder in address order on
// the calling thread while holding the channel's lock; listeners may attach and detach (also
// themselves, also from inside receive) from any thread.
class TransponderChannel
{
public:
    TransponderChannel() = default;
    ~TransponderChannel();
    TransponderChannel(const TransponderChannel &) = delete;
    TransponderChannel &operator=(const TransponderChannel &) = delete;

    void attach(Transponder *transponder);
    void detach(Transponder *transponder);
    void broadcast(const Transponder::Signal &signal);

    bool isEmpty();
    int count();

private:
    RecursiveLock m_lock;
    std::set<Transponder *> m_listeners;
};
