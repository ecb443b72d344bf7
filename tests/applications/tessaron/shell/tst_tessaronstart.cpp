// Start-up and teardown of the main program, each run in a child process of its own (one
// application object per process): the single-instance refusal, a start after the holder was
// killed, the command-line location against the launch dialog, the scripted New / Save / Exit and
// reopening, and the start-up tables under a translation.
#include "shellwidgets/aboutwidget.h"
#include "shellwidgets/feedbackwidget.h"
#include "shellwidgets/fileopenedevent.h"
#include "shellwidgets/issueslistview.h"
#include "shellwidgets/issueswidgetbase.h"
#include "shellwidgets/locationwidget.h"
#include "shellwidgets/noticebar.h"
#include "gui_kit/searchablecombobox.h"
#include "shellwidgets/launchdialog.h"
#include "shellwidgets/strellapp.h"
#include "shellwidgets/veskpreferences.h"
#include "shellwidgets/veskpreferenceswidget.h"
#include "shellwidgets/veskwindow.h"
#include "location/utilityconstants.h"
#include "lx_objects/curvetables.h"
#include "applicationtestrun.h"
#include "crashprograms.h"
#include "shell/applicationlaunchedevent.h"
#include "shell/mainwindowsgui.h"
#include "shell/programconstants.h"
#include "shell/tessaronapp.h"
#include "shell/tessaronmain.h"
#include "testbudget.h"
#include "issuetesthelpers.h"
#include "modaldialogs.h"
#include "model/citymodel.h"
#include "model/draftelprojectchangeevent.h"
#include "model/timezonemodel.h"
#include "notifications/notificationcontroller.h"
#include "programhome.h"
#include "schedules/scheduleviewwidget.h"
#include "recordingprompt.h"
#include "scriptedfilechooser.h"

#include "files/fileerrortext.h"
#include "files/workingfolder.h"
#include "platform/crashhandover.h"
#include "platform/namedlock.h"
#include "platform/sharedclientrecord.h"
#include "streams/productconstants.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QSpinBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QResource>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void printLine(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void printBoxes(const RecordingPrompt &prompt)
{
    for (const RecordingPrompt::Shown &box : prompt.shown)
        printLine(QStringLiteral("box:%1|%2").arg(box.title, QString(box.text).replace(QLatin1Char('\n'), "\\n")));
    for (const RecordingPrompt::Detailed &box : prompt.detailed)
        printLine(QStringLiteral("detailed:%1|%2").arg(box.box.title, box.box.text));
    for (const RecordingPrompt::Shown &box : prompt.asked)
        printLine(QStringLiteral("asked:%1|%2").arg(box.title, box.text));
    for (const RecordingPrompt::Shown &box : prompt.questions)
        printLine(QStringLiteral("question:%1|%2").arg(box.title, box.text));
}

// Arguments after the role's own: what the program itself is started with.
struct ChildArguments
{
    explicit ChildArguments(int argc, char **argv, int skip)
    {
        storage.push_back(argv[0]);
        for (int i = skip; i < argc; ++i)
            storage.push_back(argv[i]);
        count = int(storage.size());
        storage.push_back(nullptr);
    }
    std::vector<char *> storage;
    int count = 0;
};

// Holds the single-instance guard until its standard input closes or it is killed.
int holdGuard()
{
    Platform::NamedLock guard(ProgramConstants::singleInstanceKey());
    if (!guard.tryLock())
        return 2;
    printLine(QStringLiteral("held"));
    char buffer[16];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    return 0;
}

// Creates the single-instance lock file as a start does first, and dies at once, before a byte
// of it is written.
int dieAfterCreatingTheLock()
{
    const QString path =
        QDir(Platform::NamedLock::defaultFolder()).filePath(Platform::NamedLock::fileNameFor(ProgramConstants::singleInstanceKey()));
    if (::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL, 0666) < 0)
        return 2;
    ::raise(SIGKILL);
    return 3;
}

// The whole of main, with the boxes recorded instead of shown.
// The crash record as the crash programs find it, through an attachment of its own: its name
// and tag, and how many attachments it has (the program, the monitor and this one).
void printCrashRecord()
{
    const int id = SharedClientRecord::segmentId(SharedClientRecord::segmentFile(SharedClientRecord::segmentKey(Product::softwareVersion(), QCoreApplication::applicationPid())));
    const void *memory = id == -1 ? reinterpret_cast<void *>(-1) : ::shmat(id, nullptr, SHM_RDONLY);
    if (memory == reinterpret_cast<void *>(-1)) {
        printLine(QStringLiteral("record:none"));
        return;
    }
    auto detach = qScopeGuard([memory] { ::shmdt(memory); });
    const auto *record = static_cast<const unsigned char *>(memory);
    printLine(QStringLiteral("record-name:") + SharedClientRecord::readText(record, SharedClientRecord::ShortName));
    printLine(QStringLiteral("record-tag:%1").arg(SharedClientRecord::readTag(record), 8, 16, QLatin1Char('0')));
    shmid_ds info;
    if (::shmctl(id, IPC_STAT, &info) == 0)
        printLine(QStringLiteral("record-holders:%1").arg(info.shm_nattch));
}

int startProgram(ChildArguments &arguments)
{
    RecordingPrompt prompt;
    const int result = runTessaron(arguments.count, arguments.storage.data());
    printBoxes(prompt);
    return result;
}

// With STRELL_SHOT_DIR set (a run under Xvfb for the record), the window as the screen shows it.
void shoot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("STRELL_SHOT_DIR");
    if (folder.isEmpty())
        return;
    if (!window->isVisible()) {
        window->resize(window->sizeHint().expandedTo(QSize(480, 160)));
        window->show();
    }
    window->raise();
    window->activateWindow();
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    QGuiApplication::primaryScreen()->grabWindow(window->winId()).save(folder + QStringLiteral("/53-%1.png").arg(name));
}

