// The input is a "Range" header from the network, its first two bytes giving the file's size.
// Whatever the header, the answer stays inside the file: a partial answer names bytes that
// exist, a whole one the file, and Content-Range agrees with both; a multipart answer's parts
// are separate.
#include "fuzzsupport.h"

#include "sync/byterange.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const qint64 fileSize = qint64(data[0]) << 8 | data[1];
    const QByteArray header(reinterpret_cast<const char *>(data + 2), int(size - 2));
    for (const bool ifRange : {false, true}) {
        const ByteRange range = ByteRange::answer(header, ifRange, fileSize);
        const QByteArray contentRange = range.contentRange(fileSize);
        switch (range.kind) {
        case ByteRange::Whole:
            if (range.first != 0 || range.last != fileSize - 1 || !contentRange.isEmpty())
                abort();
            break;
        case ByteRange::Partial:
            if (ifRange || range.first < 0 || range.first > range.last || range.last >= fileSize
                || contentRange != "bytes " + QByteArray::number(range.first) + '-' + QByteArray::number(range.last)
                           + '/' + QByteArray::number(fileSize))
                abort();
            break;
        case ByteRange::Multipart: {
            // Two or more parts inside the file, none overlapping or touching another.
            if (ifRange || range.parts.size() < 2 || range.parts.size() > size_t(ByteRange::maxRanges)
                || range.first != range.parts.front().first || range.last != range.parts.front().last)
                abort();
            for (size_t i = 0; i < range.parts.size(); ++i) {
                const ByteRange::Span &part = range.parts[i];
                if (part.first < 0 || part.first > part.last || part.last >= fileSize)
                    abort();
                for (size_t j = 0; j < i; ++j) {
                    if (part.first <= range.parts[j].last + 1 && range.parts[j].first <= part.last + 1)
                        abort();
                }
            }
            break;
        }
        case ByteRange::Unsatisfiable:
            if (ifRange || contentRange != "bytes */" + QByteArray::number(fileSize))
                abort();
            break;
        }
    }
    return 0;
}
