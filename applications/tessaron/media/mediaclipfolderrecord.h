#pragma once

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

struct MediaClipFolderPayload
{
    static constexpr qint16 Version = 5;
    static constexpr int MaximumDepth = 64;

    QUuid generation;
    MediaClipFolderRecord root;

    // False, with the payload unchanged, when the bytes break a reading rule.
    bool read(const QByteArray &bytes);
    QByteArray write() const;
};

