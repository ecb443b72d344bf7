/*
 * Checks which occurrences a ScheduleModel holds for a range of days, how it orders and counts
 * them, and whether a change is announced as itemsChanged or as minorChange. A test stores
 * schedules and playlists in the location that init() opened, gives a model its range and compares
 * the items it then holds. Later changes are handed to the model directly, with the object before
 * and after, and signal spies count what it emits. The date-times have the UTC spec and stand for
 * wall-clock times, so the computer's own zone must not matter. Some tests also set state shared
 * by the process, the zone and the astronomical clock, and cleanup() puts the zone back.
 */
#include "schedules/schedulemodel.h"

#include "model/delayplayaction.h"
#include "model/playlist.h"
#include "model/playlistoperations.h"
#include "model/schedule.h"
#include "model/scheduleoperations.h"
#include "model/scheduleviewstate.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "../model/showtesthelpers.h"
#include "testzone.h"

#include "lx_objects/locationdata.h"

#include "archive/objectaccess.h"
#include "values/astroclock.h"

#include <QSignalSpy>
#include <QtTest>

#include <set>

using namespace Vesk;

TEST_ZONE_RESERVE

namespace {

// The year is fixed at 2024, in which 3 June is a Monday; the weekday masks and day indexes in the
// tests build on that. Dates of other years are written out as a QDateTime where they are needed.
QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute), Qt::UTC);
}

// The plain values of a schedule, kept as an aggregate so that a test can write them in one brace
// list in this order. An empty {} for the recurrence makes a one-off schedule. The duration is in
// seconds.
struct Spec
{
    QDateTime start;
    quint32 duration = 3600;
    ScheduleRecurrence recurrence;
    // Read for a repeating schedule alone. A null date there makes an open series, as
    // makeSchedule() passes it on even when it is null.
    QDate until;
    std::set<QDate> exceptions;
};

// Builds the schedule without storing it, so the result serves both addSchedule(), which stores it
// in an edit, and a preview, which must stay out of the archive. The until date has to be set
// after the recurrence, or the recurrence setter would replace it.
Archive::ObjectPtr<Schedule> makeSchedule(const Spec &spec)
{
    Archive::ObjectPtr<Schedule> s = VeskOperations::newSchedule(spec.start, spec.duration);
    if (spec.recurrence.kind != ScheduleRecurrence::None) {
        s->setRecurrence(spec.recurrence);
        // The setter gives a repeating series an until date; an open series has none.
        s->setUntilDate(spec.until);
    }
    s->setExceptionDates(spec.exceptions);
    return s;
}

// Stores the schedule in one edit and returns the id that VeskOperations::addSchedule() writes
// through its reference argument. A negative playlist stands for none. The end mode is a fixed
// duration unless the test asks for Schedule::Automatic, where the length comes from the playlist
// instead of spec.duration.
Archive::ObjectId addSchedule(const Spec &spec, qint32 playlist = -1, quint8 endMode = Schedule::Duration)
{
    Archive::ObjectId id = Archive::NoObject;
    ShowTest::edit([&] {
        Archive::ObjectPtr<Schedule> s = makeSchedule(spec);
        s->setPlaylistId(playlist < 0 ? Archive::NoObject : Archive::ObjectId(playlist));
        s->setEndMode(endMode);
        VeskOperations::addSchedule(s, id);
    });
    return id;
}

// Makes a playlist whose playing time comes from one delay action in the main part. The delay is
// in milliseconds while schedule durations are in seconds: 20000 here is 20 seconds there. The
// number is claimed in the same edit that adds the playlist, so the two are committed together.
qint32 addPlaylist(quint32 number, qint32 delayMs)
{
    Archive::ObjectId id = Archive::NoObject;
    ShowTest::edit([&] {
        Archive::ObjectPtr<Playlist> p(new Playlist);
        p->setNumber(number);
        DelayPlayAction delay;
        delay.setDelay(delayMs);
        p->insertAction(delay, Playlist::Main, quint32(-1));
        VeskOperations::claimNumber(ShowArray::Playlist, number, false);
        id = VeskOperations::addPlaylist(p).first;
    });
    return qint32(id);
}

