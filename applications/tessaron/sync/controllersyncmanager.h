#pragma once

#include "lx_objects/nodekey.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

class ControllerSyncDialog;
class DraftelProjectStoreHolder;
class NodeController;
class QTimerEvent;

// Runs a sync of the open location to its controllers.
//
// A run (startSync) saves the show arrays into R/content/common, copies each controller's
// project index file into its folder R/content/{uuid}/<n>/, writes a zsync control file beside
// every file there, and queues every replication of every controller whose unit is online, on
// the right network and firmware, logged in and running the project's revision. It then sends
// up to preference 3 of them the sync start (server base URL, manifest URL /{uuid}/<n>/sync_manifest,
// port), and one more for each completion report. A controller whose media could not all be
// built is not sent and shows "Sync failed" at once; the run finishes without it. A controller
// that reports failure ends its row "Sync failed"; the run finishes without it.
// A controller whose sync shows no progress for the stall bound (60 s) while it stays online is
// timed out: it is sent the sync cancel, its row reads "Sync timed out", and its slot goes to the
// next. Should it report success after all, it counts as synced.
// A controller that goes offline, or whose connection breaks, before it reported is lost: its row
// fails with the reason, its slot goes to the next, and the run finishes without it. While the
// dialog is open a lost controller that is back (online, logged in, running the revision) is
// queued again, also after the run had finished.
// A finished run activates at once when the dialog's "activate at send" is on and every
// controller synced, else on the dialog's button or at the scheduled time (preferences 6 and 7),
// checked by a one-second poll timer that fires when that time of day was crossed since the
// previous tick.
//
// A request is in exactly one of: queue (not sent), in progress (sent, not reported), synced,
// failed (its controller reported a failure), build failed (never sent), lost or timed out. All
// seven are emptied when a run starts.
//
// One per program, GUI thread only; the node controller's reports, the preferences' changes and
// the timer all arrive there. Entry points: startSync, startPollTimer/stopPollTimer, and the
// dialog's activate and cancel actions.
class ControllerSyncManager : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(ControllerSyncManager)

public:
    struct SyncRequest
    {
        NodeKey node;
        QUrl manifestUrl;
        QUuid project;
        quint32 revision = 0;
        // Since the sync start or the last report that moved on, and what that report said.
        QElapsedTimer sinceProgress;
        QList<int> lastProgress;
    };
    using DialogFactory = std::function<ControllerSyncDialog *()>;
    using Clock = std::function<QDateTime()>;

    static constexpr int noTimer = 0x7fffffff;
    static constexpr int pollInterval = 1000;
    static constexpr int defaultStallTimeout = 60000;

    // Talks to the node controller given, or to NodeController::instance() when null. Reads the
    // scheduled time from preferences 6 and 7.
    explicit ControllerSyncManager(NodeController *nodes = nullptr, QObject *parent = nullptr);
    ~ControllerSyncManager() override;

    // Makes the dialog of each run; without one no run starts, and the gap is reported as a
    // missing service.
    void setDialogFactory(DialogFactory factory) { m_dialogFactory = std::move(factory); }
    const DialogFactory &dialogFactory() const { return m_dialogFactory; }
    // The local time the poll timer compares; the system clock unless replaced.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // How long a sync in progress may show no progress before it is timed out, in ms.
    void setStallTimeout(int milliseconds);
    int stallTimeout() const { return m_stallTimeout; }

    void startSync();
    void activateAll();
    void cancelAll();

    // A run is being prepared or has controllers still to sync.
    bool isRunning() const;
    // Whether the program may leave the run: true when none runs, or once the user chose to stop
    // the one that does, which is then stopped (stopRun).
    bool askToStop();
    // Cancels the run at once: every controller syncing is sent the sync cancel, and it is on its
    // way before this returns.
    void stopRun();
    // The question before a run is stopped by closing its window or the program; true to stop.
    static bool confirmStop(QObject *parent);

    void startPollTimer();
    void stopPollTimer();
    bool isPolling() const { return m_pollTimer != noTimer; }
    // One tick of the poll timer.
    void pollTick();

    void onSyncComplete(const NodeKey &node, int progress, int total);
    void onSyncProgress(const NodeKey &node, int progress, int total, int fileProgress, int fileTotal);
    // Times out every sync in progress that has shown no progress for the stall bound.
    void checkStalls();

    // The sync server address preference: empty when none is set, nothing (after the "Error"
    // box) when it names no host.
    static std::optional<QUrl> checkServerAddress();

    QTime scheduledTime() const { return m_scheduledTime; }
    const QList<SyncRequest> &queue() const { return m_queue; }
    const QList<SyncRequest> &inProgress() const { return m_inProgress; }
    const QList<SyncRequest> &synced() const { return m_synced; }
    const QList<SyncRequest> &failed() const { return m_failed; }
    const QList<SyncRequest> &buildFailed() const { return m_buildFailed; }
    const QList<SyncRequest> &lost() const { return m_lost; }
    const QList<SyncRequest> &timedOut() const { return m_timedOut; }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    NodeController *nodes() const;
    ControllerSyncDialog *dialog() const;
    void deleteDialog();
    void readScheduledTime();
    // Saves the show arrays; false (after the box) when one could not be written.
    bool saveShowArrays(const QString &commonFolder);
    void prepareFolders();
    bool zsyncFolder(const QString &folder, const QStringList &nameFilters, const QString &targetPrefix);
    bool nodeMatches(const NodeKey &node, const QUuid &project, quint32 revision) const;
    void sendNextRequest();
    // Sends while there are free slots, and finishes the run once nothing is left to wait for.
    void fillSlots();
    bool runFinished() const;
    void finishRun();
    // The node went offline or lost its connection: its request in progress is lost.
    void onNodeGone(const NodeKey &node);
    // The node's state changed: a request in progress whose connection broke is lost, and a lost
    // one whose node is back is queued again.
    void onNodeChanged(const NodeKey &node);
    void loseRequest(int inProgressIndex);
    void timeOutRequest(int inProgressIndex);
    void followStalls();
    bool nodeCanSync(const SyncRequest &request) const;
    static void showFilesFailed();

    NodeController *m_nodes;
    DialogFactory m_dialogFactory;
    Clock m_clock;
    QList<SyncRequest> m_queue;
    QList<SyncRequest> m_inProgress;
    QList<SyncRequest> m_synced;
    QList<SyncRequest> m_failed;
    QList<SyncRequest> m_buildFailed;
    QList<SyncRequest> m_lost;
    QList<SyncRequest> m_timedOut;
    // Set when the run finished (all reported), cleared when it started or took a controller back.
    bool m_finished = true;
    int m_stallTimeout = defaultStallTimeout;
    QTimer m_stallTimer;
    int m_pollTimer = noTimer;
    QDateTime m_lastTick;
    QTime m_scheduledTime;
    QUrl m_serverBaseUrl;
    QPointer<QObject> m_dialogObject;
    ControllerSyncDialog *m_dialog = nullptr;
    QString m_contentFolder;
};
