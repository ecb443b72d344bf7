/*
 * Passes the path to the platform's file manager and returns its result.
 */
#include "utils/desktophelpers.h"

#include "platform/filemanager.h"

bool showInExplorer(const QString &path)
{
    return Platform::FileManager::showFile(path);
}
