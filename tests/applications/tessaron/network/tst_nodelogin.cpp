/*
 * Runs a controller against simulated nodes on loopback addresses and checks when a login
 * succeeds, fails, is repeated by itself or is not sent. Most tests build a Setup, which starts
 * the nodes, then the controller, and waits for connection and challenge before a login is tried.
 * What the controller did is read from two sides: its return values, flags and nodeAuthenticated
 * signal, and the lines the simulation prints for what reached it. Time for reconnecting is moved
 * by hand through a manual clock. The last two tests use a controller that is not started and hand
 * it replies and messages directly.
 */
#include "model/loginsalts.h"
#include "model/passworddigest.h"
#include "nodecontrollertesting.h"
#include "simulatedcontroller.h"

#include "net/networksettings.h"
#include "testports.h"

#include <QJsonArray>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

using namespace NodeTesting;

namespace {

// The accented letter and the capital matter: the rejected passwords "Lumen-7" and "lúmen-7" each
// differ from this one in a single character, so a login that folded accents or case would fail
// the tests.
const QString password = QStringLiteral("Lúmen-7");
constexpr uint32_t nonce = 4242;

// The salts of these tests, handed to the simulated controllers as well.
Vesk::LoginSalts testSalts()
{
    // The second salt holds a zero byte, so its length is given explicitly; without it the array
    // would end after two bytes. The 15 counts the literal's terminating zero and makes both salts
    // equally long.
    return {QByteArrayLiteral("login-test-A-15"), QByteArray("\x01\xfe\x00salt-for-B!", 15)};
}

// Hex carries the salts through the command line unchanged, as a zero byte could not stand inside
// an argument.
QStringList saltArguments()
{
    const Vesk::LoginSalts salts = testSalts();
    return {QStringLiteral("--salt-a"), QString::fromLatin1(salts.saltA.toHex()), QStringLiteral("--salt-b"),
            QString::fromLatin1(salts.saltB.toHex())};
}

QHostAddress local(int last)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(last));
}

// A controller at 127.0.0.<last> on test port 100 + last that asks for the password; "tcp" settings
// of the simulated node are added on top.
SimulatedController::Node protectedNode(int last, const QString &serial, const QJsonObject &extra = {},
                                        const QString &multicastKey = QString())
{
    // The pairs are what the node announces in discovery, the JSON object below is how it behaves
    // once connected. Serial, port and multicast key stand in both and have to agree.
    SimulatedController::Pairs pairs{{"type", "GVJ"},     {"serial", serial}, {"port", TestPorts::text(100 + last)},
                                     {"version", "2.7.7"}, {"subnet", "8"}};
    // A node without a multicast key leaves the pair out altogether instead of announcing an empty
    // one. In the JSON object the empty string becomes 0.
    if (!multicastKey.isEmpty())
        pairs.append({QStringLiteral("multicastKey"), multicastKey});
    QJsonObject tcp{{"port", TestPorts::port(100 + last)}, {"nodeType", 4},   {"serial", serial},
                    {"password", password}, {"nonce", qint64(nonce)}, {"multicastKey", multicastKey.toLongLong()}};
    // Inserting replaces a value of the same name, so extra can override the defaults as well as
    // add to them: {"nonce", 99} takes the place of 4242.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        tcp.insert(it.key(), it.value());
    return {local(last).toString(), pairs, tcp};
}

// Starts the simulation and a controller on the loopback interface, and waits until the node is
// in its table (and, unless it refuses connections, connected and challenged).
struct Setup
{
    // Declared before the controller and so destroyed after it: the simulated nodes outlive the
    // controller that talks to them.
    SimulatedController sim;
    // Points into the controller, which owns the clock; valid from start() on for as long as the
    // controller lives.
    ManualClock *clock = nullptr;
    std::unique_ptr<NodeController> controller;

