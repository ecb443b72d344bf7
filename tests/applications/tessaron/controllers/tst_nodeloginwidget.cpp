#include "controllers/controllerpasswords.h"
#include "controllers/nodeloginwidget.h"
#include "controllers/shakinglineedit.h"
#include "shaketicks.h"

#include "commands/undocontroller.h"
#include "model/loginsalts.h"
#include "model/passworddigest.h"
#include "model/passwordstore.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "nodecontrollertesting.h"
#include "simulatedcontroller.h"

#include "archive/archive.h"
#include "archive/databases.h"
#include "gui_kit/themeinstallation.h"
#include "net/networksettings.h"
#include "settings/versionedsettings.h"
#include "testports.h"

#include <QLabel>
#include <QPushButton>
#include <QUndoStack>
#include <QtTest>

#include <algorithm>

using namespace NodeTesting;

namespace {

const QString password = QStringLiteral("Kolvar-pass");
const QString wrongPassword = QStringLiteral("kolvar-pass");
// A brand 1 (Tarvo) controller of type 4.
const NodeKey kolvar(4, QStringLiteral("1234"));
const QString kolvarAddress = QStringLiteral("127.0.0.71");
const int kolvarPort = TestPorts::port(171);

Vesk::LoginSalts testSalts()
{
    return {QByteArrayLiteral("overlay-salt-A1"), QByteArrayLiteral("overlay-salt-B2")};
}

// A second Kolvar, for the login that is put away while its answer is awaited.
const NodeKey putAway(4, QStringLiteral("1235"));
const QString putAwayAddress = QStringLiteral("127.0.0.72");
const int putAwayPort = TestPorts::port(172);

// A third, whose answers wait for the "release" command: the answer that comes after the wait.
const NodeKey slow(4, QStringLiteral("1236"));
const QString slowAddress = QStringLiteral("127.0.0.73");
const int slowPort = TestPorts::port(173);

// A fourth, also holding its answers: the login that waits while OK is pressed for another.
const NodeKey busy(4, QStringLiteral("1237"));
const QString busyAddress = QStringLiteral("127.0.0.74");
const int busyPort = TestPorts::port(174);

// Those whose OK comes while the busy one's login waits, one per row.
const NodeKey following(4, QStringLiteral("1238"));
const QString followingAddress = QStringLiteral("127.0.0.75");
const int followingPort = TestPorts::port(175);
const NodeKey followingWrong(4, QStringLiteral("1239"));
const QString followingWrongAddress = QStringLiteral("127.0.0.76");
const int followingWrongPort = TestPorts::port(176);

// One that is logged in while its panel shows.
const NodeKey elsewhere(4, QStringLiteral("1240"));
const QString elsewhereAddress = QStringLiteral("127.0.0.77");
const int elsewherePort = TestPorts::port(177);

// One whose held answer is lost with its connection.
const NodeKey dropped(4, QStringLiteral("1241"));
const QString droppedAddress = QStringLiteral("127.0.0.78");
const int droppedPort = TestPorts::port(178);

SimulatedController::Node kolvarNode(const NodeKey &key = kolvar, const QString &address = kolvarAddress,
                                     int port = kolvarPort, bool hold = false)
{
    const SimulatedController::Pairs pairs{{"type", "GVJ"},        {"variant", "Tarvo"}, {"serial", key.serial},
                                           {"port", QString::number(port)}, {"version", "2.7.7"},
                                           {"subnet", "8"}};
    const QJsonObject tcp{{"port", port}, {"nodeType", 4}, {"serial", key.serial},
                          {"password", password}, {"nonce", 5151}, {"hold", hold}};
    return {address, pairs, tcp};
}

} // namespace

// One simulated Kolvar on loopback for the whole test, a location as database 0, and for each
// test a fresh view with its panel.
class tst_NodeLoginWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void messageNamesTheController();
    void offlineControllerGetsAnEmptyLine();
    void okFollowsTheText();
    void wrongPasswordShakesAndSelects();
    void returnInEmptyFieldStillTries();
    void rightPasswordIsStoredWithoutUndoStep();
    void escapeRejectsOnce();
    void putAwayWhileWaitingHandsOnNothing();
    void lateAnswerStillLogsIn_data();
    void lateAnswerStillLogsIn();
    void okWhileAnotherLoginWaitsFollowsIt_data();
    void okWhileAnotherLoginWaitsFollowsIt();
    void goesWhenLoggedInByOtherMeans();
    void unansweredPasswordIsNotTakenForAnother();
    void cancelRejects();
    void followsTheParentsSize();
    void hidingStopsTheShake();
    // Last: every node goes silent.
    void goesWhenItsControllerGoesOffline();

