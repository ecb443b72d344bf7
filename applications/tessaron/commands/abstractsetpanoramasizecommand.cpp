/*
 * Resizes panoramas by exchange. A subclass constructor fills a map from panorama id to wanted
 * size through recordSize or recordSide, and a redo or undo then swaps the map's sizes with the
 * stored ones. After a redo the map therefore holds the old sizes and after an undo the new ones,
 * which is why both directions run the same applySizes.
 */
#include "commands/abstractsetpanoramasizecommand.h"

#include "commands/panoramaoperations.h"
#include "model/panorama.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"

#include <algorithm>

AbstractSetPanoramaSizeCommand::AbstractSetPanoramaSizeCommand(const QString &text, QUndoCommand *parent)
    : ArchiveCommand(text, parent)
{
}

AbstractSetPanoramaSizeCommand::~AbstractSetPanoramaSizeCommand() = default;

bool AbstractSetPanoramaSizeCommand::canExecute() const
{
    if (m_sizes.empty())
        return false;
    // Width and height are maximised separately, so a single check covers the whole map: entries
    // of 4000x100 and 200x3000 are tested as 4000x3000.
    QSize largest;
    for (const auto &entry : m_sizes)
        largest = largest.expandedTo(entry.second);
    return PanoramaOperations::checkPanoramaSize(largest, text());
}

bool AbstractSetPanoramaSizeCommand::mergeWith(const QUndoCommand *other)
{
    // Nothing is copied from other: this map already holds the sizes from before its own redo,
    // which is where undo must return. An id of -1 is Qt's mark for a command that does not merge.
    const auto *size = dynamic_cast<const AbstractSetPanoramaSizeCommand *>(other);
    return size && id() != -1 && size->id() == id() && hasSameKeys(*size);
}

bool AbstractSetPanoramaSizeCommand::hasSameKeys(const AbstractSetPanoramaSizeCommand &other) const
{
    return std::equal(m_sizes.begin(), m_sizes.end(), other.m_sizes.begin(), other.m_sizes.end(),
                      [](const auto &a, const auto &b) { return a.first == b.first; });
}

void AbstractSetPanoramaSizeCommand::recordSize(Archive::ObjectId panoramaId, const QSize &current, const QSize &size)
{
    if (size != current)
        m_sizes[panoramaId] = size;
}

void AbstractSetPanoramaSizeCommand::recordSide(const bitvector &selection, Qt::Orientation orientation, int length)
{
    for (auto bit = selection.find_first(); bit != bitvector::npos; bit = selection.find_next(bit)) {
        const Archive::ObjectId id = Archive::ObjectId(bit);
        const Archive::ObjectPtr<Vesk::Panorama> panorama = Archive::findObject(Vesk::ShowArray::Panorama, id, 0);
        if (!panorama)
            continue;
        const QSize current = panorama->size();
        QSize wanted = current;
        if (orientation == Qt::Horizontal)
            wanted.setWidth(length);
        else
            wanted.setHeight(length);
        // Clamping can undo the request: at width 800 with content that needs 800, a length of 500
        // comes back as 800 and recordSize leaves the panorama out.
        if (wanted != current)
            recordSize(id, current, PanoramaOperations::clampSizeToContent(id, wanted));
    }
}

void AbstractSetPanoramaSizeCommand::applySizes()
{
    // Bound by reference, because writing the old size back into the map makes the next step the
    // reverse of this one.
    for (auto &[panoramaId, size] : m_sizes) {
        Vesk::Panorama &panorama = PanoramaOperations::editPanorama(panoramaId);
        const QSize current = panorama.size();
        panorama.setSize(size);
        size = current;
    }
}

void AbstractSetPanoramaSizeCommand::doRedo()
{
    applySizes();
}

void AbstractSetPanoramaSizeCommand::doUndo()
{
    applySizes();
}
