/*
 * Checks the socket address type, the IPv4 and adapter name parsers, and the list of network
 * adapters read from the running Linux system. The first group works on fixed values, while the
 * adapter cases compare the list with what the kernel reports, mainly for the loopback interface,
 * whose address and mask are known. That list belongs to the whole process and only grows, so the
 * order of the slots matters.
 */
#include "net/networkadapter.h"
#include "net/networksettings.h"
#include "net/socketaddress.h"

#include <QtTest>

#include <net/if.h>

namespace {

uint32_t ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | d;
}

// Asks the system for the index instead of assuming 1. The call returns 0 when there is no
// interface of that name.
int32_t loopbackIndex()
{
    return static_cast<int32_t>(if_nametoindex("lo"));
}

} // namespace

// Qt Test runs the slots in the order declared here. loopbackIsListedOnlyOnceAdmitted has to stay
// ahead of the other cases that enumerate adapters, because they admit loopback and an entry can't
// be taken out of the list again.
class tst_NetworkAdapter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void socketAddressPort_data();
    void socketAddressPort();
    void socketAddressMulticast_data();
    void socketAddressMulticast();
    void socketAddressClear();
    void parseIPv4_data();
    void parseIPv4();
    void adapterDescription_data();
    void adapterDescription();
    void narrowing();
    void loopbackIsListedOnlyOnceAdmitted();
    void adapterLookups();
    void onlyEthernetAndWirelessAdapters();
    void maskAndGateway();
    void refreshWithoutIndexKeepsValues();
};

void tst_NetworkAdapter::socketAddressPort_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("stored");
    // Cast to 16 bits, -1 becomes 65535, the same input as in the next row. That value is stored
    // as 0, while 65534 is kept, so just the top value is special.
    QTest::newRow("minus one as 16 bits") << -1 << 0;
    QTest::newRow("65535") << 65535 << 0;
    QTest::newRow("discovery port") << 38007 << 38007;
    QTest::newRow("65534") << 65534 << 65534;
    QTest::newRow("zero") << 0 << 0;
}

void tst_NetworkAdapter::socketAddressPort()
{
    QFETCH(int, port);
    QFETCH(int, stored);
    const SocketAddress address(ipv4(10, 0, 0, 1), static_cast<uint16_t>(port));
    QCOMPARE(int(address.port), stored);
    QCOMPARE(address.address, ipv4(10, 0, 0, 1));
}

void tst_NetworkAdapter::socketAddressMulticast_data()
{
    QTest::addColumn<uint32_t>("address");
    QTest::addColumn<bool>("multicast");
    QTest::newRow("discovery group") << ipv4(239, 192, 38, 7) << true;
    QTest::newRow("private unicast") << ipv4(192, 168, 1, 1) << false;
    QTest::newRow("first multicast") << ipv4(224, 0, 0, 0) << true;
    QTest::newRow("last multicast") << ipv4(239, 255, 255, 255) << true;
    QTest::newRow("below multicast") << ipv4(223, 255, 255, 255) << false;
    QTest::newRow("above multicast") << ipv4(240, 0, 0, 0) << false;
    QTest::newRow("any") << 0u << false;
}

void tst_NetworkAdapter::socketAddressMulticast()
{
    QFETCH(uint32_t, address);
    QFETCH(bool, multicast);
    QCOMPARE(SocketAddress(address, 1).isMulticast(), multicast);
}

void tst_NetworkAdapter::socketAddressClear()
{
    SocketAddress address(ipv4(239, 192, 38, 7), 38007);
    address.clear();
    QCOMPARE(address, SocketAddress());
    QCOMPARE(int(address.port), 0);
    QCOMPARE(address.address, 0u);
}

