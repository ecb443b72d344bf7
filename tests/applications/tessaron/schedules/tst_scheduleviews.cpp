/*
 * Drives the calendar views, columns of days and grids of weeks, with synthetic mouse, wheel, key,
 * drag and context menu events. The fixtures ColumnSetup and GridSetup join a view to a model and
 * to a RecordingHost, which notes the requests to create, edit or navigate instead of carrying
 * them out. Moves, resizes, drops and deletions go through the view into the stored show, so those
 * tests look at the archive and at the undo stack. Schedules are mostly stored first, then the
 * view gets its date and fills the model, and after that the item rectangles can be used for
 * aiming. Preferences live in one memory object that init() sets back before each test.
 */
#include "schedules/abstractscheduleview.h"
#include "schedules/schedulecolumnview.h"
#include "schedules/scheduledragdata.h"
#include "schedules/schedulegridview.h"

#include "../commands/showfixture.h"

#include "commandroundtrip.h"
#include "dragevents.h"
#include "mouseevents.h"

#include "model/locationservices.h"
#include "playlists/playlistarchivemodel.h"

#include "archive/objectaccess.h"
#include "settings/preferences.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using namespace Vesk;

namespace {

// 2024-06-03 is a Monday.
const QDate Monday(2024, 6, 3);

// The hour must be from 0 to 23. Midnight at the end of a day is written as hour 0 of the next
// date, since QTime(24, 0) is invalid.
QDateTime at(const QDate &date, int hour, int minute = 0)
{
    return QDateTime(date, QTime(hour, minute), Qt::UTC);
}

// Stands in for the window around a view. Because createSchedule() only notes the request, a click
// that creates something adds neither a stored schedule nor an undo step, and the tests count the
// entries in created.
struct RecordingHost : ScheduleViewHost
{
    // The start and the length in seconds of each request, in the order they came.
    QList<QPair<QDateTime, qint32>> created;
    QList<qint32> edited;
    QList<int> modes;
    QList<QDate> dates;
    void createSchedule(const QDateTime &start, qint32 duration, bool) override { created.append({start, duration}); }
    void editSchedule(qint32 id) override { edited.append(id); }
    void duplicateSchedule(qint32) override {}
    void updateTitle() override {}
    void setViewMode(int mode) override { modes.append(mode); }
    void showDate(const QDate &date) override { dates.append(date); }
};

// Keeps its values in memory only.
class MemoryPreferences : public Preferences
{
public:
    // The ids are the ones the tests set: 4 is the hour at which a day's column begins, and 5
    // chooses how a click creates, 0 with a single click and 1 with a double click. The hour is
    // defined as unsigned, which is why the tests pass values such as 0u.
    MemoryPreferences()
        : Preferences(SoftwareVersion(1, 0, 0))
    {
        define(4, QStringLiteral("Preference/Schedule/ColumnStart"), 4u);
        define(5, QStringLiteral("Preference/Schedule/CreateOnClick"), 0);
    }
    void persist(quint32, const QVariant &) override {}
    // Answers with the default passed in, so a run starts from the values defined above and not
    // from those of the user running it.
    QVariant load(quint32, const QVariant &defaultValue) override { return defaultValue; }
};

// The protected drag steps, for tests: QDrag::exec would block.
class TestColumnView : public ScheduleColumnView
{
public:
    using ScheduleColumnView::ScheduleColumnView;
    using AbstractScheduleView::beginScheduleDrag;
};

// The using-declarations take over the constructors, so the number of weeks and the host are
// passed straight on, and make the protected start of a drag callable from a test.
class TestGridView : public ScheduleGridView
{
public:
    using ScheduleGridView::ScheduleGridView;
    using AbstractScheduleView::beginScheduleDrag;
};

// A daily schedule is repeated for 30 days after its start, which fills the 28 days of the
// four-week grid. The until date follows the recurrence, as setting a recurrence brings an until
// date of its own.
Archive::ObjectId addSchedule(const QDateTime &start, quint32 duration, bool daily = false)
{
    Archive::ObjectId id = Archive::NoObject;
    ShowTest::edit([&] {
        Archive::ObjectPtr<Schedule> s = VeskOperations::newSchedule(start, duration);
        if (daily) {
            s->setRecurrence(ScheduleRecurrence::everyNDays(1));
            s->setUntilDate(start.date().addDays(30));
        }
        VeskOperations::addSchedule(s, id);
    });
    return id;
}

// Looks the schedule up afresh, so a call after an edit sees the committed state. The result is
// null once the schedule is removed, which the tests of deletion rely on.
Archive::ObjectPtr<Schedule> stored(Archive::ObjectId id)
{
    return Archive::findObject(ShowArray::Schedule, id, 0);
}

// The drag data of a playlist: the generation as 16 bytes, then the id as 4, so 20 in total. The
// order and the types must match what the view reads back.
QByteArray playlistPayload(const QUuid &generation, qint32 id)
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream << generation << id;
    return payload;
}

QUuid generation()
{
    return LocationServices::instance()->clipboardGeneration();
}

// Enter, move and drop at pos; whether the drop was taken.
bool dropAt(QWidget *view, const QMimeData &data, const QPoint &pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The modifiers go with all three events, because a view may choose between move and copy at
    // each of them.
    QDragEnterEvent enter(pos, Qt::MoveAction, &data, Qt::LeftButton, modifiers);
    deliverDrag(view, &enter);
    // A widget that refuses the enter event gets no move or drop from Qt either, so the sequence
    // ends here and counts as refused.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(pos, Qt::MoveAction, &data, Qt::LeftButton, modifiers);
    deliverDrag(view, &move);
    QDropEvent drop(QPointF(pos), Qt::MoveAction, &data, Qt::LeftButton, modifiers);
    deliverDrag(view, &drop);
    return drop.isAccepted();
}

int stackCount()
{
    return UndoController::instance()->stack()->count();
}

// The kinds of item that clickOnAnItemCreatesNothing() aims at. They differ in where the clickable
// area comes from: the item's own rectangle, its rectangle after midnight, one widened for a very
// short item, or a box in the grid.
enum class Target { First, Recurring, Continuation, Short, Grid };

// What a key did to the calendar's one schedule.
enum class KeyEffect { Nothing, Created, Edited, Deleted };

// The keyboard's menu of the view, as the Menu key (a context menu event of the keyboard at the
// pointer's place) or Shift+F10 opens it: its entry starting with pick is triggered.
QStringList keyboardMenu(QWidget *view, bool menuKey, const QString &pick)
{
    QStringList entries;
    // Armed before the menu is opened: a menu that blocks while it is up can only be reached from
    // the event loop it runs itself. Where no menu appears, as for a read-only view, the timer
    // finds no popup and entries stays empty.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            entries << action->text();
            if (!chosen && !action->isSeparator() && action->text().startsWith(pick))
                chosen = action;
        }
        // Closed before the action is triggered, so the command runs with no popup on the screen.
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    if (menuKey) {
        // The position is a corner far from the focused quarter hour. A new schedule that starts
        // at the focus therefore shows that the view went by its focus and not by the position in
        // the event.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), view->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(view, &event);
    } else {
        QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    }
    // Lets the timer fire here if no menu consumed it. It refers to entries, which ends with this
    // function, so it must not be left to run later.
    QCoreApplication::processEvents();
    return entries;
}

} // namespace

Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(KeyEffect)

class tst_ScheduleViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void rounding_data();
    void rounding();
    void clickAt2355CreatesTheNextDay();
    void contextMenuUsesTheUnroundedTime();
    void doubleClickModeAndActivation();
    void draggingAnInstanceMovesOrCopiesTheSeries_data();
    void draggingAnInstanceMovesOrCopiesTheSeries();
    void playlistDrops();
    void refusedDrops_data();
    void refusedDrops();
    void deletedWhileDraggedPushesNothing();
    void readOnlyDoesNothing();
    void menuCommandsAreOneStepEach_data();
    void menuCommandsAreOneStepEach();
    void edgeResizesAreOneStepEach_data();
    void edgeResizesAreOneStepEach();
    void titles_data();
    void titles();
    void dayStartPutsEarlyHoursInThePreviousColumn();
    void titleAndColumnsAgree_data();
    void titleAndColumnsAgree();
    void dayStartFollowsThePreference();
    void overlapsShareTheColumn();
    void overnightItemContinues();
    void shortItemIsHitAndVisible();
    void topEdgeBelowTheEndChangesNothing();
    void wheelZoomsAndSteps();
    void gridMoreLink();
    void gridNewTimes_data();
    void gridNewTimes();
    void gridDraggedItemKeepsItsTime();
    void monthStartsOnTheMonday();
    void monthDimsTheDaysOfOtherMonths();
    void gridFromThursdayShadesTheWeekend();
    void clickOnAnItemCreatesNothing_data();
    void clickOnAnItemCreatesNothing();
    void quarterHourAreas_data();
    void quarterHourAreas();
    void calendarKeys_data();
    void calendarKeys();
    void downStopsAtTheDaysLastOccurrence_data();
    void downStopsAtTheDaysLastOccurrence();
    void occurrencesWalkedOnTheirDay_data();
    void occurrencesWalkedOnTheirDay();

