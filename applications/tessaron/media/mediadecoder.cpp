#include "mediadecoder.h"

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
    return installed && installed->open(path);
}

void MediaDecoder::setInstance(MediaDecoder *decoder)
{
    installed = decoder;
}