    bool start(const QList<SimulatedController::Node> &nodes, QString *error)
    {
        // The simulation comes first, so that the nodes are there when the controller begins to
        // look for them. It gets the salts as arguments because a digest only matches if both
        // sides use the same ones.
        if (!sim.start(nodes, error, saltArguments()))
            return false;
        // The raw pointer is taken before the move, after which the unique_ptr is empty. Time
        // stands at 100000 until a test advances it.
        auto manual = std::make_unique<ManualClock>(100000);
        clock = manual.get();
        controller = std::make_unique<NodeController>(nullptr, std::move(manual));
        useLoopbackOnly(*controller);
        controller->start();
        return true;
    }

    bool waitForNode(const NodeKey &key)
    {
        return QTest::qWaitFor([&] { return controller->nodeKeys().contains(key); }, 15000);
    }

    // Connected and challenged.
    bool waitForConnection(const NodeKey &key, const QString &address)
    {
        // The steps run in this order and stop at the first that fails. The simulation's line
        // shows only its own side of the connection, so the controller's flag is awaited too, and
        // then the nonce, which the login digest is made from. A node with another nonce than 4242
        // cannot be awaited with this.
        return waitForNode(key) && sim.waitForLine(QStringLiteral("connected ") + address)
            && QTest::qWaitFor([&] { return controller->nodeInfo(key).flags & NodeInfo::flagConnected; }, 15000)
            && QTest::qWaitFor([&] { return NodeControllerTestAccess::authNonce(*controller, key) == nonce; }, 15000);
    }

    // One protected node at 127.0.0.<last>, connected, challenged and logged in over TCP.
    bool startLoggedIn(int last, const NodeKey &key, QString *error)
    {
        // The serial comes from the key, so the node that is announced is the one looked up. The
        // key's type has to be 4, the node type that protectedNode() sets.
        if (!start({protectedNode(last, key.serial)}, error))
            return false;
        // A node that already counted as authenticated here would make the login below prove
        // nothing, so that is an error as well.
        if (!waitForConnection(key, local(last).toString()) || controller->isAuthenticated(key)) {
            *error = QStringLiteral("the node was not connected and challenged");
            return false;
        }
        if (!controller->login(key, password)) {
            *error = QStringLiteral("the login failed");
            return false;
        }
        return true;
    }
};

// The header of a message as the simulated controller prints it.
QString headerHex(int type, int length)
{
    // The length stands before the type, both as four hex digits: type 53 with length 23 gives
    // 93817f5d0000 0017 0035 0000 without the spaces. These are 12 bytes, and the length counts
    // them along with the body.
    return QStringLiteral("93817f5d0000%1%2").arg(length, 4, 16, QLatin1Char('0')).arg(type, 4, 16, QLatin1Char('0'))
        + QStringLiteral("0000");
}

} // namespace

class tst_NodeLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void loginOverTcp_data();
    void loginOverTcp();
    void loggedInNodeIsNotAskedAgain();
    void storedLoginAnswersTheNextChallenge();
    void storedLoginOnlyWhereItWasAccepted();
    void challengeWithStateForgetsTheStoredLogin();
    void loginOverUdp_data();
    void loginOverUdp();
    void loginWaitsForTheNodeItAsked_data();
    void loginWaitsForTheNodeItAsked();
    void unansweredLoginFails();
    void secretsAreNeverWritten();
    void loginsThatCannotStart();
    void isAuthenticatedRules();
};

void tst_NodeLogin::initTestCase()
{
    NetworkSettings::setLoopbackAdmitted(true);
    // The controller under test runs in this process and takes its salts from here, the simulated
    // nodes get the same ones from saltArguments(). With different salts the right password would
    // be refused too.
    Vesk::LoginSalts::setCurrent(testSalts());
}

void tst_NodeLogin::loginOverTcp_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right password") << password << true;
    QTest::newRow("wrong password") << QStringLiteral("Lumen-7") << false;
    // An empty password is no special case: it is sent like the others, and the node answers it
    // with a refusal.
    QTest::newRow("empty") << QString() << false;
}

