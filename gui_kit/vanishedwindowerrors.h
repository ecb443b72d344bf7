#pragma once

#include <QAbstractNativeEventFilter>

// Keeps off the terminal the X errors of a race that Qt's X11 platform loses, not this program:
// hiding a modal window, Qt walks the window tree under the pointer with TranslateCoordinates
// through the window manager's frames, and a frame the window manager destroys meanwhile (the
// modal window's own, as it unmanages it) answers BadWindow. Only that error is dropped, and
// only for a window that is none of this program's: every other X error still reaches Qt.
// Installed on the application by the program on the xcb platform; GUI thread only.
class VanishedWindowErrors : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

    // Whether an X error of this code, request and resource is the race's.
    static bool isVanishedFrame(int errorCode, int majorCode, quint32 resource);
    // The errors dropped since the start.
    static int dropped();
};
