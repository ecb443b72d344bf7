/*
 * Creates new folders and clips from a copied record on the first run and keeps one undo data
 * object for each, so that later runs restore those instead of creating more. The recursive paste
 * fills the folder list with parents ahead of their children, and both undo and redo rely on that
 * order.
 */
#include "commands/pastemediaclipcommand.h"

#include "commands/mediacommandevent.h"
#include "commands/mediacommandoperations.h"
#include "model/capacitychecks.h"
#include "model/folderoperations.h"
#include "model/mediaclip.h"
#include "model/mediaclipoperations.h"
#include "model/mediaclipundodata.h"
#include "model/objectfolderundodata.h"

#include <QCoreApplication>

namespace {

// Adds to the counters, so the caller starts them at 0. The outermost record is not counted as a
// folder, since only its contents are pasted: one clip beside a folder of two clips gives 1 folder
// and 3 clips.
void countRecord(const MediaClipFolderRecord &record, int &folders, int &clips)
{
    clips += int(record.clips.size());
    for (const MediaClipFolderRecord &folder : record.folders) {
        ++folders;
        countRecord(folder, folders, clips);
    }
}

} // namespace

PasteMediaClipCommand::PasteMediaClipCommand(const MediaClipFolderRecord &record, qint32 targetFolderId,
                                             qint32 position, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("MediaCommands", "Paste Media Clip"), parent),
      m_record(record), m_targetId(targetFolderId), m_position(position)
{
}

PasteMediaClipCommand::~PasteMediaClipCommand() = default;

bool PasteMediaClipCommand::canExecute() const
{
    int folders = 0;
    int clips = 0;
    countRecord(m_record, folders, clips);
    if (folders == 0 && clips == 0)
        return false;
    return VeskOperations::checkFolderCapacity(folders) && VeskOperations::checkMediaCapacity(clips);
}

void PasteMediaClipCommand::doRedo()
{
    // Only the first run may call paste, because it appends to m_folders and m_clips; running it
    // again would list a second set of items.
    if (state() == NeverExecuted) {
        paste(m_record, m_targetId, m_position);
        return;
    }
    // Creation order brings each parent back before its children, and all folders before the clips
    // that go into them. The clips then return in the reverse of the order in which undo removes
    // them.
    for (const auto &folder : m_folders)
        folder->restore();
    for (auto it = m_clips.rbegin(); it != m_clips.rend(); ++it)
        (*it)->restore();
}

void PasteMediaClipCommand::doUndo()
{
    for (const auto &clip : m_clips)
        clip->remove();
    // Children before their parents.
    for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it)
        (*it)->remove();
}

void PasteMediaClipCommand::paste(const MediaClipFolderRecord &record, qint32 folderId, qint32 position)
{
    for (const MediaClipFolderRecord &folder : record.folders) {
        auto created = std::make_unique<VeskOperations::ObjectFolderUndoData>();
        created->parentId = folderId;
        created->position = position;
        VeskOperations::createFolder(folder.name, *created);
        // Keeps the copied order among the top-level folders: two folders pasted at 2 land at 2
        // and 3. A position of -1 stays as it is, so each folder is appended.
        if (position >= 0)
            ++position;
        // Read before the move, which leaves created empty. Storing the folder before the
        // recursion is what puts parents first in m_folders.
        const qint32 newFolderId = created->folderId;
        m_folders.push_back(std::move(created));
        paste(folder, newFolderId, -1);
    }
    for (const MediaClipRecord &clip : record.clips) {
        auto created = std::make_unique<VeskOperations::MediaClipUndoData>(folderId, -1);
        // A clip without a media file has only its name to copy.
        if (clip.mediaPath.isEmpty())
            VeskOperations::addMediaClip([&](MediaClip &made) { made.setName(clip.name); }, *created);
        else
            VeskOperations::createMediaClip(clip.mediaPath, clip.name, *created);
        m_clips.push_back(std::move(created));
    }
}

void PasteMediaClipCommand::afterSuccess()
{
    postOnFirstExecution(new VeskOperations::MediaCommandEvent(MediaCommandOperations::noClips()));
}
