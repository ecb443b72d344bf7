/*
 * Reads and writes the description of a fixture type and measures the area its elements cover.
 * Reading turns older layouts into the current members: a single RDM key becomes a set, whole-cell
 * positions become 16.16 fixed point, and a name suffix becomes a flag. Writing puts the suffix
 * back and has no version branches.
 */
#include "lx_objects/fixturemodelspec.h"

#include "lx_objects/recordstreaming.h"

#include <algorithm>

namespace {
const QString LegacySuffix = QStringLiteral(" (Legacy)");
constexpr qint32 Unit = 65536;
} // namespace

void FixtureModelSpec::reset()
{
    *this = FixtureModelSpec();
}

void FixtureModelSpec::read(InStream &in)
{
    const quint16 v = in.version();
    readEmbeddedFixtureModelKey(in, modelKey);
    rdmKeys.clear();
    if (v >= 110) {
        Archive::readElement(in, rdmKeys);
    } else {
        // Older streams hold exactly one key without a list around it, so the set ends up with one
        // entry.
        RDMKey key;
        key.load(in);
        rdmKeys.insert(key);
    }
    uuid = QUuid();
    if (v >= 7)
        in >> uuid;
    in >> name;
    // "Spot (Legacy)" is kept as "Spot" with the flag set. Code that compares names therefore sees
    // the bare name, and write restores the suffix.
    legacy = name.endsWith(LegacySuffix);
    if (legacy)
        name.chop(LegacySuffix.size());
    modelType = RecordStreaming::readByteAsInt(in);
    modelByte2 = RecordStreaming::readByteAsInt(in);
    in >> modelShortA >> modelShortB;
    readPositions(in);
    in >> modelInt64;
    modelByte3 = RecordStreaming::readByteAsInt(in);
    in >> modelShortC >> modelShortD;
}

void FixtureModelSpec::readPositions(InStream &in)
{
    const quint16 v = in.version();
    // Version 62 is an exception: it stores whole cells like versions up to 54, while 55 to 61
    // already use fixed point.
    if (v <= 54 || v == 62) {
        // Whole cells then.
        std::vector<std::pair<quint16, quint16>> cells;
        Archive::readElement(in, cells);
        elementPositions.clear();
        elementPositions.reserve(cells.size());
        // Cell 3 becomes 196608. The shift is done unsigned and then converted, so cell 65535
        // comes out as -65536, one cell below zero.
        for (const auto &[x, y] : cells)
            elementPositions.emplace_back(qint32(quint32(x) << 16), qint32(quint32(y) << 16));
    } else {
        Archive::readElement(in, elementPositions);
    }
}

void FixtureModelSpec::write(OutStream &out) const
{
    writeEmbeddedFixtureModelKey(out, modelKey);
    Archive::writeElement(out, rdmKeys);
    out << uuid << (legacy ? name + LegacySuffix : name);
    RecordStreaming::writeIntAsByte(out, modelType);
    RecordStreaming::writeIntAsByte(out, modelByte2);
    out << modelShortA << modelShortB;
    Archive::writeElement(out, elementPositions);
    out << modelInt64;
    RecordStreaming::writeIntAsByte(out, modelByte3);
    out << modelShortC << modelShortD;
}

QSizeF FixtureModelSpec::footprint() const
{
    if (elementPositions.empty())
        return QSizeF(1, 1);
    // Held in 64 bits because the distance between two extreme 32-bit positions does not fit in
    // 32.
    qint64 minX = elementPositions.front().first, maxX = minX;
    qint64 minY = elementPositions.front().second, maxY = minY;
    for (const auto &[x, y] : elementPositions) {
        minX = std::min<qint64>(minX, x);
        maxX = std::max<qint64>(maxX, x);
        minY = std::min<qint64>(minY, y);
        maxY = std::max<qint64>(maxY, y);
    }
    // One unit is added because each position stands for a cell one unit wide: x values 0 and
    // 131072 give (131072 + 65536) / 65536 = 3 cells.
    return QSizeF(double(maxX - minX + Unit) / Unit, double(maxY - minY + Unit) / Unit);
}
