#pragma once

#include "platform/crashhandover.h"

#include <QString>

#include <functional>
#include <thread>

// Serves the watched program's crash client on the monitor's socket, on a thread of its own:
// admits one peer (this user, the watched process), writes a dump when the peer reports a crash
// and answers it, and reports a clean end. The callbacks run on the server's thread.
class CrashServer
{
public:
    struct Callbacks
    {
        std::function<void()> connected;
        std::function<void(const QString &dumpPath)> dumpWritten;
        std::function<void()> clientExited;
        // Why a peer was refused or no dump was written.
        std::function<void(const QString &line)> problem;
    };

    CrashServer(const CrashHandover::Names &names, qint64 processId, Callbacks callbacks);
    // Stops the thread and removes the socket.
    ~CrashServer();

    CrashServer(const CrashServer &) = delete;
    CrashServer &operator=(const CrashServer &) = delete;

    // Checks the private folders, binds the socket and starts the thread.
    bool start(QString *error);

private:
    void run();
    // True when the peer may stay.
    bool admit(int peer);
    void serve(int peer);
    void handleCrash(int peer, const CrashHandover::Request &request);

    CrashHandover::Names m_names;
    qint64 m_processId = 0;
    Callbacks m_callbacks;
    int m_listener = -1;
    int m_stop[2] = {-1, -1};
    bool m_bound = false;
    std::thread m_thread;
};
