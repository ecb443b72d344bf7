// The input is a clip-info file of the media library's cache ("{uuid}_clipinfo.json"). A meta
// that reads must write and read back to the same values.
#include "fuzzsupport.h"

#include "media/mediaclipanalysis.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("clipinfo.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    const MediaClipMeta meta = MediaClipAnalysis::readClipMeta(MediaClipAnalysis::readJsonFile(path));
    const MediaClipMeta again = MediaClipAnalysis::readClipMeta(MediaClipAnalysis::clipMetaToJson(meta));
    if (again.format != meta.format || again.duration != meta.duration || again.width != meta.width
        || again.height != meta.height || again.content != meta.content || again.bitrate != meta.bitrate)
        abort();
    return 0;
}
