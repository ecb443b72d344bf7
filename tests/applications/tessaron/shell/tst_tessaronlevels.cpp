// The three access levels in the real program: a saved location with an Admin, a Schedule and an
// Override user, opened and logged in through the login dialog as each. Every control of a view
// that changes the location is offered exactly where the level may edit, in the primary window
// and in a popped-out one; tried anyway where it is not (a click, its shortcut, the context
// menu, a drop), it records nothing on the undo stack and leaves the location unmodified. The
// Preferences a level may not change take nothing through the accessibility bus either. One
// application object per process, in a private home, so main() makes it.
#include "applicationtestrun.h"
#include "shellwidgets/loginusersdialog.h"
#include "shellwidgets/strellapp.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/veskpreferences.h"
#include "shellwidgets/veskwindow.h"
#include "commands/undocontroller.h"
#include "controllers/projectsviewwidget.h"
#include "gui_kit/abstractviewtabbar.h"
#include "gui_kit/planview.h"
#include "gui_kit/popover.h"
#include "gui_kit/popoverwidgetaction.h"
#include "location/tessaronproject.h"
#include "media/view/medialibrarywidget.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/playlist.h"
#include "model/playlistdirectory.h"
#include "model/schedule.h"
#include "model/scheduleoperations.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"
#include "panorama/panoramaplanscene.h"
#include "panorama/panoramaviewwidget.h"
#include "playlists/overrideviewwidget.h"
#include "playlists/playlistarchivemodel.h"
#include "playlists/playlistview.h"
#include "playlists/playlistviewwidget.h"
#include "schedules/abstractscheduleview.h"
#include "schedules/scheduleviewwidget.h"
#include "shell/mainwindowsgui.h"
#include "shell/tessaronapp.h"

#include "accessiblebusrequests.h"
#include "modaldialogs.h"
#include "scriptedfilechooser.h"

#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"
#include "gui_kit/presetlistview.h"
#include "utils/bitvector.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QUndoStack>
#include <QtTest>

#include <functional>

namespace {

using View = TessaronViewTabBar;

// A Tuesday, so the next day, used as the empty day by the calendar rows, lies in the same week
// whether a week starts on Sunday or Monday. initTestCase puts the one schedule here at 10:00 and
// show() turns the calendar to it, so the three must keep to the same date.
const QDate Day(2026, 3, 10);

MainWindowsGui *gui() { return qobject_cast<MainWindowsGui *>(TessaronGui::instance()); }
TessaronApp *app() { return TessaronApp::instance(); }
QUndoStack *undoStack() { return UndoController::instance()->stack(); }

// Looked up at each call, since logInAs closes and reopens the location between levels and a kept
// pointer could outlive its widget. The cast gives null for a widget of another class, and callers
// use the result directly.
PanoramaViewWidget *panoramaView() { return qobject_cast<PanoramaViewWidget *>(gui()->viewWidget(View::Panorama)); }
ScheduleViewWidget *scheduleView() { return qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(View::Schedule)); }
MediaLibraryWidget *library() { return panoramaView()->mediaLibrary(); }

// The level names of the users, as the login dialog lists them.
const char *const userNames[] = {"alice", "sam", "olga"};

// Whether the control is offered (shown and enabled), and what trying it anyway does.
struct Control
{
    // A TessaronViewTabBar view, handed to show() before the control is asked about.
    int view = 0;
    // Levels that may use it, as bits (1 << level).
    int allowed = 0;
    // Asked once on every row, at every level. It may act to find the answer: select a row, open
    // and close a menu, or fill the clipboard.
    std::function<bool()> offered;
    // Run only on rows where the level is not allowed, directly after offered, so it may build on
    // what offered left behind, as the playlist paste does.
    std::function<void()> tryIt;
};

// isVisibleTo() asks whether the widget would show if its window did, so the answer does not hang
// on the window being exposed yet. isEnabled() is also false below a disabled parent, and a null
// widget counts as not offered.
bool shownAndEnabled(const QWidget *widget) { return widget && widget->isVisibleTo(widget->window()) && widget->isEnabled(); }
bool actionOffered(const QAction *action) { return action && action->isVisible() && action->isEnabled(); }

// A context menu event on the widget: the menu that opens, if any, has its entries listed and is
// closed; an entry is triggered when its text starts with pick.
QStringList contextMenu(QWidget *widget, const QPoint &pos, const QString &pick = QString())
{
    // Disabled entries are listed too, so a caller that looks for a text here demands that the
    // entry be absent, not merely greyed. An empty list means that no menu came up or that it held
    // nothing but separators.
    QStringList entries;
    bool handled = false;
    // Set before the event is sent, because a menu run in its own loop does not return from
    // sendEvent() until it closes; the timer fires inside that loop. It captures locals by
    // reference, so it has to fire before this function returns.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        handled = true;
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            entries << action->text();
            // A later match replaces an earlier one: with the entries "Delete" and "Delete all"
            // and the pick "Delete", the second is triggered.
            if (!pick.isEmpty() && action->text().startsWith(pick) && action->isEnabled())
                chosen = action;
        }
        // The menu is closed before the action runs, so that a dialog or popover the action opens
        // does not meet a popup that still holds the input.
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    // The keyboard is given as the reason, so a widget may answer for its focused item instead of
    // the one under pos. The position goes in both widget and global coordinates, as the event
    // requires.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    // A menu that opened was closed from inside its loop; one that did not leaves the timer.
    if (!handled)
        QCoreApplication::processEvents();
    return entries;
}

