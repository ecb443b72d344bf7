// The main windows of a location, offscreen, driven as the user drives them: the view bars'
// signals and F1 to F4, closing windows, the file actions; hooks and changes reaching the views
// in their fixed order; access levels and the login.
#include "guitestapp.h"
#include "launcheronpath.h"

#include "commands/undocontroller.h"
#include "shellwidgets/maintoolbar.h"
#include "shellwidgets/toolbuttonnomenuarrow.h"

#include "commands/objectcreatedevent.h"
#include "controllers/projectsviewwidget.h"
#include "gui_kit/hookrecorder.h"
#include "gui_kit/progressoverlaywidget.h"
#include "gui_kit/themeinstallation.h"
#include "model/mediaclip.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/playlist.h"
#include "model/project.h"
#include "model/user.h"
#include "shellwidgets/editusersdialog.h"
#include "shellwidgets/loginusersdialog.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/veskpreferenceswidget.h"
#include "shellwidgets/veskwindow.h"

#include "archive/arraychangesignal.h"
#include "archive/objectchangesignal.h"
#include "settings/versionedsettings.h"

#include "modaldialogs.h"
#include "recordingprompt.h"
#include "scriptedfilechooser.h"
#include "urlcatcher.h"

#include <QAction>
#include <QLineEdit>
#include <QDesktopServices>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QWindow>
#include <QtTest>

namespace {

using View = TessaronViewTabBar::View;

// Looked up afresh at each use rather than kept in a variable, because teardownSavesEveryWindow
// destroys the manager and creates another one in its place.
MainWindowsGui *gui()
{
    return GuiTestApp::gui();
}

// Qt keeps the placeholder [*] in windowTitle() and fills it in when it draws the title, so this
// does the same by hand: "Schedule - Unsaved[*] - Tessaron" gives "Unsaved*" for a modified window
// and "Unsaved" otherwise. The replacement works on the returned copy and leaves the window's own
// title alone.
QString shownTitle(const QWidget *window)
{
    return window->windowTitle().replace(QStringLiteral("[*]"), window->isWindowModified() ? QStringLiteral("*")
                                                                                           : QString());
}

TessaronViewTabBar *bar(VeskWindow *window)
{
    return window->viewTabBar();
}

// Each bar as one text: per tab "c" current, "u" unavailable, "a" available.
QString barStates(VeskWindow *window)
{
    // The letters stand in tab order: Controllers, Panorama, Schedule, Override. "cuaa" therefore
    // means that Controllers is current, Panorama is shown by another window and the last two are
    // free.
    QString text;
    for (int view = 0; view < 4; ++view) {
        const auto *tab = bar(window)->tab(view);
        // Being current is tested first, so the tab of the view a window shows gives "c" whatever
        // its available flag holds.
        text += bar(window)->currentIndex() == view ? QLatin1Char('c') : tab->available ? QLatin1Char('a')
                                                                                        : QLatin1Char('u');
    }
    return text;
}

// The names come in the order of the manager's window list, with the primary window's "1" first,
// so comparisons against this list check the order as well as the names.
QStringList names()
{
    QStringList result;
    for (VeskWindow *window : gui()->windows())
        result.append(gui()->nameOf(window));
    return result;
}

// A test function does not return to the event loop between its steps, so objects passed to
// deleteLater() would still be there. Asking for this event type by name, with no receiver given,
// delivers the pending deletions at once.
void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Asks for a pop-out as a click on the primary window's bar would, and finds the new window by
// comparing the window list before and after the signal. The manager must handle the signal
// directly and append the new window last. A refused request leaves the list as long as it was and
// gives null.
VeskWindow *popOut(int view)
{
    const QList<VeskWindow *> before = gui()->windows();
    Q_EMIT bar(gui()->primaryWindow())->popOutRequested(view);
    const QList<VeskWindow *> after = gui()->windows();
    return after.size() > before.size() ? after.last() : nullptr;
}

// QIcon has no comparison of its own, and two icons loaded from the same file count as different
// objects, so icons are compared by the pixels they draw at one fixed size. An icon without a
// picture gives a null image, which undoAndRedoShowIcons relies on.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(32, 32).toImage();
}

// Callers pass an object made with new, which belongs to the returned pointer from then on. The id
// is set first, while the object is still reached through the plain pointer.
Archive::ObjectPtr<> stored(Archive::ObjectBase *object, Archive::ObjectId id)
{
    object->setObjectId(id);
    return Archive::ObjectPtr<>(object);
}

// Object 1 added, 2 changed, 3 removed, all of class T.
template <typename T>
Archive::ArrayChangeSignal change(qint32 arrayId)
{
    // In each entry the id is followed by the object after the change and then by the object
    // before it. Object 1 has no "before" and so was added, object 3 has no "after" and so was
    // removed, and object 2 has both. The recorded journal writes this as "+1 ~2 -3".
    Archive::ArrayChangeSet set{{1, stored(new T, 1), Archive::ObjectPtr<>()},
                                {2, stored(new T, 2), stored(new T, 2)},
                                {3, Archive::ObjectPtr<>(), stored(new T, 3)}};
    // The signal gets its own shared copy of the set, so it stays valid after this function
    // returns. The first argument is the database, which the journal shows as "db 0".
    return Archive::ArrayChangeSignal(0, arrayId, std::make_shared<const Archive::ArrayChangeSet>(set));
}

// The objects before and after are playlists whatever the array, since the rows using this check
// where a change is sent and at most its numbers: objectChange(7, 2) is recorded as "(db 0 array 7
// object 2)".
Archive::ObjectChangeSignal objectChange(qint32 arrayId, qint32 objectId)
{
    return Archive::ObjectChangeSignal(0, arrayId, objectId, stored(new Vesk::Playlist, objectId),
                                       stored(new Vesk::Playlist, objectId));
}

using Dispatch = std::function<void()>;

} // namespace

// Lets a test data column hold a function, which addColumn and QFETCH need. It has to stand
// outside the unnamed namespace because it specialises a Qt template.
Q_DECLARE_METATYPE(Dispatch)

class tst_MainWindowsGui : public QObject
{
    Q_OBJECT

public:
    explicit tst_MainWindowsGui(GuiTestApp *app) : m_app(app) {}

private:
    // Borrowed from main(), which creates the application before this object and so destroys it
    // afterwards.
    GuiTestApp *m_app;
    // Lives as long as the test object, so files saved by one test are still there in the next.
    // The tests therefore use different file names, and rows of one test put the level into
    // theirs.
    QTemporaryDir m_dir;
    // The prompt and the file chooser are made anew by init() for each test, so queued answers and
    // recorded questions do not carry over.
    std::unique_ptr<RecordingPrompt> m_prompt;
    std::unique_ptr<ScriptedFileChooser> m_chooser;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A failed check in a helper like this one returns from the helper only. The calling test is
    // marked as failed but runs on.
    void newLocation()
    {
        QVERIFY(m_app->newProject());
        QVERIFY(gui()->primaryWindow());
    }

