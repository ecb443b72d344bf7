/*
 * Supplies the defaults for a strategy without its own folder renames: it handles none and pushes
 * nothing.
 */
#include "media/abstractmediaclipmodelprojectstrategy.h"

AbstractMediaClipModelProjectStrategy::~AbstractMediaClipModelProjectStrategy() = default;

bool AbstractMediaClipModelProjectStrategy::handlesFolderRenames() const
{
    return false;
}

bool AbstractMediaClipModelProjectStrategy::renameFolder(qint32, const QString &)
{
    return false;
}
