/*
 * Hosts the QML page of playlist buttons and links it to the models, the undo stack and the
 * network. The archive model passes through a page filter to the grid, and the stored override
 * properties pass through PlaylistOverrideItem to the page's bindings. The other way, the page's
 * signals arrive in slots that send playlist commands to units, move a playlist in its directory
 * or turn the page, and the selection is reported as a set of playlist ids. Feedback polling runs
 * between the show and the hide event.
 */
#include "playlists/playlistoverridewidget.h"

#include "commands/moveobjectindirectorycommand.h"
#include "commands/undocontroller.h"
#include "controllertable/controllermodel.h"
#include "lx_objects/controller.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/projectproperties.h"
#include "model/draftelprojectstore.h"
#include "model/overrideproperties.h"
#include "model/playlistdirectory.h"
#include "model/project.h"
#include "model/showdatabaselayout.h"
#include "network/nodecontroller.h"
#include "playlists/overridebackgroundimageprovider.h"
#include "playlists/playlistarchivemodel.h"
#include "playlists/playlistimageprovider.h"
#include "playlists/playlistoverrideitem.h"
#include "playlists/playlistpagefiltermodel.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "notifications/notification.h"
#include "notifications/notificationcontroller.h"

#include <QDateTime>
#include <QEvent>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QOpenGLContext>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QUrl>

namespace {

// Without OpenGL (a remote desktop, a virtual display) the page draws in software instead of
// failing to start. Decided once, before the first scene is made; returns parent unchanged.
QWidget *chooseSceneBackend(QWidget *parent)
{
    // A local static is initialised just once, so later widgets skip the probe. The constructor
    // calls this for the base class's argument, which is evaluated before the base makes its
    // scene.
    static const bool chosen = [] {
        // A backend named in the environment wins over the probe.
        if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
            return true;
        // Made only to learn whether OpenGL works; it is gone again when the lambda returns.
        QOpenGLContext context;
        if (!context.create())
            QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(chosen)
    return parent;
}

} // namespace

const char *const PlaylistOverrideWidget::PageSource = "qrc:/playlist_config_qml/PlaylistControlConfiguration.qml";

// The order matters: models and item first, then the context properties, then the page, and last
// the connections to the page's own signals.
PlaylistOverrideWidget::PlaylistOverrideWidget(PlaylistArchiveModel *playlists, QWidget *parent)
    : QQuickWidget(chooseSceneBackend(parent))
    , m_playlists(playlists)
    , m_pageModel(new PlaylistPageFilterModel(this))
{
    // Registers the compiled-in resources explicitly, since a linker can drop them from a static
    // library. It must come before the page is loaded.
    Q_INIT_RESOURCE(playlists);
    m_pageModel->setSourceModel(playlists);
    // Together with the sort below this keeps the buttons in order when the source model changes,
    // without another call to sort().
    m_pageModel->setDynamicSortFilter(true);
    m_pageModel->sort(0, Qt::AscendingOrder);
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    connect(m_pageModel, &QAbstractItemModel::modelReset, this, &PlaylistOverrideWidget::updatePageButtons);

    // Starts empty and at full capacity, the size onSelectionChanged() uses too, so the two sets
    // can be compared.
    m_reported = bitvector(PlaylistArchiveModel::PlaylistCapacity);
    // Made on the page filter, so selected indexes are those of the filter and not of the archive
    // model.
    m_selection = new QItemSelectionModel(m_pageModel, this);
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &PlaylistOverrideWidget::onSelectionChanged);
    // Rows that go leave the selection without its change signal; the button form must still
    // lose them.
    connect(m_pageModel, &QAbstractItemModel::rowsRemoved, this, &PlaylistOverrideWidget::onSelectionChanged);
    connect(m_pageModel, &QAbstractItemModel::modelReset, this, &PlaylistOverrideWidget::onSelectionChanged);

