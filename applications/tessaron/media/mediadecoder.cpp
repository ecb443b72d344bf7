#include "media/mediadecoder.h"

#include "utils/missingservice.h"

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
