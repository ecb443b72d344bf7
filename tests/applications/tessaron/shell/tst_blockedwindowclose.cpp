// The window manager's close request (WM_DELETE_WINDOW) for a window that a modal dialog blocks,
// sent through the X server as a window manager sends it (no window manager here): Qt alone drops
// it; with the filter, a window the shell names gets one close, one the shell does not name is
// left to Qt, and a window no modal dialog blocks closes as Qt closes it.
#include "shell/blockedwindowclose.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <functional>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace {

// One connection of the test's own, as a window manager has one.
class XConnection
{
public:
    XConnection()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
    }
    ~XConnection() { xcb_disconnect(m_connection); }
    XConnection(const XConnection &) = delete;
    XConnection &operator=(const XConnection &) = delete;

    bool isValid() const { return !xcb_connection_has_error(m_connection); }

    xcb_atom_t atom(const char *name) const
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, quint16(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    // Sent, and taken by the X server before this returns: a request still in the connection's
    // buffer when it closes may be lost.
    bool sendCloseRequest(const QWidget &window) const
    {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = xcb_window_t(window.winId());
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
        xcb_generic_error_t *error = nullptr;
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), &error));
        const bool sent = !error;
        std::free(error);
        return sent;
    }

private:
    xcb_connection_t *m_connection;
};

// Counts the close requests that reach the program, before any other filter sees them.
class ArrivedRequests : public QAbstractNativeEventFilter
{
public:
    explicit ArrivedRequests(const XConnection &x)
        : m_protocols(x.atom("WM_PROTOCOLS"))
        , m_deleteWindow(x.atom("WM_DELETE_WINDOW"))
    {
    }

    int count = 0;

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        const auto *event = static_cast<const xcb_client_message_event_t *>(message);
        if (eventType == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE
            && event->format == 32 && event->type == m_protocols && event->data.data32[0] == m_deleteWindow)
            ++count;
        return false;
    }

private:
    xcb_atom_t m_protocols;
    xcb_atom_t m_deleteWindow;
};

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
    XConnection x;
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
    ArrivedRequests arrived(x);
    qApp->installNativeEventFilter(&arrived);
    const auto removeArrived = qScopeGuard([&arrived] { qApp->removeNativeEventFilter(&arrived); });

    bool askedAgain = false;
    if (againWhileAsking) {
        window.whileAsking = [&] {
            if (askedAgain)
                return;
            askedAgain = x.sendCloseRequest(window)
                         && QTest::qWaitFor([&arrived] { return arrived.count == 2; }, 10000);
        };
    }
    QVERIFY(x.sendCloseRequest(window));
    QTRY_VERIFY(arrived.count >= 1);
    // The close the filter posts, if it posted one, has run once the events posted now have.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents();
    QVERIFY(askedAgain == againWhileAsking);
    QCOMPARE(window.closes, closes);
    QCOMPARE(shellAsked, asked);

    // Without the modal dialog, the next request closes the window as Qt closes any.
    modal.hide();
    QVERIFY(x.sendCloseRequest(window));
    QTRY_COMPARE(window.closes, closes + 1);
    QCOMPARE(shellAsked, asked);
}

void tst_BlockedWindowClose::closeWithoutModalDialog()
{
    XConnection x;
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
    QVERIFY(x.sendCloseRequest(window));
    QTRY_COMPARE(window.closes, 1);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(window.closes, 1);
    QCOMPARE(shellAsked, 0);
}

QTEST_MAIN(tst_BlockedWindowClose)
#include "tst_blockedwindowclose.moc"