    m_item = new PlaylistOverrideItem;
    // The engine goes before the widget's children, so the item must outlive it.
    m_item->setParent(this);
    // The names must exist before setSource(): the page's bindings are evaluated while it loads
    // and would find them undefined.
    rootContext()->setContextProperty(QStringLiteral("playlistModel"), m_pageModel);
    rootContext()->setContextProperty(QStringLiteral("selectionModel"), m_selection);
    rootContext()->setContextProperty(QStringLiteral("playlistOverrideItem"), m_item);
    // The engine takes ownership of its image providers, so nothing here deletes them.
    engine()->addImageProvider(QStringLiteral("playlist_button"), new PlaylistImageProvider);
    engine()->addImageProvider(QStringLiteral("override_background"), new OverrideBackgroundImageProvider);
    setSource(QUrl(QString::fromLatin1(PageSource)));
    // A page from the resources is loaded synchronously, so its root object exists by now unless
    // loading failed.
    connectPage();
    // The engine hears of a language change as the widget's child and then evaluates every
    // binding of the page again.
    engine()->installEventFilter(this);
    // Nor does a hidden page wait to be drawn to take in what its rows say now.
    const auto catchUpWhileHidden = [this] {
        if (!isVisible())
            catchUp();
    };
    // Queued, so that the model has finished its change, and the grid has heard of it, before the
    // layout is forced. Visibility is tested when the call runs, not when the signal came.
    connect(m_pageModel, &QAbstractItemModel::modelReset, this, catchUpWhileHidden, Qt::QueuedConnection);
    connect(m_pageModel, &QAbstractItemModel::layoutChanged, this, catchUpWhileHidden, Qt::QueuedConnection);
    connect(m_pageModel, &QAbstractItemModel::dataChanged, this, catchUpWhileHidden, Qt::QueuedConnection);
    connect(m_pageModel, &QAbstractItemModel::rowsInserted, this, catchUpWhileHidden, Qt::QueuedConnection);
    connect(m_pageModel, &QAbstractItemModel::rowsRemoved, this, catchUpWhileHidden, Qt::QueuedConnection);

    m_listenerId = NotificationController::addListener(
        [this](int id, NotificationController::SignalType, void *) { onNotification(id); }, this);
    // The status may have been posted before the page was made.
    onNotification(applicationNotificationId());
    updatePageButtons();
}

// The listener holds this widget's pointer, and the controller must not call it once the widget is
// gone.
PlaylistOverrideWidget::~PlaylistOverrideWidget()
{
    NotificationController::removeListener(m_listenerId);
}

// The page's signals exist only in QML, so they are connected by text; a name or argument type
// that differs shows up at run time, not in the build. If the page failed to load, the error is
// logged and the widget lives on without a root object, which focusChain() and catchUp() allow
// for.
void PlaylistOverrideWidget::connectPage()
{
    QQuickItem *root = rootObject();
    if (!root) {
        qWarning("Override page %s: %s", PageSource, qPrintable(errors().isEmpty() ? QString() : errors().first().toString()));
        return;
    }
    connect(root, SIGNAL(buttonClicked(int)), this, SLOT(buttonClicked(int)));
    connect(root, SIGNAL(moveButton(int,int)), this, SLOT(moveButton(int,int)));
    connect(root, SIGNAL(previousPage()), this, SLOT(previousPage()));
    connect(root, SIGNAL(nextPage()), this, SLOT(nextPage()));
}

void PlaylistOverrideWidget::reload()
{
    loadProperties();
    m_pageModel->projectOpened();
}

// Reads all the properties again whatever the change was; the item's setters drop those that are
// equal.
void PlaylistOverrideWidget::onOverridePropertiesChange(const Archive::ObjectChangeSignal &change)
{
    m_pageModel->onOverridePropertiesChange(change);
    loadProperties();
}

// Without an open location or stored properties the item keeps the values it has.
void PlaylistOverrideWidget::loadProperties()
{
    if (!PlaylistArchiveModel::isLocationOpen())
        return;
    const Archive::ObjectPtr<Vesk::OverrideProperties> properties =
        Archive::findObject(Vesk::ShowArray::Misc, Vesk::FixedObject::OverrideProperties, 0);
    if (!properties)
        return;
    m_item->setRowCount(properties->rowCount());
    m_item->setColumnCount(properties->columnCount());
    m_item->setGridSpacing(properties->gridSpacing());
    m_item->setFontSize(int(properties->fontSize()));
    m_item->setFooterFontSize(int(properties->footerFontSize()));
    m_item->setMasterStatusVisible(properties->isMasterStatusVisible());
    // fromRgba() keeps the alpha part, which the QColor constructor for a QRgb would ignore.
    m_item->setBackgroundColour(QColor::fromRgba(properties->backgroundColour()));
    const QString path = properties->backgroundImagePath();
    m_item->setBackgroundImageSource(OverrideBackgroundImageProvider::source(path));
    m_item->setBackgroundTextColour(QColor::fromRgba(properties->backgroundTextColour()));
}

void PlaylistOverrideWidget::setEditMode(bool edit)
{
    m_item->setEditMode(edit);
}

void PlaylistOverrideWidget::setDragAllowed(bool allowed)
{
    m_item->setDragAllowed(allowed);
}

// Makes the bindings of the two page texts read them again; they are translated at that moment.
void PlaylistOverrideWidget::retranslate()
{
    Q_EMIT m_item->languageChanged();
}

