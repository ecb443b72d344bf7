#include "media/mediadecoder.h"

#include "media/videodecoder.h"

#include "utils/missingservice.h"

#include <QFileInfo>

namespace {

MediaDecoder *installed = nullptr;

} // namespace

MediaDecoder::~MediaDecoder()
{
    if (installed == this)
        installed = nullptr;
}

bool MediaDecoder::canOpen(const QString &path)
{
    if (!installed) {
        STRELL_MISSING_SERVICE("MediaDecoder");
        return false;
    }
    return installed->open(path);
}

MediaDecoder *MediaDecoder::instance()
{
    return installed;
}

void MediaDecoder::setInstance(MediaDecoder *decoder)
{
    installed = decoder;
}

bool FfmpegMediaDecoder::open(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    VideoDecoder video;
    if (video.open(absolute))
        return true;
    AudioDecoder audio;
    return audio.open(absolute);
}
