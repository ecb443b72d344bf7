#pragma once

#include "media/mediaclipfolderrecord.h"

#include <QString>
#include <QStringList>
#include <QUuid>

// What the media clip model asks of the open location: it does not know the show project and
// reaches it through this strategy. The editing operations build an undoable command, push it
// on the main stack only when it can execute, and say whether they pushed it.
class AbstractMediaClipModelProjectStrategy
{
public:
    virtual ~AbstractMediaClipModelProjectStrategy();

    // Whether folder renames go to renameFolder instead of the generic folder-name command.
    virtual bool handlesFolderRenames() const;
    virtual bool renameFolder(qint32 folderId, const QString &name);
    // The display name of a clip row.
    virtual QString clipName(qint32 clipId) const = 0;
    // The file of a media resource; empty for an unknown uuid.
    virtual QString mediaFilePath(const QUuid &resource) const = 0;
    // Whether a use of one of the usage kinds in flags is counted for the resource.
    virtual bool isResourceUsed(const QUuid &resource, quint32 flags) const = 0;
    // The folder that holds the object; -1 when none.
    virtual qint32 folderOfObject(qint32 objectId) const = 0;
    virtual bool importFiles(const QStringList &paths, qint32 folderId, qint32 position) = 0;
    virtual bool paste(const MediaClipFolderRecord &root, qint32 folderId, qint32 position) = 0;
    virtual bool move(const MediaClipFolderRecord &root, qint32 folderId) = 0;
    virtual bool renameClip(qint32 clipId, const QString &name) = 0;
    // The folder under which the model keeps its cache folder; empty without a location.
    virtual QString dataFolder() const = 0;
    // The uuid written into every payload the model puts on the clipboard.
    virtual QUuid clipboardGeneration() const = 0;
};