bool PlaylistOverrideWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden grid applies model changes only when it is drawn again, and until then the
    // buttons of rows the model has taken back read no data: the grid catches up first.
    if (watched == engine() && event->type() == QEvent::LanguageChange)
        catchUp();
    // The event is passed on, not swallowed: the filter runs ahead of the engine, which then
    // handles the language change itself.
    return QQuickWidget::eventFilter(watched, event);
}

// Lists the items Tab visits, first to last. The walk ends at the root, at an item already listed,
// or at one that does not take Tab, is hidden or disabled; without a page the list is empty.
QList<QQuickItem *> PlaylistOverrideWidget::focusChain() const
{
    QList<QQuickItem *> chain;
    QQuickItem *root = rootObject();
    if (!root)
        return chain;
    // The scene's chain runs round, and answers the item asked when nothing takes the focus.
    for (QQuickItem *item = root->nextItemInFocusChain(true); item && item != root && !chain.contains(item);
         item = item->nextItemInFocusChain(true)) {
        if (!item->activeFocusOnTab() || !item->isVisible() || !item->isEnabled())
            break;
        chain << item;
    }
    return chain;
}

bool PlaylistOverrideWidget::focusNextPrevChild(bool next)
{
    // Tab past the last button (Shift+Tab before the first) leaves the page, as it leaves any
    // other control: the scene alone would take it round to its first button again.
    const QList<QQuickItem *> chain = focusChain();
    QQuickItem *current = quickWindow() ? quickWindow()->activeFocusItem() : nullptr;
    // With buttons A, B and C, Tab from B stays in the scene, while Tab from C and Shift+Tab from
    // A go to the neighbouring widget. The same happens when no button of the chain has the focus.
    if (chain.isEmpty() || !chain.contains(current) || current == (next ? chain.last() : chain.first()))
        return QWidget::focusNextPrevChild(next);
    return QQuickWidget::focusNextPrevChild(next);
}

// The base goes first and gives the scene the focus; only then can one of its items be made the
// active one. A focus from the mouse or from code leaves the scene's own item as it was.
void PlaylistOverrideWidget::focusInEvent(QFocusEvent *event)
{
    QQuickWidget::focusInEvent(event);
    // Come to by Tab, the page starts at its first button; by Shift+Tab at its last.
    const bool forward = event->reason() == Qt::TabFocusReason;
    if (!forward && event->reason() != Qt::BacktabFocusReason)
        return;
    const QList<QQuickItem *> chain = focusChain();
    if (!chain.isEmpty())
        (forward ? chain.first() : chain.last())->forceActiveFocus(event->reason());
}

// Finds the grid by its object name, so the page must keep the name "grid"; without it the call
// does nothing. Grid and widget live in the same thread, so the layout is done when this returns.
void PlaylistOverrideWidget::catchUp()
{
    if (QQuickItem *root = rootObject()) {
        if (QObject *grid = root->findChild<QObject *>(QStringLiteral("grid")))
            QMetaObject::invokeMethod(grid, "forceLayout");
    }
}

// The grid is brought up to date before the widget is drawn. Polling starts here and ends in
// hideEvent(), so a hidden page asks for no feedback.
void PlaylistOverrideWidget::showEvent(QShowEvent *event)
{
    catchUp();
    QQuickWidget::showEvent(event);
    m_playlists->startFeedbackPolling();
}

void PlaylistOverrideWidget::hideEvent(QHideEvent *event)
{
    m_playlists->stopFeedbackPolling();
    QQuickWidget::hideEvent(event);
}

