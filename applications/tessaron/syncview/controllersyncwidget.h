#pragma once

#include "gui_kit/translatablewidget.h"
#include "sync/controllersyncdialog.h"
#include "syncview/gatededitor.h"

#include <QDialog>
#include <QTime>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class ActionCheckBox;
class CommandButton;
class ControllerSyncModel;
class NodeController;
class OrvikTabBar;
class OrvikTabBarModel;
class ProgressOverlayWidget;
class QAction;
class QCheckBox;
class QLabel;
class QListView;
class QSortFilterProxyModel;
class QStandardItemModel;
class QStackedWidget;
class QTableView;
class QTimeEdit;
class TypedTimeEdit;

namespace Vesk {
class AbstractIssueTracker;
}

// The window of one sync run: the controllers of the location with their state and progress on
// one page, the location's issues on the other, and the buttons of the run. The sync manager
// drives it through ControllerSyncDialog; the rows are fixed when it is built.
//
// While a run is in progress Escape is ignored, and a close request from the window system asks
// whether to stop the run (as Cancel does); once the manager shows the finished run, Escape and
// the window's close act as "Close", which deletes the dialog.
// The scheduled-time field writes the schedule preference through a GatedEditor, once per
// 2000 ms burst of edits, so that stepping the time does not write every step. GUI thread only.
class ControllerSyncWidget : public TranslatableWidget<QDialog, Ui::NoForm>, public ControllerSyncDialog
{
    Q_OBJECT

public:
    // The model is the dialog's; nodes and tracker may be null (no progress reports, no issues).
    ControllerSyncWidget(QWidget *parent, ControllerSyncModel *model, NodeController *nodes,
                         Vesk::AbstractIssueTracker *tracker);
    // The rows of the open location, states from nodes.
    ControllerSyncWidget(QWidget *parent, NodeController *nodes, Vesk::AbstractIssueTracker *tracker);
    ~ControllerSyncWidget() override;

    QObject *asObject() override { return this; }
    void setActions(std::function<void()> activate, std::function<void()> cancel) override;
    void showModal() override;
    void setScheduledTime(const QTime &time) override;
    void setStatusText(const QString &text) override;
    bool waitForBackgroundTasks() override;
    void setNodeState(const NodeKey &node, int state) override;
    void setNodeFailedFiles(const NodeKey &node, const QStringList &files) override;
    void setNodeFailed(const NodeKey &node, const QString &reason) override;
    void setNodeTimedOut(const NodeKey &node, const QString &reason) override;
    void showSyncFinished(unsigned synced) override;
    void showSyncRunning() override;
    bool activatesAtSend() const override;

    ControllerSyncModel *model() const { return m_model; }
    GatedEditor<unsigned, QTime> &timeEditor() { return m_timeEditor; }
    // 600 x 400, taller where the screen has room for more rows: every row of a site in view.
    QSize sizeHint() const override;

Q_SIGNALS:
    void activateClicked();
    void cancelClicked();

public Q_SLOTS:
    void reject() override;

protected:
    void retranslate() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    void setUpTable();
    void setUpPreferences();
    void onAtTimeToggled(bool checked);
    void updateOverlay();
    void recheckIssues();
    void addRunIssue(const NodeKey &node, const QString &reason);
    // The finished run's order (not synced first) and the line naming those not synced.
    void showNotSynced();

    ControllerSyncModel *m_model;
    GatedEditor<unsigned, QTime> m_timeEditor;
    OrvikTabBarModel *m_tabModel = nullptr;
    ProgressOverlayWidget *m_overlay = nullptr;
    QTimer m_overlayTimer;
    int m_waitTotal = 0;
    // Shared with a running wait, which may outlive the dialog: deleting the dialog sets it.
    std::shared_ptr<std::atomic_bool> m_cancelWait = std::make_shared<std::atomic_bool>(false);
    bool m_finished = false;
    Vesk::AbstractIssueTracker *m_tracker;
    // The controllers this run lost, listed on the Issues tab before the location's issues.
    QStandardItemModel *m_runIssues = nullptr;
    QAction *m_atSendAction = nullptr;

    OrvikTabBar *tabBar = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QLabel *statusLabel = nullptr;
    QLabel *notSyncedLabel = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QTableView *controllerTable = nullptr;
    QCheckBox *scheduleTimeEdit = nullptr;
    TypedTimeEdit *loadTimeEdit = nullptr;
    ActionCheckBox *autoLoadEdit = nullptr;
    CommandButton *activateButton = nullptr;
    CommandButton *cancelButton = nullptr;
    QListView *issuesList = nullptr;
    CommandButton *closeButton = nullptr;
};
