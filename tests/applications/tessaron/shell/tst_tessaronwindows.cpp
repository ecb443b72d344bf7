// The main windows of the real program on real X screens (a small laptop's 1366 x 768 and a
// desktop's 1920 x 1080, no window manager): a popped-out view opens apart from the windows
// already open and on the screen; the smallest main window fits the small screen; at the default
// window size the texts of the views, the controllers table's titles, the month view's links and
// the sync dialog's tabs, the date picker's month, the Preferences and the playlist editor's action
// list show whole, in English and in Chinese. Screenshots of the whole screen are written into
// WINDOWS_SCREENSHOT_DIR when it is set. One application object per process, in a private home.
#include "applicationtestrun.h"
#include "shellwidgets/objecteditrequestevent.h"
#include "shellwidgets/strellapp.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/veskpreferences.h"
#include "shellwidgets/veskpreferenceswidget.h"
#include "shellwidgets/veskwindow.h"
#include "commands/importdraftelprojectscommand.h"
#include "commands/dialogundocontroller.h"
#include "commands/undocontroller.h"
#include "commands/view/undodialog.h"
#include "controllers/projectsviewwidget.h"
#include "gui_kit/orviktabbar.h"
#include "gui_kit/orviktabbarmodel.h"
#include "gui_kit/popover.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/shrinkwrappedlistview.h"
#include "location/archiveproject.h"
#include "model/playlist.h"
#include "model/playlistoperations.h"
#include "model/schedule.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"
#include "model/scheduleoperations.h"
#include "playlists/playlisteditorwidget.h"
#include "playlists/playlistpickerwidget.h"
#include "playlists/playlistviewwidget.h"
#include "schedules/schedulegridview.h"
#include "schedules/scheduleitemeditor.h"
#include "schedules/scheduleviewwidget.h"
#include "settings/versionedsettings.h"
#include "shell/mainwindowsgui.h"
#include "shell/tessaronapp.h"
#include "syncview/controllersyncwidget.h"

#include "modaldialogs.h"
#include "recordingprompt.h"
#include "scriptedfilechooser.h"
#include "synctestsite.h"

#include "archive/edittransaction.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionToolButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Read afresh at every call, so default places, corner positions and on-screen checks follow the
// screen the process runs on instead of fixed numbers.
QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A title bar and a desktop panel, which a window manager takes from the screen's height.
int decorations()
{
    // The scaled value is cut to whole pixels. Where dpiScaled() leaves 100 as it is, a 768 pixel
    // high screen keeps 668 for the window.
    return int(dpiScaled(100));
}

// Clears the stored places of the window names 1 to 8, three keys each, such as
// Geometry/2/Position. A place left from an earlier test would otherwise decide where a window
// opens; a window with a name above 8 would keep its own.
void removeGeometry()
{
    VersionedSettings *settings = VersionedSettings::instance();
    for (int name = 1; name <= 8; ++name) {
        for (const char *key : {"Position", "Size", "Maximised"})
            settings->remove(QStringLiteral("Geometry/%1/%2").arg(name).arg(QLatin1String(key)), true);
    }
}

// One round is not enough where handling an event posts another, as a layout change does; three
// rounds let such chains run out before a test measures anything.
void settle()
{
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The language as the user leaves it for the next start: stored, and set.
void useLanguage(const QString &language)
{
    VeskPreferences::instance()->setValue(VeskPreferences::Language, language);
    TessaronApp::instance()->setLanguage(language);
    // Events posted by the change are delivered here, so that callers read and measure the new
    // texts and not the old ones.
    settle();
}

// The column name has to match the variable in QFETCH(QString, language), which looks the value up
// by that name and expects the same type.
void addLanguages()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QString();
    QTest::newRow("Chinese") << QStringLiteral("zh-CN");
}

// The row "Chinese" gives "chinese", which ends a screenshot's name. It is useful only while a
// data row runs, as a test without rows has no tag.
QString tag()
{
    return QString::fromLatin1(QTest::currentDataTag()).toLower();
}

