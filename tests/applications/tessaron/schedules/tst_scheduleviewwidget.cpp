// The Schedule view as the user drives it: the navigation segments as push buttons with
// "Today" selected exactly while today is shown, the view modes keeping the first date, the
// read-only caption across a language change, the schedule dialog that a full location or a
// request naming no stored schedule does not open, the dialog editor a language change renews,
// and the calendar-locale dialog, which is one undo step only when the place changed and then
// moves the astronomical items. The dialogs' own runs are in the program test.
#include "schedules/calendarlocaledialog.h"
#include "schedules/schedulecolumnview.h"
#include "schedules/schedulegridview.h"
#include "schedules/schedulemodel.h"
#include "schedules/scheduleeditform.h"
#include "schedules/scheduleeditwidget.h"
#include "schedules/scheduleitemeditor.h"
#include "schedules/scheduleviewwidget.h"

#include "../commands/showfixture.h"

#include "commandroundtrip.h"
#include "modaldialogs.h"
#include "mouseevents.h"
#include "recordingprompt.h"

#include "commands/undocontroller.h"
#include "files/progressreporter.h"
#include "gui_kit/searchablecombobox.h"
#include "gui_kit/segmentedcontrol.h"
#include "model/citymodel.h"
#include "model/scheduleviewstate.h"
#include "model/timezonemodel.h"
#include "playlists/playlistarchivemodel.h"
#include "playlists/playlisteditorwidget.h"
#include "shellwidgets/locationwidget.h"

#include "archive/archiveobjectevent.h"
#include "archive/objectaccess.h"
#include "archive/objectchangesignal.h"

#include "citytesthelpers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCalendarWidget>
#include <QLayout>
#include <QToolBar>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

#include <functional>

using namespace Vesk;

namespace {

// 2024-06-05 is a Wednesday.
const QDate Wednesday(2024, 6, 5);

QDate today()
{
    return QDate::currentDate();
}

// Closes a dialog that should not have opened; true when one did. The wait is bounded by the
// guard's turns.
bool dialogOpensDuring(const std::function<void()> &call)
{
    bool opened = false;
    const int missedBefore = ModalDialogs::missed();
    ModalDialogs::onNextModal<QDialog>(
        [&opened](QDialog *dialog) {
            opened = true;
            dialog->close();
        },
        50);
    call();
    const bool settled = QTest::qWaitFor([&] { return opened || ModalDialogs::missed() > missedBefore; });
    ModalDialogs::missed() = missedBefore;
    return !settled || opened;
}

// A day of this month that is not today.
QDate otherDayThisMonth()
{
    return today().day() == 1 ? today().addDays(1) : QDate(today().year(), today().month(), 1);
}

// The widget as the main window shows it, on a screen so that its segments have their places.
struct ShownView
{
    PlaylistArchiveModel playlists;
    ScheduleViewWidget view{&playlists};

    ShownView()
    {
        view.resize(1200, 800);
        view.show();
    }

    bool exposed() { return QTest::qWaitForWindowExposed(&view); }

    void click(SegmentedControl *control, int segment)
    {
        const QPoint at = control->segmentRect(segment).center();
        press(control, at);
        release(control, at);
    }

    // The month view is told by its month, the others by their first day.
    QDate shown() const
    {
        return view.viewMode() == 2 ? view.monthView()->monthDate() : view.currentView()->date();
    }
};

LocationData oslo()
{
    LocationData place;
    place.name = QStringLiteral("Oslo");
    place.latitude = {0, 59, 55, 0};
    place.longitude = {0, 10, 45, 0};
    return place;
}

LocationData storedPlace()
{
    const Archive::ObjectPtr<ScheduleViewState> state =
        Archive::findObject(ShowArray::UserInterfaceState, FixedObject::ScheduleViewState, 0);
    return state ? state->locationData() : LocationData();
}

// What the main window does after a commit of the view state.
void forwardViewState(ScheduleViewWidget &view)
{
    view.onScheduleViewStateChange(Archive::ObjectChangeSignal(0, ShowArray::UserInterfaceState,
                                                               FixedObject::ScheduleViewState,
                                                               Archive::ObjectPtr<>(), Archive::ObjectPtr<>()));
}

} // namespace