// Commits f on the stored playlist and returns the change the application would hand on.
TypedArrayChange<Playlist> editPlaylist(qint32 id, const std::function<void(Playlist &)> &f)
{
    // This has to be fetched ahead of the edit. Fetched afterwards, both halves of the change
    // would show the edited playlist and the model could not tell what differs.
    const Archive::ObjectPtr<Playlist> before = Archive::findObject(ShowArray::Playlist, Archive::ObjectId(id), 0);
    ShowTest::edit([&] { f(*Archive::ObjectPtr<Playlist>(Archive::editObject(ShowArray::Playlist, Archive::ObjectId(id), 0))); });
    TypedArrayChange<Playlist> change;
    change.changed.emplace_back(Archive::findObject(ShowArray::Playlist, Archive::ObjectId(id), 0), before);
    return change;
}

// A copy of the item values the tests compare. Since it holds no reference into the model, a list
// of these stays usable when the model is changed or refilled.
struct Seen
{
    QDateTime start;
    qint32 duration;
    qint32 dayIndex;
    bool recurring;
    quint32 id;
    qint32 overlaps;
};

// Keeps the model's own iteration order, so comparing by index also checks how the model sorts its
// items.
QList<Seen> items(const ScheduleModel &model)
{
    QList<Seen> seen;
    for (const ScheduleModel::Item &item : model)
        seen.append({item.start, item.duration, item.dayIndex, item.isRecurringInstance, item.scheduleId,
                     item.overlapCount});
    return seen;
}

// Everything a view reads of the items, in time order.
QStringList describe(const ScheduleModel &model)
{
    QStringList lines;
    for (const ScheduleModel::Item &item : model) {
        // An occurrence becomes one line such as "5 2024-06-04T09:00:00Z +7200 day 1 overlaps 0
        // first". Comparing two such lists makes a failure name the first index that differs, with
        // both texts readable. A value left out here would go unchecked in
        // smallStepsKeepEveryOccurrence().
        lines.append(QStringLiteral("%1 %2 +%3 day %4 overlaps %5 %6")
                         .arg(item.scheduleId)
                         .arg(item.start.toString(Qt::ISODate))
                         .arg(item.duration)
                         .arg(item.dayIndex)
                         .arg(item.overlapCount)
                         .arg(item.isRecurringInstance ? QStringLiteral("recurring") : QStringLiteral("first")));
    }
    return lines;
}

} // namespace

// Lets a Spec be a column of a test data table, which stores its values as meta types. The macro
// specialises a template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Spec)

class tst_ScheduleModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void acrossTheClockChanges_data();
    void acrossTheClockChanges();
    void occurrences_data();
    void occurrences();
    void dayIndexOfAStart_data();
    void dayIndexOfAStart();
    void equalStartsOrderLongerFirstThenById();
    void overlapCounts();
    void previewItemsNeitherCountNorAreCounted();
    void automaticEndFollowsThePlaylist();
    void openSeriesIsNeverComplete();
    void sameRangeTwiceSignalsOnce();
    void renameWithoutAutomaticScheduleIsMinor();
    void playlistReassignmentIsMinor();
    void smallStepsKeepEveryOccurrence_data();
    void smallStepsKeepEveryOccurrence();
    void astronomicalAutomaticEndKeepsItsLength();
    void movedOutOfRangeRemovesTheItems();
    void summerTimeMovesASunriseStart();
    void constructorLeavesTheLocationsClock();
};

// Qt Test calls this before each data row as well as before each plain test, so schedules added by
// one row are gone for the next.
void tst_ScheduleModel::init()
{
    ShowTest::openLocation();
}

// Runs also when a failed comparison has made the test return early. That is why the zone is
// restored here: a test that set it and then failed would otherwise pass its zone on to the next
// one.
void tst_ScheduleModel::cleanup()
{
    ShowTest::closeLocation();
    TestZone::restore();
}

