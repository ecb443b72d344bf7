/*
 * Rounds the primary screen's density to a whole factor of 96 dpi and multiplies lengths by it.
 */
#include "gui_kit/screenscaling.h"

#include <QGuiApplication>
#include <QScreen>

int screenDpiFor(qreal logicalDpi)
{
    // 144 / 96 is 1.5, which rounds to 2 and gives 192; 120 gives 96.
    return qRound(logicalDpi / 96.0) * 96;
}

int screenDpi()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    return screenDpiFor(screen->logicalDotsPerInch());
}

double dpiScaled(double length)
{
    static const double factor = screenDpi() / 96.0;
    return factor * length;
}
