#pragma once

#include "archive/objecttag.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <vector>

// The media library's drag payload under "application/x-com-velmoractl-mediaclipfolders": an
// int16 version (5), the writer's clipboard generation uuid, then the root folder record.
// Strings are Qt data stream strings (uint32 byte length, 0xFFFFFFFF for null, UTF-16 BE), the
// integers big-endian.
//
// Reading rules: the payload comes from outside, so a wrong version, a read past the end, a
// negative count or a folder nesting deeper than MaximumDepth rejects it as a whole. Counts are
// never trusted for allocation: records are read one at a time until the count or the data ends.

struct MediaClipRecord
{
    QString name;
    QString mediaPath;
    qint32 id = -1;
};

struct MediaClipFolderRecord
{
    QString name;
    qint32 id = -1;
    std::vector<MediaClipFolderRecord> folders;
    std::vector<MediaClipRecord> clips;

    // The first clip id in stream order (a folder's sub-folders before its own clips); -1 when
    // the record names no clip.
    qint32 firstClipId() const;
};

// The records as the open location holds them. A folder record carries its whole subtree with
// every clip in it (other objects are skipped); a folder met again deeper down, or below
// MaximumDepth, is left out. An unknown folder gives a record of that id without contents.
MediaClipFolderRecord makeFolderRecord(qint32 folderId);
// False for a tag outside the media clip array or an unknown clip. The media path is the
// resource store's file of the clip's resource, empty without one.
bool makeClipRecord(const Archive::ObjectTag &tag, MediaClipRecord &record);

struct MediaClipFolderPayload
{
    static const QString MimeType;
    // Beside the payload when it is exactly one clip: int32 array id 3, int32 clip id.
    static const QString PresetTypeMimeType;
    static QByteArray presetType(qint32 clipId);

    static constexpr qint16 Version = 5;
    static constexpr int MaximumDepth = 64;

    QUuid generation;
    MediaClipFolderRecord root;

    // False, with the payload unchanged, when the bytes break a reading rule.
    bool read(const QByteArray &bytes);
    QByteArray write() const;
};

