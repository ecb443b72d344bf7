/*
 * Tests the clock that turns a place and a date into sunrise, sunset and the civil and nautical
 * twilights, from its constant tables up to the finished local times. Tables and computeDay are
 * compared as fixed-point numbers and seconds of the UTC day, the getters as DateTime records in
 * the current zone. That zone is shared by the whole process, so init resets it before each test,
 * and a test that needs another one sets it before building a date.
 */
#include "values/astroclock.h"
#include "values/astroclocktables.h"

#include "geocoordtesthelpers.h"
#include "testzone.h"

#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <ctime>

TEST_ZONE_RESERVE

namespace {

// POSIX zone strings count the offset westwards: CET-1 is one hour ahead of UTC.
void setZone(const char *posixZone)
{
    TestZone::set(posixZone);
}

// 12:00 local time of a date, as the schedules ask.
DateTime noon(int year, int month, int day)
{
    // The weekday is passed as 0 because toTime ignores it; fromTime then fills in the right one.
    // Both use the current zone, so it must be set first.
    DateTime date(0, 0, 12, 0, quint8(day - 1), quint8(month - 1), quint8(year - 2000));
    return DateTime::fromTime(date.toTime());
}

// Cuts the seconds off: 13439 s gives 03:43. Negative times, before midnight UTC, would not print
// as a clock time.
QString hhmm(qint32 seconds)
{
    if (seconds == AstroClock::NoEvent)
        return QStringLiteral("--");
    return QStringLiteral("%1:%2").arg(seconds / 3600, 2, 10, QLatin1Char('0')).arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'));
}

} // namespace

Q_DECLARE_METATYPE(GeoCoord)

class tst_AstroClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanupTestCase();
    void sunTableRows_data();
    void sunTableRows();
    void missingDaysRepeatTheFollowingDays();
    void arcCosTable();
    void workedExamples_data();
    void workedExamples();
    void polarDayHasNoEvents();
    void positionInFixedPoint();
    void gettersGiveLocalDateTimes();
    void sameDayOfAnotherYearIsRecomputed();
    void eventsOfTheLocalDateFarEastOfGreenwich_data();
    void eventsOfTheLocalDateFarEastOfGreenwich();
    void dateTimeRecord();
    void unsetDateFillsTheCacheUntilARealOne();
};

// Runs before each test function and each data row, so a zone set by one case does not reach the
// next.
void tst_AstroClock::init()
{
    setZone("UTC0");
}

void tst_AstroClock::cleanupTestCase()
{
    TestZone::restore();
}

// All three numbers are 16.16 fixed point: the equation of time in minutes, then cosine and
// tangent of the sun's declination. For 3 November 1072513 / 65536 is about 16.37 minutes; for 21
// June 28430 / 65536 is about 0.434, the tangent of 23.45 degrees.
void tst_AstroClock::sunTableRows_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<qint32>("equation");
    QTest::addColumn<qint32>("cosine");
    QTest::addColumn<qint32>("tangent");
    QTest::newRow("1 January") << 1 << 1 << -190327 << 60300 << -27897;
    QTest::newRow("21 March") << 3 << 21 << -514987 << 65535 << -75;
    QTest::newRow("21 June") << 6 << 21 << -87047 << 60122 << 28430;
    QTest::newRow("23 September") << 9 << 23 << 500825 << 65535 << 284;
    QTest::newRow("3 November") << 11 << 3 << 1072513 << 63352 << -17352;
    QTest::newRow("21 December") << 12 << 21 << 142247 << 60136 << -28386;
}

// The table comes from the standard formulas truncated to 16.16; a value that lies a hair
// below a whole unit may come out one unit lower than a rounded reference.
void tst_AstroClock::sunTableRows()
{
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(qint32, equation);
    QFETCH(qint32, cosine);
    QFETCH(qint32, tangent);
    const qint32 *row = AstroTables::sunTable[month - 1][day - 1];
    QCOMPARE(row[0], equation);
    QVERIFY2(std::abs(row[1] - cosine) <= 1, qPrintable(QString::number(row[1])));
    QCOMPARE(row[2], tangent);
}

