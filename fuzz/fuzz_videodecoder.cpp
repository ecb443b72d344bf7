// The input is a user's media file: the video decoder opens it as the playlist builder does
// (the same demuxer and its limits), reads its properties and decodes the first frame.
#include "fuzzsupport.h"

#include "media/videodecoder.h"

#include <QTemporaryDir>

#include <atomic>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir run(FuzzSupport::temporaryRoot() + QStringLiteral("/run-XXXXXX"));
    // No suffix: the demuxer is chosen by the contents alone.
    const QString path = run.filePath(QStringLiteral("clip"));
    FuzzSupport::writeFile(path, data, size);

    VideoDecoder decoder;
    if (!decoder.open(path))
        return 0;
    decoder.frameSize();
    decoder.frameRate();
    decoder.durationMs();
    decoder.matrixCoefficients();
    std::atomic_int stop{0};
    decoder.decodeFiltered(QStringLiteral("null"),
                           [&](qint64, const Image &) { stop = 1; },
                           &stop);
    return 0;
}
