// Takes the user guide's pictures from the real program: the application object as main() makes
// it, a small demo location (an imported project of two controllers simulated on loopback, two
// clips made by ffmpeg, a panorama, playlists, schedules and an override page) and the user's own
// commands, each picture saved as a PNG into HELP_SCREENSHOT_DIR. Run by
// scripts/help-screenshots.sh under Xvfb; not a test.
#include "applicationtestrun.h"
#include "shellwidgets/launchdialog.h"
#include "shellwidgets/maintoolbar.h"
#include "shellwidgets/objecteditrequestevent.h"
#include "shellwidgets/strellapp.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/toolbuttonnomenuarrow.h"
#include "shellwidgets/veskpreferences.h"
#include "shellwidgets/veskwindow.h"
#include "commands/applycommand.h"
#include "commands/createpanoramacommand.h"
#include "commands/createpanoramacontentinstancecommand.h"
#include "commands/createusercommand.h"
#include "commands/deletepanoramascommand.h"
#include "controllers/projectsviewwidget.h"
#include "location/archiveproject.h"
#include "model/user.h"
#include "commands/importdraftelprojectscommand.h"
#include "commands/importmediaclipcommand.h"
#include "commands/undocontroller.h"
#include "commands/view/undodialog.h"
#include "model/loginsalts.h"
#include "model/mediaclip.h"
#include "model/mediaplayaction.h"
#include "model/playlist.h"
#include "model/playlistoperations.h"
#include "model/resourcemanager.h"
#include "model/schedule.h"
#include "model/scheduleoperations.h"
#include "model/showdatabaselayout.h"
#include "network/nodecontroller.h"
#include "gui_kit/popover.h"
#include "gui_kit/popoverwidgetaction.h"
#include "panorama/panoramaviewwidget.h"
#include "playlists/overrideviewwidget.h"
#include "schedules/scheduleviewwidget.h"
#include "nodecontrollertesting.h"
#include "shell/mainwindowsgui.h"
#include "shell/showlaunchdialogevent.h"
#include "shell/tessaronapp.h"
#include "simulatedcontroller.h"
#include "synctestsite.h"
#include "syncview/controllersyncwidget.h"
#include "testports.h"

#include "mediatesthelpers.h"
#include "modaldialogs.h"
#include "scriptedfilechooser.h"

#include "archive/databases.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "net/networksettings.h"
#include "settings/filechooser.h"
#include "settings/versionedsettings.h"

#include <QAction>
#include <QCryptographicHash>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

namespace {

// The simulated units, the project file that is imported and the wait for the units all take this
// uuid; the revision and the nonce below are likewise shared between the steps and must stay the
// same in each.
const QUuid projectUuid(QStringLiteral("{8e2f6c14-0b7d-4a59-9c31-5d2a7e4f1b06}"));
constexpr quint32 revision = 2;
const QString password = QStringLiteral("demo-pass");
constexpr uint32_t nonce = 91;
const QSize windowSize(1366, 768);

// Both the program's settings, written in main(), and the simulated controllers take their salts
// from here, so that a login computed on one side matches the other.
Vesk::LoginSalts demoSalts()
{
    return {QByteArrayLiteral("demo-site-saltA"), QByteArrayLiteral("demo-site-saltB")};
}

// Empty when the variable is unset. initTestCase checks this first, and QtTest runs none of the
// picture functions when initTestCase fails.
QString folder()
{
    return qEnvironmentVariable("HELP_SCREENSHOT_DIR");
}

// Saved as PNG; a picture of many colours goes down to a palette so that it stays small.
bool save(const QImage &image, const QString &name)
{
    const QString path = QDir(folder()).filePath(name);
    if (!image.save(path, "PNG", 9))
        return false;
    // The limit is 122880 bytes. A larger file is written again over the same path with at most
    // 256 colours, undithered so that flat areas stay flat and compress well. PNG is lossless, so
    // the 9 affects the compression and not the pixels.
    if (QFileInfo(path).size() > 120 * 1024)
        return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither)
            .save(path, "PNG", 9);
    return true;
}

