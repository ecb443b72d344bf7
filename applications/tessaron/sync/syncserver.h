#pragma once

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class CivetHandler;
class CivetServer;
class PeerGuard;
class SyncFileHandler;

// The embedded HTTP server from which the controllers fetch their sync data. Its document root
// is the sync root's content folder. SyncManifestHandler answers the manifest requests and
// SyncFileHandler every GET and HEAD of a file below the root, as plain bytes with correct byte
// ranges; whatever both decline civetweb answers itself with 404 (it serves no file of its own,
// no listings).
// The file handler answers first, from civetweb's begin_request callback, every path no other
// handler's pattern may match (addHandler tells it the patterns), so that file requests skip
// civetweb's handler lookup and its server-wide lock; see SyncFileHandler.
//
// Only files: every option by which civetweb runs or interprets content (CGI, SSI, Lua pages,
// server-side JavaScript, script index files) is turned off, for each one the library at hand
// knows (read from its option list at start). A ".cgi", ".pl", ".php" or ".shtml" below the root
// is bytes like any other file, so a media output keeps working whatever suffix its source had.
//
// Idle and slow peers: civetweb gives each connection a worker thread from the time a worker
// takes it until it closes, and makes all its workers at the start. Hence:
// - workers: the simultaneous syncs of preference 3 (1 to 1000) plus spareWorkers more, for
//   the keep-alive connections of the controllers just done, manifest requests and peers that
//   are no controller; with the listener and the guard, an open location adds 30 threads.
// - idle peers: the listener hands out a connection only once its peer has sent something
//   (deferAcceptSeconds, TCP_DEFER_ACCEPT): a peer that connects and sends nothing waits in the
//   kernel, holding no descriptor and no worker; after that time it is handed out like any.
// - slow peers, and peers that do not read their answer: while fewer than half the spare
//   workers are free, PeerGuard cuts every peer address down to its 8 most recently active
//   connections, so one address cannot hold more than 8 workers for long, and cuts every
//   connection that has stalled: a request begun and not finished for a second, or not whole a
//   tenth of a second after it began however often its peer sends a byte of it, an answer its
//   peer has taken nothing of for a quarter of a second. Peers spread over many addresses,
//   each under the cap, are cut so too.
// - requestTimeoutMs: a request must arrive whole, and every piece of an answer must leave,
//   within 3 s. A controller on the local network sends its request in one packet.
// - keepAliveTimeoutMs: a kept connection waits 1 s for its next request. zsync sends the next
//   range request at once, so its connection stays; an idle kept one frees its worker soon.
// - connection queue and listen backlog: accepted connections wait in civetweb's queue (one
//   place per worker) and then in the kernel's backlog (listenBacklog), which also bounds the
//   peers held back by the listener.
// - descriptors: each connection holds one, so start() raises the process's soft limit to its
//   hard limit.
// Answers keep the connection open (HTTP/1.1 keep-alive): a zsync run fetches its ranges over
// one connection, and as zsync asks for up to 20 ranges a request and gets them in one
// multipart answer, about as many requests as nginx answers it in.
// Known cost: civetweb's thread per connection in one process, whose open() and close() of every
// request share one descriptor table, takes about three times nginx's CPU for a small range
// request (bench_syncserver); whole files it serves faster than nginx.
//
// One per program (instance(), never deleted), used from the GUI thread: start() when a
// location has been opened or a sync run finds it stopped, stop() when the location closes,
// both again when the port or worker preference changes. Civetweb serves on its own listener
// and worker threads; stop() shuts their sockets down, so that none waits out its poll, and joins
// them before the handlers go.
class SyncServer
{
    Q_DECLARE_TR_FUNCTIONS(SyncServer)

public:
    static constexpr int spareWorkers = 24;
    static constexpr int maxSimultaneousSyncs = 1000;
    static constexpr int requestTimeoutMs = 3000;
    static constexpr int keepAliveTimeoutMs = 1000;
    static constexpr int listenBacklog = 4096;
    static constexpr int deferAcceptSeconds = 30;

    static SyncServer *instance();

    // When the "Error" box of a failed start is shown: at once, or once the event loop runs
    // again, so that the open of a location that starts the server completes first and no box
    // holds it half-done (a box behind the window would hold it for ever).
    enum class Tell { AtOnce, AfterThisStep };

    // Serves contentFolder on the port of preference 2, all interfaces, with workerCount()
    // workers. A server already running is replaced once the new one runs. When civetweb cannot
    // start (the port is taken, a bad value), stops, shows the "Error" box through the message
    // prompt, saying what cannot be done meanwhile, and returns false.
    bool start(const QString &contentFolder, Tell tell = Tell::AtOnce);
    void stop();
    bool isRunning() const { return m_server != nullptr; }

    // Registers handler under the civetweb URI pattern and keeps it until stop(). Ignored while
    // stopped (the handler is deleted). Civetweb gives a request to the first registered
    // handler whose pattern matches, so the file handler, which matches every path, stays last.
    void addHandler(const std::string &uriPattern, std::unique_ptr<CivetHandler> handler);
    int handlerCount() const { return int(m_handlers.size()) + (m_fileHandler ? 1 : 0); }

    // The worker threads a server started now would have, from preference 3.
    static int workerCount();
    // The value the running server has for a civetweb option; empty while stopped.
    std::string option(const char *name) const;
    // Connections accepted by every server of this program so far (any thread).
    static quint64 acceptedConnections();
    // Requests read by every server of this program so far, each whole request once (any thread).
    static quint64 receivedRequests();
    // Connections the running server's PeerGuard cut so far.
    quint64 cutConnections() const;
    // Workers of the running server that hold a connection now, as its PeerGuard counts them.
    int busyWorkers() const;

    struct Context;

private:
    SyncServer();
    ~SyncServer();

    // The options start() passes to civetweb, name and value in turn.
    static std::vector<std::string> options(const QString &contentFolder);

    std::unique_ptr<CivetServer> m_server;
    std::vector<std::unique_ptr<CivetHandler>> m_handlers;
    std::unique_ptr<SyncFileHandler> m_fileHandler;
    std::unique_ptr<PeerGuard> m_guard;
    std::unique_ptr<Context> m_context;

    void registerFileHandler(bool on);
};