// Sends the click to the units of every project in the show. The way leads from the project's uuid
// to its database, from there to the default controller and on to the controller's units. A
// project with a gap on this way is skipped and the others still get the command.
void PlaylistOverrideWidget::buttonClicked(int playlistId)
{
    if (!PlaylistArchiveModel::isLocationOpen() || playlistId < 0)
        return;
    // A node controller set on the widget takes precedence over the shared one.
    NodeController *nodes = m_nodes ? m_nodes : NodeController::instance();
    if (!nodes)
        return;
    // Every unit starts at the same moment, one second from now.
    const quint64 at = quint64(QDateTime::currentMSecsSinceEpoch()) + 1000;
    const QModelIndex row = indexOfObject(m_pageModel, Archive::ObjectId(playlistId));
    // The state is the one the model shows for the button. Only a true boolean counts: a playlist
    // with no row on the page, or a row with no state, is sent as not running.
    const QVariant shownRunning = row.isValid() ? row.data(PlaylistArchiveModel::RunningRole) : QVariant();
    const bool running = shownRunning.type() == QVariant::Bool && shownRunning.toBool();
    Archive::ObjectIterator projects = Archive::objectIterator(Vesk::ShowArray::Project, 0);
    while (projects.next()) {
        const Archive::ObjectPtr<Vesk::Project> project(projects.current());
        if (!project)
            continue;
        const qint32 database = DraftelProjectStore::instance()->projectIndex(project->projectUuid());
        if (database < 0 || !Archive::databaseExists(database))
            continue;
        const Archive::ObjectPtr<ProjectProperties> properties = Archive::findObject(DraftelArray::Misc, 0, database);
        // A negative number means no default controller and must be caught before the cast to an
        // object id.
        if (!properties || properties->defaultController < 0)
            continue;
        const Archive::ObjectPtr<Controller> controller =
            Archive::findObject(DraftelArray::Controller, Archive::ObjectId(properties->defaultController), database);
        if (!controller)
            continue;
        // The uuid the units report running and the feedback requests name.
        const QUuid uuid = project->projectUuid();
        const QMap<quint32, QString> units = controller->replicationEntries();
        for (auto unit = units.cbegin(); unit != units.cend(); ++unit) {
            // A protected unit takes commands only after a login; the others still get theirs.
            const NodeKey key(controller->kind(), unit.value());
            if (nodes->isAuthenticated(key))
                nodes->sendPlaylistCommand(key, uuid, playlistId, running, at);
        }
    }
}

// Turns two grid positions into playlist ids and moves the first next to the second by an undoable
// command. The grid is not touched here.
void PlaylistOverrideWidget::moveButton(int from, int to)
{
    if (from == to || !m_editAllowed)
        return;
    bool fromOk = false;
    bool toOk = false;
    // A position outside the grid gives an invalid index, whose data does not convert to a number;
    // the flag then ends the move.
    const uint moved = m_pageModel->index(from, 0).data(PlaylistArchiveModel::ObjectIdRole).toUInt(&fromOk);
    const uint target = m_pageModel->index(to, 0).data(PlaylistArchiveModel::ObjectIdRole).toUInt(&toOk);
    if (!fromOk || !toOk)
        return;
    // The last argument tells the direction: true for a move from 5 to 2, false for one from 2 to
    // 5.
    UndoController::instance()->pushIfExecutable(new MoveObjectInDirectoryCommand<Vesk::PlaylistDirectory>(
        Vesk::ShowArray::Misc, Vesk::FixedObject::PlaylistDirectory, Vesk::ShowArray::Playlist, qint32(moved),
        qint32(target), to < from));
}

// Pages count from 1, so the first page is where going back ends.
void PlaylistOverrideWidget::previousPage()
{
    const uint page = m_pageModel->currentPage();
    if (page > 1)
        m_pageModel->setCurrentPage(page - 1);
    updatePageButtons();
}

void PlaylistOverrideWidget::nextPage()
{
    const uint page = m_pageModel->currentPage();
    // The count is compared as a signed number; on the last page, or with no pages at all, the
    // page stays.
    if (int(page) < m_pageModel->pageCount())
        m_pageModel->setCurrentPage(page + 1);
    updatePageButtons();
}

// On page 1 of 3 only the next button shows, on page 2 both, on page 3 only the previous one.
void PlaylistOverrideWidget::updatePageButtons()
{
    const int page = int(m_pageModel->currentPage());
    m_item->setPreviousVisible(page > 1);
    m_item->setNextVisible(page < m_pageModel->pageCount());
}

// Rebuilds the set of selected playlist ids from the selection, whichever signal called. As a set
// it says nothing of the order of selection.
void PlaylistOverrideWidget::onSelectionChanged()
{
    bitvector ids(PlaylistArchiveModel::PlaylistCapacity);
    for (const QModelIndex &index : m_selection->selectedIndexes()) {
        bool ok = false;
        const uint id = index.data(PlaylistArchiveModel::ObjectIdRole).toUInt(&ok);
        // An id beyond the capacity has no bit in the set and is left out.
        if (ok && id < ids.size())
            ids.set(id);
    }
    // A change of the selection itself is always reported. Removed rows and resets, which call
    // this too, are reported only if the set of ids has changed.
    if (sender() != m_selection && ids == m_reported)
        return;
    // Stored before the signal, so that a call caused by a listener compares with the new set.
    m_reported = ids;
    Q_EMIT editButtonProperties(ids);
}

// Hears of every notification and acts on the application's alone. The text is a function that may
// be unset; without it, or without the notification, the last status stays on the page.
void PlaylistOverrideWidget::onNotification(int id)
{
    if (id != applicationNotificationId())
        return;
    const std::shared_ptr<Notification> notification = NotificationController::notification(id);
    if (!notification || !notification->text)
        return;
    m_item->setMasterStatusText(notification->text());
}