// The shell's periphery in the running program, with a location open: the issues list's jump to
// an object, the geography tables, and the Preferences, About and Feedback dialogs of the menu.
void exerciseShellPeriphery(QStringList &log)
{
    auto *gui = static_cast<MainWindowsGui *>(TessaronGui::instance());
    log.append(QStringLiteral("cities:%1 zones:%2")
                   .arg(CityModel::instance() && CityModel::instance()->rowCount() > 300)
                   .arg(TimeZoneModel::instance() ? TimeZoneModel::instance()->rowCount() : 0));

    // A tracker of the test's own holds the two issues; the list posts to the real application.
    IssueTest::NamingTracker tracker;
    tracker.setIssues(6, 4, IssueTest::issues({QStringLiteral("A schedule problem")}));
    tracker.setIssues(3, 2, IssueTest::issues({QStringLiteral("Source media not found")}));
    tracker.publishNow();
    IssuesWidgetBase issues(&tracker);
    IssuesWidgetBase *list = &issues;
    shoot(list, QStringLiteral("issues"));
    auto *schedule = static_cast<ScheduleViewWidget *>(gui->viewWidget(2));
    const int before = schedule->calls().size();
    for (int row = 0; row < list->listView()->model()->rowCount(); ++row)
        list->openIssue(list->listView()->model()->index(row, 0));
    QCoreApplication::sendPostedEvents(qApp);
    log.append(QStringLiteral("schedule:") + schedule->calls().mid(before).join(QLatin1Char(';')));

    ModalDialogs::onNextModal<VeskPreferencesWidget>([&log](VeskPreferencesWidget *dialog) {
        log.append(QStringLiteral("preferences:%1 port %2 address enabled %3")
                       .arg(dialog->windowTitle())
                       .arg(dialog->portEdit->value()
                            == VeskPreferences::instance()->value(VeskPreferences::WebServerPort).toInt())
                       .arg(dialog->addressEdit->isEnabled()));
        shoot(dialog, QStringLiteral("preferences"));
        dialog->languageEdit->setCurrentIndex(1);
        log.append(QStringLiteral("language:") + QLocale::languageToString(QLocale().language()));
        dialog->languageEdit->setCurrentIndex(0);
        dialog->reject();
    });
    StrellApp::preferencesAction()->trigger();
    ModalDialogs::onNextModal<QDialog>([&log](QDialog *dialog) {
        auto *about = dialog->findChild<AboutWidget *>();
        shoot(dialog, QStringLiteral("about"));
        log.append(QStringLiteral("about:%1 built %2").arg(dialog->windowTitle()).arg(about && about->isBuilt()));
        dialog->reject();
    });
    StrellApp::aboutAction()->trigger();
    ModalDialogs::onNextModal<FeedbackWidget>([&log](FeedbackWidget *dialog) {
        log.append(QStringLiteral("feedback:%1|%2").arg(dialog->windowTitle(), dialog->subjectEdit->text()));
        if (!qEnvironmentVariableIsEmpty("STRELL_SHOT_DIR")) {
            dialog->emailAddressEdit->setText(QStringLiteral("someone@example.org"));
            dialog->validateEmail();
            dialog->addAttachment(QCoreApplication::applicationFilePath());
            dialog->messageEdit->setPlainText(QStringLiteral("The schedule view works well."));
            shoot(dialog, QStringLiteral("feedback"));
        }
        dialog->close();
    });
    gui->feedbackAction()->trigger();
    log.append(QStringLiteral("missed:%1").arg(ModalDialogs::missed()));
    if (!qEnvironmentVariableIsEmpty("STRELL_SHOT_DIR")) {
        // The location editor as the Schedule view's locale dialog will hold it.
        QDialog holder(gui->primaryWindow());
        holder.setWindowTitle(QStringLiteral("Location"));
        auto *layout = new QVBoxLayout(&holder);
        auto *editor = new LocationWidget(&holder);
        layout->addWidget(editor);
        editor->fillFromCity = true;
        holder.show();
        for (int row = 0; row < CityModel::instance()->rowCount(); ++row) {
            if (CityModel::instance()->index(row).data().toString() == QStringLiteral("Adelaide, Australia"))
                editor->cityNameEdit->setCurrentIndex(row);
        }
        shoot(&holder, QStringLiteral("location"));
    }
}

// Watches the running program and acts for the user: records the start events, the launch
// dialog and the primary window, and follows the script.
class Watcher : public QObject
{
public:
    enum class Script { Exit, NewSaveExit, OpenDuringDialog, CloseModified, ExitModified, ShellPeriphery, RecordExit };

    Watcher(Script script, const QString &savePath, RecordingPrompt &prompt)
        : m_script(script), m_savePath(savePath), m_prompt(prompt)
    {
    }

    QStringList log;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == ApplicationLaunchedEvent::eventType())
            log.append(QStringLiteral("launched"));
        else if (watched == qApp && event->type() == FileOpenedEvent::eventType())
            log.append(QStringLiteral("file-opened"));
        else if (event->type() == QEvent::Show) {
            if (auto *dialog = qobject_cast<LaunchDialog *>(watched))
                QTimer::singleShot(0, dialog, [this, dialog] { onLaunchDialog(dialog); });
            else if (auto *window = qobject_cast<VeskWindow *>(watched))
                QTimer::singleShot(0, window, [this, window] { onWindow(window); });
        }
        return false;
    }

private:
    void onLaunchDialog(LaunchDialog *dialog)
    {
        log.append(QStringLiteral("launch-dialog"));
        logHelpShortcut();
        if ((m_script == Script::NewSaveExit || m_script == Script::CloseModified
             || m_script == Script::ExitModified || m_script == Script::ShellPeriphery)
            && !m_savedOnce)
            dialog->onNewClicked();
        else if (m_script == Script::OpenDuringDialog && !m_savedOnce)
            QCoreApplication::postEvent(qApp, new FileOpenedEvent(m_savePath));
        else if (m_script == Script::RecordExit) {
            printCrashRecord();
            dialog->onExitClicked();
        } else
            dialog->onExitClicked();
    }

    void onWindow(VeskWindow *window)
    {
        logHelpShortcut();
        log.append(QStringLiteral("window:") + shownTitle(window));
        if (m_script == Script::CloseModified && !m_savedOnce) {
            // Cancel keeps the location and its window; Discard closes both, and the launch
            // dialog comes back.
            m_savedOnce = true;
            TessaronApp::markModified();
            m_prompt.buttonAnswers = {MessagePrompt::Cancel, MessagePrompt::Discard};
            log.append(QStringLiteral("closed:%1").arg(window->close()));
            log.append(QStringLiteral("kept:%1 %2").arg(window->isVisible()).arg(shownTitle(window)));
            log.append(QStringLiteral("closed:%1").arg(window->close()));
            return;
        }
        if (m_script == Script::ExitModified && !m_savedOnce) {
            // Cancel keeps the program and its location; Discard closes the location and ends it.
            m_savedOnce = true;
            TessaronApp::markModified();
            m_prompt.buttonAnswers = {MessagePrompt::Cancel, MessagePrompt::Discard};
            StrellApp::instance()->exitApplication();
            const bool kept = StrellApp::instance()->project() != nullptr;
            log.append(QStringLiteral("kept:%1 %2").arg(kept).arg(shownTitle(window)));
            StrellApp::instance()->exitApplication();
            log.append(QStringLiteral("open after exit:%1").arg(StrellApp::instance()->project() != nullptr));
            return;
        }
        if (m_script == Script::ShellPeriphery && !m_savedOnce) {
            m_savedOnce = true;
            exerciseShellPeriphery(log);
            // The new location is unsaved: leave it.
            m_prompt.buttonAnswers = {MessagePrompt::Discard};
        }
        if (m_script == Script::NewSaveExit && !m_savedOnce) {
            m_savedOnce = true;
            m_chooser.answers.append(QStringList{m_savePath});
            StrellApp::instance()->saveProject();
            log.append(QStringLiteral("saved:") + shownTitle(window));
        }
        StrellApp::instance()->exitApplication();
    }

    void logHelpShortcut()
    {
        log.append(QStringLiteral("help-shortcut:") + StrellApp::helpAction()->shortcut().toString());
    }

    static QString shownTitle(const QWidget *window)
    {
        return window->windowTitle().replace(QStringLiteral("[*]"),
                                             window->isWindowModified() ? QStringLiteral("*") : QString());
    }

    Script m_script;
    QString m_savePath;
    RecordingPrompt &m_prompt;
    bool m_savedOnce = false;
    ScriptedFileChooser m_chooser;
};

