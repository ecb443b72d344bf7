#include "sync/controllersyncmanager.h"

#include "lx_objects/controller.h"
#include "model/draftelprojectstore.h"
#include "model/playlistbuilderinterface.h"
#include "model/showdatabaselayout.h"
#include "network/nodecontroller.h"
#include "sync/controllersyncdialog.h"
#include "sync/locationcontrollers.h"
#include "sync/syncpreferences.h"
#include "sync/syncserver.h"
#include "sync/zsynccontrolfile.h"
#include "utils/messageprompt.h"

#include "archive/databases.h"
#include "streams/productconstants.h"
#include "utils/missingservice.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTimerEvent>

#include <algorithm>
#include <exception>

namespace {

const QString productName = QStringLiteral("Tessaron");
const QString archivePrefix = QStringLiteral("archive.tolm");
const QString mediaPrefix = QStringLiteral("media");
const QString controlSuffix = QStringLiteral(".zsync");

// The show arrays a controller needs, in the order they are written.
const Archive::ArrayId showArrays[] = {Vesk::ShowArray::Playlist, Vesk::ShowArray::Schedule,
                                       Vesk::ShowArray::MediaClip, Vesk::ShowArray::MediaResources,
                                       Vesk::ShowArray::PanoramaContent, Vesk::ShowArray::Project};

QDir::Filters fileFilters()
{
    return QDir::Files | QDir::Hidden | QDir::System;
}

// A time of day to the whole second, so that the poll compares what a clock face shows.
QTime wholeSeconds(const QTime &time)
{
    return time.isValid() ? QTime(time.hour(), time.minute(), time.second()) : QTime();
}

} // namespace

ControllerSyncManager::ControllerSyncManager(NodeController *nodes, QObject *parent)
    : QObject(parent)
    , m_nodes(nodes)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    registerNodeKeyType();
    if (NodeController *controller = this->nodes()) {
        connect(controller, &NodeController::nodeTessaronSyncComplete, this, &ControllerSyncManager::onSyncComplete);
        connect(controller, &NodeController::nodeTessaronSyncProgress, this, &ControllerSyncManager::onSyncProgress);
        connect(controller, &NodeController::nodeLost, this, &ControllerSyncManager::onNodeGone);
        connect(controller, &NodeController::nodeFound, this, &ControllerSyncManager::onNodeChanged);
        connect(controller, &NodeController::nodeConfigChanged, this, &ControllerSyncManager::onNodeChanged);
        connect(controller, &NodeController::nodeAuthenticated, this, &ControllerSyncManager::onNodeChanged);
    }
    connect(SyncPreferences::instance(), &SyncPreferences::serverAddressChanged, this,
            [] { checkServerAddress(); });
    connect(SyncPreferences::instance(), &SyncPreferences::activationTimeChanged, this,
            &ControllerSyncManager::readScheduledTime);
    // Read now, not at the first change: an activation time set before a restart still holds.
    readScheduledTime();
    connect(&m_stallTimer, &QTimer::timeout, this, &ControllerSyncManager::checkStalls);
    setStallTimeout(defaultStallTimeout);
}

void ControllerSyncManager::setStallTimeout(int milliseconds)
{
    m_stallTimeout = std::max(1, milliseconds);
    // A stall is seen within a quarter of the bound after it, and at most once a second.
    m_stallTimer.setInterval(std::clamp(m_stallTimeout / 4, 1, 1000));
}

ControllerSyncManager::~ControllerSyncManager()
{
    stopPollTimer();
}

NodeController *ControllerSyncManager::nodes() const
{
    return m_nodes ? m_nodes : NodeController::instance();
}

ControllerSyncDialog *ControllerSyncManager::dialog() const
{
    return m_dialogObject ? m_dialog : nullptr;
}

void ControllerSyncManager::deleteDialog()
{
    if (m_dialogObject)
        m_dialogObject->deleteLater();
    m_dialogObject = nullptr;
    m_dialog = nullptr;
}

void ControllerSyncManager::readScheduledTime()
{
    const QTime time = SyncPreferences::instance()->activationTime();
    m_scheduledTime = time.isValid() ? wholeSeconds(time) : QTime();
}

