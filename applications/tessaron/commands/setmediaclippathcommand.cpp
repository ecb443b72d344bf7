/*
 * Moves clips to other media files by trading references between the stored clips and the entries
 * held in m_relinks. The constructor puts in the first entry; canExecute() has to run before the
 * first redo, because it asks the user's questions and may let searchMissingClips() append further
 * entries. After that, exchange() serves both redo and undo, since each pass leaves the replaced
 * references in the entries for the next one. The checks only read the clips and the store;
 * editing starts in exchange().
 */
#include "commands/setmediaclippathcommand.h"

#include "commands/mediacommandevent.h"
#include "commands/mediacommandoperations.h"
#include "model/displaynames.h"
#include "model/mediaclip.h"
#include "model/mediaclipusage.h"
#include "model/mediaclipmodel.h"
#include "model/mediaresource.h"
#include "model/mediaresourceusage.h"
#include "model/resourcemanager.h"
#include "model/resourcereference.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"
#include "utils/messageprompt.h"

#include "archive/archive_exception.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

Archive::ObjectPtr<Vesk::ResourceManager> committedStore()
{
    return Archive::findObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
}

// Whether the file of the resource exists; false for a uuid the store does not know.
bool resourceFileExists(const Vesk::ResourceManager &store, const QUuid &uuid)
{
    const QString file = store.fileName(uuid);
    // isFile() is false for a folder, so a path that now names a folder counts as a missing file.
    return !file.isEmpty() && QFileInfo(file).isFile();
}

// Whether another clip of the media clip model is marked missing.
bool otherClipMissing(qint32 clipId)
{
    // Reads the model's missing flag, not the disk. The result only decides whether the search is
    // offered; searchMissingClips() tests the files itself.
    const MediaClipModel *model = MediaClipModel::instance();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (model->data(index, MediaClipModel::MediaMissingRole).toBool()
            && model->data(index, MediaClipModel::ObjectIdRole).toInt() != clipId)
            return true;
    }
    return false;
}

} // namespace

SetMediaClipPathCommand::SetMediaClipPathCommand(qint32 clipId, const QString &path, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("MediaCommands", "Set Media Clip Path"), parent)
{
    // The uuid starts null because only the path is known yet. This entry stays at the front,
    // where canExecute() and searchMissingClips() expect the clip the user chose.
    m_relinks.push_back({clipId, {QUuid(), path}});
}

SetMediaClipPathCommand::~SetMediaClipPathCommand() = default;

std::vector<qint32> SetMediaClipPathCommand::clipIds() const
{
    std::vector<qint32> ids;
    for (const Relink &relink : m_relinks)
        ids.push_back(relink.clipId);
    return ids;
}

QString SetMediaClipPathCommand::inUseQuestion(qint32 clipId)
{
    // What plays the clip is what the new file reaches: the user is told which playlists.
    QStringList names;
    const Archive::ObjectPtr<Vesk::MediaClipUsage> usage =
        Archive::findObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::MediaClipUsage, 0);
    if (usage) {
        // Playlists named Intro and Finale are listed as "Intro", "Finale" and lead to the plural
        // text below.
        for (const auto &[playlist, count] : usage->playlistsOfClip(clipId))
            names << QStringLiteral("\"%1\"").arg(Vesk::playlistName(playlist));
    }
    if (names.size() == 1)
        return QCoreApplication::translate("MediaCommands", "This clip is played by the playlist %1.\nDo you wish to continue?")
            .arg(names.first());
    return QCoreApplication::translate("MediaCommands", "This clip is played by the playlists %1.\nDo you wish to continue?")
        .arg(names.join(QStringLiteral(", ")));
}