class tst_ScheduleViewWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void builtAsTheMainWindowShowsIt();
    void navigation_data();
    void navigation();
    void todayWhileTodayFiresNothing();
    void switchingModesKeepsTheFirstDate_data();
    void switchingModesKeepsTheFirstDate();
    void switchingBackReturnsToTheUsersWeek_data();
    void switchingBackReturnsToTheUsersWeek();
    void datePickerMovesTheView();
    void datePickerTakesNoTypedDate();
    void readOnlyCaption_data();
    void readOnlyCaption();
    void fullLocationOpensNoDialog_data();
    void fullLocationOpensNoDialog();
    void closedLocationOpensNoDialog_data();
    void closedLocationOpensNoDialog();
    void languageChangeReplacesTheItemEditor();
    void editRequestOfNoStoredScheduleOpensNothing_data();
    void editRequestOfNoStoredScheduleOpensNothing();
    void calendarLocaleDialog_data();
    void calendarLocaleDialog();
    void calendarLocaleStepRoundTrip();
};

void tst_ScheduleViewWidget::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    CityModel::initialise(QStringLiteral(":/geo"));
    TimeZoneModel::initialise(QStringLiteral(":/geo"));
    QVERIFY(cityRow(QStringLiteral("Oslo, Norway")) >= 0);
}

void tst_ScheduleViewWidget::cleanup()
{
    ShowFixture::close();
}

// The three views on their pages, the segments with their texts, and the tool bar with its
// caption and the seven-day view's zoom actions.
void tst_ScheduleViewWidget::builtAsTheMainWindowShowsIt()
{
    PlaylistArchiveModel playlists;
    ScheduleViewWidget view(&playlists);
    QCOMPARE(view.pages()->count(), 3);
    QCOMPARE(view.pages()->widget(0), view.columnView()->header());
    QCOMPARE(view.pages()->widget(1), view.gridView());
    QCOMPARE(view.pages()->widget(2), view.monthView());
    QCOMPARE(view.currentView(), view.columnView());
    const QStringList navigation{"<<", "<", "Today", ">", ">>"};
    for (int i = 0; i < navigation.size(); ++i)
        QCOMPARE(view.navigationControl()->segmentText(i), navigation.at(i));
    const QStringList modes{"7-day", "4-week", "Month"};
    for (int i = 0; i < modes.size(); ++i)
        QCOMPARE(view.modeControl()->segmentText(i), modes.at(i));
    QCOMPARE(view.modeControl()->currentIndex(), 0);
    // A new view shows today.
    QCOMPARE(view.navigationControl()->currentIndex(), int(ScheduleViewWidget::Today));
    QCOMPARE(view.title(), view.columnView()->title());
    QVERIFY(view.titleButton()->autoRaise());
    QVERIFY(!view.calendar()->parent());
    QCOMPARE(view.calendar()->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);

    QToolBar *bar = view.toolBar();
    const QList<QAction *> actions = bar->actions();
    QCOMPARE(actions.size(), 4);
    QCOMPARE(bar->widgetForAction(actions.at(0)), view.titleLabel());
    QCOMPARE(view.titleLabel()->text(), QStringLiteral("Schedule"));
    QCOMPARE(actions.at(1), view.columnView()->zoomInAction());
    QCOMPARE(actions.at(2), view.columnView()->zoomOutAction());
    QCOMPARE(actions.at(3), view.columnView()->zoomToFitAction());
    // The main window places it.
    QCOMPARE(view.layout()->indexOf(bar), -1);
}

