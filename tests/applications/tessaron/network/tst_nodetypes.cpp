/*
 * Checks the rules for node types, brands, versions and keys: which numbers are controllers or
 * remote devices, how names turn into numbers and back, and when a version counts as the expected
 * one. Controllers are held to the program's own version, remote devices to versions that depend
 * on their type. NodeKey is tested for its order, its equality and its use inside QVariant. The
 * tests call free functions on values of their own, so they need no particular order.
 */
#include "lx_objects/nodekey.h"
#include "network/nodetypes.h"

#include <QMap>
#include <QtTest>

class tst_NodeTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typeRanges();
    void parseModelName_data();
    void parseModelName();
    void parseBrand_data();
    void parseBrand();
    void typeName_data();
    void typeName();
    void typeNameIsStored();
    void expectedDeviceVersion_data();
    void expectedDeviceVersion();
    void firmwareRule();
    void versionText_data();
    void versionText();
    void keyOrder();
    void keyEquality();
    void keyMetaType();
};

void tst_NodeTypes::typeRanges()
{
    // The counter is an int because a quint8 would wrap from 255 to 0 and the loop would not end.
    for (int type = 0; type < 256; ++type) {
        QCOMPARE(isControllerType(quint8(type)), type >= 1 && type <= 6);
        QCOMPARE(isRemoteDeviceType(quint8(type)), type >= 101 && type <= 109);
    }
}

void tst_NodeTypes::parseModelName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");

    // Several names share a number, such as ZQN and KRT for 1, so the brand behind a name is lost
    // in this direction. Case does not matter.
    QTest::newRow("ZQN") << "ZQN" << 1;
    QTest::newRow("KRT") << "KRT" << 1;
    QTest::newRow("ZQN X") << "ZQN X" << 2;
    QTest::newRow("KRT X lower case") << "krt x" << 2;
    QTest::newRow("WDK") << "WDK" << 3;
    QTest::newRow("YRNA") << "YRNA" << 3;
    QTest::newRow("GVJ") << "GVJ" << 4;
    QTest::newRow("Kolvar") << "Kolvar" << 4;
    QTest::newRow("gvj + with blanks around and inside") << " gvj + " << 5;
    QTest::newRow("Kolvar Pro") << "Kolvar Pro" << 5;
    QTest::newRow("NDU") << "NDU" << 6;
    QTest::newRow("H-QS") << "H-QS" << 6;
    QTest::newRow("YMA 80") << "YMA 80" << 101;
    QTest::newRow("YMA 44") << "YMA 44" << 102;
    QTest::newRow("YMA 08") << "YMA 08" << 103;
    QTest::newRow("CUW") << "CUW" << 104;
    QTest::newRow("YMA A") << "YMA A" << 105;
    // Blanks are ignored too, so ymad matches the YMA D that typeName() gives for 106 under brand
    // 1.
    QTest::newRow("lower-case ymad") << "ymad" << 106;
    QTest::newRow("JOF") << "JOF" << 106;
    QTest::newRow("LEH") << "LEH" << 107;
    QTest::newRow("PYX") << "PYX" << 107;
    QTest::newRow("OKT") << "OKT" << 108;
    QTest::newRow("SVO 20 with tab") << "SVO\t20" << 109;
    QTest::newRow("YMA 44 with a no-break space") << QStringLiteral("YMA\u00A044") << 102;
    QTest::newRow("ZQN X with an ideographic space") << QStringLiteral("ZQN\u3000X") << 2;
    // typeName() gives FYR for 3 under brand 2 and WDK-YMA for 108 under brand 1, yet neither
    // parses back. The two functions are not inverses, so a displayed name cannot stand in for a
    // type number.
    QTest::newRow("FYR is a display name only") << "FYR" << 0;
    QTest::newRow("WDK-YMA") << "WDK-YMA" << 0;
    QTest::newRow("Local") << "Local" << 0;
    QTest::newRow("Unknown") << "Unknown" << 0;
    QTest::newRow("empty") << "" << 0;
}

void tst_NodeTypes::parseModelName()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    // The leading :: picks the free function; inside the class the test slot of the same name
    // hides it.
    QCOMPARE(int(::parseModelName(text)), type);
}

void tst_NodeTypes::parseBrand_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("brand");
    QTest::newRow("Velmora") << "Velmora" << 0;
    QTest::newRow("Tarvo") << "Tarvo" << 1;
    QTest::newRow("Quilla") << "Quilla" << 2;
    // Brand names must match exactly, unlike model names: a different case or an extra blank falls
    // back to 0. As 0 is also Velmora, the result cannot tell an unknown text from that brand.
    QTest::newRow("lower-case tarvo") << "tarvo" << 0;
    QTest::newRow("blank around") << " Quilla" << 0;
    QTest::newRow("empty") << "" << 0;
}

