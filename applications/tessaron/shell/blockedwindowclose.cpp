#include "shell/blockedwindowclose.h"

#include <QApplication>
#include <QScopeGuard>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <cstdlib>
#include <cstring>

namespace {

// Atoms are the X server's: any connection to the display learns the same values.
quint32 atomNamed(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const quint32 atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

} // namespace

BlockedWindowClose::BlockedWindowClose(std::function<bool(QWidget *, QWidget *)> takes)
    : m_takes(std::move(takes))
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(connection)) {
        m_protocols = atomNamed(connection, "WM_PROTOCOLS");
        m_deleteWindow = atomNamed(connection, "WM_DELETE_WINDOW");
    }
    xcb_disconnect(connection);
}

bool BlockedWindowClose::isCloseRequest(const void *message) const
{
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE || m_deleteWindow == 0)
        return false;
    const auto *request = static_cast<const xcb_client_message_event_t *>(message);
    return request->format == 32 && request->type == m_protocols && request->data.data32[0] == m_deleteWindow;
}

bool BlockedWindowClose::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    if (eventType != "xcb_generic_event_t" || !message || !isCloseRequest(message))
        return false;
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !m_takes)
        return false;
    const xcb_window_t target = static_cast<const xcb_client_message_event_t *>(message)->window;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window == modal || !window->internalWinId() || xcb_window_t(window->internalWinId()) != target)
            continue;
        // A second click while the first close waits would ask twice.
        if (m_pending == window)
            return true;
        if (!m_takes(window, modal))
            return false;
        m_pending = window;
        // Not from inside the X event: the close may ask, and a question runs a loop of its own.
        QMetaObject::invokeMethod(this, [this, target = QPointer<QWidget>(window)] { closeTaken(target); },
                                  Qt::QueuedConnection);
        return true;
    }
    return false;
}

void BlockedWindowClose::closeTaken(QWidget *window)
{
    // Requests while the close asks are its own, not a second close inside the first.
    const auto done = qScopeGuard([this] { m_pending.clear(); });
    QWidget *modal = QApplication::activeModalWidget();
    if (window && modal && modal != window && m_takes(window, modal))
        window->close();
}
