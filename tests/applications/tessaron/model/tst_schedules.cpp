/*
 * Checks when schedules start and end, how they repeat and how they are stored. Clock times are
 * compared with fixed values, and sun events mainly with the AstroClock table that standardEvent()
 * reads directly. For that the location has to agree in two places, the view state in the archive
 * and the clock itself, so setLocation() writes both and init() returns them to London before each
 * test and data row. The database made in initTestCase() lives for the whole run.
 */
#include "model/schedule.h"
#include "model/scheduletimes.h"
#include "model/scheduleviewstate.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"

#include "archive/archive.h"
#include "streamfiletesthelpers.h"
#include "streams/streamcontainers.h"
#include "testzone.h"
#include "values/astroclock.h"

#include <QtTest>

#include <cstdlib>

TEST_ZONE_RESERVE

using namespace Vesk;

namespace {

constexpr quint32 Sentinel = 0xC0FFEE;

// Wall-clock values are labelled UTC, so that adding seconds and comparing are not affected by the
// machine's zone or its summer time.
QDateTime wall(int y, int m, int d, int h, int min, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC);
}

// The event on date as the location computes it: the sun table of the following day, in
// standard time at GMT offset 0.
QDateTime standardEvent(AstroClock::Event event, const QDate &date)
{
    const QDate next = date.addDays(1);
    // Month and day count from zero: for 21 June the table of 22 June is asked for as
    // computeDay(5, 21). Its entry is in seconds after midnight and is then placed on 21 June.
    const qint32 seconds = AstroClock::instance().computeDay(next.month() - 1, next.day() - 1)[size_t(event)];
    return QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(seconds);
}

Schedule::AstroTime astro(quint8 event, qint32 offset = 0)
{
    Schedule::AstroTime time;
    time.event = event;
    time.offsetMinutes = offset;
    return time;
}

} // namespace

Q_DECLARE_METATYPE(Vesk::ScheduleRecurrence)

class tst_Schedules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutALocationTheClockAnswers();
    void initTestCase();
    void cleanupTestCase();
    void init();
    void clockTimeWithDuration();
    void automaticAndInvalidEnds();
    void astronomicalStartWithOffset();
    void astronomicalEndAfterAClockStart();
    void astronomicalStartWithFixedEnd();
    void polarNightHasNoOccurrence();
    void dstTransitions_data();
    void dstTransitions();
    void summerTimeMovesAstronomicalTimes_data();
    void summerTimeMovesAstronomicalTimes();
    void setRecurrenceGivesAnUntilDate();
    void recurrenceValidity_data();
    void recurrenceValidity();
    void recurrenceComparison();
    void weekdayMatches_data();
    void weekdayMatches();
    void singleOccurrenceStoresNoDates();
    void readsTheStoredLayout();
    void roundTrip_data();
    void roundTrip();

private:
    void setLocation(const LocationData &data);

    int m_db = -1;
    QScopedPointer<QTemporaryDir> m_dir;
};

void tst_Schedules::withoutALocationTheClockAnswers()
{
    // The zone set here stays in force until cleanupTestCase() restores it.
    TestZone::set("UTC0");
    // Degrees, minutes and seconds follow a leading flag, here 0 for north and 1 for west: 51
    // degrees 30 minutes north, 0 degrees 7 minutes west.
    AstroClock::instance().setLocation({0, 51, 30, 0}, {1, 0, 7, 0}, DateTime());
    QCOMPARE(astroEventTime(Schedule::Sunrise, QDate(2026, 6, 21)), wall(2026, 6, 21, 3, 43));
    QCOMPARE(astroClockEventTime(Schedule::NauticalDusk, QDate(2026, 6, 21)), wall(2026, 6, 21, 22, 23));
    // A number that is no event and a date that is not valid both give an invalid time.
    QVERIFY(!astroClockEventTime(7, QDate(2026, 6, 21)).isValid());
    QVERIFY(!astroClockEventTime(Schedule::Sunrise, QDate()).isValid());
}

// The framework calls this ahead of the test functions wherever it is declared, so the database
// exists when init() first stores a location.
void tst_Schedules::initTestCase()
{
    m_db = ShowDatabase::create();
    QCOMPARE(Archive::defaultDatabase(), m_db);
    // setLocation() edits the view state without creating it, so the fixed objects are made first.
    ShowDatabase::ensureFixedObjects(m_db);
}