private:
    ShakingLineEdit *field() const { return m_panel->findChild<ShakingLineEdit *>(); }
    QLabel *message() const;
    QPushButton *button(const QString &text) const;
    // Shows the panel for the Kolvar, its field focused.
    void showForKolvar();

    QTemporaryDir m_home;
    SimulatedController m_sim;
    ManualClock *m_clock = nullptr;
    std::unique_ptr<NodeController> m_controller;
    std::unique_ptr<QWidget> m_view;
    NodeLoginWidget *m_panel = nullptr;
};

void tst_NodeLoginWidget::initTestCase()
{
    // An accepted password is also kept in the settings: those of a home of the test's own.
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/.config")));
    installTheme();
    NetworkSettings::setLoopbackAdmitted(true);
    Vesk::LoginSalts::setCurrent(testSalts());
    QString error;
    QVERIFY2(m_sim.start({kolvarNode(), kolvarNode(putAway, putAwayAddress, putAwayPort),
                          kolvarNode(slow, slowAddress, slowPort, true), kolvarNode(busy, busyAddress, busyPort, true),
                          kolvarNode(following, followingAddress, followingPort),
                          kolvarNode(followingWrong, followingWrongAddress, followingWrongPort),
                          kolvarNode(elsewhere, elsewhereAddress, elsewherePort),
                          kolvarNode(dropped, droppedAddress, droppedPort, true)},
                         &error, SimulatedController::saltArguments(testSalts())), qPrintable(error));
    auto clock = std::make_unique<ManualClock>(100000);
    m_clock = clock.get();
    m_controller = std::make_unique<NodeController>(nullptr, std::move(clock));
    useLoopbackOnly(*m_controller);
    m_controller->start();
    QVERIFY(QTest::qWaitFor([&] { return m_controller->nodeKeys().contains(kolvar); }, 15000));
    QVERIFY(m_sim.waitForLine(QStringLiteral("connected ") + kolvarAddress));
    QVERIFY(QTest::qWaitFor([&] { return m_controller->nodeInfo(kolvar).flags & NodeInfo::flagConnected; }, 15000));
    for (const NodeKey &key : {kolvar, putAway, slow, busy, following, followingWrong, elsewhere, dropped}) {
        QVERIFY(QTest::qWaitFor([&] { return m_controller->nodeKeys().contains(key); }, 15000));
        QVERIFY(QTest::qWaitFor([&] { return m_controller->nodeInfo(key).flags & NodeInfo::flagConnected; }, 15000));
        QVERIFY(QTest::qWaitFor([&] { return NodeControllerTestAccess::authNonce(*m_controller, key) == 5151; }, 15000));
        QVERIFY(!m_controller->isAuthenticated(key));
    }
}

void tst_NodeLoginWidget::init()
{
    QCOMPARE(Vesk::ShowDatabase::create(0), 0);
    Vesk::ShowDatabase::ensureFixedObjects(0);
    Archive::database(0)->setModified(false);
    m_view = std::make_unique<QWidget>();
    m_view->resize(640, 400);
    m_panel = new NodeLoginWidget(m_view.get());
    m_panel->setNodeController(m_controller.get());
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // Without a window manager (Xvfb) nothing activates a shown window, and focus needs one.
    m_view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
}

void tst_NodeLoginWidget::cleanup()
{
    m_view.reset();
    UndoController::instance()->clear();
    if (Archive::databaseExists(0))
        Archive::deleteDatabase(0);
}

void tst_NodeLoginWidget::cleanupTestCase()
{
    m_controller.reset();
    // Written out while the test's home still exists.
    VersionedSettings::releaseInstance();
}

QLabel *tst_NodeLoginWidget::message() const
{
    const QList<QLabel *> labels = m_panel->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->text() != QLatin1String("Login required"))
            return label;
    }
    return nullptr;
}

