#pragma once

#include "lx_objects/fixturemodelkey.h"
#include "lx_objects/rdmkey.h"

#include <QSizeF>
#include <QString>
#include <QUuid>

#include <set>
#include <utility>
#include <vector>

class InStream;
class OutStream;

// The description of a fixture type: its key, RDM identities, name, kind and the positions of
// its elements on a grid (16.16 fixed point). Held by the fixture-type record, and by fixtures
// of old projects themselves.
struct FixtureModelSpec
{
    static constexpr quint32 TypeCode = 121;
    static constexpr int DaliModelType = 9;

    using Position = std::pair<qint32, qint32>;

    FixtureModelSpec() : elementPositions{{0, 0}} {}

    // The fields between the tags 121, in the form of the stream's version.
    void read(InStream &in);
    void write(OutStream &out) const;
    // Every field to its reset value, with one element position (0, 0).
    void reset();

    // The element grid in whole cells: (maxX - minX + 1, maxY - minY + 1) over the positions.
    QSizeF footprint() const;

    FixtureModelKey modelKey;
    std::set<RDMKey> rdmKeys;
    QUuid uuid;
    QString name;
    bool legacy = false; // stored as a " (Legacy)" suffix of the name
    qint32 modelType = 0;
    qint32 modelByte2 = 1;
    quint16 modelShortA = 0xFFFF;
    quint16 modelShortB = 0xFFFF;
    std::vector<Position> elementPositions;
    quint64 modelInt64 = 0;
    qint32 modelByte3 = 0;
    quint16 modelShortC = 0xFFFF;
    quint16 modelShortD = 0xFFFF;

private:
    void readPositions(InStream &in);
};