private:
    ShowFixture m_show;
    // Shared by the views of all tests through AbstractScheduleView::setPreferences(), so a value
    // set in one test would be seen in the next without the reset in init().
    MemoryPreferences *m_prefs = nullptr;
};

// The titles are compared as English text with the day before the month, so the locale must not
// depend on the computer. The preferences are set here once, before a test makes its first view.
void tst_ScheduleViews::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    m_prefs = new MemoryPreferences;
    AbstractScheduleView::setPreferences(m_prefs);
}

// Brings back a day start of 04:00 and creation by a single click. The positions computed in many
// tests, such as 22 hours below the top for 02:00, take that day start for granted.
void tst_ScheduleViews::init()
{
    m_show.open();
    m_prefs->setValue(4, 4u);
    m_prefs->setValue(5, 0);
}

void tst_ScheduleViews::cleanup()
{
    ShowFixture::close();
}

// A column view of the week of Monday with one pixel a minute.
struct ColumnSetup
{
    // The order of these members matters: the view takes the host's address when it is made, and
    // being declared last it is destroyed first, while the model and the host it uses still exist.
    RecordingHost host;
    ScheduleModel model;
    TestColumnView view{7, &host};

    // A height of 1440 pixels for 24 hours gives 60 pixels an hour, so a test can aim at a single
    // minute. Schedules stored before this are in the model when it ends, since the date is set
    // and the model connected last.
    ColumnSetup()
    {
        view.resize(view.timeAxisWidth() + 7 * 100 + 1, 1440);
        // Hidden widgets get their resize only when shown.
        view.show();
        view.zoomToFit(1440);
        view.setDate(Monday);
        view.setModel(&model);
    }
    // Gives the pixel of a time in the middle of its column. With the day start at 04:00, Tuesday
    // 02:00 is 22 hours after the top of Monday's column, so it stays in column 0 at y 1320. The
    // time must not be before the first column: the division rounds toward zero and would place it
    // in column 0 too.
    QPoint point(const QDateTime &t) const
    {
        const QDateTime top(view.baseDate(), QTime(view.dayStartHour(), 0), Qt::UTC);
        const qint64 day = top.secsTo(t) / 86400;
        return QPoint(view.timeAxisWidth() + 1 + int(day) * view.columnWidth() + view.columnWidth() / 2,
                      int(view.secondsInColumn(t.time()) * view.hourHeight() / 3600));
    }
    // The first occurrence of the schedule, or null when the model holds none. It points into the
    // model, so tests ask again, or copy the rectangle, before they change something.
    const ScheduleModel::Item *item(Archive::ObjectId id) const
    {
        const auto found = model.itemsOf(id);
        return found.empty() ? nullptr : &*found.front();
    }
};

// Starts snap to the nearest quarter hour. 10:53 is 8 minutes past 10:45 and 7 short of 11:00, so
// it goes up, while 10:52 goes back to 10:45; 10:07 and 10:08 show the same limit around 10:00.
void tst_ScheduleViews::rounding_data()
{
    QTest::addColumn<QTime>("clicked");
    QTest::addColumn<QTime>("start");
    QTest::newRow("10:53") << QTime(10, 53) << QTime(11, 0);
    QTest::newRow("10:52") << QTime(10, 52) << QTime(10, 45);
    QTest::newRow("10:07") << QTime(10, 7) << QTime(10, 0);
    QTest::newRow("10:08") << QTime(10, 8) << QTime(10, 15);
}

void tst_ScheduleViews::rounding()
{
    QFETCH(QTime, clicked);
    QFETCH(QTime, start);
    ColumnSetup s;
    const QPoint p = s.point(QDateTime(Monday, clicked, Qt::UTC));
    press(&s.view, p);
    release(&s.view, p);
    QCOMPARE(s.host.created.size(), 1);
    QCOMPARE(s.host.created.first().first, QDateTime(Monday, start, Qt::UTC));
}

// 23:55 rounds up to midnight, which belongs to the next date, so the time of day must not wrap
// round to Monday 00:00. The length of 10800 seconds is the three hours a click gives.
void tst_ScheduleViews::clickAt2355CreatesTheNextDay()
{
    ColumnSetup s;
    const QPoint p = s.point(at(Monday, 23, 55));
    press(&s.view, p);
    release(&s.view, p);
    QCOMPARE(s.host.created.size(), 1);
    QCOMPARE(s.host.created.first().first, at(Monday.addDays(1), 0));
    QCOMPARE(s.host.created.first().second, 10800);
}

// The menu names the minute under the pointer, 10:53, where a click at the same place would start
// at 11:00.
void tst_ScheduleViews::contextMenuUsesTheUnroundedTime()
{
    ColumnSetup s;
    const QPoint p = s.point(at(Monday, 10, 53));
    QStringList texts;
    // A failed check in here leaves the lambda and not the test. The list of texts then stays
    // empty, and the comparison at the end fails on its missing first entry.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *action : menu->actions())
            texts << action->text();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, p, s.view.mapToGlobal(p));
    QApplication::sendEvent(&s.view, &event);
    QCOMPARE(texts.value(0), QStringLiteral("Create schedule event (10:53)"));
}

void tst_ScheduleViews::doubleClickModeAndActivation()
{
    ColumnSetup s;
    const QPoint p = s.point(at(Monday, 10, 0));
    // The click that activates the window creates nothing.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&s.view, &activate);
    // Delivers what the activation may have posted to the view before the release arrives. The
    // release has no press before it, like the end of a click that was spent on activating the
    // window.
    QCoreApplication::sendPostedEvents(&s.view);
    release(&s.view, p);
    QCOMPARE(s.host.created.size(), 0);
    press(&s.view, p);
    release(&s.view, p);
    QCOMPARE(s.host.created.size(), 1);

    // Takes effect on the view that is already open. The next press and release must leave the
    // count at 1, and the double click raises it to 2.
    m_prefs->setValue(5, 1);
    press(&s.view, p);
    release(&s.view, p);
    QCOMPARE(s.host.created.size(), 1);
    mouse(&s.view, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(s.host.created.size(), 2);
}

void tst_ScheduleViews::draggingAnInstanceMovesOrCopiesTheSeries_data()
{
    QTest::addColumn<bool>("copy");
    QTest::newRow("move") << false;
    QTest::newRow("copy with Ctrl") << true;
}

void tst_ScheduleViews::draggingAnInstanceMovesOrCopiesTheSeries()
{
    // Dragging one instance shifts the whole series by the same amount. Wednesday 14:00 to
    // Thursday 09:00 is 19 hours, so a series that began on Monday at 14:00 begins on Tuesday at
    // 09:00. With Ctrl the original stays as it is and one schedule is added.
    QFETCH(bool, copy);
    // Daily from Monday 14:00; Wednesday's instance goes to Thursday 09:00.
    const Archive::ObjectId id = addSchedule(at(Monday, 14), 3600, true);
    ColumnSetup s;
    // The date does not change, so the model is emptied first; setDate() then has to fill it from
    // the stored show again. Other tests here use the same pair of calls.
    s.model.clear();
    s.view.setDate(Monday);
    const QDate wednesday = Monday.addDays(2);
    const ScheduleModel::Item *instance = nullptr;
    for (const auto &it : s.model.itemsOf(id)) {
        if (it->start.date() == wednesday)
            instance = &*it;
    }
    QVERIFY(instance);
    // Grabbed at its top edge, the instance's start is at the pointer, and the drop position can
    // be computed from the new start alone.
    const QPoint press = instance->rect.topLeft() + QPoint(instance->rect.width() / 2, 0);
    s.view.beginScheduleDrag(*instance, press);
    QMimeData data;
    // The data carries the generation and no schedule. Which one is dragged the view knows from
    // beginScheduleDrag(), so that call must come first.
    data.setData(QString::fromLatin1(ScheduleDragData::ScheduleMimeType), ScheduleDragData::schedulePayload(generation()));
    const int before = stackCount();
    const qint32 countBefore = Archive::objectCount(ShowArray::Schedule, 0);
    const auto round = ShowSnapshot::roundTrip(UndoController::instance()->stack(), [&] {
        QVERIFY(dropAt(&s.view, data, s.point(at(Monday.addDays(3), 9)), copy ? Qt::ControlModifier : Qt::NoModifier));
    });
    ShowSnapshot::verifyRoundTrip(round);
    // The copy too is a single undo step, although it adds an object.
    QCOMPARE(stackCount(), before + 1);
    if (copy) {
        QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), countBefore + 1);
        QCOMPARE(stored(id)->startDateTime(), at(Monday, 14));
    } else {
        QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), countBefore);
        QCOMPARE(stored(id)->startDateTime(), at(Monday.addDays(1), 9));
    }
}