QPushButton *tst_NodeLoginWidget::button(const QString &text) const
{
    const QList<QPushButton *> buttons = m_panel->findChildren<QPushButton *>();
    for (QPushButton *candidate : buttons) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

void tst_NodeLoginWidget::showForKolvar()
{
    QVERIFY(!m_panel->isVisible());
    m_panel->setNode(kolvar);
    m_panel->show();
    QTRY_VERIFY(field()->hasFocus());
}

void tst_NodeLoginWidget::messageNamesTheController()
{
    showForKolvar();
    QCOMPARE(message()->text(), QStringLiteral("Please enter the password for Kolvar 1234"));
    QCOMPARE(m_panel->node(), kolvar);
    QCOMPARE(m_panel->geometry(), m_view->rect());

    const QString screenshot = qEnvironmentVariable("STRELL_LOGIN_OVERLAY_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        QTest::keyClicks(field(), QStringLiteral("secret"));
        QVERIFY(m_view->grab().save(screenshot));
    }
}

void tst_NodeLoginWidget::offlineControllerGetsAnEmptyLine()
{
    m_panel->setNode(kolvar);
    QVERIFY(!message()->text().isEmpty());
    // A controller the node controller does not see has no reply address.
    m_panel->setNode(NodeKey(4, QStringLiteral("5678")));
    QVERIFY(message()->text().isEmpty());
}

void tst_NodeLoginWidget::okFollowsTheText()
{
    showForKolvar();
    QPushButton *ok = button(QStringLiteral("OK"));
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(field(), QStringLiteral("x"));
    QVERIFY(ok->isEnabled());
    QTest::keyClick(field(), Qt::Key_Backspace);
    QVERIFY(!ok->isEnabled());
}

void tst_NodeLoginWidget::wrongPasswordShakesAndSelects()
{
    showForKolvar();
    QSignalSpy accepted(m_panel, &NodeLoginWidget::accepted);
    int stored = 0;
    m_panel->setSuccessCallback([&](const NodeKey &, const QString &) { ++stored; });
    QTest::keyClicks(field(), wrongPassword);
    QTest::mouseClick(button(QStringLiteral("OK")), Qt::LeftButton);

    // Nothing here runs the event loop until the shake is over: the test's ticks are the only ones.
    QVERIFY(m_panel->isVisible());
    QCOMPARE(field()->selectedText(), wrongPassword);
    QVERIFY(button(QStringLiteral("OK"))->isEnabled());
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(stored, 0);
    QVERIFY(!m_controller->isAuthenticated(kolvar));
    // The node answered no: the panel says so, which a node that never answers does not get.
    QCOMPARE(message()->text(), QStringLiteral("The controller refused this password. Please try again."));

    QVERIFY(shakeTicks(*field(), 35));
    QCOMPARE(field()->contentsMargins(), QMargins(0, 0, 8, 0));
    QVERIFY(shakeTick(*field()));
    QCOMPARE(field()->shakeTimerId(), 0);
    QCOMPARE(field()->contentsMargins(), QMargins());
    QCOMPARE(field()->selectedText(), wrongPassword);
    QVERIFY(m_sim.waitForLine(QStringLiteral("login ") + kolvarAddress + QStringLiteral(" bad")));

    // The next login asks afresh.
    m_panel->hide();
    showForKolvar();
    QCOMPARE(message()->text(), QStringLiteral("Please enter the password for Kolvar 1234"));
}

void tst_NodeLoginWidget::returnInEmptyFieldStillTries()
{
    showForKolvar();
    QTest::keyClick(field(), Qt::Key_Return);
    QVERIFY(m_panel->isVisible());
    QVERIFY(field()->shakeTimerId() != 0);
    QVERIFY(!button(QStringLiteral("OK"))->isEnabled());
    QVERIFY(m_sim.waitForLine(QStringLiteral("login ") + kolvarAddress + QStringLiteral(" bad")));
}

void tst_NodeLoginWidget::rightPasswordIsStoredWithoutUndoStep()
{
    const QUuid location = QUuid::createUuid();
    Archive::setDatabaseUuid(location, 0);
    showForKolvar();
    QSignalSpy accepted(m_panel, &NodeLoginWidget::accepted);
    QSignalSpy rejected(m_panel, &NodeLoginWidget::rejected);
    int committed = 0;
    bool storedOk = false;
    m_panel->setSuccessCallback([&](const NodeKey &key, const QString &typed) {
        storedOk = ControllerPasswords::store(key, typed, [&] { ++committed; });
    });
    QTest::keyClicks(field(), password);
    QTest::keyClick(field(), Qt::Key_Return);

    QVERIFY(m_sim.waitForLine(QStringLiteral("login ") + kolvarAddress + QStringLiteral(" ok")));
    QVERIFY(!m_panel->isVisible());
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(rejected.count(), 0);
    QVERIFY(field()->text().isEmpty());
    QVERIFY(m_controller->isAuthenticated(kolvar));

    QVERIFY(storedOk);
    QCOMPARE(committed, 1);
    const Archive::ObjectPtr<Vesk::PasswordStore> store(
        Archive::findObject(Vesk::ShowArray::Misc, Vesk::FixedObject::PasswordStore, 0));
    QVERIFY(store.isValid());
    QCOMPARE(store->loginHash(kolvar), Vesk::hashPassword(password));
    QVERIFY(Archive::database(0)->isModified());
    QCOMPARE(UndoController::instance()->stack()->count(), 0);
    // Kept beside the location at once, for a run that ends before the location is saved.
    const QString kept = QStringLiteral("ControllerLogins/") + location.toString(QUuid::WithoutBraces);
    QCOMPARE(VersionedSettings::instance()->childKeys(kept).size(), 1);
}

void tst_NodeLoginWidget::escapeRejectsOnce()
{
    showForKolvar();
    QSignalSpy rejected(m_panel, &NodeLoginWidget::rejected);
    QTest::keyClicks(field(), QStringLiteral("half"));
    QTest::keyClick(field(), Qt::Key_Escape);
    QCOMPARE(rejected.count(), 1);
    QVERIFY(!m_panel->isVisible());
    QVERIFY(field()->text().isEmpty());
    // The hidden panel hears no more keys.
    QTest::keyClick(m_view.get(), Qt::Key_Escape);
    QCOMPARE(rejected.count(), 1);
}

void tst_NodeLoginWidget::putAwayWhileWaitingHandsOnNothing()
{
    m_panel->setNode(putAway);
    m_panel->show();
    QTRY_VERIFY(field()->hasFocus());
    QSignalSpy accepted(m_panel, &NodeLoginWidget::accepted);
    QSignalSpy rejected(m_panel, &NodeLoginWidget::rejected);
    QList<NodeKey> handedOn;
    m_panel->setSuccessCallback([&](const NodeKey &key, const QString &) { handedOn.append(key); });
    QTest::keyClicks(field(), password);
    // Runs inside the login's wait, before the node's answer is read: Escape, then the owner
    // turns the panel to another controller.
    bool ranInsideTheWait = false;
    QTimer::singleShot(0, m_panel, [&] {
        ranInsideTheWait = true;
        QTest::keyClick(field(), Qt::Key_Escape);
        m_panel->setNode(kolvar);
    });
    QTest::keyClick(field(), Qt::Key_Return);
    QVERIFY(ranInsideTheWait);

    // The node took the password, but nobody asked for it any more.
    QVERIFY(m_sim.waitForLine(QStringLiteral("login ") + putAwayAddress + QStringLiteral(" ok")));
    QVERIFY(m_controller->isAuthenticated(putAway));
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(accepted.count(), 0);
    QVERIFY(handedOn.isEmpty());
    QVERIFY(!m_panel->isVisible());
    QVERIFY(field()->text().isEmpty());
}

void tst_NodeLoginWidget::lateAnswerStillLogsIn_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // The no first: after the yes the controller is logged in and asks no more.
    QTest::newRow("refused") << wrongPassword << false;
    QTest::newRow("accepted") << password << true;
}

