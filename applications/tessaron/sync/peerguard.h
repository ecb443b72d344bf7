#pragma once

#include "platform/portsockets.h"

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <vector>
#include <condition_variable>
#include <mutex>
#include <thread>

// Keeps the sync server's workers for the controllers when peers hold connections open without
// finishing a request or without reading the answer. Civetweb gives each connection a worker from
// the time a worker takes it until it closes, so such peers, reconnecting as they are dropped,
// could hold every worker. While fewer than freeWorkers() workers are free, the guard
// lists the server's connections and, of every peer address that holds more than
// connectionsPerPeer, shuts down all but the connectionsPerPeer that sent data most recently: the
// workers on them wake and close at once. A controller fetches over one connection from its own
// address and is never cut; a peer that keeps sending requests keeps its newest connections.
// Peers spread over many addresses, each under that cap, are cut as their connections stall:
// while the workers are short, every connection whose worker has read all it sent and waited
// stalledRequestMs for the rest of a request (longer than a kept connection waits for its next
// one), whose request has not arrived whole stalledHeadersMs after the guard first saw it begun
// (a peer that trickles a byte at a time, however often), or whose peer has taken nothing of its
// answer for stalledAnswerMs (a closed receive window), is shut down. A request counts as begun
// when the peer sent something since the server last sent it anything, and as whole once the
// server answers; the time it waits in civetweb's queue counts. A connection still waiting for a worker has its request unread and
// no answer, so a controller in the queue is never cut.
//
// Peers that connect and send nothing never reach a worker (PortSockets::deferAccept).
//
// Threads: connectionTaken() and connectionGiven() are called on civetweb's workers; the guard's
// own thread lists and shuts down connections only while the workers are short, at most every
// sweepIntervalMs, through sweepIfShort(), whose lock keeps one sweep at a time. The destructor
// stops and joins it.
class PeerGuard
{
public:
    static constexpr int connectionsPerPeer = 8;
    static constexpr int sweepIntervalMs = 50;
    static constexpr unsigned stalledRequestMs = 1000;
    static constexpr unsigned stalledAnswerMs = 250;
    // A controller sends its request in one packet, and the server begins its answer within
    // milliseconds; only while the workers are short.
    static constexpr unsigned stalledHeadersMs = 100;

    using Connection = Platform::PortSockets::Connection;
    using TimePoint = std::chrono::steady_clock::time_point;

    // The rules above, apart from the sockets: which of the connections listed while the
    // workers are short are shut down. Remembers what it saw of each request for the next
    // listing; one thread at a time.
    class Rules
    {
    public:
        std::vector<Connection> toCut(std::vector<Connection> connections, TimePoint now);

    private:
        static bool stalled(const Connection &connection);
        // Whether the connection's request has been begun and not answered for
        // stalledHeadersMs; records what the guard sees of it.
        bool unfinished(const Connection &connection, TimePoint now);

        // What the guard has seen of a connection's request.
        struct Request
        {
            unsigned long long received = 0;
            unsigned long long acked = 0;
            // When the guard first saw it begun; empty while no request is under way.
            std::optional<TimePoint> begun;
        };
        std::map<std::vector<char>, Request> m_requests;
        TimePoint m_lastSweep;
    };

    // freeWorkers: how many of the workers the guard keeps free, at least one and fewer than all.
    PeerGuard(int port, int workers, int freeWorkers);
    ~PeerGuard();
    PeerGuard(const PeerGuard &) = delete;
    PeerGuard &operator=(const PeerGuard &) = delete;

    void connectionTaken();
    void connectionGiven();

    int freeWorkers() const { return m_freeWorkers; }
    // Workers that hold a connection now (any thread).
    int takenWorkers() const { return m_taken.load(std::memory_order_relaxed); }
    // Connections the guard shut down so far (any thread).
    quint64 shutDownCount() const { return m_shutDown.load(std::memory_order_relaxed); }
    // Lists the port's connections and shuts down those the rules name, only while the workers
    // are short; whether it did. The guard's thread calls it; any thread may.
    bool sweepIfShort();

private:
    bool short_() const { return m_taken.load(std::memory_order_relaxed) > m_workers - m_freeWorkers; }
    void run();

    const int m_port;
    const int m_workers;
    const int m_freeWorkers;
    std::atomic<int> m_taken{0};
    std::atomic<quint64> m_shutDown{0};
    // Guards m_rules; taken alone.
    std::mutex m_sweepMutex;
    Rules m_rules;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};
