/*
 * Builds the controller table, the empty page and the header bar, and keeps them in step with the
 * location, the selection and the access level. Changes of the project array go to both models and
 * then decide which page shows. Changes of the selection or of table data are collected into
 * m_selection, from which updateActions enables the actions. Header changes by the user are
 * written to the stored view state, and restoreViewState applies that state to the header. The
 * flags m_restoring and m_writing keep these two directions from triggering each other.
 */
#include "controllers/projectsviewwidget.h"

#include "controllers/controllerdelegate.h"
#include "controllers/controllerpasswords.h"
#include "controllers/nodeloginwidget.h"
#include "controllers/projectmanagementwidget.h"
#include "controllers/projectmodel.h"
#include "controllers/projectviewcolumns.h"
#include "controllers/webinterfacelink.h"

#include "commands/deletedraftelprojectscommand.h"
#include "commands/importdraftelprojectscommand.h"
#include "commands/undocontroller.h"
#include "controllertable/controllermodel.h"
#include "gui_kit/actiongrouplabel.h"
#include "gui_kit/actiontooltip.h"
#include "gui_kit/elidedlabel.h"
#include "gui_kit/popoverwidgetaction.h"
#include "gui_kit/screenscaling.h"
#include "model/project.h"
#include "model/projectviewstate.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"
#include "network/nodecontroller.h"

#include "archive/arraychangesignal.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "archive/objectchangesignal.h"
#include "notifications/notificationcontroller.h"
#include "streams/productconstants.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <utility>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QKeySequence manageShortcut(Qt::CTRL + Qt::Key_G);

Archive::ObjectPtr<Vesk::ProjectViewState> storedViewState()
{
    // With no default database there is nothing to look up. The callers take a null pointer as no
    // remembered state and leave the header and the database alone.
    if (Archive::defaultDatabase() < 0)
        return {};
    return Archive::findObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::ProjectViewState, 0);
}

} // namespace

ProjectsViewWidget::ProjectsViewWidget(QAction *syncAction, bool developerMode, QWidget *parent,
                                       NodeController *nodes)
    : TranslatableWidget(parent)
    , m_nodeController(nodes)
    , m_projects(new ProjectModel(this))
    , m_controllers(new ControllerModel(this, nodes))
    , m_proxy(new QSortFilterProxyModel(this))
{
    m_proxy->setSourceModel(m_controllers);
    // The actions must exist before the pages and the bar: the empty page's button takes m_load as
    // its default action, and the bar is filled with the others.
    createActions(developerMode);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tablePage = createTablePage();
    m_emptyPage = createEmptyPage();
    layout->addWidget(m_tablePage, 1);
    layout->addWidget(m_emptyPage, 1);

    // The bar has no parent here because the main window places it. m_toolBar is a QPointer, so it
    // turns null if the bar is deleted elsewhere, and the delete in the destructor then does
    // nothing.
    m_toolBar = new QToolBar;
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_header = new ActionGroupLabel(QString(), m_toolBar);
    m_toolBar->addWidget(m_header);
    m_toolBar->addAction(m_load);
    m_toolBar->addAction(m_delete);
    m_toolBar->addAction(m_manage);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_login);
    m_toolBar->addAction(m_webInterface);
    if (syncAction)
        m_toolBar->addAction(syncAction);

    m_listenerId = NotificationController::addListener(
        [this](int id, NotificationController::SignalType, void *) {
            if (id == ControllerModel::controllerStatusNotificationId())
                updateStatusRow();
        },
        this);

    updatePages();
    // Picks up a status that was posted before the listener was added.
    updateStatusRow();
    retranslate();
}

ProjectsViewWidget::~ProjectsViewWidget()
{
    // The listener's lambda captures this, so it has to be gone before the object is taken apart.
    NotificationController::removeListener(m_listenerId);
    disconnectNodeController();
    // The children outlive this part of the object: nothing of theirs may call back into it.
    disconnect(m_proxy, nullptr, this, nullptr);
    disconnect(m_table->selectionModel(), nullptr, this, nullptr);
    disconnect(m_table->horizontalHeader(), nullptr, this, nullptr);
    // The main window may have taken the bar and deleted it already.
    delete m_toolBar.data();
}

