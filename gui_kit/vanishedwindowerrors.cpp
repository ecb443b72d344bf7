/*
 * Looks at native xcb events before Qt does and swallows one kind of error. nativeEventFilter()
 * narrows the message down to an X error, isVanishedFrame() matches its code, request and window,
 * and a match is counted in s_dropped.
 */
#include "gui_kit/vanishedwindowerrors.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace {

int s_dropped = 0;

bool isOwnWindow(quint32 resource)
{
    const QWindowList windows = QGuiApplication::allWindows();
    for (const QWindow *window : windows) {
        // handle() is tested first because winId() would create a native window for a QWindow that
        // has none yet.
        if (window->handle() && quint32(window->winId()) == resource)
            return true;
    }
    return false;
}

} // namespace

bool VanishedWindowErrors::isVanishedFrame(int errorCode, int majorCode, quint32 resource)
{
    return errorCode == XCB_WINDOW && majorCode == XCB_TRANSLATE_COORDINATES && !isOwnWindow(resource);
}

int VanishedWindowErrors::dropped()
{
    return s_dropped;
}

bool VanishedWindowErrors::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // A response_type of 0 marks an error, which is what makes the cast below valid.
    if (event->response_type != 0)
        return false;
    const auto *error = static_cast<const xcb_generic_error_t *>(message);
    if (!isVanishedFrame(error->error_code, error->major_code, error->resource_id))
        return false;
    ++s_dropped;
    return true;
}