// A drop of data onto the widget at pos, as a drag would end there.
void drop(QWidget *widget, const QPoint &pos, QMimeData *data)
{
    // Enter, move and drop go in the order of a real drag, because a target decides on the enter
    // whether it takes the drag at all. Both copy and move are offered, which leaves the choice of
    // action to the widget.
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDragMoveEvent move(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QDropEvent dropped(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &dropped);
    // The events do not own the data and mimeData() hands its result to the caller, so it is
    // released here. Pass a fresh object and do not use it after the call.
    delete data;
}

void selectFirstLibraryRow()
{
    // The focus goes to the list first, so that the key presses sent afterwards reach its
    // shortcuts. On an empty list index(0, 0) is invalid and nothing is selected; the folder made
    // in initTestCase is what normally stands in that row.
    PresetListView *view = library()->view();
    view->setFocus();
    const QModelIndex first = view->model() ? view->model()->index(0, 0) : QModelIndex();
    if (first.isValid() && library()->selectionModel())
        library()->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// While it lives, any modal dialog that opens is rejected and its class recorded: where the
// level forbids the edit, no dialog for it may open either.
class DialogRefuser
{
public:
    // A repeating timer of interval 0 fires whenever an event loop runs, the dialog's own loop
    // included. So a dialog that blocks inside tryIt is still rejected and the row goes on instead
    // of hanging. A dialog opened without blocking is caught when the caller processes events.
    DialogRefuser()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                opened << QString::fromLatin1(dialog->metaObject()->className());
                dialog->reject();
            }
        });
        m_timer.start();
    }

    // Class names in the order the dialogs were rejected, used as the failure message. Declared
    // before the timer, so the timer is destroyed first and cannot write to a list that is gone.
    QStringList opened;

private:
    QTimer m_timer;
};

// What the Preferences show in an editor: its value, text, check or time, and an open list.
QString shownState(const QWidget *editor)
{
    // Properties are read by name and those the editor lacks come back invalid and are left out,
    // so one function serves all kinds of editor. A checked box labelled Sync gives "text=Sync,
    // checked=true".
    QStringList parts;
    for (const char *name : {"value", "text", "checked", "time", "currentIndex"}) {
        const QVariant value = editor->property(name);
        if (value.isValid())
            parts << QLatin1String(name) + QLatin1Char('=') + value.toString();
    }
    // An open list changes none of the properties above, so it is noted separately; otherwise a
    // show-menu request that opened a disabled combo box would go unseen.
    if (const auto *combo = qobject_cast<const QComboBox *>(editor))
        parts << QStringLiteral("list shown=%1").arg(combo->view()->isVisible());
    return parts.join(QLatin1String(", "));
}

// Every change a reader can ask of the editor, one at a time; what changed the editor is listed.
QStringList changesByTheBus(QWidget *editor)
{
    // The shared helper compares shownState before and after the requests. An empty result means
    // that nothing shown by the editor moved.
    return changesByTheBus(editor, shownState,
                           {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction(),
                            QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction(),
                            QAccessibleActionInterface::showMenuAction()});
}

// The centre of the first real schedule the calendar has laid out, in the calendar's coordinates.
// Previews and items without an area are passed over, and with none left the result is (0, 0), so
// the calendar must already show Day.
QPoint scheduleAt(AbstractScheduleView *calendar)
{
    for (const auto &item : *calendar->model())
        if (!item.isPreview() && !item.rect.isEmpty())
            return item.rect.center();
    return QPoint();
}

} // namespace

// Needed for Control to be a column type of the test data. The macro specialises a Qt template, so
// it has to stand at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Control)

class tst_TessaronLevels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test runs the slots in the order they stand here and calls the _data function first for
    // the rows. Running the controls before the Preferences makes the levels follow as 0, 1, 2, 1,
    // 0, which is five logins for a full run.
    void controlsFollowTheLevel_data();
    void controlsFollowTheLevel();
    void preferencesHeldAgainstTheBus_data();
    void preferencesHeldAgainstTheBus();
    // Called after each row, also when a failed check returned from it early.
    void cleanup();
    void cleanupTestCase();

private:
    void logInAs(int level);
    void show(int view, bool poppedOut);

    // Holds the saved location and is deleted with its contents when the test object goes.
    QTemporaryDir m_dir;
    QString m_file;
    // The level of the last login that succeeded, -1 before the first. logInAs compares it to
    // decide whether the open location can be kept.
    int m_level = -1;
    // The popped-out window of the present login, reused by later rows and not owned here. Null
    // until show() first needs one, and again after each reopening.
    VeskWindow *m_second = nullptr;
};