void tst_NodeLogin::loginOverTcp()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    const NodeKey key(4, QStringLiteral("LT-60"));
    Setup setup;
    QString error;
    QVERIFY2(setup.start({protectedNode(60, key.serial)}, &error), qPrintable(error));
    QVERIFY(setup.waitForConnection(key, QStringLiteral("127.0.0.60")));
    QVERIFY(!setup.controller->isAuthenticated(key));

    QSignalSpy authenticated(setup.controller.get(), &NodeController::nodeAuthenticated);
    // Starts as the opposite of what is expected, so the comparison below holds only if login()
    // sets it both on success and on refusal.
    bool refused = accepted;
    QCOMPARE(setup.controller->login(key, typed, &refused), accepted);
    QCOMPARE(refused, !accepted);
    // The node's own verdict, so that the controller's result is not just its own opinion.
    QVERIFY(setup.sim.waitForLine(QStringLiteral("login 127.0.0.60 ") + (accepted ? "ok" : "bad")));
    QCOMPARE(setup.controller->isAuthenticated(key), accepted);
    QCOMPARE(authenticated.count(), accepted ? 1 : 0);
}

void tst_NodeLogin::loggedInNodeIsNotAskedAgain()
{
    const NodeKey key(4, QStringLiteral("LT-61"));
    Setup setup;
    QString error;
    QVERIFY2(setup.startLoggedIn(61, key, &error), qPrintable(error));
    // False here means that no login was made, not that the node refused: it is still logged in.
    QVERIFY(!setup.controller->login(key, password));

    // Whatever was sent came before this command on the same connection.
    QVERIFY(setup.controller->sendSyncActivate(key));
    QVERIFY(setup.sim.waitForLine(QStringLiteral("tcp 127.0.0.61 ") + headerHex(53, 23)));
    // The one login message is that of startLoggedIn(). A second one would have arrived before the
    // sync command and been counted.
    QCOMPARE(setup.sim.count(QStringLiteral("tcp 127.0.0.61 ") + headerHex(10, 45)), 1);
}

void tst_NodeLogin::storedLoginAnswersTheNextChallenge()
{
    const NodeKey key(4, QStringLiteral("LT-62"));
    Setup setup;
    QString error;
    QVERIFY2(setup.startLoggedIn(62, key, &error), qPrintable(error));
    QVERIFY(setup.sim.waitForLine(QStringLiteral("login 127.0.0.62 ok")));

    // A new connection must log in again: the stored login answers its challenge by itself.
    QSignalSpy authenticated(setup.controller.get(), &NodeController::nodeAuthenticated);
    QVERIFY(setup.sim.run(QStringLiteral("drop 0")));
    // The controller has to notice the lost connection before the clock moves on, since a reply
    // handled while the node still counts as connected gives no reason to connect again.
    QTRY_VERIFY(!(setup.controller->nodeInfo(key).flags & NodeInfo::flagConnected));
    setup.clock->advance(NodeController::tickInterval); // the next reply connects again
    QVERIFY(setup.sim.waitForLine(QStringLiteral("login 127.0.0.62 ok")));
    QTRY_COMPARE(authenticated.count(), 1);
    QVERIFY(setup.controller->isAuthenticated(key));
}