// Window 0 stands for the whole screen, so popups and neighbouring windows are in the picture too.
// On the small screen "schedule" becomes windows-1366x768-schedule.png. The folder must exist
// already, since saving does not create it. A failed save is recorded as a failure, but QVERIFY
// returns only from this helper, so the calling test goes on to its own closing steps.
void shoot(const QString &name)
{
    const QString folder = qEnvironmentVariable("WINDOWS_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    const QString size = QStringLiteral("%1x%2").arg(available().width()).arg(available().height());
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(folder).filePath(QStringLiteral("windows-%1-%2.png").arg(size, name))));
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with each _data slot giving the
// rows of the test it is named after, and cleanup() following every row. The tests share one
// application, one project and the view widgets: playlists, view mode and language outlive a test
// unless it puts them back. Being declared in a .cpp file, the class needs the .moc include at the
// end.
class tst_TessaronWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void smallestWindowFitsTheSmallScreen_data();
    void smallestWindowFitsTheSmallScreen();
    void poppedOutWindowOpensApart_data();
    void poppedOutWindowOpensApart();
    void playlistButtonShowsItsText();
    void controllersTitlesShowWhole();
    void monthLinkShowsItsText();
    void syncDialogTabsShowWhole();
    void datePickerNamesTheMonth_data();
    void datePickerNamesTheMonth();
    void preferencesOpenAtTheirSize_data();
    void preferencesOpenAtTheirSize();
    void actionListShowsWholeTexts_data();
    void actionListShowsWholeTexts();
    void cleanupTestCase();

private:
    TessaronApp *app() const { return TessaronApp::instance(); }
    MainWindowsGui *gui() const { return qobject_cast<MainWindowsGui *>(TessaronGui::instance()); }
    ScheduleViewWidget *schedule() const
    {
        // Looked up at each call and not kept, so gui() and its Schedule view must exist by then;
        // the tests call open() first.
        return qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule));
    }
    // The primary window of a new location, exposed at its default place and size.
    VeskWindow *open();
    void importProject();

    // Holds the project file that importProject() writes, and is removed with the test object.
    QTemporaryDir m_dir;
    RecordingPrompt m_prompt;
    // Lets each test that needs the project ask for it: the first to run imports it, so either
    // also works when run alone.
    bool m_imported = false;
};

void tst_TessaronWindows::initTestCase()
{
    QVERIFY(app());
    QVERIFY(m_dir.isValid());
    // Has to come before the first open(), as the checks against the default window size count on
    // nothing being stored.
    removeGeometry();
}

void tst_TessaronWindows::cleanupTestCase()
{
    // A database id of -1 counts as no open project, the same test that open() uses before it
    // makes one.
    if (app()->project() && app()->project()->databaseId() != -1) {
        // The tests leave edits behind, so the modified state is cleared first and the project
        // closes as one with nothing to save.
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
    }
}

void tst_TessaronWindows::cleanup()
{
    // Only the primary window stays, at the place a first start gives it.
    for (VeskWindow *window : gui()->windows()) {
        if (window != gui()->primaryWindow())
            window->close();
    }
    // Deferred deletes are asked for by type because ordinary processing of posted events can
    // leave them waiting. A closed window still pending could otherwise reach into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (VeskWindow *primary = gui()->primaryWindow()) {
        // The maximised row leaves the primary window maximised; that state has to end before the
        // normal geometry is set.
        primary->showNormal();
        primary->setGeometry(VeskWindow::defaultGeometry(available()));
    }
    // Comes last, because closing or moving a window may store its place again, and the "first
    // start" row needs none stored.
    removeGeometry();
}

// Makes a project only when none is open, so later tests get the same primary window back. It does
// not reset the geometry itself: the default place and size come from removeGeometry() and
// cleanup(). Null means that the project or the window failed, and callers check for it before
// anything else.
VeskWindow *tst_TessaronWindows::open()
{
    if (!app()->project() || app()->project()->databaseId() == -1) {
        if (!app()->newProject())
            return nullptr;
    }
    VeskWindow *primary = gui()->primaryWindow();
    // Sizes and visibility can be relied on only once the window system has exposed the window.
    if (!primary || !QTest::qWaitForWindowExposed(primary))
        return nullptr;
    return primary;
}