void ProjectsViewWidget::createActions(bool developerMode)
{
    m_load = new QAction(this);
    m_load->setObjectName(QStringLiteral("loadAction"));
    connect(m_load, &QAction::triggered, this, &ProjectsViewWidget::loadProjects);
    m_delete = new QAction(this);
    m_delete->setObjectName(QStringLiteral("deleteAction"));
    m_delete->setEnabled(false);
    connect(m_delete, &QAction::triggered, this, &ProjectsViewWidget::deleteProjects);
    m_login = new QAction(this);
    m_login->setObjectName(QStringLiteral("loginAction"));
    m_login->setEnabled(false);
    connect(m_login, &QAction::triggered, this, &ProjectsViewWidget::login);
    m_webInterface = new QAction(this);
    m_webInterface->setObjectName(QStringLiteral("webInterfaceAction"));
    m_webInterface->setEnabled(false);
    connect(m_webInterface, &QAction::triggered, this, &ProjectsViewWidget::openWebInterface);

    // The popover works on the same ProjectModel that this view fills, updates and clears, so the
    // view needs no separate calls to keep its list current.
    m_management = new ProjectManagementWidget(m_projects, this);
    m_management->hide();
    m_manage = new PopoverWidgetAction(m_management, this);
    m_manage->setObjectName(QStringLiteral("manageProjectsAction"));
    m_manage->setEnabled(false);
    auto *manageShortcutKey = new QShortcut(manageShortcut, this);
    // The shortcut reacts only while the view or one of its children has the focus.
    manageShortcutKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(manageShortcutKey, &QShortcut::activated, this, [this] {
        // The popover opens in the bar, which may have been deleted by its new owner.
        if (m_toolBar)
            m_manage->showPopoverIn(m_toolBar);
    });

    if (developerMode) {
        // Lets a developer try out the crash hand-over on a running program.
        m_developer = new QAction(this);
        m_developer->setObjectName(QStringLiteral("developerCrashAction"));
        m_developer->setShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::ALT + Qt::Key_Q));
        m_developer->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(m_developer, &QAction::triggered, this, [] { qFatal("Crash requested from the projects view"); });
        // The action sits in no bar or menu, so its shortcut works only because the action is
        // added to the view itself.
        addAction(m_developer);
    }
}

QWidget *ProjectsViewWidget::createTablePage()
{
    m_iconLabel = new QLabel;
    // While there is no icon, the ignored horizontal policy gives the label's width to the status
    // text, and the retained size keeps its height in the row. updateStatusRow switches between
    // the two policies along with the visibility.
    m_noIconPolicy = QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_noIconPolicy.setRetainSizeWhenHidden(true);
    m_iconPolicy = QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_iconLabel->setSizePolicy(m_noIconPolicy);
    m_iconLabel->hide();
    m_statusLabel = new ElidedLabel;
    m_statusLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->addWidget(m_iconLabel);
    statusRow->addWidget(m_statusLabel, 1);

    m_table = new QTableView;
    m_table->setModel(m_proxy);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(ControllerModel::ProjectColumn, Qt::AscendingOrder);
    m_table->setItemDelegate(new ControllerDelegate(m_table));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Kept so that setAccessLevel can give the table its normal editing back after a read-only
    // level.
    m_editTriggers = m_table->editTriggers();
    QHeaderView *header = m_table->horizontalHeader();
    header->setSortIndicator(ControllerModel::ProjectColumn, Qt::AscendingOrder);
    header->setHighlightSections(false);
    // Connected after the default sort has been set up, so that setup does not arrive in
    // onSortIndicatorChanged as if the user had sorted.
    connect(header, &QHeaderView::sectionResized, this, &ProjectsViewWidget::onSectionResized);
    connect(header, &QHeaderView::sortIndicatorChanged, this, &ProjectsViewWidget::onSortIndicatorChanged);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(int(dpiScaled(20)));
    fitSectionsToTitles();
    // setModel creates this selection model, so the connection must come after it. Another
    // setModel call would bring a new selection model that needs connecting again.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ProjectsViewWidget::updateSelection);
    // An automatic login changes what the selected rows still need.
    connect(m_proxy, &QAbstractItemModel::dataChanged, this, &ProjectsViewWidget::updateSelection);

    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(statusRow);
    layout->addWidget(m_table, 1);
    return page;
}

QWidget *ProjectsViewWidget::createEmptyPage()
{
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("emptyLoadButton"));
    button->setAutoRaise(true);
    // The default action supplies the button's text, enabled state and click handling, so the
    // button follows m_load without code of its own.
    button->setDefaultAction(m_load);
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->addStretch();
    layout->addWidget(button, 0, Qt::AlignTop);
    layout->addStretch();
    return page;
}

QAction *ProjectsViewWidget::manageProjectsAction() const
{
    return m_manage;
}

void ProjectsViewWidget::locationOpened()
{
    m_locationOpen = true;
    m_projects->fill();
    m_controllers->populate();
    // The page is chosen by the project model's row count, so this has to follow fill().
    updatePages();
    restoreViewState();
    connectNodeController();
    updateActions();
}