void tst_NodeLogin::storedLoginOnlyWhereItWasAccepted()
{
    // The same key announced from another address afterwards gets no answer from the stored login.
    const NodeKey key(4, QStringLiteral("LT-63"));
    // This node takes the same password but sends nonce 99. A stored login sent to it would
    // therefore be accepted, and the nonce tells its challenge from the 4242 of the first node.
    SimulatedController::Node elsewhere = protectedNode(64, key.serial, {{"nonce", 99}});
    // Without a serial these pairs do not stand for the key of this test, while the simulated node
    // itself keeps running. The same pairs later silence the first node.
    const SimulatedController::Pairs silentPairs{{"type", "GVJ"}, {"port", TestPorts::text(164)}, {"version", "2.7.7"},
                                                 {"subnet", "8"}};
    const SimulatedController::Pairs announcing = elsewhere.pairs;
    elsewhere.pairs = silentPairs; // not announcing yet
    Setup setup;
    QString error;
    QVERIFY2(setup.start({protectedNode(63, key.serial), elsewhere}, &error), qPrintable(error));
    QVERIFY(setup.waitForConnection(key, QStringLiteral("127.0.0.63")));
    QTRY_VERIFY(!setup.controller->isAuthenticated(key));
    QVERIFY(setup.controller->login(key, password));

    // The first node falls silent before the second one announces the serial, so the two do not
    // claim the key at the same time and the address cannot move back.
    setup.sim.setPairs(0, silentPairs);
    setup.sim.setPairs(1, announcing);
    QVERIFY(setup.sim.run(QStringLiteral("drop 0")));
    setup.clock->advance(NodeController::tickInterval);
    // The first advance only moves the node to the new address; connecting takes a further reply,
    // hence the second advance below. The address has to have changed before that one.
    QTRY_COMPARE(setup.controller->nodeInfo(key).replyAddress.ip(), local(64));
    setup.clock->advance(NodeController::tickInterval); // the reply after the move connects
    QVERIFY(setup.sim.waitForLine(QStringLiteral("connected 127.0.0.64")));
    QTRY_VERIFY(setup.controller->nodeInfo(key).flags & NodeInfo::flagConnected);
    // Only now is the challenge known to have been read. Counting the login messages earlier could
    // miss an answer that was still to come.
    QTRY_COMPARE(NodeControllerTestAccess::authNonce(*setup.controller, key), 99u); // challenged

    // Sent on the same connection as a login would be, so once its line is there a login sent
    // before it would have been printed too.
    QVERIFY(setup.controller->sendSyncCancel(key));
    QVERIFY(setup.sim.waitForLine(QStringLiteral("tcp 127.0.0.64 ") + headerHex(53, 23)));
    QCOMPARE(setup.sim.count(QStringLiteral("tcp 127.0.0.64 ") + headerHex(10, 45)), 0);
    QVERIFY(!setup.controller->isAuthenticated(key));
}

void tst_NodeLogin::challengeWithStateForgetsTheStoredLogin()
{
    const NodeKey key(4, QStringLiteral("LT-65"));
    Setup setup;
    QString error;
    QVERIFY2(setup.startLoggedIn(65, key, &error), qPrintable(error));

    // A node that no longer asks for a password counts as authenticated and forgets the login.
    QSignalSpy authenticated(setup.controller.get(), &NodeController::nodeAuthenticated);
    // The first number is the state. With 4 the node wants no password, which raises
    // nodeAuthenticated without a login; with 0, as in the next challenge, it asks again, and by
    // then there is no stored login left to answer with.
    QVERIFY(setup.sim.run(QStringLiteral("send 0 challenge [4, 7]")));
    QTRY_COMPARE(authenticated.count(), 1);
    QVERIFY(setup.sim.run(QStringLiteral("send 0 challenge [0, 8]")));
    QVERIFY(setup.controller->sendSyncActivate(key));
    QVERIFY(setup.sim.waitForLine(QStringLiteral("tcp 127.0.0.65 ") + headerHex(53, 23)));
    QTRY_VERIFY(!setup.controller->isAuthenticated(key));
    QCOMPARE(setup.sim.count(QStringLiteral("tcp 127.0.0.65 ") + headerHex(10, 45)), 1); // the login only
}

void tst_NodeLogin::loginOverUdp_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right password") << password << true;
    QTest::newRow("wrong password") << QStringLiteral("lúmen-7") << false;
}