// Returns nothing because QVERIFY leaves a function with a bare return. A failed check leaves
// m_imported false, so the next caller tries again, and callers notice a failure through their own
// later checks.
void tst_TessaronWindows::importProject()
{
    if (m_imported)
        return;
    ScriptedFileChooser chooser;
    SyncTestSite::Unit unit;
    unit.serial = QStringLiteral("SN1001");
    const QString file = SyncTestSite::writeProject(m_dir, QUuid::createUuid(), 3, {unit}, {QStringLiteral("Lobby")});
    QVERIFY(!file.isEmpty());
    // The answer is in place before the command runs, and the chooser lives until the function
    // ends, past the command.
    chooser.answers = {{file}};
    QVERIFY(UndoController::instance()->pushIfExecutable(new ImportDraftelProjectsCommand(QString())));
    QCoreApplication::sendPostedEvents();
    m_imported = true;
}

void tst_TessaronWindows::smallestWindowFitsTheSmallScreen_data()
{
    QTest::addColumn<int>("view");
    QTest::newRow("Controllers") << int(TessaronViewTabBar::Controllers);
    QTest::newRow("Panorama") << int(TessaronViewTabBar::Panorama);
    QTest::newRow("Schedule") << int(TessaronViewTabBar::Schedule);
    QTest::newRow("Override") << int(TessaronViewTabBar::Override);
}

