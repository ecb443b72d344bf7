// The input is a user's media file: the video decoder opens it as the playlist builder does
// (the same demuxer and its limits), reads its properties, pushes its first frames through a
// filter chain, and decodes them once more as the preview does, scaled and with a jump back.
// A few frames, not one: a stream that changes its picture size after the first rebuilds the
// graph and the scaler only then.
#include "fuzzsupport.h"

#include "media/videodecoder.h"

#include <QTemporaryDir>

#include <atomic>

namespace {
constexpr int FramesDecoded = 8;
}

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
    int frames = 0;
    decoder.decodeFiltered(QStringLiteral("null"),
                           [&](qint64, const Image &) {
                               if (++frames == FramesDecoded)
                                   stop = 1;
                           },
                           &stop);
    if (!decoder.open(path))
        return 0;
    for (const qint64 position : {0, 40, 120, 200, 280, 360, 440, 520, 0})
        decoder.decodeFrame(position, QSize(32, 24), [](qint64, const Image &) {});
    return 0;
}
