#pragma once

// Fixtures and fixture elements in the layouts of the versions that embedded their fixture type,
// for the tests of the records and of their upgrade.

#include "oldstreams.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QUuid>

namespace OldFixtures {

using Positions = QList<QPair<int, int>>; // whole cells

// Fixture-model key 5/6/7 (custom number, manufacturer, model) in the layout of version v.
inline void writeModelKey(OutStream &out, quint16 v)
{
    if (v >= 264)
        out.writeOpeningTag(421, true);
    if (v >= 266)
        out << quint16(5) << quint16(6) << quint16(7);
    else
        out << quint16(5) << quint16((6 << 6) | 7);
    if (v >= 264)
        out.writeClosingTag(421);
}

// A fixture-type description in the layout of version v.
inline void writeSpec(OutStream &out, quint16 v, const QString &name, quint8 modelType = 1, quint8 byte3 = 0,
                      const Positions &cells = {{0, 0}})
{
    writeModelKey(out, v);
    if (v >= 110) {
        out.writeOpeningTag(9, true);
        out << quint32(1);
        out.writeOpeningTag(297, true);
        out << quint16(1) << quint16(2) << quint8(3);
        out.writeClosingTag(297);
        out.writeClosingTag(9);
    } else {
        out << quint16(1) << quint16(2) << quint8(3);
    }
    if (v >= 7)
        out << QUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    out << name << modelType << quint8(2) << quint16(10) << quint16(11);
    out.writeOpeningTag(6, true);
    out << quint32(cells.size());
    for (const auto &cell : cells) {
        out.writeOpeningTag(16, true);
        if (v <= 54 || v == 62)
            out << quint16(cell.first) << quint16(cell.second);
        else
            out << qint32(cell.first << 16) << qint32(cell.second << 16);
        out.writeClosingTag(16);
    }
    out.writeClosingTag(6);
    out << quint64(12) << byte3 << quint16(13) << quint16(14);
}

inline void writeUintVector(OutStream &out, const QList<quint32> &values)
{
    out.writeOpeningTag(6, true);
    out << quint32(values.size());
    for (quint32 value : values)
        out << value;
    out.writeClosingTag(6);
}

inline void writeRange(OutStream &out, const QString &name, quint16 flags)
{
    out.writeOpeningTag(113, true);
    out << quint16(0) << quint16(255) << name << flags;
    out.writeOpeningTag(112, true);
    out << quint16(0);
    out.writeClosingTag(112);
    out.writeClosingTag(113);
}

// A fixture-type element of a version-61 stream with one parameter per function given, whose
// ranges carry the texts.
using Channels = QList<QPair<QString, quint16>>; // range name and flags

inline void writeLegacyElement(OutStream &out, quint16 position, const QMap<quint32, Channels> &functions)
{
    out.writeOpeningTag(130, true);
    out << QStringLiteral("Cell") << position << quint16(1);
    out.writeOpeningTag(8, true);
    out << quint32(functions.size());
    for (auto it = functions.begin(); it != functions.end(); ++it) {
        out << it.key();
        out.writeOpeningTag(114, true);
        out << quint8(1) << quint16(0xFFFF) << quint16(0) << quint16(0) << quint8(1) << false << false;
        out << false; // the bool of versions below 62
        out << quint16(0);
        out.writeOpeningTag(6, true);
        out << quint32(it.value().size());
        for (const auto &range : it.value())
            writeRange(out, range.first, range.second);
        out.writeClosingTag(6);
        out.writeClosingTag(114);
    }
    out.writeClosingTag(8);
    OldStreams::writeEmptyContainer(out, 6); // constant channels
    OldStreams::writeEmptyContainer(out, 7); // patch points
    out << quint16(360) << quint16(0) << quint16(220) << quint16(0) << false << quint16(0);
    out << quint16(0) << quint16(0); // the two words of versions below 62
    out.writeClosingTag(130);
}

} // namespace OldFixtures