// Made as small as it goes, the window with any view leaves a 1366 x 768 screen room for a title
// bar and a panel; and it does get that small.
void tst_TessaronWindows::smallestWindowFitsTheSmallScreen()
{
    QFETCH(int, view);
    VeskWindow *primary = open();
    QVERIFY(primary);
    gui()->activateView(view);
    QCOMPARE(gui()->viewOf(primary), view);
    // Takes the larger value in each direction: a hint of 900 x 500 with a minimum of 800 x 600
    // gives 900 x 600.
    const QSize smallest = primary->minimumSizeHint().expandedTo(primary->minimumSize());
    // The limit is the small screen's in figures, so it is held on the desktop screen as well.
    QVERIFY2(smallest.width() <= 1366 && smallest.height() <= 768 - decorations(),
             qPrintable(QStringLiteral("%1 x %2").arg(smallest.width()).arg(smallest.height())));
    // Asks for less than the window can take, so the size it ends at shows its real limit. The
    // comparison is retried because the window system may apply the resize later.
    primary->resize(100, 100);
    QTRY_COMPARE(primary->size(), smallest);
    shoot(QStringLiteral("smallest-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
}

// The place "default" matches neither branch in the test, so the primary stays where cleanup() or
// its first opening put it.
void tst_TessaronWindows::poppedOutWindowOpensApart_data()
{
    QTest::addColumn<QString>("primaryPlace");
    QTest::addColumn<bool>("storedOverThePrimary");
    QTest::newRow("first start") << "default" << false;
    QTest::newRow("kept over the primary from before") << "default" << true;
    QTest::newRow("both in the bottom right corner") << "corner" << true;
    QTest::newRow("primary maximised") << "maximised" << false;
}

// A popped-out window whose place would hide the primary's corner opens a step off it, on the
// screen, at least as large as its view needs (the Schedule view, the widest); the view moves
// into it.
void tst_TessaronWindows::poppedOutWindowOpensApart()
{
    QFETCH(QString, primaryPlace);
    QFETCH(bool, storedOverThePrimary);
    VeskWindow *primary = open();
    QVERIFY(primary);
    gui()->activateView(TessaronViewTabBar::Controllers);
    if (primaryPlace == QLatin1String("corner")) {
        const QSize size = primary->minimumSizeHint();
        // QRect::bottomRight() is the last pixel inside, hence the added (1, 1). On a free 1366 x
        // 768 screen it is (1365, 767); a window of 1000 x 600 then starts at (366, 168) and ends
        // at (1365, 767) again. The smallest size is used, which leaves the most room for the
        // second window to step away.
        primary->setGeometry(QRect(available().bottomRight() - QPoint(size.width(), size.height()) + QPoint(1, 1), size));
        QTRY_COMPARE(primary->geometry().bottomRight(), available().bottomRight());
    } else if (primaryPlace == QLatin1String("maximised")) {
        primary->showMaximized();
        QTRY_VERIFY(primary->isMaximized());
    }
    if (storedOverThePrimary) {
        // Name 2 is the one the popped-out window gets, as checked below. With the primary's own
        // position and size stored under it, a window that took them unchanged would cover the
        // primary exactly.
        VersionedSettings *settings = VersionedSettings::instance();
        settings->setValue(QStringLiteral("Geometry/2/Position"), primary->pos());
        settings->setValue(QStringLiteral("Geometry/2/Size"), primary->size());
    }
    // Emitting the tab bar's signal takes the same path as a user's request. The new window must
    // exist when the emit returns, since the count is compared at once without a retry; it is 2
    // because cleanup() closed any earlier extra window.
    Q_EMIT primary->viewTabBar()->popOutRequested(TessaronViewTabBar::Schedule);
    QCOMPARE(gui()->windows().size(), 2);
    VeskWindow *second = gui()->windows().last();
    QCOMPARE(gui()->nameOf(second), QStringLiteral("2"));
    QVERIFY(QTest::qWaitForWindowExposed(second));
    QCOMPARE(gui()->viewOf(second), int(TessaronViewTabBar::Schedule));
    const QPoint apart = second->pos() - primary->pos();
    // A step along one axis is enough. With dpiScaled(40) at 40, an offset of (0, 45) passes and
    // (39, 39) does not.
    QVERIFY2(std::abs(apart.x()) >= int(dpiScaled(40)) || std::abs(apart.y()) >= int(dpiScaled(40)),
             qPrintable(QStringLiteral("%1, %2").arg(apart.x()).arg(apart.y())));
    // The frame is included, so a title bar or border outside the screen would fail as well.
    QVERIFY2(available().contains(second->frameGeometry()),
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(second->x())
                            .arg(second->y())
                            .arg(second->width())
                            .arg(second->height())));
    // Spaces become hyphens for the file name: "first start" gives popped-out-first-start.
    shoot(QStringLiteral("popped-out-%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
}

// The Schedule tab's "New unscheduled playlist..." at the default window size: the button has
// the room its text needs, so it draws no ellipsis.
void tst_TessaronWindows::playlistButtonShowsItsText()
{
    VeskWindow *primary = open();
    QVERIFY(primary);
    gui()->activateView(TessaronViewTabBar::Schedule);
    // The widths below mean something only at the default size, so a window left at another size
    // fails here first.
    QCOMPARE(primary->size(), VeskWindow::defaultGeometry(available()).size());
    QToolButton *button = schedule()->playlistList()->newPlaylistButton();
    QVERIFY(button);
    QTRY_VERIFY(button->isVisible());
    QCOMPARE(button->text(), QStringLiteral("New unscheduled playlist..."));
    QStyleOptionToolButton option;
    option.initFrom(button);
    // The style's margin is taken off once per side: a button 200 wide with a margin of 6 has 188
    // for its text.
    const int room = button->width() - 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= room,
             qPrintable(QStringLiteral("%1 > %2").arg(button->fontMetrics().horizontalAdvance(button->text())).arg(room)));
    shoot(QStringLiteral("schedule"));
}

// Every title of the controllers table is as wide as its section asks, "Location Data State"
// included.
void tst_TessaronWindows::controllersTitlesShowWhole()
{
    VeskWindow *primary = open();
    QVERIFY(primary);
    importProject();
    gui()->activateView(TessaronViewTabBar::Controllers);
    auto *view = qobject_cast<ProjectsViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Controllers));
    QVERIFY(view);
    QTRY_VERIFY(view->tableView()->isVisible());
    QHeaderView *header = view->tableView()->horizontalHeader();
    QStringList titles;
    // The index is the logical column, so the check does not depend on the order in which columns
    // are shown. A hidden section has both a size and a hint of 0 and passes.
    for (int column = 0; column < header->count(); ++column) {
        const QString title = header->model()->headerData(column, Qt::Horizontal).toString();
        titles.append(title);
        QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                 qPrintable(QStringLiteral("%1: %2 < %3")
                                .arg(title)
                                .arg(header->sectionSize(column))
                                .arg(header->sectionSizeHint(column))));
    }
    // Keeps the loop from passing on an empty header or on one without the long title.
    QVERIFY(titles.contains(QStringLiteral("Location Data State")));
    QScrollBar *across = view->tableView()->horizontalScrollBar();
    // The last columns may lie outside the window, so the table is scrolled to its end for the
    // picture and back afterwards, as later tests use the same view.
    across->setValue(across->maximum());
    shoot(QStringLiteral("controllers"));
    across->setValue(0);
}

