// A controller's row in the real program shows what the controller last answered, however the
// location was opened (its file given on the command line, Open... in the launch dialog, Open in
// the running program), however late the controller answers and whatever else runs meanwhile (a
// second open, Break Lock, Close or New while another login waits). One application object per
// process, in a private home: a command-line start runs the same row in a child process of this
// test, whose program is given the location as its argument. The same child, run as the program
// runs (its own event loop), is ended by SIGTERM or Exit while a login waits.
#include "applicationtestrun.h"
#include "commands/importdraftelprojectscommand.h"
#include "commands/undocontroller.h"
#include "controllers/controllerpasswords.h"
#include "controllers/nodeloginwidget.h"
#include "controllers/projectsviewwidget.h"
#include "controllertable/controllermodel.h"
#include "location/breaklockprompt.h"
#include "location/tessaronproject.h"
#include "model/loginsalts.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"
#include "network/discoverycontroller.h"
#include "network/nodecontroller.h"
#include "nodecontrollertesting.h"
#include "shell/mainwindowsgui.h"
#include "shell/showlaunchdialogevent.h"
#include "shell/tessaronapp.h"
#include "simulatedcontroller.h"
#include "synctestsite.h"
#include "testports.h"

#include "programhome.h"
#include "recordingprompt.h"
#include "scriptedfilechooser.h"

#include "archive/archive.h"
#include "net/networksettings.h"
#include "settings/versionedsettings.h"
#include "shellwidgets/launchdialog.h"
#include "utils/messageprompt.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

const QUuid projectUuid(QStringLiteral("{5d0c7a1e-93b2-4c8e-a4f1-2b7e6d9c0a13}"));
// The other location's project: one imported project is kept once for every location by its uuid.
const QUuid otherProjectUuid(QStringLiteral("{a7f3c2d4-1b6e-4f08-9c5d-3e2a1b0c9d87}"));
constexpr quint32 revision = 4;
const QString password = QStringLiteral("site-pass");
const QString wrongPassword = QStringLiteral("not-the-site-pass");
constexpr uint32_t nonce = 57;
const QString refusedText = QStringLiteral("The controller refused this password. Please try again.");

// The child that runs a command-line row learns its location and row number from these.
const char childLocationVariable[] = "TESSARON_LOGIN_LOCATION";
const char childRowVariable[] = "TESSARON_LOGIN_ROW";
// Set, the child runs as the program does (its event loop, no test), and with "exit" it triggers
// Exit as soon as a controller's login waits.
const char childProgramVariable[] = "TESSARON_LOGIN_PROGRAM";
// The discovery port its controllers answer on: the parent's, who plays them.
const char childDiscoveryVariable[] = "TESSARON_LOGIN_DISCOVERY_PORT";

Vesk::LoginSalts siteSalts()
{
    return {QByteArrayLiteral("site-own-salt-A"), QByteArrayLiteral("site-own-salt-B")};
}

bool inChild()
{
    return qEnvironmentVariableIsSet(childLocationVariable);
}

LaunchDialogCatcher *s_catcher = nullptr;

NodeKey nodeOf(const QString &serial)
{
    return NodeKey(4, serial);
}

// Puts the program's own prompt and chooser back once a test's recording ones are gone.
class KeepProgramPrompts
{
public:
    ~KeepProgramPrompts()
    {
        MessagePrompt::setInstance(m_prompt);
        FileChooser::setInstance(m_chooser);
    }

private:
    MessagePrompt *m_prompt = MessagePrompt::instance();
    FileChooser *m_chooser = FileChooser::instance();
};

// Runs action once from the event loop, as soon as ready() holds: also inside a login's wait,
// which runs a loop of its own above the test's code.
class WhenReady : public QObject
{
public:
    WhenReady(std::function<bool()> ready, std::function<void()> action)
        : m_ready(std::move(ready)), m_action(std::move(action))
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_done || !m_ready())
                return;
            m_done = true;
            m_timer.stop();
            m_action();
        });
        m_timer.start();
    }
    bool done() const { return m_done; }

private:
    std::function<bool()> m_ready;
    std::function<void()> m_action;
    QTimer m_timer;
    bool m_done = false;
};

ProjectsViewWidget *controllersView()
{
    auto *gui = qobject_cast<MainWindowsGui *>(TessaronGui::instance());
    return gui ? qobject_cast<ProjectsViewWidget *>(gui->viewWidget(0)) : nullptr;
}

ControllerModel *controllerModel()
{
    ProjectsViewWidget *view = controllersView();
    if (!view)
        return nullptr;
    for (auto *table : view->findChildren<QAbstractItemView *>()) {
        QAbstractItemModel *model = table->model();
        while (auto *proxy = qobject_cast<QAbstractProxyModel *>(model))
            model = proxy->sourceModel();
        if (auto *found = qobject_cast<ControllerModel *>(model))
            return found;
    }
    return nullptr;
}