// The day is counted from the "from" date, and the recurring flag is false just for the occurrence
// on which the series itself begins.
void tst_ScheduleModel::occurrences_data()
{
    QTest::addColumn<Spec>("spec");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QList<QDateTime>>("starts");
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<QList<bool>>("recurring");

    // The days 3 to 6 June less the exception on the 5th leave 3, 4 and 6 June, with day indexes
    // 0, 1 and 3. The until date itself still has an occurrence.
    QTest::newRow("daily with an until date and an exception")
        << Spec{at(6, 3, 10), 3600, ScheduleRecurrence::everyNDays(1), QDate(2024, 6, 6), {QDate(2024, 6, 5)}}
        << QDate(2024, 6, 3) << QDate(2024, 6, 9) << QList<QDateTime>{at(6, 3, 10), at(6, 4, 10), at(6, 6, 10)}
        << QList<int>{0, 1, 3} << QList<bool>{false, true, true};
    // The lowest bit of the mask is Monday: 0x15 is binary 10101, so bits 0, 2 and 4 give Monday,
    // Wednesday and Friday. The range is the second week of the series, hence no item is its first
    // occurrence.
    QTest::newRow("weekly on Monday, Wednesday and Friday")
        << Spec{at(6, 3, 18), 3600, ScheduleRecurrence::weekly(0x15), QDate(2024, 6, 30), {}} << QDate(2024, 6, 10)
        << QDate(2024, 6, 16) << QList<QDateTime>{at(6, 10, 18), at(6, 12, 18), at(6, 14, 18)}
        << QList<int>{0, 2, 4} << QList<bool>{true, true, true};
    // The night of 2 June runs from 22:00 to 02:00 on the 3rd and so reaches into the range, with
    // day index -1. The night of 1 June has ended at 02:00 on the 2nd and must not appear, which
    // also makes each item a recurring one.
    QTest::newRow("overnight occurrence of the day before the range")
        << Spec{at(6, 1, 22), 4 * 3600, ScheduleRecurrence::everyNDays(1), QDate(2024, 6, 4), {}}
        << QDate(2024, 6, 3) << QDate(2024, 6, 9) << QList<QDateTime>{at(6, 2, 22), at(6, 3, 22), at(6, 4, 22)}
        << QList<int>{-1, 0, 1} << QList<bool>{true, true, true};
    QTest::newRow("weekly series without an until date a year on")
        << Spec{at(6, 3, 9), 3600, ScheduleRecurrence::weekly(0x01), QDate(), {}} << QDate(2025, 6, 2)
        << QDate(2025, 6, 8) << QList<QDateTime>{QDateTime(QDate(2025, 6, 2), QTime(9, 0), Qt::UTC)} << QList<int>{0}
        << QList<bool>{true};
}

void tst_ScheduleModel::occurrences()
{
    QFETCH(Spec, spec);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QList<QDateTime>, starts);
    QFETCH(QList<int>, days);
    QFETCH(QList<bool>, recurring);
    addSchedule(spec);
    ScheduleModel model;
    model.setDateRange(from, to);
    const QList<Seen> seen = items(model);
    // Comes before the loop because a failure returns from the test; the loop can then index the
    // expected lists by the position in seen.
    QCOMPARE(seen.size(), starts.size());
    for (int i = 0; i < seen.size(); ++i) {
        QCOMPARE(seen[i].start, starts[i]);
        QCOMPARE(seen[i].dayIndex, days[i]);
        QCOMPARE(seen[i].recurring, recurring[i]);
    }
}

// The offsets are seconds from the range start and pin down the rounding of negative differences.
// Half an hour before must give -1, where plain integer division of -1800 by 86400 gives 0. A
// whole day before is exactly -1 and must not slip to -2.
void tst_ScheduleModel::dayIndexOfAStart_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<int>("day");
    QTest::newRow("half an hour before") << qint64(-1800) << -1;
    QTest::newRow("a whole day before") << qint64(-86400) << -1;
    QTest::newRow("a day after") << qint64(86400) << 1;
}

void tst_ScheduleModel::dayIndexOfAStart()
{
    QFETCH(qint64, offset);
    QFETCH(int, day);
    // Long enough to reach into the range from the day before.
    addSchedule({at(6, 3, 0).addSecs(offset), 2 * 86400, {}, {}, {}});
    ScheduleModel model;
    // With the offset of -86400 the two-day schedule runs from 2 June 00:00 to 4 June 00:00, so
    // its second half still lies in the range and the model has to keep it.
    model.setDateRange(QDate(2024, 6, 3), QDate(2024, 6, 9));
    QCOMPARE(model.size(), std::size_t(1));
    QCOMPARE(model.begin()->dayIndex, day);
}

// The short schedule is stored first, so an order by id or by insertion alone would put it in
// front. The model has to sort it last: at the same start the longer item leads, and between the
// two equal hours the one stored earlier does.
void tst_ScheduleModel::equalStartsOrderLongerFirstThenById()
{
    const Archive::ObjectId shortOne = addSchedule({at(6, 4, 10), 600, {}, {}, {}});
    const Archive::ObjectId first = addSchedule({at(6, 4, 10), 3600, {}, {}, {}});
    const Archive::ObjectId second = addSchedule({at(6, 4, 10), 3600, {}, {}, {}});
    ScheduleModel model;
    model.setDateRange(QDate(2024, 6, 3), QDate(2024, 6, 9));
    const QList<Seen> seen = items(model);
    QCOMPARE(seen.size(), 3);
    QCOMPARE(seen[0].id, quint32(first));
    QCOMPARE(seen[1].id, quint32(second));
    QCOMPARE(seen[2].id, quint32(shortOne));
}