int runWatched(ChildArguments &arguments, Watcher::Script script, const QString &savePath)
{
    RecordingPrompt prompt;
    TessaronApp *app = TessaronApp::createInstance(arguments.count, arguments.storage.data());
    if (!app) {
        printBoxes(prompt);
        return 3;
    }
    useFreeSyncPort();
    int result = 0;
    {
        Watcher watcher(script, savePath, prompt);
        app->installEventFilter(&watcher);
        result = app->exec();
        app->removeEventFilter(&watcher);
        for (const QString &line : watcher.log)
            printLine(line);
    }
    TessaronApp::destroyInstance();
    printBoxes(prompt);
    return result;
}

// The start-up tables after a translation was installed; the translation itself is shown to
// work on an ordinary text.
int reportUnderTranslation(ChildArguments &arguments, const QString &resourceFile)
{
    RecordingPrompt prompt;
    TessaronApp *app = TessaronApp::createInstance(arguments.count, arguments.storage.data());
    if (!app)
        return 3;
    if (!QResource::registerResource(resourceFile))
        return 4;
    app->setLanguage(QStringLiteral("xx"));
    printLine(QStringLiteral("new:") + app->text(0));
    printLine(QStringLiteral("file-error:") + fileErrorText(QFileDevice::OpenError));
    printLine(QStringLiteral("file-error-table:") + UtilityConstants::fileErrorTexts().value(QFileDevice::OpenError));
    printLine(QStringLiteral("dimmer:") + CurveTables::dimmerCurveName(0));
    app->setLanguage(QStringLiteral("zh-CN"));
    printLine(QStringLiteral("zh-CN locale: ") + QLocale::languageToString(QLocale().language()));
    // A text Qt's translation words otherwise: the program's own wins.
    printLine(QStringLiteral("zh-CN undo: ") + QCoreApplication::translate("QUndoStack", "Undo %1"));
    app->setLanguage(QString());
    printLine(QStringLiteral("system locale: %1").arg(QLocale() == QLocale::system()));
    printLine(QStringLiteral("new:") + app->text(0));
    TessaronApp::destroyInstance();
    QResource::unregisterResource(resourceFile);
    return 0;
}

// Change reports while no window is active wait for the activation; one prompt offers them all,
// and what was offered is not offered again.
int reportChangedProjects(ChildArguments &arguments, const QStringList &reports)
{
    RecordingPrompt prompt;
    TessaronApp *app = TessaronApp::createInstance(arguments.count, arguments.storage.data());
    if (!app)
        return 3;
    // The reports come from the watcher of an open location; any free port serves it.
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerPort, 0);
    if (!app->newProject())
        return 4;
    app->setModifiedState(false);
    for (const QString &path : reports) {
        DraftelProjectChangeEvent changed(QStringList{path});
        QCoreApplication::sendEvent(app, &changed);
    }
    printLine(QStringLiteral("prompts before activation: %1").arg(prompt.detailed.size()));
    for (int i = 0; i < 2; ++i) {
        QEvent activate(QEvent::ApplicationActivate);
        QCoreApplication::sendEvent(app, &activate);
    }
    TessaronApp::destroyInstance();
    printBoxes(prompt);
    return 0;
}

// From the launch dialog of a real start: kills the program's monitor, and the one that replaces
// it, and waits for a third; prints every notification posted ("notice:<id> <change> <type>|<text>"),
// each new monitor ("monitor:<n>"), any modal window ("modal:<class>") and the notices again in
// Chinese ("notice-zh:<text>"). Then opens a new location and prints what the shown window's
// notice line says ("shown:<visible>|<text>", in Chinese "shown-zh:"), dismisses it
// ("dismissed:<visible>") and leaves.
class MonitorKiller : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !m_dialog) {
            if (auto *dialog = qobject_cast<LaunchDialog *>(watched)) {
                m_dialog = dialog;
                QTimer::singleShot(0, dialog, [this] { start(); });
            }
        } else if (event->type() == QEvent::Show && m_finished && !m_window) {
            if (auto *window = qobject_cast<VeskWindow *>(watched)) {
                m_window = window;
                QTimer::singleShot(0, window, [this] { reportWindow(); });
            }
        }
        return false;
    }

