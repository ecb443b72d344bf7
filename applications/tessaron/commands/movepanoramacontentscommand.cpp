#include "movepanoramacontentscommand.h"

#include "panoramacontentinstance.h"
#include "panoramacontentoperations.h"
#include "showdatabaselayout.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

MovePanoramaContentsCommand::MovePanoramaContentsCommand(const bitvector &selection, const QPoint &offset,
                                                         qint32 panoramaId, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("PanoramaContent", "Move Panoram Content Instance"), parent),
      m_panoramaId(panoramaId)
{
    for (auto bit = selection.find_first(); bit != bitvector::npos; bit = selection.find_next(bit)) {
        const Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance =
            Archive::findObject(Vesk::ShowArray::PanoramaContent, Archive::ObjectId(bit), 0);
        if (instance)
            m_positions.emplace(Archive::ObjectId(bit), instance->position() + offset);
    }
}

MovePanoramaContentsCommand::~MovePanoramaContentsCommand() = default;

int MovePanoramaContentsCommand::id() const
{
    static const int mergeId = drawMergeId();
    return mergeId;
}

bool MovePanoramaContentsCommand::mergeWith(const QUndoCommand *other)
{
    const auto *move = dynamic_cast<const MovePanoramaContentsCommand *>(other);
    if (!move || move->id() != id() || move->m_panoramaId != m_panoramaId || m_panoramaId == -1)
        return false;
    return std::equal(m_positions.begin(), m_positions.end(), move->m_positions.begin(), move->m_positions.end(),
                      [](const auto &a, const auto &b) { return a.first == b.first; });
}

void MovePanoramaContentsCommand::doRedo()
{
    exchange();
}

void MovePanoramaContentsCommand::doUndo()
{
    exchange();
}

void MovePanoramaContentsCommand::exchange()
{
    for (auto &[instanceId, position] : m_positions) {
        Vesk::PanoramaContentInstance &instance = PanoramaContent::editInstance(instanceId);
        const QPoint old = instance.position();
        instance.setPosition(position);
        position = old;
        PanoramaContent::updateMediaResources(instance, PanoramaContent::ResourceMode::Renew);
    }
}