void tst_Schedules::cleanupTestCase()
{
    Archive::deleteDatabase(m_db);
    TestZone::restore();
}

// London is set again each time because some tests leave another location or daylight saving rules
// behind.
void tst_Schedules::init()
{
    m_dir.reset(new QTemporaryDir);
    LocationData london;
    london.latitude = {0, 51, 30, 0};
    london.longitude = {1, 0, 7, 0};
    setLocation(london);
}

// The archive copy also carries the daylight saving settings, while the clock is given the
// coordinates alone. Changing one without the other could make astroEventTime() and
// standardEvent() disagree.
void tst_Schedules::setLocation(const LocationData &data)
{
    Archive::EditTransaction transaction(m_db);
    Archive::ObjectPtr<ScheduleViewState> state = Archive::editObject(ShowArray::UserInterfaceState, 2, m_db);
    state->setLocationData(data);
    transaction.commit();
    AstroClock::instance().setLocation(data.latitude, data.longitude, DateTime());
}

void tst_Schedules::clockTimeWithDuration()
{
    Schedule schedule;
    schedule.setStartDate(QDate(2026, 5, 4));
    schedule.setStartTime(QTime(20, 0));
    QCOMPARE(schedule.startDateTime(), wall(2026, 5, 4, 20, 0));
    // No duration was set, so this is the default of one hour: 20:00 gives 21:00.
    QCOMPARE(schedule.endDateTime(), wall(2026, 5, 4, 21, 0));
    // For clock times the first start and end are passed in, and both are moved to the date asked
    // for.
    const auto occurrence = schedule.occurrenceOn(QDate(2026, 7, 1), schedule.startDateTime(), schedule.endDateTime());
    QCOMPARE(occurrence.first, wall(2026, 7, 1, 20, 0));
    QCOMPARE(occurrence.second, wall(2026, 7, 1, 21, 0));
    // Past midnight.
    schedule.setDurationSeconds(5 * 3600);
    QCOMPARE(schedule.endDateTime(), wall(2026, 5, 5, 1, 0));
}

void tst_Schedules::automaticAndInvalidEnds()
{
    Schedule schedule;
    schedule.setStartDate(QDate(2026, 5, 4));
    schedule.setStartTime(QTime(8, 0));
    // The automatic end is half an hour after the start: 8:00 gives 8:30.
    schedule.setEndMode(Schedule::Automatic);
    QCOMPARE(schedule.endDateTime(), wall(2026, 5, 4, 8, 30));
    // The known end modes run from 0 to 3; an unknown one gives no end.
    schedule.setEndMode(4);
    QVERIFY(!schedule.endDateTime().isValid());
    schedule.setEndMode(Schedule::FixedEnd);
    schedule.setFixedEnd(wall(2026, 5, 4, 8, 0));
    QVERIFY(!schedule.endDateTime().isValid()); // not after the start
    schedule.setFixedEnd(wall(2026, 5, 6, 9, 0));
    QCOMPARE(schedule.endDateTime(), wall(2026, 5, 6, 9, 0));
    schedule.setEndMode(Schedule::Duration);
    // The end has to be later than the start, so a duration of 0 seconds is refused like the fixed
    // end at 8:00.
    schedule.setDurationSeconds(0);
    QVERIFY(!schedule.endDateTime().isValid());
}

void tst_Schedules::astronomicalStartWithOffset()
{
    Schedule schedule;
    schedule.setStartDate(QDate(2026, 6, 21));
    schedule.setStart(astro(Schedule::Sunset, -30));
    schedule.setDurationSeconds(7200);
    const QDateTime start = schedule.startDateTime();
    QCOMPARE(start, standardEvent(AstroClock::Sunset, QDate(2026, 6, 21)).addSecs(-1800));
    QCOMPARE(schedule.endDateTime(), start.addSecs(7200));
    // The December sunset is computed anew rather than moved from June; only the length of 7200
    // seconds is carried over.
    const auto occurrence = schedule.occurrenceOn(QDate(2026, 12, 21), start, schedule.endDateTime());
    QCOMPARE(occurrence.first, standardEvent(AstroClock::Sunset, QDate(2026, 12, 21)).addSecs(-1800));
    QCOMPARE(occurrence.second, occurrence.first.addSecs(7200));
}