    // A saved location with one user of the level, closed again.
    void saveLocationWithUser(const QString &name, Vesk::User::AccessLevel level)
    {
        // The order matters: the user has to be there before the save to get into the file, and
        // the chooser's answer has to be queued before it because a new location has no path and
        // the save asks for one. The close comes after the save, when nothing is left to ask
        // about.
        QVERIFY(m_app->newProject());
        m_app->addUser(level);
        m_chooser->answers << QStringList{path(name)};
        QVERIFY(m_app->saveProject());
        QVERIFY(m_app->closeProjectAction());
        // The closed location's windows wait for deletion. Removing them here lets the caller
        // start with none of them left.
        runDeferredDeletes();
    }

    // Opens the file, logging in as its only user.
    void openAndLogIn(const QString &name)
    {
        // The login dialog runs its own loop inside openProject(), so the answer must be set up
        // before that call. The file holds a single user, so row 0 is the one to select, and no
        // password is typed.
        ModalDialogs::onNextModal<LoginUsersDialog>([](LoginUsersDialog *login) {
            login->table()->setCurrentIndex(login->table()->model()->index(0, 0));
            login->loginUser();
        });
        QVERIFY(m_app->openProject(path(name), nullptr, nullptr));
        QCOMPARE(ModalDialogs::missed(), 0);
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void noLocationNoWindow();
    void mainMenu();
    void windowIsBuiltWhole();
    void undoAndRedoShowIcons();
    void undoAndRedoTooltipsNameTheCommand();
    void helpOpensTheGuide();
    void popOutMakesViewUnavailableElsewhere();
    void functionKeysSwitchOrRaise();
    void fourWindowsAtMost();
    void showViewInWindowRefuses();
    void closedSecondaryNameIsReused();
    void menuCloseGivesNamesUp();
    void closingThroughThePlatformWindow();
    void modifiedPrimaryCloseAsks();
    void titles();
    void saveUnderNameRetitlesEveryWindow();
    void languageChangeRetitlesOnce();
    void progressAndDimmingOnEveryWindow();
    void geometryIsStoredUnderTheName();
    void hooksReachViewsInOrder_data();
    void hooksReachViewsInOrder();
    void controllersViewFollowsProjects();
    void accessLevelRestricts_data();
    void accessLevelRestricts();
    void cancelledLoginKeepsThePreviousLocation();
    void anotherLocationKeepsTheWindows_data();
    void anotherLocationKeepsTheWindows();
    void securityOpensEditUsers();
    void securityDialogGoesWithItsWindow();
    void teardownSavesEveryWindow();
};

// Prepares what the tests share: one theme, one launched application and one GUI manager. The
// windows themselves come and go with the locations that each test opens.
void tst_MainWindowsGui::initTestCase()
{
    QVERIFY(m_dir.isValid());
    installTheme(false);
    m_app->launch(nullptr);
    // As the program does: F1 belongs to the views.
    StrellApp::helpAction()->setShortcut(QKeySequence());
    // This manager serves one test after another. The last test destroys it and creates a new one,
    // so that cleanup() and main() still find a manager to work with.
    TessaronGui::create(nullptr);
    QVERIFY(gui());
}

void tst_MainWindowsGui::init()
{
    ModalDialogs::missed() = 0;
    m_prompt = std::make_unique<RecordingPrompt>();
    m_chooser = std::make_unique<ScriptedFileChooser>();
}

// Brings the program back to having no location and no windows, whatever the test left open, so
// the tests do not depend on each other's windows.
void tst_MainWindowsGui::cleanup()
{
    // Comes first because the journal is a local list of the test that set it, and closing the
    // location below runs hooks that would otherwise still write there.
    HookRecorder::setJournal(nullptr);
    // The project may be missing altogether or may be present without a database, in which case
    // its id is -1. In both cases there is nothing to close.
    if (m_app->project() && m_app->project()->databaseId() != -1) {
        // Clearing the modified state keeps the close from asking whether to save, a question for
        // which no answer is queued here.
        m_app->setModifiedState(false);
        QVERIFY(m_app->closeProjectAction());
    }
    runDeferredDeletes();
    QVERIFY(gui()->windows().isEmpty());
    QCOMPARE(ModalDialogs::missed(), 0);
    // The chooser and the prompt go only now, since the close above still needs them in place if
    // it asks something.
    m_chooser.reset();
    m_prompt.reset();
}

void tst_MainWindowsGui::noLocationNoWindow()
{
    // Before a location is opened the manager exists but has no windows, and the title is the bare
    // program name. The first window comes with the location.
    QVERIFY(!gui()->primaryWindow());
    QCOMPARE(MainWindowsGui::baseWindowTitle(), QStringLiteral("Tessaron"));
    newLocation();
    VeskWindow *primary = gui()->primaryWindow();
    QVERIFY(primary->isVisible());
    QCOMPARE(gui()->viewOf(primary), int(View::Controllers));
    // Controllers is current in the only window, and since no other window shows a view, the three
    // remaining tabs are available.
    QCOMPARE(barStates(primary), QStringLiteral("caaa"));
    QVERIFY(bar(primary)->isPopOutEnabled());
    // The manager holds one widget per view, and a window shows that same widget, not a copy.
    // Moving a view to another window therefore moves the widget itself.
    QCOMPARE(primary->viewWidget(), gui()->viewWidget(View::Controllers));
    QVERIFY(primary->headerBar());
}

// The menu every window's menu button shows, in its order.
void tst_MainWindowsGui::mainMenu()
{
    // A null entry stands for a separator, which has no action to compare with and is recognised
    // by its kind alone.
    const QList<QAction *> expected{StrellApp::newAction(),
                                    StrellApp::openAction(),
                                    StrellApp::saveAction(),
                                    StrellApp::saveAsAction(),
                                    StrellApp::closeAction(),
                                    nullptr,
                                    gui()->calendarLocaleAction(),
                                    nullptr,
                                    StrellApp::preferencesAction(),
                                    gui()->securityAction(),
                                    StrellApp::aboutAction(),
                                    StrellApp::helpAction(),
                                    gui()->feedbackAction(),
                                    nullptr,
                                    StrellApp::exitAction()};
    const QList<QAction *> actions = gui()->mainMenu()->actions();
    // Comparing the sizes first keeps the index below within both lists and reports an added or
    // missing entry as such.
    QCOMPARE(actions.size(), expected.size());
    for (int i = 0; i < actions.size(); ++i) {
        if (expected.at(i))
            QCOMPARE(actions.at(i), expected.at(i));
        else
            QVERIFY2(actions.at(i)->isSeparator(), qPrintable(QString::number(i)));
    }
    // A shortcut here would compete with the function keys that switch the views. Help would
    // normally take F1, which is why initTestCase() removed it.
    QVERIFY(StrellApp::helpAction()->shortcut().isEmpty());
    QVERIFY(gui()->securityAction()->shortcut().isEmpty());
    QVERIFY(gui()->feedbackAction()->shortcut().isEmpty());
    QVERIFY(gui()->calendarLocaleAction()->shortcut().isEmpty());
}

// A window as built: tool tips always, the modified flag of the location, the toolbar's
// actions in order with the menu button last, the view's header bar stretching.
void tst_MainWindowsGui::windowIsBuiltWhole()
{
    newLocation();
    // Set before the window exists, so the new window has to take the flag over while it is being
    // built. It cannot learn it from a later change.
    m_app->setModifiedState(true);
    VeskWindow *window = popOut(View::Schedule);
    QVERIFY(window);
    QVERIFY(window->testAttribute(Qt::WA_AlwaysShowToolTips));
    QVERIFY(window->isWindowModified());
    const QList<MainToolbar *> toolbars = window->findChildren<MainToolbar *>();
    QCOMPARE(toolbars.size(), 1);
    const QList<QAction *> actions = toolbars.first()->actions();
    // The six entries include the separator at index 2 and the menu button at index 5. The button
    // is a widget placed in the toolbar, so it is reached through the action that stands for it.
    QCOMPARE(actions.size(), 6);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("Show Issues..."));
    QCOMPARE(actions.at(1), StrellApp::helpAction());
    QVERIFY(actions.at(2)->isSeparator());
    QCOMPARE(actions.at(3), UndoController::instance()->undoAction());
    QCOMPARE(actions.at(4), UndoController::instance()->redoAction());
    auto *button = qobject_cast<ToolButtonNoMenuArrow *>(toolbars.first()->widgetForAction(actions.at(5)));
    QVERIFY(button);
    QCOMPARE(button->menu(), gui()->mainMenu());
    QCOMPARE(button->popupMode(), QToolButton::InstantPopup);
    const QSizePolicy header = window->headerBar()->sizePolicy();
    QCOMPARE(header.horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(header.verticalPolicy(), QSizePolicy::Expanding);
}

// The undo and redo buttons show their pictures only, so the toolbar keeps its width whatever
// the command's name.
void tst_MainWindowsGui::undoAndRedoShowIcons()
{
    newLocation();
    MainToolbar *toolbar = gui()->primaryWindow()->findChild<MainToolbar *>();
    QVERIFY(toolbar);
    for (QAction *action : {UndoController::instance()->undoAction(), UndoController::instance()->redoAction()}) {
        // An empty picture would also keep its width, so the test first makes sure that there is
        // something to show.
        QVERIFY2(!iconImage(action->icon()).isNull(), qPrintable(action->objectName()));
        auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(action));
        QVERIFY(button);
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // The undo and redo actions are shared by the whole program, so the text is kept here and
        // put back once the long name has been tried.
        const QString text = action->text();
        const QSize shortName = button->sizeHint();
        action->setText(QStringLiteral("Undo Set the Name of Every Panorama in the Location"));
        QCOMPARE(button->sizeHint(), shortName);
        action->setText(text);
    }
}

