#pragma once

#include "commands/archivecommand.h"

// Shows a playlist on another panorama (or none, -1): the media resources of its actions follow
// the panorama's content instances. Each step exchanges the held panorama id with the playlist's.
class SetPlaylistPanoramaCommand : public ArchiveCommand
{
public:
    SetPlaylistPanoramaCommand(qint32 playlistId, qint32 panoramaId, QUndoCommand *parent = nullptr);
    ~SetPlaylistPanoramaCommand() override;

    // A playlist that is there and a panorama that is there (or none) other than its own;
    // refused without a message.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    void exchange();

    qint32 m_playlistId;
    qint32 m_panoramaId;
};
