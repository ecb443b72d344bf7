/*
 * Saves a window's place, size and maximised state under a name and restores them later. Both
 * directions build their keys with windowGeometryKey(), so a window must use the same name each
 * time. Restoring corrects places that no longer fit the screens.
 */
#include "windowgeometry.h"

#include "screenplacement.h"
#include "screenscaling.h"
#include "settings/versionedsettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QString windowGeometryKey(const QString &name)
{
    // "LaunchDialog" gives keys such as Geometry/LaunchDialog/Position.
    return name.isEmpty() ? QStringLiteral("Geometry/") : QStringLiteral("Geometry/") + name + QLatin1Char('/');
}

void saveWindowGeometry(VersionedSettings *settings, const QWidget *widget, const QString &name)
{
    const QString key = windowGeometryKey(name);
    // A maximised window keeps the place it goes back to when it is restored.
    const QRect normal = widget->normalGeometry();
    // Without a valid normal geometry the current place and size are stored instead.
    const bool maximised = widget->isMaximized() && normal.isValid();
    settings->setValue(key + QStringLiteral("Position"), maximised ? normal.topLeft() : widget->pos());
    settings->setValue(key + QStringLiteral("Size"), maximised ? normal.size() : widget->size());
    settings->setValue(key + QStringLiteral("Maximised"), widget->isMaximized());
}

void restoreWindowGeometry(VersionedSettings *settings, QWidget *widget, const QString &name, QRect defaultRect,
                           const QWidget *reference)
{
    if (defaultRect.isEmpty()) {
        const QSize hint = widget->sizeHint();
        defaultRect = hint.isValid() ? QRect(QPoint(0, 0), hint)
                                     : QRect(0, 0, int(dpiScaled(1024)), int(dpiScaled(768)));
        fitRectOnScreen(defaultRect, reference ? reference : widget->parentWidget());
    }

    const QString key = windowGeometryKey(name);
    const QPoint position = settings->value(key + QStringLiteral("Position"), defaultRect.topLeft()).toPoint();
    const QSize size = settings->value(key + QStringLiteral("Size"), defaultRect.size()).toSize();
    const bool maximised = settings->value(key + QStringLiteral("Maximised"), false).toBool();

    QRect rect(position, size);
    ensureRectOnScreen(rect);
    widget->move(rect.topLeft());
    widget->resize(rect.size());

    if (const QWidget *parent = widget->parentWidget()) {
        const QWidget *parentWindow = parent->window();
        QScreen *screen = parentWindow->screen();
        // Applies when the window would not touch its parent's screen at all. With a parent
        // centred at x 960 on a screen 1920 wide, a 400 wide window saved at x 2500 moves to about
        // x 760.
        if (screen && !widget->geometry().intersects(screen->availableGeometry())) {
            QRect moved = widget->geometry();
            moved.moveCenter(parentWindow->geometry().center());
            widget->move(moved.topLeft());
        }
    }

    // Comes last, so that the place and size set above are what the window returns to when
    // restored.
    if (maximised)
        widget->setWindowState(widget->windowState() | Qt::WindowMaximized);
}
