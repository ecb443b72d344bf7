#include "tessaronshellservices.h"

#include "tessaronapp.h"

QUuid TessaronShellServices::clipboardGeneration()
{
    return TessaronApp::clipboardGeneration();
}

QString TessaronShellServices::workingFolder()
{
    TessaronApp *app = TessaronApp::instance();
    return app ? app->workingFolderPath() : QString();
}
