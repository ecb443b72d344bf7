/*
 * Builds the four views and their header bars once and moves them between the open main windows,
 * so that a view is in one window at most. m_windows ties each open window to its name, tab bar
 * and view; tab changes, pop-outs and window closes all work on that table. Opening a project
 * makes the primary window, and closing that window closes the project and the other windows too.
 * Changes of archive, project and access level are handed on to the shared playlist model, the
 * views and the issue tracker. Closed windows are retired and deleted later, while the views last
 * until the destructor.
 */
#include "shell/mainwindowsgui.h"

#include "commands/mediacommandevent.h"
#include "commands/objectcreatedevent.h"
#include "commands/panoramacontentoperations.h"
#include "commands/undocontroller.h"
#include "commands/view/undotooltips.h"
#include "controllers/projectsviewwidget.h"
#include "gui_kit/orvikpopoverwidgetdelegate.h"
#include "gui_kit/popoverwidgetaction.h"
#include "gui_kit/progressoverlaywidget.h"
#include "gui_kit/screenplacement.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/splittergeometrymanager.h"
#include "location/archiveproject.h"
#include "model/citymodel.h"
#include "model/issuetracker.h"
#include "model/mediaclip.h"
#include "model/showdatabaselayout.h"
#include "model/timezonemodel.h"
#include "model/user.h"
#include "panorama/panoramaviewwidget.h"
#include "playlists/overrideviewwidget.h"
#include "playlists/playlistarchivemodel.h"
#include "schedules/calendarlocaledialog.h"
#include "schedules/schedulemodel.h"
#include "schedules/scheduleviewwidget.h"
#include "shell/guidelauncher.h"
#include "shell/tessaronapp.h"
#include "shell/windowgeometry.h"
#include "shellwidgets/aboutwidget.h"
#include "shellwidgets/editusersdialog.h"
#include "shellwidgets/feedbackwidget.h"
#include "shellwidgets/issuesaction.h"
#include "shellwidgets/maintoolbar.h"
#include "shellwidgets/strellapp.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/usermodel.h"
#include "shellwidgets/veskpreferenceswidget.h"
#include "shellwidgets/veskwindow.h"

#include "archive/archiveobjectevent.h"
#include "archive/arraychangesignal.h"
#include "archive/objectchangesignal.h"
#include "files/progressreporter.h"
#include "settings/versionedsettings.h"
#include "utils/messageprompt.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// View numbers run from 0 to 3 and double as tab indexes, and AllViews has one bit for each, 1 + 2
// + 4 + 8. Another view needs both constants raised together, and a case in viewWidget() and in
// headerBar().
constexpr int ViewCount = 4;
constexpr unsigned AllViews = 0xF;
// About a title bar: a popped-out window steps this far off the corner of one already open.
constexpr int CascadeStep = 40;

bool isView(int view)
{
    return view >= 0 && view < ViewCount;
}

} // namespace

// The order matters: retranslate() writes to the actions that createActions() makes and to the
// playlist model that createViewsAndMenu() makes, so it comes last. No window exists yet; the
// first is made when a project opens.
MainWindowsGui::MainWindowsGui(ProgressReporter *startup)
{
    installDefaultPopoverDelegate();
    if (StrellApp *app = StrellApp::instance())
        connect(app, &StrellApp::projectPathChanged, this, &MainWindowsGui::updateWindowTitles);
    createActions();
    createViewsAndMenu(startup);
    retranslate();
}

MainWindowsGui::~MainWindowsGui()
{
    destroyProgress();
    // Saved while the views still exist; they are deleted at the end of this destructor.
    SplitterGeometryManager::instance()->saveSizes();
    // Teardown asks nothing: the location was closed or abandoned before. Every window keeps
    // its geometry and goes now, since no event loop may run again.
    m_primaryWindow = nullptr;
    // With nothing to keep, this retires every window. Retiring takes the views out first, so that
    // deleting the windows below does not delete the views with them.
    closeOtherWindows(nullptr);
    // Deleting one window may take a child window with it. The QPointer of that child then reads
    // null, and deleting null does nothing.
    for (const QPointer<VeskWindow> &window : m_retired)
        delete window.data();
    m_retired.clear();
    m_issueTracker.reset();
    m_freeNames.clear();
    // A header bar taken out of a window has no parent; it goes with its view.
    const std::pair<QWidget *, QWidget *> views[] = {{m_overrideView, headerBar(TessaronViewTabBar::Override)},
                                                     {m_scheduleView, headerBar(TessaronViewTabBar::Schedule)},
                                                     {m_panoramaView, headerBar(TessaronViewTabBar::Panorama)},
                                                     {m_controllersView, headerBar(TessaronViewTabBar::Controllers)}};
    for (const auto &view : views) {
        if (view.second && !view.second->parent())
            view.second->setParent(view.first);
        delete view.first;
    }
}