// The end is the first such event after the start. For a start at 22:00 the sunset of 21 June plus
// ten minutes is already past, so that of 22 June counts; for 12:00 the same day's is used.
void tst_Schedules::astronomicalEndAfterAClockStart()
{
    Schedule schedule;
    schedule.setStartDate(QDate(2026, 6, 21));
    schedule.setStartTime(QTime(22, 0)); // after that day's sunset
    schedule.setEndMode(Schedule::AstronomicalEnd);
    schedule.setEnd(astro(Schedule::Sunset, 10));
    const QDateTime end = schedule.endDateTime();
    QCOMPARE(end, standardEvent(AstroClock::Sunset, QDate(2026, 6, 22)).addSecs(600));
    schedule.setStartTime(QTime(12, 0)); // before it
    QCOMPARE(schedule.endDateTime(), standardEvent(AstroClock::Sunset, QDate(2026, 6, 21)).addSecs(600));
    const auto occurrence = schedule.occurrenceOn(QDate(2026, 6, 30), schedule.startDateTime(), schedule.endDateTime());
    QCOMPARE(occurrence.first, wall(2026, 6, 30, 12, 0));
    QCOMPARE(occurrence.second, standardEvent(AstroClock::Sunset, QDate(2026, 6, 30)).addSecs(600));
}

// An astronomical start with a fixed end keeps the end's time of day, moved by the days.
void tst_Schedules::astronomicalStartWithFixedEnd()
{
    Schedule schedule;
    schedule.setStartDate(QDate(2026, 6, 21));
    schedule.setStart(astro(Schedule::Sunrise));
    schedule.setEndMode(Schedule::FixedEnd);
    schedule.setFixedEnd(wall(2026, 6, 21, 11, 0));
    // Three days on, the sunrise is computed for the 24th, while the 11:00 end only gains the
    // three days.
    const auto occurrence = schedule.occurrenceOn(QDate(2026, 6, 24), schedule.startDateTime(), schedule.endDateTime());
    QCOMPARE(occurrence.first, standardEvent(AstroClock::Sunrise, QDate(2026, 6, 24)));
    QCOMPARE(occurrence.second, wall(2026, 6, 24, 11, 0));
}

// At 70 degrees north the sun does not set on 21 June, so there is neither a sunset nor a civil
// dusk. Times built on them have to be invalid, and a schedule without a valid start has no valid
// end either.
void tst_Schedules::polarNightHasNoOccurrence()
{
    LocationData north;
    north.latitude = {0, 70, 0, 0};
    north.longitude = {0, 0, 0, 0};
    setLocation(north);
    Schedule schedule;
    schedule.setStartDate(QDate(2026, 6, 21));
    schedule.setStart(astro(Schedule::CivilDusk));
    QVERIFY(!schedule.startDateTime().isValid());
    QVERIFY(!schedule.endDateTime().isValid());
    QVERIFY(!astroEventTime(Schedule::Sunset, QDate()).isValid());
    QVERIFY(!astroEventTime(6, QDate(2026, 6, 21)).isValid());
    // A clock start with an astronomical end finds no end.
    schedule.setStart(astro(Schedule::ClockTime));
    schedule.setStartTime(QTime(10, 0));
    schedule.setEndMode(Schedule::AstronomicalEnd);
    schedule.setEnd(astro(Schedule::Sunset));
    QVERIFY(!schedule.endDateTime().isValid());
}

