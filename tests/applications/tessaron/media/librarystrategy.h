#pragma once

// The location as a media library test arranges it: media files by resource, the data folder,
// the uses that keep a resource, and what the model asked to edit.

#include "media/abstractmediaclipmodelprojectstrategy.h"
#include "model/displaynames.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <set>

namespace FolderTest {

struct LibraryStrategy : AbstractMediaClipModelProjectStrategy
{
    QMap<QUuid, QString> files;
    QString folder;
    std::set<QUuid> used;
    QUuid generation = QUuid::createUuid();
    QList<QStringList> imports;
    int pastes = 0;
    int moves = 0;

    QString clipName(qint32 clipId) const override { return Vesk::mediaClipName(clipId); }
    QString mediaFilePath(const QUuid &resource) const override { return files.value(resource); }
    bool isResourceUsed(const QUuid &resource, quint32) const override { return used.count(resource) > 0; }
    qint32 folderOfObject(qint32) const override { return 0; }
    bool importFiles(const QStringList &paths, qint32, qint32) override
    {
        imports.append(paths);
        return true;
    }
    bool paste(const MediaClipFolderRecord &, qint32, qint32) override { return ++pastes > 0; }
    bool move(const MediaClipFolderRecord &, qint32) override { return ++moves > 0; }
    bool renameClip(qint32, const QString &) override { return false; }
    QString dataFolder() const override { return folder; }
    QUuid clipboardGeneration() const override { return generation; }
};

} // namespace FolderTest
