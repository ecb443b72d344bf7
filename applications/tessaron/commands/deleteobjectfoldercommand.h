#pragma once

#include "commands/archivecommand.h"

#include "archive/objecttag.h"
#include "utils/bitvector.h"

#include <QList>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace VeskOperations {
class MediaClipUndoData;
struct MediaResourceUndoData;
struct ObjectFolderUndoData;
} // namespace VeskOperations

// Deletes a selection of the media library: folders with everything below them, and clips.
// The media play actions that played a deleted clip are left without a clip (and no longer
// count as its users); undo gives the clips back to them.
class DeleteObjectFolderCommand : public ArchiveCommand
{
public:
    explicit DeleteObjectFolderCommand(const std::set<Archive::ObjectTag> &tags, QUndoCommand *parent = nullptr);
    ~DeleteObjectFolderCommand() override;

    // False when nothing was collected; asks first when a playlist plays a collected clip.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;
    void afterSuccess() override;

private:
    void collectFolder(qint32 folderId);
    void collectClip(qint32 clipId);
    void exchangeActionClips();

    bool m_inUse = false;
    // Descendants before their ancestors.
    QList<qint32> m_folderOrder;
    std::map<qint32, std::unique_ptr<VeskOperations::ObjectFolderUndoData>> m_folders;
    std::map<Archive::ObjectTag, std::unique_ptr<VeskOperations::MediaClipUndoData>> m_clips;
    // What the last redo took out; each redo collects them again by their clips.
    std::vector<VeskOperations::MediaResourceUndoData> m_resources;
    bitvector m_deletedClips;
    // Per playlist: play action id -> the clip it holds while the command is not in effect.
    std::map<qint32, std::map<quint32, qint32>> m_actions;
};