// Weekday 0 is Sunday and 5 Friday, unlike the recurrence masks, whose bit 0 is Monday. Day 0 asks
// for the last such weekday of the month, another number for the first one on or after that day.
void tst_Schedules::dstTransitions_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("weekday");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("reference");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("endRule");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("last Sunday of March, UTC") << 3 << 0 << 0 << 2 << 60 << 0 << false << wall(2026, 3, 29, 1, 0);
    // An end rule is met while summer time still runs, an hour ahead: 60 minutes are 1:00 UTC and
    // 2:00 on the clock.
    QTest::newRow("last Sunday of October, UTC, end") << 10 << 0 << 0 << 2 << 60 << 0 << true << wall(2026, 10, 25, 2, 0);
    QTest::newRow("UTC with an offset") << 3 << 0 << 0 << 2 << 60 << 60 << false << wall(2026, 3, 29, 2, 0);
    // 8 March 2026 is itself a Sunday and counts. With reference 0 the 120 minutes are taken as
    // they stand, and the offset of -300 is not applied.
    QTest::newRow("first Sunday on or after the 8th") << 3 << 0 << 8 << 0 << 120 << -300 << false << wall(2026, 3, 8, 2, 0);
    // With reference 1 an end at 180 minutes comes out at 2:00, an hour less, and the offset of
    // 600 does not enter.
    QTest::newRow("first Sunday of October, local end") << 10 << 0 << 1 << 1 << 180 << 600 << true << wall(2026, 10, 4, 2, 0);
    QTest::newRow("last Friday of a month") << 4 << 5 << 0 << 0 << 0 << 0 << false << wall(2026, 4, 24, 0, 0);
    QTest::newRow("day that does not exist") << 2 << 0 << 30 << 0 << 0 << 0 << false << QDateTime();
    QTest::newRow("month 13") << 13 << 0 << 1 << 0 << 0 << 0 << false << QDateTime();
    // No day has weekday 9, so the search for it must stop by itself; the expected result is the
    // given day, 8 March.
    QTest::newRow("weekday 9 ends") << 3 << 9 << 8 << 0 << 0 << 0 << false << wall(2026, 3, 8, 0, 0);
}

void tst_Schedules::dstTransitions()
{
    QFETCH(int, month);
    QFETCH(int, weekday);
    QFETCH(int, day);
    QFETCH(int, reference);
    QFETCH(int, minutes);
    QFETCH(int, offset);
    QFETCH(bool, endRule);
    QFETCH(QDateTime, expected);
    const DaylightSavingRule rule{quint8(month), quint8(weekday), quint8(day), quint8(reference), quint16(minutes)};
    QCOMPARE(dstTransition(rule, 2026, offset, endRule), expected);
}

void tst_Schedules::summerTimeMovesAstronomicalTimes_data()
{
    QTest::addColumn<bool>("southern");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("moved");
    QTest::newRow("northern summer") << false << QDate(2026, 6, 21) << true;
    QTest::newRow("northern winter") << false << QDate(2026, 12, 21) << false;
    QTest::newRow("southern January") << true << QDate(2026, 1, 15) << true;
    QTest::newRow("southern June") << true << QDate(2026, 6, 15) << false;
}

void tst_Schedules::summerTimeMovesAstronomicalTimes()
{
    QFETCH(bool, southern);
    QFETCH(QDate, date);
    QFETCH(bool, moved);
    LocationData data;
    data.latitude = {0, 51, 30, 0};
    data.longitude = {1, 0, 7, 0};
    data.daylightSaving = true;
    // Only the rules differ for the southern case; the coordinates stay London's. Summer time then
    // runs from the first Sunday of October to the last Sunday of March, so its start lies after
    // its end within a year, and 15 January has to count as inside.
    if (southern) {
        data.daylightSavingStart = {10, 0, 1, 2, 60};
        data.daylightSavingEnd = {3, 0, 0, 2, 60};
    } else {
        data.daylightSavingStart = {3, 0, 0, 2, 60};
        data.daylightSavingEnd = {10, 0, 0, 2, 60};
    }
    setLocation(data);
    const QDateTime standard = standardEvent(AstroClock::Sunset, date);
    QCOMPARE(astroEventTime(Schedule::Sunset, date), moved ? standard.addSecs(3600) : standard);
    // Without the flag nothing moves.
    data.daylightSaving = false;
    // The rules are still filled in, so the flag alone decides whether the hour is added.
    setLocation(data);
    QCOMPARE(astroEventTime(Schedule::Sunset, date), standard);
}