// The month view's "1 more item": a day with more schedules than fit shows the link whole.
void tst_TessaronWindows::monthLinkShowsItsText()
{
    VeskWindow *primary = open();
    QVERIFY(primary);
    const QDate day = QDate::currentDate();
    {
        // The braces end the transaction, already committed, before the view is asked to show the
        // day.
        Archive::EditTransaction transaction(0);
        Archive::ObjectPtr<Vesk::Playlist> playlist(new Vesk::Playlist);
        playlist->setNumber(41);
        playlist->setName(QStringLiteral("Evening"));
        // The project is shared by the tests, so 41 has to differ from the 42 and 43 that the
        // action list test uses.
        VeskOperations::claimNumber(Vesk::ShowArray::Playlist, 41, false);
        const Archive::ObjectId playlistId = VeskOperations::addPlaylist(playlist).first;
        // Twelve schedules, starting on the hour from 8:00 to 19:00 UTC, give the day more than
        // its cell can show and so make it need a link.
        for (int hour = 8; hour < 20; ++hour) {
            Archive::ObjectPtr<Vesk::Schedule> item = VeskOperations::newSchedule(QDateTime(day, QTime(hour, 0), Qt::UTC), 1800);
            item->setPlaylistId(playlistId);
            Archive::ObjectId id = Archive::NoObject;
            VeskOperations::addSchedule(item, id);
        }
        transaction.commit();
    }
    gui()->activateView(TessaronViewTabBar::Schedule);
    QCOMPARE(primary->size(), VeskWindow::defaultGeometry(available()).size());
    // Mode 2 is the one in which the month view becomes visible, which is awaited below; the test
    // goes back to mode 0 at its end because the view widget is shared.
    schedule()->setViewMode(2);
    schedule()->showDate(day);
    ScheduleGridView *month = schedule()->monthView();
    QTRY_VERIFY(month->isVisible());
    // The links appear only after the view has laid out the new schedules. Waiting for one also
    // keeps the loop below from passing with nothing to check.
    QTRY_VERIFY(!month->moreLinks().empty());
    const QFontMetrics metrics(month->font());
    for (const ScheduleGridView::MoreLink &link : month->moreLinks()) {
        // The text is rebuilt from the link's own count, so the width measured is that of the
        // number shown.
        const QString text = ScheduleGridView::moreItemsText(link.count);
        QVERIFY2(metrics.horizontalAdvance(text) <= link.rect.width(),
                 qPrintable(QStringLiteral("%1: %2 > %3").arg(text).arg(metrics.horizontalAdvance(text)).arg(link.rect.width())));
    }
    shoot(QStringLiteral("month"));
    schedule()->setViewMode(0);
}

// Both tabs of the sync dialog, the current one and the other, have the room their text needs,
// across and up and down, above the band the other tab stands on.
void tst_TessaronWindows::syncDialogTabsShowWhole()
{
    VeskWindow *primary = open();
    QVERIFY(primary);
    // The sync action is expected to be enabled only with the project's controllers present, so
    // the import comes first.
    importProject();
    gui()->activateView(TessaronViewTabBar::Controllers);
    QVERIFY(app()->syncAction()->isEnabled());
    app()->syncAction()->trigger();
    // Turns null if the dialog is deleted, which lets the wait at the end accept both a hidden
    // dialog and a deleted one.
    QPointer<ControllerSyncWidget> dialog;
    // The action hands back no dialog, so it is searched for by type among the top-level windows.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<ControllerSyncWidget *>(widget))
            dialog = found;
    }
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto *bar = dialog->findChild<OrvikTabBar *>(QStringLiteral("tabBar"));
    QVERIFY(bar);
    QCOMPARE(bar->model()->count(), 2);
    for (int tab = 0; tab < 2; ++tab) {
        const QString text = bar->model()->tabText(tab);
        const QRect room = bar->tabTextRect(tab);
        // QRect::bottom() is the last row inside, so it has to be less than the band's first row:
        // in a bar 30 high with a band of 4, the text may reach row 25 but not 26.
        QVERIFY2(bar->fontMetrics().horizontalAdvance(text) <= room.width() && bar->fontMetrics().height() <= room.height()
                     && bar->rect().contains(room) && room.bottom() < bar->height() - OrvikTabBar::baselineBandHeight(),
                 qPrintable(QStringLiteral("%1: %2 x %3 in %4 x %5")
                                .arg(text)
                                .arg(bar->fontMetrics().horizontalAdvance(text))
                                .arg(bar->fontMetrics().height())
                                .arg(room.width())
                                .arg(room.height())));
    }
    QCOMPARE(bar->model()->tabText(1), QStringLiteral("Issues"));
    shoot(QStringLiteral("sync"));
    dialog->close();
    QTRY_VERIFY(!dialog || !dialog->isVisible());
}