void tst_ScheduleViewWidget::navigation_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<int>("current");

    using N = ScheduleViewWidget;
    QTest::newRow("7-day: << goes a week back") << 0 << Wednesday << QList<int>{N::PageBack} << QDate(2024, 5, 29) << -1;
    QTest::newRow("7-day: << twice goes two weeks back")
        << 0 << Wednesday << QList<int>{N::PageBack, N::PageBack} << QDate(2024, 5, 22) << -1;
    QTest::newRow("7-day: > goes a day on") << 0 << Wednesday << QList<int>{N::DayForward} << QDate(2024, 6, 6) << -1;
    QTest::newRow("7-day: < twice goes two days back")
        << 0 << Wednesday << QList<int>{N::DayBack, N::DayBack} << QDate(2024, 6, 3) << -1;
    QTest::newRow("4-week: >> goes four weeks on") << 1 << Wednesday << QList<int>{N::PageForward} << QDate(2024, 7, 3)
                                                  << -1;
    QTest::newRow("4-week: < goes a day back") << 1 << Wednesday << QList<int>{N::DayBack} << QDate(2024, 6, 4) << -1;
    QTest::newRow("month: >> goes a month on") << 2 << Wednesday << QList<int>{N::PageForward} << QDate(2024, 7, 1)
                                              << -1;
    QTest::newRow("month: << twice goes two months back")
        << 2 << Wednesday << QList<int>{N::PageBack, N::PageBack} << QDate(2024, 4, 1) << -1;
    QTest::newRow("month: < is disabled") << 2 << Wednesday << QList<int>{N::DayBack} << QDate(2024, 6, 1) << -1;
    QTest::newRow("month: > is disabled") << 2 << Wednesday << QList<int>{N::DayForward} << QDate(2024, 6, 1) << -1;
    QTest::newRow("7-day: Today shows today") << 0 << Wednesday << QList<int>{N::Today} << today() << 2;
    QTest::newRow("4-week: Today shows today") << 1 << Wednesday << QList<int>{N::Today} << today() << 2;
    QTest::newRow("month: Today shows this month")
        << 2 << Wednesday << QList<int>{N::Today} << QDate(today().year(), today().month(), 1) << 2;
    QTest::newRow("7-day: today shown selects Today") << 0 << today() << QList<int>{} << today() << 2;
    QTest::newRow("7-day: << from today, then Today")
        << 0 << today() << QList<int>{N::PageBack, N::Today} << today() << 2;
    QTest::newRow("7-day: >> then << comes back to today")
        << 0 << today() << QList<int>{N::PageForward, N::PageBack} << today() << 2;
    QTest::newRow("month: another day of this month selects Today")
        << 2 << otherDayThisMonth() << QList<int>{} << QDate(today().year(), today().month(), 1) << 2;
    QTest::newRow("month: this month of another year is not Today")
        << 2 << today().addYears(-1) << QList<int>{} << QDate(today().year() - 1, today().month(), 1) << -1;
    QTest::newRow("7-day: another day of this week is not Today")
        << 0 << (today().dayOfWeek() == 1 ? today().addDays(1) : today().addDays(-1)) << QList<int>{}
        << (today().dayOfWeek() == 1 ? today().addDays(1) : today().addDays(-1)) << -1;
}

// Each click is a press on the shown control. After every step the control holds no segment,
// or "Today" when today is shown, so that the next click on the same arrow fires again.
void tst_ScheduleViewWidget::navigation()
{
    QFETCH(int, mode);
    QFETCH(QDate, start);
    QFETCH(QList<int>, clicks);
    QFETCH(QDate, shown);
    QFETCH(int, current);

    ShownView v;
    QVERIFY(v.exposed());
    v.click(v.view.modeControl(), mode);
    QCOMPARE(v.view.viewMode(), mode);
    QCOMPARE(v.view.navigationControl()->isSegmentEnabled(ScheduleViewWidget::DayBack), mode != 2);
    QCOMPARE(v.view.navigationControl()->isSegmentEnabled(ScheduleViewWidget::DayForward), mode != 2);
    v.view.showDate(start);
    for (int segment : clicks) {
        v.click(v.view.navigationControl(), segment);
        QVERIFY(v.view.navigationControl()->currentIndex() == -1
                || v.view.navigationControl()->currentIndex() == ScheduleViewWidget::Today);
    }
    QCOMPARE(v.shown(), shown);
    QCOMPARE(v.view.navigationControl()->currentIndex(), current);
    QCOMPARE(v.view.title(), v.view.currentView()->title());
}