void tst_Schedules::setRecurrenceGivesAnUntilDate()
{
    Schedule schedule;
    schedule.setStartDate(QDate(2026, 5, 4));
    schedule.setRecurrence(ScheduleRecurrence::weekly(0x1));
    // Where no until date is set, a repeating schedule gets the day after its start: 5 May for 4
    // May.
    QCOMPARE(schedule.untilDate(), QDate(2026, 5, 5));
    schedule.setUntilDate(QDate(2026, 9, 1));
    schedule.setRecurrence(ScheduleRecurrence::monthlyOnDay(4));
    // An until date that is already set survives a change of recurrence.
    QCOMPARE(schedule.untilDate(), QDate(2026, 9, 1));
    QCOMPARE(schedule.recurrence().kind, quint8(ScheduleRecurrence::MonthlyOnDay));
    Schedule single;
    single.setStartDate(QDate(2026, 5, 4));
    single.setRecurrence(ScheduleRecurrence());
    QVERIFY(!single.untilDate().isValid());
}

void tst_Schedules::recurrenceValidity_data()
{
    QTest::addColumn<ScheduleRecurrence>("recurrence");
    QTest::addColumn<bool>("valid");
    QTest::newRow("every 0 days") << ScheduleRecurrence::everyNDays(0) << false;
    // 256 is 0x100, whose low byte is 0; a check of that byte alone would refuse it.
    QTest::newRow("every 256 days") << ScheduleRecurrence::everyNDays(256) << true;
    QTest::newRow("weekly without days") << ScheduleRecurrence::weekly(0) << false;
    QTest::newRow("weekly on Monday") << ScheduleRecurrence::weekly(1) << true;
    QTest::newRow("monthly by weekday without weeks") << ScheduleRecurrence::monthlyByWeekday(1, 0) << false;
    QTest::newRow("monthly by weekday without days") << ScheduleRecurrence::monthlyByWeekday(0, 1) << false;
    QTest::newRow("monthly by weekday") << ScheduleRecurrence::monthlyByWeekday(1, 1) << true;
    QTest::newRow("monthly on day 0") << ScheduleRecurrence::monthlyOnDay(0) << false;
    QTest::newRow("yearly") << ScheduleRecurrence::yearly() << true;
    QTest::newRow("none") << ScheduleRecurrence() << true;
    // An unknown kind counts as valid, so isValid() does not tell whether the kind is known.
    QTest::newRow("unknown kind") << ScheduleRecurrence{9, 0, 0} << true;
}

void tst_Schedules::recurrenceValidity()
{
    QFETCH(ScheduleRecurrence, recurrence);
    QFETCH(bool, valid);
    QCOMPARE(recurrence.isValid(), valid);
}

void tst_Schedules::recurrenceComparison()
{
    QVERIFY(ScheduleRecurrence::weekly(1) != ScheduleRecurrence::monthlyOnDay(1));
    QVERIFY(ScheduleRecurrence::everyNDays(2) != ScheduleRecurrence::everyNDays(3));
    // Only the fields a kind uses are compared: weekly ignores the 9 in the last field, and yearly
    // below ignores both.
    QVERIFY(!(ScheduleRecurrence::weekly(1) != ScheduleRecurrence{ScheduleRecurrence::Weekly, 1, 9}));
    QVERIFY(ScheduleRecurrence::monthlyByWeekday(1, 2) != ScheduleRecurrence::monthlyByWeekday(1, 3));
    QVERIFY(!(ScheduleRecurrence{ScheduleRecurrence::Yearly, 1, 2} != ScheduleRecurrence::yearly()));
    ScheduleRecurrence weekly = ScheduleRecurrence::weekly(1);
    QCOMPARE(weekly.setDay(0x7f), quint8(ScheduleRecurrence::Weekly));
    QCOMPARE(weekly.first, quint8(0x7f));
    ScheduleRecurrence monthly = ScheduleRecurrence::monthlyOnDay(5);
    // setDay() returns the kind in both cases. It replaced the weekly mask above, but leaves day 5
    // of a monthly recurrence as it was.
    QCOMPARE(monthly.setDay(9), quint8(ScheduleRecurrence::MonthlyOnDay));
    QCOMPARE(monthly.first, quint8(5));
}