// The "[*]" is Qt's place for the mark that setWindowModified() shows or hides. A path ending in
// "harbour.abc" gives "harbour.abc[*] - Tessaron"; a project without a path, with a database id
// other than -1, gives "Unsaved[*] - Tessaron"; without a project the name stands alone.
QString MainWindowsGui::baseWindowTitle()
{
    const QString application = QStringLiteral("Tessaron");
    StrellApp *app = StrellApp::instance();
    if (!app)
        return application;
    const QString path = app->filePath();
    if (!path.isEmpty())
        return QFileInfo(QDir::fromNativeSeparators(path)).fileName() + QStringLiteral("[*] - ") + application;
    if (app->project() && app->project()->databaseId() != -1)
        return tr("Unsaved") + QStringLiteral("[*] - ") + application;
    return application;
}

QList<VeskWindow *> MainWindowsGui::windows() const
{
    QList<VeskWindow *> result;
    for (const WindowEntry &entry : m_windows)
        result.append(entry.window);
    return result;
}

// Null when no window shows the view, which is the normal state of a view whose tab can still be
// chosen.
VeskWindow *MainWindowsGui::windowShowing(int view) const
{
    for (const WindowEntry &entry : m_windows) {
        if (entry.view == view)
            return entry.window;
    }
    return nullptr;
}

int MainWindowsGui::viewOf(const VeskWindow *window) const
{
    const WindowEntry *entry = entryOf(window);
    return entry ? entry->view : NoView;
}

QString MainWindowsGui::nameOf(const VeskWindow *window) const
{
    const WindowEntry *entry = entryOf(window);
    return entry ? entry->name : QString();
}

QWidget *MainWindowsGui::viewWidget(int view) const
{
    switch (view) {
    case TessaronViewTabBar::Controllers:
        return m_controllersView;
    case TessaronViewTabBar::Panorama:
        return m_panoramaView;
    case TessaronViewTabBar::Schedule:
        return m_scheduleView;
    case TessaronViewTabBar::Override:
        return m_overrideView;
    default:
        return nullptr;
    }
}

// Null for a number that is no view and for a view not yet built, so callers must check. The bar
// belongs to its view but is placed in the window separately, next to the view widget.
QWidget *MainWindowsGui::headerBar(int view) const
{
    switch (view) {
    case TessaronViewTabBar::Controllers:
        return m_controllersView ? m_controllersView->headerBar() : nullptr;
    case TessaronViewTabBar::Panorama:
        return m_panoramaView ? m_panoramaView->toolBar() : nullptr;
    case TessaronViewTabBar::Schedule:
        return m_scheduleView ? m_scheduleView->toolBar() : nullptr;
    case TessaronViewTabBar::Override:
        return m_overrideView ? m_overrideView->toolBar() : nullptr;
    default:
        return nullptr;
    }
}

// Construction.

void MainWindowsGui::createActions()
{
    connect(StrellApp::preferencesAction(), &QAction::triggered, this, &MainWindowsGui::showPreferences);
    connect(StrellApp::aboutAction(), &QAction::triggered, this, &MainWindowsGui::showAbout);
    QAction *help = StrellApp::helpAction();
    help->setIcon(QIcon(QStringLiteral("vlmr:/icons/help_questionmark.svg")));
    connect(help, &QAction::triggered, this, &MainWindowsGui::showHelp);

    m_securityAction = new QAction(this);
    connect(m_securityAction, &QAction::triggered, this, &MainWindowsGui::showUsers);
    m_feedbackAction = new QAction(this);
    connect(m_feedbackAction, &QAction::triggered, this, &MainWindowsGui::showFeedback);
    // The Schedule view's preview place, over the geography tables.
    m_calendarLocaleAction = new QAction(this);
    // A disabled action still triggers when code or a stale menu asks; the level decides here too.
    connect(m_calendarLocaleAction, &QAction::triggered, this, [this] {
        if (m_accessLevel != Vesk::User::Override)
            showCalendarLocaleDialog();
    });
    CityModel::initialise(QStringLiteral(":/geo"));
    TimeZoneModel::initialise(QStringLiteral(":/geo"));
}