void tst_NetworkAdapter::parseIPv4_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint32_t>("address");
    QTest::newRow("plain") << "192.168.1.1" << ipv4(192, 168, 1, 1);
    // 300 is 0x12C, and its low byte 0x2C is 44. Parts out of range are cut down, not rejected.
    QTest::newRow("part above 255 keeps its low byte") << "192.168.1.300" << ipv4(192, 168, 1, 44);
    QTest::newRow("two parts") << "10.1" << ipv4(10, 1, 0, 0);
    QTest::newRow("one part") << "127" << ipv4(127, 0, 0, 0);
    QTest::newRow("empty") << "" << 0u;
    QTest::newRow("fifth part ignored") << "1.2.3.4.5" << ipv4(1, 2, 3, 4);
    QTest::newRow("trailing letters ignored") << "12abc.3" << ipv4(12, 3, 0, 0);
    QTest::newRow("not a number") << "x.y.z.w" << 0u;
    // The last part is 2^32 + 1, too large for 32 bits, and still comes out as its low byte, 1.
    QTest::newRow("very long part") << "1.2.3.4294967297" << ipv4(1, 2, 3, 1);
    QTest::newRow("broadcast") << "255.255.255.255" << 0xFFFFFFFFu;
}

void tst_NetworkAdapter::parseIPv4()
{
    QFETCH(QString, text);
    QFETCH(uint32_t, address);
    // The leading :: is needed because the slot has the same name and would otherwise hide the
    // function under test. The same goes for adapterDescription below.
    QCOMPARE(::parseIPv4(text), address);
}

void tst_NetworkAdapter::adapterDescription_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("kept");
    QTest::newRow("no hyphen kept whole") << "Intel Ethernet" << QByteArray("Intel Ethernet");
    // The cut is made at the last hyphen and nothing is trimmed, so the space before it stays at
    // the end of the result.
    QTest::newRow("cut before last hyphen") << "Intel Ethernet - Packet Scheduler" << QByteArray("Intel Ethernet ");
    QTest::newRow("two hyphens") << "a-b-c" << QByteArray("a-b");
    QTest::newRow("hyphen first") << "-x" << QByteArray("");
    QTest::newRow("empty") << "" << QByteArray("");
}

void tst_NetworkAdapter::adapterDescription()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, kept);
    QCOMPARE(::adapterDescription(text), kept);
}

void tst_NetworkAdapter::narrowing()
{
    const QString text = QStringLiteral("a\u00E9\u0100\u20AC");
    // Each UTF-16 unit keeps its low byte: 0x00E9 gives E9, 0x0100 gives 00 and 0x20AC gives AC.
    // The length 4 must be passed because the zero byte would otherwise end the expected array
    // early.
    QCOMPARE(narrowToBytes(text), QByteArray("a\xE9\x00\xAC", 4));
}

void tst_NetworkAdapter::loopbackIsListedOnlyOnceAdmitted()
{
    // The list is process-wide and append-only: this case runs first and sees it filled fresh.
    NetworkSettings::setLoopbackAdmitted(false);
    // With false the list is filled if it is still empty and otherwise left alone; true forces a
    // new scan. That is why admitting loopback has no effect below until the call with true.
    QVERIFY(enumerateNetworkAdapters(false));
    QCOMPARE(adapterIndexOf(loopbackIndex()), -1);
    const size_t before = networkAdapters().size();

    NetworkSettings::setLoopbackAdmitted(true);
    QVERIFY(enumerateNetworkAdapters(false));
    QCOMPARE(adapterIndexOf(loopbackIndex()), -1); // no rescan, nothing new

    QVERIFY(enumerateNetworkAdapters(true));
    const int32_t position = adapterIndexOf(loopbackIndex());
    QVERIFY(position >= 0);
    // Exactly one entry more assumes that no other adapter appears on the machine between the two
    // scans.
    QCOMPARE(networkAdapters().size(), before + 1);

    const NetworkAdapter &loopback = networkAdapters()[static_cast<size_t>(position)];
    QCOMPARE(loopback.address, ipv4(127, 0, 0, 1));
    QCOMPARE(loopback.netmask, ipv4(255, 0, 0, 0));
    QCOMPARE(loopback.gateway, 0u);
    QCOMPARE(loopback.adapterName, QByteArray("lo"));
    QVERIFY(loopback.up);

    QVERIFY(enumerateNetworkAdapters(true));
    QCOMPARE(networkAdapters().size(), before + 1); // a rescan appends no adapter twice
}