QTableView *controllerTable()
{
    ProjectsViewWidget *view = controllersView();
    return view ? view->findChild<QTableView *>() : nullptr;
}

// The row of the serial in the view's table, or -1.
int viewRowOf(const QString &serial)
{
    QTableView *table = controllerTable();
    if (!table)
        return -1;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (table->model()->index(row, ControllerModel::SerialColumn).data().toString() == serial)
            return row;
    }
    return -1;
}

// What the row of the serial shows in the status column: whether its login is satisfied, and
// the words a screen reader gets.
bool rowLoggedIn(const QString &serial)
{
    QTableView *table = controllerTable();
    const int row = viewRowOf(serial);
    return row >= 0
        && table->model()->index(row, ControllerModel::StatusColumn).data(ControllerModel::LoginSatisfiedRole).toBool();
}

QString rowStatusText(const QString &serial)
{
    QTableView *table = controllerTable();
    const int row = viewRowOf(serial);
    return row >= 0 ? table->model()->index(row, ControllerModel::StatusColumn).data(Qt::AccessibleTextRole).toString()
                    : QStringLiteral("no row");
}

QAction *loginAction()
{
    ProjectsViewWidget *view = controllersView();
    return view ? view->findChild<QAction *>(QStringLiteral("loginAction")) : nullptr;
}

NodeLoginWidget *loginPanel()
{
    ProjectsViewWidget *view = controllersView();
    return view ? view->findChild<NodeLoginWidget *>() : nullptr;
}

bool selectRow(const QString &serial)
{
    QTableView *table = controllerTable();
    const int row = viewRowOf(serial);
    if (row < 0)
        return false;
    table->clearSelection();
    table->selectRow(row);
    return true;
}

// Clicks Login for the serial's row and types the password into the panel; Return is left to
// the caller, since it waits for the answer.
bool openLoginPanel(const QString &serial, const QString &typed)
{
    if (!selectRow(serial) || !loginAction() || !loginAction()->isEnabled())
        return false;
    loginAction()->trigger();
    NodeLoginWidget *panel = loginPanel();
    if (!panel || !panel->isVisible())
        return false;
    auto *field = panel->findChild<QLineEdit *>();
    field->setFocus();
    QTest::keyClicks(field, typed);
    return field->text() == typed;
}

QString panelMessage()
{
    NodeLoginWidget *panel = loginPanel();
    if (!panel)
        return QStringLiteral("no panel");
    for (QLabel *label : panel->findChildren<QLabel *>()) {
        if (label->alignment() & Qt::AlignHCenter)
            return label->text();
    }
    return QString();
}

LaunchDialog *shownLaunchDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<LaunchDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

// How the location whose row is watched is opened.
enum class Start { CommandLine, LaunchDialog, RunningProgram };
// What the user does while another location's login waits for its (held) answer, the watched
// location then opened by the start; Nothing opens it with nothing waiting.
enum class Meanwhile { Nothing, SecondOpen, BreakLock, Close, New };
// How the watched controller answers its login: at once, after the program's 2 s wait, never,
// not before its connection drops, or at once but only after a challenge that came late.
enum class Answer { AtOnce, AfterWait, Never, Dropped, LateChallenge };
// Where the watched login's password comes from, and what waits while Meanwhile runs.
enum class Password { Stored, Typed };
// How the program is ended, and what waits then.
enum class End { Terminated, Exited };
enum class Waiting { ControllerLogin, UserLogin };

Q_DECLARE_METATYPE(Start)
Q_DECLARE_METATYPE(Meanwhile)
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Password)
Q_DECLARE_METATYPE(End)
Q_DECLARE_METATYPE(Waiting)

class tst_TessaronLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rowShowsTheAnswer_data();
    void rowShowsTheAnswer();
    void endedWhileALoginWaits_data();
    void endedWhileALoginWaits();
    void cleanupTestCase();

private:
    TessaronApp *app() const { return TessaronApp::instance(); }
    void closeAny();
    // A location of one controller (serial) saved at path, its password stored unless empty.
    void writeLocation(const QString &path, const QUuid &project, const QString &serial, const QString &address,
                       const QString &stored, ScriptedFileChooser &chooser, bool withUser = false);
    // Opens the location by start; with Meanwhile other than Nothing from inside a waiting login.
    void open(Start start, const QString &location, ScriptedFileChooser &chooser);

    QTemporaryDir m_dir;
    QTemporaryDir m_projects;
    QTemporaryDir m_otherProjects;
};

void tst_TessaronLogin::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_projects.isValid());
    QVERIFY(m_otherProjects.isValid());
    QVERIFY(app());
    // Discovery stays on loopback: the test sends nothing to other networks.
    NodeController *nodes = NodeController::instance();
    QVERIFY(nodes);
    nodes->stop();
    NodeTesting::useLoopbackOnly(*nodes);
    nodes->start();
}