// Days that a month lacks carry on into the next one, so 30 February holds the row of 2 March and
// a lookup by month and day needs no month length. 29 February holds the row of 1 March even in
// leap years.
void tst_AstroClock::missingDaysRepeatTheFollowingDays()
{
    auto same = [](int m1, int d1, int m2, int d2) {
        const qint32 *a = AstroTables::sunTable[m1 - 1][d1 - 1];
        const qint32 *b = AstroTables::sunTable[m2 - 1][d2 - 1];
        return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
    };
    QVERIFY(same(2, 29, 3, 1));
    QVERIFY(same(2, 30, 3, 2));
    QVERIFY(same(2, 31, 3, 3));
    QVERIFY(same(4, 31, 5, 1));
    QVERIFY(same(6, 31, 7, 1));
    QVERIFY(same(9, 31, 10, 1));
    QVERIFY(same(11, 31, 12, 1));
    QVERIFY(!same(1, 31, 2, 1));
}

// Index i stands for the cosine i / 511 - 1, from -1 at index 0 to 1 at 1022, and the entries are
// degrees in 16.16. 90 * 65536 is 5898240; the stored value is one unit less.
void tst_AstroClock::arcCosTable()
{
    QCOMPARE(AstroTables::arcCosTable[0], 11796479);
    QCOMPARE(AstroTables::arcCosTable[511], 5898239);
    QCOMPARE(AstroTables::arcCosTable[1022], 0);
    for (int i = 0; i < AstroTables::ArcCosEntries; ++i) {
        const double exact = std::acos(i / 511.0 - 1.0) * 180.0 / M_PI * 65536.0;
        QVERIFY2(std::abs(AstroTables::arcCosTable[i] - exact) <= 1.0, qPrintable(QString::number(i)));
        if (i > 0)
            QVERIFY(AstroTables::arcCosTable[i] < AstroTables::arcCosTable[i - 1]);
    }
}

// A first argument of 1 in coord makes the angle negative, south or west. The expected times are
// UTC. Halfway between 03:43 and 20:21 is 12:02, which fits the inputs: 1.3 minutes from the
// equation of time on 21 June and half a minute from 7 minutes of arc west.
void tst_AstroClock::workedExamples_data()
{
    QTest::addColumn<GeoCoord>("latitude");
    QTest::addColumn<GeoCoord>("longitude");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QStringList>("times"); // nautical dawn, civil dawn, sunrise, sunset, civil dusk, nautical dusk
    QTest::newRow("London, 21 June") << coord(0, 51, 30) << coord(1, 0, 7) << 6 << 21
                                     << QStringList{"01:40", "02:55", "03:43", "20:21", "21:09", "22:23"};
    QTest::newRow("London, 21 December") << coord(0, 51, 30) << coord(1, 0, 7) << 12 << 21
                                         << QStringList{"06:40", "07:23", "08:03", "15:53", "16:34", "17:17"};
}

void tst_AstroClock::workedExamples()
{
    QFETCH(GeoCoord, latitude);
    QFETCH(GeoCoord, longitude);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QStringList, times);
    AstroClock clock;
    clock.setLocation(latitude, longitude, noon(2026, month, day));
    const auto r = clock.computeDay(month - 1, day - 1);
    const QStringList got = {hhmm(r[AstroClock::NauticalDawn]), hhmm(r[AstroClock::CivilDawn]),
                             hhmm(r[AstroClock::Sunrise]),      hhmm(r[AstroClock::Sunset]),
                             hhmm(r[AstroClock::CivilDusk]),    hhmm(r[AstroClock::NauticalDusk])};
    QCOMPARE(got, times);
}