void ControllerSyncManager::startSync()
{
    DraftelProjectStoreHolder *store = DraftelProjectStore::instance();
    m_contentFolder = store->contentPath();
    if (m_contentFolder.isEmpty())
        return;
    // Without a dialog the run would be invisible and could never be activated or cancelled.
    if (!m_dialogFactory) {
        STRELL_MISSING_SERVICE("ControllerSyncDialog factory");
        return;
    }
    SyncServer *server = SyncServer::instance();
    if (!server->isRunning() && !server->start(m_contentFolder))
        return;

    m_queue.clear();
    m_inProgress.clear();
    m_synced.clear();
    m_failed.clear();
    m_buildFailed.clear();
    m_lost.clear();
    m_timedOut.clear();
    m_stallTimer.stop();

    const std::optional<QUrl> base = checkServerAddress();
    if (!base)
        return;
    m_serverBaseUrl = *base;

    deleteDialog();
    m_dialog = m_dialogFactory();
    if (!m_dialog) {
        STRELL_MISSING_SERVICE("ControllerSyncDialog");
        return;
    }
    m_dialogObject = m_dialog->asObject();
    m_finished = false;
    const QPointer<ControllerSyncManager> self(this);
    m_dialog->setActions([self] { if (self) self->activateAll(); }, [self] { if (self) self->cancelAll(); });
    m_dialog->setScheduledTime(m_scheduledTime);
    m_dialog->showModal();
    m_dialog->setStatusText(tr("Preparing..."));
    if (!m_dialog->waitForBackgroundTasks()) {
        cancelAll();
        return;
    }

    QDirIterator controlFiles(m_contentFolder, {QStringLiteral("*") + controlSuffix}, fileFilters(),
                              QDirIterator::Subdirectories);
    while (controlFiles.hasNext())
        QFile::remove(controlFiles.next());

    if (saveShowArrays(store->commonPath()))
        prepareFolders();

    if (!m_queue.isEmpty()) {
        if (ControllerSyncDialog *d = dialog())
            d->setStatusText(tr("Syncing..."));
        fillSlots();
    } else {
        m_inProgress.clear();
        m_synced.clear();
        m_finished = true;
        if (ControllerSyncDialog *d = dialog())
            d->showSyncFinished(0);
    }
}

bool ControllerSyncManager::saveShowArrays(const QString &commonFolder)
{
    for (Archive::ArrayId array : showArrays) {
        bool saved = false;
        try {
            saved = Archive::saveArray(array, commonFolder, 0);
        } catch (const std::exception &) {
            saved = false;
        }
        // A controller given the previous run's array would load stale data.
        if (!saved) {
            showFilesFailed();
            return false;
        }
    }
    return true;
}

void ControllerSyncManager::prepareFolders()
{
    DraftelProjectStoreHolder *store = DraftelProjectStore::instance();
    if (!zsyncFolder(store->commonPath(), {QStringLiteral("*.tolm")}, archivePrefix))
        return;
    const PlaylistBuilderInterface *builder = PlaylistBuilderInterface::instance();
    if (!builder)
        STRELL_MISSING_SERVICE("PlaylistBuilderInterface");

    forEachLocationController([&](const LocationController &entry) {
        const QString sourceIndexFile = store->workingPath(entry.project) + QLatin1Char('/') + archivePrefix
            + QLatin1Char('/') + Product::authoringProjectIndexFile();
        const QString folder = store->controllerPath(entry.project, entry.controllerId);
        if (!QFileInfo(folder).isDir())
            return true;
        const QString indexFile = folder + Product::showProjectIndexFile();
        if (QFileInfo::exists(indexFile) && !QFile::remove(indexFile))
            return true;
        // Without its index file the controller would run the project it had before.
        if (!QFile::copy(sourceIndexFile, indexFile)) {
            showFilesFailed();
            return false;
        }
        if (!zsyncFolder(folder, {Product::showProjectIndexFile()}, archivePrefix)
            || !zsyncFolder(folder, {QStringLiteral("{*}.*")}, mediaPrefix))
            return false;

        const QString manifestFile = QDir::cleanPath(folder + QStringLiteral("/sync_manifest"));
        const QString manifestPath = QLatin1Char('/') + QDir(m_contentFolder).relativeFilePath(manifestFile);
        const QUrl manifestUrl(manifestPath, QUrl::TolerantMode);
        const QStringList failed = builder ? builder->failedOutputs(folder) : QStringList();

        const QMap<quint32, QString> entries = entry.controller->replicationEntries();
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            const NodeKey node(entry.controller->kind(), it.value());
            if (!nodeMatches(node, entry.project, entry.revision))
                continue;
            const SyncRequest request{node, manifestUrl, entry.project, entry.revision};
            if (failed.isEmpty()) {
                m_queue.append(request);
                continue;
            }
            // Its data would be incomplete: it is not sent, and counts as a failed sync.
            m_buildFailed.append(request);
            if (ControllerSyncDialog *d = dialog()) {
                d->setNodeState(node, ControllerSyncDialog::SyncFailed);
                d->setNodeFailedFiles(node, failed);
            }
        }
        return true;
    });
}

