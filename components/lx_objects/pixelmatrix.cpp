/*
 * Keeps the placements of a pixel matrix and derives from them a map from grid cell to the
 * elements on it, split into cells inside and outside the grid. Loading fills the placements
 * alone; rebuildMap then resolves fixtures and types through the archive and sends each placement
 * through mapPlacement and mapElement. removePlacement and resizeMap adjust an existing map in
 * place and have to leave it as a rebuild would count it, because refreshPixelMatrices compares
 * maps to decide whether a matrix needs an edit. The free functions apply these steps to all
 * matrices of a database.
 */
#include "lx_objects/pixelmatrix.h"

#include "lx_objects/draftellayout.h"
#include "lx_objects/fixture.h"
#include "lx_objects/fixturemodel.h"
#include "lx_objects/recordstreaming.h"

#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "archive/typediterator.h"
#include "utils/bitvector.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace {

// Tells which elements of a fixture carry the pixel flag of their fixture-type element.
class FlagLookup
{
public:
    FlagLookup(quint32 fixtureId, int database)
    {
        // The type is looked up through the fixture, so without a fixture both pointers stay null
        // and isFlagged answers false for every element.
        m_fixture = Archive::findObjectInContext(DraftelArray::Fixture, fixtureId, database);
        if (m_fixture)
            m_model = Archive::findObjectInContext(DraftelArray::FixtureModel, m_fixture->fixtureModelId, database);
    }

    const Fixture *fixture() const { return m_fixture.get(); }

    bool isFlagged(quint32 elementId) const
    {
        if (!m_fixture || !m_model)
            return false;
        // The element's index within the fixture also addresses the type's element list. Both ends
        // are checked, since the id may be unknown to the fixture and the type may have fewer
        // elements.
        const int index = m_fixture->elementIndex(int(elementId));
        if (index < 0 || size_t(index) >= m_model->elements.size())
            return false;
        return m_model->elements[size_t(index)].flags & PixelMatrix::FlaggedElement;
    }

private:
    Archive::ObjectPtr<Fixture> m_fixture;
    Archive::ObjectPtr<FixtureModel> m_model;
};

} // namespace

quint32 PixelMatrix::typeId() const
{
    return TypeCode;
}

PixelMatrix *PixelMatrix::clone() const
{
    return new PixelMatrix(*this);
}

void PixelMatrix::load(InStream &in)
{
    in >> name >> number >> size;
    // Cleared so that loading into a used object does not mix old and new placements. The cell map
    // is not touched here and needs a rebuildMap afterwards.
    m_placements.clear();
    in.readOpeningTag(Archive::StreamCode::Set);
    const quint32 count = RecordStreaming::readCount(in);
    for (quint32 i = 0; i < count; ++i) {
        PixmatFixtureInfo placement;
        in.readOpeningTag(PixmatFixtureInfo::TypeCode);
        placement.load(in);
        in.readClosingTag(PixmatFixtureInfo::TypeCode);
        // Keeps the first placement when the stream repeats a (fixture, element) pair; later
        // duplicates are read, to keep the stream position right, and dropped.
        m_placements.try_emplace({placement.fixtureId, placement.elementId}, placement);
    }
    in.readClosingTag(Archive::StreamCode::Set);
    // Streams below version 26 lack this value, so a reused object must be set back to the default
    // first.
    matrixValue = 4;
    if (in.version() >= 26)
        in >> matrixValue;
}

void PixelMatrix::save(OutStream &out)
{
    out << name << number << size;
    out.writeOpeningTag(Archive::StreamCode::Set, true);
    out << quint32(m_placements.size());
    for (const auto &entry : m_placements) {
        out.writeOpeningTag(PixmatFixtureInfo::TypeCode, true);
        entry.second.save(out);
        out.writeClosingTag(PixmatFixtureInfo::TypeCode);
    }
    out.writeClosingTag(Archive::StreamCode::Set);
    out << matrixValue;
}

bool PixelMatrix::isInside(const QPoint &cell) const
{
    // Upper bounds are exclusive: in a 50 by 50 grid, cell (49, 49) is inside and (50, 0) is
    // outside.
    return cell.x() >= 0 && cell.y() >= 0 && cell.x() < size.width() && cell.y() < size.height();
}

