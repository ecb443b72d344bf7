#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

// Time as the node controller sees it: a millisecond tick count and a periodic call. This one
// reads the monotonic tick and runs a coarse timer on the thread that starts it; tests put in a
// clock they move by hand, so that intervals and silence limits are checked to the millisecond
// without waiting.
class NodeClock
{
public:
    NodeClock();
    virtual ~NodeClock();

    NodeClock(const NodeClock &) = delete;
    NodeClock &operator=(const NodeClock &) = delete;

    virtual uint64_t now() const;
    // Calls `tick` every `interval` ms from the event loop until stopTicks(); a second call
    // replaces the first.
    virtual void startTicks(int interval, std::function<void()> tick);
    virtual void stopTicks();

private:
    std::unique_ptr<QTimer> m_timer;
};