void tst_TessaronWindows::datePickerNamesTheMonth_data()
{
    addLanguages();
}

// The range title opens the date picker on the month shown: its month and year read as the
// language names them, nothing added, and have the room their text needs.
void tst_TessaronWindows::datePickerNamesTheMonth()
{
    QFETCH(QString, language);
    VeskWindow *primary = open();
    QVERIFY(primary);
    // The language is set before the picker opens and before the QLocale below is made, since both
    // depend on it.
    useLanguage(language);
    gui()->activateView(TessaronViewTabBar::Schedule);
    schedule()->setViewMode(2);
    // A fixed date makes the expected month 12 and year 2026 independent of the day the test runs.
    schedule()->showDate(QDate(2026, 12, 24));
    auto *title = schedule()->findChild<QToolButton *>(QStringLiteral("titleButton"));
    QVERIFY(title);
    QTRY_VERIFY(title->isVisible());
    // One a failed row left open would keep the next from opening.
    Popover::closeAllPopovers();
    QTest::mouseClick(title, Qt::LeftButton);
    QCalendarWidget *calendar = schedule()->calendar();
    QTRY_VERIFY(calendar->isVisible());
    shoot(QStringLiteral("date-picker-") + tag());
    QCOMPARE(calendar->monthShown(), 12);
    // These are the object names Qt itself gives the buttons in a calendar's navigation bar.
    // Should they not be found, the check below stops the test before either pointer is used.
    auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    auto *year = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_yearbutton"));
    QVERIFY(month && year);
    // A default-constructed QLocale takes the default locale of this moment, so it must not be
    // made before useLanguage().
    const QLocale locale;
    QCOMPARE(month->text(), locale.standaloneMonthName(12, QLocale::LongFormat));
    QCOMPARE(year->text(), QStringLiteral("2026"));
    for (QToolButton *button : {month, year}) {
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= button->width(),
                 qPrintable(QStringLiteral("%1: %2 > %3")
                                .arg(button->text())
                                .arg(button->fontMetrics().horizontalAdvance(button->text()))
                                .arg(button->width())));
    }
    // The month's menu arrow stands beside the name, level with it, not under its last letter.
    const QImage drawn = month->grab().toImage();
    // A pixel just inside the corner stands for the background; the measuring below relies on no
    // text or arrow reaching it.
    const QRgb background = drawn.pixel(1, 1);
    const auto ink = [&](int x, int y) {
        const QRgb pixel = drawn.pixel(x, y);
        // Only a clear difference in grey counts, more than 60 of 255, so the faint edges of
        // smoothed letters do not widen the shapes.
        return std::abs(qGray(pixel) - qGray(background)) > 60;
    };
    // Each column keeps its first and last inked row. In an image 20 high, ink in rows 5 to 9
    // gives {5, 9}, while a blank column stays {20, -1}; minimum and maximum then work without a
    // special case, and a negative second value means blank.
    QVector<std::pair<int, int>> rows(drawn.width(), {drawn.height(), -1});
    for (int x = 0; x < drawn.width(); ++x) {
        for (int y = 0; y < drawn.height(); ++y) {
            if (ink(x, y))
                rows[x] = {std::min(rows[x].first, y), std::max(rows[x].second, y)};
        }
    }
    // The arrow is taken as the rightmost unbroken run of inked columns. With ink in columns 5 to
    // 40 and 48 to 54, the first loop stops at 54 and the second at 48. An arrow touching the name
    // would merge with its last letter, and the run would take in that letter too.
    int arrowRight = drawn.width() - 1;
    while (arrowRight > 0 && rows[arrowRight].second < 0)
        --arrowRight;
    int arrowLeft = arrowRight;
    while (arrowLeft > 0 && rows[arrowLeft - 1].second >= 0)
        --arrowLeft;
    int textTop = drawn.height();
    int textBottom = -1;
    // Stops short of the blank column beside the arrow: with the arrow starting at 48, columns 0
    // to 46 are read. Blank columns between letters change nothing, thanks to their {height, -1}.
    for (int x = 0; x < arrowLeft - 1; ++x) {
        textTop = std::min(textTop, rows[x].first);
        textBottom = std::max(textBottom, rows[x].second);
    }
    int arrowTop = drawn.height();
    int arrowBottom = -1;
    for (int x = arrowLeft; x <= arrowRight; ++x) {
        arrowTop = std::min(arrowTop, rows[x].first);
        arrowBottom = std::max(arrowBottom, rows[x].second);
    }
    // The sum of top and bottom is twice the centre, so a difference of 4 allows the centres to be
    // 2 pixels apart. Text in rows 6 to 16 and an arrow in rows 10 to 14 give 22 and 24, one pixel
    // apart. The test of arrowLeft comes before the column to its left is read, which keeps the
    // index from going below 0.
    QVERIFY2(textBottom >= 0 && arrowBottom >= 0 && arrowLeft > 0 && rows[arrowLeft - 1].second < 0
                 && std::abs((arrowTop + arrowBottom) - (textTop + textBottom)) <= 4,
             qPrintable(QStringLiteral("text rows %1-%2, arrow columns %3-%4 rows %5-%6")
                            .arg(textTop)
                            .arg(textBottom)
                            .arg(arrowLeft)
                            .arg(arrowRight)
                            .arg(arrowTop)
                            .arg(arrowBottom)));
    Popover::closeAllPopovers();
    QTRY_VERIFY(!calendar->isVisible());
    // cleanup() resets neither the view mode nor the language, so both are put back here.
    schedule()->setViewMode(0);
    useLanguage(QString());
}

