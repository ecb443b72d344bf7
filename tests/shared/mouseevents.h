#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// Mouse events sent straight to a widget, with the buttons held that a real mouse would report.

inline void mouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                  Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

inline void press(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    mouse(widget, QEvent::MouseButtonPress, pos, button, button, modifiers);
}

// A move with the left button held.
inline void dragTo(QWidget *widget, const QPoint &pos)
{
    mouse(widget, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton);
}

inline void release(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

// A double-click as a real mouse reports it: a click, then the second press as the double-click.
inline void doubleClick(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    press(widget, pos, button);
    release(widget, pos, button);
    mouse(widget, QEvent::MouseButtonDblClick, pos, button, button);
    release(widget, pos, button);
}
