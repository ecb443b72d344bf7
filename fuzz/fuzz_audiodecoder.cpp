// The input is a user's media file that the video decoder refused: the audio decoder opens it as
// the clip analysis does, and reads its codec and duration.
#include "fuzzsupport.h"

#include "media/videodecoder.h"

#include <QTemporaryDir>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir run(FuzzSupport::temporaryRoot() + QStringLiteral("/run-XXXXXX"));
    // No suffix: the demuxer is chosen by the contents alone.
    const QString path = run.filePath(QStringLiteral("sound"));
    FuzzSupport::writeFile(path, data, size);

    AudioDecoder decoder;
    if (!decoder.open(path))
        return 0;
    decoder.codecName();
    decoder.durationMs();
    return 0;
}