// At 70 degrees north the June sun does not set, so there is no twilight either. The raw results
// are then NoEvent and the getters return an invalid DateTime, which a caller must test for before
// using its fields.
void tst_AstroClock::polarDayHasNoEvents()
{
    AstroClock clock;
    clock.setLocation(coord(0, 70, 0), coord(0, 0, 0), noon(2026, 6, 21));
    for (qint32 result : clock.computeDay(5, 20))
        QCOMPARE(result, AstroClock::NoEvent);
    const DateTime date = noon(2026, 6, 21);
    QVERIFY(!clock.sunrise(date).isValid());
    QVERIFY(!clock.sunset(date).isValid());
    QVERIFY(!clock.civilDawn(date).isValid());
    QVERIFY(!clock.civilDusk(date).isValid());
    QVERIFY(!clock.nauticalDawn(date).isValid());
    QVERIFY(!clock.nauticalDusk(date).isValid());

    // The equator on 21 March; Sydney on 1 January, where sunrise is the evening before in UTC.
    clock.setLocation(coord(0, 0, 0), coord(0, 0, 0), noon(2026, 3, 21));
    const auto equator = clock.computeDay(2, 20);
    QCOMPARE(hhmm(equator[AstroClock::Sunrise]), QStringLiteral("06:05"));
    QCOMPARE(hhmm(equator[AstroClock::Sunset]), QStringLiteral("18:11"));
    clock.setLocation(coord(1, 33, 52), coord(0, 151, 12), noon(2026, 1, 1));
    // -18780 s is 5 h 13 min before midnight UTC, so 18:47 on 31 December; computeDay does not
    // wrap it into the day.
    QCOMPARE(clock.computeDay(0, 0)[AstroClock::Sunrise], -18780);
    // No answer at the pole itself.
    clock.setLocation(coord(0, 90, 0), coord(0, 0, 0), noon(2026, 6, 21));
    for (qint32 result : clock.computeDay(5, 20))
        QCOMPARE(result, AstroClock::NoEvent);
}

void tst_AstroClock::positionInFixedPoint()
{
    AstroClock clock;
    clock.setLocation(coord(1, 33, 52, 30), coord(1, 151, 12, 36), DateTime());
    // Single precision throughout: the comparison is exact and the casts cut off the fraction, so
    // double could land on a neighbouring unit.
    const float degrees = -(33.0f + 52.0f / 60.0f + 30.0f / 3600.0f);
    QCOMPARE(clock.cosLatitude(), qint32(std::cos(degrees * 0.017453292f) * 65536.0f));
    QCOMPARE(clock.tanLatitude(), qint32(std::tan(degrees * 0.017453292f) * 65536.0f));
    // Each part is cut off on its own: 655 + 13107 + 9895936 = 9909698, then the sign.
    QCOMPARE(clock.longitude(), -((36 * 65536) / 3600 + (12 * 65536) / 60 + 151 * 65536));
}

void tst_AstroClock::gettersGiveLocalDateTimes()
{
    setZone("CET-1CEST,M3.5.0,M10.5.0/3");
    AstroClock clock;
    clock.setLocation(coord(0, 51, 30), coord(1, 0, 7), noon(2026, 6, 21));
    const DateTime sunrise = clock.sunrise(noon(2026, 6, 21));
    QVERIFY(sunrise.isValid());
    // 03:43 UTC is 05:43 in summer time.
    QCOMPARE(sunrise.hour, quint8(5));
    QCOMPARE(sunrise.minute, quint8(43));
    QCOMPARE(sunrise.dayIndex, quint8(20));
    QCOMPARE(sunrise.monthIndex, quint8(5));
    QCOMPARE(sunrise.yearOffset, quint8(26));
    QCOMPARE(sunrise.weekday, quint8(0)); // a Sunday
    QCOMPARE(clock.nauticalDusk(noon(2026, 6, 21)).hour, quint8(0)); // 22:23 UTC: after midnight
    // 15:53 UTC plus one hour in winter; the date is not the one given to setLocation, so another
    // day has to be worked out.
    QCOMPARE(clock.sunset(noon(2026, 12, 21)).hour, quint8(16));
}

// Asked for the same day of another year, the clock must not hand out last year's record.
void tst_AstroClock::sameDayOfAnotherYearIsRecomputed()
{
    AstroClock clock;
    clock.setLocation(coord(0, 51, 30), coord(1, 0, 7), noon(2026, 6, 21));
    QCOMPARE(clock.sunrise(noon(2026, 6, 21)).yearOffset, quint8(26));
    // computeDay takes no year, so a cache that compared month and day alone would still look
    // current here.
    const DateTime next = clock.sunrise(noon(2027, 6, 21));
    QCOMPARE(next.yearOffset, quint8(27));
    QCOMPARE(next.dayIndex, quint8(20));
}