// The same data has two meanings by where it lands. On Tuesday 09:00, where nothing is, it makes a
// schedule until 12:00 with the playlist; at Monday 14:30, inside the item from 14:00 to 15:00, it
// assigns the playlist and leaves the times alone.
void tst_ScheduleViews::playlistDrops()
{
    const Archive::ObjectId id = addSchedule(at(Monday, 14), 3600);
    ColumnSetup s;
    s.model.clear();
    s.view.setDate(Monday);
    QMimeData data;
    data.setData(QString::fromLatin1(PlaylistArchiveModel::MimeType),
                 playlistPayload(generation(), qint32(m_show.playlistB)));
    const qint32 countBefore = Archive::objectCount(ShowArray::Schedule, 0);
    // On empty space: a new three-hour schedule of the playlist.
    const auto created = ShowSnapshot::roundTrip(UndoController::instance()->stack(), [&] {
        QVERIFY(dropAt(&s.view, data, s.point(at(Monday.addDays(1), 9))));
    });
    ShowSnapshot::verifyRoundTrip(created);
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), countBefore + 1);
    bool found = false;
    // The drop gives no id of what it made, so the new schedule is looked for by its start.
    // Nothing else in the show is expected at that time, and the found flag fails the test if
    // there is no match.
    Archive::ObjectIterator it = Archive::objectIterator(ShowArray::Schedule, 0);
    while (it.next()) {
        const Archive::ObjectPtr<Schedule> schedule(it.current());
        if (schedule && schedule->startDateTime() == at(Monday.addDays(1), 9)) {
            found = true;
            QCOMPARE(schedule->endDateTime(), at(Monday.addDays(1), 12));
            QCOMPARE(schedule->playlistId(), m_show.playlistB);
        }
    }
    QVERIFY(found);
    // On an item: only its playlist changes.
    const auto assigned = ShowSnapshot::roundTrip(UndoController::instance()->stack(), [&] {
        QVERIFY(dropAt(&s.view, data, s.point(at(Monday, 14, 30))));
    });
    ShowSnapshot::verifyRoundTrip(assigned);
    QCOMPARE(stored(id)->playlistId(), m_show.playlistB);
    QCOMPARE(stored(id)->startDateTime(), at(Monday, 14));
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), countBefore + 1);
}

void tst_ScheduleViews::refusedDrops_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("removePlaylist");
    const QString playlist = QString::fromLatin1(PlaylistArchiveModel::MimeType);
    const QString schedule = QString::fromLatin1(ScheduleDragData::ScheduleMimeType);
    QTest::newRow("playlist of another generation")
        << playlist << playlistPayload(QUuid::createUuid(), 0) << false;
    // One zero byte more makes 21 bytes instead of 20. Both values can still be read from it, so
    // the length has to be compared as well.
    QTest::newRow("playlist payload one byte long")
        << playlist << playlistPayload(generation(), 0).append('\0') << false;
    // The payload stays empty here because the id of playlist B is known only once the show is
    // open; the test builds it when this flag is set.
    QTest::newRow("removed playlist") << playlist << QByteArray() << true;
    QTest::newRow("schedule of another generation")
        << schedule << ScheduleDragData::schedulePayload(QUuid::createUuid()) << false;
    // The payload has to match byte for byte; a change of case alone is enough to refuse it.
    QTest::newRow("schedule payload upper-case")
        << schedule << ScheduleDragData::schedulePayload(generation()).toUpper() << false;
}

void tst_ScheduleViews::refusedDrops()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, payload);
    QFETCH(bool, removePlaylist);
    ColumnSetup s;
    const Archive::ObjectId id = addSchedule(at(Monday, 14), 3600);
    s.model.clear();
    s.view.setDate(Monday);
    if (removePlaylist) {
        // Playlist B is unused: removing it needs no schedule change.
        payload = playlistPayload(generation(), qint32(m_show.playlistB));
        ShowTest::edit([&] {
            Archive::removeObject(ShowArray::Playlist, Archive::findObject(ShowArray::Playlist, m_show.playlistB, 0), 0);
        });
    }
    // A drag is begun in every row, so the schedule rows are refused for their payload and not
    // because nothing is being dragged.
    for (const auto &item : s.model.itemsOf(id))
        s.view.beginScheduleDrag(*item, item->rect.topLeft());
    QMimeData data;
    data.setData(type, payload);
    const int before = stackCount();
    // False both when the enter event is refused and when the drop itself is, so the test leaves
    // open at which of the two steps the view says no.
    QVERIFY(!dropAt(&s.view, data, s.point(at(Monday.addDays(1), 9))));
    QCOMPARE(stackCount(), before);
}

void tst_ScheduleViews::deletedWhileDraggedPushesNothing()
{
    const Archive::ObjectId id = addSchedule(at(Monday, 14), 3600);
    ColumnSetup s;
    s.model.clear();
    s.view.setDate(Monday);
    const auto items = s.model.itemsOf(id);
    QCOMPARE(items.size(), std::size_t(1));
    s.view.beginScheduleDrag(*items.front(), items.front()->rect.topLeft());
    // Another window deletes it meanwhile.
    ShowTest::edit([&] { Archive::removeObject(ShowArray::Schedule, stored(id), 0); });
    QMimeData data;
    data.setData(QString::fromLatin1(ScheduleDragData::ScheduleMimeType), ScheduleDragData::schedulePayload(generation()));
    const int before = stackCount();
    // The result is not checked, as the view may accept or refuse the drop. What counts is that no
    // undo step appears and that the removed schedule is not brought back.
    dropAt(&s.view, data, s.point(at(Monday.addDays(1), 9)));
    QCOMPARE(stackCount(), before);
    QVERIFY(!stored(id));
}

// Goes through the ways to change the show with the mouse one after the other: click, double
// click, dragging an item and dropping a playlist. Each must leave the host's list, the undo stack
// and the stored playlist as they were.
void tst_ScheduleViews::readOnlyDoesNothing()
{
    const Archive::ObjectId id = addSchedule(at(Monday, 14), 3600);
    ColumnSetup s;
    s.model.clear();
    s.view.setDate(Monday);
    s.view.setReadOnly(true);
    const QPoint p = s.point(at(Monday, 10));
    press(&s.view, p);
    release(&s.view, p);
    mouse(&s.view, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(s.host.created.size(), 0);
    // A press on the item and a long move start no drag.
    const QPoint onItem = s.point(at(Monday, 14, 30));
    press(&s.view, onItem);
    dragTo(&s.view, onItem + QPoint(0, 200));
    QCOMPARE(s.view.dragKind(), 0);
    QMimeData data;
    data.setData(QString::fromLatin1(PlaylistArchiveModel::MimeType),
                 playlistPayload(generation(), qint32(m_show.playlistB)));
    QVERIFY(!dropAt(&s.view, data, s.point(at(Monday.addDays(1), 9))));
    // dropAt() ends at the refused enter event, so the drop handler is reached here with a drop of
    // its own. It has to refuse without relying on the enter event having done so.
    QDropEvent drop(QPointF(s.point(at(Monday.addDays(1), 9))), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliverDrag(&s.view, &drop);
    QVERIFY(!drop.isAccepted());
    QCOMPARE(stackCount(), 0);
    QCOMPARE(stored(id)->playlistId(), Archive::NoObject);
}

// The change in the number of stored schedules: deleting takes the series away, separating adds
// one for the instance, and deleting the instance just excludes its day.
void tst_ScheduleViews::menuCommandsAreOneStepEach_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("schedulesAdded");
    QTest::newRow("delete") << QStringLiteral("Delete schedule event") << -1;
    QTest::newRow("separate") << QStringLiteral("Separate this instance") << 1;
    QTest::newRow("delete instance") << QStringLiteral("Delete this instance") << 0;
}

// Wednesday's instance of a daily series, through its context menu.
void tst_ScheduleViews::menuCommandsAreOneStepEach()
{
    QFETCH(QString, action);
    QFETCH(int, schedulesAdded);
    const Archive::ObjectId id = addSchedule(at(Monday, 14), 3600, true);
    ColumnSetup s;
    const QDate wednesday = Monday.addDays(2);
    const QPoint p = s.point(at(wednesday, 14, 30));
    const qint32 countBefore = Archive::objectCount(ShowArray::Schedule, 0);
    bool triggered = false;
    const auto round = ShowSnapshot::roundTrip(UndoController::instance()->stack(), [&] {
        // Has to be set before the context menu event is sent, as sendEvent() may not return until
        // the menu is closed. The action is found by its exact text and triggered while the menu
        // is still open.
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction *a : menu->actions()) {
                if (a->text() == action) {
                    a->trigger();
                    triggered = true;
                }
            }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, p, s.view.mapToGlobal(p));
        QApplication::sendEvent(&s.view, &event);
    });
    // Without this, a menu that lacks the entry would show up merely as counts that do not fit.
    QVERIFY(triggered);
    ShowSnapshot::verifyRoundTrip(round);
    QCOMPARE(stackCount(), 1);
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), countBefore + schedulesAdded);
    // Separating and deleting the instance both leave Wednesday as an exception of the series.
    // After the deletion of the series itself stored() gives null, so the row with -1 must not get
    // here.
    if (schedulesAdded >= 0)
        QVERIFY(stored(id)->exceptionDates().count(wednesday));
}