void tst_TessaronLogin::cleanupTestCase()
{
    closeAny();
}

void tst_TessaronLogin::closeAny()
{
    if (app()->project() && app()->project()->databaseId() != -1) {
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
    }
}

void tst_TessaronLogin::writeLocation(const QString &path, const QUuid &project, const QString &serial,
                                      const QString &address, const QString &stored, ScriptedFileChooser &chooser,
                                      bool withUser)
{
    closeAny();
    QVERIFY(app()->newProject());
    app()->setModifiedState(false);
    const QList<SyncTestSite::Unit> units{{serial, revision, m_dir.filePath(serial), QString(), address}};
    // Each project in a file of its own: a location finds its project again by the file's path.
    const QString projectFile =
        SyncTestSite::writeProject(project == projectUuid ? m_projects : m_otherProjects, project, revision, units, {serial});
    QVERIFY(!projectFile.isEmpty());
    chooser.answers = {{projectFile}};
    QVERIFY(UndoController::instance()->pushIfExecutable(new ImportDraftelProjectsCommand(QString())));
    QCoreApplication::sendPostedEvents();
    if (!stored.isEmpty())
        QVERIFY(ControllerPasswords::store(nodeOf(serial), stored, {}));
    if (withUser) {
        // A location with a user asks who logs in before it opens.
        const int db = Archive::defaultDatabase();
        Archive::EditTransaction transaction(db);
        Archive::ObjectId id = Archive::NoObject;
        Archive::addObject(Vesk::ShowArray::User, id, Archive::ObjectPtr<>(new Vesk::User), db);
        transaction.commit();
    }
    chooser.answers = {{path}};
    app()->saveProjectAsNew();
    QCOMPARE(app()->filePath(), path);
    closeAny();
}

void tst_TessaronLogin::open(Start start, const QString &location, ScriptedFileChooser &chooser)
{
    chooser.answers = {{location}};
    if (start == Start::RunningProgram) {
        StrellApp::openAction()->trigger();
        return;
    }
    // The launch dialog a start without a location shows: Open... in it, answered by the chooser.
    QVERIFY(start == Start::LaunchDialog);
    QVERIFY(!app()->project() || app()->project()->databaseId() == -1);
    app()->removeEventFilter(s_catcher);
    auto clickOpen = std::make_shared<WhenReady>([] { return shownLaunchDialog() != nullptr; }, [] {
        auto *button = shownLaunchDialog()->findChild<QAbstractButton *>(QStringLiteral("openButton"));
        QVERIFY(button);
        button->click();
    });
    // A dialog whose Open... went nowhere runs its loop above this test: it is put away in the end.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, [] {
        if (LaunchDialog *dialog = shownLaunchDialog())
            dialog->reject();
    });
    giveUp.start(20000);
    QCoreApplication::postEvent(app(), new ShowLaunchDialogEvent);
    QTRY_VERIFY2_WITH_TIMEOUT(clickOpen->done() && app()->filePath() == location, "opened from the launch dialog",
                              20000);
    app()->installEventFilter(s_catcher);
}

