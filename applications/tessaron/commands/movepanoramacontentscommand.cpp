/*
 * Holds, for each instance, the position the next step will store. Both constructor paths settle
 * these targets up front, canExecute tests them against the store, and redo and undo run the same
 * exchange, which leaves the replaced positions behind for the step back. Merging therefore needs
 * no copying: the earlier command already holds the older positions.
 */
#include "commands/movepanoramacontentscommand.h"

#include "commands/panoramacontentoperations.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

// Merge key 0 is not the -1 that turns merging off, so successive moves made here can still merge.
MovePanoramaContentsCommand::MovePanoramaContentsCommand(const bitvector &selection, const QPoint &offset,
                                                         qint32 panoramaId, QUndoCommand *parent)
    : MovePanoramaContentsCommand(selection, offset, panoramaId, 0, parent)
{
}

MovePanoramaContentsCommand::MovePanoramaContentsCommand(const bitvector &selection, const QPoint &offset,
                                                         qint32 panoramaId, int mergeKey, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("PanoramaContent", "Move Panoram Content Instance"), parent),
      m_panoramaId(panoramaId), m_mergeKey(mergeKey)
{
    // The offset becomes absolute targets here: an instance at (10, 20) with offset (5, 0) is
    // recorded as (15, 20).
    m_positions = PanoramaContent::offsetPositions(selection, offset);
}

MovePanoramaContentsCommand::MovePanoramaContentsCommand(const std::map<Archive::ObjectId, QPoint> &positions,
                                                         qint32 panoramaId, int mergeKey, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("PanoramaContent", "Move Content Targets"), parent),
      m_positions(positions), m_panoramaId(panoramaId), m_mergeKey(mergeKey)
{
}

MovePanoramaContentsCommand::~MovePanoramaContentsCommand() = default;

bool MovePanoramaContentsCommand::canExecute() const
{
    if (m_positions.empty())
        return false;
    // One missing instance refuses the whole move, because the exchange throws when it cannot edit
    // an instance.
    for (const auto &entry : m_positions) {
        if (!Archive::findObject(Vesk::ShowArray::PanoramaContent, entry.first, 0))
            return false;
    }
    return true;
}

int MovePanoramaContentsCommand::id() const
{
    // Drawn on the first call and then shared, since mergeWith compares the ids of both commands.
    static const int mergeId = drawMergeId();
    return mergeId;
}

bool MovePanoramaContentsCommand::mergeWith(const QUndoCommand *other)
{
    const auto *move = dynamic_cast<const MovePanoramaContentsCommand *>(other);
    if (!move || move->id() != id() || move->m_panoramaId != m_panoramaId || m_panoramaId == -1
        || m_mergeKey == -1 || move->m_mergeKey != m_mergeKey)
        return false;
    // Compares the ids only, pairwise, as both maps are sorted by id. The other command's
    // positions are dropped: after moves from x 10 to 15 to 20 this command holds 10 and the other
    // 15, so one undo stores 10 and leaves 20 here for redo.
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