void tst_TessaronWindows::preferencesOpenAtTheirSize_data()
{
    addLanguages();
}

// The Preferences, opened in the language of the last start, are as large as their texts ask:
// no label or check box is narrower than its text.
void tst_TessaronWindows::preferencesOpenAtTheirSize()
{
    QFETCH(QString, language);
    VeskWindow *primary = open();
    QVERIFY(primary);
    useLanguage(language);
    QSize shown;
    QSize wanted;
    QStringList clipped;
    // The handler is set before the action is triggered, because trigger() does not return until
    // the modal dialog closes. It only gathers results: a QVERIFY failing in here would leave the
    // lambda before reject() and keep the dialog open.
    ModalDialogs::onNextModal<VeskPreferencesWidget>([&](VeskPreferencesWidget *dialog) {
        settle();
        shown = dialog->size();
        wanted = dialog->sizeHint();
        for (QWidget *widget : dialog->findChildren<QWidget *>()) {
            // Hidden widgets may never have been laid out, so their width says nothing.
            // QAbstractButton takes in check boxes, radio buttons and push buttons alike.
            if (!widget->isVisible() || !(qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget)))
                continue;
            if (widget->width() < widget->sizeHint().width())
                clipped.append(QStringLiteral("%1: %2 < %3").arg(widget->objectName()).arg(widget->width()).arg(widget->sizeHint().width()));
        }
        shoot(QStringLiteral("preferences-") + tag());
        dialog->reject();
    });
    StrellApp::preferencesAction()->trigger();
    // Needed before the size checks: if the handler never ran, both sizes would still be -1 x -1
    // and the list empty, and the checks below would pass.
    QCOMPARE(ModalDialogs::missed(), 0);
    // Put back before the remaining checks, since a failing one returns at once.
    useLanguage(QString());
    QVERIFY2(shown.width() >= wanted.width() && shown.height() >= wanted.height(),
             qPrintable(QStringLiteral("%1 x %2 < %3 x %4").arg(shown.width()).arg(shown.height()).arg(wanted.width()).arg(wanted.height())));
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
}

void tst_TessaronWindows::actionListShowsWholeTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("inScheduleDialog");
    QTest::newRow("playlist dialog, English") << QString() << false;
    QTest::newRow("playlist dialog, Chinese") << QStringLiteral("zh-CN") << false;
    QTest::newRow("schedule dialog, English") << QString() << true;
    QTest::newRow("schedule dialog, Chinese") << QStringLiteral("zh-CN") << true;
}