void tst_TessaronLogin::rowShowsTheAnswer_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<Password>("waiting");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<Password>("how");
    QTest::addColumn<QString>("given");
    // The controller answers discovery only once the location is open (else from the start).
    QTest::addColumn<bool>("foundLater");

    const QString right = password;
    const QString wrong = wrongPassword;
    // Each start meets every answer timing with nothing else running.
    const struct
    {
        const char *name;
        Start start;
    } starts[] = {{"open in the program", Start::RunningProgram},
                  {"launch dialog", Start::LaunchDialog},
                  {"command line", Start::CommandLine}};
    const struct
    {
        const char *name;
        Answer answer;
        QString given;
    } timings[] = {{"at once", Answer::AtOnce, right},
                   {"after the wait", Answer::AfterWait, right},
                   {"never", Answer::Never, right},
                   {"connection dropped", Answer::Dropped, right},
                   {"after a late challenge", Answer::LateChallenge, right},
                   {"refused at once", Answer::AtOnce, wrong},
                   {"refused after the wait", Answer::AfterWait, wrong}};
    // Each start meets the timings that can differ by start: every one for the running program and
    // the command line, whose open races the controller's first connection.
    for (const auto &start : starts) {
        for (const auto &timing : timings) {
            if (start.start == Start::LaunchDialog
                && (timing.answer == Answer::Never || timing.answer == Answer::Dropped
                    || (timing.answer == Answer::AtOnce && timing.given != right)))
                continue;
            QTest::addRow("%s, stored, %s", start.name, timing.name)
                << start.start << Meanwhile::Nothing << Password::Stored << timing.answer << Password::Stored
                << timing.given << false;
        }
    }
    // Opened from the command line before the controller is found: its rows are made offline.
    QTest::newRow("command line, controller found later, stored, at once")
        << Start::CommandLine << Meanwhile::Nothing << Password::Stored << Answer::AtOnce << Password::Stored << right
        << true;
    QTest::newRow("command line, controller found later, stored, refused at once")
        << Start::CommandLine << Meanwhile::Nothing << Password::Stored << Answer::AtOnce << Password::Stored << wrong
        << true;
    // The password typed in the panel, answered in time or late, yes or no, or asked for before
    // the controller's challenge came.
    for (const auto &timing : timings) {
        if (timing.answer != Answer::Dropped)
            QTest::addRow("open in the program, typed, %s", timing.name)
                << Start::RunningProgram << Meanwhile::Nothing << Password::Stored << timing.answer
                << Password::Typed << timing.given << false;
    }
    // Whatever waits for its answer (a login typed a moment ago, or a stored one), the next
    // location's stored password is sent and its answer shown, in time or late.
    const struct
    {
        const char *name;
        Meanwhile meanwhile;
        Start start;
        Password waiting;
        Answer answer;
        QString given;
    } others[] = {
        {"second open after a typed login, at once", Meanwhile::SecondOpen, Start::RunningProgram, Password::Typed,
         Answer::AtOnce, right},
        {"second open after a typed login, after the wait", Meanwhile::SecondOpen, Start::RunningProgram,
         Password::Typed, Answer::AfterWait, right},
        {"second open after a typed login, refused after the wait", Meanwhile::SecondOpen, Start::RunningProgram,
         Password::Typed, Answer::AfterWait, wrong},
        {"second open after a stored login, at once", Meanwhile::SecondOpen, Start::RunningProgram, Password::Stored,
         Answer::AtOnce, right},
        {"break lock after a typed login, at once", Meanwhile::BreakLock, Start::RunningProgram, Password::Typed,
         Answer::AtOnce, right},
        {"break lock after a typed login, never", Meanwhile::BreakLock, Start::RunningProgram, Password::Typed,
         Answer::Never, right},
        {"break lock after a stored login, after the wait", Meanwhile::BreakLock, Start::RunningProgram,
         Password::Stored, Answer::AfterWait, right},
        {"close, launch dialog, at once", Meanwhile::Close, Start::LaunchDialog, Password::Stored, Answer::AtOnce,
         right},
        {"close, launch dialog, after the wait", Meanwhile::Close, Start::LaunchDialog, Password::Stored,
         Answer::AfterWait, right},
        {"close after a typed login, open, refused at once", Meanwhile::Close, Start::RunningProgram, Password::Typed,
         Answer::AtOnce, wrong},
        {"new, open, at once", Meanwhile::New, Start::RunningProgram, Password::Stored, Answer::AtOnce, right},
        {"new, open, connection dropped", Meanwhile::New, Start::RunningProgram, Password::Stored, Answer::Dropped,
         right},
        {"new after a typed login, open, after the wait", Meanwhile::New, Start::RunningProgram, Password::Typed,
         Answer::AfterWait, right},
    };
    for (const auto &other : others)
        QTest::newRow(other.name) << other.start << other.meanwhile << other.waiting << other.answer
                                  << Password::Stored << other.given << false;
    // The watched location's password typed as soon as it is open, while the other login still
    // waits: it is sent once that one is over.
    const struct
    {
        const char *name;
        Meanwhile meanwhile;
        Password waiting;
        QString given;
    } typedMeanwhile[] = {
        {"second open after a stored login, typed, at once", Meanwhile::SecondOpen, Password::Stored, right},
        {"second open after a typed login, typed, at once", Meanwhile::SecondOpen, Password::Typed, right},
        {"break lock after a typed login, typed, refused at once", Meanwhile::BreakLock, Password::Typed, wrong},
        {"new after a stored login, typed, at once", Meanwhile::New, Password::Stored, right},
    };
    for (const auto &other : typedMeanwhile)
        QTest::newRow(other.name) << Start::RunningProgram << other.meanwhile << other.waiting << Answer::AtOnce
                                  << Password::Typed << other.given << false;
}

