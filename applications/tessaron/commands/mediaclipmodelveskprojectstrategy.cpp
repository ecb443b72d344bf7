/*
 * Connects the media clip model to the open location. Queries look up the location's objects at
 * the time of the call, and edits are wrapped in a new command that goes through push to the undo
 * controller. The model thus gets only a success flag back for an edit, while the checks and the
 * undo data stay with the command.
 */
#include "commands/mediaclipmodelveskprojectstrategy.h"

#include "commands/importmediaclipcommand.h"
#include "commands/movemediaclipcommand.h"
#include "commands/pastemediaclipcommand.h"
#include "commands/renamemediaclipcommand.h"
#include "commands/renameobjectfoldercommand.h"
#include "commands/undocontroller.h"
#include "model/displaynames.h"
#include "model/locationservices.h"
#include "model/resourcemanager.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"

namespace {

// Gives a null pointer when no location is open, so callers test the result before they use it.
Archive::ObjectPtr<Vesk::ResourceManager> resourceStore()
{
    // Database 0 stands for the open location, whatever its registered id.
    if (Archive::defaultDatabase() == -1)
        return Archive::ObjectPtr<Vesk::ResourceManager>();
    return Archive::findObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
}

// Callers create the command inline and keep no pointer to it; they pass the controller's answer
// on to the model.
bool push(ArchiveCommand *command)
{
    return UndoController::instance()->pushIfExecutable(command);
}

} // namespace

MediaClipModelVeskProjectStrategy::MediaClipModelVeskProjectStrategy() = default;

MediaClipModelVeskProjectStrategy::~MediaClipModelVeskProjectStrategy() = default;

bool MediaClipModelVeskProjectStrategy::handlesFolderRenames() const
{
    return true;
}

bool MediaClipModelVeskProjectStrategy::renameFolder(qint32 folderId, const QString &name)
{
    return push(new RenameObjectFolderCommand(folderId, name));
}

QString MediaClipModelVeskProjectStrategy::clipName(qint32 clipId) const
{
    return Vesk::mediaClipName(clipId);
}

QString MediaClipModelVeskProjectStrategy::mediaFilePath(const QUuid &resource) const
{
    const Archive::ObjectPtr<Vesk::ResourceManager> store = resourceStore();
    // An empty name also stands for a missing store, for instance when no location is open.
    return store ? store->fileName(resource) : QString();
}

bool MediaClipModelVeskProjectStrategy::isResourceUsed(const QUuid &resource, quint32 flags) const
{
    const Archive::ObjectPtr<Vesk::ResourceManager> store = resourceStore();
    // False means either that the resource is not used or that there is no store to ask.
    return store && store->isUsed(resource, flags);
}

qint32 MediaClipModelVeskProjectStrategy::folderOfObject(qint32 objectId) const
{
    // The lookup is skipped without an open location; the -1 given instead is the same "no folder"
    // value that MoveMediaClipCommand refuses as a source.
    return Archive::defaultDatabase() != -1 ? VeskOperations::folderOfObject(objectId) : -1;
}

bool MediaClipModelVeskProjectStrategy::importFiles(const QStringList &paths, qint32 folderId, qint32 position)
{
    // The paths go on unfiltered; the command's canExecute sorts out unusable files and asks the
    // user about them.
    return push(new ImportMediaClipCommand(paths, folderId, position));
}

bool MediaClipModelVeskProjectStrategy::paste(const MediaClipFolderRecord &root, qint32 folderId, qint32 position)
{
    return push(new PasteMediaClipCommand(root, folderId, position));
}

bool MediaClipModelVeskProjectStrategy::move(const MediaClipFolderRecord &root, qint32 folderId)
{
    // Only the target is passed, as the command finds the source folder from the first clip or
    // folder in the record.
    return push(new MoveMediaClipCommand(root, folderId));
}

bool MediaClipModelVeskProjectStrategy::renameClip(qint32 clipId, const QString &name)
{
    return push(new RenameMediaClipCommand(clipId, name));
}

QString MediaClipModelVeskProjectStrategy::dataFolder() const
{
    return LocationServices::instance()->workingFolder();
}

QUuid MediaClipModelVeskProjectStrategy::clipboardGeneration() const
{
    return LocationServices::instance()->clipboardGeneration();
}
