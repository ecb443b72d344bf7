// The report's file name from the record's outside texts: only [a-z0-9._-] is left, whatever the
// name holds, and the fixed tail ".cdp" always ends it.
#include "crash_reporter/crashreportdata.h"

#include <QtTest>

// Runs odd product names through CrashReport::fileName and compares the whole result, so a stray
// character in any part of the name shows. The version and the dump path are the same for each
// row, which is why the rows share one tail and differ only in front of it.
class tst_CrashReportData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportNames_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("expected");
        const QString tail = QStringLiteral("_2.7.7_crash_report_0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9.cdp");
        QTest::newRow("plain") << QStringLiteral("Velmora Tessaron") << QStringLiteral("velmora_tessaron") + tail;
        // Half of a surrogate pair has no valid UTF-8 form, so it must vanish and leave its
        // neighbours joined.
        QTest::newRow("lone high surrogate") << QStringLiteral("Ab") + QChar(0xd800) + QStringLiteral("c")
                                             << QStringLiteral("abc") + tail;
        QTest::newRow("lone low surrogate at the end") << QStringLiteral("Ab") + QChar(0xdc00) << QStringLiteral("ab") + tail;
        QTest::newRow("letter outside the basic plane")
            << QStringLiteral("A") + QString::fromUcs4(U"\U0001D400") + QStringLiteral("B") << QStringLiteral("ab") + tail;
        // Its lower case is "i" and a combining dot: lowercased first, an "i" would appear.
        QTest::newRow("capital I with dot") << QStringLiteral("X") + QChar(0x130) + QStringLiteral("Y")
                                            << QStringLiteral("xy") + tail;
        QTest::newRow("controls") << QStringLiteral("A\tB\nC\x01" "D\x7f") << QStringLiteral("abcd") + tail;
        // The separators go but the dots stay, as a dot is among the allowed characters.
        QTest::newRow("path characters") << QStringLiteral("../a/b\\c:d") << QStringLiteral("..abcd") + tail;
        // Both characters are dropped, so the name begins with the tail's underscore and is still
        // not empty.
        QTest::newRow("nothing left") << QString(QChar(0xd83d)) + QChar(0x130) << QStringLiteral("") + tail;
    }

    void reportNames()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, expected);
        CrashIdentity identity;
        identity.present = true;
        identity.fullName = fullName;
        // The fourth number is 0 and does not show: the tail reads 2.7.7.
        identity.version = SoftwareVersion(2, 7, 7, 0);
        const QString name = CrashReport::fileName(identity, QStringLiteral("/tmp/x/0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9.dmp"));
        QCOMPARE(name, expected);
        QVERIFY(name.endsWith(QStringLiteral(".cdp")));
    }
};

// Strings are all that is handled here, so a QCoreApplication without a display is enough.
QTEST_GUILESS_MAIN(tst_CrashReportData)
#include "tst_crashreportdata.moc"
