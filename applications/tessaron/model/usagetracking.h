#pragma once

#include "archive/objectbase.h"
#include "model/projectusage.h"

#include "utils/bitvector.h"

#include <QString>

#include <functional>
#include <set>

class MessageHandler;

namespace Vesk {
class MediaClipUsage;
class MediaResourceUsage;
class PlaylistUsage;
class Project;
} // namespace Vesk

// Reading and changing the usage tables of the open location (database 0), the derived tables
// of the transient usage_tracker array that say which object uses which. Reads see the committed
// tables (except folderOfObject, which sees the calling thread's pending edits); changes edit a
// copy in the calling thread's edit context, so they need one (store error 14 otherwise) and
// undo and redo with the objects they describe. A missing table is store error 12.
namespace VeskOperations {

// Writable copies of the tables for long passes, from the calling thread's edit context.
Vesk::MediaClipUsage &editMediaClipUsage();
Vesk::MediaResourceUsage &editMediaResourceUsage(int databaseId = 0);
Vesk::PlaylistUsage &editPlaylistUsage();

// Projects and controller addresses.
void addProjectUsage(const Vesk::Project &project);
void removeProjectUsage(const Vesk::Project &project);
qint32 projectForDatabase(qint32 databaseNumber);
// Enters the project under the database number it is open under now (-1: none), its addresses kept.
void setProjectDatabase(qint32 projectId, qint32 databaseNumber);
void registerAddress(const Vesk::ProjectUsage::AddressKey &key, const QString &address);
void unregisterAddress(const QString &address);
bool isAddressRegistered(const QString &address);
std::set<QString> registeredAddresses();

// Clip usage. countUsage works on the writable table the caller took from the edit context.
void countUsage(Vesk::MediaClipUsage &table, qint32 playlistId, qint32 mediaClipId, bool increment);
bool isMediaClipUsed(qint32 mediaClipId);
void removeMediaClipUsage(Vesk::MediaClipUsage &table, qint32 mediaClipId,
                          const std::function<void(qint32 playlistId)> &function);
// The next number, advanced by one. After a failed rebuild these refuse (std::runtime_error).
quint32 takeMediaClipNumber();
quint32 takePanoramaNumber();
// takePanoramaNumber on any show database, such as one still being opened.
quint32 nextPanoramaNumber(int databaseId);
quint32 takeUserNumber();
// The number the next user will get, from the committed table, without taking it.
quint32 peekUserNumber();

// Folders of the media library.
qint32 folderOfObject(qint32 mediaClipId);
void setFolderOfObject(qint32 mediaClipId, qint32 folderId);
void removeFromFolderUsage(qint32 mediaClipId);

// Schedules that start a playlist: an empty set when none ever did. A copy, so that it stays
// valid whatever is committed later.
bitvector schedulesUsingPlaylist(qint32 playlistId);
void setScheduleUsesPlaylist(qint32 playlistId, quint32 scheduleId, bool uses);

// The playlist number allocator; only the playlist array has one (store error 6 for another).
// peekNumber reads the committed allocator and gives 0 after a failed rebuild; allocateNumber
// refuses then (std::runtime_error).
quint32 peekNumber(Archive::ArrayId array);
quint32 allocateNumber(Archive::ArrayId array);
void claimNumber(Archive::ArrayId array, quint32 number, bool moveHint);
void releaseNumber(Archive::ArrayId array, quint32 number);

// Fills the tables from the persistent arrays in one committed transaction, once after a
// location has been opened and its imported projects loaded (the tables are still empty then).
// On failure nothing of it is kept, the error goes to handler, the tables are marked so that
// they hand out no number, and the answer is false.
bool rebuildUsageTables(MessageHandler &handler);
// The same count inside the calling thread's edit context, on tables emptied first: what the
// next open would build from the location as that context sees it. Call it before anything in
// the context edited a table; the caller commits or drops the result.
void recountUsageTables();

} // namespace VeskOperations
