/*
 * Forwards each request to TessaronApp and holds no state of its own; without an application the
 * working folder is empty.
 */
#include "shell/tessaronshellservices.h"

#include "shell/tessaronapp.h"

QUuid TessaronShellServices::clipboardGeneration()
{
    return TessaronApp::clipboardGeneration();
}

QString TessaronShellServices::workingFolder()
{
    TessaronApp *app = TessaronApp::instance();
    return app ? app->workingFolderPath() : QString();
}

void TessaronShellServices::markModified()
{
    TessaronApp::markModified();
}