// The watched location has one controller, whose password is stored in it (or typed into the
// panel once it is open). The row shows the controller's answer, the panel goes after a yes and
// says a no, Login is offered exactly while the row needs it; after a reconnect an accepted
// password logs in by itself and a refused one does not.
void tst_TessaronLogin::rowShowsTheAnswer()
{
    QFETCH(Start, start);
    QFETCH(Meanwhile, meanwhile);
    QFETCH(Password, waiting);
    QFETCH(Answer, answer);
    QFETCH(Password, how);
    QFETCH(QString, given);
    QFETCH(bool, foundLater);
    static int played = 0;
    const int n = inChild() ? qEnvironmentVariableIntValue(childRowVariable) : played++;
    const QString serial = QStringLiteral("RL-%1").arg(n);
    const QString address = QStringLiteral("127.0.1.%1").arg(n + 1);
    const QString otherSerial = QStringLiteral("RO-%1").arg(n);
    const QString otherAddress = QStringLiteral("127.0.2.%1").arg(n + 1);
    const QString location = inChild() ? qEnvironmentVariable(childLocationVariable)
                                       : m_dir.filePath(QStringLiteral("watched-%1.tsn").arg(n));
    const QString before = m_dir.filePath(QStringLiteral("before-%1.tsn").arg(n));
    const bool accepted = given == password;
    NodeController *nodes = NodeController::instance();
    KeepProgramPrompts keep;
    RecordingPrompt prompt;
    ScriptedFileChooser chooser;

    if (!inChild())
        writeLocation(location, projectUuid, serial, address, how == Password::Stored ? given : QString(), chooser);
    if (QTest::currentTestFailed())
        return;
    if (start == Start::CommandLine && !inChild()) {
        // The same row in a program started with the location as its argument.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childLocationVariable), location);
        environment.insert(QString::fromLatin1(childRowVariable), QString::number(n));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("rowShowsTheAnswer:") + QString::fromUtf8(QTest::currentDataTag())});
        QVERIFY2(child.waitForFinished(90000), "the command-line child ended");
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        // The row itself ran there, not merely the child's start and end.
        QVERIFY2(output.contains(QStringLiteral("PASS   : tst_TessaronLogin::rowShowsTheAnswer(%1)")
                                     .arg(QString::fromUtf8(QTest::currentDataTag()))),
                 qPrintable(output));
        return;
    }

    SimulatedController sim;
    QString error;
    const QList<SyncTestSite::Unit> units{{serial, revision, m_dir.filePath(serial), QString(), address},
                                          {otherSerial, revision, m_dir.filePath(otherSerial), QString(), otherAddress}};
    const auto play = [&] {
        QVERIFY2(SyncTestSite::playUnits(sim, projectUuid, units, TestPorts::port(100) + 2 * n, password, nonce,
                                         siteSalts(), &error),
                 qPrintable(error));
    };
    if (foundLater) {
        // Only rows without held answers: the controller is heard from as soon as it plays.
        QVERIFY(answer == Answer::AtOnce && start == Start::CommandLine);
        QTRY_VERIFY2_WITH_TIMEOUT(app()->filePath() == location, "the command line's location open", 20000);
        QVERIFY(controllerModel() && controllerModel()->rowCount() == 1);
        QCOMPARE(controllerModel()->entry(0).state, quint8(ControllerEntry::StateOffline));
    }
    play();
    if (QTest::currentTestFailed())
        return;
    if (answer == Answer::AfterWait || answer == Answer::Never || answer == Answer::Dropped)
        QVERIFY(sim.run(QStringLiteral("loginhold 0")));
    if (answer == Answer::LateChallenge)
        QVERIFY(sim.run(QStringLiteral("challengehold 0")));
    const NodeKey key = nodeOf(serial);
    const QString loginLine = QStringLiteral("login %1 ").arg(address);
    const int loginsBefore = sim.count(loginLine);
    // A late challenge is let out once the location is open, a typed login only once it waits
    // for the challenge.
    std::unique_ptr<WhenReady> challenge;
    if (answer == Answer::LateChallenge)
        challenge = std::make_unique<WhenReady>(
            [&] {
                return app()->filePath() == location && sim.count(QStringLiteral("challengeheld ") + address) > 0
                    && (how == Password::Stored || nodes->isWaiting());
            },
            [&] { QVERIFY(sim.run(QStringLiteral("release 0"))); });

    if (start == Start::CommandLine) {
        // The location given on the command line opens once this child's event loop runs.
        QTRY_VERIFY2_WITH_TIMEOUT(app()->filePath() == location, "the command line's location open", 20000);
    } else if (meanwhile == Meanwhile::Nothing) {
        open(start, location, chooser);
        if (start == Start::RunningProgram)
            QCOMPARE(app()->filePath(), location);
    } else {
        // Another location whose controller holds its answer: its login waits while the user goes on.
        writeLocation(before, otherProjectUuid, otherSerial, otherAddress, waiting == Password::Stored ? password : QString(), chooser);
        QVERIFY(sim.run(QStringLiteral("loginhold 1")));
        struct Breaking : BreakLockPrompt
        {
            int asked = 0;
            bool askBreakLock(const QString &, const QString &, const QString &, const QString &) override
            {
                ++asked;
                return true;
            }
        } breaking;
        BreakLockPrompt *installed = TessaronProject::breakLockPrompt();
        const auto restore = qScopeGuard([installed] { TessaronProject::setBreakLockPrompt(installed); });
        // The other instance that holds the watched location's lock, in this process.
        std::unique_ptr<TessaronProject> holder;
        if (meanwhile == Meanwhile::BreakLock) {
            holder = std::make_unique<TessaronProject>(true);
            QCOMPARE(holder->open(location), WorkingFolder::OpenResult::Opened);
            TessaronProject::setBreakLockPrompt(&breaking);
        }
        const int heldBefore = sim.count(QStringLiteral("held ") + otherAddress);
        bool acted = false;
        bool typedWhileWaiting = false;
        WhenReady act(
            [&] {
                return app()->filePath() == before && nodes->isWaiting()
                    && sim.count(QStringLiteral("held ") + otherAddress) > heldBefore;
            },
            [&] {
                acted = true;
                if (meanwhile == Meanwhile::Close)
                    QVERIFY(app()->closeProjectAction());
                if (meanwhile == Meanwhile::New) {
                    StrellApp::newAction()->trigger();
                    QVERIFY(app()->project() && app()->project()->databaseId() != -1);
                    QVERIFY(app()->filePath().isEmpty());
                    // The new location's changes are not kept when the watched one opens.
                    prompt.buttonAnswers = {MessagePrompt::Discard};
                }
                open(start, location, chooser);
                if (how == Password::Typed) {
                    // Row online at once: its controller has been connected all along.
                    QVERIFY(openLoginPanel(serial, given));
                    typedWhileWaiting = nodes->isWaiting();
                    QTest::keyClick(loginPanel()->findChild<QLineEdit *>(), Qt::Key_Return);
                }
            });
        QVERIFY(app()->openProject(before, nullptr, nullptr));
        if (waiting == Password::Typed) {
            QVERIFY2(SyncTestSite::waitForUnits(*nodes, projectUuid, {units.at(1)}, nonce, &error), qPrintable(error));
            QTRY_VERIFY2_WITH_TIMEOUT(viewRowOf(otherSerial) >= 0 && !rowLoggedIn(otherSerial),
                                      "the other location's row online", 20000);
            QVERIFY(openLoginPanel(otherSerial, password));
            // Waits for the answer: the user goes on meanwhile.
            QTest::keyClick(loginPanel()->findChild<QLineEdit *>(), Qt::Key_Return);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(acted && app()->filePath() == location,
                                  qPrintable(QStringLiteral("the watched location opened meanwhile (%1, open: %2)")
                                                 .arg(acted ? QStringLiteral("acted") : QStringLiteral("not acted"),
                                                      app()->filePath())),
                                  20000);
        QCOMPARE(breaking.asked, meanwhile == Meanwhile::BreakLock ? 1 : 0);
        if (how == Password::Typed)
            QVERIFY2(typedWhileWaiting, "typed while the other login waited");
        // The other location's answer comes after all; it is no business of this one's.
        QVERIFY(sim.run(QStringLiteral("release 1")));
        if (holder) {
            QVERIFY(holder->lockTakenOver());
            holder.reset();
        }
    }
    ControllerModel *model = controllerModel();
    QVERIFY(model);
    QCOMPARE(app()->filePath(), location);

    if (how == Password::Typed && meanwhile == Meanwhile::Nothing) {
        // Connected: the controller now asks for a password, its challenge perhaps not yet come.
        QTRY_VERIFY2_WITH_TIMEOUT(viewRowOf(serial) >= 0 && nodes->nodeKeys().contains(key)
                                      && model->entry(0).state == ControllerEntry::StateOnline
                                      && !rowLoggedIn(serial),
                                  "the row online, its login required", 20000);
        QVERIFY(openLoginPanel(serial, given));
        QTest::keyClick(loginPanel()->findChild<QLineEdit *>(), Qt::Key_Return);
    }
    QTRY_VERIFY2_WITH_TIMEOUT(sim.count(loginLine) > loginsBefore, "the password's digest sent", 20000);
    if (challenge)
        QVERIFY2(challenge->done(), "the login waited for the challenge");
    if (answer == Answer::AfterWait || answer == Answer::Never || answer == Answer::Dropped) {
        // The program's wait runs out before the answer comes.
        QTRY_VERIFY2_WITH_TIMEOUT(!nodes->isWaiting(), "the login's wait over", 20000);
        QVERIFY(!rowLoggedIn(serial));
        if (how == Password::Typed) {
            QVERIFY(loginPanel()->isVisible());
            QVERIFY(panelMessage() != refusedText);
        }
    }
    const int connectsBefore = sim.count(QStringLiteral("connected %1").arg(address));
    if (answer == Answer::AfterWait)
        QVERIFY(sim.run(QStringLiteral("release 0")));
    if (answer == Answer::Dropped)
        QVERIFY(sim.run(QStringLiteral("drop 0")));
    const bool answered = answer == Answer::AtOnce || answer == Answer::AfterWait || answer == Answer::LateChallenge;
    if (answered && accepted)
        QTRY_VERIFY2_WITH_TIMEOUT(rowLoggedIn(serial) && nodes->isAuthenticated(key), "the row logged in", 20000);
    if (answered && !accepted)
        QTRY_VERIFY2_WITH_TIMEOUT(!nodes->isWaiting() && sim.count(QStringLiteral("login %1 bad").arg(address)) > 0,
                                  "the refusal", 20000);
    if (answer != Answer::Dropped) {
        QCOMPARE(nodes->isAuthenticated(key), answered && accepted);
        QCOMPARE(rowLoggedIn(serial), answered && accepted);
        QCOMPARE(rowStatusText(serial), answered && accepted ? QString() : QStringLiteral("Login required"));
        // Login is offered exactly while the row needs it.
        QVERIFY(selectRow(serial));
        QCOMPARE(loginAction()->isEnabled(), !(answered && accepted));
    }
    if (how == Password::Typed) {
        QTRY_COMPARE_WITH_TIMEOUT(loginPanel()->isVisible(), !(answered && accepted), 20000);
        if (answered && !accepted)
            QTRY_COMPARE_WITH_TIMEOUT(panelMessage(), refusedText, 20000);
        if (answer == Answer::Never)
            QCOMPARE(panelMessage() == refusedText, false);
        loginPanel()->hide();
    }

    // After a reconnect the password kept (or still stored) logs in by itself. A held answer is
    // lost with its connection: the one never given stays so.
    const int loginsThen = sim.count(loginLine);
    const int okThen = sim.count(QStringLiteral("login %1 ok").arg(address));
    if (answer != Answer::Dropped)
        QVERIFY(sim.run(QStringLiteral("drop 0")));
    if (answer == Answer::Never || answer == Answer::Dropped)
        QVERIFY(sim.run(QStringLiteral("release 0")));
    QTRY_VERIFY2_WITH_TIMEOUT(sim.count(QStringLiteral("connected %1").arg(address)) > connectsBefore,
                              "the program connected again", 20000);
    // A typed password counts once the controller said yes to it.
    const bool kept = how == Password::Stored ? accepted : accepted && answer != Answer::Never;
    if (kept) {
        QTRY_VERIFY2_WITH_TIMEOUT(sim.count(QStringLiteral("login %1 ok").arg(address)) > 0
                                      && sim.count(loginLine) > loginsThen,
                                  "a login after the reconnect", 20000);
        // A controller between connections also reads as logged in: wait for the node's own word.
        QTRY_VERIFY2_WITH_TIMEOUT(rowLoggedIn(serial) && nodes->isAuthenticated(key),
                                  "the row logged in after the reconnect", 20000);
    } else {
        QTRY_VERIFY2_WITH_TIMEOUT(!rowLoggedIn(serial) && !nodes->isWaiting() && viewRowOf(serial) >= 0
                                      && model->entry(0).state == ControllerEntry::StateOnline,
                                  "the row's login required again", 20000);
        QVERIFY(!nodes->isAuthenticated(key));
        // A wrong stored password is tried again (and refused); an unconfirmed typed one is not kept.
        QCOMPARE(sim.count(QStringLiteral("login %1 ok").arg(address)), okThen);
        if (how == Password::Typed)
            QCOMPARE(sim.count(loginLine), loginsThen);
    }
    QCOMPARE(prompt.shown.size(), 0);
    closeAny();
    // The launch dialog a close asks for is this row's, not the next one's.
    QCoreApplication::sendPostedEvents();
}

