#pragma once

#include "model/abstractissuetracker.h"

namespace Vesk {

// The show location's issue tracker: media clips a playlist plays whose source file is gone,
// playlists without a panorama or with media the playlist builder could not prepare, and
// schedule items without duration, with invalid recurrence or without playlist. A rescan checks
// schedules and clips; playlists are checked when they change, and when the sync dialog asks once
// the builder is done. The shell forwards the location's array changes and gives it the action and list.
class IssueTracker : public AbstractIssueTracker
{
    Q_OBJECT

public:
    IssueTracker();
    ~IssueTracker() override;

protected:
    void check(const Archive::ObjectTag &tag) override;
    void rescanObjects() override;
    QString objectName(const Archive::ObjectTag &tag) const override;

private:
    QStringList mediaClipIssues(Archive::ObjectId id) const;
    QStringList playlistIssues(Archive::ObjectId id) const;
    QStringList scheduleIssues(Archive::ObjectId id) const;
};

} // namespace Vesk
