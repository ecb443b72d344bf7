#pragma once

#include "model/overrideproperties.h"
#include "model/playlist.h"
#include "model/schedule.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class ObjectFolder;
struct LocationData;

namespace Vesk {
class Panorama;
class ScheduleViewState;
} // namespace Vesk

// Getters and setters of the properties that the property panels change through
// SetPropertyCommand and SetPropertyDialogCommand, as plain functions so that a command can tell
// by the getter which property it changes.
namespace PropertyAccess {

QString folderName(const ObjectFolder *folder);
void setFolderName(ObjectFolder *folder, const QString &name);

QString panoramaName(const Vesk::Panorama *panorama);
void setPanoramaName(Vesk::Panorama *panorama, const QString &name);

unsigned int playlistBackgroundColour(const Vesk::Playlist *playlist);
void setPlaylistBackgroundColour(Vesk::Playlist *playlist, unsigned int argb);
unsigned int playlistTextColour(const Vesk::Playlist *playlist);
void setPlaylistTextColour(Vesk::Playlist *playlist, unsigned int argb);
bool playlistLoop(const Vesk::Playlist *playlist);
void setPlaylistLoop(Vesk::Playlist *playlist, bool on);
bool playlistShownOnOverride(const Vesk::Playlist *playlist);
void setPlaylistShownOnOverride(Vesk::Playlist *playlist, bool shown);
Vesk::Playlist::Priority playlistPriority(const Vesk::Playlist *playlist);
void setPlaylistPriority(Vesk::Playlist *playlist, Vesk::Playlist::Priority priority);
// An index the playlist keeps in one byte.
unsigned int playlistColour(const Vesk::Playlist *playlist);
void setPlaylistColour(Vesk::Playlist *playlist, unsigned int colour);
int playlistFade(const Vesk::Playlist *playlist);
void setPlaylistFade(Vesk::Playlist *playlist, int milliseconds);

unsigned char overrideColumnCount(const Vesk::OverrideProperties *properties);
void setOverrideColumnCount(Vesk::OverrideProperties *properties, unsigned char columns);
unsigned char overrideGridSpacing(const Vesk::OverrideProperties *properties);
void setOverrideGridSpacing(Vesk::OverrideProperties *properties, unsigned char spacing);
unsigned char overrideRowCount(const Vesk::OverrideProperties *properties);
void setOverrideRowCount(Vesk::OverrideProperties *properties, unsigned char rows);
unsigned int overrideBackgroundColour(const Vesk::OverrideProperties *properties);
void setOverrideBackgroundColour(Vesk::OverrideProperties *properties, unsigned int argb);
unsigned int overrideBackgroundTextColour(const Vesk::OverrideProperties *properties);
void setOverrideBackgroundTextColour(Vesk::OverrideProperties *properties, unsigned int argb);
unsigned int overrideFontSize(const Vesk::OverrideProperties *properties);
void setOverrideFontSize(Vesk::OverrideProperties *properties, unsigned int size);
unsigned int overrideFooterFontSize(const Vesk::OverrideProperties *properties);
void setOverrideFooterFontSize(Vesk::OverrideProperties *properties, unsigned int size);
Vesk::OverrideProperties::PlaylistSort overridePlaylistSort(const Vesk::OverrideProperties *properties);
void setOverridePlaylistSort(Vesk::OverrideProperties *properties, Vesk::OverrideProperties::PlaylistSort sort);
bool overrideMasterStatusVisible(const Vesk::OverrideProperties *properties);
void setOverrideMasterStatusVisible(Vesk::OverrideProperties *properties, bool visible);

// The whole end of a schedule. Setting one end value switches the end mode and may clear the
// fixed end, so the end commands keep all of it to put back.
struct ScheduleEndState
{
    quint8 mode = Vesk::Schedule::Duration;
    QDateTime fixedEnd;
    quint32 durationSeconds = 0;
    Vesk::Schedule::AstroTime astronomical;

    static ScheduleEndState of(const Vesk::Schedule *schedule);
    void restore(Vesk::Schedule *schedule) const;
    bool operator==(const ScheduleEndState &other) const;
};

// One end value as an end command sets it or, read from a schedule, that value with the
// schedule's whole end, which is what the command's undo puts back. Two read values are equal
// when their whole ends are; otherwise only the values count, so a schedule that already has the
// value records nothing.
template <typename Value>
struct ScheduleEnd
{
    // Implicit, so that callers of the end commands pass the plain value.
    ScheduleEnd(const Value &endValue) : value(endValue) {}
    ScheduleEnd(const Value &endValue, const ScheduleEndState &state) : value(endValue), whole(state) {}

    bool operator==(const ScheduleEnd &other) const
    {
        if (whole && other.whole)
            return *whole == *other.whole;
        return value == other.value;
    }

    Value value;
    std::optional<ScheduleEndState> whole;
};

// 0 unless the schedule ends after a duration; setting it makes it end so.
ScheduleEnd<unsigned int> scheduleDuration(const Vesk::Schedule *schedule);
void setScheduleDuration(Vesk::Schedule *schedule, const ScheduleEnd<unsigned int> &seconds);
// Event 6 with offset 0 unless the schedule ends at an astronomical time; setting it makes it end so.
ScheduleEnd<Vesk::Schedule::AstroTime> scheduleAstronomicalEnd(const Vesk::Schedule *schedule);
void setScheduleAstronomicalEnd(Vesk::Schedule *schedule, const ScheduleEnd<Vesk::Schedule::AstroTime> &end);
QDate scheduleUntilDate(const Vesk::Schedule *schedule);
void setScheduleUntilDate(Vesk::Schedule *schedule, const QDate &date);
// Setting it makes the schedule end at that time.
ScheduleEnd<QDateTime> scheduleEndTime(const Vesk::Schedule *schedule);
void setScheduleEndTime(Vesk::Schedule *schedule, const ScheduleEnd<QDateTime> &end);
unsigned int schedulePlaylist(const Vesk::Schedule *schedule);
void setSchedulePlaylist(Vesk::Schedule *schedule, unsigned int playlistId);

LocationData previewLocation(const Vesk::ScheduleViewState *state);
void setPreviewLocation(Vesk::ScheduleViewState *state, const LocationData &location);

} // namespace PropertyAccess
