#pragma once

#include "model/mediaclipmeta.h"

#include <QJsonDocument>
#include <QString>
#include <QUuid>

// The clip-info cache of the media library: per media resource, in "media_images" below the
// location's data folder, a JSON file of the analysis result and a 100 x 100 PNG thumbnail, both
// named by the resource uuid alone ("{uuid}_clipinfo.json", "{uuid}_thumbnail.png"). Safe on any
// thread.
namespace MediaClipAnalysis {

// A clip-info file larger than this is not read.
constexpr qint64 MaximumClipInfoBytes = 64 * 1024;
constexpr int ThumbnailSide = 100;

// The two cache files of a resource; each creates the cache folder when missing. Empty for an
// empty data folder or a null uuid.
QString clipInfoFilePath(const QUuid &resource, const QString &dataFolder);
QString thumbnailFilePath(const QUuid &resource, const QString &dataFolder);

// Anything but an object gives the empty meta; a missing or mistyped key gives its default.
MediaClipMeta readClipMeta(const QJsonDocument &document);
QJsonDocument clipMetaToJson(const MediaClipMeta &meta);
// Empty when the file cannot be opened, is larger than MaximumClipInfoBytes or is no JSON.
QJsonDocument readJsonFile(const QString &path);

struct Result
{
    MediaClipMeta meta;
    QString thumbnailPath; // empty when no thumbnail was made
    int decoderThreads = 0; // of the video decoder; 0 when it did not open
};

// Decodes the media file's properties and, for video, the frame at half its duration as the
// thumbnail; writes both cache files whole or not at all (none for an empty data folder).
// The empty meta when neither decoder opens the file. Decodes on the calling thread alone:
// several analyses run side by side.
Result analyse(const QString &mediaPath, const QUuid &resource, const QString &dataFolder);

} // namespace MediaClipAnalysis
