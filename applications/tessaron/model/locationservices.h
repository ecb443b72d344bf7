#pragma once

#include <QString>
#include <QUuid>

// What the commands ask of the program about the open location: its working folder and the
// clipboard's generation. The shell installs its own services at start; until then the plain
// services have no working folder and answer a clipboard generation fixed for the run (without
// a GUI there is no system clipboard to follow, and a payload carrying it is still known to
// come from this run). GUI thread only.
class LocationServices
{
public:
    virtual ~LocationServices();

    // The open location's working folder; empty when none is open.
    virtual QString workingFolder();
    // A uuid renewed whenever the clipboard's content is no longer the program's own, so that
    // a payload carrying it is known to come from this run's own drag or copy.
    virtual QUuid clipboardGeneration();
    // Marks the open location changed after an edit that leaves no undo step (the open tabs,
    // a saved zoom). The plain services cannot and report themselves missing.
    virtual void markModified();

    // The installed services, or the plain ones. The caller keeps ownership.
    static LocationServices *instance();
    static void setInstance(LocationServices *services);
};
