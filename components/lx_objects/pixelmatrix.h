#pragma once

#include "lx_objects/pixmatfixtureinfo.h"

#include "archive/objectbase.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>
#include <map>
#include <utility>

class bitvector;

// A pixel matrix of an imported project, array 8 "pixel_matrix": fixtures and single elements
// placed on a grid of cells so that content can be mapped onto them.
//
// Besides the stored placements the matrix keeps a cell map (not stored): which (fixture,
// element) pairs fall on which cell, apart for cells inside the grid and outside it. The map is
// built by rebuildMap() from the project's fixtures and types; a matrix just read has an empty
// map until the project's load builds it (buildLoadedPixelMatrixMaps), outside any edit, so that
// a project saved after its upgrade opens again without a change. Only the elements on inside
// cells are output.
class PixelMatrix : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 128;
    static constexpr quint16 FlaggedElement = 0x1000;

    using ElementRef = std::pair<quint32, quint32>; // fixture id, element id
    using ElementFilter = std::function<bool(quint32 elementId)>;

    struct CellOrder
    {
        bool operator()(const QPoint &a, const QPoint &b) const
        {
            return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
        }
    };
    using CellMap = std::map<QPoint, QList<ElementRef>, CellOrder>;
    using PlacementKey = std::pair<quint32, quint32>; // fixture id, element id

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    PixelMatrix *clone() const override;

    // Builds the cell map for the current size from the database's fixtures; elements the
    // filter rejects are left out.
    void rebuildMap(int database, const ElementFilter &filter = ElementFilter());
    // Sets the bit of every element on an inside cell, growing the set as needed; rebuilds the
    // map first (from the default database) when it was built for another size.
    void addElementsToMask(bitvector &mask);
    // Takes the placement's elements out of the map, then the placement; flagged elements are
    // judged with the database's fixtures and types.
    void removePlacement(quint32 fixtureId, quint32 elementId, int database = 0);
    // Moves cells between the inside and outside maps for a new size.
    void resizeMap(const QSize &newSize);

    // Adds or replaces the placement of its (fixture, element); the map is not updated.
    void addPlacement(const PixmatFixtureInfo &placement)
    {
        m_placements[{placement.fixtureId, placement.elementId}] = placement;
    }
    const std::map<PlacementKey, PixmatFixtureInfo> &placements() const { return m_placements; }

    const CellMap &insideCells() const { return m_insideCells; }
    const CellMap &outsideCells() const { return m_outsideCells; }
    QSize mapSize() const { return m_mapSize; }
    int flaggedCount() const { return m_flaggedCount; }
    // Whether both matrices hold the same cell map, built for the same size.
    bool hasSameMap(const PixelMatrix &other) const;

    QString name;
    quint32 number = 0;
    QSize size = QSize(50, 50);
    quint32 matrixValue = 4;

private:
    void mapPlacement(PixmatFixtureInfo &placement, int database, const ElementFilter &filter);
    void mapElement(const ElementRef &element, const QPoint &cell, bool flagged);
    bool isInside(const QPoint &cell) const;

    std::map<PlacementKey, PixmatFixtureInfo> m_placements;
    CellMap m_insideCells;
    CellMap m_outsideCells;
    QSize m_mapSize = QSize(50, 50);
    int m_flaggedCount = 0;
};

// The name users see for a pixel matrix: its name, or "Pixel Matrix N" when it has none. Empty
// for -1 or a missing matrix; usedDefaultName (may be null) tells whether the name was empty.
QString pixelMatrixDisplayName(int matrixId, bool *usedDefaultName, int database);

// Rebuilds the cell map of every pixel matrix of the project database, inside the caller's edit
// context; a matrix whose map is current already is left alone, so a project whose maps are all
// current has nothing to commit.
void refreshPixelMatrices(int database);

// Builds the cell maps of the matrices a load has just placed, in the committed objects. The maps
// are derived and never stored; only the loading thread, before it hands the database out, may
// call this. Without it every opening would edit every matrix to fill in its map.
void buildLoadedPixelMatrixMaps(int database);

// rebuildMap() on every pixel matrix of the database, inside the caller's edit context.
void rebuildAllPixelMaps(int database, const PixelMatrix::ElementFilter &filter = PixelMatrix::ElementFilter());