// The items run 10 to 13, 11 to 14 and 12 to 15 o'clock. An item counts the ones before it in
// order that it overlaps, which gives 0, 1 and 2.
void tst_ScheduleModel::overlapCounts()
{
    const Archive::ObjectId a = addSchedule({at(6, 4, 10), 3 * 3600, {}, {}, {}});
    addSchedule({at(6, 4, 11), 3 * 3600, {}, {}, {}});
    addSchedule({at(6, 4, 12), 3 * 3600, {}, {}, {}});
    ScheduleModel model;
    model.setOverlapLayout(true);
    model.setDateRange(QDate(2024, 6, 3), QDate(2024, 6, 9));
    QList<qint32> counts;
    for (const Seen &s : items(model))
        counts << s.overlaps;
    QCOMPARE(counts, (QList<qint32>{0, 1, 2}));
    // With the first item gone the other two must be counted again: the 11:00 item goes from 1 to
    // 0 and the 12:00 item from 2 to 1. Counts left over from before the removal would fail here.
    QVERIFY(model.removeScheduleItems(a));
    counts.clear();
    for (const Seen &s : items(model))
        counts << s.overlaps;
    QCOMPARE(counts, (QList<qint32>{0, 1}));
}

// The preview runs from 09:00 to 17:00, around stored items of 10:00 to 13:00 and 14:00 to 15:00
// that do not touch each other. If it were counted, both stored items would show an overlap
// instead of 0.
void tst_ScheduleModel::previewItemsNeitherCountNorAreCounted()
{
    addSchedule({at(6, 4, 10), 3 * 3600, {}, {}, {}});
    addSchedule({at(6, 4, 14), 3600, {}, {}, {}});
    ScheduleModel model;
    model.setOverlapLayout(true);
    model.setDateRange(QDate(2024, 6, 3), QDate(2024, 6, 9));
    // A preview over both stored items, starting between them in time.
    Archive::ObjectPtr<Schedule> copy = makeSchedule({at(6, 4, 9), 8 * 3600, {}, {}, {}});
    copy->setObjectId(Archive::NoObject);
    QSignalSpy changed(&model, &ScheduleModel::itemsChanged);
    model.setPreviewSchedule(copy);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.size(), std::size_t(3));
    for (const Seen &s : items(model))
        QCOMPARE(s.overlaps, 0);
    model.clearPreview();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(model.size(), std::size_t(2));
    // Clearing when no preview is set must stay silent, so the count remains at the 2 from setting
    // and clearing.
    model.clearPreview();
    QCOMPARE(changed.count(), 2);
}

// The stored duration of 3600 seconds must have no effect with an automatic end. A playlist of 20
// seconds gives items of 60, as one minute is the shortest length; after the delay becomes 600000
// milliseconds the length is the playlist's own, a little over 600 seconds.
void tst_ScheduleModel::automaticEndFollowsThePlaylist()
{
    const qint32 playlist = addPlaylist(1, 20000);
    addSchedule({at(6, 4, 10), 3600, ScheduleRecurrence::everyNDays(1), QDate(2024, 6, 5), {}}, playlist,
                Schedule::Automatic);
    ScheduleModel model;
    model.setDateRange(QDate(2024, 6, 3), QDate(2024, 6, 9));
    QCOMPARE(model.size(), std::size_t(2));
    for (const Seen &s : items(model))
        QCOMPARE(s.duration, 60);
    const TypedArrayChange<Playlist> change = editPlaylist(playlist, [](Playlist &p) {
        DelayPlayAction longer;
        longer.setDelay(600000);
        p.replaceAction(p.order().front(), longer);
    });
    // Created after the edit, so that the one signal it counts comes from the change handed to
    // onPlaylistArrayChange().
    QSignalSpy changed(&model, &ScheduleModel::itemsChanged);
    model.onPlaylistArrayChange(change);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.size(), std::size_t(2));
    // The playing time counts the fade too.
    const qint32 length =
        VeskOperations::playlistLength(*Archive::ObjectPtr<Playlist>(Archive::findObject(ShowArray::Playlist, Archive::ObjectId(playlist), 0)));
    QVERIFY(length >= 600 && length < 610);
    for (const Seen &s : items(model))
        QCOMPARE(s.duration, length);
}

