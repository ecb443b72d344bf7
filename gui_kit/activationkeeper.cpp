/*
 * Watches the whole application for dialogs and sheets being shown and hidden. Showing one records
 * the window active at that moment; hiding it takes the record out again and queues a check that
 * may activate that window. The filter returns false throughout, so the events still reach their
 * widgets.
 */
#include "gui_kit/activationkeeper.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

bool isDialog(const QWidget *widget)
{
    return widget->isWindow() && (widget->windowType() == Qt::Dialog || widget->windowType() == Qt::Sheet);
}

} // namespace

ActivationKeeper::ActivationKeeper(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

ActivationKeeper::~ActivationKeeper()
{
    // qApp is null when the keeper outlives the application object.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool ActivationKeeper::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!isDialog(widget))
        return false;
    if (type == QEvent::Show) {
        QWidget *active = QApplication::activeWindow();
        // A dialog that is already active must not become its own target.
        if (active != widget)
            m_cameFrom.insert(widget, active);
        return false;
    }
    // Taken before the checks below, so the entry goes even when nothing is activated.
    QPointer<QWidget> target = m_cameFrom.take(widget);
    // A dialog that closes while the user is in another program gives nothing back.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    if (!target && widget->parentWidget())
        target = widget->parentWidget()->window();
    if (!target)
        return false;
    // After the platform has told which window, if any, took the activation.
    QTimer::singleShot(0, this, [target] {
        // The window may have been destroyed since the timer was set; the captured QPointer is
        // then null.
        const QWidget *active = QApplication::activeWindow();
        if (target && target->isVisible() && (!active || !active->isVisible()))
            target->activateWindow();
    });
    return false;
}
