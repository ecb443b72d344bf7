/*
 * Deletes folders and clips of the media library and detaches the play actions that used the
 * clips. The constructor walks the selection into records, so later steps work from those and not
 * from the tree. A redo removes clips, then folders, then media resources, and finally swaps clip
 * ids in the actions; an undo restores folders, clips and resources before the same swap gives the
 * actions their clips again. The first redo also fixes the list of affected actions, which later
 * runs reuse.
 */
#include "commands/deleteobjectfoldercommand.h"

#include "commands/mediacommandevent.h"
#include "commands/mediacommandoperations.h"
#include "lx_objects/objectfolder.h"
#include "model/folderoperations.h"
#include "model/mediaclipundodata.h"
#include "model/mediaclipusage.h"
#include "model/mediaplayaction.h"
#include "model/mediaresourceundodata.h"
#include "model/mediaresourceusage.h"
#include "model/objectfolderundodata.h"
#include "model/playlist.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"
#include "utils/messageprompt.h"

#include "archive/editing.h"
#include "archive/objectaccess.h"

#include <QCoreApplication>

namespace {

template <typename T>
Archive::ObjectPtr<T> usageTable(Archive::ObjectId id)
{
    return Archive::findObjectInContext(Vesk::ShowArray::UsageTracker, id, 0);
}

} // namespace

DeleteObjectFolderCommand::DeleteObjectFolderCommand(const std::set<Archive::ObjectTag> &tags, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("MediaCommands", "Delete Folder"), parent),
      m_deletedClips(MediaCommandOperations::noClips())
{
    for (const Archive::ObjectTag &tag : tags) {
        if (tag.databaseId != 0)
            continue;
        if (tag.arrayId == Vesk::ShowArray::ObjectFolder)
            collectFolder(qint32(tag.objectId));
        else if (tag.arrayId == Vesk::ShowArray::MediaClip)
            collectClip(qint32(tag.objectId));
    }
}

DeleteObjectFolderCommand::~DeleteObjectFolderCommand() = default;

// Recurses through the subfolders and adds the clips of each folder on the way. The folder is
// recorded before the descent, so meeting it again, for instance because it was selected along
// with its parent, ends at the first check.
void DeleteObjectFolderCommand::collectFolder(qint32 folderId)
{
    if (m_folders.count(folderId))
        return;
    const Archive::ObjectPtr<ObjectFolder> folder =
        Archive::findObject(Vesk::ShowArray::ObjectFolder, Archive::ObjectId(folderId), 0);
    // The library's root stays whatever is selected.
    if (!folder || folder->parent() < 0)
        return;
    auto record = std::make_unique<VeskOperations::ObjectFolderUndoData>();
    record->folderId = folderId;
    record->parentId = folder->parent();
    m_folders.emplace(folderId, std::move(record));
    VeskOperations::insertFolderOrdered(m_folderOrder, folderId);
    for (const qint32 subfolder : folder->subfolders())
        collectFolder(subfolder);
    for (const Archive::ObjectTag &tag : folder->objects()) {
        if (tag.arrayId == Vesk::ShowArray::MediaClip)
            collectClip(qint32(tag.objectId));
    }
}

// A clip selected itself and also found in a selected folder gets one record. Its use is noted
// here once, so canExecute() asks on the strength of what was true at construction.
void DeleteObjectFolderCommand::collectClip(qint32 clipId)
{
    const Archive::ObjectTag tag(0, Vesk::ShowArray::MediaClip, Archive::ObjectId(clipId));
    if (m_clips.count(tag) || !Archive::findObject(Vesk::ShowArray::MediaClip, tag.objectId, 0))
        return;
    m_clips.emplace(tag, std::make_unique<VeskOperations::MediaClipUndoData>(tag.objectId));
    if (VeskOperations::isMediaClipUsed(clipId))
        m_inUse = true;
}

bool DeleteObjectFolderCommand::canExecute() const
{
    if (m_folders.empty() && m_clips.empty())
        return false;
    if (!m_inUse)
        return true;
    return MessagePrompt::question(
               nullptr, QCoreApplication::translate("MediaCommands", "Items are in use"),
               QCoreApplication::translate("MediaCommands", "Some of the selected items are used in this location."),
               QCoreApplication::translate("MediaCommands", "Do you wish to delete these items?"),
               MessagePrompt::Ok | MessagePrompt::Cancel, MessagePrompt::Ok)
           == MessagePrompt::Ok;
}