// Auckland and Tonga share an offset on opposite sides of the 180th meridian, so the sign of the
// longitude cannot settle the date. In the Line Islands noon on 1 March is 22:00 UTC on 28
// February, so a slip of one day would show in the month as well.
void tst_AstroClock::eventsOfTheLocalDateFarEastOfGreenwich_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<GeoCoord>("latitude");
    QTest::addColumn<GeoCoord>("longitude");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::newRow("Auckland in summer time, UTC+13") << QByteArray("NZST-12NZDT,M9.5.0,M4.1.0/3") << coord(1, 36, 51)
                                                    << coord(0, 174, 46) << 1 << 15;
    QTest::newRow("Tonga, UTC+13 west of the date line") << QByteArray("TOT-13") << coord(1, 21, 8) << coord(1, 175, 12)
                                                         << 6 << 21;
    QTest::newRow("Line Islands, UTC+14") << QByteArray("LINT-14") << coord(0, 1, 52) << coord(1, 157, 24) << 3 << 1;
    QTest::newRow("London") << QByteArray("GMT0BST,M3.5.0/1,M10.5.0") << coord(0, 51, 30) << coord(1, 0, 7) << 6 << 21;
}

// At UTC+13 noon local is 23:00 UTC of the day before; the events still belong to the local
// date asked for, whichever side of the date line the place lies.
void tst_AstroClock::eventsOfTheLocalDateFarEastOfGreenwich()
{
    QFETCH(QByteArray, zone);
    QFETCH(GeoCoord, latitude);
    QFETCH(GeoCoord, longitude);
    QFETCH(int, month);
    QFETCH(int, day);
    setZone(zone.constData());
    AstroClock clock;
    clock.setLocation(latitude, longitude, noon(2026, month, day));
    const DateTime sunrise = clock.sunrise(noon(2026, month, day));
    const DateTime sunset = clock.sunset(noon(2026, month, day));
    QVERIFY(sunrise.isValid());
    QVERIFY(sunset.isValid());
    QCOMPARE(int(sunrise.dayIndex), day - 1);
    QCOMPARE(int(sunrise.monthIndex), month - 1);
    QCOMPARE(int(sunset.dayIndex), day - 1);
    // A shift of some hours could leave the date right; these wide limits catch it.
    QVERIFY2(sunrise.hour >= 3 && sunrise.hour <= 8, qPrintable(QString::number(sunrise.hour)));
    QVERIFY2(sunset.hour >= 17 && sunset.hour <= 22, qPrintable(QString::number(sunset.hour)));
}

void tst_AstroClock::dateTimeRecord()
{
    QVERIFY(!DateTime().isValid());
    // 1 January 2026 is a Thursday, number 4, yet 3 passes: isValid does not compare the weekday
    // with the date.
    const DateTime valid(0, 30, 12, 3, 0, 0, 26);
    QVERIFY(valid.isValid());
    DateTime badWeekday = valid;
    badWeekday.weekday = 7;
    QVERIFY(!badWeekday.isValid());

    const qint64 instant = 1782043200; // 2026-06-21 12:00:00 UTC
    const DateTime local = DateTime::fromTime(instant);
    QCOMPARE(local, DateTime(0, 0, 12, 0, 20, 5, 26));
    QCOMPARE(local.toTime(), instant);
    DateTime otherWeekday = local;
    otherWeekday.weekday = 4;
    QCOMPARE(otherWeekday.toTime(), instant);
}

// After an unset date the clock has no usable day to hand out. The first real date must replace
// it, here giving 08:03 as in the London example.
void tst_AstroClock::unsetDateFillsTheCacheUntilARealOne()
{
    AstroClock clock;
    clock.setLocation(coord(0, 51, 30), coord(1, 0, 7), DateTime());
    const DateTime sunrise = clock.sunrise(noon(2026, 12, 21));
    QCOMPARE(sunrise.dayIndex, quint8(20));
    QCOMPARE(sunrise.monthIndex, quint8(11));
    QCOMPARE(sunrise.hour, quint8(8));
    QCOMPARE(sunrise.minute, quint8(3));
    QCOMPARE(&AstroClock::instance(), &AstroClock::instance());
}

QTEST_GUILESS_MAIN(tst_AstroClock)
#include "tst_astroclock.moc"