// The controller answers after the login's wait ran out: a yes counts as one in time, a no reads
// as a no in time (the panel stays, says so and offers the text for retyping).
void tst_NodeLoginWidget::lateAnswerStillLogsIn()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QVERIFY(m_sim.run(QStringLiteral("loginhold 2")));
    m_panel->setNode(slow);
    m_panel->show();
    QTRY_VERIFY(field()->hasFocus());
    const QString prompt = message()->text();
    QSignalSpy acceptedSignal(m_panel, &NodeLoginWidget::accepted);
    QList<QString> handedOn;
    m_panel->setSuccessCallback([&](const NodeKey &key, const QString &password) {
        QCOMPARE(key, slow);
        handedOn.append(password);
    });
    const int heldBefore = m_sim.count(QStringLiteral("held ") + slowAddress);
    QTest::keyClicks(field(), typed);
    QTest::keyClick(field(), Qt::Key_Return);
    // The wait ran out: the panel still asks, and names no refusal yet.
    QTRY_VERIFY2(m_sim.count(QStringLiteral("held ") + slowAddress) > heldBefore, "the answer held");
    QVERIFY(m_panel->isVisible());
    QCOMPARE(acceptedSignal.count(), 0);
    QCOMPARE(message()->text(), prompt);

    QVERIFY(m_sim.run(QStringLiteral("release 2")));
    if (accepted) {
        QTRY_VERIFY(!m_panel->isVisible());
        QCOMPARE(acceptedSignal.count(), 1);
        QCOMPARE(handedOn, QList<QString>{typed});
        QVERIFY(m_controller->isAuthenticated(slow));
        QVERIFY(field()->text().isEmpty());
    } else {
        QTRY_COMPARE(message()->text(), QStringLiteral("The controller refused this password. Please try again."));
        QVERIFY(m_panel->isVisible());
        QCOMPARE(field()->selectedText(), typed);
        QCOMPARE(acceptedSignal.count(), 0);
        QVERIFY(handedOn.isEmpty());
        QVERIFY(!m_controller->isAuthenticated(slow));
    }
}

