// Help in the real program: its tool bar button opens the guide beside the program through
// xdg-open, and says so in a box, with the guide's path, when no browser opens it; every view and
// menu command the guide names is one of the program's own. One application object per process,
// in a private home, so main() makes it.
#include "applicationtestrun.h"
#include "launcheronpath.h"
#include "shellwidgets/maintoolbar.h"
#include "shellwidgets/strellapp.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/veskwindow.h"
#include "gui_kit/segmentedcontrol.h"
#include "location/archiveproject.h"
#include "playlists/playlistview.h"
#include "playlists/playlistviewwidget.h"
#include "schedules/schedulecolumnview.h"
#include "schedules/schedulemodel.h"
#include "schedules/scheduleviewwidget.h"
#include "model/schedule.h"
#include "model/scheduleoperations.h"
#include "model/playlist.h"
#include "model/playlistoperations.h"
#include "archive/edittransaction.h"
#include "shell/mainwindowsgui.h"
#include "shell/tessaronapp.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

QString shippedGuide()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help/Default.htm");
}

// The names the guide marks with class, in its order, each once.
QStringList markedNames(const QString &html, const QString &kind)
{
    QStringList names;
    const QRegularExpression marked(QStringLiteral("<span class=\"%1\">([^<]+)</span>").arg(kind));
    for (auto match = marked.globalMatch(html); match.hasNext();) {
        QString name = match.next().captured(1).simplified();
        name.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

QString plain(QString text)
{
    return text.remove(QLatin1Char('&')).simplified();
}

void addMenu(QSet<QString> &names, const QMenu *menu, QSet<const QMenu *> &seen)
{
    if (!menu || seen.contains(menu))
        return;
    seen.insert(menu);
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            names.insert(plain(action->text()));
        addMenu(names, action->menu(), seen);
    }
}

void addAction(QSet<QString> &names, const QAction *action, QSet<const QMenu *> &menus)
{
    if (!action->isSeparator())
        names.insert(plain(action->text()));
    addMenu(names, action->menu(), menus);
}

// Every command the program offers now: the actions of the application and of its widgets
// (added to them or owned by them, as the canvas's menu takes them), the menus behind tool
// buttons, buttons' texts and the segments of segmented controls.
QSet<QString> programCommands()
{
    QSet<QString> names;
    QSet<const QMenu *> menus;
    for (const QAction *action : qApp->findChildren<QAction *>())
        addAction(names, action, menus);
    for (const QWidget *widget : QApplication::allWidgets()) {
        for (const QAction *action : widget->actions())
            addAction(names, action, menus);
        for (const QAction *action : widget->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
            addAction(names, action, menus);
        if (const auto *menu = qobject_cast<const QMenu *>(widget))
            addMenu(names, menu, menus);
        if (const auto *button = qobject_cast<const QToolButton *>(widget))
            addMenu(names, button->menu(), menus);
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            names.insert(plain(button->text()));
        if (const auto *segments = qobject_cast<const SegmentedControl *>(widget)) {
            for (int n = 0; n < segments->count(); ++n)
                names.insert(plain(segments->segmentText(n)));
        }
    }
    names.remove(QString());
    return names;
}

// Answers the next message box from inside its own loop: keeps its title and text and closes it.
// The watch ends after ticks turns of 20 ms, so a box that never comes fails the test.
class BoxWatch : public QObject
{
public:
    explicit BoxWatch(int ticks = 1500) : m_left(ticks)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                ++boxes;
                box->accept();
            } else if (--m_left <= 0) {
                m_timer.stop();
            }
        });
        m_timer.start(20);
    }
    bool watching() const { return m_timer.isActive(); }

    QString title;
    QString text;
    int boxes = 0;

private:
    QTimer m_timer;
    int m_left;
};

} // namespace

class tst_TessaronHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void helpSaysWhenNoBrowserOpensTheGuide_data();
    void helpSaysWhenNoBrowserOpensTheGuide();
    void helpSaysWhenTheGuideIsMissing();
    void guideNamesOnlyWhatTheProgramHas();
    void guidePicturesShipWithIt();
    void cleanupTestCase();

private:
    TessaronApp *app() const { return TessaronApp::instance(); }
    MainWindowsGui *gui() const { return qobject_cast<MainWindowsGui *>(TessaronGui::instance()); }
    VeskWindow *window() const { return gui() ? gui()->windows().value(0) : nullptr; }

    QTemporaryDir m_dir;
};

void tst_TessaronHelp::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(app());
    QVERIFY(gui());
    QVERIFY(app()->newProject());
    app()->setModifiedState(false);
    QVERIFY(window());
    window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    QVERIFY(QFile::exists(shippedGuide()));
}

void tst_TessaronHelp::cleanupTestCase()
{
    if (app()->project() && app()->project()->databaseId() != -1) {
        app()->setModifiedState(false);
        app()->closeProject(nullptr);
    }
}