// The program's own chooser, put back when the scripted one before it is gone.
class KeepProgramChooser
{
public:
    ~KeepProgramChooser() { FileChooser::setInstance(m_program); }

private:
    // Bases are built left to right and destroyed in reverse. In ScriptedFiles this therefore
    // reads the instance before the scripted chooser exists, and the destructor puts it back after
    // that chooser is gone.
    FileChooser *m_program = FileChooser::instance();
};

// Answers the program's file dialogs for its life (the keeper first: it outlives the chooser).
class ScriptedFiles : private KeepProgramChooser, public ScriptedFileChooser
{
};

bool push(ArchiveCommand *command)
{
    return UndoController::instance()->pushIfExecutable(command);
}

// The new playlist's id is found by name after the command has run, so names must be unique: with
// two alike, the last one in iteration order is returned. NoObject means that the command was not
// executed or that no playlist has the name.
Archive::ObjectId addPlaylist(const QString &name, quint8 colour, qint32 panorama, qint32 clip)
{
    const Archive::ObjectPtr<Vesk::Playlist> playlist = VeskOperations::makePlaylist(false);
    playlist->setName(name);
    playlist->setColour(colour);
    playlist->setPanoramaId(Archive::ObjectId(panorama));
    Vesk::MediaPlayAction play;
    play.setMediaClipId(Archive::ObjectId(clip));
    playlist->insertAction(play, Vesk::Playlist::Main, quint32(-1));
    auto ids = std::make_shared<ApplyCommand::NewIds>();
    auto *apply = new ApplyCommand(ids);
    apply->setPlaylist(ApplyCommand::NewObject, playlist);
    if (!push(apply))
        return Archive::NoObject;
    Archive::ObjectIterator playlists = Archive::objectIterator(Vesk::ShowArray::Playlist, 0);
    Archive::ObjectId found = Archive::NoObject;
    while (playlists.next()) {
        const Archive::ObjectPtr<Vesk::Playlist> each = playlists.current();
        if (each->name() == name)
            found = each->objectId();
    }
    return found;
}

// Writes in a transaction of its own and not through push(), so the schedule is no step in the
// undo history. Like the iterators in this program, it works on database 0, which the demo
// location has to be. A playlist of NoObject is allowed; issues() depends on that.
void addSchedule(const QDateTime &start, quint32 seconds, Archive::ObjectId playlist)
{
    Archive::ObjectId id = Archive::NoObject;
    Archive::EditTransaction transaction(0);
    Archive::ObjectPtr<Vesk::Schedule> schedule = VeskOperations::newSchedule(start, seconds);
    schedule->setPlaylistId(playlist);
    VeskOperations::addSchedule(schedule, id);
    transaction.commit();
}

// The next modal dialog of type T, pictured at size (when valid) and closed by close(dialog).
template <typename T>
void pictureNextModal(const QString &name, const QSize &size, std::function<void(T *)> close,
                      std::function<void(T *)> before = {})
{
    // Only registers the handler, so call this before the step that opens the dialog: a modal
    // dialog blocks its opener until close() ends it. The lambda copies its captures because it
    // runs after this function has returned.
    ModalDialogs::onNextModal<T>([=](T *dialog) {
        if (size.isValid())
            dialog->resize(size);
        if (before)
            before(dialog);
        // Lets the event loop lay out and paint the dialog after the resize and the before() step;
        // an immediate grab could show it half settled.
        QTest::qWait(400);
        QVERIFY(save(dialog->grab().toImage(), name));
        close(dialog);
    });
}

} // namespace

// QtTest runs the slots in the order they are declared, and the order matters. launchDialog
// creates the location, demoLocation fills it, and the later functions picture that content.
// sync() needs the second controller still logged out, and issues() comes late because it leaves a
// schedule without a playlist behind. A picture function cannot be run alone by name.
class HelpScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void launchDialog();
    void demoLocation();
    void panorama();
    void schedule();
    void override();
    void mainMenu();
    void playlistEditor();
    void scheduleDialog();
    void preferences();
    void sync();
    void backups();
    void users();
    void issues();
    void helpWithoutBrowser();
    void cleanupTestCase();