bool ControllerSyncManager::nodeMatches(const NodeKey &node, const QUuid &project, quint32 revision) const
{
    NodeController *controller = nodes();
    if (!controller)
        return false;
    const NodeInfo info = controller->nodeInfo(node);
    return !info.replyAddress.ip().isNull()
        && !(info.flags & (NodeInfo::flagOffSubnet | NodeInfo::flagWrongFirmware))
        && info.status.projectUuid == project && info.status.projectRevision == revision
        && controller->isAuthenticated(node);
}

bool ControllerSyncManager::zsyncFolder(const QString &folder, const QStringList &nameFilters,
                                        const QString &targetPrefix)
{
    // Listed before anything is written, so that the control files written here are not walked;
    // an earlier control file matching the filters is no file of the controller's.
    QStringList files;
    QDirIterator entries(folder, nameFilters, fileFilters());
    while (entries.hasNext()) {
        const QString path = entries.next();
        if (!path.endsWith(controlSuffix))
            files.append(path);
    }
    const QDir content(m_contentFolder);
    for (const QString &path : files) {
        const QString target = targetPrefix + QLatin1Char('/') + QFileInfo(path).fileName();
        const QByteArray url = content.relativeFilePath(path).toLatin1();
        if (!makeZsyncFile(path, target, {url})) {
            showFilesFailed();
            return false;
        }
    }
    return true;
}

void ControllerSyncManager::showFilesFailed()
{
    MessagePrompt::show(nullptr, QString(), tr("Failed to create required files."),
                        tr("If this message appears again, please restart %1 and retry.").arg(productName));
}

void ControllerSyncManager::sendNextRequest()
{
    const int port = SyncPreferences::instance()->serverPort();
    while (!m_queue.isEmpty()) {
        SyncRequest request = m_queue.takeFirst();
        request.sinceProgress.start();
        request.lastProgress.clear();
        m_inProgress.append(request);
        NodeController *controller = nodes();
        const bool sent = controller
            && controller->sendSyncStart(request.node, m_serverBaseUrl.toString(),
                                         request.manifestUrl.toString(QUrl::FullyEncoded), port);
        if (sent) {
            if (ControllerSyncDialog *d = dialog())
                d->setNodeState(request.node, ControllerSyncDialog::Syncing);
            return;
        }
        // A start that never left is a failed sync: no report will come for it, so its slot
        // goes to the next controller at once.
        loseRequest(m_inProgress.size() - 1);
    }
}

void ControllerSyncManager::fillSlots()
{
    // At least one, as the server has at least one worker: none would leave the queue waiting for ever.
    const int n = std::max(1, SyncPreferences::instance()->simultaneousSyncs());
    while (m_inProgress.size() < n && !m_queue.isEmpty())
        sendNextRequest();
    followStalls();
    if (runFinished())
        finishRun();
}

void ControllerSyncManager::followStalls()
{
    // A cancelled run (its dialog gone) times nothing out: its controllers were told to stop.
    if (m_inProgress.isEmpty() || !dialog())
        m_stallTimer.stop();
    else if (!m_stallTimer.isActive())
        m_stallTimer.start();
}

bool ControllerSyncManager::runFinished() const
{
    return m_queue.isEmpty() && m_inProgress.isEmpty();
}

void ControllerSyncManager::finishRun()
{
    m_finished = true;
    ControllerSyncDialog *d = dialog();
    if (!d)
        return;
    // A run with failures waits for the user: activating at once would close the dialog that
    // shows them.
    if (d->activatesAtSend() && m_failed.isEmpty() && m_buildFailed.isEmpty() && m_lost.isEmpty()
        && m_timedOut.isEmpty())
        activateAll();
    else
        d->showSyncFinished(unsigned(m_synced.size()));
}