void tst_TessaronLogin::endedWhileALoginWaits_data()
{
    QTest::addColumn<End>("end");
    QTest::addColumn<Waiting>("waiting");
    QTest::newRow("SIGTERM while a controller's login is held") << End::Terminated << Waiting::ControllerLogin;
    QTest::newRow("SIGTERM while the location's user login shows") << End::Terminated << Waiting::UserLogin;
    QTest::newRow("Exit while a controller's login is held") << End::Exited << Waiting::ControllerLogin;
}

// The program, given the location on its command line, is ended while a login waits: it ends
// by itself with exit code 0, and leaves no lock file behind.
void tst_TessaronLogin::endedWhileALoginWaits()
{
    QFETCH(End, end);
    QFETCH(Waiting, waiting);
    static int played = 0;
    const int n = played++;
    const QString serial = QStringLiteral("EL-%1").arg(n);
    const QString address = QStringLiteral("127.0.3.%1").arg(n + 1);
    const QString location = m_dir.filePath(QStringLiteral("ended-%1.tsn").arg(n));
    KeepProgramPrompts keep;
    ScriptedFileChooser chooser;
    writeLocation(location, projectUuid, serial, address, password, chooser, waiting == Waiting::UserLogin);
    if (QTest::currentTestFailed())
        return;

    SimulatedController sim;
    QString error;
    const QList<SyncTestSite::Unit> units{{serial, revision, m_dir.filePath(serial), QString(), address}};
    QVERIFY2(SyncTestSite::playUnits(sim, projectUuid, units, TestPorts::port(300) + 2 * n, password, nonce,
                                     siteSalts(), &error),
             qPrintable(error));
    QVERIFY(sim.run(QStringLiteral("loginhold 0")));
    const QString held = QStringLiteral("held ") + address;

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childLocationVariable), location);
    environment.insert(QString::fromLatin1(childProgramVariable),
                       end == End::Exited ? QStringLiteral("exit") : QStringLiteral("run"));
    environment.insert(QString::fromLatin1(childDiscoveryVariable), QString::number(TestPorts::discoveryPort()));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    const auto stop = qScopeGuard([&child] {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(10000);
        }
    });
    QByteArray output;
    const auto readSoFar = [&] {
        output += child.readAll();
        return child.state() == QProcess::NotRunning;
    };
    if (end == End::Terminated) {
        const bool ready = QTest::qWaitFor(
            [&] {
                if (readSoFar())
                    return true;
                return waiting == Waiting::ControllerLogin ? sim.count(held) > 0
                                                           : output.contains("user login shown");
            },
            60000);
        QVERIFY2(ready && child.state() != QProcess::NotRunning, output.constData());
        QCOMPARE(::kill(pid_t(child.processId()), SIGTERM), 0);
    }
    QVERIFY2(QTest::qWaitFor(readSoFar, 60000), output.constData());
    output += child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("lock files left: 0"), output.constData());
    if (waiting == Waiting::ControllerLogin)
        QVERIFY(sim.count(held) > 0);
    if (end == End::Exited)
        QVERIFY2(output.contains("exit while a login waits"), output.constData());
}

