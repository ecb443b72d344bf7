#pragma once

#include <QRect>
#include <QString>

class QWidget;

// What the toolkit's dialogs ask of the application shell: dimming the main windows and
// keeping window geometry. The shell installs its own services at start; until then the plain
// services dim nothing and keep the geometry in the settings of the running version under
// "Geometry/<name>/" ("Position", "Size", "Maximised"). GUI thread only.
class ShellServices
{
public:
    virtual ~ShellServices();

    virtual void setWindowsDimmed(bool dimmed);
    // defaultRect (not empty) is centred on reference first and used when nothing is stored.
    virtual void restoreWidgetGeometry(QWidget *widget, const QString &name, const QRect &defaultRect,
                                       QWidget *reference);
    virtual void saveWidgetGeometry(QWidget *widget, const QString &name);

    // The installed services, or the plain ones. The caller keeps ownership.
    static ShellServices *instance();
    static void setInstance(ShellServices *services);
};
