/*
 * Table-driven checks of two ways to write a millisecond count as text: one with unit letters,
 * such as "1h 5s", and one with colons, such as "01:02:03.4". Each data function fills rows that
 * the test function of the same name fetches by column name, so names and types must agree in
 * both. The rows concentrate on rounding, dropped zero fields and the ends of the int range.
 */
#include "utils/durationformat.h"

#include <QtTest>

#include <climits>

class tst_DurationFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void durationText_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("expected");

        // 93784500 ms is one day (86400000), two hours (7200000), three minutes (180000) and 4500
        // ms, which one decimal writes as 4.5s.
        QTest::newRow("all fields") << 93784500 << 1 << "1d 2h 3m 4.5s";
        QTest::newRow("whole minute") << 60000 << 0 << "1m";
        QTest::newRow("zero") << 0 << 0 << "";
        QTest::newRow("below half a second") << 499 << 0 << "";
        QTest::newRow("half a second rounds up") << 500 << 0 << "1s";
        QTest::newRow("hundredths") << 1250 << 2 << "1.25s";
        QTest::newRow("trailing zero dropped") << 1200 << 2 << "1.2s";
        QTest::newRow("milliseconds") << 1234 << 3 << "1.234s";
        QTest::newRow("milliseconds with inner zero") << 1005 << 3 << "1.005s";
        QTest::newRow("milliseconds trailing zeros") << 1050 << 3 << "1.05s";
        // 1.96 s rounds to 2.0 at one decimal, and the trailing zero goes together with the point.
        QTest::newRow("tenths round") << 1960 << 1 << "2s";
        QTest::newRow("fraction only") << 250 << 2 << "0.25s";
        QTest::newRow("hours and seconds, no minutes") << 3605000 << 0 << "1h 5s";
        QTest::newRow("whole day") << 86400000 << 0 << "1d";
        // The remainder after 31 minutes is 23647 ms, which rounds up to 24s here; the next row
        // keeps it exact with three decimals.
        QTest::newRow("largest value") << INT_MAX << 0 << "24d 20h 31m 24s";
        QTest::newRow("largest value at millisecond precision") << INT_MAX << 3 << "24d 20h 31m 23.647s";
        QTest::newRow("negative is zero") << -5000 << 0 << "";
        QTest::newRow("precision above range is milliseconds") << 1234 << 9 << "1.234s";
    }

    void durationText()
    {
        QFETCH(int, ms);
        QFETCH(int, precision);
        QFETCH(QString, expected);
        QCOMPARE(::durationText(ms, precision), expected);
    }

    void formatDuration_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<uint>("n");
        QTest::addColumn<bool>("frames");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("expected");

        QTest::newRow("full with tenths") << 3723400 << 1u << false << false << "01:02:03.4";
        QTest::newRow("compact minutes") << 63000 << 0u << false << true << "1:03";
        // Half a second at 25 frames is 12.5 frames, rounded up to 13.
        QTest::newRow("frames at 25") << 1500 << 25u << true << false << "00:00:01.13";
        QTest::newRow("zero full") << 0 << 0u << false << false << "00:00:00";
        QTest::newRow("zero compact") << 0 << 0u << false << true << "0";
        QTest::newRow("five digits writes no fraction") << 1234 << 5u << false << false << "00:00:01";
        QTest::newRow("hundredths") << 61230 << 2u << false << false << "00:01:01.23";
        QTest::newRow("milliseconds with zeros") << 1005 << 3u << false << false << "00:00:01.005";
        QTest::newRow("compact hours") << 3723000 << 0u << false << true << "1:02:03";
        QTest::newRow("compact seconds only") << 7000 << 2u << false << true << "7.00";
        QTest::newRow("many hours") << 360000000 << 0u << false << false << "100:00:00";
        QTest::newRow("frames at 30") << 2999 << 30u << true << false << "00:00:02.29";
        // 999 ms is 24.975 frames. Rounding would give 25, which is not a frame number within a
        // second, so the result stays at 24.
        QTest::newRow("last frame never rounds to the frame rate") << 999 << 25u << true << false
                                                                  << "00:00:00.24";
        QTest::newRow("negative") << -63000 << 0u << false << true << "-1:03";
        // The magnitude of INT_MIN does not fit in an int, so plain negation would overflow. The
        // 648 ms left over are cut off, not rounded up.
        QTest::newRow("most negative") << INT_MIN << 0u << false << false << "-596:31:23";
    }

    void formatDuration()
    {
        QFETCH(int, ms);
        QFETCH(uint, n);
        QFETCH(bool, frames);
        QFETCH(bool, compact);
        QFETCH(QString, expected);
        // The leading :: is needed because the slot has the same name as the function under test
        // and would hide it.
        QCOMPARE(::formatDuration(ms, n, frames, compact), expected);
    }
};

QTEST_APPLESS_MAIN(tst_DurationFormat)
#include "tst_durationformat.moc"