void ProjectsViewWidget::locationClosed()
{
    // Cleared first: the header handlers return while no location is open, so size or sort changes
    // caused by emptying the table are not written to the state.
    m_locationOpen = false;
    disconnectNodeController();
    if (m_loginWidget)
        m_loginWidget->hide();
    m_projects->clear();
    m_controllers->clear();
    m_table->clearSelection();
    // A model reset empties a selection without emitting selectionChanged, so the summary is
    // cleared here rather than left to updateSelection.
    m_selection.clear();
    updatePages();
    updateActions();
}

void ProjectsViewWidget::onProjectsArrayChange(const Archive::ArrayChangeSignal &change)
{
    m_projects->update(change);
    m_controllers->onProjectsArrayChange(change);
    // The first project brings up the table and the removal of the last one brings back the Load
    // page, so the choice is made again after each change, once the project model has its new row
    // count.
    updatePages();
}

void ProjectsViewWidget::onProjectsArrayChange(const TypedArrayChange<Vesk::Project> &change)
{
    // The models read the change set of the commit; the typed lists hold the same entries.
    onProjectsArrayChange(untypedChange(change));
}

void ProjectsViewWidget::onViewStateChange(const Archive::ObjectChangeSignal &change)
{
    if (change.arrayId == qint32(Vesk::ShowArray::UserInterfaceState)
        && change.objectId == qint32(Vesk::FixedObject::ProjectViewState))
        restoreViewState();
}

void ProjectsViewWidget::setAccessLevel(int level)
{
    m_readOnly = level == Vesk::User::Schedule || level == Vesk::User::Override;
    if (m_readOnly) {
        // Clearing a selection emits selectionChanged, which runs updateSelection and empties
        // m_selection, so no key or project id is left over for the read-only user.
        m_table->clearSelection();
        if (m_loginWidget)
            m_loginWidget->hide();
    }
    m_table->setSelectionMode(m_readOnly ? QAbstractItemView::NoSelection : QAbstractItemView::ExtendedSelection);
    // A read-only user edits no address either.
    m_table->setEditTriggers(m_readOnly ? QAbstractItemView::NoEditTriggers : m_editTriggers);
    updateActions();
    // The title in the header bar depends on m_readOnly and has to be set again.
    retranslate();
}

void ProjectsViewWidget::retranslate()
{
    m_table->setAccessibleName(tr("Controllers"));
    const QString extension = Product::projectExtension();
    m_load->setText(tr("Load %1...").arg(extension));
    // Set explicitly, because an icon text that Qt derives from the text loses its trailing dots.
    m_load->setIconText(m_load->text());
    m_delete->setText(tr("Delete Project"));
    m_delete->setIconText(tr("Delete"));
    m_login->setText(tr("Login"));
    m_login->setIconText(tr("Login"));
    m_webInterface->setText(tr("Web Interface"));
    m_webInterface->setIconText(tr("Web Interface"));
    m_manage->setText(tr("Manage Projects..."));
    m_manage->setIconText(tr("Manage..."));
    setActionToolTip(m_manage, manageShortcut, tr("Find and edit the %1 projects").arg(Product::authoringToolName()));
    m_header->setText(m_readOnly ? tr("Project - Read Only") : tr("Project"));
    // A title in the new language can be longer than its column is wide.
    fitSectionsToTitles();
    // Project names are read from the database, so they are refreshed only while one is open. The
    // constructor also comes through here, before any location has been opened.
    if (m_locationOpen && Archive::defaultDatabase() >= 0) {
        m_projects->refreshNames();
        m_controllers->refreshNames();
        updateSelection();
    }
}

void ProjectsViewWidget::updateSelection()
{
    // selectedRows returns one proxy index per fully selected row, so a row counts once however
    // many columns it has.
    m_selection.collect(m_table->selectionModel()->selectedRows());
    updateActions();
}

void ProjectsViewWidget::updateActions()
{
    const bool hasProjects = m_projects->rowCount() > 0;
    m_load->setEnabled(!m_readOnly);
    m_manage->setEnabled(!m_readOnly && hasProjects);
    m_delete->setEnabled(m_selection.canDelete(m_readOnly));
    m_login->setEnabled(m_selection.canLogin(m_readOnly));
    const std::optional<NodeKey> key = m_selection.singleKey();
    NodeController *controller = nodes();
    // The node's entry is read anew each time, because nodeFound and nodeLost call this method
    // without any change of the selection. The order of the tests matters: key and controller are
    // dereferenced only once both are known to exist.
    m_webInterface->setEnabled(key && controller
                               && m_selection.canOpenWebInterface(m_readOnly, controller->nodeInfo(*key)));
    if (m_developer)
        m_developer->setEnabled(!m_readOnly);
}

