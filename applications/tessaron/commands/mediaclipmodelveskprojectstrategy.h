#pragma once

#include "media/abstractmediaclipmodelprojectstrategy.h"

// The show location behind the media clip model: answers from the location's objects, and
// turns the model's edits into media clip and folder commands on the main undo stack. The
// clipboard generation and the working folder come from the installed LocationServices.
class MediaClipModelVeskProjectStrategy : public AbstractMediaClipModelProjectStrategy
{
public:
    MediaClipModelVeskProjectStrategy();
    ~MediaClipModelVeskProjectStrategy() override;

    bool handlesFolderRenames() const override;
    bool renameFolder(qint32 folderId, const QString &name) override;
    QString clipName(qint32 clipId) const override;
    QString mediaFilePath(const QUuid &resource) const override;
    bool isResourceUsed(const QUuid &resource, quint32 flags) const override;
    qint32 folderOfObject(qint32 objectId) const override;
    bool importFiles(const QStringList &paths, qint32 folderId, qint32 position) override;
    bool paste(const MediaClipFolderRecord &root, qint32 folderId, qint32 position) override;
    bool move(const MediaClipFolderRecord &root, qint32 folderId) override;
    bool renameClip(qint32 clipId, const QString &name) override;
    QString dataFolder() const override;
    QUuid clipboardGeneration() const override;
};
