/*
 * Turns a media file into a small meta record and, for video, a thumbnail, and caches both under
 * the resource uuid. analyse tries the video decoder first and the audio decoder only when that
 * does not open. A failed cache write does not fail the analysis, because the result still carries
 * the meta. clipMetaToJson and readClipMeta must use the same keys, since one reads back what the
 * other wrote.
 */
#include "media/mediaclipanalysis.h"

#include "media/videodecoder.h"

#include "files/safesavefile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>

namespace MediaClipAnalysis {

namespace {

const QString CacheFolderName = QStringLiteral("media_images");

QString cacheFilePath(const QUuid &resource, const QString &dataFolder, const QString &suffix)
{
    if (dataFolder.isEmpty() || resource.isNull())
        return QString();
    const QString folder = dataFolder + QLatin1Char('/') + CacheFolderName;
    // The result of mkpath is not looked at: if the folder cannot be made, the path is returned
    // all the same and opening the file fails later.
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + resource.toString(QUuid::WithBraces) + suffix;
}

// The file holds bytes afterwards, or is as it was.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return false;
    SafeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        // A short write, for instance on a full disk, must be cancelled so that the partial bytes
        // do not replace the old file.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool writeClipInfo(const QString &path, const MediaClipMeta &meta)
{
    return writeWhole(path, clipMetaToJson(meta).toJson());
}

} // namespace

QString clipInfoFilePath(const QUuid &resource, const QString &dataFolder)
{
    return cacheFilePath(resource, dataFolder, QStringLiteral("_clipinfo.json"));
}

QString thumbnailFilePath(const QUuid &resource, const QString &dataFolder)
{
    return cacheFilePath(resource, dataFolder, QStringLiteral("_thumbnail.png"));
}

MediaClipMeta readClipMeta(const QJsonDocument &document)
{
    MediaClipMeta meta;
    if (!document.isObject())
        return meta;
    const QJsonObject object = document.object();
    const QJsonValue format = object.value(QStringLiteral("format"));
    meta.format = format.isString() ? format.toString() : QString();
    meta.frameRate = object.value(QStringLiteral("frameRate")).toDouble();
    // JSON numbers are doubles, so the milliseconds are exact up to 2^53. The cast cuts off a
    // fraction, whereas toInt below gives 0 for a number that is not whole: 12.7 becomes 12 as
    // bitrate but 0 as width.
    meta.duration = qint64(object.value(QStringLiteral("duration")).toDouble());
    meta.bitrate = qint32(object.value(QStringLiteral("bitrate")).toDouble());
    meta.width = object.value(QStringLiteral("width")).toInt();
    meta.height = object.value(QStringLiteral("height")).toInt();
    // Keeps the low 8 bits only: a stored 259 is read as 3.
    meta.content = quint32(quint8(object.value(QStringLiteral("content")).toInt()));
    return meta;
}

QJsonDocument clipMetaToJson(const MediaClipMeta &meta)
{
    QJsonObject object;
    object.insert(QStringLiteral("format"), meta.format);
    object.insert(QStringLiteral("frameRate"), meta.frameRate);
    object.insert(QStringLiteral("duration"), double(meta.duration));
    object.insert(QStringLiteral("bitrate"), double(meta.bitrate));
    object.insert(QStringLiteral("width"), meta.width);
    object.insert(QStringLiteral("height"), meta.height);
    object.insert(QStringLiteral("content"), int(meta.content));
    return QJsonDocument(object);
}

QJsonDocument readJsonFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumClipInfoBytes)
        return QJsonDocument();
    // The limit on the read holds even if the file grows after the size check: at most 65537 bytes
    // are taken. Text that is not JSON gives an empty document.
    return QJsonDocument::fromJson(file.read(MaximumClipInfoBytes + 1));
}

Result analyse(const QString &mediaPath, const QUuid &resource, const QString &dataFolder)
{
    Result result;
    VideoDecoder video;
    video.setThreadCount(1);
    video.setFastDecoding(true);
    if (video.open(mediaPath)) {
        // Read back after opening, so the result holds the count the decoder reports and not just
        // the 1 asked for above.
        result.decoderThreads = video.threadCount();
        MediaClipMeta &meta = result.meta;
        meta.format = video.codecName();
        meta.frameRate = video.frameRate();
        meta.duration = video.durationMs();
        meta.bitrate = qint32(video.bitrateKbps());
        meta.width = video.frameSize().width();
        meta.height = video.frameSize().height();
        // Bit 2 stands for video and bit 1 for audio: a video with sound gives 3, a silent one 2,
        // and the audio branch below sets 1.
        meta.content = 2 | (video.audioStream() >= 0 ? 1 : 0);
        QImage thumbnail;
        // The position is in milliseconds: a clip of 90000 asks for the frame at 45000. If no
        // frame arrives, thumbnail stays null and no PNG is written, but the clip info still is.
        video.decodeFrame(meta.duration / 2, QSize(ThumbnailSide, ThumbnailSide), [&](qint64, const Image &image) {
            // The frame is the decoder's; the copy outlives it.
            thumbnail = QImage(image.data(), image.width(), image.height(), image.stride(), QImage::Format_RGB32).copy();
        });
        // The thumbnail goes first: a clip-info file without its thumbnail is analysed again.
        const QString thumbnailPath = thumbnail.isNull() ? QString() : thumbnailFilePath(resource, dataFolder);
        // Encoded in memory first: the PNG writer does not recover from a failed write.
        QByteArray png;
        QBuffer buffer(&png);
        // The conditions run in order and stop at the first failure, so thumbnailPath is set only
        // once the whole PNG is on disk.
        if (!thumbnailPath.isEmpty() && buffer.open(QIODevice::WriteOnly) && thumbnail.save(&buffer, "PNG")
            && writeWhole(thumbnailPath, png))
            result.thumbnailPath = thumbnailPath;
        writeClipInfo(clipInfoFilePath(resource, dataFolder), meta);
        return result;
    }
    AudioDecoder audio;
    // For audio only format, duration and content are filled in; size, frame rate, bitrate,
    // thumbnail path and decoder threads keep their defaults.
    if (audio.open(mediaPath)) {
        result.meta.format = audio.codecName();
        result.meta.duration = audio.durationMs();
        result.meta.content = 1;
        writeClipInfo(clipInfoFilePath(resource, dataFolder), result.meta);
    }
    // When neither decoder opened the file, nothing was written, so the failure leaves no cache
    // entry behind.
    return result;
}

} // namespace MediaClipAnalysis
