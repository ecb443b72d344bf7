#pragma once

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class CivetHandler;
class CivetServer;

// The embedded HTTP server from which the controllers fetch their sync data. Its document root
// is the sync root's content folder: civetweb serves every file below it as a plain file (no
// folder listings), and SyncManifestHandler answers the manifest requests.
//
// One per program (instance(), never deleted), used from the GUI thread: start() when a
// location has been opened or a sync run finds it stopped, stop() when the location closes,
// both again when the port or worker preference changes. Civetweb serves on its own listener
// and worker threads; stop() joins them before the handlers go.
class SyncServer
{
    Q_DECLARE_TR_FUNCTIONS(SyncServer)

public:
    static SyncServer *instance();

    // Serves contentFolder on the port of preference 2, all interfaces, with the worker count
    // of preference 3 (at least one). A server already running is replaced once the new one
    // runs. When civetweb cannot start (the port is taken, a bad value), stops, shows the
    // "Error" box through the message prompt and returns false.
    bool start(const QString &contentFolder);
    void stop();
    bool isRunning() const { return m_server != nullptr; }

    // Registers handler under the civetweb URI pattern and keeps it until stop(). Ignored while
    // stopped (the handler is deleted).
    void addHandler(const std::string &uriPattern, std::unique_ptr<CivetHandler> handler);
    int handlerCount() const { return int(m_handlers.size()); }

private:
    SyncServer();
    ~SyncServer();

    // The options start() passes to civetweb, name and value in turn.
    static std::vector<std::string> options(const QString &contentFolder);

    std::unique_ptr<CivetServer> m_server;
    std::vector<std::unique_ptr<CivetHandler>> m_handlers;
};