void tst_NodeTypes::parseBrand()
{
    QFETCH(QString, text);
    QFETCH(int, brand);
    QCOMPARE(int(::parseBrand(text)), brand);
}

void tst_NodeTypes::typeName_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("brand");
    QTest::addColumn<QString>("name");

    QTest::newRow("3 under Quilla") << 3 << 2 << "FYR";
    QTest::newRow("108 under Tarvo") << 108 << 1 << "WDK-YMA";
    QTest::newRow("7 is not a type") << 7 << 0 << "Unknown";
    QTest::newRow("255 under Tarvo") << 255 << 1 << "Unknown";
    // An unknown brand falls back to 0, so type 1 is ZQN here and not an empty or unknown name. An
    // unknown type gives Unknown under a known brand as well.
    QTest::newRow("brand 9 counts as 0") << 1 << 9 << "ZQN";
    QTest::newRow("2 under Tarvo") << 2 << 1 << "KRT X";
    QTest::newRow("5 under Tarvo") << 5 << 1 << "Kolvar Pro";
    QTest::newRow("6 under Tarvo") << 6 << 1 << "H-QS";
    QTest::newRow("4 under Velmora") << 4 << 0 << "GVJ";
    QTest::newRow("100") << 100 << 2 << "Local";
    QTest::newRow("103") << 103 << 0 << "YMA 08";
    QTest::newRow("106 under Quilla") << 106 << 2 << "JOF";
    QTest::newRow("106 under Tarvo") << 106 << 1 << "YMA D";
    QTest::newRow("109") << 109 << 1 << "SVO 20";
    QTest::newRow("99 is not a type") << 99 << 0 << "Unknown";
    QTest::newRow("110 is not a type") << 110 << 0 << "Unknown";
}

void tst_NodeTypes::typeName()
{
    QFETCH(int, type);
    QFETCH(int, brand);
    QFETCH(QString, name);
    QCOMPARE(::typeName(quint8(type), quint8(brand)), name);
}

void tst_NodeTypes::typeNameIsStored()
{
    // Equal addresses show that the name is returned by reference to a stored string, not built
    // for each call. Brand 7 must reach the very string of brand 0, not an equal copy.
    QCOMPARE(&::typeName(4, 1), &::typeName(4, 1));
    QCOMPARE(&::typeName(4, 7), &::typeName(4, 0));
}

void tst_NodeTypes::expectedDeviceVersion_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("expected");

    // The explicit 4 is needed: without it the constructor stops at the first zero byte, and 2.7.0
    // would be two bytes long.
    const QByteArray v270("\x02\x07\x00\x00", 4);
    const QByteArray v271("\x02\x07\x01\x00", 4);
    // The match is exact, stage byte included, and not a minimum: 109 wants 2.7.0 BETA 9 and
    // refuses the 2.7.0 release, just as 101 wants 2.7.0 and refuses 2.7.1.
    QTest::newRow("109 at 2.7.0 BETA 9") << 109 << QByteArray("\x02\x07\x00\x89", 4) << true;
    QTest::newRow("109 at 2.7.0 release") << 109 << v270 << false;
    QTest::newRow("106 at 2.7.0") << 106 << v270 << false;
    QTest::newRow("106 at 2.7.1") << 106 << v271 << true;
    QTest::newRow("108 at 2.7.1") << 108 << v271 << true;
    QTest::newRow("101 at 2.7.0") << 101 << v270 << true;
    QTest::newRow("101 at 2.7.1") << 101 << v271 << false;
    QTest::newRow("104 at 2.7.0 RC1") << 104 << QByteArray("\x02\x07\x00\x41", 4) << false;
    // This check restricts remote devices only, so a controller passes even with 9.9.9;
    // hasExpectedFirmware() is what holds controllers to a version.
    QTest::newRow("controller 5, any version") << 5 << QByteArray("\x09\x09\x09\x09", 4) << true;
    QTest::newRow("type 0") << 0 << QByteArray(4, 0) << true;
}

void tst_NodeTypes::expectedDeviceVersion()
{
    QFETCH(int, type);
    QFETCH(QByteArray, version);
    QFETCH(bool, expected);
    VersionBytes bytes;
    std::copy_n(version.constData(), 4, bytes.begin());
    QCOMPARE(isExpectedDeviceVersion(quint8(type), bytes), expected);
}

