/*
 * Keeps the derived tables of a location in step with its stored objects: clip use, folders,
 * addresses, schedule links and display numbers. Functions that change a table work on the
 * writable copy in the caller's open edit, so the change commits together with the objects it
 * describes. Most queries read the committed table instead and do not see changes still pending in
 * that edit; folderOfObject does. After opening, rebuildUsageTables fills the tables from the
 * persistent arrays, and recountUsageTables empties and refills them within an edit.
 */
#include "model/usagetracking.h"

#include "lx_objects/objectfolder.h"
#include "model/draftelprojectstore.h"
#include "model/mediaclip.h"
#include "model/mediaclipusage.h"
#include "model/mediaresource.h"
#include "model/mediaresourceusage.h"
#include "model/mediavisitor.h"
#include "model/messagehandler.h"
#include "model/objectfolderusage.h"
#include "model/panorama.h"
#include "model/panoramausage.h"
#include "model/playlist.h"
#include "model/playlistusage.h"
#include "model/project.h"
#include "model/schedule.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"
#include "model/userusage.h"

#include "archive/archive_exception.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"
#include "archive/typediterator.h"

#include <QCoreApplication>

#include <algorithm>

namespace VeskOperations {

namespace {

using Vesk::FixedObject::MediaClipUsage;
using Vesk::ShowArray::UsageTracker;

constexpr int Location = 0;
constexpr int FindError = 12;
constexpr int UnknownArray = 6;

// The table found, or store error 12 when the location lacks it.
template <typename T>
Archive::ObjectPtr<T> required(const Archive::ObjectPtr<> &found, Archive::ObjectId id)
{
    // The conversion gives an invalid pointer for an object of another class, so a table of the
    // wrong type is reported like a missing one.
    Archive::ObjectPtr<T> table = found;
    if (!table)
        throw Archive::archive_exception(FindError, qint32(id), qint32(UsageTracker), Location);
    return table;
}

// Reads the last committed version; changes pending in the caller's edit are not in it.
template <typename T>
Archive::ObjectPtr<T> committedTable(Archive::ObjectId id)
{
    return required<T>(Archive::findObject(UsageTracker, id, Location), id);
}

// Reads the table as the calling thread's edit context sees it, pending changes included.
template <typename T>
Archive::ObjectPtr<T> contextTable(Archive::ObjectId id)
{
    return required<T>(Archive::findObjectInContext(UsageTracker, id, Location), id);
}

// The writable copy stays alive in the calling thread's edit context until it ends.
template <typename T>
T &editTable(Archive::ObjectId id, int databaseId = Location)
{
    return *required<T>(Archive::editObject(UsageTracker, id, databaseId), id);
}

// The number functions that take an array id serve playlists alone; another array raises store
// error 6.
void requirePlaylistArray(Archive::ArrayId array)
{
    if (array != Vesk::ShowArray::Playlist)
        throw Archive::archive_exception(UnknownArray, -1, qint32(array), Location);
}

template <typename T, typename F>
void forEachInContext(Archive::ArrayId array, F &&f)
{
    Archive::TypedIterator<T> it(Archive::contextObjectIterator(array, Location));
    while (it.next())
        f(*it.current());
}

// One more than the largest number of the array's objects, compared unsigned; 1 when none.
template <typename T>
quint32 nextNumberOf(Archive::ArrayId array)
{
    quint32 largest = 0;
    // Gaps are not filled: objects numbered 2 and 5 give 6, and 3 and 4 stay unused.
    forEachInContext<T>(array, [&](const T &object) { largest = std::max<quint32>(largest, object.number()); });
    return largest + 1;
}

// Replaces the table by an empty one in the calling thread's edit context.
template <typename T>
void renewTable(Archive::ObjectId id)
{
    // The replacement needs the sequence of the committed table, so a missing table raises error
    // 12 before anything is replaced.
    const Archive::ObjectPtr<T> current = committedTable<T>(id);
    Archive::replaceObject(UsageTracker, id, current.sequence(), Archive::ObjectPtr<>(new T), Location);
}

// Fills the empty tables from the persistent arrays as the calling thread's context sees them.
void fillTables()
{
    // Fills the project table with both the database numbers and the controller addresses.
    forEachInContext<Vesk::Project>(Vesk::ShowArray::Project, [](const Vesk::Project &p) { addProjectUsage(p); });

    editTable<Vesk::MediaClipUsage>(MediaClipUsage).setNextNumber(nextNumberOf<MediaClip>(Vesk::ShowArray::MediaClip));

    auto &folders = editTable<Vesk::ObjectFolderUsage>(Vesk::FixedObject::ObjectFolderUsage);
    // Folders list their objects, but the table is asked for the folder of a clip, so the relation
    // is turned round here. Tags of other arrays are skipped.
    forEachInContext<ObjectFolder>(Vesk::ShowArray::ObjectFolder, [&](const ObjectFolder &folder) {
        for (const Archive::ObjectTag &tag : folder.objects())
            if (tag.arrayId == Vesk::ShowArray::MediaClip)
                folders.setFolder(qint32(tag.objectId), qint32(folder.objectId()));
    });

    editTable<Vesk::PanoramaUsage>(Vesk::FixedObject::PanoramaUsage)
        .setNextNumber(nextNumberOf<Vesk::Panorama>(Vesk::ShowArray::Panorama));

    // Every section counts, as the incremental recording of a playlist counts them.
    auto &clips = editTable<Vesk::MediaClipUsage>(MediaClipUsage);
    auto &playlists = editTable<Vesk::PlaylistUsage>(Vesk::FixedObject::PlaylistUsage);
    forEachInContext<Vesk::Playlist>(Vesk::ShowArray::Playlist, [&](const Vesk::Playlist &playlist) {
        // Number 0 means that the playlist has no number, so it is not claimed. Playlists use a
        // pool of claimed numbers rather than a rising counter, because their numbers can be
        // released again.
        if (playlist.number() != 0)
            playlists.numbers().claim(playlist.number(), false);
        const qint32 playlistId = qint32(playlist.objectId());
        // A media action without a clip counts nowhere, as it does while the playlist is edited.
        MediaVisitor visitor([&](qint32, qint32 clipId) {
            if (clipId >= 0)
                clips.count(playlistId, clipId, true);
        });
        for (const qint32 section : {Vesk::Playlist::Start, Vesk::Playlist::Main, Vesk::Playlist::End})
            playlist.accept(section, visitor);
    });

    // Turns the link from schedule to playlist round, so that a playlist can be asked which
    // schedules use it. Schedules without a playlist are left out.
    forEachInContext<Vesk::Schedule>(Vesk::ShowArray::Schedule, [&](const Vesk::Schedule &schedule) {
        if (schedule.playlistId() != Archive::NoObject)
            playlists.setScheduleUses(qint32(schedule.playlistId()), schedule.objectId(), true);
    });

    auto &resources = editTable<Vesk::MediaResourceUsage>(Vesk::FixedObject::MediaResourceUsage);
    forEachInContext<Vesk::MediaResource>(Vesk::ShowArray::MediaResources, [&](const Vesk::MediaResource &resource) {
        MediaResourceUsage::insert(resources, resource);
    });

    editTable<Vesk::UserUsage>(Vesk::FixedObject::UserUsage).setNextNumber(nextNumberOf<Vesk::User>(Vesk::ShowArray::User));
}

void rebuildInTransaction()
{
    // The edits in fillTables need this open context. If one of them throws, commit is not reached
    // and no half-filled table is committed.
    Archive::EditTransaction transaction(Location);
    fillTables();
    transaction.commit();
}

// Marks every table that is still there; a table that cannot be marked is left as it is.
void markRebuildFailed()
{
    Archive::EditTransaction transaction(Location);
    // Walks the fixed ids 1 to 7, leaving out the ResourceManager at 0. The loop relies on these
    // ids being consecutive; a table added after UserUsage needs a new upper bound.
    for (Archive::ObjectId id = Vesk::FixedObject::MediaClipUsage; id <= Vesk::FixedObject::UserUsage; ++id) {
        Archive::ObjectPtr<Vesk::UsageTable> table = Archive::editObject(UsageTracker, id, Location);
        if (table)
            table->setRebuildFailed(true);
    }
    transaction.commit();
}

QString rebuildFailureText(const QString &detail)
{
    // The detail is inserted after translation, because the lookup needs the source text with its
    // %1 still in place.
    return QCoreApplication::translate("VeskOperations",
                                       "The usage tables of the location could not be built (%1). New media "
                                       "clips, panoramas, playlists and users cannot be numbered until the "
                                       "location is opened again.")
        .arg(detail);
}

} // namespace

// Lets a caller fetch the table once and pass it to several countUsage calls. The reference is
// valid until the calling thread's edit context ends.
Vesk::MediaClipUsage &editMediaClipUsage()
{
    return editTable<Vesk::MediaClipUsage>(MediaClipUsage);
}

Vesk::MediaResourceUsage &editMediaResourceUsage(int databaseId)
{
    return editTable<Vesk::MediaResourceUsage>(Vesk::FixedObject::MediaResourceUsage, databaseId);
}

Vesk::PlaylistUsage &editPlaylistUsage()
{
    return editTable<Vesk::PlaylistUsage>(Vesk::FixedObject::PlaylistUsage);
}

// Records the project's index in the project store and registers its controller addresses. Each
// address key consists of the project id and the two parts of the text's own key. Empty texts are
// dropped by registerAddress.
void addProjectUsage(const Vesk::Project &project)
{
    const qint32 projectId = qint32(project.objectId());
    const qint32 database = DraftelProjectStore::instance()->projectIndex(project.projectUuid());
    editTable<Vesk::ProjectUsage>(Vesk::FixedObject::ProjectUsage).addProject(projectId, database);
    for (const auto &text : project.controllerTexts())
        registerAddress({projectId, text.first.first, text.first.second}, text.second);
}

// Works from the object id alone, so it does not depend on the controller texts the project holds
// by now.
void removeProjectUsage(const Vesk::Project &project)
{
    auto &table = editTable<Vesk::ProjectUsage>(Vesk::FixedObject::ProjectUsage);
    table.removeProject(qint32(project.objectId()));
    // Only the project's own registrations: an address another project holds stays taken.
    table.unregisterAddressesOf(qint32(project.objectId()));
}

void setProjectDatabase(qint32 projectId, qint32 databaseNumber)
{
    auto &table = editTable<Vesk::ProjectUsage>(Vesk::FixedObject::ProjectUsage);
    // The old pairing goes first, so that the project is not listed under two database numbers.
    // With -1 it is left without one.
    table.removeProject(projectId);
    if (databaseNumber != -1)
        table.addProject(projectId, databaseNumber);
}

// A project paired in a still open edit is not found here until that edit commits.
qint32 projectForDatabase(qint32 databaseNumber)
{
    return committedTable<Vesk::ProjectUsage>(Vesk::FixedObject::ProjectUsage)->projectForDatabase(databaseNumber);
}

void registerAddress(const Vesk::ProjectUsage::AddressKey &key, const QString &address)
{
    // An empty address means none is set. Registering it would make a second controller without an
    // address look like a conflict.
    if (address.isEmpty())
        return;
    editTable<Vesk::ProjectUsage>(Vesk::FixedObject::ProjectUsage).registerAddress(key, address);
}

void unregisterAddress(const QString &address)
{
    if (address.isEmpty())
        return;
    editTable<Vesk::ProjectUsage>(Vesk::FixedObject::ProjectUsage).unregisterAddress(address);
}

// Answers from the committed table: an address registered earlier in the same open edit is not
// reported yet, so a caller that registers several must compare them with each other itself.
bool isAddressRegistered(const QString &address)
{
    if (address.isEmpty())
        return false;
    return committedTable<Vesk::ProjectUsage>(Vesk::FixedObject::ProjectUsage)->isAddressRegistered(address);
}

// Returns a copy, which does not follow later registrations.
std::set<QString> registeredAddresses()
{
    return committedTable<Vesk::ProjectUsage>(Vesk::FixedObject::ProjectUsage)->addresses();
}

// Each increment needs a matching call with increment false when the use ends, or the clip goes on
// counting as used.
void countUsage(Vesk::MediaClipUsage &table, qint32 playlistId, qint32 mediaClipId, bool increment)
{
    table.count(playlistId, mediaClipId, increment);
}

bool isMediaClipUsed(qint32 mediaClipId)
{
    return committedTable<Vesk::MediaClipUsage>(MediaClipUsage)->isUsed(mediaClipId);
}

void removeMediaClipUsage(Vesk::MediaClipUsage &table, qint32 mediaClipId,
                          const std::function<void(qint32 playlistId)> &function)
{
    table.removeClip(mediaClipId, function);
}

// The counter advances in the open edit's copy, so the number is used up when the edit commits.
// Throws std::runtime_error after a failed rebuild.
quint32 takeMediaClipNumber()
{
    return editTable<Vesk::MediaClipUsage>(MediaClipUsage).takeNumber();
}

quint32 takePanoramaNumber()
{
    return nextPanoramaNumber(Location);
}

// Uses up a number at each call, unlike peekUserNumber. The database id lets panoramas be numbered
// in a database other than the open location.
quint32 nextPanoramaNumber(int databaseId)
{
    return editTable<Vesk::PanoramaUsage>(Vesk::FixedObject::PanoramaUsage, databaseId).takeNumber();
}

quint32 takeUserNumber()
{
    return editTable<Vesk::UserUsage>(Vesk::FixedObject::UserUsage).takeNumber();
}

// Shows the committed counter without advancing it. If that is 4, takeUserNumber returns 4 and
// this function still says 4 until the edit commits, then 5.
quint32 peekUserNumber()
{
    return committedTable<Vesk::UserUsage>(Vesk::FixedObject::UserUsage)->nextNumber();
}

qint32 folderOfObject(qint32 mediaClipId)
{
    // Read through the context, so a clip moved earlier in the same edit is already reported in
    // its new folder.
    return contextTable<Vesk::ObjectFolderUsage>(Vesk::FixedObject::ObjectFolderUsage)->folderOf(mediaClipId);
}

void setFolderOfObject(qint32 mediaClipId, qint32 folderId)
{
    editTable<Vesk::ObjectFolderUsage>(Vesk::FixedObject::ObjectFolderUsage).setFolder(mediaClipId, folderId);
}

void removeFromFolderUsage(qint32 mediaClipId)
{
    editTable<Vesk::ObjectFolderUsage>(Vesk::FixedObject::ObjectFolderUsage).remove(mediaClipId);
}

bitvector schedulesUsingPlaylist(qint32 playlistId)
{
    return committedTable<Vesk::PlaylistUsage>(Vesk::FixedObject::PlaylistUsage)->schedulesOf(playlistId);
}

// Has to be called when a schedule gains or loses its playlist; a schedule that changes playlists
// needs one call with false for the old and one with true for the new.
void setScheduleUsesPlaylist(qint32 playlistId, quint32 scheduleId, bool uses)
{
    editTable<Vesk::PlaylistUsage>(Vesk::FixedObject::PlaylistUsage).setScheduleUses(playlistId, scheduleId, uses);
}

quint32 peekNumber(Archive::ArrayId array)
{
    requirePlaylistArray(array);
    const auto table = committedTable<Vesk::PlaylistUsage>(Vesk::FixedObject::PlaylistUsage);
    // After a failed rebuild the answer is 0, the value that stands for no number, where
    // allocateNumber throws.
    return table->isRebuildFailed() ? 0 : table->numbers().peek();
}

quint32 allocateNumber(Archive::ArrayId array)
{
    requirePlaylistArray(array);
    auto &table = editTable<Vesk::PlaylistUsage>(Vesk::FixedObject::PlaylistUsage);
    // The number pool is reached directly here, not through takeNumber, so the check for a failed
    // rebuild has to be made explicitly before allocating.
    table.requireBuilt();
    return table.numbers().allocate();
}

// Marks a number that a playlist already carries as taken. It makes no check for a failed rebuild,
// since it hands out nothing new.
void claimNumber(Archive::ArrayId array, quint32 number, bool moveHint)
{
    requirePlaylistArray(array);
    editTable<Vesk::PlaylistUsage>(Vesk::FixedObject::PlaylistUsage).numbers().claim(number, moveHint);
}

// Gives a playlist's number back to the pool, the counterpart of allocateNumber and claimNumber.
void releaseNumber(Archive::ArrayId array, quint32 number)
{
    requirePlaylistArray(array);
    editTable<Vesk::PlaylistUsage>(Vesk::FixedObject::PlaylistUsage).numbers().release(number);
}

// Needs the caller's open edit. The seven tables are renewed before filling because fillTables
// adds to what a table holds: without this, a clip counted twice would end at four. New tables
// also start without the mark of a failed rebuild.
void recountUsageTables()
{
    renewTable<Vesk::MediaClipUsage>(MediaClipUsage);
    renewTable<Vesk::ObjectFolderUsage>(Vesk::FixedObject::ObjectFolderUsage);
    renewTable<Vesk::PanoramaUsage>(Vesk::FixedObject::PanoramaUsage);
    renewTable<Vesk::PlaylistUsage>(Vesk::FixedObject::PlaylistUsage);
    renewTable<Vesk::ProjectUsage>(Vesk::FixedObject::ProjectUsage);
    renewTable<Vesk::MediaResourceUsage>(Vesk::FixedObject::MediaResourceUsage);
    renewTable<Vesk::UserUsage>(Vesk::FixedObject::UserUsage);
    fillTables();
}

bool rebuildUsageTables(MessageHandler &handler)
{
    QString detail;
    try {
        // Fills the tables without renewing them, so they must still be empty, as they are after a
        // location opens.
        rebuildInTransaction();
        return true;
    } catch (const Archive::archive_exception &e) {
        // An archive error carries a code, whose text is put in front of the exception's own
        // message.
        detail = Archive::errorText(e.code()) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        detail = QString::fromUtf8(e.what());
    }
    handler.message(rebuildFailureText(detail));
    try {
        // Runs in a transaction of its own, since the failed one was not committed. From then on
        // requests for new numbers are refused instead of starting again at 1 and repeating
        // numbers in use.
        markRebuildFailed();
    } catch (const std::exception &) {
        // Without tables to mark there is nothing that could hand out a number either.
    }
    // The caller learns of the failure from this result and the message; no exception derived from
    // std::exception leaves the rebuild or the marking.
    return false;
}

} // namespace VeskOperations
