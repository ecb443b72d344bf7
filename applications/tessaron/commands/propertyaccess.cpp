/*
 * Offers object properties as pairs of free functions, most of which forward to a single member
 * call. The functions for the end of a schedule do more, because setting one end value also
 * changes the end mode and can clear the fixed end. Their getters therefore return the value
 * together with a ScheduleEndState, a snapshot of all four end fields. A setter that is given such
 * a snapshot restores it and ignores the value; given a plain value, it switches the schedule to
 * that kind of end.
 */
#include "commands/propertyaccess.h"

#include "lx_objects/objectfolder.h"
#include "model/panorama.h"
#include "model/scheduleviewstate.h"

namespace PropertyAccess {

// Like the other functions here, this uses the pointer without a null test, so the caller must
// pass an existing object.
QString folderName(const ObjectFolder *folder) { return folder->name(); }
void setFolderName(ObjectFolder *folder, const QString &name) { folder->setName(name); }

QString panoramaName(const Vesk::Panorama *panorama) { return panorama->name(); }
void setPanoramaName(Vesk::Panorama *panorama, const QString &name) { panorama->setName(name); }

unsigned int playlistBackgroundColour(const Vesk::Playlist *playlist) { return playlist->buttonBackgroundColour(); }
void setPlaylistBackgroundColour(Vesk::Playlist *playlist, unsigned int argb)
{
    playlist->setButtonBackgroundColour(argb);
}
unsigned int playlistTextColour(const Vesk::Playlist *playlist) { return playlist->buttonTextColour(); }
void setPlaylistTextColour(Vesk::Playlist *playlist, unsigned int argb) { playlist->setButtonTextColour(argb); }
bool playlistLoop(const Vesk::Playlist *playlist) { return playlist->isLooping(); }
void setPlaylistLoop(Vesk::Playlist *playlist, bool on) { playlist->setLoop(on); }
bool playlistShownOnOverride(const Vesk::Playlist *playlist) { return playlist->isShownOnOverride(); }
void setPlaylistShownOnOverride(Vesk::Playlist *playlist, bool shown) { playlist->setShownOnOverride(shown); }
Vesk::Playlist::Priority playlistPriority(const Vesk::Playlist *playlist) { return playlist->priority(); }
void setPlaylistPriority(Vesk::Playlist *playlist, Vesk::Playlist::Priority priority)
{
    playlist->setPriority(priority);
}
unsigned int playlistColour(const Vesk::Playlist *playlist) { return playlist->colour(); }
// The cast keeps the low eight bits, so only 0 to 255 come back unchanged from playlistColour; 300
// would be stored as 44.
void setPlaylistColour(Vesk::Playlist *playlist, unsigned int colour) { playlist->setColour(quint8(colour)); }
int playlistFade(const Vesk::Playlist *playlist) { return playlist->fade(); }
void setPlaylistFade(Vesk::Playlist *playlist, int milliseconds) { playlist->setFade(milliseconds); }

// Column count, row count and grid spacing pass as unsigned char, so a wider number is already
// narrowed to 0 to 255 when the setter receives it.
unsigned char overrideColumnCount(const Vesk::OverrideProperties *properties) { return properties->columnCount(); }
void setOverrideColumnCount(Vesk::OverrideProperties *properties, unsigned char columns)
{
    properties->setColumnCount(columns);
}
unsigned char overrideGridSpacing(const Vesk::OverrideProperties *properties) { return properties->gridSpacing(); }
void setOverrideGridSpacing(Vesk::OverrideProperties *properties, unsigned char spacing)
{
    properties->setGridSpacing(spacing);
}
unsigned char overrideRowCount(const Vesk::OverrideProperties *properties) { return properties->rowCount(); }
void setOverrideRowCount(Vesk::OverrideProperties *properties, unsigned char rows) { properties->setRowCount(rows); }
unsigned int overrideBackgroundColour(const Vesk::OverrideProperties *properties)
{
    return properties->backgroundColour();
}
void setOverrideBackgroundColour(Vesk::OverrideProperties *properties, unsigned int argb)
{
    properties->setBackgroundColour(argb);
}
unsigned int overrideBackgroundTextColour(const Vesk::OverrideProperties *properties)
{
    return properties->backgroundTextColour();
}
void setOverrideBackgroundTextColour(Vesk::OverrideProperties *properties, unsigned int argb)
{
    properties->setBackgroundTextColour(argb);
}
unsigned int overrideFontSize(const Vesk::OverrideProperties *properties) { return properties->fontSize(); }
void setOverrideFontSize(Vesk::OverrideProperties *properties, unsigned int size) { properties->setFontSize(size); }
unsigned int overrideFooterFontSize(const Vesk::OverrideProperties *properties)
{
    return properties->footerFontSize();
}
void setOverrideFooterFontSize(Vesk::OverrideProperties *properties, unsigned int size)
{
    properties->setFooterFontSize(size);
}
Vesk::OverrideProperties::PlaylistSort overridePlaylistSort(const Vesk::OverrideProperties *properties)
{
    return properties->playlistSort();
}
void setOverridePlaylistSort(Vesk::OverrideProperties *properties, Vesk::OverrideProperties::PlaylistSort sort)
{
    properties->setPlaylistSort(sort);
}
bool overrideMasterStatusVisible(const Vesk::OverrideProperties *properties)
{
    return properties->isMasterStatusVisible();
}
void setOverrideMasterStatusVisible(Vesk::OverrideProperties *properties, bool visible)
{
    properties->setMasterStatusVisible(visible);
}

// Copies all four fields whatever the mode, so values the present mode does not use survive an
// undo too. The initialisers follow the declaration order of the struct, and reordering its
// members means reordering them here.
ScheduleEndState ScheduleEndState::of(const Vesk::Schedule *schedule)
{
    return ScheduleEndState{schedule->endMode(), schedule->fixedEnd(), schedule->durationSeconds(), schedule->end()};
}
// Writes every field without looking at the mode, which also brings back a fixed end that a setter
// had cleared.
void ScheduleEndState::restore(Vesk::Schedule *schedule) const
{
    schedule->setEndMode(mode);
    schedule->setFixedEnd(fixedEnd);
    schedule->setDurationSeconds(durationSeconds);
    schedule->setEnd(astronomical);
}
// Fields the mode does not use count as well: two schedules with the same fixed end but stored
// durations of 60 and 90 seconds are different.
bool ScheduleEndState::operator==(const ScheduleEndState &other) const
{
    return mode == other.mode && fixedEnd == other.fixedEnd && durationSeconds == other.durationSeconds
           && astronomical == other.astronomical;
}

// The value and the snapshot can differ on purpose. A schedule with a fixed end and a stored
// duration of 600 seconds reads as 0 here, while the snapshot keeps the 600 for undo.
ScheduleEnd<unsigned int> scheduleDuration(const Vesk::Schedule *schedule)
{
    return {schedule->endMode() == Vesk::Schedule::Duration ? schedule->durationSeconds() : 0,
            ScheduleEndState::of(schedule)};
}
void setScheduleDuration(Vesk::Schedule *schedule, const ScheduleEnd<unsigned int> &seconds)
{
    // Set when the argument was read by scheduleDuration, as on undo. Going on with the plain
    // value would turn a schedule that had a fixed end into one that ends after 0 seconds.
    if (seconds.whole)
        return seconds.whole->restore(schedule);
    schedule->setDurationSeconds(seconds.value);
    // scheduleEndTime returns the fixed end without checking the mode, so an old one left here
    // would still be read as the end time. The astronomical end can stay, because its getter does
    // check the mode.
    schedule->setFixedEnd(QDateTime());
    schedule->setEndMode(Vesk::Schedule::Duration);
}
ScheduleEnd<Vesk::Schedule::AstroTime> scheduleAstronomicalEnd(const Vesk::Schedule *schedule)
{
    // A default AstroTime is the clock-time event with offset 0.
    Vesk::Schedule::AstroTime end;
    // In any other mode the stored astronomical end is left out of the value, though the snapshot
    // below still holds it.
    if (schedule->endMode() == Vesk::Schedule::AstronomicalEnd)
        end = schedule->end();
    return {end, ScheduleEndState::of(schedule)};
}
void setScheduleAstronomicalEnd(Vesk::Schedule *schedule, const ScheduleEnd<Vesk::Schedule::AstroTime> &end)
{
    if (end.whole)
        return end.whole->restore(schedule);
    // Mirrors setScheduleDuration: the fixed end is cleared for the same reason, and the stored
    // duration stays, hidden by the mode test in scheduleDuration.
    schedule->setEnd(end.value);
    schedule->setFixedEnd(QDateTime());
    schedule->setEndMode(Vesk::Schedule::AstronomicalEnd);
}
QDate scheduleUntilDate(const Vesk::Schedule *schedule) { return schedule->untilDate(); }
void setScheduleUntilDate(Vesk::Schedule *schedule, const QDate &date) { schedule->setUntilDate(date); }
ScheduleEnd<QDateTime> scheduleEndTime(const Vesk::Schedule *schedule)
{
    // Needs no mode test as long as the setters for the other two kinds of end clear the fixed
    // end. A schedule changed by them reads as an invalid QDateTime here.
    return {schedule->fixedEnd(), ScheduleEndState::of(schedule)};
}
void setScheduleEndTime(Vesk::Schedule *schedule, const ScheduleEnd<QDateTime> &end)
{
    if (end.whole)
        return end.whole->restore(schedule);
    // The duration and the astronomical end keep their stored values; their getters report
    // defaults once the mode is FixedEnd.
    schedule->setFixedEnd(end.value);
    schedule->setEndMode(Vesk::Schedule::FixedEnd);
}
unsigned int schedulePlaylist(const Vesk::Schedule *schedule) { return schedule->playlistId(); }
void setSchedulePlaylist(Vesk::Schedule *schedule, unsigned int playlistId) { schedule->setPlaylistId(playlistId); }

// Returned by value, while the header only declares LocationData, so a caller needs the full
// definition of that type from elsewhere.
LocationData previewLocation(const Vesk::ScheduleViewState *state) { return state->locationData(); }
void setPreviewLocation(Vesk::ScheduleViewState *state, const LocationData &location)
{
    state->setLocationData(location);
}

} // namespace PropertyAccess