// The location: a folder in the media library, a playlist and a schedule on Day, and the three
// users; saved and closed.
void tst_TessaronLevels::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("levels.tsn"));
    QVERIFY(app()->newProject());
    QVERIFY(gui()->primaryWindow());
    gui()->primaryWindow()->resize(1280, 800);
    gui()->primaryWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(gui()->primaryWindow()));
    gui()->activateView(View::Panorama);
    // The button may become enabled only after the view has settled, so this waits instead of
    // checking once; a click on a disabled button would do nothing.
    QTRY_VERIFY(library()->newFolderButton()->isEnabled());
    library()->newFolderButton()->click();
    // This folder is row 0 of the library, which the delete, cut, paste and drop rows later act
    // on.
    QTRY_COMPARE(library()->view()->model()->rowCount(), 1);
    {
        // Playlist, schedule and users go in together and take effect with the commit() at the end
        // of the block, which has to come before the save.
        Archive::EditTransaction transaction(0);
        Archive::ObjectPtr<Vesk::PlaylistDirectory> directory =
            Archive::editObject(Vesk::ShowArray::Misc, Vesk::FixedObject::PlaylistDirectory, 0);
        auto *playlist = new Vesk::Playlist;
        playlist->setNumber(1);
        playlist->setName(QStringLiteral("Evening"));
        // Starts as NoObject and holds the new id once addObject() returns. The directory entry
        // and the schedule both refer to the playlist by that id, so the playlist has to be added
        // before either.
        Archive::ObjectId playlistId = Archive::NoObject;
        Archive::addObject(Vesk::ShowArray::Playlist, playlistId, Archive::ObjectPtr<>(playlist), 0);
        directory->insertEntry(1, playlistId);
        Archive::ObjectPtr<Vesk::Schedule> schedule = VeskOperations::newSchedule(QDateTime(Day, QTime(10, 0)), 3600);
        schedule->setPlaylistId(qint32(playlistId));
        Archive::ObjectId scheduleId = Archive::NoObject;
        Archive::addObject(Vesk::ShowArray::Schedule, scheduleId, schedule, 0);
        // The loop index is both the access level and the place in userNames, which is what lets
        // logInAs find the user of a level by userNames[level].
        for (int level = 0; level < 3; ++level) {
            auto *user = new Vesk::User;
            user->setName(QLatin1String(userNames[level]));
            user->setAccessLevel(Vesk::User::AccessLevel(level));
            Archive::ObjectId userId = Archive::NoObject;
            Archive::addObject(Vesk::ShowArray::User, userId, Archive::ObjectPtr<>(user), 0);
        }
        transaction.commit();
    }
    {
        // Queued before the save, so that the file chooser is answered with m_file without anyone
        // at the screen.
        ScriptedFileChooser chooser;
        chooser.answers << QStringList{m_file};
        QVERIFY(app()->saveProject());
    }
    // Closed here so that the first logInAs opens the file from disk and meets the login dialog,
    // which the session that made the location did not go through.
    QVERIFY(app()->closeProjectAction());
}

void tst_TessaronLevels::preferencesHeldAgainstTheBus_data()
{
    // Gives 14 rows: eight editors refused to a Schedule user, one that user may change, and five
    // as Admin. The last column is both the expected enabled state and whether requests should
    // have an effect.
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("changes");
    // A Schedule user may change the week view's preferences only: every other kind of editor.
    for (const char *editor : {"languageEdit", "backupEdit", "addressEdit", "portEdit", "simultaneousSyncEdit",
                               "syncAtTimeEdit", "syncTimeEdit", "syncAtSendEdit"})
        QTest::addRow("Schedule, %s", editor) << 1 << editor << false;
    QTest::newRow("Schedule, scheduleStartTimeEdit") << 1 << "scheduleStartTimeEdit" << true;
    // The same kinds through the same bus where the level may: the requests do reach them.
    for (const char *editor : {"languageEdit", "backupEdit", "addressEdit", "syncAtTimeEdit", "syncTimeEdit"})
        QTest::addRow("Admin, %s", editor) << 0 << editor << true;
}

// The Preferences a level may not change show disabled, and a screen reader's actions, values and
// texts change them neither on screen nor in the settings; where the level may, the same requests
// do change them.
void tst_TessaronLevels::preferencesHeldAgainstTheBus()
{
    QFETCH(int, level);
    QFETCH(QString, editor);
    QFETCH(bool, changes);
    logInAs(level);
    VeskPreferences *preferences = VeskPreferences::instance();
    const auto stored = [preferences] {
        QVariantList values;
        // The values are listed in id order and put back with before.at(id), so place and id agree
        // only while NumBackupsToKeep is the first id, 0. An id placed before it would shift the
        // restored values.
        for (quint32 id = VeskPreferences::NumBackupsToKeep; id < VeskPreferences::IdCount; ++id)
            values << preferences->value(id);
        return values;
    };
    const QVariantList before = stored();
    // Starts non-empty so that a dialog that never opened cannot pass as "nothing changed". On a
    // row that expects changes the text alone would satisfy the last check, but enabled is then
    // still false and fails the comparison before it.
    QStringList changed{QStringLiteral("(not opened)")};
    bool enabled = false;
    // Set up before the action is triggered, because the trigger does not return while the modal
    // dialog runs. The function works on this frame's variables by reference, from inside that
    // loop.
    ModalDialogs::onNextModal<QDialog>([&](QDialog *dialog) {
        auto *shown = dialog->findChild<QWidget *>(editor);
        if (!shown) {
            changed = QStringList{QStringLiteral("(no editor %1)").arg(editor)};
        } else {
            enabled = shown->isEnabled();
            changed = changesByTheBus(shown);
        }
        // Lets the trigger below return, on the path without an editor too. As the dialog is not
        // accepted, a setting that changed was changed by the request itself.
        dialog->reject();
    });
    StrellApp::preferencesAction()->trigger();
    QCOMPARE(ModalDialogs::missed(), 0);
    // Read before the values are put back. Putting them back comes before the checks below, since
    // a failing check returns at once and would leave the changed settings to the rows that
    // follow.
    const QVariantList after = stored();
    // What an Admin's requests changed goes back to what it was.
    for (quint32 id = VeskPreferences::NumBackupsToKeep; id < VeskPreferences::IdCount; ++id)
        preferences->setValue(id, before.at(int(id)));
    QCOMPARE(enabled, changes);
    if (changes) {
        QVERIFY2(!changed.isEmpty(), qPrintable(editor));
    } else {
        // The message holds one change per line, so a failure tells which request got through. The
        // settings are compared as well, as a value could be stored without the editor showing it.
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
        QCOMPARE(after, before);
    }
}

