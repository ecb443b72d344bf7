/*
 * Sets or clears the image of several objects of one array in a single undo step. The constructor
 * chooses the objects and stores the new path for each; exchange swaps those entries with the
 * objects' current references, for redo and undo alike.
 */
#include "commands/setimagepathcommand.h"

#include "archive/archive_exception.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"

SetImagePathCommand::SetImagePathCommand(const QString &text, Archive::ArrayId arrayId, quint32 usageKind,
                                         const bitvector &selection, const QString &path, QUndoCommand *parent)
    : ArchiveCommand(text, parent), m_arrayId(arrayId), m_usageKind(usageKind)
{
    // Each set bit is an object id in the array.
    for (auto bit = selection.find_first(); bit != bitvector::npos; bit = selection.find_next(bit)) {
        const Archive::ObjectPtr<> object = Archive::findObject(arrayId, Archive::ObjectId(bit), 0);
        const std::optional<Vesk::ResourceReference> image = Vesk::resourceReference(object.get());
        // Clearing is recorded only where there is an image to clear: with an empty path, an
        // object whose uuid is null is left out. The entry starts with a null uuid because only
        // the path is known yet.
        if (image && (!image->uuid.isNull() || !path.isEmpty()))
            m_images.emplace(Archive::ObjectId(bit), MediaCommandOperations::ResourceEntry{QUuid(), path});
    }
}

SetImagePathCommand::~SetImagePathCommand() = default;

bool SetImagePathCommand::canExecute() const
{
    return !m_images.empty();
}

void SetImagePathCommand::doRedo()
{
    exchange();
}

void SetImagePathCommand::doUndo()
{
    exchange();
}

void SetImagePathCommand::exchange()
{
    for (auto &[id, image] : m_images) {
        const Archive::ObjectPtr<> object = Archive::editObject(m_arrayId, id, 0);
        if (!object)
            throw Archive::archive_exception(12, qint32(id), qint32(m_arrayId), 0);
        // Dereferenced without a check because the constructor kept only objects that had a
        // reference.
        const Vesk::ResourceReference now = *Vesk::resourceReference(object.get());
        const MediaCommandOperations::ResourceEntry next =
            MediaCommandOperations::exchangeResource({now.uuid, now.path}, image, m_usageKind);
        setImage(*object, Vesk::ResourceReference{m_usageKind, next.uuid, next.path});
    }
}