// The item runs from 10:00 to 11:00. Each row moves one edge, and the other must keep its time:
// 09:00 to 11:00 for the start edge, 10:00 to 12:30 for the end edge.
void tst_ScheduleViews::edgeResizesAreOneStepEach_data()
{
    QTest::addColumn<bool>("startEdge");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::newRow("start edge up") << true << at(Monday, 9) << at(Monday, 11);
    QTest::newRow("end edge down") << false << at(Monday, 10) << at(Monday, 12, 30);
}

void tst_ScheduleViews::edgeResizesAreOneStepEach()
{
    QFETCH(bool, startEdge);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    const Archive::ObjectId id = addSchedule(at(Monday, 10), 3600);
    ColumnSetup s;
    const QRect r = s.item(id)->rect;
    // The pointer goes two pixels inside the item, where the edge can be grabbed. Those pixels
    // must not end up in the result, as the times are compared exactly.
    const QPoint edge = startEdge ? r.topLeft() + QPoint(r.width() / 2, 2) : r.bottomLeft() + QPoint(r.width() / 2, -2);
    const QPoint target = s.point(startEdge ? start : end);
    const auto round = ShowSnapshot::roundTrip(UndoController::instance()->stack(), [&] {
        // A move without a button comes first, as with a real mouse, so that the view has seen the
        // pointer over the edge before the press.
        mouse(&s.view, QEvent::MouseMove, edge, Qt::NoButton, Qt::NoButton);
        press(&s.view, edge);
        dragTo(&s.view, target);
        release(&s.view, target);
    });
    ShowSnapshot::verifyRoundTrip(round);
    QCOMPARE(stackCount(), 1);
    QCOMPARE(stored(id)->startDateTime(), start);
    QCOMPARE(stored(id)->endDateTime(), end);
}

// The month and the year stand once at the end when both days share them, and are written with the
// first day as soon as they differ.
void tst_ScheduleViews::titles_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("title");
    QTest::newRow("one month") << Monday << QStringLiteral("Monday 3 - Sunday 9 June 2024");
    QTest::newRow("two months") << QDate(2024, 5, 27) << QStringLiteral("Monday 27 May - Sunday 2 June 2024");
    QTest::newRow("two years") << QDate(2024, 12, 30)
                               << QStringLiteral("Monday 30 December 2024 - Sunday 5 January 2025");
}

void tst_ScheduleViews::titles()
{
    QFETCH(QDate, date);
    QFETCH(QString, title);
    RecordingHost host;
    ScheduleColumnView view(7, &host);
    view.setDate(date);
    QCOMPARE(view.title(), title);
}

// With the day start at 04:00, Tuesday 02:00 is still part of Monday's column, 22 hours below its
// top.
void tst_ScheduleViews::dayStartPutsEarlyHoursInThePreviousColumn()
{
    const Archive::ObjectId id = addSchedule(at(Monday.addDays(1), 2), 3600);
    ColumnSetup s;
    s.model.clear();
    s.view.setDate(Monday);
    const ScheduleModel::Item *item = s.item(id);
    QVERIFY(item);
    // Column 0 is Monday's from 04:00 to Tuesday 04:00.
    const int mondayColumn = s.view.timeAxisWidth() + 1;
    QVERIFY(item->rect.left() >= mondayColumn && item->rect.left() < mondayColumn + s.view.columnWidth());
    QCOMPARE(item->rect.top(), 22 * s.view.hourHeight());
}

// Whatever the day start, the first column is the title's first day, from the day start on that
// date to the day start on the next, and every column follows on. Date-times are wall-clock
// times, so a week with a clock change is like any other.
void tst_ScheduleViews::titleAndColumnsAgree_data()
{
    // Three day starts times four weeks make twelve rows. The Sunday week shows that the view
    // begins with the date it is given and does not go back to a Monday.
    QTest::addColumn<uint>("dayStart");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QString>("title");
    const struct
    {
        const char *name;
        QDate first;
        const char *title;
    } weeks[] = {
        {"Monday week", Monday, "Monday 3 - Sunday 9 June 2024"},
        {"Sunday week", Monday.addDays(-1), "Sunday 2 - Saturday 8 June 2024"},
        {"spring clock change", QDate(2024, 3, 25), "Monday 25 - Sunday 31 March 2024"},
        {"autumn clock change", QDate(2024, 10, 21), "Monday 21 - Sunday 27 October 2024"},
    };
    for (const uint dayStart : {0u, 4u, 23u}) {
        for (const auto &week : weeks) {
            QTest::addRow("%s, day start %u", week.name, dayStart)
                << dayStart << week.first << QString::fromLatin1(week.title);
        }
    }
}

void tst_ScheduleViews::titleAndColumnsAgree()
{
    QFETCH(uint, dayStart);
    QFETCH(QDate, first);
    QFETCH(QString, title);
    const int t = int(dayStart);
    // One item at the first column's first half hour, one in its last, one just before it.
    const Archive::ObjectId early = addSchedule(at(first, t, 10), 600);
    const QDateTime lastHalfHour = at(first.addDays(1), t).addSecs(-1800);
    const Archive::ObjectId late = addSchedule(lastHalfHour, 600);
    const Archive::ObjectId before = addSchedule(at(first, t).addSecs(-1800), 600);
    // Set before the view is made; dayStartFollowsThePreference() covers a change while it is
    // open.
    m_prefs->setValue(4, dayStart);
    ColumnSetup s;
    s.view.setDate(first);
    QCOMPARE(s.view.title(), title);
    QCOMPARE(s.view.baseDate(), first);
    for (int column = 0; column < 7; ++column) {
        QCOMPARE(s.view.columnStart(column), at(first.addDays(column), t));
        // The top and the bottom of each column, under the mouse.
        const int x = s.view.timeAxisWidth() + 1 + column * s.view.columnWidth() + s.view.columnWidth() / 2;
        QCOMPARE(s.view.timeAt(QPoint(x, 1)).date(), first.addDays(column));
        QCOMPARE(s.view.timeAt(QPoint(x, 1)).time().hour(), t);
        // The last pixel of a column is just before the next day start. At a day start of 04:00
        // that is 03:59 on the following date, and only a day start of 00:00 keeps it on the
        // column's own.
        QCOMPARE(s.view.timeAt(QPoint(x, 24 * s.view.hourHeight() - 1)).date(),
                 t == 0 ? first.addDays(column) : first.addDays(column + 1));
    }
    // The model's range must be exactly the seven columns, from day start to day start. Taken from
    // midnight, it would miss the early hours of the last column.
    QCOMPARE(s.model.rangeStart(), at(first, t));
    QCOMPARE(s.model.rangeEnd(), at(first.addDays(7), t));
    const int left = s.view.timeAxisWidth() + 1;
    for (const Archive::ObjectId id : {early, late}) {
        const ScheduleModel::Item *item = s.item(id);
        QVERIFY(item);
        QCOMPARE(item->dayIndex, 0);
        QVERIFY(item->rect.left() >= left && item->rect.left() < left + s.view.columnWidth());
    }
    // The start is 23 and a half hours below the top: 1410 pixels at 60 an hour.
    QCOMPARE(s.item(late)->rect.top(), 23 * s.view.hourHeight() + s.view.hourHeight() / 2);
    // The half hour before the first column is not on the page.
    QVERIFY(!s.item(before) || s.item(before)->rect.isNull());
    // The midnight labels name the day after each column's date.
    if (t != 0) {
        // For a day start of 4, midnight is 20 hours down the column. One pixel below it the date
        // is already the next one, although the column belongs to the first.
        const QDateTime midnight = at(first.addDays(1), 0);
        QCOMPARE(s.view.timeAt(QPoint(left + 1, (24 - t) * s.view.hourHeight() + 1)).date(), midnight.date());
    }
}