void tst_NodeLogin::loginOverUdp()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // The node closes every TCP connection, so the login goes by UDP with its multicast key.
    const NodeKey key(4, QStringLiteral("LU-66"));
    Setup setup;
    QString error;
    QVERIFY2(setup.start({protectedNode(66, key.serial, {{"refuse", true}}, QStringLiteral("3141592653"))}, &error),
             qPrintable(error));
    // Only waitForNode() fits here, as waitForConnection() would wait for a connection that this
    // node does not keep.
    QVERIFY(setup.waitForNode(key));
    QVERIFY(setup.sim.waitForLine(QStringLiteral("closed 127.0.0.66")));
    // Both flags have to be clear before the login: while the node is connected or connecting, TCP
    // could still be its way.
    QTRY_VERIFY(!(setup.controller->nodeInfo(key).flags & (NodeInfo::flagConnected | NodeInfo::flagConnecting)));
    QVERIFY(!setup.controller->isAuthenticated(key));

    bool refused = accepted;
    QCOMPARE(setup.controller->login(key, typed, &refused), accepted);
    QCOMPARE(refused, !accepted);
    QString line;
    // The datagram is 18 bytes longer than the 45 of the TCP login: 2 for the node type and 16 for
    // the serial.
    QVERIFY(setup.sim.waitForLine(QStringLiteral("udp 127.0.0.66 ") + headerHex(10, 63), &line));
    // The datagram names the node: its type and serial.
    QVERIFY(line.endsWith(QStringLiteral("0004") + QString::fromLatin1(QByteArray("LU-66").toHex())
                          + QStringLiteral("00000000000000000000000000000000").left(22)));
    QVERIFY(setup.sim.waitForLine(QStringLiteral("login 127.0.0.66 ") + (accepted ? "ok" : "bad")));
    QCOMPARE(setup.controller->isAuthenticated(key), accepted);
}

void tst_NodeLogin::loginWaitsForTheNodeItAsked_data()
{
    QTest::addColumn<QString>("otherAnswer"); // what the other node sends while the login waits
    QTest::addColumn<bool>("otherLoggedIn");
    // A result with 4 logs the other node in, although nobody asked it. A response that merely
    // names message type 10 does not. Neither may end the wait for the asked node.
    QTest::newRow("Authenticate result") << "result [4]" << true;
    QTest::newRow("Response to an Authenticate") << "response [10, 0]" << false;
}

void tst_NodeLogin::loginWaitsForTheNodeItAsked()
{
    QFETCH(QString, otherAnswer);
    QFETCH(bool, otherLoggedIn);
    const NodeKey asked(4, QStringLiteral("LW-67"));
    const NodeKey other(4, QStringLiteral("LW-68"));
    Setup setup;
    QString error;
    // With "hold" the asked node keeps back its answer until "release 0", which gives the time to
    // let the other node speak first.
    QVERIFY2(setup.start({protectedNode(67, asked.serial, {{"hold", true}}), protectedNode(68, other.serial)}, &error),
             qPrintable(error));
    QVERIFY(setup.waitForConnection(asked, QStringLiteral("127.0.0.67")));
    QVERIFY(setup.waitForConnection(other, QStringLiteral("127.0.0.68")));
    QTRY_VERIFY(!setup.controller->isAuthenticated(asked) && !setup.controller->isAuthenticated(other));

    QSignalSpy authenticated(setup.controller.get(), &NodeController::nodeAuthenticated);
    QSignalSpy logged(setup.controller.get(), &NodeController::nodeLogMessage);
    bool firstRefused = false;
    bool secondRefused = false;
    bool otherAnswered = false;
    // While the login waits: another node answers first (a log line after it shows it was read),
    // then the asked node. A second login is refused at once before and after that answer.
    QTimer::singleShot(0, [&] {
        firstRefused = !setup.controller->login(other, password);
        otherAnswered = setup.sim.waitForLine(QStringLiteral("held 127.0.0.67"))
            && setup.sim.run(QStringLiteral("send 1 ") + otherAnswer)
            && setup.sim.run(QStringLiteral("send 1 log [\"read\"]"))
            && QTest::qWaitFor([&] { return logged.count() == 1; }, 15000);
        secondRefused = !setup.controller->login(other, password);
        // Stands outside the chain of conditions, so the held login gets its answer even if a step
        // above failed.
        setup.sim.run(QStringLiteral("release 0"));
    });
    QVERIFY(setup.controller->login(asked, password));
    QVERIFY(firstRefused);
    QVERIFY(otherAnswered);
    QVERIFY(secondRefused);
    QCOMPARE(authenticated.count(), otherLoggedIn ? 2 : 1);
    // The order of the signals matters too: the other node's comes first, and the login still goes
    // on waiting for its own.
    if (otherLoggedIn)
        QCOMPARE(authenticated.at(0).at(0).value<NodeKey>(), other);
    QCOMPARE(authenticated.last().at(0).value<NodeKey>(), asked);
    // The two refused logins sent nothing to the other node.
    QCOMPARE(setup.sim.count(QStringLiteral("tcp 127.0.0.68 ") + headerHex(10, 45)), 0);
}