private:
    void start()
    {
        m_listener = NotificationController::addListener(
            [this](int id, NotificationController::SignalType change, void *) {
                const std::shared_ptr<Notification> notice = NotificationController::notification(id);
                m_posted.append(id);
                printLine(QStringLiteral("notice:%1 %2 %3|%4")
                              .arg(id)
                              .arg(int(change))
                              .arg(notice ? notice->type : -1)
                              .arg(notice && notice->text ? notice->text() : QString()));
            },
            this);
        m_waited.start();
        poll();
    }

    void poll()
    {
        const qint64 monitor = monitorOf(QCoreApplication::applicationPid());
        if (monitor > 0 && !m_monitors.contains(monitor)) {
            m_monitors.append(monitor);
            printLine(QStringLiteral("monitor:%1").arg(m_monitors.size()));
            if (m_monitors.size() == 3)
                return finish();
            ::kill(pid_t(monitor), SIGKILL);
        }
        if (m_waited.elapsed() > 60000) {
            printLine(QStringLiteral("timed out"));
            return finish();
        }
        QTimer::singleShot(20, m_dialog, [this] { poll(); });
    }

    void finish()
    {
        // The replacement was started, and any notice posted, in the one event that saw the
        // monitor end: nothing of the last kill is still to come.
        QCoreApplication::processEvents();
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window != m_dialog && window->isVisible() && window->isModal())
                printLine(QStringLiteral("modal:") + QString::fromLatin1(window->metaObject()->className()));
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != m_dialog)
            printLine(QStringLiteral("active-modal:") + QString::fromLatin1(modal->metaObject()->className()));
        NotificationController::removeListener(m_listener);
        TessaronApp::instance()->setLanguage(QStringLiteral("zh-CN"));
        for (int id : m_posted) {
            const std::shared_ptr<Notification> notice = NotificationController::notification(id);
            printLine(QStringLiteral("notice-zh:") + (notice && notice->text ? notice->text() : QString()));
        }
        TessaronApp::instance()->setLanguage(QString());
        m_finished = true;
        useFreeSyncPort();
        m_dialog->onNewClicked();
    }

    void reportWindow()
    {
        NoticeBar *bar = m_window->noticeBar();
        auto shown = [this, bar] {
            // Seen by the user: shown in a shown window, with room on screen.
            const bool visible = bar && m_window->isVisible() && bar->isVisible() && !bar->visibleRegion().isEmpty();
            return QStringLiteral("%1|%2").arg(visible).arg(bar ? bar->findChild<QLabel *>(QStringLiteral("noticeText"))->text() : QString());
        };
        printLine(QStringLiteral("shown:") + shown());
        // The windows hear of the change through posted events.
        TessaronApp::instance()->setLanguage(QStringLiteral("zh-CN"));
        QCoreApplication::processEvents();
        printLine(QStringLiteral("shown-zh:") + shown());
        TessaronApp::instance()->setLanguage(QString());
        QCoreApplication::processEvents();
        auto *dismiss = bar ? bar->findChild<QToolButton *>(QStringLiteral("dismissNoticeButton")) : nullptr;
        if (dismiss) {
            printLine(QStringLiteral("dismiss-name:") + dismiss->accessibleName());
            QTest::mouseClick(dismiss, Qt::LeftButton);
        }
        printLine(QStringLiteral("dismissed:%1").arg(bar && bar->isVisible()));
        TessaronApp::instance()->setModifiedState(false);
        StrellApp::instance()->exitApplication();
    }

    LaunchDialog *m_dialog = nullptr;
    QPointer<VeskWindow> m_window;
    bool m_finished = false;
    int m_listener = -1;
    QList<int> m_posted;
    QList<qint64> m_monitors;
    QElapsedTimer m_waited;
};

// From the launch dialog of a real start: prints every notification posted so far
// ("notice:<type>|<text>"), opens a new location, prints what the shown window's notice line says
// ("shown:<visible>|<text>"), shoots the window and leaves.
class NoticeReporter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto *dialog = qobject_cast<LaunchDialog *>(watched); dialog && !m_dialogSeen) {
            m_dialogSeen = true;
            QTimer::singleShot(0, dialog, [dialog] {
                for (int id = 0; id <= NotificationController::latestId(); ++id) {
                    const std::shared_ptr<Notification> notice = NotificationController::notification(id);
                    if (notice)
                        printLine(QStringLiteral("notice:%1|%2").arg(notice->type).arg(notice->text ? notice->text() : QString()));
                }
                useFreeSyncPort();
                dialog->onNewClicked();
            });
        } else if (auto *window = qobject_cast<VeskWindow *>(watched); window && !m_windowSeen) {
            m_windowSeen = true;
            QTimer::singleShot(0, window, [window] {
                NoticeBar *bar = window->noticeBar();
                const bool visible = bar && window->isVisible() && bar->isVisible() && !bar->visibleRegion().isEmpty();
                const auto *text = bar ? bar->findChild<QLabel *>(QStringLiteral("noticeText")) : nullptr;
                printLine(QStringLiteral("shown:%1|%2").arg(visible).arg(text ? text->text() : QString()));
                shoot(window, QStringLiteral("settings-set-aside"));
                TessaronApp::instance()->setModifiedState(false);
                StrellApp::instance()->exitApplication();
            });
        }
        return false;
    }

private:
    bool m_dialogSeen = false;
    bool m_windowSeen = false;
};

void reportNoticesOfMainStart()
{
    static NoticeReporter reporter;
    qApp->installEventFilter(&reporter);
}

void killMonitorsOfMainStart()
{
    static MonitorKiller killer;
    qApp->installEventFilter(&killer);
}

// Installed as the entry makes the application: the launch dialog reports the crash record
// and is left with Exit.
void watchMainStart()
{
    static RecordingPrompt prompt;
    static Watcher watcher(Watcher::Script::RecordExit, QString(), prompt);
    qApp->installEventFilter(&watcher);
}

int runRole(int argc, char **argv)
{
    if (QByteArray(argv[2]) == "shell-periphery") {
        ChildArguments arguments(argc, argv, 3);
        return runWatched(arguments, Watcher::Script::ShellPeriphery, QString());
    }
    const QByteArray role = argv[2];
    if (role == "hold")
        return holdGuard();
    if (role == "die-after-creating-lock")
        return dieAfterCreatingTheLock();
    if (role == "start") {
        ChildArguments arguments(argc, argv, 3);
        return startProgram(arguments);
    }
    if (role == "main-record-exit") {
        // Through the program's own entry, which makes the crash client before the application.
        ChildArguments arguments(argc, argv, 3);
        qAddPreRoutine(watchMainStart);
        return startProgram(arguments);
    }
    if (role == "main-notices") {
        ChildArguments arguments(argc, argv, 3);
        qAddPreRoutine(reportNoticesOfMainStart);
        return startProgram(arguments);
    }
    if (role == "main-kill-monitors") {
        ChildArguments arguments(argc, argv, 3);
        qAddPreRoutine(killMonitorsOfMainStart);
        return startProgram(arguments);
    }
    if (role == "exit") {
        ChildArguments arguments(argc, argv, 3);
        return runWatched(arguments, Watcher::Script::Exit, QString());
    }
    if (role == "new-save-exit") {
        ChildArguments arguments(argc, argv, 4);
        return runWatched(arguments, Watcher::Script::NewSaveExit, QString::fromLocal8Bit(argv[3]));
    }
    if (role == "open-during-dialog") {
        ChildArguments arguments(argc, argv, 4);
        return runWatched(arguments, Watcher::Script::OpenDuringDialog, QString::fromLocal8Bit(argv[3]));
    }
    if (role == "close-modified") {
        ChildArguments arguments(argc, argv, 3);
        return runWatched(arguments, Watcher::Script::CloseModified, QString());
    }
    if (role == "exit-modified") {
        ChildArguments arguments(argc, argv, 3);
        return runWatched(arguments, Watcher::Script::ExitModified, QString());
    }
    if (role == "changed-projects") {
        ChildArguments arguments(argc, argv, argc);
        const QStringList reports = QString::fromLocal8Bit(argv[3]).split(QLatin1Char(','));
        return reportChangedProjects(arguments, reports);
    }
    if (role == "translated") {
        ChildArguments arguments(argc, argv, 4);
        return reportUnderTranslation(arguments, QString::fromLocal8Bit(argv[3]));
    }
    return 2;
}