// Nothing fires, and the shown range stays, when "Today" is clicked again.
void tst_ScheduleViewWidget::todayWhileTodayFiresNothing()
{
    ShownView v;
    QVERIFY(v.exposed());
    v.click(v.view.navigationControl(), ScheduleViewWidget::Today);
    QCOMPARE(v.view.navigationControl()->currentIndex(), int(ScheduleViewWidget::Today));
    QSignalSpy fired(v.view.navigationControl(), &SegmentedControl::currentIndexChanged);
    v.click(v.view.navigationControl(), ScheduleViewWidget::Today);
    QCOMPARE(fired.count(), 0);
    QCOMPARE(v.view.currentView()->date(), today());
    QCOMPARE(v.view.navigationControl()->currentIndex(), int(ScheduleViewWidget::Today));
}

void tst_ScheduleViewWidget::switchingModesKeepsTheFirstDate_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("to");
    QTest::addColumn<QDate>("first");

    QTest::newRow("7-day to 4-week") << 0 << Wednesday << 1 << Wednesday;
    QTest::newRow("4-week to 7-day") << 1 << Wednesday << 0 << Wednesday;
    // The month view shows the month of the date, from the Monday on or before its first.
    QTest::newRow("7-day to month") << 0 << Wednesday << 2 << QDate(2024, 5, 27);
    // Back from the month view, the day its month was chosen by.
    QTest::newRow("month to 7-day") << 2 << Wednesday << 0 << Wednesday;
    QTest::newRow("month to 4-week") << 2 << Wednesday << 1 << Wednesday;
    QTest::newRow("month chosen again keeps its month") << 2 << Wednesday << 2 << QDate(2024, 5, 27);
}

// The new view starts where the old one began, is the one attached to the model and shown,
// and only the seven-day view shows its zoom actions.
void tst_ScheduleViewWidget::switchingModesKeepsTheFirstDate()
{
    QFETCH(int, from);
    QFETCH(QDate, start);
    QFETCH(int, to);
    QFETCH(QDate, first);

    ShownView v;
    QVERIFY(v.exposed());
    v.view.setViewMode(from);
    v.view.showDate(start);
    AbstractScheduleView *before = v.view.currentView();
    v.click(v.view.modeControl(), to);
    QCOMPARE(v.view.viewMode(), to);
    QCOMPARE(v.view.modeControl()->currentIndex(), to);
    QCOMPARE(v.view.pages()->currentIndex(), to);
    QCOMPARE(v.view.currentView()->date(), first);
    QCOMPARE(v.view.currentView()->model(), v.view.model());
    if (before != v.view.currentView())
        QCOMPARE(before->model(), nullptr);
    for (QAction *zoom : {v.view.columnView()->zoomInAction(), v.view.columnView()->zoomOutAction(),
                          v.view.columnView()->zoomToFitAction()})
        QCOMPARE(zoom->isVisible(), to == 0);
    QCOMPARE(v.view.title(), v.view.currentView()->title());
}