void tst_TessaronLevels::cleanupTestCase()
{
    // A database id of -1 stands for no open location, as in logInAs. The modified flag is cleared
    // first so that the close meets an unmodified location.
    if (app()->project() && app()->project()->databaseId() != -1) {
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
    }
}

// What a failed row recorded is taken back, so that the next row starts from the saved location.
void tst_TessaronLevels::cleanup()
{
    // Undone step by step, because clearing the stack would forget the commands but keep their
    // effect on the location. clear() then removes what has become redoable, and the row after
    // this one can expect a count of 0.
    while (undoStack()->canUndo())
        undoStack()->undo();
    undoStack()->clear();
    app()->setModifiedState(false);
}

// Opens the location again as the level's user, through the login dialog, unless logged in so.
void tst_TessaronLevels::logInAs(int level)
{
    // Rows come grouped by level, so one login serves a whole group. The kept location must be
    // unmodified, or the next row would be blamed for a change of the one before.
    if (m_level == level && app()->project() && app()->project()->databaseId() != -1) {
        QVERIFY(!gui()->primaryWindow()->isWindowModified());
        return;
    }
    if (app()->project() && app()->project()->databaseId() != -1) {
        app()->setModifiedState(false);
        QVERIFY(app()->closeProjectAction());
    }
    // The window belonged to the location just closed; show() has to pop out a new one for this
    // login.
    m_second = nullptr;
    // Set up before openProject(), which runs the login dialog before it returns. The level is
    // captured by value.
    ModalDialogs::onNextModal<LoginUsersDialog>([level](LoginUsersDialog *login) {
        QAbstractItemModel *users = login->table()->model();
        // The user is looked up by name, so the order of the table does not matter. If no name
        // matches, the current row stays as it was, and the comparison of the access level below
        // shows the wrong login.
        for (int row = 0; row < users->rowCount(); ++row)
            if (users->index(row, 0).data().toString() == QLatin1String(userNames[level]))
                login->table()->setCurrentIndex(users->index(row, 0));
        login->loginUser();
    });
    QVERIFY(app()->openProject(m_file, nullptr, nullptr));
    QCOMPARE(ModalDialogs::missed(), 0);
    QCOMPARE(app()->accessLevel(), level);
    // Set after the checks, so a login that failed leaves the old value and the next row of this
    // level tries again.
    m_level = level;
    // Content of no imported project would be cleaned away as the location opens, so it is
    // placed after, as if a project had been there.
    {
        const int db = app()->project()->databaseId();
        Archive::EditTransaction transaction(db);
        Archive::ObjectId panoramaId = 0;
        // An existing panorama is used, and one of 1920 by 1080 is made only where there is none.
        // Either way panoramaId names the panorama that the content below is attached to.
        if (!Archive::findObject(Vesk::ShowArray::Panorama, panoramaId, db)) {
            auto *panorama = new Vesk::Panorama;
            panorama->setSize(QSize(1920, 1080));
            Archive::addObject(Vesk::ShowArray::Panorama, panoramaId, Archive::ObjectPtr<>(panorama), db);
        }
        // Something for the canvas Delete key to remove: without content, a key that wrongly
        // worked would record nothing and the row would pass. At (50, 50) and 200 by 150 it lies
        // well inside a panorama of 1920 by 1080.
        auto *instance = new Vesk::PanoramaContentInstance;
        instance->setPanoramaId(panoramaId);
        instance->setContentKind(1);
        instance->setPosition(QPoint(50, 50));
        instance->setSize(200, 150);
        Archive::ObjectId instanceId = Archive::NoObject;
        Archive::addObject(Vesk::ShowArray::PanoramaContent, instanceId, Archive::ObjectPtr<>(instance), db);
        transaction.commit();
    }
    // Placing the content is preparation, not an edit by the level. Left on the stack or in the
    // modified flag it would fail the checks of rows that expect neither.
    undoStack()->clear();
    app()->setModifiedState(false);
}