// Stepping on from a range that covers its start must still find the later occurrences.
void tst_ScheduleModel::openSeriesIsNeverComplete()
{
    // 5 June 2024 is a Wednesday and 0x04 is the bit of Wednesday. A year on, the week from 2 June
    // 2025 has its Wednesday on the 4th, which is the start expected below.
    const Archive::ObjectId id = addSchedule({at(6, 5, 9), 3600, ScheduleRecurrence::weekly(0x04), QDate(), {}});
    ScheduleModel model;
    model.setDateRange(QDate(2024, 6, 3), QDate(2024, 6, 9));
    QCOMPARE(model.size(), std::size_t(1));
    // The range contains the start of the series, but without an until date more occurrences
    // always follow. Reported as complete, the series could be passed over when the range moves
    // on.
    QVERIFY(!model.isComplete(id));
    model.setDateRange(QDate(2025, 6, 2), QDate(2025, 6, 8));
    QCOMPARE(model.size(), std::size_t(1));
    QCOMPARE(model.begin()->start, QDateTime(QDate(2025, 6, 4), QTime(9, 0), Qt::UTC));
}

// The show holds no schedules here, so the first call signals for the new range alone, without any
// item having changed.
void tst_ScheduleModel::sameRangeTwiceSignalsOnce()
{
    ScheduleModel model;
    QSignalSpy changed(&model, &ScheduleModel::itemsChanged);
    model.setDateRange(QDate(2024, 6, 3), QDate(2024, 6, 9));
    model.setDateRange(QDate(2024, 6, 3), QDate(2024, 6, 9));
    QCOMPARE(changed.count(), 1);
}

// A schedule of fixed duration keeps its place and length whatever its playlist is called, so the
// views need no new layout. The name must still be the new one when it is read through the item.
void tst_ScheduleModel::renameWithoutAutomaticScheduleIsMinor()
{
    const qint32 playlist = addPlaylist(1, 20000);
    addSchedule({at(6, 4, 10), 3600, {}, {}, {}}, playlist);
    ScheduleModel model;
    model.setDateRange(QDate(2024, 6, 3), QDate(2024, 6, 9));
    QSignalSpy changed(&model, &ScheduleModel::itemsChanged);
    QSignalSpy minor(&model, &ScheduleModel::minorChange);
    model.onPlaylistArrayChange(editPlaylist(playlist, [](Playlist &p) { p.setName(QStringLiteral("Evening")); }));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(minor.count(), 1);
    QCOMPARE(model.begin()->playlistName(), QStringLiteral("Evening"));
}

// The changed copy is given to the model and not stored, so the new playlist id can only have come
// from the change itself.
void tst_ScheduleModel::playlistReassignmentIsMinor()
{
    const qint32 first = addPlaylist(1, 20000);
    const qint32 second = addPlaylist(2, 20000);
    const Archive::ObjectId id = addSchedule({at(6, 4, 10), 3600, {}, {}, {}}, first);
    ScheduleModel model;
    model.setDateRange(QDate(2024, 6, 3), QDate(2024, 6, 9));
    const Archive::ObjectPtr<Schedule> before = Archive::findObject(ShowArray::Schedule, id, 0);
    Archive::ObjectPtr<Schedule> after(before->clone());
    // The clone is given the stored id explicitly, because it stands for the same schedule after
    // the edit and the model finds its items by that id.
    after->setObjectId(id);
    after->setPlaylistId(Archive::ObjectId(second));
    QSignalSpy changed(&model, &ScheduleModel::itemsChanged);
    QSignalSpy minor(&model, &ScheduleModel::minorChange);
    model.onScheduleArrayChange({{id, after, before}});
    QCOMPARE(changed.count(), 0);
    QCOMPARE(minor.count(), 1);
    QCOMPARE(model.begin()->playlistId, second);
}

// A week moved a day or a few at a time, forward and back, holds what a model new to each range
// holds: items that left come back, and a series that began before the week keeps its dates.
void tst_ScheduleModel::smallStepsKeepEveryOccurrence_data()
{
    QTest::addColumn<bool>("overlapLayout");
    QTest::newRow("grid") << false;
    QTest::newRow("columns") << true;
}

