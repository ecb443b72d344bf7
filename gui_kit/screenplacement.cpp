#include "gui_kit/screenplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

void fitRectInArea(QRect &rect, const QRect &area)
{
    rect.setWidth(std::min(rect.width(), area.width()));
    rect.setHeight(std::min(rect.height(), area.height()));
    rect.moveCenter(area.center());
}

void ensureRectOnAreas(QRect &rect, const QVector<QRect> &areas, const QRect &primary)
{
    for (const QRect &area : areas) {
        if (rect.intersects(area))
            return;
    }
    rect.moveCenter(primary.center());
}

void fitRectOnScreen(QRect &rect, const QWidget *widget)
{
    QScreen *screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        fitRectInArea(rect, screen->availableGeometry());
}

void ensureRectOnScreen(QRect &rect)
{
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    QVector<QRect> areas;
    for (QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    ensureRectOnAreas(rect, areas, primary->availableGeometry());
}

namespace {

bool nearAny(const QPoint &corner, const QVector<QPoint> &taken, int step)
{
    for (const QPoint &other : taken) {
        if (std::abs(corner.x() - other.x()) < step && std::abs(corner.y() - other.y()) < step)
            return true;
    }
    return false;
}

// Shrinks rect toward minimum where it passes area's right or bottom, then moves it inside.
QRect keptInside(QRect rect, const QRect &area, const QSize &minimum)
{
    if (rect.right() > area.right())
        rect.setRight(std::max(area.right(), rect.left() + minimum.width() - 1));
    if (rect.bottom() > area.bottom())
        rect.setBottom(std::max(area.bottom(), rect.top() + minimum.height() - 1));
    if (rect.right() > area.right())
        rect.moveRight(area.right());
    if (rect.bottom() > area.bottom())
        rect.moveBottom(area.bottom());
    if (rect.left() < area.left())
        rect.moveLeft(area.left());
    if (rect.top() < area.top())
        rect.moveTop(area.top());
    return rect;
}

} // namespace

QRect placeApart(const QRect &rect, const QVector<QPoint> &taken, const QRect &area, int step, const QSize &minimum)
{
    if (step <= 0 || !nearAny(rect.topLeft(), taken, step))
        return rect;
    // Each window open can block one step at most; a few more leave room for corners that
    // the area's edges push back together. Down and to the right first, as windows cascade;
    // pushed back against the right or bottom edge, up and to the left of the corners.
    const int steps = int(taken.size()) + 4;
    QRect candidate = rect;
    for (const int direction : {1, -1}) {
        for (int n = 1; n <= steps; ++n) {
            candidate = keptInside(rect.translated(direction * n * step, direction * n * step), area, minimum);
            if (!nearAny(candidate.topLeft(), taken, step))
                return candidate;
        }
    }
    return candidate;
}
