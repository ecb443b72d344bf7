/*
 * Builds the window of a sync run and turns the sync manager's calls into what it shows. Reports
 * per controller go into the model, which the table shows through a sorting proxy, while reasons
 * for failures go into a separate list placed above the tracker's issues. Button clicks leave as
 * signals, which setActions ties to the manager's callbacks. m_finished splits the life of the
 * window in two: showSyncRunning and showSyncFinished set it, and it decides which buttons show,
 * how closing acts and whether a late report refreshes the list of controllers not synced.
 */
#include "syncview/controllersyncwidget.h"

#include "shellwidgets/issuesdelegate.h"
#include "shellwidgets/veskpreferences.h"
#include "gui_kit/actioncheckbox.h"
#include "gui_kit/typedtimeedit.h"
#include "gui_kit/commandbutton.h"
#include "gui_kit/orviktabbar.h"
#include "gui_kit/orviktabbarmodel.h"
#include "gui_kit/progressoverlaywidget.h"
#include "location/utilityconstants.h"
#include "model/abstractissuetracker.h"
#include "model/issuesmodel.h"
#include "model/playlistbuilderinterface.h"
#include "model/showdatabaselayout.h"
#include "syncview/controllersyncdelegate.h"
#include "syncview/controllersyncmodel.h"
#include "sync/controllersyncmanager.h"

#include "utils/missingservice.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QConcatenateTablesProxyModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used both as tab number and as index into the stacked widget, so buildForm has to add tabs and
// pages in this order.
enum Page { ControllerPage = 0, IssuePage = 1 };

} // namespace

ControllerSyncWidget::ControllerSyncWidget(QWidget *parent, ControllerSyncModel *model, NodeController *nodes,
                                           Vesk::AbstractIssueTracker *tracker)
    : TranslatableWidget(parent, UtilityConstants::dialogWindowFlags() & ~Qt::WindowCloseButtonHint)
    , m_model(model)
    , m_tracker(tracker)
{
    // Takes ownership, so a model handed in by the caller is deleted with the dialog.
    m_model->setParent(this);
    m_model->followProgress(nodes);
    buildForm();
    setUpTable();
    setUpPreferences();

    m_overlay = new ProgressOverlayWidget(this);
    // Sets the flag that waitForBackgroundTasks handed to the builder. The wait itself then
    // returns and reports the cancel to its caller.
    connect(m_overlay, &ProgressOverlayWidget::canceled, this, [this] { *m_cancelWait = true; });
    // The queue is polled twice a second, and only during a wait, which starts and stops this
    // timer.
    m_overlayTimer.setInterval(500);
    connect(&m_overlayTimer, &QTimer::timeout, this, &ControllerSyncWidget::updateOverlay);
    // Comes last because it writes to the tab model and the action, which are null until buildForm
    // and setUpPreferences have run.
    retranslate();
}

ControllerSyncWidget::ControllerSyncWidget(QWidget *parent, NodeController *nodes,
                                           Vesk::AbstractIssueTracker *tracker)
    : ControllerSyncWidget(parent, new ControllerSyncModel(ControllerSyncModel::locationRows(nodes)), nodes, tracker)
{
}

ControllerSyncWidget::~ControllerSyncWidget()
{
    *m_cancelWait = true;
}