void MainWindowsGui::createViewsAndMenu(ProgressReporter *startup)
{
    // Two steps of progress: the views take the first, and the menu with the issue tracker the
    // second. Start-up without a reporter passes null.
    if (startup)
        startup->pushStage(2);
    // Made before the views, because the Schedule and Override views are both given this one model
    // and share its content.
    m_playlists = new PlaylistArchiveModel(this);
    TessaronApp *app = TessaronApp::instance();
    m_controllersView = new ProjectsViewWidget(app ? app->syncAction() : nullptr, TessaronApp::developerMode());
    m_panoramaView = new PanoramaViewWidget;
    m_scheduleView = new ScheduleViewWidget(m_playlists);
    m_overrideView = new OverrideViewWidget(m_playlists);
    if (startup)
        startup->setPosition(1);
    SplitterGeometryManager::instance()->restoreSizes();
    for (int view = 0; view < ViewCount; ++view) {
        if (QWidget *bar = headerBar(view))
            bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    // The menu and the issues action must exist before the first createWindow(), which puts both
    // into the new window's toolbar. The menu is built once, and the menu button of every window
    // opens this same one.
    buildMainMenu();
    m_issueTracker = std::make_unique<Vesk::IssueTracker>();
    m_issuesAction = createIssuesAction(*m_issueTracker);
    StrellApp::preferencesAction()->setIcon(QIcon(QStringLiteral("vlmr:/icons/menu.svg")));
    if (startup)
        startup->popStage();
}

void MainWindowsGui::buildMainMenu()
{
    m_mainMenu = std::make_unique<QMenu>();
    m_mainMenu->addAction(StrellApp::newAction());
    m_mainMenu->addAction(StrellApp::openAction());
    m_mainMenu->addAction(StrellApp::saveAction());
    m_mainMenu->addAction(StrellApp::saveAsAction());
    m_mainMenu->addAction(StrellApp::closeAction());
    m_mainMenu->addSeparator();
    m_mainMenu->addAction(m_calendarLocaleAction);
    m_mainMenu->addSeparator();
    m_mainMenu->addAction(StrellApp::preferencesAction());
    m_mainMenu->addAction(m_securityAction);
    m_mainMenu->addAction(StrellApp::aboutAction());
    m_mainMenu->addAction(StrellApp::helpAction());
    m_mainMenu->addAction(m_feedbackAction);
    m_mainMenu->addSeparator();
    m_mainMenu->addAction(StrellApp::exitAction());
}

// Windows.

VeskWindow *MainWindowsGui::createWindow(int view, QWidget *anchor)
{
    // While the primary window itself is being made, m_primaryWindow is still null, so that window
    // gets no owner. Windows popped out later are given the primary one.
    auto *window = new VeskWindow(m_primaryWindow, {StrellApp::saveAction(), StrellApp::saveAsAction(),
                                                    StrellApp::closeAction(), StrellApp::exitAction()});
    window->setAttribute(Qt::WA_AlwaysShowToolTips);
    // The filter is how closing works: eventFilter() catches the Close event and hands it to
    // handleWindowClose(). A main window without it would close without leaving the table.
    window->installEventFilter(this);
    StrellApp *app = StrellApp::instance();
    window->setWindowModified(app && app->project() && app->project()->isModified());

    TessaronViewTabBar *bar = createViewTabBar(view);
    bar->setAccessIcons(m_accessLevel);

    auto *toolbar = new MainToolbar;
    if (m_issuesAction)
        toolbar->addAction(m_issuesAction);
    toolbar->addAction(StrellApp::helpAction());
    toolbar->addSeparator();
    if (UndoController *undo = UndoController::instance()) {
        toolbar->addAction(undo->undoAction());
        toolbar->addAction(undo->redoAction());
        UndoToolTips::follow(undo->stack(), undo->undoAction(), undo->redoAction());
    }
    toolbar->addMenuButton(m_mainMenu.get());
    window->setUpLayout(bar, toolbar);

    // The name is the key under which the geometry is saved and restored, so a window that gets a
    // used name again also gets the place and size last saved under it.
    const QString name = takeWindowName();
    window->setObjectName(QStringLiteral("mainWindow") + name);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without any screen a plain 1024 by 768 area stands in for the available one.
    const QRect defaultRect = VeskWindow::defaultGeometry(screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768));
    restoreWindowGeometry(VersionedSettings::instance(), window, name, defaultRect, anchor);

    // Entered with NoView first: showViewInWindow() finds the window through this table and does
    // nothing when an entry already shows the view. With the view number set here the view would
    // never be attached.
    m_windows.push_back({name, window, bar, NoView});
    showViewInWindow(view, window);
    // With its view, so that the view's own minimum size counts.
    if (m_primaryWindow)
        placeApartFromOpenWindows(window);
    return window;
}

// Works on outer rectangles, since a window not yet shown has no frame of its own. With a primary
// window of 1000 by 700 inside a frame of 1002 by 732, the frame adds 2 by 32; it is added to the
// new window's size and to its minimum, and taken off again before resize().
void MainWindowsGui::placeApartFromOpenWindows(VeskWindow *window)
{
    // A popped-out window exactly over the primary one (both centred by default, or one kept
    // where it was put so) would look as if nothing had opened. Frames count as the primary's.
    const QSize frame = m_primaryWindow->frameGeometry().size() - m_primaryWindow->size();
    // The corners of the other windows only. The new window is already in the table, and its own
    // corner would count as taken.
    QVector<QPoint> taken;
    for (const WindowEntry &entry : m_windows) {
        if (entry.window != window)
            taken.append(entry.window->pos());
    }
    const QRect outer(window->pos(), window->size() + frame);
    // Null when the middle of the window lies on no screen, for instance after a restored place on
    // a monitor since unplugged. The primary window's screen is then used, and without that the
    // window stays where it is.
    const QScreen *screen = QGuiApplication::screenAt(outer.center());
    if (!screen)
        screen = m_primaryWindow->screen();
    if (!screen)
        return;
    const int step = int(dpiScaled(CascadeStep));
    const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize()) + frame;
    const QRect placed = placeApart(outer, taken, screen->availableGeometry(), step, minimum);
    // A window that hides no corner keeps its place and size exactly.
    if (placed == outer)
        return;
    window->move(placed.topLeft());
    window->resize(placed.size() - frame);
}

