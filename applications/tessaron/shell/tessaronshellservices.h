#pragma once

#include "gui_kit/shellservices.h"
#include "model/locationservices.h"

// The toolkit's and the commands' view of the main program: the clipboard generation of the
// application's clipboard, renewed whenever a location opens, and the open location's working
// folder, and the modified flag of non-undoable edits. Installed by the application as both
// services for its lifetime. GUI thread only.
class TessaronShellServices : public ShellServices, public LocationServices
{
public:
    QUuid clipboardGeneration() override;
    QString workingFolder() override;
    void markModified() override;
};