private:
    TessaronApp *app() const { return TessaronApp::instance(); }
    MainWindowsGui *gui() const { return qobject_cast<MainWindowsGui *>(TessaronGui::instance()); }
    // Null when no main window is open, since value(0) on an empty list gives a default pointer.
    VeskWindow *window() const { return gui()->windows().value(0); }
    bool pictureWindow(int view, const QString &name);

    // Holds the units' folders, the clips, the project file and the saved location. Members are
    // destroyed in reverse order, so declaring it first keeps the folder until the simulator below
    // is gone.
    QTemporaryDir m_dir;
    QList<SyncTestSite::Unit> m_units;
    SimulatedController m_sim;
    // Filled by demoLocation in the order Morning, Daytime, Evening, Night; playlistEditor() opens
    // index 2, Evening.
    Archive::ObjectId m_playlists[4] = {};
    QDate m_monday;
};

void HelpScreenshots::initTestCase()
{
    QVERIFY2(!folder().isEmpty() && QDir(folder()).exists(), "HELP_SCREENSHOT_DIR names no folder");
    QVERIFY(m_dir.isValid());
    QVERIFY(app());
    QVERIFY(SyncTestSite::serveOnFreePort() != 0);
    NodeController *nodes = NodeController::instance();
    // Stopped before the restriction to loopback and started after it, so that the node controller
    // does not run with its former settings while the units are set up.
    nodes->stop();
    NodeTesting::useLoopbackOnly(*nodes);
    nodes->start();
    const QStringList serials{QStringLiteral("GVJ-1042"), QStringLiteral("GVJ-1043")};
    for (int n = 0; n < serials.size(); ++n)
        m_units.append({serials.at(n), revision, m_dir.filePath(QStringLiteral("unit-%1").arg(n)), QString(), QString()});
    QString error;
    QVERIFY2(SyncTestSite::playUnits(m_sim, projectUuid, m_units, TestPorts::port(60), password, nonce, demoSalts(), &error),
             qPrintable(error));
}

void HelpScreenshots::cleanupTestCase()
{
    // The location is closed here, while m_dir and the application still exist. Clearing the
    // modified state first leaves no unsaved change for the closing to ask about.
    if (app()->project() && app()->project()->databaseId() != -1) {
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
    }
}

// Shows the view at the common size and gives the event loop half a second to paint. The grab
// renders this window's widgets alone, so menus and popovers, being windows of their own, have to
// be painted in separately. False means the file could not be saved.
bool HelpScreenshots::pictureWindow(int view, const QString &name)
{
    gui()->activateView(view);
    window()->resize(windowSize);
    window()->show();
    QTest::qWait(500);
    return save(window()->grab().toImage(), name);
}

// The launch dialog as the start shows it; New makes the demo location.
void HelpScreenshots::launchDialog()
{
    QVERIFY(!app()->project() || app()->project()->databaseId() == -1);
    ModalDialogs::onNextModal<LaunchDialog>([](LaunchDialog *dialog) {
        QTest::qWait(400);
        QVERIFY(save(dialog->grab().toImage(), QStringLiteral("launch.png")));
        dialog->onNewClicked();
    });
    // Handed to the application itself, past the filter that swallowed the start's request.
    ShowLaunchDialogEvent show;
    // QApplication declares event() protected, while QObject has it public; through the cast the
    // virtual call still reaches the application's handler. It returns once the launch dialog is
    // closed, so the event may live on the stack.
    static_cast<QObject *>(app())->event(&show);
    QCOMPARE(ModalDialogs::missed(), 0);
    QVERIFY(app()->project() && app()->project()->databaseId() != -1);
}