// The view is told nothing after the preference changes, so it has to move the model's range and
// lay out the items by itself. Tuesday 02:00 goes from column 0 to column 1.
void tst_ScheduleViews::dayStartFollowsThePreference()
{
    const Archive::ObjectId id = addSchedule(at(Monday.addDays(1), 2), 3600);
    ColumnSetup s;
    QCOMPARE(s.model.rangeStart(), at(Monday, 4));
    m_prefs->setValue(4, 0u);
    QCOMPARE(s.view.dayStartHour(), 0);
    // Plain calendar days: Tuesday 02:00 is in Tuesday's column now, two hours down.
    QCOMPARE(s.model.rangeStart(), at(Monday, 0));
    const ScheduleModel::Item *item = s.item(id);
    QCOMPARE(item->dayIndex, 1);
    QCOMPARE(item->rect.top(), 2 * s.view.hourHeight());
}

// The items run 10 to 12, 11 to 13 and 12 to 14 o'clock. The third starts when the first ends,
// which is no overlap, so it takes the first one's place and two half columns are enough for three
// items.
void tst_ScheduleViews::overlapsShareTheColumn()
{
    const Archive::ObjectId a = addSchedule(at(Monday, 10), 7200);
    const Archive::ObjectId b = addSchedule(at(Monday, 11), 7200);
    const Archive::ObjectId c = addSchedule(at(Monday, 12), 7200);
    ColumnSetup s;
    s.model.clear();
    s.view.setDate(Monday);
    const QRect ra = s.item(a)->rect;
    const QRect rb = s.item(b)->rect;
    const QRect rc = s.item(c)->rect;
    // In a column 100 pixels wide the margin is 5 on each side and a half is 45. The divisions
    // round down just as in the expected layout, so the widths can be compared exactly.
    const int margin = s.view.columnWidth() / 20;
    const int half = (s.view.columnWidth() - 2 * margin) / 2;
    QCOMPARE(ra.width(), half);
    QCOMPARE(rb.width(), half);
    QCOMPARE(rc.width(), half);
    QCOMPARE(ra.left(), rc.left());
    QCOMPARE(rb.left(), ra.left() + half);
}

// From Monday 22:00 to Tuesday 06:00 the item crosses the day start at 04:00. The main rectangle
// holds the part in Monday's column and dayRects the one in Tuesday's. A QRect's bottom() is its
// last row, hence the 1 added for the end.
void tst_ScheduleViews::overnightItemContinues()
{
    const Archive::ObjectId id = addSchedule(at(Monday, 22), 8 * 3600);
    ColumnSetup s;
    s.model.clear();
    s.view.setDate(Monday);
    const ScheduleModel::Item *item = s.item(id);
    QCOMPARE(item->dayRects.size(), std::size_t(1));
    const QRect next = item->dayRects.front();
    QCOMPARE(next.left(), item->rect.left() + s.view.columnWidth());
    // From above the top of the next column down to 06:00, two hours after the day start.
    QCOMPARE(next.top(), -10);
    QCOMPARE(next.bottom() + 1, 2 * s.view.hourHeight());
}

void tst_ScheduleViews::shortItemIsHitAndVisible()
{
    const Archive::ObjectId id = addSchedule(at(Monday, 10), 60);
    RecordingHost host;
    ScheduleModel model;
    ScheduleColumnView view(7, &host);
    // At 15 pixels an hour the one-minute item would be a quarter of a pixel high. The view has to
    // give it at least 2 pixels, or it could be neither seen nor clicked.
    view.resize(800, 15 * 24);
    view.show();
    view.setDate(Monday);
    view.setModel(&model);
    const auto items = model.itemsOf(id);
    QCOMPARE(items.size(), std::size_t(1));
    const QRect r = items.front()->rect;
    QVERIFY(r.height() >= 2);
    const QPoint p = r.center();
    QVERIFY(view.itemAt(p, view.timeAt(p)) == items.front());
    // Just above it, within the widened hit area.
    const QPoint above = r.topLeft() + QPoint(r.width() / 2, -1);
    // The time passed is still that of the item, so just the position is off by a pixel, and the
    // widened area has to make up for it.
    QVERIFY(view.itemAt(above, view.timeAt(p)) == items.front());
}

// Dragging the start edge to 12:00 would put the start after the end at 11:00. The view shows the
// forbidden cursor and the release changes nothing; the item then still lies where it was, so the
// second drag can use the same grab point.
void tst_ScheduleViews::topEdgeBelowTheEndChangesNothing()
{
    const Archive::ObjectId id = addSchedule(at(Monday, 10), 3600);
    ColumnSetup s;
    s.model.clear();
    s.view.setDate(Monday);
    const QRect r = s.item(id)->rect;
    const QPoint top = r.topLeft() + QPoint(r.width() / 2, 2);
    mouse(&s.view, QEvent::MouseMove, top, Qt::NoButton, Qt::NoButton);
    QCOMPARE(s.view.cursor().shape(), Qt::SizeVerCursor);
    press(&s.view, top);
    // The value 3 is how the view reports a drag of the start edge; 0 means no drag.
    QCOMPARE(s.view.dragKind(), 3);
    const QPoint below = s.point(at(Monday, 12));
    dragTo(&s.view, below);
    QCOMPARE(s.view.cursor().shape(), Qt::ForbiddenCursor);
    release(&s.view, below);
    QCOMPARE(stackCount(), 0);
    QCOMPARE(stored(id)->startDateTime(), at(Monday, 10));
    // Upward it is one undo step.
    mouse(&s.view, QEvent::MouseMove, top, Qt::NoButton, Qt::NoButton);
    press(&s.view, top);
    const QPoint earlier = s.point(at(Monday, 9));
    dragTo(&s.view, earlier);
    release(&s.view, earlier);
    QCOMPARE(stackCount(), 1);
    QCOMPARE(stored(id)->startDateTime(), at(Monday, 9));
    QCOMPARE(stored(id)->endDateTime(), at(Monday, 11));
}