void tst_NodeTypes::firmwareRule()
{
    const VersionBytes own{2, 7, 7, 0};
    // Ties the test to the program's version: when that is raised, this value and the 2.7.7 cases
    // around it have to follow.
    QCOMPARE(programVersionBytes(), own);
    QVERIFY(hasExpectedFirmware(4, own));
    QVERIFY(!hasExpectedFirmware(4, VersionBytes{2, 7, 6, 0}));
    QVERIFY(!hasExpectedFirmware(1, VersionBytes{2, 7, 7, 0x41}));
    QVERIFY(hasExpectedFirmware(106, VersionBytes{2, 7, 1, 0}));
    // A remote device is measured by the version for its type, so 106 passes at 2.7.1 and fails at
    // the program's own 2.7.7.
    QVERIFY(!hasExpectedFirmware(106, own));
    QVERIFY(hasExpectedFirmware(0, VersionBytes{}));
    QVERIFY(hasExpectedFirmware(100, VersionBytes{}));
}

void tst_NodeTypes::versionText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // The fourth byte packs the stage: 0x80 plus the number for BETA, 0x40 plus the number for RC,
    // 0 for a release. BETA9 becomes 0x89 and RC3 becomes 0x43. A missing patch number reads as 0,
    // and a blank or a dot may precede the stage.
    QTest::newRow("release") << "2.7.7" << QByteArray("\x02\x07\x07\x00", 4);
    QTest::newRow("no patch") << "2.7" << QByteArray("\x02\x07\x00\x00", 4);
    QTest::newRow("beta") << "2.7.0 BETA9" << QByteArray("\x02\x07\x00\x89", 4);
    QTest::newRow("release candidate") << "2.7.7.RC3" << QByteArray("\x02\x07\x07\x43", 4);
    QTest::newRow("not a version") << "abc" << QByteArray(4, 0);
    // A stage that is not recognised voids the whole text: all four bytes are zero, not 2.7
    // without a stage.
    QTest::newRow("lower-case stage") << "2.7 rc3" << QByteArray(4, 0);
}

void tst_NodeTypes::versionText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const VersionBytes version = versionBytesFromText(text);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(version.data()), 4).toHex(), bytes.toHex());
}

void tst_NodeTypes::keyOrder()
{
    // The type decides first and the serial only breaks ties, so type 1 with serial B comes before
    // type 2 with serial A.
    QVERIFY(NodeKey(1, QStringLiteral("B")) < NodeKey(2, QStringLiteral("A")));
    QVERIFY(!(NodeKey(2, QStringLiteral("A")) < NodeKey(1, QStringLiteral("B"))));
    // Serials compare character by character, not as numbers: 1 sorts before 9, which puts A10
    // ahead of A9.
    QVERIFY(NodeKey(3, QStringLiteral("A10")) < NodeKey(3, QStringLiteral("A9"))); // text order
    QVERIFY(NodeKey(6, QString()) < NodeKey(101, QString())); // unsigned type order
    // 200 would be -56 in a signed byte and sort before 101, so this pair needs the unsigned
    // comparison.
    QVERIFY(NodeKey(101, QStringLiteral("Z")) < NodeKey(200, QStringLiteral("A")));

    QMap<NodeKey, int> map;
    map.insert(NodeKey(4, QStringLiteral("b")), 1);
    map.insert(NodeKey(1, QStringLiteral("z")), 2);
    map.insert(NodeKey(4, QStringLiteral("a")), 3);
    // values() follows key order, not insertion: (1, z) holds 2, (4, a) holds 3 and (4, b) holds
    // 1.
    QCOMPARE(map.values(), (QList<int>{2, 3, 1}));
}

void tst_NodeTypes::keyEquality()
{
    const NodeKey key;
    QCOMPARE(int(key.type), 0);
    QVERIFY(key.serial.isEmpty());
    QCOMPARE(NodeKey(4, QStringLiteral("1234")), NodeKey(4, QStringLiteral("1234")));
    QVERIFY(NodeKey(4, QStringLiteral("1234")) != NodeKey(5, QStringLiteral("1234")));
    QVERIFY(NodeKey(4, QStringLiteral("1234")) != NodeKey(4, QStringLiteral("1235")));
}

void tst_NodeTypes::keyMetaType()
{
    registerNodeKeyType();
    registerNodeKeyType(); // a second call does no harm
    // Looking the type up by its text name works only after registration, and must give the id
    // that the compile-time lookup gives. Qt needs that name to carry such arguments through
    // queued connections.
    const int id = QMetaType::type("NodeKey");
    QVERIFY(id != QMetaType::UnknownType);
    QCOMPARE(id, qMetaTypeId<NodeKey>());
    const QVariant value = QVariant::fromValue(NodeKey(4, QStringLiteral("77")));
    QCOMPARE(value.value<NodeKey>(), NodeKey(4, QStringLiteral("77")));
}

QTEST_GUILESS_MAIN(tst_NodeTypes)
#include "tst_nodetypes.moc"
