/*
 * Checks how a software version is parsed from text, printed, ordered and turned into four bytes,
 * and which version the program reports for itself. A version holds major, minor and patch numbers
 * plus one stage byte for release, RC, BETA or DEBUG. The text and byte tests convert in both
 * directions, so writer and reader have to change together.
 */
#include "streams/productconstants.h"
#include "streams/softwareversion.h"

#include <QtTest>


class tst_SoftwareVersion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The top two bits of the stage byte give the kind (0x00 release, 0x40 RC, 0x80 BETA, 0xC0
    // DEBUG) and the low six bits the number, so DEBUG12 is 0xC0 + 12 = 0xCC. Text that does not
    // match as a whole gives all zeros, with no partial result.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("patch");
        QTest::addColumn<int>("stage");
        QTest::newRow("major.minor") << "2.7" << 2 << 7 << 0 << 0x00;
        QTest::newRow("with patch") << "2.7.7" << 2 << 7 << 7 << 0x00;
        QTest::newRow("RC with space") << "2.7.7 RC3" << 2 << 7 << 7 << 0x43;
        QTest::newRow("RC with dot") << "2.7.7.RC3" << 2 << 7 << 7 << 0x43;
        QTest::newRow("BETA without patch") << "2.8 BETA1" << 2 << 8 << 0 << 0x81;
        QTest::newRow("DEBUG") << "1.0.2 DEBUG12" << 1 << 0 << 2 << 0xCC;
        QTest::newRow("stage number 0") << "3.1 RC0" << 3 << 1 << 0 << 0x40;
        // Numbers keep their low byte: 300 - 256 = 44.
        QTest::newRow("patch kept in one byte") << "10.2.300" << 10 << 2 << 44 << 0x00;
        // The number is combined with the kind by OR and not by addition: 0x40 | 64 stays 0x40,
        // which reads as RC0, while 0x40 | 128 in the next row gives 0xC0.
        QTest::newRow("stage 64 spills into kind") << "2.0 RC64" << 2 << 0 << 0 << 0x40;
        QTest::newRow("stage 128 becomes DEBUG") << "2.0 RC128" << 2 << 0 << 0 << 0xC0;
        QTest::newRow("lower-case stage") << "2.7 rc3" << 0 << 0 << 0 << 0;
        QTest::newRow("empty") << "" << 0 << 0 << 0 << 0;
        QTest::newRow("prefix") << "v2.7" << 0 << 0 << 0 << 0;
        QTest::newRow("trailing text") << "2.7.7 RC3x" << 0 << 0 << 0 << 0;
        QTest::newRow("stage without number") << "2.7 RC" << 0 << 0 << 0 << 0;
        // The value is 10^23 - 1, and 10^23 is a multiple of 256, so the remainder is 255. It does
        // not fit in 64 bits, so the parser has to reduce it without relying on a plain integer
        // conversion.
        QTest::newRow("huge number kept modulo 256") << "99999999999999999999999.1" << 0xFF << 1 << 0 << 0;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, patch);
        QFETCH(int, stage);
        const SoftwareVersion version = SoftwareVersion::fromString(text);
        QCOMPARE(int(version.majorNumber()), major);
        QCOMPARE(int(version.minorNumber()), minor);
        QCOMPARE(int(version.patchNumber()), patch);
        QCOMPARE(int(version.stageByte()), stage);
    }

    // The shown form drops a patch of 0 and puts a space before the stage. The file form keeps the
    // patch and uses a dot.
    void print_data()
    {
        QTest::addColumn<SoftwareVersion>("version");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("fileForm");
        QTest::newRow("release") << SoftwareVersion(2, 7, 7) << "2.7.7" << "2.7.7";
        QTest::newRow("release without patch") << SoftwareVersion(2, 8, 0) << "2.8" << "2.8.0";
        QTest::newRow("RC without patch") << SoftwareVersion(2, 8, 0, 0x42) << "2.8 RC2" << "2.8.0.RC2";
        QTest::newRow("BETA") << SoftwareVersion(1, 2, 3, 0x81) << "1.2.3 BETA1" << "1.2.3.BETA1";
        QTest::newRow("DEBUG 0") << SoftwareVersion(1, 2, 0, 0xC0) << "1.2 DEBUG0" << "1.2.0.DEBUG0";
        QTest::newRow("empty") << SoftwareVersion() << "0.0" << "0.0.0";
    }
    void print()
    {
        QFETCH(SoftwareVersion, version);
        QFETCH(QString, shown);
        QFETCH(QString, fileForm);
        QCOMPARE(version.toString(), shown);
        QCOMPARE(version.toString(true), fileForm);
        QCOMPARE(QString::fromStdString(version.toStdString(true)), fileForm);
        // Both forms must parse back to the same version, including the shown form that left out a
        // zero patch.
        QCOMPARE(SoftwareVersion::fromString(shown), version);
        QCOMPARE(SoftwareVersion::fromString(fileForm), version);
    }

    // With equal numbers the order is DEBUG, BETA, RC, release, the reverse of their stage bytes,
    // so comparing the raw bytes would sort them wrongly. Each pair is tried both ways round, and
    // each entry against itself.
    void order()
    {
        const QStringList ascending = {"2.7",         "2.7.7 DEBUG0", "2.7.7 DEBUG5", "2.7.7 BETA1", "2.7.7 BETA2",
                                       "2.7.7 RC1",   "2.7.7",        "2.8 DEBUG1",   "2.8 BETA1",   "2.8 RC1",
                                       "2.8 RC5",     "2.8",          "2.8.1 DEBUG1", "2.8.1 BETA1", "3.0"};
        for (int i = 0; i < ascending.size(); ++i) {
            for (int j = 0; j < ascending.size(); ++j) {
                const SoftwareVersion a = SoftwareVersion::fromString(ascending.at(i));
                const SoftwareVersion b = SoftwareVersion::fromString(ascending.at(j));
                QVERIFY2((a < b) == (i < j), qPrintable(ascending.at(i) + " vs " + ascending.at(j)));
                QCOMPARE(a == b, i == j);
                QCOMPARE(a > b, i > j);
                QCOMPARE(a <= b, i <= j);
            }
        }
    }

    // The byte order is major, minor, patch, stage. The high-byte row catches bytes being treated
    // as signed.
    void bytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<SoftwareVersion>("version");
        QTest::newRow("release") << QByteArray::fromHex("02070700") << SoftwareVersion(2, 7, 7);
        QTest::newRow("RC3") << QByteArray::fromHex("02070743") << SoftwareVersion(2, 7, 7, 0x43);
        QTest::newRow("DEBUG with high bytes") << QByteArray::fromHex("fffefdc1") << SoftwareVersion(255, 254, 253, 0xC1);
    }
    void bytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(SoftwareVersion, version);
        QCOMPARE(version.toByteArray(), bytes);
        QCOMPARE(SoftwareVersion::fromByteArray(bytes), version);
    }

    // Stage byte 0x05 has the release kind with number 5. A release carries no stage number, so
    // the result equals plain 1.0.0.
    void releaseWithStageNumberReadsAsRelease()
    {
        QCOMPARE(SoftwareVersion::fromByteArray(QByteArray::fromHex("01000005")), SoftwareVersion(1, 0, 0));
    }

    // Missing trailing bytes count as zero, and an empty array gives the empty version instead of
    // an error.
    void shortByteArrayReadsZeros()
    {
        QCOMPARE(SoftwareVersion::fromByteArray(QByteArray::fromHex("0102")), SoftwareVersion(1, 2, 0));
        QVERIFY(SoftwareVersion::fromByteArray(QByteArray()).isEmpty());
    }

    void travelsInVariants()
    {
        // The lookup by name comes before fromValue, because fromValue registers the type by
        // itself.
        QVERIFY(QMetaType::type("SoftwareVersion") != QMetaType::UnknownType);
        const QVariant variant = QVariant::fromValue(SoftwareVersion(2, 7, 7));
        QCOMPARE(variant.value<SoftwareVersion>(), SoftwareVersion(2, 7, 7));
    }

    // These values also stand as bytes in the versionStamp test, so a new version or build number
    // has to be entered in both places.
    void runningVersion()
    {
        QCOMPARE(SoftwareVersion::current(), SoftwareVersion(2, 7, 7, 0));
        QCOMPARE(SoftwareVersion::current().toString(), QStringLiteral("2.7.7"));
        QCOMPARE(buildNumber(), QStringLiteral("25640"));
        QCOMPARE(buildDate(), QStringLiteral("Jun 15 2020"));
        QCOMPARE(buildTime(), QStringLiteral("13:20:09"));
    }
};

QTEST_GUILESS_MAIN(tst_SoftwareVersion)
#include "tst_softwareversion.moc"
