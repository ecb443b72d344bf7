#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QUuid>

class QWidget;

// What the toolkit's dialogs ask of the application shell: dimming the main windows, keeping
// window geometry, the clipboard's generation, the open location's working folder and the
// choice of files to open. The shell installs its own services at start; until then the plain
// services dim nothing, keep the geometry in the settings of the running version under
// "Geometry/<name>/" ("Position", "Size", "Maximised"), follow the application's clipboard and
// have no working folder. Restored geometry is moved onto a screen still attached, since a
// monitor that showed the window may be gone. GUI thread only.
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

    // The open location's working folder; empty when none is open.
    virtual QString workingFolder();
    // Asks for files to open (one unless multiple) through the remembering file dialogs, under
    // settingsKey, starting in the videos folder when nothing is remembered. Empty when the user
    // cancels.
    virtual QStringList chooseFilesToOpen(QWidget *parent, const QString &caption, const QString &filter,
                                          const QString &settingsKey, bool multiple);

    // The installed services, or the plain ones. The caller keeps ownership.
    static ShellServices *instance();
    static void setInstance(ShellServices *services);
};