TessaronViewTabBar *MainWindowsGui::createViewTabBar(int view)
{
    auto *bar = new TessaronViewTabBar;
    // The new window is not in the table yet, so this closes the tabs of views shown in other
    // windows. From then on setViewAvailable() keeps the bar up to date.
    for (const WindowEntry &entry : m_windows) {
        if (isView(entry.view))
            bar->setTabAvailable(entry.view, false);
    }
    // Set before the signals are connected, so that choosing the first tab does not reach
    // onViewActivated(); createWindow() attaches the view itself once the window has its entry.
    bar->setCurrentIndex(view);
    // The bar is captured because the handlers must know which window the request came from; the
    // signal carries only the view number. A request to activate needs no bar, as it goes to
    // whichever window shows the view.
    connect(bar, &AbstractViewTabBar::activated, this, [this, bar](int index) { onViewActivated(bar, index); });
    connect(bar, &AbstractViewTabBar::activateRequested, this, &MainWindowsGui::onActivateRequested);
    connect(bar, &AbstractViewTabBar::popOutRequested, this, [this, bar](int index) { onPopOutRequested(bar, index); });
    return bar;
}

// The name freed last is used first. When windows 0, 1 and 2 close with the project and 0 is the
// primary one, its name is freed last, the list ends in 0, and the next primary window takes 0 and
// its geometry again.
QString MainWindowsGui::takeWindowName()
{
    if (!m_freeNames.isEmpty())
        return m_freeNames.takeLast();
    return QString::number(m_nextWindowNumber++);
}

// Compares addresses only, so a null or foreign pointer simply finds nothing. The result points
// into the vector and holds only until a window is added or erased.
MainWindowsGui::WindowEntry *MainWindowsGui::entryOf(const QObject *window)
{
    for (WindowEntry &entry : m_windows) {
        if (entry.window == window)
            return &entry;
    }
    return nullptr;
}

// The search changes nothing, so the const version borrows it and gives the result back as const.
const MainWindowsGui::WindowEntry *MainWindowsGui::entryOf(const QObject *window) const
{
    return const_cast<MainWindowsGui *>(this)->entryOf(window);
}

MainWindowsGui::WindowEntry *MainWindowsGui::entryShowing(int view)
{
    for (WindowEntry &entry : m_windows) {
        if (entry.view == view)
            return &entry;
    }
    return nullptr;
}

void MainWindowsGui::showViewInWindow(int view, VeskWindow *window)
{
    // There is one widget for each view, so a view that is already in a window, this one or
    // another, is left there. Moving it means closing or switching the other window first.
    if (entryShowing(view))
        return;
    WindowEntry *entry = entryOf(window);
    if (!entry)
        return;
    // The old view goes out first, which opens its tab in all windows again, and only then does
    // the new one come in. A number that is no view leaves the window empty, with NoView.
    detachView(*entry);
    entry->view = isView(view) ? view : NoView;
    attachView(entry->view, *entry);
}

// Leaves entry.view at the old number. A caller must overwrite it or erase the entry, or the table
// would go on naming a view that the window no longer holds.
void MainWindowsGui::detachView(WindowEntry &entry)
{
    if (!isView(entry.view))
        return;
    setViewAvailable(entry.view, true, nullptr);
    entry.window->detachView();
}

void MainWindowsGui::attachView(int view, WindowEntry &entry)
{
    if (isView(view)) {
        entry.window->setView(headerBar(view), viewWidget(view));
        // The window that now shows the view is left out, since its own tab must stay open; the
        // tab is closed in all others.
        setViewAvailable(view, false, entry.window);
    }
    // Runs for an empty window too, whose title then has no view name in front.
    updateWindowTitle(entry, baseWindowTitle());
}

void MainWindowsGui::setViewAvailable(int view, bool available, const VeskWindow *except)
{
    for (const WindowEntry &entry : m_windows) {
        if (entry.window != except)
            entry.tabBar->setTabAvailable(view, available);
    }
}

void MainWindowsGui::activateView(int view)
{
    if (VeskWindow *window = windowShowing(view)) {
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
        return;
    }
    // A dialog that just closed (the login of a location replacing another) may leave no main
    // window active yet; the primary window then takes the view.
    WindowEntry *entry = entryOf(QApplication::activeWindow());
    if (!entry)
        entry = entryOf(m_primaryWindow);
    // Goes through the tab bar, so that the chosen tab and the view change together;
    // onViewActivated() moves the view when the bar reports the change.
    if (entry)
        entry->tabBar->setCurrentIndex(view);
}

