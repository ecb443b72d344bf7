#pragma once

#include <QStringList>

#include <functional>

class NodeKey;
class QObject;
class QString;
class QTime;

// The window of one sync run, as ControllerSyncManager drives it. The dialog itself lives above
// the widget libraries and implements this; the manager creates one per run through the factory
// the application installs, and tests install a double.
//
// The object behind asObject() owns the dialog: the manager deletes it later (deleteLater) once
// the run is activated or cancelled, and stops talking to it as soon as it is destroyed by
// anyone else (its own Close button). GUI thread only.
class ControllerSyncDialog
{
public:
    // Status codes of a controller's row.
    enum NodeState { Syncing = 8, SyncFailed = 9, SyncTimedOut = 10, SyncComplete = 11 };

    virtual ~ControllerSyncDialog();

    virtual QObject *asObject() = 0;
    // The manager's reactions to the dialog's "Start new programming" and "Cancel" buttons.
    virtual void setActions(std::function<void()> activate, std::function<void()> cancel) = 0;
    // Application modal, and shown.
    virtual void showModal() = 0;
    virtual void setScheduledTime(const QTime &time) = 0;
    virtual void setStatusText(const QString &text) = 0;
    // Waits, processing events, until the playlist builder's queue is empty; false when the user
    // cancelled the wait.
    virtual bool waitForBackgroundTasks() = 0;
    virtual void setNodeState(const NodeKey &node, int state) = 0;
    // The files whose build failed, shown in the controller's row beside "Sync failed".
    virtual void setNodeFailedFiles(const NodeKey &node, const QStringList &files) = 0;
    // "Sync failed" for a controller the run lost, with the reason the Issues tab lists under
    // its name; the reason goes when the controller syncs again.
    virtual void setNodeFailed(const NodeKey &node, const QString &reason) = 0;
    // "Sync timed out" for a controller whose sync stalled, with the reason as above.
    virtual void setNodeTimedOut(const NodeKey &node, const QString &reason) = 0;
    // "%1 of %2 controllers synced", and the buttons of a finished run.
    virtual void showSyncFinished(unsigned synced) = 0;
    // The buttons of a run in progress again: a lost controller came back.
    virtual void showSyncRunning() = 0;
    // Whether "activate as soon as everything has been sent" is on (preference 8).
    virtual bool activatesAtSend() const = 0;
};