void PixelMatrix::rebuildMap(int database, const ElementFilter &filter)
{
    m_insideCells.clear();
    m_outsideCells.clear();
    m_flaggedCount = 0;
    // Remembers the size that isInside uses during this build, so that addElementsToMask can tell
    // when size has changed since.
    m_mapSize = size;
    for (auto &entry : m_placements)
        mapPlacement(entry.second, database, filter);
}

void PixelMatrix::mapPlacement(PixmatFixtureInfo &placement, int database, const ElementFilter &filter)
{
    // One lookup serves all elements of the placement, instead of two archive searches per
    // element.
    const FlagLookup lookup(placement.fixtureId, database);
    const auto add = [&](quint32 elementId, const QPoint &cell) {
        // Rejected before mapElement, so a filtered element appears in neither map and is not
        // counted as flagged.
        if (filter && !filter(elementId))
            return;
        mapElement({placement.fixtureId, elementId}, cell, lookup.isFlagged(elementId));
    };
    if (placement.elementId != PixmatFixtureInfo::WholeFixture) {
        add(placement.elementId, placement.position);
        return;
    }
    // Cells computed earlier are reused until marked dirty, which loading a placement does.
    if (placement.cellsDirty)
        placement.computeCells(database);
    if (!lookup.fixture())
        return;
    const std::vector<quint32> &elements = lookup.fixture()->positionElementIds;
    // Elements and cells pair up by index, and the shorter list sets the limit: 10 cells with 8
    // elements map 8.
    const int count = std::min(placement.cells.size(), int(elements.size()));
    for (int i = 0; i < count; ++i)
        add(elements[size_t(i)], placement.cells[i]);
}

void PixelMatrix::mapElement(const ElementRef &element, const QPoint &cell, bool flagged)
{
    CellMap &map = isInside(cell) ? m_insideCells : m_outsideCells;
    // Elements sharing a cell are appended to its list. Flagged elements count whether their cell
    // is inside or outside.
    map[cell].append(element);
    if (flagged)
        ++m_flaggedCount;
}

bool PixelMatrix::hasSameMap(const PixelMatrix &other) const
{
    // List equality depends on order. Rebuilds visit placements in key order, so the same input
    // gives the same lists.
    return m_mapSize == other.m_mapSize && m_flaggedCount == other.m_flaggedCount
           && m_insideCells == other.m_insideCells && m_outsideCells == other.m_outsideCells;
}

void PixelMatrix::addElementsToMask(bitvector &mask)
{
    if (m_mapSize != size)
        rebuildMap(0);
    for (const auto &cell : m_insideCells) {
        for (const ElementRef &element : cell.second) {
            // Element ids serve as bit indexes: id 40 in a mask of 40 bits grows it to 41 before
            // the bit is set.
            if (element.second >= mask.size())
                mask.resize(size_t(element.second) + 1);
            mask.set(element.second);
        }
    }
}

void PixelMatrix::removePlacement(quint32 fixtureId, quint32 elementId, int database)
{
    const auto it = m_placements.find({fixtureId, elementId});
    if (it == m_placements.end())
        return;
    const FlagLookup lookup(fixtureId, database);
    const auto unmap = [&](quint32 element, const QPoint &cell) {
        // Both maps are searched rather than choosing one by size, because resizeMap may have
        // moved the cell since it was added.
        for (CellMap *map : {&m_insideCells, &m_outsideCells}) {
            const auto found = map->find(cell);
            // Takes out one occurrence only. The same element may be on this cell through another
            // placement as well, and that entry has to stay.
            if (found == map->end() || !found->second.removeOne({fixtureId, element}))
                continue;
            // Empty lists must go, as a rebuilt map never contains them and hasSameMap would
            // otherwise see a difference.
            if (found->second.isEmpty())
                map->erase(found);
            if (lookup.isFlagged(element))
                m_flaggedCount = std::max(0, m_flaggedCount - 1);
            return;
        }
    };
    // A reference into the map entry, which is why the entry is erased last.
    const PixmatFixtureInfo &placement = it->second;
    if (elementId != PixmatFixtureInfo::WholeFixture) {
        unmap(elementId, placement.position);
    } else if (lookup.fixture()) {
        const std::vector<quint32> &elements = lookup.fixture()->positionElementIds;
        const int count = std::min(placement.cells.size(), int(elements.size()));
        for (int i = 0; i < count; ++i)
            unmap(elements[size_t(i)], placement.cells[i]);
    }
    m_placements.erase(it);
}

