// The input is the data of a drag over a schedule view: as a schedule payload (38 bytes of
// clipboard generation text) and as a playlist payload (generation and playlist id; the reader
// the playlist list's drops share). Only the exact bytes the program itself writes may be
// accepted.
#include "fuzzsupport.h"

#include "schedules/scheduledragdata.h"

#include <QDataStream>

#include <cstdlib>

namespace {

// The generation the seeds carry.
const QUuid Generation(QStringLiteral("{6f1c2a9e-4b7d-4c3e-9a1f-2d5e8b7c0a31}"));

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    if (ScheduleDragData::isCurrentSchedulePayload(bytes, Generation)
        && bytes != ScheduleDragData::schedulePayload(Generation))
        abort();
    const qint32 id = ScheduleDragData::playlistId(bytes, Generation);
    if (id >= 0) {
        QByteArray written;
        QDataStream stream(&written, QIODevice::WriteOnly);
        stream << Generation << id;
        if (written != bytes)
            abort();
    }
    // The text as a uuid of its own: accepted only by that generation, and then byte for byte.
    const QUuid parsed(QString::fromLatin1(bytes));
    if (ScheduleDragData::isCurrentSchedulePayload(bytes, parsed) && parsed.toByteArray() != bytes)
        abort();
    return 0;
}
