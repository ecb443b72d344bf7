/*
 * Checks the operations that make a schedule, list its occurrences in a window of dates, shift its
 * dates when the start moves, and add, remove and restore it in a location. The occurrence and
 * move tests work on a Schedule in memory, while the last test edits the open location and
 * compares snapshots of it. init() and cleanup() open and close that location around each test and
 * data row. A move and a removal each keep what they displaced in a record, and the same record
 * has to be used for the way back.
 */
#include "locationsnapshot.h"
#include "model/schedule.h"
#include "model/scheduleoperations.h"
#include "model/scheduleundodata.h"
#include "model/showdatabase.h"
#include "model/usagetracking.h"
#include "showtesthelpers.h"

#include <QtTest>

using namespace Vesk;
using ShowTest::edit;

namespace {

QDate d(int year, int month, int day)
{
    return QDate(year, month, day);
}

} // namespace

// Lets a recurrence be used as a test data column; it has to stand at global scope and before the
// first such use.
Q_DECLARE_METATYPE(Vesk::ScheduleRecurrence)

class tst_ScheduleOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void newScheduleStartsAndLasts();
    void occurrences_data();
    void occurrences();
    void movingTheStartMovesTheDatesAndBack_data();
    void movingTheStartMovesTheDatesAndBack();
    void datesOnTheNewStartStay();
    void addRemoveRestoreKeepsThePlaylistBit();
};

void tst_ScheduleOperations::init()
{
    ShowTest::openLocation();
}

void tst_ScheduleOperations::cleanup()
{
    ShowTest::closeLocation();
}

// 5400 seconds are an hour and a half. The end is kept as a duration, and the new schedule neither
// repeats nor has a playlist.
void tst_ScheduleOperations::newScheduleStartsAndLasts()
{
    const auto schedule = VeskOperations::newSchedule(QDateTime(d(2026, 3, 1), QTime(20, 15), Qt::UTC), 5400);
    QCOMPARE(schedule->startDate(), d(2026, 3, 1));
    QCOMPARE(schedule->startTime(), QTime(20, 15));
    QCOMPARE(schedule->start().event, quint8(Schedule::ClockTime));
    QCOMPARE(schedule->endMode(), quint8(Schedule::Duration));
    QCOMPARE(schedule->durationSeconds(), 5400u);
    QCOMPARE(schedule->recurrence().kind, quint8(ScheduleRecurrence::None));
    QCOMPARE(schedule->playlistId(), Archive::NoObject);
}

