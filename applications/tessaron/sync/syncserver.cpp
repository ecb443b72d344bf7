#include "sync/syncserver.h"

#include "platform/portsockets.h"
#include "sync/peerguard.h"
#include "sync/syncfilehandler.h"
#include "sync/syncmanifesthandler.h"
#include "sync/syncpreferences.h"
#include "utils/messageprompt.h"

#include <CivetServer.h>

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <atomic>
#include <cstring>

#include <sys/resource.h>

namespace {

// Every civetweb option that makes it run or interpret a file, with the value that turns it off.
// A build knows only some of them (Debian's has no Lua or JavaScript); start() passes those it
// knows. "index_files" by default names index.cgi, index.php and index.shtml: no index files.
const std::pair<const char *, const char *> executableContentOff[] = {
    {"cgi_pattern", ""},
    {"cgi2_pattern", ""},
    {"ssi_pattern", ""},
    {"lua_script_pattern", ""},
    {"lua_server_page_pattern", ""},
    {"lua_websocket_pattern", ""},
    {"duktape_script_pattern", ""},
    {"index_files", ""},
    {"allow_index_script_resource", "no"},
};

const std::string filePattern = "**";
const std::string manifestPattern = "**/sync_manifest";

std::atomic<quint64> accepted{0};
std::atomic<quint64> received{0};

bool libraryKnows(const char *name)
{
    for (const mg_option *option = mg_get_valid_options(); option && option->name; ++option) {
        if (std::strcmp(option->name, name) == 0)
            return true;
    }
    return false;
}

} // namespace

// What civetweb's callbacks reach through the server's user context.
struct SyncServer::Context
{
    SyncFileHandler *files = nullptr;
    PeerGuard *guard = nullptr;
};