// Mask bits run from Monday at 0 to Sunday at 6. In weeks, bits 0 to 3 stand for the first four
// groups of seven days and bit 4 for the last seven days of the month. Day 28 gives (28 - 1) / 7 =
// 3, hence 0x08.
void tst_Schedules::weekdayMatches_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<quint8>("mask");
    QTest::addColumn<quint8>("weeks");
    QTest::addColumn<bool>("weekday");
    QTest::addColumn<bool>("monthly");
    // 2026-05-04 is a Monday, 2026-05-31 a Sunday, 2026-05-25 a Monday in the last seven days.
    QTest::newRow("Monday in week 1") << QDate(2026, 5, 4) << quint8(0x01) << quint8(0x01) << true << true;
    QTest::newRow("Monday, week 2 asked") << QDate(2026, 5, 4) << quint8(0x01) << quint8(0x02) << true << false;
    QTest::newRow("Sunday bit 6") << QDate(2026, 5, 31) << quint8(0x40) << quint8(0x10) << true << true;
    // 0x3f is Monday to Saturday, so the Sunday fails although all the weeks are asked for.
    QTest::newRow("Sunday not in mask") << QDate(2026, 5, 31) << quint8(0x3f) << quint8(0x1f) << false << false;
    QTest::newRow("last seven days") << QDate(2026, 5, 25) << quint8(0x01) << quint8(0x10) << true << true;
    QTest::newRow("day 28 in week 4") << QDate(2026, 5, 28) << quint8(0x08) << quint8(0x08) << true << true;
    QTest::newRow("invalid date") << QDate() << quint8(0x7f) << quint8(0x1f) << false << false;
}

void tst_Schedules::weekdayMatches()
{
    QFETCH(QDate, date);
    QFETCH(quint8, mask);
    QFETCH(quint8, weeks);
    QFETCH(bool, weekday);
    QFETCH(bool, monthly);
    QCOMPARE(ScheduleRecurrence::matchesWeekday(date, mask), weekday);
    QCOMPARE(ScheduleRecurrence::matchesMonthlyWeekday(date, mask, weeks), monthly);
}

// Without a recurrence the until date and the exception dates are left out of the stream. The
// reader has to leave them out as well, or the sentinel would come back wrong.
void tst_Schedules::singleOccurrenceStoresNoDates()
{
    Schedule schedule;
    schedule.setStartDate(QDate(2026, 5, 4));
    schedule.setStartTime(QTime(9, 30));
    schedule.setUntilDate(QDate(2026, 6, 1));
    schedule.setExceptionDates({QDate(2026, 5, 10)});
    const QString file = m_dir->filePath(QStringLiteral("s.tolm"));
    StreamFileTest::writeThenRead<StreamFileTest::BinaryForm>(
        file,
        [&](OutStream &out) {
            out.writeObject(&schedule);
            out << Sentinel;
        },
        [&](BinaryInStream &in) {
            const auto back = in.readObjectAs<Schedule>();
            quint32 after = 0;
            in >> after;
            QCOMPARE(after, Sentinel);
            QVERIFY(!back->untilDate().isValid());
            QVERIFY(back->exceptionDates().empty());
            QCOMPARE(back->startTime(), QTime(9, 30));
        });
}

void tst_Schedules::readsTheStoredLayout()
{
    const auto schedule = StreamFileTest::readWrittenObject<Schedule>(
        m_dir->filePath(QStringLiteral("w.tolm")), 275, [](OutStream &out) {
            // The true announces an astronomical start: an event and an offset follow in place of
            // a clock time, so startTime() stays invalid.
            out << QDate(2026, 1, 2) << true << quint8(3) << qint32(-15);
            // End mode 2 is followed by its own event and offset; no duration or fixed end is
            // stored with it.
            out << quint8(2) << quint8(5) << qint32(20);
            out.writeOpeningTag(364, true);
            // Kind 2 is monthly by weekday; 0x41 selects Monday and Sunday, 0x10 the last seven
            // days.
            out << quint8(2) << quint8(0x41) << quint8(0x10);
            out.writeClosingTag(364);
            out << QDate(2026, 12, 31);
            out.writeOpeningTag(9, true);
            out << quint32(2) << QDate(2026, 3, 1) << QDate(2026, 4, 1);
            out.writeClosingTag(9);
            out << quint32(17);
        });
    QVERIFY(schedule);
    QCOMPARE(schedule->startDate(), QDate(2026, 1, 2));
    QCOMPARE(schedule->start().event, quint8(3));
    QCOMPARE(schedule->start().offsetMinutes, -15);
    QVERIFY(!schedule->startTime().isValid());
    QCOMPARE(schedule->endMode(), quint8(2));
    QCOMPARE(schedule->end().event, quint8(5));
    QCOMPARE(schedule->end().offsetMinutes, 20);
    QCOMPARE(schedule->recurrence(), ScheduleRecurrence::monthlyByWeekday(0x41, 0x10));
    QCOMPARE(schedule->untilDate(), QDate(2026, 12, 31));
    QCOMPARE(schedule->exceptionDates(), (std::set<QDate>{QDate(2026, 3, 1), QDate(2026, 4, 1)}));
    QCOMPARE(schedule->playlistId(), 17u);
}

