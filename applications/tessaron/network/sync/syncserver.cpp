/*
 * Runs the embedded civetweb server and owns the request handlers registered with it. start()
 * builds a server from the preferences, swaps it in and registers the manifest handler; stop()
 * takes down server and handlers together. Handlers added from elsewhere therefore have to be
 * added again after each start().
 */
#include "syncserver.h"

#include "utils/messageprompt.h"
#include "syncmanifesthandler.h"
#include "veskpreferences.h"

#include <CivetServer.h>

#include <QDir>

#include <algorithm>

SyncServer *SyncServer::instance()
{
    static SyncServer *server = new SyncServer;
    return server;
}

SyncServer::SyncServer() = default;

SyncServer::~SyncServer()
{
    stop();
}

std::vector<std::string> SyncServer::options(const QString &contentFolder)
{
    const VeskPreferences *preferences = VeskPreferences::instance();
    // Preferences are read only when options are built, so a change takes effect with the next
    // start().
    const QString port = preferences->value(VeskPreferences::WebServerPort).toString();
    // Civetweb refuses zero workers.
    const int threads = std::max(1, preferences->value(VeskPreferences::SimultaneousSyncNum).toInt());
    return {
        "document_root", QDir::toNativeSeparators(contentFolder).toStdString(),
        "listening_ports", port.toStdString(),
        "num_threads", std::to_string(threads),
        "enable_directory_listing", "no",
    };
}

bool SyncServer::start(const QString &contentFolder)
{
    try {
        auto server = std::make_unique<CivetServer>(options(contentFolder));
        // Reached only if the constructor did not throw. It also clears the old server's handlers,
        // which a plain assignment to m_server would leave in the list.
        stop();
        m_server = std::move(server);
    } catch (const CivetException &) {
        // The previous server is still held at this point; stopping it makes isRunning() false
        // whenever start() fails.
        stop();
        const QString port = VeskPreferences::instance()->value(VeskPreferences::WebServerPort).toString();
        MessagePrompt::show(nullptr, tr("Error"),
                            tr("Failed to start the sync server.\nPlease check if any other applications are using "
                               "port %1 or\nchange the port configured for the sync server in Preferences.")
                                .arg(port),
                            QString());
        return false;
    }
    // Has to follow the assignment of m_server, because addHandler() discards handlers while there
    // is no server.
    addHandler("**/sync_manifest", std::make_unique<SyncManifestHandler>(contentFolder));
    return true;
}

void SyncServer::stop()
{
    // The server's threads end before the handlers they call are deleted.
    m_server.reset();
    m_handlers.clear();
}

void SyncServer::addHandler(const std::string &uriPattern, std::unique_ptr<CivetHandler> handler)
{
    if (!m_server)
        return;
    // The server gets only a raw pointer; m_handlers keeps the object alive until stop().
    m_server->addHandler(uriPattern, handler.get());
    m_handlers.push_back(std::move(handler));
}