void tst_TessaronHelp::helpSaysWhenNoBrowserOpensTheGuide_data()
{
    QTest::addColumn<QString>("launcher");
    QTest::addColumn<bool>("opened");
    // Nothing on the path: Qt finds no launcher at all.
    QTest::newRow("no launcher") << QString() << false;
    // xdg-open as it ends on a desktop without a browser.
    QTest::newRow("xdg-open finds no browser")
        << QStringLiteral("echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n") << false;
    QTest::newRow("xdg-open killed") << QStringLiteral("kill -9 $$\n") << false;
    QTest::newRow("xdg-open opens it") << QStringLiteral("exit 0\n") << true;
    // xdg-open running a browser in the foreground: it outlives the watch and says nothing.
    QTest::newRow("xdg-open stays with the browser")
        << QStringLiteral("echo $$ > \"${0%/*}/running\"\nexec /bin/sleep 120\n") << true;
}

// The Help button of the primary window's tool bar, clicked with the launcher of the row alone on
// the path: the launcher is given the shipped guide, and when it fails a box names the guide's path.
void tst_TessaronHelp::helpSaysWhenNoBrowserOpensTheGuide()
{
    QFETCH(QString, launcher);
    QFETCH(bool, opened);
    // The launcher writes what it was given beside itself.
    const LauncherOnPath bin(launcher.isEmpty() ? QByteArray()
                                                : "#!/bin/sh\nprintf '%s' \"$1\" > \"${0%/*}/given\"\n" + launcher.toUtf8());
    QVERIFY(bin.isValid());
    const QString given = bin.filePath(QStringLiteral("given"));
    const QByteArray browser = qgetenv("BROWSER");
    qunsetenv("BROWSER");
    const auto restore = qScopeGuard([browser] {
        if (!browser.isEmpty())
            qputenv("BROWSER", browser);
    });

    auto *help = qobject_cast<QToolButton *>(window()->toolbar()->widgetForAction(StrellApp::helpAction()));
    QVERIFY(help);
    QVERIFY(help->isVisible());
    BoxWatch watch;
    QTest::mouseClick(help, Qt::LeftButton);
    if (opened) {
        // The launch is over once its launcher is gone; a box would have come up before that.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(given), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(gui()->findChildren<QObject *>(QStringLiteral("guideLauncher")).isEmpty(), 20000);
        QCoreApplication::processEvents();
        QCOMPARE(watch.boxes, 0);
        QFile running(bin.filePath(QStringLiteral("running")));
        if (running.open(QIODevice::ReadOnly)) {
            const pid_t browser = pid_t(running.readAll().trimmed().toInt());
            QVERIFY(browser > 0);
            const bool alive = ::kill(browser, 0) == 0;
            ::kill(browser, SIGKILL);
            QVERIFY2(alive, "the launcher was stopped with the watch");
        }
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(watch.boxes > 0 || !watch.watching(), 30000);
        QCOMPARE(watch.boxes, 1);
        QCOMPARE(watch.title, QStringLiteral("Help"));
        QVERIFY2(watch.text.contains(QStringLiteral("No web browser could be started")), qPrintable(watch.text));
        QVERIFY2(watch.text.contains(shippedGuide()), qPrintable(watch.text));
    }
    if (!launcher.isEmpty()) {
        QFile seen(given);
        QVERIFY(seen.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLocal8Bit(seen.readAll()), shippedGuide());
    }
}

