#include "schedules/scheduledragdata.h"

#include "playlists/playlistarchivemodel.h"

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
    return PlaylistArchiveModel::payloadPlaylistId(data, generation);
}

} // namespace ScheduleDragData
