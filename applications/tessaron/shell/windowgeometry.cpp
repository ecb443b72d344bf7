#include "shell/windowgeometry.h"

#include "gui_kit/screenplacement.h"
#include "gui_kit/screenscaling.h"
#include "settings/versionedsettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Beyond this no window goes; it also keeps corner plus size inside int.
constexpr int FarthestCoordinate = QWIDGETSIZE_MAX;

// Twice the space all screens together span: a window may outgrow a small screen (its minimum
// size can), but a stored size beyond this is a spoilt value, not a window.
QSize largestSize()
{
    QRect all;
    for (QScreen *screen : QGuiApplication::screens())
        all |= screen->availableGeometry();
    if (all.isEmpty())
        return QSize(FarthestCoordinate, FarthestCoordinate);
    return QSize(std::min(all.width(), FarthestCoordinate / 2) * 2, std::min(all.height(), FarthestCoordinate / 2) * 2);
}

} // namespace

void saveWindowGeometry(VersionedSettings *settings, const QWidget *widget, const QString &name)
{
    // A maximised window keeps the place it goes back to when it is restored.
    const QRect normal = widget->normalGeometry();
    const bool maximised = widget->isMaximized() && normal.isValid();
    StoredWindowGeometry geometry;
    geometry.position = maximised ? normal.topLeft() : widget->pos();
    geometry.size = maximised ? normal.size() : widget->size();
    geometry.maximised = widget->isMaximized();
    writeWindowGeometry(*settings, name, geometry);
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

    const StoredWindowGeometry stored = readWindowGeometry(*settings, name, defaultRect);
    QPoint position = stored.position;
    QSize size = stored.size;
    const bool maximised = stored.maximised;

    // Negative, empty or outsized sizes fall back to the default; far corners count as off every
    // screen.
    const QSize largest = largestSize();
    if (size.isEmpty() || size.width() > largest.width() || size.height() > largest.height())
        size = defaultRect.size();
    position.setX(std::clamp(position.x(), -FarthestCoordinate, FarthestCoordinate));
    position.setY(std::clamp(position.y(), -FarthestCoordinate, FarthestCoordinate));

    QRect rect(position, size);
    // A child window off its parent's screen goes over its parent, before the general rule
    // would centre it on the default screen instead.
    const QWidget *parentWindow = widget->parentWidget() ? widget->parentWidget()->window() : nullptr;
    QScreen *parentScreen = parentWindow ? parentWindow->screen() : nullptr;
    if (parentScreen && !rect.intersects(parentScreen->availableGeometry()))
        rect.moveCenter(parentWindow->geometry().center());
    else
        ensureRectOnScreen(rect);
    widget->move(rect.topLeft());
    widget->resize(rect.size());

    if (maximised)
        widget->setWindowState(widget->windowState() | Qt::WindowMaximized);
}
