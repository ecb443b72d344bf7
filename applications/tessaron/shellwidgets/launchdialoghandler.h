#pragma once

#include <QString>

// What the launch dialog hands each choice to; the application implements it. True ends the
// dialog's loop, false shows the dialog again (a cancelled file dialog, a failed open).
class LaunchDialogHandler
{
public:
    virtual ~LaunchDialogHandler();
    virtual bool launchNew() = 0;
    virtual bool launchOpen(const QString &path) = 0;
    virtual bool launchBrowse() = 0;
    virtual bool launchExit() = 0;
    // Any result the dialog does not know itself.
    virtual bool launchOther(int result);
};
