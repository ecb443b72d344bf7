#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Qt drops the close request (WM_DELETE_WINDOW) that the window manager sends a window blocked
// by a modal one: while the sync dialog was up, the main window's close button did nothing and
// the user could not leave. This filter hands such a request for a window the shell names to
// that window's own close (QWidget::close, posted), where the program asks what it must before it
// goes: whether to stop the sync, whether to save. The shell is asked again when the close runs,
// for the modal window may have gone or changed meanwhile; requests that come while that close
// waits or asks are its own. Requests for windows not blocked, or that the shell does not name,
// go on to Qt untouched. Installed on the xcb platform; GUI thread only.
class BlockedWindowClose : public QObject, public QAbstractNativeEventFilter
{
public:
    // takes: whether the window, blocked by the modal window now shown, gets its close.
    explicit BlockedWindowClose(std::function<bool(QWidget *window, QWidget *modal)> takes);

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

private:
    bool isCloseRequest(const void *message) const;
    void closeTaken(QWidget *window);

    std::function<bool(QWidget *, QWidget *)> m_takes;
    quint32 m_protocols = 0;
    quint32 m_deleteWindow = 0;
    QPointer<QWidget> m_pending;
};
