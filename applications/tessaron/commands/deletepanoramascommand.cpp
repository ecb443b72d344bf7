/*
 * Deletes panoramas together with their content and tabs, and detaches the playlists that referred
 * to them. Both constructors turn their ids into one record per panorama. canExecute() has to run
 * before a redo, because it marks the content instances that doRedo() removes. Each redo then
 * saves what it takes out afresh, and the undo uses these saved lists, restoring the panoramas
 * before the references and content that depend on them.
 */
#include "commands/deletepanoramascommand.h"

#include "commands/panoramacontentoperations.h"
#include "commands/panoramaoperations.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/playlist.h"
#include "model/showdatabaselayout.h"

#include "archive/archive_exception.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "archive/typediterator.h"

#include <QCoreApplication>

namespace {

constexpr int FindError = 12;

// Throws for a playlist that is missing, so the result is a reference and callers have no null to
// check.
Vesk::Playlist &editPlaylist(qint32 playlistId)
{
    const Archive::ObjectPtr<Vesk::Playlist> playlist =
        Archive::editObject(Vesk::ShowArray::Playlist, Archive::ObjectId(playlistId), 0);
    if (!playlist)
        throw Archive::archive_exception(FindError, playlistId, qint32(Vesk::ShowArray::Playlist), 0);
    return *playlist;
}

} // namespace

DeletePanoramasCommand::DeletePanoramasCommand(const bitvector &selection, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("PanoramaCommands", "Delete Panoramas"), parent),
      m_panoramaIds(selection)
{
    addRecords();
}

// The size covers the id even beyond the array's capacity: a capacity of 64 and id 70 give 71
// bits.
DeletePanoramasCommand::DeletePanoramasCommand(quint32 panoramaId, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("PanoramaCommands", "Delete Panorama"), parent),
      m_panoramaIds(std::max<uint64_t>(uint64_t(Archive::arrayCapacity(Vesk::ShowArray::Panorama, 0)), uint64_t(panoramaId) + 1),
                    panoramaId)
{
    addRecords();
}

DeletePanoramasCommand::~DeletePanoramasCommand() = default;

void DeletePanoramasCommand::addRecords()
{
    for (auto bit = m_panoramaIds.find_first(); bit != bitvector::npos; bit = m_panoramaIds.find_next(bit)) {
        RemovedPanorama record;
        record.panoramaId = qint32(bit);
        m_removed.push_back(record);
    }
}

bool DeletePanoramasCommand::canExecute() const
{
    // Built from nothing on each call, so marks of an earlier call do not linger.
    m_contentIds = bitvector(uint64_t(Archive::arrayCapacity(Vesk::ShowArray::PanoramaContent, 0)));
    Archive::TypedIterator<Vesk::PanoramaContentInstance> it(
        Archive::objectIterator(Vesk::ShowArray::PanoramaContent, 0));
    while (it.next()) {
        if (m_panoramaIds.test(it.current()->panoramaId())) {
            if (it.current().objectId() >= m_contentIds.size())
                m_contentIds.resize(it.current().objectId() + 1);
            m_contentIds.set(it.current().objectId());
        }
    }
    for (const RemovedPanorama &record : m_removed) {
        if (!Archive::findObject(Vesk::ShowArray::Panorama, Archive::ObjectId(record.panoramaId), 0))
            return false;
    }
    return !m_removed.empty();
}

void DeletePanoramasCommand::doRedo()
{
    // Read before the records take their tabs away; doUndo() sets it again once all tabs are back.
    m_currentTab = PanoramaOperations::currentPanoramaTab();
    m_savedContent.clear();
    PanoramaContent::removeContentInstances(m_contentIds, m_savedContent);
    for (RemovedPanorama &record : m_removed) {
        record.remove();
        record.playlistIds.clear();
        // The playlists are gathered first and edited after the iteration has ended, so the array
        // is not changed under the iterator.
        std::vector<qint32> users;
        Archive::TypedIterator<Vesk::Playlist> it(Archive::contextObjectIterator(Vesk::ShowArray::Playlist, 0));
        while (it.next()) {
            if (it.current()->panoramaId() == Archive::ObjectId(record.panoramaId))
                users.push_back(qint32(it.current().objectId()));
        }
        for (const qint32 playlistId : users) {
            editPlaylist(playlistId).setPanoramaId(Archive::NoObject);
            record.playlistIds.insert(playlistId);
        }
    }
}

void DeletePanoramasCommand::doUndo()
{
    // Newest first, so that every tab goes back to the index it was taken from.
    for (auto record = m_removed.rbegin(); record != m_removed.rend(); ++record) {
        // The panorama has to be back before playlists name it again.
        record->restore();
        for (const qint32 playlistId : record->playlistIds)
            editPlaylist(playlistId).setPanoramaId(Archive::ObjectId(record->panoramaId));
    }
    PanoramaOperations::setCurrentPanoramaTab(m_currentTab);
    PanoramaContent::restoreContentInstances(m_savedContent);
}