void tst_NodeLogin::unansweredLoginFails()
{
    const NodeKey key(4, QStringLiteral("LH-59"));
    Setup setup;
    QString error;
    QVERIFY2(setup.start({protectedNode(59, key.serial, {{"hold", true}})}, &error), qPrintable(error));
    QVERIFY(setup.waitForConnection(key, QStringLiteral("127.0.0.59")));
    QSignalSpy authenticated(setup.controller.get(), &NodeController::nodeAuthenticated);
    // Starts as true, so the check below shows that login() resets it when no answer comes.
    bool refused = true;
    QVERIFY(!setup.controller->login(key, password, &refused));
    // No answer is not a refusal.
    QVERIFY(!refused);
    QVERIFY(setup.sim.waitForLine(QStringLiteral("held 127.0.0.59")));
    QCOMPARE(authenticated.count(), 0);

    // The answer that comes after the wait still counts, and its password is kept as one answered
    // in time: the next connection's challenge is answered by itself.
    QVERIFY(setup.sim.run(QStringLiteral("release 0")));
    // Only the late answer can raise this signal, as the count was still 0 after the wait had
    // ended.
    QTRY_COMPARE(authenticated.count(), 1);
    QVERIFY(setup.controller->isAuthenticated(key));
    QVERIFY(setup.sim.run(QStringLiteral("drop 0")));
    QTRY_VERIFY(!(setup.controller->nodeInfo(key).flags & NodeInfo::flagConnected));
    setup.clock->advance(NodeController::tickInterval);
    QVERIFY(setup.sim.waitForLine(QStringLiteral("login 127.0.0.59 ok")));
    QTRY_COMPARE(authenticated.count(), 2);
    QVERIFY(setup.controller->isAuthenticated(key));
}

namespace {

// Collects what the process writes to its standard error and Qt's message handler meanwhile.
class OutputCapture
{
public:
    OutputCapture()
    {
        m_file.open();
        // Output still buffered from before the capture goes to the old standard error and not
        // into the file.
        std::fflush(stderr);
        // Keeps the real standard error open under another number, since the next step replaces
        // it.
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
        s_messages.clear();
        // A message handler is a plain function pointer, so the lambda cannot capture this object.
        // That is why the messages are kept in a static member, and why only one capture can run
        // at a time.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            s_messages += text.toUtf8() + '\n';
        });
    }

    // Everything captured; ends the capture.
    QByteArray finish()
    {
        qInstallMessageHandler(m_previous);
        // Flushed while standard error is still the file, so that nothing captured is lost or
        // printed later.
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        // The duplicated descriptor shares its position with the file, which therefore stands
        // behind the last byte written.
        m_file.seek(0);
        return m_file.readAll() + s_messages;
    }

private:
    static QByteArray s_messages;
    QTemporaryFile m_file;
    int m_saved = -1;
    QtMessageHandler m_previous = nullptr;
};

QByteArray OutputCapture::s_messages;

} // namespace

void tst_NodeLogin::secretsAreNeverWritten()
{
    const NodeKey key(4, QStringLiteral("LS-58"));
    Setup setup;
    QString error;
    QVERIFY2(setup.start({protectedNode(58, key.serial)}, &error), qPrintable(error));
    QVERIFY(setup.waitForConnection(key, QStringLiteral("127.0.0.58")));
    const QString wrong = QStringLiteral("Wrong-Secret-58");

    // Starts only once the node is connected, so just the two logins are captured. The results are
    // kept in variables and checked after finish(), because a failing check in between would leave
    // the test with standard error still redirected.
    OutputCapture capture;
    const bool refused = !setup.controller->login(key, wrong);
    const bool accepted = setup.controller->login(key, password);
    const QByteArray written = capture.finish();
    QVERIFY(refused);
    QVERIFY(accepted);

    for (const QString &typed : {wrong, password}) {
        const QByteArray hash = Vesk::hashPassword(typed);
        // The digest depends on the challenge, so it is computed with the nonce the node sent.
        const QByteArray digest = Vesk::loginDigestForHash(hash, nonce);
        // Nine forms for each of the two passwords: the text itself, and hash and digest as raw
        // bytes, in hex of either case and in Base64.
        for (const QByteArray &secret : {typed.toUtf8(), hash, hash.toHex(), hash.toHex().toUpper(),
                                         hash.toBase64(), digest, digest.toHex(), digest.toHex().toUpper(),
                                         digest.toBase64()})
            QVERIFY2(!written.contains(secret), written.constData());
    }
}

