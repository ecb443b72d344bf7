// The Schedule tab of the real program: committed schedule changes reach the calendar views
// through the application's change slots, a playlist dropped on the week is one undo step, an
// Override user changes nothing, and the open location owns the astronomical clock. Screenshots
// of the three views are written when SCHEDULE_SCREENSHOT_DIR is set. One application object per
// process, in a private home, so main() makes it. An edit request of a playlist opens the
// playlist editor in its dialog, whose save is one step on the main stack. A click on the week
// opens the schedule dialog, whose Save stores the new schedule; an issue of a schedule opens its
// dialog; the menu's calendar locale moves the astronomical items, one undo step.
#include "applicationtestrun.h"
#include "location/tessaronproject.h"
#include "locationfile.h"
#include "shellwidgets/issueslistview.h"
#include "shellwidgets/issueswidgetbase.h"
#include "shellwidgets/locationwidget.h"
#include "shellwidgets/objecteditrequestevent.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/veskwindow.h"
#include "commands/dialogundocontroller.h"
#include "commands/undocontroller.h"
#include "commands/view/undodialog.h"
#include "lx_objects/locationdata.h"
#include "model/citymodel.h"
#include "model/locationservices.h"
#include "model/delayplayaction.h"
#include "model/displaynames.h"
#include "model/intensityplayaction.h"
#include "model/playlist.h"
#include "model/playlistoperations.h"
#include "model/timelineplayaction.h"
#include "model/triggerplayaction.h"
#include "model/schedule.h"
#include "model/schedulerecurrence.h"
#include "model/scheduleoperations.h"
#include "model/scheduleviewstate.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"
#include "playlists/playlistarchivemodel.h"
#include "playlists/playlistview.h"
#include "playlists/playlistviewwidget.h"
#include "commands/addschedulecommand.h"
#include "commands/deleteschedulecommand.h"
#include "commands/setscheduleplaylistcommand.h"
#include "playlists/playlisteditor.h"
#include "playlists/playlisteditorwidget.h"
#include "gui_kit/segmentedcontrol.h"
#include "schedules/datelistwidget.h"
#include "schedules/typeddateedit.h"
#include "schedules/typeddatetimeedit.h"
#include "schedules/schedulecolumnview.h"
#include "schedules/scheduleeditform.h"
#include "schedules/scheduleeditwidget.h"
#include "schedules/scheduleitemeditor.h"
#include "schedules/schedulemodel.h"
#include "schedules/scheduleviewwidget.h"
#include "gui_kit/fieldrefusal.h"
#include "gui_kit/localdates.h"
#include "gui_kit/typedtimeedit.h"
#include "schedules/durationwidget.h"
#include "playlists/playlistpickerwidget.h"
#include "gui_kit/orviktabtitle.h"
#include "shell/applicationlaunchedevent.h"
#include "shell/mainwindowsgui.h"
#include "shell/showlaunchdialogevent.h"
#include "shell/tessaronapp.h"

#include "commandroundtrip.h"
#include "dragevents.h"
#include "issuetesthelpers.h"
#include "modaldialogs.h"
#include "mouseevents.h"
#include "programhome.h"
#include "recordingprompt.h"

#include "gui_kit/searchablecombobox.h"

#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "files/loadparameters.h"
#include "streams/productconstants.h"
#include "values/astroclock.h"

#include <QApplication>
#include <QDataStream>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QMimeData>
#include <QLabel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QUndoStack>
#include <QtTest>

namespace {

// Read once when the program starts, so a run that passes midnight keeps one idea of the current
// day.
const QDate Today = QDate::currentDate();
// dayOfWeek() runs from 1 for Monday to 7 for Sunday. On a Wednesday this adds 1 - 3 = -2 days, on
// a Sunday 1 - 7 = -6, and on a Monday 0. It reads Today, so it must stay declared after it.
const QDate Monday = Today.addDays(1 - Today.dayOfWeek());

// The field under test in typedDatesAndTimesAreTakenOrRefused. It travels through the data table
// as an int, which is why it needs no metatype, unlike DialogKind.
enum TypedField { StartTime, StartDate, Until, Exception };

// True as soon as one character lies in the block of CJK unified ideographs, so mixed text with
// digits or Latin letters counts too. An empty text gives false. The refusal test uses it to tell
// a Chinese reason from an English one.
bool hasHan(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff)
            return true;
    }
    return false;
}

// A time in the current week, counted from Monday: at(0, 9) is Monday 09:00 and at(3, 18) is
// Thursday 18:00. UTC has no summer time, so adding seconds or days to it gives the same clock
// time in whichever week the test runs.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(Monday.addDays(day), QTime(hour, minute), Qt::UTC);
}

// The drag data of one playlist: the clipboard generation, then the id. The generation is read at
// the moment of the call, so build the payload after open() and use it while that location stays
// open. The id is a qint32 because QDataStream writes as many bytes as the type has; passing
// another integer type would change the layout.
QByteArray playlistPayload(qint32 id)
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream << LocationServices::instance()->clipboardGeneration() << id;
    return payload;
}

// What a model new to the view's range holds, against what the view's model holds.
QStringList occurrences(const ScheduleModel &model)
{
    // One line for each item in the order of the model, with its schedule, start and length, so
    // that comparing two lists also compares the order. Previews are left out, since they are not
    // occurrences of a stored schedule.
    QStringList lines;
    for (const ScheduleModel::Item &item : model) {
        if (!item.isPreview())
            lines.append(QStringLiteral("%1 %2 +%3").arg(item.scheduleId).arg(item.start.toString(Qt::ISODate)).arg(item.duration));
    }
    return lines;
}

// The fresh model gets the layout and range of the shown one and nothing else, so the two differ
// only in their history: the shown model was filled through changes and view switches, this one in
// a single go. A difference between their lists means the shown model missed or kept something.
QStringList freshOccurrences(const ScheduleModel &shown)
{
    ScheduleModel fresh;
    fresh.setOverlapLayout(shown.overlapLayout());
    fresh.setRange(shown.rangeStart(), shown.rangeEnd());
    return occurrences(fresh);
}

// A location file with three playlists and a daily, a weekday and a monthly schedule, written
// beside the program, which has not seen it.
QString writeScheduledLocation(const QString &path)
{
    // The callback fills the database whose number it is handed, not database 0 of the running
    // program, so db has to be passed to both addObject calls below.
    return writeLocationFile(path, [](int db) {
        const QStringList names{QStringLiteral("Evening show"), QStringLiteral("Workdays"), QStringLiteral("Monthly")};
        // One recurrence for each name and time at the same index. 0x1f sets the five low bits of
        // the weekly mask for the weekday schedule, and the monthly one uses today's own day of
        // the month.
        const Vesk::ScheduleRecurrence recurrences[] = {Vesk::ScheduleRecurrence::everyNDays(1),
                                                        Vesk::ScheduleRecurrence::weekly(0x1f),
                                                        Vesk::ScheduleRecurrence::monthlyOnDay(quint8(Today.day()))};
        const QTime times[] = {QTime(19, 30), QTime(7, 0), QTime(12, 15)};
        for (int n = 0; n < 3; ++n) {
            auto *playlist = new Vesk::Playlist;
            playlist->setNumber(quint32(n + 1));
            playlist->setName(names.at(n));
            playlist->setColour(quint8(n));
            Archive::ObjectId playlistId = Archive::NoObject;
            // The playlist goes in first because the schedule needs its id: playlistId starts as
            // NoObject and is filled in by this call before setPlaylistId() reads it.
            Archive::addObject(Vesk::ShowArray::Playlist, playlistId, Archive::ObjectPtr<>(playlist), db);
            // A start two months back, with an until date a year ahead, puts the weeks around
            // today well inside the schedule. The views then have to work out occurrences from the
            // recurrence and can't pass by showing the first one alone.
            Archive::ObjectPtr<Vesk::Schedule> schedule =
                VeskOperations::newSchedule(QDateTime(Today.addMonths(-2), times[n], Qt::UTC), 1800);
            schedule->setRecurrence(recurrences[n]);
            schedule->setUntilDate(Today.addYears(1));
            schedule->setPlaylistId(playlistId);
            Archive::ObjectId scheduleId = Archive::NoObject;
            Archive::addObject(Vesk::ShowArray::Schedule, scheduleId, schedule, db);
        }
    }, true);
}

// Marks every text it is asked for, so that a text put up again after a language change shows.
class MarkingTranslator : public QTranslator
{
public:
    // A QTranslator with no file loaded reports itself empty, and Qt sends no language change
    // event when an empty translator is installed. Without this override the open widgets would
    // not be told to put up their texts again.
    bool isEmpty() const override { return false; }
    // Context, disambiguation and plural count are ignored: each source text comes back in
    // brackets, so "Save" becomes "[Save]". A text without brackets was therefore not translated
    // again after the change.
    QString translate(const char *, const char *source, const char *, int) const override
    {
        return QStringLiteral("[") + QString::fromUtf8(source) + QStringLiteral("]");
    }
};

// How the schedule dialog is opened: on a stored schedule, on a new one, or on a copy of a stored
// one.
enum class DialogKind { Stored, New, Duplicate };

} // namespace

// QTest::addColumn and QFETCH keep the value in the data table by its metatype. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(DialogKind)