namespace {

// The child's side of endedWhileALoginWaits: says when the location's user login shows, and
// with exit triggers Exit while a controller's login waits.
class ProgramWatch : public QObject
{
public:
    explicit ProgramWatch(bool exitWhileWaiting)
        : m_exit(exitWhileWaiting)
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (!m_toldLogin && QApplication::activeModalWidget()) {
                m_toldLogin = true;
                std::printf("user login shown\n");
                std::fflush(stdout);
            }
            NodeController *nodes = NodeController::instance();
            if (m_exit && nodes && nodes->isWaiting()) {
                m_exit = false;
                std::printf("exit while a login waits\n");
                std::fflush(stdout);
                StrellApp::exitAction()->trigger();
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    bool m_exit;
    bool m_toldLogin = false;
};

// The lock files below the folder, working folders' included.
int lockFilesBelow(const QString &folder)
{
    int count = 0;
    QDirIterator it(folder, {QStringLiteral(".lock")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    // A private home: settings, working folders and the single-instance lock of this run only.
    ProgramHome home;
    if (!home.prepare())
        return 2;
    home.enter();

    // The site's salts in the program's settings store, as an installer would leave them.
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
    VersionedSettings::instance()->setValue(Vesk::LoginSalts::saltAKey(), QString::fromLatin1(siteSalts().saltA.toHex()));
    VersionedSettings::instance()->setValue(Vesk::LoginSalts::saltBKey(), QString::fromLatin1(siteSalts().saltB.toHex()));
    VersionedSettings::releaseInstance();
    NetworkSettings::setLoopbackAdmitted(true);

    // A command-line row's child is started as a double-click on the location starts the program.
    static QByteArray location = qgetenv(childLocationVariable);
    static int appArgc = location.isEmpty() ? 1 : 2;
    static char *appArgv[] = {argv[0], location.isEmpty() ? nullptr : location.data(), nullptr};
    TessaronApp *app = TessaronApp::createInstance(appArgc, appArgv);
    if (!app)
        return 3;
    if (qEnvironmentVariableIsSet(childProgramVariable)) {
        // As the program runs: its own event loop, ended by SIGTERM or Exit.
        useFreeSyncPort();
        if (NodeController *nodes = NodeController::instance()) {
            nodes->stop();
            Discovery::setPort(quint16(qEnvironmentVariableIntValue(childDiscoveryVariable)));
            NodeTesting::useLoopbackOnly(*nodes);
            nodes->start();
        }
        LaunchDialogCatcher catcher;
        app->installEventFilter(&catcher);
        int result = 0;
        {
            ProgramWatch watch(qgetenv(childProgramVariable) == "exit");
            result = app->exec();
        }
        app->removeEventFilter(&catcher);
        TessaronApp::destroyInstance();
        std::printf("lock files left: %d\n", lockFilesBelow(home.path()));
        return result;
    }
    // Every row of the one table within the function's limit.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "1200000");
    LaunchDialogCatcher catcher;
    s_catcher = &catcher;
    return runInApplication<tst_TessaronLogin>(app, catcher, argc, argv);
}

#include "tst_tessaronlogin.moc"
