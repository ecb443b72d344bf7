/*
 * Provides the default shell services and the place where an application's own replace them.
 * Window geometry goes through VersionedSettings as separate position, size and maximised values,
 * with a default rect filling in for what is not stored. The clipboard generation is kept in a
 * function static that is renewed by a signal connection made on the first call. File choosing is
 * handed to the remembering dialogs, and instance() picks between the installed object and a
 * built-in one.
 */
#include "gui_kit/shellservices.h"

#include "gui_kit/screenplacement.h"
#include "settings/filechooser.h"
#include "settings/versionedsettings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QWidget>

namespace {

ShellServices *installed = nullptr;

QString key(const QString &name, const char *field)
{
    // Both arguments are filled in by one arg call, so a name containing "%2" is not expanded
    // again. "Main" and "Size" give "Geometry/Main/Size".
    return QStringLiteral("Geometry/%1/%2").arg(name, QLatin1String(field));
}

// A default larger than its screen is shrunk to it and centred there.
void fitDefaultRect(QRect &rect, const QWidget *reference)
{
    QRect fitted = rect;
    fitRectOnScreen(fitted, reference);
    // A rect that kept its size already fits, so its position, perhaps centred on the reference,
    // is left alone.
    if (fitted.size() != rect.size())
        rect = fitted;
}

} // namespace

ShellServices::~ShellServices() = default;

void ShellServices::setWindowsDimmed(bool) {}

void ShellServices::restoreWidgetGeometry(QWidget *widget, const QString &name, const QRect &defaultRect,
                                          QWidget *reference)
{
    QRect rect = defaultRect;
    if (!rect.isEmpty() && reference)
        rect.moveCenter(reference->window()->geometry().center());
    VersionedSettings *settings = VersionedSettings::instance();
    if (!settings->contains(key(name, "Size")) && !rect.isEmpty())
        fitDefaultRect(rect, reference);
    // Each value falls back on its own, so a stored size can meet a default position and the other
    // way round.
    const QPoint position = settings->value(key(name, "Position"), rect.topLeft()).toPoint();
    const QSize size = settings->value(key(name, "Size"), rect.size()).toSize();
    // With no stored size and an empty default, the widget keeps the geometry it has.
    if (size.isValid() && !size.isEmpty()) {
        // A monitor that showed the window may be gone since.
        QRect placed(position, size);
        ensureRectOnScreen(placed);
        widget->move(placed.topLeft());
        widget->resize(placed.size());
    }
    // Comes after the move and resize, so that the widget has its normal geometry before it is
    // maximised; the other state flags are kept.
    if (settings->value(key(name, "Maximised"), false).toBool())
        widget->setWindowState(widget->windowState() | Qt::WindowMaximized);
}

void ShellServices::saveWidgetGeometry(QWidget *widget, const QString &name)
{
    VersionedSettings *settings = VersionedSettings::instance();
    settings->setValue(key(name, "Position"), widget->pos());
    settings->setValue(key(name, "Size"), widget->size());
    settings->setValue(key(name, "Maximised"), widget->isMaximized());
}

QUuid ShellServices::clipboardGeneration()
{
    static QUuid generation = QUuid::createUuid();
    // The initialiser runs once, on the first call, so repeated calls do not add connections.
    static const bool following = [] {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            QObject::connect(clipboard, &QClipboard::dataChanged, clipboard,
                             [] { generation = QUuid::createUuid(); });
        return true;
    }();
    Q_UNUSED(following)
    return generation;
}

QString ShellServices::workingFolder()
{
    return QString();
}

QStringList ShellServices::chooseFilesToOpen(QWidget *parent, const QString &caption, const QString &filter,
                                             const QString &settingsKey, bool multiple)
{
    const FileDialogSetting setting{settingsKey, QStandardPaths::MoviesLocation, QString()};
    const QStringList filters = filter.split(QStringLiteral(";;"));
    if (multiple)
        return getOpenFileNamesRemembered(parent, setting, QString(), caption, filters, filters.value(0));
    const QString file = getOpenFileNameRemembered(parent, setting, QString(), caption, filters, filters.value(0));
    // A cancelled dialog gives an empty name, which must become an empty list and not a list of
    // one empty name.
    return file.isEmpty() ? QStringList() : QStringList{file};
}

ShellServices *ShellServices::instance()
{
    static ShellServices plain;
    return installed ? installed : &plain;
}

void ShellServices::setInstance(ShellServices *services)
{
    // Only the pointer is kept: the object must stay alive while installed, and null brings the
    // plain services back.
    installed = services;
}
