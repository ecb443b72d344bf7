#pragma once

#include <QList>
#include <QPoint>

class InStream;
class OutStream;

// One placement on a pixel matrix: a whole fixture (elementId -1) at the cell of its reference
// point with a rotation, or one element of it at a cell. The cells a whole fixture covers are
// cached and recomputed only while cellsDirty is set.
struct PixmatFixtureInfo
{
    static constexpr quint32 TypeCode = 178;
    static constexpr quint32 WholeFixture = quint32(-1);

    quint32 fixtureId = quint32(-1);
    quint32 elementId = WholeFixture;
    QPoint position;
    quint16 rotation = 0; // degrees

    QList<QPoint> cells;
    bool cellsDirty = true;

    // The fields between the tags 178; the cell cache starts over.
    void load(InStream &in);
    void save(OutStream &out) const;

    // The cells of the placement, in the order of the fixture type's element positions for a
    // whole fixture (fixture and type looked up in the database); clears cellsDirty. A fixture
    // or type that is missing covers no cells.
    void computeCells(int database);
};