void tst_NodeLogin::loginsThatCannotStart()
{
    // Not started: the reply below is handed over directly, without any simulated node behind it.
    NodeController controller;
    QVERIFY(!controller.login(NodeKey(4, QStringLiteral("nowhere")), password));
    // Neither connected nor announcing a multicast key: nothing to log in with.
    const NodeKey key(4, QStringLiteral("LN-69"));
    DiscoveryPairs pairs{{"type", "GVJ"},     {"port", TestPorts::text(169)}, {"serial", key.serial},
                         {"version", "2.7.6"}, {"subnet", "8"}};
    NodeControllerTestAccess::reply(controller, pairs, local(69), 1, loopbackIndex());
    QVERIFY(controller.nodeKeys().contains(key));
    QVERIFY(!controller.login(key, password));
}

void tst_NodeLogin::isAuthenticatedRules()
{
    NodeController controller;
    // A node that is not in the table has nothing to log in to and counts as authenticated.
    QVERIFY(controller.isAuthenticated(NodeKey(4, QStringLiteral("not in the table"))));
    // Type 101 is no controller. It announces a multicast key like the controller further down but
    // needs no login, so the key alone does not decide.
    const NodeKey device(101, QStringLiteral("RD-1"));
    NodeControllerTestAccess::reply(controller,
                                    {{"type", "YMA 80"}, {"port", TestPorts::text(170)}, {"serial", device.serial},
                                     {"version", "2.7.0"}, {"subnet", "8"}, {"multicastKey", "5"}},
                                    local(70), 1, loopbackIndex());
    QVERIFY(controller.nodeKeys().contains(device));
    QVERIFY(controller.isAuthenticated(device));

    // A controller reachable neither way counts as authenticated; one with a multicast key not
    // until it has logged in.
    const NodeKey unreachable(4, QStringLiteral("IA-1"));
    const NodeKey keyed(4, QStringLiteral("IA-2"));
    DiscoveryPairs pairs{{"type", "GVJ"}, {"port", TestPorts::text(171)}, {"version", "2.7.6"}, {"subnet", "8"}};
    // The two controllers announce the same except for serial, address and multicast key, so the
    // different outcome comes from the key.
    pairs.insert(QStringLiteral("serial"), unreachable.serial);
    NodeControllerTestAccess::reply(controller, pairs, local(71), 1, loopbackIndex());
    pairs.insert(QStringLiteral("serial"), keyed.serial);
    pairs.insert(QStringLiteral("multicastKey"), QStringLiteral("77"));
    NodeControllerTestAccess::reply(controller, pairs, local(72), 1, loopbackIndex());
    QVERIFY(controller.isAuthenticated(unreachable));
    QVERIFY(!controller.isAuthenticated(keyed));

    // A result that arrives with no login waiting still counts.
    QSignalSpy authenticated(&controller, &NodeController::nodeAuthenticated);
    // 12 bytes of header and 5 of body make the length of 17 that the header states.
    QByteArray result = QByteArray::fromHex(headerHex(10, 17).toLatin1() + "0200000004");
    QVERIFY(NodeControllerTestAccess::deliver(controller, keyed, result));
    QVERIFY(controller.isAuthenticated(keyed));
    QCOMPARE(authenticated.count(), 1);
}

QTEST_GUILESS_MAIN(tst_NodeLogin)
#include "tst_nodelogin.moc"
