/*
 * Sets a panorama's size and shifts chosen content instances as one undo step. The constructor
 * works out the new size and positions; the base class handles the size, and applySizes adds the
 * positions. Successive fits merge only if the base class agrees and both cover the same
 * instances.
 */
#include "commands/resizepanoramatocontentscommand.h"

#include "commands/panoramacontentoperations.h"
#include "model/panorama.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

#include <algorithm>

ResizePanoramaToContentsCommand::ResizePanoramaToContentsCommand(qint32 panoramaId, int width, int height,
                                                                 const bitvector &contents, const QPoint &offset,
                                                                 QUndoCommand *parent)
    : AbstractSetPanoramaSizeCommand(QCoreApplication::translate("PanoramaCommands", "Set Panorama size to contents"),
                                     parent)
{
    const Archive::ObjectPtr<Vesk::Panorama> panorama =
        Archive::findObject(Vesk::ShowArray::Panorama, Archive::ObjectId(panoramaId), 0);
    const QSize size(width, height);
    // With an equal size and a zero offset there is nothing to do, so neither size nor positions
    // are recorded.
    if (!panorama || (size == panorama->size() && offset.isNull()))
        return;
    // Recorded even when only the offset moves, so that the command has a size to exchange.
    recordSize(Archive::ObjectId(panoramaId), QSize(), size);
    m_positions = PanoramaContent::offsetPositions(contents, offset);
}

ResizePanoramaToContentsCommand::~ResizePanoramaToContentsCommand() = default;

int ResizePanoramaToContentsCommand::id() const
{
    // Drawn once and shared by all commands of this class, since QUndoStack calls mergeWith only
    // for commands with equal ids.
    static const int mergeId = drawMergeId();
    return mergeId;
}

bool ResizePanoramaToContentsCommand::mergeWith(const QUndoCommand *other)
{
    const auto *resize = dynamic_cast<const ResizePanoramaToContentsCommand *>(other);
    // Only the ids are compared, not the points: moves of instances 3 and 5 match each other
    // wherever they lead, but not a move of 3 alone. After a merge this command keeps its own
    // positions.
    return resize && AbstractSetPanoramaSizeCommand::mergeWith(other)
           && std::equal(m_positions.begin(), m_positions.end(), resize->m_positions.begin(), resize->m_positions.end(),
                         [](const auto &a, const auto &b) { return a.first == b.first; });
}

void ResizePanoramaToContentsCommand::applySizes()
{
    AbstractSetPanoramaSizeCommand::applySizes();
    PanoramaContent::exchangePositions(m_positions);
}