// The window includes from and excludes to, while the until date is itself included.
void tst_ScheduleOperations::occurrences_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<ScheduleRecurrence>("recurrence");
    QTest::addColumn<QDate>("until");
    QTest::addColumn<QList<QDate>>("exceptions");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QList<QDate>>("dates");

    const QDate farUntil = d(2030, 1, 1);
    QTest::newRow("every 3 days, from the start")
        << d(2026, 3, 1) << ScheduleRecurrence::everyNDays(3) << farUntil << QList<QDate>() << d(2026, 3, 1)
        << d(2026, 3, 11) << QList<QDate>{d(2026, 3, 1), d(2026, 3, 4), d(2026, 3, 7), d(2026, 3, 10)};
    // Steps are counted from the start date, not from the window: 1, 4, 7, so the first date on or
    // after the 5th is the 7th.
    QTest::newRow("every 3 days, from the 5th")
        << d(2026, 3, 1) << ScheduleRecurrence::everyNDays(3) << farUntil << QList<QDate>() << d(2026, 3, 5)
        << d(2026, 3, 14) << QList<QDate>{d(2026, 3, 7), d(2026, 3, 10), d(2026, 3, 13)};
    // Months without a 31st are passed over, not moved to their last day.
    QTest::newRow("monthly on the 31st")
        << d(2026, 1, 31) << ScheduleRecurrence::monthlyOnDay(31) << farUntil << QList<QDate>() << d(2026, 1, 1)
        << d(2027, 1, 1)
        << QList<QDate>{d(2026, 1, 31), d(2026, 3, 31), d(2026, 5, 31), d(2026, 7, 31),
                        d(2026, 8, 31), d(2026, 10, 31), d(2026, 12, 31)};
    QList<QDate> thirtieths;
    for (int month = 1; month <= 12; ++month)
        if (month != 2)
            thirtieths << d(2026, month, 30);
    QTest::newRow("monthly on the 30th") << d(2026, 1, 1) << ScheduleRecurrence::monthlyOnDay(30) << farUntil
                                         << QList<QDate>() << d(2026, 1, 1) << d(2027, 1, 1) << thirtieths;
    QTest::newRow("monthly on the 5th, from mid-month")
        << d(2026, 1, 5) << ScheduleRecurrence::monthlyOnDay(5) << farUntil << QList<QDate>() << d(2026, 2, 10)
        << d(2026, 5, 1) << QList<QDate>{d(2026, 3, 5), d(2026, 4, 5)};
    // The next 29 February is in 2028; the years 2025 to 2027 give nothing rather than a
    // neighbouring day.
    QTest::newRow("yearly from 29 February")
        << d(2024, 2, 29) << ScheduleRecurrence::yearly() << farUntil << QList<QDate>() << d(2024, 3, 1)
        << d(2029, 1, 1) << QList<QDate>{d(2028, 2, 29)};
    QTest::newRow("yearly") << d(2024, 6, 1) << ScheduleRecurrence::yearly() << farUntil << QList<QDate>()
                            << d(2024, 1, 1) << d(2026, 6, 2) << QList<QDate>{d(2024, 6, 1), d(2025, 6, 1), d(2026, 6, 1)};
    // Bit 0 is Monday and bit 4 Friday. 2 March 2026 is a Monday, so the 2nd, 6th, 9th and 13th
    // match.
    QTest::newRow("weekly on Monday and Friday")
        << d(2026, 3, 2) << ScheduleRecurrence::weekly(0x01 | 0x10) << farUntil << QList<QDate>() << d(2026, 3, 1)
        << d(2026, 3, 14) << QList<QDate>{d(2026, 3, 2), d(2026, 3, 6), d(2026, 3, 9), d(2026, 3, 13)};
    // 0x40 is Sunday and 0x10 the last seven days of the month: 25 to 31 March hold the 29th, 24
    // to 30 April the 26th.
    QTest::newRow("monthly on the last Sunday")
        << d(2026, 1, 1) << ScheduleRecurrence::monthlyByWeekday(0x40, 0x10) << farUntil << QList<QDate>()
        << d(2026, 3, 1) << d(2026, 5, 1) << QList<QDate>{d(2026, 3, 29), d(2026, 4, 26)};
    QTest::newRow("an exception date removes only itself")
        << d(2026, 3, 1) << ScheduleRecurrence::everyNDays(1) << farUntil << QList<QDate>{d(2026, 3, 2)}
        << d(2026, 3, 1) << d(2026, 3, 4) << QList<QDate>{d(2026, 3, 1), d(2026, 3, 3)};
    QTest::newRow("to excludes an occurrence on it")
        << d(2026, 3, 1) << ScheduleRecurrence::everyNDays(2) << farUntil << QList<QDate>() << d(2026, 3, 1)
        << d(2026, 3, 5) << QList<QDate>{d(2026, 3, 1), d(2026, 3, 3)};
    QTest::newRow("until includes an occurrence on it")
        << d(2026, 3, 1) << ScheduleRecurrence::everyNDays(2) << d(2026, 3, 5) << QList<QDate>() << d(2026, 3, 1)
        << d(2026, 4, 1) << QList<QDate>{d(2026, 3, 1), d(2026, 3, 3), d(2026, 3, 5)};
    // The window opens a year after the start. With no until date only its end stops the series,
    // so the Mondays 1, 8 and 15 March 2027 are found.
    QTest::newRow("no until date runs to the window's end")
        << d(2026, 3, 1) << ScheduleRecurrence::weekly(0x01) << QDate() << QList<QDate>() << d(2027, 3, 1)
        << d(2027, 3, 16) << QList<QDate>{d(2027, 3, 1), d(2027, 3, 8), d(2027, 3, 15)};
    // A step of 0 days would not advance, so a recurrence that is not valid gives an empty list.
    QTest::newRow("not valid: every 0 days") << d(2026, 3, 1) << ScheduleRecurrence::everyNDays(0) << farUntil
                                            << QList<QDate>() << d(2026, 3, 1) << d(2026, 4, 1) << QList<QDate>();
    // The window's excluded end falls on the start date, so even the first occurrence lies
    // outside.
    QTest::newRow("window before the start") << d(2026, 3, 1) << ScheduleRecurrence::everyNDays(1) << farUntil
                                             << QList<QDate>() << d(2026, 1, 1) << d(2026, 3, 1) << QList<QDate>();
    // A schedule that does not repeat gives no dates here, not even its own start date inside the
    // window.
    QTest::newRow("no recurrence") << d(2026, 3, 1) << ScheduleRecurrence() << farUntil << QList<QDate>()
                                   << d(2026, 3, 1) << d(2026, 4, 1) << QList<QDate>();
}

void tst_ScheduleOperations::occurrences()
{
    QFETCH(QDate, start);
    QFETCH(ScheduleRecurrence, recurrence);
    QFETCH(QDate, until);
    QFETCH(QList<QDate>, exceptions);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QList<QDate>, dates);
    Schedule schedule;
    schedule.setStartDate(start);
    schedule.setStartTime(QTime(12, 0));
    // The recurrence goes in before the until date, because setRecurrence() fills in an until date
    // where none is set. The other way round, the row without an until date would run with 2 March
    // 2026 and find nothing in its window.
    schedule.setRecurrence(recurrence);
    schedule.setUntilDate(until);
    schedule.setExceptionDates(std::set<QDate>(exceptions.begin(), exceptions.end()));
    QCOMPARE(VeskOperations::scheduleOccurrences(schedule, from, to), dates);
}

