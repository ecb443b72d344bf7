#include "schedules/scheduledragdata.h"

#include <QDataStream>

namespace ScheduleDragData {

const char *const ScheduleMimeType = "application/x-com-velmoractl-tessaronschedule";

QByteArray schedulePayload(const QUuid &generation)
{
    return generation.toByteArray();
}

bool isCurrentSchedulePayload(const QByteArray &data, const QUuid &generation)
{
    // Byte for byte: an upper-case or unbraced spelling of the same uuid is not ours.
    return data.size() == SchedulePayloadSize && !generation.isNull() && data == generation.toByteArray();
}

qint32 playlistId(const QByteArray &data, const QUuid &generation)
{
    if (data.size() != PlaylistPayloadSize || generation.isNull())
        return -1;
    QDataStream stream(data);
    QUuid uuid;
    qint32 id = -1;
    stream >> uuid >> id;
    if (stream.status() != QDataStream::Ok || uuid != generation || id < 0)
        return -1;
    return id;
}

} // namespace ScheduleDragData