void ControllerSyncManager::onSyncComplete(const NodeKey &node, int progress, int total)
{
    const auto sameNode = [&](const SyncRequest &request) { return request.node == node; };
    const auto found = std::find_if(m_inProgress.begin(), m_inProgress.end(), sameNode);
    if (found == m_inProgress.end()) {
        // A timed-out controller that did get everything after all can be switched over with
        // the others; a late failure changes nothing.
        const auto late = std::find_if(m_timedOut.begin(), m_timedOut.end(), sameNode);
        if (late == m_timedOut.end() || progress != total)
            return;
        m_synced.append(*late);
        m_timedOut.erase(late);
        if (ControllerSyncDialog *d = dialog())
            d->setNodeState(node, ControllerSyncDialog::SyncComplete);
        if (runFinished())
            finishRun();
        return;
    }
    const SyncRequest request = *found;
    m_inProgress.erase(found);
    if (progress == total) {
        m_synced.append(request);
        if (ControllerSyncDialog *d = dialog())
            d->setNodeState(node, ControllerSyncDialog::SyncComplete);
    } else {
        // Its sync is over: kept in progress, it would hold the run open, and the others from
        // activation, until the user cancelled them all.
        m_failed.append(request);
        if (ControllerSyncDialog *d = dialog())
            d->setNodeFailed(node, tr("The controller reported that its sync failed."));
    }
    fillSlots();
}

void ControllerSyncManager::loseRequest(int inProgressIndex)
{
    const SyncRequest request = m_inProgress.takeAt(inProgressIndex);
    m_lost.append(request);
    if (ControllerSyncDialog *d = dialog())
        d->setNodeFailed(request.node, tr("The controller went offline during the sync."));
}

void ControllerSyncManager::onSyncProgress(const NodeKey &node, int progress, int total, int fileProgress,
                                           int fileTotal)
{
    const QList<int> report{progress, total, fileProgress, fileTotal};
    for (SyncRequest &request : m_inProgress) {
        // A controller that repeats the same report is as stuck as one that says nothing.
        if (request.node == node && request.lastProgress != report) {
            request.lastProgress = report;
            request.sinceProgress.start();
        }
    }
}

void ControllerSyncManager::checkStalls()
{
    if (!dialog()) {
        m_stallTimer.stop();
        return;
    }
    bool timedOut = false;
    for (int i = m_inProgress.size() - 1; i >= 0; --i) {
        if (m_inProgress.at(i).sinceProgress.hasExpired(m_stallTimeout)) {
            timeOutRequest(i);
            timedOut = true;
        }
    }
    if (timedOut)
        fillSlots();
    else
        followStalls();
}

void ControllerSyncManager::timeOutRequest(int inProgressIndex)
{
    const SyncRequest request = m_inProgress.takeAt(inProgressIndex);
    m_timedOut.append(request);
    // Told to stop, so that it does not go on fetching beside the one that takes its place.
    if (NodeController *controller = nodes())
        controller->sendSyncCancel(request.node);
    if (ControllerSyncDialog *d = dialog()) {
        d->setNodeTimedOut(request.node,
                           tr("The controller's sync made no progress for %1 seconds, so it was cancelled.")
                               .arg((m_stallTimeout + 999) / 1000));
    }
}

bool ControllerSyncManager::nodeCanSync(const SyncRequest &request) const
{
    NodeController *controller = nodes();
    return controller && nodeMatches(request.node, request.project, request.revision)
        && (controller->nodeInfo(request.node).flags & NodeInfo::flagConnected);
}

void ControllerSyncManager::onNodeGone(const NodeKey &node)
{
    bool lostOne = false;
    for (int i = m_inProgress.size() - 1; i >= 0; --i) {
        if (m_inProgress.at(i).node == node) {
            loseRequest(i);
            lostOne = true;
        }
    }
    if (lostOne)
        fillSlots();
}

