#pragma once

#include <QDragEnterEvent>
#include <QMimeData>
#include <QObject>
#include <QWidget>

// Hands a drag event (enter, move, leave, drop) straight to the widget. QApplication would route
// it to the target of a real drag in progress, which a test has not got (and a target left over
// from an earlier test may be gone).
inline bool deliverDrag(QWidget *widget, QEvent *event)
{
    return static_cast<QObject *>(widget)->event(event);
}

// An outside drag of data that enters at y, moves there once the target has laid out what the
// enter changed (settle), and drops; answers whether the drop was taken. deliver hands each event
// to the target as its viewport would.
template <typename Deliver, typename Settle>
bool dragAndDropAt(const QMimeData &data, int y, Deliver deliver, Settle settle)
{
    QDragEnterEvent enter(QPoint(10, y), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliver(&enter);
    if (!enter.isAccepted())
        return false;
    settle();
    QDragMoveEvent move(QPoint(10, y), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliver(&move);
    QDropEvent drop(QPointF(10, y), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliver(&drop);
    return drop.isAccepted();
}
