#include "movepanoramacontentscommand.h"

#include "panoramacontentoperations.h"

#include <QCoreApplication>

MovePanoramaContentsCommand::MovePanoramaContentsCommand(const bitvector &selection, const QPoint &offset,
                                                         qint32 panoramaId, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("PanoramaContent", "Move Panoram Content Instance"), parent),
      m_panoramaId(panoramaId)
{
    m_positions = PanoramaContent::offsetPositions(selection, offset);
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
    PanoramaContent::exchangePositions(m_positions);
}
