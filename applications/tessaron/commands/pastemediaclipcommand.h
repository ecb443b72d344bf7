#pragma once

#include "commands/archivecommand.h"
#include "media/mediaclipfolderrecord.h"

#include <memory>
#include <vector>

namespace VeskOperations {
class MediaClipUndoData;
struct ObjectFolderUndoData;
} // namespace VeskOperations

// Pastes copied folders (with their subtrees) and clips into a folder: new folders and new
// clips with the copied names and media files. The top-level folders go in at the position
// given (-1: appended), everything else at the end.
class PasteMediaClipCommand : public ArchiveCommand
{
public:
    PasteMediaClipCommand(const MediaClipFolderRecord &record, qint32 targetFolderId, qint32 position,
                          QUndoCommand *parent = nullptr);
    ~PasteMediaClipCommand() override;

    // Folder and then media capacity for everything the record holds; false for an empty one.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;
    void afterSuccess() override;

private:
    void paste(const MediaClipFolderRecord &record, qint32 folderId, qint32 position);

    MediaClipFolderRecord m_record;
    qint32 m_targetId;
    qint32 m_position;
    std::vector<std::unique_ptr<VeskOperations::ObjectFolderUndoData>> m_folders;
    std::vector<std::unique_ptr<VeskOperations::MediaClipUndoData>> m_clips;
};
