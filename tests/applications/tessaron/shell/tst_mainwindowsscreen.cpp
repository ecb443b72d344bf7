// Where the main windows of a location open on a real X screen without a window manager: the
// first primary window centred in the available area, a window closed maximised maximised again,
// stored places on no screen centred on the screen or, for a secondary window, on the primary;
// windows opened over each other cascaded.
// Registered once per screen size.
#include "guitestapp.h"

#include "gui_kit/screenscaling.h"
#include "gui_kit/themeinstallation.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/veskwindow.h"

#include "settings/versionedsettings.h"

#include "recordingprompt.h"

#include <QAction>
#include <QScreen>
#include <QtTest>

namespace {

MainWindowsGui *gui()
{
    return GuiTestApp::gui();
}

// Clears the stored place of the windows named 1 to 40, three keys each, so that no test starts
// from geometry another has left behind.
void removeGeometry()
{
    // Far more names than the tests use.
    VersionedSettings *settings = VersionedSettings::instance();
    for (int name = 1; name <= 40; ++name) {
        for (const char *key : {"Position", "Size", "Maximised"})
            settings->remove(QStringLiteral("Geometry/%1/%2").arg(name).arg(QLatin1String(key)), true);
    }
}

} // namespace

// Qt Test runs the private slots in declaration order, with cleanup after each test. Each test
// opens its own location, so the tests share only the application object and the settings store.
// The class does not own the application object, which must outlive it.
class tst_MainWindowsScreen : public QObject
{
    Q_OBJECT

public:
    explicit tst_MainWindowsScreen(GuiTestApp *app) : m_app(app) {}

private:
    GuiTestApp *m_app;
    RecordingPrompt m_prompt;

    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Returns null if the project cannot be created, there is no primary window, or the window is
    // not exposed in time. Callers must check the result before using it.
    VeskWindow *openLocation()
    {
        if (!m_app->newProject())
            return nullptr;
        VeskWindow *primary = gui()->primaryWindow();
        if (primary && !QTest::qWaitForWindowExposed(primary))
            return nullptr;
        return primary;
    }

