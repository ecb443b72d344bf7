#pragma once

#include <QList>
#include <QString>

// One clip of a media library payload: the clip's stored name (not the display name), the
// file of its media resource (empty without one) and its id.
struct MediaClipRecord
{
    QString name;
    QString path;
    qint32 clipId = -1;
};

// A folder of a media library payload with its whole subtree; the root record (id -1, null
// name) holds the selection itself.
struct MediaClipFolderRecord
{
    QString name;
    qint32 folderId = -1;
    QList<MediaClipFolderRecord> folders;
    QList<MediaClipRecord> clips;
};
