// The window manager's close request (WM_DELETE_WINDOW) for a window that a modal dialog blocks,
// sent through the X server as a window manager sends it (no window manager here): Qt alone drops
// it; with the filter, a window the shell names gets one close, one the shell does not name is
// left to Qt, and a window no modal dialog blocks closes as Qt closes it.
#include "shell/blockedwindowclose.h"

#include "windowmanagerclose.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QtTest>

#include <functional>

namespace {

class CountingWindow : public QWidget
{
public:
    int closes = 0;
    // Run inside the close, as a question runs its own loop.
    std::function<void()> whileAsking;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closes;
        if (whileAsking)
            whileAsking();
        // Kept, as a close that asked and was answered No.
        event->ignore();
    }
};

// What the shell says of a request.
enum class Shell { Names, LeavesToQt, NamesUntilTheCloseRuns };

} // namespace

Q_DECLARE_METATYPE(Shell)

class tst_BlockedWindowClose : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void closeBehindModalDialog_data();
    void closeBehindModalDialog();
    void closeWithoutModalDialog();
};

void tst_BlockedWindowClose::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void tst_BlockedWindowClose::closeBehindModalDialog_data()
{
    QTest::addColumn<Shell>("shell");
    QTest::addColumn<bool>("againWhileAsking"); // a second request while the close asks
    QTest::addColumn<int>("closes");            // while the modal dialog is up
    QTest::addColumn<int>("asked");             // how often the shell was asked
    QTest::newRow("a window the shell names") << Shell::Names << false << 1 << 2;
    QTest::newRow("a window the shell leaves to Qt") << Shell::LeavesToQt << false << 0 << 1;
    QTest::newRow("named, not any more when the close runs") << Shell::NamesUntilTheCloseRuns << false << 0 << 2;
    QTest::newRow("a second request while the close asks") << Shell::Names << true << 1 << 2;
}

void tst_BlockedWindowClose::closeBehindModalDialog()
{
    QFETCH(Shell, shell);
    QFETCH(bool, againWhileAsking);
    QFETCH(int, closes);
    QFETCH(int, asked);
    WindowManagerClose x;
    QVERIFY(x.isValid());
    CountingWindow window;
    window.setWindowTitle(QStringLiteral("main"));
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDialog modal(&window);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&modal));
    QCOMPARE(QApplication::activeModalWidget(), &modal);

    int shellAsked = 0;
    BlockedWindowClose filter([&](QWidget *target, QWidget *blocker) {
        ++shellAsked;
        if (target != &window || blocker != &modal)
            return false;
        return shell == Shell::Names || (shell == Shell::NamesUntilTheCloseRuns && shellAsked == 1);
    });
    qApp->installNativeEventFilter(&filter);
    const auto removeFilter = qScopeGuard([&filter] { qApp->removeNativeEventFilter(&filter); });
    ArrivedCloseRequests arrived(x);
    qApp->installNativeEventFilter(&arrived);
    const auto removeArrived = qScopeGuard([&arrived] { qApp->removeNativeEventFilter(&arrived); });

    bool askedAgain = false;
    if (againWhileAsking) {
        window.whileAsking = [&] {
            if (askedAgain)
                return;
            askedAgain = x.send(window)
                         && QTest::qWaitFor([&arrived] { return arrived.count == 2; }, 10000);
        };
    }
    QVERIFY(x.send(window));
    QTRY_VERIFY(arrived.count >= 1);
    // The close the filter posts, if it posted one, has run once the events posted now have.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents();
    QVERIFY(askedAgain == againWhileAsking);
    QCOMPARE(window.closes, closes);
    QCOMPARE(shellAsked, asked);

    // Without the modal dialog, the next request closes the window as Qt closes any.
    modal.hide();
    QVERIFY(x.send(window));
    QTRY_COMPARE(window.closes, closes + 1);
    QCOMPARE(shellAsked, asked);
}

void tst_BlockedWindowClose::closeWithoutModalDialog()
{
    WindowManagerClose x;
    QVERIFY(x.isValid());
    CountingWindow window;
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int shellAsked = 0;
    BlockedWindowClose filter([&shellAsked](QWidget *, QWidget *) {
        ++shellAsked;
        return true;
    });
    qApp->installNativeEventFilter(&filter);
    const auto removeFilter = qScopeGuard([&filter] { qApp->removeNativeEventFilter(&filter); });
    QVERIFY(x.send(window));
    QTRY_COMPARE(window.closes, 1);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(window.closes, 1);
    QCOMPARE(shellAsked, 0);
}

QTEST_MAIN(tst_BlockedWindowClose)
#include "tst_blockedwindowclose.moc"