void ControllerSyncManager::onNodeChanged(const NodeKey &node)
{
    NodeController *controller = nodes();
    if (!controller)
        return;
    const bool connected = controller->nodeInfo(node).flags & NodeInfo::flagConnected;
    if (!connected && std::any_of(m_inProgress.cbegin(), m_inProgress.cend(),
                                  [&](const SyncRequest &request) { return request.node == node; })) {
        // Its reports came over that connection: none will come now.
        onNodeGone(node);
        return;
    }
    // Only while the run can still be activated; a new run starts from empty lists anyway.
    ControllerSyncDialog *d = dialog();
    if (!d)
        return;
    bool queued = false;
    for (int i = 0; i < m_lost.size();) {
        if (m_lost.at(i).node == node && nodeCanSync(m_lost.at(i))) {
            m_queue.append(m_lost.takeAt(i));
            queued = true;
        } else {
            ++i;
        }
    }
    if (!queued)
        return;
    m_finished = false;
    d->showSyncRunning();
    d->setStatusText(tr("Syncing..."));
    fillSlots();
}

void ControllerSyncManager::activateAll()
{
    if (!dialog() || !runFinished())
        return;
    if (NodeController *controller = nodes()) {
        for (const SyncRequest &request : qAsConst(m_synced))
            controller->sendSyncActivate(request.node);
    }
    deleteDialog();
}

void ControllerSyncManager::cancelAll()
{
    if (NodeController *controller = nodes()) {
        for (const SyncRequest &request : qAsConst(m_inProgress))
            controller->sendSyncCancel(request.node);
    }
    m_queue.clear();
    m_stallTimer.stop();
    deleteDialog();
}

bool ControllerSyncManager::isRunning() const
{
    return dialog() && !m_finished;
}

bool ControllerSyncManager::confirmStop(QObject *parent)
{
    return MessagePrompt::ask(parent, tr("Controller Sync"),
                              tr("A sync to the controllers is running. Stop it? Every controller's sync is "
                                 "cancelled."),
                              tr("Stop Sync"));
}

bool ControllerSyncManager::askToStop()
{
    if (!isRunning())
        return true;
    if (!confirmStop(m_dialogObject))
        return false;
    // The user may have waited over the question while the run finished or was cancelled.
    if (isRunning())
        stopRun();
    return true;
}

void ControllerSyncManager::stopRun()
{
    const QList<SyncRequest> syncing = m_inProgress;
    cancelAll();
    m_finished = true;
    // The program may end before its event loop runs again, and the cancels with it.
    if (NodeController *controller = nodes()) {
        for (const SyncRequest &request : syncing)
            controller->flushConnection(request.node);
    }
}

std::optional<QUrl> ControllerSyncManager::checkServerAddress()
{
    const QString text = SyncPreferences::instance()->serverAddress();
    if (text.isEmpty())
        return QUrl();
    const QUrl url = QUrl::fromUserInput(text);
    if (url.isValid() && !url.host(QUrl::FullyDecoded).isEmpty())
        return url;
    MessagePrompt::show(nullptr, tr("Error"),
                        tr("Invalid server address specified.\n\nPlease enter a valid address or controllers on a "
                           "routed network will fail to sync.\nRemove the address if no controller is routed."),
                        QString());
    return std::nullopt;
}

void ControllerSyncManager::startPollTimer()
{
    stopPollTimer();
    const int id = startTimer(pollInterval, Qt::CoarseTimer);
    m_pollTimer = id == 0 ? noTimer : id;
    m_lastTick = m_clock();
}

void ControllerSyncManager::stopPollTimer()
{
    if (m_pollTimer != noTimer)
        killTimer(m_pollTimer);
    m_pollTimer = noTimer;
}

void ControllerSyncManager::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_pollTimer)
        pollTick();
}

void ControllerSyncManager::pollTick()
{
    const QDateTime now = m_clock();
    const QDateTime last = m_lastTick;
    m_lastTick = now;
    if (!m_scheduledTime.isValid())
        return;
    bool due = false;
    if (last.isValid()) {
        // Ticks may come late or skip a second, and may cross midnight: the activation falls due
        // when its time of day lies after the previous tick and no later than this one.
        QDateTime next(last.date(), m_scheduledTime, last.timeSpec());
        if (next <= last)
            next = next.addDays(1);
        due = next <= now;
    } else {
        due = wholeSeconds(now.time()) == m_scheduledTime;
    }
    if (due)
        activateAll();
}
