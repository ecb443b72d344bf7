/*
 * Moves clips and subfolders from one common folder to another as a single undoable step.
 * canExecute works out the source folder and checks each item against it, so it must run before
 * the first exchange, which relies on m_sourceId. Each exchange swaps source and target and keeps
 * the places the items left, so the same code serves redo and undo.
 */
#include "commands/movemediaclipcommand.h"

#include "commands/mediacommandevent.h"
#include "commands/mediacommandoperations.h"
#include "lx_objects/objectfolder.h"
#include "model/locationedits.h"
#include "model/mediaclip.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

namespace {

Archive::ObjectPtr<ObjectFolder> findFolder(qint32 folderId)
{
    return Archive::findObject(Vesk::ShowArray::ObjectFolder, Archive::ObjectId(folderId), 0);
}

Archive::ObjectTag clipTag(qint32 clipId)
{
    return Archive::ObjectTag(0, Vesk::ShowArray::MediaClip, Archive::ObjectId(clipId));
}

} // namespace

MoveMediaClipCommand::MoveMediaClipCommand(const MediaClipFolderRecord &record, qint32 targetFolderId,
                                           QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("MediaCommands", "Move Media Clip"), parent),
      m_record(record), m_targetId(targetFolderId)
{
}

MoveMediaClipCommand::~MoveMediaClipCommand() = default;

bool MoveMediaClipCommand::canExecute() const
{
    // The first clip decides the source, and the first folder does so only when there are no
    // clips. An empty record is refused, as is a first folder that no longer exists, through the
    // -1.
    if (!m_record.clips.empty()) {
        m_sourceId = VeskOperations::folderOfObject(m_record.clips.front().id);
    } else if (!m_record.folders.empty()) {
        const Archive::ObjectPtr<ObjectFolder> first = findFolder(m_record.folders.front().id);
        m_sourceId = first ? first->parent() : -1;
    } else {
        return false;
    }
    if (m_sourceId < 0 || m_targetId == m_sourceId)
        return false;
    const Archive::ObjectPtr<ObjectFolder> source = findFolder(m_sourceId);
    if (!source || !findFolder(m_targetId))
        return false;
    // Everything must sit in the source folder, and no folder may go into itself.
    for (const MediaClipRecord &clip : m_record.clips) {
        // Membership is stored on both sides, in the folder's list and with the clip. Both must
        // name the source, because exchange changes both.
        if (!source->objects().contains(clipTag(clip.id))
            || VeskOperations::folderOfObject(clip.id) != m_sourceId)
            return false;
    }
    for (const MediaClipFolderRecord &folder : m_record.folders) {
        const Archive::ObjectPtr<ObjectFolder> moved = findFolder(folder.id);
        // A folder moved below itself would close the tree into a ring: with folder 8 inside
        // folder 5, moving 5 into 8 is refused.
        if (!moved || moved->parent() != m_sourceId || !source->subfolders().contains(folder.id)
            || folder.id == m_targetId
            || isFolderWithin(qint32(Vesk::ShowArray::ObjectFolder), folder.id, m_targetId))
            return false;
    }
    return true;
}

void MoveMediaClipCommand::doRedo()
{
    exchange();
}

void MoveMediaClipCommand::doUndo()
{
    exchange();
}

void MoveMediaClipCommand::exchange()
{
    using VeskOperations::Internal::editFolder;
    // Items leave in record order and enter in reverse at the places they had, so that the
    // next exchange puts them back exactly; the first time they are appended in record order.
    const int folderCount = int(m_record.folders.size());
    const int clipCount = int(m_record.clips.size());
    std::vector<qint32> folderPlaces(size_t(folderCount), -1);
    std::vector<qint32> clipPlaces(size_t(clipCount), -1);
    ObjectFolder &source = editFolder(m_sourceId);
    // Each place is the index at the moment of removal, after earlier items have gone. Taking B
    // and C out of A B C D gives 1 and 1; putting them back in reverse, C at 1 and then B at 1,
    // yields A B C D again.
    for (int i = 0; i < folderCount; ++i)
        folderPlaces[size_t(i)] = source.removeSubfolder(m_record.folders.at(size_t(i)).id);
    for (int i = 0; i < clipCount; ++i)
        clipPlaces[size_t(i)] = source.removeObject(clipTag(m_record.clips.at(size_t(i)).id));
    ObjectFolder &target = editFolder(m_targetId);
    if (m_folderPlaces.empty() && m_clipPlaces.empty()) {
        for (int i = 0; i < folderCount; ++i)
            m_folderPlaces.push_back(target.subfolders().size() + i);
        for (int i = 0; i < clipCount; ++i)
            m_clipPlaces.push_back(target.objects().size() + i);
    }
    for (int i = folderCount - 1; i >= 0; --i)
        target.insertSubfolder(m_record.folders.at(size_t(i)).id, quint32(m_folderPlaces[size_t(i)]));
    for (int i = clipCount - 1; i >= 0; --i)
        target.insertObject(clipTag(m_record.clips.at(size_t(i)).id), quint32(m_clipPlaces[size_t(i)]));
    // The lists above hold only one side of the link; the parent of each folder and the recorded
    // folder of each clip have to follow, or canExecute's checks would no longer agree.
    for (const MediaClipFolderRecord &folder : m_record.folders)
        editFolder(folder.id).setParent(m_targetId);
    for (const MediaClipRecord &clip : m_record.clips)
        VeskOperations::setFolderOfObject(clip.id, m_targetId);
    // The places just left in the source serve the way back. At least one of the vectors is now
    // filled, as canExecute refuses an empty record, so the first-time branch is not entered
    // again.
    m_folderPlaces = std::move(folderPlaces);
    m_clipPlaces = std::move(clipPlaces);
    // Must come last, since the steps above still need the old roles; the next exchange then runs
    // in the opposite direction.
    std::swap(m_sourceId, m_targetId);
}

void MoveMediaClipCommand::afterSuccess()
{
    // The set is empty because a move changes where clips belong and not the clips themselves.
    postOnFirstExecution(new VeskOperations::MediaCommandEvent(MediaCommandOperations::noClips()));
}
