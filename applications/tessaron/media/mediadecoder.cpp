/*
 * Decides whether a file opens as media and, when it does not, finds a reason that can be shown.
 * refusalOf() rules out paths that are not files, then asks the one installed decoder. The FFmpeg
 * decoder first tries a real open and looks for a reason only after that fails, from the most
 * specific test to the general one.
 */
#include "media/mediadecoder.h"

#include "media/videodecoder.h"

#include "files/boundedimagereader.h"
#include "utils/missingservice.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <memory>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

MediaDecoder *installed = nullptr;

} // namespace

MediaDecoder::~MediaDecoder()
{
    // Destroying a decoder that was replaced earlier must not remove its successor.
    if (installed == this)
        installed = nullptr;
}

MediaDecoder *MediaDecoder::instance()
{
    return installed;
}

void MediaDecoder::setInstance(MediaDecoder *decoder)
{
    installed = decoder;
}

MediaDecoder::Refusal MediaDecoder::refusal(const QString &path)
{
    return open(path) ? Refusal::None : Refusal::Damaged;
}

MediaDecoder::Refusal MediaDecoder::refusalOf(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return Refusal::NotALocalFile;
    if (!installed) {
        STRELL_MISSING_SERVICE("MediaDecoder");
        return Refusal::Damaged;
    }
    return installed->refusal(path);
}

QString MediaDecoder::describe(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        break;
    case Refusal::NotALocalFile:
        return QCoreApplication::translate("MediaDecoder", "it is not a regular local file");
    case Refusal::AnimatedImage:
        return QCoreApplication::translate("MediaDecoder", "it is an animated image");
    case Refusal::NoVideoStream:
        return QCoreApplication::translate("MediaDecoder", "it has no video stream");
    case Refusal::Damaged:
        return QCoreApplication::translate("MediaDecoder", "it is damaged or not a media file");
    case Refusal::TooMuchDecoding:
        return QCoreApplication::translate("MediaDecoder", "it is a JPEG whose scans are too many or cannot be counted");
    }
    return QString();
}

bool FfmpegMediaDecoder::open(const QString &path)
{
    VideoDecoder video;
    return video.open(QFileInfo(path).absoluteFilePath());
}

MediaDecoder::Refusal FfmpegMediaDecoder::refusal(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (open(absolute))
        return Refusal::None;
    // Asked before FFmpeg probes the file, so that a picture refused for its decoding work is not
    // reported as merely damaged.
    if (!BoundedImageReader::decodingWorkRefusal(absolute).isEmpty())
        return Refusal::TooMuchDecoding;
    AVFormatContext *format = nullptr;
    if (!openLocalMediaInput(&format, absolute))
        return Refusal::Damaged;
    // Made only after the input opened; from here on each return closes it.
    const std::unique_ptr<AVFormatContext *, void (*)(AVFormatContext **)> closing(&format, avformat_close_input);
    const QByteArray demuxer(format->iformat->name);
    if (demuxer == "gif" || demuxer == "apng" || demuxer == "webp")
        return Refusal::AnimatedImage;
    if (avformat_find_stream_info(format, nullptr) < 0)
        return Refusal::Damaged;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *stream = format->streams[i];
        // FFmpeg lists cover art as a video stream marked as an attached picture. Skipping it
        // makes a song with a cover end as NoVideoStream, while a real video stream that still did
        // not open means Damaged.
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return Refusal::Damaged;
    }
    return Refusal::NoVideoStream;
}