bool SetMediaClipPathCommand::canExecute() const
{
    const Relink &first = m_relinks.front();
    const Archive::ObjectPtr<MediaClip> clip =
        Archive::findObject(Vesk::ShowArray::MediaClip, Archive::ObjectId(first.clipId), 0);
    const Archive::ObjectPtr<Vesk::ResourceManager> store = committedStore();
    if (!clip || !store)
        return false;
    // A file with the content the clip already has would change nothing, so it is refused before
    // any question appears.
    if (store->hasSameContent(clip->resourceUuid(), first.entry.path))
        return false;
    // Only a clip in use brings up this question, and every answer but Yes refuses the command.
    if (VeskOperations::isMediaClipUsed(first.clipId)
        && MessagePrompt::question(nullptr, QCoreApplication::translate("MediaCommands", "Items are in use"),
                                   inUseQuestion(first.clipId), QString(), MessagePrompt::Yes | MessagePrompt::No,
                                   MessagePrompt::No)
               != MessagePrompt::Yes)
        return false;
    // The search is offered only when this clip's old file is gone and another clip is missing
    // too. While the old file exists this is a plain replacement, and the model is not scanned.
    if (resourceFileExists(*store, clip->resourceUuid()) || !otherClipMissing(first.clipId))
        return true;
    // Yes appends the clips that are found, No goes on without searching, and Cancel drops the
    // whole command, the chosen clip's change included.
    const int answer = MessagePrompt::question(
        nullptr, text(), QCoreApplication::translate("MediaCommands", "There are other missing media clips."),
        QCoreApplication::translate("MediaCommands", "Do you want to search the same folder for other missing media clips?"),
        MessagePrompt::Yes | MessagePrompt::No | MessagePrompt::Cancel, MessagePrompt::Yes);
    if (answer == MessagePrompt::Cancel)
        return false;
    if (answer == MessagePrompt::Yes)
        searchMissingClips();
    return true;
}

void SetMediaClipPathCommand::searchMissingClips() const
{
    const Archive::ObjectPtr<Vesk::ResourceManager> store = committedStore();
    // canonicalPath() is empty when the chosen file does not exist, which leaves no folder to
    // search.
    const QString folder = QFileInfo(m_relinks.front().entry.path).canonicalPath();
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::MediaClip, 0);
    while (it.next()) {
        const Archive::ObjectPtr<MediaClip> clip = it.current();
        const qint32 clipId = qint32(it.current()->objectId());
        // The chosen clip already has its entry; a second one would exchange its reference twice
        // in one step.
        if (!clip || clipId == m_relinks.front().clipId || resourceFileExists(*store, clip->resourceUuid()))
            continue;
        // Only the file name of the stored source counts: a stored path never leads out of
        // the chosen folder.
        const QString name = Vesk::fileNameOfPath(clip->path());
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        const QFileInfo candidate(dir.filePath(name));
        // canonicalPath() resolves links, so a link in this folder to a file elsewhere fails the
        // comparison.
        if (candidate.isFile() && candidate.canonicalPath() == folder)
            m_relinks.push_back({clipId, {QUuid(), candidate.filePath()}});
    }
}

void SetMediaClipPathCommand::doRedo()
{
    exchange();
}

void SetMediaClipPathCommand::doUndo()
{
    exchange();
}

void SetMediaClipPathCommand::exchange()
{
    // If a clip stores A and its entry holds B, redo leaves B in the clip and A in the entry, and
    // the same loop on undo turns that round.
    for (Relink &relink : m_relinks) {
        MediaClip &clip = MediaCommandOperations::editClip(relink.clipId);
        const MediaCommandOperations::ResourceEntry next = MediaCommandOperations::exchangeResource(
            {clip.resourceUuid(), clip.path()}, relink.entry, Vesk::MediaClipResource);
        clip.setResourceUuid(next.uuid);
        clip.setPath(next.path);
        const Archive::ObjectPtr<Vesk::MediaResourceUsage> usage =
            Archive::findObjectInContext(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::MediaResourceUsage, 0);
        // The clip has its new reference by now; without the usage object only the renaming of
        // prepared output is left out.
        if (!usage)
            continue;
        // Prepared output of the old media must count as new.
        for (const qint32 resourceId : usage->idsForClip(relink.clipId)) {
            const Archive::ObjectPtr<Vesk::MediaResource> resource =
                Archive::editObject(Vesk::ShowArray::MediaResources, Archive::ObjectId(resourceId), 0);
            if (resource)
                resource->nameAfterOutput();
        }
    }
}

void SetMediaClipPathCommand::afterSuccess()
{
    postOnFirstExecution(new VeskOperations::MediaCommandEvent(MediaCommandOperations::noClips()));
}
