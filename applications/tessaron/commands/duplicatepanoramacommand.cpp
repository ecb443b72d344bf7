/*
 * Duplicates a panorama together with its content instances as one undoable step. The check
 * collects the ids of the source's instances, and the first run copies the panorama and then the
 * instances on that list, so canExecute has to come before the first redo. From then on the
 * command's panorama id names the copy. Undo takes the copies out of the location and keeps them,
 * and a later redo puts those objects back instead of copying again.
 */
#include "commands/duplicatepanoramacommand.h"

#include "commands/objectcreatedevent.h"
#include "commands/panoramacontentoperations.h"
#include "commands/panoramaoperations.h"
#include "model/capacitychecks.h"
#include "model/locationedits.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/archive_exception.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "archive/typediterator.h"

#include <QCoreApplication>

namespace {

constexpr int FindError = 12;

// Looks the object up through the edit context and throws when it is missing, so callers use the
// result without a null test.
Archive::ObjectPtr<> stored(Archive::ArrayId array, Archive::ObjectId id)
{
    const Archive::ObjectPtr<> found = Archive::findObjectInContext(array, id, 0);
    if (!found)
        throw Archive::archive_exception(FindError, qint32(id), qint32(array), 0);
    return found;
}

QString nameOf(const Vesk::Panorama *panorama)
{
    return panorama->name();
}

} // namespace

DuplicatePanoramaCommand::DuplicatePanoramaCommand(qint32 panoramaId, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("PanoramaCommands", "Duplicate Panorama"), parent),
      m_panoramaId(panoramaId)
{
}

DuplicatePanoramaCommand::~DuplicatePanoramaCommand() = default;

bool DuplicatePanoramaCommand::canExecute() const
{
    if (!Archive::findObject(Vesk::ShowArray::Panorama, Archive::ObjectId(m_panoramaId), 0))
        return false;
    // Emptied first, so a repeated check does not collect the same instances twice.
    m_sourceContentIds.clear();
    Archive::TypedIterator<Vesk::PanoramaContentInstance> it(
        Archive::objectIterator(Vesk::ShowArray::PanoramaContent, 0));
    while (it.next()) {
        if (it.current()->panoramaId() == Archive::ObjectId(m_panoramaId))
            m_sourceContentIds.append(qint32(it.current().objectId()));
    }
    // The instances are tested only when the panorama itself fits. A source with three instances
    // needs room for one panorama and three instances.
    return VeskOperations::checkPanoramaCapacity(1, nullptr)
           && VeskOperations::checkContentInstanceCapacity(m_sourceContentIds.size());
}

void DuplicatePanoramaCommand::doRedo()
{
    if (state() == NeverExecuted) {
        copyPanorama();
        return;
    }
    // The panorama goes back before the instances that carry its id.
    Archive::restoreObject(Vesk::ShowArray::Panorama, m_removed.saved, quint32(-1), 0);
    // The restored panorama counts as a user of its background file again, as copyPanorama counted
    // it at first.
    VeskOperations::Internal::countFileUse(*m_removed.saved, true);
    m_removed.saved = Archive::ObjectPtr<>();
    for (const Archive::ObjectPtr<> &copy : qAsConst(m_savedCopies))
        Archive::restoreObject(Vesk::ShowArray::PanoramaContent, copy, quint32(-1), 0);
    PanoramaOperations::reopenPanoramaTab(Archive::ObjectId(m_panoramaId), m_removed.tabIndex);
}

void DuplicatePanoramaCommand::copyPanorama()
{
    const Archive::ObjectPtr<Vesk::Panorama> source = stored(Vesk::ShowArray::Panorama, Archive::ObjectId(m_panoramaId));
    Archive::ObjectPtr<Vesk::Panorama> copy(new Vesk::Panorama);
    copy->setName(PanoramaOperations::makeUniqueName(source->name(), &nameOf));
    copy->setNumber(VeskOperations::takePanoramaNumber());
    copy->setSize(source->size());
    copy->setBackgroundColour(source->backgroundColour());
    copy->setBackgroundImagePath(source->backgroundImagePath());
    copy->setBackgroundImageResource(source->backgroundImageResource());
    copy->setBackgroundScaleMode(source->backgroundScaleMode());
    copy->setGridSpacing(source->gridSpacing());
    copy->setGridSubdivisions(source->gridSubdivisions());
    copy->setGridColour(source->gridColour());
    copy->setGridVisible(source->isGridVisible());
    Archive::ObjectId copyId = Archive::NoObject;
    Archive::addObject(Vesk::ShowArray::Panorama, copyId, copy, 0);
    // The copy shows the same background file: one more use of it.
    VeskOperations::Internal::countFileUse(*copy, true);
    // From here on the command means the copy: redo reopens this id and afterSuccess announces it.
    // The source's id is no longer held, so the loop below relies on the ids collected by
    // canExecute.
    m_panoramaId = qint32(copyId);
    m_removed.panoramaId = m_panoramaId;
    PanoramaOperations::openPanoramaTab(copyId);

    m_savedCopies.clear();
    for (const qint32 sourceId : qAsConst(m_sourceContentIds)) {
        // Throws when an instance collected by the check has gone since.
        const Archive::ObjectPtr<Vesk::PanoramaContentInstance> from =
            stored(Vesk::ShowArray::PanoramaContent, Archive::ObjectId(sourceId));
        Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance(new Vesk::PanoramaContentInstance);
        instance->setPanoramaId(copyId);
        instance->setProjectId(from->projectId());
        instance->setPosition(from->position());
        instance->setSize(from->width(), from->height());
        instance->setContentKind(from->contentKind());
        // The kind decides which of the two references is meaningful, so only that one is copied.
        if (from->contentKind() == Vesk::PanoramaContentInstance::PixelMatrixKind)
            instance->setPixelMatrixId(from->pixelMatrixId());
        else
            instance->setCompositionId(from->compositionId());
        // Each copy takes the front value and raises it by one: from 7, three copies get 7, 8 and
        // 9, and 10 is left for the next object. The copies thus stack in the order of the id
        // list.
        const qint32 front = PanoramaContent::frontValue();
        instance->setStackingOrder(front);
        PanoramaContent::setFrontValue(front + 1);
        Archive::ObjectId instanceId = Archive::NoObject;
        Archive::addObject(Vesk::ShowArray::PanoramaContent, instanceId, instance, 0);
        // Kept so that doUndo can find the copy again by its object id.
        m_savedCopies.append(instance);
    }
}

void DuplicatePanoramaCommand::doUndo()
{
    // The copies may have been edited since: each goes as the location holds it now.
    for (Archive::ObjectPtr<> &copy : m_savedCopies) {
        copy = stored(Vesk::ShowArray::PanoramaContent, copy.objectId());
        Archive::removeObject(Vesk::ShowArray::PanoramaContent, copy, 0);
    }
    // The panorama goes last, after the instances that refer to it, the reverse of the order in
    // doRedo.
    m_removed.remove();
}

void DuplicatePanoramaCommand::afterSuccess()
{
    // The id is already the copy's here, so the new panorama is announced and not the source.
    postOnFirstExecution(new ObjectCreatedEvent(int(Vesk::ShowArray::Panorama), Archive::ObjectId(m_panoramaId)));
}
