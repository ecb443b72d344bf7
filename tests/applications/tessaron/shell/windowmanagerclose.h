#pragma once

// The close request a window manager sends for a window's close button (WM_DELETE_WINDOW), sent
// through the X server from a connection of the test's own, as a window manager has one; and a
// filter that counts those requests as they reach the program, before any other filter.
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QWidget>

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

class WindowManagerClose
{
public:
    WindowManagerClose()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
    }
    ~WindowManagerClose() { xcb_disconnect(m_connection); }
    WindowManagerClose(const WindowManagerClose &) = delete;
    WindowManagerClose &operator=(const WindowManagerClose &) = delete;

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
    bool send(const QWidget &window) const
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

// Install after the program's own filters: Qt asks the filter installed last first.
class ArrivedCloseRequests : public QAbstractNativeEventFilter
{
public:
    explicit ArrivedCloseRequests(const WindowManagerClose &x)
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