void tst_ScheduleViews::wheelZoomsAndSteps()
{
    RecordingHost host;
    ScheduleModel model;
    ScheduleColumnView *view = new ScheduleColumnView(7, &host);
    ScheduleColumnHeader header(view);
    header.resize(900, 600);
    header.show();
    view->setDate(Monday);
    view->setModel(&model);
    QWidget *viewport = header.scrollArea()->viewport();
    QScrollBar *sb = header.scrollArea()->verticalScrollBar();
    // The height of an hour at which the whole day fits the scroll area. Zooming out has to end at
    // exactly this value again.
    const int fitHour = view->hourHeight();
    QVERIFY(fitHour * 24 <= header.scrollArea()->height());
    // Sent to the viewport of the scroll area, as a real wheel would be. A delta of 120 is one
    // notch; y is measured from the top of the visible part.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers, int y) {
        QWheelEvent event(QPointF(100, y), viewport->mapToGlobal(QPoint(100, y)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    // With Shift, one notch up steps the calendar a day forward instead of scrolling.
    wheel(120, Qt::ShiftModifier, 100);
    QCOMPARE(view->date(), Monday.addDays(1));
    const int x = view->timeAxisWidth() + 10;
    // The limit of 30 turns keeps the test from running forever if the action never becomes
    // disabled; the check after the loop then fails instead.
    for (int i = 0; i < 30 && view->zoomInAction()->isEnabled(); ++i) {
        const int y = 200;
        // The scroll bar's value turns a place on the screen into one in the view. Zooming changes
        // both the scale and the scroll value, and the time at that place has to survive the two
        // together.
        const QDateTime before = view->timeAt(QPoint(x, sb->value() + y));
        wheel(150, Qt::ControlModifier, y);
        const QDateTime after = view->timeAt(QPoint(x, sb->value() + y));
        // The time under the pointer stays, to a pixel at the new scale.
        QVERIFY2(qAbs(before.secsTo(after)) <= 3600 / view->hourHeight() + 60 * 60 / fitHour,
                 qPrintable(before.toString() + QLatin1Char(' ') + after.toString()));
    }
    QVERIFY(!view->zoomInAction()->isEnabled());
    QVERIFY(view->hourHeight() > 200);
    QVERIFY(view->hourHeight() <= 300);
    for (int i = 0; i < 30 && view->zoomOutAction()->isEnabled(); ++i)
        wheel(-150, Qt::ControlModifier, 200);
    QVERIFY(view->hourHeight() * 24 >= header.scrollArea()->height() - 24);
    QCOMPARE(view->hourHeight(), fitHour);
}

// A grid of four weeks from Monday where exactly three boxes fit a cell.
struct GridSetup
{
    RecordingHost host;
    ScheduleModel model;
    TestGridView view{4, &host};

    // A row takes three boxes of two and a half text lines, five gaps of 7 pixels and one pixel
    // for the line. With text 16 pixels high that is 3 * 40 + 35 + 1 = 156. The numbers have to
    // follow the view's own spacing, or a different number of boxes would fit.
    GridSetup()
    {
        const QFontMetrics fm(view.font());
        const int ih = int(fm.height() * 2.5);
        const int gap = 7;
        view.resize(7 * 150, view.headerHeight() + 4 * (5 * gap + 3 * ih + 1));
        view.show();
        view.setDate(Monday);
        view.setModel(&model);
    }
    // A point 10 pixels inside the cell of the given day, counted from 0 at the first cell, so day
    // 8 is the Tuesday of the second week. The y is measured from the top of the cell.
    QPoint cellPoint(int day, int y) const { return view.cellOrigin(day) + QPoint(10, y); }
};

// Five items fall on a day whose cell has room for three. The other two keep a null rectangle in
// the model and are counted by the link; clicking it asks the host for mode 0 on that date and
// must not create a schedule.
void tst_ScheduleViews::gridMoreLink()
{
    for (int hour = 8; hour < 13; ++hour)
        addSchedule(at(Monday.addDays(2), hour), 1800);
    GridSetup s;
    s.model.clear();
    s.view.setDate(Monday);
    int shown = 0;
    for (const ScheduleModel::Item &item : s.model)
        shown += item.rect.isNull() ? 0 : 1;
    QCOMPARE(shown, 3);
    QCOMPARE(s.view.moreLinks().size(), std::size_t(1));
    QCOMPARE(s.view.moreLinks().front().count, 2u);
    QCOMPARE(ScheduleGridView::moreItemsText(2), QStringLiteral("2 more items"));
    QCOMPARE(ScheduleGridView::moreItemsText(1), QStringLiteral("1 more item"));
    const QPoint link = s.view.moreLinks().front().rect.center();
    mouse(&s.view, QEvent::MouseMove, link, Qt::NoButton, Qt::NoButton);
    QCOMPARE(s.view.cursor().shape(), Qt::PointingHandCursor);
    press(&s.view, link);
    release(&s.view, link);
    QCOMPARE(s.host.modes, QList<int>{0});
    QCOMPARE(s.host.dates, QList<QDate>{Monday.addDays(2)});
    QCOMPARE(s.host.created.size(), 0);
}

void tst_ScheduleViews::gridNewTimes_data()
{
    // The grid has no time axis, so the time comes from the neighbouring items. Between one ending
    // at 09:00 and one starting at 12:00 it is halfway, 10:30. Below an item from 19:00 to 20:00
    // it is 22:00, above one at 09:00 it is 06:00, and an empty day gives noon.
    QTest::addColumn<QList<int>>("hours");
    QTest::addColumn<int>("pick");
    QTest::addColumn<QTime>("time");
    // pick: 0 between the first two boxes, 1 below the last, -1 above the first, 2 anywhere.
    QTest::newRow("between two") << QList<int>{8, 12} << 0 << QTime(10, 30);
    QTest::newRow("below the last") << QList<int>{19} << 1 << QTime(22, 0);
    QTest::newRow("above the first") << QList<int>{9} << -1 << QTime(6, 0);
    QTest::newRow("empty cell") << QList<int>() << 2 << QTime(12, 0);
}

void tst_ScheduleViews::gridNewTimes()
{
    QFETCH(QList<int>, hours);
    QFETCH(int, pick);
    QFETCH(QTime, time);
    const QDate day = Monday.addDays(8);
    for (const int hour : hours)
        addSchedule(at(day, hour), 3600);
    GridSetup s;
    s.model.clear();
    s.view.setDate(Monday);
    // The schedules of this row are the ones in the model, in order of time, so front() is the
    // first box and back() the last. The row without hours leaves the list empty and keeps the
    // point in the middle of the cell.
    std::vector<QRect> rects;
    for (const ScheduleModel::Item &item : s.model)
        rects.push_back(item.rect);
    QPoint p = s.cellPoint(8, s.view.cellHeight() / 2);
    if (pick == 0)
        p = QPoint(rects[0].center().x(), (rects[0].center().y() + rects[1].center().y()) / 2 + 1);
    else if (pick == 1)
        p = rects.back().center() + QPoint(0, rects.back().height() / 2 + 3);
    else if (pick == -1)
        p = rects.front().center() - QPoint(0, rects.front().height() / 2 + 3);
    QCOMPARE(s.view.timeAt(p), QDateTime(day, time, Qt::UTC));
    press(&s.view, p);
    release(&s.view, p);
    QCOMPARE(s.host.created.size(), 1);
}

// Between items from 08:00 to 09:00 and from 20:00 to 21:00, a click would give a time worked out
// from the two. While an item is dragged, timeAt() has to answer with the item's own 18:30 on the
// new day instead, and the drop stores just that.
void tst_ScheduleViews::gridDraggedItemKeepsItsTime()
{
    const Archive::ObjectId dragged = addSchedule(at(Monday, 18, 30), 1800);
    const QDate other = Monday.addDays(9);
    addSchedule(at(other, 8), 3600);
    addSchedule(at(other, 20), 3600);
    GridSetup s;
    s.model.clear();
    s.view.setDate(Monday);
    const auto items = s.model.itemsOf(dragged);
    s.view.beginScheduleDrag(*items.front(), items.front()->rect.center());
    std::vector<QRect> rects;
    for (const ScheduleModel::Item &item : s.model) {
        if (item.start.date() == other)
            rects.push_back(item.rect);
    }
    const QPoint between(rects[0].center().x(), (rects[0].center().y() + rects[1].center().y()) / 2 + 1);
    QCOMPARE(s.view.timeAt(between), at(other, 18, 30));
    QMimeData data;
    data.setData(QString::fromLatin1(ScheduleDragData::ScheduleMimeType), ScheduleDragData::schedulePayload(generation()));
    QVERIFY(dropAt(&s.view, data, between));
    QCOMPARE(stored(dragged)->startDateTime(), at(other, 18, 30));
}

// The view starts on the Monday on or before the first of the month, whichever day of the month it
// is given. For September 2024 that is 26 August, so date() and monthDate() lie in different
// months; in July they are the same day.
void tst_ScheduleViews::monthStartsOnTheMonday()
{
    RecordingHost host;
    ScheduleMonthView view(&host);
    // 1 September 2024 is a Sunday.
    view.setDate(QDate(2024, 9, 15));
    QCOMPARE(view.date(), QDate(2024, 8, 26));
    QCOMPARE(view.monthDate(), QDate(2024, 9, 1));
    QCOMPARE(view.title(), QStringLiteral("September 2024"));
    // 1 July 2024 is a Monday.
    view.setDate(QDate(2024, 7, 31));
    QCOMPARE(view.date(), QDate(2024, 7, 1));
    // A page is one month and not a fixed number of days, so from July it leads to August.
    view.stepPage(true);
    QCOMPARE(view.monthDate(), QDate(2024, 8, 1));
}

// The darkest grey of a day's label, where the day number is written.
static int darkestLabelGrey(const QImage &image, const QRect &label)
{
    // Begins at white, so an area without any writing is reported as 255.
    int darkest = 255;
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= label.right(); ++x)
            darkest = qMin(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

void tst_ScheduleViews::monthDimsTheDaysOfOtherMonths()
{
    RecordingHost host;
    ScheduleModel model;
    ScheduleMonthView view(&host);
    view.resize(7 * 150, 6 * 90 + 40);
    view.show();
    view.setModel(&model);
    // 1 September 2024 is a Sunday: the first row is August's last week but one day.
    view.setDate(QDate(2024, 9, 15));
    QCOMPARE(view.date(), QDate(2024, 8, 26));
    const QImage image = view.grab().toImage();
    const int labelHeight = QFontMetrics(view.font()).height();
    // The upper left corner of a cell, where the day number is written, 2 pixels in from the lines
    // so that they are not taken for dark text.
    const auto label = [&](int row, int col) {
        return QRect(col * view.cellWidth() + 2, view.headerHeight() + row * view.cellHeight() + 2, 30, labelHeight);
    };
    // Monday to Friday of August are drawn dimmed, those of September dark.
    for (int col = 0; col < 5; ++col) {
        // Row 0 has 26 to 30 August and row 1 has 2 to 6 September. The gap between 140 and 100
        // leaves room for different fonts and smoothing of the text, and still tells dimmed from
        // dark.
        QVERIFY2(darkestLabelGrey(image, label(0, col)) >= 140, qPrintable(QString::number(col)));
        QVERIFY2(darkestLabelGrey(image, label(1, col)) <= 100, qPrintable(QString::number(col)));
    }
}

void tst_ScheduleViews::gridFromThursdayShadesTheWeekend()
{
    GridSetup s;
    // The columns begin on a Thursday, so Saturday and Sunday are columns 2 and 3. Shading by
    // column position instead of by weekday would colour the last two.
    s.view.setDate(QDate(2024, 6, 6));
    const QImage image = s.view.grab().toImage();
    const int y = s.view.headerHeight() + s.view.cellHeight() / 2;
    // Taken 5 pixels from the right edge and at half height, away from the day number and the
    // lines. No schedules are stored, so the pixel is the plain background.
    const auto column = [&](int i) { return image.pixelColor(i * s.view.cellWidth() + s.view.cellWidth() - 5, y); };
    // Thursday, Friday, then the shaded Saturday and Sunday.
    QCOMPARE(column(2), QColor(242, 242, 242));
    QCOMPARE(column(3), QColor(242, 242, 242));
    QVERIFY(column(1) != QColor(242, 242, 242));
    QVERIFY(column(4) != QColor(242, 242, 242));
}


// A click or a double click on any part of an existing item makes no new schedule on top of it,
// in either creation mode; a click beside it still does.
void tst_ScheduleViews::clickOnAnItemCreatesNothing_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<int>("mode");
    const std::pair<const char *, Target> targets[] = {{"first occurrence", Target::First},
                                                       {"recurring instance", Target::Recurring},
                                                       {"continuation after midnight", Target::Continuation},
                                                       {"one-minute item", Target::Short},
                                                       {"grid item", Target::Grid}};
    // Five targets in two creation modes give ten rows.
    for (const auto &[name, target] : targets) {
        QTest::addRow("%s, single click", name) << target << 0;
        QTest::addRow("%s, double click", name) << target << 1;
    }
}

void tst_ScheduleViews::clickOnAnItemCreatesNothing()
{
    QFETCH(Target, target);
    QFETCH(int, mode);
    // Set before a view is made, and the mode picks the matching gesture in clickAt below.
    m_prefs->setValue(5, mode);
    // The series is daily from Monday 10:00, the overnight item runs from Wednesday 22:00 to
    // Thursday 06:00, and the short one is on Thursday at 15:00. None of them overlap, so a point
    // on one item is on no other.
    const Archive::ObjectId series = addSchedule(at(Monday, 10), 3600, true);
    const Archive::ObjectId overnight = addSchedule(at(Monday.addDays(2), 22), 8 * 3600);
    const Archive::ObjectId minute = addSchedule(at(Monday.addDays(3), 15), 60);
    const auto clickAt = [mode](AbstractScheduleView &view, const QPoint &p) {
        if (mode == 0) {
            press(&view, p);
            release(&view, p);
        } else {
            doubleClick(&view, p);
        }
    };
    QPoint p;
    QPoint beside;
    RecordingHost *host = nullptr;
    std::unique_ptr<ColumnSetup> columns;
    std::unique_ptr<GridSetup> grid;
    AbstractScheduleView *view = nullptr;
    qint32 expected = -1;
    if (target == Target::Grid) {
        grid = std::make_unique<GridSetup>();
        grid->model.clear();
        grid->view.setDate(Monday);
        const auto items = grid->model.itemsOf(series);
        QVERIFY(items.size() > 3);
        p = items[2]->rect.center();
        // Near the lower edge of Saturday's cell, where the series has its one box at the top, so
        // the point is on the day and beside the item.
        beside = grid->cellPoint(5, grid->view.cellHeight() - 4);
        host = &grid->host;
        view = &grid->view;
        expected = qint32(series);
    } else {
        columns = std::make_unique<ColumnSetup>();
        ColumnSetup &s = *columns;
        const auto items = s.model.itemsOf(target == Target::Continuation ? overnight
                                           : target == Target::Short      ? minute
                                                                          : series);
        QVERIFY(!items.empty());
        // Index 3 of the series is Thursday's occurrence. The other targets use the first item of
        // their schedule.
        const ScheduleModel::Item &item = *items[target == Target::Recurring ? 3 : 0];
        if (target == Target::Continuation) {
            QCOMPARE(item.dayRects.size(), std::size_t(1));
            // A quarter of the height below the centre, because this rectangle begins above the
            // visible top of the column; the point is then certain to be on the part that is
            // shown.
            p = item.dayRects.front().center() + QPoint(0, item.dayRects.front().height() / 4);
        } else {
            p = item.rect.center();
        }
        expected = qint32(item.scheduleId);
        beside = s.point(at(Monday.addDays(5), 13));
        host = &s.host;
        view = &s.view;
    }
    // Confirms that the point really is on an item. Aimed at empty space, the test would be
    // checking something else.
    QVERIFY(view->itemAt(p, view->timeAt(p)) != view->noItem());
    clickAt(*view, p);
    QCOMPARE(host->created.size(), 0);
    // A double click opens the item under it, so the host must have been asked for that schedule
    // once. In the other mode the click has nothing to report.
    if (mode == 1)
        QCOMPARE(host->edited, QList<qint32>{expected});
    clickAt(*view, beside);
    QCOMPARE(host->created.size(), 1);
}

// Every quarter hour of every column has its place, the first and the last of the day included;
// none before the first column's day start or from the last column's end on.
void tst_ScheduleViews::quarterHourAreas_data()
{
    // The seconds count from the column's start at 04:00, so noon is 8 * 3600. The last quarter
    // hour begins at 85500, and 86400 is already past the end of the last column.
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("seconds"); // from the column's start
    QTest::addColumn<bool>("shown");
    QTest::newRow("the first quarter hour of the first day") << 0 << 0 << true;
    QTest::newRow("the first quarter hour of a middle day") << 3 << 0 << true;
    QTest::newRow("the last quarter hour of the last day") << 6 << 86400 - 900 << true;
    QTest::newRow("noon") << 2 << 8 * 3600 << true;
    QTest::newRow("before the first day") << 0 << -900 << false;
    QTest::newRow("after the last day") << 6 << 86400 << false;
}

void tst_ScheduleViews::quarterHourAreas()
{
    QFETCH(int, column);
    QFETCH(int, seconds);
    QFETCH(bool, shown);
    ColumnSetup s;
    const QRect area = s.view.timeArea(s.view.columnStart(column).addSecs(seconds), 900);
    QCOMPARE(!area.isEmpty(), shown);
    if (shown) {
        // For noon this is 28800 * 60 / 3600 = 480 pixels. The area has to stay strictly between
        // the column's two border lines.
        QCOMPARE(area.top(), int(qint64(seconds) * s.view.hourHeight() / 3600));
        QVERIFY(area.left() > s.view.timeAxisWidth() + column * s.view.columnWidth());
        QVERIFY(area.right() < s.view.timeAxisWidth() + (column + 1) * s.view.columnWidth());
    }
}

// Return opens the focused occurrence, Insert always makes a new schedule, Delete deletes the
// focused one, and the keyboard's menu makes its new schedule at the focused quarter hour; none of
// them changes anything for a read-only user.
void tst_ScheduleViews::calendarKeys_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("onOccurrence");
    // Qt's key codes are positive, so 0 and -1 are free to stand for the two ways of opening the
    // menu.
    QTest::addColumn<int>("key"); // 0: the Menu key, -1: Shift+F10
    QTest::addColumn<KeyEffect>("effect");
    for (const bool grid : {false, true}) {
        for (const bool readOnly : {false, true}) {
            const char *view = grid ? "4 weeks" : "7 days";
            const char *who = readOnly ? ", read-only" : "";
            const auto row = [&](const char *what, bool onOccurrence, int key, KeyEffect effect) {
                // For a read-only user the expected effect becomes Nothing whatever the key, so
                // each case is listed once and serves both kinds of user.
                QTest::addRow("%s%s, %s", view, who, what)
                    << grid << readOnly << onOccurrence << key << (readOnly ? KeyEffect::Nothing : effect);
            };
            row("Return on an occurrence", true, Qt::Key_Return, KeyEffect::Edited);
            row("Return on the day", false, Qt::Key_Return, KeyEffect::Created);
            row("Insert on an occurrence", true, Qt::Key_Insert, KeyEffect::Created);
            row("Insert on the day", false, Qt::Key_Insert, KeyEffect::Created);
            row("Delete on an occurrence", true, Qt::Key_Delete, KeyEffect::Deleted);
            row("Delete on the day", false, Qt::Key_Delete, KeyEffect::Nothing);
            row("Menu key on the day", false, 0, KeyEffect::Created);
            row("Shift+F10 on the day", false, -1, KeyEffect::Created);
            row("Menu key on an occurrence", true, 0, KeyEffect::Deleted);
            row("Shift+F10 on an occurrence", true, -1, KeyEffect::Deleted);
        }
    }
}

void tst_ScheduleViews::calendarKeys()
{
    QFETCH(bool, grid);
    QFETCH(bool, readOnly);
    QFETCH(bool, onOccurrence);
    QFETCH(int, key);
    QFETCH(KeyEffect, effect);
    const Archive::ObjectId id = addSchedule(at(Monday.addDays(1), 14), 3600);
    std::unique_ptr<ColumnSetup> columns;
    std::unique_ptr<GridSetup> cells;
    AbstractScheduleView *view = nullptr;
    RecordingHost *host = nullptr;
    if (grid) {
        cells = std::make_unique<GridSetup>();
        view = &cells->view;
        host = &cells->host;
        cells->model.clear();
    } else {
        columns = std::make_unique<ColumnSetup>();
        view = &columns->view;
        host = &columns->host;
        columns->model.clear();
    }
    view->setDate(Monday);
    view->setReadOnly(readOnly);
    // Puts the focus on the day and on no occurrence. The loop below moves it on to the occurrence
    // where the row asks for one.
    view->focusOnDay(Monday.addDays(1));
    if (onOccurrence) {
        for (const ScheduleModel::Item &item : *view->model())
            if (qint64(item.scheduleId) == qint64(id))
                view->focusOn(item);
        QVERIFY(view->focusedItem());
    } else {
        // Away from the day's middle, where a menu at the day's place would make it.
        for (int n = 0; n < 3; ++n)
            QTest::keyClick(view, Qt::Key_Up);
        QVERIFY(!view->focusedItem());
    }
    // Remembered before the key is pressed, since the command may move the focus. The new schedule
    // has to start at this quarter hour.
    const QDateTime slot = view->focusSlot();
    QCOMPARE(slot.date(), Monday.addDays(1));
    if (key > 0) {
        QTest::keyClick(view, Qt::Key(key));
    } else {
        const QString pick = onOccurrence ? AbstractScheduleView::tr("Delete schedule event")
                                          : QStringLiteral("Create schedule event");
        const QStringList entries = keyboardMenu(view, key == 0, pick);
        // A read-only view opens no menu at all, and otherwise the list must have entries.
        QCOMPARE(entries.isEmpty(), readOnly);
    }
    QCOMPARE(host->edited, effect == KeyEffect::Edited ? QList<qint32>{qint32(id)} : QList<qint32>());
    QCOMPARE(host->created.size(), effect == KeyEffect::Created ? 1 : 0);
    if (effect == KeyEffect::Created)
        QCOMPARE(host->created.first().first, slot);
    // The deletion is done by the view on the stored show and makes one undo step. Creating and
    // editing reach the host alone, which only notes them, so the stack stays empty there.
    QCOMPARE(!stored(id), effect == KeyEffect::Deleted);
    QCOMPARE(stackCount(), effect == KeyEffect::Deleted ? 1 : 0);
}

// Down goes through a day's occurrences in a grid and stays on the last; Up goes back to the day.
void tst_ScheduleViews::downStopsAtTheDaysLastOccurrence_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("hour"); // of the focused occurrence, -1 for the day
    QTest::newRow("Down to the first") << QList<int>{Qt::Key_Down} << 9;
    QTest::newRow("Down to the last") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 15;
    QTest::newRow("Down past the last") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 15;
    // The focus goes to 09:00, to 15:00 and stays there for two more presses. One Up must then
    // reach 09:00 at once, so the extra presses may not be remembered.
    QTest::newRow("Down twice past the last, Up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 9;
    QTest::newRow("Down, Up to the day") << QList<int>{Qt::Key_Down, Qt::Key_Up} << -1;
    QTest::newRow("Up on the day") << QList<int>{Qt::Key_Up} << -1;
}

void tst_ScheduleViews::downStopsAtTheDaysLastOccurrence()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, hour);
    const QDate day = Monday.addDays(2);
    addSchedule(at(day, 9), 3600);
    addSchedule(at(day, 15), 3600);
    // An occurrence on the next day, so that Down past the last one would have somewhere to go if
    // it did not stop at the end of the day.
    addSchedule(at(day.addDays(1), 10), 3600);
    GridSetup s;
    s.model.clear();
    s.view.setDate(Monday);
    s.view.focusOnDay(day);
    for (const int key : keys)
        QTest::keyClick(&s.view, Qt::Key(key));
    QCOMPARE(s.view.focusDate(), day);
    const ScheduleModel::Item *focused = s.view.focusedItem();
    // With the focus on the day itself there is no item, and a null date-time stands for that on
    // both sides.
    QCOMPARE(focused ? focused->start : QDateTime(), hour < 0 ? QDateTime() : at(day, hour));
}