// Two kinds of number meet here: adapterIndexOf takes the system's interface index and returns a
// position in the list, or -1, and adapterAddress takes that position.
void tst_NetworkAdapter::adapterLookups()
{
    NetworkSettings::setLoopbackAdmitted(true);
    enumerateNetworkAdapters(true);
    const int32_t position = adapterIndexOf(loopbackIndex());
    QVERIFY(position >= 0);
    QCOMPARE(adapterAddress(static_cast<uint32_t>(position)), ipv4(127, 0, 0, 1));
    QCOMPARE(adapterAddress(static_cast<uint32_t>(networkAdapters().size())), 0u);
    // 0xFFFFFFFF is what -1 becomes when cast to unsigned, so passing on a failed lookup gives
    // address 0 and not a read beyond the list.
    QCOMPARE(adapterAddress(0xFFFFFFFFu), 0u);
    QCOMPARE(adapterIndexOf(-1), -1);
    QCOMPARE(adapterIndexOf(0x7FFFFFFF), -1);
}

void tst_NetworkAdapter::onlyEthernetAndWirelessAdapters()
{
    NetworkSettings::setLoopbackAdmitted(true);
    enumerateNetworkAdapters(true);
    for (const NetworkAdapter &adapter : networkAdapters()) {
        const QString name = QString::fromLatin1(adapter.adapterName);
        if (name == QLatin1String("lo"))
            continue;
        // The kernel publishes each interface's hardware type in this file, followed by a newline,
        // hence the trim. Loopback has a different type and is skipped above. On a machine with no
        // other adapter the loop checks nothing.
        QFile type(QStringLiteral("/sys/class/net/%1/type").arg(name));
        QVERIFY2(type.open(QIODevice::ReadOnly), qPrintable(name));
        QCOMPARE(type.readAll().trimmed(), QByteArray("1")); // Ethernet framing: wired or Wi-Fi
        QVERIFY(adapter.interfaceIndex > 0);
    }
}

void tst_NetworkAdapter::maskAndGateway()
{
    // The start values 1 and 2 differ from each other and from the expected results, so a gateway
    // of 0 shows that the function wrote it, and an unchanged pair shows that it wrote nothing.
    uint32_t netmask = 1;
    uint32_t gateway = 2;
    lookupMaskAndGateway(ipv4(127, 0, 0, 1), netmask, gateway);
    QCOMPARE(netmask, ipv4(255, 0, 0, 0));
    QCOMPARE(gateway, 0u);

    netmask = 1;
    gateway = 2;
    lookupMaskAndGateway(ipv4(203, 0, 113, 77), netmask, gateway); // held by no adapter
    QCOMPARE(netmask, 1u);
    QCOMPARE(gateway, 2u);
}

void tst_NetworkAdapter::refreshWithoutIndexKeepsValues()
{
    // An adapter built by hand has no interface index yet. Refreshing it must keep the values
    // already set instead of overwriting them with zeros, and the same holds for the address when
    // the index matches no interface.
    NetworkAdapter adapter;
    adapter.address = ipv4(10, 0, 0, 9);
    adapter.up = true;
    adapter.refresh();
    QCOMPARE(adapter.address, ipv4(10, 0, 0, 9));
    QVERIFY(adapter.up);

    adapter.interfaceIndex = 0x7FFFFFF0; // an interface that does not exist
    adapter.refresh();
    QCOMPARE(adapter.address, ipv4(10, 0, 0, 9));
}

QTEST_GUILESS_MAIN(tst_NetworkAdapter)
#include "tst_networkadapter.moc"