void DeleteObjectFolderCommand::doRedo()
{
    const bool first = state() == NeverExecuted;
    // Other commands undone and redone since make a playlist's resources again under new ids:
    // the resources are collected by their clips every time.
    m_resources.clear();
    const auto resourceUsage = usageTable<Vesk::MediaResourceUsage>(Vesk::FixedObject::MediaResourceUsage);
    for (const auto &[tag, clip] : m_clips) {
        clip->remove();
        if (resourceUsage) {
            for (const qint32 resourceId : resourceUsage->idsForClip(qint32(tag.objectId)))
                m_resources.push_back(VeskOperations::MediaResourceUndoData{resourceId, {}});
        }
        if (!first)
            continue;
        // Ids can lie beyond the set's size: for clip 9 in a set of 5 it grows to 10 before the
        // bit is set.
        if (tag.objectId >= m_deletedClips.size())
            m_deletedClips.resize(tag.objectId + 1);
        m_deletedClips.set(tag.objectId);
    }
    // Subfolders come first in this order, so a folder is removed after the folders below it.
    for (const qint32 folderId : m_folderOrder)
        m_folders.at(folderId)->remove();
    for (VeskOperations::MediaResourceUndoData &resource : m_resources)
        resource.remove();
    if (first) {
        // The usage table narrows the scan to playlists that play a deleted clip, and the set
        // keeps a playlist that plays several of them from being visited twice.
        const auto clipUsage = usageTable<Vesk::MediaClipUsage>(Vesk::FixedObject::MediaClipUsage);
        std::set<qint32> playlists;
        for (const auto &entry : m_clips) {
            if (clipUsage) {
                for (const auto &[playlistId, count] : clipUsage->playlistsOfClip(qint32(entry.first.objectId)))
                    playlists.insert(playlistId);
            }
        }
        for (const qint32 playlistId : playlists) {
            const Archive::ObjectPtr<Vesk::Playlist> playlist =
                Archive::findObject(Vesk::ShowArray::Playlist, Archive::ObjectId(playlistId), 0);
            if (!playlist)
                continue;
            std::map<quint32, qint32> &actions = m_actions[playlistId];
            for (const qint32 section : {Vesk::Playlist::Start, Vesk::Playlist::Main, Vesk::Playlist::End}) {
                for (const quint32 actionId : playlist->actionIds(section)) {
                    const auto *media = dynamic_cast<const Vesk::MediaPlayAction *>(playlist->action(actionId).get());
                    // The pair starts at -1, the value the action is to receive; the swap below
                    // then puts the real clip id in its place.
                    if (media && m_deletedClips.test(media->mediaClipId()))
                        actions.emplace(actionId, -1);
                }
            }
        }
    }
    exchangeActionClips();
}

// Folders return parents first, the reverse of the removal, and the actions get their clips only
// once those are back.
void DeleteObjectFolderCommand::doUndo()
{
    for (auto it = m_folderOrder.crbegin(); it != m_folderOrder.crend(); ++it)
        m_folders.at(*it)->restore();
    for (auto it = m_clips.rbegin(); it != m_clips.rend(); ++it)
        it->second->restore();
    for (auto it = m_resources.rbegin(); it != m_resources.rend(); ++it)
        it->restore();
    exchangeActionClips();
}

// Swaps each recorded clip id with the one its action holds, which makes one method serve redo and
// undo. For an action playing clip 12 the pair holds -1 before the redo; afterwards the action
// holds -1 and the pair 12, and the undo turns that round.
void DeleteObjectFolderCommand::exchangeActionClips()
{
    for (auto &[playlistId, actions] : m_actions) {
        if (!Archive::findObjectInContext(Vesk::ShowArray::Playlist, Archive::ObjectId(playlistId), 0))
            continue;
        const Archive::ObjectPtr<Vesk::Playlist> playlist =
            Archive::editObject(Vesk::ShowArray::Playlist, Archive::ObjectId(playlistId), 0);
        Vesk::MediaClipUsage &usage = VeskOperations::editMediaClipUsage();
        for (auto &[actionId, clipId] : actions) {
            // An action that is gone or no longer plays media keeps its pair unchanged.
            if (!playlist->hasAction(actionId))
                continue;
            auto *media = dynamic_cast<Vesk::MediaPlayAction *>(playlist->action(actionId).get());
            if (!media)
                continue;
            const qint32 held = qint32(media->mediaClipId());
            media->setMediaClipId(Archive::ObjectId(clipId));
            // The pair counts stay true to the actions, so a reused clip id never looks used.
            if (held >= 0)
                VeskOperations::countUsage(usage, playlistId, held, false);
            if (clipId >= 0)
                VeskOperations::countUsage(usage, playlistId, clipId, true);
            clipId = held;
        }
    }
}

void DeleteObjectFolderCommand::afterSuccess()
{
    // The clip set was filled by the first redo. DialogUndoController::relayMediaCommand() takes
    // such an event and pushes a command for the same clips on the dialog's own stack.
    postOnFirstExecution(new VeskOperations::MediaCommandEvent(m_deletedClips));
}
