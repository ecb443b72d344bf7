/*
 * Changes the position and size of content instances by swapping them with the rectangles the
 * command holds. After each exchange m_rectangles contains the geometry to return to, which is why
 * doing and undoing are the same call. Instances and rectangles are paired by order alone, the nth
 * selected id with the nth rectangle.
 */
#include "commands/moveandresizepanoramacontentcommand.h"

#include "commands/panoramacontentoperations.h"
#include "model/panoramacontentinstance.h"

#include <QCoreApplication>

// Uses merge key 0, so commands made this way can merge with each other when selection and
// panorama agree.
MoveAndResizePanoramaContentCommand::MoveAndResizePanoramaContentCommand(bitvector selection,
                                                                         const QList<QRectF> &rectangles,
                                                                         qint32 panoramaId, QUndoCommand *parent)
    : MoveAndResizePanoramaContentCommand(std::move(selection), rectangles, panoramaId, 0, parent)
{
}

MoveAndResizePanoramaContentCommand::MoveAndResizePanoramaContentCommand(bitvector selection,
                                                                         const QList<QRectF> &rectangles,
                                                                         qint32 panoramaId, int mergeKey,
                                                                         QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("PanoramaContent", "Resize Panorama Content Instance"), parent),
      m_selection(std::move(selection)), m_rectangles(rectangles), m_panoramaId(panoramaId), m_mergeKey(mergeKey)
{
}

MoveAndResizePanoramaContentCommand::~MoveAndResizePanoramaContentCommand() = default;

bool MoveAndResizePanoramaContentCommand::canExecute() const
{
    // With fewer rectangles than ids, exchange would stop early and leave the last instances
    // unchanged.
    return m_selection.count() == size_t(m_rectangles.size());
}

int MoveAndResizePanoramaContentCommand::id() const
{
    static const int mergeId = drawMergeId();
    return mergeId;
}

bool MoveAndResizePanoramaContentCommand::mergeWith(const QUndoCommand *other)
{
    const auto *resize = dynamic_cast<const MoveAndResizePanoramaContentCommand *>(other);
    // Nothing is copied from the other command, which has already run when the undo stack offers
    // it. If widths went from 100 to 120 to 150, this command still holds 100; its undo sets 100
    // and picks up 150 for redo. A panorama id of -1 rules out merging as well.
    return resize && resize->id() == id() && resize->m_panoramaId == m_panoramaId && m_panoramaId != -1
           && m_mergeKey != -1 && resize->m_mergeKey == m_mergeKey && resize->m_selection == m_selection;
}

void MoveAndResizePanoramaContentCommand::doRedo()
{
    exchange();
}

void MoveAndResizePanoramaContentCommand::doUndo()
{
    exchange();
}

void MoveAndResizePanoramaContentCommand::exchange()
{
    int i = 0;
    for (auto bit = m_selection.find_first(); bit != bitvector::npos && i < m_rectangles.size();
         bit = m_selection.find_next(bit), ++i) {
        Vesk::PanoramaContentInstance &instance = PanoramaContent::editInstance(Archive::ObjectId(bit));
        // Read before the setters below change the instance, since this is what the next exchange
        // restores.
        const QRectF old(instance.position(), QSizeF(instance.width(), instance.height()));
        const QRectF &wanted = m_rectangles.at(i);
        // The position is rounded to whole units while the size is cut: a left edge of 10.6
        // becomes 11, a width of 10.6 becomes 10.
        if (!qFuzzyIsNull(wanted.left() - instance.position().x()) || !qFuzzyIsNull(wanted.top() - instance.position().y()))
            instance.setPosition(wanted.topLeft().toPoint());
        instance.setSize(quint16(int(wanted.width())), quint16(int(wanted.height())));
        m_rectangles[i] = old;
        // Comes after both setters, so the renewal works from the new geometry.
        PanoramaContent::updateMediaResources(instance, PanoramaContent::ResourceMode::Renew);
    }
}