// The view in the primary window, or popped out into a window of its own.
void tst_TessaronLevels::show(int view, bool poppedOut)
{
    VeskWindow *primary = gui()->primaryWindow();
    // Popped out once per login; later rows move their view into the same window.
    if (poppedOut && !m_second) {
        const QList<VeskWindow *> before = gui()->windows();
        // The signal is sent as the tab bar would send it when a tab is pulled out, so the
        // program's own path creates the window. The new window is taken to be the last in the
        // list, after the check that the list has grown.
        Q_EMIT primary->findChild<AbstractViewTabBar *>()->popOutRequested(view);
        QVERIFY(gui()->windows().size() > before.size());
        m_second = gui()->windows().last();
    }
    VeskWindow *window = poppedOut ? m_second : primary;
    VeskWindow *other = poppedOut ? primary : m_second;
    // A view shows in one window at a time: the other window gives it up for a free view.
    if (other && gui()->viewOf(other) == view) {
        // The replacement must be neither the wanted view nor the one the target window shows, as
        // taking that one would disturb the target in turn. The first view that meets both is
        // used.
        for (int free = 0; free < View::ViewCount; ++free) {
            if (free != view && gui()->viewOf(window) != free) {
                gui()->showViewInWindow(free, other);
                break;
            }
        }
    }
    gui()->showViewInWindow(view, window);
    window->resize(1280, 800);
    window->show();
    window->raise();
    window->activateWindow();
    // activateWindow() only asks the window system, which may answer late or not at all. Setting
    // the active window makes Qt treat it so at once, which focus and shortcuts depend on.
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    QCOMPARE(gui()->viewOf(window), view);
    if (view == View::Schedule) {
        // Without this the calendar could stand on today's date, where there is no schedule for
        // scheduleAt() to find. The events are processed so that the items are laid out before
        // anyone asks for their position.
        scheduleView()->currentView()->setDate(Day);
        QCoreApplication::processEvents();
    }
}