// The playlist editor's action list, as the editor opens on its own or in the schedule dialog
// for a new playlist: every action's name, "Release timeline" the longest, fits its row beside
// its icon.
void tst_TessaronWindows::actionListShowsWholeTexts()
{
    QFETCH(QString, language);
    QFETCH(bool, inScheduleDialog);
    VeskWindow *primary = open();
    QVERIFY(primary);
    useLanguage(language);
    gui()->activateView(TessaronViewTabBar::Schedule);
    QStringList clipped;
    QStringList texts;
    QString longest;
    ModalDialogs::onNextModal<UndoDialog>([&](UndoDialog *dialog) {
        settle();
        // Translated while the row's language is set, so it can be compared with what the model
        // shows.
        longest = QCoreApplication::translate("PlayActionTypeModel", "Release timeline");
        if (inScheduleDialog) {
            QTest::mouseClick(schedule()->itemEditor()->picker()->newButton, Qt::LeftButton);
            settle();
        }
        PlaylistEditorWidget *editor =
            inScheduleDialog ? schedule()->itemEditor()->playlistEditor() : schedule()->playlistEditor();
        ShrinkWrappedListView *list = editor->actionList();
        // Noted in the list instead of checked on the spot, so that the handler still reaches the
        // cancel button.
        if (!list->isVisible())
            clipped.append(QStringLiteral("the action list is not shown"));
        QAbstractItemModel *model = list->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            const QString text = index.data().toString();
            texts.append(text);
            const QRect rect = list->visualRect(index);
            // Beside the icon, with the margins the delegate leaves around both.
            const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
            // Only the part of the row inside the viewport counts, less the icon and a margin on
            // both sides of icon and text. A row 200 wide with an icon of 24 and a margin of 3
            // leaves 200 - 24 - 12 = 164.
            const int room = rect.intersected(list->viewport()->rect()).width() - list->iconSize().width() - 4 * margin;
            const int needed = list->fontMetrics().horizontalAdvance(text);
            if (needed > room)
                clipped.append(QStringLiteral("%1: %2 > %3").arg(text).arg(needed).arg(room));
        }
        // The comma goes first: "playlist dialog, english" becomes "playlist dialog-english" and
        // then "playlist-dialog-english". Replacing spaces first would leave the comma in the
        // name.
        shoot(QStringLiteral("action-list-") + tag().replace(QLatin1String(", "), QLatin1String("-")).replace(QLatin1Char(' '), QLatin1Char('-')));
        dialog->cancelButton()->click();
    });
    if (inScheduleDialog) {
        schedule()->createSchedule(QDateTime(QDate(2026, 12, 24), QTime(17, 0)), 3600, true);
    } else {
        Archive::ObjectId id = Archive::NoObject;
        {
            Archive::EditTransaction transaction(0);
            Archive::ObjectPtr<Vesk::Playlist> playlist(new Vesk::Playlist);
            // Both playlist dialog rows add to the same project, so each needs a number of its
            // own.
            const quint32 number = language.isEmpty() ? 42 : 43;
            playlist->setNumber(number);
            playlist->setName(QStringLiteral("Morning"));
            VeskOperations::claimNumber(Vesk::ShowArray::Playlist, number, false);
            id = VeskOperations::addPlaylist(playlist).first;
            transaction.commit();
        }
        ObjectEditRequestEvent request(Vesk::ShowArray::Playlist, id);
        // sendEvent() delivers directly, which allows the request to live on the stack.
        QCoreApplication::sendEvent(app(), &request);
    }
    QCOMPARE(ModalDialogs::missed(), 0);
    useLanguage(QString());
    // Shows that the list was filled and that its texts are in the row's language; an empty list
    // would have nothing clipped.
    QVERIFY2(texts.contains(longest), qPrintable(texts.join(QLatin1Char('|'))));
    // translate() returns the source text when it finds no translation, so the two must differ in
    // the Chinese rows and be equal in the English ones.
    QCOMPARE(longest == QStringLiteral("Release timeline"), language.isEmpty());
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
}

int main(int argc, char **argv)
{
    // Qt derives its default settings and data locations from these two names, so they belong to
    // the program's start and not to a test.
    return runInProgram<tst_TessaronWindows>(argc, argv, [] {
        QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
        QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
    });
}

#include "tst_tessaronwindows.moc"