// The toolbar's undo and redo tooltips name the command and the shortcut.
void tst_MainWindowsGui::undoAndRedoTooltipsNameTheCommand()
{
    newLocation();
    QUndoStack *stack = UndoController::instance()->stack();
    QAction *undo = UndoController::instance()->undoAction();
    QAction *redo = UndoController::instance()->redoAction();
    // The stack takes ownership of the command. A plain QUndoCommand changes nothing when it is
    // done or undone, so its text is all that matters here.
    stack->push(new QUndoCommand(QStringLiteral("Add Schedule")));
    QCOMPARE(undo->toolTip(), QStringLiteral("Undo Add Schedule   Ctrl+Z"));
    // Undoing moves the command to the other side of the stack, where the redo action names it.
    stack->undo();
    QCOMPARE(redo->toolTip(), QStringLiteral("Redo Add Schedule   Ctrl+Y"));
    // The stack outlives the test, so the command is removed before the next one starts.
    UndoController::instance()->clear();
}

// Help opens the guide that ships beside the program, in the desktop's browser.
void tst_MainWindowsGui::helpOpensTheGuide()
{
    UrlCatcher browser;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
    // Without xdg-open on the path the opening goes through Qt's URL handlers.
    const LauncherOnPath noLauncher{QByteArray()};
    QVERIFY(noLauncher.isValid());
    // Declared after the catcher, so it is destroyed before it: Qt forgets the handler while the
    // object behind it still exists.
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
    StrellApp::helpAction()->trigger();
    // The URL may arrive some time after the action was triggered, so the check keeps running the
    // event loop until it does or the time is up.
    QTRY_COMPARE(browser.urls.size(), 1);
    const QUrl url = browser.urls.first();
    QVERIFY(url.isLocalFile());
    // Canonical paths make links and relative parts compare equal. They are empty for a file that
    // does not exist, so two missing files would match here, and opening the file below is what
    // proves that the guide is there.
    QCOMPARE(QFileInfo(url.toLocalFile()).canonicalFilePath(),
             QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/help/Default.htm")).canonicalFilePath());
    QFile opened(url.toLocalFile());
    QVERIFY(opened.open(QIODevice::ReadOnly));
    // The copy beside the program is compared with the one in the source tree, byte for byte. The
    // environment variable has to name the root of that tree for the test to find it.
    QFile shipped(qEnvironmentVariable("STRELL_SOURCE_DIR") + QStringLiteral("/applications/tessaron/help/Default.htm"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QCOMPARE(opened.readAll(), shipped.readAll());
}

// Pop-out of Panorama: a second window shows it and the primary window's Panorama tab only
// raises that window; Schedule chosen there moves Schedule in and gives Panorama back.
void tst_MainWindowsGui::popOutMakesViewUnavailableElsewhere()
{
    newLocation();
    VeskWindow *primary = gui()->primaryWindow();
    VeskWindow *second = popOut(View::Panorama);
    QVERIFY(second);
    QVERIFY(!second->isHidden());
    QCOMPARE(second->parentWidget(), primary);
    QCOMPARE(gui()->viewOf(second), int(View::Panorama));
    QCOMPARE(second->viewWidget(), gui()->viewWidget(View::Panorama));
    // The two bars mirror each other: Panorama is unavailable in the primary window because the
    // second shows it, and Controllers is unavailable in the second for the same reason. Schedule
    // and Override are free in both.
    QCOMPARE(barStates(primary), QStringLiteral("cuaa"));
    QCOMPARE(barStates(second), QStringLiteral("ucaa"));
    QVERIFY(!bar(second)->isPopOutEnabled());

    QSignalSpy raised(bar(primary), &AbstractViewTabBar::activateRequested);
    // Choosing a tab whose view is shown elsewhere makes the bar ask for that window to be
    // activated. The views stay where they are, as the next lines check.
    bar(primary)->setCurrentIndex(View::Panorama);
    QCOMPARE(raised.count(), 1);
    QCOMPARE(gui()->viewOf(primary), int(View::Controllers));
    QCOMPARE(gui()->viewOf(second), int(View::Panorama));

    // Schedule is free, so the second window exchanges its view: Schedule becomes unavailable in
    // the primary window ("caua") and Panorama becomes available again in both.
    bar(second)->setCurrentIndex(View::Schedule);
    QCOMPARE(gui()->viewOf(second), int(View::Schedule));
    QCOMPARE(barStates(primary), QStringLiteral("caua"));
    QCOMPARE(barStates(second), QStringLiteral("uaca"));
    QVERIFY(gui()->viewWidget(View::Panorama)->isHidden());
    // A view that no window shows is hidden and has no parent. As a child of a window it would be
    // deleted together with that window.
    QCOMPARE(gui()->viewWidget(View::Panorama)->parent(), nullptr);
}

void tst_MainWindowsGui::functionKeysSwitchOrRaise()
{
    newLocation();
    VeskWindow *primary = gui()->primaryWindow();
    VeskWindow *second = popOut(View::Panorama);
    QVERIFY(second);
    // Shortcuts go to the active window, so it is set before each key press that is meant for
    // another window.
    QApplication::setActiveWindow(second);
    // The keys follow the tab order, F1 for Controllers up to F4 for Override, so F3 asks for
    // Schedule. It is free here and moves into the second window.
    QTest::keyClick(second, Qt::Key_F3);
    QCOMPARE(gui()->viewOf(second), int(View::Schedule));

    QApplication::setActiveWindow(primary);
    QSignalSpy raised(bar(primary), &AbstractViewTabBar::activateRequested);
    // The same key now finds Schedule in the second window, so the primary window only asks for
    // that window to be raised and keeps Controllers.
    QTest::keyClick(primary, Qt::Key_F3);
    QCOMPARE(raised.count(), 1);
    QCOMPARE(gui()->viewOf(primary), int(View::Controllers));
    QTest::keyClick(primary, Qt::Key_F4);
    QCOMPARE(gui()->viewOf(primary), int(View::Override));
    QTest::keyClick(primary, Qt::Key_F1);
    QCOMPARE(gui()->viewOf(primary), int(View::Controllers));
    QCOMPARE(gui()->viewOf(second), int(View::Schedule));
}

void tst_MainWindowsGui::fourWindowsAtMost()
{
    newLocation();
    // The primary window already shows Controllers, so three pop-outs use up the remaining views
    // and give four windows.
    for (int view : {View::Panorama, View::Schedule, View::Override})
        QVERIFY(popOut(view));
    QCOMPARE(gui()->windows().size(), 4);
    QCOMPARE(names().first(), QStringLiteral("1"));
    // No tab is both available and not current in any bar: nothing more can be popped out.
    for (VeskWindow *window : gui()->windows())
        QVERIFY2(!barStates(window).contains(QLatin1Char('a')), qPrintable(barStates(window)));
    // The signal can be sent even though no tab offers a pop-out any more, so the manager itself
    // has to refuse. popOut() shows this by returning null.
    for (int view = 0; view < 4; ++view)
        QVERIFY(!popOut(view));
    QCOMPARE(gui()->windows().size(), 4);
}

// A view some window shows, or a window outside the table, leaves every window as it was.
void tst_MainWindowsGui::showViewInWindowRefuses()
{
    newLocation();
    VeskWindow *primary = gui()->primaryWindow();
    VeskWindow *second = popOut(View::Panorama);
    // The refused cases are a view shown by another window, a view the target already shows, and a
    // free view for a window that the manager does not know. The last one must not take the view
    // out of the manager's hands either.
    gui()->showViewInWindow(View::Controllers, second);
    gui()->showViewInWindow(View::Panorama, second);
    VeskWindow stranger;
    gui()->showViewInWindow(View::Schedule, &stranger);
    QCOMPARE(gui()->viewOf(primary), int(View::Controllers));
    QCOMPARE(gui()->viewOf(second), int(View::Panorama));
    QCOMPARE(barStates(primary), QStringLiteral("cuaa"));
    QCOMPARE(barStates(second), QStringLiteral("ucaa"));
    QVERIFY(!gui()->windowShowing(View::Schedule));
    QCOMPARE(stranger.viewWidget(), nullptr);
    QCOMPARE(gui()->viewWidget(View::Schedule)->parent(), nullptr);
}

void tst_MainWindowsGui::closedSecondaryNameIsReused()
{
    newLocation();
    VeskWindow *second = popOut(View::Panorama);
    VeskWindow *third = popOut(View::Schedule);
    const QString secondName = gui()->nameOf(second);
    const QString thirdName = gui()->nameOf(third);
    // The numbers are compared with each other and not with fixed values, because locations closed
    // by earlier tests have moved the count on.
    QCOMPARE(thirdName.toInt(), secondName.toInt() + 1);
    QVERIFY(second->close());
    // Out of the table at once, deleted later.
    QCOMPARE(names(), (QStringList{"1", thirdName}));
    // The guard can still be set after close(), since the window has left the table but is deleted
    // only when the deferred deletions run.
    QPointer<VeskWindow> gone(second);
    QVERIFY(gone);
    runDeferredDeletes();
    QVERIFY(!gone);
    QCOMPARE(barStates(gui()->primaryWindow()), QStringLiteral("caua"));

    VeskWindow *again = popOut(View::Override);
    QVERIFY(again);
    // The name of a secondary window that was closed on its own is free again and is preferred to
    // a new number, so the new window also inherits the place stored under it.
    QCOMPARE(gui()->nameOf(again), secondName);
}

// Closing the location from the menu with windows 1 to 3 deletes them all; the next location's
// primary window is "1" again and the next pop-out "4".
void tst_MainWindowsGui::menuCloseGivesNamesUp()
{
    newLocation();
    QVERIFY(popOut(View::Panorama));
    // With windows "1", "2" and "3" open, last is 3. The checks below work from that number
    // because the count may already be higher when this test runs.
    const int last = gui()->nameOf(popOut(View::Schedule)).toInt();
    QCOMPARE(names(), (QStringList{"1", QString::number(last - 1), QString::number(last)}));
    m_app->setModifiedState(false);
    StrellApp::closeAction()->trigger();
    // The table is empty as soon as the action returns, before the deferred deletions have run.
    QVERIFY(gui()->windows().isEmpty());
    QVERIFY(!gui()->primaryWindow());
    runDeferredDeletes();

    newLocation();
    QCOMPARE(names(), QStringList{"1"});
    VeskWindow *next = popOut(View::Override);
    QVERIFY(next);
    // Unlike a window closed by itself, windows that go with their location do not give their
    // numbers to the next pop-out: after 3 comes 4. Only the primary window takes the same name
    // again.
    QCOMPARE(gui()->nameOf(next), QString::number(last + 1));
}

// The platform closes a secondary window: it leaves the table and goes on the next turn.
void tst_MainWindowsGui::closingThroughThePlatformWindow()
{
    newLocation();
    VeskWindow *second = popOut(View::Panorama);
    QVERIFY(second);
    QVERIFY(QTest::qWaitForWindowExposed(second));
    QPointer<VeskWindow> guard(second);
    QVERIFY(second->windowHandle());
    // This is the way a close arrives from the platform, through the native window and not through
    // QWidget::close(). The window has to be exposed first so that the handle exists.
    second->windowHandle()->close();
    QCOMPARE(gui()->windows().size(), 1);
    QTRY_VERIFY(!guard);
    QCOMPARE(barStates(gui()->primaryWindow()), QStringLiteral("caaa"));
    QVERIFY(gui()->viewWidget(View::Panorama)->isHidden());
}

void tst_MainWindowsGui::modifiedPrimaryCloseAsks()
{
    newLocation();
    VeskWindow *primary = gui()->primaryWindow();
    VeskWindow *second = popOut(View::Schedule);
    m_app->setModifiedState(true);

    // Cancel makes close() return false, and nothing may have changed by then: the same windows in
    // the same order, their views, and the star in the title.
    m_prompt->buttonAnswers = {MessagePrompt::Cancel};
    QVERIFY(!primary->close());
    QCOMPARE(m_prompt->questions.size(), 1);
    QCOMPARE(gui()->windows(), (QList<VeskWindow *>{primary, second}));
    QCOMPARE(gui()->primaryWindow(), primary);
    QVERIFY(primary->isVisible());
    QCOMPARE(gui()->viewOf(second), int(View::Schedule));
    QCOMPARE(shownTitle(primary), QStringLiteral("Controllers - Unsaved* - Tessaron [Primary Window]"));

    // Discard lets the close go through, and closing the primary window takes the location and the
    // secondary window with it. The count of questions runs on from the first attempt, hence 2.
    m_prompt->buttonAnswers = {MessagePrompt::Discard};
    QVERIFY(primary->close());
    QCOMPARE(m_prompt->questions.size(), 2);
    QVERIFY(gui()->windows().isEmpty());
    QVERIFY(!gui()->primaryWindow());
    // After the close there may be no project or one without a database, and both count as -1.
    QCOMPARE(m_app->project() ? m_app->project()->databaseId() : -1, -1);
    runDeferredDeletes();

    // Both names went back: the next location takes "1".
    newLocation();
    QCOMPARE(names(), QStringList{"1"});
}

void tst_MainWindowsGui::titles()
{
    newLocation();
    VeskWindow *primary = gui()->primaryWindow();
    m_app->setModifiedState(false);
    // The raw title holds the placeholder in either state, so a change of the modified flag needs
    // no new title. Only the primary window carries the suffix in brackets.
    QCOMPARE(primary->windowTitle(), QStringLiteral("Controllers - Unsaved[*] - Tessaron [Primary Window]"));
    QCOMPARE(shownTitle(primary), QStringLiteral("Controllers - Unsaved - Tessaron [Primary Window]"));
    VeskWindow *second = popOut(View::Schedule);
    QCOMPARE(shownTitle(second), QStringLiteral("Schedule - Unsaved - Tessaron"));
    m_app->setModifiedState(true);
    QCOMPARE(shownTitle(primary), QStringLiteral("Controllers - Unsaved* - Tessaron [Primary Window]"));
    QCOMPARE(shownTitle(second), QStringLiteral("Schedule - Unsaved* - Tessaron"));
    // A title follows the view its window shows, so switching the tab retitles the window and
    // keeps the star.
    bar(second)->setCurrentIndex(View::Panorama);
    QCOMPARE(shownTitle(second), QStringLiteral("Panorama - Unsaved* - Tessaron"));
}

void tst_MainWindowsGui::saveUnderNameRetitlesEveryWindow()
{
    newLocation();
    VeskWindow *primary = gui()->primaryWindow();
    VeskWindow *second = popOut(View::Override);
    m_chooser->answers << QStringList{path(QStringLiteral("site.tsn"))};
    QVERIFY(m_app->saveProject());
    // The title takes the file's name without its folder, and the star is gone because the save
    // has cleared the modified state.
    QCOMPARE(shownTitle(primary), QStringLiteral("Controllers - site.tsn - Tessaron [Primary Window]"));
    QCOMPARE(shownTitle(second), QStringLiteral("Override - site.tsn - Tessaron"));
}

void tst_MainWindowsGui::languageChangeRetitlesOnce()
{
    newLocation();
    VeskWindow *second = popOut(View::Panorama);
    const QString primaryTitle = gui()->primaryWindow()->windowTitle();
    const QString secondTitle = second->windowTitle();
    for (VeskWindow *window : gui()->windows()) {
        // Each window gets the event directly, as Qt sends it when a translator is installed. The
        // raw titles must come out unchanged, so nothing may be appended a second time when the
        // texts are set again.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window, &change);
    }
    QCOMPARE(gui()->primaryWindow()->windowTitle(), primaryTitle);
    QCOMPARE(second->windowTitle(), secondTitle);
    QCOMPARE(gui()->securityAction()->text(), QStringLiteral("Security..."));
    QCOMPARE(gui()->feedbackAction()->text(), QStringLiteral("Send Feedback"));
    QCOMPARE(gui()->calendarLocaleAction()->text(), QStringLiteral("Set Calendar Locale..."));
}

void tst_MainWindowsGui::progressAndDimmingOnEveryWindow()
{
    newLocation();
    QVERIFY(popOut(View::Panorama));
    QVERIFY(popOut(View::Override));
    ProgressReporter *progress = gui()->progress();
    // One stage of four steps standing at step 1 counts as work in progress, so the overlays show.
    // Taking that stage off leaves none running, and they hide again.
    progress->pushStage(4);
    progress->setPosition(1);
    for (VeskWindow *window : gui()->windows())
        QVERIFY2(window->progressOverlay()->isVisible(), qPrintable(gui()->nameOf(window)));
    progress->popStage();
    for (VeskWindow *window : gui()->windows())
        QVERIFY2(window->progressOverlay()->isHidden(), qPrintable(gui()->nameOf(window)));

    gui()->setWindowsDimmed(true);
    for (VeskWindow *window : gui()->windows()) {
        QVERIFY(window->dimOverlay()->isVisible());
        // The overlay's geometry is in the window's own coordinates, so equality with rect() means
        // that it covers the window from corner to corner.
        QCOMPARE(window->dimOverlay()->geometry(), window->rect());
    }
    gui()->setWindowsDimmed(false);
    for (VeskWindow *window : gui()->windows())
        QVERIFY(window->dimOverlay()->isHidden());
}

void tst_MainWindowsGui::geometryIsStoredUnderTheName()
{
    newLocation();
    // Where the primary window opens hangs on the fonts' sizes; put where no stored corner below
    // comes near its own, a window that hides none of its corners comes back exactly.
    VeskWindow *primary = gui()->primaryWindow();
    const QRect area = primary->screen()->availableGeometry();
    primary->move(area.center());
    VeskWindow *second = popOut(View::Panorama);
    // Above the smallest window of either view, so that the place comes back as it was; the
    // Schedule view's title names the week shown, and a week across a new year is a long one.
    second->setGeometry(QRect(area.topLeft() + QPoint(40, 50), QSize(1400, 800)));
    // geometry() leaves the window frame out while pos() includes it, so the two can differ. The
    // size is stored from the first and the position from the second.
    const QRect stored = second->geometry();
    // The frame's corner, where the window is moved back to.
    const QPoint corner = second->pos();
    // Asked before the close, since the window leaves the table then and can no longer be looked
    // up.
    const QString name = gui()->nameOf(second);
    QVERIFY(second->close());
    VersionedSettings *settings = VersionedSettings::instance();
    const QString key = QStringLiteral("Geometry/") + name + QLatin1Char('/');
    QCOMPARE(settings->value(key + QStringLiteral("Position")).toPoint(), corner);
    QCOMPARE(settings->value(key + QStringLiteral("Size")).toSize(), stored.size());
    QCOMPARE(settings->value(key + QStringLiteral("Maximised")).toBool(), false);
    runDeferredDeletes();

    // A different view is chosen on purpose: the place belongs to the window's name and not to the
    // view, so Schedule opens where Panorama was closed.
    VeskWindow *again = popOut(View::Schedule);
    QCOMPARE(gui()->nameOf(again), name);
    QCOMPARE(primary->pos(), area.center());
    QCOMPARE(again->geometry(), stored);
}

// Each row pairs a call on the manager with the lines the views must record for it. An empty list
// means that the call must reach no recorder at all.
void tst_MainWindowsGui::hooksReachViewsInOrder_data()
{
    QTest::addColumn<Dispatch>("dispatch");
    QTest::addColumn<QStringList>("journal");

    // The rows fill in their array number, so changes.arg(5) becomes "(db 0 array 5 +1 ~2 -3)".
    const QString changes = QStringLiteral("(db 0 array %1 +1 ~2 -3)");
    // The functions are only stored here and run later, after the test has opened a location. For
    // that reason they look the manager up when they run.
    QTest::newRow("opened") << Dispatch([] {
        ProgressReporter progress;
        gui()->projectOpened(&progress);
    }) << QStringList{"Playlists.reload", "Panorama.projectOpened", "Schedule.projectOpened", "Override.projectOpened"};
    // The playlists are reloaded first on opening and cleared last on closing, so the views find
    // them filled during both hooks.
    QTest::newRow("closing") << Dispatch([] { gui()->projectClosing(); })
                             << QStringList{"Panorama.projectClosed", "Schedule.projectClosed",
                                            "Override.projectClosed", "Playlists.clear"};
    QTest::newRow("archive edited") << Dispatch([] { gui()->archiveEdited(); }) << QStringList{"Override.archiveEdited"};
    QTest::newRow("access level") << Dispatch([] { gui()->setAccessLevel(1); })
                                  << QStringList{"Panorama.setAccessLevel(1)", "Schedule.setAccessLevel(1)"};
    QTest::newRow("projects") << Dispatch([] {
        gui()->onProjectsArrayChange(TypedArrayChange<Vesk::Project>(change<Vesk::Project>(1)));
    }) << QStringList{"Panorama.onProjectsArrayChange" + changes.arg(1), "Schedule.onProjectsArrayChange" + changes.arg(1)};
    QTest::newRow("panoramas") << Dispatch([] {
        gui()->onPanoramaArrayChange(TypedArrayChange<Vesk::Panorama>(change<Vesk::Panorama>(2)));
    }) << QStringList{"Panorama.onPanoramaArrayChange" + changes.arg(2), "Schedule.onPanoramaArrayChange" + changes.arg(2)};
    QTest::newRow("panorama contents") << Dispatch([] {
        gui()->onPanoramaContentsArrayChange(
            TypedArrayChange<Vesk::PanoramaContentInstance>(change<Vesk::PanoramaContentInstance>(8)));
    }) << QStringList{"Panorama.onPanoramaContentsArrayChange" + changes.arg(8)};
    QTest::newRow("media clips, typed here") << Dispatch([] { gui()->onMediaClipArrayChange(change<MediaClip>(3)); })
                                             << QStringList{"Schedule.onMediaClipArrayChange" + changes.arg(3),
                                                            "Panorama.onMediaClipArrayChange" + changes.arg(3)};
    // The objects are playlists sent as a change of clips. The typed change drops all three
    // entries, yet both views are still called, with an empty change.
    QTest::newRow("media clips of another class are left out")
        << Dispatch([] { gui()->onMediaClipArrayChange(change<Vesk::Playlist>(3)); })
        << QStringList{"Schedule.onMediaClipArrayChange(db 0 array 3)", "Panorama.onMediaClipArrayChange(db 0 array 3)"};
    QTest::newRow("object folders") << Dispatch([] { gui()->onObjectFolderArrayChange(change<Vesk::Playlist>(4)); })
                                    << QStringList{"Schedule.onObjectFolderArrayChange" + changes.arg(4),
                                                   "Panorama.onObjectFolderArrayChange" + changes.arg(4)};
    QTest::newRow("playlists") << Dispatch([] {
        gui()->onPlaylistArrayChange(TypedArrayChange<Vesk::Playlist>(change<Vesk::Playlist>(5)));
    }) << QStringList{"Playlists.onPlaylistArrayChange" + changes.arg(5), "Schedule.onPlaylistArrayChange" + changes.arg(5),
                      "Override.onPlaylistArrayChange" + changes.arg(5)};
    QTest::newRow("playlist order") << Dispatch([] { gui()->onPlaylistDirectoryChange(objectChange(0, 3)); })
                                    << QStringList{"Playlists.onPlaylistDirectoryChange"};
    QTest::newRow("schedules") << Dispatch([] { gui()->onScheduleArrayChange(change<Vesk::Playlist>(6)); })
                               << QStringList{"ScheduleModel.onScheduleArrayChange(+1 ~2 -3)"};
    // Changes of objects in array 0 are sorted by object number: 2 holds the override properties
    // and goes to two views, while 0 in the next row concerns neither.
    QTest::newRow("override properties") << Dispatch([] { gui()->onObjectChange(objectChange(0, 2)); })
                                         << QStringList{"Schedule.onOverridePropertiesChange(db 0 array 0 object 2)",
                                                        "Override.onOverridePropertiesChange(db 0 array 0 object 2)"};
    QTest::newRow("other misc object") << Dispatch([] { gui()->onObjectChange(objectChange(0, 0)); }) << QStringList{};
    // Array 7 holds the view states, one object per view: 0 goes to Panorama and 2 to Schedule.
    // Object 1 and the unknown 3 reach no recorder.
    QTest::newRow("panorama view state") << Dispatch([] { gui()->onUiStateChange(objectChange(7, 0)); })
                                         << QStringList{"Panorama.onUiStateChange(db 0 array 7 object 0)"};
    QTest::newRow("projects view state") << Dispatch([] { gui()->onUiStateChange(objectChange(7, 1)); })
                                         << QStringList{};
    QTest::newRow("schedule view state") << Dispatch([] { gui()->onUiStateChange(objectChange(7, 2)); })
                                         << QStringList{"Schedule.onScheduleViewStateChange(db 0 array 7 object 2)"};
    QTest::newRow("unknown view state") << Dispatch([] { gui()->onUiStateChange(objectChange(7, 3)); })
                                        << QStringList{};
    for (int array : {2, 3, 4, 5, 6, 11}) {
        // Clips and folders also reach the Panorama view's media library.
        QStringList to = array == 2 || array == 3 || array == 4
                             ? QStringList{QStringLiteral("Panorama.onObjectCreated(array %1 objects 7)").arg(array)}
                             : QStringList{};
        // Array 3 thus gives a Panorama line followed by a Schedule line, array 2 a Panorama line
        // alone, array 5 a Schedule line alone, and array 11 nothing.
        if (array != 2 && array != 11)
            to << QStringLiteral("Schedule.handleObjectCreated(array %1 objects 7)").arg(array);
        // The array number is captured by value, because the loop variable is gone by the time the
        // function runs.
        QTest::addRow("created in array %d", array) << Dispatch([array] {
            ObjectCreatedEvent event(array, Archive::ObjectId(7));
            gui()->objectCreated(&event);
        }) << to;
    }
    for (int array : {3, 5, 6}) {
        const QStringList to = array == 3 ? QStringList{}
                                          : QStringList{QStringLiteral("Schedule.handleObjectEditRequest(array %1 objects 7)").arg(array)};
        QTest::addRow("edit request for array %d", array) << Dispatch([array] {
            // The event is handed straight to the hook and does not pass through the event queue.
            ArchiveObjectEvent event(QEvent::Type(QEvent::User + 77), array, Archive::ObjectId(7));
            gui()->objectEditRequested(&event);
        }) << to;
    }
}

void tst_MainWindowsGui::hooksReachViewsInOrder()
{
    QFETCH(Dispatch, dispatch);
    QFETCH(QStringList, journal);
    // The location is opened before the journal is set, so the hooks that opening runs do not
    // appear in it. Recording also stops before the comparison, which checks the content and order
    // of the whole list.
    newLocation();
    QStringList recorded;
    HookRecorder::setJournal(&recorded);
    dispatch();
    HookRecorder::setJournal(nullptr);
    QCOMPARE(recorded, journal);
}

// The Controllers view is the real one: it follows the location and takes the level.
void tst_MainWindowsGui::controllersViewFollowsProjects()
{
    auto *controllers = static_cast<ProjectsViewWidget *>(gui()->viewWidget(View::Controllers));
    // The level is set on the manager directly, without a login. Ending with 255, the value for no
    // restriction, leaves nothing locked for the following tests.
    gui()->setAccessLevel(2);
    QVERIFY(controllers->isReadOnly());
    gui()->setAccessLevel(255);
    QVERIFY(!controllers->isReadOnly());
}

void tst_MainWindowsGui::accessLevelRestricts_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("preferences");
    // Counts the tabs, from the left, whose icon is drawn for the user's level: 2 covers
    // Controllers and Panorama, and 3 covers Schedule as well.
    QTest::addColumn<int>("lockedTabs");
    QTest::addColumn<bool>("calendarLocale");
    QTest::newRow("admin") << int(Vesk::User::Admin) << true << 0 << true;
    QTest::newRow("schedule") << int(Vesk::User::Schedule) << true << 2 << true;
    QTest::newRow("override") << int(Vesk::User::Override) << false << 3 << false;
}

void tst_MainWindowsGui::accessLevelRestricts()
{
    QFETCH(int, level);
    QFETCH(bool, preferences);
    QFETCH(int, lockedTabs);
    QFETCH(bool, calendarLocale);
    const QString file = QStringLiteral("level%1.tsn").arg(level);
    saveLocationWithUser(file, Vesk::User::AccessLevel(level));
    openAndLogIn(file);
    QCOMPARE(m_app->accessLevel_, level);
    QCOMPARE(gui()->accessLevel(), level);

    QAction *preferencesAction = StrellApp::preferencesAction();
    QCOMPARE(preferencesAction->isVisible(), preferences);
    // Some platforms have no standard Preferences key.
    if (preferencesAction->shortcut().isEmpty())
        preferencesAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    QSignalSpy triggered(preferencesAction, &QAction::triggered);
    // Key sequences reach actions through the active window, so it has to be the primary one
    // before the shortcut is sent.
    QApplication::setActiveWindow(gui()->primaryWindow());
    // The dialog edits within the level: a Schedule user cannot change the server address.
    int shown = 0;
    // Stays false when no dialog opens, which is also what the check below expects for the
    // Override level.
    bool addressEditable = false;
    if (preferences) {
        ModalDialogs::onNextModal<VeskPreferencesWidget>([&](VeskPreferencesWidget *dialog) {
            ++shown;
            addressEditable = dialog->addressEdit->isEnabled();
            // Ends the dialog's own loop. The key press below does not return before that.
            dialog->reject();
        });
    }
    QTest::keySequence(gui()->primaryWindow(), preferencesAction->shortcut());
    // Qt does not run the shortcut of an invisible action, so hiding the entry in the menu also
    // switches off its key.
    QCOMPARE(triggered.count(), preferences ? 1 : 0);
    QCOMPARE(shown, preferences ? 1 : 0);
    QCOMPARE(addressEditable, level == Vesk::User::Admin);
    // Triggered anyway (as a stale menu might), the Override level still gets nothing.
    if (!preferences) {
        gui()->showPreferences();
        QCOMPARE(ModalDialogs::missed(), 0);
    }

    VeskWindow *primary = gui()->primaryWindow();
    VeskWindow *second = popOut(View::Panorama);
    for (VeskWindow *window : {primary, second}) {
        for (int view = 0; view < 4; ++view) {
            // For the Schedule level with 2 locked tabs, views 0 and 1 must show the icon for that
            // level, and views 2 and 3 the unrestricted one for 255. Windows opened after the
            // login must follow this too.
            const int shownLevel = view < lockedTabs ? level : 255;
            QCOMPARE(iconImage(bar(window)->tab(view)->icon),
                     iconImage(QIcon(TessaronViewTabBar::iconPath(view, shownLevel))));
        }
    }
    // Controllers can be edited by an administrator alone, so both other levels find it read-only.
    const bool readOnly = level != Vesk::User::Admin;
    QCOMPARE(static_cast<ProjectsViewWidget *>(gui()->viewWidget(View::Controllers))->isReadOnly(), readOnly);
    // The preview place is an edit of the location.
    QCOMPARE(gui()->calendarLocaleAction()->isEnabled(), calendarLocale);

    // The next location without users restricts nothing.
    QVERIFY(m_app->closeProjectAction());
    // Closing the location lifts the restrictions of its user at once, without waiting for another
    // one to be opened.
    QVERIFY(preferencesAction->isVisible());
    QVERIFY(gui()->calendarLocaleAction()->isEnabled());
    QCOMPARE(gui()->accessLevel(), 255);
}

// Cancel in the login opens nothing: the location open before stays, with its windows.
void tst_MainWindowsGui::cancelledLoginKeepsThePreviousLocation()
{
    saveLocationWithUser(QStringLiteral("guarded.tsn"), Vesk::User::Schedule);
    newLocation();
    VeskWindow *primary = gui()->primaryWindow();
    VeskWindow *second = popOut(View::Override);
    // The database id identifies the open location: the same id afterwards shows that it was never
    // closed and opened again.
    const int databaseId = m_app->project()->databaseId();

    ModalDialogs::onNextModal<LoginUsersDialog>([](LoginUsersDialog *login) { login->reject(); });
    QVERIFY(!m_app->openProject(path(QStringLiteral("guarded.tsn")), nullptr, nullptr));
    QCOMPARE(ModalDialogs::missed(), 0);
    QCOMPARE(m_app->project()->databaseId(), databaseId);
    // Still empty, because the location open here was never saved. The path of the refused file
    // must not stick.
    QCOMPARE(m_app->filePath(), QString());
    QCOMPARE(gui()->windows(), (QList<VeskWindow *>{primary, second}));
    QCOMPARE(shownTitle(primary).endsWith(QStringLiteral("[Primary Window]")), true);
    QCOMPARE(m_app->accessLevel_, Vesk::User::NoUserLevel);
    // Cancelling is the user's own choice and not a failure, so no message appears.
    QVERIFY(m_prompt->shown.isEmpty());
}

void tst_MainWindowsGui::anotherLocationKeepsTheWindows_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("lockedTabs");
    QTest::newRow("override user") << int(Vesk::User::Override) << 3;
    QTest::newRow("admin") << int(Vesk::User::Admin) << 0;
}

// Another location replacing the current one keeps its windows: the Controllers view comes
// forward (into the primary window when no main window is active), every window is retitled
// and the view bars take the new user's icons.
void tst_MainWindowsGui::anotherLocationKeepsTheWindows()
{
    QFETCH(int, level);
    QFETCH(int, lockedTabs);
    const QString file = QStringLiteral("next%1.tsn").arg(level);
    saveLocationWithUser(file, Vesk::User::AccessLevel(level));
    const QString before = QStringLiteral("before%1.tsn").arg(level);
    // The first location has a Schedule user, so the level changes in both rows: down to Override
    // in one and up to Admin in the other.
    saveLocationWithUser(before, Vesk::User::Schedule);
    openAndLogIn(before);
    VeskWindow *primary = gui()->primaryWindow();
    VeskWindow *second = popOut(View::Panorama);
    // Moves the primary window off Controllers, so that no window shows that view and its return
    // after the second login can be seen.
    bar(primary)->setCurrentIndex(View::Schedule);
    QCOMPARE(gui()->viewOf(primary), int(View::Schedule));
    QVERIFY(!gui()->windowShowing(View::Controllers));

    // The login dialog was the active window; none is active when it has closed.
    QApplication::setActiveWindow(nullptr);
    openAndLogIn(file);
    QCOMPARE(m_app->accessLevel_, level);
    // The same window objects in the same order prove that the windows were kept and not built
    // again. The second window also keeps its view.
    QCOMPARE(gui()->windows(), (QList<VeskWindow *>{primary, second}));
    QCOMPARE(gui()->primaryWindow(), primary);
    QCOMPARE(gui()->viewOf(primary), int(View::Controllers));
    QCOMPARE(gui()->viewOf(second), int(View::Panorama));
    QCOMPARE(shownTitle(primary), QStringLiteral("Controllers - %1 - Tessaron [Primary Window]").arg(file));
    QCOMPARE(shownTitle(second), QStringLiteral("Panorama - %1 - Tessaron").arg(file));
    for (VeskWindow *window : {primary, second}) {
        for (int view = 0; view < 4; ++view) {
            const int shownLevel = view < lockedTabs ? level : 255;
            QCOMPARE(iconImage(bar(window)->tab(view)->icon),
                     iconImage(QIcon(TessaronViewTabBar::iconPath(view, shownLevel))));
        }
    }
}

void tst_MainWindowsGui::securityOpensEditUsers()
{
    saveLocationWithUser(QStringLiteral("users.tsn"), Vesk::User::Schedule);
    openAndLogIn(QStringLiteral("users.tsn"));
    QApplication::setActiveWindow(gui()->primaryWindow());
    QString title;
    bool editEnabled = false;
    ModalDialogs::onNextModal<EditUsersDialog>([&](EditUsersDialog *dialog) {
        title = dialog->windowTitle();
        // The dialog's edit button depends on the selected user, so a row has to be current before
        // its state is read.
        dialog->table()->setCurrentIndex(dialog->table()->model()->index(0, 0));
        editEnabled = dialog->editButton()->isEnabled();
        dialog->reject();
    });
    QVERIFY(gui()->mainMenu()->actions().contains(gui()->securityAction()));
    gui()->securityAction()->trigger();
    QCOMPARE(ModalDialogs::missed(), 0);
    QCOMPARE(title, QStringLiteral("Edit Users"));
    // A Schedule user manages the Schedule user.
    QVERIFY(editEnabled);
}

// The location closes while "Security..." runs over the primary window, which goes before the
// dialog's loop ends.
void tst_MainWindowsGui::securityDialogGoesWithItsWindow()
{
    saveLocationWithUser(QStringLiteral("gone.tsn"), Vesk::User::Admin);
    openAndLogIn(QStringLiteral("gone.tsn"));
    QApplication::setActiveWindow(gui()->primaryWindow());
    QPointer<VeskWindow> primary = gui()->primaryWindow();
    // Both guards turn null when their object is deleted, so they can be checked after the action
    // returns, when plain pointers would no longer be valid.
    QPointer<EditUsersDialog> shown;
    ModalDialogs::onNextModal<EditUsersDialog>([&](EditUsersDialog *dialog) {
        shown = dialog;
        // The dialog must be a child of the primary window, since that is how deleting the window
        // takes the dialog along.
        QCOMPARE(dialog->parentWidget(), primary.data());
        QVERIFY(m_app->closeProjectAction());
        // Deletes the window, and the dialog with it, while the dialog's loop is still running
        // further up the stack. The code behind the action must not touch the dialog after the
        // loop returns.
        runDeferredDeletes();
    });
    gui()->securityAction()->trigger();
    QCOMPARE(ModalDialogs::missed(), 0);
    QVERIFY(!primary);
    QVERIFY(!shown);
    QVERIFY(gui()->windows().isEmpty());
}

// Windows still open when the GUI manager goes keep their places; a manager made again starts
// without windows.
void tst_MainWindowsGui::teardownSavesEveryWindow()
{
    VersionedSettings *settings = VersionedSettings::instance();
    // Earlier tests may have stored a size for window "1". With it removed, finding one at the end
    // proves that the teardown wrote it.
    settings->remove(QStringLiteral("Geometry/1/Size"));
    newLocation();
    VeskWindow *second = popOut(View::Panorama);
    second->setGeometry(QRect(60, 70, 1000, 720));
    const QSize size = second->geometry().size();
    const QPoint corner = second->pos();
    // The name, the size and the corner are all read before the manager goes, because the windows
    // go with it.
    const QString key = QStringLiteral("Geometry/") + gui()->nameOf(second) + QLatin1Char('/');
    TessaronGui::destroyInstance();
    QVERIFY(!TessaronGui::instance());
    QCOMPARE(settings->value(key + QStringLiteral("Position")).toPoint(), corner);
    QCOMPARE(settings->value(key + QStringLiteral("Size")).toSize(), size);
    QVERIFY(settings->contains(QStringLiteral("Geometry/1/Size")));

    // cleanup() still has to close the location opened above and asks the manager for its windows,
    // so one must exist again when the test ends.
    TessaronGui::create(nullptr);
    QVERIFY(gui());
    QVERIFY(gui()->windows().isEmpty());
    QVERIFY(!gui()->primaryWindow());
}

int main(int argc, char **argv)
{
    // Sends the standard data and settings paths to separate test folders, so the run leaves the
    // user's own files alone. It comes before the application is created, as do the names below,
    // which settings storage uses to find its place.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_mainwindowsgui"));
    // The application must exist before any widget does, and the test needs this class of its own,
    // so the usual test macro for main() is not used.
    GuiTestApp app(argc, argv);
    tst_MainWindowsGui test(&app);
    const int result = QTest::qExec(&test, argc, argv);
    // The windows have to go while the application still exists. The result is kept in a variable
    // so that this can happen between the tests and the return.
    TessaronGui::destroyInstance();
    return result;
}

#include "tst_mainwindowsgui.moc"