void HelpScreenshots::demoLocation()
{
    ScriptedFiles chooser;
    const QString projectFile = SyncTestSite::writeProject(m_dir, projectUuid, revision, m_units,
                                                           {QStringLiteral("Lobby"), QStringLiteral("Atrium")}, true);
    QVERIFY(!projectFile.isEmpty());
    chooser.answers = {{projectFile}};
    QVERIFY(push(new ImportDraftelProjectsCommand(QString())));
    // Delivers what the import has posted before the project reference is read below.
    QCoreApplication::sendPostedEvents();
    Archive::ObjectIterator references = Archive::objectIterator(Vesk::ShowArray::Project, 0);
    QVERIFY(references.next());
    const qint32 projectId = qint32(references.current()->objectId());

    const QString waves = m_dir.filePath(QStringLiteral("Waves.mp4"));
    const QString sunrise = m_dir.filePath(QStringLiteral("Sunrise.mp4"));
    MediaTest::makeClip(waves, QStringLiteral("testsrc2=size=320x180:rate=25:duration=4"));
    MediaTest::makeClip(sunrise, QStringLiteral("gradients=size=320x180:rate=25:duration=4:speed=0.05"));
    QVERIFY(push(new ImportMediaClipCommand({waves, sunrise}, qint32(Vesk::FixedObject::MediaLibraryRoot), -1)));
    // A negative id means that the file did not become a clip of the library, which the check
    // below turns into a failure.
    const qint32 wavesClip = SyncTestSite::clipOfFile(waves);
    const qint32 sunriseClip = SyncTestSite::clipOfFile(sunrise);
    QVERIFY(wavesClip >= 0 && sunriseClip >= 0);

    const QSize size = SyncTestSite::compositionSize();
    // The ids are gathered before the new panorama is made, so it is not among them, and the
    // deletions wait until the iteration is over.
    QList<quint32> empty;
    for (Archive::ObjectIterator panoramas = Archive::objectIterator(Vesk::ShowArray::Panorama, 0); panoramas.next();)
        empty.append(panoramas.current()->objectId());
    // Wide enough for the two controllers' compositions side by side. With a composition 1920 wide
    // the panorama is 3840, and the loop below places the instances at x 0 and x 1920.
    auto *create = new CreatePanoramaCommand(QSize(size.width() * 2, size.height()));
    QVERIFY(push(create));
    // Read from the command after the push, which relies on a pushed command staying alive.
    const qint32 panorama = create->panoramaId();
    // The new location's own empty panorama would only stand beside it.
    for (quint32 id : qAsConst(empty))
        QVERIFY(push(new DeletePanoramasCommand(id)));
    for (int n = 0; n < 2; ++n)
        QVERIFY(push(new CreatePanoramaContentInstanceCommand(panorama, projectId, n, QPoint(n * size.width(), 0), size, 0)));

    const QStringList names{QStringLiteral("Morning"), QStringLiteral("Daytime"), QStringLiteral("Evening"),
                            QStringLiteral("Night")};
    // The remainder alternates the clips: Morning and Evening play Waves, Daytime and Night play
    // Sunrise. The index also serves as the colour, 0 to 3.
    for (int n = 0; n < 4; ++n) {
        m_playlists[n] = addPlaylist(names.at(n), quint8(n), panorama, n % 2 ? sunriseClip : wavesClip);
        QVERIFY(m_playlists[n] != Archive::NoObject);
    }
    const QDate today = QDate::currentDate();
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Wednesday moves back 2 days, a
    // Sunday 6 and a Monday none.
    m_monday = today.addDays(1 - today.dayOfWeek());
    // Every day gets Morning from 7 to 9 and Evening from 18 to 22; Monday to Friday also get
    // Daytime from 10 to 16. With Saturday's Night from 22 to midnight that makes 20 schedules,
    // none overlapping another.
    for (int day = 0; day < 7; ++day) {
        const QDate date = m_monday.addDays(day);
        addSchedule(QDateTime(date, QTime(7, 0), Qt::UTC), 2 * 3600, m_playlists[0]);
        if (day < 5)
            addSchedule(QDateTime(date, QTime(10, 0), Qt::UTC), 6 * 3600, m_playlists[1]);
        addSchedule(QDateTime(date, QTime(18, 0), Qt::UTC), 4 * 3600, m_playlists[2]);
    }
    addSchedule(QDateTime(m_monday.addDays(5), QTime(22, 0), Qt::UTC), 2 * 3600, m_playlists[3]);
    // Drops the setup's commands, so that the pictures start with an empty undo history.
    UndoController::instance()->clear();

    NodeController *nodes = NodeController::instance();
    QString error;
    // The units have to be found on the network before one can be logged in to. Just the first is
    // logged in here; sync() pictures the second one locked and logs it in afterwards.
    QVERIFY2(SyncTestSite::waitForUnits(*nodes, projectUuid, m_units, nonce, &error), qPrintable(error));
    QVERIFY(nodes->login(NodeKey(4, m_units.first().serial), password));
}

