#pragma once

#include <QRect>
#include <QVector>

class QWidget;

// Keeping window rectangles on a screen when geometry is restored.

// Shrinks rect to at most the available area of the screen showing widget (the primary screen
// for null) and centres it there.
void fitRectOnScreen(QRect &rect, const QWidget *widget);
// Leaves rect alone when it overlaps any screen's available area, else centres it on the
// primary screen's, keeping its size.
void ensureRectOnScreen(QRect &rect);

// The same over given available areas, so that they can be checked without monitors.
void fitRectInArea(QRect &rect, const QRect &area);
void ensureRectOnAreas(QRect &rect, const QVector<QRect> &areas, const QRect &primary);

// A new window's rect moved off the corners of windows already open (taken), which it would
// hide exactly: in steps of step down and to the right, kept inside area, shrunk toward
// minimum where a step would leave it. Unchanged when no corner lies within a step of its own.
QRect placeApart(const QRect &rect, const QVector<QPoint> &taken, const QRect &area, int step, const QSize &minimum);
