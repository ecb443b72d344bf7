#pragma once

#include "commands/archivecommand.h"
#include "media/mediaclipfolderrecord.h"

#include <vector>

// Moves the folders and clips of a dragged selection from the folder that holds them into
// another folder. Redo and undo are the same exchange of source and target.
class MoveMediaClipCommand : public ArchiveCommand
{
public:
    MoveMediaClipCommand(const MediaClipFolderRecord &record, qint32 targetFolderId, QUndoCommand *parent = nullptr);
    ~MoveMediaClipCommand() override;

    // Refused without a message unless everything moved exists in one folder and the target
    // is another existing folder outside the moved ones.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;
    void afterSuccess() override;

private:
    void exchange();

    MediaClipFolderRecord m_record;
    // Found by canExecute.
    mutable qint32 m_sourceId = -1;
    qint32 m_targetId;
    // Where each folder and clip goes in the next exchange's target.
    std::vector<qint32> m_folderPlaces;
    std::vector<qint32> m_clipPlaces;
};