void ProjectsViewWidget::updatePages()
{
    const bool hasProjects = m_projects->rowCount() > 0;
    m_tablePage->setVisible(hasProjects);
    m_emptyPage->setVisible(!hasProjects);
    m_table->horizontalHeader()->showSection(1);
    updateActions();
}

void ProjectsViewWidget::updateStatusRow()
{
    const std::shared_ptr<Notification> notification =
        NotificationController::notification(ControllerModel::controllerStatusNotificationId());
    // With no current notification the row keeps what it showed last.
    if (!notification)
        return;
    QIcon icon = notification->icon;
    // The notification's own icon comes first, then the icon of its type. If both are null, the
    // label is hidden.
    if (icon.isNull())
        icon = NotificationController::icon(notification->type);
    if (icon.isNull()) {
        m_iconLabel->setSizePolicy(m_noIconPolicy);
        m_iconLabel->hide();
    } else {
        const int side = int(dpiScaled(22));
        m_iconLabel->setPixmap(icon.pixmap(side, side));
        m_iconLabel->setSizePolicy(m_iconPolicy);
        m_iconLabel->show();
    }
    // The text is a callable that may be unset, so it is tested before the call.
    m_statusLabel->setText(notification->text ? notification->text() : QString());
}

void ProjectsViewWidget::connectNodeController()
{
    // Dropping the old connections first keeps a second locationOpened without a close in between
    // from connecting every signal twice.
    disconnectNodeController();
    NodeController *controller = nodes();
    if (!controller)
        return;
    m_nodeConnections << connect(controller, &NodeController::nodeFound, this, &ProjectsViewWidget::updateActions)
                      << connect(controller, &NodeController::nodeLost, this, &ProjectsViewWidget::updateActions);
}

void ProjectsViewWidget::disconnectNodeController()
{
    // Works from the stored handles, so it need not ask which node controller the connections were
    // made to.
    for (const QMetaObject::Connection &connection : qAsConst(m_nodeConnections))
        disconnect(connection);
    m_nodeConnections.clear();
}

void ProjectsViewWidget::loadProjects()
{
    if (m_readOnly)
        return;
    // The file dialog opens beside the one selected project, if there is one.
    QString startPath;
    const bitvector &ids = m_selection.projectIds();
    // The ids are distinct, so three rows of one project still count as 1. With none or several
    // projects selected, or when the lookup finds nothing, the path stays empty.
    if (ids.count() == 1) {
        const Archive::ObjectPtr<Vesk::Project> project =
            Archive::findObject(Vesk::ShowArray::Project, Archive::ObjectId(ids.find_first()), 0);
        if (project)
            startPath = project->path();
    }
    UndoController::instance()->pushIfExecutable(new ImportDraftelProjectsCommand(startPath));
}

void ProjectsViewWidget::deleteProjects()
{
    // The delete action is enabled by the row count alone, and a selected row may carry no usable
    // project id. This test keeps such a selection from pushing a command with an empty set.
    if (m_readOnly || m_selection.projectIds().none())
        return;
    // The command gets project ids, not rows: one selected controller stands for its whole
    // project, and three rows of project 5 pass the single id 5.
    UndoController::instance()->pushIfExecutable(new DeleteDraftelProjectsCommand(m_selection.projectIds()));
}

void ProjectsViewWidget::login()
{
    const std::optional<NodeKey> key = m_selection.singleKey();
    if (m_readOnly || !key)
        return;
    // The panel is created once and reused. A later login only gives it another node.
    if (!m_loginWidget) {
        m_loginWidget = new NodeLoginWidget(this);
        if (m_nodeController)
            m_loginWidget->setNodeController(m_nodeController);
        m_loginWidget->setSuccessCallback(
            [this](const NodeKey &node, const QString &password) { onPasswordAccepted(node, password); });
    }
    m_loginWidget->setNode(*key);
    m_loginWidget->show();
    m_loginWidget->raise();
}

void ProjectsViewWidget::onPasswordAccepted(const NodeKey &key, const QString &password)
{
    // The accepted login changes what the selected rows still need, so the actions are decided
    // again before the password is stored.
    updateSelection();
    ControllerPasswords::store(key, password, m_committed);
}

void ProjectsViewWidget::openWebInterface()
{
    NodeController *controller = nodes();
    if (m_readOnly || m_selection.keys().empty() || !controller)
        return;
    // The action is enabled only for exactly one key, so the first key is that controller.
    WebInterfaceLink::open(controller->nodeInfo(*m_selection.keys().begin()));
}