void HelpScreenshots::panorama()
{
    QVERIFY(pictureWindow(TessaronViewTabBar::Panorama, QStringLiteral("panorama.png")));
}

void HelpScreenshots::schedule()
{
    auto *view = qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule));
    QVERIFY(view);
    gui()->activateView(TessaronViewTabBar::Schedule);
    view->setViewMode(0);
    view->showDate(m_monday);
    QVERIFY(pictureWindow(TessaronViewTabBar::Schedule, QStringLiteral("schedule.png")));
    view->setViewMode(2);
    view->showDate(QDate::currentDate());
    QVERIFY(pictureWindow(TessaronViewTabBar::Schedule, QStringLiteral("schedule-month.png")));
    // The view keeps its mode between functions, so it goes back to the one the later dialogs open
    // over.
    view->setViewMode(0);
}

void HelpScreenshots::override()
{
    auto *view = qobject_cast<OverrideViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Override));
    QVERIFY(view);
    QVERIFY(pictureWindow(TessaronViewTabBar::Override, QStringLiteral("override.png")));
    view->editAction()->setChecked(true);
    QVERIFY(pictureWindow(TessaronViewTabBar::Override, QStringLiteral("override-edit.png")));
    // Leaves edit mode again, so that it does not carry over into later steps.
    view->editAction()->setChecked(false);
}

// The main menu open over the Controllers view.
void HelpScreenshots::mainMenu()
{
    gui()->activateView(TessaronViewTabBar::Controllers);
    window()->resize(windowSize);
    QTest::qWait(300);
    QToolButton *button = window()->toolbar()->findChild<ToolButtonNoMenuArrow *>();
    QVERIFY(button);
    QMenu *menu = button->menu();
    QVERIFY(menu);
    // The timer is set before exec(), which blocks in an event loop of its own until the menu
    // closes. The menu is a separate window, so it is grabbed by itself and painted at its place:
    // a menu at global (900, 80) over a window at (100, 20) goes to (800, 60).
    QTimer::singleShot(600, menu, [this, menu] {
        QImage image = window()->grab().toImage();
        QPainter painter(&image);
        painter.drawImage(window()->mapFromGlobal(menu->geometry().topLeft()), menu->grab().toImage());
        painter.end();
        save(image, QStringLiteral("main-menu.png"));
        menu->close();
    });
    // Lines up the right edges of menu and button, just below the button: a button 40 wide and a
    // menu 240 wide give x -200.
    menu->exec(button->mapToGlobal(QPoint(button->width() - menu->sizeHint().width(), button->height())));
    QVERIFY(QFile::exists(QDir(folder()).filePath(QStringLiteral("main-menu.png"))));
}

void HelpScreenshots::playlistEditor()
{
    gui()->activateView(TessaronViewTabBar::Schedule);
    pictureNextModal<UndoDialog>(QStringLiteral("playlist-editor.png"), QSize(1100, 600),
                                 [](UndoDialog *dialog) { dialog->cancelButton()->click(); });
    // sendEvent delivers at once and returns after the editor is closed, so the request may live
    // on the stack. Cancelling keeps the Evening playlist as it was.
    ObjectEditRequestEvent request(Vesk::ShowArray::Playlist, m_playlists[2]);
    QCoreApplication::sendEvent(app(), &request);
    QCOMPARE(ModalDialogs::missed(), 0);
}

void HelpScreenshots::scheduleDialog()
{
    auto *view = qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule));
    gui()->activateView(TessaronViewTabBar::Schedule);
    pictureNextModal<UndoDialog>(QStringLiteral("schedule-dialog.png"), QSize(1100, 640),
                                 [](UndoDialog *dialog) { dialog->cancelButton()->click(); });
    // Wednesday from 13:00 to 14:00, inside that day's Daytime. The dialog is cancelled, to keep
    // this schedule out of the later pictures.
    view->createSchedule(QDateTime(m_monday.addDays(2), QTime(13, 0), Qt::UTC), 3600, false);
    QCOMPARE(ModalDialogs::missed(), 0);
}

