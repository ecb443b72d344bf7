/*
 * Puts a content instance on a panorama and enlarges the panorama in the same step where the
 * content does not fit. canExecute has to run first: it works out m_panoramaSize and may change
 * m_position, and doRedo uses both. exchangePanoramaSize swaps the held size with the panorama's,
 * so redo and undo share it. The first redo builds the instance, undo moves it into m_saved, and
 * later redos restore it from there.
 */
#include "commands/createpanoramacontentinstancecommand.h"

#include "commands/panoramacontentoperations.h"
#include "commands/panoramaoperations.h"
#include "model/capacitychecks.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/project.h"
#include "model/showdatabaselayout.h"

#include "archive/archive_exception.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"

#include <QCoreApplication>

CreatePanoramaContentInstanceCommand::CreatePanoramaContentInstanceCommand(qint32 panoramaId, qint32 projectId,
                                                                           qint32 contentId, const QPoint &position,
                                                                           const QSize &nativeSize, quint8 kind,
                                                                           QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("PanoramaContent", "New Panorama Content"), parent),
      m_panoramaId(panoramaId), m_projectId(projectId), m_contentId(contentId), m_position(position),
      m_size(nativeSize), m_kind(kind)
{
}

CreatePanoramaContentInstanceCommand::~CreatePanoramaContentInstanceCommand() = default;

bool CreatePanoramaContentInstanceCommand::canExecute() const
{
    if (!VeskOperations::checkContentInstanceCapacity(1))
        return false;
    const Archive::ObjectPtr<Vesk::Panorama> panorama =
        Archive::findObject(Vesk::ShowArray::Panorama, Archive::ObjectId(m_panoramaId), 0);
    if (!panorama)
        return false;
    // Each axis is handled by itself: content of 800x600 at (50, 20) on a panorama of 640x1080
    // gives a panorama of 800x1080 and the position (0, 20).
    m_panoramaSize = panorama->size();
    if (m_panoramaSize.width() < m_size.width()) {
        m_position.setX(0);
        m_panoramaSize.setWidth(m_size.width());
    }
    if (m_panoramaSize.height() < m_size.height()) {
        m_position.setY(0);
        m_panoramaSize.setHeight(m_size.height());
    }
    return PanoramaOperations::checkPanoramaSize(m_panoramaSize, text());
}

void CreatePanoramaContentInstanceCommand::exchangePanoramaSize()
{
    const Archive::ObjectPtr<Vesk::Panorama> current =
        Archive::findObjectInContext(Vesk::ShowArray::Panorama, Archive::ObjectId(m_panoramaId), 0);
    // In a redo this is thrown before an instance is built or restored.
    if (!current)
        throw Archive::archive_exception(12, m_panoramaId, qint32(Vesk::ShowArray::Panorama), 0);
    // Only a real change takes a copy, so the panorama keeps its version otherwise.
    if (!m_panoramaSize.isValid() || m_panoramaSize == current->size())
        return;
    const Archive::ObjectPtr<Vesk::Panorama> panorama =
        Archive::editObject(Vesk::ShowArray::Panorama, Archive::ObjectId(m_panoramaId), 0);
    const QSize old = panorama->size();
    panorama->setSize(m_panoramaSize);
    // Keeping the old size here is what lets the next call, from the opposite step, put it back.
    m_panoramaSize = old;
}

void CreatePanoramaContentInstanceCommand::doRedo()
{
    exchangePanoramaSize();
    if (state() != NeverExecuted) {
        QList<Archive::ObjectPtr<>> saved{m_saved};
        PanoramaContent::restoreContentInstances(saved);
        return;
    }
    Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance(new Vesk::PanoramaContentInstance);
    instance->setPanoramaId(Archive::ObjectId(m_panoramaId));
    instance->setProjectId(Archive::ObjectId(m_projectId));
    // Without the project the instance still gets its project id, but no uuid is set.
    if (const Archive::ObjectPtr<Vesk::Project> project =
            Archive::findObjectInContext(Vesk::ShowArray::Project, Archive::ObjectId(m_projectId), 0))
        instance->setProjectUuid(project->projectUuid());
    instance->setPosition(m_position);
    instance->setSize(quint16(m_size.width()), quint16(m_size.height()));
    instance->setSourceSize(quint16(m_size.width()), quint16(m_size.height()));
    instance->setContentKind(m_kind);
    // m_contentId is read according to the kind: a pixel matrix id for PixelMatrixKind, a
    // composition id for every other value.
    if (m_kind == Vesk::PanoramaContentInstance::PixelMatrixKind)
        instance->setPixelMatrixId(quint32(m_contentId));
    else
        instance->setCompositionId(quint32(m_contentId));
    const qint32 front = PanoramaContent::frontValue();
    // The instance takes the stored front value and the next one gets a higher value: with 7
    // stored, this instance gets 7 and 8 is stored.
    instance->setStackingOrder(front);
    PanoramaContent::setFrontValue(front + 1);
    m_instanceId = Archive::NoObject;
    Archive::addObject(Vesk::ShowArray::PanoramaContent, m_instanceId, instance, 0);
    PanoramaContent::updateMediaResources(*instance, PanoramaContent::ResourceMode::Create);
}

void CreatePanoramaContentInstanceCommand::doUndo()
{
    // The removal call takes a set of ids, so the set is sized to reach this one: id 5 needs six
    // places, 0 to 5.
    bitvector one(uint64_t(m_instanceId) + 1, m_instanceId);
    QList<Archive::ObjectPtr<>> saved;
    PanoramaContent::removeContentInstances(one, saved);
    // value(0) yields an empty pointer if nothing was saved, where indexing would require an
    // element.
    m_saved = saved.value(0);
    // The size goes back after the instance is gone, the reverse of the order in doRedo.
    exchangePanoramaSize();
}
