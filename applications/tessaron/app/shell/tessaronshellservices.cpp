/*
 * Forwards the toolkit's requests to the application object; the working folder is empty while no
 * such object exists.
 */
#include "app/shell/tessaronshellservices.h"

#include "app/shell/tessaronapp.h"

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