// The stepped model carries items over from one range to the next, while the fresh one is filled
// from nothing for the same week. Their lines from describe() must agree after each step,
// including day index and overlap count, which both depend on the range.
void tst_ScheduleModel::smallStepsKeepEveryOccurrence()
{
    QFETCH(bool, overlapLayout);
    // A daily series from May, an until-bounded weekly one, one-offs, one of them overnight.
    addSchedule({at(5, 20, 10), 5400, ScheduleRecurrence::everyNDays(1), QDate(2024, 7, 31), {QDate(2024, 6, 7)}});
    // The mask 0x05 is Monday and Wednesday, while the series is given a Tuesday as its start. The
    // until date of 14 June falls inside the weeks stepped through, so the series ends within some
    // of them.
    addSchedule({at(6, 4, 9), 7200, ScheduleRecurrence::weekly(0x05), QDate(2024, 6, 14), {}});
    addSchedule({at(6, 6, 10, 30), 3600, {}, {}, {}});
    addSchedule({at(6, 9, 22), 8 * 3600, {}, {}, {}});
    // At 03:00 this lies before the 04:00 at which the weeks here begin. The occurrence of 12 June
    // therefore belongs to the last hour of the week from 5 June 04:00 to 12 June 04:00.
    addSchedule({at(6, 12, 3), 1800, ScheduleRecurrence::everyNDays(2), QDate(), {}});
    // Overnight every night: each week begins inside the night before it.
    addSchedule({at(5, 25, 22), 8 * 3600, ScheduleRecurrence::everyNDays(1), QDate(2024, 7, 31), {}});
    ScheduleModel model;
    model.setOverlapLayout(overlapLayout);
    QDateTime start = at(6, 3, 4);
    // The week starts in turn on 4, 5, 7, 8, 11, 10, 8, 7, 4, 3, 9, 3 and 2 June. From the last
    // one, 2 June 04:00, the check after the loop goes back a day and on 18 hours to 1 June 22:00,
    // the night that ends at 06:00 on the 2nd.
    const int steps[] = {1, 1, 2, 1, 3, -1, -2, -1, -3, -1, 6, -6, -1};
    for (const int step : steps) {
        start = start.addDays(step);
        model.setRange(start, start.addDays(7));
        ScheduleModel fresh;
        fresh.setOverlapLayout(overlapLayout);
        fresh.setRange(start, start.addDays(7));
        // Guards the comparison after it, which two empty models would pass as well.
        QVERIFY(fresh.size() > 0);
        QCOMPARE(describe(model), describe(fresh));
    }
    // The night before the last week reaches into it.
    QCOMPARE(model.begin()->start, start.addDays(-1).addSecs(18 * 3600));
}

// The length of an automatic end is the playlist's on every day, also where the start moves
// with the sun.
void tst_ScheduleModel::astronomicalAutomaticEndKeepsItsLength()
{
    const qint32 playlist = addPlaylist(1, 300000);
    Archive::ObjectId id = Archive::NoObject;
    ShowTest::edit([&] {
        Archive::ObjectPtr<Schedule> s =
            makeSchedule({at(6, 1, 0), 3600, ScheduleRecurrence::everyNDays(1), QDate(2024, 8, 31), {}});
        s->setStart({Schedule::Sunset, -30});
        s->setEndMode(Schedule::Automatic);
        s->setPlaylistId(Archive::ObjectId(playlist));
        VeskOperations::addSchedule(s, id);
    });
    // The same lower limit of 60 seconds as the model applies. The playlist of 300 seconds is
    // above it, which the next check confirms, so the items must show the playing time and not the
    // limit.
    const qint32 length = std::max<qint32>(60, VeskOperations::playlistLength(*Archive::ObjectPtr<Playlist>(
                                                   Archive::findObject(ShowArray::Playlist, Archive::ObjectId(playlist), 0))));
    QVERIFY(length >= 300);
    LocationData data;
    data.latitude = {0, 59, 55, 0};
    data.longitude = {0, 10, 45, 0};
    // The location goes into the stored view state as well as into the model below, so that both
    // sources give the same place for the sunset.
    ShowTest::edit([&] {
        Archive::ObjectPtr<ScheduleViewState> state =
            Archive::editObject(ShowArray::UserInterfaceState, FixedObject::ScheduleViewState, 0);
        state->setLocationData(data);
    });
    ScheduleModel model;
    model.setOverlapLayout(true);
    model.setLocation(data);
    // A failed check inside a lambda returns from the lambda alone. The test therefore asks
    // currentTestFailed() after these calls, or it would carry on with the next range.
    const auto check = [&] {
        QVERIFY(model.size() >= 7);
        QSet<QTime> starts;
        for (const ScheduleModel::Item &item : model) {
            QCOMPARE(item.scheduleId, quint32(id));
            QCOMPARE(item.duration, length);
            starts.insert(item.start.time());
        }
        // The sun sets at another minute each day.
        QVERIFY(starts.size() > 1);
    };
    model.setDateRange(QDate(2024, 6, 1), QDate(2024, 6, 9));
    check();
    if (QTest::currentTestFailed())
        return;
    // Overlaps the range before it by the days from 5 to 9 June, so items that are kept and items
    // that are new must end up with the same length.
    model.setDateRange(QDate(2024, 6, 5), QDate(2024, 6, 13));
    check();
    if (QTest::currentTestFailed())
        return;
    // Giving the model the same location again must not bring back the stored duration of 3600
    // seconds.
    model.setLocation(data);
    check();
    if (QTest::currentTestFailed())
        return;
    model.setDateRange(QDate(2024, 8, 20), QDate(2024, 8, 28));
    check();
}

