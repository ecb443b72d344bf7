#pragma once

#include <QByteArray>
#include <QUuid>

// The two drag payloads a schedule view reads. A schedule drag carries only the clipboard
// generation of the running location (the view that started it knows the schedule); a playlist
// drag carries the generation and a playlist id. Both are outside data: any other length,
// spelling or generation is refused.
namespace ScheduleDragData {

extern const char *const ScheduleMimeType;
constexpr int SchedulePayloadSize = 38;
constexpr int PlaylistPayloadSize = 20;

// The generation in QUuid's braced, lower-case text form.
QByteArray schedulePayload(const QUuid &generation);
// True only for exactly the 38 bytes schedulePayload gives for generation.
bool isCurrentSchedulePayload(const QByteArray &data, const QUuid &generation);
// The playlist id of a 20-byte playlist payload carrying generation; -1 otherwise.
qint32 playlistId(const QByteArray &data, const QUuid &generation);

} // namespace ScheduleDragData