void tst_NodeLoginWidget::okWhileAnotherLoginWaitsFollowsIt_data()
{
    QTest::addColumn<NodeKey>("key");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("typed");
    QTest::newRow("accepted") << following << followingAddress << password;
    // Then logged in by other means: what was typed is not what the controller accepted.
    QTest::newRow("refused") << followingWrong << followingWrongAddress << wrongPassword;
}

// OK comes while another controller's login waits for its answer: the typed login is sent once
// that one is over, and only a password the controller accepted is handed on.
void tst_NodeLoginWidget::okWhileAnotherLoginWaitsFollowsIt()
{
    QFETCH(NodeKey, key);
    QFETCH(QString, address);
    QFETCH(QString, typed);
    QVERIFY(m_sim.run(QStringLiteral("loginhold 3")));
    m_panel->setNode(key);
    m_panel->show();
    QTRY_VERIFY(field()->hasFocus());
    QSignalSpy acceptedSignal(m_panel, &NodeLoginWidget::accepted);
    QList<QString> handedOn;
    m_panel->setSuccessCallback([&](const NodeKey &, const QString &given) { handedOn.append(given); });
    bool ranInsideTheWait = false;
    QString whileWaiting;
    QTimer::singleShot(0, m_panel, [&] {
        ranInsideTheWait = m_controller->isWaiting();
        QTest::keyClicks(field(), typed);
        QTest::keyClick(field(), Qt::Key_Return);
        whileWaiting = message()->text();
        // The busy controller answers now: its wait ends.
        QVERIFY(m_sim.run(QStringLiteral("release 3")));
    });
    QVERIFY(!m_controller->login(busy, wrongPassword));
    QVERIFY(ranInsideTheWait);
    QVERIFY(m_sim.waitForLine(QStringLiteral("login ") + address + (typed == password ? QStringLiteral(" ok")
                                                                                    : QStringLiteral(" bad"))));
    if (typed == password) {
        QTRY_VERIFY(!m_panel->isVisible());
        QCOMPARE(acceptedSignal.count(), 1);
        QCOMPARE(handedOn, QList<QString>{typed});
        QVERIFY(m_controller->isAuthenticated(key));
    } else {
        QTRY_COMPARE(message()->text(), QStringLiteral("The controller refused this password. Please try again."));
        QVERIFY(m_panel->isVisible());
        QVERIFY(m_controller->login(key, password));
        QVERIFY(!m_panel->isVisible());
        QCOMPARE(acceptedSignal.count(), 0);
        QVERIFY(handedOn.isEmpty());
    }
    // Meanwhile the panel said why nothing happened yet.
    QCOMPARE(whileWaiting, QStringLiteral("Another login is waiting for its controller. This one follows it."));
}