// The one occurrence lies in the first range, so the schedule counts as complete. Moving its start
// to 1 July must take the item out with a single signal, although the range itself has not
// changed.
void tst_ScheduleModel::movedOutOfRangeRemovesTheItems()
{
    const Archive::ObjectId id = addSchedule({at(6, 4, 10), 3600, {}, {}, {}});
    ScheduleModel model;
    model.setDateRange(QDate(2024, 6, 3), QDate(2024, 6, 9));
    QVERIFY(model.isComplete(id));
    const Archive::ObjectPtr<Schedule> before = Archive::findObject(ShowArray::Schedule, id, 0);
    Archive::ObjectPtr<Schedule> after(before->clone());
    after->setObjectId(id);
    after->setStartDate(QDate(2024, 7, 1));
    QSignalSpy changed(&model, &ScheduleModel::itemsChanged);
    model.onScheduleArrayChange({{id, after, before}});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.size(), std::size_t(0));
    // The next range away from it clears the bit too.
    addSchedule({at(6, 20, 10), 3600, {}, {}, {}});
    model.setDateRange(QDate(2024, 6, 17), QDate(2024, 6, 23));
    QVERIFY(!model.isComplete(id));
}

void tst_ScheduleModel::summerTimeMovesASunriseStart()
{
    // A zone without clock changes for the computer, so that the hour found below can only come
    // from the daylight saving data of the location.
    TestZone::set("UTC0");
    Spec spec{at(3, 25, 0), 3600, ScheduleRecurrence::everyNDays(1), QDate(2024, 4, 5), {}};
    Archive::ObjectId id = Archive::NoObject;
    ShowTest::edit([&] {
        Archive::ObjectPtr<Schedule> s = makeSchedule(spec);
        s->setStart({Schedule::Sunrise, 0});
        VeskOperations::addSchedule(s, id);
    });
    LocationData data;
    data.latitude = {0, 51, 30, 0};
    data.longitude = {1, 0, 7, 0};
    ScheduleModel model;
    model.setDateRange(QDate(2024, 3, 25), QDate(2024, 3, 31));
    // Gives a null date-time when no item starts on that day. The seconds to or from a null
    // date-time are 0, which is far from a day's 86400, so a missing item fails the checks below.
    const auto startOn = [&](int day) {
        for (const ScheduleModel::Item &item : model) {
            if (item.start.date() == QDate(2024, 3, day))
                return item.start;
        }
        return QDateTime();
    };
    // Reads data by reference, so the second call stores and applies the location with the
    // daylight saving added after the first.
    const auto setState = [&] {
        ShowTest::edit([&] {
            Archive::ObjectPtr<ScheduleViewState> state = Archive::editObject(ShowArray::UserInterfaceState,
                                                                              FixedObject::ScheduleViewState, 0);
            state->setLocationData(data);
        });
        model.setLocation(data);
    };
    setState();
    // Without daylight saving two sunrises in a row are a day apart to within five minutes. With
    // it the clock goes forward on 31 March, and the same sunrise is read an hour later: 86400 +
    // 3600 seconds, to the same tolerance.
    const qint64 plain = startOn(30).secsTo(startOn(31));
    QVERIFY2(qAbs(plain - 86400) < 300, qPrintable(QString::number(plain)));
    data.daylightSaving = true;
    data.daylightSavingStart = {3, 0, 0, 1, 120};
    data.daylightSavingEnd = {10, 0, 0, 1, 180};
    QSignalSpy changed(&model, &ScheduleModel::itemsChanged);
    setState();
    QCOMPARE(changed.count(), 1);
    const qint64 summer = startOn(30).secsTo(startOn(31));
    QVERIFY2(qAbs(summer - 86400 - 3600) < 300, qPrintable(QString::number(summer)));
}