// Any round of the view bar's modes comes back to the first day the user looked at, and a step
// in the month view to the month's first day.
void tst_ScheduleViewWidget::switchingBackReturnsToTheUsersWeek_data()
{
    QTest::addColumn<bool>("todayFirst");
    // Mode segments clicked in turn; -1 is "<<" and -2 ">>" of the navigation.
    QTest::addColumn<QList<int>>("clicks");
    // Null: today.
    QTest::addColumn<QDate>("first");
    QTest::newRow("Today, 4-week, Month, 7-day") << true << QList<int>{1, 2, 0} << QDate();
    QTest::newRow("fresh start: Month, 4-week, 7-day") << false << QList<int>{2, 1, 0} << QDate();
    QTest::newRow("fresh start: Month, 7-day") << false << QList<int>{2, 0} << QDate();
    QTest::newRow("Today, Month, 4-week, Month, 7-day") << true << QList<int>{2, 1, 2, 0} << QDate();
    QTest::newRow("Today, 4-week, 7-day") << true << QList<int>{1, 0} << QDate();
    const QDate today = QDate::currentDate();
    QTest::newRow("a month on, then 7-day") << true << QList<int>{2, -2, 0}
                                           << QDate(today.year(), today.month(), 1).addMonths(1);
    QTest::newRow("a month on and back, then 4-week") << true << QList<int>{2, -2, -1, 1}
                                                      << QDate(today.year(), today.month(), 1);
}

void tst_ScheduleViewWidget::switchingBackReturnsToTheUsersWeek()
{
    QFETCH(bool, todayFirst);
    QFETCH(QList<int>, clicks);
    QFETCH(QDate, first);
    ShownView v;
    QVERIFY(v.exposed());
    if (todayFirst)
        v.click(v.view.navigationControl(), ScheduleViewWidget::Today);
    for (const int segment : clicks) {
        if (segment == -1)
            v.click(v.view.navigationControl(), ScheduleViewWidget::PageBack);
        else if (segment == -2)
            v.click(v.view.navigationControl(), ScheduleViewWidget::PageForward);
        else
            v.click(v.view.modeControl(), segment);
    }
    QCOMPARE(v.view.currentView()->date(), first.isValid() ? first : today());
    QCOMPARE(v.view.title(), v.view.currentView()->title());
}

// The picker opens on the shown first day, and a day picked in it is shown.
void tst_ScheduleViewWidget::datePickerMovesTheView()
{
    ShownView v;
    QVERIFY(v.exposed());
    v.view.showDate(Wednesday);
    v.view.titleButton()->click();
    QTRY_VERIFY(v.view.calendar()->isVisible());
    QCOMPARE(v.view.calendar()->selectedDate(), Wednesday);
    v.view.calendar()->setSelectedDate(QDate(2025, 1, 8));
    QCOMPARE(v.view.currentView()->date(), QDate(2025, 1, 8));
    QCOMPARE(v.view.title(), v.view.columnView()->title());
}

// Digits typed into the picker leave its day and the view as they were: Qt's own typed date
// reads them in sections of its own and lands on another day without a word.
void tst_ScheduleViewWidget::datePickerTakesNoTypedDate()
{
    ShownView v;
    QVERIFY(v.exposed());
    v.view.showDate(Wednesday);
    v.view.titleButton()->click();
    QTRY_VERIFY(v.view.calendar()->isVisible());
    QWidget *days = v.view.calendar()->findChild<QAbstractItemView *>();
    QVERIFY(days);
    for (const char digit : QByteArray("20270115"))
        QTest::keyClick(days, digit);
    // The typed date lands when its editor gives up waiting: Return lands it at once.
    QTest::keyClick(days, Qt::Key_Return);
    QCOMPARE(v.view.calendar()->selectedDate(), Wednesday);
    QCOMPARE(v.view.currentView()->date(), Wednesday);
}

void tst_ScheduleViewWidget::readOnlyCaption_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("caption");

    QTest::newRow("admin") << 0 << QStringLiteral("Schedule");
    QTest::newRow("schedule user") << 1 << QStringLiteral("Schedule");
    QTest::newRow("override user") << 2 << QStringLiteral("Schedule - Read Only");
}