void ProjectsViewWidget::onSortIndicatorChanged(int column, Qt::SortOrder order)
{
    const int key = ProjectViewColumns::keyOfColumn(column);
    // Signals that come from the view's own header changes, from columns without a remembered key
    // or while no location is open are not a choice to store.
    if (m_restoring || key == 0 || !m_locationOpen)
        return;
    const Archive::ObjectPtr<Vesk::ProjectViewState> state = storedViewState();
    const bool ascending = order == Qt::AscendingOrder;
    // Compared first, so that an indicator matching the stored state causes no edit and no commit.
    if (!state || (state->sortColumn() == key && state->isSortAscending() == ascending))
        return;
    writeViewState([&](Vesk::ProjectViewState &edited) {
        edited.setSortColumn(quint16(key));
        edited.setSortAscending(ascending);
    });
}

void ProjectsViewWidget::fitSectionsToTitles()
{
    if (!m_table)
        return;
    // Only widened, and never stored: a width the user chose stays the location's.
    QHeaderView *header = m_table->horizontalHeader();
    // Resizing emits sectionResized, and the flag makes onSectionResized ignore it. The earlier
    // value is put back at the end, so a call made while m_restoring is already set does not clear
    // it too soon.
    const bool restoring = std::exchange(m_restoring, true);
    for (int column = 0; column < header->count(); ++column) {
        const int needed = header->sectionSizeHint(column);
        // A 60 pixel column whose title needs 85 grows to 85, while one of 120 stays as it is.
        if (header->sectionSize(column) < needed)
            header->resizeSection(column, needed);
    }
    m_restoring = restoring;
}

void ProjectsViewWidget::onSectionResized(int column, int, int newSize)
{
    const int key = ProjectViewColumns::keyOfColumn(column);
    if (m_restoring || key == 0 || !m_locationOpen)
        return;
    const Archive::ObjectPtr<Vesk::ProjectViewState> state = storedViewState();
    // Widths are compared in whole points, so a tiny move may store nothing: at 96 dpi both 120
    // and 121 pixels give 90 points.
    const int points = ProjectViewColumns::pointsFromPixels(newSize, dpi());
    if (!state || state->columnWidth(quint16(key)) == points)
        return;
    writeViewState([&](Vesk::ProjectViewState &edited) { edited.setColumnWidth(quint16(key), points); });
}

void ProjectsViewWidget::writeViewState(const std::function<void(Vesk::ProjectViewState &)> &change)
{
    // The commit tells the view of its own change; that must not restore what is being written.
    m_writing = true;
    // The new values are set on the object that editObject returns inside the edit. The one from
    // storedViewState is only read, to compare.
    Archive::performEdit(
        [&] {
            Archive::ObjectPtr<Vesk::ProjectViewState> edited =
                Archive::editObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::ProjectViewState, 0);
            if (edited)
                change(*edited);
        },
        {}, m_committed, 0);
    // The flag covers just the signals that arrive while performEdit runs. Later changes of the
    // state are restored as usual.
    m_writing = false;
}

void ProjectsViewWidget::restoreViewState()
{
    if (m_writing)
        return;
    const Archive::ObjectPtr<Vesk::ProjectViewState> state = storedViewState();
    if (!state)
        return;
    // The calls below emit the same header signals as a user's action. Without the flag each would
    // be taken as a new choice and could be written back while only part of the state has been
    // applied.
    m_restoring = true;
    QHeaderView *header = m_table->horizontalHeader();
    for (int column = 0; column < ControllerModel::ColumnCount; ++column) {
        const int key = ProjectViewColumns::keyOfColumn(column);
        if (key == 0)
            continue;
        const qint32 width = state->columnWidth(quint16(key));
        // 90 points become 120 pixels at 96 dpi and 240 at 192. A stored width of 0 or less leaves
        // the column as it is.
        if (width > 0)
            header->resizeSection(column, ProjectViewColumns::pixelsFromPoints(width, dpi()));
        // The table has sorting enabled and sorts when the indicator changes, so no separate sort
        // call is needed.
        if (state->sortColumn() == key)
            header->setSortIndicator(column, state->isSortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    m_restoring = false;
}

int ProjectsViewWidget::dpi() const
{
    // A density set through setScreenDpi takes precedence, so widths are stored and restored with
    // the same value.
    return m_dpi > 0 ? m_dpi : screenDpi();
}

NodeController *ProjectsViewWidget::nodes() const
{
    // The instance is asked for on each call rather than kept, and callers test the result for
    // null.
    return m_nodeController ? m_nodeController : NodeController::instance();
}
