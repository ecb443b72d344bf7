#pragma once

#include "shellservices.h"

// The toolkit's view of the main program: the clipboard generation of the application's
// clipboard, renewed whenever a location opens, and the open location's working folder.
// Installed by the application for its lifetime. GUI thread only.
class TessaronShellServices : public ShellServices
{
public:
    QUuid clipboardGeneration() override;
    QString workingFolder() override;
};