void MainWindowsGui::onViewActivated(TessaronViewTabBar *bar, int view)
{
    for (const WindowEntry &entry : m_windows) {
        if (entry.tabBar == bar) {
            showViewInWindow(view, entry.window);
            return;
        }
    }
}

// Answers a tab whose view is in another window: that window comes to the front and the view stays
// in it. A minimised window is restored first, because raising alone would not bring it back.
void MainWindowsGui::onActivateRequested(int view)
{
    VeskWindow *window = windowShowing(view);
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

void MainWindowsGui::onPopOutRequested(TessaronViewTabBar *bar, int view)
{
    // A view already shown stays where it is: a second window for it would show nothing.
    if (!isView(view) || entryShowing(view) || !m_projectOpen)
        return;
    VeskWindow *window = createWindow(view, bar);
    window->show();
}

// Three cases: -1 closes the windows, a project replacing an open one keeps them and only turns to
// the Controllers view, and a project after none sets up the tabs of the new primary window.
// m_projectOpen is set before any window is shown or closed, as the pop-out handler reads it.
void MainWindowsGui::setCurrentProject(int databaseId)
{
    const bool wasOpen = m_projectOpen;
    m_projectOpen = databaseId != -1;
    showPrimaryWindow(m_projectOpen);
    // Empty after the primary window was closed and took the others along, or when there was none.
    if (m_windows.empty())
        return;
    if (!m_projectOpen) {
        // Each close takes its entry out of the table, so the windows are listed first.
        for (VeskWindow *window : windows()) {
            // A close can retire further windows of this list, so each is looked up again before
            // it is touched. The primary window being closed is passed over, because it is still
            // inside its own close event and would be closed a second time.
            if (window != m_primaryWindow && window != m_closingPrimary && entryOf(window))
                window->close();
        }
    } else if (wasOpen) {
        activateView(TessaronViewTabBar::Controllers);
    } else {
        // Nothing can be popped out while no project is open, so the first entry is the primary
        // window just made.
        TessaronViewTabBar *bar = m_windows.front().tabBar;
        bar->setTabsAvailable(AllViews, true);
        bar->setVisibleTabs(AllViews);
        bar->setCurrentIndex(TessaronViewTabBar::Controllers);
        bar->setPopOutEnabled(true);
    }
    updateWindowTitles();
}

void MainWindowsGui::showPrimaryWindow(bool show)
{
    if (show) {
        if (!m_primaryWindow) {
            m_primaryWindow = createWindow(TessaronViewTabBar::Controllers, nullptr);
            // createWindow() wrote the title before m_primaryWindow pointed to this window, so the
            // mark for the primary window was not in it yet.
            if (const WindowEntry *entry = entryOf(m_primaryWindow))
                updateWindowTitle(*entry, baseWindowTitle());
        }
        m_primaryWindow->show();
    } else if (m_primaryWindow) {
        // The Close event comes back through the filter to handleWindowClose(), which clears
        // m_primaryWindow, or sets it again when the close is refused.
        m_primaryWindow->close();
    }
}

// True means the event is dealt with and goes no further; false leaves a window that is not in the
// table to its usual handling. A popped-out window is retired at once, while the primary one first
// has the application close the project, which may be refused.
bool MainWindowsGui::handleWindowClose(QWidget *window, QEvent *event)
{
    auto entry = std::find_if(m_windows.begin(), m_windows.end(),
                              [window](const WindowEntry &e) { return e.window == window; });
    if (entry == m_windows.end())
        return false;
    if (window == m_primaryWindow) {
        // While the location closes the primary window counts as gone, so that the windows
        // closed meanwhile leave it alone.
        m_primaryWindow = nullptr;
        m_closingPrimary = window;
        StrellApp *app = StrellApp::instance();
        const bool closed = !app || app->closeProjectAction();
        m_closingPrimary = nullptr;
        if (!closed) {
            // A close event counts as accepted unless told otherwise, and Qt would hide the
            // window. Both the ignored event and the restored pointer are needed for the window to
            // carry on as the primary one.
            event->ignore();
            m_primaryWindow = static_cast<VeskWindow *>(window);
            return true;
        }
        closeOtherWindows(static_cast<VeskWindow *>(window));
        // Closing the project and the other windows erases entries, which makes the iterator found
        // above invalid. The window may even have been retired on the way, and then nothing is
        // left to do.
        entry = std::find_if(m_windows.begin(), m_windows.end(),
                             [window](const WindowEntry &e) { return e.window == window; });
        if (entry == m_windows.end())
            return true;
    }
    // Freed after the names of all other windows when this is the primary one, so takeWindowName()
    // gives it out first.
    m_freeNames.append(entry->name);
    retireWindow(entry);
    return true;
}

void MainWindowsGui::closeOtherWindows(const VeskWindow *keep)
{
    for (auto entry = m_windows.begin(); entry != m_windows.end();) {
        if (entry->window == keep) {
            ++entry;
            continue;
        }
        retireWindow(entry);
        // retireWindow() erases from the vector, so the old iterator must not be used again and
        // the search starts from the front. With A kept and B and C open, A is skipped, B goes,
        // the search finds C, C goes, and the search reaches the end.
        entry = std::find_if(m_windows.begin(), m_windows.end(),
                             [keep](const WindowEntry &e) { return e.window != keep; });
    }
}

// The order is fixed: the pointer is copied and the view and geometry are dealt with while the
// entry still exists, because erase() ends it. The filter goes before the window is hidden, so
// that a late Close event cannot come back here.
void MainWindowsGui::retireWindow(std::vector<WindowEntry>::iterator entry)
{
    VeskWindow *window = entry->window;
    detachView(*entry);
    saveWindowGeometry(VersionedSettings::instance(), window, entry->name);
    m_windows.erase(entry);
    window->removeEventFilter(this);
    window->hide();
    // The window may be inside its own close event, or the child of one that is.
    window->deleteLater();
    // Remembered because deleteLater() needs an event loop; the destructor deletes those that
    // never got one. Windows deleted since are dropped from the list on each call, so it does not
    // grow.
    m_retired.emplace_back(window);
    m_retired.erase(std::remove_if(m_retired.begin(), m_retired.end(),
                                   [](const QPointer<VeskWindow> &retired) { return retired.isNull(); }),
                    m_retired.end());
}

bool MainWindowsGui::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && watched->isWidgetType())
        return handleWindowClose(static_cast<QWidget *>(watched), event);
    // Not swallowed: the window must still get the event to renew its own texts. With several
    // windows open retranslate() runs once for each, which repeats the work but gives the same
    // texts.
    if (event->type() == QEvent::LanguageChange && entryOf(watched))
        retranslate();
    return TessaronGui::eventFilter(watched, event);
}