// The controller is logged in while the panel asks (a stored password, another view): the
// panel goes, and neither hands on nor announces anything.
void tst_NodeLoginWidget::goesWhenLoggedInByOtherMeans()
{
    m_panel->setNode(elsewhere);
    m_panel->show();
    QTRY_VERIFY(field()->hasFocus());
    QSignalSpy accepted(m_panel, &NodeLoginWidget::accepted);
    QSignalSpy rejected(m_panel, &NodeLoginWidget::rejected);
    int handedOn = 0;
    m_panel->setSuccessCallback([&](const NodeKey &, const QString &) { ++handedOn; });
    QTest::keyClicks(field(), QStringLiteral("half"));
    QVERIFY(m_controller->login(elsewhere, password));
    QVERIFY(!m_panel->isVisible());
    QVERIFY(field()->text().isEmpty());
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(rejected.count(), 0);
    QCOMPARE(handedOn, 0);
}

// The typed password never got its answer (lost with the connection), and the controller is
// then logged in with another one: the typed text is not handed on as if accepted.
void tst_NodeLoginWidget::unansweredPasswordIsNotTakenForAnother()
{
    m_panel->setNode(dropped);
    m_panel->show();
    QTRY_VERIFY(field()->hasFocus());
    QSignalSpy acceptedSignal(m_panel, &NodeLoginWidget::accepted);
    QList<QString> handedOn;
    m_panel->setSuccessCallback([&](const NodeKey &, const QString &given) { handedOn.append(given); });
    const int heldBefore = m_sim.count(QStringLiteral("held ") + droppedAddress);
    QTest::keyClicks(field(), wrongPassword);
    QTest::keyClick(field(), Qt::Key_Return);
    QTRY_VERIFY2(m_sim.count(QStringLiteral("held ") + droppedAddress) > heldBefore, "the answer held");
    QVERIFY(m_panel->isVisible());
    const int connects = m_sim.count(QStringLiteral("connected ") + droppedAddress);
    QVERIFY(m_sim.run(QStringLiteral("drop 7")));
    QVERIFY(m_sim.run(QStringLiteral("release 7")));
    // The next discovery round connects again, and the new connection asks afresh.
    m_clock->advance(NodeController::tickInterval);
    QTRY_VERIFY(m_sim.count(QStringLiteral("connected ") + droppedAddress) > connects);
    QTRY_VERIFY(m_controller->nodeInfo(dropped).flags & NodeInfo::flagConnected);
    QVERIFY(m_panel->isVisible());
    QVERIFY(m_controller->login(dropped, password));
    QVERIFY(!m_panel->isVisible());
    QCOMPARE(acceptedSignal.count(), 0);
    QVERIFY(handedOn.isEmpty());
}

// Its controller goes silent for longer than the node controller waits: the panel goes as if
// cancelled, once.
void tst_NodeLoginWidget::goesWhenItsControllerGoesOffline()
{
    showForKolvar();
    QSignalSpy rejected(m_panel, &NodeLoginWidget::rejected);
    QSignalSpy accepted(m_panel, &NodeLoginWidget::accepted);
    QSignalSpy lost(m_controller.get(), &NodeController::nodeLost);
    // No reply is read meanwhile: the ticks find every node silent.
    m_clock->advance(NodeController::silenceLimit + NodeController::tickInterval);
    QVERIFY(std::any_of(lost.cbegin(), lost.cend(),
                        [](const QList<QVariant> &args) { return args.at(0).value<NodeKey>() == kolvar; }));
    QVERIFY(!m_panel->isVisible());
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(accepted.count(), 0);
    QVERIFY(field()->text().isEmpty());
}

void tst_NodeLoginWidget::cancelRejects()
{
    showForKolvar();
    QSignalSpy rejected(m_panel, &NodeLoginWidget::rejected);
    QSignalSpy accepted(m_panel, &NodeLoginWidget::accepted);
    QTest::mouseClick(button(QStringLiteral("Cancel")), Qt::LeftButton);
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(accepted.count(), 0);
    QVERIFY(!m_panel->isVisible());
}

void tst_NodeLoginWidget::followsTheParentsSize()
{
    showForKolvar();
    m_view->resize(900, 700);
    QCOMPARE(m_panel->size(), QSize(900, 700));
}

void tst_NodeLoginWidget::hidingStopsTheShake()
{
    showForKolvar();
    field()->shake();
    QVERIFY(shakeTicks(*field(), 5));
    QCOMPARE(field()->contentsMargins(), QMargins(24, 0, 0, 0));
    m_panel->hide();
    QCOMPARE(field()->shakeTimerId(), 0);
    QCOMPARE(field()->contentsMargins(), QMargins());
}

QTEST_MAIN(tst_NodeLoginWidget)
#include "tst_nodeloginwidget.moc"
