/*
 * Prepares the content of a show database that is being opened. cleanInvalidContent() collects the
 * ids of bad instances as a bit set, asks the user, and only then hands that same set to
 * removeContentInstances(). createDefaultContent() and upgradePlaylistOrder() fetch fixed objects
 * through editRequired(), so a missing one ends them with an exception instead of a null pointer.
 */
#include "model/locationcontent.h"

#include "model/mediaresource.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/panoramaviewstate.h"
#include "model/playlistdirectory.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/archive_exception.h"
#include "archive/archivearray.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "archive/typediterator.h"
#include "utils/messageprompt.h"

#include <QCoreApplication>

#include <set>
#include <tuple>
#include <vector>

namespace Vesk::LocationContent {

namespace {

constexpr int FindError = 12;
constexpr quint32 NoContent = quint32(-1);
// Content kinds up to this one are content targets of a composition and part of the key.
constexpr quint8 LastCompositionKind = 7;

// What makes two instances the same content on the same panorama: the whole ids, so that ids
// differing only above their low byte stay apart.
using ContentKey = std::tuple<Archive::ObjectId, Archive::ObjectId, bool, quint32, int>;

// The isTarget flag keeps a composition and a pixel matrix with the same number apart. The kind is
// shifted by one so that 0 can mean "not part of the key": kind 0 gives 1 and kind 7 gives 8, but
// kinds 8 and 9 both give 0, so two targets of those kinds with otherwise equal ids count as the
// same content.
ContentKey contentKey(const PanoramaContentInstance &instance)
{
    const bool isTarget = instance.compositionId() != NoContent;
    const quint32 content = isTarget ? instance.compositionId() : instance.pixelMatrixId();
    const int kind = isTarget && instance.contentKind() <= LastCompositionKind ? instance.contentKind() + 1 : 0;
    return ContentKey{instance.panoramaId(), instance.projectId(), isTarget, content, kind};
}

// Throws with the id, array and database instead of returning null, so callers use the copy
// without a check.
template <typename T>
Archive::ObjectPtr<T> editRequired(Archive::ArrayId array, Archive::ObjectId id, int databaseId)
{
    const Archive::ObjectPtr<T> copy = Archive::editObject(array, id, databaseId);
    if (!copy)
        throw Archive::archive_exception(FindError, qint32(id), qint32(array), databaseId);
    return copy;
}

} // namespace

Archive::ObjectId createDefaultContent(int databaseId)
{
    Archive::ObjectPtr<Panorama> panorama(new Panorama);
    panorama->setNumber(VeskOperations::nextPanoramaNumber(databaseId));
    panorama->setSize(QSize(1920, 1080));
    panorama->setNewPanoramaGrid();
    Archive::ObjectId id = Archive::NoObject;
    // The panorama is added before the tabs are edited because they need the id it receives here.
    Archive::addObject(ShowArray::Panorama, id, panorama, databaseId);

    const Archive::ObjectPtr<PanoramaViewState> tabs =
        editRequired<PanoramaViewState>(ShowArray::UserInterfaceState, FixedObject::PanoramaViewState, databaseId);
    tabs->setTabs({qint32(id)});
    tabs->setCurrentTab(qint32(id));
    return id;
}

bitvector findInvalidContent(int databaseId)
{
    bitvector marked(quint64(Archive::arrayCapacity(ShowArray::PanoramaContent, databaseId)));
    std::set<ContentKey> seen;
    Archive::TypedIterator<PanoramaContentInstance> it(
        Archive::contextObjectIterator(ShowArray::PanoramaContent, databaseId));
    while (it.next()) {
        const PanoramaContentInstance &instance = *it.current();
        const auto id = bitvector::size_type(instance.objectId());
        // An id equal to the size is already out of range: a set of 64 bits grows to 65 for id 64.
        if (id >= marked.size())
            marked.resize(id + 1);
        const bool empty = instance.compositionId() == NoContent && instance.pixelMatrixId() == NoContent;
        // An empty instance is marked before insert() can run, so it never enters the seen keys.
        // For the others insert() reports false when an equal key is already there, so the first
        // instance met stays and the later ones are marked.
        if (empty || !seen.insert(contentKey(instance)).second)
            marked.set(id);
    }
    return marked;
}

void removeContentInstances(const bitvector &ids, int databaseId)
{
    // The usage tables are rebuilt only once the location has opened, so the resources are
    // found by their key rather than through the tables.
    std::vector<Archive::ObjectPtr<>> resources;
    // The resources are gathered first and removed after the walk, so the array does not change
    // under the iterator. Holding them as pointers also keeps them valid for the second loop.
    Archive::TypedIterator<MediaResource> it(Archive::contextObjectIterator(ShowArray::MediaResources, databaseId));
    while (it.next())
        if (ids.test(quint64(it.current()->key().contentInstanceId)))
            resources.push_back(it.current());
    for (const Archive::ObjectPtr<> &resource : resources)
        Archive::removeObject(ShowArray::MediaResources, resource, databaseId);

    // Visits the set bits only; find_next() gives npos after the last one. An id whose instance is
    // not found is skipped.
    for (auto bit = ids.find_first(); bit != bitvector::npos; bit = ids.find_next(bit)) {
        const Archive::ObjectPtr<> instance =
            Archive::findObjectInContext(ShowArray::PanoramaContent, Archive::ObjectId(bit), databaseId);
        if (instance)
            Archive::removeObject(ShowArray::PanoramaContent, instance, databaseId);
    }
}

bool cleanInvalidContent(int databaseId, QObject *parent, bool *removed)
{
    // Set before the early returns, so the caller reads false both when nothing was found and when
    // the user declined.
    if (removed)
        *removed = false;
    const bitvector invalid = findInvalidContent(databaseId);
    if (invalid.none())
        return true;
    const int answer = MessagePrompt::question(
        parent, QCoreApplication::translate("TessaronApp", "Clean Panorama"),
        QCoreApplication::translate("TessaronApp", "Remove invalid Panorama Contents"),
        QCoreApplication::translate("TessaronApp",
                                    "Invalid Panorama content detected. Remove invalid content and open file?"),
        MessagePrompt::Ok | MessagePrompt::Cancel, MessagePrompt::Ok);
    // Every answer other than Ok counts as declining, and nothing has been changed at this point.
    if (answer != MessagePrompt::Ok)
        return false;
    removeContentInstances(invalid, databaseId);
    if (removed)
        *removed = true;
    return true;
}

void upgradePlaylistOrder(int databaseId, quint16 fileFormatVersion)
{
    // Format 180 still gets the upgrade; 181 is the first that is left alone.
    if (fileFormatVersion > LastUnorderedFormat)
        return;
    const Archive::ObjectPtr<PlaylistDirectory> order =
        editRequired<PlaylistDirectory>(ShowArray::Misc, FixedObject::PlaylistDirectory, databaseId);
    Archive::TypedIterator<Playlist> it(Archive::contextObjectIterator(ShowArray::Playlist, databaseId));
    while (it.next()) {
        // A playlist listed already keeps its place instead of failing the open.
        if (!order->containsId(it.current()->objectId()))
            order->insertExisting(PlaylistDirectory::AppendKey, it.current()->objectId(), databaseId);
    }
}

} // namespace Vesk::LocationContent