void MainWindowsGui::setWindowsModified(bool modified)
{
    for (const WindowEntry &entry : m_windows)
        entry.window->setWindowModified(modified);
}

// Null when no window is active and there is no primary one; a dialog then opens without a parent.
QWidget *MainWindowsGui::dialogParent() const
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return m_primaryWindow;
}

void MainWindowsGui::dimWindows(bool dimmed)
{
    for (const WindowEntry &entry : m_windows)
        entry.window->setDimmed(dimmed);
}

// Builds the title from the outside in. A window with a view puts the view's name and " - " before
// "harbour.abc[*] - Tessaron", and the primary window ends in " [Primary Window]". The base is
// passed in so that updateWindowTitles() works it out once for all windows.
void MainWindowsGui::updateWindowTitle(const WindowEntry &entry, const QString &base)
{
    QString title = base;
    if (isView(entry.view))
        title = TessaronViewTabBar::viewName(entry.view) + QStringLiteral(" - ") + title;
    if (entry.window == m_primaryWindow)
        title += QLatin1Char(' ') + tr("[Primary Window]");
    entry.window->setWindowTitle(title);
}

void MainWindowsGui::updateWindowTitles()
{
    const QString base = baseWindowTitle();
    for (const WindowEntry &entry : m_windows)
        updateWindowTitle(entry, base);
}

void MainWindowsGui::showProgress(quint64 value, quint64 maximum)
{
    for (const WindowEntry &entry : m_windows)
        entry.window->progressOverlay()->setProgress(value, maximum);
}

void MainWindowsGui::showProgressText(const QString &title, const QString &text)
{
    for (const WindowEntry &entry : m_windows)
        entry.window->progressOverlay()->setText(title, text);
}

// Access level.

void MainWindowsGui::setAccessLevel(int level)
{
    // Stored first, since updateLevelActions() reads it, and createWindow() reads it later for the
    // tab icons of new windows.
    m_accessLevel = level;
    updateLevelActions();
    // Windows survive one location replacing another, so they take the new level's icons too.
    for (const WindowEntry &entry : m_windows)
        entry.tabBar->setAccessIcons(level);
    m_controllersView->setAccessLevel(level);
    m_panoramaView->setAccessLevel(level);
    m_scheduleView->setAccessLevel(level);
    m_overrideView->setAccessLevel(level);
}

void MainWindowsGui::updateLevelActions()
{
    // A hidden action's shortcut does not fire either.
    StrellApp::preferencesAction()->setVisible(m_accessLevel != Vesk::User::Override);
    // The preview place is an edit of the location, which Override users do not make.
    m_calendarLocaleAction->setEnabled(m_accessLevel != Vesk::User::Override);
}

// Hooks and changes, each passed on in a fixed order.

void MainWindowsGui::projectOpened(ProgressReporter *progress)
{
    PanoramaContent::resetContentCounters();
    // The playlist model is filled before the Schedule and Override views open, as both read from
    // it. The issue tracker scans last, once every view has the project.
    m_playlists->reload();
    m_controllersView->locationOpened();
    m_panoramaView->projectOpened();
    // The Schedule view takes a reporter by reference, so an idle one is passed when the caller
    // has none.
    ProgressReporter none;
    m_scheduleView->projectOpened(progress ? *progress : none);
    m_overrideView->projectOpened();
    m_issueTracker->rescanAll();
}

