#pragma once

#include <QRect>
#include <QString>
#include <QUuid>

class QWidget;

// What the toolkit's dialogs ask of the application shell: dimming the main windows, keeping
// window geometry and the clipboard generation. The shell installs its own services at start;
// until then the plain services dim nothing and keep the geometry in the settings of the running
// version under "Geometry/<name>/" ("Position", "Size", "Maximised"). GUI thread only.
class ShellServices
{
public:
    virtual ~ShellServices();

    virtual void setWindowsDimmed(bool dimmed);
    // defaultRect (not empty) is centred on reference first and used when nothing is stored.
    virtual void restoreWidgetGeometry(QWidget *widget, const QString &name, const QRect &defaultRect,
                                       QWidget *reference);
    virtual void saveWidgetGeometry(QWidget *widget, const QString &name);
    // The application's clipboard generation: a uuid renewed whenever the system clipboard
    // changes, so a payload carrying it is known to come from this run's own drag or copy.
    // The plain services follow the application's clipboard themselves.
    virtual QUuid clipboardGeneration();

    // The installed services, or the plain ones. The caller keeps ownership.
    static ShellServices *instance();
    static void setInstance(ShellServices *services);
};