void tst_Schedules::roundTrip_data()
{
    QTest::addColumn<bool>("text");
    QTest::addColumn<int>("endMode");
    QTest::addColumn<ScheduleRecurrence>("recurrence");
    QTest::newRow("binary, duration, every 300 days") << false << 0 << ScheduleRecurrence::everyNDays(300);
    QTest::newRow("text, fixed end, weekly") << true << 1 << ScheduleRecurrence::weekly(0x7f);
    QTest::newRow("binary, astronomical end, monthly on day") << false << 2 << ScheduleRecurrence::monthlyOnDay(31);
    QTest::newRow("text, automatic, yearly") << true << 3 << ScheduleRecurrence::yearly();
    QTest::newRow("text, astronomical end, by weekday") << true << 2 << ScheduleRecurrence::monthlyByWeekday(3, 9);
}

void tst_Schedules::roundTrip()
{
    QFETCH(bool, text);
    QFETCH(int, endMode);
    QFETCH(ScheduleRecurrence, recurrence);
    Schedule schedule;
    schedule.setStartDate(QDate(2026, 2, 28));
    // Odd end modes get an astronomical start and even ones a clock time, so the rows cover both
    // without a column for it.
    if (endMode % 2)
        schedule.setStart(astro(Schedule::NauticalDawn, -90));
    else
        schedule.setStartTime(QTime(23, 59, 58));
    schedule.setEndMode(quint8(endMode));
    // The values for three kinds of end are filled in, but after reading only those of the chosen
    // end mode are compared.
    schedule.setDurationSeconds(123456);
    schedule.setFixedEnd(wall(2026, 3, 1, 4, 5, 6));
    schedule.setEnd(astro(Schedule::CivilDusk, 45));
    // This has to follow the start date, from which the missing until date is derived: 28 February
    // 2026 gives 1 March, which the reader checks below.
    schedule.setRecurrence(recurrence);
    schedule.setExceptionDates({QDate(2026, 3, 3), QDate(2027, 1, 1)});
    schedule.setPlaylistId(199);
    auto write = [&](OutStream &out) {
        out.writeObject(&schedule);
        out << Sentinel;
    };
    auto read = [&](InStream &in) {
        const auto back = in.readObjectAs<Schedule>();
        quint32 after = 0;
        in >> after;
        QCOMPARE(after, Sentinel);
        QCOMPARE(back->startDate(), schedule.startDate());
        QCOMPARE(back->start().event, schedule.start().event);
        QCOMPARE(back->start().offsetMinutes, schedule.start().offsetMinutes);
        QCOMPARE(back->startTime(), schedule.startTime());
        QCOMPARE(back->endMode(), quint8(endMode));
        if (endMode == 0)
            QCOMPARE(back->durationSeconds(), 123456u);
        if (endMode == 1)
            QCOMPARE(back->fixedEnd(), schedule.fixedEnd());
        if (endMode == 2) {
            QCOMPARE(back->end().event, quint8(Schedule::CivilDusk));
            QCOMPARE(back->end().offsetMinutes, 45);
        }
        QCOMPARE(back->recurrence(), recurrence);
        QCOMPARE(back->untilDate(), QDate(2026, 3, 1));
        QCOMPARE(back->exceptionDates(), schedule.exceptionDates());
        QCOMPARE(back->playlistId(), 199u);
        const std::unique_ptr<Schedule> copy(back->clone());
        QCOMPARE(copy->exceptionDates(), schedule.exceptionDates());
    };
    const QString file = m_dir->filePath(text ? QStringLiteral("s.tolmt") : QStringLiteral("s.tolm"));
    StreamFileTest::writeThenReadIn(text, file, write, read);
}

QTEST_GUILESS_MAIN(tst_Schedules)
#include "tst_schedules.moc"
