/*
 * Feeds NetworkInterfaceMonitor made-up lists of interfaces and compares the additions and
 * removals it reports with the expected ones. The Fixture stands at both ends: the monitor reads
 * the list from its system field at each poll and passes every report to its callback, whose
 * return value says whether the interface is taken. A test changes the list, calls poll() and
 * empties the recorded reports with take(). Admission of loopback addresses is a setting of the
 * whole process, so init() resets it before each test.
 */
#include "network/networkinterfacemonitor.h"

#include "net/networksettings.h"

#include <QtTest>

namespace {

using State = NetworkInterfaceMonitor::InterfaceState;
using Snapshot = NetworkInterfaceMonitor::InterfaceSnapshot;

QNetworkAddressEntry entry(const char *ip, int prefixLength)
{
    QNetworkAddressEntry e;
    // The address has to go in before the prefix length: Qt checks the length against the protocol
    // of the address already set and would not keep it without one.
    e.setIp(QHostAddress(QString::fromLatin1(ip)));
    e.setPrefixLength(prefixLength);
    return e;
}

// The default flags are those of an interface the monitor accepts, so only the tests of its
// filters pass others.
Snapshot interface(int index, QList<QNetworkAddressEntry> entries,
                   QNetworkInterface::InterfaceFlags flags = QNetworkInterface::IsUp | QNetworkInterface::CanMulticast)
{
    return Snapshot{index, flags, entries};
}

struct Report
{
    State state;
    int index;
    QString address;
    int prefixLength;
    bool operator==(const Report &other) const
    {
        return state == other.state && index == other.index && address == other.address
            && prefixLength == other.prefixLength;
    }
};

// When two lists differ, QCOMPARE prints the differing elements through this overload, which it
// finds because it shares the namespace of Report.
char *toString(const Report &r)
{
    return QTest::toString(QStringLiteral("(%1, %2, %3/%4)").arg(int(r.state)).arg(r.index).arg(r.address).arg(r.prefixLength));
}

// A monitor over a list the test changes, recording what it reports.
struct Fixture
{
    NetworkInterfaceMonitor monitor;
    QVector<Snapshot> system;
    QList<Report> reports;
    bool accept = true;

    // Both lambdas hold this, so a Fixture must stay where it was built: the monitor of a copy
    // would still read and fill the first one.
    Fixture()
    {
        monitor.setInterfaceSource([this] { return system; });
    }
    void start()
    {
        monitor.setCallback([this](State state, int index, QHostAddress &address, int prefixLength) {
            // Recorded before the answer is given, so offers that the test refuses show up as
            // well.
            reports.append(Report{state, index, address.toString(), prefixLength});
            return accept;
        });
    }
    QList<Report> take()
    {
        QList<Report> taken = reports;
        reports.clear();
        return taken;
    }
};

} // namespace

class tst_NetworkInterfaceMonitor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void reportsInterfacesThatComeAndGo();
    void addressChangeIsRemovalThenAddition();
    void sameSubnetIsServedOnce();
    void refusedInterfaceIsOfferedAgain();
    void onlyMulticastIpv4Addresses();
    void loopbackOnlyWhenAdmitted();
    void firstUsableEntryOnly();
    void stopForgetsEverything();
    void systemListHasLoopback();
};

void tst_NetworkInterfaceMonitor::init()
{
    NetworkSettings::setLoopbackAdmitted(false);
}

void tst_NetworkInterfaceMonitor::reportsInterfacesThatComeAndGo()
{
    Fixture f;
    f.system = {interface(2, {entry("192.168.1.10", 24)}), interface(3, {entry("10.0.0.5", 8)})};
    f.start(); // polls at once
    QCOMPARE(f.take(), (QList<Report>{{State::InterfaceAdded, 2, "192.168.1.10", 24},
                                      {State::InterfaceAdded, 3, "10.0.0.5", 8}}));
    QCOMPARE(f.monitor.interfaces().keys(), (QList<int>{2, 3}));

    f.monitor.poll();
    QVERIFY(f.take().isEmpty()); // nothing changed

    f.system = {interface(3, {entry("10.0.0.5", 8)}), interface(7, {entry("172.16.0.1", 12)})};
    f.monitor.poll();
    // Within one poll additions are reported before removals, although interface 2 went as 7 came.
    // A removal carries the recorded address, as the list no longer has it.
    QCOMPARE(f.take(), (QList<Report>{{State::InterfaceAdded, 7, "172.16.0.1", 12},
                                      {State::InterfaceRemoved, 2, "192.168.1.10", 24}}));

    f.system.clear();
    f.monitor.poll();
    QCOMPARE(f.take(), (QList<Report>{{State::InterfaceRemoved, 3, "10.0.0.5", 8},
                                      {State::InterfaceRemoved, 7, "172.16.0.1", 12}}));
    QVERIFY(f.monitor.interfaces().isEmpty());
}

// A change takes two polls. The first one only reports the old address as removed, and the next
// one, with index 2 free again, offers the new address.
void tst_NetworkInterfaceMonitor::addressChangeIsRemovalThenAddition()
{
    Fixture f;
    f.system = {interface(2, {entry("192.168.1.10", 24)})};
    f.start();
    f.take();

    f.system = {interface(2, {entry("192.168.1.11", 24)})};
    f.monitor.poll();
    QCOMPARE(f.take(), (QList<Report>{{State::InterfaceRemoved, 2, "192.168.1.10", 24}}));
    f.monitor.poll();
    QCOMPARE(f.take(), (QList<Report>{{State::InterfaceAdded, 2, "192.168.1.11", 24}}));

    // A new prefix length counts as a change as well.
    f.system = {interface(2, {entry("192.168.1.11", 16)})};
    f.monitor.poll();
    QCOMPARE(f.take(), (QList<Report>{{State::InterfaceRemoved, 2, "192.168.1.11", 24}}));
}

