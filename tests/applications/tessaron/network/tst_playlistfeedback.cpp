/*
 * Tests how playlist feedback is requested from nodes, recorded and looked up. One simulated
 * controller on a loopback address is connected once for the whole run, and init() gives each test
 * a new manager on top of it. Reports reach the manager in two ways: sent by the simulator over
 * the network, or passed straight to onPlaylistStateChanged() for nodes that are not simulated. A
 * report counts only while a row, named by three numbers, has feedback switched on for its node,
 * and feedbackFor() answers from the smallest such row.
 */
#include "network/playlistfeedbackmanager.h"
#include "nodecontrollertesting.h"
#include "simulatedcontroller.h"

#include "net/networksettings.h"
#include "testports.h"

#include <QtTest>

using namespace NodeTesting;

namespace {

const QString address = QStringLiteral("127.0.0.90");
// Only this node is simulated; the other two exist as keys alone. By key order third comes first,
// as its type is 1, which smallestRowWins() uses to set key order against row order.
const NodeKey connected(4, QStringLiteral("FB-90"));
const NodeKey other(4, QStringLiteral("FB-91"));
const NodeKey third(1, QStringLiteral("FB-92"));
const QUuid project(QStringLiteral("{0b1c2d3e-4f50-4617-8293-a4b5c6d7e8f9}"));

PlaylistChangeData entry(quint32 number, quint8 state, qint32 value)
{
    PlaylistChangeData data;
    data.playlistNumber = number;
    data.state = state;
    data.value = value;
    return data;
}

// Leaves the received time out, so a playlist without a report equals one reported with state 0
// and value 0.
bool sameState(const PlaylistFeedback &feedback, int state, qint32 value)
{
    return feedback.state == state && feedback.value == value;
}

} // namespace

class tst_PlaylistFeedback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void requestReachesNodeAndReportsAreKept();
    void otherReplicationSendsNothing();
    void unrequestedNodeIsIgnored();
    void clearingNumbers_data();
    void clearingNumbers();
    void smallestRowWins();
    void switchingOffRemovesOnlyThatRow();

private:
    int feedbackRequestsSeen() const;

    SimulatedController m_sim;
    std::unique_ptr<NodeController> m_nodes;
    std::unique_ptr<PlaylistFeedbackManager> m_manager;
};

void tst_PlaylistFeedback::initTestCase()
{
    // Has to come before the nodes are started, since the simulated controller lives on a loopback
    // address.
    NetworkSettings::setLoopbackAdmitted(true);
    // Port and serial appear both here and in the simulator's JSON settings below, and the two
    // must agree for the announced node to be the one that answers.
    const SimulatedController::Pairs pairs{{"type", "GVJ"}, {"serial", connected.serial}, {"port", TestPorts::text(190)},
                                           {"version", "2.7.7"}, {"subnet", "8"}};
    QString error;
    QVERIFY2(m_sim.start({{address, pairs,
                           QJsonObject{{"port", TestPorts::port(190)}, {"nodeType", 4}, {"serial", connected.serial}}}},
                         &error),
             qPrintable(error));
    m_nodes = startOnLoopback();
    // Waits in three steps: the node is found, the simulator reports the connection, and the
    // program's side marks it connected. Tests may then send at once without waiting for a link.
    QTRY_VERIFY_WITH_TIMEOUT(m_nodes->nodeKeys().contains(connected), 15000);
    QVERIFY(m_sim.waitForLine(QStringLiteral("connected ") + address));
    QTRY_VERIFY(m_nodes->nodeInfo(connected).flags & NodeInfo::flagConnected);
}

void tst_PlaylistFeedback::cleanupTestCase()
{
    // The manager was given a plain pointer to the node controller, so it has to go first.
    m_manager.reset();
    m_nodes.reset();
}

// Runs before each test and each data row, so rows and reports do not leak between them. The
// connection and the simulator's line list do carry over, which is why tests count requests from a
// starting value.
void tst_PlaylistFeedback::init()
{
    m_manager = std::make_unique<PlaylistFeedbackManager>(m_nodes.get());
}

int tst_PlaylistFeedback::feedbackRequestsSeen() const
{
    // A PlaylistFeedbackRequest (type 56) as the simulated controller prints it.
    const QString prefix = QStringLiteral("tcp ") + address + QStringLiteral(" 93817f5d0000");
    int n = 0;
    // The prefix ends after header byte 5. The next four hex digits are the length and are
    // skipped; the four after them are the type, and 0038 is 56.
    for (const QString &line : m_sim.lines())
        n += line.startsWith(prefix) && line.mid(prefix.size() + 4, 4) == QLatin1String("0038") ? 1 : 0;
    return n;
}

void tst_PlaylistFeedback::requestReachesNodeAndReportsAreKept()
{
    const int before = feedbackRequestsSeen();
    QVERIFY(m_manager->setFeedbackEnabled({1, 2, 0}, connected, project, true));
    QTRY_COMPARE(feedbackRequestsSeen(), before + 1);

    QVERIFY(m_sim.run(QStringLiteral("send 0 playlist [[5, 1, 77], [6, 0, -3]]")));
    QTRY_VERIFY(sameState(m_manager->feedbackFor(5), 1, 77));
    // Needs no waiting: both entries travel in one message, so 6 is recorded once 5 has been seen.
    QVERIFY(sameState(m_manager->feedbackFor(6), 0, -3));
    QVERIFY(sameState(m_manager->feedbackFor(7), 0, 0));
    // A zero time is what tells a playlist that was not reported from one reported with state 0
    // and value 0.
    QCOMPARE(m_manager->feedbackFor(7).received, qint64(0));
    QVERIFY(m_manager->setFeedbackEnabled({1, 2, 0}, connected, project, false));
    QTRY_COMPARE(feedbackRequestsSeen(), before + 2);
}