class tst_TessaronSchedule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // First: it needs a program that has opened no location yet.
    void firstVisitShowsEveryOccurrence();
    // Qt Test runs the slots in the order they are declared. The tests from here on call open(),
    // which keeps a location that an earlier test left open, so schedules added by one test can
    // still be there in the next. Tests therefore compare with a count taken at their start, or
    // look for their own schedule by id, start or playlist.
    void scheduledMarksFollowUndoAndRedo();
    void committedSchedulesReachTheView();
    void playlistDropIsOneUndoStep();
    void overrideUserChangesNothing();
    void locationOwnsTheAstronomicalClock();
    void screenshots();
    void playlistEditRequestOpensTheEditor();
    void clickCreatesAScheduleInTheDialog();
    void issuesListOpensTheScheduleDialog();
    void calendarLocaleMovesAstronomicalItems();
    void dialogTitleNamesTheSchedule();
    void saveAfterBackFollowsTheChanges_data();
    void saveAfterBackFollowsTheChanges();
    void typedDatesAndTimesAreTakenOrRefused_data();
    void typedDatesAndTimesAreTakenOrRefused();
    void cancelAsksOnlyAfterAChange_data();
    void cancelAsksOnlyAfterAChange();
    void summaryShowsANewPlaylist();
    void typedTextIsSavedWithoutReturn();
    void typedEndTimeIsSavedAsTyped();
    void languageChangeReachesTheOpenDialog();
    void datesFollowTheLocale_data();
    void datesFollowTheLocale();
    void cleanupTestCase();

private:
    TessaronApp *app() const { return TessaronApp::instance(); }
    MainWindowsGui *gui() const { return qobject_cast<MainWindowsGui *>(TessaronGui::instance()); }
    // Looked up at each call and not kept, so a test that closes and reopens a location doesn't
    // hold on to an old pointer. The casts give null if the program's GUI or its Schedule view is
    // of another class.
    ScheduleViewWidget *view() const
    {
        return qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule));
    }
    // Call it first in a test. It makes a location only when none is open, but it always brings
    // the window back to the same size, view mode and week, whatever the test before left behind.
    void open();
    Archive::ObjectId addSchedule(const QDateTime &start, quint32 seconds, Archive::ObjectId playlist);
    // The point of a time in the shown week.
    QPoint point(const QDateTime &t) const;

    // Filled by open() when it makes a location, and good only while that location is open. The
    // index is also the playlist's colour, and the number is the index plus one. The first entry
    // is the playlist a new schedule starts with.
    Archive::ObjectId m_playlists[4] = {};
    // Holds the location file of the first test; the folder is removed together with the test
    // object.
    QTemporaryDir m_files;
};

void tst_TessaronSchedule::initTestCase()
{
    QVERIFY(app());
}

// A database id of -1 means that no location is open. The modified mark is cleared before closing
// so that closing finds no unsaved changes, which the tests leave behind on purpose.
void tst_TessaronSchedule::cleanupTestCase()
{
    if (app()->project() && app()->project()->databaseId() != -1) {
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
    }
}

// Stores a schedule directly, in a transaction of its own, and returns its id. It makes no step on
// the main undo stack: saveAfterBackFollowsTheChanges clears the stack, calls this, and still
// expects a count of exactly 1 after Save. The change reaches the views later, so a caller that
// looks at the view has to wait with a QTRY macro.
Archive::ObjectId tst_TessaronSchedule::addSchedule(const QDateTime &start, quint32 seconds, Archive::ObjectId playlist)
{
    Archive::ObjectId id = Archive::NoObject;
    Archive::EditTransaction transaction(0);
    Archive::ObjectPtr<Vesk::Schedule> schedule = VeskOperations::newSchedule(start, seconds);
    schedule->setPlaylistId(playlist);
    VeskOperations::addSchedule(schedule, id);
    transaction.commit();
    return id;
}

// A new location with four playlists of the four colours, shown on the Schedule tab.
void tst_TessaronSchedule::open()
{
    // A second test in the same run usually skips this block, and then m_playlists keeps the ids
    // from when the location was made. After a test that closed the location the block runs again
    // and renews all four.
    if (!app()->project() || app()->project()->databaseId() == -1) {
        QVERIFY(app()->newProject());
        Archive::EditTransaction transaction(0);
        const QStringList names{QStringLiteral("Morning"), QStringLiteral("Lunch"), QStringLiteral("Evening"),
                                QStringLiteral("Night")};
        for (int n = 0; n < 4; ++n) {
            // Through the operations, so that the location's usage tables know the numbers.
            Archive::ObjectPtr<Vesk::Playlist> playlist(new Vesk::Playlist);
            playlist->setNumber(quint32(n + 1));
            playlist->setName(names.at(n));
            playlist->setColour(quint8(n));
            VeskOperations::claimNumber(Vesk::ShowArray::Playlist, quint32(n + 1), false);
            m_playlists[n] = VeskOperations::addPlaylist(playlist).first;
        }
        // The playlists are committed before the view is shown below, and the new location then
        // counts as unmodified, although it has just been filled.
        transaction.commit();
        app()->setModifiedState(false);
    }
    VeskWindow *window = gui()->windows().value(0);
    QVERIFY(window);
    gui()->activateView(TessaronViewTabBar::Schedule);
    window->resize(1400, 900);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Mode 0 is the 7-day view, 1 the 4-week view and 2 the month. Earlier tests may have left
    // another mode or date; point() and the mouse tests need the column view with the week of
    // Monday in it.
    view()->setViewMode(0);
    view()->showDate(Monday);
}

// The inverse of the view's timeAt(), for a time in the shown week. The days are counted from the
// base date at the hour the column starts. With a start at 06:00, Thursday 18:00 is 3 days and 12
// hours after the top, so column 3; Thursday 04:00 is 2 days and 22 hours after it and belongs to
// column 2. x is the middle of the column, past the time axis. Don't pass a time before the top:
// the division rounds towards zero and would still give column 0.
QPoint tst_TessaronSchedule::point(const QDateTime &t) const
{
    const ScheduleColumnView *v = view()->columnView();
    const QDateTime top(v->baseDate(), QTime(v->dayStartHour(), 0), Qt::UTC);
    const qint64 day = top.secsTo(t) / 86400;
    return QPoint(v->timeAxisWidth() + 1 + int(day) * v->columnWidth() + v->columnWidth() / 2,
                  int(v->secondsInColumn(t.time()) * v->hourHeight() / 3600));
}

// The Schedule tab's first visit after the start: the 7-day view shows every occurrence of a
// location the program opens, as do the 4-week and month views after it.
void tst_TessaronSchedule::firstVisitShowsEveryOccurrence()
{
    QVERIFY(m_files.isValid());
    // The test is about a view that has shown no location yet, so it fails here if a slot placed
    // before it has left one open.
    QVERIFY(!app()->project() || app()->project()->databaseId() == -1);
    const QString path = writeScheduledLocation(m_files.filePath(QStringLiteral("scheduled.tsn")));
    QVERIFY(!path.isEmpty());
    QVERIFY(app()->openProject(path, nullptr, nullptr));
    QCOMPARE(Archive::objectCount(Vesk::ShowArray::Schedule, 0), 3);
    VeskWindow *window = gui()->windows().value(0);
    QVERIFY(window);
    gui()->activateView(TessaronViewTabBar::Schedule);
    window->resize(1400, 900);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The expected list is made anew in each round, because switching the mode changes the range
    // that the shown model covers.
    for (const int mode : {0, 1, 2}) {
        view()->setViewMode(mode);
        const ScheduleModel &model = *view()->model();
        QCOMPARE(view()->currentView()->model(), view()->model());
        const QStringList expected = freshOccurrences(model);
        // The daily one at least every day of the week.
        QVERIFY2(expected.size() >= 7, qPrintable(expected.join(QLatin1Char('\n'))));
        QCOMPARE(occurrences(model), expected);
        // In the 7-day view an item that has a day column must also have a rectangle, or it would
        // be in the model without being drawn. Items with a negative dayIndex, and the items of
        // the other two modes, are let through.
        for (const ScheduleModel::Item &item : model)
            QVERIFY(item.dayIndex < 0 || !item.rect.isNull() || mode != 0);
    }
    view()->setViewMode(0);
    // Leaves the program with no location, so that the next test's open() makes one with the four
    // playlists it expects and not the three of this file.
    app()->setModifiedState(false);
    app()->closeProject(nullptr);
    QVERIFY(!app()->project() || app()->project()->databaseId() == -1);
}

