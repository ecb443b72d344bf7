#pragma once

#include <QObject>
#include <QWidget>

// Hands a drag event (enter, move, leave, drop) straight to the widget. QApplication would route
// it to the target of a real drag in progress, which a test has not got (and a target left over
// from an earlier test may be gone).
inline bool deliverDrag(QWidget *widget, QEvent *event)
{
    return static_cast<QObject *>(widget)->event(event);
}
