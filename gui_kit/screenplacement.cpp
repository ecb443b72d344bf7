#include "gui_kit/screenplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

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