// Without the guide beside the program (nor one folder up) Help names where it belongs.
void tst_TessaronHelp::helpSaysWhenTheGuideIsMissing()
{
    const QString away = shippedGuide() + QStringLiteral(".away");
    QVERIFY(QFile::rename(shippedGuide(), away));
    const auto restore = qScopeGuard([away] { QFile::rename(away, shippedGuide()); });
    QVERIFY(StrellApp::helpFilePath(QStringLiteral("help/Default.htm")).isEmpty());
    auto *help = qobject_cast<QToolButton *>(window()->toolbar()->widgetForAction(StrellApp::helpAction()));
    QVERIFY(help);
    BoxWatch watch;
    QTest::mouseClick(help, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(watch.boxes > 0 || !watch.watching(), 30000);
    QCOMPARE(watch.boxes, 1);
    QCOMPARE(watch.title, QStringLiteral("Help"));
    QVERIFY2(watch.text.contains(QStringLiteral("The user guide is missing")), qPrintable(watch.text));
    QVERIFY2(watch.text.contains(shippedGuide()), qPrintable(watch.text));
}

// The guide's marked views are the view bar's tabs, and its marked commands are texts of the
// program's menus, tool bars and buttons, with the main menu and every view's tool bar built.
void tst_TessaronHelp::guideNamesOnlyWhatTheProgramHas()
{
    QFile file(shippedGuide());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    const QStringList views = markedNames(html, QStringLiteral("view"));
    const QStringList commands = markedNames(html, QStringLiteral("command"));
    QVERIFY(views.size() >= TessaronViewTabBar::ViewCount);
    QVERIFY(commands.size() > 20);

    QStringList tabs;
    TessaronViewTabBar *bar = window()->viewTabBar();
    for (int n = 0; n < bar->count(); ++n)
        tabs << bar->tab(n)->text;
    for (const QString &view : views)
        QVERIFY2(tabs.contains(view), qPrintable(QStringLiteral("view \"%1\" is not one of %2").arg(view, tabs.join(QLatin1String(", ")))));
    for (const QString &tab : qAsConst(tabs))
        QVERIFY2(views.contains(tab), qPrintable(QStringLiteral("the guide does not name the view \"%1\"").arg(tab)));

    // Every view's tool bar, shown once, so that its buttons and menus exist.
    for (int view = 0; view < TessaronViewTabBar::ViewCount; ++view) {
        gui()->activateView(view);
        QCoreApplication::processEvents();
    }
    gui()->activateView(TessaronViewTabBar::Controllers);
    QSet<QString> offered = programCommands();
    // The menus made for each right-click: the playlist list's over a playlist, and the week's
    // over a day of a daily schedule of it that began the week before.
    const QDate monday = QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek());
    const QDateTime start(monday.addDays(-7), QTime(10, 0), Qt::UTC);
    {
        Archive::EditTransaction transaction(0);
        Archive::ObjectPtr<Vesk::Playlist> playlist = VeskOperations::makePlaylist(false);
        playlist->setName(QStringLiteral("Evening"));
        const Archive::ObjectId playlistId = VeskOperations::addPlaylist(playlist).first;
        Archive::ObjectPtr<Vesk::Schedule> daily = VeskOperations::newSchedule(start, 4 * 3600);
        daily->setRecurrence(Vesk::ScheduleRecurrence::everyNDays(1));
        daily->setUntilDate(monday.addDays(30));
        daily->setPlaylistId(playlistId);
        Archive::ObjectId scheduleId = Archive::NoObject;
        VeskOperations::addSchedule(daily, scheduleId);
        transaction.commit();
    }
    auto *schedule = qobject_cast<ScheduleViewWidget *>(gui()->viewWidget(TessaronViewTabBar::Schedule));
    QVERIFY(schedule);
    gui()->activateView(TessaronViewTabBar::Schedule);
    PlaylistView *playlists = schedule->playlistList()->view();
    QTRY_VERIFY(playlists->model()->rowCount() > 0);
    const std::unique_ptr<QMenu> menu(playlists->createContextMenu(playlists->visualRect(playlists->model()->index(0, 0)).center()));
    QVERIFY(menu);
    QSet<const QMenu *> seen;
    addMenu(offered, menu.get(), seen);

    schedule->setViewMode(0);
    schedule->showDate(monday);
    ScheduleColumnView *week = schedule->columnView();
    QTRY_VERIFY(schedule->model()->size() > 0);
    const QDateTime inside(monday, QTime(11, 0), Qt::UTC);
    const QPoint at(week->timeAxisWidth() + 1 + week->columnWidth() / 2,
                    int(week->secondsInColumn(inside.time()) * week->hourHeight() / 3600));
    QStringList weekMenu;
    QTimer::singleShot(0, week, [&weekMenu] {
        if (auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (const QAction *action : popup->actions())
                weekMenu << plain(action->text());
            popup->close();
        }
    });
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, week->mapToGlobal(at));
    QApplication::sendEvent(week, &request);
    QVERIFY2(weekMenu.size() > 2, qPrintable(weekMenu.join(QLatin1String(" | "))));
    for (const QString &text : qAsConst(weekMenu))
        offered.insert(text);
    gui()->activateView(TessaronViewTabBar::Controllers);
    QStringList missing;
    for (const QString &command : commands) {
        if (!offered.contains(command))
            missing << command;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the program: ") + missing.join(QLatin1String(" | "))));
}

// Every picture the guide shows lies beside it, so that it reads offline, and stays small.
void tst_TessaronHelp::guidePicturesShipWithIt()
{
    QFile file(shippedGuide());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    const QDir folder = QFileInfo(shippedGuide()).dir();
    const QRegularExpression image(QStringLiteral("<img src=\"([^\"]+)\""));
    QStringList pictures;
    qint64 total = 0;
    for (auto match = image.globalMatch(html); match.hasNext();) {
        const QString name = match.next().captured(1);
        QVERIFY2(!name.contains(QLatin1Char('/')) && name.endsWith(QLatin1String(".png")), qPrintable(name));
        const QFileInfo picture(folder.filePath(name));
        QVERIFY2(picture.isFile(), qPrintable(name));
        QVERIFY2(picture.size() < 150 * 1024, qPrintable(name));
        QVERIFY2(!QImage(picture.filePath()).isNull(), qPrintable(name));
        total += picture.size();
        pictures << name;
    }
    QVERIFY(pictures.size() >= 10);
    QVERIFY(total < 2500 * 1024);
}

int main(int argc, char **argv)
{
    return runInProgram<tst_TessaronHelp>(argc, argv, [] {
        QCoreApplication::setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
        QCoreApplication::setApplicationName(QStringLiteral("Tessaron"));
    });
}

#include "tst_tessaronhelp.moc"
