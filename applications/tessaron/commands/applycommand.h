#pragma once

#include "commands/archivecommand.h"

#include "model/playlist.h"
#include "model/schedule.h"

#include "archive/objectptr.h"

#include <limits>
#include <memory>


// Writes the working copies of an editor dialog into the location as one step of the main
// stack: an existing playlist or schedule is swapped with its stored version (so undo swaps
// back), a new one is added on the first redo and afterwards taken out and put back under the
// same id (and, for a playlist, the same directory key). Usage tables follow every step. The
// real ids of new objects go back to the dialog through the shared NewIds record.
class ApplyCommand : public ArchiveCommand
{
public:
    // The id that marks an object existing only as a dialog's working copy.
    static constexpr Archive::ObjectId NewObject = Archive::ObjectId(-8);

    struct NewIds
    {
        // -1: the object exists in the location; -8: it is new; after the first execution
        // the new object's real id.
        qint32 playlistId = -1;
        qint32 scheduleId = -1;
        // Whether the last execution succeeded.
        bool succeeded = false;
    };

    explicit ApplyCommand(std::shared_ptr<NewIds> newIds);
    ~ApplyCommand() override;

    // Takes a copy of the working copy (keeping its version), so later dialog edits stay
    // out of the command.
    void setPlaylist(Archive::ObjectId id, const Archive::ObjectPtr<Vesk::Playlist> &workingCopy);
    void setSchedule(Archive::ObjectId id, const Archive::ObjectPtr<Vesk::Schedule> &workingCopy);

    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;
    void afterSuccess() override;
    void onFailure() override;
    void afterExecute() override;

private:
    void redoPlaylist();
    void redoSchedule();
    void swapPlaylist();
    void swapSchedule();

    Archive::ObjectId m_playlistId = Archive::NoObject;
    double m_playlistKey = std::numeric_limits<double>::infinity();
    Archive::ObjectPtr<Vesk::Playlist> m_heldPlaylist;
    Archive::ObjectPtr<Vesk::Playlist> m_incomingPlaylist;
    bool m_newPlaylist = false;
    Archive::ObjectId m_scheduleId = Archive::NoObject;
    Archive::ObjectPtr<Vesk::Schedule> m_heldSchedule;
    Archive::ObjectPtr<Vesk::Schedule> m_incomingSchedule;
    bool m_newSchedule = false;
    std::shared_ptr<NewIds> m_newIds;
};