// A day of the 7-day view runs from its day start to the next: Down from its first quarter hour
// to its last meets exactly the occurrences that start in it, in order.
void tst_ScheduleViews::occurrencesWalkedOnTheirDay_data()
{
    // Seven schedules lie around the two possible limits of Tuesday. Those at 04:00 and 23:45
    // belong to it with either day start; the early ones of Tuesday or of Wednesday change sides.
    QTest::addColumn<uint>("dayStart");
    QTest::addColumn<QList<QDateTime>>("expected"); // on Tuesday
    const QDate tuesday = Monday.addDays(1);
    const QDate wednesday = Monday.addDays(2);
    // The schedules: Tuesday 00:00, 03:45, 04:00 and 23:45, Wednesday 00:00, 03:45 and 04:00.
    QTest::newRow("day start 04:00") << 4u << QList<QDateTime>{at(tuesday, 4), at(tuesday, 23, 45), at(wednesday, 0),
                                                               at(wednesday, 3, 45)};
    QTest::newRow("day start 00:00") << 0u << QList<QDateTime>{at(tuesday, 0), at(tuesday, 3, 45), at(tuesday, 4),
                                                               at(tuesday, 23, 45)};
}

void tst_ScheduleViews::occurrencesWalkedOnTheirDay()
{
    QFETCH(uint, dayStart);
    QFETCH(QList<QDateTime>, expected);
    const QDate tuesday = Monday.addDays(1);
    const QDate wednesday = Monday.addDays(2);
    // Each lasts 900 seconds, one quarter hour, so an occurrence fills exactly one step of the
    // walk and none hides another.
    for (const QDateTime &start : {at(tuesday, 0), at(tuesday, 3, 45), at(tuesday, 4), at(tuesday, 23, 45),
                                   at(wednesday, 0), at(wednesday, 3, 45), at(wednesday, 4)})
        addSchedule(start, 900);
    m_prefs->setValue(4, dayStart);
    ColumnSetup s;
    s.model.clear();
    s.view.setDate(Monday);
    s.view.focusOnDay(tuesday);
    // Up to the day's first quarter hour: Up there changes nothing.
    QDateTime first;
    // A day has 96 quarter hours, so 200 presses are more than enough, and the loop ends as soon
    // as a press leaves the slot where it was. The null start value makes sure that the first
    // press happens.
    for (int n = 0; n < 200 && first != s.view.focusSlot(); ++n) {
        first = s.view.focusSlot();
        QTest::keyClick(&s.view, Qt::Key_Up);
    }
    QCOMPARE(s.view.focusSlot(), QDateTime(tuesday, QTime(int(dayStart), 0), Qt::UTC));
    QList<QDateTime> walked;
    // Goes on well past the 96 steps of the day to show that Down does not run over into
    // Wednesday's column.
    for (int n = 0; n < 200; ++n) {
        if (const ScheduleModel::Item *item = s.view.focusedItem())
            if (walked.isEmpty() || walked.last() != item->start)
                walked << item->start;
        QTest::keyClick(&s.view, Qt::Key_Down);
    }
    QCOMPARE(s.view.focusDate(), tuesday);
    QCOMPARE(walked, expected);
}

// Widgets, menus and the cursor need a full QApplication, which this macro creates before the
// tests run.
QTEST_MAIN(tst_ScheduleViews)
#include "tst_scheduleviews.moc"