// Schedule times are the site's wall clock (UTC spec, never converted): a schedule over the night
// the clocks change lasts its duration on the wall clock, 01:30 + 2 h ends at 03:30, the same in
// the model the views draw from and in the stored schedule the controllers are sent, whatever
// zone the computer itself is in.
void tst_ScheduleModel::acrossTheClockChanges_data()
{
    // The zones are POSIX rules, which need no zone database. M3.5.0 is the last Sunday of March
    // and M4.1.0 the first of April; the change is at 02:00 unless a time such as /3 follows. The
    // four dates are the Sundays these rules give for 2027, and the span from 01:30 to 03:30
    // contains the change.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("day");
    QTest::newRow("Berlin, spring forward") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3") << QDate(2027, 3, 28);
    QTest::newRow("Berlin, fall back") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3") << QDate(2027, 10, 31);
    QTest::newRow("Sydney, fall back") << QByteArray("AEST-10AEDT,M10.1.0,M4.1.0/3") << QDate(2027, 4, 4);
    QTest::newRow("Sydney, spring forward") << QByteArray("AEST-10AEDT,M10.1.0,M4.1.0/3") << QDate(2027, 10, 3);
}

void tst_ScheduleModel::acrossTheClockChanges()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, day);
    TestZone::set(zone.constData());
    const QDateTime start(day, QTime(1, 30), Qt::UTC);
    const QDateTime end(day, QTime(3, 30), Qt::UTC);
    // Converted to the computer's zone, two hours from 01:30 in Berlin would end at 04:30 in
    // spring and at 02:30 in autumn. The stored and the drawn end must both stay at 03:30.
    const Archive::ObjectId once = addSchedule({start, 7200, {}, {}, {}});
    const Archive::ObjectId daily =
        addSchedule({start.addDays(-1), 7200, ScheduleRecurrence::everyNDays(1), day.addDays(1), {}});
    ScheduleModel model;
    model.setDateRange(day.addDays(-1), day.addDays(1));
    int onTheDay = 0;
    for (const ScheduleModel::Item &item : model) {
        QCOMPARE(item.duration, 7200);
        QCOMPARE(item.start.time(), QTime(1, 30));
        QCOMPARE(item.start.timeSpec(), Qt::UTC);
        if (item.start.date() == day) {
            ++onTheDay;
            QCOMPARE(item.end(), end);
        }
    }
    // The one-off schedule and the daily series both have an occurrence on the day of the change.
    // Counting them makes sure that the comparison of the end in the loop was reached for both.
    QCOMPARE(onTheDay, 2);
    const Archive::ObjectPtr<Schedule> stored = Archive::findObject(ShowArray::Schedule, once, 0);
    QCOMPARE(stored->startDateTime(), start);
    QCOMPARE(stored->endDateTime(), end);
    const Archive::ObjectPtr<Schedule> series = Archive::findObject(ShowArray::Schedule, daily, 0);
    // The series began a day earlier, so this moves its own start and end to the day of the
    // change. The result must match the one-off schedule to the second.
    const auto [from, to] = series->occurrenceOn(day, series->startDateTime(), series->endDateTime());
    QCOMPARE(from, start);
    QCOMPARE(to, end);
    TestZone::restore();
}

// The astronomical clock is one instance shared by the process, so making a model could disturb
// the place set for the open location. With a location open its longitude must survive; after the
// location is closed and a model made, it must read 0.
void tst_ScheduleModel::constructorLeavesTheLocationsClock()
{
    AstroClock::instance().setLocation({0, 51, 30, 0}, {1, 0, 7, 0}, DateTime());
    const qint32 longitude = AstroClock::instance().longitude();
    // A longitude of 0 would make the comparison below pass even if the constructor had reset the
    // clock.
    QVERIFY(longitude != 0);
    {
        ScheduleModel model;
        QCOMPARE(AstroClock::instance().longitude(), longitude);
    }
    // The cleanup after this test calls closeLocation() once more, so closing twice in a row has
    // to be possible.
    ShowTest::closeLocation();
    ScheduleModel model;
    QCOMPARE(AstroClock::instance().longitude(), 0);
}

// Runs with a core application and no display: the model and its signals need no widgets.
QTEST_GUILESS_MAIN(tst_ScheduleModel)
#include "tst_schedulemodel.moc"
