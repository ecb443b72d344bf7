#include "sync/peerguard.h"

#include "platform/portsockets.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include <pthread.h>

PeerGuard::PeerGuard(int port, int workers, int freeWorkers)
    : m_port(port)
    , m_workers(workers)
    , m_freeWorkers(std::clamp(freeWorkers, 1, std::max(1, workers - 1)))
    , m_thread([this] { run(); })
{
}

PeerGuard::~PeerGuard()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void PeerGuard::connectionTaken()
{
    m_taken.fetch_add(1, std::memory_order_relaxed);
    if (short_())
        m_wake.notify_one();
}

void PeerGuard::connectionGiven()
{
    m_taken.fetch_sub(1, std::memory_order_relaxed);
}

void PeerGuard::run()
{
    pthread_setname_np(pthread_self(), "sync-peerguard");
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        // A wake-up given between the check and the wait is made up for within a second.
        m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_stopping || short_(); });
        if (m_stopping)
            break;
        lock.unlock();
        const bool swept = sweepIfShort();
        lock.lock();
        if (!swept)
            continue;
        // The workers on the connections shut down need a moment to close them.
        m_wake.wait_for(lock, std::chrono::milliseconds(sweepIntervalMs), [this] { return m_stopping; });
    }
}

bool PeerGuard::Rules::stalled(const Connection &connection)
{
    // An answer the peer does not read, whatever it sent after its request.
    if (connection.unsent > 0)
        return connection.peerWindow == 0 && connection.sendIdleMs >= stalledAnswerMs;
    // A request begun and not finished, or a kept connection past its wait.
    return connection.unread == 0 && connection.idleMs >= stalledRequestMs;
}

bool PeerGuard::Rules::unfinished(const Connection &connection, TimePoint now)
{
    std::vector<char> key(sizeof connection.fd + connection.peerSize);
    std::memcpy(key.data(), &connection.fd, sizeof connection.fd);
    std::memcpy(key.data() + sizeof connection.fd, &connection.peer, connection.peerSize);
    const auto found = m_requests.find(key);
    Request request;
    if (found == m_requests.end()) {
        request.received = connection.bytesReceived;
        request.acked = connection.bytesAcked;
        // First seen never answered, or with something unread: begun no later than now. A kept
        // connection that was answered before is left to the idle rule.
        if (connection.unread > 0 || (connection.bytesReceived > 0 && connection.bytesAcked == 0))
            request.begun = now;
    } else {
        request = found->second;
        if (connection.bytesAcked != request.acked || connection.unsent > 0) {
            // Answered: the next request begins when the peer sends again.
            request.begun.reset();
            request.acked = connection.bytesAcked;
            request.received = connection.bytesReceived;
        } else if (!request.begun && (connection.bytesReceived != request.received || connection.unread > 0)) {
            request.begun = now;
            request.received = connection.bytesReceived;
        }
    }
    m_requests[key] = request;
    return request.begun && connection.unsent == 0
        && now - *request.begun >= std::chrono::milliseconds(stalledHeadersMs);
}

bool PeerGuard::sweepIfShort()
{
    if (!short_())
        return false;
    const std::lock_guard<std::mutex> lock(m_sweepMutex);
    const auto now = std::chrono::steady_clock::now();
    for (const Connection &connection : m_rules.toCut(Platform::PortSockets::connections(m_port), now)) {
        if (Platform::PortSockets::shutDown(connection, m_port))
            m_shutDown.fetch_add(1, std::memory_order_relaxed);
    }
    return true;
}

std::vector<PeerGuard::Connection> PeerGuard::Rules::toCut(std::vector<Connection> connections, TimePoint now)
{
    // What was seen before the workers were last plentiful tells nothing of now.
    if (now - m_lastSweep > std::chrono::milliseconds(4 * sweepIntervalMs))
        m_requests.clear();
    m_lastSweep = now;
    std::vector<Connection> cut;
    std::map<std::vector<char>, Request> seen;
    // Each address's connections together, the most recently active first; of those equally
    // recent (to the millisecond), the one that sent more, a whole request rather than a piece.
    std::sort(connections.begin(), connections.end(), [](const auto &a, const auto &b) {
        const int order = Platform::PortSockets::compareAddresses(a, b);
        if (order != 0)
            return order < 0;
        if (a.idleMs != b.idleMs)
            return a.idleMs < b.idleMs;
        return a.bytesReceived > b.bytesReceived;
    });
    size_t first = 0;
    while (first < connections.size()) {
        size_t end = first + 1;
        while (end < connections.size() && Platform::PortSockets::sameAddress(connections[first], connections[end]))
            ++end;
        for (size_t i = first; i < end; ++i) {
            // Waiting in the queue, its request is unread: the worker that takes it decides.
            const bool slow = unfinished(connections[i], now) && connections[i].unread == 0;
            if (i >= first + connectionsPerPeer || stalled(connections[i]) || slow)
                cut.push_back(connections[i]);
        }
        first = end;
    }
    // Only the connections still open are remembered.
    for (const Connection &connection : connections) {
        std::vector<char> key(sizeof connection.fd + connection.peerSize);
        std::memcpy(key.data(), &connection.fd, sizeof connection.fd);
        std::memcpy(key.data() + sizeof connection.fd, &connection.peer, connection.peerSize);
        const auto found = m_requests.find(key);
        if (found != m_requests.end())
            seen.insert(*found);
    }
    m_requests = std::move(seen);
    return cut;
}