namespace {

const SyncServer::Context *contextOf(const mg_connection *connection)
{
    const auto *server = static_cast<const CivetServer *>(mg_get_user_data(mg_get_context(connection)));
    return server ? static_cast<const SyncServer::Context *>(server->getUserContext()) : nullptr;
}

// A worker has taken a connection, until connectionClosed.
int connectionTaken(const mg_connection *connection, void **)
{
    accepted.fetch_add(1, std::memory_order_relaxed);
    if (const SyncServer::Context *context = contextOf(connection))
        context->guard->connectionTaken();
    return 0;
}

void connectionClosed(const mg_connection *connection)
{
    if (const SyncServer::Context *context = contextOf(connection))
        context->guard->connectionGiven();
}

// The file handler answers before civetweb looks for a handler.
int answerFirst(mg_connection *connection)
{
    received.fetch_add(1, std::memory_order_relaxed);
    const SyncServer::Context *context = contextOf(connection);
    return SyncFileHandler::handleFirst(connection, context ? context->files : nullptr);
}

// Every connection holds a descriptor; the usual soft limit of 1024 is below what idle peers
// and the program's own files may take together.
void raiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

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

int SyncServer::workerCount()
{
    const int syncs = SyncPreferences::instance()->simultaneousSyncs();
    // Civetweb refuses zero workers and more than it can make.
    return std::clamp(syncs, 1, maxSimultaneousSyncs) + spareWorkers;
}

std::vector<std::string> SyncServer::options(const QString &contentFolder)
{
    const QString port = QString::number(SyncPreferences::instance()->serverPort());
    const int workers = workerCount();
    std::vector<std::string> options = {
        "document_root", QDir::toNativeSeparators(contentFolder).toStdString(),
        "listening_ports", port.toStdString(),
        "num_threads", std::to_string(workers),
        "enable_directory_listing", "no",
        // Civetweb's own file answers follow links; whatever the file handler declines is 404.
        "hide_files_patterns", "**",
        "enable_keep_alive", "yes",
        "request_timeout_ms", std::to_string(requestTimeoutMs),
        "keep_alive_timeout_ms", std::to_string(keepAliveTimeoutMs),
        "connection_queue", std::to_string(workers),
        "listen_backlog", std::to_string(listenBacklog),
        // An answer is one write where it can be; none waits for the peer's acknowledgement.
        "tcp_nodelay", "1",
    };
    for (const auto &[name, off] : executableContentOff) {
        if (libraryKnows(name)) {
            options.emplace_back(name);
            options.emplace_back(off);
        }
    }
    return options;
}

bool SyncServer::start(const QString &contentFolder, Tell tell)
{
    raiseDescriptorLimit();
    CivetCallbacks callbacks;
    callbacks.init_connection = connectionTaken;
    callbacks.connection_closed = connectionClosed;
    callbacks.begin_request = answerFirst;
    auto fileHandler = std::make_unique<SyncFileHandler>(contentFolder);
    // Manifest paths are never answered as files, not even before the manifest handler is added.
    fileHandler->leaveTo(manifestPattern);
    const int port = SyncPreferences::instance()->serverPort();
    // The syncs and half the spare workers may be taken before the guard cuts any peer down.
    auto guard = std::make_unique<PeerGuard>(port, workerCount(), spareWorkers / 2);
    auto context = std::make_unique<Context>(Context{fileHandler.get(), guard.get()});
    try {
        auto server = std::make_unique<CivetServer>(options(contentFolder), &callbacks, context.get());
        stop();
        m_server = std::move(server);
    } catch (const CivetException &) {
        stop();
        const QString port = QString::number(SyncPreferences::instance()->serverPort());
        const QString text = tr("Failed to start the sync server.\nPlease check if any other applications are using "
                                "port %1 or\nchange the port configured for the sync server in Preferences.")
                                 .arg(port);
        const QString meanwhile = tr("Until it runs, the controllers cannot fetch their files from this program: "
                                     "Sync tries the port again when it starts.");
        const auto show = [text, meanwhile] { MessagePrompt::show(nullptr, tr("Error"), text, meanwhile); };
        if (tell == Tell::AtOnce || !QCoreApplication::instance())
            show();
        else
            QMetaObject::invokeMethod(QCoreApplication::instance(), show, Qt::QueuedConnection);
        return false;
    }
    m_fileHandler = std::move(fileHandler);
    m_guard = std::move(guard);
    m_context = std::move(context);
    for (const int listening : m_server->getListeningPorts())
        Platform::PortSockets::deferAccept(listening, deferAcceptSeconds);
    registerFileHandler(true);
    addHandler(manifestPattern, std::make_unique<SyncManifestHandler>(contentFolder));
    return true;
}

void SyncServer::stop()
{
    // Civetweb's listener and workers look at its stop flag only between polls of up to 2 s;
    // with their sockets shut down, every poll returns at once.
    if (m_server) {
        for (const int port : m_server->getListeningPorts())
            Platform::PortSockets::shutDown(port);
    }
    // The server's threads end before the handlers they call are deleted.
    m_server.reset();
    m_handlers.clear();
    m_fileHandler.reset();
    m_context.reset();
    m_guard.reset();
}

void SyncServer::addHandler(const std::string &uriPattern, std::unique_ptr<CivetHandler> handler)
{
    if (!m_server)
        return;
    // The file handler leaves the new handler's paths before it may be asked for them; removed and
    // added again, it goes back to the end of civetweb's list.
    if (m_fileHandler)
        m_fileHandler->leaveTo(uriPattern);
    registerFileHandler(false);
    m_server->addHandler(uriPattern, handler.get());
    m_handlers.push_back(std::move(handler));
    registerFileHandler(true);
}

void SyncServer::registerFileHandler(bool on)
{
    if (!m_server || !m_fileHandler)
        return;
    // The wrapper hands out its context only as const; handlers are registered on it all the same.
    mg_context *context = const_cast<mg_context *>(m_server->getContext());
    if (on)
        mg_set_request_handler(context, filePattern.c_str(), &SyncFileHandler::handleRequest, m_fileHandler.get());
    else
        mg_set_request_handler(context, filePattern.c_str(), nullptr, nullptr);
}

std::string SyncServer::option(const char *name) const
{
    if (!m_server || !m_server->getContext())
        return std::string();
    const char *value = mg_get_option(m_server->getContext(), name);
    return value ? std::string(value) : std::string();
}

quint64 SyncServer::acceptedConnections()
{
    return accepted.load(std::memory_order_relaxed);
}

quint64 SyncServer::cutConnections() const
{
    return m_guard ? m_guard->shutDownCount() : 0;
}

int SyncServer::busyWorkers() const
{
    return m_guard ? m_guard->takenWorkers() : 0;
}

quint64 SyncServer::receivedRequests()
{
    return received.load(std::memory_order_relaxed);
}