void ControllerSyncWidget::buildForm()
{
    setObjectName(QStringLiteral("ControllerSyncWidget"));
    auto *verticalLayout = new QVBoxLayout(this);
    // The style's margins are read before they are zeroed: the tab bar runs to the window's edges
    // and the inner layout gets the margins instead.
    const QMargins margins = verticalLayout->contentsMargins();
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    tabBar = new OrvikTabBar(this);
    tabBar->setObjectName(QStringLiteral("tabBar"));
    verticalLayout->addWidget(tabBar);
    auto *verticalLayout_4 = new QVBoxLayout;
    verticalLayout_4->setContentsMargins(margins);
    verticalLayout->addLayout(verticalLayout_4);

    stackedWidget = new QStackedWidget(this);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    auto *controllerPage = new QWidget(stackedWidget);
    controllerPage->setObjectName(QStringLiteral("controllerPage"));
    auto *verticalLayout_2 = new QVBoxLayout(controllerPage);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    statusLabel = new QLabel(controllerPage);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setAlignment(Qt::AlignCenter);
    verticalLayout_2->addWidget(statusLabel);
    notSyncedLabel = new QLabel(controllerPage);
    notSyncedLabel->setObjectName(QStringLiteral("notSyncedLabel"));
    notSyncedLabel->setAlignment(Qt::AlignCenter);
    notSyncedLabel->setWordWrap(true);
    notSyncedLabel->hide();
    verticalLayout_2->addWidget(notSyncedLabel);
    verticalLayout_2->addSpacerItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    controllerTable = new QTableView(controllerPage);
    controllerTable->setObjectName(QStringLiteral("controllerTable"));
    // The rows take what room there is; the buttons keep their own height.
    verticalLayout_2->addWidget(controllerTable, 1);
    auto *horizontalLayout = new QHBoxLayout;
    scheduleTimeEdit = new QCheckBox(controllerPage);
    scheduleTimeEdit->setObjectName(QStringLiteral("scheduleTimeEdit"));
    horizontalLayout->addWidget(scheduleTimeEdit);
    loadTimeEdit = new TypedTimeEdit(TypedTimeEdit::Mode::Clock, controllerPage);
    // The field's own "hh:mm:ss", as the schedule dialog's times: the locale's short time reads
    // "上午12:00" in 中文 and drops the seconds in most others.
    loadTimeEdit->setObjectName(QStringLiteral("loadTimeEdit"));
    horizontalLayout->addWidget(loadTimeEdit);
    horizontalLayout->addSpacerItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_2->addLayout(horizontalLayout);
    autoLoadEdit = new ActionCheckBox(controllerPage);
    autoLoadEdit->setObjectName(QStringLiteral("autoLoadEdit"));
    verticalLayout_2->addWidget(autoLoadEdit);
    activateButton = new CommandButton(controllerPage);
    activateButton->setObjectName(QStringLiteral("activateButton"));
    verticalLayout_2->addWidget(activateButton);
    cancelButton = new CommandButton(controllerPage);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    verticalLayout_2->addWidget(cancelButton);
    stackedWidget->addWidget(controllerPage);

    auto *issuePage = new QWidget(stackedWidget);
    issuePage->setObjectName(QStringLiteral("issuePage"));
    auto *verticalLayout_3 = new QVBoxLayout(issuePage);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    issuesList = new QListView(issuePage);
    issuesList->setObjectName(QStringLiteral("issuesList"));
    verticalLayout_3->addWidget(issuesList);
    stackedWidget->addWidget(issuePage);
    verticalLayout_4->addWidget(stackedWidget);

    closeButton = new CommandButton(this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    verticalLayout_4->addWidget(closeButton);
    // Starts in the layout of a running run: Cancel is visible, and these two wait for
    // showSyncFinished.
    activateButton->hide();
    closeButton->hide();

    m_tabModel = new OrvikTabBarModel(this);
    m_tabModel->addTab(QString());
    m_tabModel->addTab(QString());
    // No tab is chosen until showModal picks one. The page stack is connected only afterwards, so
    // this -1 is not passed on to it.
    m_tabModel->setCurrentIndex(-1);
    tabBar->setModel(m_tabModel);
    connect(m_tabModel, &OrvikTabBarModel::currentChanged, stackedWidget, &QStackedWidget::setCurrentIndex);

    // One column from the start: the concatenation shows only the columns all its models have.
    m_runIssues = new QStandardItemModel(0, 1, this);
    auto *issues = new QConcatenateTablesProxyModel(this);
    issues->addSourceModel(m_runIssues);
    // Without a tracker the list still works and holds just the failures of this run.
    if (m_tracker)
        issues->addSourceModel(m_tracker->model());
    issuesList->setModel(issues);
    issuesList->setItemDelegate(new IssuesDelegate(issuesList));
    issuesList->setSelectionMode(QAbstractItemView::NoSelection);

    QFont font = statusLabel->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    statusLabel->setFont(font);
    QPalette palette = statusLabel->palette();
    palette.setColor(QPalette::All, QPalette::WindowText, QColor(0, 128, 255));
    statusLabel->setPalette(palette);

    connect(activateButton, &QPushButton::clicked, this, &ControllerSyncWidget::activateClicked);
    connect(cancelButton, &QPushButton::clicked, this, &ControllerSyncWidget::cancelClicked);
    // Close only deletes the dialog and does not emit cancelClicked, so the cancel callback does
    // not run.
    connect(closeButton, &QPushButton::clicked, this, &QObject::deleteLater);
}

void ControllerSyncWidget::setUpTable()
{
    // Kept as a member because the order can change without a signal from the model; showNotSynced
    // and showSyncRunning then have to call invalidate().
    auto *proxy = m_proxy = new QSortFilterProxyModel(this);
    proxy->setSourceModel(m_model);
    proxy->setSortRole(ControllerSyncModel::SortRole);
    // Rows move by themselves when the model reports changed data, for example when sorted by
    // status during a run.
    proxy->setDynamicSortFilter(true);
    proxy->sort(0, Qt::AscendingOrder);
    controllerTable->setItemDelegateForColumn(ControllerSyncModel::StatusColumn,
                                              new ControllerSyncDelegate(controllerTable));
    controllerTable->setSelectionMode(QAbstractItemView::NoSelection);
    controllerTable->setModel(proxy);
    controllerTable->setSortingEnabled(true);
    // Enabling sorting sorts at once by whatever the header's indicator says, so the ascending
    // order by name has to be asked for after it.
    controllerTable->sortByColumn(0, Qt::AscendingOrder);
    QHeaderView *header = controllerTable->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
}

void ControllerSyncWidget::setUpPreferences()
{
    VeskPreferences *preferences = VeskPreferences::instance();
    const bool atTime = preferences->value(VeskPreferences::SyncAtTime).toBool();
    scheduleTimeEdit->setChecked(atTime);
    loadTimeEdit->setEnabled(atTime);
    // Filled before timeChanged is connected below; otherwise opening the dialog would count as an
    // edit and write the time back.
    loadTimeEdit->setTime(preferences->value(VeskPreferences::SyncScheduleTime).toTime());

    m_atSendAction = new QAction(this);
    m_atSendAction->setCheckable(true);
    m_atSendAction->setChecked(preferences->value(VeskPreferences::SyncAtSend).toBool());
    connect(m_atSendAction, &QAction::toggled, this,
            [](bool checked) { VeskPreferences::instance()->setValue(VeskPreferences::SyncAtSend, checked); });
    autoLoadEdit->setShowActionText(true);
    autoLoadEdit->setAction(m_atSendAction);

    // Connected after the box has its stored value, since the slot writes the preference and moves
    // the focus.
    connect(scheduleTimeEdit, &QCheckBox::toggled, this, &ControllerSyncWidget::onAtTimeToggled);
    // The key is the same 0 for each edit, so the editor never sees a key change and a burst is
    // ended by the delay alone.
    connect(loadTimeEdit, &QTimeEdit::timeChanged, this, [this](const QTime &time) { m_timeEditor.edit(0, time); });
    // With edits at 0, 0.5 and 1.5 s, the timer started by the first one fires at 2 s and writes
    // the third value once.
    m_timeEditor.delay = 2000;
    // Captures nothing of the dialog. That matters because the editor's destructor commits a
    // pending time, so closing within the delay still saves it, at a point where the dialog is
    // already being torn down.
    m_timeEditor.setter = [](unsigned, const QTime &time, unsigned) {
        VeskPreferences::instance()->setValue(VeskPreferences::SyncScheduleTime, time);
    };
}

void ControllerSyncWidget::retranslate()
{
    setWindowTitle(tr("Controller Sync"));
    m_tabModel->setTabText(ControllerPage, tr("Controllers"));
    m_tabModel->setTabText(IssuePage, tr("Issues"));
    // Has to be set before the accessible name of the time field, which copies this text.
    scheduleTimeEdit->setText(tr("Start new programming at"));
    // The check box stands for the time beside it as its label.
    loadTimeEdit->setAccessibleName(scheduleTimeEdit->text());
    controllerTable->setAccessibleName(tr("Controllers"));
    issuesList->setAccessibleName(tr("Issues"));
    activateButton->setText(tr("Start new programming"));
    activateButton->setDescription(tr("Instruct controllers to load and run the new data."));
    cancelButton->setText(tr("Cancel"));
    cancelButton->setDescription(tr("Stop syncing data to the controllers"));
    closeButton->setText(tr("Close"));
    closeButton->setDescription(tr("Close the dialog without loading the new data on the controllers."));
    m_atSendAction->setText(tr("Start new programming as soon as all data has been sent"));
}

// Reached when the user toggles the box; setScheduledTime blocks the signal, so it neither writes
// the preference nor takes the focus.
void ControllerSyncWidget::onAtTimeToggled(bool checked)
{
    loadTimeEdit->setEnabled(checked);
    VeskPreferences::instance()->setValue(VeskPreferences::SyncAtTime, checked);
    if (checked)
        loadTimeEdit->setFocus();
}

// Either function may be empty, in which case its signal does nothing. Each call adds connections
// and removes none, so after a second call both sets would run.
void ControllerSyncWidget::setActions(std::function<void()> activate, std::function<void()> cancel)
{
    connect(this, &ControllerSyncWidget::activateClicked, this, [activate] {
        if (activate)
            activate();
    });
    connect(this, &ControllerSyncWidget::cancelClicked, this, [cancel] {
        if (cancel)
            cancel();
    });
}

void ControllerSyncWidget::showModal()
{
    bool hasIssues = false;
    if (m_tracker) {
        m_tracker->flush();
        hasIssues = !m_tracker->entries().empty();
    }
    m_tabModel->setCurrentIndex(hasIssues ? IssuePage : ControllerPage);
    // Set before show(), as a change of modality has no effect on a window that is already
    // visible.
    setWindowModality(Qt::ApplicationModal);
    // Shown at its own size hint, not at the two thirds of the screen a window gets at most.
    resize(sizeHint());
    // Returns at once, unlike exec(), so the caller goes on to drive the run while the dialog is
    // open.
    show();
}

// Shows a time without storing it. An invalid time unticks the box and leaves the field's last
// time in place, greyed out.
void ControllerSyncWidget::setScheduledTime(const QTime &time)
{
    const QSignalBlocker blockCheck(scheduleTimeEdit);
    const QSignalBlocker blockTime(loadTimeEdit);
    if (time.isValid())
        loadTimeEdit->setTime(time);
    scheduleTimeEdit->setChecked(time.isValid());
    // Done by hand because the blocked toggled signal does not reach onAtTimeToggled.
    loadTimeEdit->setEnabled(time.isValid());
}

void ControllerSyncWidget::setStatusText(const QString &text)
{
    statusLabel->setText(text);
}

// Returns true when the builder's queue was empty or the wait ended without a cancel. After false
// the dialog may already be deleted, so the caller has to check before using it again.
bool ControllerSyncWidget::waitForBackgroundTasks()
{
    *m_cancelWait = false;
    PlaylistBuilderInterface *builder = PlaylistBuilderInterface::instance();
    if (!builder)
        STRELL_MISSING_SERVICE("PlaylistBuilderInterface");
    // A missing builder counts as an empty queue, so the run goes on without waiting.
    m_waitTotal = builder ? builder->queueSize() : 0;
    if (m_waitTotal <= 0) {
        recheckIssues();
        return true;
    }
    m_overlay->setCancelVisible(true);
    m_overlay->setText(tr("Waiting for background tasks to finish..."), QString());
    m_overlay->setProgress(0, quint64(m_waitTotal));
    m_overlayTimer.start();
    // The wait runs the event loop, where the run can be cancelled and the dialog deleted.
    const std::shared_ptr<std::atomic_bool> cancel = m_cancelWait;
    // Turns null if the dialog is deleted during the wait. Until it has been checked, no member
    // may be touched, which is why the flag is held in a local copy too.
    const QPointer<ControllerSyncWidget> self(this);
    builder->waitUntilIdle(cancel.get());
    if (!self)
        return false;
    m_overlayTimer.stop();
    m_overlay->setProgress(1, 1);
    if (*cancel)
        return false;
    recheckIssues();
    return true;
}

void ControllerSyncWidget::recheckIssues()
{
    // The builds just finished may have failed since the playlists were last checked.
    if (m_tracker)
        m_tracker->recheck(Vesk::ShowArray::Playlist);
}

void ControllerSyncWidget::updateOverlay()
{
    const PlaylistBuilderInterface *builder = PlaylistBuilderInterface::instance();
    // Bounded by the starting size, as jobs may be added during the wait. Of 8 jobs with 3 left it
    // shows 5 done; if the queue grows to 10, left stays 8 and the unsigned difference is 0
    // instead of wrapping round.
    const int left = builder ? qBound(0, builder->queueSize(), m_waitTotal) : 0;
    m_overlay->setProgress(quint64(m_waitTotal - left), quint64(m_waitTotal));
}

void ControllerSyncWidget::setNodeState(const NodeKey &node, int state)
{
    m_model->setState(node, state);
    // A controller that reported success after the run had finished.
    if (m_finished)
        showNotSynced();
    // A controller that moves on from a failure loses its lines on the Issues tab. They are found
    // by name, the only mark addRunIssue puts on them.
    if (state != SyncFailed && state != SyncTimedOut) {
        const QString name = m_model->nameOf(node);
        // Runs backwards so that removing a row does not shift those still to be checked.
        for (int row = m_runIssues->rowCount() - 1; row >= 0; --row) {
            if (m_runIssues->item(row)->data(Vesk::IssuesModel::NameRole).toString() == name)
                m_runIssues->removeRow(row);
        }
    }
}

// The state goes first; a failed state keeps earlier lines, so repeated failures of one controller
// add up in the list.
void ControllerSyncWidget::setNodeFailed(const NodeKey &node, const QString &reason)
{
    setNodeState(node, SyncFailed);
    addRunIssue(node, reason);
}

void ControllerSyncWidget::setNodeTimedOut(const NodeKey &node, const QString &reason)
{
    setNodeState(node, SyncTimedOut);
    addRunIssue(node, reason);
}

void ControllerSyncWidget::addRunIssue(const NodeKey &node, const QString &reason)
{
    const QString name = m_model->nameOf(node);
    // A key without a row has no name, and its failure is dropped.
    if (name.isEmpty())
        return;
    auto *item = new QStandardItem(reason);
    item->setData(name, Vesk::IssuesModel::NameRole);
    item->setEditable(false);
    m_runIssues->appendRow(item);
}

void ControllerSyncWidget::setNodeFailedFiles(const NodeKey &node, const QStringList &files)
{
    m_model->setFailedFiles(node, files);
}

QSize ControllerSyncWidget::sizeHint() const
{
    QSize size(600, 400);
    // What the dialog needs besides the table, and the table with every row.
    const int others = layout()->sizeHint().height() - controllerTable->sizeHint().height();
    // The full height of the table without vertical scrolling, with space for the horizontal
    // scroll bar whether or not it shows.
    const int rows = controllerTable->verticalHeader()->length() + controllerTable->horizontalHeader()->sizeHint().height()
        + 2 * controllerTable->frameWidth() + controllerTable->horizontalScrollBar()->sizeHint().height();
    const QWidget *anchor = parentWidget() ? parentWidget() : this;
    const QScreen *screen = anchor->screen();
    // The window frame and a panel keep some of the screen.
    const int room = screen ? screen->availableGeometry().height() * 9 / 10 : size.height();
    // With 250 px of other widgets and 900 px of room, a table of 480 px gives 730, one of 1200 px
    // is cut to 900, and one of 80 px gives 330, raised to 400.
    size.setHeight(std::max(size.height(), std::min(others + rows, room)));
    return size;
}

void ControllerSyncWidget::showNotSynced()
{
    m_model->setNotSyncedFirst(true);
    // Changing the flag emits nothing from the model, so the proxy has to be told to sort again.
    m_proxy->invalidate();
    QStringList names;
    for (const ControllerSyncModel::Row &row : m_model->rows()) {
        if (row.state != ControllerSyncModel::Complete)
            names << row.name;
    }
    notSyncedLabel->setText(tr("Not synced: %1").arg(names.join(QStringLiteral(", "))));
    notSyncedLabel->setVisible(!names.isEmpty());
}

void ControllerSyncWidget::showSyncFinished(unsigned synced)
{
    m_finished = true;
    showNotSynced();
    statusLabel->setText(tr("%1 of %2 controllers synced").arg(synced).arg(m_model->rowCount()));
    // With nothing synced the button is shown but disabled, as there is no new data to switch to.
    activateButton->setEnabled(synced > 0);
    activateButton->show();
    // Start new programming is on the Controllers tab: a run that can be switched over says so
    // wherever the user was looking.
    if (synced > 0)
        m_tabModel->setCurrentIndex(ControllerPage);
    closeButton->show();
    autoLoadEdit->hide();
    cancelButton->hide();
}

// Undoes showSyncFinished for another run in the same dialog. Lines on the Issues tab stay until
// setNodeState clears them controller by controller.
void ControllerSyncWidget::showSyncRunning()
{
    m_finished = false;
    m_model->setNotSyncedFirst(false);
    m_proxy->invalidate();
    notSyncedLabel->hide();
    activateButton->hide();
    closeButton->hide();
    autoLoadEdit->show();
    cancelButton->show();
}

bool ControllerSyncWidget::activatesAtSend() const
{
    return autoLoadEdit->isChecked();
}

void ControllerSyncWidget::closeEvent(QCloseEvent *event)
{
    // Deleted, never only hidden: the manager tells a gone dialog from one still open.
    event->ignore();
    // The second look at m_finished comes after the question was answered: the run may have
    // finished meanwhile, and then there is nothing left to cancel.
    if (m_finished)
        deleteLater();
    else if (ControllerSyncManager::confirmStop(this) && !m_finished)
        Q_EMIT cancelClicked();
}

// QDialog sends Escape here. The base version is not called, so the dialog is neither hidden nor
// reported as rejected.
void ControllerSyncWidget::reject()
{
    // A run in progress is stopped with Cancel, never by closing its window.
    if (m_finished)
        deleteLater();
}