void PixelMatrix::resizeMap(const QSize &newSize)
{
    // Appends to whatever the target cell already holds, and continues from the iterator erase
    // returns.
    const auto move = [](CellMap &from, CellMap &to, auto &&shouldMove) {
        for (auto it = from.begin(); it != from.end();) {
            if (shouldMove(it->first)) {
                to[it->first].append(it->second);
                it = from.erase(it);
            } else {
                ++it;
            }
        }
    };
    // Inside means within both dimensions; each step looks at one of them.
    const auto inside = [](const QPoint &p, int w, int h) {
        return p.x() >= 0 && p.y() >= 0 && p.x() < w && p.y() < h;
    };
    // Width is settled first against the old height, then height against the new width. Going from
    // 50 by 50 to 60 by 40, outside cell (55, 45) moves in with the first step and out again with
    // the second. Cells with negative coordinates fail the inside test and stay outside.
    const int oldHeight = m_mapSize.height();
    if (newSize.width() > m_mapSize.width())
        move(m_outsideCells, m_insideCells, [&](const QPoint &p) { return inside(p, newSize.width(), oldHeight); });
    else
        move(m_insideCells, m_outsideCells, [&](const QPoint &p) { return p.x() >= newSize.width(); });
    if (newSize.height() > oldHeight)
        move(m_outsideCells, m_insideCells,
             [&](const QPoint &p) { return inside(p, newSize.width(), newSize.height()); });
    else
        move(m_insideCells, m_outsideCells, [&](const QPoint &p) { return p.y() >= newSize.height(); });
    // The size member is left alone; while it differs from the map size, addElementsToMask
    // rebuilds the map.
    m_mapSize = newSize;
}

QString pixelMatrixDisplayName(int matrixId, bool *usedDefaultName, int database)
{
    // On this and the next early return usedDefaultName is not written, so the caller has to
    // initialise it.
    if (matrixId == -1)
        return QString();
    const Archive::ObjectPtr<PixelMatrix> matrix =
        Archive::findObject(DraftelArray::PixelMatrix, Archive::ObjectId(matrixId), database);
    if (!matrix)
        return QString();
    const bool useDefault = matrix->name.isEmpty();
    if (usedDefaultName)
        *usedDefaultName = useDefault;
    if (!useDefault)
        return matrix->name;
    return QCoreApplication::translate("PixelMatrix", "Pixel Matrix") + QLatin1Char(' ')
           + QString::number(matrix->number);
}

void buildLoadedPixelMatrixMaps(int database)
{
    Archive::ObjectIterator it = Archive::objectIterator(DraftelArray::PixelMatrix, database);
    while (it.next()) {
        const Archive::ObjectPtr<PixelMatrix> matrix = it.current();
        if (matrix)
            matrix->rebuildMap(database);
    }
}

void rebuildAllPixelMaps(int database, const PixelMatrix::ElementFilter &filter)
{
    Archive::EditIterator it = Archive::editIterator(DraftelArray::PixelMatrix, database);
    while (it.next()) {
        Archive::ObjectPtr<PixelMatrix> matrix = it.edit();
        if (matrix)
            matrix->rebuildMap(database, filter);
    }
}

void refreshPixelMatrices(int database)
{
    Archive::ObjectIterator it = Archive::contextObjectIterator(DraftelArray::PixelMatrix, database);
    while (it.next()) {
        const Archive::ObjectPtr<PixelMatrix> matrix = it.current();
        if (!matrix)
            continue;
        // The trial rebuild runs on a private clone, so the current object stays unchanged while
        // the maps are compared. The clone is then discarded, and a matrix that differs is rebuilt
        // again in its edited object.
        std::unique_ptr<PixelMatrix> rebuilt(matrix->clone());
        rebuilt->rebuildMap(database);
        if (rebuilt->hasSameMap(*matrix))
            continue;
        const Archive::ObjectPtr<PixelMatrix> edited = Archive::editObject(DraftelArray::PixelMatrix, matrix->objectId(), database);
        edited->rebuildMap(database);
    }
}