    // A failing QVERIFY here returns only from this helper, and the calling test carries on.
    void closeLocation()
    {
        m_app->setModifiedState(false);
        QVERIFY(m_app->closeProjectAction());
        // Deferred deletions otherwise wait for an event loop, so they are delivered here. Window
        // pointers taken before this call must not be used after it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private Q_SLOTS:
    void initTestCase()
    {
        installTheme(false);
        m_app->launch(nullptr);
        StrellApp::helpAction()->setShortcut(QKeySequence());
        TessaronGui::create(nullptr);
        removeGeometry();
    }

    void cleanup()
    {
        // A test may already have closed its location, or failed before opening one.
        if (m_app->project() && m_app->project()->databaseId() != -1)
            closeLocation();
        // Must follow the close, because closing a location writes the geometry of its windows.
        removeGeometry();
    }

    void firstWindowOpensCentred()
    {
        // Keyed by available size. Horizontally (1920 - 1024) / 2 = 448. Vertically the window
        // sits 15 below the exact middle: (1040 - 768) / 2 + 15 = 151. On the smaller screen the
        // height is cut to 690, and (720 - 690) / 2 + 15 = 30 puts the bottom edge exactly at 720.
        const QMap<QString, QRect> expectations{
            {QStringLiteral("1920x1040"), QRect(448, 151, 1024, 768)},
            {QStringLiteral("1280x720"), QRect(128, 30, 1024, 690)},
        };
        const QString size = QStringLiteral("%1x%2").arg(available().width()).arg(available().height());
        QVERIFY2(expectations.contains(size), qPrintable(QStringLiteral("no expectation for a %1 screen").arg(size)));
        VeskWindow *primary = openLocation();
        QVERIFY(primary);
        QCOMPARE(gui()->nameOf(primary), QStringLiteral("1"));
        QCOMPARE(primary->geometry(), expectations.value(size));
        // Without a window manager there is no frame, so the frame and the contents share one
        // corner.
        QCOMPARE(primary->frameGeometry().topLeft(), expectations.value(size).topLeft());
    }

    void maximisedWindowReopensMaximised()
    {
        VeskWindow *primary = openLocation();
        QVERIFY(primary);
        // Above the window's minimum of the bar plus 780 by 520.
        const QRect normal(30, 20, 1000, 690);
        primary->setGeometry(normal);
        // The X server applies geometry and state changes asynchronously, so they are polled for.
        // Maximising earlier could lose the normal geometry that is checked below.
        QTRY_COMPARE(primary->geometry(), normal);
        primary->showMaximized();
        QTRY_VERIFY(primary->isMaximized());
        closeLocation();
        VersionedSettings *settings = VersionedSettings::instance();
        QCOMPARE(settings->value(QStringLiteral("Geometry/1/Maximised")).toBool(), true);
        // The place stored is the normal one, not the maximised one, so that showNormal can return
        // to it after reopening.
        QCOMPARE(settings->value(QStringLiteral("Geometry/1/Position")).toPoint(), normal.topLeft());
        QCOMPARE(settings->value(QStringLiteral("Geometry/1/Size")).toSize(), normal.size());

        primary = openLocation();
        QVERIFY(primary);
        QTRY_VERIFY(primary->isMaximized());
        primary->showNormal();
        QTRY_COMPARE(primary->geometry(), normal);
    }

    void storedPlaceOnNoScreenIsCentred()
    {
        VersionedSettings *settings = VersionedSettings::instance();
        settings->setValue(QStringLiteral("Geometry/1/Position"), QPoint(9000, 9000));
        settings->setValue(QStringLiteral("Geometry/1/Size"), QSize(1000, 690));
        VeskWindow *primary = openLocation();
        QVERIFY(primary);
        QCOMPARE(primary->size(), QSize(1000, 690));
        // The tolerance absorbs integer rounding of the centres. It is tight enough to reject the
        // 15 pixel offset of a first window's default place.
        QVERIFY((primary->geometry().center() - available().center()).manhattanLength() <= 2);
    }

    void secondaryOffScreenIsCentredOnThePrimary()
    {
        VeskWindow *primary = openLocation();
        QVERIFY(primary);
        primary->setGeometry(QRect(50, 0, 1100, 700));
        QTRY_COMPARE(primary->geometry(), QRect(50, 0, 1100, 700));
        // This first pop-out only serves to learn the name under which the view's window stores
        // its place.
        Q_EMIT primary->viewTabBar()->popOutRequested(TessaronViewTabBar::Panorama);
        QCOMPARE(gui()->windows().size(), 2);
        VeskWindow *second = gui()->windows().last();
        const QString name = gui()->nameOf(second);
        QVERIFY(second->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        VersionedSettings *settings = VersionedSettings::instance();
        // Written after the window has closed, so that the close cannot overwrite these values.
        settings->setValue(QStringLiteral("Geometry/%1/Position").arg(name), QPoint(-5000, 9000));
        settings->setValue(QStringLiteral("Geometry/%1/Size").arg(name), QSize(960, 680));
        Q_EMIT primary->viewTabBar()->popOutRequested(TessaronViewTabBar::Panorama);
        second = gui()->windows().last();
        // Also catches a pop-out that opened nothing, since the last window would then be the
        // primary.
        QCOMPARE(gui()->nameOf(second), name);
        QVERIFY(QTest::qWaitForWindowExposed(second));
        QCOMPARE(second->size(), QSize(960, 680));
        // The primary's centre is (599, 349), while that of a 1280x720 screen is (639, 359).
        // Centring on the screen instead would be 50 off and fail.
        QVERIFY((second->geometry().center() - primary->geometry().center()).manhattanLength() <= 2);
    }

    // Windows that would all open at the same default place cascade: each a step off every
    // other's corner, on the screen, and no smaller than its view needs.
    void poppedOutWindowsCascade()
    {
        VeskWindow *primary = openLocation();
        QVERIFY(primary);
        for (const int view : {TessaronViewTabBar::Panorama, TessaronViewTabBar::Schedule, TessaronViewTabBar::Override})
            Q_EMIT primary->viewTabBar()->popOutRequested(view);
        const QList<VeskWindow *> windows = gui()->windows();
        QCOMPARE(windows.size(), 4);
        const int step = int(dpiScaled(40));
        for (int n = 0; n < windows.size(); ++n) {
            const VeskWindow *window = windows.at(n);
            const QString name = gui()->nameOf(window);
            QVERIFY2(available().contains(window->frameGeometry()), qPrintable(name));
            const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
            QVERIFY2(window->width() >= least.width() && window->height() >= least.height(), qPrintable(name));
            // Comparing with earlier windows only covers each pair once.
            for (int other = 0; other < n; ++other) {
                const QPoint apart = window->pos() - windows.at(other)->pos();
                // A full step along one axis is enough: with a step of 40, (40, 0) passes and (39,
                // 39) fails.
                QVERIFY2(std::abs(apart.x()) >= step || std::abs(apart.y()) >= step,
                         qPrintable(QStringLiteral("%1 over %2").arg(name, gui()->nameOf(windows.at(other)))));
            }
        }
    }
};

int main(int argc, char **argv)
{
    // Test mode and the names are set before the application object exists, so that paths looked
    // up during its construction already use them.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_mainwindowsscreen"));
    GuiTestApp app(argc, argv);
    tst_MainWindowsScreen test(&app);
    const int result = QTest::qExec(&test, argc, argv);
    // Destroyed explicitly while the application object is still alive, as that goes only when
    // main returns.
    TessaronGui::destroyInstance();
    return result;
}

#include "tst_mainwindowsscreen.moc"