// The caption follows the level, also after a language change; the views refuse edits, but
// navigation stays.
void tst_ScheduleViewWidget::readOnlyCaption()
{
    QFETCH(int, level);
    QFETCH(QString, caption);

    PlaylistArchiveModel playlists;
    ScheduleViewWidget view(&playlists);
    view.setAccessLevel(level);
    QCOMPARE(view.titleLabel()->text(), caption);
    QCOMPARE(view.isReadOnly(), level == 2);
    QCOMPARE(view.columnView()->isReadOnly(), level == 2);
    QCOMPARE(view.gridView()->isReadOnly(), level == 2);
    QCOMPARE(view.monthView()->isReadOnly(), level == 2);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&view, &change);
    QCOMPARE(view.titleLabel()->text(), caption);
    QCOMPARE(view.navigationControl()->segmentText(ScheduleViewWidget::Today), QStringLiteral("Today"));
    view.navigate(ScheduleViewWidget::PageForward);
    QCOMPARE(view.currentView()->date(), today().addDays(7));
    view.setAccessLevel(0);
    QCOMPARE(view.titleLabel()->text(), QStringLiteral("Schedule"));
    // A window that took the tool bar may delete it before the view; the level still applies.
    delete view.toolBar();
    view.setAccessLevel(level);
    QCOMPARE(view.isReadOnly(), level == 2);
}

void tst_ScheduleViewWidget::editRequestOfNoStoredScheduleOpensNothing_data()
{
    QTest::addColumn<int>("array");
    QTest::addColumn<QList<int>>("ids");

    QTest::newRow("schedule that is gone") << int(ShowArray::Schedule) << QList<int>{7};
    QTest::newRow("two schedules") << int(ShowArray::Schedule) << QList<int>{0, 1};
    QTest::newRow("no schedule") << int(ShowArray::Schedule) << QList<int>{};
    QTest::newRow("playlist that is gone") << int(ShowArray::Playlist) << QList<int>{9};
}

// The dialog edits a copy of the stored object: a request that names no single stored one
// opens nothing.
void tst_ScheduleViewWidget::editRequestOfNoStoredScheduleOpensNothing()
{
    QFETCH(int, array);
    QFETCH(QList<int>, ids);

    ShowFixture fixture;
    fixture.open();
    PlaylistArchiveModel playlists;
    ScheduleViewWidget view(&playlists);
    ProgressReporter progress;
    view.projectOpened(progress);
    bitvector set(16);
    for (int id : ids)
        set.set(std::size_t(id));
    ArchiveObjectEvent request(QEvent::User, array, set);
    view.clearCalls();
    QVERIFY(!dialogOpensDuring([&] { view.handleObjectEditRequest(&request); }));
    QCOMPARE(view.calls().size(), 1);
}

void tst_ScheduleViewWidget::fullLocationOpensNoDialog_data()
{
    QTest::addColumn<bool>("duplicate");
    QTest::newRow("new schedule") << false;
    QTest::newRow("duplicated schedule") << true;
}

// With every schedule slot taken the capacity box says so, no dialog opens, nothing changes,
// and the item editor comes back from the dialog that never ran.
void tst_ScheduleViewWidget::fullLocationOpensNoDialog()
{
    QFETCH(bool, duplicate);

    ShowFixture fixture;
    fixture.open();
    const qint64 capacity = Archive::arrayCapacity(ShowArray::Schedule, 0);
    ShowTest::edit([&] {
        for (qint64 n = Archive::objectCount(ShowArray::Schedule, 0); n < capacity; ++n) {
            Archive::ObjectId id = Archive::NoObject;
            VeskOperations::addSchedule(
                VeskOperations::newSchedule(QDateTime(Wednesday, QTime(10, 0), Qt::UTC).addSecs(n * 60), 60), id);
        }
    });
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), capacity);
    PlaylistArchiveModel playlists;
    ScheduleViewWidget view(&playlists);
    ProgressReporter progress;
    view.projectOpened(progress);
    RecordingPrompt prompt;
    QVERIFY(!dialogOpensDuring([&] {
        if (duplicate)
            view.duplicateSchedule(qint32(fixture.schedule));
        else
            view.createSchedule(QDateTime(Wednesday, QTime(18, 0), Qt::UTC), 10800, false);
    }));
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.at(0).text, QStringLiteral("Schedule limit reached. This schedule will not be created."));
    QCOMPARE(Archive::objectCount(ShowArray::Schedule, 0), capacity);
    QCOMPARE(UndoController::instance()->stack()->count(), 0);
    QVERIFY(view.itemEditor());
    QCOMPARE(view.itemEditor()->parentWidget(), nullptr);
    QCOMPARE(view.itemEditor()->undoController(), nullptr);
}