void MainWindowsGui::projectClosing()
{
    m_controllersView->locationClosed();
    m_panoramaView->projectClosed();
    m_scheduleView->projectClosed();
    m_overrideView->projectClosed();
    m_issueTracker->reset();
    // The views and tab icons are not told here; they take a level again at the next
    // setAccessLevel().
    m_playlists->clear();
    // The next location's login decides again; without one nothing is restricted.
    m_accessLevel = Vesk::User::NoUserLevel;
    updateLevelActions();
}

void MainWindowsGui::archiveEdited()
{
    m_overrideView->archiveEdited();
}

void MainWindowsGui::objectCreated(QEvent *event)
{
    // The hook hands over a plain QEvent, so the cast decides; an event of another class is
    // ignored.
    auto *created = dynamic_cast<ObjectCreatedEvent *>(event);
    if (!created)
        return;
    switch (created->arrayId()) {
    case Vesk::ShowArray::Panorama:
        m_panoramaView->onObjectCreated(created);
        break;
    // Clips and folders are told to both views. Panoramas concern the first alone, playlists and
    // schedules the second, and objects of other arrays neither.
    case Vesk::ShowArray::MediaClip:
    case Vesk::ShowArray::ObjectFolder:
        m_panoramaView->onObjectCreated(created);
        m_scheduleView->handleObjectCreated(created);
        break;
    case Vesk::ShowArray::Playlist:
    case Vesk::ShowArray::Schedule:
        m_scheduleView->handleObjectCreated(created);
        break;
    default:
        break;
    }
}

void MainWindowsGui::objectEditRequested(QEvent *event)
{
    auto *request = dynamic_cast<ArchiveObjectEvent *>(event);
    if (!request)
        return;
    if (request->arrayId() == Vesk::ShowArray::Playlist || request->arrayId() == Vesk::ShowArray::Schedule)
        m_scheduleView->handleObjectEditRequest(request);
}

void MainWindowsGui::mediaCommandExecuted(QEvent *event)
{
    if (auto *command = dynamic_cast<VeskOperations::MediaCommandEvent *>(event))
        m_scheduleView->relayMediaCommand(command);
}

void MainWindowsGui::onProjectsArrayChange(const TypedArrayChange<Vesk::Project> &change)
{
    m_controllersView->onProjectsArrayChange(change);
    m_panoramaView->onProjectsArrayChange(change);
    m_scheduleView->onProjectsArrayChange(change);
}

void MainWindowsGui::onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change)
{
    m_panoramaView->onPanoramaArrayChange(change);
    m_scheduleView->onPanoramaArrayChange(change);
}

void MainWindowsGui::onPanoramaContentsArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change)
{
    m_panoramaView->onPanoramaContentsArrayChange(change);
}

void MainWindowsGui::onMediaClipArrayChange(const Archive::ArrayChangeSignal &signal)
{
    // The typed form is made once from the signal and given to both views.
    const TypedArrayChange<MediaClip> change(signal);
    m_scheduleView->onMediaClipArrayChange(change);
    m_panoramaView->onMediaClipArrayChange(change);
}

void MainWindowsGui::onObjectFolderArrayChange(const Archive::ArrayChangeSignal &signal)
{
    m_scheduleView->onObjectFolderArrayChange(signal);
    m_panoramaView->onObjectFolderArrayChange(signal);
}

void MainWindowsGui::onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change)
{
    // The shared model comes first, so that both views find the changed playlists in it when their
    // own turn comes.
    m_playlists->onPlaylistArrayChange(change);
    m_scheduleView->onPlaylistArrayChange(change);
    m_overrideView->onPlaylistArrayChange(change);
}

void MainWindowsGui::onPlaylistDirectoryChange(const Archive::ObjectChangeSignal &)
{
    m_playlists->onPlaylistDirectoryChange();
}

void MainWindowsGui::onScheduleArrayChange(const Archive::ArrayChangeSignal &signal)
{
    // A signal may come without a list of changes, and both calls below dereference it.
    if (!signal.changes)
        return;
    m_scheduleView->model()->onScheduleArrayChange(*signal.changes);
    m_playlists->onScheduleArrayChange(*signal.changes);
}

void MainWindowsGui::onObjectChange(const Archive::ObjectChangeSignal &signal)
{
    // Of all single objects only the override properties matter here; both the array and the id
    // must match, since an id means something only within its array.
    if (signal.arrayId != Vesk::ShowArray::Misc || signal.objectId != Vesk::FixedObject::OverrideProperties)
        return;
    m_scheduleView->onOverridePropertiesChange(signal);
    m_overrideView->onOverridePropertiesChange(signal);
}

