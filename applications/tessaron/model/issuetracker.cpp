/*
 * Finds the problems of media clips, playlists and schedules and records them as translated lines
 * per object. check() chooses the rules by the tag's array and hands the result to setIssues(),
 * even when the list is empty; rescanObjects() runs check() over whole arrays. The rule methods
 * look the object up afresh and return an empty list when it no longer exists, so a deleted object
 * is recorded without issues.
 */
#include "model/issuetracker.h"

#include "model/displaynames.h"
#include "model/mediaclip.h"
#include "model/playlist.h"
#include "model/playlistbuilderinterface.h"
#include "model/resourcemanager.h"
#include "model/schedule.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/objectaccess.h"
#include "archive/objectiterator.h"

#include <QFileInfo>

namespace Vesk {

IssueTracker::IssueTracker() = default;

IssueTracker::~IssueTracker() = default;

void IssueTracker::check(const Archive::ObjectTag &tag)
{
    QStringList issues;
    switch (tag.arrayId) {
    case ShowArray::MediaClip:
        issues = mediaClipIssues(tag.objectId);
        break;
    case ShowArray::Playlist:
        issues = playlistIssues(tag.objectId);
        break;
    case ShowArray::Schedule:
        issues = scheduleIssues(tag.objectId);
        break;
    // Tags of other arrays return before setIssues(), so checking them records nothing.
    default:
        return;
    }
    IssueRecord record;
    record.issues = issues;
    setIssues(tag.arrayId, tag.objectId, record);
}

QStringList IssueTracker::mediaClipIssues(Archive::ObjectId id) const
{
    const Archive::ObjectPtr<MediaClip> clip = Archive::findObject(ShowArray::MediaClip, id);
    // A clip that names no resource, or that is not in use, is not reported, whether or not its
    // file exists.
    if (!clip || clip->resourceUuid().isNull() || !VeskOperations::isMediaClipUsed(qint32(id)))
        return {};
    const Archive::ObjectPtr<ResourceManager> store =
        Archive::findObject(ShowArray::UsageTracker, FixedObject::ResourceManager);
    // A missing store gives an empty name, which is reported in the same way as a file that is
    // gone from disk.
    const QString fileName = store ? store->fileName(clip->resourceUuid()) : QString();
    if (!fileName.isEmpty() && QFileInfo::exists(fileName))
        return {};
    return {tr("Source media not found")};
}

QStringList IssueTracker::playlistIssues(Archive::ObjectId id) const
{
    const Archive::ObjectPtr<Playlist> playlist = Archive::findObject(ShowArray::Playlist, id);
    if (!playlist)
        return {};
    QStringList issues;
    if (playlist->panoramaId() == Archive::NoObject)
        issues << tr("Not assigned to a panorama");
    // Without a builder instance only the panorama rule applies.
    if (const PlaylistBuilderInterface *builder = PlaylistBuilderInterface::instance()) {
        for (const PlaylistBuilderInterface::BuildFailure &failure : builder->buildFailures()) {
            if (failure.playlistId != id)
                continue;
            // One line per clip and reason, however many controllers share it.
            const QString issue = tr("Cannot prepare \"%1\" for the controllers: %2")
                                      .arg(mediaClipName(failure.clipId), failure.reason);
            if (!issues.contains(issue))
                issues << issue;
        }
    }
    return issues;
}

QStringList IssueTracker::scheduleIssues(Archive::ObjectId id) const
{
    const Archive::ObjectPtr<Schedule> schedule = Archive::findObject(ShowArray::Schedule, id);
    if (!schedule)
        return {};
    // The rules are independent of each other, so one schedule can give up to three lines.
    QStringList issues;
    // The end of the first occurrence is invalid unless it is after the start.
    if (!schedule->endDateTime().isValid())
        issues << tr("A schedule item has no duration.");
    if (!schedule->recurrence().isValid())
        issues << tr("A schedule has invalid recurrence settings.");
    if (schedule->playlistId() == Archive::NoObject)
        issues << tr("A schedule item has no playlist set.");
    return issues;
}

// Each object goes through check() with database 0 in its tag. The playlist array is not walked
// here, so a rescan does not refresh the playlists' records.
void IssueTracker::rescanObjects()
{
    for (const Archive::ArrayId array : {ShowArray::Schedule, ShowArray::MediaClip}) {
        Archive::ObjectIterator objects = Archive::objectIterator(array);
        while (objects.next())
            check(Archive::ObjectTag(0, array, objects.current()->objectId()));
    }
}

// Schedules share one fixed name, and tags of the arrays that check() ignores get a null string.
QString IssueTracker::objectName(const Archive::ObjectTag &tag) const
{
    switch (tag.arrayId) {
    case ShowArray::MediaClip:
        return mediaClipName(qint32(tag.objectId));
    case ShowArray::Playlist:
        return playlistName(qint32(tag.objectId));
    case ShowArray::Schedule:
        return tr("Schedule");
    default:
        return QString();
    }
}

} // namespace Vesk