void tst_PlaylistFeedback::otherReplicationSendsNothing()
{
    const int before = feedbackRequestsSeen();
    // A row whose third number is not 0 is refused: the call returns false, sends no request and
    // does not register the node, so its reports are dropped as well.
    QVERIFY(!m_manager->setFeedbackEnabled({1, 2, 1}, connected, project, true));
    m_manager->onPlaylistStateChanged(connected, {entry(5, 1, 1)});
    QVERIFY(sameState(m_manager->feedbackFor(5), 0, 0)); // nothing was recorded either

    // A request sent afterwards is the only one the node sees.
    QVERIFY(m_manager->setFeedbackEnabled({1, 2, 0}, connected, project, false));
    // TCP keeps the order, so a request sent by the refused call would have arrived ahead of this
    // one and raised the count to before + 2.
    QTRY_COMPARE(feedbackRequestsSeen(), before + 1);
    QVERIFY(m_sim.run(QStringLiteral("send 0 log [\"marker\"]")));
    QCOMPARE(feedbackRequestsSeen(), before + 1);
}

void tst_PlaylistFeedback::unrequestedNodeIsIgnored()
{
    m_manager->setFeedbackEnabled({1, 1, 0}, other, project, true);
    // The report is dropped because feedback was switched on for another node; being switched on
    // for some node is not enough.
    m_manager->onPlaylistStateChanged(third, {entry(3, 1, 9)});
    QVERIFY(sameState(m_manager->feedbackFor(3), 0, 0));
    m_manager->onPlaylistStateChanged(other, {entry(3, 1, 9)});
    QVERIFY(sameState(m_manager->feedbackFor(3), 1, 9));
}

void tst_PlaylistFeedback::clearingNumbers_data()
{
    QTest::addColumn<quint32>("number");
    QTest::addColumn<bool>("kept"); // playlist 3 reported before survives

    // Numbers from 200 up are not playlists but wipe what was recorded, reports from other nodes
    // included. 0xFFFFFF is the largest number that fits the 24 bits it has on the wire.
    QTest::newRow("199 is a playlist") << 199u << true;
    QTest::newRow("200 clears") << 200u << false;
    QTest::newRow("largest number clears") << 0xFFFFFFu << false;
}

void tst_PlaylistFeedback::clearingNumbers()
{
    QFETCH(quint32, number);
    QFETCH(bool, kept);

    m_manager->setFeedbackEnabled({1, 1, 0}, other, project, true);
    m_manager->setFeedbackEnabled({1, 2, 0}, third, project, true);
    m_manager->onPlaylistStateChanged(third, {entry(3, 1, 30)});
    // The clearing entry comes from another node than the report on playlist 3, and ahead of
    // playlist 4 in the same list, so both the reach and the order of clearing are tested. The
    // clearing number is not recorded itself.
    m_manager->onPlaylistStateChanged(other, {entry(number, 1, 5), entry(4, 1, 40)});
    QCOMPARE(sameState(m_manager->feedbackFor(3), 1, 30), kept);
    QCOMPARE(sameState(m_manager->feedbackFor(number), 1, 5), kept);
    // Entries after a clearing one are stored again.
    QVERIFY(sameState(m_manager->feedbackFor(4), 1, 40));
}

void tst_PlaylistFeedback::smallestRowWins()
{
    m_manager->setFeedbackEnabled({2, 0, 0}, third, project, true);
    m_manager->setFeedbackEnabled({1, 7, 0}, other, project, true);
    m_manager->onPlaylistStateChanged(third, {entry(5, 1, 200)});
    // Row {1, 7, 0} beats {2, 0, 0} on its first number, so 100 is returned. The 200 is kept
    // beside it, not overwritten, and comes back once the smaller row is switched off.
    m_manager->onPlaylistStateChanged(other, {entry(5, 0, 100)});
    QVERIFY(sameState(m_manager->feedbackFor(5), 0, 100));
    // A later node key with an earlier row still comes first: rows order, not nodes.
    m_manager->setFeedbackEnabled({1, 7, 0}, other, project, false);
    QVERIFY(sameState(m_manager->feedbackFor(5), 1, 200));
}

void tst_PlaylistFeedback::switchingOffRemovesOnlyThatRow()
{
    m_manager->setFeedbackEnabled({1, 1, 0}, other, project, true);
    m_manager->setFeedbackEnabled({1, 2, 0}, third, project, true);
    m_manager->onPlaylistStateChanged(other, {entry(5, 1, 1), entry(6, 1, 2)});
    m_manager->onPlaylistStateChanged(third, {entry(5, 0, 3), entry(8, 1, 4)});

    // Playlist 5 was reported by both nodes and falls back to third's value 3. Playlist 6 came
    // only from other and is gone, while 8 came only from third and stays.
    m_manager->setFeedbackEnabled({1, 1, 0}, other, project, false);
    QVERIFY(sameState(m_manager->feedbackFor(5), 0, 3));
    QVERIFY(sameState(m_manager->feedbackFor(6), 0, 0));
    QVERIFY(sameState(m_manager->feedbackFor(8), 1, 4));
    // Its later reports are ignored.
    m_manager->onPlaylistStateChanged(other, {entry(6, 1, 9)});
    QVERIFY(sameState(m_manager->feedbackFor(6), 0, 0));
}

QTEST_GUILESS_MAIN(tst_PlaylistFeedback)
#include "tst_playlistfeedback.moc"
