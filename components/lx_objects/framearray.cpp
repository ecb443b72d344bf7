/*
 * Reads and writes frame array records, accepting three stored layouts chosen by stream version
 * but writing only the newest. Whatever the layout, loading ends with a uuid in entry 0 and a
 * target id.
 */
#include "lx_objects/framearray.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/registry.h"

namespace {
constexpr quint32 MapCode = 8;
constexpr quint32 ArrayCode = 34;
} // namespace

FrameArray::FrameArray()
{
    m_uuids[0] = QUuid::createUuid();
}

FrameArray::~FrameArray() = default;

quint32 FrameArray::typeId() const
{
    return TypeCode;
}

// The copy keeps the uuids of its source; only a default-constructed record gets a fresh one.
FrameArray *FrameArray::clone() const
{
    return new FrameArray(*this);
}

void FrameArray::load(InStream &stream)
{
    const quint16 v = stream.version();
    if (v >= 33 && v < 150) {
        quint32 discarded = 0;
        stream >> discarded;
    }
    // Version 100 skips one number and then the map, version 130 skips one number and reads a
    // single uuid, and version 150 reads the tagged array.
    if (v < 112 || (v >= 120 && v < 125)) {
        // The old form kept a map that nothing reads any more.
        stream.readOpeningTag(MapCode);
        quint32 count = 0;
        stream >> count;
        stream.checkCount(count);
        for (quint32 i = 0; i < count; ++i) {
            quint32 key = 0;
            quint32 value = 0;
            stream >> key >> value;
        }
        stream.readClosingTag(MapCode);
        // This layout has neither uuid nor target, so the record gets a new identity and no
        // target.
        m_targetId = -1;
        m_uuids[0] = QUuid::createUuid();
        return;
    }
    if (v < 150) {
        stream >> m_uuids[0];
    } else {
        stream.readOpeningTag(ArrayCode);
        quint32 count = 0;
        stream >> count;
        stream.checkCount(count);
        // Entries beyond the record's 41 are read and dropped.
        for (quint32 i = 0; i < count; ++i) {
            QUuid uuid;
            stream >> uuid;
            // A shorter stored list leaves the remaining entries as they were.
            if (i < quint32(UuidCount))
                m_uuids[i] = uuid;
        }
        stream.readClosingTag(ArrayCode);
    }
    quint32 target = 0;
    stream >> target;
    // The id travels unsigned, so -1 is stored as 0xFFFFFFFF and the cast restores it.
    m_targetId = qint32(target);
}

void FrameArray::save(OutStream &stream)
{
    stream.writeOpeningTag(ArrayCode, true);
    stream << quint32(UuidCount);
    for (const QUuid &uuid : m_uuids)
        stream << uuid;
    stream.writeClosingTag(ArrayCode);
    stream << quint32(m_targetId);
}

void FrameArray::registerClass()
{
    if (!Archive::Registry::hasFactory(TypeCode))
        Archive::Registry::registerFactory<FrameArray, Archive::ObjectBase>(TypeCode);
}