void HelpScreenshots::preferences()
{
    // A default QSize is invalid, so the dialog keeps its own size. With QDialog as the type,
    // whichever dialog the action opens is accepted.
    pictureNextModal<QDialog>(QStringLiteral("preferences.png"), QSize(), [](QDialog *dialog) { dialog->reject(); });
    StrellApp::preferencesAction()->trigger();
    QCOMPARE(ModalDialogs::missed(), 0);
}

// The location saved a few times over, each save keeping a dated backup, as Open Location shows
// them.
void HelpScreenshots::backups()
{
    VeskPreferences::instance()->setValue(VeskPreferences::NumBackupsToKeep, 3);
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Sites")));
    const QString location = m_dir.filePath(QStringLiteral("Sites/Harbour Walk.tsn"));
    {
        // The block ends the scripted chooser's life before Open Location is triggered below,
        // which needs the program's own chooser to show a real file dialog.
        ScriptedFiles chooser;
        chooser.answers = {{location}};
        app()->saveProjectAsNew();
    }
    QCOMPARE(app()->filePath(), location);
    for (int n = 0; n < 3; ++n) {
        // Backups are named to the second.
        QTest::qWait(1100);
        // Marks the location as changed, so that each round has something to save.
        app()->setModifiedState(true);
        QVERIFY(app()->saveProject());
    }
    pictureNextModal<QFileDialog>(QStringLiteral("backups.png"), QSize(860, 420), [](QFileDialog *dialog) { dialog->reject(); },
                                  [location](QFileDialog *dialog) {
                                      // Runs after the resize and before the picture. The file
                                      // dialog fills its list asynchronously, so the wait comes
                                      // before the name column is fitted to the names.
                                      dialog->setDirectory(QFileInfo(location).absolutePath());
                                      QTest::qWait(300);
                                      if (auto *list = dialog->findChild<QTreeView *>())
                                          list->resizeColumnToContents(0);
                                  });
    StrellApp::openAction()->trigger();
    QCOMPARE(ModalDialogs::missed(), 0);
}

// The users dialog over a location with one user of each level.
void HelpScreenshots::users()
{
    const QByteArray digest = QCryptographicHash::hash("demo", QCryptographicHash::Sha256);
    QVERIFY(push(new CreateUserCommand(QStringLiteral("Site manager"), Vesk::User::Admin, digest)));
    QVERIFY(push(new CreateUserCommand(QStringLiteral("Events team"), Vesk::User::Schedule, digest)));
    QVERIFY(push(new CreateUserCommand(QStringLiteral("Front desk"), Vesk::User::Override, digest)));
    pictureNextModal<QDialog>(QStringLiteral("users.png"), QSize(420, 300), [](QDialog *dialog) { dialog->reject(); });
    gui()->securityAction()->trigger();
    QCOMPARE(ModalDialogs::missed(), 0);
}

// The Controllers view, then a sync of both controllers, pictured once both have their copy.
void HelpScreenshots::sync()
{
    // The second controller still locked in the picture: not logged in yet.
    QVERIFY(pictureWindow(TessaronViewTabBar::Controllers, QStringLiteral("controllers.png")));
    NodeController *nodes = NodeController::instance();
    // The sync is to reach both controllers, so the second needs its login now that its locked
    // state has been pictured.
    QVERIFY(nodes->login(NodeKey(4, m_units.last().serial), password));
    auto *view = qobject_cast<ProjectsViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Controllers));
    auto *syncButton = qobject_cast<QToolButton *>(view->headerBar()->widgetForAction(app()->syncAction()));
    QVERIFY(syncButton && syncButton->isEnabled());
    syncButton->click();
    QPointer<ControllerSyncWidget> dialog;
    // The click returns with the sync widget still open, so it is searched for among all widgets
    // by type; if several existed, the last one found would be taken. The QPointer becomes null
    // should the widget be destroyed.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *found = qobject_cast<ControllerSyncWidget *>(widget))
            dialog = found;
    }
    QVERIFY(dialog);
    auto *status = dialog->findChild<QLabel *>(QStringLiteral("statusLabel"));
    QVERIFY(status);
    // The status text is the sign that both controllers are done. The macro keeps processing
    // events while it polls, so the transfer goes on, for up to two minutes.
    QTRY_VERIFY_WITH_TIMEOUT(status->text().contains(QStringLiteral("2 of 2")), 120000);
    QTest::qWait(300);
    QVERIFY(save(dialog->grab().toImage(), QStringLiteral("sync.png")));
    dialog->close();
}