// The Playlists panel marks a playlist that a schedule plays; undo and redo of a schedule's
// creation, deletion and playlist change move the mark, and the row is drawn again each time.
void tst_TessaronSchedule::scheduledMarksFollowUndoAndRedo()
{
    open();
    PlaylistView *list = view()->playlistList()->view();
    QAbstractItemModel *shown = list->model();
    // Finds a playlist's row by its displayed name and returns an invalid index if there is none.
    // The row is looked up for each check, so no index is kept across a change of the model.
    const auto rowOf = [&](Archive::ObjectId playlist) {
        for (int row = 0; row < shown->rowCount(); ++row) {
            const QModelIndex index = shown->index(row, 0);
            if (index.data(Qt::DisplayRole).toString() == Vesk::playlistName(qint32(playlist)))
                return index;
        }
        return QModelIndex();
    };
    // Collects the area of the paint events that reach the list's viewport. The filter returns
    // false, so the viewport still paints itself as usual.
    struct PaintCounter : QObject
    {
        QRegion painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } counter;
    list->viewport()->installEventFilter(&counter);
    // Playlists no schedule plays yet.
    Archive::ObjectId fresh[2] = {};
    {
        Archive::EditTransaction transaction(0);
        // Numbers 11 and 12 keep clear of 1 to 4, which open() has taken. The playlists are new so
        // that no schedule left by another test plays them and both marks start out empty.
        for (int n = 0; n < 2; ++n) {
            Archive::ObjectPtr<Vesk::Playlist> playlist(new Vesk::Playlist);
            playlist->setNumber(quint32(11 + n));
            playlist->setName(n == 0 ? QStringLiteral("Marked first") : QStringLiteral("Marked second"));
            VeskOperations::claimNumber(Vesk::ShowArray::Playlist, quint32(11 + n), false);
            fresh[n] = VeskOperations::addPlaylist(playlist).first;
        }
        transaction.commit();
    }
    UndoController::instance()->clear();
    QUndoStack *stack = UndoController::instance()->stack();
    // One character for each of the two playlists: "x" for marked, "-" for unmarked and "?" for a
    // row that isn't in the list. "x-" means that only the first one is marked, and a missing row
    // can't pass for an unmarked one.
    const auto marks = [&] {
        QString seen;
        for (const Archive::ObjectId playlist : fresh) {
            const QModelIndex index = rowOf(playlist);
            seen += !index.isValid() ? QLatin1Char('?')
                    : index.data(PlaylistArchiveModel::ScheduledRole).toBool() ? QLatin1Char('x')
                                                                                : QLatin1Char('-');
        }
        return seen;
    };
    QCOMPARE(marks(), QStringLiteral("--"));
    Archive::ObjectPtr<Vesk::Schedule> schedule = VeskOperations::newSchedule(at(3, 9), 1800);
    schedule->setPlaylistId(fresh[0]);
    // An empty rectangle counts as not repainted. A row that is missing or has no area therefore
    // fails the check instead of passing unseen.
    const auto repainted = [&](int n) {
        const QRect row = list->visualRect(rowOf(fresh[n]));
        return !row.isEmpty() && counter.painted.intersects(row);
    };
    // The marks must be right as soon as the step returns, while the repaint is waited for,
    // because paint events arrive through the event loop. The painted area is emptied at the end
    // so that the next step can't be satisfied by the painting of this one.
    const auto expect = [&](const QString &expected, const QList<int> &rows) {
        QCOMPARE(marks(), expected);
        for (const int n : rows)
            QTRY_VERIFY2(repainted(n), qPrintable(QStringLiteral("row %1 after \"%2\"").arg(n).arg(stack->undoText())));
        counter.painted = QRegion();
    };
    // Lets the paint events caused by adding the two playlists happen now, then forgets them.
    // Otherwise they could be taken for the repaint that the first command has to cause.
    QCoreApplication::processEvents();
    counter.painted = QRegion();
    QVERIFY(UndoController::instance()->pushIfExecutable(new AddScheduleCommand(schedule)));
    expect(QStringLiteral("x-"), {0});
    Archive::ObjectId id = Archive::NoObject;
    // The command doesn't hand out the id of what it stored. fresh[0] was made in this test, so
    // the one schedule that plays it is the one just added.
    for (Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::Schedule, 0); it.next();) {
        const Archive::ObjectPtr<Vesk::Schedule> stored(it.current());
        if (stored && stored->playlistId() == fresh[0])
            id = stored->objectId();
    }
    QVERIFY(id != Archive::NoObject);
    // What to do, the marks expected after it, and the rows that must have been drawn again by
    // then.
    struct Step
    {
        std::function<void()> action;
        QString marks;
        QList<int> rows;
    };
    const auto undo = [stack] { stack->undo(); };
    const auto redo = [stack] { stack->redo(); };
    // Each step starts from the state the one before it left, so their order matters. Adding or
    // deleting the schedule touches one row, while moving it from one playlist to the other must
    // redraw both: the row that loses the mark and the row that gains it.
    const Step steps[] = {
        {undo, QStringLiteral("--"), {0}},
        {redo, QStringLiteral("x-"), {0}},
        {[&] { QVERIFY(UndoController::instance()->pushIfExecutable(new SetSchedulePlaylistCommand(qint32(id), qint32(fresh[1])))); },
         QStringLiteral("-x"), {0, 1}},
        {undo, QStringLiteral("x-"), {0, 1}},
        {redo, QStringLiteral("-x"), {0, 1}},
        {[&] { QVERIFY(UndoController::instance()->pushIfExecutable(new DeleteScheduleCommand(qint32(id)))); },
         QStringLiteral("--"), {1}},
        {undo, QStringLiteral("-x"), {1}},
        {redo, QStringLiteral("--"), {1}},
    };
    for (const Step &step : steps) {
        // A failed check inside a lambda returns from that lambda only, not from the test. Without
        // this test the remaining steps would run on a wrong state and bury the first failure
        // under others.
        if (QTest::currentTestFailed())
            break;
        step.action();
        expect(step.marks, step.rows);
    }
    list->viewport()->removeEventFilter(&counter);
    UndoController::instance()->clear();
}

void tst_TessaronSchedule::committedSchedulesReachTheView()
{
    open();
    const Archive::ObjectId id = addSchedule(at(2, 10), 3600, m_playlists[1]);
    // The commit reaches the view's model through the application's change slots, so the item is
    // waited for. Only after that is front() in the next line known to have something to return.
    QTRY_COMPARE(view()->model()->itemsOf(id).size(), std::size_t(1));
    const auto item = view()->model()->itemsOf(id).front();
    QCOMPARE(item->start, at(2, 10));
    QVERIFY(!item->rect.isNull());
    // The second playlist was given colour 1 in open(), so the item takes its colour from the
    // playlist the schedule plays.
    QCOMPARE(item->colourIndex(), 1);
    QCOMPARE(view()->title(), view()->columnView()->title());
    // The item is where the view says the time is.
    QCOMPARE(view()->columnView()->itemAt(item->rect.center(), view()->columnView()->timeAt(item->rect.center())),
             item);
}