void tst_ScheduleOperations::movingTheStartMovesTheDatesAndBack_data()
{
    QTest::addColumn<QTime>("endTime");
    QTest::addColumn<QDate>("movedEndDate");
    // The start moves to 10 March at 20:00.
    QTest::newRow("end after the start's time: same day") << QTime(22, 0) << d(2026, 3, 10);
    QTest::newRow("end not after the start's time: next day") << QTime(6, 0) << d(2026, 3, 11);
}

// The end on 2 March and the until date of 5 March both lie before the new start on 10 March. The
// end moves to the first moment after the start that keeps its time of day: 22:00 fits on the
// 10th, 6:00 only on the 11th. The until date becomes the day after the start.
void tst_ScheduleOperations::movingTheStartMovesTheDatesAndBack()
{
    QFETCH(QTime, endTime);
    QFETCH(QDate, movedEndDate);
    Schedule schedule;
    schedule.setStartDate(d(2026, 3, 1));
    schedule.setStartTime(QTime(20, 0));
    schedule.setEndMode(Schedule::FixedEnd);
    schedule.setFixedEnd(QDateTime(d(2026, 3, 2), endTime, Qt::UTC));
    schedule.setRecurrence(ScheduleRecurrence::everyNDays(1));
    schedule.setUntilDate(d(2026, 3, 5));
    VeskOperations::ScheduleDateMove record;

    schedule.setStartDate(d(2026, 3, 10));
    VeskOperations::moveScheduleDates(schedule, record);
    QCOMPARE(schedule.fixedEnd(), QDateTime(movedEndDate, endTime, Qt::UTC));
    QCOMPARE(schedule.untilDate(), d(2026, 3, 11));
    QCOMPARE(record.savedEnd, d(2026, 3, 2));
    QCOMPARE(record.savedUntil, d(2026, 3, 5));

    // Moving back with the filled record puts the saved dates back instead of working out new
    // ones, and empties the record.
    schedule.setStartDate(d(2026, 3, 1));
    VeskOperations::moveScheduleDates(schedule, record);
    QCOMPARE(schedule.fixedEnd(), QDateTime(d(2026, 3, 2), endTime, Qt::UTC));
    QCOMPARE(schedule.untilDate(), d(2026, 3, 5));
    QVERIFY(!record.savedEnd.isValid());
    QVERIFY(!record.savedUntil.isValid());
}

// Only dates the new start left behind move: an until date on the start date and an end at the
// start itself stay, and nothing is saved to put back.
void tst_ScheduleOperations::datesOnTheNewStartStay()
{
    Schedule schedule;
    schedule.setStartDate(d(2026, 3, 1));
    schedule.setStartTime(QTime(20, 0));
    schedule.setEndMode(Schedule::FixedEnd);
    schedule.setFixedEnd(QDateTime(d(2026, 3, 10), QTime(20, 0), Qt::UTC));
    schedule.setRecurrence(ScheduleRecurrence::everyNDays(1));
    schedule.setUntilDate(d(2026, 3, 10));
    VeskOperations::ScheduleDateMove record;

    schedule.setStartDate(d(2026, 3, 10));
    VeskOperations::moveScheduleDates(schedule, record);
    QCOMPARE(schedule.untilDate(), d(2026, 3, 10));
    QCOMPARE(schedule.fixedEnd(), QDateTime(d(2026, 3, 10), QTime(20, 0), Qt::UTC));
    QVERIFY(!record.savedUntil.isValid());
    QVERIFY(!record.savedEnd.isValid());
}

// Create, then delete and undo the delete twice over: each undo brings back the location as it
// was, the playlist's schedule bit included.
void tst_ScheduleOperations::addRemoveRestoreKeepsThePlaylistBit()
{
    VeskOperations::ScheduleUndoData record;
    edit([&] {
        const auto schedule = VeskOperations::newSchedule(QDateTime(d(2026, 3, 1), QTime(9, 0), Qt::UTC), 60);
        schedule->setPlaylistId(4);
        Archive::ObjectId id = Archive::NoObject;
        VeskOperations::addSchedule(schedule, id);
        record.objectId = qint32(id);
    });
    QVERIFY(VeskOperations::schedulesUsingPlaylist(4).test(quint32(record.objectId)));
    // Taken with the schedule in place, since each restore has to return to this state.
    const QStringList before = LocationSnapshot::take();
    for (int round = 0; round < 2; ++round) {
        edit([&] { record.remove(); });
        QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), 0);
        // The bit must go with the schedule, or the playlist would still count as used.
        QCOMPARE(VeskOperations::schedulesUsingPlaylist(4).count(), size_t(0));
        edit([&] { record.restore(); });
        // After a restore the record no longer keeps anything, and the second round shows that it
        // can be used again.
        QVERIFY(!record.kept);
        QCOMPARE(LocationSnapshot::take(), before);
    }
}

QTEST_GUILESS_MAIN(tst_ScheduleOperations)
#include "tst_scheduleoperations.moc"
