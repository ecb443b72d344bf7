#include "propertyaccess.h"

#include "objectfolder.h"
#include "panorama.h"
#include "scheduleviewstate.h"

namespace PropertyAccess {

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
void setPlaylistColour(Vesk::Playlist *playlist, unsigned int colour) { playlist->setColour(quint8(colour)); }
int playlistFade(const Vesk::Playlist *playlist) { return playlist->fade(); }
void setPlaylistFade(Vesk::Playlist *playlist, int milliseconds) { playlist->setFade(milliseconds); }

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

unsigned int scheduleDuration(const Vesk::Schedule *schedule)
{
    return schedule->endMode() == Vesk::Schedule::Duration ? schedule->durationSeconds() : 0;
}
void setScheduleDuration(Vesk::Schedule *schedule, unsigned int seconds)
{
    schedule->setDurationSeconds(seconds);
    schedule->setFixedEnd(QDateTime());
    schedule->setEndMode(Vesk::Schedule::Duration);
}
Vesk::Schedule::AstroTime scheduleAstronomicalEnd(const Vesk::Schedule *schedule)
{
    if (schedule->endMode() == Vesk::Schedule::AstronomicalEnd)
        return schedule->end();
    Vesk::Schedule::AstroTime none;
    none.event = Vesk::Schedule::ClockTime;
    none.offsetMinutes = 0;
    return none;
}
void setScheduleAstronomicalEnd(Vesk::Schedule *schedule, Vesk::Schedule::AstroTime end)
{
    schedule->setEnd(end);
    schedule->setFixedEnd(QDateTime());
    schedule->setEndMode(Vesk::Schedule::AstronomicalEnd);
}
QDate scheduleUntilDate(const Vesk::Schedule *schedule) { return schedule->untilDate(); }
void setScheduleUntilDate(Vesk::Schedule *schedule, const QDate &date) { schedule->setUntilDate(date); }
QDateTime scheduleEndTime(const Vesk::Schedule *schedule) { return schedule->fixedEnd(); }
void setScheduleEndTime(Vesk::Schedule *schedule, const QDateTime &end)
{
    schedule->setFixedEnd(end);
    schedule->setEndMode(Vesk::Schedule::FixedEnd);
}
unsigned int schedulePlaylist(const Vesk::Schedule *schedule) { return schedule->playlistId(); }
void setSchedulePlaylist(Vesk::Schedule *schedule, unsigned int playlistId) { schedule->setPlaylistId(playlistId); }

LocationData previewLocation(const Vesk::ScheduleViewState *state) { return state->locationData(); }
void setPreviewLocation(Vesk::ScheduleViewState *state, const LocationData &location)
{
    state->setLocationData(location);
}

} // namespace PropertyAccess