void tst_TessaronLevels::controlsFollowTheLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("poppedOut");
    QTest::addColumn<Control>("control");

    const int admin = 1 << Vesk::User::Admin;
    const int schedule = 1 << Vesk::User::Schedule;
    // A Schedule user keeps the media library and the Schedule and Override views.
    const int adminAndSchedule = admin | schedule;

    // A map keeps its keys sorted, so rows run in the order of their names, not in the order
    // below. A control added under a name already used would silently replace the earlier one.
    QMap<QString, Control> controls;
    controls[QStringLiteral("media New Folder")] = {View::Panorama, adminAndSchedule,
        [] { return shownAndEnabled(library()->newFolderButton()); },
        [] { library()->newFolderButton()->click(); }};
    controls[QStringLiteral("media Import")] = {View::Panorama, adminAndSchedule,
        [] { return shownAndEnabled(library()->newButton()); },
        [] {
            // In place before the click with no answers queued, so that a chooser opened by a
            // click that got through is given no file.
            ScriptedFileChooser none;
            library()->newButton()->click();
        }};
    controls[QStringLiteral("media Delete button")] = {View::Panorama, adminAndSchedule,
        [] {
            // Deleting needs a selection. Without one the button could be disabled for an Admin as
            // well, and the row would say nothing about the level.
            selectFirstLibraryRow();
            return shownAndEnabled(library()->deleteButton());
        },
        [] {
            selectFirstLibraryRow();
            library()->deleteButton()->click();
        }};
    controls[QStringLiteral("media Delete key")] = {View::Panorama, adminAndSchedule,
        [] {
            selectFirstLibraryRow();
            return actionOffered(library()->deleteAction());
        },
        [] {
            selectFirstLibraryRow();
            QTest::keyClick(library()->view(), Qt::Key_Delete);
        }};
    controls[QStringLiteral("media Paste shortcut")] = {View::Panorama, adminAndSchedule,
        [] { return actionOffered(library()->pasteAction()); },
        [] {
            selectFirstLibraryRow();
            QMimeData *copied = library()->view()->model()->mimeData({library()->view()->model()->index(0, 0)});
            // The clipboard takes ownership of the data, so unlike in drop() it is not deleted
            // here.
            QApplication::clipboard()->setMimeData(copied);
            QTest::keySequence(library()->view(), QKeySequence::Paste);
        }};
    controls[QStringLiteral("media Cut and Paste shortcuts")] = {View::Panorama, adminAndSchedule,
        [] {
            selectFirstLibraryRow();
            return actionOffered(library()->cutAction());
        },
        [] {
            selectFirstLibraryRow();
            QTest::keySequence(library()->view(), QKeySequence::Cut);
            library()->navigateToRoot();
            QTest::keySequence(library()->view(), QKeySequence::Paste);
        }};
    controls[QStringLiteral("media context menu")] = {View::Panorama, adminAndSchedule,
        [] {
            selectFirstLibraryRow();
            // The entry is compared by its whole text and counts even when disabled, so for a
            // level that may not delete it has to be missing from the menu.
            return contextMenu(library()->view()->viewport(), QPoint(5, 5)).contains(library()->deleteAction()->text());
        },
        [] {
            selectFirstLibraryRow();
            contextMenu(library()->view()->viewport(), QPoint(5, 5), library()->deleteAction()->text());
        }};
    controls[QStringLiteral("media drop of a folder")] = {View::Panorama, adminAndSchedule,
        [] { return library()->view()->viewport()->acceptDrops(); },
        [] {
            QAbstractItemModel *model = library()->view()->model();
            // Five pixels above the lower edge, away from the folder in the top row, so that the
            // drop lands on the list and not on the item being dragged.
            drop(library()->view()->viewport(), QPoint(5, library()->view()->viewport()->height() - 5),
                 model->mimeData({model->index(0, 0)}));
        }};
    controls[QStringLiteral("New Panorama")] = {View::Panorama, admin,
        [] { return actionOffered(PanoramaViewWidget::newPanoramaAction()); },
        [] { PanoramaViewWidget::newPanoramaAction()->trigger(); }};
    controls[QStringLiteral("Delete Panorama")] = {View::Panorama, admin,
        [] { return actionOffered(PanoramaViewWidget::deletePanoramaAction()); },
        [] { PanoramaViewWidget::deletePanoramaAction()->trigger(); }};
    controls[QStringLiteral("canvas Delete key")] = {View::Panorama, admin,
        [] { return !panoramaView()->isReadOnly(); },
        [] {
            // The selection is set on the scene itself, as a read-only view may refuse to select
            // by mouse; the key must meet a selection to prove anything. All of the first 16 bits
            // are set, so the test need not know which one the placed content has.
            auto *scene = qobject_cast<PanoramaPlanScene *>(panoramaView()->planView()->planScene());
            QVERIFY(scene);
            bitvector all(PanoramaPlanScene::SelectionBits);
            for (size_t bit = 0; bit < 16; ++bit)
                all.set(bit);
            scene->setSelection(all);
            panoramaView()->planView()->setFocus();
            QTest::keyClick(panoramaView()->planView(), Qt::Key_Delete);
        }};
    controls[QStringLiteral("New unscheduled playlist")] = {View::Schedule, adminAndSchedule,
        [] { return actionOffered(scheduleView()->playlistList()->newPlaylistAction()); },
        [] { scheduleView()->playlistList()->newPlaylistAction()->trigger(); }};
    controls[QStringLiteral("calendar context menu")] = {View::Schedule, adminAndSchedule,
        [] {
            AbstractScheduleView *calendar = scheduleView()->currentView();
            return !contextMenu(calendar, scheduleAt(calendar)).isEmpty();
        },
        [] {
            AbstractScheduleView *calendar = scheduleView()->currentView();
            // The text is taken through tr() in the calendar's own context, so it matches the
            // entry in a translated program too.
            contextMenu(calendar, scheduleAt(calendar), AbstractScheduleView::tr("Delete schedule event"));
        }};
    controls[QStringLiteral("calendar drop of a playlist")] = {View::Schedule, adminAndSchedule,
        [] { return !scheduleView()->currentView()->isReadOnly(); },
        [] {
            AbstractScheduleView *calendar = scheduleView()->currentView();
            PlaylistArchiveModel *playlists = gui()->playlistModel();
            // Straight below the schedule's centre, so on the same day but at a later hour. In a
            // calendar 600 pixels high the drop lands 150 pixels lower.
            QPoint empty = scheduleAt(calendar) + QPoint(0, calendar->height() / 4);
            drop(calendar, empty, playlists->mimeData({playlists->index(0, 0)}));
        }};
    // The keys and the actions that do what a drag of a schedule does.
    const auto focusSchedule = [] {
        AbstractScheduleView *calendar = scheduleView()->currentView();
        for (const auto &item : *calendar->model())
            if (!item.isPreview() && !item.rect.isEmpty()) {
                calendar->focusOn(item);
                break;
            }
        return calendar;
    };
    // Searches the direct accessible children of the calendar for one that lists the action by its
    // translated name. Null means that no child offers it, which the callers read as "not
    // offered"; the pointer belongs to the child and is used at once.
    const auto scheduleAction = [](const QString &name) -> QAccessibleActionInterface * {
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(scheduleView()->currentView());
        for (int n = 0; list && n < list->childCount(); ++n) {
            QAccessibleInterface *child = list->child(n);
            if (child && child->actionInterface() && child->actionInterface()->actionNames().contains(name))
                return child->actionInterface();
        }
        return nullptr;
    };
    controls[QStringLiteral("calendar move and copy keys")] = {View::Schedule, adminAndSchedule,
        [] { return !scheduleView()->currentView()->isReadOnly(); },
        [focusSchedule] {
            AbstractScheduleView *calendar = focusSchedule();
            QVERIFY(calendar->focusedItem());
            QTest::keyClick(calendar, Qt::Key_Down, Qt::AltModifier);
            QTest::keyClick(calendar, Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
        }};
    // Each of the calendar's keys on the focused schedule, the Menu key and Shift+F10 on it and
    // on its day's empty quarter hour.
    struct CalendarKey
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    const CalendarKey calendarKeys[] = {
        {"Delete", Qt::Key_Delete, Qt::NoModifier},
        {"Insert", Qt::Key_Insert, Qt::NoModifier},
        {"Return", Qt::Key_Return, Qt::NoModifier},
        {"Alt+Up", Qt::Key_Up, Qt::AltModifier},
        {"Alt+Down", Qt::Key_Down, Qt::AltModifier},
        {"Alt+Left", Qt::Key_Left, Qt::AltModifier},
        {"Alt+Right", Qt::Key_Right, Qt::AltModifier},
        {"Shift+Alt+Up", Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier},
        {"Shift+Alt+Down", Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier},
        {"Shift+Alt+Left", Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier},
        {"Shift+Alt+Right", Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier},
    };
    // The key and the helper are captured by value, because the lambdas are stored in the rows and
    // run long after this loop and its array are gone. The loop adds 11 rows per level and window.
    for (const CalendarKey &key : calendarKeys) {
        controls[QStringLiteral("calendar key %1").arg(QLatin1String(key.name))] = {View::Schedule, adminAndSchedule,
            [] { return !scheduleView()->currentView()->isReadOnly(); },
            [focusSchedule, key] {
                AbstractScheduleView *calendar = focusSchedule();
                QVERIFY(calendar->focusedItem());
                QTest::keyClick(calendar, Qt::Key(key.key), key.modifiers);
            }};
    }
    for (const bool menuKey : {true, false}) {
        // Both ways give the entries of the menu and trigger the one picked. The Menu key arrives
        // as a context menu event with the same fixed point for a schedule and for an empty day,
        // so the focus has to decide which of the two is meant.
        const auto openMenu = [menuKey](AbstractScheduleView *calendar, const QString &pick) {
            if (menuKey)
                return contextMenu(calendar, QPoint(1, 1), pick);
            QStringList entries;
            // Set before the key press for the same reason as in contextMenu(). Here the first
            // match is kept and need not be enabled, since triggering a disabled action does
            // nothing.
            QTimer::singleShot(0, [&] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                QAction *chosen = nullptr;
                for (QAction *action : menu->actions()) {
                    entries << action->text();
                    if (!chosen && !pick.isEmpty() && action->text().startsWith(pick))
                        chosen = action;
                }
                menu->close();
                if (chosen)
                    chosen->trigger();
            });
            QTest::keyClick(calendar, Qt::Key_F10, Qt::ShiftModifier);
            // If no menu opened, the timer is still waiting and refers to local variables; it has
            // to run before they go out of scope.
            QCoreApplication::processEvents();
            return entries;
        };
        const QString name = menuKey ? QStringLiteral("calendar Menu key") : QStringLiteral("calendar Shift+F10");
        controls[name + QStringLiteral(" on a schedule")] = {View::Schedule, adminAndSchedule,
            [focusSchedule, openMenu] { return !openMenu(focusSchedule(), QString()).isEmpty(); },
            [focusSchedule, openMenu] {
                AbstractScheduleView *calendar = focusSchedule();
                QVERIFY(calendar->focusedItem());
                openMenu(calendar, AbstractScheduleView::tr("Delete schedule event"));
            }};
        controls[name + QStringLiteral(" on a day")] = {View::Schedule, adminAndSchedule,
            [openMenu] {
                AbstractScheduleView *calendar = scheduleView()->currentView();
                // The day after the schedule's is empty, so the focus rests on the day itself.
                // tryIt confirms this, as a focused schedule would bring up the other menu.
                calendar->focusOnDay(Day.addDays(1));
                return !openMenu(calendar, QString()).isEmpty();
            },
            [openMenu] {
                AbstractScheduleView *calendar = scheduleView()->currentView();
                calendar->focusOnDay(Day.addDays(1));
                QVERIFY(!calendar->focusedItem());
                openMenu(calendar, QStringLiteral("Create schedule event"));
            }};
    }
    controls[QStringLiteral("calendar move and copy actions")] = {View::Schedule, adminAndSchedule,
        [scheduleAction] { return scheduleAction(AbstractScheduleView::tr("Move 15 minutes later")) != nullptr; },
        [scheduleAction] {
            // An action that is not offered is not found and is skipped, so for a level that may
            // not edit this checks that whatever is still found changes nothing.
            for (const QString &name : {AbstractScheduleView::tr("Move 15 minutes later"), AbstractScheduleView::tr("Copy one day later")})
                if (QAccessibleActionInterface *action = scheduleAction(name))
                    action->doAction(name);
        }};
    // The keys and the actions that do what a drop of a playlist does.
    controls[QStringLiteral("playlist list copy")] = {View::Schedule, adminAndSchedule,
        [] {
            PlaylistView *list = scheduleView()->playlistList()->view();
            // Cleared first so that a playlist left by an earlier row does not count as copied,
            // and cleared again afterwards so that this one is not left behind. The copy itself is
            // the question, and as it changes nothing in the location there is nothing more to
            // try.
            QApplication::clipboard()->clear();
            list->setFocus();
            list->setCurrentIndex(list->model()->index(0, 0));
            QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
            const bool copied = AbstractScheduleView::clipboardPlaylist() >= 0;
            QApplication::clipboard()->clear();
            return copied;
        },
        [] {}};
    controls[QStringLiteral("calendar playlist paste")] = {View::Schedule, adminAndSchedule,
        [scheduleAction] {
            PlaylistArchiveModel *playlists = gui()->playlistModel();
            // The paste is offered only with a playlist on the clipboard, so it is put there
            // before asking. It stays for tryIt, which clears it at the end; where the level may
            // paste, tryIt does not run and the playlist remains on the clipboard.
            QApplication::clipboard()->setMimeData(playlists->mimeData({playlists->index(0, 0)}));
            return scheduleAction(AbstractScheduleView::pastePlaylistText()) != nullptr;
        },
        [focusSchedule, scheduleAction] {
            // Four ways to paste are tried in turn: the shortcut on a schedule, the shortcut on an
            // empty day, the context menu and the accessible action. Any one that got through
            // would show on the undo stack.
            AbstractScheduleView *calendar = focusSchedule();
            QVERIFY(calendar->focusedItem());
            QTest::keyClick(calendar, Qt::Key_V, Qt::ControlModifier);
            calendar->focusOnDay(Day.addDays(1));
            QTest::keyClick(calendar, Qt::Key_V, Qt::ControlModifier);
            contextMenu(calendar, QPoint(1, 1), AbstractScheduleView::pastePlaylistText());
            if (QAccessibleActionInterface *action = scheduleAction(AbstractScheduleView::pastePlaylistText()))
                action->doAction(AbstractScheduleView::pastePlaylistText());
            QApplication::clipboard()->clear();
        }};
    controls[QStringLiteral("playlist list Delete")] = {View::Schedule, adminAndSchedule,
        [] { return !scheduleView()->playlistList()->view()->isReadOnly(); },
        [] {
            PlaylistView *list = scheduleView()->playlistList()->view();
            list->setFocus();
            list->setCurrentIndex(list->model()->index(0, 0));
            // The key and the context menu are tried in one go, as both delete the same current
            // playlist.
            QTest::keyClick(list, Qt::Key_Delete);
            contextMenu(list->viewport(), list->visualRect(list->model()->index(0, 0)).center(),
                        PlaylistView::tr("Delete"));
        }};
    controls[QStringLiteral("Override Edit")] = {View::Override, adminAndSchedule,
        [] {
            auto *overrides = qobject_cast<OverrideViewWidget *>(gui()->viewWidget(View::Override));
            return actionOffered(overrides->editAction());
        },
        [] {
            auto *overrides = qobject_cast<OverrideViewWidget *>(gui()->viewWidget(View::Override));
            overrides->editAction()->trigger();
        }};
    controls[QStringLiteral("Load project")] = {View::Controllers, admin,
        [] {
            auto *controllers = qobject_cast<ProjectsViewWidget *>(gui()->viewWidget(View::Controllers));
            return actionOffered(controllers->loadAction());
        },
        [] {
            ScriptedFileChooser none;
            auto *controllers = qobject_cast<ProjectsViewWidget *>(gui()->viewWidget(View::Controllers));
            controllers->loadAction()->trigger();
        }};
    controls[QStringLiteral("Set Calendar Locale")] = {View::Schedule, adminAndSchedule,
        [] { return actionOffered(gui()->calendarLocaleAction()); },
        [] { gui()->calendarLocaleAction()->trigger(); }};

    const char *const levelNames[] = {"Admin", "Schedule", "Override"};
    // 37 controls for three levels and two kinds of window make 222 rows, named for example
    // "Override canvas Delete key popped out". The level changes slowest, to save logins, and the
    // primary window comes first, so those rows run before a second window exists.
    for (int level = 0; level < 3; ++level)
        for (bool poppedOut : {false, true})
            for (auto it = controls.cbegin(); it != controls.cend(); ++it)
                QTest::addRow("%s %s%s", levelNames[level], qPrintable(it.key()), poppedOut ? " popped out" : "")
                    << level << poppedOut << it.value();
}