// Show Issues with its list open, once a schedule without a playlist gives the location an issue.
void HelpScreenshots::issues()
{
    addSchedule(QDateTime(m_monday.addDays(3), QTime(13, 0), Qt::UTC), 3600, Archive::NoObject);
    gui()->activateView(TessaronViewTabBar::Controllers);
    window()->resize(windowSize);
    // Gives the first visible popover action of the toolbar, or null while there is none. It is
    // polled below because the action need not appear at once after the schedule is added.
    const auto shown = [this]() -> PopoverWidgetAction * {
        for (QAction *action : window()->toolbar()->actions()) {
            if (auto *popover = dynamic_cast<PopoverWidgetAction *>(action); popover && action->isVisible())
                return popover;
        }
        return nullptr;
    };
    QTRY_VERIFY(shown());
    PopoverWidgetAction *popover = shown();
    QAction *show = popover;
    auto *button = qobject_cast<QToolButton *>(window()->toolbar()->widgetForAction(show));
    QVERIFY(button);
    QTest::qWait(300);
    bool taken = false;
    // Started before the click, so the picture is taken even if opening the popover blocks.
    // Capturing taken by reference holds because the wait below, 5 seconds by default, keeps this
    // function alive well past the 800 ms.
    QTimer::singleShot(800, this, [this, popover, &taken] {
        // The contents sit inside the popover's own top-level window, which is grabbed whole to
        // include its frame.
        QWidget *panel = popover->contents()->window();
        QImage image = window()->grab().toImage();
        QPainter painter(&image);
        painter.drawImage(window()->mapFromGlobal(panel->geometry().topLeft()), panel->grab().toImage());
        painter.end();
        taken = save(image, QStringLiteral("issues.png"));
        Popover::closeAllPopovers();
    });
    button->click();
    QTRY_VERIFY(taken);
}

// Help's box where no browser can be started, over the main window, when HELP_BOX_SCREENSHOT
// names a file for it; it is no picture of the guide's.
void HelpScreenshots::helpWithoutBrowser()
{
    const QString target = qEnvironmentVariable("HELP_BOX_SCREENSHOT");
    if (target.isEmpty())
        return;
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    // With an empty folder as the whole PATH, no program can be found by name, which leaves Help
    // without a browser to start. The former value is put back at the end.
    qputenv("PATH", QFile::encodeName(empty.path()));
    gui()->activateView(TessaronViewTabBar::Controllers);
    ModalDialogs::onNextModal<QMessageBox>([this, target](QMessageBox *box) {
        QTest::qWait(400);
        QImage image = window()->grab().toImage();
        QPainter painter(&image);
        painter.drawImage(window()->mapFromGlobal(box->frameGeometry().topLeft()), box->grab().toImage());
        painter.end();
        QVERIFY(image.save(target));
        box->accept();
    });
    StrellApp::helpAction()->trigger();
    QTRY_VERIFY(QFile::exists(target));
    qputenv("PATH", path);
}

// The exit code is 2 when the private home cannot be prepared, 3 when no application object could
// be made, and otherwise QtTest's result.
int main(int argc, char **argv)
{
    return runInProgram<HelpScreenshots>(
        argc, argv,
        [] {
            // Qt derives the place of settings from these names, so they are set before the
            // settings are first used.
            QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
            QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
            // The demo site's salts, as an installer would leave them, shared with its controllers.
            VersionedSettings::instance()->setValue(Vesk::LoginSalts::saltAKey(), QString::fromLatin1(demoSalts().saltA.toHex()));
            VersionedSettings::instance()->setValue(Vesk::LoginSalts::saltBKey(), QString::fromLatin1(demoSalts().saltB.toHex()));
            // Lets go of the settings object used for the salts, so that the program starts with
            // one of its own.
            VersionedSettings::releaseInstance();
            NetworkSettings::setLoopbackAdmitted(true);
        });
}

#include "helpscreenshots.moc"