constexpr int childLimit = 120000;

} // namespace

class tst_TessaronStart : public QObject
{
    Q_OBJECT

private:
    static QString unsavedPrimaryTitle()
    {
        return QStringLiteral("Controllers - Unsaved* - Tessaron [Primary Window]");
    }

    static QString saveChangesQuestion()
    {
        return QStringLiteral("question:Location is modified|The location is modified. Do you want to save changes?");
    }

    struct Run
    {
        int exitCode = -1;
        QStringList lines;
        QString errors;
    };

    ProgramHome m_home;
    // Set over the home's environment for the children a check starts.
    QHash<QString, QString> m_environmentChanges;

    void prepareChild(QProcess &process, const QStringList &arguments, const QString &folder = QString()) const
    {
        process.setProgram(QCoreApplication::applicationFilePath());
        process.setArguments(QStringList{QStringLiteral("--role")} + arguments);
        QProcessEnvironment environment = m_home.environment();
        for (auto it = m_environmentChanges.cbegin(); it != m_environmentChanges.cend(); ++it)
            environment.insert(it.key(), it.value());
        process.setProcessEnvironment(environment);
        if (!folder.isEmpty())
            process.setWorkingDirectory(folder);
    }

    Run runChild(const QStringList &arguments, const QString &folder = QString()) const
    {
        QProcess process;
        prepareChild(process, arguments, folder);
        process.start();
        Run run;
        if (!process.waitForFinished(TestBudget::leftMs(childLimit))) {
            const QString written = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
            process.kill();
            process.waitForFinished(childLimit);
            run.errors = QStringLiteral("the program with %1 has not ended; it wrote: %2").arg(arguments.join(QLatin1Char(' ')), written);
            return run;
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        run.errors = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QString savedLocation()
    {
        const QString path = m_home.filePath(QStringLiteral("show.tsn"));
        if (!QFileInfo::exists(path)) {
            const Run run = runChild({QStringLiteral("new-save-exit"), path});
            if (run.exitCode != 0)
                qWarning() << run.lines << run.errors;
        }
        return path;
    }

private Q_SLOTS:
    // A crash whose dump could not be written left its mark: the next start says so in the
    // window, with the folder and the reason, once.
    void unwrittenDumpIsSaidAtTheNextStart()
    {
        const QString folder = m_home.filePath(QStringLiteral("run/velmora/crash-dumps"));
        QVERIFY(CrashHandover::preparePrivateFolder(m_home.filePath(QStringLiteral("run/velmora"))));
        QVERIFY(CrashHandover::preparePrivateFolder(folder));
        QVERIFY(QFile(folder + QStringLiteral("/unwritten-%1-AbC123").arg(ENOSPC)).open(QIODevice::WriteOnly));
        const QString notice = QStringLiteral("A crash of Tessaron left no report: its dump could not be written into %1 (%2).")
                                   .arg(folder, QString::fromLocal8Bit(std::strerror(ENOSPC)));
        const Run run = runChild({QStringLiteral("main-notices")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.lines.join(QLatin1Char('\n')) + run.errors));
        QVERIFY2(run.lines.contains(QStringLiteral("notice:2|") + notice), qPrintable(run.lines.join(QLatin1Char('\n'))));
        QVERIFY2(run.lines.contains(QStringLiteral("shown:1|") + notice), qPrintable(run.lines.join(QLatin1Char('\n'))));
        QVERIFY(QDir(folder).entryList({QStringLiteral("unwritten-*")}, QDir::Files).isEmpty());
        const Run next = runChild({QStringLiteral("main-notices")});
        QVERIFY2(!next.lines.join(QLatin1Char('\n')).contains(QStringLiteral("left no report")), qPrintable(next.lines.join(QLatin1Char('\n'))));
    }

    // With no folder of the user's alone to be had (the runtime and cache folders are files, the
    // temporary folder is open to all without the sticky bit), the program still starts and its
    // window says why crashes leave no report and a second start is not refused.
    void noPrivateFolderIsSaidAndTheProgramStarts()
    {
        QTemporaryDir place;
        QVERIFY(place.isValid());
        const QString file = place.filePath(QStringLiteral("not-a-folder"));
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        const QString open = place.filePath(QStringLiteral("open"));
        QVERIFY(QDir().mkpath(open));
        QCOMPARE(::chmod(QFile::encodeName(open).constData(), 0777), 0);
        m_environmentChanges = {{QStringLiteral("XDG_RUNTIME_DIR"), file},
                                {QStringLiteral("XDG_CACHE_HOME"), file},
                                {QStringLiteral("TMPDIR"), open}};
        auto restore = qScopeGuard([this] { m_environmentChanges.clear(); });
        const Run run = runChild({QStringLiteral("main-notices")});
        const QString notice = QStringLiteral("No private folder of yours could be made (%1 is open to other users without the "
                                              "sticky bit): a crash leaves no report, and a second start of Tessaron is not "
                                              "refused.")
                                   .arg(open);
        QVERIFY2(run.exitCode == 0, qPrintable(run.lines.join(QLatin1Char('\n')) + run.errors));
        QVERIFY2(run.lines.contains(QStringLiteral("notice:2|") + notice), qPrintable(run.lines.join(QLatin1Char('\n'))));
        QVERIFY2(run.lines.contains(QStringLiteral("shown:1|") + notice), qPrintable(run.lines.join(QLatin1Char('\n'))));
        QVERIFY(QDir(open).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).filter(QStringLiteral("velmora")).isEmpty());
    }

    void initTestCase()
    {
        TestBudget::deadline();
        QVERIFY(m_home.prepare());
    }

    // A real start makes the crash record before it starts the monitor, which holds it too, and
    // the application's start-up fills it.
    void realStartSharesTheCrashRecordWithTheMonitor()
    {
        const Run run = runChild({QStringLiteral("main-record-exit")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.errors.contains(QStringLiteral("Registered with crash dump server")), qPrintable(run.errors));
        QVERIFY(run.lines.contains(QStringLiteral("record-name:Tessaron")));
        QVERIFY(run.lines.contains(QStringLiteral("record-tag:53756c64")));
        QVERIFY2(run.lines.contains(QStringLiteral("record-holders:3")), qPrintable(run.lines.join(QLatin1Char('|'))));
    }

    // A damaged value in the settings file no longer stops the program: the real start runs, the
    // log names the file and the key, and the file keeps its other keys.
    void damagedSettingsValueFallsBackAtARealStart_data()
    {
        QTest::addColumn<QByteArray>("line");

        QTest::newRow("list of 2^31 - 1 entries") << QByteArray("k=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)");
        QTest::newRow("map") << QByteArray("k=@Variant(\\0\\0\\0\\b\\x7f\\xff\\xff\\xff)");
        QTest::newRow("text list") << QByteArray("k=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)");
        QTest::newRow("text") << QByteArray("k=@Variant(\\0\\0\\0\\n\\x7f\\xff\\xff\\xfe)");
        QTest::newRow("byte array") << QByteArray("k=@Variant(\\0\\0\\0\\f\\x7f\\xff\\xff\\xff)");
        QTest::newRow("list in a list in a list")
            << QByteArray("k=@Variant(" + QByteArray("\\0\\0\\0\\t\\0\\0\\0\\x1").repeated(20000) + ")");
        QTest::newRow("type registered by name") << QByteArray("k=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\bGradient)");
        QTest::newRow("date and time in a zone")
            << QByteArray("k=@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0\\0\\0%\\x84\\xe3\\0\\xa8\\x88\\x88\\x3)");
    }

    void damagedSettingsValueFallsBackAtARealStart()
    {
        QFETCH(QByteArray, line);
        const QString path = m_home.filePath(QStringLiteral("config/Velmora Ruvudeva/Tessaron.conf"));
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(line + "\nkept=1\n");
        }
        const Run run = runChild({QStringLiteral("main-record-exit")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.errors.contains(QStringLiteral("Settings file %1: the value of k is damaged").arg(path)), qPrintable(run.errors.left(4000)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray kept = file.readAll();
        QVERIFY(!kept.contains("k=@"));
        QVERIFY(kept.contains("kept=1"));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".damaged")));
    }

    // A settings file that cannot be read at all is set aside, and the main window's notice line
    // says so, in both languages' texts.
    void unreadableSettingsFileIsSetAsideWithANotice_data()
    {
        QTest::addColumn<QString>("kind");

        QTest::newRow("a pipe") << "pipe";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("larger than a settings file") << "large";
    }

    void unreadableSettingsFileIsSetAsideWithANotice()
    {
        QFETCH(QString, kind);
        const QString path = m_home.filePath(QStringLiteral("config/Velmora Ruvudeva/Tessaron.conf"));
        const QString keptAs = path + QStringLiteral(".damaged");
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile::remove(path);
        QDir(path).removeRecursively();
        if (kind == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(2 * 1024 * 1024, ';'));
        }
        const Run run = runChild({QStringLiteral("main-notices")});
        const QString notice = QStringLiteral("The settings file %1 could not be read. It was set aside as Tessaron.conf.damaged, "
                                              "and Tessaron started with the default settings.")
                                   .arg(path);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.lines.contains(QStringLiteral("notice:2|") + notice), qPrintable(run.lines.join(QLatin1Char('\n'))));
        QVERIFY2(run.lines.contains(QStringLiteral("shown:1|") + notice), qPrintable(run.lines.join(QLatin1Char('\n'))));
        QVERIFY(QFileInfo::exists(keptAs));
        QVERIFY(QFileInfo(path).isFile());
        // The next start finds its new file and says nothing.
        const Run next = runChild({QStringLiteral("main-notices")});
        QCOMPARE(next.exitCode, 0);
        QVERIFY2(!next.lines.join(QLatin1Char('\n')).contains(QStringLiteral("could not be read")), qPrintable(next.lines.join(QLatin1Char('\n'))));
        QDir(keptAs).removeRecursively();
        QFile::remove(keptAs);
        QFile::remove(path);
    }

    // A monitor killed while the program runs is replaced, and the program says so once, in a
    // notification and no box, in the user's language; a replacement killed in turn is replaced
    // again without a second notice.
    void monitorThatDiesIsReplacedAndToldOnce()
    {
        const Run run = runChild({QStringLiteral("main-kill-monitors")});
        const QString lines = run.lines.join(QLatin1Char('|'));
        QVERIFY2(run.exitCode == 0, qPrintable(QString::number(run.exitCode) + lines + run.errors));
        QVERIFY2(run.errors.contains(QStringLiteral("Registered with crash dump server")), qPrintable(run.errors));
        QVERIFY2(run.lines.contains(QStringLiteral("monitor:3")), qPrintable(lines + run.errors));
        QStringList notices = run.lines.filter(QRegularExpression(QStringLiteral("^notice:")));
        QCOMPARE(notices.size(), 1);
        // Added (0), of the warning type, worded for a replacement that runs.
        QVERIFY2(QRegularExpression(QStringLiteral("^notice:-?\\d+ 0 2\\|The crash monitor stopped; a new one now watches Tessaron\\.$"))
                     .match(notices.first())
                     .hasMatch(),
                 qPrintable(notices.first()));
        QCOMPARE(run.lines.filter(QRegularExpression(QStringLiteral("^notice-zh:"))),
                 QStringList{QStringLiteral("notice-zh:") + QString::fromUtf8("崩溃监视程序已停止；新的监视程序已接管 Tessaron。")});
        QVERIFY2(run.lines.filter(QRegularExpression(QStringLiteral("^(modal|active-modal|box|detailed|asked|question):"))).isEmpty(),
                 qPrintable(lines));
        // The window of the location opened next shows the notice at its foot, in the language
        // chosen, until the user dismisses it.
        QVERIFY2(run.lines.contains(QStringLiteral("shown:1|The crash monitor stopped; a new one now watches Tessaron.")),
                 qPrintable(lines));
        QVERIFY2(run.lines.contains(QStringLiteral("shown-zh:1|") + QString::fromUtf8("崩溃监视程序已停止；新的监视程序已接管 Tessaron。")),
                 qPrintable(lines));
        QVERIFY2(run.lines.contains(QStringLiteral("dismiss-name:Dismiss the notice")), qPrintable(lines));
        QVERIFY2(run.lines.contains(QStringLiteral("dismissed:0")), qPrintable(lines));
        QVERIFY(!run.lines.contains(QStringLiteral("timed out")));
    }

    // A second start is refused with the box and exit code 0 without running; once the holder
    // was killed (its lock left behind), a start runs and its launch dialog's Exit ends it with 0.
    void secondInstanceIsRefusedUntilTheHolderDies()
    {
        QProcess holder;
        prepareChild(holder, {QStringLiteral("hold")});
        holder.start();
        QVERIFY2(holder.waitForReadyRead(TestBudget::leftMs(childLimit)), "the holder said nothing");
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

        // Every monitor appends its start to the one log.
        auto monitorStarts = [this] {
            QFile log(m_home.filePath(QStringLiteral("data/Velmora Ruvudeva/DraftelSystem/crash_monitor.log")));
            return log.open(QIODevice::ReadOnly) ? log.readAll().count("Crash Monitor started ") : 0;
        };
        const int startsBefore = monitorStarts();
        const Run refused = runChild({QStringLiteral("start")});
        QCOMPARE(refused.exitCode, 0);
        QCOMPARE(refused.lines,
                 QStringList{QStringLiteral("box:Error|An instance of this program is already running.\\nPlease close "
                                            "it and try again.")});
        // The refused start started no monitor (one would have been ready, and logged, before the
        // program went on).
        QVERIFY2(!refused.errors.contains(QStringLiteral("Registered with crash dump server")), qPrintable(refused.errors));
        QCOMPARE(monitorStarts(), startsBefore);

        holder.kill();
        QVERIFY2(holder.waitForFinished(TestBudget::leftMs(childLimit)), "the holder has not ended");
        QCOMPARE(holder.exitStatus(), QProcess::CrashExit);

        const Run started = runChild({QStringLiteral("exit")});
        QCOMPARE(started.exitCode, 0);
        QCOMPARE(started.lines, (QStringList{QStringLiteral("launched"), QStringLiteral("launch-dialog"),
                                             QStringLiteral("help-shortcut:")}));
    }

    void abandonedLockFileNeverBlocksAStart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("left by a start killed right after creating it") << QStringLiteral("killed");
        QTest::newRow("empty") << QStringLiteral("empty");
        QTest::newRow("damaged") << QStringLiteral("damaged");
    }

    // Whatever a dead start left in the lock file, the next start runs.
    void abandonedLockFileNeverBlocksAStart()
    {
        QFETCH(QString, kind);
        const QString lockPath = QDir(m_home.filePath(QStringLiteral("run/velmora")))
                                     .filePath(Platform::NamedLock::fileNameFor(ProgramConstants::singleInstanceKey()));
        // The programs' private folder, as they make it.
        ::mkdir(QFile::encodeName(QFileInfo(lockPath).path()).constData(), 0700);
        QFile::remove(lockPath);
        if (kind == QLatin1String("killed")) {
            QProcess dying;
            prepareChild(dying, {QStringLiteral("die-after-creating-lock")});
            dying.start();
            QVERIFY2(dying.waitForFinished(TestBudget::leftMs(childLimit)), "the dying program has not ended");
            QCOMPARE(dying.exitStatus(), QProcess::CrashExit);
        } else {
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("damaged"))
                file.write(QByteArray("\xff\xfe\x00\x01" "damaged\n\n", 13));
        }
        QVERIFY(QFileInfo::exists(lockPath));

        const Run started = runChild({QStringLiteral("exit")});
        QCOMPARE(started.exitCode, 0);
        QCOMPARE(started.lines, (QStringList{QStringLiteral("launched"), QStringLiteral("launch-dialog"),
                                             QStringLiteral("help-shortcut:")}));
    }

    // New, Save (asks the path), Exit; then a start naming the file (relative to the folder the
    // program is started in) opens it without the launch dialog, after the launched event.
    void savedLocationReopensFromTheCommandLine()
    {
        const QString path = m_home.filePath(QStringLiteral("show.tsn"));
        QFile::remove(path);
        const Run saved = runChild({QStringLiteral("new-save-exit"), path});
        QCOMPARE(saved.exitCode, 0);
        QCOMPARE(saved.lines, (QStringList{QStringLiteral("launched"), QStringLiteral("launch-dialog"),
                                           QStringLiteral("help-shortcut:"), QStringLiteral("help-shortcut:"),
                                           QStringLiteral("window:Controllers - Unsaved* - Tessaron [Primary Window]"),
                                           QStringLiteral("saved:Controllers - show.tsn - Tessaron [Primary Window]")}));
        QVERIFY(QFileInfo::exists(path));

        const Run reopened = runChild({QStringLiteral("exit"), QStringLiteral("show.tsn")}, m_home.path());
        QCOMPARE(reopened.exitCode, 0);
        QCOMPARE(reopened.lines, (QStringList{QStringLiteral("launched"), QStringLiteral("file-opened"),
                                              QStringLiteral("help-shortcut:"),
                                              QStringLiteral("window:Controllers - show.tsn - Tessaron [Primary Window]")}));
    }

    // Working copies of the home's locations, by folder name: those below a "locations" folder.
    QStringList workingCopies() const
    {
        QStringList copies;
        QDirIterator folders(m_home.filePath(QStringLiteral("data")), QDir::Dirs | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (folders.hasNext()) {
            const QFileInfo folder(folders.next());
            if (folder.dir().dirName() == QLatin1String("locations"))
                copies << folder.fileName();
        }
        copies.sort();
        return copies;
    }

    // A location saved, then moved and another deleted while the program was not running: the
    // next start, which opens no location, leaves the working copy of the one still in place only.
    void workingCopiesOfGoneLocationsGoAtTheNextStart()
    {
        QStringList names;
        QStringList expected;
        for (const char *name : {"stays.tsn", "moves.tsn", "goes.tsn"}) {
            const QString path = m_home.filePath(QString::fromLatin1(name));
            QFile::remove(path);
            const Run saved = runChild({QStringLiteral("new-save-exit"), path});
            QCOMPARE(saved.exitCode, 0);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QUuid uuid = QUuid::fromRfc4122(file.read(22).mid(6));
            names << WorkingFolder::folderName(path, uuid);
        }
        const QStringList made = workingCopies();
        QVERIFY2(std::all_of(names.begin(), names.end(), [&](const QString &name) { return made.contains(name); }),
                 qPrintable(made.join(QLatin1Char(' '))));

        QVERIFY(QFile::rename(m_home.filePath(QStringLiteral("moves.tsn")), m_home.filePath(QStringLiteral("moved.tsn"))));
        QVERIFY(QFile::remove(m_home.filePath(QStringLiteral("goes.tsn"))));
        const Run started = runChild({QStringLiteral("exit")});
        QCOMPARE(started.exitCode, 0);
        const QStringList left = workingCopies();
        QVERIFY2(left.contains(names.at(0)) && !left.contains(names.at(1)) && !left.contains(names.at(2)),
                 qPrintable(left.join(QLatin1Char(' '))));
    }

    // With a location open: a double-click on a schedule issue reaches the Schedule view's edit
    // hook and one on a clip issue reaches nothing; the geography is loaded; the menu's
    // Preferences (with a language switch), About and Feedback open their dialogs.
    void shellPeriphery()
    {
        const Run run = runChild({QStringLiteral("shell-periphery")});
        QCOMPARE(run.exitCode, 0);
        const int first = run.lines.indexOf(QRegularExpression(QStringLiteral("^cities:.*")));
        QVERIFY2(first > 0, qPrintable(run.lines.join(QLatin1Char('\n')) + run.errors));
        QCOMPARE(run.lines.mid(first, 7),
                 (QStringList{QStringLiteral("cities:1 zones:65"),
                              QStringLiteral("schedule:handleObjectEditRequest(array 6 objects 4)"),
                              QStringLiteral("preferences:Preferences port 1 address enabled 1"),
                              QStringLiteral("language:Chinese"), QStringLiteral("about:About Tessaron built 1"),
                              QStringLiteral("feedback:Send Feedback|Feedback on Tessaron"),
                              QStringLiteral("missed:0")}));
    }

    // A location that cannot be opened is reported, and the launch dialog comes instead.
    void failingLocationBringsTheLaunchDialog()
    {
        const QString missing = m_home.filePath(QStringLiteral("missing.tsn"));
        const Run run = runChild({QStringLiteral("exit"), missing});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.lines.size() >= 4, qPrintable(run.lines.join(QLatin1Char('\n'))));
        QCOMPARE(run.lines.mid(0, 4), (QStringList{QStringLiteral("launched"), QStringLiteral("file-opened"),
                                                   QStringLiteral("launch-dialog"),
                                                   QStringLiteral("help-shortcut:")}));
        QVERIFY2(run.lines.last().startsWith(QStringLiteral("box:Open location|")),
                 qPrintable(run.lines.join(QLatin1Char('\n'))));
    }

    // Tables built at start keep their English texts after a translation is installed, while
    // the translation does reach the texts asked for later.
    void startupTablesStayEnglishUnderATranslation()
    {
        const QString binaries = QLibraryInfo::location(QLibraryInfo::BinariesPath);
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString qm = work.filePath(QStringLiteral("tessaron_xx.qm"));
        QCOMPARE(QProcess::execute(binaries + QStringLiteral("/lrelease"),
                                   {QStringLiteral("-silent"), QStringLiteral(STRELL_TEST_DATA_DIR "/tessaron_xx.ts"),
                                    QStringLiteral("-qm"), qm}),
                 0);
        QFile qrc(work.filePath(QStringLiteral("languages.qrc")));
        QVERIFY(qrc.open(QIODevice::WriteOnly));
        qrc.write("<RCC><qresource prefix=\"/languages\"><file>tessaron_xx.qm</file></qresource></RCC>\n");
        qrc.close();
        const QString rcc = work.filePath(QStringLiteral("languages.rcc"));
        QCOMPARE(QProcess::execute(binaries + QStringLiteral("/rcc"),
                                   {QStringLiteral("-binary"), qrc.fileName(), QStringLiteral("-o"), rcc}),
                 0);

        const Run run = runChild({QStringLiteral("translated"), rcc});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines, (QStringList{QStringLiteral("new:XX New Location"),
                                         QStringLiteral("file-error:The file could not be opened"),
                                         QStringLiteral("file-error-table:The file could not be opened"),
                                         QStringLiteral("dimmer:Linear"),
                                         QStringLiteral("zh-CN locale: Chinese"),
                                         QStringLiteral("zh-CN undo: ") + QString::fromUtf8("\u64a4\u9500 %1"),
                                         QStringLiteral("system locale: 1"),
                                         QStringLiteral("new:New Location...")}));
    }

    void changedProjectsArePromptedOnceAtActivation_data()
    {
        QTest::addColumn<QString>("reports");
        QTest::addColumn<QString>("text");
        QTest::newRow("one file reported twice")
            << QStringLiteral("/shows/a.wq2,/shows/a.wq2")
            << QStringLiteral("The project, /shows/a.wq2, has changed since it was last imported.");
        QTest::newRow("two files") << QStringLiteral("/shows/a.wq2,/shows/b.wq2,/shows/a.wq2")
                                   << QStringLiteral("Some of the projects have changed since they were last imported.");
    }

    void changedProjectsArePromptedOnceAtActivation()
    {
        QFETCH(QString, reports);
        QFETCH(QString, text);
        const Run run = runChild({QStringLiteral("changed-projects"), reports});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines, (QStringList{QStringLiteral("prompts before activation: 0"),
                                         QStringLiteral("detailed:Project modified|") + text}));
    }

    // Closing the primary window of a modified location asks; Cancel keeps everything, Discard
    // closes the location and brings the launch dialog back.
    void closingTheModifiedPrimaryWindowAsks()
    {
        const Run run = runChild({QStringLiteral("close-modified")});
        QCOMPARE(run.exitCode, 0);
        const QString title = unsavedPrimaryTitle();
        const QString question = saveChangesQuestion();
        QCOMPARE(run.lines, (QStringList{QStringLiteral("launched"), QStringLiteral("launch-dialog"),
                                         QStringLiteral("help-shortcut:"), QStringLiteral("help-shortcut:"),
                                         QStringLiteral("window:") + title,
                                         QStringLiteral("closed:0"), QStringLiteral("kept:1 ") + title,
                                         QStringLiteral("closed:1"), QStringLiteral("launch-dialog"),
                                         QStringLiteral("help-shortcut:"), question, question}));
    }

    // Exit with unsaved changes asks; Cancel keeps the program running with its location.
    void exitingWithUnsavedChangesAsks()
    {
        const Run run = runChild({QStringLiteral("exit-modified")});
        QCOMPARE(run.exitCode, 0);
        const QString title = unsavedPrimaryTitle();
        const QString question = saveChangesQuestion();
        QCOMPARE(run.lines, (QStringList{QStringLiteral("launched"), QStringLiteral("launch-dialog"),
                                         QStringLiteral("help-shortcut:"), QStringLiteral("help-shortcut:"),
                                         QStringLiteral("window:") + title, QStringLiteral("kept:1 ") + title,
                                         QStringLiteral("open after exit:0"), question, question}));
    }

    // A location handed to the program while its launch dialog is shown is opened by the dialog.
    void fileOpenedDuringTheLaunchDialogGoesToIt()
    {
        const QString path = savedLocation();
        const Run run = runChild({QStringLiteral("open-during-dialog"), path});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines, (QStringList{QStringLiteral("launched"), QStringLiteral("launch-dialog"),
                                         QStringLiteral("help-shortcut:"), QStringLiteral("file-opened"),
                                         QStringLiteral("help-shortcut:"),
                                         QStringLiteral("window:Controllers - show.tsn - Tessaron [Primary Window]")}));
    }
};

int main(int argc, char **argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--role")
        return runRole(argc, argv);
    QCoreApplication app(argc, argv);
    tst_TessaronStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tessaronstart.moc"