void MainWindowsGui::onUiStateChange(const Archive::ObjectChangeSignal &signal)
{
    if (signal.arrayId != Vesk::ShowArray::UserInterfaceState)
        return;
    switch (signal.objectId) {
    case Vesk::FixedObject::PanoramaViewState:
        m_panoramaView->onUiStateChange(signal);
        break;
    case Vesk::FixedObject::ProjectViewState:
        m_controllersView->onViewStateChange(signal);
        break;
    case Vesk::FixedObject::ScheduleViewState:
        m_scheduleView->onScheduleViewStateChange(signal);
        break;
    default:
        break;
    }
}

void MainWindowsGui::checkIssues(const Archive::ArrayChangeSignal &signal)
{
    m_issueTracker->onArrayChange(signal, false);
}

// The tracker stays owned here, and the pointer is dead once the destructor has reset it.
Vesk::AbstractIssueTracker *MainWindowsGui::locationIssues() const
{
    return m_issueTracker.get();
}

// The menu's dialogs.

void MainWindowsGui::showUsers()
{
    TessaronApp *app = TessaronApp::instance();
    // Without the application's model (a test's own application) a model of the open location.
    std::unique_ptr<UserModel> ownModel;
    UserModel *model = app ? app->userModel() : nullptr;
    // The own model lives to the end of the function, so it outlasts the dialog, which uses it and
    // is deleted before.
    if (!model) {
        ownModel = std::make_unique<UserModel>(0);
        model = ownModel.get();
    }
    // The window under the dialog may go while it runs (its location closed meanwhile) and take
    // the dialog with it.
    QPointer<EditUsersDialog> dialog = new EditUsersDialog(model, m_accessLevel, QApplication::activeWindow());
    dialog->exec();
    // Null when the parent window has already taken the dialog with it, and then this does
    // nothing. A plain pointer would be deleted twice.
    delete dialog.data();
}

void MainWindowsGui::showPreferences()
{
    // The level decides here as well, since updateLevelActions() only hides the action.
    if (m_accessLevel == Vesk::User::Override)
        return;
    // The window under the dialog may go while it runs and take the dialog with it.
    QPointer<VeskPreferencesWidget> dialog = new VeskPreferencesWidget(m_accessLevel, QApplication::activeWindow());
    // The dialog only reports the choice and the application applies it. The texts made here
    // follow when the main windows get their LanguageChange event.
    connect(dialog.data(), &VeskPreferencesWidget::languageChanged, this, [](const QString &language) {
        if (TessaronApp *app = TessaronApp::instance())
            app->setLanguage(language);
    });
    dialog->exec();
    delete dialog.data();
}

void MainWindowsGui::showAbout()
{
    QPointer<QDialog> dialog = new QDialog(QApplication::activeWindow(),
                                           Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                                               | Qt::WindowCloseButtonHint);
    dialog->setWindowTitle(tr("About %1").arg(QCoreApplication::applicationName()));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AboutWidget(QStringLiteral("Velmora Tessaron"), dialog));
    dialog->resize(int(dpiScaled(700)), int(dpiScaled(800)));
    dialog->exec();
    delete dialog.data();
}

void MainWindowsGui::showFeedback()
{
    QWidget *parent = QApplication::activeWindow() ? QApplication::activeWindow() : m_primaryWindow;
    QPointer<FeedbackWidget> dialog =
        new FeedbackWidget(QStringLiteral("Velmora Tessaron"), FeedbackWidget::configuredFeedbackAddress(),
                           tr("Feedback on Tessaron"), QString(), parent);
    dialog->exec();
    delete dialog.data();
}

void MainWindowsGui::showHelp()
{
    const QString path = StrellApp::helpFilePath(QStringLiteral("help/Default.htm"));
    // An empty path means no guide was found, so the message names the place beside the program
    // where it is expected.
    if (path.isEmpty()) {
        const QString expected = QCoreApplication::applicationDirPath() + QStringLiteral("/help/Default.htm");
        MessagePrompt::show(dialogParent(), MessagePrompt::Icon::Warning, tr("Help"),
                            tr("The user guide is missing. It belongs here:\n%1").arg(QDir::toNativeSeparators(expected)),
                            QString());
        return;
    }
    GuideLauncher *launcher = GuideLauncher::open(path, this);
    // The launcher reports up to five seconds after the request, so the parent of the message is
    // looked up when the failure comes, not now. The launcher deletes itself and is not kept.
    connect(launcher, &GuideLauncher::failed, this, [this](const QString &guide) {
        MessagePrompt::show(dialogParent(), MessagePrompt::Icon::Warning, tr("Help"),
                            tr("No web browser could be started to show the user guide. Open this file in a browser:\n%1")
                                .arg(QDir::toNativeSeparators(guide)),
                            QString());
    });
}

// Runs at the end of construction and on each language change. createActions() leaves its actions
// without text, so a new action must get its text here or it stays blank.
void MainWindowsGui::retranslate()
{
    updateWindowTitles();
    m_calendarLocaleAction->setText(tr("Set Calendar Locale..."));
    m_feedbackAction->setText(tr("Send Feedback"));
    m_securityAction->setText(tr("Security..."));
    if (m_issueTracker)
        m_issueTracker->retranslate();
    m_playlists->refreshNames();
}