// The view outlives its location: between locations a click in the calendar opens nothing.
void tst_ScheduleViewWidget::closedLocationOpensNoDialog_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("new schedule") << "create";
    QTest::newRow("new schedule with a new playlist") << "create new playlist";
    QTest::newRow("duplicated schedule") << "duplicate";
    QTest::newRow("edited schedule") << "edit";
}

void tst_ScheduleViewWidget::closedLocationOpensNoDialog()
{
    QFETCH(QString, entry);

    ShowFixture fixture;
    fixture.open();
    PlaylistArchiveModel playlists;
    ScheduleViewWidget view(&playlists);
    ProgressReporter progress;
    view.projectOpened(progress);
    view.projectClosed();
    ShowFixture::close();
    RecordingPrompt prompt;
    QVERIFY(!dialogOpensDuring([&] {
        if (entry.startsWith(QLatin1String("create")))
            view.createSchedule(QDateTime(Wednesday, QTime(18, 0), Qt::UTC), 10800,
                                entry.endsWith(QLatin1String("playlist")));
        else if (entry == QLatin1String("duplicate"))
            view.duplicateSchedule(qint32(fixture.schedule));
        else
            view.editSchedule(qint32(fixture.schedule));
    }));
    QVERIFY(prompt.shown.isEmpty());
    QCOMPARE(view.itemEditor()->parentWidget(), nullptr);
    QCOMPARE(view.itemEditor()->undoController(), nullptr);
}

// A new language gets a new schedule dialog editor, opened on the location and as read-only
// as the user's level.
void tst_ScheduleViewWidget::languageChangeReplacesTheItemEditor()
{
    ShowFixture fixture;
    fixture.open();
    PlaylistArchiveModel playlists;
    ScheduleViewWidget view(&playlists);
    ProgressReporter progress;
    view.projectOpened(progress);
    view.setAccessLevel(2);
    const ScheduleItemEditor *before = view.itemEditor();
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&view, &change);
    QVERIFY(view.itemEditor());
    QVERIFY(view.itemEditor() != before);
    QVERIFY(view.itemEditor()->playlistEditor()->mediaBrowser());
    QVERIFY(!view.itemEditor()->editWidget()->startTypeEdit->isEnabled());
    view.setAccessLevel(0);
    QVERIFY(view.itemEditor()->editWidget()->startTypeEdit->isEnabled());
}

void tst_ScheduleViewWidget::calendarLocaleDialog_data()
{
    QTest::addColumn<bool>("inexactPlace");
    QTest::addColumn<bool>("chooseCity");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("steps");

    QTest::newRow("accepted unchanged pushes nothing") << false << false << true << 0;
    // The form reads such a place back with daylight saving on.
    QTest::newRow("accepted unchanged, a place the form shows inexactly, pushes nothing")
        << true << false << true << 0;
    QTest::newRow("cancelled after a change pushes nothing") << false << true << false << 0;
    QTest::newRow("accepted change is one step") << false << true << true << 1;
}