void tst_NetworkInterfaceMonitor::sameSubnetIsServedOnce()
{
    Fixture f;
    f.system = {interface(2, {entry("192.168.1.10", 24)}), interface(4, {entry("192.168.1.77", 24)})};
    f.start();
    QCOMPARE(f.take(), (QList<Report>{{State::InterfaceAdded, 2, "192.168.1.10", 24}}));

    // Its second address lies in another subnet: that one is offered.
    f.system[1].addressEntries.append(entry("10.1.0.1", 16));
    f.monitor.poll();
    QCOMPARE(f.take(), (QList<Report>{{State::InterfaceAdded, 4, "10.1.0.1", 16}}));
}

// A refused interface is not recorded, so each poll offers it anew: once from start() and once
// from poll(), which makes the two equal reports. Once accepted it is recorded and not offered
// again.
void tst_NetworkInterfaceMonitor::refusedInterfaceIsOfferedAgain()
{
    Fixture f;
    f.accept = false;
    f.system = {interface(2, {entry("192.168.1.10", 24)})};
    f.start();
    f.monitor.poll();
    QCOMPARE(f.take(), (QList<Report>{{State::InterfaceAdded, 2, "192.168.1.10", 24},
                                      {State::InterfaceAdded, 2, "192.168.1.10", 24}}));
    QVERIFY(f.monitor.interfaces().isEmpty());
    f.accept = true;
    f.monitor.poll();
    QCOMPARE(f.take().size(), 1);
    f.monitor.poll();
    QVERIFY(f.take().isEmpty());
}

void tst_NetworkInterfaceMonitor::onlyMulticastIpv4Addresses()
{
    Fixture f;
    f.system = {interface(2, {entry("192.168.1.10", 24)}, QNetworkInterface::IsUp), // cannot multicast
                interface(3, {entry("fd00::2", 64)}),                                 // IPv6 only
                interface(5, {entry("fd00::5", 64), entry("10.9.0.1", 24)})};
    f.start();
    // The IPv6 entry of interface 5 is passed over rather than ruling the interface out.
    QCOMPARE(f.take(), (QList<Report>{{State::InterfaceAdded, 5, "10.9.0.1", 24}}));
}

void tst_NetworkInterfaceMonitor::loopbackOnlyWhenAdmitted()
{
    Fixture f;
    // These flags lack CanMulticast, and still the interface is taken below: an admitted loopback
    // interface need not have it.
    f.system = {interface(1, {entry("127.0.0.1", 8)}, QNetworkInterface::IsUp | QNetworkInterface::IsLoopBack)};
    f.start();
    QVERIFY(f.take().isEmpty());

    NetworkSettings::setLoopbackAdmitted(true);
    f.monitor.poll();
    QCOMPARE(f.take(), (QList<Report>{{State::InterfaceAdded, 1, "127.0.0.1", 8}}));

    // A loopback address on another interface stays out even then.
    f.system.append(interface(6, {entry("127.0.1.1", 24)}));
    f.monitor.poll();
    QVERIFY(f.take().isEmpty());
}

// An interface is served by one address only. The second list merely swaps the entries, which must
// not look like a change of address.
void tst_NetworkInterfaceMonitor::firstUsableEntryOnly()
{
    Fixture f;
    f.system = {interface(2, {entry("192.168.1.10", 24), entry("10.0.0.1", 8)})};
    f.start();
    QCOMPARE(f.take(), (QList<Report>{{State::InterfaceAdded, 2, "192.168.1.10", 24}}));
    // The recorded address is found even when it is not the first entry any more.
    f.system = {interface(2, {entry("10.0.0.1", 8), entry("192.168.1.10", 24)})};
    f.monitor.poll();
    QVERIFY(f.take().isEmpty());
}

void tst_NetworkInterfaceMonitor::stopForgetsEverything()
{
    Fixture f;
    f.system = {interface(2, {entry("192.168.1.10", 24)})};
    f.start();
    f.take();
    // Stopping reports no removals: the reports are still empty after the poll below.
    f.monitor.stop();
    QVERIFY(f.monitor.interfaces().isEmpty());
    f.monitor.poll();
    QVERIFY(f.take().isEmpty()); // no callback any more
    f.start();
    QCOMPARE(f.take().size(), 1); // offered afresh
}

// Reads the real list of the machine, so it needs a loopback interface there. Valid interface
// indexes start at 1, as 0 means none.
void tst_NetworkInterfaceMonitor::systemListHasLoopback()
{
    bool found = false;
    for (const Snapshot &s : NetworkInterfaceMonitor::systemInterfaces()) {
        if (s.flags & QNetworkInterface::IsLoopBack) {
            found = true;
            QVERIFY(s.index > 0);
        }
    }
    QVERIFY(found);
}

QTEST_GUILESS_MAIN(tst_NetworkInterfaceMonitor)
#include "tst_networkinterfacemonitor.moc"