// Delivers the events in the order of a real drag: enter, move, drop. The button and the modifiers
// stay the same throughout, and all three use the point of Thursday 18:00, which is the start the
// new schedule must have.
void tst_TessaronSchedule::playlistDropIsOneUndoStep()
{
    open();
    UndoController::instance()->clear();
    const qint32 before = Archive::objectCount(Vesk::ShowArray::Schedule, 0);
    QMimeData data;
    data.setData(QString::fromLatin1(PlaylistArchiveModel::MimeType), playlistPayload(qint32(m_playlists[2])));
    ScheduleColumnView *v = view()->columnView();
    const QPoint p = point(at(3, 18));
    QDragEnterEvent enter(p, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliverDrag(v, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(p, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliverDrag(v, &move);
    QDropEvent drop(QPointF(p), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliverDrag(v, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(UndoController::instance()->stack()->count(), 1);
    QCOMPARE(Archive::objectCount(Vesk::ShowArray::Schedule, 0), before + 1);
    // A dropped playlist becomes a schedule of 10800 seconds, three hours. Start, length and
    // playlist must all match, so an item of another test at the same time isn't mistaken for it.
    const auto created = [&] {
        for (const ScheduleModel::Item &item : *view()->model()) {
            if (item.start == at(3, 18) && item.duration == 10800 && item.playlistId == qint32(m_playlists[2]))
                return true;
        }
        return false;
    };
    QTRY_VERIFY(created());
    UndoController::instance()->stack()->undo();
    // The view must drop the item by itself after the undo, and the count in the next line shows
    // that the stored schedule is gone too, not just its picture.
    QTRY_VERIFY(!created());
    QCOMPARE(Archive::objectCount(Vesk::ShowArray::Schedule, 0), before);
    UndoController::instance()->clear();
}

void tst_TessaronSchedule::overrideUserChangesNothing()
{
    open();
    UndoController::instance()->clear();
    // Level 2 is the Override user, for whom the column view turns read-only; level 0, set again
    // further down, may edit. The level belongs to the program and not to this test, so it has to
    // be put back for the tests that follow.
    gui()->setAccessLevel(2);
    ScheduleColumnView *v = view()->columnView();
    QVERIFY(v->isReadOnly());
    // The view keeps a list of the calls made to it. Emptying it here makes the search for
    // "createSchedule" below answer for this press only.
    view()->clearCalls();
    const QPoint p = point(at(4, 7));
    press(v, p);
    release(v, p);
    QMimeData data;
    data.setData(QString::fromLatin1(PlaylistArchiveModel::MimeType), playlistPayload(qint32(m_playlists[0])));
    QDragEnterEvent enter(p, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliverDrag(v, &enter);
    // The drag is turned away at its first event, so there is no move or drop to send after it.
    QVERIFY(!enter.isAccepted());
    QVERIFY(!view()->calls().join(QLatin1Char('\n')).contains(QLatin1String("createSchedule")));
    QCOMPARE(UndoController::instance()->stack()->count(), 0);
    gui()->setAccessLevel(0);
    QVERIFY(!v->isReadOnly());
    // Now the click opens the schedule dialog; leaving it creates nothing.
    bool opened = false;
    // The handler has to be registered before the click that opens the dialog: a modal dialog
    // holds its caller until it closes, so nothing after the click could run to close it. For the
    // same reason a handler must end by closing the dialog, and checks that might fail are better
    // made after it.
    ModalDialogs::onNextModal<UndoDialog>([&opened](UndoDialog *dialog) {
        opened = true;
        dialog->cancelButton()->click();
    });
    press(v, p);
    release(v, p);
    QCOMPARE(ModalDialogs::missed(), 0);
    QVERIFY(opened);
    // The same point and the same search now find the call. This shows that the negative check
    // above failed to find it because of the access level and not because of a misplaced click or
    // a wrong name.
    QVERIFY(view()->calls().join(QLatin1Char('\n')).contains(QLatin1String("createSchedule")));
    QCOMPARE(UndoController::instance()->stack()->count(), 0);
}

void tst_TessaronSchedule::locationOwnsTheAstronomicalClock()
{
    open();
    LocationData london;
    // A place with a longitude other than 0 is needed, since 0 is what the clock reads when no
    // location is open and a change could not be told from none.
    london.latitude = {0, 51, 30, 0};
    london.longitude = {1, 0, 7, 0};
    {
        Archive::EditTransaction transaction(0);
        Archive::ObjectPtr<Vesk::ScheduleViewState> state =
            Archive::editObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::ScheduleViewState, 0);
        state->setLocationData(london);
        transaction.commit();
    }
    // The commit sets the clock through the application's change handling, so the test waits for
    // it and then keeps the value to compare with.
    QTRY_VERIFY(AstroClock::instance().longitude() != 0);
    const qint32 longitude = AstroClock::instance().longitude();
    // A model made while the location is open leaves the clock where the location put it.
    {
        // The model lives only inside this block. If making one set the clock to some default, the
        // longitude would differ in the next line.
        ScheduleModel later;
        QCOMPARE(AstroClock::instance().longitude(), longitude);
    }
    app()->setModifiedState(false);
    // Closing puts the clock back to 0. It also ends the location that the earlier tests shared,
    // so the next open() makes an empty one with new playlist ids.
    app()->closeProject(nullptr);
    QCOMPARE(AstroClock::instance().longitude(), 0);
}

void tst_TessaronSchedule::screenshots()
{
    open();
    // Overlapping items in the four colours, one running past midnight.
    addSchedule(at(0, 9), 3 * 3600, m_playlists[0]);
    addSchedule(at(0, 10), 2 * 3600, m_playlists[1]);
    addSchedule(at(0, 11), 3 * 3600, m_playlists[2]);
    // Starts on Tuesday at 20:00 and runs nine hours, until 05:00 on Wednesday.
    addSchedule(at(1, 20), 9 * 3600, m_playlists[3]);
    addSchedule(at(2, 7, 30), 5400, m_playlists[1]);
    addSchedule(at(3, 13), 4 * 3600, m_playlists[2]);
    addSchedule(at(3, 14), 3600, m_playlists[0]);
    // Six half-hour items on Friday from 08:00 to 13:00. hour % 4 goes through the playlists, so 8
    // takes the first, 11 the fourth and 12 the first again, and neighbours differ in colour.
    for (int hour = 8; hour < 14; ++hour)
        addSchedule(at(4, hour), 1800, m_playlists[hour % 4]);
    // Seven schedules above and six from the loop make 13. The model may hold more items than
    // that, so the check is for at least as many.
    QTRY_VERIFY(view()->model()->size() >= 13);
    const QString folder = qEnvironmentVariable("SCHEDULE_SCREENSHOT_DIR");
    VeskWindow *window = gui()->windows().value(0);
    const QStringList names{QStringLiteral("58-schedule-7day.png"), QStringLiteral("58-schedule-4week.png"),
                            QStringLiteral("58-schedule-month.png")};
    for (int mode = 0; mode < 3; ++mode) {
        view()->setViewMode(mode);
        // The month view is asked for today and not for Monday, because Monday can lie in the
        // month before: if today is Wednesday the 1st, Monday is still in the old month.
        view()->showDate(mode == 2 ? Today : Monday);
        // Gives the layout and the painting time to settle before the picture is taken. The
        // picture is made and checked for content even when no folder is set; only saving it
        // depends on the folder.
        QTest::qWait(200);
        const QImage image = window->grab().toImage();
        QVERIFY(!image.isNull());
        if (!folder.isEmpty())
            QVERIFY(image.save(QDir(folder).filePath(names.at(mode))));
    }
    // The whole tab: the playlists beside the week, the navigation bar and the tool bar.
    view()->setViewMode(0);
    view()->showDate(Monday);
    QTest::qWait(200);
    const QImage tab = window->grab().toImage();
    QVERIFY(!tab.isNull());
    if (!folder.isEmpty())
        QVERIFY(tab.save(QDir(folder).filePath(QStringLiteral("61-schedule-tab.png"))));
}

// The issues list asks for a playlist's editor: the dialog shows it, each keystroke in the name
// is a step of the dialog only, and Save makes them one step of the location.
void tst_TessaronSchedule::playlistEditRequestOpensTheEditor()
{
    open();
    const Archive::ObjectId lunch = m_playlists[1];
    {
        Archive::EditTransaction transaction(0);
        Archive::ObjectPtr<Vesk::Playlist> playlist = Archive::editObject(Vesk::ShowArray::Playlist, lunch, 0);
        Vesk::DelayPlayAction delay;
        delay.setDelay(90000);
        Vesk::TimelinePlayAction timeline;
        timeline.setNumber(3);
        Vesk::TriggerPlayAction trigger;
        trigger.setName(QStringLiteral("Doors open"));
        Vesk::IntensityPlayAction intensity;
        intensity.setLevel(80);
        // The casts give the four pointers one common type, without which the braced list has no
        // element type. quint32(-1) is 4294967295, a position beyond any real row. The rows go in
        // the order of this list, and the dialog must then show four.
        for (const Vesk::PlayAction *action : {static_cast<const Vesk::PlayAction *>(&timeline),
                                              static_cast<const Vesk::PlayAction *>(&delay),
                                              static_cast<const Vesk::PlayAction *>(&trigger),
                                              static_cast<const Vesk::PlayAction *>(&intensity)})
            playlist->insertAction(*action, Vesk::Playlist::Main, quint32(-1));
        transaction.commit();
    }
    UndoController::instance()->clear();
    bool shown = false;
    // Starts at a value no stack can have, so a handler that did not run can't pass for one that
    // counted steps. The same trick is used for shown above.
    int dialogSteps = -1;
    ModalDialogs::onNextModal<UndoDialog>([&](UndoDialog *dialog) {
        PlaylistEditorWidget *editor = view()->playlistEditor();
        shown = editor->isVisible() && editor->playlistId() == qint32(lunch)
                && editor->nameEdit()->text() == QStringLiteral("Lunch") && editor->rows()->count() == 4;
        dialog->resize(1100, 560);
        QTest::qWait(100);
        const QString folder = qEnvironmentVariable("PLAYLIST_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            dialog->grab().toImage().save(QDir(folder).filePath(QStringLiteral("59-editor.png")));
        editor->nameEdit()->setFocus();
        editor->nameEdit()->selectAll();
        // The name is selected first, so the first key replaces "Lunch" and the others add to it.
        // "Brunch" has six letters, which gives the six steps expected on the dialog's own stack.
        QTest::keyClicks(editor->nameEdit(), QStringLiteral("Brunch"));
        dialogSteps = dialog->controller()->stack()->count();
        dialog->saveButton()->click();
    });
    ObjectEditRequestEvent request(Vesk::ShowArray::Playlist, lunch);
    // sendEvent() delivers the request directly and returns after the dialog has closed, so the
    // values the handler collected are ready in the next lines.
    QCoreApplication::sendEvent(app(), &request);
    QCOMPARE(ModalDialogs::missed(), 0);
    QVERIFY(shown);
    QCOMPARE(dialogSteps, 6);
    // Reads the playlist from the database at each call, so that the checks after Save and after
    // undo see the stored name and not an object fetched earlier.
    const auto name = [&] {
        return Archive::ObjectPtr<Vesk::Playlist>(Archive::findObject(Vesk::ShowArray::Playlist, lunch, 0))->name();
    };
    QCOMPARE(name(), QStringLiteral("Brunch"));
    QCOMPARE(UndoController::instance()->stack()->count(), 1);
    // The editor went back to the view, showing nothing and editing nothing.
    QCOMPARE(view()->playlistEditor()->playlistId(), -1);
    QVERIFY(!view()->playlistEditor()->undoController());
    // One undo takes back all six keystrokes, from "Brunch" straight to "Lunch".
    UndoController::instance()->stack()->undo();
    QCOMPARE(name(), QStringLiteral("Lunch"));
}

// The user's path: a click on a free quarter hour of the week opens the schedule dialog on a new
// schedule there, with the location's first playlist; Save stores it as one step.
void tst_TessaronSchedule::clickCreatesAScheduleInTheDialog()
{
    open();
    UndoController::instance()->clear();
    const qint32 before = Archive::objectCount(Vesk::ShowArray::Schedule, 0);
    const QDateTime start = at(5, 19);
    bool shown = false;
    ModalDialogs::onNextModal<UndoDialog>([&](UndoDialog *dialog) {
        // A new schedule has no id of its own yet and goes by NewObject. Save is enabled although
        // nothing was typed, because the new schedule is itself something to store.
        ScheduleItemEditor *editor = view()->itemEditor();
        shown = editor->isVisible() && editor->scheduleId() == int(DialogUndoController::NewObject)
                && editor->editWidget()->startDateEdit->date() == start.date()
                && dialog->saveButton()->isEnabled();
        dialog->resize(1100, 620);
        QTest::qWait(100);
        const QString folder = qEnvironmentVariable("SCHEDULE_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            dialog->grab().toImage().save(QDir(folder).filePath(QStringLiteral("61-schedule-dialog.png")));
        dialog->saveButton()->click();
    });
    ScheduleColumnView *v = view()->columnView();
    const QPoint p = point(start);
    // The save's one step, down the main stack and back up.
    const ShowSnapshot::RoundTrip round = ShowSnapshot::roundTrip(UndoController::instance()->stack(), [&] {
        press(v, p);
        release(v, p);
    });
    ShowSnapshot::verifyRoundTrip(round);
    QCOMPARE(ModalDialogs::missed(), 0);
    QVERIFY(shown);
    QCOMPARE(Archive::objectCount(Vesk::ShowArray::Schedule, 0), before + 1);
    QCOMPARE(UndoController::instance()->stack()->count(), 1);
    Archive::ObjectPtr<Vesk::Schedule> stored;
    // Looks for the new schedule by its start. Saturday 19:00 is a time that no other test in this
    // class uses.
    for (Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::Schedule, 0); it.next();) {
        const Archive::ObjectPtr<Vesk::Schedule> schedule(it.current());
        if (schedule && QDateTime(schedule->startDate(), schedule->startTime(), Qt::UTC) == start)
            stored = schedule;
    }
    QVERIFY(stored);
    QCOMPARE(stored->playlistId(), m_playlists[0]);
    QCOMPARE(int(stored->endMode()), int(Vesk::Schedule::Duration));
    // The same three hours that a dropped playlist gets.
    QCOMPARE(stored->durationSeconds(), quint32(10800));
    QTRY_COMPARE(view()->model()->itemsOf(stored->objectId()).size(), std::size_t(1));
    // The editor went back to the view, attached to no dialog.
    QVERIFY(!view()->itemEditor()->undoController());
    // In Qt a parent widget deletes its children. The editor must have left the dialog, or it
    // would be destroyed along with it and the next dialog would have none to show.
    QCOMPARE(view()->itemEditor()->parentWidget(), nullptr);
    UndoController::instance()->stack()->undo();
    QCOMPARE(Archive::objectCount(Vesk::ShowArray::Schedule, 0), before);
    UndoController::instance()->clear();
}

// An issue of a schedule, opened in an issues list, posts an edit request to the application,
// which opens that schedule's dialog.
void tst_TessaronSchedule::issuesListOpensTheScheduleDialog()
{
    open();
    const QDateTime start = at(2, 15, 30);
    const Archive::ObjectId id = addSchedule(start, 1800, m_playlists[3]);
    // The issue is published before the list is made, so the list must pick up what the tracker
    // already holds. It is the only one, which makes row 0 the right row to open.
    IssueTest::NamingTracker tracker;
    tracker.setIssues(Vesk::ShowArray::Schedule, id, IssueTest::issues({QStringLiteral("A schedule problem")}));
    tracker.publishNow();
    IssuesWidgetBase issues(&tracker);
    QCOMPARE(issues.listView()->model()->rowCount(), 1);
    int shownId = -1;
    QDate shownDate;
    ModalDialogs::onNextModal<UndoDialog>([&](UndoDialog *dialog) {
        shownId = view()->itemEditor()->scheduleId();
        shownDate = view()->itemEditor()->editWidget()->startDateEdit->date();
        dialog->cancelButton()->click();
    });
    issues.openIssue(issues.listView()->model()->index(0, 0));
    // openIssue() only posts the request. This call delivers the events waiting for the
    // application object, and the dialog opens and closes inside it, so shownId and shownDate are
    // set when it returns.
    QCoreApplication::sendPostedEvents(app());
    QCOMPARE(ModalDialogs::missed(), 0);
    QCOMPARE(shownId, int(id));
    QCOMPARE(shownDate, start.date());
}

// "Set Calendar Locale..." of the menu: a city chosen in its dialog is one undo step, and the
// change reaching the view through the application moves a sunrise schedule's item.
void tst_TessaronSchedule::calendarLocaleMovesAstronomicalItems()
{
    open();
    Archive::ObjectId sunrise = Archive::NoObject;
    {
        Archive::EditTransaction transaction(0);
        Archive::ObjectPtr<Vesk::Schedule> schedule = VeskOperations::newSchedule(at(1, 6), 3600);
        Vesk::Schedule::AstroTime start;
        // Replaces the clock time of 06:00 by sunrise, so the start of the item depends on where
        // the location is.
        start.event = Vesk::Schedule::Sunrise;
        schedule->setStart(start);
        schedule->setPlaylistId(m_playlists[0]);
        VeskOperations::addSchedule(schedule, sunrise);
        transaction.commit();
    }
    UndoController::instance()->clear();
    QTRY_COMPARE(view()->model()->itemsOf(sunrise).size(), std::size_t(1));
    // The start for the locale in force before the change. It is copied out of the item, because
    // the model's items may be replaced when the locale moves.
    const QDateTime before = view()->model()->itemsOf(sunrise).front()->start;
    ModalDialogs::onNextModal<QDialog>([](QDialog *dialog) {
        // The dialog has no class of its own to ask for, so its parts are found by type. If the
        // location widget were missing, the loop would be skipped and OK still pressed, so the
        // dialog closes and the test fails on its checks instead of hanging.
        auto *location = dialog->findChild<LocationWidget *>();
        for (int row = 0; location && row < CityModel::instance()->rowCount(); ++row) {
            if (CityModel::instance()->index(row).data().toString() == QStringLiteral("Oslo, Norway"))
                location->cityNameEdit->setCurrentIndex(row);
        }
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    QVERIFY(gui()->calendarLocaleAction()->isEnabled());
    gui()->calendarLocaleAction()->trigger();
    QCOMPARE(ModalDialogs::missed(), 0);
    QCOMPARE(UndoController::instance()->stack()->count(), 1);
    QCOMPARE(UndoController::instance()->stack()->text(0), QStringLiteral("Set Preview Locale"));
    // Gives an invalid time unless the model holds exactly one item of the schedule, which covers
    // the moment when the items are being made again.
    const auto start = [&] {
        const auto items = view()->model()->itemsOf(sunrise);
        return items.size() == 1 ? items.front()->start : QDateTime();
    };
    // Validity is asked first: an invalid time also differs from the old start and would end the
    // wait too early.
    QTRY_VERIFY(start().isValid() && start() != before);
    UndoController::instance()->stack()->undo();
    QTRY_COMPARE(start(), before);
    UndoController::instance()->clear();
}

// The dialog's title names the schedule: its playlist and its start, "New schedule" for one not
// saved yet. A picture of it goes to SCHEDULE_SCREENSHOT_DIR when that is set.
void tst_TessaronSchedule::dialogTitleNamesTheSchedule()
{
    open();
    UndoController::instance()->clear();
    const QDateTime start = at(3, 19, 30);
    const Archive::ObjectId id = addSchedule(start, 1800, m_playlists[2]);
    // Built with LocalDates, the same way as the expected text for the new schedule below, so the
    // test holds in whatever locale it is run.
    const QString when = LocalDates::date(start.date()) + QStringLiteral(" 19:30");
    QString title;
    ModalDialogs::onNextModal<UndoDialog>([&](UndoDialog *dialog) {
        title = dialog->windowTitle();
        dialog->resize(1100, 640);
        QTest::qWait(100);
        const QString folder = qEnvironmentVariable("SCHEDULE_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            dialog->grab().toImage().save(QDir(folder).filePath(QStringLiteral("schedules-dialog.png")));
        dialog->cancelButton()->click();
    });
    view()->editSchedule(qint32(id));
    QCOMPARE(ModalDialogs::missed(), 0);
    QCOMPARE(title, QStringLiteral("Schedule: Evening, ") + when);
    ModalDialogs::onNextModal<UndoDialog>([&](UndoDialog *dialog) {
        title = dialog->windowTitle();
        dialog->cancelButton()->click();
    });
    // With false as the last argument the dialog starts on an existing playlist, here the first
    // one, "Morning". summaryShowsANewPlaylist passes true and gets a new playlist instead.
    view()->createSchedule(at(4, 8), 3600, false);
    QCOMPARE(ModalDialogs::missed(), 0);
    QCOMPARE(title, QStringLiteral("New schedule: Morning, ") + LocalDates::date(at(4, 8).date())
                        + QStringLiteral(" 08:00"));
    UndoController::instance()->clear();
}

// After "New..." and "< Back", Save is enabled exactly when the dialog holds changes, and the
// schedule keeps the playlist it had.
void tst_TessaronSchedule::saveAfterBackFollowsTheChanges_data()
{
    // Two ways to open the dialog, each with and without an edit. Only the stored schedule left
    // unchanged must come out with Save disabled, since a new schedule counts as a change by
    // itself.
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<bool>("changed");
    QTest::newRow("stored, unchanged") << DialogKind::Stored << false;
    QTest::newRow("stored, start changed") << DialogKind::Stored << true;
    QTest::newRow("new schedule") << DialogKind::New << false;
    QTest::newRow("new schedule, start changed") << DialogKind::New << true;
}

void tst_TessaronSchedule::saveAfterBackFollowsTheChanges()
{
    QFETCH(DialogKind, kind);
    QFETCH(bool, changed);
    open();
    UndoController::instance()->clear();
    const Archive::ObjectId id = addSchedule(at(1, 10), 1800, m_playlists[1]);
    RecordingPrompt prompt;
    // A question would end the dialog rather than hold the test.
    prompt.answers = {true, true};
    // before and after are compared with the same expected value, and they start out different. If
    // the handler did not run, one of the two comparisons would fail.
    bool before = false;
    bool after = true;
    bool savedAfter = false;
    unsigned int playlist = 0;
    QString failure;
    ModalDialogs::onNextModal<UndoDialog>([&](UndoDialog *dialog) {
        ScheduleItemEditor *editor = view()->itemEditor();
        if (changed) {
            TypedTimeEdit *time = editor->editWidget()->startTimeEdit();
            QApplication::setActiveWindow(dialog);
            time->setFocus(Qt::TabFocusReason);
            time->selectAll();
            QTest::keyClicks(time, QStringLiteral("11:15"));
            // Leaving the field ends the typing; Return would press Save.
            time->clearFocus();
        }
        before = dialog->saveButton()->isEnabled();
        // The button is found by its object name, which stays the same when its text is
        // translated.
        editor->picker()->findChild<QAbstractButton *>(QStringLiteral("newButton"))->click();
        // A wrong page is noted and reported after the dialog has closed. A QVERIFY here would
        // return from the handler at once and leave the dialog open with nothing to close it.
        if (editor->pages()->currentIndex() != ScheduleItemEditor::PlaylistPage)
            failure = QStringLiteral("New... did not open the playlist editor");
        editor->backButton()->click();
        after = dialog->saveButton()->isEnabled();
        // Read after going back. "New..." had turned the dialog to a new playlist, and the picker
        // must name the earlier one again.
        playlist = editor->picker()->playlist();
        savedAfter = after;
        // Presses whichever button fits the state, so the dialog closes in all four rows. Cancel
        // is used only when there is nothing to save, which is why no question may have been
        // recorded below.
        if (after)
            dialog->saveButton()->click();
        else
            dialog->cancelButton()->click();
    });
    if (kind == DialogKind::Stored)
        view()->editSchedule(qint32(id));
    else
        view()->createSchedule(at(2, 16), 3600, false);
    QCOMPARE(ModalDialogs::missed(), 0);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const bool expected = changed || kind == DialogKind::New;
    QCOMPARE(before, expected);
    QCOMPARE(after, expected);
    // The stored schedule was added with the second playlist, while a new one starts with the
    // first.
    QCOMPARE(playlist, kind == DialogKind::Stored ? unsigned(m_playlists[1]) : unsigned(m_playlists[0]));
    QVERIFY(prompt.asked.isEmpty());
    if (savedAfter)
        QCOMPARE(UndoController::instance()->stack()->count(), 1);
    UndoController::instance()->clear();
}

// A start time, start date, until date or exception typed into a stored daily schedule's dialog
// (select all, type, Tab; an exception then Add) is taken as typed, or stays refused with its reason
// on the field, in English, 中文 and a d.M.yyyy locale; a refused one changes nothing: Save after it
// stores the schedule as it was and makes no undo step.
void tst_TessaronSchedule::typedDatesAndTimesAreTakenOrRefused_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    // Invalid: refused.
    QTest::addColumn<QTime>("takenTime");
    QTest::addColumn<QDate>("takenDate");
    // de_DE's short date is dd.MM.yy; fi_FI's is d.M.yyyy.
    const std::pair<const char *, const char *> languages[] = {
        {"", "en_US"}, {"zh-CN", "zh_CN"}, {"", "de_DE"}, {"", "fi_FI"}};
    const QDate start = at(2, 10).date();
    for (const auto &[language, locale] : languages) {
        const QLocale here{QString::fromLatin1(locale)};
        // Adds one row under a tag such as "fi_FI, time 7:5". The values must follow the order of
        // the columns above. A row that expects a refusal passes an invalid time and an invalid
        // date.
        const auto row = [&](const char *name, int field, const QString &text, const QTime &t, const QDate &d) {
            QTest::addRow("%s, %s", locale, name)
                << QString::fromLatin1(language) << QString::fromLatin1(locale) << field << text << t << d;
        };
        const auto date = [&](const QDate &d) { return here.toString(d, QLocale::ShortFormat); };
        row("time 19:30", StartTime, QStringLiteral("19:30"), QTime(19, 30), QDate());
        row("time 7:5", StartTime, QStringLiteral("7:5"), QTime(), QDate());
        row("time 25:00", StartTime, QStringLiteral("25:00"), QTime(), QDate());
        const QDate valid(2026, 12, 31);
        row("date 31 Dec 2026", StartDate, date(valid), QTime(), valid);
        // Day 32 and 29 February 2027 in the locale's own order of numbers.
        const QString shortFormat = here.dateFormat(QLocale::ShortFormat);
        // Writes numbers that make no real date, which QDate could not hold, in the locale's own
        // order. The year pattern is replaced first, then the month and the day. From M/d/yy, year
        // 2026, month 12 and day 32 give 12/32/2026; from dd.MM.yy they give 32.12.2026. The
        // digits put in contain no letters, so a later replacement can't hit an earlier one.
        const auto numbers = [&](int year, int month, int day) {
            QString text = shortFormat;
            text.replace(QRegularExpression(QStringLiteral("y+")), QString::number(year));
            text.replace(QRegularExpression(QStringLiteral("M+")), QString::number(month));
            text.replace(QRegularExpression(QStringLiteral("d+")), QString::number(day));
            return text;
        };
        row("date day 32", StartDate, numbers(2026, 12, 32), QTime(), QDate());
        row("date 29 February 2027", StartDate, numbers(2027, 2, 29), QTime(), QDate());
        // These two use English month names, so they are tried in the English locale only.
        if (QString::fromLatin1(locale) == QLatin1String("en_US")) {
            row("date 32 Dec 2026", StartDate, QStringLiteral("32 Dec 2026"), QTime(), QDate());
            row("date 29 Feb 2027", StartDate, QStringLiteral("29 Feb 2027"), QTime(), QDate());
        }
        row("until a week on", Until, date(start.addDays(7)), QTime(), start.addDays(7));
        row("until before the start", Until, date(start.addDays(-1)), QTime(), QDate());
        // The test sets the until date 14 days after the start. A day 3 days on lies inside that
        // range, while the day before the start and the day 30 days on fall outside it at either
        // end.
        row("exception in the range", Exception, date(start.addDays(3)), QTime(), start.addDays(3));
        row("exception before the start", Exception, date(start.addDays(-1)), QTime(), QDate());
        row("exception after the until date", Exception, date(start.addDays(30)), QTime(), QDate());
    }
}

void tst_TessaronSchedule::typedDatesAndTimesAreTakenOrRefused()
{
    QFETCH(QString, language);
    QFETCH(QString, locale);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QTime, takenTime);
    QFETCH(QDate, takenDate);
    open();
    // The language is set first and the default locale second, so that the locale of the row is
    // the one in force when the dialog opens, whatever setting the language does to it.
    app()->setLanguage(language);
    QLocale::setDefault(QLocale(locale));
    UndoController::instance()->clear();
    const QDateTime start = at(2, 10);
    const QDate until = start.date().addDays(14);
    const Archive::ObjectId id = addSchedule(start, 1800, m_playlists[1]);
    {
        // addSchedule() makes a single occurrence. The until date and the exceptions need a
        // recurrence, so the schedule is made daily here for two weeks.
        Archive::EditTransaction transaction(0);
        Archive::ObjectPtr<Vesk::Schedule> schedule = Archive::editObject(Vesk::ShowArray::Schedule, id, 0);
        schedule->setRecurrence(Vesk::ScheduleRecurrence::everyNDays(1));
        schedule->setUntilDate(until);
        transaction.commit();
    }
    UndoController::instance()->clear();
    // Only the start time is judged by takenTime; the other three fields are dates.
    const bool refused = field == StartTime ? !takenTime.isValid() : !takenDate.isValid();
    QString failure;
    QString reason;
    QString shown;
    bool saveOn = false;
    QTime timeAfter;
    QDate dateAfter;
    QDate untilAfter;
    std::set<QDate> exceptionsAfter;
    int stepsAfter = -1;
    ModalDialogs::onNextModal<UndoDialog>([&](UndoDialog *dialog) {
        // From here the handler only types and collects. The comparisons come after the dialog has
        // closed, since a failed one would leave the handler early with the dialog still open.
        ScheduleEditWidget *edit = view()->itemEditor()->editWidget();
        DateListWidget *exceptions = edit->exceptionList();
        QAbstractSpinBox *box = field == StartTime  ? static_cast<QAbstractSpinBox *>(edit->startTimeEdit())
                                : field == StartDate ? static_cast<QAbstractSpinBox *>(edit->startDateEdit)
                                : field == Until     ? static_cast<QAbstractSpinBox *>(edit->recurrenceEndEdit)
                                                     : static_cast<QAbstractSpinBox *>(exceptions->dateEdit());
        // The date field for an exception is used after Add has been pressed; the confirm button
        // further down then plays the part that Tab plays for the other fields.
        if (field == Exception)
            exceptions->addButton()->click();
        box->setFocus(Qt::TabFocusReason);
        // The window system may give the focus late. Keys sent before that would not be typed as a
        // user types them, so the wait comes first and a missing focus is reported as its own
        // failure.
        if (!QTest::qWaitFor([box] { return box->hasFocus(); }, 5000))
            failure = QStringLiteral("the field never took the focus");
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        if (field == Exception)
            exceptions->confirmButton()->click();
        else
            QTest::keyClick(box, Qt::Key_Tab);
        // The exception list says its reason in a label, the other fields through FieldRefusal.
        // The label counts only when it isn't hidden within its parent, because it may still hold
        // the text of an earlier message.
        reason = field == Exception ? (exceptions->messageLabel()->isVisibleTo(exceptions->messageLabel()->parentWidget())
                                           ? exceptions->messageLabel()->text()
                                           : QString())
                                    : FieldRefusal::reason(box);
        shown = box->text();
        saveOn = dialog->saveButton()->isEnabled();
        timeAfter = edit->startTimeEdit()->time();
        dateAfter = edit->startDateEdit->date();
        untilAfter = edit->recurrenceEndEdit->date();
        exceptionsAfter = edit->schedule()->exceptionDates();
        stepsAfter = UndoController::instance()->stack()->count();
        // A refused text is followed by Save where Save is offered, to show that nothing of it
        // gets stored. A text that was taken is cancelled, so that in both cases the stored
        // schedule must be the old one.
        if (refused && saveOn)
            dialog->saveButton()->click();
        else
            dialog->cancelButton()->click();
    });
    RecordingPrompt prompt;
    // Cancel after a taken change asks; the answer throws it away.
    prompt.answers = {true, true};
    view()->editSchedule(qint32(id));
    // Language and locale go back before the first check, because a failing check leaves the
    // function and the rows after it would inherit the wrong ones.
    app()->setLanguage(QString());
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QCOMPARE(ModalDialogs::missed(), 0);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Counted while the dialog was open: what is typed there stays in the dialog and makes no step
    // on the main stack.
    QCOMPARE(stepsAfter, 0);
    if (!refused) {
        QCOMPARE(reason, QString());
        QVERIFY(saveOn);
        if (field == StartTime)
            QCOMPARE(timeAfter, takenTime);
        else if (field == StartDate)
            QCOMPARE(dateAfter, takenDate);
        else if (field == Until)
            QCOMPARE(untilAfter, takenDate);
        else
            QCOMPARE(exceptionsAfter, std::set<QDate>{takenDate});
    } else {
        // Said on the field, in the user's language; nothing taken.
        QVERIFY2(!reason.isEmpty(), qPrintable(shown));
        // Only the Chinese rows name a language. The German and Finnish rows change the locale
        // alone, so their reasons must contain no Chinese character.
        QCOMPARE(hasHan(reason), !language.isEmpty());
        QCOMPARE(timeAfter, start.time());
        QCOMPARE(dateAfter, start.date());
        QCOMPARE(untilAfter, until);
        QCOMPARE(exceptionsAfter, std::set<QDate>());
    }
    // These checks hold for every row, whether the text was taken and cancelled or refused and
    // saved.
    const Archive::ObjectPtr<Vesk::Schedule> stored = Archive::findObject(Vesk::ShowArray::Schedule, id, 0);
    QCOMPARE(QDateTime(stored->startDate(), stored->startTime(), Qt::UTC), start);
    QCOMPARE(stored->untilDate(), until);
    QCOMPARE(stored->exceptionDates(), std::set<QDate>());
    QCOMPARE(UndoController::instance()->stack()->count(), 0);
    // Takes the schedule away again, so that the many rows of this table don't pile up daily
    // schedules in the shared location. Clearing the stack then forgets the deletion.
    QVERIFY(UndoController::instance()->pushIfExecutable(new DeleteScheduleCommand(qint32(id))));
    UndoController::instance()->clear();
}

// Cancel asks before throwing changes away, and only then.
void tst_TessaronSchedule::cancelAsksOnlyAfterAChange_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<bool>("changed");
    // Three ways of opening the dialog, each with and without a change, make six rows. New and
    // duplicated schedules may be dropped without a question as long as nothing in them was
    // edited.
    for (const auto &[name, kind] : {std::pair{"stored", DialogKind::Stored}, {"new", DialogKind::New},
                                     {"duplicate", DialogKind::Duplicate}}) {
        QTest::addRow("%s, unchanged", name) << kind << false;
        QTest::addRow("%s, duration changed", name) << kind << true;
    }
}

void tst_TessaronSchedule::cancelAsksOnlyAfterAChange()
{
    QFETCH(DialogKind, kind);
    QFETCH(bool, changed);
    open();
    UndoController::instance()->clear();
    const Archive::ObjectId id = addSchedule(at(1, 12), 1800, m_playlists[1]);
    // Counted after the schedule above was added, so it is the number that must remain in all six
    // rows.
    const qint32 schedules = Archive::objectCount(Vesk::ShowArray::Schedule, 0);
    RecordingPrompt prompt;
    prompt.answers = {true};
    ModalDialogs::onNextModal<UndoDialog>([&](UndoDialog *dialog) {
        if (changed) {
            // The schedule lasts 1800 or 3600 seconds depending on the row, and "45m" is neither,
            // so the typed text is a real change in each case.
            QAbstractSpinBox *time = view()->itemEditor()->editWidget()->durationEdit()->timeEdit();
            QApplication::setActiveWindow(dialog);
            time->setFocus(Qt::TabFocusReason);
            time->selectAll();
            QTest::keyClicks(time, QStringLiteral("45m"));
            // Leaving the field ends the typing; Return would press Save.
            time->clearFocus();
        }
        dialog->cancelButton()->click();
    });
    if (kind == DialogKind::Stored)
        view()->editSchedule(qint32(id));
    else if (kind == DialogKind::New)
        view()->createSchedule(at(2, 16), 3600, false);
    else
        view()->duplicateSchedule(qint32(id));
    QCOMPARE(ModalDialogs::missed(), 0);
    QCOMPARE(prompt.asked.size(), changed ? 1 : 0);
    QCOMPARE(Archive::objectCount(Vesk::ShowArray::Schedule, 0), schedules);
    UndoController::instance()->clear();
}

// A schedule made with a new playlist shows that playlist's actions in the picker's summary,
// before anything is saved.
void tst_TessaronSchedule::summaryShowsANewPlaylist()
{
    open();
    UndoController::instance()->clear();
    QStringList rows;
    unsigned int shown = 0;
    ModalDialogs::onNextModal<UndoDialog>([&](UndoDialog *dialog) {
        DialogUndoController *controller = dialog->controller();
        Vesk::DelayPlayAction delay;
        delay.setDelay(90000);
        // Puts an action straight into the playlist the dialog is editing, without going through
        // the editor page. The notification after it is what tells the dialog's widgets to read
        // the playlist again.
        controller->editedPlaylist()->insertAction(delay, Vesk::Playlist::Main, quint32(-1));
        controller->notifyChange(Vesk::ShowArray::Playlist, false);
        ScheduleItemEditor *editor = view()->itemEditor();
        shown = editor->picker()->playlist();
        QStandardItemModel *summary = editor->picker()->summaryModel();
        for (int row = 0; row < summary->rowCount(); ++row)
            rows.append(summary->index(row, 0).data().toString());
        dialog->cancelButton()->click();
    });
    RecordingPrompt prompt;
    // The added action is a change, so Cancel asks; the answer lets the dialog close.
    prompt.answers = {true};
    view()->createSchedule(at(2, 16), 3600, true);
    QCOMPARE(ModalDialogs::missed(), 0);
    // The playlist is not stored yet, so the picker must name it by the placeholder id and take
    // its summary from the dialog's own copy.
    QCOMPARE(shown, unsigned(DialogUndoController::NewObject));
    QVERIFY2(!rows.isEmpty(), "the summary is empty");
    UndoController::instance()->clear();
}

// Save takes a time still being typed: the field keeps the focus through the click, as the
// dialog's buttons take none.
void tst_TessaronSchedule::typedTextIsSavedWithoutReturn()
{
    open();
    UndoController::instance()->clear();
    const Archive::ObjectId id = addSchedule(at(2, 9), 1800, m_playlists[0]);
    bool focused = false;
    // The three flags start at the values the checks below reject, so a handler that did not run
    // can't pass.
    bool savableBefore = true;
    bool savableWhileTyping = false;
    ModalDialogs::onNextModal<UndoDialog>([&](UndoDialog *dialog) {
        ScheduleEditWidget *form = view()->itemEditor()->editWidget();
        dialog->activateWindow();
        TypedTimeEdit *time = form->startTimeEdit();
        time->setFocus();
        focused = QTest::qWaitFor([&] { return time->hasFocus(); });
        // The typed text is the only edit: Save is offered for it as soon as typing starts.
        savableBefore = dialog->saveButton()->isEnabled();
        time->selectAll();
        QTest::keyClicks(time, QStringLiteral("8:15pm"));
        savableWhileTyping = dialog->saveButton()->isEnabled();
        // A real mouse click, not click(): only a mouse press could move the focus to the button,
        // and the test depends on the focus staying in the field.
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // If Save did not close the dialog, it is closed here. The test then fails on the stored
        // time instead of waiting without end.
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
    RecordingPrompt prompt;
    prompt.answers = {true};
    view()->editSchedule(qint32(id));
    QCOMPARE(ModalDialogs::missed(), 0);
    QVERIFY(focused);
    QVERIFY(!savableBefore);
    QVERIFY(savableWhileTyping);
    const Archive::ObjectPtr<Vesk::Schedule> stored = Archive::findObject(Vesk::ShowArray::Schedule, id, 0);
    // "8:15pm" was typed and the field was not left before Save, so 20:15 here shows that Save
    // read the text itself.
    QCOMPARE(stored->startTime(), QTime(20, 15));
    UndoController::instance()->clear();
}

// In the running program's dialog, End -> Time, the whole field typed in its own format and
// saved: the schedule ends at the time typed, in the year typed.
void tst_TessaronSchedule::typedEndTimeIsSavedAsTyped()
{
    open();
    UndoController::instance()->clear();
    const QDateTime start = at(3, 17);
    const Archive::ObjectId id = addSchedule(start, 3 * 3600, m_playlists[0]);
    const QDateTime typed(start.date(), QTime(23, 15), Qt::UTC);
    QString shownBefore;
    QString shownAfter;
    ModalDialogs::onNextModal<UndoDialog>([&](UndoDialog *dialog) {
        ScheduleEditWidget *form = view()->itemEditor()->editWidget();
        dialog->activateWindow();
        dialog->resize(1100, 620);
        // Segment 1 is the second part of the End control, "Time". The click switches the schedule
        // from a duration to a fixed end, and the end field must then offer the end it had so far:
        // 17:00 plus three hours, 20:00.
        QTest::mouseClick(form->endTypeEdit, Qt::LeftButton, {}, form->endTypeEdit->segmentRect(1).center());
        TypedDateTimeEdit *end = form->endDateTimeEdit();
        shownBefore = end->text();
        end->setFocus();
        QTest::keyClick(end, Qt::Key_A, Qt::ControlModifier);
        // The C locale writes plain digits whatever the default locale is. The text has two spaces
        // between time and date, as the field's own format has, and a year of four digits.
        QTest::keyClicks(end, QLocale::c().toString(typed, QStringLiteral("hh:mm:ss  dd/MM/yyyy")));
        QTest::keyClick(end, Qt::Key_Return);
        shownAfter = end->text();
        const QString folder = qEnvironmentVariable("SCHEDULE_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            dialog->grab().toImage().save(QDir(folder).filePath(QStringLiteral("62-schedule-end-typed.png")));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
    view()->editSchedule(qint32(id));
    QCOMPARE(ModalDialogs::missed(), 0);
    QCOMPARE(shownBefore, QLocale::c().toString(start.addSecs(3 * 3600), QStringLiteral("hh:mm:ss  dd/MM/yyyy")));
    QCOMPARE(shownAfter, QLocale::c().toString(typed, QStringLiteral("hh:mm:ss  dd/MM/yyyy")));
    const Archive::ObjectPtr<Vesk::Schedule> stored = Archive::findObject(Vesk::ShowArray::Schedule, id, 0);
    // The schedule was added with a duration, so the mode must have changed as well as the time.
    QCOMPARE(int(stored->endMode()), int(Vesk::Schedule::FixedEnd));
    QCOMPARE(stored->fixedEnd(), typed);
    UndoController::instance()->clear();
}

// A new language reaches the open dialog: its buttons, its title, the form and the picker.
void tst_TessaronSchedule::languageChangeReachesTheOpenDialog()
{
    open();
    UndoController::instance()->clear();
    const Archive::ObjectId id = addSchedule(at(1, 14), 1800, m_playlists[0]);
    QStringList seen;
    ModalDialogs::onNextModal<UndoDialog>([&](UndoDialog *dialog) {
        MarkingTranslator marking;
        QCoreApplication::installTranslator(&marking);
        // Qt passes a language change on to the windows by posted events. They are delivered here,
        // so the texts read below are the new ones.
        QCoreApplication::sendPostedEvents();
        ScheduleItemEditor *editor = view()->itemEditor();
        // Of the title only the first nine characters are taken, "[Schedule", because the
        // playlist, the date and the time follow.
        seen << dialog->saveButton()->text() << dialog->applyButton()->text() << dialog->cancelButton()->text()
             << editor->backButton()->text() << dialog->windowTitle().left(9)
             << editor->editWidget()->startLabel->text()
             << editor->findChild<OrvikTabTitle *>()->text();
        // The translator is a local of this handler, so it is removed while it still exists, and
        // the widgets get their usual texts back before the dialog is closed.
        QCoreApplication::removeTranslator(&marking);
        QCoreApplication::sendPostedEvents();
        dialog->cancelButton()->click();
    });
    view()->editSchedule(qint32(id));
    QCOMPARE(ModalDialogs::missed(), 0);
    QCOMPARE(seen, (QStringList{QStringLiteral("[Save]"), QStringLiteral("[Apply]"), QStringLiteral("[Close]"),
                                QStringLiteral("[< Back]"), QStringLiteral("[Schedule"), QStringLiteral("[Start]"),
                                QStringLiteral("[Schedule]")}));
    UndoController::instance()->clear();
}

void tst_TessaronSchedule::datesFollowTheLocale_data()
{
    // 10 April and 3 May have a day and a month that could each be read as the other, so a swapped
    // order shows in the text. Their single digits also show whether a locale pads with zeros.
    QTest::addColumn<QString>("language");  // the program's language; empty: the locale below
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("start");     // 10 April 2027
    QTest::addColumn<QString>("until");     // 3 May 2027

    QTest::newRow("English, month first") << QString() << QLocale(QLocale::English, QLocale::UnitedStates)
                                          << QStringLiteral("4/10/2027") << QStringLiteral("5/3/2027");
    QTest::newRow("中文") << QStringLiteral("zh-CN") << QLocale() << QStringLiteral("2027/4/10")
                        << QStringLiteral("2027/5/3");
    QTest::newRow("year first") << QString() << QLocale(QLocale::Swedish, QLocale::Sweden)
                                << QStringLiteral("2027-04-10") << QStringLiteral("2027-05-03");
    // Its short form has a two-digit year.
    QTest::newRow("day first") << QString() << QLocale(QLocale::German, QLocale::Germany)
                               << QStringLiteral("10.04.2027") << QStringLiteral("03.05.2027");
}

// The schedule dialog's title and its date fields write a date the same way, the locale's, also
// after the locale changed with the location open.
void tst_TessaronSchedule::datesFollowTheLocale()
{
    QFETCH(QString, language);
    QFETCH(QLocale, locale);
    QFETCH(QString, start);
    QFETCH(QString, until);
    open();
    UndoController::instance()->clear();
    // Fixed dates and not at(), because the expected texts in the table are written out in full.
    const Archive::ObjectId id = addSchedule(QDateTime(QDate(2027, 4, 10), QTime(19, 30), Qt::UTC), 1800, m_playlists[2]);
    {
        Archive::EditTransaction transaction(0);
        Archive::ObjectPtr<Vesk::Schedule> schedule = Archive::editObject(Vesk::ShowArray::Schedule, id, 0);
        schedule->setRecurrence(Vesk::ScheduleRecurrence::everyNDays(1));
        schedule->setUntilDate(QDate(2027, 5, 3));
        transaction.commit();
    }
    // The destructor puts the language back on every way out of the function, including the early
    // return of a failed check.
    const struct Restore
    {
        ~Restore() { TessaronApp::instance()->setLanguage(QString()); }
    } restore;
    // A row either sets a locale and leaves the program's language alone, or sets a language and
    // lets the program choose the locale. In the second case the row's locale isn't used.
    if (language.isEmpty()) {
        QLocale::setDefault(locale);
    } else {
        app()->setLanguage(language);
    }
    QString title, startShown, untilShown;
    ModalDialogs::onNextModal<UndoDialog>([&](UndoDialog *dialog) {
        title = dialog->windowTitle();
        ScheduleEditWidget *form = view()->itemEditor()->editWidget();
        startShown = form->startDateEdit->text();
        untilShown = form->recurrenceEndEdit->text();
        dialog->cancelButton()->click();
    });
    view()->editSchedule(qint32(id));
    QCOMPARE(ModalDialogs::missed(), 0);
    QCOMPARE(startShown, start);
    QCOMPARE(untilShown, until);
    // Only the end of the title is compared, for example ", 4/10/2027 19:30", since the words
    // before it may be in another language.
    QVERIFY2(title.endsWith(QStringLiteral(", ") + start + QStringLiteral(" 19:30")), qPrintable(title));
    // The helper that the other tests build their expected titles with must agree with the fields
    // too.
    QCOMPARE(LocalDates::date(QDate(2027, 4, 10)), start);
    UndoController::instance()->clear();
}

// The callback sets the names under which Qt files settings and application data, so a program
// started under other names would look for them elsewhere.
int main(int argc, char **argv)
{
    return runInProgram<tst_TessaronSchedule>(argc, argv, [] {
        QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
        QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
    });
}

#include "tst_tessaronschedule.moc"