// The dialog shows the stored place; a city chosen brings its coordinates; Ok with another
// place is one step "Set Preview Locale", which moves a sunrise schedule's item.
void tst_ScheduleViewWidget::calendarLocaleDialog()
{
    QFETCH(bool, inexactPlace);
    QFETCH(bool, chooseCity);
    QFETCH(bool, accept);
    QFETCH(int, steps);

    ShowFixture fixture;
    fixture.open();
    Archive::ObjectId sunrise = Archive::NoObject;
    ShowTest::edit([&] {
        if (inexactPlace) {
            LocationData place = oslo();
            place.name = QStringLiteral("EU");
            place.daylightSaving = false;
            Archive::ObjectPtr<ScheduleViewState> state =
                Archive::editObject(ShowArray::UserInterfaceState, FixedObject::ScheduleViewState, 0);
            state->setLocationData(place);
        }
        Archive::ObjectPtr<Schedule> s = VeskOperations::newSchedule(QDateTime(today(), QTime(6, 0), Qt::UTC), 3600);
        Schedule::AstroTime start;
        start.event = Schedule::Sunrise;
        s->setStart(start);
        VeskOperations::addSchedule(s, sunrise);
    });
    UndoController::instance()->clear();
    PlaylistArchiveModel playlists;
    ScheduleViewWidget view(&playlists);
    ProgressReporter progress;
    view.projectOpened(progress);
    QCOMPARE(view.model()->itemsOf(sunrise).size(), std::size_t(1));
    const QDateTime before = view.model()->itemsOf(sunrise).front()->start;
    const LocationData stored = storedPlace();

    QString title;
    bool showsStored = false;
    ModalDialogs::onNextModal<QDialog>([&](QDialog *dialog) {
        title = dialog->windowTitle();
        auto *location = dialog->findChild<LocationWidget *>();
        showsStored = location && location->fillFromCity
                      && location->latitudeDegreesEdit->value() == stored.latitude.degrees
                      && location->latitudeMinutesEdit->value() == stored.latitude.minutes
                      && location->longitudeDegreesEdit->value() == stored.longitude.degrees
                      && location->longitudeMinutesEdit->value() == stored.longitude.minutes;
        if (location && chooseCity)
            location->cityNameEdit->setCurrentIndex(cityRow(QStringLiteral("Oslo, Norway")));
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    QCOMPARE(showCalendarLocaleDialog(), steps == 1);
    QCOMPARE(ModalDialogs::missed(), 0);
    QCOMPARE(title, QStringLiteral("Calendar Locale"));
    QVERIFY(showsStored);
    QUndoStack *stack = UndoController::instance()->stack();
    QCOMPARE(stack->count(), steps);
    forwardViewState(view);
    const QDateTime after = view.model()->itemsOf(sunrise).front()->start;
    if (steps == 0) {
        QCOMPARE(storedPlace(), stored);
        QCOMPARE(after, before);
        return;
    }
    QCOMPARE(stack->text(0), QStringLiteral("Set Preview Locale"));
    QCOMPARE(storedPlace().latitude.degrees, quint8(59));
    QVERIFY(after != before);
    stack->undo();
    forwardViewState(view);
    QCOMPARE(storedPlace(), stored);
    QCOMPARE(view.model()->itemsOf(sunrise).front()->start, before);
}

// The step the dialog pushes, down the stack and back up.
void tst_ScheduleViewWidget::calendarLocaleStepRoundTrip()
{
    ShowFixture fixture;
    fixture.open();
    UndoController::instance()->clear();
    const ShowSnapshot::RoundTrip r = ShowSnapshot::roundTrip(UndoController::instance()->stack(), [] {
        ModalDialogs::onNextModal<QDialog>([](QDialog *dialog) {
            auto *location = dialog->findChild<LocationWidget *>();
            location->setLocationData(oslo());
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        QVERIFY(showCalendarLocaleDialog());
    });
    ShowSnapshot::verifyRoundTrip(r);
    QCOMPARE(ModalDialogs::missed(), 0);
}

QTEST_MAIN(tst_ScheduleViewWidget)
#include "tst_scheduleviewwidget.moc"
