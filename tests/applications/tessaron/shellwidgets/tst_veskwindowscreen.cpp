#include "gui_kit/themeinstallation.h"
#include "shellwidgets/maintoolbar.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/veskwindow.h"

#include <QMenu>
#include <QScreen>
#include <QtTest>

// Where a first main window opens on a real X screen without a window manager: the screen's
// available area is what the window is centred in. Registered once per screen size.
class tst_VeskWindowScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void firstWindowOpensCentred();
};

void tst_VeskWindowScreen::initTestCase()
{
    installTheme(false);
}

void tst_VeskWindowScreen::firstWindowOpensCentred()
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QMap<QString, QRect> expectations{
        {QStringLiteral("1920x1040"), QRect(448, 151, 1024, 768)},
        {QStringLiteral("1280x720"), QRect(128, 30, 1024, 690)},
    };
    const QString size = QStringLiteral("%1x%2").arg(available.width()).arg(available.height());
    QVERIFY2(expectations.contains(size), qPrintable(QStringLiteral("no expectation for a %1 screen").arg(size)));

    VeskWindow window;
    QMenu menu;
    auto *toolbar = new MainToolbar;
    toolbar->addAction(QStringLiteral("Undo"));
    toolbar->addMenuButton(&menu);
    window.setUpLayout(new TessaronViewTabBar, toolbar);
    window.setGeometry(VeskWindow::defaultGeometry(available));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.geometry(), expectations.value(size));
    QCOMPARE(window.frameGeometry().topLeft(), expectations.value(size).topLeft());
}

QTEST_MAIN(tst_VeskWindowScreen)
#include "tst_veskwindowscreen.moc"