// Offered exactly where the level edits; where it does not, trying it records nothing.
void tst_TessaronLevels::controlsFollowTheLevel()
{
    QFETCH(int, level);
    QFETCH(bool, poppedOut);
    QFETCH(Control, control);
    logInAs(level);
    show(control.view, poppedOut);
    // For a control of the Admin alone the mask is 1; at level 1 it is tested against 2, which
    // gives 0 and so not allowed. A mask for Admin and Schedule is 3, which lets levels 0 and 1
    // pass and stops level 2.
    const bool allowed = control.allowed & (1 << level);
    QCOMPARE(control.offered(), allowed);
    if (allowed)
        return;
    // Created after offered has been asked, so the menus opened there are over, and kept until the
    // end so that dialogs opened late are still caught by the processing of events below.
    DialogRefuser refuser;
    control.tryIt();
    QCoreApplication::processEvents();
    QVERIFY2(refuser.opened.isEmpty(), qPrintable(refuser.opened.join(QLatin1Char(' '))));
    // Nor a popover to edit in.
    const bool popoverOpen = !Popover::openPopovers().isEmpty();
    // The answer is kept and the popovers are closed before the check, since a failed check
    // returns and would leave them open over the next row.
    Popover::closeAllPopovers();
    QVERIFY(!popoverOpen);
    // Relies on the stack having been cleared by logInAs or by the cleanup of the row before. The
    // count includes commands already undone, so an edit that was made and taken back is noticed
    // too.
    QVERIFY2(undoStack()->count() == 0, qPrintable(undoStack()->text(0)));
    QVERIFY(!gui()->primaryWindow()->isWindowModified());
    QCOMPARE(ModalDialogs::missed(), 0);
}

// The software backend lets Qt Quick draw without a graphics driver and has to be chosen before
// the first Quick window exists. The organisation and application names decide where default
// settings are stored, so they must be set before any are read.
int main(int argc, char **argv)
{
    return runInProgram<tst_TessaronLevels>(argc, argv, [] {
        qputenv("QT_QUICK_BACKEND", "software");
        QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
        QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
    });
}

#include "tst_tessaronlevels.moc"
